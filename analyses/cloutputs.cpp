// The outputs of the Compare Locations dialog: the map, the yearly table and the value getters
// that the requests and the text files share.
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "analyses/clmapformatdlg.h"
#include "analyses/compareloc.h"
#include "analyses/mapoutput.h"
#include "analyses/texttable.h"
#include "engine/ecoindex.h"
#include "map/pointfile.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "results/mapchild.h"
#include "results/resulttables.h"
#include "results/scenariomarks.h"
#include "shell/progressdialogs.h"

namespace {

// Positions 3 .. 15 of the yearly values: GI .. HWS.
constexpr int kFirstComponentPosition = 3;
// The yearly table's optional columns, the first flags of its column states.
constexpr int kYearlyOptionalColumns = 19;
// From this many locations on, the yearly table is made only when the user agrees.
constexpr int kLargeTableLocations = 1000;
// The map index of the core distribution: the product of one less each stress.
constexpr int kCompositeMapIndex = 14;

const char* const kMapMessageTitle = "Map Message";

// The title of the mapped index in the legend and the window title.
LQRSstring MapIndexTitle(int mapIndex) {
  if (mapIndex == kCompositeMapIndex) return "Core Distn";
  if (mapIndex == kGenerationsMapIndex) return GetEcoIndexTitle(RESULT_GEN);
  if (mapIndex >= RESULT_GI && mapIndex <= RESULT_HWS) return GetEcoIndexTitle(mapIndex);
  return GetEcoIndexTitle(RESULT_EI);
}

// The progress box of a long output, owned by the dialog and without Cancel; its gauge moves
// only when the whole percentage changes.
class OutputProgress {
 public:
  OutputProgress(fw::Window* owner, const char* text, int count) : box_(new TPleaseWait(owner, text)), count_(count) {
    if (!box_->Create()) {
      delete box_;
      box_ = nullptr;
    }
  }
  ~OutputProgress() {
    if (box_) box_->Close();  // the box goes away by itself
  }
  OutputProgress(const OutputProgress&) = delete;
  OutputProgress& operator=(const OutputProgress&) = delete;
  // Item i (from 0) is done.
  void Done(int i) {
    const int percent = count_ > 0 ? static_cast<int>((static_cast<long long>(i) + 1) * 100 / count_) : 100;
    if (percent == shown_) return;
    shown_ = percent;
    if (box_) box_->SetValue(percent);
  }

