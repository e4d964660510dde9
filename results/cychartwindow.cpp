// The Compare Years graph on a 2000 x 1050 canvas: year slots, rainfall bars, temperature and
// index lines joined from year to year; and its species, mode and index dialog.
#include "results/cychartwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/numbertext.h"
#include "platform/fwdefs.h"
#include "platform/services.h"
#include "results/clchartwindow.h"

using namespace chartgeometry;

namespace {

constexpr int kSpecies1Radio = 130;
constexpr int kSpecies2Radio = 131;
constexpr int kYearlyRadio = 1301;
constexpr int kWeeklyRadio = 1311;
constexpr int kCountText = 120;
constexpr int kIndexGroup = 100;
constexpr int kEcoClimaticBox = 0;

}  // namespace

// The note of the values above the scale, written anew as each curve's label comes. Its lines
// are laid out as they are drawn, with the context's font: a line wider than the room right of
// the plot goes on in the next after the last of its pieces that fits (a range after its "-",
// the values after the label), and a piece wider than the room by itself at its last blank that
// fits, so that no text leaves the canvas on the screen, on paper or in a metafile, at any size.
class TCYChartWindow::Note : public KGGraphic {
 public:
  explicit Note(int room) : room(room) {}
  // Each line as its pieces, each but the first with what separates it from the one before.
  void Replace(std::vector<std::vector<std::string>> pieces) { lines = std::move(pieces); }
  void Draw(fw::DC& dc) override {
    if (lines.empty()) return;
    if (const fw::Font* font = theDrawingKit.GetFont(kFont)) dc.SelectFont(*font);
    int row = 0;
    auto write = [&](const std::string& text) {
      KGText(text.c_str(), NoteLeft, NoteTop + row++ * NoteLineStep, kFont, kLeftTop, false).Draw(dc);
    };
    // A row too wide for the room by itself (a small canvas takes the screen's fonts in whole
    // pixels, so a text needs more of it) goes on in the next at its last blank that fits.
    auto writeWrapped = [&](std::string text) {
      while (dc.GetTextExtent(text).cx > room) {
        std::size_t cut = std::string::npos;
        for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
          if (at > 0 && dc.GetTextExtent(text.substr(0, at)).cx <= room) cut = at;
          else if (at > 0) break;
        }
        if (cut == std::string::npos) break;
        write(text.substr(0, cut));
        text.erase(0, text.find_first_not_of(' ', cut));
      }
      write(text);
    };
    for (const std::vector<std::string>& pieces : lines) {
      std::string text = pieces.front();
      for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (dc.GetTextExtent(text + pieces[i]).cx <= room) {
          text += pieces[i];
        } else {
          writeWrapped(text);
          text = pieces[i].substr(pieces[i].find_first_not_of(' '));
        }
      }
      writeWrapped(text);
    }
  }

 private:
  static constexpr int kFont = 4;
  int room;
  std::vector<std::vector<std::string>> lines;
};

TCYChartWindow::TCYChartWindow(int years_, int firstYear_, bool yearly_, fw::MdiClient& parent,
                               const std::string& title, fw::Window* clientWnd, bool shrinkToClient)
    : TChartWindow(2000, 1050, parent, title, clientWnd, shrinkToClient),
      years(std::max(years_, 1)),
      firstYear(firstYear_),
      yearly(yearly_) {
  SetIcon("ICON_GRAPH");
  h = static_cast<float>(plotHeight * 0.1);
  Y = static_cast<float>(plotWidth) / static_cast<float>(years);
  Ym = static_cast<float>(Y * (1.0 / 12));
  Yw = static_cast<float>(Y * (1.0 / 52));
  w = static_cast<float>(plotWidth * (1.0 / 52));
  const int L = plotLeft;
  const int T = plotTop;
  const int W = plotWidth;
  const int H = plotHeight;
  const int top = At(T, 0.5, h);

  AddPlotFrame(L, T, top, L + W, T + H);
  for (int k = 0; k < years; ++k) drawing.Add(new KGLine(At(L, k, Y), top, At(L, k, Y), T + H, 8));

  auto* yearGroup = new KGDrawing;
  for (int k = 0; k < years; ++k) {
    const int x = At(L, k + 0.5, Y);
    char label[16];
    std::snprintf(label, sizeof label, "%d", years <= 20 ? firstYear + k : (firstYear + k) % 100);
    yearGroup->Add(new KGLine(x, 917, x, 924, 0));
    yearGroup->Add(new KGText(label, x, 925, 1, kCentreTop, false));
  }
  drawing.Add(yearGroup);

  AddClimateIndexAxes(L, T, W, h, 10, 6, yearly);
  AddFooter(static_cast<int>(L + W * 1.06), T + H + 75);
  note = new Note(GetCanvasWidth() - NoteLeft);
  drawing.Add(note);
}

