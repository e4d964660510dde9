// Tests of the C-locale number formatter and parser, also under a comma-decimal locale.
#include "foundation/numbertext.h"

#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

struct FormatCase {
    double value;
    const char* ini;
    const char* fixed2;
    const char* general;
};

const FormatCase formatCases[] = {
    {2.5, "2.5", "2.50", "2.5"},
    {3.0, "3", "3.00", "3"},
    {0.0, "0", "0.00", "0"},
    {100.0, "100", "100.00", "100"},
    {0.85, "0.85", "0.85", "0.85"},
    {1e-11, "0", "0.00", "1e-11"},
    {static_cast<double>(0.8f), "0.8000000119", "0.80", "0.8"},
    {static_cast<double>(0.85f), "0.8500000238", "0.85", "0.85"},
    {-12.125, "-12.125", "-12.12", "-12.125"},  // a tie rounds to even, as printf does
    {0.125, "0.125", "0.12", "0.125"},
    {-1e-12, "0", "-0.00", "-1e-12"},
    {1234567.0, "1234567", "1234567.00", "1.23457e+06"},
};

void CheckFormats() {
    for (const FormatCase& c : formatCases) {
        EXPECT_EQ(FormatIniDouble(c.value), c.ini) << c.value;
        EXPECT_EQ(FormatFixed(c.value, 2), c.fixed2) << c.value;
        EXPECT_EQ(FormatGeneral(c.value), c.general) << c.value;
    }
    EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
    EXPECT_EQ(FormatFixed(1.5, 1, 6), "   1.5");
    EXPECT_EQ(FormatExponent(1234.5, 2), "1.23e+03");
    EXPECT_EQ(FormatGeneral(0.0001234, 3), "0.000123");
}

TEST(NumberTextTest, FormatsLikePrintfInTheCLocale) {
    CheckFormats();
    // The same as printf where the process locale is "C".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10f", 0.3);
    EXPECT_EQ(FormatFixed(0.3, 10), buffer);
    std::snprintf(buffer, sizeof buffer, "%g", 123456789.0);
    EXPECT_EQ(FormatGeneral(123456789.0), buffer);
}

TEST(NumberTextTest, CommaDecimalLocaleDoesNotChangeNumbers) {
    testfiles::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    CheckFormats();
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0.85"), 0.85);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0,85"), 0.0);
}

TEST(NumberTextTest, ParsesLeadingNumbers) {
    struct Case { const char* text; double value; bool strict; };
    const Case cases[] = {
        {"1.5", 1.5, true}, {" 1.5 ", 1.5, true}, {"1.5x", 1.5, false}, {"", 0.0, false},
        {"x", 0.0, false}, {"-0.25", -0.25, true}, {"+3", 3.0, true}, {"1e3", 1000.0, true},
        {"++3", 0.0, false}, {"+-3", 0.0, false}, {".", 0.0, false}, {"1e999", HUGE_VAL, true},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.text), c.value) << '"' << c.text << '"';
        double strict = 0.0;
        EXPECT_EQ(ParseDouble(c.text, strict), c.strict) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::isnan(ParseLeadingDouble("nan")));
    EXPECT_TRUE(std::isinf(ParseLeadingDouble("-inf")));
    long n = 0;
    EXPECT_TRUE(ParseLong(" 12 ", n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(ParseLong("12a", n));
    EXPECT_FALSE(ParseLong("-", n));
    EXPECT_EQ(ParseLeadingLong("  -0042abc"), -42);
}

}  // namespace
