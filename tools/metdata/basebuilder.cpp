// Choosing stations and values for the default met-data base from the two normals data sets.
#include "tools/metdata/basebuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "metdata/textfield.h"

namespace climate {

namespace {

int blockOf(const std::string& wmoId, std::size_t digits) {
    if (wmoId.size() < digits) return -1;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (wmoId[i] < '0' || wmoId[i] > '9') return -1;
        value = value * 10 + (wmoId[i] - '0');
    }
    return value;
}

int wmoNumberValue(const std::string& wmoId) { return wmoId.size() == 5 ? blockOf(wmoId, 5) : -1; }

// The most frequent value of a count table (ties to the smallest); fallback when empty.
template <typename T>
T mostFrequent(const std::map<T, int>& counts, T fallback) {
    T best = fallback;
    int bestCount = 0;
    for (const auto& [value, count] : counts) {
        if (count > bestCount) {
            best = value;
            bestCount = count;
        }
    }
    return best;
}

void fillMonths(LocationData& r, const Months& tmin, const Months& tmax, const Months& rain,
                const StationHumidity& humidity) {
    for (std::size_t m = 0; m < 12; ++m) {
        r.minTemperature[m] = static_cast<float>(tmin[m]);
        r.maxTemperature[m] = static_cast<float>(tmax[m]);
        r.rainfall[m] = static_cast<std::int16_t>(std::lround(rain[m]));
        r.humidity9am[m] = static_cast<float>(humidity.at9am[m]);
        r.humidity3pm[m] = static_cast<float>(humidity.at3pm[m]);
    }
    r.humidityOrigin = humidity.origin;
}

bool sane(const Months& tmin, const Months& tmax, const Months& rain) {
    if (!isSmoothTemperature(tmin, kLargestTemperatureStep) || !isSmoothTemperature(tmax, kLargestTemperatureStep)) {
        return false;
    }
    for (std::size_t m = 0; m < 12; ++m) {
        if (!(tmin[m] >= -75 && tmax[m] <= 50 && tmin[m] <= tmax[m])) return false;
        if (!(rain[m] >= 0 && rain[m] <= 3000)) return false;
    }
    return true;
}

// What garbles a station's months, or empty: a month equal to another in all five values (every
// month, where all are equal), or a minimum or maximum standing out from both neighbouring months.
std::string garbledMonths(const Months& tmin, const Months& tmax, const Months& rain, const StationHumidity& humidity) {
    char text[160];
    int copyOf = -1;
    // Rain as the base holds it, in whole mm.
    Months wholeRain = rain;
    for (double& v : wholeRain) v = std::round(v);
    const int repeated = repeatedMonth({&tmin, &tmax, &wholeRain, &humidity.at9am, &humidity.at3pm}, &copyOf);
    if (repeated >= 0) {
        int equal = 0;
        for (std::size_t m = 0; m < 12; ++m) {
            equal += tmin[m] == tmin[0] && tmax[m] == tmax[0] && wholeRain[m] == wholeRain[0] &&
                     humidity.at9am[m] == humidity.at9am[0] &&
                     humidity.at3pm[m] == humidity.at3pm[0];
        }
        if (equal == 12) {
            std::snprintf(text, sizeof text, "all twelve months equal (%.1f / %.1f deg C, %.0f mm)", tmin[0], tmax[0],
                          wholeRain[0]);
        } else {
            std::snprintf(text, sizeof text, "%s equal to %s in all five values (%.1f / %.1f deg C, %.0f mm)",
                          monthName(repeated), monthName(copyOf), tmin[static_cast<std::size_t>(repeated)],
                          tmax[static_cast<std::size_t>(repeated)], wholeRain[static_cast<std::size_t>(repeated)]);
        }
        return text;
    }
    for (const auto& [series, what] : {std::pair{&tmin, "minimum"}, std::pair{&tmax, "maximum"}}) {
        const int m = temperatureSpikeMonth(*series, kLargestTemperatureSpike);
        if (m < 0) continue;
        const auto at = [&](int month) { return (*series)[static_cast<std::size_t>((month + 12) % 12)]; };
        std::snprintf(text, sizeof text, "%s %s %.1f deg C between %.1f and %.1f", monthName(m), what, at(m), at(m - 1),
                      at(m + 1));
        return text;
    }
    return std::string();
}

bool misreadExtreme(const MeanRowFinding& f) {
    return f.misread == MeanRowFinding::Misread::Minimum || f.misread == MeanRowFinding::Misread::Maximum;
}

// Whether what the mean gives stands for a misread minimum or maximum.
bool mendable(const MeanRowFinding& f) { return misreadExtreme(f) && f.steady; }

// "October minimum 13.7 deg C against the mean row: the mean of 13.9 less (maximum + minimum) / 2
// is -2.35, where the median of the months is -0.60; mended to 10.2 from the mean"
std::string meanRowText(const MeanRowFinding& f, const Months& tmin, const Months& tmax, const Months& tmean,
                        bool mended) {
    const bool minimum = f.misread == MeanRowFinding::Misread::Minimum;
    const auto m = static_cast<std::size_t>(f.month);
    char text[240];
    std::snprintf(text, sizeof text,
                  "%s %s %.1f deg C against the mean row: the mean of %.1f less (maximum + minimum) / 2 is %.2f, "
                  "where the median of the months is %.2f",
                  monthName(f.month), minimum ? "minimum" : "maximum", minimum ? tmin[m] : tmax[m], tmean[m], f.offset,
                  f.usualOffset);
    std::string out = text;
    if (mended) {
        std::snprintf(text, sizeof text, "; mended to %.1f from the mean", f.mended);
        out += text;
    }
    return out;
}

// Sets the minimum or maximum that the mean row shows misread to what the mean gives, where that
// stands for it.
void mendFromTheMean(const MeanRowFinding& f, Months* tmin, Months* tmax) {
    if (!mendable(f)) return;
    Months& series = f.misread == MeanRowFinding::Misread::Minimum ? *tmin : *tmax;
    series[static_cast<std::size_t>(f.month)] = f.mended;
}

// A DWD station's minimum and maximum, a value that its mean row shows misread mended from the
// mean where that stands for it: the normals are its last source.
void dwdTemperatures(const DwdNormals& n, Months* tmin, Months* tmax, MeanRowFinding* finding) {
    *tmin = n.tmin;
    *tmax = n.tmax;
    *finding = checkMeanRow(n.tmin, n.tmax, n.tmean);
    mendFromTheMean(*finding, tmin, tmax);
}

std::string kindOfCountry(const std::string& wmoCountryCode) {
    if (wmoCountryCode == "US" || wmoCountryCode == "CN" || wmoCountryCode == "AU") return wmoCountryCode;
    return std::string();
}

// A DWD station whose normals can stand for it: position, complete and sane values with
// vapour pressure, nothing flagged.
struct DwdCandidate {
    const DwdStation* station = nullptr;
    const DwdNormals* normals = nullptr;
    Months tmin{}, tmax{};  // the normals', a misread one mended from the mean (dwdTemperatures)
    MeanRowFinding meanRow;
    StationHumidity humidity;
    bool observedVapourPressure = false;  // from the reports of 2003-2021, the normal passed over
    std::string garbled;                  // with Garbled or AgainstReports: what was found
};

// The humidity of a DWD station's reports of 2003-2021, the medians of their vapour pressure by
// calendar month, allowed the rounding of the reports: half a hPa where every report is given in
// whole hPa, else 0.05 hPa (a median keeps the rounding of the reports it is one of; at -40 deg C,
// where saturation is 0.2 hPa, 0.05 hPa is some 25 points of humidity).
bool reportsHumidity(const SourceData& sources, const std::string& wmoId, const Months& tmin, const Months& tmax,
                     StationHumidity* humidity) {
    const auto observed = sources.dwdObservedVapourPressure.find(wmoId);
    if (observed == sources.dwdObservedVapourPressure.end()) return false;
    const double step = sources.dwdVapourPressureInWholeHpa.count(wmoId) != 0 ? 1.0 : 0.1;
    return humidityFromVapourPressure(observed->second, tmin, tmax, humidity, step);
}

// Whether every month of the station's DWD CLIMAT rain normals that the quality flags list against
// its WMO 1961-1990 normal (SourceData::dwdRainFlaggedAgainstWmo) is one whose WMO normal the base
// passes over, its own rows contradicting it: such a flag tells of the WMO month, not of the DWD
// normal, which then stands to the rules that judge every DWD normal. True where there is none.
bool rainFlagsFallWithTheWmoMonths(const SourceData& sources, const std::string& wmoId);

// AgainstReports: minimum and maximum normals that the station's own reports contradict.
enum class DwdVerdict { Usable, NoStation, Incomplete, NoHumidity, Flagged, AgainstReports, Implausible, Garbled };

// "mean daily range 28.2 deg C over the year where its reports of 2003-2021 give 18.9", or "April
// maximum 32.5 deg C, +5.7 from its reports of 2003-2021, where March stands +1.9 and May +0.2".
std::string reportsText(const ReportsFinding& f, const Months& tmin, const Months& tmax) {
    char text[200];
    if (f.kind == ReportsFinding::Kind::Range) {
        std::snprintf(text, sizeof text, "mean daily range %.1f deg C over the year where its reports of %s give %.1f",
                      f.normalsRange, kReportsPeriod, f.reportsRange);
        return text;
    }
    const auto m = static_cast<std::size_t>(f.month);
    const std::size_t before = (m + 11) % 12, after = (m + 1) % 12;
    std::snprintf(text, sizeof text,
                  "%s %s %.1f deg C, %+.1f from its reports of %s, where %s stands %+.1f and %s %+.1f",
                  monthName(f.month), f.maximum ? "maximum" : "minimum", f.maximum ? tmax[m] : tmin[m], f.departure[m],
                  kReportsPeriod, monthName(static_cast<int>(before)), f.departure[before],
                  monthName(static_cast<int>(after)), f.departure[after]);
    return text;
}

DwdVerdict checkDwd(const SourceData& sources, const std::string& wmoId, DwdCandidate* candidate) {
    const auto normals = sources.dwdNormals.find(wmoId);
    if (normals == sources.dwdNormals.end()) return DwdVerdict::Incomplete;
    const auto station = sources.dwdStations.find(wmoId);
    if (station == sources.dwdStations.end() || !station->second.hasPosition) return DwdVerdict::NoStation;
    const DwdNormals& n = normals->second;
    if (!isComplete(n.tmin) || !isComplete(n.tmax) || !isComplete(n.rain)) return DwdVerdict::Incomplete;
    if (sources.dwdFlagged.count(wmoId) != 0 || !rainFlagsFallWithTheWmoMonths(sources, wmoId)) {
        return DwdVerdict::Flagged;
    }
    const auto observed = sources.dwdObservedRain.find(wmoId);
    if (observed != sources.dwdObservedRain.end() && !rainAgreesWithObservations(n.rain, observed->second)) {
        return DwdVerdict::Flagged;
    }
    dwdTemperatures(n, &candidate->tmin, &candidate->tmax, &candidate->meanRow);
    if (misreadExtreme(candidate->meanRow) && !mendable(candidate->meanRow)) {
        candidate->garbled = meanRowText(candidate->meanRow, n.tmin, n.tmax, n.tmean, false);
        return DwdVerdict::Garbled;
    }
    const Months &tmin = candidate->tmin, &tmax = candidate->tmax;
    if (!sane(tmin, tmax, n.rain)) return DwdVerdict::Implausible;
    if (!humidityFromVapourPressure(n.vapourPressure, tmin, tmax, &candidate->humidity)) {
        // A normal of vapour pressure passed over as implausible: the station's own reports of
        // 2003-2021 are its next measure.
        const bool normalTold = !candidate->humidity.passedOver.empty();
        if (!isComplete(n.vapourPressure) || !reportsHumidity(sources, wmoId, tmin, tmax, &candidate->humidity)) {
            // Where only the reports zig-zag, the note says so.
            std::string& why = candidate->humidity.passedOver;
            const std::string what = humidityOriginText(HumidityOrigin::VapourPressure);
            if (!normalTold && why.rfind(what, 0) == 0) why.insert(what.size(), " of its reports");
            return DwdVerdict::NoHumidity;
        }
        candidate->observedVapourPressure = true;
        candidate->humidity.origin = HumidityOrigin::ReportedVapourPressure;
    }
    candidate->garbled = garbledMonths(tmin, tmax, n.rain, candidate->humidity);
    if (!candidate->garbled.empty()) return DwdVerdict::Garbled;
    // Last, what the rules of the station's own months let through.
    const auto reported = sources.dwdReportedTemperatures.find(wmoId);
    if (reported != sources.dwdReportedTemperatures.end()) {
        const ReportsFinding against = checkAgainstReports(tmin, tmax, reported->second);
        if (against.kind != ReportsFinding::Kind::None) {
            candidate->garbled = reportsText(against, tmin, tmax);
            return DwdVerdict::AgainstReports;
        }
    }
    candidate->station = &station->second;
    candidate->normals = &n;
    return DwdVerdict::Usable;
}

// The stations of the WMO set with real numbers by the positions their lines give.
using StationsByPosition = std::map<std::pair<double, double>, std::vector<const WmoStation*>>;

StationsByPosition stationsByPosition(const std::vector<WmoStation>& stations) {
    StationsByPosition out;
    for (const WmoStation& s : stations) {
        if (s.pseudoNumber || wmoNumberValue(s.wmoNumber) < 0) continue;
        for (const auto& field : {s.memberPosition, s.publicationPosition}) {
            if (field) out[{field->latitude, field->longitude}].push_back(&s);
        }
    }
    return out;
}

// The two position fields of a WMO station, the Member's first; a field that the line of a
// station of another number gives as well is marked as shared with it.
std::vector<PositionSource> wmoFields(const WmoStation& s, const StationsByPosition& byPosition) {
    std::vector<PositionSource> out;
    const auto field = [&](const char* what, const GeoPoint& p) {
        PositionSource source{what, p, {}};
        const auto found = byPosition.find({p.latitude, p.longitude});
        if (found != byPosition.end()) {
            for (const WmoStation* other : found->second) {
                if (other->wmoNumber == s.wmoNumber) continue;
                source.sharedWith = other->wmoNumber + " " +
                                    (other->printedName.empty() ? titleCase(other->memberName) : other->printedName);
                break;
            }
        }
        out.push_back(source);
    };
    if (s.memberPosition) field("member field", *s.memberPosition);
    if (s.publicationPosition) field("Pub. 9 field", *s.publicationPosition);
    return out;
}

struct Placement {
    GeoPoint position;
    std::string source;  // what gave the position taken: "member field", "Pub. 9 field", "DWD list"
    bool noted = false;  // the sources disagree, the first is not taken, or a reference moved it
    bool refereed = false;
    PositionNote note;
};

// A WMO field this close to the station's town describes the station of the 1961-1990 normals,
// where the airport that the DWD list gives lies this far from the town, an airport built since
// (Sibu's fields lie 4 km from the town, its airport of 1994 19 km). The airports nearer their
// towns are those the stations stood at before (Eugene 12 km, Amritsar 11, Yazd 9, Shreveport 8).
constexpr double kNearTownKm = 6.0;
constexpr double kLaterAirportKm = 15.0;

bool isAirport(const ReferencePlace& reference) { return reference.what.rfind("airport ", 0) == 0; }

// A station whose name says which airport it is ("Tampa/Int'l") is refereed by the international
// airports among its references, where it has one.
std::vector<ReferencePlace> preferInternationalAirports(const std::string& name, std::vector<ReferencePlace> named) {
    if (!namesInternationalAirport(name)) return named;
    std::vector<ReferencePlace> international;
    for (const ReferencePlace& reference : named) {
        if (isAirport(reference) && namesInternationalAirport(reference.what)) international.push_back(reference);
    }
    return international.empty() ? named : international;
}

// For a station of the WMO normals that its name does not place at an airport: where an airport
// more than kLaterAirportKm from its town moved it to the DWD list, a WMO field within
// kNearTownKm of the town is taken instead, the position of the station whose normals the base
// holds.
void keepTheFieldNearTheTown(const std::vector<PositionSource>& candidates, const std::vector<ReferencePlace>& named,
                             PositionChoice* choice) {
    if (choice->reason != PositionReason::Refereed || candidates[choice->source].what != "DWD list" ||
        !isAirport(choice->reference)) {
        return;
    }
    double nearest = kNearTownKm;
    bool taken = false;
    const GeoPoint airport = choice->reference.position;
    for (const ReferencePlace& town : named) {
        if (isAirport(town) || distanceKm(town.position, airport) <= kLaterAirportKm) continue;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (candidates[i].what == "DWD list") continue;
            // The first of fields alike, in their order of precedence.
            const double km = distanceKm(town.position, candidates[i].position);
            if (km > nearest || (taken && km >= nearest)) continue;
            taken = true;
            nearest = km;
            choice->source = i;
            choice->reference = town;
            choice->referenceKm = km;
        }
    }
}

