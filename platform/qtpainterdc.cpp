// The device context over a QPainter: tools, text alignment, background mode and figures drawn
// in device units with the semantics the program was written for.
#include "platform/qtpainterdc.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>
#include <QPrinter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/resourceregistry.h"

namespace fw {

namespace {

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

QPoint ToQPoint(Point p) { return QPoint(p.x, p.y); }

Qt::PenStyle ToQtPenStyle(PenStyle s) {
  switch (s) {
    case PenStyle::Solid:
    case PenStyle::InsideFrame: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Null: return Qt::NoPen;
  }
  return Qt::SolidLine;
}

Qt::BrushStyle ToQtHatch(HatchStyle h) {
  switch (h) {
    case HatchStyle::Horizontal: return Qt::HorPattern;
    case HatchStyle::Vertical: return Qt::VerPattern;
    case HatchStyle::FDiagonal: return Qt::FDiagPattern;  // \\\\ .
    case HatchStyle::BDiagonal: return Qt::BDiagPattern;  // ////
    case HatchStyle::Cross: return Qt::CrossPattern;
    case HatchStyle::DiagCross: return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

} // namespace

// An ellipse or a pie in device pixels: the box the painter is given (the pixels the figure
// spans, its right and bottom edges included) and the points a pie's two radials go through.
struct PainterFigure {
  enum class Kind { Ellipse, Pie };
  Kind kind = Kind::Ellipse;
  QRect box;
  QPoint radial1;
  QPoint radial2;
};

namespace {

// The figure moved by shift, painted with the painter's tools. A pie runs anticlockwise on the
// screen from its first radial to its second.
void PaintFigure(QPainter& painter, const PainterFigure& f, QPoint shift) {
  const QRect box = f.box.translated(shift);
  if (f.kind == PainterFigure::Kind::Ellipse) {
    painter.drawEllipse(box);
    return;
  }
  const QRectF frame(box);
  const QPointF centre = frame.center();
  auto angle = [&](QPoint p) {
    p += shift;
    return std::atan2(centre.y() - p.y(), p.x() - centre.x()) * 180.0 / M_PI;
  };
  const double start = angle(f.radial1);
  double span = angle(f.radial2) - start;
  while (span <= 0.0) span += 360.0;
  painter.drawPie(frame, static_cast<int>(std::lround(start * 16.0)), static_cast<int>(std::lround(span * 16.0)));
}

// Qt tiles its hatch patterns of 8 x 8 pixels from the brush origin, whatever the figure.
constexpr int kHatchPeriod = 8;
// Figures larger than this are painted: they are few, and their pictures would fill memory.
constexpr int kMaxFigurePictureSide = 256;
// Bounds of the kept pictures; reaching one drops them all (a map needs a few hundred).
constexpr std::size_t kMaxFigurePictures = 4096;
constexpr std::size_t kMaxFigurePictureBytes = std::size_t{32} << 20;

// Everything the pixels of a figure's picture depend on. The hatch phase is the position of the
// picture against the pattern's tiling, so a copied hatch lines up as a painted one would.
struct FigureLook {
  PainterFigure::Kind kind = PainterFigure::Kind::Ellipse;
  int width = 0;
  int height = 0;
  QPoint radial1;  // from the box's top left corner
  QPoint radial2;
  QRect onDevice;  // the part of the picture's frame on the device, from the frame's corner
  Pen pen;  // its width in device pixels
  Brush brush;
  BkMode bkMode = BkMode::Opaque;
  Color bkColor;
  int phaseX = 0;
  int phaseY = 0;
  friend bool operator==(const FigureLook&, const FigureLook&) = default;
};

struct FigureLookHash {
  std::size_t operator()(const FigureLook& k) const {
    std::size_t h = 0;
    auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.kind));
    mix(static_cast<std::size_t>(k.width) << 16 ^ static_cast<std::size_t>(k.height));
    mix(static_cast<std::size_t>(k.radial1.x() & 0xFFFF) << 16 ^ static_cast<std::size_t>(k.radial1.y() & 0xFFFF));
    mix(static_cast<std::size_t>(k.radial2.x() & 0xFFFF) << 16 ^ static_cast<std::size_t>(k.radial2.y() & 0xFFFF));
    mix(k.pen.color.ToColorRef() ^ static_cast<std::size_t>(k.pen.width) << 24 ^
        static_cast<std::size_t>(k.pen.style) << 32);
    mix(k.brush.color.ToColorRef() ^ static_cast<std::size_t>(k.brush.style) << 24 ^
        static_cast<std::size_t>(k.brush.hatch) << 32);
    mix(k.bkColor.ToColorRef() ^ static_cast<std::size_t>(k.bkMode) << 24);
    mix(static_cast<std::size_t>(k.phaseX) << 8 ^ static_cast<std::size_t>(k.phaseY));
    mix(static_cast<std::size_t>(k.onDevice.x() & 0xFFFF) << 16 ^ static_cast<std::size_t>(k.onDevice.y() & 0xFFFF));
    mix(static_cast<std::size_t>(k.onDevice.width()) << 16 ^ static_cast<std::size_t>(k.onDevice.height()));
    return h;
  }
};

}  // namespace

// A figure's picture cut to the pixels it paints, and where they lie from the picture's corner.
struct FigurePicture {
  QImage image;  // null when the figure paints nothing
  QPoint offset;
  // A repeated figure's picture (none itself) that looks otherwise at each hatch phase.
  bool phased = false;
  // The picture's opaque pixels as runs along its rows (a figure drawn without smoothing paints
  // each pixel it touches whole), which a picture in memory takes by copying them; blended when a
  // pixel is neither opaque nor clear, and then the picture is drawn.
  struct Run {
    int y = 0;
    int x = 0;
    int length = 0;
  };
  std::vector<Run> runs = {};
  bool blended = false;
};

namespace {

// The pixels of a transparent picture that something was painted on.
FigurePicture CutToPainted(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return FigurePicture{};
  const QRect painted(QPoint(left, top), QPoint(right, bottom));
  FigurePicture picture{.image = image.copy(painted), .offset = painted.topLeft()};
  for (int y = 0; y < picture.image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.image.constScanLine(y));
    for (int x = 0; x < picture.image.width();) {
      const int alpha = qAlpha(line[x]);
      if (alpha != 255) {
        picture.blended = picture.blended || alpha != 0;
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < picture.image.width() && qAlpha(line[end]) == 255) ++end;
      picture.runs.push_back(FigurePicture::Run{.y = y, .x = x, .length = end - x});
      x = end;
    }
  }
  return picture;
}

// The tools of the context that a repeated figure may draw with.
struct RepeatedTools {
  Pen pen;
  Brush brush;
  BkMode bkMode = BkMode::Opaque;
  Color bkColor;
  Color textColor;
  friend bool operator==(const RepeatedTools&, const RepeatedTools&) = default;
};

// Everything the pixels of a repeated figure's picture depend on besides what its key names:
// its reach, the number of its tools (RepeatedToolsNumber) and, only for a figure drawn with a
// hatched brush, the hatch phase (-1 otherwise).
struct RepeatedLook {
  std::uint64_t key = 0;
  int reach = 0;
  int tools = 0;
  QRect onDevice;  // the part of the picture's frame on the device, from the frame's corner
  int phaseX = -1;
  int phaseY = -1;
  friend bool operator==(const RepeatedLook&, const RepeatedLook&) = default;
};

struct RepeatedLookHash {
  std::size_t operator()(const RepeatedLook& k) const {
    std::size_t h = static_cast<std::size_t>(k.key) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::size_t>(k.reach) << 40) ^ (static_cast<std::size_t>(k.tools) << 20) ^
         (static_cast<std::size_t>(k.phaseX + 1) << 8) ^ static_cast<std::size_t>(k.phaseY + 1);
    h ^= (static_cast<std::size_t>(k.onDevice.x() & 0xFF) << 48) ^
         (static_cast<std::size_t>(k.onDevice.y() & 0xFF) << 56) ^
         (static_cast<std::size_t>(k.onDevice.width()) << 24) ^ (static_cast<std::size_t>(k.onDevice.height()) << 32);
    return h ^ (h >> 29);
  }
};

