// The first Compare Locations run of two species over a base of 100,000 locations, driven in
// 5-percent slices as the run dialog drives it, with the heap it needs and the process's RSS.
//
// The program replaces the global operator new and delete to count the bytes in use (by the
// allocator's usable size of each block) and their peak. "heap peak" is the peak above what was
// in use when the iteration began: the run itself, from its creation to its deletion. "peak RSS"
// is the process's maximum resident set (getrusage) over the whole program: it includes the
// opened base of 100,000 locations, the writing of that base at start-up and the libraries;
// "RSS before run" is that maximum before the first run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "bench/engine/benchspecies.h"
#include "engine/comploc.h"
#include "foundation/globaloptions.h"
#include "jitteredbase.h"
#include "metdata/metdatabase.h"

namespace {

std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void* Allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const long long now = heapInUse += static_cast<long long>(malloc_usable_size(p));
    long long peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Release(void* p) noexcept {
    if (!p) return;
    heapInUse -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

constexpr int kLocations = 100000;

struct LargeBase {
    TGlobalOptions options;
    std::unique_ptr<SpeciesStore> store;
    bool usable = false;
    long setUpRss = 0;  // kB

    LargeBase() {
        SetOptions(&options);
        const std::string& file = JitteredBase(kLocations);
        MetDatabase* base = file.empty() ? nullptr : setMetDatabase(file.c_str());
        usable = base && base->getNumLocations() == kLocations && base->isValid();
        store = BenchSpeciesStore("veldrix-comploc-bench");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        setUpRss = usage.ru_maxrss;
    }
};

void FirstRunOfTwoSpecies(benchmark::State& state) {
    static LargeBase base;
    if (!base.usable) {
        state.SkipWithError("the base of 100,000 locations could not be made");
        return;
    }
    long long runPeak = 0;
    for (auto _ : state) {
        const long long before = heapInUse.load();
        heapPeak = before;
        {
            CompLoc run(nullptr, base.store.get());
            run.SetSelection("norvik");
            run.SetSpecies(0, "First");
            run.SetSpecies(1, "Second");
            int percent = 0;
            while (run.Run(5, &percent) == RUN_OK) {
            }
            if (run.GetNumProcessed() != kLocations) state.SkipWithError("the run did not process every location");
        }
        runPeak = std::max(runPeak, heapPeak.load() - before);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["heap peak MB"] = static_cast<double>(runPeak) / 1e6;
    state.counters["peak RSS MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;  // ru_maxrss is in kB
    state.counters["RSS before run MB"] = static_cast<double>(base.setUpRss) / 1e3;
    state.counters["locations"] = kLocations;
}
BENCHMARK(FirstRunOfTwoSpecies)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
