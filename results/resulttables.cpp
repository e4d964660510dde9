// The yearly and weekly result tables: headers, column flags, column dialogs and double clicks.
#include "results/resulttables.h"

#include <algorithm>

#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/services.h"
#include "results/tableheadings.h"
#include "shell/tableoptions.h"

const char* const kNoWeeklyColumnsText =
    "No columns selected.\nPlease select some using the Preferences | Result Tables | Compare Locations "
    "(Weekly)\nmenu item.";
const char* const kNoWeeklyColumnsTitle = "Weekly Table Problem";

namespace {

constexpr int kTitleFontSize = 14;
const std::string kNineBlanks(9, ' ');

// The layout of a species block: a spacer column and count value columns of one width with
// their headings; the title in the block's first or second column, after some blanks.
struct SpeciesBlock {
  int count;
  float width;
  const LQRSstring* headings;  // of the value columns, in order
  int titleOffset;             // 0: the spacer column, 1: the first value column
  int titleBlanks;
};

// Writes the block whose spacer is at the cursor (r, c); the cursor ends at (r, c + count + 1),
// the first column of the next block.
void PutSpeciesBlock(TTable& table, const SpeciesBlock& block, const std::string& name) {
  const int r = table.GetRow();
  const int c = table.GetColumn();
  table.SetColumnWidth(3, c);
  for (int i = 1; i <= block.count; ++i) {
    table.SetColumnWidth(block.width, c + i);
    table.SetColText(c + i, block.headings[i - 1]);
  }
  table.SetActiveCell(r, c + block.titleOffset);
  table.SetFontSize(kTitleFontSize);
  table.PutText(std::string(static_cast<std::size_t>(block.titleBlanks), ' ') + name);
  // A printed band of the block's columns names the species again.
  table.Sheet().AddPrintColumnGroup(c + block.titleOffset, c + block.count);
  table.SetActiveCell(r, c + block.count + 1);
}

// The blocks of the species run, species 1 first; the cursor stands at the first block's spacer.
void PutSpeciesBlocks(TTable& table, const TSpecTableStuff& species, const SpeciesBlock& block) {
  if (species.hasSpecies1) PutSpeciesBlock(table, block, species.species1Name);
  if (species.hasSpecies2) PutSpeciesBlock(table, block, species.species2Name);
}

// The location popup: "Location &Met Data", "&Graph" and, for the Compare Locations yearly
// table, "&Weekly Table"; the choice comes back as a command.
void ShowPopupItems(fw::Window& owner, TableKind kind) {
  fw::PopupMenu menu;
  menu.AppendMenu(fw::MF_STRING, CM_TABLEMETDATA, "Location &Met Data");
  menu.AppendMenu(fw::MF_STRING, CM_TABLEGRAPH, "&Graph");
  if (kind == TableKind::CLYearly) menu.AppendMenu(fw::MF_STRING, CM_WEEKLYTABLE, "&Weekly Table");
  menu.TrackAtCursor(owner, fw::TPM_LEFTALIGN);
}

TableShape ShapeOf(TableKind kind, const LQRSstring* species1, const LQRSstring* species2) {
  TableShape shape;
  shape.kind = kind;
  shape.hasSpecies1 = species1 != nullptr;
  shape.hasSpecies2 = species2 != nullptr;
  return shape;
}

TableShape YearsShape(TableKind kind, int yearCount, bool yearlyEILines, const LQRSstring* species1,
                      const LQRSstring* species2) {
  TableShape shape = ShapeOf(kind, species1, species2);
  shape.yearCount = std::max(yearCount, 0);
  shape.yearlyEILines = yearlyEILines;
  return shape;
}

// Runs the column dialog on the table's own flags and re-applies them after OK.
void EditColumns(TTable& table, TColumnStates* states, int (*dialog)(TColumnStates*, fw::Window*)) {
  if (states && dialog(states, &table) == fw::IDOK) table.ApplyColumnStates();
}

}  // namespace

void ApplyColumnRules(TTable& table, const TableShape& shape) {
  const TColumnStates* states = table.GetColumnStates();
  if (!states) return;
  table.SetRepaint(false);
  table.SetActiveCell(1, 1);
  for (const ColumnSwitch& s : ColumnSwitches(shape, *states)) {
    if (s.shown) {
      table.ShowColumn(s.column);
    } else {
      table.HideColumn(s.column);
    }
  }
  table.SetRepaint(true);
}

TSpecTableStuff::TSpecTableStuff(const LQRSstring* species1, const LQRSstring* species2)
    : hasSpecies1(species1 != nullptr),
      hasSpecies2(species2 != nullptr),
      species1Name(species1 ? *species1 : LQRSstring()),
      species2Name(species2 ? *species2 : LQRSstring()) {}

