// TMDISSTable: the MDI child that shows one result table in a sheet, with the cell cursor that
// the code filling a table writes through, column hiding and showing, copy, print and save.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "foundation/lqrsstring.h"
#include "results/assocmdichild.h"
#include "results/sswindow.h"

class TMDISSTable : public TAssocMDIChild {
 public:
  // A sheet of rows by cols cells (each at least 1 and at most the sheet's largest size). The window is made by Create;
  // before it, an owner may make it hidden (SetVisibleOnCreate(false)) to fill it first.
  TMDISSTable(int rows, int cols, fw::MdiClient& parent, const std::string& title);
  ~TMDISSTable() override;

  // Makes the window; false (and no window) when it could not be made.
  bool Create() override;
  // Sets the sheet up: size, widths of 8 characters, empty headings, read-only switches,
  // cursor at (1, 1), Arial 10.
  void SetupWindow() override;

  // A double click on a cell (does nothing here) and a right click on a cell.
  virtual void CellDoubleClicked(int row, int col);
  virtual void RightClicked() = 0;

  // The cell cursor (the sheet's active cell). A write at a cursor outside the sheet writes
  // nothing.
  void PutText(const std::string& text);  // then one cell right
  void PutString(const LQRSstring& text, int fontSize);
  void PutTabbedText(const std::string& text);  // tab-separated parts from the cursor on; no move
  // count numbers with a format of decimals places ("#0", "#0.0", "#0.0#", ...), cursor count
  // cells right. The format is also put on the cell after the last (as it always was), but
  // only inside the sheet.
  void PutNumbers(const float* values, int count, int decimals) {
    if (!sheet->Sheet().Model().PutNumbersQuickly(values, count, decimals)) PutNumbersInFormat(values, count, decimals);
  }
  // Numbers in the format their cells already have; cursor count cells right.
  void PutInts(const int* values, int count);
  // The same for whole numbers held as doubles, so that a result that is NaN shows as such.
  void PutWholeNumbers(const double* values, int count);
  void MoveRight(int n) { SetActiveCell(GetRow(), GetColumn() + n); }
  void NewRow(int n) { SetActiveCell(GetRow() + n, 1); }  // n rows down, column 1
  void GoToColumn(int col);
  void GoToRow(int row);
  int GetRow() const { return sheet->Sheet().Model().ActiveRow(); }
  int GetColumn() const { return sheet->Sheet().Model().ActiveCol(); }
  void GetActiveCell(int* row, int* col) const;
  void SetActiveCell(int row, int col) { sheet->Sheet().Model().SetActiveCell(row, col); }

  // Columns (1 .. cols; others are ignored). Widths in characters; SetColumnWidth remembers
  // the width, HideColumn remembers the shown one, ShowColumn shows the remembered width.
  void SetColumnWidth(float chars, int col);
  // Remembers the width the sheet now gives the column (which the user set by dragging), so
  // that hiding and showing it again keeps it; nothing for a hidden column.
  void RememberColumnWidth(int col);
  void HideColumn(int col);
  void ShowColumn(int col);
  void SetColText(int col, const std::string& text);
  void ShowGridLines(bool on);
  // Callers switch redrawing off while they fill and on again afterwards.
  void SetRepaint(bool on);
  // The font of the cell at the cursor at that size; its row's height follows.
  void SetFontSize(int size);

  // Printing: header and footer codes, the print job's title; then the selection or the used
  // range through the print dialog.
  void SetupPrint(const std::string& header, const std::string& footer, const std::string& titles);
  void PrintSheet(bool selectionOnly);
  // The save dialog "Save Result Table As" and the file writer; a failed write is told in a
  // stop box naming the file and leaves no file of that name behind.
  virtual void SaveAs();
  // The selected cells of the shown columns as tab-separated text on the clipboard.
  void CopySelection();

  // For the table kinds and tests.
  TSSWindow* GetSheet() const { return sheet; }
  CSS& Sheet() { return sheet->Sheet(); }
  const CSS& Sheet() const { return sheet->Sheet(); }
  int GetRows() const { return rows; }
  int GetCols() const { return cols; }
  std::time_t GetStamp() const { return stamp; }
  // The width remembered for the column (0 outside 1 .. cols).
  float GetRememberedWidth(int col) const;
  // The sheet as text: one line per column that is hidden, not 8 characters wide or headed,
  // then one line per filled cell in row order, e.g.
  //   col 3 width 15 heading "STATE"
  //   col 9 hidden width 4 heading "GI"
  //   R1C1 "Generated:   ..."
  //   R2C7 "         Species A" font 14
  //   R4C6 #0.0 "512.3"
  std::string CellDump() const;

 protected:
  // PutNumbers where the sheet's quick way does not serve.
  void PutNumbersInFormat(const float* values, int count, int decimals);

  int rows;
  int cols;
  std::time_t stamp;          // creation time of the window, whole seconds
  TSSWindow* sheet;           // the client window; the child owns it
  std::vector<float> widths;  // remembered width per column in characters, index 1 .. cols
};
