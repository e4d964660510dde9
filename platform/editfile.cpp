// EditFile: file reading (LF or CR LF) and safe saving (CR LF, as the program's text files),
// the edit commands, and find and replace with their two dialogs.
#include "platform/editfile.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "foundation/regularfile.h"
#include "foundation/safefile.h"
#include "platform/dialog.h"
#include "platform/services.h"

namespace fw {

namespace {

// Ties a multi-line edit to a file and to the menu's edit and search commands. The control holds
// LF line ends: Read strips every CR, and Save puts one before each LF. The modified flag, cleared
// after a successful read or write, decides whether Save writes at all. The search commands share
// the last search text, replacement and case choice, which the dialogs fill in and SearchAgain
// uses.
constexpr int ID_FINDTEXT = 1152;
constexpr int ID_REPLACETEXT = 1153;
constexpr int ID_MATCHCASE = 1041;
constexpr int ID_REPLACEALL = 1025;

void RegisterSearchTemplates() {
  // A local static is initialised once, so the first Find or Replace registers both templates and
  // later calls do nothing.
  static const bool registered = [] {
    DialogTemplate find;
    find.name = "FW_FINDDIALOG";
    find.caption = "Find";
    find.width = 236;
    find.height = 62;
    find.controls = {{-1, ControlKind::Static, "Fi&nd what:", 0, 6, 8, 46, 8},
                     {ID_FINDTEXT, ControlKind::Edit, "", 0, 56, 6, 114, 12},
                     {ID_MATCHCASE, ControlKind::CheckBox, "Match &case", 0, 6, 42, 70, 12},
                     {IDOK, ControlKind::DefPushButton, "&Find Next", 0, 180, 5, 50, 14},
                     {IDCANCEL, ControlKind::PushButton, "Cancel", 0, 180, 23, 50, 14}};
    DialogTemplate replace;
    replace.name = "FW_REPLACEDIALOG";
    replace.caption = "Replace";
    replace.width = 236;
    replace.height = 80;
    // The edit and the check box keep the ids they have in the Find template, so SearchDialog can
    // serve both. The labels share -1, which no code here looks up.
    replace.controls = {{-1, ControlKind::Static, "Fi&nd what:", 0, 6, 8, 46, 8},
                        {ID_FINDTEXT, ControlKind::Edit, "", 0, 56, 6, 114, 12},
                        {-1, ControlKind::Static, "Re&place with:", 0, 6, 26, 48, 8},
                        {ID_REPLACETEXT, ControlKind::Edit, "", 0, 56, 24, 114, 12},
                        {ID_MATCHCASE, ControlKind::CheckBox, "Match &case", 0, 6, 60, 70, 12},
                        {IDOK, ControlKind::DefPushButton, "&Replace", 0, 180, 5, 50, 14},
                        {ID_REPLACEALL, ControlKind::PushButton, "Replace &All", 0, 180, 23, 50, 14},
                        {IDCANCEL, ControlKind::PushButton, "Cancel", 0, 180, 41, 50, 14}};
    ResourceRegistry::Instance().AddDialog(find);
    ResourceRegistry::Instance().AddDialog(replace);
    return true;
  }();
  (void)registered;
}

// The find or replace question: OK (Find Next or Replace) and Replace All take the texts.
class SearchDialog : public Dialog {
 public:
  // The references are to the caller's own strings and flag, which must outlive the dialog. Only
  // Take writes them, so Cancel leaves the last search as it was.
  SearchDialog(Window* parent, bool replace, std::string& text, std::string& replacement, bool& matchCase)
      : Dialog(parent, replace ? "FW_REPLACEDIALOG" : "FW_FINDDIALOG"),
        replace_(replace),
        text_(text),
        replacement_(replacement),
        matchCase_(matchCase) {
    OnCommand(ID_REPLACEALL, [this] {
      Take();
      // The button's id is the dialog's result, by which CmReplace tells Replace All from Replace.
      Destroy(ID_REPLACEALL);
    });
  }
  void SetupWindow() override {
    Dialog::SetupWindow();
    SetControlText(ID_FINDTEXT, text_);
    if (replace_) SetControlText(ID_REPLACETEXT, replacement_);
    SetControlCheck(ID_MATCHCASE, matchCase_);
  }
  void CmOk() override {
    Take();
    Dialog::CmOk();
  }

