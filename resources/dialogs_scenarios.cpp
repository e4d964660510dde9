// Dialog templates of the greenhouse scenario choice, the scenario editor and the irrigation
// amounts. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;
namespace st = fw::style;

// One group of the scenario editor: rows Winter, Summer and Equatorial with a change column
// and, for the first two rows, a change-per-latitude column.
void TemperatureOrRainGroup(std::vector<fw::ControlTemplate>& c, int groupId, const char* title, int x,
                            const char* changeUnit, const char* latitudeUnit, int winInc, int winLat,
                            int sumInc, int sumLat, int equInc) {
  c.push_back(C(groupId, ControlKind::GroupBox, title, x, 38, 126, 78));
  c.push_back(C(-1, ControlKind::Static, changeUnit, x + 52, 48, 32, 8));
  c.push_back(C(-1, ControlKind::Static, latitudeUnit, x + 88, 48, 34, 8));
  c.push_back(C(-1, ControlKind::Static, "&Winter", x + 6, 60, 44, 8));
  c.push_back(C(winInc, ControlKind::Edit, "", x + 52, 58, 32, 12));
  c.push_back(C(winLat, ControlKind::Edit, "", x + 88, 58, 32, 12));
  c.push_back(C(-1, ControlKind::Static, "&Summer", x + 6, 78, 44, 8));
  c.push_back(C(sumInc, ControlKind::Edit, "", x + 52, 76, 32, 12));
  c.push_back(C(sumLat, ControlKind::Edit, "", x + 88, 76, 32, 12));
  c.push_back(C(-1, ControlKind::Static, "&Equatorial", x + 6, 96, 44, 8));
  c.push_back(C(equInc, ControlKind::Edit, "", x + 52, 94, 32, 12));
}

fw::DialogTemplate ScenarioParams() {
  std::vector<fw::ControlTemplate> c;
  c.push_back(C(105, ControlKind::GroupBox, "&Name", 6, 4, 254, 28));
  c.push_back(C(106, ControlKind::Edit, "", 12, 14, 242, 12));
  c.push_back(C(104, ControlKind::GroupBox, "Equatorial &Margin Latitude", 266, 4, 126, 28));
  c.push_back(C(112, ControlKind::Edit, "", 318, 14, 32, 12));
  c.push_back(C(-1, ControlKind::Static, "(°lat)", 354, 16, 34, 8));
  TemperatureOrRainGroup(c, -1, "Min. Temp.", 6, " (°C)", "(°C/°lat)", 102, 115, 114, 116, 107);
  TemperatureOrRainGroup(c, 101, "Max. Temp.", 136, " (°C)", "(°C/°lat)", 103, 109, 108, 110, 111);
  TemperatureOrRainGroup(c, -1, "Rainfall", 266, "(%)", "(%/°lat)", 119, 121, 120, 122, 123);
  c.push_back(C(1, ControlKind::DefPushButton, "&OK", 226, 124, 50, 22));
  c.push_back(C(2, ControlKind::PushButton, "&Cancel", 284, 124, 50, 22));
  c.push_back(C(9, ControlKind::PushButton, "&Help", 342, 124, 50, 22));
  return D("DLG_SCENPARAMS", "Greenhouse Scenario", "MS Sans Serif", 398, 152, std::move(c));
}

}  // namespace

void InstallScenarioDialogs() {
  fw::ResourceRegistry& registry = fw::ResourceRegistry::Instance();

  registry.AddDialog(D("DLG_SCENARIO", "Select Greenhouse Scenario", "MS Sans Serif", 210, 150,
                       {C(1, ControlKind::DefPushButton, "&OK", 154, 8, 50, 20),
                        C(-1, ControlKind::GroupBox, "&Scenarios", 6, 4, 140, 140),
                        C(101, ControlKind::ListBox, "", 12, 16, 128, 122, st::Notify | st::VScroll),
                        C(102, ControlKind::PushButton, "&Edit", 154, 34, 50, 20),
                        C(103, ControlKind::PushButton, "&New", 154, 56, 50, 20),
                        C(104, ControlKind::PushButton, "&Delete", 154, 78, 50, 20),
                        C(2, ControlKind::PushButton, "&Cancel", 154, 102, 50, 20),
                        C(9, ControlKind::PushButton, "&Help", 154, 124, 50, 20)}));

  registry.AddDialog(ScenarioParams());

  registry.AddDialog(D("DLG_IRRIGATION", "Irrigation", "MS Sans Serif", 170, 84,
                       {C(1, ControlKind::DefPushButton, "&OK", 114, 8, 50, 20),
                        C(2, ControlKind::PushButton, "&Cancel", 114, 32, 50, 20),
                        C(9, ControlKind::PushButton, "&Help", 114, 56, 50, 20),
                        C(-1, ControlKind::GroupBox, "Amount per week", 6, 4, 100, 72),
                        C(-1, ControlKind::Static, "&Winter:", 12, 22, 34, 8),
                        C(101, ControlKind::Edit, "", 48, 20, 34, 12),
                        C(-1, ControlKind::Static, "mm", 86, 22, 14, 8),
                        C(-1, ControlKind::Static, "&Summer:", 12, 48, 34, 8),
                        C(102, ControlKind::Edit, "", 48, 46, 34, 12),
                        C(-1, ControlKind::Static, "mm", 86, 48, 14, 8)}));
}

}  // namespace resources
