// Weekly stress indices: stress terms, spells carried over the end of the year or from the
// preceding year, the cap of accumulated stress and the four interaction stresses.
#include "engine/stressindex.h"

#include <functional>

#include <gtest/gtest.h>

#include "model_test_support.h"

using namespace model_test;

namespace {

std::unique_ptr<Climate> Constructed(float latitude = 40.0f) {
    MonthlyInputs in;
    in.latitude = latitude;
    return in.Build();
}

void SetSeries(Climate& climate, int series, const std::function<float(int)>& value) {
    for (int w = 0; w < 52; ++w) climate.SetWeeklyValue(series, w, value(w));
}

struct TermCase {
    float x, threshold, rate;
    int sign;
    float expected;
};

TEST(StressTermValue, Table) {
    const TermCase cases[] = {
        {5, 2, 0.5f, 1, 1.5f}, {5, 2, 0.5f, -1, 0.0f}, {1, 2, 0.5f, -1, 0.5f},
        {2, 2, 1, 1, 0.0f},    {-3, 0, 0.01f, -1, 0.03f}, {10, 0, 0, 1, 0.0f},
    };
    for (const TermCase& c : cases)
        EXPECT_FLOAT_EQ(StressTerm(c.x, c.threshold, c.rate, c.sign), c.expected);
}

class TempStressTest : public ::testing::Test {
protected:
    // Cold stress on the minimum temperature only: TTCS 0, THCS 0.01 (5 degrees below: 0.05).
    Species cold = MakeSpecies({{"TTCS", 0}, {"THCS", 0.01f}});

