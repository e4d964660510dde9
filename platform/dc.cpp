// The state, selections and coordinate mapping that every device context shares, and the
// proportional text measures of contexts without real fonts.
#include "platform/dc.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>

namespace fw {

namespace {

// Rounds half away from zero, as the device's integer arithmetic does.
int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

// The fixed mapping modes' window extent per inch, and whether y goes up.
bool FixedModeUnitsPerInch(MapMode mode, double& unitsPerInch) {
  // The modes not listed here leave unitsPerInch untouched and answer false, so the caller must
  // test the result before using the number. The metric values follow from 25.4 mm to the inch:
  // units of 0.1 mm give 254.
  switch (mode) {
    case MapMode::LoMetric: unitsPerInch = 254.0; return true;
    case MapMode::HiMetric: unitsPerInch = 2540.0; return true;
    case MapMode::LoEnglish: unitsPerInch = 100.0; return true;
    case MapMode::HiEnglish: unitsPerInch = 1000.0; return true;
    case MapMode::Twips: unitsPerInch = 1440.0; return true;
    default: return false;
  }
}

bool HasFreeExtents(MapMode mode) {
  return mode == MapMode::Isotropic || mode == MapMode::Anisotropic;
}

// Puts a pen, brush or font into its slot and returns the one it replaces; the first one replaced
// since the last restore is kept as the original.
template <typename Tool>
Tool SelectTool(Tool& slot, Tool& original, bool& saved, const Tool& tool) {
  Tool old = slot;
  // Only the first selection records the original. Selecting A and then B over D returns D and
  // then A, while the original stays D until a restore clears the flag.
  if (!saved) {
    original = old;
    saved = true;
  }
  slot = tool;
  return old;
}

} // namespace

// Puts swapped edges in order. The mappings below need it, since a mode whose y goes up turns a
// logical top into the larger device coordinate.
Rect Rect::Normalized() const {
  return Rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

Font Font::SystemFont() {
  Font f;
  f.faceName = "System";
  f.height = 16;
  f.weight = FontWeight::Bold;
  f.charSet = FontCharSet::Ansi;
  f.pitchAndFamily = FontPitch::Variable | FontFamily::Swiss;
  return f;
}

Font Font::AnsiFixedFont() {
  Font f;
  f.faceName = "Courier";
  f.height = 13;
  f.charSet = FontCharSet::Ansi;
  f.pitchAndFamily = FontPitch::Fixed | FontFamily::Modern;
  return f;
}

DeviceCaps DeviceCaps::ForPixels(int width, int height, int dpiX, int dpiY) {
  DeviceCaps c;
  c.horzRes = width;
  c.vertRes = height;
  // A resolution of zero or less becomes 96, which also keeps the divisions below away from zero.
  // 1920 pixels at 96 per inch give 1920 * 25.4 / 96 = 508 mm.
  c.logPixelsX = dpiX > 0 ? dpiX : 96;
  c.logPixelsY = dpiY > 0 ? dpiY : 96;
  c.horzSize = RoundToInt(width * 25.4 / c.logPixelsX);
  c.vertSize = RoundToInt(height * 25.4 / c.logPixelsY);
  return c;
}

DC::~DC() = default;

void DC::StretchBitmap(const Rect&, const Bitmap&) {}

void DC::SetCaps(const DeviceCaps& caps) {
  caps_ = caps;
  // A fixed mode's viewport extent is derived from the pixels per inch, so selecting the same mode
  // again recomputes it from the new caps. Text mode does not depend on them, and freely chosen
  // extents are kept.
  if (!HasFreeExtents(state_.mapMode) && state_.mapMode != MapMode::Text) {
    SetMapMode(state_.mapMode);
  }
}

// ----- tools -----

Pen DC::SelectPen(const Pen& pen) {
  return SelectTool(state_.pen, originalPen_, penSaved_, pen);
}

Brush DC::SelectBrush(const Brush& brush) {
  return SelectTool(state_.brush, originalBrush_, brushSaved_, brush);
}

Font DC::SelectFont(const Font& font) {
  return SelectTool(state_.font, originalFont_, fontSaved_, font);
}

void DC::RestorePen() {
  // Does nothing when no pen was selected since the last restore. The flag is still set while
  // SelectPen runs, so the original is not overwritten; clearing it afterwards lets the next
  // selection record a new original.
  if (penSaved_) {
    Pen original = originalPen_;
    SelectPen(original);
    penSaved_ = false;
  }
}

void DC::RestoreBrush() {
  if (brushSaved_) {
    Brush original = originalBrush_;
    SelectBrush(original);
    brushSaved_ = false;
  }
}

void DC::RestoreFont() {
  if (fontSaved_) {
    Font original = originalFont_;
    SelectFont(original);
    fontSaved_ = false;
  }
}

void DC::RestoreObjects() {
  RestorePen();
  RestoreBrush();
  RestoreFont();
}

// ----- text attributes -----

Color DC::SetTextColor(Color color) {
  Color old = state_.textColor;
  state_.textColor = color;
  return old;
}

Color DC::SetBkColor(Color color) {
  Color old = state_.bkColor;
  state_.bkColor = color;
  return old;
}

BkMode DC::SetBkMode(BkMode mode) {
  BkMode old = state_.bkMode;
  state_.bkMode = mode;
  return old;
}

unsigned DC::SetTextAlign(unsigned flags) {
  unsigned old = state_.textAlign;
  state_.textAlign = flags;
  return old;
}

// ----- mapping -----

MapMode DC::SetMapMode(MapMode mode) {
  MapMode old = state_.mapMode;
  // Only the extents follow the mode; the window and viewport origins stay as they were. Entering
  // the anisotropic mode also keeps the extents of the mode before it as a starting point.
  state_.mapMode = mode;
  double unitsPerInch = 0.0;
  if (mode == MapMode::Text) {
    state_.windowExt = Size{1, 1};
    state_.viewportExt = Size{1, 1};
  } else if (FixedModeUnitsPerInch(mode, unitsPerInch)) {
    // One inch of logical units onto one inch of pixels, y going up.
    state_.windowExt = Size{RoundToInt(unitsPerInch), RoundToInt(unitsPerInch)};
    // The negative height turns y upwards. In LoMetric at 96 pixels per inch the window extent is
    // 254 by 254 and the viewport extent 96 by -96, so with both origins at zero the logical point
    // (254, 254) lands on device (96, -96).
    state_.viewportExt = Size{caps_.logPixelsX, -caps_.logPixelsY};
  } else if (mode == MapMode::Isotropic && old != MapMode::Isotropic &&
             old != MapMode::Anisotropic) {
    // Entering the isotropic mode from a fixed one keeps its extents, squared up.
    FixIsotropic();
  }
  return old;
}

Point DC::SetWindowOrg(int x, int y) {
  Point old = state_.windowOrg;
  state_.windowOrg = Point{x, y};
  return old;
}

// Sets the window or the viewport extent where the mapping mode lets it be chosen (never to
// zero); the isotropic mode squares the extents up again.
Size DC::SetExtent(Size& extent, int cx, int cy) {
  Size old = extent;
  // A refused call answers the present extent just as a successful one answers the former, so the
  // caller cannot tell them apart by the result. Refusing zero protects the divisions in LPtoDP
  // and DPtoLP.
  if (!HasFreeExtents(state_.mapMode) || cx == 0 || cy == 0) {
    return old;
  }
  // The reference points into state_, so FixIsotropic already sees the new extent. It changes only
  // the viewport and never enlarges it, so in the isotropic mode the window extent should be set
  // before the viewport extent; otherwise the viewport may already have been cut to fit the old
  // window.
  extent = Size{cx, cy};
  if (state_.mapMode == MapMode::Isotropic) {
    FixIsotropic();
  }
  return old;
}

Size DC::SetWindowExt(int cx, int cy) { return SetExtent(state_.windowExt, cx, cy); }

Point DC::SetViewportOrg(int x, int y) {
  Point old = state_.viewportOrg;
  state_.viewportOrg = Point{x, y};
  return old;
}

Size DC::SetViewportExt(int cx, int cy) { return SetExtent(state_.viewportExt, cx, cy); }

// Shrinks the viewport extent on the axis where a logical unit would be larger, keeping its
// sign, so that one logical unit covers the same physical length on both axes.
void DC::FixIsotropic() {
  Size& w = state_.windowExt;
  Size& v = state_.viewportExt;
  if (w.cx == 0 || w.cy == 0 || v.cx == 0 || v.cy == 0) return;
  // Physical size of a logical unit along each axis (inches per unit).
  double ux = std::abs(static_cast<double>(v.cx) / w.cx) / caps_.logPixelsX;
  double uy = std::abs(static_cast<double>(v.cy) / w.cy) / caps_.logPixelsY;
  // With a window of 100 by 100 and a viewport of 200 by 100 at equal resolutions, x has the
  // larger unit, and cx shrinks to 100. The lower bound of 1 keeps a tiny result from becoming a
  // zero extent, by which DPtoLP would divide.
  if (ux > uy) {
    int mag = std::max(1, RoundToInt(uy * caps_.logPixelsX * std::abs(w.cx)));
    v.cx = v.cx < 0 ? -mag : mag;
  } else if (uy > ux) {
    int mag = std::max(1, RoundToInt(ux * caps_.logPixelsY * std::abs(w.cy)));
    v.cy = v.cy < 0 ? -mag : mag;
  }
}

Point DC::LPtoDP(Point p) const {
  const DCState& s = state_;
  // Text mode is a pure shift, done in exact integers without the extents.
  if (s.mapMode == MapMode::Text) {
    return Point{p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
  }
  // Multiplying as double before dividing keeps the fraction and avoids integer overflow of the
  // product. The viewport origin is added after rounding, so moving it shifts a figure by whole
  // pixels without changing its shape.
  double x = static_cast<double>(p.x - s.windowOrg.x) * s.viewportExt.cx / s.windowExt.cx;
  double y = static_cast<double>(p.y - s.windowOrg.y) * s.viewportExt.cy / s.windowExt.cy;
  return Point{RoundToInt(x) + s.viewportOrg.x, RoundToInt(y) + s.viewportOrg.y};
}

Point DC::DPtoLP(Point p) const {
  const DCState& s = state_;
  if (s.mapMode == MapMode::Text) {
    return Point{p.x - s.viewportOrg.x + s.windowOrg.x, p.y - s.viewportOrg.y + s.windowOrg.y};
  }
  // The inverse of LPtoDP only up to rounding: in LoMetric at 96 pixels per inch, 100 units become
  // 38 pixels, and 38 pixels come back as 101 units.
  double x = static_cast<double>(p.x - s.viewportOrg.x) * s.windowExt.cx / s.viewportExt.cx;
  double y = static_cast<double>(p.y - s.viewportOrg.y) * s.windowExt.cy / s.viewportExt.cy;
  return Point{RoundToInt(x) + s.windowOrg.x, RoundToInt(y) + s.windowOrg.y};
}

int DC::LengthXToDevice(int logical) const {
  const DCState& s = state_;
  // A length ignores the origins, and the absolute value drops the sign of a flipped axis. Short
  // lengths can round to nothing: 1 twip at 96 pixels per inch is 0.07 pixel and gives 0.
  return std::abs(RoundToInt(static_cast<double>(logical) * s.viewportExt.cx / s.windowExt.cx));
}

int DC::LengthYToDevice(int logical) const {
  const DCState& s = state_;
  return std::abs(RoundToInt(static_cast<double>(logical) * s.viewportExt.cy / s.windowExt.cy));
}

// ----- clipping -----

bool DC::IntersectClipRect(const Rect& logical) {
  Point a = LPtoDP(Point{logical.left, logical.top});
  Point b = LPtoDP(Point{logical.right, logical.bottom});
  Rect device = Rect{a.x, a.y, b.x, b.y}.Normalized();
  // The clip is kept in device units, so a later change of the mapping does not move it. The first
  // call starts from the whole surface; further calls can only narrow it, until ResetClip or a
  // restored state replaces it.
  if (!state_.clipped) {
    state_.clipDevice = Rect{0, 0, caps_.horzRes, caps_.vertRes};
    state_.clipped = true;
  }
  Rect& c = state_.clipDevice;
  c = Rect{std::max(c.left, device.left), std::max(c.top, device.top),
           std::min(c.right, device.right), std::min(c.bottom, device.bottom)};
  if (c.IsEmpty()) {
    // Collapses an empty result to a single point, since the intersection may have crossed edges.
    // The clip stays active, and no later intersection can open it again.
    c = Rect{c.left, c.top, c.left, c.top};
    return false;
  }
  return true;
}

void DC::ResetClip() {
  state_.clipped = false;
  state_.clipDevice = Rect{};
}

// Answers the clip in logical units of the present mapping, or the whole surface when no clip is
// set.
Rect DC::GetClipBox() const {
  Rect device = state_.clipped ? state_.clipDevice : Rect{0, 0, caps_.horzRes, caps_.vertRes};
  Point a = DPtoLP(Point{device.left, device.top});
  Point b = DPtoLP(Point{device.right, device.bottom});
  return Rect{a.x, a.y, b.x, b.y}.Normalized();
}

// ----- state stack -----

int DC::SaveDC() {
  // The answer is the new depth, 1 for the first save, and is the number RestoreDC takes to return
  // to this state. The originals kept for RestorePen and its siblings are not part of the saved
  // state.
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool DC::RestoreDC(int savedDepth) {
  int depth = static_cast<int>(saved_.size());
  // A negative depth counts back from the latest save: with three saved states, -1 means 3 and -3
  // means 1. Zero and numbers beyond the stack are refused without changing anything.
  if (savedDepth < 0) savedDepth = depth + 1 + savedDepth;
  if (savedDepth < 1 || savedDepth > depth) return false;
  state_ = saved_[savedDepth - 1];
  // Drops the restored level together with those saved after it, so each saved state can be
  // restored once. StateRestored runs last, when state_ and the stack both have their final
  // values.
  saved_.resize(savedDepth - 1);
  StateRestored();
  return true;
}

Point DC::MoveTo(int x, int y) {
  Point old = state_.currentPosition;
  state_.currentPosition = Point{x, y};
  return old;
}

void DC::LineThrough(std::span<const Point> points) {
  // The first segment starts at the current position, so the caller moves there beforehand; an
  // empty span draws nothing.
  for (const Point& p : points) LineTo(p.x, p.y);
}

// Here the drawing runs once, at once, and the other arguments are ignored.
void DC::DrawRepeated(std::uint64_t, Point, int, DrawingRef draw) { draw(*this); }

bool DC::SetRepeatedFigures(bool repeated) {
  const bool old = repeatedFigures_;
  repeatedFigures_ = repeated;
  // Called even when the flag keeps its value, and after it is stored, so the hook can read the
  // new setting.
  RepeatedFiguresChanged();
  return old;
}

int DC::GetDeviceCaps(DeviceCap index) const {
  switch (index) {
    case DeviceCap::HorzSize: return caps_.horzSize;
    case DeviceCap::VertSize: return caps_.vertSize;
    case DeviceCap::HorzRes: return caps_.horzRes;
    case DeviceCap::VertRes: return caps_.vertRes;
    case DeviceCap::LogPixelsX: return caps_.logPixelsX;
    case DeviceCap::LogPixelsY: return caps_.logPixelsY;
    case DeviceCap::BitsPixel: return caps_.bitsPixel;
  }
  return 0;
}

// ----- estimated text measures -----

int Utf8Length(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
    // accented letter counts as one.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

TextMetrics EstimateTextMetrics(const Font& font) {
  int cell = 16;
  int character = 13;
  // A positive height is the whole cell, a negative one the character without its internal
  // leading. Height 20 gives a character of 16, and -16 leads back to a cell of 20; both have
  // descent 4, ascent 16 and average width 10.
  if (font.height > 0) {
    cell = font.height;
    character = cell * 4 / 5;
  } else if (font.height < 0) {
    character = -font.height;
    cell = character * 5 / 4;
  }
  TextMetrics m;
  m.height = cell;
  m.descent = cell / 5;
  m.ascent = cell - m.descent;
  m.internalLeading = cell - character;
  m.aveCharWidth = font.width > 0 ? font.width : cell / 2;
  m.maxCharWidth = m.aveCharWidth * 2;
  return m;
}

Size EstimateTextExtent(const Font& font, std::string_view text) {
  TextMetrics m = EstimateTextMetrics(font);
  return Size{Utf8Length(text) * m.aveCharWidth, m.height};
}

// ----- measures of the installed faces -----

namespace {

// Advance widths of the printable ASCII characters in thousandths of the em, of the faces
// that stand for the program's fonts (Liberation Sans and Serif; Mono is 600 throughout).
const short sansWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
const short serifWidths[95] = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278,
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};

bool HasWord(const std::string& face, const char* word) {
  std::string lower = face;
  // Only the face name is lowered, so the word passed in must be in lower case. The cast to
  // unsigned char is needed because tolower is undefined for negative values other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

// The em of a font in its own units: the character height for a negative height, the cell
// height over the cell per em for a positive one, and a 16-unit cell for height 0.
double EmOf(const Font& font, FontFace face) {
  if (font.height < 0) return -font.height;
  double cell = font.height > 0 ? font.height : 16.0;
  // A sans cell of 16 gives an em of 16 / 1.117, about 14.3.
  return cell / CellHeightPerEm(face);
}

// Horizontal scale of a font whose width is given.
double WidthScale(const Font& font, FontFace face, double em) {
  if (font.width <= 0 || em <= 0.0) return 1.0;
  // The scale makes the face's average character as wide as the font asks: width 10 on a sans em
  // of 20 gives 10 / 8.82, about 1.13.
  return font.width / (AverageCharWidthPerEm(face) * em);
}

} // namespace

FontFace FaceOf(const Font& font) {
  const std::string& f = font.faceName;
  // The order of the tests decides. Fixed-pitch words win over serif ones, and "serif" counts only
  // without "sans", so "MS Sans Serif" falls through to Sans.
  if (HasWord(f, "courier") || HasWord(f, "mono") || HasWord(f, "fixedsys") ||
      HasWord(f, "terminal") || HasWord(f, "console")) {
    return FontFace::Mono;
  }
  if (HasWord(f, "times") || (HasWord(f, "serif") && !HasWord(f, "sans")) ||
      HasWord(f, "roman") || HasWord(f, "georgia") || HasWord(f, "garamond")) {
    return FontFace::Serif;
  }
  // Any other named face is taken as Sans, whatever its pitch and family say; those bits are
  // consulted only when the name is empty.
  if (!f.empty()) return FontFace::Sans;
  if ((font.pitchAndFamily & 0x03) == FontPitch::Fixed ||
      (font.pitchAndFamily & 0xF0) == FontFamily::Modern) {
    return FontFace::Mono;
  }
  if ((font.pitchAndFamily & 0xF0) == FontFamily::Roman) return FontFace::Serif;
  return FontFace::Sans;
}

double AverageCharWidthPerEm(FontFace face) {
  switch (face) {
    case FontFace::Sans: return 0.441;
    case FontFace::Serif: return 0.401;
    case FontFace::Mono: return 0.600;
  }
  return 0.441;
}

double CellHeightPerEm(FontFace face) {
  switch (face) {
    case FontFace::Sans: return 1.117;
    case FontFace::Serif: return 1.107;
    case FontFace::Mono: return 1.133;
  }
  return 1.117;
}

Size FaceTextExtent(const Font& font, std::string_view text) {
  const FontFace face = FaceOf(font);
  const double em = EmOf(font, face);
  // Bold widens the proportional faces by 6 percent; a fixed-pitch face keeps its advance.
  const double bold = font.weight >= FontWeight::SemiBold && face != FontFace::Mono ? 1.06 : 1.0;
  double thousandths = 0.0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // continues a UTF-8 sequence
    if (face == FontFace::Mono) {
      thousandths += 600;
    } else if (c >= 32 && c < 127) {
      // The tables start at the space, so 'A' (65) reads entry 33, which is 667 in sans and 722 in
      // serif. The range test keeps the index within the 95 entries.
      thousandths += (face == FontFace::Serif ? serifWidths : sansWidths)[c - 32];
    } else {
      thousandths += 556;  // accented letters are about as wide as a digit
    }
  }
  // "Hi" in sans at height -20 sums 722 + 222 = 944 thousandths, giving 18.88, rounded to 19.
  // Rounding once for the whole text keeps errors from adding up per character, so the widths of
  // parts need not sum to the width of the whole.
  const double w = thousandths / 1000.0 * em * WidthScale(font, face, em) * bold;
  const double h = font.height > 0 ? font.height : em * CellHeightPerEm(face);
  return Size{RoundToInt(w), RoundToInt(h)};
}

TextMetrics FaceTextMetrics(const Font& font) {
  const FontFace face = FaceOf(font);
  const double em = EmOf(font, face);
  const double cell = font.height > 0 ? font.height : em * CellHeightPerEm(face);
  TextMetrics m;
  m.height = RoundToInt(cell);
  m.descent = RoundToInt(cell * 0.19);
  // Taken as the difference rather than rounded by itself, so that ascent and descent always add
  // up to the height. A sans cell of 20 gives descent 4 and ascent 16, with an internal leading of
  // 2.
  m.ascent = m.height - m.descent;
  m.internalLeading = std::max(0, RoundToInt(cell - em));
  m.aveCharWidth = font.width > 0 ? font.width : RoundToInt(AverageCharWidthPerEm(face) * em);
  m.maxCharWidth = RoundToInt(em * WidthScale(font, face, em));
  return m;
}

void DC::DrawPicture(const std::string&, const Rect&) {}

} // namespace fw
