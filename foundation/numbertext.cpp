// C-locale number formatting and parsing built on std::to_chars / std::from_chars, which never
// look at the process locale.
#include "foundation/numbertext.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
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

// to_chars into out, which holds kNumberTextRoom characters: enough for the fixed notation of the
// largest double (309 digits before the point) with 40 decimals.
char* WriteFloat(char* out, double value, std::chars_format format, int precision) {
    precision = std::clamp(precision, 0, 40);
    auto result = std::to_chars(out, out + kNumberTextRoom, value, format, precision);
    if (result.ec != std::errc()) {
        *out = '0';
        return out + 1;
    }
    return result.ptr;
}

std::string FloatText(double value, std::chars_format format, int precision) {
    char buffer[kNumberTextRoom];
    return std::string(buffer, WriteFloat(buffer, value, format, precision));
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
    char buffer[kNumberTextRoom];
    return PadLeft(std::string(buffer, WriteGeneral(buffer, value, precision)), width);
}

char* WriteGeneral(char* out, double value, int precision) {
    return WriteFloat(out, value, std::chars_format::general, precision <= 0 ? 1 : precision);
}

std::string FormatRounded(double value, int minDecimals, int maxDecimals) {
    char buffer[kNumberTextRoom];
    return std::string(buffer, WriteRounded(buffer, value, minDecimals, maxDecimals));
}

namespace {

// The integer nearest scaled (not negative) into rounded, when no rounding of the 15 digits can
// change it: scaled is small enough for exact integers, and its fraction lies clearly away from
// one half. False when that is not so (also for infinities and NaN).
inline bool NearestQuickly(double scaled, long long& rounded) {
    if (!(scaled < 1e14)) return false;
    // Below 1e14 the whole part converts exactly, and more quickly than std::floor finds it.
    const auto whole = static_cast<long long>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    // The 15 digits move value by at most half a unit in their last place, 5e-15 of it.
    if (std::fabs(fraction - 0.5) <= scaled * 1e-14 + 1e-9) return false;
    rounded = whole + (fraction > 0.5 ? 1 : 0);
    return true;
}

// The places after the point of scaled = |value| * 10^decimals, written from the integer nearest
// scaled when NearestQuickly finds it. Null when it does not.
char* WriteRoundedQuickly(char* out, double value, int minDecimals, int maxDecimals) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    long long rounded = 0;
    if (!NearestQuickly(std::fabs(value) * kPowers[maxDecimals], rounded)) return nullptr;
    // The digits, with zeros before them up to one whole digit and the decimals.
    char digits[40];
    int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, rounded).ptr - digits);
    if (count < maxDecimals + 1) {
        const int pad = maxDecimals + 1 - count;
        std::memmove(digits + pad, digits, static_cast<std::size_t>(count));
        std::memset(digits, '0', static_cast<std::size_t>(pad));
        count += pad;
    }
    // Trailing zeros of the decimals go down to the places always shown.
    int decimals = maxDecimals;
    while (decimals > minDecimals && digits[count - 1] == '0') {
        --decimals;
        --count;
    }
    char* p = out;
    if (value < 0 && rounded != 0) *p++ = '-';
    const int wholeDigits = count - decimals;
    std::memcpy(p, digits, static_cast<std::size_t>(wholeDigits));
    p += wholeDigits;
    if (decimals > 0) {
        *p++ = '.';
        std::memcpy(p, digits + wholeDigits, static_cast<std::size_t>(decimals));
        p += decimals;
    }
    return p;
}

// WriteRounded but for the whole numbers it writes at once. Apart, so that those are written
// without setting up the room the rest needs.
[[gnu::noinline]] char* WriteRoundedFully(char* out, double value, int minDecimals, int maxDecimals) {
    if (!std::isfinite(value)) return WriteGeneral(out, value);
    maxDecimals = std::clamp(maxDecimals, 0, 15);
    minDecimals = std::clamp(minDecimals, 0, maxDecimals);
    if (char* end = WriteRoundedQuickly(out, value, minDecimals, maxDecimals)) return end;
    // "d.dddddddddddddde+XX": the 15 significant digits and the decimal exponent.
    char scientific[32];
    const char* end =
        std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value), std::chars_format::scientific, 14)
            .ptr;
    // The digits, with room before them for the one a carry out of the first digit adds.
    char room[16];
    char* digits = room + 1;
    digits[0] = scientific[0];
    std::memcpy(digits + 1, scientific + 2, 14);
    int count = 15;
    int exponent = 0;
    for (const char* p = scientific + 18; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    if (scientific[17] == '-') exponent = -exponent;
    // The value is 0.digits times ten to the power of point.
    int point = exponent + 1;
    const int keep = point + maxDecimals;
    if (keep < 0) {
        count = 0;
    } else if (keep < count) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i < 0) {
                *--digits = '1';
                ++count;
                ++point;
            } else {
                ++digits[i];
            }
        }
    }
    auto digitAt = [&](int position) { return position >= 0 && position < count ? digits[position] : '0'; };
    // Every digit kept lies before the last decimal shown, so the text shows zero when all are '0'.
    bool zero = true;
    for (int i = 0; i < count && zero; ++i) zero = digits[i] == '0';
    char* p = out;
    if (value < 0 && !zero) *p++ = '-';
    if (point <= 0) *p++ = '0';
    for (int i = 0; i < point; ++i) *p++ = digitAt(i);
    int decimals = maxDecimals;
    while (decimals > minDecimals && digitAt(point + decimals - 1) == '0') --decimals;
    if (decimals > 0) {
        *p++ = '.';
        for (int i = 0; i < decimals; ++i) *p++ = digitAt(point + i);
    }
    return p;
}

}  // namespace

// Flattened, so that the digits of a whole number are written in place.
[[gnu::flatten]] char* WriteRounded(char* out, double value, int minDecimals, int maxDecimals) {
    // No decimals (what tables mostly show): the digits straight into out.
    long long rounded = 0;
    if (maxDecimals <= 0 && NearestQuickly(std::fabs(value), rounded)) {
        if (value < 0 && rounded != 0) *out++ = '-';
        return std::to_chars(out, out + 20, rounded).ptr;
    }
    return WriteRoundedFully(out, value, minDecimals, maxDecimals);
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

long ParseLeadingWhole(std::string_view text) {
    const double value = ParseLeadingDouble(text);
    if (!std::isfinite(value)) return 0;
    if (value >= static_cast<double>(LONG_MAX)) return LONG_MAX;
    if (value <= static_cast<double>(LONG_MIN)) return LONG_MIN;
    return static_cast<long>(value);
}

bool StartsWithNumber(std::string_view text) {
    double value = 0.0;
    return ParseNumberPrefix(text.substr(SkipSpace(text)), value) > 0;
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

double TruncateKeepingNaN(double value) { return std::isnan(value) ? value : TruncateToInt(value); }
