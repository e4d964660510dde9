// Climate of one location-year: series order, missing 3 pm humidity, measured evaporation,
// multi-year records, scenario values and their application; monthly values without weeks.
#include "engine/climate.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
    // Setting a key to zero keeps IsZero true, so the answer depends on the stored values and not
    // on whether a key has been set.
    v.Set(SUMIRRI, 0.0f);
    EXPECT_TRUE(v.IsZero());
    v.Set(WINIRRI, 5.0f);
    EXPECT_FALSE(v.IsZero());
    // The raw 16 pins the number behind WINIRRI, which was set two lines above. Renumbering the
    // keys would break this line as well as the order test below.
    EXPECT_EQ(v.Get(16), 5.0f);
    ClimVar named(LQRSstring("Warm 2050"));
    EXPECT_EQ(named.GetName(), "Warm 2050");
    named.Set(PROTECTED, 1.0f);
    EXPECT_FALSE(named.IsZero());
}

TEST(ClimVarValues, KeyNamesInFileOrder) {
    // The position of a name in this array is its key: EQULAT is 0 and PROTECTED is 18. A new key
    // needs its name here at the same position, because the loop below runs to SCENARIO_KEY_COUNT
    // and reads the array at that index.
    const char* names[] = {"EQULAT",     "WINMININC",  "WINMINLAT",  "SUMMININC", "SUMMINLAT",
                           "EQUMININC",  "WINMAXINC",  "WINMAXLAT",  "SUMMAXINC", "SUMMAXLAT",
                           "EQUMAXINC",  "WINRAININC", "WINRAINLAT", "SUMRAININC",
                           "SUMRAINLAT", "EQURAININC", "WINIRRI",    "SUMIRRI",   "PROTECTED"};
    for (int key = 0; key < SCENARIO_KEY_COUNT; ++key) {
        EXPECT_STREQ(GetScenarioKeyName(key), names[key]);
        EXPECT_EQ(FindScenarioKey(names[key]), key);
    }
    // The lookup ignores case but needs the whole name: "sumirri" is found, while the shortened
    // "SUMIRR" gives -1.
    EXPECT_EQ(FindScenarioKey("sumirri"), SUMIRRI);
    EXPECT_EQ(FindScenarioKey("SUMIRR"), -1);
    // An index past either end gives an empty string, not a null pointer; EXPECT_STREQ would fail
    // on null.
    EXPECT_STREQ(GetScenarioKeyName(19), "");
    EXPECT_STREQ(GetScenarioKeyName(-1), "");
}

TEST(ClimateBuild, MissingAfternoonHumidityComesFromTheMorning) {
    TestOptions options;
    MonthlyInputs in;
    in.rh9 = Constant(80.0f);
    in.rh15 = Constant(0.0f);
    const auto climate = in.Build();
    // With the options as they start out, the afternoon value is 0.85 of the morning one: 80 *
    // 0.85 = 68. The derived value replaces the months as well as the weeks.
    for (int m = 0; m < 12; ++m) EXPECT_FLOAT_EQ(climate->Monthly(CLIM_RH15)[m], 68.0f);
    for (int w = 0; w < 52; ++w) EXPECT_FLOAT_EQ(climate->Value(CLIM_RH15, w), 68.0f);

    // The ratio is read when a climate is built, so this change reaches the next Build and leaves
    // the climate above as it was. The expected value becomes 80 * 0.5 = 40.
    options.options.RH3to9Ratio = 0.5f;
    in.rh15 = Constant(0.00001f);  // at or below 1e-5 counts as missing
    EXPECT_FLOAT_EQ(in.Build()->Value(CLIM_RH15, 10), 40.0f);
}

