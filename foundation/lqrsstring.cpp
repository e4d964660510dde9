// LQRSstring operations: trimming, tabs, substrings, search, case and number conversions.
#include "foundation/lqrsstring.h"

#include "foundation/numbertext.h"

#include <climits>
#include <cstring>
#include <iostream>

namespace {

// Works on std::string's own storage with two ideas of where a text ends. Trimming at printable
// characters, tab expansion, capitalising, number conversion and EqualsNoCase go through CText and
// stop at the first NUL, while searching, SubString, ToUpper and ToLower use the full size. Letter
// case is plain ASCII arithmetic, so bytes from 0x80 up pass unchanged whatever the locale. The
// operator+ overloads meet in Joined, which keeps embedded NULs of string operands.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The text up to its first NUL, as the C-string based operations see it.
std::string_view CText(const std::string& text) { return std::string_view(text.c_str()); }

}  // namespace

bool LQRSstring::IsDigit(char c) { return c >= '0' && c <= '9'; }

bool LQRSstring::IsPrintable(char c) {
    // The cast makes 0x80 to 0xFF negative even where plain char is unsigned, so such bytes fail
    // the range test and Strip removes them at both ends of a text.
    signed char s = static_cast<signed char>(c);
    return s >= 0x23 && s <= 0x7E;
}

bool LQRSstring::IsNumeric() const {
    for (char c : *this) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

bool LQRSstring::IsBlank() const {
    for (char c : *this) {
        if (c != ' ') return false;
    }
    return true;
}

void LQRSstring::Strip() {
    StripLeading();
    StripTrailing();
}

void LQRSstring::StripLeading() {
    std::string_view text = CText(*this);
    std::size_t count = 0;
    while (count < text.size() && !IsPrintable(text[count])) ++count;
    // The view points into this string's own buffer, so the kept part is copied to a temporary
    // before the buffer is overwritten.
    assign(std::string(text.substr(count)));
}

void LQRSstring::StripTrailing() {
    std::string_view text = CText(*this);
    std::size_t end = text.size();
    while (end > 0 && !IsPrintable(text[end - 1])) --end;
    assign(std::string(text.substr(0, end)));
}

void LQRSstring::StripLeadingSpaces() {
    std::size_t count = 0;
    while (count < size() && (*this)[count] == ' ') ++count;
    erase(0, count);
}

void LQRSstring::ExpandTabs(int width) {
    // Keeps the remainder below from dividing by zero; with width 1 each tab becomes one blank.
    if (width <= 0) width = 1;
    std::string_view text = CText(*this);
    std::string out;
    out.reserve(text.size());
    std::size_t column = 0;
    for (char c : text) {
        if (c == '\t') {
            // With width 4, a tab at column 2 gives 4 - 2 = 2 blanks, and one at column 4 gives a
            // full 4. The column counts bytes and does not restart at a line end.
            std::size_t blanks = static_cast<std::size_t>(width) - column % static_cast<std::size_t>(width);
            out.append(blanks, ' ');
            column += blanks;
        } else {
            out.push_back(c);
            ++column;
        }
    }
    assign(std::move(out));
}

void LQRSstring::SetLastChar(char c) {
    if (!empty()) back() = c;
}

void LQRSstring::CapitaliseFirst() {
    std::string_view text = CText(*this);
    std::string out(text);
    if (!out.empty()) out[0] = UpperAscii(out[0]);
    assign(std::move(out));
}

void LQRSstring::ToUpper() {
    for (char& c : *this) c = UpperAscii(c);
}

void LQRSstring::ToLower() {
    for (char& c : *this) c = LowerAscii(c);
}

LQRSstring LQRSstring::SubString(unsigned pos, unsigned n) const {
    // Tested first because substr throws when pos lies beyond the end.
    if (size() <= pos) return LQRSstring();
    return LQRSstring(std::string_view(*this).substr(pos, n));
}

LQRSstring LQRSstring::WithCharAt(char c, int pos) const {
    LQRSstring copy(*this);
    if (pos < 0 || static_cast<std::size_t>(pos) > size()) return copy;
    // On "abc", position 3 appends and position 4 has already returned the unchanged copy.
    if (static_cast<std::size_t>(pos) == size()) {
        copy.push_back(c);
    } else {
        copy[static_cast<std::size_t>(pos)] = c;
    }
    return copy;
}

namespace {
int Position(std::size_t found) {
    // npos and positions an int cannot hold both become -1, so no caller sees a wrapped number.
    if (found == std::string::npos || found > static_cast<std::size_t>(INT_MAX)) return -1;
    return static_cast<int>(found);
}
}  // namespace

int LQRSstring::Find(char c) const { return Position(find(c)); }
int LQRSstring::Find(const std::string& text) const { return Position(find(text)); }
// A null pointer searches for the empty text, which is found at position 0, not reported as
// absent.
int LQRSstring::Find(const char* text) const { return Position(find(text ? text : "")); }
int LQRSstring::FindLast(char c) const { return Position(rfind(c)); }

long LQRSstring::AsLong() const { return ParseLeadingLong(CText(*this)); }

int LQRSstring::AsInt() const {
    long value = AsLong();
    // Matters where long is wider than int: 3000000000 becomes 2147483647 instead of wrapping.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double LQRSstring::AsDouble() const { return ParseLeadingDouble(CText(*this)); }

bool LQRSstring::EqualsNoCase(const LQRSstring& other) const {
    std::string_view a = CText(*this);
    std::string_view b = CText(other);
    // Lengths are compared up to the first NUL, so texts that differ only after it count as equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

LQRSstring LQRSstring::Prompt(const std::string& question) {
    std::cout << "\n  " << question << " ?  " << std::flush;
    std::string line;
    // At end of input the line stays empty, which the caller cannot tell from an empty answer.
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 99) line.resize(99);
    return LQRSstring(std::move(line));
}

namespace {
LQRSstring Joined(std::string_view left, std::string_view right) {
    LQRSstring out;
    out.reserve(left.size() + right.size());
    out.append(left);
    out.append(right);
    return out;
}
}  // namespace

LQRSstring operator+(const LQRSstring& left, const LQRSstring& right) { return Joined(left, right); }
LQRSstring operator+(const LQRSstring& left, const std::string& right) { return Joined(left, right); }
LQRSstring operator+(const std::string& left, const LQRSstring& right) { return Joined(left, right); }
// Without this overload, a temporary std::string on the left would be ambiguous: the standard
// operator+ fits the left operand better, the overload above the right one.
LQRSstring operator+(std::string&& left, const LQRSstring& right) { return Joined(left, right); }
LQRSstring operator+(const LQRSstring& left, std::string&& right) { return Joined(left, right); }
LQRSstring operator+(const LQRSstring& left, const char* right) { return Joined(left, right ? right : ""); }
LQRSstring operator+(const char* left, const LQRSstring& right) { return Joined(left ? left : "", right); }
// The view covers the by-value parameter, which outlives the call to Joined, where the character
// is copied.
LQRSstring operator+(const LQRSstring& left, char right) { return Joined(left, std::string_view(&right, 1)); }
LQRSstring operator+(char left, const LQRSstring& right) { return Joined(std::string_view(&left, 1), right); }
LQRSstring operator+(const std::string& left, const char* right) { return Joined(left, right ? right : ""); }
// Chosen for named strings; a temporary std::string operand fits the standard operator+ better and
// yields a plain std::string.
LQRSstring operator+(const std::string& left, const std::string& right) { return Joined(left, right); }
