// veldrix: makes the Qt application, installs the program's resources, the openers of the
// analysis windows and the start-up notes on their settings, and hands over to OwlMain.
#include "analyses/compareloc.h"
#include "analyses/compareyears.h"
#include "analyses/fileformat.h"
#include "analyses/matchclimates.h"
#include "platform/application.h"
#include "resources/resources.h"
#include "shell/owlmain.h"
#include "shell/vdwinapp.h"

int main(int argc, char* argv[])
{
    fw::Application::InitQt(argc, argv);
    resources::InstallResources();
    InstallCompareLocationsOpener();
    InstallMatchClimatesOpener();
    InstallCompareYearsOpener();
    // The formats of the weather data files are named at start-up with the other stored values.
    SetConfigurationNoteSource(DataFileFormatNotes);
    return OwlMain(argc, argv);
}
