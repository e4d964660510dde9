// Writers of one species outside the species parameter file: the species exchange file (.vdp)
// that carries a species to another installation, and the readable text report.
#pragma once

#include <string>

class Species;

// Results of ExportSpecies.
constexpr int EXPORT_OK = 0;              // the file was written
constexpr int EXPORT_CREATE_FAILED = -1;  // the file could not be created or written
constexpr int EXPORT_FILE_EXISTS = 1;     // a file of that name exists: nothing written
constexpr int EXPORT_BAD_PATH = 2;        // the name cannot be tested (no such folder, ...)

// Writes the exchange file: SPECIES, MODIFIED and COMMENTFILE lines (the last two only when
// set), the 40 PARAM lines, STRMAX and PETCF when set, and "*END"; LF line ends, C locale.
// Never writes onto an existing file, unless replace is set: then the file is written beside it
// and renamed over it only when complete, so a failed export leaves it as it was. On any result
// but EXPORT_OK, *error (when given) says why.
int ExportSpecies(const Species& species, const std::string& fileName, bool replace = false,
                  std::string* error = nullptr);

// Writes the text report (name, modification date, comment, parameters by group), replacing the
// file. False when it could not be written, with the reason in *error. The comment file is found
// by its stored name inside the program's folders only; a missing one leaves out the comment
// section.
bool WriteTextReport(const Species& species, const std::string& fileName, std::string* error = nullptr);
