// The model on hostile inputs: extreme, nonsensical and non-finite climates, scenarios and
// options, and species at the edges of their ranges never give NaN or infinity.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ecoindex.h"
#include "model_test_support.h"

using namespace model_test;

namespace {

// Sweeps a table of extreme climates through four option sets and three species, and checks that
// every number coming out is finite. Each climate row is built into several Climate objects, which
// are checked first; an EcoIndex is then built from a species and a climate and checked with the
// climate it was built on. The unmodified climates have to be finished with before the scenario is
// applied, because that changes them in place. The option set must be installed before any of this
// is built.
struct HostileClimate {
    const char* name;
    float latitude;
    // Rows fill these by position, in the order in which the test passes them to the Climate
    // constructor. All five share one type, so swapped columns would still compile.
    Months tmin, tmax, rain, rh9, rh15;
};

const float kNaN = std::nanf("");
const float kInf = INFINITY;

// Each row pushes one or a few inputs past a limit and keeps the rest plain, so the row name in a
// failure message points at the cause.
std::vector<HostileClimate> HostileClimates() {
    // Six months of 100 and six of -100 add up to exactly 0 although no single month is zero, so a
    // check for an all-zero year would not catch a division by the annual total.
    Months mixedRain = {100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100, -100};
    // Only two entries are spoiled and the other ten stay at 10, so finite months sit next to
    // non-finite ones.
    Months withNaN = Constant(10.0f);
    withNaN[4] = kNaN;
    withNaN[9] = kInf;
    return {
        {"all zero", 0.0f, Constant(0), Constant(0), Constant(0), Constant(0), Constant(0)},
        {"polar cold", 89.9f, Constant(-60), Constant(-40), Constant(0), Constant(100), Constant(100)},
        {"north pole", 90.0f, Constant(-30), Constant(-20), Constant(5), Constant(90), Constant(0)},
        {"south pole", -90.0f, Constant(-50), Constant(-30), Constant(1), Constant(60), Constant(50)},
        {"desert heat", 25.0f, Constant(45), Constant(60), Constant(0), Constant(0), Constant(0)},
        {"min above max", 10.0f, Constant(30), Constant(10), Constant(50), Constant(50), Constant(50)},
        {"deluge", -5.0f, Constant(20), Constant(25), Constant(5000), Constant(100), Constant(100)},
        {"negative rain", 40.0f, Constant(5), Constant(15), Constant(-50), Constant(70), Constant(60)},
        {"cancelling rain", 40.0f, Constant(5), Constant(15), mixedRain, Constant(70), Constant(60)},
        {"humidity out of range", 30.0f, Constant(10), Constant(20), Constant(30), Constant(150), Constant(-20)},
        {"latitude beyond 90", 100.0f, Constant(10), Constant(20), Constant(30), Constant(70), Constant(50)},
        {"latitude far south", -1000.0f, Constant(10), Constant(20), Constant(30), Constant(70), Constant(50)},
        {"thousand degrees", 45.0f, Constant(-1000), Constant(1000), Constant(30), Constant(70), Constant(50)},
        {"million", 45.0f, Constant(1e6f), Constant(1e6f), Constant(1e6f), Constant(1e6f), Constant(1e6f)},
        {"minus million", -45.0f, Constant(-1e6f), Constant(-1e6f), Constant(-1e6f), Constant(-1e6f), Constant(-1e6f)},
        {"non-finite months", 20.0f, withNaN, withNaN, withNaN, withNaN, withNaN},
        {"non-finite latitude", kNaN, Constant(10), Constant(20), Constant(30), Constant(70), Constant(50)},
        {"infinite latitude", -kInf, Constant(10), Constant(20), Constant(30), Constant(70), Constant(50)},
    };
}

// MakeSpecies takes a map, so the parameters are set in key order, not in the order written here.
std::vector<Species> HostileSpecies() {
    std::vector<Species> list;
    // Built from a name alone, with no parameter set afterwards.
    list.emplace_back("all zero");
    // Every neighbouring threshold equal, every rate at its maximum.
    list.push_back(MakeSpecies({{"DV0", 10}, {"DV1", 10}, {"DV2", 10}, {"DV3", 10}, {"PDD", 0.011f},
                                {"SM0", 0.5f}, {"SM1", 0.5f}, {"SM2", 0.5f}, {"SM3", 0.5f},
                                {"DPD0", 24}, {"DPT0", 50}, {"DPT1", -30}, {"DPD", 365},
                                {"LT0", 24}, {"LT1", 23.9f}, {"TTCS", 30}, {"THCS", 1},
                                {"DTCS", 100}, {"DHCS", 1}, {"TTHS", 10}, {"THHS", 1},
                                {"DTHS", 0}, {"DHHS", 1}, {"SMDS", 1}, {"HDS", 1}, {"SMWS", 0.2f},
                                {"HWS", 1}, {"DTCD", 30}, {"MTCD", 1}, {"PCD", 1}, {"DTCW", 30},
                                {"MTCW", 0.2f}, {"PCW", 1}, {"TTHD", 10}, {"MTHD", 1}, {"PHD", 1},
                                {"TTHW", 10}, {"MTHW", 0.2f}, {"PHW", 1}}));
    // Thresholds at the other ends, summer diapause.
    list.push_back(MakeSpecies({{"DV0", -10}, {"DV1", 50}, {"DV2", -10}, {"DV3", 50}, {"PDD", 5000},
                                {"SM0", 0}, {"SM1", 10}, {"SM2", 0}, {"SM3", 10}, {"DPD0", 0.0001f},
                                {"DPT0", -30}, {"DPT1", 50}, {"DPD", 0}, {"DPSW", 1}, {"LT0", 24},
                                {"LT1", 0.0001f}, {"TTCS", -30}, {"THCS", 1}, {"DHCS", 1},
                                {"TTHS", 50}, {"THHS", 1}, {"DTHS", 5000}, {"DHHS", 1},
                                {"SMDS", 0}, {"HDS", 1}, {"SMWS", 10}, {"HWS", 1}, {"DTCD", -30},
                                {"PCD", 1}, {"DTCW", -30}, {"MTCW", 10}, {"PCW", 1}, {"TTHD", 50},
                                {"PHD", 1}, {"TTHW", 50}, {"MTHW", 10}, {"PHW", 1}}));
    return list;
}

// A failed ASSERT leaves only this function, so the first bad value of a climate is reported and
// the test carries on with the next check.
void ExpectFinite(const Climate& climate, const std::string& what) {
    for (int s = 0; s < CLIM_SERIES_COUNT; ++s) {
        for (int w = 0; w < 52; ++w)
            ASSERT_TRUE(std::isfinite(climate.Value(s, w))) << what << " series " << s << " week " << w;
        for (int m = 0; m < 12; ++m)
            ASSERT_TRUE(std::isfinite(climate.Monthly(s)[m])) << what << " series " << s << " month " << m;
    }
}

// Finiteness comes first: a failure there returns before the range checks below, which therefore
// only judge finite values.
void ExpectFinite(EcoIndex& index, const Climate& climate, const std::string& what) {
    for (int id = 0; id < RESULT_COUNT; ++id)
        ASSERT_TRUE(std::isfinite(index.GetValue(id))) << what << " " << GetEcoIndexTitle(id);
    for (int id = 0; id < COMPONENT_COUNT; ++id) {
        const float* weeks = index.GetWeekly(id, climate);
        for (int w = 0; w < 52; ++w)
            ASSERT_TRUE(std::isfinite(weeks[w])) << what << " " << GetEcoIndexTitle(id) << " week " << w;
    }
    // Fractions stay fractions whatever the input.
    for (int id : {RESULT_GI, RESULT_TI, RESULT_MI, RESULT_DI, RESULT_LI, RESULT_EI}) {
        // EXPECT, unlike the ASSERTs above, lets the remaining fractions be checked after one is
        // out of range.
        EXPECT_GE(index.GetValue(id), 0.0f) << what << " " << GetEcoIndexTitle(id);
        EXPECT_LE(index.GetValue(id), 1.0f) << what << " " << GetEcoIndexTitle(id);
    }
}

// Large values of both signs are mixed, so increments and latitude terms push in opposite
// directions.
ClimVar HostileScenario() {
    ClimVar s;
    s.Set(EQULAT, -90.0f);
    s.Set(WINMININC, 100.0f);
    s.Set(WINMINLAT, -5.0f);
    s.Set(SUMMAXINC, -100.0f);
    s.Set(SUMMAXLAT, 3.0f);
    s.Set(WINRAININC, -300.0f);  // a negative rain factor
    s.Set(SUMRAINLAT, 50.0f);
    s.Set(EQURAININC, 1e4f);
    s.Set(WINIRRI, 1000.0f);
    s.Set(SUMIRRI, -20.0f);
    return s;
}

struct OptionSet {
    float capacity, coefficient, ratio;
};

// Four option sets times 18 climates make 72 passes. Each checks five climate states and, for each
// of three species, three indexes: 360 climate checks and 648 index checks.
TEST(ModelRobustness, NoNaNOrInfinityAnywhere) {
    // The second set differs from the first only in its zero capacity, which isolates that case;
    // the last two move all three values together.
    const OptionSet optionSets[] = {{100, 0.8f, 0.85f}, {0, 0.8f, 0.85f}, {-5, -1, 0},
                                    {1e6f, 10, 100}};
    const std::vector<Species> species = HostileSpecies();
    for (const OptionSet& o : optionSets) {
        // Created anew for each set, so every pass starts from the defaults and nothing carries
        // over from the previous one.
        TestOptions options;
        options.options.MaxSoilMoistureStorage = o.capacity;
        options.options.EvapotransporationCoefficient = o.coefficient;
        options.options.RH3to9Ratio = o.ratio;
        for (const HostileClimate& h : HostileClimates()) {
            // The capacity differs in all four sets, so it is enough to identify the set: the
            // second gives "deluge capacity 0.000000".
            const std::string what = std::string(h.name) + " capacity " + std::to_string(o.capacity);
            Climate climate(h.latitude, h.tmin.data(), h.tmax.data(), h.rain.data(), h.rh9.data(),
                            h.rh15.data());
            ExpectFinite(climate, what);
            // Leaves out rh15, so the constructor that has to do without that series is covered
            // too.
            Climate measured(h.latitude, h.tmin.data(), h.tmax.data(), h.rain.data(), h.rh9.data());
            ExpectFinite(measured, what + " measured");
            // Built while climate and measured still hold their unmodified values.
            const Climate nextYear(climate, &climate, &measured);
            ExpectFinite(nextYear, what + " next year");
            for (const Species& s : species) {
                EcoIndex index(s, climate, true);
                ExpectFinite(index, climate, what + " " + s.GetName());
                // Takes the address of index, which is declared first and so outlives it.
                EcoIndex following(s, nextYear, &index);
                ExpectFinite(following, nextYear, what + " following " + s.GetName());
            }
            // Modifies climate itself, so this must stay below the loop that builds indexes on the
            // unmodified one.
            climate.ApplyScenario(HostileScenario());
            ExpectFinite(climate, what + " scenario");
            measured.ApplyScenario(HostileScenario());
            ExpectFinite(measured, what + " measured scenario");
            for (const Species& s : species) {
                // Passes false where the first loop passes true, so both values of the flag are
                // exercised.
                EcoIndex index(s, climate, false);
                ExpectFinite(index, climate, what + " scenario " + s.GetName());
            }
        }
    }
}

}  // namespace
