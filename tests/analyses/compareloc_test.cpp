// The Compare Locations window on a copy of the default data, opened from the menu: the species
// and selection choices, the run state of Run and Show, the checks before a run, and the run
// dialog's stages over a small selection with its statuses, gauge, beep and failures.
#include "analyses/compareloc.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "comparelocfixture.h"
#include "results/assocmdichild.h"
#include "shell/editspecies.h"
#include "shell/shellmessages.h"
#include "shell/windowopeners.h"

namespace {

using namespace comparelocfixture;

// The dialog is driven by control number throughout: 121 and 120 are the combos of species 1 and
// 2, 101 the location selection, 103 Run and 112 Show. The output choices are 109 (map), 110
// (table) and 250 (file), and 106 opens the output's options.
TEST_F(CompareLocationsTest, OpensFromTheMenuInItsFirstState) {
  EXPECT_TRUE(Frame()->IsMenuItemEnabled(801));
  TCLDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Window()->GetCaption(), "Compare Locations");
  EXPECT_EQ(Combo(dialog, 121)->GetText(), "(none)");
  EXPECT_EQ(Combo(dialog, 120)->GetText(), "(none)");
  EXPECT_EQ(Combo(dialog, 101)->GetText(), "(none)");
  // The extra entry is "(none)", which stands in the list beside the species of the store.
  EXPECT_EQ(Entries(dialog, 121).size(), static_cast<std::size_t>(Store()->GetCount()) + 1);
  EXPECT_EQ(Entries(dialog, 101), (std::vector<std::string>{"(none)", "Nowhere at all", "Three European stations"}));
  EXPECT_TRUE(dialog->IsControlChecked(109));
  EXPECT_FALSE(dialog->IsControlEnabled(103));
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_TRUE(dialog->IsControlEnabled(106));

  // Every command opens one more window, each with its own dialog.
  TCLDialog* second = Open();
  // The first window is still open here, so the count shows that the command does not bring the
  // existing one forward instead.
  EXPECT_EQ(CountChildren<TCompareLocations>(), 2);
  EXPECT_NE(second, nullptr);

  // Help opens the dialog's own page.
  dialog->PressButton(fw::IDHELP);
  ASSERT_FALSE(services.help->calls.empty());
  EXPECT_EQ(services.help->calls.back().data, 61);
}

