// The rule that places a station among the positions of its sources, and the outline names of
// the WMO set's countries.
#include "tools/metdata/stationposition.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "tools/metdata/climatesources.h"

namespace climate {

namespace {

// The rule without references, tried in steps that each return at the first match: confirmation by
// another source, then the country's outline, then the first source. The spread is measured before
// any return because choosePosition decides by it whether to referee. With fewer than two sources
// the default choice goes back, with source 0 and a spread of 0.
PositionChoice chooseByConfirmationAndCountry(const std::vector<PositionSource>& sources,
                                              const std::function<double(GeoPoint)>& distanceToCountry) {
    PositionChoice choice;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        for (std::size_t j = i + 1; j < sources.size(); ++j) {
            choice.spreadKm = std::max(choice.spreadKm, distanceKm(sources[i].position, sources[j].position));
        }
    }
    if (sources.size() < 2) return choice;
    // The earliest source with any neighbour in reach wins, not the closest pair. If the first of
    // three lies 80 km from the others and those two are 10 km apart, i = 0 finds nothing and i =
    // 1 is taken, confirmed by 2. The country is not consulted here.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        for (std::size_t j = 0; j < sources.size(); ++j) {
            if (j != i && distanceKm(sources[i].position, sources[j].position) <= kConfirmingKm) {
                choice.source = i;
                choice.confirmedBy = j;
                choice.reason = PositionReason::Confirmed;
                return choice;
            }
        }
    }
    std::vector<double> distances;
    for (const PositionSource& s : sources) distances.push_back(distanceToCountry(s.position));
    // The sources' own positions first, then those that another station's line gives too.
    std::vector<std::size_t> order;
    // The first pass takes sources whose sharedWith is empty, the second the rest, each keeping
    // the order of precedence. With only source 0 of three shared, the order is 1, 2, 0.
    for (const bool shared : {false, true}) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (sources[i].sharedWith.empty() != shared) order.push_back(i);
        }
    }
    // The reach is the outer loop, so being in the country outranks being unshared: a shared
    // position 2 km from the outline is taken before an unshared one at 30 km, which would only
    // pass in the second round.
    for (const auto& [reason, reach] :
         {std::pair{PositionReason::InCountry, kInCountryKm}, std::pair{PositionReason::NearCountry, kNearCountryKm}}) {
        for (const std::size_t i : order) {
            // NaN fails this comparison, as infinity does, so a country without an outline passes
            // through both rounds to the fallback below.
            if (distances[i] <= reach) {
                choice.source = i;
                choice.reason = reason;
                return choice;
            }
        }
    }
    // The fallback is the first source by precedence, even when its position is shared; the
    // reordering above has no say here.
    choice.source = 0;
    choice.reason = PositionReason::Unplaced;
    choice.noOutline = std::isnan(distances[0]);
    return choice;
}

// A missing outline (NaN) counts as in the country here, unlike in the steps by country, so that
// references can still referee for such a station.
bool inCountry(double kmFromCountry) { return std::isnan(kmFromCountry) || kmFromCountry <= kInCountryKm; }

}  // namespace

PositionChoice choosePosition(const std::vector<PositionSource>& sources,
                              const std::function<double(GeoPoint)>& distanceToCountry,
                              const std::vector<ReferencePlace>& references) {
    // This result is both the source of the spread and the answer that stands when no reference is
    // taken.
    PositionChoice choice = chooseByConfirmationAndCountry(sources, distanceToCountry);
    if (choice.spreadKm <= kRefereedSpreadKm || references.empty()) return choice;
    std::vector<bool> sourceInCountry;
    for (const PositionSource& s : sources) sourceInCountry.push_back(inCountry(distanceToCountry(s.position)));
    // Starts at the reach and shrinks to the best pair so far, so one comparison serves as both
    // limit and search for the minimum.
    double nearest = kReferenceReachKm;
    const ReferencePlace* taken = nullptr;
    std::size_t source = 0;
    for (const ReferencePlace& reference : references) {
        bool checked = false;  // the country is asked about only for a reference near a source
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const double km = distanceKm(reference.position, sources[i].position);
            // A tie keeps the earlier pair, while a first pair at exactly the reach still counts
            // because nothing is taken yet. For distances 12, 3 and 3 km the first 3 wins.
            if (!sourceInCountry[i] || km > nearest || (km == nearest && taken != nullptr)) continue;
            // The reference's country does not depend on the source, so one outside it is given up
            // for all sources, and one found inside is not asked about again.
            if (!checked && !inCountry(distanceToCountry(reference.position))) break;
            checked = true;
            nearest = km;
            taken = &reference;
            source = i;
        }
    }
    if (taken == nullptr) return choice;
    // Must be saved before the next line overwrites the source. The two may be equal: the reason
    // becomes Refereed even when the reference only upholds the earlier choice.
    choice.unrefereedSource = choice.source;
    choice.source = source;
    choice.reason = PositionReason::Refereed;
    choice.reference = *taken;
    choice.referenceKm = nearest;
    return choice;
}

