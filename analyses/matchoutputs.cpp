// The Match Climates outputs' reading of a finished run: rows, file, table fill and point file.
#include "analyses/matchoutputs.h"

#include <algorithm>
#include <cmath>

#include "analyses/mapoutput.h"
#include "analyses/texttable.h"
#include "foundation/datestamp.h"
#include "foundation/numbertext.h"
#include "results/resulttables.h"
#include "results/tableheadings.h"

namespace {

// Reads a finished MatchClim run and turns it into a text file, a filled table or a map point
// list. The run is only read, by location index and target index, and a getter that does not
// answer RUN_OK ends the work with false. The file and the table scale the run's fractions by 100,
// while the map goes through MatchPointValue. Output begun before a failure is not undone, so a
// caller that gets false may hold part of a file, table or point list.
constexpr char kMaskLetters[] = "JFMAMJJASOND";

// The file's widths, which only the fixed-width cell style uses.
constexpr int kLocationWidth = 15;
constexpr int kValueWidth = 10;

bool AllMonths(const bool monthMask[12]) {
  for (int m = 0; m < 12; ++m)
    if (!monthMask[m]) return false;
  return true;
}

}  // namespace

// The limit holds only for a single target: of 1500 locations with matchNumber 20, one target
// gives 20 rows and two give 1500. The writers read rows from 0 upward, so a limited count takes
// the front of the run's own order.
int MatchRowCount(int locationCount, int targetCount, int matchNumber) {
  // A match number of 0 or less (as a hand-edited configuration may hold) means every location.
  if (matchNumber > 0 && matchNumber < locationCount && targetCount <= 1) return matchNumber;
  // A negative count becomes 0, so the row loops of the writers do not start.
  return locationCount < 0 ? 0 : locationCount;
}

bool ReadTargetDescriptions(const MatchClim& run, TargetDescriptions& out) {
  // Clearing first lets a caller reuse the struct without adding to old entries.
  out = TargetDescriptions();
  for (int t = 0; t < run.GetNumTargets(); ++t) {
    std::string continent, country, state, name;
    if (run.GetTargetContinent(t, continent) != RUN_OK || run.GetTargetCountry(t, country) != RUN_OK ||
        run.GetTargetState(t, state) != RUN_OK || run.GetTargetName(t, name) != RUN_OK)
      return false;
    // The four arrays grow only after all four reads succeeded, which keeps their lengths equal;
    // Count() looks at names alone.
    out.continents.push_back(continent);
    out.countries.push_back(country);
    out.states.push_back(state);
    out.names.push_back(name);
  }
  return true;
}

bool ReadMatchRow(const MatchClim& run, int location, MatchRow& row) {
  std::string continent, country, state, name;
  if (run.GetLocationContinent(location, continent) != RUN_OK || run.GetLocationCountry(location, country) != RUN_OK ||
      run.GetLocationState(location, state) != RUN_OK || run.GetLocationName(location, name) != RUN_OK)
    return false;
  row.continent = continent;
  row.country = country;
  row.state = state;
  row.name = name;
  // The second bound keeps t inside row.values. Slots past the run's targets keep what the row
  // held before.
  for (int t = 0; t < run.GetNumTargets() && t < MatchClim::kMaxTargets; ++t)
    for (int id = 0; id < MATCH_RESULT_COUNT; ++id)
      if (run.GetMatchValue(t, location, id, &row.values[t][id]) != RUN_OK) return false;
  return true;
}

bool WriteMatchFileHeader(std::ostream& out, const MatchFileHeader& header, const TargetDescriptions& targets) {
  out << ScenarioCaption(DateStamp("Generated: ", header.runStamp) + "  ", header.greenhouse, header.irrigation,
                         SCENARIO_MARK_GENERATED)
      << "\n\n";
  for (int t = 0; t < targets.Count(); ++t) {
    const std::size_t i = static_cast<std::size_t>(t);
    WriteLocationCells(out, header.fixedWidth, kValueWidth, targets.continents[i], targets.countries[i],
                       targets.states[i], targets.names[i]);
    out << '\n';
  }
  out << '\n';
  WriteFirstCell(out, header.fixedWidth, kLocationWidth, MCHeadings[0]);
  // Headings 0 to 3 stand once and 4 to 9 repeat for each target, so two targets give 4 + 2 x 6 =
  // 16 headings.
  for (int h = 1; h < 4; ++h) WriteStringCell(out, header.fixedWidth, kLocationWidth, MCHeadings[h]);
  for (int t = 0; t < targets.Count(); ++t)
    for (int h = 4; h < 10; ++h) WriteStringCell(out, header.fixedWidth, kValueWidth, MCHeadings[h]);
  out << '\n';
  return static_cast<bool>(out);
}

