// Met-data series: interpolation to weeks, total conservation, day length, evaporation, the soil
// moisture bucket, and the temperature, rainfall and irrigation changes of a scenario.
#include "engine/metdata.h"

#include <numeric>

#include <gtest/gtest.h>

#include "engine/climate.h"
#include "model_test_support.h"

using namespace model_test;

namespace {

const Months kOneToTwelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

float Sum(const float* v, int n) {
    float s = 0.0f;
    for (int i = 0; i < n; ++i) s += v[i];
    return s;
}

// ---------------------------------------------------------------------------------------------
// Interpolation

struct WeekCase {
    int week;
    float expected;
};

TEST(MetDataInterpolation, SingleYearWrapsWithinItsOwnYear) {
    const MinTemp series(kOneToTwelve.data(), nullptr, nullptr);
    EXPECT_EQ(series.PrevDec(), 12.0f);
    EXPECT_EQ(series.NextJan(), 1.0f);
    // Worked by hand from the mid-month days -15, 15, 46, 74, ... 349, 380.
    const WeekCase cases[] = {
        {0, 12.0f - 11.0f * 19.0f / 30.0f},  // day 4: preceding December to January
        {1, 12.0f - 11.0f * 26.0f / 30.0f},  // day 11
        {2, 1.0f + 3.0f / 31.0f},            // day 18: January to February
        {6, 2.0f},                           // day 46 is February's knot: f = 1
        {10, 3.0f},                          // day 74, March's knot
        {14, 3.0f + 28.0f / 31.0f},          // day 102: March (74) to April (105)
        {45, 11.0f},                         // day 319, November's knot
        {50, 12.0f - 11.0f * 5.0f / 31.0f},  // day 354: December to the following January
        {51, 12.0f - 11.0f * 12.0f / 31.0f}, // day 361
    };
    for (const WeekCase& c : cases) {
        EXPECT_NEAR(series.WeeklyValue(c.week), c.expected, 1e-5f) << "week " << c.week;
    }
}

TEST(MetDataInterpolation, NeighbouringYearsGiveTheEdgeKnots) {
    const Months before = Constant(20.0f);
    const Months after = Constant(-10.0f);
    const MaxTemp previous(before.data(), nullptr, nullptr);
    const MaxTemp next(after.data(), nullptr, nullptr);
    const MaxTemp series(kOneToTwelve.data(), &previous, &next);
    EXPECT_EQ(series.PrevDec(), 20.0f);
    EXPECT_EQ(series.NextJan(), -10.0f);
    EXPECT_NEAR(series.WeeklyValue(0), 20.0f - 19.0f * 19.0f / 30.0f, 1e-5f);
    EXPECT_NEAR(series.WeeklyValue(51), 12.0f - 22.0f * 12.0f / 31.0f, 1e-5f);
    // The middle of the year does not see the neighbours.
    EXPECT_FLOAT_EQ(series.WeeklyValue(6), 2.0f);
}

TEST(MetDataInterpolation, ConstantMonthsGiveConstantWeeks) {
    const Months m = Constant(17.25f);
    const RelHumidity series(m.data(), nullptr, nullptr);
    for (int w = 0; w < 52; ++w) EXPECT_FLOAT_EQ(series.WeeklyValue(w), 17.25f);
}

TEST(MetDataInterpolation, NonFiniteMonthlyValuesCountAsZero) {
    Months m = Constant(5.0f);
    m[3] = std::nanf("");
    m[7] = INFINITY;
    const MinTemp series(m.data(), nullptr, nullptr);
    EXPECT_EQ(series.Monthly()[3], 0.0f);
    EXPECT_EQ(series.Monthly()[7], 0.0f);
    for (int w = 0; w < 52; ++w) EXPECT_TRUE(std::isfinite(series.WeeklyValue(w)));
}

// ---------------------------------------------------------------------------------------------
// Total conservation

TEST(MetDataConservation, WeeklyRainAddsUpToTheMonthlyTotal) {
    const Months patterns[] = {
        {10, 0, 50, 120, 3, 0, 0, 0, 7.5f, 90, 200, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 400},
        Constant(30.0f),
        {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f},
    };
    for (const Months& m : patterns) {
        const Rainfall rain(m.data(), nullptr, nullptr);
        const float monthly = std::accumulate(m.begin(), m.end(), 0.0f);
        EXPECT_NEAR(Sum(rain.Weekly(), 52), monthly, 1e-5f * monthly + 1e-6f);
        for (int w = 0; w < 52; ++w) EXPECT_GE(rain.WeeklyValue(w), 0.0f);
    }
}

TEST(MetDataConservation, ConstantRainSpreadsEvenly) {
    // 30 mm a month: 360 mm a year, 360/52 mm every week.
    const Months m = Constant(30.0f);
    const Rainfall rain(m.data(), nullptr, nullptr);
    for (int w = 0; w < 52; ++w) EXPECT_NEAR(rain.WeeklyValue(w), 360.0f / 52.0f, 1e-5f);
}

TEST(MetDataConservation, NoRainGivesNoWeeklyRain) {
    const Months m = Constant(0.0f);
    const Rainfall rain(m.data(), nullptr, nullptr);
    for (int w = 0; w < 52; ++w) EXPECT_EQ(rain.WeeklyValue(w), 0.0f);
}

TEST(MetDataConservation, MeasuredEvaporationKeepsItsTotal) {
    const Months m = {20, 25, 40, 60, 90, 120, 140, 130, 90, 60, 30, 20};
    const Evaporation evaporation(m.data(), nullptr, nullptr);
    EXPECT_TRUE(evaporation.IsMeasured());
    EXPECT_NEAR(Sum(evaporation.Weekly(), 52), 825.0f, 1e-3f);
}

TEST(MetDataConservation, CancellingWeeklyTotalGivesZeroNotInfinity) {
    // Values of mixed sign whose interpolated weeks add up to (nearly) nothing.
    const Months m = {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1};
    const Rainfall rain(m.data(), nullptr, nullptr);
    for (int w = 0; w < 52; ++w) EXPECT_TRUE(std::isfinite(rain.WeeklyValue(w)));
}

// ---------------------------------------------------------------------------------------------
// Day length

struct DayLengthCase {
    float latitude;
    int week;
    float hours;
    float tolerance;
};

TEST(DaylengthSeries, KnownLatitudesAndWeeks) {
    // Values from the independent reference script (fixtures/model/reference_model.py); polar
    // day and night are exact.
    const DayLengthCase cases[] = {
        {0.0f, 0, 12.1206f, 2e-4f},    {0.0f, 25, 12.121f, 2e-4f},   {0.0f, 38, 12.1111f, 2e-4f},
        {35.0f, 0, 9.85987f, 2e-4f},   {35.0f, 25, 14.5014f, 2e-4f}, {35.0f, 12, 12.4018f, 2e-4f},
        {-35.0f, 0, 14.4484f, 2e-4f},  {-35.0f, 25, 9.80857f, 2e-4f},
        {66.0f, 0, 3.26774f, 2e-4f},   {66.0f, 25, 24.0f, 0.0f},
        {75.0f, 0, 0.0f, 0.0f},        {75.0f, 25, 24.0f, 0.0f},     {75.0f, 12, 13.865f, 2e-4f},
        {-75.0f, 0, 24.0f, 0.0f},      {-75.0f, 25, 0.0f, 0.0f},
        // At the poles the cosine of the float latitude is a tiny negative number; summer must
        // still be polar day.
        {90.0f, 25, 24.0f, 0.0f},      {90.0f, 0, 0.0f, 0.0f},
        {-90.0f, 0, 24.0f, 0.0f},      {-90.0f, 25, 0.0f, 0.0f},
    };
    for (const DayLengthCase& c : cases) {
        const Daylength light(c.latitude);
        EXPECT_NEAR(light.WeeklyValue(c.week), c.hours, c.tolerance)
            << "latitude " << c.latitude << " week " << c.week;
    }
}

TEST(DaylengthSeries, EquatorStaysNearTwelveHours) {
    const Daylength light(0.0f);
    for (int w = 0; w < 52; ++w) {
        EXPECT_GT(light.WeeklyValue(w), 12.0f);
        EXPECT_LT(light.WeeklyValue(w), 12.2f);
    }
    EXPECT_NEAR(light.GetLatitudeRadians(), 0.0f, 0.0f);
    EXPECT_NEAR(Daylength(45.0f).GetLatitudeRadians(), 0.785398163f, 1e-7f);
}

TEST(DaylengthSeries, DayOfTheYearFormula) {
    // The middle of week 25 of 52 equal parts of the year: day 7.0192308 x 25.5.
    EXPECT_NEAR(Daylength::DayLengthOnDay(7.019230842590332f * 25.5f, 35.0f * 3.14159265f / 180.0f),
                14.5014f, 2e-4f);
}

// ---------------------------------------------------------------------------------------------
// Evaporation

struct EvaporationCase {
    float tmin, tmax, rh9, rh15, dayLength;
    float mmPerDay;
};

TEST(EvaporationSeries, DailyEvaporationTable) {
    // (es(T1) - ea) x 0.247 + 0.84 with es(T) = 6.11 exp(0.0716 T - 0.000226 T^2),
    // T1 = 0.9 Tmax (1 + log10(L/12)), ea = (RH9 + 2 RH15)/3 x es((Tmax + Tmin)/2) / 100.
    const EvaporationCase cases[] = {
        {10, 20, 60, 50, 12, 3.690116f},   // L = 12: T1 = 0.9 Tmax = 18
        {10, 20, 60, 50, 1.2f, 0.1100092f}, // L = 1.2: T1 = 0, es = 6.11
        {0, 0, 50, 50, 12, 1.594585f},
        {-5, 5, 80, 70, 8, 1.695182f},
        {20, 35, 40, 20, 14, 11.38044f},
        {10, 20, 60, 50, 24, 5.731347f},
        {5, 12, 100, 100, 0.5f, -0.7682564f},  // not clamped: may fall below zero
        // Polar night: the daytime vapour pressure is its limit 0 (1 at Tmax = 0: T1 stays 0).
        {-20, -10, 90, 90, 0, 0.3989737f},
        {0, 0, 90, 90, 0, 0.990917f},
    };
    for (const EvaporationCase& c : cases) {
        EXPECT_NEAR(Evaporation::DailyEvaporation(c.tmin, c.tmax, c.rh9, c.rh15, c.dayLength),
                    c.mmPerDay, 2e-5f + 2e-5f * std::fabs(c.mmPerDay))
            << c.tmin << " " << c.tmax << " " << c.dayLength;
    }
}

TEST(EvaporationSeries, WeeklyValueIsSevenPointZeroOneNineDays) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = 0.0f;
    const auto climate = in.Build();
    const float daily = Evaporation::DailyEvaporation(10, 20, 70, 50, climate->Value(CLIM_DAYLENGTH, 7));
    EXPECT_FLOAT_EQ(climate->Value(CLIM_EVAPORATION, 7), daily * 7.019230842590332f);
}

