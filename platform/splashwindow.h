// fw::SplashWindow: a frameless window that shows a picture of the resources in the middle of
// the screen while the program starts; it goes when the object goes.
#pragma once

#include <memory>
#include <string>

#include "platform/dc.h"

class QWidget;

namespace fw {

class SplashWindow {
 public:
  // fallback: the window's size when the resources hold no picture of that name.
  SplashWindow(const std::string& pictureName, Size fallback);
  ~SplashWindow();
  SplashWindow(const SplashWindow&) = delete;
  SplashWindow& operator=(const SplashWindow&) = delete;
  bool IsVisible() const;

 private:
  std::unique_ptr<QWidget> widget_;
};

}  // namespace fw
