// The Match Climates window (TMatchClimates) and its control dialog (TMCDialog): the targets, the
// matching selection, the scenario boxes, the month mask and weights, the output choice, the run
// and the run state that the Run and Show buttons follow.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "analyses/matchtargets.h"
#include "analyses/matchweights.h"
#include "analyses/mcrundlg.h"
#include "analyses/monthmask.h"
#include "engine/matchclim.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "platform/controls.h"
#include "results/assocmdichild.h"
#include "shell/dialogbases.h"
#include "shell/filedescriptorlist.h"

// The module's message texts and titles, shared by the dialog's handlers and its outputs.
extern const char* const kMatchClimatesTitle;  // "VELDRIX - Match Climates"
extern const char* const kMCNoGreenhouse;      // a greenhouse box checked without a scenario
extern const char* const kMCNoIrrigation;      // an irrigation box checked without amounts
extern const char* const kMCNoColumns;         // a table with no column shown
extern const char* const kMCNoColumnsTitle;    // "Match Climates Table Problem"
extern const char* const kMCLargeTable;        // the question before a table of over 1000 rows
extern const char* const kMCNoMonth;           // a run with every month masked off
extern const char* const kMCNoLocations;       // a selection that matches no location

class TMCDialog : public MDIDlgGlyph {
 public:
  static constexpr int HelpContext = 71;
  // Made without a parent: the hosting window adopts it.
  explicit TMCDialog(fw::Window* parent);
  ~TMCDialog() override;
  void SetupWindow() override;
  std::string GetClassName() const override { return "TMCDialog"; }

  // The controls' handlers.
  void CmSelectTargets();
  // The targets as OK of the target selection gives them (at most five are kept).
  void SetTargets(const MatchTargets& targets);
  void CmRun();
  void CmOptions();
  void CmShow();  // mcoutputs.cpp
  void CmMatchIndexWeights();
  void CmSetMask();
  void EvResultTypeChanged();
  void EvSelectionChanged();
  void EvTargetSelChange();
  fw::LResult EvScenarioChanged();
  // Another met-data base was chosen: the selections are listed from its folder again, the
  // targets it does not hold under their id and name are dropped with a message, and the
  // results of the old base are dropped.
  fw::LResult EvMetBaseChanged();

  // The scenario boxes: of the matching locations when matchingSet, else of the targets.
  bool IsGreenhouse(bool matchingSet) const;
  bool IsIrrigation(bool matchingSet) const;
  bool AnyGreenhouse() const;
  bool AnyIrrigation() const;
  // The same as the last run had them: the marks of its results. Its month mask as well.
  bool RunGreenhouse(bool matchingSet) const;
  bool RunIrrigation(bool matchingSet) const;
  bool RunAnyGreenhouse() const { return RunGreenhouse(false) || RunGreenhouse(true); }
  bool RunAnyIrrigation() const { return RunIrrigation(false) || RunIrrigation(true); }
  const MonthMask& RunMonthMask() const { return RunSettings.months; }
  void ResetRunState();
  void UpdateTitle();
  void TableOptions();
  void MapOptions();

  // Outputs of the last run (mcoutputs.cpp).
  void ShowMap();
  void ShowTable();
  // The comma-separated result file; true when it was written whole.
  bool WriteTableFile(const LQRSstring& fileName);
  // The file's header lines; one entry per target in each array. True while the stream is good.
  bool WriteTableFileHeader(std::ostream& out, int targetCount, const LQRSstring continents[],
                            const LQRSstring countries[], const LQRSstring states[], const LQRSstring names[]);

  // Requests of the result windows about one location (mcoutputs.cpp).
  fw::LResult EvLocationAction(fw::WParam action, fw::LParam request);
  void ShowMetChart(int target, int location);
  // Fills the Result Details box, or closes it for a negative location.
  void ShowResultDetails(int target, int location);
  void ShowLocationMetData(int location, int target);
  void NoAction(int location, int target);
  // Closes the Result Details box, when it is open, and forgets it.
  void CloseResultDetails();

  // What the dialog holds, for its outputs, the window and tests.
  const MatchTargets& GetTargets() const { return Targets; }
  const LQRSstring& GetSelectionFile() const { return SelectionFile; }
  const LQRSstring& GetSelectionDescription() const { return SelectionDescription; }
  bool IsSelectionChosen() const { return SelectionChosen; }
  MatchClim& GetRun() { return MatchRun; }
  std::int32_t GetRunStamp() const { return RunStamp; }
  const RunGeneration& GetRunGeneration() const { return Generation; }
  int GetMapTarget() const { return MapTarget; }
  const LQRSstring& GetMapFile() const { return MapFile; }
  int GetMapIndex() const { return MapIndex; }
  float GetMatchLevel() const { return MatchLevel; }
  const MonthMask& GetMonthMask() const { return Mask; }
  const MatchWeights& GetWeights() const { return Weights; }
  // The table's columns: the dialog's own once it has them, else the options'.
  const TColumnStates& TableColumnStates() const;

 private:
  int Box(const std::string& text, const char* title, unsigned flags);
  // Refills the target list from the targets, "(none)" when there is none.
  void FillTargetList();

  fw::Dialog* DetailsDlg = nullptr;  // the open Result Details box (mcoutputs.cpp)
  fw::Static* MaskStatus;
  fw::RadioButton* MapRadio;
  fw::RadioButton* TableRadio;
  fw::RadioButton* FileRadio;
  fw::CheckBox* SetGreenhouseBox;
  fw::CheckBox* SetIrrigationBox;
  fw::CheckBox* TargetGreenhouseBox;
  fw::CheckBox* TargetIrrigationBox;
  fw::ListBox* TargetList;
  std::int32_t RunStamp = 0;  // time of the last Run press in seconds; 0 after a settings change
  RunGeneration Generation;   // tells result windows of this run from older ones
  MatchRunSettings RunSettings;  // what the last run was given
  FileDescriptorList* SelectionList;
  // The targets in the order chosen, each by its location id and name, never by a directory
  // position alone: another base may hold another location at that position.
  MatchTargets Targets;
  LQRSstring SelectionFile;
  LQRSstring SelectionDescription;
  bool SelectionChosen = false;
  MatchClim MatchRun;
  int MapTarget = 0;
  LQRSstring MapFile;
  int MapIndex = 0;  // 0 composite, 1 max. temp., 2 min. temp., 3 rain total, 4 rain pattern, 5 humidity
  float MatchLevel;
  std::unique_ptr<TColumnStates> TableColumns;  // the dialog's own, once Table Options was used
  MonthMask Mask = kAllMonths;
  MatchWeights Weights;  // the dialog's own, once Match Index Weights was used
  int FixedWidth = 0;    // cell style of the text-table writers: comma-separated
};

class TMatchClimates : public TMDIChildDlg {
 public:
  TMatchClimates(fw::MdiClient& parent, const char* title);
  std::string GetClassName() const override { return "TMatchClimates"; }
  // The caption of the first target, the selection's description and whether more targets follow.
  void UpdateCaption(const LQRSstring& firstTarget, bool moreTargets, const LQRSstring& selection);
  TMCDialog* GetDialog() const { return dialog_; }

 private:
  TMCDialog* dialog_;
};

// Puts the opener of the Match Climates window into the shell's table of openers.
void InstallMatchClimatesOpener();
