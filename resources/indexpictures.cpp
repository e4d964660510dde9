// The index pictures: axes, a response curve and a caption per group; a smiling face for the
// groups without a picture of their own.
#include "resources/indexpictures.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace resources {

namespace {

using fw::Color;
using fw::Point;

constexpr Color kPaper = Color::Rgb(255, 255, 255);
constexpr Color kAxis = Color::Rgb(0, 0, 0);
constexpr Color kGrid = Color::Rgb(192, 192, 192);
constexpr Color kGrowth = Color::Rgb(0, 128, 0);
constexpr Color kStress = Color::Rgb(192, 0, 0);
constexpr Color kText = Color::Rgb(0, 0, 128);

// The plotting box inside the square: x from 18 to 118, y from 104 (zero) up to 22 (one).
constexpr int kLeft = 18, kRight = 118, kBottom = 104, kTop = 22;

void Caption(fw::DC& dc, int x, int y, const char* text, unsigned align, int height = 13) {
  dc.SelectFont(fw::Font("Arial", height, 0, 0, fw::FontWeight::Bold));
  dc.SetTextColor(kText);
  dc.SetBkMode(fw::BkMode::Transparent);
  dc.SetTextAlign(align);
  dc.TextOut(x, y, text);
  dc.RestoreFont();
}

// Paper, the two axes with their captions, and a dotted line at the index value 1.
void Frame(fw::DC& dc, const char* index, const char* across) {
  dc.FillRect(fw::Rect{0, 0, IndexPictureSize, IndexPictureSize}, fw::Brush(kPaper));
  dc.SelectPen(fw::Pen(kGrid, 1, fw::PenStyle::Dot));
  dc.MoveTo(kLeft, kTop);
  dc.LineTo(kRight, kTop);
  dc.SelectPen(fw::Pen(kAxis, 2));
  dc.MoveTo(kLeft, kTop - 12);
  dc.LineTo(kLeft, kBottom);
  dc.LineTo(kRight + 4, kBottom);
  dc.RestorePen();
  Caption(dc, 4, 4, index, fw::TextAlign::Left | fw::TextAlign::Top);
  Caption(dc, (kLeft + kRight) / 2, kBottom + 4, across, fw::TextAlign::Center | fw::TextAlign::Top, 11);
}

// A curve through points given in tenths of the box (x 0..10 across, y 0..10 up).
void Curve(fw::DC& dc, Color color, std::initializer_list<std::array<int, 2>> tenths) {
  std::vector<Point> points;
  for (const auto& p : tenths)
    points.push_back(Point{kLeft + (kRight - kLeft) * p[0] / 10, kBottom - (kBottom - kTop) * p[1] / 10});
  dc.SelectPen(fw::Pen(color, 3));
  dc.Polyline(points);
  dc.RestorePen();
}

// A short tick across the x axis where the index starts or stops changing.
void Tick(fw::DC& dc, int tenth) {
  const int x = kLeft + (kRight - kLeft) * tenth / 10;
  dc.SelectPen(fw::Pen(kAxis, 1));
  dc.MoveTo(x, kBottom - 3);
  dc.LineTo(x, kBottom + 3);
  dc.RestorePen();
}

void GrowthPicture(fw::DC& dc, const char* index, const char* across) {
  Frame(dc, index, across);
  for (int t : {1, 4, 7, 9}) Tick(dc, t);
  Curve(dc, kGrowth, {{0, 0}, {1, 0}, {4, 10}, {7, 10}, {9, 0}, {10, 0}});
}

void LightPicture(fw::DC& dc) {
  Frame(dc, "LI", "Day length");
  for (int t : {2, 7}) Tick(dc, t);
  Curve(dc, kGrowth, {{0, 0}, {2, 0}, {7, 10}, {10, 10}});
}

// A stress that starts at a threshold and grows the further the value goes past it.
void StressPicture(fw::DC& dc, const char* index, const char* across, bool below) {
  Frame(dc, index, across);
  if (below) {
    Tick(dc, 6);
    Curve(dc, kStress, {{0, 9}, {6, 0}, {10, 0}});
  } else {
    Tick(dc, 4);
    Curve(dc, kStress, {{0, 0}, {4, 0}, {10, 9}});
  }
}

void SmilePicture(fw::DC& dc) {
  dc.FillRect(fw::Rect{0, 0, IndexPictureSize, IndexPictureSize}, fw::Brush(kPaper));
  dc.SelectPen(fw::Pen(kAxis, 2));
  dc.SelectBrush(fw::Brush(Color::Rgb(255, 255, 0)));
  dc.Ellipse(13, 13, 113, 113);
  dc.SelectBrush(fw::Brush(kAxis));
  dc.Ellipse(40, 40, 52, 54);
  dc.Ellipse(74, 40, 86, 54);
  dc.RestoreBrush();
  dc.SelectPen(fw::Pen(kAxis, 4));
  const std::vector<Point> smile = {{36, 72}, {44, 83}, {54, 89}, {63, 91}, {72, 89}, {82, 83}, {90, 72}};
  dc.Polyline(smile);
  dc.RestorePen();
}

}  // namespace

bool DrawIndexPicture(const std::string& name, fw::DC& dc) {
  static const std::map<std::string, std::function<void(fw::DC&)>> pictures = {
      {"BMP_TI", [](fw::DC& dc) { GrowthPicture(dc, "TI", "Temperature"); }},
      {"BMP_MI", [](fw::DC& dc) { GrowthPicture(dc, "MI", "Soil moisture"); }},
      {"BMP_LI", [](fw::DC& dc) { LightPicture(dc); }},
      {"BMP_CS", [](fw::DC& dc) { StressPicture(dc, "CS", "Temperature", true); }},
      {"BMP_HS", [](fw::DC& dc) { StressPicture(dc, "HS", "Temperature", false); }},
      {"BMP_DS", [](fw::DC& dc) { StressPicture(dc, "DS", "Soil moisture", true); }},
      {"BMP_WS", [](fw::DC& dc) { StressPicture(dc, "WS", "Soil moisture", false); }},
      {"BMP_SMILE", [](fw::DC& dc) { SmilePicture(dc); }},
  };
  auto found = pictures.find(name);
  if (found == pictures.end()) return false;
  const int saved = dc.SaveDC();
  found->second(dc);
  dc.RestoreDC(saved);
  return true;
}

}  // namespace resources
