// The window-free rules of the result-table kinds: sheet sizes that hold every row the fills
// write, the columns a kind's flags govern, the double-click decisions and the grouping of
// location rows.
#include "results/tablerules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the layout rules of the result tables as plain arithmetic, without opening a window. Most
// tests walk a list of cases: a TableShape describes the table, a rule function turns it into a
// size, a set of column switches or a click decision, and the result is compared with numbers
// written out by hand. The row and column numbers hang together across the tests, so moving a
// block in one rule changes the expected sizes, hidden columns and clicked cells alike. The
// grouping test differs in that one object carries state from row to row, so its rows must stay in
// order.
TableShape Shape(TableKind kind, bool s1, bool s2) {
  // Only the kind and the species flags are filled in; location, target and year counts keep their
  // defaults, so cases that depend on a count spell out their shape instead.
  TableShape shape;
  shape.kind = kind;
  shape.hasSpecies1 = s1;
  shape.hasSpecies2 = s2;
  return shape;
}

// The cases name their fields in designated initializers, which C++ accepts only in declaration
// order, so reordering these fields means reordering the cases too.
struct SizeCase {
  const char* name;
  TableShape shape;
  int rows;
  int cols;
};

// The expected Compare Years heights follow a line per kind: yearly is 2 * years + 7 (3 years give
// 13, 100 give 207), weekly is 55 * years + 7 (3 years give 172). The weekly height keeps 55 rows
// per year even without EI lines, hence 5507 for 100 years. Match Climates widths are 7 columns
// plus 7 per target, so three targets give 28.
TEST(TableRules, SheetSizes) {
  const SizeCase cases[] = {
      {.name = "CL yearly", .shape = {.kind = TableKind::CLYearly, .locationCount = 5}, .rows = 15, .cols = 40},
      {.name = "MC three targets",
       .shape = {.kind = TableKind::MCYearly, .locationCount = 2, .targetCount = 3},
       .rows = 12,
       .cols = 28},
      {.name = "MC no target", .shape = {.kind = TableKind::MCYearly}, .rows = 10, .cols = 7},
      {.name = "CL weekly", .shape = {.kind = TableKind::CLWeekly}, .rows = 62, .cols = 40},
      {.name = "CY yearly 3", .shape = {.kind = TableKind::CYYearly, .yearCount = 3}, .rows = 13, .cols = 40},
      {.name = "CY yearly 30", .shape = {.kind = TableKind::CYYearly, .yearCount = 30}, .rows = 67, .cols = 40},
      {.name = "CY yearly 100", .shape = {.kind = TableKind::CYYearly, .yearCount = 100}, .rows = 207, .cols = 40},
      {.name = "CY weekly 3", .shape = {.kind = TableKind::CYWeekly, .yearCount = 3}, .rows = 172, .cols = 40},
      {.name = "CY weekly 30", .shape = {.kind = TableKind::CYWeekly, .yearCount = 30}, .rows = 1657, .cols = 40},
      {.name = "CY weekly 100 without EI lines",
       .shape = {.kind = TableKind::CYWeekly, .yearCount = 100, .yearlyEILines = false},
       .rows = 5507,
       .cols = 40},
      {.name = "met data", .shape = {.kind = TableKind::LocMetData}, .rows = 15, .cols = 7},
  };
  // The EXPECT macros let the loop go on after a mismatch, so one run reports each wrong case; the
  // name in the message is what tells them apart.
  for (const SizeCase& c : cases) {
    EXPECT_EQ(SheetRows(c.shape), c.rows) << c.name;
    EXPECT_EQ(SheetCols(c.shape), c.cols) << c.name;
  }
}

