// Dialog templates of the global options dialog.
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

void InstallOptionsDialogs() {}

}  // namespace resources