// ---------------------------------------------------------------------------------------------
// Location tables

TYearlyTable::TYearlyTable(const TableShape& shape, bool greenhouse, bool irrigation, fw::MdiClient& parent,
                           const std::string& title)
    : TTable(SheetRows(shape), SheetCols(shape), greenhouse, irrigation, parent, title),
      shape(shape),
      locationCount(shape.locationCount) {
  // A printed band of values right of the location columns shows them again, or the LOCATION
  // column alone where the four would take more than a third of the page. The table prints up
  // to 15 % smaller where that keeps the repeated columns from adding a band of pages.
  Sheet().SetPrintTitleColumns(1, 4, 4);
  Sheet().SetPrintLeastScale(0.85);
}

// Flattened: called for every row of a large table, whose quick write then runs without a call.
[[gnu::flatten]] void TYearlyTable::PutLocationRow(std::string_view name, std::string_view continent,
                                                   std::string_view country, std::string_view state,
                                                   const fw::SheetModel::NumberRun* runs, int runCount) {
  // The texts go to the row's first four cells, and the numbers after them, at once; the cursor
  // moves past the empty cell after the texts, as putting them one by one moves it.
  fw::SheetModel& model = Sheet().Model();
  const int row = model.ActiveRow() + 1;
  const LocationGrouping::Shown shown = grouping_.Next(continent, country, state);
  const std::string_view texts[4] = {continent, country, state, name};
  const unsigned which = (shown.continent ? 1u : 0u) | (shown.country ? 2u : 0u) | (shown.state ? 4u : 0u) | 8u;
  if (!model.PutRowQuickly(row, 1, texts, 4, which, runs, runCount, 0)) {
    PutRowSlowly(row, texts, which, runs, runCount);
  } else if (runCount == 0) {
    model.SetActiveCell(row, 6);
  }
}

void TYearlyTable::PutRowSlowly(int row, const std::string_view* texts, unsigned which,
                                const fw::SheetModel::NumberRun* runs, int runCount) {
  fw::SheetModel& model = Sheet().Model();
  if (!model.PutTextsQuickly(row, 1, texts, 4, which)) {
    for (int k = 0; k < 4; ++k) {
      if (which >> k & 1) model.SetText(row, k + 1, texts[k]);
    }
  }
  model.SetActiveCell(row, 6);
  for (int k = 0; k < runCount; ++k) {
    model.SetActiveCell(row, runs[k].col);
    PutNumbers(runs[k].values, runs[k].count, 0);
  }
}

void TYearlyTable::CellDoubleClicked(int row, int col) {
  const ClickDecision decision = DecideDoubleClick(shape, request, row, col);
  request = decision.request;
  if (decision.answer == ClickAnswer::Graph) PostRequest(LA_GRAPH);
  if (decision.answer == ClickAnswer::LocationPopup) ShowLocationPopup();
}

void TYearlyTable::ApplyColumnStates() { ApplyColumnRules(*this, shape); }

void TYearlyTable::ShowLocationPopup() { ShowPopupItems(*this, shape.kind); }

TCLYearlyTable::TCLYearlyTable(int locationCount, const LQRSstring* species1, const LQRSstring* species2,
                               bool greenhouse, bool irrigation, fw::MdiClient& parent, const std::string& title)
    : TYearlyTable(
          [&] {
            TableShape shape = ShapeOf(TableKind::CLYearly, species1, species2);
            shape.locationCount = std::max(locationCount, 0);
            return shape;
          }(),
          greenhouse, irrigation, parent, title),
      TSpecTableStuff(species1, species2) {
  OnCommand(CM_WEEKLYTABLE, [this] { CmWeeklyTable(); });
}

void TCLYearlyTable::EditOptions() { EditColumns(*this, columnStates.get(), CLYearlyTableOptions); }

void TCLYearlyTable::FillHeader() {
  SetRepaint(false);
  const float widths[] = {15, 15, 15, 15, 3, 6};
  for (int col = 1; col <= 6; ++col) SetColumnWidth(widths[col - 1], col);
  ShowGridLines(false);
  PutText(GeneratedLine());
  NewRow(1);
  for (int col = 1; col <= 4; ++col) SetColText(col, CLYearlyHeadings[col - 1]);
  SetColText(6, CLYearlyHeadings[4]);
  SetActiveCell(2, 7);
  PutSpeciesBlocks(*this, *this,
                   {.count = 15, .width = 4, .headings = &CLYearlyHeadings[5], .titleOffset = 0, .titleBlanks = 9});
  NewRow(1);
  SetRepaint(true);
}

