// Climate of one location-year: series order, missing 3 pm humidity, measured evaporation,
// multi-year records, scenario values and their application.
#include "engine/climate.h"

#include <cstring>

#include <gtest/gtest.h>

#include "model_test_support.h"

using namespace model_test;

namespace {

bool SameWeeks(const Climate& a, const Climate& b, int series) {
    return std::memcmp(a.Weekly(series), b.Weekly(series), 52 * sizeof(float)) == 0;
}

TEST(ClimVarValues, ZeroNameAndKeys) {
    ClimVar v;
    EXPECT_TRUE(v.IsZero());
    EXPECT_EQ(v.GetName(), "");
    v.Set(SUMIRRI, 0.0f);
    EXPECT_TRUE(v.IsZero());
    v.Set(WINIRRI, 5.0f);
    EXPECT_FALSE(v.IsZero());
    EXPECT_EQ(v.Get(16), 5.0f);
    ClimVar named(LQRSstring("Warm 2050"));
    EXPECT_EQ(named.GetName(), "Warm 2050");
    named.Set(PROTECTED, 1.0f);
    EXPECT_FALSE(named.IsZero());
}

TEST(ClimVarValues, KeyNamesInFileOrder) {
    const char* names[] = {"EQULAT",     "WINMININC",  "WINMINLAT",  "SUMMININC", "SUMMINLAT",
                           "EQUMININC",  "WINMAXINC",  "WINMAXLAT",  "SUMMAXINC", "SUMMAXLAT",
                           "EQUMAXINC",  "WINRAININC", "WINRAINLAT", "SUMRAININC",
                           "SUMRAINLAT", "EQURAININC", "WINIRRI",    "SUMIRRI",   "PROTECTED"};
    for (int key = 0; key < SCENARIO_KEY_COUNT; ++key) {
        EXPECT_STREQ(GetScenarioKeyName(key), names[key]);
        EXPECT_EQ(FindScenarioKey(names[key]), key);
    }
    EXPECT_EQ(FindScenarioKey("sumirri"), SUMIRRI);
    EXPECT_EQ(FindScenarioKey("SUMIRR"), -1);
    EXPECT_STREQ(GetScenarioKeyName(19), "");
    EXPECT_STREQ(GetScenarioKeyName(-1), "");
}

TEST(ClimateBuild, MissingAfternoonHumidityComesFromTheMorning) {
    TestOptions options;
    MonthlyInputs in;
    in.rh9 = Constant(80.0f);
    in.rh15 = Constant(0.0f);
    const auto climate = in.Build();
    for (int m = 0; m < 12; ++m) EXPECT_FLOAT_EQ(climate->Monthly(CLIM_RH15)[m], 68.0f);
    for (int w = 0; w < 52; ++w) EXPECT_FLOAT_EQ(climate->Value(CLIM_RH15, w), 68.0f);

    options.options.RH3to9Ratio = 0.5f;
    in.rh15 = Constant(0.00001f);  // at or below 1e-5 counts as missing
    EXPECT_FLOAT_EQ(in.Build()->Value(CLIM_RH15, 10), 40.0f);
}

TEST(ClimateBuild, OneMeasuredAfternoonValueKeepsTheGivenValues) {
    TestOptions options;
    MonthlyInputs in;
    in.rh9 = Constant(80.0f);
    in.rh15 = Constant(0.0f);
    in.rh15[4] = 0.001f;
    const auto climate = in.Build();
    EXPECT_FLOAT_EQ(climate->Monthly(CLIM_RH15)[0], 0.0f);
    EXPECT_FLOAT_EQ(climate->Monthly(CLIM_RH15)[4], 0.001f);
}

TEST(ClimateBuild, SeriesInTheirFixedOrder) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = -20.0f;
    in.tmin = Constant(1.0f);
    in.tmax = Constant(2.0f);
    in.rain = Constant(3.0f);
    in.rh9 = Constant(4.0f);
    in.rh15 = Constant(5.0f);
    const auto climate = in.Build();
    EXPECT_EQ(climate->GetLatitude(), -20.0f);
    EXPECT_FALSE(climate->HasMeasuredEvaporation());
    EXPECT_FLOAT_EQ(climate->Value(CLIM_MINTEMP, 3), 1.0f);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_MAXTEMP, 3), 2.0f);
    EXPECT_NEAR(climate->Value(CLIM_RAINFALL, 3), 36.0f / 52.0f, 1e-6f);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_RH9, 3), 4.0f);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_RH15, 3), 5.0f);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_DAYLENGTH, 3), Daylength(-20.0f).WeeklyValue(3));
    EXPECT_FLOAT_EQ(climate->Value(CLIM_EVAPORATION, 3),
                    Evaporation::DailyEvaporation(1, 2, 4, 5, climate->Value(CLIM_DAYLENGTH, 3)) *
                        7.019230842590332f);
    // The computed series have no monthly values.
    for (int m = 0; m < 12; ++m) EXPECT_EQ(climate->Monthly(CLIM_SOILMOISTURE)[m], 0.0f);
    EXPECT_EQ(climate->Series(CLIM_RAINFALL)->Weekly(), climate->Weekly(CLIM_RAINFALL));
}

