// UTF-8 in the program's text files: the byte-order mark an editor may put at the start, and
// cuts of a text to a byte count that never split a character.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

// The three bytes of a UTF-8 byte-order mark.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text without a byte-order mark at its start (unchanged when it has none).
std::string_view WithoutByteOrderMark(std::string_view text);
// At the start of a stream: consumes a byte-order mark when the stream begins with one, and
// leaves the stream where it was otherwise. Every reader of a text file calls it first.
void SkipByteOrderMark(std::istream& in);

// At most maxBytes bytes of text, shortened further so that a multi-byte UTF-8 character is
// never cut in two. Bytes that are not UTF-8 (a lone continuation byte, Latin-1) count as
// characters of one byte each.
std::string CutToBytes(std::string_view text, std::size_t maxBytes);
