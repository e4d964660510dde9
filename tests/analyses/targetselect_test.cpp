// The target selection dialog, run modally by script over a small met-data base: the lists,
// the limit of five, duplicates, unselecting, the details line, OK and Cancel.
#include "analyses/targetselect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "metdata/metdatawriter.h"
#include "metdata/textfield.h"
#include "pickerfixture.h"
#include "resources/resources.h"
#include "tests/metdata/fixturebase.h"
#include "tests/platform/windowtest.h"
#include "tests/support/testfiles.h"

namespace {

class TargetSelectTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    std::vector<LocationToWrite> locations;
    for (const auto& place : pickerfixture::PlaceNames()) {
      locations.push_back(fixture::location(place.id, place.name, place.id % 2 ? -30.0f : 40.0f, 10));
      LocationData& r = locations.back().record;
      if (place.name == "Columbus") {
        copyTextField(r.state, sizeof r.state, "Ohio");
        copyTextField(r.country, sizeof r.country, "USA");
        copyTextField(r.continent, sizeof r.continent, "North America");
      }
      if (place.name == "Santiago") copyTextField(r.country, sizeof r.country, "Chile");
    }
    std::string error;
    ASSERT_TRUE(writeMetDatabase(dir / "base.bmt", locations, {}, &error)) << error;
    directory = std::make_unique<BaseLocationDirectory>(MetDatabase::open(dir / "base.bmt"));
    ASSERT_EQ(directory->GetLocationCount(), static_cast<int>(locations.size()));
  }

  // The target of a name (the first of that name).
  MatchTarget Target(const std::string& name) const {
    for (int i = 0; i < directory->GetLocationCount(); ++i)
      if (name == directory->GetLocationName(i)) return {name, directory->GetLocationId(i)};
    ADD_FAILURE() << name;
    return {};
  }
  int Position(const std::string& name) const { return directory->FindLocationId(Target(name).id); }

  // Runs the dialog on the targets with a script; answers how it ended.
  int Run(MatchTargets& targets, std::function<void(TTargetSelect&)> script) {
    services.OnModal("DLG_TARGET", [script](fw::Dialog& d) { script(dynamic_cast<TTargetSelect&>(d)); });
    TTargetSelect dialog(targets, nullptr, "DLG_TARGET", directory.get());
    return dialog.Execute();
  }

  static std::vector<std::string> SelectedNames(TTargetSelect& d) {
    auto* list = dynamic_cast<fw::ListBox*>(d.ChildWithId(104));
    std::vector<std::string> names;
    for (int i = 0; list && i < list->GetCount(); ++i) names.push_back(list->GetString(i));
    return names;
  }
  static std::vector<std::string> TargetNames(const MatchTargets& targets) {
    std::vector<std::string> names;
    for (const MatchTarget& t : targets) names.push_back(t.name);
    return names;
  }
  // Selects a location in the picker as the user does, scrolling it into view first.
  void PickRow(TTargetSelect& d, const std::string& name) {
    KeyControl* picker = d.GetPicker();
    picker->SetPosition(Position(name));
    d.SelectRow(101, Position(name) - picker->GetPosition());
    fw::test::ProcessEvents();
    ASSERT_STREQ(picker->GetSelName(), name.c_str());
  }

  testfiles::TempDir dir;
  std::unique_ptr<BaseLocationDirectory> directory;
};