// The last row each Compare Years fill writes lies inside its sheet, for any number of years.
TEST(TableRules, CompareYearsSheetsHoldEveryRowTheirFillsWrite) {
  // The small cases above fix exact sizes; this sweep guards the relation between two separate
  // rules, the row a year is written to and the height of the sheet, so that neither can be
  // changed alone unnoticed.
  for (int years = 1; years <= 120; ++years) {
    // Years are counted from 0, so the last of them is years - 1. With three years that is year 2
    // in row 5 + 2 * 2 = 9, well inside the 13 rows of the sheet.
    const int yearlyLast = CYYearlyRowOfYear(years - 1);
    EXPECT_LE(yearlyLast, SheetRows({.kind = TableKind::CYYearly, .yearCount = years})) << years;
    for (bool eiLines : {false, true}) {
      // 52 week rows from the block's first row; with the EI line, an empty row and the line.
      const int first = CYWeeklyFirstRowOfYear(years - 1, eiLines);
      // Weeks fill first to first + 51, the empty row is first + 52 and the EI line first + 53.
      // For year 0, which starts at row 5, the line therefore lands in row 58, the same row the
      // double-click cases use for it.
      const int weeklyLast = eiLines ? first + 53 : first + 51;
      EXPECT_LE(weeklyLast, SheetRows({.kind = TableKind::CYWeekly, .yearCount = years, .yearlyEILines = eiLines}))
          << years << (eiLines ? " with" : " without") << " EI lines";
    }
  }
  // A year's block takes 55 rows with the EI line (52 weeks, an empty row, the line, another empty
  // row) and 53 without it (52 weeks and an empty row). Counting from row 5, year 1 starts at 60
  // or at 58.
  EXPECT_EQ(CYWeeklyFirstRowOfYear(1, true), 60);
  EXPECT_EQ(CYWeeklyFirstRowOfYear(1, false), 58);
}

// One setting of the column entries and the columns it must hide. Entries and columns are numbered
// differently: in the Compare Locations yearly table entries 4 to 18 govern columns 8 to 22, so
// entry 6 (GI) is column 10, and column 26 in the second species block, 16 further right.
struct ColumnCase {
  const char* name;
  TableShape shape;
  std::vector<int> entriesOff = {};  // entries set to 0; the others stay 1
  std::set<int> hidden = {};         // exactly these columns end hidden
  // A column that is merely left visible would not show up in hidden, so columns that must get no
  // switch at all are listed separately here.
  std::set<int> ungoverned = {};     // columns the kind must leave alone
  int otherValue = 0;                // the value written into the entries (0, or another non-1 value)
};

