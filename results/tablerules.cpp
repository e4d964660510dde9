// The window-free rules of the result-table kinds.
#include "results/tablerules.h"

#include "results/tableheadings.h"

namespace {

// Computes sheet sizes, column visibility and the meaning of a double click from a TableShape
// alone, without touching a window. The column numbers in ColumnSwitches and DecideDoubleClick
// describe the same layout, as do the row helpers and the sheet sizes, so a moved block must be
// changed in each of them. A click decision starts from the table's current request and returns a
// changed copy together with the action to take.
constexpr int kNoResultId = 17;
constexpr int kNoMatchId = 6;

// The shown-or-hidden decision of one entry for its columns.
void Switch(std::vector<ColumnSwitch>& out, const TColumnStates& states, int entry,
            std::initializer_list<int> columns) {
  const bool shown = states[entry] == 1;
  for (int column : columns) out.push_back({column, shown});
}

// A value column of the first species block and, when both species were run, its twin in the
// second block.
void SwitchBlocks(std::vector<ColumnSwitch>& out, const TColumnStates& states, int entry, int column, int twin,
                  bool both) {
  // With a single species the twin column is left out of the list altogether, not listed as
  // hidden.
  if (both) {
    Switch(out, states, entry, {column, twin});
  } else {
    Switch(out, states, entry, {column});
  }
}

// A two-species value block of the weekly kinds: the first block from first1, the second from
// first2 when both species were run; the result id is the offset from the block's start.
bool ValueBlockColumn(const TableShape& shape, int col, int first1, int first2, int count, LocationRequest& request) {
  if (col >= first1 && col < first1 + count) {
    // The first block shows whichever species was run, so with only the second one present its
    // columns belong to slot 1.
    request.slot = shape.hasSpecies1 ? 0 : 1;
    request.resultId = col - first1;
    return true;
  }
  if (shape.BothSpecies() && col >= first2 && col < first2 + count) {
    // For example, with first2 at 25, a click on column 27 gives slot 1 and result id 2. When
    // neither block matches, the request stays as it came.
    request.slot = 1;
    request.resultId = col - first2;
    return true;
  }
  return false;
}

}  // namespace

int NoResultId(TableKind kind) { return kind == TableKind::MCYearly ? kNoMatchId : kNoResultId; }

int SheetRows(const TableShape& shape) {
  switch (shape.kind) {
    case TableKind::CLYearly:
    case TableKind::MCYearly: return shape.locationCount + 10;
    case TableKind::CLWeekly: return 62;
    // Three years give 4 + 6 + 3 = 13 rows.
    case TableKind::CYYearly: return kCYFirstDataRow - 1 + 2 * shape.yearCount + kCYSpareRows;
    // The taller block of 55 rows is assumed whether or not the EI lines are written, so three
    // years give 4 + 165 + 3 = 172 rows in both cases.
    case TableKind::CYWeekly: return kCYFirstDataRow - 1 + CYWeeklyYearBlockRows(true) * shape.yearCount + kCYSpareRows;
    case TableKind::LocMetData: return 15;
  }
  return 1;
}

int SheetCols(const TableShape& shape) {
  switch (shape.kind) {
    // Each target takes seven columns, six values and a spacer, so five targets give 42 columns.
    case TableKind::MCYearly: return 7 * shape.targetCount + 7;
    case TableKind::LocMetData: return 7;
    default: return 40;
  }
}

int CYYearlyRowOfYear(int year) { return kCYFirstDataRow + 2 * year; }

int CYWeeklyYearBlockRows(bool yearlyEILines) { return yearlyEILines ? 55 : 53; }

int CYWeeklyFirstRowOfYear(int year, bool yearlyEILines) {
  return kCYFirstDataRow + year * CYWeeklyYearBlockRows(yearlyEILines);
}

int CYWeeklyYearOfRow(const TableShape& shape, int row) {
  // Header rows must leave here, because integer division truncates towards zero and would place
  // rows 1 to 4 in year 0.
  if (row < kCYFirstDataRow) return -1;
  // With blocks of 53 rows, row 57 gives 52 / 53 = 0 and row 58 gives 53 / 53 = 1, the first row
  // of the second year.
  const int year = (row - kCYFirstDataRow) / CYWeeklyYearBlockRows(shape.yearlyEILines);
  return year < shape.yearCount ? year : -1;
}

