// A running program on a copy of the default data (configuration, met-data base, species and
// scenario files) in a folder of its own, for the tests of the species windows.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/editspecies.h"
#include "shell/shellmessages.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"
#include "shell/winspeciesstore.h"
#include "tests/support/defaultdata.h"
#include "windowtest.h"

namespace speciestest {

namespace fs = std::filesystem;

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sends the text to the widget as typed keys (letters, digits, blanks; '\n' is the Enter key).
inline void TypeInto(QWidget* widget, const std::string& text) {
  widget->setFocus();
  for (char c : text) {
    int key = Qt::Key_Period;
    QString typed(QChar::fromLatin1(c));
    if (std::isalpha(static_cast<unsigned char>(c))) key = Qt::Key_A + (std::toupper(c) - 'A');
    else if (std::isdigit(static_cast<unsigned char>(c))) key = Qt::Key_0 + (c - '0');
    else if (c == ' ') key = Qt::Key_Space;
    else if (c == '\n') {
      key = Qt::Key_Return;
      typed = "\r";
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &release);
  }
  QApplication::processEvents();
}

// A record of the species file with the values the species editor keeps in order (so that
// reading it notes nothing); extra lines (COMMENTFILE, PARAM) come after the name. DV0 is 0
// unless one of them sets it.
inline std::string OrderedRecord(long long id, const std::string& name, const std::string& extra = "") {
  return "ID  " + std::to_string(id) + "\r\nSPECIES  " + name + "\r\n" + extra +
         "PARAM  DV1    15\r\nPARAM  DV2    25\r\nPARAM  DV3    30\r\n"
         "PARAM  SM0    0.1\r\nPARAM  SM1    0.2\r\nPARAM  SM2    0.8\r\nPARAM  SM3    1.5\r\n*END\r\n";
}

// An MDI child standing in for an analysis window: it keeps the species notifications it gets.
class Listener : public fw::MdiChild {
 public:
  explicit Listener(fw::MdiClient& client) : fw::MdiChild(client, "Listener") {
    OnMessage(UM_SPECIESCHANGED, [this](fw::WParam, fw::LParam id) {
      changed.push_back(static_cast<int>(id));
      return 0;
    });
    OnMessage(UM_SETTINGSCHANGED, [this](fw::WParam, fw::LParam) {
      ++settings;
      return 0;
    });
  }
  std::vector<int> changed;
  int settings = 0;
};

class ProgramOnDefaultData : public fw::test::WindowTest {
 protected:
  // Without the default data the test is skipped, here for a fixture that starts the program in
  // its test body and in StartProgram for one whose own SetUp starts it.
  void SetUp() override { VELDRIX_NEEDS_DEFAULT_DATA("metdata.bmt"); }
  // introOff: the configuration switches the introduction off (else the test answers it).
  void StartProgram(bool introOff = true) {
    VELDRIX_NEEDS_DEFAULT_DATA("metdata.bmt");
    resources::InstallResources();
    previousFolder = fs::current_path();
    // A folder of this run's own: parallel runs of the same test must not share it.
    std::string pattern = (fs::temp_directory_path() / (std::string("veldrix-species-") +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                                        "-XXXXXX"))
                              .string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot make a folder in " << fs::temp_directory_path();
    folder = pattern;
    const fs::path data = fs::path(VELDRIX_SOURCE_DIR) / "data";
    fs::copy(data / "param", folder / "param", fs::copy_options::recursive);
    fs::copy_file(data / "metdata.bmt", folder / "metdata.bmt");
    std::ifstream ini(data / "vdwin.ini", std::ios::binary);
    std::ofstream out(folder / "vdwin.ini", std::ios::binary);
    if (introOff) out << "[General Options]\r\nIntroOff=1\r\n\r\n";
    out << ini.rdbuf();
    out.close();
    PrepareFolder();
    fs::current_path(folder);
    setMetDatabase("metdata.bmt");
    app = std::make_unique<TVDwinApp>("VDWIN");
    app->InitInstance();
    app->GetMainWindow()->Show();
  }
  // Puts further files into the program's folder before it starts.
  virtual void PrepareFolder() {}
  void TearDown() override {
    app.reset();
    delete SetSpeciesStore(nullptr);
    delete SetScenarioSet(nullptr);
    SetOptions(nullptr);
    if (!previousFolder.empty()) fs::current_path(previousFolder);
    if (!folder.empty()) fs::remove_all(folder);
    fw::test::WindowTest::TearDown();
  }

  // Puts the bytes in place of the species file and has the running program read it again, as
  // a start on that file would (no editor may be open).
  void UseSpeciesFile(const std::string& bytes) {
    std::ofstream(SpeciesFile(), std::ios::binary | std::ios::trunc) << bytes;
    delete SetSpeciesStore(new WinSpeciesStore(SpeciesFile()));
  }

  fw::MdiFrame* Frame() const { return dynamic_cast<fw::MdiFrame*>(app->GetMainWindow()); }
  VDMDIClient* Client() const { return app->GetClient(); }
  SpeciesStore* Store() const { return GetSpeciesStore(); }
  int IdOf(const std::string& name) const { return Store()->GetId(name); }
  std::string SpeciesFile() const { return (folder / "param" / "species.par").string(); }
  // Opens the species' editor and answers its dialog.
  TEDDialog* OpenEditor(const std::string& name) {
    app->EditSpecies(IdOf(name));
    fw::test::ProcessEvents();
    for (fw::MdiChild* child : Client()->MdiChildren())
      if (auto* editor = dynamic_cast<TMDIEditSpecies*>(child))
        if (editor->GetSpeciesName() == name) return editor->GetDialog();
    ADD_FAILURE() << "no editor of " << name;
    return nullptr;
  }
  template <typename W>
  W* FindChild() const {
    for (fw::MdiChild* child : Client()->MdiChildren())
      if (auto* found = dynamic_cast<W*>(child)) return found;
    return nullptr;
  }
  template <typename W>
  int CountChildren() const {
    int count = 0;
    for (fw::MdiChild* child : Client()->MdiChildren())
      if (dynamic_cast<W*>(child)) ++count;
    return count;
  }

  fs::path previousFolder;
  fs::path folder;
  std::unique_ptr<TVDwinApp> app;
};

}  // namespace speciestest