int TCYChartWindow::YearX(int k, double offset, float unit) const {
  return Coordinate(plotLeft + static_cast<long double>(k) * Y + static_cast<long double>(offset) * unit);
}

int TCYChartWindow::TemperatureY(float t) const { return At(plotTop, 3.3 - 0.07 * t, h); }

int TCYChartWindow::IndexY(float v) const {
  return Coordinate(static_cast<long double>(plotTop + plotHeight) - 5 * static_cast<long double>(h) * v - 2);
}

bool TCYChartWindow::AboveScale(float v) const {
  // A value that is no number lies nowhere on the canvas, neither on the scale nor above it.
  return !std::isnan(v) && IndexY(v) < At(plotTop, 0.5, h) + OffScaleInset + (MaxCurves - 1) * OffScaleStep;
}

int TCYChartWindow::YearlyY(int curve, float v) const {
  return AboveScale(v) ? At(plotTop, 0.5, h) + OffScaleInset + curve * OffScaleStep : IndexY(v);
}

void TCYChartWindow::AddTitle(const char* text) {
  drawing.Add(new KGText(text, plotLeft + plotWidth / 2, plotTop, 3, kCentreTop, false));
}

void TCYChartWindow::AddClimate(const float rainfall[12], const float minTemperature[52],
                                const float maxTemperature[52]) {
  if (climateYears >= years) return;
  const int k = climateYears;
  const int top = At(plotTop, 0.5, h);
  auto* bars = new KGDrawing;
  auto* line = new KGDrawing;
  if (!yearly) {
    for (int p = 0; p < 12; ++p)
      if (ClimateDrawn(rainfall[p]))
        bars->Add(new KGRect(YearX(k, p + 0.1, Ym), top, YearX(k, p + 0.9, Ym),
                             At(plotTop, 0.01 * rainfall[p] + 0.5, h), 0, 2));
    auto t = [&](int q) { return (minTemperature[q] + maxTemperature[q]) * 0.5f; };
    if (k > 0 && ClimateDrawn(lastTemperature) && ClimateDrawn(t(0)))
      line->Add(
          new KGLine(YearX(k, -0.5, Yw), TemperatureY(lastTemperature), YearX(k, 0.5, Yw), TemperatureY(t(0)), 1));
    for (int q = 0; q < 51; ++q)
      if (ClimateDrawn(t(q)) && ClimateDrawn(t(q + 1)))
        line->Add(
            new KGLine(YearX(k, q + 0.5, Yw), TemperatureY(t(q)), YearX(k, q + 1.5, Yw), TemperatureY(t(q + 1)), 1));
    lastTemperature = t(51);
  } else {
    float total = 0;
    for (int p = 0; p < 12; ++p) total += rainfall[p];
    if (ClimateDrawn(total))
      bars->Add(new KGRect(YearX(k, 0.2, Y), top, YearX(k, 0.8, Y), At(plotTop, 0.01 * total / 12 + 0.5, h), 0, 2));
    float sum = 0;
    for (int q = 0; q < 52; ++q) sum += (minTemperature[q] + maxTemperature[q]) * 0.5f;
    const float mean = sum * (1.0f / 52);
    if (k > 0 && ClimateDrawn(lastTemperature) && ClimateDrawn(mean))
      line->Add(new KGLine(YearX(k, -0.5, Y), TemperatureY(lastTemperature), YearX(k, 0.5, Y), TemperatureY(mean), 1));
    lastTemperature = mean;
  }
  drawing.Add(bars);
  drawing.Add(line);
  climateYears = k + 1;
}

