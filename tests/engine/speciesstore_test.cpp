// Tests of the species parameter file and the species store: round trip against a golden file,
// tolerant reading, store operations with their notifications, failed writes and comment files.
#include "engine/speciesstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/species.h"
#include "engine/speciesfile.h"
#include "foundation/numbertext.h"
#include "speciesfiles_testutil.h"
#include "tests/support/otherprocess.h"

using namespace speciesfiles;
namespace fs = std::filesystem;

namespace {

// A store that counts its change notifications.
class CountingStore : public SpeciesStore {
public:
    using SpeciesStore::SpeciesStore;
    void NotifyChanged() override { ++notifications; }
    int notifications = 0;
};

// A minimal record of the species file, CR LF ended.
std::string Record(int id, const std::string& name, const std::string& extra = "") {
    return "ID  " + std::to_string(id) + "\r\nSPECIES  " + name + "\r\n" + extra + "*END\r\n";
}

// The values of the dependent ranges in the order the species editor keeps them (TTHS stays at
// 0, switched off); a record line given after them replaces one.
const std::string kOrderedValues =
    "PARAM  DV0    10\r\nPARAM  DV1    15\r\nPARAM  DV2    25\r\nPARAM  DV3    30\r\n"
    "PARAM  SM0    0.1\r\nPARAM  SM1    0.2\r\nPARAM  SM2    0.8\r\nPARAM  SM3    1.5\r\nPARAM  TTCS   -2\r\n";

std::string OrderedRecord(int id, const std::string& name, const std::string& extra = "") {
    return Record(id, name, kOrderedValues + extra);
}

class SpeciesStoreTest : public ::testing::Test {
protected:
    std::string file() const { return ws.species() + "/species.par"; }
    void Write(const std::string& bytes) const { WriteFile(file(), bytes); }
    Workspace ws;
};

// A store that keeps what it was told of another program's changes.
class MergingStore : public SpeciesStore {
public:
    using SpeciesStore::SpeciesStore;
    void NotifyMerged(const std::string& note) override { notes.push_back(note); }
    std::vector<std::string> notes;
};

// The names and DV0 values of the species a store holds, in store order.
std::vector<std::string> Held(const SpeciesStore& store) {
    std::vector<std::string> names;
    for (const SpeciesItem& item : store.Items())
        names.push_back(item.species->GetName() + "=" + FormatGeneral(item.species->GetParam(LQRSstring("DV0"))));
    return names;
}

// The same of the species in the file, in file order.
std::vector<std::string> Stored(const std::string& file) { return Held(SpeciesStore(file)); }

void SetDV0(SpeciesStore& store, const char* name, float value) {
    const int id = store.GetId(LQRSstring(name));
    Species* species = store.BeginEdit(id);
    ASSERT_NE(species, nullptr);
    species->SetParam(LQRSstring("DV0"), value, true);
    ASSERT_TRUE(store.EndEdit(id, true));
}

}  // namespace

// ---- round trip ---------------------------------------------------------------------------

TEST_F(SpeciesStoreTest, ReadAndWrittenBackEqualsGoldenFile) {
    Write(ReadFile(Fixture("species_in.par")));
    SpeciesStore store(file());
    ASSERT_TRUE(store.Loaded());
    ASSERT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.GetNextId(), 10);
    ASSERT_TRUE(store.WriteAll());
    EXPECT_EQ(ReadFile(file()), ReadFile(Fixture("species_golden.par")));
}

TEST_F(SpeciesStoreTest, GoldenFileRoundTripsByteForByte) {
    const std::string golden = ReadFile(Fixture("species_golden.par"));
    Write(golden);
    SpeciesStore store(file());
    ASSERT_TRUE(store.WriteAll());
    EXPECT_EQ(ReadFile(file()), golden);
}

TEST_F(SpeciesStoreTest, LfFileReadsLikeCrLfFile) {
    std::string golden = ReadFile(Fixture("species_golden.par"));
    std::string lf;
    for (char c : golden)
        if (c != '\r') lf += c;
    Write(lf);
    SpeciesStore store(file());
    ASSERT_TRUE(store.WriteAll());
    EXPECT_EQ(ReadFile(file()), golden);
}

TEST_F(SpeciesStoreTest, ValuesOfGoldenFile) {
    Write(ReadFile(Fixture("species_in.par")));
    SpeciesStore store(file());
    const Species* beetle = store.FindByName("Example beetle");
    ASSERT_NE(beetle, nullptr);
    EXPECT_TRUE(beetle->IsProtected());
    EXPECT_EQ(beetle->GetCommentFile(), "param\\beetle.cmt");  // first word, one '\' removed
    EXPECT_FLOAT_EQ(beetle->GetParam(DV0), 9.5f);               // 99 is out of range: dropped
    EXPECT_FLOAT_EQ(beetle->GetParam(DV2), 27.25f);             // tab-separated line
    EXPECT_FLOAT_EQ(beetle->GetParam(THCS), 0.0f);              // -0.0005 is out of range
    EXPECT_FLOAT_EQ(beetle->GetParam(DTCD), -2.5f);             // old name TTCD
    EXPECT_FLOAT_EQ(beetle->GetParam(DTCW), 1.0f);              // old name TTCW
    EXPECT_FLOAT_EQ(beetle->GetSTRMAX(), 80.0f);                // short form STRM
    EXPECT_FLOAT_EQ(beetle->GetPETCF(), 0.9f);                  // short form, lower case
    const Species* aphid = store.FindByName("Example aphid");
    ASSERT_NE(aphid, nullptr);
    EXPECT_EQ(aphid->GetModified(), "Tue Dec  1 08:05 2026");
    EXPECT_FALSE(aphid->HasSTRMAX());
    EXPECT_EQ(store.GetNameAt(0), "Example aphid");  // id order, not file order
    EXPECT_EQ(store.GetId("Example beetle"), 3);
}

TEST_F(SpeciesStoreTest, NumbersAreWrittenAndReadInCLocaleUnderCommaLocale) {
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    const std::string golden = ReadFile(Fixture("species_golden.par"));
    Write(golden);
    SpeciesStore store(file());
    ASSERT_NE(store.FindByName("Example beetle"), nullptr);
    EXPECT_FLOAT_EQ(store.FindByName("Example beetle")->GetParam(DV2), 27.25f);
    ASSERT_TRUE(store.WriteAll());
    EXPECT_EQ(ReadFile(file()), golden);
}

// ---- tolerant reading ---------------------------------------------------------------------

struct ReadCase {
    const char* title;
    std::string file;
    int count;
    int nextId;
    std::vector<std::string> names;  // in store order
    std::vector<int> ids = {};       // in store order; not checked when empty
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.title; }

class SpeciesFileReadTest : public SpeciesStoreTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SpeciesFileReadTest, GivesDefinedStore) {
    const ReadCase& c = GetParam();
    Write(c.file);
    SpeciesStore store(file());
    EXPECT_EQ(store.GetCount(), c.count);
    EXPECT_EQ(store.Loaded(), c.count > 0);
    EXPECT_EQ(store.GetNextId(), c.nextId);
    std::vector<std::string> names;
    for (int i = 0; i < store.GetCount(); ++i) names.push_back(store.GetNameAt(i));
    EXPECT_EQ(names, c.names);
    if (!c.ids.empty()) {
        std::vector<int> ids;
        for (const SpeciesItem& item : store.Items()) ids.push_back(item.id);
        EXPECT_EQ(ids, c.ids);
    }
}

