// LQRSstring: the text type of the whole program, a standard string with trimming, tab expansion,
// clipped substrings, case-insensitive comparison and C-locale number conversions.
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class LQRSstring : public std::string {
public:
    // The standard constructors (count and character, iterators, initializer lists, views).
    using std::string::string;

    LQRSstring() = default;
    LQRSstring(const LQRSstring&) = default;
    LQRSstring(LQRSstring&&) noexcept = default;
    // The characters up to the NUL; a null pointer gives the empty text.
    LQRSstring(const char* text) : std::string(text ? text : "") {}
    LQRSstring(const std::string& text) : std::string(text) {}
    LQRSstring(std::string&& text) noexcept : std::string(std::move(text)) {}
    // A copy of the characters of a view (a substring of another text).
    explicit LQRSstring(std::string_view view) : std::string(view) {}
    // A text of one character.
    explicit LQRSstring(char c) : std::string(1, c) {}

    LQRSstring& operator=(const LQRSstring&) = default;
    LQRSstring& operator=(LQRSstring&&) noexcept = default;
    LQRSstring& operator=(const std::string& text) { std::string::operator=(text); return *this; }
    LQRSstring& operator=(std::string&& text) noexcept { std::string::operator=(std::move(text)); return *this; }
    LQRSstring& operator=(const char* text) { std::string::operator=(text ? text : ""); return *this; }
    LQRSstring& operator=(char c) { std::string::operator=(c); return *this; }

    // Character tests. Characters are signed: codes 0x80 to 0xFF are negative.
    static bool IsDigit(char c);      // '0' to '9'
    static bool IsPrintable(char c);  // '#' (0x23) to '~' (0x7E); blank, '!' and '"' are not

    // Whole-text tests; both are true for the empty text.
    bool IsNumeric() const;  // every character is a digit (no sign, point or blank)
    bool IsBlank() const;    // every character is the blank 0x20

    // In-place changes. Trimming, tab expansion and capitalising work on the NUL-terminated
    // form: a text holding a NUL loses everything from that NUL on.
    void Strip();               // StripLeading, then StripTrailing
    void StripLeading();        // removes leading characters that are not printable
    void StripTrailing();       // removes trailing characters that are not printable
    void StripLeadingSpaces();  // removes leading blanks (0x20 only)
    void ExpandTabs(int width); // each tab becomes blanks up to the next multiple of width
    void SetLastChar(char c);   // replaces the last character; the empty text stays empty
    void CapitaliseFirst();     // upper-cases the first character when it is 'a' to 'z'
    void ToUpper();             // ASCII letters only
    void ToLower();             // ASCII letters only

    // At most n characters from pos, never past the end; empty when pos is at or past the end.
    LQRSstring SubString(unsigned pos, unsigned n = UINT_MAX) const;
    // A copy with the character at pos (0 to Length()) replaced by c; at Length(), c is appended.
    // A pos outside 0 to Length() gives an unchanged copy.
    LQRSstring WithCharAt(char c, int pos) const;

    unsigned Length() const { return static_cast<unsigned>(size()); }
    const char* CStr() const { return c_str(); }

    // Positions of the first (or last) occurrence, searching the whole text; -1 when absent.
    int Find(char c) const;
    int Find(const std::string& text) const;
    int Find(const char* text) const;
    int FindLast(char c) const;
    bool Contains(const std::string& text) const { return find(text) != npos; }

    // Leading number by the C runtime's atol / atof rules in the C locale, whatever the
    // process locale: leading white space skipped, optional sign, 0 when there is no number.
    // Integers out of range saturate.
    int AsInt() const;
    long AsLong() const;
    double AsDouble() const;

    // Equal when ASCII letter case is ignored.
    bool EqualsNoCase(const LQRSstring& other) const;

    // Console question: writes "\n  " question " ?  " to standard output and reads one line of
    // at most 99 characters from standard input, returned without its line end.
    static LQRSstring Prompt(const std::string& question);
};

// Concatenation that yields an LQRSstring.
LQRSstring operator+(const LQRSstring& left, const LQRSstring& right);
LQRSstring operator+(const LQRSstring& left, const std::string& right);
LQRSstring operator+(const std::string& left, const LQRSstring& right);
LQRSstring operator+(std::string&& left, const LQRSstring& right);
LQRSstring operator+(const LQRSstring& left, std::string&& right);
LQRSstring operator+(const LQRSstring& left, const char* right);
LQRSstring operator+(const char* left, const LQRSstring& right);
LQRSstring operator+(const LQRSstring& left, char right);
LQRSstring operator+(char left, const LQRSstring& right);
LQRSstring operator+(const std::string& left, const char* right);
LQRSstring operator+(const std::string& left, const std::string& right);

template <>
struct std::hash<LQRSstring> {
    std::size_t operator()(const LQRSstring& text) const noexcept {
        return std::hash<std::string_view>()(std::string_view(text));
    }
};
