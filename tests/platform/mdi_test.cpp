// MDI frame, client and children: command routing and disabled items, broadcasts to MDI
// children passed on to hosted dialogs, a vetoed deactivation, and the kinds of children:
// hidden until shown, self-painting, with icon and initial rectangle, fitted to a hosted dialog.
#include "platform/mdi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QTest>
#include <ostream>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/resourceregistry.h"
#include "windowtest.h"

// Geometry in failure messages as x,y wxh.
inline void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << "x" << s.height(); }

namespace {

using namespace fw;

constexpr std::uint32_t UM_TEST = WM_USER + 100;

void RegisterResources() {
  MenuTemplate menu;
  menu.name = "TEST_MENU";
  menu.popups = {{"&File", 0, {{"&Open", 801, {}}, {"&Print...", 805, {}}, {"Print &Selection...", 806, {}}}},
                 {"&Window",
                  0,
                  {{"&Cascade", CM_CASCADECHILDREN, {}},
                   {"&Tile", CM_TILECHILDREN, {}},
                   {"Arrange &icons", CM_ARRANGEICONS, {}},
                   {"Close &all", CM_CLOSECHILDREN, {}}}},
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
  ResourceRegistry::Instance().AddPicture("ICON_TEST", [] {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    return picture;
  });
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

// The window commands are there only while a child is shown: not before the first, nor for one
// made hidden until it is filled, nor after the last has closed.
TEST_F(MdiTest, WindowCommandsEnabledOnlyWhileAChildIsShown) {
  const int commands[] = {CM_CASCADECHILDREN, CM_TILECHILDREN, CM_ARRANGEICONS, CM_CLOSECHILDREN};
  auto expectEnabled = [&](bool enabled, const char* when) {
    for (int command : commands) EXPECT_EQ(app->frame->IsMenuItemEnabled(command), enabled) << command << " " << when;
  };
  expectEnabled(false, "with no child");
  auto* filling = new MdiChild(*app->client, "Filling");
  filling->SetVisibleOnCreate(false);
  ASSERT_TRUE(filling->Create());
  expectEnabled(false, "with a hidden child");
  filling->ShowWindow(SW_MINIMIZE);
  test::ProcessEvents();
  expectEnabled(true, "with a minimised child");
  auto* other = new MdiChild(*app->client, "Other");
  ASSERT_TRUE(other->Create());
  expectEnabled(true, "with two children");
  app->frame->RouteCommand(CM_CLOSECHILDREN);
  test::ProcessEvents();
  expectEnabled(false, "after Close all");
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
  // The menu bar keeps no popups of the menus it showed before: switching windows often would
  // otherwise fill memory with them.
  auto keptPopups = [&] {
    QMenuBar* bar = app->frame->MenuBar();
    return bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size();
  };
  EXPECT_EQ(app->frame->MenuTitles(), (std::vector<std::string>{"&File", "&Window", "&Help"}));
  auto* child = new MdiChild(*app->client, "Table");
  child->SetMenuDescr(MenuDescr("CHILD_MENU", 0, 0, 0, 1, 0, 0));
  child->Create();
  EXPECT_EQ(app->frame->MenuTitles(), (std::vector<std::string>{"&File", "&Table", "&Window", "&Help"}));
  auto* other = new MdiChild(*app->client, "Plain");
  other->Create();
  for (int i = 0; i < 5; ++i) {
    app->client->Activate(child);
    app->client->Activate(other);
  }
  test::ProcessEvents();
  EXPECT_EQ(keptPopups(), 3);
  other->CloseWindow();
  child->CloseWindow();
  test::ProcessEvents();
  EXPECT_EQ(app->frame->MenuTitles(), (std::vector<std::string>{"&File", "&Window", "&Help"}));
  EXPECT_EQ(keptPopups(), 3);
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

// The MDI system keys, pressed where the focus is (a control of a hosted dialog, a child that
// paints itself): Ctrl+F6 and Ctrl+Shift+F6 go round the shown children in the order they were
// made, a hidden one left out; Ctrl+F4 closes the active child through its own close question.
TEST_F(MdiTest, SystemKeysActivateTheNextChildAndCloseTheActiveOne) {
  class Asking : public MdiChild {
   public:
    using MdiChild::MdiChild;
    bool CanClose() override {
      ++asked;
      return allow;
    }
    bool allow = false;
    int asked = 0;
  };
  auto* first = new MdiChild(*app->client, "First", new CountingDialog(nullptr));
  first->Create();
  auto* hidden = new MdiChild(*app->client, "Hidden");
  hidden->SetVisibleOnCreate(false);
  hidden->Create();
  auto* second = new Asking(*app->client, "Second");
  second->Create();
  auto* third = new MdiChild(*app->client, "Third");
  third->Create();
  test::ProcessEvents();
  QApplication::setActiveWindow(app->frame->GetWidget());
  auto key = [this](int k, Qt::KeyboardModifiers modifiers) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : app->frame->GetWidget(), static_cast<Qt::Key>(k), modifiers);
    test::ProcessEvents();
  };
  auto active = [this] { return app->client->GetActiveMdiChild(); };
  app->client->Activate(first);
  test::ProcessEvents();
  ASSERT_EQ(active(), first);
  const struct {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    MdiChild* next;
  } steps[] = {
      {.what = "next, the hidden one left out", .modifiers = Qt::ControlModifier, .next = second},
      {.what = "next", .modifiers = Qt::ControlModifier, .next = third},
      {.what = "next after the last: the first", .modifiers = Qt::ControlModifier, .next = first},
      {.what = "previous before the first: the last",
       .modifiers = Qt::ControlModifier | Qt::ShiftModifier,
       .next = third},
      {.what = "previous", .modifiers = Qt::ControlModifier | Qt::ShiftModifier, .next = second},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    key(Qt::Key_F6, step.modifiers);
    EXPECT_EQ(active(), step.next);
  }
  ASSERT_EQ(active(), second);
  std::weak_ptr<int> secondLife = second->LifeToken();
  key(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(second->asked, 1);
  EXPECT_EQ(app->client->MdiChildren().size(), 4u);  // it said no
  second->allow = true;
  key(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_TRUE(test::ProcessEventsUntil([&] { return secondLife.expired(); }));
  EXPECT_EQ(app->client->MdiChildren().size(), 3u);
  EXPECT_TRUE(hidden->IsWindow());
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

// A child that draws its own client area: a red square in the top-left corner, and a record
// of what reached it.
class Chart : public MdiChild {
 public:
  Chart(MdiClient& client, const char* title) : MdiChild(client, title) {}
  void Paint(DC& dc, bool, const Rect&) override {
    ++paints;
    paintedClient = GetClientRect();
    dc.FillRect(Rect{0, 0, 20, 20}, Brush(Color::Rgb(255, 0, 0)));
  }
  void EvSize(int type, const Size& size) override {
    sizes.push_back(size);
    sizeTypes.push_back(type);
  }
  void EvLButtonDown(unsigned keys, const Point& p) override { events.push_back("down " + Str(p) + Keys(keys)); }
  void EvLButtonUp(unsigned keys, const Point& p) override { events.push_back("up " + Str(p) + Keys(keys)); }
  void EvRButtonDown(unsigned keys, const Point& p) override { events.push_back("right " + Str(p) + Keys(keys)); }
  void EvKeyDown(unsigned key, unsigned, unsigned) override { events.push_back("key " + std::to_string(key)); }
  QWidget* Area() const { return qobject_cast<QMdiSubWindow*>(GetWidget())->widget(); }
  int paints = 0;
  Rect paintedClient;
  std::vector<Size> sizes;
  std::vector<int> sizeTypes;
  std::vector<std::string> events;

 private:
  static std::string Str(const Point& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  static std::string Keys(unsigned keys) { return (keys & MK_SHIFT) ? " shift" : ""; }
};

TEST_F(MdiTest, HiddenChildStaysHiddenAndInactiveUntilShown) {
  auto* first = new MdiChild(*app->client, "First");
  first->Create();
  auto* table = new MdiChild(*app->client, "Table");
  table->SetVisibleOnCreate(false);
  table->SetMenuDescr(MenuDescr("CHILD_MENU", 0, 0, 0, 1, 0, 0));
  ASSERT_TRUE(table->Create());
  test::ProcessEvents();
  EXPECT_FALSE(table->IsVisible());
  EXPECT_EQ(app->client->GetActiveMdiChild(), first);
  EXPECT_EQ(app->frame->MenuTitles(), (std::vector<std::string>{"&File", "&Window", "&Help"}));

  // Filled while hidden, then shown restored and activated through the client.
  table->SetCaption("Table: filled");
  table->ShowWindow(SW_RESTORE);
  app->client->PostMessage(WM_MDIACTIVATE, reinterpret_cast<WParam>(table));
  test::ProcessEvents();
  EXPECT_TRUE(table->IsVisible());
  EXPECT_FALSE(table->IsIconic());
  EXPECT_FALSE(table->IsZoomed());
  EXPECT_EQ(app->client->GetActiveMdiChild(), table);
  EXPECT_EQ(app->frame->MenuTitles(), (std::vector<std::string>{"&File", "&Table", "&Window", "&Help"}));
}

TEST_F(MdiTest, HiddenChildHostingAWindowStaysHiddenUntilShown) {
  auto* table = new MdiChild(*app->client, "Sheet", new Window(nullptr));
  table->SetVisibleOnCreate(false);
  ASSERT_TRUE(table->Create());
  test::ProcessEvents();
  EXPECT_FALSE(table->IsVisible());
  table->ShowWindow(SW_RESTORE);
  app->client->Activate(table);
  test::ProcessEvents();
  EXPECT_TRUE(table->IsVisible());
  EXPECT_TRUE(table->GetClientWindow()->IsVisible());
}

TEST_F(MdiTest, ShowCommandsMinimiseMaximiseAndRestore) {
  struct Case {
    int command;
    bool iconic;
    bool zoomed;
  };
  const Case cases[] = {
      {.command = SW_MINIMIZE, .iconic = true, .zoomed = false},
      {.command = SW_RESTORE, .iconic = false, .zoomed = false},
      {.command = SW_MAXIMIZE, .iconic = false, .zoomed = true},
      {.command = SW_SHOWNORMAL, .iconic = false, .zoomed = false},
      {.command = SW_HIDE, .iconic = false, .zoomed = false},
  };
  auto* child = new Chart(*app->client, "Chart");
  child->Create();
  for (const Case& c : cases) {
    child->ShowWindow(c.command);
    test::ProcessEvents();
    EXPECT_EQ(child->IsIconic(), c.iconic) << c.command;
    EXPECT_EQ(child->IsZoomed(), c.zoomed) << c.command;
    EXPECT_EQ(child->IsVisible(), c.command != SW_HIDE) << c.command;
  }
}

TEST_F(MdiTest, SelfPaintingChildPaintsItsClientAreaThroughTheDC) {
  auto* chart = new Chart(*app->client, "Chart");
  chart->SetInitialRect(Rect{10, 20, 310, 220});
  ASSERT_TRUE(chart->Create());
  test::ProcessEvents();
  Rect client = chart->GetClientRect();
  QImage shot = chart->Area()->grab().toImage();
  EXPECT_GE(chart->paints, 1);
  EXPECT_EQ(chart->paintedClient, client);
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_NE(shot.pixelColor(30, 30), QColor(255, 0, 0));
  // The client area lies inside the frame of the initial rectangle.
  EXPECT_LT(client.Width(), 300);
  EXPECT_LT(client.Height(), 200);
  EXPECT_GT(client.Width(), 250);
  EXPECT_GT(client.Height(), 150);

  // A size change reports the new client size and repaints.
  int paints = chart->paints;
  chart->MoveWindow(Rect{10, 20, 410, 320});
  test::ProcessEvents();
  ASSERT_FALSE(chart->sizes.empty());
  EXPECT_EQ(chart->sizes.back().cx, chart->GetClientRect().Width());
  EXPECT_EQ(chart->sizes.back().cy, chart->GetClientRect().Height());
  EXPECT_EQ(chart->sizeTypes.back(), SIZE_RESTORED);
  EXPECT_EQ(chart->GetClientRect().Width(), client.Width() + 100);
  chart->UpdateWindow();
  EXPECT_GT(chart->paints, paints);
}

TEST_F(MdiTest, SelfPaintingChildGetsMouseAndKeysInClientCoordinates) {
  auto* chart = new Chart(*app->client, "Chart");
  chart->Create();
  QWidget* area = chart->Area();
  auto mouse = [area](QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, QPointF(at), area->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), modifiers);
    QCoreApplication::sendEvent(area, &event);
  };
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(12, 34), Qt::NoModifier);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(13, 35), Qt::NoModifier);
  mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(40, 50), Qt::ShiftModifier);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &key);
  EXPECT_EQ(chart->events, (std::vector<std::string>{"down 12,34", "up 13,35", "right 40,50 shift",
                                                     "key " + std::to_string(VK_LEFT)}));
}

