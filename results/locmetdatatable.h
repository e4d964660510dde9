// TLocMetDataTable: the small table of the long-term monthly climate of one place (a location of
// a run, a Match Climates target or one year of a weather data file), a row per month with the
// minimum and maximum temperature, rainfall and relative humidity at 9 am and 3 pm.
#pragma once

#include <string>

#include "foundation/lqrsstring.h"
#include "results/table.h"

class TLocMetDataTable : public TTable {
 public:
  // indexIsLocation: tableIndex is a location of the caller's run (else a Match Climates
  // target). The window opens at 442 x 308 pixels, grown by FitToTable once it is filled.
  TLocMetDataTable(int tableIndex, const LQRSstring& locationName, int indexIsLocation, bool greenhouse,
                   bool irrigation, fw::MdiClient& parent, const std::string& title);

  // A double click does nothing: the table has no location popup.
  void CellDoubleClicked(int, int) override {}
  void EditOptions() override;
  void FillHeader() override;
  void ApplyColumnStates() override;

  // Grows the window (never shrinks it) until every month and every shown column is in view:
  // its opening size was made for a narrower font.
  void FitToTable();

  int GetTableIndex() const { return tableIndex; }
  bool IndexIsLocation() const { return indexIsLocation != 0; }

 private:
  void PutTitleHeading(const std::string& name);

  int tableIndex;
  int indexIsLocation;
  LQRSstring locationName;
};
