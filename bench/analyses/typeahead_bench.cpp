// The location picker's type-ahead search over a directory of 100,000 names: the bisection the
// picker uses and, for comparison, the scan from the start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "analyses/locationdirectory.h"

namespace {

// Names of three to eight letters made from the position, in mixed case.
const ListLocationDirectory& HundredThousandNames() {
    static const ListLocationDirectory directory = [] {
        std::vector<ListLocationDirectory::Entry> entries;
        entries.reserve(100000);
        unsigned state = 12345;
        for (int i = 0; i < 100000; ++i) {
            std::string name;
            const int length = 3 + static_cast<int>(state % 6);
            for (int k = 0; k < length; ++k) {
                state = state * 1103515245u + 12345u;
                const char letter = static_cast<char>('a' + (state >> 16) % 26);
                name += k == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
            }
            entries.push_back({name, i});
        }
        return ListLocationDirectory(std::move(entries));
    }();
    return directory;
}

const char* const kTexts[] = {"a", "Ab", "mno", "Quix", "zz", "zzzzzzzz", "K", "hello"};

void BM_TypeAheadBisection(benchmark::State& state) {
    const ListLocationDirectory& directory = HundredThousandNames();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindTypedPosition(directory, kTexts[i++ % std::size(kTexts)]));
    }
}
BENCHMARK(BM_TypeAheadBisection);

void BM_TypeAheadScan(benchmark::State& state) {
    const ListLocationDirectory& directory = HundredThousandNames();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindTypedPositionByScan(directory, kTexts[i++ % std::size(kTexts)]));
    }
}
BENCHMARK(BM_TypeAheadScan);

}  // namespace
