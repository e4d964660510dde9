// TGlobalOptionsDialog and the command that runs it.
#include "shell/globaloptionsdialog.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "metdata/metdatabase.h"
#include "platform/mdi.h"
#include "shell/floatvalidator.h"
#include "shell/numberfields.h"
#include "shell/rangevalidator.h"
#include "shell/shellmessages.h"

namespace {

// Runs the global options dialog on a plain transfer buffer instead of on the options themselves.
// RunOptionsCommand fills the buffer from the options, the dialog edits it, and only an OK copies
// it back and tells the MDI children. FillTransfer and StoreTransfer are mirror images, so an
// option added to one needs its counterpart in the other. Numbers travel as text fields, flags as
// 0 or 1.
template <std::size_t N>
void StoreInteger(const char (&field)[N], std::int32_t& option) {
  long value = std::strtol(FieldText(field).c_str(), nullptr, 10);
  // The limits matter where long has 64 bits: 3000000000 is stored as 2147483647. A field without
  // a number gives 0.
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  option = static_cast<std::int32_t>(value);
}

fw::Edit* MakeEdit(fw::Window* dialog, int id, fw::Validator* validator) {
  auto* edit = new fw::Edit(dialog, id, GlobalOptionsTransfer::TextLimit);
  edit->SetValidator(validator);
  // A stored value outside the range is refused only once the user edits it.
  edit->SetUneditedTextPasses(true);
  return edit;
}

}  // namespace

TGlobalOptionsDialog::TGlobalOptionsDialog(fw::Window* parent, GlobalOptionsTransfer& transfer,
                                           const LQRSstring& metDataFile, const LQRSstring& parameterFile)
    : DlgGlyph(parent, "DLG_GLOBALOPTIONS", HelpContext, false, true),
      metDataFile(metDataFile),
      parameterFile(parameterFile) {
  // The controls are created in the same order as FillTransfer fills the buffer: three check
  // boxes, three radio buttons, then five edit fields. Keep the two in step when adding a control.
  new fw::CheckBox(this, 101);
  new fw::CheckBox(this, 102);
  new fw::CheckBox(this, 107);
  new fw::RadioButton(this, 103);
  new fw::RadioButton(this, 104);
  new fw::RadioButton(this, 106);
  MakeEdit(this, 105, new TFloatValidator(0, 1));
  MakeEdit(this, 108, new TRangeValidator(0, INT32_MAX));
  moistureStorageEdit = MakeEdit(this, 110, new TFloatValidator(0.0001f, 200));
  evapotranspirationEdit = MakeEdit(this, 111, new TFloatValidator(0.4f, 1.5f));
  MakeEdit(this, 113, new TFloatValidator(0.5f, 1.2f));
  // The dialog works directly on the caller's buffer, which therefore has to outlive it.
  SetTransferBuffer(&transfer, sizeof transfer);
}

void TGlobalOptionsDialog::SetupWindow() {
  // The statics exist before the base setup creates the children.
  if (!metDataFileText) metDataFileText = new fw::Static(this, 116);
  // Created only when still null, so that setting the window up again does not add a second
  // control.
  if (!parameterFileText) parameterFileText = new fw::Static(this, 115);
  DlgGlyph::SetupWindow();
  metDataFileText->SetText(metDataFile);
  parameterFileText->SetText(parameterFile);
  // The soil-model constants are shown only; they change through the configuration file.
  moistureStorageEdit->EnableWindow(false);
  // Disabling stops only the typing; StoreTransfer still reads both fields back after an OK.
  evapotranspirationEdit->EnableWindow(false);
}

void TGlobalOptionsDialog::FillTransfer(GlobalOptionsTransfer& transfer, const TGlobalOptions& options) {
  transfer.beep = options.EndofRunBeep ? 1 : 0;
  transfer.closeWithDialog = options.CloseWithCtrlDlg ? 1 : 0;
  // The sense is reversed: the check box means introductions are shown, the option means they are
  // off. StoreTransfer reverses it again, so IntroOff true becomes 0 here and true there.
  transfer.introductions = options.IntroOff ? 0 : 1;
  // No option holds this choice; it is derived from the two list flags so that one radio button is
  // marked when neither is set.
  transfer.listNone = !options.DisplayPList && !options.DisplayInterList ? 1 : 0;
  transfer.listBrief = options.DisplayPList ? 1 : 0;
  transfer.listFull = options.DisplayInterList ? 1 : 0;
  PutFieldText(transfer.matchLevel, NumberFieldText(options.MCMinIndexToMap));
  PutFieldText(transfer.matchNumber, std::to_string(options.MCMatchNumber));
  PutFieldText(transfer.moistureStorage, NumberFieldText(options.MaxSoilMoistureStorage));
  PutFieldText(transfer.evapotranspiration, NumberFieldText(options.EvapotransporationCoefficient));
  PutFieldText(transfer.humidityRatio, NumberFieldText(options.RH3to9Ratio));
}

void TGlobalOptionsDialog::StoreTransfer(const GlobalOptionsTransfer& transfer, TGlobalOptions& options) {
  options.EndofRunBeep = transfer.beep != 0;
  options.CloseWithCtrlDlg = transfer.closeWithDialog != 0;
  options.IntroOff = transfer.introductions == 0;
  // "None" is what remains when both list flags are off.
  options.DisplayPList = transfer.listBrief != 0;
  options.DisplayInterList = transfer.listFull != 0;
  // The present option goes along with the field's text, here and for the other decimal values, so
  // the order matters: the old value must still be in place when the call is made.
  options.MCMinIndexToMap = StoredFieldValue(FieldText(transfer.matchLevel), options.MCMinIndexToMap);
  StoreInteger(transfer.matchNumber, options.MCMatchNumber);
  options.MaxSoilMoistureStorage =
      StoredFieldValue(FieldText(transfer.moistureStorage), options.MaxSoilMoistureStorage);
  options.EvapotransporationCoefficient =
      StoredFieldValue(FieldText(transfer.evapotranspiration), options.EvapotransporationCoefficient);
  options.RH3to9Ratio = StoredFieldValue(FieldText(transfer.humidityRatio), options.RH3to9Ratio);
}

int RunOptionsCommand(fw::Window* mainWindow) {
  TGlobalOptions& options = *GetOptions();
  GlobalOptionsTransfer transfer;
  TGlobalOptionsDialog::FillTransfer(transfer, options);
  // The buffer is declared before the dialog and so is destroyed after it, as the dialog keeps
  // using it.
  TGlobalOptionsDialog dialog(mainWindow, transfer, getMetDataFileName(), options.Specfile);
  int result = dialog.Execute();
  // Any other result leaves the options untouched, since the edits reached only the local buffer.
  // The broadcast comes after the store so that a window reading the options in response finds the
  // new values.
  if (result == fw::IDOK) {
    TGlobalOptionsDialog::StoreTransfer(transfer, options);
    fw::BroadcastToMdiChildren(UM_SETTINGSCHANGED);
  }
  return result;
}
