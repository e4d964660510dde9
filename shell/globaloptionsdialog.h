// The Global Options dialog over its transfer record, the record's filling from and storing
// into the options record, and the Preferences menu's "&Others" command that runs them.
#pragma once

#include <cstdint>

#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "shell/dialogbases.h"

// The dialog's transfer record, in the order the dialog makes its controls: check boxes 101,
// 102, 107, radio buttons 103, 104, 106 (1 checked, 0 unchecked), then the texts of the edits
// 105, 108, 110, 111, 113.
struct GlobalOptionsTransfer {
  static constexpr int TextLimit = 80;
  std::int32_t beep = 0;
  std::int32_t closeWithDialog = 0;
  std::int32_t introductions = 0;
  std::int32_t listNone = 0;
  std::int32_t listBrief = 0;
  std::int32_t listFull = 0;
  char matchLevel[TextLimit] = {};
  char matchNumber[TextLimit] = {};
  char moistureStorage[TextLimit] = {};
  char evapotranspiration[TextLimit] = {};
  char humidityRatio[TextLimit] = {};
};

class TGlobalOptionsDialog : public DlgGlyph {
 public:
  static constexpr int HelpContext = 55;

  TGlobalOptionsDialog(fw::Window* parent, GlobalOptionsTransfer& transfer, const LQRSstring& metDataFile,
                       const LQRSstring& parameterFile);
  void SetupWindow() override;

  static void FillTransfer(GlobalOptionsTransfer& transfer, const TGlobalOptions& options);
  // A decimal text that still reads as FillTransfer wrote it keeps the option's exact value,
  // so opening the dialog and pressing OK never rounds a value to the six digits shown.
  static void StoreTransfer(const GlobalOptionsTransfer& transfer, TGlobalOptions& options);

 private:
  fw::Edit* evapotranspirationEdit;
  fw::Edit* moistureStorageEdit;
  LQRSstring metDataFile;
  LQRSstring parameterFile;
  fw::Static* metDataFileText = nullptr;
  fw::Static* parameterFileText = nullptr;
};

// The "&Others" command of the Preferences menu (824): fills a record from the options record,
// runs the dialog with the met-data library's current file name and the species parameter
// file, and on OK stores the record back and broadcasts UM_SETTINGSCHANGED to the MDI
// children of mainWindow (an fw::MdiFrame). Answers the dialog's result.
int RunOptionsCommand(fw::Window* mainWindow);
