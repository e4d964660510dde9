// The Compare Years window on a copy of the default data, opened from the menu: the species and
// data-file choices with every message of the file's check, the run state of Run and Show, the
// checks before a run, and the run dialog's stages over a weather file with the species' soil
// values, a file changed since it was chosen and the notices from the rest of the program.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analyses/datafilecheck.h"
#include "cyfixture.h"
#include "engine/soilmodelguard.h"
#include "foundation/paths.h"
#include "results/assocmdichild.h"
#include "shell/shellmessages.h"
#include "tests/support/testfiles.h"

namespace {

using namespace cytest;

// Opens Compare Years windows in a running program, works their controls by number and compares
// what the dialog shows with the state it holds. Species 1 is combo 121, species 2 combo 120, the
// data file combo 101, Run button 103 and Show button 112. Answers to message boxes, modal dialogs
// and the run dialog have to be queued before the press or choice that brings them up, since the
// checks right after that call already rely on the outcome. Some case tables share one dialog, so
// a case starts from what the previous one left; others open a window per case and close it at the
// end.
class CompareYearsTest : public CompareYearsFixture {};

TEST_F(CompareYearsTest, OpensFromTheMenuInItsFirstState) {
  EXPECT_TRUE(Frame()->IsMenuItemEnabled(802));
  TCYDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Window()->GetCaption(), "Compare Years");
  EXPECT_EQ(Combo(dialog, 121)->GetText(), "(none)");
  EXPECT_EQ(Combo(dialog, 120)->GetText(), "(none)");
  EXPECT_EQ(Combo(dialog, 101)->GetText(), "(none)");
  // The extra entry is "(none)": with nothing chosen yet, the combo offers the whole store.
  EXPECT_EQ(Entries(dialog, 121).size(), static_cast<std::size_t>(Store()->GetCount()) + 1);
  EXPECT_EQ(Entries(dialog, 101),
            (std::vector<std::string>{"(none)", "cayenne.dat", "heathrow.dat", "insalah.dat", "melbourne.dat"}));
  EXPECT_TRUE(dialog->IsControlChecked(109));
  EXPECT_FALSE(dialog->IsControlEnabled(103));
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_EQ(dialog->GetControlText(112), "&Show");
  EXPECT_TRUE(dialog->IsControlEnabled(106));

  // Every command opens one more window, each with its own dialog.
  TCYDialog* second = Open();
  EXPECT_EQ(CountChildren<TCompareYears>(), 2);
  EXPECT_NE(second, dialog);

  dialog->PressButton(fw::IDHELP);
  ASSERT_FALSE(services.help->calls.empty());
  EXPECT_EQ(services.help->calls.back().data, 63);
}