// The entry-to-column offset changes with the kind. Match Climates puts entry e of target t in
// column e + 3 + 7t, so Total (3) is 6, 13 and 20. Compare Years puts entries 5 to 18 in columns
// 10 to 23. Its second block starts at 25 in both kinds, but with EI in the yearly table and with
// DD in the weekly one.
TEST(TableRules, ColumnStates) {
  // Columns 4 to 8 are the weather values and 3 is the spacer before them. The yearly table hides
  // them whatever the entries say; the weekly table hides 3 only when all five weather entries are
  // off.
  const std::set<int> cyWeather = {3, 4, 5, 6, 7, 8};
  const ColumnCase cases[] = {
      {.name = "CL yearly, all on",
       .shape = Shape(TableKind::CLYearly, true, false),
       .hidden = {},
       .ungoverned = {4, 7, 23, 24, 30, 38, 39, 40}},
      {.name = "CL yearly, RAIN off hides the empty column before it",
       .shape = Shape(TableKind::CLYearly, true, false),
       .entriesOff = {3},
       .hidden = {5, 6}},
      {.name = "CL yearly, CONTINENT and STATE off",
       .shape = Shape(TableKind::CLYearly, true, false),
       .entriesOff = {0, 2},
       .hidden = {1, 3}},
      {.name = "CL yearly, both species, GI off in both blocks",
       .shape = Shape(TableKind::CLYearly, true, true),
       .entriesOff = {6},
       .hidden = {10, 26},
       .ungoverned = {4, 7, 23}},
      {.name = "CL yearly, species 2 alone, EI off in the first block",
       .shape = Shape(TableKind::CLYearly, false, true),
       .entriesOff = {5},
       .hidden = {9},
       .ungoverned = {25}},
      {.name = "CL yearly, an entry of 2 hides",
       .shape = Shape(TableKind::CLYearly, true, false),
       .entriesOff = {0},
       .hidden = {1},
       .otherValue = 2},
      {.name = "MC three targets, Total off",
       .shape = {.kind = TableKind::MCYearly, .targetCount = 3},
       .entriesOff = {3},
       .hidden = {6, 13, 20},
       .ungoverned = {4, 5, 12, 19, 26, 27, 28}},
      {.name = "MC, STATE and Rel. Hum. off",
       .shape = {.kind = TableKind::MCYearly, .targetCount = 2},
       .entriesOff = {2, 8},
       .hidden = {3, 11, 18},
       .ungoverned = {19, 20}},
      {.name = "CY yearly, all on: the weather columns and spacer stay hidden",
       .shape = Shape(TableKind::CYYearly, true, false),
       .hidden = cyWeather,
       .ungoverned = {1, 2, 24, 25, 26}},
      {.name = "CY yearly, both species, EI off",
       .shape = Shape(TableKind::CYYearly, true, true),
       .entriesOff = {19},
       .hidden = {3, 4, 5, 6, 7, 8, 9, 25},
       .ungoverned = {24}},
      {.name = "CY yearly, DD and HWS off",
       .shape = Shape(TableKind::CYYearly, true, false),
       .entriesOff = {5, 18},
       .hidden = {3, 4, 5, 6, 7, 8, 10, 23}},
      {.name = "CY yearly, weather entries have no columns of their own",
       .shape = Shape(TableKind::CYYearly, true, false),
       .entriesOff = {0, 1, 2, 3, 4},
       .hidden = cyWeather},
      {.name = "CY weekly, all five weather columns off hide column 3 too",
       .shape = Shape(TableKind::CYWeekly, true, false),
       .entriesOff = {0, 1, 2, 3, 4},
       .hidden = cyWeather},
      {.name = "CY weekly, TMIN off keeps column 3",
       .shape = Shape(TableKind::CYWeekly, true, false),
       .entriesOff = {1},
       .hidden = {5},
       .ungoverned = {1, 2, 9, 24}},
      {.name = "CY weekly, both species, DD and HWS off",
       .shape = Shape(TableKind::CYWeekly, true, true),
       .entriesOff = {5, 18},
       .hidden = {10, 23, 25, 38},
       .ungoverned = {24, 39}},
      {.name = "CL weekly, RAIN off hides the empty column before it",
       .shape = Shape(TableKind::CLWeekly, true, false),
       .entriesOff = {0},
       .hidden = {2, 3},
       .ungoverned = {1, 4, 19, 20}},
      {.name = "CL weekly, both species, DD off",
       .shape = Shape(TableKind::CLWeekly, true, true),
       .entriesOff = {1},
       .hidden = {5, 20},
       .ungoverned = {19}},
      {.name = "met data, RAIN off",
       .shape = {.kind = TableKind::LocMetData},
       .entriesOff = {2},
       .hidden = {5},
       .ungoverned = {1, 2}},
      {.name = "met data, all off leaves the month column and the empty column",
       .shape = {.kind = TableKind::LocMetData},
       .entriesOff = {0, 1, 2, 3, 4},
       .hidden = {3, 4, 5, 6, 7},
       .ungoverned = {1, 2}},
  };
  for (const ColumnCase& c : cases) {
    // A fresh set per case, with every entry at 1, so that nothing switched off by one case leaks
    // into the next.
    TColumnStates states;
    // Only 1 means shown. Most cases write 0, while the case with otherValue 2 makes sure a rule
    // testing for non-zero instead of for 1 would fail.
    for (int e : c.entriesOff) states[e] = c.otherValue;
    std::map<int, bool> shown;  // a later switch of a column wins
    // Assigning through the map key overwrites an earlier switch of the same column, which gives
    // the state left after applying the switches in list order.
    for (const ColumnSwitch& s : ColumnSwitches(c.shape, states)) shown[s.column] = s.shown;
    std::set<int> hidden;
    // Only columns that received a switch are in the map, so a column without one counts as not
    // hidden here.
    for (const auto& [column, on] : shown) {
      if (!on) hidden.insert(column);
    }
    // The sets are compared whole, so a column hidden by mistake fails the case just as a missing
    // one does.
    EXPECT_EQ(hidden, c.hidden) << c.name;
    // Looks for the absence of any switch, on or off: a rule that explicitly shows a spacer would
    // pass the comparison above but fails here.
    for (int column : c.ungoverned) EXPECT_EQ(shown.count(column), 0u) << c.name << ": column " << column;
  }
}

