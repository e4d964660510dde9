// The Compare Years window and its control dialog: settings, the data-file choice and the run.
#include "analyses/compareyears.h"

#include "analyses/analysisspecies.h"
#include "analyses/datafilecheck.h"
#include "analyses/texttable.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/paths.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "results/cychartwindow.h"
#include "shell/filedescriptorlist.h"
#include "shell/shellmessages.h"
#include "shell/tableoptions.h"
#include "shell/windowopeners.h"
#include "shell/winspeciesstore.h"

// Lets the user pick one or two species and a weather data file, then runs a comparison over the
// file's years. The chosen file is checked with CompYearsRun, the same object the run later fills
// and the outputs read. Changes to species, file, scenario or data folder end in ResetRunState,
// which turns Show off and lets RunEnabled decide about Run; a successful CmRun reverses the two
// buttons. Generation separates windows of the current results from older ones. The outer window
// carries the caption and passes shell messages on to the dialog.
const char* const kCompareYearsTexts[7] = {
    "VELDRIX - Compare Years",
    "Selected species must have the same\nsoil model parameters.",
    "No greenhouse scenario.\nPlease select one using the Preferences | Scenarios | Greenhouse menu item.",
    "Irrigation not set.\nPlease set using the Preferences | Scenarios | Irrigation menu item.",
    "No columns selected.\nPlease select some using the Options button.",
    "Location Data is no longer available.\n\nNot Current Run Data...",
    "Only one year in the selected Met-Data file.\nCompare Years requires 2 or more years of data.",
};

