// The spreadsheet table window's cell cursor and columns: number formats and rounding, widths
// remembered across hiding and showing, writes outside the sheet ignored, fonts and the dump.
#include "results/mdisstable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "resultstest.h"

namespace {

using resultstest::FixtureTable;

// Each test gets a freshly made table of 6 rows and 5 columns. Row 1 already holds the header's
// generated line, so the tests write from row 2 down.
class SheetTableTest : public resultstest::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    table = MakeTable(6, 5);
  }
  // Goes through table on each call, so after a test assigns another table the checks read the new
  // one's model.
  const fw::SheetModel& Model() { return table->Sheet().Model(); }
  FixtureTable* table = nullptr;
};

TEST_F(SheetTableTest, NumbersShowInTheirFormatRoundedHalfAwayFromZero) {
  // The ties are values a float holds exactly: 2.5, 0.125 and 1.0625 lie precisely half-way, and
  // rounding to even would show 2, 0.12 and 1.062 instead. The two small negatives round to zero
  // and must lose their minus sign.
  const struct {
    float value;
    int decimals;
    // The first decimal is a required 0 and later ones are an optional #, so 7 with three decimals
    // shows as 7.0, not 7.000.
    const char* format;
    const char* shown;
  } cases[] = {
      {.value = 3.25f, .decimals = 0, .format = "#0", .shown = "3"},
      {.value = 3.25f, .decimals = 2, .format = "#0.0#", .shown = "3.25"},
      {.value = 3.2f, .decimals = 2, .format = "#0.0#", .shown = "3.2"},
      {.value = 102.36f, .decimals = 1, .format = "#0.0", .shown = "102.4"},
      {.value = 2.5f, .decimals = 0, .format = "#0", .shown = "3"},
      {.value = -2.5f, .decimals = 0, .format = "#0", .shown = "-3"},
      {.value = 0.125f, .decimals = 2, .format = "#0.0#", .shown = "0.13"},
      {.value = 0.75f, .decimals = 1, .format = "#0.0", .shown = "0.8"},
      {.value = -0.04f, .decimals = 1, .format = "#0.0", .shown = "0.0"},
      {.value = -0.4f, .decimals = 0, .format = "#0", .shown = "0"},
      {.value = 7.0f, .decimals = 3, .format = "#0.0##", .shown = "7.0"},
      {.value = 1.0625f, .decimals = 3, .format = "#0.0##", .shown = "1.063"},
  };
  for (const auto& c : cases) {
    // The same cell serves all cases, so the format left by the case before must be replaced.
    table->SetActiveCell(2, 2);
    table->PutNumbers(&c.value, 1, c.decimals);
    EXPECT_EQ(Model().CellFormat(2, 2).Text(), c.format) << c.value;
    EXPECT_EQ(Model().DisplayText(2, 2), c.shown) << c.value << " with " << c.decimals;
    EXPECT_EQ(table->GetColumn(), 3);
  }
}

TEST_F(SheetTableTest, IntegersTakeTheFormatTheirCellAlreadyHas) {
  const float rain[] = {512.34f, 9.0f};
  table->SetActiveCell(3, 1);
  table->PutNumbers(rain, 2, 1);
  const int counts[] = {7, 12};
  table->PutInts(counts, 2);  // the first lands in the cell after the numbers, which has their format
  EXPECT_EQ(table->GetColumn(), 5);
  EXPECT_EQ(Model().DisplayText(3, 1), "512.3");
  EXPECT_EQ(Model().DisplayText(3, 2), "9.0");
  EXPECT_EQ(Model().DisplayText(3, 3), "7.0");
  EXPECT_EQ(Model().DisplayText(3, 4), "12");
  // No numbers: the format goes on the cursor's cell only, the cursor stays.
  table->SetActiveCell(4, 2);
  // With a count of 0 the one extra cell is the cursor's own, and the null pointer must not be
  // read.
  table->PutNumbers(nullptr, 0, 2);
  EXPECT_EQ(table->GetColumn(), 2);
  EXPECT_EQ(Model().CellFormat(4, 2).Text(), "#0.0#");
  EXPECT_TRUE(Model().CellFormat(4, 3).general);
}