TEST(ClimateBuild, MeasuredEvaporation) {
    TestOptions options;
    const Months tmin = Constant(5.0f), tmax = Constant(15.0f), rain = Constant(40.0f);
    const Months evaporation = {10, 20, 40, 60, 80, 100, 110, 100, 70, 40, 20, 10};
    const Climate climate(45.0f, tmin.data(), tmax.data(), rain.data(), evaporation.data());
    EXPECT_TRUE(climate.HasMeasuredEvaporation());
    float total = 0.0f;
    for (int w = 0; w < 52; ++w) total += climate.Value(CLIM_EVAPORATION, w);
    EXPECT_NEAR(total, 660.0f, 1e-3f);
    for (int w = 0; w < 52; ++w) {
        EXPECT_EQ(climate.Value(CLIM_RH9, w), 0.0f);
        EXPECT_EQ(climate.Value(CLIM_RH15, w), 0.0f);
    }
    EXPECT_EQ(climate.Monthly(CLIM_EVAPORATION)[6], 110.0f);
}

TEST(ClimateBuild, NonFiniteLatitudeIsTheEquator) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = std::nanf("");
    const auto climate = in.Build();
    EXPECT_EQ(climate->GetLatitude(), 0.0f);
    for (int w = 0; w < 52; ++w) EXPECT_TRUE(std::isfinite(climate->Value(CLIM_EVAPORATION, w)));
}

TEST(ClimateMultiYear, NeighboursAndSoilCarryOver) {
    TestOptions options;
    MonthlyInputs year0, year1, year2;
    year0.tmin = Constant(0.0f);
    year1.tmin = Constant(10.0f);
    year2.tmin = Constant(20.0f);
    year0.rain = Constant(200.0f);  // a wet year that fills the soil
    year1.rain = Constant(0.0f);
    const auto base0 = year0.Build();
    const auto base1 = year1.Build();
    const auto base2 = year2.Build();

    const Climate first(*base0, nullptr, base1.get());
    const Climate second(*base1, &first, base2.get());

    // Week 0 of year 1 runs from year 0's December (0) to its own January (10).
    EXPECT_NEAR(second.Value(CLIM_MINTEMP, 0), 10.0f * 19.0f / 30.0f, 1e-5f);
    // Week 51 runs to year 2's January (20).
    EXPECT_NEAR(second.Value(CLIM_MINTEMP, 51), 10.0f + 10.0f * 12.0f / 31.0f, 1e-5f);
    // Year 0 has no preceding year: its first week is its own December.
    EXPECT_FLOAT_EQ(first.Value(CLIM_MINTEMP, 0), 0.0f);

    // Year 1 starts from year 0's final store, not from a spin-up of its own dry year.
    const auto* soil0 = static_cast<const SoilMoisture*>(first.Series(CLIM_SOILMOISTURE));
    const auto* soil1 = static_cast<const SoilMoisture*>(second.Series(CLIM_SOILMOISTURE));
    EXPECT_FLOAT_EQ(soil1->GetStartStore(), soil0->GetStore());
    EXPECT_FLOAT_EQ(second.Value(CLIM_SOILMOISTURE, 0),
                    (soil0->GetStore() + second.Value(CLIM_RAINFALL, 0)) / 100.0f);
    EXPECT_GT(second.Value(CLIM_SOILMOISTURE, 0), base1->Value(CLIM_SOILMOISTURE, 0));
    // A year without neighbours is the same as its single-year climate.
    const Climate alone(*base0, nullptr, nullptr);
    for (int series = 0; series < CLIM_SERIES_COUNT; ++series)
        EXPECT_TRUE(SameWeeks(alone, *base0, series)) << series;
}

