// Reading a species file that holds one name many times, as files put one after the other do:
// each record after the first is listed under a numbered name of its own ("Moth (2)", ...), found
// by counting on, so that the time grows with the number of records and not with its square.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/species.h"
#include "engine/speciesfile.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"

namespace {

// A file of that many records of one species, each under an id of its own, as the program writes
// them.
std::filesystem::path WriteRecordsOfOneName(int records) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldrix-bench-species-one-name";
    std::filesystem::create_directories(folder);
    Species species("Example temperate insect");
    const float values[][2] = {{DV0, 8},    {DV1, 15},   {DV2, 28},   {DV3, 34}, {PDD, 500},    {SM0, 0.05f},
                               {SM1, 0.2f}, {SM2, 0.8f}, {SM3, 1.5f}, {TTCS, 2}, {THCS, 0.002f}};
    for (const auto& v : values) species.SetParam(static_cast<int>(v[0]), v[1], true);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    for (int id = 1; id <= records; ++id) WriteSpecies(text, species, id);
    const std::filesystem::path path = folder / ("species-" + std::to_string(records) + ".par");
    std::ofstream(path, std::ios::binary) << text.str();
    return path;
}

void BM_ReadRecordsOfOneName(benchmark::State& state) {
    TGlobalOptions options;
    ScopedOptions scope(&options);
    const int records = static_cast<int>(state.range(0));
    const std::filesystem::path path = WriteRecordsOfOneName(records);
    for (auto _ : state) {
        SpeciesStore store(path.string());
        if (store.GetCount() != records ||
            store.GetNameAt(records - 1) != "Example temperate insect (" + std::to_string(records) + ")") {
            state.SkipWithError("the records were not all read under names of their own");
            break;
        }
        benchmark::DoNotOptimize(store.ValueNotes().data());
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_resident_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
BENCHMARK(BM_ReadRecordsOfOneName)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
