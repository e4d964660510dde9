// The species and scenario files of the default data folder (data/param/): they load with the
// expected names, every value lies in its range, each species' comment file is in place, a read
// and write-back gives the same bytes, and (when the met-data base is built) the examples give a
// spread of EI over the world and Match Climates finds like climates near each other.
#include "tests/support/defaultdata.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/ecoindex.h"
#include "engine/locbase.h"
#include "engine/matchclim.h"
#include "engine/matchindex.h"
#include "engine/species.h"
#include "engine/speciesfile.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "metdata/locationselection.h"
#include "metdata/metdatabase.h"
#include "tests/support/testfiles.h"

namespace {

using testfiles::ReadFile;
using testfiles::TempDir;

const std::string kDataFolder = std::string(VELDRIX_SOURCE_DIR) + "/data";
const std::string kParamFolder = kDataFolder + "/param";

const std::vector<std::string> kSpeciesNames = {
    "Example temperate insect", "Example tropical insect", "Example Mediterranean weed",
    "Example cold-tolerant shrub"};

const std::vector<std::string> kScenarioNames = {
    "Moderate warming", "Strong warming drier summers", "Summer irrigation 20 mm"};

// Options as the program has them when it starts in data/: the base directory is the data
// folder and the species directory its "param" folder. The species store opens its file for
// reading and writing, as the program does, so the species are read from a copy of the "param"
// folder in a data folder of the test's own: the tests run also for a user who may not write
// into the checkout.
class DefaultDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(Param());
        for (const auto& entry : std::filesystem::directory_iterator(kParamFolder))
            std::filesystem::copy_file(entry.path(), Param() / entry.path().filename());
        options.BaseDirectory = data.path();
        options.SpeciesDirectory = Param().string();
        options.Specfile = SpeciesFile();
        options.ScenFile = kParamFolder + "/scenario.par";
        scope = std::make_unique<ScopedOptions>(&options);
    }
    void TearDown() override { scope.reset(); }

    std::filesystem::path Param() const { return std::filesystem::path(data.path()) / "param"; }
    std::string SpeciesFile() const { return (Param() / "species.par").string(); }

    TempDir data;
    TGlobalOptions options;
    std::unique_ptr<ScopedOptions> scope;
};

TEST_F(DefaultDataTest, SpeciesFileHoldsTheExamplesInOrder) {
    SpeciesStore store(SpeciesFile());
    ASSERT_TRUE(store.Loaded());
    ASSERT_EQ(store.GetCount(), static_cast<int>(kSpeciesNames.size()));
    for (std::size_t i = 0; i < kSpeciesNames.size(); ++i) {
        EXPECT_EQ(std::string(store.GetNameAt(static_cast<int>(i))), kSpeciesNames[i]);
        const SpeciesItem& item = store.Items()[i];
        SCOPED_TRACE(kSpeciesNames[i]);
        // Users may edit and delete the examples; they use the options' soil model.
        EXPECT_FALSE(item.species->IsProtected());
        EXPECT_FALSE(item.species->HasSTRMAX());
        EXPECT_FALSE(item.species->HasPETCF());
        // A run of an example must not start with the question about refitting heat stress.
        EXPECT_TRUE(std::string(store.HeatStressWarning(item.id, 0)).empty());
    }
}

TEST_F(DefaultDataTest, EverySpeciesValueLiesInItsRange) {
    SpeciesStore store(SpeciesFile());
    ASSERT_TRUE(store.Loaded());
    for (const SpeciesItem& item : store.Items()) {
        const Species& species = *item.species;
        for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) {
            SCOPED_TRACE(std::string(species.GetName()) + " " + GetSpeciesParamName(i));
            const float value = species.GetParam(i);
            // Both the table range the readers apply and the range the editor applies, which
            // ties DV0 < DV1 < DV2 < DV3, SM0 < SM1 < SM2 < SM3, TTCS < DV1 and TTHS > DV2.
            for (bool dependent : {false, true}) {
                float low = 0, high = 0;
                bool zeroAllowed = false;
                ASSERT_TRUE(species.GetParamRange(i, low, high, zeroAllowed, dependent));
                const bool inRange = low <= value && value <= high;
                EXPECT_TRUE(inRange || (zeroAllowed && value == 0.0f))
                    << value << " outside " << low << ".." << high
                    << (dependent ? " (with its neighbours)" : "");
            }
        }
        // Stress rates are never negative.
        for (int rate : {THCS, DHCS, THHS, DHHS, HDS, HWS, PCD, PCW, PHD, PHW})
            EXPECT_GE(species.GetParam(rate), 0.0f) << GetSpeciesParamName(rate);
    }
}

