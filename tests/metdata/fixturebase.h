// Small met-data bases and files made by the tests in a fresh temporary folder.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "metdata/locationdata.h"
#include "metdata/metdatawriter.h"
#include "metdata/textfield.h"

namespace fixture {

// A temporary folder removed at the end of the test.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "metdata-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path_ = mkdtemp(buffer.data());
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A location with a plain seasonal climate; with3pm false leaves the 3 pm humidities at 0.
inline LocationToWrite location(std::int32_t key, const std::string& name, float latitude,
                                float longitude, bool with3pm = true) {
    LocationToWrite l;
    LocationData& r = l.record;
    r.key = key;
    copyTextField(r.name, sizeof r.name, name);
    copyTextField(r.state, sizeof r.state, kNoState);
    copyTextField(r.country, sizeof r.country, "Testland");
    copyTextField(r.continent, sizeof r.continent, latitude < 0 ? "South" : "North");
    r.code = 1;
    r.latitude = latitude;
    r.longitude = longitude;
    r.elevation = static_cast<std::int16_t>(key % 1000);  // -5 for key -5
    for (int m = 0; m < 12; ++m) {
        r.minTemperature[m] = static_cast<float>(m) - 2.5f;
        r.maxTemperature[m] = static_cast<float>(m) + 10.25f;
        r.rainfall[m] = static_cast<std::int16_t>(10 * m + (key & 7));
        r.humidity9am[m] = 60.0f + static_cast<float>(m);
        r.humidity3pm[m] = with3pm ? 40.0f + static_cast<float>(m) : 0.0f;
    }
    r.humidityOrigin = with3pm ? HumidityOrigin::Measured : HumidityOrigin::Unknown;
    l.source = "test";
    return l;
}

// Names that sort differently with and without case, duplicates, both hemispheres, the
// equatorial band, polar latitudes, a location without 3 pm humidity and a UTF-8 name.
inline std::vector<LocationToWrite> standardLocations() {
    return {
        location(101, "beta", 52.1f, 5.2f),      location(102, "Alpha", -33.9f, 151.2f),
        location(103, "alpha", 0.5f, 32.6f),     location(104, "ALPHA2", -0.2f, -78.5f),
        location(105, "Zulu", 78.2f, 15.6f),     location(106, "apple", -77.8f, 166.7f),
        location(107, "Beta", 35.7f, 139.8f),    location(108, "Zürich", 47.4f, 8.5f),
        location(109, "dry", -23.8f, 133.9f, false), location(110, "Alpha", 10.0f, 10.0f),
        location(-5, "Negative key", 1.0f, -1.0f), location(2000000000, "mid", -15.8f, -47.9f),
    };
}

inline std::string writeStandardBase(const TempFolder& folder, const std::string& name = "base.bmt") {
    const std::string file = folder.file(name);
    std::string error;
    if (!writeMetDatabase(file, standardLocations(), {{"title", "fixture"}}, &error)) {
        std::fprintf(stderr, "fixture base not written: %s\n", error.c_str());
    }
    return file;
}

// Runs SQL on a base file (to spoil a valid base in a particular way).
inline bool execSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace fixture
