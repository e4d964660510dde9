// The runs over a location selection: selections, slicing, Compare Locations results and
// requests, Match Climates ordering and targets, on a small met-data base made by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/comploc.h"
#include "engine/ecoindex.h"
#include "engine/locbase.h"
#include "engine/matchclim.h"
#include "engine/matchindex.h"
#include "engine/soilmodelguard.h"
#include "engine/species.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "metdata/locationselection.h"
#include "metdata/metdatabase.h"
#include "metdata/metdatawriter.h"

namespace fs = std::filesystem;

namespace {

// The base and all.sel made by SetUp hold places 0 to 6 under keys 100 to 106. Tests that need
// another place call Place(7), whose key 107 is free.
constexpr int kLocations = 7;

// A place whose climate warms and dries with its number.
LocationToWrite Place(int i)
{
    LocationToWrite p;
    LocationData& r = p.record;
    std::snprintf(r.name, sizeof r.name, "Place %d", i);
    std::snprintf(r.state, sizeof r.state, "nostates");
    std::snprintf(r.country, sizeof r.country, "Testland");
    std::snprintf(r.continent, sizeof r.continent, "Europe");
    r.key = 100 + i;
    // Even numbers lie north and odd ones south, moving away from the equator: 20, -25, 30, -35
    // and so on to 50 for place 6.
    r.latitude = (i % 2 ? -1.0f : 1.0f) * (20.0f + 5.0f * i);
    r.longitude = 10.0f * i;
    r.elevation = static_cast<std::int16_t>(10 * i);
    for (int m = 0; m < 12; ++m) {
        // Months 3 to 8, counted from 0, are the warm half for every place, those with a southern
        // latitude too.
        const float season = (m < 3 || m > 8) ? -1.0f : 1.0f;
        // Place 3, for example, gets minima of 2 and 10, maxima of 12 and 24, rainfall from 60 in
        // the first month to 115 in the last, and humidities of 76 and 51. Expected values in the
        // tests are worked out from these formulas, so a change here changes them.
        r.minTemperature[m] = 2.0f * i + 4.0f * season;
        r.maxTemperature[m] = 12.0f + 2.0f * i + 6.0f * season;
        r.rainfall[m] = static_cast<std::int16_t>(90 - 10 * i + 5 * m);
        r.humidity9am[m] = 85.0f - 3.0f * i;
        r.humidity3pm[m] = 60.0f - 3.0f * i;
    }
    return p;
}

// Gives each test its own options, a folder of its own, a base of seven places, two selections and
// two species. The base is set for the whole process, so a test that switches to another base is
// followed by a SetUp that sets this one again.
class LocationRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's options go in before the base and the store are opened; the ones replaced are
        // kept for TearDown.
        previousOptions = SetOptions(&options);
        // The test's name is part of the folder name, so tests of this fixture that run at the
        // same time in different processes do not share files.
        folder = fs::temp_directory_path() /
                 ("veldrix-runs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left its folder behind; starting from an empty one
        // keeps old files out of the test.
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::vector<LocationToWrite> places;
        std::vector<std::int32_t> keys;
        for (int i = 0; i < kLocations; ++i) {
            places.push_back(Place(i));
            keys.push_back(100 + i);
        }
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may rely on
        // the files, the base and the store being there.
        ASSERT_TRUE(writeMetDatabase(Path("metdata.bmt"), places, {}, &error)) << error;
        ASSERT_TRUE(writeSelectionFile(Path("all.sel"), "All test places", keys, &error)) << error;
        // Keys 1 to 3 are not in the base: the file itself can be read, but the selection it gives
        // is empty.
        ASSERT_TRUE(writeSelectionFile(Path("none.sel"), "Nowhere", {1, 2, 3}, &error)) << error;
        // Held as a plain pointer and not deleted here; tests that set another base leave this
        // member as it is.
        base = setMetDatabase(Path("metdata.bmt").c_str());
        ASSERT_TRUE(base && base->isValid());

        store = std::make_unique<SpeciesStore>(Path("species.par"));
        Species a("Warm lover");
        Species b("Cold lover");
        // Pairs of parameter number and value in one float table; the number is cast back when the
        // parameter is set. The species differ in temperature limits and in PDD, 400 against 0,
        // which is what the HasPDD checks rest on.
        const float warm[][2] = {{DV0, 10}, {DV1, 18}, {DV2, 30}, {DV3, 36}, {PDD, 400},
                                 {SM0, 0.05f}, {SM1, 0.2f}, {SM2, 0.8f}, {SM3, 1.5f}};
        const float cold[][2] = {{DV0, 0}, {DV1, 5}, {DV2, 12}, {DV3, 20}, {PDD, 0},
                                 {SM0, 0.05f}, {SM1, 0.2f}, {SM2, 0.8f}, {SM3, 1.5f}};
        for (const auto& v : warm)
            ASSERT_TRUE(a.SetParam(static_cast<int>(v[0]), v[1], true));
        for (const auto& v : cold)
            ASSERT_TRUE(b.SetParam(static_cast<int>(v[0]), v[1], true));
        ASSERT_TRUE(store->AddSpecies(&a));
        ASSERT_TRUE(store->AddSpecies(&b));
    }
    void TearDown() override
    {
        // The options in force point to a member of this fixture, so the previous ones must be
        // back before the fixture is destroyed.
        SetOptions(previousOptions);
        fs::remove_all(folder);
    }
    // Builds a name inside the test's folder; the file need not exist, and tests use that for
    // missing selections.
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // Runs to the end in slices of step percent; returns the number of calls.
    static int RunToEnd(RunBase& run, int step)
    {
        // Needs a run with locations, as an empty one ends with percent at 0 and would fail the
        // check on 100. The bound of 1000 calls turns a run that makes no progress into a failed
        // check on RUN_DONE instead of a test that hangs.
        int percent = 0;
        int calls = 0;
        int code = RUN_OK;
        while (code == RUN_OK && calls < 1000) {
            code = run.Run(step, &percent);
            ++calls;
        }
        EXPECT_EQ(code, RUN_DONE);
        EXPECT_EQ(percent, 100);
        return calls;
    }

    // The run to its end in slices of 5 percent, or only its first slice.
    static void RunWholeOrFirstSlice(RunBase& run, bool whole) {
        int percent = 0;
        if (whole) {
            RunToEnd(run, 5);
        } else {
            // A 5 percent slice of seven locations processes one of them, so the run is left
            // unfinished and answers RUN_OK.
            EXPECT_EQ(run.Run(5, &percent), RUN_OK);
        }
    }

    // A member, not a local of SetUp, because the engine reads it through a pointer for the length
    // of the test. Tests may change it freely, since the next test starts with a new one.
    TGlobalOptions options;
    // What SetOptions gave back in SetUp; it may be null when no options were set before.
    TGlobalOptions* previousOptions = nullptr;
    fs::path folder;
    MetDatabase* base = nullptr;
    std::unique_ptr<SpeciesStore> store;
};

TEST_F(LocationRuns, SelectionsOpenOrReportWhy)
{
    // One run takes the selections in turn, so the checks also show that a refused or empty one
    // leaves neither locations nor a title, and that a good one works afterwards.
    CompLoc run(nullptr, store.get());
    std::string title;
    EXPECT_EQ(run.SetSelection(Path("missing.sel")), RUN_NOTFOUND);
    EXPECT_EQ(run.GetNumLocations(), 0);
    EXPECT_EQ(run.SetSelection(Path("none.sel")), RUN_EMPTY);
    EXPECT_EQ(run.GetNumLocations(), 0);
    EXPECT_EQ(run.GetSelectionTitle(title), RUN_NOTFOUND);

    EXPECT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    EXPECT_EQ(run.GetNumLocations(), kLocations);
    EXPECT_EQ(run.GetSelectionTitle(title), RUN_OK);
    EXPECT_EQ(title, "All test places");

    // No file of this name exists in the test's folder: the name selects the seven locations of
    // the base, and the title comes back as "Norvik" although it was given as "NorVik".
    EXPECT_EQ(run.SetSelection("NorVik"), RUN_OK);
    EXPECT_EQ(run.GetNumLocations(), kLocations);
    EXPECT_EQ(run.GetSelectionTitle(title), RUN_OK);
    EXPECT_EQ(title, "Norvik");

    // A run without locations is done at once with nothing processed.
    EXPECT_EQ(run.SetSelection(Path("none.sel")), RUN_EMPTY);
    // Starts at -1 so that the 0 expected below can only come from Run writing it.
    int percent = -1;
    EXPECT_EQ(run.Run(5, &percent), RUN_DONE);
    EXPECT_EQ(percent, 0);
}

