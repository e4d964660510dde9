// The benchmarks' large met-data bases, made by jittering the default base's positions.
#include "jitteredbase.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "metdata/metdatabase.h"
#include "metdata/metdatawriter.h"

namespace fs = std::filesystem;

namespace {

// Holds the path made for each count, or "" where making it failed. Map entries stay in place as
// others are added, so the references JitteredBase hands out stay valid.
std::map<int, std::string>& Made() {
    static std::map<int, std::string> made;
    return made;
}

void RemoveMade() {
    // Taking an error code keeps a failed removal from throwing during exit.
    std::error_code ignored;
    for (const auto& entry : Made()) fs::remove(entry.second, ignored);
}

std::string Make(int count) {
    if (!fs::exists(DefaultBaseFile())) return "";
    const auto base = MetDatabase::open(DefaultBaseFile());
    const Directory& directory = base->getDirectory();
    // The loop below takes i modulo this number, so it must not be zero.
    if (directory.getNumLocations() == 0) return "";
    const std::string path = (fs::temp_directory_path() /
                              ("veldrix-bench-" + std::to_string(count) + "-" + std::to_string(::getpid()) + ".bmt"))
                                 .string();
    std::vector<LocationToWrite> locations;
    locations.reserve(count);
    // The fixed seed gives a count the same positions on every run.
    std::mt19937 random(24);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    for (int i = 0; i < count; ++i) {
        LocationToWrite location;
        // Goes round the directory: with 3 locations, i = 4 copies location 1 again.
        base->getLocation(directory.getLocation(i % directory.getNumLocations())->key, &location.record);
        LocationData& r = location.record;
        // Clamped, not wrapped: longitude 179.9 moved by 0.3 becomes 180.
        r.latitude = std::max(-90.0f, std::min(90.0f, r.latitude + jitter(random)));
        r.longitude = std::max(-180.0f, std::min(180.0f, r.longitude + jitter(random)));
        r.key = 2000000 + i;
        std::snprintf(r.name, sizeof r.name, "Place %d", i);
        locations.push_back(location);
    }
    std::string error;
    if (!writeMetDatabase(path, locations, {}, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return "";
    }
    return path;
}

}  // namespace

std::string DefaultBaseFile() { return std::string(VELDRIX_SOURCE_DIR) + "/data/metdata.bmt"; }

const std::string& JitteredBase(int count) {
    auto found = Made().find(count);
    if (found == Made().end()) {
        // Registered once, after Made() has built its map, so at exit the handler runs before the
        // map is destroyed.
        if (Made().empty()) std::atexit(RemoveMade);
        found = Made().emplace(count, Make(count)).first;
    }
    return found->second;
}
