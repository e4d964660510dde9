// Result windows and their control dialog: requests posted as copies with the window's run
// generation, refused without an associate, staleness by generation, and the closing broadcast
// reaching only the windows of the dialog that closes.
#include "results/assocmdichild.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "resultstest.h"
#include "windowtest.h"

namespace {

using fw::LParam;
using fw::WParam;

using resultstest::TestApp;

// Stands for an analysis control dialog: records what reaches it, as a receiver would read it.
class Receiver : public fw::Window {
 public:
  // The message carries the action in w and a pointer to the request in l. The request is copied
  // into the list, so the tests can read it after the handler has returned. Whether it is current
  // is judged here, on arrival, and not when it was posted.
  Receiver() : fw::Window(nullptr) {
    OnMessage(UM_LOCATIONACTION, [this](WParam w, LParam l) -> fw::LResult {
      const auto& request = *reinterpret_cast<const LocationRequest*>(l);
      received.push_back({static_cast<int>(w), request, generation.IsCurrent(request)});
      return 0;
    });
  }
  struct Got {
    int action;
    LocationRequest request;
    bool current;
  };
  std::vector<Got> received;
  // Windows take their number from here when they are made; a later run changes this value but not
  // theirs.
  RunGeneration generation;
};

class ResultWindow : public TAssocMDIChild {
 public:
  using TAssocMDIChild::TAssocMDIChild;
  // Counts the call before the window may close, so tests can tell being told from being closed.
  void AssocClosed() override {
    ++closedCalls;
    CloseIfOptionSet();
  }
  int closedCalls = 0;
};

class AssocTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    app = std::make_unique<TestApp>("VDWIN_MENU");
    app->InitInstance();
  }
  void TearDown() override {
    // The queued messages must run first, while the application and its client window still exist;
    // destroying the application before them would pull the windows away from under their
    // messages.
    WindowTest::TearDown();
    app.reset();
  }
  ResultWindow* MakeWindow(Receiver* dialog) {
    auto* w = new ResultWindow(*app->client, "Result");
    // The generation is copied at this moment, so a window belongs to the run that was current
    // when it was made. Without a dialog it gets 0.
    w->SetAssociate(dialog, dialog ? dialog->generation.Current() : 0);
    w->Create();
    return w;
  }
  std::unique_ptr<TestApp> app;
};

TEST_F(AssocTest, RequestIsPostedAsACopyWithTheWindowsGeneration) {
  Receiver dialog;
  dialog.generation.NewRun();
  ResultWindow* window = MakeWindow(&dialog);
  LocationRequest request;
  request.slot = 1;
  request.location = 42;
  request.resultId = 3;
  ASSERT_TRUE(window->PostLocationRequest(LA_GRAPH, request));
  request.location = 7;  // the sender reuses its record before the dialog reads it
  ASSERT_TRUE(window->PostLocationRequest(LA_DETAILS, request));
  EXPECT_TRUE(dialog.received.empty()) << "requests are posted, not sent";
  fw::test::ProcessEvents();
  ASSERT_EQ(dialog.received.size(), 2u);
  EXPECT_EQ(dialog.received[0].action, LA_GRAPH);
  EXPECT_EQ(dialog.received[0].request.location, 42);
  EXPECT_EQ(dialog.received[0].request.slot, 1);
  EXPECT_EQ(dialog.received[0].request.resultId, 3);
  // The test never sets the stamp: the window puts its own generation into the request as it posts
  // it.
  EXPECT_EQ(dialog.received[0].request.stamp, dialog.generation.Current());
  EXPECT_TRUE(dialog.received[0].current);
  EXPECT_EQ(dialog.received[1].request.location, 7);
}

TEST_F(AssocTest, WithoutAnAssociateNothingIsPosted) {
  ResultWindow* window = MakeWindow(nullptr);
  EXPECT_FALSE(window->PostLocationRequest(LA_DETAILS, LocationRequest{}));
}

