// Dialog bases: placement, glyph buttons and help, MDI-hosted dialogs.
#include "shell/dialogbases.h"


#include "platform/application.h"
#include "platform/services.h"

// Computes where dialogs go on the desktop, and gives the dialog bases their shared set-up, help
// and closing behaviour. Placement runs from SetupWindow: the window's own size and the desktop
// size go through a pure rectangle function, and the result moves the window. The glyph bases copy
// a help file name at construction and pass it with their context number when Help is pressed.
// Dialogs hosted in an MDI child close by messaging that parent instead of ending themselves.
fw::Rect CentredRect(int desktopWidth, int desktopHeight, int width, int height) {
  int left = desktopWidth / 2 - width / 2;
  int top = desktopHeight / 2 - height / 2;
  return fw::Rect{left, top, left + width, top + height};
}

fw::Rect MouseOffsetRect(int desktopWidth, int desktopHeight, int width, int height, int cursorX) {
  // A cursor exactly in the middle counts as left. On an 800-wide desktop, x = 400 gives centre
  // 600, and a 300-wide dialog starts at 450; x = 401 gives centre 200 and left 50.
  int centre = cursorX <= desktopWidth / 2 ? desktopWidth / 4 + desktopWidth / 2 : desktopWidth / 4;
  int left = centre - width / 2;
  int top = desktopHeight / 2 - height / 2;
  return fw::Rect{left, top, left + width, top + height};
}

namespace {

void PlaceDialog(fw::Dialog& dialog, const fw::Rect& rect) { dialog.MoveWindow(rect, false); }

fw::Rect Desktop() { return fw::GetServices().screen->DesktopRect(); }

// Without a file the request is dropped silently; context 0 opens the contents page instead of a
// topic.
void OpenHelp(fw::Window* owner, const std::optional<std::string>& file, int context) {
  if (!file) return;
  if (context != 0) fw::GetServices().help->Help(owner, *file, fw::HELP_CONTEXT, context);
  else fw::GetServices().help->Help(owner, *file, fw::HELP_CONTENTS, 0);
}

}  // namespace

TCentredDialog::TCentredDialog(fw::Window* parent, const std::string& resource) : fw::Dialog(parent, resource) {}

void TCentredDialog::SetupWindow() {
  fw::Dialog::SetupWindow();
  CentreWindow();
}

void TCentredDialog::CentreWindow() {
  fw::Rect own = GetWindowRect();
  fw::Rect desktop = Desktop();
  PlaceDialog(*this, CentredRect(desktop.Width(), desktop.Height(), own.Width(), own.Height()));
}

TMouseOffsetCentredDialog::TMouseOffsetCentredDialog(fw::Window* parent, const std::string& resource)
    : fw::Dialog(parent, resource) {}

void TMouseOffsetCentredDialog::SetupWindow() {
  fw::Dialog::SetupWindow();
  PlaceWindow();
}

void TMouseOffsetCentredDialog::PlaceWindow() {
  fw::Rect own = GetWindowRect();
  fw::Rect desktop = Desktop();
  fw::Point cursor = fw::GetServices().screen->CursorPosition();
  PlaceDialog(*this, MouseOffsetRect(desktop.Width(), desktop.Height(), own.Width(), own.Height(), cursor.x));
}

std::optional<std::string>& DlgGlyph::DefaultHelpFile() {
  static std::optional<std::string> file;
  return file;
}

// Null clears the default. Dialogs copy it when built, so a change reaches only those constructed
// later.
void DlgGlyph::SetDefaultHelpFile(const char* file) {
  if (file) DefaultHelpFile() = std::string(file);
  else DefaultHelpFile().reset();
}

DlgGlyph::DlgGlyph(fw::Window* parent, const std::string& resource, int helpContext, bool centre, bool withCancel,
                   const char* helpFile)
    : fw::Dialog(parent, resource), centre(centre), helpContext(helpContext) {
  if (helpFile) this->helpFile = std::string(helpFile);
  else this->helpFile = DefaultHelpFile();
  new fw::GlyphButton(this, fw::IDOK, fw::OkGlyph);
  new fw::GlyphButton(this, fw::IDHELP, fw::HelpGlyph);
  if (withCancel) new fw::GlyphButton(this, fw::IDCANCEL, fw::CancelGlyph);
  // CmHelp is not virtual: a derived class that declares its own must bind IDHELP again.
  OnCommand(fw::IDHELP, [this] { CmHelp(); });
}

void DlgGlyph::SetupWindow() {
  fw::Dialog::SetupWindow();
  if (centre) {
    fw::Rect own = GetWindowRect();
    fw::Rect desktop = Desktop();
    PlaceDialog(*this, CentredRect(desktop.Width(), desktop.Height(), own.Width(), own.Height()));
  }
}

void DlgGlyph::CmHelp() { OpenHelp(this, helpFile, helpContext); }

TMDIDialog::TMDIDialog(fw::Window* parent, const std::string& resource) : fw::Dialog(parent, resource) {}

// The base handler is not called, so without a parent OK does nothing.
void TMDIDialog::CmOk() {
  if (Parent()) Parent()->PostMessage(fw::WM_CLOSE);
}

void TMDIDialog::CmCancel() {
  if (Parent()) Parent()->PostMessage(fw::WM_CLOSE);
}

// Separate from DlgGlyph's default: each family must be given its help file by its own setter.
std::optional<std::string>& MDIDlgGlyph::DefaultHelpFile() {
  static std::optional<std::string> file;
  return file;
}

void MDIDlgGlyph::SetDefaultHelpFile(const char* file) {
  if (file) DefaultHelpFile() = std::string(file);
  else DefaultHelpFile().reset();
}

MDIDlgGlyph::MDIDlgGlyph(fw::Window* parent, const std::string& resource, int helpContext, const char* helpFile)
    : TMDIDialog(parent, resource), helpContext(helpContext) {
  if (helpFile) this->helpFile = std::string(helpFile);
  else this->helpFile = DefaultHelpFile();
  new fw::GlyphButton(this, fw::IDOK, fw::OkGlyph);
  new fw::GlyphButton(this, fw::IDHELP, fw::HelpGlyph);
  OnCommand(fw::IDHELP, [this] { CmHelp(); });
}

void MDIDlgGlyph::CmHelp() { OpenHelp(this, helpFile, helpContext); }

TMDIChildDlg::TMDIChildDlg(fw::MdiClient& parent, const std::string& title, fw::Window* clientDialog,
                           bool shrinkToClient)
    : fw::MdiChild(parent, title, clientDialog, shrinkToClient) {}

void TMDIChildDlg::EvSize(int sizeType, const fw::Size& size) {
  fw::MdiChild::EvSize(sizeType, size);
  // Both messages are sent, not posted, so a nested EvSize can run before this one returns; this
  // test stops any other size type from starting the sequence again.
  if (sizeType == fw::SIZE_MAXIMIZED) {
    SendMessage(fw::WM_SYSCOMMAND, fw::SC_MINIMIZE);
    // The cast to MdiChild comes first because the integer must hold that base's address.
    Client().SendMessage(fw::WM_MDIRESTORE, reinterpret_cast<fw::WParam>(static_cast<fw::MdiChild*>(this)));
  }
}
