// The spreadsheet table window: set-up of its sheet, the cell cursor, columns, copy, print, save.
#include "results/mdisstable.h"

#include <algorithm>
#include <cstdio>

#include "platform/services.h"

namespace {

// The width the sheet is given for a column of that many characters, in 1/256 characters:
// the characters and the 2 of the margins.
int SheetWidth(float chars) { return static_cast<int>((chars + 2.0f) * 256.0f); }

}  // namespace

// Members are set in declaration order, so widths can use the member cols after it has been
// clamped; the bare name would be the parameter, which may be out of range. The extra element lets
// a column number from 1 to cols index widths directly, with element 0 unused.
TMDISSTable::TMDISSTable(int rows, int cols, fw::MdiClient& parent, const std::string& title)
    : TAssocMDIChild(parent, title, new TSSWindow(), false),
      rows(std::clamp(rows, 1, fw::SheetModel::kMaxRows)),
      cols(std::clamp(cols, 1, fw::SheetModel::kMaxCols)),
      stamp(fw::Now()),
      sheet(static_cast<TSSWindow*>(GetClientWindow())),
      widths(static_cast<std::size_t>(this->cols) + 1, 8.0f) {
  sheet->SetTable(this);
  SetInitialRect(fw::Rect{10, 10, 10 + 760, 10 + 440});
  OnCommand(fw::CM_EDITCOPY, [this] { CopySelection(); });
}

TMDISSTable::~TMDISSTable() {
  // The base class still has the sheet window when this body runs, so the back pointer set in the
  // constructor is cleared before the table's own part of the object is gone.
  if (sheet) sheet->SetTable(nullptr);
}

bool TMDISSTable::Create() {
  try {
    return TAssocMDIChild::Create();
  } catch (...) {  // a window that cannot be made is no table; the creator tells the user
    return false;
  }
}

void TMDISSTable::SetupWindow() {
  // Has to come first, since the calls below go to the sheet that this makes.
  TAssocMDIChild::SetupWindow();  // makes the sheet window
  CSS& css = Sheet();
  css.SetRepaint(false);
  css.SetMaxRow(rows);
  css.SetMaxCol(cols);
  for (int col = 1; col <= cols; ++col) {
    // Goes through the member so that widths and the sheet agree: 8 characters become (8 + 2) *
    // 256 = 2560 sheet units.
    SetColumnWidth(8.0f, col);
    css.SetColText(col, "");
  }
  css.SetAllowDelete(false);
  css.SetAllowEditHeaders(false);
  css.SetShowRowHeading(false);
  css.SetShowVScrollBar(2);
  css.SetShowHScrollBar(2);
  css.SetAllowFillRange(false);
  css.SetAllowMoveRange(false);
  css.SetActiveCell(1, 1);
  css.SetSelection(1, 1, 1, 1);
  fw::SheetFont font;
  font.face = "Arial";
  font.size = 10;
  css.Model().SetDefaultFont(font);
  css.SetRepaint(true);
}

void TMDISSTable::CellDoubleClicked(int, int) {}

// ---------------------------------------------------------------------------------------------
// The cell cursor

void TMDISSTable::PutText(const std::string& text) {
  fw::SheetModel& model = Sheet().Model();
  model.SetText(model.ActiveRow(), model.ActiveCol(), text);
  model.SetActiveCell(model.ActiveRow(), model.ActiveCol() + 1);
}

void TMDISSTable::PutString(const LQRSstring& text, int fontSize) {
  // The size has to be set before the text, because SetFontSize works on the cell at the cursor
  // and PutText moves the cursor on. A size of 0 or less leaves the cell's font alone.
  if (fontSize > 0) SetFontSize(fontSize);
  PutText(text);
}

void TMDISSTable::PutTabbedText(const std::string& text) { Sheet().SetTabbedText(GetRow(), GetColumn(), text); }

