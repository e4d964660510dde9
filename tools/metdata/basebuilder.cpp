// Choosing stations and values for the default met-data base from the two normals data sets.
#include "tools/metdata/basebuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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

std::string kindOfCountry(const std::string& wmoCountryCode) {
    if (wmoCountryCode == "US" || wmoCountryCode == "CN" || wmoCountryCode == "AU") return wmoCountryCode;
    return std::string();
}

// A DWD station whose normals can stand for it: position, complete and sane values with
// vapour pressure, nothing flagged.
struct DwdCandidate {
    const DwdStation* station = nullptr;
    const DwdNormals* normals = nullptr;
    StationHumidity humidity;
    bool observedVapourPressure = false;  // from the reports of 2003-2021, the normal passed over
};

enum class DwdVerdict { Usable, NoStation, Incomplete, NoHumidity, Flagged, Implausible };

DwdVerdict checkDwd(const SourceData& sources, const std::string& wmoId, DwdCandidate* candidate) {
    const auto normals = sources.dwdNormals.find(wmoId);
    if (normals == sources.dwdNormals.end()) return DwdVerdict::Incomplete;
    const auto station = sources.dwdStations.find(wmoId);
    if (station == sources.dwdStations.end() || !station->second.hasPosition) return DwdVerdict::NoStation;
    const DwdNormals& n = normals->second;
    if (!isComplete(n.tmin) || !isComplete(n.tmax) || !isComplete(n.rain)) return DwdVerdict::Incomplete;
    if (sources.dwdFlagged.count(wmoId) != 0) return DwdVerdict::Flagged;
    const auto observed = sources.dwdObservedRain.find(wmoId);
    if (observed != sources.dwdObservedRain.end() && !rainAgreesWithObservations(n.rain, observed->second)) {
        return DwdVerdict::Flagged;
    }
    if (!sane(n.tmin, n.tmax, n.rain)) return DwdVerdict::Implausible;
    if (!humidityFromVapourPressure(n.vapourPressure, n.tmin, n.tmax, &candidate->humidity)) {
        // A normal of vapour pressure passed over as implausible: the station's own reports of
        // 2003-2021 are its next measure.
        const auto observedVapour = sources.dwdObservedVapourPressure.find(wmoId);
        if (!isComplete(n.vapourPressure) || observedVapour == sources.dwdObservedVapourPressure.end() ||
            !humidityFromVapourPressure(observedVapour->second, n.tmin, n.tmax, &candidate->humidity)) {
            return DwdVerdict::NoHumidity;
        }
        candidate->observedVapourPressure = true;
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
    bool noted = false;  // the sources disagree, the first is not taken, or a reference moved it
    bool refereed = false;
    PositionNote note;
};

// Places a station among its sources' positions (the first is the one its values come with);
// wmoCountry is the WMO set's name of its country, shown as country.
Placement place(const std::vector<PositionSource>& candidates, const std::string& wmoCountry,
                const std::string& country, const std::string& name, const CountryOutlines& outlines,
                const PlaceReferences& references) {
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
    Placement placement;
    const PositionChoice choice = choosePosition(candidates, distanceToCountry, named);
    placement.position = candidates[choice.source].position;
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

std::string keyAndName(const LocationData& r) {
    char key[16];
    std::snprintf(key, sizeof key, "%05d ", static_cast<int>(r.key));
    return key + std::string(r.name) + " (" + r.country + ")";
}

// from: null when the first source gives the elevation, empty when no source does.
void noteElevation(const LocationData& r, const char* from, BuildReport* report) {
    if (from == nullptr) return;
    if (*from == '\0') {
        report->withoutElevation.push_back(keyAndName(r));
    } else {
        report->elevationFromOtherSource.push_back(keyAndName(r) + ": " + std::to_string(r.elevation) + " m from " +
                                                   from);
    }
}

void noteHumidity(const LocationData& r, const StationHumidity& humidity, bool observed, BuildReport* report) {
    if (humidity.passedOver.empty() && !observed) return;
    const std::string why =
        humidity.passedOver.empty() ? "vapour pressure: a garbled month or wrong units" : humidity.passedOver;
    report->humidityPassedOver.push_back(keyAndName(r) + ": " + why + "; took " + humidityOriginText(humidity.origin) +
                                         (observed ? " of its reports of 2003-2021" : ""));
}

constexpr const char* kLeftOut = "left out, without another humidity measure";

// A station not taken for its humidity, when a zig-zag passed a measure over.
void noteHumidityPassedOver(const std::string& number, const std::string& name, const StationHumidity& humidity,
                            const char* then, BuildReport* report) {
    if (humidity.passedOver.empty()) return;
    report->humidityPassedOver.push_back(number + " " + name + ": " + humidity.passedOver + "; " + then);
}

// The first source's elevation, else the other's; *from then names the other source, or is
// empty when neither gives one (0 m), and stays null while the first gives it.
double elevationOf(bool hasFirst, double first, bool hasOther, double other, const char* otherSource,
                   const char** from) {
    *from = nullptr;
    if (hasFirst) return first;
    *from = hasOther ? otherSource : "";
    return hasOther ? other : 0;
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
        const WmoElements& elements = normals == sources.wmoNormals.end() ? kNone : normals->second;
        const Months tmax = firstComplete(elements, {"0201", "0109"});
        const Months tmin = firstComplete(elements, {"0301", "0110"});
        const Months rain = firstComplete(elements, {"0615"});
        if (!isComplete(tmax) || !isComplete(tmin) || !isComplete(rain)) {
            ++report->incomplete;
            continue;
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
            place(candidates, s.countryName, titleCase(s.countryName), name, outlines, references);
        r.latitude = static_cast<float>(placement.position.latitude);
        r.longitude = static_cast<float>(placement.position.longitude);
        // The Member's elevation, else that of Pub. 9, else the DWD list's.
        const char* elevationFrom = nullptr;
        const bool dwdElevation = !s.pseudoNumber && dwd != sources.dwdStations.end() && dwd->second.hasElevation;
        r.elevation = static_cast<std::int16_t>(
            std::lround(elevationOf(s.hasElevation, s.elevation, dwdElevation, dwdElevation ? dwd->second.elevation : 0,
                                    "the DWD list", &elevationFrom)));
        fillMonths(r, tmin, tmax, rain, humidity);
        if (!isPlausible(r)) {
            ++report->implausible;
            continue;
        }
        location.source = "WMO 1961-1990 normals";
        location.period = "1961-1990";
        notePosition(placement, r, report);
        noteElevation(r, elevationFrom, report);
        noteHumidity(r, humidity, false, report);
        usedKeys.insert(r.key);
        out.push_back(location);
        ++report->wmoUsed;
    }

    // DWD CLIMAT normals of stations not taken from the WMO set.
    for (const auto& [id, normals] : sources.dwdNormals) {
        const int number = wmoNumberValue(id);
        if (number < 0 || usedKeys.count(number) != 0) continue;
        DwdCandidate candidate;
        switch (checkDwd(sources, id, &candidate)) {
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
        const Placement placement = place(candidates, wmoCountry, country, r.name, outlines, references);
        r.latitude = static_cast<float>(placement.position.latitude);
        r.longitude = static_cast<float>(placement.position.longitude);
        // The DWD list's elevation, else that of the WMO set's station of that number.
        const char* elevationFrom = nullptr;
        const bool wmoElevation = wmo != wmoByNumber.end() && wmo->second->hasElevation;
        r.elevation = static_cast<std::int16_t>(std::lround(elevationOf(s.hasElevation, s.elevation, wmoElevation,
                                                                        wmoElevation ? wmo->second->elevation : 0,
                                                                        "the WMO station list", &elevationFrom)));
        fillMonths(r, normals.tmin, normals.tmax, normals.rain, candidate.humidity);
        if (!isPlausible(r)) {
            ++report->implausible;
            continue;
        }
        location.source = "DWD CLIMAT normals";
        location.period = normals.period;
        notePosition(placement, r, report);
        noteElevation(r, elevationFrom, report);
        noteHumidity(r, candidate.humidity, candidate.observedVapourPressure, report);
        usedKeys.insert(r.key);
        out.push_back(location);
        ++report->dwdUsed;
    }

    std::sort(out.begin(), out.end(), [](const LocationToWrite& a, const LocationToWrite& b) {
        return a.record.key < b.record.key;
    });
    std::sort(report->positions.begin(), report->positions.end(),
              [](const PositionNote& a, const PositionNote& b) { return a.key < b.key; });
    for (const LocationToWrite& l : out) {
        ++report->byOrigin[l.record.humidityOrigin];
        ++report->byContinent[l.record.continent];
    }
    return out;
}

}  // namespace climate
