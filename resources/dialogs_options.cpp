// Dialog templates of the global options dialog. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

void InstallOptionsDialogs() {
  using fw::ControlKind;
  namespace st = fw::style;
  auto& registry = fw::ResourceRegistry::Instance();

  registry.AddDialog(D("DLG_GLOBALOPTIONS", "Global Options", "MS Sans Serif", 282, 228,
                       {C(-1, ControlKind::GroupBox, "&General", 6, 4, 132, 52),
                        C(101, ControlKind::CheckBox, "Beep At End of Run", 12, 16, 120, 10),
                        C(102, ControlKind::CheckBox, "Close With Control Dialog", 12, 28, 120, 10),
                        C(107, ControlKind::CheckBox, "Introductory Dialogs", 12, 40, 120, 10),
                        C(-1, ControlKind::GroupBox, "&Species Edit Dialog", 6, 60, 132, 50),
                        C(-1, ControlKind::Static, "Parameter List\nDisplay", 12, 74, 56, 20, st::MultiLine),
                        C(103, ControlKind::RadioButton, "None", 74, 70, 58, 10, st::Group),
                        C(104, ControlKind::RadioButton, "Brief", 74, 82, 58, 10),
                        C(106, ControlKind::RadioButton, "Full", 74, 94, 58, 10),
                        C(-1, ControlKind::GroupBox, "&Match Climates Map Dialog", 6, 114, 132, 28),
                        C(105, ControlKind::Edit, "", 12, 125, 40, 12),
                        C(-1, ControlKind::Static, "Match Level", 58, 127, 74, 9),
                        C(-1, ControlKind::GroupBox, "Match Climates &Table", 6, 146, 132, 28),
                        C(108, ControlKind::Edit, "", 12, 157, 40, 12),
                        C(-1, ControlKind::Static, "Match Number", 58, 159, 74, 9),
                        C(-1, ControlKind::GroupBox, "Soi&l Moisture Parameters", 144, 4, 132, 46),
                        C(110, ControlKind::Edit, "", 150, 16, 36, 12),
                        C(-1, ControlKind::Static, "Maximum Moisture Storage", 190, 18, 84, 9),
                        C(111, ControlKind::Edit, "", 150, 32, 36, 12),
                        C(-1, ControlKind::Static, "Evapotransporation Coef.", 190, 34, 84, 9),
                        C(-1, ControlKind::GroupBox, "&Humidity Ratio", 144, 54, 132, 28),
                        C(113, ControlKind::Edit, "", 150, 65, 36, 12),
                        C(-1, ControlKind::Static, "RH 3pm / RH 9am Ratio", 190, 67, 84, 9),
                        C(109, ControlKind::GroupBox, "Met. Data File", 6, 178, 270, 22),
                        C(116, ControlKind::Static, "Met Data File", 12, 188, 258, 9),
                        C(-1, ControlKind::GroupBox, "Parameter File", 6, 202, 270, 22),
                        C(115, ControlKind::Static, "Parameter File", 12, 212, 258, 9),
                        C(1, ControlKind::DefPushButton, "&OK", 150, 92, 40, 20),
                        C(2, ControlKind::PushButton, "&Cancel", 194, 92, 40, 20),
                        C(9, ControlKind::PushButton, "&Help", 238, 92, 36, 20)}));
}

}  // namespace resources
