// MDI-hosted dialogs: OK closes the child through its own close, and a maximised dialog child
// returns to its dialog-sized state.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/application.h"
#include "platform/resourceregistry.h"
#include "resources/resources.h"
#include "shell/dialogbases.h"
#include "windowtest.h"

namespace {

// Hosts a small two-button dialog in MDI children of a real frame and checks how child and dialog
// act on each other. The fixture registers the TEST_CONTROL template, then builds client, frame
// and main window, so each test only adds a dialog wrapped in a child. One test presses the
// dialog's buttons and watches whether the child survives; the other maximises the child's widget
// and compares sizes.
class HostTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    fw::DialogTemplate d;
    d.name = "TEST_CONTROL";
    d.width = 120;
    d.height = 80;
    d.controls = {{fw::IDOK, fw::ControlKind::PushButton, "&Close", 0, 10, 10, 40, 14},
                  {fw::IDHELP, fw::ControlKind::PushButton, "&Help", 0, 60, 10, 40, 14}};
    fw::ResourceRegistry::Instance().AddDialog(d);
    client = new fw::MdiClient;
    frame = new fw::MdiFrame("VELDRIX", client);
    app.SetMainWindow(frame);
    frame->Create();
    frame->Show();
  }
  fw::Application app{"VDWIN"};
  fw::MdiClient* client = nullptr;
  fw::MdiFrame* frame = nullptr;
};

// Counts each close request and answers it from allow, so a test can refuse first and agree later.
class Refusing : public TMDIChildDlg {
 public:
  using TMDIChildDlg::TMDIChildDlg;
  bool CanClose() override {
    ++asked;
    return allow;
  }
  int asked = 0;
  bool allow = false;
};

TEST_F(HostTest, OkClosesTheChildThroughItsCanClose) {
  MDIDlgGlyph::SetDefaultHelpFile("vdhelp.hlp");
  auto* dialog = new MDIDlgGlyph(nullptr, "TEST_CONTROL", 0);
  auto* child = new Refusing(*client, "Compare Locations", dialog, true);
  child->Create();
  // The token expires with the child, so the test can detect its destruction without touching a
  // dangling pointer.
  std::weak_ptr<int> life = child->LifeToken();
  dialog->PressButton(fw::IDHELP);
  ASSERT_EQ(services.help->calls.size(), 1u);
  EXPECT_EQ(services.help->calls[0].command, fw::HELP_CONTENTS);

  dialog->PressButton(fw::IDOK);
  fw::test::ProcessEvents();
  EXPECT_EQ(child->asked, 1);
  EXPECT_FALSE(life.expired());  // refused: still open
  child->allow = true;
  dialog->PressButton(fw::IDOK);
  EXPECT_TRUE(fw::test::ProcessEventsUntil([&] { return life.expired(); }));
}

TEST_F(HostTest, MaximisedDialogChildReturnsToItsSize) {
  auto* dialog = new MDIDlgGlyph(nullptr, "TEST_CONTROL", 0);
  auto* child = new TMDIChildDlg(*client, "Compare Years", dialog, true);
  child->Create();
  QWidget* sub = child->GetWidget();
  QSize size = sub->size();
  // The size was taken before this call, and the checks wait until pending events have run.
  sub->showMaximized();
  fw::test::ProcessEvents();
  EXPECT_FALSE(sub->isMaximized());
  EXPECT_EQ(sub->size(), size);
}

}  // namespace
