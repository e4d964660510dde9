// The table of window openers: the program's entry fills it with the functions that open the
// analysis windows, so that the shell opens them by kind without depending on analyses/.
#pragma once

#include <functional>

namespace fw {
class MdiClient;
}

enum class AnalysisWindow { CompareLocations, CompareYears, MatchClimates };

// Opens a new window of its kind in the MDI client.
using WindowOpener = std::function<void(fw::MdiClient& client)>;

// Puts the opener of a kind into the table (an empty one takes it out).
void SetWindowOpener(AnalysisWindow kind, WindowOpener opener);
bool HasWindowOpener(AnalysisWindow kind);
// Runs the kind's opener; false when the table holds none.
bool OpenAnalysisWindow(AnalysisWindow kind, fw::MdiClient& client);
