// The species editor window and its dialog: parameter entry and committing, the name, the
// display widths, saving, the text report, the soil model and closing.
#include "shell/editspecies.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/speciesexport.h"
#include "engine/speciesfile.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "foundation/paths.h"
#include "foundation/safefile.h"
#include "foundation/textfileutilities.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "shell/commentdialog.h"
#include "shell/floatvalidator.h"
#include "shell/newspeciesdialog.h"
#include "shell/producttexts.h"
#include "shell/progressdialogs.h"
#include "shell/shellmessages.h"
#include "shell/soildialog.h"
#include "shell/specbmpstatic.h"

namespace {

constexpr unsigned kNameLimit = 50;  // at most 49 characters
constexpr unsigned kValueLimit = 9;  // at most 8 typed characters
constexpr unsigned kGroupTextLimit = 108;
constexpr double kNoChange = 1e-7;
constexpr int kDividerNarrow = 107, kDividerMiddle = 108, kDividerFull = 109;

// A static shows "\r" as a line break and a tab as blanks up to the next eighth column of its
// line.
std::string StaticText(const std::string& text) {
  std::string shown;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\r', start), text.size());
    LQRSstring line = text.substr(start, end - start);
    line.ExpandTabs(8);
    if (start > 0) shown += '\n';
    shown += line;
    start = end + 1;
  }
  return shown;
}

}  // namespace

void TModFilterValidator::SetCharSet(const std::string& characters) {
  const fw::FilterValidator set(characters);
  for (int c = 0; c < 256; ++c) SetCharValid(static_cast<char>(c), set.IsCharValid(static_cast<char>(c)));
}

const char* ValueCharacters(float min, float max) {
  if (min >= 0 || std::fabs(min) <= kNoChange) return "+.0-9";
  if (max <= kNoChange) return "-.0-9";
  return "-+.0-9";
}

std::string ValueText(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  std::string shown = text;
  shown.erase(shown.find_last_not_of('0') + 1);
  shown.erase(shown.find_last_not_of('.') + 1);
  return shown;
}

