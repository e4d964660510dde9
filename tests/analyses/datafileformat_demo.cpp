// Not a test: starts the program in the working folder as veldrix does and opens the data-file
// format dialog over a weather data file of the folder (dat/heathrow.dat unless one is named),
// with a variable's columns highlighted in the preview, for a screenshot.
// Usage: datafileformat_demo [data file] [variable position]
#include <QApplication>
#include <cstdlib>
#include <string>

#include "analyses/dlgfileformat.h"
#include "foundation/globaloptions.h"
#include "foundation/paths.h"
#include "platform/application.h"
#include "resources/resources.h"
#include "shell/vdwinapp.h"

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  TVDwinApp app("VDWIN");
  app.InitInstance();
  const std::string path = argc > 1 ? argv[1] : JoinPath(GetOptions()->DatDirectory, "heathrow.dat");
  std::string preview;
  if (!ReadDataFilePreview(path, preview)) return 1;
  FileFormat format(DataFileKey(path));
  auto* dialog = new DlgFileFormat(app.GetMainWindow(), &format, preview);
  dialog->Create();
  dialog->SelectRow(datafile::Variables, argc > 2 ? std::atoi(argv[2]) : 2);
  return QApplication::exec();
}
