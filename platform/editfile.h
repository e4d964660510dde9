// A multi-line edit over a text file: it reads the file when set up and saves a modified text
// back through the safe writer (a temporary file renamed over the old one). It carries out the
// edit commands and the search commands of a menu: Find and Replace ask in the dialogs
// "FW_FINDDIALOG" and "FW_REPLACEDIALOG", Next repeats the last search.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/safefile.h"
#include "platform/controls.h"

namespace fw {

class EditFile : public Edit {
 public:
  // The most bytes of a file the control reads; a larger file reads as one that cannot be read.
  static constexpr std::uintmax_t kDefaultMaxFileBytes = 4 * 1024 * 1024;

  EditFile(Window* parent, int id, const std::string& text, int x, int y, int width, int height,
           const std::string& fileName, std::uintmax_t maxFileBytes = kDefaultMaxFileBytes);
  void SetupWindow() override;
  // Reads the file into the control; false (and an empty text) when it cannot be read.
  bool Read();
  // Writes the text when it was modified; true when nothing needed writing or it was written.
  bool Save();
  const std::string& GetFileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }
  // What Save does at a link in the file's place (a link to a file in the working folder is
  // written through unless set otherwise).
  void SetAtLink(AtLink atLink) { atLink_ = atLink; }

  // Deletes the selected text.
  void DeleteSelection();
  // Selects the next occurrence after the cursor (wrapping round to the start once); false
  // when the text holds none.
  bool FindNext(const std::string& text, bool matchCase);
  // Replaces every occurrence; answers how many there were.
  int ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase);
  void CmFind();
  void CmReplace();
  void CmFindNext();

 private:
  // Searches again for the last text; a text not found is told in a message box.
  void SearchAgain();
  std::string fileName_;
  std::uintmax_t maxFileBytes_;
  AtLink atLink_ = AtLink::FollowInsideWorkingFolder;
  std::string searchText_;
  std::string replaceText_;
  bool matchCase_ = false;
};

}  // namespace fw
