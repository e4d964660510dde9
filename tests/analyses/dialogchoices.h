// Test helpers for the analysis dialogs' lists: the entries of a combo or list box, and a choice
// made as the user makes it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"

namespace dialogchoices {

inline fw::ComboBox* Combo(fw::Dialog* dialog, int id) { return dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(id)); }

// The texts of a combo box or a list box, in list order.
inline std::vector<std::string> Entries(fw::Dialog* dialog, int id) {
  std::vector<std::string> entries;
  if (auto* list = dynamic_cast<fw::ListBox*>(dialog->ChildWithId(id)))
    for (int i = 0; i < list->GetCount(); ++i) entries.push_back(list->GetString(i));
  if (fw::ComboBox* combo = Combo(dialog, id))
    for (int i = 0; i < combo->GetCount(); ++i) entries.push_back(combo->GetString(i));
  return entries;
}

// Chooses the combo entry with exactly that text as the user does.
inline void Choose(fw::Dialog* dialog, int id, const std::string& text) {
  fw::ComboBox* combo = Combo(dialog, id);
  for (int i = 0; combo && i < combo->GetCount(); ++i)
    if (combo->GetString(i) == text) {
      dialog->SelectRow(id, i);
      return;
    }
  ADD_FAILURE() << "combo " << id << " has no entry " << text;
}

}  // namespace dialogchoices
