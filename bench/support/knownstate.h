// What the window benchmarks need so that every figure starts from the same state: a window
// destroyed at once together with its widgets, and the resident size of the process, checked
// after every repetition to stay where it was. A failed check fails its benchmark and makes the
// benchmark program exit non-zero.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window.h"

// Deletes what windows handed to Qt to delete later: the windows closed by CloseWindow and the
// widgets of destroyed windows. Qt deletes such widgets only from an event loop, and a benchmark
// runs none, so without this every widget's data would stay until the process ends.
inline void DeleteLaterNow() {
    QCoreApplication::processEvents();  // the windows' own queued deletes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Destroys the window, deletes it and its widgets.
inline void DestroyNow(fw::Window* window) {
    window->Destroy();
    delete window;
    DeleteLaterNow();
}

// The resident size in MB, after the allocator has given back the free memory it holds (unless
// trim is false: reading it alone leaves the caches of the processor as they were). With
// fileMB, also the part of it in pages of files (the code of the program and its libraries,
// fonts), which the kernel may drop and read in again as other processes need memory.
inline double ResidentMB(bool trim = true, double* fileMB = nullptr) {
    if (trim) malloc_trim(0);
    long pages = 0, resident = 0, shared = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld %ld", &pages, &resident, &shared) != 3) resident = shared = 0;
        std::fclose(statm);
    }
    const double pageMB = static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
    if (fileMB) *fileMB = static_cast<double>(shared) * pageMB;
    return static_cast<double>(resident) * pageMB;
}

// Whether a check of a benchmark failed in this process; the benchmark program's exit status.
inline bool& CheckFailed() {
    static bool failed = false;
    return failed;
}

// Fails the benchmark with the reason, and the program with it.
inline void FailCheck(benchmark::State& state, const std::string& reason) {
    CheckFailed() = true;
    state.SkipWithError(reason.c_str());
}

// VELDRIX_BENCH_LEAK_KB=n makes every resident-size check first leak n KB, written to so that
// they are resident: a run with it shows that the check catches a leak of that size in each
// repetition.
inline void LeakForTheCheck() {
    static const long kilobytes = [] {
        const char* set = std::getenv("VELDRIX_BENCH_LEAK_KB");
        return set ? std::max(0L, std::strtol(set, nullptr, 10)) : 0L;
    }();
    if (kilobytes == 0) return;
    const std::size_t bytes = static_cast<std::size_t>(kilobytes) * 1024;
    void* leaked = std::malloc(bytes);
    if (leaked) std::memset(leaked, 1, bytes);
    benchmark::DoNotOptimize(leaked);
}

// The bytes the allocator has handed out and not had back, in KB: those of every arena (the
// benchmark's thread's and those of the threads of Qt's pool, which bench/support/
// windowbenchmain.cpp starts before any benchmark) and the mapped blocks. Exact to the byte,
// where the resident size moves by whole pages and with what the allocator keeps for later, as
// that main turns off glibc's caches of each thread, whose blocks would count as in use.
inline double HeapInUseKB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// The slack of the checks, each set from clean runs of every benchmark (bench/README.md):
// - totalMB: what a repetition may leave resident above the start once its windows are gone;
// - jitterMB and perRepetitionMB: how far the resident size may stand above the first
//   repetition of its kind, at once and for each repetition since (the pages the allocator and
//   Qt keep come and go by tens of KB);
// - heapJitterKB and heapPerRepetitionKB: the same for the heap in use, which a clean
//   repetition leaves where it found it to within a few hundred bytes, so that a leak of 4 KB a
//   repetition fails within a few repetitions.
struct CheckSlack {
    double totalMB = 8.0;
    double jitterMB = 0.25;
    double perRepetitionMB = 0.016;
    double heapJitterKB = 16.0;
    double heapPerRepetitionKB = 1.0;
};

// A measured heap growth of a clean repetition, allowed by the benchmark it applies to on top of
// the default slack: a Match Climates round (run, table, map) grows it by 3.1 to 3.5 KB. Its
// cause is not traced; its windows have their own icons, which Qt's pixmap cache keeps once.
constexpr double kHeapPixmapsOfMatchRoundKB = 4.0;

// The resident size and the heap in use at the start of the measured repetitions (after a
// warm-up that filled Qt's caches), checked after each repetition:
// - Returned, once the repetition's windows are gone: the resident size at most totalMB above
//   the start;
// - Returned and Kept (after a repetition that keeps its window open, such as a repaint or a
//   save of a table shown once), each against the first of its kind: the resident size and the
//   heap in use at most their jitter and their slack per repetition since above it, so that a
//   small leak of every repetition fails within a few repetitions, not only once it has added up
//   to the total.
// An iteration that fails fails the benchmark, since the next figure would start from another
// state. Counters: rss_start_MB, rss_end_MB, rss_left_MB (the most a repetition left above the
// start), rss_growth_MB (the most above the first repetition of its kind), heap_growth_KB (the
// same for the heap in use), heap_per_rep_KB (the heap's growth from the first to the last
// check, per repetition) and rss_checks.
class ResidentCheck {
public:
    explicit ResidentCheck(const CheckSlack& slack = CheckSlack()) : start_(ResidentMB()), slack_(slack) {}

