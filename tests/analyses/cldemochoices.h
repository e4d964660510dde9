// The choices the Compare Locations demo programs make in the control dialog as the user does.
#pragma once

#include <string>

#include "analyses/compareloc.h"
#include "platform/controls.h"

// Selects the entry of the combo with exactly that text; "-" leaves the combo as it is.
inline void ChooseEntry(TCLDialog* dialog, int id, const std::string& text) {
  auto* combo = dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(id));
  if (!combo || text == "-") return;
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetString(i) == text) dialog->SelectRow(id, i);
}
