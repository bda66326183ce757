// The Qt main window: controls built from the shared layout, events wired to
// the commands, the MainWindow operations.
#include "app/qt/qt_window.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "app/window/commands.h"
#include "app/qt/chinese_font.h"
#include "app/qt/qt_keys.h"
#include "app/qt/qt_text.h"
#include "app/qt/recent_completer.h"
#include "app/window/menu_table.h"
#include "app/words/ui_texts.h"
#include "app/window/window_layout.h"

namespace ktv::qt {
namespace {

// The scale, in thousandths, at which the window fits the work area of the
// screen it opens on.
int FittingScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1000;
  const QRect area = screen->availableGeometry();
  return layout::FitScale(1000, 1000, {area.width(), area.height()});
}

QColor ToQColor(layout::Colour c) { return QColor(c.r, c.g, c.b); }

// A file dialog's filter: its name from the texts, then the patterns Qt reads.
QString FileFilter(const ui::UiText& name, const char* patterns) {
  return ToQString(name) + QStringLiteral(" (") + QLatin1String(patterns) + QLatin1Char(')');
}

// The path of the first local file a drag carries; empty when it carries none
// or the source does not let it be copied (a move could lose the file).
QString DroppedFile(const QMimeData* mime, Qt::DropActions possible) {
  if (!mime || !mime->hasUrls() || !(possible & Qt::CopyAction)) return {};
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
  }
  return {};
}

// Wakes the window's event loop when a request run aside has ended. The
// worker may outlive the window (abandoned on close), so it reaches the
// dispatcher only through this, which the program clears before Qt goes.
struct Waker {
  std::mutex mutex;
  QAbstractEventDispatcher* dispatcher = nullptr;
};
Waker& TheWaker() {
  static auto* waker = new Waker();  // lives to the end of the process
  return *waker;
}

}  // namespace

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

// The row under a point of the screen; -1 over the empty space below the
// rows, -2 outside the rows' area (the header, the scroll bars).
int ResultsView::RowAt(const QPoint& globalPos) const {
  const QPoint pos = viewport()->mapFromGlobal(globalPos);
  if (!viewport()->rect().contains(pos)) return -2;
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

void ResultsView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // The menu key and Shift+F10 arrive as key presses (keyPressEvent); the
  // context menu event X sends for the menu key as well is not a second one.
  if (event->reason() != QContextMenuEvent::Mouse) return;
  const int row = RowAt(event->globalPos());
  if (row >= -1 && onRightClick) onRightClick(row);
}

void ResultsView::keyPressEvent(QKeyEvent* event) {
  if (const auto key = ListKeyOf(KeyPressOf(event)); key && onKey && onKey(*key)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const int row = RowAt(event->globalPosition().toPoint());
  if (row >= -1 && onDoubleClick) onDoubleClick(row);
}

// A title wider than its column shows whole in a tooltip.
bool ResultsView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  const QRect cell = visualRect(index);
  const QString title = index.isValid() ? index.data().toString() : QString();
  // The cell's text margins (3 px each side in the usual styles) count too.
  if (!title.isEmpty() && fontMetrics().horizontalAdvance(title) + 8 > cell.width()) {
    QToolTip::showText(help->globalPos(), title, viewport(), cell);
  } else {
    QToolTip::hideText();
  }
  return true;
}

