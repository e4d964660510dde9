// The developer batch tool against the Compare Locations run: a species with its own soil-model
// values gets the same figures from both, on a small met-data base made by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/comploc.h"
#include "engine/ecoindex.h"
#include "engine/soilmodelguard.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"
#include "metdata/metdatawriter.h"
#include "tests/support/runprogram.h"
#include "tests/support/testfiles.h"

namespace {

// The names go into species.par and must match what Batch and SetSpecies ask for. The two species
// carry the same parameters, apart from the two soil lines added to the first.
const char* const kOwn = "Own soil insect";
const char* const kPlain = "Plain soil insect";
// Place multiplies rain by 5 - i, so with five places the last one (i = 4) still gets some; a
// sixth would get none and a seventh a negative amount.
constexpr int kPlaces = 5;

// A place whose rain falls off with its number, so that the soil's capacity matters.
LocationToWrite Place(int i) {
    LocationToWrite p;
    LocationData& r = p.record;
    std::snprintf(r.name, sizeof r.name, "Place %d", i);
    std::snprintf(r.state, sizeof r.state, "nostates");
    std::snprintf(r.country, sizeof r.country, "Testland");
    std::snprintf(r.continent, sizeof r.continent, "Europe");
    // The selection file lists places by this key, so it has to stay in step with the keys SetUp
    // collects.
    r.key = 500 + i;
    r.latitude = -30.0f + 12.0f * i;
    r.longitude = 15.0f * i;
    for (int m = 0; m < 12; ++m) {
        // Months 0-2 and 9-11 are the warm half, 13 to 29 degrees; months 3-8 run from 7 to 19.
        // Places north of the equator get the same pattern.
        const float season = (m < 3 || m > 8) ? 1.0f : -1.0f;
        r.minTemperature[m] = 10.0f + 3.0f * season;
        r.maxTemperature[m] = 24.0f + 5.0f * season;
        // Months 0, 4 and 8 are the wet ones. Place 0 gets 300 in those and 60 in the others,
        // place 4 only 60 and 12.
        r.rainfall[m] = static_cast<std::int16_t>((5 - i) * (m % 4 == 0 ? 60 : 12));
        r.humidity9am[m] = 80.0f - 5.0f * i;
        r.humidity3pm[m] = 55.0f - 5.0f * i;
    }
    return p;
}

// One location's figures as the tool writes them: number, DD, then EI .. HWS in percent.
std::vector<std::vector<double>> ParseLines(const std::string& text) {
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<double> cells;
        std::istringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, ',')) cells.push_back(std::stod(cell));
        // An empty line is kept as an empty row, so the number of rows the tests check is the
        // number of lines written.
        lines.push_back(cells);
    }
    return lines;
}

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options belong to the fixture and are reached through a global pointer, so TearDown
        // has to put the earlier pointer back before they are destroyed.
        previousOptions = SetOptions(&options);
        std::vector<LocationToWrite> places;
        std::vector<std::int32_t> keys;
        for (int i = 0; i < kPlaces; ++i) {
            places.push_back(Place(i));
            keys.push_back(500 + i);
        }
        std::string error;
        ASSERT_TRUE(writeMetDatabase(dir / "metdata.bmt", places, {}, &error)) << error;
        ASSERT_TRUE(writeSelectionFile(dir / "all.sel", "All test places", keys, &error)) << error;
        // The first example species twice: once with its own soil-model values, once without.
        const std::string examples = testfiles::ReadFile(VELDRIX_SOURCE_DIR "/data/param/species.par");
        const std::string first = examples.substr(0, examples.find("*END\r\n"));
        // Starting at the first PARAM drops the example's own header, so each copy can be given
        // its own ID and SPECIES lines.
        const std::string body = first.substr(first.find("PARAM"));
        testfiles::WriteFile(dir / "species.par", "ID  1\r\nSPECIES  " + std::string(kOwn) + "\r\n" + body +
                                                      "PARAM  STRMAX 20.0\r\nPARAM  PETCF  1.5\r\n*END\r\n" +
                                                      "ID  2\r\nSPECIES  " + kPlain + "\r\n" + body + "*END\r\n");
    }
    void TearDown() override {
        SetSpeciesStore(previousStore);
        SetOptions(previousOptions);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // run the callers' row count check stops the test.
    std::vector<std::vector<double>> Batch(const std::string& species) {
        const std::string output = dir / "batch.txt";
        EXPECT_EQ(testfiles::RunProgram(VELDRIX_BATCHRUN,
                                        {dir / "species.par", species, dir / "metdata.bmt", dir / "all.sel", "--quiet"},
                                        output),
                  0);
        return ParseLines(testfiles::ReadFile(output));
    }

    testfiles::TempDir dir;
    TGlobalOptions options;
    TGlobalOptions* previousOptions = nullptr;
    SpeciesStore* previousStore = nullptr;
};