// Places a station among its sources' positions (the first is the one its values come with);
// wmoCountry is the WMO set's name of its country, shown as country; wmoNormals for a station of
// the WMO normals.
Placement place(const std::vector<PositionSource>& candidates, const std::string& wmoCountry,
                const std::string& country, const std::string& name, const CountryOutlines& outlines,
                const PlaceReferences& references, bool wmoNormals) {
    std::vector<std::string> names;
    for (const std::string& name : outlineNamesOf(wmoCountry)) {
        if (outlines.has(name)) names.push_back(name);
    }
    const auto distanceToCountry = [&](GeoPoint p) {
        if (names.empty()) return std::nan("");
        double nearest = std::numeric_limits<double>::infinity();
        for (const std::string& name : names) nearest = std::min(nearest, outlines.distanceKm(name, p, kNearCountryKm));
        return nearest;
    };
    std::vector<ReferencePlace> named;
    for (const std::string& placeName : placeNamesOfStation(name)) {
        const std::vector<ReferencePlace>& found = references.named(placeName);
        named.insert(named.end(), found.begin(), found.end());
    }
    named = preferInternationalAirports(name, named);
    Placement placement;
    PositionChoice choice = choosePosition(candidates, distanceToCountry, named);
    if (wmoNormals && !namesAirport(name)) {
        // Where the gazetteer has no place of the station's name, its town may be named otherwise
        // there (Isfahan for Esfahan, Acapulco de Juarez for Acapulco).
        std::vector<ReferencePlace> towns = named;
        if (std::all_of(named.begin(), named.end(), isAirport)) {
            for (const std::string& placeName : placeNamesOfStation(name)) {
                for (const ReferencePlace& town : references.placesNamedAlike(placeName)) towns.push_back(town);
            }
        }
        keepTheFieldNearTheTown(candidates, towns, &choice);
    }
    placement.position = candidates[choice.source].position;
    placement.source = candidates[choice.source].what;
    placement.refereed = choice.reason == PositionReason::Refereed;
    if (choice.spreadKm > kNearCountryKm || choice.source != 0 ||
        (placement.refereed && choice.unrefereedSource != choice.source)) {
        placement.noted = true;
        placement.note.country = country;
        placement.note.sources = candidates;
        placement.note.choice = choice;
        placement.note.why = describeChoice(candidates, choice, country);
    }
    return placement;
}

