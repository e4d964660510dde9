// Tests of the sheet model: number formats, widths, clipping, fonts, the repaint batching and
// the tab- and comma-separated writers.
#include "platform/sheetmodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testfiles.h"

namespace {

using fw::CellKind;
using fw::SheetCode;
using fw::SheetModel;
using fw::SheetRange;

// One row of the table below. The test puts value into a cell after asking for format, so a row
// states both what the cell shows and, through a null shown, that the format must be turned down
// with BadFormat.
struct FormatCase {
  const char* format;
  double value;
  const char* shown;  // nullptr: the format is refused
};

// clang-format off
const FormatCase kFormatCases[] = {
    {.format = "#0", .value = 3.25, .shown = "3"},
    {.format = "#0", .value = 2.5, .shown = "3"},
    {.format = "#0", .value = -2.5, .shown = "-3"},
    {.format = "#0", .value = -0.4, .shown = "0"},
    {.format = "#0.0", .value = 3.25, .shown = "3.3"},
    {.format = "#0.0", .value = -0.04, .shown = "0.0"},
    {.format = "#0.0", .value = 7.0, .shown = "7.0"},
    {.format = "#0.0#", .value = 3.25, .shown = "3.25"},
    {.format = "#0.0#", .value = 3.2, .shown = "3.2"},
    {.format = "#0.0#", .value = 3.0, .shown = "3.0"},
    {.format = "#0.0##", .value = 0.0005, .shown = "0.001"},
    {.format = "#0.0##", .value = 12.34567, .shown = "12.346"},
    {.format = "#0.00", .value = 1.005, .shown = "1.01"},
    {.format = "0", .value = 1234.5, .shown = "1235"},
    {.format = "", .value = 1.0, .shown = nullptr},
    {.format = "#", .value = 1.0, .shown = nullptr},
    {.format = "#0.", .value = 1.0, .shown = nullptr},
    {.format = "#0.#0", .value = 1.0, .shown = nullptr},
    {.format = "#,##0", .value = 1.0, .shown = nullptr},
    {.format = "General", .value = 1.0, .shown = nullptr},
};
// clang-format on

TEST(SheetModelTest, NumberFormatsRoundHalfAwayFromZero) {
  // Each row of the table gets a sheet of its own, so a format left by one case cannot hide the
  // result of the next.
  for (const FormatCase& c : kFormatCases) {
    SheetModel sheet(2, 2);
    // The cell is given a known format first. Without it a refused format could not be told from
    // one that quietly reset the cell: after a refusal the format text must still read "#0.0".
    sheet.SetNumberFormat(SheetRange{1, 1, 1, 1}, "#0.0");
    const SheetCode code = sheet.SetNumberFormat(SheetRange{1, 1, 1, 1}, c.format);
    sheet.SetNumber(1, 1, c.value);
    if (c.shown) {
      EXPECT_EQ(code, SheetCode::Ok) << c.format;
      // Rounding goes by the decimal digits a user would read. The double nearest to 1.005 lies
      // slightly below it, so cutting its exact value at two places would give 1.00, yet "#0.00"
      // must show 1.01. Values that round to zero lose their sign: -0.4 in "#0" shows "0", not
      // "-0".
      EXPECT_EQ(sheet.DisplayText(1, 1), c.shown) << c.format << " " << c.value;
    } else {
      EXPECT_EQ(code, SheetCode::BadFormat) << c.format;
      EXPECT_EQ(sheet.CellFormat(1, 1).Text(), "#0.0") << "a refused format changes nothing";
    }
  }
}

// Follows one sheet through the general format, a format set on a block, and text and numbers
// replacing each other. It pins that value and format are kept apart: writing one leaves the other
// as it was.
TEST(SheetModelTest, NumbersWithoutFormatShowInTheCellsFormat) {
  SheetModel sheet(3, 3);
  EXPECT_EQ(sheet.SetNumber(1, 1, 42.0), SheetCode::Ok);
  EXPECT_EQ(sheet.DisplayText(1, 1), "42");
  // Negative zero shows as plain "0" here, although the sheet keeps its sign bit;
  // CellsKeepEveryValueExactly checks the stored value.
  sheet.SetNumber(1, 2, -0.0);
  EXPECT_EQ(sheet.DisplayText(1, 2), "0");
  // The sum as a double is 0.30000000000000004. The general format must show "0.3", so it shows
  // fewer digits than the 17 a double may need.
  sheet.SetNumber(1, 3, 0.1 + 0.2);
  EXPECT_EQ(sheet.DisplayText(1, 3), "0.3");
  // A format set on a block holds for numbers written later, and stays when the text changes.
  sheet.SetNumberFormat(SheetRange{2, 1, 2, 3}, "#0.0#");
  // The order matters: the text goes into a formatted cell and the number then replaces it. The
  // number must come out as "5.0", which proves that the text did not take the format away, and
  // Text must give an empty string for a cell that now holds a number.
  sheet.SetText(2, 2, "x");
  sheet.SetNumber(2, 2, 5.0);
  EXPECT_EQ(sheet.DisplayText(3, 3), "");
  sheet.SetText(3, 3, "  verbatim\t text ");
  EXPECT_EQ(sheet.DisplayText(2, 2), "5.0");
  EXPECT_EQ(sheet.Text(2, 2), "");
  EXPECT_EQ(sheet.DisplayText(3, 3), "  verbatim\t text ");
  EXPECT_EQ(sheet.Kind(3, 3), CellKind::Text);
}

// The arguments of SetColWidth are first column, last column and width. The steps run on one sheet
// and build on each other, so moving one changes what the later ones find.
TEST(SheetModelTest, WidthsAcrossHideAndShow) {
  SheetModel sheet(2, 4);
  EXPECT_EQ(sheet.ColWidth(3), SheetModel::kDefaultColumnWidth);
  EXPECT_EQ(sheet.SetColWidth(2, 3, 768), SheetCode::Ok);
  EXPECT_EQ(sheet.ColWidth(2), 768);
  // Width 0 is how a column is hidden; there is no separate call for it here. Giving the column a
  // width above 0 shows it again, as the step with 2048 checks.
  EXPECT_EQ(sheet.SetColWidth(3, 3, 0), SheetCode::Ok);
  EXPECT_TRUE(sheet.IsColHidden(3));
  EXPECT_EQ(sheet.ColWidth(2), 768) << "hiding one column leaves its neighbour";
  EXPECT_EQ(sheet.SetColWidth(3, 3, 2048), SheetCode::Ok);
  EXPECT_FALSE(sheet.IsColHidden(3));
  EXPECT_EQ(sheet.ColWidth(3), 2048);
  // Reversed and partly outside: clipped to the sheet; wholly outside: refused.
  EXPECT_EQ(sheet.SetColWidth(9, 3, 512), SheetCode::Ok);
  // The call asked for columns 9 to 3 on a sheet of four. Put in order that is 3 to 9, and clipped
  // it is 3 to 4, so both of these columns take 512 and the answer is still Ok.
  EXPECT_EQ(sheet.ColWidth(3), 512);
  EXPECT_EQ(sheet.ColWidth(4), 512);
  EXPECT_EQ(sheet.SetColWidth(5, 7, 100), SheetCode::OutsideSheet);
  EXPECT_EQ(sheet.SetColWidth(-3, 0, 100), SheetCode::OutsideSheet);
  EXPECT_EQ(sheet.ColWidth(1), SheetModel::kDefaultColumnWidth);
  // A column outside the sheet has width 0, not the default width. Column 1, which no accepted
  // call reached, still has the default.
  EXPECT_EQ(sheet.ColWidth(5), 0);
}

// A position and the answer expected from a write there. The same answer must come from writing a
// text, a number and a font.
struct WriteCase {
  int row;
  int col;
  SheetCode code;
};

// The sheet in the test has 3 rows and 4 columns. The two accepted positions are its first and
// last corners; the refused ones lie one step past each of its four edges, and the last is far
// outside in both directions at once.
const WriteCase kWriteCases[] = {
    {.row = 1, .col = 1, .code = SheetCode::Ok},
    {.row = 3, .col = 4, .code = SheetCode::Ok},
    {.row = 0, .col = 1, .code = SheetCode::OutsideSheet},
    {.row = 1, .col = 0, .code = SheetCode::OutsideSheet},
    {.row = 4, .col = 1, .code = SheetCode::OutsideSheet},
    {.row = 1, .col = 5, .code = SheetCode::OutsideSheet},
    {.row = -7, .col = 99, .code = SheetCode::OutsideSheet},
};

TEST(SheetModelTest, WritesOutsideTheSheetChangeNothing) {
  for (const WriteCase& c : kWriteCases) {
    SheetModel sheet(3, 4);
    int changes = 0;
    // The listener counts notifications. Repaint is on, so a refused write that still reported a
    // change would be seen here at once.
    sheet.SetChangeListener([&] { ++changes; });
    EXPECT_EQ(sheet.SetText(c.row, c.col, "t"), c.code) << c.row << "," << c.col;
    EXPECT_EQ(sheet.SetNumber(c.row, c.col, 1.0), c.code) << c.row << "," << c.col;
    EXPECT_EQ(sheet.SetCellFont(c.row, c.col, fw::SheetFont{"Arial", 14}), c.code);
    // The number is written after the text, so an accepted position ends as a Number cell. For a
    // refused position this line also shows that reading outside the sheet is allowed and gives
    // Empty.
    EXPECT_EQ(sheet.Kind(c.row, c.col), c.code == SheetCode::Ok ? CellKind::Number : CellKind::Empty);
    if (c.code != SheetCode::Ok) {
      EXPECT_EQ(changes, 0);
      EXPECT_EQ(sheet.LastFilledRow(), 0);
    }
  }
}

// A block asked for, the block that must be selected afterwards, and the code returned. With
// OutsideSheet the selected block is the one a new sheet starts with, cell (1, 1), since a refused
// selection leaves the old one.
struct SelectionCase {
  SheetRange asked;
  SheetRange selected;
  SheetCode code;
};

// The sheet has 5 rows and 4 columns. Corners are put in order before clipping: {3, 3, 2, 1}
// becomes rows 2 to 3 and columns 1 to 3. {0, 0, 9, 9} is cut to the whole sheet, {1, 1, 5, 4}. A
// block with no cell in common with the sheet is refused.
const SelectionCase kSelectionCases[] = {
    {.asked = {2, 2, 3, 3}, .selected = {2, 2, 3, 3}, .code = SheetCode::Ok},
    {.asked = {3, 3, 2, 1}, .selected = {2, 1, 3, 3}, .code = SheetCode::Ok},
    // A row of numbers ending at the last column selects one cell past it.
    {.asked = {2, 3, 2, 5}, .selected = {2, 3, 2, 4}, .code = SheetCode::Ok},
    {.asked = {0, 0, 9, 9}, .selected = {1, 1, 5, 4}, .code = SheetCode::Ok},
    {.asked = {6, 1, 8, 2}, .selected = {1, 1, 1, 1}, .code = SheetCode::OutsideSheet},
    {.asked = {1, 5, 2, 9}, .selected = {1, 1, 1, 1}, .code = SheetCode::OutsideSheet},
    {.asked = {-2, -2, 0, 0}, .selected = {1, 1, 1, 1}, .code = SheetCode::OutsideSheet},
};

TEST(SheetModelTest, SelectionsAreClippedToTheSheet) {
  for (const SelectionCase& c : kSelectionCases) {
    SheetModel sheet(5, 4);
    EXPECT_EQ(sheet.SetSelection(c.asked), c.code);
    EXPECT_EQ(sheet.Selection(), c.selected)
        << c.asked.row1 << "," << c.asked.col1 << " " << c.asked.row2 << "," << c.asked.col2;
  }
  // Number formats on a block follow the same clipping.
  SheetModel sheet(2, 3);
  // The block covers columns 2 to 4 of a sheet with three, so the format lands in columns 2 and 3
  // and the answer is Ok. A block that starts below the last row is refused instead.
  EXPECT_EQ(sheet.SetNumberFormat(SheetRange{1, 2, 1, 4}, "#0.0"), SheetCode::Ok);
  EXPECT_EQ(sheet.CellFormat(1, 3).Text(), "#0.0");
  EXPECT_EQ(sheet.SetNumberFormat(SheetRange{3, 1, 3, 3}, "#0.0"), SheetCode::OutsideSheet);
}

// The active cell may stand one column past the edge, as it does after a row has been filled to
// its end. Code that writes at the cursor relies on the write being refused there and not falling
// back to the last column.
TEST(SheetModelTest, ACursorPastTheLastColumnWritesNothing) {
  SheetModel sheet(2, 3);
  sheet.SetText(1, 3, "last");
  // The returned code is OutsideSheet and yet the cursor moves, so a caller cannot take that code
  // to mean that nothing happened. Row 0 further down behaves differently: it is refused and the
  // cursor stays at (1, 4).
  EXPECT_EQ(sheet.SetActiveCell(1, 4), SheetCode::OutsideSheet);
  EXPECT_EQ(sheet.ActiveCol(), 4) << "the cursor stands past the edge";
  EXPECT_EQ(sheet.SetText(sheet.ActiveRow(), sheet.ActiveCol(), "lost"), SheetCode::OutsideSheet);
  EXPECT_EQ(sheet.Text(1, 3), "last");
  EXPECT_EQ(sheet.SetActiveCell(0, 2), SheetCode::OutsideSheet);
  EXPECT_EQ(sheet.ActiveRow(), 1);
  EXPECT_EQ(sheet.ActiveCol(), 4);
  // Shrinking drops what lies outside; growing brings back empty cells.
  sheet.SetText(2, 1, "row two");
  // The selection reaches into row 2 so that the shrink to one row has something to cut: {1, 1, 2,
  // 3} must become {1, 1, 1, 3}.
  sheet.SetSelection(SheetRange{1, 1, 2, 3});
  EXPECT_EQ(sheet.SetMaxRow(1), SheetCode::Ok);
  EXPECT_EQ(sheet.Selection(), (SheetRange{1, 1, 1, 3}));
  EXPECT_EQ(sheet.SetMaxRow(2), SheetCode::Ok);
  EXPECT_TRUE(sheet.IsEmpty(2, 1));
  // TooLarge is the answer for both ends of the allowed size, zero columns as well as one row more
  // than kMaxRows. Neither call may change the sheet, so it still has two rows.
  EXPECT_EQ(sheet.SetMaxCol(0), SheetCode::TooLarge);
  EXPECT_EQ(sheet.SetMaxRow(SheetModel::kMaxRows + 1), SheetCode::TooLarge);
  EXPECT_EQ(sheet.Rows(), 2);
}

// Text is laid out from a start cell: a tab moves one column right and a line end moves to the
// next row, back at the start column.
TEST(SheetModelTest, TabbedTextFillsCellsRowByRow) {
  SheetModel sheet(3, 3);
  sheet.SetText(1, 3, "old");
  int changes = 0;
  sheet.SetChangeListener([&] { ++changes; });
  // Started at (1, 2), the first line gives "a" and an empty part, which must wipe the "old" in
  // (1, 3). Its "\r\n" counts as one line end. In the second line "d" would fall in column 4 of a
  // three-column sheet, so the code is OutsideSheet although "b" and "c" are written.
  EXPECT_EQ(sheet.SetTabbedText(1, 2, "a\t\r\nb\tc\td\n"), SheetCode::OutsideSheet);
  EXPECT_EQ(changes, 1) << "one notification for the whole text";
  EXPECT_EQ(sheet.Text(1, 2), "a");
  EXPECT_TRUE(sheet.IsEmpty(1, 3)) << "an empty part empties its cell";
  EXPECT_EQ(sheet.Text(2, 2), "b");
  EXPECT_EQ(sheet.Text(2, 3), "c");
  EXPECT_TRUE(sheet.IsEmpty(3, 2)) << "the last line end starts no row";
  EXPECT_EQ(sheet.SetTabbedText(3, 1, "x\ty"), SheetCode::Ok);
  EXPECT_EQ(sheet.Text(3, 2), "y");
}

// With repaint off, changes are only remembered; turning it on again sends a single notification
// if there was at least one. The counter is never reset, so each expected number includes those
// before it.
TEST(SheetModelTest, OneNotificationPerRepaintOn) {
  SheetModel sheet(100, 10);
  int changes = 0;
  sheet.SetChangeListener([&] { ++changes; });
  sheet.SetText(1, 1, "on");
  EXPECT_EQ(changes, 1) << "with repaint on each change tells at once";
  sheet.SetRepaint(false);
  // Three changes a round, of cells, width and selection, make 300 in all. The font and the row
  // heights after the loop are added as two further kinds of change, and the count must still
  // stand at 1 until repaint comes back on.
  for (int r = 1; r <= 100; ++r) {
    sheet.SetNumber(r, 2, r);
    sheet.SetColWidth(3, 3, r);
    sheet.SetSelection(SheetRange{r, 1, r, 2});
  }
  sheet.SetCellFont(2, 2, fw::SheetFont{"Arial", 14});
  sheet.FitRowHeights(SheetRange{1, 1, 100, 10});
  EXPECT_EQ(changes, 1);
  sheet.SetRepaint(true);
  EXPECT_EQ(changes, 2);
  sheet.SetRepaint(false);
  sheet.SetRepaint(true);
  EXPECT_EQ(changes, 2) << "nothing changed while off: no notification";
  sheet.SetRepaint(false);
  // Row 500 of a sheet with 100 rows. If the write marked the sheet as changed before checking its
  // position, turning repaint on would raise the count to 3.
  sheet.SetText(500, 1, "outside");
  sheet.SetRepaint(true);
  EXPECT_EQ(changes, 2) << "a refused write is no change";
}

// Row heights do not follow the fonts by themselves: setting a font leaves the height alone, and
// FitRowHeights then takes the fonts of the columns in its block into account.
TEST(SheetModelTest, CellFontsAndRowHeights) {
  SheetModel sheet(4, 7);
  const int normal = sheet.RowHeightHalfPoints(2);
  // A sheet without fonts of its own uses size 10, so its rows have the height for that size. The
  // later checks compare with this value instead of a fixed number.
  EXPECT_EQ(normal, SheetModel::RowHeightForFontSize(10));
  const fw::SheetFont title{"Arial", 14, {0, 0, 0, 0, 0, 0, 1}};
  sheet.SetCellFont(2, 2, title);
  EXPECT_EQ(sheet.CellFont(2, 2), title);
  EXPECT_FALSE(sheet.HasOwnFont(2, 3));
  EXPECT_EQ(sheet.CellFont(2, 3).size, 10);
  EXPECT_EQ(sheet.RowHeightHalfPoints(2), normal) << "heights change only when fitted";
  // Fitting a block that leaves out the title's column keeps the row at the normal height.
  sheet.FitRowHeights(SheetRange{1, 3, 4, 7});
  EXPECT_EQ(sheet.RowHeightHalfPoints(2), normal);
  // This block includes column 2, where the font of size 14 stands, so row 2 grows to the height
  // for 14. Row 3 is in the block too but has only the usual font and keeps its height.
  sheet.FitRowHeights(SheetRange{1, 1, 4, 7});
  EXPECT_EQ(sheet.RowHeightHalfPoints(2), SheetModel::RowHeightForFontSize(14));
  EXPECT_GT(SheetModel::RowHeightForFontSize(14), normal);
  EXPECT_EQ(sheet.RowHeightHalfPoints(3), normal);
  EXPECT_EQ(sheet.FitRowHeights(SheetRange{5, 1, 6, 1}), SheetCode::OutsideSheet);
  // Narrowing to one column drops column 2 with its font. The font must be gone from the sheet's
  // own record as well, or it would return if the sheet were widened.
  sheet.SetMaxCol(1);
  EXPECT_FALSE(sheet.HasOwnFont(2, 2)) << "fonts of dropped columns go with them";
}

// The store's blocks come zeroed at every size, from the heap below a megabyte and mapped from
// it, also where the same size was just filled and freed; a vector of them keeps its values as it
// grows from one kind of block to the other.
TEST(SheetModelTest, ZeroedBlocksComeZeroedAtEverySize) {
  // The sizes lie around one megabyte, 1048576 bytes: 1024 and 64 bytes less than the limit below
  // it, then the limit itself and sizes above it, two of them not whole multiples of a page.
  for (const std::size_t bytes : {std::size_t{1} << 10, (std::size_t{1} << 20) - 64, std::size_t{1} << 20,
                                  (std::size_t{3} << 19) + 8, std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
    SCOPED_TRACE(bytes);
    // The first round fills the block with 0xff and frees it. If the second is handed the same
    // memory, those bytes would show unless they are cleared again, so a single round would prove
    // much less.
    for (int round = 0; round < 2; ++round) {
      auto* block = static_cast<unsigned char*>(fw::AllocateZeroed(bytes));
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(std::all_of(block, block + bytes, [](unsigned char b) { return b == 0; })) << "round " << round;
      std::memset(block, 0xff, bytes);
      // The block is given back with the same byte count it was asked for; the size is passed in
      // because the call takes it from the caller.
      fw::FreeZeroed(block, bytes);
    }
  }
  // The elements have four bytes, so 100000 of them take 400000 bytes and 300000 take 1200000. The
  // first growth therefore crosses the megabyte, and the later ones go on to 4000000 bytes.
  fw::ZeroedVector<std::uint32_t> values;
  for (const std::size_t count :
       {std::size_t{100000}, std::size_t{300000}, std::size_t{600000}, std::size_t{1000000}}) {
    const std::size_t before = values.size();
    values.resize(count);
    // Two things are checked after each resize: the elements from before still hold their own
    // index, and the new ones are zero. The new ones are then filled with their index, which gives
    // the next resize something to lose.
    for (std::size_t i = 0; i < before; ++i) ASSERT_EQ(values[i], static_cast<std::uint32_t>(i)) << count;
    for (std::size_t i = before; i < count; ++i) {
      ASSERT_EQ(values[i], 0u) << count;
      values[i] = static_cast<std::uint32_t>(i);
    }
  }
}

// A table of 40,000 rows, whose row patterns lie in a block made for more rows than the sheet
// has: its cells as written, and empty again once the sheet shrank and grew back.
TEST(SheetModelTest, ATableOfFortyThousandRowsKeepsItsCellsAcrossShrinkAndGrowth) {
  // Rows 1, 8, 15 and so on are filled. The last is kRows - (kRows - 1) % 7: 39999 % 7 is 1, so it
  // is row 39999.
  constexpr int kRows = 40000;
  SheetModel sheet(kRows, 3);
  for (int r = 1; r <= kRows; r += 7) {
    sheet.SetText(r, 1, "row");
    sheet.SetNumber(r, 3, r);
  }
  EXPECT_EQ(sheet.LastFilledRow(), kRows - (kRows - 1) % 7);
  EXPECT_EQ(sheet.Text(kRows - (kRows - 1) % 7, 1), "row");
  // Row 29996 is one of the filled rows, since 29995 is a multiple of 7; row 29997 beside it is
  // not and must be empty.
  EXPECT_EQ(sheet.Number(29996, 3), 29996.0);
  EXPECT_TRUE(sheet.IsEmpty(29997, 1));
  ASSERT_EQ(sheet.SetMaxRow(100), SheetCode::Ok);
  ASSERT_EQ(sheet.SetMaxRow(kRows), SheetCode::Ok);
  // Of the filled rows the cut at 100 leaves those up to 99, as 98 is a multiple of 7. Row 29996
  // was filled before the cut and must stay empty after the sheet has grown back, and the last
  // filled row must be 99.
  EXPECT_EQ(sheet.Number(99, 3), 99.0);
  EXPECT_TRUE(sheet.IsEmpty(29996, 3));
  EXPECT_TRUE(sheet.IsEmpty(29996, 1));
  EXPECT_EQ(sheet.LastFilledRow(), 99);
}

// A large block freed is the one the next block of its size is, its bytes as they were left
// (a smaller block may be cut from a larger one); a sheet whose store lies in the blocks of a full
// table before it holds only what is written in it, and writes only that.
TEST(SheetModelTest, ASheetInTheBlocksOfATableBeforeItHoldsOnlyItsOwnCells) {
  // Six megabytes are used so that the block is one of the large kind, which is kept after it is
  // freed and handed out again.
  constexpr std::size_t kBytes = std::size_t{6} << 20;
  void* block = fw::AllocateBlock(kBytes);
  std::memset(block, 0x5a, kBytes);
  fw::FreeBlock(block, kBytes);
  // The request is 100 bytes shorter than the freed block and must still be served by it. The byte
  // looked at next, at kBytes - 200, lies inside the shorter size, so reading it is in bounds. It
  // still holds 0x5a because AllocateBlock, unlike AllocateZeroed, does not clear.
  void* again = fw::AllocateBlock(kBytes - 100);
  EXPECT_EQ(again, block);
  EXPECT_EQ(static_cast<unsigned char*>(again)[kBytes - 200], 0x5a);
  fw::FreeBlock(again, kBytes - 100);
  // The kept blocks cut to a smaller size, and each written whole.
  for (const std::size_t bytes : {std::size_t{2} << 20, std::size_t{1} << 20, kBytes}) {
    // Writing the whole size asked for makes a block that was cut too short show itself as memory
    // damage, and leaves the kept blocks full of ones for the sheets below.
    auto* cut = static_cast<unsigned char*>(fw::AllocateBlock(bytes));
    std::memset(cut, 1, bytes);
    fw::FreeBlock(cut, bytes);
  }

  constexpr int kRows = 40000;
  constexpr int kCols = 30;
  const float values[kCols] = {};
  {
    // The inner scope ends this sheet before the next one is made, so its blocks are free for
    // reuse by then. It fills column 1 with text and columns 2 to 30 with numbers; the numbers are
    // zeros, but a zero is still a filled cell.
    SheetModel full(kRows, kCols);
    for (int r = 1; r <= kRows; ++r) {
      full.SetText(r, 1, "a longer text than the next");
      full.SetNumbers(r, 2, values, kCols - 1);
    }
  }
  SheetModel sheet(kRows, kCols);
  for (int r = 1; r <= kRows; r += 1000) {
    sheet.SetText(r, 2, "x");
    sheet.SetNumber(r, 4, 1.5);
  }
  // Counting all 1200000 cells finds any that shows through from the table before. Rows 1, 1001 up
  // to 39001 are 40 rows with two cells each, so 80 is expected, which is 2 * 40000 / 1000.
  int filled = 0;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) filled += sheet.IsEmpty(r, c) ? 0 : 1;
  EXPECT_EQ(filled, 2 * kRows / 1000);
  EXPECT_EQ(sheet.Text(1001, 2), "x");
  EXPECT_EQ(sheet.Number(39001, 4), 1.5);
  // The used range begins at (1, 1) even though column 1 holds nothing; only its far corner
  // follows the filled cells.
  EXPECT_EQ(sheet.UsedRange(), (SheetRange{1, 1, 39001, 4}));
  EXPECT_EQ(sheet.Text(39001, 3), "");
  // Five columns give four tabs in each line, and an empty cell gives nothing between its tabs. No
  // heading line comes first, as this sheet was given no column texts; compare WriterFixture,
  // where one does.
  EXPECT_EQ(sheet.TabSeparatedText(SheetRange{1, 1, 2, 5}), "\tx\t\t1.5\t\n\t\t\t\t\n");
}

// One sheet goes through every change of shape: widened by a far cell, emptied, overwritten,
// narrowed, shortened and regrown. The last filled row and column are checked along the way,
// because they must follow the cells that remain and not the largest position ever used.
TEST(SheetModelTest, CellsStayPutAsTheStoreGrowsNarrowsAndEmpties) {
  SheetModel sheet(5, 200);
  sheet.SetText(1, 1, "first");
  sheet.SetNumber(3, 2, 7.0);
  EXPECT_EQ(sheet.LastFilledRow(), 3);
  EXPECT_EQ(sheet.LastFilledCol(), 2);
  // A cell far right of those written widens every row before it.
  sheet.SetText(2, 150, "far");
  EXPECT_EQ(sheet.Text(1, 1), "first");
  EXPECT_EQ(sheet.Number(3, 2), 7.0);
  EXPECT_EQ(sheet.Text(2, 150), "far");
  EXPECT_EQ(sheet.LastFilledCol(), 150);
  EXPECT_EQ(sheet.UsedRange(), (SheetRange{1, 1, 3, 150}));
  sheet.ClearCell(2, 150);
  EXPECT_EQ(sheet.LastFilledCol(), 2) << "an emptied cell no longer counts";
  // Row 5 and column 190 lie outside the filled cells. A format there must not count as content,
  // or UsedRange and the files written from it would grow by empty rows and columns.
  sheet.SetNumberFormat(SheetRange{5, 1, 5, 190}, "#0.0");
  EXPECT_EQ(sheet.LastFilledRow(), 3) << "a format alone fills no cell";
  EXPECT_EQ(sheet.LastFilledCol(), 2);
  // Numbers overwrite texts; a run of numbers past the edge keeps the ones inside.
  const float values[] = {1.5f, 2.5f, 3.5f};
  // The run starts at column 199 of 200: 1.5 and 2.5 go to columns 199 and 200, and 3.5 has no
  // place. The code is OutsideSheet even though two numbers were written. With row 6 below, none
  // is.
  EXPECT_EQ(sheet.SetNumbers(1, 199, values, 3), SheetCode::OutsideSheet);
  EXPECT_EQ(sheet.Number(1, 200), 2.5);
  EXPECT_EQ(sheet.SetNumbers(1, 1, values, 1), SheetCode::Ok);
  EXPECT_EQ(sheet.Kind(1, 1), CellKind::Number);
  EXPECT_EQ(sheet.DisplayText(1, 1), "1.5");
  EXPECT_EQ(sheet.SetNumbers(6, 1, values, 3), SheetCode::OutsideSheet);
  // Narrowing and shortening the sheet drop what lies outside and what it counted.
  sheet.SetText(4, 60, "middle");
  // The numbers in columns 199 and 200 are dropped, so the last filled column falls back to 60,
  // where "middle" stands. Cutting to three rows then removes that as well and leaves (1, 1) and
  // (3, 2), hence column 2.
  EXPECT_EQ(sheet.SetMaxCol(100), SheetCode::Ok);
  EXPECT_EQ(sheet.LastFilledCol(), 60);
  EXPECT_EQ(sheet.Text(4, 60), "middle");
  EXPECT_EQ(sheet.SetMaxCol(200), SheetCode::Ok);
  EXPECT_TRUE(sheet.IsEmpty(1, 200));
  EXPECT_EQ(sheet.SetMaxRow(3), SheetCode::Ok);
  EXPECT_EQ(sheet.LastFilledCol(), 2);
  EXPECT_EQ(sheet.LastFilledRow(), 3);
  EXPECT_EQ(sheet.SetMaxRow(5), SheetCode::Ok);
  EXPECT_TRUE(sheet.IsEmpty(4, 60));
  // These are the last two filled cells. With both gone the last filled row and column are 0,
  // which is how an empty sheet answers.
  sheet.ClearCell(3, 2);
  sheet.ClearCell(1, 1);
  EXPECT_EQ(sheet.LastFilledRow(), 0);
  EXPECT_EQ(sheet.LastFilledCol(), 0);
}

// Every value a cell can hold comes back bit for bit: numbers a float holds and others, the
// signs of zero, texts of every length of their stored length (one, two and three bytes).
TEST(SheetModelTest, TheLastFilledRowAndColumnFollowEveryEmptying) {
  // One emptying and the bounds expected after it. Row and column are followed separately: taking
  // away (6, 2) lowers the row to 4 but keeps column 5, and taking away (4, 5) then lowers the
  // column to 1 while row 4 stays, held by (4, 1).
  struct Step {
    const char* what;
    int row, col;  // the cell emptied
    int lastRow, lastCol;
  };
  // Filled: (2, 3), (4, 1), (4, 5), (6, 2).
  const Step steps[] = {
      {.what = "a cell inside the bounds", .row = 2, .col = 3, .lastRow = 6, .lastCol = 5},
      {.what = "the last row's only cell", .row = 6, .col = 2, .lastRow = 4, .lastCol = 5},
      {.what = "the last column's only cell", .row = 4, .col = 5, .lastRow = 4, .lastCol = 1},
      {.what = "a cell that was empty", .row = 4, .col = 9, .lastRow = 4, .lastCol = 1},
      {.what = "the last cell", .row = 4, .col = 1, .lastRow = 0, .lastCol = 0},
  };
  SheetModel sheet(10, 10);
  for (auto [row, col] : {std::pair{2, 3}, std::pair{4, 1}, std::pair{4, 5}, std::pair{6, 2}})
    sheet.SetText(row, col, "x");
  // The steps share one sheet and must run in the order listed, since each expects the cells left
  // by those before it.
  for (const Step& step : steps) {
    sheet.ClearCell(step.row, step.col);
    EXPECT_EQ(sheet.LastFilledRow(), step.lastRow) << step.what;
    EXPECT_EQ(sheet.LastFilledCol(), step.lastCol) << step.what;
  }
  sheet.SetNumber(3, 7, 1.0);
  EXPECT_EQ(sheet.UsedRange(), (SheetRange{1, 1, 3, 7})) << "a cell filled after emptying counts again";
}

TEST(SheetModelTest, CellsTheStoreDroppedComeBackEmptyAndUnformatted) {
  // Formats and values of the rows and columns a smaller sheet dropped, in a store large enough
  // to lie in blocks of its own, do not return when the sheet grows again.
  SheetModel sheet(200000, 40);
  // The format is put on all eight million cells, so wherever a dropped row or column comes back
  // there would be an old format to find.
  sheet.SetNumberFormat(SheetRange{1, 1, 200000, 40}, "#0.0");
  const float values[] = {1.25f, 2.25f};
  sheet.SetNumbers(199999, 39, values, 2);
  sheet.SetText(150000, 1, "dropped");
  // Rows and columns are cut first and only then grown back, so a cell such as (199999, 39) is
  // dropped by both cuts while (50, 21) is dropped by the columns alone. Growing in between would
  // leave that mix untested.
  ASSERT_EQ(sheet.SetMaxRow(100), SheetCode::Ok);
  ASSERT_EQ(sheet.SetMaxCol(20), SheetCode::Ok);
  ASSERT_EQ(sheet.SetMaxRow(200000), SheetCode::Ok);
  ASSERT_EQ(sheet.SetMaxCol(40), SheetCode::Ok);
  // A number, a text, the first row dropped and the first column dropped from a row that stays.
  // The last two catch a cut that is off by one.
  for (auto [row, col] : {std::pair{199999, 39}, std::pair{150000, 1}, std::pair{101, 1}, std::pair{50, 21}}) {
    EXPECT_TRUE(sheet.IsEmpty(row, col)) << row << "," << col;
    EXPECT_TRUE(sheet.CellFormat(row, col).general) << row << "," << col;
  }
  EXPECT_EQ(sheet.CellFormat(100, 20).Text(), "#0.0") << "what stayed keeps its format";
  // 1.25 would show as "1.3" if the old "#0.0" were still on the cell. Showing "1.25" proves that
  // the cell is back to the general format.
  sheet.SetNumber(199999, 39, 1.25);
  EXPECT_EQ(sheet.DisplayText(199999, 39), "1.25");
  EXPECT_EQ(sheet.UsedRange(), (SheetRange{1, 1, 199999, 39}));
}

TEST(SheetModelTest, EveryFormatASheetKnowsStaysWithItsCell) {
  // All 136 formats besides the general one, each in its own cell of row 2 and again of row 3
  // (there through a run of numbers), then moved by widening, narrowing and shortening the store.
  std::vector<std::string> formats{"#0"};
  // With no place always shown, 1 to 15 may be kept, which gives 15 formats. With s places always
  // shown, s to 15 may be kept, 16 - s formats, together 120. With "#0" that makes 136. For
  // example shown 2 and kept 4 give "#0.00##".
  for (int shown = 0; shown <= 15; ++shown) {
    for (int kept = std::max(shown, 1); kept <= 15; ++kept) {
      formats.push_back("#0." + std::string(static_cast<std::size_t>(shown), '0') +
                        std::string(static_cast<std::size_t>(kept - shown), '#'));
    }
  }
  ASSERT_EQ(formats.size(), 136u);
  SheetModel sheet(4, 300);
  const float value = 0.5f;
  // Format i goes to column i + 1, in row 2 by SetNumberFormat and in row 3 along with a number.
  // Both ways of giving a format must lead to the same one being read back.
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const int col = static_cast<int>(i) + 1;
    ASSERT_EQ(sheet.SetNumberFormat(SheetRange{2, col, 2, col}, formats[i]), SheetCode::Ok) << formats[i];
    fw::NumberFormat format;
    ASSERT_TRUE(fw::NumberFormat::Parse(formats[i], format)) << formats[i];
    sheet.SetNumbers(3, col, &value, 1, format, 1);
  }
  // Compares rows 2 and 3 with the list after each change of shape. The second argument is the
  // number of columns the sheet has then: after narrowing to 100 only the first 100 formats can
  // still be there.
  auto check = [&](const char* when, int cols) {
    for (std::size_t i = 0; i < formats.size() && static_cast<int>(i) < cols; ++i) {
      const int col = static_cast<int>(i) + 1;
      EXPECT_EQ(sheet.CellFormat(2, col).Text(), formats[i]) << when << " column " << col;
      EXPECT_EQ(sheet.CellFormat(3, col).Text(), formats[i]) << when << " column " << col;
    }
    // The number is 0.5 in every column of row 3. Column 1 has "#0", which rounds it to "1";
    // column 2 has "#0.#", which shows "0.5". The values are thus checked along with the formats
    // that moved.
    EXPECT_EQ(sheet.DisplayText(3, 1), "1") << when;
    EXPECT_EQ(sheet.DisplayText(3, 2), "0.5") << when;
  };
  check("written", 300);
  sheet.SetText(1, 290, "wider");  // widens the store once more
  check("widened", 300);
  ASSERT_EQ(sheet.SetMaxCol(100), SheetCode::Ok);
  check("narrowed", 100);
  ASSERT_EQ(sheet.SetMaxCol(300), SheetCode::Ok);
  // Columns 101 to 136 held formats before the cut. Growing back must give them the general one.
  for (int col = 101; col <= 136; ++col) EXPECT_TRUE(sheet.CellFormat(2, col).general) << "dropped column " << col;
  ASSERT_EQ(sheet.SetMaxRow(2), SheetCode::Ok);
  ASSERT_EQ(sheet.SetMaxRow(4), SheetCode::Ok);
  EXPECT_TRUE(sheet.CellFormat(3, 90).general) << "a dropped row's format";
  // Row 2 survived the cut to two rows and keeps its format; column 90 has the list's entry 89, as
  // columns count from 1 and the list from 0.
  EXPECT_EQ(sheet.CellFormat(2, 90).Text(), formats[89]);
  // A format set again in place of one kept aside, and the other way round.
  sheet.SetNumberFormat(SheetRange{2, 1, 2, 100}, "#0.0");
  for (int col = 1; col <= 100; ++col) EXPECT_EQ(sheet.CellFormat(2, col).Text(), "#0.0") << col;
  // Row 2 held many formats, then one, and is now given another single one. Reading column 7 shows
  // that the latest format wins, whatever was kept for the cell earlier.
  sheet.SetNumberFormat(SheetRange{2, 1, 2, 100}, formats[120]);
  EXPECT_EQ(sheet.CellFormat(2, 7).Text(), formats[120]);
}

