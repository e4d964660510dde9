// The climate comparison chart: a Match Climates target's climate beside a matched location's
// over the year (rainfall bars, temperature and humidity lines), the location's year shifted by
// six months when the two lie in opposite hemispheres.
#pragma once

#include <string>

#include "results/chartwindow.h"

class TMetChartWindow : public TChartWindow {
 public:
  TMetChartWindow(int shifted, fw::MdiClient& parent, const std::string& title, fw::Window* clientWnd = nullptr,
                  bool shrinkToClient = false);

  // Each is called once, in this order; monthly values January first, weekly week 1 first.
  void AddLegend(const char* targetCaption, const char* locationCaption);
  void AddRainfall(const float targetRain[12], const float locationRain[12]);
  void AddTemperature(const float targetMin[52], const float targetMax[52], const float locationMin[52],
                      const float locationMax[52]);
  void AddHumidity(const float target9am[52], const float target3pm[52], const float location9am[52],
                   const float location3pm[52]);

  bool IsShifted() const { return shifted != 0; }

 private:
  int MonthX(double position) const;
  int WeekX(int position) const;
  int LocationMonth(int position) const { return shifted ? (position + 6) % 12 : position; }
  int LocationWeek(int position) const { return shifted ? (position + 26) % 52 : position; }
  // One weekly line of 51 segments, the location's weeks shifted when it is the location's.
  KGDrawing* WeeklyLine(KGDrawing* group, const float values[52], bool location, int pen,
                        int (TMetChartWindow::*y)(float) const) const;
  int TemperatureY(float t) const;
  int HumidityY(float u) const;

  int plotWidth = 1000;
  int plotHeight = 900;
  int plotLeft = 250;
  int plotTop = 20;
  int shifted;
  float h;  // a tenth of the plot height
  float m;  // a month
  float w;  // a week
};

// Whether the location's year is shifted against the target's: the two lie on opposite sides
// of the band of equatorLatitude degrees around the equator.
int ClimateChartShift(float targetLatitude, float locationLatitude, float equatorLatitude);
