// Dialog template of the Match Climates target selection, with the location picker's edit, list
// and scroll bar. Rectangles are in dialog units.
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;
namespace st = fw::style;

}  // namespace

void InstallTargetDialogs() {
  // The picker places its edit above the list, 15 pixels further left, and its scroll bar
  // against the list's right edge.
  fw::ResourceRegistry::Instance().AddDialog(
      D("DLG_TARGET", "Select Target Locations", "MS Sans Serif", 360, 164,
        {C(-1, ControlKind::GroupBox, "Target Locations", 6, 4, 296, 154),
         C(-1, ControlKind::Static, "Available &locations", 14, 16, 100, 9),
         C(102, ControlKind::Edit, "", 14, 27, 124, 12), C(101, ControlKind::ListBox, "", 24, 40, 106, 92, st::Notify),
         C(103, ControlKind::ScrollBar, "", 130, 40, 9, 92),
         C(105, ControlKind::PushButton, "S&elect >", 148, 62, 46, 16),
         C(106, ControlKind::PushButton, "< &Unselect", 148, 84, 46, 16),
         C(-1, ControlKind::Static, "&Selected locations", 202, 29, 92, 9),
         C(104, ControlKind::ListBox, "", 202, 40, 92, 92, st::Sorted | st::Notify | st::VScroll),
         C(-1, ControlKind::Static, "Details:", 14, 140, 30, 9), C(109, ControlKind::Static, "", 46, 140, 248, 9),
         C(1, ControlKind::DefPushButton, "&OK", 310, 8, 44, 22),
         C(2, ControlKind::PushButton, "&Cancel", 310, 34, 44, 22),
         C(9, ControlKind::PushButton, "&Help", 310, 60, 44, 22)}));
}

}  // namespace resources
