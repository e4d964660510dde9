// The comment dialog: the text control over the working copy, the name check and OK, which
// writes the working copy only when something was changed.
#include "shell/commentdialog.h"

#include "foundation/filesizes.h"
#include "foundation/textfileutilities.h"
#include "platform/services.h"

namespace {

constexpr int kEditId = 101;
constexpr int kBoxId = 102;
constexpr int kNameId = 103;
constexpr unsigned kNameLimit = COMMENT_NAME_MAX_CHARS + 1;

// The edit-file control's messages about its file.
void ShowFileError(fw::Window* owner, const char* before, const std::string& file, const char* after) {
  fw::MessageBox(owner, before + file + after, "", fw::MB_ICONEXCLAMATION | fw::MB_OK);
}

void ShowNameError(fw::Window* owner, const char* text) {
  fw::MessageBox(owner, text, "Error", fw::MB_ICONEXCLAMATION | fw::MB_OK);
}

}  // namespace

TCREditFile::TCREditFile(fw::Window* parent, int id, const std::string& text, int x, int y, int width, int height,
                         const std::string& fileName, const LQRSstring& docName, bool readOnly)
    : fw::EditFile(parent, id, text, x, y, width, height, fileName, filesizes::kCommentFileMaxBytes),
      docName(docName),
      readOnly_(readOnly) {
  // The file is the editor's working copy, the program's own.
  SetAtLink(AtLink::Replace);
}

void TCREditFile::SetupWindow() {
  fw::Edit::SetupWindow();
  if (!GetFileName().empty() && !Read()) ShowFileError(Parent(), "Unable to read file ", GetFileName(), " from disk.");
  SetReadOnly(readOnly_);
  // The comment's name goes up to the caption of the species editor's window.
  SetDocTitle(docName, 0);
}

TCommentDialog::TCommentDialog(fw::Window* parent, const std::string& resource, LQRSstring& commentName, bool readOnly,
                               const std::string& workFile, const std::string& speciesName)
    : DlgGlyph(parent, resource, HelpContext, false, true), commentNameRef(commentName), readOnly(readOnly) {
  editFile = new TCREditFile(this, kEditId, "", 0, 0, 0, 0, workFile, commentName, readOnly);
  SetCaption("Comments: " + speciesName);
  nameEdit = new fw::Edit(this, kNameId, kNameLimit);
  OnCommand(fw::IDOK, [this] { CmOk(); });
  // Paste and Clear All are offered only while the text may be changed.
  for (int id : {fw::CM_EDITPASTE, fw::CM_EDITCLEAR})
    OnCommandEnable(id, [this](fw::CommandEnabler& enabler) { enabler.Enable(!this->readOnly); });
}

void TCommentDialog::SetupWindow() {
  DlgGlyph::SetupWindow();
  editFile->PlaceOn(kBoxId);
  nameEdit->SetText(commentNameRef);
  nameEdit->EnableWindow(!readOnly);
}

void TCommentDialog::CmOk() {
  const std::string name = nameEdit->GetText().substr(0, kNameLimit - 1);
  if (name.empty()) {
    ShowNameError(this, "The comment file must be given a name.");
    nameEdit->SetFocus();
    return;
  }
  if (!IsValidCommentName(name)) {
    ShowNameError(this, "The comment file name contains invalid characters.");
    nameEdit->SetFocus();
    return;
  }
  const bool nameChanged = nameEdit->IsModified() || name != commentNameRef;
  // Nothing changed: the dialog ends as Cancel does, and nothing is asked about the name.
  if (!editFile->IsModified() && !nameChanged) {
    Destroy(fw::IDCANCEL);
    return;
  }
  if (nameCheck_ && !nameCheck_(name)) {
    nameEdit->SetFocus();
    return;
  }
  commentNameRef = name;
  // A working copy that cannot be written is no accepted edit: the dialog stays open.
  if (!editFile->Save()) {
    ShowFileError(this, "Unable to write file ", editFile->GetFileName(), " to disk.");
    return;
  }
  Destroy(fw::IDOK);
}