TEST_F(CompareLocationsTest, SpeciesCombosNeverOfferOneSpeciesTwice) {
  // A name that differs from a stored one only in letter case.
  ASSERT_TRUE(Store()->CopySpecies(IdOf(kTropical), "example tropical insect"));
  fw::test::ProcessEvents();
  TCLDialog* dialog = Open();
  // Counts exact matches, letter case included, so "example tropical insect" and the stored
  // species it was copied from are told apart. A count of 2 would reveal an entry put back twice.
  auto has = [&](int combo, const std::string& name) {
    std::vector<std::string> entries = Entries(dialog, combo);
    return std::count(entries.begin(), entries.end(), name);
  };
  // A step either chooses an entry in a combo or changes the store behind the dialog. For a store
  // change choose is null and combo is 0, which is not read.
  struct Step {
    const char* what;
    int combo;
    const char* choose;  // null: no choice, the store changes instead
    std::function<void()> storeChange;
    const char* shown1;
    const char* shown2;
  };
  // The steps share one dialog and each starts from the state the one before left, so their order
  // matters. "rename 2" needs the weed chosen in the second step, and "delete 1" needs the
  // tropical species chosen two steps earlier.
  const Step steps[] = {
      {.what = "A in 1",
       .combo = 121,
       .choose = kTemperate,
       .storeChange = nullptr,
       .shown1 = kTemperate,
       .shown2 = "(none)"},
      {.what = "B in 2", .combo = 120, .choose = kWeed, .storeChange = nullptr, .shown1 = kTemperate, .shown2 = kWeed},
      {.what = "B' in 1 replaces A",
       .combo = 121,
       .choose = kShrub,
       .storeChange = nullptr,
       .shown1 = kShrub,
       .shown2 = kWeed},
      {.what = "case twin in 1",
       .combo = 121,
       .choose = "example tropical insect",
       .storeChange = nullptr,
       .shown1 = "example tropical insect",
       .shown2 = kWeed},
      {.what = "none in 1",
       .combo = 121,
       .choose = "(none)",
       .storeChange = nullptr,
       .shown1 = "(none)",
       .shown2 = kWeed},
      {.what = "twin's sibling in 1",
       .combo = 121,
       .choose = kTropical,
       .storeChange = nullptr,
       .shown1 = kTropical,
       .shown2 = kWeed},
      {.what = "rename 2",
       .combo = 0,
       .choose = nullptr,
       .storeChange = [&] { EditSpecies(kWeed, [](Species& s) { s.SetName("Renamed weed"); }); },
       .shown1 = kTropical,
       .shown2 = "Renamed weed"},
      {.what = "delete 1",
       .combo = 0,
       .choose = nullptr,
       .storeChange =
           [&] {
             // The copy with the lower-case name is still in the store after this. Species 1 must
             // fall back to "(none)" and not slip over to that near twin.
             ASSERT_TRUE(Store()->DeleteSpecies(IdOf(kTropical)));
             fw::test::ProcessEvents();
           },
       .shown1 = "(none)",
       .shown2 = "Renamed weed"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.choose) Choose(dialog, step.combo, step.choose);
    else step.storeChange();
    EXPECT_EQ(Combo(dialog, 121)->GetText(), step.shown1);
    EXPECT_EQ(Combo(dialog, 120)->GetText(), step.shown2);
    // A species chosen in one combo is missing from the other; every other one is offered once
    // in each, as is "(none)".
    for (int i = 0; i < Store()->GetCount(); ++i) {
      const std::string name = Store()->GetNameAt(i);
      // The names are compared as text, since one side is a std::string. After "B in 2" the weed
      // is expected 0 times in combo 121 and once in 120. Where a combo shows "(none)", no store
      // name equals it, so the other combo must offer the whole store.
      EXPECT_EQ(has(121, name), name == step.shown2 ? 0 : 1) << name;
      EXPECT_EQ(has(120, name), name == step.shown1 ? 0 : 1) << name;
    }
    EXPECT_EQ(has(121, "(none)"), 1);
    EXPECT_EQ(has(120, "(none)"), 1);
  }
  // Id 0 means that no species is chosen, which is what the deletion leaves in slot 1. Slot 2
  // still resolves to the species under its new name.
  EXPECT_EQ(dialog->GetSpecies1Id(), 0);
  EXPECT_EQ(dialog->GetSpecies2Id(), IdOf("Renamed weed"));
}

TEST_F(CompareLocationsTest, RunIsEnabledExactlyWhenRunnableAndCaptionFollows) {
  struct Case {
    const char* species1;
    const char* species2;
    const char* selection;
    bool runnable;
    const char* caption;
  };
  // A run needs a selection and at least one species. The caption joins the species part and the
  // selection with "/ ". One species is cut to 20 characters ("Example temperate in"), two are cut
  // to 10 each and joined by a comma ("Example te, Example Me"), and the selection is cut to 20.
  // With nothing chosen the plain window title stands.
  const Case cases[] = {
      {"(none)", "(none)", "(none)", false, "Compare Locations"},
      {kTemperate, "(none)", "(none)", false, "Example temperate in/ "},
      {"(none)", "(none)", "Three European stations", false, "/ Three European stati"},
      {kTemperate, "(none)", "Three European stations", true, "Example temperate in/ Three European stati"},
      {"(none)", kWeed, "Three European stations", true, "Example Mediterranea/ Three European stati"},
      {kTemperate, kWeed, "Nowhere at all", true, "Example te, Example Me/ Nowhere at all"},
      {kTemperate, kWeed, "(none)", false, "Example te, Example Me/ "},
  };
  TCLDialog* dialog = Open();
  // One dialog goes through all rows, so the later rows also check that choices taken back disable
  // Run again and shorten the caption.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species1) + " | " + c.species2 + " | " + c.selection);
    Choose(dialog, 121, c.species1);
    Choose(dialog, 120, c.species2);
    ChooseSelection(dialog, c.selection);
    EXPECT_EQ(dialog->IsControlEnabled(103), c.runnable);
    // Choosing is not running: Run is not pressed in this test, so Show stays disabled and the run
    // stamp stays 0 even in the runnable rows.
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    EXPECT_EQ(dialog->GetRunStamp(), 0);
    EXPECT_EQ(Window()->GetCaption(), c.caption);
  }
}

