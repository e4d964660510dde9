// Tests of the sheet painter on the recording context: running text, alignment, headings and
// grid, and the pages of a printout with their header and footer codes.
#include "platform/sheetpainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/dcrecorder.h"

namespace {

using fw::DrawRecord;
using fw::RecorderDC;
using fw::SheetModel;
using fw::SheetPainter;
using fw::SheetRange;

// The texts drawn, in order.
std::vector<DrawRecord> Texts(const RecorderDC& dc) { return dc.OfKind(DrawRecord::Kind::ExtTextOut); }

// The record of a drawn text, or none.
std::optional<DrawRecord> TextRecord(const RecorderDC& dc, const std::string& text) {
  const std::vector<DrawRecord> texts = Texts(dc);
  auto found = std::find_if(texts.begin(), texts.end(), [&](const DrawRecord& r) { return r.text == text; });
  if (found == texts.end()) return std::nullopt;
  return *found;
}

// The clip rectangle a text was drawn into.
fw::Rect ClipOf(const DrawRecord& record) {
  return fw::Rect{record.points[1].x, record.points[1].y, record.points[2].x, record.points[2].y};
}

// Vertical grid lines drawn at x between y0 and y1.
bool HasVerticalLine(const RecorderDC& dc, int x, int y0, int y1) {
  for (const DrawRecord& r : dc.OfKind(DrawRecord::Kind::LineTo)) {
    if (r.points[0].x == x && r.points[1].x == x && r.points[0].y == y0 && r.points[1].y == y1) return true;
  }
  return false;
}

const std::string kTitle = "         Mombasa, Coast, Kenya";

struct RunCase {
  const char* what;
  int filledCol;  // a number in this column of the title's row (0: none)
  int hiddenCol;  // a hidden column (0: none)
  int endCol;     // the title may use the room up to the left edge of this column
};

const RunCase kRunCases[] = {
    {.what = "runs over empty cells", .filledCol = 0, .hiddenCol = 0, .endCol = 6},
    {.what = "stops at the first filled cell", .filledCol = 4, .hiddenCol = 0, .endCol = 4},
    {.what = "a filled neighbour keeps it in its cell", .filledCol = 3, .hiddenCol = 0, .endCol = 3},
    {.what = "a hidden filled column does not stop it", .filledCol = 4, .hiddenCol = 4, .endCol = 7},
};

TEST(SheetPainterTest, TitleRunsOnOverEmptyCellsAndStopsAtTheFirstFilledOne) {
  for (const RunCase& c : kRunCases) {
    SheetModel sheet(3, 8);
    sheet.SetText(2, 2, kTitle);
    if (c.filledCol) sheet.SetNumber(2, c.filledCol, 7);
    if (c.hiddenCol) sheet.SetColWidth(c.hiddenCol, c.hiddenCol, 0);
    RecorderDC dc;
    SheetPainter painter(sheet, dc);
    const int width = painter.ColumnWidth(1);
    painter.Draw(SheetRange{1, 1, 3, 8}, fw::Point{0, 0}, {});
    const std::optional<DrawRecord> title = TextRecord(dc, kTitle);
    ASSERT_TRUE(title) << c.what;
    auto leftOf = [&](int col) { return painter.ColumnsWidth(1, col - 1); };
    EXPECT_EQ(ClipOf(*title).left, width) << c.what;
    // The text keeps a margin before the next cell, so that it never touches a neighbour's text.
    const int margin = std::max(1, painter.CharWidth() / 4);
    EXPECT_EQ(ClipOf(*title).right, leftOf(c.endCol) - margin) << c.what;
    // No grid line where the title runs; one right after its end.
    const int top = painter.HeadingHeight() + painter.RowHeight(1);
    const int bottom = top + painter.RowHeight(2);
    EXPECT_EQ(HasVerticalLine(dc, leftOf(3) - 1, top, bottom), c.endCol == 3) << c.what;
    EXPECT_TRUE(HasVerticalLine(dc, leftOf(c.endCol) - 1, top, bottom)) << c.what;
  }
}

TEST(SheetPainterTest, TextFromALeftCellRunsIntoTheBlock) {
  SheetModel sheet(2, 8);
  sheet.SetText(1, 1, kTitle + kTitle);
  RecorderDC dc;
  SheetPainter painter(sheet, dc);
  painter.Draw(SheetRange{1, 3, 2, 8}, fw::Point{0, 0}, {.headings = false, .gridLines = false});
  const std::optional<DrawRecord> title = TextRecord(dc, kTitle + kTitle);
  ASSERT_TRUE(title);
  EXPECT_EQ(ClipOf(*title).left, -painter.ColumnsWidth(1, 2));
  // The drawing stays inside the block.
  const auto& state = title->state;
  EXPECT_TRUE(state.clipped);
  EXPECT_EQ(state.clipDevice.left, 0);
}

TEST(SheetPainterTest, NumbersRightTextLeftAndNumbersNeverCut) {
  SheetModel sheet(2, 3);
  sheet.SetColWidth(1, 3, 6 * 256);
  sheet.SetNumberFormat(SheetRange{1, 1, 1, 3}, "#0.0");
  sheet.SetNumber(1, 1, 21.35);
  sheet.SetText(1, 2, "Tanga");
  sheet.SetNumber(1, 3, 123456789012.0);
  RecorderDC dc;
  SheetPainter painter(sheet, dc);
  painter.Draw(SheetRange{1, 1, 2, 3}, fw::Point{10, 5}, {.headings = false});
  const std::vector<DrawRecord> texts = Texts(dc);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "21.4");
  EXPECT_EQ(texts[0].state.textAlign & fw::TextAlign::HorizontalMask, fw::TextAlign::Right);
  EXPECT_LT(texts[0].points[0].x, 10 + painter.ColumnWidth(1));
  EXPECT_GT(texts[0].points[0].x, 10 + painter.ColumnWidth(1) / 2);
  EXPECT_EQ(texts[1].text, "Tanga");
  EXPECT_EQ(texts[1].state.textAlign & fw::TextAlign::HorizontalMask, fw::TextAlign::Left);
  EXPECT_GT(texts[1].points[0].x, 10 + painter.ColumnWidth(1));
  // Too wide for its cell: marks, not the number's last digits.
  EXPECT_FALSE(texts[2].text.empty());
  EXPECT_EQ(texts[2].text.find_first_not_of('#'), std::string::npos) << texts[2].text;
}