void notePosition(const Placement& placement, const LocationData& r, BuildReport* report) {
    if (placement.refereed) ++report->refereed;
    if (!placement.noted) return;
    PositionNote note = placement.note;
    note.key = r.key;
    note.name = r.name;
    report->positions.push_back(note);
}

// "67775": a key as the WMO numbers are written, with its leading zeros.
std::string keyText(std::int32_t key) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", static_cast<int>(key));
    return text;
}

// "67775 Harare (Kutsaga)"
std::string stationText(const LocationData& r) { return keyText(r.key) + " " + r.name; }

std::string keyAndName(const LocationData& r) { return stationText(r) + " (" + r.country + ")"; }

// The elevations of a station's two WMO fields, each with its position.
std::vector<ElevationSource> wmoElevations(const WmoStation& s) {
    return {{"member field", s.memberElevation, s.memberPosition},
            {"Pub. 9 field", s.publicationElevation, s.publicationPosition}};
}

// The DWD list's elevation and position of a station (none where it has no DWD station).
ElevationSource dwdListElevation(const DwdStation* s) {
    ElevationSource e{"DWD list", std::nullopt, std::nullopt};
    if (s == nullptr) return e;
    if (s->hasElevation) e.metres = s->elevation;
    if (s->hasPosition) e.at = GeoPoint{s->latitude, s->longitude};
    return e;
}

struct Elevation {
    double metres = 0;
    std::string from;  // the source that gave it; empty when none does (0 m)
    bool stated = false;  // from the table of stated elevations: no source gives one
};

constexpr const char* kStatedElevations = "table of stated elevations";

// The elevation of the source whose position was taken, else that of the next source that gives
// one in their order of precedence (after the last, the first).
Elevation elevationOf(const std::vector<ElevationSource>& sources, const std::string& positionSource) {
    std::size_t taken = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].what == positionSource) taken = i;
    }
    for (std::size_t n = 0; n < sources.size(); ++n) {
        const ElevationSource& e = sources[(taken + n) % sources.size()];
        if (e.metres) return {*e.metres, e.what};
    }
    return {};
}

// An airport within this distance of a station lies at the station's elevation give or take
// this many metres.
constexpr double kAirportNearKm = 2.0;
constexpr double kLargestAirportDifference = 150.0;

// Two sources give one position when their latitudes and longitudes agree within the rounding of
// their values: a minute of arc (the WMO fields' whole minutes) and half a hundredth of a degree
// (the DWD list's).
constexpr double kOnePositionDegrees = 1.0 / 60 + 0.005;
// A third elevation confirms one of two where it lies within this many metres of it.
constexpr double kElevationConfirmedWithin = 30.0;

bool giveOnePosition(const GeoPoint& a, const GeoPoint& b) {
    constexpr double kSlack = 1e-9;  // the minutes as doubles
    return std::fabs(a.latitude - b.latitude) <= kOnePositionDegrees + kSlack &&
           std::fabs(a.longitude - b.longitude) <= kOnePositionDegrees + kSlack;
}

// The shorter elevation is the longer with its last digit lost (431 and 43 m): whole metres.
bool lastDigitLost(double longer, double shorter) {
    return std::fabs(longer) > std::fabs(shorter) && std::trunc(longer / 10) == shorter;
}

std::string metresText(double metres) { return std::to_string(std::lround(metres)) + " m"; }

}  // namespace

std::string passOverMisreadElevation(std::vector<ElevationSource>* sources, const std::vector<double>& airports) {
    for (std::size_t i = 0; i < sources->size(); ++i) {
        for (std::size_t j = 0; j < sources->size(); ++j) {
            ElevationSource& longer = (*sources)[i];
            ElevationSource& shorter = (*sources)[j];
            if (i == j || !longer.metres || !shorter.metres || !longer.at || !shorter.at) continue;
            if (!giveOnePosition(*longer.at, *shorter.at) || !lastDigitLost(*longer.metres, *shorter.metres)) {
                continue;
            }
            // The third elevations: the station's other sources and the airports near it.
            std::vector<std::pair<std::string, double>> thirds;
            for (std::size_t k = 0; k < sources->size(); ++k) {
                const ElevationSource& third = (*sources)[k];
                if (k != i && k != j && third.metres) {
                    thirds.push_back({std::string("the ") + third.what, *third.metres});
                }
            }
            for (const double airport : airports) thirds.push_back({"an airport", airport});
            const auto confirming = [&](double metres) -> const std::pair<std::string, double>* {
                for (const auto& third : thirds) {
                    if (std::fabs(third.second - metres) <= kElevationConfirmedWithin) return &third;
                }
                return nullptr;
            };
            const auto* confirmsLonger = confirming(*longer.metres);
            const auto* confirmsShorter = confirming(*shorter.metres);
            ElevationSource* misread = nullptr;
            std::string why;
            if (confirmsShorter && !confirmsLonger) {
                misread = &longer;
                why = ", a digit added, as " + confirmsShorter->first + "'s " + metresText(confirmsShorter->second) +
                      " shows";
            } else if (confirmsLonger && !confirmsShorter) {
                misread = &shorter;
                why = " with its last digit lost, as " + confirmsLonger->first + "'s " +
                      metresText(confirmsLonger->second) + " shows";
            } else if (std::fabs(*shorter.metres) >= 10) {
                // Nothing else decides: a lost digit leaves a tenth of the elevation. A shorter
                // of one digit is left alone: the coasts' few metres give the pair by chance.
                misread = &shorter;
                why = " with its last digit lost";
            } else {
                continue;
            }
            const ElevationSource& other = misread == &longer ? shorter : longer;
            const std::string text = std::string("the ") + misread->what + "'s " + metresText(*misread->metres) +
                                     " is the " + other.what + "'s " + metresText(*other.metres) + why;
            misread->metres.reset();
            return text;
        }
    }
    return std::string();
}

