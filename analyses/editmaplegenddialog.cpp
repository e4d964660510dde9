// The map legend editor: a list of the classes, the edits of the selected one, New and Remove.
#include "analyses/editmaplegenddialog.h"

#include <cmath>

#include "foundation/numbertext.h"
#include "platform/controls.h"
#include "platform/services.h"
#include "shell/floatvalidator.h"

const char* const kLegendCaption = "Map Legend Specification";
const char* const kLegendLastItem =
    "Error.  You cannot delete all legend items.\nIf you wish to remove the legend simply uncheck the legend box "
    "in the options dialog.";
const char* const kLegendFull =
    "A map legend holds at most 6 items.\nPlease change or remove an item before you add a new one.";
const char* const kLegendCommaInLabel = "A legend text cannot hold a comma (\",\").\nPlease use another character.";

namespace {

constexpr int kHelpContext = 21;
constexpr int kListId = 101;
constexpr int kValueId = 105;
constexpr int kTextId = 106;
constexpr int kNewId = 172;
constexpr int kRemoveId = 173;
// Edit limits with room for the terminating NUL: 19 characters of value, 49 of label.
constexpr unsigned kValueLimit = 20;
constexpr unsigned kTextLimit = 50;
constexpr int kValueTabStop = 36;  // dialog units
constexpr double kNewValue = 999.0;
const char* const kNewLabel = "New Label";

std::string LeftTrimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string FormatLegendValue(double value, int decimals) {
  const double magnitude = std::fabs(value);
  if (magnitude < 1e-50) return "0";
  if (magnitude > 1e-10 && magnitude < 1e10) {
    std::string text = LeftTrimmed(FormatFixed(value, decimals, 32));
    if (decimals > 0 && text.find('.') != std::string::npos) {
      while (!text.empty() && text.back() == '0') text.pop_back();
      if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
  }
  return LeftTrimmed(FormatExponent(value, decimals, 32));
}

TEditMapLegendDialog::TEditMapLegendDialog(SymbolClassList* target, fw::Window* parent)
    : DlgGlyph(parent, "DLG_EDLEGEND", kHelpContext, false, true), target(target) {
  if (target)
    for (const valuelabelStruct& item : *target) working.Add(item);
  list = new fw::ListBox(this, kListId);
  valueEdit = new fw::Edit(this, kValueId, kValueLimit);
  valueEdit->SetValidator(new TFloatValidator(0.0f, 100.0f));
  textEdit = new fw::Edit(this, kTextId, kTextLimit);
  OnNotify(kListId, fw::LBN_SELCHANGE, [this] { EvListSelChange(); });
  OnCommand(kNewId, [this] { CmNew(); });
  OnCommand(kRemoveId, [this] { CmRemove(); });
}

void TEditMapLegendDialog::SetupWindow() {
  DlgGlyph::SetupWindow();
  list->SetTabStops({kValueTabStop});
  FillList();
  ShowItem(0, true);
}

void TEditMapLegendDialog::FillList() {
  list->ClearList();
  for (const valuelabelStruct& item : working) list->AddString(FormatLegendValue(item.value, 2) + "\t" + item.label);
}

void TEditMapLegendDialog::ShowItem(int index, bool force) {
  if (index < 0 || index >= working.Count()) return;
  if (!force && !valueEdit->IsValid(false)) {
    list->SetSelIndex(current);
    return;
  }
  valueEdit->SetText(FormatLegendValue(working[index].value, 2));
  textEdit->SetText(working[index].label);
  list->SetSelIndex(index);
  current = index;
  valueEdit->SetFocus();
}

void TEditMapLegendDialog::StoreItem(int index) {
  if (index < 0 || index >= working.Count()) return;
  const double value = ParseLeadingDouble(valueEdit->GetText().substr(0, kValueLimit - 1));
  const std::string label = textEdit->GetText().substr(0, kTextLimit - 1);
  working.RemoveAt(index);
  working.Add(valuelabelStruct(static_cast<float>(value), label));
}

bool TEditMapLegendDialog::EditsAcceptable() {
  if (!valueEdit->IsValid(false)) return false;
  // The labels are stored as one comma-separated list: a comma would split this label in two
  // and shift every later one at the next start.
  if (textEdit->GetText().find(',') != std::string::npos) {
    fw::MessageBox(this, kLegendCommaInLabel, kLegendCaption, fw::MB_ICONEXCLAMATION);
    textEdit->SetFocus();
    return false;
  }
  return true;
}

void TEditMapLegendDialog::EvListSelChange() {
  const int chosen = list->GetSelIndex();
  if (current < 0) {
    ShowItem(chosen, true);
    return;
  }
  if (!EditsAcceptable()) {
    list->SetSelIndex(current);
    return;
  }
  StoreItem(current);
  FillList();
  // The stored class may have moved in the value order: the position chosen now names the
  // class standing there in the rebuilt list.
  ShowItem(chosen, true);
}

void TEditMapLegendDialog::CmNew() {
  if (working.IsFull()) {
    fw::MessageBox(this, kLegendFull, kLegendCaption, fw::MB_ICONEXCLAMATION);
    return;
  }
  // The edits of the shown class are kept before the new one is shown.
  if (current >= 0) {
    if (!EditsAcceptable()) {
      list->SetSelIndex(current);
      return;
    }
    StoreItem(current);
  }
  working.Add(valuelabelStruct(static_cast<float>(kNewValue), kNewLabel));
  FillList();
  // Every other class is within 0 to 100, so the new one stands last.
  ShowItem(working.Count() - 1, true);
}

void TEditMapLegendDialog::CmRemove() {
  if (working.Count() <= 1) {
    fw::MessageBox(this, kLegendLastItem, kLegendCaption, fw::MB_ICONSTOP);
    return;
  }
  int removed = list->GetSelIndex();
  if (removed < 0) removed = current;
  if (!working.RemoveAt(removed)) return;
  FillList();
  // The edits showed the class that is gone: the one now in its place is shown whatever they held.
  ShowItem(removed < working.Count() ? removed : working.Count() - 1, true);
}

void TEditMapLegendDialog::CmOk() {
  if (!valueEdit->IsValid(true)) return;
  if (!EditsAcceptable() || !CanClose()) return;
  StoreItem(current);
  if (target) {
    target->RemoveAll();
    for (const valuelabelStruct& item : working) target->Add(item);
  }
  CloseWindow(fw::IDOK);
}
