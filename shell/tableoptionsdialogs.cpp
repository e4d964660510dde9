// The result-table column choosers and the match-index weights dialog.
#include "shell/tableoptionsdialogs.h"

#include "foundation/numbertext.h"
#include "shell/floatvalidator.h"
#include "shell/numberfields.h"

namespace {

// Implements two column choosers and the weights dialog, each exchanging a fixed record with its
// caller. The constructors make the controls in the order of the record's entries, because the
// transfer matches them by that order. SetupWindow of the choosers then adapts the controls to the
// labels or the chosen table kind. The weights travel as text, so FillTransfer has to run before
// the dialog and StoreTransfer after it.
constexpr int FirstBoxId = 102;
constexpr int SelectAllId = 122;
constexpr int DeselectAllId = 123;
constexpr int YearlyId = 1301;
constexpr int WeeklyId = 1311;
constexpr int MetDataBoxes = 5;  // entries 0 to 4 of the Compare Years chooser

// The number at the start of a text as sscanf "%g" reads it: leading white space skipped,
// then the longest leading decimal number; false when there is none.
bool ReadLeadingNumber(const char* text, float& value) {
  std::string_view rest(text);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' ||
                           rest.front() == '\r' || rest.front() == '\v' || rest.front() == '\f'))
    rest.remove_prefix(1);
  // Starts with the whole rest and drops a character from the end each time, so the first text
  // accepted is the longest: when "0.5x" is refused, "0.5" is tried next.
  for (std::size_t length = rest.size(); length > 0; --length) {
    double number = 0;
    if (ParseDouble(rest.substr(0, length), number)) {
      value = static_cast<float>(number);
      return true;
    }
  }
  // The caller's value has not been touched.
  return false;
}

}  // namespace

TTableOptsDialog::TTableOptsDialog(fw::Window* parent, int helpContext, const char* title)
    : DlgGlyph(parent, "DLG_TBLOPTS", helpContext, false, true) {
  // Boxes 20 and 21 lie on the Select All and Deselect All push buttons: they have no check
  // state, so their entries read back as 0.
  for (int i = 0; i < BoxCount; ++i) box[i] = new fw::CheckBox(this, FirstBoxId + i);
  // Kept until SetupWindow, when there is a window to carry it. A null title leaves the dialog's
  // caption as it is.
  if (title) this->title = std::string(title);
  OnCommand(SelectAllId, [this] { CmSelectAll(); });
  OnCommand(DeselectAllId, [this] { CmDeselectAll(); });
}

void TTableOptsDialog::SetLabel(int n, const std::string& text) {
  if (n < 1 || n > BoxCount) return;
  label[n - 1] = text.substr(0, LabelLength);
}

void TTableOptsDialog::SetCount(int n) {
  if (n >= 0 && n <= BoxCount) count = n;
}

void TTableOptsDialog::SetupWindow() {
  DlgGlyph::SetupWindow();
  for (int i = 0; i < count; ++i) {
    // A box in use but without a label is not shown here.
    if (label[i].empty()) continue;
    box[i]->SetText(label[i]);
    box[i]->Show(true);
  }
  if (title) {
    SetCaption(*title);
    title.reset();
  }
}

void TTableOptsDialog::CmSelectAll() {
  // Stops at count, so boxes not in use are not checked.
  for (int i = 0; i < count; ++i) box[i]->Check();
}

void TTableOptsDialog::CmDeselectAll() {
  for (int i = 0; i < count; ++i) box[i]->Uncheck();
}

// The index is the entry in the states and the value the control's id. The ids follow no order,
// hence the table: entries 0 to 4 are the met-data boxes, 19 is EI, and the last two are the radio
// buttons.
const std::array<int, 22> TCYTableOptsDialog::EntryControls = {
    120, 121, 117, 1051, 118, 1071, 1072, 112, 114, 113, 111,
    110, 109, 108, 107,  1075, 1076, 104, 102, 101, YearlyId, WeeklyId};

