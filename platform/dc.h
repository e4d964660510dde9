// fw::DC: the device-context interface every drawing in the program goes through (windows,
// images, printers, metafiles, the test recorder), with its colour, pen, brush and font values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// ---------------------------------------------------------------------------------------------
// Geometry. Coordinates are logical units of the context unless a name says "device".

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle holds its left and top edges and excludes its right and bottom ones:
// (0, 0, 10, 5) covers the ten columns 0..9 and the five rows 0..4.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // The same rectangle with left <= right and top <= bottom.
  Rect Normalized() const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// ---------------------------------------------------------------------------------------------
// Colours: plain RGB.

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  static constexpr Color Rgb(int red, int green, int blue) {
    return Color{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                 static_cast<std::uint8_t>(blue)};
  }
  // 0x00BBGGRR, the order colours take in metafile records.
  constexpr std::uint32_t ToColorRef() const {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
  }
  friend bool operator==(const Color&, const Color&) = default;

  // The program's named colours.
  static const Color Black;     // 0, 0, 0
  static const Color White;     // 255, 255, 255
  static const Color Gray;      // 128, 128, 128
  static const Color LtGray;    // 192, 192, 192
  static const Color LtRed;     // 255, 0, 0
  static const Color LtGreen;   // 0, 255, 0
  static const Color LtBlue;    // 0, 0, 255
  static const Color LtYellow;  // 255, 255, 0
  static const Color LtCyan;    // 0, 255, 255
  static const Color LtMagenta; // 255, 0, 255
};

inline constexpr Color Color::Black = Color::Rgb(0, 0, 0);
inline constexpr Color Color::White = Color::Rgb(255, 255, 255);
inline constexpr Color Color::Gray = Color::Rgb(128, 128, 128);
inline constexpr Color Color::LtGray = Color::Rgb(192, 192, 192);
inline constexpr Color Color::LtRed = Color::Rgb(255, 0, 0);
inline constexpr Color Color::LtGreen = Color::Rgb(0, 255, 0);
inline constexpr Color Color::LtBlue = Color::Rgb(0, 0, 255);
inline constexpr Color Color::LtYellow = Color::Rgb(255, 255, 0);
inline constexpr Color Color::LtCyan = Color::Rgb(0, 255, 255);
inline constexpr Color Color::LtMagenta = Color::Rgb(255, 0, 255);

// ---------------------------------------------------------------------------------------------
// Drawing tools: plain values, selected into a context by copy.

// Pen styles keep their metafile numbers.
enum class PenStyle : int {
  Solid = 0,
  Dash = 1,
  Dot = 2,
  DashDot = 3,
  DashDotDot = 4,
  Null = 5,        // draws nothing
  InsideFrame = 6, // solid, kept inside the figure's bounding box
};

struct Pen {
  Color color = Color::Black;
  int width = 1; // logical units; 0 draws one device pixel wide
  PenStyle style = PenStyle::Solid;

  Pen() = default;
  Pen(Color c, int w = 1, PenStyle s = PenStyle::Solid) : color(c), width(w), style(s) {}
  // Stock pens.
  static Pen Null() { return Pen(Color::Black, 1, PenStyle::Null); }
  static Pen BlackPen() { return Pen(Color::Black); }
  static Pen WhitePen() { return Pen(Color::White); }
  friend bool operator==(const Pen&, const Pen&) = default;
};

// Brush styles and hatches keep their metafile numbers.
enum class BrushStyle : int { Solid = 0, Null = 1, Hatched = 2 };
enum class HatchStyle : int {
  Horizontal = 0, // -----
  Vertical = 1,   // |||||
  FDiagonal = 2,  // \\\\\ (top left to bottom right)
  BDiagonal = 3,  // ///// (bottom left to top right)
  Cross = 4,      // +++++
  DiagCross = 5,  // xxxxx
};

struct Brush {
  BrushStyle style = BrushStyle::Solid;
  Color color = Color::White;
  HatchStyle hatch = HatchStyle::Horizontal; // only for BrushStyle::Hatched