 private:
  TPleaseWait* box_;
  int count_;
  int shown_ = 0;
};

// The yearly values by position (RAIN, DD, EI, then GI .. HWS): the result id of each, and
// whether it is an index shown as a percentage.
struct YearlyPosition {
  int resultId;
  bool percent;
};
constexpr std::array<YearlyPosition, 16> kYearlyPositions = [] {
  std::array<YearlyPosition, 16> positions{{{RESULT_RAIN, false}, {RESULT_DD, false}, {RESULT_EI, true}}};
  for (int i = kFirstComponentPosition; i < 16; ++i) positions[i] = {i - kFirstComponentPosition + 1, true};
  return positions;
}();

// The yearly values of one location and slot from the run's results of it in id order.
void YearlyValuesOf(const float* results, float values[16]) {
  for (int i = 0; i < 16; ++i) {
    const YearlyPosition position = kYearlyPositions[static_cast<std::size_t>(i)];
    const float value = results[position.resultId];
    values[i] = position.percent ? value * 100.0f : value;
  }
}

// The point value of one location and slot: the index on the map's scale, or whole
// generations; -1 (no symbol) without a result or for one that is no number, and for 0 when
// zeros are omitted.
int MapPointValue(const CompLoc& run, int mapIndex, int location, int slot) {
  float value = 0.0f;
  bool known = true;
  if (mapIndex == kCompositeMapIndex) {
    value = 1.0f;
    for (int id = RESULT_CS; id <= RESULT_HWS && known; ++id) {
      float stress = 0.0f;
      known = run.GetIndexValue(location, slot, id, &stress) == RUN_OK;
      value = (1.0f - std::min(stress, 1.0f)) * value;
    }
  } else {
    const int resultId = mapIndex == 0 ? RESULT_EI : mapIndex == kGenerationsMapIndex ? RESULT_GEN : mapIndex;
    known = run.GetIndexValue(location, slot, resultId, &value) == RUN_OK;
  }
  // A location without a result, or whose result is no number, gets no symbol rather than a zero.
  if (!known || std::isnan(value)) return -1;
  int p = mapIndex == kGenerationsMapIndex ? GenerationPointValue(value, slot) : IndexPointValue(value);
  if (p == 0 && GetOptions()->OmitZeros) p = -1;
  return p;
}

// The point file of the map: the run's species, the index title with the scenario marks, the
// symbol classes and one or two values per location in run order.
void BuildMapPoints(TCLDialog& dialog, int mapIndex, bool greenhouse, bool irrigation, PointFile& points,
                    LQRSstring& indexTitle) {
  const TGlobalOptions* options = GetOptions();
  CompLoc& run = dialog.GetRun();
  const int count = run.GetNumLocations();
  OutputProgress progress(&dialog, "Building Mapping Data", count);
  indexTitle = MapIndexTitle(mapIndex);

  std::string first = dialog.RunSpeciesName(0);
  std::string second = dialog.RunSpeciesName(1);
  if (first.empty()) {
    first = second;
    second.clear();
  } else if (!second.empty()) {
    first = "1: " + first;
    second = "2: " + second;
  }
  points.firstName = first;
  points.secondName = second;
  points.title = ScenarioCaption(indexTitle, greenhouse, irrigation, SCENARIO_MARK_CAPTION);
  std::vector<int> filledSlots;
  for (int slot = 0; slot < 2; ++slot)
    if (dialog.SlotInRun(slot)) filledSlots.push_back(slot);
  points.format = filledSlots.size() == 2 ? 2 : 1;
  const bool generations = mapIndex == kGenerationsMapIndex;
  points.kind = generations ? 1 : 0;
  points.classes.clear();
  if (options->CLSymbolLegend && !generations) points.classes = PointClassesOf(options->CLSymbols);

  points.points.assign(static_cast<std::size_t>(std::max(count, 0)), PointRecord{});
  for (int i = 0; i < count; ++i) {
    PointRecord& point = points.points[static_cast<std::size_t>(i)];
    float latitude = 0.0f;
    float longitude = 0.0f;
    run.GetLocationLatitude(i, &latitude);
    run.GetLocationLongitude(i, &longitude);
    point.latitude = latitude;
    point.longitude = longitude;
    int values[2] = {-1, -2};
    for (std::size_t k = 0; k < filledSlots.size(); ++k) values[k] = MapPointValue(run, mapIndex, i, filledSlots[k]);
    point.value1 = values[0];
    point.value2 = points.format == 2 ? values[1] : -2;
    progress.Done(i);
  }
}

}  // namespace

bool TCLDialog::SlotInRun(int slot) const {
  std::string name;
  return CompLocRun.GetSpeciesName(slot, name) == RUN_OK && !name.empty();
}

LQRSstring TCLDialog::RunSpeciesName(int slot) const {
  std::string name;
  if (CompLocRun.GetSpeciesName(slot, name) != RUN_OK) return LQRSstring();
  return name;
}

void TCLDialog::CmShow() {
  if (MapRadio->GetCheck() == fw::BF_CHECKED) {
    ShowMap();
    return;
  }
  if (TableRadio->GetCheck() == fw::BF_CHECKED) {
    const TColumnStates& columns = YearlyColumns();
    bool anyColumn = false;
    for (int i = 0; i < kYearlyOptionalColumns; ++i) anyColumn = anyColumn || columns[i] != 0;
    if (!anyColumn) {
      Box(kCompareLocationsTexts[3], kCompareLocationsTexts[0], fw::MB_TASKMODAL | fw::MB_ICONEXCLAMATION);
      return;
    }
    if (CompLocRun.GetNumLocations() >= kLargeTableLocations &&
        Box(kCompareLocationsTexts[5], kCompareLocationsTexts[0], fw::MB_YESNO | fw::MB_ICONINFORMATION) != fw::IDYES)
      return;
    ShowYearlyTable();
    return;
  }
  if (FileRadio->GetCheck() == fw::BF_CHECKED) {
    fw::FileDialogRequest request;
    request.title = "Choose Output Table File - Select .TXT File";
    request.filter = "Table File (*.txt)|*.txt|";
    request.defaultExtension = "txt";
    std::error_code error;
    request.initialDirectory = std::filesystem::current_path(error).string();
    // Week files take names made from the chosen one, which itself is not written; the week
    // files that exist are asked about when they are written.
    request.overwritePrompt = !GetOptions()->CLWeeklyFile;
    request.pathMustExist = true;
    if (!fw::GetServices().fileDialog->Save(this, request) || request.fileName.empty()) return;
    WriteTextFiles(request.fileName);
  }
}