QtMainWindow::QtMainWindow(const Catalogue& catalogue, RecentSearches recent, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      commands_(catalogue, std::move(recent)) {
  setWindowTitle(QString());
  setAccessibleName(ToQString(Text(ui::kWindowName)));
  scale_ = FittingScale();
  setFixedSize(OuterSize());
  // Every control draws in the one Chinese face, so no second face gets loaded.
  setFont(ChineseFont(Scaled(layout::kLabelFontPx)));

  MakeLabelAndMenu();
  MakeList();
  MakeSearchControls();
  MakeListButtonAndMenu();
  MakeStatusLine();
  MakeWindowKeys();
  busyTimer_ = new QTimer(this);
  busyTimer_->setSingleShot(true);
  connect(busyTimer_, &QTimer::timeout, this, [this] { busy_.OnTimer(); });
  // Files dropped anywhere land here: the box passes its drops up.
  setAcceptDrops(true);

  {
    std::lock_guard<std::mutex> lock(TheWaker().mutex);
    TheWaker().dispatcher = QAbstractEventDispatcher::instance();
  }

  SetUpRecentSearches();
  setTabOrder(edit_, button_);
  setTabOrder(button_, listButton_);
  edit_->setFocus();
}

// The red label that opens the promotional site, and the download menu.
void QtMainWindow::MakeLabelAndMenu() {
  label_ = new ClickableLabel(ToQString(Text(ui::kPromoLabel)), this);
  label_->setGeometry(Scaled(layout::kLabel));
  label_->setAlignment(Qt::AlignCenter);
  label_->setFont(ChineseFont(Scaled(layout::kLabelFontPx)));
  label_->setAutoFillBackground(false);
  label_->setFocusPolicy(Qt::NoFocus);
  {
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, ToQColor(layout::kPromoText));
    label_->setPalette(p);
  }
  connect(label_, &ClickableLabel::clicked, this,
          [this] { Forward([this] { commands_.OnPromoLabelClicked(*this); }); });


  // The window's one menu lives only as a popup; it never joins a menu bar.
  menu_ = new QMenu(ToQString(Text(ui::kDownloadMenu)), this);
  menu_->setFont(ChineseFont(Scaled(layout::kLabelFontPx)));  // the plain text size
  for (const DownloadMenuItem& item : DownloadMenuItems()) {
    if (item.separatorBefore) menu_->addSeparator();
    menuItems_.push_back(menu_->addAction(ToQString(item.text)));
  }
}

// The results list, its looks and its events.
void QtMainWindow::MakeList() {
  model_ = new ResultsModel(ToQString(Text(ui::kResultsColumn)), this);
  list_ = new ResultsView(this);
  list_->setModel(model_);
  list_->setGeometry(Scaled(layout::kList));
  list_->setFont(ChineseFont(Scaled(layout::kListFontPx)));
  list_->setFrameShape(QFrame::Box);
  list_->setFrameShadow(QFrame::Plain);
  list_->setLineWidth(1);
  list_->setShowGrid(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSortingEnabled(false);
  list_->setWordWrap(false);
  list_->setTabKeyNavigation(false);
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->verticalHeader()->hide();
  // Fixed row heights keep the view from measuring every row.
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list_->horizontalHeader()->setSectionsClickable(false);
  list_->horizontalHeader()->setHighlightSections(false);
  list_->horizontalHeader()->setStretchLastSection(false);
  list_->setColumnWidth(0, Scaled(layout::kColumnWidth));
  {
    QPalette p = list_->palette();
    p.setColor(QPalette::Base, ToQColor(layout::kFieldBackground));
    p.setColor(QPalette::Text, ToQColor(layout::kFieldText));
    // The selection shows only while the list has the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(layout::kFieldBackground));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, ToQColor(layout::kFieldText));
    list_->setPalette(p);
  }
  list_->setAccessibleName(ToQString(Text(ui::kResultsListName)));
  list_->onRightClick = [this](int row) { Forward([this, row] { commands_.OnResultsRightClicked(*this, row); }); };
  list_->onDoubleClick = [this](int row) {
    Forward([this, row] { commands_.OnResultsDoubleClicked(*this, row); });
  };
  list_->onKey = [this](ListKey key) {
    bool used = false;
    Forward([this, key, &used] { used = OnListKey(commands_, *this, key); });
    return used;
  };
}

// The search button and the search box.
void QtMainWindow::MakeSearchControls() {
  button_ = new QPushButton(ToQString(Text(ui::kSearchButton)), this);
  button_->setGeometry(Scaled(layout::kButton));
  button_->setFont(ChineseFont(Scaled(layout::kButtonFontPx)));
  button_->setDefault(true);
  button_->setFocusPolicy(Qt::StrongFocus);
  button_->setAccessibleName(button_->text());
  connect(button_, &QPushButton::clicked, this,
          [this] { Forward([this] { commands_.OnSearchClicked(*this); }); });


  edit_ = new QLineEdit(this);
  edit_->setGeometry(Scaled(layout::kEdit));
  edit_->setFont(ChineseFont(Scaled(layout::kEditFontPx)));
  edit_->setFrame(true);
  {
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, ToQColor(layout::kFieldBackground));
    p.setColor(QPalette::Text, ToQColor(layout::kFieldText));
    edit_->setPalette(p);
  }
  edit_->setFocusPolicy(Qt::StrongFocus);
  edit_->setAccessibleName(ToQString(Text(ui::kSearchBoxName)));
  // Down and Page Down lead to the list; a paste may be a song list.
  edit_->installEventFilter(this);
  edit_->setAcceptDrops(false);  // a dropped text would bypass the song-list check
  // Enter in the box searches, as the default button of a dialog would; while
  // a search runs it searches again for the box's text.
  connect(edit_, &QLineEdit::returnPressed, this,
          [this] { Forward([this] { commands_.OnSearchEntered(*this); }); });
}

