// LocMultiClim: one place with a climate for every whole year of its weather data file, each year
// linked to its neighbours so that December, January and the soil-moisture store run on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "engine/datfilereader.h"
#include "engine/locbase.h"

class LocMultiClim : public LocBase {
public:
    // Results of Read.
    enum ReadResult : int {
        READ_FAILED = 0,       // the file does not open, ends within its header, or a record is bad
        READ_OK = 1,           // at least two whole years, every value in range
        READ_OUTOFRANGE = 2,   // at least two whole years, some value out of range
        READ_TOOSHORT = 3      // fewer than two whole years
    };

    LocMultiClim() = default;
    LocMultiClim(const LocMultiClim&) = delete;
    LocMultiClim& operator=(const LocMultiClim&) = delete;

    // Reads the file (startCol 1-based) and replaces the years held. badLine receives 0 when the
    // file does not open, the bad record's line for READ_FAILED, the first out-of-range record's
    // line for READ_OUTOFRANGE, 0 for READ_OK; it is left as it was for READ_TOOSHORT.
    int Read(const std::string& fileName, const LQRSstring& locationName, float latitude,
             const int startCol[DATCOL_COUNT], const int width[DATCOL_COUNT], int timeBase, int units,
             int moistureInput, int headerLines, int tabWidth, int& badLine);

    // Applies a scenario to every year held, in year order.
    void ApplyScenario(const ClimVar& scenario);

    int GetNumYears() const { return numYears; }
    int GetYear(int i) const { return firstYear + i; }
    // Year 0 to GetNumYears() - 1; not checked.
    Climate* GetClimate(int i) const { return climates[static_cast<size_t>(i)].get(); }

private:
    void Clear();

    int numYears = 0;
    int firstYear = 0;
    std::vector<std::unique_ptr<Climate>> climates;
};
