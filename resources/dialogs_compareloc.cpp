// Dialog template of the Compare Locations window's control dialog: the run settings (two
// species, the location selection, greenhouse and irrigation), the output kind and the buttons.
// Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

// Registers the template DLG_CL with the shared resource registry in a single AddDialog call: C
// builds the control entries, and D joins them with the name, title, font and size. The order of
// the entries matters as much as their rectangles, because Windows dialogs take tab order and
// radio grouping from it.
void InstallCompareLocationsDialogs() {
  using fw::ControlKind;
  namespace st = fw::style;
  // The combo heights include the dropped list: box 121 starts at 42 and with 90 units reaches
  // 132, past box 120 at 58. Group on 109 opens the radio set, so 110 and 250 have to follow it
  // directly. Treating the set as an id range would fail, since 109 to 250 also spans 111, 112,
  // 120 and 121.
  fw::ResourceRegistry::Instance().AddDialog(
      D("DLG_CL", "", "MS Sans Serif", 262, 162,
        {C(-1, ControlKind::Static, "Compare Locations", 6, 4, 196, 10, st::Centre),
         C(-1, ControlKind::GroupBox, "RUN SETTINGS", 6, 16, 196, 104),
         C(-1, ControlKind::Static, "&Species", 12, 32, 80, 9),
         C(121, ControlKind::ComboBox, "", 12, 42, 184, 90, st::Sorted | st::VScroll),
         C(120, ControlKind::ComboBox, "", 12, 58, 184, 90, st::Sorted | st::VScroll),
         C(-1, ControlKind::Static, "&Location Selection", 12, 76, 100, 9),
         C(101, ControlKind::ComboBox, "", 12, 86, 184, 90, st::Sorted | st::VScroll),
         C(105, ControlKind::CheckBox, "&Greenhouse", 12, 104, 70, 10),
         C(104, ControlKind::CheckBox, "&Irrigation", 100, 104, 70, 10),
         C(600, ControlKind::GroupBox, "", 6, 124, 196, 32), C(111, ControlKind::Static, "R&ESULTS", 12, 124, 40, 9),
         C(109, ControlKind::RadioButton, "Map", 12, 139, 34, 10, st::Group),
         C(110, ControlKind::RadioButton, "Table", 50, 139, 38, 10),
         C(250, ControlKind::RadioButton, "File", 92, 139, 34, 10),
         C(106, ControlKind::PushButton, "&Options", 146, 137, 50, 14),
         C(103, ControlKind::DefPushButton, "&Run", 210, 20, 46, 22, st::Disabled),
         C(112, ControlKind::PushButton, "Sho&w", 210, 46, 46, 22, st::Disabled),
         C(1, ControlKind::PushButton, "&Close", 210, 72, 46, 22),
         C(9, ControlKind::PushButton, "&Help", 210, 98, 46, 22)}));
}

}  // namespace resources
