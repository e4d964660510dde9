// Collecting the lines of the station sources into the data the base is built from, as the build
// reads them: the WMO station list and normals, DWD's station list, normals, quality flags and
// monthly reports.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "tools/metdata/basebuilder.h"
#include "tools/metdata/climatesources.h"

namespace climate {

// Takes the lines of each file in turn (the quality flags before the monthly reports), then
// finish() makes the medians of the monthly reports.
class SourceCollector {
public:
    explicit SourceCollector(SourceData* sources) : sources_(sources) {}

    void wmoStationLine(std::string_view line);   // stnmeta.dat
    void wmoNormalsLine(std::string_view line);   // allnorms.dat
    void dwdStationLine(std::string_view line);   // stations.csv
    void dwdNormalsLine(std::string_view line);   // normals.csv
    void qualityFlagLine(std::string_view line);  // quality_flags.csv
    void dwdMonthlyLine(std::string_view line);   // monthly.csv
    void finish();

private:
    SourceData* sources_;
    // "wmo_id,year,month" of the suspect monthly vapour pressures, minima and maxima
    std::set<std::string> flaggedVapour_, flaggedMinimum_, flaggedMaximum_;
    MonthlyValues rain_, vapour_, tmin_, tmax_;
};

}  // namespace climate
