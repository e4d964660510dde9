// The one-line question dialog: a caption, a prompt and an edit over a text buffer. Its
// template is "FW_INPUTDIALOG" (prompt 101, edit 102, OK and Cancel), so tests script it.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace fw {

class InputDialog : public Dialog {
 public:
  // buffer holds the proposed text and receives the answer on OK (at most bufferSize - 1
  // characters).
  InputDialog(Window* parent, const std::string& caption, const std::string& prompt, char* buffer,
              std::size_t bufferSize);
  void SetupWindow() override;
  void CmOk() override;

 private:
  std::string prompt_;
  char* buffer_;
  std::size_t bufferSize_;
};

}  // namespace fw