  Brush() = default;
  explicit Brush(Color c) : style(BrushStyle::Solid), color(c) {}
  Brush(Color c, HatchStyle h) : style(BrushStyle::Hatched), color(c), hatch(h) {}
  // Stock brushes.
  static Brush Null() {
    Brush b;
    b.style = BrushStyle::Null;
    return b;
  }
  static Brush WhiteBrush() { return Brush(Color::White); }
  static Brush BlackBrush() { return Brush(Color::Black); }
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Font weights, quality, pitch and family values keep their metafile numbers.
namespace FontWeight {
constexpr int DontCare = 0;
constexpr int Normal = 400;
constexpr int SemiBold = 600;
constexpr int Bold = 700;
} // namespace FontWeight

namespace FontPitch {
constexpr int Default = 0;
constexpr int Fixed = 1;
constexpr int Variable = 2;
} // namespace FontPitch

namespace FontFamily {
constexpr int DontCare = 0x00;
constexpr int Roman = 0x10;  // serif
constexpr int Swiss = 0x20;  // sans serif
constexpr int Modern = 0x30; // fixed pitch
constexpr int Script = 0x40;
constexpr int Decorative = 0x50;
} // namespace FontFamily

namespace FontCharSet {
constexpr int Ansi = 0;
constexpr int Default = 1;
} // namespace FontCharSet

namespace FontQuality {
constexpr int Default = 0;
constexpr int Draft = 1;
constexpr int Proof = 2;
} // namespace FontQuality

// A logical font. The sign of `height` matters:
//   height < 0: the character height (the em, without internal leading) is -height;
//   height > 0: the cell height (ascent plus descent) is height;
//   height = 0: the device's default size.
// `width` 0 is the natural width for the height; otherwise the average character width.
// `escapement` is in tenths of a degree, anticlockwise: 900 writes upwards.
struct Font {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = FontWeight::Normal;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charSet = FontCharSet::Default;
  int outPrecision = 0;
  int clipPrecision = 0;
  int quality = FontQuality::Default;
  int pitchAndFamily = 0;
  std::string faceName; // empty: chosen from pitchAndFamily

  Font() = default;
  Font(std::string face, int h, int w = 0, int esc = 0, int wt = FontWeight::Normal)
      : height(h), width(w), escapement(esc), orientation(esc), weight(wt),
        faceName(std::move(face)) {}
  // Stock fonts.
  static Font SystemFont();    // "System", the default font of every context
  static Font AnsiFixedFont(); // "Courier", fixed pitch
  friend bool operator==(const Font&, const Font&) = default;
};

// ---------------------------------------------------------------------------------------------
// Modes and flags (their metafile numbers).

// Text alignment: one horizontal and one vertical flag, or'ed; 0 is left and top.
namespace TextAlign {
constexpr unsigned Left = 0;
constexpr unsigned Right = 2;
constexpr unsigned Center = 6;
constexpr unsigned HorizontalMask = 6;
constexpr unsigned Top = 0;
constexpr unsigned Bottom = 8;
constexpr unsigned Baseline = 24;
constexpr unsigned VerticalMask = 24;
constexpr unsigned UpdateCP = 1; // write at and advance the current position
} // namespace TextAlign

enum class BkMode : int { Transparent = 1, Opaque = 2 };

enum class MapMode : int {
  Text = 1,        // one logical unit = one device pixel, y down
  LoMetric = 2,    // 0.1 mm, y up
  HiMetric = 3,    // 0.01 mm, y up
  LoEnglish = 4,   // 0.01 inch, y up
  HiEnglish = 5,   // 0.001 inch, y up
  Twips = 6,       // 1/1440 inch, y up
  Isotropic = 7,   // window and viewport extents, equal units on both axes
  Anisotropic = 8, // window and viewport extents, free
};

// Options of ExtTextOut.
namespace TextOutOption {
constexpr unsigned Opaque = 2;  // fill the rectangle with the background colour first
constexpr unsigned Clipped = 4; // clip the text to the rectangle
} // namespace TextOutOption

// Device capabilities.
enum class DeviceCap {
  HorzSize,   // width in millimetres
  VertSize,   // height in millimetres
  HorzRes,    // width in pixels
  VertRes,    // height in pixels
  LogPixelsX, // pixels per inch across
  LogPixelsY, // pixels per inch down
  BitsPixel,  // colour bits per pixel
};

struct DeviceCaps {
  int horzSize = 271; // mm
  int vertSize = 203; // mm
  int horzRes = 1024;
  int vertRes = 768;
  int logPixelsX = 96;
  int logPixelsY = 96;
  int bitsPixel = 24;
  // Capabilities of a device of that many pixels at that resolution.
  static DeviceCaps ForPixels(int width, int height, int dpiX = 96, int dpiY = 96);
};

// Text measures of the selected font, in logical units.
struct TextMetrics {
  int height = 0;          // ascent + descent: the cell height
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0; // cell height less the character height
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

// ---------------------------------------------------------------------------------------------
// A picture in memory: rows from the top, each pixel 0xAARRGGBB. `name` is the resource it was
// loaded from (empty for a picture made by the program), so a drawing can be checked by it.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height values
  std::string name;
  bool IsNull() const { return width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height; }
  std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class DC;

// Something that draws on a context, called as draw(dc), referred to for the time of one call.
class DrawingRef {
 public:
  template <typename F>
  DrawingRef(const F& f) : object_(&f), call_([](const void* o, DC& dc) { (*static_cast<const F*>(o))(dc); }) {}
  void operator()(DC& dc) const { call_(object_, dc); }