// Takes one dialog through refused and accepted files in turn. A refusal has to leave the combo on
// "(none)" and DataFile empty even when the case before it was accepted, so an earlier good file
// is not brought back.
TEST_F(CompareYearsTest, DataFileChoiceTellsWhatIsWrongAndKeepsTheListRight) {
  // Four lines are one short of the five the check needs, so this file is refused before the
  // format dialog opens.
  AddDataFile("short.dat", "a\nb\nc\nd\n");
  AddDataFile("good.dat", MonthlyFile(3));
  // The third argument names the line given an out-of-range value and the second the line that is
  // spoilt, with 0 for none; the messages expected below quote the same numbers, 20 and 18.
  AddDataFile("range.dat", MonthlyFile(3, 0, 20));
  AddDataFile("badline.dat", MonthlyFile(3, 18));
  AddDataFile("oneyear.dat", MonthlyFile(1));
  AddDataFile("gone.dat", MonthlyFile(3));
  // A first line longer than the preview's 79 characters is read whole: the next preview line
  // is the file's next line.
  AddDataFile("longline.dat", std::string(100, 'x') + "\n" + MonthlyFile(3).substr(10));
  // An empty message means that no message box may appear, and answer is then unused.
  struct Case {
    const char* what;
    const char* entry;
    int formatButton;  // 0: the format dialog does not open
    std::string message;
    int answer;
    bool accepted;
  };
  // The order matters: range.dat is refused with No and then accepted with Yes, which shows that a
  // refusal does not stick to the file, and the last case goes back to "(none)" from an accepted
  // file.
  const Case cases[] = {
      {.what = "cannot open",
       .entry = "gone.dat",
       .formatButton = 0,
       .message = DataFileCheck::CannotOpen,
       .answer = fw::IDOK,
       .accepted = false},
      {.what = "fewer than five lines",
       .entry = "short.dat",
       .formatButton = 0,
       .message = DataFileCheck::CannotOpen,
       .answer = fw::IDOK,
       .accepted = false},
      {.what = "format dialog cancelled",
       .entry = "good.dat",
       .formatButton = fw::IDCANCEL,
       .message = "",
       .answer = 0,
       .accepted = false},
      {.what = "good", .entry = "good.dat", .formatButton = fw::IDOK, .message = "", .answer = 0, .accepted = true},
      {.what = "out of range, No",
       .entry = "range.dat",
       .formatButton = fw::IDOK,
       .message = "Out of range warning in line 20 of file.\nOK to proceed?",
       .answer = fw::IDNO,
       .accepted = false},
      {.what = "out of range, Yes",
       .entry = "range.dat",
       .formatButton = fw::IDOK,
       .message = "Out of range warning in line 20 of file.\nOK to proceed?",
       .answer = fw::IDYES,
       .accepted = true},
      {.what = "bad line",
       .entry = "badline.dat",
       .formatButton = fw::IDOK,
       .message = "Error in line 18 of file.\nTry a different format or edit the file.",
       .answer = fw::IDOK,
       .accepted = false},
      {.what = "one year",
       .entry = "oneyear.dat",
       .formatButton = fw::IDOK,
       .message = kCompareYearsTexts[6],
       .answer = fw::IDOK,
       .accepted = false},
      {.what = "a line over 79 characters",
       .entry = "longline.dat",
       .formatButton = fw::IDOK,
       .message = "",
       .answer = 0,
       .accepted = true},
      {.what = "back to none", .entry = "(none)", .formatButton = 0, .message = "", .answer = 0, .accepted = false},
  };
  TCYDialog* dialog = Open();
  // With a species chosen beforehand, Run depends on the file alone, so its state can be compared
  // directly with accepted below.
  Choose(dialog, 121, kTemperate);
  // Removed after the dialog has built its list, so the entry can still be chosen although the
  // file behind it is gone.
  fs::remove(folder / "dat" / "gone.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string preview;
    if (!c.message.empty()) services.messageBoxes->Expect(c.answer, c.message);
    // Shown() keeps the boxes of earlier cases too, so the check below compares the growth of the
    // list and not its size.
    const std::size_t before = services.messageBoxes->Shown().size();
    // Without a format button no script is queued, and the plain choice is used for files refused
    // before the format dialog and for "(none)".
    if (c.formatButton) ChooseDataFile(dialog, c.entry, c.formatButton, &preview);
    else Choose(dialog, 101, c.entry);
    fw::test::ProcessEvents();
    // A script left over would mean that the format dialog never opened, and it would then answer
    // a dialog of a later case.
    EXPECT_EQ(services.PendingScripts(), 0u);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    // Fatal on a mismatch, because back() below must be the box of this case and not one left from
    // an earlier case.
    ASSERT_EQ(services.messageBoxes->Shown().size(), before + (c.message.empty() ? 0 : 1));
    if (!c.message.empty()) {
      EXPECT_EQ(services.messageBoxes->Shown().back().caption, "VELDRIX - Compare Years");
      // The mask cuts out the icon bits, so the buttons, which differ between OK and Yes/No boxes,
      // do not disturb the comparison.
      EXPECT_EQ(services.messageBoxes->Shown().back().flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(dialog->DataFileReady, c.accepted);
    EXPECT_EQ(Combo(dialog, 101)->GetText(), c.accepted ? c.entry : "(none)");
    EXPECT_EQ(std::string(dialog->DataFile), c.accepted ? JoinPath(GetOptions()->DatDirectory, c.entry) : "");
    EXPECT_EQ(dialog->IsControlEnabled(103), c.accepted);
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    // A single species name is cut to 20 characters, which turns "Example temperate insect" into
    // "Example temperate in"; the path after the slash is cut to 20 as well and is empty when the
    // file was refused.
    EXPECT_EQ(Window()->GetCaption(), c.accepted
                                          ? "Example temperate in/ " + std::string(dialog->DataFile).substr(0, 20)
                                          : std::string("Example temperate in/ "));
    // Turned into a string because comparing two character pointers would compare addresses and
    // not the text.
    if (c.what == std::string("a line over 79 characters")) {
      // The preview shows the first 79 characters of the long line, then the file's second line.
      const std::size_t end = preview.find('\n');
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(preview.substr(0, end), std::string(79, 'x'));
      // Were the 21 characters left over from the 100 taken as a line of their own, an "x" would
      // stand here instead of the start of the file's second line.
      EXPECT_EQ(preview.substr(end + 1, 6), "source");
    }
  }
}

// The layout is stored when OK closes the format dialog, before the data lines are judged, so a
// refused file does not cost the user the settings just entered.
TEST_F(CompareYearsTest, LayoutConfirmedWithOkStaysStoredWhenTheFileIsRefused) {
  AddDataFile("badline.dat", MonthlyFile(3, 18));
  TCYDialog* dialog = Open();
  services.OnModal("DLG_DATAFILE", [](fw::Dialog& d) {
    d.SetControlText(1048, "Elsewhere");
    d.PressButton(fw::IDOK);
  });
  // Only the first sentence of the message is given here; the full text goes on to suggest another
  // format.
  services.messageBoxes->Expect(fw::IDOK, "Error in line 18 of file.");
  Choose(dialog, 101, "badline.dat");
  EXPECT_FALSE(dialog->DataFileReady);
  // Chosen again, the format dialog shows the layout stored at the first OK.
  std::string shown;
  services.OnModal("DLG_DATAFILE", [&shown](fw::Dialog& d) {
    shown = d.GetControlText(1048);
    // Cancel ends the second choice before the data lines are checked, so no further error box has
    // to be expected.
    d.PressButton(fw::IDCANCEL);
  });
  Choose(dialog, 101, "badline.dat");
  EXPECT_EQ(shown, "Elsewhere");
}

// Run needs at least one species, in either slot, together with an accepted file. The cases share
// a dialog and set all three combos each time, so none depends on a choice left over from the one
// before.
TEST_F(CompareYearsTest, RunIsEnabledOnlyWithASpeciesAndAnAcceptedFile) {
  struct Case {
    const char* species1;
    const char* species2;
    const char* file;
    bool runnable;
    // Null where the caption ends in the file's path, which depends on the test folder; then only
    // the part after the slash is checked. Two species share the room with 10 characters each,
    // giving "Example te, Example Me".
    const char* caption;
  };
  const Case cases[] = {
      {"(none)", "(none)", "(none)", false, "Compare Years"},
      {kTemperate, "(none)", "(none)", false, "Example temperate in/ "},
      {"(none)", "(none)", "heathrow.dat", false, nullptr},
      {kTemperate, "(none)", "melbourne.dat", true, nullptr},
      {"(none)", kWeed, "cayenne.dat", true, nullptr},
      {kTemperate, kWeed, "insalah.dat", true, nullptr},
      {kTemperate, kWeed, "(none)", false, "Example te, Example Me/ "},
  };
  TCYDialog* dialog = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species1) + " | " + c.species2 + " | " + c.file);
    Choose(dialog, 121, c.species1);
    Choose(dialog, 120, c.species2);
    // "(none)" brings up no format dialog, so a script queued for one would be left waiting.
    if (std::string(c.file) == "(none)") Choose(dialog, 101, c.file);
    else ChooseDataFile(dialog, c.file);
    EXPECT_EQ(dialog->IsControlEnabled(103), c.runnable);
    EXPECT_FALSE(dialog->IsControlEnabled(112));
    // Choices do not stamp a run; the stamp comes from pressing Run, as the later tests show.
    EXPECT_EQ(dialog->RunStamp, 0);
    if (c.caption) {
      EXPECT_EQ(Window()->GetCaption(), c.caption);
    } else {
      // The data file's text is its full path, cut to 20 characters.
      EXPECT_NE(Window()->GetCaption().find("/ " + std::string(dialog->DataFile).substr(0, 20)), std::string::npos)
          << Window()->GetCaption();
    }
  }
}

