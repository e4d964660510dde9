// The program's entry: construct, run and destroy the application object in one catch-all.
#include "shell/owlmain.h"

#include "platform/fwdefs.h"
#include "platform/services.h"
#include "shell/vdwinapp.h"

int OwlMain(int /*argc*/, char* /*argv*/[])
{
    try {
        TVDwinApp app("VDWIN");
        return app.Run();
    } catch (const fw::ExitRequested&) {
        // A test's stand-in for ending the process: not an error of the program.
        throw;
    } catch (...) {
        ShowMessageBox(nullptr, "An unknown serious error has occurred.\nVELDRIX will terminate!",
                       "VELDRIX Error", fw::MB_OK | fw::MB_ICONSTOP);
        return 1;
    }
}
