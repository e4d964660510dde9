// The run dialog, the please-wait boxes and the wait cursor.
#include "shell/progressdialogs.h"

#include <cstring>

#include "foundation/globaloptions.h"
#include "platform/services.h"

namespace {

void CopyMessage(char (&buffer)[80], const char* message) {
  std::strncpy(buffer, message ? message : "", 79);
  buffer[79] = '\0';
}

}  // namespace

void PlaceOnControl(fw::Dialog& dialog, fw::Window& control, int placeHolderId) {
  const fw::Rect place = dialog.GetControlRect(placeHolderId);
  if (place.IsEmpty() || !control.IsWindow()) return;
  control.MoveWindow(place, true);
}

TRunDlg::TRunDlg(fw::Window* parent) : TCentredDialog(parent, "DLG_RUNNING") {
  status = new fw::Static(this, 102, 50);
  gauge = new fw::Gauge(this, "%d%%", 200, 0, 0, 0, 0);
  new fw::GlyphButton(this, fw::IDCANCEL, fw::CancelGlyph);
}

void TRunDlg::SetupWindow() {
  TCentredDialog::SetupWindow();
  gauge->PlaceOn(105);
  // The first step waits until the dialog has been shown and painted.
  SetTimer(1, 500);
}

void TRunDlg::EvTimer(int) {
  // The timer is stopped during the step, so steps never overlap or queue up.
  KillTimer(1);
  if (RunStep()) {
    SetTimer(1, 50);
    return;
  }
  if (GetOptions()->EndofRunBeep) fw::MessageBeep(0);
  PostMessage(fw::WM_COMMAND, fw::MakeCommand(fw::IDOK));
}

void TRunDlg::StopRun(const std::string& message) {
  fw::MessageBox(this, message, "Run Error", fw::MB_ICONEXCLAMATION | fw::MB_OK);
  // Handled before the next tick and before the OK that follows a finished step.
  PostMessage(fw::WM_COMMAND, fw::MakeCommand(fw::IDCANCEL));
}

void TRunDlg::SetStatus(const LQRSstring& text) { status->SetText(text); }

void TWaitBox::Close() { PostMessage(fw::WM_CLOSE); }

void TWaitBox::EvClose() {
  TCentredDialog::EvClose();
  if (parent_ && !IsWindow()) DeleteLater();
}

TPleaseWait::TPleaseWait(fw::Window* parent, const char* message) : TWaitBox(parent, "DLG_PLSWAIT") {
  gauge = new fw::Gauge(this, "%d%%", 200, 0, 0, 0, 0);
  text = new fw::Static(this, 1, 80);
  CopyMessage(this->message, message);
}

void TPleaseWait::SetupWindow() {
  TCentredDialog::SetupWindow();
  gauge->PlaceOn(105);
  text->SetText(message);
}

void TPleaseWait::SetValue(int percent) {
  if (percent < 0 || percent > 100) return;
  gauge->SetValue(percent);
  gauge->SendMessage(fw::WM_PAINT);
}

TPlsWait::TPlsWait(fw::Window* parent, const char* message) : TWaitBox(parent, "PLSWAIT_DLG") {
  text = new fw::Static(this, 100, 80);
  CopyMessage(this->message, message);
}

void TPlsWait::SetupWindow() {
  TCentredDialog::SetupWindow();
  text->SetText(message);
}

Cursor::Cursor(int systemCursorId) : previous(fw::GetServices().cursor->Push(systemCursorId)) {}

Cursor::~Cursor() { fw::GetServices().cursor->Pop(previous); }
