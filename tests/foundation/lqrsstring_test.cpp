// Tests of LQRSstring: character classes, trimming, tabs, clipped substrings, search, case and
// number conversions.
#include "foundation/lqrsstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

namespace {

// The printable range runs from '#' (35) to '~' (126), so the blank, '!' and the double quote fall
// outside it. The same characters go in the trimming test below, which is how quotes round a key
// disappear.
TEST(LQRSstringTest, PrintableRangeStartsAtHash) {
    struct Case { char c; bool printable; };
    const Case cases[] = {
        {' ', false}, {'!', false}, {'"', false}, {'#', true}, {'A', true}, {'~', true},
        {'\x7f', false}, {'\xe9', false}, {'\t', false}, {'\0', false},
    };
    for (const Case& c : cases) {
        // The cast through unsigned char reports '\xe9' as 233; where char is signed it would show
        // as -23.
        EXPECT_EQ(LQRSstring::IsPrintable(c.c), c.printable) << "code " << int(static_cast<unsigned char>(c.c));
    }
    EXPECT_TRUE(LQRSstring::IsDigit('0'));
    EXPECT_TRUE(LQRSstring::IsDigit('9'));
    EXPECT_FALSE(LQRSstring::IsDigit('a'));
    EXPECT_FALSE(LQRSstring::IsDigit('\xb2'));
}

TEST(LQRSstringTest, WholeTextTests) {
    struct Case { const char* text; bool numeric; bool blank; };
    // Empty text passes both tests because it has no character that could fail. A sign or a
    // decimal point makes text non-numeric, and a tab is not a blank.
    const Case cases[] = {
        {"", true, true}, {"0123", true, false}, {"-1", false, false}, {"1.5", false, false},
        {"1 2", false, false}, {"   ", false, true}, {" \t ", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LQRSstring(c.text).IsNumeric(), c.numeric) << '"' << c.text << '"';
        EXPECT_EQ(LQRSstring(c.text).IsBlank(), c.blank) << '"' << c.text << '"';
    }
}

TEST(LQRSstringTest, Trimming) {
    struct Case { std::string text; std::string strip; std::string leading; std::string trailing; };
    // Only the ends are trimmed, so the blank in "a b" stays. Bytes above '~' count as unprintable
    // and go as well. A NUL ends the text for the three functions, even for StripLeading, which
    // otherwise leaves the end alone.
    const Case cases[] = {
        {" !abc! ", "abc", "abc! ", " !abc"},
        {"\"Key1\" ", "Key1", "Key1\" ", "\"Key1"},
        {" \t\x01\x7f ", "", "", ""},
        {"", "", "", ""},
        {"a b", "a b", "a b", "a b"},
        {"caf\xe9", "caf", "caf\xe9", "caf"},
        {std::string("ab\0cd ", 6), "ab", "ab", "ab"},
    };
    for (const Case& c : cases) {
        // Three copies are needed because the functions change the string in place.
        LQRSstring s(c.text), l(c.text), t(c.text);
        s.Strip();
        l.StripLeading();
        t.StripTrailing();
        EXPECT_EQ(s, c.strip) << '"' << c.text << '"';
        EXPECT_EQ(l, c.leading) << '"' << c.text << '"';
        EXPECT_EQ(t, c.trailing) << '"' << c.text << '"';
    }
    LQRSstring tabbed("\tx");
    // This variant removes spaces only and stops at a tab, which StripLeading would take away.
    tabbed.StripLeadingSpaces();
    EXPECT_EQ(tabbed, "\tx");
    LQRSstring spaced("   x ");
    spaced.StripLeadingSpaces();
    EXPECT_EQ(spaced, "x ");
}

TEST(LQRSstringTest, ExpandTabs) {
    struct Case { const char* text; int width; const char* expanded; };
    // A tab fills up to the next multiple of the width, counted in the expanded text. In "ab\tc"
    // with width 8 it gives 6 blanks; after "abcd" with width 4 the column is already on a stop,
    // so a full 4 follow.
    const Case cases[] = {
        {"ab\tc", 8, "ab      c"},
        {"\t", 4, "    "},
        {"abcd\t", 4, "abcd    "},
        {"a\tb\tc", 2, "a b c"},
        {"no tabs", 8, "no tabs"},
    };
    for (const Case& c : cases) {
        LQRSstring s(c.text);
        s.ExpandTabs(c.width);
        EXPECT_EQ(s, c.expanded) << '"' << c.text << "\" width " << c.width;
    }
}

TEST(LQRSstringTest, SubStringClips) {
    struct Case { const char* text; unsigned pos; unsigned n; const char* result; };
    // A start at or past the end gives empty text, and a count that is too large is clipped to
    // what is left; neither throws.
    const Case cases[] = {
        {"abc", 5, 3, ""}, {"abc", 3, 1, ""}, {"abc", 1, 100, "bc"}, {"abc", 0, 0, ""},
        {"abc", 0, UINT_MAX, "abc"}, {"abc", 1, 1, "b"}, {"", 0, 5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LQRSstring(c.text).SubString(c.pos, c.n), c.result) << c.text << " " << c.pos << " " << c.n;
    }
    EXPECT_EQ(LQRSstring("abcdef").SubString(2), "cdef");
}

TEST(LQRSstringTest, WithCharAtAndSetLastChar) {
    LQRSstring text("abc");
    // An index equal to the length appends, a smaller one replaces, and one outside 0 to 3 returns
    // the text as it was. The result is a copy, so text itself keeps "abc".
    EXPECT_EQ(text.WithCharAt('x', 3), "abcx");
    EXPECT_EQ(text.WithCharAt('x', 0), "xbc");
    EXPECT_EQ(text.WithCharAt('x', 4), "abc");
    EXPECT_EQ(text.WithCharAt('x', -1), "abc");
    EXPECT_EQ(text, "abc");
    LQRSstring built;
    // Writing at index Length() in each step builds the word one character at a time.
    for (char c : std::string("name")) built = built.WithCharAt(c, static_cast<int>(built.Length()));
    EXPECT_EQ(built, "name");

    text.SetLastChar('Z');
    EXPECT_EQ(text, "abZ");
    LQRSstring empty;
    // Empty text has no last character, so nothing is changed or added.
    empty.SetLastChar('Z');
    EXPECT_EQ(empty, "");
}

TEST(LQRSstringTest, FindReportsMinusOne) {
    LQRSstring text("a,b,c");
    EXPECT_EQ(text.Find(','), 1);
    EXPECT_EQ(text.Find('z'), -1);
    EXPECT_EQ(text.Find("b,c"), 2);
    EXPECT_EQ(text.Find(std::string("zz")), -1);
    EXPECT_EQ(text.FindLast(','), 3);
    EXPECT_EQ(text.FindLast('z'), -1);
    // The result goes into a signed int so that the usual test for a value below 0 works; an
    // unsigned position could never be negative.
    int signedPosition = LQRSstring("abc").Find('z');
    EXPECT_LT(signedPosition, 0);
    EXPECT_TRUE(text.Contains("b,"));
}

TEST(LQRSstringTest, CaseOperations) {
    // The literal is split because "\xe9f" would be read as one hex escape that takes in the f.
    LQRSstring s("abc D\xe9" "f");
    s.ToUpper();
    EXPECT_EQ(s, "ABC D\xe9" "F");
    s.ToLower();
    EXPECT_EQ(s, "abc d\xe9" "f");
    LQRSstring c("zebra");
    c.CapitaliseFirst();
    EXPECT_EQ(c, "Zebra");
    LQRSstring d("1abc");
    d.CapitaliseFirst();
    EXPECT_EQ(d, "1abc");

    struct Case { const char* a; const char* b; bool equal; };
    // Only ASCII letters are folded: \xe9 and \xc9 are the two cases of one letter in Latin-1 and
    // still differ.
    const Case cases[] = {
        {"Sep", "sep", true}, {"SEPTEMBER", "september", true}, {"abc", "abd", false},
        {"abc", "abcd", false}, {"", "", true}, {"\xe9", "\xc9", false},
    };
    for (const Case& k : cases) EXPECT_EQ(LQRSstring(k.a).EqualsNoCase(k.b), k.equal) << k.a << " " << k.b;
    // The ordinary comparison still tells upper from lower case.
    EXPECT_NE(LQRSstring("abc"), LQRSstring("ABC"));
}

TEST(LQRSstringTest, NumberConversionsFollowAtolAndAtof) {
    struct Case { const char* text; long asLong; double asDouble; };
    // Conversion skips leading blanks and tabs and stops at the first character that does not fit.
    // So "3e2" is 3 as a long but 300 as a double, and "1e" is 1 because its exponent has no
    // digits. Hexadecimal is not read: "0x10" gives 0.
    const Case cases[] = {
        {"42", 42, 42.0}, {"  -17xyz", -17, -17.0}, {"+5", 5, 5.0}, {"1.9", 1, 1.9},    {"", 0, 0.0},
        {"abc", 0, 0.0},  {"\t 3e2", 3, 300.0},     {".5", 0, 0.5}, {"-.25", 0, -0.25}, {"1,5", 1, 1.0},
        {"0x10", 0, 0.0}, {"- 4", 0, 0.0},          {"7.", 7, 7.0}, {"1e", 1, 1.0},     {"1e-400", 1, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LQRSstring(c.text).AsLong(), c.asLong) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(LQRSstring(c.text).AsDouble(), c.asDouble) << '"' << c.text << '"';
    }
    EXPECT_EQ(LQRSstring("99999999999999999999").AsLong(), LONG_MAX);
    EXPECT_EQ(LQRSstring("-99999999999999999999").AsLong(), LONG_MIN);
    // Where long has 64 bits this number fits into it, so AsInt must limit the value itself; a
    // plain cast would keep only the low bits.
    EXPECT_EQ(LQRSstring("99999999999").AsInt(), INT_MAX);
    EXPECT_EQ(LQRSstring("-12").AsInt(), -12);
}

TEST(LQRSstringTest, ConcatenationYieldsLQRSstring) {
    LQRSstring a("ab");
    std::string b("cd");
    LQRSstring r1 = a + "x";
    LQRSstring r2 = "x" + a;
    LQRSstring r3 = b + "y";
    LQRSstring r4 = b + a;
    (a + b).Strip();  // the result is an LQRSstring, whatever the mix of operands
    EXPECT_EQ(r1, "abx");
    EXPECT_EQ(r2, "xab");
    EXPECT_EQ(r3, "cdy");
    EXPECT_EQ(r4, "cdab");
    EXPECT_EQ(a + 'c', "abc");
    EXPECT_EQ(LQRSstring('q'), "q");
    // Temporaries of either type mix without ambiguity and still give an LQRSstring.
    static_assert(std::is_same_v<decltype(std::string("x") + a), LQRSstring>);
    // Checked at compile time: a mix that became ambiguous or gave a std::string would stop the
    // build.
    static_assert(std::is_same_v<decltype(a + std::string("x")), LQRSstring>);
    static_assert(std::is_same_v<decltype(LQRSstring("x") + std::string("y")), LQRSstring>);
    static_assert(std::is_same_v<decltype(LQRSstring("x") + "y"), LQRSstring>);
    // The sum is evaluated from the left, so the first step already gives an LQRSstring to which
    // 'z' is added.
    static_assert(std::is_same_v<decltype("x" + LQRSstring("y") + 'z'), LQRSstring>);
    EXPECT_EQ(std::string("x") + a + std::string("y"), "xaby");
    // A null pointer gives empty text, whereas building a std::string from one is undefined.
    EXPECT_EQ(LQRSstring(static_cast<const char*>(nullptr)), "");
}

}  // namespace