namespace {

// The two WMO fields of a station agree on its elevation within this many metres: they differ by
// up to 10 m in nine stations of ten of the data (the rounding and re-surveys of one site), by
// tens to hundreds of metres in the rest, where one of them describes another site.
constexpr double kWmoFieldsAgreeWithin = 10.0;

// The source whose elevation a station takes first: that of its position; but where a station of
// the WMO normals takes the DWD list's position, its two WMO fields agree on its elevation and
// the DWD list's lies farther from both, the member field: the Member's elevation of the station
// whose normals the base holds, where the DWD list gives that of the station of 2003-2021
// (Tengchong: the member's 1655 m and Pub. 9's 1649 m, the DWD list's 1697 m).
std::string firstElevationSource(const std::vector<ElevationSource>& sources, const std::string& positionSource,
                                 bool wmoNormals) {
    if (!wmoNormals || positionSource != "DWD list") return positionSource;
    std::optional<double> member, publication, dwdList;
    for (const ElevationSource& e : sources) {
        if (e.what == std::string_view("member field")) member = e.metres;
        if (e.what == std::string_view("Pub. 9 field")) publication = e.metres;
        if (e.what == std::string_view("DWD list")) dwdList = e.metres;
    }
    const auto agree = [](const std::optional<double>& a, const std::optional<double>& b) {
        return a && b && std::fabs(*a - *b) <= kWmoFieldsAgreeWithin;
    };
    if (agree(member, publication) && !agree(dwdList, member) && !agree(dwdList, publication)) return "member field";
    return positionSource;
}

// The station's elevation (elevationOf, from firstElevationSource) once a misread one is passed
// over, which the report notes; where no source gives one, the station's row of the table of
// stated elevations, when it names the station. r holds the station's key, name and position,
// and takes the elevation; wmoNormals for a station of the WMO normals.
Elevation stationElevation(std::vector<ElevationSource>* sources, LocationData& r, const std::string& positionSource,
                           bool wmoNormals, const std::map<std::int32_t, StatedElevation>& stated,
                           const PlaceReferences& references, BuildReport* report) {
    std::vector<double> airports;
    for (const Airport& airport : references.airportsWithin({r.latitude, r.longitude}, kAirportNearKm)) {
        if (airport.elevation != 0) airports.push_back(airport.elevation);  // 0 ft: not known to the list
    }
    const std::string misread = passOverMisreadElevation(sources, airports);
    Elevation elevation = elevationOf(*sources, firstElevationSource(*sources, positionSource, wmoNormals));
    const auto row = stated.find(r.key);
    if (elevation.from.empty() && row != stated.end() && row->second.station == r.name) {
        elevation = {static_cast<double>(row->second.metres), kStatedElevations, true};
        report->elevationStated.push_back(keyAndName(r) + ": " + metresText(elevation.metres) + ", " +
                                          row->second.reference);
    }
    r.elevation = static_cast<std::int16_t>(std::lround(elevation.metres));
    if (!misread.empty()) {
        report->elevationMisread.push_back(keyAndName(r) + ": " + misread + "; took " + metresText(elevation.metres) +
                                           " from the " + elevation.from);
    }
    return elevation;
}

// Notes an elevation taken from another source than the position's, or that no source gives
// and the table of stated elevations lacks.
void noteElevation(const LocationData& r, const Elevation& elevation, const std::string& positionSource,
                   BuildReport* report) {
    if (elevation.stated) return;  // noted with its row
    if (elevation.from.empty()) {
        report->withoutElevation.push_back(keyAndName(r));
    } else if (elevation.from != positionSource) {
        report->elevationFromOtherSource.push_back(keyAndName(r) + ": " + std::to_string(r.elevation) +
                                                   " m from the " + elevation.from);
    }
}

// Compares the station's elevation with that of the airports of the list near it: where one
// differs by more than kLargestAirportDifference, says so, and takes the airport's where the
// station's elevation is copied from another station's line (copiedFrom names it).
void checkElevationAgainstAirports(LocationData& r, const Elevation& elevation, const std::string& copiedFrom,
                                   const PlaceReferences& references, BuildReport* report) {
    for (const Airport& airport : references.airportsWithin({r.latitude, r.longitude}, kAirportNearKm)) {
        if (std::fabs(airport.elevation - r.elevation) <= kLargestAirportDifference) continue;
        char text[320];
        const double km = distanceKm({r.latitude, r.longitude}, airport.position);
        const bool take = !copiedFrom.empty();
        std::snprintf(text, sizeof text, "%s: %d m from the %s%s; the %s %.1f km away lies at %.0f m; %s",
                      keyAndName(r).c_str(), static_cast<int>(r.elevation), elevation.from.c_str(),
                      take ? (", the line of " + copiedFrom + " above or below it gives it too").c_str() : "",
                      airport.what.c_str(), km, airport.elevation,
                      take ? "took the airport's" : "kept the station's own");
        report->elevationAgainstAirport.push_back(text);
        if (take) {
            r.elevation = static_cast<std::int16_t>(std::lround(airport.elevation));
            return;
        }
    }
}

void noteHumidity(const LocationData& r, const StationHumidity& humidity, bool observed, BuildReport* report) {
    if (humidity.passedOver.empty() && !observed) return;
    const std::string why =
        humidity.passedOver.empty() ? "vapour pressure: a garbled month or wrong units" : humidity.passedOver;
    report->humidityPassedOver.push_back(keyAndName(r) + ": " + why + "; took " +
                                         (observed ? "vapour pressure of its reports of 2003-2021"
                                                   : humidityOriginText(humidity.origin)));
}

constexpr const char* kLeftOut = "left out, without another humidity measure";

// A station not taken for its humidity, when a zig-zag passed a measure over.
void noteHumidityPassedOver(const std::string& number, const std::string& name, const StationHumidity& humidity,
                            const char* then, BuildReport* report) {
    if (humidity.passedOver.empty()) return;
    report->humidityPassedOver.push_back(number + " " + name + ": " + humidity.passedOver + "; " + then);
}

// The WMO normals a station's minimum and maximum temperature and rain are taken from, the first
// complete one of each.
const std::initializer_list<const char*> kMaximumCodes = {"0201", "0109"};
const std::initializer_list<const char*> kMinimumCodes = {"0301", "0110"};
const std::initializer_list<const char*> kRainCodes = {"0615"};

struct TakenElement {
    const char* what;
    const Months* series;  // as taken: incomplete where no code gives every month
    std::initializer_list<const char*> codes;
};

// The rows of a month's rain that bound the mean of its monthly totals, in the order their values
// stand (0 <= smallest <= quintiles, median between the second and third, <= largest): the share of
// the months at or above each (a mean of non-negative totals is at least each of them times its
// share); the largest total bounds it from above.
struct RainRow {
    const char* code;
    const char* what;
    double share;
};
constexpr RainRow kRainRows[] = {
    {.code = "0620", .what = "smallest monthly total", .share = 1.0},
    {.code = "0622", .what = "first quintile", .share = 0.8},
    {.code = "0623", .what = "second quintile", .share = 0.6},
    {.code = "0602", .what = "median", .share = 0.5},
    {.code = "0624", .what = "third quintile", .share = 0.4},
    {.code = "0625", .what = "fourth quintile", .share = 0.2},
    {.code = "0626", .what = "largest monthly total", .share = 0},
};
// A monthly rain is contradicted by its rows below this share of the least they allow. The wrong
// ones of the data, marked as failing a test or not, lie at 0.13 to 0.27 of it (South Africa's
// October and November); the right ones from 0.41 up (Mongolia's, Sainshand's January 0.5 mm where
// its rows allow 1.3), those marked that their rows judge from 2.2 (Porto's August).
constexpr double kContradictedRainShare = 1.0 / 3;

// The unit a series of the WMO file is given to: a whole one where every month is a whole number
// (most of South Africa's and Egypt's rain), else a tenth.
double unitOf(const Months& values) {
    for (double v : values) {
        if (!std::isnan(v) && v != std::round(v)) return 0.1;
    }
    return 1.0;
}

// What the station's own rows of month m say of its monthly rain, given to unit: empty where they
// allow it, or tell nothing (fewer rows, or rows out of order, one of them misread). Only the rows of
// the mean's years (meanYears) count: those of other years bound another mean (Petauke's largest
// totals of 1961-1984, 0.0 mm in July, beside its mean of 1961-1991, 0.3 mm). The mean is allowed the
// rounding of its unit: below the rows' least, the half unit rounding to the nearest takes off (a mean
// of 0.0 in whole mm may be 0.4); above the largest total, a whole unit, since a mean above zero but
// below the unit may be given as the unit (Kharga's September 1.0 mm in whole mm where every
// September total is 0.0: a trace).
std::string rainAgainstItsRows(const WmoElements& elements, const std::map<std::string, std::string>& years,
                               const std::string& meanYears, std::size_t m, double rain, double unit) {
    const RainRow* lowest = nullptr;
    double least = 0, previous = 0, largest = std::nan("");
    for (const RainRow& row : kRainRows) {
        const auto found = elements.find(row.code);
        const auto rowYears = years.find(row.code);
        if (found == elements.end() || std::isnan(found->second[m])) continue;
        if (rowYears == years.end() || rowYears->second != meanYears) continue;
        const double value = found->second[m];
        if (value < previous) return std::string();  // out of order
        previous = value;
        if (row.share == 0) {
            largest = value;
        } else if (row.share * value > least) {
            least = row.share * value;
            lowest = &row;
        }
    }
    char text[160];
    if (lowest != nullptr && rain + unit / 2 < kContradictedRainShare * least) {
        const double of = elements.at(lowest->code)[m];
        if (lowest->share == 1.0) {
            std::snprintf(text, sizeof text, "below a third of its %s of %.1f mm", lowest->what, of);
        } else {
            std::snprintf(text, sizeof text, "below a third of the %.1f mm that its %s of %.1f mm allows", least,
                          lowest->what, of);
        }
        return text;
    }
    if (rain - unit > largest) {
        std::snprintf(text, sizeof text, "above its largest monthly total of %.1f mm", largest);
        return text;
    }
    return std::string();
}

bool oneOf(const std::string& code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == c; });
}

// The months of an element that the station's own rows contradict, and what the build says of
// them: "October 3.0, below ...; November 10.0 \"E\", below ..." (with the code of a value that the
// file marks as failing a test).
struct Contradicted {
    std::array<bool, 12> months{};
    std::string text;
};

// The values of a WMO station's minimum, maximum and rain that the station's own rows of the same
// month contradict, by element code: a rain that its rows do not allow (rainAgainstItsRows), in
// every month; a minimum above the month's mean (element 01) or a maximum below it, where the file
// marks the value as failing a test (failures, by code; none where null) and the mean row does not
// show that mean misread. The mean of a month's days lies between the means of their minima and
// maxima however it is taken (from the extremes, or from readings at fixed hours, each between the
// day's extremes), and rounding to the tenth keeps the order; but a minimum or maximum that passed
// its tests is not judged by the mean alone, which may be the misread one. years: the years of the
// station's normals, by code.
std::map<std::string, Contradicted> contradictedValues(const WmoElements& elements,
                                                       const std::map<std::string, TestFailures>* failures,
                                                       const std::map<std::string, std::string>& years) {
    std::map<std::string, Contradicted> out;
    const Months tmean = firstComplete(elements, {"0101"});
    const MeanRowFinding meanRow =
        checkMeanRow(firstComplete(elements, kMinimumCodes), firstComplete(elements, kMaximumCodes), tmean);
    std::set<std::string> judged(kRainCodes.begin(), kRainCodes.end());
    if (failures != nullptr) {
        for (const auto& [code, codes] : *failures) {
            if (oneOf(code, kMinimumCodes) || oneOf(code, kMaximumCodes)) judged.insert(code);
        }
    }
    for (const std::string& code : judged) {
        const bool rain = oneOf(code, kRainCodes), minimum = oneOf(code, kMinimumCodes);
        const auto values = elements.find(code);
        if (values == elements.end()) continue;
        TestFailures codes;
        codes.fill('A');
        if (failures != nullptr && failures->count(code) != 0) codes = failures->at(code);
        const auto meanYears = years.find(code);
        const double unit = unitOf(values->second);
        Contradicted found;
        for (std::size_t m = 0; m < 12; ++m) {
            const double value = values->second[m];
            if (std::isnan(value) || (!rain && !failedATest(codes[m]))) continue;
            std::string why;
            if (rain) {
                if (meanYears != years.end()) {
                    why = rainAgainstItsRows(elements, years, meanYears->second, m, value, unit);
                }
            } else if (!std::isnan(tmean[m]) && (minimum ? value > tmean[m] : value < tmean[m]) &&
                       !(meanRow.misread == MeanRowFinding::Misread::Mean && meanRow.month == static_cast<int>(m))) {
                char text[40];
                std::snprintf(text, sizeof text, "%s its mean of %.1f", minimum ? "above" : "below", tmean[m]);
                why = text;
            }
            if (why.empty()) continue;
            char text[80];
            std::snprintf(text, sizeof text, "%s%s %.1f", found.text.empty() ? "" : "; ",
                          monthName(static_cast<int>(m)), value);
            found.text += text;
            if (failedATest(codes[m])) found.text += std::string(" \"") + codes[m] + "\"";
            found.text += ", " + why;
            found.months[m] = true;
        }
        if (!found.text.empty()) out.emplace(code, found);
    }
    return out;
}

