// CSS: one sheet of a result table (its cells, columns, fonts and selection in a fw::SheetModel)
// with the operations the table windows call on it, its print settings, printing and saving.
#pragma once

#include <optional>
#include <string>

#include "platform/sheetmodel.h"
#include "platform/sheetpainter.h"

namespace fw {
class Window;
}

// The file types of Write and SaveFileDlg.
enum SheetFileType : int {
  SheetFileTabSeparated = 2,    // .txt: cells separated by tabs, LF line ends
  SheetFileCommaSeparated = 3,  // .csv: RFC 4180, CR LF line ends
};

class CSS {
 public:
  CSS();
  CSS(const CSS&) = delete;
  CSS& operator=(const CSS&) = delete;

  fw::SheetModel& Model() { return model_; }
  const fw::SheetModel& Model() const { return model_; }

  // Cells. Rows and columns count from 1; a write outside the sheet changes nothing and answers
  // OutsideSheet, never more.
  fw::SheetCode SetText(const std::string& text);  // into the active cell
  void GetActiveCell(int* row, int* col) const;
  fw::SheetCode SetActiveCell(int row, int col);
  fw::SheetCode SetTabbedText(int row, int col, const std::string& text);
  fw::SheetCode SetSelection(int row1, int col1, int row2, int col2);
  fw::SheetCode SetNumberFormat(const std::string& format);  // on the selection
  fw::SheetCode SetNumberRC(int row, int col, double value);
  fw::SheetCode SetNumber(double value);  // into the active cell

  // Columns and size. Widths are in 1/256 of a character; 0 hides the columns.
  void GetColWidth(int col, int* width) const;
  fw::SheetCode SetColWidth(int col1, int col2, int width);
  fw::SheetCode SetMaxRow(int rows);
  fw::SheetCode SetMaxCol(int cols);
  fw::SheetCode SetColText(int col, const std::string& text);

  // Look and behaviour.
  void SetRepaint(bool on);
  void SetAllowDelete(bool on);
  void SetAllowEditHeaders(bool on);
  void SetShowRowHeading(bool on);
  void SetAllowFillRange(bool on);
  void SetAllowMoveRange(bool on);
  void SetShowGridLines(bool on);
  void SetShowVScrollBar(int mode);
  void SetShowHScrollBar(int mode);

  // The font of the active cell; the sheet's own font when the cell has none.
  fw::SheetCode SetFont(const fw::SheetFont& font);
  fw::SheetFont GetFont() const;
  // Row heights of the rows of the block fitted to the largest font in each row.
  fw::SheetCode SetRowHeightAuto(int row1, int col1, int row2, int col2);

  // Printing: header and footer with their codes (&L &C &R &P &N &&), the title of the print
  // job, the options and the area (none: the used range).
  void SetPrintHeader(const std::string& text) { print_.header = text; }
  void SetPrintFooter(const std::string& text) { print_.footer = text; }
  void SetPrintTitles(const std::string& text) { printTitle_ = text; }
  void SetPrintRowHeading(bool on) { print_.rowHeadings = on; }
  void SetPrintColHeading(bool on) { print_.colHeadings = on; }
  void SetPrintGridLines(bool on) { print_.gridLines = on; }
  void SetPrintHCenter(bool on) { print_.hCenter = on; }
  void SetPrintVCenter(bool on) { print_.vCenter = on; }
  void SetPrintNoColor(bool on) { print_.noColor = on; }
  void SetPrintAreaFromSelection() { print_.area = model_.Selection(); }
  void SetPrintArea(std::optional<fw::SheetRange> area) { print_.area = area; }
  // Columns printed again left of every column band right of them (0, 0: none), or the key
  // column among them alone where they would take more than a third of a band.
  void SetPrintTitleColumns(int first, int last, int key = 0) {
    print_.titleColFirst = first;
    print_.titleColLast = last;
    print_.titleColKey = key;
  }
  // The least size (1: the sheet's own) the table may be printed at so that the repeated title
  // columns add no band of pages.
  void SetPrintLeastScale(double scale) { print_.leastScale = scale; }
  // Columns first..last headed by the texts in column first, shown again on every printed band
  // that holds some of them but not that column; a group already known takes the new end.
  void AddPrintColumnGroup(int first, int last) {
    for (fw::SheetPrintSetup::ColumnGroup& group : print_.columnGroups) {
      if (group.first == first) {
        group.last = last;
        return;
      }
    }
    print_.columnGroups.push_back({first, last});
  }
  const fw::SheetPrintSetup& PrintSetup() const { return print_; }
  const std::string& PrintTitle() const { return printTitle_; }
  // Prints the print area through the program's printer, with the print dialog first; false
  // when the user cancelled or printing failed.
  bool FilePrint(fw::Window* parent);

  // The save dialog: name holds the proposed name and receives the chosen path; format holds
  // the type offered first and receives the type the name's extension asks for (.csv
  // comma-separated, else tab-separated; a name without an extension gets the extension of the
  // type chosen in the dialog). False when the user cancelled.
  bool SaveFileDlg(fw::Window* owner, const std::string& title, std::string& name, int* format);
  // Writes the used range, headings of the shown columns first, through the safe writer: on
  // WriteFailed nothing of the new file is left and *error holds the reason.
  fw::SheetCode Write(const std::string& name, int format, std::string* error = nullptr) const;

 private:
  fw::SheetModel model_;
  fw::SheetPrintSetup print_;
  std::string printTitle_;
};
