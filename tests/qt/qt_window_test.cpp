// The Linux window's song-list parts on the offscreen platform: the "歌单"
// button and its menu, Ctrl+O, pastes into the search box, dropped files, the
// file dialogs and the calls that change rows in place.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/qt/qt_text.h"
#include "app/qt/qt_window.h"
#include "app/words/ui_texts.h"
#include "tests/support/server_process.h"

namespace fs = std::filesystem;
using ktv::ListMenuChoice;
using ktv::ListMenuState;
using ktv::Text;
using ktv::qt::QtMainWindow;
using ktv::qt::ToQString;

namespace {

// Expectations go through the same ToQString conversion the window uses, so they compare against
// what it shows.
QString Ui(const ktv::ui::UiText& text) { return ToQString(text); }

// Runs `then` on the top modal window or popup once one shows, from the
// event loop that the call under test runs.
void WhenShown(std::function<void(QWidget*)> then, bool popup = false) {
  // The timer must be armed before the call under test, because that call blocks in the dialog's
  // or menu's own event loop; polling every 10 ms from that loop is what reaches the shown widget.
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, then = std::move(then), popup] {
    QWidget* shown = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    // A modal or popup that exists but is not yet visible is passed over, so `then` always gets a
    // widget it can act on.
    if (!shown || !shown->isVisible()) return;
    // Stopping before `then` runs keeps a second tick from firing while `then` spins a nested
    // loop, as the nested WhenShown in the export test does.
    timer->stop();
    timer->deleteLater();
    then(shown);
  });
  timer->start();
}

// Polls the event loop until `done` or 10 s have passed.
bool WaitUntil(const std::function<bool()>& done) {
  // qWaitFor keeps processing events while it polls, so timers armed by WhenShown and queued slots
  // still run.
  return QTest::qWaitFor(done, 10000);
}

class QtWindowTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder and an active window, so key clicks and focus checks
  // reach the window's widgets.
  void SetUp() override {
    dir_ = ktv::test::TempPath("ktv_qt_window");
    fs::create_directories(dir_);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  // A failed ASSERT inside a callback can leave a dialog or menu open.
  void TearDown() override {
    // A dialog or menu a failed test left open must not block the next.
    while (QWidget* open = QApplication::activeModalWidget()) open->close();
    while (QWidget* open = QApplication::activePopupWidget()) open->close();
    fs::remove_all(dir_);
  }

  // The status label is found by its accessible name rather than its place among the children;
  // with no such label the result is an empty QString.
  QString StatusText() {
    for (QLabel* label : window_.findChildren<QLabel*>()) {
      if (label->accessibleName() == Ui(ktv::ui::kStatusName)) return label->text();
    }
    return {};
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;  // narrow paths are UTF-8 here
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path dir_;
  QtMainWindow window_;
};

// The list button must match the search button's size, row and font, and follow it in the Tab
// order.
TEST_F(QtWindowTest, ListButtonBesideTheSearchButtonNextInTabOrder) {
  QPushButton* search = window_.SearchButton();
  QPushButton* list = window_.ListButton();
  EXPECT_EQ(list->text(), Ui(ktv::ui::kListButton));
  EXPECT_EQ(list->accessibleName(), Ui(ktv::ui::kListButton));
  // Scaled like the search button: same size, same row, to its right.
  EXPECT_EQ(list->size(), search->size());
  EXPECT_EQ(list->y(), search->y());
  // geometry().right() is the button's last pixel column, so a greater x means the two buttons do
  // not overlap.
  EXPECT_GT(list->x(), search->geometry().right());
  EXPECT_EQ(list->font().pixelSize(), search->font().pixelSize());
  EXPECT_EQ(list->font().family(), search->font().family());

  window_.SearchBox()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), search);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), list);
}