// A selection file that cannot be read is refused with the reason, as every reader says it; one
// over its bound (128 MB) is refused before any of it is read. A selection that opens leaves no
// reason behind.
TEST_F(LocationRuns, ASelectionFileRefusedSaysWhy) {
    // A folder with the name of a selection exists but cannot be read as a file, which must give
    // its own reason and not the one for a missing file.
    fs::create_directories(folder / "folder.sel");
    std::ofstream(Path("empty.sel"), std::ios::binary).close();
    {
        // The block closes the stream, so its text is on disk before the file is resized; a later
        // flush would write into the enlarged file.
        std::ofstream huge(Path("huge.sel"), std::ios::binary);
        huge << "Huge\r\n100\r\n";
    }
    // 200 MB is well over the bound of 128 MB. The file starts with a valid title and key, so its
    // size is the one thing wrong with it.
    fs::resize_file(Path("huge.sel"), 200ull * 1024 * 1024);  // sparse: nothing written past the keys
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {.file = "missing.sel", .reason = "the file does not exist"},
        {.file = "folder.sel", .reason = "it is a folder"},
        {.file = "empty.sel", .reason = "it is empty, without the title line a selection begins with"},
        {.file = "huge.sel", .reason = "it is larger than 128 MB, more than a file of its kind holds"},
    };
    for (const Case& c : cases) {
        // Both kinds of run are tested through MultiLoc, which holds the selection handling they
        // share. The two objects exist before the loop body starts; each is handed to a unique_ptr
        // on its own turn.
        for (MultiLoc* run : {static_cast<MultiLoc*>(new CompLoc(nullptr, store.get())),
                              static_cast<MultiLoc*>(new MatchClim(nullptr))}) {
            std::unique_ptr<MultiLoc> owner(run);
            // A good selection comes first, so the refusal that follows has to replace an open
            // selection and an empty reason, and not just leave a new run as it was.
            EXPECT_EQ(run->SetSelection(Path("all.sel")), RUN_OK);
            EXPECT_EQ(run->GetSelectionProblem(), "");
            EXPECT_EQ(run->SetSelection(Path(c.file)), RUN_NOTFOUND) << c.file;
            EXPECT_EQ(run->GetSelectionProblem(), c.reason) << c.file;
            // Also shows that the reason of the refusal before it does not linger: this file can
            // be read, so the text is cleared although the code is not RUN_OK.
            EXPECT_EQ(run->SetSelection(Path("none.sel")), RUN_EMPTY);
            EXPECT_EQ(run->GetSelectionProblem(), "") << "an empty selection is no file refused";
        }
    }
}

// A selection named as the configuration stores names (backslashes, other case) opens as the
// met-data library finds it, and its title is the one the library reads.
TEST_F(LocationRuns, SelectionsAreFoundByTheirStoredNames)
{
    // The folder is "Sel" and the file "World.sel", while the cases ask for "\sel\WORLD.SEL": both
    // parts of the path must be found regardless of case.
    fs::create_directories(folder / "Sel");
    {
        std::ofstream out(folder / "Sel" / "World.sel", std::ios::binary);
        // The title line starts with a UTF-8 byte order mark and ends in CR LF; the expected title
        // contains neither.
        out << "\xEF\xBB\xBFWorld of tests\r\n100\r\n101\r\n";
    }
    struct Case {
        std::string name;
        int code;
        const char* title;
    };
    // A null title marks the case that must not open; for it the loop checks that no title is
    // handed out.
    const Case cases[] = {
        {(folder / "Sel" / "World.sel").string(), RUN_OK, "World of tests"},
        {folder.string() + "\\sel\\WORLD.SEL", RUN_OK, "World of tests"},
        {folder.string() + "\\sel\\missing.sel", RUN_NOTFOUND, nullptr},
    };
    for (const Case& c : cases) {
        CompLoc run(nullptr, store.get());
        EXPECT_EQ(run.SetSelection(c.name), c.code) << c.name;
        std::string title;
        if (c.title) {
            EXPECT_EQ(run.GetNumLocations(), 2) << c.name;
            ASSERT_EQ(run.GetSelectionTitle(title), RUN_OK) << c.name;
            EXPECT_EQ(title, c.title) << c.name;
        } else {
            EXPECT_EQ(run.GetSelectionTitle(title), RUN_NOTFOUND) << c.name;
        }
    }
}

TEST_F(LocationRuns, CompareLocationsGivesEachLocationsModelResult)
{
    // Compares what the run stores with an EcoIndex computed directly for the same place, species
    // and climate, and tests the index limits of the getters.
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    // The same species in both slots must give equal results, which shows that one slot's
    // computation does not affect the other's.
    ASSERT_EQ(run.SetSpecies(1, "Warm lover"), RUN_OK);
    int percent = 0;
    // 5 percent of seven locations is less than one location, yet a slice does at least one; the
    // percentage is then 100 / 7, cut to 14.
    EXPECT_EQ(run.Run(5, &percent), RUN_OK);
    EXPECT_EQ(percent, 14);  // 7 locations: the first slice processes one
    EXPECT_EQ(run.GetNumProcessed(), 1);
    RunToEnd(run, 5);

    for (int loc = 0; loc < kLocations; ++loc) {
        std::string name;
        ASSERT_EQ(run.GetLocationName(loc, name), RUN_OK);
        EXPECT_EQ(name, "Place " + std::to_string(loc));
        // The climate is built from the record the base was written from, so the comparison also
        // covers the way through the file and back.
        LocUniClim place(Place(loc).record);
        const EcoIndex expected(*store->FindByName("Warm lover"), *place.GetClimate(), true);
        for (int id = 0; id < RESULT_COUNT; ++id) {
            // Different start values, so that two getters that wrote nothing would not pass as
            // equal.
            float v0 = -1.0f;
            float v1 = -2.0f;
            ASSERT_EQ(run.GetIndexValue(loc, 0, id, &v0), RUN_OK);
            ASSERT_EQ(run.GetIndexValue(loc, 1, id, &v1), RUN_OK);
            // Compared exactly, not within a tolerance: the run has to do the same float
            // arithmetic as the model called directly.
            EXPECT_EQ(v0, expected.GetValue(id)) << loc << " " << GetEcoIndexTitle(id);
            EXPECT_EQ(v0, v1);  // the same species in both slots
        }
    }
    float v = 0.0f;
    // Location, slot and result id are each put one past their last value while the other two stay
    // valid.
    EXPECT_EQ(run.GetIndexValue(kLocations, 0, RESULT_EI, &v), RUN_BADINDEX);
    EXPECT_EQ(run.GetIndexValue(0, 2, RESULT_EI, &v), RUN_BADINDEX);
    EXPECT_EQ(run.GetIndexValue(0, 0, RESULT_COUNT, &v), RUN_BADINDEX);
    bool hasPDD = false;
    // "Warm lover" was stored with a PDD of 400, so the answer is true;
    // CompareLocationsSpeciesSlots tests the species with 0.
    EXPECT_EQ(run.HasPDD(0, &hasPDD), RUN_OK);
    EXPECT_TRUE(hasPDD);
}