// contradictedValues of the WMO station of this key, whose normals are elements.
std::map<std::string, Contradicted> contradictedValuesOf(const SourceData& sources, const std::string& key,
                                                         const WmoElements& elements) {
    static const std::map<std::string, std::string> kNoYears;
    const auto failures = sources.wmoTestFailures.find(key);
    const auto years = sources.wmoYears.find(key);
    return contradictedValues(elements, failures == sources.wmoTestFailures.end() ? nullptr : &failures->second,
                              years == sources.wmoYears.end() ? kNoYears : years->second);
}

// The months of the WMO rain normals of the station of this number that its own rows contradict
// (contradictedValues), which the base passes over.
std::array<bool, 12> wmoRainPassedOver(const SourceData& sources, const std::string& wmoNumber) {
    std::array<bool, 12> out{};
    for (const WmoStation& s : sources.wmoStations) {
        if (s.pseudoNumber || s.wmoNumber != wmoNumber) continue;
        const auto normals = sources.wmoNormals.find(s.key);
        if (normals == sources.wmoNormals.end()) continue;
        const auto found = contradictedValuesOf(sources, s.key, normals->second);
        for (const char* code : kRainCodes) {
            const auto rain = found.find(code);
            if (rain == found.end()) continue;
            for (std::size_t m = 0; m < 12; ++m) out[m] = out[m] || rain->second.months[m];
        }
    }
    return out;
}

bool rainFlagsFallWithTheWmoMonths(const SourceData& sources, const std::string& wmoId) {
    const auto flagged = sources.dwdRainFlaggedAgainstWmo.find(wmoId);
    if (flagged == sources.dwdRainFlaggedAgainstWmo.end()) return true;
    const std::array<bool, 12> passedOver = wmoRainPassedOver(sources, wmoId);
    return std::all_of(flagged->second.begin(), flagged->second.end(),
                       [&](int m) { return passedOver[static_cast<std::size_t>(m)]; });
}

// A WMO station left incomplete where a failed fill was read as missing or a value its own rows
// contradict was passed over (contradicted, by code): what was missing, and that the station is
// taken from its DWD CLIMAT normals or left out. Nothing where an element lacks months of its own
// (the station is incomplete either way).
void notePassedOverValues(const SourceData& sources, const WmoStation& s, std::initializer_list<TakenElement> taken,
                          const std::map<std::string, Contradicted>& contradicted, BuildReport* report) {
    const auto fills = sources.wmoFailedFills.find(s.key);
    std::string first;
    for (const TakenElement& element : taken) {
        if (isComplete(*element.series)) continue;
        std::string why;
        for (const char* code : element.codes) {
            if (fills != sources.wmoFailedFills.end() && fills->second.count(code) != 0) {
                why = " read as missing where the file marks a fill as failed (" + fills->second.at(code) + ")";
            } else if (contradicted.count(code) != 0) {
                why = " passed over where the station's own rows contradict it (" + contradicted.at(code).text + ")";
            } else {
                continue;
            }
            break;
        }
        if (why.empty()) return;
        if (first.empty()) first = element.what + why;
    }
    if (first.empty()) return;
    DwdCandidate candidate;
    const bool fromDwd = !s.pseudoNumber && checkDwd(sources, s.wmoNumber, &candidate) == DwdVerdict::Usable;
    std::string then = fromDwd ? "taken from its DWD CLIMAT normals instead" : "left out";
    const auto flagged = sources.dwdRainFlaggedAgainstWmo.find(s.wmoNumber);
    if (fromDwd && flagged != sources.dwdRainFlaggedAgainstWmo.end()) {
        // The flags that fell with the WMO months.
        std::string months;
        for (const int m : flagged->second) months += std::string(months.empty() ? "" : " and ") + monthName(m);
        then += ", whose rain of " + months + " the extract flags only against these WMO months";
    }
    report->qualityControl.push_back(s.wmoNumber + " " + s.printedName + ": " + first + "; " + then);
}

// What no rule can tell from a right series, passed over by name (the named exceptions of
// data/SOURCES.md): the months of a WMO station's element and why. The station then takes the
// element from its DWD CLIMAT normals, or is left out.
struct NamedException {
    const char* wmoNumber;
    const char* element;        // "rain"
    int firstMonth, lastMonth;  // 1-12
    const char* why;
};
constexpr NamedException kNamedExceptions[] = {
    {.wmoNumber = "82686",
     .element = "rain",
     .firstMonth = 6,
     .lastMonth = 12,
     .why = "1399 mm in the months its own humidity and maxima mark as its driest, against 880 mm in January to "
            "May"},
};

// The named exception of a WMO station's rain, or null.
const NamedException* namedRainException(const WmoStation& s) {
    if (s.pseudoNumber) return nullptr;
    for (const NamedException& e : kNamedExceptions) {
        if (s.wmoNumber == e.wmoNumber && std::string(e.element) == "rain") return &e;
    }
    return nullptr;
}

// ---- checks among the stations ----

// Two stations whose minimum and maximum agree in this many months are one series under two
// numbers (the rain may be another gauge's); stations that share all three values in this many
// months without that hold months copied from one to the other.
constexpr int kMonthsOfOneSeries = 11;
constexpr int kMonthsCopied = 3;
// Two stations whose minimum and maximum lie within a tenth of a degree of each other in every
// month, and their rain within kTwinRainMm, are one series as well (normals of one station computed
// twice, a value rounded the other way): Podgorica/Golubovci and Podgorica, rain within 2 mm. The
// closest distinct stations of the data differ by 0.2 deg C (King's Park and the Hong Kong
// Observatory, 1.9 km apart), Gifu and Nagoya by 0.3. The rain allows Podgorica's 2 mm and the
// rounding of each normal to whole mm.
constexpr double kTwinTemperatureTenths = 1;
constexpr double kTwinRainMm = 3;
// The neighbours a station's seasonal cycle and level are compared with, and how many it needs.
constexpr double kNeighbourKm = 300;
constexpr std::size_t kLeastNeighbours = 3;
// The neighbours agree among themselves where half of them correlate with their median by at
// least this much, summed over the three series (mean temperature, rain, 9 am humidity).
constexpr double kNeighboursAgree = 2.0;
// A station is out of phase where a shift by a month or more raises its summed correlation with
// the neighbours' median by more than this (Barra 4.0; no right series of the data above 1.8).
constexpr double kLargestPhaseGain = 3.0;
// A monthly minimum or maximum whose departure from the neighbours' median stands more than this
// above or below the departures of both neighbouring months is garbled, the limit of a single month
// within a station's own series (Moron de la Frontera's October maximum 7.4; the largest of a right
// series of the data 3.1, Kvikkjokk's February minimum in its valley's winter inversion).
constexpr double kLargestDepartureStep = kLargestTemperatureSpike;
// A mean 9 am humidity more than this many points outside that of every neighbour is out of
// place (Enna 51; coasts and summits of the data up to 22: Ceuta, Bushehr, Izana, Bishop).
constexpr double kLargestHumidityOffset = 30.0;

int monthsAgreeing(const LocationData& a, const LocationData& b, bool withRain) {
    int n = 0;
    for (int m = 0; m < 12; ++m) {
        n += std::fabs(a.minTemperature[m] - b.minTemperature[m]) < 0.05f &&
             std::fabs(a.maxTemperature[m] - b.maxTemperature[m]) < 0.05f &&
             (!withRain || a.rainfall[m] == b.rainfall[m]);
    }
    return n;
}

// Whether the two stations' minimum and maximum lie within a tenth of a degree in every month and
// their rain within kTwinRainMm; *rain gets the largest difference of their rain.
bool withinATenth(const LocationData& a, const LocationData& b, double* rain) {
    *rain = 0;
    for (int m = 0; m < 12; ++m) {
        if (std::round(std::fabs(a.minTemperature[m] - b.minTemperature[m]) * 10) > kTwinTemperatureTenths ||
            std::round(std::fabs(a.maxTemperature[m] - b.maxTemperature[m]) * 10) > kTwinTemperatureTenths) {
            return false;
        }
        *rain = std::max(*rain, std::fabs(static_cast<double>(a.rainfall[m]) - b.rainfall[m]));
    }
    return *rain <= kTwinRainMm;
}

// Of two stations of one series, the one kept: the WMO normals' before the DWD normals', else the
// number that the WMO station list documents, else the smaller number.
bool keptBefore(const LocationData& a, const LocationData& b, const std::set<std::int32_t>& documented) {
    if (a.code != b.code) return a.code == kCodeWmoNormals;
    const bool aDocumented = documented.count(a.key) != 0, bDocumented = documented.count(b.key) != 0;
    return aDocumented != bDocumented ? aDocumented : a.key < b.key;
}

