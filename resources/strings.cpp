// The string table.
#include "platform/resourceregistry.h"
#include "resources/resources.h"

namespace resources {

// Registers text 1000, a printf-style format taking two floating-point numbers, lower bound first.
void InstallStrings() {
  auto& registry = fw::ResourceRegistry::Instance();
  registry.AddString(1000, "The value must be between %g and %g.");
}

}  // namespace resources
