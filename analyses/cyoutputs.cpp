// Outputs of the Compare Years dialog: Show (graph, yearly or weekly table, text file), the
// table fills, the graph, the met-data table of one year, the answers to location requests and
// the text file.
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>

#include "analyses/compareyears.h"
#include "analyses/texttable.h"
#include "engine/ecoindex.h"
#include "foundation/datestamp.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/safefile.h"
#include "foundation/textencoding.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "results/cychartwindow.h"
#include "results/metdatatablebuilder.h"
#include "results/resulttables.h"
#include "results/table.h"
#include "results/tableheadings.h"
#include "shell/progressdialogs.h"

namespace {

constexpr int kNoResult = 17;
constexpr int kWeeks = 52;
// The cell width handed to the file's cell writers; a comma-separated file does not use it.
constexpr int kFileCellWidth = 5;
// Column entries of the table options: the first index column (DD), the last weather or index
// column (HWS), EI, and the choice of the yearly table.
constexpr int kFirstIndexEntry = 5;
constexpr int kLastWeatherOrIndexEntry = 18;
constexpr int kEIEntry = 19;
constexpr int kYearlyEntry = 20;

const char* const kNoSuchYearText = "The weather data of that year is not among the results of the last run.";

// value x scale in single precision, then cut toward zero (at the limits of int): the yearly rows
// and EI values. A result that is NaN stays NaN, to be shown as such.
double CutToWhole(float value, float scale) { return TruncateKeepingNaN(static_cast<double>(value * scale)); }

// A whole number from CutToWhole as text.
std::string WholeText(double whole) { return std::isnan(whole) ? kNaNText : FormatInt(static_cast<int>(whole)); }

std::string RunSpeciesName(const CompYears& run, int slot) {
  std::string name;
  if (run.GetSpeciesName(slot, name) != RUN_OK) name.clear();
  return name;
}

std::string RunLocationName(const CompYears& run) {
  std::string name;
  if (run.GetLocationName(name) != RUN_OK) name.clear();
  return name;
}

void RefuseNotCurrent(TCYDialog& dialog) {
  fw::MessageBox(&dialog, kCompareYearsTexts[5], kCompareYearsTexts[0], fw::MB_ICONEXCLAMATION | fw::MB_OK);
}

}  // namespace

bool TCYDialog::SlotInRun(int slot) const { return !RunSpeciesName(CompYearsRun, slot).empty(); }

