// Dialog templates, controls by id, record transfer with text limits, scripted message boxes
// and modal dialogs, and the watchdog for a modal dialog left open.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <cstring>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialogbuilder.h"
#include "platform/resourceregistry.h"
#include "windowtest.h"

namespace {

using namespace fw;

void RegisterTestDialog() {
  DialogTemplate d;
  d.name = "TEST_DLG";
  d.caption = "Test";
  d.width = 200;
  d.height = 120;
  d.controls = {
      {101, ControlKind::Edit, "", 0, 10, 10, 80, 12},
      {102, ControlKind::CheckBox, "&Check", 0, 10, 30, 80, 12},
      {103, ControlKind::Edit, "", 0, 10, 50, 80, 12},
      {104, ControlKind::ListBox, "", style::Sorted, 100, 10, 80, 60},
      {105, ControlKind::RadioButton, "A", style::Group, 10, 70, 40, 12},
      {106, ControlKind::RadioButton, "B", 0, 10, 84, 40, 12},
      {-1, ControlKind::Static, "label", 0, 60, 70, 30, 10},
      {107, ControlKind::Static, "&Winter && summer", 0, 60, 84, 60, 10},
      {IDOK, ControlKind::DefPushButton, "&OK", 0, 100, 90, 40, 14},
      {IDCANCEL, ControlKind::PushButton, "&Cancel", 0, 150, 90, 40, 14},
  };
  ResourceRegistry::Instance().AddDialog(d);
}

// The record follows the order the controls are made in.
struct TestRecord {
  char name[6];
  std::int32_t checked;
  char value[10];
  ListBoxData list;
  std::int32_t a;
  std::int32_t b;
};

class TestDialog : public Dialog {
 public:
  explicit TestDialog(Window* parent) : Dialog(parent, "TEST_DLG") {
    name = new Edit(this, 101, 6);
    check = new CheckBox(this, 102);
    value = new Edit(this, 103, 10);
    list = new ListBox(this, 104);
    a = new RadioButton(this, 105);
    b = new RadioButton(this, 106);
  }
  Edit* name;
  CheckBox* check;
  Edit* value;
  ListBox* list;
  RadioButton* a;
  RadioButton* b;
};

class DialogTest : public test::WindowTest {
 protected:
  void SetUp() override { RegisterTestDialog(); }
};

TEST_F(DialogTest, TemplateBuildsControlsFoundById) {
  TestDialog dialog(nullptr);
  ASSERT_TRUE(dialog.Create());
  for (int id : {101, 102, 103, 104, 105, 106, IDOK, IDCANCEL}) {
    QWidget* w = dialog.ControlWidget(id);
    ASSERT_NE(w, nullptr) << id;
    EXPECT_EQ(w->objectName().toInt(), id);
    EXPECT_GT(w->width(), 0);
  }
  EXPECT_NE(qobject_cast<QLineEdit*>(dialog.ControlWidget(101)), nullptr);
  EXPECT_NE(qobject_cast<QListWidget*>(dialog.ControlWidget(104)), nullptr);
  EXPECT_EQ(dialog.GetControlText(102), "&Check");
  // A label's access-key mark is not shown; a doubled one is a literal '&'.
  EXPECT_EQ(dialog.GetControlText(107), "Winter & summer");
  EXPECT_EQ(dialog.ChildWithId(104), dialog.list);
  // Dialog units scale with the font: the wider control is wider on screen.
  EXPECT_GT(dialog.ControlWidget(104)->geometry().left(), dialog.ControlWidget(101)->geometry().right());
  dialog.Destroy();
}

TEST_F(DialogTest, TransferRoundTripHonoursTextLimits) {
  TestRecord record{};
  std::strcpy(record.name, "Alpha");  // five characters fit a limit of six
  record.checked = 1;
  std::strcpy(record.value, "12.5");
  record.list.AddString("pear");
  record.list.AddString("apple", true);
  record.list.AddString("fig");
  record.a = 1;
  record.b = 1;  // both set from the record: setting one does not clear the other
  TestDialog dialog(nullptr);
  dialog.SetTransferBuffer(&record, sizeof record);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.name->GetText(), "Alpha");
  EXPECT_EQ(dialog.check->GetCheck(), BF_CHECKED);
  EXPECT_EQ(dialog.list->GetString(0), "apple");  // a sorted list sorts the record's strings
  EXPECT_EQ(dialog.list->GetSelString(), "apple");
  EXPECT_EQ(dialog.a->GetCheck(), BF_CHECKED);
  EXPECT_EQ(dialog.b->GetCheck(), BF_CHECKED);

