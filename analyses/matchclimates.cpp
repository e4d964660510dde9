// The Match Climates window and its control dialog.
#include "analyses/matchclimates.h"

#include <algorithm>

#include "analyses/editmaplegenddialog.h"
#include "analyses/mapoutput.h"
#include "analyses/mcmapformatdlg.h"
#include "analyses/mcrundlg.h"
#include "analyses/targetselect.h"
#include "analyses/texttable.h"
#include "engine/vdscenarioset.h"
#include "foundation/paths.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "shell/shellmessages.h"
#include "shell/tableoptions.h"
#include "shell/windowopeners.h"

// Lets the user choose targets, a location selection, months, weights and scenarios, runs the
// match on them, and hosts that dialog in an MDI window. Changes to these inputs end in
// ResetRunState, which disables Show and allows Run once there are both a target and a selection;
// a successful run turns the two buttons around. CmRun copies the inputs into RunSettings, so
// questions about the last run are answered from the copy and not from the controls. The window
// passes scenario changes down to the dialog, and the dialog sends its caption text up through its
// parent.
const char* const kMatchClimatesTitle = "VELDRIX - Match Climates";
const char* const kMCNoGreenhouse =
    "No greenhouse scenario.\nPlease select one using the Preferences | Scenarios | Greenhouse menu item.";
const char* const kMCNoIrrigation =
    "Irrigation not set.\nPlease set using the Preferences | Scenarios | Irrigation menu item.";
const char* const kMCNoColumns = "No columns selected.\nPlease select some using the Options button.";
const char* const kMCNoColumnsTitle = "Match Climates Table Problem";
const char* const kMCLargeTable =
    "Warning:  You have chosen to create a large table.  This table will take a long time.\nDo you wish to proceed?";
const char* const kMCNoLocations =
    "There are no locations in the database matching the selected location set. Use WxVault to add suitable "
    "locations.";

