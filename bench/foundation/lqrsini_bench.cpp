// Benchmarks of LQRSini: reading a large configuration-style file and looking up its values.
#include "foundation/lqrsini.h"
#include "foundation/numbertext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A file of the given number of sections, each with 20 list-valued keys.
std::string MakeFile(int sections) {
    std::string path = (std::filesystem::temp_directory_path() / ("veldrix-ini-bench-" + std::to_string(sections) + ".ini")).string();
    // Binary mode keeps the written \r\n pairs as they are on every platform.
    std::ofstream out(path, std::ios::binary);
    out << "Benchmark configuration\r\n\r\n";
    for (int s = 0; s < sections; ++s) {
        out << "[Section " << s << "]\r\n";
        for (int k = 0; k < 20; ++k) {
            // Section 3 with key 2 gives "Key2=2.75,1,1,0,1,/data/maps/world2.rdf", six fields
            // when split at the commas.
            out << "Key" << k << "=" << FormatIniDouble(s * 0.25 + k) << ",1,1,0,1,/data/maps/world" << k << ".rdf\r\n";
        }
        out << "\r\n";
    }
    // The stream closes as the function returns, so the caller finds the file complete.
    return path;
}

void BM_ReadFile(benchmark::State& state) {
    std::string path = MakeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LQRSini ini(path, ",");
        benchmark::DoNotOptimize(ini.SectionCount());
    }
    // The size has to be taken before the file is removed below.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadFile)->Arg(100)->Arg(1000);

void BM_LookUpFields(benchmark::State& state) {
    std::string path = MakeFile(100);
    // Constructed before the loop, so the timing covers the look-ups and the building of the
    // section name, not the constructor.
    LQRSini ini(path, ",");
    int section = 0;
    for (auto _ : state) {
        ini.SetSection("Section " + std::to_string(section));
        benchmark::DoNotOptimize(ini.GetDouble("Key19", 0));
        benchmark::DoNotOptimize(ini.GetString("Key10", 5));
        // 37 and 100 share no factor, so the steps 0, 37, 74, 11 and so on reach all 100 sections
        // before any repeats, in an order that is not sequential.
        section = (section + 37) % 100;
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LookUpFields);

}  // namespace
