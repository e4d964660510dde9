// The Compare Locations window (TCompareLocations) and its control dialog (TCLDialog): the run
// settings, the run through the run dialog with the species' soil-model values, and the run state
// that the Run and Show buttons follow.
#pragma once

#include <bitset>
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "engine/comploc.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "platform/controls.h"
#include "results/assocmdichild.h"
#include "shell/dialogbases.h"
#include "shell/filedescriptorlist.h"

// The module's message texts and titles, by number.
extern const char* const kCompareLocationsTexts[10];

class TTable;

class TCLDialog : public MDIDlgGlyph {
 public:
  static constexpr int HelpContext = 61;
  explicit TCLDialog(fw::Window* parent);
  ~TCLDialog() override;
  void SetupWindow() override;
  std::string GetClassName() const override { return "TCLDialog"; }

  void CmRun();
  void CmShow();
  void CmOptions();
  void EvSpecies1Change();
  void EvSpecies2Change();
  void EvSelectionChange();
  void EvOutputChoice();
  fw::LResult EvSpeciesListChanged();
  fw::LResult EvSpeciesEdited(fw::LParam speciesId);
  fw::LResult EvScenarioChanged();
  // Another met-data base: the selections are listed from its folder again and the results are
  // dropped.
  fw::LResult EvMetBaseChanged();

  bool GreenhouseChecked() const;
  bool IrrigationChecked() const;
  void ResetRunState();
  void UpdateCaption();
  void TableOptions();
  // The map options; they come with the map output.
  void MapOptions();
  // Asks the species' heat-stress question when there is one; true when the run may go on.
  bool ConfirmSpeciesWarnings(int id1, int id2);

  // Whether the last run holds a species in the slot (0 or 1). Outputs and requests go by what
  // the run holds, never by the species chosen in the dialog since.
  bool SlotInRun(int slot) const;
  // The name of the last run's species in the slot, "" when the slot is empty.
  LQRSstring RunSpeciesName(int slot) const;
  // The scenario boxes as the last run had them: the marks of its results.
  bool RunGreenhouseChecked() const { return RunGreenhouse; }
  bool RunIrrigationChecked() const { return RunIrrigation; }

  // Outputs of the last run (cloutputs.cpp).
  void ShowMap();
  // Writes the temporary point file; false when it cannot be written. Hands back the index title.
  bool WriteMapData(const LQRSstring& path, bool greenhouse, bool irrigation, LQRSstring& indexTitle);
  void ShowYearlyTable();
  // A hidden table window associated with this dialog: the yearly table of the run, or the weekly
  // table of one location. Null when it could not be created.
  TTable* CreateTableWindow(bool yearly, const LQRSstring& place, int location);
  // RAIN, DD, EI and GI .. HWS of one location and slot, the indices scaled by 100, and which of
  // them the run holds. False when it lacks any; those are then NaN, never a plausible number,
  // and only held tells them from a result that is NaN.
  bool GetYearlyValues(int location, int slot, float values[16], std::bitset<16>& held);
  // The 14 weekly series DD, GI .. HWS of one location and slot, as the run holds them (the
  // arrays are the run's): the run's code; on failure every pointer is null.
  int GetWeeklyValues(int location, int slot, const float* series[14]);

  // Requests of the result windows about one location (clrequests.cpp).
  fw::LResult EvLocationAction(fw::WParam action, fw::LParam request);
  void ShowWeeklyTable(int location);
  void ShowGraph(int location, int slot, int resultId);
  // Fills the Result Details popup, or closes it for a negative location.
  void ShowResultDetails(int location);
  void ShowMetData(int location);
  void NoAction(int location);
  void FormatDetailValues(char* text, int slot, int location);

  // The comma-separated result files (cltextfiles.cpp): the yearly file at the chosen path, or
  // one file per week listed in the options.
  void WriteTextFiles(const LQRSstring& path);
  bool WriteYearlyFile(std::ostream& out);
  bool WriteYearlyHeader(std::ostream& out);
  bool WriteWeeklyFile(std::ostream& out, int week);
  bool WriteWeeklyHeader(std::ostream& out);
  LQRSstring WeekFileName(const LQRSstring& path, int week);

  int GetSpecies1Id() const { return Species1Id; }
  int GetSpecies2Id() const { return Species2Id; }
  const LQRSstring& GetSelectionFile() const { return SelectionFile; }
  const LQRSstring& GetMapFile() const { return MapFile; }
  int GetMapIndex() const { return MapIndex; }
  std::int32_t GetRunStamp() const { return RunStamp; }
  const RunGeneration& GetRunGeneration() const { return Generation; }
  CompLoc& GetRun() { return CompLocRun; }
  // The columns of the yearly table and file: the dialog's own once it has them, else the
  // options'.
  const TColumnStates& YearlyColumns() const;

 private:
  // One species combo changed: the shared work of the two handlers.
  void SpeciesChange(fw::ComboBox* combo, fw::ComboBox* other, int& id);
  // Refills both combos from the store, keeping the chosen species that still exist.
  void RefillSpecies();
  // Sends the species editors UM_FLUSHSPECIES; false (after UM_COMMITEDITS) when one of them
  // could not store its pending value.
  bool FlushSpeciesEdits();
  int Box(const std::string& text, const char* title, unsigned flags);

  FileDescriptorList* SelectionList;
  fw::CheckBox* IrrigationBox;
  fw::CheckBox* GreenhouseBox;
  fw::ComboBox* Species1Combo;
  fw::ComboBox* Species2Combo;
  fw::RadioButton* MapRadio;
  fw::RadioButton* TableRadio;
  fw::RadioButton* FileRadio;
  int SelectionChosen = 0;
  int Species1Id = 0;
  int Species2Id = 0;
  LQRSstring SelectionFile = "(none)";
  int MapIndex = 0;
  LQRSstring MapFile;
  std::unique_ptr<TColumnStates> TableColumns;
  CompLoc CompLocRun;
  std::int32_t RunStamp = 0;
  bool RunGreenhouse = false, RunIrrigation = false;  // the scenarios of the last run: its results' marks
  RunGeneration Generation;
  fw::Dialog* DetailsDlg = nullptr;
  bool GraphIndices[13] = {};
  int FixedWidth = 0;
};

class TCompareLocations : public TMDIChildDlg {
 public:
  TCompareLocations(fw::MdiClient& parent, const char* title);
  std::string GetClassName() const override { return "TCompareLocations"; }
  void SetRunCaption(const LQRSstring& species1, const LQRSstring& species2, const LQRSstring& selection);
  TCLDialog* GetDialog() const { return dialog_; }

 private:
  TCLDialog* dialog_;
};

// Puts the opener of the Compare Locations window into the shell's table of openers.
void InstallCompareLocationsOpener();
