// The scenario marks of captions, titles and "Generated:" lines: which greenhouse and
// irrigation scenarios a result was computed with, in the three styles the windows and files use.
#pragma once

#include "foundation/lqrsstring.h"

// The styles of the scenario marks a caption carries.
enum ScenarioMarkStyle : int {
  SCENARIO_MARK_TITLE = 0,      // after a window-title prefix: " GH / IR - "
  SCENARIO_MARK_CAPTION = 1,    // after a legend or chart caption: " [ GH / IR ]"
  SCENARIO_MARK_GENERATED = 2,  // after a "Generated:" line: " [Greenhouse+Irrigation]"
};
// The base text followed by the marks of the style for the scenarios in use; any style other
// than 0 and 1 gives the words of style 2. Nothing is added when neither is in use.
LQRSstring ScenarioCaption(const LQRSstring& base, bool greenhouse, bool irrigation, int style);
