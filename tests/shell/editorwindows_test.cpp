// Species editors among other windows on the default data: a close of several windows that is
// cancelled at one editor leaves every editor open and in edit; the window the user clicks is
// the active one and the one the frame's commands act on; a range error at a change of group
// keeps the user's place; a renamed species keeps its saved name from New and other editors; a
// close question brings its editor out of its icon.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>
#include <set>

#include "platform/printing.h"
#include "shell/editspecies.h"
#include "shell/shellmessages.h"
#include "speciesfixture.h"

namespace {

using speciestest::FileBytes;
using speciestest::ProgramOnDefaultData;
using speciestest::TypeInto;

constexpr const char* kTemperate = "Example temperate insect";  // DV0 8, DV1 16
constexpr const char* kTropical = "Example tropical insect";    // DV0 15

// Records which window each print command was given, instead of printing.
class RecordingPrinter : public fw::PrinterService {
 public:
  bool Print(fw::Window* parent, fw::Printout&, bool) override {
    parents.push_back(parent);
    return true;
  }
  bool Setup(fw::Window*) override { return true; }
  std::vector<fw::Window*> parents;
};

// A left click on the middle of the widget, delivered through the window as the user's mouse
// gives it (the focus and the activation follow the click).
void Click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  fw::test::ProcessEvents();
}

class EditorWindows : public ProgramOnDefaultData {
 protected:
  void SetUp() override {
    StartProgram();
    if (IsSkipped()) return;  // no default data: no program to show
    fw::test::ActivateWindow(Frame()->GetWidget());
  }
  TMDIEditSpecies* EditorOf(const std::string& name) const {
    for (fw::MdiChild* child : Client()->MdiChildren())
      if (auto* editor = dynamic_cast<TMDIEditSpecies*>(child))
        if (editor->GetSpeciesName() == name) return editor;
    return nullptr;
  }
  float Stored(const std::string& name, int param) const { return Store()->GetSpecies(IdOf(name))->GetParam(param); }
  // The value line of the parameter in species.par ("PARAM  DV0    8.000000").
  std::string FileLine(const std::string& name, const char* param) const {
    const std::string file = FileBytes(SpeciesFile());
    const std::size_t record = file.find("SPECIES  " + name + "\r\n");
    const std::size_t line = file.find(std::string("PARAM  ") + param + " ", record);
    return record == std::string::npos || line == std::string::npos ? std::string()
                                                                    : file.substr(line, file.find("\r\n", line) - line);
  }
  void Command(int id) {
    Frame()->RouteCommand(id);
    fw::test::ProcessEvents();
  }
  void ChooseInList(const char* resource, const std::string& name) {
    services.OnModal(resource, [name](fw::Dialog& dialog) {
      auto* list = dynamic_cast<fw::ListBox*>(dialog.ChildWithId(803));
      list->SetSelIndex(list->FindExactString(name));
      dialog.PressButton(fw::IDOK);
    });
  }
  fw::MdiChild* InFront() const {
    auto* area = qobject_cast<QMdiArea*>(Client()->GetWidget());
    const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
    for (fw::MdiChild* child : Client()->MdiChildren())
      if (!order.isEmpty() && child->GetWidget() == order.back()) return child;
    return nullptr;
  }
};

