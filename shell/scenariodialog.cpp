// The greenhouse scenario choice, its scenario editor and the irrigation amounts dialog.
#include "shell/scenariodialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/climate.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "shell/floatvalidator.h"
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

// The caption the framework gives a box that names none.
std::string DefaultCaption() {
  fw::Application* app = fw::GetApplication();
  return app ? app->GetName() : std::string("VDWIN");
}

// Puts the text into a transfer field of that size, cut to fit as the edit would cut it.
void CopyIntoField(char* field, std::size_t size, const std::string& text) {
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

std::string FormatValue(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

void ShowStoreFailure(fw::Window* owner, const std::string& reason) {
  std::string text = "The scenario file could not be written, so the change was not stored.";
  if (!reason.empty()) text += "\n\n" + reason;
  fw::MessageBox(owner, text, kFileErrorCaption, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
}

// The editor refuses a name the scenario set could not store, and stays open for another.
class ScenarioEditor : public DlgGlyph {
 public:
  ScenarioEditor(fw::Window* parent, const LQRSstring& original)
      : DlgGlyph(parent, "DLG_SCENPARAMS", kScenarioParamsHelp, false, true), original(original) {
    nameEdit = new fw::Edit(this, 106, sizeof(ScenarioEditTransfer::name));
    for (const ValueEdit& v : kValueEdits) {
      auto* edit = new fw::Edit(this, v.id, sizeof(ScenarioEditTransfer::value[0]));
      edit->SetValidator(new TFloatValidator(v.min, v.max));
    }
  }

  bool CanClose() override {
    if (!DlgGlyph::CanClose()) return false;  // the values' range messages come first
    const std::string name = nameEdit->GetText();
    std::string problem;
    if (name.find_first_not_of(' ') == std::string::npos) {
      problem = "Please give the scenario a name.";
    } else if (name != original && GetScenarioSet() && GetScenarioSet()->Exists(name)) {
      problem = "There is already a scenario named \"" + name + "\". Please choose another name.";
    }
    if (problem.empty()) return true;
    fw::MessageBox(this, problem, vdwin::kProductName, fw::MB_ICONEXCLAMATION | fw::MB_OK);
    nameEdit->SetFocus();
    return false;
  }

 private:
  LQRSstring original;
  fw::Edit* nameEdit;
};

// Puts the edited scenario into the set in place of the original (none for a new one). A
// refused addition leaves the original stored.
bool StoreScenario(VDScenarioSet& set, const LQRSstring& original, const ClimVar& edited) {
  if (original.empty()) return set.Add(&edited);
  if (edited.GetName() != original) {
    // Renamed: the new one is in before the old one goes.
    if (!set.Add(&edited)) return false;
    return set.Remove(original);
  }
  ClimVar old;
  if (!set.Find(original, &old)) return set.Add(&edited);
  if (!set.Remove(original)) return false;
  if (set.Add(&edited)) return true;
  set.Add(&old);
  return false;
}

}  // namespace

ScenarioDialog::ScenarioDialog(fw::Window* parent)
    : DlgGlyph(parent, "DLG_SCENARIO", kScenarioHelp, false, true) {
  list = new fw::ListBox(this, 101);
  OnNotify(101, fw::LBN_DBLCLK, [this] { CmEdit(); });
  OnCommand(102, [this] { CmEdit(); });
  OnCommand(103, [this] { CmNew(); });
  OnCommand(104, [this] { CmDelete(); });
}

ScenarioDialog::~ScenarioDialog() = default;

void ScenarioDialog::SetupWindow() {
  DlgGlyph::SetupWindow();
  FillList();
  Find();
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
  } else if (list->SetSelString(current, -1) == fw::LB_ERR) {
    list->SetSelIndex(-1);
  }
}

void ScenarioDialog::CmEdit() {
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
  if (!set || !set->Remove(name)) {
    // A scenario that is still there was refused by the file write, not by the set.
    if (set && set->Exists(name)) {
      ShowStoreFailure(this, set->LastWriteError());
    } else {
      fw::MessageBox(this, "This scenario is protected and cannot be deleted.", DefaultCaption(),
                     fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    }
    return;
  }
  const int left = list->DeleteString(row);
  list->SetSelIndex(left > 0 ? std::min(row, left - 1) : -1);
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

  ScenarioEditTransfer buffer{};
  CopyIntoField(buffer.name, sizeof buffer.name, scenario.GetName());
  for (int i = 0; i < 16; ++i) CopyIntoField(buffer.value[i], sizeof buffer.value[i], FormatValue(scenario.Get(i)));

  ScenarioEditor editor(this, name);
  editor.SetTransferBuffer(&buffer, sizeof buffer);
  if (editor.Execute() != fw::IDOK) return;

  // Values 16 to 18 keep what the set held (0 for a new scenario).
  scenario.SetName(buffer.name);
  for (int i = 0; i < 16; ++i) scenario.Set(i, static_cast<float>(std::atof(buffer.value[i])));
  if (!StoreScenario(*set, name, scenario)) ShowStoreFailure(this, set->LastWriteError());

  FillList();
  int row = -1;
  for (int i = 0; i < list->GetCount() && row < 0; ++i)
    if (list->GetString(i) == scenario.GetName()) row = i;
  list->SetSelIndex(row);
}

int EditIrrigation(fw::Window* parent) {
  TGlobalOptions* options = GetOptions();
  if (!options) return fw::IDCANCEL;
  DlgGlyph dialog(parent, "DLG_IRRIGATION", kIrrigationHelp, false, true);
  IrrigationTransfer buffer{};
  for (int id : {101, 102}) {
    auto* edit = new fw::Edit(&dialog, id, sizeof buffer.winter);
    edit->SetValidator(new TFloatValidator(0.0f, 200.0f));
  }
  CopyIntoField(buffer.winter, sizeof buffer.winter, FormatValue(options->CurrentIrrigation[0]));
  CopyIntoField(buffer.summer, sizeof buffer.summer, FormatValue(options->CurrentIrrigation[1]));
  dialog.SetTransferBuffer(&buffer, sizeof buffer);
  const int result = dialog.Execute();
  if (result == fw::IDOK) {
    options->CurrentIrrigation[0] = static_cast<float>(std::atof(buffer.winter));
    options->CurrentIrrigation[1] = static_cast<float>(std::atof(buffer.summer));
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
