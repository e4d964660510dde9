// A program for looking at the Preferences dialogs: it starts the program in the working folder
// as veldrix does and then opens one dialog on the real data, for a screenshot.
// Usage: shell_dialogshot scenarios|scenario-editor|delete-question|irrigation|options|weights|
//        cy-table|cl-table
#include <QTimer>
#include <string>

#include "platform/application.h"
#include "platform/controls.h"
#include "resources/resources.h"
#include "shell/scenariodialog.h"
#include "shell/vdwinapp.h"

namespace {

// The scenario choice, modeless so that a dialog it opens shows above it.
void OpenOverTheScenarioList(TVDwinApp& app, const std::string& what) {
  auto* dialog = new ScenarioDialog(app.GetMainWindow());
  dialog->Create();
  auto* list = dynamic_cast<fw::ListBox*>(dialog->ChildWithId(101));
  if (list && list->GetCount() > 1) list->SetSelIndex(1);
  if (what == "scenario-editor") dialog->CmEdit();
  else dialog->CmDelete();
}

void Open(TVDwinApp& app, const std::string& what) {
  if (what == "scenario-editor" || what == "delete-question") return OpenOverTheScenarioList(app, what);
  const struct {
    const char* name;
    int command;
  } commands[] = {{"scenarios", 826}, {"irrigation", 827}, {"options", 824},
                  {"weights", 829},   {"cy-table", 823},   {"cl-table", 821}};
  for (const auto& c : commands)
    if (what == c.name) app.EvCommand(c.command);
}

}  // namespace

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  const std::string what = argc > 1 ? argv[1] : "scenarios";
  TVDwinApp app("VDWIN");
  QTimer::singleShot(1000, [&] { Open(app, what); });
  return app.Run();
}
