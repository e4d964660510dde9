// Compare Locations and Match Climates runs over the whole default met-data base, driven in
// 5-percent slices as the run dialog drives them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/engine/benchspecies.h"
#include "engine/comploc.h"
#include "engine/matchclim.h"
#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"

namespace {

// Drives complete engine runs to their end over one shared setup. Base() builds the options,
// met-data base and species store on first use and keeps them for the life of the program, so the
// global options pointer and the store pointer handed to a run stay valid. A benchmark checks the
// usable flag before anything else, sets its run up once, and then resets and repeats it in the
// timed loop.
struct DefaultBase {
    TGlobalOptions options;
    std::unique_ptr<SpeciesStore> store;
    bool usable = false;

    DefaultBase()
    {
        SetOptions(&options);
        const std::string file = std::string(VELDRIX_SOURCE_DIR) + "/data/metdata.bmt";
        MetDatabase* base = std::filesystem::exists(file) ? setMetDatabase(file.c_str()) : nullptr;
        usable = base && !base->isEmpty() && base->isValid();
        store = BenchSpeciesStore("veldrix-runs-bench");
    }
};

DefaultBase& Base()
{
    static DefaultBase base;
    return base;
}

// The work is done in the loop condition: each call advances the run by a slice, and the first
// status other than RUN_OK ends it.
void RunInSlices(RunBase& run)
{
    int percent = 0;
    while (run.Run(5, &percent) == RUN_OK) {
    }
}

void CompareLocations(benchmark::State& state)
{
    DefaultBase& base = Base();
    if (!base.usable) {
        state.SkipWithError("data/metdata.bmt is not built");
        return;
    }
    CompLoc run(nullptr, base.store.get());
    run.SetSelection("norvik");
    run.SetSpecies(0, "First");
    if (state.range(0) == 2)
        run.SetSpecies(1, "Second");
    for (auto _ : state) {
        run.Reset();
        RunInSlices(run);
    }
    state.counters["locations"] = run.GetNumLocations();
    // The invariant flag multiplies the value by the iterations before dividing by the time: 3000
    // locations with two species, run 10 times in 2 seconds, give 30,000 per second.
    state.counters["location-years/s"] = benchmark::Counter(
        static_cast<double>(run.GetNumLocations()) * state.range(0), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kIsIterationInvariant);
}
BENCHMARK(CompareLocations)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void MatchClimates(benchmark::State& state)
{
    DefaultBase& base = Base();
    if (!base.usable) {
        state.SkipWithError("data/metdata.bmt is not built");
        return;
    }
    MatchClim run(nullptr);
    const Directory& directory = getMetDatabase()->getDirectory();
    std::int32_t targets[5];
    // Spreads the targets evenly over the directory: 3000 locations give positions 0, 600, 1200,
    // 1800 and 2400. The usable check has already ruled out an empty base.
    for (int t = 0; t < 5; ++t)
        targets[t] = directory.getLocation(t * directory.getNumLocations() / 5)->key;
    // All five keys are filled in, but the benchmark argument decides how many of them the run is
    // told to take.
    run.SetTargets(static_cast<int>(state.range(0)), targets);
    run.SetSelection("norvik");
    const float factor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    const float weight[5] = {1, 1, 1, 0, 1};
    bool months[12];
    std::fill(months, months + 12, true);
    run.SetEnvironment(10.0f, factor, weight, months, -1);
    for (auto _ : state) {
        run.Reset();
        RunInSlices(run);
    }
    state.counters["locations"] = run.GetNumLocations();
}
BENCHMARK(MatchClimates)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
