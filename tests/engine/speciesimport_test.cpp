// Tests of the species exchange file reader: the current layout, older files with obsolete
// parameters, missing and out-of-range values, and export then import giving the species back.
#include "engine/speciesimport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>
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
    // The position in the array is the parameter's index, so the values must stay in the order of
    // the parameter table: the first, 8, is DV0 and the last, 0.0003, is PHW. A longer list than
    // SPECIES_PARAM_COUNT does not compile, but a shorter one fills the rest with 0 without a
    // word, so a parameter added to the table needs a value here.
    const float values[SPECIES_PARAM_COUNT] = {
        8,     14,    26.5f,   32,      450, 0.1f,    0.4f, 1.2f,    2, 11.5f, 10,    12,     21,   1,
        14.5f, 9,     -2,      0.0005f, 12,  0.0001f, 36,   0.0015f, 0, 0,     0.05f, 0.004f, 2.5f, 0.0015f,
        -1.5f, 0.06f, 0.0002f, 1,       2,   0.0001f, 0,    0,       0, 37,    2.4f,  0.0003f};
    // A value the table refuses is reported with its index and leaves the species incomplete,
    // which would make the later import checks misleading; look at this failure first.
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
        // The names are compared exactly and in full, so a misspelt or lower-case name in the list
        // removes nothing and the file stays complete.
        for (const std::string& w : without) skipped = skipped || w == name;
        // std::to_string writes six decimals, enough for the smallest reference values: 0.0001
        // becomes "0.000100" and 0.0015 becomes "0.001500". A reference value below 0.000001 would
        // be written as zero.
        if (!skipped) text += "PARAM  " + name + "  " + std::to_string(species.GetParam(i)) + "\n";
    }
    // Extra lines follow the reference parameters, so a test that gives a parameter a new value
    // also names it in the first list; otherwise the file would hold that parameter twice.
    for (const std::string& line : extra) text += line + "\n";
    if (end) text += "*END\n";
    return text;
}

// The current diapause names, taken out together so that only the obsolete DLD0 and DLT0 lines
// describe diapause. The import then gives DPD0 and DPT0 those values and sets the other three to
// 0.
const std::vector<std::string> kDiapause = {"DPD0", "DPT0", "DPT1", "DPD", "DPSW"};
// The current cold and heat stress names, in the order in which the notice on missing essential
// parameters lists them. The obsolete TCS, HCS, THS and HHS fill DTCS, DHCS, TTHS and THHS, and
// the other four become 0.
const std::vector<std::string> kColdHeat = {"TTCS", "THCS", "DTCS", "DHCS", "TTHS", "THHS", "DTHS", "DHHS"};

struct Value {
    int param;
    float value;
};

// The defaults describe a species without soil values of its own, so a row names strmax or petcf
// only where the import should set one. Designated initialisers must follow the order of these
// fields.
struct Case {
    const char* name;
    std::string text;
    bool imports;
    std::vector<std::string> notices;  // each notice's text starts with these, in order
    std::vector<Value> values = {};
    float strmax = Species::SOIL_VALUE_NOT_SET;
    float petcf = Species::SOIL_VALUE_NOT_SET;
};

// Closes the notices of a file that was read but gave no species. A file that cannot be opened or
// is too large gives its single notice without this one.
constexpr const char* kFailed = "Import failed - Species file is corrupt or outdated.";
// The missing names follow this text, each with a blank after it, which is why the expected
// strings end in "DV0 " with the blank.
constexpr const char* kEssential = "Error:  The following ESSENTIAL parameters are missing, or out of range: \n";

}  // namespace

