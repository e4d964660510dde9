// Dialog template of the Match Climates results: the Result Details box of one location with
// its six match values. Rectangles are in dialog units.
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;
namespace st = fw::style;

// Builds the results box from two small tables, one of location fields and one of indices, and
// registers it as DLG_MCMAPRES. Each table row becomes a fixed label plus an empty label whose id
// lets code fill in the value.
fw::DialogTemplate ResultDetails() {
  struct Line {
    int id;
    const char* label;
  };
  const Line location[] = {
      {101, "Name:"}, {110, "State:"}, {111, "Country:"}, {112, "Continent:"}, {102, "Elevation:"}};
  const Line indices[] = {{103, "Total:"},           {104, "Maximum temp.:"},    {105, "Minimum temp.:"},
                          {106, "Rainfall amount:"}, {107, "Rainfall pattern:"}, {108, "Relative Humidity:"}};
  std::vector<fw::ControlTemplate> controls{C(-1, ControlKind::GroupBox, "Location", 6, 4, 196, 70)};
  // Rows step by 11, so the five location rows start at 16, 27, 38, 49 and 60 and end at 69,
  // inside the box that ends at 74. A sixth would reach 80, so the boxes and y = 90 below would
  // have to move.
  int y = 16;
  for (const Line& line : location) {
    controls.push_back(C(-1, ControlKind::Static, line.label, 12, y, 50, 9));
    controls.push_back(C(line.id, ControlKind::Static, "", 64, y, 132, 9));
    y += 11;
  }
  controls.push_back(C(-1, ControlKind::GroupBox, "Indices", 6, 78, 196, 80));
  y = 90;
  for (const Line& line : indices) {
    controls.push_back(C(-1, ControlKind::Static, line.label, 12, y, 70, 9));
    controls.push_back(C(line.id, ControlKind::Static, "", 84, y, 20, 9, st::Right));
    y += 11;
  }
  // Id 2 is the Windows cancel id, so Escape and Enter both reach this default button.
  controls.push_back(C(2, ControlKind::DefPushButton, "Close", 79, 164, 50, 16));
  return D("DLG_MCMAPRES", "Result Details", "MS Sans Serif", 208, 186, std::move(controls));
}

}  // namespace

void InstallMatchResultDialogs() { fw::ResourceRegistry::Instance().AddDialog(ResultDetails()); }

}  // namespace resources
