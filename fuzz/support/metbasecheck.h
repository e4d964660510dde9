// The property both met-data base fuzzers check: a base that opens as valid,
// written again by the base writer and opened again, holds the same locations,
// values and information.
#pragma once

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "metdata/metdatabase.h"
#include "metdata/metdatawriter.h"
#include "support/fuzzsupport.h"

namespace fuzz {

// Gives one line for each field that differs and an empty string when the records agree, which is
// what the caller tests. The first argument has to be the record as first read, the second the one
// read back, because the humidity tolerance is worked out from the first alone.
inline std::string LocationDifferences(const LocationData &a, const LocationData &b) {
    std::string out;
    auto text = [&](const char *what, const char *x, const char *y) {
        if (std::strcmp(x, y) != 0) out += std::string(what) + " " + Printable(x) + " | " + Printable(y) + "\n";
    };
    // The equality test lets two equal infinities pass, whose difference is NaN. The negated
    // condition reports a NaN on either side, even on both. The report shows six decimals, so 0
    // against 1e-8 is listed as two equal-looking numbers.
    auto number = [&](const char *what, double x, double y, double tolerance) {
        if (!(x == y || std::fabs(x - y) <= tolerance))
            out += std::string(what) + " " + std::to_string(x) + " | " + std::to_string(y) + "\n";
    };
    if (a.key != b.key) out += "key\n";
    text("name", a.name, b.name);
    text("state", a.state, b.state);
    text("country", a.country, b.country);
    text("continent", a.continent, b.continent);
    number("code", a.code, b.code, 0);
    number("latitude", a.latitude, b.latitude, 0);
    number("longitude", a.longitude, b.longitude, 0);
    number("elevation", a.elevation, b.elevation, 0);
    if (a.humidityOrigin != b.humidityOrigin) out += "humidity origin\n";
    // 3 pm humidities that are all at most 1e-5 are stored as missing, and read
    // back as 0.
    bool no3pm = true;
    // One month above the limit makes all twelve exact again: with 0.5 in June, a January value of
    // 1e-6 must come back as 1e-6, not as 0.
    for (int m = 0; m < 12; ++m) no3pm = no3pm && a.humidity3pm[m] <= 1e-5f;
    for (int m = 0; m < 12; ++m) {
        number("tmin", a.minTemperature[m], b.minTemperature[m], 0);
        number("tmax", a.maxTemperature[m], b.maxTemperature[m], 0);
        number("rain", a.rainfall[m], b.rainfall[m], 0);
        number("rh9", a.humidity9am[m], b.humidity9am[m], 0);
        number("rh3", a.humidity3pm[m], b.humidity3pm[m], no3pm ? 1e-5 : 0);
    }
    return out;
}

// Opens file as a base; when it is valid, writes it again and checks the copy.
inline void CheckBaseRoundTrip(const std::string &file) {
    auto base = MetDatabase::open(file);
    FUZZ_CHECK(base != nullptr, "opening gave no base");
    // A base refused at opening is an ordinary outcome for fuzzed bytes, so it ends the check
    // without a failure as long as it gives a reason and holds nothing.
    if (!base->isValid()) {
        FUZZ_CHECK(!base->getError().empty(), "a base that is not valid says why");
        FUZZ_CHECK(base->isEmpty(), "a base that is not valid holds locations");
        return;
    }
    FUZZ_CHECK(base->getError().empty(), "a valid base carries an error: " + base->getError());
    const Directory &directory = base->getDirectory();
    FUZZ_CHECK(directory.getNumLocations() == base->getNumLocations(), "the directory does not list every location");

    std::vector<LocationToWrite> locations;
    for (int i = 0; i < base->getNumLocations(); ++i) {
        const LocationData *record = base->getRecordAt(i);
        FUZZ_CHECK(record != nullptr, "no record at a directory position");
        // This also rules out duplicate keys: a lookup gives one position for a key, so a second
        // record with that key would fail here.
        FUZZ_CHECK(directory.findKey(record->key) == i, "the directory does not find a key at its position");
        LocationData byKey;
        FUZZ_CHECK(base->getLocation(record->key, &byKey) && byKey.key == record->key, "a key is not found");
        if (i > 0) {
            const DirectoryEntry *previous = directory.getLocation(i - 1);
            const DirectoryEntry *entry = directory.getLocation(i);
            FUZZ_CHECK(previous && entry, "a directory position holds no entry");
        }
        // Kept in position order, because the comparison at the end pairs the records of both
        // bases by index.
        locations.push_back(LocationToWrite{*record, "", ""});
    }
    std::vector<std::pair<std::string, std::string>> info;
    for (const char *name : {"title", "sources"}) {
        // An empty value is neither handed to the writer nor compared later.
        const std::string value = base->getInfo(name);
        if (!value.empty()) info.emplace_back(name, value);
    }

    const std::string copy = PathOf("copy.bmt");
    // A copy left from an earlier run would make a failed write look as if it had left a file.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(copy);
    std::string error;
    // The writer may refuse what the reader accepted; that passes if it gives a reason and leaves
    // no file.
    if (!writeMetDatabase(copy, locations, info, &error)) {
        FUZZ_CHECK(!error.empty(), "a failed write of the base gives its reason");
        FUZZ_CHECK(!std::filesystem::exists(copy), "a failed write of the base left a file");
        return;
    }
    auto again = MetDatabase::open(copy);
    FUZZ_CHECK(again->isValid(), "the written base is not valid: " + again->getError());
    // Must come before the loop, which dereferences the record of both bases at each index.
    FUZZ_CHECK(again->getNumLocations() == base->getNumLocations(),
               "locations " + std::to_string(base->getNumLocations()) + " read back as " +
                   std::to_string(again->getNumLocations()));
    for (int i = 0; i < base->getNumLocations(); ++i) {
        const std::string changed = LocationDifferences(*base->getRecordAt(i), *again->getRecordAt(i));
        FUZZ_CHECK(changed.empty(), "location " + std::to_string(i) + " read, written and read again:\n" + changed);
    }
    for (const auto &[name, value] : info)
        FUZZ_CHECK(again->getInfo(name) == value,
                   "information " + name + " read back as " + Printable(again->getInfo(name)));
}

}  // namespace fuzz
