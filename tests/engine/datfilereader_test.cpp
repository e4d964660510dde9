// Weather data files: one-record parsing as a table of lines, and reading daily and monthly files
// year by year, with the line number of the first bad or out-of-range record.
#include "engine/datfilereader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/lqrsdate.h"

namespace {

// The default layout of a new data-file format: day 1-3, month 4-6, year 7-9, then six values
// of six characters from column 10 (1-based), here 0-based as the record reader keeps them.
struct Layout {
    // DatLineReader takes these starts 0-based, whereas the DatFileReader tests further down pass
    // 1-based starts (1, 4, 7, 10, ...) for the same columns. Copying an array from one kind of
    // test to the other shifts each field by one character.
    int start[DATCOL_COUNT] = {0, 3, 6, 9, 15, 21, 27, 33, 39};
    int width[DATCOL_COUNT] = {3, 3, 3, 6, 6, 6, 6, 6, 6};
};

// A width of 0 marks the day column as unused. The other starts stay put, so a monthly record
// still begins with three blanks; the monthly cases expect day 1 in the date.
Layout Monthly() {
    Layout l;
    l.width[DATCOL_DAY] = 0;
    return l;
}

// ---------------------------------------------------------------------------------------------
// One record

struct LineCase {
    const char* name;
    const char* line;
    bool daily;         // day column used
    int units;          // 1 imperial
    int moisture;       // 0 humidity, 1 evaporation
    int tabWidth;
    bool error;
    int day, month, year;  // expected date parts (when no error)
    // Expected values are metric, after any conversion, in the order minimum, maximum, rain, 9 am
    // humidity, 3 pm humidity, evaporation. The moisture quantity that was not selected is
    // expected as 0 even if its column holds text.
    float v[DATVAL_COUNT];
    // Independent of error: a record with a value outside its limits still parses, and its date
    // and values are still compared.
    bool outOfRange;
};

// Columns:       ddmmmyyy|tmin |tmax |rain |rh9  |rh3  |evap
const LineCase kLineCases[] = {
    {"daily metric", "  3  7 95  12.5  25.0   3.2    80    60   4.1", true, 0, 0, 8, false, 3, 7, 1995,
     {12.5f, 25.0f, 3.2f, 80, 60, 0}, false},
    {"year below 10 is this century", "  1  1  5  12.5  25.0   3.2    80    60", true, 0, 0, 8, false, 1, 1, 2005,
     {12.5f, 25.0f, 3.2f, 80, 60, 0}, false},
    {"evaporation input reads evaporation only", "  3  7 95  12.5  25.0   3.2    80    60   4.1", true, 0, 1, 8,
     false, 3, 7, 1995, {12.5f, 25.0f, 3.2f, 0, 0, 4.1f}, false},
    {"evaporation input needs the column", "  3  7 95  12.5  25.0   3.2    80    60", true, 0, 1, 8, true, 0, 0, 0,
     {}, false},
    {"empty 3 pm humidity is taken as 0", "  3  7 95  12.5  25.0   3.2    80", true, 0, 0, 8, false, 3, 7, 1995,
     {12.5f, 25.0f, 3.2f, 80, 0, 0}, false},
    {"empty 9 am humidity is an error", "  3  7 95  12.5  25.0   3.2", true, 0, 0, 8, true, 0, 0, 0, {}, false},
    {"numeral then text: the numeral counts", "  3  7 95 12.5x25.0C 3.2mm 80%   60%   ", true, 0, 0, 8, false, 3, 7,
     1995, {12.5f, 25.0f, 3.2f, 80, 60, 0}, false},
    {"signs, point forms and exponents", "  3  7 95 -1.5   +2.   .5e1   8E1  6e+1", true, 0, 0, 8, false, 3, 7, 1995,
     {-1.5f, 2.0f, 5.0f, 80, 60, 0}, false},
    {"text instead of a number", "  3  7 95  abc   25.0   3.2    80    60", true, 0, 0, 8, true, 0, 0, 0, {}, false},
    {"nan is not a number here", "  3  7 95   nan  25.0   3.2    80    60", true, 0, 0, 8, true, 0, 0, 0, {}, false},
    {"day that is not a number", "  x  7 95  12.5  25.0   3.2    80    60", true, 0, 0, 8, true, 0, 0, 0, {}, false},
    {"empty line", "", true, 0, 0, 8, true, 0, 0, 0, {}, false},
    // Checked after conversion: 100 degrees C is out of range.
    {"imperial conversion", "  1  1 95   212    32     1    80    60", true, 1, 0, 8, false, 1, 1, 1995,
     {100.0f, 0.0f, 25.4f, 80, 60, 0}, true},
    {"imperial 122 F is 50 C and passes", "  1  1 95    50   122     1    80    60", true, 1, 0, 8, false, 1, 1, 1995,
     {10.0f, 50.0f, 25.4f, 80, 60, 0}, false},
    {"imperial evaporation", "  1  1 95    32    50     0    80    60   0.5", true, 1, 1, 8, false, 1, 1, 1995,
     {0.0f, 10.0f, 0.0f, 0, 0, 12.7f}, false},
    {"minimum temperature -20 passes", "  1  1 95 -20.0   5.0   3.2    80    60", true, 0, 0, 8, false, 1, 1, 1995,
     {-20.0f, 5.0f, 3.2f, 80, 60, 0}, false},
    {"minimum temperature -20.5 is out of range", "  1  1 95 -20.5   5.0   3.2    80    60", true, 0, 0, 8, false, 1,
     1, 1995, {-20.5f, 5.0f, 3.2f, 80, 60, 0}, true},
    {"maximum temperature 50.1 is out of range", "  1  1 95  10.0  50.1   3.2    80    60", true, 0, 0, 8, false, 1, 1,
     1995, {10.0f, 50.1f, 3.2f, 80, 60, 0}, true},
    {"daily rain 250 passes", "  1  1 95  10.0  20.0   250    80    60", true, 0, 0, 8, false, 1, 1, 1995,
     {10.0f, 20.0f, 250.0f, 80, 60, 0}, false},
    {"daily rain 300 is out of range", "  1  1 95  10.0  20.0   300    80    60", true, 0, 0, 8, false, 1, 1, 1995,
     {10.0f, 20.0f, 300.0f, 80, 60, 0}, true},
    {"monthly rain 300 passes", "     1 95  10.0  20.0   300    80    60", false, 0, 0, 8, false, 1, 1, 1995,
     {10.0f, 20.0f, 300.0f, 80, 60, 0}, false},
    {"monthly rain 5001 is out of range", "     1 95  10.0  20.0  5001    80    60", false, 0, 0, 8, false, 1, 1,
     1995, {10.0f, 20.0f, 5001.0f, 80, 60, 0}, true},
    {"negative rain is out of range", "     1 95  10.0  20.0    -1    80    60", false, 0, 0, 8, false, 1, 1, 1995,
     {10.0f, 20.0f, -1.0f, 80, 60, 0}, true},
    {"humidity above 100 is out of range", "     1 95  10.0  20.0    10   101    60", false, 0, 0, 8, false, 1, 1,
     1995, {10.0f, 20.0f, 10.0f, 101, 60, 0}, true},
    {"daily evaporation 101 is out of range", "  1  1 95  10.0  20.0    10    80    60   101", true, 0, 1, 8, false, 1,
     1, 1995, {10.0f, 20.0f, 10.0f, 0, 0, 101}, true},
    {"monthly evaporation 101 passes", "     1 95  10.0  20.0    10    80    60   101", false, 0, 1, 8, false, 1, 1,
     1995, {10.0f, 20.0f, 10.0f, 0, 0, 101}, false},
    {"huge value is not a float", "     1 95  1e99  20.0    10    80    60", false, 0, 0, 8, true, 0, 0, 0, {}, false},
    // Tab stops every 3 columns put each field of this line at its start column.
    {"tabs expanded before the columns are cut", "1\t7\t95\t12.5\t25.0\t3.2\t80\t\t60", true, 0, 0, 3, false, 1, 7,
     1995, {12.5f, 25.0f, 3.2f, 80, 60, 0}, false},
};

TEST(DatLineReader, RecordsAsATable) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        Layout l = c.daily ? Layout() : Monthly();
        DatLineReader reader(l.start, l.width, c.tabWidth, c.moisture, c.units);
        reader.Parse(c.line);
        // An ASSERT leaves the whole test, so the cases after a mismatch do not run; the trace
        // above names the case that stopped it.
        ASSERT_EQ(reader.HasError(), c.error);
        // Date and values are compared only for records that parse, so the zeros in the error
        // cases are fillers and not expectations.
        if (c.error) continue;
        EXPECT_EQ(reader.GetDate().Day(), c.day);
        EXPECT_EQ(reader.GetDate().Month(), c.month);
        EXPECT_EQ(reader.GetDate().Year(), c.year);
        // The tolerance leaves room for float rounding in the unit conversion: 212 F is (212 - 32)
        // * 5 / 9 = 100 degrees C, 1 inch is 25.4 mm and 0.5 inch is 12.7 mm.
        for (int i = 0; i < DATVAL_COUNT; ++i) EXPECT_NEAR(reader.GetValue(i), c.v[i], 1e-4) << "value " << i;
        EXPECT_EQ(reader.IsOutOfRange(), c.outOfRange);
    }
}