// Two editors: the temperate insect's opened first, the tropical insect's (in front) with DV0
// typed as 16. A close of every window is cancelled at one of them.
TEST_F(EditorWindows, ACancelledCloseOfAllWindowsKeepsEveryEditorInEdit) {
  enum Answer { NotAsked, Yes, No, Cancel };
  struct Case {
    const char* name;
    int command;
    bool temperateChanged;  // DV0 9, committed before the other editor opened
    Answer tropical;        // asked first: the editor in front
    Answer temperate;
  };
  const Case cases[] = {
      {.name = "exit", .command = fw::CM_EXIT, .temperateChanged = false, .tropical = Cancel, .temperate = NotAsked},
      {.name = "close all, no then cancel",
       .command = fw::CM_CLOSECHILDREN,
       .temperateChanged = true,
       .tropical = No,
       .temperate = Cancel},
      {.name = "exit, yes then cancel",
       .command = fw::CM_EXIT,
       .temperateChanged = true,
       .tropical = Yes,
       .temperate = Cancel},
  };
  const std::string original = FileBytes(SpeciesFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEDDialog* temperate = OpenEditor(kTemperate);
    if (c.temperateChanged) temperate->SetControlText(105, "9");
    TEDDialog* tropical = OpenEditor(kTropical);
    ASSERT_EQ(Client()->GetActiveMdiChild(), EditorOf(kTropical));
    tropical->SetControlText(105, "16");

    // Each question is asked with its editor in front and active.
    auto ask = [&](Answer answer, const char* species) {
      if (answer == NotAsked) return;
      const int button = answer == Yes ? fw::IDYES : answer == No ? fw::IDNO : fw::IDCANCEL;
      services.messageBoxes->Expect(button, "Do you want to save?", [this, species] {
        EXPECT_EQ(Client()->GetActiveMdiChild(), EditorOf(species)) << species;
        EXPECT_EQ(InFront(), EditorOf(species)) << species;
      });
    };
    ask(c.tropical, kTropical);
    ask(c.temperate, kTemperate);
    Command(c.command);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);

    // Nothing closed; both in edit with their values as they were.
    ASSERT_TRUE(Frame()->IsWindow());
    ASSERT_NE(EditorOf(kTemperate), nullptr);
    ASSERT_NE(EditorOf(kTropical), nullptr);
    EXPECT_TRUE(Store()->IsInEdit(IdOf(kTemperate)));
    EXPECT_TRUE(Store()->IsInEdit(IdOf(kTropical)));
    EXPECT_EQ(Stored(kTemperate, DV0), c.temperateChanged ? 9.0f : 8.0f);
    EXPECT_EQ(Stored(kTropical, DV0), 16.0f);
    EXPECT_EQ(temperate->HasUnsavedChanges(), c.temperateChanged);
    EXPECT_EQ(tropical->HasUnsavedChanges(), c.tropical != Yes) << "a Yes saves at once";
    EXPECT_EQ(FileLine(kTropical, "DV0"), c.tropical == Yes ? "PARAM  DV0    16.000000" : "PARAM  DV0    15.000000");
    EXPECT_EQ(FileLine(kTemperate, "DV0"), "PARAM  DV0    8.000000");

    // Delete refuses both species; Edit Parameters brings the open editor to the front.
    for (const char* name : {kTemperate, kTropical}) {
      ChooseInList("DLG_DELSELECT", name);
      services.messageBoxes->Expect(fw::IDOK, "Error:  Species is currently being edited.  Cannot delete...");
      Command(813);
      EXPECT_GT(IdOf(name), 0) << name;
      ChooseInList("DLG_EDSELECT", name);
      Command(811);
      EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 2) << name;
      EXPECT_EQ(Client()->GetActiveMdiChild(), EditorOf(name)) << name;
      EXPECT_EQ(InFront(), EditorOf(name)) << name;
    }
    EXPECT_EQ(temperate->GetControlText(105), c.temperateChanged ? "9" : "8");
    EXPECT_EQ(tropical->GetControlText(105), "16");

    // A save of the temperate insect writes its own change, and the tropical insect as last saved.
    if (c.temperateChanged) {
      temperate->PressButton(106);
      EXPECT_EQ(FileLine(kTemperate, "DV0"), "PARAM  DV0    9.000000");
      EXPECT_EQ(FileLine(kTropical, "DV0"), c.tropical == Yes ? "PARAM  DV0    16.000000" : "PARAM  DV0    15.000000");
    }

    // Closed now, without saving: each returns to its last save and leaves the edit.
    if (tropical->HasUnsavedChanges()) services.messageBoxes->Expect(fw::IDNO, "Do you want to save?");
    Command(fw::CM_CLOSECHILDREN);
    EXPECT_EQ(CountChildren<TMDIEditSpecies>(), 0);
    EXPECT_FALSE(Store()->IsInEdit(IdOf(kTemperate)));
    EXPECT_FALSE(Store()->IsInEdit(IdOf(kTropical)));
    EXPECT_EQ(Stored(kTropical, DV0), c.tropical == Yes ? 16.0f : 15.0f);
    EXPECT_EQ(Stored(kTemperate, DV0), c.temperateChanged ? 9.0f : 8.0f);

    // The next case starts from the original file.
    std::ofstream(SpeciesFile(), std::ios::binary | std::ios::trunc) << original;
    ASSERT_TRUE(Store()->ReadAll());
  }
}

