// Tests of LQRSdate: validity, Julian day numbers over the whole supported range, year
// normalisation, day arithmetic, month helpers, parsing and formatting.
#include "foundation/lqrsdate.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A year outside the accepted range is stored as -1, while an impossible day or month keeps the
// normalised year and only turns the serial into -1. The two kinds of failure can therefore be
// told apart through Year().
TEST(LQRSdateTest, SerialsAndValidity) {
    struct Case { int day, month, year; bool valid; int serial; int normalisedYear; };
    // Rows with years 0, 5, 50 and 99 pin the two-digit rule: 0 and 5 land in 2000 and 2005, 50
    // and 99 in 1950 and 1999. 100 is no longer a short year and is rejected, as are 1699 and
    // 2051, just beyond the range. 29 February fails in 1900 because a century year is leap only
    // when divisible by 400.
    const Case cases[] = {
        {1, 1, 2000, true, 2451545, 2000},   {1, 1, 1700, true, 2341973, 1700},
        {31, 12, 2050, true, 2470172, 2050}, {29, 2, 2000, true, 2451604, 2000},
        {29, 2, 1900, false, -1, 1900},      {29, 2, 1996, true, 2450143, 1996},
        {1, 1, 99, true, 2451180, 1999},     {1, 1, 0, true, 2451545, 2000},
        {1, 1, 50, true, 2433283, 1950},     {1, 1, 5, true, 2453372, 2005},
        {1, 1, 100, false, -1, -1},          {1, 1, 1699, false, -1, -1},
        {1, 1, 2051, false, -1, -1},         {1, 1, -3, false, -1, -1},
        {31, 4, 2001, false, -1, 2001},      {0, 1, 2001, false, -1, 2001},
        {1, 13, 2001, false, -1, 2001},      {1, 0, 2001, false, -1, 2001},
    };
    for (const Case& c : cases) {
        LQRSdate date(c.day, c.month, c.year);
        EXPECT_EQ(date.IsValid(), c.valid) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(date.Serial(), c.serial) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(date.Year(), c.normalisedYear) << c.day << "/" << c.month << "/" << c.year;
        // Day and month are kept exactly as passed, even when invalid, so month 13 reads back as
        // 13.
        EXPECT_EQ(date.Day(), c.day);
        EXPECT_EQ(date.Month(), c.month);
    }
}

TEST(LQRSdateTest, SerialRoundTripOverTheWholeRange) {
    const int first = LQRSdate(1, 1, 1700).Serial();
    const int last = LQRSdate(31, 12, 2050).Serial();
    LQRSdate stepped(1, 1, 1700);
    int expectedDay = 1, expectedMonth = 1, expectedYear = 1700;
    // Three views of the same day advance in lockstep: a date built from the serial, one moved by
    // ++, and plain counters. ASSERT ends the test at the first mismatch, since a slip would
    // otherwise repeat on every later day.
    for (int serial = first; serial <= last; ++serial) {
        LQRSdate fromSerial(serial);
        ASSERT_EQ(fromSerial.Day(), expectedDay) << serial;
        ASSERT_EQ(fromSerial.Month(), expectedMonth) << serial;
        ASSERT_EQ(fromSerial.Year(), expectedYear) << serial;
        ASSERT_TRUE(LQRSdate(expectedDay, expectedMonth, expectedYear).Check());
        ASSERT_EQ(LQRSdate(expectedDay, expectedMonth, expectedYear).Serial(), serial);
        ASSERT_EQ(stepped, fromSerial);
        ++stepped;
        // Next calendar day, counted independently of the serial arithmetic.
        bool leap = expectedYear % 4 == 0 && (expectedYear % 100 != 0 || expectedYear % 400 == 0);
        // The month rolls over when the incremented day exceeds the month's length. After 28
        // February 1900, leap is false, so 29 > 28 gives 1 March.
        if (++expectedDay > LQRSdate::DaysInMonthOf(expectedMonth, leap)) {
            expectedDay = 1;
            if (++expectedMonth > 12) {
                expectedMonth = 1;
                ++expectedYear;
            }
        }
    }
    // 1700 to 2050 is 351 years: 351 * 365 = 128115, plus 85 leap days (87 multiples of four, less
    // 1800 and 1900), gives 128200.
    EXPECT_EQ(last - first + 1, 128200);
}

