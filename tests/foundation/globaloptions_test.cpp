// Tests of TGlobalOptions: defaults, the written "General Options" section (golden file), round
// trips that keep other sections, the stored-value rules, bad model constants and write failures.
#include "foundation/globaloptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lqrsini.h"
#include "foundation/paths.h"
#include "tests/support/testfiles.h"

namespace {

using testfiles::FileSizeLimit;
using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;

// Runs each test in a fresh working folder, as the program runs in its data folder.
class GlobalOptionsTest : public ::testing::Test {
protected:
    // ini is built from dir, and members are initialised in the order of their declaration, so dir
    // has to stay ahead of it. TearDown runs before the members are destroyed, so the process has
    // left the folder by the time dir goes.
    TempDir dir;
    // Taken while the fixture is constructed, before SetUp changes the folder; read any later, it
    // would be the temporary folder itself.
    std::filesystem::path previous = std::filesystem::current_path();
    std::string ini = dir / "vdwin.ini";

    void SetUp() override { std::filesystem::current_path(dir.path()); }
    // The working folder belongs to the whole process. Without this step the next test would start
    // in this test's folder and remember that one as its previous folder.
    void TearDown() override { std::filesystem::current_path(previous); }

    // The working folder itself is written as an empty item, which reads as the working folder.
    std::string Golden() const { return ReadFile(std::string(VELDRIX_TEST_FIXTURES) + "/general_options.golden"); }