TEST(SheetModelTest, NumbersPutWithTheirFormat) {
  // A call with separate counts: count numbers are written, and formatted cells from the same
  // start get the format. The second may be larger, so a row can format the cell after its last
  // number, or format without writing any number.
  struct Case {
    const char* what;
    int row, col, count, formatted;
    SheetCode code;
    const char* shown;    // the row's cells 1 to 6 as shown, '.' for an empty cell
    const char* formats;  // the same: 'f' where the cell has the format, '.' where it is general
    int lastRow;
  };
  const float values[] = {1.25f, 2.5f, 3.75f, 4.0f};
  // The sheet has 3 rows and 6 columns. In the first case the numbers fill columns 2 to 4 and the
  // format 2 to 5, and 1.25 and 3.75 show as 1.3 and 3.8. In the case past the edge only columns 5
  // and 6 exist, so two of three numbers land and the code is OutsideSheet.
  const Case cases[] = {
      {.what = "numbers and the cell after",
       .row = 2,
       .col = 2,
       .count = 3,
       .formatted = 4,
       .code = SheetCode::Ok,
       .shown = ". 1.3 2.5 3.8 . .",
       .formats = ".ffff.",
       .lastRow = 2},
      {.what = "the format alone",
       .row = 2,
       .col = 3,
       .count = 0,
       .formatted = 1,
       .code = SheetCode::Ok,
       .shown = ". . . . . .",
       .formats = "..f...",
       .lastRow = 1},
      {.what = "over a text",
       .row = 1,
       .col = 1,
       .count = 1,
       .formatted = 1,
       .code = SheetCode::Ok,
       .shown = "1.3 . . . . .",
       .formats = "f.....",
       .lastRow = 1},
      {.what = "past the edge",
       .row = 2,
       .col = 5,
       .count = 3,
       .formatted = 4,
       .code = SheetCode::OutsideSheet,
       .shown = ". . . . 1.3 2.5",
       .formats = "....ff",
       .lastRow = 2},
      {.what = "a row outside",
       .row = 4,
       .col = 1,
       .count = 2,
       .formatted = 3,
       .code = SheetCode::OutsideSheet,
       .shown = "",
       .formats = "",
       .lastRow = 1},
  };
  fw::NumberFormat format;
  ASSERT_TRUE(fw::NumberFormat::Parse("#0.0", format));
  for (const Case& c : cases) {
    SheetModel sheet(3, 6);
    // This text is what keeps the last filled row at 1 in the cases that write no number into row
    // 2. It is also the text that one case writes over.
    sheet.SetText(1, 1, "text");
    EXPECT_EQ(sheet.SetNumbers(c.row, c.col, values, c.count, format, c.formatted), c.code) << c.what;
    std::string shown, formats;
    // For a row outside the sheet the loop does not run, so both strings stay empty, as that case
    // expects.
    for (int col = 1; col <= 6 && c.row <= 3; ++col) {
      const std::string cell = sheet.DisplayText(c.row, col);
      shown += (col > 1 ? " " : "") + (cell.empty() ? std::string(".") : cell);
      formats += sheet.CellFormat(c.row, col).general ? '.' : 'f';
    }
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(formats, c.formats) << c.what;
    EXPECT_EQ(sheet.LastFilledRow(), c.lastRow) << c.what;
  }
}

