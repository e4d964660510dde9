// The month mask dialog and its status text.
#include "analyses/monthmask.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/services.h"

namespace {

// Edits a month mask through a record of twelve 0 or 1 flags: EditMonthMask fills it, runs the
// dialog on it and copies it back only after OK.
constexpr const char* kNoMonth =
    "At least one month must be checked: the climates are matched over the checked months.";
constexpr const char* kMatchClimatesCaption = "VELDRIX - Match Climates";

}  // namespace

const char* MaskStatusText(const MonthMask& mask) {
  // A single excluded month is enough for "currently ON".
  return std::all_of(mask.begin(), mask.end(), [](bool month) { return month; }) ? "currently OFF" : "currently ON";
}

TSetMaskDialog::TSetMaskDialog(fw::Window* parent, MonthMaskTransfer* record)
    : DlgGlyph(parent, "DLG_SETMASK", HelpContext, false, true) {
  // Creation runs from January to December to match the record: flags[2] belongs to box 103,
  // March.
  for (int id = 101; id <= 112; ++id) new fw::CheckBox(this, id);
  SetTransferBuffer(record, sizeof *record);
}

void TSetMaskDialog::CmOk() {
  bool any = false;
  // The boxes themselves are asked, and returning before the base class's CmOk keeps the dialog
  // open.
  for (int id = 101; id <= 112; ++id) any = any || IsControlChecked(id);
  if (!any) {
    fw::MessageBox(this, kNoMonth, kMatchClimatesCaption, fw::MB_ICONEXCLAMATION | fw::MB_OK);
    return;
  }
  DlgGlyph::CmOk();
}

bool EditMonthMask(fw::Window* parent, MonthMask& mask) {
  MonthMaskTransfer record;
  for (int i = 0; i < 12; ++i) record.flags[i] = mask[static_cast<std::size_t>(i)] ? 1 : 0;
  TSetMaskDialog dialog(parent, &record);
  if (dialog.Execute() != fw::IDOK) return false;
  for (int i = 0; i < 12; ++i) mask[static_cast<std::size_t>(i)] = record.flags[i] == 1;
  return true;
}