    // The record read from a file holding the given "General Options" lines.
    void Load(TGlobalOptions*& options, const std::string& lines) {
        // The lines go under the header as they are, so a caller ends the last one with its own CR
        // LF; an empty string gives a section without entries. The pointer is overwritten without
        // a delete, so a caller that loads twice must first have handed the earlier record to an
        // owner.
        WriteFile(ini, "[General Options]\r\n" + lines);
        options = new TGlobalOptions(ini);
        // Some tests load a second file while the first record is still alive. With its write at
        // destruction left on, the older record would put its own settings over the file when its
        // owner goes.
        options->SetWriteOnDestroy(false);
    }
};

// Shared by the tests that start without stored settings. The argument here is the working folder,
// on which the default folders are built: with /tmp/a the map folder is /tmp/a/map and the species
// file /tmp/a/param/species.par. Floats are compared exactly, so a default has to be the very
// float of the literal and not a neighbour of it.
void ExpectDefaults(const TGlobalOptions& o, const std::string& here) {
    EXPECT_TRUE(o.EndofRunBeep);
    EXPECT_TRUE(o.CloseWithCtrlDlg);
    EXPECT_FALSE(o.IntroOff);
    EXPECT_FALSE(o.DisplayPList);
    EXPECT_FALSE(o.DisplayInterList);
    EXPECT_TRUE(o.CLSymbolLegend);
    EXPECT_TRUE(o.MCSymbolLegend);
    EXPECT_FALSE(o.StartZoomed);
    EXPECT_FALSE(o.OmitZeros);
    EXPECT_FALSE(o.CLWeeklyFile);
    for (bool week : o.CLWeekFlags) EXPECT_FALSE(week);
    EXPECT_EQ(o.MaxSoilMoistureStorage, 100.0f);
    EXPECT_EQ(o.EvapotransporationCoefficient, 0.8f);
    EXPECT_EQ(o.RH3to9Ratio, 0.85f);
    EXPECT_EQ(o.MCMinIndexToMap, 0.5f);
    EXPECT_EQ(o.CLMinIndexToMap, 0.0f);
    EXPECT_EQ(o.MCMatchNumber, 100);
    EXPECT_EQ(o.MC_EquLat, 10.0f);
    const float params[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    const float weights[5] = {1, 1, 1, 0, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(o.MC_Params[i], params[i]);
        EXPECT_EQ(o.MC_Weights[i], weights[i]);
    }
    EXPECT_EQ(o.CurrentIrrigation[0], 0.0f);
    EXPECT_EQ(o.CurrentIrrigation[1], 0.0f);
    EXPECT_EQ(o.CurrentGreenhouse, "");
    EXPECT_EQ(o.BaseDirectory, here);
    EXPECT_EQ(o.CommonDirectory, here);
    EXPECT_EQ(o.MapDirectory, here + "/map");
    EXPECT_EQ(o.SelDirectory, here + "/sel");
    EXPECT_EQ(o.DatDirectory, here + "/dat");
    EXPECT_EQ(o.SpeciesDirectory, here + "/param");
    EXPECT_EQ(o.Specfile, here + "/param/species.par");
    EXPECT_EQ(o.ScenFile, here + "/param/scenario.par");
    // The comparison is with a default-constructed TColumnStates, so this shows that the eight
    // lists still hold their initial state, not which columns that state shows.
    for (const TColumnStates* states : {&o.CompLocYr, &o.CompLocWk, &o.CompYr, &o.MatchClimYr, &o.LocMetData,
                                        &o.CLYrGraph, &o.CLWkGraph, &o.CYGraph}) {
        EXPECT_EQ(*states, TColumnStates());
    }
    for (const SymbolClassList* list : {&o.CLSymbols, &o.MCSymbols}) {
        // The loop below indexes four entries, so a wrong count has to stop here. Inside a helper
        // the assertion returns from the helper alone; the calling test goes on after it.
        ASSERT_EQ(list->Count(), 4);
        const float values[4] = {0, 25, 50, 75};
        const char* labels[4] = {"0", "25", "50", "75"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ((*list)[i], valuelabelStruct(values[i], labels[i]));
    }
}

TEST_F(GlobalOptionsTest, RecordWithoutFileHasEveryDefault) {
    TGlobalOptions options;
    EXPECT_EQ(options.IniFile, "");
    ExpectDefaults(options, dir.path());
    std::string error;
    // A record without a file name has nowhere to write, so Write returns false and must give a
    // reason through the pointer it was handed.
    EXPECT_FALSE(options.Write(&error));
    EXPECT_FALSE(error.empty());
}

TEST_F(GlobalOptionsTest, MissingOrEmptyFileGivesDefaultsAndTheGoldenSection) {
    // A missing file and an empty one have to end in the same bytes. The old file is removed at
    // the start of a pass, so the second pass does not begin with what the destructor wrote in the
    // first.
    for (bool fileExists : {false, true}) {
        std::filesystem::remove("vdwin.ini");
        if (fileExists) WriteFile("vdwin.ini", "");
        {
            // The relative name is resolved against the folder SetUp chose. No Write is called in
            // this block: leaving it ends the record's life, and the file can be compared only
            // after that.
            TGlobalOptions options("vdwin.ini");
            ExpectDefaults(options, dir.path());
        }  // the destructor writes the file
        EXPECT_EQ(ReadFile("vdwin.ini"), Golden()) << (fileExists ? "empty file" : "missing file");
    }
}

TEST_F(GlobalOptionsTest, GoldenSectionUnderCommaLocale) {
    // The locale's decimal comma would turn 0.85 into 0,85, and in this file a comma separates the
    // items of a list. Both directions are checked: the written section must equal the same golden
    // text as without the locale, and 12.5,7.5 must read as two numbers.
    testfiles::CommaLocale comma;
    // Without the locale the rest would pass while testing nothing, so its absence fails the test
    // instead of going unnoticed.
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    {
        TGlobalOptions options("vdwin.ini");
        ExpectDefaults(options, dir.path());
        // The explicit call shows that writing succeeds. The destructor writes once more at the
        // end of the block, so the golden comparison also covers a second write over a file that
        // already has the section.
        ASSERT_TRUE(options.Write());
    }
    EXPECT_EQ(ReadFile("vdwin.ini"), Golden());
    WriteFile("vdwin.ini", "[General Options]\r\nRH3to9Ratio=0.75\r\nCurrentIrrigation=12.5,7.5\r\n");
    TGlobalOptions options("vdwin.ini");
    options.SetWriteOnDestroy(false);
    EXPECT_EQ(options.RH3to9Ratio, 0.75f);
    EXPECT_EQ(options.CurrentIrrigation[0], 12.5f);
    EXPECT_EQ(options.CurrentIrrigation[1], 7.5f);
}

TEST_F(GlobalOptionsTest, RoundTripKeepsOtherSectionsAndUnwrittenKeys) {
    // The section lies between two others and holds UserKey, which is no setting of the record. A
    // write therefore has to replace lines within the section and carry everything around them
    // along.
    WriteFile(ini,
              "[Map Associations]\r\nworld=world.rdf\r\n\r\n"
              "[General Options]\r\nCLWeeklyFile=weekly,3,4\r\nMCMatchNumber=7\r\nUserKey=stays\r\n\r\n"
              "[Dat-File Formats]\r\nFormat1=1,2,3\r\n");
    {
        TGlobalOptions options(ini);
        EXPECT_EQ(options.MCMatchNumber, 7);
        EXPECT_TRUE(options.CLWeeklyFile);
        options.MCMatchNumber = 25;
        options.IntroOff = true;
        options.CurrentGreenhouse = "Warm 2050";
        options.MC_Weights[3] = 0.5f;
        // Indexes 20 and 21 are the last two of the 22 columns. Different values there show on
        // reading back that the list is written to its very end and in the right order.
        options.CompYr[20] = 0;
        options.CompYr[21] = 1;
        options.CLSymbols.RemoveAll();
        // Added with the larger value first. The list sorts as it takes them in, so the file gets
        // the values 0,10 and the labels none,ten, where a label keeps the place of its value.
        options.CLSymbols.Add(valuelabelStruct(10.0f, "ten"));
        options.CLSymbols.Add(valuelabelStruct(0.0f, "none"));
        options.CLWeeklyFile = false;  // never written back
        std::string error;
        EXPECT_TRUE(options.Write(&error)) << error;
        options.SetWriteOnDestroy(false);
    }
    std::string written = ReadFile(ini);
    // Position 0 means that the file still begins with the first section, unchanged, and that the
    // options section follows it directly.
    EXPECT_EQ(written.find("[Map Associations]\r\nworld=world.rdf\r\n\r\n[General Options]\r\n"), 0u);
    // The input ended right after the Format1 line. The writer closes the last section with an
    // empty line as well, hence the doubled CR LF at the end of the expected text.
    EXPECT_NE(written.find("\r\n\r\n[Dat-File Formats]\r\nFormat1=1,2,3\r\n\r\n"), std::string::npos);
    // Existing keys keep their places, with 7 turned into 25 on its own line. The three lines must
    // be adjacent, so settings that the file lacked may not be put between them.
    EXPECT_NE(written.find("[General Options]\r\nCLWeeklyFile=weekly,3,4\r\nMCMatchNumber=25\r\nUserKey=stays\r\n"),
              std::string::npos);
    EXPECT_NE(written.find("CLSymbolValues=0,10\r\nCLSymbolLabels=none,ten\r\n"), std::string::npos);

    TGlobalOptions again(ini);
    again.SetWriteOnDestroy(false);
    EXPECT_EQ(again.MCMatchNumber, 25);
    EXPECT_TRUE(again.IntroOff);
    EXPECT_EQ(again.CurrentGreenhouse, "Warm 2050");
    EXPECT_EQ(again.MC_Weights[3], 0.5f);
    EXPECT_EQ(again.CompYr[20], 0);
    EXPECT_EQ(again.CompYr[21], 1);
    // The record was written with this flag off, yet it reads as on, because the line weekly,3,4
    // stayed in the file. Weeks count from 1 and the array from 0, so weeks 3 and 4 are flags 2
    // and 3.
    EXPECT_TRUE(again.CLWeeklyFile);
    EXPECT_TRUE(again.CLWeekFlags[2]);
    EXPECT_TRUE(again.CLWeekFlags[3]);
    ASSERT_EQ(again.CLSymbols.Count(), 2);
    EXPECT_EQ(again.CLSymbols[0], valuelabelStruct(0.0f, "none"));
    EXPECT_EQ(again.CLSymbols[1], valuelabelStruct(10.0f, "ten"));
}

TEST_F(GlobalOptionsTest, ReadingNeverChangesTheFile) {
    // The line ahead of the first section and the line with the semicolon are no settings.
    // Comparing the whole text shows that reading leaves both alone and does not add the defaults
    // of missing keys to the file.
    const std::string text = "VELDRIX configuration\r\n[General Options]\r\n; note\r\nIntroOff=1\r\n";
    WriteFile(ini, text);
    TGlobalOptions options(ini);
    options.SetWriteOnDestroy(false);
    EXPECT_TRUE(options.IntroOff);
    EXPECT_EQ(ReadFile(ini), text);
}

TEST_F(GlobalOptionsTest, StoredValueRules) {
    TGlobalOptions* o = nullptr;
    Load(o, "CompYr=,0,0\r\nCompLocYr=0,1,0\r\nLocMetData=1,0,1,0,1\r\nCurrentIrrigation=12.5,7.5\r\n"
            "CLWeeklyFile=weekly,1,52,0,60\r\nMaxSoilMoistureStorage=150.9\r\nEndofRunBeep=0\r\n"
            "CloseWithCtrlDlg=abc\r\nMC_Params=1,2\r\nBaseDirectory=/base,dir\r\nStartZoomed=2\r\n");
    std::unique_ptr<TGlobalOptions> owner(o);
    // An empty first item makes the whole list take its defaults, so the zeros behind it do not
    // count. CompLocYr does have a first item: its three stored values are used, and the columns
    // the list does not reach read as 0.
    EXPECT_EQ(o->CompYr, TColumnStates());
    EXPECT_EQ(o->CompLocYr[0], 0);
    EXPECT_EQ(o->CompLocYr[1], 1);
    for (int i = 2; i < 22; ++i) EXPECT_EQ(o->CompLocYr[i], 0) << i;
    EXPECT_EQ(o->LocMetData[1], 0);
    EXPECT_EQ(o->LocMetData[4], 1);
    EXPECT_EQ(o->CurrentIrrigation[0], 12.5f);
    EXPECT_EQ(o->CurrentIrrigation[1], 7.5f);
    EXPECT_TRUE(o->CLWeeklyFile);
    // Weeks 1 and 52 are the two ends of the accepted range. The 0 and the 60 in the same list set
    // nothing; stored at week - 1 they would land outside the flags.
    for (int w = 1; w <= 52; ++w) EXPECT_EQ(o->CLWeekFlags[w - 1], w == 1 || w == 52) << w;
    // This float field is read as a whole number: 150.9 is cut to 150, not rounded to 151.
    EXPECT_EQ(o->MaxSoilMoistureStorage, 150.0f);
    EXPECT_FALSE(o->EndofRunBeep);
    // The default is true, but a key that is present with no number in it reads as 0, which is
    // off. The default serves for a missing key, not for an unreadable one.
    EXPECT_FALSE(o->CloseWithCtrlDlg);
    EXPECT_EQ(o->MC_Params[1], 2.0f);
    EXPECT_EQ(o->MC_Params[2], 0.0f);
    // A folder name is read as the first item of a comma list, so it ends at the comma. The
    // species folder is missing from the file and is built on that shortened base.
    EXPECT_EQ(o->BaseDirectory, "/base");
    EXPECT_EQ(o->SpeciesDirectory, "/base/param");
    EXPECT_TRUE(o->StartZoomed);

    std::unique_ptr<TGlobalOptions> w;
    // The word is compared with its case: Weekly is not weekly, so the files stay off and the week
    // behind the word is ignored too. The first record is still held by owner, which is why o can
    // be reused here.
    Load(o, "CLWeeklyFile=Weekly,1\r\n");
    w.reset(o);
    EXPECT_FALSE(w->CLWeeklyFile);
    EXPECT_FALSE(w->CLWeekFlags[0]);
}

TEST_F(GlobalOptionsTest, SymbolClassesFromTheFile) {
    TGlobalOptions* o = nullptr;
    // Ten classes are stored and a legend holds six. The first six in file order are taken and
    // then sorted: 90,10,80,20,70,30 becomes 10,20,30,70,80,90. Sorting before the cut would have
    // kept 40, 45 and 50 and lost 70, 80 and 90.
    Load(o, "CLSymbolValues=90,10,80,20,70,30,60,40,50,45\r\nCLSymbolLabels=a,b,c,d,e,f,g,h,i,j\r\n"
            "MCSymbolLegend=0\r\nMCSymbolValues=1,2\r\nMCSymbolLabels=x,y\r\n");
    std::unique_ptr<TGlobalOptions> owner(o);
    ASSERT_EQ(o->CLSymbols.Count(), 6);
    const float values[6] = {10, 20, 30, 70, 80, 90};
    // The labels move with their values in the sort: b was stored second, beside 10, and comes
    // first here.
    const char* labels[6] = {"b", "d", "f", "e", "c", "a"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(o->CLSymbols[i], valuelabelStruct(values[i], labels[i])) << i;
    // Legend off: the four defaults replace the stored classes, and are what is written next.
    ASSERT_EQ(o->MCSymbols.Count(), 4);
    EXPECT_EQ(o->MCSymbols[3], valuelabelStruct(75.0f, "75"));
    ASSERT_TRUE(o->Write());
    LQRSini file(ini, ",");
    // The stored 1,2 are gone from the file, because a write puts out the classes the record
    // holds, and with the legend off those are the defaults.
    EXPECT_EQ(file.GetValue("General Options", "MCSymbolValues"), "0,25,50,75");
    EXPECT_EQ(file.GetValue("General Options", "CLSymbolLabels"), "b,d,f,e,c,a");

    std::unique_ptr<TGlobalOptions> missingLabels;
    // Labels are paired with values by position before the sort. The only label belongs to 5, so 1
    // gets an empty one, and the class without a label comes first in the sorted list.
    Load(o, "CLSymbolValues=5,1\r\nCLSymbolLabels=five\r\n");
    missingLabels.reset(o);
    ASSERT_EQ(o->CLSymbols.Count(), 2);
    EXPECT_EQ(o->CLSymbols[0], valuelabelStruct(1.0f, ""));
    EXPECT_EQ(o->CLSymbols[1], valuelabelStruct(5.0f, "five"));
}

TEST_F(GlobalOptionsTest, ModelConstantsAreUsedAsStoredAndNoFiniteNumberReadsZero) {
    // A row sets one of the three constants but states all three, so it also shows that the other
    // two stay at their defaults of 100, 0.8 and 0.85.
    struct Case { const char* line; float soil; float coefficient; float ratio; };
    const Case cases[] = {
        {"MaxSoilMoistureStorage=0", 0.0f, 0.8f, 0.85f},
        {"MaxSoilMoistureStorage=-5", -5.0f, 0.8f, 0.85f},
        {"MaxSoilMoistureStorage=0.9", 0.0f, 0.8f, 0.85f},    // an integer item: 0.9 reads 0
        {"MaxSoilMoistureStorage=abc", 0.0f, 0.8f, 0.85f},    // no number reads 0
        {"MaxSoilMoistureStorage=250", 250.0f, 0.8f, 0.85f},  // above the dialog's 200
        {"MaxSoilMoistureStorage=200", 200.0f, 0.8f, 0.85f},
        {"EvapotransporationCoefficient=0", 100.0f, 0.0f, 0.85f},
        {"EvapotransporationCoefficient=-0.2", 100.0f, -0.2f, 0.85f},
        {"EvapotransporationCoefficient=nan", 100.0f, 0.0f, 0.85f},   // no number reads 0
        {"EvapotransporationCoefficient=1e50", 100.0f, 0.0f, 0.85f},  // beyond a float: as no number
        {"EvapotransporationCoefficient=0.6", 100.0f, 0.6f, 0.85f},
        {"RH3to9Ratio=0", 100.0f, 0.8f, 0.0f},
        {"RH3to9Ratio=-1", 100.0f, 0.8f, -1.0f},
        {"RH3to9Ratio=1e999", 100.0f, 0.8f, 0.0f},              // beyond any number: as no number
        {"MaxSoilMoistureStorage=1.5e2", 150.0f, 0.8f, 0.85f},  // an exponent is read
        {"MaxSoilMoistureStorage=1e999", 0.0f, 0.8f, 0.85f},
        {"RH3to9Ratio=0.7", 100.0f, 0.8f, 0.7f},
    };
    for (const Case& c : cases) {
        TGlobalOptions* o = nullptr;
        Load(o, std::string(c.line) + "\r\n");
        std::unique_ptr<TGlobalOptions> owner(o);
        // The value 0 needs care, since it can be stored or stand for a text that is no usable
        // number. In both cases it stays 0: the default of 100 is not put in its place.
        EXPECT_EQ(o->MaxSoilMoistureStorage, c.soil) << c.line;
        EXPECT_EQ(o->EvapotransporationCoefficient, c.coefficient) << c.line;
        EXPECT_EQ(o->RH3to9Ratio, c.ratio) << c.line;
    }
}

TEST_F(GlobalOptionsTest, ValuesOutsideTheirDialogRangesAreNotedAndKept) {
    struct Case {
        const char* line;
        // A lambda without captures converts to this plain function pointer, which lets a row name
        // the field it looks at. A lambda below that captured something would no longer fit.
        float (*field)(const TGlobalOptions&);
        float expected;
        bool noted;
    };
    auto irrigationWinter = [](const TGlobalOptions& o) { return o.CurrentIrrigation[0]; };
    auto irrigationSummer = [](const TGlobalOptions& o) { return o.CurrentIrrigation[1]; };
    auto matchLevel = [](const TGlobalOptions& o) { return o.MCMinIndexToMap; };
    // Mind the index: weight2 and param3 count from 1, as the notes do, and read indexes 1 and 2,
    // while param0 reads index 0.
    auto weight2 = [](const TGlobalOptions& o) { return o.MC_Weights[1]; };
    auto param0 = [](const TGlobalOptions& o) { return o.MC_Params[0]; };
    auto param3 = [](const TGlobalOptions& o) { return o.MC_Params[2]; };
    auto ratio = [](const TGlobalOptions& o) { return o.RH3to9Ratio; };
    auto coefficient = [](const TGlobalOptions& o) { return o.EvapotransporationCoefficient; };
    auto matchNumber = [](const TGlobalOptions& o) { return static_cast<float>(o.MCMatchNumber); };
    auto latitude = [](const TGlobalOptions& o) { return o.MC_EquLat; };
    auto clLevel = [](const TGlobalOptions& o) { return o.CLMinIndexToMap; };
    // The rows sit on and just past the limits: 200 is inside and 200.5 outside. 1.2000000477 is
    // the float nearest to 1.2 written with ten decimals, so it must count as the limit itself and
    // draw no note. MC_Params has a lower limit alone: -1e-9 is noted, 5000 is not. A noted value
    // keeps its stored number, except where it is no finite float and reads as 0.
    const Case cases[] = {
        {.line = "CurrentIrrigation=200,0", .field = irrigationWinter, .expected = 200.0f, .noted = false},
        {.line = "CurrentIrrigation=200.5,3", .field = irrigationWinter, .expected = 200.5f, .noted = true},
        {.line = "CurrentIrrigation=3,-1", .field = irrigationSummer, .expected = -1.0f, .noted = true},
        {.line = "CurrentIrrigation=3,1e999", .field = irrigationSummer, .expected = 0.0f, .noted = true},
        {.line = "MCMinIndexToMap=1", .field = matchLevel, .expected = 1.0f, .noted = false},
        {.line = "MCMinIndexToMap=1.5", .field = matchLevel, .expected = 1.5f, .noted = true},
        {.line = "MC_Weights=1,2,1,0,1", .field = weight2, .expected = 2.0f, .noted = true},
        {.line = "MC_Weights=1,0.25", .field = weight2, .expected = 0.25f, .noted = false},
        {.line = "MC_Params=1e40,1", .field = param0, .expected = 0.0f, .noted = true},
        {.line = "MC_Params=-0.15,0.003,0.001,0.01,0.1", .field = param0, .expected = -0.15f, .noted = true},
        {.line = "MC_Params=0.15,0.003,-1e-9,0.01,0.1", .field = param3, .expected = -1e-9f, .noted = true},
        {.line = "MC_Params=0,0,0,0,0", .field = param0, .expected = 0.0f, .noted = false},
        {.line = "MC_Params=5000,1", .field = param0, .expected = 5000.0f, .noted = false},
        {.line = "RH3to9Ratio=1.2000000477", .field = ratio, .expected = 1.2f, .noted = false},
        {.line = "RH3to9Ratio=1.25", .field = ratio, .expected = 1.25f, .noted = true},
        {.line = "EvapotransporationCoefficient=0.3", .field = coefficient, .expected = 0.3f, .noted = true},
        {.line = "EvapotransporationCoefficient=0x1", .field = coefficient, .expected = 0.0f, .noted = true},
        {.line = "MCMatchNumber=-3", .field = matchNumber, .expected = -3.0f, .noted = true},
        {.line = "MC_EquLat=-1e39", .field = latitude, .expected = 0.0f, .noted = true},
        {.line = "CLMinIndexToMap=inf", .field = clLevel, .expected = 0.0f, .noted = true},  // no number: 0
        {.line = "CLMinIndexToMap=9e99", .field = clLevel, .expected = 0.0f, .noted = true},
    };
    for (const Case& c : cases) {
        TGlobalOptions* o = nullptr;
        Load(o, std::string(c.line) + "\r\n");
        std::unique_ptr<TGlobalOptions> owner(o);
        EXPECT_EQ(c.field(*o), c.expected) << c.line;
        // A row holds at most one item to complain about, so the count is 1 or 0. A count of 2
        // would mean that one value was named twice, for instance both as too large and as out of
        // range.
        EXPECT_EQ(o->ReadNotes().size(), c.noted ? 1u : 0u) << c.line;
    }
    TGlobalOptions* o = nullptr;
    // Both items of one setting are at fault, for different reasons, and get a note apiece in file
    // order. The first item goes by the key alone; later ones add their number, here item 2.
    Load(o, "CurrentIrrigation=250,1e999\r\n");
    std::unique_ptr<TGlobalOptions> owner(o);
    ASSERT_EQ(o->ReadNotes().size(), 2u);
    EXPECT_EQ(o->ReadNotes()[0],
              "The value 250 of CurrentIrrigation lies outside 0 to 200, the range its dialog accepts; it is used as "
              "stored.");
    EXPECT_EQ(o->ReadNotes()[1],
              "The value 1e999 of CurrentIrrigation item 2 is too large a number; 0 is used instead.");

    std::unique_ptr<TGlobalOptions> match;
    // Items 2 and 4 are negative and the three between and around them are not, so the notes must
    // skip the positive ones and still count them in the item number.
    Load(o, "MC_Params=0.15,-0.5,0.001,-2,0.1\r\n");
    match.reset(o);
    ASSERT_EQ(o->ReadNotes().size(), 2u);
    EXPECT_EQ(o->ReadNotes()[0],
              "The value -0.5 of MC_Params item 2 lies below 0, with which less similar climates can match better; "
              "it is used as stored.");
    // The first 34 characters end with the "l" of "lies", enough to tell the value, the item and
    // the kind of note. The rest of the sentence is checked on the first note.
    EXPECT_EQ(o->ReadNotes()[1].substr(0, 34), "The value -2 of MC_Params item 4 l");
}

// A value that holds no number (nan, inf, a word) reads as 0, as the leading number of a text
// that has none, and is named as the file holds it, with the 0 used in its place and, where its
// dialog would not take 0, its range. A text that starts with a number is that number, an
// exponent included.
TEST_F(GlobalOptionsTest, AValueThatIsNotANumberIsNamedAsStoredWithTheValueUsed) {
    struct Case {
        const char* line;
        float (*field)(const TGlobalOptions&);
        float expected;
        const char* note;  // "": none
    };
    auto ratio = [](const TGlobalOptions& o) { return o.RH3to9Ratio; };
    auto matchLevel = [](const TGlobalOptions& o) { return o.MCMinIndexToMap; };
    auto irrigationWinter = [](const TGlobalOptions& o) { return o.CurrentIrrigation[0]; };
    auto irrigationSummer = [](const TGlobalOptions& o) { return o.CurrentIrrigation[1]; };
    auto soil = [](const TGlobalOptions& o) { return o.MaxSoilMoistureStorage; };
    // A float cannot hold 2147483647 exactly and rounds it to 2147483648. The expected
    // 2147483647.0f rounds the same way, so the row for 1e10 compares equal; the exact integer
    // shows in the note's text.
    auto matchNumber = [](const TGlobalOptions& o) { return static_cast<float>(o.MCMatchNumber); };
    auto param2 = [](const TGlobalOptions& o) { return o.MC_Params[1]; };
    auto weight4 = [](const TGlobalOptions& o) { return o.MC_Weights[3]; };
    auto firstColumn = [](const TGlobalOptions& o) { return static_cast<float>(o.CompLocYr[0]); };
    auto secondColumn = [](const TGlobalOptions& o) { return static_cast<float>(o.CompLocYr[1]); };
    // Week 26 has index 25. The row stores it as 2.6e1, so a reader that stopped at the "e" would
    // set week 2 instead and leave this flag off.
    auto week26 = [](const TGlobalOptions& o) { return o.CLWeekFlags[25] ? 1.0f : 0.0f; };
    auto introOff = [](const TGlobalOptions& o) { return o.IntroOff ? 1.0f : 0.0f; };
    // The classes are sorted, so index 0 is the lowest value. For 50,1e999 the second item reads
    // as 0 and moves ahead of 50, which makes the replacement visible here although it was stored
    // second.
    auto lowestClass = [](const TGlobalOptions& o) { return o.CLSymbols[0].value; };
    // The notes come in three kinds: not a number, too large, and outside the range. The first two
    // use 0, and the range is added when 0 lies outside it, as for RH3to9Ratio with 0.5 to 1.2 but
    // not for MCMinIndexToMap. An out-of-range number that reading had to cut names the value
    // used, so 250.7 ends with 250, while 2.5e2 is exactly 250 and is "used as stored".
    const Case cases[] = {
        {.line = "RH3to9Ratio=nan",
         .field = ratio,
         .expected = 0.0f,
         .note = "The value nan of RH3to9Ratio is not a number; 0 is used instead, which lies outside 0.5 to 1.2, "
                 "the range its dialog accepts."},
        {.line = "MCMinIndexToMap=inf",
         .field = matchLevel,
         .expected = 0.0f,
         .note = "The value inf of MCMinIndexToMap is not a number; 0 is used instead."},
        {.line = "CurrentIrrigation=abc,5",
         .field = irrigationWinter,
         .expected = 0.0f,
         .note = "The value abc of CurrentIrrigation is not a number; 0 is used instead."},
        {.line = "CurrentIrrigation=5, -inf ",
         .field = irrigationSummer,
         .expected = 0.0f,
         .note = "The value -inf of CurrentIrrigation item 2 is not a number; 0 is used instead."},
        {.line = "MaxSoilMoistureStorage=NaN",
         .field = soil,
         .expected = 0.0f,
         .note = "The value NaN of MaxSoilMoistureStorage is not a number; 0 is used instead, which lies outside "
                 "0.0001 to 200, the range its dialog accepts."},
        {.line = "MCMatchNumber=many",
         .field = matchNumber,
         .expected = 0.0f,
         .note = "The value many of MCMatchNumber is not a number; 0 is used instead."},
        {.line = "MC_Params=0.15,x",
         .field = param2,
         .expected = 0.0f,
         .note = "The value x of MC_Params item 2 is not a number; 0 is used instead."},
        {.line = "MC_Weights=1,1,1,none,1",
         .field = weight4,
         .expected = 0.0f,
         .note = "The value none of MC_Weights item 4 is not a number; 0 is used instead."},
        // The leading number of a text, as before; out of range it is told so.
        {.line = "MCMinIndexToMap=0.7abc", .field = matchLevel, .expected = 0.7f, .note = ""},
        {.line = "RH3to9Ratio=12abc",
         .field = ratio,
         .expected = 12.0f,
         .note = "The value 12abc of RH3to9Ratio lies outside 0.5 to 1.2, the range its dialog accepts; 12 is used "
                 "instead."},
        // A number with an exponent is that number, whole numbers too; a value that is no finite
        // number reads as 0 by one rule, whether its text holds no number or one beyond any.
        {.line = "MCMatchNumber=1e10",
         .field = matchNumber,
         .expected = 2147483647.0f,
         .note = "The value 1e10 of MCMatchNumber lies outside 0 to 2147483647, the range its dialog accepts; "
                 "2147483647 is used instead."},
        {.line = "MCMatchNumber=2.5e2", .field = matchNumber, .expected = 250.0f, .note = ""},
        {.line = "MCMatchNumber=1e999",
         .field = matchNumber,
         .expected = 0.0f,
         .note = "The value 1e999 of MCMatchNumber is too large a number; 0 is used instead."},
        {.line = "MaxSoilMoistureStorage=2.5e2",
         .field = soil,
         .expected = 250.0f,
         .note = "The value 2.5e2 of MaxSoilMoistureStorage lies outside 0.0001 to 200, the range its dialog "
                 "accepts; it is used as stored."},
        {.line = "MaxSoilMoistureStorage=250.7",
         .field = soil,
         .expected = 250.0f,
         .note = "The value 250.7 of MaxSoilMoistureStorage lies outside 0.0001 to 200, the range its dialog "
                 "accepts; 250 is used instead."},
        {.line = "MCMinIndexToMap=1e999",
         .field = matchLevel,
         .expected = 0.0f,
         .note = "The value 1e999 of MCMinIndexToMap is too large a number; 0 is used instead."},
        {.line = "MCMinIndexToMap=-1E999",
         .field = matchLevel,
         .expected = 0.0f,
         .note = "The value -1E999 of MCMinIndexToMap is too large a number; 0 is used instead."},
        {.line = "MCMinIndexToMap=7.5e-1", .field = matchLevel, .expected = 0.75f, .note = ""},
        {.line = "CLSymbolValues=50,1e999\r\nCLSymbolLabels=half,huge",
         .field = lowestClass,
         .expected = 0.0f,
         .note = "The value 1e999 of CLSymbolValues item 2 is too large a number; 0 is used instead."},
        {.line = "CLSymbolValues=50,inf\r\nCLSymbolLabels=half,word",
         .field = lowestClass,
         .expected = 0.0f,
         .note = "The value inf of CLSymbolValues item 2 is not a number; 0 is used instead."},
        {.line = "CLSymbolValues=5e1,2.5e1\r\nCLSymbolLabels=half,quarter",
         .field = lowestClass,
         .expected = 25.0f,
         .note = ""},
        {.line = "CompLocYr=1e0,0e5", .field = firstColumn, .expected = 1.0f, .note = ""},
        {.line = "CompLocYr=1e0,0e5", .field = secondColumn, .expected = 0.0f, .note = ""},
        {.line = "CLWeeklyFile=weekly,2.6e1", .field = week26, .expected = 1.0f, .note = ""},
        {.line = "IntroOff=1e-3", .field = introOff, .expected = 0.0f, .note = ""},  // 0.001 is 0 as a whole
        // A missing item after the first reads 0, as always, and is no text to name.
        {.line = "CurrentIrrigation=5", .field = irrigationSummer, .expected = 0.0f, .note = ""},
    };
    for (const Case& c : cases) {
        TGlobalOptions* o = nullptr;
        Load(o, std::string(c.line) + "\r\n");
        std::unique_ptr<TGlobalOptions> owner(o);
        EXPECT_EQ(c.field(*o), c.expected) << c.line;
        // An empty note text stands for no note at all. Otherwise the count is asserted first,
        // because the next line reads element 0 and would be out of bounds on an empty list.
        if (*c.note) {
            ASSERT_EQ(o->ReadNotes().size(), 1u) << c.line;
            EXPECT_EQ(o->ReadNotes()[0], c.note) << c.line;
        } else {
            EXPECT_TRUE(o->ReadNotes().empty()) << c.line;
        }
    }
    // A long text is named by its start.
    TGlobalOptions* o = nullptr;
    // Of the 100 letters the note shows the first 40 and then three dots, so a damaged line cannot
    // make the message arbitrarily long.
    Load(o, "RH3to9Ratio=" + std::string(100, 'z') + "\r\n");
    std::unique_ptr<TGlobalOptions> owner(o);
    ASSERT_EQ(o->ReadNotes().size(), 1u);
    // rfind with position 0 can match only at the very start, so the result 0 means that the note
    // begins with this text.
    EXPECT_EQ(o->ReadNotes()[0].rfind("The value " + std::string(40, 'z') + "... of RH3to9Ratio is not a number", 0),
              0u)
        << o->ReadNotes()[0];
}

// The column states, the on-off settings, the latitude band, the week list and the legend classes
// are read by the same rule as every number of the file: a value they cannot take as the file
// holds it is named as it stands there, with what is used instead or that it is not used.
TEST_F(GlobalOptionsTest, EveryItemThatReadingDoesNotTakeAsStoredIsNamed) {
    // The notes are compared as a whole list, which fixes their number and order as well as their
    // wording. A row reads one field, so two columns of the same stored line take two rows.
    struct Case {
        const char* lines;
        float (*field)(const TGlobalOptions&);
        float expected;
        std::vector<std::string> notes;
    };
    auto column1 = [](const TGlobalOptions& o) { return static_cast<float>(o.CompLocYr[0]); };
    auto column2 = [](const TGlobalOptions& o) { return static_cast<float>(o.CompLocYr[1]); };
    auto yearsColumn3 = [](const TGlobalOptions& o) { return static_cast<float>(o.CompYr[2]); };
    auto metColumn2 = [](const TGlobalOptions& o) { return static_cast<float>(o.LocMetData[1]); };
    auto omitZeros = [](const TGlobalOptions& o) { return o.OmitZeros ? 1.0f : 0.0f; };
    auto introOff = [](const TGlobalOptions& o) { return o.IntroOff ? 1.0f : 0.0f; };
    auto startZoomed = [](const TGlobalOptions& o) { return o.StartZoomed ? 1.0f : 0.0f; };
    auto beep = [](const TGlobalOptions& o) { return o.EndofRunBeep ? 1.0f : 0.0f; };
    auto band = [](const TGlobalOptions& o) { return o.MC_EquLat; };
    auto weeks = [](const TGlobalOptions& o) {
        // Counts the weeks that are switched on. For weekly,60,1e10,x,26 the answer is 1, since 26
        // is the one item within 1 to 52; a week accepted by mistake would raise the count.
        return static_cast<float>(std::count(std::begin(o.CLWeekFlags), std::end(o.CLWeekFlags), true));
    };
    auto week1 = [](const TGlobalOptions& o) { return o.CLWeekFlags[0] ? 1.0f : 0.0f; };
    auto classes = [](const TGlobalOptions& o) { return static_cast<float>(o.CLSymbols.Count()); };
    auto matchClasses = [](const TGlobalOptions& o) { return static_cast<float>(o.MCSymbols.Count()); };
    const std::string columnValues = ", the values of a column state (0 hidden, 1 shown); ";
    const std::string switchValues = ", the values of an on-off setting (0 off, 1 on); ";
    // Any finite number other than 0 switches a column or a setting on, so 2, -1 and 1e10 all
    // become 1 with a note. -1e999 is not finite and becomes 0 instead. In the week list the word
    // itself is item 1: 60 is item 2, and the fourteenth week is item 15, one past the 13 that are
    // read. "Weekly" draws a note, while another word such as "off" is taken as meant.
    const Case cases[] = {
        {.lines = "CompLocYr=1e10,0x10",
         .field = column1,
         .expected = 1.0f,
         .notes = {"The value 1e10 of CompLocYr lies outside 0 to 1" + columnValues + "1 is used instead."}},
        // The leading number of a text is that number, as everywhere: 0x10 is 0, a column hidden.
        {.lines = "CompLocYr=1e10,0x10",
         .field = column2,
         .expected = 0.0f,
         .notes = {"The value 1e10 of CompLocYr lies outside 0 to 1" + columnValues + "1 is used instead."}},
        {.lines = "CompYr=1,1,-1",
         .field = yearsColumn3,
         .expected = 1.0f,
         .notes = {"The value -1 of CompYr item 3 lies outside 0 to 1" + columnValues + "1 is used instead."}},
        {.lines = "LocMetData=1,shown",
         .field = metColumn2,
         .expected = 0.0f,
         .notes = {"The value shown of LocMetData item 2 is not a number; 0 is used instead."}},
        {.lines = "CompLocYr=0,1e0", .field = column2, .expected = 1.0f, .notes = {}},
        {.lines = "OmitZeros=2",
         .field = omitZeros,
         .expected = 1.0f,
         .notes = {"The value 2 of OmitZeros lies outside 0 to 1" + switchValues + "1 is used instead."}},
        {.lines = "IntroOff=1e10",
         .field = introOff,
         .expected = 1.0f,
         .notes = {"The value 1e10 of IntroOff lies outside 0 to 1" + switchValues + "1 is used instead."}},
        {.lines = "StartZoomed=on",
         .field = startZoomed,
         .expected = 0.0f,
         .notes = {"The value on of StartZoomed is not a number; 0 is used instead."}},
        {.lines = "EndofRunBeep=-1e999",
         .field = beep,
         .expected = 0.0f,
         .notes = {"The value -1e999 of EndofRunBeep is too large a number; 0 is used instead."}},
        {.lines = "OmitZeros=1", .field = omitZeros, .expected = 1.0f, .notes = {}},
        {.lines = "MC_EquLat=95",
         .field = band,
         .expected = 95.0f,
         .notes = {"The value 95 of MC_EquLat lies outside 0 to 90, the range of a latitude in degrees; it is used as "
                   "stored."}},
        {.lines = "MC_EquLat=-1e1",
         .field = band,
         .expected = -10.0f,
         .notes = {"The value -1e1 of MC_EquLat lies outside 0 to 90, the range of a latitude in degrees; it is used "
                   "as stored."}},
        {.lines = "MC_EquLat=23.5", .field = band, .expected = 23.5f, .notes = {}},
        {.lines = "CLWeeklyFile=weekly,60,1e10,x,26",
         .field = weeks,
         .expected = 1.0f,
         .notes = {"The value 60 of CLWeeklyFile item 2 lies outside 1 to 52, the weeks of a year; it is not used.",
                   "The value 1e10 of CLWeeklyFile item 3 lies outside 1 to 52, the weeks of a year; it is not used.",
                   "The value x of CLWeeklyFile item 4 is not a number; it is not used."}},
        {.lines = "CLWeeklyFile=weekly,1,2,3,4,5,6,7,8,9,10,11,12,13,14",
         .field = weeks,
         .expected = 13.0f,
         .notes = {"The value 14 of CLWeeklyFile item 15 lies past the 13 weeks that are read; it is not used."}},
        {.lines = "CLWeeklyFile=Weekly,1",
         .field = week1,
         .expected = 0.0f,
         .notes = {"The value Weekly of CLWeeklyFile is not \"weekly\", which alone turns the week files on; its "
                   "weeks are not used."}},
        // Another word turns the week files off, weeks and all, as the user may mean to.
        {.lines = "CLWeeklyFile=off,1", .field = week1, .expected = 0.0f, .notes = {}},
        {.lines = "CLSymbolValues=10,20,30,40,50,60,70\r\nCLSymbolLabels=a,b,c,d,e,f,g",
         .field = classes,
         .expected = 6.0f,
         .notes = {"The value 70 of CLSymbolValues item 7 is a class past the 6 a legend holds; it is not used, and "
                   "the end does not write it back."}},
        {.lines = "MCSymbolLegend=0\r\nMCSymbolValues=1,2\r\nMCSymbolLabels=x,y",
         .field = matchClasses,
         .expected = 4.0f,
         .notes = {"The classes of MCSymbolValues are not read while MCSymbolLegend is 0; the four default classes "
                   "are used instead, and the end writes them back."}},
    };
    for (const Case& c : cases) {
        TGlobalOptions* o = nullptr;
        // The rows leave out the last CR LF, which is added here; rows with several lines carry
        // the breaks between them.
        Load(o, std::string(c.lines) + "\r\n");
        std::unique_ptr<TGlobalOptions> owner(o);
        EXPECT_EQ(c.field(*o), c.expected) << c.lines;
        EXPECT_EQ(o->ReadNotes(), c.notes) << c.lines;
    }
}

// What the end writes back: a setting the user changed, and a value a note named with the value
// used instead; an item that reading cut without a note (a leading number, a whole number's cut)
// stays in the file as it was while its setting is as read.
TEST_F(GlobalOptionsTest, AWriteChangesOnlyWhatTheUserChangedOrANoteNamed) {
    // The file names three column states, but a write puts out the full list. These are the
    // remaining columns, which were read as 0.
    const std::string zeros = ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    TGlobalOptions* loaded = nullptr;
    // The settings mix the two cases on purpose. 1e10 and OmitZeros=2 draw a note when read; 0x10,
    // 0.7abc, 1e-3, 150.9 and 0.5abc are cut without one. CompLocYr has both kinds in one list.
    Load(loaded,
         "CompLocYr=1e10,0x10,1\r\nCompLocWk=1,0x10,1\r\nMCMinIndexToMap=0.7abc\r\nIntroOff=1e-3\r\n"
         "OmitZeros=2\r\nMaxSoilMoistureStorage=150.9\r\nMC_Weights=1,1,0.5abc,0,1\r\n");
    std::unique_ptr<TGlobalOptions> options(loaded);
    // Opens the file afresh at each call, so it shows what is on disk and not what the record
    // holds. The result is a std::string of its own because file is gone when the lambda returns.
    auto entry = [&](const char* key) {
        LQRSini file(ini, ",");
        return std::string(file.GetValue("General Options", key));
    };
    struct Written {
        const char* key;
        std::string value;
    };
    auto expectWritten = [&](const std::vector<Written>& rows, const char* when) {
        for (const Written& row : rows) EXPECT_EQ(entry(row.key), row.value) << row.key << " " << when;
    };
    // Nothing was changed since the load. In CompLocYr the noted 1e10 becomes the 1 that was used,
    // while its neighbour 0x10 keeps its text, so the choice is made item by item and not for the
    // whole key.
    ASSERT_TRUE(options->Write());
    expectWritten({{.key = "CompLocYr", .value = "1,0x10,1" + zeros},
                   {.key = "CompLocWk", .value = "1,0x10,1" + zeros},
                   {.key = "MCMinIndexToMap", .value = "0.7abc"},
                   {.key = "IntroOff", .value = "1e-3"},
                   {.key = "OmitZeros", .value = "1"},
                   {.key = "MaxSoilMoistureStorage", .value = "150.9"},
                   {.key = "MC_Weights", .value = "1,1,0.5abc,0,1"}},
                  "at the first write");
    // Written once, the file reads as before, and a second write leaves it as it is.
    const std::string first = ReadFile(ini);
    ASSERT_TRUE(options->Write());
    EXPECT_EQ(ReadFile(ini), first);
    // The user's changes are written as the record holds them, the whole setting.
    options->CompLocWk[2] = 0;
    // Together with the column above and the switch below, this changes three settings. CompLocWk
    // is now written wholly from the record, so its 0x10 turns into 0; CompLocYr and MC_Weights
    // were not touched and keep 0x10 and 0.5abc.
    options->MCMinIndexToMap = 0.25f;
    options->IntroOff = true;
    ASSERT_TRUE(options->Write());
    expectWritten({{.key = "CompLocYr", .value = "1,0x10,1" + zeros},
                   {.key = "CompLocWk", .value = "1,0,0" + zeros},
                   {.key = "MCMinIndexToMap", .value = "0.25"},
                   {.key = "IntroOff", .value = "1"},
                   {.key = "MC_Weights", .value = "1,1,0.5abc,0,1"}},
                  "after the user's changes");
    // Changed back to what was read, a setting is the user's all the same.
    options->MCMinIndexToMap = 0.7f;
    ASSERT_TRUE(options->Write());
    // The text 0.7abc does not come back. The float nearest to 0.7 is 0.699999988..., and ten
    // decimals of it are written.
    EXPECT_EQ(entry("MCMinIndexToMap"), "0.6999999881");
}

// An integer beyond its 32 bits is written back as the limit the start-up note named as used,
// not cut at the "e".
TEST_F(GlobalOptionsTest, AnIntegerBeyondItsBitsIsWrittenBackAsTheValueUsed) {
    TGlobalOptions* o = nullptr;
    Load(o, "MCMatchNumber=1e10\r\n");
    std::unique_ptr<TGlobalOptions> owner(o);
    // No setting was changed after the load, so the new number comes from the rule for noted
    // values alone.
    ASSERT_TRUE(o->Write());
    // The line breaks on both sides make this match the complete line; 21474836470, or a longer
    // key with the same ending, would not be found.
    EXPECT_NE(ReadFile(ini).find("\r\nMCMatchNumber=2147483647\r\n"), std::string::npos) << ReadFile(ini);
}

TEST_F(GlobalOptionsTest, AValueOutsideItsDialogRangeIsWrittenBackAsStored) {
    // Each as the writer writes it, so the written line must be the stored one.
    const char* lines[] = {"MaxSoilMoistureStorage=250",
                           "RH3to9Ratio=1.5",
                           "CurrentIrrigation=250,0",
                           "MCMinIndexToMap=3",
                           "MCMatchNumber=-3",
                           "MC_Weights=1,2,1,0,1",
                           "EvapotransporationCoefficient=0",
                           "MC_Params=-0.5,0.5,-2,1,0.25"};
    // The values can be held exactly in binary, such as 0.25 and 1.5, so they are written back as
    // short as they were stored; 0.7 would return as 0.6999999881. The lists are complete for the
    // same reason, since a write fills in missing items.
    for (const char* line : lines) {
        TGlobalOptions* o = nullptr;
        Load(o, std::string(line) + "\r\n");
        std::unique_ptr<TGlobalOptions> owner(o);
        ASSERT_TRUE(o->Write());
        const std::string written = ReadFile(ini);
        EXPECT_NE(written.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line << "\n" << written;
    }
}

TEST_F(GlobalOptionsTest, AByteOrderMarkKeepsEverySettingAndSection) {
    // Saved by an editor that puts a byte-order mark first.
    WriteFile(ini,
              "\xEF\xBB\xBF[General Options]\r\nIntroOff=1\r\nCurrentGreenhouse=Warm\r\n\r\n"
              "[Map Associations]\r\nworld=world.map\r\n");
    {
        TGlobalOptions options(ini);
        EXPECT_TRUE(options.IntroOff);
        EXPECT_EQ(options.CurrentGreenhouse, "Warm");
        options.SetWriteOnDestroy(false);
        ASSERT_TRUE(options.Write());
    }
    LQRSini file(ini, ",");
    // Two sections mean that the write went into the marked one. Had it not been recognised, a
    // second options section would have been added and the count would be 3.
    ASSERT_EQ(file.SectionCount(), 2);
    EXPECT_EQ(file.GetValue("General Options", "IntroOff"), "1");
    EXPECT_EQ(file.GetValue("Map Associations", "world"), "world.map");
}

TEST_F(GlobalOptionsTest, ASettingThatCannotBeStoredIsReported) {
    TGlobalOptions options(ini);
    options.SetWriteOnDestroy(false);
    // Stored as it is, the line break would end the entry, and the bracketed word would start a
    // section of its own when the file is read again.
    options.CurrentGreenhouse = "Warm\r\n[Injected]";
    options.IntroOff = true;
    std::string error;
    EXPECT_FALSE(options.Write(&error));
    // The message has to contain the rejected text, so that a user can tell which setting was not
    // stored.
    EXPECT_NE(error.find("Warm"), std::string::npos) << error;
    LQRSini file(ini, ",");
    EXPECT_EQ(file.FindSection("Injected"), nullptr);
    EXPECT_EQ(file.GetValue("General Options", "IntroOff"), "1");  // the other settings are stored
}

TEST_F(GlobalOptionsTest, DirectoriesAreResolvedAndWrittenRelative) {
    TGlobalOptions* o = nullptr;
    // The doubled backslashes are single ones in the file. The lines cover a relative name with a
    // backslash, a drive letter, an absolute path outside the parent folder and a name that begins
    // with a backslash; ScenFile is left out to get its default.
    Load(o, "BaseDirectory=/app\r\nCommonDirectory=/app/common\r\nSpeciesDirectory=param\\new\r\n"
            "MapDirectory=C:\\APP\\map\r\nSelDirectory=/elsewhere/sel\r\nDatDirectory=\\net\\dat\r\n"
            "Specfile=my.par\r\n");
    std::unique_ptr<TGlobalOptions> owner(o);
    EXPECT_EQ(o->SpeciesDirectory, "/app/param\\new");
    EXPECT_EQ(o->MapDirectory, "C:\\APP\\map");  // kept; such a folder is missing here
    EXPECT_EQ(o->SelDirectory, "/elsewhere/sel");
    // A leading backslash counts as the start of an absolute name, as a slash does, so the common
    // folder is not put in front.
    EXPECT_EQ(o->DatDirectory, "\\net\\dat");
    // Files are joined to the species folder, which was itself joined to the base: /app, then
    // param\new, then my.par. The joins use a slash, and the stored backslash stays.
    EXPECT_EQ(o->Specfile, "/app/param\\new/my.par");
    EXPECT_EQ(o->ScenFile, "/app/param\\new/scenario.par");

    struct Case { const char* common; const char* map; const char* written; };
    // A map folder is shortened only when the common folder is followed by a separator, slash or
    // backslash. /app/mapsX begins with the letters of /app/map but is a sibling and stays
    // absolute; so does a map folder equal to the common one. These folders lie outside the
    // working folder, so no ".." is used.
    const Case cases[] = {
        {"/app/common", "/app/common/map", "map"},
        {"/app/common", "/app/common\\maps", "maps"},
        {"/app/map", "/app/mapsX", "/app/mapsX"},
        {"/app/map", "/app/map", "/app/map"},
        {"C:\\APP\\map", "C:\\APP\\mapsX", "C:\\APP\\mapsX"},
        {"C:\\APP", "C:\\APP\\map", "map"},
    };
    // One record serves all rows. Both folders are set anew each time and differ from the previous
    // row, and the file is reopened after the write to read what was stored.
    for (const Case& c : cases) {
        o->CommonDirectory = c.common;
        o->MapDirectory = c.map;
        ASSERT_TRUE(o->Write());
        LQRSini file(ini, ",");
        EXPECT_EQ(file.GetValue("General Options", "MapDirectory"), c.written) << c.map;
    }
    LQRSini file(ini, ",");
    // The species folder was resolved to /app/param\new on reading and is written without the base
    // again, so its stored form survives the round trip; the same holds for the species file.
    EXPECT_EQ(file.GetValue("General Options", "SpeciesDirectory"), "param\\new");
    EXPECT_EQ(file.GetValue("General Options", "Specfile"), "my.par");

    // A relative base folder is not put in front of the default file names twice.
    std::unique_ptr<TGlobalOptions> relative;
    Load(o, "BaseDirectory=data\r\n");
    relative.reset(o);
    // Joining twice would give data/data/param. The file name below must likewise contain the base
    // once.
    EXPECT_EQ(o->SpeciesDirectory, "data/param");
    EXPECT_EQ(o->Specfile, "data/param/species.par");
}

TEST_F(GlobalOptionsTest, FoldersInsideTheWorkingFolderAreWrittenRelativeToIt) {
    // Taken from the system after SetUp changed the folder, so it has the same spelling as the
    // path the record compares with.
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        std::string base;
        std::string common;
        std::string writtenBase;
        std::string writtenCommon;
    };
    // The working folder itself becomes an empty item, and a folder below it loses the front part.
    // The sibling named like it with an added X stays absolute, because a matching beginning
    // without a separator is not enough. Names that were relative already, "." included, are left
    // alone.
    const Case cases[] = {
        {.base = here, .common = here, .writtenBase = "", .writtenCommon = ""},
        {.base = here + "/species", .common = here + "/met", .writtenBase = "species", .writtenCommon = "met"},
        {.base = "/elsewhere/base",
         .common = here + "X",
         .writtenBase = "/elsewhere/base",
         .writtenCommon = here + "X"},  // a sibling whose name begins like it
        {.base = "relative", .common = ".", .writtenBase = "relative", .writtenCommon = "."},
    };
    for (const Case& c : cases) {
        TGlobalOptions* o = nullptr;
        Load(o, "");
        std::unique_ptr<TGlobalOptions> owner(o);
        o->BaseDirectory = c.base;
        o->CommonDirectory = c.common;
        // The two subfolders are moved along with their parents. They are written relative to
        // those, so param and map must appear whatever happens to the parent's own name.
        o->SpeciesDirectory = JoinPath(c.base, "param");
        o->MapDirectory = JoinPath(c.common, "map");
        ASSERT_TRUE(o->Write());
        LQRSini file(ini, ",");
        EXPECT_EQ(file.GetValue("General Options", "BaseDirectory"), c.writtenBase) << c.base;
        EXPECT_EQ(file.GetValue("General Options", "CommonDirectory"), c.writtenCommon) << c.common;
        EXPECT_EQ(file.GetValue("General Options", "SpeciesDirectory"), "param") << c.base;
        EXPECT_EQ(file.GetValue("General Options", "MapDirectory"), "map") << c.common;

        // Read back in the same folder, every name leads to the same place.
        TGlobalOptions again(ini);
        again.SetWriteOnDestroy(false);
        // An empty base reads as the full working folder, so that row expects an absolute path.
        // The others stay relative to it, such as species/param.
        EXPECT_EQ(again.SpeciesDirectory, c.base == here ? here + "/param" : JoinPath(c.writtenBase, "param"));
        EXPECT_EQ(again.MapDirectory, c.common == here ? here + "/map" : JoinPath(c.writtenCommon, "map"));
    }

    // A folder kept outside its parent, both inside the working folder, is written with "..",
    // which leads to the same place read against the parent; a name outside stays absolute.
    struct Outside {
        std::string map;
        std::string written;
    };
    // The common folder is here/alt in these rows. From there here/map is one step up and down
    // again, "../map", and the parent itself is ".", not an empty item.
    const Outside outside[] = {
        {.map = here + "/map", .written = "../map"},
        {.map = here + "/alt", .written = "."},
        {.map = "/elsewhere/map", .written = "/elsewhere/map"},
    };
    for (const Outside& c : outside) {
        TGlobalOptions* o = nullptr;
        Load(o, "");
        std::unique_ptr<TGlobalOptions> owner(o);
        o->CommonDirectory = here + "/alt";
        o->MapDirectory = c.map;
        ASSERT_TRUE(o->Write());
        LQRSini file(ini, ",");
        EXPECT_EQ(file.GetValue("General Options", "CommonDirectory"), "alt") << c.map;
        EXPECT_EQ(file.GetValue("General Options", "MapDirectory"), c.written) << c.map;
        TGlobalOptions again(ini);
        again.SetWriteOnDestroy(false);
        // Brings both sides to one spelling: a path with alt/../map becomes map, and alt/. becomes
        // alt/, whose trailing slash is then dropped. The root "/" is a single character and keeps
        // its slash.
        auto normal = [](const std::filesystem::path& p) {
            std::string text = p.lexically_normal().string();
            if (text.size() > 1 && text.back() == '/') text.pop_back();
            return text;
        };
        // Joining to the working folder completes a relative name; when the right side is
        // absolute, the path operator takes that side alone, so /elsewhere/map passes through
        // unchanged.
        EXPECT_EQ(normal(std::filesystem::path(here) / std::string(again.MapDirectory)), normal(c.map)) << c.map;
    }
}

TEST_F(GlobalOptionsTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    const std::string old = "[General Options]\r\nMCMatchNumber=7\r\n";
    WriteFile(ini, old);
    TGlobalOptions options(ini);
    options.MCMatchNumber = 8;
    std::string error;
    {
        // The old file has 36 bytes and would fit under the limit, but the full section with its
        // many keys does not, so the write fails partway. The block lifts the limit before the
        // later steps.
        FileSizeLimit limit(64);
        EXPECT_FALSE(options.Write(&error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(ini), old);
    // Counts the entries of the folder: 1 is vdwin.ini alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left behind";

    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);  // a folder in the way
    EXPECT_FALSE(options.Write(&error));
    EXPECT_NE(error.find("vdwin.ini"), std::string::npos);
    // The folder still blocks the name, and the destructor would try to write there once more.
    options.SetWriteOnDestroy(false);
}

TEST(GlobalOptionsAccessTest, InstalledRecordAndFallback) {
    TGlobalOptions* fallback = GetOptions();
    ASSERT_NE(fallback, nullptr);
    // With no record installed GetOptions still returns one, holding the defaults, so callers need
    // no test for null.
    EXPECT_EQ(fallback->MaxSoilMoistureStorage, 100.0f);
    TGlobalOptions mine;
    mine.RH3to9Ratio = 0.5f;
    {
        ScopedOptions scope(&mine);
        // The scope installs the record itself and not a copy: the pointers are equal, and the
        // ratio set before is seen through it. The end of the block puts the earlier state back.
        EXPECT_EQ(GetOptions(), &mine);
        EXPECT_EQ(GetOptions()->RH3to9Ratio, 0.5f);
    }
    EXPECT_EQ(GetOptions(), fallback);
    // SetOptions returns the record installed before. Null here means that the fallback does not
    // count as installed, although GetOptions hands it out.
    EXPECT_EQ(SetOptions(&mine), nullptr);
    // mine is a local, so it has to be taken out before the test ends; otherwise the global
    // pointer would lead to a destroyed record in later tests.
    EXPECT_EQ(SetOptions(nullptr), &mine);
}

TEST(SymbolClassListTest, SortedBoundedList) {
    SymbolClassList list;
    EXPECT_TRUE(list.Add(valuelabelStruct(50, "b")));
    EXPECT_TRUE(list.Add(valuelabelStruct(10, "a")));
    EXPECT_TRUE(list.Add(valuelabelStruct(50, "c")));  // after the equal value
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0].label, "a");
    EXPECT_EQ(list[1].label, "b");
    EXPECT_EQ(list[2].label, "c");
    // Three classes are in the list and these three bring it to its limit of six, so the next Add
    // must be refused and leave the count as it is.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.Add(valuelabelStruct(static_cast<float>(i), "x")));
    EXPECT_TRUE(list.IsFull());
    EXPECT_FALSE(list.Add(valuelabelStruct(99, "seventh")));
    EXPECT_EQ(list.Count(), 6);
    EXPECT_TRUE(list.RemoveAt(0));
    // After the removal five classes are left at indexes 0 to 4, so 5 is the first index past the
    // end. It and -1 are refused without removing anything.
    EXPECT_FALSE(list.RemoveAt(5));
    EXPECT_FALSE(list.RemoveAt(-1));
    EXPECT_EQ(list.Count(), 5);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());

    EXPECT_TRUE(valuelabelStruct(1, "a") < valuelabelStruct(2, "a"));
    // The order looks at the value alone, so labels do not decide between equal values; that is
    // what lets a later equal class stay behind an earlier one. Equality does compare the label,
    // with its case.
    EXPECT_FALSE(valuelabelStruct(1, "b") < valuelabelStruct(1, "a"));
    EXPECT_NE(valuelabelStruct(1, "a"), valuelabelStruct(1, "A"));
}

}  // namespace

namespace {

// A setting the record still holds as it read it keeps what another program wrote into the file
// meanwhile; one changed here is written; the other's new keys and sections stay.
TEST_F(GlobalOptionsTest, AWriteKeepsWhatAnotherProgramChangedInSettingsLeftAsRead) {
    TGlobalOptions* loaded = nullptr;
    Load(loaded, "MCMatchNumber=100\r\nEndofRunBeep=1\r\nOmitZeros=0\r\nStartZoomed=0\r\n");
    std::unique_ptr<TGlobalOptions> options(loaded);
    // Replaces the file while the record still holds what it read before, as another program
    // would. MCMatchNumber, OmitZeros and StartZoomed differ from the first version; EndofRunBeep
    // does not.
    WriteFile(ini,
              "[General Options]\r\nMCMatchNumber=42\r\nEndofRunBeep=1\r\nOmitZeros=1\r\nStartZoomed=1\r\n"
              "Theirs=7\r\n\r\n[Other]\r\nKey=1\r\n");
    options->EndofRunBeep = false;  // changed here only
    options->OmitZeros = false;     // changed there, and here back to what was read
    options->StartZoomed = true;    // changed to the same on both sides
    ASSERT_TRUE(options->Write());
    LQRSini written(ini, ",");
    written.SetSection("General Options");
    // The record was loaded with 100 and never changed it, so the write leaves the 42 in place.
    // The rule compares the record with what it read, not with what the file holds now.
    EXPECT_EQ(written.GetInt("MCMatchNumber"), 42);
    EXPECT_EQ(written.GetInt("EndofRunBeep"), 0);
    // Set to false, which is also what was read, so it counts as unchanged and the other program's
    // 1 stays.
    EXPECT_EQ(written.GetInt("OmitZeros"), 1);
    EXPECT_EQ(written.GetInt("StartZoomed"), 1);
    EXPECT_EQ(written.GetInt("Theirs"), 7);
    EXPECT_EQ(written.GetValue("Other", "Key"), "1");
    // Written once, the file is the record's again: a later write writes every setting.
    options->MCMatchNumber = 5;
    ASSERT_TRUE(options->Write());
    LQRSini again(ini, ",");
    again.SetSection("General Options");
    // The value 5 differs from the loaded 100 and from the 42 in the file, so finding it shows
    // that the second write stored the change.
    EXPECT_EQ(again.GetInt("MCMatchNumber"), 5);
    written.DiscardChanges();
    again.DiscardChanges();
}

}  // namespace
