// Starts the program in the working folder, runs Compare Locations over a selection and opens
// the answers to a result window's requests about one location, for looking at them on a
// screen: the weekly table and the Result Details popup, or the graph or the met-data table.
// Usage (in data/): clrequests_demo species1|- species2|- "selection title" "location" [weekly|graph|metdata]
// [changed]; with "changed" the settings change after the run (the greenhouse box is ticked and
// another first species chosen) before the answers open: they still show the run's.
#include <QTimer>
#include <string>

#include "analyses/compareloc.h"
#include "cldemochoices.h"
#include "foundation/globaloptions.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"

namespace {

int FindLocation(TCLDialog* dialog, const std::string& name) {
  CompLoc& run = dialog->GetRun();
  for (int i = 0; i < run.GetNumProcessed(); ++i) {
    std::string found;
    if (run.GetLocationName(i, found) == RUN_OK && found == name) return i;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  if (argc < 5) return 2;
  resources::InstallResources();
  InstallCompareLocationsOpener();
  TVDwinApp app("VDWIN");
  const std::string what = argc > 5 ? argv[5] : "weekly";
  // Run starts the program (which locks the working folder once); the window opens once the
  // frame is on the screen.
  QTimer::singleShot(300, [&] {
    GetOptions()->IntroOff = true;
    if (auto* frame = dynamic_cast<fw::MdiFrame*>(app.GetMainWindow())) frame->RouteCommand(801);
    for (fw::MdiChild* child : app.GetClient()->MdiChildren())
      if (auto* window = dynamic_cast<TCompareLocations*>(child)) {
        TCLDialog* dialog = window->GetDialog();
        ChooseEntry(dialog, 121, argv[1]);
        ChooseEntry(dialog, 120, argv[2]);
        ChooseEntry(dialog, 101, argv[3]);
        // The run dialog runs on its own timers; the answers follow once it has ended.
        dialog->PressButton(103);
        if (argc > 6 && std::string(argv[6]) == "changed") {
          GetOptions()->CurrentGreenhouse = "Moderate warming";
          dialog->PressButton(105);
          ChooseEntry(dialog, 121, "Example cold-tolerant shrub");
        }
        const int location = FindLocation(dialog, argv[4]);
        if (what == "graph") dialog->ShowGraph(location, 0, 1);
        else if (what == "metdata") dialog->ShowMetData(location);
        else {
          dialog->ShowWeeklyTable(location);
          dialog->ShowResultDetails(location);
        }
        return;
      }
  });
  return app.Run();
}
