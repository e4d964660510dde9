// Reading a long weather data file: 100 years of daily records (1901-2000), from memory and from
// a file on disk, summed into months year by year.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/datfilereader.h"
#include "foundation/lqrsdate.h"

namespace {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2000;
const int kStart[DATCOL_COUNT] = {1, 4, 7, 12, 18, 24, 30, 36, 42};
const int kWidth[DATCOL_COUNT] = {3, 3, 5, 6, 6, 6, 6, 6, 6};

const std::string& DailyText() {
    static const std::string text = [] {
        std::string t;
        char line[96];
        int n = 0;
        for (LQRSdate d(1, 1, kFirstYear); d.Year() <= kLastYear; ++d, ++n) {
            std::snprintf(line, sizeof line, "%3d%3d%5d%6.1f%6.1f%6.1f%6.1f%6.1f\r\n", d.Day(), d.Month(), d.Year(),
                          5.0 + (n % 17), 15.0 + (n % 13), (n % 7) * 1.5, 60.0 + (n % 30), 40.0 + (n % 25));
            t += line;
        }
        return t;
    }();
    return text;
}

int ReadAllYears(DatFileReader& reader) {
    int years = 0;
    while (reader.ReadYear()) ++years;
    return years;
}

void BM_ReadDaily100YearsFromMemory(benchmark::State& state) {
    const std::string& text = DailyText();
    for (auto _ : state) {
        std::istringstream in(text);
        DatFileReader reader(in, kStart, kWidth, 1, 0, 0, 0, 8);
        int years = ReadAllYears(reader);
        if (years != kLastYear - kFirstYear + 1) state.SkipWithError("not every year was read");
        benchmark::DoNotOptimize(reader.GetValues(DATVAL_RAINFALL)[11]);
    }
    state.SetItemsProcessed(state.iterations() * (kLastYear - kFirstYear + 1));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadDaily100YearsFromMemory)->Unit(benchmark::kMillisecond);

void BM_ReadDaily100YearsFromFile(benchmark::State& state) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "veldrix-bench-daily-100y.dat";
    {
        std::ofstream out(path, std::ios::binary);
        out << DailyText();
    }
    for (auto _ : state) {
        DatFileReader reader(path.string(), kStart, kWidth, 1, 0, 0, 0, 8);
        int years = ReadAllYears(reader);
        if (years != kLastYear - kFirstYear + 1) state.SkipWithError("not every year was read");
    }
    state.SetItemsProcessed(state.iterations() * (kLastYear - kFirstYear + 1));
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
BENCHMARK(BM_ReadDaily100YearsFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
