// TSoilDialog and the species editor's soil model command.
#include "shell/soildialog.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/globaloptions.h"
#include "shell/floatvalidator.h"

namespace {

constexpr unsigned kEditLimit = 7;  // at most 6 typed characters

// With %g at most six significant digits are shown: a stored 0.123456789 reads 0.123457. The text
// therefore cannot stand in for the stored value, which is why Taken compares texts.
std::string Shown(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// The edited value, or the exact old one when the text is still the one shown.
float Taken(const std::string& text, const std::string& shown, float old) {
  // Parsing the shown text would round the stored number. Text that atof cannot read as a number
  // gives 0.
  return text == shown ? old : static_cast<float>(std::atof(text.c_str()));
}

fw::Edit* ValueEdit(fw::Window* dialog, int id, float min, float max) {
  auto* edit = new fw::Edit(dialog, id, kEditLimit);
  edit->SetValidator(new TFloatValidator(min, max));
  // A stored value outside the range is kept as stored; only an edit of it is checked.
  edit->SetUneditedTextPasses(true);
  return edit;
}

}  // namespace

// The record is held by reference, so it must outlive the dialog, and CmOk writes straight into
// the caller's copy. Its four limits are read here for the validators and must be filled in before
// construction.
TSoilDialog::TSoilDialog(fw::Window* parent, const std::string& resource, SoilModelRec& record)
    : DlgGlyph(parent, resource, HelpContext, false, true), record(record) {
  useSpecificBox = new fw::CheckBox(this, 103);
  storageEdit = ValueEdit(this, 101, record.storageMin, record.storageMax);
  coefficientEdit = ValueEdit(this, 102, record.coefficientMin, record.coefficientMax);
  OnCommand(103, [this] { EvUseSpecificChanged(); });
}

void TSoilDialog::SetupWindow() {
  DlgGlyph::SetupWindow();
  useSpecificBox->SetCheck(record.useSpecific ? fw::BF_CHECKED : fw::BF_UNCHECKED);
  storageEdit->SetText(Shown(record.storage));
  coefficientEdit->SetText(Shown(record.coefficient));
  // What the fields really show (a long form is cut to the field's limit) is what counts as
  // unedited.
  shownStorage_ = storageEdit->GetText();
  shownCoefficient_ = coefficientEdit->GetText();
  // Reads the box, so it has to run after SetCheck above.
  EvUseSpecificChanged();
  useSpecificBox->EnableWindow(!record.locked);
}

void TSoilDialog::EvUseSpecificChanged() {
  const bool enable = useSpecificBox->GetCheck() == fw::BF_CHECKED && !record.locked;
  storageEdit->EnableWindow(enable);
  coefficientEdit->EnableWindow(enable);
}

void TSoilDialog::CmOk() {
  if (!record.locked) {
    // The range check applies only while the box is ticked. With it cleared the fields are
    // disabled, and a value out of range there must not keep the dialog open.
    if (useSpecificBox->GetCheck() == fw::BF_CHECKED &&
        (!storageEdit->CanClose() || !coefficientEdit->CanClose()))
      return;
    record.useSpecific = useSpecificBox->GetCheck() == fw::BF_CHECKED;
    record.storage = Taken(storageEdit->GetText(), shownStorage_, record.storage);
    record.coefficient = Taken(coefficientEdit->GetText(), shownCoefficient_, record.coefficient);
  }
  DlgGlyph::CmOk();
}

// Fills the record from the species, runs the dialog on it and compares the outcome with a copy
// made beforehand. Both values are then stored or cleared as a pair.
bool EditSoilModel(fw::Window* parent, Species& species) {
  const TGlobalOptions* options = GetOptions();
  SoilModelRec record;
  record.storageMax = Species::GetSTRMAXMax();
  record.storageMin = Species::GetSTRMAXMin();
  record.coefficientMax = Species::GetPETCFMax();
  record.coefficientMin = Species::GetPETCFMin();
  record.locked = species.IsProtected();
  record.storage = options ? options->MaxSoilMoistureStorage : TGlobalOptions::DefaultMaxSoilMoistureStorage;
  record.coefficient =
      options ? options->EvapotransporationCoefficient : TGlobalOptions::DefaultEvapotransporationCoefficient;
  // Either value alone ticks the box; the other field then shows the options' number. For a
  // species with only a storage value, OK without edits stores nothing, while an edited storage
  // also stores the shown coefficient.
  if (species.HasSTRMAX()) {
    record.storage = species.GetSTRMAX();
    record.useSpecific = true;
  }
  if (species.HasPETCF()) {
    record.coefficient = species.GetPETCF();
    record.useSpecific = true;
  }
  // The dialog changes record in place, so the values to compare with must be copied first.
  const SoilModelRec old = record;
  TSoilDialog dialog(parent, "DLG_SOILMODEL", record);
  if (dialog.Execute() != fw::IDOK || record.locked) return false;
  // The numbers count only while the box is ticked, since otherwise they are not stored. Exact
  // float comparison works because Taken returns an unedited value unchanged.
  const bool changed = record.useSpecific != old.useSpecific ||
                       (record.useSpecific && (record.storage != old.storage || record.coefficient != old.coefficient));
  if (!changed) return false;
  if (record.useSpecific) {
    species.SetSTRMAX(record.storage);
    species.SetPETCF(record.coefficient);
  } else {
    species.SetSTRMAX(Species::SOIL_VALUE_NOT_SET);
    species.SetPETCF(Species::SOIL_VALUE_NOT_SET);
  }
  return true;
}
