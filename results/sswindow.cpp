// The sheet window of a result table: the clicks that reach its table window.
#include "results/sswindow.h"

#include "results/mdisstable.h"

TSSWindow::TSSWindow(TMDISSTable* table) : fw::SheetView(css.Model()), table_(table) {}

void TSSWindow::EvDoubleClick(int row, int col) {
  if (table_) table_->CellDoubleClicked(row, col);
}

void TSSWindow::EvRightClick(int, int) {
  if (table_) table_->RightClicked();
}

void TSSWindow::ColumnResized(int col) {
  fw::SheetView::ColumnResized(col);
  if (table_) table_->RememberColumnWidth(col);
}
