// veldrix: makes the Qt application, installs the program's resources and hands over to OwlMain.
#include "platform/application.h"
#include "resources/resources.h"
#include "shell/owlmain.h"

int main(int argc, char* argv[])
{
    fw::Application::InitQt(argc, argv);
    resources::InstallResources();
    return OwlMain(argc, argv);
}