// Everything a sheet shows of its cells, with the active cell and the last filled row and column.
std::string Dump(const SheetModel& sheet) {
  // Turns a sheet into one string, so that two sheets can be compared in a single check and a
  // difference can be read from the failure. Numbers appear as shown, that is rounded; a test that
  // needs the exact values must compare them itself.
  std::string out = "active " + std::to_string(sheet.ActiveRow()) + "," + std::to_string(sheet.ActiveCol()) + " last " +
                    std::to_string(sheet.LastFilledRow()) + "," + std::to_string(sheet.LastFilledCol()) + "\n";
  for (int r = 1; r <= sheet.Rows(); ++r) {
    for (int c = 1; c <= sheet.Cols(); ++c) {
      // Only cells that are empty and in the general format are left out. An empty cell with a
      // format is listed, so a format put on one cell too many or too few makes two dumps differ.
      if (sheet.IsEmpty(r, c) && sheet.CellFormat(r, c).general) continue;
      out += std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(static_cast<int>(sheet.Kind(r, c))) +
             " [" + sheet.DisplayText(r, c) + "] " + sheet.CellFormat(r, c).Text() + "\n";
    }
  }
  return out;
}

// The quick ways a table's rows are written put what the general ones put, where they serve;
// where they do not, they change nothing.
TEST(SheetModelTest, TheQuickWaysWriteWhatTheGeneralOnesWrite) {
  const float values[] = {1.25f, 2.5f, -3.75f, 1e9f, 0.5f};
  fw::NumberFormat whole, decimals, noneShown;
  ASSERT_TRUE(fw::NumberFormat::Parse("#0", whole));
  ASSERT_TRUE(fw::NumberFormat::Parse("#0.0#", decimals));
  ASSERT_TRUE(fw::NumberFormat::Parse("#0.##", noneShown));
  // A sheet of 300 rows and 10 columns, its first row written with the format asked for last:
  // its store then holds the first rows, texts have room, no value lies aside past row 1.
  auto table = [&](const fw::NumberFormat& last) {
    SheetModel sheet(300, 10);
    sheet.SetText(1, 1, "Generated");
    // One number, but the format goes on two cells, (1, 2) and (1, 3). This call makes the given
    // format the one asked for last, which the quick ways depend on.
    sheet.SetNumbers(1, 2, values, 1, last, 2);
    return sheet;
  };
  // The sheet is held as a function that builds it. Calling it twice gives two equal sheets that
  // share nothing the test can disturb, one for the quick way and one for the general one.
  struct NumbersCase {
    const char* what;
    std::function<SheetModel()> sheet;
    int row, col, count, decimals;
    bool quick;
  };
  // The quick way serves only when the format asked for last is the one that decimals stands for:
  // 0 for "#0", 1 for "#0.0" and 2 for "#0.0#". So "#0.##" is refused for 2, although it keeps two
  // places as well. From column 8, three numbers reach 10 and the cell after would be 11, past the
  // sheet's ten.
  const NumbersCase numbersCases[] = {
      {.what = "a fresh row",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .col = 2,
       .count = 4,
       .decimals = 0,
       .quick = true},
      {.what = "places kept",
       .sheet = [&] { return table(decimals); },
       .row = 3,
       .col = 1,
       .count = 5,
       .decimals = 2,
       .quick = true},
      {.what = "over numbers and a format",
       .sheet =
           [&] {
             SheetModel sheet = table(whole);
             sheet.SetNumbers(3, 1, values, 5, decimals, 6);
             sheet.SetNumbers(3, 9, values, 1, whole, 1);
             return sheet;
           },
       .row = 3,
       .col = 3,
       .count = 2,
       .decimals = 0,
       .quick = true},
      {.what = "over a text",
       .sheet = [&] { return table(whole); },
       .row = 1,
       .col = 1,
       .count = 2,
       .decimals = 0,
       .quick = false},
      {.what = "another format than the last",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .col = 2,
       .count = 2,
       .decimals = 1,
       .quick = false},
      {.what = "as many places, none always shown",
       .sheet = [&] { return table(noneShown); },
       .row = 3,
       .col = 2,
       .count = 2,
       .decimals = 2,
       .quick = false},
      {.what = "the cell after past the store",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .col = 8,
       .count = 3,
       .decimals = 0,
       .quick = false},
      {.what = "a row not stored",
       .sheet = [&] { return table(whole); },
       .row = 290,
       .col = 2,
       .count = 2,
       .decimals = 0,
       .quick = false},
  };
  for (const NumbersCase& c : numbersCases) {
    SCOPED_TRACE(c.what);
    SheetModel quick = c.sheet(), general = c.sheet();
    // PutNumbersQuickly takes no position and writes at the active cell, so the cursor has to be
    // set first. The general sheet gets the same cursor to keep the dumps comparable.
    quick.SetActiveCell(c.row, c.col);
    general.SetActiveCell(c.row, c.col);
    const std::string before = Dump(quick);
    ASSERT_EQ(quick.PutNumbersQuickly(values, c.count, c.decimals), c.quick);
    // A refusal must come before anything is written. A caller may then go on with the general way
    // from an unchanged sheet, with the cursor still in place.
    if (!c.quick) {
      EXPECT_EQ(Dump(quick), before);
      continue;
    }
    fw::NumberFormat format;
    // Builds by hand the format that the quick way gives: for decimals 0 no places, for 2 at least
    // one and at most two, which is "#0.0#".
    format.general = false;
    format.minDecimals = c.decimals > 0 ? 1 : 0;
    format.maxDecimals = c.decimals;
    // The count of formatted cells is one more than the numbers, because the quick way also
    // formats the cell after them. It moves the cursor there too, which the general way needs a
    // call of its own for.
    general.SetNumbers(c.row, c.col, values, c.count, format, c.count + 1);
    general.SetActiveCell(c.row, c.col + c.count);
    EXPECT_EQ(Dump(quick), Dump(general));
    // The dump holds rounded texts, so two different numbers could look alike in it. This compares
    // the stored values themselves.
    for (int k = 0; k < c.count; ++k) EXPECT_EQ(quick.Number(c.row, c.col + k), static_cast<double>(values[k]));
  }
  struct TextCase {
    const char* what;
    std::function<SheetModel()> sheet;
    int row, col;
    std::string text;
    bool quick;
  };
  // The accepted cases write into a cell that is empty or holds a number, with a short text or an
  // empty one. Refused are a text over another text, one of 128 characters, a row that has no
  // storage yet, and a new sheet in which no text has been written.
  const TextCase textCases[] = {
      {.what = "a fresh cell",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .col = 4,
       .text = "Mombasa",
       .quick = true},
      {.what = "an empty text", .sheet = [&] { return table(whole); }, .row = 3, .col = 4, .text = "", .quick = true},
      {.what = "over a number, its format kept",
       .sheet =
           [&] {
             SheetModel sheet = table(whole);
             sheet.SetNumbers(3, 3, values, 2, decimals, 2);
             return sheet;
           },
       .row = 3,
       .col = 4,
       .text = "Malindi, Coast",
       .quick = true},
      {.what = "over a text",
       .sheet = [&] { return table(whole); },
       .row = 1,
       .col = 1,
       .text = "Tanga",
       .quick = false},
      {.what = "a long text",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .col = 4,
       .text = std::string(128, 'x'),
       .quick = false},
      {.what = "a row not stored",
       .sheet = [&] { return table(whole); },
       .row = 290,
       .col = 4,
       .text = "Lamu",
       .quick = false},
      {.what = "texts without room yet",
       .sheet = [] { return SheetModel(300, 10); },
       .row = 1,
       .col = 1,
       .text = "Lamu",
       .quick = false},
  };
  for (const TextCase& c : textCases) {
    SCOPED_TRACE(c.what);
    SheetModel quick = c.sheet(), general = c.sheet();
    const std::string before = Dump(quick);
    ASSERT_EQ(quick.PutTextQuickly(c.row, c.col, c.text), c.quick);
    if (!c.quick) {
      EXPECT_EQ(Dump(quick), before);
      continue;
    }
    general.SetText(c.row, c.col, c.text);
    EXPECT_EQ(Dump(quick), Dump(general));
    EXPECT_EQ(quick.Text(c.row, c.col), c.text);
    // Texts put after it stand apart from it.
    quick.SetText(c.row, c.col + 1, "next");
    EXPECT_EQ(quick.Text(c.row, c.col), c.text);
    EXPECT_EQ(quick.Text(c.row, c.col + 1), "next");
  }
}