TEST(DatLineReader, LeadingTabPutsTheFirstCharacterInColumnNine) {
    // Every field moved right by 8 columns: a record behind one tab fits it with tab width 8.
    Layout l;
    // A tab at column 0 with stops every 8 columns moves the next character to column 8 (0-based),
    // so the first character of the record lands on the shifted day start.
    for (int& start : l.start) start += 8;
    const std::string record = "  3  7 95  12.5  25.0   3.2    80    60";
    DatLineReader reader(l.start, l.width, 8, 0, 0);
    reader.Parse("\t" + record);
    ASSERT_FALSE(reader.HasError());
    EXPECT_EQ(reader.GetDate().Day(), 3);
    EXPECT_FLOAT_EQ(reader.GetValue(DATVAL_MINTEMP), 12.5f);
    EXPECT_FLOAT_EQ(reader.GetValue(DATVAL_RH15), 60.0f);
    // With stops every 4 columns the same line no longer fits the columns.
    DatLineReader narrow(l.start, l.width, 4, 0, 0);
    // Now the record starts at column 4, so each field is cut 4 characters too far into it: the
    // day column gets " 7 " and the minimum temperature column ".5  25". The check below accepts
    // either outcome, a parse error or a different temperature.
    narrow.Parse("\t" + record);
    EXPECT_TRUE(narrow.HasError() || narrow.GetValue(DATVAL_MINTEMP) != 12.5f);
}

TEST(DatLineReader, FourDigitYearStays) {
    // The year column is 4 wide, so each start after it is one higher than in the default layout.
    int start[DATCOL_COUNT] = {0, 3, 6, 10, 16, 22, 28, 34, 40};
    int width[DATCOL_COUNT] = {3, 3, 4, 6, 6, 6, 6, 6, 6};
    DatLineReader reader(start, width, 8, 0, 0);
    // Month and year touch here: "  7" fills columns 3-5 and "1995" columns 6-9. Only the column
    // widths separate them. A year written in full gets no century added, unlike 95, which becomes
    // 1995, or 5, which becomes 2005.
    reader.Parse("  3  71995  12.5  25.0   3.2    80    60");
    ASSERT_FALSE(reader.HasError());
    EXPECT_EQ(reader.GetDate().Year(), 1995);
    EXPECT_TRUE(reader.GetDate().IsValid());
}

TEST(DatLineReader, ImpossibleDateGivesAnInvalidDate) {
    Layout l;
    DatLineReader reader(l.start, l.width, 8, 0, 0);
    reader.Parse(" 31  4 95  10.0  20.0    10    80    60");
    // 31 April is made of readable numbers, so the record itself has no error. Whether the day
    // exists is left to the date's IsValid, which a caller has to ask separately.
    ASSERT_FALSE(reader.HasError());
    EXPECT_FALSE(reader.GetDate().IsValid());
}

TEST(DatLineReader, ReadsLinesWithAnyLineEnd) {
    Layout l;
    // The three records end in CR LF, LF and nothing, and one reader reads them all, so a CR left
    // over or a value kept from the line before would show in the next record.
    std::istringstream in("  1  1 95  10.0  20.0    10    80    60\r\n  2  1 95  11.0  20.0    10    80    60\n"
                          "  3  1 95  12.0  20.0    10    80    60");
    DatLineReader reader(l.start, l.width, 8, 0, 0);
    for (int day = 1; day <= 3; ++day) {
        reader.Read(in);
        ASSERT_FALSE(reader.HasError()) << day;
        EXPECT_EQ(reader.GetDate().Day(), day);
        EXPECT_FLOAT_EQ(reader.GetValue(DATVAL_MINTEMP), 9.0f + static_cast<float>(day));
    }
    // With nothing left to read, both flags are set. HasError alone cannot tell the end of the
    // input from a bad record; AtEnd makes the difference.
    reader.Read(in);
    EXPECT_TRUE(reader.HasError());
    EXPECT_TRUE(reader.AtEnd());
}