// ---------------------------------------------------------------------------------------------
// Soil moisture

class SoilMoistureTest : public ::testing::Test {
protected:
    TestOptions options;

    // A climate whose weekly rain and evaporation are the given constants.
    std::unique_ptr<Climate> WithWeeks(float rain, float evaporation) {
        auto climate = MonthlyInputs().Build();
        SetWeeks(*climate, CLIM_RAINFALL, rain);
        SetWeeks(*climate, CLIM_EVAPORATION, evaporation);
        return climate;
    }
};

TEST_F(SoilMoistureTest, NoRainNoEvaporationStaysAtHalfCapacity) {
    const auto climate = WithWeeks(0.0f, 0.0f);
    const SoilMoisture soil(climate.get(), nullptr);
    for (int w = 0; w < 52; ++w) EXPECT_FLOAT_EQ(soil.WeeklyValue(w), 0.5f);
    EXPECT_FLOAT_EQ(soil.GetStartStore(), 50.0f);
}

TEST_F(SoilMoistureTest, ReportedYearStartsWhereTheSpinUpLeftIt) {
    // 5 mm a week and no evaporation: the spin-up fills the store from 50 to the capacity 100,
    // so the reported year starts full; the ratio is taken before the store is capped (1.05).
    const auto climate = WithWeeks(5.0f, 0.0f);
    const SoilMoisture soil(climate.get(), nullptr);
    EXPECT_FLOAT_EQ(soil.GetStartStore(), 100.0f);
    for (int w = 0; w < 52; ++w) EXPECT_FLOAT_EQ(soil.WeeklyValue(w), 1.05f);
    EXPECT_FLOAT_EQ(soil.GetStore(), 100.0f);
}

