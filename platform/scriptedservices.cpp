// The scripted service doubles and the test helpers for the event loop.
#include "platform/scriptedservices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QThread>
#include <algorithm>

#include "platform/menu.h"

namespace fw::test {

// Stands in for the user, the system services and time while tests run. Message boxes, file
// dialogs and pop-up menus record each request, then take the oldest queued answer; with an empty
// queue they report a failure and answer as if cancelled. ScriptedServices holds one set of
// doubles: Install shares them with GetServices(), and Reset reports unused answers and restores
// the starting state. Timers move only on virtual time, whereas the two event helpers run the real
// Qt loop. Printing draws each page into an image.
void ScriptedMessageBoxes::Expect(int answer, const std::string& textPart, std::function<void()> whileShown) {
  expected_.push_back({answer, textPart, std::move(whileShown)});
}

int ScriptedMessageBoxes::Show(Window*, const std::string& text, const std::string& caption, unsigned flags) {
  shown_.push_back({text, caption, flags});
  if (expected_.empty()) {
    ReportFailure("unexpected message box \"" + caption + "\": " + text);
    return IDCANCEL;
  }
  // Copied and taken off the queue before whileShown runs, because that callback may bring up
  // another box, which must get the next answer, or may queue more.
  Expectation next = expected_.front();
  expected_.pop_front();
  if (!next.textPart.empty() && text.find(next.textPart) == std::string::npos)
    ReportFailure("message box \"" + text + "\" does not hold \"" + next.textPart + "\"");
  if (next.whileShown) next.whileShown();
  return next.answer;
}

void ScriptedMessageBoxes::Reset() {
  expected_.clear();
  shown_.clear();
}

void ScriptedFileDialogs::Expect(std::optional<std::string> path, std::optional<int> filterIndex) {
  expected_.push_back({std::move(path), filterIndex});
}

bool ScriptedFileDialogs::Answer(FileDialogRequest& request) {
  // Recorded as the program asked it. The chosen name and filter are written into the record only
  // on acceptance, so a cancelled dialog's record keeps the original values.
  requests_.push_back(request);
  if (expected_.empty()) {
    ReportFailure("unexpected file dialog \"" + request.title + "\"");
    return false;
  }
  Expectation answer = expected_.front();
  expected_.pop_front();
  if (!answer.path) return false;
  request.fileName = *answer.path;
  if (answer.filterIndex) request.filterIndex = *answer.filterIndex;
  requests_.back().fileName = request.fileName;
  requests_.back().filterIndex = request.filterIndex;
  return true;
}

bool ScriptedFileDialogs::Open(Window*, FileDialogRequest& request) { return Answer(request); }
bool ScriptedFileDialogs::ChooseSaveName(Window*, FileDialogRequest& request) { return Answer(request); }

void ScriptedFileDialogs::Reset() {
  expected_.clear();
  requests_.clear();
}

void ScriptedPopupMenus::Expect(int commandId) { expected_.push_back(commandId); }

int ScriptedPopupMenus::Track(Window*, const PopupMenu& menu, Point screenPoint, unsigned) {
  ShownPopupMenu shown;
  shown.point = screenPoint;
  for (const PopupMenu::Item& item : menu.Items()) {
    shown.texts.push_back(item.IsSeparator() ? "-" : item.text);
    shown.ids.push_back(item.id);
  }
  shown_.push_back(shown);
  if (expected_.empty()) {
    ReportFailure("unexpected pop-up menu \"" + (shown.texts.empty() ? std::string() : shown.texts.front()) + "\"...");
    return 0;
  }
  int answer = expected_.front();
  expected_.pop_front();
  const PopupMenu::Item* item = answer != 0 ? menu.FindItem(answer) : nullptr;
  if (answer != 0 && (!item || !item->IsEnabled()))
    ReportFailure("pop-up menu offers no enabled command " + std::to_string(answer));
  return answer;
}

void ScriptedPopupMenus::Reset() {
  expected_.clear();
  shown_.clear();
}

int RecordingCursor::Push(int cursorId) {
  stack_.push_back(cursorId);
  history.push_back(cursorId);
  return static_cast<int>(stack_.size());
}

// With three cursors pushed, Pop(2) drops the second and third and leaves the first current. A
// token outside 1 to the current depth leaves the stack alone, but the current cursor still goes
// into the history.
void RecordingCursor::Pop(int token) {
  // Tokens are depths: popping one restores the cursor from before it.
  if (token >= 1 && token <= static_cast<int>(stack_.size())) stack_.resize(token - 1);
  history.push_back(Current());
}

// Starting the same owner and id again replaces the timer, and its due time counts afresh from the
// current virtual time.
void ManualTimers::Start(const void* owner, int id, int milliseconds, std::function<void()> tick) {
  timers_[{owner, id}] = Timer{milliseconds, now_ + milliseconds, std::move(tick)};
}

void ManualTimers::Kill(const void* owner, int id) { timers_.erase({owner, id}); }

void ManualTimers::KillAll(const void* owner) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->first.first == owner) it = timers_.erase(it);
    else ++it;
  }
}

