// What the window benchmarks need so that every figure starts from the same state: a window
// destroyed at once together with its widgets, and the resident size of the process, checked to
// come back to where it was once the windows of an iteration are gone.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cstdio>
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

// The resident size in MB, after the allocator has given back the free memory it holds.
inline double ResidentMB() {
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// The resident size at the start of the measured iterations (after a warm-up that filled Qt's
// caches), checked after each iteration once its windows are gone: an iteration that leaves more
// than slackMB behind fails the benchmark, since the next figure would then start from another
// state. Counters: rss_start_MB, rss_end_MB, rss_left_MB (the most left behind by an iteration).
class ResidentCheck {
public:
    explicit ResidentCheck(double slackMB = 8.0) : start_(ResidentMB()), slack_(slackMB) {}

    // False, with the benchmark failed, when the iteration left too much behind.
    bool Returned(benchmark::State& state) {
        end_ = ResidentMB();
        left_ = std::max(left_, end_ - start_);
        if (end_ - start_ <= slack_) return true;
        state.SkipWithError(("an iteration left " + std::to_string(end_ - start_) + " MB resident").c_str());
        return false;
    }

    void Report(benchmark::State& state) const {
        state.counters["rss_start_MB"] = start_;
        state.counters["rss_end_MB"] = end_;
        state.counters["rss_left_MB"] = left_;
    }

private:
    double start_;
    double slack_;
    double end_ = 0.0;
    double left_ = 0.0;
};
