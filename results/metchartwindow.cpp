// The climate comparison chart on a 1500 x 1050 canvas: rainfall and humidity in the upper
// panel, temperature in the lower, the target in one style and the location in another.
#include "results/metchartwindow.h"

#include "results/chartwindow.h"

using namespace chartgeometry;

namespace {

const char* const kMonths[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};

// Styles of the two places (slots of the chart styles).
constexpr int kTargetBrush = 2;
constexpr int kLocationBrush = 4;
constexpr int kTargetPen = 3;
constexpr int kLocationPen = 2;
constexpr int kTarget3pmPen = 7;
constexpr int kLocation3pmPen = 6;

}  // namespace

// Returns 1 only when one latitude is above the band and the other below it. With a band of 10
// degrees, 35 and -30 give 1, while 35 and -5 give 0, since -5 counts for neither hemisphere. A
// latitude exactly on the edge is inside the band.
int ClimateChartShift(float targetLatitude, float locationLatitude, float equatorLatitude) {
  const bool targetNorth = targetLatitude > equatorLatitude;
  const bool targetSouth = targetLatitude < -equatorLatitude;
  const bool locationNorth = locationLatitude > equatorLatitude;
  const bool locationSouth = locationLatitude < -equatorLatitude;
  return (targetNorth && locationSouth) || (targetSouth && locationNorth) ? 1 : 0;
}

TMetChartWindow::TMetChartWindow(int shifted_, fw::MdiClient& parent, const std::string& title, fw::Window* clientWnd,
                                 bool shrinkToClient)
    : TChartWindow(1500, 1050, parent, title, clientWnd, shrinkToClient), shifted(shifted_) {
  SetIcon("ICON_GRAPH");
  // The units have to be set before anything is placed with them: for a plot of 1000 by 900, h is
  // 90, m about 83.3 and w about 19.2.
  h = static_cast<float>(plotHeight * 0.1);
  m = static_cast<float>(plotWidth * (1.0 / 12));
  w = static_cast<float>(plotWidth * (1.0 / 52));
  const int L = plotLeft;
  const int T = plotTop;
  const int W = plotWidth;
  const int H = plotHeight;
  const int top = At(T, 0.5, h);

  AddPlotFrame(L, T, top, L + W, T + H);
  drawing.Add(MonthGroup(L, m, kMonths));

  // Rainfall 0 to 400 mm, then temperature 40 down to -10 °C.
  std::vector<int> tickY;
  // Rainfall grows downwards from the top line: 0 mm lies at 20 + 0.5 * 90 = 65 and 400 mm at 20 +
  // 4.5 * 90 = 425.
  for (int i = 0; i < 5; ++i) tickY.push_back(At(T, 0.01 * (100 * i) + 0.5, h));
  for (int i = 0; i < 6; ++i) tickY.push_back(TemperatureY(static_cast<float>(40 - 10 * i)));
  // The labels are matched to tickY by position, five for rainfall and then six for temperature,
  // so the two lists have to change together.
  KGDrawing* left = TickGroup(
      L - 3, L + 3, tickY, {"0", "100", "200", "300", "400", "40", "30", "20", "10", "0", "-10"}, L - 7, kRightMiddle);
  const int leftTitleX = static_cast<int>(L - W * 0.09);
  left->Add(new KGText("Rainfall (mm)", leftTitleX, 278, 2, kRightMiddle, true));
  left->Add(new KGText("Temperature (°C)", leftTitleX, 717, 2, kRightMiddle, true));
  drawing.Add(left);

  // Relative humidity 100 % down to 0 %, at the rainfall heights.
  auto* right = new KGDrawing;
  const char* const rightLabels[5] = {"100", "75", "50", "25", "0"};
  for (int i = 0; i < 5; ++i) right->Add(new KGLine(L + W - 3, tickY[i], L + W + 3, tickY[i], 0));
  for (int i = 0; i < 5; ++i)
    right->Add(new KGText(rightLabels[i], L + W + 3, At(T, 1.5 + 0.75 * i, h), 1, kLeftMiddle, false));
  const int rightTitleX = static_cast<int>(L + W * 1.06);
  right->Add(new KGText("Relative Humidity (%)", rightTitleX, At(T, 3, h), 2, kLeftMiddle, true));
  drawing.Add(right);

  drawing.Add(new KGLine(L, top, L + W, top, 1));
  // Divides the panels about halfway between 400 mm at 425 and 40 °C at 560.
  drawing.Add(new KGLine(L, 492, L + W, 492, 1));
  AddFooter(rightTitleX, T + H + 75);
}

