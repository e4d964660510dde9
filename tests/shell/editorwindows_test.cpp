// Species editors among other windows on the default data: a range error at a change of group
// keeps the user's place.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "shell/editspecies.h"
#include "speciesfixture.h"

namespace {

using speciestest::ProgramOnDefaultData;
using speciestest::TypeInto;

constexpr const char* kTemperate = "Example temperate insect";  // DV0 8, DV1 16

class EditorWindows : public ProgramOnDefaultData {
 protected:
  void SetUp() override {
    StartProgram();
    fw::test::ActivateWindow(Frame()->GetWidget());
  }
  float Stored(const std::string& name, int param) const { return Store()->GetSpecies(IdOf(name))->GetParam(param); }
};

// A range error as the user chooses another group brings back the group, the parameter being
// edited and its stored value, with the focus in the value field; the next number typed goes
// to that parameter.
TEST_F(EditorWindows, ARangeErrorAtAGroupChangeKeepsTheParameter) {
  struct Case {
    int key;  // pressed in the group list
  };
  const Case cases[] = {{.key = Qt::Key_Down}, {.key = Qt::Key_End}};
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
    fw::test::PressKey(Frame()->GetWidget(), c.key);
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

}  // namespace
