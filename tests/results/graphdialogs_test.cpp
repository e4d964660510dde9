// The graph dialogs: at most four indices, species slots that are empty cannot be chosen, and
// in the Compare Years dialog the Eco-climatic index only in the yearly mode.
#include <array>

#include "chartfixture.h"
#include "results/clchartwindow.h"
#include "results/cychartwindow.h"

namespace {

using namespace charttest;

// The tests reach the controls by these ids. The count and the two species ids are used for both
// dialogs, the last three only for Compare Years. The count is read back as text, so it is
// compared with strings such as "3".
constexpr int kCountText = 120;
constexpr int kSpecies1 = 130;
constexpr int kSpecies2 = 131;
constexpr int kYearly = 1301;
constexpr int kWeekly = 1311;
constexpr int kEcoClimatic = 102;

class GraphDialogTest : public ChartTest {};

TEST_F(GraphDialogTest, CompareLocationsRefusesAFifthIndexAndReopensWithTheLastChoice) {
  bool remembered[13] = {true, false, true, false, false, true};  // GI, MI, CS
  TCLGraphSelDlg dialog("Rhodes grass", "Buffel grass", remembered, nullptr);
  // The lambda is only stored here. It runs inside Execute() below, once the dialog is open, and
  // has to end by pressing a button that closes the dialog, or the modal loop would not return.
  services.OnModal("DLG_CLGRAPHSEL", [&](fw::Dialog& d) {
    EXPECT_EQ(d.GetControlText(kCountText), "3");
    EXPECT_TRUE(d.IsControlChecked(103));
    EXPECT_TRUE(d.IsControlChecked(105));
    EXPECT_TRUE(d.IsControlChecked(108));
    d.PressButton(103);  // GI off: two
    EXPECT_EQ(d.GetControlText(kCountText), "2");
    d.PressButton(111);  // HS
    d.PressButton(117);  // HWS: four
    EXPECT_EQ(d.GetControlText(kCountText), "4");
    // The answer has to be queued before the press, because the message box opens modally within
    // PressButton(104).
    services.messageBoxes->Expect(fw::IDOK, "At most 4 indices can be selected.");
    d.PressButton(104);  // a fifth: refused
    EXPECT_FALSE(d.IsControlChecked(104));
    EXPECT_EQ(d.GetControlText(kCountText), "4");
    d.PressButton(kSpecies2);
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(dialog.Execute(), fw::IDOK);
  EXPECT_EQ(dialog.GetHelpContext(), 129);
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  EXPECT_EQ(services.messageBoxes->Shown()[0].caption, "Graph Selection Message");
  EXPECT_EQ(services.messageBoxes->Shown()[0].flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
  // Entries are box positions, not control ids, and the ids have a gap: 103, 105 and 108 are boxes
  // 0, 2 and 5, but 111 is box 6 and 117 is box 12. GI was switched off, so box 0 is false, and
  // the refused 104 leaves box 1 false.
  const bool expected[13] = {false, false, true, false, false, true, true, false, false, false, false, false, true};
  for (int box = 0; box < 13; ++box) EXPECT_EQ(dialog.IsSelected(box), expected[box]) << box;
  EXPECT_FALSE(dialog.IsSpecies1Chosen());
}

// Runs the four combinations of filled and empty slots. An empty slot reads "(none)" and is
// disabled, and the choice falls on the slot that has a species; with both filled and no earlier
// choice it is species 1.
TEST_F(GraphDialogTest, AnEmptySpeciesSlotShowsNoneAndCannotBeChosen) {
  struct Case {
    const char* species1;
    const char* species2;
    bool enabled1;
    bool enabled2;
    bool checked1;
    bool species1Chosen;
  };
  const Case cases[] = {
      {.species1 = "Rhodes grass",
       .species2 = "",
       .enabled1 = true,
       .enabled2 = false,
       .checked1 = true,
       .species1Chosen = true},
      {.species1 = "",
       .species2 = "Buffel grass",
       .enabled1 = false,
       .enabled2 = true,
       .checked1 = false,
       .species1Chosen = false},
      {.species1 = "Rhodes grass",
       .species2 = "Buffel grass",
       .enabled1 = true,
       .enabled2 = true,
       .checked1 = true,
       .species1Chosen = true},
      {.species1 = "",
       .species2 = "",
       .enabled1 = false,
       .enabled2 = false,
       .checked1 = false,
       .species1Chosen = false},
  };
  const bool none[13] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.species1) + "/" + c.species2);
    TCLGraphSelDlg dialog(c.species1, c.species2, none, nullptr);
    services.OnModal("DLG_CLGRAPHSEL", [&](fw::Dialog& d) {
      EXPECT_EQ(d.GetControlText(kSpecies1), *c.species1 ? c.species1 : "(none)");
      EXPECT_EQ(d.GetControlText(kSpecies2), *c.species2 ? c.species2 : "(none)");
      EXPECT_EQ(d.IsControlEnabled(kSpecies1), c.enabled1);
      EXPECT_EQ(d.IsControlEnabled(kSpecies2), c.enabled2);
      EXPECT_EQ(d.IsControlChecked(kSpecies1), c.checked1);
      // One of the two buttons is checked in each case. With both slots empty that is species 2,
      // although it is disabled, so IsSpecies1Chosen() is false there. Compare Years differs:
      // without species it checks neither.
      EXPECT_EQ(d.IsControlChecked(kSpecies2), !c.checked1);
      EXPECT_EQ(d.GetControlText(kCountText), "0");
      d.PressButton(fw::IDOK);
    });
    dialog.Execute();
    EXPECT_EQ(dialog.IsSpecies1Chosen(), c.species1Chosen);
  }
}

// The flags are indexed by result id, unlike the box positions of the Compare Locations dialog.
// Three are set, but the count starts at 2, because RAIN has no box; IsSelected(14) is therefore
// false at the end even though its flag went in as true.
TEST_F(GraphDialogTest, CompareYearsOffersEcoClimaticOnlyInTheYearlyMode) {
  bool flags[17] = {};
  flags[15] = true;  // EI
  flags[1] = true;   // GI
  flags[14] = true;  // RAIN: no box
  TCYGraphSelDlg dialog("Rhodes grass", "Buffel grass", flags, 1, true, nullptr);
  services.OnModal("DLG_CYGRAPHSEL", [&](fw::Dialog& d) {
    EXPECT_TRUE(d.IsControlChecked(kYearly));
    EXPECT_TRUE(d.IsControlEnabled(kEcoClimatic));
    EXPECT_TRUE(d.IsControlChecked(kEcoClimatic));
    EXPECT_EQ(d.GetControlText(kCountText), "2");
    EXPECT_TRUE(d.IsControlChecked(kSpecies2));
    // Going to weekly unticks EI as well as disabling it, so the count drops from 2 to 1. Going
    // back to yearly enables the box but does not bring the tick back.
    d.PressButton(kWeekly);
    EXPECT_FALSE(d.IsControlEnabled(kEcoClimatic));
    EXPECT_FALSE(d.IsControlChecked(kEcoClimatic));
    EXPECT_EQ(d.GetControlText(kCountText), "1");
    d.PressButton(kYearly);
    EXPECT_TRUE(d.IsControlEnabled(kEcoClimatic));
    EXPECT_FALSE(d.IsControlChecked(kEcoClimatic));
    d.PressButton(kWeekly);
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(dialog.Execute(), fw::IDOK);
  EXPECT_EQ(dialog.GetHelpContext(), 37);
  EXPECT_FALSE(dialog.IsYearly());
  EXPECT_FALSE(dialog.IsSelected(15));
  EXPECT_TRUE(dialog.IsSelected(1));
  EXPECT_FALSE(dialog.IsSelected(14));
  EXPECT_EQ(dialog.GetSpeciesSlot(), 1);

  // Opened again in the weekly mode with EI remembered: not offered, not counted.
  TCYGraphSelDlg weekly("Rhodes grass", "Buffel grass", flags, 0, false, nullptr);
  services.OnModal("DLG_CYGRAPHSEL", [&](fw::Dialog& d) {
    EXPECT_TRUE(d.IsControlChecked(kWeekly));
    EXPECT_FALSE(d.IsControlEnabled(kEcoClimatic));
    EXPECT_EQ(d.GetControlText(kCountText), "1");
    d.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(weekly.Execute(), fw::IDCANCEL);
}

// Four flags fill the limit from the start, so the first further press is refused. Box 113 answers
// to result id 9, which must stay unselected. The remembered slot 1 is empty here and gives way to
// slot 0.
TEST_F(GraphDialogTest, CompareYearsRefusesAFifthIndex) {
  bool flags[17] = {};
  for (int id : {1, 2, 3, 6}) flags[id] = true;
  TCYGraphSelDlg dialog("Rhodes grass", "", flags, 1, false, nullptr);
  services.OnModal("DLG_CYGRAPHSEL", [&](fw::Dialog& d) {
    EXPECT_EQ(d.GetControlText(kCountText), "4");
    EXPECT_TRUE(d.IsControlChecked(kSpecies1));  // the only species, whatever was remembered
    EXPECT_FALSE(d.IsControlEnabled(kSpecies2));
    EXPECT_EQ(d.GetControlText(kSpecies2), "(none)");
    services.messageBoxes->Expect(fw::IDOK, "At most 4 indices can be selected.");
    d.PressButton(113);  // WS
    EXPECT_FALSE(d.IsControlChecked(113));
    EXPECT_EQ(d.GetControlText(kCountText), "4");
    d.PressButton(fw::IDOK);
  });
  dialog.Execute();
  EXPECT_FALSE(dialog.IsSelected(9));
  EXPECT_EQ(dialog.GetSpeciesSlot(), 0);
  for (int id : {1, 2, 3, 6}) EXPECT_TRUE(dialog.IsSelected(id)) << id;
}

TEST_F(GraphDialogTest, CompareYearsWithoutSpeciesChoosesNone) {
  const bool flags[17] = {};
  // Tries both valid slots and one out of range. With no species, each must give -1 and not the
  // remembered number, so a caller has to handle -1 before using the slot as an index.
  for (int remembered : {0, 1, 7}) {
    TCYGraphSelDlg dialog("", "", flags, remembered, false, nullptr);
    services.OnModal("DLG_CYGRAPHSEL", [&](fw::Dialog& d) {
      EXPECT_FALSE(d.IsControlChecked(kSpecies1));
      EXPECT_FALSE(d.IsControlChecked(kSpecies2));
      d.PressButton(fw::IDOK);
    });
    dialog.Execute();
    EXPECT_EQ(dialog.GetSpeciesSlot(), -1) << remembered;
  }
}

}  // namespace