 private:
  void Take() {
    text_ = GetControlText(ID_FINDTEXT);
    // The Find template has no replacement edit, so the earlier replacement is kept for the next
    // Replace.
    if (replace_) replacement_ = GetControlText(ID_REPLACETEXT);
    matchCase_ = IsControlChecked(ID_MATCHCASE);
  }
  bool replace_;
  std::string& text_;
  std::string& replacement_;
  bool& matchCase_;
};

QTextDocument::FindFlags Flags(bool matchCase) {
  return matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
}

}  // namespace

EditFile::EditFile(Window* parent, int id, const std::string& text, int x, int y, int width, int height,
                   const std::string& fileName, std::uintmax_t maxFileBytes)
    : Edit(parent, id, text, x, y, width, height, 0, true), fileName_(fileName), maxFileBytes_(maxFileBytes) {
  OnCommand(CM_EDITCUT, [this] { Cut(); });
  OnCommand(CM_EDITCOPY, [this] { Copy(); });
  OnCommand(CM_EDITPASTE, [this] { Paste(); });
  OnCommand(CM_EDITCLEAR, [this] { Clear(); });
  OnCommand(CM_EDITUNDO, [this] { Undo(); });
  OnCommand(CM_EDITDELETE, [this] { DeleteSelection(); });
  OnCommand(CM_EDITFIND, [this] { CmFind(); });
  OnCommand(CM_EDITREPLACE, [this] { CmReplace(); });
  OnCommand(CM_EDITFINDNEXT, [this] { CmFindNext(); });
  // A read-only text offers no command that would change it.
  auto writable = [this](CommandEnabler& ce) { ce.Enable(!IsReadOnly()); };
  // Copy, Find and Find Next are left out, since they change no text. The read-only state is asked
  // at each query, so a later change of it takes effect.
  for (int id : {CM_EDITCUT, CM_EDITPASTE, CM_EDITCLEAR, CM_EDITUNDO, CM_EDITDELETE, CM_EDITREPLACE})
    OnCommandEnable(id, writable);
}

void EditFile::SetupWindow() {
  Edit::SetupWindow();
  // A named file takes the place of the text given to the constructor; without a name that text
  // stays.
  if (!fileName_.empty()) Read();
}

bool EditFile::Read() {
  std::string bytes;
  if (ReadRegularFile(fileName_, bytes, maxFileBytes_) != FileOpenStatus::Opened) {
    SetText(std::string());
    return false;
  }
  std::string text;
  for (char c : bytes)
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
  // A failed write leaves the modified flag set, so a later Save tries again.
  if (!WriteFileSafely(fileName_, out, nullptr, atLink_)) return false;
  ClearModify();
  return true;
}

void EditFile::DeleteSelection() {
  auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget());
  // Edits through a text cursor bypass the widget's read-only state, so it is checked here.
  if (!plain || plain->isReadOnly()) return;
  QTextCursor cursor = plain->textCursor();
  cursor.removeSelectedText();
  plain->setTextCursor(cursor);
}

bool EditFile::FindNext(const std::string& text, bool matchCase) {
  auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget());
  if (!plain || text.empty()) return false;
  QString wanted = QString::fromStdString(text);
  // The search starts at the end of the current selection, so repeated calls move from match to
  // match. When the only match is already selected, the wrapped search finds it again and the
  // answer is still true.
  QTextCursor found = plain->document()->find(wanted, plain->textCursor(), Flags(matchCase));
  if (found.isNull()) found = plain->document()->find(wanted, 0, Flags(matchCase));
  if (found.isNull()) return false;
  plain->setTextCursor(found);
  return true;
}

int EditFile::ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase) {
  auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget());
  if (!plain || plain->isReadOnly() || text.empty()) return 0;
  QString wanted = QString::fromStdString(text);
  QTextCursor edit(plain->document());
  edit.beginEditBlock();  // one undo step
  int count = 0;
  // After insertText the cursor stands behind the new text and the search goes on from there, so a
  // replacement that holds the search text is not replaced again: "a" to "aa" in "aba" gives
  // "aabaa" and a count of 2.
  for (QTextCursor found = plain->document()->find(wanted, 0, Flags(matchCase)); !found.isNull();
       found = plain->document()->find(wanted, found, Flags(matchCase))) {
    found.insertText(QString::fromStdString(replacement));
    ++count;
  }
  edit.endEditBlock();
  return count;
}

void EditFile::SearchAgain() {
  if (!FindNext(searchText_, matchCase_))
    MessageBox(this, "Cannot find \"" + searchText_ + "\".", "Find", MB_ICONINFORMATION);
}

void EditFile::CmFind() {
  RegisterSearchTemplates();
  SearchDialog dialog(this, false, searchText_, replaceText_, matchCase_);
  if (dialog.Execute() == IDOK) SearchAgain();
}

void EditFile::CmReplace() {
  RegisterSearchTemplates();
  SearchDialog dialog(this, true, searchText_, replaceText_, matchCase_);
  int result = dialog.Execute();
  if (result == ID_REPLACEALL) {
    // When the text does not occur, the failed search in SearchAgain shows the message.
    if (ReplaceAll(searchText_, replaceText_, matchCase_) == 0) SearchAgain();
  } else if (result == IDOK) {
    // The selected occurrence is replaced, then the next one is selected.
    auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget());
    if (!plain || plain->isReadOnly()) return;
    QTextCursor cursor = plain->textCursor();
    Qt::CaseSensitivity sensitivity = matchCase_ ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Only a selection equal to the search text is replaced. In "cat cat" with the cursor at the
    // start, the first Replace merely selects the first "cat"; the second replaces it and selects
    // the next.
    if (cursor.hasSelection() && cursor.selectedText().compare(QString::fromStdString(searchText_), sensitivity) == 0)
      cursor.insertText(QString::fromStdString(replaceText_));
    plain->setTextCursor(cursor);
    SearchAgain();
  }
}

void EditFile::CmFindNext() {
  if (searchText_.empty()) CmFind();
  else SearchAgain();
}

}  // namespace fw
