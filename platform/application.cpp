// The application object and the process's Qt application.
#include "platform/application.h"

#include <QApplication>
#include <QWidget>
#include <clocale>

#include "platform/services.h"

namespace fw {

namespace {
// Keeps the pointer to the current application object and ties that object to Qt's. Constructing
// an Application makes the Qt application if the process has none and registers the object. Run
// then goes through InitInstance, where InitMainWindow is expected to supply a window that is
// created and shown, and enters Qt's event loop.
Application* theApplication = nullptr;
// QApplication keeps referring to argc and argv while it lives, so these need static storage.
int fallbackArgc = 1;
char fallbackName[] = "veldrix";
char* fallbackArgv[] = {fallbackName, nullptr};
}  // namespace

Application* GetApplication() { return theApplication; }

void Application::InitQt(int& argc, char** argv) {
  if (QApplication::instance()) return;
  new QApplication(argc, argv);
  // Qt has set the user's locale; files and numbers are read and written in the C locale.
  std::setlocale(LC_NUMERIC, "C");
}

std::string DefaultBoxCaption() {
  Application* app = GetApplication();
  return app ? app->GetName() : std::string("VDWIN");
}

Application::Application(const std::string& name) : Window(nullptr, name), name_(name) {
  InitQt(fallbackArgc, fallbackArgv);
  theApplication = this;
}

Application::~Application() {
  // The main window goes first, while GetApplication still answers this object to code that runs
  // during its destruction.
  mainWindow_.reset();
  if (theApplication == this) theApplication = nullptr;
}

void Application::InitMainWindow() {}

void Application::InitInstance() {
  InitMainWindow();
  if (!mainWindow_) return;
  mainWindow_->Create();
  if (QWidget* w = mainWindow_->GetWidget()) {
    if (showMaximized_) w->showMaximized();
    else w->show();
  }
}

int Application::Run() {
  InitInstance();
  // Without a main window the loop is not entered, and the status is 1.
  if (!mainWindow_) return 1;
  return QApplication::exec();
}

bool Application::CanClose() { return !mainWindow_ || mainWindow_->CanClose(); }

void Application::EndLoop(int status) { QCoreApplication::exit(status); }

void Application::SetMainWindow(Window* window) { mainWindow_.reset(window); }

int Application::MessageBox(Window* owner, const std::string& text, const char* caption, unsigned flags) {
  return fw::MessageBox(owner ? owner : mainWindow_.get(), text, caption ? std::string(caption) : name_, flags);
}

}  // namespace fw