// Exit once every editor agrees: each species leaves the edit as it was answered.
TEST_F(EditorWindows, AnAgreedExitEndsEveryEdit) {
  TEDDialog* temperate = OpenEditor(kTemperate);
  temperate->SetControlText(105, "9");
  TEDDialog* tropical = OpenEditor(kTropical);
  tropical->SetControlText(105, "16");
  services.messageBoxes->Expect(fw::IDNO, "Do you want to save?");
  services.messageBoxes->Expect(fw::IDYES, "Do you want to save?");
  Command(fw::CM_EXIT);
  EXPECT_FALSE(Frame()->IsWindow());
  EXPECT_FALSE(Store()->IsInEdit(IdOf(kTemperate)));
  EXPECT_FALSE(Store()->IsInEdit(IdOf(kTropical)));
  EXPECT_EQ(Stored(kTropical, DV0), 15.0f);
  EXPECT_EQ(Stored(kTemperate, DV0), 9.0f);
  EXPECT_EQ(FileLine(kTemperate, "DV0"), "PARAM  DV0    9.000000");
  EXPECT_EQ(FileLine(kTropical, "DV0"), "PARAM  DV0    15.000000");
}

// A value typed into the editor in front, then a click into the other editor: that one comes to
// the front, becomes active with the focus where the click was (on its title bar: where it was
// in it last), and Print prints its species. A value that cannot be stored keeps its editor
// active and in front, with its message.
TEST_F(EditorWindows, TheClickedEditorIsActiveAndPrints) {
  enum Where { NameField, TitleBar };
  struct Case {
    const char* typed;
    Where where;
    const char* message;  // null: the value is stored
  };
  const Case cases[] = {
      {.typed = "16", .where = NameField, .message = nullptr},
      {.typed = "99", .where = NameField, .message = "Value out of Range."},
      {.typed = "17", .where = TitleBar, .message = nullptr},
      {.typed = "98", .where = TitleBar, .message = "Value out of Range."},
  };
  auto printer = std::make_shared<RecordingPrinter>();
  std::shared_ptr<fw::PrinterService> saved = fw::GetPrinterService();
  fw::GetPrinterService() = printer;
  TEDDialog* temperate = OpenEditor(kTemperate);
  TEDDialog* tropical = OpenEditor(kTropical);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.where == TitleBar ? " title bar" : " name field"));
    Client()->Activate(EditorOf(kTropical));
    fw::test::ProcessEvents();
    ASSERT_EQ(Client()->GetActiveMdiChild(), EditorOf(kTropical));
    const float before = Stored(kTropical, DV0);
    auto* field = qobject_cast<QLineEdit*>(tropical->ControlWidget(105));
    field->setFocus();
    field->selectAll();
    TypeInto(field, c.typed);
    if (c.message) services.messageBoxes->Expect(fw::IDOK, c.message, [] { fw::test::ProcessEvents(); });
    if (c.where == NameField) {
      Click(temperate->ControlWidget(101));
    } else {
      // The middle of the title bar of the temperate insect's window, where the tropical
      // insect's does not cover it.
      QWidget* sub = EditorOf(kTemperate)->GetWidget();
      const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
      QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, QPoint(sub->width() / 2, title / 2));
      fw::test::ProcessEvents();
    }
    fw::test::ProcessEvents();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(Stored(kTropical, DV0), c.message ? before : std::stof(c.typed));

    fw::Window* expected = c.message ? static_cast<fw::Window*>(EditorOf(kTropical)) : EditorOf(kTemperate);
    EXPECT_EQ(Client()->GetActiveMdiChild(), expected);
    EXPECT_EQ(InFront(), expected);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName().toInt(), c.message ? 105 : 101);
    EXPECT_TRUE(expected->GetWidget()->isAncestorOf(focused));

    printer->parents.clear();
    ASSERT_TRUE(Frame()->IsMenuItemEnabled(805));
    Command(805);
    ASSERT_EQ(printer->parents.size(), 1u);
    EXPECT_EQ(printer->parents[0], c.message ? tropical : temperate);
  }
  fw::GetPrinterService() = saved;
}

