// The base of every result window (table, chart, map): its tie to the analysis control dialog
// that made it, the location requests it posts there, and the run generation that tells a
// dialog whether a request still belongs to its current results.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mdi.h"
#include "shell/shellmessages.h"

// A dialog's run generation: a new value at every run attempt, unique over the program's life.
// A result window carries the generation of the run whose results it shows; a request of any
// other generation is stale, so a window of an older run is never served a newer run's
// results. A change of the dialog's settings leaves the generation as it is: the run still
// holds its results, and requests are answered from them until the next run attempt.
class RunGeneration {
 public:
  // A run attempt starts: results made from now on belong to it.
  void NewRun();
  // The run's data are gone (another met-data base, another data file read into the run):
  // no window's request is answered until the next run.
  void Withdraw();
  std::int64_t Current() const { return current_; }
  bool HasCurrentResults() const { return hasResults_; }
  // Whether a request made by a window of that generation may be answered.
  bool IsCurrent(const LocationRequest& request) const { return hasResults_ && request.stamp == current_; }

 private:
  static std::int64_t Next();
  std::int64_t current_ = 0;
  bool hasResults_ = false;
};

// The refusal of a stale request (an exclamation box).
extern const char* const kNotCurrentRunData;

class TAssocMDIChild : public fw::MdiChild {
 public:
  // Takes a copy of the main window's menu descriptor as its own; subclasses with a menu of
  // their own replace it afterwards.
  TAssocMDIChild(fw::MdiClient& parent, const std::string& title = "", fw::Window* clientWnd = nullptr,
                 bool shrinkToClient = false);

  // The dialog the window reports to, or null, and the run generation its results belong to.
  void SetAssociate(fw::Window* dialog, std::int64_t generation = 0);
  fw::Window* GetAssociate() const { return associate_; }
  std::int64_t GetGeneration() const { return generation_; }

  // Called once, right after the association was dropped because its dialog was destroyed.
  // Result windows close themselves then when the option to close with the dialog is on
  // (CloseIfOptionSet).
  virtual void AssocClosed() {}

  // Posts the request (its stamp set to the window's generation) as a copy to the associate.
  // Without an associate nothing is posted and the answer is false: the caller shows its own
  // refusal.
  bool PostLocationRequest(LocationAction action, LocationRequest request);

 protected:
  // Posts WM_CLOSE to the window when the global option CloseWithCtrlDlg is on.
  void CloseIfOptionSet();

 private:
  fw::LResult EvControlDlgClosed(fw::WParam, fw::LParam dialog);
  fw::Window* associate_ = nullptr;
  std::int64_t generation_ = 0;
};

// Sent by a control dialog's destructor: every result window associated with it drops the tie.
void BroadcastControlDlgClosed(fw::Window* dialog);
