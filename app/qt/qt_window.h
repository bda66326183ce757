// The main window on Qt 6 Widgets: the controls, their events wired to the
// commands, and the MainWindow operations the commands perform.
#pragma once

#include <QLabel>
#include <QTableView>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/window/busy_policy.h"
#include "app/window/commands.h"
#include "app/window/list_keys.h"
#include "app/window/main_window.h"
#include "app/qt/results_model.h"
#include "app/window/window_layout.h"

class QLineEdit;
class QTimer;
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

// The results list. Its keys and clicks go to the handlers the window sets;
// a title cut by the column shows whole in a tooltip.
class ResultsView final : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;

  // A list key; true when it was used.
  std::function<bool(ListKey)> onKey;
  // A right-click or a double-click, with the row under the pointer (-1 for
  // the empty space below the rows).
  std::function<void(int)> onRightClick;
  std::function<void(int)> onDoubleClick;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  int RowAt(const QPoint& globalPos) const;
};

class QtMainWindow final : public QWidget, public MainWindow, private BusyLook {
  Q_OBJECT

 public:
  explicit QtMainWindow(const Catalogue& catalogue = CatalogueAt(BuiltInCatalogueBase()),
                        RecentSearches recent = RecentSearches::Off(),
                        QWidget* parent = nullptr);
  ~QtMainWindow() override;

  // Centres the window on its screen; call before show().
  void Centre();

  Text SearchText() override;
  Utf8 SearchTextUtf8() override;
  void SetSearchText(const Text& text) override;
  void DeleteAllRows() override;
  void SetRows(std::vector<Text> titles) override;
  int RowCount() override;
  Text RowTitle(int row) override;
  void SetRowTitle(int row, const Text& title) override;
  int SelectedRow() override;
  std::vector<int> SelectedRows() override;
  int FocusedRow() override;
  void SelectAllRows() override;
  void SelectRows(const std::vector<int>& rows) override;
  void ClearSelection() override;
  void FocusRow(int row) override;
  void FocusSearchBox() override;
  void CopyToClipboard(const Text& text) override;
  void SetPromoLabelVisible() override;
  void SetDownloadMenuEnabled(bool enabled) override;
  MenuChoice PopupDownloadMenu(MenuPlace place) override;
  ListMenuChoice PopupListMenu(const ListMenuState& state) override;
  std::string AskListFileToOpen() override;
  std::string AskExportFile() override;
  bool AskYesNo(const Text& question) override;
  bool OpenUrl(const Text& url) override;
  void SetBusy(bool busy) override;
  void SetStatusText(const Text& text) override;
  void RunAside(std::function<void()> work) override;
  void StopWaiting() override { stopWaiting_ = true; }

  Commands& commands() { return commands_; }
  ResultsView* ResultsList() const { return list_; }
  ResultsModel* Results() const { return model_; }
  QLineEdit* SearchBox() const { return edit_; }
  QPushButton* SearchButton() const { return button_; }
  QPushButton* ListButton() const { return listButton_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Hands an event to the commands; a close that had to wait for a command
  // to unwind happens once it has.
  template <typename Command>
  void Forward(Command command);
  void FitOuterSize();
  // The controls, made and wired by the constructor in these steps.
  void MakeLabelAndMenu();
  void MakeList();
  void MakeSearchControls();
  void MakeStatusLine();
  void MakeListButtonAndMenu();
  void MakeWindowKeys();
  // Ctrl+V, Shift+Insert or the box's Paste: a song list goes to the
  // commands, anything else into the box as usual.
  void PasteIntoBox();
  // Hands pasted text to the commands; true when they took it as a song list.
  bool OfferPaste(const QString& text);
  void ShowSearchBoxMenu(const QPoint& globalPos);
  void SetUpRecentSearches();
  // The layout's measures at the scale the window fits its screen with.
  int Scaled(int px) const;
  QRect Scaled(const layout::Box& box) const;
  QSize OuterSize() const;
  void FitDialog(QWidget& dialog) const;

  // BusyLook
  void RunBusyTimer(bool run, int ms) override;
  void ShowBusyLook(bool shown) override;
  void HoldListPainting(bool held) override;

  Commands commands_;
  ClickableLabel* label_ = nullptr;
  QMenu* menu_ = nullptr;
  std::vector<QAction*> menuItems_;  // one for each DownloadMenuItems() entry
  ResultsModel* model_ = nullptr;
  ResultsView* list_ = nullptr;
  QPushButton* button_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* listButton_ = nullptr;
  QMenu* listMenu_ = nullptr;
  std::vector<QAction*> listMenuItems_;  // one for each ListMenuItems() entry
  class RecentCompleter* recent_ = nullptr;
  bool outerFitted_ = false;
  QLabel* status_ = nullptr;
  QTimer* busyTimer_ = nullptr;
  BusyPolicy busy_{*this};
  bool stopWaiting_ = false;
  int scale_ = 1000;  // thousandths: below 1000 where the screen is too small
};

// How long the opener is given to fail: xdg-open with no browser to hand
// ends at once with a non-zero status, while one that started a browser may
// stay until the browser closes.
inline constexpr std::chrono::milliseconds kOpenerVerdictAfter{2000};

// Starts the desktop's opener (xdg-open, found in PATH) with the URL as its
// one argument, no shell, and waits up to `verdictAfter` for it: false when
// it could not be started or ended with a non-zero status within that time,
// true when it ended with 0 or is still running then (it is not ours to reap).
// Blocks: the window calls it off its own thread.
bool LaunchOpener(const QString& url, std::chrono::milliseconds verdictAfter = kOpenerVerdictAfter);

}  // namespace ktv::qt