bool TCYDialog::RunHoldsResults() const {
  // After another data file was read into the run it holds none until the next run, whatever
  // the windows made before ask.
  const int years = CompYearsRun.GetNumYears();
  if (years < 1 || (!SlotInRun(0) && !SlotInRun(1))) return false;
  for (int slot = 0; slot < 2; ++slot) {
    if (!SlotInRun(slot)) continue;
    float value = 0;
    // The run fills the years in order: the last one answers for all.
    if (CompYearsRun.GetIndexValue(years - 1, slot, RESULT_EI, &value) != RUN_OK) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Show

void TCYDialog::CmShow() {
  // Show is enabled only after a completed run; anything else has no results to show.
  if (!RunHoldsResults()) {
    RefuseNotCurrent(*this);
    return;
  }
  if (GraphRadio->GetCheck() == fw::BF_CHECKED) {
    ShowGraph(0, -1, kNoResult);
  } else if (TableRadio->GetCheck() == fw::BF_CHECKED) {
    const TColumnStates& columns = Columns();
    bool anyColumn = false;
    for (int e = 0; e <= kLastWeatherOrIndexEntry; ++e) anyColumn = anyColumn || columns[e] != 0;
    if (!anyColumn) {
      Box(kCompareYearsTexts[4], fw::MB_ICONEXCLAMATION | fw::MB_OK | fw::MB_TASKMODAL);
      return;
    }
    if (!TableColumns) TableColumns = std::make_unique<TColumnStates>(GetOptions()->CompYr);
    ShowTable();
  } else if (FileRadio->GetCheck() == fw::BF_CHECKED) {
    CreateTableFile();
  }
}

// ---------------------------------------------------------------------------------------------
// Tables

bool TCYDialog::IsYearlyTable() const { return TableColumns && (*TableColumns)[kYearlyEntry] != 0; }

void TCYDialog::ShowTable() {
  Cursor wait;
  const bool yearly = IsYearlyTable();
  TTable* table = CreateTableWindow(yearly);
  if (!table) return;
  if (yearly) {
    FillYearlyTable(table);
  } else {
    FillWeeklyTable(table);
  }
  table->SetColumnStates(&Columns());
  table->ShowTable();
}

TTable* TCYDialog::CreateTableWindow(bool yearly) {
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return nullptr;
  const LQRSstring name1 = RunSpeciesName(CompYearsRun, 0);
  const LQRSstring name2 = RunSpeciesName(CompYearsRun, 1);
  const LQRSstring* species1 = SlotInRun(0) && !name1.empty() ? &name1 : nullptr;
  const LQRSstring* species2 = SlotInRun(1) && !name2.empty() ? &name2 : nullptr;
  const LQRSstring location = RunLocationName(CompYearsRun);
  const std::string title = ScenarioCaption("Table:", RunGreenhouse, RunIrrigation, SCENARIO_MARK_TITLE) +
                            LocationCaption(name1, name2, location, kCompareYearsTexts[0]) + " : " +
                            (yearly ? "Yearly" : "Weekly");
  const int years = CompYearsRun.GetNumYears();
  TTable* table = nullptr;
  if (yearly) {
    table = new TCYYearlyTable(years, 1, &location, species1, species2, RunGreenhouse, RunIrrigation, *client, title);
  } else {
    table = new TCYWeeklyTable(years, Columns()[kEIEntry] == 1, 1, &location, species1, species2, RunGreenhouse,
                               RunIrrigation, *client, title);
  }
  table->SetVisibleOnCreate(false);
  table->SetAssociate(this, Generation.Current());
  if (!table->Create()) {
    delete table;
    return nullptr;
  }
  return table;
}

void TCYDialog::FillYearlyTable(TTable* table) {
  const int years = CompYearsRun.GetNumYears();
  for (int y = 0; y < years; ++y) {
    table->NewRow(1);
    const int year = CompYearsRun.GetYear(y);
    table->PutInts(&year, 1);
    table->MoveRight(7);
    for (int slot = 0; slot < 2; ++slot) {
      if (!SlotInRun(slot)) continue;
      // EI, DD, then GI to HWS; the indices as percentages.
      double cells[15] = {};
      float value = 0;
      if (CompYearsRun.GetIndexValue(y, slot, RESULT_EI, &value) == RUN_OK) cells[0] = CutToWhole(value, 100.0f);
      if (CompYearsRun.GetIndexValue(y, slot, RESULT_DD, &value) == RUN_OK) cells[1] = CutToWhole(value, 1.0f);
      for (int id = RESULT_GI; id <= RESULT_HWS; ++id)
        if (CompYearsRun.GetIndexValue(y, slot, id, &value) == RUN_OK) cells[id + 1] = CutToWhole(value, 100.0f);
      table->PutWholeNumbers(cells, 15);
      if (slot == 0) table->MoveRight(1);
    }
    table->NewRow(1);
  }
}

void TCYDialog::FillWeeklyTable(TTable* table) {
  const int years = CompYearsRun.GetNumYears();
  const TColumnStates& columns = Columns();
  const bool eiLines = columns[kEIEntry] == 1;
  // The yearly EI stands under the first index column shown.
  int firstShown = kEIEntry;
  for (int e = kFirstIndexEntry; e <= kLastWeatherOrIndexEntry; ++e) {
    if (columns[e] != 0) {
      firstShown = e;
      break;
    }
  }
  auto* progress = new TPleaseWait(this, "Building Table entries");
  if (!progress->Create()) {
    delete progress;
    progress = nullptr;
  }
  if (progress) progress->SetValue(0);
  int shown = 0;
  for (int y = 0; y < years; ++y) {
    table->NewRow(1);
    const int year = CompYearsRun.GetYear(y);
    table->PutInts(&year, 1);
    const float* weather[5] = {};
    const bool haveWeather = GetWeekMetValues(y, weather);
    const float* indices[2][COMPONENT_COUNT] = {};
    bool haveIndices[2] = {false, false};
    for (int slot = 0; slot < 2; ++slot)
      if (SlotInRun(slot)) haveIndices[slot] = GetWeekIndexValues(y, slot, indices[slot]);
    for (int w = 1; w <= kWeeks; ++w) {
      table->PutInts(&w, 1);
      table->MoveRight(1);
      if (haveWeather) table->PutSeriesRow(weather, 5, w - 1, 1);
      else table->MoveRight(5);
      for (int slot = 0; slot < 2; ++slot) {
        if (!SlotInRun(slot)) continue;
        table->MoveRight(1);
        if (haveIndices[slot]) {
          table->PutNumbers(&indices[slot][RESULT_DD][w - 1], 1, 0);
          table->PutSeriesRowPercent(&indices[slot][RESULT_GI], 13, w - 1);
        } else {
          table->MoveRight(14);
        }
      }
      table->NewRow(1);
      table->MoveRight(1);
      const int percent = (kWeeks * y + w) * 100 / (kWeeks * years);
      if (percent != shown && progress) progress->SetValue(percent);
      shown = percent;
    }
    if (eiLines) {
      table->NewRow(1);
      table->MoveRight(1);
      table->PutText("Yearly EI values:");
      table->MoveRight(7);
      if (firstShown > kFirstIndexEntry && firstShown < kEIEntry) table->MoveRight(firstShown - kFirstIndexEntry);
      for (int slot = 0; slot < 2; ++slot) {
        if (!SlotInRun(slot)) continue;
        float ei = 0;
        if (CompYearsRun.GetIndexValue(y, slot, RESULT_EI, &ei) == RUN_OK) {
          const double cell = CutToWhole(ei, 100.0f);
          table->PutWholeNumbers(&cell, 1);
        } else {
          table->MoveRight(1);
        }
        if (slot == 0) table->MoveRight(14);
      }
      table->NewRow(1);
    }
  }
  if (progress) progress->Close();  // the box goes away by itself, deleted once closed
}

bool TCYDialog::GetWeekMetValues(int y, const float* series[5]) const {
  // TMAX, TMIN, RAIN, EVAP, DLNG.
  const int kinds[5] = {CLIM_MAXTEMP, CLIM_MINTEMP, CLIM_RAINFALL, CLIM_EVAPORATION, CLIM_DAYLENGTH};
  for (int i = 0; i < 5; ++i)
    if (CompYearsRun.GetMetData(y, kinds[i], &series[i], false) != RUN_OK || !series[i]) return false;
  return true;
}

bool TCYDialog::GetWeekIndexValues(int y, int slot, const float* series[14]) {
  for (int id = 0; id < COMPONENT_COUNT; ++id)
    if (CompYearsRun.GetWeeklyIndex(y, slot, id, &series[id]) != RUN_OK || !series[id]) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Graph

void TCYDialog::ShowGraph(int, int slot, int resultId) {
  // A request for one index draws it alone; only the component indices have weekly values.
  const bool single = resultId >= RESULT_GI && resultId <= RESULT_HWS;
  if (slot == -1) {
    if (GraphSlot < 0 || !GraphChosen) {
      if (!SelectGraph()) return;
    }
    slot = GraphSlot;
  }
  if (slot != 0 && slot != 1) return;
  if (!SlotInRun(slot) || !RunHoldsResults()) return;
  fw::MdiClient* client = fw::MainMdiClient();
  if (!client) return;

  const int years = CompYearsRun.GetNumYears();
  const LQRSstring caption = ScenarioCaption("", RunGreenhouse, RunIrrigation, SCENARIO_MARK_TITLE) +
                             CutToBytes(RunSpeciesName(CompYearsRun, slot), 20) + "/" + RunLocationName(CompYearsRun);
  auto* chart = new TCYChartWindow(years, CompYearsRun.GetYear(0), GraphYearly, *client, "Graph: " + caption);
  chart->SetAssociate(this, Generation.Current());
  chart->AddTitle(caption.c_str());
  for (int y = 0; y < years; ++y) {
    const float* rain = nullptr;
    const float* minTemperature = nullptr;
    const float* maxTemperature = nullptr;
    if (CompYearsRun.GetMetData(y, CLIM_RAINFALL, &rain, true) == RUN_OK &&
        CompYearsRun.GetMetData(y, CLIM_MINTEMP, &minTemperature, false) == RUN_OK &&
        CompYearsRun.GetMetData(y, CLIM_MAXTEMP, &maxTemperature, false) == RUN_OK)
      chart->AddClimate(rain, minTemperature, maxTemperature);
  }
  // One curve per chosen index, or the one index asked for.
  int curve = 0;
  for (int id = 0; id < ResultIds; ++id) {
    if (single ? id != resultId : !GraphIndices[id]) continue;
    const bool stress = id >= RESULT_CS && id <= RESULT_HWS;
    for (int y = 0; y < years; ++y) {
      // EI, and in the yearly graph a stress, at the year's own value (a stress's weekly values
      // are rates, its yearly value the accumulated stress that the table shows).
      if (id == RESULT_EI || (stress && chart->IsYearly())) {
        float value = 0;
        if (CompYearsRun.GetIndexValue(y, slot, id, &value) == RUN_OK) chart->AddIndex(curve, &value, false, false);
      } else {
        const float* weekly = nullptr;
        if (CompYearsRun.GetWeeklyIndex(y, slot, id, &weekly) == RUN_OK) chart->AddIndex(curve, weekly, stress, true);
      }
    }
    chart->AddIndexLabel(curve, GetEcoIndexTitle(id));
    ++curve;
  }
  chart->Create();
}

// ---------------------------------------------------------------------------------------------
// Met data of one year

void TCYDialog::ShowMetData(int, int year) {
  if (year < 0 || year >= CompYearsRun.GetNumYears()) {
    Box(kNoSuchYearText, fw::MB_ICONEXCLAMATION | fw::MB_OK);
    return;
  }
  // Minimum and maximum temperature, rainfall, humidity at 9 am and 3 pm.
  const float* series[5] = {};
  for (int s = 0; s < 5; ++s) {
    if (CompYearsRun.GetMetData(year, s, &series[s], true) != RUN_OK || !series[s]) {
      Box(kNoSuchYearText, fw::MB_ICONEXCLAMATION | fw::MB_OK);
      return;
    }
  }
  MetDataTableBuilder builder(fw::MainMdiClient(), this, Generation.Current());
  builder.ShowYearTable(CompYearsRun.GetYear(year), RunLocationName(CompYearsRun), series, RunGreenhouse,
                        RunIrrigation);
}

// ---------------------------------------------------------------------------------------------
// Location requests

fw::LResult TCYDialog::EvLocationAction(fw::WParam action, fw::LParam lParam) {
  const auto* request = reinterpret_cast<const LocationRequest*>(lParam);
  if (!request) return 0;
  // A window of an earlier run, or one whose results the run no longer holds, is refused.
  if (!Generation.IsCurrent(*request) || !RunHoldsResults()) {
    RefuseNotCurrent(*this);
    return 0;
  }
  switch (static_cast<int>(action)) {
    case LA_GRAPH: ShowGraph(request->location, request->slot, request->resultId); break;
    // A Compare Years table's met-data request carries the year's index in its slot.
    case LA_METDATA: ShowMetData(request->location, request->slot); break;
    default: break;  // Compare Years has no weekly table of a location and no result details
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The text file

void TCYDialog::CreateTableFile() {
  fw::FileDialogRequest request;
  request.title = "Choose Output Table File - Select .TXT File";
  request.filter = "Table File (*.txt)|*.txt|";
  request.defaultExtension = "txt";
  std::error_code ec;
  request.initialDirectory = CutToBytes(std::filesystem::current_path(ec).string(), 256);
  request.overwritePrompt = true;
  request.pathMustExist = true;
  if (!fw::GetServices().fileDialog->Save(this, request)) return;
  auto* wait = new TPlsWait(this, "Writing table to file...");
  if (!wait->Create()) {
    delete wait;
    wait = nullptr;
  }
  WriteTableFile(request.fileName);
  if (wait) wait->Close();
}

bool TCYDialog::WriteTableFile(const LQRSstring& path) {
  if (!RunHoldsResults()) {
    RefuseNotCurrent(*this);
    return false;
  }
  // Written beside its final name and renamed over it only when complete.
  SafeFileWriter file(path);
  std::ostream& out = file.Stream();
  out.setf(std::ios::fixed | std::ios::showpoint);
  const bool greenhouse = RunGreenhouse;
  const bool irrigation = RunIrrigation;
  const LQRSstring location = RunLocationName(CompYearsRun);

  LQRSstring title = ScenarioCaption("CY Table: ", greenhouse, irrigation, SCENARIO_MARK_TITLE);
  for (int slot = 0; slot < 2; ++slot)
    if (SlotInRun(slot)) title += RunSpeciesName(CompYearsRun, slot) + " / ";
  out << title << location << " : Weekly\n\n";
  bool complete = WriteFileHeader(out, greenhouse, irrigation, location);
  out << '\n';
  const bool fixedWidth = FixedWidth != 0;
  for (int y = 0; complete && y < CompYearsRun.GetNumYears(); ++y) {
    const float* weather[5] = {};
    const float* indices[2][COMPONENT_COUNT] = {};
    complete = GetWeekMetValues(y, weather);
    for (int slot = 0; slot < 2 && complete; ++slot)
      if (SlotInRun(slot)) complete = GetWeekIndexValues(y, slot, indices[slot]);
    if (!complete) break;
    const int year = CompYearsRun.GetYear(y);
    for (int w = 1; w <= kWeeks; ++w) {
      WriteFirstIntCell(out, fixedWidth, kFileCellWidth, year);
      WriteIntCell(out, fixedWidth, kFileCellWidth, w);
      WriteFloatColumn(out, fixedWidth, kFileCellWidth, weather, 5, w - 1, 1);
      for (int slot = 0; slot < 2; ++slot) {
        if (!SlotInRun(slot)) continue;
        WriteFloatCell(out, fixedWidth, kFileCellWidth, indices[slot][RESULT_DD][w - 1], 1);
        WriteIntColumn(out, fixedWidth, kFileCellWidth, &indices[slot][RESULT_GI], 13, w - 1);
      }
      out << '\n';
    }
  }
  if (!complete) {
    file.Abandon();
    RefuseNotCurrent(*this);
    return false;
  }
  if (!file.Commit()) {
    Box("The result file " + path + " could not be written.\n\n" + file.Error(), fw::MB_ICONSTOP | fw::MB_OK);
    return false;
  }
  return true;
}

bool TCYDialog::WriteFileHeader(std::ostream& out, bool greenhouse, bool irrigation, const LQRSstring& locationName) {
  LQRSstring generated = DateStamp("Generated: ", fw::Now());
  if (greenhouse || irrigation) {
    generated += ' ';
    if (greenhouse) generated += "Greenhouse ";
    if (irrigation) generated += "Irrigation ";
  }
  out << generated << "\n\n";
  out << "Location: " << locationName << "\n\n";
  // The yearly EI values: whole numbers, ", " between the two species.
  bool complete = true;
  for (int y = 0; y < CompYearsRun.GetNumYears(); ++y) {
    out << FormatInt(CompYearsRun.GetYear(y)) << " Yearly EI values: ";
    bool first = true;
    for (int slot = 0; slot < 2; ++slot) {
      if (!SlotInRun(slot)) continue;
      float ei = 0;
      if (CompYearsRun.GetIndexValue(y, slot, RESULT_EI, &ei) != RUN_OK) complete = false;
      if (!first) out << ", ";
      out << WholeText(CutToWhole(ei, 100.0f));
      first = false;
    }
    out << '\n';
  }
  out << '\n';
  const bool fixedWidth = FixedWidth != 0;
  WriteFirstCell(out, fixedWidth, kFileCellWidth, CYWeeklyHeadings[0]);
  for (int h = 1; h <= 6; ++h) WriteStringCell(out, fixedWidth, kFileCellWidth, CYWeeklyHeadings[h]);
  for (int slot = 0; slot < 2; ++slot) {
    if (!SlotInRun(slot)) continue;
    for (int h = 7; h <= 20; ++h) WriteStringCell(out, fixedWidth, kFileCellWidth, CYWeeklyHeadings[h]);
  }
  out << '\n';
  return complete;
}
