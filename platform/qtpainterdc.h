// fw::QtPainterDC: the device context over a QPainter, for windows, images and printers. It maps
// logical to device units itself and keeps the drawing semantics of fw::DC.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <cstddef>

#include "platform/dc.h"

class QImage;
class QPaintDevice;
class QPrinter;

namespace fw {

struct PainterFigure;
struct FigurePicture;

class QtPainterDC : public DC {
 public:
  // Draws with a painter that the caller has begun on its device (a widget's paint event) and
  // ends; the painter's own transformation stays underneath.
  explicit QtPainterDC(QPainter& painter);
  // Begins and ends its own painter on the image, the printer or any paint device.
  explicit QtPainterDC(QImage& image);
  explicit QtPainterDC(QPrinter& printer);
  explicit QtPainterDC(QPaintDevice& device);
  ~QtPainterDC() override;

  // False when painting could not begin (a printer that failed to open, a null image).
  bool IsValid() const;
  // The painter, with every pending line drawn.
  QPainter& Painter();
  // Ends an own painter early (before the image is used, a printer finished).
  void End();
  // Draws the lines that LineTo gathered (consecutive segments with one pen go out as one
  // polyline, which keeps long outlines quick).
  void Flush();

  // Whether the repeated figures a drawing announces (SetRepeatedFigures) may be copied from
  // kept pictures; on by default. Printing contexts switch it off, and so do tests that compare
  // with drawing every figure.
  void SetFigurePicturesAllowed(bool allowed) {
    figurePicturesAllowed_ = allowed;
    canCopyKnown_ = false;
    copyTargetKnown_ = false;
  }
  // The pictures of repeated figures kept for this thread, and dropping them all.
  static std::size_t FigurePictureCount();
  static void ClearFigurePictures();

  // The Qt font a logical font becomes at a pixel size: faces mapped to the Liberation
  // families, weight, italic, underline and strike-out kept. Width and escapement are applied
  // by the context.
  static QFont ToQFont(const Font& font, int pixelSize);
  // The installed family that stands for a face name and pitch-and-family byte.
  static QString FamilyFor(const Font& font);
  // A picture in memory and a Qt image of it, both ways (the image shares no memory).
  static QImage ToQImage(const Bitmap& bitmap);
  static Bitmap FromQImage(const QImage& image, const std::string& name = std::string());

  using DC::Ellipse;
  using DC::LineTo;
  using DC::MoveTo;
  using DC::Rectangle;
  using DC::TextOut;
  Font SelectFont(const Font& font) override;
  MapMode SetMapMode(MapMode mode) override;
  Size SetWindowExt(int cx, int cy) override;
  Size SetViewportExt(int cx, int cy) override;
  void LineTo(int x, int y) override;
  void LineThrough(std::span<const Point> points) override;
  void DrawRepeated(std::uint64_t key, Point at, int reach, DrawingRef draw) override;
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
  void StretchBitmap(const Rect& rect, const Bitmap& bitmap) override;
  Size GetTextExtent(std::string_view text) const override;
  TextMetrics GetTextMetrics() const override;

 protected:
  void StateRestored() override;
  void RepeatedFiguresChanged() override;

 private:
  void Init(QPaintDevice* device);
  void ApplyPen();
  void ApplyBrush();
  void ApplyClip();
  void ApplyBackground();
  // Draws an ellipse or a pie with the selected tools: copied from its kept picture when the
  // drawing announced repeated figures and this context is a plain raster, else painted.
  void DrawFigure(const PainterFigure& figure);
  bool CanCopyFigurePictures() const;
  // False, having drawn nothing, for a figure that must be painted (too large, at the edge).
  bool CopyFigurePicture(const PainterFigure& figure);
  bool CopyRepeatedPicture(std::uint64_t key, Point at, int reach, DrawingRef draw);
  // Puts a kept picture with its corner at at (in the painter's coordinates): its opaque runs
  // copied into the device's pixels where those lie in memory and what may be painted is a
  // rectangle, else drawn by the painter.
  void DrawKeptPicture(const FigurePicture& picture, QPoint at);
  // Where pictures are copied into, found again after the painter, the mapping or the clip changed.
  void FindCopyTarget();
  QPen ToQPen(const Pen& pen) const;
  QBrush ToQBrush(const Brush& brush) const;
  // The Qt font of the selected font at the current mapping (cached until either changes).
  const QFont& CurrentQFont() const;
  // Device rectangle of a logical box that excludes its right and bottom edges.
  QRect DeviceBox(int left, int top, int right, int bottom) const;
  // Device points of logical points.
  QPolygon DevicePolygon(std::span<const Point> points) const;
  int DeviceLengthX(int logical) const;
  int DeviceLengthY(int logical) const;

  // Lines gathered by LineTo, with the tools they are drawn with.
  QPolygon pendingLine_;
  Pen pendingPen_;
  BkMode pendingBkMode_ = BkMode::Opaque;
  Color pendingBkColor_;
  bool pendingClipped_ = false;
  Rect pendingClip_;
  // What the painter was last given.
  bool clipApplied_ = false;
  bool appliedClipped_ = false;
  Rect appliedClip_;

  QPainter* painter_ = nullptr;
  QPainter ownPainter_;
  bool ownsPainter_ = false;
  QTransform baseTransform_;
  bool figurePicturesAllowed_ = true;
  mutable bool fontValid_ = false;
  // The painter's pen and background brush last made, and what they were made from.
  QPen madePen_;
  Pen madePenFrom_;
  int madePenWidth_ = 0;
  bool madePenValid_ = false;
  QBrush madeBackground_;
  Color madeBackgroundFrom_;
  bool madeBackgroundValid_ = false;
  // Whether pictures may be copied (CanCopyFigurePictures), while it is known.
  mutable bool canCopyKnown_ = false;
  mutable bool canCopy_ = false;
  // The device's pixels that pictures are copied into (null: they are drawn), how far they lie
  // from the painter's coordinates, and the rectangle that may be painted, while known.
  bool copyTargetKnown_ = false;
  uchar* copyBits_ = nullptr;
  qsizetype copyStride_ = 0;
  QPoint copyShift_;
  QRect copyClip_;
  // A hatched brush was given to the painter (a repeated figure's picture depends on the phase).
  mutable bool hatchUsed_ = false;
  mutable QFont qfont_;
};

} // namespace fw
