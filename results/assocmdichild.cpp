// The result windows' tie to their control dialog and the run generations of the dialogs.
#include "results/assocmdichild.h"

#include <atomic>

#include "foundation/globaloptions.h"

// Ties result windows to the dialog that made them and stamps their requests with a run
// generation, so that the dialog can tell old requests from current ones. A window keeps a plain
// pointer to its dialog, and the closing broadcast makes it drop that pointer.
const char* const kNotCurrentRunData = "Location Data is no longer available.\n\nNot Current Run Data...";

std::int64_t RunGeneration::Next() {
  // All dialogs share this counter, so no two runs get the same number; the first is 1, which
  // leaves 0 for "no run yet".
  static std::atomic<std::int64_t> last{0};
  return ++last;
}

void RunGeneration::NewRun() {
  current_ = Next();
  hasResults_ = true;
}

void RunGeneration::Withdraw() {
  current_ = Next();
  hasResults_ = false;
}

TAssocMDIChild::TAssocMDIChild(fw::MdiClient& parent, const std::string& title, fw::Window* clientWnd,
                               bool shrinkToClient)
    : fw::MdiChild(parent, title, clientWnd, shrinkToClient) {
  if (fw::MdiFrame* frame = fw::MainMdiFrame()) {
    if (!frame->GetMenuDescr().IsEmpty()) SetMenuDescr(frame->GetMenuDescr());
  }
  OnMessage(UM_CONTROLDLGCLOSED, [this](fw::WParam w, fw::LParam l) { return EvControlDlgClosed(w, l); });
}

void TAssocMDIChild::SetAssociate(fw::Window* dialog, std::int64_t generation) {
  associate_ = dialog;
  generation_ = generation;
}

bool TAssocMDIChild::PostLocationRequest(LocationAction action, LocationRequest request) {
  if (!associate_) return false;
  request.stamp = generation_;
  associate_->PostMessageWithCopy(UM_LOCATIONACTION, static_cast<fw::WParam>(action), request);
  return true;
}

void TAssocMDIChild::CloseIfOptionSet() {
  const TGlobalOptions* options = GetOptions();
  if (options && options->CloseWithCtrlDlg) PostMessage(fw::WM_CLOSE);
}

fw::LResult TAssocMDIChild::EvControlDlgClosed(fw::WParam, fw::LParam dialog) {
  // The broadcast reaches windows of other dialogs too, hence the comparison. The tie is cut
  // first, so AssocClosed already finds no associate and generation 0.
  if (associate_ && reinterpret_cast<fw::Window*>(dialog) == associate_) {
    SetAssociate(nullptr);
    AssocClosed();
  }
  return 0;
}

void BroadcastControlDlgClosed(fw::Window* dialog) {
  fw::BroadcastToMdiChildren(UM_CONTROLDLGCLOSED, 0, reinterpret_cast<fw::LParam>(dialog));
}