std::string LongRecord(int lines) {
    std::string extra;
    for (int i = 0; i < lines - 1; ++i) extra += "PARAM  DV0    1.000000\r\n";
    return extra;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeciesFileReadTest,
    ::testing::Values(
        ReadCase{"empty", "", 0, 1, {}}, ReadCase{"text only", "no records here\r\nat all", 0, 1, {}},
        ReadCase{"ids 5 and 9", Record(5, "A") + Record(9, "B"), 2, 10, {"A", "B"}},
        ReadCase{"ids 9 and 5 in id order", Record(9, "B") + Record(5, "A"), 2, 11, {"A", "B"}},
        // A record whose id an earlier one has gets one of its own, after every id of the file.
        ReadCase{.title = "repeated id keeps both",
                 .file = Record(1, "A") + Record(1, "B") + Record(1, "C"),
                 .count = 3,
                 .nextId = 6,
                 .names = {"A", "B", "C"},
                 .ids = {1, 5, 6}},
        ReadCase{.title = "two records of one id under different names",
                 .file = Record(1, "Insect") + Record(2, "Moth") + Record(1, "Other"),
                 .count = 3,
                 .nextId = 5,
                 .names = {"Insect", "Moth", "Other"},
                 .ids = {1, 2, 5}},
        // The id is the integer that follows the word: an exponent, a hexadecimal number or a
        // sign ends it, and a record whose id cannot be used is kept under an id of its own.
        ReadCase{.title = "an id with an exponent is the integer before it",
                 .file = "ID 1e2\r\nSPECIES  X\r\n*END\r\n",
                 .count = 1,
                 .nextId = 2,
                 .names = {"X"},
                 .ids = {1}},
        ReadCase{.title = "ids as written by hand",
                 .file = Record(1, "A") + "ID  1e1\r\nSPECIES  B\r\n*END\r\nID  0x10\r\nSPECIES  C\r\n*END\r\n" +
                         "ID  -1e10\r\nSPECIES  D\r\n*END\r\nID  1e999\r\nSPECIES  E\r\n*END\r\n" +
                         "ID  1e-400\r\nSPECIES  F\r\n*END\r\nID  +7\r\nSPECIES  G\r\n*END\r\n",
                 .count = 7,
                 .nextId = 13,
                 .names = {"A", "G", "B", "C", "D", "E", "F"},
                 .ids = {1, 7, 9, 10, 11, 12, 13}},
        ReadCase{.title = "the largest id leaves the lowest free ones for records without one",
                 .file = Record(2, "A") + Record(INT_MAX, "B") + Record(2, "C") + "ID 0\r\nSPECIES  D\r\n*END\r\n",
                 .count = 4,
                 .nextId = INT_MAX,
                 .names = {"C", "A", "D", "B"},
                 .ids = {1, 2, 3, INT_MAX}},
        ReadCase{"a name stored twice", Record(3, "A") + Record(5, "A"), 2, 6, {"A", "A (2)"}},
        ReadCase{"a name stored twice under one id", Record(3, "A") + Record(3, "A"), 2, 6, {"A", "A (2)"}},
        ReadCase{"two names alike in what a record keeps of them",
                 Record(1, std::string(50, 'y') + "a") + Record(2, std::string(50, 'y') + "b"),
                 2,
                 3,
                 {std::string(50, 'y') + "a", std::string(46, 'y') + " (2)"}},
        ReadCase{"two names alike once a record has kept and trimmed them",
                 Record(1, std::string(49, 'y') + " b") + Record(2, std::string(49, 'y')),
                 2,
                 3,
                 {std::string(49, 'y') + " b", std::string(46, 'y') + " (2)"}},
        ReadCase{"a name stored three times",
                 Record(1, "A") + Record(2, "A") + Record(3, "A (2)") + Record(4, "A"),
                 4,
                 5,
                 {"A", "A (3)", "A (2)", "A (4)"}},
        ReadCase{"no name line", Record(1, "A") + "ID 2\r\nPARAM DV0 1\r\n*END\r\n" + Record(3, "C"), 2, 4, {"A", "C"}},
        // A name line that leaves nothing once stripped keeps its record, under a numbered name.
        ReadCase{"blank name", Record(1, "   "), 1, 2, {"Unnamed species (1)"}},
        ReadCase{.title = "names stripped to nothing",
                 .file = Record(1, "A") + Record(2, "!") + Record(3, "\"!\"") + Record(4, "Unnamed species (2)"),
                 .count = 4,
                 .nextId = 5,
                 .names = {"A", "Unnamed species (1)", "Unnamed species (3)", "Unnamed species (2)"}},
        ReadCase{"label keyword", "ID 4\r\nLABEL  Old style\r\n*END\r\n", 1, 5, {"Old style"}},
        ReadCase{"60 lines accepted", Record(1, "A", LongRecord(60)), 1, 2, {"A"}},
        ReadCase{"61 lines refused", Record(1, "A", LongRecord(61)) + Record(2, "B"), 1, 3, {"B"}},
        ReadCase{.title = "ids 0 and -4 are kept under ids of their own",
                 .file = "ID 0\r\nSPECIES  X\r\n*END\r\nID -4\r\nSPECIES  Y\r\n*END\r\n" + Record(6, "Z"),
                 .count = 3,
                 .nextId = 9,
                 .names = {"Z", "X", "Y"},
                 .ids = {6, 8, 9}},
        // An ID line without a number right before another ID line starts no record.
        ReadCase{.title = "id without number",
                 .file = "ID\r\nSPECIES  X\r\n*END\r\nID x7\r\n\r\n" + Record(2, "Y"),
                 .count = 2,
                 .nextId = 5,
                 .names = {"Y", "X"},
                 .ids = {2, 5}},
        ReadCase{.title = "id too large",
                 .file = "ID 99999999999\r\nSPECIES  X\r\n*END\r\n" + Record(2, "Y"),
                 .count = 2,
                 .nextId = 4,
                 .names = {"Y", "X"},
                 .ids = {2, 4}},
        ReadCase{"lower-case id, tabs", "\tid\t12\r\n\tspecies\tTabbed\r\n*\r\n", 1, 13, {"Tabbed"}},
        ReadCase{"truncated inside record", Record(1, "A") + "ID 2\r\nSPECIES  B\r\nPARAM DV0 1", 1, 3, {"A"}},
        ReadCase{"truncated after ID", Record(1, "A") + "ID 2", 1, 3, {"A"}},
        ReadCase{"end without line end", "ID 1\r\nSPECIES  A\r\n*END", 1, 2, {"A"}},
        ReadCase{"binary garbage", std::string("\0\xff\r\r\n\x01ID\x02 3\n*\n", 14) + Record(1, "A"), 1, 2, {"A"}},
        ReadCase{"lone CR line ends are one line", "ID 1\rSPECIES A\r*END\r", 0, 2, {}},
        ReadCase{"byte-order mark before the first record",
                 "\xEF\xBB\xBF" + Record(1, "A") + Record(2, "B"),
                 2,
                 3,
                 {"A", "B"}},
        ReadCase{"a scenario file", "SCENARIO Warm\nEQULAT 10\nID 3\n", 0, 1, {}},
        ReadCase{"species records and a scenario block", Record(1, "A") + "SCENARIO Warm\r\n", 0, 1, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        std::string name;
        for (const char* p = info.param.title; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

struct FieldCase {
    const char* title;
    std::string lines;  // record lines between the name and "*END"
    SpeciesParam param;
    float value;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.title; }

class SpeciesRecordFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SpeciesRecordFieldTest, SetsOrDropsValue) {
    const FieldCase& c = GetParam();
    std::istringstream in("SPECIES  S\r\n" + c.lines + "*END\r\n");
    Species species{LQRSstring()};
    ASSERT_TRUE(ReadSpecies(in, species));
    EXPECT_FLOAT_EQ(species.GetParam(c.param), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeciesRecordFieldTest,
    ::testing::Values(
        FieldCase{"in range", "PARAM  DV0    12.5\r\n", DV0, 12.5f},
        FieldCase{"lower bound inclusive", "PARAM DV0 -10\r\n", DV0, -10.0f},
        FieldCase{"upper bound inclusive", "PARAM DV0 50\r\n", DV0, 50.0f},
        FieldCase{"above range dropped", "PARAM DV0 99.0\r\n", DV0, 0.0f},
        FieldCase{"dropped keeps earlier", "PARAM DV0 3\r\nPARAM DV0 50.0001\r\n", DV0, 3.0f},
        FieldCase{"old name lower case", "PARAM ttcd 2.0\r\n", DTCD, 2.0f},
        FieldCase{"independent of neighbours", "PARAM DV0 10\r\nPARAM DV1 5\r\n", DV1, 5.0f},
        FieldCase{"zero accepted outside range", "PARAM TTHS 0\r\n", TTHS, 0.0f},
        FieldCase{"below range with zero rule", "PARAM TTHS 5\r\n", TTHS, 0.0f},
        FieldCase{"leading numeral", "PARAM PDD 250abc\r\n", PDD, 250.0f},
        FieldCase{"no numeral is 0", "PARAM DV0 7\r\nPARAM DV0 x\r\n", DV0, 0.0f},
        FieldCase{"missing value is 0", "PARAM DV0 7\r\nPARAM DV0\r\n", DV0, 0.0f},
        FieldCase{"any keyword", "VALUE SM1 0.25\r\n", SM1, 0.25f},
        FieldCase{"keyword alone stores nothing", "PARAM DV0 7\r\nPARAM\r\n", DV0, 7.0f},
        FieldCase{"comma is not a decimal point", "PARAM DV1 1,5\r\n", DV1, 1.0f}),
    [](const ::testing::TestParamInfo<FieldCase>& info) {
        std::string name;
        for (const char* p = info.param.title; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(SpeciesRecordTest, NameModifiedAndCommentRules) {
    const std::string longName(90, 'n');
    std::istringstream in("SPECIES " + longName + "\r\n"
                          "MODIFIED     Mon Dec 14 19:41 2026 and more text\r\n"
                          "COMMENTFILE   my comment.cmt\r\n"
                          "*END\r\n");
    Species species{LQRSstring()};
    ASSERT_TRUE(ReadSpecies(in, species));
    EXPECT_EQ(species.GetName(), std::string(78, 'n'));  // 79 characters after the word, blank stripped
    EXPECT_EQ(species.GetModified(), "Mon Dec 14 19:41 2026");  // 22 characters after the blanks, stripped
    EXPECT_EQ(species.GetCommentFile(), "my");
    std::ostringstream out;
    WriteSpecies(out, species, 1);
    EXPECT_NE(out.str().find("SPECIES  " + std::string(50, 'n') + "\r\n"), std::string::npos);
}

// A record keeps 22 characters of a modified text, counted after the blanks that follow the
// keyword, so that what it reads is written and read back unchanged.
TEST(SpeciesRecordTest, ModifiedTextReadsBackAsWritten) {
    struct Row {
        const char* line;
        const char* modified;
    };
    const Row rows[] = {
        {.line = "MODIFIED  Mon Dec 14 19:41 2026", .modified = "Mon Dec 14 19:41 2026"},
        {.line = "MODIFIED abcdefghijklmnopqrstuvw", .modified = "abcdefghijklmnopqrstuv"},
        {.line = "MODIFIED\tabcdefghijklmnopqrstuvw", .modified = "abcdefghijklmnopqrstuv"},
        {.line = "MODIFIED abcdefghijklmnopqrst  uv", .modified = "abcdefghijklmnopqrst"},
        {.line = "MODIFIED", .modified = ""},
        {.line = "modified    \x01 x \x01", .modified = "x"},
    };
    for (const Row& row : rows) {
        std::istringstream in(std::string(row.line) + "\r\nSPECIES  A\r\n*END\r\n");
        Species species{LQRSstring()};
        ASSERT_TRUE(ReadSpecies(in, species)) << row.line;
        EXPECT_EQ(species.GetModified(), row.modified) << row.line;
        Species back{LQRSstring()};
        ASSERT_TRUE(ReadBackFromRecord(species, back)) << row.line;
        EXPECT_EQ(back.GetModified(), species.GetModified()) << row.line;
    }
}

TEST(SpeciesRecordTest, ReadingEndsAtStarLine) {
    std::istringstream in("SPECIES  A\r\n*\r\nSPECIES  B\r\n*END\r\n");
    Species first{LQRSstring()};
    ASSERT_TRUE(ReadSpecies(in, first));
    EXPECT_EQ(first.GetName(), "A");
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "SPECIES  B\r");
}

TEST(SpeciesRecordTest, WrittenRecordLayout) {
    Species species{LQRSstring("Plain")};
    species.SetParam(DV0, 10.0f, true);
    species.SetParam(DTCD, -2.5f, true);
    std::ostringstream out;
    WriteSpecies(out, species, 3);
    const std::string text = out.str();
    const std::string start = "ID  3\r\nSPECIES  Plain\r\nCOMMENTFILE  \r\nPARAM  DV0    10.000000\r\n";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_NE(text.find("PARAM  DTCD   -2.500000\r\n"), std::string::npos);
    EXPECT_EQ(text.find("STRMAX"), std::string::npos);
    EXPECT_EQ(text.find("PROTECTED"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), "*END\r\n");
}

TEST(SpeciesRecordTest, TheFiftyByteNameCutKeepsWholeCharacters) {
    // 49 ASCII letters and then a two-byte letter: the cut ends before it.
    const std::string name = std::string(49, 'a') + "\xC3\xA9tude";
    Species species{LQRSstring(name)};
    std::ostringstream out;
    WriteSpecies(out, species, 1);
    EXPECT_NE(out.str().find("SPECIES  " + std::string(49, 'a') + "\r\n"), std::string::npos);
    std::istringstream in(out.str().substr(out.str().find('\n') + 1));
    Species back{LQRSstring()};
    ASSERT_TRUE(ReadSpecies(in, back));
    EXPECT_EQ(back.GetName(), std::string(49, 'a'));
}

TEST(SpeciesRecordTest, SoilModelValuesSurviveOnlyWhenSet) {
    Species species{LQRSstring("Soil")};
    species.SetSTRMAX(80.0f);
    std::ostringstream out;
    WriteSpecies(out, species, 1);
    EXPECT_NE(out.str().find("PARAM  STRMAX 80.000000\r\n"), std::string::npos);
    EXPECT_EQ(out.str().find("PETCF"), std::string::npos);
    std::istringstream in(out.str().substr(out.str().find("\r\n") + 2));
    Species back{LQRSstring()};
    ASSERT_TRUE(ReadSpecies(in, back));
    EXPECT_FLOAT_EQ(back.GetSTRMAX(), 80.0f);
    EXPECT_FALSE(back.HasPETCF());
}

// ---- store operations ---------------------------------------------------------------------

class StoreOperationsTest : public SpeciesStoreTest {
protected:
    void SetUp() override {
        Write(Record(2, "Alpha", "MODIFIED  Mon Dec 14 19:41 2026\r\nPARAM  DV0    4.0\r\n") +
              Record(5, "Beta", "PROTECTED\r\nCOMMENTFILE  param\\beta.cmt\r\n") +
              Record(7, "Gamma", "COMMENTFILE  param\\gamma.cmt\r\nPARAM  DHHS   0.02\r\n"));
        WriteFile(ws.species() + "/beta.cmt", "beta comment");
        WriteFile(ws.species() + "/gamma.cmt", "gamma comment");
    }
};

TEST_F(StoreOperationsTest, Lookups) {
    CountingStore store(file());
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.GetNameAt(2), "Gamma");
    EXPECT_EQ(store.GetNameAt(3), "");
    EXPECT_EQ(store.GetNameAt(-1), "");
    EXPECT_EQ(store.GetName(5), "Beta");
    EXPECT_EQ(store.GetName(4), "");
    EXPECT_EQ(store.GetId("Beta"), 5);
    EXPECT_EQ(store.GetId("beta"), -1);  // letter case counts
    EXPECT_EQ(store.GetId("(none)"), -1);
    EXPECT_EQ(store.IndexOfId(7), 2);
    EXPECT_EQ(store.IndexOfId(8), -1);
    EXPECT_EQ(store.FindByName("Gamma"), store.GetSpecies(7));
    EXPECT_EQ(store.FindByName("Delta"), nullptr);
    EXPECT_EQ(store.FirstSpecies(), store.GetSpecies(2));
    EXPECT_EQ(store.notifications, 0);
}

TEST_F(StoreOperationsTest, CopyMakesPartialCopyUnderNextId) {
    CountingStore store(file());
    ASSERT_EQ(store.GetNextId(), 8);
    ASSERT_TRUE(store.CopySpecies(5, "Beta copy"));
    EXPECT_EQ(store.notifications, 1);
    EXPECT_EQ(store.GetId("Beta copy"), 9);
    EXPECT_EQ(store.GetNextId(), 9);
    const Species* copy = store.GetSpecies(9);
    EXPECT_FALSE(copy->IsProtected());
    EXPECT_EQ(copy->GetCommentFile(), "");
    EXPECT_EQ(copy->GetModified().size(), 21u);  // stamped now
    // The file holds it: a fresh store reads it back.
    SpeciesStore again(file());
    EXPECT_EQ(again.GetId("Beta copy"), 9);
}

TEST_F(StoreOperationsTest, CopyOfFirstAndRefusals) {
    CountingStore store(file());
    ASSERT_TRUE(store.CopySpecies(-1, "  Alpha two  "));
    EXPECT_FLOAT_EQ(store.FindByName("Alpha two")->GetParam(DV0), 4.0f);
    const std::string before = ReadFile(file());
    EXPECT_FALSE(store.CopySpecies(2, "Beta"));       // name taken
    EXPECT_FALSE(store.CopySpecies(2, " Beta "));     // taken once trimmed
    EXPECT_FALSE(store.CopySpecies(42, "Delta"));     // no such source
    EXPECT_EQ(store.notifications, 1);
    EXPECT_EQ(store.GetCount(), 4);
    EXPECT_EQ(ReadFile(file()), before);
}

TEST_F(StoreOperationsTest, AddStoresFullCopy) {
    CountingStore store(file());
    Species imported{LQRSstring("Imported")};
    imported.SetProtected(true);
    imported.SetModified("Fri Dec  4 19:41 2026");
    imported.SetCommentFile("param\\imp.cmt", false);
    imported.SetPETCF(0.7f);
    EXPECT_FALSE(store.AddSpecies(nullptr));
    ASSERT_TRUE(store.AddSpecies(&imported));
    EXPECT_EQ(store.notifications, 1);
    const Species* stored = store.GetSpecies(9);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &imported);
    EXPECT_TRUE(stored->IsProtected());
    EXPECT_EQ(stored->GetModified(), "Fri Dec  4 19:41 2026");
    EXPECT_EQ(stored->GetCommentFile(), "param\\imp.cmt");
    EXPECT_FLOAT_EQ(stored->GetPETCF(), 0.7f);
}

// The comment file goes once the delete is final: when the store ends with the species gone from
// the file.
TEST_F(StoreOperationsTest, DeleteRemovesSpeciesAndItsCommentFile) {
    {
        CountingStore store(file());
        ASSERT_TRUE(store.DeleteSpecies(7));
        EXPECT_EQ(store.notifications, 1);
        EXPECT_EQ(store.GetName(7), "");
        EXPECT_TRUE(Exists(ws.species() + "/gamma.cmt"));
    }
    EXPECT_FALSE(Exists(ws.species() + "/gamma.cmt"));
    EXPECT_TRUE(Exists(ws.species() + "/beta.cmt"));
    SpeciesStore again(file());
    EXPECT_EQ(again.GetCount(), 2);
}

TEST_F(StoreOperationsTest, DeleteRefusals) {
    CountingStore store(file());
    const std::string before = ReadFile(file());
    EXPECT_FALSE(store.DeleteSpecies(5));   // protected
    EXPECT_FALSE(store.DeleteSpecies(42));  // absent
    ASSERT_NE(store.BeginEdit(7), nullptr);
    EXPECT_FALSE(store.DeleteSpecies(7));   // in edit
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.notifications, 0);
    EXPECT_EQ(ReadFile(file()), before);
    EXPECT_TRUE(Exists(ws.species() + "/beta.cmt"));
    EXPECT_TRUE(Exists(ws.species() + "/gamma.cmt"));
}

TEST_F(StoreOperationsTest, ReplaceKeepsTheCommentFileTheIncomingSpeciesNames) {
    struct Row {
        const char* title;
        const char* incomingComment;
        bool oldCommentKept;
    };
    const Row rows[] = {
        {.title = "the same file", .incomingComment = "param\\gamma.cmt", .oldCommentKept = true},
        {.title = "the same file spelt otherwise", .incomingComment = "PARAM/Gamma.cmt", .oldCommentKept = true},
        {.title = "another file", .incomingComment = "param\\other.cmt", .oldCommentKept = false},
        {.title = "no comment", .incomingComment = "", .oldCommentKept = false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        SetUp();
        {
            CountingStore store(file());
            Species incoming{LQRSstring("Gamma")};
            incoming.SetCommentFile(row.incomingComment, false);
            incoming.SetParam(DV0, 9.0f, true);
            ASSERT_TRUE(store.ReplaceSpecies(7, incoming));
            EXPECT_EQ(store.notifications, 1);
            EXPECT_EQ(store.GetName(7), "");
            const int id = store.GetId("Gamma");
            EXPECT_EQ(id, 9);
            EXPECT_FLOAT_EQ(store.GetSpecies(id)->GetParam(DV0), 9.0f);
        }
        EXPECT_EQ(Exists(ws.species() + "/gamma.cmt"), row.oldCommentKept);
        EXPECT_TRUE(Exists(ws.species() + "/beta.cmt"));
        SpeciesStore again(file());
        EXPECT_EQ(again.GetId("Gamma"), 9);
        EXPECT_EQ(again.GetCount(), 3);
    }
}

TEST_F(StoreOperationsTest, ReplaceRefusalsLeaveFileAndCommentsAlone) {
    CountingStore store(file());
    const std::string before = ReadFile(file());
    Species incoming{LQRSstring("Beta")};
    EXPECT_FALSE(store.ReplaceSpecies(5, incoming));   // protected
    EXPECT_FALSE(store.ReplaceSpecies(42, incoming));  // absent
    ASSERT_NE(store.BeginEdit(7), nullptr);
    EXPECT_FALSE(store.ReplaceSpecies(7, incoming));  // in edit
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.notifications, 0);
    EXPECT_EQ(ReadFile(file()), before);
    EXPECT_TRUE(Exists(ws.species() + "/beta.cmt"));
    EXPECT_TRUE(Exists(ws.species() + "/gamma.cmt"));
}

TEST_F(StoreOperationsTest, EditCancelRestoresBackupWithoutWriting) {
    CountingStore store(file());
    const std::string before = ReadFile(file());
    Species* edited = store.BeginEdit(2);
    ASSERT_EQ(edited, store.GetSpecies(2));  // edited in place
    EXPECT_TRUE(store.IsInEdit(2));
    EXPECT_EQ(store.BeginEdit(2), nullptr);  // no second edit
    EXPECT_EQ(store.BeginEdit(42), nullptr);
    ASSERT_TRUE(edited->SetParam(DV0, 6.0f, true));
    store.NotifyEdited(2);
    store.NotifyEdited(7);  // not in edit: no notification
    EXPECT_EQ(store.notifications, 1);
    store.EndEdit(2, false);
    EXPECT_EQ(store.notifications, 2);
    EXPECT_FALSE(store.IsInEdit(2));
    EXPECT_FLOAT_EQ(store.GetSpecies(2)->GetParam(DV0), 4.0f);
    EXPECT_EQ(store.GetSpecies(2)->GetModified(), "Mon Dec 14 19:41 2026");
    EXPECT_EQ(ReadFile(file()), before);
    EXPECT_FALSE(store.DropBackup(2));
}

// A species in edit holds its saved name as well as the name it has now: a close without
// saving returns it to the saved one, which must then still be its own.
TEST_F(StoreOperationsTest, ASpeciesInEditHoldsItsSavedAndItsCurrentName) {
    CountingStore store(file());
    Species* edited = store.BeginEdit(7);
    ASSERT_NE(edited, nullptr);
    edited->SetName("Gamma renamed");
    struct Case {
        const char* name;
        int exceptId;
        int holder;
    };
    const Case cases[] = {
        {.name = "Gamma", .exceptId = 0, .holder = 7},          // saved
        {.name = "Gamma renamed", .exceptId = 0, .holder = 7},  // current
        {.name = "Gamma", .exceptId = 7, .holder = -1},         // its own names
        {.name = "Gamma renamed", .exceptId = 2, .holder = 7},
        {.name = "Beta", .exceptId = 7, .holder = 5},    // not in edit: its name only
        {.name = "gamma", .exceptId = 0, .holder = -1},  // letter case counts
    };
    for (const Case& c : cases) EXPECT_EQ(store.NameHolder(c.name, c.exceptId), c.holder) << c.name;
    EXPECT_EQ(store.GetId("Gamma"), -1);  // lookups go by the name a species has now
    const std::string before = ReadFile(file());
    EXPECT_FALSE(store.CopySpecies(2, "Gamma"));
    EXPECT_FALSE(store.CopySpecies(2, " Gamma renamed "));
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(ReadFile(file()), before);

    // Back to the saved name: the new one is free again.
    store.EndEdit(7, false);
    EXPECT_EQ(store.GetName(7), "Gamma");
    EXPECT_EQ(store.NameHolder("Gamma renamed"), -1);
    // Kept: the saved name goes with the edit.
    store.BeginEdit(7)->SetName("Gamma kept");
    ASSERT_TRUE(store.SaveEdit(7));
    EXPECT_EQ(store.NameHolder("Gamma"), -1);
    EXPECT_EQ(store.NameHolder("Gamma kept"), 7);
    EXPECT_TRUE(store.CopySpecies(2, "Gamma"));
}

// A name is held as the species file keeps it: a name read longer than a record stores (written
// by hand) holds its first 50 bytes, which a new name, a rename or a copy may not take, or the
// next write would store two records under one name.
TEST_F(SpeciesStoreTest, ANameIsHeldAsTheFileKeepsIt) {
    const std::string fifty(50, 'x');
    const std::string sixty = fifty + "0123456789";
    Write(Record(1, sixty) + Record(2, "Moth") + Record(3, "Fly"));
    SpeciesStore store(file());
    ASSERT_EQ(store.GetName(1), sixty);
    store.BeginEdit(3)->SetName(LQRSstring(fifty + "abc"));  // in edit: its current name is held too
    const struct {
        std::string name;
        int exceptId;
        int holder;
    } rows[] = {
        {.name = fifty, .exceptId = 0, .holder = 1},
        {.name = fifty + "yz", .exceptId = 0, .holder = 1},
        {.name = fifty, .exceptId = 1, .holder = 3},
        {.name = sixty, .exceptId = 0, .holder = 1},
        {.name = "Moth", .exceptId = 0, .holder = 2},
        {.name = "moth", .exceptId = 0, .holder = -1},  // letter case counts
        {.name = std::string(49, 'x'), .exceptId = 0, .holder = -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(store.NameHolder(LQRSstring(row.name), row.exceptId), row.holder) << row.name;
    store.EndEdit(3, false);
    EXPECT_FALSE(store.CopySpecies(2, LQRSstring(fifty)));
    ASSERT_TRUE(store.CopySpecies(2, LQRSstring(std::string(49, 'x'))));
    SpeciesStore again(file());
    for (const std::string& note : again.ValueNotes())
        EXPECT_EQ(note.find(" is stored twice"), std::string::npos) << note;
}

TEST_F(StoreOperationsTest, EditKeepStampsAndWrites) {
    CountingStore store(file());
    Species* edited = store.BeginEdit(2);
    edited->SetParam(DV0, 6.0f, true);
    ASSERT_TRUE(store.EndEdit(2, true));
    EXPECT_EQ(store.notifications, 1);
    EXPECT_FALSE(store.IsInEdit(2));
    EXPECT_NE(store.GetSpecies(2)->GetModified(), "Mon Dec 14 19:41 2026");
    SpeciesStore again(file());
    EXPECT_FLOAT_EQ(again.GetSpecies(2)->GetParam(DV0), 6.0f);
    EXPECT_EQ(again.GetSpecies(2)->GetModified(), store.GetSpecies(2)->GetModified());
}

TEST_F(StoreOperationsTest, SaveEditMovesTheBackup) {
    CountingStore store(file());
    Species* edited = store.BeginEdit(2);
    edited->SetParam(DV0, 6.0f, true);
    ASSERT_TRUE(store.SaveEdit(2));
    EXPECT_EQ(store.notifications, 0);
    EXPECT_TRUE(store.IsInEdit(2));
    edited->SetParam(DV0, 8.0f, true);
    store.EndEdit(2, false);  // back to the save, not to the opening
    EXPECT_FLOAT_EQ(store.GetSpecies(2)->GetParam(DV0), 6.0f);
    SpeciesStore again(file());
    EXPECT_FLOAT_EQ(again.GetSpecies(2)->GetParam(DV0), 6.0f);
}

TEST_F(StoreOperationsTest, SaveOfSpeciesNotInEditWritesWithoutStartingAnEdit) {
    CountingStore store(file());
    ASSERT_TRUE(store.SaveEdit(2));
    EXPECT_FALSE(store.IsInEdit(2));
    EXPECT_NE(store.BeginEdit(2), nullptr);
    SpeciesStore again(file());
    EXPECT_EQ(again.GetSpecies(2)->GetModified(), store.GetSpecies(2)->GetModified());
}

TEST_F(StoreOperationsTest, FileKeepsLastSavedStateWhileSpeciesIsInEdit) {
    CountingStore store(file());
    Species* edited = store.BeginEdit(2);
    edited->SetParam(DV0, 6.0f, true);
    ASSERT_TRUE(store.CopySpecies(7, "Gamma copy"));  // rewrites the file meanwhile
    {
        SpeciesStore onDisk(file());
        EXPECT_FLOAT_EQ(onDisk.GetSpecies(2)->GetParam(DV0), 4.0f);
        EXPECT_NE(onDisk.FindByName("Gamma copy"), nullptr);
    }
    store.EndEdit(2, false);
    SpeciesStore onDisk(file());
    EXPECT_FLOAT_EQ(onDisk.GetSpecies(2)->GetParam(DV0), 4.0f);
}

TEST_F(StoreOperationsTest, HeatStressWarning) {
    CountingStore store(file());
    const std::string tail =
        " using a degree-day based heat stress, which was probably fitted using DV0 as threshold "
        "temperature.\nVersion 1.1 of VELDRIX uses DV3 for that threshold, and the heat stress "
        "parameters should be refitted.\nPlease refer to your User's Guide for more information.\n"
        "Continue with this run ?";
    ASSERT_TRUE(store.CopySpecies(7, "Gamma copy"));  // stamped: not flagged
    EXPECT_EQ(store.HeatStressWarning(7, 0), "Species 1 is" + tail);
    EXPECT_EQ(store.HeatStressWarning(-1, 7), "Species 2 is" + tail);
    EXPECT_EQ(store.HeatStressWarning(7, 7), "Both selected species are" + tail);
    EXPECT_EQ(store.HeatStressWarning(2, 9), "");
    EXPECT_EQ(store.HeatStressWarning(42, 0), "");
    store.BeginEdit(7);
    ASSERT_TRUE(store.SaveEdit(7));
    EXPECT_EQ(store.HeatStressWarning(7, 0), "");
}

TEST_F(StoreOperationsTest, UnreadableOrEmptyFileIsNotLoaded) {
    SpeciesStore missing(ws.species() + "/none.par");
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(missing.GetCount(), 0);
    SpeciesStore folder(ws.species());
    EXPECT_FALSE(folder.Loaded());
    Write("nothing");
    SpeciesStore empty(file());
    EXPECT_FALSE(empty.Loaded());
}

TEST_F(StoreOperationsTest, StoredNameWithBackslashesAndOtherCaseIsFound) {
    SpeciesStore store(ws.base() + "\\PARAM\\Species.PAR");
    EXPECT_TRUE(store.Loaded());
    EXPECT_EQ(store.GetCount(), 3);
}

TEST_F(StoreOperationsTest, LastIdLeavesNoRoomForNewSpecies) {
    Write(Record(INT_MAX, "Last"));
    CountingStore store(file());
    ASSERT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetNextId(), INT_MAX);
    EXPECT_FALSE(store.CopySpecies(INT_MAX, "After"));
    EXPECT_EQ(store.GetCount(), 1);
}

// A new species (a copy, an addition or one put in another's place) whose name a record would
// keep nothing of is refused, and so is one for which no id is left; the store says why, and the
// file stays as it was. A name of which the record keeps less is stored as the record keeps it.
TEST_F(StoreOperationsTest, ANewSpeciesWithoutANameOrAnIdIsRefusedWithTheReason) {
    enum class Change { Copy, Add, Replace };
    struct Row {
        const char* what;
        Change change;
        std::string name;
        bool lastId = false;   // the file holds the highest id there is
        std::string stored{};  // the new species' name; empty when refused
        std::string error{};   // LastWriteError() after a refusal
    };
    const std::string noName = "A species whose name keeps no character once stored cannot be stored.";
    const std::string noId =
        "No species id is left: the species file holds the highest id a species may have (2147483647).";
    const Row rows[] = {
        {.what = "a copy named !", .change = Change::Copy, .name = "!", .error = noName},
        {.what = "an addition named \"\"", .change = Change::Add, .name = "\"\"", .error = noName},
        {.what = "a replacement named ! between blanks", .change = Change::Replace, .name = " ! ", .error = noName},
        {.what = "a copy after the last id", .change = Change::Copy, .name = "After", .lastId = true, .error = noId},
        {.what = "an addition after the last id",
         .change = Change::Add,
         .name = "After",
         .lastId = true,
         .error = noId},
        {.what = "a replacement after the last id",
         .change = Change::Replace,
         .name = "Gamma",
         .lastId = true,
         .error = noId},
        {.what = "a copy named Weed!", .change = Change::Copy, .name = "Weed!", .stored = "Weed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        if (row.lastId) Write(ReadFile(file()) + Record(INT_MAX, "Last"));
        CountingStore store(file());
        const std::string before = ReadFile(file());
        const int count = store.GetCount();
        Species incoming{LQRSstring(row.name)};
        bool done = false;
        if (row.change == Change::Copy) done = store.CopySpecies(2, row.name);
        if (row.change == Change::Add) done = store.AddSpecies(&incoming);
        if (row.change == Change::Replace) done = store.ReplaceSpecies(7, incoming);
        EXPECT_EQ(done, !row.stored.empty());
        if (done) {
            EXPECT_GT(store.GetId(row.stored), 0);
            EXPECT_EQ(SpeciesStore(file()).GetId(row.stored), store.GetId(row.stored));
            continue;
        }
        EXPECT_EQ(store.LastWriteError(), row.error);
        EXPECT_EQ(store.GetCount(), count);
        EXPECT_EQ(store.notifications, 0);
        EXPECT_EQ(ReadFile(file()), before);
        EXPECT_TRUE(Exists(ws.species() + "/gamma.cmt"));
    }
}

// ---- failed writes ------------------------------------------------------------------------

TEST_F(StoreOperationsTest, FailedWriteKeepsOldFileAndReportsFailure) {
    CountingStore store(file());
    const std::string before = ReadFile(file());
    Species* edited = store.BeginEdit(2);
    edited->SetParam(DV0, 6.0f, true);
    const LQRSstring stamp = edited->GetModified();
    {
        ReadOnlyPath readOnly(ws.species());
        ASSERT_TRUE(readOnly.effective());
        EXPECT_FALSE(store.CopySpecies(7, "Gamma copy"));
        EXPECT_FALSE(store.DeleteSpecies(7));
        Species other{LQRSstring("Other")};
        EXPECT_FALSE(store.AddSpecies(&other));
        EXPECT_FALSE(store.SaveEdit(2));
        EXPECT_FALSE(store.WriteAll());
    }
    EXPECT_FALSE(store.LastWriteError().empty());
    EXPECT_EQ(ReadFile(file()), before);
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.GetId("Gamma copy"), -1);
    EXPECT_NE(store.GetSpecies(7), nullptr);
    EXPECT_TRUE(Exists(ws.species() + "/gamma.cmt"));  // not deleted when the species stays
    EXPECT_EQ(store.notifications, 0);
    EXPECT_EQ(edited->GetModified(), stamp);
    // The failed save moved nothing: a cancel returns to the opening state.
    store.EndEdit(2, false);
    EXPECT_FLOAT_EQ(store.GetSpecies(2)->GetParam(DV0), 4.0f);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ws.species(), ec))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The permission bits decide, also for the superuser, whom every open lets through (the tests
// run as root here: nothing drops the user).
TEST_F(StoreOperationsTest, AWriteProtectedFileIsNeitherReadNorRewritten) {
    const std::string before = ReadFile(file());
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    CountingStore store(file());
    EXPECT_FALSE(store.Loaded());
    EXPECT_EQ(store.GetCount(), 0);
    Species other{LQRSstring("Other")};
    EXPECT_FALSE(store.AddSpecies(&other));
    EXPECT_FALSE(store.WriteAll());
    ::chmod(file().c_str(), 0644);
    EXPECT_EQ(ReadFile(file()), before);
    CountingStore writable(file());
    EXPECT_TRUE(writable.Loaded());
}

TEST_F(StoreOperationsTest, FailedEndEditReportsFailureAndEndsEdit) {
    CountingStore store(file());
    const std::string before = ReadFile(file());
    Species* edited = store.BeginEdit(2);
    edited->SetParam(DV0, 6.0f, true);
    {
        ReadOnlyPath readOnly(ws.species());
        ASSERT_TRUE(readOnly.effective());
        EXPECT_FALSE(store.EndEdit(2, true));
    }
    EXPECT_EQ(ReadFile(file()), before);
    EXPECT_FALSE(store.IsInEdit(2));
    EXPECT_FLOAT_EQ(store.GetSpecies(2)->GetParam(DV0), 6.0f);  // kept for a later write
    EXPECT_EQ(store.notifications, 1);
    ASSERT_TRUE(store.WriteAll());
    SpeciesStore again(file());
    EXPECT_FLOAT_EQ(again.GetSpecies(2)->GetParam(DV0), 6.0f);
}

// ---- comment files --------------------------------------------------------------------------

struct CommentCase {
    const char* title;
    std::string stored;   // comment-file name as the species file holds it
    std::string file;     // the file it would name, relative to the workspace's parent
    bool deleted;
};

void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.title; }

class CommentFileDeleteTest : public SpeciesStoreTest, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(CommentFileDeleteTest, DeletesOnlyInsideProgramFolders) {
    const CommentCase& c = GetParam();
    const std::string outside = ws.base() + "-outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(ws.species() + "/sub");
    WriteFile(outside + "/victim.cmt", "keep me");
    WriteFile(ws.species() + "/ok.cmt", "comment");
    WriteFile(ws.species() + "/sub/deep.cmt", "comment");
    WriteFile(ws.species() + "/scenario.par", "SCENARIO A\n");
    WriteFile(ws.species() + "/notes.txt", "notes");
    WriteFile(ws / "vdwin.ini", "[General Options]\r\n");
    WriteFile(ws / "base.cmt", "comment beside the species folder");
    std::error_code ec;
    std::filesystem::create_symlink(outside + "/victim.cmt", ws.species() + "/link.cmt", ec);
    std::filesystem::create_symlink("scenario.par", ws.species() + "/alias.cmt", ec);
    const std::string leaf = std::filesystem::path(ws.base()).filename().string();
    auto expand = [&](std::string text) {
        for (std::size_t at; (at = text.find("<base>")) != std::string::npos;) text.replace(at, 6, ws.base());
        for (std::size_t at; (at = text.find("<leaf>")) != std::string::npos;) text.replace(at, 6, leaf);
        return text;
    };
    const std::string stored = expand(c.stored);
    const std::string target = expand(c.file);
    Write(Record(1, "Keeper") + Record(2, "Victim", "COMMENTFILE  " + stored + "\r\n"));

    {
        SpeciesStore store(file());
        ASSERT_EQ(store.GetCount(), 2);
        ASSERT_TRUE(store.DeleteSpecies(2));
    }
    EXPECT_EQ(Exists(target), !c.deleted) << target;
    EXPECT_TRUE(Exists(outside + "/victim.cmt"));
    std::filesystem::remove_all(outside, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentFileDeleteTest,
    ::testing::Values(
        CommentCase{"relative to base", "param\\ok.cmt", "<base>/param/ok.cmt", true},
        CommentCase{"other letter case", "PARAM/OK.CMT", "<base>/param/ok.cmt", true},
        CommentCase{"subfolder", "param/sub/deep.cmt", "<base>/param/sub/deep.cmt", true},
        CommentCase{"absolute inside", "<base>/param/ok.cmt", "<base>/param/ok.cmt", true},
        CommentCase{"dot dot escape", "..\\<leaf>-outside\\victim.cmt", "<base>-outside/victim.cmt", false},
        CommentCase{"escape from below", "param/../../<leaf>-outside/victim.cmt", "<base>-outside/victim.cmt", false},
        CommentCase{"absolute outside", "<base>-outside/victim.cmt", "<base>-outside/victim.cmt", false},
        CommentCase{"link leading out", "param/link.cmt", "<base>-outside/victim.cmt", false},
        CommentCase{"drive letter", "C:\\victim.cmt", "<base>-outside/victim.cmt", false},
        CommentCase{"a folder", "param/sub", "<base>/param/sub", false},
        CommentCase{"the base itself", ".", "<base>/param/ok.cmt", false},
        CommentCase{"the species file", "param\\species.par", "<base>/param/species.par", false},
        CommentCase{"the scenario file", "PARAM/Scenario.par", "<base>/param/scenario.par", false},
        CommentCase{"the configuration file", "vdwin.ini", "<base>/vdwin.ini", false},
        CommentCase{"a comment outside the species folder", "base.cmt", "<base>/base.cmt", false},
        CommentCase{"another extension", "param/notes.txt", "<base>/param/notes.txt", false},
        CommentCase{"a .cmt link to the scenario file", "param/alias.cmt", "<base>/param/scenario.par", false}),
    [](const ::testing::TestParamInfo<CommentCase>& info) {
        std::string name;
        for (const char* p = info.param.title; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(StoreOperationsTest, SharedCommentFileIsKept) {
    Write(Record(1, "One", "COMMENTFILE  param\\gamma.cmt\r\n") +
          Record(2, "Two", "COMMENTFILE  param\\gamma.cmt\r\n"));
    {
        SpeciesStore store(file());
        ASSERT_TRUE(store.DeleteSpecies(1));
        ASSERT_TRUE(store.DeleteSpecies(2));
    }
    EXPECT_FALSE(Exists(ws.species() + "/gamma.cmt"));
    Write(Record(1, "One", "COMMENTFILE  param\\gamma.cmt\r\n") +
          Record(2, "Two", "COMMENTFILE  param\\gamma.cmt\r\n"));
    WriteFile(ws.species() + "/gamma.cmt", "gamma comment");
    {
        SpeciesStore store(file());
        ASSERT_TRUE(store.DeleteSpecies(1));
    }
    EXPECT_TRUE(Exists(ws.species() + "/gamma.cmt"));
}

TEST_F(StoreOperationsTest, ACommentFileNamedByAnotherSpeciesUnderAnySpellingIsKept) {
    std::error_code ec;
    std::filesystem::create_symlink("gamma.cmt", ws.species() + "/g2.cmt", ec);
    const std::string spellings[] = {"PARAM\\GAMMA.CMT",          "param/./gamma.cmt", "param/sub/../gamma.cmt",
                                     ws.species() + "/gamma.cmt", "param//gamma.cmt",  "param/g2.cmt"};
    std::filesystem::create_directory(ws.species() + "/sub");
    for (const std::string& other : spellings) {
        WriteFile(ws.species() + "/gamma.cmt", "gamma comment");
        Write(Record(1, "One", "COMMENTFILE  param\\gamma.cmt\r\n") +
              Record(2, "Two", "COMMENTFILE  " + other + "\r\n"));
        {
            SpeciesStore store(file());
            ASSERT_EQ(store.GetCount(), 2) << other;
            ASSERT_TRUE(store.DeleteSpecies(1)) << other;
        }
        EXPECT_TRUE(Exists(ws.species() + "/gamma.cmt")) << other;
    }
}

TEST_F(StoreOperationsTest, AFileOfAnotherKindIsNeverWritten) {
    struct Case {
        const char* why;
        std::string bytes;
        bool notSpecies;
    };
    const Case cases[] = {
        {.why = "a scenario file", .bytes = "SCENARIO Warm\r\nEQULAT 10\r\n", .notSpecies = true},
        {.why = "species and a scenario block", .bytes = Record(1, "A") + "SCENARIO B\r\n", .notSpecies = true},
        {.why = "notes", .bytes = "My species\r\n", .notSpecies = true},
        {.why = "only broken records", .bytes = "ID 1\r\nPARAM DV0 1\r\n*END\r\n", .notSpecies = false},
    };
    for (const Case& c : cases) {
        Write(c.bytes);
        CountingStore store(file());
        EXPECT_FALSE(store.Loaded()) << c.why;
        EXPECT_EQ(store.NotSpeciesFile(), c.notSpecies) << c.why;
        Species added{LQRSstring("Added")};
        EXPECT_FALSE(store.AddSpecies(&added)) << c.why;
        EXPECT_FALSE(store.WriteAll()) << c.why;
        EXPECT_FALSE(store.LastWriteError().empty()) << c.why;
        EXPECT_EQ(ReadFile(file()), c.bytes) << c.why;
    }
    // An empty file or a new one has nothing to lose.
    Write("\r\n");
    SpeciesStore empty(file());
    Species added{LQRSstring("Added")};
    EXPECT_TRUE(empty.AddSpecies(&added));
    SpeciesStore fresh(ws.species() + "/new.par");
    EXPECT_TRUE(fresh.AddSpecies(&added));
    EXPECT_EQ(SpeciesStore(ws.species() + "/new.par").GetCount(), 1);
}

TEST_F(StoreOperationsTest, RemoveWithoutCommentFile) {
    SpeciesStore store(file());
    ASSERT_TRUE(store.RemoveSpecies(7, false));
    EXPECT_TRUE(Exists(ws.species() + "/gamma.cmt"));
    EXPECT_FALSE(store.RemoveSpecies(7, false));
}

// ---- soil-model values of a run ---------------------------------------------------------------

TEST_F(SpeciesStoreTest, EffectiveSoilModelValues) {
    Write(Record(1, "Own", "PARAM  STRMAX 80.0\r\nPARAM  PETCF  0.9\r\n") + Record(2, "Plain") +
          Record(3, "Same", "PARAM  STRMAX 100\r\n"));
    SpeciesStore store(file());
    ws.options().MaxSoilMoistureStorage = 100.0f;
    ws.options().EvapotransporationCoefficient = 0.8f;
    SpeciesStore* previous = SetSpeciesStore(&store);
    EXPECT_FLOAT_EQ(GetEffectiveSTRMAX("Own"), 80.0f);
    EXPECT_FLOAT_EQ(GetEffectivePETCF("Own"), 0.9f);
    EXPECT_FLOAT_EQ(GetEffectiveSTRMAX("Plain"), 100.0f);
    EXPECT_FLOAT_EQ(GetEffectivePETCF("Plain"), 0.8f);
    EXPECT_FLOAT_EQ(GetEffectiveSTRMAX(""), 100.0f);
    EXPECT_FLOAT_EQ(GetEffectiveSTRMAX("own"), 100.0f);  // exact name only
    SetSpeciesStore(nullptr);
    EXPECT_FLOAT_EQ(GetEffectiveSTRMAX("Own"), 100.0f);  // no store yet
    SetSpeciesStore(previous);
}

// A species stored twice under one name (as an earlier version could write) is named when the
// file is read, which changes nothing in it; its second record is held under a name of its own
// (and an id of its own where its id repeats the first's), so it opens, renames and deletes as
// any other, and the file holds it so once it is next written.
TEST_F(SpeciesStoreTest, ASpeciesStoredTwiceIsNamedAndItsSecondRecordCanBeReached) {
    const std::string bytes = OrderedRecord(2, "Moth", "PARAM  DV0    5\r\n") + OrderedRecord(7, "Beetle") +
                              OrderedRecord(2, "Moth", "PARAM  DV0    6\r\n") + OrderedRecord(9, "Moth (2)");
    Write(bytes);
    SpeciesStore store(file());
    ASSERT_EQ(store.GetCount(), 4);
    const std::string note =
        "Species \"Moth\" is stored twice in species.par; the second record (ID 11) is listed as \"Moth (3)\", the "
        "name it is stored under when the file is next written, and can be opened, renamed, exported and deleted by "
        "that name.";
    EXPECT_NE(std::find(store.ValueNotes().begin(), store.ValueNotes().end(), note), store.ValueNotes().end())
        << (store.ValueNotes().empty() ? std::string("no notes") : store.ValueNotes()[0]);
    ASSERT_EQ(store.GetId("Moth (3)"), 11);
    EXPECT_EQ(store.GetSpecies(11)->GetParam(DV0), 6.0f);
    EXPECT_EQ(store.FindByName("Moth")->GetParam(DV0), 5.0f);
    EXPECT_EQ(store.GetId("Moth (2)"), 9);
    EXPECT_EQ(ReadFile(file()), bytes);

    // Renamed in an editor and saved: the file holds both records under their names.
    Species* second = store.BeginEdit(11);
    ASSERT_NE(second, nullptr);
    second->SetName("Moth, spring brood");
    ASSERT_TRUE(store.EndEdit(11, true));
    SpeciesStore again(file());
    EXPECT_TRUE(again.ValueNotes().empty()) << again.ValueNotes()[0];
    ASSERT_NE(again.FindByName("Moth, spring brood"), nullptr);
    EXPECT_EQ(again.FindByName("Moth, spring brood")->GetParam(DV0), 6.0f);
    EXPECT_EQ(again.FindByName("Moth")->GetParam(DV0), 5.0f);

    // Deleted: the first record stays.
    Write(bytes);
    SpeciesStore deleting(file());
    ASSERT_TRUE(deleting.DeleteSpecies(deleting.GetId("Moth (3)")));
    SpeciesStore left(file());
    EXPECT_EQ(left.GetCount(), 3);
    EXPECT_EQ(left.FindByName("Moth")->GetParam(DV0), 5.0f);
    EXPECT_EQ(left.FindByName("Moth (3)"), nullptr);

    // Three times, and a name at the length a record stores: the number still fits.
    const std::string longName(50, 'x');
    Write(Record(1, "Fly") + Record(2, "Fly") + Record(3, "Fly") + Record(4, longName) + Record(5, longName));
    SpeciesStore many(file());
    EXPECT_NE(std::find(many.ValueNotes().begin(), many.ValueNotes().end(),
                        "Species \"Fly\" is stored 3 times in species.par; the records after the first (IDs 2 and 3) "
                        "are listed as \"Fly (2)\" and \"Fly (3)\", the names they are stored under when the file is "
                        "next written, and can be opened, renamed, exported and deleted by those names."),
              many.ValueNotes().end());
    EXPECT_EQ(many.GetNameAt(4), std::string(46, 'x') + " (2)");
}

// A record whose name the store keeps empty, one whose id an earlier record has and one whose ID
// line gives no id it can keep are each kept under a name or id of their own and named when the
// file is read, which changes nothing in it; the next write stores them so.
TEST_F(SpeciesStoreTest, RecordsWithoutANameOrAnIdOfTheirOwnAreKeptAndNamed) {
    const std::string listedAs =
        ", the name it is stored under when the file is next written, and can be opened, "
        "renamed, exported and deleted by that name.";
    const struct {
        const char* why;
        std::string bytes;
        std::vector<std::string> notes;  // besides those on values
        std::vector<std::string> names;  // in store order
        std::vector<int> ids;
    } rows[] = {
        {.why = "a name stripped to nothing",
         .bytes = OrderedRecord(1, "Moth") + OrderedRecord(2, "!"),
         .notes = {"The species record of ID 2 in species.par has no name (\"!\" keeps nothing once the blanks and "
                   "marks a name cannot begin or end with are left out); it is listed as \"Unnamed species (1)\"" +
                   listedAs},
         .names = {"Moth", "Unnamed species (1)"},
         .ids = {1, 2}},
        {.why = "a blank name",
         .bytes = OrderedRecord(4, "   "),
         .notes = {"The species record of ID 4 in species.par has no name; it is listed as \"Unnamed species (1)\"" +
                   listedAs},
         .names = {"Unnamed species (1)"},
         .ids = {4}},
        {.why = "two records of one id under different names",
         .bytes = OrderedRecord(1, "Insect") + OrderedRecord(1, "Other"),
         .notes = {"ID 1 is given to 2 records in species.par: \"Insect\" keeps it, and \"Other\" is listed under ID "
                   "4, the ID it is stored under when the file is next written, so that each is reached by its own "
                   "name."},
         .names = {"Insect", "Other"},
         .ids = {1, 4}},
        {.why = "three records of one id",
         .bytes = OrderedRecord(1, "A") + OrderedRecord(1, "B") + OrderedRecord(1, "C"),
         .notes = {"ID 1 is given to 3 records in species.par: \"A\" keeps it, and \"B\" and \"C\" are listed under "
                   "IDs 5 and 6, the IDs they are stored under when the file is next written, so that each is "
                   "reached by its own name."},
         .names = {"A", "B", "C"},
         .ids = {1, 5, 6}},
        {.why = "an ID line that gives no id",
         .bytes = OrderedRecord(1, "A") + "ID  0x10\r\nSPECIES  Hex\r\n" + kOrderedValues + "*END\r\n",
         .notes = {"Species \"Hex\" is stored in species.par under \"ID  0x10\", which gives it no ID it can keep; it "
                   "is listed under ID 4, the ID it is stored under when the file is next written."},
         .names = {"A", "Hex"},
         .ids = {1, 4}},
        {.why = "a record without a name under an id an earlier record has",
         .bytes = OrderedRecord(1, "Moth") + OrderedRecord(1, "!"),
         .notes = {"The species record of ID 1 in species.par has no name (\"!\" keeps nothing once the blanks and "
                   "marks a name cannot begin or end with are left out); it is listed as \"Unnamed species (1)\"" +
                       listedAs,
                   "ID 1 is given to 2 records in species.par: \"Moth\" keeps it, and \"Unnamed species (1)\" is "
                   "listed under ID 4, the ID it is stored under when the file is next written, so that each is "
                   "reached by its own name."},
         .names = {"Moth", "Unnamed species (1)"},
         .ids = {1, 4}},
        {.why = "a record without a name whose ID line gives no id",
         .bytes = OrderedRecord(1, "A") + "ID  0x10\r\nSPECIES  !\r\n" + kOrderedValues + "*END\r\n",
         .notes = {"The species record under \"ID  0x10\" in species.par has no name (\"!\" keeps nothing once the "
                   "blanks and marks a name cannot begin or end with are left out); it is listed as \"Unnamed "
                   "species (1)\"" +
                       listedAs,
                   "The species record listed as \"Unnamed species (1)\" is stored in species.par under \"ID  "
                   "0x10\", which gives it no ID it can keep; it is listed under ID 4, the ID it is stored under "
                   "when the file is next written."},
         .names = {"A", "Unnamed species (1)"},
         .ids = {1, 4}},
        {.why = "an id the integer before its exponent gives",
         .bytes = "ID  1e1\r\nSPECIES  A\r\n" + kOrderedValues + "*END\r\n",
         .notes = {},
         .names = {"A"},
         .ids = {1}},
    };
    // The notes on the file's records, not on their values.
    auto recordNotes = [](const SpeciesStore& store) {
        std::vector<std::string> notes;
        for (const std::string& note : store.ValueNotes())
            if (note.rfind("Species \"", 0) != 0 || note.find(" is stored ") != std::string::npos)
                notes.push_back(note);
        return notes;
    };
    auto namesAndIds = [](const SpeciesStore& store) {
        std::vector<std::string> names;
        std::vector<int> ids;
        for (const SpeciesItem& item : store.Items()) {
            names.push_back(item.species->GetName());
            ids.push_back(item.id);
        }
        return std::make_pair(names, ids);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(row.bytes);
        SpeciesStore store(file());
        EXPECT_EQ(recordNotes(store), row.notes);
        EXPECT_EQ(namesAndIds(store), std::make_pair(row.names, row.ids));
        EXPECT_EQ(ReadFile(file()), row.bytes);
        ASSERT_TRUE(store.WriteAll());
        SpeciesStore again(file());
        EXPECT_EQ(recordNotes(again), std::vector<std::string>{});
        EXPECT_EQ(namesAndIds(again), std::make_pair(row.names, row.ids));
    }
}

// Two species files put one after the other, both numbered from 1: every action by name reaches
// the record of that name, here and in a merge with another copy.
TEST_F(SpeciesStoreTest, EveryActionByNameReachesTheRecordOfThatName) {
    const std::string bytes =
        OrderedRecord(1, "Insect", "COMMENTFILE  param\\insect.cmt\r\n") + OrderedRecord(2, "Tropical") +
        OrderedRecord(1, "Other", "COMMENTFILE  param\\other.cmt\r\n") + OrderedRecord(2, "Other tropical");
    const std::string insectComment = ws.species() + "/insect.cmt";
    const std::string otherComment = ws.species() + "/other.cmt";
    {
        Write(bytes);
        SpeciesStore store(file());
        Species* edited = store.BeginEdit(store.GetId(LQRSstring("Other")));
        ASSERT_NE(edited, nullptr);
        EXPECT_EQ(edited->GetName(), "Other");
        EXPECT_TRUE(store.EndEdit(store.GetId(LQRSstring("Other")), false));
    }
    {
        Write(bytes);
        WriteFile(insectComment, "insect");
        WriteFile(otherComment, "other");
        {
            SpeciesStore store(file());
            ASSERT_TRUE(store.DeleteSpecies(store.GetId(LQRSstring("Other"))));
            EXPECT_EQ(store.GetId(LQRSstring("Other")), -1);
            EXPECT_NE(store.GetId(LQRSstring("Insect")), -1);
        }
        EXPECT_EQ(Stored(file()), (std::vector<std::string>{"Insect=10", "Tropical=10", "Other tropical=10"}));
        EXPECT_TRUE(Exists(insectComment));
        EXPECT_FALSE(Exists(otherComment));
    }
    {
        Write(bytes);
        MergingStore mine(file());
        SpeciesStore other(file());
        SetDV0(other, "Other", 7);
        ASSERT_TRUE(mine.CopySpecies(-1, LQRSstring("Mine")));
        const std::vector<std::string> expected = {"Insect=10", "Tropical=10", "Other=7", "Other tropical=10",
                                                   "Mine=10"};
        EXPECT_EQ(Stored(file()), expected);
        EXPECT_EQ(Held(mine), expected);
    }
}

// A parameter whose text holds no number (nan, inf, a word) reads as 0 and is named as the record
// holds it, with the 0 the species holds instead; a text that starts with a number is that
// number, and a line of no parameter is not read at all. A value named twice is told by its last
// line. Reading changes nothing in the file.
TEST_F(SpeciesStoreTest, ParametersThatAreNotNumbersAreNamedAsStored) {
    const std::string bytes =
        Record(1, "Wordy",
               "PARAM  DV0    inf\r\nPARAM  THCS   abc\r\nPARAM  PDD    12abc\r\nPARAM  XYZ    nan\r\n"
               "PARAM  dv3    NaN\r\n"
               // The last line of a value stands.
               "PARAM  DV2    nan\r\nPARAM  DV2    0\r\nPARAM  HWS    x\r\nPARAM  HWS    y\r\n") +
        // A number too large for any value reads as 0 too; an exponent is read.
        Record(2, "Large", "PARAM  DV0    1e999\r\nPARAM  PDD    1.5e2\r\n");
    Write(bytes);
    SpeciesStore store(file());
    const Species* species = store.GetSpecies(1);
    ASSERT_NE(species, nullptr);
    EXPECT_EQ(species->GetParam(DV0), 0.0f);
    EXPECT_EQ(species->GetParam(THCS), 0.0f);
    EXPECT_EQ(species->GetParam(PDD), 12.0f);
    EXPECT_EQ(species->GetParam(DV3), 0.0f);
    const std::vector<std::string> expected = {
        "Species \"Wordy\": the value inf of DV0 is not a number; 0 is used instead.",
        "Species \"Wordy\": the value abc of THCS is not a number; 0 is used instead.",
        "Species \"Wordy\": the value NaN of DV3 is not a number; 0 is used instead.",
        "Species \"Wordy\": the value y of HWS is not a number; 0 is used instead.",
        "Species \"Large\": the value 1e999 of DV0 is too large a number; 0 is used instead.",
    };
    ASSERT_NE(store.GetSpecies(2), nullptr);
    EXPECT_EQ(store.GetSpecies(2)->GetParam(DV0), 0.0f);
    EXPECT_EQ(store.GetSpecies(2)->GetParam(PDD), 150.0f);
    // The record's zeros also break the order the editor keeps; those notes are another test's.
    std::vector<std::string> unread;
    for (const std::string& note : store.ValueNotes())
        if (note.find(" is not a number;") != std::string::npos ||
            note.find(" is too large a number;") != std::string::npos)
            unread.push_back(note);
    EXPECT_EQ(unread, expected);
    EXPECT_EQ(ReadFile(file()), bytes);
}

// Soil values the soil-model dialog would not take are told, one sentence each, named as the
// record holds them: numbers are used as stored, a value that is no finite number reads as 0.
TEST_F(SpeciesStoreTest, SoilValuesTheDialogWouldRefuseAreNoted) {
    struct Case {
        const char* lines;
        float strmax;  // as held after reading
        float petcf;
        const char* note;  // "": none
    };
    const Case cases[] = {
        {.lines = "PARAM  STRMAX 80.0\r\nPARAM  PETCF  0.9\r\n", .strmax = 80, .petcf = 0.9f, .note = ""},
        {.lines = "PARAM  STRMAX 200\r\nPARAM  PETCF  0.4\r\n", .strmax = 200, .petcf = 0.4f, .note = ""},
        {.lines = "PARAM  STRMAX -1.000000\r\n", .strmax = -1, .petcf = -1, .note = ""},  // the mark of none
        {.lines = "PARAM  STRMAX -5.000000\r\n",
         .strmax = -5,
         .petcf = -1,
         .note = "Species \"A\": the value -5.000000 of STRMAX lies outside 0.0001 to 200, the range its dialog "
                 "accepts; it is used as stored."},
        {.lines = "PARAM  STRMAX 0\r\n", .strmax = 0, .petcf = -1, .note = "the value 0 of STRMAX lies outside"},
        {.lines = "PARAM  STRM   250\r\n", .strmax = 250, .petcf = -1, .note = "the value 250 of STRMAX lies"},
        {.lines = "PARAM  PETCF  -0.8\r\n", .strmax = -1, .petcf = -0.8f, .note = "the value -0.8 of PETCF lies"},
        {.lines = "PARAM  STRMAX 2.5e2\r\n", .strmax = 250, .petcf = -1, .note = "the value 2.5e2 of STRMAX lies"},
        // A number too large for a value reads as 0, as a text without a number does, named as held.
        {.lines = "PARAM  PETCF  1e39\r\n",
         .strmax = -1,
         .petcf = 0,
         .note = "Species \"A\": the value 1e39 of PETCF is too large a number; 0 is used instead, which lies outside "
                 "0.4 to 1.5, the range its dialog accepts."},
        {.lines = "PARAM  STRMAX 1e999\r\n", .strmax = 0, .petcf = -1, .note = "the value 1e999 of STRMAX is too"},
        // A text that holds no number reads as 0, named as held, with its range once.
        {.lines = "PARAM  PETCF  nan\r\n",
         .strmax = -1,
         .petcf = 0,
         .note = "Species \"A\": the value nan of PETCF is not a number; 0 is used instead, which lies outside 0.4 "
                 "to 1.5, the range its dialog accepts."},
        {.lines = "PARAM  STRM   none\r\n",
         .strmax = 0,
         .petcf = -1,
         .note = "the value none of STRMAX is not a number; 0 is used instead, which lies outside 0.0001 to 200,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        Write(OrderedRecord(1, "A", c.lines));
        SpeciesStore store(file());
        const Species* species = store.GetSpecies(1);
        ASSERT_NE(species, nullptr);
        EXPECT_EQ(species->GetSTRMAX(), c.strmax);
        EXPECT_EQ(species->GetPETCF(), c.petcf);
        if (*c.note) {
            ASSERT_EQ(store.ValueNotes().size(), 1u);
            EXPECT_NE(store.ValueNotes()[0].find(c.note), std::string::npos) << store.ValueNotes()[0];
        } else {
            EXPECT_TRUE(store.ValueNotes().empty());
        }
    }
    // One note a value, in the file's order; reading again starts afresh, and reading changes
    // nothing in the file.
    const std::string bytes = OrderedRecord(3, "B", "PARAM  STRMAX -5\r\nPARAM  PETCF  -2\r\n") +
                              OrderedRecord(4, "C") + OrderedRecord(5, "D", "PARAM  PETCF  9\r\n");
    Write(bytes);
    SpeciesStore store(file());
    ASSERT_EQ(store.ValueNotes().size(), 3u);
    EXPECT_EQ(store.ValueNotes()[0].substr(0, 30), "Species \"B\": the value -5 of S");
    EXPECT_EQ(store.ValueNotes()[1].substr(0, 30), "Species \"B\": the value -2 of P");
    EXPECT_EQ(store.ValueNotes()[2].substr(0, 29), "Species \"D\": the value 9 of P");
    ASSERT_TRUE(store.ReadAll());
    EXPECT_EQ(store.ValueNotes().size(), 3u);
    EXPECT_EQ(ReadFile(file()), bytes);
}

// A parameter outside its table's range is dropped as the record's rule says, the value held
// before it used instead (0 unless an earlier line gave one), and named as the record holds it.
TEST_F(SpeciesStoreTest, ParametersOutsideTheirTableRangeAreNamedWithTheValueUsed) {
    struct Case {
        const char* lines;
        SpeciesParam param;
        float used;
        const char* note;  // "": none
    };
    const std::string range = ", the range its dialog accepts; ";
    const Case cases[] = {
        {.lines = "PARAM  THCS   -1e10\r\n",
         .param = THCS,
         .used = 0.0f,
         .note = "Species \"A\": the value -1e10 of THCS lies outside 0 to 1, the range its dialog accepts; 0 is "
                 "used instead."},
        {.lines = "PARAM  DV0    99\r\n",
         .param = DV0,
         .used = 10.0f,
         .note = "Species \"A\": the value 99 of DV0 lies outside -10 to 50, the range its dialog accepts; 10 is used "
                 "instead."},
        {.lines = "PARAM  LT1    23.95\r\n",
         .param = LT1,
         .used = 0.0f,
         .note = "Species \"A\": the value 23.95 of LT1 lies outside 0 to 23.9, the range its dialog accepts; 0 is "
                 "used instead."},
        {.lines = "PARAM  TTHS   5\r\n",
         .param = TTHS,
         .used = 0.0f,
         .note = "Species \"A\": the value 5 of TTHS lies outside 10 to 50, the range its dialog accepts (or 0, which "
                 "switches it off); 0 is used instead."},
        {.lines = "PARAM  THCS   1\r\n", .param = THCS, .used = 1.0f, .note = ""},
        {.lines = "PARAM  TTHS   0\r\n", .param = TTHS, .used = 0.0f, .note = ""},
        // The last line of a value stands.
        {.lines = "PARAM  THCS   7\r\nPARAM  THCS   0.5\r\n", .param = THCS, .used = 0.5f, .note = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string bytes = OrderedRecord(1, "A", c.lines);
        Write(bytes);
        SpeciesStore store(file());
        const Species* species = store.GetSpecies(1);
        ASSERT_NE(species, nullptr);
        EXPECT_EQ(species->GetParam(c.param), c.used);
        EXPECT_EQ(store.ValueNotes(), *c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
        EXPECT_EQ(ReadFile(file()), bytes);
    }
}

// Values that lie each within its own range but out of the order the species editor keeps
// between neighbours (at least 0.001 apart) are told, one sentence a pair, and used as stored.
TEST_F(SpeciesStoreTest, ValuesOutOfTheEditorsOrderAreNoted) {
    const std::string tail = ", though the species editor keeps ";
    const std::string used = "; both are used as stored.";
    struct Case {
        const char* lines;  // after the ordered values
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {.lines = "", .notes = {}},
        {.lines = "PARAM  TTHS   0\r\n", .notes = {}},  // switched off
        {.lines = "PARAM  TTHS   26\r\nPARAM  DV1    10.5\r\n", .notes = {}},
        {.lines = "PARAM  DV0    8\r\nPARAM  DV1    5\r\n",
         .notes = {"Species \"A\": DV0 is 8 and DV1 5" + tail + "DV1 at least 0.001 above DV0" + used}},
        {.lines = "PARAM  DV1    10.0005\r\n",
         .notes = {"Species \"A\": DV0 is 10 and DV1 10.0005" + tail + "DV1 at least 0.001 above DV0" + used}},
        {.lines = "PARAM  DV2    12\r\n",
         .notes = {"Species \"A\": DV1 is 15 and DV2 12" + tail + "DV2 at least 0.001 above DV1" + used}},
        {.lines = "PARAM  SM3    0.5\r\n",
         .notes = {"Species \"A\": SM2 is 0.8 and SM3 0.5" + tail + "SM3 at least 0.001 above SM2" + used}},
        {.lines = "PARAM  TTCS   20\r\n",
         .notes = {"Species \"A\": TTCS is 20 and DV1 15" + tail + "DV1 at least 0.001 above TTCS" + used}},
        {.lines = "PARAM  TTHS   20\r\n",
         .notes = {"Species \"A\": DV2 is 25 and TTHS 20" + tail + "TTHS at least 0.001 above DV2 (or TTHS at 0)" +
                   used}},
        {.lines = "PARAM  SM0    5\r\nPARAM  DV0    40\r\n",
         .notes = {"Species \"A\": DV0 is 40 and DV1 15" + tail + "DV1 at least 0.001 above DV0" + used,
                   "Species \"A\": SM0 is 5 and SM1 0.2" + tail + "SM1 at least 0.001 above SM0" + used}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string bytes = OrderedRecord(1, "A", c.lines);
        Write(bytes);
        SpeciesStore store(file());
        EXPECT_EQ(store.ValueNotes(), c.notes);
        EXPECT_EQ(ReadFile(file()), bytes);
    }
    // Kept as read: DV0 8 above DV1 5.
    Write(OrderedRecord(1, "A", "PARAM  DV0    8\r\nPARAM  DV1    5\r\n"));
    SpeciesStore store(file());
    EXPECT_EQ(store.GetSpecies(1)->GetParam(DV0), 8.0f);
    EXPECT_EQ(store.GetSpecies(1)->GetParam(DV1), 5.0f);

    // A record without values holds 0 everywhere: every pair the editor keeps apart, except
    // the switched-off TTHS, is named, in the order of the parameter table.
    Write(Record(1, "Bare"));
    SpeciesStore bare(file());
    std::vector<std::string> pairs;
    for (const std::string& note : bare.ValueNotes()) pairs.push_back(note.substr(16, note.find(", though") - 16));
    EXPECT_EQ(pairs, (std::vector<std::string>{"DV0 is 0 and DV1 0", "DV1 is 0 and DV2 0", "DV2 is 0 and DV3 0",
                                               "SM0 is 0 and SM1 0", "SM1 is 0 and SM2 0", "SM2 is 0 and SM3 0",
                                               "TTCS is 0 and DV1 0"}));
}

TEST_F(SpeciesStoreTest, CommonSoilModelValuesAreTheSharedValuesWhateverTheyAre) {
    Write(Record(1, "Own", "PARAM  STRMAX 80.0\r\nPARAM  PETCF  0.9\r\n") + Record(2, "Plain") +
          Record(3, "Same", "PARAM  STRMAX 100\r\n") +
          Record(4, "Negative", "PARAM  STRMAX -5\r\nPARAM  PETCF  -2\r\n") +
          Record(5, "Twin", "PARAM  STRMAX -5\r\nPARAM  PETCF  -2\r\n"));
    SpeciesStore store(file());
    SpeciesStore* previous = SetSpeciesStore(&store);
    const std::optional<float> none;
    struct Case {
        float storage;  // the options' values
        float coefficient;
        const char* a;
        const char* b;
        std::optional<float> strmax;
        std::optional<float> petcf;
    };
    const Case cases[] = {
        {.storage = 100, .coefficient = 0.8f, .a = "Plain", .b = "Plain", .strmax = 100.0f, .petcf = 0.8f},
        {.storage = 100, .coefficient = 0.8f, .a = "Same", .b = "Plain", .strmax = 100.0f, .petcf = 0.8f},
        {.storage = 100, .coefficient = 0.8f, .a = "Own", .b = "Plain", .strmax = none, .petcf = none},
        {.storage = 100, .coefficient = 0.8f, .a = "Own", .b = "Same", .strmax = none, .petcf = none},
        {.storage = 80, .coefficient = 0.8f, .a = "Own", .b = "Plain", .strmax = 80.0f, .petcf = none},
        // Options stored as -1 (kept as stored): the two share -1, which marks no disagreement.
        {.storage = -1, .coefficient = -1, .a = "Plain", .b = "Plain", .strmax = -1.0f, .petcf = -1.0f},
        {.storage = -1, .coefficient = 0.8f, .a = "Plain", .b = "Same", .strmax = none, .petcf = 0.8f},
        {.storage = 100, .coefficient = 0.8f, .a = "Negative", .b = "Twin", .strmax = -5.0f, .petcf = -2.0f},
        {.storage = -5, .coefficient = -2, .a = "Negative", .b = "Plain", .strmax = -5.0f, .petcf = -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b + " with " + std::to_string(c.storage));
        ws.options().MaxSoilMoistureStorage = c.storage;
        ws.options().EvapotransporationCoefficient = c.coefficient;
        EXPECT_EQ(CommonSTRMAX(c.a, c.b), c.strmax);
        EXPECT_EQ(CommonSTRMAX(c.b, c.a), c.strmax);
        EXPECT_EQ(CommonPETCF(c.a, c.b), c.petcf);
    }
    SetSpeciesStore(previous);
}

// ---- changes of another program -----------------------------------------------------------

// What another copy or program wrote into the file since the store read it is read in before the
// store's next rewrite, and told: nothing either wrote is lost.
TEST_F(SpeciesStoreTest, ARewriteTakesInWhatAnotherProgramChanged) {
    const struct {
        const char* why;
        void (*other)(SpeciesStore&);
        void (*mine)(SpeciesStore&);
        std::vector<std::string> stored;
        const char* told;  // a line of the note, nullptr: none
    } cases[] = {
        {.why = "both added one",
         .other = [](SpeciesStore& s) { ASSERT_TRUE(s.CopySpecies(-1, LQRSstring("Theirs"))); },
         .mine = [](SpeciesStore& s) { ASSERT_TRUE(s.CopySpecies(-1, LQRSstring("Mine"))); },
         .stored = {"Alpha=10", "Beta=10", "Theirs=10", "Mine=10"},  // theirs keeps the id both took
         .told = "\nadded \"Theirs\""},
        {.why = "they changed one, I added one",
         .other = [](SpeciesStore& s) { SetDV0(s, "Beta", 7); },
         .mine = [](SpeciesStore& s) { ASSERT_TRUE(s.CopySpecies(-1, LQRSstring("Mine"))); },
         .stored = {"Alpha=10", "Beta=7", "Mine=10"},
         .told = "\nchanged \"Beta\""},
        {.why = "they removed one, I changed another",
         .other = [](SpeciesStore& s) { ASSERT_TRUE(s.DeleteSpecies(s.GetId(LQRSstring("Beta")))); },
         .mine = [](SpeciesStore& s) { SetDV0(s, "Alpha", 8); },
         .stored = {"Alpha=8"},
         .told = "\nremoved \"Beta\""},
        {.why = "both changed one",
         .other = [](SpeciesStore& s) { SetDV0(s, "Alpha", 7); },
         .mine = [](SpeciesStore& s) { SetDV0(s, "Alpha", 8); },
         .stored = {"Alpha=8", "Beta=10", "Alpha (2)=7"},
         .told = "\nchanged here and there, the other's kept as \"Alpha (2)\""},
        {.why = "nothing changed there",
         .other = [](SpeciesStore&) {},
         .mine = [](SpeciesStore& s) { ASSERT_TRUE(s.CopySpecies(-1, LQRSstring("Mine"))); },
         .stored = {"Alpha=10", "Beta=10", "Mine=10"},
         .told = nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta"));
        MergingStore mine(file());
        {
            SpeciesStore other(file());
            c.other(other);
        }
        c.mine(mine);
        EXPECT_EQ(Stored(file()), c.stored);
        ASSERT_EQ(mine.notes.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(mine.notes[0].find(c.told), std::string::npos) << mine.notes[0];
        }
        // The store holds what the file holds.
        std::vector<std::string> held;
        for (const SpeciesItem& item : mine.Items())
            held.push_back(item.species->GetName() + "=" + FormatGeneral(item.species->GetParam(LQRSstring("DV0"))));
        EXPECT_EQ(held, c.stored);
    }
}

// A save that cannot be written (a link leading outside the working folder, a folder that may
// not be written) fails with that reason alone: what another program changed in the file
// meanwhile is not read in for it, nor told as read in, and the file keeps the other's content.
TEST_F(SpeciesStoreTest, ASaveThatCannotBeWrittenReadsNothingInAndFailsWithItsReason) {
    testfiles::TempDir elsewhere;
    testfiles::InFolder working(ws.base());
    struct Case {
        const char* why;
        bool link;  // the species file is a link to a file outside the working folder
        const char* reason;
    };
    const Case cases[] = {
        {.why = "a link outside the working folder",
         .link = true,
         .reason = "it is a symbolic link to a file outside the working folder"},
        {.why = "a folder without write permission", .link = false, .reason = "the folder cannot be written to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string real = c.link ? elsewhere / "species.par" : file();
        if (c.link) fs::create_symlink(real, file());
        WriteFile(real, OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta"));
        MergingStore mine(file());
        ASSERT_TRUE(mine.Loaded());
        const std::string theirs = OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta", "PARAM  DV0    7\r\n");
        WriteFile(real, theirs);
        if (!c.link) ::chmod(ws.species().c_str(), 0555);
        EXPECT_NE(mine.WriteProblem().find(c.reason), std::string::npos) << mine.WriteProblem();
        EXPECT_FALSE(mine.CopySpecies(-1, LQRSstring("Mine")));
        EXPECT_NE(mine.LastWriteError().find(c.reason), std::string::npos) << mine.LastWriteError();
        EXPECT_TRUE(mine.notes.empty()) << mine.notes[0];
        EXPECT_EQ(mine.GetSpecies(2)->GetParam(DV0), 10.0f);
        EXPECT_EQ(mine.GetCount(), 2);
        ::chmod(ws.species().c_str(), 0755);
        EXPECT_EQ(ReadFile(real), theirs);
        fs::remove(file());
    }
}

// A change whose write fails after the rewrite read another copy's changes in (a full disk) keeps
// what it read in, and the next save stores each species of the other's once: what was read in,
// also kept beside, is not taken for a change of this copy and read in a second time. A species of
// the other's renamed for a new species whose write failed gets its name back.
TEST_F(SpeciesStoreTest, AWriteThatFailsAfterReadingInLeavesTheOthersSpeciesOnceAtTheNextSave) {
    const struct {
        const char* why;
        void (*other)(SpeciesStore&);
        bool (*mine)(SpeciesStore&);  // the change whose write fails
        std::vector<std::string> stored;
    } rows[] = {
        {.why = "a new species under the name of one the other added",
         .other = [](SpeciesStore& s) { ASSERT_TRUE(s.CopySpecies(s.GetId(LQRSstring("Alpha")), "Delta")); },
         .mine =
             [](SpeciesStore& s) {
                 Species delta(*s.GetSpecies(s.GetId(LQRSstring("Beta"))), true);
                 delta.SetName("Delta");
                 return s.AddSpecies(&delta);
             },
         .stored = {"Alpha=10", "Beta=12", "Delta=10"}},
        {.why = "New over a species the other changed",
         .other = [](SpeciesStore& s) { SetDV0(s, "Beta", 7); },
         .mine =
             [](SpeciesStore& s) {
                 Species copy(*s.GetSpecies(s.GetId(LQRSstring("Alpha"))), false);
                 copy.SetName("Beta");
                 return s.ReplaceSpecies(s.GetId(LQRSstring("Beta")), copy);
             },
         .stored = {"Alpha=10", "Beta=7"}},
        {.why = "a change of a species the other changed too",
         .other = [](SpeciesStore& s) { SetDV0(s, "Alpha", 7); },
         .mine =
             [](SpeciesStore& s) {
                 const int id = s.GetId(LQRSstring("Alpha"));
                 s.BeginEdit(id)->SetParam(LQRSstring("DV0"), 8.0f, true);
                 return s.EndEdit(id, true);
             },
         .stored = {"Alpha=8", "Beta=12", "Alpha (2)=7"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta", "PARAM  DV0    12\r\n"));
        MergingStore mine(file());
        {
            SpeciesStore other(file());
            row.other(other);
        }
        const std::string before = ReadFile(file());
        {
            testfiles::FileSizeLimit limit(16);
            EXPECT_FALSE(row.mine(mine));
        }
        EXPECT_EQ(ReadFile(file()), before);
        ASSERT_EQ(mine.notes.size(), 1u);
        ASSERT_TRUE(mine.WriteAll());
        EXPECT_EQ(Stored(file()), row.stored);
        EXPECT_EQ(Held(mine), row.stored);
    }
}

// The other's species kept beside one of a name as long as a record keeps takes a numbered name
// that the record stores whole, so that the file and the store hold two names, not one twice.
TEST_F(SpeciesStoreTest, TheOthersSpeciesKeptBesideALongNameHasANameTheFileKeeps) {
    const std::string longName(50, 'A');
    const std::string numbered = std::string(46, 'A') + " (2)";  // 50 bytes, as a record keeps
    Write(OrderedRecord(1, longName));
    MergingStore mine(file());
    {
        SpeciesStore other(file());
        SetDV0(other, longName.c_str(), 7);
    }
    SetDV0(mine, longName.c_str(), 8);
    const std::vector<std::string> expected = {longName + "=8", numbered + "=7"};
    EXPECT_EQ(Stored(file()), expected);
    std::vector<std::string> held;
    for (const SpeciesItem& item : mine.Items())
        held.push_back(item.species->GetName() + "=" + FormatGeneral(item.species->GetParam(LQRSstring("DV0"))));
    EXPECT_EQ(held, expected);
}

// A file that another program made into something else is not written over.
TEST_F(SpeciesStoreTest, AFileThatNoLongerHoldsSpeciesIsNotWrittenOver) {
    Write(OrderedRecord(1, "Alpha"));
    SpeciesStore store(file());
    Write("SCENARIO Warmer\r\n");
    EXPECT_FALSE(store.CopySpecies(-1, LQRSstring("Mine")));
    EXPECT_NE(store.LastWriteError().find("was changed by another program since it was read"), std::string::npos)
        << store.LastWriteError();
    EXPECT_EQ(ReadFile(file()), "SCENARIO Warmer\r\n");
}

// Two copies of the program in two working folders on one species file, each adding a species in
// turn: each keeps what the other added.
TEST_F(SpeciesStoreTest, TwoCopiesOnOneFileLoseNothing) {
    Write(OrderedRecord(1, "Alpha"));
    SpeciesStore here(file());
    for (const char* name : {"First", "Second"}) {
        const std::string told = testfiles::ToldByAnotherProcess([&] {
            SpeciesStore there(file());
            return there.CopySpecies(-1, LQRSstring(std::string("There ") + name)) ? std::string("y")
                                                                                   : there.LastWriteError();
        });
        ASSERT_EQ(told, "y");
        ASSERT_TRUE(here.CopySpecies(-1, LQRSstring(std::string("Here ") + name)));
    }
    // The first time both took the same next id: the other's, in the file already, keeps it, and
    // the one added here is numbered after. The second time the other, reading the file afresh,
    // takes an id after this copy's.
    EXPECT_EQ(Stored(file()), (std::vector<std::string>{"Alpha=10", "There First=10", "Here First=10", "Here Second=10",
                                                        "There Second=10"}));
}

// Records that the reading kept under an id or a name of their own (their ID line gives an id an
// earlier record holds; their name is another's) are known again in the same file cut short by
// another program before any copy wrote it, where its reading gives them other ids or names: the
// save holds each once.
TEST_F(SpeciesStoreTest, RecordsKeptUnderIdsOrNamesOfTheirOwnAreKnownAgainInAFileCutShort) {
    const struct {
        const char* why;
        std::string file;
        std::string cut;
        std::vector<std::string> stored;
    } cases[] = {
        {.why = "a repeated id, given the next after every id",
         .file = OrderedRecord(1, "Beta") + OrderedRecord(1, "Alpha") + OrderedRecord(9, "Gamma"),
         .cut = OrderedRecord(1, "Beta") + OrderedRecord(1, "Alpha") + "ID  3\r\nSPECIES  Delta\r\n",
         .stored = {"Beta=5", "Gamma=10", "Alpha=10"}},
        {.why = "a repeated name, numbered after the record of a lower id",
         .file = OrderedRecord(2, "Beta") + OrderedRecord(5, "Alpha") + OrderedRecord(1, "Alpha"),
         .cut = OrderedRecord(2, "Beta") + OrderedRecord(5, "Alpha") + "ID  1\r\nSPECIES  Al",
         .stored = {"Alpha=10", "Beta=5", "Alpha (2)=10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Write(c.file);
        MergingStore a(file());
        Write(c.cut);
        SetDV0(a, "Beta", 5);
        EXPECT_EQ(Stored(file()), c.stored);
        EXPECT_EQ(Held(a), Stored(file()));
    }
}

// A's change of Alpha that B kept beside its own change under Alpha's name (B renamed its Alpha to
// Delta) is A's Alpha already: where A keeps Alpha as it wrote it, open with a change not saved
// yet, it is not taken in a second time; where A's Alpha takes B's change, it comes in.
TEST_F(SpeciesStoreTest, ARecordTheOtherKeptBesideAsThisCopyWroteItIsNotHeldTwice) {
    const struct {
        const char* why;
        bool open;
        std::vector<std::string> stored;
    } cases[] = {
        {.why = "open with a change in A", .open = true, .stored = {"Alpha=7", "Delta=10"}},
        {.why = "kept as written in A", .open = false, .stored = {"Delta=10", "Alpha=7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Write(OrderedRecord(1, "Alpha"));
        SpeciesStore a(file());
        SpeciesStore b(file());
        SetDV0(a, "Alpha", 7);
        Species* renamed = b.BeginEdit(1);
        ASSERT_NE(renamed, nullptr);
        renamed->SetName(LQRSstring("Delta"));
        ASSERT_TRUE(b.EndEdit(1, true));
        ASSERT_EQ(Stored(file()), (std::vector<std::string>{"Delta=10", "Alpha=7"}));
        if (c.open) {
            Species* open = a.BeginEdit(1);
            ASSERT_NE(open, nullptr);
            open->SetParam(DV0, 9, true);
        }
        ASSERT_TRUE(a.WriteAll());
        EXPECT_EQ(Stored(file()), c.stored);
        if (c.open) a.EndEdit(1, false);
        EXPECT_EQ(Held(a), c.stored);
    }
}

// A's save of Delta that B kept beside under a numbered name (B held Delta open with a change and
// wrote its own saved Delta) is A's Delta already: where A holds Delta as it wrote it, open with a
// change not saved yet, it is not taken in a second time beside it. A copy of Delta that B made
// under a numbered name once it held Delta as A wrote it is B's own species, and comes in.
TEST_F(SpeciesStoreTest, ARecordTheOtherKeptBesideUnderANumberedNameIsNotHeldTwice) {
    const std::string fifty(50, 'x');  // numbered, cut so that the number fits
    const std::string cut(46, 'x');
    const struct {
        const char* why;
        std::string name;
        bool otherHoldsItOpen;  // else B copies it under its name numbered "(2)"
        std::vector<std::string> stored;
    } rows[] = {
        {.why = "kept beside by B", .name = "Delta", .otherHoldsItOpen = true, .stored = {"Delta=16", "Delta (2)=10"}},
        {.why = "kept beside by B under a name cut for its number",
         .name = fifty,
         .otherHoldsItOpen = true,
         .stored = {fifty + "=16", cut + " (2)=10"}},
        {.why = "copied by B", .name = "Delta", .otherHoldsItOpen = false, .stored = {"Delta=16", "Delta (2)=16"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(OrderedRecord(1, row.name));
        SpeciesStore a(file());
        SpeciesStore b(file());
        if (row.otherHoldsItOpen) {
            Species* open = b.BeginEdit(1);
            ASSERT_NE(open, nullptr);
            open->SetParam(DV0, 11, true);
        }
        SetDV0(a, row.name.c_str(), 16);
        const std::string numbered = (row.name == fifty ? cut : row.name) + " (2)";
        if (row.otherHoldsItOpen) {
            ASSERT_TRUE(b.WriteAll());
            ASSERT_EQ(Stored(file()), (std::vector<std::string>{row.name + "=10", numbered + "=16"}));
            b.EndEdit(1, false);
        } else {
            ASSERT_TRUE(b.WriteAll());  // takes in A's save
            ASSERT_TRUE(b.CopySpecies(1, LQRSstring(numbered)));
        }
        Species* open = a.BeginEdit(1);
        ASSERT_NE(open, nullptr);
        open->SetParam(DV0, 23, true);
        ASSERT_TRUE(a.WriteAll());
        EXPECT_EQ(Stored(file()), row.stored);
        a.EndEdit(1, false);
        EXPECT_EQ(Held(a), row.stored);
    }
}

// Records whose ID lines give no id of their own (none, or one an earlier record holds) take ids
// from each reading. Another copy B that read the file after another program added a record gave
// them other ids and stored them so: A, holding one of them open, knows each again in the file
// under the id stored there and holds it once; and so does B, holding it open too, once A stored
// them under its ids.
TEST_F(SpeciesStoreTest, RecordsAnotherCopyStoredUnderIdsItsOwnReadingGaveAreHeldOnce) {
    const struct {
        const char* why;
        int id;  // the ID line of the records after Alpha
    } rows[] = {
        {.why = "ID lines that give no id", .id = 0},
        {.why = "an id an earlier record holds", .id = 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(OrderedRecord(1, "Alpha") + OrderedRecord(row.id, "Moth") + OrderedRecord(row.id, "Gnat"));
        MergingStore a(file());
        ASSERT_NE(a.BeginEdit(a.GetId(LQRSstring("Moth"))), nullptr);
        std::ofstream(file(), std::ios::binary | std::ios::app) << OrderedRecord(row.id, "Fly");
        SpeciesStore b(file());
        ASSERT_TRUE(b.WriteAll());
        ASSERT_NE(b.BeginEdit(b.GetId(LQRSstring("Moth"))), nullptr);
        auto sorted = [](std::vector<std::string> names) {
            std::sort(names.begin(), names.end());
            return names;
        };
        SetDV0(a, "Alpha", 5);
        EXPECT_EQ(sorted(Stored(file())), (std::vector<std::string>{"Alpha=5", "Fly=10", "Gnat=10", "Moth=10"}));
        EXPECT_EQ(sorted(Held(a)), sorted(Stored(file())));
        SetDV0(b, "Gnat", 6);
        EXPECT_EQ(sorted(Stored(file())), (std::vector<std::string>{"Alpha=5", "Fly=10", "Gnat=6", "Moth=10"}));
        EXPECT_EQ(sorted(Held(b)), sorted(Stored(file())));
    }
}

// Another copy, whose merges numbered names by the names it held, stored A's "Alpha (2)" under
// an id and a number of its own: A knows it again by its text but for the ID line and the number,
// and holds it once, where A holds it open and where the file it finds is not whole.
TEST_F(SpeciesStoreTest, ARecordAnotherCopyStoredUnderAnotherIdAndNumberIsHeldOnce) {
    const std::string fifty(50, 'x');  // numbered, cut so that the number fits
    const struct {
        const char* why;
        std::string here;   // the name this copy holds
        std::string there;  // the name the other stored it under
        bool whole;         // the file as the other leaves it is whole
        bool open;          // open in an editor here
    } rows[] = {
        {.why = "open here", .here = "Alpha (2)", .there = "Alpha (3)", .whole = true, .open = true},
        {.why = "the file not whole", .here = "Alpha (2)", .there = "Alpha (3)", .whole = false, .open = false},
        {.why = "a long name, numbered there",
         .here = fifty,
         .there = std::string(46, 'x') + " (2)",
         .whole = true,
         .open = true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, row.here, "PARAM  DV0    7\r\n") + OrderedRecord(3, "Beta"));
        MergingStore a(file());
        if (row.open) {
            ASSERT_NE(a.BeginEdit(2), nullptr);
        }
        Write(OrderedRecord(1, "Alpha") + OrderedRecord(3, "Beta") +
              OrderedRecord(9, row.there, "PARAM  DV0    7\r\n") + (row.whole ? "" : "ID  10\r\nSPECIES  Ga"));
        SetDV0(a, "Beta", 5);
        std::vector<std::string> stored = Stored(file());
        std::sort(stored.begin(), stored.end());
        std::vector<std::string> expected = {"Alpha=10", "Beta=5", row.here + "=7"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored, expected);
        std::vector<std::string> held = Held(a);
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, stored);
    }
}

// A's reading gave a record whose ID line gives no id its name "Alpha"; B, reading the file after
// another program added an "Alpha" of ID 1, named it "Alpha (2)" and stored it so. A, holding it
// open, knows it again by the base of its name, takes the name the file holds and holds it once;
// and so does B after A's save.
TEST_F(SpeciesStoreTest, ARecordAnotherCopysReadingNamedOtherwiseIsHeldOnce) {
    Write(OrderedRecord(0, "Alpha", "PARAM  DV0    7\r\n") + OrderedRecord(5, "Beta"));
    MergingStore a(file());
    const int open = a.GetId(LQRSstring("Alpha"));
    ASSERT_NE(a.BeginEdit(open), nullptr);
    std::ofstream(file(), std::ios::binary | std::ios::app) << OrderedRecord(1, "Alpha");
    SpeciesStore b(file());
    ASSERT_TRUE(b.WriteAll());
    ASSERT_NE(b.BeginEdit(b.GetId(LQRSstring("Alpha (2)"))), nullptr);
    auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    SetDV0(a, "Beta", 5);
    EXPECT_EQ(sorted(Stored(file())), (std::vector<std::string>{"Alpha (2)=7", "Alpha=10", "Beta=5"}));
    EXPECT_EQ(sorted(Held(a)), sorted(Stored(file())));
    EXPECT_EQ(a.GetSpecies(open)->GetName(), "Alpha (2)");
    ASSERT_TRUE(b.WriteAll());
    EXPECT_EQ(sorted(Stored(file())), (std::vector<std::string>{"Alpha (2)=7", "Alpha=10", "Beta=5"}));
    EXPECT_EQ(sorted(Held(b)), sorted(Stored(file())));
}

// A kept B's change of Alpha beside its own as "Alpha (2)" and then deleted its Alpha. B, holding
// Alpha open, knows its Alpha in "Alpha (2)" and holds it once, under its own name.
TEST_F(SpeciesStoreTest, ASpeciesTheOtherKeptBesideAndThenDeletedTheOriginalOfIsHeldOnce) {
    Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta"));
    SpeciesStore a(file());
    MergingStore b(file());
    SetDV0(b, "Alpha", 7);
    ASSERT_NE(b.BeginEdit(1), nullptr);
    SetDV0(a, "Alpha", 8);
    ASSERT_TRUE(a.DeleteSpecies(1));
    ASSERT_EQ(Stored(file()), (std::vector<std::string>{"Beta=10", "Alpha (2)=7"}));
    SetDV0(b, "Beta", 5);
    EXPECT_EQ(Stored(file()), (std::vector<std::string>{"Alpha=7", "Beta=5"}));
    EXPECT_EQ(Held(b), Stored(file()));
}

// Another copy changed Beta and kept this copy's Beta beside it as "Beta (2)" under the id this copy
// holds Gamma by (its reading had given Gamma another). This copy, with a change of Beta pending in
// an editor, holds its Beta already: it takes the other's change beside, and Gamma once.
TEST_F(SpeciesStoreTest, ThisCopysVersionTheOtherKeptBesideUnderAnIdOfAnotherIsNotTakenAsAChange) {
    Write(OrderedRecord(1, "Beta") + OrderedRecord(2, "Gamma", "PARAM  DV0    12\r\n"));
    MergingStore a(file());
    Species* open = a.BeginEdit(1);
    ASSERT_NE(open, nullptr);
    open->SetParam(DV0, 9, true);
    Write(OrderedRecord(1, "Beta", "PARAM  DV0    7\r\n") + OrderedRecord(2, "Beta (2)") +
          OrderedRecord(3, "Gamma", "PARAM  DV0    12\r\n"));
    ASSERT_TRUE(a.WriteAll());
    std::vector<std::string> stored = Stored(file());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"Beta (2)=7", "Beta=10", "Gamma=12"}));
    ASSERT_TRUE(a.EndEdit(1, false));
    std::vector<std::string> held = Held(a);
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, stored);
}

// At the top id a reading gives records without an id of their own the lowest free ids, so a record
// of ID 1 that another program adds moves every one of them in the next reading: each is known
// again as the record this copy read and held once.
TEST_F(SpeciesStoreTest, RecordsWithoutAnIdOfTheirOwnAtTheTopIdAreKnownAgainWhenAnotherTakesTheLowestId) {
    auto record = [](const char* id, const char* name, int dv0) {
        return "ID  " + std::string(id) + "\r\nSPECIES  " + name + "\r\n" + kOrderedValues + "PARAM  DV0    " +
               std::to_string(dv0) + "\r\n*END\r\n";
    };
    Write(record("-3", "Alpha", 1) + record("2147483647", "Delta", 2) + record("0", "Gamma", 3) +
          record("-3", "Delta", 5));
    MergingStore a(file());
    std::ofstream(file(), std::ios::binary | std::ios::app) << record("1e1", "Delta", 11);
    SetDV0(a, "Gamma", 4);
    std::vector<std::string> stored = Stored(file());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"Alpha=1", "Delta (2)=2", "Delta (3)=11", "Delta=5", "Gamma=4"}));
    std::vector<std::string> held = Held(a);
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, stored);
}

// Another copy holds two records of one base name under each other's ids and numbers (its readings
// and merges gave them otherwise): this copy, holding one of them open with a change, knows both
// again and holds each once.
TEST_F(SpeciesStoreTest, TwoRecordsAnotherCopyHoldsUnderEachOthersIdsAreHeldOnce) {
    const std::string seven = "PARAM  DV0    7\r\n", eight = "PARAM  DV0    8\r\n";
    Write(OrderedRecord(1, "Alpha (2)", seven) + OrderedRecord(2, "Alpha (5)", eight) + OrderedRecord(3, "Beta"));
    MergingStore a(file());
    Species* open = a.BeginEdit(1);
    ASSERT_NE(open, nullptr);
    open->SetParam(DV0, 9, true);
    Write(OrderedRecord(1, "Alpha (2)", eight) + OrderedRecord(2, "Alpha (5)", seven) + OrderedRecord(3, "Beta"));
    SetDV0(a, "Beta", 5);
    EXPECT_EQ(Stored(file()), (std::vector<std::string>{"Alpha (2)=7", "Alpha (5)=8", "Beta=5"}));
    ASSERT_TRUE(a.EndEdit(1, false));
    EXPECT_EQ(Held(a), Stored(file()));
}

// Another copy holds every record one id along (its reading gave them their ids otherwise) and
// changed Gamma: this copy, holding Gamma open without a change, knows each record again, Gamma by
// its name, and takes the other's change of it.
TEST_F(SpeciesStoreTest, RecordsAnotherCopyHoldsUnderOtherIdsAreKnownAgainAlsoWhereItChangedOne) {
    Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta") + OrderedRecord(3, "Gamma", "PARAM  DV0    12\r\n"));
    MergingStore a(file());
    Species* open = a.BeginEdit(3);
    ASSERT_NE(open, nullptr);
    Write(OrderedRecord(1, "Beta") + OrderedRecord(2, "Gamma", "PARAM  DV0    7\r\n") + OrderedRecord(3, "Alpha"));
    SetDV0(a, "Alpha", 5);
    std::vector<std::string> stored = Stored(file());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"Alpha=5", "Beta=10", "Gamma=7"}));
    EXPECT_EQ(a.GetSpecies(3), open);
    EXPECT_EQ(open->GetParam(DV0), 7);
    ASSERT_TRUE(a.EndEdit(3, false));
    std::vector<std::string> held = Held(a);
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, stored);
}

// A kept B's change of Alpha beside its own as "Alpha (2)"; B, finding the file removed, wrote its
// whole set, its Alpha among it. A's next change of Alpha, with "Alpha (2)" open, finds B's version
// held here already under a number of its name and does not keep it beside a second time.
TEST_F(SpeciesStoreTest, TheOthersVersionThisCopyKeptBesideBeforeIsNotKeptBesideAgain) {
    Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta"));
    MergingStore a(file());
    SpeciesStore b(file());
    SetDV0(b, "Alpha", 7);
    SetDV0(a, "Alpha", 8);
    ASSERT_EQ(Stored(file()), (std::vector<std::string>{"Alpha=8", "Beta=10", "Alpha (2)=7"}));
    fs::remove(file());
    ASSERT_TRUE(b.WriteAll());
    ASSERT_EQ(Stored(file()), (std::vector<std::string>{"Alpha=7", "Beta=10"}));
    ASSERT_NE(a.BeginEdit(a.GetId(LQRSstring("Alpha (2)"))), nullptr);
    SetDV0(a, "Alpha", 9);
    EXPECT_EQ(Stored(file()), (std::vector<std::string>{"Alpha=9", "Beta=10", "Alpha (2)=7"}));
    EXPECT_EQ(Held(a), Stored(file()));
}

// Two copies add a species each under the same next id. The one the file holds already keeps the
// id the other copy knows it by, so that copy's later change of it replaces it there, and its
// earlier version does not come back under a numbered name.
TEST_F(SpeciesStoreTest, ASpeciesAddedUnderAnIdAnotherCopyTookKeepsItsIdInTheFile) {
    Write(OrderedRecord(1, "Alpha"));
    SpeciesStore a(file());
    SpeciesStore b(file());
    ASSERT_TRUE(a.CopySpecies(1, LQRSstring("Beta")));
    ASSERT_TRUE(b.CopySpecies(1, LQRSstring("Gamma")));
    EXPECT_EQ(b.GetId(LQRSstring("Beta")), a.GetId(LQRSstring("Beta")));
    SetDV0(a, "Beta", 5);
    EXPECT_EQ(Stored(file()), (std::vector<std::string>{"Alpha=10", "Beta=5", "Gamma=10"}));
    EXPECT_EQ(Held(a), Stored(file()));
}

// A file that another program removed, emptied or cut short is damage, not that program's removals:
// the next save writes every species this copy holds, takes in what the file's whole records add,
// keeps a record the damaged file changed beside its own, and says what it found.
TEST_F(SpeciesStoreTest, AFileThatDoesNotReadWholeTakesNoSpeciesAway) {
    const std::string alpha = OrderedRecord(1, "Alpha");
    const std::string beta = OrderedRecord(2, "Beta");
    const struct {
        const char* why;
        std::string left;      // the file as the other program leaves it
        bool removed = false;  // or the file removed
        std::vector<std::string> stored;
        const char* told;
    } rows[] = {
        {.why = "removed",
         .left = "",
         .removed = true,
         .stored = {"Alpha=10", "Beta=10", "Mine=10"},
         .told = "what it holds now is not whole (it is missing)"},
        {.why = "emptied",
         .left = "",
         .stored = {"Alpha=10", "Beta=10", "Mine=10"},
         .told = "what it holds now is not whole (it holds no species)"},
        {.why = "cut inside a record",
         .left = alpha + beta.substr(0, beta.size() / 2),
         .stored = {"Alpha=10", "Beta=10", "Mine=10"},
         .told = "what it holds now is not whole (it ends inside a record)"},
        {.why = "a record's ID line lost",
         .left = alpha + beta.substr(beta.find('\n') + 1),
         .stored = {"Alpha=10", "Beta=10", "Mine=10"},
         .told = "what it holds now is not whole (it holds 1 record start and 2 record ends, but gives 1 species)"},
        {.why = "a record it changed, and cut after it",
         .left = OrderedRecord(1, "Alpha", "PARAM  DV0    7\r\n") + beta.substr(0, 20),
         .stored = {"Alpha=10", "Beta=10", "Mine=10", "Alpha (2)=7"},
         .told = "\nchanged there, kept beside as the file is not whole: \"Alpha (2)\""},
        {.why = "a record it added, and cut after it",
         .left = alpha + OrderedRecord(3, "Theirs") + beta.substr(0, 20),
         .stored = {"Alpha=10", "Beta=10", "Theirs=10", "Mine=10"},
         .told = "\nadded \"Theirs\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(alpha + beta);
        MergingStore mine(file());
        if (row.removed) std::filesystem::remove(file());
        else Write(row.left);
        ASSERT_TRUE(mine.CopySpecies(-1, LQRSstring("Mine")));
        EXPECT_EQ(Stored(file()), row.stored);
        EXPECT_EQ(Held(mine), row.stored);
        ASSERT_EQ(mine.notes.size(), 1u);
        EXPECT_NE(mine.notes[0].find(row.told), std::string::npos) << mine.notes[0];
        EXPECT_EQ(mine.notes[0].find("\nremoved "), std::string::npos) << mine.notes[0];
    }
}

// A species open in an editor here with no change pending takes the other copy's change, in the
// species the editor holds and in the state a cancel returns to; one with a change pending keeps
// it, and the other's is kept beside; one the other removed stays while it is open.
TEST_F(SpeciesStoreTest, ASpeciesOpenWithoutAChangeTakesTheOthersChange) {
    const struct {
        const char* why;
        float pending;  // a value typed into the editor here, 0: none
        void (*other)(SpeciesStore&);
        std::vector<std::string> stored;
        float editorShows;
        float cancelShows;
        const char* told;
    } rows[] = {
        {.why = "nothing changed here",
         .pending = 0,
         .other = [](SpeciesStore& s) { SetDV0(s, "Alpha", 7); },
         .stored = {"Alpha=7", "Beta=10", "Mine=10"},
         .editorShows = 7,
         .cancelShows = 7,
         .told = "\nchanged \"Alpha\" (open in an editor here, which shows the stored values now)"},
        {.why = "a change pending here",
         .pending = 8,
         .other = [](SpeciesStore& s) { SetDV0(s, "Alpha", 7); },
         .stored = {"Alpha=10", "Beta=10", "Mine=10", "Alpha (2)=7"},
         .editorShows = 8,
         .cancelShows = 10,
         .told = "\nchanged here and there, the other's kept as \"Alpha (2)\""},
        {.why = "removed there",
         .pending = 0,
         .other = [](SpeciesStore& s) { ASSERT_TRUE(s.DeleteSpecies(s.GetId(LQRSstring("Alpha")))); },
         .stored = {"Alpha=10", "Beta=10", "Mine=10"},
         .editorShows = 10,
         .cancelShows = 10,
         .told = "\nremoved there, kept as it is open in an editor here: \"Alpha\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta"));
        MergingStore mine(file());
        SpeciesStore other(file());
        Species* editing = mine.BeginEdit(1);
        ASSERT_NE(editing, nullptr);
        if (row.pending != 0) {
            ASSERT_TRUE(editing->SetParam(DV0, row.pending, true));
        }
        row.other(other);
        ASSERT_TRUE(mine.CopySpecies(2, LQRSstring("Mine")));
        EXPECT_EQ(Stored(file()), row.stored);
        ASSERT_EQ(mine.GetSpecies(1), editing);
        EXPECT_EQ(editing->GetParam(DV0), row.editorShows);
        ASSERT_EQ(mine.notes.size(), 1u);
        EXPECT_NE(mine.notes[0].find(row.told), std::string::npos) << mine.notes[0];
        ASSERT_TRUE(mine.EndEdit(1, false));
        EXPECT_EQ(mine.GetSpecies(1)->GetParam(DV0), row.cancelShows);
    }
}

// A delete is final only once it stands in the file: the deleted species' comment file stays while
// another copy may still store the species again, and goes when the store ends with the species
// gone from the file.
TEST_F(SpeciesStoreTest, ACommentFileOfADeletedSpeciesStaysWhereAnotherCopyKeepsIt) {
    const std::string comment = ws.species() + "/gamma.cmt";
    const struct {
        const char* why;
        bool otherSaves;  // the other copy saves the species it holds in an editor
        std::vector<std::string> stored;
        bool commentKept;
    } rows[] = {
        {.why = "the other copy stores it again",
         .otherSaves = true,
         .stored = {"Alpha=10", "Gamma=7", "Mine=10"},
         .commentKept = true},
        {.why = "nobody stores it again", .otherSaves = false, .stored = {"Alpha=10", "Mine=10"}, .commentKept = false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, "Gamma", "COMMENTFILE  param\\gamma.cmt\r\n"));
        WriteFile(comment, "gamma comment");
        {
            MergingStore a(file());
            SpeciesStore b(file());
            Species* held = b.BeginEdit(2);
            ASSERT_NE(held, nullptr);
            ASSERT_TRUE(a.DeleteSpecies(2));
            EXPECT_TRUE(Exists(comment));
            if (row.otherSaves) {
                held->SetParam(DV0, 7.0f, true);
                ASSERT_TRUE(b.SaveEdit(2));
            }
            EXPECT_TRUE(Exists(comment));
            ASSERT_TRUE(a.CopySpecies(1, LQRSstring("Mine")));
            EXPECT_EQ(Held(a), row.stored);
            ASSERT_TRUE(b.EndEdit(2, false));
        }
        EXPECT_EQ(Stored(file()), row.stored);
        EXPECT_EQ(Exists(comment), row.commentKept);
    }
}

// The species file as the store finds it at its end decides whether a deleted species' comment
// file goes: one that another program removed, emptied, cut short or replaced by a file of another
// kind tells nothing of what another copy holds (a copy that held the species writes it back into
// a file that is not whole), so the comment stays; a whole file without the species lets it go.
TEST_F(SpeciesStoreTest, ACommentFileOfADeletedSpeciesStaysWhereTheFileAtTheEndIsNotWhole) {
    const std::string comment = ws.species() + "/gamma.cmt";
    const std::string alpha = OrderedRecord(1, "Alpha");
    const std::string beta = OrderedRecord(2, "Beta");
    const struct {
        const char* why;
        std::string bytes = "";  // of the file at the store's end; none when it is removed
        bool removed = false;
        bool commentKept;
        bool otherWrites;  // the other copy can rewrite the file, which then holds Gamma again
    } rows[] = {
        {.why = "removed", .removed = true, .commentKept = true, .otherWrites = true},
        {.why = "emptied", .bytes = "\r\n", .commentKept = true, .otherWrites = true},
        {.why = "cut inside a record", .bytes = alpha + beta.substr(0, 20), .commentKept = true, .otherWrites = true},
        {.why = "replaced by a scenario file",
         .bytes = "SCENARIO  Warm\r\n",
         .commentKept = true,
         .otherWrites = false},
        {.why = "whole, with a species added",
         .bytes = alpha + beta + OrderedRecord(9, "Zeta"),
         .commentKept = false,
         .otherWrites = true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        Write(alpha + beta + OrderedRecord(3, "Gamma", "COMMENTFILE  param\\gamma.cmt\r\n"));
        WriteFile(comment, "gamma comment");
        SpeciesStore other(file());  // holds Gamma as it was
        {
            SpeciesStore a(file());
            ASSERT_TRUE(a.DeleteSpecies(3));
            if (row.removed) fs::remove(file());
            else WriteFile(file(), row.bytes);
        }
        EXPECT_EQ(Exists(comment), row.commentKept);
        if (!row.otherWrites) continue;
        ASSERT_TRUE(other.WriteAll());
        SpeciesStore back(file());
        const Species* gamma = back.FindByName(LQRSstring("Gamma"));
        EXPECT_EQ(gamma != nullptr, row.commentKept);
        if (gamma) {
            EXPECT_EQ(gamma->GetCommentFile(), "param\\gamma.cmt");
            EXPECT_EQ(ReadFile(comment), "gamma comment");
        }
    }
}

// Every name stays one species' after a merge: the other's species that takes a name held here is
// renamed and told, and the other's kept beside takes the next free number of its base name.
TEST_F(SpeciesStoreTest, AMergeLeavesEveryNameToOneSpecies) {
    Write(OrderedRecord(1, "Alpha") + OrderedRecord(2, "Beta", "PARAM  DV0    11\r\n"));
    {
        MergingStore a(file());
        SpeciesStore b(file());
        Species* renamed = b.BeginEdit(2);
        ASSERT_NE(renamed, nullptr);
        renamed->SetName(LQRSstring("Delta"));
        ASSERT_TRUE(b.EndEdit(2, true));
        ASSERT_TRUE(a.CopySpecies(1, LQRSstring("Delta")));
        const std::vector<std::string> expected = {"Alpha=10", "Delta (2)=11", "Delta=10"};
        EXPECT_EQ(Stored(file()), expected);
        EXPECT_EQ(Held(a), expected);
        ASSERT_EQ(a.notes.size(), 1u);
        EXPECT_NE(a.notes[0].find("\nchanged \"Delta\", renamed \"Delta (2)\" as a species here has that name"),
                  std::string::npos)
            << a.notes[0];
    }

    // Two copies saving one open species in turn: each keeps the other's save beside, under the
    // next number of the species' own name.
    Write(OrderedRecord(1, "Alpha"));
    {
        SpeciesStore a(file());
        SpeciesStore b(file());
        Species* inA = a.BeginEdit(1);
        Species* inB = b.BeginEdit(1);
        ASSERT_TRUE(inA && inB);
        for (int turn = 1; turn <= 3; ++turn) {
            inA->SetParam(DV0, static_cast<float>(turn), true);
            ASSERT_TRUE(a.SaveEdit(1));
            inB->SetParam(DV0, static_cast<float>(20 + turn), true);
            ASSERT_TRUE(b.SaveEdit(1));
        }
        std::vector<std::string> names;
        std::vector<float> values;
        const SpeciesStore stored(file());
        for (const SpeciesItem& item : stored.Items()) {
            names.push_back(item.species->GetName());
            values.push_back(item.species->GetParam(DV0));
        }
        std::sort(names.begin(), names.end());
        std::sort(values.begin(), values.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"Alpha", "Alpha (2)", "Alpha (3)", "Alpha (4)", "Alpha (5)", "Alpha (6)"}));
        EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 21, 22, 23}));
    }

    // At the top id the other's species kept beside takes the lowest free id.
    Write(OrderedRecord(INT_MAX, "Alpha"));
    {
        SpeciesStore a(file());
        SpeciesStore b(file());
        SetDV0(a, "Alpha", 7);
        SetDV0(b, "Alpha", 8);
        EXPECT_EQ(Stored(file()), (std::vector<std::string>{"Alpha (2)=7", "Alpha=8"}));
        EXPECT_EQ(Held(b), Stored(file()));
    }
}
