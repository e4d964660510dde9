// Dialog templates of the greenhouse scenario and irrigation dialogs.
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

void InstallScenarioDialogs() {}

}  // namespace resources