// The "歌单" button beside the search button, and the song-list menu it opens.
void QtMainWindow::MakeListButtonAndMenu() {
  listButton_ = new QPushButton(ToQString(ui::kListButton), this);
  listButton_->setGeometry(Scaled(layout::kListButton));
  listButton_->setFont(button_->font());
  listButton_->setFocusPolicy(Qt::StrongFocus);
  listButton_->setAutoDefault(true);  // Enter presses it when it has the focus
  listButton_->setAccessibleName(listButton_->text());
  connect(listButton_, &QPushButton::clicked, this,
          [this] { Forward([this] { commands_.OpenListMenu(*this); }); });

  listMenu_ = new QMenu(listButton_->text(), this);
  listMenu_->setFont(menu_->font());
  // The keys are shown, not bound here: the window's own shortcuts take them.
  for (const ListMenuItem& item : ListMenuItems()) {
    if (item.separatorBefore) listMenu_->addSeparator();
    QString label = ToQString(item.text);
    if (item.shortcut) label += QLatin1Char('\t') + ToQString(*item.shortcut);
    QAction* action = listMenu_->addAction(label);
    action->setCheckable(IsCheckItem(item));
    listMenuItems_.push_back(action);
  }
}

// The key map's window-wide keys (Esc, Ctrl+O, Ctrl+S) wherever the focus is
// in the window.
void QtMainWindow::MakeWindowKeys() {
  for (const KeyBinding<WindowKey>& binding : WindowKeyBindings()) {
    auto* shortcut = new QShortcut(SequenceOf(binding.press), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, which = binding.action] {
      // In the list Esc also leads back to the search box.
      if (which == WindowKey::Escape && list_->hasFocus()) {
        Forward([this] { OnListKey(commands_, *this, ListKey::Escape); });
      } else {
        Forward([this, which] { OnWindowKey(commands_, *this, which); });
      }
    });
  }
}

bool QtMainWindow::OfferPaste(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  bool taken = false;
  Forward([this, &utf8, &taken] {
    taken = commands_.OnSearchBoxPaste(*this, std::string_view(utf8.constData(),
                                                               static_cast<std::size_t>(utf8.size())));
  });
  return taken;
}

void QtMainWindow::PasteIntoBox() {
  if (!OfferPaste(QGuiApplication::clipboard()->text())) edit_->paste();
}

// The box's own context menu, its Paste routed through PasteIntoBox.
void QtMainWindow::ShowSearchBoxMenu(const QPoint& globalPos) {
  QMenu* menu = edit_->createStandardContextMenu();
  if (!menu) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Named "edit-paste" from Qt 6.5 on; before, known by its (translated) text.
  const QString paste = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste") &&
        action->text().section(QLatin1Char('\t'), 0, 0) != paste) {
      continue;
    }
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this] { PasteIntoBox(); });
  }
  menu->popup(globalPos);
}

