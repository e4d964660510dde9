// The Compare Years graph (the climate and up to four indices of one species over every year of
// a weather data file, the years side by side, weekly or yearly) and its choice dialog.
#pragma once

#include <array>
#include <string>

#include "foundation/lqrsstring.h"
#include "platform/controls.h"
#include "results/chartwindow.h"
#include "shell/dialogbases.h"

class TCYChartWindow : public TChartWindow {
 public:
  static constexpr int MaxCurves = 4;

  // years below 1 are taken as 1.
  TCYChartWindow(int years, int firstYear, bool yearly, fw::MdiClient& parent, const std::string& title,
                 fw::Window* clientWnd = nullptr, bool shrinkToClient = false);

  void AddTitle(const char* text);
  // The next year's monthly rainfall (mm, January first) and weekly minimum and maximum
  // temperatures (°C); ignored once every year has its climate.
  void AddClimate(const float rainfall[12], const float minTemperature[52], const float maxTemperature[52]);
  // The next year of curve 0 to 3: weekly, values holds the year's 52 weekly values; otherwise
  // one yearly value (EI), which only the yearly mode can show. stress: the yearly value of the
  // weekly ones is the year's last, not their mean. Ignored for other curves, once every year of
  // the curve is in, and for a single value in the weekly mode. A yearly value above the index
  // scale is drawn along the top of the plot with an arrowhead pointing up, each curve in a lane
  // of its own, so that one does not hide another. A week or year whose value is no number has
  // no point: the line breaks there.
  void AddIndex(int curve, const float* values, bool stress, bool weekly);
  // The legend entry of the curve; the note beside the plot then names each labelled curve with
  // values above the scale and gives the least and the most of them, as the yearly table shows
  // them (whole percent, cut toward zero).
  void AddIndexLabel(int curve, const char* label);

  int GetYears() const { return years; }
  bool IsYearly() const { return yearly; }

  // How far below the plot's top edge the yearly values of curve 0 above the index scale are
  // drawn, and how much further down those of each next curve. The scale ends at the last
  // curve's lane, so that every value on it is drawn below every value above it.
  static constexpr int OffScaleInset = 4;
  static constexpr int OffScaleStep = 12;
  // The note of the values above the scale: its lines left-aligned right of the plot from the
  // height of the index scale's 100 % down, one a curve after three of the heading; a curve's
  // line too wide for the room up to the canvas's right edge goes on in the next.
  static constexpr int NoteLeft = 1760;
  static constexpr int NoteTop = 470;
  static constexpr int NoteLineStep = 36;

 private:
  int YearX(int k, double offset, float unit) const;
  int TemperatureY(float t) const;
  int IndexY(float v) const;
  // The height a yearly value of the curve is drawn at: its own, or the curve's lane along the
  // top of the plot when it lies above the scale.
  int YearlyY(int curve, float v) const;
  bool AboveScale(float v) const;
  // The note beside the plot that names the curves with values above the scale.
  void WriteOffScaleNote();

  // The yearly values of a curve above the scale.
  struct OffScale {
    int count = 0;
    float least = 0;
    float most = 0;
  };

  int climateYears = 0;
  std::array<int, MaxCurves> curveYears{};
  float lastTemperature = 0;
  std::array<float, MaxCurves> lastValues{};
  std::array<OffScale, MaxCurves> offScale{};
  std::array<std::string, MaxCurves> labels;
  class Note;
  Note* note;  // owned by the drawing
  int years;
  int firstYear;
  bool yearly;
  int plotWidth = 1500;
  int plotHeight = 900;
  int plotLeft = 250;
  int plotTop = 20;
  float h;   // a tenth of the plot height
  float Y;   // one year's slot
  float Ym;  // a month in a slot
  float Yw;  // a week in a slot
  float w;   // a week of the whole plot, for the legend
};

class TCYGraphSelDlg;

// The 14 index boxes of the Compare Years graph dialog, at most four of them checked.
class TCYDlgGroupBox : public fw::GroupBox {
 public:
  static constexpr int BoxCount = 14;
  static constexpr int ResultIds = 17;
  static const std::array<int, BoxCount> BoxIds;
  // The box of each result id 0 to 16, -1 for DD, RAIN and GEN.
  static const std::array<int, ResultIds> BoxOfResult;

  TCYDlgGroupBox(const bool flags[ResultIds], TCYGraphSelDlg* parent);
  void ApplyChecks();
  void EnableBox(int box, bool enable);
  bool IsChecked(int box) const { return box >= 0 && box < BoxCount && checked[box]; }
  void Recount();
  int GetCount() const { return count; }
  void SelectionChanged(int controlId);

 private:
  TCYGraphSelDlg* dialog;
  int count = 0;
  std::array<bool, BoxCount> checked{};
  std::array<fw::CheckBox*, BoxCount> boxes{};
};

class TCYGraphSelDlg : public DlgGlyph {
 public:
  // flags: the remembered choice by result id 0 to 16; speciesSlot other than 0 or 1 is -1.
  TCYGraphSelDlg(const LQRSstring& species1, const LQRSstring& species2, const bool flags[TCYDlgGroupBox::ResultIds],
                 int speciesSlot, bool yearly, fw::Window* parent);
  void SetupWindow() override;
  void SetCount(int n);
  bool IsSelected(int resultId) const;
  int GetSpeciesSlot() const { return speciesSlot; }
  bool IsYearly() const { return yearly; }

 private:
  LQRSstring species1Name;
  LQRSstring species2Name;
  fw::Static* countText;
  fw::RadioButton* weeklyRadio;
  fw::RadioButton* yearlyRadio;
  fw::RadioButton* species1Radio;
  fw::RadioButton* species2Radio;
  TCYDlgGroupBox* indexGroup;
  bool yearly;
  int speciesSlot;
};
