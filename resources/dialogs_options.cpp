// Dialog templates of the global options dialog. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

// Registers DLG_GLOBALOPTIONS, a single page that gathers the program-wide settings. General,
// species-editor and Match Climates settings fill the left column, soil and humidity values the
// right one, and the two file names run across the full width below. The dialog buttons sit in the
// space under the right column, whose last box ends at 86.
void InstallOptionsDialogs() {
  using fw::ControlKind;
  namespace st = fw::style;
  auto& registry = fw::ResourceRegistry::Instance();

  // The radio set is 103, 104 and 106, because 105 is the match level edit; a range check from 103
  // to 106 would hit that edit too. The numeric edits come before their labels, which stand to the
  // right and two units lower to line up with the edit text. The label "Parameter List\nDisplay"
  // needs its MultiLine flag and its 20 units of height for the line break. Labels 115 and 116
  // have real ids so that their placeholder text can be replaced, unlike the captions with id -1.
  registry.AddDialog(D("DLG_GLOBALOPTIONS", "Global Options", "MS Sans Serif", 300, 248,
                       {C(-1, ControlKind::GroupBox, "&General", 6, 4, 134, 54),
                        C(101, ControlKind::CheckBox, "Beep At End of Run", 12, 18, 122, 10),
                        C(102, ControlKind::CheckBox, "Close With Control Dialog", 12, 30, 122, 10),
                        C(107, ControlKind::CheckBox, "Introductory Dialogs", 12, 42, 122, 10),
                        C(-1, ControlKind::GroupBox, "&Species Edit Dialog", 6, 62, 134, 52),
                        C(-1, ControlKind::Static, "Parameter List\nDisplay", 12, 78, 56, 20, st::MultiLine),
                        C(103, ControlKind::RadioButton, "None", 76, 74, 58, 10, st::Group),
                        C(104, ControlKind::RadioButton, "Brief", 76, 86, 58, 10),
                        C(106, ControlKind::RadioButton, "Full", 76, 98, 58, 10),
                        C(-1, ControlKind::GroupBox, "&Match Climates Map Dialog", 6, 118, 134, 30),
                        C(105, ControlKind::Edit, "", 12, 131, 40, 12),
                        C(-1, ControlKind::Static, "Match Level", 58, 133, 76, 9),
                        C(-1, ControlKind::GroupBox, "Match Climates &Table", 6, 152, 134, 30),
                        C(108, ControlKind::Edit, "", 12, 165, 40, 12),
                        C(-1, ControlKind::Static, "Match Number", 58, 167, 76, 9),
                        C(-1, ControlKind::GroupBox, "Soi&l Moisture Parameters", 146, 4, 148, 48),
                        C(110, ControlKind::Edit, "", 152, 18, 36, 12),
                        C(-1, ControlKind::Static, "Maximum Moisture Storage", 192, 20, 98, 9),
                        C(111, ControlKind::Edit, "", 152, 34, 36, 12),
                        C(-1, ControlKind::Static, "Evapotransporation Coef.", 192, 36, 98, 9),
                        C(-1, ControlKind::GroupBox, "&Humidity Ratio", 146, 56, 148, 30),
                        C(113, ControlKind::Edit, "", 152, 69, 36, 12),
                        C(-1, ControlKind::Static, "RH 3pm / RH 9am Ratio", 192, 71, 98, 9),
                        C(109, ControlKind::GroupBox, "Met. Data File", 6, 186, 288, 26),
                        C(116, ControlKind::Static, "Met Data File", 12, 199, 276, 9),
                        C(-1, ControlKind::GroupBox, "Parameter File", 6, 216, 288, 26),
                        C(115, ControlKind::Static, "Parameter File", 12, 229, 276, 9),
                        C(1, ControlKind::DefPushButton, "&OK", 152, 96, 42, 20),
                        C(2, ControlKind::PushButton, "&Cancel", 198, 96, 42, 20),
                        C(9, ControlKind::PushButton, "&Help", 244, 96, 42, 20)}));
}

}  // namespace resources
