// Dialog template of the Compare Years window's control dialog: the run settings (two species,
// the weather data file, greenhouse and irrigation), the output kind and the buttons.
// Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

// Adds the template DLG_CY to the shared registry with one AddDialog call. Apart from -1, its
// control ids are the same fifteen that DLG_CL uses, though 109 reads Graph here and Map there.
// The results group is listed first, so the tab order enters it before the run settings drawn to
// its left.
void InstallCompareYearsDialogs() {
  using fw::ControlKind;
  namespace st = fw::style;
  // Run and Show start disabled and stay so until code enables them. The two large group boxes
  // have empty captions; their headings are separate centred labels placed inside at y 7, so
  // moving a box means moving its heading too. Combos 120 and 101 add HScroll to the flags that
  // 121 has.
  fw::ResourceRegistry::Instance().AddDialog(
      D("DLG_CY", "", "MS Sans Serif", 207, 106,
        {C(600, ControlKind::GroupBox, "", 116, 2, 42, 91),
         C(111, ControlKind::Static, "R&ESULTS", 118, 7, 38, 8, st::Centre),
         C(109, ControlKind::RadioButton, "Graph", 120, 18, 37, 8, st::Group),
         C(110, ControlKind::RadioButton, "Table", 120, 26, 37, 10),
         C(250, ControlKind::RadioButton, "File", 120, 35, 37, 10),
         C(106, ControlKind::PushButton, "&Options", 121, 48, 33, 18),
         C(112, ControlKind::PushButton, "&Show", 121, 70, 33, 18, st::Disabled),
         C(103, ControlKind::DefPushButton, "&Run", 162, 6, 40, 24, st::Disabled),
         C(1, ControlKind::PushButton, "&Close", 162, 36, 40, 24),
         C(9, ControlKind::PushButton, "&Help", 162, 66, 40, 24),
         C(-1, ControlKind::Static, "Compare Years", 5, 95, 198, 9, st::Centre),
         C(-1, ControlKind::GroupBox, "", 5, 2, 106, 91),
         C(-1, ControlKind::Static, "RUN SETTINGS", 6, 7, 103, 8, st::Centre),
         C(-1, ControlKind::Static, "&Species", 8, 17, 65, 8),
         C(121, ControlKind::ComboBox, "", 8, 25, 100, 67, st::Sorted | st::VScroll),
         C(120, ControlKind::ComboBox, "", 8, 38, 100, 73, st::Sorted | st::VScroll | st::HScroll),
         C(-1, ControlKind::Static, "&Location", 8, 53, 66, 8),
         C(101, ControlKind::ComboBox, "", 8, 62, 100, 68, st::Sorted | st::VScroll | st::HScroll),
         C(105, ControlKind::CheckBox, "&Greenhouse", 8, 80, 56, 10),
         C(104, ControlKind::CheckBox, "I&rrigation", 64, 80, 46, 10)}));
}

}  // namespace resources
