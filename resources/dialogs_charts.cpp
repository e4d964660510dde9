// Dialog templates of the graph dialogs (species and indices to draw) and the charts' menu.
// Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;
namespace st = fw::style;

struct Box {
  int id;
  const char* caption;
};

// The index boxes in two columns, the first column one longer, from row y.
void AddIndexBoxes(std::vector<fw::ControlTemplate>& controls, const std::vector<Box>& boxes, int y) {
  const int rows = static_cast<int>(boxes.size() + 1) / 2;
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
    controls.push_back(
        C(boxes[i].id, ControlKind::CheckBox, boxes[i].caption, i < rows ? 14 : 84, y + 12 * (i % rows), 66, 10));
}

// The species group, the count of boxes selected and the buttons, common to both dialogs.
void AddCommon(std::vector<fw::ControlTemplate>& controls, int countY) {
  for (auto control : {C(-1, ControlKind::GroupBox, "&Species", 6, 4, 148, 40),
                       C(130, ControlKind::RadioButton, "", 14, 16, 134, 10, st::Group),
                       C(131, ControlKind::RadioButton, "", 14, 28, 134, 10),
                       C(-1, ControlKind::Static, "Number selected:", 8, countY, 60, 10),
                       C(120, ControlKind::Static, "0", 70, countY, 16, 10),
                       C(-1, ControlKind::Static, "(maximum is 4)", 90, countY, 64, 10),
                       C(1, ControlKind::DefPushButton, "&OK", 162, 8, 44, 22),
                       C(2, ControlKind::PushButton, "&Cancel", 162, 34, 44, 22),
                       C(9, ControlKind::PushButton, "&Help", 162, 60, 44, 22)})
    controls.push_back(control);
}

const std::vector<Box>& StressAndGrowthBoxes() {
  static const std::vector<Box> boxes = {{103, "Growth"},          {104, "Temperature"},     {105, "Moisture"},
                                         {106, "Diapause"},        {107, "Light"},           {108, "Cold stress"},
                                         {111, "Heat stress"},     {112, "Dry stress"},      {113, "Wet stress"},
                                         {114, "Cold/dry stress"}, {115, "Cold/wet stress"}, {116, "Hot/dry stress"},
                                         {117, "Hot/wet stress"}};
  return boxes;
}

fw::DialogTemplate CompareLocationsGraph() {
  std::vector<fw::ControlTemplate> controls{C(100, ControlKind::GroupBox, "&Indices (overlaid)", 6, 48, 148, 102)};
  AddIndexBoxes(controls, StressAndGrowthBoxes(), 62);
  AddCommon(controls, 156);
  return D("DLG_CLGRAPHSEL", "Indices to Graph", "MS Sans Serif", 214, 172, std::move(controls));
}

fw::DialogTemplate CompareYearsGraph() {
  std::vector<fw::ControlTemplate> controls{C(-1, ControlKind::GroupBox, "&Graph Type", 6, 48, 148, 28),
                                            C(1301, ControlKind::RadioButton, "&Yearly", 14, 60, 56, 10, st::Group),
                                            C(1311, ControlKind::RadioButton, "&Weekly", 84, 60, 56, 10),
                                            C(100, ControlKind::GroupBox, "&Indices", 6, 80, 148, 102)};
  std::vector<Box> boxes = {{102, "Eco-climatic"}};
  for (const Box& b : StressAndGrowthBoxes()) boxes.push_back(b);
  AddIndexBoxes(controls, boxes, 94);
  AddCommon(controls, 188);
  return D("DLG_CYGRAPHSEL", "Indices to Graph", "MS Sans Serif", 214, 204, std::move(controls));
}

}  // namespace

void InstallChartResources() {
  auto& registry = fw::ResourceRegistry::Instance();
  registry.AddDialog(CompareLocationsGraph());
  registry.AddDialog(CompareYearsGraph());
  fw::MenuTemplate menu;
  menu.name = "CHART_MENU";
  menu.popups = {fw::MenuItemTemplate{"&Chart", 0, {{"Save To &MetaFile", 861, {}}, {"Copy To &ClipBoard", 862, {}}}}};
  registry.AddMenu(menu);
}

}  // namespace resources
