// EditFile: file reading (LF or CR LF) and safe saving (CR LF, as the program's text files).
#include "platform/editfile.h"

#include <fstream>
#include <sstream>

#include "foundation/safefile.h"

namespace fw {

EditFile::EditFile(Window* parent, int id, const std::string& text, int x, int y, int width, int height,
                   const std::string& fileName)
    : Edit(parent, id, text, x, y, width, height, 0, true), fileName_(fileName) {
  OnCommand(CM_EDITCUT, [this] { Cut(); });
  OnCommand(CM_EDITCOPY, [this] { Copy(); });
  OnCommand(CM_EDITPASTE, [this] { Paste(); });
  OnCommand(CM_EDITCLEAR, [this] { Clear(); });
  OnCommand(CM_EDITUNDO, [this] { Undo(); });
}

void EditFile::SetupWindow() {
  Edit::SetupWindow();
  if (!fileName_.empty()) Read();
}

bool EditFile::Read() {
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) {
    SetText(std::string());
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text;
  for (char c : bytes.str())
    if (c != '\r') text += c;
  SetText(text);
  ClearModify();
  return true;
}

bool EditFile::Save() {
  if (!IsModified()) return true;
  std::string out;
  for (char c : GetText()) {
    if (c == '\n') out += '\r';
    out += c;
  }
  if (!WriteFileSafely(fileName_, out)) return false;
  ClearModify();
  return true;
}

}  // namespace fw
