// Speed of the weekly model: location-years per second for building a climate and running one
// or two species over it, and for the parts on their own.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/climate.h"
#include "engine/ecoindex.h"
#include "engine/species.h"
#include "foundation/globaloptions.h"

namespace {

// Feeds invented monthly climates through Climate and then EcoIndex, with the building, the
// species run and a scenario change timed in different mixes. The locations are made once and
// shared, and each benchmark first calls Options() because the engine takes its options from a
// global pointer. Setup stays outside the timed loops, and a result is read in each pass so that
// the compiler cannot drop the work.
struct Location {
    float latitude;
    float tmin[12], tmax[12], rain[12], rh9[12], rh15[12];
};

// A spread of invented locations from the tropics to high latitudes, both hemispheres.
std::vector<Location> MakeLocations(int count) {
    std::vector<Location> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Location& l = list[static_cast<size_t>(i)];
        // Runs from -60 up to just short of 60: with a count of 1024, entry 300 lies at about
        // -24.8 and the last at about 59.9.
        l.latitude = -60.0f + 120.0f * static_cast<float>(i) / static_cast<float>(count);
        const float warmth = 28.0f - 0.4f * (l.latitude < 0 ? -l.latitude : l.latitude);
        for (int m = 0; m < 12; ++m) {
            // April to September is the warm half in the north, and the second factor flips that
            // in the south. January at -30 gives -1 times -1, so +1; latitude 0 counts as north.
            const float season = (m < 3 || m > 8 ? -1.0f : 1.0f) * (l.latitude < 0 ? -1.0f : 1.0f);
            l.tmin[m] = warmth - 10.0f + 6.0f * season;
            l.tmax[m] = warmth + 6.0f * season;
            l.rain[m] = 20.0f + static_cast<float>((i * 7 + m * 13) % 120);
            l.rh9[m] = 60.0f + static_cast<float>((i + m) % 30);
            // Every fifth location has zero here in all twelve months; the others range from 40 to
            // 69.
            l.rh15[m] = (i % 5 == 0) ? 0.0f : 40.0f + static_cast<float>((i + 2 * m) % 30);
        }
    }
    return list;
}

// Builds a species from one fixed table, in which only DV0, DV1 and DPD0 depend on the arguments.
// DV1 stays 6 above dv0, so 8 gives 14; a dv0 of 21 or more would no longer leave DV1 below DV2.
Species MakeSpecies(const char* name, float dv0, float dpd0) {
    Species s(name);
    const struct { int index; float value; } values[] = {
        {DV0, dv0}, {DV1, dv0 + 6}, {DV2, 27}, {DV3, 33}, {PDD, 500}, {SM0, 0.1f}, {SM1, 0.3f},
        {SM2, 0.9f}, {SM3, 1.5f}, {DPD0, dpd0}, {DPT0, 8}, {DPT1, 11}, {DPD, 30}, {LT0, 12},
        {LT1, 9}, {TTCS, 2}, {THCS, 0.001f}, {DTCS, 10}, {DHCS, 0.0002f}, {TTHS, 34},
        {THHS, 0.002f}, {DTHS, 5}, {DHHS, 0.0001f}, {SMDS, 0.15f}, {HDS, 0.003f}, {SMWS, 1.3f},
        {HWS, 0.001f}, {DTCD, 10}, {MTCD, 0.2f}, {PCD, 0.0001f}, {DTCW, 10}, {MTCW, 1.2f},
        {PCW, 0.0001f}, {TTHD, 30}, {MTHD, 0.2f}, {PHD, 0.0002f}, {TTHW, 28}, {MTHW, 1.2f},
        {PHW, 0.0002f}};
    for (const auto& v : values) s.SetParam(v.index, v.value, true);
    return s;
}

const std::vector<Location>& Locations() {
    static const std::vector<Location> list = MakeLocations(1024);
    return list;
}

TGlobalOptions& Options() {
    static TGlobalOptions options;
    // Installed again on each call, so a benchmark gets these options whatever was set before it;
    // the static object keeps the pointer valid afterwards.
    SetOptions(&options);
    return options;
}

void BM_ClimateOnly(benchmark::State& state) {
    Options();
    const auto& locations = Locations();
    size_t i = 0;
    for (auto _ : state) {
        const Location& l = locations[i++ % locations.size()];
        Climate climate(l.latitude, l.tmin, l.tmax, l.rain, l.rh9, l.rh15);
        benchmark::DoNotOptimize(climate.Value(CLIM_SOILMOISTURE, 51));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClimateOnly);

void BM_ClimateAndSpecies(benchmark::State& state) {
    Options();
    const auto& locations = Locations();
    const Species first = MakeSpecies("first", 8, 10.5f);
    const Species second = MakeSpecies("second", 5, 0);
    // With an argument of 2 both species run over the same climate, which is still built once per
    // pass.
    const bool two = state.range(0) == 2;
    size_t i = 0;
    for (auto _ : state) {
        const Location& l = locations[i++ % locations.size()];
        Climate climate(l.latitude, l.tmin, l.tmax, l.rain, l.rh9, l.rh15);
        EcoIndex a(first, climate, true);
        benchmark::DoNotOptimize(a.GetValue(RESULT_EI));
        if (two) {
            EcoIndex b(second, climate, true);
            benchmark::DoNotOptimize(b.GetValue(RESULT_EI));
        }
    }
    // Location-years per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClimateAndSpecies)->Arg(1)->Arg(2);

void BM_SpeciesOnly(benchmark::State& state) {
    Options();
    // One fixed southern location, at about -24.8; 300 divides by 5, so its rh15 values are all
    // zero.
    const Location& l = Locations()[300];
    const Climate climate(l.latitude, l.tmin, l.tmax, l.rain, l.rh9, l.rh15);
    const Species species = MakeSpecies("first", 8, 10.5f);
    for (auto _ : state) {
        EcoIndex index(species, climate, true);
        benchmark::DoNotOptimize(index.GetValue(RESULT_EI));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpeciesOnly);

void BM_ClimateWithScenario(benchmark::State& state) {
    Options();
    const auto& locations = Locations();
    ClimVar scenario;
    scenario.Set(EQULAT, 10);
    scenario.Set(WINMININC, 1.5f);
    scenario.Set(SUMMAXINC, 2.0f);
    scenario.Set(WINRAININC, 5);
    scenario.Set(SUMIRRI, 4);
    const Species species = MakeSpecies("first", 8, 10.5f);
    size_t i = 0;
    for (auto _ : state) {
        const Location& l = locations[i++ % locations.size()];
        Climate climate(l.latitude, l.tmin, l.tmax, l.rain, l.rh9, l.rh15);
        // Applied to a climate built in this same pass, so changes cannot pile up, and before the
        // index, so that the species runs on the changed climate.
        climate.ApplyScenario(scenario);
        EcoIndex index(species, climate, true);
        benchmark::DoNotOptimize(index.GetValue(RESULT_EI));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClimateWithScenario);

}  // namespace
