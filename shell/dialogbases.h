// The bases of the program's dialogs: centred and mouse-offset placement, glyph dialogs with
// OK, Cancel and Help buttons and their help context, and the modeless dialog that lives as
// the whole client area of an MDI child (TMDIDialog in TMDIChildDlg).
#pragma once

#include <optional>
#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/mdi.h"

// Placement, as pure functions of the desktop size W by H and the dialog size w by h
// (integer halving truncates toward zero; nothing is clamped to the screen).
fw::Rect CentredRect(int desktopWidth, int desktopHeight, int width, int height);
fw::Rect MouseOffsetRect(int desktopWidth, int desktopHeight, int width, int height, int cursorX);

class TCentredDialog : public fw::Dialog {
 public:
  TCentredDialog(fw::Window* parent, const std::string& resource);
  void SetupWindow() override;
  void CentreWindow();
};

class TMouseOffsetCentredDialog : public fw::Dialog {
 public:
  TMouseOffsetCentredDialog(fw::Window* parent, const std::string& resource);
  void SetupWindow() override;
  // Moves the dialog into the half of the screen without the mouse cursor.
  void PlaceWindow();
};

class DlgGlyph : public fw::Dialog {
 public:
  DlgGlyph(fw::Window* parent, const std::string& resource, int helpContext, bool centre, bool withCancel,
           const char* helpFile = nullptr);
  void SetupWindow() override;
  void CmHelp();
  static void SetDefaultHelpFile(const char* file);
  int GetHelpContext() const { return helpContext; }
  const std::optional<std::string>& GetHelpFile() const { return helpFile; }

 protected:
  bool centre;
  int helpContext;
  std::optional<std::string> helpFile;

 private:
  static std::optional<std::string>& DefaultHelpFile();
};

class TMDIDialog : public fw::Dialog {
 public:
  TMDIDialog(fw::Window* parent, const std::string& resource);
  // Both close the hosting MDI child by its normal close (posted, after the handler returns).
  virtual void CmOk() override;
  virtual void CmCancel() override;
};

class MDIDlgGlyph : public TMDIDialog {
 public:
  MDIDlgGlyph(fw::Window* parent, const std::string& resource, int helpContext, const char* helpFile = nullptr);
  void CmHelp();
  static void SetDefaultHelpFile(const char* file);
  int GetHelpContext() const { return helpContext; }

 protected:
  int helpContext;
  std::optional<std::string> helpFile;

 private:
  static std::optional<std::string>& DefaultHelpFile();
};

// An MDI child whose client is a modeless dialog; with shrinkToClient it has the dialog's
// size, no sizing border and no maximise box.
class TMDIChildDlg : public fw::MdiChild {
 public:
  TMDIChildDlg(fw::MdiClient& parent, const std::string& title, fw::Window* clientDialog, bool shrinkToClient);
  // A child the client maximises returns at once to its dialog-sized state.
  void EvSize(int sizeType, const fw::Size& size) override;
};
