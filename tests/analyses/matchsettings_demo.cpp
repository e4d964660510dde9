// Starts the program in the working folder and opens a Match Climates settings dialog, for
// looking at it on a screen: "mask" the month mask, "map" the map options over the map folder,
// otherwise the target selection over the met-data base, with the first argument typed into the
// picker (default "Toky") and the targets named by the further arguments (each the first
// location whose name begins with it) already chosen.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cctype>
#include <string>

#include "analyses/mcmapformatdlg.h"
#include "analyses/monthmask.h"
#include "analyses/targetselect.h"
#include "foundation/globaloptions.h"
#include "resources/resources.h"
#include "shell/vdwinapp.h"

int main(int argc, char* argv[]) {
  fw::Application::InitQt(argc, argv);
  resources::InstallResources();
  TVDwinApp app("VDWIN");
  app.InitInstance();
  const std::string typed = argc > 1 ? argv[1] : "Toky";
  if (typed == "mask") {
    MonthMask mask = kAllMonths;
    mask[5] = mask[6] = false;
    EditMonthMask(app.GetMainWindow(), mask);
    return 0;
  }
  if (typed == "map") {
    MatchMapOptions values{.targetNames = {"Tokyo", "Columbus"},
                           .mapTarget = 0,
                           .mapFile = "world.rdf",
                           .mapIndex = 0,
                           .legend = true,
                           .matchLevel = 0.5f};
    EditMatchMapOptions(app.GetMainWindow(), values, GetOptions()->MapDirectory.c_str());
    return 0;
  }
  BaseLocationDirectory directory;
  MatchTargets targets;
  for (int i = 2; i < argc; ++i) {
    const int position = FindTypedPosition(directory, argv[i]);
    if (position < directory.GetLocationCount())
      targets.push_back({directory.GetLocationName(position), directory.GetLocationId(position)});
  }
  TTargetSelect dialog(targets, app.GetMainWindow(), "DLG_TARGET", &directory);
  QTimer::singleShot(800, [&] {
    QWidget* edit = dialog.GetPicker()->GetEdit()->GetWidget();
    edit->setFocus();
    for (char c : typed) {
      const QString text = QString::fromLatin1(&c, 1);
      QKeyEvent press(QEvent::KeyPress, std::toupper(static_cast<unsigned char>(c)), Qt::NoModifier, text);
      QApplication::sendEvent(edit, &press);
      QKeyEvent release(QEvent::KeyRelease, std::toupper(static_cast<unsigned char>(c)), Qt::NoModifier, text);
      QApplication::sendEvent(edit, &release);
    }
  });
  dialog.Execute();
  return 0;
}
