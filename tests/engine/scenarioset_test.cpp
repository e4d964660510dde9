// Tests of the greenhouse scenario set: round trip against a golden file, tolerant reading of
// faulty and truncated files, lookup and iteration, add and remove, and failed writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/vdscenarioset.h"
#include "speciesfiles_testutil.h"

using namespace speciesfiles;

namespace {

// The order matters: kKeys[k] must be the name of key index k, because the tests mix both, for
// example Set(k) in Scenario and k != c.key in the range test. EQULAT is index 0 and PROTECTED
// index 18; a swapped pair would attach values to the wrong key.
const char* const kKeys[SCENARIO_KEY_COUNT] = {
    "EQULAT", "WINMININC", "WINMINLAT", "SUMMININC", "SUMMINLAT", "EQUMININC", "WINMAXINC",
    "WINMAXLAT", "SUMMAXINC", "SUMMAXLAT", "EQUMAXINC", "WINRAININC", "WINRAINLAT", "SUMRAININC",
    "SUMRAINLAT", "EQURAININC", "WINIRRI", "SUMIRRI", "PROTECTED"};

// One block with every key set to value (inside every value's range; PROTECTED to
// protectedFlag), optionally leaving out or repeating keys.
std::string Block(const std::string& name, float value = 0.125f, const std::string& skip = "",
                  const std::string& twice = "", float protectedFlag = 0.0f) {
    // The header takes nine bytes before the name, so Block("") starts with a 10-byte line and
    // Block("B") with an 11-byte one. The reading cases cut exactly these with substr(10) and
    // substr(11) to put their own header before good key lines.
    std::string text = "SCENARIO " + name + "\n";
    for (const char* key : kKeys) {
        // The empty default equals no key, so by default nothing is left out; the same holds for
        // twice below.
        if (skip == key) continue;
        const float v = std::string(key) == "PROTECTED" ? protectedFlag : value;
        // std::to_string gives six decimals, so 0.125 becomes "0.125000". The set writes numbers
        // in a shorter form, so a block made here does not come back byte for byte after a
        // rewrite.
        const std::string line = std::string(key) + " " + std::to_string(v) + "\n";
        text += line;
        if (twice == key) text += line;
    }
    // Adds the blank line that ends a block. The text therefore ends in two line feeds, and
    // cutting two bytes leaves the PROTECTED line without its line end.
    return text + "\n";
}

// The key lines of the keys from..18, each set to value.
std::string KeyLines(int from, float value = 0.125f) {
    // Completes a hand-written block: the caller writes the header and the keys before from
    // itself. From SUMMINLAT + 1, which is 5, this gives the 14 lines EQUMININC to PROTECTED,
    // without a closing blank line.
    std::string text;
    for (int k = from; k < SCENARIO_KEY_COUNT; ++k) text += std::string(kKeys[k]) + " " + std::to_string(value) + "\n";
    return text;
}

// Value k is base + k / 100, inside every value's range for a base up to 0.01.
float ScenarioValue(float base, int k) { return base + static_cast<float>(k) * 0.01f; }

// PROTECTED is filled like the other keys, with base + 0.18, so a scenario built here is protected
// and Remove would refuse it. Tests that remove a scenario take one from Block, whose flag is 0 by
// default.
ClimVar Scenario(const std::string& name, float base) {
    ClimVar scenario{LQRSstring(name)};
    for (int k = 0; k < SCENARIO_KEY_COUNT; ++k) scenario.Set(k, ScenarioValue(base, k));
    return scenario;
}

// Copies the names in index order, so the result may outlive the set. Names(VDScenarioSet(file()))
// relies on this: it reads the file afresh through a temporary and shows what is stored, not what
// a set holds in memory.
std::vector<std::string> Names(const VDScenarioSet& set) {
    std::vector<std::string> names;
    for (int i = 0; i < set.GetCount(); ++i) names.push_back(set.At(i)->name);
    return names;
}

// GoogleTest builds a new fixture object for each test, so each one starts with a Workspace of its
// own and no scenario file until it calls Write.
class ScenarioSetTest : public ::testing::Test {
protected:
    std::string file() const { return ws.species() + "/scenario.par"; }
    void Write(const std::string& bytes) const { WriteFile(file(), bytes); }
    Workspace ws;
};

}  // namespace

// ---- round trip ---------------------------------------------------------------------------

TEST_F(ScenarioSetTest, ReadAndWrittenBackEqualsGoldenFile) {
    // The fixture is copied into the workspace first, so that WriteAll below rewrites the copy and
    // leaves the fixture as it is.
    Write(ReadFile(Fixture("scenario_in.par")));
    VDScenarioSet set(file());
    ASSERT_TRUE(set.Loaded());
    ASSERT_TRUE(set.Writable());
    // Only the one character after SCENARIO separates it from the name; further blanks belong to
    // the name, which is why the third one starts with a blank.
    EXPECT_EQ(Names(set), (std::vector<std::string>{"Warm south", "Shuffled keys", " Two blanks before the name"}));
    ASSERT_TRUE(set.WriteAll());
    EXPECT_EQ(ReadFile(file()), ReadFile(Fixture("scenario_golden.par")));
}

// In a locale with a decimal comma, reading or writing numbers by the locale's rules would break
// the file: 12.5 could be read as 12, or written as 12,5. The input is the golden file itself, so
// the written form must also be stable when read and written again.
TEST_F(ScenarioSetTest, GoldenFileRoundTripsByteForByteUnderCommaLocale) {
    CommaLocale comma;
    // Without the locale the rest would pass while testing nothing, so the test stops here
    // instead.
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    const std::string golden = ReadFile(Fixture("scenario_golden.par"));
    Write(golden);
    VDScenarioSet set(file());
    ASSERT_TRUE(set.Loaded());
    ClimVar shuffled;
    ASSERT_TRUE(set.Find("Shuffled keys", &shuffled));
    EXPECT_FLOAT_EQ(shuffled.Get(EQULAT), 12.5f);
    EXPECT_FLOAT_EQ(shuffled.Get(WINMINLAT), 0.123457f);  // six significant digits in the file
    ASSERT_TRUE(set.WriteAll());
    EXPECT_EQ(ReadFile(file()), golden);
}