// Pictures of one kind of one thread (painting happens on the thread that owns the device).
template <typename Look, typename Hash>
class PictureKeep {
 public:
  const FigurePicture* Find(const Look& look) {
    // The looks found last, by their hash: thousands of figures in a few looks mostly find
    // theirs here.
    Recent& recent = recent_[Hash()(look) % kRecent];
    if (recent.picture && recent.look == look) return recent.picture;
    auto it = pictures_.find(look);
    if (it == pictures_.end()) return nullptr;
    recent = Recent{look, &it->second};
    return &it->second;
  }
  const FigurePicture& Keep(const Look& look, FigurePicture picture) {
    const auto bytes = static_cast<std::size_t>(picture.image.sizeInBytes());
    if (pictures_.size() >= kMaxFigurePictures || bytes_ + bytes > kMaxFigurePictureBytes) Clear();
    bytes_ += bytes;
    return pictures_.insert_or_assign(look, std::move(picture)).first->second;
  }
  std::size_t Count() const { return pictures_.size(); }
  void Clear() {
    pictures_.clear();
    recent_.fill(Recent{});
    bytes_ = 0;
  }

 private:
  static constexpr std::size_t kRecent = 256;
  struct Recent {
    Look look;
    const FigurePicture* picture = nullptr;
  };
  std::unordered_map<Look, FigurePicture, Hash> pictures_;
  std::array<Recent, kRecent> recent_{};
  std::size_t bytes_ = 0;
};

PictureKeep<FigureLook, FigureLookHash>& Pictures() {
  thread_local PictureKeep<FigureLook, FigureLookHash> pictures;
  return pictures;
}

PictureKeep<RepeatedLook, RepeatedLookHash>& RepeatedPictures() {
  thread_local PictureKeep<RepeatedLook, RepeatedLookHash> pictures;
  return pictures;
}

// The tools repeated figures were drawn with on this thread, numbered in the order they came.
std::vector<RepeatedTools>& KnownRepeatedTools() {
  thread_local std::vector<RepeatedTools> tools;
  return tools;
}

