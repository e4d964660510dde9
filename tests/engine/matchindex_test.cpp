// Climate matching: components, composite, hemisphere pairing, month masks and weights.
#include "engine/matchindex.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/climate.h"
#include "engine/locbase.h"
#include "foundation/globaloptions.h"
#include "metdata/locationdata.h"

namespace {

const float kDefaultFactors[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
const float kDefaultWeights[5] = {1, 1, 1, 0, 1};
const bool kAllMonths[12] = {true, true, true, true, true, true,
                             true, true, true, true, true, true};

// Monthly values of one place in Climate series order (min, max, rain, rh9, rh15).
struct Monthly {
    float v[5][12];
    const float* p[5];
    Monthly() : v{}
    {
        for (int s = 0; s < 5; ++s)
            p[s] = v[s];
    }
};

// A seasonal northern climate; shift moves every series by that many months.
Monthly Seasonal(int shift = 0, float rainScale = 1.0f)
{
    Monthly m;
    for (int i = 0; i < 12; ++i) {
        const int k = (i + shift) % 12;
        const float season = std::cos(static_cast<float>(k) * 0.5235988f);  // 1 in January
        m.v[0][i] = 5.0f - 8.0f * season;
        m.v[1][i] = 16.0f - 10.0f * season;
        m.v[2][i] = rainScale * (40.0f + 30.0f * season);
        m.v[3][i] = 80.0f + 5.0f * season;
        m.v[4][i] = 55.0f + 10.0f * season;
    }
    return m;
}

float CompareWith(MatchEnvironment& environment, float latA, const Monthly& a, float latB,
                  const Monthly& b, int id)
{
    float out[6];
    environment.Compare(latA, a.p, latB, b.p, out);
    return out[id];
}

TEST(MatchEnvironment, IdenticalClimatesMatchFully)
{
    MatchEnvironment environment(10.0f, kDefaultFactors, kDefaultWeights, kAllMonths, -1);
    const Monthly a = Seasonal();
    float out[6];
    environment.Compare(40.0f, a.p, 40.0f, a.p, out);
    for (int id = 0; id < 6; ++id)
        EXPECT_FLOAT_EQ(out[id], 1.0f) << GetMatchTitle(id);
}

TEST(MatchEnvironment, ComponentsFollowTheirFormulas)
{
    MatchEnvironment environment(10.0f, kDefaultFactors, kDefaultWeights, kAllMonths, -1);
    Monthly a = Seasonal();
    Monthly b = Seasonal();
    for (int i = 0; i < 12; ++i) {
        b.v[1][i] += 2.0f;   // maximum temperature 2 degrees warmer every month
        b.v[0][i] -= 1.0f;   // minimum 1 degree colder
        b.v[4][i] += 10.0f;  // 3 pm humidity 10 points higher
        b.v[2][i] *= 2.0f;   // twice the rain in the same pattern
    }
    float out[6];
    environment.Compare(40.0f, a.p, 40.0f, b.p, out);
    EXPECT_NEAR(out[MATCH_MAXTEMP], std::exp(-0.15f * 2.0f), 1e-6);
    EXPECT_NEAR(out[MATCH_MINTEMP], std::exp(-0.15f * 1.0f), 1e-6);
    EXPECT_NEAR(out[MATCH_HUMIDITY], std::exp(-0.1f * 10.0f), 1e-6);
    float Sa = 0.0f;
    for (int i = 0; i < 12; ++i)
        Sa += a.v[2][i];
    const float Sb = 2.0f * Sa;
    EXPECT_NEAR(out[MATCH_RAINTOTAL], std::exp(-0.003f * (Sb - Sa) / ((Sa + Sb) * 0.001f + 1.0f)),
                1e-6);
    // The same pattern scaled to the target's total matches exactly.
    EXPECT_NEAR(out[MATCH_RAINPATTERN], 1.0f, 1e-6);
    // Default weights: the square root of the mean temperature match, rain total and pattern.
    const float T = (out[MATCH_MINTEMP] + out[MATCH_MAXTEMP]) / 2.0f;
    EXPECT_NEAR(out[MATCH_COMPOSITE],
                std::sqrt(T * out[MATCH_RAINTOTAL] * out[MATCH_RAINPATTERN]), 1e-6);
}

// Seasons are paired across the equatorial margin only when both places lie beyond it.
TEST(MatchEnvironment, HemispherePairing)
{
    struct Case {
        float targetLatitude, locationLatitude;
        bool shifted;  // the location's climate is the target's moved by six months
        float expectedMaxTemp;
    };
    const Case cases[] = {
        {35.0f, -35.0f, true, 1.0f},    // opposite sides: January meets July
        {-35.0f, 35.0f, true, 1.0f},
        {35.0f, 5.0f, true, -1.0f},     // inside the margin: no pairing, so no full match
        {35.0f, 35.0f, false, 1.0f},
        {35.0f, -35.0f, false, -1.0f},  // same seasons but opposite sides: paired wrongly
    };
    MatchEnvironment environment(10.0f, kDefaultFactors, kDefaultWeights, kAllMonths, -1);
    for (const Case& c : cases) {
        const Monthly a = Seasonal();
        const Monthly b = Seasonal(c.shifted ? 6 : 0);
        const float v = CompareWith(environment, c.targetLatitude, a, c.locationLatitude, b,
                                    MATCH_MAXTEMP);
        if (c.expectedMaxTemp > 0.0f)
            EXPECT_NEAR(v, c.expectedMaxTemp, 1e-6) << c.targetLatitude << " " << c.locationLatitude;
        else
            EXPECT_LT(v, 0.5f) << c.targetLatitude << " " << c.locationLatitude;
    }
}

TEST(MatchEnvironment, FixedMonthShiftPairsMonthsByOffset)
{
    MatchEnvironment environment(10.0f, kDefaultFactors, kDefaultWeights, kAllMonths, 3);
    const Monthly a = Seasonal();
    const Monthly b = Seasonal(-3 + 12);  // b[m + 3] == a[m]
    EXPECT_NEAR(CompareWith(environment, 40.0f, a, 40.0f, b, MATCH_MINTEMP), 1.0f, 1e-6);
    // Offsets wrap around the year whatever their size: -13 pairs month m with m - 1.
    const Monthly c = Seasonal(1);  // c[m - 1] == a[m]
    for (int shift : {-13, 11, 23}) {
        MatchEnvironment wrapped(10.0f, kDefaultFactors, kDefaultWeights, kAllMonths, shift);
        EXPECT_NEAR(CompareWith(wrapped, 40.0f, a, 40.0f, c, MATCH_MINTEMP), 1.0f, 1e-6) << shift;
    }
}

TEST(MatchEnvironment, OnlySelectedMonthsCount)
{
    bool winter[12] = {};
    winter[0] = winter[1] = winter[11] = true;
    MatchEnvironment environment(10.0f, kDefaultFactors, kDefaultWeights, winter, -1);
    EXPECT_EQ(environment.GetMonthCount(), 3);
    Monthly a = Seasonal();
    Monthly b = Seasonal();
    for (int i = 2; i < 11; ++i)
        b.v[1][i] += 20.0f;  // differs only outside the selected months
    EXPECT_NEAR(CompareWith(environment, 40.0f, a, 40.0f, b, MATCH_MAXTEMP), 1.0f, 1e-6);
    b.v[1][0] += 3.0f;  // one selected month differs by 3: mean 1
    EXPECT_NEAR(CompareWith(environment, 40.0f, a, 40.0f, b, MATCH_MAXTEMP), std::exp(-0.15f), 1e-6);

    // No month selected compares all twelve rather than dividing by zero.
    const bool none[12] = {};
    MatchEnvironment all(10.0f, kDefaultFactors, kDefaultWeights, none, -1);
    EXPECT_EQ(all.GetMonthCount(), 12);
    EXPECT_TRUE(std::isfinite(CompareWith(all, 40.0f, a, 40.0f, b, MATCH_COMPOSITE)));
}

TEST(MatchEnvironment, WeightsShapeTheComposite)
{
    const Monthly a = Seasonal();
    Monthly b = Seasonal();
    for (int i = 0; i < 12; ++i)
        b.v[0][i] += 4.0f;  // only the minimum temperature differs
    const float zero[5] = {0, 0, 0, 0, 0};
    MatchEnvironment none(10.0f, kDefaultFactors, zero, kAllMonths, -1);
    EXPECT_EQ(CompareWith(none, 40.0f, a, 40.0f, b, MATCH_COMPOSITE), 0.0f);

    // The first weight goes with the minimum-temperature match.
    const float firstOnly[5] = {1, 0, 0, 0, 0};
    MatchEnvironment first(10.0f, kDefaultFactors, firstOnly, kAllMonths, -1);
    EXPECT_NEAR(CompareWith(first, 40.0f, a, 40.0f, b, MATCH_COMPOSITE),
                std::pow(std::exp(-0.15f * 4.0f), 1.5f), 1e-5);
    const float secondOnly[5] = {0, 1, 0, 0, 0};
    MatchEnvironment second(10.0f, kDefaultFactors, secondOnly, kAllMonths, -1);
    EXPECT_NEAR(CompareWith(second, 40.0f, a, 40.0f, b, MATCH_COMPOSITE), 1.0f, 1e-6);
}

TEST(MatchEnvironment, DryLocationTakesOneMillimetreForTheRainRatio)
{
    MatchEnvironment environment(10.0f, kDefaultFactors, kDefaultWeights, kAllMonths, -1);
    const Monthly a = Seasonal();
    const Monthly dry = Seasonal(0, 0.0f);
    float out[6];
    environment.Compare(40.0f, a.p, 40.0f, dry.p, out);
    // Ratio Sa / 1: the pattern difference is then |0 * Sa - a[m]| = a[m] on average.
    float Sa = 0.0f;
    for (int i = 0; i < 12; ++i)
        Sa += a.v[2][i];
    EXPECT_NEAR(out[MATCH_RAINPATTERN], std::exp(-0.01f * (Sa / 12.0f)), 1e-6);
    for (float v : out)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(MatchTitles, TableAndBounds)
{
    EXPECT_STREQ(GetMatchTitle(0), "Total");
    EXPECT_STREQ(GetMatchTitle(5), "Rel Humidity");
    EXPECT_STREQ(GetMatchTitle(6), "MAX");
    EXPECT_STREQ(GetMatchTitle(7), "");
    EXPECT_STREQ(GetMatchTitle(-1), "");
}

LocationData Record(const char* name, float latitude)
{
    LocationData r;
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.state, "nostates", sizeof r.state - 1);
    std::strncpy(r.country, "Testland", sizeof r.country - 1);
    std::strncpy(r.continent, "Europe", sizeof r.continent - 1);
    r.latitude = latitude;
    r.longitude = 10.0f;
    r.elevation = -20;
    r.code = static_cast<std::int8_t>(200);
    const Monthly m = Seasonal();
    for (int i = 0; i < 12; ++i) {
        r.minTemperature[i] = m.v[0][i];
        r.maxTemperature[i] = m.v[1][i];
        r.rainfall[i] = static_cast<std::int16_t>(m.v[2][i]);
        r.humidity9am[i] = m.v[3][i];
        r.humidity3pm[i] = 0.0f;  // missing: derived from 9 am by the humidity ratio
    }
    return r;
}

TEST(LocUniClim, BuiltFromABaseRecord)
{
    TGlobalOptions options;
    ScopedOptions scoped(&options);
    const LocUniClim location(Record("Alpha", 45.0f));
    EXPECT_EQ(location.GetName(), "Alpha");
    EXPECT_EQ(location.GetState(), "nostates");
    EXPECT_FLOAT_EQ(location.GetElevation(), -20.0f);
    EXPECT_EQ(location.GetCode(), -56);
    const float* rh9 = location.GetClimate()->Monthly(CLIM_RH9);
    const float* rh15 = location.GetClimate()->Monthly(CLIM_RH15);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(rh15[i], rh9[i] * 0.85f) << i;

    // Same names, other position: equal descriptions, different climates.
    const LocUniClim moved(Record("Alpha", -45.0f));
    EXPECT_TRUE(static_cast<const LocBase&>(location) == static_cast<const LocBase&>(moved));
    EXPECT_FALSE(location == moved);

    // Matching through the locations' climates: a place with itself is a full match.
    MatchEnvironment environment(10.0f, kDefaultFactors, kDefaultWeights, kAllMonths, -1);
    const MatchIndex self(environment, location, location);
    EXPECT_FLOAT_EQ(self.GetValue(MATCH_COMPOSITE), 1.0f);
}

}  // namespace
