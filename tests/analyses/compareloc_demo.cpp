// Starts the program in the working folder and opens a Compare Locations window from the menu,
// for looking at it on a screen: the first argument is species 1, the second species 2 and the
// third the location selection's title (each optional; "-" leaves one unchosen). A fourth argument
// runs them and shows the "map" or the yearly "table", or opens the "mapoptions"; "generations"
// shows the map of the number of generations, chosen in the map options.
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "analyses/clmapformatdlg.h"
#include "analyses/compareloc.h"
#include "cldemochoices.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "resources/resources.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  InstallCompareLocationsOpener();
  TVDwinApp app("VDWIN");
  // Opened once the frame is on the screen, as the user's menu choice does (Run starts the
  // program, which locks the working folder once).
  QTimer::singleShot(300, [&] {
    if (auto* frame = dynamic_cast<fw::MdiFrame*>(app.GetMainWindow())) frame->RouteCommand(801);
    for (fw::MdiChild* child : app.GetClient()->MdiChildren())
      if (auto* window = dynamic_cast<TCompareLocations*>(child)) {
        TCLDialog* dialog = window->GetDialog();
        if (argc > 1) ChooseEntry(dialog, 121, argv[1]);
        if (argc > 2) ChooseEntry(dialog, 120, argv[2]);
        if (argc > 3) ChooseEntry(dialog, 101, argv[3]);
        if (argc > 4 && std::string(argv[4]) == "generations") {
          dialog->PressButton(103);  // the run dialog ends by itself
          dialog->PressButton(109);
          // The map options are answered as the user would: the number of generations, OK.
          static std::map<std::string, std::vector<fw::ModalScript>> scripts;
          scripts["DLG_CLMAPFORMAT"].push_back([](fw::Dialog& options) {
            options.PressButton(TCLMapFormatDlg::IndexRadioIds[15]);
            options.PressButton(fw::IDOK);
          });
          fw::GetTestHooks().scripts = &scripts;
          dialog->PressButton(106);
          fw::GetTestHooks().scripts = nullptr;
          dialog->PressButton(112);
        } else if (argc > 4) {
          const std::string output = argv[4];
          if (output != "mapoptions") dialog->PressButton(103);  // the run dialog ends by itself
          dialog->PressButton(output == "table" ? 110 : 109);
          dialog->PressButton(output == "mapoptions" ? 106 : 112);
        }
      }
  });
  return app.Run();
}
