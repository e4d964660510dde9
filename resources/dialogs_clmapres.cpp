// Dialog template of the Compare Locations Result Details popup: one location's names and
// elevation, and the EI and the indices of each species of the run. Rectangles are in dialog units.
#include "platform/resourceregistry.h"
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

void InstallCompareLocationsDetailsDialog() {
  using fw::ControlKind;
  namespace st = fw::style;
  const char* const labels = "EI:\nGI:\nTI:\nMI:\nDI:\nLI:\nCS:\nHS:\nDS:\nWS:\nCDS:\nCWS:\nHDS:\nHWS:";
  fw::ResourceRegistry::Instance().AddDialog(
      D("DLG_CLMAPRES", "Result Details", "MS Sans Serif", 196, 288,
        {C(-1, ControlKind::GroupBox, "Location", 6, 4, 184, 80), C(-1, ControlKind::Static, "Name:", 12, 20, 40, 9),
         C(101, ControlKind::Static, "", 54, 20, 132, 9), C(-1, ControlKind::Static, "State:", 12, 32, 40, 9),
         C(110, ControlKind::Static, "", 54, 32, 132, 9), C(-1, ControlKind::Static, "Country:", 12, 44, 40, 9),
         C(111, ControlKind::Static, "", 54, 44, 132, 9), C(-1, ControlKind::Static, "Continent:", 12, 56, 40, 9),
         C(112, ControlKind::Static, "", 54, 56, 132, 9), C(-1, ControlKind::Static, "Elevation:", 12, 68, 40, 9),
         C(102, ControlKind::Static, "", 54, 68, 132, 9), C(-1, ControlKind::GroupBox, "Indices", 6, 88, 184, 174),
         C(-1, ControlKind::Static, "Species", 64, 102, 116, 9, st::Centre),
         C(-1, ControlKind::Static, labels, 20, 126, 36, 128, st::MultiLine),
         C(-1, ControlKind::GroupBox, "1", 64, 112, 54, 146),
         C(121, ControlKind::Static, "", 70, 126, 30, 128, st::Right),
         C(-1, ControlKind::GroupBox, "2", 126, 112, 54, 146),
         C(120, ControlKind::Static, "", 132, 126, 30, 128, st::Right),
         C(2, ControlKind::PushButton, "Close", 73, 268, 50, 14)}));
}

}  // namespace resources
