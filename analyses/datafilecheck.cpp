// DataFileCheck: preview, format dialog and verification of a Compare Years data file.
#include "analyses/datafilecheck.h"

#include <cstdio>

#include "analyses/dlgfileformat.h"
#include "analyses/fileformat.h"
#include "engine/compyears.h"
#include "engine/runbase.h"
#include "platform/services.h"
#include "shell/progressdialogs.h"

namespace {

std::string WithLine(const char* format, long line) {
  char text[160];
  std::snprintf(text, sizeof text, format, line);
  return text;
}

}  // namespace

// Copies the confirmed format into a value that no longer depends on it, since the FileFormat in
// Check is a local that ends with that call. The flags are brought to exactly 0 or 1, and two of
// them turn round on the way: metric 1 becomes imperial 0, and relHumidity 0 becomes evaporation
// 1.
DataFileLayout DataFileLayout::Of(const FileFormat& format) {
  DataFileLayout layout;
  layout.locationName = format.locationName;
  layout.latitude = format.latitude;
  format.GetColumns(layout.starts, layout.widths);
  layout.daily = format.daily != 0 ? 1 : 0;
  layout.imperial = format.metric == 0 ? 1 : 0;
  layout.evaporation = format.relHumidity == 0 ? 1 : 0;
  layout.headerLines = format.headerLines;
  return layout;
}

// Check and the later run both read through here, so the run can compare its code and year count
// with those of the check.
int DataFileLayout::Read(CompYears& run, const std::string& path, int* badLine) const {
  return run.SetDataFile(path, locationName, latitude, starts, widths, daily, imperial, evaporation, headerLines,
                         badLine);
}

DataFileCheck::DataFileCheck(fw::Window* parent, CompYears& run) : parent(parent), run(run) {}

void DataFileCheck::Tell(const std::string& text) {
  fw::MessageBox(parent, text, Title, fw::MB_ICONEXCLAMATION | fw::MB_OK | fw::MB_TASKMODAL);
}

void DataFileCheck::TellCannotOpen(const std::string& path, const std::string& reason) {
  Tell(reason.empty() ? std::string(CannotOpen) : std::string(CannotOpen) + "\n\"" + path + "\": " + reason + ".");
}

// Layout and result are overwritten even when the file is then refused, and keep their former
// values when the preview fails or the dialog is cancelled. They describe a usable file only after
// a return of true.
bool DataFileCheck::Check(const std::string& path) {
  std::string preview;
  std::string reason;
  if (!ReadDataFilePreview(path, preview, &reason)) {
    TellCannotOpen(path, reason);
    return false;
  }
  FileFormat format(DataFileKey(path));
  if (!format.RefusedEntry().empty()) Tell("\n\n" + format.RefusedEntry() + DefaultLayoutShown);
  {
    // The dialog edits format through a pointer, so its block ends before the format is saved and
    // turned into a layout.
    DlgFileFormat dialog(parent, &format, preview);
    if (dialog.Execute() != fw::IDOK) return false;
  }
  // The confirmed layout is stored now, so that a failure to store it can be told.
  std::string error;
  if (!format.Save(&error)) Tell("\n\nThe format of the data-file could not be stored:\n" + error);

  layout = DataFileLayout::Of(format);
  int badLine = 0;
  auto* wait = new TPlsWait(parent, Verifying);
  wait->Create();
  result = layout.Read(run, path, &badLine);
  // Closed before the switch, so that the wait window is gone when a message box opens.
  wait->Close();
  switch (result) {
    case RUN_OK: return true;
    case RUN_BADINDEX:
      return fw::MessageBox(parent, WithLine(OutOfRange, badLine), Title,
                            fw::MB_ICONEXCLAMATION | fw::MB_YESNO | fw::MB_TASKMODAL) == fw::IDYES;
    case RUN_EMPTY: Tell(OneYear); return false;
    default: Tell(WithLine(BadLine, badLine)); return false;
  }
}