TEST_F(MdiTest, ChildIconAndInitialRectangle) {
  auto* child = new MdiChild(*app->client, "With icon");
  child->SetIcon("ICON_TEST");
  child->SetInitialRect(Rect{30, 40, 230, 190});
  ASSERT_TRUE(child->Create());
  test::ProcessEvents();
  QImage icon = child->GetWidget()->windowIcon().pixmap(16, 16).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixelColor(8, 8), QColor(0, 0, 255));
  EXPECT_EQ(child->GetIconName(), "ICON_TEST");
  Rect frame = child->GetWindowRect();
  Point origin = app->client->ClientToScreen(Point{0, 0});
  EXPECT_EQ(frame.left - origin.x, 30);
  EXPECT_EQ(frame.top - origin.y, 40);
  EXPECT_EQ(frame.Width(), 200);
  EXPECT_EQ(frame.Height(), 150);
}

// Windows of one icon share it, so that Qt keeps one copy of it scaled to a title bar rather than
// one more for every window ever shown.
TEST_F(MdiTest, ChildrenOfOneIconShareIt) {
  qint64 first = 0;
  for (int round = 0; round < 3; ++round) {
    auto* child = new MdiChild(*app->client, "With icon");
    child->SetIcon("ICON_TEST");
    ASSERT_TRUE(child->Create());
    const qint64 key = child->GetWidget()->windowIcon().cacheKey();
    if (round == 0) first = key;
    EXPECT_EQ(key, first) << "round " << round;
    child->Destroy();
    delete child;
    test::ProcessEvents();
  }
}