TEST_F(CompareLocationsTest, OutputChoiceChangesShowAndOptionsOnly) {
  TCLDialog* dialog = Open();
  struct Case {
    int radio;
    const char* show;
    bool options;
  };
  // The dialog starts on the map (109). The file choice is entered once from there and once from
  // the table, and left once towards each of them, so label and options button are checked in both
  // directions.
  for (Case c :
       {Case{250, "&Create", false}, Case{110, "Sho&w", true}, Case{250, "&Create", false}, Case{109, "Sho&w", true}}) {
    dialog->PressButton(c.radio);
    EXPECT_EQ(dialog->GetControlText(112), c.show);
    EXPECT_EQ(dialog->IsControlEnabled(106), c.options);
  }
}

TEST_F(CompareLocationsTest, ScenarioBoxesAreRefusedWithoutTheirSettings) {
  struct Case {
    const char* what;
    const char* greenhouse;
    float winter, summer;
    int box;
    const char* message;  // null: the box stays checked
  };
  // Irrigation counts as set when the summer value alone is above zero, as the last row shows with
  // winter 0 and summer 5.
  const Case cases[] = {
      {"no greenhouse scenario", "", 0, 0, 105, "No greenhouse scenario."},
      {"greenhouse scenario set", "Some scenario", 0, 0, 105, nullptr},
      {"no irrigation", "", 0, 0, 104, "Irrigation not set."},
      {"summer irrigation only", "", 0, 5, 104, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three settings are written in every round because the options outlive the window.
    // Otherwise the scenario name of the second row would still be set in the rows after it.
    GetOptions()->CurrentGreenhouse = c.greenhouse;
    GetOptions()->CurrentIrrigation[0] = c.winter;
    GetOptions()->CurrentIrrigation[1] = c.summer;
    TCLDialog* dialog = Open();
    // The answer is queued before the button is pressed, because the message box comes up while
    // the press is being handled.
    if (c.message) services.messageBoxes->Expect(fw::IDOK, c.message);
    dialog->PressButton(c.box);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    // A refused box must spring back to unchecked, or the dialog would show a scenario that has no
    // settings behind it.
    EXPECT_EQ(dialog->IsControlChecked(c.box), c.message == nullptr);
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }

  // A scenario cleared while the box is checked: the change notice unchecks it.
  GetOptions()->CurrentGreenhouse = "Some scenario";
  TCLDialog* dialog = Open();
  dialog->PressButton(105);
  ASSERT_TRUE(dialog->IsControlChecked(105));
  GetOptions()->CurrentGreenhouse = "";
  services.messageBoxes->Expect(fw::IDOK, "No greenhouse scenario.");
  // The option was changed directly, so the test sends the notice itself. The message is handled
  // before SendMessage returns, which lets the box be checked on the next line without processing
  // events.
  EXPECT_EQ(Window()->SendMessage(UM_SCENARIOCHANGED), 1);
  EXPECT_FALSE(dialog->IsControlChecked(105));
}

TEST_F(CompareLocationsTest, RunShowsItsStagesAndEndsWithShowEnabled) {
  struct Case {
    const char* species1;
    const char* species2;
    bool beep;
    bool scenario;  // greenhouse and irrigation
    std::vector<std::string> statuses;
  };
  // The status lines follow the work that is needed: an empty species slot has no "Reading
  // species" line, and the greenhouse/irrigation line appears just in the row that ticks the
  // boxes.
  const Case cases[] = {
      {kTemperate,
       "(none)",
       true,
       false,
       {"Reading species 1.", "Reading met. data selection.", "Running 3 Locations."}},
      {"(none)", kWeed, false, false, {"Reading species 2.", "Reading met. data selection.", "Running 3 Locations."}},
      {kTemperate,
       kTropical,
       true,
       false,
       {"Reading species 1.", "Reading species 2.", "Reading met. data selection.", "Running 3 Locations."}},
      {kTemperate,
       "(none)",
       false,
       true,
       {"Reading species 1.", "Reading met. data selection.", "Setting greenhouse/irrigation.",
        "Running 3 Locations."}},
  };
  // Both settings are in force for all rows, but three rows leave the boxes unticked. Their status
  // lists prove that a setting without its tick does not enter the run.
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  GetOptions()->CurrentIrrigation[1] = 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species1) + " | " + c.species2);
    GetOptions()->EndofRunBeep = c.beep;
    // The counter belongs to the service and not to the window, so it is set back before each run
    // to make the expected count 0 or 1.
    services.beep->count = 0;
    TCLDialog* dialog = Open();
    Choose(dialog, 121, c.species1);
    Choose(dialog, 120, c.species2);
    ChooseSelection(dialog, "Three European stations");
    if (c.scenario) {
      dialog->PressButton(105);
      dialog->PressButton(104);
    }
    // With the clock held at a known value, the run stamp can be compared exactly further down.
    services.clock->now = 1700000000;
    RunLog log;
    // The driver for the run dialog has to be in place before Run is pressed, since the dialog
    // opens, runs and closes within that press.
    DriveRun(log);
    dialog->PressButton(103);
    EXPECT_TRUE(log.opened);
    EXPECT_EQ(log.statuses, c.statuses);
    ASSERT_FALSE(log.gauge.empty());
    EXPECT_EQ(log.gauge.back(), 100);
    EXPECT_EQ(services.beep->count, c.beep ? 1 : 0);
    EXPECT_TRUE(dialog->IsControlEnabled(112));
    // A finished run turns the two buttons round: there is something to show, and nothing has
    // changed that would call for another run.
    EXPECT_FALSE(dialog->IsControlEnabled(103));
    EXPECT_EQ(dialog->GetRunStamp(), 1700000000);
    EXPECT_TRUE(dialog->GetRunGeneration().HasCurrentResults());
    EXPECT_EQ(dialog->GetRun().GetNumLocations(), 3);
    // The run holds a result for each chosen slot and none for an empty one.
    float ei = -1.0f;
    // Location 2 is the last of the three, counted from 0, and slot 0 is species 1. When just
    // species 2 is chosen, its results must not move up into slot 0, so the query has to fail with
    // RUN_BADINDEX.
    EXPECT_EQ(dialog->GetRun().GetIndexValue(2, 0, 15, &ei),
              c.species1 == std::string("(none)") ? RUN_BADINDEX : RUN_OK);
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

