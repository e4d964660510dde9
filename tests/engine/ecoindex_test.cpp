// Ecoclimatic index: the anchor location-years checked against the independent reference
// script, the combination of growth and stresses, generations, rainfall, titles, freeing and
// rebuilding the weekly components, and multi-year continuation.
#include "engine/ecoindex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/stressindex.h"
#include "model_test_support.h"

using namespace model_test;

namespace {

// Checks EcoIndex in three ways: against the numbers of the anchor fixtures, against values worked
// out by hand for a climate that is the same in every week, and against component objects built
// directly from the same inputs. AnchorRun and CombineTest both put their options in place before
// they build a Climate, and the index is then made from a species and that climate. The
// constructor's last argument is either a flag, where true drops the weekly components and keeps
// the annual results, or the index of the preceding year, whose components supply the starting
// state.
const char* const kSeriesKeys[CLIM_SERIES_COUNT] = {"tmin", "tmax", "rain", "rh9",
                                                    "rh15", "light", "evap", "soil"};

// An anchor's climate and species, built from its monthly inputs and parameters with its
// option values in force.
struct AnchorRun {
    // The option values are set first so that they are in force while the climate is built and the
    // scenario applied; set later, they would come too late for the series already computed.
    explicit AnchorRun(const Anchor& anchor) {
        options.options.MaxSoilMoistureStorage = anchor.option.at("cap");
        options.options.EvapotransporationCoefficient = anchor.option.at("coef");
        options.options.RH3to9Ratio = anchor.option.at("ratio");
        const auto& m = anchor.monthly;
        climate = std::make_unique<Climate>(anchor.latitude, m.at("tmin").data(), m.at("tmax").data(),
                                            m.at("rain").data(), m.at("rh9").data(), m.at("rh15").data());
        if (!anchor.scenario.empty()) {
            ClimVar scenario;
            for (const auto& [key, v] : anchor.scenario) {
                // An unknown key gives a negative index. EXPECT is used because ASSERT cannot
                // return from a constructor, and the test below it keeps the bad index away from
                // Set.
                const int index = FindScenarioKey(key);
                EXPECT_GE(index, 0) << key;
                if (index >= 0) scenario.Set(index, v);
            }
            climate->ApplyScenario(scenario);
        }
        for (const auto& [key, v] : anchor.param) EXPECT_TRUE(species.SetParam(LQRSstring(key), v, true)) << key;
    }
    // Declared first, the options exist before the climate and the species and are destroyed after
    // them.
    TestOptions options;
    std::unique_ptr<Climate> climate;
    Species species{"Anchor"};
};

class AnchorTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AnchorTest, MatchesTheReferenceModel) {
    const Anchor anchor = ReadAnchor(std::string(VELDRIX_TEST_FIXTURES) + "/model/" + GetParam());
    ASSERT_TRUE(anchor.ok) << GetParam();
    const AnchorRun run(anchor);
    const Climate& climate = *run.climate;

    // The climate series are compared before the index, so a failure here points to the climate or
    // soil moisture and not to the growth and stress calculations built on them.
    for (int s = 0; s < CLIM_SERIES_COUNT; ++s) {
        const std::vector<float>& expected = anchor.weekly.at(kSeriesKeys[s]);
        for (int w = 0; w < 52; ++w)
            EXPECT_TRUE(NearFloat(climate.Value(s, w), expected[w]))
                << kSeriesKeys[s] << " week " << w << ": " << climate.Value(s, w) << " vs "
                << expected[w];
    }

    // With false the weekly components stay in memory; GetComponent would return null for a freed
    // index.
    EcoIndex index(run.species, climate, false);
    for (int id = 0; id < COMPONENT_COUNT; ++id) {
        const WeeklyPattern* component = index.GetComponent(id);
        ASSERT_NE(component, nullptr);
        EXPECT_TRUE(NearFloat(component->Annual(), anchor.componentAnnual.at(id)))
            << GetEcoIndexTitle(id) << ": " << component->Annual();
        const std::vector<float>& expected = anchor.componentWeekly.at(id);
        for (int w = 0; w < 52; ++w)
            EXPECT_TRUE(NearFloat(component->GetWeek(w), expected[w], 5e-5f, 5e-5f))
                << GetEcoIndexTitle(id) << " week " << w << ": " << component->GetWeek(w)
                << " vs " << expected[w];
    }
    // This loop runs past the components: the rain total, EI and the generations are results
    // without a weekly component of their own.
    for (int id = 0; id < RESULT_COUNT; ++id)
        EXPECT_TRUE(NearFloat(index.GetValue(id), anchor.result.at(id), 5e-5f, 1e-6f))
            << GetEcoIndexTitle(id) << ": " << index.GetValue(id) << " vs " << anchor.result.at(id);
}

