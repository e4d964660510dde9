// Choosing a station's position from all that the sources give for it: the WMO set's two
// fields (the Member's and that of WMO Publication No. 9) and DWD's station list, refereed by the
// station's place or airport where they disagree.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/countryoutlines.h"
#include "tools/metdata/placereferences.h"

namespace climate {

struct PositionSource {
    std::string what;  // "member field", "Pub. 9 field", "DWD list"
    GeoPoint position;
    // The number and name of another station whose line of the WMO set gives this very position,
    // e.g. "40968 Ghazni": a field copied from one line to the other; empty when there is none.
    std::string sharedWith;
};

// Two sources within this distance confirm each other.
inline constexpr double kConfirmingKm = 25.0;
// A position this close to its country's outline counts as in it (the outlines and the whole
// minutes of the WMO fields are good to about this at a coast).
inline constexpr double kInCountryKm = 5.0;
// Farther than this from its country, or from another source, a position is in doubt.
inline constexpr double kNearCountryKm = 50.0;
// Sources farther apart than this are refereed by the station's place or airport ...
inline constexpr double kRefereedSpreadKm = 10.0;
// ... which takes the source nearest it within this distance; farther, it is a homonym.
inline constexpr double kReferenceReachKm = 50.0;

enum class PositionReason {
    OnlySource,   // the station has one source
    Refereed,     // the nearest, within kReferenceReachKm, to the station's place or airport
    Confirmed,    // another source lies within kConfirmingKm
    InCountry,    // none confirmed: the first in its country's outline or within kInCountryKm
    NearCountry,  // none in it: the first within kNearCountryKm of the outline
    Unplaced,     // none near its country, or the country has no outline: the first source
};

struct PositionChoice {
    std::size_t source = 0;  // the index of the position taken
    PositionReason reason = PositionReason::OnlySource;
    std::size_t confirmedBy = 0;  // with Confirmed: the source that lies within kConfirmingKm
    double spreadKm = 0;          // the largest distance between two of the sources
    bool noOutline = false;       // with Unplaced: the country has no outline
    // With Refereed: the place or airport, how far the source taken lies from it, and the source
    // the rule by confirmation and country would have taken without it.
    ReferencePlace reference = {};
    double referenceKm = 0;
    std::size_t unrefereedSource = 0;
};

// The rule, over the sources in their order of precedence (the first is the one the station's
// values come with). Where two sources lie more than kRefereedSpreadKm apart, the places and
// airports of the station's name referee: of the pairs of a reference and a source, both in the
// station's country (within kInCountryKm of its outline, or anywhere when it has none), the
// nearest pair's source is taken when it lies within kReferenceReachKm of its reference; a
// reference farther from every source is a homonym and counts for nothing. Else (no reference,
// or none near a source): the first position that another source confirms; else the first that
// lies in its country; else the first near it; else the first. In the two steps by country a
// position shared with another station's line counts only after the others. distanceToCountry
// gives the km from a position to the station's country outline, 0 inside, infinity when
// farther than kNearCountryKm, NaN when the country has no outline.
PositionChoice choosePosition(const std::vector<PositionSource>& sources,
                              const std::function<double(GeoPoint)>& distanceToCountry,
                              const std::vector<ReferencePlace>& references = {});

// Why the position was taken, for the build's list, e.g. "the Pub. 9 field, which the DWD list
// confirms", "the Pub. 9 field, the first that lies in Malawi" or "the DWD list, 2 km from the
// GeoNames place Macapá"; when placed by country, followed
// by each shared position's source and station ("; the member field is also 70361 Yakutat's").
std::string describeChoice(const std::vector<PositionSource>& sources, const PositionChoice& choice,
                           const std::string& country);

// The names in the world-atlas outlines of a country as the WMO set names it (upper case), with
// the territories and successor states whose stations it lists; the title-case name itself when
// the table has none.
std::vector<std::string> outlineNamesOf(const std::string& wmoCountry);
// The names of that table which the outlines lack, in the table's order (the build stops on them).
std::vector<std::string> unknownOutlineNames(const CountryOutlines& outlines);

}  // namespace climate
