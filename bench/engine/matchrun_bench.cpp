// A Match Climates run as a Run press drives the engine (targets, the world selection, the
// matching parameters, then 5-percent slices and, with one target, the ranking), beside its
// floor: the same matching of the same targets and locations on plain monthly arrays made
// beforehand, with the same ranking. Both run in one program, one after the other, so that the
// load of the machine falls on both; the floor's values are checked against the run's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/besidefloor.h"
#include "engine/climate.h"
#include "engine/matchclim.h"
#include "engine/matchindex.h"
#include "foundation/globaloptions.h"
#include "metdata/locationselection.h"
#include "metdata/metdatabase.h"

namespace {

const std::string kSelection = std::string(VELDRIX_SOURCE_DIR) + "/data/sel/world.sel";
const float kFactor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
const float kWeight[5] = {1, 1, 1, 0, 1};
constexpr float kEquatorLatitude = 10.0f;

struct Environment {
    TGlobalOptions options;
    bool usable = false;
    std::int32_t targets[MatchClim::kMaxTargets] = {};
    bool months[12];

    Environment() {
        SetOptions(&options);
        std::fill(months, months + 12, true);
        const std::string file = std::string(VELDRIX_SOURCE_DIR) + "/data/metdata.bmt";
        MetDatabase* base = std::filesystem::exists(file) ? setMetDatabase(file.c_str()) : nullptr;
        usable = base && !base->isEmpty() && base->isValid() && std::filesystem::exists(kSelection);
        if (!usable) return;
        const Directory& directory = base->getDirectory();
        for (int t = 0; t < MatchClim::kMaxTargets; ++t)
            targets[t] = directory.getLocation(t * directory.getNumLocations() / 5)->key;
    }
};

Environment& Env() {
    static Environment environment;
    return environment;
}

// What the run dialog asks of the engine at a Run press, with no scenario.
void RunPress(MatchClim& run, int targets) {
    const Environment& env = Env();
    run.ClearScenario();
    run.ClearTargetScenario();
    run.SetTargets(targets, env.targets);
    run.SetSelection(kSelection);
    run.SetEnvironment(kEquatorLatitude, kFactor, kWeight, env.months, -1);
    int percent = 0;
    while (run.Run(5, &percent) == RUN_OK) {
    }
}

// One place's monthly series in the order the matching takes them, and its latitude.
struct PlainClimate {
    float latitude = 0.0f;
    std::array<std::array<float, 12>, 5> series{};
};

PlainClimate PlainOf(const LocationData& record) {
    float rain[12];
    for (int m = 0; m < 12; ++m) rain[m] = static_cast<float>(record.rainfall[m]);
    const MonthlyClimate climate(record.latitude, record.minTemperature, record.maxTemperature, rain,
                                 record.humidity9am, record.humidity3pm);
    PlainClimate plain;
    plain.latitude = climate.GetLatitude();
    const int kinds[5] = {CLIM_MINTEMP, CLIM_MAXTEMP, CLIM_RAINFALL, CLIM_RH9, CLIM_RH15};
    for (int s = 0; s < 5; ++s)
        std::copy_n(climate.Monthly(kinds[s]), 12, plain.series[static_cast<std::size_t>(s)].begin());
    return plain;
}

// The floor's input: the targets and the selection's locations as plain arrays.
struct PlainInput {
    std::vector<PlainClimate> targets;
    std::vector<PlainClimate> locations;
};

PlainInput PlainInputOf(int targets) {
    const Environment& env = Env();
    PlainInput input;
    MetDatabase* base = getMetDatabase();
    for (int t = 0; t < targets; ++t) {
        LocationData record;
        base->getLocation(env.targets[t], &record);
        input.targets.push_back(PlainOf(record));
    }
    TLocationSelection selection;
    selection.read(kSelection.c_str());
    TLocationIterator iterator(&selection);
    for (long i = 0; iterator.at(i); ++i) input.locations.push_back(PlainOf(iterator.getLocationData()));
    return input;
}

struct PlainResults {
    std::vector<std::array<float, MATCH_RESULT_COUNT>> values[MatchClim::kMaxTargets];
    std::vector<std::pair<int, float>> order;
};

// The matching on the plain arrays, and the ranking of a one-target run.
void PlainMatch(const PlainInput& input, PlainResults& out) {
    const Environment& env = Env();
    MatchEnvironment environment(kEquatorLatitude, kFactor, kWeight, env.months, -1);
    const std::size_t n = input.locations.size();
    const std::size_t targets = input.targets.size();
    for (std::size_t t = 0; t < targets; ++t) out.values[t].resize(n);
    const float* targetSeries[MatchClim::kMaxTargets][5];
    for (std::size_t t = 0; t < targets; ++t)
        for (int s = 0; s < 5; ++s) targetSeries[t][s] = input.targets[t].series[static_cast<std::size_t>(s)].data();
    for (std::size_t i = 0; i < n; ++i) {
        const PlainClimate& l = input.locations[i];
        const float* const series[5] = {l.series[0].data(), l.series[1].data(), l.series[2].data(), l.series[3].data(),
                                        l.series[4].data()};
        for (std::size_t t = 0; t < targets; ++t)
            environment.Compare(input.targets[t].latitude, targetSeries[t], l.latitude, series,
                                out.values[t][i].data());
    }
    out.order.clear();
    if (targets != 1) return;
    out.order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.order.emplace_back(static_cast<int>(i), out.values[0][i][MATCH_COMPOSITE]);
    std::stable_sort(out.order.begin(), out.order.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
}

// Whether the run holds what the floor computed, bit for bit, in the same order.
bool SameResults(const MatchClim& run, const PlainResults& plain, int targets) {
    const int n = static_cast<int>(plain.values[0].size());
    if (run.GetNumProcessed() != n) return false;
    for (int t = 0; t < targets; ++t)
        for (int i = 0; i < n; ++i) {
            const int processed = targets == 1 ? plain.order[static_cast<std::size_t>(i)].first : i;
            for (int id = 0; id < MATCH_RESULT_COUNT; ++id) {
                float value = 0.0f;
                if (run.GetMatchValue(t, i, id, &value) != RUN_OK) return false;
                const float expected =
                    plain.values[t][static_cast<std::size_t>(processed)][static_cast<std::size_t>(id)];
                if (std::memcmp(&value, &expected, sizeof value) != 0) return false;
            }
        }
    return true;
}

// Every iteration times the floor and then the run press, so that both see the same load; the
// counters give the minimum and the median of each in microseconds and their ratios.
void MatchRunBesideFloor(benchmark::State& state) {
    if (!Env().usable) {
        state.SkipWithError("data/metdata.bmt or data/sel/world.sel is not built");
        return;
    }
    const int targets = static_cast<int>(state.range(0));
    const PlainInput input = PlainInputOf(targets);
    PlainResults plain;
    MatchClim run(nullptr);
    BesideFloor times;
    using Clock = std::chrono::steady_clock;
    auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        PlainMatch(input, plain);
        benchmark::ClobberMemory();
        const Clock::time_point matched = Clock::now();
        RunPress(run, targets);
        benchmark::ClobberMemory();
        const Clock::time_point ran = Clock::now();
        times.Add(us(ran - matched), us(matched - start));
    }
    if (!SameResults(run, plain, targets)) state.SkipWithError("the run and the plain matching differ");
    state.counters["locations"] = run.GetNumProcessed();
    times.Report(state, "us");
}
BENCHMARK(MatchRunBesideFloor)->Arg(1)->Arg(5)->ArgName("targets")->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
