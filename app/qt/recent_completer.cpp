// The recent-searches drop-down on Qt; the titles and their matching come
// from the shared recent searches.
#include "app/qt/recent_completer.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include "app/qt/qt_text.h"
#include "app/user_files/recent_searches.h"

namespace ktv::qt {

RecentCompleter::RecentCompleter(QLineEdit* edit)
    : QObject(edit),
      edit_(edit),
      titles_(new QStringListModel(this)),
      completer_(new QCompleter(titles_, this)) {
  // The list is already what matches: the completer filters nothing itself.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setWidget(edit_);
  completer_->setMaxVisibleItems(10);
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

void RecentCompleter::Offer(const QString& typed) {
  QStringList shown;
  if (!typed.isEmpty()) {
    for (const Text& title : RecentSearchesMatching(FromQString(typed))) {
      shown.append(ToQString(title));
    }
  }
  titles_->setStringList(shown);
  if (shown.isEmpty()) {
    completer_->popup()->hide();
  } else {
    completer_->complete(edit_->rect());
    // Nothing chosen until Down: Enter still searches what was typed.
    completer_->popup()->setCurrentIndex(QModelIndex());
  }
}

bool RecentCompleter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != completer_->popup()) return QObject::eventFilter(watched, event);
  // The window's Esc shortcut would otherwise take the key from the drop-down.
  if (event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) {  // closes the drop-down only, never stops a search
    completer_->popup()->hide();
    return true;
  }
  const QModelIndex current = completer_->popup()->currentIndex();
  if (!current.isValid()) return QObject::eventFilter(watched, event);
  if (key == Qt::Key_Delete) {
    ForgetSearch(FromQString(current.data().toString()));
    Offer(edit_->text());
    return true;
  }
  // The completer would hand Enter to the box before the box holds the
  // chosen title; the title goes in first, then the search runs.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    edit_->setText(current.data().toString());
    completer_->popup()->hide();
    if (onChosen) onChosen();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ktv::qt