// A species chosen in one combo is taken out of the other and put back once the choice moves on.
// The steps build on each other, so their order has to stay.
TEST_F(CompareYearsTest, SpeciesCombosNeverOfferOneSpeciesTwice) {
  TCYDialog* dialog = Open();
  // Counts the entries instead of just finding one, so a species put back twice fails as well as
  // one that is missing.
  auto has = [&](int combo, const std::string& name) {
    std::vector<std::string> entries = Entries(dialog, combo);
    return std::count(entries.begin(), entries.end(), name);
  };
  struct Step {
    const char* what;
    int combo;
    const char* choose;
    const char* shown1;
    const char* shown2;
  };
  // The third step is the critical one: replacing A by C in combo 121 must return A to combo 120
  // and take C out of it at the same moment.
  const Step steps[] = {
      {.what = "A in 1", .combo = 121, .choose = kTemperate, .shown1 = kTemperate, .shown2 = "(none)"},
      {.what = "B in 2", .combo = 120, .choose = kWeed, .shown1 = kTemperate, .shown2 = kWeed},
      {.what = "C in 1 gives A back", .combo = 121, .choose = kShrub, .shown1 = kShrub, .shown2 = kWeed},
      {.what = "none in 1", .combo = 121, .choose = "(none)", .shown1 = "(none)", .shown2 = kWeed},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Choose(dialog, step.combo, step.choose);
    EXPECT_EQ(Combo(dialog, 121)->GetText(), step.shown1);
    EXPECT_EQ(Combo(dialog, 120)->GetText(), step.shown2);
    for (int i = 0; i < Store()->GetCount(); ++i) {
      const std::string name = Store()->GetNameAt(i);
      // A name is missing from this combo exactly when the other one shows it; "(none)" matches no
      // species, so an empty slot takes nothing away.
      EXPECT_EQ(has(121, name), name == step.shown2 ? 0 : 1) << name;
      EXPECT_EQ(has(120, name), name == step.shown1 ? 0 : 1) << name;
    }
  }
  // "(none)" chosen is the store's -1, which counts as none.
  EXPECT_EQ(dialog->Species1Id, -1);
  EXPECT_EQ(dialog->Species2Id, IdOf(kWeed));
}

