// The greenhouse scenario choice, its editor and the irrigation dialog, run through the menu
// command bodies with scripted dialogs and boxes over a scenario file in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "shell/scenariodialog.h"
#include "shell/shellmessages.h"
#include "tests/support/testfiles.h"
#include "windowtest.h"

namespace {

// Control ids are unique only within one dialog. 102 is the Edit button in the scenario choice, a
// value field in the editor and the summer amount in the irrigation dialog, so an id means
// something only together with the dialog it is looked up in.
constexpr int kList = 101, kEdit = 102, kNew = 103, kDelete = 104;
constexpr int kName = 106;
// Edit ids of scenario values 0..15.
constexpr int kValueIds[16] = {112, 102, 115, 114, 116, 107, 103, 109, 108, 110, 111, 119, 121, 120, 122, 123};

// Builds one scenario as the file stores it: a heading, one "key value" line for each key in key
// order, and a blank line. Block("Alpha", 0.02f, 5) gives 15 for key 0, 0.02 for key 2, 5 for key
// 16, 0 for key 18 and 0.1 for the rest. The editor tests rely on these values lying inside its
// ranges.
std::string Block(const std::string& name, float winMinLat, float winIrri) {
  std::string text = "SCENARIO " + name + "\r\n";
  for (int key = 0; key < SCENARIO_KEY_COUNT; ++key) {
    float v = key == 0 ? 15.0f : key == 2 ? winMinLat : key == 16 ? winIrri : 0.1f;
    if (key == 18) v = 0.0f;
    char line[64];
    std::snprintf(line, sizeof line, "%s %g\r\n", GetScenarioKeyName(key), static_cast<double>(v));
    text += line;
  }
  return text + "\r\n";
}

// Fixture that gives each test its own scenario file, options and main window. A test calls Load,
// registers a script for each dialog and an expectation for each message box, and only then runs
// the command. The command returns once its dialogs have closed, so scripts may capture the test's
// locals by reference.
class ScenarioDialogsTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    folder = std::filesystem::temp_directory_path() / ("veldrix-scenarios-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    file = (folder / "scenario.par").string();
    app = std::make_unique<fw::Application>("VDWIN");
    auto* client = new fw::MdiClient;
    frame = new fw::MdiFrame("VELDRIX", client);
    app->SetMainWindow(frame);
    frame->Create();
    auto* child = new fw::MdiChild(*client, "Compare Locations");
    // Stands in for a window that listens for scenario changes. Only a message with both
    // parameters zero is counted, so a broadcast sent with other values would fail the tests that
    // expect one.
    child->OnMessage(UM_SCENARIOCHANGED, [this](fw::WParam w, fw::LParam l) -> fw::LResult {
      if (w == 0 && l == 0) ++broadcasts;
      return 0;
    });
    child->Create();
  }
  void TearDown() override {
    // The earlier set goes back first, while the set of this test still exists, so the global
    // pointer does not outlive the object it points to. The folder goes last, after the
    // application.
    SetScenarioSet(previous);
    fw::test::WindowTest::TearDown();
    app.reset();
    std::filesystem::remove_all(folder);
  }
  // Writes the scenario file and installs a set read from it.
  void Load(const std::vector<std::string>& names, float winMinLat = 0.02f, float winIrri = 5.0f) {
    // Binary mode keeps the "\r\n" of Block as written, and opening truncates, so a test can call
    // Load again for each of its cases.
    std::ofstream out(file, std::ios::binary);
    for (const std::string& n : names) out << Block(n, winMinLat, winIrri);
    // Closing flushes the text to disk; the set on the next line reads the same file by name.
    out.close();
    set = std::make_unique<VDScenarioSet>(file);
    ASSERT_TRUE(set->Writable());
    // Only the pointer is handed over. The fixture keeps ownership, so the set must live until
    // another one is installed or TearDown runs.
    SetScenarioSet(set.get());
  }
  // The names the file now holds, read afresh.
  std::vector<std::string> NamesInFile() const {
    // A separate set built from the file shows what was really written, not what the installed set
    // holds in memory.
    VDScenarioSet reread(file);
    std::vector<std::string> names;
    for (int i = 0; i < reread.GetCount(); ++i) names.push_back(reread.At(i)->name);
    return names;
  }
  // A dialog without the list gives an empty result here, whereas Selected needs a dialog that has
  // it.
  static std::vector<std::string> Rows(fw::Dialog& d) {
    auto* list = dynamic_cast<fw::ListBox*>(d.ChildWithId(kList));
    std::vector<std::string> rows;
    for (int i = 0; list && i < list->GetCount(); ++i) rows.push_back(list->GetString(i));
    return rows;
  }
  static int Selected(fw::Dialog& d) { return dynamic_cast<fw::ListBox*>(d.ChildWithId(kList))->GetSelIndex(); }

