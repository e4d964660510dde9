// Starts the program in the working folder and opens a Match Climates window from the menu, for
// looking at it on a screen: the first argument is the location selection's title ("-" leaves
// none chosen), each further one a target (the first location whose name begins with it).
#include <QTimer>
#include <string>

#include "analyses/locationdirectory.h"
#include "analyses/matchclimates.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  InstallMatchClimatesOpener();
  TVDwinApp app("VDWIN");
  app.InitInstance();
  // Opened once the frame is on the screen, as the user's menu choice does.
  QTimer::singleShot(300, [&] {
    if (auto* frame = dynamic_cast<fw::MdiFrame*>(app.GetMainWindow())) frame->RouteCommand(803);
    for (fw::MdiChild* child : app.GetClient()->MdiChildren())
      if (auto* window = dynamic_cast<TMatchClimates*>(child)) {
        TMCDialog* dialog = window->GetDialog();
        BaseLocationDirectory directory;
        MatchTargets targets;
        for (int i = 2; i < argc; ++i) {
          const int position = FindTypedPosition(directory, argv[i]);
          if (position < directory.GetLocationCount())
            targets.push_back({directory.GetLocationName(position), directory.GetLocationId(position)});
        }
        dialog->SetTargets(targets);
        auto* combo = dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(107));
        for (int i = 0; argc > 1 && combo && i < combo->GetCount(); ++i)
          if (combo->GetString(i) == argv[1]) dialog->SelectRow(107, i);
      }
  });
  return app.Run();
}
