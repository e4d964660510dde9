// The cell writers in both styles, the rounded percentages, the caption builders, the three
// scenario-mark styles and the letter-case-blind comparison.
#include "analyses/texttable.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace {

// One call of a writer with the text it must produce in each style. The second argument of write
// is the style flag, true for fixed width, so a single lambda serves both runs and the two
// expected strings always describe the same call.
struct CellCase {
  const char* what;
  // Some of the lambdas capture the arrays of the test body by reference, which a plain function
  // pointer could not hold. Those arrays must therefore outlive the table of cases.
  std::function<void(std::ostream&, bool)> write;
  std::string commaSeparated;
  std::string fixedWidth;  // each cell in a width of 6
};

TEST(TextTable, CellWritersInBothStyles) {
  // Each array is one row and series holds the row pointers, so a column is read across the
  // arrays. Column 1 takes 12.25, -3.5 and 1234.9, which gives ",12.2,-3.5,1234.9". In the column
  // calls the arguments after the series are the row count, the column and, for floats, the
  // decimals. 12.25 lies exactly between two one-decimal values and goes to the even digit, as
  // -0.25 does in its own case.
  const float week1[] = {0.5f, 12.25f};
  const float week2[] = {0.004f, -3.5f};
  const float week3[] = {0.995f, 1234.9f};
  const float* series[] = {week1, week2, week3};
  // Both signs of NaN are used because a plain stream insertion may write the sign and spell the
  // value its own way. Each must come out as "NaN".
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float withNaN1[] = {nan, -nan};
  const float withNaN2[] = {0.25f, 7.0f};
  const float* nanSeries[] = {withNaN1, withNaN2};
  const CellCase cases[] = {
      {.what = "first text",
       .write = [](std::ostream& o, bool f) { WriteFirstCell(o, f, 6, "Asia"); },
       .commaSeparated = "Asia",
       .fixedWidth = "  Asia"},
      {.what = "first text wider than the cell is written whole",
       .write = [](std::ostream& o, bool f) { WriteFirstCell(o, f, 6, "Australia"); },
       .commaSeparated = "Australia",
       .fixedWidth = "Australia"},
      {.what = "text with a comma is not quoted",
       .write = [](std::ostream& o, bool f) { WriteStringCell(o, f, 6, "a, b "); },
       .commaSeparated = ",a, b ",
       .fixedWidth = " a, b "},
      {.what = "first integer",
       .write = [](std::ostream& o, bool f) { WriteFirstIntCell(o, f, 6, 1961); },
       .commaSeparated = "1961",
       .fixedWidth = "  1961"},
      {.what = "integer",
       .write = [](std::ostream& o, bool f) { WriteIntCell(o, f, 6, -42); },
       .commaSeparated = ",-42",
       .fixedWidth = "   -42"},
      {.what = "float with its decimals",
       .write = [](std::ostream& o, bool f) { WriteFloatCell(o, f, 6, 3.14159f, 2); },
       .commaSeparated = ",3.14",
       .fixedWidth = "  3.14"},
      {.what = "float without decimals keeps its point",
       .write = [](std::ostream& o, bool f) { WriteFloatCell(o, f, 6, 12.0f, 0); },
       .commaSeparated = ",12.",
       .fixedWidth = "   12."},
      {.what = "negative float",
       .write = [](std::ostream& o, bool f) { WriteFloatCell(o, f, 6, -0.25f, 1); },
       .commaSeparated = ",-0.2",
       .fixedWidth = "  -0.2"},
      {.what = "blank",
       .write = [](std::ostream& o, bool f) { WriteBlankCell(o, f, 6); },
       .commaSeparated = ",",
       .fixedWidth = "      "},
      {.what = "spacer takes a count, not a width",
       .write = [](std::ostream& o, bool f) { WriteSpacer(o, f, 3); },
       .commaSeparated = ",",
       .fixedWidth = "   "},
      {.what = "float column of one week",
       .write = [&](std::ostream& o, bool f) { WriteFloatColumn(o, f, 6, series, 3, 1, 1); },
       .commaSeparated = ",12.2,-3.5,1234.9",
       .fixedWidth = "  12.2  -3.51234.9"},
      {.what = "percentage column",
       .write = [&](std::ostream& o, bool f) { WriteIntColumn(o, f, 6, series, 3, 0); },
       .commaSeparated = ",50,0,100",
       .fixedWidth = "    50     0   100"},
      {.what = "a float that is NaN is written as such, never as a blank",
       .write = [&](std::ostream& o, bool f) { WriteFloatCell(o, f, 6, -nan, 1); },
       .commaSeparated = ",NaN",
       .fixedWidth = "   NaN"},
      {.what = "NaN in a float column",
       .write = [&](std::ostream& o, bool f) { WriteFloatColumn(o, f, 6, nanSeries, 2, 1, 0); },
       .commaSeparated = ",NaN,7.",
       .fixedWidth = "   NaN    7."},
      {.what = "NaN in a percentage column is no percentage",
       .write = [&](std::ostream& o, bool f) { WriteIntColumn(o, f, 6, nanSeries, 2, 0); },
       .commaSeparated = ",NaN,25",
       .fixedWidth = "   NaN    25"},
      {.what = "empty column writes nothing",
       .write = [&](std::ostream& o, bool f) { WriteIntColumn(o, f, 6, series, 0, 0); },
       .commaSeparated = "",
       .fixedWidth = ""},
      {.what = "location with a state",
       .write = [](std::ostream& o, bool f) { WriteLocationCells(o, f, 6, "Africa", "Kenya", "Coast", "Mombasa"); },
       .commaSeparated = "Africa,Kenya,Coast,Mombasa",
       .fixedWidth = "Africa Kenya CoastMombasa"},
      {.what = "location without states gets an empty state cell",
       .write = [](std::ostream& o, bool f) { WriteLocationCells(o, f, 6, "Europe", "France", "nostates", "Paris"); },
       .commaSeparated = "Europe,France,,Paris",
       .fixedWidth = "EuropeFrance       Paris"},
  };
  // Writers with First in their name put no comma in front and the others do, so a row has to
  // begin with a First writer. In fixed width a cell is padded on the left but never cut: 1234.9
  // fills all six places and touches the cell before it, and "Australia" runs over.
  for (const CellCase& c : cases) {
    // Fresh streams for each case, so that no text or format state carries over from the case
    // before.
    std::ostringstream comma, fixed;
    c.write(comma, false);
    c.write(fixed, true);
    EXPECT_EQ(comma.str(), c.commaSeparated) << c.what;
    EXPECT_EQ(fixed.str(), c.fixedWidth) << c.what;
  }
}

