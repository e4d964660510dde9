// The sheet of a result table: its operations over the sheet model, printing and saving.
#include "results/css.h"

#include <algorithm>
#include <cctype>

#include "platform/printing.h"
#include "platform/services.h"
#include "platform/sheetprintout.h"

// Wraps one sheet model for a result table: cell, column and size operations pass straight to it,
// and its result codes come back unchanged. The sheet starts as a single cell, so SetMaxRow and
// SetMaxCol have to enlarge it before other cells can be filled. Some calls work on a place chosen
// earlier, the active cell or the selection, which the model keeps between calls. Print settings
// gather beside the model until FilePrint brings the two together. Saving goes from SaveFileDlg,
// which settles name and type, to Write, which takes both.
CSS::CSS() : model_(1, 1) {}

fw::SheetCode CSS::SetText(const std::string& text) {
  return model_.SetText(model_.ActiveRow(), model_.ActiveCol(), text);
}

void CSS::GetActiveCell(int* row, int* col) const {
  *row = model_.ActiveRow();
  *col = model_.ActiveCol();
}

// SetText, SetNumber, SetFont and GetFont use the cell chosen here, so it has to be set before
// they are called for another cell; SetNumberRC and SetTabbedText name their own.
fw::SheetCode CSS::SetActiveCell(int row, int col) { return model_.SetActiveCell(row, col); }

fw::SheetCode CSS::SetTabbedText(int row, int col, const std::string& text) {
  return model_.SetTabbedText(row, col, text);
}

fw::SheetCode CSS::SetSelection(int row1, int col1, int row2, int col2) {
  return model_.SetSelection(fw::SheetRange{row1, col1, row2, col2});
}

// Works on the block selected at the time of the call, not on the active cell, so SetSelection
// comes first.
fw::SheetCode CSS::SetNumberFormat(const std::string& format) {
  return model_.SetNumberFormat(model_.Selection(), format);
}

fw::SheetCode CSS::SetNumberRC(int row, int col, double value) { return model_.SetNumber(row, col, value); }

fw::SheetCode CSS::SetNumber(double value) { return model_.SetNumber(model_.ActiveRow(), model_.ActiveCol(), value); }

void CSS::GetColWidth(int col, int* width) const { *width = model_.ColWidth(col); }

fw::SheetCode CSS::SetColWidth(int col1, int col2, int width) { return model_.SetColWidth(col1, col2, width); }

fw::SheetCode CSS::SetMaxRow(int rows) { return model_.SetMaxRow(rows); }

fw::SheetCode CSS::SetMaxCol(int cols) { return model_.SetMaxCol(cols); }

fw::SheetCode CSS::SetColText(int col, const std::string& text) { return model_.SetColText(col, text); }

void CSS::SetRepaint(bool on) { model_.SetRepaint(on); }

namespace {

// Changes one switch through the model, so that the view hears of it.
template <class Field, class Value>
void SetSwitch(fw::SheetModel& model, Field fw::SheetSwitches::*field, Value value) {
  // The model takes its switches as a whole, so a copy is changed and handed back, which keeps the
  // other switches as they were. Value is a separate type because the scroll bars take an int mode
  // and the rest a bool.
  fw::SheetSwitches switches = model.Switches();
  switches.*field = value;
  model.SetSwitches(switches);
}

}  // namespace

void CSS::SetAllowDelete(bool on) { SetSwitch(model_, &fw::SheetSwitches::allowDelete, on); }
void CSS::SetAllowEditHeaders(bool on) { SetSwitch(model_, &fw::SheetSwitches::allowEditHeaders, on); }
void CSS::SetShowRowHeading(bool on) { SetSwitch(model_, &fw::SheetSwitches::showRowHeadings, on); }
void CSS::SetAllowFillRange(bool on) { SetSwitch(model_, &fw::SheetSwitches::allowFillRange, on); }
void CSS::SetAllowMoveRange(bool on) { SetSwitch(model_, &fw::SheetSwitches::allowMoveRange, on); }
void CSS::SetShowGridLines(bool on) { SetSwitch(model_, &fw::SheetSwitches::showGridLines, on); }
void CSS::SetShowVScrollBar(int mode) { SetSwitch(model_, &fw::SheetSwitches::vScrollBarMode, mode); }
void CSS::SetShowHScrollBar(int mode) { SetSwitch(model_, &fw::SheetSwitches::hScrollBarMode, mode); }

fw::SheetCode CSS::SetFont(const fw::SheetFont& font) {
  return model_.SetCellFont(model_.ActiveRow(), model_.ActiveCol(), font);
}

fw::SheetFont CSS::GetFont() const { return model_.CellFont(model_.ActiveRow(), model_.ActiveCol()); }

fw::SheetCode CSS::SetRowHeightAuto(int row1, int col1, int row2, int col2) {
  return model_.FitRowHeights(fw::SheetRange{row1, col1, row2, col2});
}

bool CSS::FilePrint(fw::Window* parent) {
  // Prints the sheet as it stands now, with the settings and title gathered so far, so the print
  // setters have to be called before this.
  fw::SheetPrintout printout(printTitle_, model_, print_);
  fw::Printer printer;
  return printer.Print(parent, printout, true);
}

namespace {

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  // Without this test a text shorter than the ending would make the iterator below start before
  // the text's beginning.
  if (text.size() < end.size()) return false;
  // The casts to unsigned char are needed because std::tolower is undefined for negative values,
  // which a plain char can hold. "TABLE.CSV" matches ".csv".
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

bool CSS::SaveFileDlg(fw::Window* owner, const std::string& title, std::string& name, int* format) {
  fw::FileDialogRequest request;
  request.title = title;
  request.filter = "Tab-separated text (*.txt)|*.txt|Comma-separated values (*.csv)|*.csv|";
  request.fileName = name;
  // The index counts from 0 in the order of the filter text above, so the two have to change
  // together.
  request.filterIndex = *format == SheetFileCommaSeparated ? 1 : 0;
  request.pathMustExist = true;
  request.overwritePrompt = true;
  // A name without an extension takes the one of the type chosen in the dialog, before the
  // dialog asks about replacing an existing file.
  request.extensionOfFilter = true;
  // On cancel or an empty name the caller's name and format stay untouched. Afterwards the
  // extension alone decides the type: "table.csv" is comma-separated even if the text type was
  // chosen in the dialog.
  if (!fw::GetServices().fileDialog->Save(owner, request) || request.fileName.empty()) return false;
  name = request.fileName;
  *format = EndsWithNoCase(name, ".csv") ? SheetFileCommaSeparated : SheetFileTabSeparated;
  return true;
}

fw::SheetCode CSS::Write(const std::string& name, int format, std::string* error) const {
  const fw::SheetTextOptions options{.headings = true};
  // A format other than SheetFileCommaSeparated is written with tabs, the same fallback as in
  // SaveFileDlg, whose result can be passed on directly.
  return format == SheetFileCommaSeparated ? model_.WriteCommaSeparated(name, error, options)
                                           : model_.WriteTabSeparated(name, error, options);
}
