// Outputs of the Match Climates dialog: the result table, the text file and the map of the last
// run, and the answers to the result windows' requests about one location.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

#include "analyses/mapoutput.h"
#include "analyses/matchclimates.h"
#include "analyses/matchoutputs.h"
#include "analyses/texttable.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/safefile.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "results/mapchild.h"
#include "results/metchartwindow.h"
#include "results/metdatatablebuilder.h"
#include "results/resulttables.h"
#include "shell/filedescriptorlist.h"
#include "shell/progressdialogs.h"

namespace {

// Turns the finished run held in MatchRun into a table window, a text file or a map, as the Show
// button's radio buttons choose, and answers requests that result windows send back about a
// location. Table, map and chart windows are stamped with the current run generation, and
// EvLocationAction compares a request's stamp with it before any run data is read. When the run
// cannot supply a value for a window, the method ends in the same refusal message. The details box
// is the one window remembered between calls, in DetailsDlg, and its pointer is checked against
// the client's children before use.
const char* const kMapMessage = "\n\nPlease specify a map to display.";
const char* const kMapMessageTitle = "Map Message";
const char* const kFileErrorTitle = "File Error:";
const char* const kFileNotWritten = "The result file could not be written:\n";

// The answer to a request of an older run, or about results the run cannot give.
void RefuseRequest(fw::Window* owner) {
  fw::MessageBox(owner, kNotCurrentRunData, kMatchClimatesTitle, fw::MB_ICONEXCLAMATION | fw::MB_OK);
}

// The Result Details box: eleven texts of one location and target, refilled in place.
class TMCResultDetails : public TMouseOffsetCentredDialog {
 public:
  static constexpr int kTextCount = 11;
  static constexpr int kTextLimit = 80;
  explicit TMCResultDetails(fw::Window* parent) : TMouseOffsetCentredDialog(parent, "DLG_MCMAPRES") {
    // The order of the ids fixes which text lands where: name, state, country and continent go to
    // 101, 110, 111 and 112, elevation to 102, and the six match values to 103 to 108.
    // ShowResultDetails must build its array in this same order.
    for (int id : {101, 110, 111, 112, 102, 103, 104, 105, 106, 107, 108})
      (new fw::Static(this, id, kTextLimit))->EnableTransfer(true);
    SetTransferBuffer(&texts, sizeof texts);
  }
  void SetTexts(const std::string (&values)[kTextCount]) {
    for (int i = 0; i < kTextCount; ++i) {
      // At most 79 characters are kept, so the last byte of each 80-byte field stays zero.
      // Clearing the whole field first removes the tail of a longer text from the previous
      // location.
      const std::string cut = values[i].substr(0, kTextLimit - 1);
      std::memset(texts.text[i], 0, kTextLimit);
      std::memcpy(texts.text[i], cut.data(), cut.size());
    }
  }
  void Refill() { TransferData(fw::TransferDirection::Set); }
  std::string GetClassName() const override { return "TMCResultDetails"; }

