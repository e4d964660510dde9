// Weekly growth indices: day-degrees, temperature, moisture, light, diapause and growth index on
// climates whose weeks are set one by one.
#include "engine/weeklypattern.h"

#include <functional>

#include <gtest/gtest.h>

#include "model_test_support.h"

using namespace model_test;

namespace {

// A climate at a latitude whose weekly values of one or more series are set by functions.
std::unique_ptr<Climate> Constructed(float latitude) {
    MonthlyInputs in;
    in.latitude = latitude;
    return in.Build();
}

void SetSeries(Climate& climate, int series, const std::function<float(int)>& value) {
    for (int w = 0; w < 52; ++w) climate.SetWeeklyValue(series, w, value(w));
}

// ---------------------------------------------------------------------------------------------

struct DegreeCase {
    float tmin, tmax, threshold;
    float weekly;  // 7 x the daily day-degrees
};

TEST(DayDegreeIndex, SingleSineTable) {
    // Daily values worked from the single-sine formula (an independent script is kept in
    // fixtures/model/reference_model.py).
    const DegreeCase cases[] = {
        {10, 20, 15, 11.14085f},   // mean = threshold: amp / pi
        {10, 20, 12, 23.71416f},
        {10, 20, 18, 2.714165f},
        {8, 12, 10, 4.456338f},
        {-5, 5, 0, 11.14085f},
        {0, 30, 29, 0.5442359f},
        {16, 24, 15, 35.0f},        // Tmin above: 7 x (mean - threshold)
        {15, 25, 15, 35.0f},        // Tmin at the threshold counts as above
        {5, 15, 15, 0.0f},          // Tmax at the threshold: nothing
        {-10, -2, 0, 0.0f},
    };
    auto climate = Constructed(40.0f);
    for (int w = 0; w < 52; ++w) {
        const DegreeCase& c = cases[w % 10];
        climate->SetWeeklyValue(CLIM_MINTEMP, w, c.tmin);
        climate->SetWeeklyValue(CLIM_MAXTEMP, w, c.tmax);
    }
    for (float threshold : {15.0f, 12.0f, 18.0f, 10.0f, 0.0f, 29.0f}) {
        const DayDegree dd(*climate, Species("x"), threshold);
        for (int w = 0; w < 52; ++w) {
            const DegreeCase& c = cases[w % 10];
            if (c.threshold != threshold) continue;
            EXPECT_NEAR(dd.GetWeek(w), c.weekly, 2e-5f * c.weekly + 1e-6f) << w;
        }
    }
    const DayDegree dd15(*climate, Species("x"), 15.0f);
    float sum = 0.0f;
    for (int w = 0; w < 52; ++w) sum += dd15.GetWeek(w);
    EXPECT_FLOAT_EQ(dd15.Annual(), sum);
    EXPECT_EQ(dd15.Weekly()[0], dd15.GetWeek(0));
}

TEST(DayDegreeIndex, NeverNegativeNearTheEnds) {
    // Thresholds just inside the day's range: rounding must not make the sine method negative.
    EXPECT_GE(DayDegree::DailyDegrees(10.0f, 20.0f, 19.999999f), 0.0);
    EXPECT_GE(DayDegree::DailyDegrees(10.0f, 20.0f, 10.000001f), 0.0);
    EXPECT_NEAR(DayDegree::DailyDegrees(10.0f, 20.0f, 10.000001f), 5.0, 1e-5);
    EXPECT_TRUE(std::isfinite(DayDegree::DailyDegrees(1e-30f, 2e-30f, 1.5e-30f)));
}

// ---------------------------------------------------------------------------------------------

struct WeekValueCase {
    float a, b;      // the week's inputs (meaning depends on the index)
    float expected;
};

TEST(TempIndexWeeks, LowerAndUpperFactors) {
    // DV0 10, DV1 15 (span 5 degree-days a day), DV2 25, DV3 30.
    const Species species = MakeSpecies({{"DV0", 10}, {"DV1", 15}, {"DV2", 25}, {"DV3", 30}});
    const WeekValueCase cases[] = {
        {12, 20, 1.0f},                    // 6 degree-days a day > 5
        {11, 19, 1.0f},                    // exactly 5: 5/5
        {8, 12, 0.6366198f / 5.0f},        // 2/pi a day
        {20, 30, 0.0f},                    // Tmax at DV3
        {20, 25, 1.0f},                    // Tmax at DV2
        {20, 27.5f, 0.5f},                 // halfway from DV2 to DV3
        {20, 29, 0.2f},
        {0, 5, 0.0f},                      // no day-degrees
        {-40, 60, 0.0f},                   // Tmax above DV3
    };
    auto climate = Constructed(40.0f);
    SetSeries(*climate, CLIM_MINTEMP, [&](int w) { return w < 9 ? cases[w].a : 0.0f; });
    SetSeries(*climate, CLIM_MAXTEMP, [&](int w) { return w < 9 ? cases[w].b : 5.0f; });
    const DayDegree dd0(*climate, species, 10.0f);
    const TempIndex index(*climate, species, dd0);
    float sum = 0.0f;
    for (int w = 0; w < 9; ++w) {
        EXPECT_NEAR(index.GetWeek(w), cases[w].expected, 1e-5f) << w;
        sum += cases[w].expected;
    }
    for (int w = 9; w < 52; ++w) EXPECT_EQ(index.GetWeek(w), 0.0f);
    EXPECT_NEAR(index.Annual(), sum / 52.0f, 1e-6f);
}

TEST(TempIndexWeeks, EqualThresholdsStayFinite) {
    // DV1 = DV0 and DV3 = DV2 can come from an imported species.
    const Species species = MakeSpecies({{"DV0", 10}, {"DV1", 10}, {"DV2", 20}, {"DV3", 20}});
    auto climate = Constructed(40.0f);
    SetSeries(*climate, CLIM_MINTEMP, [](int w) { return w < 26 ? 0.0f : 12.0f; });
    SetSeries(*climate, CLIM_MAXTEMP, [](int w) { return w < 26 ? 5.0f : (w < 40 ? 18.0f : 20.0f); });
    const DayDegree dd0(*climate, species, 10.0f);
    const TempIndex index(*climate, species, dd0);
    EXPECT_EQ(index.GetWeek(0), 0.0f);   // no day-degrees, no span: 0
    EXPECT_EQ(index.GetWeek(30), 1.0f);  // day-degrees above a zero span
    EXPECT_EQ(index.GetWeek(45), 0.0f);  // Tmax at DV3 = DV2
    for (int w = 0; w < 52; ++w) EXPECT_TRUE(std::isfinite(index.GetWeek(w)));
}

TEST(MoistIndexWeeks, SoilMoistureTable) {
    const Species species =
        MakeSpecies({{"SM0", 0.2f}, {"SM1", 0.5f}, {"SM2", 1.0f}, {"SM3", 1.5f}});
    const WeekValueCase cases[] = {
        {0.2f, 0, 0.0f}, {0.35f, 0, 0.5f}, {0.5f, 0, 1.0f}, {1.0f, 0, 1.0f}, {1.25f, 0, 0.5f},
        {1.5f, 0, 0.0f}, {0.1f, 0, 0.0f},  {2.0f, 0, 0.0f}, {0.75f, 0, 1.0f}, {0.26f, 0, 0.2f},
    };
    auto climate = Constructed(40.0f);
    SetSeries(*climate, CLIM_SOILMOISTURE, [&](int w) { return cases[w % 10].a; });
    const MoistIndex index(*climate, species);
    float sum = 0.0f;
    for (int w = 0; w < 52; ++w) {
        EXPECT_NEAR(index.GetWeek(w), cases[w % 10].expected, 1e-5f) << w;
        sum += index.GetWeek(w);
    }
    EXPECT_NEAR(index.Annual(), sum / 52.0f, 1e-6f);
}

TEST(MoistIndexWeeks, EqualThresholdsStayFinite) {
    const Species species = MakeSpecies({{"SM0", 0.5f}, {"SM1", 0.5f}, {"SM2", 0.8f}, {"SM3", 0.8f}});
    auto climate = Constructed(40.0f);
    SetSeries(*climate, CLIM_SOILMOISTURE, [](int w) { return 0.3f + 0.02f * w; });
    const MoistIndex index(*climate, species);
    for (int w = 0; w < 52; ++w) {
        EXPECT_TRUE(std::isfinite(index.GetWeek(w)));
        EXPECT_GE(index.GetWeek(w), 0.0f);
        EXPECT_LE(index.GetWeek(w), 1.0f);
    }
}

TEST(LightIndexWeeks, DayLengthTable) {
    const Species species = MakeSpecies({{"LT0", 12}, {"LT1", 8}});
    const WeekValueCase cases[] = {{10, 0, 0.5f}, {6, 0, 0.0f}, {12, 0, 1.0f}, {13, 0, 1.0f},
                                   {9, 0, 0.25f}, {8, 0, 0.0f}, {0, 0, 0.0f}, {24, 0, 1.0f}};
    auto climate = Constructed(40.0f);
    SetSeries(*climate, CLIM_DAYLENGTH, [&](int w) { return cases[w % 8].a; });
    const LightIndex index(*climate, species);
    for (int w = 0; w < 52; ++w) EXPECT_NEAR(index.GetWeek(w), cases[w % 8].expected, 1e-6f) << w;
}

TEST(LightIndexWeeks, SwitchedOffGivesOneEverywhere) {
    const std::map<std::string, float> settings[] = {
        {{"LT0", 12}, {"LT1", 14}},  // LT1 above LT0
        {{"LT0", 12}, {"LT1", 12}},
        {{"LT0", 0}, {"LT1", 8}},
        {{"LT0", 12}, {"LT1", 0}},
    };
    auto climate = Constructed(60.0f);
    for (const auto& values : settings) {
        const LightIndex index(*climate, MakeSpecies(values));
        EXPECT_EQ(index.Annual(), 1.0f);
        for (int w = 0; w < 52; ++w) EXPECT_EQ(index.GetWeek(w), 1.0f);
    }
}

TEST(GrowthIndexWeeks, ProductOfTheFourIndices) {
    const Species species = MakeSpecies({{"DV0", 10}, {"DV1", 15}, {"DV2", 25}, {"DV3", 30},
                                         {"SM0", 0.2f}, {"SM1", 0.5f}, {"SM2", 1.0f},
                                         {"SM3", 1.5f}, {"LT0", 12}, {"LT1", 8}});
    auto climate = Constructed(40.0f);
    SetSeries(*climate, CLIM_MINTEMP, [](int) { return 20.0f; });
    SetSeries(*climate, CLIM_MAXTEMP, [](int w) { return w % 2 ? 27.5f : 20.0f; });  // TI 0.5 / 1
    SetSeries(*climate, CLIM_SOILMOISTURE, [](int w) { return w % 3 ? 0.35f : 0.7f; });  // MI 0.5 / 1
    SetSeries(*climate, CLIM_DAYLENGTH, [](int w) { return w < 26 ? 10.0f : 12.0f; });   // LI 0.5 / 1
    const DayDegree dd0(*climate, species, 10.0f);
    const TempIndex ti(*climate, species, dd0);
    const MoistIndex mi(*climate, species);
    const DiapIndex di(*climate, species, nullptr);
    const LightIndex li(*climate, species);
    const GrowthIndex gi(ti, mi, di, li);
    float sum = 0.0f;
    for (int w = 0; w < 52; ++w) {
        const float expected = (w % 3 ? 0.5f : 1.0f) * (w % 2 ? 0.5f : 1.0f) * (w < 26 ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(gi.GetWeek(w), expected) << w;
        sum += expected;
    }
    EXPECT_EQ(di.Annual(), 1.0f);  // DPD0 0: no diapause
    EXPECT_NEAR(gi.Annual(), sum / 52.0f, 1e-6f);
}

// ---------------------------------------------------------------------------------------------
// Diapause

class DiapIndexTest : public ::testing::Test {
protected:
    // A winter at both ends of the year: short days (9 h) in weeks 0-10 and 40-51, cold
    // nights (2 degrees) in weeks 0-9 and 42-51.
    std::unique_ptr<Climate> Winter(float latitude) {
        auto climate = Constructed(latitude);
        SetSeries(*climate, CLIM_DAYLENGTH, [](int w) { return w <= 10 || w >= 40 ? 9.0f : 14.0f; });
        SetSeries(*climate, CLIM_MINTEMP, [](int w) { return w <= 9 || w >= 42 ? 2.0f : 12.0f; });
        return climate;
    }
    Species WinterSpecies(float requiredDays) {
        return MakeSpecies({{"DPD0", 10}, {"DPT0", 5}, {"DPT1", 8}, {"DPD", requiredDays},
                            {"DPSW", 0}});
    }
    static void ExpectWeeks(const DiapIndex& index, int first, int last, float v) {
        for (int w = first; w <= last; ++w) EXPECT_EQ(index.GetWeek(w), v) << "week " << w;
    }
};

TEST_F(DiapIndexTest, NoDiapauseWhenDPD0IsZero) {
    const DiapIndex index(*Winter(45.0f), MakeSpecies({{"DPD0", 0}, {"DPD", 30}}), nullptr);
    EXPECT_EQ(index.Annual(), 1.0f);
    ExpectWeeks(index, 0, 51, 1.0f);
}

TEST_F(DiapIndexTest, WinterDiapauseRunsOverTheNewYear) {
    // Hand-worked: the spin-up enters in week 42 (short day, cold, days shortening) and carries
    // 70 days into the year; weeks 0-9 stay in diapause (140 days by week 9), week 10 (warm,
    // lengthening) ends it, week 42 enters the next one.
    const DiapIndex index(*Winter(45.0f), WinterSpecies(28), nullptr);
    ExpectWeeks(index, 0, 9, 0.0f);
    ExpectWeeks(index, 10, 41, 1.0f);
    ExpectWeeks(index, 42, 51, 0.0f);
    EXPECT_NEAR(index.Annual(), 32.0f / 52.0f, 1e-6f);
    EXPECT_EQ(index.GetDiapauseDays(), 70);
    EXPECT_TRUE(index.HasEntered());
}

TEST_F(DiapIndexTest, ShortDiapauseFailsAndStaysZero) {
    // 140 days by week 10 are short of 200: the diapause fails, the year is 0.
    const DiapIndex index(*Winter(45.0f), WinterSpecies(200), nullptr);
    EXPECT_EQ(index.GetDiapauseDays(), -1);
    EXPECT_EQ(index.Annual(), 0.0f);
    ExpectWeeks(index, 0, 51, 0.0f);
    // A failed diapause keeps the following year at 0.
    const DiapIndex next(*Winter(45.0f), WinterSpecies(28), &index);
    EXPECT_EQ(next.Annual(), 0.0f);
    ExpectWeeks(next, 0, 51, 0.0f);
}

TEST_F(DiapIndexTest, PreviousYearContinuesTheDiapause) {
    const auto climate = Winter(45.0f);
    const DiapIndex first(*climate, WinterSpecies(28), nullptr);
    const DiapIndex second(*climate, WinterSpecies(28), &first);
    for (int w = 0; w < 52; ++w) EXPECT_EQ(second.GetWeek(w), first.GetWeek(w));

    // A year that continues last year's diapause but never enters one of its own is 0 for a
    // species that needs a diapause.
    auto longDays = Winter(45.0f);
    SetSeries(*longDays, CLIM_DAYLENGTH, [](int) { return 14.0f; });
    const DiapIndex carried(*longDays, WinterSpecies(28), &first);
    EXPECT_FALSE(carried.HasEntered());
    EXPECT_EQ(carried.Annual(), 0.0f);
}

TEST_F(DiapIndexTest, NeverEnteringIsZeroWhenDaysAreRequired) {
    auto climate = Winter(45.0f);
    SetSeries(*climate, CLIM_DAYLENGTH, [](int) { return 14.0f; });  // never below DPD0
    const DiapIndex required(*climate, WinterSpecies(28), nullptr);
    EXPECT_EQ(required.Annual(), 0.0f);
    EXPECT_FALSE(required.HasEntered());
    const DiapIndex optional(*climate, WinterSpecies(0), nullptr);
    EXPECT_EQ(optional.Annual(), 1.0f);
}

TEST_F(DiapIndexTest, FailureAndGrowthInTheSameWeek) {
    // DPT1 below DPT0 and 4 degrees all year: a week that ends the diapause short of 365 days
    // (-1) also adds 7 days, so the count goes on from 6.
    auto climate = Constructed(45.0f);
    SetSeries(*climate, CLIM_DAYLENGTH, [](int) { return 9.0f; });
    SetSeries(*climate, CLIM_MINTEMP, [](int) { return 4.0f; });
    const Species species =
        MakeSpecies({{"DPD0", 10}, {"DPT0", 5}, {"DPT1", 3}, {"DPD", 365}, {"DPSW", 0}});
    const DiapIndex index(*climate, species, nullptr);
    EXPECT_EQ(index.GetDiapauseDays(), 6);
    EXPECT_EQ(index.Annual(), 0.0f);
}

TEST_F(DiapIndexTest, SummerDiapauseByHemisphere) {
    // Long days (14 h) in weeks 0-10 and 40-51, hot days (30 degrees) in weeks 0-12 and 38-51.
    const Species species =
        MakeSpecies({{"DPD0", 13}, {"DPT0", 25}, {"DPT1", 20}, {"DPD", 21}, {"DPSW", 1}});
    auto setWeeks = [](Climate& c) {
        SetSeries(c, CLIM_DAYLENGTH, [](int w) { return w <= 10 || w >= 40 ? 14.0f : 10.0f; });
        SetSeries(c, CLIM_MAXTEMP, [](int w) { return w <= 12 || w >= 38 ? 30.0f : 15.0f; });
    };
    // South: days lengthen in weeks 25-50. Entry in week 40, exit in week 13.
    auto south = Constructed(-30.0f);
    setWeeks(*south);
    const DiapIndex southern(*south, species, nullptr);
    ExpectWeeks(southern, 0, 12, 0.0f);
    ExpectWeeks(southern, 13, 39, 1.0f);
    ExpectWeeks(southern, 40, 51, 0.0f);
    EXPECT_NEAR(southern.Annual(), 27.0f / 52.0f, 1e-6f);
    // North: days lengthen in weeks 0-24 and 51. Entry in week 51, exit in week 25.
    auto north = Constructed(30.0f);
    setWeeks(*north);
    const DiapIndex northern(*north, species, nullptr);
    ExpectWeeks(northern, 0, 24, 0.0f);
    ExpectWeeks(northern, 25, 50, 1.0f);
    ExpectWeeks(northern, 51, 51, 0.0f);
    EXPECT_NEAR(northern.Annual(), 0.5f, 1e-6f);
}

}  // namespace
