// A figure measured beside its floor: each iteration times both, one right after the other, so
// that the load of the machine falls on both alike; the counters give the minimum and the median
// of each and their ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

class BesideFloor {
public:
    void Add(double figure, double floor) {
        figures_.push_back(figure);
        floors_.push_back(floor);
    }

    // Counters figure_min_<unit>, floor_min_<unit>, ratio_min and the same for the median, each
    // name after prefix (for a second measure of the same iterations, such as the time on the CPU).
    void Report(benchmark::State& state, const std::string& unit, const std::string& prefix = "") const {
        if (figures_.empty()) return;
        const double figureMin = *std::min_element(figures_.begin(), figures_.end());
        const double floorMin = *std::min_element(floors_.begin(), floors_.end());
        const double figureMedian = Median(figures_), floorMedian = Median(floors_);
        state.counters[prefix + "figure_min_" + unit] = figureMin;
        state.counters[prefix + "floor_min_" + unit] = floorMin;
        state.counters[prefix + "ratio_min"] = figureMin / floorMin;
        state.counters[prefix + "figure_median_" + unit] = figureMedian;
        state.counters[prefix + "floor_median_" + unit] = floorMedian;
        state.counters[prefix + "ratio_median"] = figureMedian / floorMedian;
    }

private:
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }

    std::vector<double> figures_;
    std::vector<double> floors_;
};
