// The species editor: an MDI child (TMDIEditSpecies) whose client is the editor dialog
// (TEDDialog) on one species that the store has handed out for editing. It edits the
// parameters group by group, the name and the soil-model values, tracks what is unsaved, saves,
// writes the text report and asks before a close loses changes.
#pragma once

#include <memory>
#include <string>

#include "engine/species.h"
#include "foundation/lqrsstring.h"
#include "foundation/recordmerge.h"
#include "foundation/safefile.h"
#include "platform/controls.h"
#include "platform/validator.h"
#include "shell/dialogbases.h"

class SpeciesStore;
class TSpecBMPStatic;

// A filter validator whose set of valid characters can be replaced.
class TModFilterValidator : public fw::FilterValidator {
 public:
  explicit TModFilterValidator(const std::string& characters) : fw::FilterValidator(characters) {}
  void SetCharSet(const std::string& characters);
};

// The characters a value of that dependent range may be typed with.
const char* ValueCharacters(float min, float max);
// A stored value as the value field shows it: "%.6f" without trailing zeros and point.
std::string ValueText(float value);
// The text of a group's value static: "%-5s\t%g" per parameter, lines joined by "\r".
std::string GroupValuesText(const Species& species, int group);

// Removes the comment editor's working copies ("cc" + number + ".ccc") that a killed program left in
// folder: those that no running editor holds.
void RemoveLeftoverCommentWorkFiles(const std::string& folder);

class TEDDialog : public MDIDlgGlyph {
 public:
  static constexpr int HelpContext = 41;
  TEDDialog(int speciesId, Species* species, fw::Window* parent, const std::string& resource);

  void SetupWindow() override;
  // Commits the pending edits and asks whether to save the changes (Yes saves at once).
  bool CanClose() override;
  // Ends the species' edit as the window closes, back to the last save, and deletes the comment's
  // working copy; the dialog does not touch the species after it.
  void ReleaseSpecies();
  // Puts the focus into the field of the last error shown (the value field when none was), its
  // whole text selected.
  void FocusErrorField();

  // The display widths and their four buttons.
  void CmParamList();
  void CmCloseParamList();
  void CmInteractions();
  void CmCloseInteractions();

  void FillParamList();
  void EvGroupChanged();
  void EvParamChanged();
  void ShowValue();
  // Stores the value field's text when it was edited; answers the error text, "" when stored
  // (or nothing was pending).
  LQRSstring CommitValue();
  void EvNameChanged();
  void EvValueChanged();
  void CmSaveSpecies();
  void CmOutputTextFile();
  void CmSoilModel();
  // Field 0 the value, 1 the name: shows the error and puts the stored text back.
  void ShowError(int field, const LQRSstring& error);
  fw::LResult EvCommitEdits();
  fw::LResult EvFlushSpecies(bool* flag);
  // A change of the store: the species may have taken another copy's change (a rewrite reads it
  // into a species open here with nothing unsaved), so the fields show what it holds now; a name
  // or value typed and not yet committed stays.
  fw::LResult EvStoreChanged();
  void ShowModified();

  // The Comment command: a new working copy of the stored comment, edited in the comment dialog.
  void CmComment();
  // A new empty working copy in the base directory; empty when none can be made.
  std::string MakeCommentWorkFile();
  // An accepted comment edit: the working copy holds the new text of the comment name. It is
  // stored with the species.
  void AcceptCommentEdit(const LQRSstring& name, const std::string& workFile);
  // Copies the working copy to the comment file and names it in the species; false, with the
  // reason for the user in *reason, when it could not be stored.
  bool StoreCommentFile(std::string* reason = nullptr);
  // Whether the comment may be stored under that name: a file of that name that is not this
  // species' own is overwritten only when the user agrees.
  bool MayUseCommentName(const LQRSstring& name);
  // The Print command: the species' parameters and stored comment on one page.
  void CmPrint();
  // Draws the printout page on the device context of a page of that size in device units.
  void PrintSpecies(fw::DC& dc, const fw::Size& pageSize);
  const std::string& GetCommentWorkFile() const { return commentWorkFile; }

