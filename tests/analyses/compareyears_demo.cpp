// Starts the program in the working folder and opens a Compare Years window from the menu, for
// looking at it on a screen: the first argument is species 1, the second species 2, the third
// the weather data file (its format dialog is confirmed as it shows the stored layout) and a
// fourth "run" presses Run (each optional; "-" leaves one unchosen). After a run a fifth argument
// shows an output: "table" (yearly), "weekly", "chart" (yearly: EI, GI, CS and DS of species 1),
// "stresschart" (yearly: HS, DS, HDS and HWS of species 1) or "weeklychart"; a sixth argument
// "maximised" maximises the window that output opened.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "analyses/compareyears.h"
#include "engine/ecoindex.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"

namespace {

void ChooseEntry(TCYDialog* dialog, int id, const std::string& text) {
  auto* combo = dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(id));
  if (!combo || text == "-") return;
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetString(i) == text) dialog->SelectRow(id, i);
}

// Presses OK of the modal dialog on the screen, once it is there.
void ConfirmModalSoon() {
  QTimer::singleShot(800, [] {
    if (QWidget* modal = QApplication::activeModalWidget())
      if (auto* ok = modal->findChild<QPushButton*>("1")) ok->click();
  });
}

// Shows one output of a finished run without asking for the graph or the columns.
void ShowOutput(TCYDialog* dialog, const std::string& output) {
  if (output == "chart" || output == "weeklychart" || output == "stresschart") {
    dialog->GraphChosen = true;
    dialog->GraphSlot = 0;
    dialog->GraphYearly = output != "weeklychart";
    if (output == "stresschart") {
      for (int id : {RESULT_HS, RESULT_DS, RESULT_HDS, RESULT_HWS}) dialog->GraphIndices[id] = true;
    } else {
      for (int id : {RESULT_GI, RESULT_CS, RESULT_DS}) dialog->GraphIndices[id] = true;
      dialog->GraphIndices[RESULT_EI] = dialog->GraphYearly;
    }
    dialog->PressButton(109);
  } else {
    dialog->TableColumns = std::make_unique<TColumnStates>();
    (*dialog->TableColumns)[20] = output == "weekly" ? 0 : 1;
    dialog->PressButton(110);
  }
  dialog->PressButton(112);
}

}  // namespace

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  InstallCompareYearsOpener();
  TVDwinApp app("VDWIN");
  // Opened once the frame is on the screen, as the user's menu choice does (Run starts the
  // program, which locks the working folder once).
  QTimer::singleShot(300, [&] {
    if (auto* frame = dynamic_cast<fw::MdiFrame*>(app.GetMainWindow())) frame->RouteCommand(802);
    for (fw::MdiChild* child : app.GetClient()->MdiChildren())
      if (auto* window = dynamic_cast<TCompareYears*>(child)) {
        TCYDialog* dialog = window->GetDialog();
        if (argc > 1) ChooseEntry(dialog, 121, argv[1]);
        if (argc > 2) ChooseEntry(dialog, 120, argv[2]);
        if (argc > 3 && std::string(argv[3]) != "-") {
          ConfirmModalSoon();
          ChooseEntry(dialog, 101, argv[3]);
        }
        if (argc > 4 && std::string(argv[4]) == "run" && dialog->IsControlEnabled(103)) dialog->PressButton(103);
        if (argc > 5 && dialog->IsControlEnabled(112)) ShowOutput(dialog, argv[5]);
      }
    if (argc > 6 && std::string(argv[6]) == "maximised")
      if (fw::MdiChild* shown = app.GetClient()->GetActiveMdiChild()) shown->ShowWindow(fw::SW_MAXIMIZE);
  });
  return app.Run();
}