  std::filesystem::path folder;
  std::string file;
  std::unique_ptr<VDScenarioSet> set;
  // Read when the fixture is constructed, before any Load, so it is the set that was installed
  // before the test.
  VDScenarioSet* previous = GetScenarioSet();
  TGlobalOptions options;
  // Declared after options, so options already exists when this is constructed and is still there
  // when it is destroyed.
  ScopedOptions scoped{&options};
  std::unique_ptr<fw::Application> app;
  fw::MdiFrame* frame = nullptr;
  int broadcasts = 0;
};

TEST_F(ScenarioDialogsTest, ListOpensOnTheCurrentScenarioAndOkStoresTheChoice) {
  struct Case {
    const char* current;
    int selected;            // row selected when the dialog opens
    const char* afterOk;     // current scenario after OK
  };
  const Case cases[] = {
      {"", 0, "Alpha"},
      {"strong", 2, "Strong warming"},  // by its beginning, letter case ignored
      {"Missing", -1, ""},              // a name that no longer names a scenario
  };
  for (const Case& c : cases) {
    Load({"Alpha", "Beta", "Strong warming"});
    options.CurrentGreenhouse = c.current;
    broadcasts = 0;
    // -2 is neither a row nor the -1 of "no selection", so a script that never ran cannot pass for
    // a result.
    int selected = -2;
    std::vector<std::string> rows;
    // The script is only registered here; it runs when the command below opens the dialog of that
    // name.
    services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
      rows = Rows(d);
      selected = Selected(d);
      d.PressButton(fw::IDOK);
    });
    RunGreenhouseCommand(frame);
    EXPECT_EQ(rows, (std::vector<std::string>{"Alpha", "Beta", "Strong warming"}));
    EXPECT_EQ(selected, c.selected) << c.current;
    EXPECT_EQ(options.CurrentGreenhouse, c.afterOk) << c.current;
    EXPECT_EQ(broadcasts, 1) << c.current;
  }
}

TEST_F(ScenarioDialogsTest, EmptyFileGivesEmptyListAndOkStillBroadcasts) {
  // No names still creates the file, with no bytes in it, and Load requires the set read from it
  // to be writable.
  Load({});
  options.CurrentGreenhouse = "Alpha";
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_EQ(Selected(d), -1);
    d.PressButton(fw::IDOK);
  });
  RunGreenhouseCommand(frame);
  EXPECT_EQ(options.CurrentGreenhouse, "");
  // OK sends the change message even with no row to choose.
  EXPECT_EQ(broadcasts, 1);
}