int RepeatedToolsNumber(const RepeatedTools& tools) {
  std::vector<RepeatedTools>& known = KnownRepeatedTools();
  thread_local std::size_t last = 0;
  if (last < known.size() && known[last] == tools) return static_cast<int>(last);
  for (last = 0; last < known.size(); ++last)
    if (known[last] == tools) return static_cast<int>(last);
  // A drawing uses a few; numbers of tools no longer in use go with the pictures drawn by them.
  if (known.size() >= 256) {
    known.clear();
    RepeatedPictures().Clear();
  }
  known.push_back(tools);
  last = known.size() - 1;
  return static_cast<int>(last);
}

int Modulo(int value, int period) { return ((value % period) + period) % period; }

bool IsWhole(double v) { return v == std::trunc(v); }

}  // namespace

std::size_t QtPainterDC::FigurePictureCount() { return Pictures().Count() + RepeatedPictures().Count(); }

void QtPainterDC::ClearFigurePictures() {
  Pictures().Clear();
  RepeatedPictures().Clear();
  KnownRepeatedTools().clear();
}

// ----- construction -----

QtPainterDC::QtPainterDC(QPainter& painter) : painter_(&painter) { Init(painter.device()); }

QtPainterDC::QtPainterDC(QImage& image) : painter_(&ownPainter_), ownsPainter_(true) {
  if (!image.isNull()) ownPainter_.begin(&image);
  Init(&image);
}

QtPainterDC::QtPainterDC(QPrinter& printer) : painter_(&ownPainter_), ownsPainter_(true) {
  ownPainter_.begin(&printer);
  Init(&printer);
}

QtPainterDC::QtPainterDC(QPaintDevice& device) : painter_(&ownPainter_), ownsPainter_(true) {
  ownPainter_.begin(&device);
  Init(&device);
}

QtPainterDC::~QtPainterDC() { End(); }

void QtPainterDC::End() {
  Flush();
  if (ownsPainter_ && ownPainter_.isActive()) ownPainter_.end();
}

QPainter& QtPainterDC::Painter() {
  Flush();
  // Whoever draws on the painter itself may change what copying pictures depends on.
  canCopyKnown_ = false;
  copyTargetKnown_ = false;
  return *painter_;
}

void QtPainterDC::Flush() {
  if (pendingLine_.size() < 2 || !IsValid()) {
    pendingLine_.clear();
    return;
  }
  // The tools of the moment the lines were drawn.
  DCState& s = MutableState();
  const Pen pen = s.pen;
  const BkMode mode = s.bkMode;
  const Color bk = s.bkColor;
  const bool clipped = s.clipped;
  const Rect clip = s.clipDevice;
  s.pen = pendingPen_;
  s.bkMode = pendingBkMode_;
  s.bkColor = pendingBkColor_;
  s.clipped = pendingClipped_;
  s.clipDevice = pendingClip_;
  ApplyClip();
  ApplyPen();
  ApplyBackground();
  s.pen = pen;
  s.bkMode = mode;
  s.bkColor = bk;
  s.clipped = clipped;
  s.clipDevice = clip;
  painter_->drawPolyline(pendingLine_);
  pendingLine_.clear();
}

bool QtPainterDC::IsValid() const { return painter_ && painter_->isActive(); }

void QtPainterDC::Init(QPaintDevice* device) {
  DeviceCaps caps;
  if (device) {
    caps.horzRes = device->width();
    caps.vertRes = device->height();
    caps.horzSize = device->widthMM();
    caps.vertSize = device->heightMM();
    caps.logPixelsX = std::max(1, device->logicalDpiX());
    caps.logPixelsY = std::max(1, device->logicalDpiY());
    caps.bitsPixel = device->depth();
  }
  SetCaps(caps);
  if (IsValid()) {
    baseTransform_ = painter_->worldTransform();
    // Figures are drawn pixel-exact as the program's layout expects; text stays smooth.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
  }
}

// ----- state that changes the device font -----

Font QtPainterDC::SelectFont(const Font& font) {
  fontValid_ = false;
  return DC::SelectFont(font);
}

MapMode QtPainterDC::SetMapMode(MapMode mode) {
  fontValid_ = false;
  canCopyKnown_ = false;
  return DC::SetMapMode(mode);
}

Size QtPainterDC::SetWindowExt(int cx, int cy) {
  fontValid_ = false;
  canCopyKnown_ = false;
  return DC::SetWindowExt(cx, cy);
}

Size QtPainterDC::SetViewportExt(int cx, int cy) {
  fontValid_ = false;
  canCopyKnown_ = false;
  return DC::SetViewportExt(cx, cy);
}

void QtPainterDC::StateRestored() {
  fontValid_ = false;
  canCopyKnown_ = false;
  copyTargetKnown_ = false;
}

void QtPainterDC::RepeatedFiguresChanged() {
  canCopyKnown_ = false;
  copyTargetKnown_ = false;
}

// ----- tools -----

int QtPainterDC::DeviceLengthX(int logical) const { return LengthXToDevice(logical); }
int QtPainterDC::DeviceLengthY(int logical) const { return LengthYToDevice(logical); }