 private:
  struct Texts {
    char text[kTextCount][kTextLimit] = {};
  } texts;
};

// A match value as the details box shows it: the rounded percentage in three places.
std::string DetailsValue(float value) {
  // Adding 0.5 before truncating rounds to the nearest percent: 0.734 gives 73.9 and so " 73",
  // 0.736 gives 74.1 and so " 74", and 1.0 gives "100".
  return PadLeft(FormatInt(TruncateToInt(static_cast<double>(value) * 100.0 + 0.5)), 3);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Show

void TMCDialog::CmShow() {
  // The map and table choices are tested in turn; with neither radio button checked the text file
  // is written.
  if (MapRadio->GetCheck() == fw::BF_CHECKED) {
    ShowMap();
    return;
  }
  if (TableRadio->GetCheck() == fw::BF_CHECKED) {
    const TColumnStates& columns = TableColumnStates();
    bool any = false;
    // A table needs at least one of its nine columns switched on; otherwise the user is told so
    // and no window is built.
    for (int i = 0; i < 9; ++i) any = any || columns[i] != 0;
    if (!any) {
      Box(kMCNoColumns, kMCNoColumnsTitle, fw::MB_ICONEXCLAMATION | fw::MB_OK | fw::MB_TASKMODAL);
      return;
    }
    ShowTable();
    return;
  }
  fw::FileDialogRequest request;
  request.title = "Choose Output Table File - Select .TXT File";
  request.filter = "Table File (*.txt)|*.txt|";
  request.defaultExtension = "txt";
  std::error_code error;
  // The overload with an error code does not throw for an unreadable current directory; it gives
  // an empty path, and the dialog then starts without a directory from here.
  request.initialDirectory = std::filesystem::current_path(error).string();
  request.overwritePrompt = true;
  request.pathMustExist = true;
  if (!fw::GetServices().fileDialog->Save(this, request)) return;
  WriteTableFile(request.fileName);
}

// Builds the table hidden, fills it from the run, applies the column choice and only then shows
// it. The question about a large table comes before any reading, so answering no costs nothing.
void TMCDialog::ShowTable() {
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return;
  const int locations = MatchRun.GetNumProcessed();
  if (locations > kLargeMatchTable &&
      Box(kMCLargeTable, kMatchClimatesTitle, fw::MB_YESNO | fw::MB_ICONINFORMATION) != fw::IDYES)
    return;
  TargetDescriptions targets;
  std::string selection;
  if (!ReadTargetDescriptions(MatchRun, targets) || MatchRun.GetSelectionTitle(selection) != RUN_OK) {
    RefuseRequest(this);
    return;
  }
  Cursor wait;
  auto* progress = new TPleaseWait(this, "Building Table entries");
  // The progress box is a convenience: if it cannot be created the pointer becomes null, and the
  // work goes on with each later use testing for that.
  if (!progress->Create()) {
    delete progress;
    progress = nullptr;
  }
  // Captures the pointer by reference and clears it, so the fill callback and a second call find
  // null instead of a closed box.
  auto closeProgress = [&progress] {
    if (progress) progress->Close();
    progress = nullptr;
  };
  // The caption names the first target only; the flag passed to TargetCaption tells it whether
  // there are more.
  LQRSstring first = targets.Count() > 0 ? targets.names[0] : LQRSstring();
  first.StripTrailing();
  const std::string title = ScenarioCaption("MC Table: ", RunAnyGreenhouse(), RunAnyIrrigation(), SCENARIO_MARK_TITLE) +
                            TargetCaption(first, selection, targets.Count() > 1, "Match Climates") + " : Annual";
  // The same row count sizes the table and limits the filling below, so both must use this one
  // value.
  const int rows = MatchRowCount(locations, targets.Count(), GetOptions()->MCMatchNumber);
  auto* table = new TMCYearlyTable(rows, targets.Count(), targets.continents.data(), targets.countries.data(),
                                   targets.states.data(), targets.names.data(), RunGreenhouse(true),
                                   RunIrrigation(true), RunMonthMask().data(), *client, title);
  // Hidden creation keeps a partly filled table off the screen, also when the filling fails and
  // the window is closed again.
  table->SetVisibleOnCreate(false);
  table->SetAssociate(this, Generation.Current());
  // Before a successful Create the object is deleted directly; after it, the failure path below
  // goes through CloseWindow instead.
  if (!table->Create()) {
    delete table;
    closeProgress();
    return;
  }
  const bool filled = FillMatchTable(*table, MatchRun, rows, [&progress](int percent) {
    if (progress) progress->SetValue(percent);
  });
  const TColumnStates columns = TableColumnStates();
  table->SetColumnStates(&columns);
  closeProgress();
  if (!filled) {
    table->CloseWindow();
    RefuseRequest(this);
    return;
  }
  table->ShowTable();
}

// Returns true only when the whole text was produced and also put in place under the chosen name;
// either failure is reported to the user here, so the caller need not do it.
bool TMCDialog::WriteTableFile(const LQRSstring& fileName) {
  Cursor wait;
  auto* progress = new TPleaseWait(this, "Creating data file...");
  if (!progress->Create()) {
    delete progress;
    progress = nullptr;
  }
  // The file is made complete in memory and then put in place, so that a failed write leaves
  // no half file under the name (and an older file of that name as it was).
  SafeFileWriter file(fileName);
  const MatchFileHeader header{.runStamp = static_cast<std::time_t>(RunStamp),
                               .greenhouse = RunAnyGreenhouse(),
                               .irrigation = RunAnyIrrigation(),
                               .fixedWidth = FixedWidth != 0};
  const int rows = MatchRowCount(MatchRun.GetNumProcessed(), MatchRun.GetNumTargets(), GetOptions()->MCMatchNumber);
  std::string reason;
  // On failure the writer leaves its explanation in reason, which ends up in the message below.
  bool written = WriteMatchFile(
      file.Stream(), MatchRun, header, rows,
      [&progress](int percent) {
        if (progress) progress->SetValue(percent);
      },
      &reason);
  if (written) {
    // Commit is reached only after a complete write. Its result replaces the writer's, and reason
    // then comes from the file, so the message names the step that failed.
    written = file.Commit();
    reason = file.Error();
  } else {
    file.Abandon();
  }
  // The progress box goes before the error message is shown, so the two do not stand on screen
  // together.
  if (progress) progress->Close();
  if (!written) Box(kFileNotWritten + reason, kMatchClimatesTitle, fw::MB_ICONSTOP | fw::MB_OK);
  return written;
}

// Repacks the four parallel arrays into one TargetDescriptions so that the header comes from the
// shared writer. Each array must hold at least targetCount entries.
bool TMCDialog::WriteTableFileHeader(std::ostream& out, int targetCount, const LQRSstring continents[],
                                     const LQRSstring countries[], const LQRSstring states[],
                                     const LQRSstring names[]) {
  TargetDescriptions targets;
  for (int t = 0; t < targetCount; ++t) {
    targets.continents.push_back(continents[t]);
    targets.countries.push_back(countries[t]);
    targets.states.push_back(states[t]);
    targets.names.push_back(names[t]);
  }
  return WriteMatchFileHeader(out,
                              {.runStamp = static_cast<std::time_t>(RunStamp),
                               .greenhouse = RunAnyGreenhouse(),
                               .irrigation = RunAnyIrrigation(),
                               .fixedWidth = FixedWidth != 0},
                              targets);
}

void TMCDialog::ShowMap() {
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return;
  // Without a map file the user gets one chance to choose it in the options dialog; leaving that
  // without a choice ends the request quietly.
  if (MapFile.empty()) {
    Box(kMapMessage, kMapMessageTitle, fw::MB_ICONEXCLAMATION | fw::MB_OK | fw::MB_TASKMODAL);
    MapOptions();
    if (MapFile.empty()) return;
  }
  // The options are read after the possible visit to MapOptions, so changes made there already
  // count for this map.
  MatchMapChoice choice{.target = MapTarget,
                        .index = MapIndex,
                        .matchLevel = MatchLevel,
                        .greenhouse = RunAnyGreenhouse(),
                        .irrigation = RunAnyIrrigation(),
                        .legend = GetOptions()->MCSymbolLegend};
  std::copy(RunMonthMask().begin(), RunMonthMask().end(), choice.monthMask);
  PointFile points;
  std::string target, selection;
  // The point file is made first, and the names are fetched only if that succeeds; target and
  // selection are therefore filled whenever the title is built.
  if (!MakeMatchPointFile(MatchRun, choice, GetOptions()->MCSymbols, points, nullptr) ||
      MatchRun.GetTargetName(MapTarget, target) != RUN_OK || MatchRun.GetSelectionTitle(selection) != RUN_OK) {
    RefuseRequest(this);
    return;
  }
  MapOutput output;
  output.directory = GetOptions()->MapDirectory;
  output.descriptionFile = MapFile;
  output.title = ScenarioCaption("Map: ", RunAnyGreenhouse(), RunAnyIrrigation(), SCENARIO_MARK_TITLE) +
                 GetMatchTitle(MapIndex) + " - " + target + " / " + selection;
  output.errorCaption = kFileErrorTitle;
  // EvLocationAction takes a request's slot as a target index, so the map is given the mapped
  // target as its slot.
  output.slot = MapTarget;
  output.weeklyTable = false;
  // A null child means no map to bring forward; otherwise it is restored, in case it was
  // minimized, and activated.
  if (MapChild* child = ShowResultMap(this, Generation.Current(), *client, output, points)) {
    child->ShowWindow(fw::SW_RESTORE);
    client->Activate(child);
  }
}

// ---------------------------------------------------------------------------------------------
// Location requests

fw::LResult TMCDialog::EvLocationAction(fw::WParam action, fw::LParam lParam) {
  const auto* request = reinterpret_cast<const LocationRequest*>(lParam);
  if (!request) return 0;
  // A details request with a negative location only closes the box and reads no run data, so it is
  // let through even from a window of an older run. Without this exception such a window would
  // bring up the refusal message instead of closing the box.
  const bool closesDetails = action == LA_DETAILS && request->location < 0;
  if (!closesDetails && !Generation.IsCurrent(*request)) {
    RefuseRequest(this);
    return 0;
  }
  switch (action) {
    // The argument order differs between the handlers: graph and details take the target first,
    // met data and no action take the location first. All are plain integers, so a swap would
    // compile unnoticed.
    case LA_GRAPH: ShowMetChart(request->slot, request->location); break;
    case LA_DETAILS: ShowResultDetails(request->slot, request->location); break;
    case LA_METDATA: ShowLocationMetData(request->location, request->slot); break;
    case LA_NONE: NoAction(request->location, request->slot); break;
    default: break;  // no weekly tables in Match Climates
  }
  return 0;
}

namespace {

// Asks which target a graph compares with; -1 when the user cancelled.
int ChooseChartTarget(fw::Window* owner, const MatchClim& run) {
  std::vector<std::string> names;
  for (int t = 0; t < run.GetNumTargets(); ++t) {
    std::string name;
    if (run.GetTargetName(t, name) != RUN_OK) return -1;
    names.push_back(name);
  }
  if (names.empty()) return -1;
  fw::ListBoxData list;
  for (const std::string& name : names) list.AddString(name);
  // The first target is preselected, so OK without a choice gives index 0.
  list.Select(0);
  TNameSelDlg choice(owner, "DLG_MCTARGET", TMCDialog::HelpContext);
  choice.SetTransferBuffer(&list, sizeof list);
  if (choice.Execute() != fw::IDOK) return -1;
  return list.GetSelIndex();
}

// The box is open while the client still holds it as a child with a window: the user may have
// closed it with its own button.
bool IsLiveChild(const fw::MdiClient* client, const fw::Window* window) {
  if (!client || !window) return false;
  const std::vector<fw::Window*>& children = client->Children();
  // The address is looked up among the children before IsWindow is called on it, so a pointer to a
  // box already deleted is compared but not followed.
  return std::find(children.begin(), children.end(), window) != children.end() && window->IsWindow();
}

}  // namespace

// Draws one location's climate against one target's. A target index outside the run's range, such
// as -1, makes the user choose one first.
void TMCDialog::ShowMetChart(int target, int location) {
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return;
  if (target < 0 || target >= MatchRun.GetNumTargets()) {
    target = ChooseChartTarget(this, MatchRun);
    if (target < 0) return;
  }
  std::string targetName, locationName;
  float targetLatitude = 0.0f, locationLatitude = 0.0f;
  // The series are copied: the run keeps only the last location's climate.
  std::vector<float> series[2][5];
  const int kinds[5] = {2, 1, 0, 3, 4};  // rainfall monthly; maximum, minimum, 9 am, 3 pm weekly
  bool ok = MatchRun.GetTargetName(target, targetName) == RUN_OK &&
            MatchRun.GetLocationName(location, locationName) == RUN_OK &&
            MatchRun.GetTargetLatitude(target, &targetLatitude) == RUN_OK &&
            MatchRun.GetLocationLatitude(location, &locationLatitude) == RUN_OK;
  // Each read depends on ok, so the first failure stops the loop. Index 0 of series is the target
  // and 1 the location; rainfall (k = 0) copies 12 monthly values and the other four copy 52
  // weekly ones.
  for (int k = 0; ok && k < 5; ++k) {
    const bool monthly = k == 0;
    const float* values = nullptr;
    ok = MatchRun.GetTargetMetData(target, kinds[k], &values, monthly) == RUN_OK && values;
    if (ok) series[0][k].assign(values, values + (monthly ? 12 : 52));
    values = nullptr;
    ok = ok && MatchRun.GetMetData(location, kinds[k], &values, monthly) == RUN_OK && values;
    if (ok) series[1][k].assign(values, values + (monthly ? 12 : 52));
  }
  if (!ok) {
    RefuseRequest(this);
    return;
  }
  const std::string title = ScenarioCaption("Graph: ", RunAnyGreenhouse(), RunAnyIrrigation(), SCENARIO_MARK_TITLE) +
                            targetName + " / " + locationName;
  const int shifted = ClimateChartShift(targetLatitude, locationLatitude, GetOptions()->MC_EquLat);
  auto* chart = new TMetChartWindow(shifted, *client, title);
  chart->SetAssociate(this, Generation.Current());
  const std::string targetCaption =
      ScenarioCaption(targetName, RunGreenhouse(false), RunIrrigation(false), SCENARIO_MARK_CAPTION);
  const std::string locationCaption =
      ScenarioCaption(locationName, RunGreenhouse(true), RunIrrigation(true), SCENARIO_MARK_CAPTION);
  chart->AddLegend(targetCaption.c_str(), locationCaption.c_str());
  chart->AddRainfall(series[0][0].data(), series[1][0].data());
  // The second index is the position in kinds, where 1 is the maximum and 2 the minimum; the
  // minimum is passed before the maximum for both target and location.
  chart->AddTemperature(series[0][2].data(), series[0][1].data(), series[1][2].data(), series[1][1].data());
  chart->AddHumidity(series[0][3].data(), series[0][4].data(), series[1][3].data(), series[1][4].data());
  if (!chart->Create()) delete chart;
}

// Leaves DetailsDlg null whatever happened to the box. It is destroyed and deleted only if still
// found among the client's children, since otherwise the pointer may refer to an object already
// gone.
void TMCDialog::CloseResultDetails() {
  fw::MdiClient* client = fw::MainMdiClient();
  if (DetailsDlg && client) {
    const std::vector<fw::Window*>& children = client->Children();
    // A box the user closed is still a child without a window: it goes now.
    if (std::find(children.begin(), children.end(), DetailsDlg) != children.end()) {
      if (DetailsDlg->IsWindow()) DetailsDlg->Destroy();
      delete DetailsDlg;
    }
  }
  DetailsDlg = nullptr;
}

// Shows one box for all requests: an open one is refilled, otherwise a new one is created, and a
// negative location closes it.
void TMCDialog::ShowResultDetails(int target, int location) {
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return;
  // Clears away a box the user closed, so that below DetailsDlg is either a live box or null.
  if (!IsLiveChild(client, DetailsDlg)) CloseResultDetails();
  if (location < 0) {
    CloseResultDetails();
    return;
  }
  std::string name, state, country, continent;
  float elevation = 0.0f;
  float values[MATCH_RESULT_COUNT] = {};
  bool ok = MatchRun.GetLocationName(location, name) == RUN_OK &&
            MatchRun.GetLocationState(location, state) == RUN_OK &&
            MatchRun.GetLocationCountry(location, country) == RUN_OK &&
            MatchRun.GetLocationContinent(location, continent) == RUN_OK &&
            MatchRun.GetLocationElevation(location, &elevation) == RUN_OK;
  // All values are read before the box is touched, so a refused request leaves an open box with
  // its previous texts.
  for (int id = 0; ok && id < MATCH_RESULT_COUNT; ++id)
    ok = MatchRun.GetMatchValue(target, location, id, &values[id]) == RUN_OK;
  if (!ok) {
    RefuseRequest(this);
    return;
  }
  const std::string texts[TMCResultDetails::kTextCount] = {
      name,
      state == "nostates" ? std::string() : state,
      country,
      continent,
      FormatGeneral(elevation) + " m",
      DetailsValue(values[0]),
      DetailsValue(values[1]),
      DetailsValue(values[2]),
      DetailsValue(values[3]),
      DetailsValue(values[4]),
      DetailsValue(values[5]),
  };
  if (auto* open = dynamic_cast<TMCResultDetails*>(DetailsDlg)) {
    open->SetTexts(texts);
    open->Refill();
    return;
  }
  auto* box = new TMCResultDetails(client);
  box->SetTexts(texts);
  if (!box->Create()) {
    delete box;
    return;
  }
  // The pointer is stored only once the box has a window, so a failed creation leaves nothing to
  // clean up later.
  DetailsDlg = box;
  // The frame's focus goes back to its active window, the map that asked: given to this dialog,
  // it would activate the dialog's own window, and the map, deactivated, would close the box.
  if (fw::MdiChild* active = client->GetActiveMdiChild()) active->SetFocus();
}

// Location -1 asks for the target's own climate; any other value is looked up as a location.
void TMCDialog::ShowLocationMetData(int location, int target) {
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return;
  const bool isLocation = location != -1;
  std::string name;
  // These pointers refer to the run's own data and are not copied, unlike in ShowMetChart: only
  // one climate is read here, so no later read replaces it before the table is built.
  const float* series[5] = {};
  bool ok =
      isLocation ? MatchRun.GetLocationName(location, name) == RUN_OK : MatchRun.GetTargetName(target, name) == RUN_OK;
  for (int s = 0; ok && s < 5; ++s) {
    ok = (isLocation ? MatchRun.GetMetData(location, s, &series[s], true)
                     : MatchRun.GetTargetMetData(target, s, &series[s], true)) == RUN_OK &&
         series[s];
  }
  if (!ok) {
    RefuseRequest(this);
    return;
  }
  MetDataTableBuilder builder(client, this, Generation.Current());
  // isLocation also selects the scenario flags, because targets and locations can be run under
  // different greenhouse and irrigation settings.
  builder.ShowLocationTable(isLocation ? location : target, isLocation, name, series, RunGreenhouse(isLocation),
                            RunIrrigation(isLocation));
}

// LA_NONE needs no work, but its request has already passed the generation check, so one from an
// older run still gets the refusal message.
void TMCDialog::NoAction(int, int) {}
