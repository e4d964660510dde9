// The Compare Locations dialog's answers to its result windows' requests about one location: the
// weekly table, the graph, the Result Details popup and the met-data table, all from the last run.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analyses/compareloc.h"
#include "engine/ecoindex.h"
#include "foundation/numbertext.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "results/clchartwindow.h"
#include "results/metdatatablebuilder.h"
#include "results/scenariomarks.h"
#include "results/table.h"
#include "shell/progressdialogs.h"

namespace {

// The texts of the Result Details popup, one field per static in the order they are made.
struct CLDetailsTransfer {
  char Name[80];
  char State[80];
  char Country[80];
  char Continent[80];
  char Elevation[80];
  char Species1Values[80];
  char Species2Values[80];
};

constexpr int kDetailStatics[] = {101, 110, 111, 112, 102, 121, 120};
constexpr int kDetailRows = 14;
// The result ids of the popup's rows: EI, then GI .. HWS.
constexpr int kDetailIds[kDetailRows] = {RESULT_EI,  RESULT_GI,  RESULT_TI,  RESULT_MI, RESULT_DI,
                                         RESULT_LI,  RESULT_CS,  RESULT_HS,  RESULT_DS, RESULT_WS,
                                         RESULT_CDS, RESULT_CWS, RESULT_HDS, RESULT_HWS};
const char* const kNoSpeciesColumn = "-\r-\r-\r-\r-\r-\r-\r-\r-\r-\r-\r-\r-\r-";
const char* const kNoStates = "nostates";

// Copies the text into a field of the popup's record, cut to fit with its NUL.
template <std::size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// A share of 1 as the whole percentage the tables and the popup show (value x 100 + 0.5 cut
// toward zero, at the limits of int), right-aligned in 3 characters; "NaN" for a result that is
// no number.
std::string PercentText(float value) {
  const double percent = TruncateKeepingNaN(value * 100.0f + 0.5f);
  if (std::isnan(percent)) return kNaNText;
  char field[16];
  std::snprintf(field, sizeof field, "%3d", static_cast<int>(percent));
  return field;
}

// The modeless Result Details popup, placed beside the mouse cursor; it keeps its own copy of
// the texts it shows.
class TCLDetailsDlg : public TMouseOffsetCentredDialog {
 public:
  explicit TCLDetailsDlg(fw::Window* parent) : TMouseOffsetCentredDialog(parent, "DLG_CLMAPRES") {
    for (int id : kDetailStatics) (new fw::Static(this, id, sizeof(CLDetailsTransfer::Name)))->EnableTransfer(true);
    SetTransferBuffer(&texts, sizeof texts);
  }
  // Takes the texts; an open popup shows them at once, a new one when it is created.
  void SetTexts(const CLDetailsTransfer& record) {
    texts = record;
    if (IsWindow()) TransferData(fw::TransferDirection::Set);
  }

