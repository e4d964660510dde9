// CompLoc: the Compare Locations run, one or two species over every location of a selection,
// keeping each location's seventeen result values and rebuilding its weekly series on request.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecoindex.h"
#include "engine/multiloc.h"
#include "foundation/largeblockallocator.h"

class Species;
class SpeciesStore;

class CompLoc : public MultiLoc {
public:
    CompLoc(VDScenarioSet* scenarios, SpeciesStore* store);
    ~CompLoc() override;

    // Slot 0 or 1: empties it and resets the run; "" leaves it empty; an unknown name gives
    // RUN_EMPTY; RUN_BADINDEX for another slot. The run keeps its own copy of the species, so
    // that its results and names stay the run's when the stored species is edited or deleted.
    int SetSpecies(int slot, const std::string& name);
    int GetSpeciesName(int slot, std::string& out) const;
    // Whether the slot's species has a generation requirement (|PDD| > 0.01).
    int HasPDD(int slot, bool* out) const;

    int Run(int stepPercent, int* percentDone) override;
    // Also drops the weekly series built on request and the settings of the run.
    void Reset() override;

    // Annual result id 0..16 of a processed location and a filled slot.
    int GetIndexValue(int loc, int slot, int resultId, float* out) const;
    // All RESULT_COUNT annual results of a processed location and a filled slot, in result id
    // order, as the run holds them (valid until the next run or reset), for callers that read
    // every value of every location; null where GetIndexValue answers RUN_BADINDEX for each id.
    const float* GetIndexValues(int loc, int slot) const { return Result(loc, slot); }
    // 52 weekly values of component 0..13; RUN_EMPTY for EI (id 15, tested first). The series
    // are rebuilt from the location's climate as the run built it and kept by the run until the
    // next reset, so that asking again gives the same addresses. RUN_BADINDEX for a location
    // not processed, an empty slot or another id; RUN_NOTFOUND when the location cannot be
    // reached again (or no longer gives the run's results).
    int GetWeeklyIndex(int loc, int slot, int resultId, const float** out);
    // All fourteen components at once, in id order.
    int GetWeeklyIndices(int loc, int slot, const float* out[COMPONENT_COUNT]);
    // The fourteen weekly series copied into out without the run keeping them, for callers that
    // walk every location; the same codes as GetWeeklyIndices.
    int CopyWeeklyIndices(int loc, int slot, float out[COMPONENT_COUNT][WeeklyPattern::WEEKS]);
    // 12 monthly or 52 weekly values of series 0..7 of selection location loc, with the run's
    // scenario and, once the run has begun, the option values it ran with; kept until the next
    // reset.
    int GetMetData(int loc, int series, const float** out, bool monthly);

    // Default set-up that no window uses: the built-in selection, the first stored scenario and
    // the first stored species.
    int Init(std::string& speciesName, std::string& scenarioName);
    // A whole-selection batch run of slot 0 written to out, one line a location.
    int WriteBatchResults(std::ostream& out, std::ostream& progress, bool quiet, bool noProgress,
                          bool barStyle, bool commaSeparated);

private:
    void StartResults(int count) override;
    void ProcessLocation(LocUniClim& location) override;
    // The seventeen stored values of a processed location and filled slot; null otherwise.
    const float* Result(int loc, int slot) const;
    // The location's model result with its components, from its climate built again as the run
    // built it; null when the location cannot be reached or no longer gives the stored values.
    std::unique_ptr<EcoIndex> RebuiltResult(int loc, int slot);
    // The kept result with components of a processed location and filled slot, built on first
    // request: RUN_OK with *out, RUN_BADINDEX or RUN_NOTFOUND.
    int WeeklyResult(int loc, int slot, const EcoIndex** out);

    SpeciesStore* store;
    std::unique_ptr<Species> species[2];
    // Per slot, RESULT_COUNT values per processed location in processing order.
    LargeVector<float> results[2];
    bool hasResults[2] = {false, false};
    // The scenario and options the run's climates were built with, once the run has begun.
    std::optional<ClimateSettings> runSettings;
    // Results with components built for weekly requests, by location and slot.
    std::map<std::pair<int, int>, std::unique_ptr<EcoIndex>> weekly;
};