QPen QtPainterDC::ToQPen(const Pen& pen) const {
  if (pen.style == PenStyle::Null) return QPen(Qt::NoPen);
  int width = std::max(1, DeviceLengthX(pen.width));
  QPen q(ToQColor(pen.color));
  q.setWidth(width);
  // A pen wider than one logical unit is geometric: styled lines become solid, ends and joins
  // round. A one-unit pen keeps its dots and dashes however wide the mapping makes it (a chart
  // on a printer), its pattern scaled with it.
  const bool styled = pen.width <= 1 && pen.style != PenStyle::Solid && pen.style != PenStyle::InsideFrame;
  q.setStyle(styled ? ToQtPenStyle(pen.style) : Qt::SolidLine);
  q.setCapStyle(width > 1 && !styled ? Qt::RoundCap : Qt::FlatCap);
  q.setJoinStyle(width > 1 && !styled ? Qt::RoundJoin : Qt::MiterJoin);
  return q;
}

QBrush QtPainterDC::ToQBrush(const Brush& brush) const {
  switch (brush.style) {
    case BrushStyle::Null: return QBrush(Qt::NoBrush);
    case BrushStyle::Hatched: hatchUsed_ = true; return QBrush(ToQColor(brush.color), ToQtHatch(brush.hatch));
    case BrushStyle::Solid: break;
  }
  return QBrush(ToQColor(brush.color));
}

void QtPainterDC::ApplyPen() {
  // The painter's pen is made again only when the pen or its width on the device changed: a
  // drawing of many lines asks for the same one each time.
  const Pen& pen = GetPen();
  const int width = DeviceLengthX(pen.width);
  if (!madePenValid_ || madePenFrom_ != pen || madePenWidth_ != width) {
    madePen_ = ToQPen(pen);
    madePenFrom_ = pen;
    madePenWidth_ = width;
    madePenValid_ = true;
  }
  painter_->setPen(madePen_);
}

void QtPainterDC::ApplyBrush() { painter_->setBrush(ToQBrush(GetBrush())); }

void QtPainterDC::ApplyBackground() {
  painter_->setBackgroundMode(GetBkMode() == BkMode::Opaque ? Qt::OpaqueMode
                                                            : Qt::TransparentMode);
  if (!madeBackgroundValid_ || madeBackgroundFrom_ != GetBkColor()) {
    madeBackground_ = QBrush(ToQColor(GetBkColor()));
    madeBackgroundFrom_ = GetBkColor();
    madeBackgroundValid_ = true;
  }
  painter_->setBackground(madeBackground_);
}

void QtPainterDC::ApplyClip() {
  const DCState& s = State();
  if (clipApplied_ && appliedClipped_ == s.clipped &&
      (!s.clipped || appliedClip_ == s.clipDevice)) {
    return;
  }
  clipApplied_ = true;
  appliedClipped_ = s.clipped;
  appliedClip_ = s.clipDevice;
  copyTargetKnown_ = false;
  if (!s.clipped) {
    painter_->setClipping(false);
    return;
  }
  const Rect& c = s.clipDevice;
  painter_->setClipRect(QRect(c.left, c.top, c.Width(), c.Height()));
}

QRect QtPainterDC::DeviceBox(int left, int top, int right, int bottom) const {
  Point a = LPtoDP(Point{left, top});
  Point b = LPtoDP(Point{right, bottom});
  Rect r = Rect{a.x, a.y, b.x, b.y}.Normalized();
  return QRect(r.left, r.top, r.Width(), r.Height());
}

// ----- lines and figures -----

void QtPainterDC::LineTo(int x, int y) {
  const QPoint from = ToQPoint(LPtoDP(GetCurrentPosition()));
  const QPoint to = ToQPoint(LPtoDP(Point{x, y}));
  DC::MoveTo(x, y);
  if (!IsValid()) return;
  const DCState& s = State();
  const bool continues = !pendingLine_.isEmpty() && pendingLine_.last() == from &&
                         pendingPen_ == s.pen && pendingBkMode_ == s.bkMode &&
                         pendingBkColor_ == s.bkColor && pendingClipped_ == s.clipped &&
                         (!s.clipped || pendingClip_ == s.clipDevice);
  if (!continues) {
    Flush();
    pendingPen_ = s.pen;
    pendingBkMode_ = s.bkMode;
    pendingBkColor_ = s.bkColor;
    pendingClipped_ = s.clipped;
    pendingClip_ = s.clipDevice;
    pendingLine_.append(from);
  }
  pendingLine_.append(to);
}

void QtPainterDC::LineThrough(std::span<const Point> points) {
  if (points.empty()) return;
  // The first segment goes as LineTo takes it; every further one continues its line.
  LineTo(points[0].x, points[0].y);
  if (points.size() == 1 || !IsValid()) {
    for (const Point& p : points.subspan(1)) LineTo(p.x, p.y);
    return;
  }
  for (const Point& p : points.subspan(1)) pendingLine_.append(ToQPoint(LPtoDP(p)));
  DC::MoveTo(points.back().x, points.back().y);
}

QPolygon QtPainterDC::DevicePolygon(std::span<const Point> points) const {
  QPolygon poly;
  poly.reserve(static_cast<int>(points.size()));
  for (const Point& p : points) poly.append(ToQPoint(LPtoDP(p)));
  return poly;
}

void QtPainterDC::Polyline(std::span<const Point> points) {
  Flush();
  if (!IsValid() || points.size() < 2) return;
  const QPolygon poly = DevicePolygon(points);
  ApplyClip();
  ApplyPen();
  ApplyBackground();
  painter_->drawPolyline(poly);
}

