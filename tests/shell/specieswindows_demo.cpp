// Starts the program in the working folder and opens the species list and an editor on the
// named species (the first one by default), for looking at them on a screen. The second argument
// says what else: "narrow" opens the editor at its narrow width, "soil" opens its soil model
// dialog, "new" the new-species dialog, "group<n>" shows parameter group n, "comment" opens the
// comment editor, "print:<file>" prints the species into that PDF file, "editors" opens editors
// on the first three species (the named one first); anything else shows the editor at full
// width. A further argument "pdf:<file>" makes the frame's Print print into that PDF file.
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/printing.h"
#include "resources/resources.h"
#include "shell/editspecies.h"
#include "shell/vdwinapp.h"

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  TVDwinApp app("VDWIN");
  app.InitInstance();
  auto* frame = dynamic_cast<fw::MdiFrame*>(app.GetMainWindow());
  if (!frame) return 1;
  const std::string mode = argc > 2 ? argv[2] : "";
  for (int i = 3; i < argc; ++i)
    if (std::string(argv[i]).rfind("pdf:", 0) == 0)
      fw::GetPrinterService() = std::make_shared<fw::PdfPrinter>(argv[i] + 4);
  GetOptions()->DisplayInterList = mode != "narrow";
  frame->RouteCommand(816);
  SpeciesStore* store = GetSpeciesStore();
  app.EditSpecies(argc > 1 ? store->GetId(argv[1]) : store->Items().front().id);
  if (mode == "editors")
    for (const auto& item : store->Items())
      if (TMDIEditSpecies::OpenCount < 3) app.EditSpecies(item.id);
  fw::MdiChild* editor = frame->GetClient()->GetActiveMdiChild();
  if (mode == "soil" && editor) editor->GetClientWindow()->PostMessage(fw::WM_COMMAND, fw::MakeCommand(110));
  if (mode == "new") frame->RouteCommand(812);
  if (mode == "comment" && editor) editor->GetClientWindow()->PostMessage(fw::WM_COMMAND, fw::MakeCommand(25));
  if (mode.rfind("print:", 0) == 0 && editor) {
    fw::GetPrinterService() = std::make_shared<fw::PdfPrinter>(mode.substr(6));
    editor->GetClientWindow()->PostMessage(fw::WM_COMMAND, fw::MakeCommand(805));
  }
  if (mode.rfind("group", 0) == 0 && editor)
    static_cast<fw::Dialog*>(editor->GetClientWindow())->SelectRow(102, std::atoi(mode.c_str() + 5));
  return QApplication::exec();
}
