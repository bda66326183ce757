// Qt's keys in the shared key map's terms: a key event read as a KeyPress,
// and a KeyPress as the key sequence a shortcut is registered with.
#pragma once

#include <QKeySequence>

#include "app/window/list_keys.h"

class QKeyEvent;

namespace ktv::qt {

KeyPress KeyPressOf(const QKeyEvent* event);
QKeySequence SequenceOf(KeyPress press);

}  // namespace ktv::qt