TEST(DatLineReader, BlanksAfterTheLastLineEndAreNoRecord) {
    const std::string record = "  1  1 95  10.0  20.0    10    80    60";
    // Blanks and tabs count as the end of the input only if no line end follows them. Any line
    // end, even a lone CR, turns them into a line and therefore into a bad record. The 5000 blanks
    // show that this holds even when the rest is longer than a record line may be.
    const struct {
        std::string after;  // what follows the record's line end
        bool record;        // ... is read as a (bad) record
    } cases[] = {
        {"", false},   {" ", false}, {"\t  \t", false}, {std::string(5000, ' '), false},
        {" \n", true}, {"\n", true}, {" \r", true},     {"  1", true},
    };
    Layout l;
    for (const auto& c : cases) {
        SCOPED_TRACE("after: \"" + c.after.substr(0, 8) + "\"");
        std::istringstream in(record + "\n" + c.after);
        DatLineReader reader(l.start, l.width, 8, 0, 0);
        reader.Read(in);
        ASSERT_FALSE(reader.HasError());
        reader.Read(in);
        EXPECT_TRUE(reader.HasError());
        // HasError is true in each of these cases, so AtEnd is the result that separates trailing
        // blanks from a bad record.
        EXPECT_EQ(reader.AtEnd(), !c.record);
    }
}

TEST(DatLineReader, OverlongLineIsAnErrorAndTheNextLineIsReadWhole) {
    Layout l;
    // The record in front is valid and only blanks follow it, so its length (39 + 400 = 439
    // characters) is the sole reason for the error.
    std::string longLine = "  1  1 95  10.0  20.0    10    80    60" + std::string(400, ' ');
    std::istringstream in(longLine + "\n  2  1 95  10.0  20.0    10    80    60\n");
    DatLineReader reader(l.start, l.width, 8, 0, 0);
    reader.Read(in);
    EXPECT_TRUE(reader.HasError());
    EXPECT_FALSE(reader.AtEnd());
    // The failed read must have consumed the long line up to its line end. Otherwise this read
    // would start in the leftover blanks and report a second bad line instead of day 2.
    reader.Read(in);
    ASSERT_FALSE(reader.HasError());
    EXPECT_EQ(reader.GetDate().Day(), 2);
}

TEST(DatLineReader, LinesAroundTheLongestRecordAndTheLineAfterThem) {
    const std::string record = "  1  1 95  10.0  20.0    10    80    60";
    const struct {
        // The CR of a CR LF is not counted, so a line of exactly kDatMaxLineLength characters
        // passes with either line end, although with CR LF one more character comes before the LF.
        size_t length;  // characters before the line end
        const char* end;
        bool error;
    } cases[] = {
        {static_cast<size_t>(kDatMaxLineLength), "\n", false},
        {static_cast<size_t>(kDatMaxLineLength), "\r\n", false},
        {static_cast<size_t>(kDatMaxLineLength) + 1, "\n", true},
        {static_cast<size_t>(kDatMaxLineLength) + 1, "\r\n", true},
        {static_cast<size_t>(kDatMaxLineLength) + 2, "\n", true},
        {static_cast<size_t>(kDatMaxLineLength) + 3, "\r\n", true},
        {5000, "\n", true},
    };
    Layout l;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.end[0] == '\r' ? " CR LF" : " LF"));
        // Padding with blanks keeps the record readable, so length alone decides the outcome. The
        // subtraction is unsigned and needs each length to be at least that of the record, 39.
        std::istringstream in(record + std::string(c.length - record.size(), ' ') + c.end +
                              "  2  1 95  11.0  20.0    10    80    60");
        DatLineReader reader(l.start, l.width, 8, 0, 0);
        reader.Read(in);
        EXPECT_EQ(reader.HasError(), c.error);
        EXPECT_FALSE(reader.AtEnd());
        reader.Read(in);
        ASSERT_FALSE(reader.HasError());
        EXPECT_EQ(reader.GetDate().Day(), 2);
        // The second record has 11.0 where the first has 10.0, so a value left over from the first
        // line would be noticed.
        EXPECT_FLOAT_EQ(reader.GetValue(DATVAL_MINTEMP), 11.0f);
        reader.Read(in);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(DatLineReader, NumeralsGiveTheNearestFloatOfTheirDecimalValue) {
    // Minimum temperature in a field of 24 characters from column 10.
    Layout l;
    l.width[DATCOL_MINTEMP] = 24;
    // The wide field covers columns 9-32, so the later fields follow at 33, 39, 45, 51 and 57,
    // each 6 wide.
    for (int i = DATCOL_MAXTEMP; i < DATCOL_COUNT; ++i) l.start[i] = 33 + 6 * (i - DATCOL_MAXTEMP);
    // Several of these, such as 1e3 or -99.95, lie outside the temperature limits. That does not
    // set HasError, so the stored value can still be compared. The last numeral lies just below 1
    // + 2^-24, the midpoint between 1 and the next float, so its nearest float is 1.
    const char* numerals[] = {"0.1", "-0.0", "0", "12.5", "-99.95", "+3.25", ".5", "5.", "007.30",
                              "123456789012345", "1234567890123456", "0.000000000000001", "9.999999999999999",
                              "1e3", "2.5E-2", "37.77777", "1.00000005960464477"};
    for (const char* numeral : numerals) {
        SCOPED_TRACE(numeral);
        // 24 characters plus the terminating NUL; the numeral is right-aligned, with blanks before
        // it.
        char field[25];
        std::snprintf(field, sizeof field, "%24s", numeral);
        DatLineReader reader(l.start, l.width, 8, 0, 0);
        reader.Parse(std::string("  1  1 95") + field + "  20.0    10    80    60");
        ASSERT_FALSE(reader.HasError());
        // strtod follows the process locale, so this expected value relies on a decimal point
        // being in force while the test runs.
        const float expected = static_cast<float>(std::strtod(numeral, nullptr));
        // -0.0 and 0.0 compare equal, so the comparison below would not notice a lost sign.
        EXPECT_EQ(std::signbit(reader.GetValue(DATVAL_MINTEMP)), std::signbit(expected));
        EXPECT_EQ(reader.GetValue(DATVAL_MINTEMP), expected);
    }
}