TEST_F(MdiTest, ChildFitsItsHostedDialogWhenTheDialogChangesSize) {
  struct Case {
    bool shrinkToClient;
    int widthChange;
    int heightChange;
  };
  const Case cases[] = {
      {.shrinkToClient = true, .widthChange = 120, .heightChange = 0},
      {.shrinkToClient = true, .widthChange = -40, .heightChange = 30},
      {.shrinkToClient = false, .widthChange = 80, .heightChange = 10},
  };
  for (const Case& c : cases) {
    auto* hosted = new CountingDialog(nullptr);
    auto* child = new MdiChild(*app->client, "Editor", hosted, c.shrinkToClient);
    ASSERT_TRUE(child->Create());
    test::ProcessEvents();
    Rect before = child->GetWindowRect();
    Rect dialog = hosted->GetWindowRect();
    EXPECT_EQ(child->GetClientRect().Width(), dialog.Width());
    // The dialog moves itself to 0,0 of its parent with a new size, as a dialog of several widths does.
    hosted->MoveWindow(Rect{0, 0, dialog.Width() + c.widthChange, dialog.Height() + c.heightChange});
    test::ProcessEvents();
    Rect after = child->GetWindowRect();
    EXPECT_EQ(after.Width(), before.Width() + c.widthChange) << c.widthChange;
    EXPECT_EQ(after.Height(), before.Height() + c.heightChange) << c.heightChange;
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // The dialog stays the whole client area, under the title bar.
    EXPECT_EQ(child->GetClientRect(), (Rect{0, 0, dialog.Width() + c.widthChange, dialog.Height() + c.heightChange}));
    EXPECT_EQ(hosted->ClientToScreen(Point{0, 0}), child->ClientToScreen(Point{0, 0}));
    delete child;
  }
}

