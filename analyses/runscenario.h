// The greenhouse scenario and irrigation amounts of the options, given to a run before it starts.
#pragma once

#include <string>

class RunBase;

// Gives the run the options' current greenhouse scenario (when greenhouse) and its winter and
// summer irrigation amounts (when irrigation). False when the scenario file no longer holds that
// greenhouse scenario: running on would give all-zero values under greenhouse titles.
bool ApplyOptionScenario(RunBase& run, bool greenhouse, bool irrigation);

// The "Run Error" text for a greenhouse scenario of the options that the scenario file lacks.
std::string MissingGreenhouseText();