TEST(ClimateBuild, OneMeasuredAfternoonValueKeepsTheGivenValues) {
    TestOptions options;
    MonthlyInputs in;
    in.rh9 = Constant(80.0f);
    in.rh15 = Constant(0.0f);
    // A single month above the 1e-5 limit makes the whole series count as measured. The other
    // eleven months then stay 0 instead of being filled with 68 from the morning values.
    in.rh15[4] = 0.001f;
    const auto climate = in.Build();
    EXPECT_FLOAT_EQ(climate->Monthly(CLIM_RH15)[0], 0.0f);
    EXPECT_FLOAT_EQ(climate->Monthly(CLIM_RH15)[4], 0.001f);
}

TEST(ClimateBuild, SeriesInTheirFixedOrder) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = -20.0f;
    // Each input has its own constant, so two series swapped in the constructor or in the CLIM_
    // order would show up as a wrong number below.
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
    // Monthly rain is a total that is spread over the weeks: 12 months of 3 make 36, or about
    // 0.692 a week. Temperature and humidity are levels, so their weekly values equal the monthly
    // constant.
    EXPECT_NEAR(climate->Value(CLIM_RAINFALL, 3), 36.0f / 52.0f, 1e-6f);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_RH9, 3), 4.0f);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_RH15, 3), 5.0f);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_DAYLENGTH, 3), Daylength(-20.0f).WeeklyValue(3));
    // The weekly figure is the daily evaporation for that week's temperatures, humidities and day
    // length, times a fixed factor. The arguments go in the order minimum, maximum, 9 am humidity,
    // 3 pm humidity, day length.
    EXPECT_FLOAT_EQ(climate->Value(CLIM_EVAPORATION, 3),
                    Evaporation::DailyEvaporation(1, 2, 4, 5, climate->Value(CLIM_DAYLENGTH, 3)) *
                        7.019230842590332f);
    // The computed series have no monthly values.
    for (int m = 0; m < 12; ++m) EXPECT_EQ(climate->Monthly(CLIM_SOILMOISTURE)[m], 0.0f);
    // This compares pointers, not values: both ways of reaching the weekly rain must lead to the
    // same array.
    EXPECT_EQ(climate->Series(CLIM_RAINFALL)->Weekly(), climate->Weekly(CLIM_RAINFALL));
}

TEST(ClimateBuild, MeasuredEvaporation) {
    TestOptions options;
    const Months tmin = Constant(5.0f), tmax = Constant(15.0f), rain = Constant(40.0f);
    const Months evaporation = {10, 20, 40, 60, 80, 100, 110, 100, 70, 40, 20, 10};
    // The constructor with four series takes evaporation as the last one, where the longer one
    // takes the two humidities. Without humidity input, both humidity series must read as zero.
    const Climate climate(45.0f, tmin.data(), tmax.data(), rain.data(), evaporation.data());
    EXPECT_TRUE(climate.HasMeasuredEvaporation());
    float total = 0.0f;
    for (int w = 0; w < 52; ++w) total += climate.Value(CLIM_EVAPORATION, w);
    // The twelve months add up to 660, and the 52 weekly values must keep that total, whatever the
    // interpolation does between the months.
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
    // Evaporation depends on day length, and so on latitude. Checking it shows that the NaN was
    // replaced before the computed series were made, and not just in the value GetLatitude
    // returns.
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

    // The years have to be linked in order. The preceding year is passed as the already linked
    // climate, because its final soil store is carried on, while the following year is still the
    // unlinked one.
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
    // Series returns a general series pointer, and the cast is unchecked, so it is valid only with
    // the soil moisture index.
    const auto* soil1 = static_cast<const SoilMoisture*>(second.Series(CLIM_SOILMOISTURE));
    EXPECT_FLOAT_EQ(soil1->GetStartStore(), soil0->GetStore());
    // Soil moisture is the store divided by 100. In week 0 the store is the start store plus that
    // week's rain, with no loss taken off yet.
    EXPECT_FLOAT_EQ(second.Value(CLIM_SOILMOISTURE, 0),
                    (soil0->GetStore() + second.Value(CLIM_RAINFALL, 0)) / 100.0f);
    // The unlinked dry year starts from a store found from its own rainless weather, so it must
    // begin drier than the same year following a wet one.
    EXPECT_GT(second.Value(CLIM_SOILMOISTURE, 0), base1->Value(CLIM_SOILMOISTURE, 0));
    // A year without neighbours is the same as its single-year climate.
    const Climate alone(*base0, nullptr, nullptr);
    // The comparison covers the computed series too, so linking with two null neighbours may not
    // change day length, evaporation or soil moisture by a single bit.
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
    // Week 0 is drawn down towards the 30 of the year before, while week 20 lies well inside the
    // year, between months of 60. Equal values here would mean the neighbour was ignored.
    EXPECT_LT(second.Value(CLIM_EVAPORATION, 0), second.Value(CLIM_EVAPORATION, 20));
}