void TCLDialog::MapOptions() {
  TGlobalOptions* options = GetOptions();
  CLMapTransfer transfer;
  std::snprintf(transfer.MapFile, sizeof transfer.MapFile, "%s", MapFile.substr(0, 80).c_str());
  // A run's species decide whether generations can be mapped; before a run they cannot.
  bool pdd[2] = {false, false};
  const bool chosen[2] = {Species1Id > 0, Species2Id > 0};
  if (IsControlEnabled(112))
    for (int slot = 0; slot < 2; ++slot)
      if (chosen[slot] && CompLocRun.HasPDD(slot, &pdd[slot]) != RUN_OK) pdd[slot] = false;
  const bool noGenerations = (chosen[0] && chosen[1] && !(pdd[0] && pdd[1])) || (chosen[0] && !chosen[1] && !pdd[0]) ||
                             (!chosen[0] && chosen[1] && !pdd[1]);
  // The index falls back to EI at once, even when the dialog is then cancelled.
  if (noGenerations && MapIndex == kGenerationsMapIndex) MapIndex = 0;
  for (int i = 0; i < 16; ++i) transfer.IndexChecked[i] = i == MapIndex ? 1 : 0;
  transfer.Legend = options->CLSymbolLegend ? 1 : 0;

  TCLMapFormatDlg dialog(this, noGenerations, TCLMapFormatDlg::HelpContext);
  dialog.SetTransferBuffer(&transfer, sizeof transfer);
  if (dialog.Execute() != fw::IDOK) return;
  MapIndex = 0;
  for (int i = 0; i < 16; ++i)
    if (transfer.IndexChecked[i] == 1) {
      MapIndex = i;
      break;
    }
  MapFile = transfer.MapFile;
  options->CLSymbolLegend = transfer.Legend == 1;
  if (SelectionChosen)
    RememberMapAssociation(this, kCompareLocationsTexts[0], options->IniFile, SelectionFile, MapFile);
}

void TCLDialog::ShowMap() {
  if (MapFile.empty()) {
    Box(kCompareLocationsTexts[4], kMapMessageTitle, fw::MB_TASKMODAL | fw::MB_ICONEXCLAMATION);
    MapOptions();
    if (MapFile.empty()) return;
  }
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return;
  const bool greenhouse = RunGreenhouse;
  const bool irrigation = RunIrrigation;
  PointFile points;
  LQRSstring indexTitle;
  {
    Cursor wait;
    BuildMapPoints(*this, MapIndex, greenhouse, irrigation, points, indexTitle);
  }
  const LQRSstring name1 = RunSpeciesName(0);
  const LQRSstring name2 = RunSpeciesName(1);
  LQRSstring species = name2;
  if (!name1.empty()) species = name2.empty() ? name1 : name1 + ", " + name2;
  std::string selection;
  CompLocRun.GetSelectionTitle(selection);

  MapOutput output;
  output.directory = GetOptions()->MapDirectory;
  output.descriptionFile = MapFile;
  output.title = ScenarioCaption("Map: ", greenhouse, irrigation, SCENARIO_MARK_TITLE) + indexTitle + " - " + species +
                 " / " + selection;
  output.errorCaption = kCompareLocationsTexts[0];
  output.slot = -1;
  output.weeklyTable = true;
  MapChild* map = ShowResultMap(this, Generation.Current(), *client, output, points);
  if (!map) return;
  map->ShowWindow(fw::SW_RESTORE);
  client->Activate(map);
}