// The generated line goes in the first location column still shown, and the month mask is spelled
// as twelve letters with a dash for each month left out.
TEST(TableRules, MatchClimatesGeneratedLineAndMonthMask) {
  TColumnStates states;
  EXPECT_EQ(MCGeneratedLineColumn(states), 1);
  states[0] = 0;
  EXPECT_EQ(MCGeneratedLineColumn(states), 2);
  // Entry 0 is still off from the step before, so continent, country and state are now all hidden.
  states[1] = 0;
  states[2] = 0;
  // With columns 1 to 3 gone the line falls back to column 4, the place name, which no entry can
  // hide.
  EXPECT_EQ(MCGeneratedLineColumn(states), 4);

  bool mask[12];
  // A local bool array starts with indeterminate values, so it has to be filled before the first
  // call.
  std::fill(mask, mask + 12, true);
  // A full year needs no remark, so the text is empty rather than a mask of twelve letters.
  EXPECT_EQ(MonthMaskText(mask), "");
  // The index counts from 0, so 6 is July, the seventh letter.
  mask[6] = false;
  EXPECT_EQ(MonthMaskText(mask), " Mask(JFMAMJ-ASOND)");
  // July stays off from the step above, so this checks three dashes at once, including both ends
  // of the string.
  mask[0] = mask[11] = false;
  EXPECT_EQ(MonthMaskText(mask), " Mask(-FMAMJ-ASON-)");
}

// A clicked cell of a table and the decision expected for it, together with the request fields
// left behind. A slot or location of -1 stands for none.
struct ClickCase {
  const char* name;
  TableShape shape;
  int row;
  int col;
  ClickAnswer answer;
  // Its meaning depends on the answer. For a graph it is the species slot, or the target in Match
  // Climates. For a popup in the Compare Years weekly table it is the year counted from 0, and in
  // the other clickable kinds it is -1.
  int slot;
  int location;
  // Popups and ignored clicks expect one past the ordinary results: 17 for the index tables, whose
  // annual ids end at 16, and 6 for Match Climates, whose ids run from 0 to 5.
  int resultId;
};

