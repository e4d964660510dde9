// The Match Climates settings dialogs on values handed in and back: the month mask with its
// status text, the window's own copy of the weights, and the map options.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analyses/matchweights.h"
#include "analyses/mcmapformatdlg.h"
#include "analyses/monthmask.h"
#include "foundation/globaloptions.h"
#include "resources/resources.h"
#include "tests/platform/windowtest.h"
#include "tests/support/testfiles.h"

namespace {

// Runs the month mask, weights and map options dialogs modally by script and checks what they hand
// back. A test registers a script with services.OnModal under the dialog's template name and then
// calls the editing function, in that order, since the script plays the user while the dialog is
// up. The script checks what the dialog shows at first, then clicks and types; the checks after
// the call look at the returned bool and the edited object. The fixture's options stand as the
// program's options, from which the weights are first taken, and the map options tests add a
// directory of map files.
class MatchSettingsTest : public fw::test::WindowTest {
 protected:
  void SetUp() override { resources::InstallResources(); }
  TGlobalOptions options;
  // Declared after options because it takes their address: members are built in this order and
  // destroyed in reverse, so options outlives it.
  ScopedOptions scoped{&options};
};

TEST_F(MatchSettingsTest, TheMonthMaskAndItsStatus) {
  MonthMask allButMarch = kAllMonths;
  // Months count from 0, so index 2 is March, whose check box is 101 + 2 = 103.
  allButMarch[2] = false;
  struct Case {
    const char* what;
    MonthMask before;
    std::vector<int> clicks;  // check boxes clicked, 101 January .. 112 December
    int button;
    // The expected return of EditMonthMask. It tells OK from Cancel, not whether the mask differs:
    // OK without a click still answers true.
    bool changed;
    MonthMask after;
    // Expected for the mask after the dialog: ON as soon as a month is left out, OFF when all
    // twelve are in.
    const char* status;
  };
  const Case cases[] = {
      {.what = "one month off",
       .before = kAllMonths,
       .clicks = {103},
       .button = fw::IDOK,
       .changed = true,
       .after = allButMarch,
       .status = "currently ON"},
      {.what = "on again",
       .before = allButMarch,
       .clicks = {103},
       .button = fw::IDOK,
       .changed = true,
       .after = kAllMonths,
       .status = "currently OFF"},
      {.what = "OK without a change",
       .before = allButMarch,
       .clicks = {},
       .button = fw::IDOK,
       .changed = true,
       .after = allButMarch,
       .status = "currently ON"},
      {.what = "cancel",
       .before = kAllMonths,
       .clicks = {101, 112},
       .button = fw::IDCANCEL,
       .changed = false,
       .after = kAllMonths,
       .status = "currently OFF"},
  };
  for (const Case& c : cases) {
    MonthMask mask = c.before;
    services.OnModal("DLG_SETMASK", [&](fw::Dialog& d) {
      EXPECT_EQ(d.GetCaption(), "Set Mask");
      for (int i = 0; i < 12; ++i) EXPECT_EQ(d.IsControlChecked(101 + i), c.before[i]) << c.what << " " << i;
      // A click toggles its box, so 103 takes March out in the first case and puts it back in the
      // second.
      for (int id : c.clicks) d.PressButton(id);
      d.PressButton(c.button);
    });
    EXPECT_EQ(EditMonthMask(nullptr, mask), c.changed) << c.what;
    EXPECT_EQ(mask, c.after) << c.what;
    EXPECT_STREQ(MaskStatusText(mask), c.status) << c.what;
  }
}

TEST_F(MatchSettingsTest, AMaskWithoutAMonthIsRefused) {
  MonthMask mask = kAllMonths;
  services.OnModal("DLG_SETMASK", [&](fw::Dialog& d) {
    for (int id = 101; id <= 112; ++id) d.PressButton(id);
    // Announced before the press of OK that brings the message up.
    services.messageBoxes->Expect(fw::IDOK, "At least one month must be checked");
    d.PressButton(fw::IDOK);
    EXPECT_TRUE(d.IsWindow());  // still open
    d.PressButton(106);         // June back on
    d.PressButton(fw::IDOK);
  });
  EXPECT_TRUE(EditMonthMask(nullptr, mask));
  // The braces start every month at false; June is index 5, from check box 106 - 101.
  MonthMask june{};
  june[5] = true;
  EXPECT_EQ(mask, june);
}

TEST_F(MatchSettingsTest, TheWindowKeepsItsOwnCopyOfTheWeights) {
  MatchWeights weights;
  // Before the first edit there is no copy, and Effective answers with the program's weights.
  EXPECT_EQ(weights.Get(), nullptr);
  EXPECT_EQ(weights.Effective(), (std::array<float, 5>{1, 1, 1, 0, 1}));
  // The first edit shows the program's weights; Cancel keeps the copy made for it.
  options.MC_Weights[3] = 0.5f;
  services.OnModal("DLG_MIWEIGHTS", [&](fw::Dialog& d) {
    // Control 108 shows the weight at index 3 and 104 the one at index 0, so an id can't be worked
    // out by adding the index to 104.
    EXPECT_EQ(d.GetControlText(108), "0.5");
    d.SetControlText(104, "0.25");
    d.PressButton(fw::IDCANCEL);
  });
  EXPECT_FALSE(weights.Edit(nullptr));
  ASSERT_NE(weights.Get(), nullptr);
  EXPECT_EQ(weights.Effective(), (std::array<float, 5>{1, 1, 1, 0.5f, 1}));
  // The program's weights changed later no longer reach this window.
  options.MC_Weights[0] = 0.0f;
  EXPECT_EQ(weights.Effective()[0], 1.0f);
  // OK with a change changes this window's weights only.
  services.OnModal("DLG_MIWEIGHTS", [&](fw::Dialog& d) {
    // The program's weight is 0 by now, so "1" shows that the dialog opens on the window's copy,
    // and that the cancelled 0.25 was dropped.
    EXPECT_EQ(d.GetControlText(104), "1");
    d.SetControlText(104, "0.75");
    d.PressButton(fw::IDOK);
  });
  EXPECT_TRUE(weights.Edit(nullptr));
  EXPECT_EQ(weights.Effective(), (std::array<float, 5>{0.75f, 1, 1, 0.5f, 1}));
  EXPECT_EQ(options.MC_Weights[0], 0.0f);
  EXPECT_EQ(options.MC_Weights[3], 0.5f);
}

class MapOptionsTest : public MatchSettingsTest {
 protected:
  void SetUp() override {
    // This override replaces the base's SetUp, so the resources are installed only if it is called
    // here.
    MatchSettingsTest::SetUp();
    testfiles::WriteFile(dir / "world.rdf", "The World\nrest\n");
    // The list shows a file by its first line: "Europe" stands for europe.rdf.
    testfiles::WriteFile(dir / "europe.rdf", "Europe\n");
  }
  // Runs the map options with a script on the values; answers whether they changed.
  bool Run(MatchMapOptions& values, std::function<void(fw::Dialog&)> script) {
    services.OnModal("DLG_MCMAPFORMAT", std::move(script));
    return EditMatchMapOptions(nullptr, values, dir.path());
  }
  testfiles::TempDir dir;
};

TEST_F(MapOptionsTest, TheDialogShowsTheValuesAndHandsBackWhatWasChosen) {
  // Two targets share a name, so that a choice by row can be told from a choice by name.
  MatchMapOptions values{.targetNames = {"Tokyo", "Columbus", "Columbus"},
                         .mapTarget = 1,
                         .mapFile = "europe.rdf",
                         .mapIndex = 3,
                         .legend = false,
                         .matchLevel = 0.5f};
  EXPECT_TRUE(Run(values, [&](fw::Dialog& d) {
    auto* targets = dynamic_cast<fw::ListBox*>(d.ChildWithId(102));
    // A failed ASSERT leaves only this lambda, not the whole test.
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->GetCount(), 3);
    EXPECT_EQ(targets->GetSelIndex(), 1);
    EXPECT_EQ(d.GetControlText(130), "Europe");
    // Buttons 103 to 108 stand for mapIndex 0 to 5; index 3 checks 106 alone.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.IsControlChecked(103 + i), i == 3) << i;
    EXPECT_FALSE(d.IsControlChecked(171));
    EXPECT_EQ(d.GetControlText(120), "0.5");
    EXPECT_FALSE(d.IsControlEnabled(170));  // no legend editor handed in
    // The second "Columbus": the first of that name is mapped.
    d.SelectRow(102, 2);
    d.SelectRow(130, 2);  // (none), Europe, The World: in descriptor order
    // Gives mapIndex 108 - 103 = 5.
    d.PressButton(108);
    d.PressButton(171);
    // Outside 0..1 is refused by the field; 1 is taken.
    d.SetControlText(120, "1.5");
    services.messageBoxes->Expect(fw::IDOK, "between");
    d.PressButton(fw::IDOK);
    EXPECT_TRUE(d.IsWindow());
    d.SetControlText(120, "1");
    d.PressButton(fw::IDOK);
  }));
  // Row 2 was selected, yet 1 comes back, the first row with that name.
  EXPECT_EQ(values.mapTarget, 1);
  EXPECT_EQ(values.mapIndex, 5);
  EXPECT_TRUE(values.legend);
  EXPECT_EQ(values.matchLevel, 1.0f);
  EXPECT_EQ(values.mapFile, "world.rdf");
}

