// The Match Climates run dialog: prepares the control dialog's run one stage per timer tick (the
// scenarios, the target climates, the location selection, the matching parameters), then matches
// the locations in slices of 5 percent with a status line and the gauge.
#pragma once

#include <cstdint>
#include <vector>

#include "analyses/monthmask.h"
#include "engine/matchclim.h"
#include "foundation/lqrsstring.h"
#include "shell/progressdialogs.h"

// What one run matches with what: the dialog's settings as the run dialog hands them to the
// engine.
struct MatchRunSettings {
  std::vector<std::int32_t> targetIds;  // met-data base ids, in target order
  LQRSstring selectionPath;             // the selection folder joined with the chosen file
  MonthMask months = kAllMonths;
  bool targetGreenhouse = false;
  bool targetIrrigation = false;
  bool setGreenhouse = false;  // of the matching locations
  bool setIrrigation = false;
  float weights[5] = {};  // maximum and minimum temperature, rain total, humidity, rain pattern
};

class TMCRunDlg : public TRunDlg {
 public:
  TMCRunDlg(const MatchRunSettings& settings, MatchClim* run, fw::Window* parent);
  bool RunStep() override;

 private:
  MatchClim* MatchRun;
  MatchRunSettings Settings;
};