void QtMainWindow::MakeStatusLine() {
  status_ = new QLabel(this);
  status_->setGeometry(Scaled(layout::kStatus));
  status_->setFont(ChineseFont(Scaled(layout::kStatusFontPx)));
  status_->setTextFormat(Qt::PlainText);  // catalogue text is never markup
  status_->setFocusPolicy(Qt::NoFocus);
  // An address the browser could not be given is shown here for the user to
  // copy: selectable by mouse, with the label's own Copy menu.
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setAccessibleName(ToQString(Text(ui::kStatusName)));
}

// The drop-down of recent searches under the box.
void QtMainWindow::SetUpRecentSearches() {
  recent_ = new RecentCompleter(edit_, commands_.Recent());
  recent_->onChosen = [this] { Forward([this] { commands_.OnSearchEntered(*this); }); };
}

QtMainWindow::~QtMainWindow() {
  std::lock_guard<std::mutex> lock(TheWaker().mutex);
  TheWaker().dispatcher = nullptr;
}

template <typename Command>
void QtMainWindow::Forward(Command command) {
  command();
  if (commands_.CloseDue()) {
    // Hidden already, so closing it is no "last window closed": end here.
    if (close()) QCoreApplication::quit();
  }
}

// A command still unwinding keeps the window alive: it disappears now and
// closes once the command has returned.
void QtMainWindow::closeEvent(QCloseEvent* event) {
  if (commands_.OnCloseRequested(*this)) {
    event->accept();
    return;
  }
  event->ignore();
  hide();
}

int QtMainWindow::Scaled(int px) const { return (px * scale_ + 500) / 1000; }

QRect QtMainWindow::Scaled(const layout::Box& box) const {
  return QRect(Scaled(box.x), Scaled(box.y), Scaled(box.w), Scaled(box.h));
}

QSize QtMainWindow::OuterSize() const {
  return QSize(Scaled(layout::kWindow.w), Scaled(layout::kWindow.h));
}

// Centred in the work area, and never past its top or left edge.
void QtMainWindow::Centre() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize outer = frameGeometry().size().expandedTo(OuterSize());
  const layout::Point at = layout::CentreIn({area.x(), area.y(), area.width(), area.height()},
                                            {outer.width(), outer.height()});
  move(at.x, at.y);
}

// A window manager adds its frame around the client area; shrink the client
// so that the outer size is the one asked for, once the frame is known.
void QtMainWindow::FitOuterSize() {
  if (outerFitted_ || !isVisible()) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.width() <= 0 && frame.height() <= 0) return;
  outerFitted_ = true;
  setFixedSize(OuterSize() - frame);
  Centre();
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::ContextMenu) {
    ShowSearchBoxMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  // X's middle-click paste of the selection: a song list too.
  if (watched == edit_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
      QGuiApplication::clipboard()->supportsSelection() &&
      OfferPaste(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
    return true;
  }
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
      PasteIntoBox();
      return true;
    }
    if (const std::optional<SearchBoxKey> which = SearchBoxKeyOf(KeyPressOf(key))) {
      bool used = false;
      Forward([this, which, &used] { used = OnSearchBoxKey(*this, *which); });
      return used;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool QtMainWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
      FitOuterSize();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void QtMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData(), event->possibleActions()).isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void QtMainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedFile(event->mimeData(), event->possibleActions()).isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

// The drop is answered at once; the list is read after, so the source is not
// kept waiting while its searches run.
void QtMainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData(), event->possibleActions());
  if (path.isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  QTimer::singleShot(0, this, [this, utf8 = path.toUtf8().toStdString()] {
    Forward([this, &utf8] { commands_.OnFileDropped(*this, utf8); });
  });
}

Text QtMainWindow::SearchText() { return FromQString(edit_->text()); }

Utf8 QtMainWindow::SearchTextUtf8() { return Utf8(edit_->text().toStdString()); }

