// Reading a long weather data file: 100 years of daily records (1901-2000), from memory and from
// a file on disk, summed into months year by year; the Compare Years run over all of them; and
// Compare Years over each of the default weather files, read through their entries in vdwin.ini.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/compyears.h"
#include "engine/datfilereader.h"
#include "engine/species.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsdate.h"
#include "foundation/lqrsini.h"
#include "foundation/lqrsstring.h"
#include "foundation/paths.h"

namespace {

// Both years are included, so the checks below expect 2000 - 1901 + 1 = 100 years.
constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2000;
// Columns count from 1 and must follow the format in DailyText: day at 1-3, month at 4-6, year at
// 7-11, then five values of six characters from 12 to 41. The ninth column starts at 42, just past
// the text, so these lines hold no value for it.
const int kStart[DATCOL_COUNT] = {1, 4, 7, 12, 18, 24, 30, 36, 42};
const int kWidth[DATCOL_COUNT] = {3, 3, 5, 6, 6, 6, 6, 6, 6};

// Builds the text once, at the first call, and keeps it for the later benchmarks. The 36,525 days,
// 25 of them leap days, at 43 bytes a line with its CR LF make 1,570,575 bytes.
const std::string& DailyText() {
    static const std::string text = [] {
        std::string t;
        char line[96];
        int n = 0;
        for (LQRSdate d(1, 1, kFirstYear); d.Year() <= kLastYear; ++d, ++n) {
            // The differing moduli vary the values from day to day without random numbers. For 21
            // January 1901, n is 20 and the values are 8.0, 22.0, 9.0, 80.0 and 60.0. Each fits
            // its six characters, so the columns stay aligned.
            std::snprintf(line, sizeof line, "%3d%3d%5d%6.1f%6.1f%6.1f%6.1f%6.1f\r\n", d.Day(), d.Month(), d.Year(),
                          5.0 + (n % 17), 15.0 + (n % 13), (n % 7) * 1.5, 60.0 + (n % 30), 40.0 + (n % 25));
            t += line;
        }
        return t;
    }();
    return text;
}

// Reads until ReadYear reports no further year. The caller compares the count with the expected
// 100, so a reader that stops early cannot pass as a fast one.
int ReadAllYears(DatFileReader& reader) {
    int years = 0;
    while (reader.ReadYear()) ++years;
    return years;
}

void BM_ReadDaily100YearsFromMemory(benchmark::State& state) {
    const std::string& text = DailyText();
    for (auto _ : state) {
        // Reading uses up the stream, so each iteration needs a new one; copying the text into it
        // is therefore part of the measured time.
        std::istringstream in(text);
        DatFileReader reader(in, kStart, kWidth, 1, 0, 0, 0, 8);
        int years = ReadAllYears(reader);
        if (years != kLastYear - kFirstYear + 1) state.SkipWithError("not every year was read");
        // Uses a result of the last year read, so the compiler cannot drop the work as unused.
        benchmark::DoNotOptimize(reader.GetValues(DATVAL_RAINFALL)[11]);
    }
    // An item is one year, so the reported rate is years per second, beside the bytes per second.
    state.SetItemsProcessed(state.iterations() * (kLastYear - kFirstYear + 1));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadDaily100YearsFromMemory)->Unit(benchmark::kMillisecond);

// Binary mode keeps the CR LF of the text as it is on every platform. The stream closes on return,
// so the file is complete when the caller opens it. Two benchmarks use this same path and each
// removes the file at its end, so each writes it again.
std::filesystem::path WriteDailyFile() {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "veldrix-bench-daily-100y.dat";
    std::ofstream out(path, std::ios::binary);
    out << DailyText();
    return path;
}

void BM_ReadDaily100YearsFromFile(benchmark::State& state) {
    // Written before the loop, so the timing covers opening and reading the file but not making
    // it.
    std::filesystem::path path = WriteDailyFile();
    for (auto _ : state) {
        DatFileReader reader(path.string(), kStart, kWidth, 1, 0, 0, 0, 8);
        int years = ReadAllYears(reader);
        if (years != kLastYear - kFirstYear + 1) state.SkipWithError("not every year was read");
    }
    state.SetItemsProcessed(state.iterations() * (kLastYear - kFirstYear + 1));
    // With an error code, a failed removal is ignored instead of throwing after the measurement is
    // done.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
BENCHMARK(BM_ReadDaily100YearsFromFile)->Unit(benchmark::kMillisecond);

// SetDataFile (reading and linking the 100 climates) and Run over every year for one species.
void BM_CompareYears100DailyYears(benchmark::State& state) {
    TGlobalOptions options;
    // Declared after options and so destroyed before them; the scope never outlives the object it
    // was given.
    ScopedOptions scope(&options);
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldrix-bench-compyears";
    std::filesystem::create_directories(folder);
    std::filesystem::path path = WriteDailyFile();
    SpeciesStore store((folder / "species.par").string());
    Species species("Bench species");
    // Pairs of parameter id and value. The ids travel as floats, which hold whole numbers exactly
    // up to 2^24, and are cast back to int for SetParam.
    const float params[][2] = {{DV0, 8}, {DV1, 15}, {DV2, 28}, {DV3, 34}, {PDD, 500}, {SM0, 0.05f},
                               {SM1, 0.2f}, {SM2, 0.8f}, {SM3, 1.5f}, {TTCS, 2}, {THCS, 0.002f}};
    for (const auto& p : params) species.SetParam(static_cast<int>(p[0]), p[1], true);
    store.AddSpecies(&species);
    CompYears run(nullptr, &store);
    // The species is chosen by name, so this text must equal the name given to the species added
    // to the store.
    run.SetSpecies(0, "Bench species");
    for (auto _ : state) {
        int badLine = 0, percent = 0;
        // The four numbers after the widths are, in order, the daily, imperial and evaporation
        // flags and the header lines, as BM_CompareYearsDefaultFiles passes them. The same run
        // object takes the file anew in each iteration, so reading is timed together with running.
        if (run.SetDataFile(path.string(), "Bench", 35.0f, kStart, kWidth, 1, 0, 0, 0, &badLine) != RUN_OK) {
            state.SkipWithError("the file did not read");
            break;
        }
        // The loop ends on any result but RUN_OK, be it completion or failure, so the check after
        // it needs both the year count and 100 percent.
        while (run.Run(5, &percent) == RUN_OK) {
        }
        if (run.GetNumYears() != kLastYear - kFirstYear + 1 || percent != 100) state.SkipWithError("incomplete run");
    }
    state.SetItemsProcessed(state.iterations() * (kLastYear - kFirstYear + 1));
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_CompareYears100DailyYears)->Unit(benchmark::kMillisecond);

// A default weather file as its vdwin.ini entry describes it.
struct WeatherFile {
    std::string path;
    std::string name;
    // In degrees, converted from the sixtieths of a degree held in the entry.
    float latitude = 0;
    int start[DATCOL_COUNT] = {};
    int width[DATCOL_COUNT] = {};
    int daily = 0, imperial = 0, evaporation = 0, headerLines = 0;
};

// Turns each entry of the section into a WeatherFile: the key is the file's path and the numbered
// fields describe its layout. Entries whose file is not found are left out, so the result can be
// shorter than the section.
std::vector<WeatherFile> DefaultWeatherFiles(const std::string& folder) {
    const std::string data = std::string(VELDRIX_SOURCE_DIR) + "/data";
    // Read a copy: reading a configuration file may normalise it when the reader goes away.
    const std::string copy = folder + "/vdwin.ini";
    std::filesystem::copy_file(data + "/vdwin.ini", copy, std::filesystem::copy_options::overwrite_existing);
    std::vector<WeatherFile> files;
    LQRSini ini(copy, ",");
    const LQRSini::Section* section = ini.FindSection("Dat-File Formats");
    if (section) {
        // The lookups below give only a key and a field number, so the section has to be selected
        // first.
        ini.SetSection("Dat-File Formats");
        for (const auto& entry : section->entries) {
            WeatherFile f;
            // Relative keys are resolved against the data folder, not against the temporary folder
            // where the copied vdwin.ini lies.
            f.path = FindStoredFile(ResolvePath(data, entry->key));
            if (f.path.empty()) continue;
            f.name = ini.GetString(entry->key, 0);
            // A field of 2100 gives 35.0 degrees.
            f.latitude = static_cast<float>(ini.GetInt(entry->key, 1)) / 60.0f;
            for (int i = 0; i < DATCOL_COUNT; ++i) {
                // Start and width alternate from field 2: column 0 takes fields 2 and 3, column 8
                // takes 18 and 19. The flags follow at 20, so a change in the number of columns
                // would make the two ranges collide or leave a gap.
                f.start[i] = ini.GetInt(entry->key, 2 + 2 * i);
                f.width[i] = ini.GetInt(entry->key, 3 + 2 * i);
            }
            f.daily = ini.GetInt(entry->key, 20) != 0;
            // This field and the next are inverted: 0 in the entry sets the flag to 1, and any
            // other number clears it. The daily field above keeps its sense.
            f.imperial = ini.GetInt(entry->key, 21) == 0;
            f.evaporation = ini.GetInt(entry->key, 22) == 0;
            f.headerLines = ini.GetInt(entry->key, 23);
            files.push_back(f);
        }
    }
    // Must come before ini is destroyed at the return, the point at which it may rewrite its file.
    ini.DiscardChanges();
    return files;
}

// Each default weather file read and run for one species, as the Compare Years window does it.
void BM_CompareYearsDefaultFiles(benchmark::State& state) {
    TGlobalOptions options;
    ScopedOptions scope(&options);
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldrix-bench-compyears-default";
    std::filesystem::create_directories(folder);
    const std::vector<WeatherFile> files = DefaultWeatherFiles(folder.string());
    // Missing files are dropped silently while the list is made, so a short list is the sign that
    // the data are not there.
    if (files.size() < 4) {
        state.SkipWithError("the default weather files are not built");
        return;
    }
    SpeciesStore store((folder / "species.par").string());
    Species species("Bench species");
    const float params[][2] = {{DV0, 8}, {DV1, 15}, {DV2, 28}, {DV3, 34}, {PDD, 500}, {SM0, 0.05f},
                               {SM1, 0.2f}, {SM2, 0.8f}, {SM3, 1.5f}, {TTCS, 2}, {THCS, 0.002f}};
    for (const auto& p : params) species.SetParam(static_cast<int>(p[0]), p[1], true);
    store.AddSpecies(&species);
    int years = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter reports the years of one pass over the files,
        // not a sum that grows with the iterations.
        years = 0;
        for (const WeatherFile& f : files) {
            // A new run for each file, so nothing carries over from the file before; its
            // construction and destruction are timed too.
            CompYears run(nullptr, &store);
            run.SetSpecies(0, "Bench species");
            int badLine = 0, percent = 0;
            if (run.SetDataFile(f.path, f.name, f.latitude, f.start, f.width, f.daily, f.imperial, f.evaporation,
                                f.headerLines, &badLine) != RUN_OK) {
                state.SkipWithError("a default weather file did not read");
                break;
            }
            while (run.Run(5, &percent) == RUN_OK) {
            }
            years += run.GetNumYears();
        }
    }
    state.counters["years"] = years;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_CompareYearsDefaultFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
