// The Match Climates window on a copy of the default data, opened from the menu: the targets and
// the selection, the caption, the run state of Run and Show, the scenario boxes' refusals, the
// output choice, the run dialog's stages with the settings it hands to the engine, its failures,
// and another met-data base chosen from the menu.
#include "dialogchoices.h"
#include "rundriver.h"
#include "analyses/matchclimates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../shell/speciesfixture.h"
#include "analyses/locationdirectory.h"
#include "analyses/targetselect.h"
#include "engine/matchclim.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "foundation/paths.h"
#include "metdata/metdatawriter.h"
#include "platform/controls.h"
#include "shell/tableoptionsdialogs.h"
#include "shell/windowopeners.h"
#include "tests/metdata/fixturebase.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// What the run dialog showed: each new status text in order, the gauge after every tick.
using rundriver::RunLog;

// Every match value of a finished run, target by target, location by location, id by id, with
// the location names in the run's order.
struct MatchValues {
  std::vector<std::string> names;
  std::vector<float> values;
  friend bool operator==(const MatchValues&, const MatchValues&) = default;
};

MatchValues ValuesOf(const MatchClim& run) {
  MatchValues result;
  for (int i = 0; i < run.GetNumLocations(); ++i) {
    std::string name;
    EXPECT_EQ(run.GetLocationName(i, name), RUN_OK);
    result.names.push_back(name);
  }
  for (int t = 0; t < run.GetNumTargets(); ++t)
    for (int i = 0; i < run.GetNumLocations(); ++i)
      for (int id = 0; id < 6; ++id) {
        float value = -1.0f;
        EXPECT_EQ(run.GetMatchValue(t, i, id, &value), RUN_OK);
        result.values.push_back(value);
      }
  return result;
}

class MatchClimatesTest : public speciestest::ProgramOnDefaultData {
 protected:
  void SetUp() override {
    InstallMatchClimatesOpener();
    StartProgram();
  }
  void TearDown() override {
    SetWindowOpener(AnalysisWindow::MatchClimates, nullptr);
    speciestest::ProgramOnDefaultData::TearDown();
  }
  // Three stations of the base and one key it does not hold; a selection of no station.
  void PrepareFolder() override {
    fs::create_directories(folder / "sel");
    WriteText(folder / "sel" / "small.sel", "Three European stations\r\n7005\r\n3091\r\n999999998\r\n3502\r\n");
    WriteText(folder / "sel" / "none.sel", "Nowhere at all\n999999999\n");
    fs::create_directories(folder / "map");
    fs::copy_file(fs::path(VELDRIX_SOURCE_DIR) / "data" / "map" / "europe.rdf", folder / "map" / "europe.rdf");
  }

  TMCDialog* Open() {
    Frame()->RouteCommand(803);
    fw::test::ProcessEvents();
    TMatchClimates* window = Window();
    return window ? window->GetDialog() : nullptr;
  }
  TMatchClimates* Window() const { return FindChild<TMatchClimates>(); }
  void CloseWindow() {
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }

  static std::vector<std::string> Entries(fw::Dialog* dialog, int id) { return dialogchoices::Entries(dialog, id); }
  // Chooses the selection with that descriptor as the user does.
  static void ChooseSelection(TMCDialog* dialog, const std::string& descriptor) {
    auto* combo = dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(107));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetString(i) == descriptor) {
        dialog->SelectRow(107, i);
        return;
      }
    ADD_FAILURE() << "no selection " << descriptor;
  }
  // Picks the locations of those names (the first of each name) in the target selection and
  // ends it with the button.
  void ChooseTargets(TMCDialog* dialog, const std::vector<std::string>& names, int button = fw::IDOK) {
    services.OnModal("DLG_TARGET", [&names, button](fw::Dialog& d) {
      auto& select = dynamic_cast<TTargetSelect&>(d);
      BaseLocationDirectory directory;
      for (const std::string& name : names) {
        const int position = FindTypedPosition(directory, name);
        ASSERT_STREQ(directory.GetLocationName(position), name.c_str());
        KeyControl* picker = select.GetPicker();
        picker->SetPosition(position);
        select.SelectRow(101, position - picker->GetPosition());
        select.PressButton(105);
      }
      select.PressButton(button);
    });
    dialog->PressButton(114);
  }

  // Answers the run dialog: fires its timers one by one, with Cancel pressed after cancelAfter
  // ticks when that is not negative.
  void DriveRun(RunLog& log, int cancelAfter = -1) { rundriver::DriveRun(services, log, cancelAfter); }
  // Presses Run with the run dialog driven to its end.
  RunLog Run(TMCDialog* dialog, int cancelAfter = -1) {
    RunLog log;
    DriveRun(log, cancelAfter);
    dialog->PressButton(103);
    EXPECT_TRUE(log.opened);
    return log;
  }
};