// The readers of a whole row (a location's four texts, a slot's results in id order) give what
// the getters of one value give, and nothing where those give nothing: past what the run has
// processed, outside the run, for an empty slot and after a reset.
TEST_F(LocationRuns, CompareLocationsRowReadersGiveWhatTheOneValueGettersGive) {
    const struct {
        const char* what;
        const char* second;  // the species of slot 1, "" for none
        bool whole;          // the run to its end, else its first slice of one location
        bool reset;          // the selection opened again after the run
        int processed;
    } cases[] = {
        {.what = "two species", .second = "Cold lover", .whole = true, .reset = false, .processed = kLocations},
        {.what = "slot 1 empty", .second = "", .whole = true, .reset = false, .processed = kLocations},
        {.what = "first slice", .second = "Cold lover", .whole = false, .reset = false, .processed = 1},
        {.what = "reset", .second = "Cold lover", .whole = true, .reset = true, .processed = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompLoc run(nullptr, store.get());
        ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
        ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
        // An empty name is a valid request that leaves the slot without a species, so it answers
        // RUN_OK.
        ASSERT_EQ(run.SetSpecies(1, c.second), RUN_OK);
        RunWholeOrFirstSlice(run, c.whole);
        // Opening the same selection again is enough to reset: the number processed falls to 0 and
        // the row readers must refuse every location.
        if (c.reset) {
            ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
        }
        ASSERT_EQ(run.GetNumProcessed(), c.processed);
        // Goes from -1 to kLocations, so the loop covers an index on either side of the run as
        // well as those not yet processed.
        for (int loc = -1; loc <= kLocations; ++loc) {
            SCOPED_TRACE(loc);
            const bool processed = loc >= 0 && loc < c.processed;
            // The text in name shows whether a refused call touched its output; it has to come
            // back unchanged.
            MultiLoc::LocationTexts texts{.name = "unchanged", .state = {}, .country = {}, .continent = {}};
            ASSERT_EQ(run.GetLocationTexts(loc, texts), processed ? RUN_OK : RUN_BADINDEX);
            if (processed) {
                EXPECT_EQ(texts.name, "Place " + std::to_string(loc));
                EXPECT_EQ(texts.state, "nostates");
                EXPECT_EQ(texts.country, "Testland");
                EXPECT_EQ(texts.continent, "Europe");
            } else {
                EXPECT_EQ(texts.name, "unchanged");
            }
            for (int slot = 0; slot < 2; ++slot) {
                // A slot has results for a location when the location was processed and the slot
                // holds a species; slot 0 has one in each case.
                const bool held = processed && (slot == 0 || *c.second != '\0');
                const float* values = run.GetIndexValues(loc, slot);
                // A fatal check, because values is read below wherever held is true, and a null
                // pointer must not get that far.
                ASSERT_EQ(values != nullptr, held) << "slot " << slot;
                for (int id = 0; id < RESULT_COUNT; ++id) {
                    float one = -1.0f;
                    ASSERT_EQ(run.GetIndexValue(loc, slot, id, &one), held ? RUN_OK : RUN_BADINDEX);
                    if (held) {
                        EXPECT_EQ(values[id], one) << "slot " << slot << " " << GetEcoIndexTitle(id);
                    }
                }
            }
        }
        // Slots outside 0 and 1 give a null pointer even for a location index inside the run.
        EXPECT_EQ(run.GetIndexValues(0, 2), nullptr);
        EXPECT_EQ(run.GetIndexValues(0, -1), nullptr);
    }
}

TEST_F(LocationRuns, CompareLocationsAppliesTheScenarioAndIrrigation)
{
    // The scenario is kept here as well as set on the run, so that the same values can be applied
    // to the expected climates.
    ClimVar scenario;
    scenario.Set(WINMAXINC, 2.0f);
    scenario.Set(SUMMAXINC, 3.0f);
    scenario.Set(WINRAININC, -20.0f);
    scenario.Set(WINIRRI, 5.0f);
    scenario.Set(SUMIRRI, 10.0f);
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    for (int key : {WINMAXINC, SUMMAXINC, WINRAININC, WINIRRI, SUMIRRI})
        run.SetScenarioValue(key, scenario.Get(key));
    RunToEnd(run, 25);
    for (int loc = 0; loc < kLocations; ++loc) {
        LocUniClim place(Place(loc).record);
        // Applied before GetClimate is passed to the model, so that the expected results are those
        // of the changed climate.
        place.ApplyScenario(scenario);
        const EcoIndex expected(*store->FindByName("Warm lover"), *place.GetClimate(), true);
        for (int id = 0; id < RESULT_COUNT; ++id) {
            float v = -1.0f;
            ASSERT_EQ(run.GetIndexValue(loc, 0, id, &v), RUN_OK);
            EXPECT_EQ(v, expected.GetValue(id)) << loc << " " << GetEcoIndexTitle(id);
        }
    }
}

TEST_F(LocationRuns, CompareLocationsSpeciesSlots)
{
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    EXPECT_EQ(run.SetSpecies(2, "Warm lover"), RUN_BADINDEX);
    // A name the store does not know answers RUN_EMPTY and leaves the slot empty, as the refused
    // GetSpeciesName shows.
    EXPECT_EQ(run.SetSpecies(0, "Nobody"), RUN_EMPTY);
    std::string name;
    EXPECT_EQ(run.GetSpeciesName(0, name), RUN_BADINDEX);
    ASSERT_EQ(run.SetSpecies(0, "Cold lover"), RUN_OK);
    ASSERT_EQ(run.SetSpecies(1, "Warm lover"), RUN_OK);
    RunToEnd(run, 100);
    EXPECT_EQ(run.GetSpeciesName(1, name), RUN_OK);
    EXPECT_EQ(name, "Warm lover");

    // Emptying slot 1 resets the run: its next slice starts at the first location again.
    EXPECT_EQ(run.SetSpecies(1, ""), RUN_OK);
    EXPECT_EQ(run.GetNumProcessed(), 0);
    int percent = 0;
    // With one slot emptied, the run has to compute slot 0 again from the first location; the
    // results of the finished run do not count as progress.
    EXPECT_EQ(run.Run(5, &percent), RUN_OK);
    EXPECT_EQ(run.GetNumProcessed(), 1);
    float v = 0.0f;
    EXPECT_EQ(run.GetIndexValue(0, 1, RESULT_EI, &v), RUN_BADINDEX);
    EXPECT_EQ(run.GetIndexValue(0, 0, RESULT_EI, &v), RUN_OK);
    // Starts at true, so the false expected for "Cold lover", whose PDD is 0, must have been
    // written by the call.
    bool hasPDD = true;
    EXPECT_EQ(run.HasPDD(0, &hasPDD), RUN_OK);
    EXPECT_FALSE(hasPDD);
    EXPECT_EQ(run.HasPDD(1, &hasPDD), RUN_BADINDEX);
}

// A reset (a new selection or a species change) drops what the previous run processed: its
// results are no longer handed out, as every processed location starts again.
TEST_F(LocationRuns, CompareLocationsResultsGoWithAReset)
{
    struct Case {
        const char* what;
        int (*reset)(CompLoc& run, const std::string& selection);
    };
    // The lambdas capture nothing and so convert to the plain function pointers of Case; what they
    // need comes in as arguments.
    const Case cases[] = {
        {"same selection again", [](CompLoc& run, const std::string& selection) {
             return run.SetSelection(selection);
         }},
        {"slot 1 emptied", [](CompLoc& run, const std::string&) { return run.SetSpecies(1, ""); }},
    };
    for (const Case& c : cases) {
        CompLoc run(nullptr, store.get());
        ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
        ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
        RunToEnd(run, 100);
        float v = -1.0f;
        // Location 3 has a result before the reset, which makes the refusal after it an effect of
        // the reset and not of a run that never got there.
        ASSERT_EQ(run.GetIndexValue(3, 0, RESULT_EI, &v), RUN_OK) << c.what;
        ASSERT_EQ(c.reset(run, Path("all.sel")), RUN_OK) << c.what;
        EXPECT_EQ(run.GetNumProcessed(), 0) << c.what;
        EXPECT_EQ(run.GetIndexValue(3, 0, RESULT_EI, &v), RUN_BADINDEX) << c.what;
        const float* weekly = nullptr;
        EXPECT_EQ(run.GetWeeklyIndex(3, 0, RESULT_GI, &weekly), RUN_BADINDEX) << c.what;
        const float* all[COMPONENT_COUNT] = {};
        EXPECT_EQ(run.GetWeeklyIndices(3, 0, all), RUN_BADINDEX) << c.what;
        // The next run hands out its own results again.
        int percent = 0;
        // One slice processes location 0 alone, so location 1 is refused although the run before
        // the reset had computed it.
        EXPECT_EQ(run.Run(5, &percent), RUN_OK) << c.what;
        EXPECT_EQ(run.GetIndexValue(0, 0, RESULT_EI, &v), RUN_OK) << c.what;
        EXPECT_EQ(run.GetIndexValue(1, 0, RESULT_EI, &v), RUN_BADINDEX) << c.what;
    }
}

TEST_F(LocationRuns, CompareLocationsWeeklyValuesAndMetData)
{
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    const float* weekly = nullptr;
    // Location -5 is out of range too, so RUN_EMPTY instead of RUN_BADINDEX shows which check
    // comes first. EI has no weekly series to hand out.
    EXPECT_EQ(run.GetWeeklyIndex(-5, 0, RESULT_EI, &weekly), RUN_EMPTY);  // EI is tested first
    EXPECT_EQ(run.GetWeeklyIndex(0, 0, RESULT_GI, &weekly), RUN_BADINDEX);  // nothing processed

    // Met data of a location that was never processed comes from the base.
    const float* monthly = nullptr;
    // Needs a selection but no Run call; the limit is the number of locations, not the number
    // processed.
    ASSERT_EQ(run.GetMetData(6, CLIM_MAXTEMP, &monthly, true), RUN_OK);
    EXPECT_FLOAT_EQ(monthly[0], Place(6).record.maxTemperature[0]);
    EXPECT_EQ(run.GetMetData(kLocations, CLIM_MAXTEMP, &monthly, true), RUN_BADINDEX);

    RunToEnd(run, 100);
    const float* all[COMPONENT_COUNT] = {};
    ASSERT_EQ(run.GetWeeklyIndices(3, 0, all), RUN_OK);
    // One series and the whole table are asked for separately, and both are compared with the
    // model's own weekly values.
    ASSERT_EQ(run.GetWeeklyIndex(3, 0, RESULT_GI, &weekly), RUN_OK);
    LocUniClim place(Place(3).record);
    EcoIndex expected(*store->FindByName("Warm lover"), *place.GetClimate(), true);
    const float* gi = expected.GetWeekly(RESULT_GI, *place.GetClimate());
    for (int w = 0; w < 52; ++w) {
        EXPECT_EQ(weekly[w], gi[w]) << w;
        EXPECT_EQ(all[RESULT_GI][w], gi[w]) << w;
    }

    // The run's scenario reaches the met data it hands out.
    ASSERT_EQ(run.GetMetData(3, CLIM_RAINFALL, &weekly, false), RUN_OK);
    // Copied because weekly is used again below for the second run's series.
    std::vector<float> plain(weekly, weekly + 52);
    CompLoc irrigated(nullptr, store.get());
    ASSERT_EQ(irrigated.SetSelection(Path("all.sel")), RUN_OK);
    // The scenario is set on a run that is not started: the met data are built with it on request.
    irrigated.SetScenarioValue(WINIRRI, 20.0f);
    irrigated.SetScenarioValue(SUMIRRI, 20.0f);
    ASSERT_EQ(irrigated.GetMetData(3, CLIM_RAINFALL, &weekly, false), RUN_OK);
    float plainTotal = 0.0f;
    float irrigatedTotal = 0.0f;
    for (int w = 0; w < 52; ++w) {
        plainTotal += plain[w];
        irrigatedTotal += weekly[w];
    }
    // Irrigation of 20 in each of 52 weeks would add 1040; the bound of 100 just asks for a clear
    // rise. The Match Climates test on the same scenario checks the full amount.
    EXPECT_GT(irrigatedTotal, plainTotal + 100.0f);
}

TEST_F(LocationRuns, MetDataRequestsBetweenSlicesDoNotMoveTheRun)
{
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    int percent = 0;
    ASSERT_EQ(run.Run(30, &percent), RUN_OK);
    const float* values = nullptr;
    // Asks for the last location while the run is still near the start. If the request moved the
    // run's own position, the names checked below would be skipped or out of order.
    ASSERT_EQ(run.GetMetData(6, CLIM_MINTEMP, &values, true), RUN_OK);
    RunToEnd(run, 30);
    for (int loc = 0; loc < kLocations; ++loc) {
        std::string name;
        ASSERT_EQ(run.GetLocationName(loc, name), RUN_OK);
        EXPECT_EQ(name, "Place " + std::to_string(loc));
    }
}

// Weekly series asked for after a run are those of the location's result as the run computed
// it: with the run's scenario and soil-model values, even when either has changed since.
TEST_F(LocationRuns, CompareLocationsWeeklySeriesAreTheRunsOwn) {
    // The case with its own soil values needs the scenario's irrigation too, as it is defined with
    // both; the last case is the plain scenario one with a change afterwards.
    struct Case {
        const char* what;
        bool scenario;         // a scenario with irrigation during the run
        bool ownSoilValues;    // the species' soil-model values stand in the options only while running
        bool scenarioChanged;  // the run's scenario changed after the run
    };
    const Case cases[] = {
        {.what = "plain", .scenario = false, .ownSoilValues = false, .scenarioChanged = false},
        {.what = "scenario", .scenario = true, .ownSoilValues = false, .scenarioChanged = false},
        {.what = "soil values of the run", .scenario = true, .ownSoilValues = true, .scenarioChanged = false},
        {.what = "scenario changed since", .scenario = true, .ownSoilValues = false, .scenarioChanged = true},
    };
    ClimVar scenario;
    scenario.Set(WINMAXINC, 2.0f);
    scenario.Set(SUMRAININC, -30.0f);
    scenario.Set(SUMIRRI, 10.0f);
    const char* const names[2] = {"Warm lover", "Cold lover"};
    for (const Case& c : cases) {
        CompLoc run(nullptr, store.get());
        ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
        ASSERT_EQ(run.SetSpecies(0, names[0]), RUN_OK);
        ASSERT_EQ(run.SetSpecies(1, names[1]), RUN_OK);
        for (int key : {WINMAXINC, SUMRAININC, SUMIRRI})
            if (c.scenario) run.SetScenarioValue(key, scenario.Get(key));
        // The expected series, built beside the run with the same values in the options.
        std::vector<std::unique_ptr<EcoIndex>> expected[2];
        {
            // Lives until the end of this block: the run and the expected series are computed with
            // its values, while the comparison afterwards takes place with the former ones in
            // force again.
            std::unique_ptr<SoilModelGuard> soil;
            if (c.ownSoilValues) soil = std::make_unique<SoilModelGuard>(30.0f, 0.5f);
            RunToEnd(run, 20);
            for (int loc = 0; loc < kLocations; ++loc) {
                LocUniClim place(Place(loc).record);
                if (c.scenario) place.ApplyScenario(scenario);
                for (int s = 0; s < 2; ++s)
                    expected[s].push_back(
                        std::make_unique<EcoIndex>(*store->FindByName(names[s]), *place.GetClimate(), false));
            }
        }
        // Set after the run has finished and before the weekly series are first asked for, so a
        // series built on request from the present scenario would differ.
        if (c.scenarioChanged) run.SetScenarioValue(WINMAXINC, 6.0f);
        // Gathers, over every location, slot and component, whether a week computed with the
        // present settings differs from the expected one.
        bool differsFromNow = false;
        for (int loc = 0; loc < kLocations; ++loc)
            for (int s = 0; s < 2; ++s) {
                const float* all[COMPONENT_COUNT] = {};
                ASSERT_EQ(run.GetWeeklyIndices(loc, s, all), RUN_OK) << c.what << " " << loc;
                // CopyWeeklyIndices fills memory of the caller, whereas GetWeeklyIndices hands out
                // pointers to what the run keeps; the two must agree.
                float copied[COMPONENT_COUNT][WeeklyPattern::WEEKS] = {};
                ASSERT_EQ(run.CopyWeeklyIndices(loc, s, copied), RUN_OK) << c.what << " " << loc;
                LocUniClim now(Place(loc).record);
                // GetScenario gives null for a run on which no scenario was set, as in the first
                // case.
                if (run.GetScenario()) now.ApplyScenario(*run.GetScenario());
                const EcoIndex fromNow(*store->FindByName(names[s]), *now.GetClimate(), false);
                for (int id = 0; id < COMPONENT_COUNT; ++id) {
                    const float* weekly = nullptr;
                    ASSERT_EQ(run.GetWeeklyIndex(loc, s, id, &weekly), RUN_OK);
                    EXPECT_EQ(weekly, all[id]) << c.what;  // the same kept series
                    const float* want = expected[s][loc]->GetComponent(id)->Weekly();
                    for (int w = 0; w < WeeklyPattern::WEEKS; ++w) {
                        EXPECT_EQ(all[id][w], want[w]) << c.what << " " << loc << " " << s << " " << id;
                        EXPECT_EQ(copied[id][w], want[w]) << c.what << " " << loc << " " << s << " " << id;
                        differsFromNow = differsFromNow || fromNow.GetComponent(id)->Weekly()[w] != want[w];
                    }
                }
            }
        // Where the settings changed, a rebuild with today's settings would have given other series.
        EXPECT_EQ(differsFromNow, c.ownSoilValues || c.scenarioChanged) << c.what;
    }
}

TEST_F(LocationRuns, CompareLocationsWeeklySeriesAreKeptUntilTheNextReset) {
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    ASSERT_EQ(run.SetSpecies(1, "Cold lover"), RUN_OK);
    RunToEnd(run, 100);
    // These hold addresses, not values: the test compares pointers to see whether a series is kept
    // or built again.
    const float* first[COMPONENT_COUNT] = {};
    const float* again[COMPONENT_COUNT] = {};
    const float* other[COMPONENT_COUNT] = {};
    ASSERT_EQ(run.GetWeeklyIndices(4, 1, first), RUN_OK);
    // Slot 0 is asked for between two requests for slot 1, so a run that kept just the last series
    // would hand out something else the second time.
    ASSERT_EQ(run.GetWeeklyIndices(4, 0, other), RUN_OK);
    ASSERT_EQ(run.GetWeeklyIndices(4, 1, again), RUN_OK);
    for (int id = 0; id < COMPONENT_COUNT; ++id) {
        EXPECT_EQ(again[id], first[id]) << id;
        EXPECT_NE(other[id], first[id]) << id;
    }
    const float* weekly = nullptr;
    // The component, the slot and, with the copying call, the location are each tested at one past
    // the end.
    EXPECT_EQ(run.GetWeeklyIndex(4, 1, COMPONENT_COUNT, &weekly), RUN_BADINDEX);
    EXPECT_EQ(run.GetWeeklyIndex(4, 2, RESULT_GI, &weekly), RUN_BADINDEX);
    float copied[COMPONENT_COUNT][WeeklyPattern::WEEKS];
    EXPECT_EQ(run.CopyWeeklyIndices(kLocations, 0, copied), RUN_BADINDEX);

    // A met-data request gives the kept climate again, the one the run ran with: a scenario
    // set on the run or an option changed since does not change it.
    const float* rain = nullptr;
    const float* rainAgain = nullptr;
    ASSERT_EQ(run.GetMetData(4, CLIM_RAINFALL, &rain, false), RUN_OK);
    ASSERT_EQ(run.GetMetData(4, CLIM_RAINFALL, &rainAgain, false), RUN_OK);
    EXPECT_EQ(rainAgain, rain);
    // rain points into what the run keeps, so its values are copied; comparing addresses alone
    // would not show a series changed in place.
    const std::vector<float> plain(rain, rain + WeeklyPattern::WEEKS);
    run.SetScenarioValue(SUMIRRI, 25.0f);
    // GetOptions gives the fixture's own options here, so the changed ratio ends with this test.
    GetOptions()->RH3to9Ratio *= 0.5f;
    ASSERT_EQ(run.GetMetData(4, CLIM_RAINFALL, &rainAgain, false), RUN_OK);
    EXPECT_EQ(rainAgain, rain);
    EXPECT_EQ(std::vector<float>(rainAgain, rainAgain + WeeklyPattern::WEEKS), plain);

    // Emptying slot 1 resets the whole run: slot 0 loses its kept series too, although its species
    // stays.
    ASSERT_EQ(run.SetSpecies(1, ""), RUN_OK);
    EXPECT_EQ(run.GetWeeklyIndices(4, 0, other), RUN_BADINDEX);
    EXPECT_EQ(run.CopyWeeklyIndices(4, 0, copied), RUN_BADINDEX);
}

// The run keeps the species it ran with: a stored species edited, renamed or deleted since
// leaves the run's names and weekly series as the run computed them.
TEST_F(LocationRuns, CompareLocationsKeepsItsOwnSpecies) {
    // The run is finished before the store is changed, and the weekly series are first asked for
    // after that, so they cannot come from an earlier request.
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    ASSERT_EQ(run.SetSpecies(1, "Cold lover"), RUN_OK);
    RunToEnd(run, 100);
    float gi = 0.0f;
    ASSERT_EQ(run.GetIndexValue(3, 0, RESULT_GI, &gi), RUN_OK);

    Species* warm = store->FindByName("Warm lover");
    ASSERT_NE(warm, nullptr);
    // Editing, renaming and deleting go through the store itself. The run must then still know
    // both species by the names it was given, and "Renamed" must not show up.
    ASSERT_TRUE(warm->SetParam(DV0, 2.0f, true));
    warm->SetName("Renamed");
    ASSERT_TRUE(store->DeleteSpecies(store->GetId("Cold lover")));

    const char* const names[2] = {"Warm lover", "Cold lover"};
    for (int slot = 0; slot < 2; ++slot) {
        std::string name;
        ASSERT_EQ(run.GetSpeciesName(slot, name), RUN_OK);
        EXPECT_EQ(name, names[slot]);
        const float* weekly[COMPONENT_COUNT] = {};
        EXPECT_EQ(run.GetWeeklyIndices(3, slot, weekly), RUN_OK) << slot;
    }
    bool hasGenerations = false;
    // Still answered from the PDD of 400 that slot 0 ran with.
    ASSERT_EQ(run.HasPDD(0, &hasGenerations), RUN_OK);
    EXPECT_TRUE(hasGenerations);
}

// A run whose iterator is opened again on the current base, as if its selection had been read
// against a base that no longer holds every location of the run.
class ReopenedCompLoc : public CompLoc {
public:
    using CompLoc::CompLoc;
    // Replaces the iterator by a new one over the same selection and leaves the results and kept
    // series alone, so that positions and results can disagree in a controlled way.
    void ReopenOnCurrentBase() { iterator = std::make_unique<TLocationIterator>(&selection); }
};

TEST_F(LocationRuns, CompareLocationsWeeklySeriesOfALocationNoLongerInTheBaseAreNotFound) {
    ReopenedCompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    RunToEnd(run, 100);
    const float* kept[COMPONENT_COUNT] = {};
    // Location 1 is asked for before the base changes; its series are then kept and need no look
    // at the base later.
    ASSERT_EQ(run.GetWeeklyIndices(1, 0, kept), RUN_OK);

    // The new base lacks Place 2 and the last two places: index 2 now reaches Place 3.
    std::vector<LocationToWrite> places;
    // The new base holds keys 100, 101, 103 and 104. Of the run's seven keys four remain, so
    // positions from 2 on no longer mean the same place.
    for (int i : {0, 1, 3, 4}) places.push_back(Place(i));
    std::string error;
    ASSERT_TRUE(writeMetDatabase(Path("smaller.bmt"), places, {}, &error)) << error;
    ASSERT_NE(setMetDatabase(Path("smaller.bmt").c_str()), nullptr);
    // Must follow setMetDatabase, because the iterator has to be opened on the smaller base for
    // the positions to shift.
    run.ReopenOnCurrentBase();

    struct Case {
        int loc;
        int code;
    };
    // Location 0 can be rebuilt because the same place still stands there. Location 2 exists as a
    // position but belongs to another place, and must be refused instead of giving that place's
    // series under the old name.
    const Case cases[] = {
        {.loc = 0, .code = RUN_OK},        // still the same place
        {.loc = 1, .code = RUN_OK},        // kept before the base changed
        {.loc = 2, .code = RUN_NOTFOUND},  // another place at that index now
        {.loc = 5, .code = RUN_NOTFOUND},  // beyond the new base
    };
    for (const Case& c : cases) {
        const float* all[COMPONENT_COUNT] = {};
        EXPECT_EQ(run.GetWeeklyIndices(c.loc, 0, all), c.code) << c.loc;
        const float* weekly = nullptr;
        EXPECT_EQ(run.GetWeeklyIndex(c.loc, 0, RESULT_MI, &weekly), c.code) << c.loc;
        float copied[COMPONENT_COUNT][WeeklyPattern::WEEKS];
        EXPECT_EQ(run.CopyWeeklyIndices(c.loc, 0, copied), c.code) << c.loc;
        float ei = 0.0f;
        // The single results were stored by the run itself, so they remain available even where
        // the weekly series can no longer be built.
        EXPECT_EQ(run.GetIndexValue(c.loc, 0, RESULT_EI, &ei), RUN_OK) << c.loc;  // the results stay
    }
    const float* again[COMPONENT_COUNT] = {};
    ASSERT_EQ(run.GetWeeklyIndices(1, 0, again), RUN_OK);
    // The same address as before the base changed, so the series was kept and not computed again.
    EXPECT_EQ(again[RESULT_GI], kept[RESULT_GI]);
}

TEST_F(LocationRuns, BatchResultsWriteOneLineALocation)
{
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    std::ostringstream out;
    std::ostringstream progress;
    // Writes the results to one stream and the progress to another, and runs to the end by itself,
    // hence no call of RunToEnd.
    EXPECT_EQ(run.WriteBatchResults(out, progress, false, false, true, true), RUN_DONE);
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // A search from the end that is limited to position 0 is a test of the prefix: lines are
        // numbered from 1 and the number is followed by a comma.
        EXPECT_EQ(line.rfind(std::to_string(count) + ",", 0), 0u) << line;
        // 15 commas make 16 fields on a line; the place names of the test contain no comma that
        // could add to them.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 15) << line;
    }
    EXPECT_EQ(count, kLocations);
    // The progress text starts with the number of locations and a scale, with a bar opened below
    // it; the check on the last character sees that the bar is closed.
    EXPECT_EQ(progress.str().rfind("\nRunning 7 locations.\n|-------------------|\n|", 0), 0u);
    EXPECT_EQ(progress.str().back(), '|');
}

