// The product's texts that several windows use.
#include "shell/producttexts.h"

namespace vdwin {
// Keeps the shared wording as string literals, whose pointers stay valid for the whole run, and
// joins a box's text to an optional reason.
const char* const kProductName = "VELDRIX";
const char* const kMetDataManager = "wxvault";
const char* const kMapFileManager = "atlasdesk";
const char* const kDefaultMetDataFile = "\\metdata.bmt";
const char* const kMetDataLoadError = "An error has occurred during loading of the Climate Database.";
const char* const kIntroText =
    "The Main options for VDWin\nare located in the\n\"Operations\" Menu selection.\n\n"
    "If you have difficulties at any stage\nPlease use the Help options.";
const char* const kIniMissingQuestion =
    "The initialization file (VDWIN.INI) was not found in the working directory.\n"
    "This indicates a possible installation error.  Continue?";
const char* const kHelpFile = "vdhelp.hlp";

std::string WithReason(const std::string& text, const std::string& reason) {
  if (reason.empty()) return text;
  // The early return guarantees that back() has a character to read. "Disk full" becomes "Disk
  // full.", while "Disk full." gets no second point.
  return text + "\n\nReason: " + reason + (reason.back() == '.' ? "" : ".");
}
}  // namespace vdwin
