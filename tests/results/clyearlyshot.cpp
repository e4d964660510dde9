// Not a test: runs one species over the world selection of the working folder and shows the
// Compare Locations yearly table filled from the results, for a screenshot. Arguments: the
// species (the first one of the store by default) and a second species (none by default; "-"
// for none); a third argument "metdata" shows the met-data table of the first location as well,
// "map" the map of the first species' EI over the world map instead of the table,
// "print:<file>" prints the table into that PDF file (A4) as File, Print does and ends, and
// "pages:<dpi>" prints it on a printer of A4 at that resolution, writes the count of its pages
// ("92 pages") and ends: the world yearly table's page count that README.md gives. The
// introductions (at the start and the hints of a table or map), shown when the working folder's
// options leave them on, are answered with OK, "do not show again" left unticked.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analyses/mapoutput.h"
#include "engine/comploc.h"
#include "engine/runbase.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/printing.h"
#include "platform/services.h"
#include "resources/resources.h"
#include "results/mapchild.h"
#include "results/metdatatablebuilder.h"
#include "results/monthlymetdata.h"
#include "results/resulttables.h"
#include "shell/vdwinapp.h"
#include "tests/results/pagecounter.h"

namespace {

using Answers = std::map<std::string, std::vector<fw::ModalScript>>;

// Each introduction box is modal and would wait for a hand on OK: the answer to one stands
// ready for the next.
void AnswerIntroductions(Answers& answers) {
  answers["DLG_INTRO"].push_back([&answers](fw::Dialog& intro) {
    AnswerIntroductions(answers);
    intro.CmOk();
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  Answers answers;
  AnswerIntroductions(answers);
  fw::GetTestHooks().scripts = &answers;
  TVDwinApp app("VDWIN");
  app.InitInstance();
  auto* frame = dynamic_cast<fw::MdiFrame*>(app.GetMainWindow());
  if (!frame) return 1;

  const LQRSstring name1 = argc > 1 ? LQRSstring(argv[1]) : GetSpeciesStore()->GetNameAt(0);
  const LQRSstring name2 = argc > 2 && std::string(argv[2]) != "-" ? LQRSstring(argv[2]) : LQRSstring();
  CompLoc run(GetScenarioSet(), GetSpeciesStore());
  if (run.SetSpecies(0, name1) != RUN_OK || run.SetSpecies(1, name2) != RUN_OK) return 2;
  if (run.SetSelection(GetOptions()->SelDirectory + "/world.sel") != RUN_OK) return 3;
  int percent = 0;
  while (run.Run(100, &percent) == RUN_OK) {
  }

  const int count = run.GetNumLocations();
  if (argc > 3 && std::string(argv[3]) == "map") {
    // The points as the Compare Locations map output writes them: EI of the first species.
    PointFile points;
    points.firstName = name1;
    points.title = "EI";
    points.classes = PointClassesOf(GetOptions()->CLSymbols);
    for (int i = 0; i < count; ++i) {
      PointRecord point;
      float ei = 0.0f;
      float latitude = 0.0f, longitude = 0.0f;
      run.GetLocationLatitude(i, &latitude);
      run.GetLocationLongitude(i, &longitude);
      point.latitude = latitude;
      point.longitude = longitude;
      run.GetIndexValue(i, 0, 15, &ei);  // result index 15: EI
      point.value1 = IndexPointValue(ei);
      points.points.push_back(point);
    }
    MapOutput output;
    output.directory = GetOptions()->MapDirectory;
    output.descriptionFile = "world.rdf";
    output.title = "Map: " + name1 + " : World : EI";
    output.errorCaption = "VELDRIX - Compare Locations";
    frame->ShowWindow(fw::SW_MAXIMIZE);
    MapChild* map = ShowResultMap(frame, 0, *frame->GetClient(), output, points);
    if (!map) return 6;
    map->ShowWindow(fw::SW_RESTORE);
    frame->GetClient()->Activate(map);
    return QApplication::exec();
  }
  auto* table = new TCLYearlyTable(count, &name1, name2.empty() ? nullptr : &name2, false, false, *frame->GetClient(),
                                   "Yearly Table: " + name1 + " : World : Yearly");
  table->SetVisibleOnCreate(false);
  if (!table->Create()) return 4;
  // The rows as the Compare Locations dialog writes them.
  const int order[15] = {0, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  for (int i = 0; i < count; ++i) {
    std::string name, continent, country, state;
    run.GetLocationName(i, name);
    run.GetLocationContinent(i, continent);
    run.GetLocationCountry(i, country);
    run.GetLocationState(i, state);
    table->PutLocation(name, continent, country, state);
    for (int slot = 0; slot < (name2.empty() ? 1 : 2); ++slot) {
      if (slot == 0) {
        float rain = 0.0f;
        run.GetIndexValue(i, slot, 14, &rain);
        table->PutNumbers(&rain, 1, 0);
      }
      table->MoveRight(1);
      float values[15];
      for (int k = 0; k < 15; ++k) {
        run.GetIndexValue(i, slot, order[k], &values[k]);
        if (order[k] != 0) values[k] *= 100.0f;
      }
      table->PutNumbers(values, 15, 0);
    }
  }
  table->SetColumnStates(&GetOptions()->CompLocYr);
  table->ShowTable();
  frame->ShowWindow(fw::SW_MAXIMIZE);
  table->ShowWindow(fw::SW_MAXIMIZE);
  if (argc > 3 && std::string(argv[3]).rfind("pages:", 0) == 0) {
    const auto counter = std::make_shared<PageCounter>(std::atoi(argv[3] + 6));
    fw::GetPrinterService() = counter;
    table->EvCommand(CM_FILEPRINT);
    std::printf("%d pages\n", counter->pages);
    return 0;
  }
  if (argc > 3 && std::string(argv[3]).rfind("print:", 0) == 0) {
    fw::GetPrinterService() = std::make_shared<fw::PdfPrinter>(std::string(argv[3]).substr(6));
    table->EvCommand(CM_FILEPRINT);
    return 0;
  }
  if (argc > 3 && std::string(argv[3]) == "metdata") {
    MonthlyMetData data;
    std::string name;
    run.GetLocationName(0, name);
    if (GatherLocationMetData(run, 0, data) != RUN_OK) return 5;
    MetDataTableBuilder builder(frame->GetClient(), frame, 0);
    const auto series = data.Series();
    table->ShowWindow(fw::SW_RESTORE);
    builder.ShowLocationTable(0, true, name, series.data(), true, false);
  }
  return QApplication::exec();
}
