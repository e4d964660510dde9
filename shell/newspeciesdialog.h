// The species-name check that the new-species dialog and the species editor apply, and the
// new-species dialog (TNewSpecDlg): a new name and the species to copy from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/lqrsstring.h"
#include "platform/controls.h"
#include "shell/filedescriptorlist.h"

// The caption of the species editor's boxes, which its dialogs share.
extern const char* const kSpeciesEditorCaption;  // "VELDRIX Species Editor"

// Checks a species name; ownId is the id of the species being renamed, 0 for a new one. The
// name is compared with the stored names as the species file keeps it (KeepSpeciesName: outer
// blanks, '!' and '"' trimmed); one of which it keeps nothing is refused. True with that name in
// accepted; false with the message for the user.
bool CheckSpeciesNameText(const LQRSstring& name, int ownId, LQRSstring& message, LQRSstring& accepted);
// The same on the text of an edit (at most 49 characters), which then holds the accepted name.
bool CheckSpeciesName(LQRSstring& message, fw::Edit* edit, int ownId);
// Where the species file would keep less of the edit's name than was typed (its outer blanks
// aside: "Weed!" is kept as "Weed"), asks the user through ask (text, box flags; the answer)
// whether to store the name it keeps. Yes puts that name into the edit; No puts the focus into it
// and answers false. True without a question for every other name, also one the check refuses.
bool ConfirmStoredSpeciesName(fw::Edit* edit, const std::function<int(const std::string&, unsigned)>& ask);

// The transfer record of the new-species dialog, in control order: the species list, then the
// new name.
struct NewSpecTStruct {
  fw::ListBoxData species;
  char name[50] = "";
};

class TNewSpecDlg : public TNameSelDlg {
 public:
  static constexpr int HelpContext = 44;
  TNewSpecDlg(fw::Window* parent, const std::string& resource);
  // Ends with OK only for a name that passes the check. A name in use may be replaced after a
  // Yes; the species is then only marked for replacement (OverwriteId), never deleted here.
  void CmOk() override;
  // The id of the existing species the user agreed to replace, 0 when none.
  int OverwriteId() const { return overwriteId_; }

 private:
  fw::Edit* nameEdit;
  int overwriteId_ = 0;
};

// The New command after its dialog: replaces the marked species and copies the model under
// the new name. Answers the new species' id, 0 when nothing was made (the user was told why).
int MakeNewSpecies(fw::Window* owner, const NewSpecTStruct& transfer, int overwriteId);