  // The user types more than the limit allows: the edit keeps five characters.
  qobject_cast<QLineEdit*>(dialog.ControlWidget(101))->setText("Bravissimo");
  dialog.value->SetText("0123456789ABC");
  dialog.check->Uncheck();
  dialog.list->SetSelIndex(2);
  dialog.a->Click();  // a click checks A and clears B
  dialog.CmOk();
  EXPECT_STREQ(record.name, "Bravi");
  EXPECT_STREQ(record.value, "012345678");
  EXPECT_EQ(record.checked, 0);
  ASSERT_EQ(record.list.strings.size(), 3u);
  EXPECT_EQ(record.list.GetSelString(), "pear");
  EXPECT_EQ(record.a, 1);
  EXPECT_EQ(record.b, 0);
}

TEST_F(DialogTest, ScriptedMessageBoxAnswers) {
  struct Case {
    unsigned flags;
    int answer;
  };
  for (Case c : {Case{MB_YESNO, IDYES}, Case{MB_YESNO, IDNO}, Case{MB_YESNOCANCEL, IDCANCEL}}) {
    services.messageBoxes->Expect(c.answer, "Continue");
    EXPECT_EQ(MessageBox(nullptr, "Continue with Delete?", "VELDRIX", c.flags | MB_ICONEXCLAMATION), c.answer);
  }
  ASSERT_EQ(services.messageBoxes->Shown().size(), 3u);
  EXPECT_EQ(services.messageBoxes->Shown()[2].flags & MB_BUTTONMASK, MB_YESNOCANCEL);
}

TEST_F(DialogTest, UnexpectedMessageBoxFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(MessageBox(nullptr, "Surprise", "VELDRIX", MB_OK), "unexpected message box");
}

TEST_F(DialogTest, ModalDialogDrivenByScriptOfItsResourceName) {
  TestRecord record{};
  std::strcpy(record.name, "x");
  services.OnModal("TEST_DLG", [](Dialog& dialog) {
    dialog.SetControlText(101, "Delta");
    dialog.SetControlCheck(102, true);
    dialog.PressButton(IDOK);
  });
  TestDialog dialog(nullptr);
  dialog.SetTransferBuffer(&record, sizeof record);
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_STREQ(record.name, "Delta");
  EXPECT_EQ(record.checked, 1);
  EXPECT_FALSE(dialog.IsWindow());

  services.OnModal("TEST_DLG", [](Dialog& dialog) { dialog.PressButton(IDCANCEL); });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_STREQ(record.name, "Delta");  // Cancel transfers nothing out
}

TEST_F(DialogTest, WatchdogClosesModalLeftOpenAndFails) {
  int saved = GetTestHooks().modalWatchdogMs;
  GetTestHooks().modalWatchdogMs = 100;
  TestDialog dialog(nullptr);
  int result = 0;
  EXPECT_NONFATAL_FAILURE(result = dialog.Execute(), "left open");
  EXPECT_EQ(result, IDCANCEL);
  GetTestHooks().modalWatchdogMs = saved;
}

TEST_F(DialogTest, ValidatorRefusesKeystrokesAndKeepsDialogOpen) {
  class Digits : public FilterValidator {
   public:
    Digits() : FilterValidator("0-9") {}
    bool IsValid(const std::string& text) const override { return !text.empty() && FilterValidator::IsValid(text); }
    void Error(Window*) override { ++errors; }
    int errors = 0;
  };
  TestDialog dialog(nullptr);
  auto* digits = new Digits;
  dialog.value->SetValidator(digits);
  ASSERT_TRUE(dialog.Create());
  auto* edit = qobject_cast<QLineEdit*>(dialog.ControlWidget(103));
  for (QChar c : QString("12a3")) edit->insert(QString(c));  // the letter is refused as it is typed
  EXPECT_EQ(edit->text(), "123");
  edit->clear();
  dialog.CmOk();  // the empty text fails: the error is reported and the dialog stays
  EXPECT_EQ(digits->errors, 1);
  EXPECT_TRUE(dialog.IsWindow());
  dialog.Destroy();
}

}  // namespace
