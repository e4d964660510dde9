// Resources of the map result window and the map legend editor: the menu MAP_MENU merged into
// the frame while a map is active, its status hints, and the dialog DLG_EDLEGEND.
// Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

void InstallMapResources() {
  using fw::ControlKind;
  namespace st = fw::style;
  auto& registry = fw::ResourceRegistry::Instance();

  using Item = fw::MenuItemTemplate;
  fw::MenuTemplate menu;
  menu.name = "MAP_MENU";
  menu.popups = {Item{
      "&Map",
      0,
      {{"&Direct (Longitude, Latitude)", 841, {}}, {"&Zoom", 842, {}}, {"-", 0, {}}, {"&Write metafile", 809, {}}}}};
  registry.AddMenu(menu);
  registry.AddString(841, "Toggle projection/no projection.");
  registry.AddString(842, "Toggle zoom on and off");

  registry.AddDialog(
      D("DLG_EDLEGEND", "Edit Map Legend", "MS Sans Serif", 236, 150,
        {C(-1, ControlKind::GroupBox, "Current Label Items", 6, 4, 162, 84),
         C(-1, ControlKind::Static, "Value", 14, 16, 30, 8), C(-1, ControlKind::Static, "Text", 50, 16, 60, 8),
         C(101, ControlKind::ListBox, "", 12, 26, 150, 56, st::Notify | st::VScroll),
         C(-1, ControlKind::GroupBox, "&Selected Item", 6, 94, 162, 50),
         C(-1, ControlKind::Static, "Value (0-100)", 14, 108, 52, 8), C(105, ControlKind::Edit, "", 14, 120, 46, 12),
         C(-1, ControlKind::Static, "Text", 68, 108, 40, 8), C(106, ControlKind::Edit, "", 68, 120, 94, 12),
         C(172, ControlKind::PushButton, "&New", 176, 8, 54, 20),
         C(173, ControlKind::PushButton, "&Remove", 176, 32, 54, 20),
         C(1, ControlKind::DefPushButton, "&OK", 176, 64, 54, 20),
         C(2, ControlKind::PushButton, "&Cancel", 176, 88, 54, 20),
         C(9, ControlKind::PushButton, "&Help", 176, 112, 54, 20)}));
}

}  // namespace resources