TEST(LQRSdateTest, SerialConstructorAndInvalidDates) {
    // Serial 0 yields an all-zero date, distinct from a default-constructed one, whose serial is
    // -1. Both are invalid.
    LQRSdate zero(0);
    EXPECT_EQ(zero.Day(), 0);
    EXPECT_EQ(zero.Month(), 0);
    EXPECT_EQ(zero.Year(), 0);
    EXPECT_EQ(zero.Serial(), 0);
    EXPECT_FALSE(zero.IsValid());
    LQRSdate none;
    EXPECT_EQ(none.Serial(), -1);
    EXPECT_FALSE(none.IsValid());

    LQRSdate bad(31, 2, 2001);
    // Arithmetic must leave an invalid date alone. Plainly adding 1 to the serial -1 would give 0
    // and lose the marker.
    bad += 1;
    EXPECT_EQ(bad.Serial(), -1);
    EXPECT_EQ(bad.Day(), 31);
    EXPECT_EQ(bad.DaysInMonth(), 0);
    bad -= 5;
    EXPECT_EQ(bad.Serial(), -1);
    LQRSdate moved = bad + 10;
    EXPECT_FALSE(moved.IsValid());
}

TEST(LQRSdateTest, DayArithmetic) {
    LQRSdate end(31, 12, 2050);
    // Arithmetic may step past the range that the day, month, year constructor enforces: 1/1/2051
    // is valid here, yet constructing it directly is not.
    LQRSdate after = end + 1;
    EXPECT_EQ(after.Day(), 1);
    EXPECT_EQ(after.Month(), 1);
    EXPECT_EQ(after.Year(), 2051);  // not normalised again
    EXPECT_TRUE(after.IsValid());
    EXPECT_EQ(after - end, 1);

    LQRSdate d(28, 2, 2000);
    ++d;
    EXPECT_EQ(d.Day(), 29);
    d++;
    EXPECT_EQ(d.Month(), 3);
    // From 1 March 2000, going back 60 days crosses 29 days of February and 31 of January, landing
    // on 1 January.
    d -= 60;
    EXPECT_EQ(d.Day(), 1);
    EXPECT_EQ(d.Month(), 1);
    --d;
    EXPECT_EQ(d.Year(), 1999);
    EXPECT_EQ((d - 365).Year(), 1998);
    EXPECT_TRUE(LQRSdate(1, 1, 2000) < LQRSdate(2, 1, 2000));
    // Year 0 normalises to 2000, so both sides are the same day and >= holds through equality.
    EXPECT_TRUE(LQRSdate(1, 1, 2000) >= LQRSdate(1, 1, 0));
    EXPECT_EQ(LQRSdate(1, 3, 2000).DayOfYear(), 61);
    EXPECT_EQ(LQRSdate(31, 12, 2001).DayOfYear(), 365);
    EXPECT_EQ(LQRSdate(1, 2, 2000).DaysInMonth(), 29);
    // The expression gives 1900, a century year that is not leap, hence 28.
    EXPECT_EQ(LQRSdate(1, 2, 2100 - 200).DaysInMonth(), 28);

    std::ostringstream out;
    out << LQRSdate(4, 7, 1999);
    EXPECT_EQ(out.str(), "4/7/1999");
}

TEST(LQRSdateTest, MonthHelpers) {
    struct NameCase { const char* name; int month; };
    // A name matches as the three-letter form or the full word, whatever its case in these rows.
    // "Sept" is neither, so it gives 0, as does empty text.
    const NameCase names[] = {{"sep", 9}, {"SEPTEMBER", 9}, {"September", 9}, {"Sept", 0}, {"", 0}, {"jan", 1}, {"DEC", 12}};
    for (const NameCase& c : names) EXPECT_EQ(LQRSdate::MonthFromName(c.name), c.month) << c.name;
    EXPECT_EQ(LQRSdate::MonthName(2, false), "February");
    EXPECT_EQ(LQRSdate::MonthName(2, true), "Feb");
    EXPECT_EQ(LQRSdate::MonthName(13, false), "");
    EXPECT_EQ(LQRSdate::DaysInMonthOf(2, true), 29);
    EXPECT_EQ(LQRSdate::DaysInMonthOf(2, false), 28);
    EXPECT_EQ(LQRSdate::DaysInMonthOf(0, false), -1);

    struct DayCase { int dayOfYear; int day; int month; };
    // Day-of-year conversions without a year assume 365 days: 59 is 28 February and 60 is 1 March.
    // That is why 366 and 29 February are refused below.
    const DayCase days[] = {{1, 1, 1}, {31, 31, 1}, {32, 1, 2}, {59, 28, 2}, {60, 1, 3}, {365, 31, 12}};
    for (const DayCase& c : days) {
        int day = 0, month = 0;
        ASSERT_TRUE(LQRSdate::FromDayOfYear(c.dayOfYear, day, month)) << c.dayOfYear;
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(LQRSdate::MonthOfDayOfYear(c.dayOfYear), c.month);
        EXPECT_EQ(LQRSdate::DayOfYearOf(c.day, c.month), c.dayOfYear);
    }
    int day = 0, month = 0;
    EXPECT_FALSE(LQRSdate::FromDayOfYear(0, day, month));
    EXPECT_FALSE(LQRSdate::FromDayOfYear(366, day, month));
    EXPECT_EQ(LQRSdate::MonthOfDayOfYear(366), -1);
    EXPECT_EQ(LQRSdate::DayOfYearOf(29, 2), -1);
    EXPECT_EQ(LQRSdate::DayOfYearOf(1, 13), -1);
}