TEST_F(CompareLocationsTest, AnotherMetDataBaseListsItsSelectionsAndDropsTheResults) {
  // Another base with folders of its own; its selections hold the chosen one and one more.
  const fs::path other = folder / "other";
  for (const char* sub : {"sel", "map", "dat"}) fs::create_directories(other / sub);
  fs::copy_file(folder / "metdata.bmt", other / "metdata.bmt");
  // The file keeps its name and title in the new base. That is what lets the dialog find the
  // chosen selection again after the switch.
  fs::copy_file(folder / "sel" / "small.sel", other / "sel" / "small.sel");
  // A selection file holds its title on the first line and then one location key a line.
  WriteText(other / "sel" / "more.sel", "More stations\r\n7005\r\n");
  fs::create_directories(folder / "empty");

  TCLDialog* dialog = Open();
  Choose(dialog, 121, kTemperate);
  ChooseSelection(dialog, "Three European stations");
  RunLog log;
  DriveRun(log);
  dialog->PressButton(103);
  ASSERT_TRUE(dialog->IsControlEnabled(112));

  // Chosen from the menu: the selection stays chosen, and the run is to be repeated.
  services.fileDialogs->Expect((other / "metdata.bmt").string());
  Frame()->RouteCommand(881);
  fw::test::ProcessEvents();
  // The list is that of the new folder: "More stations" has come in and "Nowhere at all", which
  // the new folder lacks, is gone.
  EXPECT_EQ(Entries(dialog, 101), (std::vector<std::string>{"(none)", "More stations", "Three European stations"}));
  EXPECT_EQ(Combo(dialog, 101)->GetText(), "Three European stations");
  EXPECT_EQ(dialog->GetSelectionFile(), "small.sel");
  // The same species and selection are still chosen, but the results were computed from the former
  // base. They no longer count as current, so Show is disabled and Run is offered again.
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_TRUE(dialog->IsControlEnabled(103));
  EXPECT_FALSE(dialog->GetRunGeneration().HasCurrentResults());

  // A folder without it leaves nothing chosen.
  GetOptions()->SelDirectory = (folder / "empty").string();
  // The folder was changed directly in the options, without the menu command, so the notice that
  // makes open windows read their selections again is sent by hand.
  fw::BroadcastToMdiChildren(UM_METBASECHANGED);
  EXPECT_EQ(Entries(dialog, 101), (std::vector<std::string>{"(none)"}));
  EXPECT_EQ(dialog->GetSelectionFile(), "(none)");
  EXPECT_FALSE(dialog->IsControlEnabled(103));
  // The species half and the separator stay in the caption while the selection half becomes empty.
  EXPECT_EQ(Window()->GetCaption(), "Example temperate in/ ");
}