 private:
  const void* object_;
  void (*call_)(const void*, DC&);
};

// ---------------------------------------------------------------------------------------------
// The everything-the-context-knows state that SaveDC keeps and RestoreDC brings back.

struct DCState {
  Pen pen;
  Brush brush;
  Font font = Font::SystemFont();
  Color textColor = Color::Black;
  Color bkColor = Color::White;
  BkMode bkMode = BkMode::Opaque;
  unsigned textAlign = TextAlign::Left | TextAlign::Top;
  Point currentPosition;
  MapMode mapMode = MapMode::Text;
  Point windowOrg;
  Size windowExt{1, 1};
  Point viewportOrg;
  Size viewportExt{1, 1};
  bool clipped = false;
  Rect clipDevice; // in device units, valid when clipped
};

// ---------------------------------------------------------------------------------------------
// The device context. The base keeps the state and the coordinate mapping; backends override
// the drawing operations (and the selections when they must note them, calling the base).
//
// Drawing semantics every backend keeps:
// - Select* put a copy of the tool into the context and answer the one it held before;
//   Restore* put back the tool the context held before the first Select* since the last
//   Restore* (so one RestorePen undoes any number of SelectPen calls).
// - Lines: LineTo draws from the current position to the point, the end point itself not
//   drawn, and makes the point current. Polyline draws its segments the same way and leaves
//   the current position alone.
// - Rectangle and Ellipse take a bounding box that excludes its right and bottom edges; they
//   are outlined with the pen and filled with the brush (Null brush: not filled; Null pen: no
//   outline, and a filled rectangle is one pixel smaller on the right and bottom).
// - Pie: the part of the ellipse in the bounding box from the radial through (x1, y1) to the
//   radial through (x2, y2), anticlockwise on the screen, with both radials drawn.
// - Text: written at (x, y) by the text alignment (TA_* in TextAlign), in the text colour,
//   over a box of the background colour when the background mode is opaque. With UpdateCP the
//   text starts at the current position, which then moves past the text.
// - Hatched brushes fill the gaps between hatch lines with the background colour when the
//   background mode is opaque.
// - Text is UTF-8.
class DC {
 public:
  DC() = default;
  virtual ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  // Tools. Each answers the tool held before.
  virtual Pen SelectPen(const Pen& pen);
  virtual Brush SelectBrush(const Brush& brush);
  virtual Font SelectFont(const Font& font);
  void RestorePen();
  void RestoreBrush();
  void RestoreFont();
  void RestoreObjects(); // pen, brush and font
  const Pen& GetPen() const { return state_.pen; }
  const Brush& GetBrush() const { return state_.brush; }
  const Font& GetFont() const { return state_.font; }