void TCLYearlyTable::CmWeeklyTable() {
  request.resultId = NoResultId(TableKind::CLYearly);
  request.slot = -1;
  if (!GetAssociate()) {
    RequestError();
    return;
  }
  const TGlobalOptions* options = GetOptions();
  bool anyColumn = false;
  for (int e = 0; e <= 14; ++e) anyColumn = anyColumn || (options && options->CompLocWk[e] != 0);
  if (!anyColumn) {
    fw::MessageBox(this, kNoWeeklyColumnsText, kNoWeeklyColumnsTitle,
                   fw::MB_OK | fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    return;
  }
  PostRequest(LA_WEEKLYTABLE);
}

TMCYearlyTable::TMCYearlyTable(int locationCount, int targetCount, const LQRSstring* continents,
                               const LQRSstring* countries, const LQRSstring* states, const LQRSstring* names,
                               bool greenhouse, bool irrigation, const bool mask[12], fw::MdiClient& parent,
                               const std::string& title)
    : TYearlyTable(
          [&] {
            TableShape shape;
            shape.kind = TableKind::MCYearly;
            shape.locationCount = std::max(locationCount, 0);
            shape.targetCount = std::clamp(targetCount, 0, 5);
            return shape;
          }(),
          greenhouse, irrigation, parent, title),
      targetCount(shape.targetCount) {
  for (int t = 0; t < targetCount; ++t) {
    targetContinents.push_back(continents[t]);
    targetCountries.push_back(countries[t]);
    targetStates.push_back(states[t]);
    targetNames.push_back(names[t]);
  }
  for (int m = 0; m < 12; ++m) monthMask[m] = mask ? mask[m] : true;
}

void TMCYearlyTable::EditOptions() { EditColumns(*this, columnStates.get(), MCTableOptions); }

void TMCYearlyTable::FillHeader() {
  SetRepaint(false);
  for (int col = 1; col <= 4; ++col) SetColumnWidth(15, col);
  ShowGridLines(false);
  NewRow(1);  // row 1 is written with the column flags
  for (int col = 1; col <= 4; ++col) SetColText(col, MCHeadings[col - 1]);
  SetActiveCell(2, 5);
  for (int t = 0; t < targetCount; ++t) PutTargetHeading(t);
  NewRow(4);
  SetRepaint(true);
}

void TMCYearlyTable::PutTargetHeading(int target) {
  const int r = GetRow();
  const int c = GetColumn();
  SetColumnWidth(3, c);
  for (int i = 1; i <= 6; ++i) {
    SetColumnWidth(10, c + i);
    SetColText(c + i, MCHeadings[3 + i]);
  }
  const std::size_t t = static_cast<std::size_t>(target);
  const std::string lines[] = {targetContinents[t], targetCountries[t],
                               targetStates[t] == "nostates" ? std::string() : targetStates[t], targetNames[t]};
  for (int i = 0; i < 4; ++i) {
    SetActiveCell(r + i, c);
    SetFontSize(kTitleFontSize);
    PutTabbedText(kNineBlanks + lines[i]);
  }
  // A printed band of the target's columns names it again.
  Sheet().AddPrintColumnGroup(c, c + 6);
  SetActiveCell(r, c + 7);
}

void TMCYearlyTable::ApplyColumnStates() {
  if (!columnStates) return;
  SetRepaint(false);
  // Row 1 is written afresh: emptied, then the line in the first location column shown, so that
  // it can run on over the empty cells after it.
  for (int col = 1; col <= 4; ++col) Sheet().Model().ClearCell(1, col);
  SetActiveCell(1, MCGeneratedLineColumn(*columnStates));
  PutText(GeneratedLine() + MonthMaskText(monthMask));
  SetRepaint(true);
  ApplyColumnRules(*this, shape);
}

// ---------------------------------------------------------------------------------------------
// Tables of one location

TWeeklyTable::TWeeklyTable(const TableShape& shape, int location, const LQRSstring* name, const LQRSstring* species1,
                           const LQRSstring* species2, bool greenhouse, bool irrigation, fw::MdiClient& parent,
                           const std::string& title)
    : TTable(SheetRows(shape), SheetCols(shape), greenhouse, irrigation, parent, title),
      TSpecTableStuff(species1, species2),
      shape(shape),
      locationName(name ? *name : LQRSstring()) {
  request.location = location;
}

void TWeeklyTable::CellDoubleClicked(int row, int col) {
  const ClickDecision decision = DecideDoubleClick(shape, request, row, col);
  request = decision.request;
  if (decision.answer == ClickAnswer::Graph) PostRequest(LA_GRAPH);
  if (decision.answer == ClickAnswer::LocationPopup) ShowLocationPopup();
}

void TWeeklyTable::ApplyColumnStates() { ApplyColumnRules(*this, shape); }

void TWeeklyTable::PutLocationHeader() {
  PutText(GeneratedLine());
  NewRow(1);
  PutText("Location: " + locationName);
  NewRow(1);
}

void TWeeklyTable::ShowLocationPopup() { ShowPopupItems(*this, shape.kind); }

TCLWeeklyTable::TCLWeeklyTable(int location, const LQRSstring* name, const LQRSstring* species1,
                               const LQRSstring* species2, bool greenhouse, bool irrigation, fw::MdiClient& parent,
                               const std::string& title)
    : TWeeklyTable(ShapeOf(TableKind::CLWeekly, species1, species2), location, name, species1, species2, greenhouse,
                   irrigation, parent, title) {}

void TCLWeeklyTable::EditOptions() { EditColumns(*this, columnStates.get(), CLWeeklyTableOptions); }

void TCLWeeklyTable::FillHeader() {
  SetRepaint(false);
  const float widths[] = {4, 3, 5};
  for (int col = 1; col <= 3; ++col) SetColumnWidth(widths[col - 1], col);
  ShowGridLines(false);
  PutLocationHeader();
  SetColText(1, CLWeeklyHeadings[0]);
  SetColText(3, CLWeeklyHeadings[1]);
  SetActiveCell(3, 4);
  PutSpeciesBlocks(*this, *this,
                   {.count = 14, .width = 5, .headings = &CLWeeklyHeadings[2], .titleOffset = 0, .titleBlanks = 9});
  NewRow(1);
  SetRepaint(true);
}

TCYYearlyTable::TCYYearlyTable(int yearCount, int location, const LQRSstring* name, const LQRSstring* species1,
                               const LQRSstring* species2, bool greenhouse, bool irrigation, fw::MdiClient& parent,
                               const std::string& title)
    : TWeeklyTable(YearsShape(TableKind::CYYearly, yearCount, false, species1, species2), location, name, species1,
                   species2, greenhouse, irrigation, parent, title) {}

void TCYYearlyTable::EditOptions() { EditColumns(*this, columnStates.get(), CYYearlyTableOptions); }

void TCYYearlyTable::FillHeader() {
  SetRepaint(false);
  SetColumnWidth(5, 1);
  SetColumnWidth(3, 2);
  ShowGridLines(false);
  PutLocationHeader();
  SetColText(1, CYYearlyHeadings[0]);
  // The first block's spacer is column 8, inside the always hidden columns 3 to 8, so its
  // title stands in the first value column.
  SetActiveCell(3, 8);
  PutSpeciesBlocks(*this, *this,
                   {.count = 15, .width = 5, .headings = &CYYearlyHeadings[1], .titleOffset = 1, .titleBlanks = 4});
  NewRow(1);
  SetRepaint(true);
}

TCYWeeklyTable::TCYWeeklyTable(int yearCount, bool yearlyEILines, int location, const LQRSstring* name,
                               const LQRSstring* species1, const LQRSstring* species2, bool greenhouse, bool irrigation,
                               fw::MdiClient& parent, const std::string& title)
    : TWeeklyTable(YearsShape(TableKind::CYWeekly, yearCount, yearlyEILines, species1, species2), location, name,
                   species1, species2, greenhouse, irrigation, parent, title) {}

void TCYWeeklyTable::EditOptions() { EditColumns(*this, columnStates.get(), CYWeeklyTableOptions); }

void TCYWeeklyTable::FillHeader() {
  SetRepaint(false);
  const float widths[] = {5, 4, 3};
  for (int col = 1; col <= 3; ++col) SetColumnWidth(widths[col - 1], col);
  for (int col = 4; col <= 8; ++col) SetColumnWidth(5, col);
  ShowGridLines(false);
  PutLocationHeader();
  SetColText(1, CYWeeklyHeadings[0]);
  SetColText(2, CYWeeklyHeadings[1]);
  for (int col = 4; col <= 8; ++col) SetColText(col, CYWeeklyHeadings[col - 2]);
  SetActiveCell(3, 9);
  PutSpeciesBlocks(*this, *this,
                   {.count = 14, .width = 5, .headings = &CYWeeklyHeadings[7], .titleOffset = 0, .titleBlanks = 9});
  NewRow(1);
  SetRepaint(true);
}
