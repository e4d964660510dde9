// The Compare Locations graph: fixed layout on a 1000 x 1050 canvas, rainfall bars, mean
// temperature line and index curves; and its species and index dialog.
#include "results/clchartwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/fwdefs.h"
#include "platform/services.h"

using namespace chartgeometry;

// Draws one location's climate year as a fixed layout of drawing objects, and runs the dialog that
// picks a species and up to four indices. The constructor sets the scale and adds the frame,
// months, axes and footer; title and climate then go straight into the drawing, while index curves
// wait in the window until ShowIndices hands them over. The layout is measured in tenths of the
// plot height, months and weeks. In the dialog, clicks on the index boxes reach the group box,
// which keeps the checks and has the dialog show their count.
const char* const kAtMostFourIndices = "\n\nAt most 4 indices can be selected.";
const char* const kGraphSelectionTitle = "Graph Selection Message";

namespace {

const char* const kNorthMonths[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
// Starts at July to match the six-month shift of MonthAt; letters and bars would disagree if only
// one of them changed.
const char* const kSouthMonths[12] = {"J", "A", "S", "O", "N", "D", "J", "F", "M", "A", "M", "J"};

constexpr int kSpecies1Radio = 130;
constexpr int kSpecies2Radio = 131;
constexpr int kCountText = 120;
constexpr int kIndexGroup = 100;

}  // namespace

TCLChartWindow::TCLChartWindow(fw::MdiClient& parent, const std::string& title, bool north_, fw::Window* clientWnd,
                               bool shrinkToClient)
    : TChartWindow(1000, 1050, parent, title, clientWnd, shrinkToClient), north(north_) {
  SetIcon("ICON_GRAPH");
  // The units come first because At, MonthX and WeekX scale by them: for a plot of 750 by 900, h
  // is 90, m is 62.5 and w is about 14.42.
  h = static_cast<float>(plotHeight * 0.1);
  m = static_cast<float>(plotWidth * (1.0 / 12));
  w = static_cast<float>(plotWidth * (1.0 / 52));
  const int L = plotLeft;
  const int T = plotTop;
  const int W = plotWidth;
  const int H = plotHeight;
  const int top = At(T, 0.5, h);  // 65: the top of the plot area

  // The frame goes in first: later items are drawn over earlier ones, and its filled plot area
  // would otherwise cover them.
  AddPlotFrame(L, T, top, L + W, T + H);

  drawing.Add(MonthGroup(L, m, north ? kNorthMonths : kSouthMonths));

  AddClimateIndexAxes(L, T, W, h, 7, 3, false);
  AddFooter(static_cast<int>(L + W * 1.06), T + H + 75);
}

TCLChartWindow::~TCLChartWindow() {
  // Curves never handed to the drawing are the window's.
  for (int i = 0; i < MaxCurves; ++i) delete curves[i];
}

int TCLChartWindow::MonthX(double position) const { return At(plotLeft, position, m); }

int TCLChartWindow::WeekX(int position) const { return At(plotLeft, position + 0.5, w); }

void TCLChartWindow::AddTitle(const char* text) {
  drawing.Add(new KGText(text, plotLeft + plotWidth / 2, plotTop, 3, kCentreTop, false));
}

void TCLChartWindow::AddClimate(const float rainfall[12], const float meanTemperature[52]) {
  // Bars hang from the top of the plot area, and 100 mm makes one tenth of the height: such a bar
  // runs from 65 down to 20 + 1.5 × 90 = 155.
  const int top = At(plotTop, 0.5, h);
  auto* bars = new KGDrawing;
  for (int p = 0; p < 12; ++p) {
    // p is a place on the plot, not a month: when north is false, p = 0 reads rainfall[6], July.
    const float r = rainfall[MonthAt(p)];
    if (ClimateDrawn(r))
      bars->Add(new KGRect(MonthX(p + 0.1), top, MonthX(p + 0.9), At(plotTop, 0.01 * r + 0.5, h), 0, 2));
  }
  drawing.Add(bars);
  auto* line = new KGDrawing;
  // Warmer weeks lie higher, by 6.3 units a degree: 0 °C is at about 317 and 20 °C at about 191.
  auto y = [&](int q) { return At(plotTop, 3.3 - 0.07 * meanTemperature[WeekAt(q)], h); };
  auto drawn = [&](int q) { return ClimateDrawn(meanTemperature[WeekAt(q)]); };
  // The 52 weeks make 51 segments, and each needs both its ends, so one undrawn week removes the
  // segments on both sides of it.
  for (int q = 0; q < 51; ++q)
    if (drawn(q) && drawn(q + 1)) line->Add(new KGLine(WeekX(q), y(q), WeekX(q + 1), y(q + 1), 1));
  drawing.Add(line);
}

void TCLChartWindow::AddIndex(const char* label, const float values[52]) {
  if (curveCount >= MaxCurves) return;
  const int n = curveCount;
  auto* curve = new KGDrawing;
  // The window holds the curve from here until ShowIndices, so the destructor frees it if that is
  // never called.
  curves[n] = curve;
  const long double bottom = plotTop + plotHeight;
  auto y = [&](int q) {
    // Values above 1 are held at 100 %. std::min returns its first argument when that is NaN, so
    // NaN comes through and has to be screened out by drawn. A value of 0 lies at 918 and 1 at
    // 468.
    const float v = std::min(values[WeekAt(q)], 1.0f);
    return Coordinate(bottom - 5 * static_cast<long double>(h) * v - 2);
  };
  // A week whose value is no number has no point: the curve breaks there.
  auto drawn = [&](int q) { return !std::isnan(values[WeekAt(q)]); };
  for (int q = 0; q < 51; ++q)
    if (drawn(q) && drawn(q + 1)) curve->Add(new KGLine(WeekX(q), y(q), WeekX(q + 1), y(q + 1), n + 2));
  const int legendY = At(plotTop, 4.4, h);
  // Each legend entry takes ten weeks of width: for n = 1 the line sample runs from 355 to 384 and
  // the label starts at 399. Pen n + 2 leaves pen 1 to the temperature line.
  curve->Add(new KGLine(At(plotLeft, 10 * n + 6, w), legendY, At(plotLeft, 10 * n + 8, w), legendY, n + 2));
  curve->Add(new KGText(label, At(plotLeft, 10 * n + 9, w), legendY, 1, kLeftMiddle, false));
  curveCount = n + 1;
}

void TCLChartWindow::ShowIndices() {
  // Runs backwards so that the first curve is added last. Clearing the slot gives up ownership:
  // the destructor then deletes null, not a curve the drawing holds.
  for (int i = curveCount - 1; i >= 0; --i) {
    drawing.Add(curves[i]);
    curves[i] = nullptr;
  }
}

// ----- the index group -----

const std::array<int, TCLDlgGroupBox::BoxCount> TCLDlgGroupBox::BoxIds = {103, 104, 105, 106, 107, 108, 111,
                                                                          112, 113, 114, 115, 116, 117};

TCLDlgGroupBox::TCLDlgGroupBox(TCLGraphSelDlg* parent) : fw::GroupBox(parent, kIndexGroup), dialog(parent) {
  for (int i = 0; i < BoxCount; ++i) boxes[i] = new fw::CheckBox(parent, BoxIds[i]);
}

// Sets the controls and their copy in checked together. The limit of four is applied to clicks
// only, so these flags are shown as given.
void TCLDlgGroupBox::SetChecks(const bool flags[BoxCount]) {
  for (int i = 0; i < BoxCount; ++i) {
    boxes[i]->SetCheck(flags[i] ? fw::BF_CHECKED : fw::BF_UNCHECKED);
    checked[i] = flags[i];
  }
  Recount();
  dialog->SetCount(count);
}

void TCLDlgGroupBox::Recount() { count = static_cast<int>(std::count(checked.begin(), checked.end(), true)); }

void TCLDlgGroupBox::SelectionChanged(int controlId) {
  // The ids jump from 108 to 111, so the box number is looked up, not computed from the id.
  const auto found = std::find(BoxIds.begin(), BoxIds.end(), controlId);
  if (found == BoxIds.end()) return;
  const int box = static_cast<int>(found - BoxIds.begin());
  if (boxes[box]->GetCheck() == fw::BF_CHECKED) {
    // The control already shows the new state, while count is still the number before the click:
    // with three checked a fourth is accepted, with four the new check is taken back. A refused
    // box was never counted, so count needs no update.
    if (count < 4) {
      checked[box] = true;
      Recount();
      dialog->SetCount(count);
    } else {
      fw::MessageBox(dialog, kAtMostFourIndices, kGraphSelectionTitle,
                     fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL | fw::MB_OK);
      boxes[box]->Uncheck();
      checked[box] = false;
    }
  } else {
    checked[box] = false;
    Recount();
    dialog->SetCount(count);
  }
}

// ----- the dialog -----

TCLGraphSelDlg::TCLGraphSelDlg(const LQRSstring& species1, const LQRSstring& species2,
                               const bool selected_[TCLDlgGroupBox::BoxCount], fw::Window* parent)
    : DlgGlyph(parent, "DLG_CLGRAPHSEL", 129, false, true), species1Name(species1), species2Name(species2) {
  // Copied because the flags are used only later, when SetupWindow passes them to the group box.
  std::copy(selected_, selected_ + TCLDlgGroupBox::BoxCount, selected.begin());
  countText = new fw::Static(this, kCountText, 5);
  indexGroup = new TCLDlgGroupBox(this);
  species1Radio = new fw::RadioButton(this, kSpecies1Radio);
  species2Radio = new fw::RadioButton(this, kSpecies2Radio);
  OnCommand(kSpecies1Radio, [this] { species1Chosen = true; });
  OnCommand(kSpecies2Radio, [this] { species1Chosen = false; });
  // id is captured by value, since the loop variable is gone by the time a click arrives.
  for (int id : TCLDlgGroupBox::BoxIds) OnCommand(id, [this, id] { indexGroup->SelectionChanged(id); });
}

void ShowSpeciesRadio(fw::RadioButton* radio, const LQRSstring& name) {
  radio->SetText(name.empty() ? std::string("(none)") : std::string(name));
  radio->EnableWindow(!name.empty());
}

void TCLGraphSelDlg::SetupWindow() {
  DlgGlyph::SetupWindow();
  ShowSpeciesRadio(species1Radio, species1Name);
  ShowSpeciesRadio(species2Radio, species2Name);
  // Species 1 is preselected when it has a name; otherwise species 2 is marked, even if its name
  // is empty too.
  species1Chosen = !species1Name.empty();
  species1Radio->SetCheck(species1Chosen ? fw::BF_CHECKED : fw::BF_UNCHECKED);
  species2Radio->SetCheck(species1Chosen ? fw::BF_UNCHECKED : fw::BF_CHECKED);
  indexGroup->SetChecks(selected.data());
}

void TCLGraphSelDlg::SetCount(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  countText->SetText(text);
}
