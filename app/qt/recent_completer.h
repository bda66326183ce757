// The drop-down of recent searches under the search box on Qt: a completer
// popup drawing what the shared drop-down offers, its keys handed there.
#pragma once

#include <QObject>

#include <functional>

#include "app/window/recent_drop_down.h"

class QCompleter;
class QLineEdit;
class QMouseEvent;
class QStringListModel;

namespace ktv::qt {

class RecentCompleter final : public QObject {
 public:
  // Lives as long as `edit`, its parent; `recent` outlives it.
  RecentCompleter(QLineEdit* edit, RecentSearches& recent);

  bool PopupVisible() const;
  // Closes the drop-down, as when the box's text is set by the window.
  void Close();

  // Enter on an entry: the box already holds its title; search it.
  std::function<void()> onChosen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Offer(const QString& typed);
  void Show(const std::vector<Text>& titles);
  bool ReplayClickOutside(const QMouseEvent* press);

  RecentDropDown dropDown_;
  QLineEdit* edit_;
  QStringListModel* titles_;
  QCompleter* completer_;
  bool dropRelease_ = false;  // the release of a click already handed on
};

}  // namespace ktv::qt
