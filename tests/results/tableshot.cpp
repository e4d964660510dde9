// A program for looking at a result table: it opens the working folder's met-data base and
// shows a table of its first locations with their annual rainfall and monthly mean
// temperatures under a large title that runs across empty cells, for a screenshot.
// Usage (in data/): results_tableshot [locations]
#include <QTimer>
#include <cstdlib>
#include <string>

#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "results/table.h"

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Runs the program with one MDI frame. The client window is kept as a member because ShowTable
// needs it as the table's parent; it stays null until InitMainWindow has run.
class ShotApp : public fw::Application {
 public:
  ShotApp() : Application("TABLESHOT") {}
  void InitMainWindow() override {
    client = new fw::MdiClient;
    auto* frame = new fw::MdiFrame("VELDRIX", client);
    frame->SetMenuDescr(fw::MenuDescr("VDWIN_MENU", 2, 1, 0, 0, 2, 1));
    SetMainWindow(frame);
    SetShowMaximized(true);
  }
  fw::MdiClient* client = nullptr;
};

// Location columns, rainfall, and a block of twelve months under its title.
class ClimateTable : public TTable {
 public:
  // The 19 columns are four for the location, a spacer, the rainfall, a spacer and twelve months.
  // The rows grow with the locations: 40 of them ask for 43 rows.
  ClimateTable(int locations, fw::MdiClient& client)
      : TTable(locations + 3, 19, false, false, client, "Location climates - metdata.bmt") {}
  void FillHeader() override {
    SetRepaint(false);
    const float widths[] = {15, 15, 15, 15, 3, 6, 3};
    for (int c = 1; c <= 7; ++c) SetColumnWidth(widths[c - 1], c);
    for (int c = 8; c <= 19; ++c) SetColumnWidth(5, c);
    ShowGridLines(false);
    PutText(GeneratedLine());
    NewRow(1);
    const char* headings[] = {"CONTINENT", "COUNTRY", "STATE", "LOCATION"};
    for (int c = 1; c <= 4; ++c) SetColText(c, headings[c - 1]);
    SetColText(6, "RAIN");
    for (int m = 0; m < 12; ++m) SetColText(8 + m, kMonths[m]);
    // The title starts in the spacer column 7, left of January in column 8, and its leading blanks
    // push it further over the months.
    GoToColumn(7);
    SetFontSize(14);
    PutText("         Mean daily temperature, deg C");
    NewRow(1);
    SetRepaint(true);
  }
  void ApplyColumnStates() override {}
};

void ShowTable(ShotApp& app, int count) {
  std::shared_ptr<MetDatabase> base = MetDatabase::open("metdata.bmt");
  // Never asks for more records than the base holds: a count of 40 with 25 locations gives 25.
  const int locations = std::min(count, base->getNumLocations());
  auto* table = new ClimateTable(locations, *app.client);
  // The table is created hidden and filled with repainting off, so it appears only once complete.
  table->SetVisibleOnCreate(false);
  table->SetInitialRect(fw::Rect{5, 5, 985, 620});
  if (!table->Create()) return;
  table->SetRepaint(false);
  for (int i = 0; i < locations; ++i) {
    const LocationData* record = base->getRecordAt(i);
    table->NewRow(1);
    table->PutText(record->continent);
    table->PutText(record->country);
    // The no-state marker becomes an empty text, but the cell is still written so that the name
    // lands in column 4.
    table->PutText(std::string(record->state) == kNoState ? "" : record->state);
    table->PutText(record->name);
    // Skips the spacer column 5, so the rainfall goes under RAIN in column 6; the second skip
    // passes column 7.
    table->MoveRight(1);
    float rain = 0;
    for (int m = 0; m < 12; ++m) rain += record->rainfall[m];
    table->PutNumbers(&rain, 1, 0);
    table->MoveRight(1);
    float means[12];
    // The mean is the midpoint of the two extremes: 10 and 21 give 15.5.
    for (int m = 0; m < 12; ++m) means[m] = (record->minTemperature[m] + record->maxTemperature[m]) / 2;
    table->PutNumbers(means, 12, 1);
  }
  table->SetRepaint(true);
  TColumnStates states;
  table->SetColumnStates(&states);
  table->ShowTable();
}

}  // namespace

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  GetOptions()->IntroOff = true;
  // An argument that is not a number gives 0, and so a table without location rows.
  const int count = argc > 1 ? std::atoi(argv[1]) : 40;
  ShotApp app;
  // The timer fires only inside the event loop that Run starts. The captured references stay valid
  // because main does not return before Run does.
  QTimer::singleShot(500, [&] { ShowTable(app, count); });
  return app.Run();
}