TEST_F(SoilMoistureTest, EvapotranspirationFollowsTheWetness) {
    // Store 50 of 100, no rain, 10 mm evaporation, coefficient 0.8. By hand:
    // week 1: ratio 0.5, g = 1 - 0.5^2 = 0.75, ET = 6, store 44;
    // week 2: ratio 0.44, g = 1 - 0.56^2 = 0.6864, ET = 5.4912, store 38.5088.
    // Start from a preceding year that left the store at 50.
    const auto full = WithWeeks(0.0f, 0.0f);
    const SoilMoisture previous(full.get(), nullptr);
    const auto climate = WithWeeks(0.0f, 10.0f);
    const SoilMoisture soil(climate.get(), &previous);
    EXPECT_TRUE(soil.HasStart());
    EXPECT_FLOAT_EQ(soil.WeeklyValue(0), 0.5f);
    EXPECT_FLOAT_EQ(soil.WeeklyValue(1), 0.44f);
    EXPECT_NEAR(soil.WeeklyValue(2), 0.385088f, 1e-6f);
}

TEST_F(SoilMoistureTest, VeryDrySoilLosesNothingMore) {
    // Heavy evaporation empties the store at once; with ratio <= 0.005 there is no
    // evapotranspiration and the ratio stays 0.
    const auto climate = WithWeeks(0.0f, 1000.0f);
    const SoilMoisture soil(climate.get(), nullptr);
    for (int w = 0; w < 52; ++w) EXPECT_EQ(soil.WeeklyValue(w), 0.0f);
    // 0.4 mm a week on an empty store: ratio 0.004 keeps the 0.4 mm (no evapotranspiration);
    // the next week's ratio 0.008 lets the evaporation empty the store again. The spin-up ends
    // on a week that kept its rain, so the reported year starts at 0.008, 0.004, 0.008, ...
    const auto trickle = WithWeeks(0.4f, 1000.0f);
    const SoilMoisture wet(trickle.get(), nullptr);
    EXPECT_NEAR(wet.WeeklyValue(0), 0.008f, 1e-7f);
    EXPECT_NEAR(wet.WeeklyValue(1), 0.004f, 1e-7f);
    EXPECT_NEAR(wet.WeeklyValue(2), 0.008f, 1e-7f);
    EXPECT_NEAR(wet.WeeklyValue(51), 0.004f, 1e-7f);
}

