// The Match Climates window on a copy of the default data, opened from the menu: the targets and
// the selection, the caption, the run state of Run and Show, the scenario boxes' refusals, the
// month mask, the weights and the output choice.
#include "analyses/matchclimates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../shell/speciesfixture.h"
#include "analyses/locationdirectory.h"
#include "analyses/targetselect.h"
#include "foundation/globaloptions.h"
#include "platform/controls.h"
#include "shell/windowopeners.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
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

  static std::vector<std::string> Entries(fw::Dialog* dialog, int id) {
    std::vector<std::string> entries;
    if (auto* list = dynamic_cast<fw::ListBox*>(dialog->ChildWithId(id)))
      for (int i = 0; i < list->GetCount(); ++i) entries.push_back(list->GetString(i));
    if (auto* combo = dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(id)))
      for (int i = 0; i < combo->GetCount(); ++i) entries.push_back(combo->GetString(i));
    return entries;
  }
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

}  // namespace
