// The event filter that turns a widget's size and close events into the window's messages, the
// painted widget of plain windows, and the words of Qt's input events in the program's terms.
#pragma once

#include <QObject>
#include <memory>

#include "platform/fwdefs.h"

class QKeyEvent;
class QMouseEvent;
class QRect;
class QWidget;

namespace fw {

// The words of a Qt input event in the program's vocabulary: MK_* flags, the point in the
// widget, VK_* codes (0 for keys the program has no code for), the character typed (0 for none).
unsigned MouseKeys(const QMouseEvent& event);
Point MousePoint(const QMouseEvent& event);
Rect ToRect(const QRect& rect);
unsigned VirtualKey(int qtKey);
unsigned CharacterCode(const QKeyEvent& event);
constexpr unsigned kRepeatFlag = 0x4000;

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