void QtPainterDC::Polygon(std::span<const Point> points) {
  Flush();
  if (!IsValid() || points.size() < 2) return;
  const QPolygon poly = DevicePolygon(points);
  ApplyClip();
  ApplyPen();
  ApplyBrush();
  ApplyBackground();
  painter_->drawPolygon(poly, Qt::OddEvenFill);
}

void QtPainterDC::Rectangle(int left, int top, int right, int bottom) {
  Flush();
  if (!IsValid()) return;
  QRect box = DeviceBox(left, top, right, bottom);
  if (box.width() < 1 || box.height() < 1) return;
  ApplyClip();
  ApplyBackground();
  const Pen& pen = GetPen();
  const bool noOutline = pen.style == PenStyle::Null;
  if (GetBrush().style != BrushStyle::Null) {
    // Without an outline the filled figure is one pixel smaller on the right and bottom.
    QRect fill = noOutline ? box.adjusted(0, 0, -1, -1) : box;
    if (!fill.isEmpty()) painter_->fillRect(fill, ToQBrush(GetBrush()));
  }
  if (!noOutline) {
    int width = std::max(1, DeviceLengthX(pen.width));
    QRect frame = box.adjusted(0, 0, -1, -1);  // the outline covers left..right-1
    if (pen.style == PenStyle::InsideFrame && width > 1) {
      frame = frame.adjusted(width / 2, width / 2, -(width - 1) / 2, -(width - 1) / 2);
    }
    ApplyPen();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(frame);
  }
}

void QtPainterDC::Ellipse(int left, int top, int right, int bottom) {
  Flush();
  if (!IsValid()) return;
  QRect box = DeviceBox(left, top, right, bottom);
  if (box.width() < 1 || box.height() < 1) return;
  PainterFigure figure;
  figure.kind = PainterFigure::Kind::Ellipse;
  figure.box = box.adjusted(0, 0, -1, -1);
  DrawFigure(figure);
}

void QtPainterDC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2,
                      int y2) {
  Flush();
  if (!IsValid()) return;
  QRect box = DeviceBox(left, top, right, bottom);
  if (box.width() < 1 || box.height() < 1) return;
  PainterFigure figure;
  figure.kind = PainterFigure::Kind::Pie;
  figure.box = box.adjusted(0, 0, -1, -1);
  figure.radial1 = ToQPoint(LPtoDP(Point{x1, y1}));
  figure.radial2 = ToQPoint(LPtoDP(Point{x2, y2}));
  DrawFigure(figure);
}

void QtPainterDC::DrawFigure(const PainterFigure& figure) {
  ApplyClip();
  if (CanCopyFigurePictures() && CopyFigurePicture(figure)) return;
  ApplyPen();
  ApplyBrush();
  ApplyBackground();
  PaintFigure(*painter_, figure, QPoint());
}

// A copied picture equals the painted figure only where painting is plain: a raster device, one
// logical unit one pixel, whole-pixel offsets, no smoothing, no transparency, no blending.
bool QtPainterDC::CanCopyFigurePictures() const {
  if (!RepeatedFigures() || !figurePicturesAllowed_) return false;
  // Known while the mapping and the painter stay as they were when it was last worked out.
  if (canCopyKnown_) return canCopy_;
  canCopyKnown_ = true;
  canCopy_ = false;
  const QPaintEngine* engine = painter_->paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  if (!painter_->device() || painter_->device()->devType() == QInternal::Printer) return false;
  const QTransform device = painter_->deviceTransform();
  if (device.type() > QTransform::TxTranslate || !IsWhole(device.dx()) || !IsWhole(device.dy())) return false;
  if (painter_->opacity() != 1.0 || painter_->compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter_->testRenderHint(QPainter::Antialiasing)) {
    return false;
  }
  const DCState& s = State();
  const bool freeExtents = s.mapMode == MapMode::Isotropic || s.mapMode == MapMode::Anisotropic;
  canCopy_ = s.mapMode == MapMode::Text || (freeExtents && s.windowExt == s.viewportExt);
  return canCopy_;
}

