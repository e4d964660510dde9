// The greenhouse scenario choice with its scenario editor, the irrigation amounts dialog, and
// the two menu commands that run them.
#pragma once

#include "foundation/lqrsstring.h"
#include "shell/dialogbases.h"

// Room for the text of any value a number field shows ("-0.0000123457" is the longest).
constexpr int kNumberFieldChars = 16;

// Transfer record of the scenario editor: the name, then the 16 editable scenario values in
// ScenarioKey order.
struct ScenarioEditTransfer {
  char name[30];
  char value[16][kNumberFieldChars];
};

// Transfer record of the irrigation dialog: weekly amounts in mm.
struct IrrigationTransfer {
  char winter[kNumberFieldChars];
  char summer[kNumberFieldChars];
};

class ScenarioDialog : public DlgGlyph {
 public:
  explicit ScenarioDialog(fw::Window* parent);
  ~ScenarioDialog() override;
  void SetupWindow() override;
  // Selects the row of the current scenario (row 0 when there is none): the row of that name
  // with letter case ignored, else the first row that begins with it.
  virtual void Find();

  void CmEdit();
  void CmNew();
  void CmDelete();
  void CmOk() override;
  // Edits the scenario of that name, or a new one for the empty name. A protected scenario is
  // shown read-only and never stored.
  void EditScenario(const LQRSstring& name);

 private:
  // Fills the list from the scenario set.
  void FillList();
  // Edit and Delete are there only while a scenario is selected.
  void UpdateButtons();
  fw::ListBox* list;
};

// Edits the options' irrigation amounts; answers the dialog's closing id.
int EditIrrigation(fw::Window* parent);

// Tells the open analysis windows that the scenario or the irrigation changed.
void BroadcastScenarioChanged();

// The bodies of the menu commands "Greenhouse" (826) and "Irrigation" (827).
void RunGreenhouseCommand(fw::Window* mainWindow);
void RunIrrigationCommand(fw::Window* mainWindow);