bool TCLDialog::WriteMapData(const LQRSstring& path, bool greenhouse, bool irrigation, LQRSstring& indexTitle) {
  Cursor wait;
  PointFile points;
  BuildMapPoints(*this, MapIndex, greenhouse, irrigation, points, indexTitle);
  return WritePointFile(path, points);
}

void TCLDialog::ShowYearlyTable() {
  Cursor wait;
  std::string selection;
  CompLocRun.GetSelectionTitle(selection);
  auto* table = dynamic_cast<TCLYearlyTable*>(CreateTableWindow(true, selection, 0));
  if (!table) return;
  const int count = CompLocRun.GetNumLocations();
  const bool filled[2] = {SlotInRun(0), SlotInRun(1)};
  {
    OutputProgress progress(this, "Building Table entries", count);
    table->SetRepaint(false);
    for (int i = 0; i < count; ++i) {
      // A location the run does not hold has empty texts and empty cells.
      MultiLoc::LocationTexts texts;
      CompLocRun.GetLocationTexts(i, texts);
      // RAIN once, from the first slot of the run; then a skipped cell and the 15 values of
      // each slot, read from the run's results of the location as they lie. The row goes to the
      // table at once.
      float values[2][16];
      fw::SheetModel::NumberRun runs[3];
      int runCount = 0;
      int col = 6;
      bool rain = false;
      for (int slot = 0; slot < 2; ++slot) {
        if (!filled[slot]) continue;
        const float* results = CompLocRun.GetIndexValues(i, slot);
        if (results) YearlyValuesOf(results, values[slot]);
        if (!rain) {
          if (results) runs[runCount++] = {.col = col, .count = 1, .values = values[slot]};
          col += 1;
          rain = true;
        }
        if (results) runs[runCount++] = {.col = col + 1, .count = 15, .values = values[slot] + 1};
        col += 16;
      }
      table->PutLocationRow(texts.name, texts.continent, texts.country, texts.state, runs, runCount);
      // The cursor past the values the run does not hold, as moving over their cells leaves it.
      if (table->GetColumn() != col) table->GoToColumn(col);
      progress.Done(i);
    }
    table->SetRepaint(true);
    table->SetColumnStates(&YearlyColumns());
  }
  table->ShowTable();
}

TTable* TCLDialog::CreateTableWindow(bool yearly, const LQRSstring& place, int location) {
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return nullptr;
  const LQRSstring name1 = RunSpeciesName(0);
  const LQRSstring name2 = RunSpeciesName(1);
  const LQRSstring* species1 = name1.empty() ? nullptr : &name1;
  const LQRSstring* species2 = name2.empty() ? nullptr : &name2;
  const std::string kind = yearly ? "Yearly" : "Weekly";
  const bool greenhouse = RunGreenhouse;
  const bool irrigation = RunIrrigation;
  const std::string title = ScenarioCaption(kind + " Table: ", greenhouse, irrigation, SCENARIO_MARK_TITLE) +
                            LocationCaption(name1, name2, place, kCompareLocationsTexts[0]) + " : " + kind;
  TTable* table = nullptr;
  if (yearly)
    table =
        new TCLYearlyTable(CompLocRun.GetNumLocations(), species1, species2, greenhouse, irrigation, *client, title);
  else table = new TCLWeeklyTable(location, &place, species1, species2, greenhouse, irrigation, *client, title);
  table->SetVisibleOnCreate(false);
  table->SetAssociate(this, Generation.Current());
  if (!table->Create()) {
    delete table;
    return nullptr;
  }
  return table;
}

bool TCLDialog::GetYearlyValues(int location, int slot, float values[16], std::bitset<16>& held) {
  const float* results = CompLocRun.GetIndexValues(location, slot);
  if (!results) {
    held.reset();
    std::fill(values, values + 16, std::numeric_limits<float>::quiet_NaN());
    return false;
  }
  YearlyValuesOf(results, values);
  held.set();
  return true;
}

int TCLDialog::GetWeeklyValues(int location, int slot, const float* series[14]) {
  const int code = CompLocRun.GetWeeklyIndices(location, slot, series);
  if (code != RUN_OK)
    for (int i = 0; i < 14; ++i) series[i] = nullptr;
  return code;
}