bool QtPainterDC::CopyFigurePicture(const PainterFigure& figure) {
  FigureLook look;
  look.kind = figure.kind;
  look.pen = GetPen();
  if (look.pen.style != PenStyle::Null) look.pen.width = std::max(1, DeviceLengthX(look.pen.width));
  // The outline may reach half the pen's width beyond the box.
  const int margin = look.pen.style == PenStyle::Null ? 1 : look.pen.width + 1;
  look.width = figure.box.width() + 2 * margin;
  look.height = figure.box.height() + 2 * margin;
  const QPoint frameCorner = figure.box.topLeft() - QPoint(margin, margin);
  if (look.width > kMaxFigurePictureSide || look.height > kMaxFigurePictureSide) return false;
  // Qt clips an outline at the device's edge on its own terms, which may move the pixels next to
  // the edge: the picture of a figure that leaves the device ends where the device does, so the
  // same clipping happens in it.
  const QPoint shift = painter_->worldTransform().map(QPoint());
  const QRect frame(frameCorner + shift, QSize(look.width, look.height));
  const QRect onDevice = frame.intersected(QRect(0, 0, Caps().horzRes, Caps().vertRes));
  if (onDevice.isEmpty()) return false;
  look.onDevice = onDevice.translated(-frame.topLeft());
  const QPoint corner = frameCorner + look.onDevice.topLeft();
  if (figure.kind == PainterFigure::Kind::Pie) {
    look.radial1 = figure.radial1 - figure.box.topLeft();
    look.radial2 = figure.radial2 - figure.box.topLeft();
  }
  look.brush = GetBrush();
  look.bkMode = GetBkMode();
  look.bkColor = GetBkColor();
  if (look.brush.style == BrushStyle::Hatched) {
    const QPoint origin = painter_->brushOrigin();
    look.phaseX = Modulo(corner.x() - origin.x(), kHatchPeriod);
    look.phaseY = Modulo(corner.y() - origin.y(), kHatchPeriod);
  }
  const FigurePicture* picture = Pictures().Find(look);
  if (!picture) {
    QImage image(look.onDevice.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setPen(ToQPen(GetPen()));
      painter.setBrush(ToQBrush(look.brush));
      painter.setBackgroundMode(look.bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
      painter.setBackground(QBrush(ToQColor(look.bkColor)));
      // The pattern tiles from where it would on the device.
      painter.setBrushOrigin(-look.phaseX, -look.phaseY);
      PaintFigure(painter, figure, -corner);
    }
    picture = &Pictures().Keep(look, CutToPainted(image));
  }
  DrawKeptPicture(*picture, corner + picture->offset);
  return true;
}

void QtPainterDC::FindCopyTarget() {
  copyTargetKnown_ = true;
  copyBits_ = nullptr;
  QPaintEngine* engine = painter_->paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return;
  auto* image = static_cast<QImage*>(device);
  // Formats whose opaque pixels are the picture's own; an image shared with another would be
  // copied by writing to it.
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied) {
    return;
  }
  if (image->devicePixelRatio() != 1.0 || !image->isDetached()) return;
  const QTransform toDevice = painter_->deviceTransform();
  if (toDevice.type() > QTransform::TxTranslate || !IsWhole(toDevice.dx()) || !IsWhole(toDevice.dy())) return;
  // What may be painted: the image, the part of it being painted, and the painter's clip.
  QRegion clip(image->rect());
  if (!engine->systemClip().isEmpty()) clip &= engine->systemClip();
  if (painter_->hasClipping()) clip &= toDevice.map(painter_->clipRegion());
  if (clip.rectCount() > 1) return;
  copyBits_ = image->bits();
  copyStride_ = image->bytesPerLine();
  copyShift_ = QPoint(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
  copyClip_ = clip.boundingRect();
}

void QtPainterDC::DrawKeptPicture(const FigurePicture& picture, QPoint at) {
  if (picture.image.isNull()) return;
  if (!copyTargetKnown_) FindCopyTarget();
  if (!copyBits_ || picture.blended) {
    painter_->drawImage(at, picture.image);
    return;
  }
  // The runs cut to what may be painted, as the painter cuts what it draws.
  const QPoint corner = at + copyShift_;
  for (const FigurePicture::Run& run : picture.runs) {
    const int y = corner.y() + run.y;
    if (y < copyClip_.top() || y > copyClip_.bottom()) continue;
    const int from = std::max(corner.x() + run.x, copyClip_.left());
    const int to = std::min(corner.x() + run.x + run.length, copyClip_.right() + 1);
    if (from >= to) continue;
    const auto* source = reinterpret_cast<const QRgb*>(picture.image.constScanLine(run.y)) + (from - corner.x());
    std::memcpy(reinterpret_cast<QRgb*>(copyBits_ + y * copyStride_) + from, source,
                static_cast<std::size_t>(to - from) * sizeof(QRgb));
  }
}

void QtPainterDC::DrawRepeated(std::uint64_t key, Point at, int reach, DrawingRef draw) {
  if (!IsValid() || !CanCopyFigurePictures() || !CopyRepeatedPicture(key, at, reach, draw)) draw(*this);
}

bool QtPainterDC::CopyRepeatedPicture(std::uint64_t key, Point at, int reach, DrawingRef draw) {
  const int side = 2 * reach + 1;
  if (reach < 0 || side > kMaxFigurePictureSide) return false;
  // The picture's frame around the point. Qt cuts a drawing at the device's edge on its own
  // terms, which may move the pixels next to the edge: the picture of a drawing that leaves the
  // device ends where the device does, so the same cutting happens in it.
  const Point centre = LPtoDP(at);
  const QPoint frameCorner(centre.x - reach, centre.y - reach);
  const QTransform& world = painter_->worldTransform();
  const QRect frame(frameCorner + QPoint(static_cast<int>(world.dx()), static_cast<int>(world.dy())),
                    QSize(side, side));
  const QRect onDevice = frame.intersected(QRect(0, 0, Caps().horzRes, Caps().vertRes));
  if (onDevice.isEmpty()) return false;
  const DCState& s = State();
  RepeatedLook look{
      .key = key,
      .reach = reach,
      .tools = RepeatedToolsNumber(RepeatedTools{
          .pen = s.pen, .brush = s.brush, .bkMode = s.bkMode, .bkColor = s.bkColor, .textColor = s.textColor}),
      .onDevice = onDevice.translated(-frame.topLeft())};
  // The picture's corner in the painter's coordinates.
  const QPoint corner = frameCorner + look.onDevice.topLeft();
  // The hatch phase of the picture's corner, asked for only by figures drawn hatched.
  int phaseX = -1, phaseY = -1;
  auto phase = [&] {
    const QPoint origin = painter_->brushOrigin();
    phaseX = Modulo(corner.x() - origin.x(), kHatchPeriod);
    phaseY = Modulo(corner.y() - origin.y(), kHatchPeriod);
  };
  const FigurePicture* picture = RepeatedPictures().Find(look);
  if (picture && picture->phased) {
    phase();
    look.phaseX = phaseX;
    look.phaseY = phaseY;
    picture = RepeatedPictures().Find(look);
  }
  if (!picture) {
    if (phaseX < 0) phase();
    QImage image(look.onDevice.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bool hatched = false;
    {
      // The drawing by the same tools and mapping, moved by the picture's corner.
      QtPainterDC own(image);
      own.SetFigurePicturesAllowed(false);
      DCState& drawn = own.MutableState();
      drawn = s;
      drawn.clipped = false;
      drawn.viewportOrg = Point{s.viewportOrg.x - corner.x(), s.viewportOrg.y - corner.y()};
      own.StateRestored();
      // The pattern tiles from where it would on the device.
      own.Painter().setBrushOrigin(-phaseX, -phaseY);
      draw(own);
      own.End();
      hatched = own.hatchUsed_;
    }
    if (hatched && look.phaseX < 0) {
      FigurePicture marker;
      marker.phased = true;
      RepeatedPictures().Keep(look, std::move(marker));
      look.phaseX = phaseX;
      look.phaseY = phaseY;
    }
    picture = &RepeatedPictures().Keep(look, CutToPainted(image));
  }
  // The lines drawn before go first, and the copy is clipped as the figure would be.
  Flush();
  ApplyClip();
  DrawKeptPicture(*picture, corner + picture->offset);
  return true;
}

void QtPainterDC::FillRect(const Rect& rect, const Brush& brush) {
  Flush();
  if (!IsValid()) return;
  QRect box = DeviceBox(rect.left, rect.top, rect.right, rect.bottom);
  if (box.isEmpty() || brush.style == BrushStyle::Null) return;
  ApplyClip();
  ApplyBackground();
  painter_->fillRect(box, ToQBrush(brush));
}

void QtPainterDC::DrawPicture(const std::string& pictureName, const Rect& destination) {
  Flush();
  if (!IsValid()) return;
  QRect box = DeviceBox(destination.left, destination.top, destination.right, destination.bottom);
  QImage picture = ResourceRegistry::Instance().LoadPicture(pictureName);
  if (box.isEmpty() || picture.isNull()) return;
  ApplyClip();
  painter_->drawImage(box, picture);
}

// ----- pictures -----

QImage QtPainterDC::ToQImage(const Bitmap& bitmap) {
  if (bitmap.IsNull()) return QImage();
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.height; ++y)
    std::memcpy(image.scanLine(y), bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width,
                static_cast<std::size_t>(bitmap.width) * sizeof(std::uint32_t));
  return image;
}

Bitmap QtPainterDC::FromQImage(const QImage& image, const std::string& name) {
  Bitmap bitmap;
  bitmap.name = name;
  if (image.isNull()) return bitmap;
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  bitmap.width = argb.width();
  bitmap.height = argb.height();
  bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  for (int y = 0; y < bitmap.height; ++y)
    std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width, argb.constScanLine(y),
                static_cast<std::size_t>(bitmap.width) * sizeof(std::uint32_t));
  return bitmap;
}

