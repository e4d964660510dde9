// The one installer of all resources.
#include "resources/resources.h"

namespace resources {

// Runs each installer in turn on the first call only; the flag is set before they start, so even a
// nested call returns at once.
void InstallResources() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  InstallDialogs();
  InstallCompareYearsDialogs();
  InstallMenus();
  InstallStrings();
  InstallPictures();
  InstallHelpPages();
  InstallMapResources();
  InstallChartResources();
  InstallCompareLocationsMapDialogs();
  InstallMatchClimatesDialogs();
  InstallCompareLocationsDetailsDialog();
}

}  // namespace resources