TEST(ClimateMultiYear, MeasuredEvaporationYearsTakeNeighbours) {
    TestOptions options;
    const Months t = Constant(10.0f), rain = Constant(50.0f);
    const Months e0 = Constant(30.0f), e1 = Constant(60.0f);
    const Climate base0(30.0f, t.data(), t.data(), rain.data(), e0.data());
    const Climate base1(30.0f, t.data(), t.data(), rain.data(), e1.data());
    const Climate first(base0, nullptr, &base1);
    const Climate second(base1, &first, nullptr);
    EXPECT_TRUE(second.HasMeasuredEvaporation());
    // Interpolated from 30 to 60, then scaled to the year's total of 720.
    float total = 0.0f;
    for (int w = 0; w < 52; ++w) total += second.Value(CLIM_EVAPORATION, w);
    EXPECT_NEAR(total, 720.0f, 1e-3f);
    EXPECT_LT(second.Value(CLIM_EVAPORATION, 0), second.Value(CLIM_EVAPORATION, 20));
}

TEST(ClimateScenario, AllZeroScenarioChangesNothing) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = 33.0f;
    in.tmin = {-2, 0, 3, 7, 11, 15, 18, 17, 13, 8, 3, 0};
    in.tmax = {6, 8, 12, 17, 22, 26, 29, 28, 24, 18, 11, 7};
    in.rain = {60, 50, 55, 45, 40, 20, 5, 10, 30, 55, 70, 75};
    const auto plain = in.Build();
    auto changed = in.Build();
    changed->ApplyScenario(ClimVar());
    for (int series = 0; series < CLIM_SERIES_COUNT; ++series)
        EXPECT_TRUE(SameWeeks(*plain, *changed, series)) << series;
}

TEST(ClimateScenario, EvaporationAndSoilFollowTheChange) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = 45.0f;
    in.rain = Constant(20.0f);
    auto climate = in.Build();
    const auto* soil = static_cast<const SoilMoisture*>(climate->Series(CLIM_SOILMOISTURE));
    const float startBefore = soil->GetStartStore();

    ClimVar s;
    s.Set(EQULAT, 10.0f);
    s.Set(WINMAXINC, 2.0f);
    s.Set(SUMMAXINC, 2.0f);
    s.Set(SUMIRRI, 10.0f);
    climate->ApplyScenario(s);

    EXPECT_FLOAT_EQ(climate->Value(CLIM_MAXTEMP, 20), 22.0f);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_EVAPORATION, 20),
                    Evaporation::DailyEvaporation(10, 22, 70, 50,
                                                  climate->Value(CLIM_DAYLENGTH, 20)) *
                        7.019230842590332f);
    // Soil moisture restarts from the year-start store found before the scenario.
    EXPECT_EQ(soil->GetStartStore(), startBefore);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_SOILMOISTURE, 0),
                    (startBefore + climate->Value(CLIM_RAINFALL, 0)) / 100.0f);
    EXPECT_NEAR(climate->Value(CLIM_RAINFALL, 20), 240.0f / 52.0f + 10.0f, 1e-4f);
}

TEST(ClimateScenario, SecondScenarioAddsToTheFirst) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = 5.0f;
    auto climate = in.Build();
    ClimVar s;
    s.Set(EQULAT, 10.0f);
    s.Set(EQUMININC, 1.5f);
    climate->ApplyScenario(s);
    climate->ApplyScenario(s);
    EXPECT_FLOAT_EQ(climate->Monthly(CLIM_MINTEMP)[0], 13.0f);
}

TEST(ClimateIdentity, EqualOnlyToItself) {
    TestOptions options;
    const auto a = MonthlyInputs().Build();
    const auto b = MonthlyInputs().Build();
    EXPECT_TRUE(*a == *a);
    EXPECT_FALSE(*a == *b);
    EXPECT_NE(*a < *b, *b < *a);
}

}  // namespace