  std::string GetSpeciesName() const { return species->GetName(); }
  int GetSpeciesId() const { return speciesId; }
  bool HasUnsavedChanges() const { return unsavedChanges; }
  int CurrentGroup() const { return currentGroup; }
  int CurrentParam() const { return currentParam; }
  TSpecBMPStatic* GroupBitmap() const { return groupBitmap; }
  TModFilterValidator* ValueFilter() const { return valueFilter; }

 private:
  void ShowGroupValues(int param);
  void ShowAllGroups();
  void SizeToDivider(int divider);
  void SetValueText(const std::string& text);
  // The characters the value field takes, from the current parameter's dependent range.
  void SetValueCharacters();
  // Commits a typed value; false (the error shown) when it cannot be stored.
  bool CommitPendingValue();
  // Holds the working copy as it is now under its name.
  void HoldCommentWorkFile();
  // Stores an accepted comment edit; false, with the reason in *reason, when it could not be stored.
  bool StoreChangedComment(std::string* reason);
  // Writes the species to the file (the state a close without saving returns to); false, with
  // the message shown, when the file could not be written.
  bool SaveToFile(SpeciesStore& store);
  void Broadcast(std::uint32_t message);
  int Box(const std::string& text, unsigned flags);
  void DeleteCommentWorkFile();
  // The name of another species of the store whose comment is the file of that comment name (also
  // one not written yet); empty when none.
  std::string OtherCommentOwner(const LQRSstring& commentName) const;
  // Asks whether the file of the comment name, which exists or is the comment of the species owner
  // (when not empty), may be written over; a Yes about another species' comment is remembered, so
  // that storing the comment there asks no more.
  bool AskToOverwriteComment(const LQRSstring& commentName, const std::string& owner);

  bool nameChanged = false;
  bool valueChanged = false;
  bool commentChanged = false;
  bool unsavedChanges = false;
  bool showParamList = false;
  bool showInteractions = false;
  bool setupDone = false;
  bool settingValue_ = false;
  bool released_ = false;
  int errorField_ = 0;  // of the last error shown: 0 the value field, 1 the name field
  LQRSstring commentName;
  LQRSstring savedCommentName;
  // The comment name whose file another species names that the user agreed to write over.
  LQRSstring sharedCommentAgreed;
  std::string commentWorkFile;
  // Held while the editor has it, so that no sweep takes it; held anew after each write of it.
  std::unique_ptr<FileHold> commentWorkHold;
  // The comment file as the Comment command read it, so that a store does not write over what
  // another program wrote into it meanwhile without a word.
  std::string commentReadPath;
  FileState commentReadState;
  int currentParam = 0;
  int currentGroup = 0;
  int speciesId;
  Species* species;

  fw::Edit* nameEdit;
  fw::ComboBox* groupCombo;
  fw::ListBox* paramList;
  fw::Edit* valueEdit;
  TModFilterValidator* valueFilter;
  fw::Static* modifiedText;
  fw::Static* protectedText;
  fw::Static* groupTexts[SPECIES_PARAM_GROUP_COUNT];
  TSpecBMPStatic* groupBitmap;
  fw::Button* saveButton;
  fw::Window* dividers_[3];
};

class TMDIEditSpecies : public TMDIChildDlg {
 public:
  TMDIEditSpecies(int speciesId, Species* species, fw::MdiClient& client, const std::string& title);
  ~TMDIEditSpecies() override;

  // A deactivation commits the pending edits; a refused commit takes the activation back.
  void EvMDIActivate(fw::MdiChild* activated, fw::MdiChild* deactivated) override;
  void EvClose() override;
  // A window that really closes ends its species' edit.
  void Destroy(int returnValue = 0) override;
  std::string GetClassName() const override { return "TMDIEditSpecies"; }
  std::string GetSpeciesName() const { return dialog_->GetSpeciesName(); }
  // The caption: the first 30 characters of "Edit: " and the name.
  void SetEditorCaption(const std::string& name);
  TEDDialog* GetDialog() const { return dialog_; }

  static int OpenCount;

 private:
  TEDDialog* dialog_;
  bool closing = false;
  bool refused_ = false;  // a deactivation was refused; the activation is coming back
};
