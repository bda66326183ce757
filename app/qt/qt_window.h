// The main window on Qt 6 Widgets: the controls, their events wired to the
// commands, and the MainWindow operations the commands perform.
#pragma once

#include <QLabel>
#include <QTableView>
#include <QWidget>

#include "app/main_window.h"
#include "app/qt/results_model.h"

class QLineEdit;
class QMenu;
class QAction;
class QPushButton;

namespace ktv::qt {

class ClickableLabel final : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class ResultsView final : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;

 signals:
  void rightClicked();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class QtMainWindow final : public QWidget, public MainWindow {
  Q_OBJECT

 public:
  explicit QtMainWindow(QWidget* parent = nullptr);
  ~QtMainWindow() override;

  // Centres the window on its screen; call before show().
  void Centre();

  Text SearchText() override;
  void DeleteAllRows() override;
  void InsertRow(int position, const Text& title) override;
  int SelectedRow() override;
  void SetPromoLabelVisible() override;
  void SetDownloadMenuEnabled(bool enabled) override;
  MenuChoice PopupDownloadMenu() override;
  bool OpenUrl(const Text& url) override;
  void SetBusy(bool busy) override;
  void SetStatusText(const Text& text) override;
  void RunAside(std::function<void()> work) override;
  void StopWaiting() override { stopWaiting_ = true; }

  // Rows inserted so far reach the view (also done before the event loop
  // runs again).
  void FlushRows();

  ResultsView* ResultsList() const { return list_; }
  ResultsModel* Results() const { return model_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Hands an event to the commands; a close that had to wait for a command
  // to unwind happens once it has.
  template <typename Command>
  void Forward(Command command);
  void FitOuterSize();

  ClickableLabel* label_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* netDisk_ = nullptr;
  QAction* line2_ = nullptr;
  ResultsModel* model_ = nullptr;
  ResultsView* list_ = nullptr;
  QPushButton* button_ = nullptr;
  QLineEdit* edit_ = nullptr;
  bool flushQueued_ = false;
  bool outerFitted_ = false;
  QLabel* status_ = nullptr;
  bool busy_ = false;
  bool stopWaiting_ = false;
  bool closePending_ = false;
};

// Starts the desktop's opener (xdg-open, found in PATH) with the URL as its
// one argument: no shell, no waiting, nothing left to reap. False when it
// could not be started.
bool LaunchOpener(const QString& url);

}  // namespace ktv::qt
