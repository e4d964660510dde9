// The run dialog on the step timer, the please-wait box during a synchronous loop, the wait
// cursor and the placement of centred dialogs.
#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "foundation/globaloptions.h"
#include "resources/resources.h"
#include "shell/dialogbases.h"
#include "shell/progressdialogs.h"
#include "windowtest.h"

namespace {

class ProgressTest : public fw::test::WindowTest {
 protected:
  void SetUp() override { resources::InstallResources(); }
  TGlobalOptions options;
  ScopedOptions scoped{&options};
};

// A run of a given number of steps; records the virtual time of each step.
class CountingRun : public TRunDlg {
 public:
  CountingRun(int steps, fw::test::ManualTimers& timers) : TRunDlg(nullptr), steps(steps), timers(timers) {}
  bool RunStep() override {
    times.push_back(timers.Elapsed());
    ++step;
    gauge->SetValue(step * 100 / std::max(1, steps));
    if (cancelAt == step) PostMessage(fw::WM_COMMAND, fw::MakeCommand(fw::IDCANCEL));
    return step < steps;
  }
  int steps;
  int cancelAt = -1;
  fw::test::ManualTimers& timers;
  std::vector<long long> times;
};

// Drives the modal run dialog: fires its timers one by one and lets posted commands run.
void DriveTimers(fw::test::ScriptedServices& services) {
  services.OnModal("DLG_RUNNING", [&services](fw::Dialog& dialog) {
    for (int i = 0; i < 100 && dialog.IsWindow() && dialog.GetResult() != fw::IDOK; ++i) {
      if (!services.timers->FireNext()) break;
      fw::test::ProcessEvents();
    }
  });
}

TEST_F(ProgressTest, RunDialogStepsOnTimerAndEndsWithOk) {
  struct Case {
    bool beepOption;
    int expectedBeeps;
  };
  for (Case c : {Case{true, 1}, Case{false, 0}}) {
    options.EndofRunBeep = c.beepOption;
    services.beep->count = 0;
    CountingRun run(3, *services.timers);
    DriveTimers(services);
    EXPECT_EQ(run.Execute(), fw::IDOK);
    // 500 ms before the first step, 50 ms after each further one.
    long long start = run.times.empty() ? 0 : run.times[0] - 500;
    EXPECT_EQ(run.times, (std::vector<long long>{start + 500, start + 550, start + 600}));
    EXPECT_EQ(services.beep->count, c.expectedBeeps);
  }
}

TEST_F(ProgressTest, RunDialogCancelledBeforeFirstStep) {
  CountingRun run(3, *services.timers);
  services.OnModal("DLG_RUNNING", [&](fw::Dialog& dialog) {
    EXPECT_EQ(services.timers->IntervalOf(&dialog, 1), 500);
    dialog.PressButton(fw::IDCANCEL);
  });
  EXPECT_EQ(run.Execute(), fw::IDCANCEL);
  EXPECT_TRUE(run.times.empty());
  EXPECT_EQ(services.beep->count, 0);
}

TEST_F(ProgressTest, StepThatPostsCancelEndsWithCancelAfterTheBeep) {
  options.EndofRunBeep = true;
  CountingRun run(2, *services.timers);
  run.cancelAt = 2;  // the last step posts IDCANCEL and reports the end
  DriveTimers(services);
  EXPECT_EQ(run.Execute(), fw::IDCANCEL);
  EXPECT_EQ(run.times.size(), 2u);
  EXPECT_EQ(services.beep->count, 1);
}

// Counts paints of a widget.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

TEST_F(ProgressTest, PleaseWaitRepaintsGaugeWithoutReenteringTheDialog) {
  auto* box = new TPleaseWait(nullptr, "Building the table of every location of the selection, which is long text indeed");
  ASSERT_TRUE(box->Create());
  fw::test::ProcessEvents();
  EXPECT_EQ(box->GetControlText(1).size(), 79u);
  int handled = 0;
  box->OnMessage(fw::WM_USER + 1, [&](fw::WParam, fw::LParam) -> fw::LResult { return ++handled; });
  PaintCounter counter;
  box->GetGauge()->GetWidget()->installEventFilter(&counter);
  for (int percent = 0; percent <= 100; percent += 25) {
    box->PostMessage(fw::WM_USER + 1);  // queued: must not run inside the busy loop
    box->SetValue(percent);
  }
  EXPECT_GE(counter.paints, 5);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(box->GetGauge()->GetValueText(), "100%");
  box->SetValue(101);
  box->SetValue(-1);
  EXPECT_EQ(box->GetGauge()->GetValue(), 100);
  fw::test::ProcessEvents();
  EXPECT_EQ(handled, 5);
  box->Close();
  fw::test::ProcessEvents();
  EXPECT_FALSE(box->IsWindow());
  delete box;
}

// A box of an owner is deleted once closed, by its Close or by a WM_CLOSE from elsewhere, and
// leaves its owner's children; the owner's other children stay.
TEST_F(ProgressTest, AWaitBoxOfAnOwnerIsDeletedOnceClosed) {
  const struct {
    const char* what;
    bool pleaseWait;  // else the box without a gauge
    bool byClose;     // else a WM_CLOSE sent to it
  } cases[] = {
      {.what = "please wait, Close", .pleaseWait = true, .byClose = true},
      {.what = "please wait, WM_CLOSE", .pleaseWait = true, .byClose = false},
      {.what = "wait, Close", .pleaseWait = false, .byClose = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fw::Dialog owner(nullptr, "DLG_PLSWAIT");
    ASSERT_TRUE(owner.Create());
    const std::vector<fw::Window*> before = owner.Children();
    TWaitBox* box = c.pleaseWait ? static_cast<TWaitBox*>(new TPleaseWait(&owner, "Building Table entries"))
                                 : new TPlsWait(&owner, "Writing table to file...");
    ASSERT_TRUE(box->Create());
    const std::weak_ptr<int> life = box->LifeToken();
    EXPECT_EQ(owner.Children().size(), before.size() + 1);
    if (c.byClose) box->Close();
    else box->SendMessage(fw::WM_CLOSE);
    fw::test::ProcessEvents();
    EXPECT_TRUE(life.expired()) << "the box is kept";
    EXPECT_EQ(owner.Children(), before);
    EXPECT_TRUE(owner.IsWindow());
    owner.Destroy();
  }
}

TEST_F(ProgressTest, NestedCursorsRestoreInReverseOrder) {
  {
    Cursor outer(fw::IDC_WAIT);
    {
      Cursor inner(fw::IDC_SIZE);
      EXPECT_EQ(services.cursor->Current(), fw::IDC_SIZE);
    }
    EXPECT_EQ(services.cursor->Current(), fw::IDC_WAIT);
  }
  EXPECT_EQ(services.cursor->Current(), fw::IDC_ARROW);
  EXPECT_EQ(services.cursor->Depth(), 0);
}

TEST(Placement, CentredAndMouseOffset) {
  struct Case {
    int W, H, w, h, cursorX;
    int centredLeft, centredTop, offsetLeft;
  };
  const Case cases[] = {
      {1025, 768, 300, 200, 0, 362, 284, 618},      // odd desktop width truncates
      {1024, 768, 300, 200, 512, 362, 284, 618},    // cursor at W/2: the right half
      {1024, 768, 300, 200, 513, 362, 284, 106},    // one pixel further: the left half
      {800, 600, 1000, 100, 700, -100, 250, -300},  // wider than the desktop: off screen
  };
  for (const Case& c : cases) {
    fw::Rect centred = CentredRect(c.W, c.H, c.w, c.h);
    EXPECT_EQ(centred, (fw::Rect{c.centredLeft, c.centredTop, c.centredLeft + c.w, c.centredTop + c.h}));
    fw::Rect offset = MouseOffsetRect(c.W, c.H, c.w, c.h, c.cursorX);
    EXPECT_EQ(offset.left, c.offsetLeft) << c.cursorX;
    EXPECT_EQ(offset.top, c.centredTop);
  }
}

TEST_F(ProgressTest, CentredDialogMovesToTheMiddleOfTheDesktop) {
  services.screen->desktop = fw::Rect{0, 0, 1025, 769};
  TPlsWait box(nullptr, "Verifying data-file.");
  ASSERT_TRUE(box.Create());
  // Placed before it is first shown, by its size then (the frame is added when shown).
  fw::Rect r = box.GetWindowRect();
  int w = box.GetWidget()->width();
  int h = box.GetWidget()->height();
  EXPECT_EQ(r.left, 1025 / 2 - w / 2);
  EXPECT_EQ(r.top, 769 / 2 - h / 2);
  EXPECT_EQ(box.GetControlText(100), "Verifying data-file.");
  box.Destroy();
}

TEST_F(ProgressTest, GlyphDialogHelpOpensContextOrContents) {
  DlgGlyph::SetDefaultHelpFile("vdhelp.hlp");
  for (int context : {44, 0}) {
    services.help->calls.clear();
    DlgGlyph dialog(nullptr, "DLG_EDSELECT", context, false, true);
    services.OnModal("DLG_EDSELECT", [](fw::Dialog& d) {
      d.PressButton(fw::IDHELP);
      d.PressButton(fw::IDCANCEL);
    });
    EXPECT_EQ(dialog.Execute(), fw::IDCANCEL);
    ASSERT_EQ(services.help->calls.size(), 1u);
    EXPECT_EQ(services.help->calls[0].file, "vdhelp.hlp");
    EXPECT_EQ(services.help->calls[0].command, context ? fw::HELP_CONTEXT : fw::HELP_CONTENTS);
    EXPECT_EQ(services.help->calls[0].data, context);
  }
}

}  // namespace