TEST_F(SoilMoistureTest, CarryOverFromThePrecedingYear) {
    const auto wetYear = WithWeeks(5.0f, 0.0f);
    const SoilMoisture first(wetYear.get(), nullptr);
    const auto dryYear = WithWeeks(0.0f, 0.0f);
    const SoilMoisture carried(dryYear.get(), &first);
    const SoilMoisture alone(dryYear.get(), nullptr);
    EXPECT_FLOAT_EQ(carried.WeeklyValue(0), 1.0f);  // starts from the full store of year 1
    EXPECT_FLOAT_EQ(alone.WeeklyValue(0), 0.5f);    // spins up from half capacity
}

TEST_F(SoilMoistureTest, OptionsAreReadAtComputationTime) {
    options.options.MaxSoilMoistureStorage = 200.0f;
    options.options.EvapotransporationCoefficient = 0.5f;
    const auto full = WithWeeks(0.0f, 0.0f);
    const SoilMoisture previous(full.get(), nullptr);  // store 100 = half of 200
    EXPECT_FLOAT_EQ(previous.GetStartStore(), 100.0f);
    const auto climate = WithWeeks(0.0f, 10.0f);
    const SoilMoisture soil(climate.get(), &previous);
    // ratio 0.5, g 0.75, ET = 0.5 x 0.75 x 10 = 3.75: next ratio 96.25/200.
    EXPECT_FLOAT_EQ(soil.WeeklyValue(1), 96.25f / 200.0f);
}

TEST_F(SoilMoistureTest, CapacityOfZeroStaysFinite) {
    options.options.MaxSoilMoistureStorage = 0.0f;
    const auto climate = WithWeeks(3.0f, 10.0f);
    const SoilMoisture soil(climate.get(), nullptr);
    for (int w = 0; w < 52; ++w) EXPECT_TRUE(std::isfinite(soil.WeeklyValue(w)));
    options.options.MaxSoilMoistureStorage = -50.0f;
    const SoilMoisture negative(climate.get(), nullptr);
    for (int w = 0; w < 52; ++w) EXPECT_TRUE(std::isfinite(negative.WeeklyValue(w)));
}

// ---------------------------------------------------------------------------------------------
// Scenarios

