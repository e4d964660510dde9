// The Compare Locations graph (one location's climate over the year above up to four weekly
// index curves of a species) and its dialog for choosing the species and the indices.
#pragma once

#include <array>
#include <string>

#include "foundation/lqrsstring.h"
#include "platform/controls.h"
#include "results/chartwindow.h"
#include "shell/dialogbases.h"

class TCLChartWindow : public TChartWindow {
 public:
  static constexpr int MaxCurves = 4;

  // north: January first; otherwise the year runs from July to June.
  TCLChartWindow(fw::MdiClient& parent, const std::string& title, bool north, fw::Window* clientWnd = nullptr,
                 bool shrinkToClient = false);
  ~TCLChartWindow() override;

  void AddTitle(const char* text);
  // Monthly rainfall (mm, January first) and weekly mean temperature (°C, week 1 first).
  void AddClimate(const float rainfall[12], const float meanTemperature[52]);
  // One index curve (fractions, 1 = 100 %, week 1 first) with its legend entry; ignored once
  // four curves exist. A week whose value is no number has no point: the curve breaks there.
  void AddIndex(const char* label, const float values[52]);
  // Puts the curves into the drawing, the first on top. Called once, after the last AddIndex.
  void ShowIndices();

  int GetCurveCount() const { return curveCount; }
  bool IsNorth() const { return north; }

 private:
  // The month or week of the year shown at a plot position.
  int MonthAt(int position) const { return north ? position : (position + 6) % 12; }
  int WeekAt(int position) const { return north ? position : (position + 26) % 52; }
  int MonthX(double position) const;
  int WeekX(int position) const;

  int curveCount = 0;
  int plotWidth = 750;
  int plotHeight = 900;
  int plotLeft = 125;
  int plotTop = 20;
  bool north;
  std::array<KGDrawing*, MaxCurves> curves{};
  float h;  // a tenth of the plot height
  float m;  // a month
  float w;  // a week
};

class TCLGraphSelDlg;

// The 13 index boxes of the graph dialog, at most four of them checked.
class TCLDlgGroupBox : public fw::GroupBox {
 public:
  static constexpr int BoxCount = 13;
  static const std::array<int, BoxCount> BoxIds;  // box i stands for result id i + 1

  TCLDlgGroupBox(TCLGraphSelDlg* parent);
  void SetChecks(const bool flags[BoxCount]);
  bool IsChecked(int box) const { return box >= 0 && box < BoxCount && checked[box]; }
  void Recount();
  int GetCount() const { return count; }
  // A box of the group was clicked: more than four are refused.
  void SelectionChanged(int controlId);

 private:
  TCLGraphSelDlg* dialog;
  int count = 0;
  std::array<bool, BoxCount> checked{};
  std::array<fw::CheckBox*, BoxCount> boxes{};
};

class TCLGraphSelDlg : public DlgGlyph {
 public:
  TCLGraphSelDlg(const LQRSstring& species1, const LQRSstring& species2, const bool selected[TCLDlgGroupBox::BoxCount],
                 fw::Window* parent);
  void SetupWindow() override;
  void SetCount(int n);
  bool IsSelected(int box) const { return indexGroup->IsChecked(box); }
  bool IsSpecies1Chosen() const { return species1Chosen; }

 private:
  LQRSstring species1Name;
  LQRSstring species2Name;
  bool species1Chosen = false;
  std::array<bool, TCLDlgGroupBox::BoxCount> selected{};
  fw::Static* countText;
  TCLDlgGroupBox* indexGroup;
  fw::RadioButton* species1Radio;
  fw::RadioButton* species2Radio;
};

// Shared by the graph dialogs of both analyses.
extern const char* const kAtMostFourIndices;    // "\n\nAt most 4 indices can be selected."
extern const char* const kGraphSelectionTitle;  // "Graph Selection Message"
// A species radio of a graph dialog: captioned with the name, or "(none)" and disabled for an
// empty slot.
void ShowSpeciesRadio(fw::RadioButton* radio, const LQRSstring& name);