TEST(DatLineReader, NumbersAreReadInTheCLocaleWhateverTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next call, so the old name is copied
    // before the locale is changed.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma-decimal locale installed";
    Layout l;
    DatLineReader reader(l.start, l.width, 8, 0, 0);
    // In the German locale a locale-dependent parser would read 12.5 as 12 and 25,5 as 25.5. The C
    // locale rules give 12.5 and 25.
    reader.Parse("  1  1 95  12.5  25,5   3.2    80    60");
    // The locale is restored before the first assertion, because a failing ASSERT returns at once
    // and would leave the comma locale in force for the tests after this one.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_FALSE(reader.HasError());
    EXPECT_FLOAT_EQ(reader.GetValue(DATVAL_MINTEMP), 12.5f);
    EXPECT_FLOAT_EQ(reader.GetValue(DATVAL_MAXTEMP), 25.0f);  // the comma ends the numeral
}

// ---------------------------------------------------------------------------------------------
// Files year by year

// Monthly and daily file text in the default layout.
std::string MonthRecord(int month, int year, float tmin, float rain = 50.0f) {
    char line[80];
    std::snprintf(line, sizeof line, "   %3d%3d%6.1f%6.1f%6.1f%6.1f%6.1f", month, year % 100, tmin, tmin + 10.0f,
                  rain, 80.0f, 60.0f);
    return line;
}

std::string DayRecord(const LQRSdate& d, float tmin, float rain) {
    char line[80];
    std::snprintf(line, sizeof line, "%3d%3d%3d%6.1f%6.1f%6.1f%6.1f%6.1f", d.Day(), d.Month(), d.Year() % 100, tmin,
                  tmin + 10.0f, rain, 80.0f, 60.0f);
    return line;
}

// Lines of a monthly file: `count` months from January of `year`.
std::vector<std::string> MonthlyLines(int year, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(MonthRecord(i % 12 + 1, year + i / 12, static_cast<float>(i % 12)));
    return lines;
}

// Lines of a daily file: every day from 1 January of `firstYear` to 31 December of `lastYear`;
// minimum temperature is the day of the month, rainfall 1 mm a day.
std::vector<std::string> DailyLines(int firstYear, int lastYear) {
    std::vector<std::string> lines;
    // The date's own increment supplies month lengths and leap days, so 1999 to 2000 gives 365 +
    // 366 = 731 lines.
    for (LQRSdate d(1, 1, firstYear); d.Year() <= lastYear; ++d)
        lines.push_back(DayRecord(d, static_cast<float>(d.Day()), 1.0f));
    return lines;
}

// With lastEnd false only the line end after the last line is left off; those between lines stay.
std::string Join(const std::vector<std::string>& lines, const char* end = "\n", bool lastEnd = true) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (lastEnd || i + 1 < lines.size()) text += end;
    }
    return text;
}

struct Outcome {
    int years = 0;           // whole years read
    bool failed = false;     // the reader failed in the end
    bool atEnd = false;      // ... at the end of the file
    int lineCount = 0;       // line count when it failed
    // Line of the first record with a value out of range, or 0 if there is none. A record that
    // does not parse or breaks the order of dates is not reported here but through lineCount.
    int firstBadLine = 0;
    int lastYear = 0;        // year of the last whole year
};

Outcome ReadAll(DatFileReader& reader) {
    Outcome o;
    // ReadYear returning false ends the loop, both at the end of the file and at a bad record. The
    // guard stops a reader that would go on succeeding forever, so that the test fails instead of
    // hanging.
    for (int guard = 0; guard < 1000 && reader.ReadYear(); ++guard) {
        ++o.years;
        // Copied only after a successful ReadYear, so a year that breaks off halfway does not
        // change it.
        o.lastYear = reader.GetLastYear();
    }
    o.failed = reader.Failed();
    o.atEnd = reader.AtEnd();
    o.lineCount = reader.GetLineCount();
    o.firstBadLine = reader.GetFirstBadLine();
    return o;
}

// Reads the text as metric data with humidity input. A timeBase of 0 means monthly records, for
// which the day column is switched off, and 1 means daily records.
Outcome ReadText(const std::string& text, int timeBase, int headerLines = 0) {
    int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
    int width[DATCOL_COUNT] = {3, 3, 3, 6, 6, 6, 6, 6, 6};
    if (timeBase == 0) width[DATCOL_DAY] = 0;
    std::istringstream in(text);
    // After the columns come time base, units, moisture input, header lines and tab width.
    // DatLineReader takes its settings in another order, tab width, moisture, units, and since
    // these are all ints the compiler does not catch a swap.
    DatFileReader reader(in, start, width, timeBase, 0, 0, headerLines, 8);
    return ReadAll(reader);
}

std::vector<std::string> With(std::vector<std::string> lines, size_t at, const std::string& line) {
    lines.insert(lines.begin() + static_cast<long>(at), line);
    return lines;
}
std::vector<std::string> Without(std::vector<std::string> lines, size_t at) {
    lines.erase(lines.begin() + static_cast<long>(at));
    return lines;
}
std::vector<std::string> Replaced(std::vector<std::string> lines, size_t at, const std::string& line) {
    lines[at] = line;
    return lines;
}

struct FileCase {
    const char* name;
    std::string text;
    int timeBase;
    int headerLines;
    int years;
    bool atEnd;      // failed at the end of the file (else at a bad record, lineCount)
    int badLine;     // line count at a bad record
    int firstBadLine;
    int lastYear;
};

