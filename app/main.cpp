// veldrix: makes the Qt application, installs the program's resources and the openers of the
// analysis windows, and hands over to OwlMain.
#include "analyses/compareloc.h"
#include "analyses/compareyears.h"
#include "analyses/matchclimates.h"
#include "platform/application.h"
#include "resources/resources.h"
#include "shell/owlmain.h"

int main(int argc, char* argv[])
{
    fw::Application::InitQt(argc, argv);
    resources::InstallResources();
    InstallCompareLocationsOpener();
    InstallMatchClimatesOpener();
    InstallCompareYearsOpener();
    return OwlMain(argc, argv);
}
