// Tests of DateStamp: the ctime layout without seconds, whatever the locale.
#include "foundation/datestamp.h"

#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Takes calendar values as people write them and shifts them to the offsets of std::tm: 2006
// becomes tm_year 106 and March becomes tm_mon 2. The weekday is given by hand, 0 for Sunday,
// because nothing here derives it from the date.
std::tm Moment(int year, int month, int day, int hour, int minute, int second, int weekday) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_wday = weekday;
    return t;
}

TEST(DateStampTest, Layout) {
    struct Case { const char* prefix; std::tm when; const char* stamp; };
    const Case cases[] = {
        {"Generated: ", Moment(2006, 3, 3, 9, 5, 59, 5), "Generated: Fri Mar  3 09:05 2006"},
        {"", Moment(2000, 12, 31, 23, 59, 59, 0), "Sun Dec 31 23:59 2000"},
        {"", Moment(2026, 12, 14, 19, 41, 5, 1), "Mon Dec 14 19:41 2026"},
        {"Generated:   ", Moment(2026, 12, 4, 0, 0, 0, 5), "Generated:   Fri Dec  4 00:00 2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(DateStampOf(c.prefix, c.when), c.stamp);
}

TEST(DateStampTest, LocalTimeAndLocale) {
    testfiles::CommaLocale comma;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2006-03-03 09:05:59 UTC.
    EXPECT_EQ(DateStamp("x ", static_cast<std::time_t>(1141376759)), "x Fri Mar  3 09:05 2006");
    // The present moment is unknown, so the fixed layout is checked: "Fri Mar  3 09:05 2006" has
    // 21 characters, a blank at index 3 after the weekday and the colon at index 13.
    LQRSstring now = DateStamp("");
    EXPECT_EQ(now.Length(), 21u);
    EXPECT_EQ(now[3], ' ');
    EXPECT_EQ(now[13], ':');
}

}  // namespace