TEST_F(CompareLocationsTest, SoilValuesOfTheSpeciesHoldForTheRunOnlyWhateverItsEnd) {
  // These values differ from those in the options, which makes it visible whether a run has put
  // the options back.
  EditSpecies(kWeed, [](Species& s) {
    s.SetSTRMAX(150.0f);
    s.SetPETCF(1.1f);
  });
  const float strmax = GetOptions()->MaxSoilMoistureStorage;
  const float petcf = GetOptions()->EvapotransporationCoefficient;
  struct Case {
    const char* what;
    const char* selection;
    int cancelAfter;
    const char* error;
    bool showEnabled;
  };
  // A cancelAfter of -1 lets the run go to its end. The 6 is four set-up ticks plus two locations,
  // so the cancel falls in the middle of the three.
  const Case cases[] = {
      {"finished", "Three European stations", -1, nullptr, true},
      {"cancelled before the first tick", "Three European stations", 0, nullptr, false},
      // Four set-up ticks, then one location a tick: Cancel before the third location.
      {"cancelled mid-run", "Three European stations", 6, nullptr, false},
      {"empty selection", "Nowhere at all", -1, "There are no locations in the database matching", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCLDialog* dialog = Open();
    Choose(dialog, 120, kWeed);
    ChooseSelection(dialog, c.selection);
    RunLog log;
    DriveRun(log, c.cancelAfter);
    if (c.error) services.messageBoxes->Expect(fw::IDOK, c.error);
    dialog->PressButton(103);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    // The species' values must be in force in all four rows, even when the run is cancelled before
    // its first tick or finds no location. Without this check, a run that had not set them at all
    // would also pass the comparison with the options below.
    EXPECT_FLOAT_EQ(log.strmaxDuringRun, 150.0f);
    EXPECT_FLOAT_EQ(log.petcfDuringRun, 1.1f);
    // The comparison is exact because the saved value itself has to come back, whichever way the
    // run ended.
    EXPECT_EQ(GetOptions()->MaxSoilMoistureStorage, strmax);
    EXPECT_EQ(GetOptions()->EvapotransporationCoefficient, petcf);
    EXPECT_EQ(dialog->IsControlEnabled(112), c.showEnabled);
    EXPECT_EQ(dialog->IsControlEnabled(103), !c.showEnabled);
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// A selection file that cannot be read when Run is pressed stops the run with the reason, as
// every reader gives it.
TEST_F(CompareLocationsTest, ASelectionFileThatCannotBeReadStopsTheRunWithTheReason) {
  struct Case {
    const char* what;
    void (*change)(const fs::path& file);
    const char* reason;
  };
  // The two changes fail for different reasons: 200 MB exceeds the bound of 128 MB, and a removed
  // file cannot be opened at all. The lambdas capture nothing, as the plain function pointer in
  // Case requires.
  const Case cases[] = {
      {.what = "grown past its bound",
       .change = [](const fs::path& file) { fs::resize_file(file, 200ull * 1024 * 1024); },  // sparse
       .reason = "it is larger than 128 MB, more than a file of its kind holds"},
      {.what = "removed",
       .change = [](const fs::path& file) { fs::remove(file); },
       .reason = "the file does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder / "sel" / "small.sel";
    // Written anew in each round, because the round before has enlarged or removed it and the
    // selection could not be chosen by its title.
    WriteText(file, "Three European stations\r\n7005\r\n3091\r\n3502\r\n");
    TCLDialog* dialog = Open();
    Choose(dialog, 120, kWeed);
    ChooseSelection(dialog, "Three European stations");
    // The file is changed after the selection is chosen, so the dialog still offers Run and the
    // trouble is met only when the run reads the file.
    c.change(file);
    RunLog log;
    DriveRun(log);
    services.messageBoxes->Expect(fw::IDOK, "Unable to read the location selection file \"" +
                                                (folder / "sel" / "small.sel").string() + "\".\n\nReason: " + c.reason +
                                                ".");
    dialog->PressButton(103);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
  WriteText(folder / "sel" / "small.sel", "Three European stations\r\n7005\r\n3091\r\n999999998\r\n3502\r\n");
}

// Two species run together on the soil values they share, whatever those are: options kept as
// stored at -1 (once the mark of disagreeing species) or species' own negative values.
TEST_F(CompareLocationsTest, TwoSpeciesRunOnTheSoilValuesTheyShareWhateverTheyAre) {
  struct Case {
    const char* what;
    float storage;  // the options' values
    float coefficient;
    float ownStorage;  // kWeed's own values; -1: none of its own
    float ownCoefficient;
    bool runs;
    float strmax = 0;  // during the run; not read when it does not run
    float petcf = 0;
  };
  // What counts is the value each species would run with. In the third row kTemperate goes by the
  // options' storage of -1 while kWeed brings 100, so they disagree and the run is refused. In the
  // last row kWeed's own -5 equals the options' -5, and the run goes on although both are
  // negative.
  const Case cases[] = {
      {.what = "options at -1",
       .storage = -1,
       .coefficient = -1,
       .ownStorage = -1,
       .ownCoefficient = -1,
       .runs = true,
       .strmax = -1,
       .petcf = -1},
      {.what = "options storage at -1",
       .storage = -1,
       .coefficient = 0.8f,
       .ownStorage = -1,
       .ownCoefficient = -1,
       .runs = true,
       .strmax = -1,
       .petcf = 0.8f},
      {.what = "a species' own storage against the options' -1",
       .storage = -1,
       .coefficient = 0.8f,
       .ownStorage = 100,
       .ownCoefficient = 0.8f,
       .runs = false},
      {.what = "negative own values equal to the options'",
       .storage = -5,
       .coefficient = -0.5f,
       .ownStorage = -5,
       .ownCoefficient = -0.5f,
       .runs = true,
       .strmax = -5,
       .petcf = -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetOptions()->MaxSoilMoistureStorage = c.storage;
    GetOptions()->EvapotransporationCoefficient = c.coefficient;
    // The species is stored, so both values are written in every round. A -1 here also clears the
    // own value that an earlier row gave it.
    EditSpecies(kWeed, [&c](Species& s) {
      s.SetSTRMAX(c.ownStorage);
      s.SetPETCF(c.ownCoefficient);
    });
    TCLDialog* dialog = Open();
    Choose(dialog, 121, kTemperate);
    Choose(dialog, 120, kWeed);
    ChooseSelection(dialog, "Three European stations");
    RunLog log;
    // A refused pair must not reach the run dialog. No driver is set up for it, and log.opened
    // stays false.
    if (c.runs) DriveRun(log);
    else services.messageBoxes->Expect(fw::IDOK, "Selected species must have the same soil model parameters.");
    dialog->PressButton(103);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(log.opened, c.runs);
    EXPECT_EQ(dialog->IsControlEnabled(112), c.runs);
    if (c.runs) {
      EXPECT_EQ(log.strmaxDuringRun, c.strmax);
      EXPECT_EQ(log.petcfDuringRun, c.petcf);
      EXPECT_EQ(dialog->GetRun().GetNumLocations(), 3);
    }
    // Holds for the refused row as well as for the runs, and for options of -1, which have to come
    // back as they were.
    EXPECT_EQ(GetOptions()->MaxSoilMoistureStorage, c.storage);
    EXPECT_EQ(GetOptions()->EvapotransporationCoefficient, c.coefficient);
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

TEST_F(CompareLocationsTest, RunThatCannotGoOnEndsWithCancelAndNamesTheCause) {
  struct Case {
    const char* what;
    std::function<void()> before;
    bool greenhouse;
    std::vector<std::string> messageParts;
    std::vector<std::string> statuses;
  };
  // Each row breaks the run at a later point than the checks made when Run is pressed. The status
  // list ends with the stage that failed, so "Running 3 Locations." appears in none of them.
  const Case cases[] = {
      {.what = "empty selection",
       .before = [] {},
       .greenhouse = false,
       .messageParts = {"There are no locations in the database matching the selected location set."},
       .statuses = {"Reading species 1.", "Reading met. data selection."}},
      {.what = "selection file gone",
       .before = [this] { fs::remove(folder / "sel" / "small.sel"); },
       .greenhouse = false,
       .messageParts = {"small.sel"},
       .statuses = {"Reading species 1.", "Reading met. data selection."}},
      {.what = "greenhouse scenario no longer in the scenario file",
       .before = [] {},
       .greenhouse = true,
       .messageParts = {"\"Vanished glasshouse\""},
       .statuses = {"Reading species 1.", "Reading met. data selection.", "Setting greenhouse/irrigation."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second row removes this file and the third needs it again, so it is written before every
    // round.
    WriteText(folder / "sel" / "small.sel", "Three European stations\r\n7005\r\n3091\r\n3502\r\n");
    GetOptions()->CurrentGreenhouse = c.greenhouse ? "Vanished glasshouse" : "";
    GetOptions()->EndofRunBeep = false;
    TCLDialog* dialog = Open();
    Choose(dialog, 121, kTemperate);
    ChooseSelection(dialog, c.what == std::string("empty selection") ? "Nowhere at all" : "Three European stations");
    // The box accepts the name because it is not empty. That the scenario does not exist comes out
    // when the run reaches its greenhouse stage.
    if (c.greenhouse) dialog->PressButton(105);
    // Called after the choices are made, so that the selection is still in the list when it is
    // chosen and missing when the run wants to read it.
    c.before();
    RunLog log;
    DriveRun(log);
    for (const std::string& part : c.messageParts) services.messageBoxes->Expect(fw::IDOK, part);
    // The list of shown boxes grows across the rounds. Comparing with the count before the press
    // proves that the failure is reported once and not by several boxes.
    const std::size_t shownBefore = services.messageBoxes->Shown().size();
    dialog->PressButton(103);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    ASSERT_EQ(services.messageBoxes->Shown().size(), shownBefore + 1);
    EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Run Error");
    EXPECT_EQ(log.statuses, c.statuses);
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    // Nothing was completed, so Run stays available for another try with the same choices.
    EXPECT_TRUE(dialog->IsControlEnabled(103));
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

TEST_F(CompareLocationsTest, ChecksBeforeTheRunStopItWithoutTheRunDialog) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* species1;
    const char* species2;
    int answer;
    const char* message;
    const char* caption;
  };
  // The soil row gives kWeed a storage of 150 while kTemperate keeps to the options, so the two
  // differ. It stands last because the edit stays in the store for any row after it.
  const Case cases[] = {
      {.what = "heat-stress question answered No",
       .prepare = [] {},
       .species1 = kOldHeatStress,
       .species2 = "(none)",
       .answer = fw::IDNO,
       .message = "Species 1 is using a degree-day based heat stress",
       .caption = "VELDRIX - Compare Locations"},
      {.what = "the same species as species 2",
       .prepare = [] {},
       .species1 = "(none)",
       .species2 = kOldHeatStress,
       .answer = fw::IDNO,
       .message = "Species 2 is using a degree-day based heat stress",
       .caption = "VELDRIX - Compare Locations"},
      {.what = "only one species with its own soil values",
       .prepare = [this] { EditSpecies(kWeed, [](Species& s) { s.SetSTRMAX(150.0f); }); },
       .species1 = kTemperate,
       .species2 = kWeed,
       .answer = fw::IDOK,
       .message = "Selected species must have the same soil model parameters.",
       .caption = "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    const float strmax = GetOptions()->MaxSoilMoistureStorage;
    TCLDialog* dialog = Open();
    Choose(dialog, 121, c.species1);
    Choose(dialog, 120, c.species2);
    ChooseSelection(dialog, "Three European stations");
    // No script answers a run dialog: one that opened would be left open and fail the test.
    services.messageBoxes->Expect(c.answer, c.message);
    dialog->PressButton(103);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.messageBoxes->Shown().back().caption, c.caption);
    EXPECT_EQ(dialog->GetRun().GetNumLocations(), 0);
    EXPECT_TRUE(dialog->IsControlEnabled(103));
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    // The stamp is set even though the checks stopped the run. A stamp other than 0 therefore
    // tells that Run was pressed, not that there are results.
    EXPECT_NE(dialog->GetRunStamp(), 0);
    EXPECT_EQ(GetOptions()->MaxSoilMoistureStorage, strmax);
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

TEST_F(CompareLocationsTest, EditorThatCannotStoreItsValueStartsNothing) {
  TCLDialog* dialog = Open();
  Choose(dialog, 121, kTemperate);
  ChooseSelection(dialog, "Three European stations");
  // The editor is opened on the very species that is chosen for the run, so an uncommitted value
  // in it would matter to the result.
  app->EditSpecies(IdOf(kTemperate));
  fw::test::ProcessEvents();
  auto* editor = FindChild<TMDIEditSpecies>();
  ASSERT_NE(editor, nullptr);
  // Here 105 is a field of the species editor, not the greenhouse box of the Compare Locations
  // dialog.
  editor->GetDialog()->SetControlText(105, "99");  // out of the first parameter's range
  // The editor reports its own problem when it is asked to commit again; no run dialog opens.
  services.messageBoxes->Expect(fw::IDOK, "Value out of Range.");
  // Pressing Run makes the open editor commit first. Its refusal ends the attempt before any
  // location is loaded, and Run stays enabled.
  dialog->PressButton(103);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_EQ(dialog->GetRun().GetNumLocations(), 0);
  EXPECT_TRUE(dialog->IsControlEnabled(103));
  EXPECT_FALSE(dialog->IsControlEnabled(112));

  // A value the editor can store is stored, and the run goes on.
  editor->GetDialog()->SetControlText(105, "9.5");
  RunLog log;
  DriveRun(log);
  dialog->PressButton(103);
  EXPECT_TRUE(log.opened);
  // The store is read while the editor is still open, which shows that Run itself brought the
  // typed 9.5 into the species before using it.
  EXPECT_EQ(Store()->GetSpecies(IdOf(kTemperate))->GetParam(DV0), 9.5f);
  EXPECT_TRUE(dialog->IsControlEnabled(112));
}

TEST_F(CompareLocationsTest, ResultWindowsLoseTheirTieWhenTheWindowCloses) {
  TCLDialog* dialog = Open();
  auto* result = new TAssocMDIChild(*Client(), "Result");
  result->Create();
  // The tie consists of the dialog and the run generation whose results the window shows.
  result->SetAssociate(dialog, dialog->GetRunGeneration().Current());
  ASSERT_EQ(result->GetAssociate(), dialog);
  Window()->CloseWindow();
  // The closing is finished by the pending events, so they are processed before the windows are
  // looked at.
  fw::test::ProcessEvents();
  EXPECT_EQ(FindChild<TCompareLocations>(), nullptr);
  // The result window outlives the dialog. Its pointer has to be cleared, or it would lead to a
  // dialog that no longer exists.
  EXPECT_EQ(result->GetAssociate(), nullptr);
}

}  // namespace
