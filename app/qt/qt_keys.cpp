// Qt's keys and the key map; see qt_keys.h.
#include "app/qt/qt_keys.h"

#include <QKeyEvent>

namespace ktv::qt {
namespace {

// One Qt key and the shared map's key it stands for; both Qt::Key_Return and Qt::Key_Enter name
// Key::Enter.
struct KeyName {
  Qt::Key qt;
  Key key;
};
// Keypad Enter is Enter; the first entry of a key is the one shortcuts use.
constexpr KeyName kKeys[] = {
    {Qt::Key_Return, Key::Enter},  {Qt::Key_Enter, Key::Enter},
    {Qt::Key_Escape, Key::Escape}, {Qt::Key_Up, Key::Up},
    {Qt::Key_Down, Key::Down},     {Qt::Key_PageDown, Key::PageDown},
    {Qt::Key_Delete, Key::Delete}, {Qt::Key_Insert, Key::Insert},
    {Qt::Key_Menu, Key::Menu},     {Qt::Key_F10, Key::F10},
    {Qt::Key_A, Key::A},           {Qt::Key_C, Key::C},
    {Qt::Key_O, Key::O},           {Qt::Key_S, Key::S},
};

// One Qt modifier bit and the shared map's flag for it (kShift, kCtrl, kAlt, kMeta).
struct ModName {
  Qt::KeyboardModifier qt;
  unsigned mod;
};
constexpr ModName kMods[] = {{Qt::ShiftModifier, kShift},
                             {Qt::ControlModifier, kCtrl},
                             {Qt::AltModifier, kAlt},
                             {Qt::MetaModifier, kMeta}};

}  // namespace

// The first table entry matching the event's key sets press.key; an unlisted key leaves it as
// KeyPress starts it. Every held modifier found in kMods is ORed in, so Ctrl+Shift+S gives Key::S
// with kShift|kCtrl.
KeyPress KeyPressOf(const QKeyEvent* event) {
  KeyPress press;
  for (const KeyName& name : kKeys) {
    if (event->key() == name.qt) {
      press.key = name.key;
      break;
    }
  }
  for (const ModName& name : kMods) {
    if (event->modifiers() & name.qt) press.mods |= name.mod;
  }
  return press;
}

// The reverse lookup also takes the first match, so Enter registers as Qt::Key_Return. A key
// missing from kKeys yields Qt::Key_unknown.
QKeySequence SequenceOf(KeyPress press) {
  Qt::Key key = Qt::Key_unknown;
  for (const KeyName& name : kKeys) {
    if (name.key == press.key) {
      key = name.qt;
      break;
    }
  }
  Qt::KeyboardModifiers mods;
  for (const ModName& name : kMods) {
    if (press.mods & name.mod) mods |= name.qt;
  }
  return QKeySequence(QKeyCombination(mods, key));
}

}  // namespace ktv::qt