TEST(SheetPainterTest, HeadingsAndGridAsAsked) {
  SheetModel sheet(2, 3);
  sheet.SetColText(1, "MONTH");
  sheet.SetColText(2, "TMIN");
  sheet.SetColText(3, "TMAX");
  sheet.SetColWidth(2, 2, 0);
  sheet.SetText(1, 1, "January");
  RecorderDC dc;
  SheetPainter painter(sheet, dc);
  painter.Draw(SheetRange{1, 1, 2, 3}, fw::Point{0, 0}, {.headings = true, .gridLines = false});
  std::vector<std::string> drawn;
  for (const DrawRecord& r : Texts(dc)) drawn.push_back(r.text);
  EXPECT_EQ(drawn, (std::vector<std::string>{"MONTH", "TMAX", "January"}));
  const std::optional<DrawRecord> january = TextRecord(dc, "January");
  ASSERT_TRUE(january);
  EXPECT_GE(ClipOf(*january).top, painter.HeadingHeight());
  for (const DrawRecord& r : dc.OfKind(DrawRecord::Kind::LineTo)) {
    EXPECT_LE(r.points[1].y, painter.HeadingHeight()) << "no grid below the headings: " << r.ToString();
  }
  dc.Clear();
  painter.Draw(SheetRange{1, 1, 2, 3}, fw::Point{0, 0}, {.headings = false, .gridLines = true});
  EXPECT_EQ(Texts(dc).size(), 1u);
  EXPECT_FALSE(dc.OfKind(DrawRecord::Kind::LineTo).empty());
}

