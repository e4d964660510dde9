// Dialog templates, controls by id, record transfer with text limits, scripted message boxes
// and modal dialogs, and the watchdog for a modal dialog left open.
#include "platform/dialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <cstring>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogbuilder.h"
#include "platform/resourceregistry.h"
#include "windowtest.h"

namespace {

using namespace fw;

void RegisterDialog(const char* name, const char* caption, int height, std::vector<ControlTemplate> controls) {
  DialogTemplate d;
  d.name = name;
  d.caption = caption;
  d.width = 200;
  d.height = height;
  d.controls = std::move(controls);
  ResourceRegistry::Instance().AddDialog(d);
}

void RegisterTestDialog() {
  RegisterDialog("TEST_DLG", "Test", 120,
                 {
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
                 });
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

// Labels and group boxes with access keys, and two radio groups.
void RegisterKeysDialog() {
  RegisterDialog("KEYS_DLG", "Keys", 140,
                 {
                     {211, ControlKind::Static, "&Winter:", 0, 10, 10, 40, 10},
                     {201, ControlKind::Edit, "", 0, 50, 8, 60, 12},
                     {-1, ControlKind::GroupBox, "&Group", 0, 6, 24, 120, 30},
                     {202, ControlKind::CheckBox, "Check", 0, 12, 36, 80, 12},
                     {203, ControlKind::RadioButton, "One", style::Group, 10, 60, 40, 12},
                     {204, ControlKind::RadioButton, "Two", 0, 10, 74, 40, 12},
                     {205, ControlKind::RadioButton, "Three", 0, 10, 88, 40, 12},
                     {206, ControlKind::RadioButton, "Four", style::Group, 60, 60, 40, 12},
                     {207, ControlKind::RadioButton, "Five", 0, 60, 74, 40, 12},
                     {IDOK, ControlKind::DefPushButton, "&OK", 0, 150, 10, 40, 14},
                     {208, ControlKind::Static, "Last &one", 0, 150, 40, 40, 10},
                 });
}

class DialogTest : public test::WindowTest {
 protected:
  void SetUp() override {
    RegisterTestDialog();
    RegisterKeysDialog();
  }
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
  // A label keeps its access-key mark (shown as an underlined letter) when a control follows it
  // to take the focus; a doubled one is a literal '&'.
  EXPECT_EQ(dialog.GetControlText(107), "&Winter && summer");
  EXPECT_EQ(dialog.ChildWithId(104), dialog.list);
  // Dialog units scale with the font: the wider control is wider on screen.
  EXPECT_GT(dialog.ControlWidget(104)->geometry().left(), dialog.ControlWidget(101)->geometry().right());
  dialog.Destroy();
}

TEST_F(DialogTest, AccessKeysOfLabelsAndGroupBoxesFocusTheNextControl) {
  Dialog dialog(nullptr, "KEYS_DLG");
  ASSERT_TRUE(dialog.Create());
  test::ActivateWindow(dialog.GetWidget());
  auto* label = qobject_cast<QLabel*>(dialog.ControlWidget(211));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "&Winter:");
  EXPECT_EQ(label->buddy(), dialog.ControlWidget(201));
  // A mark with no control after it to focus is not shown at all.
  EXPECT_EQ(dialog.GetControlText(208), "Last one");

  struct Case {
    int key;
    int focused;
  };
  const Case cases[] = {
      {.key = Qt::Key_W, .focused = 201},  // label
      {.key = Qt::Key_G, .focused = 202},  // group box: its first control
      {.key = Qt::Key_W, .focused = 201},
  };
  for (const Case& c : cases) {
    test::PressKey(dialog.GetWidget(), c.key, Qt::AltModifier, QString(QChar(c.key).toLower()));
    EXPECT_EQ(test::FocusedControlId(), c.focused) << char(c.key);
  }
  dialog.Destroy();
}

TEST_F(DialogTest, RadioGroupIsOneTabStopAndArrowKeysMoveWithinIt) {
  Dialog dialog(nullptr, "KEYS_DLG");
  ASSERT_TRUE(dialog.Create());
  qobject_cast<QAbstractButton*>(dialog.ControlWidget(204))->setChecked(true);  // as a transfer sets it
  test::ActivateWindow(dialog.GetWidget());
  dialog.ControlWidget(201)->setFocus();
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) {
    test::PressKey(dialog.GetWidget(), Qt::Key_Tab);
    order.push_back(test::FocusedControlId());
  }
  // The checked button stands for its group, the first button for a group with none checked.
  EXPECT_EQ(order, (std::vector<int>{202, 204, 206, IDOK, 201}));

  struct Case {
    int from;
    int key;
    int to;  // focused and checked afterwards
  };
  const Case cases[] = {
      {.from = 204, .key = Qt::Key_Down, .to = 205},
      {.from = 205, .key = Qt::Key_Down, .to = 203},  // wraps to the top of the group
      {.from = 203, .key = Qt::Key_Up, .to = 205},
      {.from = 205, .key = Qt::Key_Left, .to = 204},
      {.from = 206, .key = Qt::Key_Right, .to = 207},  // the other group stays on its own
  };
  for (const Case& c : cases) {
    dialog.ControlWidget(c.from)->setFocus();
    test::PressKey(dialog.GetWidget(), c.key);
    EXPECT_EQ(test::FocusedControlId(), c.to) << c.from;
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialog.ControlWidget(c.to))->isChecked()) << c.from;
  }
  // One button of each group is checked, and only it is the group's Tab stop.
  for (int id : {203, 204, 205, 206, 207}) {
    auto* radio = qobject_cast<QAbstractButton*>(dialog.ControlWidget(id));
    EXPECT_EQ(radio->isChecked(), id == 204 || id == 207) << id;
    EXPECT_EQ(bool(radio->focusPolicy() & Qt::TabFocus), radio->isChecked()) << id;
  }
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