TEST_F(ScenarioDialogsTest, CancelAfterEditRestoresTheCurrentScenario) {
  Load({"Alpha", "Beta"});
  options.CurrentGreenhouse = "Alpha";
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.SelectRow(kList, 1);
    // The editor opens and closes inside this call, so the line after it sees the state once the
    // editor has been cancelled.
    d.PressButton(kEdit);
    EXPECT_EQ(options.CurrentGreenhouse, "Beta");  // Edit makes it current at once
    d.PressButton(fw::IDCANCEL);
  });
  // Must be registered before the command runs, because the editor is opened from within the
  // script above.
  services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) { d.PressButton(fw::IDCANCEL); });
  RunGreenhouseCommand(frame);
  EXPECT_EQ(options.CurrentGreenhouse, "Alpha");
  // Cancel undoes the switch to Beta without telling the other windows anything.
  EXPECT_EQ(broadcasts, 0);
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(ScenarioDialogsTest, DoubleClickEditsTheRowAndHelpUsesEachDialogsContext) {
  Load({"Alpha", "Beta"});
  DlgGlyph::SetDefaultHelpFile("vdhelp.hlp");
  std::string edited;
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.PressButton(fw::IDHELP);
    // A double click on row 1 opens the editor on Beta, as selecting the row and pressing Edit
    // would.
    dynamic_cast<fw::ListBox*>(d.ChildWithId(kList))->DoubleClick(1);
    d.PressButton(fw::IDCANCEL);
  });
  services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) {
    edited = d.GetControlText(kName);
    d.PressButton(fw::IDHELP);
    d.PressButton(fw::IDCANCEL);
  });
  RunGreenhouseCommand(frame);
  services.OnModal("DLG_IRRIGATION", [&](fw::Dialog& d) {
    d.PressButton(fw::IDHELP);
    d.PressButton(fw::IDCANCEL);
  });
  RunIrrigationCommand(frame);
  EXPECT_EQ(edited, "Beta");
  // The size is asserted first because the next lines index the calls. They come in the order the
  // scripts press Help: scenario choice, editor, irrigation.
  ASSERT_EQ(services.help->calls.size(), 3u);
  EXPECT_EQ(services.help->calls[0].data, 49);
  EXPECT_EQ(services.help->calls[1].data, 51);
  EXPECT_EQ(services.help->calls[2].data, 53);
  // The help file is a static setting of the class, so it is cleared for the tests that follow.
  DlgGlyph::SetDefaultHelpFile(nullptr);
}

// After a deletion the row number stays, limited to the rows left. Deleting row 2 of A, B, C
// leaves A, B with row 1 selected; deleting row 0 leaves B, C with row 0 selected, which is now B.
// Answering No changes neither the list nor the file.
TEST_F(ScenarioDialogsTest, DeleteSelectsTheNextRowAndRewritesTheFile) {
  struct Case {
    std::vector<std::string> names;
    int row;
    int answer;
    std::vector<std::string> left;
    int selectedAfter;
  };
  const Case cases[] = {
      {{"A", "B", "C"}, 2, fw::IDYES, {"A", "B"}, 1},  // the last row: the new last row
      {{"A", "B", "C"}, 0, fw::IDYES, {"B", "C"}, 0},
      {{"A"}, 0, fw::IDYES, {}, -1},                   // the only row: no selection
      {{"A", "B", "C"}, 1, fw::IDNO, {"A", "B", "C"}, 1},
  };
  for (const Case& c : cases) {
    Load(c.names);
    // The scenario about to be deleted is also the current one, so the last check of the loop
    // covers the case where the current name loses its scenario.
    options.CurrentGreenhouse = c.names[c.row];
    services.messageBoxes->Expect(c.answer, "Are you sure you want to delete the scenario \"" + c.names[c.row] + "\"?");
    std::vector<std::string> rows;
    int selected = -2;
    services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
      d.SelectRow(kList, c.row);
      d.PressButton(kDelete);
      rows = Rows(d);
      selected = Selected(d);
      d.PressButton(fw::IDCANCEL);
    });
    RunGreenhouseCommand(frame);
    // The last box shown is the question of this case; its caption and flags are not covered by
    // Expect.
    const fw::test::ShownMessageBox& box = services.messageBoxes->Shown().back();
    EXPECT_EQ(box.caption, "Deleting Scenario");
    EXPECT_EQ(box.flags, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_TASKMODAL);
    EXPECT_EQ(rows, c.left);
    EXPECT_EQ(selected, c.selectedAfter);
    EXPECT_EQ(NamesInFile(), c.left);
    EXPECT_EQ(options.CurrentGreenhouse, c.names[c.row]);  // a deletion leaves the current name alone
  }
}

TEST_F(ScenarioDialogsTest, DeleteOfAScenarioTheSetNoLongerHoldsIsRefused) {
  Load({"A", "B"});
  // The expected text need only be a part of the box's text, so the quoted name is enough to
  // recognise the question.
  services.messageBoxes->Expect(fw::IDYES, "\"B\"");
  services.messageBoxes->Expect(fw::IDOK, "This scenario is protected and cannot be deleted.");
  std::vector<std::string> rows;
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.SelectRow(kList, 1);
    ASSERT_TRUE(set->Remove("B"));  // gone behind the list's back
    d.PressButton(kDelete);
    rows = Rows(d);
    d.PressButton(fw::IDCANCEL);
  });
  RunGreenhouseCommand(frame);
  // The refused deletion leaves the row in the list, although the set no longer has B.
  EXPECT_EQ(rows, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(services.messageBoxes->Shown().back().caption, "VDWIN");
}

