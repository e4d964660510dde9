// The Compare Locations window and its control dialog.
#include "analyses/compareloc.h"

#include "analyses/analysisspecies.h"
#include "analyses/clrundlg.h"
#include "analyses/mapoutput.h"
#include "analyses/texttable.h"
#include "engine/soilmodelguard.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/paths.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "shell/shellmessages.h"
#include "shell/tableoptions.h"
#include "shell/windowopeners.h"
#include "shell/winspeciesstore.h"

// Lets the user pick up to two species, a location selection and scenarios, runs them through
// TCLRunDlg and keeps the results in the dialog's own CompLoc. Changes to these inputs end in
// ResetRunState, which turns Show off and decides whether Run is allowed; a successful CmRun turns
// Show on. The frame window passes the shell's change messages to the dialog, and the dialog sends
// its caption back to the frame. The texts are picked by index here and by the run dialog and file
// writer, so their order must not change.
const char* const kCompareLocationsTexts[10] = {
    "VELDRIX - Compare Locations",
    "There are no locations in the database matching the selected location set. Use WxVault to add suitable "
    "locations.",
    "Selected species must have the same soil model parameters.",
    "No columns selected.\nPlease select some using the Options button.",
    "\n\nPlease specify a map to display.",
    "Warning:  You have chosen to create a large table.  This table will take a long time.\nDo you wish to "
    "proceed?",
    "No greenhouse scenario.\nPlease select one using the Preferences | Scenarios | Greenhouse menu item.",
    "Irrigation not set.\nPlease set using the Preferences | Scenarios | Irrigation menu item.",
    "Location Data is no longer available.\n\nNot Current Run Data...",
    "Problem opening temporary mapping file ..",
};

