// MDI frame, client and children: command routing and disabled items, broadcasts to MDI
// children passed on to hosted dialogs, and a vetoed deactivation.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/resourceregistry.h"
#include "windowtest.h"

namespace {

using namespace fw;

constexpr std::uint32_t UM_TEST = WM_USER + 100;

void RegisterResources() {
  MenuTemplate menu;
  menu.name = "TEST_MENU";
  menu.popups = {{"&File", 0, {{"&Open", 801, {}}, {"&Print...", 805, {}}, {"Print &Selection...", 806, {}}}},
                 {"&Window", 0, {{"&Cascade", CM_CASCADECHILDREN, {}}}},
                 {"&Help", 0, {{"&About...", 906, {}}}}};
  ResourceRegistry::Instance().AddMenu(menu);
  MenuTemplate childMenu;
  childMenu.name = "CHILD_MENU";
  childMenu.popups = {{"&Table", 0, {{"&Copy", 880, {}}}}};
  ResourceRegistry::Instance().AddMenu(childMenu);
  DialogTemplate d;
  d.name = "HOSTED_DLG";
  d.width = 100;
  d.height = 60;
  d.controls = {{IDOK, ControlKind::PushButton, "&Close", 0, 10, 10, 40, 14}};
  ResourceRegistry::Instance().AddDialog(d);
}

class TestApp : public Application {
 public:
  TestApp() : Application("TESTAPP") {
    OnCommand(801, [this] { ++appOpens; });
    OnCommand(906, [this] { ++appAbouts; });
  }
  void InitMainWindow() override {
    client = new MdiClient;
    frame = new MdiFrame("Frame", client);
    frame->SetMenuDescr(MenuDescr("TEST_MENU", 1, 0, 0, 0, 1, 1));
    SetMainWindow(frame);
  }
  MdiClient* client = nullptr;
  MdiFrame* frame = nullptr;
  int appOpens = 0;
  int appAbouts = 0;
};

class CountingDialog : public Dialog {
 public:
  explicit CountingDialog(Window* parent) : Dialog(parent, "HOSTED_DLG") {
    OnMessage(UM_TEST, [this](WParam w, LParam) -> LResult {
      received += static_cast<int>(w);
      return 1;
    });
  }
  int received = 0;
};

class Editor : public MdiChild {
 public:
  Editor(MdiClient& client, const char* title) : MdiChild(client, title) {}
  void EvMDIActivate(MdiChild* activated, MdiChild* deactivated) override {
    if (deactivated == this && activated != this) {
      ++deactivations;
      if (refuse) RefuseDeactivation();
    }
  }
  bool refuse = false;
  int deactivations = 0;
};

class MdiTest : public test::WindowTest {
 protected:
  void SetUp() override {
    RegisterResources();
    app = std::make_unique<TestApp>();
    app->InitInstance();
  }
  void TearDown() override {
    app.reset();
    test::WindowTest::TearDown();
  }
  std::unique_ptr<TestApp> app;
};

TEST_F(MdiTest, UnhandledCommandDisabledAndChildHandlerWins) {
  MdiFrame& frame = *app->frame;
  EXPECT_TRUE(frame.IsMenuItemEnabled(801));   // the application handles it
  EXPECT_FALSE(frame.IsMenuItemEnabled(805));  // nobody does
  EXPECT_FALSE(frame.IsMenuItemEnabled(806));
  EXPECT_TRUE(frame.IsMenuItemEnabled(CM_CASCADECHILDREN));  // the client does

  auto* child = new MdiChild(*app->client, "Printing child");
  int childOpens = 0, prints = 0;
  child->OnCommand(801, [&] { ++childOpens; });
  child->OnCommand(805, [&] { ++prints; });
  child->Create();
  EXPECT_TRUE(frame.IsMenuItemEnabled(805));
  EXPECT_TRUE(frame.RouteCommand(801));
  EXPECT_EQ(childOpens, 1);
  EXPECT_EQ(app->appOpens, 0);
  EXPECT_TRUE(frame.RouteCommand(906));
  EXPECT_EQ(app->appAbouts, 1);
  EXPECT_FALSE(frame.RouteCommand(806));
}

TEST_F(MdiTest, CommandEnablerDecides) {
  auto* child = new MdiChild(*app->client, "Child");
  bool writable = false;
  child->OnCommand(805, [] {});
  child->OnCommandEnable(805, [&](CommandEnabler& ce) { ce.Enable(writable); });
  child->Create();
  EXPECT_FALSE(app->frame->IsMenuItemEnabled(805));
  writable = true;
  EXPECT_TRUE(app->frame->IsMenuItemEnabled(805));
}

TEST_F(MdiTest, ChildMenuMergedWhileActive) {
  EXPECT_EQ(app->frame->MenuTitles(), (std::vector<std::string>{"&File", "&Window", "&Help"}));
  auto* child = new MdiChild(*app->client, "Table");
  child->SetMenuDescr(MenuDescr("CHILD_MENU", 0, 0, 0, 1, 0, 0));
  child->Create();
  EXPECT_EQ(app->frame->MenuTitles(), (std::vector<std::string>{"&File", "&Table", "&Window", "&Help"}));
  child->CloseWindow();
  test::ProcessEvents();
  EXPECT_EQ(app->frame->MenuTitles(), (std::vector<std::string>{"&File", "&Window", "&Help"}));
}

TEST_F(MdiTest, BroadcastReachesOnlyMdiChildrenAndHostedDialogs) {
  auto* hosted = new CountingDialog(nullptr);
  auto* analysis = new MdiChild(*app->client, "Analysis", hosted, true);
  analysis->Create();
  auto* plain = new MdiChild(*app->client, "Plain");
  int plainReceived = 0;
  plain->OnMessage(UM_TEST, [&](WParam, LParam) -> LResult { return ++plainReceived; });
  plain->Create();
  // A modeless dialog over the frame is not a child of the client.
  CountingDialog outside(app->frame);
  outside.Create();

  app->client->BroadcastMessage(UM_TEST, 5);
  EXPECT_EQ(hosted->received, 5);
  EXPECT_EQ(plainReceived, 1);
  EXPECT_EQ(outside.received, 0);
  // The hosted dialog fills the child: the child takes its size.
  EXPECT_GE(analysis->GetWidget()->width(), hosted->GetWidget()->width());
  outside.Destroy();
}

TEST_F(MdiTest, HostedDialogOkClosesTheChild) {
  class Hosted : public Dialog {
   public:
    using Dialog::Dialog;
    void CmOk() override { Parent()->PostMessage(WM_CLOSE); }
  };
  auto* hosted = new Hosted(nullptr, "HOSTED_DLG");
  auto* child = new MdiChild(*app->client, "Analysis", hosted, true);
  child->Create();
  std::weak_ptr<int> life = child->LifeToken();
  hosted->PressButton(IDOK);
  EXPECT_TRUE(test::ProcessEventsUntil([&] { return life.expired(); }));
  EXPECT_TRUE(app->client->MdiChildren().empty());
}

TEST_F(MdiTest, VetoedDeactivationReactivatesTheChild) {
  auto* editor = new Editor(*app->client, "Editor");
  editor->Create();
  auto* other = new MdiChild(*app->client, "Other");
  other->Create();
  app->client->Activate(editor);
  ASSERT_EQ(app->client->GetActiveMdiChild(), editor);

  editor->refuse = true;
  app->client->Activate(other);
  EXPECT_TRUE(test::ProcessEventsUntil([&] { return app->client->GetActiveMdiChild() == editor; }));
  EXPECT_GE(editor->deactivations, 1);

  editor->refuse = false;
  app->client->Activate(other);
  test::ProcessEvents();
  EXPECT_EQ(app->client->GetActiveMdiChild(), other);
}

TEST_F(MdiTest, CloseAllAsksEveryChild) {
  class Refusing : public MdiChild {
   public:
    using MdiChild::MdiChild;
    bool CanClose() override { return allow; }
    bool allow = false;
  };
  auto* first = new MdiChild(*app->client, "First");
  first->Create();
  auto* second = new Refusing(*app->client, "Second");
  second->Create();
  EXPECT_TRUE(app->frame->RouteCommand(CM_CLOSECHILDREN));
  EXPECT_EQ(app->client->MdiChildren().size(), 2u);  // one refused: none closes
  second->allow = true;
  app->frame->RouteCommand(CM_CLOSECHILDREN);
  EXPECT_TRUE(app->client->MdiChildren().empty());
}

TEST_F(MdiTest, PostedMessageDroppedWhenWindowIsGone) {
  auto* child = new MdiChild(*app->client, "Short-lived");
  int received = 0;
  child->OnMessage(UM_TEST, [&](WParam, LParam) -> LResult { return ++received; });
  child->Create();
  child->PostMessage(UM_TEST);
  delete child;
  test::ProcessEvents();
  EXPECT_EQ(received, 0);
}

}  // namespace
