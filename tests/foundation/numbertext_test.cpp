// Tests of the C-locale number formatter and parser, also under a comma-decimal locale.
#include "foundation/numbertext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/testfiles.h"

namespace {

// Tables of values and their expected texts drive the number formatters and parsers. CheckFormats
// runs one such table twice, in the ordinary locale and again while a CommaLocale object is in
// force, so that a decimal comma taken from the process locale would show. FormatRounded is held
// against fixed cases and then, over more than 16000 generated values, against RoundedByIntegers,
// which reaches the same text by integer arithmetic. Other tables cover text that is a number only
// in part and values beyond the range of their type.
struct FormatCase {
    double value;
    const char* ini;
    const char* fixed2;
    const char* general;
};

// 0.8f widened to double is about 0.80000001192, so the INI text with its ten decimals shows the
// difference and the general form with six digits does not. At ten decimals -1e-12 vanishes and
// the INI text drops its minus sign, while the fixed form keeps it, as printf does.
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
    // Digits are counted from the first nonzero one, so three of them give 0.000123; there is no
    // exponent because %g turns to one only below 1e-4.
    EXPECT_EQ(FormatGeneral(0.0001234, 3), "0.000123");
}

TEST(NumberTextTest, FormatsLikePrintfInTheCLocale) {
    CheckFormats();
    // The same as printf where the process locale is "C".
    char buffer[64];
    // snprintf follows the process locale, so these comparisons stay out of CheckFormats, which
    // also runs where the expected text would hold a comma.
    std::snprintf(buffer, sizeof buffer, "%.10f", 0.3);
    EXPECT_EQ(FormatFixed(0.3, 10), buffer);
    std::snprintf(buffer, sizeof buffer, "%g", 123456789.0);
    EXPECT_EQ(FormatGeneral(123456789.0), buffer);
}

TEST(NumberTextTest, CommaDecimalLocaleDoesNotChangeNumbers) {
    testfiles::CommaLocale comma;
    // Without the locale the checks below would pass and prove nothing, so the test stops here.
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    CheckFormats();
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0.85"), 0.85);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("0,85"), 0.0);
}