// Writes the numbers as one block and then moves the cursor once. With 3 values from column 4, the
// values go to columns 4 to 6, the format to columns 4 to 7, and the cursor ends at column 7. A
// negative count is taken as 0, which writes no number.
void TMDISSTable::PutNumbersInFormat(const float* values, int count, int decimals) {
  count = std::max(count, 0);
  fw::SheetModel& model = Sheet().Model();
  const int r = model.ActiveRow();
  const int c = model.ActiveCol();
  // The format "#0", "#0.0", "#0.0#", ... goes on the block without taking the user's
  // selection; the sheet drops what lies past its edges. A sheet knows no format of more than
  // 15 places, so such numbers keep the formats their cells have.
  if (decimals > 15) {
    model.SetNumbers(r, c, values, count);
  } else {
    fw::NumberFormat format;
    format.general = false;
    // One place is shown as soon as decimals is positive, the others only when needed: decimals 2
    // gives a minimum of 1 and a maximum of 2, the format "#0.0#", while 0 or less gives "#0".
    format.minDecimals = decimals > 0 ? 1 : 0;
    format.maxDecimals = std::max(decimals, 0);
    model.SetNumbers(r, c, values, count, format, count + 1);
  }
  model.SetActiveCell(r, c + count);
}

void TMDISSTable::PutInts(const int* values, int count) {
  for (int i = 0; i < count; ++i) {
    const double value = values[i];
    PutWholeNumbers(&value, 1);
  }
}

void TMDISSTable::PutWholeNumbers(const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    Sheet().SetNumber(values[i]);
    MoveRight(1);
  }
}

void TMDISSTable::GoToColumn(int col) { SetActiveCell(GetRow(), col); }

void TMDISSTable::GoToRow(int row) { SetActiveCell(row, GetColumn()); }

void TMDISSTable::GetActiveCell(int* row, int* col) const { Sheet().GetActiveCell(row, col); }

// ---------------------------------------------------------------------------------------------
// Columns and look

void TMDISSTable::SetColumnWidth(float chars, int col) {
  if (col < 1 || col > cols) return;
  widths[static_cast<std::size_t>(col)] = chars;
  // A width of 0 is remembered as 0 but given to the sheet as 1 character, (1 + 2) * 256 = 768,
  // because a sheet width of 0 means a hidden column.
  Sheet().SetColWidth(col, col, SheetWidth(chars == 0.0f ? 1.0f : chars));
}

void TMDISSTable::HideColumn(int col) {
  if (col < 1 || col > cols) return;
  int width = 0;
  Sheet().GetColWidth(col, &width);
  // A column that is already hidden reports 0, so hiding it twice keeps the width remembered the
  // first time.
  if (width != 0) widths[static_cast<std::size_t>(col)] = static_cast<float>(width / 256 - 2);
  Sheet().SetColWidth(col, col, 0);
}

// The inverse of SheetWidth: a dragged width of 2700 gives 2700 / 256 - 2 = 8.546875 characters,
// and (8.546875 + 2) * 256 is 2700 again.
void TMDISSTable::RememberColumnWidth(int col) {
  if (col < 1 || col > cols) return;
  int width = 0;
  Sheet().GetColWidth(col, &width);
  // Exact in a float, so that ShowColumn gives back the very width.
  if (width != 0) widths[static_cast<std::size_t>(col)] = static_cast<float>(width) / 256.0f - 2.0f;
}

void TMDISSTable::ShowColumn(int col) {
  if (col < 1 || col > cols) return;
  Sheet().SetColWidth(col, col, SheetWidth(widths[static_cast<std::size_t>(col)]));
}

float TMDISSTable::GetRememberedWidth(int col) const {
  return col >= 1 && col <= cols ? widths[static_cast<std::size_t>(col)] : 0.0f;
}

void TMDISSTable::SetColText(int col, const std::string& text) { Sheet().SetColText(col, text); }

void TMDISSTable::ShowGridLines(bool on) { Sheet().SetShowGridLines(on); }

