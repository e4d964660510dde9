// The event filter that turns a widget's size and close events into the window's messages.
#pragma once

#include <QObject>
#include <memory>

class QRect;
class QWidget;

namespace fw {

class Window;

class WindowEvents : public QObject {
  Q_OBJECT
 public:
  explicit WindowEvents(Window* owner);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Lets the next close event through (the layer closing the widget itself).
  void AllowClose(bool allow) { allowClose_ = allow; }
  // Whether resizes of the widget become WM_SIZE (an MDI child reports its client's instead).
  void ReportResize(bool report) { reportResize_ = report; }

 private:
  Window* owner_;
  std::weak_ptr<int> life_;
  bool allowClose_ = false;
  bool reportResize_ = true;
};

// The widget of a window that paints itself: paint, mouse and key events go to the owner's
// Paint, EvLButtonDown, EvMouseMove, EvKeyDown and the like.
QWidget* MakePaintedWidget(Window* owner, QWidget* parent);
// Runs the window's Paint on a painter over the surface for the rectangle to paint.
void PaintWindowOn(Window& owner, QWidget* surface, const QRect& rect);

}  // namespace fw
