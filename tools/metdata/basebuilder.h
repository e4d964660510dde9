// Building the locations of the default met-data base from the WMO 1961-1990 normals and the
// normals of DWD CLIMAT stations: choice of stations, values and positions, keys, names, states,
// countries and continents.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "metdata/metdatawriter.h"
#include "tools/common/countryoutlines.h"
#include "tools/metdata/climatesources.h"
#include "tools/metdata/placereferences.h"
#include "tools/metdata/stationposition.h"

namespace climate {

struct SourceData {
    std::vector<WmoStation> wmoStations;             // in file order
    std::map<std::string, WmoElements> wmoNormals;   // by station key (columns 1-17)
    // By station key and element code, the months of its normals that a failed fill left missing
    // (WmoNormalsRecord::failedFills).
    std::map<std::string, std::map<std::string, std::string>> wmoFailedFills;
    // By station key and element code, the test failure codes of its normals where a month failed a
    // test (WmoNormalsRecord::testFailures).
    std::map<std::string, std::map<std::string, TestFailures>> wmoTestFailures;
    // By station key and element code, the years its normals are of (WmoNormalsRecord::years).
    std::map<std::string, std::map<std::string, std::string>> wmoYears;
    std::map<std::string, DwdStation> dwdStations;   // by WMO id
    std::map<std::string, DwdNormals> dwdNormals;    // by WMO id
    std::set<std::string> dwdFlagged;                // WMO ids with a suspect normal
    // The months of a DWD station's rain normals that the quality flags list only for standing
    // more than 10 times above the station's WMO 1961-1990 normal, more than 4 times and 300 mm
    // above it, or below a tenth of it (months 0 to 11, by WMO id); another suspect normal of the
    // station puts it among dwdFlagged.
    std::map<std::string, std::set<int>> dwdRainFlaggedAgainstWmo;
    std::map<std::string, Months> dwdObservedRain;   // median observed rain by calendar month
    // The median observed vapour pressure by calendar month (not flagged, NaN for a month with
    // fewer than kLeastObservedYears reports).
    std::map<std::string, Months> dwdObservedVapourPressure;
    // The WMO ids whose monthly reports give every vapour pressure in whole hPa.
    std::set<std::string> dwdVapourPressureInWholeHpa;
    // The elevations of stations whose sources give none, by key (data/SOURCES.md).
    std::map<std::int32_t, StatedElevation> statedElevations;
    // The medians of the monthly reports' minimum and maximum temperature (not flagged).
    std::map<std::string, ReportedTemperatures> dwdReportedTemperatures;
};

// The years of the monthly reports, recorded with a humidity taken from them.
inline constexpr const char* kReportsPeriod = "2003-2021";

// A station of the base whose sources disagree, and the position taken.
struct PositionNote {
    std::int32_t key = 0;
    std::string name, country;
    std::vector<PositionSource> sources;
    PositionChoice choice;
    std::string why;
};

struct BuildReport {
    int wmoUsed = 0, dwdUsed = 0, dwdInsteadOfWmo = 0;
    int withoutPosition = 0, incomplete = 0, withoutHumidity = 0, implausible = 0, flagged = 0;
    // Left out by the quality control of their months: garbled months, one series twice, out of
    // phase or out of place among their neighbours.
    int garbled = 0, twice = 0, outOfPlace = 0;
    // Each station the quality control passed over or left out: "key name: what it found; what
    // was done".
    std::vector<std::string> qualityControl;
    std::map<HumidityOrigin, int> byOrigin;
    std::map<std::string, int> byContinent;
    // In key order: the stations whose sources lie more than kNearCountryKm apart, whose
    // position is not their first source's, or whom their place or airport moved from the source
    // the rule would take without it.
    std::vector<PositionNote> positions;
    int refereed = 0;  // stations placed by a place or airport, moved or not
    // The stations that take their elevation from another source than their position's, and
    // those that no source gives one and the table of stated elevations lacks (shown as 0 m).
    std::vector<std::string> elevationFromOtherSource, withoutElevation;
    // The stations whose sources give no elevation that take their row of the table of stated
    // elevations ("key name (country): 1590 m, reference"), and the rows not used, with why.
    std::vector<std::string> elevationStated, statedElevationsNotUsed;
    // The stations with an elevation misread in one source (a digit lost or added), what was
    // found and the elevation taken.
    std::vector<std::string> elevationMisread;
    // The stations that an airport of the list within 2 km contradicts by more than 150 m, with
    // what was kept.
    std::vector<std::string> elevationAgainstAirport;
    // The stations whose humidity measure was passed over for a zig-zag, and what they took or
    // that they were left out; and those whose vapour pressure normal was passed over (for a
    // zig-zag, a garbled month or wrong units) and that took their reports' vapour pressure.
    std::vector<std::string> humidityPassedOver;
};

// Codes of the data set a location comes from (the record's one-byte code).
inline constexpr int kCodeWmoNormals = 1;
inline constexpr int kCodeDwdNormals = 2;
// Keys of WMO stations without a usable WMO number: this plus the station's line number.
inline constexpr int kPseudoKeyBase = 1000000;

// The locations in ascending order of key; the places and airports of the references and the
// countries' outlines place the stations whose sources disagree (choosePosition).
std::vector<LocationToWrite> buildLocations(const SourceData& sources, const CountryOutlines& outlines,
                                            const PlaceReferences& references, BuildReport* report);

// A source of a station's elevation: the field or list that gives it with a position.
struct ElevationSource {
    const char* what;  // as the positions' sources are named: "member field", "Pub. 9 field", "DWD list"
    std::optional<double> metres;
    std::optional<GeoPoint> at;  // the position it is given with
};

// Where two sources give one position (within a minute of arc, the rounding of the WMO fields)
// and the elevation of one is the other's with its last digit lost (the Pub. 9 field's 431 m and
// the member field's 43 m), one of them is misread: the one that a third elevation alone confirms
// within 30 m (the station's other source, or one of the airports near it) stands, else the
// longer where the shorter has two digits or more. Passes over the misread one (its metres
// reset) and says what it found; empty when nothing is misread.
std::string passOverMisreadElevation(std::vector<ElevationSource>* sources, const std::vector<double>& airports);

// Checks a finished record: complete and within the ranges of real climates (temperatures -75
// to 50 deg C with the minimum not above the maximum, rain 0 to 3000 mm, humidity 0 to 100 %).
bool isPlausible(const LocationData& record);

}  // namespace climate