TEST(DatFileReader, FilesAsATable) {
    const std::vector<std::string> months = MonthlyLines(1985, 24);
    // Index n is line n + 1 of the file. Index 40 is 10 February 1999, 59 is 1 March 1999 (after
    // 31 + 28 days), 100 is 11 April 1999 and 399 is 4 February 2000. The daily cases below edit
    // the list at these places.
    const std::vector<std::string> days = DailyLines(1999, 2000);
    const std::vector<std::string> header = {"Station X", "mo yr tmin tmax rain rh9 rh3"};
    std::vector<std::string> withHeader = header;
    withHeader.insert(withHeader.end(), months.begin(), months.end());
    std::vector<std::string> outOfRangeThird = withHeader;
    outOfRangeThird[4] = MonthRecord(3, 85, -25.0f);
    outOfRangeThird[20] = MonthRecord(7, 86, 60.0f);

    const FileCase cases[] = {
        {"two monthly years", Join(months), 0, 0, 2, true, 0, 0, 1986},
        {"two monthly years, last line without line end", Join(months, "\n", false), 0, 0, 2, true, 0, 0, 1986},
        {"two monthly years with CR LF", Join(months, "\r\n"), 0, 0, 2, true, 0, 0, 1986},
        {"CR LF and no last line end", Join(months, "\r\n", false), 0, 0, 2, true, 0, 0, 1986},
        {"header lines are skipped", Join(withHeader), 0, 2, 2, true, 0, 0, 1986},
        {"a byte-order mark before the first record", "\xEF\xBB\xBF" + Join(months), 0, 0, 2, true, 0, 0, 1986},
        {"a byte-order mark before the header", "\xEF\xBB\xBF" + Join(withHeader), 0, 2, 2, true, 0, 0, 1986},
        {"first out-of-range line counts the header", Join(outOfRangeThird), 0, 2, 2, true, 0, 5, 1986},
        {"one year and seven months", Join(MonthlyLines(1985, 19)), 0, 0, 1, true, 0, 0, 1985},
        {"three years and seven months", Join(MonthlyLines(1985, 43)), 0, 0, 3, true, 0, 0, 1987},
        {"monthly file starting in February", Join(Without(months, 0)), 0, 0, 0, false, 1, 0, 0},
        {"February missing", Join(Without(months, 1)), 0, 0, 0, false, 2, 0, 0},
        {"a month repeated", Join(With(months, 5, months[4])), 0, 0, 0, false, 6, 0, 0},
        {"bad record in the second year", Join(Replaced(months, 15, "   4 86 abc")), 0, 0, 1, false, 16, 0, 1985},
        {"blank line after the last record", Join(months) + "\n", 0, 0, 2, false, 25, 0, 1986},
        {"blanks after the last line end", Join(months) + "  \t ", 0, 0, 2, true, 0, 0, 1986},
        {"blanks after the last CR LF", Join(months, "\r\n") + "   ", 0, 0, 2, true, 0, 0, 1986},
        {"more blanks after the last line end than a read block holds",
         Join(months) + std::string(DatLineSource::kBlockBytes + 100, ' '), 0, 0, 2, true, 0, 0, 1986},
        {"a long line of blanks after the last record",
         Join(months) + std::string(DatLineSource::kBlockBytes + 100, ' ') + "\n", 0, 0, 2, false, 25, 0, 1986},
        {"a line of blanks after the last record", Join(months) + "   \n", 0, 0, 2, false, 25, 0, 1986},
        {"blanks and a CR after the last line end", Join(months) + "  \r", 0, 0, 2, false, 25, 0, 1986},
        {"text after the last line end", Join(months) + "  x", 0, 0, 2, false, 25, 0, 1986},
        {"a header of blanks ended by the file", Join(header, "\n", true) + "  ", 0, 3, 0, true, 0, 0, 0},
        {"two-digit years across the century", Join(MonthlyLines(1999, 24)), 0, 0, 2, true, 0, 0, 2000},
        {"empty file", "", 0, 0, 0, true, 0, 0, 0},
        {"header only", Join(header), 0, 2, 0, true, 0, 0, 0},
        {"two daily years with a leap February", Join(days), 1, 0, 2, true, 0, 0, 2000},
        {"daily, last line without line end", Join(days, "\r\n", false), 1, 0, 2, true, 0, 0, 2000},
        {"daily, blanks after the last line end", Join(days, "\r\n") + " ", 1, 0, 2, true, 0, 0, 2000},
        {"daily file not starting on 1 January", Join(Without(days, 0)), 1, 0, 0, false, 1, 0, 0},
        {"a day skipped", Join(Without(days, 40)), 1, 0, 0, false, 41, 0, 0},
        {"a day repeated", Join(With(days, 400, days[399])), 1, 0, 1, false, 401, 0, 1999},
        {"29 February in a year that is not a leap year",
         Join(With(days, 59, DayRecord(LQRSdate(28, 2, 1999), 1, 1).replace(0, 3, " 29"))), 1, 0, 0, false, 60, 0, 0},
        {"daily rain of 300 mm is out of range",
         Join(Replaced(days, 100, DayRecord(LQRSdate(11, 4, 1999), 5.0f, 300.0f))), 1, 0, 2, true, 0, 101, 2000},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = ReadText(c.text, c.timeBase, c.headerLines);
        EXPECT_EQ(o.years, c.years);
        // Expected in each case, since a file read to its end also finishes with a failed
        // ReadYear; atEnd tells the two endings apart.
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.atEnd, c.atEnd);
        // For a file that ended normally the table gives no line count, so none is compared.
        if (!c.atEnd) {
            EXPECT_EQ(o.lineCount, c.badLine);
        }
        EXPECT_EQ(o.firstBadLine, c.firstBadLine);
        if (c.years > 0) {
            EXPECT_EQ(o.lastYear, c.lastYear);
        }
    }
}