TEST_F(TargetSelectTest, OpensWithTheTargetsSortedAndKeepsTheOrderChosen) {
  MatchTargets targets = {Target("Tokyo"), Target("Adelaide"), Target("Columbus")};
  const int result = Run(targets, [&](TTargetSelect& d) {
    EXPECT_EQ(SelectedNames(d), (std::vector<std::string>{"Adelaide", "Columbus", "Tokyo"}));
    PickRow(d, "Bern");
    d.PressButton(105);
    EXPECT_EQ(SelectedNames(d), (std::vector<std::string>{"Adelaide", "Bern", "Columbus", "Tokyo"}));
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(result, fw::IDOK);
  EXPECT_EQ(TargetNames(targets), (std::vector<std::string>{"Tokyo", "Adelaide", "Columbus", "Bern"}));
  EXPECT_EQ(targets.back().id, Target("Bern").id);
}

TEST_F(TargetSelectTest, AtMostFiveTargetsAndNoneTwice) {
  MatchTargets targets;
  Run(targets, [&](TTargetSelect& d) {
    // A double click in the available list selects; nothing selected does nothing.
    d.PressButton(105);
    EXPECT_TRUE(d.GetTargets().empty());
    // Position 0 is chosen like any other.
    d.GetPicker()->SetPosition(0);
    dynamic_cast<fw::ListBox*>(d.ChildWithId(101))->DoubleClick(0);
    EXPECT_EQ(TargetNames(d.GetTargets()), std::vector<std::string>{"Aberdeen"});
    // The same location again: silently not added.
    d.PressButton(105);
    EXPECT_EQ(d.GetTargets().size(), 1u);
    // Two locations of one name are two targets.
    PickRow(d, "Columbus");
    d.PressButton(105);
    d.GetPicker()->SetPosition(Position("Columbus") + 1);
    d.SelectRow(101, 0);
    d.PressButton(105);
    for (const char* name : {"Oslo", "Lima"}) {
      PickRow(d, name);
      d.PressButton(105);
    }
    EXPECT_EQ(TargetNames(d.GetTargets()),
              (std::vector<std::string>{"Aberdeen", "Columbus", "Columbus", "Oslo", "Lima"}));
    // The sixth is refused with the message.
    PickRow(d, "Rome");
    services.messageBoxes->Expect(fw::IDOK, "At most 5 locations can be selected.");
    d.PressButton(105);
    ASSERT_FALSE(services.messageBoxes->Shown().empty());
    EXPECT_EQ(services.messageBoxes->Shown().back().text, "\n\nAt most 5 locations can be selected.");
    EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Target Selection Message");
    EXPECT_EQ(services.messageBoxes->Shown().back().flags, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    EXPECT_EQ(d.GetTargets().size(), 5u);
    EXPECT_EQ(SelectedNames(d).size(), 5u);
    d.PressButton(fw::IDOK);
  });
  EXPECT_EQ(targets.size(), 5u);
  EXPECT_NE(targets[1].id, targets[2].id);
}

TEST_F(TargetSelectTest, UnselectingKeepsASelectionInTheList) {
  MatchTargets targets = {Target("Tokyo"), Target("Adelaide"), Target("Columbus")};
  Run(targets, [&](TTargetSelect& d) {
    auto* selected = dynamic_cast<fw::ListBox*>(d.ChildWithId(104));
    d.PressButton(106);  // nothing selected: nothing happens
    EXPECT_EQ(d.GetTargets().size(), 3u);
    // The last entry: the new last one is selected.
    d.SelectRow(104, 2);
    d.PressButton(106);
    EXPECT_EQ(SelectedNames(d), (std::vector<std::string>{"Adelaide", "Columbus"}));
    EXPECT_EQ(selected->GetSelIndex(), 1);
    // A double click removes; the entry at the same index is selected.
    selected->DoubleClick(0);
    EXPECT_EQ(SelectedNames(d), std::vector<std::string>{"Columbus"});
    EXPECT_EQ(selected->GetSelIndex(), 0);
    EXPECT_EQ(TargetNames(d.GetTargets()), std::vector<std::string>{"Columbus"});
    // The only entry: none is left to select.
    d.PressButton(106);
    EXPECT_EQ(selected->GetCount(), 0);
    EXPECT_EQ(selected->GetSelIndex(), -1);
    EXPECT_TRUE(d.GetTargets().empty());
    // A name the targets lack (which the dialog itself never makes) is reported, nothing changes.
    selected->AddString("Nowhere");
    d.SelectRow(104, 0);
    services.messageBoxes->Expect(fw::IDOK, "We appear to have a vehicle malfunction.");
    d.PressButton(106);
    EXPECT_EQ(selected->GetCount(), 1);
    d.PressButton(fw::IDOK);
  });
  EXPECT_TRUE(targets.empty());
}

TEST_F(TargetSelectTest, CancelKeepsTheTargetsAsTheyWere) {
  const MatchTargets before = {Target("Tokyo")};
  MatchTargets targets = before;
  const int result = Run(targets, [&](TTargetSelect& d) {
    for (const char* name : {"Oslo", "Lima"}) {
      PickRow(d, name);
      d.PressButton(105);
    }
    d.SelectRow(104, 2);  // Tokyo
    d.PressButton(106);
    EXPECT_EQ(TargetNames(d.GetTargets()), (std::vector<std::string>{"Oslo", "Lima"}));
    d.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(result, fw::IDCANCEL);
  EXPECT_EQ(targets, before);
}

TEST_F(TargetSelectTest, TheDetailsFollowTheSelectionInEitherList) {
  MatchTargets targets = {Target("Santiago")};
  Run(targets, [&](TTargetSelect& d) {
    auto details = [&] { return d.GetControlText(109); };
    EXPECT_EQ(details(), "");
    // The picker's selection, told by its notification.
    PickRow(d, "Columbus");
    EXPECT_EQ(details(), "Columbus / Ohio / USA / North Am");
    // Position 0.
    d.GetPicker()->SetPosition(0);
    d.SelectRow(101, 0);
    fw::test::ProcessEvents();
    EXPECT_EQ(details(), "Aberdeen / Testland / North");
    // Typing selects a name, and the details follow it.
    d.GetPicker()->GetEdit()->SetText(std::string());
    pickerfixture::Type(d.GetPicker()->GetEdit()->GetWidget(), "oslo");
    fw::test::ProcessEvents();
    EXPECT_EQ(details(), "Oslo / Testland / South");
    // A target chosen in the selected list.
    d.SelectRow(104, 0);
    EXPECT_EQ(details(), "Santiago / Chile / North");
    // Taking the selection away empties the line.
    dynamic_cast<fw::ListBox*>(d.ChildWithId(104))->CancelSelection();
    EXPECT_EQ(details(), "");
    d.PressButton(fw::IDCANCEL);
  });
}

TEST(TargetDetailsTest, EachPartIsCutToEightCharacters) {
  struct Case {
    const char* name;
    const char* state;
    const char* country;
    const char* continent;
    const char* expected;
  };
  const Case cases[] = {
      {.name = "Columbus",
       .state = "Ohio",
       .country = "USA",
       .continent = "North America",
       .expected = "Columbus / Ohio / USA / North Am"},
      {.name = "Adelaide",
       .state = "nostates",
       .country = "Australia",
       .continent = "Australasia",
       .expected = "Adelaide / Australi / Australa"},
      {.name = "Alice Springs",
       .state = "Northern Territory",
       .country = "Australia",
       .continent = "Oceania",
       .expected = "Alice Sp / Northern / Australi / Oceania"},
      {.name = "S\xC3\xA3o Paulo",
       .state = "S\xC3\xA3o Paulo",
       .country = "Brazil",
       .continent = "South America",
       .expected = "S\xC3\xA3o Paul / S\xC3\xA3o Paul / Brazil / South Am"},  // characters, not bytes
      {.name = "", .state = "", .country = "", .continent = "", .expected = " /  /  / "},
  };
  for (const Case& c : cases) {
    LocationData location;
    copyTextField(location.name, sizeof location.name, c.name);
    copyTextField(location.state, sizeof location.state, c.state);
    copyTextField(location.country, sizeof location.country, c.country);
    copyTextField(location.continent, sizeof location.continent, c.continent);
    EXPECT_EQ(TTargetSelect::DetailsText(location), c.expected) << c.name;
  }
}

}  // namespace