std::string GroupValuesText(const Species& species, int group) {
  const int first = GetSpeciesParamGroupStart(group);
  std::string text;
  for (int i = 0; i < GetSpeciesParamGroupSize(group); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%-5s\t%g", GetSpeciesParamName(first + i),
                  static_cast<double>(species.GetParam(first + i)));
    if (i > 0) text += '\r';
    text += line;
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// TEDDialog

TEDDialog::TEDDialog(int speciesId, Species* species, fw::Window* parent, const std::string& resource)
    : MDIDlgGlyph(parent, resource, HelpContext), speciesId(speciesId), species(species) {
  nameEdit = new fw::Edit(this, 101, kNameLimit);
  groupCombo = new fw::ComboBox(this, 102);
  paramList = new fw::ListBox(this, 104);
  valueEdit = new fw::Edit(this, 105, kValueLimit);
  valueFilter = new TModFilterValidator("-+.0-9");
  valueEdit->SetValidator(valueFilter);
  for (int g = 0; g < SPECIES_PARAM_GROUP_COUNT; ++g) groupTexts[g] = new fw::Static(this, 500 + g, kGroupTextLimit);
  modifiedText = new fw::Static(this, 888);
  protectedText = new fw::Static(this, 889);
  groupBitmap = new TSpecBMPStatic(this, 1000);
  saveButton = new fw::Button(this, 106);
  const int dividerIds[3] = {kDividerNarrow, kDividerMiddle, kDividerFull};
  for (int i = 0; i < 3; ++i) dividers_[i] = new fw::GroupBox(this, dividerIds[i]);
  if (const TGlobalOptions* options = GetOptions()) {
    showParamList = options->DisplayPList;
    showInteractions = options->DisplayInterList;
  }
  OnCommand(fw::IDOK, [this] { MDIDlgGlyph::CmOk(); });
  OnCommand(106, [this] { CmSaveSpecies(); });
  OnCommand(103, [this] { CmOutputTextFile(); });
  OnCommand(110, [this] { CmSoilModel(); });
  OnCommand(24, [this] { CmParamList(); });
  OnCommand(23, [this] { CmCloseParamList(); });
  OnCommand(26, [this] { CmInteractions(); });
  OnCommand(27, [this] { CmCloseInteractions(); });
  OnCommand(25, [this] { CmComment(); });
  OnCommand(805, [this] { CmPrint(); });
  OnNotify(101, fw::EN_CHANGE, [this] { EvNameChanged(); });
  OnNotify(105, fw::EN_CHANGE, [this] { EvValueChanged(); });
  OnNotify(102, fw::CBN_SELCHANGE, [this] { EvGroupChanged(); });
  OnNotify(104, fw::LBN_SELCHANGE, [this] { EvParamChanged(); });
  OnMessage(UM_COMMITEDITS, [this](fw::WParam, fw::LParam) { return EvCommitEdits(); });
  OnMessage(UM_SETTINGSCHANGED, [this](fw::WParam, fw::LParam) { return EvStoreChanged(); });
  OnMessage(UM_FLUSHSPECIES,
            [this](fw::WParam flag, fw::LParam) { return EvFlushSpecies(reinterpret_cast<bool*>(flag)); });
}

void TEDDialog::SetupWindow() {
  MDIDlgGlyph::SetupWindow();
  nameEdit->SetText(species->GetName());
  if (showInteractions) {
    showInteractions = false;
    CmInteractions();
  } else if (!showParamList) {
    showParamList = true;
    CmCloseParamList();
  } else {
    showParamList = false;
    CmParamList();
  }
  for (int g = 0; g < SPECIES_PARAM_GROUP_COUNT; ++g) groupCombo->AddString(GetSpeciesParamGroupName(g));
  groupCombo->SetSelIndex(0);
  currentGroup = 0;
  groupBitmap->SetBitmap(0);
  FillParamList();
  valueChanged = false;
  ShowAllGroups();
  if (auto* window = dynamic_cast<TMDIEditSpecies*>(Parent())) window->SetEditorCaption(species->GetName());
  const bool locked = species->IsProtected();
  protectedText->SetText(locked ? "Protected" : "");
  nameEdit->EnableWindow(!locked);
  valueEdit->EnableWindow(!locked);
  saveButton->EnableWindow(false);
  setupDone = true;
}

void TEDDialog::SizeToDivider(int divider) {
  fw::Window* edge = ChildWithId(divider);
  if (!edge || !IsWindow()) return;
  const fw::Rect own = GetWindowRect();
  // The hosting window fits itself around the dialog's new size.
  MoveWindow(fw::Rect{0, 0, edge->GetWindowRect().left - own.left, own.Height()});
}

void TEDDialog::CmParamList() {
  if (showParamList) return;
  showParamList = true;
  showInteractions = false;
  SizeToDivider(kDividerMiddle);
}

void TEDDialog::CmCloseParamList() {
  if (!showParamList) return;
  showParamList = false;
  showInteractions = false;
  SizeToDivider(kDividerNarrow);
}

void TEDDialog::CmInteractions() {
  if (showInteractions) return;
  showParamList = true;
  showInteractions = true;
  SizeToDivider(kDividerFull);
}

void TEDDialog::CmCloseInteractions() {
  if (!showInteractions) return;
  showInteractions = false;
  showParamList = true;
  SizeToDivider(kDividerMiddle);
}

void TEDDialog::FillParamList() {
  paramList->ClearList();
  const int group = groupCombo->GetSelIndex();
  const int first = GetSpeciesParamGroupStart(group);
  for (int i = 0; i < GetSpeciesParamGroupSize(group); ++i) paramList->AddString(GetSpeciesParamName(first + i));
  paramList->SetSelIndex(0);
  currentParam = Species::FindParam(GetSpeciesParamName(first));
  ShowValue();
}

void TEDDialog::EvGroupChanged() {
  const LQRSstring error = CommitValue();
  if (!error.empty()) {
    groupCombo->SetSelIndex(currentGroup);
    ShowError(0, error);
    return;
  }
  currentGroup = groupCombo->GetSelIndex();
  groupBitmap->SetBitmap(currentGroup);
  FillParamList();
  // The group's first parameter is now the one typed into: its range sets the characters.
  SetValueCharacters();
}

void TEDDialog::EvParamChanged() {
  const LQRSstring error = CommitValue();
  if (!error.empty()) {
    paramList->SetSelIndex(paramList->FindExactString(GetSpeciesParamName(currentParam)));
    ShowError(0, error);
    return;
  }
  currentParam = Species::FindParam(paramList->GetSelString(4));
  SetValueCharacters();
  ShowValue();
}

void TEDDialog::SetValueCharacters() {
  float min = 0, max = 0;
  bool zero = false;
  if (species->GetParamRange(currentParam, min, max, zero, true)) valueFilter->SetCharSet(ValueCharacters(min, max));
}

bool TEDDialog::CommitPendingValue() {
  if (!valueChanged) return true;
  const LQRSstring error = CommitValue();
  if (error.empty()) return true;
  ShowError(0, error);
  return false;
}

void TEDDialog::SetValueText(const std::string& text) {
  settingValue_ = true;
  valueEdit->SetText(text);
  settingValue_ = false;
}

void TEDDialog::ShowValue() {
  if (currentParam < 0 || currentParam >= SPECIES_PARAM_COUNT) return;
  ShowGroupValues(currentParam);
  SetValueText(ValueText(species->GetParam(currentParam)));
}

void TEDDialog::ShowGroupValues(int param) {
  const SpeciesParamInfo* info = GetSpeciesParamInfo(param);
  if (!info) return;
  groupTexts[info->group]->SetText(StaticText(GroupValuesText(*species, info->group)));
  ShowModified();
  saveButton->EnableWindow(unsavedChanges);
}

void TEDDialog::ShowAllGroups() {
  for (int g = 0; g < SPECIES_PARAM_GROUP_COUNT; ++g) ShowGroupValues(GetSpeciesParamGroupStart(g));
}

void TEDDialog::ShowModified() {
  const LQRSstring& modified = species->GetModified();
  modifiedText->SetText(modified.size() > 4 ? modified.substr(4) : std::string());
}

void TEDDialog::EvNameChanged() {
  if (!setupDone || settingValue_) return;
  nameChanged = true;
  unsavedChanges = true;
  saveButton->EnableWindow(true);
}

void TEDDialog::EvValueChanged() {
  if (!setupDone || settingValue_) return;
  valueChanged = true;
  unsavedChanges = true;
  saveButton->EnableWindow(true);
}

LQRSstring TEDDialog::CommitValue() {
  if (!valueChanged || species->IsProtected()) return LQRSstring();
  const float old = species->GetParam(currentParam);
  const std::string text = valueEdit->GetText();
  // The text as shown for the stored value is no edit: the stored value keeps every digit.
  if (text == ValueText(old)) {
    valueChanged = false;
    return LQRSstring();
  }
  double number = 0;
  if (!ParseWholeNumber(text, number)) return "Invalid charaters in number field.";
  const auto value = static_cast<float>(number);
  if (!species->SetParam(currentParam, value, false)) {
    float min = 0, max = 0;
    bool zero = false;
    species->GetParamRange(currentParam, min, max, zero, true);
    char message[256];
    std::snprintf(message, sizeof message, "Value out of Range.\nValid Range is %g...%g%s", static_cast<double>(min),
                  static_cast<double>(max), zero ? ".\nA Value of 0 is also valid to disable the parameter" : ".");
    return message;
  }
  if (std::fabs(static_cast<double>(value) - static_cast<double>(old)) >= kNoChange) Broadcast(UM_SPECIESCHANGED);
  else valueChanged = false;
  ShowValue();
  // The focus leaves the value field for the dialog, unless the user has put it into another
  // window (the commit as this editor loses the activation): taking it back would make this
  // editor the active one again behind the window clicked.
  if (HasFocusWithin()) SetFocus();
  return LQRSstring();
}

// Every message of the editor is about its species: the editor comes out of its icon and to the
// front first, so the user sees which one it is (also when Exit or Close all asks it).
int TEDDialog::Box(const std::string& text, unsigned flags) {
  if (auto* window = dynamic_cast<TMDIEditSpecies*>(Parent())) {
    if (window->IsIconic()) window->ShowWindow(fw::SW_RESTORE);
    window->Client().Activate(window);
  }
  return fw::MessageBox(this, text, kSpeciesEditorCaption, flags);
}

void TEDDialog::ShowError(int field, const LQRSstring& error) {
  Box(error, fw::MB_ICONSTOP | fw::MB_TASKMODAL);
  if (field == 0) {
    // The stored value is back in the field: nothing is pending any more.
    valueChanged = false;
    ShowValue();
  } else {
    settingValue_ = true;
    nameEdit->SetText(species->GetName());
    settingValue_ = false;
    nameChanged = false;
  }
  errorField_ = field;
  FocusErrorField();
}

void TEDDialog::FocusErrorField() {
  fw::Edit* edit = errorField_ == 1 ? nameEdit : valueEdit;
  edit->SetFocus();
  edit->SetSelection(0, -1);
}

void TEDDialog::Broadcast(std::uint32_t message) { fw::BroadcastToMdiChildren(message, 0, speciesId); }

fw::LResult TEDDialog::EvCommitEdits() {
  if (!nameChanged && !valueChanged) return 0;
  if (valueChanged) {
    const LQRSstring error = CommitValue();
    if (!error.empty()) {
      ShowError(0, error);
      return 1;
    }
  }
  if (nameChanged && !species->IsProtected()) {
    // A name of which the species file keeps less is taken only once the user has seen what it
    // keeps; No leaves it typed and pending.
    if (!ConfirmStoredSpeciesName(nameEdit,
                                  [this](const std::string& text, unsigned flags) { return Box(text, flags); })) {
      errorField_ = 1;
      FocusErrorField();
      return 1;
    }
    LQRSstring message;
    if (!CheckSpeciesName(message, nameEdit, speciesId)) {
      ShowError(1, message);
      return 1;
    }
    Cursor wait;
    const std::string name = nameEdit->GetText().substr(0, kNameLimit - 1);
    species->SetName(name);
    if (auto* window = dynamic_cast<TMDIEditSpecies*>(Parent())) window->SetEditorCaption(name);
  }
  nameChanged = false;
  valueChanged = false;
  if (SpeciesStore* store = GetSpeciesStore()) store->NotifyEdited(speciesId);
  return 0;
}

fw::LResult TEDDialog::EvStoreChanged() {
  if (!setupDone) return 0;
  if (!nameChanged && nameEdit->GetText() != species->GetName()) {
    settingValue_ = true;
    nameEdit->SetText(species->GetName());
    settingValue_ = false;
    if (auto* window = dynamic_cast<TMDIEditSpecies*>(Parent())) window->SetEditorCaption(species->GetName());
  }
  if (!valueChanged && currentParam >= 0 && currentParam < SPECIES_PARAM_COUNT &&
      valueEdit->GetText() != ValueText(species->GetParam(currentParam)))
    SetValueText(ValueText(species->GetParam(currentParam)));
  ShowAllGroups();
  return 0;
}

fw::LResult TEDDialog::EvFlushSpecies(bool* flag) {
  if (!valueChanged) return 0;
  const LQRSstring error = CommitValue();
  if (!error.empty()) {
    if (flag) *flag = false;
    return 1;
  }
  if (SpeciesStore* store = GetSpeciesStore()) store->NotifyEdited(speciesId);
  return 0;
}

void TEDDialog::CmSoilModel() {
  if (!CommitPendingValue()) return;
  if (!EditSoilModel(this, *species)) return;
  Broadcast(UM_SPECIESCHANGED);
  unsavedChanges = true;
  saveButton->EnableWindow(true);
}

void TEDDialog::CmComment() {
  if (EvCommitEdits() != 0) return;
  // The working copy is made new and empty.
  const std::string workFile = MakeCommentWorkFile();
  if (workFile.empty()) {
    Box("Unable to create temporary comment file.", fw::MB_ICONEXCLAMATION | fw::MB_OK);
    return;
  }
  // Each command starts anew from the stored comment: the earlier working copy goes.
  DeleteCommentWorkFile();
  commentWorkFile = workFile;
  HoldCommentWorkFile();
  if (commentName.empty()) {
    LQRSstring folder;
    commentName = SplitCommentPath(species->GetCommentFile(), folder);
    savedCommentName = commentName;
  }
  const bool locked = species->IsProtected();
  if (!commentName.empty()) {
    const std::string path = CommentFilePath(commentName, "cmt");
    const std::string found = FindStoredFile(path);
    commentReadPath = found.empty() ? path : found;
    commentReadState = StateOfFile(ToNativePath(commentReadPath));
    std::string reason;
    // The working copy is the program's own file: a link put in its place is replaced.
    const bool copied = !found.empty() && CopyTextFile(found, commentWorkFile, &reason, AtLink::Replace);
    HoldCommentWorkFile();
    if (!copied) {
      const std::string message =
          "Unable to open comment file \"" + path + "\"." + (reason.empty() ? "" : "\n" + reason + ".");
      if (locked) {
        Box(message, fw::MB_ICONEXCLAMATION | fw::MB_OK);
        return;
      }
      Box(message + "\n A new file will be created.", fw::MB_ICONEXCLAMATION | fw::MB_OK);
    }
  }
  LQRSstring name = commentName;
  TCommentDialog dialog(this, "DLG_COMMENT", name, locked, commentWorkFile, species->GetName());
  if (!locked) dialog.SetNameCheck([this](const LQRSstring& chosen) { return MayUseCommentName(chosen); });
  const int answer = dialog.Execute();
  HoldCommentWorkFile();  // the dialog may have written it
  if (answer != fw::IDOK || locked) return;
  AcceptCommentEdit(name, commentWorkFile);
}

namespace {

constexpr const char* kWorkPrefix = "cc";
constexpr const char* kWorkExtension = "ccc";

}  // namespace

void RemoveLeftoverCommentWorkFiles(const std::string& folder) {
  RemoveUnheldFiles(folder.empty() ? std::string(".") : ToNativePath(folder),
                    [](std::string_view name) { return IsTempFileName(name, kWorkPrefix, kWorkExtension); });
}

std::string TEDDialog::MakeCommentWorkFile() {
  const TGlobalOptions* options = GetOptions();
  const std::string folder = options ? std::string(options->BaseDirectory) : std::string();
  // What a killed program left goes first, as a save removes a killed save's temporary file.
  RemoveLeftoverCommentWorkFiles(folder);
  const std::string path = MakeTempFileName(folder, kWorkPrefix, kWorkExtension);
  // Made only where nothing is, a link included: the working copy is never written through a link.
  if (path.empty() || !CreateNewFile(ToNativePath(path))) return std::string();
  return path;
}

void TEDDialog::AcceptCommentEdit(const LQRSstring& name, const std::string& workFile) {
  if (commentName.empty()) {
    LQRSstring folder;
    savedCommentName = SplitCommentPath(species->GetCommentFile(), folder);
  }
  if (workFile != commentWorkFile) DeleteCommentWorkFile();
  commentName = name;
  commentWorkFile = workFile;
  HoldCommentWorkFile();
  commentChanged = true;
  unsavedChanges = true;
  // The editor's caption names the comment file the edit will be stored in.
  SetDocTitle(CommentFilePath(commentName, "cmt"), 0);
  saveButton->EnableWindow(true);
}

namespace {

// Two names of one file: links followed, letter case ignored as stored names are found.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  const std::filesystem::path first = std::filesystem::weakly_canonical(ToNativePath(a), error);
  const std::filesystem::path second = std::filesystem::weakly_canonical(ToNativePath(b), error);
  return LQRSstring(first.string()).EqualsNoCase(LQRSstring(second.string()));
}

}  // namespace

