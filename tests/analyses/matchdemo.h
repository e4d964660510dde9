// The choices of the Match Climates demo programs: the targets (each the first location whose
// name begins with the text given) and the location selection of that title.
#pragma once

#include <string>
#include <vector>

#include "analyses/locationdirectory.h"
#include "analyses/matchclimates.h"
#include "platform/controls.h"

inline void ChooseDemoSettings(TMCDialog* dialog, const std::string& selection, const std::vector<std::string>& names) {
  BaseLocationDirectory directory;
  MatchTargets targets;
  for (const std::string& name : names) {
    const int position = FindTypedPosition(directory, name);
    if (position < directory.GetLocationCount())
      targets.push_back({directory.GetLocationName(position), directory.GetLocationId(position)});
  }
  dialog->SetTargets(targets);
  auto* combo = dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(107));
  for (int i = 0; combo && i < combo->GetCount(); ++i)
    if (combo->GetString(i) == selection) dialog->SelectRow(107, i);
}