std::vector<ColumnSwitch> ColumnSwitches(const TableShape& shape, const TColumnStates& states) {
  std::vector<ColumnSwitch> out;
  const bool both = shape.BothSpecies();
  switch (shape.kind) {
    case TableKind::CLYearly:
      Switch(out, states, 0, {1});
      Switch(out, states, 1, {2});
      Switch(out, states, 2, {3});
      Switch(out, states, 3, {5, 6});
      // Entries 4 to 18 cover columns 8 to 22 and, for the second species, 24 to 38, the same
      // ranges that DecideDoubleClick tests.
      for (int e = 4; e <= 18; ++e) SwitchBlocks(out, states, e, e + 4, e + 20, both);
      break;
    case TableKind::MCYearly:
      for (int e = 0; e <= 2; ++e) Switch(out, states, e, {e + 1});
      for (int e = 3; e <= 8; ++e) {
        // One entry governs the same value in every target block: entry 3 switches column 6 for
        // the first target and column 13 for the second.
        for (int t = 0; t < shape.targetCount; ++t) Switch(out, states, e, {e + 3 + 7 * t});
      }
      break;
    case TableKind::CYYearly:
      // Entry 19 stands apart from the run below but governs the column just before it, so the
      // blocks span columns 9 to 23 and 25 to 39.
      SwitchBlocks(out, states, 19, 9, 25, both);
      for (int e = 5; e <= 18; ++e) SwitchBlocks(out, states, e, e + 5, e + 21, both);
      // The columns of the weekly kind's weather values and the first block's spacer.
      for (int column = 3; column <= 8; ++column) out.push_back({column, false});
      break;
    case TableKind::CYWeekly: {
      bool anyWeather = false;
      for (int e = 0; e <= 4; ++e) {
        Switch(out, states, e, {e + 4});
        anyWeather = anyWeather || states[e] == 1;
      }
      for (int e = 5; e <= 18; ++e) SwitchBlocks(out, states, e, e + 5, e + 20, both);
      // The empty column before the weather values goes with them.
      out.push_back({3, anyWeather});
      break;
    }
    case TableKind::CLWeekly:
      Switch(out, states, 0, {2, 3});
      for (int e = 1; e <= 14; ++e) SwitchBlocks(out, states, e, e + 4, e + 19, both);
      break;
    case TableKind::LocMetData:
      for (int e = 0; e <= 4; ++e) Switch(out, states, e, {e + 3});
      break;
  }
  return out;
}

int MCGeneratedLineColumn(const TColumnStates& states) {
  for (int e = 0; e <= 2; ++e) {
    if (states[e] != 0) return e + 1;
  }
  // Column 4 is the fallback because no entry of this kind switches it.
  return 4;
}

std::string MonthMaskText(const bool monthMask[12]) {
  static const char letters[] = "JFMAMJJASOND";
  std::string mask;
  bool allOn = true;
  for (int m = 0; m < 12; ++m) {
    mask += monthMask[m] ? letters[m] : '-';
    allOn = allOn && monthMask[m];
  }
  // With only January left out the result is " Mask(-FMAMJJASOND)".
  return allOn ? std::string() : " Mask(" + mask + ")";
}

ClickDecision DecideDoubleClick(const TableShape& shape, const LocationRequest& current, int row, int col) {
  ClickDecision decision;
  decision.request = current;
  LocationRequest& request = decision.request;
  // These two kinds leave before the reset below, so their request comes back unchanged.
  if (shape.kind == TableKind::CYYearly || shape.kind == TableKind::LocMetData) return decision;
  // From here the request means "no value column" until a case below finds one; the location is
  // kept unless the case sets it.
  request.slot = -1;
  request.resultId = NoResultId(shape.kind);

  switch (shape.kind) {
    case TableKind::CLYearly: {
      // Location rows start at row 4, so with 10 locations rows 4 to 13 count; any other row
      // clears the location and does nothing.
      if (row < 4 || row > shape.locationCount + 3) {
        request.location = -1;
        return decision;
      }
      request.location = row - 4;
      if (col >= 8 && col <= 22) {
        request.slot = shape.hasSpecies1 ? 0 : 1;
        request.resultId = ColumnToResultId[col - 8];
      } else if (col >= 24 && col <= 38 && shape.BothSpecies()) {
        request.slot = 1;
        request.resultId = ColumnToResultId[col - 24];
      }
      // DD and EI have no weekly course to draw.
      if (request.resultId == 0 || request.resultId == 15) {
        request.slot = -1;
        request.resultId = kNoResultId;
      }
      decision.answer = request.slot == -1 ? ClickAnswer::LocationPopup : ClickAnswer::Graph;
      return decision;
    }
    case TableKind::MCYearly: {
      if (row < 7 || row > shape.locationCount + 6) {
        request.location = -1;
        return decision;
      }
      request.location = row - 7;
      // Remainder 6 is the spacer after a target's six values. Column 13 gives slot 1 and match id
      // 0, while column 12 opens the popup.
      if (col >= 6 && (col - 6) % 7 != 6 && col <= 7 * shape.targetCount + 5) {
        request.slot = (col - 6) / 7;
        request.resultId = ColumnToMatchId[(col - 6) % 7];
        decision.answer = ClickAnswer::Graph;
      } else {
        decision.answer = ClickAnswer::LocationPopup;
      }
      return decision;
    }
    case TableKind::CYWeekly: {
      const int year = CYWeeklyYearOfRow(shape, row);
      if (year < 0) return decision;
      const bool value = ValueBlockColumn(shape, col, 10, 25, 14, request);
      // Result id 0 is DD, which is treated like a column without a value.
      if (!value || request.resultId == 0) {
        // The popup's met-data request carries the year of the row.
        request.slot = year;
        request.resultId = kNoResultId;
        decision.answer = ClickAnswer::LocationPopup;
      } else {
        decision.answer = ClickAnswer::Graph;
      }
      return decision;
    }
    case TableKind::CLWeekly: {
      const bool value = ValueBlockColumn(shape, col, 5, 20, 14, request);
      // Column 5 is DD and opens the popup; column 6 gives result id 1 and a graph.
      if (!value || request.resultId == 0) {
        request.slot = -1;
        request.resultId = kNoResultId;
        decision.answer = ClickAnswer::LocationPopup;
      } else {
        decision.answer = ClickAnswer::Graph;
      }
      return decision;
    }
    default: return decision;
  }
}