TEST(SpeciesImport, FilesOfEveryLayout) {
    Workspace ws;
    // Built by a lambda that is called at once, so the text can be const although it is put
    // together line by line.
    const std::string lowerCase = [] {
        std::string text = File({}, {});
        std::string lowered;
        // Parameter names in lower case; the keywords stay.
        for (std::size_t start = 0; start < text.size();) {
            // Each line from File ends in a line feed, "*END" included, so the search succeeds on
            // every pass. Without a last line feed, end would be npos, end + 1 would wrap to 0 and
            // the loop would start over without end.
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The prefix is seven characters long, hence the 7 at which lowering begins; the
            // digits and points after the name are not altered by it.
            if (line.rfind("PARAM  ", 0) == 0)
                for (std::size_t i = 7; i < line.size(); ++i) line[i] = static_cast<char>(std::tolower(line[i]));
            lowered += line + "\n";
            start = end + 1;
        }
        return lowered;
    }();
    // The rows separate three outcomes. An essential parameter that is missing or out of range
    // stops the import, so DV0 at 999 gives the same notice as no DV0 at all. An optional one,
    // such as LT0, becomes 0 with a warning. A soil value out of range is dropped with a warning,
    // except STRMAX at -1, which means none and gives no notice. Three of the four old stress
    // names convert nothing: all eight current names are then reported missing.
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
        // These two checks must be fatal: the code below indexes both notice lists with one
        // counter and dereferences the species. A failure ends the whole test, so the rows after
        // it are not run.
        ASSERT_EQ(result.species != nullptr, c.imports);
        ASSERT_EQ(result.notices.size(), c.notices.size());
        for (std::size_t i = 0; i < c.notices.size(); ++i) {
            // Only the start of a notice is compared, so a row may leave out the end of a long
            // text; the whole notice is printed on failure.
            EXPECT_EQ(result.notices[i].text.rfind(c.notices[i], 0), 0u) << result.notices[i].text;
            EXPECT_EQ(result.notices[i].caption, kImportCaption);
        }
        if (!result.species) continue;
        // The values have gone through decimal text and back, so they are compared with the
        // tolerance of EXPECT_FLOAT_EQ and not bit by bit.
        for (const Value& v : c.values) EXPECT_FLOAT_EQ(result.species->GetParam(v.param), v.value) << v.param;
        EXPECT_FLOAT_EQ(result.species->GetSTRMAX(), c.strmax);
        EXPECT_FLOAT_EQ(result.species->GetPETCF(), c.petcf);
        EXPECT_FALSE(result.species->IsProtected());
    }
}

TEST(SpeciesImport, ErrorNoticesStopAndWarningsInform) {
    Workspace ws;
    const SpeciesImportResult missing = ReadSpeciesText(File({"DV0"}, {}));
    // The notice that names DV0 comes first and the general failure second; the icon is checked on
    // the first.
    ASSERT_EQ(missing.notices.size(), 2u);
    EXPECT_EQ(missing.notices[0].icon, ImportNotice::Icon::Stop);
    const SpeciesImportResult light = ReadSpeciesText(File({"LT0"}, {}));
    ASSERT_EQ(light.notices.size(), 1u);
    EXPECT_EQ(light.notices[0].icon, ImportNotice::Icon::Information);
    // The workspace folder is new, so this file cannot exist. The failed opening is reported in
    // the result like any other problem and not thrown.
    const SpeciesImportResult absent = ReadSpeciesFile(ws / "absent.vdp");
    ASSERT_EQ(absent.notices.size(), 1u);
    EXPECT_EQ(absent.notices[0].text, "Error Opening File.");
    EXPECT_EQ(absent.notices[0].icon, ImportNotice::Icon::Stop);
}

TEST(SpeciesImport, ExportThenImportGivesTheSameSpecies) {
    Workspace ws;
    Species species = Reference();
    // The name and the parameters come from Reference; these four calls add the fields it leaves
    // unset, so that the comparison covers them too.
    species.SetModified("Mon Dec 14 19:41 2026");
    species.SetCommentFile("param\\moth.cmt", false);
    species.SetSTRMAX(80.0f);
    species.SetPETCF(0.85f);
    const std::string path = ws / "moth.vdp";
    // Fatal, because reading a file that was not written would only repeat the failure as a
    // missing species.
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
    // The comment file is the one thing to report. The notice quotes the name as the exchange file
    // holds it, with its backslash, whereas the species already holds the rebuilt name with a
    // forward slash.
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0].text,
              "The species has an associated comment file \"param\\moth.cmt\". Make sure this file is copied to "
              "your species directory.");
    EXPECT_EQ(result.notices[0].caption, "VELDRIX - Species Import");
}

