// Copying the monthly series of a place out of a run, with the run's codes checked.
#include "results/monthlymetdata.h"

#include <algorithm>

#include "engine/comploc.h"
#include "engine/compyears.h"
#include "engine/matchclim.h"
#include "engine/runbase.h"

namespace {

// Reads series 0 to 4 through get(series, &values) into a copy, each right after it was handed
// out, so that no pointer of the run is kept.
template <class Get>
int Gather(bool indexInside, Get get, MonthlyMetData& out) {
  if (!indexInside) return RUN_BADINDEX;
  MonthlyMetData copy;
  for (int s = 0; s < MonthlyMetData::kSeries; ++s) {
    const float* values = nullptr;
    const int code = get(s, &values);
    if (code != RUN_OK) return code;
    if (!values) return RUN_NOTFOUND;
    std::copy(values, values + 12, copy.values[s]);
  }
  out = copy;
  return RUN_OK;
}

}  // namespace

std::array<const float*, MonthlyMetData::kSeries> MonthlyMetData::Series() const {
  return {values[0], values[1], values[2], values[3], values[4]};
}

int GatherLocationMetData(CompLoc& run, int location, MonthlyMetData& out) {
  return Gather(
      location >= 0 && location < run.GetNumLocations(),
      [&](int s, const float** v) { return run.GetMetData(location, s, v, true); }, out);
}

int GatherYearMetData(const CompYears& run, int year, MonthlyMetData& out) {
  return Gather(
      year >= 0 && year < run.GetNumYears(), [&](int s, const float** v) { return run.GetMetData(year, s, v, true); },
      out);
}

int GatherMatchedLocationMetData(MatchClim& run, int location, MonthlyMetData& out) {
  return Gather(
      location >= 0 && location < run.GetNumLocations(),
      [&](int s, const float** v) { return run.GetMetData(location, s, v, true); }, out);
}

int GatherTargetMetData(const MatchClim& run, int target, MonthlyMetData& out) {
  return Gather(
      target >= 0 && target < run.GetNumTargets(),
      [&](int s, const float** v) { return run.GetTargetMetData(target, s, v, true); }, out);
}