TEST_F(ScenarioDialogsTest, NewShowsZerosAndOkAddsTheScenario) {
  Load({"Alpha"});
  std::vector<std::string> shown;
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    // Returns after the editor's script has stored "Hot", so the list can be checked at once.
    d.PressButton(kNew);
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"Alpha", "Hot"}));
    EXPECT_EQ(Selected(d), 1);  // the stored scenario
    d.PressButton(fw::IDOK);
  });
  services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) {
    shown.push_back(d.GetControlText(kName));
    for (int id : kValueIds) shown.push_back(d.GetControlText(id));
    d.SetControlText(kName, "Hot");
    // 20 suits the first value, whose range is 0 to 90, and -0.15 fits even the narrowest of the
    // other ranges, -0.2 to 0.2, so no range message appears.
    for (int i = 0; i < 16; ++i) d.SetControlText(kValueIds[i], i == 0 ? "20" : "-0.15");
    d.PressButton(fw::IDOK);
  });
  RunGreenhouseCommand(frame);
  // 17 entries: the name followed by the 16 values.
  std::vector<std::string> expected(17, "0");
  expected[0] = "";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(options.CurrentGreenhouse, "Hot");
  ASSERT_EQ(NamesInFile(), (std::vector<std::string>{"Alpha", "Hot"}));
  ClimVar stored;
  ASSERT_TRUE(VDScenarioSet(file).Find("Hot", &stored));
  EXPECT_FLOAT_EQ(stored.Get(0), 20.0f);
  for (int i = 1; i < 16; ++i) EXPECT_FLOAT_EQ(stored.Get(i), -0.15f) << i;
  // Keys from 16 on have no field in this editor, so a new scenario gets zero for them.
  for (int i = 16; i < SCENARIO_KEY_COUNT; ++i) EXPECT_EQ(stored.Get(i), 0.0f) << i;
}

// The editor must not pass untouched values through their displayed text or the range check. Each
// case runs twice, once with no edit and once with another field changed, and the case's own value
// has to survive both.
TEST_F(ScenarioDialogsTest, OkWithoutAnEditKeepsEveryStoredValueAndTheFile) {
  struct Case {
    int key;      // ScenarioKey of the value
    float value;  // stored in the file
    const char* shown;
  };
  const Case cases[] = {
      {.key = WINMINLAT, .value = -0.125f, .shown = "-0.125"},
      {.key = SUMMINLAT, .value = -0.0125f, .shown = "-0.0125"},
      {.key = WINRAININC, .value = -199.5f, .shown = "-199.5"},
      {.key = WINMAXLAT, .value = 0.0125f, .shown = "0.0125"},
      {.key = WINMININC, .value = 12.3456f, .shown = "12.3456"},
      {.key = SUMRAININC, .value = 200.0f, .shown = "200"},
      // Outside the dialog's ranges, as a file may hold them: refused only once edited.
      {.key = WINMININC, .value = 25.0f, .shown = "25"},
      {.key = EQULAT, .value = 95.0f, .shown = "95"},
      {.key = SUMRAINLAT, .value = -4.5f, .shown = "-4.5"},
  };
  for (const Case& c : cases) {
    for (bool editAnother : {false, true}) {
      // 7 differs from Load's default of 5, so the irrigation check below cannot pass on the
      // default by chance.
      Load({"Alpha", "Beta"}, 0.02f, 7.0f);
      {
        ClimVar alpha;
        ASSERT_TRUE(set->Find("Alpha", &alpha));
        alpha.Set(c.key, c.value);
        // The changed copy reaches the set by removing the old entry and adding the new one. Add
        // appends, which turns Alpha, Beta into Beta, Alpha.
        ASSERT_TRUE(set->Remove("Alpha") && set->Add(&alpha));
      }
      // Taken after the replacement above, so it already contains the value under test.
      const std::string before = testfiles::ReadFile(file);
      std::string shown;
      services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
        d.SelectRow(kList, 1);  // Alpha went to the end
        d.PressButton(kEdit);
        d.PressButton(fw::IDCANCEL);
      });
      services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) {
        shown = d.GetControlText(kValueIds[c.key]);
        // 103 is the field of WINMAXINC, which no case uses as its own key, so the edit touches a
        // neighbour of the value being checked.
        if (editAnother) d.SetControlText(c.key == WINMAXINC ? 108 : 103, "2.5");
        d.PressButton(fw::IDOK);
      });
      RunGreenhouseCommand(frame);
      EXPECT_EQ(shown, c.shown) << c.shown;
      if (!editAnother) {
        EXPECT_EQ(testfiles::ReadFile(file), before) << c.shown;
      }
      ClimVar stored;
      ASSERT_TRUE(VDScenarioSet(file).Find("Alpha", &stored));
      // Compared exactly, not approximately: a value such as 12.3456 must come back as the same
      // float, and 25 must stay although typing it would be refused.
      EXPECT_EQ(stored.Get(c.key), c.value) << c.shown << (editAnother ? " beside an edit" : "");
      EXPECT_FLOAT_EQ(stored.Get(WINIRRI), 7.0f);  // irrigation values of the scenario kept
      if (editAnother) {
        EXPECT_FLOAT_EQ(stored.Get(WINMAXINC), 2.5f) << c.shown;
      }
      // Storing replaces Alpha; a third name would mean the old entry had been left beside the new
      // one.
      EXPECT_EQ(NamesInFile().size(), 2u);
    }
  }
}