void TCYChartWindow::AddIndex(int curve, const float* values, bool stress, bool weekly) {
  if (curve < 0 || curve >= MaxCurves || !values || curveYears[curve] >= years) return;
  // A single value has no weeks to draw in the weekly mode.
  if (!yearly && !weekly) return;
  const int k = curveYears[curve];
  const int pen = curve + 2;
  auto* group = new KGDrawing;
  if (!yearly) {
    // A week whose value is no number has no point: the line breaks there.
    auto v = [&](int q) { return std::min(values[q], 1.0f); };  // NaN stays NaN
    auto segment = [&](int x1, float from, int x2, float to) {
      if (!std::isnan(from) && !std::isnan(to)) group->Add(new KGLine(x1, IndexY(from), x2, IndexY(to), pen));
    };
    if (k > 0) segment(YearX(k, -0.5, Yw), lastValues[curve], YearX(k, 0.5, Yw), v(0));
    for (int q = 0; q < 51; ++q) segment(YearX(k, q + 0.5, Yw), v(q), YearX(k, q + 1.5, Yw), v(q + 1));
    lastValues[curve] = v(51);
  } else {
    float value = 0;
    if (!weekly) {
      value = values[0];
    } else if (stress) {
      value = values[51];
    } else {
      float sum = 0;
      for (int q = 0; q < 52; ++q) sum += values[q];
      value = sum * (1.0f / 52);
    }
    // A yearly value is not limited (an accumulated stress reaches 999 %): one above the scale
    // is drawn along the top of the plot in the curve's lane, marked there with an arrowhead
    // pointing up, and the note beside the plot gives the values. A year whose value is no
    // number has no point: the line breaks there, and it is neither marked nor noted.
    const int x = YearX(k, 0.5, Y);
    const int y = YearlyY(curve, value);
    if (k > 0 && !std::isnan(value) && !std::isnan(lastValues[curve]))
      group->Add(new KGLine(YearX(k, -0.5, Y), YearlyY(curve, lastValues[curve]), x, y, pen));
    if (AboveScale(value)) {
      // Narrower in narrow year slots, so that it stays inside its own.
      const int half = std::min(14, static_cast<int>(Y * 0.4f));
      group->Add(new KGLine(x - half, y + 20, x, y, pen));
      group->Add(new KGLine(x, y, x + half, y + 20, pen));
      OffScale& off = offScale[curve];
      off.least = off.count == 0 ? value : std::min(off.least, value);
      off.most = off.count == 0 ? value : std::max(off.most, value);
      ++off.count;
    }
    lastValues[curve] = value;
  }
  drawing.Add(group);
  curveYears[curve] = k + 1;
}

void TCYChartWindow::WriteOffScaleNote() {
  // As the yearly table shows the value: the percentage in single precision, cut toward zero
  // and held at the limits of int.
  auto percent = [](float v) { return FormatInt(TruncateToInt(static_cast<double>(v * 100.0f))); };
  // Beside the index panel, right of the plot, where no other text is: a line for each curve
  // under three of the heading, so that four curves with ranges fit as well as one, on the screen
  // and on paper.
  std::vector<std::vector<std::string>> lines;
  for (int c = 0; c < MaxCurves; ++c) {
    const OffScale& off = offScale[c];
    if (off.count == 0 || labels[c].empty()) continue;
    const std::string least = percent(off.least);
    const std::string most = percent(off.most);
    if (most != least) lines.push_back({labels[c], " " + least + "-", most + " %"});
    else lines.push_back({labels[c], " " + least + " %"});
  }
  if (lines.empty()) return;
  lines.insert(lines.begin(), {{"^ above the scale,"}, {"drawn along"}, {"its top:"}});
  note->Replace(std::move(lines));
}

void TCYChartWindow::AddIndexLabel(int curve, const char* label) {
  if (curve < 0 || curve >= MaxCurves) return;
  labels[curve] = label ? label : "";
  WriteOffScaleNote();
  const int y = At(plotTop, 4.4, h);
  auto* group = new KGDrawing;
  group->Add(new KGLine(At(plotLeft, 10 * curve + 6, w), y, At(plotLeft, 10 * curve + 8, w), y, curve + 2));
  group->Add(new KGText(label, At(plotLeft, 10 * curve + 9, w), y, 1, kLeftMiddle, false));
  drawing.Add(group);
}

// ----- the index group -----

const std::array<int, TCYDlgGroupBox::BoxCount> TCYDlgGroupBox::BoxIds = {102, 103, 104, 105, 106, 107, 108,
                                                                          111, 112, 113, 114, 115, 116, 117};
const std::array<int, TCYDlgGroupBox::ResultIds> TCYDlgGroupBox::BoxOfResult = {-1, 1,  2,  3,  4,  5,  6, 7, 8,
                                                                                9,  10, 11, 12, 13, -1, 0, -1};

TCYDlgGroupBox::TCYDlgGroupBox(const bool flags[ResultIds], TCYGraphSelDlg* parent)
    : fw::GroupBox(parent, kIndexGroup), dialog(parent) {
  for (int i = 0; i < BoxCount; ++i) boxes[i] = new fw::CheckBox(parent, BoxIds[i]);
  for (int id = 0; id < ResultIds; ++id)
    if (BoxOfResult[id] >= 0) checked[BoxOfResult[id]] = flags[id];
  Recount();
}

