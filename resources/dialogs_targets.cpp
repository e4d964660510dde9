// Dialog templates of the Match Climates settings: the target selection (with the location
// picker's edit, list and scroll bar), the month mask and the map options. Rectangles are in
// dialog units.
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

namespace {

using fw::ControlKind;
namespace st = fw::style;

// Twelve month boxes in two columns, with OK, Cancel and Help.
fw::DialogTemplate SetMask() {
  // The position in this array fixes both id and place, so the months must stay in calendar order.
  static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<fw::ControlTemplate> controls{C(-1, ControlKind::GroupBox, "&Months", 6, 4, 92, 92)};
  // Ids run from 101 for Jan to 112 for Dec, so id - 101 gives the zero-based month. The first six
  // fill the left column: Aug is i = 7, giving id 108, x 56 and y 18 + 12 = 30. The lowest row
  // ends at 88, within the box that ends at 96.
  for (int i = 0; i < 12; ++i)
    controls.push_back(C(101 + i, ControlKind::CheckBox, months[i], i < 6 ? 14 : 56, 18 + 12 * (i % 6), 36, 10));
  // The buttons are appended after the months, so Tab passes through the boxes first.
  for (auto control : {C(1, ControlKind::DefPushButton, "&OK", 106, 8, 44, 22),
                       C(2, ControlKind::PushButton, "&Cancel", 106, 34, 44, 22),
                       C(9, ControlKind::PushButton, "&Help", 106, 60, 44, 22)})
    controls.push_back(control);
  return D("DLG_SETMASK", "Set Mask", "MS Sans Serif", 156, 102, std::move(controls));
}

// Builds DLG_MCMAPFORMAT: the target list, map choice and index choice come first, then the legend
// settings, the match level and the buttons.
fw::DialogTemplate MapOptions() {
  // The order matches ids 103 to 108 of DLG_MCMAPRES, where 103 is also Total and 108 Relative
  // Humidity. Reordering the names here would break that match, because the ids below come from
  // the position.
  static const char* const indices[6] = {"Total",           "Maximum Temperature", "Minimum Temperature",
                                         "Rainfall Amount", "Rainfall Pattern",    "Relative Humidity"};
  // The index group box is last so that its radio buttons follow it directly when the loop appends
  // them.
  std::vector<fw::ControlTemplate> controls{C(-1, ControlKind::GroupBox, "&Targets to Map", 6, 4, 120, 76),
                                            C(102, ControlKind::ListBox, "", 12, 16, 108, 58, st::Notify | st::VScroll),
                                            C(-1, ControlKind::GroupBox, "Dis&play Map", 6, 84, 240, 30),
                                            C(130, ControlKind::ComboBox, "", 12, 97, 228, 80),
                                            C(100, ControlKind::GroupBox, "&Index to Map", 132, 4, 114, 76)};
  // Just the first button gets Group, which makes the six one exclusive set; with the flag on the
  // others too, they would no longer exclude one another. Rainfall Amount is i = 3, giving id 106
  // at y 17 + 30 = 47. The last button ends at 76, inside the box that ends at 80.
  for (int i = 0; i < 6; ++i)
    controls.push_back(
        C(103 + i, ControlKind::RadioButton, indices[i], 138, 17 + 10 * i, 104, 9, i == 0 ? st::Group : 0));
  // The Match level label comes right before edit 120, so its mnemonic leads there. Modify, id
  // 170, starts enabled whatever the state of the Display box, 171.
  for (auto control :
       {C(-1, ControlKind::GroupBox, "Legend", 6, 118, 120, 30),
        C(171, ControlKind::CheckBox, "Display", 12, 131, 50, 10),
        C(170, ControlKind::PushButton, "Modi&fy", 68, 129, 50, 14),
        C(-1, ControlKind::Static, "Match &level", 132, 133, 50, 9), C(120, ControlKind::Edit, "", 186, 131, 60, 12),
        C(1, ControlKind::DefPushButton, "&OK", 254, 8, 44, 22),
        C(2, ControlKind::PushButton, "&Cancel", 254, 34, 44, 22),
        C(9, ControlKind::PushButton, "&Help", 254, 60, 44, 22)})
    controls.push_back(control);
  return D("DLG_MCMAPFORMAT", "Map Options", "MS Sans Serif", 304, 154, std::move(controls));
}

}  // namespace

// Registers the mask, the map options and the target picker. The first two come from builder
// functions because their boxes and radio buttons are laid out by loops; the picker is written out
// in place, as its controls follow no regular grid.
void InstallTargetDialogs() {
  fw::ResourceRegistry::Instance().AddDialog(SetMask());
  fw::ResourceRegistry::Instance().AddDialog(MapOptions());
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