// Click, Space and Enter on the button all open the song-list menu.
TEST_F(QtWindowTest, ListButtonOpensTheMenuBelowIt) {
  QPushButton* list = window_.ListButton();
  const std::vector<std::function<void()>> presses = {
      [list] { QTest::mouseClick(list, Qt::LeftButton); },
      [list] { list->setFocus(); QTest::keyClick(list, Qt::Key_Space); },
      [list] { list->setFocus(); QTest::keyClick(list, Qt::Key_Return); },
  };
  // The same checks run for click, Space and Enter; the index in each message tells which press
  // failed.
  for (std::size_t i = 0; i < presses.size(); ++i) {
    QPoint at;
    QString first;
    bool shown = false;
    // The callback runs inside the menu's own loop, started by the press, and closes the menu so
    // the press returns.
    WhenShown([&](QWidget* popup) {
      shown = true;
      at = popup->pos();
      if (auto* menu = qobject_cast<QMenu*>(popup)) first = menu->actions().value(0)->text();
      popup->close();
    }, true);
    presses[i]();
    ASSERT_TRUE(WaitUntil([&] { return shown; })) << "press " << i;
    EXPECT_TRUE(first.startsWith(Ui(ktv::ui::kOpenList))) << first.toStdString();
    // The menu opens at the button's bottom-left corner in screen coordinates.
    EXPECT_EQ(at, list->mapToGlobal(QPoint(0, list->height()))) << "press " << i;
  }
}

// Each case opens the menu with one state and expects the choice its keys lead to.
struct MenuCase {
  const char* name;
  ListMenuState state;
  std::vector<int> keys;  // pressed in the open menu
  ListMenuChoice want;
};

TEST_F(QtWindowTest, ListMenuItemsFollowTheStateAndReturnTheChoice) {
  const ListMenuState none{};
  // `all` sets the first five members and leaves the sixth at its default, while `exportOnly` sets
  // only the fifth; the "disabled items skipped" case needs that to leave export as the only
  // optional item enabled.
  const ListMenuState all{true, true, true, true, true};
  const ListMenuState exportOnly{false, false, false, false, true, false};
  // Keyboard moves skip separators and disabled items: three Downs pass the separator after the
  // check item to reach the copy item, and two Ups pass the last separator to reach export.
  const MenuCase cases[] = {
      {"Esc dismisses", all, {Qt::Key_Escape}, ListMenuChoice::None},
      {"first item", none, {Qt::Key_Down, Qt::Key_Return}, ListMenuChoice::OpenList},
      {"check item", none, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, ListMenuChoice::FirstOnly},
      {"across the separator", all, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
       ListMenuChoice::CopyNotFound},
      {"last item", all, {Qt::Key_Up, Qt::Key_Return}, ListMenuChoice::Forgiving},
      {"across the last separator", all, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return},
       ListMenuChoice::Export},
      {"disabled items skipped", exportOnly,
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, ListMenuChoice::Export},
      {"fifth item", all, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
       Qt::Key_Return}, ListMenuChoice::SelectNotOpened},
  };
  // These are the labels of the seven non-separator actions, in menu order.
  const QString texts[] = {Ui(ktv::ui::kOpenList),      Ui(ktv::ui::kListFirstOnly),
                           Ui(ktv::ui::kCopyNotFound),  Ui(ktv::ui::kRetryFailed),
                           Ui(ktv::ui::kSelectNotOpened), Ui(ktv::ui::kExportList),
                           Ui(ktv::ui::kForgiving)};
  for (const MenuCase& c : cases) {
    std::vector<QAction*> items;
    std::vector<bool> enabled;
    bool checked = false;
    bool forgivingChecked = false;
    WhenShown([&](QWidget* popup) {
      // Separators are left out, so indexes 0 to 6 line up with `texts`.
      for (QAction* action : popup->actions()) {
        if (action->isSeparator()) continue;
        items.push_back(action);
        enabled.push_back(action->isEnabled());
      }
      // Check states are read before the keys are pressed, because Return on a checkable item
      // would toggle it; item 1 is the first-only item and the last is the forgiving one.
      checked = !items.empty() && items[1]->isChecked();
      forgivingChecked = !items.empty() && items.back()->isChecked();
      for (const int key : c.keys) QTest::keyClick(popup, static_cast<Qt::Key>(key));
    }, true);
    // PopupListMenu blocks until the menu closes and returns the chosen item, or None after Esc.
    EXPECT_EQ(window_.PopupListMenu(c.state), c.want) << c.name;
    ASSERT_EQ(items.size(), 7u) << c.name;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The text before the tab is the label; anything after it only shows a key.
      EXPECT_EQ(items[i]->text().section(QLatin1Char('\t'), 0, 0), texts[i]) << c.name;
    }
    EXPECT_TRUE(items[1]->isCheckable()) << c.name;
    EXPECT_TRUE(items[6]->isCheckable()) << c.name;
    EXPECT_EQ(checked, c.state.firstOnly) << c.name;
    EXPECT_EQ(forgivingChecked, c.state.forgiving) << c.name;
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, c.state.canCopyNotFound, c.state.canRetryFailed,
                                          c.state.canSelectNotOpened, c.state.canExport, true}))
        << c.name;
    // The keys show the desktop's way; the window's own shortcuts take them.
    EXPECT_EQ(items[0]->text().section(QLatin1Char('\t'), 1),
              QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText));
    EXPECT_EQ(items[5]->text().section(QLatin1Char('\t'), 1),
              QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    // The open item only shows Ctrl+O in its text and holds no shortcut of its own.
    EXPECT_TRUE(items[0]->shortcut().isEmpty());
  }
}

