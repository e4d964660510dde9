// The weather data files that the build makes in data/dat/ read without error through their
// layouts in section "Dat-File Formats" of data/vdwin.ini (skipped when they are not built).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/datfilereader.h"
#include "foundation/lqrsini.h"
#include "foundation/lqrsstring.h"
#include "foundation/paths.h"

namespace {

constexpr const char* kSection = "Dat-File Formats";

TEST(DefaultWeatherFiles, ReadThroughTheirFormatEntries) {
    const std::string dataFolder = std::string(VELDRIX_SOURCE_DIR) + "/data";
    const std::string iniPath = dataFolder + "/vdwin.ini";
    ASSERT_TRUE(std::filesystem::exists(iniPath)) << iniPath;

    // Read a copy: reading a configuration file may normalise it when the reader goes away.
    std::filesystem::path copy = std::filesystem::temp_directory_path() / "veldrix-weather-test-vdwin.ini";
    std::filesystem::copy_file(iniPath, copy, std::filesystem::copy_options::overwrite_existing);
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
            EXPECT_EQ(ini.FieldCount(key), 24);
            if (path.empty()) continue;  // not built here

            int start[DATCOL_COUNT], width[DATCOL_COUNT];
            for (int i = 0; i < DATCOL_COUNT; ++i) {
                start[i] = ini.GetInt(key, 2 + 2 * i);
                width[i] = ini.GetInt(key, 3 + 2 * i);
            }
            int daily = ini.GetInt(key, 20), metric = ini.GetInt(key, 21), humidity = ini.GetInt(key, 22);
            int headerLines = ini.GetInt(key, 23);
            DatFileReader reader(path, start, width, daily != 0 ? 1 : 0, metric == 0 ? 1 : 0, humidity == 0 ? 1 : 0,
                                 headerLines, 8);
            int years = 0, firstYear = 0;
            while (reader.ReadYear()) {
                if (years++ == 0) firstYear = reader.GetLastYear();
            }
            EXPECT_TRUE(reader.AtEnd()) << "bad record in line " << reader.GetLineCount();
            EXPECT_GE(years, 10);
            EXPECT_FALSE(reader.HasOutOfRange()) << "line " << reader.GetFirstBadLine();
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
            EXPECT_EQ(ini.GetInt(key, 1), static_cast<int>(static_cast<float>(latitude) * 60.0f));
            ++checked;
        }
        ini.DiscardChanges();
    }
    std::filesystem::remove(copy);
    EXPECT_GE(entries, 3);
    if (checked == 0) GTEST_SKIP() << "the weather data files are not built";
}

}  // namespace