TEST_F(DefaultDataTest, EachSpeciesHasItsCommentFileInTheSpeciesFolder) {
    SpeciesStore store(SpeciesFile());
    ASSERT_TRUE(store.Loaded());
    const std::filesystem::path param = std::filesystem::canonical(Param());
    for (const SpeciesItem& item : store.Items()) {
        const std::string stored = item.species->GetCommentFile();
        SCOPED_TRACE(std::string(item.species->GetName()) + ": " + stored);
        // Stored relative to the base directory as the editor stores it: param\<name>.cmt,
        // with a name of 1 to 8 characters, none a backslash, '.', blank or ':'.
        const std::string prefix = "param\\";
        const std::string suffix = ".cmt";
        ASSERT_GT(stored.size(), prefix.size() + suffix.size());
        EXPECT_EQ(stored.substr(0, prefix.size()), prefix);
        EXPECT_EQ(stored.substr(stored.size() - suffix.size()), suffix);
        const std::string name =
            stored.substr(prefix.size(), stored.size() - prefix.size() - suffix.size());
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), 8u);
        EXPECT_EQ(name.find_first_of("\\.: "), std::string::npos);

        const std::string path = FindCommentFile(stored);
        ASSERT_FALSE(path.empty()) << "comment file not found";
        EXPECT_EQ(std::filesystem::canonical(path).parent_path(), param);
        const std::string text = ReadFile(path);
        EXPECT_NE(text.find(std::string(item.species->GetName())), std::string::npos);
        EXPECT_NE(text.find("example parameter set made for this program"), std::string::npos);
        EXPECT_NE(text.find("not fitted"), std::string::npos);
    }
}

TEST_F(DefaultDataTest, SpeciesFileWritesBackByteForByte) {
    const std::string original = ReadFile(kParamFolder + "/species.par");
    ASSERT_FALSE(original.empty());
    TempDir folder;  // a private folder for the write-back
    const std::string copy = folder / "species.par";
    std::ofstream(copy, std::ios::binary) << original;
    {
        SpeciesStore store(copy);
        ASSERT_TRUE(store.Loaded());
        ASSERT_TRUE(store.WriteAll()) << store.LastWriteError();
    }
    EXPECT_EQ(ReadFile(copy), original);
}

TEST_F(DefaultDataTest, ScenarioFileHoldsTheExamplesWithinTheEditorsRanges) {
    VDScenarioSet set(kParamFolder + "/scenario.par");
    ASSERT_TRUE(set.Loaded());
    ASSERT_EQ(set.GetCount(), static_cast<int>(kScenarioNames.size()));
    // Ranges of the scenario editor for the first 16 values; irrigation 0..200 mm a week;
    // the protection flag 0 or 1.
    struct Range { float low, high; };
    const Range ranges[SCENARIO_KEY_COUNT] = {
        {0, 90},     {-20, 20}, {-0.2f, 0.2f}, {-20, 20}, {-0.2f, 0.2f}, {-20, 20},  {-20, 20},
        {-0.2f, 0.2f}, {-20, 20}, {-0.2f, 0.2f}, {-20, 20}, {-200, 200}, {-4, 4},  {-200, 200},
        {-4, 4},     {-200, 200}, {0, 200},    {0, 200},  {0, 1}};
    for (int position = 0; position < set.GetCount(); ++position) {
        const ScenarioParams* scenario = set.At(position);
        ASSERT_NE(scenario, nullptr);
        const std::string name = scenario->name;
        EXPECT_EQ(name, kScenarioNames[static_cast<std::size_t>(position)]);
        // The editor keeps 29 characters of a name, and the configuration file cuts a stored
        // name at a comma.
        EXPECT_LE(name.size(), 29u);
        EXPECT_EQ(name.find(','), std::string::npos);
        bool changesSomething = false;
        for (int key = 0; key < SCENARIO_KEY_COUNT; ++key) {
            SCOPED_TRACE(name + " " + GetScenarioKeyName(key));
            const float value = scenario->value[key];
            EXPECT_GE(value, ranges[key].low);
            EXPECT_LE(value, ranges[key].high);
            // The editor shows each value in five characters.
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
            EXPECT_LE(std::string(text).size(), 5u) << text;
            if (key > EQULAT && key < PROTECTED && value != 0.0f) changesSomething = true;
        }
        EXPECT_TRUE(changesSomething) << name;
    }
}