TEST(LQRSdateTest, Parsing) {
    struct Case { const char* format; const char* text; bool valid; int day, month, year; };
    // Failed parses still expose what was read. "3 Feb 2005" lacks the leading zero that dd
    // expects, so the day is 3 but the month stays 0 and the year -1. A two-digit year under yyyy
    // is refused, not expanded. A format lacking a day or year field sets nothing, whereas
    // 31/02/2001 fills all three fields and fails only as a calendar date.
    const Case cases[] = {
        {"dd/mm/yy", "25/12/99", true, 25, 12, 1999},
        {"dd mmm yyyy", "03 Feb 2005", true, 3, 2, 2005},
        {"dd mmm yyyy", "3 Feb 2005", false, 3, 0, -1},
        {"yyyy-mm-dd", "2001-07-04", true, 4, 7, 2001},
        {"mm/dd/yyyy", "07/04/2001", true, 4, 7, 2001},
        {"dd/mm/yyyy", "04/07/20", false, 4, 7, -1},
        {"dd/mm/yyyy", "", false, 0, 0, -1},
        {"mm/yyyy", "07/2001", false, 0, 0, -1},
        {"dd/mm", "04/07", false, 0, 0, -1},
        {"dd/mm/yyyy", "31/02/2001", false, 31, 2, 2001},
    };
    for (const Case& c : cases) {
        LQRSdate date(c.format, c.text);
        EXPECT_EQ(date.IsValid(), c.valid) << c.format << " " << c.text;
        EXPECT_EQ(date.Day(), c.day) << c.format << " " << c.text;
        EXPECT_EQ(date.Month(), c.month) << c.format << " " << c.text;
        EXPECT_EQ(date.Year(), c.year) << c.format << " " << c.text;
    }
    LQRSdate fromStrings(std::string("dd/mm/yyyy"), std::string("01/01/2000"));
    EXPECT_EQ(fromStrings.Serial(), 2451545);
}

TEST(LQRSdateTest, Formatting) {
    LQRSdate date(4, 7, 2005);
    struct Case { const char* format; const char* text; };
    // Output is never zero-padded, even for dd or yy: 2005 under yy prints as 5. Formats not
    // recognised, here "yyyy" and the empty one, fall back to day/month/full year.
    const Case cases[] = {
        {"dd/mm/yy", "4/7/5"},     {"mm-dd-yy", "7-4-5"},        {"DD MM YY", "4 7 5"},
        {"dd mmm yy", "4 Jul 5"},  {"dd mmm yyyy", "4 Jul 2005"}, {"dd-mmm-yyyy", "4-Jul-2005"},
        {"yyyy", "4/7/2005"},      {"", "4/7/2005"},
    };
    for (const Case& c : cases) EXPECT_EQ(date.Format(c.format), c.text) << c.format;

    struct DayMonthCase { int day, month; const char* format; const char* text; };
    // An unknown format falls back to day/month, but an impossible pair gives empty text. With no
    // year to consult, 29 February counts as impossible.
    const DayMonthCase dayMonth[] = {
        {4, 7, "dd/mm", "4/7"}, {4, 7, "mm-dd", "7-4"}, {4, 7, "dd mmm", "4 Jul"}, {4, 7, "other", "4/7"},
        {29, 2, "dd/mm", ""},   {1, 13, "dd/mm", ""},   {0, 1, "dd/mm", ""},
    };
    for (const DayMonthCase& c : dayMonth) {
        EXPECT_EQ(LQRSdate::FormatDayMonth(c.day, c.month, c.format), c.text) << c.day << " " << c.month << " " << c.format;
    }
}

}  // namespace
