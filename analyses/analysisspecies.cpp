// The species combos of the analysis dialogs and the checks of their species before a run.
#include "analyses/analysisspecies.h"

#include "engine/speciesstore.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "shell/shellmessages.h"
#include "shell/winspeciesstore.h"

namespace {

// ChangeSpeciesCombo looks up at most this many characters of a combo's text; the rest is ignored.
constexpr int kNameLimit = 50;
const char* const kNone = "(none)";

// Deleting by a prefix search could take another species whose name begins with this one and
// leave the chosen one offered twice: only the exact entry goes.
void DeleteEntry(fw::ComboBox* combo, const std::string& name) {
  const int index = FindExactEntry(combo, name);
  if (index >= 0) combo->DeleteString(index);
}

}  // namespace

int FindExactEntry(const fw::ComboBox* combo, const std::string& name) {
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetString(i) == name) return i;
  return -1;
}

void SelectEntry(fw::ComboBox* combo, const std::string& name) {
  int index = FindExactEntry(combo, name);
  // With "(none)" missing from the list as well, index stays -1.
  if (index < 0) index = FindExactEntry(combo, kNone);
  combo->SetSelIndex(index);
}

bool ChangeSpeciesCombo(fw::ComboBox* combo, fw::ComboBox* other, int& id) {
  const std::string text = combo->GetText().substr(0, kNameLimit);
  const int newId = GetSpeciesStore()->GetId(text);
  // An id that RefillSpeciesCombos reset to 0 differs from the -1 of "(none)", so choosing
  // "(none)" then still counts as a change.
  if (newId == id) return false;
  // Read before the list is edited: adding or deleting entries can shift positions, so the
  // selection is restored by text, not by index.
  const std::string otherShown = other->GetText();
  if (id > 0) {
    const std::string previous = GetSpeciesStore()->GetName(id);
    if (!previous.empty() && FindExactEntry(other, previous) < 0) other->AddString(previous);
  }
  // "(none)" has to stay in both lists, or the other slot could no longer be emptied.
  if (text != kNone) DeleteEntry(other, text);
  SelectEntry(other, otherShown);
  id = newId;
  return true;
}

void RefillSpeciesCombos(fw::ComboBox* combo1, fw::ComboBox* combo2, int& id1, int& id2) {
  const SpeciesStore* store = GetSpeciesStore();
  combo1->ClearList();
  combo2->ClearList();
  FillSpeciesNames(combo1, true);
  FillSpeciesNames(combo2, true);
  // Both lists start out complete, then each chosen name leaves the opposite one. With A in slot 1
  // and B in slot 2, combo1 lacks B and combo2 lacks A.
  const std::string name1 = store->GetName(id1);
  if (!name1.empty()) DeleteEntry(combo2, name1);
  else id1 = 0;
  const std::string name2 = store->GetName(id2);
  if (!name2.empty()) DeleteEntry(combo1, name2);
  else id2 = 0;
  // Selected only after both deletions, which could move the entries.
  SelectEntry(combo2, name2);
  SelectEntry(combo1, name1);
}

bool ConfirmSpeciesWarnings(fw::Window* owner, const char* title, int id1, int id2) {
  const LQRSstring warning = GetSpeciesStore()->HeatStressWarning(id1, id2);
  if (warning.empty()) return true;
  return fw::MessageBox(owner, warning, title, fw::MB_YESNO | fw::MB_ICONEXCLAMATION | fw::MB_TASKMODAL) == fw::IDYES;
}

bool FlushSpeciesEdits(int id1, int id2) {
  const SpeciesStore* store = GetSpeciesStore();
  if (!store->IsInEdit(id1) && !store->IsInEdit(id2)) return true;
  bool flushed = true;
  // The editors answer through the address of this local, so the result counts only if they handle
  // the message before the broadcast returns.
  fw::BroadcastToMdiChildren(UM_FLUSHSPECIES, reinterpret_cast<fw::WParam>(&flushed), 0);
  if (flushed) return true;
  fw::BroadcastToMdiChildren(UM_COMMITEDITS, 0, 0);
  return false;
}
