// CompLoc: the Compare Locations run, one or two species over every location of a selection,
// keeping each location's full model result.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/ecoindex.h"
#include "engine/multiloc.h"

class Species;
class SpeciesStore;

class CompLoc : public MultiLoc {
public:
    CompLoc(VDScenarioSet* scenarios, SpeciesStore* store);
    ~CompLoc() override;

    // Slot 0 or 1: empties it and resets the run; "" leaves it empty; an unknown name gives
    // RUN_EMPTY; RUN_BADINDEX for another slot.
    int SetSpecies(int slot, const std::string& name);
    int GetSpeciesName(int slot, std::string& out) const;
    // Whether the slot's species has a generation requirement (|PDD| > 0.01).
    int HasPDD(int slot, bool* out) const;

    int Run(int stepPercent, int* percentDone) override;

    // Annual result id 0..16 of a processed location and a filled slot.
    int GetIndexValue(int loc, int slot, int resultId, float* out) const;
    // 52 weekly values of component 0..13; RUN_EMPTY for EI (id 15).
    int GetWeeklyIndex(int loc, int slot, int resultId, const float** out);
    // All fourteen components at once, in id order.
    int GetWeeklyIndices(int loc, int slot, const float* out[COMPONENT_COUNT]);
    // 12 monthly or 52 weekly values of series 0..7 of selection location loc, with the run's
    // scenario; kept until the next reset.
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
    // The stored result of a processed location and filled slot; null otherwise.
    EcoIndex* Result(int loc, int slot) const;
    // A location's climate rebuilt with the run's scenario; null when the base cannot deliver it.
    std::unique_ptr<LocUniClim> RebuiltLocation(int loc) const;

    SpeciesStore* store;
    const Species* species[2] = {nullptr, nullptr};
    std::vector<std::unique_ptr<EcoIndex>> results[2];
    bool hasResults[2] = {false, false};
};