int TMetChartWindow::MonthX(double position) const { return At(plotLeft, position, m); }

// The half puts a point in the middle of its week, so position 0 lies about 10 canvas units right
// of the left edge.
int TMetChartWindow::WeekX(int position) const { return At(plotLeft, position + 0.5, w); }

// Ten degrees take 0.8 * 90 = 72 canvas units, from -10 °C at 920, the bottom of the plot, up to
// 40 °C at 560.
int TMetChartWindow::TemperatureY(float t) const { return At(plotTop, 10 - (t + 10) * 0.08, h); }

// One percent takes 0.03 * 90 = 2.7 canvas units: 0 % lies at about 20 + 405 - 2 = 423 and 100 %
// at about 423 - 270 = 153.
int TMetChartWindow::HumidityY(float u) const {
  return Coordinate(plotTop + plotHeight * 0.45 - static_cast<long double>(u * 0.03) * h - 2);
}

void TMetChartWindow::AddLegend(const char* targetCaption, const char* locationCaption) {
  const int L = plotLeft;
  const float W = static_cast<float>(plotWidth);
  drawing.Add(new KGRect(At(L, 0.1, W), 25, At(L, 0.13, W), 60, kTargetPen, kTargetBrush));
  drawing.Add(new KGText(targetCaption, At(L, 0.14, W), plotTop, 1, kLeftTop, false));
  drawing.Add(new KGRect(At(L, 0.6, W), 25, At(L, 0.63, W), 60, kLocationPen, kLocationBrush));
  drawing.Add(new KGText(locationCaption, At(L, 0.64, W), plotTop, 1, kLeftTop, false));
  if (shifted) {
    // A null caption becomes empty text here, as a std::string cannot be built from a null
    // pointer.
    const std::string note = std::string(locationCaption ? locationCaption : "") + " shifted by 6 months";
    drawing.Add(new KGText(note.c_str(), L, plotTop + plotHeight + 75, 4, kLeftTop, false));
  }
}

// Draws a month's two bars side by side, the target's from 0.1 to 0.5 of the month's width and the
// location's from 0.5 to 0.9. Both hang from the top line, so 250 mm reaches down to 20 + 3 * 90 =
// 290. In a shifted chart, position 0 holds the target's January and the location's July.
void TMetChartWindow::AddRainfall(const float targetRain[12], const float locationRain[12]) {
  const int top = At(plotTop, 0.5, h);
  auto y = [&](float r) { return At(plotTop, 0.01 * r + 0.5, h); };
  auto* group = new KGDrawing;
  for (int p = 0; p < 12; ++p) {
    const float target = targetRain[p];
    const float location = locationRain[LocationMonth(p)];
    if (ClimateDrawn(target)) group->Add(new KGRect(MonthX(p + 0.1), top, MonthX(p + 0.5), y(target), 0, kTargetBrush));
    if (ClimateDrawn(location))
      group->Add(new KGRect(MonthX(p + 0.5), top, MonthX(p + 0.9), y(location), 0, kLocationBrush));
  }
  drawing.Add(group);
}

// A segment needs both of its weeks, so a single week inside the year that ClimateDrawn refuses
// leaves out two segments, and a lone week between two refused ones does not show at all. For a
// shifted location, position 0 reads index 26, position 25 reads 51 and position 26 reads 0, so
// the turn of its year falls in the middle of the chart. The caller picks the scale by passing the
// y method.
KGDrawing* TMetChartWindow::WeeklyLine(KGDrawing* group, const float values[52], bool location, int pen,
                                       int (TMetChartWindow::*y)(float) const) const {
  auto value = [&](int q) { return values[location ? LocationWeek(q) : q]; };
  auto at = [&](int q) { return (this->*y)(value(q)); };
  for (int q = 0; q < 51; ++q)
    if (ClimateDrawn(value(q)) && ClimateDrawn(value(q + 1)))
      group->Add(new KGLine(WeekX(q), at(q), WeekX(q + 1), at(q + 1), pen));
  return group;
}

