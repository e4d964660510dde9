// The Compare Locations run dialog: prepares the control dialog's run one stage per timer tick
// (species, location selection, scenario), then runs it through the locations in slices of 5
// percent with a status line and the gauge.
#pragma once

#include <cstdint>

#include "engine/comploc.h"
#include "foundation/lqrsstring.h"
#include "shell/progressdialogs.h"

class TCLRunDlg : public TRunDlg {
 public:
  // The selection path is the folder of the selections joined with the chosen file.
  TCLRunDlg(int species1Id, int species2Id, const LQRSstring& selectionPath, CompLoc* run, bool greenhouse,
            bool irrigation, fw::Window* parent);
  bool RunStep() override;

 private:
  CompLoc* CompLocRun;
  int SpeciesId[2];
  bool UseGreenhouse;
  bool UseIrrigation;
  LQRSstring SelectionPath;
};
