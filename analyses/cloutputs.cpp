// The outputs of the Compare Locations dialog: the map, the yearly table and the value getters
// that the requests and the text files share.
#include <cmath>
#include <limits>

#include "analyses/compareloc.h"
#include "analyses/texttable.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "results/resulttables.h"
#include "results/scenariomarks.h"

namespace {

// Positions 3 .. 15 of the yearly values: GI .. HWS.
constexpr int kFirstComponentPosition = 3;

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

fw::MdiClient* TCLDialog::MainClient() {
  fw::Application* app = fw::GetApplication();
  auto* frame = app ? dynamic_cast<fw::MdiFrame*>(app->GetMainWindow()) : nullptr;
  return frame ? frame->GetClient() : nullptr;
}

void TCLDialog::CmShow() {}

void TCLDialog::MapOptions() {}

void TCLDialog::ShowMap() {}

bool TCLDialog::WriteMapData(const LQRSstring&, bool, bool, LQRSstring&) { return false; }

void TCLDialog::ShowYearlyTable() {}

TTable* TCLDialog::CreateTableWindow(bool yearly, const LQRSstring& place, int location) {
  fw::MdiClient* client = MainClient();
  if (!client) return nullptr;
  const LQRSstring name1 = RunSpeciesName(0);
  const LQRSstring name2 = RunSpeciesName(1);
  const LQRSstring* species1 = name1.empty() ? nullptr : &name1;
  const LQRSstring* species2 = name2.empty() ? nullptr : &name2;
  const std::string kind = yearly ? "Yearly" : "Weekly";
  const bool greenhouse = GreenhouseChecked();
  const bool irrigation = IrrigationChecked();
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

bool TCLDialog::GetYearlyValues(int location, int slot, float values[16]) {
  // Position: result id, and whether the value is an index shown as a percentage.
  struct Position {
    int resultId;
    bool percent;
  };
  Position positions[16] = {{14, false}, {0, false}, {15, true}};
  for (int i = kFirstComponentPosition; i < 16; ++i) positions[i] = {i - kFirstComponentPosition + 1, true};
  bool complete = true;
  for (int i = 0; i < 16; ++i) {
    float value = 0.0f;
    if (CompLocRun.GetIndexValue(location, slot, positions[i].resultId, &value) != RUN_OK) {
      values[i] = std::numeric_limits<float>::quiet_NaN();
      complete = false;
      continue;
    }
    values[i] = positions[i].percent ? value * 100.0f : value;
  }
  return complete;
}

int TCLDialog::GetWeeklyValues(int location, int slot, const float* series[14]) {
  const int code = CompLocRun.GetWeeklyIndices(location, slot, series);
  if (code != RUN_OK)
    for (int i = 0; i < 14; ++i) series[i] = nullptr;
  return code;
}