TEST_F(MdiTest, ClientPaintsItsEmptyAreaThroughItsPaintHook) {
  class PaintingClient : public MdiClient {
   public:
    void Paint(DC& dc, bool, const Rect& rect) override {
      ++paints;
      painted = rect;
      dc.FillRect(Rect{0, 0, 10, 10}, Brush(Color::Rgb(0, 255, 0)));
    }
    int paints = 0;
    Rect painted;
  };
  auto* client = new PaintingClient;
  MdiFrame frame("Frame", client);
  ASSERT_TRUE(frame.Create());
  frame.Show();
  test::ProcessEvents();
  client->UpdateWindow();
  EXPECT_GE(client->paints, 1);
  Rect area = client->GetClientRect();
  EXPECT_GT(area.Width(), 0);
  EXPECT_EQ(client->painted, area);
  int paints = client->paints;
  client->Invalidate();
  test::ProcessEvents();
  EXPECT_GT(client->paints, paints);
}

TEST_F(MdiTest, BroadcastToMdiChildrenGoesToTheMainFramesClient) {
  auto* hosted = new CountingDialog(nullptr);
  auto* analysis = new MdiChild(*app->client, "Analysis", hosted, true);
  analysis->Create();
  // A child that closes another while the broadcast runs: the closed one is not reached.
  auto* closer = new MdiChild(*app->client, "Closer");
  auto* late = new MdiChild(*app->client, "Late");
  int lateReceived = 0;
  closer->OnMessage(UM_TEST, [&](WParam, LParam) -> LResult {
    delete late;
    return 0;
  });
  late->OnMessage(UM_TEST, [&](WParam, LParam) -> LResult { return ++lateReceived; });
  closer->Create();
  late->Create();
  BroadcastToMdiChildren(UM_TEST, 3);
  EXPECT_EQ(hosted->received, 3);
  EXPECT_EQ(lateReceived, 0);
  EXPECT_EQ(app->client->MdiChildren().size(), 2u);
}

