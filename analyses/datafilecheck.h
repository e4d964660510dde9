// The check of a weather data file chosen for Compare Years: its preview in the format dialog,
// then one reading of the whole file through the engine with the confirmed layout, with a
// message for every reason a file cannot be used.
#pragma once

#include <cstdint>
#include <string>

#include "analyses/fileformat.h"
#include "platform/window.h"

class CompYears;

// The layout of a data file as the engine reads it: what a format dialog confirmed.
struct DataFileLayout {
  static constexpr int ItemCount = FileFormat::ItemCount;
  std::string locationName;
  float latitude = 0.0f;
  std::int32_t starts[ItemCount] = {};
  std::int32_t widths[ItemCount] = {};
  std::int32_t daily = 0;
  std::int32_t imperial = 0;
  std::int32_t evaporation = 0;
  std::int32_t headerLines = 0;

  static DataFileLayout Of(const FileFormat& format);
  // Has the run read the whole file with this layout; the engine's code, *badLine the line to
  // report.
  int Read(CompYears& run, const std::string& path, int* badLine) const;
  bool operator==(const DataFileLayout&) const = default;
};

class DataFileCheck {
 public:
  static constexpr const char* Title = "VELDRIX - Compare Years";
  static constexpr const char* CannotOpen = "\n\nCould not open file.";
  static constexpr const char* Verifying = "Verifying data-file.";
  static constexpr const char* OutOfRange = "Out of range warning in line %ld of file.\nOK to proceed?";
  static constexpr const char* BadLine = "Error in line %d of file.\nTry a different format or edit the file.";
  // Follows the reason why the stored format of the file was refused.
  static constexpr const char* DefaultLayoutShown = "\n\nThe format dialog opens with the default layout.";
  static constexpr const char* OneYear =
      "Only one year in the selected Met-Data file.\nCompare Years requires 2 or more years of data.";

  // Boxes and the format dialog are owned by parent; run receives the years read.
  DataFileCheck(fw::Window* parent, CompYears& run);

  // Shows the file's first lines in the format dialog and, after OK, has the run read the whole
  // file with that layout. True when the run can use the file (values out of range only when
  // the user agreed). The layout confirmed with OK stays stored whatever the reading found.
  bool Check(const std::string& path);

  // After an accepted Check: the layout the file was read with and the engine's code (RUN_OK,
  // or the out-of-range code the user agreed to).
  const DataFileLayout& Layout() const { return layout; }
  int Result() const { return result; }

  // The box of a file that cannot be opened: CannotOpen, followed by the file's name and the
  // reason when there is one.
  void TellCannotOpen(const std::string& path, const std::string& reason);

 private:
  void Tell(const std::string& text);
  fw::Window* parent;
  CompYears& run;
  DataFileLayout layout;
  int result = -1;
};
