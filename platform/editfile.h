// A multi-line edit over a text file: it reads the file when set up and saves a modified text
// back through the safe writer (a temporary file renamed over the old one).
#pragma once

#include <string>

#include "platform/controls.h"

namespace fw {

class EditFile : public Edit {
 public:
  EditFile(Window* parent, int id, const std::string& text, int x, int y, int width, int height,
           const std::string& fileName);
  void SetupWindow() override;
  // Reads the file into the control; false (and an empty text) when it cannot be read.
  bool Read();
  // Writes the text when it was modified; true when nothing needed writing or it was written.
  bool Save();
  const std::string& GetFileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }

 private:
  std::string fileName_;
};

}  // namespace fw
