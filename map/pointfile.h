// The binary point file (.ucd) of a map's data points: its header with the legend texts and the
// symbol classes, and one or two small values per location. Reader and writer of that layout.
#pragma once

#include <string>
#include <vector>

#include "foundation/safefile.h"

// Widths of the text fields.
constexpr std::size_t kPointNameWidth = 80;
constexpr std::size_t kPointTitleWidth = 15;
constexpr std::size_t kPointClassLabelWidth = 80;
// Points and classes a file can count.
constexpr std::size_t kMaxPointFileCount = 32767;
// Classes a reader keeps; the records after them are stepped over.
constexpr int kMaxPointClasses = 30;

struct PointClass {
    std::string label;
    int value = 0;
};

struct PointRecord {
    double latitude = 0.0;   // degrees
    double longitude = 0.0;  // degrees
    int value1 = 0;
    int value2 = -2;         // -2 when the file holds one value per point
};

struct PointFile {
    bool hasHeader = false;  // the names, the title and the four counts were read
    std::string firstName;
    std::string secondName;
    std::string title;
    int format = 1;          // 2: two values per point
    int kind = 0;            // 0 symbols, 1 text
    std::vector<PointClass> classes;
    std::vector<PointRecord> points;
};

// Outcome of reading a point file.
enum class PointFileStatus {
    Ok,         // the whole file as its header says
    Truncated,  // the file ended before its counts: what it held is kept
    NotOpened,  // the file cannot be opened
};

// Reads the file. Counts below 0 count as 0; at most kMaxPointClasses classes are kept; the
// reader stops at the end of the file and keeps the points it read completely.
PointFileStatus ReadPointFile(const std::string& path, PointFile& file, std::string* reason = nullptr);

// Writes the file in the binary layout (texts cut to their width less one, so each ends with a
// NUL; values clamped to 16 bits), through the safe writer. False with a reason in *error when
// the file cannot be written or holds more than kMaxPointFileCount points or classes. A link at
// path is handled as atLink says; writes is the kind of own file it is (the temporary map files).
bool WritePointFile(const std::string& path, const PointFile& file, std::string* error = nullptr,
                    AtLink atLink = AtLink::FollowInsideWorkingFolder, OwnFile writes = OwnFile::None);
// The bytes WritePointFile writes (counts beyond kMaxPointFileCount cut to it).
std::string PointFileBytes(const PointFile& file);