ClimVar TemperatureScenario() {
    ClimVar s;
    s.Set(EQULAT, 10.0f);
    s.Set(WINMININC, 1.0f);
    s.Set(WINMINLAT, 0.1f);
    s.Set(SUMMININC, 2.0f);
    s.Set(SUMMINLAT, 0.2f);
    s.Set(EQUMININC, 0.5f);
    s.Set(WINMAXINC, 3.0f);
    s.Set(WINMAXLAT, 0.01f);
    s.Set(SUMMAXINC, 4.0f);
    s.Set(SUMMAXLAT, 0.02f);
    s.Set(EQUMAXINC, 0.25f);
    return s;
}

struct TemperatureCase {
    float latitude;
    float minJanuary, minJuly, maxJanuary, maxJuly;
};

TEST(TemperatureScenario, SeasonsByHemisphereAndWholeDegrees) {
    // Starting from 10 everywhere. Beyond the margin: W = inc + (A - 10) x per-degree, with A the
    // whole degrees of |latitude|; min: W 1 + 25 x 0.1 = 3.5, S 2 + 25 x 0.2 = 7;
    // max: W 3 + 25 x 0.01 = 3.25, S 4 + 25 x 0.02 = 4.5.
    const TemperatureCase cases[] = {
        {35.9f, 13.5f, 17.0f, 13.25f, 14.5f},
        {-35.9f, 17.0f, 13.5f, 14.5f, 13.25f},   // south: the seasons swap
        {5.0f, 10.5f, 10.5f, 10.25f, 10.25f},    // equatorial band
        {-10.7f, 10.5f, 10.5f, 10.25f, 10.25f},  // A = 10: still equatorial
        {11.0f, 11.1f, 12.2f, 13.01f, 14.02f},   // A = 11, one degree beyond
    };
    for (const TemperatureCase& c : cases) {
        const Months ten = Constant(10.0f);
        MinTemp tmin(ten.data(), nullptr, nullptr);
        MaxTemp tmax(ten.data(), nullptr, nullptr);
        tmin.ApplyScenario(TemperatureScenario(), c.latitude);
        tmax.ApplyScenario(TemperatureScenario(), c.latitude);
        EXPECT_NEAR(tmin.Monthly()[0], c.minJanuary, 1e-5f) << c.latitude;
        EXPECT_NEAR(tmin.Monthly()[6], c.minJuly, 1e-5f) << c.latitude;
        EXPECT_NEAR(tmax.Monthly()[11], c.maxJanuary, 1e-5f) << c.latitude;
        EXPECT_NEAR(tmax.Monthly()[3], c.maxJuly, 1e-5f) << c.latitude;
        EXPECT_NEAR(tmin.PrevDec(), c.minJanuary, 1e-5f);
        EXPECT_NEAR(tmin.NextJan(), c.minJanuary, 1e-5f);
        // The weeks are recomputed: week 0 lies between the two winter knots.
        EXPECT_NEAR(tmin.WeeklyValue(0), c.minJanuary, 1e-5f);
        EXPECT_NEAR(tmin.WeeklyValue(25), c.minJuly, 1e-5f);
    }
}

TEST(TemperatureScenario, EquatorOutsideANegativeMarginChangesNothing) {
    ClimVar s = TemperatureScenario();
    s.Set(EQULAT, -1.0f);
    const Months ten = Constant(10.0f);
    MinTemp tmin(ten.data(), nullptr, nullptr);
    tmin.ApplyScenario(s, 0.0f);
    for (int m = 0; m < 12; ++m) EXPECT_EQ(tmin.Monthly()[m], 10.0f);
}

ClimVar RainScenario() {
    ClimVar s;
    s.Set(EQULAT, 10.0f);
    s.Set(WINRAININC, 10.0f);
    s.Set(WINRAINLAT, 0.5f);
    s.Set(SUMRAININC, -20.0f);
    s.Set(SUMRAINLAT, 0.2f);
    s.Set(EQURAININC, 5.0f);
    return s;
}

struct RainCase {
    float latitude;
    float january, july;
};