TEST(SheetPainterTest, HeightsOfRowRunsCountTheRowsFittedToLargerFonts) {
  SheetModel sheet(100000, 3);
  for (int row : {1, 500, 501, 99999}) {
    sheet.SetCellFont(row, 2, fw::SheetFont{"Arial", row == 500 ? 18 : 14});
    sheet.FitRowHeights(SheetRange{row, 1, row, 3});
  }
  RecorderDC dc;
  const SheetPainter painter(sheet, dc);
  ASSERT_GT(painter.RowHeight(500), painter.RowHeight(2));
  const struct {
    int row1, row2;
  } runs[] = {{1, 1}, {1, 100000}, {2, 499}, {500, 501}, {501, 99998}, {499, 502}, {99999, 100000}, {7, 6}, {3, 2}};
  for (const auto& run : runs) {
    int sum = 0;
    for (int r = run.row1; r <= run.row2; ++r) sum += painter.RowHeight(r);
    EXPECT_EQ(painter.RowsHeight(run.row1, run.row2), sum) << run.row1 << ".." << run.row2;
  }
}

struct CodeCase {
  const char* codes;
  fw::PageBand band;
};

const CodeCase kCodeCases[] = {
    {.codes = "&C&P/&N", .band = {.left = "", .center = "2/3", .right = ""}},
    {.codes = "&LLeft&RPage &P&CMid", .band = {.left = "Left", .center = "Mid", .right = "Page 2"}},
    {.codes = "Plain", .band = {.left = "", .center = "Plain", .right = ""}},
    {.codes = "R&&D &X&", .band = {.left = "", .center = "R&D &X&", .right = ""}},
    {.codes = "&c&p of &n", .band = {.left = "", .center = "2 of 3", .right = ""}},
};

TEST(SheetPainterTest, HeaderAndFooterCodes) {
  for (const CodeCase& c : kCodeCases) EXPECT_EQ(fw::ExpandPageCodes(c.codes, 2, 3), c.band) << c.codes;
}

// 30 filled rows of 5 columns; at 96 dots per inch a row is 20 pixels.
SheetModel PageFixture() {
  SheetModel sheet(40, 6);
  for (int c = 1; c <= 5; ++c) sheet.SetColText(c, "H" + std::to_string(c));
  for (int r = 1; r <= 30; ++r) {
    sheet.SetText(r, 1, "Row " + std::to_string(r));
    for (int c = 2; c <= 5; ++c) sheet.SetNumber(r, c, r * 10 + c);
  }
  return sheet;
}

