// The event filter that turns a widget's size and close events into the window's messages.
#pragma once

#include <QObject>
#include <memory>

namespace fw {

class Window;

class WindowEvents : public QObject {
  Q_OBJECT
 public:
  explicit WindowEvents(Window* owner);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Lets the next close event through (the layer closing the widget itself).
  void AllowClose(bool allow) { allowClose_ = allow; }

 private:
  Window* owner_;
  std::weak_ptr<int> life_;
  bool allowClose_ = false;
};

}  // namespace fw