bool WriteMatchFile(std::ostream& out, const MatchClim& run, const MatchFileHeader& header, int rowCount,
                    const ProgressReport& progress, std::string* error) {
  auto fail = [error](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  std::string title;
  if (run.GetSelectionTitle(title) != RUN_OK) return fail("The run holds no location selection.");
  out << "MC Table: " << title << "\n\n";
  TargetDescriptions targets;
  if (!ReadTargetDescriptions(run, targets)) return fail("The run cannot describe its targets.");
  if (!WriteMatchFileHeader(out, header, targets)) return fail("Writing failed.");
  int reported = 0;
  MatchRow row;
  for (int r = 0; r < rowCount; ++r) {
    if (!ReadMatchRow(run, r, row)) return fail("The run holds no results for location " + FormatInt(r + 1) + ".");
    // The line break comes before each row: the first one leaves an empty line under the headings,
    // and the last row ends without a break.
    out << '\n';
    WriteLocationCells(out, header.fixedWidth, kLocationWidth, row.continent, row.country, row.state, row.name);
    for (int t = 0; t < targets.Count(); ++t)
      for (int id = 0; id < MATCH_RESULT_COUNT; ++id)
        WriteFloatCell(out, header.fixedWidth, kValueWidth, row.values[t][id] * 100.0f, 1);
    // The product is made in long long because r * 100 would overflow a 32-bit int above about 21
    // million rows. Counting from r stops short of 100: the last of 200 rows gives 199 * 100 / 200
    // = 99.
    const int percent = static_cast<int>(static_cast<long long>(r) * 100 / rowCount);
    if (percent > reported) {
      reported = percent;
      if (progress) progress(percent);
    }
  }
  // A failed stream stays failed and ignores further output, so one check after the loop covers
  // all rows.
  if (!out) return fail("Writing failed.");
  return true;
}

bool FillMatchTable(TMCYearlyTable& table, const MatchClim& run, int rowCount, const ProgressReport& progress) {
  const int targets = std::min(run.GetNumTargets(), MatchClim::kMaxTargets);
  int reported = 0;
  // Every cell would otherwise notify the view on its own.
  table.SetRepaint(false);
  // The destructor turns repainting on again on every way out, including the early return false
  // and an exception from progress.
  struct RepaintOn {
    TMCYearlyTable& table;
    ~RepaintOn() { table.SetRepaint(true); }
  } repaintOn{table};
  for (int r = 0; r < rowCount; ++r) {
    // The row's texts and each target's six values as the run holds them.
    MultiLoc::LocationTexts texts;
    const float* matches[MatchClim::kMaxTargets];
    if (run.GetLocationTexts(r, texts) != RUN_OK || run.GetMatchValues(r, matches) != RUN_OK) return false;
    // The row at once: its location texts, then the six cells of each target from column 6 on,
    // a cell left between targets; the cursor ends past the cell after the last target, as
    // putting the targets one by one leaves it.
    fw::SheetModel::NumberRun runs[MatchClim::kMaxTargets];
    // The runs point into this array, so it must live until PutLocationRow has been called.
    float values[MatchClim::kMaxTargets][MATCH_RESULT_COUNT];
    for (int t = 0; t < targets; ++t) {
      for (int id = 0; id < MATCH_RESULT_COUNT; ++id) values[t][id] = matches[t][id] * 100.0f;
      // With six values per target the step is 7: target 0 fills columns 6 to 11, column 12 stays
      // empty and target 1 starts at 13.
      runs[t] = {.col = 6 + t * (MATCH_RESULT_COUNT + 1), .count = MATCH_RESULT_COUNT, .values = values[t]};
    }
    table.PutLocationRow(texts.name, texts.continent, texts.country, texts.state, runs, targets);
    if (targets > 0) table.MoveRight(1);
    // Counting from r + 1 makes the last row report 100; three rows give 33, 66 and 100.
    const int percent = static_cast<int>(static_cast<long long>(r + 1) * 100 / rowCount);
    if (percent != reported) {
      reported = percent;
      if (progress) progress(percent);
    }
  }
  return true;
}

std::string MaskedName(const std::string& name, const bool monthMask[12]) {
  if (AllMonths(monthMask)) return name;
  std::string text = name + " - Mask(";
  // The position tells the month, since letters repeat: J stands at 0, 5 and 6.
  for (int m = 0; m < 12; ++m) text += monthMask[m] ? kMaskLetters[m] : '-';
  return text + ")";
}

int MatchPointValue(float value, float matchLevel) {
  // Written as a negation so that a NaN value, which fails every comparison, also gives -1.
  if (!(value >= matchLevel)) return -1;
  // Adding 0.5 before truncating rounds to the nearest whole number: 0.5 gives 70.71 + 0.5 =
  // 71.21, so 71, where the table's scaling gives 50.
  return TruncateToInt(std::sqrt(static_cast<double>(value)) * 100.0 + 0.5);
}

bool MakeMatchPointFile(const MatchClim& run, const MatchMapChoice& choice, const SymbolClassList& classes,
                        PointFile& out, std::string* error) {
  auto fail = [error](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  std::string target;
  // Checked before out is reset, so an unknown target leaves the caller's point file as it was.
  if (run.GetTargetName(choice.target, target) != RUN_OK) return fail("The run holds no such target.");
  out = PointFile();
  out.firstName = MaskedName(target, choice.monthMask);
  out.title = ScenarioCaption(GetMatchTitle(choice.index), choice.greenhouse, choice.irrigation, SCENARIO_MARK_CAPTION);
  out.format = 1;
  out.kind = 0;
  if (choice.legend) out.classes = PointClassesOf(classes);
  const int count = run.GetNumProcessed();
  out.points.reserve(static_cast<std::size_t>(count));
  // Every processed location gets a point, also those below the match level; MatchRowCount's limit
  // plays no part here.
  for (int i = 0; i < count; ++i) {
    float latitude = 0.0f, longitude = 0.0f, value = 0.0f;
    if (run.GetLocationLatitude(i, &latitude) != RUN_OK || run.GetLocationLongitude(i, &longitude) != RUN_OK ||
        run.GetMatchValue(choice.target, i, choice.index, &value) != RUN_OK)
      return fail("The run holds no results for location " + FormatInt(i + 1) + ".");
    out.points.push_back({latitude, longitude, MatchPointValue(value, choice.matchLevel), -2});
  }
  return true;
}
