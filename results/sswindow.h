// TSSWindow: the window that shows the sheet of a result table (a fw::SheetView over its own
// CSS) and passes a double click and a right click on a cell up to its table window.
#pragma once

#include "platform/sheetview.h"
#include "results/css.h"

class TMDISSTable;

// Holds the sheet, so that it exists before the view that shows it is constructed.
class SheetHolder {
 protected:
  CSS css;
};

class TSSWindow : private SheetHolder, public fw::SheetView {
 public:
  // The table receives the clicks; it may be null (then they reach nobody).
  explicit TSSWindow(TMDISSTable* table = nullptr);

  CSS& Sheet() { return css; }
  const CSS& Sheet() const { return css; }
  void SetTable(TMDISSTable* table) { table_ = table; }
  std::string GetClassName() const override { return "TSSWindow"; }

  // A double click on a cell of the sheet calls the table's CellDoubleClicked(row, col); a
  // right click on a cell its RightClicked(). Clicks outside the cells reach neither.
  virtual void EvDoubleClick(int row, int col);
  virtual void EvRightClick(int row, int col);
  void CellDoubleClicked(int row, int col) override { EvDoubleClick(row, col); }
  void CellRightClicked(int row, int col) override { EvRightClick(row, col); }
  // A column's width set by dragging its heading's edge is remembered by the table.
  void ColumnResized(int col) override;

 private:
  TMDISSTable* table_;
};