TEST_F(ScenarioSetTest, CrLfFileReadsLikeLfFile) {
    std::string crlf;
    // Puts a carriage return before each line feed. The names must come out without it, and the
    // rewrite must give the golden bytes, so the line ends of the input are not kept.
    for (char c : ReadFile(Fixture("scenario_golden.par"))) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    Write(crlf);
    VDScenarioSet set(file());
    ASSERT_TRUE(set.Loaded());
    EXPECT_EQ(Names(set), (std::vector<std::string>{"Warm south", "Shuffled keys", " Two blanks before the name"}));
    ASSERT_TRUE(set.WriteAll());
    EXPECT_EQ(ReadFile(file()), ReadFile(Fixture("scenario_golden.par")));
}

// ---- tolerant reading ---------------------------------------------------------------------

struct ScenarioReadCase {
    // Serves both as the printed parameter and, with other characters turned into underscores, as
    // part of the test name, so two cases must not have titles that become equal that way.
    const char* title;
    std::string file;
    // False does not mean an empty set: blocks read before a fault stay, so a case can expect
    // false together with names.
    bool loaded;
    std::vector<std::string> names;
};

// GoogleTest finds this function by its name and argument type. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const ScenarioReadCase& c, std::ostream* os) { *os << c.title; }

// Joins the fixture, for the workspace and Write, with the parameter interface that TEST_P needs.
class ScenarioReadTest : public ScenarioSetTest, public ::testing::WithParamInterface<ScenarioReadCase> {};

// Checks the flag and the names separately, because a faulty file gives a partial set: A good, B
// faulty, C good leaves A alone, with Loaded false.
TEST_P(ScenarioReadTest, GivesDefinedSet) {
    const ScenarioReadCase& c = GetParam();
    Write(c.file);
    VDScenarioSet set(file());
    EXPECT_EQ(set.Loaded(), c.loaded);
    EXPECT_EQ(Names(set), c.names);
    EXPECT_EQ(set.IsEmpty(), c.names.empty());
}

// The names S0, S1 and so on are distinct and match ManyNames, so 25 blocks against 20 names shows
// that the first 20 are the ones kept.
std::string ManyBlocks(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += Block("S" + std::to_string(i));
    return text;
}

std::vector<std::string> ManyNames(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("S" + std::to_string(i));
    return names;
}

