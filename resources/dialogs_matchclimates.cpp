// Dialog template of the Match Climates window's control dialog: the targets and their scenario
// boxes, the matching selection and its scenario boxes, the weights, the month mask, the output
// kind and the buttons. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

// Registers DLG_MATCHCLIM in one AddDialog call. The entries run in the order of a run's set-up:
// targets, matching selection, weights, mask, then the output kind and the command buttons, and
// the tab order follows that list. Several ids have another role than in DLG_CL: 111 is a check
// box here and the RESULTS label there.
void InstallMatchClimatesDialogs() {
  using fw::ControlKind;
  namespace st = fw::style;
  // Two pairs of scenario boxes have near-identical captions, so tell them apart by id: 108 and
  // 111 stand beside the target list, while 105 and 104 stand under the matching selection combo.
  // Label 130 starts empty and shares a row with the Set button: it ends at 124 + 56 = 180, two
  // units before the button at 182. Longer text needs both moved.
  fw::ResourceRegistry::Instance().AddDialog(
      D("DLG_MATCHCLIM", "", "MS Sans Serif", 282, 228,
        {C(-1, ControlKind::GroupBox, "Run Settings", 6, 4, 216, 130),
         C(-1, ControlKind::Static, "Target &locations", 12, 20, 100, 9),
         C(102, ControlKind::ListBox, "", 12, 30, 128, 48, st::Notify | st::VScroll),
         C(114, ControlKind::PushButton, "Select T&argets", 148, 30, 68, 14),
         C(108, ControlKind::CheckBox, "&Greenhouse", 148, 50, 68, 10),
         C(111, ControlKind::CheckBox, "I&rrigation", 148, 64, 68, 10),
         C(-1, ControlKind::Static, "Mat&ching Location Selection", 12, 84, 140, 9),
         C(107, ControlKind::ComboBox, "", 12, 94, 204, 90, st::Sorted | st::VScroll),
         C(105, ControlKind::CheckBox, "Greenho&use", 12, 114, 70, 10),
         C(104, ControlKind::CheckBox, "Irri&gation", 100, 114, 70, 10),
         C(-1, ControlKind::GroupBox, "", 6, 138, 104, 34),
         C(115, ControlKind::PushButton, "Match Index &Weights", 12, 152, 92, 14),
         C(-1, ControlKind::GroupBox, "Target Mask", 118, 138, 104, 34),
         C(130, ControlKind::Static, "", 124, 155, 56, 9),
         C(113, ControlKind::PushButton, "S&et", 182, 152, 34, 14),
         C(600, ControlKind::GroupBox, "R&esults", 6, 176, 216, 34),
         C(109, ControlKind::RadioButton, "Map", 12, 193, 32, 10, st::Group),
         C(110, ControlKind::RadioButton, "Table", 46, 193, 36, 10),
         C(250, ControlKind::RadioButton, "File", 84, 193, 30, 10),
         C(106, ControlKind::PushButton, "&Options", 120, 191, 46, 14),
         C(112, ControlKind::PushButton, "&Show", 170, 191, 46, 14, st::Disabled),
         C(103, ControlKind::DefPushButton, "&Run", 230, 8, 46, 22, st::Disabled),
         C(1, ControlKind::PushButton, "&Close", 230, 34, 46, 22),
         C(9, ControlKind::PushButton, "&Help", 230, 60, 46, 22),
         C(-1, ControlKind::Static, "Match Climates", 6, 215, 270, 10, st::Centre)}));
}

}  // namespace resources