// The open dialog: its title and filters; a typed path comes back as UTF-8,
// a cancel as "".
TEST_F(QtWindowTest, OpenDialogReturnsTheChosenPathOrNothing) {
  // A Chinese file name checks that the chosen path comes back as the same UTF-8 bytes.
  const fs::path list = Write("歌单.txt", "晴天\n");
  QString title;
  QStringList filters;
  WhenShown([&](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    dialog->selectFile(QString::fromStdString(list.string()));
    // accept is invoked as a slot, the same way the dialog's own OK button finishes it.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_EQ(window_.AskListFileToOpen(), list.string());
  EXPECT_EQ(title, Ui(ktv::ui::kOpenListDialog));
  EXPECT_EQ(filters, QStringList({Ui(ktv::ui::kListFiles) + " (*.txt *.csv *.tsv *.lst)",
                                  Ui(ktv::ui::kAllFiles) + " (*)"}));

  // Closing the dialog counts as a cancel, so an empty string comes back.
  WhenShown([](QWidget* shown) { shown->close(); });
  EXPECT_EQ(window_.AskListFileToOpen(), "");
}

// The export dialog: .csv by default, the chosen filter's extension added to
// a bare name, and a question before an existing file is replaced.
TEST_F(QtWindowTest, ExportDialogAddsTheFiltersExtensionAndAsksBeforeReplacing) {
  struct Case {
    const char* typed;
    int filterDowns;  // Down presses in the file-type box
    std::string want;
  };
  const Case cases[] = {
      {"songs", 0, "songs.csv"},
      {"songs", 1, "songs.tsv"},
      {"songs", 2, "songs.txt"},
      {"songs.list", 2, "songs.list"},
  };
  for (const Case& c : cases) {
    QString title, selectedFilter;
    WhenShown([&](QWidget* shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      // Setting the folder makes a bare typed name resolve inside the test folder.
      dialog->setDirectory(QString::fromStdString(dir_.string()));
      // The filter is read before any Down press, so this records the dialog's default filter.
      selectedFilter = dialog->selectedNameFilter();
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      ASSERT_NE(types, nullptr);
      types->setFocus();
      // Down presses step through the filter list in the order csv, tsv, txt, as the cases 0, 1
      // and 2 show.
      for (int k = 0; k < c.filterDowns; ++k) QTest::keyClick(types, Qt::Key_Down);
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromUtf8(c.typed));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    // A name with its own extension, such as "songs.list", keeps it even with the txt filter
    // chosen.
    EXPECT_EQ(window_.AskExportFile(), (dir_ / c.want).string()) << c.typed;
    EXPECT_EQ(title, Ui(ktv::ui::kExportDialog));
    EXPECT_EQ(selectedFilter, Ui(ktv::ui::kCsvFiles) + " (*.csv)");
  }

  // "old" names old.csv, which exists: No keeps the dialog open, Yes takes it.
  Write("old.csv", "x");
  for (const bool replace : {false, true}) {
    bool asked = false, stayed = false;
    WhenShown([&](QWidget* shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown);
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(QString::fromStdString(dir_.string()));
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("old");
      // The replace question shows inside the dialog's accept, so it is awaited by a second
      // WhenShown armed from within the first.
      WhenShown([&, dialog](QWidget* question) {
        asked = qobject_cast<QMessageBox*>(question) != nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(question)) {
          box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        }
        // 100 ms after the answer, a dialog still visible means No kept it open; rejecting it then
        // lets AskExportFile return.
        QTimer::singleShot(100, dialog, [&, dialog] {
          stayed = dialog->isVisible();
          if (stayed) dialog->reject();
        });
      });
      QMetaObject::invokeMethod(dialog, "accept");
    });
    const std::string got = window_.AskExportFile();
    EXPECT_TRUE(asked) << replace;
    // Yes gives the existing file's path; No followed by the reject gives an empty string.
    EXPECT_EQ(got, replace ? (dir_ / "old.csv").string() : std::string()) << replace;
    EXPECT_EQ(stayed, !replace);
  }
}

TEST_F(QtWindowTest, SetSearchTextPutsTheCaretAtTheEndWithoutTheDropDown) {
  // A separate window is built with "love" remembered, so typing "lo" has a title to offer.
  ktv::RecentSearches recent;
  recent.Add(Text("love"));
  QtMainWindow window(ktv::CatalogueAt(ktv::BuiltInCatalogueBase()), std::move(recent));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QLineEdit* box = window.SearchBox();
  box->setFocus();
  // Typed, "lo" offers the remembered title...
  QTest::keyClicks(box, "lo");
  ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  // ...set by the window, it closes the drop-down and offers nothing.
  window.SetSearchText(Text("lo and behold"));
  // The wait gives a drop-down that would come back late the time to show before its absence is
  // checked.
  QTest::qWait(100);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(box->text(), "lo and behold");
  EXPECT_EQ(box->cursorPosition(), box->text().size());
  EXPECT_EQ(window.SearchText(), Text("lo and behold"));
}

TEST_F(QtWindowTest, SetRowTitleChangesOneRowAndKeepsSelectionAndScroll) {
  std::vector<Text> rows;
  for (int i = 0; i < 100; ++i) rows.push_back(Text("row " + std::to_string(i)));
  window_.SetRows(rows);
  window_.SelectRows({5, 6});
  auto* list = window_.ResultsList();
  // Scrolling row 60 to the top keeps row 61 on screen and gives a non-zero scroll value to
  // compare later.
  list->scrollTo(window_.Results()->index(60, 0), QAbstractItemView::PositionAtTop);
  const int scroll = list->verticalScrollBar()->value();
  // Exactly one dataChanged shows that the row changed in place rather than the model being reset,
  // which would drop the selection and the scroll.
  QSignalSpy changed(window_.Results(), &QAbstractItemModel::dataChanged);

  const Text marked("\xA1\xB2\xD2\xD1\xB4\xF2\xBF\xAA\xA1\xB3row 61");  // 〔已打开〕row 61
  window_.SetRowTitle(61, marked);
  EXPECT_EQ(window_.RowTitle(61), marked);
  // The model hands the GBK title to the view as Unicode text: the opened mark followed by the
  // title.
  EXPECT_EQ(window_.Results()->index(61, 0).data().toString(), Ui(ktv::ui::kOpenedMark) + "row 61");
  EXPECT_EQ(window_.RowTitle(60), Text("row 60"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(window_.SelectedRows(), (std::vector<int>{5, 6}));
  EXPECT_EQ(list->verticalScrollBar()->value(), scroll);
  // Row 100 is one past the end; an unchanged row count shows that nothing was appended.
  window_.SetRowTitle(100, Text("past the end"));  // ignored
  EXPECT_EQ(window_.RowCount(), 100);
}

TEST_F(QtWindowTest, SelectRowsSelectsExactlyThoseAndFocusesTheFirst) {
  std::vector<Text> rows;
  for (int i = 0; i < 100; ++i) rows.push_back(Text("row " + std::to_string(i)));
  window_.SetRows(rows);
  struct Case {
    std::vector<int> asked, want;
  };
  const Case cases[] = {
      {{1, 2, 3, 7}, {1, 2, 3, 7}},
      {{90}, {90}},
      {{98, 99, 150}, {98, 99}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // Selecting every row first shows that SelectRows replaces the selection instead of adding to
    // it.
    window_.SelectAllRows();
    window_.SelectRows(c.asked);
    EXPECT_EQ(window_.SelectedRows(), c.want);
    // An empty request selects nothing and focuses no row, so the focus checks do not apply.
    if (c.want.empty()) continue;
    EXPECT_EQ(window_.FocusedRow(), c.want.front());
    EXPECT_TRUE(window_.ResultsList()->hasFocus());
    const QRect cell = window_.ResultsList()->visualRect(window_.Results()->index(c.want.front(), 0));
    // Row 90 lies past the first screen, so this checks that the first selected row is scrolled
    // into view.
    EXPECT_TRUE(window_.ResultsList()->viewport()->rect().contains(cell)) << c.want.front();
  }
}

// Only a drag that carries a local file and lets it be copied is taken.
TEST_F(QtWindowTest, DropsOfLocalFilesAreTakenOthersRefused) {
  struct Case {
    const char* name;
    QList<QUrl> urls;
    QString text;
    Qt::DropActions actions;
    bool taken;
  };
  const Case cases[] = {
      {"a local file after a web address",
       {QUrl("https://example.org/a.txt"), QUrl::fromLocalFile("/tmp/a.txt")}, {},
       Qt::CopyAction | Qt::MoveAction, true},
      {"plain text", {}, "晴天\n稻香\n", Qt::CopyAction, false},
      {"a web address only", {QUrl("https://example.org/a.txt")}, {}, Qt::CopyAction, false},
      {"a move only", {QUrl::fromLocalFile("/tmp/a.txt")}, {}, Qt::MoveAction, false},
  };
  // The search box, the list's viewport and the window itself all hand a drag to the window, as
  // the loop below asserts.
  QWidget* targets[] = {window_.SearchBox(), window_.ResultsList()->viewport(), &window_};
  for (const Case& c : cases) {
    QMimeData mime;
    if (!c.urls.isEmpty()) mime.setUrls(c.urls);
    if (!c.text.isEmpty()) mime.setText(c.text);
    for (QWidget* target : targets) {
      // Qt offers a drag to the widget under the pointer that takes drops, or
      // its nearest parent that does.
      QWidget* taker = target;
      while (taker && !taker->acceptDrops()) taker = taker->parentWidget();
      // The window takes every drop, so the event is sent straight to it at the target's centre,
      // mapped into window coordinates.
      ASSERT_EQ(taker, &window_) << c.name;
      const QPoint at = target->mapTo(&window_, target->rect().center());
      QDragEnterEvent enter(at, c.actions, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&window_, &enter);
      // sendEvent delivers the event synchronously, so its acceptance can be read right after.
      EXPECT_EQ(enter.isAccepted(), c.taken) << c.name;
      if (c.taken) {
        // When both copy and move are offered, the window asks for a copy.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << c.name;
      }
    }
  }
}

// A dropped list file reaches the commands by its UTF-8 path: one without a
// title is read and said to hold none.
TEST_F(QtWindowTest, DroppedFileIsReadAsASongList) {
  // The file holds only a comment and a blank line, so it has no title.
  const fs::path list = Write("没有歌名的歌单.txt", "# only a comment\n\n");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(list.string()))});
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window_, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The status is polled instead of read once, so the list can be handled in later events.
  EXPECT_TRUE(WaitUntil([&] { return StatusText() == Ui(ktv::ui::kListNoTitles); }))
      << StatusText().toStdString();
}

// Ctrl+V, Shift+Insert and the box's own Paste: several lines become a song
// list the box names; one line is pasted as it always was.
TEST_F(QtWindowTest, PastesGoThroughTheSongListCheck) {
  QLineEdit* box = window_.SearchBox();
  // The box's context menu runs its own loop; the callback finds Paste by the label before any
  // tab, closes the menu, then triggers it, and a menu without Paste is still closed so the wait
  // below can fail with a message.
  const auto contextPaste = [box] {
    bool done = false;
    WhenShown([&done](QWidget* popup) {
      for (QAction* action : popup->actions()) {
        // QLineEdit::tr gives the label in whatever translation Qt's line edit uses.
        if (action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) {
          popup->close();
          action->trigger();
          done = true;
        }
      }
      if (!done) {
        popup->close();
      }
    }, true);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &event);
    EXPECT_TRUE(WaitUntil([&done] { return done; })) << "no Paste in the box's menu";
  };
  const std::vector<std::pair<const char*, std::function<void()>>> pastes = {
      {"Ctrl+V", [box] { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", [box] { QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); }},
      {"context menu", contextPaste},
  };
  // The clipboard below holds three titles split by LF and CR LF, so %1 becomes "3".
  const QString listed = Ui(ktv::ui::kListInBox).replace(QStringLiteral("%1"), QStringLiteral("3"));
  for (const auto& [name, paste] : pastes) {
    box->setFocus();
    box->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("晴天\n稻香\r\n七里香\n"));
    paste();
    EXPECT_TRUE(WaitUntil([&] { return box->text() == listed; }))
        << name << ": " << box->text().toStdString();

    // With "ab" and the caret after "a", a single-line paste is inserted at the caret and gives
    // "a晴天b".
    box->setText(QStringLiteral("ab"));
    box->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("晴天"));
    paste();
    EXPECT_TRUE(WaitUntil([&] { return box->text() == QStringLiteral("a晴天b"); }))
        << name << ": " << box->text().toStdString();
  }
}

