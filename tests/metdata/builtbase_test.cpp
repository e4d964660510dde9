// The default met-data base that the build makes from the station normals: stations on every
// continent, plausible values, spot checks against the source normals, and its selections.
// Skipped when the build makes no default data.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "metdata/locationselection.h"
#include "metdata/metdatabase.h"
#include "tests/support/defaultdata.h"

namespace {

const std::string kDataFolder = std::string(VELDRIX_SOURCE_DIR) + "/data";
const std::string kBaseFile = kDataFolder + "/metdata.bmt";

class BuiltBase : public ::testing::Test {
protected:
    void SetUp() override {
        VELDRIX_NEEDS_DEFAULT_DATA("metdata.bmt");
        base = setMetDatabase(kBaseFile.c_str());
        ASSERT_FALSE(base->isEmpty());
        ASSERT_TRUE(base->isValid()) << base->getError();
    }
    MetDatabase* base = nullptr;
};

TEST_F(BuiltBase, StationsOnEveryContinent) {
    std::map<std::string, int> counts;
    for (int i = 0; i < base->getNumLocations(); ++i) ++counts[base->getRecordAt(i)->continent];
    const std::map<std::string, int> expected = {
        {"Africa", 277},        {"Antarctica", 1}, {"Asia", 481},
        {"Europe", 558},        {"North America", 420}, {"South America", 325},
        {"South-West Pacific", 222},
    };
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(base->getNumLocations(), 2284);
}

TEST_F(BuiltBase, EveryRecordIsPlausible) {
    for (int i = 0; i < base->getNumLocations(); ++i) {
        const LocationData& r = *base->getRecordAt(i);
        SCOPED_TRACE(std::to_string(r.key) + " " + r.name);
        ASSERT_NE(r.name[0], '\0');
        ASSERT_NE(r.state[0], '\0');
        ASSERT_NE(r.country[0], '\0');
        ASSERT_NE(r.humidityOrigin, HumidityOrigin::Unknown);
        ASSERT_TRUE(r.code == 1 || r.code == 2);
        float rain = 0;
        for (int m = 0; m < 12; ++m) {
            ASSERT_LE(r.minTemperature[m], r.maxTemperature[m]);
            ASSERT_GE(r.minTemperature[m], -75.0f);
            ASSERT_LE(r.maxTemperature[m], 50.0f);
            ASSERT_GE(r.humidity9am[m], 1.0f);
            ASSERT_LE(r.humidity9am[m], 100.0f);
            ASSERT_GE(r.humidity3pm[m], 1.0f);
            ASSERT_LE(r.humidity3pm[m], 100.0f);
            rain += r.rainfall[m];
        }
        ASSERT_LT(rain, 12000.0f);
        const std::string continent = r.continent;
        if (continent == "Antarctica") {
            EXPECT_LT(r.latitude, -60.0f);
        } else if (continent == "Europe") {
            EXPECT_GT(r.latitude, 27.0f);
        } else if (continent == "South America") {
            EXPECT_LT(r.latitude, 13.0f);
        }
    }
}

TEST_F(BuiltBase, SpotChecksAgainstTheSourceNormals) {
    struct Spot {
        std::int32_t key;
        const char* name;
        const char* continent;
        HumidityOrigin origin;
        float maxTemperature[12];
        int rainfall[12];
    };
    const Spot spots[] = {
        {47662, "Tokyo", "Asia", HumidityOrigin::Measured,
         {9.5f, 9.7f, 12.7f, 18.3f, 22.8f, 25.2f, 28.8f, 30.9f, 26.7f, 21.2f, 16.6f, 12.1f},
         {45, 60, 100, 125, 138, 185, 126, 148, 180, 164, 89, 46}},
        {6260, "De Bilt", "Europe", HumidityOrigin::VapourPressure,
         {4.6f, 5.7f, 8.9f, 12.5f, 17.1f, 19.9f, 21.5f, 21.6f, 18.7f, 14.5f, 8.9f, 5.7f},
         {69, 49, 66, 53, 61, 70, 76, 71, 67, 75, 81, 83}},
        {83377, "Brasilia", "South America", HumidityOrigin::MeanHumidity,
         {26.9f, 26.7f, 27.1f, 26.6f, 25.7f, 25.2f, 25.1f, 27.3f, 28.3f, 27.5f, 26.6f, 26.2f},
         {241, 215, 189, 124, 39, 9, 12, 13, 52, 172, 238, 249}},
        {94326, "Alice Springs", "South-West Pacific", HumidityOrigin::VapourPressure,
         {36.2f, 35.1f, 32.4f, 27.9f, 22.9f, 19.9f, 19.5f, 22.4f, 26.6f, 30.9f, 33.7f, 35.6f},
         {42, 37, 52, 17, 18, 14, 16, 12, 11, 19, 27, 36}},
        {94767, "Sydney", "South-West Pacific", HumidityOrigin::VapourPressure,
         {26.4f, 26.4f, 25.3f, 23.0f, 20.0f, 17.4f, 16.9f, 18.1f, 20.4f, 22.4f, 24.0f, 26.0f},
         {116, 113, 148, 120, 88, 128, 54, 90, 60, 79, 101, 81}},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        LocationData r;
        ASSERT_TRUE(base->getLocation(spot.key, &r));
        EXPECT_STREQ(r.name, spot.name);
        EXPECT_STREQ(r.continent, spot.continent);
        EXPECT_EQ(r.humidityOrigin, spot.origin);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(r.maxTemperature[m], spot.maxTemperature[m]) << m;
            EXPECT_EQ(r.rainfall[m], spot.rainfall[m]) << m;
        }
    }
    // Tokyo's own 9 am humidity; Alice Springs in its state; Davis holds Antarctica.
    const float tokyo9am[12] = {52, 52, 55, 60, 63, 71, 74, 71, 72, 66, 60, 55};
    LocationData r;
    ASSERT_TRUE(base->getLocation(47662, &r));
    for (int m = 0; m < 12; ++m) EXPECT_EQ(r.humidity9am[m], tokyo9am[m]);
    ASSERT_TRUE(base->getLocation(94326, &r));
    EXPECT_STREQ(r.state, "Northern Territory");
    EXPECT_LT(r.latitude, 0.0f);
    ASSERT_TRUE(base->getLocation(89571, &r));
    EXPECT_STREQ(r.continent, "Antarctica");
}