TEST(SpeciesImport, CommentNamesFromElsewhereLandInTheSpeciesDirectory) {
    // The expected names are relative to the options' base directory, so they depend on the
    // workspace having set the base and its "param" folder.
    Workspace ws;
    struct Row {
        const char* stored;
        const char* expected;
    };
    // Only the last part of the stored path survives, cut at either kind of slash, and its
    // extension is replaced by ".cmt". "C:\OLD\PARAM\WEED.CMT" thus keeps WEED in its own letter
    // case, and a path that climbs out with ".." still ends in the species directory.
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
    // The end is the position just after the token, where the next call goes on. From 5, the
    // blanks at 5 and 6 are skipped, DV0 takes 7 to 9 and the end is 10. The delimiter '\0' occurs
    // nowhere in the line, so the token runs to the end of it and keeps its inner and trailing
    // blanks. A line of blanks gives an empty token with the position at its end.
    const Row rows[] = {
        {.line = "PARAM  DV0  8", .from = 0, .delimiter = ' ', .token = "PARAM", .end = 5},
        {.line = "PARAM  DV0  8", .from = 5, .delimiter = ' ', .token = "DV0", .end = 10},
        {.line = "SPECIES   Two words ", .from = 7, .delimiter = '\0', .token = "Two words ", .end = 20},
        {.line = "   ", .from = 0, .delimiter = ' ', .token = "", .end = 3},
        {.line = "", .from = 0, .delimiter = ' ', .token = "", .end = 0},
    };
    for (const Row& row : rows) {
        // ReadToken moves the position it is given, so it works on a copy of the row's start.
        std::size_t position = row.from;
        EXPECT_EQ(ReadToken(row.line, position, row.delimiter), row.token) << row.line;
        EXPECT_EQ(position, row.end) << row.line;
    }
}

TEST(SpeciesImport, AFileLargerThanAnySpeciesIsRefusedUnread) {
    Workspace ws;
    // A species at the end of a file of exactly the largest size imports; one byte more and
    // the file is refused without being read, whatever it holds.
    const std::string species = File({}, {});
    // The sizes are unsigned, so the species text must be shorter than the limit. Padding and
    // species together then come to exactly the limit. The line feeds stand in front, which also
    // shows that blank lines before the name line do no harm.
    const std::string padding(SPECIES_EXCHANGE_FILE_MAX_BYTES - species.size(), '\n');
    struct Row {
        const char* what;
        std::string text;
        bool imports;
    };
    // The third row holds a complete species right at its start and is still refused: the size of
    // the whole text counts, not where "*END" stands. The last row has no line feed, so a bound
    // that was checked only between lines would come too late.
    const Row rows[] = {
        {.what = "exactly the largest size", .text = padding + species, .imports = true},
        {.what = "one byte more", .text = padding + "\n" + species, .imports = false},
        {.what = "a species, then line feeds", .text = species + std::string(2 * 1024 * 1024, '\n'), .imports = false},
        {.what = "one line without end", .text = std::string(3 * 1024 * 1024, 'x'), .imports = false},
    };
    const std::string refused = "Error:  The file is larger than 1 MB";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = ws / "big.vdp";
        WriteFile(path, row.text);
        // From a file (refused by its size) and from a stream (refused by the reading bound).
        for (const SpeciesImportResult& result : {ReadSpeciesFile(path), ReadSpeciesText(row.text)}) {
            EXPECT_EQ(result.species != nullptr, row.imports);
            // An accepted text must also be free of notices; the continue goes on to the other way
            // of reading the same row.
            if (row.imports) {
                EXPECT_TRUE(result.notices.empty());
                continue;
            }
            // The size is the only thing reported: no general failure notice follows it.
            ASSERT_EQ(result.notices.size(), 1u);
            EXPECT_EQ(result.notices[0].text.rfind(refused, 0), 0u) << result.notices[0].text;
            EXPECT_EQ(result.notices[0].icon, ImportNotice::Icon::Stop);
            EXPECT_EQ(result.notices[0].caption, kImportCaption);
        }
    }
}