TEST_F(LocationRuns, BatchResultsOfAnExtremeScenarioStayInsideTheIntegerRange) {
    // Increments no dialog accepts make the degree-days overflow; the rounded columns saturate
    // instead of converting an infinite float to an integer.
    CompLoc run(nullptr, store.get());
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    // 3.0e38 is close to the largest float, about 3.4e38, so sums over temperatures raised by it
    // pass the range and become infinite.
    for (int key : {WINMININC, SUMMININC, EQUMININC, WINMAXINC, SUMMAXINC, EQUMAXINC})
        run.SetScenarioValue(key, 3.0e38f);
    std::ostringstream out;
    std::ostringstream progress;
    EXPECT_EQ(run.WriteBatchResults(out, progress, true, true, false, false), RUN_DONE);
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // With these flags the line number is followed by a space, where the other batch test has
        // a comma.
        EXPECT_EQ(line.rfind(std::to_string(count) + " ", 0), 0u) << line;
        // The saturated degree-days, never a wrapped-around negative number.
        EXPECT_EQ(line.find('-'), std::string::npos) << line;
    }
    EXPECT_EQ(count, kLocations);
}

TEST_F(LocationRuns, MatchClimatesWithOneTargetOrdersByComposite)
{
    // Runs with Place 3 as the one target, which is the case where the run hands out its locations
    // by match and not in selection order.
    MatchClim run(nullptr);
    const std::int32_t target[] = {103};
    ASSERT_EQ(run.SetTargets(1, target), RUN_OK);
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    int percent = 77;
    // Without an environment the run refuses to start and leaves percent alone, which the odd
    // value 77 makes visible.
    EXPECT_EQ(run.Run(5, &percent), RUN_NOENVIRONMENT);
    EXPECT_EQ(percent, 77);

    const float factor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    const float weight[5] = {1, 1, 1, 0, 1};
    bool months[12];
    std::fill(months, months + 12, true);
    ASSERT_EQ(run.SetEnvironment(10.0f, factor, weight, months, -1), RUN_OK);
    RunToEnd(run, 5);

    std::string name;
    ASSERT_EQ(run.GetLocationName(0, name), RUN_OK);
    EXPECT_EQ(name, "Place 3");  // the target itself matches best
    float best = 0.0f;
    ASSERT_EQ(run.GetMatchValue(0, 0, MATCH_COMPOSITE, &best), RUN_OK);
    // A climate compared with itself gives the highest composite, 1.
    EXPECT_FLOAT_EQ(best, 1.0f);
    float previous = best;
    for (int loc = 1; loc < kLocations; ++loc) {
        float v = 0.0f;
        ASSERT_EQ(run.GetMatchValue(0, loc, MATCH_COMPOSITE, &v), RUN_OK);
        // Equal neighbours are allowed, so locations that match equally well do not fail the test.
        EXPECT_LE(v, previous) << loc;
        previous = v;
    }
    // Met data follow the same order.
    const float* values = nullptr;
    // Index 0 now means the best match and not Place 0, so the maxima must be those of Place 3.
    ASSERT_EQ(run.GetMetData(0, CLIM_MAXTEMP, &values, true), RUN_OK);
    EXPECT_FLOAT_EQ(values[5], Place(3).record.maxTemperature[5]);
    float v = 0.0f;
    EXPECT_EQ(run.GetMatchValue(1, 0, MATCH_COMPOSITE, &v), RUN_BADINDEX);
    EXPECT_EQ(run.GetMatchValue(0, kLocations, MATCH_COMPOSITE, &v), RUN_BADINDEX);

    ASSERT_EQ(run.GetTargetName(0, name), RUN_OK);
    EXPECT_EQ(name, "Place 3");
    EXPECT_EQ(run.GetTargetName(1, name), RUN_BADINDEX);
    ASSERT_EQ(run.GetTargetMetData(0, CLIM_RAINFALL, &values, true), RUN_OK);
    // Place 3 has 90 - 10 * 3 = 60 in the first month.
    EXPECT_FLOAT_EQ(values[0], 60.0f);
}