std::string TEDDialog::OtherCommentOwner(const LQRSstring& commentName) const {
  const SpeciesStore* store = GetSpeciesStore();
  if (!store || commentName.empty()) return std::string();
  const int holder = store->CommentFileHolder(StoredCommentFileName(commentName), speciesId);
  return holder > 0 ? std::string(store->GetName(holder)) : std::string();
}

bool TEDDialog::AskToOverwriteComment(const LQRSstring& commentName, const std::string& owner) {
  const std::string whose = owner.empty() ? "already exists" : "is the comment of the species \"" + owner + "\"";
  if (Box("The comment file \"" + CommentFilePath(commentName, "cmt") + "\" " + whose +
              ".\nDo you want to overwrite it?",
          fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES)
    return false;
  if (!owner.empty()) sharedCommentAgreed = commentName;
  return true;
}

bool TEDDialog::MayUseCommentName(const LQRSstring& name) {
  // The comment of another species is asked about whatever the name, the species' own included
  // (two species may name one file): an edit of it would change that species' comment too.
  const std::string owner = OtherCommentOwner(name);
  if (owner.empty()) {
    if (name.EqualsNoCase(savedCommentName) || name.EqualsNoCase(commentName)) return true;
    if (FindStoredFile(CommentFilePath(name, "cmt")).empty()) return true;
  }
  return AskToOverwriteComment(name, owner);
}

bool TEDDialog::StoreCommentFile(std::string* reason) {
  const std::string path = CommentFilePath(commentName, "cmt");
  if (path.empty()) return false;
  // Another program's change to the file read is not written over unasked: the first store
  // keeps it and says so; the next stores the comment typed here.
  const std::string found = FindStoredFile(path);
  const std::string target = found.empty() ? path : found;
  // One of the program's other files in its place is refused before anything else is said of it.
  if (const std::string refusal = OwnFileRefusal(ToNativePath(target), OwnFile::Comment); !refusal.empty()) {
    if (reason) *reason = "Cannot write \"" + target + "\": " + refusal;
    return false;
  }
  // A comment file that another species came to name since the user chose it (another editor
  // stored its comment there) is written over only when the user agrees.
  if (const std::string owner = OtherCommentOwner(commentName);
      !owner.empty() && !commentName.EqualsNoCase(sharedCommentAgreed) && !AskToOverwriteComment(commentName, owner)) {
    if (reason)
      *reason =
          "the comment file \"" + target + "\" is the comment of the species \"" + owner + "\", and is kept as it is";
    return false;
  }
  if (SameFile(target, commentReadPath)) {
    const FileState now = StateOfFile(ToNativePath(target));
    if (now != commentReadState) {
      commentReadState = now;
      if (reason)
        *reason = "the comment file \"" + target +
                  "\" was changed by another program since it was opened here, and is kept as that program left "
                  "it. Save again to replace it with the comment typed here";
      return false;
    }
  }
  if (!CopyTextFile(commentWorkFile, path, reason, AtLink::FollowInsideWorkingFolder, OwnFile::Comment)) return false;
  commentReadPath = FindStoredFile(path);
  commentReadState = StateOfFile(ToNativePath(commentReadPath));
  species->SetCommentFile(StoredCommentFileName(commentName), false);
  if (savedCommentName != commentName) {
    // The comment moved to its new name; the old file goes unless another species names it.
    const std::string old = FindStoredFile(CommentFilePath(savedCommentName, "cmt"));
    if (!old.empty() && !SameFile(old, path) && OtherCommentOwner(savedCommentName).empty()) std::remove(old.c_str());
  }
  return true;
}

void TEDDialog::HoldCommentWorkFile() {
  commentWorkHold = commentWorkFile.empty() ? nullptr : std::make_unique<FileHold>(ToNativePath(commentWorkFile));
}

void TEDDialog::DeleteCommentWorkFile() {
  commentWorkHold.reset();
  if (!commentWorkFile.empty()) RemoveOwnFile(ToNativePath(commentWorkFile));
}

bool TEDDialog::StoreChangedComment(std::string* reason) {
  if (!commentChanged) return true;
  if (!StoreCommentFile(reason)) return false;
  savedCommentName = commentName;
  commentChanged = false;
  return true;
}

bool TEDDialog::SaveToFile(SpeciesStore& store) {
  if (!store.SaveEdit(speciesId)) {
    Box("Unable to save the species file.\n" + store.LastWriteError(), fw::MB_ICONSTOP | fw::MB_OK);
    return false;
  }
  ShowModified();
  // A comment that could not be stored keeps the species unsaved, so the close still asks.
  unsavedChanges = commentChanged;
  saveButton->EnableWindow(unsavedChanges);
  return true;
}

void TEDDialog::CmSaveSpecies() {
  if (!CommitPendingValue()) return;
  if (!unsavedChanges || EvCommitEdits() != 0) return;
  SpeciesStore* store = GetSpeciesStore();
  if (!store) return;
  Cursor wait;
  if (std::string reason; !StoreChangedComment(&reason))
    Box(vdwin::WithReason("Unable to save any comment file changes.", reason), fw::MB_ICONEXCLAMATION | fw::MB_OK);
  SaveToFile(*store);
}

void TEDDialog::CmOutputTextFile() {
  if (!CommitPendingValue()) return;
  fw::FileDialogRequest request;
  request.filter = "Text Data (*.txt)|*.txt";
  request.defaultExtension = "txt";
  std::error_code error;
  request.initialDirectory = std::filesystem::current_path(error).string();
  request.overwritePrompt = true;
  request.pathMustExist = true;
  if (!fw::GetServices().fileDialog->Save(this, request)) return;
  std::string reason;
  if (!WriteTextReport(*species, request.fileName, &reason))
    Box("Unable to write the text report \"" + request.fileName + "\".\n" + reason, fw::MB_ICONEXCLAMATION | fw::MB_OK);
}

// Only asks: the edit ends when the window really closes (ReleaseSpecies), so that a close of
// several windows that another window refuses leaves this editor open, in edit, as it was.
bool TEDDialog::CanClose() {
  {
    Cursor wait;
    if (EvCommitEdits() != 0) return false;
  }
  SpeciesStore* store = GetSpeciesStore();
  if (!store || !unsavedChanges) return true;
  const int answer = Box("\n\nChanges have been made to the species data.  Do you want to save?",
                         fw::MB_YESNOCANCEL | fw::MB_TASKMODAL);
  if (answer == fw::IDCANCEL) return false;
  if (answer != fw::IDYES) return true;  // No: the close returns the species to its last save
  // Yes saves at once. The file is written before the edit ends, so a failed write keeps the
  // editor and its values.
  Cursor wait;
  if (std::string reason;
      !StoreChangedComment(&reason) && Box(vdwin::WithReason("Unable to save comment file.  Close anyway?", reason),
                                           fw::MB_YESNO | fw::MB_ICONEXCLAMATION) != fw::IDYES)
    return false;
  return SaveToFile(*store);
}

void TEDDialog::ReleaseSpecies() {
  if (released_) return;
  released_ = true;
  DeleteCommentWorkFile();
  // Back to the last save: a Yes to the close question has saved the species already.
  if (SpeciesStore* store = GetSpeciesStore()) store->EndEdit(speciesId, false);
}

// ---------------------------------------------------------------------------------------------
// TMDIEditSpecies

int TMDIEditSpecies::OpenCount = 0;

TMDIEditSpecies::TMDIEditSpecies(int speciesId, Species* species, fw::MdiClient& client, const std::string& title)
    : TMDIChildDlg(client, title, new TEDDialog(speciesId, species, nullptr, "DLG_EDSPECIES"), true) {
  dialog_ = static_cast<TEDDialog*>(GetClientWindow());
  SetIcon("ICON_EDSPEC");
  ++OpenCount;
}

TMDIEditSpecies::~TMDIEditSpecies() { --OpenCount; }

void TMDIEditSpecies::SetEditorCaption(const std::string& name) { SetCaption(("Edit: " + name).substr(0, 30)); }

void TMDIEditSpecies::EvMDIActivate(fw::MdiChild* activated, fw::MdiChild* deactivated) {
  TMDIChildDlg::EvMDIActivate(activated, deactivated);
  if (activated == this && refused_) {
    // Back after a refused deactivation: the focus goes where the error put it, whatever the
    // window clicked meanwhile did with it.
    refused_ = false;
    dialog_->FocusErrorField();
  }
  if (deactivated != this || closing) return;
  if (SendMessage(UM_COMMITEDITS) != 0) {
    refused_ = true;
    RefuseDeactivation();
    Client().PostMessage(fw::WM_MDIRESTORE, reinterpret_cast<fw::WParam>(static_cast<fw::MdiChild*>(this)));
  }
}

void TMDIEditSpecies::Destroy(int returnValue) {
  dialog_->ReleaseSpecies();
  TMDIChildDlg::Destroy(returnValue);
}

void TMDIEditSpecies::EvClose() {
  closing = true;
  TMDIChildDlg::EvClose();
}