namespace {

// A row of the list box with no entry in Targets behind it, so a row index must be checked against
// Targets before it is used as a target.
const char* const kNone = "(none)";

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMCDialog

TMCDialog::TMCDialog(fw::Window* parent)
    : MDIDlgGlyph(parent, "DLG_MATCHCLIM", HelpContext),
      MatchRun(GetScenarioSet()),
      MatchLevel(GetOptions() ? GetOptions()->MCMinIndexToMap : 0.5f) {
  // The options may be null at this point: the match level then starts at 0.5 and the selection
  // list gets an empty directory.
  const TGlobalOptions* options = GetOptions();
  MaskStatus = new fw::Static(this, 130);
  MapRadio = new fw::RadioButton(this, 109);
  TableRadio = new fw::RadioButton(this, 110);
  FileRadio = new fw::RadioButton(this, 250);
  SetGreenhouseBox = new fw::CheckBox(this, 105);
  SetIrrigationBox = new fw::CheckBox(this, 104);
  TargetGreenhouseBox = new fw::CheckBox(this, 108);
  TargetIrrigationBox = new fw::CheckBox(this, 111);
  TargetList = new fw::ListBox(this, 102);
  SelectionList = new FileDescriptorList(options ? options->SelDirectory.c_str() : "", "*.sel", 80, this, 107);

  OnCommand(114, [this] { CmSelectTargets(); });
  OnCommand(103, [this] { CmRun(); });
  OnCommand(106, [this] { CmOptions(); });
  OnCommand(112, [this] { CmShow(); });
  // All four scenario boxes share one handler, because ticking any of them both outdates the
  // results and may ask for a scenario that has not been set.
  for (int box : {108, 111, 105, 104}) OnCommand(box, [this] { ResetRunState(); });
  OnCommand(115, [this] { CmMatchIndexWeights(); });
  OnCommand(113, [this] { CmSetMask(); });
  for (int radio : {109, 110, 250}) OnCommand(radio, [this] { EvResultTypeChanged(); });
  OnNotify(107, fw::CBN_SELCHANGE, [this] { EvSelectionChanged(); });
  OnNotify(102, fw::LBN_SELCHANGE, [this] { EvTargetSelChange(); });
  OnMessage(UM_LOCATIONACTION,
            [this](fw::WParam action, fw::LParam request) { return EvLocationAction(action, request); });
  OnMessage(UM_SCENARIOCHANGED, [this](fw::WParam, fw::LParam) { return EvScenarioChanged(); });
  OnMessage(UM_METBASECHANGED, [this](fw::WParam, fw::LParam) { return EvMetBaseChanged(); });
}

TMCDialog::~TMCDialog() {
  // Both calls stand in the destructor body, where MatchRun and the other members still exist.
  CloseResultDetails();
  BroadcastControlDlgClosed(this);
}

void TMCDialog::SetupWindow() {
  MDIDlgGlyph::SetupWindow();
  FillTargetList();
  MaskStatus->SetText(MaskStatusText(Mask));
  MapRadio->Check();
  TableRadio->Uncheck();
  FileRadio->Uncheck();
  // Run and Show start disabled, as the template has them.
}

int TMCDialog::Box(const std::string& text, const char* title, unsigned flags) {
  return fw::MessageBox(this, text, title, flags);
}

bool TMCDialog::IsGreenhouse(bool matchingSet) const {
  return (matchingSet ? SetGreenhouseBox : TargetGreenhouseBox)->GetCheck() == fw::BF_CHECKED;
}

bool TMCDialog::IsIrrigation(bool matchingSet) const {
  return (matchingSet ? SetIrrigationBox : TargetIrrigationBox)->GetCheck() == fw::BF_CHECKED;
}

bool TMCDialog::AnyGreenhouse() const { return IsGreenhouse(false) || IsGreenhouse(true); }

bool TMCDialog::AnyIrrigation() const { return IsIrrigation(false) || IsIrrigation(true); }

const TColumnStates& TMCDialog::TableColumnStates() const {
  // The dialog's own columns count once TableOptions has made them; until then the table follows
  // the columns in the global options.
  return TableColumns ? *TableColumns : GetOptions()->MatchClimYr;
}

// Answers for the last run, from the settings CmRun stored. IsGreenhouse reads the boxes instead,
// which may have been changed since.
bool TMCDialog::RunGreenhouse(bool matchingSet) const {
  return matchingSet ? RunSettings.setGreenhouse : RunSettings.targetGreenhouse;
}

bool TMCDialog::RunIrrigation(bool matchingSet) const {
  return matchingSet ? RunSettings.setIrrigation : RunSettings.targetIrrigation;
}

void TMCDialog::ResetRunState() {
  // The windows of the last run keep being answered from its results until the next Run.
  RunStamp = 0;
  // Run needs both inputs, and this is worked out afresh on each call, so removing the last target
  // disables the button again.
  EnableControl(103, !Targets.empty() && SelectionChosen);
  EnableControl(112, false);
  const TGlobalOptions* options = GetOptions();
  const unsigned flags = fw::MB_ICONEXCLAMATION | fw::MB_OK | fw::MB_TASKMODAL;
  // Both boxes are cleared whichever was ticked, since they share the one current greenhouse
  // scenario. The next call then passes this test without another message.
  if (AnyGreenhouse() && options->CurrentGreenhouse.empty()) {
    Box(kMCNoGreenhouse, kMatchClimatesTitle, flags);
    SetGreenhouseBox->Uncheck();
    TargetGreenhouseBox->Uncheck();
  }
  // Irrigation counts as unset only when both amounts are zero: 0 and 5 pass, 0 and 0 bring the
  // message.
  if (AnyIrrigation() && options->CurrentIrrigation[0] == 0.0f && options->CurrentIrrigation[1] == 0.0f) {
    Box(kMCNoIrrigation, kMatchClimatesTitle, flags);
    SetIrrigationBox->Uncheck();
    TargetIrrigationBox->Uncheck();
  }
}

void TMCDialog::UpdateTitle() {
  LQRSstring first;
  if (!Targets.empty()) {
    first = Targets.front().name;
    // Works on a copy, so the name kept in Targets is not shortened.
    first.StripTrailing();
  }
  // Under any other kind of parent, or none, the cast gives null and only the caption is skipped;
  // the run state below is still reset.
  if (auto* window = dynamic_cast<TMatchClimates*>(Parent()))
    window->UpdateCaption(first, Targets.size() > 1, SelectionChosen ? SelectionDescription : LQRSstring());
  ResetRunState();
}

void TMCDialog::FillTargetList() {
  TargetList->ClearList();
  for (const MatchTarget& target : Targets) TargetList->AddString(target.name);
  if (Targets.empty()) TargetList->AddString(kNone);
}

void TMCDialog::CmSelectTargets() {
  // The selection dialog edits a copy, so leaving it with anything but OK keeps the present
  // targets, results and caption.
  MatchTargets chosen = Targets;
  TTargetSelect dialog(chosen, this);
  if (dialog.Execute() == fw::IDOK) SetTargets(chosen);
}

void TMCDialog::SetTargets(const MatchTargets& targets) {
  // Targets beyond kMaxMatchTargets are dropped from the end; a shorter list is taken whole.
  Targets.assign(targets.begin(), targets.begin() + std::min<std::size_t>(targets.size(), kMaxMatchTargets));
  FillTargetList();
  UpdateTitle();
  // The old index could now mean another target or lie past the end of a shorter list, so the map
  // goes back to the first.
  MapTarget = 0;
  // Row 0 exists even without targets, because FillTargetList then adds the "(none)" row.
  TargetList->SetSelIndex(0);
}

void TMCDialog::EvTargetSelChange() {
  const int selected = TargetList->GetSelIndex();
  // "(none)" is no target: the map keeps showing the first.
  if (selected >= 0 && selected < static_cast<int>(Targets.size())) MapTarget = selected;
}

void TMCDialog::EvSelectionChanged() {
  const char* chosen = SelectionList->GetSelFileName();
  const std::string file = chosen ? chosen : "";
  SelectionChosen = !file.empty();
  // Choosing the same file again must not go further: it would throw away the results and replace
  // a map picked in MapOptions with the remembered one.
  if (file == SelectionFile) return;
  SelectionFile = file;
  const char* descriptor = SelectionList->GetSelDescriptor();
  SelectionDescription = SelectionChosen && descriptor ? descriptor : "";
  UpdateTitle();
  // A selection brings the map it was last shown on.
  MapFile = ReadMapAssociation(GetOptions()->IniFile, SelectionFile);
}

void TMCDialog::EvResultTypeChanged() {
  const bool file = FileRadio->GetCheck() == fw::BF_CHECKED;
  // One button serves all three result types, so its label follows the choice. Options is disabled
  // for a file because CmOptions knows only map and table settings.
  SetControlText(112, file ? "&Create" : "Sho&w");
  EnableControl(106, !file);
}

fw::LResult TMCDialog::EvScenarioChanged() {
  // The current scenario may have changed or gone, so earlier results no longer count, and boxes
  // without a scenario behind them are unticked.
  ResetRunState();
  return 1;
}

fw::LResult TMCDialog::EvMetBaseChanged() {
  // Setting the directory may change which file is selected, so the choice is read back from the
  // list afterwards. The remembered map is looked up again only if the file name differs, which
  // keeps a map the user picked.
  SelectionList->SetDirectory(GetOptions()->SelDirectory);
  const char* chosen = SelectionList->GetSelFileName();
  const std::string file = chosen ? chosen : "";
  const char* descriptor = SelectionList->GetSelDescriptor();
  SelectionChosen = !file.empty();
  SelectionDescription = SelectionChosen && descriptor ? descriptor : "";
  if (file != SelectionFile) {
    SelectionFile = file;
    MapFile = ReadMapAssociation(GetOptions()->IniFile, SelectionFile);
  }
  // A target is the location of its id only while the new base holds it under the same name.
  const std::vector<std::string> dropped = ResolveTargets(Targets, BaseLocationDirectory());
  FillTargetList();
  // Dropping a target can shift those after it, so the old index is kept only when none was
  // dropped. This must come before the row is selected below.
  if (!dropped.empty()) MapTarget = 0;
  TargetList->SetSelIndex(MapTarget);
  // The results belong to the old base.
  MatchRun.SetTargets(0, nullptr);
  Generation.Withdraw();
  UpdateTitle();
  // Told last, when the list, the caption and the buttons already agree with the new base.
  if (!dropped.empty()) Box(DroppedTargetsMessage(dropped), kMatchClimatesTitle, fw::MB_ICONEXCLAMATION | fw::MB_OK);
  return 0;
}

void TMCDialog::CmOptions() {
  // Options is disabled while the file type is chosen, so whatever is not a map here is a table.
  if (MapRadio->GetCheck() == fw::BF_CHECKED) MapOptions();
  else TableOptions();
}

void TMCDialog::TableOptions() {
  // The first use copies the global columns, and later uses go on with that copy. Edits thus stay
  // with this dialog and leave the global options alone.
  if (!TableColumns) TableColumns = std::make_unique<TColumnStates>(GetOptions()->MatchClimYr);
  MCTableOptions(TableColumns.get(), this);
}

void TMCDialog::MapOptions() {
  TGlobalOptions* options = GetOptions();
  // Choices are collected in this local record and reach the dialog and the options only after
  // confirmation. The symbol legend is the exception: its editor is handed the options' own
  // MCSymbols.
  MatchMapOptions values;
  for (const MatchTarget& target : Targets) values.targetNames.push_back(target.name);
  values.mapTarget = MapTarget;
  values.mapFile = MapFile;
  values.mapIndex = MapIndex;
  values.legend = options->MCSymbolLegend;
  values.matchLevel = MatchLevel;
  const bool confirmed = EditMatchMapOptions(this, values, options->MapDirectory, [options](fw::Window* parent) {
    TEditMapLegendDialog legend(&options->MCSymbols, parent);
    legend.Execute();
  });
  if (!confirmed) return;
  MapTarget = values.mapTarget;
  // Without targets the list holds only "(none)", and there is no target row to select.
  if (!Targets.empty()) TargetList->SetSelIndex(MapTarget);
  MapIndex = values.mapIndex;
  options->MCSymbolLegend = values.legend;
  MapFile = values.mapFile;
  MatchLevel = values.matchLevel;
  // Remembers the map for the chosen selection; nothing is written without both names.
  RememberMapAssociation(this, kMatchClimatesTitle, options->IniFile, SelectionFile, MapFile);
}

void TMCDialog::CmSetMask() {
  // A mask dialog that answers false leaves the results valid and Show as it was.
  if (!EditMonthMask(this, Mask)) return;
  MaskStatus->SetText(MaskStatusText(Mask));
  ResetRunState();
}

void TMCDialog::CmMatchIndexWeights() {
  if (Weights.Edit(this)) ResetRunState();
}

void TMCDialog::CmRun() {
  // Marks the run as current; ResetRunState puts the stamp back to 0 as soon as an input changes.
  RunStamp = static_cast<std::int32_t>(fw::Now());
  // Windows made before this press belong to the previous results.
  Generation.NewRun();
  MatchRunSettings settings;
  settings.targetIds = TargetIds(Targets);
  settings.selectionPath = JoinPath(GetOptions()->SelDirectory, SelectionFile);
  settings.months = Mask;
  settings.targetGreenhouse = IsGreenhouse(false);
  settings.targetIrrigation = IsIrrigation(false);
  settings.setGreenhouse = IsGreenhouse(true);
  settings.setIrrigation = IsIrrigation(true);
  // The copy below takes as many weights as Effective returns, so settings.weights must have room
  // for all of them.
  const auto weights = Weights.Effective();
  std::copy(weights.begin(), weights.end(), settings.weights);

  // From here on RunGreenhouse and RunIrrigation describe this run, whatever the user does to the
  // boxes later.
  RunSettings = settings;
  TMCRunDlg run(settings, &MatchRun, this);
  const bool succeeded = run.Execute() == fw::IDOK;
  // After this exactly one of Show and Run is enabled. A finished run need not be repeated until
  // an input changes, while one that failed or was cancelled can be started again at once.
  EnableControl(112, succeeded);
  EnableControl(103, !succeeded);
}

// ---------------------------------------------------------------------------------------------
// TMatchClimates

TMatchClimates::TMatchClimates(fw::MdiClient& parent, const char* title)
    : TMDIChildDlg(parent, title, new TMCDialog(nullptr), true) {
  // The client window is the TMCDialog handed to the base constructor above, which is why the
  // static cast holds.
  dialog_ = static_cast<TMCDialog*>(GetClientWindow());
  SetIcon("ICON_MATCHCLIM");
  // The message is handed on with its parameters, and the dialog's answer becomes the window's
  // own.
  OnMessage(UM_SCENARIOCHANGED,
            [this](fw::WParam w, fw::LParam l) { return dialog_->SendMessage(UM_SCENARIOCHANGED, w, l); });
}

void TMatchClimates::UpdateCaption(const LQRSstring& firstTarget, bool moreTargets, const LQRSstring& selection) {
  SetCaption(TargetCaption(firstTarget, selection, moreTargets, "Match Climates"));
}

void InstallMatchClimatesOpener() {
  // Registers a function that makes the window on request, so code that opens it needs only the
  // AnalysisWindow value. This has to run before the first request.
  SetWindowOpener(AnalysisWindow::MatchClimates, [](fw::MdiClient& client) {
    auto* window = new TMatchClimates(client, "Match Climates");
    client.Invalidate();
    window->Create();
  });
}