QMdiArea* AreaOf(MdiClient& client) { return qobject_cast<QMdiArea*>(client.GetWidget()); }

// The child's frame in the coordinates of the client's visible area.
QRect InView(MdiChild& child) { return child.GetWidget()->geometry(); }

// Chooses the child in the list of open windows at the end of the Window menu.
void ChooseInWindowMenu(MdiFrame& frame, const std::string& caption) {
  frame.UpdateMenuItems();
  for (QAction* popup : frame.MenuBar()->actions())
    if (QMenu* menu = popup->menu())
      for (QAction* item : menu->actions())
        if (item->text().endsWith(QString::fromStdString(" " + caption))) {
          item->trigger();
          return;
        }
  ADD_FAILURE() << caption << " is not in the Window menu";
}

// A child moved beyond the client's edge (the frame narrowed, a window dragged away) is reached
// by the client's scroll bars, and choosing it in the Window menu scrolls it into view.
TEST_F(MdiTest, ChildOutsideTheViewIsScrolledToOnActivation) {
  app->frame->GetWidget()->setGeometry(40, 30, 800, 600);
  test::ProcessEvents();
  QMdiArea* area = AreaOf(*app->client);
  auto* near = new MdiChild(*app->client, "Near");
  near->SetInitialRect(Rect{10, 10, 310, 210});
  ASSERT_TRUE(near->Create());
  auto* far = new MdiChild(*app->client, "Far");
  far->SetInitialRect(Rect{20, 20, 320, 220});
  ASSERT_TRUE(far->Create());
  const QRect view = area->viewport()->rect();
  far->MoveWindow(Rect{view.width() + 250, view.height() + 120, view.width() + 550, view.height() + 320});
  app->client->Activate(near);
  test::ProcessEvents();
  ASSERT_FALSE(area->viewport()->rect().intersects(InView(*far)));
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(area->verticalScrollBar()->isVisible());

  ChooseInWindowMenu(*app->frame, "Far");
  test::ProcessEvents();
  EXPECT_EQ(app->client->GetActiveMdiChild(), far);
  EXPECT_TRUE(area->viewport()->rect().contains(InView(*far))) << testing::PrintToString(InView(*far));
  EXPECT_EQ(InView(*far).size(), QSize(300, 200));

  // And back: the first child comes into view again.
  ChooseInWindowMenu(*app->frame, "Near");
  test::ProcessEvents();
  EXPECT_TRUE(area->viewport()->rect().contains(InView(*near))) << testing::PrintToString(InView(*near));
}

// A minimised child chosen in the Window menu comes out of its icon, active, at the size it had,
// as in every MDI program; a child that is not minimised keeps its state.
TEST_F(MdiTest, AMinimisedChildChosenInTheWindowMenuIsRestored) {
  auto* icon = new MdiChild(*app->client, "Icon");
  icon->SetInitialRect(Rect{10, 10, 310, 210});
  ASSERT_TRUE(icon->Create());
  auto* other = new MdiChild(*app->client, "Other");
  other->SetInitialRect(Rect{30, 30, 330, 230});
  ASSERT_TRUE(other->Create());
  icon->ShowWindow(SW_MINIMIZE);
  app->client->Activate(other);
  test::ProcessEvents();
  ASSERT_TRUE(icon->IsIconic());

  ChooseInWindowMenu(*app->frame, "Icon");
  test::ProcessEvents();
  EXPECT_FALSE(icon->IsIconic());
  EXPECT_TRUE(icon->GetWidget()->isVisible());
  EXPECT_EQ(app->client->GetActiveMdiChild(), icon);
  EXPECT_EQ(InView(*icon).size(), QSize(300, 200));

  ChooseInWindowMenu(*app->frame, "Other");
  test::ProcessEvents();
  EXPECT_EQ(app->client->GetActiveMdiChild(), other);
  EXPECT_FALSE(icon->IsIconic());
  EXPECT_FALSE(other->IsIconic());
}