// Any start and width a layout may hold: a column before the line or past its end reads
// nothing, a wide one runs to the end of the line.
TEST(DatFileReader, ColumnsAtTheEdgesOfTheIntegerRange) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const struct {
        const char* what;
        int column, start, width;
        int moistureInput;
        int years, badLine;  // badLine 0: the file ends after its whole years
    } cases[] = {
        {"month starting at the lowest integer", DATCOL_MONTH, kMin, 3, 0, 0, 1},
        {"month starting at the highest integer", DATCOL_MONTH, kMax, 3, 0, 0, 1},
        {"month starting at 0", DATCOL_MONTH, 0, 3, 0, 0, 1},
        {"month of the lowest width", DATCOL_MONTH, 4, kMin, 0, 0, 1},
        {"month of the highest width runs to the line's end", DATCOL_MONTH, 4, kMax, 0, 2, 0},
        {"both highest", DATCOL_MINTEMP, kMax, kMax, 0, 0, 1},
        {"an unused day column", DATCOL_DAY, kMin, 0, 0, 2, 0},
        {"the optional 3 pm humidity", DATCOL_RH15, kMin, kMax, 0, 2, 0},
        {"evaporation when humidity is read", DATCOL_EVAPORATION, kMin, kMin, 0, 2, 0},
        {"evaporation when it is read", DATCOL_EVAPORATION, kMax, kMax, 1, 0, 1},
    };
    const std::string text = Join(MonthlyLines(1985, 24));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
        int width[DATCOL_COUNT] = {0, 3, 3, 6, 6, 6, 6, 6, 6};
        // Just one column differs from the usual monthly layout in each case, so the outcome can
        // be put down to that column.
        start[c.column] = c.start;
        width[c.column] = c.width;
        std::istringstream in(text);
        DatFileReader reader(in, start, width, 0, 0, c.moistureInput, 0, 8);
        const Outcome o = ReadAll(reader);
        EXPECT_EQ(o.years, c.years);
        EXPECT_EQ(o.atEnd, c.badLine == 0);
        if (c.badLine != 0) {
            EXPECT_EQ(o.lineCount, c.badLine);
        }
    }
    // The record reader takes its starts from 0 as they come.
    const int starts[DATCOL_COUNT] = {kMin, kMax, kMin, kMax, kMin, kMax, kMin, kMax, kMin};
    const int widths[DATCOL_COUNT] = {kMax, kMax, kMin, kMax, kMin, kMax, kMin, kMax, kMin};
    DatLineReader line(starts, widths, 8, 0, 0);
    line.Parse("  1  1 95  10.0  20.0    10    80    60\t\t");
    // The day column has a width other than 0 and is therefore in use, but it starts before the
    // line and reads nothing, which alone makes the record an error.
    EXPECT_TRUE(line.HasError());
}

TEST(DatFileReader, FileEndingWithACompleteYearIsNotAtItsEndUntilTheNextRead) {
    for (bool lastEnd : {true, false}) {
        SCOPED_TRACE(lastEnd ? "with last line end" : "without last line end");
        int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
        int width[DATCOL_COUNT] = {0, 3, 3, 6, 6, 6, 6, 6, 6};
        std::istringstream in(Join(MonthlyLines(2001, 24), "\n", lastEnd));
        DatFileReader reader(in, start, width, 0, 0, 0, 0, 8);
        ASSERT_TRUE(reader.ReadYear());
        ASSERT_TRUE(reader.ReadYear());
        // The reader does not look beyond the last record it needed, even if the file stops right
        // there without a line end. Loops should therefore be driven by the result of ReadYear and
        // not by AtEnd.
        EXPECT_FALSE(reader.AtEnd());
        EXPECT_FALSE(reader.Failed());
        EXPECT_EQ(reader.GetLastYear(), 2002);
        EXPECT_FALSE(reader.ReadYear());
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(DatFileReader, DailyRecordsAreSummedIntoMonths) {
    int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
    int width[DATCOL_COUNT] = {3, 3, 3, 6, 6, 6, 6, 6, 6};
    std::istringstream in(Join(DailyLines(1999, 2000)));
    DatFileReader reader(in, start, width, 1, 0, 0, 0, 8);
    const int daysIn1999[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int year : {1999, 2000}) {
        SCOPED_TRACE(year);
        // The second pass also shows that the monthly sums start afresh: rain carried over from
        // January 1999 would make January 2000 come out as 62 instead of 31.
        ASSERT_TRUE(reader.ReadYear());
        for (int m = 0; m < 12; ++m) {
            // Only February 2000 gets the extra day: n = 29, so the mean minimum is 15, the mean
            // maximum 25 and the rainfall 29.
            int n = daysIn1999[m] + (year == 2000 && m == 1 ? 1 : 0);
            // Minimum temperature is the day of the month: its mean is (n + 1) / 2.
            EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_MINTEMP)[m], (n + 1) / 2.0f) << m;
            EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_MAXTEMP)[m], (n + 1) / 2.0f + 10.0f) << m;
            // Rainfall is the month's total, while the other quantities are means. At 1 mm a day
            // the total equals the number of days.
            EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_RAINFALL)[m], static_cast<float>(n)) << m;
            // Each day has the same humidity, so the mean equals the daily value; a plain sum over
            // 31 days would give 2480.
            EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_RH9)[m], 80.0f) << m;
            EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_RH15)[m], 60.0f) << m;
        }
    }
}

TEST(DatFileReader, MonthlyValuesInImperialUnits) {
    int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
    int width[DATCOL_COUNT] = {0, 3, 3, 6, 6, 6, 6, 6, 6};
    std::string text;
    for (int m = 1; m <= 12; ++m) {
        char line[80];
        // Fields stay at their usual columns, with evaporation in the six characters after the 3
        // pm humidity. Rainfall is the month number in inches, so each month has a different
        // expected value.
        std::snprintf(line, sizeof line, "   %3d 90  32.0 212.0 %5.1f  50.0  50.0   0.5", m, static_cast<float>(m));
        text += line;
        text += "\n";
    }
    std::istringstream in(text);
    DatFileReader reader(in, start, width, 0, 1, 1, 0, 8);
    ASSERT_TRUE(reader.ReadYear());
    EXPECT_EQ(reader.GetMoistureInput(), 1);
    EXPECT_EQ(reader.GetLastYear(), 1990);
    for (int m = 0; m < 12; ++m) {
        EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_MINTEMP)[m], 0.0f);
        // 100 degrees C is above the limit of 50, yet the year is read and the value delivered;
        // being out of range is only recorded.
        EXPECT_NEAR(reader.GetValues(DATVAL_MAXTEMP)[m], 100.0f, 1e-4);
        // The values grow to 12 inches = 304.8 mm in December, where floats are coarser, hence the
        // wider tolerance.
        EXPECT_NEAR(reader.GetValues(DATVAL_RAINFALL)[m], 25.4f * static_cast<float>(m + 1), 1e-3);
        // The humidity columns hold 50.0, but with evaporation as moisture input they are not read
        // and stay 0.
        EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_RH9)[m], 0.0f);
        EXPECT_NEAR(reader.GetValues(DATVAL_EVAPORATION)[m], 12.7f, 1e-4);
    }
}

