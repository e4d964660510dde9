// Reading the default met-data base: opening it, walking every location through the built-in
// selection, and looking locations up by key and directory position; and opening a base of
// 100,000 locations made from it by jittering positions.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "jitteredbase.h"
#include "metdata/locationselection.h"
#include "metdata/metdatabase.h"

namespace {

// Times the met-data base at three levels: opening it, walking a selection of it, and fetching
// single records by key. Benchmarks that only open use MetDatabase::open and hold the result
// themselves. Those that walk call setMetDatabase first, because the selection and its iterator
// are not handed a base. Each one returns early, marked as skipped, when the file is absent.
const std::string kBaseFile = DefaultBaseFile();

// On false the state already carries the skip message, so the caller only has to return before its
// timed loop.
bool haveBase(benchmark::State& state) {
    if (std::filesystem::exists(kBaseFile)) return true;
    state.SkipWithError("data/metdata.bmt has not been built");
    return false;
}

void OpenBase(benchmark::State& state) {
    if (!haveBase(state)) return;
    for (auto _ : state) {
        // The base goes out of scope at the end of the pass, so each pass opens the file anew.
        const auto base = MetDatabase::open(kBaseFile);
        benchmark::DoNotOptimize(base->getNumLocations());
    }
}
BENCHMARK(OpenBase)->Unit(benchmark::kMillisecond);

void ReadEveryLocation(benchmark::State& state) {
    if (!haveBase(state)) return;
    setMetDatabase(kBaseFile.c_str());
    TLocationSelection all;
    all.read("norvik");
    long locations = 0;
    for (auto _ : state) {
        TLocationIterator iterator(&all);
        float sum = 0;
        for (bool more = iterator.first(); more; more = iterator.next()) {
            const LocationData& r = iterator.getLocationData();
            // Takes one value from each of three monthly arrays, so that the record is really read
            // and the sum depends on it.
            sum += r.maxTemperature[0] + r.rainfall[6] + r.humidity3pm[11];
        }
        benchmark::DoNotOptimize(sum);
        // Added up over all passes, so the counter below needs only the plain rate flag.
        locations += iterator.getNumLocations();
    }
    state.counters["locations/s"] = benchmark::Counter(static_cast<double>(locations), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadEveryLocation)->Unit(benchmark::kMicrosecond);

void OpenAndReadEveryLocation(benchmark::State& state) {
    if (!haveBase(state)) return;
    for (auto _ : state) {
        // Inside the loop on purpose: a pass covers opening the base, reading the selection and
        // the whole walk.
        setMetDatabase(kBaseFile.c_str());
        TLocationSelection all;
        all.read("norvik");
        TLocationIterator iterator(&all);
        float sum = 0;
        for (bool more = iterator.first(); more; more = iterator.next()) sum += iterator.getLocationData().latitude;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(OpenAndReadEveryLocation)->Unit(benchmark::kMillisecond);

void LookUpEveryKeyAndPosition(benchmark::State& state) {
    if (!haveBase(state)) return;
    const MetDatabase* base = setMetDatabase(kBaseFile.c_str());
    const Directory& directory = base->getDirectory();
    LocationData record;
    for (auto _ : state) {
        for (int i = 0; i < directory.getNumLocations(); ++i) {
            // The directory turns a position into a key and the base turns that key back into a
            // record, so both look-ups are timed; one record is reused throughout.
            base->getLocation(directory.getLocation(i)->key, &record);
            benchmark::DoNotOptimize(record.elevation);
        }
    }
}
BENCHMARK(LookUpEveryKeyAndPosition)->Unit(benchmark::kMicrosecond);

void OpenBase100000(benchmark::State& state) {
    if (!haveBase(state)) return;
    // Obtained before the loop, so making the large base is not timed; an empty name means it
    // could not be made.
    const std::string& file = JitteredBase(100000);
    if (file.empty()) {
        state.SkipWithError("the base of 100,000 locations could not be made");
        return;
    }
    for (auto _ : state) {
        const auto base = MetDatabase::open(file);
        if (base->getNumLocations() != 100000 || !base->isValid()) state.SkipWithError("the base did not open whole");
    }
}
BENCHMARK(OpenBase100000)->Unit(benchmark::kMillisecond);

}  // namespace