// A range error as the user chooses another group brings back the group, the parameter being
// edited and its stored value, with the focus in the value field; the next number typed goes
// to that parameter.
TEST_F(EditorWindows, ARangeErrorAtAGroupChangeKeepsTheParameter) {
  struct Case {
    int key;  // pressed in the group list; 0: Moisture clicked in its drop-down list
  };
  const Case cases[] = {{.key = Qt::Key_Down}, {.key = Qt::Key_End}, {.key = 0}};
  TEDDialog* dialog = OpenEditor(kTemperate);
  auto* groups = qobject_cast<QComboBox*>(dialog->ControlWidget(102));
  auto* params = qobject_cast<QListWidget*>(dialog->ControlWidget(104));
  auto* value = qobject_cast<QLineEdit*>(dialog->ControlWidget(105));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    dialog->SelectRow(104, 1);  // DV1, between DV0 (8) and DV2 (25)
    ASSERT_EQ(dialog->CurrentParam(), DV1);
    value->selectAll();
    TypeInto(value, "99");
    groups->setFocus();
    // The box's own message loop runs what the group list queued while it is shown.
    services.messageBoxes->Expect(fw::IDOK, "Value out of Range.", [] { fw::test::ProcessEvents(); });
    if (c.key != 0) {
      fw::test::PressKey(Frame()->GetWidget(), c.key);
    } else {
      groups->showPopup();
      fw::test::ProcessEvents();
      QAbstractItemView* list = groups->view();
      ASSERT_TRUE(list->isVisible());
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                        list->visualRect(list->model()->index(GROUP_MOISTURE, 0)).center());
      fw::test::ProcessEvents();
      EXPECT_FALSE(list->isVisible());
    }
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(groups->currentIndex(), GROUP_TEMPERATURE);
    EXPECT_EQ(dialog->CurrentGroup(), GROUP_TEMPERATURE);
    EXPECT_EQ(dialog->CurrentParam(), DV1);
    EXPECT_EQ(params->currentRow(), 1);
    EXPECT_EQ(value->text(), "16");
    EXPECT_EQ(fw::test::FocusedControlId(), 105);
    EXPECT_EQ(value->selectedText(), "16");
    EXPECT_EQ(Stored(kTemperate, DV1), 16.0f);
  }
  TypeInto(value, "17");
  dialog->SelectRow(104, 2);
  EXPECT_EQ(Stored(kTemperate, DV1), 17.0f);
  EXPECT_EQ(Stored(kTemperate, DV0), 8.0f);
}

// The tropical insect renamed in its editor (committed, not saved) keeps its saved name as well:
// New refuses either name, and so does a rename saved in a second editor; answered No, the
// species is back under its saved name, the only species of that name.
TEST_F(EditorWindows, ARenamedSpeciesInEditKeepsBothNames) {
  constexpr const char* kRenamed = "Tropical renamed";
  const std::string original = FileBytes(SpeciesFile());
  auto records = [this](const std::string& name) {
    const std::string file = FileBytes(SpeciesFile()), line = "SPECIES  " + name + "\r\n";
    int count = 0;
    for (std::size_t at = file.find(line); at != std::string::npos; at = file.find(line, at + 1)) ++count;
    return count;
  };
  OpenEditor(kTropical);
  TMDIEditSpecies* renamedWindow = EditorOf(kTropical);
  renamedWindow->GetDialog()->SetControlText(101, kRenamed);
  ASSERT_EQ(renamedWindow->SendMessage(UM_COMMITEDITS), 0);
  ASSERT_EQ(Store()->GetName(renamedWindow->GetDialog()->GetSpeciesId()), kRenamed);

  for (const char* name : {kTropical, kRenamed}) {
    SCOPED_TRACE(name);
    const std::string inUse =
        std::string("The species name \"") + name + "\" is currently in use.\nPlease select another name...";
    // New: the overwrite is refused (the species is in edit), then the name is in use.
    services.messageBoxes->Expect(fw::IDYES, std::string(name) + " already exists.  Overwrite?");
    services.messageBoxes->Expect(
        fw::IDOK, "Cannot Overwrite " + std::string(name) + ".  Species is currently being editted or is Protected.");
    services.messageBoxes->Expect(fw::IDOK, inUse);
    services.OnModal("DLG_NEWSPECIES", [name](fw::Dialog& dialog) {
      dialog.SetControlText(102, name);
      auto* list = dynamic_cast<fw::ListBox*>(dialog.ChildWithId(803));
      list->SetSelIndex(list->FindExactString(kTemperate));
      dialog.PressButton(fw::IDOK);
      EXPECT_EQ(dialog.GetControlText(102), name);  // still open
      dialog.PressButton(fw::IDCANCEL);
    });
    Command(812);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(Store()->GetCount(), 4);
    EXPECT_EQ(FileBytes(SpeciesFile()), original);

    // A second editor: the rename is refused at its save, and nothing is written.
    TEDDialog* temperate = OpenEditor(kTemperate);
    temperate->SetControlText(101, name);
    services.messageBoxes->Expect(fw::IDOK, inUse);
    temperate->PressButton(106);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(temperate->GetControlText(101), kTemperate);
    EXPECT_EQ(Store()->GetName(IdOf(kTemperate)), kTemperate);
    EXPECT_EQ(FileBytes(SpeciesFile()), original);
  }
  EXPECT_EQ(records(kTropical), 1);
  EXPECT_EQ(records(kRenamed), 0);

  // No at every close: each species under its own name, each reached by it.
  services.messageBoxes->Expect(fw::IDNO, "Do you want to save?");
  services.messageBoxes->Expect(fw::IDNO, "Do you want to save?");
  Command(fw::CM_CLOSECHILDREN);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  ASSERT_EQ(CountChildren<TMDIEditSpecies>(), 0);
  std::set<std::string> names;
  for (const SpeciesItem& item : Store()->Items()) {
    const std::string name = item.species->GetName();
    names.insert(name);
    EXPECT_EQ(IdOf(name), item.id) << name;
    ChooseInList("DLG_EDSELECT", name);
    Command(811);
    ASSERT_NE(EditorOf(name), nullptr) << name;
    EXPECT_EQ(EditorOf(name)->GetDialog()->GetSpeciesId(), item.id) << name;
    Command(fw::CM_CLOSECHILDREN);
  }
  EXPECT_EQ(names, (std::set<std::string>{kTemperate, kTropical, "Example Mediterranean weed",
                                          "Example cold-tolerant shrub"}));
  EXPECT_EQ(FileBytes(SpeciesFile()), original);
}

