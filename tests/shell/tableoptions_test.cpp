// The result-table column choosers, their option functions and Preferences commands, and the
// match-index weights dialog with its transfer record and command.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "resources/resources.h"
#include "shell/tableoptions.h"
#include "shell/tableoptionsdialogs.h"
#include "windowtest.h"

namespace {

// The ids follow straight on from the twenty check boxes 102 to 121: 122 is 102 + 20 and 123 is
// 102 + 21. So box i is control 102 + i, and the two buttons sit where entries 20 and 21 would
// have boxes.
constexpr int SelectAll = 122;
constexpr int DeselectAll = 123;
// These two choices of the Compare Years dialog are stored in entries 20 (yearly) and 21 (weekly)
// of the column states.
constexpr int Yearly = 1301;
constexpr int Weekly = 1311;

// A control that does not exist counts as not shown. For a child widget isHidden() tells whether
// it was hidden itself, so the answer does not depend on the dialog being visible on screen.
bool Shown(fw::Dialog& d, int id) { return d.ControlWidget(id) && !d.ControlWidget(id)->isHidden(); }

// Gives -1 for a dialog that is not a DlgGlyph, so a wrong dialog class fails the comparison
// instead of dereferencing null.
int HelpContextOf(fw::Dialog& d) {
  auto* glyph = dynamic_cast<DlgGlyph*>(&d);
  return glyph ? glyph->GetHelpContext() : -1;
}

// Entry i set to (i % 3 == 0): a pattern that tells every entry from its neighbours.
TColumnStates Pattern() {
  TColumnStates states;
  // Entries 0, 3, 6 up to 18 and 21 become 1; 19 and 20 become 0. The expected values in the tests
  // below build on these.
  for (int i = 0; i < TColumnStates::Count; ++i) states[i] = i % 3 == 0 ? 1 : 0;
  return states;
}

class TableOptionsTest : public fw::test::WindowTest {
 protected:
  void SetUp() override { resources::InstallResources(); }
  TGlobalOptions options;
  // Must stay declared after options: members are destroyed in reverse order, so the scope ends
  // while the record it points to still exists.
  ScopedOptions scoped{&options};
};

// One chooser and what its dialog must show. The labels stand in box order, so label k belongs to
// control 102 + k and entry k, and their number is the number of boxes in use.
struct ChooserCase {
  const char* name;
  std::function<int(TColumnStates*, fw::Window*)> run;
  const char* title;
  int helpContext;
  std::vector<std::string> labels;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<ChooserCase>& ChooserCases() {
  static const std::vector<ChooserCase> cases = {
      {"CLYearly", CLYearlyTableOptions, "Comp. Loc. Yearly Table Options", 19,
       {"CONTINENT", "COUNTRY", "STATE", "RAIN", "DD", "EI", "GI", "TI", "MI", "DI", "LI", "CS", "HS", "DS",
        "WS", "CDS", "CWS", "HDS", "HWS"}},
      {"CLWeekly", CLWeeklyTableOptions, "Comp. Loc. Weekly Table Options", 19,
       {"RAIN", "DD", "GI", "TI", "MI", "DI", "LI", "CS", "HS", "DS", "WS", "CDS", "CWS", "HDS", "HWS"}},
      {"MC", MCTableOptions, "Match Climates Table Options", 33,
       {"CONTINENT", "COUNTRY", "STATE", "Total", "Max. Temp.", "Min. Temp.", "Rain Amount", "Rain Pattern",
        "Rel. Hum."}},
      {"LocMetData", LocMetDataTableOptions, "Loc. Met. Data Table Options", 102,
       {"TMIN", "TMAX", "RAIN", "RH9", "RH3"}},
  };
  return cases;
}

TEST_F(TableOptionsTest, ChoosersShowTheirTitleLabelsAndHelp) {
  for (const ChooserCase& c : ChooserCases()) {
    SCOPED_TRACE(c.name);
    TColumnStates states = Pattern();
    std::string caption;
    int help = -1;
    std::vector<std::string> shownLabels;
    std::vector<int> shownChecks;
    // The handler has to be registered before the chooser runs, because the chooser returns only
    // after its dialog closes. What it reads is kept in locals and compared afterwards.
    services.OnModal("DLG_TBLOPTS", [&](fw::Dialog& d) {
      caption = d.GetCaption();
      help = HelpContextOf(d);
      // Looks at all twenty boxes, not just the expected ones, so a box shown beyond the count
      // turns up as an extra label.
      for (int i = 0; i < 20; ++i)
        if (Shown(d, 102 + i)) {
          shownLabels.push_back(d.GetControlText(102 + i));
          shownChecks.push_back(d.IsControlChecked(102 + i));
        }
      d.PressButton(fw::IDCANCEL);
    });
    EXPECT_EQ(c.run(&states, nullptr), fw::IDCANCEL);
    EXPECT_EQ(caption, c.title);
    EXPECT_EQ(help, c.helpContext);
    EXPECT_EQ(shownLabels, c.labels);  // no LOCATION, WK or MONTH box
    // The boxes in use are the first ones without gaps, so position i in the list is also entry i
    // of the states.
    for (std::size_t i = 0; i < shownChecks.size(); ++i) EXPECT_EQ(shownChecks[i], Pattern()[i]) << i;
    EXPECT_EQ(states, Pattern());
  }
}

TEST_F(TableOptionsTest, ChoosersChangeTheStatesInPlaceOnlyOnOk) {
  for (const ChooserCase& c : ChooserCases()) {
    SCOPED_TRACE(c.name);
    // The position of the last box depends on the chooser. With 19 labels it is control 120, entry
    // 18, which goes from 1 to 0; with 5 labels it is control 106, entry 4, which goes from 0 to
    // 1.
    const int count = static_cast<int>(c.labels.size());
    for (int button : {fw::IDOK, fw::IDCANCEL}) {
      TColumnStates states = Pattern();
      services.OnModal("DLG_TBLOPTS", [&](fw::Dialog& d) {
        d.PressButton(102);                 // entry 0: 1 -> 0
        d.PressButton(102 + count - 1);     // the last box in use flips
        d.PressButton(button);
      });
      EXPECT_EQ(c.run(&states, nullptr), button);
      // After Cancel this untouched pattern is the whole expectation, although two boxes were
      // flipped before the button was pressed.
      TColumnStates expected = Pattern();
      if (button == fw::IDOK) {
        expected[0] = 0;
        expected[count - 1] = 1 - expected[count - 1];
        // The boxes past the count keep their states; 20 and 21 are the two push buttons.
        expected[20] = 0;
        expected[21] = 0;
      }
      EXPECT_EQ(states, expected);
    }
  }
}

TEST_F(TableOptionsTest, EntriesTwentyAndTwentyOneComeBackZeroAfterOk) {
  // Starting from all ones makes the two zeros visible as a change. Entry 19 has no box in this
  // chooser, which uses 19, and still has to come back as 1.
  TColumnStates states;  // all 1
  services.OnModal("DLG_TBLOPTS", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
  EXPECT_EQ(CLYearlyTableOptions(&states, nullptr), fw::IDOK);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(states[i], 1) << i;
  EXPECT_EQ(states[20], 0);
  EXPECT_EQ(states[21], 0);
}

TEST_F(TableOptionsTest, SelectAllAndDeselectAllStayWithinTheCount) {
  TTableOptsDialog dialog(nullptr, 19, nullptr);
  // Labels are numbered from 1 while entries start at 0: label n belongs to entry n - 1 and
  // control 101 + n.
  for (int n = 1; n <= 5; ++n) dialog.SetLabel(n, "L" + std::to_string(n));
  dialog.SetCount(5);
  TColumnStates states;
  for (int i = 0; i < TColumnStates::Count; ++i) states[i] = 0;
  // Entry 7 lies past the count of 5. It must stay 1 while its neighbours stay 0, which shows that
  // a hidden box carries its state through and is neither selected nor cleared.
  states[7] = 1;
  // The dialog works on the states array itself, so the result of OK is read straight from states
  // after Execute.
  dialog.SetTransferBuffer(states.Data(), sizeof states.States);
  int shownCount = 0;
  std::string caption;
  services.OnModal("DLG_TBLOPTS", [&](fw::Dialog& d) {
    caption = d.GetCaption();
    for (int i = 0; i < 20; ++i) shownCount += Shown(d, 102 + i);
    d.PressButton(SelectAll);
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(dialog.Execute(), fw::IDOK);
  EXPECT_EQ(caption, "Table Options");  // no title given
  EXPECT_EQ(shownCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(states[i], 1) << i;
  // Stops before 20, since entries 20 and 21 come back as 0 after OK whatever they held.
  for (int i = 5; i < 20; ++i) EXPECT_EQ(states[i], i == 7 ? 1 : 0) << i;

  TTableOptsDialog second(nullptr, 19, "Some Title");
  for (int n = 1; n <= 3; ++n) second.SetLabel(n, "L");
  second.SetCount(3);
  // The mirror image of the first half: from all ones, Deselect All may clear only entries 0 to 2.
  for (int i = 0; i < TColumnStates::Count; ++i) states[i] = 1;
  second.SetTransferBuffer(states.Data(), sizeof states.States);
  services.OnModal("DLG_TBLOPTS", [&](fw::Dialog& d) {
    caption = d.GetCaption();
    d.PressButton(DeselectAll);
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(second.Execute(), fw::IDOK);
  EXPECT_EQ(caption, "Some Title");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(states[i], 0) << i;
  for (int i = 3; i < 20; ++i) EXPECT_EQ(states[i], 1) << i;
}

TEST_F(TableOptionsTest, LabelsAndCountOutsideTheirRangesAreIgnored) {
  TTableOptsDialog dialog(nullptr, 19, nullptr);
  // Before any SetCount the count is 22, the highest value accepted. Values outside 0 to 22 leave
  // the count as it was; they are not clamped to the nearest limit.
  EXPECT_EQ(dialog.GetCount(), 22);
  dialog.SetLabel(0, "zero");
  dialog.SetLabel(23, "twenty-three");
  // Label numbers run from 1 to 22. Reading all of them back as empty shows that the calls with 0
  // and 23 did not spill into a neighbouring label.
  for (int n = 1; n <= 22; ++n) EXPECT_EQ(dialog.GetLabel(n), "") << n;
  dialog.SetLabel(1, "ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
  EXPECT_EQ(dialog.GetLabel(1), "ABCDEFGHIJKLMNOPQRS");
  dialog.SetCount(23);
  EXPECT_EQ(dialog.GetCount(), 22);
  dialog.SetCount(-1);
  EXPECT_EQ(dialog.GetCount(), 22);
  dialog.SetCount(0);
  EXPECT_EQ(dialog.GetCount(), 0);

  // Shown with its first 19 characters; a count of 0 shows nothing, so set it back to 1.
  dialog.SetCount(1);
  TColumnStates states;
  dialog.SetTransferBuffer(states.Data(), sizeof states.States);
  std::string text;
  services.OnModal("DLG_TBLOPTS", [&](fw::Dialog& d) {
    text = Shown(d, 102) ? d.GetControlText(102) : "(hidden)";
    EXPECT_FALSE(Shown(d, 103));
    d.PressButton(fw::IDCANCEL);
  });
  dialog.Execute();
  EXPECT_EQ(text, "ABCDEFGHIJKLMNOPQRS");
}

// Compare Years: entry i of the states is control EntryControls[i].
TEST_F(TableOptionsTest, CompareYearsEntriesFollowTheirControls) {
  TColumnStates states = Pattern();
  states[20] = 0;
  states[21] = 1;  // weekly: the met-data boxes keep their states
  // Starts at -1, which is neither checked nor unchecked, so an entry the handler never read
  // cannot pass for a match.
  std::vector<int> opened(22, -1);
  services.OnModal("DLG_CYTABLEOPTIONS", [&](fw::Dialog& d) {
    EXPECT_EQ(HelpContextOf(d), 65);
    EXPECT_EQ(d.GetCaption(), "Compare Years Options");
    for (int i = 0; i < 22; ++i) opened[i] = d.IsControlChecked(TCYTableOptsDialog::EntryControls[i]);
    // Entries 0 to 4 are the met-data boxes, which can be used only while the weekly table is
    // chosen.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(d.IsControlEnabled(TCYTableOptsDialog::EntryControls[i])) << i;
    d.PressButton(101);  // EI, entry 19: 0 -> 1
    d.PressButton(120);  // TMAX, entry 0: 1 -> 0
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(CYTableOptions(&states, nullptr), fw::IDOK);
  // The opening state is the pattern with both choice entries written out. The two pressed boxes
  // are then changed on top of it, so every other entry is checked for staying put.
  TColumnStates opening = Pattern();
  opening[20] = 0;
  opening[21] = 1;
  for (int i = 0; i < 22; ++i) EXPECT_EQ(opened[i], opening[i]) << i;
  TColumnStates expected = opening;
  expected[19] = 1;
  expected[0] = 0;
  EXPECT_EQ(states, expected);
}

TEST_F(TableOptionsTest, CompareYearsDefaultsToYearlyEvenWhenCancelled) {
  TColumnStates states;  // all 1
  states[20] = 0;
  states[21] = 0;
  // Both start at the opposite of what is expected, so the checks fail if the handler never runs.
  bool yearly = false, weekly = true;
  services.OnModal("DLG_CYTABLEOPTIONS", [&](fw::Dialog& d) {
    yearly = d.IsControlChecked(Yearly);
    weekly = d.IsControlChecked(Weekly);
    d.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(CYTableOptions(&states, nullptr), fw::IDCANCEL);
  EXPECT_TRUE(yearly);
  EXPECT_FALSE(weekly);
  // Starts as all ones, so entry 20 is expected to have gone from 0 to 1. The default is written
  // to the caller's states when the dialog opens, and Cancel does not take it back.
  TColumnStates expected;
  expected[21] = 0;
  EXPECT_EQ(states, expected);  // only the yearly choice changed
}

TEST_F(TableOptionsTest, CompareYearsYearlyTableHasNoMetDataColumns) {
  TColumnStates states;  // all 1: yearly and weekly both set, so yearly wins
  services.OnModal("DLG_CYTABLEOPTIONS", [&](fw::Dialog& d) {
    EXPECT_TRUE(d.IsControlChecked(Yearly));
    EXPECT_FALSE(d.IsControlChecked(Weekly));
    // These five entries came in as 1, yet in a yearly table their boxes open cleared and
    // disabled.
    for (int i = 0; i < 5; ++i) {
      int id = TCYTableOptsDialog::EntryControls[i];
      EXPECT_FALSE(d.IsControlChecked(id)) << id;
      EXPECT_FALSE(d.IsControlEnabled(id)) << id;
    }
    // Deselect All comes first so that Select All has something to set. It must pass over the
    // disabled boxes, or a yearly table would store met-data columns.
    d.PressButton(DeselectAll);
    d.PressButton(SelectAll);  // indices only
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(d.IsControlChecked(TCYTableOptsDialog::EntryControls[i])) << i;
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(CYTableOptions(&states, nullptr), fw::IDOK);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(states[i], 0) << i;
  for (int i = 5; i < 20; ++i) EXPECT_EQ(states[i], 1) << i;
  EXPECT_EQ(states[20], 1);
  EXPECT_EQ(states[21], 0);
}

TEST_F(TableOptionsTest, CompareYearsSwitchingToWeeklyOffersTheMetDataBoxes) {
  TColumnStates states;
  for (int i = 0; i < TColumnStates::Count; ++i) states[i] = 0;
  states[20] = 1;
  services.OnModal("DLG_CYTABLEOPTIONS", [&](fw::Dialog& d) {
    // Switching only enables the met-data boxes; they stay unchecked until the user or Select All
    // sets them.
    d.PressButton(Weekly);
    EXPECT_FALSE(d.IsControlChecked(Yearly));
    for (int i = 0; i < 5; ++i) {
      int id = TCYTableOptsDialog::EntryControls[i];
      EXPECT_TRUE(d.IsControlEnabled(id)) << id;
      EXPECT_FALSE(d.IsControlChecked(id)) << id;
    }
    d.PressButton(SelectAll);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(d.IsControlChecked(TCYTableOptsDialog::EntryControls[i])) << i;
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(CYTableOptions(&states, nullptr), fw::IDOK);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(states[i], 1) << i;
  EXPECT_EQ(states[20], 0);
  EXPECT_EQ(states[21], 1);

  // Back to yearly: the met-data boxes are cleared and stored as 0.
  services.OnModal("DLG_CYTABLEOPTIONS", [&](fw::Dialog& d) {
    EXPECT_TRUE(d.IsControlChecked(Weekly));
    d.PressButton(Yearly);
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(CYTableOptions(&states, nullptr), fw::IDOK);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(states[i], 0) << i;
  for (int i = 5; i < 20; ++i) EXPECT_EQ(states[i], 1) << i;
  EXPECT_EQ(states[20], 1);
  EXPECT_EQ(states[21], 0);
}

// The choosers of open Compare Years tables edit a copy and give back only their entries.
TEST_F(TableOptionsTest, CompareYearsTableChoosersCopyBackTheirEntries) {
  // Unlike the other choosers, a box here need not edit the entry at its own position, so each row
  // carries its own mapping.
  struct Case {
    const char* name;
    std::function<int(TColumnStates*, fw::Window*)> run;
    std::vector<std::string> labels;
    std::vector<int> entryOfBox;  // box n edits entry entryOfBox[n - 1]
  };
  // The yearly chooser leaves out the met-data entries 0 to 4 and puts EI first: box 1 edits entry
  // 19 and box 2 entry 5. The weekly chooser has no EI box, and box n edits entry n - 1.
  const Case cases[] = {
      {"Yearly", CYYearlyTableOptions,
       {"EI", "DD", "GI", "TI", "MI", "DI", "LI", "CS", "HS", "DS", "WS", "CDS", "CWS", "HDS", "HWS"},
       {19, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"Weekly", CYWeeklyTableOptions,
       {"TMAX", "TMIN", "RAIN", "EVAP", "DLNG", "DD", "GI", "TI", "MI", "DI", "LI", "CS", "HS", "DS", "WS",
        "CDS", "CWS", "HDS", "HWS"},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int button : {fw::IDOK, fw::IDCANCEL}) {
      TColumnStates states = Pattern();
      std::vector<std::string> labels;
      std::vector<int> checks;
      std::string caption;
      int help = -1;
      services.OnModal("DLG_TBLOPTS", [&](fw::Dialog& d) {
        caption = d.GetCaption();
        help = HelpContextOf(d);
        for (int i = 0; i < 20; ++i)
          if (Shown(d, 102 + i)) {
            labels.push_back(d.GetControlText(102 + i));
            checks.push_back(d.IsControlChecked(102 + i));
          }
        // Clearing every box makes each mapped entry 0 after OK, while an entry outside the
        // mapping has to keep its pattern value, such as entries 0 and 3 in the yearly case.
        d.PressButton(DeselectAll);
        d.PressButton(button);
      });
      EXPECT_EQ(c.run(&states, nullptr), button);
      EXPECT_EQ(caption, "Compare Years Table Options");
      EXPECT_EQ(help, 65);
      EXPECT_EQ(labels, c.labels);
      // Stops the test on a size mismatch, because the next loop uses the same index in both
      // lists.
      ASSERT_EQ(checks.size(), c.entryOfBox.size());
      for (std::size_t n = 0; n < checks.size(); ++n) EXPECT_EQ(checks[n], Pattern()[c.entryOfBox[n]]) << n;
      TColumnStates expected = Pattern();
      if (button == fw::IDOK)
        for (int entry : c.entryOfBox) expected[entry] = 0;
      // Entry 21 is 1 in the pattern, and the shared dialog hands back 0 there after OK. Copying
      // back only the mapped entries is what keeps it.
      EXPECT_EQ(states, expected);  // entries 20 and 21 never change
    }
  }
}

// The Preferences commands edit the column states of the options record.
TEST_F(TableOptionsTest, CommandsEditTheOptionsColumnStates) {
  struct Case {
    const char* name;
    void (*command)(fw::Window*);
    // A pointer to member names the record's field, so one loop can check the edited field and
    // compare the others with it.
    TColumnStates TGlobalOptions::*states;
    const char* resource;
    // For Compare Years this is the control of entry 5, the first one past the met-data boxes,
    // which are disabled in a yearly table and could not be pressed.
    int firstBox;
  };
  const Case cases[] = {
      {"821", RunCLYearlyTableOptionsCommand, &TGlobalOptions::CompLocYr, "DLG_TBLOPTS", 102},
      {"822", RunCLWeeklyTableOptionsCommand, &TGlobalOptions::CompLocWk, "DLG_TBLOPTS", 102},
      {"823", RunCYTableOptionsCommand, &TGlobalOptions::CompYr, "DLG_CYTABLEOPTIONS", 1071},
      {"825", RunMCTableOptionsCommand, &TGlobalOptions::MatchClimYr, "DLG_TBLOPTS", 102},
      {"828", RunLocMetDataTableOptionsCommand, &TGlobalOptions::LocMetData, "DLG_TBLOPTS", 102},
  };
  fw::Window mainWindow(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TColumnStates> before;
    // Taken anew for each command, since the earlier passes have already changed their own fields
    // of the same record.
    for (const Case& other : cases) before.push_back(options.*other.states);
    fw::Window* parent = nullptr;
    services.OnModal(c.resource, [&](fw::Dialog& d) {
      parent = d.Parent();
      d.PressButton(c.firstBox);
      d.PressButton(fw::IDOK);
    });
    c.command(&mainWindow);
    EXPECT_EQ(parent, &mainWindow);
    // Translates the pressed control into its entry: 102 is entry 0 in the shared dialog, 1071 is
    // entry 5 in the Compare Years one.
    int entry = c.firstBox == 102 ? 0 : 5;
    EXPECT_EQ((options.*c.states)[entry], 0);
    // Makes sure the entry was set before, so that the 0 above really comes from the press. The
    // difference of the two addresses is the row number, as c refers into the array.
    EXPECT_EQ(before[&c - cases][entry], 1);
    for (const Case& other : cases) {
      if (other.states != c.states) {
        EXPECT_EQ(options.*other.states, before[&other - cases]) << other.name;
      }
    }
  }
}

TEST(MCWeightsTransfer, FillWritesGeneralNumbers) {
  // The fourth weight has more digits than the six significant ones that are shown; the last would
  // read 1e-07 under "%g".
  const float weights[5] = {1.0f, 0.0f, 0.25f, 0.123456789f, 1e-7f};
  TMCWeightsTransferBuffer record;
  // Fills the record with a visible character, so a text written without its terminating zero
  // would fail the comparison.
  std::memset(record.weight, 'x', sizeof record.weight);
  TMCWeightsDialog::FillTransfer(record, weights);
  // A value "%g" would show with an exponent is shown in fixed notation, which the field accepts.
  const char* expected[5] = {"1", "0", "0.25", "0.123457", "0.0000001"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(record.weight[i], expected[i]) << i;
}

TEST(MCWeightsTransfer, StoreReadsTheLeadingNumberOrKeepsTheWeight) {
  struct Case {
    const char* text;
    float weight;  // from 0.75
  };
  // Text after the number is ignored, so "0.5abc" gives 0.5. Without a digit, as in "." or "-",
  // there is no number and the weight stays 0.75. An exponent is read: "1e-1" gives 0.1.
  const Case cases[] = {
      {"0.5", 0.5f}, {"1", 1.0f},       {"0", 0.0f},     {" 0.25", 0.25f}, {"+0.5", 0.5f},
      {".5", 0.5f},  {"0.5abc", 0.5f},  {"", 0.75f},     {"abc", 0.75f},   {".", 0.75f},
      {"-", 0.75f},  {"   ", 0.75f},    {"1e-1", 0.1f},
  };
  for (const Case& c : cases) {
    TMCWeightsTransferBuffer record;
    // The other fields hold a valid number, so the checks on the first and last weight show that
    // an unreadable field does not stop the rest from being stored.
    for (int i = 0; i < 5; ++i) std::strcpy(record.weight[i], "0.125");
    std::strcpy(record.weight[2], c.text);
    float weights[5] = {0.75f, 0.75f, 0.75f, 0.75f, 0.75f};
    TMCWeightsDialog::StoreTransfer(record, weights);
    EXPECT_FLOAT_EQ(weights[2], c.weight) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(weights[0], 0.125f);
    EXPECT_FLOAT_EQ(weights[4], 0.125f);
  }
  // A field that fills its 80 characters without a terminating zero is read within them.
  TMCWeightsTransferBuffer full;
  for (int i = 0; i < 5; ++i) std::memset(full.weight[i], '1', sizeof full.weight[i]);
  // Starts at zero, so keeping the old weight would fail the check. Eighty ones are far beyond the
  // range of a float; the test asks only for a very large result, not for a particular one.
  float weights[5] = {};
  TMCWeightsDialog::StoreTransfer(full, weights);
  EXPECT_GT(weights[0], 1e30f);
}

class MatchIndexWeightsTest : public TableOptionsTest {};

TEST_F(MatchIndexWeightsTest, OkStoresTheEditsInWeightOrder) {
  const float start[5] = {1.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  std::memcpy(options.MC_Weights, start, sizeof start);
  std::vector<std::string> shown;
  int help = -1;
  std::string caption;
  services.OnModal("DLG_MIWEIGHTS", [&](fw::Dialog& d) {
    help = HelpContextOf(d);
    caption = d.GetCaption();
    // EditIds lists the controls in weight order, which is not the order of their ids: weights 0
    // to 4 belong to 104, 105, 103, 108 and 107.
    for (int id : TMCWeightsDialog::EditIds) shown.push_back(d.GetControlText(id));
    d.SetControlText(104, "0.1");  // maximum temperature
    d.SetControlText(105, "0.2");  // minimum temperature
    d.SetControlText(103, "0.3");  // rain total
    d.SetControlText(108, "0");    // relative humidity
    d.SetControlText(107, "1");    // rain pattern
    d.PressButton(fw::IDOK);
  });
  RunMatchIndexWeightsCommand(nullptr);
  EXPECT_EQ(help, 27);
  EXPECT_EQ(caption, "Match Index Weights");
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "1", "1", "0", "1"}));
  const float expected[5] = {0.1f, 0.2f, 0.3f, 0.0f, 1.0f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(options.MC_Weights[i], expected[i]) << i;
}

TEST_F(MatchIndexWeightsTest, CancelKeepsTheWeights) {
  const float start[5] = {0.5f, 0.25f, 1.0f, 0.0f, 0.75f};
  std::memcpy(options.MC_Weights, start, sizeof start);
  services.OnModal("DLG_MIWEIGHTS", [&](fw::Dialog& d) {
    // 0.9 is within the range and differs from every starting weight, so a stored edit would show
    // in any of the five.
    for (int id : TMCWeightsDialog::EditIds) d.SetControlText(id, "0.9");
    d.PressButton(fw::IDCANCEL);
  });
  RunMatchIndexWeightsCommand(nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(options.MC_Weights[i], start[i]) << i;
}

TEST_F(MatchIndexWeightsTest, OutOfRangeTextsAreRefusedAtOk) {
  // One text far above the limit, one just above it, an empty one and one with two points.
  // StoreTransfer alone would take the last as 0.5 and skip the empty one, so the refusal has to
  // come before the transfer.
  for (const char* text : {"1.5", "1.0001", "", "0.5.5"}) {
    SCOPED_TRACE(text);
    const float start[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::memcpy(options.MC_Weights, start, sizeof start);
    // Clears what the previous text left behind; the count of exactly one box below relies on it.
    services.messageBoxes->Reset();
    services.messageBoxes->Expect(fw::IDOK, "The value must be between 0 and 1.");
    bool stillOpen = false;
    std::size_t boxesAfterFirstOk = 0;
    services.OnModal("DLG_MIWEIGHTS", [&](fw::Dialog& d) {
      d.SetControlText(108, text);
      d.PressButton(fw::IDOK);  // refused: the dialog stays open
      stillOpen = d.IsWindow() && d.ControlWidget(108) != nullptr;
      // Counted inside the handler, between the two presses, so the box is tied to the refused OK
      // and not to the later accepted one.
      boxesAfterFirstOk = services.messageBoxes->Shown().size();
      // A valid value is needed to end the dialog through OK; control 108 holds weight 3, where
      // 0.625 is expected afterwards.
      d.SetControlText(108, "0.625");
      d.PressButton(fw::IDOK);
    });
    RunMatchIndexWeightsCommand(nullptr);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxesAfterFirstOk, 1u);
    // Nothing pending means the expected message, with its text, was really asked for.
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_FLOAT_EQ(options.MC_Weights[3], 0.625f);
    EXPECT_FLOAT_EQ(options.MC_Weights[0], 0.5f);
  }
}

}  // namespace
