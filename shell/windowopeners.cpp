// The table of window openers, one slot per analysis window.
#include "shell/windowopeners.h"

#include <array>

namespace {

std::array<WindowOpener, 3>& Openers() {
  static std::array<WindowOpener, 3> openers;
  return openers;
}

}  // namespace

void SetWindowOpener(AnalysisWindow kind, WindowOpener opener) {
  Openers()[static_cast<std::size_t>(kind)] = std::move(opener);
}

bool HasWindowOpener(AnalysisWindow kind) { return static_cast<bool>(Openers()[static_cast<std::size_t>(kind)]); }

bool OpenAnalysisWindow(AnalysisWindow kind, fw::MdiClient& client) {
  // A copy: the opener may replace its own slot.
  WindowOpener opener = Openers()[static_cast<std::size_t>(kind)];
  if (!opener) return false;
  opener(client);
  return true;
}