TCYTableOptsDialog::TCYTableOptsDialog(fw::Window* parent)
    : DlgGlyph(parent, "DLG_CYTABLEOPTIONS", 65, false, true) {
  for (std::size_t i = 0; i < box.size(); ++i) box[i] = new fw::CheckBox(this, EntryControls[i]);
  // Yearly must be made before weekly, after the 20 boxes, to fall on entries 20 and 21.
  yearly = new fw::RadioButton(this, YearlyId);
  weekly = new fw::RadioButton(this, WeeklyId);
  OnCommand(SelectAllId, [this] { CmSelectAll(); });
  OnCommand(DeselectAllId, [this] { CmDeselectAll(); });
  OnCommand(WeeklyId, [this] { CmWeekly(); });
  OnCommand(YearlyId, [this] { CmYearly(); });
}

void TCYTableOptsDialog::SetupWindow() {
  DlgGlyph::SetupWindow();
  // Read after the base set-up, when the button shows the caller's choice. Yearly wins if both are
  // set; the else branch takes weekly.
  if (yearly->GetCheck() == fw::BF_CHECKED) {
    CmYearly();
    yearly->Check();
    weekly->Uncheck();
  } else {
    yearly->Uncheck();
    weekly->Check();
    CmWeekly();
  }
}

void TCYTableOptsDialog::CmYearly() {
  for (int i = 0; i < MetDataBoxes; ++i) {
    // Unchecked as well as disabled, so that a box the user can no longer reach does not stay
    // selected.
    box[i]->Uncheck();
    box[i]->EnableWindow(false);
  }
}

void TCYTableOptsDialog::CmWeekly() {
  // Enables the boxes without restoring the checks that CmYearly cleared.
  for (int i = 0; i < MetDataBoxes; ++i) box[i]->EnableWindow(true);
}

void TCYTableOptsDialog::CmSelectAll() {
  bool withMetData = weekly->GetCheck() == fw::BF_CHECKED;
  // In the yearly table the start is box 5, which leaves the disabled met-data boxes unchecked.
  for (std::size_t i = withMetData ? 0 : MetDataBoxes; i < box.size(); ++i) box[i]->Check();
}

void TCYTableOptsDialog::CmDeselectAll() {
  for (fw::CheckBox* b : box) b->Uncheck();
}

// Position i here, field i of the record and weight i of the caller's array belong together;
// change the order in all of them or none.
const std::array<int, TMCWeightsDialog::WeightCount> TMCWeightsDialog::EditIds = {104, 105, 103, 108, 107};

TMCWeightsDialog::TMCWeightsDialog(fw::Window* parent, TMCWeightsTransferBuffer* record)
    : DlgGlyph(parent, "DLG_MIWEIGHTS", 27, false, true) {
  for (int i = 0; i < WeightCount; ++i) {
    weightEdit[i] = new fw::Edit(this, EditIds[i], sizeof record->weight[i]);
    weightEdit[i]->SetValidator(new TFloatValidator(0, 1));
    // A stored weight outside the range is refused only once the user edits it.
    weightEdit[i]->SetUneditedTextPasses(true);
  }
  // The dialog works on the caller's record, which therefore has to outlive it.
  SetTransferBuffer(record, sizeof *record);
}

void TMCWeightsDialog::FillTransfer(TMCWeightsTransferBuffer& record, const float weights[WeightCount]) {
  for (int i = 0; i < WeightCount; ++i) PutFieldText(record.weight[i], NumberFieldText(weights[i]));
}

void TMCWeightsDialog::StoreTransfer(const TMCWeightsTransferBuffer& record, float weights[WeightCount]) {
  for (int i = 0; i < WeightCount; ++i) {
    const std::string field = FieldText(record.weight[i]);
    // The text has fewer digits than the float may hold: 0.12345678 shows as 0.123457, and reading
    // that back would alter a weight nobody edited.
    if (ShowsStoredValue(field, weights[i])) continue;  // unchanged: every digit kept
    float value = 0;
    if (ReadLeadingNumber(field.c_str(), value)) weights[i] = value;
  }
}
