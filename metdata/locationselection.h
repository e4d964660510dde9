// Location selections: a selection file (first line its title, every further line one location
// key) or the built-in selection "norvik" of every location, and the iterator over the
// locations of a selection that the current base holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "metdata/locationdata.h"

class MetDatabase;

// The name of the built-in selection (matched ignoring case) and its title.
inline constexpr const char* kBuiltInSelectionName = "norvik";
inline constexpr const char* kBuiltInSelectionTitle = "Norvik";

class TLocationSelection {
public:
    TLocationSelection() = default;

    // Reads a selection file, or the built-in selection when file is "norvik" (any case).
    // Answers non-zero when read, 0 when the file cannot be opened; the previous contents are
    // replaced either way. Lines that are empty or do not start with a key are passed over, so
    // is a key given a second time; anything after the key and a blank is a comment.
    int read(const char* file);
    // The same for the contents of a selection file already read (never the built-in one).
    int readContents(const std::string& contents);

    bool isRead() const { return read_; }
    bool isBuiltIn() const { return builtIn_; }
    const std::string& getTitle() const { return title_; }
    // The keys in file order, without repeats (not yet checked against any base).
    const std::vector<std::int32_t>& getKeys() const { return keys_; }
    // Lines after the title that gave no key, or a key already given.
    int getNumIgnoredLines() const { return ignoredLines_; }

private:
    bool read_ = false;
    bool builtIn_ = false;
    std::string title_;
    std::vector<std::int32_t> keys_;
    int ignoredLines_ = 0;
};

// Iterates the locations of a selection that the current base (at the time the iterator is
// made) holds, in a fixed order: the file's order, or directory order for the built-in
// selection. It yields exactly getNumLocations() records and keeps its base alive.
class TLocationIterator {
public:
    explicit TLocationIterator(const TLocationSelection* selection);
    ~TLocationIterator();
    TLocationIterator(const TLocationIterator&) = delete;
    TLocationIterator& operator=(const TLocationIterator&) = delete;

    long getNumLocations() const { return static_cast<long>(positions_.size()); }
    // Position on the first location; false when there is none.
    bool first();
    // Position on the next location; false after the last (the position then stays on it).
    bool next();
    // Position on the 0-based index; false when out of range (the position is unchanged).
    bool at(long index);
    // The index of the position; -1 before first() or at().
    long getIndex() const { return index_; }
    // The record of the position; an empty record when the iterator is not positioned.
    const LocationData& getLocationData() const;
    // Keys of the selection that the base does not hold.
    int getNumSkipped() const { return skipped_; }
    // The base whose locations the iterator yields.
    const std::shared_ptr<const MetDatabase>& getBase() const { return base_; }

private:
    std::shared_ptr<const MetDatabase> base_;
    std::vector<int> positions_;  // directory positions in the base
    long index_ = -1;
    int skipped_ = 0;
};