void QtPainterDC::StretchBitmap(const Rect& rect, const Bitmap& bitmap) {
  Flush();
  if (!IsValid() || bitmap.IsNull()) return;
  QRect box = DeviceBox(rect.left, rect.top, rect.right, rect.bottom);
  if (box.isEmpty()) return;
  ApplyClip();
  // A plain copy of the picture's pixels, stretched by repeating or dropping them.
  painter_->save();
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->drawImage(box, ToQImage(bitmap));
  painter_->restore();
}

// ----- fonts and text -----

QString QtPainterDC::FamilyFor(const Font& font) {
  switch (FaceOf(font)) {
    case FontFace::Serif: return QStringLiteral("Liberation Serif");
    case FontFace::Mono: return QStringLiteral("Liberation Mono");
    case FontFace::Sans: break;
  }
  return QStringLiteral("Liberation Sans");
}

QFont QtPainterDC::ToQFont(const Font& font, int pixelSize) {
  QFont q(FamilyFor(font));
  q.setPixelSize(std::max(1, pixelSize));
  int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 900);
  q.setWeight(static_cast<QFont::Weight>(weight));
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  q.setStrikeOut(font.strikeOut);
  q.setStyleStrategy(QFont::PreferOutline);
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

const QFont& QtPainterDC::CurrentQFont() const {
  if (fontValid_) return qfont_;
  const Font& f = GetFont();
  int pixels = 0;
  bool cellHeight = true;
  if (f.height == 0) {
    pixels = static_cast<int>(std::lround(16.0 * Caps().logPixelsY / 96.0));
  } else {
    pixels = std::max(1, DeviceLengthY(std::abs(f.height)));
    cellHeight = f.height > 0;
  }
  QFont q = ToQFont(f, pixels);
  if (cellHeight) {
    // A positive height is the cell (ascent plus descent): shrink the em to fit it.
    QFontMetricsF fm(q);
    double cell = fm.ascent() + fm.descent();
    if (cell > 0.0) {
      q.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * pixels / cell))));
    }
  }
  if (f.width > 0) {
    // The width is an average character width as the classic faces measure it.
    double natural = q.pixelSize() * AverageCharWidthPerEm(FaceOf(f));
    if (natural > 0.0) {
      int stretch = static_cast<int>(std::lround(100.0 * DeviceLengthX(f.width) / natural));
      q.setStretch(std::clamp(stretch, 1, 4000));
    }
  }
  qfont_ = q;
  fontValid_ = true;
  return qfont_;
}