TEST_F(MatchClimatesTest, OpensFromTheMenuInItsFirstState) {
  EXPECT_TRUE(Frame()->IsMenuItemEnabled(803));
  TMCDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Window()->GetCaption(), "Match Climates");
  EXPECT_EQ(Window()->GetIconName(), "ICON_MATCHCLIM");
  EXPECT_EQ(Entries(dialog, 102), std::vector<std::string>{"(none)"});
  EXPECT_EQ(dialog->GetControlText(107), "(none)");
  EXPECT_EQ(Entries(dialog, 107), (std::vector<std::string>{"(none)", "Nowhere at all", "Three European stations"}));
  EXPECT_EQ(dialog->GetControlText(130), "currently OFF");
  EXPECT_TRUE(dialog->IsControlChecked(109));
  EXPECT_FALSE(dialog->IsControlChecked(110));
  EXPECT_FALSE(dialog->IsControlChecked(250));
  for (int box : {105, 104, 108, 111}) EXPECT_FALSE(dialog->IsControlChecked(box)) << box;
  EXPECT_FALSE(dialog->IsControlEnabled(103));
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_TRUE(dialog->IsControlEnabled(106));
  EXPECT_FLOAT_EQ(dialog->GetMatchLevel(), GetOptions()->MCMinIndexToMap);

  // Every command opens one more window, each with its own dialog.
  Open();
  EXPECT_EQ(CountChildren<TMatchClimates>(), 2);

  // Help opens the dialog's own page.
  dialog->PressButton(fw::IDHELP);
  ASSERT_FALSE(services.help->calls.empty());
  EXPECT_EQ(services.help->calls.back().data, 71);
}

TEST_F(MatchClimatesTest, RunIsEnabledExactlyWhenRunnableAndCaptionFollows) {
  struct Case {
    const char* what;
    std::vector<std::string> targets;  // chosen anew when not empty
    const char* selection;
    bool runnable;
    const char* caption;
  };
  const Case cases[] = {
      {.what = "a selection, no target",
       .targets = {},
       .selection = "Three European stations",
       .runnable = false,
       .caption = " / Three European "},
      {.what = "both",
       .targets = {"Tokyo"},
       .selection = "Three European stations",
       .runnable = true,
       .caption = "Tokyo / Three European "},
      {.what = "two targets, the same selection again",
       .targets = {"Abbeville"},
       .selection = "Three European stations",
       .runnable = true,
       .caption = "Tokyo... / Three European "},
      {.what = "a selection of no station still runs",
       .targets = {},
       .selection = "Nowhere at all",
       .runnable = true,
       .caption = "Tokyo... / Nowhere at all"},
      {.what = "no selection", .targets = {}, .selection = "(none)", .runnable = false, .caption = "Tokyo... / "},
  };
  TMCDialog* dialog = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.targets.empty()) ChooseTargets(dialog, c.targets);
    ChooseSelection(dialog, c.selection);
    EXPECT_EQ(dialog->IsControlEnabled(103), c.runnable);
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    EXPECT_EQ(dialog->GetRunStamp(), 0);
    EXPECT_EQ(Window()->GetCaption(), c.caption);
  }
  // The target list keeps the order chosen and selects the first; the map shows it.
  EXPECT_EQ(Entries(dialog, 102), (std::vector<std::string>{"Tokyo", "Abbeville"}));
  EXPECT_EQ(dynamic_cast<fw::ListBox*>(dialog->ChildWithId(102))->GetSelIndex(), 0);
  dialog->SelectRow(102, 1);
  EXPECT_EQ(dialog->GetMapTarget(), 1);
  EXPECT_EQ(dialog->GetSelectionFile(), "");
  EXPECT_EQ(dialog->GetSelectionDescription(), "");
}