// setText is no edit of the user's: the recent-searches drop-down stays shut.
void QtMainWindow::SetSearchText(const Text& text) {
  recent_->Close();
  edit_->setText(ToQString(text));
  edit_->end(false);
}

void QtMainWindow::DeleteAllRows() {
  // Emptied now (the memory goes back); the busy policy may hold it from
  // painting so.
  busy_.BeforeRowsDeleted(model_->rowCount() > 0);
  model_->Clear();
}

void QtMainWindow::SetRows(std::vector<Text> titles) {
  std::vector<std::string> rows;
  rows.reserve(titles.size());
  for (Text& title : titles) rows.push_back(std::move(title).str());
  model_->SetRows(std::move(rows));
  busy_.AfterRowsSet();
}

int QtMainWindow::RowCount() { return model_->rowCount(); }

Text QtMainWindow::RowTitle(int row) { return model_->RowTitle(row); }

void QtMainWindow::SetRowTitle(int row, const Text& title) { model_->SetRowTitle(row, title.str()); }

std::vector<int> QtMainWindow::SelectedRows() {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : list_->selectionModel()->selection()) {
    if (!range.isValid()) continue;
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int QtMainWindow::FocusedRow() {
  const QModelIndex current = list_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void QtMainWindow::SelectAllRows() {
  list_->selectAll();
}

// Runs of neighbouring rows become one range each. The list takes the focus,
// since its selection shows only while it has it.
void QtMainWindow::SelectRows(const std::vector<int>& rows) {
  const int count = model_->rowCount();
  QItemSelection selection;
  int first = -1;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    const int top = std::max(rows[i], 0);
    const int bottom = std::min(rows[j], count - 1);
    i = j + 1;
    if (top > bottom) continue;
    if (first < 0) first = top;
    selection.select(model_->index(top, 0), model_->index(bottom, 0));
  }
  if (first < 0) {
    list_->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(first, 0);
  list_->setFocus(Qt::OtherFocusReason);
  list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  list_->selectionModel()->select(selection,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(index);
}

void QtMainWindow::ClearSelection() { list_->clearSelection(); }

void QtMainWindow::FocusRow(int row) {
  const QModelIndex index = model_->index(row, 0);
  if (!index.isValid()) return;
  list_->setFocus(Qt::OtherFocusReason);
  list_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(index);
}

void QtMainWindow::FocusSearchBox() { edit_->setFocus(Qt::OtherFocusReason); }

void QtMainWindow::CopyToClipboard(const Text& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

int QtMainWindow::SelectedRow() {
  int top = INT_MAX;
  for (const QItemSelectionRange& range : list_->selectionModel()->selection()) {
    if (range.isValid() && range.top() < top) top = range.top();
  }
  return top == INT_MAX ? -1 : top;
}

void QtMainWindow::SetPromoLabelVisible() { label_->setVisible(true); }

void QtMainWindow::SetDownloadMenuEnabled(bool enabled) { menu_->setEnabled(enabled); }

MenuChoice QtMainWindow::PopupDownloadMenu(MenuPlace place) {
  const int offset = layout::kMenuOffset;
  QPoint at = QCursor::pos() + QPoint(offset, offset);
  if (place == MenuPlace::FocusedRow) {
    // Below the row's left end, so the row stays readable.
    const QModelIndex index = model_->index(MenuAnchorRow(*this), 0);
    list_->scrollTo(index);
    const QRect cell = list_->visualRect(index);
    at = list_->viewport()->mapToGlobal(QPoint(cell.left() + offset, cell.bottom() + 1));
  }
  const QAction* chosen = menu_->exec(at);
  const auto items = DownloadMenuItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (chosen && chosen == menuItems_[i]) return items[i].choice;
  }
  return MenuChoice::None;
}

ListMenuChoice QtMainWindow::PopupListMenu(const ListMenuState& state) {
  const auto items = ListMenuItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    listMenuItems_[i]->setEnabled(ItemEnabled(items[i], state));
    listMenuItems_[i]->setChecked(ItemChecked(items[i], state));
  }
  // The button stays pressed while its menu is open, as a menu button does.
  listButton_->setDown(true);
  const QAction* chosen = listMenu_->exec(listButton_->mapToGlobal(QPoint(0, listButton_->height())));
  listButton_->setDown(false);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (chosen && chosen == listMenuItems_[i]) return items[i].choice;
  }
  return ListMenuChoice::None;
}

// Room for the dialog's columns (its own default cuts the dates off), still
// inside the window at the window's scale.
void QtMainWindow::FitDialog(QWidget& dialog) const {
  dialog.resize(Scaled(layout::kList.w * 3 / 4), Scaled(layout::kList.h));
}

// Qt's own dialogs on every desktop, so the filters, the added extension and
// the question before overwriting behave the same everywhere.
std::string QtMainWindow::AskListFileToOpen() {
  QFileDialog dialog(this, ToQString(ui::kOpenListDialog));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  FitDialog(dialog);
  dialog.setNameFilters({FileFilter(ui::kListFiles, "*.txt *.csv *.tsv *.lst"),
                         FileFilter(ui::kAllFiles, "*")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toUtf8().toStdString();
}

std::string QtMainWindow::AskExportFile() {
  struct Kind {
    QString filter;
    QString suffix;
  };
  const Kind kinds[] = {
      {FileFilter(ui::kCsvFiles, "*.csv"), QStringLiteral("csv")},
      {FileFilter(ui::kTsvFiles, "*.tsv"), QStringLiteral("tsv")},
      {FileFilter(ui::kTxtFiles, "*.txt"), QStringLiteral("txt")},
  };
  QFileDialog dialog(this, ToQString(ui::kExportDialog));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const Kind& kind : kinds) filters.append(kind.filter);
  FitDialog(dialog);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(kinds[0].filter);
  // A name typed without an extension gets the chosen filter's, before the
  // dialog checks whether that file exists.
  dialog.setDefaultSuffix(kinds[0].suffix);
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &kinds](const QString& filter) {
    for (const Kind& kind : kinds) {
      if (kind.filter == filter) dialog.setDefaultSuffix(kind.suffix);
    }
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toUtf8().toStdString();
}

bool QtMainWindow::AskYesNo(const Text& question) {
  QMessageBox box(QMessageBox::Question, QString(), ToQString(question),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}


// The opener's answer is waited for aside, so the window keeps answering for
// the up to two seconds it may take. A wait cut short (the window closing)
// is taken as opened: nothing said it failed.
bool QtMainWindow::OpenUrl(const Text& url) {
  auto opened = std::make_shared<std::atomic<int>>(-1);
  RunAside([opened, target = ToQString(url)] { opened->store(LaunchOpener(target) ? 1 : 0); });
  return opened->load() != 0;
}

void QtMainWindow::SetBusy(bool busy) { busy_.SetBusy(busy); }

void QtMainWindow::RunBusyTimer(bool run, int ms) {
  if (run) {
    busyTimer_->start(ms);
  } else {
    busyTimer_->stop();
  }
}

void QtMainWindow::HoldListPainting(bool held) { list_->setUpdatesEnabled(!held); }

void QtMainWindow::ShowBusyLook(bool shown) {
  button_->setText(ToQString(Text(shown ? ui::kCancelButton : ui::kSearchButton)));
  // The arrow with the hourglass: busy, and still answering.
  if (shown) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void QtMainWindow::SetStatusText(const Text& text) { status_->setText(ToQString(text)); }

// A nested event loop around the worker: the window paints, moves, takes
// typing and runs its handlers until the work ends or a handler stops the
// wait (cancel, close).
void QtMainWindow::RunAside(std::function<void()> work) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  commands_.Threads().Run([done, work = std::move(work)] {
    work();
    done->store(true);
    std::lock_guard<std::mutex> lock(TheWaker().mutex);
    if (TheWaker().dispatcher) TheWaker().dispatcher->wakeUp();
  });
  stopWaiting_ = false;
  while (!done->load() && !stopWaiting_) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace ktv::qt