// The output radios rename Show and switch the options button 106: output 250 has no options to
// edit, while 109 and 110 do.
TEST_F(CompareYearsTest, OutputChoiceChangesShowAndOptionsOnly) {
  TCYDialog* dialog = Open();
  struct Case {
    int radio;
    const char* show;
    bool options;
  };
  // Output 250 is pressed from 109 and again from 110, so the label and the options button are
  // seen changing in both directions.
  for (Case c :
       {Case{250, "&Create", false}, Case{110, "Sho&w", true}, Case{250, "&Create", false}, Case{109, "Sho&w", true}}) {
    dialog->PressButton(c.radio);
    EXPECT_EQ(dialog->GetControlText(112), c.show);
    EXPECT_EQ(dialog->IsControlEnabled(106), c.options);
  }
}

// Follows complete runs with slot 1, slot 2 and both slots filled. A status for reading a species
// appears for a filled slot only, and the climate data are read after the species.
TEST_F(CompareYearsTest, RunShowsItsStagesAndEndsWithShowEnabled) {
  struct Case {
    const char* species1;
    const char* species2;
    bool beep;
    std::vector<std::string> statuses;
  };
  const Case cases[] = {
      {kTemperate, "(none)", true, {"Reading species 1.", "Reading climate data...", "Running..."}},
      {"(none)", kWeed, false, {"Reading species 2.", "Reading climate data...", "Running..."}},
      {kTemperate,
       kTropical,
       true,
       {"Reading species 1.", "Reading species 2.", "Reading climate data...", "Running..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species1) + " | " + c.species2);
    GetOptions()->EndofRunBeep = c.beep;
    // The beep counter lives as long as the test, so it is cleared before each run to count that
    // run alone.
    services.beep->count = 0;
    TCYDialog* dialog = Open();
    Choose(dialog, 121, c.species1);
    Choose(dialog, 120, c.species2);
    ChooseDataFile(dialog, "heathrow.dat");
    // Fixes the time so that the stamp taken at the press can be compared exactly.
    services.clock->now = 1700000000;
    RunLog log;
    // Only prepares the answers; the run dialog opens and is driven to its end inside the press
    // that follows.
    DriveRun(log);
    dialog->PressButton(103);
    EXPECT_TRUE(log.opened);
    EXPECT_EQ(log.statuses, c.statuses);
    ASSERT_FALSE(log.gauge.empty());
    EXPECT_EQ(log.gauge.back(), 100);
    // Three set-up ticks (the start goes on into the first slice), then one year a tick for the
    // 17 years of the file.
    EXPECT_EQ(log.gauge.size(), 3u + 17u);
    EXPECT_EQ(services.beep->count, c.beep ? 1 : 0);
    // A finished run swaps the two buttons: Show becomes available, and Run stays off until
    // something makes the results out of date.
    EXPECT_TRUE(dialog->IsControlEnabled(112));
    EXPECT_FALSE(dialog->IsControlEnabled(103));
    EXPECT_EQ(dialog->RunStamp, 1700000000);
    EXPECT_TRUE(dialog->Generation.HasCurrentResults());
    ASSERT_EQ(dialog->GetRun().GetNumYears(), 17);
    // Years are counted from 0, so index 16 is the last of the 17.
    EXPECT_EQ(dialog->GetRun().GetYear(16), 2020);
    // The run holds a result for each chosen slot and none for an empty one.
    for (int slot : {0, 1}) {
      float ei = -1.0f;
      const bool chosen = std::string(slot == 0 ? c.species1 : c.species2) != "(none)";
      // An empty slot must answer with an error code, not with RUN_OK and a value that could be
      // taken for a real result.
      EXPECT_EQ(dialog->GetRun().GetIndexValue(16, slot, 15, &ei), chosen ? RUN_OK : RUN_BADINDEX) << slot;
    }
    CloseWindow();
  }
}

// Runs the same file with the irrigation scenario and then without it. The second run must give
// the rainfall of the checked file again, so amounts from the first cannot stay in the years.
TEST_F(CompareYearsTest, ScenarioAppliesToTheRunItWasChosenForOnly) {
  // These amounts sit in the options throughout; the runs differ only in whether check box 104 is
  // set.
  GetOptions()->CurrentIrrigation[0] = 20.0f;
  GetOptions()->CurrentIrrigation[1] = 30.0f;
  TCYDialog* dialog = Open();
  Choose(dialog, 121, kTemperate);
  ChooseDataFile(dialog, "heathrow.dat");
  // Copies the 52 weekly values of year index 5, because the next run may replace the data behind
  // the returned pointer.
  auto rainfall = [&] {
    const float* weekly = nullptr;
    EXPECT_EQ(dialog->GetRun().GetMetData(5, 2, &weekly, false), RUN_OK);
    return weekly ? std::vector<float>(weekly, weekly + 52) : std::vector<float>();
  };
  // Taken before the first run: checking the chosen file has already filled the years, with no
  // scenario applied.
  const std::vector<float> asChecked = rainfall();
  struct Step {
    const char* what;
    bool irrigation;
    std::vector<std::string> statuses;
    bool sameAsChecked;
  };
  const Step steps[] = {
      {"irrigation", true, {"Reading species 1.", "Reading climate data...", "Running..."}, false},
      // A scenario of an earlier run is cleared.
      {"none", false, {"Reading species 1.", "Reading climate data...", "Running..."}, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // A press flips the box, so it is pressed only when its state differs from the one wanted.
    if (dialog->IsControlChecked(104) != step.irrigation) dialog->PressButton(104);
    RunLog log;
    DriveRun(log);
    dialog->PressButton(103);
    EXPECT_EQ(log.statuses, step.statuses);
    EXPECT_TRUE(dialog->IsControlEnabled(112));
    EXPECT_EQ(rainfall() == asChecked, step.sameAsChecked);
  }
}

// A species' own soil values replace those in the options just for the reading of the file. The
// test looks at both sides: the years must carry the species' values, while the options must show
// their own between ticks, after the run and after a cancel.
TEST_F(CompareYearsTest, SoilValuesOfTheSpeciesHoldOnlyWhileTheFileIsReadAgain) {
  EditSpecies(kWeed, [](Species& s) {
    s.SetSTRMAX(150.0f);
    s.SetPETCF(1.1f);
  });
  const float strmax = GetOptions()->MaxSoilMoistureStorage;
  const float petcf = GetOptions()->EvapotransporationCoefficient;
  struct Case {
    const char* what;
    const char* species1;
    const char* species2;
    int cancelAfter;
    bool speciesValues;  // the years are read with the weed's own soil values
    bool showEnabled;
  };
  // The third case cancels after 5 ticks. A run with one species has 3 set-up ticks and 17 yearly
  // ones, so the file has been read by then but years are still to be calculated.
  const Case cases[] = {
      {.what = "species 2 alone, species 1 chosen as none",
       .species1 = "(none)",
       .species2 = kWeed,
       .cancelAfter = -1,
       .speciesValues = true,
       .showEnabled = true},
      {.what = "species 1 without values of its own",
       .species1 = kTemperate,
       .species2 = "(none)",
       .cancelAfter = -1,
       .speciesValues = false,
       .showEnabled = true},
      {.what = "cancelled after the file was read",
       .species1 = kWeed,
       .species2 = "(none)",
       .cancelAfter = 5,
       .speciesValues = true,
       .showEnabled = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCYDialog* dialog = Open();
    Choose(dialog, 121, c.species1);
    Choose(dialog, 120, c.species2);
    ChooseDataFile(dialog, "heathrow.dat");
    RunLog log;
    // With cancelAfter at -1 the run goes to its end.
    DriveRun(log, c.cancelAfter);
    dialog->PressButton(103);
    // Between the ticks, and after the run, the options hold their own values.
    for (float value : log.strmaxAfterTick) EXPECT_EQ(value, strmax);
    EXPECT_EQ(GetOptions()->MaxSoilMoistureStorage, strmax);
    EXPECT_EQ(GetOptions()->EvapotransporationCoefficient, petcf);
    EXPECT_EQ(dialog->IsControlEnabled(112), c.showEnabled);
    // A cancelled run leaves no results to show, so Run stays available for another try.
    EXPECT_EQ(dialog->IsControlEnabled(103), !c.showEnabled);

    // The soil moisture of every year is that of a reading with the values expected.
    CompYears expected(GetScenarioSet(), GetSpeciesStore());
    int badLine = 0;
    {
      // The guard holds the soil values only inside this block. The block must end before the
      // comparison reading below, which has to see the options' own values.
      SoilModelGuard soil(c.speciesValues ? 150.0f : strmax, c.speciesValues ? 1.1f : petcf);
      // Reads with the layout confirmed for this dialog, so any difference in the years can only
      // come from the soil values.
      ASSERT_EQ(dialog->Verified.layout.Read(expected, dialog->DataFile, &badLine), RUN_OK);
    }
    ASSERT_EQ(dialog->GetRun().GetNumYears(), expected.GetNumYears());
    // Keeps the comparison from passing emptily: if the soil values had no effect on the moisture,
    // both readings would agree even when the run had ignored them.
    bool differsFromDefault = false;
    for (int y = 0; y < expected.GetNumYears(); ++y) {
      const float *run = nullptr, *want = nullptr;
      ASSERT_EQ(dialog->GetRun().GetMetData(y, 7, &run, false), RUN_OK);
      ASSERT_EQ(expected.GetMetData(y, 7, &want, false), RUN_OK);
      EXPECT_EQ(std::vector<float>(run, run + 52), std::vector<float>(want, want + 52)) << "year " << y;
      const float* checked = nullptr;
      CompYears plain(GetScenarioSet(), GetSpeciesStore());
      // One year is enough to show whether the species' values make a difference, so the file is
      // read with the options' values just once.
      if (y == 0) {
        ASSERT_EQ(dialog->Verified.layout.Read(plain, dialog->DataFile, &badLine), RUN_OK);
        ASSERT_EQ(plain.GetMetData(y, 7, &checked, false), RUN_OK);
        differsFromDefault = std::vector<float>(run, run + 52) != std::vector<float>(checked, checked + 52);
      }
    }
    EXPECT_EQ(differsFromDefault, c.speciesValues);
    CloseWindow();
  }
}

// The run reads the file again and compares it with what was checked when it was chosen. A
// difference or an unreadable file ends the run with a message and drops the choice, so results
// never come from data the user has not had checked.
TEST_F(CompareYearsTest, FileChangedSinceItWasChosenIsReportedAndNotRun) {
  const std::string original = speciestest::FileBytes((folder / "dat" / "heathrow.dat").string());
  struct Case {
    const char* what;
    std::function<void()> change;
    bool runs;
    // The default serves the cases in which the file can still be read but differs; a case that
    // runs ignores it.
    std::string message = "has changed since it was chosen.";
  };
  const fs::path file = folder / "dat" / "heathrow.dat";
  const std::string cannotRead =
      "The data-file \"" + (folder / "dat" / "heathrow.dat").string() + "\" cannot be read: ";
  // The changes are stored as functions because they have to happen after the file was chosen and
  // before Run. Cutting two years takes 24 monthly lines of 44 bytes, 1056 bytes, off the end. The
  // last case writes the same bytes again and must run, so a fresh write alone does not count as a
  // change.
  const Case cases[] = {
      {.what = "a value changed",
       .change =
           [&] {
             std::string text = original;
             // The new text has the same 12 characters in length, so the file keeps its size and
             // only its contents give the change away.
             text.replace(text.find("   72   85.7"), 12, "   73   85.7");
             WriteText(file, text);
           },
       .runs = false},
      {.what = "two years cut off",
       .change = [&] { WriteText(file, original.substr(0, original.size() - 24 * 44)); },
       .runs = false},
      {.what = "removed",
       .change = [&] { fs::remove(file); },
       .runs = false,
       .message = cannotRead + "the file does not exist.\nPlease choose the data-file again."},
      // Swapped for something that would hold the program or fill its memory: refused at once.
      {.what = "a pipe in its place",
       .change =
           [&] {
             fs::remove(file);
             // A failed assertion leaves this function only, not the test around it, so the case
             // would still go on to press Run.
             ASSERT_TRUE(testfiles::MakePipe(file.string()));
           },
       .runs = false,
       .message = cannotRead + "it is a pipe."},
      {.what = "a link to an endless device",
       .change =
           [&] {
             // A link cannot be created under a name that is taken, so the file has to go first.
             fs::remove(file);
             fs::create_symlink("/dev/zero", file);
           },
       .runs = false,
       .message = cannotRead + "it is a device."},
      {.what = "grown to a sparse 30 GB",
       .change = [&] { fs::resize_file(file, 30ull << 30); },
       .runs = false,
       .message = cannotRead + "it is larger than 64 MB, more than a file of its kind holds."},
      {.what = "written again as it was", .change = [&] { WriteText(file, original); }, .runs = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have left a pipe or a link to a device here. Writing without removing
    // it first would go into that object instead of making a regular file.
    fs::remove(file);
    WriteText(file, original);
    TCYDialog* dialog = Open();
    Choose(dialog, 121, kTemperate);
    ChooseDataFile(dialog, "heathrow.dat");
    // Makes sure the file was accepted before it is changed; otherwise a disabled Run could pass
    // for a refusal at run time.
    ASSERT_TRUE(dialog->IsControlEnabled(103));
    c.change();
    RunLog log;
    DriveRun(log);
    if (!c.runs) services.messageBoxes->Expect(fw::IDOK, c.message);
    dialog->PressButton(103);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(dialog->IsControlEnabled(112), c.runs);
    if (c.runs) {
      EXPECT_EQ(log.statuses.back(), "Running...");
      CloseWindow();
      continue;
    }
    EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Run Error");
    // The list ends with the reading of the climate data, so "Running..." was never reached and no
    // year was calculated from the changed file.
    EXPECT_EQ(log.statuses, (std::vector<std::string>{"Reading species 1.", "Reading climate data..."}));
    // The file must be chosen and checked again.
    EXPECT_EQ(Combo(dialog, 101)->GetText(), "(none)");
    EXPECT_FALSE(dialog->DataFileReady);
    EXPECT_FALSE(dialog->IsControlEnabled(103));
    EXPECT_EQ(Window()->GetCaption(), "Example temperate in/ ");
    CloseWindow();
  }
}

// Separates two states: Show and the stamp are reset by the choice, while the generation and its
// results stay valid for result windows that are already open.
TEST_F(CompareYearsTest, SameFileChosenAgainIsNotReadAgainAndAsksForANewRun) {
  TCYDialog* dialog = OpenAndRun(kTemperate, "(none)");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->Generation.HasCurrentResults());
  const std::int64_t generation = dialog->Generation.Current();
  // No script answers a format dialog: one that opened would fail the test.
  ChooseAgain(dialog, 101);
  EXPECT_TRUE(dialog->DataFileReady);
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_TRUE(dialog->IsControlEnabled(103));
  EXPECT_EQ(dialog->RunStamp, 0);
  // The run still holds its years and results: its windows are answered until the next Run.
  EXPECT_TRUE(dialog->Generation.HasCurrentResults());
  EXPECT_EQ(dialog->Generation.Current(), generation);
}

// Both species would share one reading of the file, so they must agree on the soil values. Here
// the weed has a storage of 150 of its own and the insect uses the one in the options, and Run
// stops at a message.
TEST_F(CompareYearsTest, ChecksBeforeTheRunStopItWithoutTheRunDialog) {
  EditSpecies(kWeed, [](Species& s) { s.SetSTRMAX(150.0f); });
  TCYDialog* dialog = Open();
  Choose(dialog, 121, kTemperate);
  Choose(dialog, 120, kWeed);
  ChooseDataFile(dialog, "heathrow.dat");
  services.clock->now = 1700000100;
  // No script answers a run dialog: one that opened would be left open and fail the test.
  services.messageBoxes->Expect(fw::IDOK, kCompareYearsTexts[1]);
  dialog->PressButton(103);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_EQ(services.messageBoxes->Shown().back().caption, "VELDRIX - Compare Years");
  // The box from the check before the run must not carry the task-modal flag.
  EXPECT_EQ(services.messageBoxes->Shown().back().flags & fw::MB_TASKMODAL, 0u);
  // The press is stamped all the same; Run and Show stay as they were.
  EXPECT_EQ(dialog->RunStamp, 1700000100);
  EXPECT_TRUE(dialog->IsControlEnabled(103));
  EXPECT_FALSE(dialog->IsControlEnabled(112));
}

// The options' soil values kept as stored at -1 are values two species share, not a sign that
// they disagree.
TEST_F(CompareYearsTest, TwoSpeciesOnTheOptionsSoilValuesOfMinusOneRun) {
  // Set before the window opens, so both species, having no values of their own, come to the same
  // -1.
  GetOptions()->MaxSoilMoistureStorage = -1.0f;
  GetOptions()->EvapotransporationCoefficient = -1.0f;
  TCYDialog* dialog = Open();
  Choose(dialog, 121, kTemperate);
  Choose(dialog, 120, kWeed);
  ChooseDataFile(dialog, "heathrow.dat");
  RunLog log;
  DriveRun(log);
  dialog->PressButton(103);
  // An opened run dialog shows that the agreement check let the two species through.
  EXPECT_TRUE(log.opened);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_TRUE(dialog->IsControlEnabled(112));
  EXPECT_GT(dialog->GetRun().GetNumYears(), 0);
  EXPECT_EQ(GetOptions()->MaxSoilMoistureStorage, -1.0f);
}

// Sends the notices straight to the window after a finished run. A change to a species in neither
// slot leaves the results standing; the other three make Show unavailable and Run available again.
TEST_F(CompareYearsTest, NoticesOfTheProgramResetTheRunState) {
  struct Case {
    const char* what;
    // Stored as a function because the window does not exist yet when the table is built; Window()
    // has to find the one opened for the case.
    std::function<fw::LResult()> send;
    // The scenario notice is answered with 1 and the others with 0, so the reply is part of what
    // is checked.
    fw::LResult reply;
    bool showStays;
  };
  const Case cases[] = {
      {.what = "a species not chosen changed",
       .send = [&] { return Window()->SendMessage(UM_SPECIESCHANGED, 0, IdOf(kShrub)); },
       .reply = 0,
       .showStays = true},
      {.what = "the chosen species changed",
       .send = [&] { return Window()->SendMessage(UM_SPECIESCHANGED, 0, IdOf(kTemperate)); },
       .reply = 0,
       .showStays = false},
      {.what = "the species store changed",
       .send = [&] { return Window()->SendMessage(UM_SETTINGSCHANGED); },
       .reply = 0,
       .showStays = false},
      {.what = "the scenario changed",
       .send = [&] { return Window()->SendMessage(UM_SCENARIOCHANGED); },
       .reply = 1,
       .showStays = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCYDialog* dialog = OpenAndRun(kTemperate, "(none)");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(c.send(), c.reply);
    EXPECT_EQ(dialog->IsControlEnabled(112), c.showStays);
    // The file stays chosen: Run follows the species and the file.
    EXPECT_EQ(dialog->IsControlEnabled(103), !c.showStays);
    EXPECT_EQ(Combo(dialog, 121)->GetText(), kTemperate);
    CloseWindow();
  }
}

// Covers two stages: a notice with the data folder unchanged, which keeps the file and drops the
// results, and a real change of base, which also drops the file because its folder is no longer
// the one listed.
TEST_F(CompareYearsTest, AnotherMetDataBaseListsItsDataFilesAndDropsTheResults) {
  // Another base with folders of its own; its data folder holds a file of the same name.
  const fs::path other = folder / "other";
  for (const char* sub : {"sel", "map", "dat"}) fs::create_directories(other / sub);
  fs::copy_file(folder / "metdata.bmt", other / "metdata.bmt");
  // The same name and the same contents in another folder: the choice must be dropped because of
  // the path, not because the data differ.
  fs::copy_file(folder / "dat" / "heathrow.dat", other / "dat" / "heathrow.dat");
  WriteText(other / "dat" / "more.dat", MonthlyFile(2));

  TCYDialog* dialog = OpenAndRun(kTemperate, "(none)");
  ASSERT_NE(dialog, nullptr);
  // The notice alone, with the data folder where it was: the file stays chosen, the run is to
  // be repeated.
  EXPECT_EQ(Window()->SendMessage(UM_METBASECHANGED), 0);
  EXPECT_EQ(Combo(dialog, 101)->GetText(), "heathrow.dat");
  EXPECT_TRUE(dialog->DataFileReady);
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_TRUE(dialog->IsControlEnabled(103));
  // Here the results go as well, unlike when the same file is merely chosen again.
  EXPECT_FALSE(dialog->Generation.HasCurrentResults());

  // Chosen from the menu, the base moves the data folder: a file of the same name there is
  // another file, to be checked before it can run.
  services.fileDialogs->Expect((other / "metdata.bmt").string());
  Frame()->RouteCommand(881);
  fw::test::ProcessEvents();
  EXPECT_EQ(Entries(dialog, 101), (std::vector<std::string>{"(none)", "heathrow.dat", "more.dat"}));
  EXPECT_EQ(Combo(dialog, 101)->GetText(), "(none)");
  EXPECT_FALSE(dialog->DataFileReady);
  EXPECT_EQ(std::string(dialog->DataFile), "");
  EXPECT_FALSE(dialog->IsControlEnabled(103));
  EXPECT_FALSE(dialog->IsControlEnabled(112));
  EXPECT_EQ(Window()->GetCaption(), "Example temperate in/ ");
}

// Button 106 edits the graph or the table choice, depending on the output selected. Both belong to
// this dialog, and editing them leaves the finished run valid, so Show stays enabled.
TEST_F(CompareYearsTest, OptionsEditTheDialogsOwnGraphAndTableChoice) {
  TCYDialog* dialog = OpenAndRun(kTemperate, kWeed);
  ASSERT_NE(dialog, nullptr);
  // The graph selection cancelled changes nothing; confirmed it is kept.
  services.OnModal("DLG_CYGRAPHSEL", [](fw::Dialog& d) { d.PressButton(fw::IDCANCEL); });
  dialog->PressButton(106);
  EXPECT_FALSE(dialog->GraphChosen);
  // -1 stands for no slot chosen yet, and Cancel must leave it so.
  EXPECT_EQ(dialog->GraphSlot, -1);
  services.OnModal("DLG_CYGRAPHSEL", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
  dialog->PressButton(106);
  EXPECT_TRUE(dialog->GraphChosen);
  EXPECT_TRUE(dialog->IsControlEnabled(112));

  // Table options edit a copy; the configuration's columns stay.
  const TColumnStates configured = GetOptions()->CompYr;
  // Switches the output to the table, which makes the next press of 106 open the table options
  // instead of the graph selection.
  dialog->PressButton(110);
  // Switching alone creates no columns for the dialog; they appear once the table options are
  // confirmed.
  EXPECT_EQ(dialog->TableColumns, nullptr);
  services.OnModal("DLG_CYTABLEOPTIONS", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
  dialog->PressButton(106);
  ASSERT_NE(dialog->TableColumns, nullptr);
  EXPECT_TRUE(GetOptions()->CompYr == configured);
  EXPECT_TRUE(dialog->IsControlEnabled(112));
}

// A result window can outlive the window it came from, so closing that one has to clear the link;
// a pointer left behind would lead to a dialog that is gone.
TEST_F(CompareYearsTest, ResultWindowsLoseTheirTieWhenTheWindowCloses) {
  TCYDialog* dialog = Open();
  auto* result = new TAssocMDIChild(*Client(), "Result");
  result->Create();
  // The tie holds the dialog together with the generation of its run.
  result->SetAssociate(dialog, dialog->Generation.Current());
  // Confirms that the tie exists first, since the null expected at the end would otherwise prove
  // nothing.
  ASSERT_EQ(result->GetAssociate(), dialog);
  CloseWindow();
  EXPECT_EQ(FindChild<TCompareYears>(), nullptr);
  EXPECT_EQ(result->GetAssociate(), nullptr);
}

}  // namespace
