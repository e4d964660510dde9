// Fuzzes weather data files read through a fuzzed column format, and the
// Compare Years run over them: the years read, written again in a plain monthly
// format and read again are the same, and a run over a file with every value in
// range gives finite results for every year.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/compyears.h"
#include "engine/datfilereader.h"
#include "engine/ecoindex.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "support/fuzzsupport.h"

namespace {

struct Year {
    int year = 0;
    float values[DATVAL_COUNT][12] = {};
};

struct Format {
    int start[DATCOL_COUNT] = {};
    int width[DATCOL_COUNT] = {};
    int daily = 0;
    int imperial = 0;
    int evaporation = 0;
    int headerLines = 0;
    int tabWidth = 8;
};

// Reads whole years until the reader fails or the file ends.
std::vector<Year> ReadYears(const std::string &file, const Format &f) {
    DatFileReader reader(file, f.start, f.width, f.daily, f.imperial, f.evaporation, f.headerLines, f.tabWidth);
    std::vector<Year> years;
    // A year takes at least twelve lines, so a file can hold no more years than
    // that allows.
    while (reader.ReadYear()) {
        Year y;
        y.year = reader.GetLastYear();
        for (int i = 0; i < DATVAL_COUNT; ++i)
            for (int m = 0; m < 12; ++m) y.values[i][m] = reader.GetValues(i)[m];
        years.push_back(y);
        FUZZ_CHECK(years.size() <= 100000, "more years than the file can hold");
    }
    return years;
}

bool AllFinite(const std::vector<Year> &years) {
    for (const Year &y : years)
        for (const auto &series : y.values)
            for (float v : series)
                if (!std::isfinite(v)) return false;
    return true;
}

// Monthly records: month in columns 1-3, year 4-8, then the six values, 20
// columns each.
const Format &PlainMonthly(int evaporation) {
    static Format formats[2];
    Format &f = formats[evaporation];
    f.start[DATCOL_DAY] = 1;
    f.width[DATCOL_DAY] = 0;
    f.start[DATCOL_MONTH] = 1;
    f.width[DATCOL_MONTH] = 3;
    f.start[DATCOL_YEAR] = 4;
    f.width[DATCOL_YEAR] = 5;
    for (int i = 0; i < DATVAL_COUNT; ++i) {
        f.start[DATCOL_MINTEMP + i] = 9 + 20 * i;
        f.width[DATCOL_MINTEMP + i] = 20;
    }
    f.evaporation = evaporation;
    return f;
}

std::string PlainMonthlyText(const std::vector<Year> &years) {
    std::string out = "month year values\n";  // one header line
    char line[256];
    for (const Year &y : years) {
        for (int m = 0; m < 12; ++m) {
            int at = std::snprintf(line, sizeof line, "%3d%5d", m + 1, y.year);
            for (int i = 0; i < DATVAL_COUNT; ++i)
                at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), "%20.9e", y.values[i][m]);
            out += line;
            out += "\n";
        }
    }
    return out;
}

// Every value with the digits that tell floats apart.
std::string Describe(const std::vector<Year> &years) {
    std::string out;
    char number[32];
    for (const Year &y : years) {
        out += std::to_string(y.year) + ":";
        for (const auto &series : y.values) {
            for (float v : series) {
                std::snprintf(number, sizeof number, " %.9g", v);
                out += number;
            }
        }
        out += "\n";
    }
    return out;
}

SpeciesStore &ExampleSpecies() {
    static SpeciesStore *store = [] {
        const std::string file =
            fuzz::WriteInput("species.par", fuzz::ReadWhole(VELDRIX_SOURCE_DIR "/data/param/species.par"));
        return new SpeciesStore(file);
    }();
    return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Format format;
    for (int c = 0; c < DATCOL_COUNT; ++c) {
        format.start[c] = in.ConsumeIntegralInRange(-2, 60);
        format.width[c] = in.ConsumeIntegralInRange(-1, 12);
    }
    // Now and then one column anywhere in the range of an integer, as a damaged layout holds it.
    if (in.ConsumeIntegralInRange(0, 7) == 0) {
        const int c = in.ConsumeIntegralInRange(0, DATCOL_COUNT - 1);
        format.start[c] = in.ConsumeIntegral<int>();
        format.width[c] = in.ConsumeIntegral<int>();
    }
    format.daily = in.ConsumeBool() ? 1 : 0;
    format.imperial = in.ConsumeBool() ? 1 : 0;
    format.evaporation = in.ConsumeBool() ? 1 : 0;
    format.headerLines = in.ConsumeIntegralInRange(0, 3);
    format.tabWidth = 8;  // as the run reads its files
    const float latitude = in.ConsumeFloatingPointInRange(-90.0f, 90.0f);
    const std::string content = in.ConsumeRemainingBytesAsString();
    const std::string file = fuzz::WriteInput("weather.dat", content);

    // Read, written as plain monthly records and read again: the same years and
    // values.
    const std::vector<Year> years = ReadYears(file, format);
    FUZZ_CHECK(fuzz::ReadWhole(file) == content, "reading changed the file");
    if (!years.empty() && AllFinite(years)) {
        const std::string copy = fuzz::WriteInput("plain.dat", PlainMonthlyText(years));
        Format plain = PlainMonthly(format.evaporation);
        plain.headerLines = 1;
        const std::vector<Year> again = ReadYears(copy, plain);
        FUZZ_CHECK(Describe(again) == Describe(years), "read:\n" + Describe(years) + "read again:\n" + Describe(again));
    }

    // The Compare Years run over the file.
    VDScenarioSet scenarios(fuzz::PathOf("no-scenarios.par"));
    CompYears run(&scenarios, &ExampleSpecies());
    int badLine = 0;
    const int loaded = run.SetDataFile(file, "Fuzzed", latitude, format.start, format.width, format.daily,
                                       format.imperial, format.evaporation, format.headerLines, &badLine);
    FUZZ_CHECK(loaded == RUN_OK || loaded == 2 || loaded == RUN_NOTFOUND || loaded == RUN_EMPTY,
               "unexpected result of loading: " + std::to_string(loaded));
    if (loaded != RUN_OK && loaded != 2) return 0;
    FUZZ_CHECK(run.GetNumYears() >= 2, "a loaded file holds fewer than two years");
    FUZZ_CHECK(run.SetSpecies(0, ExampleSpecies().GetNameAt(0)) == RUN_OK, "the species is not found");
    int percent = 0;
    int result = RUN_OK;
    for (int steps = 0; result == RUN_OK; ++steps) {
        FUZZ_CHECK(steps <= 100, "the run does not end");
        result = run.Run(5, &percent);
    }
    FUZZ_CHECK(result == RUN_DONE, "the run ended with " + std::to_string(result));
    if (loaded != RUN_OK) return 0;  // values out of range give no promise about the results
    for (int y = 0; y < run.GetNumYears(); ++y) {
        for (int id = 0; id < RESULT_COUNT; ++id) {
            float value = 0.0f;
            FUZZ_CHECK(run.GetIndexValue(y, 0, id, &value) == RUN_OK, "no result for a processed year");
            FUZZ_CHECK(std::isfinite(value), "result " + std::to_string(id) + " of year " +
                                                 std::to_string(run.GetYear(y)) + " is not finite");
        }
    }
    return 0;
}