std::vector<std::string> PageTexts(const fw::SheetPages& pages, int page) {
  RecorderDC dc;
  pages.DrawPage(page, dc);
  std::vector<std::string> texts;
  for (const DrawRecord& r : dc.Drawings()) {
    if (r.kind == DrawRecord::Kind::ExtTextOut || r.kind == DrawRecord::Kind::TextOut) texts.push_back(r.text);
  }
  return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(SheetPainterTest, PaginatesIntoThreePagesWithPageNumbersInTheFooter) {
  const SheetModel sheet = PageFixture();
  RecorderDC dc;
  fw::SheetPrintSetup setup;
  setup.header = "&CTable &&Co";
  setup.footer = "&C&P/&N";
  // Room for twelve rows below the headings on each page, and all five columns.
  const fw::SheetPages pages(sheet, dc, fw::Rect{0, 0, 500, 388}, setup);
  ASSERT_EQ(pages.Count(), 3);
  EXPECT_EQ(pages.PageRange(1), (SheetRange{1, 1, 12, 5}));
  EXPECT_EQ(pages.PageRange(2), (SheetRange{13, 1, 24, 5}));
  EXPECT_EQ(pages.PageRange(3), (SheetRange{25, 1, 30, 5})) << "empty rows after the last are not printed";
  for (int page = 1; page <= 3; ++page) {
    const std::vector<std::string> texts = PageTexts(pages, page);
    EXPECT_TRUE(Holds(texts, std::to_string(page) + "/3")) << page;
    EXPECT_TRUE(Holds(texts, "Table &Co")) << page;
    EXPECT_TRUE(Holds(texts, "H1")) << "headings on every page: " << page;
    EXPECT_TRUE(Holds(texts, "Row " + std::to_string(12 * page - 11))) << page;
  }
  EXPECT_FALSE(Holds(PageTexts(pages, 1), "Row 13"));
}

TEST(SheetPainterTest, PagesGoDownFirstThenAcrossInColumnBands) {
  const SheetModel sheet = PageFixture();
  RecorderDC dc;
  fw::SheetPrintSetup setup;
  setup.area = SheetRange{1, 1, 20, 5};
  // Room for three columns across and twelve rows down.
  const fw::SheetPages pages(sheet, dc, fw::Rect{0, 0, 48 + 3 * 80 + 40, 388}, setup);
  ASSERT_EQ(pages.Count(), 4);
  EXPECT_EQ(pages.PageRange(1), (SheetRange{1, 1, 12, 3}));
  EXPECT_EQ(pages.PageRange(2), (SheetRange{13, 1, 20, 3}));
  EXPECT_EQ(pages.PageRange(3), (SheetRange{1, 4, 12, 5}));
  EXPECT_EQ(pages.PageRange(4), (SheetRange{13, 4, 20, 5}));
  const std::vector<std::string> last = PageTexts(pages, 4);
  EXPECT_TRUE(Holds(last, "H4"));
  EXPECT_FALSE(Holds(last, "H1"));
  EXPECT_TRUE(Holds(last, "204"));
}

}  // namespace

namespace {

TEST(SheetPainterTest, BandsRightOfTheTitleColumnsShowThemAgain) {
  SheetModel sheet = PageFixture();
  sheet.SetColWidth(6, 6, 0);
  fw::SheetPrintSetup setup;
  setup.area = SheetRange{1, 1, 20, 5};
  setup.titleColFirst = 1;
  setup.titleColLast = 1;
  RecorderDC dc;
  // Room for three columns across: the first band holds columns 1 to 3, the next the title
  // column and the two left.
  const fw::SheetPages pages(sheet, dc, fw::Rect{0, 0, 48 + 3 * 80 + 40, 388}, setup);
  ASSERT_EQ(pages.Count(), 4);
  EXPECT_EQ(pages.PageRange(1), (SheetRange{1, 1, 12, 3}));
  EXPECT_FALSE(pages.TitleRange(1)) << "the first band holds the title column itself";
  EXPECT_EQ(pages.PageRange(3), (SheetRange{1, 4, 12, 5}));
  EXPECT_EQ(pages.TitleRange(3), (SheetRange{1, 1, 12, 1}));
  EXPECT_EQ(pages.TitleRange(4), (SheetRange{13, 1, 20, 1}));
  RecorderDC page;
  pages.DrawPage(4, page);
  const std::optional<DrawRecord> name = TextRecord(page, "Row 13");
  const std::optional<DrawRecord> value = TextRecord(page, "134");
  ASSERT_TRUE(name) << "the rows' names stand on the page of their values";
  ASSERT_TRUE(value);
  EXPECT_LT(ClipOf(*name).right, ClipOf(*value).left) << "the title column comes first";
  EXPECT_TRUE(TextRecord(page, "H1") && TextRecord(page, "H4") && TextRecord(page, "H5"));
  EXPECT_FALSE(TextRecord(page, "Row 12"));
  EXPECT_FALSE(TextRecord(page, "132")) << "no column of the first band";

  // Title columns that leave no room for another column beside them are not repeated; the
  // bands are as without them.
  setup.titleColLast = 3;
  const fw::SheetPages wide(sheet, dc, fw::Rect{0, 0, 48 + 3 * 80 + 40, 388}, setup);
  ASSERT_EQ(wide.Count(), 4);
  EXPECT_EQ(wide.PageRange(3), (SheetRange{1, 4, 12, 5}));
  EXPECT_FALSE(wide.TitleRange(3));
}

}  // namespace