TEST_F(DefaultDataTest, ScenarioFileWritesBackByteForByte) {
    const std::string original = ReadFile(kParamFolder + "/scenario.par");
    ASSERT_FALSE(original.empty());
    TempDir folder;  // a private folder for the write-back
    const std::string copy = folder / "scenario.par";
    std::ofstream(copy, std::ios::binary) << original;
    {
        VDScenarioSet set(copy);
        ASSERT_TRUE(set.Loaded());
        ASSERT_TRUE(set.Writable());
        ASSERT_TRUE(set.WriteAll()) << set.LastWriteError();
    }
    EXPECT_EQ(ReadFile(copy), original);
}

// Over the world selection each example is unsuitable somewhere and well suited somewhere else;
// the tropical insect is at home in the humid tropics and absent from the cold.
TEST_F(DefaultDataTest, ExamplesGiveASpreadOfSuitabilityOverTheWorld) {
    const std::string baseFile = kDataFolder + "/metdata.bmt";
    const std::string selectionFile = kDataFolder + "/sel/world.sel";
    VELDRIX_NEEDS_DEFAULT_DATA("metdata.bmt");
    MetDatabase* base = setMetDatabase(baseFile.c_str());
    ASSERT_NE(base, nullptr);
    ASSERT_FALSE(base->isEmpty());
    TLocationSelection selection;
    ASSERT_NE(selection.read(selectionFile.c_str()), 0);
    TLocationIterator iterator(&selection);
    ASSERT_GT(iterator.getNumLocations(), 100);

    SpeciesStore store(SpeciesFile());
    ASSERT_TRUE(store.Loaded());
    for (const SpeciesItem& item : store.Items()) {
        SCOPED_TRACE(std::string(item.species->GetName()));
        int unsuitable = 0, wellSuited = 0;
        int tropicsHigh = 0, tropicsCount = 0, coldZero = 0, coldCount = 0;
        for (long i = 0; i < iterator.getNumLocations(); ++i) {
            ASSERT_TRUE(iterator.at(i));
            const LocationData& record = iterator.getLocationData();
            LocUniClim location(record);
            const EcoIndex result(*item.species, *location.GetClimate(), true);
            const float ei = result.GetValue(RESULT_EI);
            if (ei <= 0.0f) ++unsuitable;
            if (ei > 0.5f) ++wellSuited;
            if (record.latitude > -10.0f && record.latitude < 10.0f) {
                ++tropicsCount;
                if (ei > 0.5f) ++tropicsHigh;
            }
            if (record.latitude > 55.0f) {
                ++coldCount;
                if (ei <= 0.0f) ++coldZero;
            }
        }
        EXPECT_GE(unsuitable, 100);
        EXPECT_GE(wellSuited, 100);
        if (std::string(item.species->GetName()) == "Example tropical insect") {
            EXPECT_GT(tropicsHigh * 2, tropicsCount);
            EXPECT_EQ(coldZero, coldCount);
        }
    }
}

