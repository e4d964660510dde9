// Tests of the short-text copy and compare: every length across the edges of their ways (a few
// bytes, a word of four, of eight, beyond sixteen), each difference at either end and within.
#include "foundation/shorttext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text of that length whose bytes all differ from their neighbours.
std::string Pattern(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

TEST(ShortText, CopiesExactlyTheBytesAskedFor) {
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string from = Pattern(length);
        std::string to(length + 2, '#');
        CopyText(to.data() + 1, from.data(), length);
        EXPECT_EQ(to, "#" + from + "#") << "length " << length;
    }
}

TEST(ShortText, TextsAreTheSameOnlyByteForByte) {
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string a = Pattern(length);
        EXPECT_TRUE(SameText(a, std::string(a))) << "length " << length;
        EXPECT_FALSE(SameText(a, a + "x")) << "length " << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string b = a;
            b[at] = '!';
            EXPECT_FALSE(SameText(a, b)) << "length " << length << " differing at " << at;
        }
    }
    EXPECT_FALSE(SameText("Kenya", "kenya"));
    EXPECT_TRUE(SameText("", std::string_view()));
}

}  // namespace
