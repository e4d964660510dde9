// Writing a met-data base file from location records, and selection files, the way the reader
// expects them (used by the converter that builds the default base, and by tests).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "metdata/locationdata.h"

// A location to write: the record, and where its values come from (free text, may be empty).
struct LocationToWrite {
    LocationData record;
    std::string source;
    std::string period;
};

// The SQL that creates an empty base (the tables info, locations and monthly).
const char* metDatabaseSchema();

// Writes a new base file: to a temporary file in the same folder, then renamed over the old
// one, so that a failure leaves the old file as it was. Missing 3 pm humidities (all twelve at
// most 1e-5) are written as NULL. Answers false with the reason in *error.
bool writeMetDatabase(const std::string& file, const std::vector<LocationToWrite>& locations,
                      const std::vector<std::pair<std::string, std::string>>& info,
                      std::string* error);

// Writes a selection file: the title line, then one key a line, LF line ends; the same safe
// replacement as above. A title that would not read back as given (a line feed in it, a
// carriage return at its end, a byte-order mark at its start) is refused; nothing is written.
bool writeSelectionFile(const std::string& file, const std::string& title,
                        const std::vector<std::int32_t>& keys, std::string* error);
