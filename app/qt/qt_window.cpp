// The Qt main window: controls built from the shared layout, events wired to
// the commands, the MainWindow operations.
#include "app/qt/qt_window.h"

#include <QAction>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <thread>

#include "app/commands.h"
#include "app/qt/qt_text.h"
#include "app/ui_texts.h"
#include "app/window_layout.h"

namespace ktv::qt {
namespace {

// Normal weight, the given character height, a face with Chinese glyphs.
QFont ChineseFont(int pixelHeight) {
  QFont font;
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Sans SC"), QStringLiteral("Droid Sans Fallback"),
                    QStringLiteral("sans-serif")});
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Normal);
  return font;
}

QRect ToQRect(const layout::Box& box) { return QRect(box.x, box.y, box.w, box.h); }

// The outer size of the window, frame included.
constexpr QSize kOuterSize{layout::kWindow.w, layout::kWindow.h};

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

void ResultsView::contextMenuEvent(QContextMenuEvent* event) {
  // Only the mouse: the list has no keyboard route to the menu.
  if (event->reason() != QContextMenuEvent::Mouse) {
    QTableView::contextMenuEvent(event);
    return;
  }
  event->accept();
  emit rightClicked();
}

QtMainWindow::QtMainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QString());
  setFixedSize(kOuterSize);
  // Every control draws in the one Chinese face, so no second face gets loaded.
  setFont(ChineseFont(layout::kLabelFontPx));

  label_ = new ClickableLabel(ToQString(Text(ui::kPromoLabel)), this);
  label_->setGeometry(ToQRect(layout::kLabel));
  label_->setAlignment(Qt::AlignCenter);
  label_->setFont(ChineseFont(layout::kLabelFontPx));
  label_->setAutoFillBackground(false);
  label_->setFocusPolicy(Qt::NoFocus);
  {
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label_->setPalette(p);
  }
  connect(label_, &ClickableLabel::clicked, this,
          [this] { Forward([this] { OnPromoLabelClicked(*this); }); });

  // The window's one menu lives only as a popup; it never joins a menu bar.
  menu_ = new QMenu(ToQString(Text(ui::kDownloadMenu)), this);
  menu_->setFont(ChineseFont(layout::kLabelFontPx));  // the plain text size
  netDisk_ = menu_->addAction(ToQString(Text(ui::kNetDiskRoute)));
  line2_ = menu_->addAction(ToQString(Text(ui::kLine2Route)));

  model_ = new ResultsModel(ToQString(Text(ui::kResultsColumn)), this);
  list_ = new ResultsView(this);
  list_->setModel(model_);
  list_->setGeometry(ToQRect(layout::kList));
  list_->setFont(ChineseFont(layout::kListFontPx));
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
  list_->setColumnWidth(0, layout::kColumnWidth);
  {
    QPalette p = list_->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    // The selection shows only while the list has the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    list_->setPalette(p);
  }
  connect(list_, &ResultsView::rightClicked, this,
          [this] { Forward([this] { OnResultsRightClicked(*this); }); });

  button_ = new QPushButton(ToQString(Text(ui::kSearchButton)), this);
  button_->setGeometry(ToQRect(layout::kButton));
  button_->setFont(ChineseFont(layout::kButtonFontPx));
  button_->setDefault(true);
  button_->setFocusPolicy(Qt::StrongFocus);
  connect(button_, &QPushButton::clicked, this,
          [this] { Forward([this] { OnSearchClicked(*this); }); });

  edit_ = new QLineEdit(this);
  edit_->setGeometry(ToQRect(layout::kEdit));
  edit_->setFont(ChineseFont(layout::kEditFontPx));
  edit_->setFrame(true);
  {
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    edit_->setPalette(p);
  }
  edit_->setFocusPolicy(Qt::StrongFocus);
  // Enter in the box searches, as the default button of a dialog would; while
  // a search runs it searches again for the box's text.
  connect(edit_, &QLineEdit::returnPressed, this,
          [this] { Forward([this] { OnSearchEntered(*this); }); });

  status_ = new QLabel(this);
  status_->setGeometry(ToQRect(layout::kStatus));
  status_->setFont(ChineseFont(layout::kStatusFontPx));
  status_->setTextFormat(Qt::PlainText);  // catalogue text is never markup
  status_->setFocusPolicy(Qt::NoFocus);

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this,
          [this] { Forward([this] { OnEscapePressed(*this); }); });

  {
    std::lock_guard<std::mutex> lock(TheWaker().mutex);
    TheWaker().dispatcher = QAbstractEventDispatcher::instance();
  }

  setTabOrder(edit_, button_);
  edit_->setFocus();
}

