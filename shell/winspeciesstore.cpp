// WinSpeciesStore and the species-name fillers.
#include "shell/winspeciesstore.h"

#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/services.h"
#include "shell/producttexts.h"
#include "shell/progressdialogs.h"
#include "shell/shellmessages.h"

void WinSpeciesStore::NotifyChanged() {
  // The wait cursor is a local object, so it lasts through the broadcast and ends when the method
  // returns.
  Cursor wait(fw::IDC_WAIT);
  fw::BroadcastToMdiChildren(UM_SETTINGSCHANGED);
}

void WinSpeciesStore::NotifyMerged(const std::string& note) {
  // Without an application object the box simply has no owner, and the note is still shown.
  fw::MessageBox(fw::GetApplication() ? fw::GetApplication()->GetMainWindow() : nullptr, note, vdwin::kProductName,
                 fw::MB_OK | fw::MB_ICONINFORMATION | fw::MB_TASKMODAL);
}

namespace {

// The walk through the store is written once; add hands each name to the caller's own kind of
// target.
template <typename Add>
void FillNames(bool withNone, Add add) {
  SpeciesStore* store = GetSpeciesStore();
  // A missing store is no error: with withNone the target still gets its "(none)", without it
  // nothing is added.
  if (store)
    for (int i = 0; i < store->GetCount(); ++i) add(store->GetNameAt(i));
  if (withNone) add(std::string("(none)"));
}

}  // namespace

void FillSpeciesNames(fw::ListBox* list, bool withNone) {
  FillNames(withNone, [list](const std::string& name) { list->AddString(name); });
}

void FillSpeciesNames(fw::ComboBox* combo, bool withNone) {
  FillNames(withNone, [combo](const std::string& name) { combo->AddString(name); });
}

void FillSpeciesNames(fw::ListBoxData& data, bool withNone) {
  FillNames(withNone, [&data](const std::string& name) { data.AddString(name); });
}

void FillSpeciesNames(fw::ComboBoxData& data, bool withNone) {
  FillNames(withNone, [&data](const std::string& name) { data.AddString(name); });
}