TEST(SpeciesImport, RepeatedNoticesComeInOneBoxPerKind) {
    Workspace ws;
    // 300 comment-file lines and 300 soil values out of range, and every optional parameter
    // missing: the diapause, light and interaction stress parameters.
    const std::vector<std::string> optional = {"DPD0", "DPT0", "DPT1", "DPD",  "DPSW", "LT0", "LT1",
                                               "DTCD", "MTCD", "PCD",  "DTCW", "MTCW", "PCW", "TTHD",
                                               "MTHD", "PHD",  "TTHW", "MTHW", "PHW"};
    std::vector<std::string> extra;
    for (int i = 0; i < 300; ++i) {
        // The two kinds alternate in the file, so gathering them has to bring together notices
        // that are not neighbours.
        extra.push_back("COMMENTFILE  c" + std::to_string(i) + ".cmt");
        extra.push_back("PARAM  STRMAX  " + std::to_string(1000 + i));
    }
    const SpeciesImportResult result = ReadSpeciesText(File(optional, extra));
    ASSERT_NE(result.species, nullptr);
    // Before gathering there is one notice for each cause: 300 comment names, 300 soil values and
    // 19 missing parameters, 619 in all.
    EXPECT_EQ(result.notices.size(), 600u + optional.size());
    // The last comment-file line names the comment file.
    EXPECT_EQ(result.species->GetCommentFile(), "param/c299.cmt");
    // The values run from 1000 to 1299, all above the upper bound of 200, so not one of them is
    // kept.
    EXPECT_FALSE(result.species->HasSTRMAX());

    const std::vector<ImportNotice> boxes = GatherImportNotices(result.notices);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].kind, ImportNotice::Kind::CommentFile);
    EXPECT_EQ(boxes[0].caption, "VELDRIX - Species Import");
    EXPECT_EQ(boxes[1].kind, ImportNotice::Kind::SoilValue);
    // Each missing parameter is named, in table order, however many there are.
    std::string named;
    // The expected text is built from the same list that was left out of the file, so that list
    // has to stay in table order.
    for (const std::string& name : optional)
        named +=
            (named.empty() ? "" : "\n") + ("Warning:  The Parameter " + name + " is missing and has been set to 0.");
    EXPECT_EQ(boxes[2].kind, ImportNotice::Kind::Missing);
    EXPECT_EQ(boxes[2].text, named);
    for (int box : {0, 1}) {
        const std::string& text = boxes[box].text;
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Each of these notices is one line, so the box has the listed ones and a closing line.
        // With 300 notices and 290 counted as more, ten are listed: c0 to c9 appear and c10 does
        // not, which the checks below pin from both sides.
        ASSERT_EQ(lines.size(), IMPORT_NOTICES_LISTED + 1) << text;
        EXPECT_EQ(lines.back(), "... and 290 more of this kind.");
    }
    EXPECT_EQ(boxes[0].text.rfind("The species has an associated comment file \"c0.cmt\".", 0), 0u);
    EXPECT_NE(boxes[0].text.find("\"c9.cmt\""), std::string::npos);
    EXPECT_EQ(boxes[0].text.find("\"c10.cmt\""), std::string::npos);
    EXPECT_EQ(boxes[1].text.rfind("Warning:  The Parameter STRMAX (1000) is outside its range", 0), 0u);

    // One notice of a kind is shown as it is; a failure keeps its two boxes.
    const SpeciesImportResult missing = ReadSpeciesText(File({"DV0"}, {}));
    // The two notices of a failed import differ in kind, so gathering must neither join nor
    // reorder them.
    const std::vector<ImportNotice> failed = GatherImportNotices(missing.notices);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].text, std::string(kEssential) + "DV0 ");
    EXPECT_EQ(failed[1].text, kFailed);
}