TEST(RainfallScenario, FactorsUseTheSignedLatitude) {
    // 30 mm in every month. FW = 1 + (10 + 0.5 lat)/100, FS = 1 + (-20 + 0.2 lat)/100.
    const RainCase cases[] = {
        {40.0f, 30.0f * 1.3f, 30.0f * 0.88f},    // north: Jan x FW, Jul x FS
        {-40.0f, 30.0f * 0.72f, 30.0f * 0.9f},   // south: Jan x FS(-40), Jul x FW(-40)
        {10.0f, 31.5f, 31.5f},                   // exactly the margin: equatorial factor
        {-10.0f, 31.5f, 31.5f},
        {0.0f, 31.5f, 31.5f},
    };
    for (const RainCase& c : cases) {
        const Months m = Constant(30.0f);
        Rainfall rain(m.data(), nullptr, nullptr);
        rain.ApplyScenario(RainScenario(), c.latitude);
        EXPECT_NEAR(rain.Monthly()[1], c.january, 1e-4f) << c.latitude;
        EXPECT_NEAR(rain.Monthly()[5], c.july, 1e-4f) << c.latitude;
        EXPECT_NEAR(rain.PrevDec(), c.january, 1e-4f);
        const float total = 6.0f * c.january + 6.0f * c.july;
        EXPECT_NEAR(Sum(rain.Weekly(), 52), total, 1e-4f * total);
    }
}

TEST(RainfallScenario, IrrigationAtTheEquatorSwapsTheSeasons) {
    ClimVar s;
    s.Set(WINIRRI, 0.0f);
    s.Set(SUMIRRI, 5.0f);
    const Months m = Constant(30.0f);
    Rainfall rain(m.data(), nullptr, nullptr);
    rain.ApplyScenario(s, 0.0f);
    const float base = 360.0f / 52.0f;
    // The equator counts as south: the summer amount goes to weeks 0-12 and 39-51.
    for (int w = 0; w < 52; ++w) {
        const bool janSide = w <= 12 || w >= 39;
        EXPECT_NEAR(rain.WeeklyValue(w), base + (janSide ? 5.0f : 0.0f), 1e-4f) << w;
    }
    EXPECT_NEAR(rain.Monthly()[0], 30.0f + 5.0f * 365.0f / 84.0f, 1e-4f);
    EXPECT_NEAR(rain.Monthly()[6], 30.0f, 1e-5f);
    EXPECT_EQ(rain.PrevDec(), 30.0f);  // the neighbours are not irrigated
    EXPECT_EQ(rain.NextJan(), 30.0f);
}

TEST(RainfallScenario, IrrigationInTheNorthIsNotSpreadAgain) {
    ClimVar s;
    s.Set(WINIRRI, 3.0f);
    s.Set(SUMIRRI, 7.0f);
    const Months m = Constant(30.0f);
    Rainfall rain(m.data(), nullptr, nullptr);
    rain.ApplyScenario(s, 40.0f);
    EXPECT_NEAR(rain.WeeklyValue(0), 360.0f / 52.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(rain.WeeklyValue(12), 360.0f / 52.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(rain.WeeklyValue(13), 360.0f / 52.0f + 7.0f, 1e-4f);
    EXPECT_NEAR(rain.WeeklyValue(38), 360.0f / 52.0f + 7.0f, 1e-4f);
    EXPECT_NEAR(rain.WeeklyValue(39), 360.0f / 52.0f + 3.0f, 1e-4f);
    // The weekly amounts add the irrigation of 26 + 26 weeks exactly, while the months carry
    // their own equivalent of 365/84 per weekly millimetre.
    EXPECT_NEAR(Sum(rain.Weekly(), 52), 360.0f + 26.0f * 3.0f + 26.0f * 7.0f, 1e-3f);
    EXPECT_NEAR(rain.Monthly()[9], 30.0f + 3.0f * 365.0f / 84.0f, 1e-4f);
    EXPECT_NEAR(rain.Monthly()[8], 30.0f + 7.0f * 365.0f / 84.0f, 1e-4f);
}

TEST(RainfallScenario, SouthernIrrigationSwapsTheSeasons) {
    ClimVar s;
    s.Set(WINIRRI, 3.0f);
    s.Set(SUMIRRI, 7.0f);
    const Months m = Constant(0.0f);
    Rainfall rain(m.data(), nullptr, nullptr);
    rain.ApplyScenario(s, -33.0f);
    EXPECT_FLOAT_EQ(rain.WeeklyValue(0), 7.0f);
    EXPECT_FLOAT_EQ(rain.WeeklyValue(25), 3.0f);
}

}  // namespace