void TCYDlgGroupBox::ApplyChecks() {
  for (int i = 0; i < BoxCount; ++i) boxes[i]->SetCheck(checked[i] ? fw::BF_CHECKED : fw::BF_UNCHECKED);
  dialog->SetCount(count);
}

void TCYDlgGroupBox::EnableBox(int box, bool enable) {
  if (box < 0 || box >= BoxCount) return;
  boxes[box]->EnableWindow(enable);
  if (!enable) {
    boxes[box]->Uncheck();
    checked[box] = false;
    Recount();
    dialog->SetCount(count);
  }
}

void TCYDlgGroupBox::Recount() { count = static_cast<int>(std::count(checked.begin(), checked.end(), true)); }

void TCYDlgGroupBox::SelectionChanged(int controlId) {
  const auto found = std::find(BoxIds.begin(), BoxIds.end(), controlId);
  if (found == BoxIds.end()) return;
  const int box = static_cast<int>(found - BoxIds.begin());
  if (boxes[box]->GetCheck() == fw::BF_CHECKED) {
    checked[box] = true;
    Recount();
    if (count <= 4) {
      dialog->SetCount(count);
    } else {
      fw::MessageBox(dialog, kAtMostFourIndices, kGraphSelectionTitle,
                     fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL | fw::MB_OK);
      boxes[box]->Uncheck();
      checked[box] = false;
      Recount();
    }
  } else {
    checked[box] = false;
    Recount();
    dialog->SetCount(count);
  }
}

// ----- the dialog -----

TCYGraphSelDlg::TCYGraphSelDlg(const LQRSstring& species1, const LQRSstring& species2,
                               const bool flags[TCYDlgGroupBox::ResultIds], int speciesSlot_, bool yearly_,
                               fw::Window* parent)
    : DlgGlyph(parent, "DLG_CYGRAPHSEL", 37, false, true),
      species1Name(species1),
      species2Name(species2),
      yearly(yearly_),
      speciesSlot(speciesSlot_ == 0 || speciesSlot_ == 1 ? speciesSlot_ : -1) {
  countText = new fw::Static(this, kCountText, 5);
  weeklyRadio = new fw::RadioButton(this, kWeeklyRadio);
  yearlyRadio = new fw::RadioButton(this, kYearlyRadio);
  species1Radio = new fw::RadioButton(this, kSpecies1Radio);
  species2Radio = new fw::RadioButton(this, kSpecies2Radio);
  indexGroup = new TCYDlgGroupBox(flags, this);
  OnCommand(kYearlyRadio, [this] {
    indexGroup->EnableBox(kEcoClimaticBox, true);
    yearly = true;
  });
  OnCommand(kWeeklyRadio, [this] {
    indexGroup->EnableBox(kEcoClimaticBox, false);
    yearly = false;
  });
  OnCommand(kSpecies1Radio, [this] { speciesSlot = 0; });
  OnCommand(kSpecies2Radio, [this] { speciesSlot = 1; });
  for (int id : TCYDlgGroupBox::BoxIds) OnCommand(id, [this, id] { indexGroup->SelectionChanged(id); });
}

void TCYGraphSelDlg::SetupWindow() {
  DlgGlyph::SetupWindow();
  yearlyRadio->SetCheck(yearly ? fw::BF_CHECKED : fw::BF_UNCHECKED);
  weeklyRadio->SetCheck(yearly ? fw::BF_UNCHECKED : fw::BF_CHECKED);
  ShowSpeciesRadio(species1Radio, species1Name);
  ShowSpeciesRadio(species2Radio, species2Name);
  const bool empty1 = species1Name.empty();
  const bool empty2 = species2Name.empty();
  bool first = false;
  bool second = false;
  if (empty1 && empty2) {
    speciesSlot = -1;
  } else if (empty1) {
    second = true;
    speciesSlot = 1;
  } else if (empty2) {
    first = true;
    speciesSlot = 0;
  } else if (speciesSlot == 1) {
    second = true;
  } else {
    first = true;
    speciesSlot = 0;
  }
  species1Radio->SetCheck(first ? fw::BF_CHECKED : fw::BF_UNCHECKED);
  species2Radio->SetCheck(second ? fw::BF_CHECKED : fw::BF_UNCHECKED);
  indexGroup->EnableBox(kEcoClimaticBox, yearly);
  indexGroup->ApplyChecks();
}

void TCYGraphSelDlg::SetCount(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  countText->SetText(text);
}

bool TCYGraphSelDlg::IsSelected(int resultId) const {
  if (resultId < 0 || resultId >= TCYDlgGroupBox::ResultIds) return false;
  return indexGroup->IsChecked(TCYDlgGroupBox::BoxOfResult[resultId]);
}
