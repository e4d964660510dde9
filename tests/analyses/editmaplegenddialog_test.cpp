// The map legend editor, run modally on a copy of a class list: the classes listed in value
// order, edits stored and re-sorted when another entry is chosen, New and Remove with their
// refusals (the last class, more classes than the options keep, a comma in a label, an invalid
// value), OK writing the list back and Cancel leaving it; and the short texts of class values.
#include "analyses/editmaplegenddialog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resourceregistry.h"
#include "resources/resources.h"
#include "windowtest.h"

namespace {

// Rounding to the given decimals comes first, then trailing zeros after the point go: 0.004 at two
// decimals becomes 0.00 and reads "0", while 100 at no decimals keeps its own zeros. Very large
// and very small values switch to exponent form and keep both decimals, so 3e-12 reads "3.00e-12"
// and not "0". A value as tiny as 1e-60 counts as zero again.
TEST(FormatLegendValue, ShortestTextOfTheValue) {
  struct Row {
    double value;
    int decimals;
    const char* text;
  };
  const Row rows[] = {
      {.value = 75, .decimals = 2, .text = "75"},         {.value = 12.5, .decimals = 2, .text = "12.5"},
      {.value = 0.05, .decimals = 2, .text = "0.05"},     {.value = 0, .decimals = 2, .text = "0"},
      {.value = 1e-60, .decimals = 2, .text = "0"},       {.value = -3.25, .decimals = 2, .text = "-3.25"},
      {.value = 100, .decimals = 2, .text = "100"},       {.value = 100, .decimals = 0, .text = "100"},
      {.value = 0.004, .decimals = 2, .text = "0"},       {.value = 999, .decimals = 2, .text = "999"},
      {.value = 2e12, .decimals = 2, .text = "2.00e+12"}, {.value = 3e-12, .decimals = 2, .text = "3.00e-12"},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatLegendValue(row.value, row.decimals), row.text) << row.value;
}

using Classes = std::vector<std::pair<float, std::string>>;

SymbolClassList ListOf(const Classes& classes) {
  SymbolClassList list;
  for (const auto& [value, label] : classes) list.Add(valuelabelStruct(value, label));
  return list;
}

// Turns the list into plain pairs, so that one EXPECT_EQ compares values, labels and order
// together. Keeping the order matters, since the sessions check the sorting through it.
Classes ClassesOf(const SymbolClassList& list) {
  Classes out;
  for (const valuelabelStruct& c : list) out.emplace_back(c.value, c.label);
  return out;
}

const Classes kDefaults = {{0, "0"}, {25, "25"}, {50, "50"}, {75, "75"}};

// One thing the user does in the dialog, and what the dialog shows afterwards.
struct Step {
  // Run applies the first four fields in the order they are declared: value, label, choice,
  // button. Null leaves an edit alone (or, further down, unchecked), unlike "", which would be
  // typed or compared.
  const char* value = nullptr;         // types into the value edit
  const char* label = nullptr;         // types into the text edit
  // -1 stands for no choice because 0 is a valid row.
  int select = -1;                     // then chooses that entry of the list
  int press = 0;                       // presses that button
  const char* box = nullptr;           // the box the step brings up (answered with OK)
  std::vector<std::string> list = {};  // the entries afterwards (not checked when empty)
  const char* shownValue = nullptr;    // the value edit afterwards
  const char* shownLabel = nullptr;    // the text edit afterwards
};

// Control ids of the two buttons in DLG_EDLEGEND. Run uses three more ids of the same dialog
// directly: 101 for the list, 105 for the value edit and 106 for the text edit.
constexpr int kNew = 172;
constexpr int kRemove = 173;

class EditMapLegendTest : public fw::test::WindowTest {
 protected:
  void SetUp() override { resources::InstallResources(); }

