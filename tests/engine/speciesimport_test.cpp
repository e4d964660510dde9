// Tests of the species exchange file reader: the current layout, older files with obsolete
// parameters, missing and out-of-range values, and export then import giving the species back.
#include "engine/speciesimport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/species.h"
#include "engine/speciesexport.h"
#include "speciesfiles_testutil.h"

using namespace speciesfiles;

namespace {

// Every parameter with a value inside its range, so that a file of them all imports.
Species Reference() {
    Species species{LQRSstring("Example moth")};
    const float values[SPECIES_PARAM_COUNT] = {
        8,     14,    26.5f,   32,      450, 0.1f,    0.4f, 1.2f,    2, 11.5f, 10,    12,     21,   1,
        14.5f, 9,     -2,      0.0005f, 12,  0.0001f, 36,   0.0015f, 0, 0,     0.05f, 0.004f, 2.5f, 0.0015f,
        -1.5f, 0.06f, 0.0002f, 1,       2,   0.0001f, 0,    0,       0, 37,    2.4f,  0.0003f};
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) EXPECT_TRUE(species.SetParam(i, values[i], true)) << i;
    return species;
}

// An exchange file of the reference species without the named parameters, with extra lines
// before "*END" (or without "*END").
std::string File(const std::vector<std::string>& without, const std::vector<std::string>& extra, bool end = true) {
    const Species species = Reference();
    std::string text = "SPECIES  Example moth\n";
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) {
        const std::string name = GetSpeciesParamName(i);
        bool skipped = false;
        for (const std::string& w : without) skipped = skipped || w == name;
        if (!skipped) text += "PARAM  " + name + "  " + std::to_string(species.GetParam(i)) + "\n";
    }
    for (const std::string& line : extra) text += line + "\n";
    if (end) text += "*END\n";
    return text;
}

const std::vector<std::string> kDiapause = {"DPD0", "DPT0", "DPT1", "DPD", "DPSW"};
const std::vector<std::string> kColdHeat = {"TTCS", "THCS", "DTCS", "DHCS", "TTHS", "THHS", "DTHS", "DHHS"};

struct Value {
    int param;
    float value;
};

struct Case {
    const char* name;
    std::string text;
    bool imports;
    std::vector<std::string> notices;  // each notice's text starts with these, in order
    std::vector<Value> values = {};
    float strmax = Species::SOIL_VALUE_NOT_SET;
    float petcf = Species::SOIL_VALUE_NOT_SET;
};

constexpr const char* kFailed = "Import failed - Species file is corrupt or outdated.";
constexpr const char* kEssential = "Error:  The following ESSENTIAL parameters are missing, or out of range: \n";

}  // namespace