// The readers of a whole row (a location's four texts, every target's six match values) give
// what the getters of one value give, in the order the run hands its locations out (by composite
// with one target), and nothing where those give nothing.
TEST_F(LocationRuns, MatchClimatesRowReadersGiveWhatTheOneValueGettersGive) {
    const float factor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    const float weight[5] = {1, 1, 1, 0, 1};
    bool months[12];
    std::fill(months, months + 12, true);
    // The unfinished run still has Place 0 at index 0 although its target is Place 3, so the
    // ranked order is not expected before the run ends; with no target or two the order is that of
    // the selection.
    const struct {
        const char* what;
        std::vector<std::int32_t> targets;
        bool whole;  // the run to its end, else its first slice of one location
        int processed;
        const char* first;  // the name of location 0
    } cases[] = {
        {.what = "one target, ranked", .targets = {103}, .whole = true, .processed = kLocations, .first = "Place 3"},
        {.what = "two targets", .targets = {106, 100}, .whole = true, .processed = kLocations, .first = "Place 0"},
        {.what = "first slice", .targets = {103}, .whole = false, .processed = 1, .first = "Place 0"},
        {.what = "no target", .targets = {}, .whole = true, .processed = kLocations, .first = "Place 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchClim run(nullptr);
        // For the case without targets the size is 0, and the pointer of an empty vector may then
        // be null.
        ASSERT_EQ(run.SetTargets(static_cast<int>(c.targets.size()), c.targets.data()), RUN_OK);
        ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
        ASSERT_EQ(run.SetEnvironment(10.0f, factor, weight, months, -1), RUN_OK);
        RunWholeOrFirstSlice(run, c.whole);
        ASSERT_EQ(run.GetNumProcessed(), c.processed);
        for (int loc = -1; loc <= kLocations; ++loc) {
            SCOPED_TRACE(loc);
            const bool processed = loc >= 0 && loc < c.processed;
            MultiLoc::LocationTexts texts{.name = "unchanged", .state = {}, .country = {}, .continent = {}};
            ASSERT_EQ(run.GetLocationTexts(loc, texts), processed ? RUN_OK : RUN_BADINDEX);
            const float* matches[MatchClim::kMaxTargets] = {};
            // Succeeds for a processed location even when there are no targets; the pointers in
            // matches are then not looked at.
            ASSERT_EQ(run.GetMatchValues(loc, matches), processed ? RUN_OK : RUN_BADINDEX);
            if (!processed) {
                EXPECT_EQ(texts.name, "unchanged");
                // The getters of one value are compared just for processed locations; for the
                // others the refusal and the untouched text are the whole check.
                continue;
            }
            std::string name, state, country, continent;
            ASSERT_EQ(run.GetLocationName(loc, name), RUN_OK);
            ASSERT_EQ(run.GetLocationState(loc, state), RUN_OK);
            ASSERT_EQ(run.GetLocationCountry(loc, country), RUN_OK);
            ASSERT_EQ(run.GetLocationContinent(loc, continent), RUN_OK);
            EXPECT_EQ(texts.name, name);
            EXPECT_EQ(texts.state, state);
            EXPECT_EQ(texts.country, country);
            EXPECT_EQ(texts.continent, continent);
            if (loc == 0) {
                EXPECT_EQ(texts.name, c.first);
            }
            for (int t = 0; t < static_cast<int>(c.targets.size()); ++t) {
                for (int id = 0; id < MATCH_RESULT_COUNT; ++id) {
                    float one = -1.0f;
                    ASSERT_EQ(run.GetMatchValue(t, loc, id, &one), RUN_OK);
                    EXPECT_EQ(matches[t][id], one) << "target " << t << " value " << id;
                }
            }
        }
    }
}

TEST_F(LocationRuns, MatchClimatesMetDataCarryTheRunsScenario)
{
    MatchClim plain(nullptr);
    MatchClim irrigated(nullptr);
    irrigated.SetScenarioValue(WINIRRI, 20.0f);
    irrigated.SetScenarioValue(SUMIRRI, 20.0f);
    float totals[2] = {0.0f, 0.0f};
    MatchClim* runs[2] = {&plain, &irrigated};
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(runs[r]->SetSelection(Path("all.sel")), RUN_OK);
        const float* weekly = nullptr;
        // Asked for without targets, environment or a Run call, so the scenario must be applied
        // when the request is answered.
        ASSERT_EQ(runs[r]->GetMetData(2, CLIM_RAINFALL, &weekly, false), RUN_OK);
        for (int w = 0; w < 52; ++w)
            totals[r] += weekly[w];
    }
    // Both the winter and the summer value are 20, so each of the 52 weeks gains 20, or 1040 over
    // the year; the tolerance of 1 covers the rounding of the float sums.
    EXPECT_NEAR(totals[1], totals[0] + 52 * 20.0f, 1.0f);
}