TEST(DatFileReader, FixtureWithTabsCrLfAndNoLastLineEnd) {
    // Two header lines, tab-separated fields on tab stops of 8, CR LF line ends, no final line end.
    int start[DATCOL_COUNT] = {1, 1, 9, 17, 25, 33, 41, 49, 57};
    int width[DATCOL_COUNT] = {0, 8, 8, 8, 8, 8, 8, 8, 0};
    DatFileReader reader(VELDRIX_TEST_FIXTURES "/weather/monthly_tabs_crlf.dat", start, width, 0, 0, 0, 2, 8);
    // The constructor both opens the file and skips the header, so trouble with either already
    // shows here, before the first ReadYear.
    ASSERT_FALSE(reader.Failed());
    ASSERT_TRUE(reader.ReadYear());
    EXPECT_EQ(reader.GetLastYear(), 2010);
    EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_MINTEMP)[0], -1.5f);
    EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_RAINFALL)[6], 78.0f);
    ASSERT_TRUE(reader.ReadYear());
    EXPECT_EQ(reader.GetLastYear(), 2011);
    EXPECT_FLOAT_EQ(reader.GetValues(DATVAL_RH15)[11], 85.0f);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_FALSE(reader.HasOutOfRange());
    EXPECT_FALSE(reader.ReadYear());
    EXPECT_TRUE(reader.AtEnd());
}

TEST(DatFileReader, FileThatDoesNotOpenFailsAtOnce) {
    int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
    int width[DATCOL_COUNT] = {3, 3, 3, 6, 6, 6, 6, 6, 6};
    DatFileReader reader(VELDRIX_TEST_FIXTURES "/weather/no such file.dat", start, width, 1, 0, 0, 0, 8);
    // The constructor does not throw for a file it cannot open. It leaves a reader that has
    // failed, returns false from ReadYear and has counted no line.
    EXPECT_TRUE(reader.Failed());
    EXPECT_FALSE(reader.ReadYear());
    EXPECT_EQ(reader.GetLineCount(), 0);
}

TEST(DatFileReader, FileEndingWithinItsHeaderFailsAtOnce) {
    int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
    int width[DATCOL_COUNT] = {0, 3, 3, 6, 6, 6, 6, 6, 6};
    std::istringstream in("one header line\n");
    // Three header lines are asked for and the text has one, so the reader has already failed when
    // the constructor returns.
    DatFileReader reader(in, start, width, 0, 0, 0, 3, 8);
    EXPECT_TRUE(reader.Failed());
    EXPECT_FALSE(reader.ReadYear());
}

// Damaged input of every kind ends with a defined failure, never a hang or a read past the end.
TEST(DatFileReader, BinaryAndTruncatedInputFailsCleanly) {
    std::string binary;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, which the generator below relies on.
    unsigned state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after few steps, so the byte is taken from bit
        // 16 upwards.
        binary.push_back(static_cast<char>(state >> 16));
    }
    std::string noLineEnds(5000, 'x');
    std::string nulBytes = MonthRecord(1, 85, 1.0f) + "\n" + std::string(10, '\0') + "\n";
    std::string truncated = Join(MonthlyLines(1985, 17)) + MonthRecord(6, 86, 3.0f).substr(0, 14);
    struct Damaged {
        const char* name;
        std::string text;
        int timeBase;
        int badLine;
    } cases[] = {
        {"random bytes, daily", binary, 1, 1},
        {"random bytes, monthly", binary, 0, 1},
        {"one long line without line ends", noLineEnds, 1, 1},
        {"NUL bytes", nulBytes, 0, 2},
        {"last record cut short", truncated, 0, 18},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = ReadText(c.text, c.timeBase);
        EXPECT_TRUE(o.failed);
        // A record cut short by the end of the file counts as a bad record and not as a normal
        // end, so a truncated file can be told from a complete one.
        EXPECT_FALSE(o.atEnd);
        EXPECT_EQ(o.lineCount, c.badLine);
    }
}

// A tab or NUL byte moves or ends the columns only when it comes before the end of the last one.
TEST(DatLineReader, TabsAndNulsCountOnlyBeforeTheEndOfTheLastColumn) {
    const std::string record = "  3  7 95  12.5  25.0   3.2    80    60";  // ends with the 3 pm column
    const struct {
        const char* name;
        // Held as std::string and not as a C string, so that the bytes behind a NUL reach the
        // reader.
        std::string line;
        bool error;
        float rh15;
    } cases[] = {
        {.name = "plain record", .line = record, .error = false, .rh15 = 60},
        {.name = "tab after the last column", .line = record + "\t99", .error = false, .rh15 = 60},
        {.name = "NUL after the last column", .line = record + std::string(1, '\0') + "x", .error = false, .rh15 = 60},
        // A tab among the 3 pm column's blanks moves its digits out of it; the empty column reads as 0.
        {.name = "tab in the last column", .line = record.substr(0, 34) + "\t60", .error = false, .rh15 = 0},
        // A NUL just before the 3 pm column (in place of the last digit of "80") ends the record there.
        {.name = "NUL before the last column",
         .line = record.substr(0, 32) + std::string(1, '\0') + record.substr(33),
         .error = false,
         .rh15 = 0},
        // A NUL before the 9 am humidity column cuts the record short of a needed value.
        {.name = "NUL before a needed column",
         .line = record.substr(0, 26) + std::string(1, '\0') + record.substr(27),
         .error = true,
         .rh15 = 0},
    };
    Layout l;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With stops every 8 columns, the tab at column 34 leads to column 40. The digits after it
        // land behind the 3 pm column, which covers 33-38, and that column is left empty.
        DatLineReader reader(l.start, l.width, 8, 0, 0);
        reader.Parse(c.line);
        ASSERT_EQ(reader.HasError(), c.error);
        if (c.error) continue;
        EXPECT_EQ(reader.GetDate().Day(), 3);
        // 12.5 and the whole numbers used here have exact float values, so no tolerance is needed.
        EXPECT_EQ(reader.GetValue(DATVAL_MINTEMP), 12.5f);
        EXPECT_EQ(reader.GetValue(DATVAL_RH15), c.rh15);
    }
}

