// fw::SheetView: the window that shows a sheet model, scrolled by whole rows and columns and
// drawn by the sheet painter; it selects with the mouse and the keys, reports double and right
// clicks on cells, and copies the selection as tab-separated text.
#pragma once

#include <functional>

#include "platform/sheetmodel.h"
#include "platform/window.h"

namespace fw {

class SheetPainter;

class SheetView : public Window {
 public:
  // The view listens to the model's changes (it takes the model's one change listener); the
  // model must outlive the view.
  explicit SheetView(SheetModel& model, Window* parent = nullptr);
  ~SheetView() override;

  SheetModel& Model() { return model_; }
  std::string GetClassName() const override { return "SheetView"; }

  // The cell under a point of the client area: false over the heading bar and past the last
  // row or column.
  bool CellAt(const Point& client, int& row, int& col) const;
  // A cell's rectangle in client coordinates (empty when the cell is not in view).
  Rect CellRect(int row, int col) const;
  // The size of the window at which every row and every shown column is in view, with the
  // heading bar, the scroll bars and the frame ((0, 0) before the window exists).
  Size FittingSize() const;
  // The first row and column in view.
  int TopRow() const { return topRow_; }
  int LeftCol() const { return leftCol_; }
  void ScrollTo(int row, int col);
  // Makes (row, col) the active cell and scrolls it into view; with extend the selection runs
  // from the anchor to it, else the selection is that cell and the anchor moves there.
  void MoveTo(int row, int col, bool extend);
  // Copies the selected cells of the shown columns as tab-separated text to the clipboard
  // service (the headings not included).
  void CopySelection();

  // The column whose heading's right edge lies within a few pixels of a point of the heading
  // bar (0: none); dragging that edge sets the column's width.
  int ColumnEdgeAt(const Point& client) const;
  // The narrowest a drag makes a column: one character and its margins, so that a drag never
  // hides a column (which would leave it out of the saved table).
  static constexpr int kNarrowestDraggedWidth = 3 * 256;

  // Hooks for a double click and a right click on a cell (row and column from 1) and for the
  // end of a drag that set a column's width; by default they call the handlers below when set.
  virtual void CellDoubleClicked(int row, int col);
  virtual void CellRightClicked(int row, int col);
  virtual void ColumnResized(int col);
  std::function<void(int row, int col)> onDoubleClick;
  std::function<void(int row, int col)> onRightClick;
  std::function<void(int col)> onColumnResized;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

 private:
  friend class SheetWidget;
  class SheetWidget* View() const;
  void ModelChanged();
  // Moves the active cell by rows and columns (hidden columns stepped over).
  void MoveBy(int rows, int cols, bool extend);
  void EnsureVisible(int row, int col);
  // The first row (not before first) from which the rows down to last fit into height, or last
  // when it alone does not; the same for columns and a width.
  static int FirstRowEndingAt(const SheetPainter& painter, int last, int first, int height);
  static int FirstColEndingAt(const SheetPainter& painter, int last, int first, int width);
  // How many rows and columns fit into the view from the top row and left column.
  int RowsInView() const;
  int ColsInView() const;
  void UpdateScrollBars();

  SheetModel& model_;
  int topRow_ = 1;
  int leftCol_ = 1;
  int anchorRow_ = 1;
  int anchorCol_ = 1;
};

}  // namespace fw