 private:
  CLDetailsTransfer texts{};
};

bool IsChildOf(const fw::MdiClient* client, const fw::Window* window) {
  if (!client || !window) return false;
  for (const fw::Window* child : client->Children())
    if (child == window) return true;
  return false;
}

// Whether the window is one of the client's children and still on the screen. The pointer is
// only compared until it is found among the children: the client may have deleted it.
bool IsSameLiveWindow(const fw::MdiClient* client, const fw::Window* window) {
  return IsChildOf(client, window) && window->IsWindow();
}

// The answer to a request about results the dialog no longer holds.
void NoLongerAvailable(fw::Window* dialog) {
  fw::MessageBox(dialog, kCompareLocationsTexts[8], kCompareLocationsTexts[0], fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

}  // namespace

fw::LResult TCLDialog::EvLocationAction(fw::WParam action, fw::LParam request) {
  const auto* sent = reinterpret_cast<const LocationRequest*>(request);
  if (!sent) return 1;
  const LocationRequest r = *sent;
  // Closing the popup is always let through: a map of an earlier run still closes it.
  const bool closesDetails = action == LA_DETAILS && r.location < 0;
  if (!closesDetails && !Generation.IsCurrent(r)) {
    NoLongerAvailable(this);
    return 1;
  }
  switch (action) {
    case LA_WEEKLYTABLE: ShowWeeklyTable(r.location); break;
    case LA_GRAPH: ShowGraph(r.location, r.slot, r.resultId); break;
    case LA_DETAILS: ShowResultDetails(r.location); break;
    case LA_METDATA: ShowMetData(r.location); break;
    case LA_NONE: NoAction(r.location); break;
    default: break;
  }
  return 1;
}

void TCLDialog::ShowWeeklyTable(int location) {
  Cursor wait;
  // Everything the table shows is read first, so that a result the run does not hold opens no
  // half-filled window.
  std::string name;
  const float* rainfall = nullptr;
  const float* series[2][COMPONENT_COUNT] = {};
  const bool inRun[2] = {SlotInRun(0), SlotInRun(1)};
  bool available = (inRun[0] || inRun[1]) && CompLocRun.GetLocationName(location, name) == RUN_OK &&
                   CompLocRun.GetMetData(location, 2, &rainfall, false) == RUN_OK;
  for (int slot = 0; slot < 2 && available; ++slot)
    if (inRun[slot]) available = GetWeeklyValues(location, slot, series[slot]) == RUN_OK;
  if (!available) {
    NoLongerAvailable(this);
    return;
  }
  TTable* table = CreateTableWindow(false, name, location);
  if (!table) return;
  auto* progress = new TPleaseWait(this, "Building Table entries");
  if (!progress->Create()) {
    delete progress;
    progress = nullptr;
  }
  int shown = 0;
  for (int week = 0; week < 52; ++week) {
    table->NewRow(1);
    const int number = week + 1;
    table->PutInts(&number, 1);
    table->MoveRight(1);
    table->PutNumbers(&rainfall[week], 1, 0);
    for (int slot = 0; slot < 2; ++slot) {
      if (!inRun[slot]) continue;
      table->MoveRight(1);
      table->PutNumbers(&series[slot][RESULT_DD][week], 1, 0);
      table->PutSeriesRowPercent(&series[slot][RESULT_GI], COMPONENT_COUNT - 1, week);
    }
    const int percent = (week + 1) * 100 / 52;
    if (percent != shown && progress) progress->SetValue(percent);
    shown = percent;
  }
  table->SetColumnStates(&GetOptions()->CompLocWk);
  if (progress) progress->Close();
  table->ShowTable();
}

void TCLDialog::ShowGraph(int location, int slot, int resultId) {
  fw::MdiClient* client = fw::MainMdiClient();
  const std::string names[2] = {RunSpeciesName(0), RunSpeciesName(1)};
  std::string place;
  float latitude = 0.0f;
  const float *rainfall = nullptr, *tmin = nullptr, *tmax = nullptr;
  const bool available = client && (SlotInRun(0) || SlotInRun(1)) &&
                         CompLocRun.GetLocationName(location, place) == RUN_OK &&
                         CompLocRun.GetLocationLatitude(location, &latitude) == RUN_OK &&
                         CompLocRun.GetMetData(location, 2, &rainfall, true) == RUN_OK &&
                         CompLocRun.GetMetData(location, 0, &tmin, false) == RUN_OK &&
                         CompLocRun.GetMetData(location, 1, &tmax, false) == RUN_OK;
  if (!available) {
    NoLongerAvailable(this);
    return;
  }

  TCLGraphSelDlg selection(names[0], names[1], GraphIndices, this);
  const bool fromMap = slot == -1;
  if (fromMap) {
    if (selection.Execute() != fw::IDOK) return;
    slot = selection.IsSpecies1Chosen() ? 0 : 1;
  }
  // The curves: the one index a table names, or the boxes chosen in the dialog.
  struct Curve {
    const char* label;
    const float* values;
  };
  std::vector<Curve> curves;
  bool complete = SlotInRun(slot);
  for (int box = 0; box < TCLDlgGroupBox::BoxCount && complete; ++box) {
    const int id = box + 1;
    if (fromMap ? !selection.IsSelected(box) : id != resultId) continue;
    const float* values = nullptr;
    complete = CompLocRun.GetWeeklyIndex(location, slot, id, &values) == RUN_OK;
    curves.push_back({GetEcoIndexTitle(id), values});
  }
  if (!fromMap && curves.empty()) complete = false;
  if (!complete) {
    NoLongerAvailable(this);
    return;
  }

  const std::string caption =
      ScenarioCaption("", RunGreenhouse, RunIrrigation, SCENARIO_MARK_TITLE) + names[slot].substr(0, 20) + "/" + place;
  auto* chart = new TCLChartWindow(*client, "Graph: " + caption, latitude >= 0.0f);
  chart->SetAssociate(this, Generation.Current());
  chart->AddTitle(caption.c_str());
  float meanTemperature[52];
  for (int week = 0; week < 52; ++week) meanTemperature[week] = (tmax[week] + tmin[week]) * 0.5f;
  chart->AddClimate(rainfall, meanTemperature);
  for (const Curve& curve : curves) chart->AddIndex(curve.label, curve.values);
  chart->ShowIndices();
  chart->Create();
  // A dialog that was not opened reports no box, so a table's request clears the selection.
  for (int box = 0; box < TCLDlgGroupBox::BoxCount; ++box) GraphIndices[box] = selection.IsSelected(box);
}

void TCLDialog::ShowResultDetails(int location) {
  fw::MdiClient* client = fw::MainMdiClient();
  if (DetailsDlg && !IsSameLiveWindow(client, DetailsDlg)) {
    // Closed by the user since: the object is still the client's child.
    if (IsChildOf(client, DetailsDlg)) delete DetailsDlg;
    DetailsDlg = nullptr;
  }
  if (location < 0) {
    if (DetailsDlg) {
      DetailsDlg->Destroy();
      delete DetailsDlg;
      DetailsDlg = nullptr;
    }
    return;
  }

  std::string name, state, country, continent;
  float elevation = 0.0f;
  bool available = client && (SlotInRun(0) || SlotInRun(1)) && CompLocRun.GetLocationName(location, name) == RUN_OK &&
                   CompLocRun.GetLocationState(location, state) == RUN_OK &&
                   CompLocRun.GetLocationCountry(location, country) == RUN_OK &&
                   CompLocRun.GetLocationContinent(location, continent) == RUN_OK &&
                   CompLocRun.GetLocationElevation(location, &elevation) == RUN_OK;
  float value = 0.0f;
  for (int slot = 0; slot < 2 && available; ++slot)
    if (SlotInRun(slot)) available = CompLocRun.GetIndexValue(location, slot, RESULT_EI, &value) == RUN_OK;
  if (!available) {
    NoLongerAvailable(this);
    return;
  }

  CLDetailsTransfer record{};
  CopyField(record.Name, name);
  CopyField(record.State, state == kNoStates ? std::string() : state);
  CopyField(record.Country, country);
  CopyField(record.Continent, continent);
  char metres[32];
  std::snprintf(metres, sizeof metres, "%g m", elevation);
  CopyField(record.Elevation, metres);
  // The first column holds the first species the run holds; an empty column shows dashes.
  const bool first = SlotInRun(0), second = SlotInRun(1);
  CopyField(record.Species1Values, kNoSpeciesColumn);
  CopyField(record.Species2Values, kNoSpeciesColumn);
  if (first) FormatDetailValues(record.Species1Values, 0, location);
  if (second) FormatDetailValues(first ? record.Species2Values : record.Species1Values, 1, location);

  if (DetailsDlg) {
    static_cast<TCLDetailsDlg*>(DetailsDlg)->SetTexts(record);
    return;
  }
  auto* popup = new TCLDetailsDlg(client);
  popup->SetTexts(record);
  if (!popup->Create()) {
    delete popup;
    return;
  }
  DetailsDlg = popup;
}

void TCLDialog::ShowMetData(int location) {
  fw::MdiClient* client = fw::MainMdiClient();
  std::string name;
  const float* series[5] = {};
  bool available = client && CompLocRun.GetLocationName(location, name) == RUN_OK;
  for (int i = 0; i < 5 && available; ++i) available = CompLocRun.GetMetData(location, i, &series[i], true) == RUN_OK;
  if (!available) {
    NoLongerAvailable(this);
    return;
  }
  MetDataTableBuilder builder(client, this, Generation.Current());
  builder.ShowLocationTable(location, true, name, series, RunGreenhouse, RunIrrigation);
}

void TCLDialog::NoAction(int) {}

void TCLDialog::FormatDetailValues(char* text, int slot, int location) {
  std::string column;
  for (int row = 0; row < kDetailRows; ++row) {
    float value = 0.0f;
    if (CompLocRun.GetIndexValue(location, slot, kDetailIds[row], &value) != RUN_OK) {
      // A slot without results shows as one without a species, never as unset numbers.
      column = kNoSpeciesColumn;
      break;
    }
    if (row > 0) column += '\r';
    column += PercentText(value);
  }
  std::snprintf(text, sizeof(CLDetailsTransfer::Name), "%s", column.c_str());
}