// Exit with two changed editors made icons: each question comes with its own editor restored,
// active and in front, so the user sees which species it is about.
TEST_F(EditorWindows, ACloseQuestionRestoresItsMinimisedEditor) {
  TEDDialog* temperate = OpenEditor(kTemperate);
  temperate->SetControlText(105, "9");
  TEDDialog* tropical = OpenEditor(kTropical);
  tropical->SetControlText(105, "16");
  for (const char* name : {kTropical, kTemperate}) {
    EditorOf(name)->ShowWindow(fw::SW_MINIMIZE);
    fw::test::ProcessEvents();
    ASSERT_TRUE(EditorOf(name)->IsIconic()) << name;
  }
  std::vector<std::string> asked;
  auto check = [this, &asked] {
    auto* editor = dynamic_cast<TMDIEditSpecies*>(Client()->GetActiveMdiChild());
    ASSERT_NE(editor, nullptr);
    asked.push_back(editor->GetSpeciesName());
    EXPECT_FALSE(editor->IsIconic()) << asked.back();
    EXPECT_TRUE(editor->GetWidget()->isVisible()) << asked.back();
    EXPECT_EQ(InFront(), editor) << asked.back();
  };
  services.messageBoxes->Expect(fw::IDNO, "Do you want to save?", check);
  services.messageBoxes->Expect(fw::IDNO, "Do you want to save?", check);
  Command(fw::CM_EXIT);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_FALSE(Frame()->IsWindow());
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{kTemperate, kTropical}));
}

// Exit with a minimised editor holding a value out of range: the range error comes with its
// editor restored, active and in front, and the editor stays so when the error is answered and
// the exit does not go on.
TEST_F(EditorWindows, ARangeErrorOfAClosingEditorRestoresItFirst) {
  OpenEditor(kTemperate);
  TEDDialog* tropical = OpenEditor(kTropical);
  tropical->SetControlText(105, "150");
  EditorOf(kTropical)->ShowWindow(fw::SW_MINIMIZE);
  fw::test::ProcessEvents();
  ASSERT_TRUE(EditorOf(kTropical)->IsIconic());
  auto check = [this] {
    TMDIEditSpecies* editor = EditorOf(kTropical);
    EXPECT_EQ(Client()->GetActiveMdiChild(), editor);
    EXPECT_FALSE(editor->IsIconic());
    EXPECT_TRUE(editor->GetWidget()->isVisible());
    EXPECT_EQ(InFront(), editor);
  };
  services.messageBoxes->Expect(fw::IDOK, "Value out of Range.", check);
  Command(fw::CM_EXIT);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  ASSERT_TRUE(Frame()->IsWindow());
  fw::test::ProcessEvents();
  EXPECT_FALSE(EditorOf(kTropical)->IsIconic());
  EXPECT_EQ(InFront(), EditorOf(kTropical));
  services.messageBoxes->Expect(fw::IDNO, "Do you want to save?");
  Command(fw::CM_CLOSECHILDREN);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
}

}  // namespace
