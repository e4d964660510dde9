// The recording device context: every call kept with the state after it.
#include "platform/dcrecorder.h"

#include <cstdio>

namespace fw {

namespace {

// The names go into the recorded text, so a change here changes every line that prints a pen. The
// switch lists each enumerator without a default; only a number cast into PenStyle from outside
// the enum reaches the "?" below.
const char* PenStyleName(PenStyle s) {
  switch (s) {
    case PenStyle::Solid: return "solid";
    case PenStyle::Dash: return "dash";
    case PenStyle::Dot: return "dot";
    case PenStyle::DashDot: return "dashdot";
    case PenStyle::DashDotDot: return "dashdotdot";
    case PenStyle::Null: return "null";
    case PenStyle::InsideFrame: return "insideframe";
  }
  return "?";
}

const char* HatchName(HatchStyle h) {
  switch (h) {
    case HatchStyle::Horizontal: return "horizontal";
    case HatchStyle::Vertical: return "vertical";
    case HatchStyle::FDiagonal: return "fdiagonal";
    case HatchStyle::BDiagonal: return "bdiagonal";
    case HatchStyle::Cross: return "cross";
    case HatchStyle::DiagCross: return "diagcross";
  }
  return "?";
}

std::string PointText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Puts a space before each point rather than between them, so callers can append the result
// straight to a kind name: (0,0) and (10,5) give " 0,0 10,5", and an empty list adds nothing, not
// even a trailing space.
std::string PointsText(const std::vector<Point>& points) {
  std::string s;
  for (const Point& p : points) {
    s += ' ';
    s += PointText(p);
  }
  return s;
}

} // namespace

// Prints red, green, blue in that order, the reverse of the hex digits of ToColorRef: Rgb(255,
// 128, 0) gives "#FF8000".
std::string ToString(Color c) {
  // Exactly enough: "#", six hex digits and the terminating zero. The channels are 8 bits wide, so
  // %02X cannot print more than two digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

std::string ToString(const Pen& pen) {
  return ToString(pen.color) + " w" + std::to_string(pen.width) + " " + PenStyleName(pen.style);
}

std::string ToString(const Brush& brush) {
  switch (brush.style) {
    case BrushStyle::Solid: return "solid " + ToString(brush.color);
    // A null brush fills nothing, so its colour is left out and null brushes of different colours
    // read the same.
    case BrushStyle::Null: return "null";
    case BrushStyle::Hatched:
      return std::string("hatch ") + HatchName(brush.hatch) + " " + ToString(brush.color);
  }
  return "?";
}

// Covers face, height, width, escapement and weight only, as in "Arial h-13 w0 e0 wt400". Fonts
// that differ just in italic, underline or pitch give the same text; compare the Font values to
// tell them apart.
std::string ToString(const Font& font) {
  return (font.faceName.empty() ? std::string("(none)") : font.faceName) + " h" +
         std::to_string(font.height) + " w" + std::to_string(font.width) + " e" +
         std::to_string(font.escapement) + " wt" + std::to_string(font.weight);
}

const char* KindName(DrawRecord::Kind kind) {
  using K = DrawRecord::Kind;
  switch (kind) {
    case K::MoveTo: return "MoveTo";
    case K::LineTo: return "LineTo";
    case K::Polyline: return "Polyline";
    case K::Polygon: return "Polygon";
    case K::Rectangle: return "Rectangle";
    case K::Ellipse: return "Ellipse";
    case K::Pie: return "Pie";
    case K::FillRect: return "FillRect";
    case K::Picture: return "Picture";
    case K::TextOut: return "TextOut";
    case K::ExtTextOut: return "ExtTextOut";
    case K::StretchBitmap: return "StretchBitmap";
    case K::SelectPen: return "SelectPen";
    case K::SelectBrush: return "SelectBrush";
    case K::SelectFont: return "SelectFont";
    case K::SetTextColor: return "SetTextColor";
    case K::SetBkColor: return "SetBkColor";
    case K::SetBkMode: return "SetBkMode";
    case K::SetTextAlign: return "SetTextAlign";
    case K::SetMapMode: return "SetMapMode";
    case K::SetWindowOrg: return "SetWindowOrg";
    case K::SetWindowExt: return "SetWindowExt";
    case K::SetViewportOrg: return "SetViewportOrg";
    case K::SetViewportExt: return "SetViewportExt";
    case K::IntersectClipRect: return "IntersectClipRect";
    case K::ResetClip: return "ResetClip";
    case K::SaveDC: return "SaveDC";
    case K::RestoreDC: return "RestoreDC";
  }
  return "?";
}

// One line of text per record: the kind name, then what matters for that kind. Tools, colours and
// modes are read from the state snapshot, which was taken after the call, so a SelectPen line
// shows the new pen. The fw:: prefix is needed because this member hides the free ToString
// functions.
std::string DrawRecord::ToString() const {
  using K = Kind;
  std::string s = KindName(kind);
  switch (kind) {
    case K::SelectPen: return s + " " + fw::ToString(state.pen);
    case K::SelectBrush: return s + " " + fw::ToString(state.brush);
    case K::SelectFont: return s + " " + fw::ToString(state.font);
    case K::SetTextColor: return s + " " + fw::ToString(state.textColor);
    case K::SetBkColor: return s + " " + fw::ToString(state.bkColor);
    case K::SetBkMode:
      return s + (state.bkMode == BkMode::Transparent ? " transparent" : " opaque");
    case K::SetTextAlign: return s + " " + std::to_string(flags);
    case K::SetMapMode: return s + " " + std::to_string(static_cast<int>(state.mapMode));
    // The depth was stored as unsigned; casting back makes the usual -1 print as -1 and not
    // 4294967295.
    case K::RestoreDC: return s + " " + std::to_string(static_cast<int>(flags));
    case K::TextOut: return s + PointsText(points) + " \"" + text + "\"";
    case K::ExtTextOut:
      return s + PointsText(points) + " opt" + std::to_string(flags) + " \"" + text + "\"";
    case K::FillRect: return s + PointsText(points) + " " + fw::ToString(fillBrush);
    case K::Picture: return s + PointsText(points) + " " + text;
    case K::StretchBitmap:
      return s + PointsText(points) + " \"" + text + "\" " + std::to_string(flags >> 16) + "x" +
             std::to_string(flags & 0xFFFF);
    // Kinds fully described by their points, and those without any, such as ResetClip, which print
    // just the name. SaveDC also ends here, so its depth is found only in flags.
    default: return s + PointsText(points);
  }
}

RecorderDC::RecorderDC(const DeviceCaps& caps) : DC(caps) {}

// Every record is made here. It takes logical points, maps them with the mapping in force now and
// copies the whole current state, so overrides must call the base class first if the record is to
// show the call's effect. The returned reference lets the caller fill in flags, text or fillBrush;
// use it before the next Add, which may move the records.
DrawRecord& RecorderDC::Add(DrawRecord::Kind kind, std::vector<Point> points) {
  DrawRecord r;
  r.kind = kind;
  r.devicePoints.reserve(points.size());
  // Must run before points is moved from on the next line.
  for (const Point& p : points) r.devicePoints.push_back(LPtoDP(p));
  r.points = std::move(points);
  r.state = State();
  records_.push_back(std::move(r));
  return records_.back();
}

std::vector<DrawRecord> RecorderDC::Drawings() const {
  std::vector<DrawRecord> out;
  for (const DrawRecord& r : records_) {
    if (r.IsDrawing()) out.push_back(r);
  }
  return out;
}

std::vector<std::string> RecorderDC::Lines(bool drawingsOnly) const {
  std::vector<std::string> out;
  for (const DrawRecord& r : records_) {
    if (!drawingsOnly || r.IsDrawing()) out.push_back(r.ToString());
  }
  return out;
}

// Matches the exact kind: text written with TextOut is not found under ExtTextOut, although both
// pass through the same code.
std::vector<DrawRecord> RecorderDC::OfKind(DrawRecord::Kind kind) const {
  std::vector<DrawRecord> out;
  for (const DrawRecord& r : records_) {
    if (r.kind == kind) out.push_back(r);
  }
  return out;
}

Pen RecorderDC::SelectPen(const Pen& pen) {
  Pen old = DC::SelectPen(pen);
  Add(DrawRecord::Kind::SelectPen);
  return old;
}

Brush RecorderDC::SelectBrush(const Brush& brush) {
  Brush old = DC::SelectBrush(brush);
  Add(DrawRecord::Kind::SelectBrush);
  return old;
}

Font RecorderDC::SelectFont(const Font& font) {
  Font old = DC::SelectFont(font);
  Add(DrawRecord::Kind::SelectFont);
  return old;
}

Color RecorderDC::SetTextColor(Color color) {
  Color old = DC::SetTextColor(color);
  Add(DrawRecord::Kind::SetTextColor);
  return old;
}

Color RecorderDC::SetBkColor(Color color) {
  Color old = DC::SetBkColor(color);
  Add(DrawRecord::Kind::SetBkColor);
  return old;
}

BkMode RecorderDC::SetBkMode(BkMode mode) {
  BkMode old = DC::SetBkMode(mode);
  Add(DrawRecord::Kind::SetBkMode);
  return old;
}

unsigned RecorderDC::SetTextAlign(unsigned flags) {
  unsigned old = DC::SetTextAlign(flags);
  Add(DrawRecord::Kind::SetTextAlign).flags = flags;
  return old;
}

MapMode RecorderDC::SetMapMode(MapMode mode) {
  MapMode old = DC::SetMapMode(mode);
  Add(DrawRecord::Kind::SetMapMode);
  return old;
}

Point RecorderDC::SetWindowOrg(int x, int y) {
  Point old = DC::SetWindowOrg(x, y);
  Add(DrawRecord::Kind::SetWindowOrg, {Point{x, y}});
  return old;
}

// Records the extents asked for, while the state holds those in force. The two differ in a mapping
// mode that ignores extents.
Size RecorderDC::SetWindowExt(int cx, int cy) {
  Size old = DC::SetWindowExt(cx, cy);
  Add(DrawRecord::Kind::SetWindowExt, {Point{cx, cy}});
  return old;
}

Point RecorderDC::SetViewportOrg(int x, int y) {
  Point old = DC::SetViewportOrg(x, y);
  Add(DrawRecord::Kind::SetViewportOrg, {Point{x, y}});
  return old;
}

Size RecorderDC::SetViewportExt(int cx, int cy) {
  Size old = DC::SetViewportExt(cx, cy);
  Add(DrawRecord::Kind::SetViewportExt, {Point{cx, cy}});
  return old;
}

// The points are the rectangle as given; the resulting intersection is in the state's clipDevice.
bool RecorderDC::IntersectClipRect(const Rect& r) {
  bool nonEmpty = DC::IntersectClipRect(r);
  Add(DrawRecord::Kind::IntersectClipRect, {Point{r.left, r.top}, Point{r.right, r.bottom}});
  return nonEmpty;
}

void RecorderDC::ResetClip() {
  DC::ResetClip();
  Add(DrawRecord::Kind::ResetClip);
}

int RecorderDC::SaveDC() {
  int depth = DC::SaveDC();
  Add(DrawRecord::Kind::SaveDC).flags = static_cast<unsigned>(depth);
  return depth;
}

// A failed restore is recorded as well, with the requested depth; only the return value tells of
// the failure.
bool RecorderDC::RestoreDC(int savedDepth) {
  bool ok = DC::RestoreDC(savedDepth);
  Add(DrawRecord::Kind::RestoreDC).flags = static_cast<unsigned>(savedDepth);
  return ok;
}

Point RecorderDC::MoveTo(int x, int y) {
  Point old = DC::MoveTo(x, y);
  Add(DrawRecord::Kind::MoveTo, {Point{x, y}});
  return old;
}

void RecorderDC::LineTo(int x, int y) {
  // Read before the move below, which overwrites it. The record needs both ends of the line.
  Point from = GetCurrentPosition();
  // The base version is named so that the move adds no MoveTo record of its own.
  DC::MoveTo(x, y);
  Add(DrawRecord::Kind::LineTo, {from, Point{x, y}});
}

// Copies the points, since a span does not own them, and leaves the current position alone.
void RecorderDC::Polyline(std::span<const Point> points) {
  Add(DrawRecord::Kind::Polyline, std::vector<Point>(points.begin(), points.end()));
}

void RecorderDC::Polygon(std::span<const Point> points) {
  Add(DrawRecord::Kind::Polygon, std::vector<Point>(points.begin(), points.end()));
}

void RecorderDC::Rectangle(int left, int top, int right, int bottom) {
  Add(DrawRecord::Kind::Rectangle, {Point{left, top}, Point{right, bottom}});
}

void RecorderDC::Ellipse(int left, int top, int right, int bottom) {
  Add(DrawRecord::Kind::Ellipse, {Point{left, top}, Point{right, bottom}});
}

void RecorderDC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  Add(DrawRecord::Kind::Pie,
      {Point{left, top}, Point{right, bottom}, Point{x1, y1}, Point{x2, y2}});
}

void RecorderDC::FillRect(const Rect& rect, const Brush& brush) {
  // The brush goes into the record itself because it is never selected; the state still shows the
  // context's own brush.
  Add(DrawRecord::Kind::FillRect, {Point{rect.left, rect.top}, Point{rect.right, rect.bottom}})
      .fillBrush = brush;
}

void RecorderDC::DrawPicture(const std::string& pictureName, const Rect& destination) {
  Add(DrawRecord::Kind::Picture,
      {Point{destination.left, destination.top}, Point{destination.right, destination.bottom}})
      .text = pictureName;
}

void RecorderDC::TextOut(int x, int y, std::string_view text) {
  ExtTextOut(x, y, 0, nullptr, text);
  // Relies on ExtTextOut having just added its record last; that record is then relabelled.
  records_.back().kind = DrawRecord::Kind::TextOut;
}

void RecorderDC::ExtTextOut(int x, int y, unsigned options, const Rect* rect,
                            std::string_view text) {
  std::vector<Point> points;
  bool updateCP = (GetTextAlign() & TextAlign::UpdateCP) != 0;
  // With UpdateCP the x and y passed in are ignored and the text starts at the current position.
  Point at = updateCP ? GetCurrentPosition() : Point{x, y};
  points.push_back(at);
  if (rect) {
    points.push_back(Point{rect->left, rect->top});
    points.push_back(Point{rect->right, rect->bottom});
  }
  if (updateCP) {
    // Moves before Add, so the snapshot holds the position after the text while the first point
    // keeps its start. With a 16-unit cell and natural width a character counts 8 units: "abc" at
    // (100,20) leaves the position at (124,20).
    DC::MoveTo(at.x + GetTextExtent(text).cx, at.y);
  }
  DrawRecord& r = Add(DrawRecord::Kind::ExtTextOut, std::move(points));
  r.text = std::string(text);
  r.flags = options;
}

void RecorderDC::StretchBitmap(const Rect& rect, const Bitmap& bitmap) {
  DrawRecord& r = Add(DrawRecord::Kind::StretchBitmap, {Point{rect.left, rect.top}, Point{rect.right, rect.bottom}});
  r.text = bitmap.name;
  // Width in the upper 16 bits, height in the lower, the layout DrawRecord::ToString unpacks: 640
  // by 480 prints as "640x480". Each side has room for values up to 65535. The pixels themselves
  // are not kept.
  r.flags = (static_cast<unsigned>(bitmap.width & 0xFFFF) << 16) | static_cast<unsigned>(bitmap.height & 0xFFFF);
}

// An estimate from the font's proportions, so recorded positions do not depend on installed fonts.
// GetTextMetrics uses the matching estimate.
Size RecorderDC::GetTextExtent(std::string_view text) const {
  return EstimateTextExtent(GetFont(), text);
}

TextMetrics RecorderDC::GetTextMetrics() const { return EstimateTextMetrics(GetFont()); }

} // namespace fw
