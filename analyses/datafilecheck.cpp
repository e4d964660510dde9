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

DataFileCheck::DataFileCheck(fw::Window* parent, CompYears& run) : parent(parent), run(run) {}

void DataFileCheck::Tell(const std::string& text) {
  fw::MessageBox(parent, text, Title, fw::MB_ICONEXCLAMATION | fw::MB_OK | fw::MB_TASKMODAL);
}

bool DataFileCheck::Check(const std::string& path) {
  std::string preview;
  if (!ReadDataFilePreview(path, preview)) {
    Tell(CannotOpen);
    return false;
  }
  FileFormat format(DataFileKey(path));
  {
    DlgFileFormat dialog(parent, &format, preview);
    if (dialog.Execute() != fw::IDOK) return false;
  }
  // The confirmed layout is stored now, so that a failure to store it can be told.
  std::string error;
  if (!format.Save(&error)) Tell("\n\nThe format of the data-file could not be stored:\n" + error);

  std::int32_t starts[FileFormat::ItemCount], widths[FileFormat::ItemCount];
  format.GetColumns(starts, widths);
  int badLine = 0;
  auto* wait = new TPlsWait(parent, Verifying);
  wait->Create();
  const int result =
      run.SetDataFile(path, format.locationName, format.latitude, starts, widths, format.daily != 0 ? 1 : 0,
                      format.metric == 0 ? 1 : 0, format.relHumidity == 0 ? 1 : 0, format.headerLines, &badLine);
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