TEST(ClimateScenario, AllZeroScenarioChangesNothing) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = 33.0f;
    // The months differ from each other, so the test also covers interpolated weeks. With constant
    // months, an unwanted second interpolation could go unnoticed.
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
    // The pointer is taken before the scenario and read again after it, so ApplyScenario has to
    // update this soil object in place. Replacing the object would leave the pointer dangling.
    const auto* soil = static_cast<const SoilMoisture*>(climate->Series(CLIM_SOILMOISTURE));
    const float startBefore = soil->GetStartStore();

    ClimVar s;
    s.Set(EQULAT, 10.0f);
    // Winter and summer get the same increase, so the expected maximum of 20 + 2 = 22 does not
    // depend on the season week 20 falls in.
    s.Set(WINMAXINC, 2.0f);
    s.Set(SUMMAXINC, 2.0f);
    s.Set(SUMIRRI, 10.0f);
    climate->ApplyScenario(s);

    EXPECT_FLOAT_EQ(climate->Value(CLIM_MAXTEMP, 20), 22.0f);
    // Evaporation must be computed again from the raised maximum. The minimum of 10 and the
    // humidities of 70 and 50 are unchanged, as the scenario sets nothing for them.
    EXPECT_FLOAT_EQ(climate->Value(CLIM_EVAPORATION, 20),
                    Evaporation::DailyEvaporation(10, 22, 70, 50,
                                                  climate->Value(CLIM_DAYLENGTH, 20)) *
                        7.019230842590332f);
    // Soil moisture restarts from the year-start store found before the scenario.
    EXPECT_EQ(soil->GetStartStore(), startBefore);
    EXPECT_FLOAT_EQ(climate->Value(CLIM_SOILMOISTURE, 0),
                    (startBefore + climate->Value(CLIM_RAINFALL, 0)) / 100.0f);
    // Irrigation is an amount per week, added after the monthly rain has been spread: 240 / 52 is
    // about 4.62, and with the 10 added about 14.62.
    EXPECT_NEAR(climate->Value(CLIM_RAINFALL, 20), 240.0f / 52.0f + 10.0f, 1e-4f);
}

TEST(ClimateScenario, SecondScenarioAddsToTheFirst) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = 5.0f;
    auto climate = in.Build();
    ClimVar s;
    // Latitude 5 lies inside the limit of 10, so the equatorial increments apply instead of the
    // winter and summer ones.
    s.Set(EQULAT, 10.0f);
    s.Set(EQUMININC, 1.5f);
    climate->ApplyScenario(s);
    climate->ApplyScenario(s);
    // The second call starts from the months the first one changed: 10 + 1.5 + 1.5 = 13. Applying
    // a scenario twice is therefore not the same as applying it once.
    EXPECT_FLOAT_EQ(climate->Monthly(CLIM_MINTEMP)[0], 13.0f);
}

TEST(ClimateIdentity, EqualOnlyToItself) {
    TestOptions options;
    const auto a = MonthlyInputs().Build();
    // Both climates are built from the same default inputs, so equality by content would make them
    // equal.
    const auto b = MonthlyInputs().Build();
    EXPECT_TRUE(*a == *a);
    EXPECT_FALSE(*a == *b);
    // Exactly one of the two orderings must hold, but which one is left open, so no test should
    // rely on it.
    EXPECT_NE(*a < *b, *b < *a);
}