// A click outside the data rows does nothing, a click on an index that has a weekly curve gives a
// graph, and any other cell in a data row gives the popup. DD and EI fall in the popup group. The
// cases sit mostly on the borders between these areas, where an offset that is wrong by one shows
// up.
TEST(TableRules, DoubleClicks) {
  // Data rows start at 4, so three locations occupy rows 4 to 6, and the location is row - 4. In
  // the first block the result id is column - 9: column 10 is GI (1) and column 22 is HWS (13).
  const TableShape cl1 = {.kind = TableKind::CLYearly, .hasSpecies1 = true, .locationCount = 3};
  // A species 2 chosen alone moves into the first block, so column 10 must answer with slot 1 and
  // the second block counts as empty.
  const TableShape cl2 = {.kind = TableKind::CLYearly, .hasSpecies2 = true, .locationCount = 3};
  // With both species the second block lies 16 columns further right, so GI is column 26 and its
  // id is column - 25.
  const TableShape clBoth = {.kind = TableKind::CLYearly, .hasSpecies1 = true, .hasSpecies2 = true, .locationCount = 3};
  // Data rows start at 7, so two locations use rows 7 and 8. Each target takes six value columns
  // and a spacer from column 6 on; column 24 is 24 - 6 = 18 = 2 * 7 + 4, which means target 2 and
  // result 4.
  const TableShape mc = {.kind = TableKind::MCYearly, .locationCount = 2, .targetCount = 3};
  // Three blocks of 55 rows from row 5 end at row 169, so 170 is the first row below them. The
  // closing empty row of a block still belongs to its year.
  const TableShape cy3 = {.kind = TableKind::CYWeekly, .hasSpecies1 = true, .yearCount = 3, .yearlyEILines = true};
  // The EI flag is left at its default, off. Blocks are then 53 rows long, so row 58 already
  // belongs to year 1, and the table ends at row 163.
  const TableShape cy3NoEI = {.kind = TableKind::CYWeekly, .hasSpecies1 = true, .yearCount = 3};
  // Row 120 lies 115 rows below the first data row, and 115 / 55 gives year 2. Column 24 is the
  // spacer, 25 the second DD and 26 the second GI.
  const TableShape cyBoth = {
      .kind = TableKind::CYWeekly, .hasSpecies1 = true, .hasSpecies2 = true, .yearCount = 3, .yearlyEILines = true};
  const TableShape cy2 = {.kind = TableKind::CYWeekly, .hasSpecies2 = true, .yearCount = 3, .yearlyEILines = true};
  // Thirty blocks cover rows 5 to 1654, which checks that the division by the block length still
  // holds far down the sheet.
  const TableShape cy30 = {.kind = TableKind::CYWeekly, .hasSpecies1 = true, .yearCount = 30, .yearlyEILines = true};
  // This table has no weather block as wide as that of Compare Years, so DD is column 5 and GI
  // column 6; the second block starts 15 columns further on, which puts its HWS in column 33.
  const TableShape clw = {.kind = TableKind::CLWeekly, .hasSpecies1 = true};
  const TableShape clwBoth = {.kind = TableKind::CLWeekly, .hasSpecies1 = true, .hasSpecies2 = true};
  using A = ClickAnswer;
  // The weekly kinds' request holds their constructor's location (7 for Compare Locations, 1
  // for Compare Years); the yearly kinds start with none.
  const ClickCase cases[] = {
      {.name = "CL GI value",
       .shape = cl1,
       .row = 4,
       .col = 10,
       .answer = A::Graph,
       .slot = 0,
       .location = 0,
       .resultId = 1},
      {.name = "CL HWS value",
       .shape = cl1,
       .row = 6,
       .col = 22,
       .answer = A::Graph,
       .slot = 0,
       .location = 2,
       .resultId = 13},
      {.name = "CL DD value",
       .shape = cl1,
       .row = 6,
       .col = 8,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 2,
       .resultId = 17},
      {.name = "CL EI value",
       .shape = cl1,
       .row = 5,
       .col = 9,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "CL name",
       .shape = cl1,
       .row = 5,
       .col = 4,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "CL second block, one species",
       .shape = cl1,
       .row = 4,
       .col = 26,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 0,
       .resultId = 17},
      {.name = "CL header row",
       .shape = cl1,
       .row = 3,
       .col = 10,
       .answer = A::Nothing,
       .slot = -1,
       .location = -1,
       .resultId = 17},
      {.name = "CL below the last row",
       .shape = cl1,
       .row = 7,
       .col = 10,
       .answer = A::Nothing,
       .slot = -1,
       .location = -1,
       .resultId = 17},
      {.name = "CL species 2 alone",
       .shape = cl2,
       .row = 4,
       .col = 10,
       .answer = A::Graph,
       .slot = 1,
       .location = 0,
       .resultId = 1},
      {.name = "CL species 2 alone, empty block",
       .shape = cl2,
       .row = 4,
       .col = 30,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 0,
       .resultId = 17},
      {.name = "CL both, second block GI",
       .shape = clBoth,
       .row = 5,
       .col = 26,
       .answer = A::Graph,
       .slot = 1,
       .location = 1,
       .resultId = 1},
      {.name = "CL both, second block HWS",
       .shape = clBoth,
       .row = 5,
       .col = 38,
       .answer = A::Graph,
       .slot = 1,
       .location = 1,
       .resultId = 13},
      {.name = "CL both, second block EI",
       .shape = clBoth,
       .row = 5,
       .col = 25,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "CL both, spacer",
       .shape = clBoth,
       .row = 5,
       .col = 23,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "MC target 1 Total",
       .shape = mc,
       .row = 7,
       .col = 13,
       .answer = A::Graph,
       .slot = 1,
       .location = 0,
       .resultId = 0},
      {.name = "MC target 0 Rel. Hum.",
       .shape = mc,
       .row = 8,
       .col = 11,
       .answer = A::Graph,
       .slot = 0,
       .location = 1,
       .resultId = 5},
      {.name = "MC target 2 Rain Pattern",
       .shape = mc,
       .row = 8,
       .col = 24,
       .answer = A::Graph,
       .slot = 2,
       .location = 1,
       .resultId = 4},
      {.name = "MC spacer",
       .shape = mc,
       .row = 7,
       .col = 12,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 0,
       .resultId = 6},
      {.name = "MC last spacer",
       .shape = mc,
       .row = 7,
       .col = 26,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 0,
       .resultId = 6},
      {.name = "MC past the blocks",
       .shape = mc,
       .row = 7,
       .col = 27,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 0,
       .resultId = 6},
      {.name = "MC name",
       .shape = mc,
       .row = 7,
       .col = 4,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 0,
       .resultId = 6},
      {.name = "MC header row",
       .shape = mc,
       .row = 6,
       .col = 13,
       .answer = A::Nothing,
       .slot = -1,
       .location = -1,
       .resultId = 6},
      {.name = "MC below the last row",
       .shape = mc,
       .row = 9,
       .col = 13,
       .answer = A::Nothing,
       .slot = -1,
       .location = -1,
       .resultId = 6},
      {.name = "CY DD of year 1's first week",
       .shape = cy3,
       .row = 60,
       .col = 10,
       .answer = A::LocationPopup,
       .slot = 1,
       .location = 1,
       .resultId = 17},
      {.name = "CY GI of year 1",
       .shape = cy3,
       .row = 60,
       .col = 11,
       .answer = A::Graph,
       .slot = 0,
       .location = 1,
       .resultId = 1},
      {.name = "CY week column of year 0",
       .shape = cy3,
       .row = 5,
       .col = 2,
       .answer = A::LocationPopup,
       .slot = 0,
       .location = 1,
       .resultId = 17},
      {.name = "CY EI line of year 0",
       .shape = cy3,
       .row = 58,
       .col = 3,
       .answer = A::LocationPopup,
       .slot = 0,
       .location = 1,
       .resultId = 17},
      {.name = "CY last row of the last block",
       .shape = cy3,
       .row = 169,
       .col = 4,
       .answer = A::LocationPopup,
       .slot = 2,
       .location = 1,
       .resultId = 17},
      {.name = "CY below the last block",
       .shape = cy3,
       .row = 170,
       .col = 11,
       .answer = A::Nothing,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "CY header row",
       .shape = cy3,
       .row = 4,
       .col = 11,
       .answer = A::Nothing,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "CY title row",
       .shape = cy3,
       .row = 3,
       .col = 9,
       .answer = A::Nothing,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "CY without EI lines, year 1 starts at 58",
       .shape = cy3NoEI,
       .row = 58,
       .col = 10,
       .answer = A::LocationPopup,
       .slot = 1,
       .location = 1,
       .resultId = 17},
      {.name = "CY without EI lines, below the blocks",
       .shape = cy3NoEI,
       .row = 164,
       .col = 10,
       .answer = A::Nothing,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "CY both, species 2 DD",
       .shape = cyBoth,
       .row = 120,
       .col = 25,
       .answer = A::LocationPopup,
       .slot = 2,
       .location = 1,
       .resultId = 17},
      {.name = "CY both, species 2 GI",
       .shape = cyBoth,
       .row = 120,
       .col = 26,
       .answer = A::Graph,
       .slot = 1,
       .location = 1,
       .resultId = 1},
      {.name = "CY both, spacer",
       .shape = cyBoth,
       .row = 120,
       .col = 24,
       .answer = A::LocationPopup,
       .slot = 2,
       .location = 1,
       .resultId = 17},
      {.name = "CY species 2 alone",
       .shape = cy2,
       .row = 6,
       .col = 23,
       .answer = A::Graph,
       .slot = 1,
       .location = 1,
       .resultId = 13},
      {.name = "CY species 2 alone, empty block",
       .shape = cy2,
       .row = 6,
       .col = 26,
       .answer = A::LocationPopup,
       .slot = 0,
       .location = 1,
       .resultId = 17},
      {.name = "CY 30 years, last row",
       .shape = cy30,
       .row = 1654,
       .col = 2,
       .answer = A::LocationPopup,
       .slot = 29,
       .location = 1,
       .resultId = 17},
      {.name = "CY 30 years, below",
       .shape = cy30,
       .row = 1655,
       .col = 2,
       .answer = A::Nothing,
       .slot = -1,
       .location = 1,
       .resultId = 17},
      {.name = "CL weekly DD",
       .shape = clw,
       .row = 10,
       .col = 5,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 7,
       .resultId = 17},
      {.name = "CL weekly GI",
       .shape = clw,
       .row = 10,
       .col = 6,
       .answer = A::Graph,
       .slot = 0,
       .location = 7,
       .resultId = 1},
      {.name = "CL weekly, empty second block",
       .shape = clw,
       .row = 10,
       .col = 21,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 7,
       .resultId = 17},
      {.name = "CL weekly both, second block HWS",
       .shape = clwBoth,
       .row = 10,
       .col = 33,
       .answer = A::Graph,
       .slot = 1,
       .location = 7,
       .resultId = 13},
      {.name = "CL weekly, RAIN",
       .shape = clw,
       .row = 10,
       .col = 3,
       .answer = A::LocationPopup,
       .slot = -1,
       .location = 7,
       .resultId = 17},
  };
  for (const ClickCase& c : cases) {
    LocationRequest before;
    // A value no rule would produce by itself, so finding it again afterwards shows that the stamp
    // was carried over from the old request.
    before.stamp = 99;
    // Starts at an ordinary id so that the 17 or 6 expected after a popup or an ignored click can
    // only come from the decision resetting it.
    before.resultId = 0;
    // Weekly tables are about one location, which a click must leave as it was; 7 is distinctive
    // enough to show that. The yearly kinds start at -1 and must get the location from the clicked
    // row, or stay at -1 when the row holds none.
    before.location = c.shape.kind == TableKind::CLWeekly ? 7 : c.shape.kind == TableKind::CYWeekly ? 1 : -1;
    const ClickDecision d = DecideDoubleClick(c.shape, before, c.row, c.col);
    EXPECT_EQ(d.answer, c.answer) << c.name;
    EXPECT_EQ(d.request.slot, c.slot) << c.name;
    EXPECT_EQ(d.request.location, c.location) << c.name;
    EXPECT_EQ(d.request.resultId, c.resultId) << c.name;
    EXPECT_EQ(d.request.stamp, 99) << c.name;
  }
}