TEST(TextTable, NumbersIgnoreTheStreamsLocaleAndFormat) {
  // A stream with a comma-decimal numeric facet and scientific notation set: the cells still
  // read back in any other program.
  struct CommaDecimal : std::numpunct<char> {
    // The point and separator are swapped against the classic locale, so a writer that used the
    // stream's own facet would write 1234.5 with a comma and break the comma-separated row into an
    // extra cell.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one character of value 3, not the digit: groups of three. With this facet a
    // plain insertion of 12345 would give "12.345".
    std::string do_grouping() const override { return "\3"; }
  };
  std::ostringstream out;
  // The locale takes ownership of the facet by its reference count, so the new needs no matching
  // delete.
  out.imbue(std::locale(std::locale::classic(), new CommaDecimal));
  // This flag stays set on the stream until something clears it, so the float writer has to get
  // fixed notation by itself.
  out << std::scientific;
  // The width is 0 because the comma style has no padding. All three cells go to one stream, so
  // the expected text also shows that the first has no comma in front and the other two do.
  WriteFirstIntCell(out, false, 0, 12345);
  WriteFloatCell(out, false, 0, 1234.5f, 1);
  WriteIntCell(out, false, 0, -7000);
  EXPECT_EQ(out.str(), "12345,1234.5,-7000");
}

