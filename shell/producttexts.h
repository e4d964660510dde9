// The product's texts that several windows use (captions, program names, file names), apart
// from the application object so that dialogs do not depend on it.
#pragma once

#include <string>

namespace vdwin {
extern const char* const kProductName;         // "VELDRIX": box captions, frame title
extern const char* const kMetDataManager;      // "wxvault"
extern const char* const kMapFileManager;      // "atlasdesk"
extern const char* const kDefaultMetDataFile;  // "\\metdata.bmt", after CommonDirectory
extern const char* const kMetDataLoadError;
extern const char* const kIntroText;
extern const char* const kIniMissingQuestion;
extern const char* const kHelpFile;  // "vdhelp.hlp"

// A box's text with the reason below it: text, a blank line, "Reason: " and the reason ended by a
// point; the text alone when there is no reason.
std::string WithReason(const std::string& text, const std::string& reason);
}  // namespace vdwin
