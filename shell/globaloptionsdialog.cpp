// TGlobalOptionsDialog and the command that runs it.
#include "shell/globaloptionsdialog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "metdata/metdatabase.h"
#include "platform/mdi.h"
#include "shell/floatvalidator.h"
#include "shell/rangevalidator.h"
#include "shell/shellmessages.h"

namespace {

template <std::size_t N>
void PutText(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

template <std::size_t N>
std::string GetText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

std::string FloatText(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

template <std::size_t N>
void StoreFloat(const char (&field)[N], float& option) {
  std::string text = GetText(field);
  if (text == FloatText(option)) return;  // unchanged: keep every digit of the option
  option = static_cast<float>(std::atof(text.c_str()));
}

template <std::size_t N>
void StoreInteger(const char (&field)[N], std::int32_t& option) {
  long value = std::strtol(GetText(field).c_str(), nullptr, 10);
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  option = static_cast<std::int32_t>(value);
}

fw::Edit* MakeEdit(fw::Window* dialog, int id, fw::Validator* validator) {
  auto* edit = new fw::Edit(dialog, id, GlobalOptionsTransfer::TextLimit);
  edit->SetValidator(validator);
  return edit;
}

}  // namespace

TGlobalOptionsDialog::TGlobalOptionsDialog(fw::Window* parent, GlobalOptionsTransfer& transfer,
                                           const LQRSstring& metDataFile, const LQRSstring& parameterFile)
    : DlgGlyph(parent, "DLG_GLOBALOPTIONS", HelpContext, false, true),
      metDataFile(metDataFile),
      parameterFile(parameterFile) {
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
  SetTransferBuffer(&transfer, sizeof transfer);
}

void TGlobalOptionsDialog::SetupWindow() {
  // The statics exist before the base setup creates the children.
  if (!metDataFileText) metDataFileText = new fw::Static(this, 116);
  if (!parameterFileText) parameterFileText = new fw::Static(this, 115);
  DlgGlyph::SetupWindow();
  metDataFileText->SetText(metDataFile);
  parameterFileText->SetText(parameterFile);
  // The soil-model constants are shown only; they change through the configuration file.
  moistureStorageEdit->EnableWindow(false);
  evapotranspirationEdit->EnableWindow(false);
}

void TGlobalOptionsDialog::FillTransfer(GlobalOptionsTransfer& transfer, const TGlobalOptions& options) {
  transfer.beep = options.EndofRunBeep ? 1 : 0;
  transfer.closeWithDialog = options.CloseWithCtrlDlg ? 1 : 0;
  transfer.introductions = options.IntroOff ? 0 : 1;
  transfer.listNone = !options.DisplayPList && !options.DisplayInterList ? 1 : 0;
  transfer.listBrief = options.DisplayPList ? 1 : 0;
  transfer.listFull = options.DisplayInterList ? 1 : 0;
  PutText(transfer.matchLevel, FloatText(options.MCMinIndexToMap));
  PutText(transfer.matchNumber, std::to_string(options.MCMatchNumber));
  PutText(transfer.moistureStorage, FloatText(options.MaxSoilMoistureStorage));
  PutText(transfer.evapotranspiration, FloatText(options.EvapotransporationCoefficient));
  PutText(transfer.humidityRatio, FloatText(options.RH3to9Ratio));
}

void TGlobalOptionsDialog::StoreTransfer(const GlobalOptionsTransfer& transfer, TGlobalOptions& options) {
  options.EndofRunBeep = transfer.beep != 0;
  options.CloseWithCtrlDlg = transfer.closeWithDialog != 0;
  options.IntroOff = transfer.introductions == 0;
  // "None" is what remains when both list flags are off.
  options.DisplayPList = transfer.listBrief != 0;
  options.DisplayInterList = transfer.listFull != 0;
  StoreFloat(transfer.matchLevel, options.MCMinIndexToMap);
  StoreInteger(transfer.matchNumber, options.MCMatchNumber);
  StoreFloat(transfer.moistureStorage, options.MaxSoilMoistureStorage);
  StoreFloat(transfer.evapotranspiration, options.EvapotransporationCoefficient);
  StoreFloat(transfer.humidityRatio, options.RH3to9Ratio);
}

int RunOptionsCommand(fw::Window* mainWindow) {
  TGlobalOptions& options = *GetOptions();
  GlobalOptionsTransfer transfer;
  TGlobalOptionsDialog::FillTransfer(transfer, options);
  TGlobalOptionsDialog dialog(mainWindow, transfer, getMetDataFileName(), options.Specfile);
  int result = dialog.Execute();
  if (result == fw::IDOK) {
    TGlobalOptionsDialog::StoreTransfer(transfer, options);
    fw::BroadcastToMdiChildren(UM_SETTINGSCHANGED);
  }
  return result;
}
