// Text helpers of the met-data library: cutting UTF-8 text to a byte limit without breaking a
// character, and the case-insensitive name order of the location directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest prefix of text of at most maxBytes bytes that does not end inside a UTF-8
// character sequence; a NUL in the text ends it.
std::string cutUtf8(std::string_view text, std::size_t maxBytes);

// Copies text into a NUL-terminated field of fieldSize bytes (cut with cutUtf8 to fieldSize - 1
// bytes); the rest of the field is filled with NULs.
void copyTextField(char* field, std::size_t fieldSize, std::string_view text);

// Compares two names byte by byte after ASCII upper-casing, bytes taken as unsigned: < 0, 0, > 0.
// This is the order of the location directory; a name that is a prefix of another sorts first.
int compareNamesIgnoringCase(const std::string& a, const std::string& b);