  // Runs the dialog on the classes with the steps; answers its result and leaves the list in target.
  int Run(SymbolClassList& target, const std::vector<Step>& steps) {
    // The handler runs while Execute() below has the dialog open. Capturing steps by reference
    // relies on that, as the vector need not outlive Run.
    services.OnModal("DLG_EDLEGEND", [this, &steps](fw::Dialog& d) {
      auto* list = dynamic_cast<fw::ListBox*>(d.ChildWithId(101));
      // A failed ASSERT returns from the lambda alone; Run still goes on and answers the dialog's
      // result.
      ASSERT_NE(list, nullptr);
      // The loop takes a result equal to the pressed button as the sign that the dialog closed.
      // Were the result IDOK from the start, a refused OK would end the session and the steps
      // after it would be skipped without a failure.
      ASSERT_NE(d.GetResult(), fw::IDOK);
      for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        // The expectation has to stand before the actions, since the box comes up during one of
        // them and needs its answer then.
        if (step.box) services.messageBoxes->Expect(fw::IDOK, step.box);
        // Typing precedes choosing and pressing, so a choice or button in the same step acts on
        // the fresh text. This is how {.value = "90", .label = "Ninety", .press = fw::IDOK}
        // corrects a class and confirms it in one step.
        if (step.value) d.SetControlText(105, step.value);
        if (step.label) d.SetControlText(106, step.label);
        if (step.select >= 0) d.SelectRow(101, step.select);
        if (step.press) d.PressButton(step.press);
        fw::test::ProcessEvents();
        // An announced box that did not appear fails in this step, instead of staying queued for a
        // later one.
        EXPECT_EQ(services.messageBoxes->Pending(), 0u);
        // OK or Cancel that closed the dialog ends the session.
        if ((step.press == fw::IDOK || step.press == fw::IDCANCEL) && d.GetResult() == step.press) break;
        // A step that closes the dialog has left the loop by now, so expectations given with it
        // would not be checked. A refused OK does get here.
        if (!step.list.empty()) {
          std::vector<std::string> shown;
          for (int row = 0; row < list->GetCount(); ++row) shown.push_back(list->GetString(row));
          EXPECT_EQ(shown, step.list);
        }
        if (step.shownValue) {
          EXPECT_EQ(d.GetControlText(105), step.shownValue);
        }
        if (step.shownLabel) {
          EXPECT_EQ(d.GetControlText(106), step.shownLabel);
        }
      }
    });
    // The dialog holds a pointer to the caller's list, which is how the caller sees what OK
    // stored.
    TEditMapLegendDialog dialog(&target, nullptr);
    return dialog.Execute();
  }
};

