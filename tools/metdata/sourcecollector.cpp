// Collecting the lines of the station sources into the data the base is built from.
#include "tools/metdata/sourcecollector.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/common/csv.h"

namespace climate {

// Only lines that parse add a station. The others are dropped without a report, so a header or
// damaged line needs no handling by the caller.
void SourceCollector::wmoStationLine(std::string_view line) {
    WmoStation station;
    if (parseWmoStationLine(line, &station)) sources_->wmoStations.push_back(station);
}

void SourceCollector::wmoNormalsLine(std::string_view line) {
    WmoNormalsRecord record;
    if (!parseWmoNormalsLine(line, &record)) return;
    // The first record of an element and statistic counts; qualified ones are other measures.
    if (!record.qualifier.empty()) return;
    // emplace leaves an existing entry alone, and its second member tells whether this record went
    // in. A repeat returns below before its years, failed fills or test failures are stored, so
    // all four tables describe the same record.
    const bool first = sources_->wmoNormals[record.stationKey].emplace(record.code, record.values).second;
    if (!first) return;
    sources_->wmoYears[record.stationKey].emplace(record.code, record.years);
    if (!record.failedFills.empty()) {
        sources_->wmoFailedFills[record.stationKey].emplace(record.code, record.failedFills);
    }
    if (std::any_of(record.testFailures.begin(), record.testFailures.end(), failedATest)) {
        sources_->wmoTestFailures[record.stationKey].emplace(record.code, record.testFailures);
    }
}

void SourceCollector::dwdStationLine(std::string_view line) {
    DwdStation station;
    if (parseDwdStationLine(line, &station)) sources_->dwdStations.emplace(station.wmoId, station);
}

void SourceCollector::dwdNormalsLine(std::string_view line) { addDwdNormalsRow(line, &sources_->dwdNormals); }

void SourceCollector::qualityFlagLine(std::string_view line) {
    // file,wmo_id,year_or_period,month,field,...: suspect normals, and suspect monthly values.
    const std::vector<std::string> f = splitCsv(line);
    // A flagged normal goes one of two ways: a rain flag against the WMO set marks a single month,
    // while any other flag puts the row's whole station id into dwdFlagged.
    if (f.size() >= 2 && f[0] == "normals") {
        std::string id;
        int month = 0;
        if (dwdRainFlaggedAgainstWmo(line, &id, &month)) {
            sources_->dwdRainFlaggedAgainstWmo[id].insert(month);
        } else {
            sources_->dwdFlagged.insert(f[1]);
        }
    }
    if (f.size() < 5 || f[0] != "monthly") return;
    std::set<std::string>* flagged = f[4] == "vapour_pressure_hpa" ? &flaggedVapour_
                                     : f[4] == "tmin_c"            ? &flaggedMinimum_
                                     : f[4] == "tmax_c"            ? &flaggedMaximum_
                                                                   : nullptr;
    // The fields are joined as the text they came in, so a month written "7" and one written "07"
    // would make different keys.
    if (flagged != nullptr) flagged->insert(f[1] + "," + f[2] + "," + f[3]);
}

// The flag sets are handed over as they stand at this line, so a flag read later cannot affect it.
// Rain takes no flag set.
void SourceCollector::dwdMonthlyLine(std::string_view line) {
    addDwdMonthlyRain(line, &rain_);
    addDwdMonthlyVapourPressure(line, flaggedVapour_, &vapour_);
    addDwdMonthlyMinimum(line, flaggedMinimum_, &tmin_);
    addDwdMonthlyMaximum(line, flaggedMaximum_, &tmax_);
}

void SourceCollector::finish() {
    for (const auto& [id, observed] : rain_) sources_->dwdObservedRain[id] = medianRain(observed);
    for (const auto& [id, observed] : vapour_) {
        sources_->dwdObservedVapourPressure[id] = medianByMonth(observed, kLeastObservedYears);
        // The reported values are tested, not the medians, since the median of whole numbers can
        // end in a half. A single 12.3 clears the mark for the station, while 12.0 keeps it.
        bool whole = true;
        for (const std::vector<double>& month : observed) {
            for (double v : month) whole = whole && v == std::round(v);
        }
        if (whole) sources_->dwdVapourPressureInWholeHpa.insert(id);
    }
    // Stands in for the maxima of a station that reported only minima. The loop runs over the
    // minima, so a station with maxima alone gets no entry.
    static const std::array<std::vector<double>, 12> kNone;
    for (const auto& [id, tmin] : tmin_) {
        const auto tmax = tmax_.find(id);
        sources_->dwdReportedTemperatures[id] = reportedTemperatures(tmin, tmax == tmax_.end() ? kNone : tmax->second);
    }
}

}  // namespace climate