TEST_F(AssocTest, StalenessFollowsTheRunGeneration) {
  Receiver dialog;
  // Made before the first run, so its generation is already out of date once NewRun is called.
  ResultWindow* beforeAnyRun = MakeWindow(&dialog);
  dialog.generation.NewRun();
  ResultWindow* first = MakeWindow(&dialog);
  ResultWindow* second = MakeWindow(&dialog);
  // Each step, then whether the windows before, first and second are answered.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool answered[3];
  };
  // Declared outside the steps, as the last one creates the window and the checks after the loop
  // use it.
  ResultWindow* third = nullptr;
  // The steps build on each other: one run is current at first, the second step starts another,
  // and the third withdraws that one's data.
  const Step steps[] = {
      {.what = "the run's windows", .act = [] {}, .answered = {false, true, true}},
      {.what = "a new run attempt", .act = [&] { dialog.generation.NewRun(); }, .answered = {false, false, false}},
      {.what = "the run's data withdrawn",
       .act =
           [&] {
             third = MakeWindow(&dialog);
             dialog.generation.Withdraw();
           },
       .answered = {false, false, false}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    dialog.received.clear();
    // Requests of stale windows are still posted and still arrive, hence three entries in every
    // step. It is the receiver that finds them out of date.
    for (ResultWindow* w : {beforeAnyRun, first, second}) w->PostLocationRequest(LA_METDATA, LocationRequest{});
    fw::test::ProcessEvents();
    ASSERT_EQ(dialog.received.size(), 3u);
    // Messages arrive in the order they were posted, so the index matches the window in the list
    // above.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog.received[static_cast<std::size_t>(i)].current, step.answered[i]) << i;
  }
  // Withdrawn, even a window made for the data just before is refused; the next run's is not.
  dialog.received.clear();
  third->PostLocationRequest(LA_METDATA, LocationRequest{});
  dialog.generation.NewRun();
  // Both requests are judged in ProcessEvents, after the new run has begun. The older window fails
  // by its generation, while the new one took the number of the current run.
  MakeWindow(&dialog)->PostLocationRequest(LA_METDATA, LocationRequest{});
  fw::test::ProcessEvents();
  ASSERT_EQ(dialog.received.size(), 2u);
  EXPECT_FALSE(dialog.received[0].current);
  EXPECT_TRUE(dialog.received[1].current);
  // Generations never repeat, also between dialogs.
  Receiver other;
  other.generation.NewRun();
  EXPECT_NE(other.generation.Current(), dialog.generation.Current());
}

TEST_F(AssocTest, ClosingBroadcastReachesOnlyItsOwnWindows) {
  // The options are global, so a test that depends on this one sets it itself rather than relying
  // on what an earlier test left.
  GetOptions()->CloseWithCtrlDlg = false;
  // Held by pointer so that the dialog can be destroyed in the middle of the test.
  auto one = std::make_unique<Receiver>();
  Receiver two;
  ResultWindow* ofOne = MakeWindow(one.get());
  ResultWindow* ofTwo = MakeWindow(&two);
  // Has to come before the dialog is destroyed: the broadcast makes its windows drop their pointer
  // to it.
  BroadcastControlDlgClosed(one.get());
  one.reset();
  EXPECT_EQ(ofOne->GetAssociate(), nullptr);
  EXPECT_EQ(ofOne->closedCalls, 1);
  EXPECT_EQ(ofTwo->GetAssociate(), &two);
  EXPECT_EQ(ofTwo->closedCalls, 0);
  BroadcastControlDlgClosed(&two);
  BroadcastControlDlgClosed(&two);  // a second broadcast finds no association
  EXPECT_EQ(ofTwo->closedCalls, 1);
  // Runs the queue before counting, so a close that was merely posted would show up too.
  fw::test::ProcessEvents();
  EXPECT_EQ(app->client->MdiChildren().size(), 2u) << "the windows stay open with the option off";
  EXPECT_FALSE(ofOne->PostLocationRequest(LA_WEEKLYTABLE, LocationRequest{}));
}

TEST_F(AssocTest, WindowClosesWithItsDialogWhenTheOptionIsOn) {
  GetOptions()->CloseWithCtrlDlg = true;
  Receiver dialog;
  // The pointer is not kept, because the window is gone once the events have run.
  MakeWindow(&dialog);
  BroadcastControlDlgClosed(&dialog);
  fw::test::ProcessEvents();
  EXPECT_TRUE(app->client->MdiChildren().empty());
}

}  // namespace