// Leaves out the second station of each series under two numbers, and the station whose months
// are copied from another's; documented: the real numbers of the WMO station list.
void leaveOutTwins(std::vector<LocationToWrite>* out, const std::set<std::int32_t>& documented, BuildReport* report) {
    std::set<std::size_t> gone;
    for (std::size_t i = 0; i < out->size(); ++i) {
        for (std::size_t j = i + 1; j < out->size(); ++j) {
            if (gone.count(i) != 0 || gone.count(j) != 0) continue;
            const LocationData &a = (*out)[i].record, &b = (*out)[j].record;
            const int temperatures = monthsAgreeing(a, b, false);
            double rain = 0;
            const bool close = temperatures < kMonthsOfOneSeries && withinATenth(a, b, &rain);
            const bool oneSeries = temperatures >= kMonthsOfOneSeries || close;
            const int copied = oneSeries || temperatures < kMonthsCopied ? 0 : monthsAgreeing(a, b, true);
            if (!oneSeries && copied < kMonthsCopied) continue;
            const bool keepA = keptBefore(a, b, documented);
            const LocationData &kept = keepA ? a : b, &left = keepA ? b : a;
            gone.insert(keepA ? j : i);
            char text[240];
            if (close) {
                ++report->twice;
                std::snprintf(text, sizeof text,
                              "%s: the series of %s (minimum and maximum within 0.1 deg C in every month, rain within "
                              "%.0f mm)",
                              stationText(left).c_str(), stationText(kept).c_str(), rain);
            } else if (oneSeries) {
                ++report->twice;
                std::snprintf(text, sizeof text, "%s: the series of %s (minimum and maximum equal in %d months)",
                              stationText(left).c_str(), stationText(kept).c_str(), temperatures);
            } else {
                ++report->garbled;
                std::snprintf(text, sizeof text, "%s: %d months equal to %s's in minimum, maximum and rain",
                              stationText(left).c_str(), copied, stationText(kept).c_str());
            }
            report->qualityControl.push_back(std::string(text) + "; left out, " + stationText(kept) + " kept");
        }
    }
    std::vector<LocationToWrite> kept;
    for (std::size_t i = 0; i < out->size(); ++i) {
        if (gone.count(i) == 0) kept.push_back((*out)[i]);
    }
    out->swap(kept);
}

using Series = std::array<double, 12>;

double correlation(const Series& a, const Series& b) {
    double meanA = 0, meanB = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        meanA += a[m] / 12;
        meanB += b[m] / 12;
    }
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        ab += (a[m] - meanA) * (b[m] - meanB);
        aa += (a[m] - meanA) * (a[m] - meanA);
        bb += (b[m] - meanB) * (b[m] - meanB);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The three series a seasonal cycle is compared by: mean temperature, rain, 9 am humidity.
std::array<Series, 3> cycleOf(const LocationData& r) {
    std::array<Series, 3> out{};
    for (std::size_t m = 0; m < 12; ++m) {
        out[0][m] = (r.minTemperature[m] + r.maxTemperature[m]) / 2.0;
        out[1][m] = r.rainfall[m];
        out[2][m] = r.humidity9am[m];
    }
    return out;
}

double summedCorrelation(const std::array<Series, 3>& station, const std::array<Series, 3>& reference, int shift) {
    double sum = 0;
    for (std::size_t e = 0; e < 3; ++e) {
        Series shifted{};
        for (std::size_t m = 0; m < 12; ++m) shifted[m] = station[e][(m + static_cast<std::size_t>(shift)) % 12];
        sum += correlation(shifted, reference[e]);
    }
    return sum;
}

double meanOf(const float (&values)[12]) {
    double sum = 0;
    for (float v : values) sum += v;
    return sum / 12;
}

// What puts a station out of phase or out of place among its neighbours within kNeighbourKm
// that agree among themselves, or empty.
std::string outOfPlace(const LocationData& r, const std::vector<const LocationData*>& neighbours) {
    std::vector<std::array<Series, 3>> cycles;
    cycles.reserve(neighbours.size());
    for (const LocationData* n : neighbours) cycles.push_back(cycleOf(*n));
    std::array<Series, 3> reference{};
    for (std::size_t e = 0; e < 3; ++e) {
        for (std::size_t m = 0; m < 12; ++m) {
            std::vector<double> values;
            for (const std::array<Series, 3>& cycle : cycles) values.push_back(cycle[e][m]);
            reference[e][m] = median(values);
        }
    }
    std::vector<double> agreement;
    for (const std::array<Series, 3>& cycle : cycles) agreement.push_back(summedCorrelation(cycle, reference, 0));
    if (median(agreement) < kNeighboursAgree) return std::string();
    char text[200];
    const std::array<Series, 3> own = cycleOf(r);
    const double inPhase = summedCorrelation(own, reference, 0);
    int bestShift = 0;
    double best = inPhase;
    for (int shift = 1; shift < 12; ++shift) {
        const double c = summedCorrelation(own, reference, shift);
        if (c > best) {
            best = c;
            bestShift = shift;
        }
    }
    if (best - inPhase > kLargestPhaseGain) {
        const bool late = bestShift <= 6;
        std::snprintf(text, sizeof text,
                      "every element %d months %s against its %zu neighbours within %.0f km (summed correlation "
                      "%.2f, %.2f shifted back)",
                      late ? bestShift : 12 - bestShift, late ? "late" : "early", neighbours.size(), kNeighbourKm,
                      inPhase, best);
        return text;
    }
    // A season shifts a station's departure from its neighbours over several months (a coast, an
    // inversion); a single month departing on its own is a misread value.
    for (const auto& [values, what] :
         {std::pair{&LocationData::minTemperature, "minimum"}, std::pair{&LocationData::maxTemperature, "maximum"}}) {
        Series departure{};
        for (std::size_t m = 0; m < 12; ++m) {
            std::vector<double> theirs;
            for (const LocationData* n : neighbours) theirs.push_back((n->*values)[m]);
            departure[m] = (r.*values)[m] - median(theirs);
        }
        // The same rule as a month against its own neighbouring months, on the departures.
        if (const int found = temperatureSpikeMonth(departure, kLargestDepartureStep); found >= 0) {
            const auto m = static_cast<std::size_t>(found);
            const std::size_t before = (m + 11) % 12, after = (m + 1) % 12;
            std::snprintf(text, sizeof text,
                          "%s %s %.1f deg C, %+.1f from the median of its %zu neighbours within %.0f km, where %s "
                          "stands %+.1f and %s %+.1f",
                          monthName(static_cast<int>(m)), what, (r.*values)[m], departure[m], neighbours.size(),
                          kNeighbourKm, monthName(static_cast<int>(before)), departure[before],
                          monthName(static_cast<int>(after)), departure[after]);
            return text;
        }
    }
    const double own9am = meanOf(r.humidity9am);
    double lowest = 100, highest = 0;
    for (const LocationData* n : neighbours) {
        lowest = std::min(lowest, meanOf(n->humidity9am));
        highest = std::max(highest, meanOf(n->humidity9am));
    }
    if (own9am < lowest - kLargestHumidityOffset || own9am > highest + kLargestHumidityOffset) {
        std::snprintf(text, sizeof text,
                      "9 am humidity %.0f %% over the year where its %zu neighbours within %.0f km have %.0f to %.0f",
                      own9am, neighbours.size(), kNeighbourKm, lowest, highest);
        return text;
    }
    return std::string();
}

// The humidity of a DWD station from its reports' vapour pressure, when its normal's is out of
// place: false when it has no reports enough or they fail the checks of a humidity.
bool humidityFromTheReports(const SourceData& sources, LocationToWrite* location) {
    LocationData& r = location->record;
    char id[8];
    std::snprintf(id, sizeof id, "%05d", static_cast<int>(r.key));
    const auto normals = sources.dwdNormals.find(id);
    if (r.code != kCodeDwdNormals || r.humidityOrigin != HumidityOrigin::VapourPressure ||
        normals == sources.dwdNormals.end()) {
        return false;
    }
    const DwdNormals& n = normals->second;
    Months tmin, tmax;
    MeanRowFinding meanRow;
    dwdTemperatures(n, &tmin, &tmax, &meanRow);
    StationHumidity humidity;
    if (!reportsHumidity(sources, id, tmin, tmax, &humidity) || !garbledMonths(tmin, tmax, n.rain, humidity).empty()) {
        return false;
    }
    humidity.origin = HumidityOrigin::ReportedVapourPressure;
    fillMonths(r, tmin, tmax, n.rain, humidity);
    location->period = n.period + "; humidity " + kReportsPeriod;
    return true;
}

