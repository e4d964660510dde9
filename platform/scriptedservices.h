// Scripted doubles of the services for tests: message boxes, file dialogs and pop-up menus
// answered from a queue (an unexpected one fails the test), recorded help calls, program starts, beeps and
// cursors, a manual clock and timers that run on virtual time, a settable screen, an exit that
// throws, and modal-dialog scripts registered by resource name.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services.h"

namespace fw::test {

struct ShownMessageBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;
};

class ScriptedMessageBoxes : public MessageBoxService {
 public:
  // The next box answers with the button; when textPart is given the box's text must hold it.
  // whileShown runs while the box is up, as the user's wait on it: it may look at the windows or
  // let the queued messages run, as a real box's own message loop does.
  void Expect(int answer, const std::string& textPart = std::string(), std::function<void()> whileShown = {});
  int Show(Window* owner, const std::string& text, const std::string& caption, unsigned flags) override;
  const std::vector<ShownMessageBox>& Shown() const { return shown_; }
  std::size_t Pending() const { return expected_.size(); }
  void Reset();

 private:
  struct Expectation {
    int answer;
    std::string textPart;
    std::function<void()> whileShown;
  };
  std::deque<Expectation> expected_;
  std::vector<ShownMessageBox> shown_;
};

class ScriptedFileDialogs : public FileDialogService {
 public:
  // The next dialog answers with the path; an empty optional cancels it. With a filter index
  // the user also chose that filter; without one the filter stays as the program showed it.
  // A save dialog's answer is the name as typed: Save adds the extension and asks about an
  // existing file through the message boxes, as with the real dialog.
  void Expect(std::optional<std::string> path, std::optional<int> filterIndex = std::nullopt);
  bool Open(Window* owner, FileDialogRequest& request) override;
  const std::vector<FileDialogRequest>& Requests() const { return requests_; }
  std::size_t Pending() const { return expected_.size(); }
  void Reset();

 protected:
  bool ChooseSaveName(Window* owner, FileDialogRequest& request) override;

 private:
  bool Answer(FileDialogRequest& request);
  struct Expectation {
    std::optional<std::string> path;
    std::optional<int> filterIndex;
  };
  std::deque<Expectation> expected_;
  std::vector<FileDialogRequest> requests_;
};

struct HelpCall {
  std::string file;
  int command = 0;
  int data = 0;
};

class RecordingHelp : public HelpService {
 public:
  void Help(Window*, const std::string& file, int command, int data) override {
    calls.push_back({file, command, data});
  }
  std::vector<HelpCall> calls;
};

struct ProgramStart {
  std::string program;
  std::vector<std::string> arguments;
};

class RecordingProcesses : public ProcessService {
 public:
  int Start(const std::string& program, const std::vector<std::string>& arguments) override {
    starts.push_back({program, arguments});
    return result;
  }
  std::vector<ProgramStart> starts;
  int result = START_OK;
};

class CountingBeep : public BeepService {
 public:
  void Beep(unsigned) override { ++count; }
  int count = 0;
};

class RecordingCursor : public CursorService {
 public:
  int Push(int cursorId) override;
  void Pop(int token) override;
  int Current() const { return stack_.empty() ? IDC_ARROW : stack_.back(); }
  int Depth() const { return static_cast<int>(stack_.size()); }
  // Every cursor made current, in order (the arrow when the last one went).
  std::vector<int> history;

 private:
  std::vector<int> stack_;
};

// Timers on virtual time: nothing fires until the test advances the clock.
class ManualTimers : public TimerService {
 public:
  void Start(const void* owner, int id, int milliseconds, std::function<void()> tick) override;
  void Kill(const void* owner, int id) override;
  void KillAll(const void* owner) override;
  // Moves virtual time on, firing every timer that falls due, in time order.
  void Advance(int milliseconds);
  // Fires the earliest pending timer at once (virtual time jumps to it); false when none.
  bool FireNext();
  // The interval of the owner's timer, or -1 when it has none.
  int IntervalOf(const void* owner, int id) const;
  std::size_t Count() const { return timers_.size(); }
  long long Elapsed() const { return now_; }
  void Reset() { timers_.clear(); now_ = 0; }

