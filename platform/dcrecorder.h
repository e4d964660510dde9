// fw::RecorderDC: a device context that keeps every call made on it, with the state at that
// moment, so tests can compare a drawing with what they expect.
#pragma once

#include <string>
#include <vector>

#include "platform/dc.h"

namespace fw {

struct DrawRecord {
  enum class Kind {
    // Drawing operations.
    MoveTo,
    LineTo,  // points: from (the current position), to
    Polyline,
    Polygon,
    Rectangle,  // points: (left, top), (right, bottom)
    Ellipse,
    Pie,  // points: box corners, then the two radial points
    FillRect,
    Picture,        // points: (left, top), (right, bottom); text: the picture's name
    TextOut,        // points: the position (the current position with UpdateCP)
    ExtTextOut,     // points: the position, then the rectangle's corners when one was given
    StretchBitmap,  // points: the rectangle's corners; text: the bitmap's name; flags: its size
    // State changes.
    SelectPen,
    SelectBrush,
    SelectFont,
    SetTextColor,
    SetBkColor,
    SetBkMode,
    SetTextAlign,
    SetMapMode,
    SetWindowOrg,
    SetWindowExt,
    SetViewportOrg,
    SetViewportExt,
    IntersectClipRect,
    ResetClip,
    SaveDC,
    RestoreDC,
  };

  Kind kind = Kind::MoveTo;
  std::vector<Point> points;       // logical, as given
  std::vector<Point> devicePoints; // the same through the mapping at the time of the call
  std::string text;                // TextOut, ExtTextOut; Picture's name; StretchBitmap: the bitmap's name
  unsigned flags = 0;              // ExtTextOut options; SetTextAlign flags; RestoreDC depth;
                                   // StretchBitmap: the bitmap's width << 16 | its height
  Brush fillBrush;                 // FillRect's brush
  DCState state;                   // the context's state after the call

  bool IsDrawing() const { return kind <= Kind::StretchBitmap; }
  // A one-line form for tests and failure messages, e.g. "Rectangle 0,0 10,5" or
  // "SelectPen #FF0000 w1 solid"; state is not included.
  std::string ToString() const;
};

const char* KindName(DrawRecord::Kind kind);
std::string ToString(const Pen& pen);     // "#RRGGBB w1 solid"
std::string ToString(const Brush& brush); // "solid #RRGGBB", "null", "hatch bdiagonal #RRGGBB"
std::string ToString(const Font& font);   // "Arial h-12 w0 e0 wt400"
std::string ToString(Color color);        // "#RRGGBB"

class RecorderDC : public DC {
 public:
  explicit RecorderDC(const DeviceCaps& caps = DeviceCaps{});

  const std::vector<DrawRecord>& Records() const { return records_; }
  // Only the drawing operations, in order.
  std::vector<DrawRecord> Drawings() const;
  // ToString of each record (or only of the drawing operations).
  std::vector<std::string> Lines(bool drawingsOnly = true) const;
  // Records of one kind.
  std::vector<DrawRecord> OfKind(DrawRecord::Kind kind) const;
  void Clear() { records_.clear(); }
  // Changes the device's capabilities (for tests of devices without a physical size).
  void SetDeviceCaps(const DeviceCaps& caps) { SetCaps(caps); }

  Pen SelectPen(const Pen& pen) override;
  Brush SelectBrush(const Brush& brush) override;
  Font SelectFont(const Font& font) override;
  Color SetTextColor(Color color) override;
  Color SetBkColor(Color color) override;
  BkMode SetBkMode(BkMode mode) override;
  unsigned SetTextAlign(unsigned flags) override;
  MapMode SetMapMode(MapMode mode) override;
  Point SetWindowOrg(int x, int y) override;
  Size SetWindowExt(int cx, int cy) override;
  Point SetViewportOrg(int x, int y) override;
  Size SetViewportExt(int cx, int cy) override;
  bool IntersectClipRect(const Rect& logical) override;
  void ResetClip() override;
  int SaveDC() override;
  bool RestoreDC(int savedDepth = -1) override;

  using DC::MoveTo;
  using DC::LineTo;
  using DC::Rectangle;
  using DC::Ellipse;
  using DC::TextOut;
  Point MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const Point> points) override;
  void Polygon(std::span<const Point> points) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) override;
  void FillRect(const Rect& rect, const Brush& brush) override;
  void DrawPicture(const std::string& pictureName, const Rect& destination) override;
  void TextOut(int x, int y, std::string_view text) override;
  void ExtTextOut(int x, int y, unsigned options, const Rect* rect,
                  std::string_view text) override;
  // Estimated from the font's height (see EstimateTextExtent).
  void StretchBitmap(const Rect& rect, const Bitmap& bitmap) override;
  Size GetTextExtent(std::string_view text) const override;
  TextMetrics GetTextMetrics() const override;

 private:
  DrawRecord& Add(DrawRecord::Kind kind, std::vector<Point> points = {});
  std::vector<DrawRecord> records_;
};

} // namespace fw
