// The Compare Years run.
#include "engine/compyears.h"

#include "engine/climate.h"
#include "engine/species.h"
#include "engine/speciesstore.h"

// Simulates the loaded years in order for one or two species, carrying each slot's state from one
// year into the next. SetDataFile loads the years and SetSpecies fills the slots; both drop the
// results they make stale and reset the run. Run then works in slices, with done as the index of
// the next year, and keeps each year's whole EcoIndex because the following year is computed from
// it.
CompYears::CompYears(VDScenarioSet* scenarios, SpeciesStore* store) : RunBase(scenarios), store(store) {}

CompYears::~CompYears() = default;

int CompYears::SetSpecies(int slot, const std::string& name) {
    if (slot != 0 && slot != 1) return RUN_BADINDEX;
    // The results refer to the species: they go first.
    results[slot].clear();
    hasResults[slot] = false;
    // Only this slot's results are dropped; the other's can still be read until Run starts again
    // at done 0 and clears both.
    species[slot].reset();
    Reset();
    if (name.empty()) return RUN_OK;
    const Species* found = store ? store->FindByName(name) : nullptr;
    if (!found) return RUN_EMPTY;
    species[slot] = std::make_unique<Species>(*found);
    return RUN_OK;
}

int CompYears::GetSpeciesName(int slot, std::string& out) const {
    if ((slot != 0 && slot != 1) || !species[slot]) return RUN_BADINDEX;
    out = species[slot]->GetName();
    return RUN_OK;
}

int CompYears::SetDataFile(const std::string& file, const std::string& locationName, float latitude,
                           const int startColumn[DATCOL_COUNT], const int width[DATCOL_COUNT], int daily,
                           int imperial, int evaporation, int headerLines, int* badLine) {
    dataFile = file;
    Reset();
    // The results refer to the climates about to be replaced.
    for (int slot = 0; slot < 2; ++slot) {
        results[slot].clear();
        hasResults[slot] = false;
    }
    int line = 0;
    int read = years.Read(file, LQRSstring(locationName), latitude, startColumn, width, daily ? 1 : 0, imperial ? 1 : 0,
                          evaporation ? 1 : 0, headerLines, 8, line);
    // A file that is too short has no line to report, so *badLine keeps the caller's value.
    if (badLine && read != LocMultiClim::READ_TOOSHORT) *badLine = line;
    if (read == LocMultiClim::READ_FAILED) return RUN_NOTFOUND;
    if (read == LocMultiClim::READ_TOOSHORT) return RUN_EMPTY;
    // Reached for an out-of-range read too, since its years are loaded and can be run.
    if (scenario) years.ApplyScenario(*scenario);
    return read == LocMultiClim::READ_OUTOFRANGE ? 2 : RUN_OK;
}

int CompYears::GetLocationName(std::string& out) const {
    out = years.GetName();
    return RUN_OK;
}

int CompYears::Run(int stepPercent, int* percentDone) {
    const int count = years.GetNumYears();
    if (count < 1) {
        *percentDone = 0;
        return RUN_BADINDEX;
    }
    int slice = 0;
    int planned = PlanSlice(count, stepPercent, percentDone, &slice, true);
    if (planned != RUN_OK) return planned;
    // Done in the first slice only: later slices append, so each filled slot holds exactly done
    // results between years.
    if (done == 0) {
        for (int slot = 0; slot < 2; ++slot) {
            results[slot].clear();
            hasResults[slot] = species[slot] != nullptr;
            if (hasResults[slot]) results[slot].reserve(static_cast<size_t>(count));
        }
    }
    for (int k = 0; k < slice && done < count; ++k) {
        const Climate& climate = *years.GetClimate(done);
        for (int slot = 0; slot < 2; ++slot) {
            if (!hasResults[slot]) continue;
            // Each year continues the diapause and stress state of the slot's year before.
            if (done == 0)
                results[slot].push_back(std::make_unique<EcoIndex>(*species[slot], climate, false));
            else
                results[slot].push_back(
                    std::make_unique<EcoIndex>(*species[slot], climate, results[slot][done - 1].get()));
        }
        // Raised after both slots are stored, so that results[slot][done - 1] is the year before:
        // for the third year done is 2 and entry 1 is used.
        ++done;
    }
    *percentDone = PercentDone(done, count);
    return *percentDone == 100 ? RUN_DONE : RUN_OK;
}

// The size test tells which years are processed: after 3 of 10 years, only 0 to 2 answer true.
bool CompYears::HasResult(int year, int slot) const {
    return (slot == 0 || slot == 1) && hasResults[slot] && year >= 0 &&
           year < static_cast<int>(results[slot].size()) && year < years.GetNumYears();
}

// Needs loaded years but no run, because it reads the climate alone.
int CompYears::GetMetData(int year, int series, const float** out, bool monthly) const {
    if (year < 0 || year >= years.GetNumYears() || series < 0 || series >= CLIM_SERIES_COUNT) return RUN_BADINDEX;
    const Climate* climate = years.GetClimate(year);
    *out = monthly ? climate->Monthly(series) : climate->Weekly(series);
    return RUN_OK;
}

int CompYears::GetIndexValue(int year, int slot, int resultId, float* out) const {
    if (!HasResult(year, slot) || resultId < 0 || resultId >= RESULT_COUNT) return RUN_BADINDEX;
    *out = results[slot][static_cast<size_t>(year)]->GetValue(resultId);
    return RUN_OK;
}

int CompYears::GetWeeklyIndex(int year, int slot, int resultId, const float** out) {
    // Tested before the range check, which would answer RUN_BADINDEX for EI's id.
    if (resultId == RESULT_EI) return RUN_EMPTY;
    if (!HasResult(year, slot) || resultId < 0 || resultId >= COMPONENT_COUNT) return RUN_BADINDEX;
    *out = results[slot][static_cast<size_t>(year)]->GetWeekly(resultId, *years.GetClimate(year));
    return RUN_OK;
}