TEST(NumberTextTest, ParsesLeadingNumbers) {
    // Here value is what ParseLeadingDouble returns, strict whether ParseDouble accepts the text
    // and leading whether StartsWithNumber does. A text without a number also reads as 0, so only
    // the last tells it from a real zero.
    struct Case {
        const char* text;
        double value;
        bool strict;
        bool leading;
    };
    const Case cases[] = {
        {"1.5", 1.5, true, true},
        {" 1.5 ", 1.5, true, true},
        {"1.5x", 1.5, false, true},
        {"", 0.0, false, false},
        {"x", 0.0, false, false},
        {"-0.25", -0.25, true, true},
        {"+3", 3.0, true, true},
        {"1e3", 1000.0, true, true},
        {"++3", 0.0, false, false},
        {"+-3", 0.0, false, false},
        {".", 0.0, false, false},
        {"1e999", HUGE_VAL, true, true},
        // Decimal text only: hexadecimal is the leading 0, infinity and NaN are no numbers.
        {"0x10", 0.0, false, true},
        {"-0x1p3", -0.0, false, true},
        {"0x", 0.0, false, true},
        {"nan", 0.0, false, false},
        {"-inf", 0.0, false, false},
        {"INFINITY", 0.0, false, false},
        {" NaN(1)", 0.0, false, false},
        {"1e5nan", 1e5, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.text), c.value) << '"' << c.text << '"';
        double strict = 0.0;
        EXPECT_EQ(ParseDouble(c.text, strict), c.strict) << '"' << c.text << '"';
        EXPECT_EQ(StartsWithNumber(c.text), c.leading) << '"' << c.text << '"';
    }
    long n = 0;
    EXPECT_TRUE(ParseLong(" 12 ", n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(ParseLong("12a", n));
    EXPECT_FALSE(ParseLong("-", n));
    // Leading zeros do not make the number octal: 0042 is 42, not 34, and reading ends at the a.
    EXPECT_EQ(ParseLeadingLong("  -0042abc"), -42);
}

// A stored whole number is the text's leading number with its exponent, cut toward zero; one
// beyond any number, or none, is 0.
TEST(NumberText, LeadingWholeNumberTakesTheExponent) {
    struct Case {
        const char* text;
        long value;
    };
    // Overflow ends in two ways: 9e30 is a finite double beyond long and is held at LONG_MAX,
    // while 1e999 is beyond double too and gives 0. The exponent is applied before the cut, so
    // 2.5e2 is 250 and not 2.
    const Case cases[] = {
        {.text = "1e10", .value = 10000000000L},
        {.text = " 2.5e2abc", .value = 250},
        {.text = "-1.9", .value = -1},
        {.text = "1e-3", .value = 0},
        {.text = "1e999", .value = 0},
        {.text = "inf", .value = 0},
        {.text = "abc", .value = 0},
        {.text = "9e30", .value = LONG_MAX},
        {.text = "-9e30", .value = LONG_MIN},
        {.text = "+42", .value = 42},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLeadingWhole(c.text), c.value) << '"' << c.text << '"';
}

// The value is rounded at maxDecimals, then zeros at the end are dropped until minDecimals are
// left: 3.0 with 1 and 3 goes from 3.000 to 3.0.
struct RoundedCase {
    double value;
    int minDecimals;
    int maxDecimals;
    const char* text;
};

// Ties go away from zero (printf would round 2.5 and 0.125 to even), and no "-0".
const RoundedCase roundedCases[] = {
    {.value = 2.5, .minDecimals = 0, .maxDecimals = 0, .text = "3"},
    {.value = -2.5, .minDecimals = 0, .maxDecimals = 0, .text = "-3"},
    {.value = 3.25, .minDecimals = 0, .maxDecimals = 0, .text = "3"},
    {.value = 3.25, .minDecimals = 1, .maxDecimals = 2, .text = "3.25"},
    {.value = 3.2, .minDecimals = 1, .maxDecimals = 2, .text = "3.2"},
    {.value = 3.0, .minDecimals = 1, .maxDecimals = 3, .text = "3.0"},
    {.value = 0.125, .minDecimals = 1, .maxDecimals = 2, .text = "0.13"},
    {.value = -12.125, .minDecimals = 2, .maxDecimals = 2, .text = "-12.13"},
    {.value = 0.15, .minDecimals = 1, .maxDecimals = 1, .text = "0.2"},
    {.value = 1.005, .minDecimals = 2, .maxDecimals = 2, .text = "1.01"},
    {.value = 9.96, .minDecimals = 1, .maxDecimals = 1, .text = "10.0"},
    {.value = 999.5, .minDecimals = 0, .maxDecimals = 0, .text = "1000"},
    {.value = 0.006, .minDecimals = 0, .maxDecimals = 2, .text = "0.01"},
    {.value = 0.004, .minDecimals = 0, .maxDecimals = 2, .text = "0"},
    {.value = -0.04, .minDecimals = 1, .maxDecimals = 1, .text = "0.0"},
    {.value = -0.4, .minDecimals = 0, .maxDecimals = 0, .text = "0"},
    {.value = -0.0, .minDecimals = 1, .maxDecimals = 1, .text = "0.0"},
    {.value = 0.0004, .minDecimals = 1, .maxDecimals = 2, .text = "0.0"},
    {.value = 1e20, .minDecimals = 0, .maxDecimals = 0, .text = "100000000000000000000"},
    {.value = static_cast<double>(21.35f), .minDecimals = 1, .maxDecimals = 1, .text = "21.4"},
    {.value = 7.0, .minDecimals = 5, .maxDecimals = 2, .text = "7.00"},  // min above max: max holds
};

TEST(NumberTextTest, RoundsHalfAwayFromZero) {
    for (const RoundedCase& c : roundedCases) {
        EXPECT_EQ(FormatRounded(c.value, c.minDecimals, c.maxDecimals), c.text)
            << c.value << " " << c.minDecimals << ".." << c.maxDecimals;
    }
    EXPECT_EQ(FormatRounded(std::numeric_limits<double>::infinity(), 1, 1), "inf");
    testfiles::CommaLocale comma;
    EXPECT_EQ(FormatRounded(3.25, 1, 2), "3.25");
}

// FormatRounded worked out apart, in integers: printf's 15 significant digits M and exponent e
// give |value| = M * 10^(e - 14); that scaled to maxDecimals places is rounded half up.
std::string RoundedByIntegers(double value, int minDecimals, int maxDecimals) {
    char scientific[40];
    // The sign is left out here and put back at the end. Fifteen digits also settle decimal ties:
    // 1.005 is stored slightly below the tie but prints as 1.00500000000000e+00, and so rounds up
    // to 1.01.
    std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(value));
    unsigned __int128 mantissa = 0;
    // The loop ends at the e of the exponent, which infinity and NaN do not have, so value must be
    // finite.
    for (const char* p = scientific; *p != 'e'; ++p)
        if (*p != '.') mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    // For 3.25 with one decimal the mantissa is 325000000000000 and the exponent 0, so the shift
    // is 0 - 14 + 1 = -13.
    const int shift = std::atoi(std::strchr(scientific, 'e') + 1) - 14 + maxDecimals;
    unsigned __int128 scaled = mantissa;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) scaled *= 10;
    } else if (shift < -20) {
        // The mantissa is below 10^15, far less than half of 10^21, so the result is zero, and the
        // divisor never has to grow beyond 10^20.
        scaled = 0;
    } else {
        unsigned __int128 divisor = 1;
        for (int i = 0; i < -shift; ++i) divisor *= 10;
        // Adding half the divisor first makes the whole-number division round half up: with the
        // shift of -13 above, 32.5 becomes 33, which is written 3.3. As this works on the
        // magnitude, negative ties go away from zero too.
        scaled = (mantissa + divisor / 2) / divisor;
    }
    std::string digits;
    for (unsigned __int128 n = scaled; n > 0; n /= 10) digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
    // One digit must stand before the decimals, or the cuts below would reach outside the string:
    // 0.006 at two decimals gives the digit 1, padded to 001 and split into 0 and 01. Zero, which
    // has no digits yet, is filled up here as well.
    if (digits.size() < static_cast<std::size_t>(maxDecimals) + 1)
        digits.insert(0, static_cast<std::size_t>(maxDecimals) + 1 - digits.size(), '0');
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(maxDecimals));
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') fraction.pop_back();
    // The sign depends on the rounded number, so -0.04 at one decimal gives 0.0 without a minus.
    std::string text = (value < 0 && scaled != 0 ? "-" : "") + digits.substr(0, digits.size() - maxDecimals);
    return fraction.empty() ? text : text + "." + fraction;
}