// The widest text a value of each range shows with six significant digits fits its edit.
TEST_F(ScenarioDialogsTest, ValueFieldsAreWideEnoughForEveryValueOfTheirRange) {
  Load({"Alpha"});
  auto fits = [](fw::Dialog& d, int id, const char* text) {
    // A control that is not a line edit gives null and counts as not fitting. The 8 pixels are
    // room the text must leave inside the field's width.
    auto* edit = qobject_cast<QLineEdit*>(d.ControlWidget(id));
    return edit && edit->fontMetrics().horizontalAdvance(text) + 8 <= edit->width();
  };
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.SelectRow(kList, 0);
    d.PressButton(kEdit);
    d.PressButton(fw::IDCANCEL);
  });
  services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) {
    for (int id : kValueIds) EXPECT_TRUE(fits(d, id, "-0.123457") && fits(d, id, "-199.999")) << id;
    d.PressButton(fw::IDCANCEL);
  });
  RunGreenhouseCommand(frame);
  services.OnModal("DLG_IRRIGATION", [&](fw::Dialog& d) {
    for (int id : {101, 102}) EXPECT_TRUE(fits(d, id, "199.999") && fits(d, id, "0.000015")) << id;
    d.PressButton(fw::IDCANCEL);
  });
  RunIrrigationCommand(frame);
}

// Alt and a label's underlined letter move the focus to the field after the label.
TEST_F(ScenarioDialogsTest, AccessKeysOfTheIrrigationLabelsFocusTheirFields) {
  std::vector<int> focused;
  services.OnModal("DLG_IRRIGATION", [&](fw::Dialog& d) {
    // Key presses reach the focus handling only in an active window.
    fw::test::ActivateWindow(d.GetWidget());
    for (int key : {Qt::Key_S, Qt::Key_W}) {
      fw::test::PressKey(d.GetWidget(), key, Qt::AltModifier, QString(QChar(key).toLower()));
      focused.push_back(fw::test::FocusedControlId());
    }
    d.PressButton(fw::IDCANCEL);
  });
  RunIrrigationCommand(frame);
  // S leads to the summer field, 102, and W to the winter field, 101.
  EXPECT_EQ(focused, (std::vector<int>{102, 101}));
}

