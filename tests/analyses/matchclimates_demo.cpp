// Starts the program in the working folder and opens a Match Climates window from the menu, for
// looking at it on a screen: the first argument is the location selection's title ("-" leaves
// none chosen), each further one a target (the first location whose name begins with it).
#include <QTimer>
#include <algorithm>
#include <string>

#include "analyses/matchclimates.h"
#include "matchdemo.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  InstallMatchClimatesOpener();
  TVDwinApp app("VDWIN");
  // Opened once the frame is on the screen, as the user's menu choice does (Run starts the
  // program, which locks the working folder once).
  QTimer::singleShot(300, [&] {
    if (auto* frame = dynamic_cast<fw::MdiFrame*>(app.GetMainWindow())) frame->RouteCommand(803);
    for (fw::MdiChild* child : app.GetClient()->MdiChildren())
      if (auto* window = dynamic_cast<TMatchClimates*>(child)) {
        ChooseDemoSettings(window->GetDialog(), argc > 1 ? argv[1] : "",
                           std::vector<std::string>(argv + std::min(argc, 2), argv + argc));
      }
  });
  return app.Run();
}
