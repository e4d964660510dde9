// The start-up picture window.
#include "platform/splashwindow.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "platform/resourceregistry.h"

namespace fw {

// Shows the named picture in a frameless label, or an empty label of the fallback size, until the
// object is destroyed.
SplashWindow::SplashWindow(const std::string& pictureName, Size fallback) {
  const QImage picture = ResourceRegistry::Instance().LoadPicture(pictureName);
  auto* label = new QLabel();
  label->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  label->setPixmap(QPixmap::fromImage(picture));
  label->setFixedSize(picture.isNull() ? QSize(fallback.cx, fallback.cy) : picture.size());
  widget_.reset(label);
  widget_->show();
  // Paints at once, without waiting for the event loop.
  widget_->repaint();
}

// Defined here because unique_ptr needs the complete QWidget to delete it.
SplashWindow::~SplashWindow() = default;

bool SplashWindow::IsVisible() const { return widget_ && widget_->isVisible(); }

}  // namespace fw