TEST_F(ScenarioDialogsTest, AProtectedScenarioCanBeNeitherDeletedNorChanged) {
  Load({"Alpha", "Kept"});
  {
    ClimVar kept;
    ASSERT_TRUE(set->Find("Kept", &kept));
    kept.Set(PROTECTED, 1.0f);
    // Kept was the last entry, so removing and adding it leaves it in row 1, where the script
    // expects it.
    ASSERT_TRUE(set->Remove("Kept") && set->Add(&kept));
  }
  const std::string before = testfiles::ReadFile(file);
  // The boxes come in this order: the delete question, asked before protection is checked, then
  // the refusal, then the notice for Edit. The editor still opens after that notice, but
  // read-only.
  services.messageBoxes->Expect(fw::IDYES, "\"Kept\"");
  services.messageBoxes->Expect(fw::IDOK, "This scenario is protected and cannot be deleted.");
  services.messageBoxes->Expect(fw::IDOK, "This scenario is protected and cannot be edited.");
  std::vector<std::string> rows;
  bool readOnly = false;
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.SelectRow(kList, 1);
    d.PressButton(kDelete);
    rows = Rows(d);
    d.PressButton(kEdit);
    d.PressButton(fw::IDOK);
  });
  services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) {
    // Starts true here so that one failing field turns it false; outside it starts false, so an
    // editor that never opened fails the test too.
    readOnly = true;
    for (int id : {kName, 112, 102, 123})
      readOnly = readOnly && dynamic_cast<fw::Edit*>(d.ChildWithId(id)) &&
                 dynamic_cast<fw::Edit*>(d.ChildWithId(id))->IsReadOnly();
    // The fields show that they take no typing: greyed, the dialog's own colour behind the text.
    for (int id : {kName, 112, 102, 123}) {
      QWidget* field = d.ChildWithId(id)->GetWidget();
      const QImage shot = field->grab().toImage();
      // Six pixels in from the right edge at half height lies inside the frame and clear of short
      // text, so the sample is the background.
      const QColor inside = shot.pixelColor(shot.width() - 6, shot.height() / 2);
      EXPECT_EQ(inside, d.GetWidget()->palette().color(QPalette::Window)) << id;
      EXPECT_NE(inside, QApplication::palette().color(QPalette::Base)) << id;
    }
    d.PressButton(fw::IDOK);  // closes without storing
  });
  RunGreenhouseCommand(frame);
  EXPECT_EQ(rows, (std::vector<std::string>{"Alpha", "Kept"}));
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(testfiles::ReadFile(file), before);
  const auto& shown = services.messageBoxes->Shown();
  ASSERT_EQ(shown.size(), 3u);
  // Starts at 1 because box 0 is the Yes/No question, which has other flags.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].caption, "VDWIN");
    EXPECT_EQ(shown[i].flags, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
  }
}

TEST_F(ScenarioDialogsTest, EditAndDeleteWaitForASelection) {
  Load({"Alpha", "Beta"});
  options.CurrentGreenhouse = "Gone";  // opens with nothing selected
  std::vector<bool> enabled;
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    // The first and last entries join the buttons with "or", so false proves both disabled; the
    // middle two use "and", so true proves both enabled.
    enabled.push_back(d.IsControlEnabled(kEdit) || d.IsControlEnabled(kDelete));
    d.SelectRow(kList, 1);
    enabled.push_back(d.IsControlEnabled(kEdit) && d.IsControlEnabled(kDelete));
    d.PressButton(kDelete);
    enabled.push_back(d.IsControlEnabled(kEdit) && d.IsControlEnabled(kDelete));  // Alpha is selected
    d.PressButton(kDelete);
    enabled.push_back(d.IsControlEnabled(kEdit) || d.IsControlEnabled(kDelete));  // the list is empty
    d.PressButton(fw::IDCANCEL);
  });
  services.messageBoxes->Expect(fw::IDYES, "\"Beta\"");
  services.messageBoxes->Expect(fw::IDYES, "\"Alpha\"");
  RunGreenhouseCommand(frame);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, false}));
  EXPECT_TRUE(NamesInFile().empty());
}

// "warm" also begins "Warm extra" in row 0, but the whole name, letter case ignored, wins and
// selects row 1. OK then stores the name as the list spells it.
TEST_F(ScenarioDialogsTest, TheCurrentScenarioIsFoundByItsWholeNameFirst) {
  Load({"Warm extra", "Warm"});
  options.CurrentGreenhouse = "warm";
  int selected = -2;
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    selected = Selected(d);
    d.PressButton(fw::IDOK);
  });
  RunGreenhouseCommand(frame);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(options.CurrentGreenhouse, "Warm");
}

