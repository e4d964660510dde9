// Long work on the one GUI thread: the modal run dialog stepped by a one-shot timer, the
// modeless please-wait boxes for synchronous loops, and the scoped wait cursor.
#pragma once

#include <string>

#include "foundation/lqrsstring.h"
#include "shell/dialogbases.h"

class TRunDlg : public TCentredDialog {
 public:
  explicit TRunDlg(fw::Window* parent);
  void SetupWindow() override;
  void EvTimer(int timerId) override;
  // One slice of the run; true while work remains. A step that must stop the run posts
  // IDCANCEL to the dialog and reports to the user itself.
  virtual bool RunStep() = 0;
  void SetStatus(const LQRSstring& text);

 protected:
  // Stops the run: a "Run Error" box with the message, then Cancel ends the dialog.
  void StopRun(const std::string& message);
  std::int32_t step = 0;
  fw::Gauge* gauge;
  fw::Static* status;
};

// A modeless box shown while a loop works. A box with an owner is deleted once it is closed, so
// that an owner which shows one for every table or file it makes does not keep them all until
// it goes itself; one without an owner is its maker's to delete.
class TWaitBox : public TCentredDialog {
 public:
  using TCentredDialog::TCentredDialog;
  // Posts WM_CLOSE and returns at once.
  void Close();

 protected:
  void EvClose() override;
};

class TPleaseWait : public TWaitBox {
 public:
  TPleaseWait(fw::Window* parent, const char* message);
  void SetupWindow() override;
  // Sets the gauge and paints it at once (the caller's loop does not return to the message
  // loop); values outside 0..100 are ignored.
  void SetValue(int percent);
  fw::Gauge* GetGauge() const { return gauge; }

 private:
  fw::Gauge* gauge;
  fw::Static* text;
  char message[80];
};

class TPlsWait : public TWaitBox {
 public:
  TPlsWait(fw::Window* parent, const char* message);
  void SetupWindow() override;

 private:
  fw::Static* text;
  char message[80];
};

// Shows the system cursor while it lives (IDC_WAIT around long operations).
class Cursor {
 public:
  explicit Cursor(int systemCursorId = fw::IDC_WAIT);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

 private:
  int previous;
};

// Moves a control made with no size onto the rectangle of a template's place-holder control.
void PlaceOnControl(fw::Dialog& dialog, fw::Window& control, int placeHolderId);