QtMainWindow::~QtMainWindow() {
  std::lock_guard<std::mutex> lock(TheWaker().mutex);
  TheWaker().dispatcher = nullptr;
}

template <typename Command>
void QtMainWindow::Forward(Command command) {
  command();
  FlushRows();
  if (closePending_ && !CommandRunning()) {
    closePending_ = false;
    close();
  }
}

// A command still unwinding keeps the window alive: it disappears now and
// closes once the command has returned.
void QtMainWindow::closeEvent(QCloseEvent* event) {
  if (OnCloseRequested(*this)) {
    event->accept();
    return;
  }
  event->ignore();
  closePending_ = true;
  hide();
}

void QtMainWindow::Centre() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize outer = frameGeometry().size().expandedTo(kOuterSize);
  move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

// A window manager adds its frame around the client area; shrink the client
// so that the outer size is the one asked for, once the frame is known.
void QtMainWindow::FitOuterSize() {
  if (outerFitted_ || !isVisible()) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.width() <= 0 && frame.height() <= 0) return;
  outerFitted_ = true;
  setFixedSize(kOuterSize - frame);
  Centre();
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


Text QtMainWindow::SearchText() { return FromQString(edit_->text()); }

void QtMainWindow::DeleteAllRows() { model_->Clear(); }

void QtMainWindow::InsertRow(int position, const Text& title) {
  model_->InsertRow(position, title);
  if (!flushQueued_ && model_->TotalRows() != model_->rowCount()) {
    // Whoever inserted, the rows are in the view before the next event.
    flushQueued_ = true;
    QMetaObject::invokeMethod(this, &QtMainWindow::FlushRows, Qt::QueuedConnection);
  }
}

void QtMainWindow::FlushRows() {
  flushQueued_ = false;
  model_->Flush();
}

int QtMainWindow::SelectedRow() {
  FlushRows();
  int top = INT_MAX;
  for (const QItemSelectionRange& range : list_->selectionModel()->selection()) {
    if (range.isValid() && range.top() < top) top = range.top();
  }
  return top == INT_MAX ? -1 : top;
}

void QtMainWindow::SetPromoLabelVisible() { label_->setVisible(true); }

void QtMainWindow::SetDownloadMenuEnabled(bool enabled) { menu_->setEnabled(enabled); }

MenuChoice QtMainWindow::PopupDownloadMenu() {
  FlushRows();
  const QAction* chosen = menu_->exec(QCursor::pos() + QPoint(layout::kMenuOffset, layout::kMenuOffset));
  MenuChoice choice = MenuChoice::None;
  if (chosen == netDisk_) choice = MenuChoice::NetDisk;
  if (chosen == line2_) choice = MenuChoice::Line2;
  return choice;
}

bool QtMainWindow::OpenUrl(const Text& url) { return LaunchOpener(ToQString(url)); }

void QtMainWindow::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  button_->setText(ToQString(Text(busy ? ui::kCancelButton : ui::kSearchButton)));
  // The arrow with the hourglass: busy, and still answering.
  if (busy) {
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
  FlushRows();
  std::thread([done, work = std::move(work)] {
    work();
    done->store(true);
    std::lock_guard<std::mutex> lock(TheWaker().mutex);
    if (TheWaker().dispatcher) TheWaker().dispatcher->wakeUp();
  }).detach();
  stopWaiting_ = false;
  while (!done->load() && !stopWaiting_) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace ktv::qt