// Text that is not a number, such as "1.2.3", gets the same range message as a number outside the
// range. A name is taken even if it differs only in letter case, and one made of blanks counts as
// missing.
TEST_F(ScenarioDialogsTest, EditorRefusesOutOfRangeValuesAndTakenNames) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {115, "0.3", "between -0.2 and 0.2"},
      {112, "91", "between 0 and 90"},
      {119, "-201", "between -200 and 200"},
      {121, "1.2.3", "between -4 and 4"},
      {kName, "Beta", "There is already a scenario named \"Beta\""},
      {kName, "BETA", "named \"Beta\", which differs only in letter case"},
      {kName, "   ", "Please give the scenario a name."},
  };
  for (const Case& c : cases) {
    Load({"Alpha", "Beta"});
    services.messageBoxes->Expect(fw::IDOK, c.message);
    int result = 0;
    services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
      d.SelectRow(kList, 0);
      d.PressButton(kEdit);
      d.PressButton(fw::IDCANCEL);
    });
    services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) {
      d.SetControlText(c.id, c.text);
      d.PressButton(fw::IDOK);      // refused: the editor stays open
      d.PressButton(fw::IDCANCEL);  // so Cancel is what closes it
      result = d.GetResult();
    });
    RunGreenhouseCommand(frame);
    EXPECT_EQ(result, fw::IDCANCEL) << c.text;
    EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"Alpha", "Beta"})) << c.text;
    ClimVar stored;
    ASSERT_TRUE(VDScenarioSet(file).Find("Alpha", &stored));
    // The value from Load is still there, so the refused 0.3 did not reach the file.
    EXPECT_FLOAT_EQ(stored.Get(WINMINLAT), 0.02f);
  }
}

TEST_F(ScenarioDialogsTest, RenameReplacesTheOldScenario) {
  Load({"Alpha", "Beta"});
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.SelectRow(kList, 0);
    d.PressButton(kEdit);
    // A rename removes the old entry and appends the new one, so Gamma comes after Beta and not in
    // Alpha's place, and the selection follows it.
    EXPECT_EQ(Rows(d), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(Selected(d), 1);
    d.PressButton(fw::IDOK);
  });
  services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) {
    d.SetControlText(kName, "Gamma");
    d.PressButton(fw::IDOK);
  });
  RunGreenhouseCommand(frame);
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"Beta", "Gamma"}));
  EXPECT_EQ(options.CurrentGreenhouse, "Gamma");
}

// The new name matches the scenario's own old name when case is ignored, and that must not count
// as taken. No message box is expected, and the renamed entry moves to the end.
TEST_F(ScenarioDialogsTest, ChangingOnlyTheLetterCaseOfTheNameRenamesTheScenario) {
  Load({"Alpha", "Beta"});
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.SelectRow(kList, 0);
    d.PressButton(kEdit);
    d.PressButton(fw::IDOK);
  });
  services.OnModal("DLG_SCENPARAMS", [&](fw::Dialog& d) {
    d.SetControlText(kName, "ALPHA");
    d.PressButton(fw::IDOK);
  });
  RunGreenhouseCommand(frame);
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"Beta", "ALPHA"}));
  EXPECT_EQ(options.CurrentGreenhouse, "ALPHA");
}

TEST_F(ScenarioDialogsTest, EditOfAScenarioTheSetCannotFindShowsTheFileError) {
  Load({"Alpha", "Beta"});
  services.messageBoxes->Expect(fw::IDOK, "Problem reading scenario from file.");
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.SelectRow(kList, 1);
    ASSERT_TRUE(set->Remove("Beta"));
    d.PressButton(kEdit);  // no editor opens: a script for it would be left over
    d.PressButton(fw::IDCANCEL);
  });
  RunGreenhouseCommand(frame);
  const fw::test::ShownMessageBox& box = services.messageBoxes->Shown().back();
  // Checks the whole text with its two leading line feeds, which the partial match of Expect
  // leaves open.
  EXPECT_EQ(box.text, "\n\nProblem reading scenario from file.");
  EXPECT_EQ(box.caption, "VDwin File Error");
  EXPECT_EQ(box.flags, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
}

