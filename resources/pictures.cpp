// The program's pictures, drawn here: the glyphs of the OK, Cancel and Help buttons (20 by 20),
// the icons, the start-up and product pictures (450 by 270) and the species editor's index
// pictures (126 by 126).
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "platform/qtpainterdc.h"
#include "platform/resourceregistry.h"
#include "resources/indexpictures.h"
#include "resources/resources.h"

namespace resources {

namespace {

// Paints the program's pictures with QPainter and registers, for each name, a function that
// returns a new QImage. Glyphs and icons start from a transparent image, so whatever is left
// unpainted lets the background through; banners and index pictures have no alpha channel and
// cover their whole area. The index pictures take a different path: they are drawn by
// DrawIndexPicture through a device context laid over the image.
QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  // A QImage made from a size alone has undefined pixels, so it has to be filled before anything
  // is painted on it.
  image.fill(Qt::transparent);
  return image;
}

QImage OkGlyph() {
  QImage image = Blank(20, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // y grows downward: the stroke falls from (4, 10) to (8, 15), then rises to (16, 5).
  p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(8, 15), QPointF(16, 5)}));
  return image;
}

QImage CancelGlyph() {
  QImage image = Blank(20, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(192, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(5, 5, 15, 15);
  p.drawLine(15, 5, 5, 15);
  return image;
}

QImage HelpGlyph() {
  QImage image = Blank(20, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 64, 160));
  p.setPen(Qt::NoPen);
  p.drawEllipse(1, 1, 18, 18);
  // The disc was drawn without a pen to have no outline, but text takes its colour from the pen,
  // so one must be set again.
  p.setPen(Qt::white);
  QFont font("Liberation Sans");
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, "?");
  return image;
}

// A leaf over a sun: the program's mark.
void DrawMark(QPainter& p, const QRectF& box) {
  // Every position is a fraction of the box, so one routine serves the 26-unit icon and the
  // 150-unit banner.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 180, 30));
  p.drawEllipse(QRectF(box.left() + box.width() * 0.45, box.top() + box.height() * 0.05, box.width() * 0.5, box.height() * 0.5));
  QPainterPath leaf;
  QPointF base(box.left() + box.width() * 0.15, box.bottom() - box.height() * 0.1);
  QPointF tip(box.right() - box.width() * 0.15, box.top() + box.height() * 0.25);
  // Two curves, base to tip and back, close the outline. In the banner's box (30, 60, 150, 150)
  // the base is (52.5, 195) and the tip (157.5, 97.5). The leaf is painted after the sun and hides
  // part of it.
  leaf.moveTo(base);
  leaf.cubicTo(QPointF(box.left(), box.top() + box.height() * 0.3), QPointF(box.center().x(), box.top()), tip);
  leaf.cubicTo(QPointF(box.right(), box.center().y()), QPointF(box.center().x(), box.bottom()), base);
  p.setBrush(QColor(30, 130, 60));
  p.drawPath(leaf);
  p.setPen(QPen(QColor(200, 240, 200), box.width() / 32.0));
  p.drawLine(base, tip);
}

// With mark set the letters are ignored; otherwise they are centred on the rounded square.
QImage Icon(QColor background, bool mark, const char* letters) {
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(background);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
  if (mark) {
    DrawMark(p, QRectF(3, 3, 26, 26));
  } else {
    p.setPen(Qt::white);
    QFont font("Liberation Sans");
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, letters);
  }
  return image;
}

QImage Banner(const char* subtitle) {
  QImage image(450, 270, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 270);
  sky.setColorAt(0, QColor(120, 170, 220));
  sky.setColorAt(1, QColor(230, 240, 250));
  // The gradient covers every pixel, which is why this image needs no fill beforehand.
  p.fillRect(image.rect(), sky);
  DrawMark(p, QRectF(30, 60, 150, 150));
  p.setPen(QColor(20, 60, 40));
  QFont title("Liberation Sans");
  title.setPixelSize(44);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(190, 80, 250, 60), Qt::AlignLeft | Qt::AlignVCenter, "VELDRIX");
  QFont small("Liberation Sans");
  small.setPixelSize(15);
  p.setFont(small);
  // The text starts at 190, clear of the mark's box, which ends at 180. Long subtitles wrap, and a
  // newline in the text also breaks the line.
  p.drawText(QRect(190, 140, 250, 60), Qt::AlignLeft | Qt::TextWordWrap, subtitle);
  return image;
}

// An index picture of the species editor as a bitmap of its own size.
QImage IndexPicture(const std::string& name) {
  QImage image(IndexPictureSize, IndexPictureSize, QImage::Format_RGB32);
  // DrawIndexPicture draws nothing for a name it does not know and its answer is not looked at
  // here, so such a name gives a plain white square.
  image.fill(Qt::white);
  fw::QtPainterDC dc(image);
  DrawIndexPicture(name, dc);
  return image;
}

}  // namespace

void InstallPictures() {
  auto& registry = fw::ResourceRegistry::Instance();
  registry.AddPicture(fw::NumberedResource(5000), OkGlyph);
  registry.AddPicture(fw::NumberedResource(5002), CancelGlyph);
  registry.AddPicture(fw::NumberedResource(5006), HelpGlyph);
  registry.AddPicture("ICON_VELDRIX", [] { return Icon(QColor(210, 235, 250), true, ""); });
  registry.AddPicture("ICON_HALDEN", [] { return Icon(QColor(60, 90, 140), false, "HR"); });
  registry.AddPicture("ICON_LQRS", [] { return Icon(QColor(120, 60, 40), false, "LQ"); });
  registry.AddPicture("ICON_MAP", [] { return Icon(QColor(40, 110, 160), false, "M"); });
  registry.AddPicture("ICON_TABLE", [] { return Icon(QColor(230, 170, 40), false, "T"); });
  registry.AddPicture("ICON_GRAPH", [] { return Icon(QColor(235, 240, 250), false, "G"); });
  registry.AddPicture("ICON_EDSPEC", [] { return Icon(QColor(30, 130, 60), false, "Ed"); });
  registry.AddPicture("ICON_COMPLOC", [] { return Icon(QColor(150, 50, 110), false, "CL"); });
  registry.AddPicture("ICON_MATCHCLIM", [] { return Icon(QColor(40, 130, 120), false, "MC"); });
  registry.AddPicture("ICON_COMPYR", [] { return Icon(QColor(40, 120, 120), false, "CY"); });
  registry.AddPicture("BMP_LEGAL", [] { return Banner("Climate suitability of species.\nStarting..."); });
  registry.AddPicture("BMP_VELDRIX", [] { return Banner("Climate suitability of species"); });
  // These names must match the keys of the table in DrawIndexPicture. The lambda captures the
  // pointer by value because the loop variable is gone when the picture is asked for; the literal
  // it points to lives as long as the program.
  for (const char* name : {"BMP_TI", "BMP_MI", "BMP_LI", "BMP_CS", "BMP_HS", "BMP_DS", "BMP_WS", "BMP_SMILE"})
    registry.AddPicture(name, [name] { return IndexPicture(name); });
}

}  // namespace resources