// Ctrl+O and Ctrl+S from the box, the list and the button ask for a list
// file and for the file to export to (there are rows to export).
TEST_F(QtWindowTest, CtrlOAndCtrlSAnywhereInTheWindowAskForAFile) {
  // The export reads the rows the commands keep.
  for (const char* title : {"row 0", "row 1"}) {
    // The export reads rows from the commands, so rows are added there and then shown with
    // SetRows.
    ktv::ListRows::Row row;
    row.plain = Text(title);
    window_.commands().Rows().Add(std::move(row));
  }
  window_.SetRows(window_.commands().Rows().Shown());
  const std::pair<Qt::Key, QString> keys[] = {{Qt::Key_O, Ui(ktv::ui::kOpenListDialog)},
                                              {Qt::Key_S, Ui(ktv::ui::kExportDialog)}};
  QWidget* places[] = {window_.SearchBox(), window_.ResultsList(), window_.ListButton()};
  for (const auto& [key, want] : keys) {
    for (QWidget* place : places) {
      window_.activateWindow();  // the closed dialog hands the focus back late here
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
      place->setFocus();
      QString title;
      WhenShown([&title](QWidget* shown) {
        title = shown->windowTitle();
        shown->close();
      });
      // The key is pressed on each widget in turn, to show that the shortcut works wherever the
      // focus is inside the window.
      QTest::keyClick(place, key, Qt::ControlModifier);
      EXPECT_TRUE(WaitUntil([&title] { return !title.isEmpty(); }))
          << place->metaObject()->className();
      EXPECT_EQ(title, want) << place->metaObject()->className();
    }
  }
}