TEST_F(BuiltBase, SelectionsCoverTheBase) {
    const std::string folder = kDataFolder + "/sel/";
    TLocationSelection world;
    ASSERT_NE(world.read((folder + "world.sel").c_str()), 0);
    TLocationIterator all(&world);
    EXPECT_EQ(all.getNumLocations(), base->getNumLocations());
    EXPECT_EQ(all.getNumSkipped(), 0);

    const std::pair<const char*, const char*> continents[] = {
        {"africa.sel", "Africa"},          {"asia.sel", "Asia"},
        {"south-america.sel", "South America"}, {"north-america.sel", "North America"},
        {"south-west-pacific.sel", "South-West Pacific"}, {"europe.sel", "Europe"},
        {"antarctica.sel", "Antarctica"},
    };
    long total = 0;
    for (const auto& [file, continent] : continents) {
        SCOPED_TRACE(file);
        TLocationSelection selection;
        ASSERT_NE(selection.read((folder + file).c_str()), 0);
        EXPECT_FALSE(selection.getTitle().empty());
        TLocationIterator iterator(&selection);
        EXPECT_GT(iterator.getNumLocations(), 0);
        long count = 0;
        for (bool more = iterator.first(); more; more = iterator.next()) {
            EXPECT_STREQ(iterator.getLocationData().continent, continent);
            ++count;
        }
        EXPECT_EQ(count, iterator.getNumLocations());
        total += count;
    }
    EXPECT_EQ(total, base->getNumLocations());
}

}  // namespace