// A column has two widths: the one asked for, in characters, and the sheet's, normally 2
// characters wider. So 15 becomes 17 * 256 = 4352, and 4.5 becomes 6.5 * 256 = 1664.
TEST_F(SheetTableTest, WidthsAreRememberedAcrossHideAndShow) {
  const int unit = 256;
  struct Step {
    const char* what;
    void (*act)(FixtureTable&);
    int sheetWidth;    // of column 3, in 1/256 characters
    // Hiding sets the sheet's width to 0 but leaves this value alone, which lets ShowColumn bring
    // the old width back.
    float remembered;  // characters
  };
  // The steps act on one table and build on each other, so their order matters. A width of 0 is
  // the special case: SetColumnWidth gives the sheet 3 characters, while ShowColumn, working from
  // the remembered 0, gives 2.
  const Step steps[] = {
      {.what = "set up", .act = [](FixtureTable&) {}, .sheetWidth = 10 * unit, .remembered = 8},
      {.what = "15 wide",
       .act = [](FixtureTable& t) { t.SetColumnWidth(15, 3); },
       .sheetWidth = 17 * unit,
       .remembered = 15},
      {.what = "hidden", .act = [](FixtureTable& t) { t.HideColumn(3); }, .sheetWidth = 0, .remembered = 15},
      {.what = "hidden again", .act = [](FixtureTable& t) { t.HideColumn(3); }, .sheetWidth = 0, .remembered = 15},
      {.what = "shown", .act = [](FixtureTable& t) { t.ShowColumn(3); }, .sheetWidth = 17 * unit, .remembered = 15},
      {.what = "shown twice",
       .act = [](FixtureTable& t) { t.ShowColumn(3); },
       .sheetWidth = 17 * unit,
       .remembered = 15},
      {.what = "width 0",
       .act = [](FixtureTable& t) { t.SetColumnWidth(0, 3); },
       .sheetWidth = 3 * unit,
       .remembered = 0},
      {.what = "shown from 0",
       .act = [](FixtureTable& t) { t.ShowColumn(3); },
       .sheetWidth = 2 * unit,
       .remembered = 0},
      {.what = "hidden from 2", .act = [](FixtureTable& t) { t.HideColumn(3); }, .sheetWidth = 0, .remembered = 0},
      {.what = "4.5 wide",
       .act = [](FixtureTable& t) { t.SetColumnWidth(4.5f, 3); },
       .sheetWidth = 1664,
       .remembered = 4.5f},
      // Columns outside the sheet change nothing.
      {.what = "outside",
       .act =
           [](FixtureTable& t) {
             for (int col : {0, -1, 6, 100}) {
               t.SetColumnWidth(20, col);
               t.HideColumn(col);
               t.ShowColumn(col);
             }
           },
       .sheetWidth = 1664,
       .remembered = 4.5f},
  };
  for (const Step& step : steps) {
    step.act(*table);
    int width = -1;
    table->Sheet().GetColWidth(3, &width);
    EXPECT_EQ(width, step.sheetWidth) << step.what;
    EXPECT_EQ(table->GetRememberedWidth(3), step.remembered) << step.what;
    EXPECT_EQ(Model().IsColHidden(3), step.sheetWidth == 0) << step.what;
  }
  for (int col : {1, 2, 4, 5}) EXPECT_FALSE(Model().IsColHidden(col)) << col;
}

// PutText moves the cursor one column on, so two calls from column 1 end at 3. PutTabbedText
// spreads its parts over columns 3, 4 and 5 but leaves the cursor at 3.
TEST_F(SheetTableTest, CursorWritesLeftToRightAndTopToBottom) {
  table->SetActiveCell(2, 1);
  table->PutText("  Alice Springs");  // leading blanks kept
  table->PutText("NT");
  EXPECT_EQ(table->GetColumn(), 3);
  table->PutTabbedText("a\tb\tc");  // the cursor stays
  EXPECT_EQ(table->GetColumn(), 3);
  table->NewRow(1);
  EXPECT_EQ(table->GetRow(), 3);
  EXPECT_EQ(table->GetColumn(), 1);
  table->MoveRight(3);
  table->GoToRow(5);
  EXPECT_EQ(table->GetRow(), 5);
  EXPECT_EQ(table->GetColumn(), 4);
  table->GoToColumn(2);
  EXPECT_EQ(table->GetColumn(), 2);
  EXPECT_EQ(Model().Text(2, 1), "  Alice Springs");
  EXPECT_EQ(Model().Text(2, 2), "NT");
  EXPECT_EQ(Model().Text(2, 3), "a");
  EXPECT_EQ(Model().Text(2, 5), "c");
}