// ---------------------------------------------------------------------------------------------
// Monthly values without weekly series: the same months as a climate, and linked years built
// from them the same as from climates.

struct MonthlyCase {
    const char* name = "";
    float latitude = 0.0f;
    bool evaporation = false;  // measured evaporation instead of humidity
    bool spoil = false;        // a non-finite value in every input series
    bool noAfternoon = false;  // 3 pm humidity all 0 (derived from 9 am)
    // The values stand in key order. A case that lists fewer than SCENARIO_KEY_COUNT values leaves
    // the remaining keys at zero.
    float scenario[SCENARIO_KEY_COUNT] = {};
};

// The position in a scenario list decides the key. The southern case gives 18 values, keys 0 to
// 17, so PROTECTED stays 0; the case with derived humidity has 16 zeros and then 2, which sets
// WINIRRI alone.
const MonthlyCase kMonthlyCases[] = {
    {.name = "north, no scenario", .latitude = 48.5f},
    {.name = "south, warming with irrigation",
     .latitude = -33.9f,
     .scenario = {12, 1.5f, 0.02f, 1.2f, 0.01f, 0.8f, 2, 0.03f, 1.7f, 0, 0.6f, -10, 0.2f, 15, -0.3f, 5, 3, 4}},
    {.name = "equatorial margin", .latitude = 9.9f, .scenario = {10, 1, 0, 1, 0, 0.4f, 1, 0, 1, 0, 0.7f, 5, 0, 5, 0, 12}},
    {.name = "non-finite values and latitude", .latitude = NAN, .spoil = true, .scenario = {0, 1, 0.1f, 1}},
    {.name = "3 pm humidity derived", .latitude = 60.2f, .noAfternoon = true, .scenario = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
    {.name = "measured evaporation", .latitude = -12.4f, .evaporation = true, .scenario = {15, 0.5f, 0.01f, 0.5f}},
};

// Fills the rows in the order minimum, maximum, rain, 9 am humidity, 3 pm humidity, evaporation.
// ClimateOf and MonthlyOf pick rows by these positions. Only the first three depend on the year.
void MonthsOf(const MonthlyCase& c, int year, float (&v)[6][12]) {
    for (int m = 0; m < 12; ++m) {
        // The shift makes neighbouring years differ, so a wrong link changes the weeks at the
        // year's ends. In January of year 2 the minimum is 2 + 0.74 = 2.74.
        const float shift = static_cast<float>(year) * 0.37f;
        v[0][m] = 2.0f + 0.9f * static_cast<float>(m) + shift;
        v[1][m] = 12.5f + 1.1f * static_cast<float>(m % 7) + shift;
        // Multiplying by 5 modulo 12 visits each value from 0 to 11 once, so the rain jumps
        // between months instead of rising steadily.
        v[2][m] = 31.0f + 7.3f * static_cast<float>((m * 5) % 12) - shift;
        v[3][m] = 81.0f - 2.1f * static_cast<float>(m);
        v[4][m] = c.noAfternoon ? 0.0f : 55.5f - 1.3f * static_cast<float>(m);
        v[5][m] = 40.0f + 3.3f * static_cast<float>(m);
    }
    // The spoiled month moves with the year: January in year 0, February in year 1, March in year
    // 2.
    if (c.spoil)
        for (auto& series : v) series[year % 12] = NAN;
}

std::unique_ptr<Climate> ClimateOf(const MonthlyCase& c, const float (&v)[6][12]) {
    // The number of series picks the constructor: four with evaporation from row 5, five with the
    // humidities from rows 3 and 4. MonthlyOf must make the same choice, or the two sides would be
    // compared on different inputs.
    return c.evaporation ? std::make_unique<Climate>(c.latitude, v[0], v[1], v[2], v[5])
                         : std::make_unique<Climate>(c.latitude, v[0], v[1], v[2], v[3], v[4]);
}

MonthlyClimate MonthlyOf(const MonthlyCase& c, const float (&v)[6][12]) {
    return c.evaporation ? MonthlyClimate(c.latitude, v[0], v[1], v[2], v[5])
                         : MonthlyClimate(c.latitude, v[0], v[1], v[2], v[3], v[4]);
}

ClimVar ScenarioOf(const MonthlyCase& c) {
    ClimVar scenario;
    for (int key = 0; key < SCENARIO_KEY_COUNT; ++key) scenario.Set(key, c.scenario[key]);
    return scenario;
}

TEST(MonthlyClimate, GivesTheMonthsOfTheClimateBitForBit) {
    for (const MonthlyCase& c : kMonthlyCases) {
        SCOPED_TRACE(c.name);
        float v[6][12];
        MonthsOf(c, 0, v);
        std::unique_ptr<Climate> climate = ClimateOf(c, v);
        MonthlyClimate months = MonthlyOf(c, v);
        const ClimVar scenario = ScenarioOf(c);
        climate->ApplyScenario(scenario);
        months.ApplyScenario(scenario);
        // A NaN never equals itself, so the case with a NaN latitude can pass only because both
        // classes store a finite latitude.
        EXPECT_EQ(months.GetLatitude(), climate->GetLatitude());
        EXPECT_EQ(months.HasMeasuredEvaporation(), climate->HasMeasuredEvaporation());
        for (int series : {CLIM_MINTEMP, CLIM_MAXTEMP, CLIM_RAINFALL, CLIM_RH9, CLIM_RH15, CLIM_EVAPORATION}) {
            if (series == CLIM_EVAPORATION && !c.evaporation) continue;  // computed, no months
            SCOPED_TRACE(series);
            // Bytes are compared because any NaN left in the months would make a float comparison
            // fail even between identical series.
            EXPECT_EQ(std::memcmp(months.Monthly(series), climate->Monthly(series), 12 * sizeof(float)), 0);
        }
    }
}

TEST(MonthlyClimate, LinkedYearsAreThoseOfClimatesBitForBit) {
    for (const MonthlyCase& c : kMonthlyCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Climate>> single;
        // This vector is filled completely before any years are linked, because the linking loop
        // takes addresses of its elements and further growth would move them.
        std::vector<MonthlyClimate> months;
        for (int year = 0; year < 3; ++year) {
            float v[6][12];
            MonthsOf(c, year, v);
            single.push_back(ClimateOf(c, v));
            months.push_back(MonthlyOf(c, v));
        }
        std::vector<std::unique_ptr<Climate>> fromClimates, fromMonths;
        for (size_t i = 0; i < single.size(); ++i) {
            const bool last = i + 1 == single.size();
            // Each chain takes the preceding year from its own linked list, so a difference in one
            // year's soil store also reaches the years after it. The following year comes from the
            // unlinked inputs.
            fromClimates.push_back(std::make_unique<Climate>(*single[i], i ? fromClimates[i - 1].get() : nullptr,
                                                             last ? nullptr : single[i + 1].get()));
            // The preceding year is a full Climate even here, since a MonthlyClimate has no weeks
            // or soil store to continue from. Only the year itself and the one after it are
            // monthly.
            fromMonths.push_back(std::make_unique<Climate>(months[i], i ? fromMonths[i - 1].get() : nullptr,
                                                           last ? nullptr : &months[i + 1]));
        }
        for (size_t i = 0; i < single.size(); ++i)
            for (int series = 0; series < CLIM_SERIES_COUNT; ++series) {
                // The trace reads year, then series: "1 2" means series 2 of the middle year.
                SCOPED_TRACE(std::to_string(i) + " " + std::to_string(series));
                EXPECT_TRUE(SameWeeks(*fromMonths[i], *fromClimates[i], series));
                EXPECT_EQ(std::memcmp(fromMonths[i]->Monthly(series), fromClimates[i]->Monthly(series),
                                      12 * sizeof(float)),
                          0);
            }
    }
}

}  // namespace
