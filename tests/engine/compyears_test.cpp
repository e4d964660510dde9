// The Compare Years run: data-file codes, results equal to the model run year by year with the
// same links, scenarios set before and after the file, slicing and the accessors' index checks.
#include "engine/compyears.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/ecoindex.h"
#include "engine/locmulticlim.h"
#include "engine/species.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"

namespace fs = std::filesystem;

namespace {

// Monthly layout: month 1-3, year 4-8, five values of 7 characters from column 9.
const int kStart[DATCOL_COUNT] = {1, 1, 4, 9, 16, 23, 30, 37, 44};
// The widths must match the format in Record: 3 + 5 + 5 * 7 = 43 characters, so the last column
// starts at 44. The first and last columns have width 0 and take no characters from the line.
const int kWidth[DATCOL_COUNT] = {0, 3, 5, 7, 7, 7, 7, 7, 0};

std::string Record(int month, int year, float tmin, float tmax, float rain) {
    char line[100];
    // The printf widths are minimums. A value that needs more than 7 characters would push the
    // later columns to the right, away from the positions in kStart.
    std::snprintf(line, sizeof line, "%3d%5d%7.1f%7.1f%7.1f%7.1f%7.1f", month, year, tmin, tmax, rain, 80.0f, 55.0f);
    return line;
}

// Years of a warming place: each year 0.7 degrees warmer, rain varying from year to year.
std::vector<std::string> Years(int firstYear, int count) {
    std::vector<std::string> lines;
    for (int y = 0; y < count; ++y)
        for (int m = 0; m < 12; ++m) {
            // The season rises from 0 to 5 and falls back to 0, with June and July both at 5. In
            // the first year the minimum is 1 in January and 1 + 2.5 * 5 = 13.5 in June.
            float season = static_cast<float>(m < 6 ? m : 11 - m);
            // The rain index moves by 3 a year modulo 9, so the rain pattern repeats after three
            // years while the temperature keeps rising. February of the first year gets 10 + 12 *
            // 7 = 94, and of the second 10 + 12 * 1 = 22.
            lines.push_back(Record(m + 1, firstYear + y, 1.0f + 2.5f * season + 0.7f * y, 9.0f + 3.0f * season + 0.7f * y,
                                   10.0f + 12.0f * static_cast<float>((m * 7 + y * 3) % 9)));
        }
    return lines;
}

class CompYearsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options are global, so the fixture installs its own and keeps the previous pointer
        // for TearDown.
        previous = SetOptions(&options);
        // The folder carries the test's name, so different tests of this fixture do not overwrite
        // each other's files.
        folder = fs::temp_directory_path() /
                 ("veldrix-compyears-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left its folder behind. Clearing it first keeps an old
        // species file from being picked up by the new store.
        fs::remove_all(folder);
        fs::create_directories(folder);
        store = std::make_unique<SpeciesStore>(Path("species.par"));
        Species a("Warm lover"), b("Cold lover");
        // A summer-diapause species with cold stress: both carry state from one year to the next.
        const float warm[][2] = {{DV0, 10}, {DV1, 18}, {DV2, 30}, {DV3, 36}, {PDD, 400},
                                 {SM0, 0.05f}, {SM1, 0.2f}, {SM2, 0.8f}, {SM3, 1.5f},
                                 {DPD0, 14}, {DPT0, 22}, {DPT1, 18}, {DPD, 21}, {DPSW, 1},
                                 {TTCS, 4}, {THCS, 0.002f}};
        const float cold[][2] = {{DV0, 0}, {DV1, 5}, {DV2, 12}, {DV3, 20}, {PDD, 0},
                                 {SM0, 0.05f}, {SM1, 0.2f}, {SM2, 0.8f}, {SM3, 1.5f},
                                 {TTCS, 2}, {THCS, 0.003f}};
        // A failed assertion here ends SetUp, and the framework then skips the test body, so no
        // test runs with half a species.
        for (const auto& v : warm) ASSERT_TRUE(a.SetParam(static_cast<int>(v[0]), v[1], true));
        for (const auto& v : cold) ASSERT_TRUE(b.SetParam(static_cast<int>(v[0]), v[1], true));
        ASSERT_TRUE(store->AddSpecies(&a));
        ASSERT_TRUE(store->AddSpecies(&b));
    }
    void TearDown() override {
        // The global pointer must be set back before the fixture goes away, because it points at
        // the options member of this object.
        SetOptions(previous);
        fs::remove_all(folder);
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::string Write(const std::string& name, const std::vector<std::string>& lines) {
        // Binary mode keeps the line ends the same on every platform. The stream closes when the
        // function returns, so the file is complete before the caller reads it.
        std::ofstream out(Path(name), std::ios::binary);
        for (const std::string& l : lines) out << l << "\n";
        return Path(name);
    }
    // Place, latitude and layout are the same for all tests, so only the file and its contents
    // vary. The return value is the run's own code, which callers check.
    int SetFile(CompYears& run, const std::string& path, int* badLine) {
        return run.SetDataFile(path, "Testville", 41.0f, kStart, kWidth, 0, 0, 0, 0, badLine);
    }
    // Both species over the file, run to the end.
    void RunBothOver(CompYears& run, const std::string& path) {
        // A fatal assertion in a helper leaves only the helper. The calling test goes on after it,
        // so the first failure reported is the one to look at.
        ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
        ASSERT_EQ(run.SetSpecies(1, "Cold lover"), RUN_OK);
        int badLine = 0;
        ASSERT_EQ(SetFile(run, path, &badLine), RUN_OK);
        ASSERT_EQ(RunToEnd(run, 100), RUN_DONE);
    }
    static int RunToEnd(RunBase& run, int step, int* calls = nullptr) {
        int percent = 0, n = 0, code = RUN_OK;
        // RUN_OK means there is more to do, and any other code ends the loop. The limit of 1000
        // calls turns a run that never finishes into a failed check instead of a hang.
        while (code == RUN_OK && n < 1000) {
            code = run.Run(step, &percent);
            ++n;
        }
        if (calls) *calls = n;
        // This has to be EXPECT: the ASSERT macros return without a value and do not compile in a
        // function that returns int.
        EXPECT_EQ(percent, 100);
        return code;
    }

    TGlobalOptions options;
    TGlobalOptions* previous = nullptr;
    fs::path folder;
    std::unique_ptr<SpeciesStore> store;
};

TEST_F(CompYearsTest, DataFileCodes) {
    std::vector<std::string> outOfRange = Years(1990, 3);
    outOfRange[15] = Record(4, 1991, -30.0f, 5.0f, 10.0f);
    std::vector<std::string> bad = Years(1990, 3);
    bad[20] = "  9 1991 x";
    struct Case {
        const char* name;
        std::string path;
        int code;
        int badLine;  // -7: not set
        int years;
    } cases[] = {
        {"three whole years", Write("ok.dat", Years(1990, 3)), RUN_OK, 0, 3},
        {"a value out of range still loads", Write("range.dat", outOfRange), 2, 16, 3},
        {"a bad record", Write("bad.dat", bad), RUN_NOTFOUND, 21, 0},
        {"one whole year", Write("short.dat", Years(1990, 1)), RUN_EMPTY, -7, 0},
        {"no such file", Path("missing.dat"), RUN_NOTFOUND, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompYears run(nullptr, store.get());
        // The start value of -7 tells a bad line that was set to 0 from one that was not touched:
        // a missing file sets 0, while a file with just one year leaves the variable alone.
        int badLine = -7;
        EXPECT_EQ(SetFile(run, c.path, &badLine), c.code);
        EXPECT_EQ(badLine, c.badLine);
        EXPECT_EQ(run.GetNumYears(), c.years);
        // The path is kept even when reading fails, so a non-empty data file name does not mean
        // that years are loaded. GetNumYears tells that.
        EXPECT_EQ(run.GetDataFile(), c.path);
    }
}

// The run keeps the species it ran with: a stored species renamed or deleted since leaves the
// run's names and results as they were.
TEST_F(CompYearsTest, TheRunKeepsItsOwnSpecies) {
    CompYears run(nullptr, store.get());
    RunBothOver(run, Write("years.dat", Years(2001, 3)));
    float ei = 0.0f;
    // Slot 1 is the species deleted below. Its value is saved first, so the later read can be
    // compared with it.
    ASSERT_EQ(run.GetIndexValue(2, 1, RESULT_EI, &ei), RUN_OK);

    // The two slots cover the two changes: the species of slot 0 is renamed and that of slot 1 is
    // removed. A run that looked its species up in the store again would fail on either.
    store->FindByName("Warm lover")->SetName("Renamed");
    ASSERT_TRUE(store->DeleteSpecies(store->GetId("Cold lover")));
    const char* const names[2] = {"Warm lover", "Cold lover"};
    for (int slot = 0; slot < 2; ++slot) {
        std::string name;
        ASSERT_EQ(run.GetSpeciesName(slot, name), RUN_OK);
        EXPECT_EQ(name, names[slot]);
    }
    float again = 0.0f;
    ASSERT_EQ(run.GetIndexValue(2, 1, RESULT_EI, &again), RUN_OK);
    EXPECT_EQ(again, ei);
}

// Each year's results equal an EcoIndex built on the same linked climate and continuing from
// the year before, for both slots.
TEST_F(CompYearsTest, ResultsEqualTheModelRunYearByYear) {
    const std::string path = Write("years.dat", Years(2001, 4));
    CompYears run(nullptr, store.get());
    RunBothOver(run, path);
    LQRSstring name;
    ASSERT_EQ(run.GetLocationName(name), RUN_OK);
    EXPECT_EQ(name, "Testville");
    // Years are counted from 0, so index 3 of a file starting in 2001 is 2004.
    EXPECT_EQ(run.GetYear(3), 2004);

    // The test reads the file a second time into its own linked climates, so the expected values
    // come from the model classes and not from the run's accessors.
    LocMultiClim years;
    int badLine = 0;
    ASSERT_EQ(years.Read(path, "Testville", 41.0f, kStart, kWidth, 0, 0, 0, 0, 8, badLine), 1);
    const char* names[2] = {"Warm lover", "Cold lover"};
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(names[slot]);
        const Species* species = store->FindByName(names[slot]);
        std::vector<std::unique_ptr<EcoIndex>> expected;
        for (int y = 0; y < years.GetNumYears(); ++y) {
            // Only the first year starts without a predecessor. Each later one continues from the
            // index built just before it, so the years must be built in order.
            if (y == 0)
                expected.push_back(std::make_unique<EcoIndex>(*species, *years.GetClimate(0), false));
            else
                expected.push_back(std::make_unique<EcoIndex>(*species, *years.GetClimate(y), expected[y - 1].get()));
            for (int id = 0; id < RESULT_COUNT; ++id) {
                float value = -1.0f;
                ASSERT_EQ(run.GetIndexValue(y, slot, id, &value), RUN_OK);
                // The values are compared without a tolerance: the run must make the same
                // calculation as the direct call, not just come close to it.
                EXPECT_EQ(value, expected[y]->GetValue(id)) << "year " << y << " result " << id;
            }
            for (int id = 0; id < COMPONENT_COUNT; ++id) {
                const float* weekly = nullptr;
                ASSERT_EQ(run.GetWeeklyIndex(y, slot, id, &weekly), RUN_OK);
                const float* want = expected[y]->GetWeekly(id, *years.GetClimate(y));
                // ASSERT stops at the first wrong week, which keeps one bad series from printing
                // 52 failures.
                for (int w = 0; w < 52; ++w) ASSERT_EQ(weekly[w], want[w]) << "year " << y << " id " << id;
            }
        }
        // The years differ, so the links matter: year 1 on its own gives other values.
        EcoIndex alone(*species, *years.GetClimate(1), false);
        bool differs = false;
        // One differing result is enough. If none differed, the comparison above would also pass
        // for a run that ignored the links, and so would prove nothing about them.
        for (int id = 0; id < RESULT_COUNT; ++id) differs = differs || alone.GetValue(id) != expected[1]->GetValue(id);
        EXPECT_TRUE(differs);
    }
}

TEST_F(CompYearsTest, ScenarioBeforeTheFileIsAppliedAfterItIsNot) {
    const std::string path = Write("years.dat", Years(1995, 2));
    int badLine = 0;
    CompYears plain(nullptr, store.get());
    ASSERT_EQ(SetFile(plain, path, &badLine), RUN_OK);

    CompYears before(nullptr, store.get());
    // Summer and winter irrigation are both set to 20, so every week gains the same amount and the
    // check need not know which season a week belongs to.
    before.SetScenarioValue(SUMIRRI, 20.0f);
    before.SetScenarioValue(WINIRRI, 20.0f);
    ASSERT_EQ(SetFile(before, path, &badLine), RUN_OK);

    CompYears after(nullptr, store.get());
    ASSERT_EQ(SetFile(after, path, &badLine), RUN_OK);
    // The scenario arrives after the climates were built. It is stored for the next read but must
    // leave the loaded years as they are.
    after.SetScenarioValue(SUMIRRI, 20.0f);
    after.SetScenarioValue(WINIRRI, 20.0f);

    for (int y = 0; y < 2; ++y) {
        SCOPED_TRACE(y);
        const float *rainPlain = nullptr, *rainBefore = nullptr, *rainAfter = nullptr;
        ASSERT_EQ(plain.GetMetData(y, CLIM_RAINFALL, &rainPlain, false), RUN_OK);
        ASSERT_EQ(before.GetMetData(y, CLIM_RAINFALL, &rainBefore, false), RUN_OK);
        ASSERT_EQ(after.GetMetData(y, CLIM_RAINFALL, &rainAfter, false), RUN_OK);
        for (int w = 0; w < 52; ++w) {
            // The changed rain has gone through an addition in float, so a small tolerance is
            // needed. The unchanged rain on the next line must match exactly.
            EXPECT_NEAR(rainBefore[w], rainPlain[w] + 20.0f, 1e-3) << w;
            EXPECT_EQ(rainAfter[w], rainPlain[w]) << w;
        }
    }
    // Reading the file again applies the scenario set since.
    ASSERT_EQ(SetFile(after, path, &badLine), RUN_OK);
    const float *rainBefore = nullptr, *rainAfter = nullptr;
    // The last argument picks the monthly values, 12 of them; with false, as above, the series has
    // 52 weeks.
    ASSERT_EQ(before.GetMetData(1, CLIM_RAINFALL, &rainBefore, true), RUN_OK);
    ASSERT_EQ(after.GetMetData(1, CLIM_RAINFALL, &rainAfter, true), RUN_OK);
    for (int m = 0; m < 12; ++m) EXPECT_EQ(rainAfter[m], rainBefore[m]) << m;
}

TEST_F(CompYearsTest, RunsInSlicesOfAtLeastOneYear) {
    CompYears run(nullptr, store.get());
    ASSERT_EQ(run.SetSpecies(0, "Cold lover"), RUN_OK);
    int badLine = 0, percent = -1;
    EXPECT_EQ(run.Run(5, &percent), RUN_BADINDEX);  // no years loaded
    ASSERT_EQ(SetFile(run, Write("three.dat", Years(1980, 3)), &badLine), RUN_OK);
    // The step is a percentage and must lie between 1 and 100; both values just outside are
    // refused although years are loaded.
    EXPECT_EQ(run.Run(0, &percent), RUN_BADINDEX);
    EXPECT_EQ(run.Run(101, &percent), RUN_BADINDEX);
    int calls = 0;
    // Five percent of three years is 0.15 of a year, so a slice is raised to one whole year and
    // the run takes three calls. The call that finishes the last year returns RUN_DONE itself,
    // with no extra call needed.
    EXPECT_EQ(RunToEnd(run, 5, &calls), RUN_DONE);
    EXPECT_EQ(calls, 3);
    // Calling a finished run again is harmless: it reports RUN_DONE and 100 percent once more.
    EXPECT_EQ(run.Run(5, &percent), RUN_DONE);
    EXPECT_EQ(percent, 100);
    // A new species resets the run: the next call starts again at the first year.
    ASSERT_EQ(run.SetSpecies(1, "Warm lover"), RUN_OK);
    EXPECT_EQ(run.Run(5, &percent), RUN_OK);
    // One of three years is 33 percent, rounded down.
    EXPECT_EQ(percent, 33);
    float value = 0;
    EXPECT_EQ(run.GetIndexValue(0, 1, RESULT_EI, &value), RUN_OK);
    // The results of the earlier run were dropped by the reset, so year 1 cannot be read until its
    // own slice has run.
    EXPECT_EQ(run.GetIndexValue(1, 1, RESULT_EI, &value), RUN_BADINDEX);
}

TEST_F(CompYearsTest, AccessorsCheckTheirIndices) {
    CompYears run(nullptr, store.get());
    LQRSstring name;
    // There are two slots, 0 and 1, so 2 is the first index refused.
    EXPECT_EQ(run.SetSpecies(2, "Warm lover"), RUN_BADINDEX);
    // An unknown name has a code of its own and leaves the slot empty, as the refused
    // GetSpeciesName call after it shows.
    EXPECT_EQ(run.SetSpecies(0, "Nobody"), RUN_EMPTY);
    EXPECT_EQ(run.GetSpeciesName(0, name), RUN_BADINDEX);
    ASSERT_EQ(run.SetSpecies(0, "Warm lover"), RUN_OK);
    ASSERT_EQ(run.GetSpeciesName(0, name), RUN_OK);
    EXPECT_EQ(name, "Warm lover");
    EXPECT_EQ(run.GetSpeciesName(1, name), RUN_BADINDEX);
    EXPECT_EQ(run.GetSpeciesName(-1, name), RUN_BADINDEX);

    int badLine = 0;
    ASSERT_EQ(SetFile(run, Write("two.dat", Years(1980, 2)), &badLine), RUN_OK);
    ASSERT_EQ(RunToEnd(run, 100), RUN_DONE);
    float value = 0;
    const float* weekly = nullptr;
    const float* series = nullptr;
    struct Case {
        // The last two members are the codes expected from GetIndexValue and GetWeeklyIndex for
        // the same indices. They differ for results that exist as a yearly value without a weekly
        // series.
        int year, slot, id, value, weekly;
    } cases[] = {
        {0, 0, RESULT_EI, RUN_OK, RUN_EMPTY},  // EI has no weekly values
        {5, 0, RESULT_EI, RUN_BADINDEX, RUN_EMPTY},
        {0, 0, RESULT_GI, RUN_OK, RUN_OK},
        {1, 0, RESULT_GEN, RUN_OK, RUN_BADINDEX},  // no weekly generations
        {2, 0, RESULT_GI, RUN_BADINDEX, RUN_BADINDEX},
        {-1, 0, RESULT_GI, RUN_BADINDEX, RUN_BADINDEX},
        {0, 1, RESULT_GI, RUN_BADINDEX, RUN_BADINDEX},  // empty slot
        {0, 2, RESULT_GI, RUN_BADINDEX, RUN_BADINDEX},
        {0, 0, RESULT_COUNT, RUN_BADINDEX, RUN_BADINDEX},
        {0, 0, -1, RUN_BADINDEX, RUN_BADINDEX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "year " << c.year << " slot " << c.slot << " id " << c.id);
        EXPECT_EQ(run.GetIndexValue(c.year, c.slot, c.id, &value), c.value);
        // For EI the weekly call gives RUN_EMPTY even with year 5, which does not exist, so the
        // kind of result is tested before the year. For GI the same kind of wrong year gives
        // RUN_BADINDEX.
        EXPECT_EQ(run.GetWeeklyIndex(c.year, c.slot, c.id, &weekly), c.weekly);
    }
    // The weather can be read for years 0 and 1 of this file, and series indices end before
    // CLIM_SERIES_COUNT.
    EXPECT_EQ(run.GetMetData(1, CLIM_SOILMOISTURE, &series, false), RUN_OK);
    EXPECT_EQ(run.GetMetData(2, CLIM_MINTEMP, &series, true), RUN_BADINDEX);
    EXPECT_EQ(run.GetMetData(0, CLIM_SERIES_COUNT, &series, true), RUN_BADINDEX);

    // A file that cannot be read leaves no years and no results behind.
    EXPECT_EQ(SetFile(run, Path("missing.dat"), &badLine), RUN_NOTFOUND);
    // The failed read must clear the two years loaded before. Keeping them would show old results
    // under the new file name.
    EXPECT_EQ(run.GetNumYears(), 0);
    EXPECT_EQ(run.GetIndexValue(0, 0, RESULT_GI, &value), RUN_BADINDEX);
    EXPECT_EQ(run.GetMetData(0, CLIM_MINTEMP, &series, true), RUN_BADINDEX);
}

}  // namespace