// The choice must have been made from these same sources, and there must be at least one, because
// its indices are used unchecked.
std::string describeChoice(const std::vector<PositionSource>& sources, const PositionChoice& choice,
                           const std::string& country) {
    const std::string taken = "the " + sources[choice.source].what;
    char reach[16];
    std::snprintf(reach, sizeof reach, "%.0f km", kNearCountryKm);
    std::string why = taken;
    switch (choice.reason) {
        case PositionReason::OnlySource: why += ", its only source"; break;
        case PositionReason::Refereed: {
            char km[24];
            // The distance is rounded to whole kilometres, so 1.7 reads ", 2 km from the ". A
            // refereed distance is at most kReferenceReachKm, which keeps the text within the
            // buffer.
            std::snprintf(km, sizeof km, ", %.0f km from the ", choice.referenceKm);
            why += km + choice.reference.what;
            break;
        }
        case PositionReason::Confirmed: why += ", which the " + sources[choice.confirmedBy].what + " confirms"; break;
        case PositionReason::InCountry: why += ", the first that lies in " + country; break;
        case PositionReason::NearCountry: why += ", the first within " + std::string(reach) + " of " + country; break;
        case PositionReason::Unplaced:
            why += ", its first source: " + (choice.noOutline
                                                 ? country + " has no outline"
                                                 : "none lies within " + std::string(reach) + " of " + country);
            break;
    }
    // In the steps by country a shared position counts after the others: say which were shared.
    if (choice.reason == PositionReason::InCountry || choice.reason == PositionReason::NearCountry) {
        // Every shared source is named, including the one taken if it is shared itself.
        for (const PositionSource& s : sources) {
            if (!s.sharedWith.empty()) why += "; the " + s.what + " is also " + s.sharedWith + "'s";
        }
    }
    return why;
}

namespace {

// The WMO set's names that differ from the outlines' own, and the countries whose stations lie in
// territories or successor states with outlines of their own.
const std::map<std::string, std::vector<std::string>> kOutlines = {
    {"AFGHANISTAN, ISLAMIC STATE OF", {"Afghanistan"}},
    {"AUSTRALIA", {"Australia", "Norfolk Island", "Indian Ocean Ter.", "Coral Sea Is.", "Ashmore and Cartier Is."}},
    {"AUSTRALIA (ANTARCTIC STATIONS)", {"Antarctica"}},
    {"BOSNIA AND HERZEGOVINA", {"Bosnia and Herz."}},
    {"BRUNEI DARUSSALAM", {"Brunei"}},
    {"CHINA", {"China", "Taiwan"}},
    {"COLOMBIA (SAN ANDRES AND PROVIDENCIA ISLANDS)", {"Colombia"}},
    {"CZECH REPUBLIC", {"Czechia"}},
    {"DENMARK", {"Denmark", "Faeroe Is."}},
    {"DOMINICAN REPUBLIC", {"Dominican Rep."}},
    {"FRANCE (CARIBBEAN ISLANDS, GUADELOUPE, MARTINIQUE)", {"France"}},
    {"FRANCE (FRENCH DEPARTMENT OF GUYANA)", {"France"}},
    {"FRANCE (ISLANDS IN THE INDIAN OCEAN)", {"France", "Fr. S. Antarctic Lands"}},
    {"FRENCH POLYNESIA", {"Fr. Polynesia"}},
    {"IRAN, ISLAMIC REPUBLIC OF", {"Iran"}},
    {"IVORY COAST", {"Côte d'Ivoire"}},
    {"KOREA, REPUBLIC OF", {"South Korea"}},
    {"LAO PEOPLE'S DEMOCRATIC REPUBLIC", {"Laos"}},
    {"MOLDOVA, REPUBLIC OF", {"Moldova"}},
    {"PORTUGAL (MADEIRA)", {"Portugal"}},
    {"SUDAN", {"Sudan", "S. Sudan"}},
    {"SYRIAN ARAB REPUBLIC", {"Syria"}},
    {"THE FORMER YUGOSLAV REPUBLIC OF MACEDONIA", {"Macedonia"}},
    {"UNITED KINGDOM OF GREAT BRITAIN & NORTHERN IRELAND", {"United Kingdom"}},
    {"UNITED STATES OF AMERICA", {"United States of America", "Puerto Rico", "U.S. Virgin Is."}},
    {"UNITED STATES OF AMERICA (PACIFIC ISLANDS)",
     {"Guam", "N. Mariana Is.", "U.S. Minor Outlying Is.", "American Samoa", "Marshall Is.", "Micronesia", "Palau",
      "United States of America"}},
    {"YUGOSLAVIA", {"Serbia", "Montenegro", "Kosovo"}},
};

}  // namespace

// The lookup needs the WMO set's exact spelling. A name missing from the table is not an error: it
// comes back in title case as the only entry, without a check that an outline of that name exists.
std::vector<std::string> outlineNamesOf(const std::string& wmoCountry) {
    const auto found = kOutlines.find(wmoCountry);
    if (found != kOutlines.end()) return found->second;
    return {titleCase(wmoCountry)};
}

// Covers only the names written in the table, not the title-case fallback of outlineNamesOf. A
// name listed under several countries, as "France" is, would be returned once for each of them.
std::vector<std::string> unknownOutlineNames(const CountryOutlines& outlines) {
    std::vector<std::string> unknown;
    for (const auto& [country, names] : kOutlines) {
        for (const std::string& name : names) {
            if (!outlines.has(name)) unknown.push_back(name);
        }
    }
    return unknown;
}

}  // namespace climate
