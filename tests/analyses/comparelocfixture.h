// The fixture of the Compare Locations window tests: the program on a copy of the default data
// with a small selection of three stations, an empty selection and a species of an older version,
// and the user's choices and a run answered as the user would.
#pragma once

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogchoices.h"
#include "rundriver.h"
#include "../shell/speciesfixture.h"
#include "analyses/compareloc.h"
#include "engine/species.h"
#include "foundation/globaloptions.h"
#include "platform/controls.h"
#include "platform/mdi.h"
#include "shell/windowopeners.h"

namespace comparelocfixture {

namespace fs = std::filesystem;

const char* const kTemperate = "Example temperate insect";
const char* const kTropical = "Example tropical insect";
const char* const kWeed = "Example Mediterranean weed";
const char* const kShrub = "Example cold-tolerant shrub";
const char* const kOldHeatStress = "Old heat-stress insect";

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// What the run dialog showed: each new status text in order, the gauge after every tick.
struct RunLog : rundriver::RunLog {
  float strmaxDuringRun = 0.0f;
  float petcfDuringRun = 0.0f;
};

class CompareLocationsTest : public speciestest::ProgramOnDefaultData {
 protected:
  void SetUp() override {
    InstallCompareLocationsOpener();
    StartProgram();
  }
  void TearDown() override {
    SetWindowOpener(AnalysisWindow::CompareLocations, nullptr);
    speciestest::ProgramOnDefaultData::TearDown();
  }
  // Three stations of the base and one key it does not hold; a selection of no station.
  void PrepareFolder() override {
    fs::create_directories(folder / "sel");
    WriteText(folder / "sel" / "small.sel", "Three European stations\r\n7005\r\n3091\r\n999999998\r\n3502\r\n");
    WriteText(folder / "sel" / "none.sel", "Nowhere at all\n999999999\n");
    // A species of an older version: a degree-day heat stress and no modification date.
    const std::string stored = speciestest::FileBytes((folder / "param" / "species.par").string());
    std::string old = stored.substr(0, stored.find("*END\r\n") + 6);
    old.replace(old.find("ID  1"), 5, "ID  99");
    old.replace(old.find(kTemperate), std::string(kTemperate).size(), kOldHeatStress);
    old.erase(old.find("MODIFIED"), old.find("PARAM  DV0") - old.find("MODIFIED"));
    old.replace(old.find("DHHS   0.000000"), 15, "DHHS   0.000500");
    WriteText(folder / "param" / "species.par", stored + old);
  }

  TCLDialog* Open() {
    Frame()->RouteCommand(801);
    fw::test::ProcessEvents();
    auto* window = FindChild<TCompareLocations>();
    return window ? window->GetDialog() : nullptr;
  }
  TCompareLocations* Window() const { return FindChild<TCompareLocations>(); }

  static fw::ComboBox* Combo(TCLDialog* dialog, int id) { return dialogchoices::Combo(dialog, id); }
  static std::vector<std::string> Entries(TCLDialog* dialog, int id) { return dialogchoices::Entries(dialog, id); }
  // Chooses the entry with exactly that text as the user does.
  static void Choose(TCLDialog* dialog, int id, const std::string& text) { dialogchoices::Choose(dialog, id, text); }
  static void ChooseSelection(TCLDialog* dialog, const std::string& descriptor) { Choose(dialog, 101, descriptor); }

  // Answers the run dialog: fires its timers one by one, with Cancel pressed after cancelAfter
  // ticks when that is not negative.
  void DriveRun(RunLog& log, int cancelAfter = -1) {
    rundriver::DriveRun(services, log, cancelAfter, [&log] {
      log.strmaxDuringRun = GetOptions()->MaxSoilMoistureStorage;
      log.petcfDuringRun = GetOptions()->EvapotransporationCoefficient;
    });
  }

  // Changes one stored species through the store's edit, as the editor does when it saves.
  template <typename Change>
  void EditSpecies(const std::string& name, Change change) {
    const int id = IdOf(name);
    Species* species = Store()->BeginEdit(id);
    ASSERT_NE(species, nullptr) << name;
    change(*species);
    ASSERT_TRUE(Store()->EndEdit(id, true));
    fw::test::ProcessEvents();
  }

  // Opens a window, chooses the species ("(none)" for an empty slot) and the selection, and
  // runs it to the end; the dialog, with Show enabled when the run succeeded.
  TCLDialog* OpenAndRun(const std::string& species1, const std::string& species2, const std::string& selection) {
    TCLDialog* dialog = Open();
    if (!dialog) return nullptr;
    Choose(dialog, 121, species1);
    Choose(dialog, 120, species2);
    ChooseSelection(dialog, selection);
    RunLog log;
    DriveRun(log);
    dialog->PressButton(103);
    return dialog;
  }
};

}  // namespace comparelocfixture