// These kinds answer no click at all, and unlike an ignored click in the other tables, the result
// id is not reset either.
TEST(TableRules, TablesWithoutDoubleClickKeepTheirRequest) {
  // Three different values, none of them -1 or 17, so a field that was reset or swapped with
  // another would be noticed.
  LocationRequest before;
  before.slot = 4;
  before.location = 2;
  before.resultId = 3;
  for (TableKind kind : {TableKind::CYYearly, TableKind::LocMetData}) {
    // Row 6 and column 10 lie inside the data area of the clickable tables, so it is the kind, not
    // the position, that makes the answer Nothing.
    const ClickDecision d = DecideDoubleClick({.kind = kind, .hasSpecies1 = true, .yearCount = 3}, before, 6, 10);
    EXPECT_EQ(d.answer, ClickAnswer::Nothing);
    EXPECT_EQ(d.request.slot, 4);
    EXPECT_EQ(d.request.location, 2);
    EXPECT_EQ(d.request.resultId, 3);
  }
}

// One location row as it arrives, and which of its three texts should be written. Flags not named
// in a case are false, so an empty pair of braces means that the row repeats all three.
struct GroupRow {
  const char* continent;
  const char* country;
  const char* state;
  LocationGrouping::Shown shown;
};

// A text is compared with the last one written in its column, not with the row above, and a change
// in one column does not restart the columns to its right. The state nostates is neither written
// nor remembered.
TEST(TableRules, LocationGrouping) {
  // Each column is compared only with the last text written in it.
  const GroupRow rows[] = {
      {"Africa", "Kenya", "Coast", {.continent = true, .country = true, .state = true}},  // Malindi
      {"Africa", "Kenya", "Coast", {}},                                                   // Mombasa
      // Tanga: a new country, but Coast equals the last state written.
      {"Africa", "Tanzania", "Coast", {.country = true}},
      {"Africa", "Tanzania", "nostates", {}},
      // "nostates" was not written, so Coast is still the last state.
      {"Africa", "Tanzania", "Coast", {}},
      {"Africa", "Tanzania", "Tanga", {.state = true}},
      // A new continent leaves equal countries and states empty too.
      {"Asia", "Tanzania", "Tanga", {.continent = true}},
      {"Asia", "India", "nostates", {.country = true}},
      {"Asia", "India", "Tanga", {}},
      {"Africa", "Kenya", "Coast", {.continent = true, .country = true, .state = true}},
      // Comparisons are exact.
      {"Africa", "kenya", "coast", {.country = true, .state = true}},
  };
  // One object for the whole list, since it holds the last written texts; creating it inside the
  // loop would make every row look like the first.
  LocationGrouping grouping;
  int i = 0;
  for (const GroupRow& r : rows) {
    // The call also updates the remembered texts, so it must happen exactly once per row and in
    // the order of the list.
    EXPECT_EQ(grouping.Next(r.continent, r.country, r.state), r.shown) << "row " << i;
    // The index serves only the failure message, as the rows carry no name of their own.
    ++i;
  }
}

}  // namespace