// Leaves out the stations out of phase or out of place among their neighbours; a DWD station
// whose humidity alone is out of place takes its reports' vapour pressure where that fits.
void leaveOutOutOfPlace(std::vector<LocationToWrite>* out, const SourceData& sources, BuildReport* report) {
    std::vector<std::string> found(out->size());
    std::vector<std::vector<const LocationData*>> neighboursOf(out->size());
    for (std::size_t i = 0; i < out->size(); ++i) {
        const LocationData& r = (*out)[i].record;
        std::vector<const LocationData*>& neighbours = neighboursOf[i];
        for (std::size_t j = 0; j < out->size(); ++j) {
            const LocationData& n = (*out)[j].record;
            if (j == i || std::fabs(n.latitude - r.latitude) > kNeighbourKm / 111.0 + 0.1) continue;
            if (distanceKm({r.latitude, r.longitude}, {n.latitude, n.longitude}) <= kNeighbourKm) {
                neighbours.push_back(&n);
            }
        }
        if (neighbours.size() >= kLeastNeighbours) found[i] = outOfPlace(r, neighbours);
    }
    std::vector<LocationToWrite> kept;
    for (std::size_t i = 0; i < out->size(); ++i) {
        if (found[i].empty()) {
            kept.push_back((*out)[i]);
            continue;
        }
        LocationToWrite reported = (*out)[i];
        const bool humidityAlone = found[i].rfind("9 am humidity", 0) == 0;
        if (humidityAlone && humidityFromTheReports(sources, &reported) &&
            outOfPlace(reported.record, neighboursOf[i]).empty()) {
            kept.push_back(reported);
            report->qualityControl.push_back(stationText(reported.record) + ": " + found[i] +
                                             "; took the vapour pressure of its reports of 2003-2021");
            continue;
        }
        ++report->outOfPlace;
        report->qualityControl.push_back(stationText((*out)[i].record) + ": " + found[i] + "; left out");
    }
    out->swap(kept);
}

}  // namespace

bool isPlausible(const LocationData& r) {
    for (int m = 0; m < 12; ++m) {
        const float tmin = r.minTemperature[m], tmax = r.maxTemperature[m];
        if (!(tmin >= -75 && tmax <= 50 && tmin <= tmax)) return false;
        if (!(r.rainfall[m] >= 0 && r.rainfall[m] <= 3000)) return false;
        if (!(r.humidity9am[m] >= 0 && r.humidity9am[m] <= 100)) return false;
        if (!(r.humidity3pm[m] >= 0 && r.humidity3pm[m] <= 100)) return false;
    }
    return r.latitude >= -90 && r.latitude <= 90 && r.longitude >= -180 && r.longitude <= 180;
}