  // Text attributes. Each answers the value held before.
  virtual Color SetTextColor(Color color);
  virtual Color SetBkColor(Color color);
  virtual BkMode SetBkMode(BkMode mode);
  virtual unsigned SetTextAlign(unsigned flags);
  Color GetTextColor() const { return state_.textColor; }
  Color GetBkColor() const { return state_.bkColor; }
  BkMode GetBkMode() const { return state_.bkMode; }
  unsigned GetTextAlign() const { return state_.textAlign; }

  // Coordinate mapping: device = (logical - window origin) * viewport extent / window
  // extent + viewport origin. Each setter answers the value held before. Extents may be set
  // only in the isotropic and anisotropic modes (elsewhere they are ignored and the old value
  // answered); the isotropic mode shrinks one viewport extent to keep units square.
  virtual MapMode SetMapMode(MapMode mode);
  virtual Point SetWindowOrg(int x, int y);
  virtual Size SetWindowExt(int cx, int cy);
  virtual Point SetViewportOrg(int x, int y);
  virtual Size SetViewportExt(int cx, int cy);
  MapMode GetMapMode() const { return state_.mapMode; }
  Point GetWindowOrg() const { return state_.windowOrg; }
  Size GetWindowExt() const { return state_.windowExt; }
  Point GetViewportOrg() const { return state_.viewportOrg; }
  Size GetViewportExt() const { return state_.viewportExt; }
  Point LPtoDP(Point logical) const;
  Point DPtoLP(Point device) const;
  // Logical lengths to device lengths (absolute values), for pen widths and font heights.
  int LengthXToDevice(int logical) const;
  int LengthYToDevice(int logical) const;

  // Clipping: the clip area is the intersection of every rectangle given since the last
  // SelectClipRect / reset; it is kept in device units, so later mapping changes do not move
  // it. IntersectClipRect answers false when the clip area became empty.
  virtual bool IntersectClipRect(const Rect& logical);
  virtual void ResetClip();
  // The clip area in logical units; without clipping the whole device.
  Rect GetClipBox() const;

  // State stack. SaveDC answers the new depth (from 1); RestoreDC(-1) restores the last saved
  // state, RestoreDC(n) the state saved at depth n; false when there is no such state.
  virtual int SaveDC();
  virtual bool RestoreDC(int savedDepth = -1);