// A row written at once holds what its texts put one by one and then each run's numbers put by
// the cursor hold, in rows written one after the other as a table's are; where the quick way
// does not serve, nothing changes.
TEST(SheetModelTest, ARowAtOnceWritesWhatItsCellsOneByOneWrite) {
  using Run = fw::SheetModel::NumberRun;
  const float values[] = {1.25f, 2.5f, -3.75f, 1e9f, 0.5f, 7.0f, 8.5f};
  fw::NumberFormat whole, decimals;
  ASSERT_TRUE(fw::NumberFormat::Parse("#0", whole));
  ASSERT_TRUE(fw::NumberFormat::Parse("#0.0#", decimals));
  // A sheet of 300 rows and 30 columns, its first row written with the format asked for last.
  auto table = [&](const fw::NumberFormat& last) {
    SheetModel sheet(300, 30);
    sheet.SetText(1, 1, "Generated");
    sheet.SetNumbers(1, 2, values, 1, last, 2);
    return sheet;
  };
  // Four texts for columns 1 to 4. Which of them a row gets is told by bits: bit 0 stands for
  // "Africa" and bit 3 for "Malindi". The third is empty, so a row that asks for it gets a text
  // cell of length zero, not an empty cell.
  const std::string_view texts[4] = {"Africa", "Kenya", "", "Malindi"};
  // One call of PutRowQuickly. The number in which picks the texts: 15 takes all four, 8 only
  // "Malindi", and 9 "Africa" and "Malindi". The runs are written in the order listed, so where
  // two overlap the later one wins.
  struct Case {
    const char* what;
    std::function<SheetModel()> sheet;
    int row;
    unsigned which;
    std::vector<Run> runs;
    int decimals = 0;
    bool quick = true;
  };
  // A run of 7 from column 23 ends at 29 and formats column 30, the last one, and is accepted;
  // from column 24 the cell after would be 31, and the whole row is refused. In the overlapping
  // case the first run fills 6 to 8 and formats 9, then the second writes 8 and 9 and formats 10.
  const Case cases[] = {
      {.what = "the texts and three runs with gaps, as a yearly row",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 15,
       .runs = {{.col = 6, .count = 1, .values = values},
                {.col = 8, .count = 7, .values = values},
                {.col = 16, .count = 3, .values = values + 2}}},
      {.what = "the name alone, a run right after it",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 8,
       .runs = {{.col = 5, .count = 2, .values = values}}},
      {.what = "a run over the cell after the one before and its format",
       .sheet = [&] { return table(decimals); },
       .row = 3,
       .which = 9,
       .runs = {{.col = 6, .count = 3, .values = values}, {.col = 8, .count = 2, .values = values + 4}},
       .decimals = 2},
      {.what = "a run back over the one before",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 12,
       .runs = {{.col = 10, .count = 4, .values = values}, {.col = 6, .count = 2, .values = values + 5}}},
      {.what = "over numbers and formats of the row",
       .sheet =
           [&] {
             SheetModel sheet = table(whole);
             sheet.SetNumbers(3, 1, values, 7, decimals, 12);
             sheet.SetNumbers(3, 20, values, 2, whole, 3);
             return sheet;
           },
       .row = 3,
       .which = 10,
       .runs = {{.col = 6, .count = 4, .values = values}, {.col = 11, .count = 1, .values = values + 6}}},
      {.what = "texts alone, the cursor left",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 11,
       .runs = {}},
      {.what = "a run ending at the store's last column",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 8,
       .runs = {{.col = 23, .count = 7, .values = values}}},
      {.what = "the cell after past the store",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 8,
       .runs = {{.col = 24, .count = 7, .values = values}},
       .quick = false},
      {.what = "a run over the texts",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 15,
       .runs = {{.col = 6, .count = 1, .values = values}, {.col = 4, .count = 2, .values = values}},
       .quick = false},
      {.what = "an empty run",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 8,
       .runs = {{.col = 6, .count = 1, .values = values}, {.col = 8, .count = 0, .values = values}},
       .quick = false},
      {.what = "not the format asked for last",
       .sheet = [&] { return table(decimals); },
       .row = 3,
       .which = 8,
       .runs = {{.col = 6, .count = 1, .values = values}},
       .quick = false},
      {.what = "more runs than kept",
       .sheet = [&] { return table(whole); },
       .row = 3,
       .which = 8,
       .runs = {{.col = 5, .count = 1, .values = values},
                {.col = 7, .count = 1, .values = values},
                {.col = 9, .count = 1, .values = values},
                {.col = 11, .count = 1, .values = values},
                {.col = 13, .count = 1, .values = values},
                {.col = 15, .count = 1, .values = values},
                {.col = 17, .count = 1, .values = values}},
       .quick = false},
      {.what = "over a text",
       .sheet = [&] { return table(whole); },
       .row = 1,
       .which = 1,
       .runs = {{.col = 6, .count = 1, .values = values}},
       .quick = false},
      {.what = "a row not stored",
       .sheet = [&] { return table(whole); },
       .row = 290,
       .which = 8,
       .runs = {{.col = 6, .count = 1, .values = values}},
       .quick = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetModel quick = c.sheet(), general = c.sheet();
    const int runCount = static_cast<int>(c.runs.size());
    // Two rows alike, the second found from the first, then one that shows other texts.
    const unsigned whichOfRow[3] = {c.which, c.which, 8};
    // Three rows are written one below the other into the same sheet, and the dumps are compared
    // after each, so a row that spoils the one above it is noticed at once.
    for (int k = 0; k < 3; ++k) {
      const int row = c.row + k;
      const std::string before = Dump(quick);
      ASSERT_EQ(quick.PutRowQuickly(row, 1, texts, 4, whichOfRow[k], c.runs.data(), runCount, c.decimals), c.quick);
      if (!c.quick) {
        EXPECT_EQ(Dump(quick), before);
        // The refused cases are tried on their first row only. Their sheet has not changed, so
        // there is nothing further to compare.
        break;
      }
      for (int t = 0; t < 4; ++t) {
        // The shift binds tighter than the &, so this tests bit t. Texts that are not picked are
        // not written by the general way either, and whatever stood in those cells must remain.
        if (whichOfRow[k] >> t & 1) general.SetText(row, 1 + t, texts[t]);
      }
      fw::NumberFormat format;
      format.general = false;
      format.minDecimals = c.decimals > 0 ? 1 : 0;
      format.maxDecimals = c.decimals;
      // Replays the runs in the same order as the quick call, placing the cursor after each. With
      // no runs the loop does nothing and the cursor stays where the sheet had it, which is what
      // the quick way must do too.
      for (const Run& run : c.runs) {
        general.SetNumbers(row, run.col, run.values, run.count, format, run.count + 1);
        general.SetActiveCell(row, run.col + run.count);
      }
      EXPECT_EQ(Dump(quick), Dump(general));
    }
  }
}

// Rows of the same kinds and formats share their row's pattern, which each write edits. Thousands
// of writes of every kind at random into a small sheet, through the general and the quick ways,
// with its edges moved now and then (so that patterns are made, shared, dropped, widened,
// narrowed and swept many times over), leave each cell as a plain record of every write says.
TEST(SheetModelTest, EveryCellKeepsWhatWasLastWrittenAsRowsShareAndDropPatterns) {
  // What a cell should hold according to the writes so far. A cell with no entry in the map counts
  // as this default: empty and in the general format.
  struct Expected {
    CellKind kind = CellKind::Empty;
    double number = 0.0;
    std::string text;
    std::string format;  // "" for the general one
  };
  constexpr int kRows = 60, kCols = 20;
  std::map<std::pair<int, int>, Expected> expected;
  int rows = kRows, cols = kCols;
  std::vector<std::string> formats{"#0"};
  for (int shown = 0; shown <= 15; ++shown) {
    for (int kept = std::max(shown, 1); kept <= 15; ++kept) {
      formats.push_back("#0." + std::string(static_cast<std::size_t>(shown), '0') +
                        std::string(static_cast<std::size_t>(kept - shown), '#'));
    }
  }
  // Only the kind and the number are touched; the format of the cell stays. The function after it
  // changes the format alone. The record follows the same rule that the sheet must keep, so
  // swapping in a fresh entry here would make the comparison wrong.
  auto setNumber = [&](int r, int c, double value) {
    Expected& cell = expected[{r, c}];
    cell.kind = CellKind::Number;
    cell.number = value;
  };
  auto setFormat = [&](int r, int c, const std::string& format) { expected[{r, c}].format = format; };
  SheetModel sheet(kRows, kCols);
  // The generator is seeded with a fixed number and its sequence is laid down by the standard, so
  // a failure comes back at the same step on the next run.
  std::mt19937 random(2024);
  // Gives 1 to n, to match rows and columns that count from 1. Where an index or a count from 0 is
  // needed, 1 is subtracted from the result.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)) + 1; };
  for (int step = 0; step < 40000; ++step) {
    const int r = pick(rows), c = pick(cols);
    // A format of the first few most of the time, so that rows repeat; now and then any other.
    const std::string& format = formats[static_cast<std::size_t>(pick(8) == 1 ? pick(136) - 1 : pick(3) - 1)];
    // The first value changes with the step so that a stale number can be recognised. A quarter of
    // a whole number below 40000 fits a float exactly, so the record and the cell can be compared
    // bit for bit.
    const float values[4] = {static_cast<float>(step) * 0.25f, -1.5f, 1e9f, 0.5f};
    switch (pick(11)) {
      case 1: {
        // About one text in twenty has 200 characters; the others are one of five short ones, "t1"
        // to "t5", so equal texts occur in many cells.
        const std::string text = pick(20) == 1 ? std::string(200, 'x') : "t" + std::to_string(pick(5));
        ASSERT_EQ(sheet.SetText(r, c, text), SheetCode::Ok);
        expected[{r, c}].kind = CellKind::Text;
        expected[{r, c}].text = text;
        break;
      }
      case 2: {
        const double value = pick(2) == 1 ? 0.1 * step : step;  // held aside, or in the cell
        ASSERT_EQ(sheet.SetNumber(r, c, value), SheetCode::Ok);
        setNumber(r, c, value);
        break;
      }
      case 3:
        ASSERT_EQ(sheet.ClearCell(r, c), SheetCode::Ok);
        // Only the kind is reset. The format remains in the record because emptying a cell does
        // not take its format away, and the check at the end would fail if it did.
        expected[{r, c}].kind = CellKind::Empty;
        break;
      case 4: {
        const int count = pick(4);
        // The returned code is not checked, because a run near the right edge may answer
        // OutsideSheet after writing what fits. The loop below records the same part by stopping
        // at the last column.
        sheet.SetNumbers(r, c, values, count);
        for (int k = 0; k < count && c + k <= cols; ++k) setNumber(r, c + k, values[k]);
        break;
      }
      case 5: {
        fw::NumberFormat parsed;
        ASSERT_TRUE(fw::NumberFormat::Parse(format, parsed));
        // The count is 0 to 3 and the formatted cells are equal to it or up to two more, so a
        // format without any number is drawn as well.
        const int count = pick(4) - 1, formatted = count + pick(3) - 1;
        sheet.SetNumbers(r, c, values, count, parsed, formatted);
        for (int k = 0; k < count && c + k <= cols; ++k) setNumber(r, c + k, values[k]);
        for (int k = 0; k < std::max(count, formatted) && c + k <= cols; ++k) setFormat(r, c + k, format);
        break;
      }
      case 6: {
        const int r2 = std::min(rows, r + pick(3) - 1), c2 = std::min(cols, c + pick(6) - 1);
        ASSERT_EQ(sheet.SetNumberFormat(SheetRange{r, c, r2, c2}, format), SheetCode::Ok);
        for (int rr = r; rr <= r2; ++rr) {
          for (int cc = c; cc <= c2; ++cc) setFormat(rr, cc, format);
        }
        break;
      }
      case 7:
      case 8: {
        const std::string_view texts[4] = {"Africa", "", std::string_view("Kenya, Coast"), "Malindi"};
        const unsigned which = static_cast<unsigned>(pick(15));
        // Whether the quick way serves depends on the state of the store, so either answer is
        // accepted. On a refusal nothing is recorded, and a sheet that had changed all the same
        // would differ from the record at the next check.
        if (sheet.PutTextsQuickly(r, c, texts, 4, which)) {
          for (int k = 0; k < 4; ++k) {
            if ((which >> k & 1) == 0) continue;
            expected[{r, c + k}].kind = CellKind::Text;
            expected[{r, c + k}].text = std::string(texts[k]);
          }
        }
        break;
      }
      case 9:
      case 10: {
        sheet.SetActiveCell(r, c);
        const int count = pick(4), decimals = pick(3) - 1;
        if (sheet.PutNumbersQuickly(values, count, decimals)) {
          // The format that belongs to the decimals: "#0", "#0.0" or "#0.0#". The numbers are
          // recorded for count cells but the format for count + 1, since the cell after the run is
          // formatted too.
          const std::string shown =
              decimals == 0 ? "#0" : "#0.0" + std::string(static_cast<std::size_t>(decimals - 1), '#');
          for (int k = 0; k < count; ++k) setNumber(r, c + k, values[k]);
          for (int k = 0; k <= count; ++k) setFormat(r, c + k, shown);
          EXPECT_EQ(sheet.ActiveCol(), c + count);
        }
        break;
      }
      case 11:
        // Moving the edges is kept rare, one in forty of these draws, or roughly ninety times in
        // the whole test. If it came often the sheet would be emptied before its rows had time to
        // share patterns.
        if (pick(40) != 1) break;
        // The sheet's edges moved: what lies past them goes.
        if (pick(2) == 1) {
          rows = pick(kRows);
          ASSERT_EQ(sheet.SetMaxRow(rows), SheetCode::Ok);
        } else {
          cols = pick(kCols);
          ASSERT_EQ(sheet.SetMaxCol(cols), SheetCode::Ok);
        }
        // The record forgets what lies past the new edges, so that those cells are expected empty
        // and in the general format when the sheet grows again.
        std::erase_if(expected,
                      [&](const auto& entry) { return entry.first.first > rows || entry.first.second > cols; });
        // Half of the time the sheet goes back to its full size at once; otherwise the steps that
        // follow work on the smaller one until a later move.
        if (pick(2) == 1) {
          rows = kRows;
          cols = kCols;
          ASSERT_EQ(sheet.SetMaxRow(rows), SheetCode::Ok);
          ASSERT_EQ(sheet.SetMaxCol(cols), SheetCode::Ok);
        }
        break;
    }
    // The full comparison runs after steps 4000, 8000 and so on up to 40000, ten times in all.
    // Doing it after every step would cost up to 1200 cells each time.
    if (step % 4000 != 3999) continue;
    for (int rr = 1; rr <= rows; ++rr) {
      for (int cc = 1; cc <= cols; ++cc) {
        const auto found = expected.find({rr, cc});
        const Expected cell = found == expected.end() ? Expected{} : found->second;
        SCOPED_TRACE("step " + std::to_string(step) + " cell " + std::to_string(rr) + "," + std::to_string(cc));
        ASSERT_EQ(sheet.Kind(rr, cc), cell.kind);
        ASSERT_EQ(sheet.CellFormat(rr, cc).Text(), cell.format);
        if (cell.kind == CellKind::Text) {
          ASSERT_EQ(sheet.Text(rr, cc), cell.text);
        }
        if (cell.kind == CellKind::Number) {
          const double number = sheet.Number(rr, cc);
          // Compared as bytes, because == would take 0.0 and -0.0 for equal and would therefore
          // miss a lost sign.
          ASSERT_EQ(std::memcmp(&number, &cell.number, sizeof number), 0) << number << " " << cell.number;
        }
      }
    }
  }
}

TEST(SheetModelTest, CellsKeepEveryValueExactly) {
  struct Case {
    double number;
    const char* why;
  };
  // The values fall on both sides of what a float can hold. 16777217 is 2^24 + 1, the first whole
  // number that a float cannot represent: stored as one it would come back as 16777216.
  const Case numbers[] = {
      {.number = 0.5, .why = "a float holds it"},
      {.number = 0.1, .why = "no float holds it"},
      {.number = -0.0, .why = "negative zero"},
      {.number = 0.0, .why = "zero"},
      {.number = 1e300, .why = "past the floats"},
      {.number = 5e-324, .why = "the smallest double"},
      {.number = std::numeric_limits<double>::infinity(), .why = "infinity"},
      {.number = static_cast<double>(16777217), .why = "a whole number past a float's digits"},
  };
  SheetModel sheet(20, 3);
  for (int r = 1; const Case& c : numbers) {
    ASSERT_EQ(sheet.SetNumber(r, 1, c.number), SheetCode::Ok);
    const double back = sheet.Number(r, 1);
    EXPECT_EQ(std::memcmp(&back, &c.number, sizeof back), 0) << c.why;
    ++r;
  }
  // The lengths are 0, 1, 127, 128 and 20000. The empty text matters as much as the long one: its
  // cell must read back as kind Text and not as an empty cell.
  const std::string texts[] = {"", "a", std::string(127, 'x'), std::string(128, 'y'), std::string(20000, 'z')};
  for (int r = 1; const std::string& text : texts) {
    sheet.SetText(r, 2, text);
    ++r;
  }
  // Reading back is a loop of its own, after all the texts are in, so that a text damaged by a
  // longer one written later is found.
  for (int r = 1; const std::string& text : texts) {
    EXPECT_EQ(sheet.Kind(r, 2), CellKind::Text);
    EXPECT_EQ(sheet.Text(r, 2), text) << "row " << r;
    ++r;
  }
  // Numbers over numbers held aside and over texts, and texts over numbers.
  sheet.SetNumber(1, 2, 0.1);
  sheet.SetText(2, 1, "over 0.1");
  sheet.SetNumber(3, 1, 0.3);
  EXPECT_EQ(sheet.Number(1, 2), 0.1);
  EXPECT_EQ(sheet.Text(2, 1), "over 0.1");
  EXPECT_EQ(sheet.Number(3, 1), 0.3);
  // Rows beside this one were just overwritten in the same column. The value from the first loop
  // must still be there, as must the long text in column 2.
  EXPECT_EQ(sheet.Number(5, 1), 1e300);
  EXPECT_EQ(sheet.Text(5, 2), texts[4]);
}

// A float saved without decimals is its value rounded half away from zero, whatever its sign or
// fraction: below 1e15 the whole number std::round gives, and always what the cell shows.
TEST(SheetModelTest, FloatsAreSavedWithoutDecimalsRoundedHalfAwayFromZero) {
  // Chosen for the places where rounding goes wrong. Adding 0.5 to 0.49999997f in float arithmetic
  // gives 1, so rounding that way would save "1" instead of "0". 8388607.5f is the largest float
  // that still has a half. The very large ones and NaN take paths of their own below.
  std::vector<float> values = {0.0f,        -0.0f,       0.5f,         -0.5f,      1.5f,         2.5f,
                               -2.5f,       0.49999997f, -0.49999997f, 1e-30f,     -1e-30f,      8388607.5f,
                               16777216.0f, 99999995e6f, 1e14f,        -1e14f,     1.0001e14f,   3e38f,
                               -3e38f,      1234.5f,     -1234.5f,     1234.4999f, std::nanf("")};
  std::mt19937 random(11);
  // Adds random sizes from about 0.001 to a thousand million, with signs alternating, and for each
  // a value ending in a half wherever a float that large can still hold one.
  for (int i = 0; i < 2000; ++i) {
    const float magnitude = std::pow(10.0f, std::uniform_real_distribution<float>(-3.0f, 9.0f)(random));
    values.push_back(i % 2 ? magnitude : -magnitude);
    values.push_back(std::floor(magnitude) + 0.5f);
  }
  SheetModel sheet(static_cast<int>(values.size()), 2);
  ASSERT_EQ(sheet.SetNumberFormat(SheetRange{1, 1, static_cast<int>(values.size()), 2}, "#0"), SheetCode::Ok);
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(sheet.SetNumbers(static_cast<int>(i) + 1, 1, &values[i], 1), SheetCode::Ok);
    // The second column holds a neighbour for each float, so each line has a tab for the search
    // below to find.
    sheet.SetNumber(static_cast<int>(i) + 1, 2, static_cast<double>(values[i]) + 0.25);
  }
  const std::string text = sheet.TabSeparatedText(sheet.UsedRange(), {.headings = false});
  std::size_t at = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Lines are taken apart by position: the text up to the tab is the saved float, and the next
    // search starts after the line end. This works because numbers contain neither a tab nor a
    // line end.
    const std::size_t tab = text.find('\t', at), end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string saved = text.substr(at, tab - at);
    at = end + 1;
    const double value = values[i];
    // A NaN compares false with everything, so it passes this test and reaches the branch below
    // that expects "NaN".
    if (std::fabs(value) >= 1e15) {
      // Past 15 digits the format shows 15 significant ones; the saved text is what the cell shows.
      EXPECT_EQ(saved, sheet.DisplayText(static_cast<int>(i) + 1, 1)) << "value " << values[i];
      continue;
    }
    std::string expected = "NaN";
    if (!std::isnan(value)) {
      char digits[400];
      const double rounded = std::round(value);
      // std::round(-0.4) gives negative zero, which "%.0f" would print as "-0". Since -0.0 == 0.0
      // holds, it is replaced by a plain zero first, as the sheet saves no sign for it.
      std::snprintf(digits, sizeof digits, "%.0f", rounded == 0.0 ? 0.0 : rounded);
      expected = digits;
    }
    EXPECT_EQ(saved, expected) << "value " << values[i];
    EXPECT_EQ(sheet.DisplayText(static_cast<int>(i) + 1, 1), expected) << "value " << values[i];
  }
}

