// InputDialog and its template.
#include "platform/inputdialog.h"

#include <cstring>

#include "platform/controls.h"

namespace fw {

namespace {

// Asks for one line of text and writes it back to the caller's buffer on OK; Cancel does not reach
// that copy. The constructor calls RegisterTemplate in the base class argument, so the template is
// registered, once, before Dialog is built with its name.
const char* RegisterTemplate() {
  static const char* name = [] {
    DialogTemplate d;
    d.name = "FW_INPUTDIALOG";
    d.width = 180;
    d.height = 64;
    d.controls = {{101, ControlKind::Static, "", 0, 6, 6, 168, 10},
                  {102, ControlKind::Edit, "", 0, 6, 20, 168, 12},
                  {IDOK, ControlKind::DefPushButton, "OK", 0, 70, 42, 50, 14},
                  {IDCANCEL, ControlKind::PushButton, "Cancel", 0, 124, 42, 50, 14}};
    ResourceRegistry::Instance().AddDialog(d);
    return "FW_INPUTDIALOG";
  }();
  return name;
}

}  // namespace

InputDialog::InputDialog(Window* parent, const std::string& caption, const std::string& prompt, char* buffer,
                         std::size_t bufferSize)
    : Dialog(parent, RegisterTemplate()), prompt_(prompt), buffer_(buffer), bufferSize_(bufferSize) {
  title_ = caption;
  new Edit(this, 102, static_cast<unsigned>(bufferSize));
}

void InputDialog::SetupWindow() {
  Dialog::SetupWindow();
  SetControlText(101, prompt_);
  if (auto* edit = dynamic_cast<Edit*>(ChildWithId(102))) edit->SetText(buffer_ ? buffer_ : "");
}

void InputDialog::CmOk() {
  if (buffer_ && bufferSize_ > 0) {
    // One byte is kept for the closing zero: a bufferSize of 8 takes "abcdefghij" as "abcdefg".
    // The test for a size above 0 keeps the subtraction from wrapping round.
    std::string text = GetControlText(102).substr(0, bufferSize_ - 1);
    std::memcpy(buffer_, text.c_str(), text.size() + 1);
  }
  Dialog::CmOk();
}

}  // namespace fw
