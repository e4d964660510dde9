// The weather data files that the build makes in data/dat/ read without error through their
// layouts in section "Dat-File Formats" of data/vdwin.ini, and Compare Years runs over each of
// them (skipped when the build makes no default data).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/compyears.h"
#include "engine/datfilereader.h"
#include "engine/ecoindex.h"
#include "engine/species.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsini.h"
#include "foundation/lqrsstring.h"
#include "foundation/paths.h"
#include "tests/support/defaultdata.h"

namespace {

// Takes each entry of the section through two paths: the layout read from the entry drives a
// DatFileReader, which counts the years in the file, and then a CompYears run, which must arrive
// at the same number. Both get the same start and width arrays, while the options and the
// one-species store are set up once and shared by all entries. The configuration reader lives in
// an inner block, so it is gone before the temporary folder is deleted.
constexpr const char* kSection = "Dat-File Formats";

TEST(DefaultWeatherFiles, ReadThroughTheirFormatEntries) {
    VELDRIX_NEEDS_DEFAULT_DATA("dat/heathrow.dat");
    const std::string dataFolder = defaultdata::Folder();
    const std::string iniPath = dataFolder + "/vdwin.ini";
    ASSERT_TRUE(std::filesystem::exists(iniPath)) << iniPath;

    // Read a copy: reading a configuration file may normalise it when the reader goes away.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldrix-default-weather-test";
    // A failed ASSERT returns before the removal at the end, so a folder left by such a run is
    // cleared here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::path copy = folder / "vdwin.ini";
    std::filesystem::copy_file(iniPath, copy, std::filesystem::copy_options::overwrite_existing);

    TGlobalOptions options;
    ScopedOptions scope(&options);
    SpeciesStore store((folder / "species.par").string());
    Species species("Generalist");
    // Each parameter number is held as a float beside its value and cast back in the loop; such
    // small whole numbers come through unchanged.
    const float params[][2] = {{DV0, 8}, {DV1, 15}, {DV2, 28}, {DV3, 34}, {PDD, 600}, {SM0, 0.05f},
                               {SM1, 0.2f}, {SM2, 0.8f}, {SM3, 1.5f}, {TTCS, 0}, {THCS, 0.001f}};
    for (const auto& p : params) ASSERT_TRUE(species.SetParam(static_cast<int>(p[0]), p[1], true));
    ASSERT_TRUE(store.AddSpecies(&species));
    int checked = 0, entries = 0;
    {
        LQRSini ini(copy.string(), ",");
        const LQRSini::Section* section = ini.FindSection(kSection);
        ASSERT_NE(section, nullptr) << "no section " << kSection;
        ini.SetSection(kSection);
        for (const auto& entry : section->entries) {
            ++entries;
            const std::string key = entry->key;
            SCOPED_TRACE(key);
            // The keys of the default files are relative to the data folder.
            ASSERT_FALSE(IsRootedPath(key));
            const std::string path = FindStoredFile(ResolvePath(dataFolder, key));
            const LQRSstring name = ini.GetString(key, 0);
            EXPECT_FALSE(name.empty());
            // Field 0 is the name, 1 the latitude in minutes, 2 to 19 the column pairs, 20 to 22
            // the daily, metric and humidity flags, 23 the number of header lines.
            EXPECT_EQ(ini.FieldCount(key), 24);
            ASSERT_FALSE(path.empty()) << "not built";

            int start[DATCOL_COUNT], width[DATCOL_COUNT];
            for (int i = 0; i < DATCOL_COUNT; ++i) {
                start[i] = ini.GetInt(key, 2 + 2 * i);
                width[i] = ini.GetInt(key, 3 + 2 * i);
            }
            int daily = ini.GetInt(key, 20), metric = ini.GetInt(key, 21), humidity = ini.GetInt(key, 22);
            int headerLines = ini.GetInt(key, 23);
            // The metric and humidity flags go in inverted, so a 0 in the entry becomes 1 here,
            // while daily keeps its sense.
            DatFileReader reader(path, start, width, daily != 0 ? 1 : 0, metric == 0 ? 1 : 0, humidity == 0 ? 1 : 0,
                                 headerLines, 8);
            int years = 0, firstYear = 0;
            while (reader.ReadYear()) {
                if (years++ == 0) firstYear = reader.GetLastYear();
            }
            // ReadYear also stops at a bad record, so the end of the loop alone does not prove
            // that the whole file was read.
            EXPECT_TRUE(reader.AtEnd()) << "bad record in line " << reader.GetLineCount();
            EXPECT_GE(years, 10);
            EXPECT_FALSE(reader.HasOutOfRange()) << "line " << reader.GetFirstBadLine();
            // The years must follow each other without a gap: ten years from 1990 have to end in
            // 1999.
            EXPECT_EQ(reader.GetLastYear(), firstYear + years - 1);
            EXPECT_EQ(reader.GetMoistureInput(), 0);

            // The first header line starts with the station name and gives its latitude.
            std::ifstream file(path);
            std::string first;
            std::getline(file, first);
            EXPECT_EQ(first.rfind(name, 0), 0u) << first;
            size_t at = first.find(", lat ");
            ASSERT_NE(at, std::string::npos) << first;
            double latitude = LQRSstring(first.substr(at + 6)).AsDouble();
            // The cast cuts towards zero: 51.48 degrees is 3088.8 minutes and must be stored as
            // 3088.
            EXPECT_EQ(ini.GetInt(key, 1), static_cast<int>(static_cast<float>(latitude) * 60.0f));

            // Compare Years over every year, as the window sets it up from the entry.
            CompYears run(nullptr, &store);
            ASSERT_EQ(run.SetSpecies(0, "Generalist"), RUN_OK);
            // Starting badLine at -1 shows that SetDataFile really sets it to 0.
            int badLine = -1, percent = 0, code = RUN_OK;
            ASSERT_EQ(run.SetDataFile(path, name, static_cast<float>(ini.GetInt(key, 1)) / 60.0f, start, width,
                                      daily != 0, metric == 0, humidity == 0, headerLines, &badLine),
                      RUN_OK);
            EXPECT_EQ(badLine, 0);
            EXPECT_EQ(run.GetNumYears(), years);
            // Run does part of the work per call and returns RUN_OK until finished; the limit
            // turns an endless run into a failure.
            for (int calls = 0; code == RUN_OK && calls < 100; ++calls) code = run.Run(5, &percent);
            EXPECT_EQ(code, RUN_DONE);
            for (int y = 0; y < run.GetNumYears(); ++y) {
                float ei = -1.0f;
                ASSERT_EQ(run.GetIndexValue(y, 0, RESULT_EI, &ei), RUN_OK);
                EXPECT_TRUE(std::isfinite(ei) && ei >= 0.0f && ei <= 100.0f) << run.GetYear(y) << ": " << ei;
            }
            ++checked;
        }
        ini.DiscardChanges();
    }
    std::filesystem::remove_all(folder);
    // Without a fixed count an empty section would pass with nothing checked.
    EXPECT_EQ(entries, 4);
    EXPECT_EQ(checked, entries);
}

}  // namespace
