// The services windows use from the system, each behind a small interface with a real default:
// message boxes, file dialogs, help, starting programs, beep, cursor, timers, clock, screen,
// process exit and the single-instance check. Tests install the scripted doubles instead.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fwdefs.h"

namespace fw {

class Window;
}  // namespace fw
class QImage;
namespace fw {

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows a modal box; answers the id of the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
  virtual int Show(Window* owner, const std::string& text, const std::string& caption,
                   unsigned flags) = 0;
};

// Open and save dialogs. The filter is "Text|pattern|Text|pattern|", as the program writes it.
struct FileDialogRequest {
  std::string title;
  std::string filter;
  std::string defaultExtension;  // without the point; a saved name without an extension gets it
  // A saved name without an extension gets the extension of the filter chosen ("*.csv": csv)
  // instead of the default one.
  bool extensionOfFilter = false;
  std::string initialDirectory;
  std::string fileName;          // in: proposed name; out: the chosen path
  int filterIndex = 0;           // in: the filter shown first; out: the one chosen (from 0)
  bool fileMustExist = false;
  bool pathMustExist = false;
  bool overwritePrompt = false;
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // True with request.fileName set to the chosen path; false when the user cancelled.
  virtual bool Open(Window* owner, FileDialogRequest& request) = 0;
  // The same for a file to write, request.fileName being the name that will be written: a name
  // without an extension has the default one (or the chosen filter's) added. With
  // overwritePrompt, a file of that final name is replaced only when the user answers Yes to the
  // question (MayReplaceFile); No shows the dialog again, as does a name that is a link to a file
  // of the program's own, asked or not.
  bool Save(Window* owner, FileDialogRequest& request);

 protected:
  // Shows the save dialog once and hands back the name as the user chose it.
  virtual bool ChooseSaveName(Window* owner, FileDialogRequest& request) = 0;
};

// The name a save dialog's choice is written under (see FileDialogService::Save).
std::string SavedFileName(const FileDialogRequest& request);

// Asks before a save replaces the file at path, the box titled caption: true when nothing is
// there to replace or the user answered Yes. The file is named as the one that would be replaced
// (a link's or a linked folder's real file); one of the program's own files, by any name, is
// refused with that reason (false). Every save dialog asks this way, and so does the print dialog
// for a file to print into; the write itself checks once more (see OwnFileRefusal).
bool MayReplaceFile(Window* owner, const std::string& path, const std::string& caption);

class HelpService {
 public:
  virtual ~HelpService() = default;
  // command is HELP_CONTEXT (data: the context id), HELP_CONTENTS or HELP_HELPONHELP.
  virtual void Help(Window* owner, const std::string& file, int command, int data) = 0;
};

class ProcessService {
 public:
  virtual ~ProcessService() = default;
  // Starts the program by name with its arguments, never through a shell. Answers START_OK or a
  // start-failure code: START_FILE_NOT_FOUND (no such file), START_ACCESS_DENIED (a file without
  // the permission to run it), START_NOT_EXECUTABLE (a folder, or a file that is not a program:
  // a text, a broken program, a script whose interpreter is missing), START_NO_MEMORY, other.
  virtual int Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

class BeepService {
 public:
  virtual ~BeepService() = default;
  virtual void Beep(unsigned kind) = 0;
};

class CursorService {
 public:
  virtual ~CursorService() = default;
  // Makes the system cursor current; answers a token for the cursor that was current before.
  virtual int Push(int cursorId) = 0;
  virtual void Pop(int token) = 0;
};

// Timers call back on the GUI thread until killed; starting a timer again replaces it.
class TimerService {
 public:
  virtual ~TimerService() = default;
  virtual void Start(const void* owner, int id, int milliseconds, std::function<void()> tick) = 0;
  virtual void Kill(const void* owner, int id) = 0;
  virtual void KillAll(const void* owner) = 0;
};

class ClockService {
 public:
  virtual ~ClockService() = default;
  virtual std::time_t Now() = 0;
};

class ScreenService {
 public:
  virtual ~ScreenService() = default;
  virtual Rect DesktopRect() = 0;   // screen coordinates
  virtual Point CursorPosition() = 0;
};

// The exit contract: Exit ends the process at once with the code and does not come back. A
// service that cannot end the process (the tests' double) throws ExitRequested instead, which
// only the program's entry lets through.
struct ExitRequested : std::runtime_error {
  explicit ExitRequested(int exitCode) : std::runtime_error("exit"), code(exitCode) {}
  int code;
};

class ExitService {
 public:
  virtual ~ExitService() = default;
  virtual void Exit(int code) = 0;
};

// What is known of the instance that runs already: its process (0 when unknown) and its working
// folder (empty when unknown).
struct RunningInstance {
  long long process = 0;
  std::string folder;
};

class InstanceService {
 public:
  virtual ~InstanceService() = default;
  // True when another instance of the program already runs; the first call claims the lock.
  virtual bool AnotherInstanceRunning() = 0;
  // The instance that runs, once AnotherInstanceRunning has answered true.
  virtual RunningInstance Running() { return RunningInstance(); }
  // The lock file this instance holds (one of the program's own files); empty when it holds none.
  virtual std::string LockFileName() { return std::string(); }
};

// The clipboard: a picture (a window's bitmap) or a text.
class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  virtual void SetImage(const QImage& image) = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() = 0;
};

// Pop-up menus: shows the menu at the point (screen coordinates) with the TPM_* alignment and
// answers the chosen command id, 0 when the user chose nothing.
class PopupMenu;
class PopupMenuService {
 public:
  virtual ~PopupMenuService() = default;
  virtual int Track(Window* owner, const PopupMenu& menu, Point screenPoint, unsigned flags) = 0;
};

// A modal dialog left to the user in a test: the script registered for its resource name runs
// once the dialog is shown and drives it (sets controls by id, presses a button).
class Dialog;
using ModalScript = std::function<void(Dialog&)>;

// The installed services; each pointer is set (the real defaults until something else is put).
struct Services {
  std::shared_ptr<MessageBoxService> messageBox;
  std::shared_ptr<FileDialogService> fileDialog;
  std::shared_ptr<HelpService> help;
  std::shared_ptr<ProcessService> process;
  std::shared_ptr<BeepService> beep;
  std::shared_ptr<CursorService> cursor;
  std::shared_ptr<TimerService> timer;
  std::shared_ptr<ClockService> clock;
  std::shared_ptr<ScreenService> screen;
  std::shared_ptr<ExitService> exit;
  std::shared_ptr<InstanceService> instance;
  std::shared_ptr<ClipboardService> clipboard;
  std::shared_ptr<PopupMenuService> popupMenu;
};

Services& GetServices();
// Puts back the real defaults.
void InstallRealServices();

// Test seams the layer consults: failures it detects (an unexpected box, a modal dialog left
// open) are reported to the handler; modal scripts are looked up by resource name.
struct TestHooks {
  std::function<void(const std::string&)> fail;  // empty outside tests
  int modalWatchdogMs = 0;                          // 0: no watchdog
  std::map<std::string, std::vector<ModalScript>>* scripts = nullptr;
};
TestHooks& GetTestHooks();
void ReportFailure(const std::string& what);

// Short forms the program calls.
int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags);
void MessageBeep(unsigned kind = 0);
// Ends the process through the exit service; should the service come back, ExitRequested.
[[noreturn]] void ExitProcess(int code);
std::time_t Now();

}  // namespace fw
