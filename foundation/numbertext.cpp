// C-locale number formatting and parsing built on std::to_chars / std::from_chars, which never
// look at the process locale.
#include "foundation/numbertext.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    return i;
}

std::string FloatText(double value, std::chars_format format, int precision) {
    // Fixed notation of the largest double has 309 digits before the point.
    char buffer[400 + 40];
    if (precision < 0) precision = 0;
    if (precision > 40) precision = 40;
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

// printf prints infinity and NaN as "inf" and "nan" (with '-' when negative); to_chars agrees.

// Parses the longest leading number of text (no leading space, sign allowed) and returns the
// count of characters used, 0 when there is no number.
std::size_t ParseNumberPrefix(std::string_view text, double& value) {
    value = 0.0;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    const char* first = rest.data();
    const char* last = rest.data() + rest.size();
    double magnitude = 0.0;
    // Decimal text only: digits, one point and an exponent. No hexadecimal, "inf" or "nan"
    // (from_chars would take the last two), and no second sign; "0x1A" is the number 0
    // followed by other text.
    if (rest.empty() || !(IsDecimalDigit(rest[0]) || rest[0] == '.')) return 0;
    auto r = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return 0;
    std::size_t used = static_cast<std::size_t>(r.ptr - first);
    if (r.ec == std::errc::result_out_of_range) {
        // strtod gives HUGE_VAL for overflow and 0 (or a denormal) for underflow; tell them
        // apart by the exponent's sign.
        std::string_view number = rest.substr(0, used);
        std::size_t e = number.find_first_of("eE");
        bool tinyExponent = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        magnitude = tinyExponent ? 0.0 : HUGE_VAL;
    }
    if (used == 0) return 0;
    value = negative ? -magnitude : magnitude;
    return i + used;
}

}  // namespace

std::string FormatInt(long long value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string PadLeft(std::string text, int width) {
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string FormatFixed(double value, int decimals, int width) {
    return PadLeft(FloatText(value, std::chars_format::fixed, decimals), width);
}

std::string FormatExponent(double value, int decimals, int width) {
    return PadLeft(FloatText(value, std::chars_format::scientific, decimals), width);
}

std::string FormatGeneral(double value, int precision, int width) {
    if (precision <= 0) precision = 1;
    return PadLeft(FloatText(value, std::chars_format::general, precision), width);
}

std::string FormatRounded(double value, int minDecimals, int maxDecimals) {
    if (!std::isfinite(value)) return FormatGeneral(value);
    maxDecimals = std::clamp(maxDecimals, 0, 15);
    minDecimals = std::clamp(minDecimals, 0, maxDecimals);
    // "d.dddddddddddddde+XX": the 15 significant digits and the decimal exponent.
    const std::string scientific = FloatText(std::fabs(value), std::chars_format::scientific, 14);
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    // The value is 0.digits times ten to the power of point.
    int point = exponent + 1;
    const int keep = point + maxDecimals;
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[static_cast<std::size_t>(i)];
            }
        }
    }
    auto digitAt = [&](int position) {
        return position >= 0 && position < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(position)] : '0';
    };
    std::string whole;
    for (int i = 0; i < point; ++i) whole += digitAt(i);
    if (whole.empty()) whole = "0";
    std::string fraction;
    for (int i = 0; i < maxDecimals; ++i) fraction += digitAt(point + i);
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') fraction.pop_back();
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    std::string text = value < 0 && !zero ? "-" : "";
    text += whole;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

std::string FormatIniDouble(double value) {
    std::string text = FloatText(value, std::chars_format::fixed, 10);
    if (text.find('.') == std::string::npos) return text;  // inf, nan
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.size() == 2 && text[0] == '-' && text[1] == '0') text.erase(0, 1);  // no negative zero
    return text;
}

long ParseLeadingLong(std::string_view text) {
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate toward the negative side, which holds LONG_MIN.
    long value = 0;
    bool overflow = false;
    for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        if (!overflow) {
            if (value < (LONG_MIN + digit) / 10) {
                overflow = true;
            } else {
                value = value * 10 - digit;
            }
        }
    }
    if (overflow) return negative ? LONG_MIN : LONG_MAX;
    if (negative) return value;
    return value == LONG_MIN ? LONG_MAX : -value;
}

double ParseLeadingDouble(std::string_view text) {
    std::size_t i = SkipSpace(text);
    double value = 0.0;
    ParseNumberPrefix(text.substr(i), value);
    return value;
}

bool ParseDouble(std::string_view text, double& value) {
    std::size_t i = SkipSpace(text);
    std::size_t used = ParseNumberPrefix(text.substr(i), value);
    if (used == 0) return false;
    i += used;
    i += SkipSpace(text.substr(i));
    return i == text.size();
}

bool ParseLong(std::string_view text, long& value) {
    std::size_t i = SkipSpace(text);
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = i;
    while (i < text.size() && IsDecimalDigit(text[i])) ++i;
    if (i == digits) return false;
    value = ParseLeadingLong(text.substr(start, i - start));
    i += SkipSpace(text.substr(i));
    return i == text.size();
}

int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}
