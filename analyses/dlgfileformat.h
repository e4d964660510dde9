// The format dialog of a weather data file (DlgFileFormat, template DLG_DATAFILE): the column
// layout edited over a preview of the file's first lines, on which TPick chooses a column range
// with the mouse.
#pragma once

#include <string>
#include <vector>

#include "analyses/fileformat.h"
#include "platform/controls.h"
#include "shell/dialogbases.h"

// The read-only preview: the text in a fixed-pitch font, 4 pixels from the left and top edges,
// one column per average character width. Dragging with the left button chooses a range of
// columns, shown inverted and written into the linked start and width edits (start from 1).
class TPick : public fw::Edit {
 public:
  static constexpr int Margin = 4;
  static constexpr int MaxColumns = 80;
  static constexpr int TabWidth = 8;  // tab stops as the weather-file reader expands them

  TPick(fw::Window* parent, int id, unsigned textLimit = 0);

  void SetupWindow() override;
  // Shows the text (lines end with "\r\n" or "\n"); tabs are expanded to their stops.
  void SetText(const std::string& text) override;
  void SetLinkedEdits(fw::Edit* startEdit, fw::Edit* widthEdit);
  // Highlights the columns from min(start, end) up to max(start, end), counted from 0.
  void SetRange(int start, int end);
  // The range the linked edits describe: start column (from 1) and width.
  void SetRangeFromEdits();
  void ClearRange();

  // The column (from 0) under a point of the control, limited to 0..MaxColumns.
  int ColumnAt(int x) const;
  // The highlighted columns [first, last); first is -1 when nothing is highlighted.
  int HighlightFirst() const;
  int HighlightLast() const;
  int GetCharWidth() const { return charWidth; }
  int GetLineHeight() const { return lineHeight; }
  const std::vector<std::string>& ShownLines() const { return lines_; }

  void EvLButtonDown(unsigned modKeys, const fw::Point& point) override;
  void EvLButtonUp(unsigned modKeys, const fw::Point& point) override;
  void EvMouseMove(unsigned modKeys, const fw::Point& point) override;
  void EvLButtonDblClk(unsigned modKeys, const fw::Point& point) override;
  void Paint(fw::DC& dc, bool erase, const fw::Rect& rect) override;

 protected:
  // The whole view is drawn by Paint, so that characters and highlight stand on the same grid.
  bool PaintInstead(QWidget* widget) override;

 private:
  void ShowRangeInEdits();
  fw::Edit* startEdit = nullptr;
  fw::Edit* widthEdit = nullptr;
  int charWidth = 8;
  int lineHeight = 13;
  int start = -1;  // first column of the range, from 0; -1: no range
  int end = -1;    // the mouse's column
  int maxCols = MaxColumns;
  bool dragging = false;
  std::vector<std::string> lines_;
};

// Control ids of DLG_DATAFILE.
namespace datafile {
constexpr int Preview = 1040;
constexpr int Variables = 1041;
constexpr int StartColumn = 1042;
constexpr int Width = 1043;
constexpr int HeaderLines = 1045;
constexpr int Daily = 1046;
constexpr int Monthly = 1047;
constexpr int Metric = 1052;
constexpr int Imperial = 1053;
constexpr int RelHumidity = 108;
constexpr int Evaporation = 1051;
constexpr int LocationName = 1048;
constexpr int Latitude = 1049;
}  // namespace datafile

// The items the variable list shows, in list order, for the two flags.
std::vector<int> FormatListItems(int daily, int relHumidity);
// The item shown at a list position.
int FormatItemAt(int position, int daily, int relHumidity);

class DlgFileFormat : public DlgGlyph {
 public:
  static constexpr int HelpContext = 35;
  // Box titles and texts of the OK checks.
  static constexpr const char* IncompleteTitle = "Incomplete Data";
  static constexpr const char* InvalidTitle = "Invalid Data";
  static constexpr const char* EnterName = "\n\nPlease enter the Location Name.";
  static constexpr const char* NameWithComma = "\n\nThe Location Name must not contain a comma.";
  static constexpr const char* EnterLatitude = "\n\nPlease enter the latitude.";
  static constexpr const char* LatitudeRange = "\n\nLatitude must be between -90 and 90.";
  // Followed by the column's reason ("the width of \"rainfall\" is 25, outside 0 to 20") and ".".
  static constexpr const char* ColumnRangePrefix = "\n\nThe layout cannot be stored: ";

  // The dialog edits format (not owned); IDOK from Execute means it holds the user's layout,
  // which is then stored when the format is destroyed.
  DlgFileFormat(fw::Window* parent, FileFormat* format, const std::string& previewText);

  void SetupWindow() override;
  void CmOk() override;
  // Stores the edits into the item shown, then shows the item of the list's selection.
  void SelectVariable();
  TPick* GetPicker() const { return picker; }

 private:
  void SelectionChanged();
  void CmDaily();
  void CmMonthly();
  void CmEvaporation();
  void CmRelHumidity();
  void Refuse(const char* text, const char* title);
  int EditNumber(const fw::Edit* edit) const;

  FileFormat* format;
  std::string previewText;
  int shownItem = -1;
  TPick* picker;
  fw::ListBox* variableList;
  fw::Edit* startEdit;
  fw::Edit* widthEdit;
  fw::Edit* headerEdit;
  fw::Edit* nameEdit;
  fw::Edit* latitudeEdit;
};