TEST_F(ScenarioDialogsTest, NewIsRefusedWhenTheFileIsFull) {
  std::vector<std::string> names;
  for (int i = 0; i < VDScenarioSet::MaxScenarios; ++i) names.push_back("S" + std::to_string(i));
  Load(names);
  // The limit is the literal 20 here, while the names above are counted from MaxScenarios; the two
  // have to agree. No editor script is registered, as New stops before opening the editor.
  services.messageBoxes->Expect(fw::IDOK, "20 scenarios");
  services.OnModal("DLG_SCENARIO", [&](fw::Dialog& d) {
    d.PressButton(kNew);
    d.PressButton(fw::IDCANCEL);
  });
  RunGreenhouseCommand(frame);
  EXPECT_EQ(NamesInFile().size(), names.size());
}

TEST_F(ScenarioDialogsTest, IrrigationStoresAmountsOnOkOnly) {
  struct Case {
    const char* winter;
    const char* summer;
    bool ok;            // OK is accepted
    float storedWinter;
    float storedSummer;
  };
  const Case cases[] = {
      {"200", "12.5", true, 200.0f, 12.5f},
      {"0", "0", true, 0.0f, 0.0f},
      {"200.5", "1", false, 3.0f, 4.5f},  // the validator's message, nothing stored
      {"5", "-1", false, 3.0f, 4.5f},
  };
  for (const Case& c : cases) {
    // Reset for each case, because an accepted case has stored its own amounts.
    options.CurrentIrrigation[0] = 3.0f;
    options.CurrentIrrigation[1] = 4.5f;
    broadcasts = 0;
    if (!c.ok) services.messageBoxes->Expect(fw::IDOK, "between 0 and 200");
    std::string shownWinter, shownSummer;
    services.OnModal("DLG_IRRIGATION", [&](fw::Dialog& d) {
      shownWinter = d.GetControlText(101);
      shownSummer = d.GetControlText(102);
      d.SetControlText(101, c.winter);
      d.SetControlText(102, c.summer);
      d.PressButton(fw::IDOK);
      // A refused OK leaves the dialog open, so Cancel has to close it. In the last case the valid
      // winter amount 5 is dropped as well, because the summer amount -1 was refused.
      if (!c.ok) d.PressButton(fw::IDCANCEL);
    });
    RunIrrigationCommand(frame);
    EXPECT_EQ(shownWinter, "3");
    EXPECT_EQ(shownSummer, "4.5");
    EXPECT_FLOAT_EQ(options.CurrentIrrigation[0], c.storedWinter) << c.winter;
    EXPECT_FLOAT_EQ(options.CurrentIrrigation[1], c.storedSummer) << c.summer;
    EXPECT_EQ(broadcasts, c.ok ? 1 : 0) << c.winter;
  }
}

// Amounts already out of range are checked only once their field is edited: 250 and -1 pass an
// untouched OK, 250 stays when only summer becomes 5, and a typed 260 is refused.
TEST_F(ScenarioDialogsTest, IrrigationAmountsOutsideTheRangeStayUntilEdited) {
  options.CurrentIrrigation[0] = 250.0f;
  options.CurrentIrrigation[1] = -1.0f;
  services.OnModal("DLG_IRRIGATION", [&](fw::Dialog& d) { d.PressButton(fw::IDOK); });
  RunIrrigationCommand(frame);
  EXPECT_EQ(options.CurrentIrrigation[0], 250.0f);
  EXPECT_EQ(options.CurrentIrrigation[1], -1.0f);

  services.OnModal("DLG_IRRIGATION", [&](fw::Dialog& d) {
    d.SetControlText(102, "5");
    d.PressButton(fw::IDOK);
  });
  RunIrrigationCommand(frame);
  EXPECT_EQ(options.CurrentIrrigation[0], 250.0f);
  EXPECT_EQ(options.CurrentIrrigation[1], 5.0f);

  services.messageBoxes->Expect(fw::IDOK, "between 0 and 200");
  services.OnModal("DLG_IRRIGATION", [&](fw::Dialog& d) {
    d.SetControlText(101, "260");
    d.PressButton(fw::IDOK);
    d.PressButton(fw::IDCANCEL);
  });
  RunIrrigationCommand(frame);
  EXPECT_EQ(options.CurrentIrrigation[0], 250.0f);
  // Two accepted OKs, the first of which changed nothing, and none for the dialog that ended in
  // Cancel.
  EXPECT_EQ(broadcasts, 2);
}

}  // namespace
