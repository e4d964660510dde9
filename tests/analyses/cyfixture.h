// A running program on a copy of the default data with its weather data files, for the tests of
// the Compare Years window: opening it from the menu, choosing species and a data file as the
// user does (the format dialog answered by script), and driving its run dialog tick by tick.
#pragma once

#include <QComboBox>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogchoices.h"
#include "rundriver.h"
#include "../shell/speciesfixture.h"
#include "analyses/compareyears.h"
#include "engine/species.h"
#include "foundation/globaloptions.h"
#include "platform/controls.h"
#include "shell/windowopeners.h"

namespace cytest {

namespace fs = std::filesystem;

inline const char* const kTemperate = "Example temperate insect";
inline const char* const kTropical = "Example tropical insect";
inline const char* const kWeed = "Example Mediterranean weed";
inline const char* const kShrub = "Example cold-tolerant shrub";
// The layout of the shipped weather files: four header lines, then month, year, minimum and
// maximum temperature, rainfall and the two humidities of each month.
inline const char* const kMonthlyLayout = "1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4";

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A monthly file of that layout from 2001 on; badLine (from 1) gets an unreadable year,
// rangeLine a humidity of 120 %. warmer raises every temperature.
inline std::string MonthlyFile(int years, int badLine = 0, int rangeLine = 0, double warmer = 0.0) {
  std::string text = "Testville\nsource\nnotes\n mo year   tmin   tmax   rain    rh9    rh3\n";
  int line = 4;
  for (int y = 0; y < years; ++y) {
    for (int m = 1; m <= 12; ++m) {
      ++line;
      char record[80];
      std::snprintf(record, sizeof record, "%3d%5d%7.1f%7.1f%7.0f%7.1f%7.1f\n", m, 2001 + y, 2.0 + m + warmer,
                    10.0 + m + warmer, 40.0 + 3 * m, line == rangeLine ? 120.0 : 80.0, 65.0);
      std::string r = record;
      if (line == badLine) r.replace(3, 5, "  abc");
      text += r;
    }
  }
  return text;
}

// What the run dialog showed: each new status text in order, the gauge and the options' soil
// values after every tick.
struct RunLog : rundriver::RunLog {
  std::vector<float> strmaxAfterTick;
};

class CompareYearsFixture : public speciestest::ProgramOnDefaultData {
 protected:
  void SetUp() override {
    VELDRIX_NEEDS_DEFAULT_DATA("dat/heathrow.dat");
    InstallCompareYearsOpener();
    StartProgram();
  }
  void TearDown() override {
    SetWindowOpener(AnalysisWindow::CompareYears, nullptr);
    speciestest::ProgramOnDefaultData::TearDown();
  }
  // The shipped weather files with their stored layouts.
  void PrepareFolder() override {
    fs::copy(fs::path(VELDRIX_SOURCE_DIR) / "data" / "dat", folder / "dat", fs::copy_options::recursive);
  }
  // A further data file in the data folder, with the shipped layout stored for it.
  void AddDataFile(const std::string& name, const std::string& text, const std::string& location = "Testville") {
    WriteText(folder / "dat" / name, text);
    const fs::path ini = folder / "vdwin.ini";
    std::string stored = speciestest::FileBytes(ini.string());
    const std::string section = "[Dat-File Formats]\r\n";
    const std::size_t at = stored.find(section);
    ASSERT_NE(at, std::string::npos);
    stored.insert(at + section.size(), "dat/" + name + "=" + location + ",3088," + kMonthlyLayout + "\r\n");
    WriteText(ini, stored);
  }

  TCYDialog* Open() {
    Frame()->RouteCommand(802);
    fw::test::ProcessEvents();
    TCompareYears* window = Window();
    return window ? window->GetDialog() : nullptr;
  }
  // The newest Compare Years window.
  TCompareYears* Window() const {
    TCompareYears* last = nullptr;
    for (fw::MdiChild* child : Client()->MdiChildren())
      if (auto* found = dynamic_cast<TCompareYears*>(child)) last = found;
    return last;
  }
  void CloseWindow() {
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }

  static fw::ComboBox* Combo(TCYDialog* dialog, int id) { return dialogchoices::Combo(dialog, id); }
  static std::vector<std::string> Entries(TCYDialog* dialog, int id) { return dialogchoices::Entries(dialog, id); }
  // Chooses the entry with exactly that text as the user does.
  static void Choose(TCYDialog* dialog, int id, const std::string& text) { dialogchoices::Choose(dialog, id, text); }
  // Chooses the entry already selected once more, as the user does in the drop-down list.
  static void ChooseAgain(TCYDialog* dialog, int id) {
    fw::test::ProcessEvents();
    auto* combo = qobject_cast<QComboBox*>(Combo(dialog, id)->GetWidget());
    ASSERT_NE(combo, nullptr);
    emit combo->activated(combo->currentIndex());
  }
  // Chooses a data file; the format dialog that opens is answered with its button (the layout
  // it shows unchanged) and its preview kept.
  void ChooseDataFile(TCYDialog* dialog, const std::string& entry, int formatButton = fw::IDOK,
                      std::string* preview = nullptr) {
    services.OnModal("DLG_DATAFILE", [formatButton, preview](fw::Dialog& d) {
      if (preview) *preview = d.GetControlText(1040);
      d.PressButton(formatButton);
    });
    Choose(dialog, 101, entry);
  }

  // Answers the run dialog: fires its timers one by one, with Cancel pressed after cancelAfter
  // ticks when that is not negative.
  void DriveRun(RunLog& log, int cancelAfter = -1) {
    rundriver::DriveRun(services, log, cancelAfter, {},
                        [&log] { log.strmaxAfterTick.push_back(GetOptions()->MaxSoilMoistureStorage); });
  }

  // Opens a window, chooses the species and the file and runs to the end.
  TCYDialog* OpenAndRun(const std::string& species1, const std::string& species2,
                        const std::string& file = "heathrow.dat") {
    TCYDialog* dialog = Open();
    if (!dialog) return nullptr;
    Choose(dialog, 121, species1);
    Choose(dialog, 120, species2);
    ChooseDataFile(dialog, file);
    RunLog log;
    DriveRun(log);
    dialog->PressButton(103);
    EXPECT_TRUE(dialog->IsControlEnabled(112)) << "the run did not finish";
    return dialog;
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
};

}  // namespace cytest
