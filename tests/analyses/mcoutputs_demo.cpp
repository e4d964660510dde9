// Starts the program in the working folder, runs a Match Climates window and shows one of its
// outputs, for looking at it on a screen: the first argument is "table" or "map", the second the
// location selection's title, each further one a target (the first location whose name begins
// with it). The question before a large table is answered Yes.
#include <QTimer>
#include <memory>
#include <string>

#include "analyses/matchclimates.h"
#include "matchdemo.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "resources/resources.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"

namespace {

class AnswerYes : public fw::MessageBoxService {
 public:
  int Show(fw::Window*, const std::string&, const std::string&, unsigned) override { return fw::IDYES; }
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4) return 2;
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  InstallMatchClimatesOpener();
  TVDwinApp app("VDWIN");
  fw::GetServices().messageBox = std::make_shared<AnswerYes>();
  const bool map = std::string(argv[1]) == "map";
  QTimer::singleShot(300, [&] {
    if (auto* frame = dynamic_cast<fw::MdiFrame*>(app.GetMainWindow())) frame->RouteCommand(803);
    for (fw::MdiChild* child : app.GetClient()->MdiChildren())
      if (auto* window = dynamic_cast<TMatchClimates*>(child)) {
        TMCDialog* dialog = window->GetDialog();
        ChooseDemoSettings(dialog, argv[2], std::vector<std::string>(argv + 3, argv + argc));
        // The run dialog steps on its own timers; Show follows once it has ended.
        dialog->PressButton(103);
        dialog->PressButton(map ? 109 : 110);
        dialog->PressButton(112);
        return;
      }
  });
  return app.Run();
}