// The file reader takes its input in blocks: a record, a line end (LF or CR LF), or a line too
// long to be a record, on either side of a block's edge reads as anywhere else.
TEST(DatFileReader, LinesOnEitherSideOfTheEdgeOfAReadBlock) {
    const std::vector<std::string> months = MonthlyLines(1985, 24);
    // Blanks bring the line to exactly kDatMaxLineLength characters, the longest that still counts
    // as a record; tooLong goes over it by one.
    const std::string longest = months[0] + std::string(kDatMaxLineLength - months[0].size(), ' ');
    const std::string tooLong = longest + " ";
    const struct {
        const char* name;
        std::string first;  // the first record line, the one put across the edge
        int years;
        int badLine;  // 0: read to the end
    } cases[] = {
        {.name = "record", .first = months[0], .years = 2, .badLine = 0},
        {.name = "longest record line", .first = longest, .years = 2, .badLine = 0},
        {.name = "line one character too long", .first = tooLong, .years = 0, .badLine = 2},
    };
    const std::string rest = Join(Without(months, 0));
    for (const auto& c : cases) {
        for (const char* end : {"\n", "\r\n"}) {
            // A header line pads the text so that each byte of the first record, and its line end,
            // falls on the edge in turn.
            const size_t edge = DatLineSource::kBlockBytes;
            const size_t length = c.first.size() + std::strlen(end);
            // At the smallest pad the record and its line end lie wholly before the edge, and at
            // the largest the header line itself crosses it. In between, the edge also falls
            // between CR and LF. The subtraction is unsigned, so a block must be longer than the
            // line plus its line end.
            for (size_t pad = edge - length - 2; pad <= edge + 1; ++pad) {
                SCOPED_TRACE(std::string(c.name) + (end[0] == '\r' ? ", CR LF" : ", LF") + ", header of " +
                             std::to_string(pad));
                const std::string text = std::string(pad, 'h') + end + c.first + end + rest;
                const Outcome o = ReadText(text, 0, 1);
                ASSERT_EQ(o.years, c.years);
                ASSERT_EQ(o.atEnd, c.badLine == 0);
                if (c.badLine != 0) {
                    ASSERT_EQ(o.lineCount, c.badLine);
                }
            }
        }
    }
    // Lines longer than a block: a header line is skipped whole, a record line is a bad record.
    const std::string huge(3 * DatLineSource::kBlockBytes + 7, 'x');
    const Outcome header = ReadText(huge + "\n" + Join(months), 0, 1);
    EXPECT_EQ(header.years, 2);
    EXPECT_TRUE(header.atEnd);
    const Outcome record = ReadText(Join(MonthlyLines(1985, 3)) + huge + "\n" + Join(months), 0, 0);
    EXPECT_EQ(record.lineCount, 4);
    EXPECT_FALSE(record.atEnd);
}

// A stream buffer that hands out its text a few bytes at a time and fails to read at one offset.
class FailingBuffer : public std::streambuf {
public:
    FailingBuffer(std::string text, size_t failAt, size_t chunk)
        : text_(std::move(text)), failAt_(failAt), chunk_(chunk) {}

protected:
    // The get area points straight into text_, so the offset of the next byte is the end of the
    // area measured from the start of the text, or 0 before the first read.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const size_t at = egptr() == nullptr ? 0 : static_cast<size_t>(egptr() - text_.data());
        // Tested before the end of the text, so an error offset equal to the text's length gives a
        // read error and not a normal end. The istream's input functions catch the exception and
        // set badbit.
        if (at >= failAt_) throw std::ios_base::failure("read error");
        if (at >= text_.size()) return traits_type::eof();
        // No piece reaches beyond the error offset: with chunks of 7 and an error at 10, the
        // pieces are 7 and 3 bytes, and the next call throws. After the checks above, n is at
        // least 1 as long as chunk_ is.
        const size_t n = std::min({chunk_, failAt_ - at, text_.size() - at});
        setg(text_.data() + at, text_.data() + at, text_.data() + at + n);
        return traits_type::to_int_type(*gptr());
    }
    // Positions within what was read, as the byte-order mark check needs.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override {
        const off_type at = gptr() == nullptr ? 0 : gptr() - text_.data();
        const off_type target = direction == std::ios_base::cur   ? at + offset
                                : direction == std::ios_base::beg ? offset
                                                                  : -1;
        // Only positions up to the current one are accepted. A seek forwards or relative to the
        // end gives -1, the failure value of a stream position.
        if (target < 0 || target > at) return pos_type(off_type(-1));
        // Leaves an empty get area that ends at the target, so the next read calls underflow,
        // which takes that end as its offset and goes on from there.
        setg(text_.data(), text_.data() + target, text_.data() + target);
        return pos_type(target);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    std::string text_;
    size_t failAt_, chunk_;
};

// A read error ends the input; the record it cuts short (or the line it would start) is bad, as
// when the lines are read one at a time from the stream.
TEST(DatFileReader, AReadErrorMakesTheLineItInterruptsABadRecord) {
    const std::string text = Join(MonthlyLines(1985, 24));
    // The fields have fixed widths, so each line is as long as the first: 39 characters plus LF
    // make 40 bytes. The offsets below rely on this.
    const size_t lineBytes = MonthlyLines(1985, 1)[0].size() + 1;
    int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
    int width[DATCOL_COUNT] = {0, 3, 3, 6, 6, 6, 6, 6, 6};
    const struct {
        size_t failAt;
        int years;
        int badLine;
    } cases[] = {
        {.failAt = 0, .years = 0, .badLine = 1},
        {.failAt = 10, .years = 0, .badLine = 1},
        {.failAt = lineBytes - 1, .years = 0, .badLine = 1},  // before the first line end
        {.failAt = lineBytes, .years = 0, .badLine = 2},      // at the start of the second line
        {.failAt = 12 * lineBytes + 3, .years = 1, .badLine = 13},
        {.failAt = text.size(), .years = 2, .badLine = 25},  // where the input would end
    };
    // Chunks of 1 and 7 bytes refill the buffer many times within a line, and 7 does not divide
    // the 40 bytes of a line, so the refills fall at changing places. 4096 exceeds the 960 bytes
    // of text and delivers everything before the error at once.
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("chunk " + std::to_string(chunk) + ", error at " + std::to_string(c.failAt));
            FailingBuffer buffer(text, c.failAt, chunk);
            std::istream in(&buffer);
            DatFileReader reader(in, start, width, 0, 0, 0, 0, 8);
            const Outcome o = ReadAll(reader);
            EXPECT_EQ(o.years, c.years);
            EXPECT_TRUE(o.failed);
            // A read error must not look like the end of the file, or half a file would pass for a
            // complete one.
            EXPECT_FALSE(o.atEnd);
            EXPECT_EQ(o.lineCount, c.badLine);
            // The same stream read line by line.
            FailingBuffer again(text, c.failAt, chunk);
            std::istream lineIn(&again);
            DatLineReader line(start, width, 8, 0, 0);
            int lines = 0;
            // The line that fails is counted too, so the total can be compared directly with the
            // file reader's line count.
            do {
                line.Read(lineIn);
                ++lines;
            } while (!line.HasError());
            EXPECT_FALSE(line.AtEnd());
            EXPECT_EQ(lines, c.badLine);
        }
    }
}

}  // namespace
