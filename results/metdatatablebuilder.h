// MetDataTableBuilder: makes, titles, fills and shows the location met-data table of one place
// for a control dialog that holds the place's five monthly series.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/lqrsstring.h"
#include "platform/mdi.h"

class TLocMetDataTable;
class TPleaseWait;

extern const LQRSstring MonthNames[12];

// "Met Data Table: " with the scenario marks ("GH / ", "GH - ", "IR - ") and the name.
std::string MetDataTableTitle(const std::string& name, bool greenhouse, bool irrigation);

class MetDataTableBuilder {
 public:
  // client: the main window's MDI client, the table's parent; owner: the control dialog the
  // table is associated with, with the run generation of its results; it owns the progress box.
  MetDataTableBuilder(fw::MdiClient* client, fw::Window* owner, std::int64_t generation);

  // The series are minimum and maximum temperature, rainfall, relative humidity at 9 am and at
  // 3 pm, twelve months each; they are read while the table is filled. Each answers the table
  // shown, or null when its window could not be made.
  // A location of the caller's run (isLocation) or a Match Climates target.
  TLocMetDataTable* ShowLocationTable(int index, bool isLocation, const LQRSstring& name, const float* const series[5],
                                      bool greenhouse, bool irrigation);
  // A calendar year of a Compare Years weather data file: the title ends with the year.
  TLocMetDataTable* ShowYearTable(int year, const LQRSstring& name, const float* const series[5], bool greenhouse,
                                  bool irrigation);
  // A place known by its name only: a title without scenario marks.
  TLocMetDataTable* ShowNamedTable(const LQRSstring& name, const float* const series[5], bool greenhouse,
                                   bool irrigation);

 private:
  TLocMetDataTable* Show(int index, bool isLocation, const LQRSstring& name, const std::string& title,
                         const float* const series[5], bool greenhouse, bool irrigation);
  void OpenProgress();
  void CloseProgress();
  void FillMonths(TLocMetDataTable& table, const float* const series[5]);

  fw::MdiClient* client;
  fw::Window* owner;
  std::int64_t generation;
  TPleaseWait* progress = nullptr;
};
