// The map result window on a small map of two locations: left and right clicks turned into
// location requests (posted as copies with result id 0 and the window's slot), the refusals of
// a zoomed view, of a click away from every location and of a window without its dialog, the
// close of the result details when another window is activated, the zoom item of the merged
// map menu, the hint, and closing with the dialog.
#include "results/mapchild.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "map/coordinate.h"
#include "map/mapwindow.h"
#include "map/pointfile.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "resources/resources.h"
#include "tests/map/maptesthelpers.h"
#include "tests/results/resultwindowtest.h"
#include "windowtest.h"

namespace {

using resultstest::Receiver;
using resultstest::TestApp;

// Where the two locations lie; a click at the third place finds none.
constexpr double kPlaces[3][2] = {{-30, 140}, {50, 10}, {-60, -120}};

// Each test gets a fresh application and a map built from files in a temporary directory. Make()
// opens a window on it, the mouse helpers send events to the map widget, and the requests that
// result arrive in the Receiver given to Make(). The scripted services answer the message boxes
// and popup menus that would otherwise wait for a user.
class MapChildTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    GetOptions()->SetDefaults();
    // Without this, Make() would bring up the modal hint in every test.
    // HintFollowsCreationUnlessSwitchedOff turns it back on for itself.
    GetOptions()->IntroOff = true;
    app = std::make_unique<TestApp>("VDWIN_MENU");
    app->InitInstance();
    app->frame->Create();
    app->frame->Show();
    maptest::WriteFile(dir.File("coast.mcd"), maptest::BinaryOutline(1, {{{0, -10}, {10, 0}, {20, 10}}}));
    PointFile points;
    // The points are written in the order of kPlaces, so a place number is also the location
    // number expected in a request. The third place is left out on purpose.
    points.points = {{kPlaces[0][0], kPlaces[0][1], 50, -2}, {kPlaces[1][0], kPlaces[1][1], 100, -2}};
    ASSERT_TRUE(WritePointFile(dir.File("points.ucd"), points));
    maptest::WriteFile(dir.File("test.rdf"),
                       "Test map\n[MCD Files]\nFiles=1\nFile1=coast.mcd,0,0,128,0\n"
                       "[Bounds]\nLatMin=-90\nLatMax=90\nLongMin=-180\nLongMax=180\n");
    // The files refer to each other by name: test.map names test.rdf and points.ucd, and test.rdf
    // names coast.mcd. Renaming one means changing the file that lists it.
    maptest::WriteFile(dir.File("test.map"),
                       "Mapping Information File\n[RDF File]\nFile=test.rdf\n[UCD Files]\nFiles=1\nFile1=points.ucd\n");
  }
  void TearDown() override {
    WindowTest::TearDown();
    app.reset();
    // The options are global, and tests change the column states, IntroOff and CloseWithCtrlDlg,
    // so they are reset here to keep one test from affecting the next.
    GetOptions()->SetDefaults();
  }

  // A map window associated with the dialog (none: without an associate), shown and painted.
  MapChild* Make(Receiver* dialog, int slot = -1, bool weeklyTable = true) {
    // The tests never delete the window; they end it with CloseWindow() or leave it to the
    // teardown. The 7 passed to SetAssociate() is the stamp that each request has to carry back.
    // Create() is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    auto* child = new MapChild(slot, "test.map", dir.Path(), *app->client, "Map: EI", weeklyTable);
    child->SetAssociate(dialog, 7);
    EXPECT_TRUE(child->Create());
    child->GetMap()->GetWidget()->resize(500, 250);
    fw::test::ProcessEvents();
    child->GetMap()->GetWidget()->grab();  // the first paint projects the points
    return child;
  }

  // Projects with the display's current view, so it must be called after Make() has painted the
  // map, and after Zoom() when the view is to be zoomed.
  static fw::Point ScreenOf(MapChild* child, int place) {
    return child->GetMap()->GetMapDisplay()->GetDisplay()->ProjectPoint(
        Coordinate(kPlaces[place][0], kPlaces[place][1], false));
  }

  static void Mouse(MapChild* child, QEvent::Type type, fw::Point at, Qt::MouseButton button) {
    const QPointF p(at.x, at.y);
    // For a release, Qt reports the buttons still held afterwards, hence none; for a press the set
    // includes the button itself.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, p, p, button, held, Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack. The requests are posted, however, and reach the Receiver only when the events are
    // processed in the next line.
    QCoreApplication::sendEvent(child->GetMap()->GetWidget(), &event);
    fw::test::ProcessEvents();
  }
  static void LeftClick(MapChild* child, fw::Point at) {
    Mouse(child, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(child, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }
  static void RightClick(MapChild* child, fw::Point at) {
    Mouse(child, QEvent::MouseButtonPress, at, Qt::RightButton);
    Mouse(child, QEvent::MouseButtonRelease, at, Qt::RightButton);
  }
  // Zooms through the display directly, without the menu or a mouse drag. The display is marked
  // dirty and grabbed so that the new view is really painted. A failed ASSERT leaves only this
  // helper, not the test that called it.
  static void Zoom(MapChild* child) {
    cartix::Display* display = child->GetMap()->GetMapDisplay()->GetDisplay();
    ASSERT_TRUE(display->ZoomTo(fw::Point{100, 50}, fw::Point{300, 200}));
    display->MarkDirty();
    child->GetMap()->GetWidget()->grab();
    ASSERT_TRUE(child->GetMap()->IsZoomed());
  }

  maptest::TempDir dir;
  std::unique_ptr<TestApp> app;
};

TEST_F(MapChildTest, ClicksBecomeRequestsOrRefusals) {
  // In choice, 0 and -1 differ: 0 means the popup opens and is closed without a choice, -1 means
  // that no popup is expected. The "graph" row, for example, right-clicks place 0, picks
  // CM_MAPGRAPH and expects one LA_GRAPH request with location 0, slot -1 and stamp 7.
  struct Row {
    const char* name;
    int slot = -1;  // -1: a Compare Locations map; a target index: a Match Climates map
    bool associated = true;
    bool zoomed = false;
    bool right = false;         // a right click instead of a left one
    int place = 0;              // 0, 1: on that location; 2: on none
    int choice = -1;            // the answer to the popup, -1 when none may open
    const char* box = nullptr;  // the refusal shown, if any
    int action = -1;            // the request posted, -1 for none
    int location = -1;
  };
  const Row rows[] = {
      {.name = "left click on a location", .place = 1, .action = LA_DETAILS, .location = 1},
      {.name = "left click on no location closes the details", .place = 2, .action = LA_DETAILS, .location = -1},
      {.name = "left click when zoomed", .zoomed = true, .place = 0, .box = kMapZoomedRefusal},
      {.name = "left click without a dialog", .associated = false, .place = 0, .box = kMapNoAssociateRefusal},
      {.name = "right click when zoomed", .zoomed = true, .right = true, .place = 0, .box = kMapZoomedRefusal},
      {.name = "right click on no location", .right = true, .place = 2, .box = kMapNoNearbyLocation},
      {.name = "graph", .right = true, .place = 0, .choice = CM_MAPGRAPH, .action = LA_GRAPH, .location = 0},
      {.name = "met data", .right = true, .place = 1, .choice = CM_MAPMETDATA, .action = LA_METDATA, .location = 1},
      {.name = "weekly table",
       .right = true,
       .place = 1,
       .choice = CM_MAPWEEKLYTABLE,
       .action = LA_WEEKLYTABLE,
       .location = 1},
      {.name = "popup closed without a choice", .right = true, .place = 1, .choice = 0},
      {.name = "graph without a dialog",
       .associated = false,
       .right = true,
       .place = 0,
       .choice = CM_MAPGRAPH,
       .box = kMapNoAssociateRefusal},
      {.name = "match climates graph carries the target",
       .slot = 3,
       .right = true,
       .place = 1,
       .choice = CM_MAPGRAPH,
       .action = LA_GRAPH,
       .location = 1},
      {.name = "match climates click", .slot = 2, .place = 0, .action = LA_DETAILS, .location = 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Receiver dialog;
    MapChild* child = Make(row.associated ? &dialog : nullptr, row.slot, row.slot < 0);
    if (row.zoomed) Zoom(child);
    // The answers are queued before the click because the box and the popup open while the click
    // is being handled. The Pending() checks below then prove that each was really used.
    if (row.box) services.messageBoxes->Expect(fw::IDOK, row.box);
    if (row.choice >= 0) services.popupMenus->Expect(row.choice);
    const fw::Point at = ScreenOf(child, row.place);
    if (row.right) {
      RightClick(child, at);
    } else {
      LeftClick(child, at);
    }
    fw::test::ProcessEvents();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.popupMenus->Pending(), 0u);
    if (row.box) {
      ASSERT_FALSE(services.messageBoxes->Shown().empty());
      EXPECT_EQ(services.messageBoxes->Shown().back().caption, kMapErrorCaption);
      EXPECT_EQ(services.messageBoxes->Shown().back().flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
    }
    if (row.action < 0) {
      EXPECT_TRUE(dialog.received.empty());
    } else {
      ASSERT_EQ(dialog.received.size(), 1u);
      EXPECT_EQ(dialog.received[0].action, row.action);
      EXPECT_EQ(dialog.received[0].request.location, row.location);
      EXPECT_EQ(dialog.received[0].request.slot, row.slot);
      EXPECT_EQ(dialog.received[0].request.resultId, 0);
      EXPECT_EQ(dialog.received[0].request.stamp, 7);
    }
    // The window holds a pointer to this row's Receiver, so it is closed, and its events
    // processed, before the Receiver goes out of scope. Resetting the message boxes keeps Shown()
    // from carrying a box over into the next row.
    child->CloseWindow();
    fw::test::ProcessEvents();
    dialog.received.clear();
    services.messageBoxes->Reset();
  }
}

TEST_F(MapChildTest, PopupOffersTheWeeklyTableOnlyOnCompareLocationsMaps) {
  Receiver dialog;
  MapChild* compare = Make(&dialog, -1, true);
  MapChild* match = Make(&dialog, 1, false);
  services.popupMenus->Expect(0);
  RightClick(compare, ScreenOf(compare, 0));
  services.popupMenus->Expect(0);
  RightClick(match, ScreenOf(match, 0));
  ASSERT_EQ(services.popupMenus->Shown().size(), 2u);
  EXPECT_EQ(services.popupMenus->Shown()[0].ids, (std::vector<int>{CM_MAPMETDATA, CM_MAPGRAPH, CM_MAPWEEKLYTABLE}));
  EXPECT_EQ(services.popupMenus->Shown()[0].texts,
            (std::vector<std::string>{"Location &Met Data", "&Graph", "&Weekly Table"}));
  EXPECT_EQ(services.popupMenus->Shown()[1].ids, (std::vector<int>{CM_MAPMETDATA, CM_MAPGRAPH}));
  // The weekly table's command does nothing at all on a Match Climates map.
  fw::test::ProcessEvents();
  // Opening the second window deactivated the first, which posts a request to close the details.
  // Clearing drops it, so that the check below sees only what the command causes.
  dialog.received.clear();
  // The popup does not offer this command here, so it is sent to the window directly.
  match->SendMessage(fw::WM_COMMAND, fw::MakeCommand(CM_MAPWEEKLYTABLE));
  fw::test::ProcessEvents();
  EXPECT_TRUE(dialog.received.empty());
}

TEST_F(MapChildTest, TablesWithEveryColumnOffAreRefusedBeforeTheDialog) {
  struct Row {
    const char* name;
    int command;
    // A pointer to the option's member lets one loop body switch off the columns of either table.
    TColumnStates TGlobalOptions::*states;
    int columns;
    const char* box;
  };
  const Row rows[] = {
      {"met data", CM_MAPMETDATA, &TGlobalOptions::LocMetData, 5, kMapNoMetDataColumns},
      {"weekly table", CM_MAPWEEKLYTABLE, &TGlobalOptions::CompLocWk, 15, kMapNoWeeklyColumns},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Receiver dialog;
    MapChild* child = Make(&dialog);
    TColumnStates& states = GetOptions()->*row.states;
    for (int i = 0; i < row.columns; ++i) states[i] = 0;
    services.popupMenus->Expect(row.command);
    services.messageBoxes->Expect(fw::IDOK, row.box);
    RightClick(child, ScreenOf(child, 0));
    ASSERT_FALSE(services.messageBoxes->Shown().empty());
    EXPECT_EQ(services.messageBoxes->Shown().back().flags, fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL);
    EXPECT_TRUE(dialog.received.empty());
    // One column on, past the ones looked at, does not count; one among them does.
    states[row.columns] = 1;
    services.popupMenus->Expect(row.command);
    services.messageBoxes->Expect(fw::IDOK, row.box);
    RightClick(child, ScreenOf(child, 0));
    // The last column that counts is now on, for met data states[4] of the entries 0 to 4, so the
    // third click gets through. The single request found below also shows that the two refused
    // clicks posted nothing.
    states[row.columns - 1] = 1;
    services.popupMenus->Expect(row.command);
    RightClick(child, ScreenOf(child, 0));
    ASSERT_EQ(dialog.received.size(), 1u);
    GetOptions()->SetDefaults();
    // SetDefaults() undoes the setting made in SetUp(), so it is repeated here; otherwise the next
    // row's Make() would open the hint.
    GetOptions()->IntroOff = true;
    child->CloseWindow();
    fw::test::ProcessEvents();
  }
}

TEST_F(MapChildTest, LeavingTheMapClosesTheResultDetails) {
  Receiver dialog;
  MapChild* first = Make(&dialog);
  Receiver other;
  MapChild* second = Make(&other);
  // A click on the first fills its request; leaving the window then asks to close the details.
  app->client->Activate(first);
  fw::test::ProcessEvents();
  ASSERT_EQ(other.received.size(), 1u) << "the second window was left";
  EXPECT_EQ(other.received[0].action, LA_DETAILS);
  EXPECT_EQ(other.received[0].request.location, -1);
  // Creating the second window already took the activation from the first, so this Receiver may
  // hold a close request from then. It is emptied so that the counts below start at the click.
  dialog.received.clear();
  LeftClick(first, ScreenOf(first, 1));
  fw::test::ProcessEvents();
  ASSERT_EQ(dialog.received.size(), 1u);
  app->client->Activate(second);
  fw::test::ProcessEvents();
  ASSERT_EQ(dialog.received.size(), 2u);
  EXPECT_EQ(dialog.received[1].action, LA_DETAILS);
  EXPECT_EQ(dialog.received[1].request.location, -1);
  EXPECT_EQ(dialog.received[1].request.resultId, 0);
  // The earlier request kept its own values: it was posted as a copy.
  EXPECT_EQ(dialog.received[0].request.location, 1);
  // Only the window being left posts a request, so activating the second one adds nothing to its
  // own Receiver.
  EXPECT_EQ(other.received.size(), 1u);
}

TEST_F(MapChildTest, MapMenuIsMergedAndItsZoomItemFollowsTheView) {
  Receiver dialog;
  MapChild* child = Make(&dialog);
  app->client->Activate(child);
  fw::test::ProcessEvents();
  const std::vector<std::string> titles = app->frame->MenuTitles();
  EXPECT_NE(std::find(titles.begin(), titles.end(), "&Map"), titles.end());
  EXPECT_EQ(app->frame->GetMenuItemText(CM_MAPTOGGLEZOOM), kMapZoomLabel);
  EXPECT_TRUE(app->frame->IsMenuItemEnabled(CM_MAPTOGGLEZOOM));
  EXPECT_FALSE(app->frame->IsMenuItemEnabled(CM_MAPDIRECTVIEW)) << "the direct view has no handler";
  // Zoom enters zoom mode; the item reads Unzoom once the view is zoomed and unzooms it.
  app->frame->RouteCommand(CM_MAPTOGGLEZOOM);
  EXPECT_TRUE(child->GetMap()->GetMapDisplay()->InZoomMode());
  Zoom(child);
  EXPECT_EQ(app->frame->GetMenuItemText(CM_MAPTOGGLEZOOM), kMapUnzoomLabel);
  app->frame->RouteCommand(CM_MAPTOGGLEZOOM);
  EXPECT_FALSE(child->GetMap()->IsZoomed());
  EXPECT_EQ(app->frame->GetMenuItemText(CM_MAPTOGGLEZOOM), kMapZoomLabel);
}

TEST_F(MapChildTest, HintFollowsCreationUnlessSwitchedOff) {
  GetOptions()->IntroOff = false;
  std::string shown;
  // The script must be in place before Make(), which opens the hint. If no hint appears, the text
  // stays empty and the search below fails.
  services.OnModal("DLG_INTRO", [&shown](fw::Dialog& d) {
    shown = d.GetControlText(107);
    d.PressButton(fw::IDOK);
  });
  Make(nullptr);
  EXPECT_NE(shown.find("Click on a location with the left mouse button"), std::string::npos) << shown;
}

TEST_F(MapChildTest, ClosesWithItsDialogOnlyWhenTheOptionIsOn) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option);
    GetOptions()->CloseWithCtrlDlg = option;
    Receiver dialog;
    Make(&dialog);
    BroadcastControlDlgClosed(&dialog);
    fw::test::ProcessEvents();
    EXPECT_EQ(app->client->MdiChildren().size(), option ? 0u : 1u);
    // With the option off the window is still open and is closed by hand, so that the second pass
    // starts from none and its count of 0 means something. With the option on there is nothing
    // left to close.
    for (fw::MdiChild* child : app->client->MdiChildren()) child->CloseWindow();
    fw::test::ProcessEvents();
  }
}

}  // namespace
