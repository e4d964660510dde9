// The location met-data table: its header, columns and column dialog.
#include "results/locmetdatatable.h"

#include <algorithm>

#include "results/resulttables.h"
#include "results/tableheadings.h"
#include "shell/tableoptions.h"

// Sets up the grid of the climate table: the header rows, column widths, opening size and response
// to the column dialog. FillHeader writes from the sheet's current cell, and PutTitleHeading
// carries on from where it stands, so their order decides which cells are filled. Column choices
// confirmed in EditOptions take effect through ApplyColumnStates.
TLocMetDataTable::TLocMetDataTable(int tableIndex, const LQRSstring& locationName, int indexIsLocation, bool greenhouse,
                                   bool irrigation, fw::MdiClient& parent, const std::string& title)
    : TTable(SheetRows({.kind = TableKind::LocMetData}), SheetCols({.kind = TableKind::LocMetData}), greenhouse,
             irrigation, parent, title),
      tableIndex(tableIndex),
      indexIsLocation(indexIsLocation),
      locationName(locationName) {
  SetInitialRect(fw::Rect{10, 10, 10 + 442, 10 + 308});
}

// Width and height are judged separately: a fit of 500 x 300 against a present 442 x 308 gives 500
// x 308. Without a window there is nothing to measure.
void TLocMetDataTable::FitToTable() {
  if (!GetSheet()->IsWindow()) return;
  const fw::Size fit = GetSheet()->FittingSize();
  const fw::Rect now = GetSheet()->GetWindowRect();
  const int width = std::max(fit.cx, now.Width());
  const int height = std::max(fit.cy, now.Height());
  if (width != now.Width() || height != now.Height()) GetSheet()->MoveWindow(fw::Rect{0, 0, width, height});
}

void TLocMetDataTable::EditOptions() {
  if (columnStates && LocMetDataTableOptions(columnStates.get(), this) == fw::IDOK) ApplyColumnStates();
}

void TLocMetDataTable::FillHeader() {
  SetRepaint(false);
  SetColumnWidth(15, 1);
  ShowGridLines(false);
  PutText(GeneratedLine());
  NewRow(1);
  SetColText(GetColumn(), MetDataHeadings[0]);
  GoToColumn(GetColumn() + 1);
  PutTitleHeading(locationName);
  NewRow(1);  // the builder's first NewRow writes January into row 4
  SetRepaint(true);
}

// Headings 1 to 5 go into columns c + 1 to c + 5; the name is then written in c itself, and the
// active cell ends at c + 6, past the last heading.
void TLocMetDataTable::PutTitleHeading(const std::string& name) {
  const int r = GetRow();
  const int c = GetColumn();
  SetColumnWidth(3, c);
  for (int i = 1; i <= 5; ++i) {
    SetColumnWidth(6, c + i);
    SetColText(c + i, MetDataHeadings[i]);
  }
  SetActiveCell(r, c);
  SetFontSize(14);
  PutText(std::string(9, ' ') + name);
  SetActiveCell(r, c + 6);
}

void TLocMetDataTable::ApplyColumnStates() { ApplyColumnRules(*this, {.kind = TableKind::LocMetData}); }
