// The greenhouse scenario choice, its scenario editor and the irrigation amounts dialog.
#include "shell/scenariodialog.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "shell/floatvalidator.h"
#include "shell/numberfields.h"
#include "shell/shellmessages.h"
#include "shell/producttexts.h"

namespace {

constexpr int kScenarioHelp = 49;
constexpr int kScenarioParamsHelp = 51;
constexpr int kIrrigationHelp = 53;
constexpr std::size_t kSelectedNameChars = 79;
constexpr const char* kFileErrorCaption = "VDwin File Error";

// The edit id and range of each editable scenario value, in ScenarioKey order 0..15.
struct ValueEdit {
  int id;
  float min;
  float max;
};
constexpr ValueEdit kValueEdits[16] = {
    {112, 0.0f, 90.0f},                                          // EQULAT
    {102, -20.0f, 20.0f}, {115, -0.2f, 0.2f},                    // WINMININC, WINMINLAT
    {114, -20.0f, 20.0f}, {116, -0.2f, 0.2f},                    // SUMMININC, SUMMINLAT
    {107, -20.0f, 20.0f},                                        // EQUMININC
    {103, -20.0f, 20.0f}, {109, -0.2f, 0.2f},                    // WINMAXINC, WINMAXLAT
    {108, -20.0f, 20.0f}, {110, -0.2f, 0.2f},                    // SUMMAXINC, SUMMAXLAT
    {111, -20.0f, 20.0f},                                        // EQUMAXINC
    {119, -200.0f, 200.0f}, {121, -4.0f, 4.0f},                  // WINRAININC, WINRAINLAT
    {120, -200.0f, 200.0f}, {122, -4.0f, 4.0f},                  // SUMRAININC, SUMRAINLAT
    {123, -200.0f, 200.0f},                                      // EQURAININC
};

constexpr const char* kProtectedDelete = "This scenario is protected and cannot be deleted.";
constexpr const char* kProtectedEdit = "This scenario is protected and cannot be edited.";

void ShowStoreFailure(fw::Window* owner, const std::string& reason) {
  std::string text = "The scenario file could not be written, so the change was not stored.";
  if (!reason.empty()) text += "\n\n" + reason;
  fw::MessageBox(owner, text, kFileErrorCaption, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
}

// Tells what a rewrite of the scenario file read in of another program's changes.
void ShowMergeNote(fw::Window* owner, VDScenarioSet& set) {
  if (const std::string note = set.TakeMergeNote(); !note.empty())
    fw::MessageBox(owner, note, vdwin::kProductName, fw::MB_OK | fw::MB_ICONINFORMATION | fw::MB_TASKMODAL);
}

// The editor refuses a name the scenario set could not store, and stays open for another. A
// read-only editor shows a protected scenario: nothing can be typed and OK only closes it.
class ScenarioEditor : public DlgGlyph {
 public:
  ScenarioEditor(fw::Window* parent, const LQRSstring& original, bool readOnly)
      : DlgGlyph(parent, "DLG_SCENPARAMS", kScenarioParamsHelp, false, true), original(original), readOnly(readOnly) {
    nameEdit = new fw::Edit(this, 106, sizeof(ScenarioEditTransfer::name));
    edits.push_back(nameEdit);
    for (const ValueEdit& v : kValueEdits) {
      auto* edit = new fw::Edit(this, v.id, sizeof(ScenarioEditTransfer::value[0]));
      edit->SetValidator(new TFloatValidator(v.min, v.max));
      // A stored value outside the range is refused only once the user edits it.
      edit->SetUneditedTextPasses(true);
      edits.push_back(edit);
    }
  }

  void SetupWindow() override {
    DlgGlyph::SetupWindow();
    for (fw::Edit* edit : edits) edit->SetReadOnly(readOnly);
  }

  bool CanClose() override {
    if (readOnly) return true;
    if (!DlgGlyph::CanClose()) return false;  // the values' range messages come first
    const std::string name = nameEdit->GetText();
    std::string problem;
    LQRSstring stored;
    if (name.find_first_not_of(' ') == std::string::npos) {
      problem = "Please give the scenario a name.";
    } else if (GetScenarioSet() && GetScenarioSet()->ExistsIgnoringCase(name, &stored) && stored != original) {
      // Names that differ only in letter case would make the choice of the current scenario,
      // which ignores case, ambiguous.
      problem = stored == name ? "There is already a scenario named \"" + name + "\". Please choose another name."
                               : "There is already a scenario named \"" + stored +
                                     "\", which differs only in letter case. Please choose another name.";
    }
    if (problem.empty()) return true;
    fw::MessageBox(this, problem, vdwin::kProductName, fw::MB_ICONEXCLAMATION | fw::MB_OK);
    nameEdit->SetFocus();
    return false;
  }

 private:
  LQRSstring original;
  bool readOnly;
  fw::Edit* nameEdit;
  std::vector<fw::Edit*> edits;
};

bool SameScenario(const ClimVar& a, const ClimVar& b) {
  if (a.GetName() != b.GetName()) return false;
  for (int k = 0; k < SCENARIO_KEY_COUNT; ++k)
    if (a.Get(k) != b.Get(k)) return false;
  return true;
}

// Puts the edited scenario into the set in place of the original (none for a new one). A
// refused addition leaves the original stored.
bool StoreScenario(VDScenarioSet& set, const LQRSstring& original, const ClimVar& edited) {
  if (original.empty()) return set.Add(&edited);
  if (set.IsProtected(original)) return false;
  if (!edited.GetName().EqualsNoCase(original)) {
    // Renamed: the new one is in before the old one goes.
    if (!set.Add(&edited)) return false;
    return set.Remove(original);
  }
  // The same scenario, perhaps with its name's letter case changed.
  ClimVar old;
  if (!set.Find(original, &old)) return set.Add(&edited);
  if (SameScenario(old, edited)) return true;  // nothing edited: the file stays as it is
  if (!set.Remove(original)) return false;
  if (set.Add(&edited)) return true;
  set.Add(&old);
  return false;
}

}  // namespace

ScenarioDialog::ScenarioDialog(fw::Window* parent)
    : DlgGlyph(parent, "DLG_SCENARIO", kScenarioHelp, false, true) {
  list = new fw::ListBox(this, 101);
  OnNotify(101, fw::LBN_DBLCLK, [this] {
    UpdateButtons();
    CmEdit();
  });
  OnNotify(101, fw::LBN_SELCHANGE, [this] { UpdateButtons(); });
  OnCommand(102, [this] { CmEdit(); });
  OnCommand(103, [this] { CmNew(); });
  OnCommand(104, [this] { CmDelete(); });
}

ScenarioDialog::~ScenarioDialog() = default;

void ScenarioDialog::SetupWindow() {
  DlgGlyph::SetupWindow();
  FillList();
  Find();
  UpdateButtons();
}

void ScenarioDialog::UpdateButtons() {
  const bool selected = list->GetSelIndex() >= 0;
  for (int id : {102, 104}) EnableControl(id, selected);
}

void ScenarioDialog::FillList() {
  list->ClearList();
  VDScenarioSet* set = GetScenarioSet();
  if (!set) return;
  ClimVar scenario;
  for (bool more = set->First(&scenario); more; more = set->Next(&scenario)) list->AddString(scenario.GetName());
}

void ScenarioDialog::Find() {
  TGlobalOptions* options = GetOptions();
  const LQRSstring current = options ? options->CurrentGreenhouse : LQRSstring();
  if (current.empty()) {
    list->SetSelIndex(list->GetCount() > 0 ? 0 : -1);
    return;
  }
  // The scenario of that name comes before one whose name merely begins with it.
  for (int row = 0; row < list->GetCount(); ++row) {
    if (LQRSstring(list->GetString(row)).EqualsNoCase(current)) {
      list->SetSelIndex(row);
      return;
    }
  }
  if (list->SetSelString(current, -1) == fw::LB_ERR) list->SetSelIndex(-1);
}

void ScenarioDialog::CmEdit() {
  if (list->GetSelIndex() < 0) return;  // Edit is disabled then; a blank form would make a new one
  const LQRSstring name = list->GetSelString(kSelectedNameChars);
  if (TGlobalOptions* options = GetOptions()) options->CurrentGreenhouse = name;
  EditScenario(name);
}

void ScenarioDialog::CmNew() { EditScenario(LQRSstring()); }

void ScenarioDialog::CmDelete() {
  const int row = list->GetSelIndex();
  if (row < 0) return;  // nothing to ask about
  const std::string name = list->GetSelString(kSelectedNameChars);
  char question[160];
  std::snprintf(question, sizeof question, "Are you sure you want to delete the scenario \"%s\"?", name.c_str());
  if (fw::MessageBox(this, question, "Deleting Scenario", fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_TASKMODAL) !=
      fw::IDYES)
    return;
  VDScenarioSet* set = GetScenarioSet();
  const bool removed = set && set->Remove(name);
  if (set) ShowMergeNote(this, *set);
  if (!removed) {
    // A scenario that is still there and not protected was refused by the file write.
    if (set && set->Exists(name) && !set->IsProtected(name)) {
      ShowStoreFailure(this, set->LastWriteError());
    } else {
      fw::MessageBox(this, kProtectedDelete, fw::DefaultBoxCaption(), fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    }
    return;
  }
  const int left = list->DeleteString(row);
  list->SetSelIndex(left > 0 ? std::min(row, left - 1) : -1);
  UpdateButtons();
}

void ScenarioDialog::CmOk() {
  if (TGlobalOptions* options = GetOptions()) options->CurrentGreenhouse = list->GetSelString(kSelectedNameChars);
  BroadcastScenarioChanged();
  DlgGlyph::CmOk();
}

void ScenarioDialog::EditScenario(const LQRSstring& name) {
  VDScenarioSet* set = GetScenarioSet();
  if (!set) return;
  ClimVar scenario;
  if (!name.empty() && !set->Find(name, &scenario)) {
    fw::MessageBox(this, "\n\nProblem reading scenario from file.", kFileErrorCaption,
                   fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    return;
  }
  if (name.empty() && set->GetCount() >= VDScenarioSet::MaxScenarios) {
    fw::MessageBox(this,
                   "The scenario file already holds 20 scenarios, as many as it can.\n"
                   "Please delete one before adding another.",
                   vdwin::kProductName, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    return;
  }

  const bool readOnly = !name.empty() && set->IsProtected(name);
  if (readOnly) fw::MessageBox(this, kProtectedEdit, fw::DefaultBoxCaption(), fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);

  ScenarioEditTransfer buffer{};
  PutFieldText(buffer.name, scenario.GetName());
  const std::string shownName = FieldText(buffer.name);
  for (int i = 0; i < 16; ++i) PutFieldText(buffer.value[i], NumberFieldText(scenario.Get(i)));

  ScenarioEditor editor(this, name, readOnly);
  editor.SetTransferBuffer(&buffer, sizeof buffer);
  if (editor.Execute() != fw::IDOK || readOnly) return;

  // A field left as shown keeps its exact value; values 16 to 18 keep what the set held (0 for
  // a new scenario).
  // A name cut to fit its field keeps its full length while it is not edited.
  if (FieldText(buffer.name) != shownName) scenario.SetName(FieldText(buffer.name));
  for (int i = 0; i < 16; ++i) scenario.Set(i, StoredFieldValue(FieldText(buffer.value[i]), scenario.Get(i)));
  if (!StoreScenario(*set, name, scenario)) ShowStoreFailure(this, set->LastWriteError());
  ShowMergeNote(this, *set);

  FillList();
  int row = -1;
  for (int i = 0; i < list->GetCount() && row < 0; ++i)
    if (list->GetString(i) == scenario.GetName()) row = i;
  list->SetSelIndex(row);
  UpdateButtons();
}

int EditIrrigation(fw::Window* parent) {
  TGlobalOptions* options = GetOptions();
  if (!options) return fw::IDCANCEL;
  DlgGlyph dialog(parent, "DLG_IRRIGATION", kIrrigationHelp, false, true);
  IrrigationTransfer buffer{};
  for (int id : {101, 102}) {
    auto* edit = new fw::Edit(&dialog, id, sizeof buffer.winter);
    edit->SetValidator(new TFloatValidator(0.0f, 200.0f));
    edit->SetUneditedTextPasses(true);
  }
  PutFieldText(buffer.winter, NumberFieldText(options->CurrentIrrigation[0]));
  PutFieldText(buffer.summer, NumberFieldText(options->CurrentIrrigation[1]));
  dialog.SetTransferBuffer(&buffer, sizeof buffer);
  const int result = dialog.Execute();
  if (result == fw::IDOK) {
    // An amount left as shown keeps its exact value.
    options->CurrentIrrigation[0] = StoredFieldValue(FieldText(buffer.winter), options->CurrentIrrigation[0]);
    options->CurrentIrrigation[1] = StoredFieldValue(FieldText(buffer.summer), options->CurrentIrrigation[1]);
    BroadcastScenarioChanged();
  }
  return result;
}

void BroadcastScenarioChanged() { fw::BroadcastToMdiChildren(UM_SCENARIOCHANGED); }

void RunGreenhouseCommand(fw::Window* mainWindow) {
  TGlobalOptions* options = GetOptions();
  const LQRSstring saved = options ? options->CurrentGreenhouse : LQRSstring();
  ScenarioDialog dialog(mainWindow);
  // Edit changes the current name before its editor opens; a choice left without OK undoes it.
  if (dialog.Execute() != fw::IDOK && options) options->CurrentGreenhouse = saved;
}

void RunIrrigationCommand(fw::Window* mainWindow) { EditIrrigation(mainWindow); }