TEST_F(MapOptionsTest, NoTargetMapsTargetZeroAndCancelChangesNothing) {
  MatchMapOptions values{
      .targetNames = {}, .mapTarget = 3, .mapFile = "", .mapIndex = 0, .legend = true, .matchLevel = 0.25f};
  EXPECT_TRUE(Run(values, [&](fw::Dialog& d) {
    EXPECT_EQ(dynamic_cast<fw::ListBox*>(d.ChildWithId(102))->GetCount(), 0);
    EXPECT_TRUE(d.IsControlChecked(103));
    d.PressButton(fw::IDOK);
  }));
  // The 3 handed in fits no row of the empty list; OK turns it into 0.
  EXPECT_EQ(values.mapTarget, 0);
  EXPECT_EQ(values.matchLevel, 0.25f);
  // Taken after the OK above, so the cancelled run is compared with the values it started from.
  const MatchMapOptions before = values;
  EXPECT_FALSE(Run(values, [&](fw::Dialog& d) {
    // With OK this would make mapIndex 3.
    d.PressButton(106);
    d.SetControlText(120, "0.75");
    d.PressButton(fw::IDCANCEL);
  }));
  EXPECT_EQ(values.mapIndex, before.mapIndex);
  EXPECT_EQ(values.matchLevel, before.matchLevel);
}

}  // namespace