bool ManualTimers::FireNext() {
  if (timers_.empty()) return false;
  // Of several timers due at the same time, the first in key order (owner, then id) is taken.
  auto next = std::min_element(timers_.begin(), timers_.end(),
                               [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
  // Keeps virtual time from running backwards when the timer is already overdue.
  now_ = std::max(now_, next->second.due);
  // Set before the tick runs, so that a tick which kills or restarts its own timer has the last
  // word.
  next->second.due = now_ + next->second.interval;
  // Called through a copy: the tick may kill or restart its timer, which would destroy the stored
  // function while it is running.
  std::function<void()> tick = next->second.tick;
  tick();
  return true;
}

// A timer of 30 ms started at 0 fires at 30, 60 and 90 during Advance(100); time then stands at
// 100 and the timer is next due at 120. One due exactly at the end fires too.
void ManualTimers::Advance(int milliseconds) {
  long long end = now_ + milliseconds;
  while (true) {
    // Searched anew in each round, since the tick just fired may have added, removed or moved
    // timers.
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
    if (next == timers_.end() || next->second.due > end) break;
    FireNext();
  }
  now_ = end;
}

int ManualTimers::IntervalOf(const void* owner, int id) const {
  auto it = timers_.find({owner, id});
  return it == timers_.end() ? -1 : it->second.interval;
}

void RecordingClipboard::SetImage(const QImage& picture) { imageSizes.emplace_back(picture.width(), picture.height()); }

ScriptedServices& ScriptedServices::Instance() {
  static ScriptedServices services;
  return services;
}

void ScriptedServices::Install() {
  Services& s = GetServices();
  s.messageBox = messageBoxes;
  s.fileDialog = fileDialogs;
  s.help = help;
  s.process = processes;
  s.beep = beep;
  s.cursor = cursor;
  s.timer = timers;
  s.clock = clock;
  s.screen = screen;
  s.exit = exit;
  s.instance = instance;
  s.clipboard = clipboard;
  s.popupMenu = popupMenus;
  // The hooks point at the map itself, so scripts registered later through OnModal are seen
  // without installing again.
  GetTestHooks().scripts = &scripts_;
}

void ScriptedServices::Reset() {
  if (messageBoxes->Pending() != 0)
    ReportFailure(std::to_string(messageBoxes->Pending()) + " expected message box(es) never shown");
  if (fileDialogs->Pending() != 0)
    ReportFailure(std::to_string(fileDialogs->Pending()) + " expected file dialog(s) never shown");
  if (popupMenus->Pending() != 0)
    ReportFailure(std::to_string(popupMenus->Pending()) + " expected pop-up menu(s) never shown");
  if (PendingScripts() != 0) ReportFailure(std::to_string(PendingScripts()) + " modal script(s) never used");
  // The doubles are emptied in place, not replaced by new objects, because the installed services
  // share these very objects.
  messageBoxes->Reset();
  fileDialogs->Reset();
  popupMenus->Reset();
  help->calls.clear();
  processes->starts.clear();
  processes->result = START_OK;
  beep->count = 0;
  *cursor = RecordingCursor();
  timers->Reset();
  clock->now = 1000000000;
  *screen = FixedScreen();
  instance->another = false;
  instance->running = RunningInstance();
  *clipboard = RecordingClipboard();
  scripts_.clear();
}

void ScriptedServices::OnModal(const std::string& resourceName, ModalScript script) {
  scripts_[resourceName].push_back(std::move(script));
}

std::size_t ScriptedServices::PendingScripts() const {
  std::size_t n = 0;
  for (const auto& entry : scripts_) n += entry.second.size();
  return n;
}

// The condition is tested before any event runs, so one that already holds returns at once. The
// time is checked only between rounds, so a slow handler can overrun it.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!condition()) {
    if (elapsed.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents leaves deleteLater() requests alone, so they are delivered here; otherwise a
    // condition waiting for an object to go might not come true.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void ProcessEvents() {
  // Several rounds, so that events posted by handlers or deletions in one round get their turn in
  // the next.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace fw::test

#include "platform/qtpainterdc.h"

namespace fw::test {

namespace {

// A4 pages at 96 dots per inch as images.
class ImageDevice : public PrintDevice {
 public:
  explicit ImageDevice(std::vector<QImage>& pages) : pages_(pages), measure_(probe_) {}
  // A4 is 210 by 297 mm: 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, rounded to 794 and
  // 1123. PrintOnePage must make its image the same size.
  Size PageSize() const override { return Size{794, 1123}; }
  DC& MeasureDC() override { return measure_; }
  bool PrintOnePage(const std::function<void(DC&)>& draw) override {
    QImage image(794, 1123, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the paper has to be filled in first.
    image.fill(Qt::white);
    {
      // The inner block ends this context, and its painter on the image, before the page is
      // stored.
      QtPainterDC dc(image);
      // A printout draws every figure, as on paper.
      dc.SetFigurePicturesAllowed(false);
      draw(dc);
    }
    pages_.push_back(image);
    return true;
  }

 private:
  std::vector<QImage>& pages_;
  // Must stay declared before measure_, which paints on it: members are built in this order and
  // destroyed in reverse, so the image outlives the painter.
  QImage probe_{1, 1, QImage::Format_RGB32};
  QtPainterDC measure_;
};

}  // namespace

// A refused prompt is still counted. Without a prompt, accept is not consulted. Pages are added
// after those of earlier printouts.
bool ImagePrinter::Print(Window*, Printout& printout, bool prompt) {
  if (prompt) {
    ++prompts;
    if (!accept) return false;
  }
  ImageDevice device(pages);
  return PrintPages(printout, device);
}

}  // namespace fw::test