// A result that is no number shows and is written as "NaN" in every format, whatever its sign
// and payload and however it was put, and never as the empty cell of a value not held.
TEST(SheetModelTest, ANaNIsShownAndWrittenAsNaNNeverAsAnEmptyCell) {
  const double quiet = std::numeric_limits<double>::quiet_NaN();
  double payload = 0.0;
  const std::uint64_t payloadBits = 0x7ff0000000000123ull | (std::uint64_t{1} << 63);  // no float holds it
  // The bits are copied and not converted, as a conversion would turn the whole number into an
  // ordinary double. The set bits 0x123 are at the low end of the fraction, beyond the 23 bits a
  // float keeps, so storing it as a float would lose them.
  std::memcpy(&payload, &payloadBits, sizeof payload);
  struct Case {
    const char* format;
    double value;
    const char* shown;
    const char* one;  // 1 in that format, in the cell after the empty one
  };
  const Case cases[] = {
      {.format = "", .value = quiet, .shown = "NaN", .one = "1"},
      {.format = "#0", .value = quiet, .shown = "NaN", .one = "1"},
      {.format = "#0.0#", .value = -quiet, .shown = "NaN", .one = "1.0"},
      {.format = "#0.000", .value = payload, .shown = "NaN", .one = "1.000"},
      {.format = "#0", .value = std::numeric_limits<double>::infinity(), .shown = "inf", .one = "1"},
      {.format = "#0.0", .value = 0.25, .shown = "0.3", .one = "1.0"},
  };
  for (const Case& c : cases) {
    SheetModel sheet(1, 3);
    // An empty string is refused as a format, as the table at the top shows. It stands here for
    // leaving the cell in the general format, so no call is made.
    if (*c.format) {
      ASSERT_EQ(sheet.SetNumberFormat(SheetRange{1, 1, 1, 3}, c.format), SheetCode::Ok);
    }
    sheet.SetNumber(1, 1, c.value);
    sheet.SetNumber(1, 3, 1.0);
    EXPECT_EQ(sheet.Kind(1, 1), CellKind::Number) << c.format;
    EXPECT_EQ(sheet.DisplayText(1, 1), c.shown) << c.format;
    const std::string shown = c.shown, one = c.one;
    // The middle cell is left empty on purpose. It must give nothing between two separators while
    // the first gives "NaN", which keeps an empty cell and a result that is no number apart in the
    // file.
    EXPECT_EQ(sheet.TabSeparatedText(SheetRange{1, 1, 1, 3}), shown + "\t\t" + one + "\n") << c.format;
    EXPECT_EQ(sheet.CommaSeparatedText(SheetRange{1, 1, 1, 3}), shown + ",," + one + "\r\n") << c.format;
  }
  // Floats put as a run of numbers, NaN among them, and the files saved from them.
  SheetModel sheet(2, 4);
  const float values[4] = {1.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           2.5f};
  fw::NumberFormat whole;
  ASSERT_TRUE(fw::NumberFormat::Parse("#0", whole));
  // Row 1 has "#0" and saves 2.5 as "3"; row 2 gets the same numbers without a format and saves
  // "2.5". Both NaN values, with either sign, are written alike.
  sheet.SetNumbers(1, 1, values, 4, whole, 4);
  sheet.SetNumbers(2, 1, values, 4);
  testfiles::TempDir dir;
  ASSERT_EQ(sheet.WriteTabSeparated(dir / "table.txt"), SheetCode::Ok);
  ASSERT_EQ(sheet.WriteCommaSeparated(dir / "table.csv"), SheetCode::Ok);
  EXPECT_EQ(testfiles::ReadFile(dir / "table.txt"), "1\tNaN\tNaN\t3\n1\tNaN\tNaN\t2.5\n");
  EXPECT_EQ(testfiles::ReadFile(dir / "table.csv"), "1,NaN,NaN,3\r\n1,NaN,NaN,2.5\r\n");
}

