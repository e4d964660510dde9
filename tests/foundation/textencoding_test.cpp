// Tests of the UTF-8 helpers: skipping a byte-order mark in texts and streams, and cuts that keep
// whole characters.
#include "foundation/textencoding.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Each text goes through the string helper and the stream helper, and both must leave the same
// rest. A mark is dropped only when whole and first, and only once, so two marks in a row leave
// the second as text.
TEST(TextEncodingTest, SkipsAByteOrderMarkAtTheStartOnly) {
    struct Case {
        const char* why;
        std::string text;
        std::string rest;
    };
    const Case cases[] = {
        {.why = "mark and text", .text = "\xEF\xBB\xBFSCENARIO A\n", .rest = "SCENARIO A\n"},
        {.why = "no mark", .text = "ID  1\r\n", .rest = "ID  1\r\n"},
        {.why = "only the mark", .text = "\xEF\xBB\xBF", .rest = ""},
        {.why = "two marks: the second is text", .text = "\xEF\xBB\xBF\xEF\xBB\xBFx", .rest = "\xEF\xBB\xBFx"},
        {.why = "part of a mark", .text = "\xEF\xBB", .rest = "\xEF\xBB"},
        {.why = "a mark later", .text = "a\xEF\xBB\xBF", .rest = "a\xEF\xBB\xBF"},
        {.why = "empty", .text = "", .rest = ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithoutByteOrderMark(c.text), c.rest) << c.why;
        std::istringstream in(c.text);
        SkipByteOrderMark(in);
        // A stream that still has text must come back readable. For the two-byte part of a mark,
        // the helper must undo both its read and any end-of-file state. Only when nothing is left
        // may the stream be at its end.
        EXPECT_TRUE(in.good() || c.rest.empty()) << c.why;
        in.clear();
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rest, c.rest) << c.why;
    }
}

// A cut moves back only when it would split a whole character. "caf\xC3\xA9" cut at 4 would end on
// the lead C3 with A9 behind it, so C3 goes too and "caf" stays. Bytes that form no UTF-8
// character count one each: in "ab\xE2z" no continuation byte follows E2, so a cut at 3 keeps it.
TEST(TextEncodingTest, CutsNeverSplitACharacter) {
    // "é" is 2 bytes, "€" 3, "𝄞" 4.
    struct Case {
        const char* why;
        std::string text;
        std::size_t bytes;
        std::string cut;
    };
    const Case cases[] = {
        {.why = "short enough", .text = "Aphid", .bytes = 50, .cut = "Aphid"},
        {.why = "ASCII cut", .text = "Aphidius", .bytes = 5, .cut = "Aphid"},
        {.why = "two-byte character fits", .text = "caf\xC3\xA9s", .bytes = 5, .cut = "caf\xC3\xA9"},
        {.why = "two-byte character cut", .text = "caf\xC3\xA9", .bytes = 4, .cut = "caf"},
        {.why = "three-byte character cut", .text = "ab\xE2\x82\xAC", .bytes = 4, .cut = "ab"},
        {.why = "four-byte character cut", .text = "a\xF0\x9D\x84\x9E", .bytes = 4, .cut = "a"},
        {.why = "Latin-1 bytes count one each", .text = "caf\xE9s", .bytes = 4, .cut = "caf\xE9"},
        {.why = "lone continuation byte", .text = "a\x80\x80z", .bytes = 3, .cut = "a\x80\x80"},
        {.why = "lead without its bytes", .text = "ab\xE2z", .bytes = 3, .cut = "ab\xE2"},
        {.why = "nothing", .text = "\xC3\xA9", .bytes = 0, .cut = ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CutToBytes(c.text, c.bytes), c.cut) << c.why;
    // The species file's 50-byte cut of a name of two-byte letters ends on a whole letter.
    std::string name;
    for (int i = 0; i < 30; ++i) name += "\xC3\xA9";
    // The 30 letters take 60 bytes, so both calls really cut. 50 bytes hold exactly 25 letters;
    // with "x" in front, 24 letters end at 1 + 48 = 49 and the next would need byte 51.
    EXPECT_EQ(CutToBytes(name, 50).size(), 50u);
    EXPECT_EQ(CutToBytes("x" + name, 50).size(), 49u);
}

}  // namespace