// Each row is a whole session on its own list. In the row that types 60, the class 0 is shown;
// choosing position 2 first stores 60 and sorts to 25, 50, 60, 75, so position 2 is now the edited
// class itself and not the 50 that stood there when it was chosen.
TEST_F(EditMapLegendTest, EditingSessions) {
  struct Row {
    const char* name;
    Classes before;
    std::vector<Step> steps;
    int result;
    // Order counts here: the row that starts with 100 before 5 expects 5 first, so OK writes back
    // the sorted order.
    Classes after;
  };
  // A refusal leaves the typed text in the edits, so it blocks again until corrected: "low, none"
  // stops the choice of row 1, then OK, and passes as "low or none". Remove is not held up by an
  // invalid value: 999 typed over 75 goes away with its class.
  const Row rows[] = {
      {.name = "classes are listed in value order with the first shown",
       .before = kDefaults,
       .steps = {{.list = {"0\t0", "25\t25", "50\t50", "75\t75"}, .shownValue = "0", .shownLabel = "0"},
                 {.press = fw::IDOK}},
       .result = fw::IDOK,
       .after = kDefaults},
      {.name = "5 comes before 100",
       .before = {{100, "all"}, {5, "few"}},
       .steps = {{.list = {"5\tfew", "100\tall"}}, {.press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{5, "few"}, {100, "all"}}},
      {.name = "an edited value is stored and re-sorted; the chosen position shows what stands there",
       .before = kDefaults,
       .steps = {{.value = "60"},
                 {.select = 2, .list = {"25\t25", "50\t50", "60\t0", "75\t75"}, .shownValue = "60", .shownLabel = "0"},
                 {.press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{25, "25"}, {50, "50"}, {60, "0"}, {75, "75"}}},
      {.name = "New adds 999 at the end, which blocks the choice and OK until it is valid",
       .before = kDefaults,
       .steps = {{.press = kNew,
                  .list = {"0\t0", "25\t25", "50\t50", "75\t75", "999\tNew Label"},
                  .shownValue = "999",
                  .shownLabel = "New Label"},
                 {.select = 0, .shownValue = "999"},
                 {.press = fw::IDOK, .box = "between 0 and 100"},
                 {.value = "90", .label = "Ninety", .press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{0, "0"}, {25, "25"}, {50, "50"}, {75, "75"}, {90, "Ninety"}}},
      {.name = "New keeps the edits of the shown class",
       .before = kDefaults,
       .steps = {{.value = "10", .label = "ten", .press = kNew}, {.value = "5", .label = "five", .press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{5, "five"}, {10, "ten"}, {25, "25"}, {50, "50"}, {75, "75"}}},
      {.name = "no more classes than the options keep",
       .before = {{0, "a"}, {10, "b"}, {20, "c"}, {30, "d"}, {40, "e"}, {50, "f"}},
       .steps = {{.press = kNew, .box = "at most 6", .list = {"0\ta", "10\tb", "20\tc", "30\td", "40\te", "50\tf"}},
                 {.press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{0, "a"}, {10, "b"}, {20, "c"}, {30, "d"}, {40, "e"}, {50, "f"}}},
      {.name = "removing the first shows the one that moved up; removing the last shows the new last",
       .before = kDefaults,
       .steps = {{.press = kRemove, .list = {"25\t25", "50\t50", "75\t75"}, .shownValue = "25"},
                 {.select = 2},
                 {.press = kRemove, .list = {"25\t25", "50\t50"}, .shownValue = "50"},
                 {.press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{25, "25"}, {50, "50"}}},
      {.name = "removing a class whose value was made invalid",
       .before = kDefaults,
       .steps = {{.select = 3},
                 {.value = "999", .press = kRemove, .list = {"0\t0", "25\t25", "50\t50"}, .shownValue = "50"},
                 {.press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{0, "0"}, {25, "25"}, {50, "50"}}},
      {.name = "the last class cannot be removed",
       .before = {{50, "half"}},
       .steps = {{.press = kRemove, .box = "You cannot delete all legend items", .list = {"50\thalf"}},
                 {.press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{50, "half"}}},
      {.name = "a comma in a label is refused",
       .before = kDefaults,
       .steps = {{.label = "low, none", .select = 1, .box = "comma", .shownValue = "0"},
                 {.press = fw::IDOK, .box = "comma"},
                 {.label = "low or none", .press = fw::IDOK}},
       .result = fw::IDOK,
       .after = {{0, "low or none"}, {25, "25"}, {50, "50"}, {75, "75"}}},
      {.name = "Cancel keeps the options' list",
       .before = kDefaults,
       .steps = {{.value = "60"}, {.select = 2}, {.press = kNew}, {.press = fw::IDCANCEL}},
       .result = fw::IDCANCEL,
       .after = kDefaults},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SymbolClassList target = ListOf(row.before);
    EXPECT_EQ(Run(target, row.steps), row.result);
    EXPECT_EQ(ClassesOf(target), row.after);
    // The services live as long as the test, not the row, so the record of boxes is emptied before
    // the next session.
    services.messageBoxes->Reset();
  }
}

// Both refusals happen in one session and are told apart by their order in the record: the removal
// first, then the comma.
TEST_F(EditMapLegendTest, RefusalsUseTheirIcons) {
  SymbolClassList target = ListOf({{50, "half"}});
  Run(target, {{.press = kRemove, .box = "You cannot delete all legend items"},
               {.label = "a,b", .press = fw::IDOK, .box = "comma"},
               {.press = fw::IDCANCEL}});
  const auto& shown = services.messageBoxes->Shown();
  // This must be an ASSERT, as the lines below index both entries.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, kLegendCaption);
  // The flags carry more than the icon, so the mask cuts out the icon bits before the comparison.
  EXPECT_EQ(shown[0].flags & fw::MB_ICONMASK, fw::MB_ICONSTOP);
  EXPECT_EQ(shown[1].caption, kLegendCaption);
  EXPECT_EQ(shown[1].flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
}

}  // namespace

// Help does not close the dialog, so the session needs the Cancel step to end.
TEST_F(EditMapLegendTest, HelpOpensThePageOfTheEditor) {
  DlgGlyph::SetDefaultHelpFile("vdhelp.hlp");  // as the application sets it
  SymbolClassList target = ListOf(kDefaults);
  Run(target, {{.press = fw::IDHELP}, {.press = fw::IDCANCEL}});
  ASSERT_EQ(services.help->calls.size(), 1u);
  EXPECT_EQ(services.help->calls[0].command, fw::HELP_CONTEXT);
  // The context number is translated to its page, so the test holds when the contexts are
  // renumbered.
  const std::string page = fw::ResourceRegistry::Instance().HelpPageForContext(services.help->calls[0].data);
  EXPECT_EQ(page, "maplegend.html");
}