TEST(TextTable, IndexPercentageTruncatesAfterAddingAHalf) {
  struct Case {
    float value;
    int percent;
  };
  const Case cases[] = {
      {.value = 0.456f, .percent = 46},
      {.value = 0.004f, .percent = 0},
      {.value = 0.005f, .percent = 1},
      {.value = 0.995f, .percent = 100},
      {.value = 0.876f, .percent = 88},
      {.value = 1.0f, .percent = 100},
      {.value = 0.0f, .percent = 0},
      {.value = -0.3f, .percent = -29},
      {.value = -0.004f, .percent = 0},
      {.value = -0.006f, .percent = 0},
      {.value = -0.016f, .percent = -1},
      {.value = 3.5f, .percent = 350},
      {.value = 1e30f, .percent = std::numeric_limits<int>::max()},
      {.value = -1e30f, .percent = std::numeric_limits<int>::min()},
      {.value = std::numeric_limits<float>::quiet_NaN(), .percent = 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IndexPercentage(c.value), c.percent) << c.value;
}

// Two names are cut to 10 bytes each and joined by a comma, while a single name, in either slot,
// may use 20. The selection is cut to 20 bytes as well: its 25 characters lose the five f. The
// slash is written even when one side of it is empty.
TEST(TextTable, LocationCaptionCases) {
  struct Case {
    const char* species1;
    const char* species2;
    const char* selection;
    std::string caption;
  };
  const Case cases[] = {
      // Two 12-character names and a 25-character description.
      {.species1 = "AAAAAAAAAAbb",
       .species2 = "CCCCCCCCCCdd",
       .selection = "EEEEEEEEEEEEEEEEEEEEfffff",
       .caption = "AAAAAAAAAA, CCCCCCCCCC/ EEEEEEEEEEEEEEEEEEEE"},
      {.species1 = "Short", .species2 = "Other", .selection = "World", .caption = "Short, Other/ World"},
      {.species1 = "Example tropical insect", .species2 = "", .selection = "", .caption = "Example tropical ins/ "},
      {.species1 = "", .species2 = "Second slot only", .selection = "Asia", .caption = "Second slot only/ Asia"},
      {.species1 = "", .species2 = "", .selection = "World stations", .caption = "/ World stations"},
      {.species1 = "", .species2 = "", .selection = "", .caption = "Compare Locations"},
      // A cut never splits a character: the tenth byte would fall inside the second e-acute.
      {.species1 = "Caf\xC3\xA9 cre\xC3\xA9me", .species2 = "B", .selection = "", .caption = "Caf\xC3\xA9 cre, B/ "},
  };
  for (const Case& c : cases) {
    // The last argument is the caption for when both names and the selection are empty. A
    // selection alone is enough to avoid it, as "/ World stations" shows.
    EXPECT_EQ(LocationCaption(c.species1, c.species2, c.selection, "Compare Locations"), c.caption) << c.caption;
  }
}

// Target and selection are each cut to 15 characters: "Melbourne Airport/VIC" ends after "Airpo"
// and "Australian stations" after "stat".
TEST(TextTable, TargetCaptionCases) {
  struct Case {
    const char* target;
    const char* selection;
    // Appends three dots to the target, after any cut and before the slash. It does not count as
    // content: with both texts empty the default caption is used even when this is true.
    bool more;
    std::string caption;
  };
  const Case cases[] = {
      {.target = "Melbourne Airport/VIC",
       .selection = "Australian stations",
       .more = false,
       .caption = "Melbourne Airpo / Australian stat"},
      {.target = "Cayenne", .selection = "World", .more = true, .caption = "Cayenne... / World"},
      {.target = "", .selection = "World", .more = false, .caption = " / World"},
      {.target = "", .selection = "World", .more = true, .caption = "... / World"},
      {.target = "Cayenne", .selection = "", .more = false, .caption = "Cayenne / "},
      {.target = "", .selection = "", .more = true, .caption = "Match Climates"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TargetCaption(c.target, c.selection, c.more, "Match Climates"), c.caption) << c.caption;
  }
}

// Styles 0 and 1 use the short marks and style 2 the full words. A style outside 0 to 2 behaves as
// style 2, as 7 and -1 show. Without either mark the name comes back unchanged in every style,
// with no empty brackets or trailing dash.
TEST(TextTable, ScenarioMarksOfEachStyle) {
  struct Case {
    int style;
    bool greenhouse;
    bool irrigation;
    std::string caption;
  };
  const Case cases[] = {
      {.style = 0, .greenhouse = true, .irrigation = true, .caption = "EI GH / IR - "},
      {.style = 0, .greenhouse = true, .irrigation = false, .caption = "EI GH - "},
      {.style = 0, .greenhouse = false, .irrigation = true, .caption = "EIIR - "},
      {.style = 0, .greenhouse = false, .irrigation = false, .caption = "EI"},
      {.style = 1, .greenhouse = true, .irrigation = true, .caption = "EI [ GH / IR ]"},
      {.style = 1, .greenhouse = true, .irrigation = false, .caption = "EI [ GH ]"},
      {.style = 1, .greenhouse = false, .irrigation = true, .caption = "EI [ IR ]"},
      {.style = 1, .greenhouse = false, .irrigation = false, .caption = "EI"},
      {.style = 2, .greenhouse = true, .irrigation = true, .caption = "EI [Greenhouse+Irrigation]"},
      {.style = 2, .greenhouse = true, .irrigation = false, .caption = "EI [Greenhouse]"},
      {.style = 2, .greenhouse = false, .irrigation = true, .caption = "EI [Irrigation]"},
      {.style = 2, .greenhouse = false, .irrigation = false, .caption = "EI"},
      {.style = 7, .greenhouse = true, .irrigation = false, .caption = "EI [Greenhouse]"},
      {.style = -1, .greenhouse = false, .irrigation = true, .caption = "EI [Irrigation]"},
      {.style = 7, .greenhouse = false, .irrigation = false, .caption = "EI"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScenarioCaption("EI", c.greenhouse, c.irrigation, c.style), c.caption)
        << c.style << c.greenhouse << c.irrigation;
  }
}

// Blanks and tabs are stripped at the ends only. "  World\t" equals "WORLD", but the doubled space
// inside "new  york" still counts as a difference. A text of nothing but blanks strips to nothing
// and so equals the empty one. A common beginning is not enough, as "Alpha2" shows.
TEST(TextTable, EqualNoCaseStripsAndIgnoresLetterCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {.a = "World", .b = "world", .equal = true},         {.a = "  World\t", .b = "WORLD", .equal = true},
      {.a = "New York", .b = "new  york", .equal = false}, {.a = "", .b = "   ", .equal = true},
      {.a = "Alpha", .b = "Alpha2", .equal = false},
  };
  for (const Case& c : cases) EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << c.a << "|" << c.b;
}

}  // namespace
