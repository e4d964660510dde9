// TTable: the base of every result-table window: its menu and icon, its own copy of the column
// flags, the location requests it makes of its control dialog, the right-button popup, the
// table commands (columns, copy, save, print), the "Generated:" line and showing a filled table.
#pragma once

#include <memory>
#include <string>

#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "platform/fwdefs.h"
#include "results/mdisstable.h"

// The table commands.
constexpr int CM_TABLECOLUMNS = 851;           // "&Columns Displayed"
constexpr int CM_TABLESAVE = 853;              // "Save &Table"
constexpr int CM_TABLEMETDATA = 861;           // "Location &Met Data"
constexpr int CM_TABLEGRAPH = 862;             // "&Graph"
constexpr int CM_FILEPRINT = 805;              // "&Print..." of the frame's File menu
constexpr int CM_FILEPRINTSEL = 806;           // "Print &Selection..."
constexpr int CM_TABLECOPY = fw::CM_EDITCOPY;  // 24323, "Copy &Selection"

// The texts the table windows show.
extern const char* const kTableHint;
extern const char* const kRequestErrorText;
extern const char* const kRequestErrorTitle;
extern const char* const kNoMetDataColumnsText;
extern const char* const kNoMetDataColumnsTitle;

class TTable : public TMDISSTable {
 public:
  // The scenario flags say how the results shown were computed (marks of GeneratedLine).
  TTable(int rows, int cols, bool greenhouse, bool irrigation, fw::MdiClient& parent, const std::string& title);
  ~TTable() override;

  // Writes the header of the kind through FillHeader once the sheet is set up.
  void SetupWindow() override;
  // Closes the table when the option to close with the control dialog is on.
  void AssocClosed() override;
  // Opens the popup at the mouse cursor.
  void RightClicked() override;

  // Keeps a copy of the flags (not null) and applies them. The owner calls it once after
  // filling; the kind's EditOptions edits the copy.
  void SetColumnStates(const TColumnStates* states);
  const TColumnStates* GetColumnStates() const { return columnStates.get(); }

  // "Generated:   " with the current local date and time and the scenario marks.
  LQRSstring GeneratedLine() const;
  // One cell per series with its value at index, decimals places; cursor count cells right.
  void PutSeriesRow(const float* const* series, int count, int index, int decimals);
  // One cell per series with its value at index as a percentage: value x 100 + 0.5 truncated
  // towards zero (at the limits of int), NaN kept.
  void PutSeriesRowPercent(const float* const* series, int count, int index);
  // Shows the filled table restored and active, then the one-time hint unless switched off.
  void ShowTable();

  // The popup: "&Columns Displayed", separator, "Copy &Selection", "Save &Table".
  virtual void ShowPopup(fw::Point screenPoint);
  // The kind's column dialog; nothing here.
  virtual void EditOptions() {}
  // Requests of the control dialog about the location of the last double click; without an
  // associate RequestError tells the user instead.
  virtual void RequestGraph();
  virtual void RequestMetData();
  virtual void RequestNoAction();
  // Prints the selection or the used range with the caption as centred header and the page
  // number and count as footer.
  virtual void Print(bool selectionOnly);
  virtual void RequestError();
  // Per kind: the header rows and column headings, and the hiding and showing of columns from
  // columnStates.
  virtual void FillHeader() = 0;
  virtual void ApplyColumnStates() = 0;
  void PrintAll();
  void PrintSelection();

  const LocationRequest& GetRequest() const { return request; }

 protected:
  // Posts the request record with the action, or shows RequestError without an associate;
  // answers whether it was posted.
  bool PostRequest(LocationAction action);

  std::unique_ptr<TColumnStates> columnStates;
  LocationRequest request;
  bool greenhouse;
  bool irrigation;

 private:
  void ReactivateAfterPrint();
};