// Texts rewritten many times over keep their cells' texts while the store drops the unused
// ones, also a text copied from another cell of the same sheet while the store grows.
TEST(SheetModelTest, TextsRewrittenAndCopiedStayRight) {
  SheetModel sheet(200, 4);
  // Column 1 gets a text of over 200 characters in each of 60 rounds, which leaves a great deal of
  // replaced text behind. Column 2 depends on r % 3: emptied, the same text again, or a number no
  // float holds. None of these may suffer while the store is tidied.
  for (int round = 0; round < 60; ++round) {
    for (int r = 1; r <= 200; ++r) {
      sheet.SetText(r, 1, std::string(200, static_cast<char>('a' + (r + round) % 26)) + std::to_string(round));
      if (r % 3 == 0) sheet.ClearCell(r, 2);
      if (r % 3 == 1) sheet.SetText(r, 2, "keep " + std::to_string(r));
      if (r % 3 == 2) sheet.SetNumber(r, 2, r + 0.1);
    }
  }
  for (int r = 1; r <= 200; ++r) {
    // The last round is 59, so the letter is the one for r + 59 and the text ends in "59". An
    // ending from an earlier round would mean that the cell still points at replaced text.
    EXPECT_EQ(sheet.Text(r, 1), std::string(200, static_cast<char>('a' + (r + 59) % 26)).append("59")) << r;
    if (r % 3 == 0) {
      EXPECT_TRUE(sheet.IsEmpty(r, 2));
    }
    if (r % 3 == 1) {
      EXPECT_EQ(sheet.Text(r, 2), "keep " + std::to_string(r));
    }
    if (r % 3 == 2) {
      EXPECT_EQ(sheet.Number(r, 2), r + 0.1);
    }
  }
  for (int r = 1; r <= 200; ++r) sheet.SetText(r, 3, sheet.Text(r, 1));
  for (int r = 1; r <= 200; ++r) EXPECT_EQ(sheet.Text(r, 3), sheet.Text(r, 1));
  // A copied sheet must give the same texts and the same written output as its source after all
  // this rewriting.
  const SheetModel copy = sheet;
  EXPECT_EQ(copy.Text(7, 3), sheet.Text(7, 3));
  EXPECT_EQ(copy.TabSeparatedText(SheetRange{1, 1, 200, 4}), sheet.TabSeparatedText(SheetRange{1, 1, 200, 4}));
}

