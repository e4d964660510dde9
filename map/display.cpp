// Drawing a map into a device context: the check of the map, fitting the view, the layers,
// legends, date stamp and title, and zooming.
#include "map/display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "map/layer.h"
#include "map/legend.h"
#include "map/map.h"
#include "map/transformation.h"

namespace cartix {

// Draws a map with its legends, date stamp and title into a device context, and turns two device
// points into a zoomed view. DrawMap first passes the check that may ask the user, then fits the
// view, which sets the scale and used size that the symbol size and the projected layers depend
// on. The dirty flag limits those last two steps to draws that need them. ZoomTo and ResetView
// change the view in degrees and hand it to the transformation, and the next draw fits it to the
// area.
const char* const kDisplayCaption = "Cartix";
// The two leading spaces separate the question from an error text on the same line; CheckMap cuts
// them off when the question gets its own paragraph.
const char* const kDisplayIgnoreQuestion = "  Do you wish to ignore the file and continue?";

// Takes ownership of map_, which the destructor deletes, so the caller must not delete it. A null
// map is accepted.
Display::Display(DisplayOwner* owner_, Map* map_, std::time_t made)
    : owner(owner_), map(map_) {
  const char* text = std::ctime(&made);
  // ctime gives 24 characters and then a newline; copying just 24 leaves the newline out of the
  // stamp.
  if (text) std::strncpy(dateText, text, 24);
  dateText[24] = '\0';
  transformation = new Transformation;
  transformation->SetProjection(map ? map->GetProjection() : nullptr);
  ResetView();
}

Display::~Display() {
  delete map;
  delete transformation;
}

bool Display::HasMap() const { return map && map->IsOk(); }

// Returns the previous setting so that a caller can put it back after printing.
bool Display::SetPrinting(bool value) {
  bool old = printing;
  printing = value;
  return old;
}

// ----- the check of the map -----

bool Display::CheckMap() {
  if (!map) return false;
  // Later draws reuse the first answer, so the user is asked once and not at every paint.
  if (checked) return mayDraw;
  // Marked first: a paint that comes while the box is open must not ask again.
  checked = true;
  // Until the box is answered, a nested paint gets false from the line above and draws nothing.
  mayDraw = false;
  // The notes under the error text say why each file could not be used.
  if (!map->IsOk()) {
    if (owner) owner->MessageBox(map->LoadReport(), kDisplayCaption, DisplayOwner::IconExclamation);
    return false;
  }
  // Without an owner there is nobody to ask, and a map that is usable despite its errors is drawn.
  if (!map->ErrorText().empty() && owner) {
    const std::string question = map->Notes().empty()
                                     ? map->ErrorText() + kDisplayIgnoreQuestion
                                     : map->LoadReport() + "\n\n" + std::string(kDisplayIgnoreQuestion).substr(2);
    mayDraw = owner->MessageBox(question, kDisplayCaption, DisplayOwner::YesNoQuestion) ==
              DisplayOwner::AnswerYes;
    return mayDraw;
  }
  // What loaded with remarks (a projection shown unprojected, a point file that ended early) is
  // told once, and the map is drawn.
  if (!map->Notes().empty() && owner)
    owner->MessageBox(map->LoadReport(), kDisplayCaption, DisplayOwner::IconInformation);
  mayDraw = true;
  return true;
}

// ----- drawing -----

void Display::DrawMap(fw::DC& dc, bool drawBackground, fw::Size size, const LQRSstring& title) {
  if (!map || !CheckMap()) return;
  // The order matters: fitting sets the scale and used size, the symbol size is derived from the
  // used size, and projecting needs the new scale.
  FitToWindow(size.cx, size.cy);
  UpdateSymbolSize();
  if (dirty) ProjectLayers();
  if (drawBackground) DrawBackground(dc);
  // Points first: the outlines lie over them. Layers are always drawn in colour.
  for (int i = 0; i < map->DataLayerCount(); ++i) map->DataLayer(i)->Draw(dc, false);
  for (int i = 0; i < map->LineLayerCount(); ++i) map->LineLayer(i)->Draw(dc, false);
  // Legends have fixed geographic positions and are drawn in the full view only.
  if (!zoomed) {
    double latitude = 0.0;
    double longitude = 0.0;
    // The scale legend draws nothing and gets no position.
    if (CKSpeciesLegend* legend = map->GetSpeciesLegend(latitude, longitude)) {
      fw::Point at = ProjectPoint(Coordinate(latitude, longitude, false));
      legend->Draw(dc, printing, at);
    }
    if (CKSymbolLegend* legend = map->GetSymbolLegend(latitude, longitude)) {
      fw::Point at = ProjectPoint(Coordinate(latitude, longitude, false));
      legend->Draw(dc, printing, at);
    }
  }
  DrawDateStamp(dc);
  if (printing) DrawTitle(dc, title, size.cx);
  // Cleared last, because UpdateSymbolSize tests the flag as well.
  dirty = false;
}

// Projects the corners and edge middles of the view, takes their bounding box and picks the
// largest scale at which it fits the area with its proportions kept.
void Display::FitToWindow(int width, int height) {
  if (!transformation) return;
  // Changes an east edge of exactly 180 only, and the member keeps the new value after this call.
  if (viewEast == 180.0) viewEast = 179.999;
  const double middle = (viewWest + viewEast) * 0.5;
  XYPoint south, north, sw, nw, ne, se;
  ProjectXY(Coordinate(viewSouth, middle, false), south);
  ProjectXY(Coordinate(viewNorth, middle, false), north);
  ProjectXY(Coordinate(viewSouth, viewWest, false), sw);
  ProjectXY(Coordinate(viewNorth, viewWest, false), nw);
  ProjectXY(Coordinate(viewNorth, viewEast, false), ne);
  ProjectXY(Coordinate(viewSouth, viewEast, false), se);
  // Curved parallels bulge beyond the corners: the middles of the edges count for y.
  const double xmin = std::min({sw.X(), nw.X(), ne.X(), se.X()});
  const double xmax = std::max({sw.X(), nw.X(), ne.X(), se.X()});
  const double ymin = std::min({sw.Y(), nw.Y(), ne.Y(), se.Y(), south.Y()});
  const double ymax = std::max({sw.Y(), nw.Y(), ne.Y(), se.Y(), north.Y()});
  const double dx = std::fabs(xmax - xmin);
  const double dy = std::fabs(ymax - ymin);
  // Written as !(dx > 0.0) so that a NaN extent also ends here. This keeps the divisions below
  // from meeting zero.
  if (!(dx > 0.0) || !(dy > 0.0) || !std::isfinite(dx) || !std::isfinite(dy) || width <= 0 ||
      height <= 0) {
    // A view without extent, or an area without size: nothing to fit into.
    usedWidth = 0;
    usedHeight = 0;
    scale = 0.0;
    SetScale(xmin, ymax, scale);
    return;
  }
  const double sx = width / dx;
  const double sy = height / dy;
  // The tighter direction decides. For 800 by 600 and an extent of 4 by 2, sx is 200 and sy 300,
  // so the map uses 800 by 400.
  if (sx < sy) {
    usedWidth = width;
    usedHeight = static_cast<int>(sx * dy);
  } else {
    usedWidth = static_cast<int>(sy * dx);
    usedHeight = height;
  }
  // Worked out again from the whole-pixel sizes: if a height of 400.6 was cut to 400, the scale
  // shrinks with it and the map stays inside.
  scale = std::min(usedHeight / dy, usedWidth / dx);
  SetScale(xmin, ymax, scale);
}

void Display::UpdateSymbolSize() {
  if (!HasMap() || !dirty) return;
  // An integer division: a longer side of 800 gives 10, not 10.67, and one below 75 gives 0. A
  // zoom factor of 3 then makes 10 into 30.
  double s = std::max(usedWidth, usedHeight) / 75;
  if (zoomed) s *= zoomFactor;
  map->SetSymbolSize(s);
}

void Display::ProjectLayers() {
  if (!HasMap()) return;
  // Data points keep the device point set here, and both drawing and FindPoint use it until the
  // next projection.
  for (int i = 0; i < map->LineLayerCount(); ++i) map->LineLayer(i)->Project(transformation);
  for (int i = 0; i < map->DataLayerCount(); ++i) map->DataLayer(i)->Project(transformation);
}

void Display::DrawBackground(fw::DC& dc) {
  if (printing) return;
  fw::Rect client = owner ? owner->ClientRect() : fw::Rect{0, 0, usedWidth, usedHeight};
  const int w = client.right;
  const int h = client.bottom;
  const fw::Pen oldPen = dc.SelectPen(fw::Pen(fw::Color::LtGray));
  const fw::Brush oldBrush = dc.SelectBrush(fw::Brush(fw::Color::LtGray));
  // Greys the strips right of and below the map. With 800 by 400 used in a client area of 800 by
  // 600, the first strip has no width and the second covers y 400 to 600.
  dc.Rectangle(std::min(usedWidth, w), 0, w, h);
  dc.Rectangle(0, std::min(usedHeight, h), w, h);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

int Display::MillimetreFactor(const fw::DC& dc) {
  const int size = dc.GetDeviceCaps(fw::DeviceCap::VertSize);
  if (size <= 0) return 0;
  // Whole pixels per millimetre, rounded down: 1080 pixels over 300 mm give 3. The test above
  // keeps a device without a size from dividing by zero.
  return dc.GetDeviceCaps(fw::DeviceCap::VertRes) / size;
}

fw::Font Display::StampFont(int height) {
  fw::Font font;
  font.height = -height;
  font.width = 0;
  font.weight = fw::FontWeight::Normal;
  font.charSet = fw::FontCharSet::Ansi;
  font.quality = fw::FontQuality::Proof;
  font.pitchAndFamily = fw::FontPitch::Variable | fw::FontFamily::Roman;
  return font;
}

void Display::DrawDateStamp(fw::DC& dc) {
  if (dc.GetDeviceCaps(fw::DeviceCap::VertSize) <= 0) return;
  const int m = MillimetreFactor(dc);
  const double symbolSize = map ? map->SymbolSize() : 1.0;
  // At most 2.5 mm high, and less when symbols are small: with 4 pixels per millimetre and a
  // symbol size of 4, the smaller of 10 and 6 is taken.
  const int h = static_cast<int>(std::min(2.5 * m, 1.5 * symbolSize));
  const fw::Font oldFont = dc.SelectFont(StampFont(h));
  const fw::Pen oldPen = dc.SelectPen(fw::Pen(fw::Color::Black));
  dc.TextOut(static_cast<int>(h * 0.5), 1, dateText);
  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
}

void Display::DrawTitle(fw::DC& dc, const LQRSstring& title, int width) {
  if (dc.GetDeviceCaps(fw::DeviceCap::VertSize) <= 0) return;
  const int m = MillimetreFactor(dc);
  const int h = static_cast<int>(5.0 * m);
  const fw::Font oldFont = dc.SelectFont(StampFont(h));
  const fw::Pen oldPen = dc.SelectPen(fw::Pen(fw::Color::Black));
  const fw::Size extent = dc.GetTextExtent(title);
  // Centres the title: a text 200 wide on a width of 800 starts at 300.
  dc.TextOut(width / 2 - extent.cx / 2, 1, title);
  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
}

// ----- zooming -----

bool Display::ZoomTo(const fw::Point& p1, const fw::Point& p2) {
  if (!map || !transformation) return false;
  // Refuses a first point that lies below the south pole, before any state is changed.
  if (InverseY(p1.y, map->LatMax()) < -90.0) return false;
  // There is one zoom level; ResetView must come before another zoom.
  if (zoomed) return false;
  zoomed = true;
  const int right = std::max(p1.x, p2.x);
  const int left = std::min(p1.x, p2.x);
  // Device y grows downwards, so the larger y is the southern edge. The two points may come in
  // either order.
  const int lower = std::max(p1.y, p2.y);
  const int upper = std::min(p1.y, p2.y);
  // The inverse functions use the scale of the last fit and the edges of the whole map, which
  // match only while the view is still unzoomed.
  viewEast = InverseX(right, map->LongMin());
  viewWest = InverseX(left, map->LongMin());
  viewSouth = InverseY(lower, map->LatMax());
  viewNorth = InverseY(upper, map->LatMax());
  if (viewEast == viewWest || viewNorth == viewSouth) {
    zoomFactor = 1.0;
  } else {
    // The ratio of the longitude spans: a map 40 degrees wide zoomed to 10 gives 4, by which
    // UpdateSymbolSize enlarges the symbols.
    zoomFactor = (map->LongMax() - map->LongMin()) / (viewEast - viewWest);
  }
  SetWindow(viewWest, viewEast, viewNorth, viewSouth);
  return true;
}

void Display::ResetView() {
  // Cleared even without a map; zoomFactor may keep its old value, as it is read only while
  // zoomed.
  zoomed = false;
  if (!map) return;
  viewWest = map->LongMin();
  viewSouth = map->LatMin();
  viewEast = map->LongMax();
  viewNorth = map->LatMax();
  SetWindow(viewWest, viewEast, viewNorth, viewSouth);
}

// ----- points and forwarders -----

int Display::FindPoint(const fw::Point& point, int* layerNumber) const {
  if (!HasMap()) return -1;
  int layer = 0;
  // The map searches its layers and reports the layer through the reference; the caller gets it
  // only if it passed a pointer.
  int index = map->FindPoint(point, layer);
  if (layerNumber) *layerNumber = layer;
  return index;
}

fw::Point Display::ProjectPoint(const Coordinate& c) const {
  if (!transformation) return fw::Point{0, 0};
  return transformation->Forward(c);
}

void Display::ProjectXY(const Coordinate& c, XYPoint& out) const {
  // Leaves out as it was when there is no transformation.
  if (!transformation) return;
  out = transformation->ProjectXY(c);
}

void Display::SetScale(double xOffset, double yOffset, double byScale) {
  if (transformation) transformation->SetScale(xOffset, yOffset, byScale);
}

void Display::SetWindow(double west, double east, double north, double south) {
  if (transformation) transformation->SetWindow(west, east, north, south);
}

double Display::InverseX(int x, double west) const {
  return transformation ? transformation->InverseX(x, west, scale) : 0.0;
}

double Display::InverseY(int y, double north) const {
  return transformation ? transformation->InverseY(y, north, scale) : 0.0;
}

int Display::SelectProjection(const LQRSstring& name) {
  // Without a transformation the answer is -1.
  return transformation ? transformation->SetProjection(name) : -1;
}

LQRSstring Display::GetParameterName(int i) const {
  return transformation ? LQRSstring(transformation->ParameterName(i)) : LQRSstring();
}

bool Display::SetParameter(const LQRSstring& name, double value) {
  return transformation && transformation->SetParameter(name, value);
}

LQRSstring Display::GetProjectionName() const {
  return transformation ? LQRSstring(transformation->ProjectionName()) : LQRSstring();
}

bool Display::IsProjected() const { return transformation && transformation->IsProjected(); }

void Display::SetDirect(int flag) {
  if (transformation) transformation->SetDirect(flag != 0);
}

}  // namespace cartix
