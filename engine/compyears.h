// CompYears: the Compare Years run, one or two species over every whole year of one place's
// weather data file, each year continuing from the year before.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ecoindex.h"
#include "engine/locmulticlim.h"
#include "engine/runbase.h"
#include "foundation/lqrsstring.h"

class Species;
class SpeciesStore;
class VDScenarioSet;

class CompYears : public RunBase {
public:
    // Neither object is owned.
    CompYears(VDScenarioSet* scenarios, SpeciesStore* store);
    ~CompYears() override;

    // Slot 0 or 1 (else RUN_BADINDEX): empties the slot, drops its results and resets the run;
    // an empty name leaves it empty (RUN_OK), a name the store lacks gives RUN_EMPTY. The run
    // keeps its own copy of the species, so that its results and names stay the run's when the
    // stored species is edited or deleted.
    int SetSpecies(int slot, const std::string& name);
    // RUN_BADINDEX for a slot other than 0 or 1 or an empty slot.
    int GetSpeciesName(int slot, std::string& out) const;

    // Reads the weather data file (startColumn 1-based; daily 1 for daily records, imperial 1
    // for degrees F and inches, evaporation 1 for an evaporation column instead of humidity)
    // and applies the run's scenario to every year. RUN_OK; 2 when some value is out of range
    // (the years are loaded); RUN_NOTFOUND when the file cannot be read or a record is bad;
    // RUN_EMPTY for fewer than two whole years. *badLine receives the line to report.
    int SetDataFile(const std::string& file, const std::string& locationName, float latitude,
                    const int startColumn[DATCOL_COUNT], const int width[DATCOL_COUNT], int daily,
                    int imperial, int evaporation, int headerLines, int* badLine);
    const std::string& GetDataFile() const { return dataFile; }

    int GetLocationName(std::string& out) const;
    int GetNumYears() const { return years.GetNumYears(); }
    int GetYear(int i) const { return years.GetYear(i); }

    // A slice of the years; RUN_BADINDEX when no years are loaded.
    int Run(int stepPercent, int* percentDone) override;

    // The 12 monthly or 52 weekly values of one series of a year's climate.
    int GetMetData(int year, int series, const float** out, bool monthly) const;
    // Result 0..16 of a processed year and slot.
    int GetIndexValue(int year, int slot, int resultId, float* out) const;
    // The 52 weekly values of component 0..13 of a processed year and slot; RUN_EMPTY for the
    // ecoclimatic index, which has no weekly values.
    int GetWeeklyIndex(int year, int slot, int resultId, const float** out);

    const LocMultiClim& GetLocation() const { return years; }

private:
    bool HasResult(int year, int slot) const;

    std::string dataFile;
    LocMultiClim years;
    SpeciesStore* store;
    std::unique_ptr<Species> species[2];
    bool hasResults[2] = {false, false};
    std::vector<std::unique_ptr<EcoIndex>> results[2];
};
