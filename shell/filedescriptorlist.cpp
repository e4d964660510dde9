// FileDescriptorList, its folder listing and TNameSelDlg.
#include "shell/filedescriptorlist.h"

#include <cctype>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "foundation/regularfile.h"

#include "foundation/textencoding.h"

namespace {

// Fills a combo box with the files of one folder, shown by their first lines, and translates
// between the chosen line and its file name. Fill builds both the entries vector and the visible
// rows and keeps them parallel: entry i stands at list index i + 1, below the fixed "(none)" row.
// The getters and the reading half of Transfer go through SelectedEntry, which maps the shown text
// back to an entry. A separate modal list dialog follows at the end.
const char* const NoneEntry = "(none)";

// Greedy matching that backtracks to the latest '*' only: star remembers its place in the pattern,
// mark the first name character it has not swallowed. With "*.txt" and "a.b.txt" the first '.'
// matches, then 't' fails against 'b', so the pattern returns to just after the star and the name
// resumes at mark, one further on, until the last ".txt" fits.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // Wildcard match, letter case ignored, as the file system here is asked case-blind.
  std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so the match holds only if nothing but stars was left of the
  // pattern.
  return p == pattern.size();
}

// The most bytes of a first line that are read: more than any descriptor shows.
constexpr std::size_t kDescriptorReadMax = 4096;

}  // namespace

std::vector<std::string> ListMatchingFiles(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(directory.empty() ? std::filesystem::path(".") : std::filesystem::path(directory), error);
  if (error) return names;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    // An error while asking for the file type skips just this entry, since the next increment sets
    // the error code anew.
    if (!it->is_regular_file(error)) continue;
    std::string name = it->path().filename().string();
    if (MatchesPattern(name, pattern)) names.push_back(name);
  }
  // Directory iteration has no defined order. Fill relies on this sort to keep files with equal
  // descriptors in name order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
      return std::tolower(x) < std::tolower(y);
    });
  });
  return names;
}

int StrCompare(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }

FileDescriptorList::FileDescriptorList(const char* directory, const char* pattern, unsigned descriptorLength,
                                       fw::Window* parent, int controlId)
    : fw::ComboBox(parent, controlId, descriptorLength),
      pattern(pattern ? pattern : ""),
      directory(directory ? directory : ""),
      descriptorLength(descriptorLength) {}

void FileDescriptorList::SetupWindow() {
  fw::ComboBox::SetupWindow();
  Fill();
}

void FileDescriptorList::Fill() {
  entries.clear();
  for (const std::string& name : ListMatchingFiles(directory, pattern)) {
    // Only the first line is read, and of it no more than the list can show.
    RegularFileStream file((std::filesystem::path(directory) / name).string(), kAnyFileSize);
    if (!file) continue;  // an unreadable file, or one that is not a regular file, is not listed
    SkipByteOrderMark(file);
    std::string line;
    // Reading byte by byte lets the loop stop at the limit even when a large file has no line
    // break at all. A file with an empty first line still gets an entry, with an empty descriptor.
    for (int c = file.get(); c != std::char_traits<char>::eof() && c != '\n'; c = file.get()) {
      line += static_cast<char>(c);
      if (line.size() > std::max<std::size_t>(kDescriptorReadMax, descriptorLength)) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // One less than descriptorLength is kept: a length of 20 leaves at most 19 characters. A
    // length of 0 means no cut, and the test also keeps the unsigned subtraction from wrapping.
    if (descriptorLength > 0 && line.size() > descriptorLength - 1) line.resize(descriptorLength - 1);
    // Ascending by descriptor, equal ones in listing order.
    auto at = std::upper_bound(entries.begin(), entries.end(), line,
                               [](const std::string& text, const NameAndDescriptor& entry) {
                                 return text < static_cast<const std::string&>(entry);
                               });
    entries.insert(at, NameAndDescriptor(name, line));
  }
  ClearList();
  for (const NameAndDescriptor& entry : entries) AddString(entry);
  // Inserted last and at index 0, so every entry moves down by one; SetDirectory counts on that
  // offset.
  InsertString(NoneEntry, 0);
  SetSelIndex(0);
}

// The chosen name is copied first because the pointer leads into entries, which Fill clears. Fill
// also resets the selection to "(none)", so that is what remains when no file of the new folder
// has exactly the kept name.
void FileDescriptorList::SetDirectory(const std::string& folder) {
  const char* chosen = GetSelFileName();
  const std::string kept = chosen ? chosen : "";
  directory = folder;
  Fill();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!kept.empty() && kept == entries[i].GetFileName()) SetSelIndex(static_cast<int>(i) + 1);
}

const NameAndDescriptor* FileDescriptorList::SelectedEntry() const {
  if (GetSelIndex() < 0) return nullptr;
  std::string selected = GetText();
  if (descriptorLength > 0 && selected.size() > descriptorLength) selected.resize(descriptorLength);
  // Both index and text are tested, so a file whose own first line reads "(none)" can still be
  // found among the entries.
  if (GetSelIndex() == 0 && selected == NoneEntry) return nullptr;
  for (const NameAndDescriptor& entry : entries)
    if (static_cast<const std::string&>(entry) == selected) return &entry;
  return nullptr;
}

const char* FileDescriptorList::GetSelFileName() const {
  const NameAndDescriptor* entry = SelectedEntry();
  return entry ? entry->GetFileName() : nullptr;
}

const char* FileDescriptorList::GetSelDescriptor() const {
  const NameAndDescriptor* entry = SelectedEntry();
  return entry ? entry->c_str() : nullptr;
}

// The buffer holds a file name, not the descriptor on screen, and must have room for
// descriptorLength + 1 bytes, the size returned even for a null buffer. Get writes an empty text
// for "(none)"; Set falls back to "(none)" when no entry has that file name.
std::size_t FileDescriptorList::Transfer(void* buffer, fw::TransferDirection direction) {
  char* text = static_cast<char*>(buffer);
  if (text && direction == fw::TransferDirection::Get) {
    const char* name = GetSelFileName();
    std::string value = name ? name : "";
    if (value.size() > descriptorLength) value.resize(descriptorLength);
    std::memcpy(text, value.c_str(), value.size() + 1);
  } else if (text && direction == fw::TransferDirection::Set) {
    const NameAndDescriptor* match = nullptr;
    for (const NameAndDescriptor& entry : entries)
      if (StrCompare(entry.GetFileName(), text) == 0) {
        match = &entry;
        break;
      }
    if (match) SetSelString(*match);
    else SetSelIndex(0);
  }
  return descriptorLength + 1;
}

TNameSelDlg::TNameSelDlg(fw::Window* parent, const std::string& resource, int helpContext, const char* helpFile)
    : DlgGlyph(parent, resource, helpContext, false, true, helpFile) {
  list = new fw::ListBox(this, 803);
  // The call goes through the virtual CmOk, so a derived dialog's override handles the button too.
  OnCommand(fw::IDOK, [this] { CmOk(); });
  OnNotify(803, fw::LBN_DBLCLK, [this] { CmDoubleClick(); });
}

void TNameSelDlg::SetupWindow() {
  DlgGlyph::SetupWindow();
  list->SetSelIndex(0);
}

void TNameSelDlg::CmOk() { DlgGlyph::CmOk(); }

// Posting the command lets the list box finish its own notification before the dialog closes, and
// takes the same path as the OK button.
void TNameSelDlg::CmDoubleClick() { PostMessage(fw::WM_COMMAND, fw::MakeCommand(fw::IDOK)); }
