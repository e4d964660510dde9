// The yearly and weekly result tables of the three analyses: Compare Locations yearly (a row per
// location) and weekly (a row per week of one location), Compare Years yearly and weekly (rows
// per year of a weather data file) and Match Climates (a row per location against each target).
// Each writes its header, maps its column flags onto its columns, opens its column dialog and
// turns a double click into a location request or a small location popup; the owning dialog
// writes the data rows in the layout the header sets up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/lqrsstring.h"
#include "results/table.h"
#include "results/tablerules.h"

// "&Weekly Table" of the Compare Locations yearly table's location popup.
constexpr int CM_WEEKLYTABLE = 863;

// The texts of the weekly-table refusal.
extern const char* const kNoWeeklyColumnsText;
extern const char* const kNoWeeklyColumnsTitle;

// Shows and hides the table's columns from its own column flags by the rules of its kind, with
// redrawing off meanwhile; nothing before the owner has set the flags.
void ApplyColumnRules(TTable& table, const TableShape& shape);

// The species of a two-species table.
class TSpecTableStuff {
 public:
  // A null name means that slot had no species.
  TSpecTableStuff(const LQRSstring* species1, const LQRSstring* species2);

  bool hasSpecies1;
  bool hasSpecies2;
  LQRSstring species1Name;
  LQRSstring species2Name;
};

// Tables with one row per location.
class TYearlyTable : public TTable {
 public:
  TYearlyTable(const TableShape& shape, bool greenhouse, bool irrigation, fw::MdiClient& parent,
               const std::string& title);

  // Starts a new row and writes its continent, country, state and location cells; a continent,
  // country or state equal to the one above in its group is left empty. The cursor ends in
  // column 6 (column 5 stays empty).
  void PutLocation(std::string_view name, std::string_view continent, std::string_view country,
                   std::string_view state) {
    PutLocationRow(name, continent, country, state, nullptr, 0);
  }
  // The same, then each run's numbers without decimals from its column on, as PutNumbers puts
  // them with the cursor there; the cursor ends past the last run (in column 6 without one). The
  // row goes to the sheet at once where it can.
  void PutLocationRow(std::string_view name, std::string_view continent, std::string_view country,
                      std::string_view state, const fw::SheetModel::NumberRun* runs, int runCount);

  void CellDoubleClicked(int row, int col) override;
  void ApplyColumnStates() override;
  const TableShape& Shape() const { return shape; }

 protected:
  virtual void ShowLocationPopup();

  TableShape shape;
  int locationCount;

 private:
  // PutLocationRow where the sheet cannot take the row at once: its texts (those of which) and
  // runs one after the other.
  void PutRowSlowly(int row, const std::string_view* texts, unsigned which, const fw::SheetModel::NumberRun* runs,
                    int runCount);

  LocationGrouping grouping_;
};

class TCLYearlyTable : public TYearlyTable, public TSpecTableStuff {
 public:
  TCLYearlyTable(int locationCount, const LQRSstring* species1, const LQRSstring* species2, bool greenhouse,
                 bool irrigation, fw::MdiClient& parent, const std::string& title);

  void EditOptions() override;
  void FillHeader() override;
  // "&Weekly Table" of the location popup: the weekly table of the last double-clicked location.
  void CmWeeklyTable();

 private:
  void PutSpeciesHeading(const std::string& name);
};

class TMCYearlyTable : public TYearlyTable {
 public:
  // The four arrays hold targetCount entries each (none for 0); the table keeps copies.
  TMCYearlyTable(int locationCount, int targetCount, const LQRSstring* continents, const LQRSstring* countries,
                 const LQRSstring* states, const LQRSstring* names, bool greenhouse, bool irrigation,
                 const bool monthMask[12], fw::MdiClient& parent, const std::string& title);

  void EditOptions() override;
  void FillHeader() override;
  // Rewrites row 1 (the "Generated:" line with the month mask, in the first shown location
  // column), then shows and hides the columns.
  void ApplyColumnStates() override;

 private:
  void PutTargetHeading(int target);

  int targetCount;
  std::vector<LQRSstring> targetContinents;
  std::vector<LQRSstring> targetCountries;
  std::vector<LQRSstring> targetStates;
  std::vector<LQRSstring> targetNames;
  bool monthMask[12];
};

// Tables of one location: a Compare Locations location or the weather data file of Compare Years.
class TWeeklyTable : public TTable, public TSpecTableStuff {
 public:
  TWeeklyTable(const TableShape& shape, int location, const LQRSstring* locationName, const LQRSstring* species1,
               const LQRSstring* species2, bool greenhouse, bool irrigation, fw::MdiClient& parent,
               const std::string& title);

  void CellDoubleClicked(int row, int col) override;
  void ApplyColumnStates() override;
  const TableShape& Shape() const { return shape; }

 protected:
  // The "Generated:" line in row 1 and "Location: " with the name in row 2.
  void PutLocationHeader();
  virtual void ShowLocationPopup();

  TableShape shape;
  LQRSstring locationName;
};

class TCLWeeklyTable : public TWeeklyTable {
 public:
  // location: the location's index in the Compare Locations run.
  TCLWeeklyTable(int location, const LQRSstring* locationName, const LQRSstring* species1, const LQRSstring* species2,
                 bool greenhouse, bool irrigation, fw::MdiClient& parent, const std::string& title);

  void EditOptions() override;
  void FillHeader() override;
};

class TCYYearlyTable : public TWeeklyTable {
 public:
  TCYYearlyTable(int yearCount, int location, const LQRSstring* locationName, const LQRSstring* species1,
                 const LQRSstring* species2, bool greenhouse, bool irrigation, fw::MdiClient& parent,
                 const std::string& title);

  // A double click does nothing.
  void CellDoubleClicked(int, int) override {}
  void EditOptions() override;
  void FillHeader() override;
};

class TCYWeeklyTable : public TWeeklyTable {
 public:
  // yearlyEILines: the owner ends every year block with the yearly EI line (each block then
  // has 55 rows, else 53), so that a double click finds the year of its row.
  TCYWeeklyTable(int yearCount, bool yearlyEILines, int location, const LQRSstring* locationName,
                 const LQRSstring* species1, const LQRSstring* species2, bool greenhouse, bool irrigation,
                 fw::MdiClient& parent, const std::string& title);

  void EditOptions() override;
  void FillHeader() override;
};
