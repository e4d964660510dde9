// The options' scenario given to a run.
#include "analyses/runscenario.h"

#include "engine/runbase.h"
#include "foundation/globaloptions.h"

// Hands the options' scenario to a run, greenhouse first: if that name is refused, the function
// returns before any irrigation amount is set. With both switches false it leaves the run
// untouched and returns true.
bool ApplyOptionScenario(RunBase& run, bool greenhouse, bool irrigation) {
  const TGlobalOptions* options = GetOptions();
  if (greenhouse && run.SetScenario(options->CurrentGreenhouse) != RUN_OK) return false;
  if (irrigation) {
    run.SetScenarioValue(16, options->CurrentIrrigation[0]);
    run.SetScenarioValue(17, options->CurrentIrrigation[1]);
  }
  return true;
}

std::string MissingGreenhouseText() {
  return "The greenhouse scenario \"" + GetOptions()->CurrentGreenhouse +
         "\" is not in the scenario file.\nPlease select one using the Preferences | Scenarios | "
         "Greenhouse menu item.";
}