TEST_F(MatchClimatesTest, TargetSelectionCancelledKeepsTheTargets) {
  TMCDialog* dialog = Open();
  ChooseTargets(dialog, {"Tokyo"});
  ChooseSelection(dialog, "Three European stations");
  dialog->SelectRow(102, 0);
  ChooseTargets(dialog, {"Abbeville", "Aberporth"}, fw::IDCANCEL);
  ASSERT_EQ(dialog->GetTargets().size(), 1u);
  EXPECT_EQ(dialog->GetTargets()[0].name, "Tokyo");
  EXPECT_EQ(dialog->GetTargets()[0].id, 47662);
  EXPECT_EQ(Entries(dialog, 102), std::vector<std::string>{"Tokyo"});
  EXPECT_EQ(Window()->GetCaption(), "Tokyo / Three European ");
  EXPECT_TRUE(dialog->IsControlEnabled(103));
}

TEST_F(MatchClimatesTest, ScenarioBoxesAreRefusedWithoutTheirSettings) {
  struct Case {
    const char* what;
    const char* greenhouse;
    float winter, summer;
    std::vector<int> checkedFirst;  // boxes checked while the settings allowed them
    int box;
    const char* message;       // null: the box stays checked
    std::vector<int> cleared;  // boxes unchecked by the refusal
  };
  const Case cases[] = {
      {.what = "targets' greenhouse, no scenario",
       .greenhouse = "",
       .winter = 0,
       .summer = 0,
       .checkedFirst = {},
       .box = 108,
       .message = "No greenhouse scenario.",
       .cleared = {108, 105}},
      {.what = "matching set's greenhouse, no scenario",
       .greenhouse = "",
       .winter = 0,
       .summer = 0,
       .checkedFirst = {},
       .box = 105,
       .message = "No greenhouse scenario.",
       .cleared = {108, 105}},
      {.what = "greenhouse scenario set",
       .greenhouse = "Some scenario",
       .winter = 0,
       .summer = 0,
       .checkedFirst = {},
       .box = 108,
       .message = nullptr,
       .cleared = {}},
      {.what = "targets' irrigation not set",
       .greenhouse = "",
       .winter = 0,
       .summer = 0,
       .checkedFirst = {},
       .box = 111,
       .message = "Irrigation not set.",
       .cleared = {111, 104}},
      {.what = "summer irrigation only",
       .greenhouse = "",
       .winter = 0,
       .summer = 5,
       .checkedFirst = {},
       .box = 104,
       .message = nullptr,
       .cleared = {}},
      {.what = "winter irrigation only",
       .greenhouse = "",
       .winter = 5,
       .summer = 0,
       .checkedFirst = {},
       .box = 111,
       .message = nullptr,
       .cleared = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetOptions()->CurrentGreenhouse = c.greenhouse;
    GetOptions()->CurrentIrrigation[0] = c.winter;
    GetOptions()->CurrentIrrigation[1] = c.summer;
    TMCDialog* dialog = Open();
    if (c.message) services.messageBoxes->Expect(fw::IDOK, c.message);
    dialog->PressButton(c.box);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    if (c.message) {
      EXPECT_EQ(services.messageBoxes->Shown().back().caption, "VELDRIX - Match Climates");
    }
    EXPECT_EQ(dialog->IsControlChecked(c.box), c.message == nullptr);
    for (int box : c.cleared) EXPECT_FALSE(dialog->IsControlChecked(box)) << box;
    CloseWindow();
  }

  // A scenario cleared while both greenhouse boxes are checked: the change notice unchecks both
  // and leaves the irrigation boxes.
  GetOptions()->CurrentGreenhouse = "Some scenario";
  GetOptions()->CurrentIrrigation[1] = 5;
  TMCDialog* dialog = Open();
  for (int box : {105, 108, 104}) dialog->PressButton(box);
  GetOptions()->CurrentGreenhouse = "";
  services.messageBoxes->Expect(fw::IDOK, "No greenhouse scenario.");
  EXPECT_EQ(Window()->SendMessage(UM_SCENARIOCHANGED), 1);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_FALSE(dialog->IsControlChecked(105));
  EXPECT_FALSE(dialog->IsControlChecked(108));
  EXPECT_TRUE(dialog->IsControlChecked(104));
}

TEST_F(MatchClimatesTest, OutputChoiceChangesShowAndOptionsOnly) {
  TMCDialog* dialog = Open();
  ChooseTargets(dialog, {"Tokyo"});
  ChooseSelection(dialog, "Three European stations");
  struct Case {
    int radio;
    const char* show;
    bool options;
  };
  for (Case c :
       {Case{250, "&Create", false}, Case{110, "Sho&w", true}, Case{250, "&Create", false}, Case{109, "Sho&w", true}}) {
    dialog->PressButton(c.radio);
    EXPECT_EQ(dialog->GetControlText(112), c.show);
    EXPECT_EQ(dialog->IsControlEnabled(106), c.options);
    EXPECT_TRUE(dialog->IsControlEnabled(103));
  }
}

TEST_F(MatchClimatesTest, RunShowsItsStagesAndAppliesTheScenariosWhereTheyAreChecked) {
  struct Case {
    const char* what;
    std::vector<int> boxes;  // 108, 111 the targets'; 105, 104 the matching locations'
    bool beep;
    std::vector<std::string> statuses;
    bool matchingScenario;  // the run holds a scenario of the matching locations
    float targetWinter;     // the targets' irrigation values
    float matchingWinter;   // the matching locations' irrigation value (with a scenario)
  };
  const std::vector<std::string> stages = {"Reading target climates", "Setting selection file",
                                           "Setting matching parameters", "Running 3 Locations."};
  std::vector<std::string> withScenario = stages;
  withScenario.insert(withScenario.begin(), "Setting greenhouse/irrigation.");
  const Case cases[] = {
      {.what = "no scenario",
       .boxes = {},
       .beep = true,
       .statuses = stages,
       .matchingScenario = false,
       .targetWinter = 0,
       .matchingWinter = 0},
      {.what = "only the targets' irrigation",
       .boxes = {111},
       .beep = false,
       .statuses = withScenario,
       .matchingScenario = false,
       .targetWinter = 7,
       .matchingWinter = 0},
      {.what = "every box",
       .boxes = {108, 111, 105, 104},
       .beep = true,
       .statuses = withScenario,
       .matchingScenario = true,
       .targetWinter = 7,
       .matchingWinter = 7},
      {.what = "only the matching locations' greenhouse",
       .boxes = {105},
       .beep = false,
       .statuses = withScenario,
       .matchingScenario = true,
       .targetWinter = 0,
       .matchingWinter = 0},
  };
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  GetOptions()->CurrentIrrigation[0] = 7.0f;
  GetOptions()->CurrentIrrigation[1] = 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetOptions()->EndofRunBeep = c.beep;
    services.beep->count = 0;
    TMCDialog* dialog = Open();
    ChooseTargets(dialog, {"Tokyo"});
    ChooseSelection(dialog, "Three European stations");
    for (int box : c.boxes) dialog->PressButton(box);
    services.clock->now = 1700000000;
    const RunLog log = Run(dialog);
    EXPECT_EQ(log.statuses, c.statuses);
    ASSERT_FALSE(log.gauge.empty());
    EXPECT_EQ(log.gauge.back(), 100);
    EXPECT_EQ(services.beep->count, c.beep ? 1 : 0);
    EXPECT_TRUE(dialog->IsControlEnabled(112));
    EXPECT_FALSE(dialog->IsControlEnabled(103));
    EXPECT_EQ(dialog->GetRunStamp(), 1700000000);
    EXPECT_TRUE(dialog->GetRunGeneration().HasCurrentResults());

    MatchClim& run = dialog->GetRun();
    EXPECT_EQ(run.GetNumLocations(), 3);
    ASSERT_EQ(run.GetNumTargets(), 1);
    std::string target;
    EXPECT_EQ(run.GetTargetName(0, target), RUN_OK);
    EXPECT_EQ(target, "Tokyo");
    EXPECT_EQ(run.GetScenario() != nullptr, c.matchingScenario);
    float value = -1;
    run.GetTargetScenarioValue(16, &value);
    EXPECT_EQ(value, c.targetWinter);
    run.GetTargetScenarioValue(17, &value);
    EXPECT_EQ(value, c.targetWinter == 0 ? 0 : 10.0f);
    if (c.matchingScenario) {
      run.GetScenarioValue(16, &value);
      EXPECT_EQ(value, c.matchingWinter);
    }

    // A settings change afterwards makes the run one to repeat; its windows are answered from
    // its results until then.
    const std::int64_t generation = dialog->GetRunGeneration().Current();
    dialog->PressButton(111);
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    EXPECT_TRUE(dialog->IsControlEnabled(103));
    EXPECT_EQ(dialog->GetRunStamp(), 0);
    EXPECT_TRUE(dialog->GetRunGeneration().HasCurrentResults());
    EXPECT_EQ(dialog->GetRunGeneration().Current(), generation);
    CloseWindow();
  }
}