TEST_F(SheetTableTest, WritesOutsideTheSheetAreIgnored) {
  const std::string before = table->CellDump();
  const float values[] = {1, 2, 3, 4};
  const int ints[] = {5, 6};
  const struct {
    const char* what;
    int row, col;
    // The lambdas capture nothing, so that they convert to a plain function pointer; the arrays
    // therefore come in as parameters.
    void (*write)(FixtureTable&, const float*, const int*);
  } cases[] = {
      {.what = "text past the last column",
       .row = 2,
       .col = 6,
       .write = [](FixtureTable& t, const float*, const int*) { t.PutText("x"); }},
      {.what = "numbers past the last row",
       .row = 7,
       .col = 1,
       .write = [](FixtureTable& t, const float* v, const int*) { t.PutNumbers(v, 4, 1); }},
      {.what = "ints far away",
       .row = 1000,
       .col = 1000,
       .write = [](FixtureTable& t, const float*, const int* i) { t.PutInts(i, 2); }},
      {.what = "tabbed text past the edge",
       .row = 7,
       .col = 6,
       .write = [](FixtureTable& t, const float*, const int*) { t.PutTabbedText("p\tq"); }},
      {.what = "a bigger font outside",
       .row = 9,
       .col = 2,
       .write = [](FixtureTable& t, const float*, const int*) { t.PutString("big", 14); }},
  };
  for (const auto& c : cases) {
    // The cursor has to accept a place past the last row or column. If it stayed inside, the write
    // after it would land in a real cell and change the dump.
    table->SetActiveCell(c.row, c.col);
    c.write(*table, values, ints);
    EXPECT_EQ(table->CellDump(), before) << c.what;
  }
  // Moving before (1, 1) leaves the cursor where it was.
  table->SetActiveCell(3, 2);
  // Column 2 less 5 would be -3, so the move is refused as a whole and not cut off at column 1.
  table->MoveRight(-5);
  EXPECT_EQ(table->GetColumn(), 2);
  table->SetActiveCell(0, 0);
  EXPECT_EQ(table->GetRow(), 3);
}

TEST_F(SheetTableTest, NumbersAcrossTheRightEdgeAreClipped) {
  const float values[] = {1.5f, 2.5f, 3.5f, 4.5f};
  // Four values from column 4 would reach column 7, so 1.5 and 2.5 fit and the other two are
  // dropped. The sheet must not grow to take them.
  table->SetActiveCell(2, 4);
  table->PutNumbers(values, 4, 1);
  EXPECT_EQ(Model().DisplayText(2, 4), "1.5");
  EXPECT_EQ(Model().DisplayText(2, 5), "2.5");
  EXPECT_EQ(Model().Cols(), 5);
  EXPECT_EQ(Model().LastFilledCol(), 5);
  // The user's selection is not moved by the fill.
  EXPECT_EQ(Model().Selection(), (fw::SheetRange{1, 1, 1, 1}));
}

TEST_F(SheetTableTest, ALargerFontMakesOnlyItsRowHigher) {
  const int normal = Model().RowHeightHalfPoints(3);
  table->SetActiveCell(3, 2);
  // A size above 0 gives the cell its own font in the sheet's face. The cursor moves on to column
  // 3, where the unsized text below goes.
  table->PutString("    Species A", 14);
  EXPECT_EQ(table->GetColumn(), 3);
  EXPECT_EQ(Model().CellFont(3, 2).size, 14);
  EXPECT_EQ(Model().CellFont(3, 2).face, "Arial");
  EXPECT_FALSE(Model().HasOwnFont(3, 3));
  EXPECT_EQ(Model().RowHeightHalfPoints(3), fw::SheetModel::RowHeightForFontSize(14));
  EXPECT_EQ(Model().RowHeightHalfPoints(2), normal);
  EXPECT_EQ(Model().RowHeightHalfPoints(4), normal);
  table->PutString("plain", 0);  // no size: the cell keeps the sheet's font
  EXPECT_FALSE(Model().HasOwnFont(3, 3));
}