// The fixture of the writers: a hidden column, a comma, quotes and a line end in texts, an
// empty column and a title row.
SheetModel WriterFixture() {
  SheetModel sheet(6, 5);
  sheet.SetRepaint(false);
  const char* headings[] = {"NAME", "", "TMIN", "NOTE", "RAIN"};
  // The second heading is an empty string, so the heading line too has a column with nothing in
  // it.
  for (int c = 1; c <= 5; ++c) sheet.SetColText(c, headings[c - 1]);
  sheet.SetText(1, 1, "Generated:   Mon Dec 14 19:24 2026");
  sheet.SetNumberFormat(SheetRange{2, 3, 3, 3}, "#0.0");
  sheet.SetText(2, 1, "Malindi, Coast");
  // The value comes from a float, so as a double it is slightly above 21.35. In "#0.0" it is
  // written as 21.4.
  sheet.SetNumber(2, 3, static_cast<double>(21.35f));
  sheet.SetText(2, 4, "said \"hi\"");
  sheet.SetNumber(2, 5, 1200);
  sheet.SetText(3, 1, "Tanga");
  sheet.SetNumber(3, 3, -0.04);
  sheet.SetText(3, 4, "two\nlines");
  sheet.SetNumber(3, 5, 5);
  // Width 0 hides the last column. The used range checked in the test still reaches column 5, so
  // hiding does not take a column out of the filled ones.
  sheet.SetColWidth(5, 5, 0);
  sheet.SetRepaint(true);
  return sheet;
}

