// The species-name check, the new-species dialog and the making of the new species.
#include "shell/newspeciesdialog.h"

#include <cstring>

#include "engine/speciesstore.h"
#include "foundation/textfileutilities.h"
#include "platform/services.h"

const char* const kSpeciesEditorCaption = "VELDRIX Species Editor";

namespace {

constexpr std::size_t kNameChars = 49;
constexpr std::size_t kModelChars = 50;

LQRSstring Quoted(const LQRSstring& name) { return "\"" + name + "\""; }

int Box(fw::Window* owner, const std::string& text, unsigned flags) {
  return fw::MessageBox(owner, text, kSpeciesEditorCaption, flags);
}

// The id of the species of that exact name, 0 when none.
int StoredId(const LQRSstring& name) {
  SpeciesStore* store = GetSpeciesStore();
  const int id = store ? store->GetId(name) : -1;
  return id > 0 ? id : 0;
}

// The id of another species that holds the name, also as the saved name of one in edit; 0
// when none.
int HolderId(const LQRSstring& name, int ownId) {
  SpeciesStore* store = GetSpeciesStore();
  const int id = store ? store->NameHolder(name, ownId) : -1;
  return id > 0 ? id : 0;
}

}  // namespace

bool CheckSpeciesNameText(const LQRSstring& name, int ownId, LQRSstring& message, LQRSstring& accepted) {
  if (name.empty() || name.IsBlank()) {
    message = "\nA species name must be entered...";
    return false;
  }
  if (!IsValidName(name)) {
    message = "\nThe species name " + Quoted(name) + " contains illegal characters.\nPlease select another name...";
    return false;
  }
  LQRSstring trimmed = name;
  TrimBlanks(trimmed);
  // The name is checked as the species file keeps it: that is the name the species will bear.
  const SpeciesNameKept kept = KeepSpeciesName(trimmed);
  if (kept.Empty()) {
    message = "\nThe species name " + Quoted(trimmed) + " cannot be stored: " + kept.Why() +
              ".\nPlease select another name...";
    return false;
  }
  if (HolderId(kept.stored, ownId) > 0) {
    const LQRSstring shown =
        kept.Shortened() ? Quoted(trimmed) + " (stored as " + Quoted(kept.stored) + ")" : Quoted(trimmed);
    message = "The species name " + shown + " is currently in use.\nPlease select another name...";
    return false;
  }
  accepted = kept.stored;
  return true;
}

bool CheckSpeciesName(LQRSstring& message, fw::Edit* edit, int ownId) {
  const LQRSstring name = edit->GetText().substr(0, kNameChars);
  LQRSstring accepted;
  if (!CheckSpeciesNameText(name, ownId, message, accepted)) return false;
  if (edit->GetText() != accepted) edit->SetText(accepted);
  return true;
}

bool ConfirmStoredSpeciesName(fw::Edit* edit, const std::function<int(const std::string&, unsigned)>& ask) {
  LQRSstring name = edit->GetText().substr(0, kNameChars);
  if (name.IsBlank() || !IsValidName(name)) return true;  // the check refuses it with its reason
  TrimBlanks(name);
  const SpeciesNameKept kept = KeepSpeciesName(name);
  if (!kept.Shortened()) return true;
  if (ask("The species name " + Quoted(name) + " is stored as " + Quoted(kept.stored) + ": " + kept.Why() +
              ".\nStore it as " + Quoted(kept.stored) + "?",
          fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
    edit->SetFocus();
    return false;
  }
  edit->SetText(kept.stored);
  return true;
}

TNewSpecDlg::TNewSpecDlg(fw::Window* parent, const std::string& resource) : TNameSelDlg(parent, resource, HelpContext) {
  nameEdit = new fw::Edit(this, 102, sizeof(NewSpecTStruct::name));
}

void TNewSpecDlg::CmOk() {
  overwriteId_ = 0;
  // What the species file keeps of the name is asked about first: the questions below are about
  // that name.
  if (!ConfirmStoredSpeciesName(nameEdit,
                                [this](const std::string& text, unsigned flags) { return Box(this, text, flags); }))
    return;
  LQRSstring name = nameEdit->GetText().substr(0, kNameChars);
  TrimBlanks(name);
  int ownId = 0;
  if (const int existing = HolderId(name, 0); existing > 0) {
    SpeciesStore* store = GetSpeciesStore();
    const int model = StoredId(list->GetSelString(kModelChars));
    if (existing == model) {
      Box(this, "Cannot Overwrite " + name + ".  It is the species to be copied.", fw::MB_OK | fw::MB_ICONSTOP);
      nameEdit->SetFocus();
      return;
    }
    if (Box(this, name + " already exists.  Overwrite?", fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) {
      nameEdit->SetFocus();
      return;
    }
    if (store->IsInEdit(existing) || store->GetSpecies(existing)->IsProtected())
      Box(this, "Cannot Overwrite " + name + ".  Species is currently being editted or is Protected.",
          fw::MB_OK | fw::MB_ICONSTOP);
    else ownId = existing;
  }
  LQRSstring message;
  if (!CheckSpeciesName(message, nameEdit, ownId)) {
    Box(this, message, fw::MB_ICONSTOP | fw::MB_TASKMODAL);
    nameEdit->SetFocus();
    return;
  }
  overwriteId_ = ownId;
  TNameSelDlg::CmOk();
}

int MakeNewSpecies(fw::Window* owner, const NewSpecTStruct& transfer, int overwriteId) {
  SpeciesStore* store = GetSpeciesStore();
  if (!store) return 0;
  const LQRSstring modelName = transfer.species.GetSelString(kModelChars);
  const int modelId = StoredId(modelName);
  const LQRSstring name(std::string(transfer.name, strnlen(transfer.name, sizeof transfer.name)));
  const std::string failed = "Error:  The new species could not be stored.\n";
  if (modelId <= 0) {
    if (!modelName.empty())
      Box(owner, failed + "The species to copy, " + Quoted(modelName) + ", is no longer in the species file.",
          fw::MB_OK | fw::MB_ICONSTOP);
    return 0;
  }
  if (modelId == overwriteId) return 0;  // never replaced by its own copy: the dialog refuses it
  bool stored = false;
  if (overwriteId > 0) {
    const Species* old = store->GetSpecies(overwriteId);
    if (!old || store->IsInEdit(overwriteId) || old->IsProtected()) {
      Box(owner, "Cannot Overwrite " + name + ".  Species is currently being editted or is Protected.",
          fw::MB_OK | fw::MB_ICONSTOP);
      return 0;
    }
    // The copy takes the old species' place in one rewrite of the species file: the old species
    // and its comment file go only once the copy is stored, and stay where it cannot be.
    Species copy(*store->GetSpecies(modelId), false);
    copy.SetName(name);
    stored = store->ReplaceSpecies(overwriteId, copy);
  } else {
    stored = store->CopySpecies(modelId, name);
  }
  if (!stored) {
    Box(owner, failed + store->LastWriteError(), fw::MB_OK | fw::MB_ICONSTOP);
    return 0;
  }
  return StoredId(name);
}