TEST(NumberTextTest, RoundingAgreesWithIntegerArithmeticOverManyValues) {
    std::mt19937 random(7);
    std::vector<double> values;
    // Table values: floats of every size a result holds, their negatives, decimal ties written
    // as doubles (x.5, x.25, x.125, x.05 ...), powers of ten and values next to them.
    std::uniform_real_distribution<float> table(-20000.0f, 20000.0f);
    std::uniform_int_distribution<int> exponent(-12, 14);
    for (int i = 0; i < 4000; ++i) {
        values.push_back(table(random));
        values.push_back(static_cast<float>(table(random) * std::pow(10.0, exponent(random))));
        values.push_back(std::round(table(random) * 8.0) / 8.0);
        values.push_back(std::round(table(random) * 200.0) / 200.0 / std::pow(10.0, i % 6));
    }
    for (double p = 1e-12; p < 1e15; p *= 10) {
        // Next to a power of ten, and at 9.5 or 9.95 times it, rounding can carry into a new
        // leading digit, as 9.96 becomes 10.0.
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 9.5 * p, 9.95 * p, 0.5 * p}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    int failures = 0;
    for (double value : values) {
        // maxDecimals runs from 0 to 6 and then jumps to 15. Up to 5 each minDecimals is tried, at
        // 6 only 0, and at 15 the two ends, 0 and 15. After 20 failures no further round starts,
        // which keeps the report readable.
        for (int maxDecimals = 0; maxDecimals <= 15 && failures < 20; maxDecimals += maxDecimals < 6 ? 1 : 9) {
            for (int minDecimals = 0; minDecimals <= maxDecimals; minDecimals += maxDecimals < 6 ? 1 : 15) {
                const std::string expected = RoundedByIntegers(value, minDecimals, maxDecimals);
                const std::string text = FormatRounded(value, minDecimals, maxDecimals);
                if (text == expected) continue;
                ++failures;
                ADD_FAILURE() << std::hexfloat << value << " " << minDecimals << ".." << maxDecimals << ": " << text
                              << " instead of " << expected;
            }
        }
    }
    // The buffer form writes the same text.
    char buffer[kNumberTextRoom];
    for (double value : {3.25, -0.04, 1e20, -1.7976931348623157e308, std::nan(""), -HUGE_VAL}) {
        EXPECT_EQ(std::string(buffer, WriteRounded(buffer, value, 1, 3)), FormatRounded(value, 1, 3)) << value;
        EXPECT_EQ(std::string(buffer, WriteGeneral(buffer, value, 10)), FormatGeneral(value, 10)) << value;
    }
    EXPECT_EQ(FormatRounded(-1.7976931348623157e308, 15, 15).size(), 1u + 309 + 1 + 15)
        << "the largest double with every decimal fits the room";
}

TEST(NumberTextTest, TruncatesToIntWithinItsRange) {
    struct Case {
        double value;
        int expected;
    };
    // A plain cast of 1e30, an infinity or NaN to int is undefined behaviour, so these rows fix
    // the results: the nearer limit, and 0 for NaN. 2147483647.5 lies above INT_MAX but is cut to
    // exactly that.
    const Case cases[] = {
        {.value = 1.9, .expected = 1},
        {.value = -1.9, .expected = -1},
        {.value = 2147483647.5, .expected = INT_MAX},
        {.value = -2147483648.0, .expected = INT_MIN},
        {.value = 1e30, .expected = INT_MAX},
        {.value = -1e30, .expected = INT_MIN},
        {.value = HUGE_VAL, .expected = INT_MAX},
        {.value = -HUGE_VAL, .expected = INT_MIN},
        {.value = std::nan(""), .expected = 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateToInt(c.value), c.expected) << c.value;
}

}  // namespace
