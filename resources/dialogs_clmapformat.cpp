// Dialog template of the Compare Locations map options: the index radios in three groups, the
// legend switch and its editor, and the map description files. Rectangles are in dialog units.
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;

struct Radio {
  int id;
  const char* text;
};

void AddRadios(std::vector<fw::ControlTemplate>& controls, const std::vector<Radio>& radios, int x, int y, int width) {
  for (const Radio& radio : radios) {
    controls.push_back(C(radio.id, ControlKind::RadioButton, radio.text, x, y, width, 10));
    y += 12;
  }
}

fw::DialogTemplate MapOptions() {
  std::vector<fw::ControlTemplate> controls{C(1077, ControlKind::GroupBox, "&Index To Map", 6, 4, 208, 164)};
  AddRadios(controls, {{101, "EcoClimatic"}, {116, "Core distribution"}}, 14, 17, 90);
  AddRadios(controls, {{115, "Number of Generations"}}, 110, 17, 98);
  controls.push_back(C(-1, ControlKind::GroupBox, "Growth Indices", 12, 44, 92, 118));
  AddRadios(controls, {{1072, "Growth"}, {112, "Temperature"}, {114, "Moisture"}, {113, "Diapause"}, {111, "Light"}},
            20, 57, 80);
  controls.push_back(C(-1, ControlKind::GroupBox, "Stress Indices", 110, 44, 98, 118));
  AddRadios(controls,
            {{110, "Cold"},
             {109, "Hot"},
             {108, "Dry"},
             {107, "Wet"},
             {1075, "Cold/Dry"},
             {1076, "Cold/Wet"},
             {104, "Hot/Dry"},
             {102, "Hot/Wet"}},
            118, 57, 84);
  for (auto control :
       {C(-1, ControlKind::GroupBox, "Legend", 220, 4, 78, 48),
        C(171, ControlKind::CheckBox, "Display", 228, 17, 60, 10),
        C(170, ControlKind::PushButton, "Modi&fy", 228, 31, 50, 14),
        C(-1, ControlKind::GroupBox, "Display &Map", 6, 172, 292, 30),
        C(130, ControlKind::ComboBox, "", 12, 185, 280, 80), C(1, ControlKind::DefPushButton, "&OK", 304, 8, 44, 22),
        C(2, ControlKind::PushButton, "&Cancel", 304, 34, 44, 22),
        C(9, ControlKind::PushButton, "&Help", 304, 60, 44, 22)})
    controls.push_back(control);
  return D("DLG_CLMAPFORMAT", "Map Options", "MS Sans Serif", 354, 208, std::move(controls));
}

}  // namespace

void InstallCompareLocationsMapDialogs() { fw::ResourceRegistry::Instance().AddDialog(MapOptions()); }

}  // namespace resources
