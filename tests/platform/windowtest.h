// The fixture of window tests: after each test the queued messages run and the scripted
// services report what was expected but never came, then start afresh.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/scriptedservices.h"

namespace fw::test {

class WindowTest : public ::testing::Test {
 protected:
  ScriptedServices& services = ScriptedServices::Instance();
  void TearDown() override {
    ProcessEvents();
    services.Reset();
  }
};

// The image printer the test main installs as printer service.
ImagePrinter& TestPrinter();

// Makes the window the active one, as the user's click would, so that its access keys work.
inline void ActivateWindow(QWidget* window) {
  window->activateWindow();
  QApplication::setActiveWindow(window);
  QApplication::processEvents();
}

// A key pressed by the user, delivered to the widget with the focus (or the window): access
// keys, Tab and the arrow keys take the same road as on the screen.
inline void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window, &release);
  QApplication::processEvents();
}

// The control id (object name) of the widget with the keyboard focus; 0 when none has it.
inline int FocusedControlId() {
  QWidget* focused = QApplication::focusWidget();
  return focused ? focused->objectName().toInt() : 0;
}

}  // namespace fw::test