// A new child is placed inside the visible client, whatever rectangle it asked for; one larger
// than the view starts at its top left corner.
TEST_F(MdiTest, NewChildIsPlacedInsideTheVisibleClient) {
  app->frame->GetWidget()->setGeometry(40, 30, 800, 600);
  test::ProcessEvents();
  QMdiArea* area = AreaOf(*app->client);
  const QRect view = area->viewport()->rect();
  struct Case {
    const char* what;
    Rect asked;
    bool hidden;
    QRect placed;
  };
  const Case cases[] = {
      {.what = "beyond the right edge",
       .asked = Rect{view.width() - 100, 40, view.width() + 460, 400},
       .hidden = false,
       .placed = QRect(view.width() - 560, 40, 560, 360)},
      {.what = "below the bottom, made hidden and shown",
       .asked = Rect{30, view.height() + 10, 330, view.height() + 210},
       .hidden = true,
       .placed = QRect(30, view.height() - 200, 300, 200)},
      {.what = "larger than the view",
       .asked = Rect{50, 50, 50 + view.width() + 100, 90},
       .hidden = false,
       .placed = QRect(0, 50, view.width() + 100, 40)},
      {.what = "inside", .asked = Rect{10, 10, 410, 310}, .hidden = false, .placed = QRect(10, 10, 400, 300)},
  };
  for (const Case& c : cases) {
    auto* child = new MdiChild(*app->client, c.what);
    child->SetInitialRect(c.asked);
    child->SetVisibleOnCreate(!c.hidden);
    ASSERT_TRUE(child->Create());
    if (c.hidden) {
      child->ShowWindow(SW_RESTORE);
      app->client->Activate(child);
    }
    test::ProcessEvents();
    EXPECT_EQ(InView(*child), c.placed) << c.what;
    delete child;
  }
}

// A child that sets its own size once it is made (a graph takes its canvas's proportions) is
// placed by the size it ends with.
TEST_F(MdiTest, ChildThatSizesItselfIsPlacedByItsFinalSize) {
  class Graph : public MdiChild {
   public:
    using MdiChild::MdiChild;
    void SetupWindow() override {
      MdiChild::SetupWindow();
      const Rect now = GetWindowRect();
      const Point origin = Client().ClientToScreen(Point{0, 0});
      MoveWindow(Rect{now.left - origin.x, now.top - origin.y, now.left - origin.x + 560, now.top - origin.y + 400});
    }
  };
  app->frame->GetWidget()->setGeometry(40, 30, 800, 600);
  test::ProcessEvents();
  QMdiArea* area = AreaOf(*app->client);
  const QRect view = area->viewport()->rect();
  auto* graph = new Graph(*app->client, "Graph");
  graph->SetInitialRect(Rect{view.width() - 300, 10, view.width() - 100, 110});
  ASSERT_TRUE(graph->Create());
  test::ProcessEvents();
  EXPECT_EQ(InView(*graph), QRect(view.width() - 560, 10, 560, 400));
}

// Windows opened while the active child is maximised (a met-data table made hidden, filled and
// shown from a maximised map; a graph from a maximised table; a dialog child) open at their
// own size over the maximised child, which stays maximised, and stay reachable.
TEST_F(MdiTest, ChildOpenedFromAMaximisedChildOpensAtItsOwnSize) {
  app->frame->GetWidget()->setGeometry(40, 30, 1000, 700);
  test::ProcessEvents();
  QMdiArea* area = AreaOf(*app->client);
  auto* map = new MdiChild(*app->client, "Map", new Window(nullptr));
  map->SetInitialRect(Rect{10, 10, 770, 450});
  ASSERT_TRUE(map->Create());
  map->ShowWindow(SW_MAXIMIZE);
  test::ProcessEvents();
  ASSERT_TRUE(map->IsZoomed());

  auto* table = new MdiChild(*app->client, "Table", new Window(nullptr));
  table->SetInitialRect(Rect{10, 10, 452, 318});
  table->SetVisibleOnCreate(false);
  ASSERT_TRUE(table->Create());
  test::ProcessEvents();
  EXPECT_FALSE(table->IsVisible());
  EXPECT_EQ(app->client->GetActiveMdiChild(), map);
  EXPECT_TRUE(map->IsZoomed());
  table->ShowWindow(SW_RESTORE);
  app->client->Activate(table);
  test::ProcessEvents();
  EXPECT_TRUE(table->IsVisible());
  EXPECT_EQ(app->client->GetActiveMdiChild(), table);
  EXPECT_EQ(area->activeSubWindow(), table->GetWidget());
  EXPECT_EQ(InView(*table), QRect(10, 10, 442, 308));
  EXPECT_EQ(table->GetWidget()->windowTitle(), "Table");
  EXPECT_TRUE(map->IsZoomed());

  // A drag of the table's corner keeps it a visible, active window of its own size.
  table->GetWidget()->resize(500, 360);
  test::ProcessEvents();
  EXPECT_TRUE(table->IsVisible());
  EXPECT_EQ(app->client->GetActiveMdiChild(), table);
  EXPECT_EQ(InView(*table).size(), QSize(500, 360));

  // A graph from the table, while the table is maximised, at the size it gives itself.
  table->ShowWindow(SW_MAXIMIZE);
  test::ProcessEvents();
  auto* graph = new MdiChild(*app->client, "Graph");
  graph->SetInitialRect(Rect{20, 20, 580, 420});
  ASSERT_TRUE(graph->Create());
  test::ProcessEvents();
  EXPECT_EQ(app->client->GetActiveMdiChild(), graph);
  EXPECT_FALSE(graph->IsZoomed());
  EXPECT_EQ(InView(*graph), QRect(20, 20, 560, 400));
  EXPECT_TRUE(table->IsZoomed());

  // A dialog child keeps its fixed size.
  auto* hosted = new CountingDialog(nullptr);
  auto* dialogChild = new MdiChild(*app->client, "Dialog", hosted, true);
  ASSERT_TRUE(dialogChild->Create());
  test::ProcessEvents();
  EXPECT_FALSE(dialogChild->IsZoomed());
  EXPECT_EQ(dialogChild->GetClientRect().Width(), hosted->GetWindowRect().Width());

  // Cascade and Tile reach every child.
  for (int command : {CM_CASCADECHILDREN, CM_TILECHILDREN}) {
    app->frame->RouteCommand(command);
    test::ProcessEvents();
    for (MdiChild* child : app->client->MdiChildren()) {
      EXPECT_TRUE(child->IsVisible()) << child->GetCaption();
      EXPECT_GT(InView(*child).width(), 100) << child->GetCaption();
      EXPECT_GT(InView(*child).height(), 60)
          << child->GetCaption() << " " << command << " " << testing::PrintToString(InView(*child));
    }
  }
}

