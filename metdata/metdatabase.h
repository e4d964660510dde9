// The met-data base: a SQLite file of locations with their long-term monthly climates, read
// whole when it is opened; its directory of locations in case-insensitive name order; and the
// library's current base (setMetDatabase, getMetDatabase, getMetDataFileName).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/largeblockallocator.h"
#include "metdata/locationdata.h"

// One entry of the directory: the location's name and its key.
struct DirectoryEntry {
    std::string name;
    std::int32_t key = 0;
};

// The locations of a base in ascending order of name ignoring case (ASCII letters, bytes
// compared as unsigned; equal names in ascending order of key).
class Directory {
public:
    int getNumLocations() const { return static_cast<int>(entries_.size()); }
    // The entry at position 0 .. getNumLocations() - 1; null outside that range.
    const DirectoryEntry* getLocation(int position) const;
    // The position of a key; -1 when the base does not hold it.
    int findKey(std::int32_t key) const;

private:
    friend class MetDatabase;
    std::vector<DirectoryEntry, LargeBlockAllocator<DirectoryEntry>> entries_;
    std::unordered_map<std::int32_t, int> positions_;
};

// Bounds on the reading of a base: the rows read from all its tables together, and the steps of
// SQLite's work (about 13 per row of a sound base). A base that needs more is not valid.
struct MetDatabaseLimits {
    std::int64_t maxRows = 10'000'000;
    std::int64_t maxSteps = 500'000'000;
};

class MetDatabase {
public:
    // Opens a base file. Never fails with an exception: a file that is missing or is not a
    // met-data base gives a base that is empty and not valid, with the reason in getError().
    static std::shared_ptr<MetDatabase> open(const std::string& file,
                                             const MetDatabaseLimits& limits = MetDatabaseLimits());

    // True when the base holds no locations (so also when it could not be read).
    bool isEmpty() const { return records_.empty(); }
    // True when the file was read as a met-data base and every location in it was sound.
    bool isValid() const { return valid_; }
    // The file name as given to open.
    const std::string& getFileName() const { return fileName_; }
    // Why the base is not valid; empty for a valid base.
    const std::string& getError() const { return error_; }

    int getNumLocations() const { return static_cast<int>(records_.size()); }
    const Directory& getDirectory() const { return directory_; }
    // Fills out with the location of key and answers true; an unknown key leaves an empty record
    // in out and answers false.
    bool getLocation(std::int32_t key, LocationData* out) const;
    // The record at directory position 0 .. getNumLocations() - 1; null outside that range.
    const LocationData* getRecordAt(int position) const;
    // A value of the base's information table (e.g. "title", "sources"); empty when absent.
    std::string getInfo(const std::string& name) const;

private:
    MetDatabase() = default;
    bool load(const std::string& resolvedFile, const MetDatabaseLimits& limits);
    bool fail(const std::string& reason);

    std::string fileName_;
    std::string error_;
    bool valid_ = false;
    std::vector<LocationData, LargeBlockAllocator<LocationData>> records_;  // in directory order
    Directory directory_;
    std::vector<std::pair<std::string, std::string>> info_;
};

// The library's current base. setMetDatabase opens a file as the current base and returns it;
// getMetDatabase returns the current base, opening the default base (see below) on first use. The pointers stay valid
// until the next setMetDatabase; iterators made before it keep the base they were made on.
MetDatabase* setMetDatabase(const char* file);
MetDatabase* getMetDatabase();
// Makes a base already opened (and checked) the current one; null changes nothing.
MetDatabase* setMetDatabase(std::shared_ptr<MetDatabase> base);
// The current base's file name.
const char* getMetDataFileName();
// The current base for objects that must keep it alive (iterators).
std::shared_ptr<const MetDatabase> currentMetDatabase();

// The file name of the default base when none was chosen: metdata.bmt in the working folder.
inline constexpr const char* kDefaultMetDataFile = "metdata.bmt";

// The default base is the file the user last chose, kept in the library's own section of a
// configuration file (the program's vdwin.ini: section "Met-Data Library", key "DefaultBase"),
// or kDefaultMetDataFile when nothing was chosen. A name inside the working folder is kept
// relative to it, so that a copied working folder uses its own base.
inline constexpr const char* kMetDataSettingsSection = "Met-Data Library";
inline constexpr const char* kDefaultBaseKey = "DefaultBase";
// Names the configuration file and reads the default base from it; the current base is closed,
// so that the next getMetDatabase opens that default. An empty name forgets the settings.
void setMetDataSettingsFile(const std::string& iniFile);
// The default base's file name, as stored (relative names are relative to the working folder).
std::string getDefaultMetDataFile();
// Records file as the default base in the configuration file, or clears the record for an empty
// name. False (with the reason in *error) when no settings file is named or it cannot be written.
bool setDefaultMetDataFile(const std::string& file, std::string* error = nullptr);
