// The rule that places a station among the positions its sources give, refereed by its place or
// airport where they disagree, the build's reasons, and the outline names of the WMO set's countries.
#include "tools/metdata/stationposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/common/countryoutlines.h"

namespace {

using namespace climate;

// Used as a distance in kilometres that no finite limit admits, so the point counts as neither in
// nor near the country. NaN is kept apart from it, for a country that has no outline to measure
// against.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// One degree of latitude on the sphere of 6371 km.
constexpr double kDegreeKm = 6371.0 * 3.14159265358979323846 / 180.0;

// Positions a few km apart: steps of latitude.
GeoPoint north(double km) { return {km / kDegreeKm, 30}; }

// The rows fix an order of preference: a position that another source confirms, then one in the
// country, then one near it, then simply the first source. Within the country steps a station's
// own position goes before a shared one, but a shared position that reaches an earlier step beats
// an own one that only reaches a later step. When nothing is near, the first source stands even if
// it is shared.
TEST(StationPosition, TheRuleTakesAConfirmedPositionElseOneInTheCountry) {
    const double inf = kInfinity, noOutline = std::nan("");
    const struct {
        const char* what;
        std::vector<double> kmNorth;        // the sources' positions
        // Needs one entry per source, since the lambda below indexes it by source. Zero is inside,
        // 4.9 and 5 still count as in, 20 to 40 count as near and infinity as neither. With {30,
        // 5} the second source wins: the first is merely near, the second is in.
        std::vector<double> kmFromCountry;  // what the outlines say of each
        // May be left out or be shorter than kmNorth; a source without an entry is the station's
        // own.
        std::vector<bool> shared = {};      // which another station's line gives too
        std::size_t source = 0;
        PositionReason reason = PositionReason::OnlySource;
        // Compared only where the reason is Confirmed. With sources at 0, 200 and 210 km, the
        // first is 200 km from its nearest neighbour while the other two are 10 km apart, so
        // source 1 is taken and source 2 confirms it. A gap of 24 km still confirms and one of 26
        // km does not.
        std::size_t confirmedBy = 0;
        bool noOutline = false;
    } cases[] = {
        {.what = "one source",
         .kmNorth = {0},
         .kmFromCountry = {inf},
         .source = 0,
         .reason = PositionReason::OnlySource},
        {.what = "the first confirmed",
         .kmNorth = {0, 24, 900},
         .kmFromCountry = {inf, inf, 0},
         .source = 0,
         .reason = PositionReason::Confirmed,
         .confirmedBy = 1},
        {.what = "the first off, the others agree",
         .kmNorth = {0, 200, 210},
         .kmFromCountry = {0, 0, 0},
         .source = 1,
         .reason = PositionReason::Confirmed,
         .confirmedBy = 2},
        {.what = "the first confirmed by the third",
         .kmNorth = {0, 300, 20},
         .kmFromCountry = {inf, 0, inf},
         .source = 0,
         .reason = PositionReason::Confirmed,
         .confirmedBy = 2},
        {.what = "26 km apart confirm nothing",
         .kmNorth = {0, 26},
         .kmFromCountry = {inf, 0},
         .source = 1,
         .reason = PositionReason::InCountry},
        {.what = "the hemisphere wrong: the one in the country",
         .kmNorth = {3000, -3000},
         .kmFromCountry = {inf, 0},
         .source = 1,
         .reason = PositionReason::InCountry},
        {.what = "both in the country: the first",
         .kmNorth = {0, 300},
         .kmFromCountry = {0, 0},
         .source = 0,
         .reason = PositionReason::InCountry},
        {.what = "a coast station just off the outline counts as in",
         .kmNorth = {0, 100},
         .kmFromCountry = {4.9, 0},
         .source = 0,
         .reason = PositionReason::InCountry},
        {.what = "in before near",
         .kmNorth = {0, 100},
         .kmFromCountry = {30, 5},
         .source = 1,
         .reason = PositionReason::InCountry},
        {.what = "none in: the first near",
         .kmNorth = {0, 100, 200},
         .kmFromCountry = {inf, 40, 20},
         .source = 1,
         .reason = PositionReason::NearCountry},
        {.what = "none near: the first",
         .kmNorth = {0, 100},
         .kmFromCountry = {inf, inf},
         .source = 0,
         .reason = PositionReason::Unplaced},
        {.what = "a shared first in the country comes after one of the station's own",
         .kmNorth = {0, 300, 900},
         .kmFromCountry = {0, inf, 0},
         .shared = {true, false, false},
         .source = 2,
         .reason = PositionReason::InCountry},
        {.what = "a shared one in the country before the station's own near it",
         .kmNorth = {0, 300},
         .kmFromCountry = {0, 30},
         .shared = {true, false},
         .source = 0,
         .reason = PositionReason::InCountry},
        {.what = "a shared one near the country before the station's own far from it",
         .kmNorth = {0, 300},
         .kmFromCountry = {inf, 30},
         .shared = {false, true},
         .source = 1,
         .reason = PositionReason::NearCountry},
        {.what = "all shared: the first in the country",
         .kmNorth = {0, 300},
         .kmFromCountry = {0, 0},
         .shared = {true, true},
         .source = 0,
         .reason = PositionReason::InCountry},
        {.what = "a shared one that another source confirms stands",
         .kmNorth = {0, 300, 10},
         .kmFromCountry = {inf, 0, inf},
         .shared = {true, false, false},
         .source = 0,
         .reason = PositionReason::Confirmed,
         .confirmedBy = 2},
        {.what = "none near: the first, though shared",
         .kmNorth = {0, 100},
         .kmFromCountry = {inf, inf},
         .shared = {true, false},
         .source = 0,
         .reason = PositionReason::Unplaced},
        {.what = "no outline: the first",
         .kmNorth = {0, 100},
         .kmFromCountry = {noOutline, noOutline},
         .source = 0,
         .reason = PositionReason::Unplaced,
         .noOutline = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PositionSource> sources;
        for (double km : c.kmNorth) {
            // Before the push, sources.size() is the index of the source about to be added, which
            // is why the flag is read first. The size check keeps rows without a shared list from
            // reading past its end.
            const bool shared = sources.size() < c.shared.size() && c.shared[sources.size()];
            sources.push_back({"source " + std::to_string(sources.size()), north(km), shared ? "99999 Elsewhere" : ""});
        }
        std::vector<GeoPoint> asked;
        // Finds the source by exact comparison of latitudes, so choosePosition has to hand on the
        // positions unaltered. A computed point, such as the middle between 0 and 100 km, would
        // end in the failure below. The first match wins, so two sources of one row must not have
        // the same latitude.
        const auto distance = [&](GeoPoint p) {
            asked.push_back(p);
            for (std::size_t i = 0; i < sources.size(); ++i) {
                if (sources[i].position.latitude == p.latitude) return c.kmFromCountry[i];
            }
            ADD_FAILURE() << "asked about a position no source gives";
            return inf;
        };
        const PositionChoice choice = choosePosition(sources, distance);
        EXPECT_EQ(choice.source, c.source);
        EXPECT_EQ(choice.reason, c.reason);
        if (c.reason == PositionReason::Confirmed) {
            EXPECT_EQ(choice.confirmedBy, c.confirmedBy);
        }
        EXPECT_EQ(choice.noOutline, c.noOutline);
        // The sources lie on one meridian, so the greatest distance between two of them is the
        // northernmost less the southernmost: 3000 and -3000 give 6000 km, a single source gives
        // 0. The tolerance absorbs the rounding from kilometres to degrees and back.
        const auto [low, high] = std::minmax_element(c.kmNorth.begin(), c.kmNorth.end());
        EXPECT_NEAR(choice.spreadKm, *high - *low, 1e-6);
        // The outlines are asked only when no position is confirmed.
        const bool unconfirmed = c.reason != PositionReason::OnlySource && c.reason != PositionReason::Confirmed;
        // The count is exact: one question per source, even where the first source already lies in
        // the country. A search that stopped at its first hit would fail here, and so would one
        // that asked about a confirmed position.
        EXPECT_EQ(asked.size(), unconfirmed ? sources.size() : 0u);
    }
}

// The rows show when a place overrules or backs the rule: the sources must lie far enough apart
// (9.5 km is too little), the place must be in the country and near a source (51 km is too far),
// and that source must be in the country itself. Otherwise the choice and its reason are those of
// the rule without places.
TEST(StationPosition, WhereTheSourcesDisagreeTheStationsPlaceReferees) {
    const double noOutline = std::nan("");
    // The country reaches 1000 km north and south of the first source.
    const auto inCountry = [](GeoPoint p) { return std::fabs(p.latitude) * kDegreeKm <= 1000 ? 0.0 : kInfinity; };
    const struct {
        const char* what;
        std::vector<double> kmNorth;     // the sources
        // On the sources' meridian too, so differences are distances. For sources at 0 and 156 and
        // places at 40 and 150, the closest pairs are 40 km and 6 km apart; the place at 150
        // decides, and source 1 is taken with a referenceKm of 6.
        std::vector<double> references;  // km north
        std::size_t source = 0;
        PositionReason reason = PositionReason::OnlySource;
        double referenceKm = 0;  // with Refereed
        // What the rule would have taken without any place. For sources at 0, 7 and 113 that is
        // source 0, confirmed 7 km away; the place at 111 is 2 km from source 2, so source 2 is
        // chosen and 0 is kept here.
        std::size_t unrefereedSource = 0;
        bool noOutline = false;
    } cases[] = {
        {.what = "two in the country 156 km apart, the place 1 km from the second",
         .kmNorth = {0, 156},
         .references = {155},
         .source = 1,
         .reason = PositionReason::Refereed,
         .referenceKm = 1,
         .unrefereedSource = 0},
        {.what = "two that confirm each other share an error, the third 2 km from the place",
         .kmNorth = {0, 7, 113},
         .references = {111},
         .source = 2,
         .reason = PositionReason::Refereed,
         .referenceKm = 2,
         .unrefereedSource = 0},
        {.what = "the place agrees with the rule",
         .kmNorth = {0, 100},
         .references = {3},
         .source = 0,
         .reason = PositionReason::Refereed,
         .referenceKm = 3,
         .unrefereedSource = 0},
        {.what = "sources within 10 km are not refereed",
         .kmNorth = {0, 9.5},
         .references = {9.5},
         .source = 0,
         .reason = PositionReason::Confirmed},
        {.what = "a homonym far from every source counts for nothing",
         .kmNorth = {0, 156},
         .references = {400},
         .source = 0,
         .reason = PositionReason::InCountry},
        {.what = "51 km away is a homonym too",
         .kmNorth = {0, 200},
         .references = {251},
         .source = 0,
         .reason = PositionReason::InCountry},
        {.what = "of two places, the one nearer a source",
         .kmNorth = {0, 156},
         .references = {40, 150},
         .source = 1,
         .reason = PositionReason::Refereed,
         .referenceKm = 6,
         .unrefereedSource = 0},
        {.what = "a place outside the country is another country's",
         .kmNorth = {0, 990},
         .references = {1010},
         .source = 0,
         .reason = PositionReason::InCountry},
        {.what = "a source outside the country is not taken, however near the place",
         .kmNorth = {1010, 800},
         .references = {995},
         .source = 1,
         .reason = PositionReason::InCountry},
        {.what = "no references: the rule",
         .kmNorth = {0, 156},
         .references = {},
         .source = 0,
         .reason = PositionReason::InCountry},
        {.what = "a country without outline: the place anywhere",
         .kmNorth = {0, 156},
         .references = {155},
         .source = 1,
         .reason = PositionReason::Refereed,
         .referenceKm = 1,
         .unrefereedSource = 0,
         .noOutline = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PositionSource> sources;
        // No source is marked as shared, so only the distances, the country and the places decide
        // in this table.
        for (double km : c.kmNorth) sources.push_back({"source " + std::to_string(sources.size()), north(km), ""});
        std::vector<ReferencePlace> references;
        for (double km : c.references) references.push_back({"place at " + std::to_string(km), north(km)});
        // The same function answers for sources and places. A place at 1010 km is only 20 km from
        // the source at 990 and is still ruled out, because it lies beyond the 1000 km border.
        // With NaN for an answer nothing can be ruled out as foreign.
        const auto distance = [&](GeoPoint p) { return c.noOutline ? noOutline : inCountry(p); };
        const PositionChoice choice = choosePosition(sources, distance, references);
        EXPECT_EQ(choice.source, c.source);
        EXPECT_EQ(choice.reason, c.reason);
        // The fields checked below belong to a refereed choice, so the other rows end here.
        if (c.reason != PositionReason::Refereed) continue;
        EXPECT_NEAR(choice.referenceKm, c.referenceKm, 1e-6);
        EXPECT_EQ(choice.unrefereedSource, c.unrefereedSource);
        // Measures again from the returned place to the returned source, which catches a right
        // distance stored with the wrong place: for places at 40 and 150, returning the one at 40
        // would give 116 km instead of 6.
        EXPECT_NEAR(distanceKm(choice.reference.position, sources[choice.source].position), c.referenceKm, 1e-6);
    }
}

// The choices are written by hand, so this tests describeChoice apart from choosePosition. The
// sentences are compared whole, so a change of wording has to be made here as well.
TEST(StationPosition, TheBuildSaysWhyAPositionWasTaken) {
    // The order counts, because the choices below name their sources by index into this list.
    const std::vector<PositionSource> sources = {
        {"member field", north(0), ""}, {"Pub. 9 field", north(3000), ""}, {"DWD list", north(3001), ""}};
    // The member field is another station's too: said when the country placed the station.
    std::vector<PositionSource> shared = sources;
    // Only source 0 carries the mark, and no row that uses this list chooses it: the remark tells
    // why an earlier source was passed over. It is expected with InCountry and NearCountry, and
    // left out with Confirmed and Refereed.
    shared[0].sharedWith = "67000 Elsewhere";
    const struct {
        PositionChoice choice;
        const char* text;
        bool shared = false;
    } cases[] = {
        {.choice = {.source = 0, .reason = PositionReason::OnlySource}, .text = "the member field, its only source"},
        {.choice = {.source = 1, .reason = PositionReason::Confirmed, .confirmedBy = 2},
         .text = "the Pub. 9 field, which the DWD list confirms"},
        {.choice = {.source = 1, .reason = PositionReason::InCountry},
         .text = "the Pub. 9 field, the first that lies in Malawi"},
        {.choice = {.source = 2, .reason = PositionReason::NearCountry},
         .text = "the DWD list, the first within 50 km of Malawi"},
        {.choice = {.source = 0, .reason = PositionReason::Unplaced},
         .text = "the member field, its first source: none lies within 50 km of Malawi"},
        {.choice = {.source = 0, .reason = PositionReason::Unplaced, .noOutline = true},
         .text = "the member field, its first source: Malawi has no outline"},
        {.choice = {.source = 1, .reason = PositionReason::InCountry},
         .text = "the Pub. 9 field, the first that lies in Malawi; the member field is also 67000 Elsewhere's",
         .shared = true},
        {.choice = {.source = 2, .reason = PositionReason::NearCountry},
         .text = "the DWD list, the first within 50 km of Malawi; the member field is also 67000 Elsewhere's",
         .shared = true},
        {.choice = {.source = 1, .reason = PositionReason::Confirmed, .confirmedBy = 2},
         .text = "the Pub. 9 field, which the DWD list confirms",
         .shared = true},
        {.choice = {.source = 2,
                    .reason = PositionReason::Refereed,
                    .reference = {"GeoNames place Macapá", north(3002)},
                    .referenceKm = 2.4},
         .text = "the DWD list, 2 km from the GeoNames place Macapá",
         .shared = true},
    };
    // The distance appears in whole kilometres: a referenceKm of 2.4 is written as 2 km.
    for (const auto& c : cases) EXPECT_EQ(describeChoice(c.shared ? shared : sources, c.choice, "Malawi"), c.text);
}

TEST(StationPosition, WmoCountriesFindTheirOutlines) {
    // By the title-case name, or by the table for names the outlines spell otherwise.
    EXPECT_EQ(outlineNamesOf("MALAWI"), (std::vector<std::string>{"Malawi"}));
    // Capitalising each word would give "Trinidad And Tobago", which matches no outline of the
    // expected spelling; the joining word has to stay in lower case.
    EXPECT_EQ(outlineNamesOf("TRINIDAD AND TOBAGO"), (std::vector<std::string>{"Trinidad and Tobago"}));
    // Title case alone would yield "Ivory Coast", so this name has to come from the table. The
    // accented letter must be encoded alike in the table and here, as strings are compared byte by
    // byte.
    EXPECT_EQ(outlineNamesOf("IVORY COAST"), (std::vector<std::string>{"Côte d'Ivoire"}));
    // The table's names that an outline file lacks: here, without any outline, all of them.
    const std::vector<std::string> unknown = unknownOutlineNames(CountryOutlines());
    // Looks for single names instead of comparing the whole list, so the table can gain entries
    // without a change here.
    EXPECT_NE(std::find(unknown.begin(), unknown.end(), "Puerto Rico"), unknown.end());
    EXPECT_NE(std::find(unknown.begin(), unknown.end(), "Côte d'Ivoire"), unknown.end());
}

}  // namespace