TEST(SpeciesImport, FilesOfEveryLayout) {
    Workspace ws;
    const std::string lowerCase = [] {
        std::string text = File({}, {});
        std::string lowered;
        // Parameter names in lower case; the keywords stay.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            if (line.rfind("PARAM  ", 0) == 0)
                for (std::size_t i = 7; i < line.size(); ++i) line[i] = static_cast<char>(std::tolower(line[i]));
            lowered += line + "\n";
            start = end + 1;
        }
        return lowered;
    }();
    const Case cases[] = {
        {.name = "current layout",
         .text = File({}, {}),
         .imports = true,
         .notices = {},
         .values = {{DV0, 8}, {PHW, 0.0003f}}},
        {.name = "soil values under their short names",
         .text = File({}, {"PARAM  STRMAX  80.000000", "PARAM  petc  0.85"}),
         .imports = true,
         .notices = {},
         .strmax = 80,
         .petcf = 0.85f},
        {.name = "old diapause names",
         .text = File(kDiapause, {"PARAM  DLD0  14", "PARAM  DLT0  12"}),
         .imports = true,
         .notices = {"Warning: The species parameters included obsolete Diapause parameters."},
         .values = {{DPD0, 14}, {DPT0, 12}, {DPSW, 0}, {DPT1, 0}, {DPD, 0}}},
        {.name = "old cold and heat stress names",
         .text = File(kColdHeat, {"PARAM  TCS  12", "PARAM  HCS  0.0001", "PARAM  THS  36", "PARAM  HHS  0.0015"}),
         .imports = true,
         .notices = {"Warning: The species parameters included obsolete Cold and Heat stress parameters."},
         .values =
             {{DTCS, 12}, {DHCS, 0.0001f}, {TTHS, 36}, {THHS, 0.0015f}, {TTCS, 0}, {THCS, 0}, {DTHS, 0}, {DHHS, 0}}},
        {.name = "three of the four old stress names",
         .text = File(kColdHeat, {"PARAM  TCS  12", "PARAM  HCS  0.0001", "PARAM  THS  36"}),
         .imports = false,
         .notices = {std::string(kEssential) + "TTCS THCS DTCS DHCS TTHS THHS DTHS DHHS ", kFailed}},
        {.name = "old name of DTCD",
         .text = File({"DTCD"}, {"PARAM  TTCD  -1.5"}),
         .imports = true,
         .notices = {},
         .values = {{DTCD, -1.5f}}},
        {.name = "no DV0",
         .text = File({"DV0"}, {}),
         .imports = false,
         .notices = {std::string(kEssential) + "DV0 ", kFailed}},
        {.name = "DV0 out of its range",
         .text = File({"DV0"}, {"PARAM  DV0  999"}),
         .imports = false,
         .notices = {std::string(kEssential) + "DV0 ", kFailed}},
        {.name = "no LT0 and LT1",
         .text = File({"LT0", "LT1"}, {}),
         .imports = true,
         .notices = {"Warning:  The Parameter LT0 is missing and has been set to 0.",
                     "Warning:  The Parameter LT1 is missing and has been set to 0."},
         .values = {{LT0, 0}, {LT1, 0}}},
        {.name = "no *END",
         .text = File({}, {}, false),
         .imports = false,
         .notices = {"Error:  Unexpected end of file.", kFailed}},
        {.name = "lower-case parameter names",
         .text = lowerCase,
         .imports = true,
         .notices = {},
         .values = {{DV1, 14}}},
        {.name = "several pairs a line",
         .text = File({"DV0", "DV1", "DV2"}, {"PARAM  DV0 7 DV1 15  DV2 27"}),
         .imports = true,
         .notices = {},
         .values = {{DV0, 7}, {DV1, 15}, {DV2, 27}}},
        {.name = "STRMAX out of range",
         .text = File({}, {"PARAM  STRMAX  500", "PARAM  PETCF  0.9"}),
         .imports = true,
         .notices = {"Warning:  The Parameter STRMAX (500) is outside its range 0.0001 to 200"},
         .petcf = 0.9f},
        {.name = "PETCF out of range, STRMAX of none",
         .text = File({}, {"PARAM  STRMAX  -1", "PARAM  PETCF  3"}),
         .imports = true,
         .notices = {"Warning:  The Parameter PETCF (3) is outside its range 0.4 to 1.5"}},
        {.name = "no name line", .text = "PARAM  DV0  8\n*END\n", .imports = false, .notices = {kFailed}},
        {.name = "a blank name", .text = "LABEL   \n*END\n", .imports = false, .notices = {kFailed}},
        {.name = "CR LF line ends and a LABEL line",
         .text = "label  Crlf moth\r\n" + File({}, {}).substr(File({}, {}).find('\n') + 1),
         .imports = true,
         .notices = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpeciesImportResult result = ReadSpeciesText(c.text);
        ASSERT_EQ(result.species != nullptr, c.imports);
        ASSERT_EQ(result.notices.size(), c.notices.size());
        for (std::size_t i = 0; i < c.notices.size(); ++i) {
            EXPECT_EQ(result.notices[i].text.rfind(c.notices[i], 0), 0u) << result.notices[i].text;
            EXPECT_EQ(result.notices[i].caption, kImportCaption);
        }
        if (!result.species) continue;
        for (const Value& v : c.values) EXPECT_FLOAT_EQ(result.species->GetParam(v.param), v.value) << v.param;
        EXPECT_FLOAT_EQ(result.species->GetSTRMAX(), c.strmax);
        EXPECT_FLOAT_EQ(result.species->GetPETCF(), c.petcf);
        EXPECT_FALSE(result.species->IsProtected());
    }
}

