// Number text for files and edit fields: formatting and parsing always in the C locale,
// independent of the process locale. The program's one number formatter and parser.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// "%i" / "%li": decimal integer, '-' for negatives.
std::string FormatInt(long long value);
// "%.<decimals>f", right-aligned in width characters when width is larger than the text.
std::string FormatFixed(double value, int decimals, int width = 0);
// "%.<decimals>e".
std::string FormatExponent(double value, int decimals, int width = 0);
// "%.<precision>g" (precision 0 counts as 1), e.g. FormatGeneral(0.5) is "0.5".
std::string FormatGeneral(double value, int precision = 6, int width = 0);
// The INI file's decimal: "%.10f" with trailing '0' characters and then one trailing '.'
// removed: 2.5 -> "2.5", 3.0 -> "3", 0.8f widened -> "0.8000000119", 1e-11 -> "0".
std::string FormatIniDouble(double value);
// Fixed notation rounded half away from zero at maxDecimals places (0 to 15), with the zeros
// after the first minDecimals places dropped: (3.25, 1, 2) -> "3.25", (3.2, 1, 2) -> "3.2",
// (2.5, 0, 0) -> "3", (-0.04, 1, 1) -> "0.0". The rounding works on the value's 15 significant
// decimal digits, so 0.15 rounds as written ("0.2"), not as its binary neighbour 0.1499...;
// a result that shows zero never has a '-'. Infinity and NaN come as FormatGeneral writes them.
std::string FormatRounded(double value, int minDecimals, int maxDecimals);

// The room that WriteRounded and WriteGeneral need at most (a sign, the 309 digits of the
// largest double, a point and 15 decimals, or the general form of up to 40 digits).
inline constexpr std::size_t kNumberTextRoom = 360;
// FormatRounded and FormatGeneral into a buffer of at least kNumberTextRoom characters, for
// writers that format many numbers; each answers the end of what it wrote (no NUL).
char* WriteRounded(char* out, double value, int minDecimals, int maxDecimals);
char* WriteGeneral(char* out, double value, int precision = 6);
// Right-aligns text in width characters (no change when it is already as wide).
std::string PadLeft(std::string text, int width);

// atol rule: leading white space skipped, optional sign, digits up to the first other
// character; 0 when there are none; saturates at the limits of long.
long ParseLeadingLong(std::string_view text);
// atof rule for decimal text: leading white space skipped, then the longest leading decimal
// number; 0.0 when there is none. Hexadecimal, "inf" and "nan" are not numbers here ("0x10" is
// 0); only an exponent beyond the range of double gives an infinity, as atof does.
double ParseLeadingDouble(std::string_view text);
// The leading number by the atof rule, exponent included ("1e3" is 1000, "2.5e1" is 25),
// truncated toward zero and saturated at the limits of long: the whole number a stored text
// gives. 0 when there is none, and when it is too large for any number ("1e999").
long ParseLeadingWhole(std::string_view text);
// True when the atof rule finds a number at the start of text (after white space): false for
// "nan", "inf", a word or an empty text, true for "12abc".
bool StartsWithNumber(std::string_view text);
// Strict form: true when the whole text (white space around it allowed) is one number.
bool ParseDouble(std::string_view text, double& value);
bool ParseLong(std::string_view text, long& value);

// The integer part of value (truncated toward zero) as an int: 0 for NaN, the nearest limit for
// values beyond the range of int. No float reaches an int conversion outside its range.
int TruncateToInt(double value);
// The same whole number as a double, but NaN stays NaN, for a table cell or a file that shows a
// result: a result that is no number is shown as such (kNaNText), never as 0.
double TruncateKeepingNaN(double value);

// What result tables and result files show for NaN, whatever its sign: a text no number is
// written as, and never the empty cell of a value a run does not hold.
inline constexpr char kNaNText[] = "NaN";