TEST(SpeciesImport, TextFieldsTheSpeciesFileCannotKeepAreRefused) {
    Workspace ws;
    // The last three fields default to what the reference species gives, so a row names only the
    // field its line changes.
    struct Row {
        const char* what;
        std::string line;  // replaces the SPECIES line, or is added before "*END"
        bool nameLine;
        bool imports;
        std::optional<ImportNotice::Kind> notice;  // the first notice; none when there is none
        const char* name = "Example moth";
        const char* commentFile = "";
        const char* modified = "";
    };
    using K = ImportNotice::Kind;
    // A string with a NUL inside is built with its length, 22, 21 or 17 characters, as it would
    // otherwise end at the NUL. An illegal name refuses the whole species, but a bad comment name
    // only loses the comment file: eight characters before the extension are kept, nine are
    // refused. Modified text is cut to 22 characters and then trimmed, so "Mon Dec 14 19:41" with
    // six blanks after it fills the 22 and comes out as 16.
    const Row rows[] = {
        {.what = "tab in the name",
         .line = "SPECIES  Example\tmoth",
         .nameLine = true,
         .imports = false,
         .notice = K::IllegalName},
        {.what = "NUL in the name",
         .line = std::string("SPECIES  Exa\0mple moth", 22),
         .nameLine = true,
         .imports = false,
         .notice = K::IllegalName},
        {.what = "control character in the name",
         .line = "SPECIES  Example \x01moth",
         .nameLine = true,
         .imports = false,
         .notice = K::IllegalName},
        {.what = "character above 127",
         .line = "SPECIES  Caf\xC3\xA9 moth",
         .nameLine = true,
         .imports = false,
         .notice = K::IllegalName},
        {.what = "control characters at the ends are trimmed",
         .line = "SPECIES  \x01"
                 "Example moth\t\r",
         .nameLine = true,
         .imports = true,
         .notice = std::nullopt},
        {.what = "blank in the comment name",
         .line = "COMMENTFILE  C:\\NOTES\\my notes.cmt",
         .nameLine = false,
         .imports = true,
         .notice = K::CommentFileRefused},
        {.what = "comment name of 9 characters",
         .line = "COMMENTFILE  ninechars.cmt",
         .nameLine = false,
         .imports = true,
         .notice = K::CommentFileRefused},
        {.what = "colon in the comment name",
         .line = "COMMENTFILE  a:b.cmt",
         .nameLine = false,
         .imports = true,
         .notice = K::CommentFileRefused},
        {.what = "NUL in the comment name",
         .line = std::string("COMMENTFILE  ab\0c.cmt", 21),
         .nameLine = false,
         .imports = true,
         .notice = K::CommentFileRefused},
        {.what = "no comment name",
         .line = "COMMENTFILE  param\\.cmt",
         .nameLine = false,
         .imports = true,
         .notice = K::CommentFileRefused},
        {.what = "comment name of 8 characters",
         .line = "COMMENTFILE  eightchr.cmt",
         .nameLine = false,
         .imports = true,
         .notice = K::CommentFile,
         .commentFile = "param/eightchr.cmt"},
        {.what = "long modified text",
         .line = "MODIFIED  Mon Dec 14 19:41:07 2026 by the lab",
         .nameLine = false,
         .imports = true,
         .notice = std::nullopt,
         .modified = "Mon Dec 14 19:41:07 20"},
        {.what = "modified text cut before blanks",
         .line = "MODIFIED  Mon Dec 14 19:41      xyz",
         .nameLine = false,
         .imports = true,
         .notice = std::nullopt,
         .modified = "Mon Dec 14 19:41"},
        {.what = "NUL in the modified text",
         .line = std::string("MODIFIED  Mon\0Dec", 17),
         .nameLine = false,
         .imports = true,
         .notice = std::nullopt,
         .modified = "Mon"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string text = File({}, row.nameLine ? std::vector<std::string>{} : std::vector<std::string>{row.line});
        // The text from the first line feed on is kept, so the row's line takes the place of the
        // reference name line and the file never has two.
        if (row.nameLine) text = row.line + text.substr(text.find('\n'));
        const SpeciesImportResult result = ReadSpeciesText(text);
        ASSERT_EQ(result.species != nullptr, row.imports);
        if (!row.notice) {
            EXPECT_TRUE(result.notices.empty());
        } else {
            ASSERT_FALSE(result.notices.empty());
            // The kind is compared with an optional that is known to hold a value here; only the
            // first notice counts, as a refused name is followed by the general failure.
            EXPECT_EQ(result.notices[0].kind, row.notice) << result.notices[0].text;
        }
        if (!row.imports) {
            EXPECT_EQ(result.notices.back().text, kFailed);
            continue;
        }
        const Species& species = *result.species;
        EXPECT_EQ(species.GetName(), row.name);
        EXPECT_EQ(species.GetCommentFile(), row.commentFile);
        EXPECT_EQ(species.GetModified(), row.modified);
        // What was taken comes back from the species file as it is.
        Species back{LQRSstring()};
        // Writing and rereading applies the species file's own limits, so a name, comment path or
        // modified text that the import had accepted too freely would come back shortened and
        // differ below.
        ASSERT_TRUE(ReadBackFromRecord(species, back));
        EXPECT_EQ(back.GetName(), species.GetName());
        EXPECT_EQ(back.GetCommentFile(), species.GetCommentFile());
        EXPECT_EQ(back.GetModified(), species.GetModified());
    }
}

TEST(SpeciesImport, ACommentPathTheSpeciesFileCannotKeepIsRefused) {
    Workspace ws;
    // A species directory outside the base directory is stored whole; with a blank in it a
    // record could not read it back.
    const std::string folder = ws / "my species";
    std::filesystem::create_directory(folder);
    // The base becomes the "param" folder, so that "my species", its neighbour, lies outside it.
    // Both folders remain inside the workspace, whose destructor removes them.
    ws.options().BaseDirectory = ws.species();
    ws.options().SpeciesDirectory = folder;
    const SpeciesImportResult result = ReadSpeciesText(File({}, {"COMMENTFILE  moth.cmt"}));
    // Losing the comment file does not stop the import: the species arrives with an empty comment
    // name and a single notice, which quotes the path that could not be kept.
    ASSERT_NE(result.species, nullptr);
    EXPECT_EQ(result.species->GetCommentFile(), "");
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0].kind, ImportNotice::Kind::CommentFileRefused);
    EXPECT_NE(result.notices[0].text.find("my species/moth.cmt"), std::string::npos) << result.notices[0].text;
}