TEST(SpeciesImport, ErrorNoticesStopAndWarningsInform) {
    Workspace ws;
    const SpeciesImportResult missing = ReadSpeciesText(File({"DV0"}, {}));
    ASSERT_EQ(missing.notices.size(), 2u);
    EXPECT_EQ(missing.notices[0].icon, ImportNotice::Icon::Stop);
    const SpeciesImportResult light = ReadSpeciesText(File({"LT0"}, {}));
    ASSERT_EQ(light.notices.size(), 1u);
    EXPECT_EQ(light.notices[0].icon, ImportNotice::Icon::Information);
    const SpeciesImportResult absent = ReadSpeciesFile(ws / "absent.vdp");
    ASSERT_EQ(absent.notices.size(), 1u);
    EXPECT_EQ(absent.notices[0].text, "Error Opening File.");
    EXPECT_EQ(absent.notices[0].icon, ImportNotice::Icon::Stop);
}

TEST(SpeciesImport, ExportThenImportGivesTheSameSpecies) {
    Workspace ws;
    Species species = Reference();
    species.SetModified("Mon Dec 14 19:41 2026");
    species.SetCommentFile("param\\moth.cmt", false);
    species.SetSTRMAX(80.0f);
    species.SetPETCF(0.85f);
    const std::string path = ws / "moth.vdp";
    ASSERT_EQ(ExportSpecies(species, path), EXPORT_OK);
    const SpeciesImportResult result = ReadSpeciesFile(path);
    ASSERT_NE(result.species, nullptr);
    const Species& back = *result.species;
    EXPECT_EQ(back.GetName(), species.GetName());
    EXPECT_EQ(back.GetModified(), species.GetModified());
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) EXPECT_FLOAT_EQ(back.GetParam(i), species.GetParam(i)) << i;
    EXPECT_FLOAT_EQ(back.GetSTRMAX(), 80.0f);
    EXPECT_FLOAT_EQ(back.GetPETCF(), 0.85f);
    // The comment file is named in the species directory, relative to the base directory.
    EXPECT_EQ(back.GetCommentFile(), "param/moth.cmt");
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0].text,
              "The species has an associated comment file \"param\\moth.cmt\". Make sure this file is copied to "
              "your species directory.");
    EXPECT_EQ(result.notices[0].caption, "VELDRIX - Species Import");
}

TEST(SpeciesImport, CommentNamesFromElsewhereLandInTheSpeciesDirectory) {
    Workspace ws;
    struct Row {
        const char* stored;
        const char* expected;
    };
    const Row rows[] = {
        {.stored = "C:\\OLD\\PARAM\\WEED.CMT", .expected = "param/WEED.cmt"},
        {.stored = "..\\..\\etc\\passwd", .expected = "param/passwd.cmt"},
        {.stored = "/tmp/x/moth.txt", .expected = "param/moth.cmt"},
        {.stored = "moth", .expected = "param/moth.cmt"},
    };
    for (const Row& row : rows) {
        const SpeciesImportResult result = ReadSpeciesText(File({}, {std::string("COMMENTFILE  ") + row.stored}));
        ASSERT_NE(result.species, nullptr) << row.stored;
        EXPECT_EQ(result.species->GetCommentFile(), row.expected) << row.stored;
    }
}

TEST(SpeciesImport, TokensSkipBlanksAndStopAtTheDelimiter) {
    struct Row {
        const char* line;
        std::size_t from;
        char delimiter;
        const char* token;
        std::size_t end;
    };
    const Row rows[] = {
        {.line = "PARAM  DV0  8", .from = 0, .delimiter = ' ', .token = "PARAM", .end = 5},
        {.line = "PARAM  DV0  8", .from = 5, .delimiter = ' ', .token = "DV0", .end = 10},
        {.line = "SPECIES   Two words ", .from = 7, .delimiter = '\0', .token = "Two words ", .end = 20},
        {.line = "   ", .from = 0, .delimiter = ' ', .token = "", .end = 3},
        {.line = "", .from = 0, .delimiter = ' ', .token = "", .end = 0},
    };
    for (const Row& row : rows) {
        std::size_t position = row.from;
        EXPECT_EQ(ReadToken(row.line, position, row.delimiter), row.token) << row.line;
        EXPECT_EQ(position, row.end) << row.line;
    }
}
