// What the Match Climates outputs make of a finished run: the number of rows, the rows and the
// targets' descriptions read from the run, the comma-separated result file, the table's fill and
// the map's point file. No window here; the control dialog shows what these answer.
#pragma once

#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/matchclim.h"
#include "foundation/globaloptions.h"
#include "foundation/lqrsstring.h"
#include "map/pointfile.h"

class TMCYearlyTable;

// Rows of the table and of the file: the whole run, or the matchNumber best matches of a run of
// one target when matchNumber is above 0 and below the run's location count.
int MatchRowCount(int locationCount, int targetCount, int matchNumber);

// Tables above this many locations are built only after the user agreed.
constexpr int kLargeMatchTable = 1000;

// The four description texts of every target, in target order.
struct TargetDescriptions {
  std::vector<LQRSstring> continents;
  std::vector<LQRSstring> countries;
  std::vector<LQRSstring> states;
  std::vector<LQRSstring> names;
  int Count() const { return static_cast<int>(names.size()); }
};
// False when the run cannot describe one of its targets.
bool ReadTargetDescriptions(const MatchClim& run, TargetDescriptions& out);

// One location of the run with its six match values for each target (fractions of 1).
struct MatchRow {
  LQRSstring continent;
  LQRSstring country;
  LQRSstring state;
  LQRSstring name;
  float values[MatchClim::kMaxTargets][MATCH_RESULT_COUNT] = {};
};
// False when the run holds no such location (or no value of one of its targets there).
bool ReadMatchRow(const MatchClim& run, int location, MatchRow& row);

// Called with the percentage done, as the loops choose to report it.
using ProgressReport = std::function<void(int percent)>;

// What the file's header needs besides the targets.
struct MatchFileHeader {
  std::time_t runStamp = 0;  // the Run press the results came from
  bool greenhouse = false;   // any greenhouse scenario, targets' or matching set's
  bool irrigation = false;
  bool fixedWidth = false;
};

// The "Generated:" line, the targets' lines and the headings, each ended; false when the stream
// failed.
bool WriteMatchFileHeader(std::ostream& out, const MatchFileHeader& header, const TargetDescriptions& targets);
// The whole file: title line, header and rowCount rows of the run. False with a reason in *error
// when the run cannot give a row or the stream failed.
bool WriteMatchFile(std::ostream& out, const MatchClim& run, const MatchFileHeader& header, int rowCount,
                    const ProgressReport& progress, std::string* error);

// Fills rows 0 .. rowCount - 1 into the table: the location cells, then per target the six
// values x 100 without decimals and one empty column. False when the run cannot give a row.
bool FillMatchTable(TMCYearlyTable& table, const MatchClim& run, int rowCount, const ProgressReport& progress);

// The target's name followed by " - Mask(JFMAMJ-ASOND)" when a month is left out ('-' for it).
std::string MaskedName(const std::string& name, const bool monthMask[12]);
// A point's value: -1 below the match level, else trunc(sqrt(value) x 100 + 0.5).
int MatchPointValue(float value, float matchLevel);

// What the map shows of the run.
struct MatchMapChoice {
  int target = 0;           // the target whose match values are drawn
  int index = 0;            // the match value, 0 composite .. 5 humidity
  float matchLevel = 0.5f;  // below it a location is not drawn as matched
  bool monthMask[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
  bool greenhouse = false;  // any greenhouse scenario (the legend title's marks)
  bool irrigation = false;
  bool legend = true;  // the symbol legend and its classes
};
// The point file of the map: false with a reason in *error when the run cannot give a location
// or a value of the target.
bool MakeMatchPointFile(const MatchClim& run, const MatchMapChoice& choice, const SymbolClassList& classes,
                        PointFile& out, std::string* error);