// Esc and Shift+Esc in the list lead back to the search box (no request runs
// to cancel); Ctrl+Esc and Alt+Esc are the desktop's and leave the focus be.
TEST_F(QtWindowTest, EscWithShiftLeavesTheListOtherModifiersDoNot) {
  // Two rows are set so that FocusRow(1) has a row to put the focus on.
  window_.SetRows({Text("row 0"), Text("row 1")});
  const struct {
    const char* name;
    Qt::KeyboardModifiers mods;
    bool leaves;
  } cases[] = {{"Esc", Qt::NoModifier, true},
               {"Shift+Esc", Qt::ShiftModifier, true},
               {"Ctrl+Esc", Qt::ControlModifier, false},
               {"Alt+Esc", Qt::AltModifier, false}};
  for (const auto& c : cases) {
    window_.FocusRow(1);
    ASSERT_EQ(QApplication::focusWidget(), window_.ResultsList()) << c.name;
    QTest::keyClick(window_.ResultsList(), Qt::Key_Escape, c.mods);
    // The cast gives both branches of the conditional the common type QWidget*.
    QWidget* want = c.leaves ? static_cast<QWidget*>(window_.SearchBox()) : window_.ResultsList();
    EXPECT_EQ(QApplication::focusWidget(), want) << c.name;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The widgets under test need a QApplication, which must exist before any test constructs a
  // window.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
