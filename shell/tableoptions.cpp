// The result-table option functions and the Preferences commands that use them.
#include "shell/tableoptions.h"

#include <vector>

#include "shell/tableoptionsdialogs.h"

namespace {

// Runs the dialogs that choose the columns of the result tables, each on a TColumnStates record. A
// ChooserKind holds what differs between the general choosers, and RunChooser turns it into a
// labelled dialog. Compare Years keeps the choices for its yearly and weekly tables in one record,
// edited whole by its own dialog or in part through a working copy. The command functions pass in
// records of the global options and ignore the answer, as the states are already updated by then.
struct ChooserKind {
  const char* title;
  int helpContext;
  std::vector<const char*> labels;
};

// The column names of each table without its fixed column (LOCATION, WK or MONTH).
const ChooserKind CLYearly{"Comp. Loc. Yearly Table Options", 19,
                           {"CONTINENT", "COUNTRY", "STATE", "RAIN", "DD", "EI", "GI", "TI", "MI", "DI",
                            "LI", "CS", "HS", "DS", "WS", "CDS", "CWS", "HDS", "HWS"}};
// A label's position is the index of its entry in the states: "RAIN" is entry 0 here but entry 3
// in the yearly list. Moving a label would attach existing choices to another column.
const ChooserKind CLWeekly{"Comp. Loc. Weekly Table Options", 19,
                           {"RAIN", "DD", "GI", "TI", "MI", "DI", "LI", "CS", "HS", "DS", "WS", "CDS",
                            "CWS", "HDS", "HWS"}};
const ChooserKind MatchClimates{"Match Climates Table Options", 33,
                                {"CONTINENT", "COUNTRY", "STATE", "Total", "Max. Temp.", "Min. Temp.",
                                 "Rain Amount", "Rain Pattern", "Rel. Hum."}};
const ChooserKind LocMetData{"Loc. Met. Data Table Options", 102, {"TMIN", "TMAX", "RAIN", "RH9", "RH3"}};
// EI comes first, then the columns of entries 5 to 18 of the Compare Years record in their order;
// CYYearlyTableOptions relies on this.
const ChooserKind CYYearly{"Compare Years Table Options", 65,
                           {"EI", "DD", "GI", "TI", "MI", "DI", "LI", "CS", "HS", "DS", "WS", "CDS", "CWS",
                            "HDS", "HWS"}};
const ChooserKind CYWeekly{"Compare Years Table Options", 65,
                           {"TMAX", "TMIN", "RAIN", "EVAP", "DLNG", "DD", "GI", "TI", "MI", "DI", "LI",
                            "CS", "HS", "DS", "WS", "CDS", "CWS", "HDS", "HWS"}};

// Labels the general chooser for the kind and runs it on the states (22 entries).
int RunChooser(const ChooserKind& kind, TColumnStates* states, fw::Window* parent) {
  TTableOptsDialog dialog(parent, kind.helpContext, kind.title);
  // Labels and count must be set before Execute, because SetupWindow reads them. SetLabel numbers
  // the boxes from 1.
  for (std::size_t i = 0; i < kind.labels.size(); ++i) dialog.SetLabel(static_cast<int>(i) + 1, kind.labels[i]);
  dialog.SetCount(static_cast<int>(kind.labels.size()));
  dialog.SetTransferBuffer(states->Data(), sizeof states->States);
  return dialog.Execute();
}

}  // namespace

int CLYearlyTableOptions(TColumnStates* states, fw::Window* parent) { return RunChooser(CLYearly, states, parent); }

int CLWeeklyTableOptions(TColumnStates* states, fw::Window* parent) { return RunChooser(CLWeekly, states, parent); }

int MCTableOptions(TColumnStates* states, fw::Window* parent) { return RunChooser(MatchClimates, states, parent); }

int LocMetDataTableOptions(TColumnStates* states, fw::Window* parent) {
  return RunChooser(LocMetData, states, parent);
}

int CYTableOptions(TColumnStates* states, fw::Window* parent) {
  TCYTableOptsDialog dialog(parent);
  // Entries 20 and 21 belong to the yearly and weekly radio buttons, not to columns.
  if ((*states)[20] == 0 && (*states)[21] == 0) (*states)[20] = 1;
  dialog.SetTransferBuffer(states->Data(), sizeof states->States);
  return dialog.Execute();
}

int CYYearlyTableOptions(TColumnStates* states, fw::Window* parent) {
  // The general chooser has its own entry order and would give back 0 in entries 20 and 21, which
  // hold the table kind here, so it must not run on the record itself.
  TColumnStates work;
  for (int i = 0; i < TColumnStates::Count; ++i) work[i] = 0;
  // EI is entry 19 of the record but the first box of this chooser.
  work[0] = (*states)[19];
  // Skips the five met-data entries: box 1 (DD) takes entry 5 and box 14 (HWS) entry 18.
  for (int k = 1; k <= 14; ++k) work[k] = (*states)[4 + k];
  int result = RunChooser(CYYearly, &work, parent);
  if (result != fw::IDOK) return fw::IDCANCEL;
  (*states)[19] = work[0];
  // Entries 0 to 4, 20 and 21 are not written, so the met-data choices and the table kind survive.
  for (int k = 1; k <= 14; ++k) (*states)[4 + k] = work[k];
  return fw::IDOK;
}

int CYWeeklyTableOptions(TColumnStates* states, fw::Window* parent) {
  TColumnStates work;
  for (int i = 0; i < TColumnStates::Count; ++i) work[i] = 0;
  // The weekly labels follow the record's own order, so the indexes match. EI, entry 19, is not
  // offered and keeps its value.
  for (int k = 0; k <= 18; ++k) work[k] = (*states)[k];
  int result = RunChooser(CYWeekly, &work, parent);
  if (result != fw::IDOK) return fw::IDCANCEL;
  for (int k = 0; k <= 18; ++k) (*states)[k] = work[k];
  return fw::IDOK;
}

void RunCLYearlyTableOptionsCommand(fw::Window* mainWindow) { CLYearlyTableOptions(&GetOptions()->CompLocYr, mainWindow); }

void RunCLWeeklyTableOptionsCommand(fw::Window* mainWindow) { CLWeeklyTableOptions(&GetOptions()->CompLocWk, mainWindow); }

void RunCYTableOptionsCommand(fw::Window* mainWindow) { CYTableOptions(&GetOptions()->CompYr, mainWindow); }

void RunMCTableOptionsCommand(fw::Window* mainWindow) { MCTableOptions(&GetOptions()->MatchClimYr, mainWindow); }

void RunLocMetDataTableOptionsCommand(fw::Window* mainWindow) {
  LocMetDataTableOptions(&GetOptions()->LocMetData, mainWindow);
}

void RunMatchIndexWeightsCommand(fw::Window* mainWindow) {
  // Points into the options record, so StoreTransfer changes the options directly.
  float* weights = GetOptions()->MC_Weights;
  TMCWeightsTransferBuffer record;
  // The dialog edits texts, so the record is filled before it is made and read back just on OK.
  TMCWeightsDialog::FillTransfer(record, weights);
  TMCWeightsDialog dialog(mainWindow, &record);
  if (dialog.Execute() == fw::IDOK) TMCWeightsDialog::StoreTransfer(record, weights);
}
