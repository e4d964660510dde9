// The five monthly series that a location met-data table shows, copied out of a run: the values
// stay valid whatever the run does next, and every answer code and index is checked first.
#pragma once

#include <array>

class CompLoc;
class CompYears;
class MatchClim;

// Minimum temperature, maximum temperature, rainfall, relative humidity at 9 am and at 3 pm,
// twelve months each, January first.
struct MonthlyMetData {
  static constexpr int kSeries = 5;
  float values[kSeries][12] = {};
  // The five series as the table builder takes them.
  std::array<const float*, kSeries> Series() const;
};

// Each answers RUN_OK with out filled, RUN_BADINDEX for an index outside the run, or the code
// with which the run refused a series; out is changed only on RUN_OK.
// A location of a Compare Locations run (with the run's scenario).
int GatherLocationMetData(CompLoc& run, int location, MonthlyMetData& out);
// A year (from 0) of a Compare Years run.
int GatherYearMetData(const CompYears& run, int year, MonthlyMetData& out);
// A location of a Match Climates run, in the run's location order.
int GatherMatchedLocationMetData(MatchClim& run, int location, MonthlyMetData& out);
// A target (0 to 4) of a Match Climates run.
int GatherTargetMetData(const MatchClim& run, int target, MonthlyMetData& out);
