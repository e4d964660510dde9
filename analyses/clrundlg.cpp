// The Compare Locations run dialog's stages and slices.
#include "analyses/clrundlg.h"

#include "analyses/compareloc.h"
#include "analyses/runscenario.h"
#include "engine/speciesstore.h"
#include "platform/services.h"
#include "shell/producttexts.h"

// Feeds two species, a location selection and the optional greenhouse and irrigation scenarios
// into a CompLoc, then runs it in slices. Each RunStep call does one stage and moves step on, so
// the order is fixed: both slots, the selection, the scenario, then the slices. The caller owns
// the CompLoc and must keep it alive as long as the dialog, which holds only the pointer.
TCLRunDlg::TCLRunDlg(int species1Id, int species2Id, const LQRSstring& selectionPath, CompLoc* run, bool greenhouse,
                     bool irrigation, fw::Window* parent)
    : TRunDlg(parent),
      CompLocRun(run),
      SpeciesId{species1Id, species2Id},
      UseGreenhouse(greenhouse),
      UseIrrigation(irrigation),
      SelectionPath(selectionPath) {}

bool TCLRunDlg::RunStep() {
  switch (step) {
    case 0:
    case 1: {
      // The stage number doubles as the slot index, so stages 0 and 1 must stay the species
      // stages.
      const int slot = step;
      if (SpeciesId[slot] > 0) SetStatus(slot == 0 ? "Reading species 1." : "Reading species 2.");
      // An empty name (no species in the slot) leaves the slot empty.
      CompLocRun->SetSpecies(slot, SpeciesId[slot] > 0 ? GetSpeciesStore()->GetName(SpeciesId[slot]) : "");
      ++step;
      return true;
    }
    case 2: {
      SetStatus("Reading met. data selection.");
      const int code = CompLocRun->SetSelection(SelectionPath);
      ++step;
      if (code == RUN_EMPTY) {
        StopRun(kCompareLocationsTexts[1]);
      } else if (code != RUN_OK) {
        // A selection that cannot be read would otherwise give a finished run over nothing.
        StopRun(vdwin::WithReason("Unable to read the location selection file \"" + SelectionPath + "\".",
                                  CompLocRun->GetSelectionProblem()));
      }
      return true;
    }
    case 3: {
      // Cleared even with both options off, because the caller's CompLoc is reused and could still
      // carry the previous run's scenario.
      CompLocRun->ClearScenario();
      ++step;
      if (!UseGreenhouse && !UseIrrigation) return true;
      SetStatus("Setting greenhouse/irrigation.");
      if (!ApplyOptionScenario(*CompLocRun, UseGreenhouse, UseIrrigation)) StopRun(MissingGreenhouseText());
      return true;
    }
    case 4:
      SetStatus("Running " + std::to_string(CompLocRun->GetNumLocations()) + " Locations.");
      // Set before falling through, so later calls go straight to the slices.
      step = 5;
      [[fallthrough]];
    case 5: {
      int percent = 0;
      const int code = CompLocRun->Run(5, &percent);
      gauge->SetValue(percent);
      if (code == RUN_DONE) return false;
      if (code == RUN_BADINDEX) {
        StopRun("Error in Compare Locations Run!");
        return false;
      }
      return true;
    }
    default: return true;
  }
}
