// Dialog templates of the result-table options and match-index weights dialogs.
#include "resources/dialogtemplates.h"
#include "resources/resources.h"

namespace resources {

void InstallTableOptionDialogs() {}

}  // namespace resources
