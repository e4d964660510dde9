// Reading the default met-data base: opening it, walking every location through the built-in
// selection, and looking locations up by key and directory position; and opening a base of
// 100,000 locations made from it by jittering positions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "metdata/locationselection.h"
#include "metdata/metdatabase.h"
#include "metdata/metdatawriter.h"

namespace {

const std::string kBaseFile = std::string(VELDRIX_SOURCE_DIR) + "/data/metdata.bmt";

bool haveBase(benchmark::State& state) {
    if (std::filesystem::exists(kBaseFile)) return true;
    state.SkipWithError("data/metdata.bmt has not been built");
    return false;
}

void OpenBase(benchmark::State& state) {
    if (!haveBase(state)) return;
    for (auto _ : state) {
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
            sum += r.maxTemperature[0] + r.rainfall[6] + r.humidity3pm[11];
        }
        benchmark::DoNotOptimize(sum);
        locations += iterator.getNumLocations();
    }
    state.counters["locations/s"] = benchmark::Counter(static_cast<double>(locations), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadEveryLocation)->Unit(benchmark::kMicrosecond);

void OpenAndReadEveryLocation(benchmark::State& state) {
    if (!haveBase(state)) return;
    for (auto _ : state) {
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
            base->getLocation(directory.getLocation(i)->key, &record);
            benchmark::DoNotOptimize(record.elevation);
        }
    }
}
BENCHMARK(LookUpEveryKeyAndPosition)->Unit(benchmark::kMicrosecond);

// The default base's locations repeated to `count`, each copy moved by up to half a degree and
// given its own key and name, written once to a temporary file (removed at exit).
const std::string& JitteredBase(int count) {
    static const std::string file = [count] {
        const std::string path = (std::filesystem::temp_directory_path() / "veldrix-bench-100k.bmt").string();
        const auto base = MetDatabase::open(kBaseFile);
        const Directory& directory = base->getDirectory();
        std::vector<LocationToWrite> locations;
        locations.reserve(count);
        std::mt19937 random(24);
        std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
        for (int i = 0; i < count; ++i) {
            LocationToWrite location;
            base->getLocation(directory.getLocation(i % directory.getNumLocations())->key, &location.record);
            LocationData& r = location.record;
            r.latitude = std::max(-90.0f, std::min(90.0f, r.latitude + jitter(random)));
            r.longitude = std::max(-180.0f, std::min(180.0f, r.longitude + jitter(random)));
            r.key = 2000000 + i;
            std::snprintf(r.name, sizeof r.name, "Place %d", i);
            locations.push_back(location);
        }
        std::string error;
        if (!writeMetDatabase(path, locations, {}, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove((std::filesystem::temp_directory_path() / "veldrix-bench-100k.bmt"), ignored);
        });
        return path;
    }();
    return file;
}

void OpenBase100000(benchmark::State& state) {
    if (!haveBase(state)) return;
    const std::string& file = JitteredBase(100000);
    for (auto _ : state) {
        const auto base = MetDatabase::open(file);
        if (base->getNumLocations() != 100000 || !base->isValid()) state.SkipWithError("the base did not open whole");
    }
}
BENCHMARK(OpenBase100000)->Unit(benchmark::kMillisecond);

}  // namespace