namespace {

TEST(SheetPainterTest, TitleColumnsTakeAtMostAThirdOfABandOrTheKeyColumnStandsAlone) {
  struct Case {
    const char* what;
    int first, last, key;
    int keyWidth;                      // in 1/256 characters; 0 keeps the sheet's 10 characters
    std::optional<SheetRange> titles;  // the title block of page 3
  };
  // A band of 280 units: three columns of 80 (a third is 93).
  const Case cases[] = {
      {.what = "one column", .first = 1, .last = 1, .key = 0, .keyWidth = 0, .titles = SheetRange{1, 1, 12, 1}},
      {.what = "three columns, no key", .first = 1, .last = 3, .key = 0, .keyWidth = 0, .titles = std::nullopt},
      {.what = "three columns, the key alone",
       .first = 1,
       .last = 3,
       .key = 3,
       .keyWidth = 0,
       .titles = SheetRange{1, 3, 12, 3}},
      {.what = "a key wider than a third",
       .first = 1,
       .last = 3,
       .key = 3,
       .keyWidth = 10 * 256,
       .titles = std::nullopt},
      {.what = "a key outside the title columns",
       .first = 1,
       .last = 3,
       .key = 5,
       .keyWidth = 0,
       .titles = std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetModel sheet(40, 8);
    for (int col = 1; col <= 8; ++col) sheet.SetColText(col, "H" + std::to_string(col));
    // Row 1 holds a line that runs on from column 1 over the empty cells right of it.
    const std::string line = "Generated: line of sheet";
    sheet.SetText(1, 1, line);
    for (int r = 2; r <= 20; ++r) {
      for (int col = 1; col <= 8; ++col) sheet.SetNumber(r, col, r * 10 + col);
    }
    if (c.keyWidth > 0) sheet.SetColWidth(c.key, c.key, c.keyWidth + 2 * 256);
    fw::SheetPrintSetup setup;
    setup.area = SheetRange{1, 1, 20, 8};
    setup.titleColFirst = c.first;
    setup.titleColLast = c.last;
    setup.titleColKey = c.key;
    RecorderDC dc;
    const fw::SheetPages pages(sheet, dc, fw::Rect{0, 0, 48 + 280, 388}, setup);
    ASSERT_GE(pages.Count(), 3);
    EXPECT_EQ(pages.PageRange(3).col1, 4) << "the second band starts right of the title columns";
    EXPECT_EQ(pages.TitleRange(3), c.titles);
    if (c.titles) {
      const std::vector<std::string> texts = PageTexts(pages, 3);
      EXPECT_TRUE(Holds(texts, "H" + std::to_string(c.titles->col1)));
      EXPECT_FALSE(Holds(texts, "H2"));
      // A repeated column right of the line's shows none of it.
      EXPECT_EQ(Holds(texts, line), c.titles->col1 == 1);
    }
  }
}

// Pages of a sheet on a body of 280 units across (the page less its margins of 24) and twelve
// rows down: three columns of the sheet's 80 units to a band. A text takes 8 units a character
// and 2 of margin on each side.
constexpr int kBodyLeft = 24;
const fw::Rect kBandPage{0, 0, 48 + 280, 388};

// The left of the room a text was drawn in, relative to the body, and whether all of it shows.
struct Placed {
  int left = 0;
  bool whole = false;
};
std::optional<Placed> PlacedOn(const fw::SheetPages& pages, int page, const std::string& text) {
  RecorderDC dc;
  pages.DrawPage(page, dc);
  const std::optional<DrawRecord> record = TextRecord(dc, text);
  if (!record) return std::nullopt;
  int right = ClipOf(*record).right;
  if (record->state.clipped) right = std::min(right, record->state.clipDevice.right);
  return Placed{ClipOf(*record).left - kBodyLeft, record->points[0].x + 8 * static_cast<int>(text.size()) <= right};
}

TEST(SheetPainterTest, ATextThatWouldRunPastABandsEdgeStandsWholeOnItsOwnBand) {
  // Row 1 holds the text (and a number where asked); rows 2 to 10 numbers in every column.
  struct Case {
    const char* what;
    int col;     // the text's column
    int length;  // its characters
    int number;  // a number before it in its row (0: none)
    int left;    // where it stands on the first band
    bool whole;
  };
  const Case cases[] = {
      // 15 characters need 124 units: from 116, so that they end at the band's edge at 240.
      {.what = "from the band's last column", .col = 3, .length = 15, .number = 0, .left = 116, .whole = true},
      {.what = "a number two cells before", .col = 3, .length = 15, .number = 1, .left = 116, .whole = true},
      {.what = "a number right before", .col = 3, .length = 15, .number = 2, .left = 160, .whole = false},
      {.what = "ending inside the band", .col = 2, .length = 15, .number = 0, .left = 80, .whole = true},
      {.what = "wider than the band", .col = 1, .length = 40, .number = 0, .left = 0, .whole = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetModel sheet(20, 8);
    const std::string text(static_cast<std::size_t>(c.length), 'x');
    sheet.SetText(1, c.col, text);
    if (c.number) sheet.SetNumber(1, c.number, 5);
    for (int r = 2; r <= 10; ++r) {
      for (int col = 1; col <= 8; ++col) sheet.SetNumber(r, col, r * 10 + col);
    }
    fw::SheetPrintSetup setup;
    setup.area = SheetRange{1, 1, 10, 8};
    RecorderDC dc;
    const fw::SheetPages pages(sheet, dc, kBandPage, setup);
    ASSERT_EQ(pages.Count(), 3) << "the bands are packed whatever the text";
    EXPECT_EQ(pages.PageRange(1).col2, 3);
    const std::optional<Placed> placed = PlacedOn(pages, 1, text);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->left, c.left);
    EXPECT_EQ(placed->whole, c.whole);
    EXPECT_FALSE(PlacedOn(pages, 2, text)) << "no piece of it on the next band";
  }
}

TEST(SheetPainterTest, TheHeadingsOfAColumnGroupStandAgainOnEveryLaterBand) {
  // Column 1 is repeated (80 units), so that the later bands hold two columns each: 1 to 3,
  // then 4 and 5, 6 and 7, 8 and 9. The heading stands in row 1 of the group's first column 2.
  struct Case {
    const char* what;
    int length = 7;                            // the heading's characters
    int last = 8;                              // the group's last column
    bool nameHeading = false;                  // the repeated column's cell in the heading's row is filled
    bool hidden = false;                       // the group's first column is hidden
    int filled = 0;                            // a number in the heading's row (0: none)
    std::vector<std::optional<Placed>> bands;  // where the heading stands on bands 2, 3 and 4
  };
  // The band's columns start at 80 in the body.
  const Placed atStart{80, true};
  const Case cases[] = {
      {.what = "a short heading", .bands = {atStart, atStart, atStart}},
      {.what = "a group of fewer columns", .last = 5, .bands = {atStart, std::nullopt, std::nullopt}},
      // 25 characters need 204 units: moved left over the repeated column's empty cell to end at
      // the band's edge at 240.
      {.what = "a long heading", .length = 25, .bands = {Placed{36, true}, Placed{36, true}, Placed{36, true}}},
      {.what = "a long heading beside a filled cell",
       .length = 25,
       .nameHeading = true,
       .bands = {Placed{80, false}, Placed{80, false}, Placed{80, false}}},
      {.what = "a hidden first column", .hidden = true, .bands = {std::nullopt, std::nullopt, std::nullopt}},
      {.what = "a number in the band's first cell", .filled = 6, .bands = {atStart, std::nullopt, atStart}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetModel sheet(20, 9);
    const std::string heading(static_cast<std::size_t>(c.length), 'h');
    sheet.SetText(1, 2, heading);
    if (c.nameHeading) sheet.SetText(1, 1, "Name");
    if (c.filled) sheet.SetNumber(1, c.filled, 5);
    for (int r = 2; r <= 10; ++r) {
      for (int col = 1; col <= 9; ++col) sheet.SetNumber(r, col, r * 10 + col);
    }
    if (c.hidden) sheet.SetColWidth(2, 2, 0);
    fw::SheetPrintSetup setup;
    setup.area = SheetRange{1, 1, 10, 9};
    setup.titleColFirst = 1;
    setup.titleColLast = 1;
    setup.columnGroups = {{.first = 2, .last = c.last}};
    RecorderDC dc;
    const fw::SheetPages pages(sheet, dc, kBandPage, setup);
    ASSERT_EQ(pages.Count(), 4);
    for (int band = 2; band <= pages.Count(); ++band) {
      const std::optional<Placed> placed = PlacedOn(pages, band, heading);
      const std::optional<Placed>& expected = c.bands[static_cast<std::size_t>(band - 2)];
      ASSERT_EQ(placed.has_value(), expected.has_value()) << "band " << band;
      if (!placed) continue;
      EXPECT_EQ(placed->left, expected->left) << "band " << band;
      EXPECT_EQ(placed->whole, expected->whole) << "band " << band;
    }
  }
}

TEST(SheetPainterTest, ARepeatedColumnTakesTheEmptyColumnsItsTextsRunInto) {
  // Column 1 of 48 units is repeated; column 2 of 32 units is empty but where asked. A name of
  // 9 characters needs 76 units and runs on from column 1 into column 2.
  struct Case {
    const char* what;
    int nameLength;
    int filledRow;  // a number in column 2 (0: none)
    SheetRange titles;
    bool whole;
  };
  const Case cases[] = {
      {.what = "a long name", .nameLength = 9, .filledRow = 0, .titles = {1, 1, 10, 2}, .whole = true},
      {.what = "short names", .nameLength = 5, .filledRow = 0, .titles = {1, 1, 10, 1}, .whole = true},
      {.what = "a number in the column after",
       .nameLength = 9,
       .filledRow = 7,
       .titles = {1, 1, 10, 1},
       .whole = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetModel sheet(20, 8);
    sheet.SetColWidth(1, 1, 6 * 256);
    sheet.SetColWidth(2, 2, 4 * 256);
    const std::string name(static_cast<std::size_t>(c.nameLength), 'n');
    for (int r = 1; r <= 10; ++r) {
      sheet.SetText(r, 1, r == 3 ? name : "n");
      for (int col = 3; col <= 8; ++col) sheet.SetNumber(r, col, r * 10 + col);
    }
    if (c.filledRow) sheet.SetNumber(c.filledRow, 2, 5);
    fw::SheetPrintSetup setup;
    setup.area = SheetRange{1, 1, 10, 8};
    setup.titleColFirst = 1;
    setup.titleColLast = 1;
    RecorderDC dc;
    const fw::SheetPages pages(sheet, dc, kBandPage, setup);
    ASSERT_EQ(pages.Count(), 3);
    ASSERT_EQ(pages.PageRange(2).col1, 5);
    EXPECT_EQ(pages.TitleRange(2), c.titles);
    const std::optional<Placed> placed = PlacedOn(pages, 2, name);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->whole, c.whole);
  }
}

TEST(SheetPainterTest, ATableAllowedToShrinkPrintsSmallerWhereThatSavesTheBandOfItsTitles) {
  // Eight columns of 10 characters, 20 rows, on a body of 280 units and 260 down. At its own size
  // a character takes 8 units, a column 80 and a row 20: without a title column three bands
  // ([1-3], [4-6], [7-8]), with column 1 repeated four ([1-3], [4-5], [6-7], [8]), twelve rows
  // a page. At 93 % the font of 13 units is 12 high, a character 7 units, a column 70 and a row
  // 19: four columns a band, and the title column with three: [1-4], [5-7], [8], again twelve
  // rows a page. At 94 % the font stays 13 high and nothing changes.
  struct Case {
    const char* what;
    int titleCol;    // 0: none
    int titleWidth;  // its characters
    double leastScale;
    double scale;  // the one printed at
    std::vector<int> bandStarts;
  };
  const Case cases[] = {
      {.what = "own size only",
       .titleCol = 1,
       .titleWidth = 10,
       .leastScale = 1.0,
       .scale = 1.0,
       .bandStarts = {1, 4, 6, 8}},
      {.what = "down to 85 %",
       .titleCol = 1,
       .titleWidth = 10,
       .leastScale = 0.85,
       .scale = 0.93,
       .bandStarts = {1, 5, 8}},
      {.what = "down to 94 %: no smaller size helps",
       .titleCol = 1,
       .titleWidth = 10,
       .leastScale = 0.94,
       .scale = 1.0,
       .bandStarts = {1, 4, 6, 8}},
      {.what = "no title column",
       .titleCol = 0,
       .titleWidth = 10,
       .leastScale = 0.85,
       .scale = 1.0,
       .bandStarts = {1, 4, 7}},
      {.what = "a title column too wide to repeat",
       .titleCol = 1,
       .titleWidth = 12,
       .leastScale = 0.85,
       .scale = 1.0,
       .bandStarts = {1, 4, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetModel sheet(30, 8);
    sheet.SetColWidth(1, 1, c.titleWidth * 256);
    for (int col = 1; col <= 8; ++col) sheet.SetColText(col, "H" + std::to_string(col));
    for (int r = 1; r <= 20; ++r) {
      sheet.SetText(r, 1, "Row " + std::to_string(r));
      for (int col = 2; col <= 8; ++col) sheet.SetNumber(r, col, r * 10 + col);
    }
    fw::SheetPrintSetup setup;
    setup.area = SheetRange{1, 1, 20, 8};
    setup.footer = "&C&P/&N";
    setup.titleColFirst = c.titleCol;
    setup.titleColLast = c.titleCol;
    setup.leastScale = c.leastScale;
    RecorderDC dc;
    const fw::SheetPages pages(sheet, dc, kBandPage, setup);
    EXPECT_EQ(pages.Scale(), c.scale);
    const int count = static_cast<int>(c.bandStarts.size()) * 2;
    ASSERT_EQ(pages.Count(), count);
    for (std::size_t band = 0; band < c.bandStarts.size(); ++band) {
      const int page = static_cast<int>(band) * 2 + 1;
      EXPECT_EQ(pages.PageRange(page), (SheetRange{1, c.bandStarts[band], 12,
                                                   band + 1 < c.bandStarts.size() ? c.bandStarts[band + 1] - 1 : 8}))
          << "band " << band;
      EXPECT_EQ(pages.PageRange(page + 1).row1, 13) << "band " << band;
    }
    // The last page: its row names and values in the font of the size printed at, the footer in
    // the sheet's own.
    RecorderDC last;
    pages.DrawPage(count, last);
    const std::optional<DrawRecord> name = TextRecord(last, "Row 20");
    const std::optional<DrawRecord> value = TextRecord(last, "208");
    ASSERT_EQ(name.has_value(), c.titleCol != 0 && c.titleWidth == 10);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->state.font.height, c.scale == 1.0 ? -13 : -12);
    if (name) {
      EXPECT_EQ(name->state.font.height, value->state.font.height);
    }
    const std::vector<DrawRecord> footers = last.OfKind(DrawRecord::Kind::TextOut);
    ASSERT_EQ(footers.size(), 1u);
    EXPECT_EQ(footers[0].text, std::to_string(count) + "/" + std::to_string(count));
    EXPECT_EQ(footers[0].state.font.height, -13);
  }
}

}  // namespace
