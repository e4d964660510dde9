// Tests of LQRSini: line classification, list values, section links, writing, and bad input.
#include "foundation/lqrsini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testfiles.h"

namespace {

using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

// Gives a test its own temporary folder and the path of an INI file in it, which does not exist
// until the test writes it. Most of the work follows one path: raw bytes go to disk, an LQRSini
// reads them, its answers are checked, and the file is read back after the object has ended.
// Pending changes reach the disk when the object is destroyed, so the inner braces set the moment
// of writing. Tests that change data but want no file call DiscardChanges first.
class LQRSiniTest : public ::testing::Test {
protected:
    TempDir dir;
    // Must stay declared after dir, because members are initialised in declaration order and this
    // path is built from dir.
    std::string file = dir / "test.ini";
};

// Puts one line of each kind into a file. A header loses its first and last character without a
// check for the bracket, so "[abc" becomes section "ab". The entry above the first header belongs
// to no section and is dropped.
TEST_F(LQRSiniTest, ClassifiesLines) {
    WriteFile(file,
              "Orphan=dropped\n"
              "[General Options]\n"
              " Key1 = value \n"
              "a=b=c\n"
              "\"Quoted\"=q\n"
              "just text\n"
              "\n"
              "[abc\n"
              "PARSECNAME=General Options\n"
              "PARENTNAME=Child\n"
              "x=1\n");
    LQRSini ini(file, ",");
    ASSERT_EQ(ini.SectionCount(), 2);
    EXPECT_EQ(ini.GetComment(), "");  // a key line first: no comment
    EXPECT_EQ(ini.Sections()[0]->name, "General Options");
    EXPECT_EQ(ini.Sections()[1]->name, "ab");
    struct Case { const char* section; const char* key; const char* value; };
    // A line is split at its first '=', so "a=b=c" gives key a and value "b=c". Blanks and quotes
    // round a key go, but those round a value stay.
    const Case cases[] = {
        {"General Options", "Key1", " value "},
        {"General Options", "a", "b=c"},
        {"General Options", "Quoted", "q"},
        {"ab", "x", "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.GetValue(c.section, c.key), c.value) << c.key;
    // Key1, a and Quoted are counted; "just text" has no '=' and adds no entry.
    EXPECT_EQ(ini.EntryCount("General Options"), 3);
    EXPECT_EQ(ini.FindEntry("General Options", "Orphan"), nullptr);
    const LQRSini::Section* child = ini.FindSection("ab");
    ASSERT_NE(child, nullptr);
    // The two link lines fill these fields of the section and do not show up as entries.
    EXPECT_TRUE(child->hasParent);
    EXPECT_EQ(child->parentSection, "General Options");
    EXPECT_EQ(child->parentKey, "Child");
    EXPECT_FALSE(ini.IsModified());
}

// Only the exact keys PARSECNAME and PARENTNAME make link lines; a longer key that begins with
// one of them is an entry like any other, read and written back as one.
TEST_F(LQRSiniTest, OnlyTheExactLinkKeysAreLinks) {
    // A null entryKey says that the line under test leaves no entry, so Kid then holds only k=1.
    struct Case {
        const char* line;
        bool hasParent;
        const char* parent;
        const char* parentKey;
        const char* entryKey = nullptr;  // the entry the line gives, or none
        const char* entryValue = "";
    };
    // PARSECNAME sets hasParent and the parent's name, while PARENTNAME alone sets just the parent
    // key. Without an '=' the word PARSECNAME is neither a link nor an entry.
    const Case cases[] = {
        {.line = "PARSECNAME=Top", .hasParent = true, .parent = "Top", .parentKey = ""},
        {.line = "PARENTNAME=Tie", .hasParent = false, .parent = "", .parentKey = "Tie"},
        {.line = "PARSECNAMEX=Top",
         .hasParent = false,
         .parent = "",
         .parentKey = "",
         .entryKey = "PARSECNAMEX",
         .entryValue = "Top"},
        {.line = "PARSECNAME_OLD=a=b",
         .hasParent = false,
         .parent = "",
         .parentKey = "",
         .entryKey = "PARSECNAME_OLD",
         .entryValue = "a=b"},
        {.line = "PARENTNAMES=Tie",
         .hasParent = false,
         .parent = "",
         .parentKey = "",
         .entryKey = "PARENTNAMES",
         .entryValue = "Tie"},
        {.line = "PARSECNAME", .hasParent = false, .parent = "", .parentKey = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile(file, std::string("[Top]\r\n\r\n[Kid]\r\n") + c.line + "\r\nk=1\r\n");
        std::string written;
        {
            LQRSini ini(file, ",");
            const LQRSini::Section* kid = ini.FindSection("Kid");
            ASSERT_NE(kid, nullptr);
            EXPECT_EQ(kid->hasParent, c.hasParent);
            EXPECT_EQ(kid->parentSection, c.parent);
            EXPECT_EQ(kid->parentKey, c.parentKey);
            // The line k=1 that follows the tested line counts in both cases: 1 entry alone, 2
            // with the tested key.
            EXPECT_EQ(ini.EntryCount("Kid"), c.entryKey ? 2 : 1);
            if (c.entryKey) {
                EXPECT_EQ(ini.GetValue("Kid", c.entryKey), c.entryValue);
            }
            written = ini.Serialise();
        }
        // Feeds the serialised text back in. If a link were written as an entry, or the other way
        // round, the second Serialise would differ from the first.
        WriteFile(file, written);
        LQRSini again(file, ",");
        EXPECT_EQ(again.Serialise(), written);
    }
    // Such a key may be stored; the exact link keys may not.
    WriteFile(file, "[S]\r\n");
    {
        LQRSini ini(file, ",");
        ini.SetSection("S");
        ini.SetString("PARSECNAMES", 0, "1");
        // Has to be checked before the next call, so that the refusal found afterwards can only
        // come from PARENTNAME.
        EXPECT_TRUE(ini.RefusedChange().empty()) << ini.RefusedChange();
        ini.SetString("PARENTNAME", 0, "2");
        EXPECT_FALSE(ini.RefusedChange().empty());
    }
    // The refused key does not hold back the accepted one, which is written when the object ends.
    EXPECT_EQ(ReadFile(file), "[S]\r\nPARSECNAMES=1\r\n\r\n");
}

// The third layout mixes both line ends in one file. A carriage return left on the line would make
// the first value "v1\r" and fail the comparison.
TEST_F(LQRSiniTest, ReadsLfCrLfAndLastLineWithoutEnd) {
    const char* layouts[] = {
        "[S]\nk1=v1\nk2=v2",
        "[S]\r\nk1=v1\r\nk2=v2\r\n",
        "[S]\r\nk1=v1\nk2=v2",
    };
    for (const char* text : layouts) {
        WriteFile(file, text);
        LQRSini ini(file, ",");
        EXPECT_EQ(ini.GetValue("S", "k1"), "v1");
        EXPECT_EQ(ini.GetValue("S", "k2"), "v2");
    }
}

TEST_F(LQRSiniTest, LongLinesAreReadWholeAndWrittenBack) {
    // The key has 6 + 600 + 8 = 614 characters and the value 300 + 1 + 400 = 701, so with the '='
    // the line is 1316 long. A fixed line buffer of a usual size would cut it.
    std::string longKey = "/data/" + std::string(600, 'k') + "/map.rdf";
    std::string longValue = std::string(300, 'v') + "," + std::string(400, 'w');
    WriteFile(file, "[Map Associations]\r\n" + longKey + "=" + longValue + "\r\nnext=1\r\n");
    {
        LQRSini ini(file, ",");
        ini.SetSection("Map Associations");
        EXPECT_EQ(ini.GetValue(longKey), longValue);
        EXPECT_EQ(ini.GetString(longKey, 1), std::string(400, 'w'));  // no cut after the separator
        EXPECT_EQ(ini.GetString("next", 0), "1");
        // Changing a different key makes the whole file be written again, which takes the long
        // line through the writer as well as the reader.
        ini.SetString("next", 0, "2");
    }
    LQRSini again(file, ",");
    again.SetSection("Map Associations");
    EXPECT_EQ(again.GetValue(longKey), longValue);
    EXPECT_EQ(again.GetString("next", 0), "2");
}

TEST_F(LQRSiniTest, ReadingACommentedFileDoesNotRewriteIt) {
    // Uses LF ends, doubled blank lines and a comment inside a section, none of which survive a
    // rewrite, so an unwanted write would show in the bytes.
    const std::string original = "Mapping Information File\n\n\n[RDF File]\n; inner\nFile=world.rdf\n";
    WriteFile(file, original);
    auto before = testfiles::ModifiedAt(file);
    {
        LQRSini ini(file, ",");
        EXPECT_EQ(ini.GetComment(), "Mapping Information File");
        EXPECT_FALSE(ini.IsModified());
        ini.SetSection("RDF File");
        EXPECT_EQ(ini.GetString("File", 0), "world.rdf");
    }
    EXPECT_EQ(ReadFile(file), original);
    // The time stamp also catches a write that happened to put back the same bytes.
    EXPECT_EQ(testfiles::ModifiedAt(file), before);

    // After a change the file is written in normalised form, comment first.
    {
        LQRSini ini(file, ",");
        ini.SetSection("RDF File");
        ini.SetString("File", 0, "europe.rdf");
    }
    // Normalising drops the "; inner" line, turns LF into CRLF and leaves one blank line after the
    // comment and after the section.
    EXPECT_EQ(ReadFile(file), "Mapping Information File\r\n\r\n[RDF File]\r\nFile=europe.rdf\r\n\r\n");
}

// Changed values stay where they were, a new key goes to the end of its section and a new section
// to the end of the file. Sections that were not touched keep their entries and order.
TEST_F(LQRSiniTest, WritesCrLfLayoutAndKeepsOtherSections) {
    WriteFile(file,
              "[Map Associations]\nworld=a.rdf,b.ucd\n\n\n"
              "[General Options]\nEndofRunBeep=1\nOther=keep me\n"
              "[Dat-File Formats]\nfmt1=1,2,3\n");
    {
        LQRSini ini(file, ",");
        ini.SetSection("General Options");
        ini.SetInt("EndofRunBeep", 0, 0);
        ini.SetDouble("RH3to9Ratio", 0, 0.85);
        // No such section exists yet; selecting it and then setting a key creates it.
        ini.SetSection("New Section");
        // Setting field 2 of a new key fills fields 0 and 1 with empty text, giving ",,z".
        ini.SetString("Key", 2, "z");
    }
    EXPECT_EQ(ReadFile(file),
              "[Map Associations]\r\nworld=a.rdf,b.ucd\r\n\r\n"
              "[General Options]\r\nEndofRunBeep=0\r\nOther=keep me\r\nRH3to9Ratio=0.85\r\n\r\n"
              "[Dat-File Formats]\r\nfmt1=1,2,3\r\n\r\n"
              "[New Section]\r\nKey=,,z\r\n\r\n");
}

TEST_F(LQRSiniTest, MissingFileIsEmptyAndCreatedOnlyAfterAChange) {
    {
        LQRSini ini(file, ",");
        EXPECT_EQ(ini.SectionCount(), 0);
        // Selecting a section that does not exist and reading from it must not count as a change,
        // or the file would appear on disk when the object ends.
        ini.SetSection("S");
        EXPECT_EQ(ini.GetString("k", 0), "");
        EXPECT_EQ(ini.GetInt("k", 0), 0);
        EXPECT_EQ(ini.GetDouble("k", 0), 0.0);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    {
        LQRSini ini(file, ",");
        ini.SetSection("S");
        ini.SetInt("k", 0, 7);
    }
    EXPECT_EQ(ReadFile(file), "[S]\r\nk=7\r\n\r\n");
}

TEST_F(LQRSiniTest, SplitsListValues) {
    struct Case { const char* value; int count; const char* field0; const char* field1; };
    // A separator at the end opens no further field, so "a,b," has 2 fields, while an empty field
    // at the start or in the middle counts: ",a" has 2 and "a,,b" has 3. Blanks are part of a
    // field.
    const Case cases[] = {
        {"a,,b", 3, "a", ""}, {"a,b,", 2, "a", "b"}, {",a", 2, "", "a"},
        {"", 0, "", ""}, {"one", 1, "one", ""}, {" x , y ", 2, " x ", " y "},
    };
    LQRSini ini(file, ",");
    ini.AddSection("S");
    ini.SetSection("S");
    for (const Case& c : cases) {
        ini.AddEntry("k", c.value);
        ini.SetValue("k", c.value);
        EXPECT_EQ(ini.FieldCount("k"), c.count) << c.value;
        EXPECT_EQ(ini.GetString("k", 0), c.field0) << c.value;
        // A field that is empty and one that does not exist both read as "" here; only FieldCount
        // tells "one" from a value with an empty second field.
        EXPECT_EQ(ini.GetString("k", 1), c.field1) << c.value;
        // Duplicate keys are kept and the first match wins, so an entry left over from this round
        // would answer for the next one.
        ini.DeleteEntry("k");
    }
    std::string many;
    // Builds "0,1,...,34,", which is 35 numbers against a limit of 30 fields. Index 29 is the last
    // one that can be read, and index 30 behaves like a field that is not there.
    for (int i = 0; i < 35; ++i) many += std::to_string(i) + ",";
    ini.AddEntry("many", many);
    EXPECT_EQ(ini.FieldCount("many"), 30);
    EXPECT_EQ(ini.GetInt("many", 29), 29);
    EXPECT_EQ(ini.GetString("many", 30), "");
    ini.DiscardChanges();
}

TEST_F(LQRSiniTest, NumbersAndNotFoundValue) {
    WriteFile(file, "[S]\nn=12,1.9,-3.5e1,abc,1e10\n");
    LQRSini ini(file, ",");
    ini.SetSection("S");
    EXPECT_EQ(ini.GetInt("n", 0), 12);
    // The fraction is cut off, not rounded: 1.9 gives 1.
    EXPECT_EQ(ini.GetInt("n", 1), 1);
    EXPECT_EQ(ini.GetInt("n", 2), -35);         // with its exponent
    EXPECT_EQ(ini.GetInt("n", 4), 2147483647);  // at the limit of an int
    EXPECT_DOUBLE_EQ(ini.GetDouble("n", 2), -35.0);
    // Field 3 exists but holds no number, field 5 is past the end and -1 is before the start; the
    // integer result is 0 for the three of them.
    EXPECT_EQ(ini.GetInt("n", 3), 0);
    EXPECT_EQ(ini.GetInt("n", 5), 0);
    EXPECT_EQ(ini.GetInt("n", -1), 0);
    // The not-found value is text. GetInt converts it like a stored value, so "-999" comes back as
    // the number -999.
    ini.SetNotFoundValue("-999");
    EXPECT_EQ(ini.GetInt("missing", 0), -999);
    EXPECT_EQ(ini.GetString("missing", 0), "-999");
    // The key exists here but has only five fields; a field past the end gives the not-found value
    // just as an absent key does.
    EXPECT_EQ(ini.GetString("n", 7), "-999");
    // With an empty section name the getters return "" and 0, not the -999 set above.
    ini.SetSection("");
    EXPECT_EQ(ini.GetString("n", 0), "");
    EXPECT_EQ(ini.GetInt("n", 0), 0);
    EXPECT_FALSE(ini.IsModified());
}

TEST_F(LQRSiniTest, SetDoubleFormats) {
    struct Case { double value; const char* text; };
    // The text has at most ten decimals and no zeros at the end of the fraction, so 0.00000000001
    // becomes "0" and 3.0 becomes "3". Zeros before the decimal point must stay, which 100.0
    // checks.
    const Case cases[] = {{0.85, "0.85"}, {0.00000000001, "0"}, {2.5, "2.5"}, {3.0, "3"}, {0.0, "0"}, {100.0, "100"}};
    LQRSini ini(file, ",");
    ini.SetSection("S");
    for (const Case& c : cases) {
        ini.SetDouble("d", 0, c.value);
        EXPECT_EQ(ini.GetValue("d"), c.text) << c.value;
    }
    ini.DiscardChanges();
}

TEST_F(LQRSiniTest, SetFieldAndDeleteFields) {
    LQRSini ini(file, ",");
    ini.SetSection("S");
    ini.SetString("k", 0, "a");
    // Field 1 and field 2 are filled with empty text to reach field 3, which turns "a" into
    // "a,,,x".
    ini.SetString("k", 3, "x");
    EXPECT_EQ(ini.GetValue("k"), "a,,,x");
    // Index 30 is the first one beyond the 30 fields a value can have. It and the negative index
    // are ignored without padding the value.
    ini.SetString("k", 30, "ignored");
    ini.SetString("k", -1, "ignored");
    EXPECT_EQ(ini.GetValue("k"), "a,,,x");
    // SetField works only on an entry that exists, unlike SetString, which creates the key.
    ini.SetField("missing", "v", 0);  // entry missing: nothing
    EXPECT_EQ(ini.FindEntry("S", "missing"), nullptr);

    struct Case { int first; int last; const char* result; };
    // Both ends of the range are included: 0..1 of "a,b,c" leaves "c". A range that is reversed,
    // starts below 0 or ends past the last field deletes nothing, rather than being clipped to the
    // fields that exist.
    const Case cases[] = {
        {1, 1, "a,c"}, {0, 0, "b,c"}, {2, 2, "a,b"}, {0, 2, ""}, {0, 1, "c"},
        {2, 1, "a,b,c"}, {-1, 0, "a,b,c"}, {1, 3, "a,b,c"},
    };
    for (const Case& c : cases) {
        ini.SetValue("k", "a,b,c");
        ini.DeleteFields("k", c.first, c.last);
        EXPECT_EQ(ini.GetValue("k"), c.result) << c.first << ".." << c.last;
    }
    ini.SetValue("k", "a");
    ini.AppendValue("k", "b");
    EXPECT_EQ(ini.GetValue("k"), "a,b");
    ini.ClearValue("k");
    // The cleared entry still exists with an empty value, and appending to it adds the separator
    // first, hence ",c" and not "c".
    ini.AppendValue("k", "c");
    EXPECT_EQ(ini.GetValue("k"), ",c");
    ini.DiscardChanges();
}

// A link is stored at both ends: the parent has an entry whose value is the child's name, and the
// child holds the parent's name and that entry's key. Renaming or deleting either end must update
// the other, or the link would point to nothing.
TEST_F(LQRSiniTest, ParentChildLinksFollowRenamesAndDeletes) {
    {
        LQRSini ini(file, ",");
        ini.AddSection("Parent");
        ini.AddSection("Child");
        ini.SetParent("Child", "Parent", "Link");
        EXPECT_EQ(ini.GetValue("Parent", "Link"), "Child");
        ASSERT_NE(ini.FindEntry("Parent", "Link"), nullptr);
        EXPECT_TRUE(ini.FindEntry("Parent", "Link")->isChildLink);

        // Renaming the child rewrites the value of the parent's entry; renaming the parent's key,
        // below, rewrites parentKey in the child.
        ini.RenameSection("Child", "Kid");
        EXPECT_EQ(ini.GetValue("Parent", "Link"), "Kid");
        ini.RenameKey("Parent", "Link", "Tie");
        EXPECT_EQ(ini.FindSection("Kid")->parentKey, "Tie");
    }
    EXPECT_EQ(ReadFile(file), "[Parent]\r\nTie=Kid\r\n\r\n[Kid]\r\nPARSECNAME=Parent\r\nPARENTNAME=Tie\r\n\r\n");
    {
        LQRSini ini(file, ",");
        const LQRSini::Section* kid = ini.FindSection("Kid");
        ASSERT_NE(kid, nullptr);
        EXPECT_TRUE(kid->hasParent);
        // Deleting the child also removes the parent's entry for it. The pointer kid must not be
        // used after this call.
        ini.DeleteSection("Kid");
        EXPECT_EQ(ini.FindEntry("Parent", "Tie"), nullptr);
        EXPECT_EQ(ini.SectionCount(), 1);
    }
    // The file now holds only [Parent], as the block above left it; the C2 steps below need that
    // section as their parent.
    LQRSini ini(file, ",");
    ini.AddSection("Orphan");
    ini.SetParent("Orphan", "NoSuchParent", "k");  // only the child's fields change
    EXPECT_TRUE(ini.FindSection("Orphan")->hasParent);
    ini.AddSection("C2");
    ini.SetParent("C2", "Parent", "L2");
    // Clears both ends: the child's fields and the entry L2 in the parent.
    ini.ClearParent("C2");
    EXPECT_FALSE(ini.FindSection("C2")->hasParent);
    EXPECT_EQ(ini.FindEntry("Parent", "L2"), nullptr);
    ini.DiscardChanges();
}

TEST_F(LQRSiniTest, DuplicatesAreKeptAndFirstMatchWins) {
    // Already in the form the writer produces, with CRLF ends and a blank line after each section,
    // so a rewrite must give back the same bytes.
    const std::string text = "[S]\r\nk=1\r\nk=2\r\n\r\n[S]\r\nk=3\r\n\r\n";
    WriteFile(file, text);
    {
        LQRSini ini(file, ",");
        EXPECT_EQ(ini.SectionCount(), 2);
        EXPECT_EQ(ini.GetValue("S", "k"), "1");
        // Setting a comment and clearing it leaves the content as it was but marks it modified,
        // which forces the write that this test needs.
        ini.SetComment("Header");
        ini.ClearComment();
        EXPECT_TRUE(ini.IsModified());
    }
    EXPECT_EQ(ReadFile(file), text);
}

TEST_F(LQRSiniTest, ChangesThatWouldReadBackAsSomethingElseAreRefused) {
    const std::string before = "[S]\r\nold=1\r\n\r\n";
    struct Case {
        const char* why;
        // A plain function pointer, so the lambdas cannot capture anything and work only on the
        // object they are given.
        void (*change)(LQRSini&);
    };
    // Written out, these changes would read back differently. A line end would start a new line, a
    // key "[Other]" would become a header, and key "k=x" with value 1 would split at the first '='
    // into k and "x=1".
    const Case cases[] = {
        {.why = "line end in a value",
         .change = [](LQRSini& ini) { ini.SetString("name", 0, "evil\r\n[Other]\r\ninjected=1"); }},
        {.why = "lone LF in a value", .change = [](LQRSini& ini) { ini.SetValue("old", "a\nb=c"); }},
        {.why = "NUL in a value", .change = [](LQRSini& ini) { ini.SetString("old", 0, std::string("a\0b", 3)); }},
        {.why = "key starting with [", .change = [](LQRSini& ini) { ini.SetString("[Other]", 0, "1"); }},
        {.why = "= in a key", .change = [](LQRSini& ini) { ini.AddEntry("k=x", "1"); }},
        {.why = "key that reads as a link", .change = [](LQRSini& ini) { ini.SetInt("PARSECNAME", 0, 1); }},
        {.why = "key with blanks round it", .change = [](LQRSini& ini) { ini.SetDouble(" pad ", 0, 1.5); }},
        {.why = "key renamed to a header", .change = [](LQRSini& ini) { ini.RenameKey("old", "[x]"); }},
        {.why = "line end in a section name", .change = [](LQRSini& ini) { ini.RenameSection("S\r\nk=v"); }},
        {.why = "new section with a line end", .change = [](LQRSini& ini) { ini.AddSection("T\nx=1"); }},
        {.why = "appended line end", .change = [](LQRSini& ini) { ini.AppendValue("old", "2\r\n[X]"); }},
        {.why = "comment that reads as a key", .change = [](LQRSini& ini) { ini.SetComment("a=b"); }},
        {.why = "comment that reads as a header", .change = [](LQRSini& ini) { ini.SetComment("[Z]"); }},
        {.why = "parent key with a line end", .change = [](LQRSini& ini) { ini.SetParent("S", "S", "k\nx"); }},
    };
    for (const Case& c : cases) {
        WriteFile(file, before);
        {
            LQRSini ini(file, ",");
            ini.SetSection("S");
            c.change(ini);
            EXPECT_FALSE(ini.RefusedChange().empty()) << c.why;
            // A refused change must leave nothing pending, because a modified object is written
            // when it ends.
            EXPECT_FALSE(ini.IsModified()) << c.why;
        }
        EXPECT_EQ(ReadFile(file), before) << c.why;
    }
    // Beside a refused change the others are made and written.
    {
        LQRSini ini(file, ",");
        ini.SetSection("S");
        ini.SetString("bad", 0, "x\ny");
        // Equals signs, quotes and brackets do no harm inside a value, since the line is split at
        // its first '=' and does not begin with a bracket.
        ini.SetString("good", 0, "fine = with \"quotes\" and [brackets]");
        ini.SetComment("Configuration");
        // The message names the refused key, and Write still succeeds because the refusal is not a
        // write error.
        EXPECT_NE(ini.RefusedChange().find("bad"), std::string::npos) << ini.RefusedChange();
        EXPECT_TRUE(ini.Write());
    }
    EXPECT_EQ(ReadFile(file),
              "Configuration\r\n\r\n[S]\r\nold=1\r\ngood=fine = with \"quotes\" and [brackets]\r\n\r\n");
}

TEST_F(LQRSiniTest, RewritingAnUnchangedFileKeepsEverySectionAndKey) {
    // Lines whose key the reader strips to something that starts like a header or a link, an
    // empty key, a carriage return inside a value, duplicates and a byte-order mark.
    const std::string text =
        "\xEF\xBB\xBF[General Options]\r\n"
        "  [NotASection=1\r\n"
        "\tPARSECNAME=2\r\n"
        " PARENTNAMEx=3\r\n"
        "=empty key\r\n"
        "cr=a\rb\r\n"
        "dup=1\r\n"
        "dup=2\r\n"
        "[Map Associations]\r\n"
        "file=world.map\r\n"
        "[General Options]\r\n"
        "second=copy\r\n";
    WriteFile(file, text);
    std::string first;
    {
        LQRSini ini(file, ",");
        // The repeated [General Options] stays a section of its own; merging the two would give 2
        // here.
        ASSERT_EQ(ini.SectionCount(), 3);
        first = ini.Serialise();
        ini.SetSection("Map Associations");
        ini.SetString("file", 0, "world.map");  // the same value: a change that changes nothing
        ASSERT_TRUE(ini.Write());
    }
    LQRSini again(file, ",");
    EXPECT_EQ(again.Serialise(), first);
    ASSERT_EQ(again.SectionCount(), 3);
    // Finds the first of the two sections with this name, so "second=copy" is not among the
    // entries compared below.
    const LQRSini::Section* general = again.FindSection("General Options");
    ASSERT_NE(general, nullptr);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : general->entries) entries.emplace_back(entry->key, entry->value);
    // Order and duplicates count in this comparison. The kind of a line is decided before its key
    // is stripped: the blanks before "[NotASection" and the tab before PARSECNAME keep them
    // ordinary entries, even though the stripped keys look like a header and a link.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"[NotASection", "1"}, {"PARSECNAME", "2"}, {"PARENTNAMEx", "3"}, {"", "empty key"},
        {"cr", "a\rb"},        {"dup", "1"},        {"dup", "2"}};
    EXPECT_EQ(entries, expected);
    EXPECT_FALSE(general->hasParent);
    EXPECT_EQ(again.GetValue("Map Associations", "file"), "world.map");
    EXPECT_EQ(again.Sections()[2]->name, "General Options");
}

TEST_F(LQRSiniTest, AByteOrderMarkIsNotPartOfTheFirstLine) {
    struct Case {
        const char* why;
        std::string text;
        const char* comment;
        int sections;
    };
    // The mark is the three bytes EF BB BF. Left in place, it would hide the '[' of a first
    // header, and the section would be lost. Only at the very start of the file is it skipped.
    const Case cases[] = {
        {.why = "header first",
         .text = "\xEF\xBB\xBF[General Options]\r\nIntroOff=1\r\n",
         .comment = "",
         .sections = 1},
        {.why = "comment first",
         .text = "\xEF\xBB\xBFMy maps\n\n[Files]\nFile1=a.rdf\n",
         .comment = "My maps",
         .sections = 1},
        {.why = "only the mark", .text = "\xEF\xBB\xBF", .comment = "", .sections = 0},
        {.why = "a mark later is text", .text = "[S]\n\xEF\xBB\xBFk=1\n", .comment = "", .sections = 1},
    };
    for (const Case& c : cases) {
        WriteFile(file, c.text);
        LQRSini ini(file, ",");
        EXPECT_EQ(ini.GetComment(), c.comment) << c.why;
        EXPECT_EQ(ini.SectionCount(), c.sections) << c.why;
    }
    WriteFile(file, cases[0].text);
    LQRSini ini(file, ",");
    ini.SetSection("General Options");
    EXPECT_EQ(ini.GetInt("IntroOff", 0), 1);
    // The mark is not written back.
    EXPECT_EQ(ini.Serialise(), "[General Options]\r\nIntroOff=1\r\n\r\n");
}

// The decimal sign must stay a point whatever the locale. Written as "0,85", the ratio would read
// back as two fields, 0 and 85, because the comma is also the separator.
TEST_F(LQRSiniTest, NumbersUnderCommaLocale) {
    testfiles::CommaLocale comma;
    // Without the comma locale the checks below would pass and prove nothing, so the test fails
    // here instead.
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    WriteFile(file, "[S]\r\nratio=0.85\r\n");
    {
        LQRSini ini(file, ",");
        ini.SetSection("S");
        EXPECT_DOUBLE_EQ(ini.GetDouble("ratio", 0), 0.85);
        // The float 0.8f is 0.800000011920929 as a double, and ten decimals of it give
        // 0.8000000119.
        ini.SetDouble("coef", 0, 0.8f);
        ini.SetDouble("irrigation", 1, 12.5);
    }
    EXPECT_EQ(ReadFile(file), "[S]\r\nratio=0.85\r\ncoef=0.8000000119\r\nirrigation=,12.5\r\n\r\n");
}

// Bad input gives defined results, is not rewritten by reading, and never hangs.
class LQRSiniBadInputTest : public LQRSiniTest {
protected:
    // Reads the bytes, asks for a text and a number, and checks that neither step changed the
    // file. The results are ignored because damaged input may hold no such key; what counts is
    // that the calls return. The comparison comes after the object has ended, so a write on
    // destruction would be noticed.
    void ReadOnly(const std::string& bytes) {
        WriteFile(file, bytes);
        {
            LQRSini ini(file, ",");
            ini.SetSection("S");
            (void)ini.GetString("k", 0);
            (void)ini.GetInt("k", 3);
            EXPECT_FALSE(ini.IsModified());
        }
        EXPECT_EQ(ReadFile(file), bytes);
    }
};

TEST_F(LQRSiniBadInputTest, TruncatedFiles) {
    // The texts break off inside a header, a key, a value or a link line, or consist of bare line
    // ends or a lone '='.
    const char* texts[] = {"[", "[S", "[S]\r\nk", "[S]\r\nk=", "[S]\r\nk=va", "PARSECNAME", "[S]\r\nPARENTNAME",
                           "\r", "\r\n\r\n", "="};
    for (const char* text : texts) ReadOnly(text);
    WriteFile(file, "[S]\r\nk=va");
    LQRSini ini(file, ",");
    EXPECT_EQ(ini.GetValue("S", "k"), "va");
}

TEST_F(LQRSiniBadInputTest, BinaryFiles) {
    // The fixed seed makes the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    ReadOnly(bytes);
    // The length is passed because the literal contains a NUL, at which a string built from the
    // bare pointer would end.
    ReadOnly(std::string("[S]\r\nk=ab\0cd\r\n\xff\xfe=\x01\r\n", 19));
    WriteFile(file, std::string("[S]\r\nk=ab\0cd\r\n", 14));
    LQRSini ini(file, ",");
    // The value stops at the NUL byte: "ab\0cd" reads as "ab".
    EXPECT_EQ(ini.GetValue("S", "k"), "ab");
}

TEST_F(LQRSiniBadInputTest, OverLongLines) {
    // Five megabytes without a line end or '=' stay below the 16 MB size limit, so the line really
    // is read.
    ReadOnly(std::string(5 * 1024 * 1024, 'x'));
    ReadOnly("[S]\r\nk=" + std::string(2 * 1024 * 1024, ',') + "\r\n");
    std::string hugeSection = "[" + std::string(100000, 's') + "]\r\nk=1\r\n";
    WriteFile(file, hugeSection);
    LQRSini ini(file, ",");
    EXPECT_EQ(ini.GetValue(std::string(100000, 's'), "k"), "1");
}

TEST_F(LQRSiniTest, FolderInsteadOfFileReadsEmpty) {
    // A folder takes the place of the file, so reading finds nothing and writing cannot succeed.
    std::filesystem::create_directory(file);
    LQRSini ini(file, ",");
    EXPECT_EQ(ini.SectionCount(), 0);
    ini.SetSection("S");
    ini.SetInt("k", 0, 1);
    EXPECT_FALSE(ini.Write());
    EXPECT_FALSE(ini.LastError().empty());
    // Drops the change that could not be written, so that none is pending when the object ends.
    ini.DiscardChanges();
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(LQRSiniTest, AFileLargerThanAConfigurationFileIsNeitherReadNorReplaced) {
    WriteFile(file, "[General Options]\r\nIntroOff=1\r\n");
    // Extends the file with zero bytes to 17 MB, just over the limit, while valid lines remain at
    // its start.
    std::filesystem::resize_file(file, 17 * 1024 * 1024);
    LQRSini ini(file, ",");
    // Not even the valid start is taken over. Since the object knows nothing of the content,
    // writing from it would replace the file with the new entry alone, so Write has to fail.
    EXPECT_EQ(ini.SectionCount(), 0);
    EXPECT_TRUE(ini.IsUnreadable());
    ini.SetSection("General Options");
    ini.SetInt("IntroOff", 0, 0);
    EXPECT_FALSE(ini.Write());
    EXPECT_NE(ini.LastError().find("it is larger than 16 MB"), std::string::npos) << ini.LastError();
    ini.DiscardChanges();
    EXPECT_EQ(std::filesystem::file_size(file), 17u * 1024 * 1024);
}

TEST_F(LQRSiniTest, DevicesAreNotReadToTheirEnd) {
    // This device never reports an end, so a loop that reads until end of file would not return.
    LQRSini ini("/dev/zero", ",");
    EXPECT_EQ(ini.SectionCount(), 0);
    EXPECT_TRUE(ini.IsUnreadable());
}

TEST_F(LQRSiniTest, AnUnreadableFileIsNeverReplaced) {
    const std::string text = "[Map Associations]\r\nworld=world.rdf\r\n";
    WriteFile(file, text);
    std::filesystem::permissions(file, std::filesystem::perms::none);
    {
        LQRSini ini(file, ",");
        ini.SetSection("General Options");
        ini.SetInt("IntroOff", 0, 1);
        // A successful write would leave only [General Options] and lose the map entry that could
        // not be read.
        EXPECT_FALSE(ini.Write());
        // The superuser reads any file, but one without any write permission is not replaced for
        // him either.
        if (::geteuid() != 0) {
            EXPECT_TRUE(ini.IsUnreadable());
            EXPECT_NE(ini.LastError().find("could not be read"), std::string::npos) << ini.LastError();
        } else {
            EXPECT_NE(ini.LastError().find("read-only"), std::string::npos) << ini.LastError();
        }
    }
    // Read permission has to be back before ReadFile can open the file for the comparison.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadFile(file), text);
}

}  // namespace
