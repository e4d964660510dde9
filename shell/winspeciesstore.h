// The program-wide species store that tells every open window about a change, and the fillers
// that put the store's species names into lists, combos and their transfer records.
#pragma once

#include <string>

#include "engine/speciesstore.h"
#include "platform/controls.h"

class WinSpeciesStore : public SpeciesStore {
 public:
  explicit WinSpeciesStore(const std::string& file) : SpeciesStore(file) {}
  // Broadcasts UM_SETTINGSCHANGED to the MDI children under the wait cursor; nothing before
  // the main window exists.
  void NotifyChanged() override;
  // Tells the user what was read in of another program's changes to the file.
  void NotifyMerged(const std::string& note) override;
};

// Every species name of the store, in store order, added without clearing; "(none)" last when
// withNone. A sorted control sorts them.
void FillSpeciesNames(fw::ListBox* list, bool withNone);
void FillSpeciesNames(fw::ComboBox* combo, bool withNone);
void FillSpeciesNames(fw::ListBoxData& data, bool withNone);
void FillSpeciesNames(fw::ComboBoxData& data, bool withNone);
