// The drop-down of recent searches under the search box: the remembered
// titles holding what was typed, chosen with Up/Down and Enter, closed with
// Esc, an entry forgotten with Delete.
#pragma once

#include <QObject>

#include <functional>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace ktv::qt {

class RecentCompleter final : public QObject {
 public:
  // Lives as long as `edit`, its parent.
  explicit RecentCompleter(QLineEdit* edit);

  bool PopupVisible() const;

  // Enter on an entry: the box already holds its title; search it.
  std::function<void()> onChosen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Offer(const QString& typed);

  QLineEdit* edit_;
  QStringListModel* titles_;
  QCompleter* completer_;
};

}  // namespace ktv::qt
