// Reading a species exchange file (.vdp) of this or an older version into a species: obsolete
// parameters converted, missing ones reported, and the notices for the user in their order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/species.h"

// A notice for the user; the window shows each as a message box, in order.
struct ImportNotice {
    enum class Icon { Stop, Information };
    std::string text;
    std::string caption;
    Icon icon = Icon::Information;
};

extern const char* const kImportCaption;  // "Species Import"

struct SpeciesImportResult {
    std::unique_ptr<Species> species;   // null when nothing can be imported
    std::vector<ImportNotice> notices;  // every warning and error, in the order they arose
};

// The token from position: blanks (0x20 only) skipped, then the characters up to the delimiter
// or the end of the line. position ends on the delimiter (or the end). A delimiter of '\0'
// takes the rest of the line.
std::string ReadToken(const std::string& line, std::size_t& position, char delimiter);

// Reads the exchange file. A file that cannot be opened, has no name line, misses essential
// parameters or ends before "*END" gives no species and the notices that say why. The comment
// file is not copied: the species names base.cmt of the species directory, relative to the base
// directory, and a notice asks the user to put the file there.
SpeciesImportResult ReadSpeciesFile(const std::string& fileName);
// The same on text already read (lines end with LF or CR LF).
SpeciesImportResult ReadSpeciesText(const std::string& text);
