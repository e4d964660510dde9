// Dialog template of the weather data-file format dialog: the file's preview over the column
// layout, the time base, units and moisture input, and the location. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

// Registers DLG_DATAFILE, which lays a read-only preview across the top and four columns of
// settings beneath it. The list of variables stands beside the start column and width edits, and
// the file-wide settings fill the columns to the right. The template holds captions and geometry;
// the edits and lists start empty.
void InstallDataFileDialogs() {
  using fw::ControlKind;
  namespace st = fw::style;
  // Three radio pairs follow one another, and the Group flag on 1046, 1052 and 108 is what keeps
  // them apart: without it on 1052, Metric and Imperial would join the Daily and Monthly set. The
  // group boxes between them carry no such flag. The moisture pair is 108 and 1051, so it must be
  // addressed by its two ids; a range from 108 to 1051 would also take in 1046 and 1047.
  fw::ResourceRegistry::Instance().AddDialog(
      D("DLG_DATAFILE", "Format of Data-File", "MS Sans Serif", 410, 180,
        {C(1040, ControlKind::Edit, "", 5, 5, 400, 54, st::MultiLine | st::ReadOnly),
         C(-1, ControlKind::Static, "Variables", 6, 64, 80, 8),
         C(1041, ControlKind::ListBox, "", 5, 73, 78, 80, st::Notify),
         C(-1, ControlKind::Static, "&Start Column", 88, 73, 44, 8),
         C(1042, ControlKind::Edit, "", 88, 82, 28, 12),
         C(-1, ControlKind::Static, "&Width", 88, 100, 44, 8),
         C(1043, ControlKind::Edit, "", 88, 109, 28, 12),
         C(-1, ControlKind::GroupBox, "Header", 133, 64, 84, 40),
         C(-1, ControlKind::Static, "Number of &Lines", 139, 82, 57, 8),
         C(1045, ControlKind::Edit, "", 197, 80, 16, 12),
         C(655, ControlKind::GroupBox, "&Time-base", 133, 108, 84, 40),
         C(1046, ControlKind::RadioButton, "Daily", 139, 121, 74, 10, st::Group),
         C(1047, ControlKind::RadioButton, "Monthly", 139, 133, 74, 10),
         C(-1, ControlKind::GroupBox, "&Units", 221, 64, 86, 40),
         C(1052, ControlKind::RadioButton, "Metric", 227, 77, 74, 10, st::Group),
         C(1053, ControlKind::RadioButton, "Imperial", 227, 89, 74, 10),
         C(654, ControlKind::GroupBox, "&Moisture Input", 221, 108, 86, 40),
         C(108, ControlKind::RadioButton, "Relative Humidity", 227, 121, 76, 10, st::Group),
         C(1051, ControlKind::RadioButton, "Evaporation", 227, 133, 74, 10),
         C(-1, ControlKind::GroupBox, "Location Details", 312, 64, 93, 84),
         C(-1, ControlKind::Static, "&Name", 318, 78, 60, 8),
         C(1048, ControlKind::Edit, "", 318, 87, 81, 12),
         C(-1, ControlKind::Static, "&Latitude", 318, 105, 60, 8),
         C(1049, ControlKind::Edit, "", 318, 114, 40, 12),
         C(1, ControlKind::DefPushButton, "&OK", 193, 155, 66, 20),
         C(2, ControlKind::PushButton, "&Cancel", 266, 155, 66, 20),
         C(9, ControlKind::PushButton, "&Help", 339, 155, 66, 20)}));
}

}  // namespace resources