// A hidden child hosting a window, shown maximised at once (a result table opened maximised):
// it fills the client and follows it, instead of growing by its frame on every resize.
TEST_F(MdiTest, HiddenChildShownMaximisedFollowsTheClient) {
  app->frame->GetWidget()->setGeometry(40, 30, 1000, 700);
  test::ProcessEvents();
  QMdiArea* area = AreaOf(*app->client);
  auto* table = new MdiChild(*app->client, "Table", new Window(nullptr));
  table->SetVisibleOnCreate(false);
  ASSERT_TRUE(table->Create());
  test::ProcessEvents();
  app->frame->ShowWindow(SW_MAXIMIZE);
  table->ShowWindow(SW_MAXIMIZE);
  test::ProcessEvents();
  for (const QSize frame : {QSize(900, 600), QSize(1100, 750)}) {
    app->frame->GetWidget()->resize(frame);
    test::ProcessEvents();
    EXPECT_TRUE(table->IsZoomed());
    EXPECT_EQ(table->GetWidget()->size(), area->viewport()->size()) << frame.width();
  }
}

// A child that prints: it handles the frame's Print command (805).
class PrintingChild : public MdiChild {
 public:
  PrintingChild(MdiClient& client, const char* title, bool prints) : MdiChild(client, title, new Window(nullptr)) {
    if (prints) OnCommand(805, [this] { ++printed; });
  }
  int printed = 0;
};

// The menu bar's visible child control in that corner, null when none is shown.
QWidget* ShownCorner(MdiFrame& frame, Qt::Corner corner) {
  QWidget* widget = frame.MenuBar()->cornerWidget(corner);
  return widget && widget->isVisible() ? widget : nullptr;
}

// A click on the close button of the maximised child's buttons in the menu bar.
void ClickCloseButton(QWidget* buttons) {
  QStyleOptionComplex option;
  option.initFrom(buttons);
  option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
  const QRect close =
      buttons->style()->subControlRect(QStyle::CC_MdiControls, &option, QStyle::SC_MdiCloseButton, buttons);
  ASSERT_TRUE(close.isValid());
  QTest::mouseClick(buttons, Qt::LeftButton, Qt::NoModifier, close.center());
  test::ProcessEvents();
}

