// The recent-searches drop-down on Qt; what it offers and what its keys do
// come from the shared drop-down.
#include "app/qt/recent_completer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <optional>

#include "app/qt/qt_keys.h"
#include "app/qt/qt_text.h"

namespace ktv::qt {

RecentCompleter::RecentCompleter(QLineEdit* edit, RecentSearches& recent)
    : QObject(edit),
      dropDown_(recent),
      edit_(edit),
      titles_(new QStringListModel(this)),
      completer_(new QCompleter(titles_, this)) {
  // The list is already what matches: the completer filters nothing itself.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setWidget(edit_);
  completer_->setMaxVisibleItems(kMostDropDownRowsShown);
  completer_->popup()->setFont(edit_->font());
  completer_->popup()->installEventFilter(this);
  // Enter is taken in eventFilter; what arrives here is a click on an entry.
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), edit_,
          [this](const QString& title) {
            edit_->setText(title);
            if (onChosen) onChosen();
          });
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& typed) { Offer(typed); });
}

bool RecentCompleter::PopupVisible() const { return completer_->popup()->isVisible(); }

void RecentCompleter::Close() { completer_->popup()->hide(); }

void RecentCompleter::Offer(const QString& typed) { Show(dropDown_.Offer(FromQString(typed))); }

void RecentCompleter::Show(const std::vector<Text>& titles) {
  QStringList shown;
  for (const Text& title : titles) shown.append(ToQString(title));
  titles_->setStringList(shown);
  if (shown.isEmpty()) {
    completer_->popup()->hide();
  } else {
    completer_->complete(edit_->rect());
    // Nothing chosen until Down: Enter still searches what was typed.
    completer_->popup()->setCurrentIndex(QModelIndex());
  }
}

// The drop-down grabs the pointer while it is open, so a click on the
// window's search button or label would only close it. Such a click closes it
// and then reaches the control under it as if the drop-down had not been
// there; the release that follows belongs to that click and is dropped.
bool RecentCompleter::ReplayClickOutside(const QMouseEvent* press) {
  QAbstractItemView* popup = completer_->popup();
  const QPointF global = press->globalPosition();
  if (popup->rect().contains(popup->mapFromGlobal(global.toPoint()))) return false;
  popup->hide();
  QWidget* target = QApplication::widgetAt(global.toPoint());
  if (!target || target->window() != edit_->window() || target == edit_) return true;
  const QPointF local = target->mapFromGlobal(global);
  QMouseEvent down(QEvent::MouseButtonPress, local, global, press->button(), press->buttons(),
                   press->modifiers());
  QMouseEvent up(QEvent::MouseButtonRelease, local, global, press->button(), Qt::NoButton,
                 press->modifiers());
  QCoreApplication::sendEvent(target, &down);
  QCoreApplication::sendEvent(target, &up);
  // The real release may be delivered anywhere: watched for everywhere, once.
  dropRelease_ = true;
  QCoreApplication::instance()->installEventFilter(this);
  return true;
}

bool RecentCompleter::eventFilter(QObject* watched, QEvent* event) {
  if (dropRelease_ && (event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseButtonPress)) {
    dropRelease_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    if (event->type() == QEvent::MouseButtonRelease) return true;
  }
  if (watched != completer_->popup()) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress &&
      ReplayClickOutside(static_cast<QMouseEvent*>(event))) {
    return true;
  }
  // The window's Esc shortcut would otherwise take the key from the drop-down.
  if (event->type() == QEvent::ShortcutOverride &&
      DropDownKeyOf(KeyPressOf(static_cast<QKeyEvent*>(event))) == DropDownKey::Escape) {
    event->accept();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  // Up and Down move in the popup as it does on its own.
  const std::optional<DropDownKey> which = DropDownKeyOf(KeyPressOf(static_cast<QKeyEvent*>(event)));
  const QModelIndex current = completer_->popup()->currentIndex();
  if (!which || *which == DropDownKey::Up || *which == DropDownKey::Down ||
      (*which != DropDownKey::Escape && !current.isValid())) {
    return QObject::eventFilter(watched, event);
  }
  const RecentDropDown::Step step =
      dropDown_.OnKey(*which, current.isValid() ? current.row() : -1, FromQString(edit_->text()));
  switch (step.then) {
    case RecentDropDown::Then::Close:
      completer_->popup()->hide();
      return true;
    case RecentDropDown::Then::Redraw:
      Show(dropDown_.Titles());
      return true;
    case RecentDropDown::Then::Search:
      // The completer would hand Enter to the box before the box holds the
      // chosen title; the title goes in first, then the search runs.
      edit_->setText(ToQString(step.title));
      completer_->popup()->hide();
      if (onChosen) onChosen();
      return true;
    case RecentDropDown::Then::Choose:
    case RecentDropDown::Then::Pass:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ktv::qt