namespace {

constexpr int kNameLimit = 50;
// Both the species entry selected at start and the selection name stored when a new met base
// leaves no file chosen.
const char* const kNone = "(none)";

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCLDialog

TCLDialog::TCLDialog(fw::Window* parent)
    : MDIDlgGlyph(parent, "DLG_CL", HelpContext), CompLocRun(GetScenarioSet(), GetSpeciesStore()) {
  const TGlobalOptions* options = GetOptions();
  SelectionList = new FileDescriptorList(options ? options->SelDirectory.c_str() : "", "*.sel", 80, this, 101);
  IrrigationBox = new fw::CheckBox(this, 104);
  GreenhouseBox = new fw::CheckBox(this, 105);
  // The control numbers run against the slots: 121 is species 1 and 120 is species 2. The
  // CBN_SELCHANGE handlers below rely on the same pairing.
  Species1Combo = new fw::ComboBox(this, 121, kNameLimit);
  Species2Combo = new fw::ComboBox(this, 120, kNameLimit);
  MapRadio = new fw::RadioButton(this, 109);
  TableRadio = new fw::RadioButton(this, 110);
  FileRadio = new fw::RadioButton(this, 250);

  OnCommand(103, [this] { CmRun(); });
  OnCommand(112, [this] { CmShow(); });
  OnCommand(106, [this] { CmOptions(); });
  // Ticking a scenario box goes through ResetRunState, which also unticks it again when no such
  // scenario is set in the options.
  OnCommand(105, [this] { ResetRunState(); });
  OnCommand(104, [this] { ResetRunState(); });
  for (int radio : {109, 110, 250}) OnCommand(radio, [this] { EvOutputChoice(); });
  OnNotify(121, fw::CBN_SELCHANGE, [this] { EvSpecies1Change(); });
  OnNotify(120, fw::CBN_SELCHANGE, [this] { EvSpecies2Change(); });
  OnNotify(101, fw::CBN_SELCHANGE, [this] { EvSelectionChange(); });
  OnMessage(UM_SETTINGSCHANGED, [this](fw::WParam, fw::LParam) { return EvSpeciesListChanged(); });
  OnMessage(UM_SPECIESCHANGED, [this](fw::WParam, fw::LParam id) { return EvSpeciesEdited(id); });
  OnMessage(UM_SCENARIOCHANGED, [this](fw::WParam, fw::LParam) { return EvScenarioChanged(); });
  OnMessage(UM_METBASECHANGED, [this](fw::WParam, fw::LParam) { return EvMetBaseChanged(); });
  OnMessage(UM_LOCATIONACTION,
            [this](fw::WParam action, fw::LParam request) { return EvLocationAction(action, request); });
}

TCLDialog::~TCLDialog() {
  // A negative location closes the Result Details popup, so it does not outlive the dialog that
  // fills it.
  ShowResultDetails(-1);
  BroadcastControlDlgClosed(this);
}

void TCLDialog::SetupWindow() {
  MDIDlgGlyph::SetupWindow();
  FillSpeciesNames(Species1Combo, true);
  FillSpeciesNames(Species2Combo, true);
  SelectEntry(Species1Combo, kNone);
  SelectEntry(Species2Combo, kNone);
  MapRadio->Check();
  // Comes last: with both species ids 0 and no selection it leaves Run and Show disabled.
  ResetRunState();
}

int TCLDialog::Box(const std::string& text, const char* title, unsigned flags) {
  return fw::MessageBox(this, text, title, flags);
}

bool TCLDialog::GreenhouseChecked() const { return GreenhouseBox->GetCheck() == fw::BF_CHECKED; }

bool TCLDialog::IrrigationChecked() const { return IrrigationBox->GetCheck() == fw::BF_CHECKED; }

const TColumnStates& TCLDialog::YearlyColumns() const { return TableColumns ? *TableColumns : GetOptions()->CompLocYr; }

void TCLDialog::ResetRunState() {
  // The windows of the last run keep being answered from its results until the next Run.
  RunStamp = 0;
  EnableControl(112, false);
  // One species is enough: ids 0 and 7 with a selection chosen enable Run, while ids 0 and 0 never
  // do.
  EnableControl(103, (Species1Id > 0 || Species2Id > 0) && SelectionChosen == 1);
  const TGlobalOptions* options = GetOptions();
  const unsigned flags = fw::MB_ICONEXCLAMATION | fw::MB_OK | fw::MB_TASKMODAL;
  if (GreenhouseChecked() && options->CurrentGreenhouse.empty()) {
    Box(kCompareLocationsTexts[6], kCompareLocationsTexts[0], flags);
    GreenhouseBox->Uncheck();
  }
  // Irrigation counts as unset only when both values are exactly zero; 0 and 2.5 pass.
  if (IrrigationChecked() && options->CurrentIrrigation[0] == 0.0f && options->CurrentIrrigation[1] == 0.0f) {
    Box(kCompareLocationsTexts[7], kCompareLocationsTexts[0], flags);
    IrrigationBox->Uncheck();
  }
}

void TCLDialog::UpdateCaption() {
  // Under any other kind of parent there is no run caption to set, so the call does nothing.
  auto* window = dynamic_cast<TCompareLocations*>(Parent());
  if (!window) return;
  const SpeciesStore* store = GetSpeciesStore();
  const char* descriptor = SelectionChosen == 1 ? SelectionList->GetSelDescriptor() : nullptr;
  window->SetRunCaption(store->GetName(Species1Id), store->GetName(Species2Id), descriptor ? descriptor : "");
}

void TCLDialog::SpeciesChange(fw::ComboBox* combo, fw::ComboBox* other, int& id) {
  // id refers to Species1Id or Species2Id and is updated by the shared helper. When the helper
  // returns false, the results and caption stay as they are.
  if (!ChangeSpeciesCombo(combo, other, id)) return;
  ResetRunState();
  UpdateCaption();
}

void TCLDialog::EvSpecies1Change() { SpeciesChange(Species1Combo, Species2Combo, Species1Id); }

void TCLDialog::EvSpecies2Change() { SpeciesChange(Species2Combo, Species1Combo, Species2Id); }

void TCLDialog::RefillSpecies() { RefillSpeciesCombos(Species1Combo, Species2Combo, Species1Id, Species2Id); }

fw::LResult TCLDialog::EvSpeciesListChanged() {
  RefillSpecies();
  ResetRunState();
  UpdateCaption();
  return 0;
}

fw::LResult TCLDialog::EvSpeciesEdited(fw::LParam speciesId) {
  const int id = static_cast<int>(speciesId);
  // Editing a species that is in neither slot leaves the current results usable.
  if (id == Species1Id || id == Species2Id) EvSpeciesListChanged();
  return 0;
}

fw::LResult TCLDialog::EvScenarioChanged() {
  // Also unticks a scenario box whose scenario has just been removed from the options.
  ResetRunState();
  return 1;
}

fw::LResult TCLDialog::EvMetBaseChanged() {
  // The list must be refilled first, since the chosen file is then read back from it.
  SelectionList->SetDirectory(GetOptions()->SelDirectory);
  const char* chosen = SelectionList->GetSelFileName();
  SelectionFile = chosen ? chosen : kNone;
  SelectionChosen = chosen ? 1 : 0;
  // The run's locations were those of the old base.
  Generation.Withdraw();
  ResetRunState();
  UpdateCaption();
  return 0;
}

void TCLDialog::EvSelectionChange() {
  const char* chosen = SelectionList->GetSelFileName();
  const std::string name = chosen ? chosen : "";
  // Choosing the same file again keeps the results, the buttons and the map.
  if (name == SelectionFile) return;
  SelectionChosen = name.empty() ? 0 : 1;
  SelectionFile = name;
  ResetRunState();
  UpdateCaption();
  // A selection brings the map it was last shown on.
  MapFile = SelectionChosen ? ReadMapAssociation(GetOptions()->IniFile, SelectionFile) : std::string();
}

void TCLDialog::EvOutputChoice() {
  // One button serves all three outputs, so its caption follows the choice. Options is disabled
  // for files because CmOptions handles just the map and the table.
  const bool file = FileRadio->GetCheck() == fw::BF_CHECKED;
  SetControlText(112, file ? "&Create" : "Sho&w");
  EnableControl(106, !file);
}

void TCLDialog::CmOptions() {
  if (MapRadio->GetCheck() == fw::BF_CHECKED) {
    MapOptions();
    return;
  }
  TableOptions();
}

void TCLDialog::TableOptions() {
  // The first opening copies the options' columns. From then on YearlyColumns returns this copy,
  // and later changes to the options no longer reach this dialog.
  if (!TableColumns) TableColumns = std::make_unique<TColumnStates>(GetOptions()->CompLocYr);
  CLYearlyTableOptions(TableColumns.get(), this);
}

bool TCLDialog::ConfirmSpeciesWarnings(int id1, int id2) {
  return ::ConfirmSpeciesWarnings(this, kCompareLocationsTexts[0], id1, id2);
}

bool TCLDialog::FlushSpeciesEdits() { return ::FlushSpeciesEdits(Species1Id, Species2Id); }

// Flushes pending species edits, asks the species warnings, installs the soil values and then runs
// the modal run dialog. The stamp and the new generation are set before these checks, so windows
// of earlier results count as old even when a check stops the run.
void TCLDialog::CmRun() {
  RunStamp = static_cast<std::int32_t>(fw::Now());
  // Windows made before this press belong to the previous results.
  Generation.NewRun();
  // Comes before the warnings and the soil guard, so that both work on values the editors have
  // already stored. An editor that cannot store its value stops the run.
  if (!FlushSpeciesEdits()) return;
  if (!ConfirmSpeciesWarnings(Species1Id, Species2Id)) return;

  const SpeciesStore* store = GetSpeciesStore();
  // An empty slot hands the guard an empty name rather than asking the store for id 0.
  const LQRSstring name1 = Species1Id > 0 ? store->GetName(Species1Id) : LQRSstring();
  const LQRSstring name2 = Species2Id > 0 ? store->GetName(Species2Id) : LQRSstring();
  bool succeeded = false;
  {
    // The run's soil-model values stand in the options for the whole run dialog.
    SoilModelGuard soil(name1, name2);
    // The options hold one set of soil values for the run, so two species that differ in them
    // cannot run together.
    if (!soil.Installed()) {
      Box(kCompareLocationsTexts[2], "Error", fw::MB_ICONEXCLAMATION | fw::MB_OK);
      return;
    }
    // Kept apart from the check boxes: titles and marks of the results use these copies, so
    // ticking a box later does not relabel a finished run.
    RunGreenhouse = GreenhouseChecked();
    RunIrrigation = IrrigationChecked();
    TCLRunDlg run(Species1Id, Species2Id, JoinPath(GetOptions()->SelDirectory, SelectionFile), &CompLocRun,
                  RunGreenhouse, RunIrrigation, this);
    // Execute must finish inside this block, because the guard ends at the closing brace.
    succeeded = run.Execute() == fw::IDOK;
  }
  // Exactly one of the two buttons is enabled: after success Run stays off until a setting
  // changes, and after a failed or cancelled run it can be pressed again.
  EnableControl(112, succeeded);
  EnableControl(103, !succeeded);
}

// ---------------------------------------------------------------------------------------------
// TCompareLocations

TCompareLocations::TCompareLocations(fw::MdiClient& parent, const char* title)
    : TMDIChildDlg(parent, title, new TCLDialog(nullptr), true) {
  // The cast holds because the client window is the TCLDialog handed to the base constructor just
  // above.
  dialog_ = static_cast<TCLDialog*>(GetClientWindow());
  SetIcon("ICON_COMPLOC");
  OnMessage(UM_SETTINGSCHANGED,
            [this](fw::WParam, fw::LParam) { return dialog_->SendMessage(UM_SETTINGSCHANGED, 0, 0); });
  // Unlike its neighbours this passes both parameters on, since the dialog reads the edited
  // species' id from the second one.
  OnMessage(UM_SPECIESCHANGED,
            [this](fw::WParam w, fw::LParam l) { return dialog_->SendMessage(UM_SPECIESCHANGED, w, l); });
  OnMessage(UM_SCENARIOCHANGED,
            [this](fw::WParam, fw::LParam) { return dialog_->SendMessage(UM_SCENARIOCHANGED, 0, 0); });
  OnMessage(UM_METBASECHANGED,
            [this](fw::WParam, fw::LParam) { return dialog_->SendMessage(UM_METBASECHANGED, 0, 0); });
}

void TCompareLocations::SetRunCaption(const LQRSstring& species1, const LQRSstring& species2,
                                      const LQRSstring& selection) {
  SetCaption(LocationCaption(species1, species2, selection, kCompareLocationsTexts[0]));
}

void InstallCompareLocationsOpener() {
  // Nothing is created here; the shell gets a function that makes a new window on each call.
  SetWindowOpener(AnalysisWindow::CompareLocations, [](fw::MdiClient& client) {
    auto* window = new TCompareLocations(client, "Compare Locations");
    client.Invalidate();
    window->Create();
  });
}
