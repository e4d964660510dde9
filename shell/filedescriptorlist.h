// Picking one item from a list: the combo box that lists the files of a folder by their first
// lines with "(none)" on top, and the modal list choice where a double click counts as OK.
#pragma once

#include <string>
#include <vector>

#include "foundation/lqrsstring.h"
#include "platform/controls.h"
#include "shell/dialogbases.h"

// A file's first line (the descriptor, which is the sort key) and its name without folder.
class NameAndDescriptor : public LQRSstring {
 public:
  NameAndDescriptor(const std::string& name, const std::string& descriptor) : LQRSstring(descriptor), fileName(name) {}
  const char* GetFileName() const { return fileName.c_str(); }

 private:
  LQRSstring fileName;
};

class FileDescriptorList : public fw::ComboBox {
 public:
  FileDescriptorList(const char* directory, const char* pattern, unsigned descriptorLength, fw::Window* parent,
                     int controlId);
  void SetupWindow() override;
  // The selected entry's file name or descriptor; null for "(none)", no selection or a text
  // that matches no entry. The pointers live as long as the list.
  const char* GetSelFileName() const;
  const char* GetSelDescriptor() const;
  std::size_t Transfer(void* buffer, fw::TransferDirection direction) override;
  std::size_t TransferAlignment() const override { return 1; }
  const std::vector<NameAndDescriptor>& Entries() const { return entries; }
  // Lists the folder again.
  void Fill();
  // Lists another folder; the chosen file stays chosen when the new folder has one of that name.
  void SetDirectory(const std::string& folder);

 private:
  const NameAndDescriptor* SelectedEntry() const;
  std::string pattern;
  std::string directory;
  unsigned descriptorLength;
  std::vector<NameAndDescriptor> entries;
};

// The names of the folder's ordinary files that match the pattern ('*' and '?', letter case
// ignored), in name order. A missing folder has none. The working directory is not touched.
std::vector<std::string> ListMatchingFiles(const std::string& directory, const std::string& pattern);

class TNameSelDlg : public DlgGlyph {
 public:
  TNameSelDlg(fw::Window* parent, const std::string& resource, int helpContext, const char* helpFile = nullptr);
  void SetupWindow() override;
  virtual void CmOk() override;
  void CmDoubleClick();

 protected:
  fw::ListBox* list;
};

// Case-sensitive comparison of two texts (0 when equal).
int StrCompare(const char* a, const char* b);