void TMDISSTable::SetRepaint(bool on) { Sheet().SetRepaint(on); }

void TMDISSTable::SetFontSize(int size) {
  // Starting from the present font keeps its face and style; only the size changes.
  fw::SheetFont font = Sheet().GetFont();
  font.size = size;
  Sheet().SetFont(font);
  // Only the cursor's row can have changed its largest font.
  Sheet().SetRowHeightAuto(GetRow(), 1, GetRow(), cols);
}

// ---------------------------------------------------------------------------------------------
// Copy, print, save

void TMDISSTable::CopySelection() { sheet->CopySelection(); }

// Only stores the settings in the sheet; printing happens in PrintSheet, so this has to be called
// before it.
void TMDISSTable::SetupPrint(const std::string& header, const std::string& footer, const std::string& titles) {
  CSS& css = Sheet();
  css.SetPrintHeader(header);
  css.SetPrintFooter(footer);
  css.SetPrintTitles(titles);
  css.SetPrintRowHeading(false);
  css.SetPrintColHeading(true);
  css.SetPrintGridLines(false);
  css.SetPrintHCenter(true);
  css.SetPrintVCenter(true);
  css.SetPrintNoColor(true);
}

void TMDISSTable::PrintSheet(bool selectionOnly) {
  if (selectionOnly) {
    Sheet().SetPrintAreaFromSelection();
  } else {
    // Clears the area of an earlier selection print, which would otherwise limit this one too.
    Sheet().SetPrintArea(std::nullopt);
  }
  Sheet().FilePrint(this);
}

void TMDISSTable::SaveAs() {
  std::string name = "table";
  int type = SheetFileTabSeparated;
  if (!Sheet().SaveFileDlg(this, "Save Result Table As", name, &type)) return;
  std::string reason;
  if (Sheet().Write(name, type, &reason) != fw::SheetCode::Ok) {
    fw::MessageBox(this, "The table could not be saved as \"" + name + "\".\n\n" + reason, "Save Result Table As",
                   fw::MB_OK | fw::MB_ICONSTOP);
  }
}

// ---------------------------------------------------------------------------------------------
// The dump

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// %g writes no trailing zeros and at most six significant digits: 15 gives "15" and 8.546875 gives
// "8.54688".
std::string WidthText(float chars) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(chars));
  return buffer;
}

}  // namespace

std::string TMDISSTable::CellDump() const {
  const fw::SheetModel& model = Sheet().Model();
  std::string out;
  for (int col = 1; col <= cols; ++col) {
    const bool hidden = model.IsColHidden(col);
    // This is the remembered width, not the sheet's, so a hidden column is listed with the width
    // it will get back.
    const float width = widths[static_cast<std::size_t>(col)];
    const std::string& heading = model.ColText(col);
    if (!hidden && width == 8.0f && heading.empty()) continue;
    out += "col " + std::to_string(col) + (hidden ? " hidden" : "") + " width " + WidthText(width);
    if (!heading.empty()) out += " heading " + Quoted(heading);
    out += "\n";
  }
  const int lastRow = model.LastFilledRow();
  const int lastCol = model.LastFilledCol();
  for (int row = 1; row <= lastRow; ++row) {
    for (int col = 1; col <= lastCol; ++col) {
      const fw::CellKind kind = model.Kind(row, col);
      if (kind == fw::CellKind::Empty) continue;
      out += "R" + std::to_string(row) + "C" + std::to_string(col) + " ";
      if (kind == fw::CellKind::Number) {
        const std::string format = model.CellFormat(row, col).Text();
        out += (format.empty() ? std::string("general") : format) + " ";
      }
      out += Quoted(model.DisplayText(row, col));
      // Only a font of the cell's own is named; cells in the sheet's default font get no font
      // part.
      if (model.HasOwnFont(row, col)) out += " font " + std::to_string(model.CellFont(row, col).size);
      out += "\n";
    }
  }
  return out;
}