    // After a repetition whose windows are gone. False, with the benchmark failed, when it left
    // too much behind.
    bool Returned(benchmark::State& state) {
        const double level = Level();
        left_ = std::max(left_, level - start_);
        if (level - start_ > slack_.totalMB) {
            FailCheck(state, "a repetition left " + std::to_string(level - start_) + " MB resident");
            return false;
        }
        return Steady(state, returned_, level, heap_);
    }

    // After a repetition that keeps its windows open; false as for Returned. The allocator is not
    // asked to give back what it holds, which between such repetitions stays the same, so that
    // the next repetition finds the processor's caches as the one before left them.
    bool Kept(benchmark::State& state) {
        const double level = Level(false);
        return Steady(state, kept_, level, heap_);
    }

    // Kept with the benchmark's timer paused, for a loop that the timer times itself; a failed
    // check leaves it stopped, as the benchmark has ended.
    bool KeptUntimed(benchmark::State& state) {
        state.PauseTiming();
        if (!Kept(state)) return false;
        state.ResumeTiming();
        return true;
    }

    // The benchmark's iterations in batches of batch calls of step, KeptUntimed after each batch:
    // for iterations too short to be followed by a check each (reading the resident size and
    // pausing the timer cost microseconds). Stops at a failed check.
    template <class Step>
    void KeptInBatches(benchmark::State& state, benchmark::IterationCount batch, Step&& step) {
        while (state.KeepRunningBatch(batch)) {
            for (benchmark::IterationCount n = 0; n < batch; ++n) step();
            if (!KeptUntimed(state)) break;
        }
    }

    // The level the last check read.
    double Last() const { return end_; }

    void Report(benchmark::State& state) const {
        state.counters["rss_start_MB"] = start_;
        state.counters["rss_end_MB"] = end_;
        state.counters["rss_left_MB"] = left_;
        state.counters["rss_growth_MB"] = growth_;
        state.counters["heap_growth_KB"] = heapGrowth_;
        state.counters["heap_per_rep_KB"] = heapPerRepetition_;
        state.counters["rss_checks"] = checks_;
    }

private:
    // The levels of one kind of repetition: the first's and how many since.
    struct Series {
        double first = 0.0;
        double firstFile = 0.0;
        double firstHeap = 0.0;
        int count = 0;
    };

    double Level(bool trim = true) {
        // What the repetition posted is given out first, as the program's event loop would: a
        // benchmark runs none, and events left in the queue would read as growth.
        QCoreApplication::processEvents();
        LeakForTheCheck();
        end_ = ResidentMB(trim, &endFile_);
        heap_ = HeapInUseKB();
        ++checks_;
        return end_;
    }

    bool Steady(benchmark::State& state, Series& series, double level, double heap) {
        if (series.count++ == 0) {
            series.first = level;
            series.firstFile = endFile_;
            series.firstHeap = heap;
            return true;
        }
        const int since = series.count - 1;
        const double growth = level - series.first;
        const double heapGrowth = heap - series.firstHeap;
        growth_ = std::max(growth_, growth);
        heapGrowth_ = std::max(heapGrowth_, heapGrowth);
        heapPerRepetition_ = heapGrowth / since;
        const double allowed = slack_.jitterMB + slack_.perRepetitionMB * since;
        if (growth > allowed) {
            // The pages of files apart, since a leak is none of them.
            FailCheck(state, "the resident size grew by " + std::to_string(growth * 1e3) + " KB in " +
                                 std::to_string(since) + " repetitions (" + std::to_string(allowed * 1e3) +
                                 " KB allowed; " + std::to_string((endFile_ - series.firstFile) * 1e3) +
                                 " KB of it in pages of files)");
            return false;
        }
        const double heapAllowed = slack_.heapJitterKB + slack_.heapPerRepetitionKB * since;
        if (heapGrowth > heapAllowed) {
            FailCheck(state, "the heap in use grew by " + std::to_string(heapGrowth) + " KB in " +
                                 std::to_string(since) + " repetitions (" + std::to_string(heapAllowed) +
                                 " KB allowed)");
            return false;
        }
        return true;
    }

    double start_;
    CheckSlack slack_;
    double end_ = 0.0;
    double endFile_ = 0.0;  // the part of end_ in pages of files
    double heap_ = 0.0;
    double left_ = 0.0;
    double growth_ = 0.0;
    double heapGrowth_ = 0.0;
    double heapPerRepetition_ = 0.0;
    int checks_ = 0;
    Series returned_;
    Series kept_;
};