INSTANTIATE_TEST_SUITE_P(Anchors, AnchorTest,
                         ::testing::Values("anchor_south.txt", "anchor_north.txt"));

// The engine's results of the southern anchor written out, so that a change of the model, or of
// the anchor's results in the fixture together with the model, shows here at once.
TEST(AnchorPinned, SouthernSiteResults) {
    const Anchor anchor =
        ReadAnchor(std::string(VELDRIX_TEST_FIXTURES) + "/model/anchor_south.txt");
    ASSERT_TRUE(anchor.ok);
    const AnchorRun run(anchor);
    const EcoIndex index(run.species, *run.climate, false);
    // The tolerances follow the size of the values, from 0.01 on a sum of 3213 day-degrees down to
    // 1e-6 on an EI of 0.06.
    EXPECT_NEAR(index.GetValue(RESULT_DD), 3213.03f, 0.01f);
    EXPECT_NEAR(index.GetValue(RESULT_EI), 0.0603232f, 1e-6f);
    EXPECT_NEAR(index.GetValue(RESULT_RAIN), 515.0f, 1e-3f);
    EXPECT_NEAR(index.GetValue(RESULT_GEN), 5.35504f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------

TEST(EcoIndexTitles, EighteenTitles) {
    // The position in this list is the id, so a new or moved result id has to be matched here. The
    // first 14 are components, the next three complete the 17 results, and MAX has a title but is
    // no result.
    const char* titles[] = {"DD", "GI",  "TI",  "MI",  "DI",  "LI",   "CS", "HS",  "DS",
                            "WS", "CDS", "CWS", "HDS", "HWS", "RAIN", "EI", "GEN", "MAX"};
    for (int id = 0; id < RESULT_TITLE_COUNT; ++id) EXPECT_STREQ(GetEcoIndexTitle(id), titles[id]);
    // An id just past either end gives an empty string and not a null pointer, so callers can
    // print it unchecked.
    EXPECT_STREQ(GetEcoIndexTitle(18), "");
    EXPECT_STREQ(GetEcoIndexTitle(-1), "");
    EXPECT_EQ(RESULT_COUNT, 17);
    EXPECT_EQ(COMPONENT_COUNT, 14);
}

// A climate whose weeks give TI 0.5 (Tmax halfway from DV2 to DV3), MI 1, DI 1, LI 1: GI 0.5;
// 3367 day-degrees above DV0 (9.25 a day).
class CombineTest : public ::testing::Test {
protected:
    TestOptions options;
    std::unique_ptr<Climate> climate;
    std::map<std::string, float> base = {{"DV0", 10}, {"DV1", 15}, {"DV2", 25}, {"DV3", 30},
                                         {"SM0", 0.1f}, {"SM1", 0.2f}, {"SM2", 2}, {"SM3", 3}};
    // A rate that gives an interaction stress of exactly 0.5 a year: 52 x 7.5 x 0.3 x rate.
    const float halfRate = 0.5f / (52.0f * 7.5f * 0.3f);

    void SetUp() override {
        MonthlyInputs in;
        in.latitude = 40.0f;
        // Build fills every series from the monthly inputs, then three are overwritten, so the
        // soil moisture is the 0.5 given here and not the outcome of the rain. The mean of 11 and
        // 27.5 is 19.25, which is 9.25 above DV0; 0.5 lies between SM1 and SM2, where moisture
        // does not limit growth.
        climate = in.Build();
        SetWeeks(*climate, CLIM_MINTEMP, 11.0f);
        SetWeeks(*climate, CLIM_MAXTEMP, 27.5f);
        SetWeeks(*climate, CLIM_SOILMOISTURE, 0.5f);
    }
    // Works on a copy of base, and a key present in both takes the value from extra, so one test
    // cannot change the species of another.
    Species With(std::map<std::string, float> extra) {
        std::map<std::string, float> values = base;
        for (const auto& [k, v] : extra) values[k] = v;
        return MakeSpecies(values);
    }
};

TEST_F(CombineTest, NoStressesGiveEIEqualToGI) {
    const EcoIndex index(With({}), *climate, false);
    EXPECT_FLOAT_EQ(index.GetValue(RESULT_GI), 0.5f);
    EXPECT_FLOAT_EQ(index.GetValue(RESULT_TI), 0.5f);
    EXPECT_FLOAT_EQ(index.GetValue(RESULT_DD), 52.0f * 7.0f * 9.25f);
    EXPECT_FLOAT_EQ(index.GetValue(RESULT_EI), 0.5f);  // PDD 0: no generation requirement
    EXPECT_EQ(index.GetValue(RESULT_GEN), 0.0f);
    // Relies on the eight stress ids being consecutive; the base species sets no stress rate, so
    // each must be exactly 0.
    for (int id = RESULT_CS; id <= RESULT_HWS; ++id) EXPECT_EQ(index.GetValue(id), 0.0f);
}

struct GenerationCase {
    float pdd;
    float gen;
    float ei;
};

TEST_F(CombineTest, GenerationsTable) {
    const float dd = 52.0f * 7.0f * 9.25f;  // 3367
    // The generations act as a gate on EI and not as a factor: 3367 / 3000 = 1.12 leaves EI at
    // 0.5, while 3367 / 5000 = 0.67 brings it to 0.
    const GenerationCase cases[] = {
        {3000, dd / 3000, 0.5f},
        {3367, 1.0f, 0.5f},       // exactly one generation
        {5000, dd / 5000, 0.0f},  // fewer than one: EI 0
        {0.005f, 0.0f, 0.5f},     // |PDD| <= 0.01: no requirement
        {0.01f, 0.0f, 0.5f},
        {0.02f, dd / 0.02f, 0.5f},
    };
    for (const GenerationCase& c : cases) {
        const EcoIndex index(With({{"PDD", c.pdd}}), *climate, true);
        // The tolerance is relative, since the last case reaches about 168,350 generations. Where
        // 0 is expected the tolerance is 0 too, so the result must match exactly.
        EXPECT_NEAR(index.GetValue(RESULT_GEN), c.gen, 1e-5f * c.gen) << c.pdd;
        EXPECT_FLOAT_EQ(index.GetValue(RESULT_EI), c.ei) << c.pdd;
    }
}

TEST_F(CombineTest, StressesReduceTheGrowthIndex) {
    // Hot-wet and hot-dry: Tmax 27.5 is 7.5 above 20, soil 0.5 is 0.3 above 0.2 and below 0.8.
    const std::map<std::string, float> hotWet = {{"TTHW", 20}, {"MTHW", 0.2f}, {"PHW", halfRate}};
    const std::map<std::string, float> hotDry = {{"TTHD", 20}, {"MTHD", 0.8f}, {"PHD", halfRate}};
    std::map<std::string, float> both = hotWet;
    // insert skips keys already present, but the two maps share none, so all six parameters
    // arrive.
    both.insert(hotDry.begin(), hotDry.end());

    const EcoIndex one(With(hotWet), *climate, false);
    EXPECT_NEAR(one.GetValue(RESULT_HWS), 0.5f, 1e-5f);
    // EI is GI times the part the stress leaves: 0.5 x (1 - 0.5) = 0.25.
    EXPECT_NEAR(one.GetValue(RESULT_EI), 0.25f, 1e-5f);

    const EcoIndex two(With(both), *climate, false);
    EXPECT_NEAR(two.GetValue(RESULT_HDS), 0.5f, 1e-5f);
    // The stresses multiply, 0.5 x 0.5 x 0.5 = 0.125; if they were added, two halves would already
    // make EI 0.
    EXPECT_NEAR(two.GetValue(RESULT_EI), 0.5f * 0.25f, 1e-5f);

    std::map<std::string, float> strong = hotWet;
    strong["PHW"] = 2.0f * halfRate;  // an annual stress of 1.0
    const EcoIndex lethal(With(strong), *climate, false);
    EXPECT_NEAR(lethal.GetValue(RESULT_HWS), 1.0f, 1e-5f);
    EXPECT_NEAR(lethal.GetValue(RESULT_EI), 0.0f, 1e-5f);

    strong["PHW"] = 4.0f * halfRate;  // 2.0: still counts as 1.0, EI exactly 0
    const EcoIndex beyond(With(strong), *climate, false);
    // Without the limit at 1.0 the factor would be 1 - 2 = -1 and EI would be -0.5. The comparison
    // is exact here because the limited factor is a true 0, whereas the stress of about 1.0 above
    // can miss it by a rounding error. The reported stress itself is not cut.
    EXPECT_EQ(beyond.GetValue(RESULT_EI), 0.0f);
    EXPECT_NEAR(beyond.GetValue(RESULT_HWS), 2.0f, 1e-5f);
}

TEST_F(CombineTest, RainIncludesIrrigation) {
    TestOptions fresh;
    MonthlyInputs in;
    in.latitude = 40.0f;
    in.rain = Constant(30.0f);
    auto irrigated = in.Build();
    ClimVar scenario;
    scenario.Set(SUMIRRI, 5.0f);
    // The scenario has to be applied before the index is built, as the rain total is taken then:
    // 12 x 30 = 360 mm of rain plus 26 weeks of 5 mm make 490.
    irrigated->ApplyScenario(scenario);
    const EcoIndex index(With({}), *irrigated, true);
    EXPECT_NEAR(index.GetValue(RESULT_RAIN), 360.0f + 26.0f * 5.0f, 1e-3f);
}

TEST_F(CombineTest, FreedComponentsAreRebuiltAlike) {
    const Species species = With({{"TTHW", 20}, {"MTHW", 0.2f}, {"PHW", halfRate}});
    EcoIndex kept(species, *climate, false);
    EcoIndex freed(species, *climate, true);
    EXPECT_TRUE(kept.HasComponents());
    EXPECT_FALSE(freed.HasComponents());
    // GetComponent only reports what is in memory, whereas GetWeekly below rebuilds freed
    // components from the climate passed to it.
    EXPECT_EQ(freed.GetComponent(0), nullptr);
    for (int id = 0; id < RESULT_COUNT; ++id) EXPECT_EQ(kept.GetValue(id), freed.GetValue(id));

    // EI and the rain total have no weekly series and -1 is no id, so these are turned down before
    // any rebuilding.
    EXPECT_EQ(freed.GetWeekly(RESULT_EI, *climate), nullptr);
    EXPECT_EQ(freed.GetWeekly(RESULT_RAIN, *climate), nullptr);
    EXPECT_EQ(freed.GetWeekly(-1, *climate), nullptr);
    EXPECT_FALSE(freed.HasComponents());  // none of those rebuilt anything
    for (int id = 0; id < COMPONENT_COUNT; ++id) {
        const float* a = kept.GetWeekly(id, *climate);
        const float* b = freed.GetWeekly(id, *climate);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Compared bit by bit, with no tolerance: a rebuilt series must come from the same
        // calculation on the same inputs.
        EXPECT_EQ(std::memcmp(a, b, 52 * sizeof(float)), 0) << id;
    }
    EXPECT_TRUE(freed.HasComponents());
    // Combining again leaves the results as they were.
    const float ei = freed.GetValue(RESULT_EI);
    // Combine must start again from the components. Reducing the stored EI a second time would
    // turn 0.25 into 0.125.
    freed.Combine(*climate);
    EXPECT_EQ(freed.GetValue(RESULT_EI), ei);
    freed.FreeComponents();
    freed.Combine(*climate);  // no components: nothing
    EXPECT_EQ(freed.GetValue(RESULT_EI), ei);
}

TEST_F(CombineTest, ComponentsAreTheNamedSeries) {
    const Species species = With({{"PHW", halfRate}, {"TTHW", 20}, {"MTHW", 0.2f}});
    EcoIndex index(species, *climate, false);
    // The base of 10 is the species' DV0. This sum is built first because the interaction stress
    // takes it as an input; the two +1 arguments select the hot and the wet side.
    const DayDegree dd0(*climate, species, 10.0f);
    EXPECT_EQ(std::memcmp(index.GetWeekly(RESULT_DD, *climate), dd0.Weekly(), 52 * sizeof(float)), 0);
    const InteractStress hotWet(*climate, dd0, species, +1, +1);
    EXPECT_EQ(std::memcmp(index.GetWeekly(RESULT_HWS, *climate), hotWet.Weekly(), 52 * sizeof(float)), 0);
    // The address is compared, so the index must refer to the caller's species and not to a copy.
    EXPECT_EQ(&index.GetSpecies(), &species);
}

// ---------------------------------------------------------------------------------------------

TEST(EcoIndexYears, StateContinuesFromThePrecedingYear) {
    TestOptions options;
    MonthlyInputs in;
    in.latitude = 45.0f;
    in.tmin = {-8, -6, -2, 3, 8, 12, 14, 13, 9, 4, -1, -6};
    in.tmax = {0, 2, 7, 13, 19, 23, 26, 25, 20, 13, 6, 1};
    in.rain = {50, 40, 45, 50, 60, 70, 60, 55, 50, 55, 60, 55};
    const auto base = in.Build();
    // Both years are made from the same base climate, so year 1 differs from year 0 only in what
    // is carried over.
    const Climate year0(*base, nullptr, base.get());
    const Climate year1(*base, &year0, base.get());
    // TTCS is -2 while the minimum is -6 in December and -8 in January, so the cold spell runs
    // across the turn of the year, which is the case the carried state is for.
    const Species species = MakeSpecies({{"DV0", 5}, {"DV1", 10}, {"DV2", 22}, {"DV3", 30},
                                         {"SM0", 0.1f}, {"SM1", 0.3f}, {"SM2", 1.0f},
                                         {"SM3", 1.5f}, {"DPD0", 10}, {"DPT0", 2}, {"DPT1", 5},
                                         {"DPD", 60}, {"TTCS", -2}, {"THCS", 0.001f},
                                         {"SMDS", 0.3f}, {"HDS", 0.01f}});
    const EcoIndex first(species, year0, nullptr);
    const EcoIndex second(species, year1, &first);
    EXPECT_TRUE(second.HasComponents());

    // The diapause and the cold and dry stresses of year 1 start from year 0's state.
    const DayDegree dd0(year1, species, 5.0f);
    // GetComponent returns the common base type; the casts hold only because each id is paired
    // with the class of its component.
    const DiapIndex diapause(year1, species,
                             static_cast<const DiapIndex*>(first.GetComponent(RESULT_DI)));
    const TempStress cold(year1, dd0, species, -1,
                          static_cast<const TempStress*>(first.GetComponent(RESULT_CS)));
    // Without a preceding year, the end of the same year stands in for the weeks before week 0. As
    // both years are alike, this has to give the same sum as the carried spell, apart from
    // rounding.
    const TempStress coldAlone(year1, dd0, species, -1, nullptr);
    EXPECT_EQ(second.GetValue(RESULT_DI), diapause.Annual());
    EXPECT_EQ(second.GetValue(RESULT_CS), cold.Annual());
    EXPECT_GT(cold.Annual(), 0.0f);
    // A winter spell carried from year 0 is counted, as the spell before week 0 would be.
    EXPECT_NEAR(cold.Annual(), coldAlone.Annual(), 1e-4f);

    // Freed and rebuilt after the preceding year is gone: the same series as before.
    {
        // Held by pointer so that it can be destroyed in the middle of the test, while the index
        // of year 1 lives on.
        auto year0Index = std::make_unique<EcoIndex>(species, year0, nullptr);
        EcoIndex year1Index(species, year1, year0Index.get());
        // The weeks are copied out because FreeComponents ends the life of the arrays that
        // GetWeekly points to.
        std::vector<float> before(year1Index.GetWeekly(RESULT_CS, year1),
                                  year1Index.GetWeekly(RESULT_CS, year1) + 52);
        std::vector<float> diapauseBefore(year1Index.GetWeekly(RESULT_DI, year1),
                                          year1Index.GetWeekly(RESULT_DI, year1) + 52);
        year1Index.FreeComponents();
        // The rebuild below can then succeed only if year 1 has kept its own starting state and
        // does not reach back into the index of year 0.
        year0Index.reset();
        EXPECT_EQ(std::vector<float>(year1Index.GetWeekly(RESULT_CS, year1),
                                     year1Index.GetWeekly(RESULT_CS, year1) + 52),
                  before);
        EXPECT_EQ(std::vector<float>(year1Index.GetWeekly(RESULT_DI, year1),
                                     year1Index.GetWeekly(RESULT_DI, year1) + 52),
                  diapauseBefore);
    }

    // A previous year without components counts as none.
    const EcoIndex freed(species, year0, true);
    // The freed index still has its annual results, but these hold no end-of-year state. The
    // components of a year must therefore be kept until the next year's index is built; otherwise
    // that year starts afresh without any error.
    const EcoIndex orphan(species, year1, &freed);
    const EcoIndex alone(species, year1, static_cast<const EcoIndex*>(nullptr));
    for (int id = 0; id < RESULT_COUNT; ++id) EXPECT_EQ(orphan.GetValue(id), alone.GetValue(id));
}

}  // namespace