    std::unique_ptr<Climate> ColdWeeks(const std::function<bool(int)>& stressed) {
        auto climate = Constructed();
        SetSeries(*climate, CLIM_MINTEMP, [&](int w) { return stressed(w) ? -5.0f : 10.0f; });
        SetSeries(*climate, CLIM_MAXTEMP, [](int) { return 20.0f; });
        return climate;
    }
};

TEST_F(TempStressTest, SpellOverTheEndOfASingleYear) {
    // Weeks 0-3 and 49-51 stressed: 3 weeks before week 0, so week 0 counts 4 x s and week 3
    // 7 x s; then 1, 2, 3 x s in weeks 49-51. (4 + 5 + 6 + 7 + 1 + 2 + 3) x 0.05 = 1.4.
    const auto climate = ColdWeeks([](int w) { return w <= 3 || w >= 49; });
    const DayDegree dd0(*climate, cold, 0.0f);
    const TempStress stress(*climate, dd0, cold, -1, nullptr);
    EXPECT_NEAR(stress.Annual(), 1.4f, 1e-5f);
    EXPECT_FLOAT_EQ(stress.GetWeek(0), 5.0f);  // rate x 100
    EXPECT_EQ(stress.GetWeek(10), 0.0f);
    EXPECT_EQ(stress.GetRunLength(), 3);
}

TEST_F(TempStressTest, PrecedingYearCarriesTheSpell) {
    const auto first = ColdWeeks([](int w) { return w >= 49; });
    const DayDegree dd0first(*first, cold, 0.0f);
    const TempStress year0(*first, dd0first, cold, -1, nullptr);
    ASSERT_EQ(year0.GetRunLength(), 3);

    const auto second = ColdWeeks([](int w) { return w <= 1; });
    const DayDegree dd0(*second, cold, 0.0f);
    const TempStress carried(*second, dd0, cold, -1, &year0);
    EXPECT_NEAR(carried.Annual(), (4 + 5) * 0.05f, 1e-6f);
    const TempStress alone(*second, dd0, cold, -1, nullptr);
    EXPECT_NEAR(alone.Annual(), (1 + 2) * 0.05f, 1e-6f);  // week 51 is not stressed
}

TEST_F(TempStressTest, RateOfExactlyTheFloorIsNoStress) {
    const Species faint = MakeSpecies({{"TTCS", 0}, {"THCS", 0.0001f}});
    const auto climate = Constructed();
    SetSeries(*climate, CLIM_MINTEMP, [](int) { return -1.0f; });  // rate 0.0001 every week
    const DayDegree dd0(*climate, faint, 0.0f);
    const TempStress stress(*climate, dd0, faint, -1, nullptr);
    EXPECT_EQ(stress.Annual(), 0.0f);
    EXPECT_EQ(stress.GetRunLength(), 0);
    EXPECT_FLOAT_EQ(stress.GetWeek(0), 0.01f);  // the weekly rate is still shown
}

TEST_F(TempStressTest, AccumulationIsCappedAt999) {
    // Every week stressed: the spell before week 0 is all 52 weeks, acc = 4082 x 0.05.
    const auto climate = ColdWeeks([](int) { return true; });
    const DayDegree dd0(*climate, cold, 0.0f);
    const TempStress stress(*climate, dd0, cold, -1, nullptr);
    EXPECT_EQ(static_cast<double>(stress.Annual()), 9.989999771118164);
    EXPECT_EQ(stress.GetRunLength(), 104);
}

TEST_F(TempStressTest, InactiveStressHandsTheRunLengthOn) {
    const auto climate = ColdWeeks([](int w) { return w >= 49; });
    const DayDegree dd0(*climate, cold, 0.0f);
    const TempStress year0(*climate, dd0, cold, -1, nullptr);
    const Species none("none");
    const TempStress inactive(*climate, dd0, none, -1, &year0);
    EXPECT_EQ(inactive.Annual(), 0.0f);
    EXPECT_EQ(inactive.GetRunLength(), 3);
    for (int w = 0; w < 52; ++w) EXPECT_EQ(inactive.GetWeek(w), 0.0f);
}

TEST_F(TempStressTest, HeatStressFromMaximumTemperatureAndDayDegreesAboveDV3) {
    // TTHS 30 with THHS 0.01, and DTHS 7 with DHHS 0.001 on the day-degrees above DV3 = 30.
    const Species heat = MakeSpecies({{"DV3", 30}, {"TTHS", 30}, {"THHS", 0.01f}, {"DTHS", 7},
                                      {"DHHS", 0.001f}});
    auto climate = Constructed();
    SetSeries(*climate, CLIM_MINTEMP, [](int w) { return w == 20 ? 32.0f : 10.0f; });
    SetSeries(*climate, CLIM_MAXTEMP, [](int w) { return w == 20 ? 40.0f : 25.0f; });
    const DayDegree dd3(*climate, heat, 30.0f);
    ASSERT_FLOAT_EQ(dd3.GetWeek(20), 42.0f);  // 7 x (36 - 30)
    const TempStress stress(*climate, dd3, heat, +1, nullptr);
    // (40 - 30) x 0.01 + (42 - 7) x 0.001 = 0.135, one week.
    EXPECT_NEAR(stress.Annual(), 0.135f, 1e-6f);
    EXPECT_NEAR(stress.GetWeek(20), 13.5f, 1e-4f);
    // Cold stress with the same species is inactive.
    const TempStress coldStress(*climate, dd3, heat, -1, nullptr);
    EXPECT_EQ(coldStress.Annual(), 0.0f);
}

// ---------------------------------------------------------------------------------------------

TEST(MoistStressIndex, DrySpellOverTheEndOfTheYear) {
    // SMDS 0.3, HDS 0.1; soil 0.1 in weeks 0-1 and 50-51: x = 0.2, rate 0.02 a week;
    // (3 + 4 + 1 + 2) x 0.02 = 0.2.
    const Species dry = MakeSpecies({{"SMDS", 0.3f}, {"HDS", 0.1f}});
    auto climate = Constructed();
    SetSeries(*climate, CLIM_SOILMOISTURE, [](int w) { return w <= 1 || w >= 50 ? 0.1f : 0.5f; });
    const MoistStress stress(*climate, dry, -1, nullptr);
    EXPECT_NEAR(stress.Annual(), 0.2f, 1e-6f);
    EXPECT_NEAR(stress.GetWeek(0), 2.0f, 1e-5f);
    EXPECT_EQ(stress.GetWeek(5), 0.0f);
    EXPECT_FALSE(stress.IsCarried());
    EXPECT_EQ(stress.GetRunLength(), 2);

    const MoistStress next(*climate, dry, -1, &stress);
    EXPECT_TRUE(next.IsCarried());
    EXPECT_NEAR(next.Annual(), 0.2f, 1e-6f);  // carried 2 = the backward count
}

TEST(MoistStressIndex, AnyExcessAboveZeroCounts) {
    // Wet stress: SMWS 1.0, HWS 0.5; soil exactly at the threshold is not stressed, just above
    // it is (no floor as for temperature).
    const Species wet = MakeSpecies({{"SMWS", 1.0f}, {"HWS", 0.5f}});
    auto climate = Constructed();
    SetSeries(*climate, CLIM_SOILMOISTURE, [](int w) { return w == 10 ? 1.0f : (w == 20 ? 1.0001f : 0.5f); });
    const MoistStress stress(*climate, wet, +1, nullptr);
    EXPECT_EQ(stress.GetWeek(10), 0.0f);
    EXPECT_GT(stress.GetWeek(20), 0.0f);
    EXPECT_NEAR(stress.Annual(), 0.0001f * 0.5f, 1e-7f);
    // The dry stress of a species without HDS is inactive.
    EXPECT_EQ(MoistStress(*climate, wet, -1, nullptr).Annual(), 0.0f);
}

TEST(MoistStressIndex, CapOnAccumulation) {
    const Species wet = MakeSpecies({{"SMWS", 0.2f}, {"HWS", 1.0f}});
    auto climate = Constructed();
    SetSeries(*climate, CLIM_SOILMOISTURE, [](int) { return 3.0f; });
    EXPECT_EQ(static_cast<double>(MoistStress(*climate, wet, +1, nullptr).Annual()),
              9.989999771118164);
}

// ---------------------------------------------------------------------------------------------

struct InteractWeek {
    float maxTemp, minTemp, soil;
};

TEST(InteractStressIndex, BothConditionsMustHold) {
    // Cold-dry: DTCD 20 weekly day-degrees above DV0 = 10, MTCD 0.5, PCD 0.01.
    const Species species = MakeSpecies({{"DV0", 10}, {"DTCD", 20}, {"MTCD", 0.5f}, {"PCD", 0.01f}});
    auto climate = Constructed();
    const InteractWeek weeks[] = {
        {12, 10, 0.3f},  // cold (dd 7 x 1 = 7 < 20) and dry: a = 13, b = 0.2 -> 0.026
        {20, 16, 0.3f},  // warmer than the threshold (dd 56): 0
        {12, 10, 0.7f},  // cold but wet: 0
        {20, 16, 0.7f},  // warm and wet: 0
    };
    SetSeries(*climate, CLIM_MAXTEMP, [&](int w) { return weeks[w % 4].maxTemp; });
    SetSeries(*climate, CLIM_MINTEMP, [&](int w) { return weeks[w % 4].minTemp; });
    SetSeries(*climate, CLIM_SOILMOISTURE, [&](int w) { return weeks[w % 4].soil; });
    const DayDegree dd0(*climate, species, 10.0f);
    ASSERT_FLOAT_EQ(dd0.GetWeek(0), 7.0f);
    const InteractStress coldDry(*climate, dd0, species, -1, -1);
    EXPECT_NEAR(coldDry.GetWeek(0), 2.6f, 1e-4f);
    EXPECT_EQ(coldDry.GetWeek(1), 0.0f);
    EXPECT_EQ(coldDry.GetWeek(2), 0.0f);
    EXPECT_EQ(coldDry.GetWeek(3), 0.0f);
    EXPECT_NEAR(coldDry.Annual(), 13 * 0.026f, 1e-5f);
    // The other interactions of this species are inactive.
    EXPECT_EQ(InteractStress(*climate, dd0, species, -1, +1).Annual(), 0.0f);
    EXPECT_EQ(InteractStress(*climate, dd0, species, +1, -1).Annual(), 0.0f);
    EXPECT_EQ(InteractStress(*climate, dd0, species, +1, +1).Annual(), 0.0f);
}

TEST(InteractStressIndex, HotInteractionsUseMaximumTemperatureAndHaveNoCap) {
    // Hot-wet: TTHW 20, MTHW 1.0, PHW 0.01; Tmax 45 and soil 2.0 every week:
    // 25 x 1 x 0.01 = 0.25 a week, 13.0 a year (not capped).
    const Species species = MakeSpecies({{"TTHW", 20}, {"MTHW", 1.0f}, {"PHW", 0.01f},
                                         {"TTHD", 30}, {"MTHD", 0.5f}, {"PHD", 0.1f},
                                         {"DTCW", 0}, {"MTCW", 1.0f}, {"PCW", 0.1f}});
    auto climate = Constructed();
    SetSeries(*climate, CLIM_MAXTEMP, [](int) { return 45.0f; });
    SetSeries(*climate, CLIM_MINTEMP, [](int) { return 30.0f; });
    SetSeries(*climate, CLIM_SOILMOISTURE, [](int) { return 2.0f; });
    const DayDegree dd0(*climate, species, 0.0f);
    const InteractStress hotWet(*climate, dd0, species, +1, +1);
    EXPECT_NEAR(hotWet.Annual(), 13.0f, 1e-4f);
    EXPECT_NEAR(hotWet.GetWeek(7), 25.0f, 1e-4f);
    EXPECT_EQ(InteractStress(*climate, dd0, species, +1, -1).Annual(), 0.0f);  // wet, not dry
    EXPECT_EQ(InteractStress(*climate, dd0, species, -1, +1).Annual(), 0.0f);  // warm
}

}  // namespace