 private:
  struct Timer {
    int interval;
    long long due;
    std::function<void()> tick;
  };
  std::map<std::pair<const void*, int>, Timer> timers_;
  long long now_ = 0;
};

class ManualClock : public ClockService {
 public:
  std::time_t Now() override { return now; }
  std::time_t now = 1000000000;
};

class FixedScreen : public ScreenService {
 public:
  Rect DesktopRect() override { return desktop; }
  Point CursorPosition() override { return cursor; }
  Rect desktop{0, 0, 1024, 768};
  Point cursor{0, 0};
};

using ExitRequested = fw::ExitRequested;

class ThrowingExit : public ExitService {
 public:
  void Exit(int code) override { throw ExitRequested(code); }
};

class FixedInstance : public InstanceService {
 public:
  bool AnotherInstanceRunning() override { return another; }
  RunningInstance Running() override { return running; }
  bool another = false;
  RunningInstance running;
};

class RecordingClipboard : public ClipboardService {
 public:
  void SetImage(const QImage& picture) override;
  void SetText(const std::string& value) override { text = value; }
  std::string GetText() override { return text; }
  std::vector<std::pair<int, int>> imageSizes;  // width and height of every picture put
  std::string text;
};

struct ShownPopupMenu {
  std::vector<std::string> texts;  // the items' texts, "-" for a separator
  std::vector<int> ids;            // their command ids, 0 for a separator
  Point point;
};

// Pop-up menus answered by command id in the order expected; an unexpected pop-up fails the
// test, and so does an answer the menu does not offer enabled.
class ScriptedPopupMenus : public PopupMenuService {
 public:
  // The next pop-up answers with the command (0: the user closes it without a choice).
  void Expect(int commandId);
  int Track(Window* owner, const PopupMenu& menu, Point screenPoint, unsigned flags) override;
  const std::vector<ShownPopupMenu>& Shown() const { return shown_; }
  std::size_t Pending() const { return expected_.size(); }
  void Reset();

 private:
  std::deque<int> expected_;
  std::vector<ShownPopupMenu> shown_;
};

// The whole set, installed into GetServices() and the test hooks. Test mains install it once;
// Reset between tests reports what a test left unanswered.
class ScriptedServices {
 public:
  static ScriptedServices& Instance();
  void Install();
  // Fails (through the hooks) for expected boxes or dialogs that never came; clears everything.
  void Reset();

  // Registers the script that answers the next modal run of the dialog of that resource.
  void OnModal(const std::string& resourceName, ModalScript script);
  std::size_t PendingScripts() const;

  std::shared_ptr<ScriptedMessageBoxes> messageBoxes = std::make_shared<ScriptedMessageBoxes>();
  std::shared_ptr<ScriptedFileDialogs> fileDialogs = std::make_shared<ScriptedFileDialogs>();
  std::shared_ptr<RecordingHelp> help = std::make_shared<RecordingHelp>();
  std::shared_ptr<RecordingProcesses> processes = std::make_shared<RecordingProcesses>();
  std::shared_ptr<CountingBeep> beep = std::make_shared<CountingBeep>();
  std::shared_ptr<RecordingCursor> cursor = std::make_shared<RecordingCursor>();
  std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::shared_ptr<FixedScreen> screen = std::make_shared<FixedScreen>();
  std::shared_ptr<ThrowingExit> exit = std::make_shared<ThrowingExit>();
  std::shared_ptr<FixedInstance> instance = std::make_shared<FixedInstance>();
  std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
  std::shared_ptr<ScriptedPopupMenus> popupMenus = std::make_shared<ScriptedPopupMenus>();

 private:
  std::map<std::string, std::vector<ModalScript>> scripts_;
};

// Runs the Qt event loop until the condition holds or the time (real milliseconds) is up;
// answers the condition.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 2000);
// Lets queued messages run.
void ProcessEvents();

}  // namespace fw::test

#include <QImage>

#include "platform/printing.h"

namespace fw::test {

// Prints into page images (A4 at 96 dots per inch); the print dialog answers `accept`.
class ImagePrinter : public PrinterService {
 public:
  bool Print(Window* parent, Printout& printout, bool prompt) override;
  bool Setup(Window*) override { ++setups; return accept; }
  bool accept = true;
  int prompts = 0;
  int setups = 0;
  std::vector<QImage> pages;
};

}  // namespace fw::test