TEST_F(LocationRuns, MatchClimatesWithSeveralTargetsKeepsSelectionOrder)
{
    MatchClim run(nullptr);
    // Target 0 is Place 6 and target 1 is Place 0, the reverse of the selection, so mixing up
    // targets and locations would show in the two checks for a composite of 1.
    const std::int32_t targets[] = {106, 100};
    ASSERT_EQ(run.SetTargets(2, targets), RUN_OK);
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    const float factor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    const float weight[5] = {1, 1, 1, 0, 1};
    bool months[12];
    std::fill(months, months + 12, true);
    run.SetEnvironment(10.0f, factor, weight, months, -1);
    RunToEnd(run, 50);
    // With two targets there is no single ranking, so the names must come in the order of the
    // selection.
    for (int loc = 0; loc < kLocations; ++loc) {
        std::string name;
        ASSERT_EQ(run.GetLocationName(loc, name), RUN_OK);
        EXPECT_EQ(name, "Place " + std::to_string(loc));
    }
    float v = 0.0f;
    ASSERT_EQ(run.GetMatchValue(0, 6, MATCH_COMPOSITE, &v), RUN_OK);
    EXPECT_FLOAT_EQ(v, 1.0f);
    ASSERT_EQ(run.GetMatchValue(1, 0, MATCH_COMPOSITE, &v), RUN_OK);
    EXPECT_FLOAT_EQ(v, 1.0f);

    // No targets: locations are processed and named, but there is nothing to match.
    ASSERT_EQ(run.SetTargets(0, nullptr), RUN_OK);
    ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
    RunToEnd(run, 100);
    std::string name;
    EXPECT_EQ(run.GetLocationName(2, name), RUN_OK);
    EXPECT_EQ(run.GetMatchValue(0, 2, MATCH_COMPOSITE, &v), RUN_BADINDEX);
    // Six is more than a run accepts. The array holds two keys, so the count has to be refused
    // before the keys are read.
    EXPECT_EQ(run.SetTargets(6, targets), RUN_BADINDEX);
}

