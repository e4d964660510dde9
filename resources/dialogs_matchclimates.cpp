// Dialog template of the Match Climates window's control dialog: the targets and their scenario
// boxes, the matching selection and its scenario boxes, the weights, the month mask, the output
// kind and the buttons. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

void InstallMatchClimatesDialogs() {
  using fw::ControlKind;
  namespace st = fw::style;
  fw::ResourceRegistry::Instance().AddDialog(
      D("DLG_MATCHCLIM", "", "MS Sans Serif", 282, 218,
        {C(-1, ControlKind::GroupBox, "Run Settings", 6, 4, 216, 126),
         C(-1, ControlKind::Static, "Target &locations", 12, 16, 100, 9),
         C(102, ControlKind::ListBox, "", 12, 26, 128, 48, st::Notify | st::VScroll),
         C(114, ControlKind::PushButton, "Select T&argets", 148, 26, 68, 14),
         C(108, ControlKind::CheckBox, "&Greenhouse", 148, 46, 68, 10),
         C(111, ControlKind::CheckBox, "I&rrigation", 148, 60, 68, 10),
         C(-1, ControlKind::Static, "Mat&ching Location Selection", 12, 80, 140, 9),
         C(107, ControlKind::ComboBox, "", 12, 90, 204, 90, st::Sorted | st::VScroll),
         C(105, ControlKind::CheckBox, "Greenho&use", 12, 110, 70, 10),
         C(104, ControlKind::CheckBox, "Irri&gation", 100, 110, 70, 10),
         C(-1, ControlKind::GroupBox, "", 6, 134, 104, 30),
         C(115, ControlKind::PushButton, "Match Index &Weights", 12, 144, 92, 14),
         C(-1, ControlKind::GroupBox, "Target Mask", 118, 134, 104, 30),
         C(130, ControlKind::Static, "", 124, 147, 56, 9),
         C(113, ControlKind::PushButton, "S&et", 182, 144, 34, 14),
         C(600, ControlKind::GroupBox, "R&esults", 6, 168, 216, 32),
         C(109, ControlKind::RadioButton, "Map", 12, 183, 32, 10, st::Group),
         C(110, ControlKind::RadioButton, "Table", 46, 183, 36, 10),
         C(250, ControlKind::RadioButton, "File", 84, 183, 30, 10),
         C(106, ControlKind::PushButton, "&Options", 120, 181, 46, 14),
         C(112, ControlKind::PushButton, "&Show", 170, 181, 46, 14, st::Disabled),
         C(103, ControlKind::DefPushButton, "&Run", 230, 8, 46, 22, st::Disabled),
         C(1, ControlKind::PushButton, "&Close", 230, 34, 46, 22),
         C(9, ControlKind::PushButton, "&Help", 230, 60, 46, 22),
         C(-1, ControlKind::Static, "Match Climates", 6, 205, 270, 10, st::Centre)}));
}

}  // namespace resources
