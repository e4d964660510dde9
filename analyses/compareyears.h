// The Compare Years window (TCompareYears) and its control dialog (TCYDialog): one or two species
// over every year of one place's weather data file, the choice and check of that file, the run
// through the run dialog, and the run state that the Run and Show buttons follow.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "analyses/cyrundlg.h"
#include "engine/compyears.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "platform/controls.h"
#include "results/assocmdichild.h"
#include "shell/dialogbases.h"

class TTable;

// The module's message texts and titles, by number.
extern const char* const kCompareYearsTexts[7];

class TCYDialog : public MDIDlgGlyph {
 public:
  static constexpr int HelpContext = 63;
  // Result ids 0..16 (DD .. GEN); 17 is "none" in location requests.
  static constexpr int ResultIds = 17;

  explicit TCYDialog(fw::Window* parent);
  ~TCYDialog() override;
  void SetupWindow() override;
  std::string GetClassName() const override { return "TCYDialog"; }

  // Run settings and run state.
  void CmRun();
  void CmOptions();
  void EvSpecies1Change();
  void EvSpecies2Change();
  void EvDataFileChange();
  void EvOutputChoice();
  fw::LResult EvSpeciesListChanged();
  fw::LResult EvSpeciesChanged(fw::WParam, fw::LParam speciesId);
  fw::LResult EvScenarioChanged();
  fw::LResult EvMetBaseChanged();
  void ResetRunState();
  void UpdateCaption();
  bool GreenhouseChecked() const;
  bool IrrigationChecked() const;
  // The graph selection dialog; true (and the choice kept) on OK.
  bool SelectGraph();
  void EditTableOptions();
  // Asks the species' heat-stress question when there is one; true when the run may go on.
  bool ConfirmSpeciesWarnings(int id1, int id2);

  // Outputs and location requests (cyoutputs.cpp).
  void CmShow();
  bool IsYearlyTable() const;
  void ShowTable();
  // Null when the window cannot be made.
  TTable* CreateTableWindow(bool yearly);
  void FillYearlyTable(TTable* table);
  void FillWeeklyTable(TTable* table);
  // location is not used by Compare Years; slot -1 asks for the graph.
  void ShowGraph(int location, int slot, int resultId);
  // location is not used; year is the index of the year in the run.
  void ShowMetData(int location, int year);
  fw::LResult EvLocationAction(fw::WParam action, fw::LParam request);
  // The weekly series of year y: maximum and minimum temperature, rainfall, evaporation, day
  // length. False when the run holds no such year.
  bool GetWeekMetValues(int y, const float* series[5]) const;
  // The weekly series of result ids 0..13 of year y and slot; false when the run has none.
  bool GetWeekIndexValues(int y, int slot, const float* series[14]);
  // The text file: the save dialog, then WriteTableFile.
  void CreateTableFile();
  bool WriteTableFile(const LQRSstring& path);
  bool WriteFileHeader(std::ostream& out, bool greenhouse, bool irrigation, const LQRSstring& locationName);

  CompYears& GetRun() { return CompYearsRun; }
  const CompYears& GetRun() const { return CompYearsRun; }
  // Whether the last run holds a species in the slot (0 or 1). Outputs and requests go by what
  // the run holds, never by the species chosen in the dialog since.
  bool SlotInRun(int slot) const;
  // The run holds the results of every year for each of its species.
  bool RunHoldsResults() const;
  // The column states of the tables and file: the dialog's own once it has them, else the
  // options'.
  const TColumnStates& Columns() const;

 private:
  // One species combo changed: the shared work of the two handlers.
  void SpeciesChange(fw::ComboBox* combo, fw::ComboBox* other, int& id);
  // Refills both combos from the store, keeping the chosen species that still exist.
  void RefillSpecies();
  // Lists the weather data files of the data folder with "(none)" and shows "(none)".
  void FillDataFiles();
  bool RunEnabled() const;
  // No data file is chosen: the list shows "(none)".
  void DropDataFile();
  int Box(const std::string& text, unsigned flags);

 public:
  // The dialog's fields. The outputs read and set them directly.
  fw::ComboBox* Species1Combo;
  fw::ComboBox* Species2Combo;
  fw::ComboBox* DataFileCombo;
  fw::CheckBox* IrrigationBox;
  fw::CheckBox* GreenhouseBox;
  fw::RadioButton* GraphRadio;
  fw::RadioButton* TableRadio;
  fw::RadioButton* FileRadio;
  bool DataFileReady = false;
  std::int32_t Species1Id = 0;
  std::int32_t Species2Id = 0;
  // Full path of the accepted data file; empty while none is chosen.
  LQRSstring DataFile;
  // How the accepted data file was read when it was checked; the run reads it the same way.
  VerifiedDataFile Verified;
  std::int32_t FixedWidth = 0;
  bool GraphChosen = false;
  std::int32_t GraphSlot = -1;
  bool GraphYearly = false;
  bool GraphIndices[ResultIds] = {};
  std::unique_ptr<TColumnStates> TableColumns;
  CompYears CompYearsRun;
  std::int32_t RunStamp = 0;
  // The scenario boxes as the last run had them: the marks of its results.
  bool RunGreenhouse = false;
  bool RunIrrigation = false;
  // Tells the result windows of the current results from older ones.
  RunGeneration Generation;
};

class TCompareYears : public TMDIChildDlg {
 public:
  TCompareYears(fw::MdiClient& parent, const char* title);
  std::string GetClassName() const override { return "TCompareYears"; }
  void SetRunCaption(const LQRSstring& species1Name, const LQRSstring& species2Name, const LQRSstring& dataFileText);
  TCYDialog* GetDialog() const { return dialog_; }

 private:
  TCYDialog* dialog_;
};

// Puts the opener of the Compare Years window into the shell's table of openers.
void InstallCompareYearsOpener();
