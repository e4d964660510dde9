// Pictures drawn in memory with the painter context, and put on the clipboard.
#include "platform/drawingimage.h"

#include <QImage>

#include "platform/qtpainterdc.h"
#include "platform/services.h"

namespace fw {

namespace {

// Both public functions paint through DrawImage, then convert the image to a Bitmap or hand it to
// the clipboard service. A zero or negative side yields a null image before draw is called.
QImage DrawImage(Size size, Color background, const std::function<void(DC&)>& draw) {
  if (size.cx <= 0 || size.cy <= 0) return QImage();
  QImage image(size.cx, size.cy, QImage::Format_RGB32);
  image.fill(QColor(background.r, background.g, background.b));
  {
    // The inner scope destroys the context before the image is returned and used.
    QtPainterDC dc(image);
    if (draw) draw(dc);
  }
  return image;
}

}  // namespace

Bitmap DrawToBitmap(Size size, Color background, const std::function<void(DC&)>& draw) {
  return QtPainterDC::FromQImage(DrawImage(size, background, draw));
}

bool CopyDrawingToClipboard(Size size, Color background, const std::function<void(DC&)>& draw) {
  QImage image = DrawImage(size, background, draw);
  if (image.isNull()) return false;
  GetServices().clipboard->SetImage(image);
  return true;
}

}  // namespace fw
