// Test helper for the analyses' run dialogs: answers the dialog by firing its timers one by one and
// records what it showed.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/scriptedservices.h"

namespace rundriver {

// What a run dialog showed: its statuses as they changed, the gauge after each tick.
struct RunLog {
  std::vector<std::string> statuses;
  std::vector<int> gauge;
  bool opened = false;
};

// Scripts the next run dialog: Cancel is pressed after cancelAfter ticks when that is not
// negative. onOpen runs when the dialog shows, afterTick after each tick.
inline void DriveRun(fw::test::ScriptedServices& services, RunLog& log, int cancelAfter = -1,
                     std::function<void()> onOpen = {}, std::function<void()> afterTick = {}) {
  services.OnModal("DLG_RUNNING", [&services, &log, cancelAfter, onOpen, afterTick](fw::Dialog& dialog) {
    log.opened = true;
    if (onOpen) onOpen();
    auto* gauge = dynamic_cast<fw::Gauge*>(dialog.ChildWithId(200));
    // A dialog that has ended is hidden at once; it goes when this script returns.
    auto ended = [&dialog] { return !dialog.GetWidget()->isVisible(); };
    for (int tick = 0; tick < 1000 && dialog.IsWindow() && !ended(); ++tick) {
      if (tick == cancelAfter) {
        dialog.PressButton(fw::IDCANCEL);
        return;
      }
      if (!services.timers->FireNext()) return;
      fw::test::ProcessEvents();
      const std::string status = dialog.GetControlText(102);
      if (!status.empty() && (log.statuses.empty() || log.statuses.back() != status)) log.statuses.push_back(status);
      if (gauge) log.gauge.push_back(gauge->GetValue());
      if (afterTick) afterTick();
    }
  });
}

}  // namespace rundriver