TEST_F(SheetTableTest, DumpListsColumnsAndCells) {
  // A table made at a known moment, so that its generated line is known to the minute.
  setenv("TZ", "UTC", 1);
  tzset();
  // The header writes its time while the table is made, so the clock has to be set before
  // MakeTable; the table from SetUp was made too early and is replaced.
  services.clock->now = 1781000000;  // Tue Jun  9 10:13:20 2026 UTC
  table = MakeTable(6, 5);
  const float rain = 512.34f;
  table->SetActiveCell(2, 1);
  table->PutText("Alice Springs");
  table->PutNumbers(&rain, 1, 0);
  table->SetColumnWidth(4, 3);
  table->HideColumn(5);
  table->SetActiveCell(3, 2);
  table->PutString("  Title", 14);
  // Columns come first, then the filled cells row by row. Widths are the remembered ones, without
  // the 2 characters added for the sheet, so the hidden column 5 still reports 8. The cell after
  // the number has its format but no text and is not listed.
  EXPECT_EQ(table->CellDump(),
            "col 1 width 12 heading \"NAME\"\n"
            "col 2 width 8 heading \"A\"\n"
            "col 3 width 4 heading \"B\"\n"
            "col 4 width 8 heading \"C\"\n"
            "col 5 hidden width 8 heading \"D\"\n"
            "R1C1 \"Generated:   Tue Jun  9 10:13 2026\"\n"
            "R2C1 \"Alice Springs\"\n"
            "R2C2 #0 \"512\"\n"
            "R3C2 \"  Title\" font 14\n");
}

TEST_F(SheetTableTest, TheSheetIsSetUpReadOnlyWithoutGridOrRowHeadings) {
  const fw::SheetSwitches& s = Model().Switches();
  EXPECT_FALSE(s.allowDelete);
  EXPECT_FALSE(s.allowEditHeaders);
  EXPECT_FALSE(s.allowFillRange);
  EXPECT_FALSE(s.allowMoveRange);
  EXPECT_FALSE(s.showRowHeadings);
  EXPECT_FALSE(s.showGridLines);  // the fixture's header switched them off
  EXPECT_EQ(Model().Rows(), 6);
  EXPECT_EQ(Model().Cols(), 5);
  EXPECT_EQ(Model().DefaultFont().face, "Arial");
  EXPECT_EQ(Model().DefaultFont().size, 10);
  EXPECT_EQ(table->GetRow(), 2) << "the header leaves the cursor in column 1 of the next row";
  EXPECT_TRUE(Model().Repaint());
}

TEST_F(SheetTableTest, SizesAreKeptInsideTheSheetsLimitsAndAFailedCreateIsNoTable) {
  // Rows and columns are limited separately: 0 rows and -3 columns both become 1, 5500 by 38
  // passes unchanged, and one more than a maximum becomes that maximum.
  const struct {
    int rows, cols;
    int expectedRows, expectedCols;
  } cases[] = {
      {.rows = 0, .cols = -3, .expectedRows = 1, .expectedCols = 1},
      {.rows = 5500, .cols = 38, .expectedRows = 5500, .expectedCols = 38},
      {.rows = fw::SheetModel::kMaxRows + 1,
       .cols = fw::SheetModel::kMaxCols + 1,
       .expectedRows = fw::SheetModel::kMaxRows,
       .expectedCols = fw::SheetModel::kMaxCols},
  };
  for (const auto& c : cases) {
    FixtureTable* sized = MakeTable(c.rows, c.cols);
    EXPECT_EQ(sized->GetRows(), c.expectedRows);
    EXPECT_EQ(sized->GetCols(), c.expectedCols);
    EXPECT_EQ(sized->Sheet().Model().Rows(), c.expectedRows);
    EXPECT_EQ(sized->Sheet().Model().Cols(), c.expectedCols);
    // Uses the last column of the adjusted size, to show that the remembered widths reach as far
    // as the sheet does.
    sized->SetColumnWidth(4, c.expectedCols);
    EXPECT_EQ(sized->GetRememberedWidth(c.expectedCols), 4.0f);
  }
  // A client that has no window of its own cannot hold a table.
  fw::MdiClient lone;
  // After the failed Create the test deletes the table itself, while the client it was built with
  // still exists.
  auto* orphan = new FixtureTable(3, 3, lone);
  EXPECT_FALSE(orphan->Create());
  delete orphan;
}

}  // namespace
