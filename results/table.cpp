// The result-table window base: menu, icon, column flags, requests, popup and table commands.
#include "results/table.h"

#include "foundation/datestamp.h"
#include "foundation/numbertext.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/services.h"
#include "results/scenariomarks.h"
#include "shell/aboutdialogs.h"

// Gives result tables their shared behaviour: menu commands and the popup lead to virtual
// operations, so a derived kind can replace one step and keep the rest. The location operations
// adjust the one stored request and post it to the control dialog, and a failed post ends in a
// message box. Derived kinds supply the header and the column hiding, which run from SetupWindow
// and SetColumnStates. The owner fills the sheet, hands over the column flags and then calls
// ShowTable.
const char* const kTableHint =
    "Double-click on a location with the left mouse button for graphs and detailed tables.\n"
    "You can obtain the graph of a specific weekly index by double-clicking on its yearly value.\n"
    "The right mouse button can be used to adjust the table format or copy a selection to the clipboard.";
const char* const kRequestErrorText = "Results are no longer available.\n\nControl Dialog has been closed...";
const char* const kRequestErrorTitle = "Request Error:";
const char* const kNoMetDataColumnsText =
    "No columns selected.\nPlease select some using the Preferences | Result Tables | Location Met Data\nmenu item.";
const char* const kNoMetDataColumnsTitle = "Location Met Data Problem";

TTable::TTable(int rows, int cols, bool greenhouse, bool irrigation, fw::MdiClient& parent, const std::string& title)
    : TMDISSTable(rows, cols, parent, title), greenhouse(greenhouse), irrigation(irrigation) {
  SetMenuDescr(fw::MenuDescr("TABLE_MENU", 0, 0, 0, 1, 0, 0));
  SetIcon("ICON_TABLE");
  // Until a double click picks something, the request names no location and no slot.
  request.slot = -1;
  request.location = -1;
  request.resultId = 0;
  // Through the virtual operations, so that a kind overriding one gets the command.
  OnCommand(CM_TABLECOLUMNS, [this] { EditOptions(); });
  OnCommand(CM_TABLEMETDATA, [this] { RequestMetData(); });
  OnCommand(CM_TABLEGRAPH, [this] { RequestGraph(); });
  OnCommand(CM_TABLESAVE, [this] { SaveAs(); });
  OnCommand(CM_FILEPRINT, [this] { PrintAll(); });
  OnCommand(CM_FILEPRINTSEL, [this] { PrintSelection(); });
}

TTable::~TTable() = default;

void TTable::SetupWindow() {
  TMDISSTable::SetupWindow();
  FillHeader();
}

void TTable::AssocClosed() { CloseIfOptionSet(); }

void TTable::RightClicked() { ShowPopup(fw::GetServices().screen->CursorPosition()); }

void TTable::ShowPopup(fw::Point screenPoint) {
  fw::PopupMenu menu;
  menu.AppendMenu(fw::MF_STRING, CM_TABLECOLUMNS, "&Columns Displayed");
  menu.AppendSeparator();
  menu.AppendMenu(fw::MF_STRING, CM_TABLECOPY, "Copy &Selection");
  menu.AppendMenu(fw::MF_STRING, CM_TABLESAVE, "Save &Table");
  menu.TrackPopupMenu(fw::TPM_LEFTALIGN, screenPoint, *this);
}

void TTable::SetColumnStates(const TColumnStates* states) {
  if (!states) return;
  // The copy is stored first because ApplyColumnStates reads columnStates. A null argument has
  // already returned, leaving an earlier copy in force.
  columnStates = std::make_unique<TColumnStates>(*states);
  ApplyColumnStates();
}

LQRSstring TTable::GeneratedLine() const {
  return ScenarioCaption(DateStamp("Generated:   ", fw::Now()), greenhouse, irrigation, SCENARIO_MARK_GENERATED);
}

void TTable::PutSeriesRow(const float* const* series, int count, int index, int decimals) {
  // series holds one pointer per column, and the same index is read from each, so the row cuts
  // across the series.
  for (int i = 0; i < count; ++i) PutNumbers(&series[i][index], 1, decimals);
}

void TTable::PutSeriesRowPercent(const float* const* series, int count, int index) {
  for (int i = 0; i < count; ++i) {
    // Adding 0.5 before the truncation rounds a positive share to the nearest whole number: 0.456
    // becomes 45.6, then 46.1, and is written as 46.
    const double value = TruncateKeepingNaN(series[i][index] * 100.0f + 0.5f);
    PutWholeNumbers(&value, 1);
  }
}

void TTable::ShowTable() {
  // The user starts at the top left, not where the fill left the cursor.
  SetActiveCell(1, 1);
  Sheet().SetSelection(1, 1, 1, 1);
  GetSheet()->ScrollTo(1, 1);
  ShowWindow(fw::SW_RESTORE);
  Client().Activate(this);
  const TGlobalOptions* options = GetOptions();
  // Without options no hint appears. The dialog itself sets IntroOff when its box is ticked, so
  // the next table shown skips this block.
  if (options && !options->IntroOff) {
    fw::Application* app = fw::GetApplication();
    TIntroDlg hint(kTableHint, app ? app->GetMainWindow() : nullptr);
    hint.Execute();
  }
}

bool TTable::PostRequest(LocationAction action) {
  // The error box goes through the virtual RequestError, so a kind may report the failure in its
  // own way.
  if (PostLocationRequest(action, request)) return true;
  RequestError();
  return false;
}

void TTable::RequestGraph() {
  request.resultId = 0;
  // Clears the slot and result that a double click may have left, so that only the location still
  // identifies what is asked for.
  request.slot = -1;
  PostRequest(LA_GRAPH);
}

void TTable::RequestMetData() {
  // The slot is deliberately left alone here, unlike in RequestGraph: the weekly Compare Years
  // table keeps the year of the clicked row in it.
  request.resultId = 0;
  // This is tested before the columns, so that a closed control dialog is reported instead of
  // asking the user to choose columns for a request that could not be sent.
  if (!GetAssociate()) {
    RequestError();
    return;
  }
  const TGlobalOptions* options = GetOptions();
  bool anyColumn = false;
  // One nonzero entry among the five is enough; missing options count as no column selected.
  for (int e = 0; e < 5; ++e) anyColumn = anyColumn || (options && options->LocMetData[e] != 0);
  if (!anyColumn) {
    fw::MessageBox(this, kNoMetDataColumnsText, kNoMetDataColumnsTitle,
                   fw::MB_OK | fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    return;
  }
  PostRequest(LA_METDATA);
}

void TTable::RequestNoAction() {
  request.resultId = 0;
  request.slot = -1;
  PostRequest(LA_NONE);
}

void TTable::RequestError() {
  fw::MessageBox(this, kRequestErrorText, kRequestErrorTitle, fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

void TTable::Print(bool selectionOnly) {
  // An ampersand of the caption is doubled, so that it prints as itself and not as a code.
  std::string caption;
  for (char ch : GetCaption()) caption += ch == '&' ? std::string("&&") : std::string(1, ch);
  // The layout codes are joined on after the caption's ampersands were doubled, so these still act
  // as codes.
  SetupPrint("&C" + caption, "&C&P/&N", "VDWin Table");
  PrintSheet(selectionOnly);
}

void TTable::PrintAll() {
  Print(false);
  ReactivateAfterPrint();
}

void TTable::PrintSelection() {
  Print(true);
  ReactivateAfterPrint();
}

void TTable::ReactivateAfterPrint() {
  Client().Activate(this);
  Invalidate(true);
}