void TMetChartWindow::AddTemperature(const float targetMin[52], const float targetMax[52], const float locationMin[52],
                                     const float locationMax[52]) {
  auto* group = new KGDrawing;
  WeeklyLine(group, targetMin, false, kTargetPen, &TMetChartWindow::TemperatureY);
  WeeklyLine(group, targetMax, false, kTargetPen, &TMetChartWindow::TemperatureY);
  WeeklyLine(group, locationMin, true, kLocationPen, &TMetChartWindow::TemperatureY);
  WeeklyLine(group, locationMax, true, kLocationPen, &TMetChartWindow::TemperatureY);
  drawing.Add(group);
}

void TMetChartWindow::AddHumidity(const float target9am[52], const float target3pm[52], const float location9am[52],
                                  const float location3pm[52]) {
  auto* group = new KGDrawing;
  WeeklyLine(group, target9am, false, kTargetPen, &TMetChartWindow::HumidityY);
  WeeklyLine(group, target3pm, false, kTarget3pmPen, &TMetChartWindow::HumidityY);
  WeeklyLine(group, location9am, true, kLocationPen, &TMetChartWindow::HumidityY);
  WeeklyLine(group, location3pm, true, kLocation3pmPen, &TMetChartWindow::HumidityY);
  drawing.Add(group);

  // The key of the two times. On the screen the 9 am lines are wide and solid and the 3 pm
  // lines thin and dotted, for both places, so one sample of each says it.
  const int keyY = At(plotTop, 5, h);
  // keyY is 20 + 5 * 90 = 470, in the strip between 0 % humidity at about 423 and the panel
  // divider at 492. Each key goes into only one of screenOnly and paperOnly, so the two can share
  // this place.
  auto* screenKey = new KGDrawing;
  screenKey->Add(new KGLine(At(plotLeft, 12, w), keyY, At(plotLeft, 14, w), keyY, 1));
  screenKey->Add(new KGText("9 am", At(plotLeft, 16, w), keyY, 1, kLeftMiddle, false));
  screenKey->Add(new KGLine(At(plotLeft, 30, w), keyY, At(plotLeft, 32, w), keyY, 8));
  screenKey->Add(new KGText("3 pm", At(plotLeft, 34, w), keyY, 1, kLeftMiddle, false));
  screenOnly.Add(screenKey);

  // On paper every line is black and thin, and the four differ by pattern only (target 9 am
  // dotted, 3 pm dash-dot; location 9 am solid, 3 pm dashed): the key shows all four, each
  // place's pair after its legend swatch.
  auto* paperKey = new KGDrawing;
  struct Entry {
    int swatchPen;
    int brush;
    int pen9am;
    int pen3pm;
    int x;
  };
  const Entry entries[2] = {{kTargetPen, kTargetBrush, kTargetPen, kTarget3pmPen, At(plotLeft, 12, w)},
                            {kLocationPen, kLocationBrush, kLocationPen, kLocation3pmPen, At(plotLeft, 30, w)}};
  // The parts are offset from e.x. The two entries start 18 weeks apart, about 346 canvas units,
  // so the last text, which begins at 208, has to end before the next swatch.
  for (const Entry& e : entries) {
    paperKey->Add(new KGRect(e.x, keyY - 15, e.x + 25, keyY + 15, e.swatchPen, e.brush));
    paperKey->Add(new KGLine(e.x + 35, keyY, e.x + 75, keyY, e.pen9am));
    paperKey->Add(new KGText("9 am", e.x + 83, keyY, 1, kLeftMiddle, false));
    paperKey->Add(new KGLine(e.x + 160, keyY, e.x + 200, keyY, e.pen3pm));
    paperKey->Add(new KGText("3 pm", e.x + 208, keyY, 1, kLeftMiddle, false));
  }
  paperOnly.Add(paperKey);
}
