// The comment dialog of the species editor: a text control over the comment's working copy with
// the edit and search menu, and the comment file's name.
#pragma once

#include <functional>
#include <string>

#include "foundation/lqrsstring.h"
#include "platform/editfile.h"
#include "shell/dialogbases.h"

// The comment text over a file; read-only for a protected species.
class TCREditFile : public fw::EditFile {
 public:
  TCREditFile(fw::Window* parent, int id, const std::string& text, int x, int y, int width, int height,
              const std::string& fileName, const LQRSstring& docName, bool readOnly);
  void SetupWindow() override;
  const LQRSstring& GetDocName() const { return docName; }

 private:
  LQRSstring docName;
  bool readOnly_;
};

class TCommentDialog : public DlgGlyph {
 public:
  static constexpr int HelpContext = 118;
  // commentName is read at set-up and written by OK; the dialog edits only the working copy.
  TCommentDialog(fw::Window* parent, const std::string& resource, LQRSstring& commentName, bool readOnly,
                 const std::string& workFile, const std::string& speciesName);
  void SetupWindow() override;
  void CmOk() override;
  TCREditFile* GetEditFile() const { return editFile; }
  // Asked at OK with a valid name when the text or the name was changed: false keeps the dialog
  // open (the user would not overwrite another file of that name).
  void SetNameCheck(std::function<bool(const LQRSstring&)> check) { nameCheck_ = std::move(check); }

 private:
  std::function<bool(const LQRSstring&)> nameCheck_;
  TCREditFile* editFile;
  fw::Edit* nameEdit;
  LQRSstring& commentNameRef;
  bool readOnly;
};