// Harare's highveld climate, matched over Africa, finds the Malawi plateau close behind, where a
// station placed in the wrong hemisphere would have its seasons six months out: with the
// program's own matching options Chitedze (Lilongwe, 1,150 m, 14 S) among the ten best; with
// humidity weighted as well a station of Malawi at 1,000 m or more among the twenty best. Its
// humidity matches that of Lusaka (1,154 m, 15 S, 400 km north-west, the same summer rains),
// which a garbled humidity series of Harare would not.
TEST_F(DefaultDataTest, HarareMatchesTheMalawiPlateauOverAfrica) {
    VELDRIX_NEEDS_DEFAULT_DATA("metdata.bmt");
    MetDatabase* base = setMetDatabase((kDataFolder + "/metdata.bmt").c_str());
    ASSERT_NE(base, nullptr);
    const Directory& directory = base->getDirectory();
    std::int32_t harare = 0;
    for (int i = 0; i < directory.getNumLocations(); ++i) {
        if (directory.getLocation(i)->name == "Harare (Kutsaga)") harare = directory.getLocation(i)->key;
    }
    ASSERT_NE(harare, 0);
    const auto onMalawiPlateau = [&](const std::string& name) {
        for (int i = 0; i < base->getNumLocations(); ++i) {
            const LocationData& r = *base->getRecordAt(i);
            if (r.name == name && std::string(r.country) == "Malawi" && r.elevation >= 1000) return true;
        }
        return false;
    };

    constexpr std::size_t kHumidityWeight = 3;  // maximum and minimum temperature, rain, humidity, pattern
    const struct {
        const char* what;
        float humidityWeight;
        int best;           // how many of the best matches (after Harare itself) are looked at
        const char* among;  // a station that must be among them, else one of the Malawi plateau
    } cases[] = {
        {.what = "the program's options",
         .humidityWeight = options.MC_Weights[kHumidityWeight],
         .best = 9,
         .among = "Chitedze"},
        {.what = "humidity weighted", .humidityWeight = 1.0f, .best = 20, .among = nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float weights[5];
        std::copy(std::begin(options.MC_Weights), std::end(options.MC_Weights), weights);
        weights[kHumidityWeight] = c.humidityWeight;
        MatchClim run(nullptr);
        ASSERT_EQ(run.SetTargets(1, &harare), RUN_OK);
        ASSERT_EQ(run.SetSelection(kDataFolder + "/sel/africa.sel"), RUN_OK);
        bool months[12];
        std::fill(std::begin(months), std::end(months), true);
        ASSERT_EQ(run.SetEnvironment(options.MC_EquLat, options.MC_Params, weights, months, -1), RUN_OK);
        int code = RUN_OK, percent = 0;
        for (int calls = 0; code == RUN_OK && calls < 1000; ++calls) code = run.Run(5, &percent);
        ASSERT_EQ(code, RUN_DONE);

        // With one target the locations come in match order, the target itself first.
        std::vector<std::string> best;
        float lusakaHumidity = -1;
        for (int i = 0; i < run.GetNumLocations(); ++i) {
            std::string name;
            ASSERT_EQ(run.GetLocationName(i, name), RUN_OK);
            if (i <= c.best) best.push_back(name);
            if (name == "Lusaka Int'l") {
                ASSERT_EQ(run.GetMatchValue(0, i, MATCH_HUMIDITY, &lusakaHumidity), RUN_OK);
            }
        }
        ASSERT_FALSE(best.empty());
        EXPECT_EQ(best.front(), "Harare (Kutsaga)");
        if (c.among != nullptr) {
            EXPECT_TRUE(std::find(best.begin(), best.end(), c.among) != best.end()) << ::testing::PrintToString(best);
        } else {
            EXPECT_TRUE(std::any_of(best.begin(), best.end(), onMalawiPlateau)) << ::testing::PrintToString(best);
        }
        EXPECT_GT(lusakaHumidity, 0.6f);
    }
}

}  // namespace