std::vector<LocationToWrite> buildLocations(const SourceData& sources, const CountryOutlines& outlines,
                                            const PlaceReferences& references, BuildReport* report) {
    BuildReport ignored;
    if (report == nullptr) report = &ignored;
    std::vector<LocationToWrite> out;
    std::set<std::int32_t> usedKeys;

    // What the WMO set tells about regions and countries, for the DWD stations.
    std::map<int, std::map<int, int>> regionsByPrefix3, regionsByPrefix2;
    std::map<std::string, std::string> wmoCountryByNumber;
    std::map<std::string, const WmoStation*> wmoByNumber;
    for (const WmoStation& s : sources.wmoStations) {
        if (s.pseudoNumber || wmoNumberValue(s.wmoNumber) < 0) continue;
        ++regionsByPrefix3[blockOf(s.wmoNumber, 3)][s.region];
        ++regionsByPrefix2[blockOf(s.wmoNumber, 2)][s.region];
        wmoCountryByNumber.emplace(s.wmoNumber, titleCase(s.countryName));
        wmoByNumber.emplace(s.wmoNumber, &s);
    }
    const StationsByPosition byPosition = stationsByPosition(sources.wmoStations);
    std::map<std::string, std::map<std::string, int>> countryVotes;
    for (const auto& [id, station] : sources.dwdStations) {
        const auto wmo = wmoCountryByNumber.find(id);
        if (wmo != wmoCountryByNumber.end() && !station.country.empty()) ++countryVotes[station.country][wmo->second];
    }

    // WMO 1961-1990 normals first.
    for (std::size_t index = 0; index < sources.wmoStations.size(); ++index) {
        const WmoStation& s = sources.wmoStations[index];
        if (!s.hasPosition()) {
            ++report->withoutPosition;
            continue;
        }
        const auto normals = sources.wmoNormals.find(s.key);
        static const WmoElements kNone;
        const WmoElements* read = normals == sources.wmoNormals.end() ? &kNone : &normals->second;
        // Values that the station's own rows contradict are passed over, as a failed fill is.
        const std::map<std::string, Contradicted> contradicted = contradictedValuesOf(sources, s.key, *read);
        WmoElements checked;
        if (!contradicted.empty()) {
            checked = *read;
            for (const auto& [code, found] : contradicted) {
                for (std::size_t m = 0; m < 12; ++m) {
                    if (found.months[m]) checked[code][m] = std::nan("");
                }
            }
            read = &checked;
        }
        const WmoElements& elements = *read;
        Months tmax = firstComplete(elements, kMaximumCodes);
        Months tmin = firstComplete(elements, kMinimumCodes);
        const Months rain = firstComplete(elements, kRainCodes);
        if (const NamedException* named = namedRainException(s); named != nullptr && isComplete(rain)) {
            ++report->garbled;
            DwdCandidate candidate;
            const bool fromDwd = checkDwd(sources, s.wmoNumber, &candidate) == DwdVerdict::Usable;
            report->qualityControl.push_back(
                s.wmoNumber + " " + s.printedName + ": " + named->element + " of " + monthName(named->firstMonth - 1) +
                " to " + monthName(named->lastMonth - 1) + " passed over by name (" + named->why + "); " +
                (fromDwd ? "taken from its DWD CLIMAT normals instead" : "left out"));
            continue;
        }
        if (!isComplete(tmax) || !isComplete(tmin) || !isComplete(rain)) {
            ++report->incomplete;
            notePassedOverValues(
                sources, s,
                {{"maximum", &tmax, kMaximumCodes}, {"minimum", &tmin, kMinimumCodes}, {"rain", &rain, kRainCodes}},
                contradicted, report);
            continue;
        }
        // A minimum or maximum that the mean row shows misread: the station's DWD CLIMAT normals
        // where they pass every rule, else mended from the mean.
        const Months tmean = firstComplete(elements, {"0101"});
        const MeanRowFinding meanRow = checkMeanRow(tmin, tmax, tmean);
        std::string meanRowNote;
        if (misreadExtreme(meanRow)) {
            DwdCandidate candidate;
            if (!s.pseudoNumber && checkDwd(sources, s.wmoNumber, &candidate) == DwdVerdict::Usable) {
                report->qualityControl.push_back(s.wmoNumber + " " + s.printedName + ": " +
                                                 meanRowText(meanRow, tmin, tmax, tmean, false) +
                                                 "; taken from its DWD CLIMAT normals instead");
                continue;
            }
            if (!mendable(meanRow)) {
                ++report->garbled;
                report->qualityControl.push_back(s.wmoNumber + " " + s.printedName + ": " +
                                                 meanRowText(meanRow, tmin, tmax, tmean, false) + "; left out");
                continue;
            }
            meanRowNote = meanRowText(meanRow, tmin, tmax, tmean, true);
            mendFromTheMean(meanRow, &tmin, &tmax);
        }
        if (!sane(tmin, tmax, rain)) {
            ++report->implausible;
            continue;
        }
        StationHumidity humidity;
        if (!wmoHumidity(elements, tmin, tmax, &humidity)) {
            // The DWD pass may take the station from its CLIMAT normals.
            DwdCandidate candidate;
            const bool fromDwd = !s.pseudoNumber && checkDwd(sources, s.wmoNumber, &candidate) == DwdVerdict::Usable;
            if (fromDwd) {
                ++report->dwdInsteadOfWmo;
            } else {
                ++report->withoutHumidity;
            }
            noteHumidityPassedOver(s.wmoNumber, s.printedName, humidity,
                                   fromDwd ? "taken from its DWD CLIMAT normals instead" : kLeftOut, report);
            continue;
        }
        const std::string garbled = garbledMonths(tmin, tmax, rain, humidity);
        if (!garbled.empty()) {
            // Passed over for the station's DWD CLIMAT normals, when they pass.
            DwdCandidate candidate;
            const bool fromDwd = !s.pseudoNumber && checkDwd(sources, s.wmoNumber, &candidate) == DwdVerdict::Usable;
            if (!fromDwd) ++report->garbled;
            report->qualityControl.push_back(s.wmoNumber + " " + s.printedName + ": " + garbled + "; " +
                                             (fromDwd ? "taken from its DWD CLIMAT normals instead" : "left out"));
            continue;
        }
        LocationToWrite location;
        LocationData& r = location.record;
        const int number = wmoNumberValue(s.wmoNumber);
        r.key = (!s.pseudoNumber && number >= 0 && usedKeys.count(number) == 0)
                    ? number
                    : kPseudoKeyBase + static_cast<std::int32_t>(index);
        std::string memberWithout, printedWithout;
        std::string state = splitState(s.memberName, kindOfCountry(s.countryCode), &memberWithout);
        const std::string printedState = splitState(s.printedName, kindOfCountry(s.countryCode), &printedWithout);
        if (state.empty()) state = printedState;
        std::string name = !s.printedName.empty() ? printedWithout
                           : !memberWithout.empty() ? titleCase(memberWithout)
                                                    : titleCase(s.publicationName);
        if (name.empty()) name = "Station " + s.wmoNumber;
        copyTextField(r.name, sizeof r.name, name);
        copyTextField(r.state, sizeof r.state, state.empty() ? kNoState : state);
        copyTextField(r.country, sizeof r.country, titleCase(s.countryName));
        copyTextField(r.continent, sizeof r.continent, continentOfRegion(s.region));
        r.code = kCodeWmoNormals;
        // The WMO set's fields first, then the DWD list's position when the number is a real one.
        std::vector<PositionSource> candidates = wmoFields(s, byPosition);
        const auto dwd = sources.dwdStations.find(s.wmoNumber);
        if (!s.pseudoNumber && dwd != sources.dwdStations.end() && dwd->second.hasPosition) {
            candidates.push_back({"DWD list", {dwd->second.latitude, dwd->second.longitude}, {}});
        }
        const Placement placement =
            place(candidates, s.countryName, titleCase(s.countryName), name, outlines, references, true);
        r.latitude = static_cast<float>(placement.position.latitude);
        r.longitude = static_cast<float>(placement.position.longitude);
        // The elevation of the source whose position is taken, else the Member's, Pub. 9's, the DWD list's.
        std::vector<ElevationSource> elevations = wmoElevations(s);
        elevations.push_back(
            dwdListElevation(!s.pseudoNumber && dwd != sources.dwdStations.end() ? &dwd->second : nullptr));
        const Elevation elevation =
            stationElevation(&elevations, r, placement.source, true, sources.statedElevations, references, report);
        // A Pub. 9 elevation that the line before or after gives too may be copied from it.
        std::string copiedFrom;
        if (elevation.from == "Pub. 9 field") {
            for (const std::size_t other : {index - 1, index + 1}) {
                if (other >= sources.wmoStations.size()) continue;
                const WmoStation& o = sources.wmoStations[other];
                if (o.wmoNumber != s.wmoNumber && o.publicationElevation == s.publicationElevation) {
                    copiedFrom = o.wmoNumber + " " + (o.printedName.empty() ? titleCase(o.memberName) : o.printedName);
                }
            }
        }
        fillMonths(r, tmin, tmax, rain, humidity);
        if (!isPlausible(r)) {
            ++report->implausible;
            continue;
        }
        location.source = "WMO 1961-1990 normals";
        location.period = "1961-1990";
        notePosition(placement, r, report);
        noteElevation(r, elevation, placement.source, report);
        checkElevationAgainstAirports(r, elevation, copiedFrom, references, report);
        noteHumidity(r, humidity, false, report);
        if (!meanRowNote.empty()) {
            report->qualityControl.push_back(s.wmoNumber + " " + s.printedName + ": " + meanRowNote);
        }
        usedKeys.insert(r.key);
        out.push_back(location);
        ++report->wmoUsed;
    }

    // DWD CLIMAT normals of stations not taken from the WMO set.
    for (const auto& [id, normals] : sources.dwdNormals) {
        const int number = wmoNumberValue(id);
        if (number < 0 || usedKeys.count(number) != 0) continue;
        DwdCandidate candidate;
        const DwdVerdict verdict = checkDwd(sources, id, &candidate);
        switch (verdict) {
            case DwdVerdict::Usable: break;
            case DwdVerdict::NoStation: ++report->withoutPosition; continue;
            case DwdVerdict::Incomplete: ++report->incomplete; continue;
            case DwdVerdict::NoHumidity: {
                ++report->withoutHumidity;
                const auto station = sources.dwdStations.find(id);
                noteHumidityPassedOver(id, station != sources.dwdStations.end() ? station->second.name : std::string(),
                                       candidate.humidity, kLeftOut, report);
                continue;
            }
            case DwdVerdict::Flagged: ++report->flagged; continue;
            case DwdVerdict::Implausible: ++report->implausible; continue;
            case DwdVerdict::AgainstReports:
            case DwdVerdict::Garbled: {
                ++(verdict == DwdVerdict::Garbled ? report->garbled : report->flagged);
                const auto station = sources.dwdStations.find(id);
                report->qualityControl.push_back(
                    id + " " + (station != sources.dwdStations.end() ? station->second.name : std::string()) + ": " +
                    candidate.garbled + "; left out");
                continue;
            }
        }
        const DwdStation& s = *candidate.station;
        int region = 0;
        const auto prefix3 = regionsByPrefix3.find(blockOf(id, 3));
        const auto prefix2 = regionsByPrefix2.find(blockOf(id, 2));
        if (prefix3 != regionsByPrefix3.end()) {
            region = mostFrequent(prefix3->second, 0);
        } else if (prefix2 != regionsByPrefix2.end()) {
            region = mostFrequent(prefix2->second, 0);
        } else {
            region = regionOfBlock(blockOf(id, 2));
        }
        if (region == 0) {
            ++report->withoutPosition;
            continue;
        }
        std::string country = s.country;
        const auto votes = countryVotes.find(s.country);
        if (votes != countryVotes.end()) country = mostFrequent(votes->second, s.country);
        std::string nameWithout;
        const std::string state = splitState(s.name, s.country.rfind("Austral", 0) == 0 ? "AU" : "", &nameWithout);

        LocationToWrite location;
        LocationData& r = location.record;
        r.key = number;
        copyTextField(r.name, sizeof r.name, nameWithout.empty() ? "Station " + id : nameWithout);
        copyTextField(r.state, sizeof r.state, state.empty() ? kNoState : state);
        copyTextField(r.country, sizeof r.country, country);
        copyTextField(r.continent, sizeof r.continent, continentOfRegion(region));
        r.code = kCodeDwdNormals;
        // The DWD list first, then the fields of the WMO set's station of that number.
        std::vector<PositionSource> candidates = {{"DWD list", {s.latitude, s.longitude}, {}}};
        std::string wmoCountry = s.country;
        const auto wmo = wmoByNumber.find(id);
        if (wmo != wmoByNumber.end()) {
            for (const PositionSource& p : wmoFields(*wmo->second, byPosition)) candidates.push_back(p);
            wmoCountry = wmo->second->countryName;
        }
        const Placement placement = place(candidates, wmoCountry, country, r.name, outlines, references, false);
        r.latitude = static_cast<float>(placement.position.latitude);
        r.longitude = static_cast<float>(placement.position.longitude);
        // The elevation of the source whose position is taken, else the DWD list's, then the WMO
        // set's fields for that number.
        std::vector<ElevationSource> elevations = {dwdListElevation(&s)};
        if (wmo != wmoByNumber.end()) {
            for (const ElevationSource& e : wmoElevations(*wmo->second)) elevations.push_back(e);
        }
        const Elevation elevation =
            stationElevation(&elevations, r, placement.source, false, sources.statedElevations, references, report);
        fillMonths(r, candidate.tmin, candidate.tmax, normals.rain, candidate.humidity);
        if (!isPlausible(r)) {
            ++report->implausible;
            continue;
        }
        location.source = "DWD CLIMAT normals";
        location.period = normals.period;
        if (candidate.observedVapourPressure) location.period += "; humidity " + std::string(kReportsPeriod);
        notePosition(placement, r, report);
        noteElevation(r, elevation, placement.source, report);
        checkElevationAgainstAirports(r, elevation, std::string(), references, report);
        noteHumidity(r, candidate.humidity, candidate.observedVapourPressure, report);
        if (misreadExtreme(candidate.meanRow)) {
            report->qualityControl.push_back(
                id + " " + s.name + ": " +
                meanRowText(candidate.meanRow, normals.tmin, normals.tmax, normals.tmean, true));
        }
        usedKeys.insert(r.key);
        out.push_back(location);
        ++report->dwdUsed;
    }

    std::sort(out.begin(), out.end(), [](const LocationToWrite& a, const LocationToWrite& b) {
        return a.record.key < b.record.key;
    });
    std::set<std::int32_t> gone;
    for (const LocationToWrite& l : out) gone.insert(l.record.key);
    std::set<std::int32_t> documented;
    for (const WmoStation& s : sources.wmoStations) {
        if (!s.pseudoNumber) documented.insert(wmoNumberValue(s.wmoNumber));
    }
    leaveOutTwins(&out, documented, report);
    leaveOutOutOfPlace(&out, sources, report);
    for (const LocationToWrite& l : out) gone.erase(l.record.key);
    // The notes of the stations these checks left out go with them.
    report->positions.erase(std::remove_if(report->positions.begin(), report->positions.end(),
                                           [&](const PositionNote& n) { return gone.count(n.key) != 0; }),
                            report->positions.end());
    for (std::vector<std::string>* notes :
         {&report->elevationFromOtherSource, &report->withoutElevation, &report->elevationStated,
          &report->elevationMisread, &report->elevationAgainstAirport, &report->humidityPassedOver}) {
        notes->erase(std::remove_if(notes->begin(), notes->end(),
                                    [&](const std::string& note) { return gone.count(std::atoi(note.c_str())) != 0; }),
                     notes->end());
    }
    // The rows of the table of stated elevations that no station of the base took, and why.
    for (const auto& [key, row] : sources.statedElevations) {
        const auto station = std::lower_bound(
            out.begin(), out.end(), key, [](const LocationToWrite& l, std::int32_t k) { return l.record.key < k; });
        const std::string text = keyText(key) + " " + row.station + ": ";
        if (station == out.end() || station->record.key != key) {
            report->statedElevationsNotUsed.push_back(text + "not in the base");
        } else if (row.station != station->record.name) {
            report->statedElevationsNotUsed.push_back(text + "the station of that key is " + station->record.name +
                                                      " (" + station->record.country + ")");
        } else if (std::none_of(report->elevationStated.begin(), report->elevationStated.end(),
                                [&](const std::string& note) { return std::atoi(note.c_str()) == key; })) {
            report->statedElevationsNotUsed.push_back(text + "its sources give " +
                                                      metresText(station->record.elevation));
        }
    }
    std::sort(report->positions.begin(), report->positions.end(),
              [](const PositionNote& a, const PositionNote& b) { return a.key < b.key; });
    for (const LocationToWrite& l : out) {
        ++report->byOrigin[l.record.humidityOrigin];
        ++report->byContinent[l.record.continent];
    }
    return out;
}

}  // namespace climate