void QtPainterDC::TextOut(int x, int y, std::string_view text) {
  ExtTextOut(x, y, 0, nullptr, text);
}

void QtPainterDC::ExtTextOut(int x, int y, unsigned options, const Rect* rect,
                             std::string_view text) {
  const unsigned align = GetTextAlign();
  const bool updateCP = (align & TextAlign::UpdateCP) != 0;
  Point at = updateCP ? GetCurrentPosition() : Point{x, y};
  const QString qs = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (updateCP) {
    Size extent = GetTextExtent(text);
    unsigned horizontal = align & TextAlign::HorizontalMask;
    if (horizontal == TextAlign::Left) DC::MoveTo(at.x + extent.cx, at.y);
    if (horizontal == TextAlign::Right) DC::MoveTo(at.x - extent.cx, at.y);
  }
  if (!IsValid()) return;
  Flush();
  ApplyClip();
  painter_->save();
  if (rect) {
    QRect box = DeviceBox(rect->left, rect->top, rect->right, rect->bottom);
    if (options & TextOutOption::Opaque) painter_->fillRect(box, ToQColor(GetBkColor()));
    if (options & TextOutOption::Clipped) painter_->setClipRect(box, Qt::IntersectClip);
  }
  if (!qs.isEmpty()) {
    const QFont& font = CurrentQFont();
    QFontMetricsF fm(font);
    // Measured only where the text's place or background needs its width.
    const unsigned horizontal = align & TextAlign::HorizontalMask;
    const bool opaque = GetBkMode() == BkMode::Opaque;
    const double width =
        horizontal == TextAlign::Right || horizontal == TextAlign::Center || opaque ? fm.horizontalAdvance(qs) : 0.0;
    const double ascent = fm.ascent();
    const double descent = fm.descent();
    double dx = 0.0;
    switch (horizontal) {
      case TextAlign::Right: dx = -width; break;
      case TextAlign::Center: dx = -width / 2.0; break;
      default: break;
    }
    double baseline = ascent;  // top
    switch (align & TextAlign::VerticalMask) {
      case TextAlign::Bottom: baseline = -descent; break;
      case TextAlign::Baseline: baseline = 0.0; break;
      default: break;
    }
    Point anchor = LPtoDP(at);
    painter_->setWorldTransform(baseTransform_);
    painter_->translate(anchor.x, anchor.y);
    if (GetFont().escapement != 0) painter_->rotate(-GetFont().escapement / 10.0);
    if (opaque) {
      painter_->fillRect(QRectF(dx, baseline - ascent, width, ascent + descent),
                         ToQColor(GetBkColor()));
    }
    painter_->setFont(font);
    painter_->setPen(ToQColor(GetTextColor()));
    painter_->drawText(QPointF(dx, baseline), qs);
  }
  painter_->restore();
}

Size QtPainterDC::GetTextExtent(std::string_view text) const {
  const QString qs = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QFontMetricsF fm(CurrentQFont());
  const double w = qs.isEmpty() ? 0.0 : fm.horizontalAdvance(qs);
  const double h = fm.ascent() + fm.descent();
  const DCState& s = State();
  double toLogicalX = std::abs(static_cast<double>(s.windowExt.cx) / s.viewportExt.cx);
  double toLogicalY = std::abs(static_cast<double>(s.windowExt.cy) / s.viewportExt.cy);
  return Size{static_cast<int>(std::lround(w * toLogicalX)),
              static_cast<int>(std::lround(h * toLogicalY))};
}

TextMetrics QtPainterDC::GetTextMetrics() const {
  QFontMetricsF fm(CurrentQFont());
  const DCState& s = State();
  double toLogical = std::abs(static_cast<double>(s.windowExt.cy) / s.viewportExt.cy);
  double toLogicalX = std::abs(static_cast<double>(s.windowExt.cx) / s.viewportExt.cx);
  auto ly = [&](double v) { return static_cast<int>(std::lround(v * toLogical)); };
  auto lx = [&](double v) { return static_cast<int>(std::lround(v * toLogicalX)); };
  TextMetrics m;
  m.ascent = ly(fm.ascent());
  m.descent = ly(fm.descent());
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, ly(fm.ascent() + fm.descent() - CurrentQFont().pixelSize()));
  m.externalLeading = std::max(0, ly(fm.leading()));
  m.aveCharWidth = lx(fm.averageCharWidth());
  m.maxCharWidth = lx(fm.maxWidth());
  return m;
}

} // namespace fw
