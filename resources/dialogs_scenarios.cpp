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
  // The edits hold any value of their range as it is stored ("-0.0125", "12.3456").
  c.push_back(C(groupId, ControlKind::GroupBox, title, x, 38, 142, 84));
  // Column offsets are relative to x: the change column starts at x + 48 and the per-latitude
  // column at x + 94, which ends at x + 136 inside the 142-wide box. For x = 154 the columns start
  // at 202 and 248.
  c.push_back(C(-1, ControlKind::Static, changeUnit, x + 48, 53, 42, 8));
  c.push_back(C(-1, ControlKind::Static, latitudeUnit, x + 94, 53, 44, 8));
  // Each row is pushed as label, change edit, latitude edit, so the label's mnemonic leads to the
  // change edit and Tab moves across the row. Rows are 18 units apart.
  c.push_back(C(-1, ControlKind::Static, "&Winter", x + 6, 66, 40, 8));
  c.push_back(C(winInc, ControlKind::Edit, "", x + 48, 64, 42, 12));
  c.push_back(C(winLat, ControlKind::Edit, "", x + 94, 64, 42, 12));
  c.push_back(C(-1, ControlKind::Static, "&Summer", x + 6, 84, 40, 8));
  c.push_back(C(sumInc, ControlKind::Edit, "", x + 48, 82, 42, 12));
  c.push_back(C(sumLat, ControlKind::Edit, "", x + 94, 82, 42, 12));
  c.push_back(C(-1, ControlKind::Static, "&Equatorial", x + 6, 102, 40, 8));
  // The equatorial row has no per-latitude edit, which is why the function takes five edit ids and
  // not six.
  c.push_back(C(equInc, ControlKind::Edit, "", x + 48, 100, 42, 12));
}

// Assembles DLG_SCENPARAMS: name and margin latitude on top, three change groups below, then the
// buttons. The groups start at 6, 154 and 302, a step of 148 that leaves 6 units between boxes 142
// wide, and the last one ends at 444, level with the margin box and the Help button.
fw::DialogTemplate ScenarioParams() {
  std::vector<fw::ControlTemplate> c;
  c.push_back(C(105, ControlKind::GroupBox, "&Name", 6, 4, 290, 30));
  c.push_back(C(106, ControlKind::Edit, "", 12, 16, 278, 12));
  c.push_back(C(104, ControlKind::GroupBox, "Equatorial &Margin Latitude", 302, 4, 142, 30));
  c.push_back(C(112, ControlKind::Edit, "", 354, 16, 42, 12));
  c.push_back(C(-1, ControlKind::Static, "(°lat)", 400, 18, 38, 8));
  // The last five arguments are the ids in the order winter change, winter latitude, summer
  // change, summer latitude, equatorial change. They are plain ints and do not run in sequence, so
  // a swapped pair compiles and ties an edit to the wrong value: here 115 is winter latitude and
  // 114 is summer change.
  TemperatureOrRainGroup(c, -1, "Min. Temp.", 6, " (°C)", "(°C/°lat)", 102, 115, 114, 116, 107);
  TemperatureOrRainGroup(c, 101, "Max. Temp.", 154, " (°C)", "(°C/°lat)", 103, 109, 108, 110, 111);
  // Rainfall changes are entered in percent, not degrees, hence the different unit captions.
  TemperatureOrRainGroup(c, -1, "Rainfall", 302, "(%)", "(%/°lat)", 119, 121, 120, 122, 123);
  c.push_back(C(1, ControlKind::DefPushButton, "&OK", 278, 130, 50, 22));
  c.push_back(C(2, ControlKind::PushButton, "&Cancel", 336, 130, 50, 22));
  c.push_back(C(9, ControlKind::PushButton, "&Help", 394, 130, 50, 22));
  return D("DLG_SCENPARAMS", "Greenhouse Scenario", "MS Sans Serif", 450, 158, std::move(c));
}

}  // namespace

// Registers the three dialogs; the scenario editor comes from ScenarioParams because its groups
// repeat, while the other two are written out in place.
void InstallScenarioDialogs() {
  fw::ResourceRegistry& registry = fw::ResourceRegistry::Instance();

  // OK is listed first although it stands at the right, so it leads the tab order ahead of the
  // list.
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

  registry.AddDialog(
      D("DLG_IRRIGATION", "Irrigation", "MS Sans Serif", 178, 84,
        {C(1, ControlKind::DefPushButton, "&OK", 122, 8, 50, 20),
         C(2, ControlKind::PushButton, "&Cancel", 122, 32, 50, 20),
         C(9, ControlKind::PushButton, "&Help", 122, 56, 50, 20),
         C(-1, ControlKind::GroupBox, "Amount per week", 6, 4, 110, 72),
         C(-1, ControlKind::Static, "&Winter:", 12, 24, 34, 8), C(101, ControlKind::Edit, "", 48, 22, 44, 12),
         C(-1, ControlKind::Static, "mm", 96, 24, 14, 8), C(-1, ControlKind::Static, "&Summer:", 12, 48, 34, 8),
         C(102, ControlKind::Edit, "", 48, 46, 44, 12), C(-1, ControlKind::Static, "mm", 96, 48, 14, 8)}));
}

}  // namespace resources
