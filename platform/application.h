// fw::Application: the program's application object. It makes the Qt application (and sets
// LC_NUMERIC back to "C" right after, since Qt applies the user's locale), holds the main
// window and the last command table on the command road, and runs the message loop.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

class QApplication;

namespace fw {

class Application : public Window {
 public:
  explicit Application(const std::string& name);
  ~Application() override;

  // Makes the one Qt application of the process when there is none yet (tests make it in
  // their main); numbers are then converted in the C locale again.
  static void InitQt(int& argc, char** argv);

  // Start-up: InitMainWindow, then the main window is created and shown.
  virtual void InitInstance();
  virtual void InitMainWindow();
  // Runs start-up and the message loop; answers the loop's exit status.
  virtual int Run();
  // Asked before the main window closes; the base asks the main window.
  bool CanClose() override;
  void EndLoop(int status);

  Window* GetMainWindow() const { return mainWindow_.get(); }
  // The application owns its main window.
  void SetMainWindow(Window* window);
  void SetShowMaximized(bool maximized) { showMaximized_ = maximized; }
  const std::string& GetName() const { return name_; }

  // A message box owned by the window (the main window when null); a null caption gives the
  // application's name.
  int MessageBox(Window* owner, const std::string& text, const char* caption, unsigned flags);

 private:
  std::string name_;
  std::unique_ptr<Window> mainWindow_;
  bool showMaximized_ = false;
};

// The application object of the process, or null.
Application* GetApplication();
// The caption of a message box that names none: the application's name, "VDWIN" before there is
// an application.
std::string DefaultBoxCaption();

}  // namespace fw
