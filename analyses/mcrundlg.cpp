// The Match Climates run dialog's stages and slices.
#include "analyses/mcrundlg.h"

#include "analyses/matchclimates.h"
#include "analyses/runscenario.h"
#include "foundation/globaloptions.h"
#include "platform/services.h"
#include "shell/producttexts.h"

TMCRunDlg::TMCRunDlg(const MatchRunSettings& settings, MatchClim* run, fw::Window* parent)
    : TRunDlg(parent), MatchRun(run), Settings(settings) {}

bool TMCRunDlg::RunStep() {
  const TGlobalOptions* options = GetOptions();
  switch (step) {
    case 0: {
      MatchRun->ClearScenario();
      MatchRun->ClearTargetScenario();
      step = 1;
      const MatchRunSettings& s = Settings;
      if (!s.setGreenhouse && !s.setIrrigation && !s.targetGreenhouse && !s.targetIrrigation) return true;
      SetStatus("Setting greenhouse/irrigation.");
      if (!ApplyOptionScenario(*MatchRun, s.setGreenhouse, s.setIrrigation)) {
        StopRun(MissingGreenhouseText());
        return true;
      }
      // A name gone from the scenario file would match the targets with an all-zero scenario
      // under greenhouse titles.
      if (s.targetGreenhouse && MatchRun->SetTargetScenario(options->CurrentGreenhouse) != RUN_OK) {
        StopRun(MissingGreenhouseText());
        return true;
      }
      if (s.targetIrrigation) {
        MatchRun->SetTargetScenarioValue(16, options->CurrentIrrigation[0]);
        MatchRun->SetTargetScenarioValue(17, options->CurrentIrrigation[1]);
      }
      return true;
    }
    case 1:
      SetStatus("Reading target climates");
      MatchRun->SetTargets(static_cast<int>(Settings.targetIds.size()), Settings.targetIds.data());
      step = 2;
      return true;
    case 2: {
      SetStatus("Setting selection file");
      const int code = MatchRun->SetSelection(Settings.selectionPath);
      if (code == RUN_EMPTY) {
        StopRun(kMCNoLocations);
      } else if (code != RUN_OK) {
        // Without an open selection the matching would end at once as if it had matched all.
        StopRun(vdwin::WithReason("Unable to read the location selection file \"" + Settings.selectionPath + "\".",
                                  MatchRun->GetSelectionProblem()));
      } else {
        step = 3;
      }
      return true;
    }
    case 3:
      SetStatus("Setting matching parameters");
      // The month shift -1 leaves the six-month shift across the equatorial band to the engine.
      MatchRun->SetEnvironment(options->MC_EquLat, options->MC_Params, Settings.weights, Settings.months.data(), -1);
      step = 4;
      return true;
    case 4:
      SetStatus("Running " + std::to_string(MatchRun->GetNumLocations()) + " Locations.");
      step = 5;
      [[fallthrough]];
    case 5: {
      int percent = 0;
      const int code = MatchRun->Run(5, &percent);
      gauge->SetValue(percent);
      if (code == RUN_DONE) return false;
      if (code != RUN_OK) {
        StopRun("Error in Match Climates Run!");
        return false;
      }
      return true;
    }
    default: return true;
  }
}
