// The Qt main window: controls built from the shared layout, events wired to
// the commands, the MainWindow operations.
#include "app/qt/qt_window.h"

#include <QAction>
#include <QApplication>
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
#include <climits>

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

// The arrow comes back when the command returns, whatever path it takes.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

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
  connect(label_, &ClickableLabel::clicked, this, [this] { OnPromoLabelClicked(*this); });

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
  connect(list_, &ResultsView::rightClicked, this, &QtMainWindow::ResultsRightClicked);

  button_ = new QPushButton(ToQString(Text(ui::kSearchButton)), this);
  button_->setGeometry(ToQRect(layout::kButton));
  button_->setFont(ChineseFont(layout::kButtonFontPx));
  button_->setDefault(true);
  button_->setFocusPolicy(Qt::StrongFocus);
  connect(button_, &QPushButton::clicked, this, &QtMainWindow::SearchClicked);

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
  // Enter in the box presses the default button, as in a dialog.
  connect(edit_, &QLineEdit::returnPressed, button_, &QPushButton::click);

  setTabOrder(edit_, button_);
  edit_->setFocus();
}

QtMainWindow::~QtMainWindow() = default;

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

void QtMainWindow::SearchClicked() {
  {
    WaitCursor wait;
    OnSearchClicked(*this);
  }
  FlushRows();
}

void QtMainWindow::ResultsRightClicked() {
  OnResultsRightClicked(*this);
  if (waitCursor_) {
    waitCursor_ = false;
    QApplication::restoreOverrideCursor();
  }
  FlushRows();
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
  if (choice != MenuChoice::None && !waitCursor_) {
    // The route's request runs once the menu has closed.
    waitCursor_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  return choice;
}

void QtMainWindow::OpenUrl(const Text& url) { LaunchOpener(ToQString(url)); }

}  // namespace ktv::qt