TEST_F(BatchRunTest, SpeciesOwnSoilValuesGiveTheCompareLocationsFigures) {
    const auto own = Batch(kOwn);
    const auto plain = Batch(kPlain);
    // Both counts are asserted because the loop below indexes the two results by location.
    ASSERT_EQ(own.size(), static_cast<std::size_t>(kPlaces));
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(kPlaces));

    // The run as Compare Locations makes it: the species' values installed for the run.
    SpeciesStore store(dir / "species.par");
    ASSERT_TRUE(store.Loaded());
    previousStore = SetSpeciesStore(&store);
    ASSERT_TRUE(setMetDatabase((dir / "metdata.bmt").c_str()));
    CompLoc run(nullptr, &store);
    ASSERT_EQ(run.SetSelection(dir / "all.sel"), RUN_OK);
    ASSERT_EQ(run.SetSpecies(0, kOwn), RUN_OK);
    {
        // The guard lives only for this block, so the species' values apply during the run and are
        // gone at the check after it.
        SoilModelGuard soil(kOwn, "");
        ASSERT_TRUE(soil.Installed());
        int percent = 0, code = RUN_OK;
        // Run works in steps and returns RUN_OK while there is more to do. The cap of 100 calls
        // turns a run that never finishes into a failure instead of a hang.
        for (int calls = 0; code == RUN_OK && calls < 100; ++calls) code = run.Run(5, &percent);
        ASSERT_EQ(code, RUN_DONE);
    }
    EXPECT_EQ(options.MaxSoilMoistureStorage, TGlobalOptions::DefaultMaxSoilMoistureStorage);

    // In the order of the tool's columns: ids[c] belongs to cell c + 1, since cell 0 holds the
    // location number.
    const int ids[15] = {RESULT_DD, RESULT_EI, RESULT_GI, RESULT_TI,  RESULT_MI,  RESULT_DI,  RESULT_LI, RESULT_CS,
                         RESULT_HS, RESULT_DS, RESULT_WS, RESULT_CDS, RESULT_CWS, RESULT_HDS, RESULT_HWS};
    bool soilMatters = false;
    for (int loc = 0; loc < kPlaces; ++loc) {
        SCOPED_TRACE("location " + std::to_string(loc + 1));
        ASSERT_EQ(own[loc].size(), 16u);
        EXPECT_EQ(own[loc][0], loc + 1);
        for (int c = 0; c < 15; ++c) {
            float value = 0.0f;
            ASSERT_EQ(run.GetIndexValue(loc, 0, ids[c], &value), RUN_OK);
            // DD is compared as it is, the indices as percent: 0.2374 becomes 23.74, and the
            // tool's 23.7 lies within the tolerance, which is half of the last decimal plus a
            // little for float error.
            const double expected = value * (c == 0 ? 1.0 : 100.0);
            // The tool writes one decimal.
            EXPECT_NEAR(own[loc][c + 1], expected, 0.0501) << "column " << c;
        }
        // The location number is the same in both rows, so a difference can only come from the
        // figures.
        if (own[loc] != plain[loc]) soilMatters = true;
    }
    // Otherwise the fixture could not tell the species' values from the options'.
    EXPECT_TRUE(soilMatters);
}

TEST_F(BatchRunTest, RefusesWhatItCannotRun) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int code;
    };
    // After the first case, each one spoils a single argument and keeps the others valid, so the
    // exit code can be traced to that argument.
    const Case cases[] = {
        {.what = "too few arguments", .arguments = {dir / "species.par"}, .code = 2},
        {.what = "no such species",
         .arguments = {dir / "species.par", "Nobody", dir / "metdata.bmt", dir / "all.sel"},
         .code = 1},
        {.what = "no base", .arguments = {dir / "species.par", kOwn, dir / "missing.bmt", dir / "all.sel"}, .code = 1},
        {.what = "no selection",
         .arguments = {dir / "species.par", kOwn, dir / "metdata.bmt", dir / "missing.sel"},
         .code = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testfiles::RunProgram(VELDRIX_BATCHRUN, c.arguments, dir / "out.txt"), c.code);
        // Even without --quiet, a refused run must leave nothing in the output that could be taken
        // for results.
        EXPECT_EQ(testfiles::ReadFile(dir / "out.txt"), "");
    }
}

}  // namespace