// The matching parameters of the options' defaults, every month compared.
struct DefaultMatching {
    // Three parallel sets indexed alike: factor and weight share an index, and the fourth pair has
    // the weight 0.
    float factor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    float weight[5] = {1, 1, 1, 0, 1};
    bool months[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
};

// The match values of a run against those of the targets' and locations' climates built afresh
// from the current base, with the scenarios given; two targets or more keep selection order.
void ExpectMatchesOfTheClimates(const MatchClim& run, const std::vector<std::int32_t>& targets,
                                const std::vector<std::int32_t>& locations, const ClimVar* runScenario,
                                const ClimVar* targetScenario) {
    // With one target the finished run is ordered by composite, and index i would no longer stand
    // for locations[i]; the helper therefore insists on two or more.
    ASSERT_GE(targets.size(), 2u);
    ASSERT_EQ(run.GetNumProcessed(), static_cast<int>(locations.size()));
    const DefaultMatching m;
    MatchEnvironment environment(10.0f, m.factor, m.weight, m.months, -1);
    // Reads the record by key from the base in force at the time of the check, so a run that kept
    // data of an earlier base is found out. A null scenario leaves the climate as it is.
    auto climateOf = [](std::int32_t key, const ClimVar* scenario) {
        LocationData record;
        getMetDatabase()->getLocation(key, &record);
        auto place = std::make_unique<LocUniClim>(record);
        if (scenario) place->ApplyScenario(*scenario);
        return place;
    };
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const auto target = climateOf(targets[t], targetScenario);
        for (std::size_t i = 0; i < locations.size(); ++i) {
            const auto location = climateOf(locations[i], runScenario);
            std::string name;
            ASSERT_EQ(run.GetLocationName(static_cast<int>(i), name), RUN_OK);
            // Checked before the values, so a run in the wrong order is reported by name and not
            // just by differing numbers.
            EXPECT_EQ(name, location->GetName()) << i;
            const MatchIndex expected(environment, *target, *location);
            for (int id = 0; id < MATCH_RESULT_COUNT; ++id) {
                float v = -1.0f;
                ASSERT_EQ(run.GetMatchValue(static_cast<int>(t), static_cast<int>(i), id, &v), RUN_OK);
                EXPECT_EQ(v, expected.GetValue(id))
                    << "target " << t << ", location " << i << ", " << GetMatchTitle(id);
            }
        }
    }
}

// What a Run press asks of the engine.
void PressRun(MatchClim& run, const std::vector<std::int32_t>& targets, const std::string& selection) {
    // The order matters to the tests that press twice: targets, selection and environment are all
    // given again, then the run goes to its end. A failed assertion leaves this helper but not the
    // test that called it.
    const DefaultMatching m;
    ASSERT_EQ(run.SetTargets(static_cast<int>(targets.size()), targets.data()), RUN_OK);
    ASSERT_EQ(run.SetSelection(selection), RUN_OK);
    ASSERT_EQ(run.SetEnvironment(10.0f, m.factor, m.weight, m.months, -1), RUN_OK);
    int percent = 0;
    while (run.Run(5, &percent) == RUN_OK) {
    }
    // Also catches a loop that ended on an error code, as long as the run had not reached its last
    // location.
    EXPECT_EQ(percent, 100);
}