  // Lines and figures.
  virtual Point MoveTo(int x, int y); // answers the previous current position
  Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
  virtual void LineTo(int x, int y) = 0;
  void LineTo(Point p) { LineTo(p.x, p.y); }
  // LineTo to each point in turn (one call for a long outline).
  virtual void LineThrough(std::span<const Point> points);
  Point GetCurrentPosition() const { return state_.currentPosition; }
  virtual void Polyline(std::span<const Point> points) = 0;
  virtual void Polygon(std::span<const Point> points) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  void Rectangle(const Rect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  void Ellipse(const Rect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  virtual void Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) = 0;
  // Fills the rectangle with the brush, without outline and without selecting the brush.
  virtual void FillRect(const Rect& rect, const Brush& brush) = 0;
  // Draws the picture of the resources of that name stretched into the rectangle (logical
  // units). A context that cannot hold pictures (a metafile) leaves it out.
  virtual void DrawPicture(const std::string& pictureName, const Rect& destination);

  // Text.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  void TextOut(Point p, std::string_view text) { TextOut(p.x, p.y, text); }
  // options of TextOutOption; rect (logical) may be null.
  virtual void ExtTextOut(int x, int y, unsigned options, const Rect* rect,
                          std::string_view text) = 0;
  // The width and height of the text in the selected font, in logical units, unrotated
  // (along the text and across it); the height is the font's cell height.
  virtual Size GetTextExtent(std::string_view text) const = 0;
  virtual TextMetrics GetTextMetrics() const = 0;

  // Pictures. The whole bitmap stretched (or shrunk) to fill the logical rectangle, copied over
  // what is there. A context that cannot hold pictures draws nothing.
  virtual void StretchBitmap(const Rect& rect, const Bitmap& bitmap);

  // Figures drawn many times over in few distinct looks (the symbols of a map's points) are
  // announced around their drawing: a raster context then draws each distinct ellipse or pie
  // once into a picture it keeps and copies that picture for every repetition, pixel for pixel
  // what drawing it gives. Other contexts draw as always. Answers the previous setting.
  bool SetRepeatedFigures(bool repeated);
  bool RepeatedFigures() const { return repeatedFigures_; }
  // A figure of several parts that such a drawing repeats (a map point's symbol): draw paints it
  // with the context's pen, brush, background and text colour as they are, within reach device
  // units of the logical point at. While repeated figures are announced, a raster context may
  // copy it instead from a picture that it keeps of it under key; the key tells apart every
  // look that draw gives with the same tools. Other contexts call draw.
  virtual void DrawRepeated(std::uint64_t key, Point at, int reach, DrawingRef draw);

  // Device.
  int GetDeviceCaps(DeviceCap index) const;
  const DeviceCaps& Caps() const { return caps_; }

  // The whole current state (for backends and tests).
  const DCState& State() const { return state_; }

 protected:
  explicit DC(const DeviceCaps& caps) : caps_(caps) {}
  void SetCaps(const DeviceCaps& caps);
  DCState& MutableState() { return state_; }
  // Called after RestoreDC replaced the state, so a backend can re-apply it.
  virtual void StateRestored() {}
  // Called when SetRepeatedFigures is called.
  virtual void RepeatedFiguresChanged() {}

 private:
  // extent: state_.windowExt or state_.viewportExt.
  Size SetExtent(Size& extent, int cx, int cy);
  void FixIsotropic();

  DeviceCaps caps_;
  DCState state_;
  std::vector<DCState> saved_;
  // Tools held before the first selection since the last restore.
  bool penSaved_ = false, brushSaved_ = false, fontSaved_ = false;
  Pen originalPen_;
  Brush originalBrush_;
  Font originalFont_;
  bool repeatedFigures_ = false;
};

// Text measures of a font from simple proportions of its height, for contexts that have no
// real fonts (the recorder, metafiles): the cell height is the height for a positive height and
// 5/4 of the character height for a negative one, 16 for height 0; the average character width
// is the font's width or half the cell height; a text is as wide as its characters (UTF-8
// sequences count one) times that width. Lengths are in the font's own (logical) units.
TextMetrics EstimateTextMetrics(const Font& font);
Size EstimateTextExtent(const Font& font, std::string_view text);

// Counts the characters of a UTF-8 text (bytes that do not continue a sequence).
int Utf8Length(std::string_view text);

// The three installed faces (Liberation Sans, Serif and Mono) that stand for every font: by the
// face name ("Arial", "Times New Roman", "Courier New", ...), or without one by the pitch and
// family byte.
enum class FontFace { Sans, Serif, Mono };
FontFace FaceOf(const Font& font);
// The average character width per em that a font's `width` refers to: the classic values of
// the faces the program's fonts were chosen for (0.441 sans, 0.401 serif, 0.6 mono), so that
// "Arial" of cell height 33 and width 13 has its natural proportions.
double AverageCharWidthPerEm(FontFace face);
// Cell height (ascent plus descent) per em of the installed faces.
double CellHeightPerEm(FontFace face);
// Text measures from the advance widths of the installed faces, for contexts without a font
// engine (metafiles): close to what a window shows.
TextMetrics FaceTextMetrics(const Font& font);
Size FaceTextExtent(const Font& font, std::string_view text);

} // namespace fw