namespace {

constexpr int kNameLimit = 50;
// Both filled into the file list and compared with the user's choice, so one constant has to serve
// both uses.
const char* const kNone = "(none)";

std::string DataDirectory() {
  const TGlobalOptions* options = GetOptions();
  return options ? std::string(options->DatDirectory) : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCYDialog

TCYDialog::TCYDialog(fw::Window* parent)
    : MDIDlgGlyph(parent, "DLG_CY", HelpContext), CompYearsRun(GetScenarioSet(), GetSpeciesStore()) {
  // The control ids run against the slot order: 121 is the first species and 120 the second. The
  // notifications below must keep the same pairing.
  Species1Combo = new fw::ComboBox(this, 121, kNameLimit);
  Species2Combo = new fw::ComboBox(this, 120, kNameLimit);
  DataFileCombo = new fw::ComboBox(this, 101, kNameLimit);
  IrrigationBox = new fw::CheckBox(this, 104);
  GreenhouseBox = new fw::CheckBox(this, 105);
  GraphRadio = new fw::RadioButton(this, 109);
  TableRadio = new fw::RadioButton(this, 110);
  FileRadio = new fw::RadioButton(this, 250);
  // A yearly graph until the graph selection says otherwise: it is the one that shows EI.
  GraphYearly = true;

  OnCommand(103, [this] { CmRun(); });
  OnCommand(112, [this] { CmShow(); });
  OnCommand(106, [this] { CmOptions(); });
  // Ticking a scenario box goes straight to ResetRunState, which may untick it again when no such
  // scenario is set.
  OnCommand(105, [this] { ResetRunState(); });
  OnCommand(104, [this] { ResetRunState(); });
  for (int radio : {109, 110, 250}) OnCommand(radio, [this] { EvOutputChoice(); });
  OnNotify(121, fw::CBN_SELCHANGE, [this] { EvSpecies1Change(); });
  OnNotify(120, fw::CBN_SELCHANGE, [this] { EvSpecies2Change(); });
  OnNotify(101, fw::CBN_SELCHANGE, [this] { EvDataFileChange(); });
  OnMessage(UM_SETTINGSCHANGED, [this](fw::WParam, fw::LParam) { return EvSpeciesListChanged(); });
  OnMessage(UM_SPECIESCHANGED, [this](fw::WParam w, fw::LParam id) { return EvSpeciesChanged(w, id); });
  OnMessage(UM_SCENARIOCHANGED, [this](fw::WParam, fw::LParam) { return EvScenarioChanged(); });
  OnMessage(UM_METBASECHANGED, [this](fw::WParam, fw::LParam) { return EvMetBaseChanged(); });
  OnMessage(UM_LOCATIONACTION,
            [this](fw::WParam action, fw::LParam request) { return EvLocationAction(action, request); });
}

// The destructor body runs before the members are destroyed, so the fields are still intact during
// this broadcast.
TCYDialog::~TCYDialog() { BroadcastControlDlgClosed(this); }

void TCYDialog::SetupWindow() {
  MDIDlgGlyph::SetupWindow();
  FillDataFiles();
  FillSpeciesNames(Species1Combo, true);
  FillSpeciesNames(Species2Combo, true);
  SelectEntry(Species1Combo, kNone);
  SelectEntry(Species2Combo, kNone);
  GraphRadio->Check();
  // Last, because it reads the check boxes. With no species id and no accepted file yet, Run and
  // Show both start disabled.
  ResetRunState();
}

// Changes only the list. DataFile and DataFileReady keep their values, so a caller with an
// accepted file must select it again or call DropDataFile.
void TCYDialog::FillDataFiles() {
  DataFileCombo->ClearList();
  for (const std::string& name : ListMatchingFiles(DataDirectory(), "*.dat")) DataFileCombo->AddString(name);
  DataFileCombo->AddString(kNone);
  SelectEntry(DataFileCombo, kNone);
}

int TCYDialog::Box(const std::string& text, unsigned flags) {
  return fw::MessageBox(this, text, kCompareYearsTexts[0], flags);
}

bool TCYDialog::GreenhouseChecked() const { return GreenhouseBox->GetCheck() == fw::BF_CHECKED; }

bool TCYDialog::IrrigationChecked() const { return IrrigationBox->GetCheck() == fw::BF_CHECKED; }

// Until the dialog has its own copy, this refers to the live options, so changes made there show
// through.
const TColumnStates& TCYDialog::Columns() const { return TableColumns ? *TableColumns : GetOptions()->CompYr; }

// One species in either slot is enough: ids 0 and 7 with an accepted file enable Run, ids 0 and 0
// do not.
bool TCYDialog::RunEnabled() const { return (Species1Id > 0 || Species2Id > 0) && DataFileReady; }

void TCYDialog::ResetRunState() {
  // The windows of the last run keep being answered from its results until the next Run.
  RunStamp = 0;
  EnableControl(112, false);
  // RunEnabled reads the current ids and DataFileReady, so callers update those fields before they
  // call this method.
  EnableControl(103, RunEnabled());
  const TGlobalOptions* options = GetOptions();
  const unsigned flags = fw::MB_ICONEXCLAMATION | fw::MB_OK | fw::MB_TASKMODAL;
  if (GreenhouseChecked() && options->CurrentGreenhouse.empty()) {
    Box(kCompareYearsTexts[2], flags);
    GreenhouseBox->Uncheck();
  }
  // Irrigation counts as unset only when both values are zero: 0 and 2.5 pass, 0 and 0 bring the
  // message and clear the box.
  if (IrrigationChecked() && options->CurrentIrrigation[0] == 0.0f && options->CurrentIrrigation[1] == 0.0f) {
    Box(kCompareYearsTexts[3], flags);
    IrrigationBox->Uncheck();
  }
}

void TCYDialog::UpdateCaption() {
  auto* window = dynamic_cast<TCompareYears*>(Parent());
  if (!window) return;
  const SpeciesStore* store = GetSpeciesStore();
  window->SetRunCaption(store->GetName(Species1Id), store->GetName(Species2Id), DataFile);
}

// The id is passed by reference so that one body serves both slots. When ChangeSpeciesCombo
// returns false, the buttons and caption stay as they are.
void TCYDialog::SpeciesChange(fw::ComboBox* combo, fw::ComboBox* other, int& id) {
  if (!ChangeSpeciesCombo(combo, other, id)) return;
  ResetRunState();
  UpdateCaption();
}

void TCYDialog::EvSpecies1Change() { SpeciesChange(Species1Combo, Species2Combo, Species1Id); }

void TCYDialog::EvSpecies2Change() { SpeciesChange(Species2Combo, Species1Combo, Species2Id); }

void TCYDialog::RefillSpecies() { RefillSpeciesCombos(Species1Combo, Species2Combo, Species1Id, Species2Id); }

fw::LResult TCYDialog::EvSpeciesListChanged() {
  // Refilling can change the chosen ids, so it comes before the button state and caption that are
  // worked out from them.
  RefillSpecies();
  ResetRunState();
  UpdateCaption();
  return 0;
}

fw::LResult TCYDialog::EvSpeciesChanged(fw::WParam, fw::LParam speciesId) {
  const int id = static_cast<int>(speciesId);
  if (id == Species1Id || id == Species2Id) EvSpeciesListChanged();
  return 0;
}

fw::LResult TCYDialog::EvScenarioChanged() {
  // The boxes are tested again here, so a ticked box whose scenario has since been emptied is
  // cleared with a message.
  ResetRunState();
  return 1;
}

fw::LResult TCYDialog::EvMetBaseChanged() {
  // The data folder can move with the base: the list shows the files of the folder now
  // configured, and a chosen file stays chosen only when it is still the one in that folder.
  const std::string chosen = DataFileReady ? FileNameOf(DataFile) : std::string();
  FillDataFiles();
  // The name alone is not enough: if a/x.dat was accepted and the folder is now b, a listed x.dat
  // gives b/x.dat, which was never checked, and the choice is dropped.
  if (!chosen.empty() && FindExactEntry(DataFileCombo, chosen) >= 0 &&
      JoinPath(DataDirectory(), chosen) == std::string(DataFile)) {
    SelectEntry(DataFileCombo, chosen);
  } else {
    DropDataFile();
  }
  // Done even when the file stays chosen, so location requests from windows already open are
  // refused until a new run.
  Generation.Withdraw();
  ResetRunState();
  UpdateCaption();
  return 0;
}

// Clears list, flag, path and verified data together so they cannot describe different files.
// Button state and caption are left to the caller.
void TCYDialog::DropDataFile() {
  SelectEntry(DataFileCombo, kNone);
  DataFileReady = false;
  DataFile = "";
  Verified = VerifiedDataFile();
}

void TCYDialog::EvDataFileChange() {
  // The whole entry: a long file name of the folder is opened as it is listed.
  const int index = DataFileCombo->GetSelIndex();
  const std::string entry = index >= 0 ? DataFileCombo->GetString(index) : DataFileCombo->GetText();
  const bool chosen = !entry.empty() && entry != kNone;
  const std::string path = chosen ? JoinPath(DataDirectory(), entry) : std::string();
  // The same accepted file again is not read again; every choice still invalidates the last
  // run's results below.
  if (!chosen) {
    // Choosing "(none)" reads nothing into the run, so Generation is not withdrawn and open result
    // windows are still answered.
    DropDataFile();
  } else if (!DataFileReady || path != std::string(DataFile)) {
    DataFileCheck check(this, CompYearsRun);
    VerifiedDataFile verified;
    verified.path = path;
    bool accepted = check.Check(path);
    std::string unreadable;
    // A file that passes the check is still rejected if its contents cannot be taken; it then ends
    // in DropDataFile like any failed check.
    if (accepted && !verified.TakeContents(&unreadable)) {
      // Swapped for something else since it was verified.
      check.TellCannotOpen(path, unreadable);
      accepted = false;
    }
    if (accepted) {
      // The layout and check result travel with the contents, and CmRun hands the whole record to
      // the run dialog.
      verified.layout = check.Layout();
      verified.result = check.Result();
      verified.years = CompYearsRun.GetNumYears();
      Verified = verified;
      DataFile = path;
      DataFileReady = true;
    } else {
      DropDataFile();
    }
    // A file read into the run replaces the years its results belonged to; a check cancelled
    // before the reading leaves them.
    if (!RunHoldsResults()) Generation.Withdraw();
  }
  ResetRunState();
  UpdateCaption();
}

void TCYDialog::EvOutputChoice() {
  const bool file = FileRadio->GetCheck() == fw::BF_CHECKED;
  SetControlText(112, file ? "&Create" : "Sho&w");
  // The text file is written with a fixed set of columns, so there are no options to choose for
  // it.
  EnableControl(106, !file);
}

void TCYDialog::CmOptions() {
  if (GraphRadio->GetCheck() == fw::BF_CHECKED) {
    SelectGraph();
    return;
  }
  EditTableOptions();
}

bool TCYDialog::SelectGraph() {
  const SpeciesStore* store = GetSpeciesStore();
  const LQRSstring name1 = Species1Id > 0 ? store->GetName(Species1Id) : LQRSstring();
  const LQRSstring name2 = Species2Id > 0 ? store->GetName(Species2Id) : LQRSstring();
  TCYGraphSelDlg dialog(name1, name2, GraphIndices, GraphSlot, GraphYearly, this);
  // Cancel returns before any answer is copied back. ShowGraph then draws nothing if it had to ask
  // for a choice.
  if (dialog.Execute() != fw::IDOK) return false;
  GraphSlot = dialog.GetSpeciesSlot();
  GraphYearly = dialog.IsYearly();
  for (int id = 0; id < ResultIds; ++id) GraphIndices[id] = dialog.IsSelected(id);
  GraphChosen = true;
  return true;
}

void TCYDialog::EditTableOptions() {
  // The copy is made once, at the first edit, and stays even if that edit is cancelled. Later
  // changes to the options' columns no longer reach this dialog.
  if (!TableColumns) TableColumns = std::make_unique<TColumnStates>(GetOptions()->CompYr);
  CYTableOptions(TableColumns.get(), this);
}

bool TCYDialog::ConfirmSpeciesWarnings(int id1, int id2) {
  // The leading :: is required, since the member of the same name hides the free function.
  return ::ConfirmSpeciesWarnings(this, kCompareYearsTexts[0], id1, id2);
}

void TCYDialog::CmRun() {
  RunStamp = static_cast<std::int32_t>(fw::Now());
  // Windows made before this press belong to the previous results.
  Generation.NewRun();
  // The early returns from here to the parameter check leave the buttons untouched, so Run can be
  // pressed again.
  if (!FlushSpeciesEdits(Species1Id, Species2Id)) return;
  if (!ConfirmSpeciesWarnings(Species1Id, Species2Id)) return;
  // With a single species there is nothing to compare; with two, both parameter checks must pass.
  if (Species1Id > 0 && Species2Id > 0) {
    const SpeciesStore* store = GetSpeciesStore();
    const LQRSstring name1 = store->GetName(Species1Id), name2 = store->GetName(Species2Id);
    if (!CommonSTRMAX(name1, name2) || !CommonPETCF(name1, name2)) {
      Box(kCompareYearsTexts[1], fw::MB_ICONEXCLAMATION | fw::MB_OK);
      return;
    }
  }
  // Kept apart from the boxes, because captions and file headers must describe the run even after
  // the user changes a box.
  RunGreenhouse = GreenhouseChecked();
  RunIrrigation = IrrigationChecked();
  TCYRunDlg run(Species1Id, Species2Id, Verified, &CompYearsRun, RunGreenhouse, RunIrrigation, this);
  const bool succeeded = run.Execute() == fw::IDOK;
  // Tested before the outcome is used: with the file dropped, ResetRunState has to set the
  // buttons, not the success flag.
  if (run.DataFileChanged()) {
    // Its years are gone; the file must be chosen and checked again before a run.
    Generation.Withdraw();
    DropDataFile();
    ResetRunState();
    UpdateCaption();
    return;
  }
  EnableControl(112, succeeded);
  // After success Run stays off until a setting changes; after a failed or cancelled run it stays
  // on for another try.
  EnableControl(103, !succeeded);
}

// ---------------------------------------------------------------------------------------------
// TCompareYears

TCompareYears::TCompareYears(fw::MdiClient& parent, const char* title)
    : TMDIChildDlg(parent, title, new TCYDialog(nullptr), true) {
  dialog_ = static_cast<TCYDialog*>(GetClientWindow());
  SetIcon("ICON_COMPYR");
  // The lambda captures the message by value, since the loop variable is gone by the time it is
  // called. Location requests are not forwarded here; the dialog has its own handler.
  for (std::uint32_t message : {UM_SETTINGSCHANGED, UM_SPECIESCHANGED, UM_SCENARIOCHANGED, UM_METBASECHANGED})
    OnMessage(message, [this, message](fw::WParam w, fw::LParam l) { return dialog_->SendMessage(message, w, l); });
}

void TCompareYears::SetRunCaption(const LQRSstring& species1Name, const LQRSstring& species2Name,
                                  const LQRSstring& dataFileText) {
  SetCaption(LocationCaption(species1Name, species2Name, dataFileText, kCompareYearsTexts[0]));
}

void InstallCompareYearsOpener() {
  // Only registers the opener; a window is created each time the opener is called.
  SetWindowOpener(AnalysisWindow::CompareYears, [](fw::MdiClient& client) {
    auto* window = new TCompareYears(client, "Compare Years");
    client.Invalidate();
    window->Create();
  });
}