TEST_F(MatchClimatesTest, WeightsMaskAndEquatorBandReachTheEngine) {
  // A target south of the equator against stations far north of it: a narrow band pairs their
  // seasons six months apart, the default band of 10 degrees does not.
  GetOptions()->MC_EquLat = 0.5f;
  TMCDialog* dialog = Open();
  ChooseTargets(dialog, {"Nairobi/Dagoretti"});
  ChooseSelection(dialog, "Three European stations");

  // July and August left out.
  services.OnModal("DLG_SETMASK", [](fw::Dialog& d) {
    d.PressButton(107);
    d.PressButton(108);
    d.PressButton(fw::IDOK);
  });
  dialog->PressButton(113);
  EXPECT_EQ(dialog->GetControlText(130), "currently ON");
  // The window's own weights: the maximum temperature counts half, the humidity counts.
  services.OnModal("DLG_MIWEIGHTS", [](fw::Dialog& d) {
    d.SetControlText(TMCWeightsDialog::EditIds[0], "0.5");
    d.SetControlText(TMCWeightsDialog::EditIds[3], "0.8");
    d.PressButton(fw::IDOK);
  });
  dialog->PressButton(115);
  const float weights[5] = {0.5f, 1.0f, 1.0f, 0.8f, 1.0f};
  ASSERT_NE(dialog->GetWeights().Get(), nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog->GetWeights().Get()[i], weights[i]) << i;
  // The program's weights changed later no longer reach this window.
  GetOptions()->MC_Weights[1] = 0.25f;

  Run(dialog);
  ASSERT_TRUE(dialog->IsControlEnabled(112));
  const MatchValues shown = ValuesOf(dialog->GetRun());
  ASSERT_EQ(shown.names.size(), 3u);

  // The same match made on the engine alone; then with each setting at its default instead.
  MonthMask mask = kAllMonths;
  mask[6] = mask[7] = false;
  auto reference = [&](float band, const float* w, const MonthMask& months) {
    MatchClim run(GetScenarioSet());
    const std::int32_t id = dialog->GetTargets()[0].id;
    EXPECT_EQ(run.SetTargets(1, &id), RUN_OK);
    EXPECT_EQ(run.SetSelection(JoinPath(GetOptions()->SelDirectory, "small.sel")), RUN_OK);
    run.SetEnvironment(band, GetOptions()->MC_Params, w, months.data(), -1);
    int percent = 0;
    while (run.Run(5, &percent) == RUN_OK) {
    }
    return ValuesOf(run);
  };
  const float defaultWeights[5] = {1.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  EXPECT_EQ(shown, reference(0.5f, weights, mask));
  EXPECT_NE(shown.values, reference(10.0f, weights, mask).values);
  EXPECT_NE(shown.values, reference(0.5f, defaultWeights, mask).values);
  EXPECT_NE(shown.values, reference(0.5f, weights, kAllMonths).values);

  // The mask dialog confirmed without a change still asks for a new run.
  services.OnModal("DLG_SETMASK", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
  dialog->PressButton(113);
  EXPECT_EQ(dialog->GetControlText(130), "currently ON");
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_TRUE(dialog->IsControlEnabled(103));
}

TEST_F(MatchClimatesTest, RunThatCannotGoOnEndsWithCancelAndNamesTheCause) {
  struct Case {
    const char* what;
    const char* selection;
    bool removeSelection;
    bool growSelection = false;  // past the bound of a selection file, after it was chosen
    int greenhouseBox;           // 0 none
    int cancelAfter;
    const char* message;  // null: no message
    std::vector<std::string> statuses;
  };
  const Case cases[] = {
      {.what = "a selection of no station of the base",
       .selection = "Nowhere at all",
       .removeSelection = false,
       .greenhouseBox = 0,
       .cancelAfter = -1,
       .message = "There are no locations in the database matching the selected location set. Use WxVault",
       .statuses = {"Reading target climates", "Setting selection file"}},
      {.what = "the selection file gone",
       .selection = "Three European stations",
       .removeSelection = true,
       .greenhouseBox = 0,
       .cancelAfter = -1,
       .message = "small.sel\".\n\nReason: the file does not exist.",
       .statuses = {"Reading target climates", "Setting selection file"}},
      {.what = "the selection file grown past its bound",
       .selection = "Three European stations",
       .removeSelection = false,
       .growSelection = true,
       .greenhouseBox = 0,
       .cancelAfter = -1,
       .message = "small.sel\".\n\nReason: it is larger than 128 MB, more than a file of its kind holds.",
       .statuses = {"Reading target climates", "Setting selection file"}},
      {.what = "the targets' greenhouse scenario gone from the scenario file",
       .selection = "Three European stations",
       .removeSelection = false,
       .greenhouseBox = 108,
       .cancelAfter = -1,
       .message = "\"Vanished glasshouse\" is not in the scenario file",
       .statuses = {"Setting greenhouse/irrigation."}},
      {.what = "the matching set's greenhouse scenario gone",
       .selection = "Three European stations",
       .removeSelection = false,
       .greenhouseBox = 105,
       .cancelAfter = -1,
       .message = "\"Vanished glasshouse\" is not in the scenario file",
       .statuses = {"Setting greenhouse/irrigation."}},
      // Four set-up ticks, then one location a tick: Cancel before the last location.
      {.what = "cancelled while matching",
       .selection = "Three European stations",
       .removeSelection = false,
       .greenhouseBox = 0,
       .cancelAfter = 6,
       .message = nullptr,
       .statuses = {"Reading target climates", "Setting selection file", "Setting matching parameters",
                    "Running 3 Locations."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(folder / "sel" / "small.sel", "Three European stations\r\n7005\r\n3091\r\n3502\r\n");
    GetOptions()->CurrentGreenhouse = c.greenhouseBox ? "Vanished glasshouse" : "";
    GetOptions()->EndofRunBeep = false;
    TMCDialog* dialog = Open();
    ChooseTargets(dialog, {"Tokyo"});
    ChooseSelection(dialog, c.selection);
    if (c.greenhouseBox) dialog->PressButton(c.greenhouseBox);
    if (c.removeSelection) fs::remove(folder / "sel" / "small.sel");
    if (c.growSelection) fs::resize_file(folder / "sel" / "small.sel", 200ull * 1024 * 1024);  // sparse
    const std::size_t shownBefore = services.messageBoxes->Shown().size();
    const std::int64_t before = dialog->GetRunGeneration().Current();
    services.clock->now = 1700000000;
    if (c.message) services.messageBoxes->Expect(fw::IDOK, c.message);
    const RunLog log = Run(dialog, c.cancelAfter);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    if (c.message) {
      ASSERT_EQ(services.messageBoxes->Shown().size(), shownBefore + 1);
      EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Run Error");
    }
    EXPECT_EQ(log.statuses, c.statuses);
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    EXPECT_TRUE(dialog->IsControlEnabled(103));
    // Windows made before the attempt are stale all the same.
    EXPECT_NE(dialog->GetRunStamp(), 0);
    EXPECT_NE(dialog->GetRunGeneration().Current(), before);
    CloseWindow();
  }
}

TEST_F(MatchClimatesTest, MapAndTableOptionsChangeHowResultsShowNotTheRun) {
  TMCDialog* dialog = Open();
  ChooseTargets(dialog, {"Tokyo", "Abbeville"});
  ChooseSelection(dialog, "Three European stations");
  EXPECT_EQ(dialog->GetMapFile(), "");
  Run(dialog);
  ASSERT_TRUE(dialog->IsControlEnabled(112));

  // The map options on the dialog's values: the second target, minimum temperature, another
  // level, the legend off, and a map.
  GetOptions()->MCSymbolLegend = true;
  services.OnModal("DLG_MCMAPFORMAT", [](fw::Dialog& d) {
    EXPECT_EQ(Entries(&d, 102), (std::vector<std::string>{"Tokyo", "Abbeville"}));
    EXPECT_EQ(d.GetControlText(120), "0.5");
    EXPECT_TRUE(d.IsControlChecked(103));
    EXPECT_TRUE(d.IsControlChecked(171));
    d.SelectRow(102, 1);
    auto* maps = dynamic_cast<fw::ComboBox*>(d.ChildWithId(130));
    for (int i = 0; i < maps->GetCount(); ++i)
      if (maps->GetString(i) != "(none)") d.SelectRow(130, i);
    d.PressButton(105);
    d.PressButton(171);
    d.SetControlText(120, "0.7");
    d.PressButton(fw::IDOK);
  });
  dialog->PressButton(106);
  EXPECT_EQ(dialog->GetMapTarget(), 1);
  EXPECT_EQ(dynamic_cast<fw::ListBox*>(dialog->ChildWithId(102))->GetSelIndex(), 1);
  EXPECT_EQ(dialog->GetMapIndex(), 2);
  EXPECT_FLOAT_EQ(dialog->GetMatchLevel(), 0.7f);
  EXPECT_FALSE(GetOptions()->MCSymbolLegend);
  EXPECT_EQ(dialog->GetMapFile(), "europe.rdf");
  EXPECT_TRUE(dialog->IsControlEnabled(112));

  // The table's columns follow the program's until Options is used here, then they are the
  // dialog's own, even after a Cancel.
  dialog->PressButton(110);
  GetOptions()->MatchClimYr[2] = 0;
  EXPECT_EQ(dialog->TableColumnStates()[2], 0);
  services.OnModal("DLG_TBLOPTS", [](fw::Dialog& d) { d.PressButton(fw::IDCANCEL); });
  dialog->PressButton(106);
  GetOptions()->MatchClimYr[2] = 1;
  EXPECT_EQ(dialog->TableColumnStates()[2], 0);
  // Neither the output kind nor a click in the target list asks for a new run.
  dialog->SelectRow(102, 0);
  EXPECT_EQ(dialog->GetMapTarget(), 0);
  EXPECT_TRUE(dialog->IsControlEnabled(112));
  // Nor does choosing the same selection again.
  ChooseSelection(dialog, "Three European stations");
  EXPECT_TRUE(dialog->IsControlEnabled(112));
  EXPECT_NE(dialog->GetRunStamp(), 0);

  // The map stays with its selection: another selection has none, and coming back brings it.
  ChooseSelection(dialog, "Nowhere at all");
  EXPECT_EQ(dialog->GetMapFile(), "");
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  ChooseSelection(dialog, "Three European stations");
  EXPECT_EQ(dialog->GetMapFile(), "europe.rdf");
}

TEST_F(MatchClimatesTest, AMaskWithoutAnyMonthNeverReachesARun) {
  TMCDialog* dialog = Open();
  ChooseTargets(dialog, {"Tokyo"});
  ChooseSelection(dialog, "Three European stations");
  Run(dialog);
  ASSERT_TRUE(dialog->IsControlEnabled(112));
  services.OnModal("DLG_SETMASK", [this](fw::Dialog& d) {
    for (int id = 101; id <= 112; ++id) d.PressButton(id);
    services.messageBoxes->Expect(fw::IDOK, "At least one month must be checked");
    d.PressButton(fw::IDOK);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    d.PressButton(fw::IDCANCEL);
  });
  dialog->PressButton(113);
  EXPECT_EQ(dialog->GetMonthMask(), kAllMonths);
  EXPECT_EQ(dialog->GetControlText(130), "currently OFF");
  EXPECT_TRUE(dialog->IsControlEnabled(112));
}

// Two small bases, each with a selection folder of its own: the second holds one target under
// its id and name, another id under another name, and lacks a third.
class MatchClimatesBaseSwitchTest : public MatchClimatesTest {
 protected:
  void PrepareFolder() override {
    MatchClimatesTest::PrepareFolder();
    WriteBase("one", {{1, "Alpha"}, {2, "Bravo"}, {3, "Charlie"}, {4, "Delta"}, {5, "Echo"}},
              {{"shared.sel", "Shared stations", {1, 4, 5}}, {"first.sel", "Only in one", {2, 3}}});
    WriteBase("two", {{1, "Alpha"}, {2, "Bravissimo"}, {4, "Delta"}, {6, "Foxtrot"}},
              {{"shared.sel", "Shared stations", {1, 4, 6}}, {"second.sel", "Only in two", {6}}});
  }
  struct Station {
    std::int32_t key;
    const char* name;
  };
  struct Selection {
    const char* file;
    const char* title;
    std::vector<std::int32_t> keys;
  };
  void WriteBase(const char* name, const std::vector<Station>& stations, const std::vector<Selection>& selections) {
    const fs::path base = folder / name;
    for (const char* sub : {"sel", "map", "dat"}) fs::create_directories(base / sub);
    std::vector<LocationToWrite> locations;
    for (const Station& s : stations)
      locations.push_back(fixture::location(s.key, s.name, 10.0f * static_cast<float>(s.key), 5.0f));
    std::string error;
    ASSERT_TRUE(writeMetDatabase((base / "metdata.bmt").string(), locations, {}, &error)) << error;
    for (const Selection& s : selections)
      ASSERT_TRUE(writeSelectionFile((base / "sel" / s.file).string(), s.title, s.keys, &error)) << error;
  }
  // Chooses the base of that folder from the menu, as the user does.
  void ChooseBase(const char* name) {
    services.fileDialogs->Expect((folder / name / "metdata.bmt").string());
    Frame()->RouteCommand(881);
    fw::test::ProcessEvents();
  }
};

TEST_F(MatchClimatesBaseSwitchTest, AnotherBaseKeepsOnlyTheTargetsItHoldsAndAsksForANewRun) {
  ChooseBase("one");
  TMCDialog* dialog = Open();
  EXPECT_EQ(Entries(dialog, 107), (std::vector<std::string>{"(none)", "Only in one", "Shared stations"}));
  ChooseTargets(dialog, {"Charlie", "Alpha", "Bravo", "Delta"});
  ChooseSelection(dialog, "Shared stations");
  dialog->SelectRow(102, 3);
  ASSERT_EQ(dialog->GetMapTarget(), 3);
  Run(dialog);
  ASSERT_TRUE(dialog->IsControlEnabled(112));
  EXPECT_EQ(dialog->GetRun().GetNumTargets(), 4);

  services.messageBoxes->Expect(fw::IDOK,
                                "These target locations are not in the met-data base now and were "
                                "removed:\n\nCharlie\nBravo");
  ChooseBase("two");
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_EQ(services.messageBoxes->Shown().back().caption, "VELDRIX - Match Climates");
  // The selections of the new base's folder, the chosen one still chosen.
  EXPECT_EQ(Entries(dialog, 107), (std::vector<std::string>{"(none)", "Only in two", "Shared stations"}));
  EXPECT_EQ(dialog->GetControlText(107), "Shared stations");
  EXPECT_EQ(dialog->GetSelectionFile(), "shared.sel");
  // The targets the new base holds under the same id and name, in their order.
  EXPECT_EQ(dialog->GetTargets(), (MatchTargets{{"Alpha", 1}, {"Delta", 4}}));
  EXPECT_EQ(Entries(dialog, 102), (std::vector<std::string>{"Alpha", "Delta"}));
  EXPECT_EQ(dialog->GetMapTarget(), 0);
  EXPECT_EQ(Window()->GetCaption(), "Alpha... / Shared stations");
  // The old base's results are gone; the run is to be repeated, and then matches in the new base.
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_TRUE(dialog->IsControlEnabled(103));
  EXPECT_EQ(dialog->GetRunStamp(), 0);
  EXPECT_FALSE(dialog->GetRunGeneration().HasCurrentResults());
  EXPECT_EQ(dialog->GetRun().GetNumTargets(), 0);
  Run(dialog);
  ASSERT_TRUE(dialog->IsControlEnabled(112));
  std::vector<std::string> matched = ValuesOf(dialog->GetRun()).names;
  std::sort(matched.begin(), matched.end());
  EXPECT_EQ(matched, (std::vector<std::string>{"Alpha", "Delta", "Foxtrot"}));

  // Back to the first base, whose selection folder lacks the one chosen: nothing is chosen and
  // no target is lost.
  fs::remove(folder / "one" / "sel" / "shared.sel");
  ChooseBase("one");
  EXPECT_EQ(Entries(dialog, 107), (std::vector<std::string>{"(none)", "Only in one"}));
  EXPECT_EQ(dialog->GetSelectionFile(), "");
  EXPECT_EQ(dialog->GetTargets().size(), 2u);
  EXPECT_FALSE(dialog->IsControlEnabled(103));
  EXPECT_EQ(Window()->GetCaption(), "Alpha... / ");
}

TEST_F(MatchClimatesBaseSwitchTest, ABaseWithoutAnyTargetLeavesNoneAndRunDisabled) {
  ChooseBase("one");
  TMCDialog* dialog = Open();
  ChooseTargets(dialog, {"Echo"});
  ChooseSelection(dialog, "Shared stations");
  ASSERT_TRUE(dialog->IsControlEnabled(103));
  services.messageBoxes->Expect(fw::IDOK,
                                "This target location is not in the met-data base now and was "
                                "removed:\n\nEcho");
  ChooseBase("two");
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_TRUE(dialog->GetTargets().empty());
  EXPECT_EQ(Entries(dialog, 102), std::vector<std::string>{"(none)"});
  EXPECT_FALSE(dialog->IsControlEnabled(103));
  EXPECT_EQ(Window()->GetCaption(), " / Shared stations");
}

}  // namespace