// substr stops at the end of the text, so a bytes value beyond it returns the whole text.
std::string Truncated(const std::string& text, std::size_t bytes) { return text.substr(0, bytes); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioReadTest,
    ::testing::Values(
        ScenarioReadCase{"empty file", "", true, {}}, ScenarioReadCase{"blank lines only", "\n \t\r\n\n", true, {}},
        ScenarioReadCase{"text without blocks is no scenario file", "just text\nscenario lower\n", false, {}},
        ScenarioReadCase{
            "a byte-order mark before the first block", "\xEF\xBB\xBF" + Block("A") + Block("B"), true, {"A", "B"}},
        ScenarioReadCase{"twenty five blocks load twenty", ManyBlocks(25), true, ManyNames(20)},
        ScenarioReadCase{
            "missing key drops block and rest", Block("A") + Block("B", 1, "EQULAT") + Block("C"), false, {"A"}},
        ScenarioReadCase{
            "repeated key drops block and rest", Block("A") + Block("B", 1, "", "WINIRRI") + Block("C"), false, {"A"}},
        ScenarioReadCase{
            "extra line after complete block", Block("A", 1, "", "PROTECTED") + Block("B"), true, {"A", "B"}},
        ScenarioReadCase{"unknown key", "SCENARIO A\nFOO 1\n" + Block("B").substr(11), false, {}},
        ScenarioReadCase{"keys are upper case", Block("A") + "SCENARIO B\nequlat 1\n", false, {"A"}},
        ScenarioReadCase{"faulty first block", Block("A", 1, "SUMIRRI"), false, {}},
        ScenarioReadCase{"truncated inside block", Block("A") + Truncated(Block("B"), 100), false, {"A"}},
        ScenarioReadCase{"truncated after header", Block("A") + "SCENARIO B", false, {"A"}},
        ScenarioReadCase{"last key line without line end", Truncated(Block("A"), Block("A").size() - 2), true, {"A"}},
        ScenarioReadCase{"any separator character", "SCENARIOxName\n" + Block("").substr(10), true, {"Name"}},
        ScenarioReadCase{"second separator joins name", "SCENARIO  Name\n" + Block("").substr(10), true, {" Name"}},
        ScenarioReadCase{"header without name", "SCENARIO\n" + Block("").substr(10), true, {""}},
        ScenarioReadCase{"CR CR LF after the name", "SCENARIO A\r\r\n" + Block("").substr(10), true, {"A"}},
        ScenarioReadCase{"CR inside the name", "SCENARIO A\rB\r\n" + Block("").substr(10), true, {"A\rB"}},
        ScenarioReadCase{"blank lines between keys", "SCENARIO A\n\n\n \t \n" + Block("").substr(10), true, {"A"}},
        ScenarioReadCase{
            "binary garbage", std::string("\0\xff\x01\n", 4) + Block("A") + std::string("\x7f\0", 2), true, {"A"}}),
    [](const ::testing::TestParamInfo<ScenarioReadCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "empty file"
        // becomes "empty_file".
        std::string name;
        // The cast matters: isalnum is undefined for a negative char other than EOF.
        for (const char* p = info.param.title; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(ScenarioSetTest, ValueRules) {
    // Five lines with odd values come first, and KeyLines adds the other 14 keys. The block must
    // be complete, because a missing key line would drop it before any value rule could be
    // checked. WINMININC has its key line but no value, which is not a missing key.
    Write("SCENARIO V\nEQULAT 10.5abc\nWINMININC\nWINMINLAT x\nSUMMININC 1,5\nSUMMINLAT -2e-1\n" +
          KeyLines(SUMMINLAT + 1));
    VDScenarioSet set(file());
    ASSERT_TRUE(set.Loaded());
    ClimVar v;
    ASSERT_TRUE(set.Find("V", &v));
    EXPECT_FLOAT_EQ(v.Get(EQULAT), 10.5f);   // leading number
    EXPECT_FLOAT_EQ(v.Get(WINMININC), 0.0f); // no value
    EXPECT_FLOAT_EQ(v.Get(WINMINLAT), 0.0f); // no number
    EXPECT_FLOAT_EQ(v.Get(SUMMININC), 1.0f); // a comma ends the number
    EXPECT_FLOAT_EQ(v.Get(SUMMINLAT), -0.2f);
    // Only the text that holds no number is told; a missing value is not.
    EXPECT_EQ(set.ValueNotes(),
              std::vector<std::string>{"Scenario \"V\": the value x of WINMINLAT is not a number; 0 is used instead."});
}

// A finite number outside its range is noted but kept, while one that cannot be held as a finite
// float is noted and becomes 0. Each line is tried in a block of its own, so the note count
// belongs to that line alone.
TEST_F(ScenarioSetTest, ValuesOutsideTheDialogRangesAreNotedAndKeptAsStored) {
    struct Case {
        // The complete key line as it stands in the file; key must name the same key, so that the
        // loop below leaves out the ordinary line for it.
        const char* line;
        int key;
        float expected;
        bool noted;
    };
    // The limits belong to the range: 90 for EQULAT passes, 91 is noted. Text after a leading
    // number gives no note, so 2.5abc counts as 2.5, and 0x10 as 0 because the x ends the number.
    const Case cases[] = {
        {.line = "EQULAT 90", .key = EQULAT, .expected = 90.0f, .noted = false},
        {.line = "EQULAT 91", .key = EQULAT, .expected = 91.0f, .noted = true},
        {.line = "EQULAT -1", .key = EQULAT, .expected = -1.0f, .noted = true},
        {.line = "WINMININC -20", .key = WINMININC, .expected = -20.0f, .noted = false},
        {.line = "WINMININC 25", .key = WINMININC, .expected = 25.0f, .noted = true},
        {.line = "WINMININC 1e30", .key = WINMININC, .expected = 1e30f, .noted = true},
        {.line = "SUMMAXLAT 0.25", .key = SUMMAXLAT, .expected = 0.25f, .noted = true},
        {.line = "WINRAININC 200", .key = WINRAININC, .expected = 200.0f, .noted = false},
        {.line = "EQURAININC -201", .key = EQURAININC, .expected = -201.0f, .noted = true},
        {.line = "SUMRAINLAT 4.5", .key = SUMRAINLAT, .expected = 4.5f, .noted = true},
        {.line = "WINIRRI 1e999", .key = WINIRRI, .expected = 0.0f, .noted = true},        // not finite: 0
        {.line = "SUMIRRI 1e39", .key = SUMIRRI, .expected = 0.0f, .noted = true},         // beyond a float: 0
        {.line = "SUMIRRI 500", .key = SUMIRRI, .expected = 500.0f, .noted = false},       // not edited in a dialog
        {.line = "WINMAXINC nan", .key = WINMAXINC, .expected = 0.0f, .noted = true},      // no number: 0
        {.line = "WINMAXINC 2.5abc", .key = WINMAXINC, .expected = 2.5f, .noted = false},  // its leading number
        {.line = "WINMAXINC 0x10", .key = WINMAXINC, .expected = 0.0f, .noted = false},    // decimal only: 0
        {.line = "WINMAXINC 2.5e0", .key = WINMAXINC, .expected = 2.5f, .noted = false},   // with its exponent
        {.line = "SUMIRRI 1e40", .key = SUMIRRI, .expected = 0.0f, .noted = true},         // beyond a float: 0
    };
    for (const Case& c : cases) {
        // The line replaces the block's own line of that key.
        std::string block = "SCENARIO X\n" + std::string(c.line) + "\n";
        // The tested line stands first and the other 18 keys follow in index order, so the block
        // is complete without a repeated key. Their value 0 causes no note, so a note can come
        // only from the tested line.
        for (int k = 0; k < SCENARIO_KEY_COUNT; ++k)
            if (k != c.key) block += std::string(kKeys[k]) + " 0\n";
        Write(block);
        VDScenarioSet set(file());
        ASSERT_TRUE(set.Loaded()) << c.line;
        ClimVar v;
        ASSERT_TRUE(set.Find("X", &v)) << c.line;
        // Compared exactly, not within a tolerance: the stored float must be the one nearest to
        // the text, even for 1e30.
        EXPECT_EQ(v.Get(c.key), c.expected) << c.line;
        EXPECT_EQ(set.ValueNotes().size(), c.noted ? 1u : 0u) << c.line;
    }
    // One block with two different problems: 95 is kept and told with its range, 1e999 is replaced
    // and told as too large. The notes come in the order of the lines.
    Write("SCENARIO Hot\nEQULAT 95\nWINMININC 1e999\n" + KeyLines(WINMINLAT, 0.0f));
    VDScenarioSet set(file());
    ASSERT_EQ(set.ValueNotes().size(), 2u);
    EXPECT_EQ(set.ValueNotes()[0],
              "Scenario \"Hot\": the value 95 of EQULAT lies outside 0 to 90, the range its dialog accepts; it is "
              "used as stored.");
    EXPECT_EQ(set.ValueNotes()[1],
              "Scenario \"Hot\": the value 1e999 of WINMININC is too large a number; 0 is used instead.");

    // A value that holds no number is named as the file holds it, with the 0 used instead.
    Write(
        "SCENARIO Damp\nEQULAT 10\nWINMININC nan\nWINMINLAT -inf\nSUMMININC 0\nSUMMINLAT 0\nEQUMININC 0\n"
        "WINMAXINC warm\n" +
        KeyLines(WINMAXLAT, 0.0f));
    VDScenarioSet words(file());
    ASSERT_TRUE(words.Loaded());
    // The whole list is compared, so the zeros of the other keys must add no note. Here -inf is
    // reported as not a number, unlike 1e999 above, which is a number that is too large.
    const std::vector<std::string> expected = {
        "Scenario \"Damp\": the value nan of WINMININC is not a number; 0 is used instead.",
        "Scenario \"Damp\": the value -inf of WINMINLAT is not a number; 0 is used instead.",
        "Scenario \"Damp\": the value warm of WINMAXINC is not a number; 0 is used instead.",
    };
    EXPECT_EQ(words.ValueNotes(), expected);
    ClimVar damp;
    ASSERT_TRUE(words.Find("Damp", &damp));
    EXPECT_EQ(damp.Get(WINMININC), 0.0f);
    EXPECT_EQ(damp.Get(WINMAXINC), 0.0f);
}

TEST_F(ScenarioSetTest, AValueOutsideItsDialogRangeSurvivesChangesOfOtherScenarios) {
    // Written as the set writes, so that every byte of the untouched block must come back.
    std::string hot = "SCENARIO Hot\n";
    // Numbers are written as " 25" and " 0", the short form the set uses. Block's "0.125000" would
    // come back as other bytes and could not be compared.
    for (int k = 0; k < SCENARIO_KEY_COUNT; ++k) hot += std::string(kKeys[k]) + (k == WINMININC ? " 25\n" : " 0\n");
    hot += "\n";
    Write(hot + Block("Other"));
    VDScenarioSet set(file());
    ASSERT_TRUE(set.Loaded());
    const ClimVar added = Scenario("Added", 0.005f);
    ASSERT_TRUE(set.Add(&added));
    // Only the first hot.size() bytes are compared: the Hot block stands first, and what follows
    // it changes with each rewrite.
    EXPECT_EQ(ReadFile(file()).substr(0, hot.size()), hot);
    ASSERT_TRUE(set.Remove("Other"));
    const std::string after = ReadFile(file());
    EXPECT_EQ(after.substr(0, hot.size()), hot);
    VDScenarioSet again(file());
    ClimVar back;
    ASSERT_TRUE(again.Find("Hot", &back));
    EXPECT_EQ(back.Get(WINMININC), 25.0f);
}

// A good block does not make the file acceptable: Block("A") followed by a species record is
// refused as a whole, and the set stays empty instead of holding A.
TEST_F(ScenarioSetTest, AFileOfAnotherKindIsRefusedAndNeverWritten) {
    const std::string species =
        "ID  1\r\nSPECIES  Example aphid\r\nCOMMENTFILE  \r\nPARAM  DV0    10.000000\r\n*END\r\n";
    struct Case {
        const char* why;
        std::string bytes;
    };
    // The last case passes its length, because the text holds zero bytes at which a plain C string
    // would end.
    const Case cases[] = {
        {.why = "a species file", .bytes = species},
        {.why = "a species file with a byte-order mark", .bytes = "\xEF\xBB\xBF" + species},
        {.why = "scenario blocks and a species record", .bytes = Block("A") + species},
        {.why = "text without any block", .bytes = "Notes on my scenarios\n"},
        {.why = "a met-data base", .bytes = std::string("SQLite format 3\0\x10\0\x01\x01", 21)},
    };
    for (const Case& c : cases) {
        Write(c.bytes);
        VDScenarioSet set(file());
        EXPECT_TRUE(set.NotScenarioFile()) << c.why;
        EXPECT_FALSE(set.Loaded()) << c.why;
        EXPECT_TRUE(set.IsEmpty()) << c.why;
        const ClimVar added = Scenario("New", 0.0f);
        // The result of Add is left open here; what counts is that neither it nor WriteAll changes
        // the bytes of the file.
        set.Add(&added);
        EXPECT_FALSE(set.WriteAll()) << c.why;
        EXPECT_NE(set.LastWriteError().find("not a scenario file"), std::string::npos) << c.why;
        EXPECT_EQ(ReadFile(file()), c.bytes) << c.why;
    }
}

TEST_F(ScenarioSetTest, MissingFileIsNotLoaded) {
    VDScenarioSet set(ws.species() + "/none.par");
    EXPECT_FALSE(set.Loaded());
    EXPECT_FALSE(set.Writable());
    EXPECT_TRUE(set.IsEmpty());
    // A path that names a folder must fail like a missing file.
    VDScenarioSet folder(ws.species());
    EXPECT_FALSE(folder.Loaded());
}

// ---- lookup and iteration -----------------------------------------------------------------

TEST_F(ScenarioSetTest, FindCopiesNameAndValues) {
    // The two blocks hold different values, so the result shows which one was copied. Both are
    // exact in six decimals and in binary, 0.0625 as "0.062500" for one.
    Write(Block("A", 0.0625f) + Block("B", 0.1875f));
    VDScenarioSet set(file());
    EXPECT_TRUE(set.Exists("B"));
    EXPECT_FALSE(set.Exists("b"));
    EXPECT_FALSE(set.Exists("B "));
    ClimVar out;
    ASSERT_TRUE(set.Find("B", &out));
    EXPECT_EQ(out.GetName(), "B");
    // PROTECTED is the exception because Block writes its own flag there, 0 by default, and not
    // the common value.
    for (int k = 0; k < SCENARIO_KEY_COUNT; ++k) EXPECT_FLOAT_EQ(out.Get(k), k == PROTECTED ? 0.0f : 0.1875f) << k;
    EXPECT_FALSE(set.Find("C", &out));
    // A failed Find leaves the caller's object alone: out still holds B from the call before.
    EXPECT_EQ(out.GetName(), "B");
}

TEST_F(ScenarioSetTest, IterationInFileOrder) {
    Write(Block("A") + Block("B") + Block("C"));
    VDScenarioSet set(file());
    ClimVar out;
    std::vector<std::string> seen;
    // First goes back to the start and Next moves on from there. Both return false when there is
    // nothing to give, so the same loop also works for an empty set.
    for (bool more = set.First(&out); more; more = set.Next(&out)) seen.push_back(out.GetName());
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(set.Next(&out));
}

TEST_F(ScenarioSetTest, NextAfterFirstOnSetOfOne) {
    Write(Block("Only"));
    VDScenarioSet set(file());
    ClimVar out;
    ASSERT_TRUE(set.First(&out));
    EXPECT_FALSE(set.Next(&out));
    // Asking again after the end must stay false and not wrap round to the only scenario.
    EXPECT_FALSE(set.Next(&out));
    EXPECT_TRUE(set.First(&out));  // starts again
    VDScenarioSet none(ws.species() + "/none.par");
    EXPECT_FALSE(none.First(&out));
    EXPECT_FALSE(none.Next(&out));
}

// ---- add and remove -----------------------------------------------------------------------

TEST_F(ScenarioSetTest, AddAppendsAndRewrites) {
    Write(Block("A"));
    VDScenarioSet set(file());
    const ClimVar added = Scenario("New one", 0.005f);
    ASSERT_TRUE(set.Add(&added));
    EXPECT_EQ(Names(set), (std::vector<std::string>{"A", "New one"}));
    // A second set reads the file, which shows that Add itself wrote it: WriteAll is not called
    // here.
    VDScenarioSet again(file());
    ClimVar back;
    ASSERT_TRUE(again.Find("New one", &back));
    for (int k = 0; k < SCENARIO_KEY_COUNT; ++k) EXPECT_FLOAT_EQ(back.Get(k), ScenarioValue(0.005f, k)) << k;
}

TEST_F(ScenarioSetTest, AddRefusalsLeaveFileUntouched) {
    // The set holds at most 20 scenarios, so 19 leave room for exactly one more.
    Write(ManyBlocks(19));
    VDScenarioSet set(file());
    const ClimVar twentieth = Scenario("Twentieth", 0.01f);
    ASSERT_TRUE(set.Add(&twentieth));
    const std::string before = ReadFile(file());
    const ClimVar more = Scenario("More", 0.01f);
    EXPECT_FALSE(set.Add(&more));  // 20 stored
    // Takes the count back to 19. The refusal of S4 below is then due to its name, not to a full
    // set.
    ASSERT_TRUE(set.Remove("S3"));
    const std::string afterRemove = ReadFile(file());
    EXPECT_NE(afterRemove, before);
    const ClimVar same = Scenario("S4", 0.01f);
    EXPECT_FALSE(set.Add(&same));  // name present
    EXPECT_FALSE(set.Add(nullptr));
    EXPECT_EQ(ReadFile(file()), afterRemove);
    EXPECT_EQ(set.GetCount(), 19);
}

TEST_F(ScenarioSetTest, RemoveMovesLaterScenariosUp) {
    Write(Block("A") + Block("B") + Block("C"));
    VDScenarioSet set(file());
    EXPECT_FALSE(set.Remove("D"));
    ASSERT_TRUE(set.Remove("A"));
    // Checked in memory here and in the file through a second set below, as the two must agree.
    EXPECT_EQ(Names(set), (std::vector<std::string>{"B", "C"}));
    VDScenarioSet again(file());
    EXPECT_EQ(Names(again), (std::vector<std::string>{"B", "C"}));
    ClimVar out;
    // The iteration must start at B, which has moved into the place of the removed A.
    ASSERT_TRUE(set.First(&out));
    EXPECT_EQ(out.GetName(), "B");
}

TEST_F(ScenarioSetTest, ProtectedScenariosAreNotRemoved) {
    struct Case {
        float protectedFlag;
        bool removed;
    };
    const Case cases[] = {
        {.protectedFlag = 0.0f, .removed = true},
        {.protectedFlag = 1.0f, .removed = false},
        {.protectedFlag = -1.0f, .removed = false},  // any value but 0 protects
        {.protectedFlag = 0.5f, .removed = false},
    };
    for (const Case& c : cases) {
        // Kept stands between two others, so a removal has to close the gap and a refusal has to
        // keep the order. The flag goes in as text such as "0.500000"; a check that first cut it
        // to an integer would take 0.5 for 0 and allow the removal.
        Write(Block("A") + Block("Kept", 2.0f, "", "", c.protectedFlag) + Block("C"));
        const std::string before = ReadFile(file());
        VDScenarioSet set(file());
        EXPECT_EQ(set.IsProtected("Kept"), !c.removed) << c.protectedFlag;
        EXPECT_EQ(set.Remove("Kept"), c.removed) << c.protectedFlag;
        if (c.removed) {
            EXPECT_EQ(Names(VDScenarioSet(file())), (std::vector<std::string>{"A", "C"}));
        } else {
            EXPECT_EQ(Names(set), (std::vector<std::string>{"A", "Kept", "C"}));
            EXPECT_EQ(ReadFile(file()), before) << c.protectedFlag;
        }
    }
    // Reads the file left by the last case. An unknown name counts as not protected.
    VDScenarioSet set(file());
    EXPECT_FALSE(set.IsProtected("Missing"));
}

TEST_F(ScenarioSetTest, NamesThatDifferOnlyInLetterCaseAreRefused) {
    struct Case {
        const char* name;
        bool added;
        const char* like;  // the stored name it equals with case ignored, "" for none
    };
    // Only letter case is ignored. "Warm " with a blank at its end and "Warmer" are names of their
    // own and are added.
    const Case cases[] = {
        {.name = "Warm", .added = false, .like = "Warm"}, {.name = "WARM", .added = false, .like = "Warm"},
        {.name = "warm", .added = false, .like = "Warm"}, {.name = "Warm ", .added = true, .like = ""},
        {.name = "Warmer", .added = true, .like = ""},
    };
    for (const Case& c : cases) {
        Write(Block("Warm") + Block("Cold"));
        const std::string before = ReadFile(file());
        VDScenarioSet set(file());
        LQRSstring stored;
        EXPECT_EQ(set.ExistsIgnoringCase(c.name, &stored), c.like[0] != '\0') << c.name;
        // stored receives the spelling in the file, Warm for a search of WARM, and stays empty
        // when nothing matches.
        EXPECT_EQ(stored, c.like) << c.name;
        const ClimVar scenario = Scenario(c.name, 0.0f);
        EXPECT_EQ(set.Add(&scenario), c.added) << c.name;
        if (!c.added) {
            EXPECT_EQ(ReadFile(file()), before) << c.name;
        }
    }
}

TEST_F(ScenarioSetTest, WriteProtectedFileChangesInMemoryOnly) {
    Write(Block("A"));
    const std::string before = ReadFile(file());
    // The set must be built while the file is read-only and used after that block ends, so it is
    // held through a pointer.
    std::unique_ptr<VDScenarioSet> set;
    {
        ReadOnlyPath readOnly(file());
        ASSERT_TRUE(readOnly.effective());
        set = std::make_unique<VDScenarioSet>(file());
    }
    EXPECT_TRUE(set->Loaded());
    // Writable still gives what was found when the set was opened, although the read-only scope
    // has ended.
    EXPECT_FALSE(set->Writable());
    const ClimVar added = Scenario("B", 0.0f);
    // With a write-protected file Add and Remove succeed in memory without trying to save; only
    // WriteAll reports failure. FailedWriteKeepsOldFileAndSet covers the opposite: a writable set
    // whose save fails refuses the change.
    EXPECT_TRUE(set->Add(&added));
    EXPECT_TRUE(set->Remove("A"));
    EXPECT_EQ(Names(*set), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(set->WriteAll());
    EXPECT_EQ(ReadFile(file()), before);
}

// Whoever runs the program (the tests run as root here), a file without write permission is
// write-protected.
TEST_F(ScenarioSetTest, AFileWithoutWritePermissionIsWriteProtected) {
    Write(Block("A"));
    const std::string before = ReadFile(file());
    // Root can open a file for writing despite mode 0444, so merely trying to open it would not
    // show the protection; the set has to go by the permission.
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    VDScenarioSet set(file());
    EXPECT_TRUE(set.Loaded());
    EXPECT_FALSE(set.Writable());
    const ClimVar added = Scenario("B", 0.0f);
    EXPECT_TRUE(set.Add(&added));
    EXPECT_FALSE(set.WriteAll());
    ::chmod(file().c_str(), 0644);
    EXPECT_EQ(ReadFile(file()), before);
}

TEST_F(ScenarioSetTest, FailedWriteKeepsOldFileAndSet) {
    Write(Block("A") + Block("B"));
    const std::string before = ReadFile(file());
    VDScenarioSet set(file());
    ASSERT_TRUE(set.Writable());
    {
        // The folder, not the file, becomes read-only, and only after the set was opened as
        // writable. The failure therefore appears at the save itself, and Add and Remove must undo
        // their change in memory.
        ReadOnlyPath readOnly(ws.species());
        ASSERT_TRUE(readOnly.effective());
        const ClimVar added = Scenario("C", 0.0f);
        EXPECT_FALSE(set.Add(&added));
        EXPECT_FALSE(set.Remove("A"));
        EXPECT_FALSE(set.WriteAll());
    }
    EXPECT_FALSE(set.LastWriteError().empty());
    EXPECT_EQ(Names(set), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ReadFile(file()), before);
    const ClimVar added = Scenario("C", 0.0f);
    EXPECT_TRUE(set.Add(&added));  // works again once the folder can be written
}

TEST(ScenarioSetGlobalTest, InstalledSetIsReturned) {
    // Only the address of this set matters, so its path need not exist.
    VDScenarioSet set("/nonexistent/scenario.par");
    VDScenarioSet* previous = SetScenarioSet(&set);
    EXPECT_EQ(GetScenarioSet(), &set);
    // SetScenarioSet returns the set installed before. Putting that one back is needed, since this
    // set is local and the global pointer would otherwise outlive it.
    EXPECT_EQ(SetScenarioSet(previous), &set);
}

// What another copy or program wrote into the scenario file since the set read it is read in
// before the set's next rewrite, and told: nothing either wrote is lost.
TEST_F(ScenarioSetTest, ARewriteTakesInWhatAnotherProgramChanged) {
    const struct {
        const char* why;
        // Plain function pointers, which the lambdas fit because they capture nothing. They return
        // void because ASSERT_TRUE leaves the function it stands in with a plain return.
        void (*other)(VDScenarioSet&);
        void (*mine)(VDScenarioSet&);
        // The expected order: what the file held at first, then the addition made here, then the
        // other's. When both add New, the one added here keeps its name and the other's becomes
        // "New (2)".
        std::vector<std::string> stored;
        const char* told;
    } cases[] = {
        {.why = "both added one",
         .other = [](VDScenarioSet& s) { ASSERT_TRUE(s.Add(&static_cast<const ClimVar&>(Scenario("Theirs", 0.0f)))); },
         .mine = [](VDScenarioSet& s) { ASSERT_TRUE(s.Add(&static_cast<const ClimVar&>(Scenario("Mine", 0.0f)))); },
         .stored = {"Warm", "Dry", "Mine", "Theirs"},
         .told = "\nadded \"Theirs\""},
        {.why = "they removed one, I added one",
         .other = [](VDScenarioSet& s) { ASSERT_TRUE(s.Remove(LQRSstring("Dry"))); },
         .mine = [](VDScenarioSet& s) { ASSERT_TRUE(s.Add(&static_cast<const ClimVar&>(Scenario("Mine", 0.0f)))); },
         .stored = {"Warm", "Mine"},
         .told = "\nremoved \"Dry\""},
        {.why = "both added one of a name",
         .other = [](VDScenarioSet& s) { ASSERT_TRUE(s.Add(&static_cast<const ClimVar&>(Scenario("New", 0.0f)))); },
         .mine = [](VDScenarioSet& s) { ASSERT_TRUE(s.Add(&static_cast<const ClimVar&>(Scenario("New", 0.005f)))); },
         .stored = {"Warm", "Dry", "New", "New (2)"},
         .told = "\nadded, beside the one of that name added here, as \"New (2)\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteFile(file(), Block("Warm") + Block("Dry"));
        // Must be read before the other set writes, since its content at this moment is what the
        // merge compares the file with.
        VDScenarioSet mine(file());
        {
            VDScenarioSet other(file());
            c.other(other);
        }
        c.mine(mine);
        EXPECT_EQ(Names(VDScenarioSet(file())), c.stored);
        EXPECT_EQ(Names(mine), c.stored);
        EXPECT_NE(mine.TakeMergeNote().find(c.told), std::string::npos);
        // Taking the note empties it, so the same merge is not told twice.
        EXPECT_EQ(mine.TakeMergeNote(), "");
    }
}

// A rewrite of a scenario file that is a link leading outside the working folder fails with that
// reason alone: what another program added to the file meanwhile is neither read in nor told.
TEST_F(ScenarioSetTest, ARewriteThatCannotBeWrittenReadsNothingIn) {
    testfiles::TempDir elsewhere;
    testfiles::InFolder working(ws.base());
    const std::string real = elsewhere / "scenario.par";
    WriteFile(real, Block("Warm") + Block("Dry"));
    // The set is given the link in the species folder, while the data lies in a second temporary
    // folder. WriteFile(real, ...) below thus changes what the link shows.
    std::filesystem::create_symlink(real, file());
    VDScenarioSet mine(file());
    // Writable is true even so: the link is no write protection, and it is the rewrite that is
    // refused.
    ASSERT_TRUE(mine.Writable());
    const std::string theirs = Block("Warm") + Block("Dry") + Block("Theirs");
    WriteFile(real, theirs);
    const std::string reason = "it is a symbolic link to a file outside the working folder";
    EXPECT_NE(mine.WriteProblem().find(reason), std::string::npos) << mine.WriteProblem();
    const ClimVar added = Scenario("Mine", 0.0f);
    EXPECT_FALSE(mine.Add(&added));
    EXPECT_NE(mine.LastWriteError().find(reason), std::string::npos) << mine.LastWriteError();
    EXPECT_EQ(mine.TakeMergeNote(), "");
    // Neither Mine nor Theirs is here: the failed addition is undone and the other's change was
    // not read in.
    EXPECT_EQ(Names(mine), (std::vector<std::string>{"Warm", "Dry"}));
    EXPECT_EQ(ReadFile(real), theirs);
}

// The merge matches a block as the reader and Add do: a name stored twice is two blocks, and names
// that differ only in letter case are one name; a file cut short takes no scenario away.
TEST_F(ScenarioSetTest, TheMergeMatchesBlocksAsTheSetDoes) {
    // The name and EQULAT of each scenario.
    auto held = [](const VDScenarioSet& set) {
        std::vector<std::string> names;
        // Six decimals cut to five characters, so 0.125 becomes "0.125" and 0 becomes "0.000". The
        // value tells apart two blocks of one name. For scenarios built by Scenario, EQULAT is key
        // 0 and so equals their base.
        for (int i = 0; i < set.GetCount(); ++i)
            names.push_back(set.At(i)->name + "=" + std::to_string(set.At(i)->value[EQULAT]).substr(0, 5));
        return names;
    };
    // In the first row the second Warm goes from 0.25 to 0.5, and only that block may change. In
    // the second the remaining Warm with 0.25 is recognised as the old second block, so the note
    // tells a removal. In the last, 40 bytes of Dry are the header with 13, EQULAT with 16 and
    // "WINMININC 0"; the incomplete Dry must not count as removed.
    const struct {
        const char* why;
        std::string base;
        // Takes the path and not a set, so that a row can write bytes a set would not store, such
        // as a name held twice or a block cut short.
        void (*other)(const std::string& file);
        std::vector<std::string> stored;
        const char* told;
    } rows[] = {
        {.why = "the second block of a name stored twice changed there",
         .base = Block("Warm", 0.125f) + Block("Warm", 0.25f) + Block("Dry"),
         .other =
             [](const std::string& f) { WriteFile(f, Block("Warm", 0.125f) + Block("Warm", 0.5f) + Block("Dry")); },
         .stored = {"Warm=0.125", "Warm=0.500", "Dry=0.125", "Mine=0.000"},
         .told = "\nchanged \"Warm\""},
        {.why = "the first of a name stored twice removed there",
         .base = Block("Warm", 0.125f) + Block("Warm", 0.25f) + Block("Dry"),
         .other = [](const std::string& f) { WriteFile(f, Block("Warm", 0.25f) + Block("Dry")); },
         .stored = {"Warm=0.250", "Dry=0.125", "Mine=0.000"},
         .told = "\nremoved \"Warm\""},
        {.why = "a name added there that differs in letter case from one added here",
         .base = Block("Dry"),
         .other =
             [](const std::string& f) {
                 VDScenarioSet other(f);
                 ASSERT_TRUE(other.Add(&static_cast<const ClimVar&>(Scenario("MINE", 0.005f))));
             },
         .stored = {"Dry=0.125", "Mine=0.000", "MINE (2)=0.005"},
         .told = "\nadded, beside the one of that name added here, as \"MINE (2)\""},
        {.why = "cut inside a block",
         .base = Block("Warm") + Block("Dry"),
         .other = [](const std::string& f) { WriteFile(f, Block("Warm") + Block("Dry").substr(0, 40)); },
         .stored = {"Warm=0.125", "Dry=0.125", "Mine=0.000"},
         .told = "what it holds now is not whole"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(row.base);
        VDScenarioSet mine(file());
        row.other(file());
        ASSERT_TRUE(mine.Add(&static_cast<const ClimVar&>(Scenario("Mine", 0.0f))));
        EXPECT_EQ(held(VDScenarioSet(file())), row.stored);
        EXPECT_EQ(held(mine), row.stored);
        // Kept in a variable because taking the note empties it, and it is needed for both the
        // check and the failure message.
        const std::string note = mine.TakeMergeNote();
        EXPECT_NE(note.find(row.told), std::string::npos) << note;
    }
}

// A rewrite after one of this set's own compares the file with what that one wrote block by block
// as the first compares it with what the set read: the other's change of a scenario replaces it,
// and the other's removal of one takes it away.
TEST_F(ScenarioSetTest, ARewriteAfterAnotherOfThisSetTakesInWhatTheOtherChanged) {
    const struct {
        const char* why;
        void (*other)(VDScenarioSet&);
        std::vector<std::string> stored;
        const char* told;
    } rows[] = {
        {.why = "changed there",
         .other =
             [](VDScenarioSet& s) {
                 // A change is made by removing and adding, which moves Warm to the end of the
                 // other's file. The expected list still has it first, so the merge replaces the
                 // values in place.
                 ASSERT_TRUE(s.Remove(LQRSstring("Warm")));
                 ASSERT_TRUE(s.Add(&static_cast<const ClimVar&>(Scenario("Warm", 0.005f))));
             },
         .stored = {"Warm", "Dry", "Mine", "Mine too"},
         .told = "its changes were read in before this save:\nchanged \"Warm\""},
        {.why = "removed there",
         .other = [](VDScenarioSet& s) { ASSERT_TRUE(s.Remove(LQRSstring("Dry"))); },
         .stored = {"Warm", "Mine", "Mine too"},
         .told = "its changes were read in before this save:\nremoved \"Dry\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(Block("Warm") + Block("Dry"));
        VDScenarioSet mine(file());
        // This first save moves the point of comparison: Mine is now in the file as this set's own
        // and must not be taken for an addition by the other.
        ASSERT_TRUE(mine.Add(&static_cast<const ClimVar&>(Scenario("Mine", 0.0f))));
        {
            VDScenarioSet other(file());
            row.other(other);
        }
        ASSERT_TRUE(mine.Add(&static_cast<const ClimVar&>(Scenario("Mine too", 0.0f))));
        EXPECT_EQ(Names(VDScenarioSet(file())), row.stored);
        EXPECT_EQ(Names(mine), row.stored);
        const std::string note = mine.TakeMergeNote();
        EXPECT_NE(note.find(row.told), std::string::npos) << note;
    }
}

// An addition whose write fails after the rewrite read another program's changes in (a full disk)
// keeps what it read in, and the next save stores the other's scenario once, under its own name.
TEST_F(ScenarioSetTest, AWriteThatFailsAfterReadingInLeavesTheOthersScenarioOnceAtTheNextSave) {
    Write(Block("Warm") + Block("Dry"));
    VDScenarioSet mine(file());
    {
        VDScenarioSet other(file());
        ASSERT_TRUE(other.Add(&static_cast<const ClimVar&>(Scenario("New", 0.005f))));
    }
    const std::string before = ReadFile(file());
    {
        // The limit lets the write begin and then fail, after the merge has read the file. A
        // read-only folder might stop the rewrite earlier, before anything is read in.
        testfiles::FileSizeLimit limit(16);
        // Has the same name as the other's scenario but base 0, so that the check at the end can
        // tell which of the two was kept.
        EXPECT_FALSE(mine.Add(&static_cast<const ClimVar&>(Scenario("New", 0.0f))));
    }
    EXPECT_EQ(ReadFile(file()), before);
    // The note is there although the save failed, because the other's New stays in this set.
    EXPECT_NE(mine.TakeMergeNote(), "");
    ASSERT_TRUE(mine.WriteAll());
    // There is no "New (2)": the failed addition is gone, and the next merge knows the New it read
    // in before as the one in the file.
    const std::vector<std::string> stored = {"Warm", "Dry", "New"};
    EXPECT_EQ(Names(VDScenarioSet(file())), stored);
    EXPECT_EQ(Names(mine), stored);
    ClimVar kept{LQRSstring()};
    ASSERT_TRUE(mine.Find(LQRSstring("New"), &kept));
    // Key 0 is 0.005 in the other's scenario and 0 in the one that failed, so this shows that the
    // other's is stored.
    EXPECT_EQ(kept.Get(0), ScenarioValue(0.005f, 0));
}
