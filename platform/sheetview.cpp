// The sheet's scrolling view over Qt: painting through the sheet painter, mouse and key
// selection, cell clicks and the copy of the selection.
#include "platform/sheetview.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/qtpainterdc.h"
#include "platform/services.h"
#include "platform/sheetpainter.h"

namespace fw {

// The widget of a SheetView: a scroll area whose bars count rows and columns.
class SheetWidget : public QAbstractScrollArea {
 public:
  // The life token is held weakly: Qt can still send events to the widget when the view is gone,
  // so the handlers test life_ before they touch owner_.
  SheetWidget(SheetView* owner, QWidget* parent)
      : QAbstractScrollArea(parent), owner_(owner), life_(owner->LifeToken()) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);  // the cursor shows where a column's edge can be dragged
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
  }

  // A context at the screen's resolution for measuring outside a paint.
  DC& Measure() {
    // Made at the first call and kept. The image takes its resolution in dots per metre, and an
    // inch is 0.0254 m: 96 dpi gives 3780. It is set before the context is made on the image, so
    // that fonts measure there as on the screen.
    if (!measure_) {
      const int dpi = std::max(1, logicalDpiY());
      const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
      probe_.setDotsPerMeterX(dotsPerMeter);
      probe_.setDotsPerMeterY(dotsPerMeter);
      measure_ = std::make_unique<QtPainterDC>(probe_);
    }
    return *measure_;
  }
  // A painter on the measuring context, which knows the width of the sheet font's digit there
  // once it measured it.
  SheetPainter Measuring(const SheetModel& model) { return SheetPainter(model, Measure(), digitWidth_); }

 protected:
  // Paints in layers, each over the one before: the grey workspace, the white block with its
  // cells, the selection's tint and the active cell's frame.
  void paintEvent(QPaintEvent*) override {
    if (life_.expired()) return;
    QPainter painter(viewport());
    SheetModel& model = owner_->model_;
    const QRect area = viewport()->rect();
    painter.fillRect(area, QColor(160, 160, 160));  // the workspace past the sheet's edge
    {
      // The inner block ends this context before the painter is used directly again for the
      // selection.
      QtPainterDC dc(painter);
      SheetPainter sheetPainter(model, dc);
      // Both ends of the range count, so it reaches one row and one column past those in view:
      // from row 5 with 10 rows in view it draws 5 to 15, cut at the sheet's end.
      const SheetRange range{owner_->topRow_, owner_->leftCol_,
                             std::min(model.Rows(), owner_->topRow_ + owner_->RowsInView()),
                             std::min(model.Cols(), owner_->leftCol_ + owner_->ColsInView())};
      const SheetDrawOptions options{.headings = model.Switches().showColHeadings,
                                     .gridLines = model.Switches().showGridLines};
      const Size size = sheetPainter.BlockSize(range, options);
      dc.FillRect(Rect{0, 0, size.cx, size.cy}, Brush(Color::White));
      sheetPainter.Draw(range, Point{0, 0}, options);
    }
    // The selection lies over the cells as a translucent tint, the active cell framed.
    const SheetRange& selection = model.Selection();
    // CellRect is empty for a cell above or left of the view, so the corner is moved to the first
    // one shown: with topRow_ 10, a selection of rows 3 to 12 is tinted from row 10.
    const Rect first =
        owner_->CellRect(std::max(selection.row1, owner_->topRow_), std::max(selection.col1, owner_->leftCol_));
    // The far corner is cut just past the view, so that a selection of a whole large sheet does
    // not add up the sizes of cells nobody sees.
    const Rect last = owner_->CellRect(std::min(selection.row2, owner_->topRow_ + owner_->RowsInView()),
                                       std::min(selection.col2, owner_->leftCol_ + owner_->ColsInView()));
    if (!first.IsEmpty() && !last.IsEmpty() && selection.row2 >= owner_->topRow_ &&
        selection.col2 >= owner_->leftCol_) {
      painter.fillRect(QRect(first.left, first.top, last.right - first.left, last.bottom - first.top),
                       QColor(0, 90, 200, 48));
    }
    const Rect active = owner_->CellRect(model.ActiveRow(), model.ActiveCol());
    if (!active.IsEmpty()) {
      painter.setPen(QPen(Qt::black, 2));
      painter.setBrush(Qt::NoBrush);
      // The pen is 2 wide and straddles the outline; drawn one pixel in on each side, the frame
      // stays inside the cell.
      painter.drawRect(QRect(active.left + 1, active.top + 1, active.Width() - 2, active.Height() - 2));
    }
  }

  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    // Another viewport size changes how many rows and columns fit, and with it the ends of the
    // bars.
    if (!life_.expired()) owner_->UpdateScrollBars();
  }

  // The bars count from 0 and the sheet from 1, so value 0 shows row 1. The distances are not
  // used: both positions are read afresh and the whole viewport is painted again.
  void scrollContentsBy(int, int) override {
    if (life_.expired()) return;
    owner_->topRow_ = verticalScrollBar()->value() + 1;
    owner_->leftCol_ = horizontalScrollBar()->value() + 1;
    viewport()->update();
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (life_.expired()) return;
    if (event->button() == Qt::LeftButton) {
      // A column's edge goes before anything else under the mouse: a left press there starts a
      // drag and leaves the selection alone. ColumnEdgeAt gives 0 elsewhere, which also ends any
      // earlier drag.
      dragCol_ = owner_->ColumnEdgeAt(At(event));
      if (dragCol_ != 0) {
        // The mouse position and width at the start are kept so that each move computes the width
        // from them, and rounding does not add up over a drag.
        dragStartX_ = At(event).x;
        dragStartPixels_ = Measuring(owner_->model_).ColumnWidth(dragCol_);
        return;
      }
    }
    int row = 0, col = 0;
    if (!owner_->CellAt(At(event), row, col)) return;
    if (event->button() == Qt::LeftButton) {
      owner_->MoveTo(row, col, event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::RightButton) {
      owner_->CellRightClicked(row, col);
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (life_.expired()) return;
    if (dragCol_ != 0) {
      // The width follows the mouse, in the sheet's 1/256 characters.
      const SheetPainter painter = Measuring(owner_->model_);
      const int pixels = dragStartPixels_ + At(event).x - dragStartX_;
      // With 7 pixels to a character, a column of 70 pixels dragged 14 to the right gets 84 * 256
      // / 7 = 3072, or 12 characters. A drag past the column's left edge stops at the narrowest
      // width, so it cannot hide the column.
      const int width = std::max(SheetView::kNarrowestDraggedWidth,
                                 static_cast<int>(std::lround(pixels * 256.0 / painter.CharWidth())));
      // Small moves can round to the same width; the model is then not touched.
      if (width != owner_->model_.ColWidth(dragCol_)) owner_->model_.SetColWidth(dragCol_, dragCol_, width);
      return;
    }
    // With no left button down the mouse only hovers, and nothing but the cursor changes.
    if (!(event->buttons() & Qt::LeftButton)) {
      if (owner_->ColumnEdgeAt(At(event)) != 0) {
        viewport()->setCursor(Qt::SplitHCursor);
      } else {
        viewport()->unsetCursor();
      }
      return;
    }
    int row = 0, col = 0;
    // Extends the selection from the anchor set at the press; outside the cells it stays as it
    // was.
    if (owner_->CellAt(At(event), row, col)) owner_->MoveTo(row, col, true);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (life_.expired() || dragCol_ == 0 || event->button() != Qt::LeftButton) return;
    const int col = dragCol_;
    // The drag is over before the view is told, so that whatever its callback does meets no drag
    // still going on.
    dragCol_ = 0;
    owner_->ColumnResized(col);
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (life_.expired() || event->button() != Qt::LeftButton) return;
    int row = 0, col = 0;
    // Qt sends the first click of the pair as an ordinary press, so the cell is already active
    // here. On the heading bar CellAt fails and nothing is called.
    if (owner_->CellAt(At(event), row, col)) owner_->CellDoubleClicked(row, col);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (life_.expired()) return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    SheetModel& model = owner_->model_;
    // A page is one row less than the view shows, so that a row of the old page stays in sight: 20
    // rows in view move by 19.
    const int page = std::max(1, owner_->RowsInView() - 1);
    if (event->matches(QKeySequence::Copy)) {
      owner_->CopySelection();
      return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
      // The first move sets the anchor at the top left cell, the second stretches the selection
      // from it; the last cell of the sheet ends up active and in view.
      owner_->MoveTo(1, 1, false);
      owner_->MoveTo(model.Rows(), model.Cols(), true);
      return;
    }
    switch (event->key()) {
      case Qt::Key_Left: owner_->MoveBy(0, -1, shift); break;
      case Qt::Key_Right: owner_->MoveBy(0, 1, shift); break;
      case Qt::Key_Up: owner_->MoveBy(-1, 0, shift); break;
      case Qt::Key_Down: owner_->MoveBy(1, 0, shift); break;
      case Qt::Key_PageUp: owner_->MoveBy(-page, 0, shift); break;
      case Qt::Key_PageDown: owner_->MoveBy(page, 0, shift); break;
      case Qt::Key_Home: owner_->MoveTo(control ? 1 : model.ActiveRow(), 1, shift); break;
      case Qt::Key_End:
        // The last filled column is that of the whole sheet, not of the active row. On an empty
        // sheet the maximum keeps the target at cell 1, 1.
        owner_->MoveTo(control ? std::max(1, model.LastFilledRow()) : model.ActiveRow(),
                       std::max(1, model.LastFilledCol()), shift);
        break;
      // Other keys go on to the base class, which can scroll or pass them to the parent.
      default: QAbstractScrollArea::keyPressEvent(event); return;
    }
  }

 private:
  static Point At(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return Point{p.x(), p.y()};
  }

  friend class SheetView;
  SheetView* owner_;
  std::weak_ptr<int> life_;
  int dragCol_ = 0;  // the column whose edge is being dragged
  int dragStartX_ = 0;
  int dragStartPixels_ = 0;
  // Must stay declared before measure_: members are destroyed in reverse order, so the context
  // goes before the image it draws on.
  QImage probe_{1, 1, QImage::Format_RGB32};
  std::unique_ptr<QtPainterDC> measure_;
  SheetPainter::DigitWidth digitWidth_;
};

// ---------------------------------------------------------------------------------------------

SheetView::SheetView(SheetModel& model, Window* parent) : Window(parent), model_(model) {
  // The listener captures this view, so it has to be taken off again before the view is gone.
  model_.SetChangeListener([this] { ModelChanged(); });
}

// Reaches into the model, which therefore must outlive the view.
SheetView::~SheetView() { model_.SetChangeListener(nullptr); }

QWidget* SheetView::MakeWidget(QWidget* parentWidget) {
  auto* widget = new SheetWidget(this, parentWidget);
  return widget;
}

// The cast holds because MakeWidget makes a SheetWidget; callers make sure first that there is a
// window.
SheetWidget* SheetView::View() const { return static_cast<SheetWidget*>(GetWidget()); }

void SheetView::ModelChanged() {
  if (!IsWindow()) return;
  // The sheet may have shrunk below the position shown. The clamping comes first because
  // UpdateScrollBars counts the rows and columns in view from there.
  topRow_ = std::clamp(topRow_, 1, model_.Rows());
  leftCol_ = std::clamp(leftCol_, 1, model_.Cols());
  UpdateScrollBars();
  View()->viewport()->update();
}

void SheetView::UpdateScrollBars() {
  if (!IsWindow()) return;
  SheetWidget* view = View();
  SheetPainter painter = view->Measuring(model_);
  // The bars end where the last row and the last column come fully into view.
  const int height = view->viewport()->height() - (model_.Switches().showColHeadings ? painter.HeadingHeight() : 0);
  const int lastTop = FirstRowEndingAt(painter, model_.Rows(), 1, height);
  const int lastLeft = FirstColEndingAt(painter, model_.Cols(), 1, view->viewport()->width());
  // With 100 rows of 20 pixels and a height of 400, the last top row is 81 and the bar runs from 0
  // to 80. When all rows fit, it runs from 0 to 0.
  view->verticalScrollBar()->setRange(0, lastTop - 1);
  view->verticalScrollBar()->setPageStep(std::max(1, RowsInView()));
  view->horizontalScrollBar()->setRange(0, lastLeft - 1);
  view->horizontalScrollBar()->setPageStep(std::max(1, ColsInView()));
}

int SheetView::RowsInView() const {
  if (!IsWindow()) return 1;
  SheetPainter painter = View()->Measuring(model_);
  int height = View()->viewport()->height() - (model_.Switches().showColHeadings ? painter.HeadingHeight() : 0);
  int count = 0;
  // A row cut by the lower edge counts too: 110 pixels hold 6 rows of 20.
  for (int r = topRow_; r <= model_.Rows() && height > 0; ++r, ++count) height -= painter.RowHeight(r);
  return std::max(1, count);
}

// The outer size at which the whole sheet shows without scrolling, or an empty size without a
// window.
Size SheetView::FittingSize() const {
  if (!IsWindow()) return Size{};
  SheetWidget* view = View();
  SheetPainter painter = view->Measuring(model_);
  const int heading = model_.Switches().showColHeadings ? painter.HeadingHeight() : 0;
  // What the scroll area adds around its viewport: a bar on each side and the frame (from the
  // style, since a window not shown yet has not laid them out).
  const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  const int extraWidth = bar + 2 * view->frameWidth();
  const int extraHeight = bar + 2 * view->frameWidth();
  return Size{painter.ColumnsWidth(1, model_.Cols()) + extraWidth,
              heading + painter.RowsHeight(1, model_.Rows()) + extraHeight};
}

int SheetView::ColsInView() const {
  if (!IsWindow()) return 1;
  SheetPainter painter = View()->Measuring(model_);
  int width = View()->viewport()->width();
  int count = 0;
  // A hidden column takes no width but is counted, so that leftCol_ plus the count remains a
  // column number past the view.
  for (int c = leftCol_; c <= model_.Cols() && width > 0; ++c, ++count) width -= painter.ColumnWidth(c);
  return std::max(1, count);
}

// Adds up row heights, then column widths, from the first cell shown until the sum passes the
// point. A hidden column adds nothing and so is never hit. On the heading bar or past the sheet's
// end it returns false and leaves row and col as they were.
bool SheetView::CellAt(const Point& client, int& row, int& col) const {
  if (!IsWindow()) return false;
  SheetPainter painter = View()->Measuring(model_);
  int y = model_.Switches().showColHeadings ? painter.HeadingHeight() : 0;
  if (client.y < y || client.x < 0) return false;
  int r = topRow_;
  for (; r <= model_.Rows(); ++r) {
    y += painter.RowHeight(r);
    if (client.y < y) break;
  }
  if (r > model_.Rows()) return false;
  int x = 0;
  int c = leftCol_;
  for (; c <= model_.Cols(); ++c) {
    x += painter.ColumnWidth(c);
    if (client.x < x) break;
  }
  if (c > model_.Cols()) return false;
  row = r;
  col = c;
  return true;
}

int SheetView::ColumnEdgeAt(const Point& client) const {
  if (!IsWindow() || !model_.Switches().showColHeadings) return 0;
  const SheetPainter painter = View()->Measuring(model_);
  if (client.y < 0 || client.y >= painter.HeadingHeight()) return 0;
  constexpr int kGrip = 3;
  int found = 0;
  // One more than the grip, so that an edge exactly 3 pixels away still counts.
  int nearest = kGrip + 1;
  int x = 0;
  // The edges only move right, so the walk can stop once they are beyond the grip. Of two edges
  // equally near, the left one is kept: at 102, between edges at 100 and 104, the column ending at
  // 100 is found.
  for (int c = leftCol_; c <= model_.Cols() && x <= client.x + kGrip; ++c) {
    x += painter.ColumnWidth(c);
    // A hidden column's edge is its left neighbour's: that one is the column dragged.
    if (model_.IsColHidden(c) || std::abs(x - client.x) >= nearest) continue;
    nearest = std::abs(x - client.x);
    found = c;
  }
  return found;
}

// In viewport pixels, below the heading bar. Cells above or left of the view give an empty
// rectangle; those past the right or lower edge get their place outside the viewport.
Rect SheetView::CellRect(int row, int col) const {
  if (!IsWindow() || !model_.Inside(row, col) || row < topRow_ || col < leftCol_) return Rect{};
  SheetPainter painter = View()->Measuring(model_);
  const int top =
      (model_.Switches().showColHeadings ? painter.HeadingHeight() : 0) + painter.RowsHeight(topRow_, row - 1);
  const int left = painter.ColumnsWidth(leftCol_, col - 1);
  return Rect{left, top, left + painter.ColumnWidth(col), top + painter.RowHeight(row)};
}

void SheetView::ScrollTo(int row, int col) {
  topRow_ = std::clamp(row, 1, model_.Rows());
  leftCol_ = std::clamp(col, 1, model_.Cols());
  if (!IsWindow()) return;
  // The ranges must be up to date before the bars are set, since setValue cuts a value to its
  // range.
  UpdateScrollBars();
  // Moving one bar would report both bars (scrollContentsBy) before the other has moved: both
  // move quietly, and the view takes where they stand.
  QScrollBar* vertical = View()->verticalScrollBar();
  QScrollBar* horizontal = View()->horizontalScrollBar();
  {
    const QSignalBlocker quietVertical(vertical);
    const QSignalBlocker quietHorizontal(horizontal);
    vertical->setValue(topRow_ - 1);
    horizontal->setValue(leftCol_ - 1);
  }
  // Read back because the bars may have cut the values: with a last top row of 81, scrolling to
  // row 95 shows row 81 at the top.
  topRow_ = vertical->value() + 1;
  leftCol_ = horizontal->value() + 1;
  View()->viewport()->update();
}

// Scrolls as little as possible, and needs a window, which MoveTo checks.
void SheetView::EnsureVisible(int row, int col) {
  SheetPainter painter = View()->Measuring(model_);
  const int height = View()->viewport()->height() - (model_.Switches().showColHeadings ? painter.HeadingHeight() : 0);
  const int width = View()->viewport()->width();
  // With 20 rows fitting below topRow_ 10, row 35 gives top 16 and so stands last in view; row 15
  // keeps 10, where the walk up stops; row 4, above the view, becomes the top itself.
  const int top = FirstRowEndingAt(painter, row, std::min(topRow_, row), height);
  const int left = FirstColEndingAt(painter, col, std::min(leftCol_, col), width);
  if (top != topRow_ || left != leftCol_) ScrollTo(top, left);
}

// Walking up from the last row over no more rows than fit, so that a jump across a large sheet
// costs no more than the rows in view.
int SheetView::FirstRowEndingAt(const SheetPainter& painter, int last, int first, int height) {
  int top = last;
  // The last row is counted before the loop, so it is the result even when it is taller than the
  // height.
  for (int used = painter.RowHeight(last); top > first && used + painter.RowHeight(top - 1) <= height; --top) {
    used += painter.RowHeight(top - 1);
  }
  return top;
}

int SheetView::FirstColEndingAt(const SheetPainter& painter, int last, int first, int width) {
  int left = last;
  // With a width of 250 and columns of 100, column 10 gives 9: a third column would make 300.
  for (int used = painter.ColumnWidth(last); left > first && used + painter.ColumnWidth(left - 1) <= width; --left) {
    used += painter.ColumnWidth(left - 1);
  }
  return left;
}

void SheetView::MoveTo(int row, int col, bool extend) {
  row = std::clamp(row, 1, model_.Rows());
  col = std::clamp(col, 1, model_.Cols());
  const bool wasOn = model_.Repaint();
  // Repainting is off while the active cell and the selection change together, and then returns to
  // its former state, so that a caller who had it off keeps it off.
  model_.SetRepaint(false);
  model_.SetActiveCell(row, col);
  if (!extend) {
    anchorRow_ = row;
    anchorCol_ = col;
  }
  // The anchor stays where the last move without extending put it, so a selection can grow and
  // shrink around it. It is passed first even when the cell lies above or left of it.
  model_.SetSelection(SheetRange{anchorRow_, anchorCol_, row, col});
  model_.SetRepaint(wasOn);
  if (IsWindow()) EnsureVisible(row, col);
}

void SheetView::MoveBy(int rows, int cols, bool extend) {
  int row = std::clamp(model_.ActiveRow() + rows, 1, model_.Rows());
  int col = std::clamp(model_.ActiveCol(), 1, model_.Cols());
  const int step = cols < 0 ? -1 : 1;
  // Each step goes to the next visible column: from column 3 with 4 hidden, one step right reaches
  // 5. If only hidden columns remain that way, the last visible one reached is kept.
  for (int n = std::abs(cols); n > 0; --n) {
    int next = col + step;
    while (next >= 1 && next <= model_.Cols() && model_.IsColHidden(next)) next += step;
    if (next < 1 || next > model_.Cols()) break;
    col = next;
  }
  MoveTo(row, col, extend);
}

void SheetView::CopySelection() {
  GetServices().clipboard->SetText(model_.TabSeparatedText(model_.Selection(), {.headings = false}));
}

void SheetView::CellDoubleClicked(int row, int col) {
  if (onDoubleClick) onDoubleClick(row, col);
}

void SheetView::CellRightClicked(int row, int col) {
  if (onRightClick) onRightClick(row, col);
}

// Comes once, at the release, when the model already has the new width; a click on an edge without
// a move calls it too.
void SheetView::ColumnResized(int col) {
  if (onColumnResized) onColumnResized(col);
}

}  // namespace fw