// Every location is matched as its own climate is, however its values reach the run: as they
// stand, mended (a 3 pm humidity that was not measured), or changed by a scenario.
TEST_F(LocationRuns, MatchClimatesMatchesEachLocationAsItsClimateDoes) {
    // Place 7 has no 3 pm humidity: the climate derives it from the 9 am one.
    LocationToWrite dry = Place(7);
    // A 3 pm humidity of 0 stands for a value that was not measured, in all twelve months.
    std::fill(std::begin(dry.record.humidity3pm), std::end(dry.record.humidity3pm), 0.0f);
    std::vector<LocationToWrite> places;
    std::vector<std::int32_t> keys;
    for (int i = 0; i < kLocations; ++i) {
        places.push_back(Place(i));
        keys.push_back(100 + i);
    }
    // Joins the seven usual places as the eighth, key 107, in the base as well as in the
    // selection, so the mended climate is matched both as a location and as a target.
    places.push_back(dry);
    keys.push_back(dry.record.key);
    std::string error;
    ASSERT_TRUE(writeMetDatabase(Path("mended.bmt"), places, {}, &error)) << error;
    ASSERT_TRUE(writeSelectionFile(Path("mended.sel"), "Mended", keys, &error)) << error;
    ASSERT_NE(setMetDatabase(Path("mended.bmt").c_str()), nullptr);
    ClimVar warmer;
    warmer.Set(WINMAXINC, 2.0f);
    warmer.Set(SUMMININC, 1.5f);
    warmer.Set(WINRAININC, -20.0f);
    warmer.Set(SUMIRRI, 10.0f);
    const struct {
        const char* what;
        std::vector<std::int32_t> targets;
        const ClimVar* runScenario;
        const ClimVar* targetScenario;
    } cases[] = {
        {.what = "as the base holds them", .targets = {103, 107}, .runScenario = nullptr, .targetScenario = nullptr},
        {.what = "the locations' scenario", .targets = {103, 107}, .runScenario = &warmer, .targetScenario = nullptr},
        {.what = "the targets' scenario", .targets = {107, 100}, .runScenario = nullptr, .targetScenario = &warmer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchClim run(nullptr);
        // Each scenario is set on its own side alone; a run that mixed up the locations' and the
        // targets' scenario would differ from the expected matches.
        for (int key : {WINMAXINC, SUMMININC, WINRAININC, SUMIRRI}) {
            if (c.runScenario) run.SetScenarioValue(key, c.runScenario->Get(key));
            if (c.targetScenario) run.SetTargetScenarioValue(key, c.targetScenario->Get(key));
        }
        PressRun(run, c.targets, Path("mended.sel"));
        // keys lists the locations in the order of the selection file, which is the order a run
        // with two targets keeps.
        ExpectMatchesOfTheClimates(run, c.targets, keys, c.runScenario, c.targetScenario);
    }
}

// A second Run press of the same run matches what the selection file, the base, the targets'
// scenario and the options hold at that press, whatever the first one read.
TEST_F(LocationRuns, MatchClimatesRunAgainMatchesWhatHoldsNow) {
    LocationToWrite dry = Place(7);
    std::fill(std::begin(dry.record.humidity3pm), std::end(dry.record.humidity3pm), 0.0f);
    std::vector<LocationToWrite> places;
    for (int i = 0; i < kLocations; ++i) places.push_back(Place(i));
    places.push_back(dry);
    std::string error;
    ASSERT_TRUE(writeMetDatabase(Path("eight.bmt"), places, {}, &error)) << error;
    ASSERT_NE(setMetDatabase(Path("eight.bmt").c_str()), nullptr);
    const std::string selection = Path("some.sel");
    // Two selections of one size: the second names other places.
    auto writeSelection = [&](const std::vector<std::int32_t>& keys) {
        // A string of its own for the message, so the lambda does not depend on the error text
        // used elsewhere in the test.
        std::string written;
        ASSERT_TRUE(writeSelectionFile(selection, "Some places", keys, &written)) << written;
    };
    // Both have four keys and share just 101, at position 1 in the first and 3 in the second, so
    // results carried over by position would be wrong.
    const std::vector<std::int32_t> first = {101, 102, 103, 104}, second = {105, 106, 100, 101};
    // The selection's contents again, with its modification time as it was before.
    auto rewriteKeepingTime = [&](const std::vector<std::int32_t>& keys) {
        // The time is read before the file is written and put back afterwards. With the same title
        // and the same number of three-digit keys, neither size nor time then tells the two
        // contents apart.
        const fs::file_time_type time = fs::last_write_time(selection);
        writeSelection(keys);
        fs::last_write_time(selection, time);
    };
    ClimVar warmer;
    warmer.Set(WINMAXINC, 2.0f);
    warmer.Set(SUMMAXINC, 3.0f);
    const struct {
        const char* what;
        std::function<void(MatchClim&)> change;
        std::vector<std::int32_t> targets;
        std::vector<std::int32_t> locations;
        const ClimVar* targetScenario;
    } cases[] = {
        {.what = "nothing changed",
         .change = [](MatchClim&) {},
         .targets = {103, 107},
         .locations = first,
         .targetScenario = nullptr},
        {.what = "the selection rewritten, its time kept",
         .change = [&](MatchClim&) { rewriteKeepingTime(second); },
         .targets = {103, 107},
         .locations = second,
         .targetScenario = nullptr},
        {.what = "the selection replaced by a new file",
         .change =
             [&](MatchClim&) {
                 // Written beside the selection and then renamed over it: the path stays the same,
                 // but a different file now stands behind it.
                 ASSERT_TRUE(writeSelectionFile(Path("new.sel"), "Some places", second, &error)) << error;
                 fs::rename(Path("new.sel"), selection);
             },
         .targets = {103, 107},
         .locations = second,
         .targetScenario = nullptr},
        {.what = "other targets",
         .change = [](MatchClim&) {},
         .targets = {100, 107},
         .locations = first,
         .targetScenario = nullptr},
        {.what = "the targets' scenario",
         .change =
             [&](MatchClim& run) {
                 for (int key : {WINMAXINC, SUMMAXINC}) run.SetTargetScenarioValue(key, warmer.Get(key));
             },
         .targets = {103, 107},
         .locations = first,
         .targetScenario = &warmer},
        {.what = "the humidity ratio of the options (target 107 has no 3 pm humidity)",
         .change = [this](MatchClim&) { options.RH3to9Ratio *= 0.5f; },
         .targets = {103, 107},
         .locations = first,
         .targetScenario = nullptr},
        {.what = "another base",
         .change =
             [&](MatchClim&) {
                 // The same keys and names with maxima 4 degrees higher, so a run that recognised
                 // its locations by key alone would match the old climates.
                 std::vector<LocationToWrite> other = places;
                 for (LocationToWrite& p : other)
                     for (float& t : p.record.maxTemperature) t += 4.0f;
                 ASSERT_TRUE(writeMetDatabase(Path("other.bmt"), other, {}, &error)) << error;
                 ASSERT_NE(setMetDatabase(Path("other.bmt").c_str()), nullptr);
             },
         .targets = {103, 107},
         .locations = first,
         .targetScenario = nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases change the base, the options and the selection file, so all three are put back
        // before each one; otherwise a case would start from what the one before left.
        ASSERT_NE(setMetDatabase(Path("eight.bmt").c_str()), nullptr);
        options.RH3to9Ratio = TGlobalOptions().RH3to9Ratio;
        writeSelection(first);
        // A new run for each case, pressed twice: what the first press may have kept is exactly
        // what the second is tested against.
        MatchClim run(nullptr);
        PressRun(run, {103, 107}, selection);
        // Checks the first press as well, so a failure after the change can be told from a run
        // that was wrong to begin with.
        ExpectMatchesOfTheClimates(run, {103, 107}, first, nullptr, nullptr);
        c.change(run);
        PressRun(run, c.targets, selection);
        // The expected matches are built after the change, from the base and options now in force,
        // with the targets, locations and scenario of the case.
        ExpectMatchesOfTheClimates(run, c.targets, c.locations, nullptr, c.targetScenario);
    }
}

}  // namespace