TEST(SheetModelTest, WritersMatchTheExpectedFiles) {
  testfiles::TempDir dir;
  const SheetModel sheet = WriterFixture();
  EXPECT_EQ(sheet.UsedRange(), (SheetRange{1, 1, 3, 5}));
  EXPECT_EQ(sheet.WriteTabSeparated(dir / "table.txt"), SheetCode::Ok);
  EXPECT_EQ(sheet.WriteCommaSeparated(dir / "table.csv"), SheetCode::Ok);
  const std::string fixtures = VELDRIX_TEST_FIXTURES;
  EXPECT_EQ(testfiles::ReadFile(dir / "table.txt"), testfiles::ReadFile(fixtures + "/sheet.txt"));
  EXPECT_EQ(testfiles::ReadFile(dir / "table.csv"), testfiles::ReadFile(fixtures + "/sheet.csv"));
  // Numbers are written in the C locale whatever the process locale is.
  testfiles::CommaLocale comma;
  // Asking for a single cell still gives the heading of its column first, then the value; with
  // headings off only the value remains. The point in "21.4" must stay a point while the process
  // locale uses a comma.
  EXPECT_EQ(sheet.TabSeparatedText(SheetRange{2, 3, 2, 3}), "TMIN\n21.4\n");
  EXPECT_EQ(sheet.TabSeparatedText(SheetRange{2, 3, 2, 3}, {.headings = false}), "21.4\n");
}

// Texts far longer than the room a line is begun with, between other cells: each written whole,
// the cells before them kept, in both kinds of file.
TEST(SheetModelTest, LongTextsAreWrittenWholeWithinTheirLines) {
  SheetModel sheet(2, 3);
  const std::string quotes(5000, '"');
  const std::string a(3000, 'a'), b(3000, 'b');
  sheet.SetText(1, 1, "first");
  sheet.SetText(1, 2, quotes);
  sheet.SetNumber(1, 3, 7);
  sheet.SetText(2, 1, a + "\t" + b);
  sheet.SetText(2, 2, quotes + "," + quotes);
  sheet.SetNumber(2, 3, -2.5);
  // In the tab-separated text a tab inside a cell becomes a space, since it would otherwise start
  // a new column; quotes and commas pass unchanged. Comparing with == inside EXPECT_TRUE keeps a
  // failure from printing thousands of characters.
  EXPECT_TRUE(sheet.TabSeparatedText(sheet.UsedRange()) ==
              "first\t" + quotes + "\t7\n" + a + " " + b + "\t" + quotes + "," + quotes + "\t-2.5\n");
  const std::string doubled(10000, '"');
  // Here a cell with a quote or a comma is put in quotes and each quote in it is doubled, so 5000
  // become 10000. A tab needs no quoting in this kind of file and is kept as it is.
  EXPECT_TRUE(sheet.CommaSeparatedText(sheet.UsedRange()) ==
              "first,\"" + doubled + "\",7\r\n" + a + "\t" + b + ",\"" + doubled + "," + doubled + "\",-2.5\r\n");
}

// A table of many write blocks: each row a name and ten whole numbers, written out by hand.
struct LargeTable {
  // The constructor fills the sheet and writes both expected texts by hand in the same loop. The
  // expected output therefore does not come from the writers that the test is checking.
  SheetModel sheet{6000, 11};
  std::string tabText;
  std::string csvText;
  LargeTable() {
    sheet.SetRepaint(false);
    for (int r = 1; r <= 6000; ++r) {
      // Every thousandth name has a comma in it, so six rows spread over the table need quotes in
      // the comma-separated text and none in the other.
      const std::string name = r % 1000 == 0 ? "Place, " + std::to_string(r) : "Place " + std::to_string(r);
      sheet.SetText(r, 1, name);
      sheet.SetNumberFormat(SheetRange{r, 2, r, 11}, "#0");
      tabText += name;
      csvText += r % 1000 == 0 ? "\"" + name + "\"" : name;
      for (int c = 2; c <= 11; ++c) {
        // Row and column can be read from the number: row 12, column 3 holds 1203. A cell written
        // in the wrong place or a block written twice is then easy to trace.
        sheet.SetNumber(r, c, r * 100 + c);
        tabText += "\t" + std::to_string(r * 100 + c);
        csvText += "," + std::to_string(r * 100 + c);
      }
      tabText += "\n";
      csvText += "\r\n";
    }
    sheet.SetRepaint(true);
  }
};

TEST(SheetModelTest, ALargeTableIsWrittenWholeBlockByBlock) {
  testfiles::TempDir dir;
  const LargeTable table;
  // Makes sure the table is more than twice the 150000 bytes allowed below. The write must fail
  // partway and not at its start, and this would no longer be so if the table were made much
  // smaller.
  ASSERT_GT(table.tabText.size(), 300000u);
  EXPECT_EQ(table.sheet.WriteTabSeparated(dir / "table.txt"), SheetCode::Ok);
  EXPECT_EQ(table.sheet.WriteCommaSeparated(dir / "table.csv"), SheetCode::Ok);
  EXPECT_TRUE(testfiles::ReadFile(dir / "table.txt") == table.tabText);
  EXPECT_TRUE(testfiles::ReadFile(dir / "table.csv") == table.csvText);
  EXPECT_TRUE(table.sheet.TabSeparatedText(table.sheet.UsedRange()) == table.tabText);
  // A disk that fills after some blocks: the old file stays, no part of the new one is left.
  testfiles::WriteFile(dir / "table.txt", "old contents\n");
  std::string error;
  {
    // The limit holds only within this scope. It must be gone before the file is read back and the
    // folder is looked through.
    testfiles::FileSizeLimit limit(150000);
    EXPECT_EQ(table.sheet.WriteTabSeparated(dir / "table.txt", &error), SheetCode::WriteFailed);
  }
  EXPECT_NE(error.find("table.txt"), std::string::npos) << error;
  EXPECT_EQ(testfiles::ReadFile(dir / "table.txt"), "old contents\n");
  // The folder may hold table.txt and table.csv and nothing else. A third entry would be a partly
  // written file left behind by the failed save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

TEST(SheetModelTest, AFailedWriteKeepsTheOldFile) {
  testfiles::TempDir dir;
  const std::string path = dir / "table.csv";
  testfiles::WriteFile(path, "old contents\n");
  const SheetModel sheet = WriterFixture();
  std::string error;
  {
    // Eight bytes are fewer than the first cell needs, so this covers a write that fails almost at
    // once, where the test before it fails after many blocks.
    testfiles::FileSizeLimit limit(8);
    EXPECT_EQ(sheet.WriteCommaSeparated(path, &error), SheetCode::WriteFailed);
  }
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(testfiles::ReadFile(path), "old contents\n");
  // The folder "missing" does not exist and is not made by the writer; the answer is the same
  // WriteFailed as for a full disk.
  EXPECT_EQ(sheet.WriteTabSeparated(dir / "missing/table.txt", &error), SheetCode::WriteFailed);
}

}  // namespace