// A maximised child behind an active one that is not maximised: the frame's caption and the
// menu bar's child controls are the active child's (it has none), and Print is the active
// child's. Active again, the maximised child has them back, and its close button closes it.
TEST_F(MdiTest, TheCaptionControlsAndPrintBelongToTheActiveChild) {
  struct Case {
    const char* behind;
    bool behindPrints;
  };
  const Case cases[] = {
      {.behind = "Table", .behindPrints = true},  // a maximised table behind an analysis window
      {.behind = "Map", .behindPrints = false},   // a maximised map behind a table
  };
  app->frame->GetWidget()->setGeometry(40, 30, 1000, 700);
  test::ActivateWindow(app->frame->GetWidget());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behind);
    auto* behind = new PrintingChild(*app->client, c.behind, c.behindPrints);
    behind->SetInitialRect(Rect{10, 10, 600, 400});
    ASSERT_TRUE(behind->Create());
    behind->ShowWindow(SW_MAXIMIZE);
    test::ProcessEvents();
    const std::string behindCaption = std::string("Frame - [") + c.behind + "]";
    EXPECT_EQ(app->frame->GetWidget()->windowTitle().toStdString(), behindCaption);
    ASSERT_NE(ShownCorner(*app->frame, Qt::TopRightCorner), nullptr);

    auto* front = new PrintingChild(*app->client, "Front", !c.behindPrints);
    front->SetInitialRect(Rect{20, 20, 300, 200});
    ASSERT_TRUE(front->Create());
    test::ProcessEvents();
    ASSERT_EQ(app->client->GetActiveMdiChild(), front);
    ASSERT_TRUE(behind->IsZoomed());
    EXPECT_EQ(app->frame->GetWidget()->windowTitle().toStdString(), "Frame");
    EXPECT_EQ(ShownCorner(*app->frame, Qt::TopLeftCorner), nullptr);
    EXPECT_EQ(ShownCorner(*app->frame, Qt::TopRightCorner), nullptr);
    EXPECT_EQ(app->frame->IsMenuItemEnabled(805), !c.behindPrints);
    app->frame->RouteCommand(805);
    EXPECT_EQ(front->printed, c.behindPrints ? 0 : 1);
    EXPECT_EQ(behind->printed, 0);

    // The maximised child active again: its caption, its controls and its Print.
    app->client->Activate(behind);
    test::ProcessEvents();
    EXPECT_EQ(app->frame->GetWidget()->windowTitle().toStdString(), behindCaption);
    EXPECT_NE(ShownCorner(*app->frame, Qt::TopLeftCorner), nullptr);
    QWidget* buttons = ShownCorner(*app->frame, Qt::TopRightCorner);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(app->frame->IsMenuItemEnabled(805), c.behindPrints);
    app->frame->RouteCommand(805);
    EXPECT_EQ(behind->printed, c.behindPrints ? 1 : 0);
    ClickCloseButton(buttons);
    ASSERT_EQ(app->client->MdiChildren().size(), 1u);
    EXPECT_EQ(app->client->MdiChildren().front(), front);
    EXPECT_EQ(app->frame->GetWidget()->windowTitle().toStdString(), "Frame");
    front->CloseWindow();
    test::ProcessEvents();
  }
}

}  // namespace

// Fixed-size children (dialogs) of more than fit the client: Tile and Cascade arrange them
// inside the client as it is and leave the frame's size and place alone.
TEST_F(MdiTest, ArrangingFixedSizeChildrenLeavesTheFrameAlone) {
  QWidget* frameWidget = app->frame->GetWidget();
  frameWidget->setGeometry(40, 30, 600, 400);
  test::ProcessEvents();
  const QRect frameBefore = frameWidget->geometry();
  for (int i = 0; i < 4; ++i) {
    auto* hosted = new CountingDialog(nullptr);
    auto* child = new MdiChild(*app->client, "Editor", hosted, true);
    ASSERT_TRUE(child->Create());
    // Each as large as a species editor: two side by side do not fit the client.
    hosted->MoveWindow(Rect{0, 0, 360, 330});
  }
  test::ProcessEvents();
  for (int command : {CM_TILECHILDREN, CM_CASCADECHILDREN, CM_TILECHILDREN}) {
    EXPECT_TRUE(app->frame->RouteCommand(command));
    test::ProcessEvents();
    EXPECT_EQ(frameWidget->geometry(), frameBefore) << command;
    EXPECT_LE(frameWidget->minimumWidth(), frameBefore.width()) << command;
    EXPECT_LE(frameWidget->minimumHeight(), frameBefore.height()) << command;
    // Every child inside the visible client (overlapping where they must).
    const QRect view = qobject_cast<QMdiArea*>(app->client->GetWidget())->viewport()->rect();
    for (MdiChild* child : app->client->MdiChildren())
      EXPECT_TRUE(view.contains(child->GetWidget()->geometry()))
          << command << " " << testing::PrintToString(child->GetWidget()->geometry());
  }
  // The frame still follows the user's resizing to a size smaller than a child.
  frameWidget->resize(300, 250);
  test::ProcessEvents();
  EXPECT_EQ(frameWidget->size(), QSize(300, 250));
}
