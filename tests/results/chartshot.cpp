// A program for looking at the charts drawn from real results of the working folder: a species
// run at a location of the met-data base (Compare Locations graph), over the years of a weather
// data file (Compare Years graph, weekly or yearly), and two places' climates side by side
// (climate comparison chart). With an image name it also writes the chart as printed on paper.
// Usage (in data/): results_chartshot cl|cy|cyyearly|met [paper.png]
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/comploc.h"
#include "engine/compyears.h"
#include "engine/datfilereader.h"
#include "engine/ecoindex.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/qtpainterdc.h"
#include "resources/resources.h"
#include "results/clchartwindow.h"
#include "results/cychartwindow.h"
#include "results/metchartwindow.h"

namespace {

const char* const kSpecies = "Example temperate insect";
// RunLocations writes this file afresh on each call, so two copies of the program running at once
// would overwrite each other's selection.
const char* const kSelection = "/tmp/veldrix-chartshot.sel";

class ShotApp : public fw::Application {
 public:
  ShotApp() : Application("CHARTSHOT") {}
  // Sets client, which is null until this has run; the timer callback in main dereferences it when
  // it makes the chart.
  void InitMainWindow() override {
    client = new fw::MdiClient;
    auto* frame = new fw::MdiFrame("VELDRIX", client);
    frame->SetMenuDescr(fw::MenuDescr("VDWIN_MENU", 2, 1, 0, 0, 2, 1));
    SetMainWindow(frame);
    SetShowMaximized(true);
  }
  fw::MdiClient* client = nullptr;
};

// The base position of the first location whose name starts with the text.
const LocationData* FindLocation(const char* name) {
  MetDatabase* base = getMetDatabase();
  // Without a base the loop ends at once and the result is null, as for a name not found. The
  // match is case-sensitive and on the prefix only, so with several fitting names the order of the
  // base decides.
  for (int i = 0; base && i < base->getNumLocations(); ++i) {
    const LocationData* record = base->getRecordAt(i);
    if (std::strncmp(record->name, name, std::strlen(name)) == 0) return record;
  }
  return nullptr;
}

// A Compare Locations run of the species over the named locations, in their order.
bool RunLocations(CompLoc& run, const std::vector<const char*>& names) {
  // The selection is a title line followed by one key per line. A name missing from the base ends
  // the run early and leaves the file partly written.
  std::ofstream sel(kSelection);
  sel << "Chart places\n";
  for (const char* name : names) {
    const LocationData* record = FindLocation(name);
    if (!record) return false;
    sel << record->key << "\n";
  }
  // Closing flushes the buffered lines, so the file is complete before SetSelection is given its
  // path.
  sel.close();
  if (run.SetSelection(kSelection) != RUN_OK || run.SetSpecies(0, kSpecies) != RUN_OK) return false;
  int percent = 0, code = RUN_OK;
  // Run works in portions and returns RUN_OK while there is more to do. The limit of 200 calls
  // keeps a run that never finishes from hanging the window; such a run counts as failed, since
  // only RUN_DONE is accepted.
  for (int calls = 0; code == RUN_OK && calls < 200; ++calls) code = run.Run(20, &percent);
  return code == RUN_DONE;
}

TChartWindow* CompareLocationsGraph(fw::MdiClient& client, SpeciesStore& store) {
  // Static, so the results outlive this function. It is set up once, with the store of the first
  // call.
  static CompLoc run(nullptr, &store);
  if (!RunLocations(run, {"Hobart"})) return nullptr;
  std::string place;
  run.GetLocationName(0, place);
  float latitude = 0;
  run.GetLocationLatitude(0, &latitude);
  // The species is cut to 20 characters, which makes the caption start with "Example temperate
  // in/".
  const std::string caption = std::string(kSpecies).substr(0, 20) + "/" + place;
  auto* chart = new TCLChartWindow(client, "Graph: " + caption, latitude >= 0);
  chart->AddTitle(caption.c_str());
  const float *rain = nullptr, *tmin = nullptr, *tmax = nullptr;
  // Rain comes as 12 values and the temperatures as 52. Rain and minimum are copied before the
  // next GetMetData call, so they do not depend on what that call does with the memory behind the
  // pointer; the maximum is used before any further call.
  run.GetMetData(0, 2, &rain, true);
  std::vector<float> r(rain, rain + 12);
  run.GetMetData(0, 0, &tmin, false);
  std::vector<float> low(tmin, tmin + 52);
  run.GetMetData(0, 1, &tmax, false);
  float mean[52];
  for (int q = 0; q < 52; ++q) mean[q] = (tmax[q] + low[q]) * 0.5f;
  chart->AddClimate(r.data(), mean);
  const int ids[] = {RESULT_GI, RESULT_TI, RESULT_MI, RESULT_CS};
  const char* names[] = {"GI", "TI", "MI", "CS"};
  for (int i = 0; i < 4; ++i) {
    const float* values = nullptr;
    // An index the run cannot give is left out, and the chart is still made with the others.
    if (run.GetWeeklyIndex(0, 0, ids[i], &values) == RUN_OK) chart->AddIndex(names[i], values);
  }
  chart->ShowIndices();
  return chart;
}

TChartWindow* CompareYearsGraph(fw::MdiClient& client, SpeciesStore& store, bool yearly) {
  static CompYears run(nullptr, &store);
  // The column format of dat/melbourne.dat as the configuration gives it.
  const int start[DATCOL_COUNT] = {1, 1, 4, 9, 16, 23, 30, 37, 44};
  // Starts and widths belong together: 1 + 3 = 4, 4 + 5 = 9, 9 + 7 = 16, up to 37 + 7 = 44.
  // Changing one width moves every later start. The first and last entries have no width.
  const int width[DATCOL_COUNT] = {0, 3, 5, 7, 7, 7, 7, 7, 0};
  int badLine = 0;
  // The latitude is divided by 60.0f to keep its fraction: -2260 / 60 is about -37.67, where
  // integer division would give -37.
  if (run.SetSpecies(0, kSpecies) != RUN_OK ||
      run.SetDataFile("dat/melbourne.dat", "Melbourne Airport/VIC", -2260 / 60.0f, start, width, 0, 0, 0, 4,
                      &badLine) != RUN_OK)
    return nullptr;
  int percent = 0, code = RUN_OK;
  for (int calls = 0; code == RUN_OK && calls < 200; ++calls) code = run.Run(20, &percent);
  if (code != RUN_DONE) return nullptr;
  const int years = run.GetNumYears();
  const std::string caption = std::string(kSpecies).substr(0, 20) + "/Melbourne Airport/VIC";
  auto* chart = new TCYChartWindow(years, run.GetYear(0), yearly, client, "Graph: " + caption);
  chart->AddTitle(caption.c_str());
  for (int y = 0; y < years; ++y) {
    const float *rain = nullptr, *tmin = nullptr, *tmax = nullptr;
    run.GetMetData(y, 2, &rain, true);
    std::vector<float> r(rain, rain + 12);
    run.GetMetData(y, 0, &tmin, false);
    std::vector<float> low(tmin, tmin + 52);
    run.GetMetData(y, 1, &tmax, false);
    chart->AddClimate(r.data(), low.data(), tmax);
  }
  struct Curve {
    int id;
    const char* name;
    bool stress;
  };
  std::vector<Curve> curves = {{RESULT_GI, "GI", false}, {RESULT_CS, "CS", true}, {RESULT_DS, "DS", true}};
  // EI goes in front, so in the yearly graph it becomes curve 0 and GI moves from 0 to 1. The
  // position in this list is the curve number for both AddIndex and AddIndexLabel.
  if (yearly) curves.insert(curves.begin(), Curve{RESULT_EI, "EI", false});
  for (int c = 0; c < static_cast<int>(curves.size()); ++c) {
    for (int y = 0; y < years; ++y) {
      if (curves[c].id == RESULT_EI) {
        float ei = 0;
        run.GetIndexValue(y, 0, RESULT_EI, &ei);
        // EI is a single value for the year, brought down by a hundred before it is added: 45
        // becomes 0.45.
        ei *= 0.01f;
        chart->AddIndex(c, &ei, false, false);
      } else {
        const float* values = nullptr;
        if (run.GetWeeklyIndex(y, 0, curves[c].id, &values) == RUN_OK)
          chart->AddIndex(c, values, curves[c].stress, true);
      }
    }
    chart->AddIndexLabel(c, curves[c].name);
  }
  return chart;
}

TChartWindow* ClimateChart(fw::MdiClient& client, SpeciesStore& store) {
  static CompLoc run(nullptr, &store);
  if (!RunLocations(run, {"Madrid", "Perth"})) return nullptr;
  std::string target, location;
  // Places are numbered in the order of the names given to RunLocations, so 0 is Madrid, the
  // target, and 1 is Perth.
  run.GetLocationName(0, target);
  run.GetLocationName(1, location);
  float targetLatitude = 0, locationLatitude = 0;
  run.GetLocationLatitude(0, &targetLatitude);
  run.GetLocationLatitude(1, &locationLatitude);
  const int shifted = ClimateChartShift(targetLatitude, locationLatitude, GetOptions()->MC_EquLat);
  auto* chart = new TMetChartWindow(shifted, client, "Graph: " + target + " / " + location);
  chart->AddLegend(target.c_str(), location.c_str());
  std::vector<float> series[2][5];
  // This order fixes what each series holds: 0 is rain, 1 and 2 the minimum and maximum
  // temperature, 3 and 4 the two humidity series. The Add calls below rely on it.
  const int kinds[5] = {2, 0, 1, 3, 4};
  for (int place = 0; place < 2; ++place)
    for (int k = 0; k < 5; ++k) {
      const float* values = nullptr;
      run.GetMetData(place, kinds[k], &values, k == 0);
      // The length must agree with the last argument of GetMetData: 12 values for rain, 52 for the
      // rest. A mismatch would read past the end or drop weeks.
      series[place][k].assign(values, values + (k == 0 ? 12 : 52));
    }
  chart->AddRainfall(series[0][0].data(), series[1][0].data());
  chart->AddTemperature(series[0][1].data(), series[0][2].data(), series[1][1].data(), series[1][2].data());
  chart->AddHumidity(series[0][3].data(), series[0][4].data(), series[1][3].data(), series[1][4].data());
  return chart;
}

}  // namespace

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  GetOptions()->IntroOff = true;
  const std::string kind = argc > 1 ? argv[1] : "cl";
  const std::string paper = argc > 2 ? argv[2] : "";
  // The base must be set before a chart is made, since FindLocation searches it. Its path and
  // those of the species and weather files are relative, hence the need to start in data/.
  setMetDatabase("metdata.bmt");
  // Built before the static runs that are given its address, so it is destroyed after them.
  static SpeciesStore store("param/species.par");
  ShotApp app;
  // The callback fires only once app.Run is handling events. It captures by reference, which holds
  // because main stays inside app.Run while the captured locals are in use.
  QTimer::singleShot(500, [&] {
    TChartWindow* chart = nullptr;
    if (kind == "cl") chart = CompareLocationsGraph(*app.client, store);
    if (kind == "cy" || kind == "cyyearly") chart = CompareYearsGraph(*app.client, store, kind == "cyyearly");
    if (kind == "met") chart = ClimateChart(*app.client, store);
    // Reached for an unknown kind as well as for a failed run. Only the callback ends here; the
    // main window stays open.
    if (!chart) {
      std::fprintf(stderr, "chartshot: no results for %s\n", kind.c_str());
      return;
    }
    chart->SetInitialRect(kind == "cl" ? fw::Rect{5, 5, 700, 730} : fw::Rect{5, 5, 1200, 730});
    chart->Create();
    if (!paper.empty()) {
      // The printed page at 150 dots per inch on A4.
      QImage page(1240, 1754, QImage::Format_RGB32);
      // A new QImage has undefined contents, so the page is made white before drawing.
      page.fill(Qt::white);
      {
        // The inner block destroys the drawing context before the page is saved, so painting on
        // the image has ended by then.
        fw::QtPainterDC dc(page);
        const fw::Rect rect{0, 0, page.width(), page.height()};
        chart->DrawChart(dc, fw::Size{rect.right, rect.bottom}, &rect);
      }
      page.save(QString::fromStdString(paper));
    }
  });
  return app.Run();
}
