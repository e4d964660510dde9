// The quality control of the station normals (months copied from other months, garbled single
// months, series out of phase or out of place among their neighbours, one series under two
// numbers), elevations from the source of the position, from the table of stated elevations where
// no source gives one, and misread ones passed over, and the referee's airports and towns; on rows
// of real stations of the sources (fixtures/qualitycontrol).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/metdata/basebuilder.h"
#include "tools/metdata/climatesources.h"
#include "tools/metdata/sourcecollector.h"

namespace {

using namespace climate;

const std::string kFixtures = std::string(VELDRIX_TEST_FIXTURES) + "/qualitycontrol/";

std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(kFixtures + file);
    EXPECT_TRUE(in) << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The sources of the fixture's stations of these numbers, read as the build reads them: WMO
// stations with their normals, DWD stations and, separately, DWD normals with their quality flags
// and monthly reports.
SourceData sourcesOf(const std::set<std::string>& wmo, const std::set<std::string>& dwdStations,
                     const std::set<std::string>& dwdNormals = {}) {
    SourceData s;
    SourceCollector collect(&s);
    // The station number: columns 4-8 of the WMO files, the first field of DWD's (the second of the flags).
    const auto wmoNumber = [](const std::string& line) { return line.substr(3, 5); };
    const auto field = [](const std::string& line, std::size_t n) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < n; ++i) start = line.find(',', start) + 1;
        return line.substr(start, 5);
    };
    for (const std::string& line : linesOf("stnmeta.dat")) {
        if (wmo.count(wmoNumber(line)) != 0) collect.wmoStationLine(line);
    }
    for (const std::string& line : linesOf("allnorms.dat")) {
        if (wmo.count(wmoNumber(line)) != 0) collect.wmoNormalsLine(line);
    }
    for (const std::string& line : linesOf("stations.csv")) {
        if (dwdStations.count(field(line, 0)) != 0) collect.dwdStationLine(line);
    }
    for (const std::string& line : linesOf("normals.csv")) {
        if (dwdNormals.count(field(line, 0)) != 0) collect.dwdNormalsLine(line);
    }
    for (const std::string& line : linesOf("quality_flags.csv")) {
        if (dwdNormals.count(field(line, 1)) != 0) collect.qualityFlagLine(line);
    }
    for (const std::string& line : linesOf("monthly.csv")) {
        if (dwdNormals.count(field(line, 0)) != 0) collect.dwdMonthlyLine(line);
    }
    collect.finish();
    return s;
}

const PlaceReferences& references() {
    static const PlaceReferences read = [] {
        PlaceReferences r;
        std::string error;
        EXPECT_TRUE(r.readGazetteerFile(kFixtures + "cities.json", &error)) << error;
        EXPECT_TRUE(r.readAirportsFile(kFixtures + "airports.json", &error)) << error;
        return r;
    }();
    return read;
}

std::map<std::int32_t, LocationData> build(const SourceData& s, BuildReport* report) {
    std::map<std::int32_t, LocationData> byKey;
    for (const LocationToWrite& l : buildLocations(s, CountryOutlines(), references(), report)) {
        byKey[l.record.key] = l.record;
    }
    return byKey;
}

// Each check on the stations it was made for: what is kept, and the line of the build's list.
TEST(QualityControl, EachCheckCatchesTheStationsItWasMadeFor) {
    const struct {
        const char* what;
        std::set<std::string> wmo, dwd;
        std::set<std::int32_t> kept;
        std::string listed;
        std::string then = {};                       // the end of the line, where the start says less
        std::map<std::string, Months> reports = {};  // median vapour pressure of the monthly reports
        std::set<std::string> withoutMean = {};      // DWD normals whose mean row is set aside
    } cases[] = {
        {.what = "Cisa's rain of November and December, 999.9 with the quality code E, without another source",
         .wmo = {"16124"},
         .dwd = {},
         .kept = {},
         .listed = "16124 Passo Della Cisa: rain read as missing where the file marks a fill as failed (November "
                   "999.9 \"E\", December 999.9 \"E\"); left out"},
        {.what = "Iguatu's rain of June to December, 385.7 + 248.0 + 115.0 + 213.0 + 267.7 + 113.9 + 55.7 mm, a named "
                 "exception, without DWD CLIMAT normals",
         .wmo = {"82686"},
         .dwd = {},
         .kept = {},
         .listed = "82686 Iguatu: rain of June to December passed over by name (1399 mm in the months its own "
                   "humidity and maxima mark as its driest, against 880 mm in January to May); left out"},
        {.what = "Pakanbaru's twelve months equal",
         .wmo = {},
         .dwd = {"96109"},
         .kept = {},
         .listed = "96109 Pakanbaru/Sumatra: all twelve months equal (21.8 / 30.6 deg C, 110 mm); left out"},
        {.what = "Zagreb's April a copy of March",
         .wmo = {},
         .dwd = {"14236"},
         .kept = {},
         .listed = "14236 Zagreb: April equal to March in all five values (4.2 / 12.3 deg C, 56 mm); left out"},
        {.what = "Zinder's December maximum, 12.0 deg C from the mean of its neighbours",
         .wmo = {"61090"},
         .dwd = {},
         .kept = {},
         .listed = "61090 Zinder Aero: December maximum 43.5 deg C between 33.7 and 29.3; left out"},
        {.what = "Jacobina's June minimum, passed over for its DWD CLIMAT normals",
         .wmo = {"83186"},
         .dwd = {"83186"},
         .kept = {83186},
         .listed = "83186 Jacobina: June minimum 23.2 deg C between 18.8 and 16.8; taken from its DWD CLIMAT normals "
                   "instead"},
        {.what = "Barra four months late among three of its neighbours",
         .wmo = {"83179", "83182", "83076", "82979"},
         .dwd = {},
         .kept = {83182, 83076, 82979},
         .listed = "83179 Barra: every element 4 months late against its 3 neighbours within 300 km"},
        {.what = "Enna's vapour pressures of 1.4 to 5.0 hPa among three of its neighbours",
         .wmo = {"16453", "16459", "16434"},
         .dwd = {"16450"},
         .kept = {16453, 16459, 16434},
         .listed = "16450 Enna: 9 am humidity 17 % over the year where its 3 neighbours within 300 km have",
         .then = "; left out"},
        {.what = "Enna with its reports of 2003-2021, 7.1 to 16.4 hPa",
         .wmo = {"16453", "16459", "16434"},
         .dwd = {"16450"},
         .kept = {16453, 16459, 16434, 16450},
         .listed = "16450 Enna: 9 am humidity 17 % over the year where its 3 neighbours within 300 km have",
         .then = "; took the vapour pressure of its reports of 2003-2021",
         .reports = {{"16450", {7.1, 7.3, 7.4, 8.0, 8.9, 11.2, 15.65, 16.25, 16.4, 13.15, 11.35, 9.0}}}},
        {.what = "Moron de la Frontera's October maximum of 32.8 deg C among Sevilla, Jerez and Cordoba (25.8, 25.0, "
                 "25.1), its mean row set aside (which mends it first, below)",
         .wmo = {},
         .dwd = {"08397", "08391", "08451", "08410"},
         .kept = {8391, 8451, 8410},
         .listed = "08397 Moron de la Frontera: October maximum 32.8 deg C, +7.7 from the median of its 3 neighbours "
                   "within 300 km, where September stands -0.5 and November -0.4",
         .then = "; left out",
         .withoutMean = {"08397"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildReport report;
        SourceData sources = sourcesOf(c.wmo, c.dwd, c.dwd);
        sources.dwdObservedVapourPressure = c.reports;
        for (const std::string& id : c.withoutMean) sources.dwdNormals.at(id).tmean.fill(std::nan(""));
        const std::map<std::int32_t, LocationData> built = build(sources, &report);
        std::set<std::int32_t> kept;
        for (const auto& [key, r] : built) kept.insert(key);
        EXPECT_EQ(kept, c.kept);
        ASSERT_EQ(report.qualityControl.size(), 1u);
        const std::string& line = report.qualityControl[0];
        EXPECT_EQ(line.substr(0, c.listed.size()), c.listed);
        if (!c.then.empty()) {
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), c.then.size())), c.then);
        }
        for (const auto& [id, reports] : c.reports) {
            EXPECT_EQ(built.at(std::stoi(id)).humidityOrigin, HumidityOrigin::ReportedVapourPressure);
        }
    }
    // Jacobina's DWD normals pass every check: its values are theirs.
    BuildReport report;
    const std::map<std::int32_t, LocationData> jacobina = build(sourcesOf({"83186"}, {"83186"}, {"83186"}), &report);
    EXPECT_EQ(jacobina.at(83186).code, kCodeDwdNormals);
    EXPECT_FLOAT_EQ(jacobina.at(83186).minTemperature[5], 18.9f);
}

// One series under two numbers: minimum and maximum equal in 11 or 12 months, or within 0.1 deg C
// in every month with the rain within 3 mm; the WMO normals' station kept, else the number the WMO
// station list documents (Peshawar's 41530, Auckland Aero's 93119), else the smaller. The figures
// from the rows: Podgorica's normals of 1961-1990 differ by 0.1 deg C at most and their rain by
// 2 mm (April 144.3 and 145, to whole mm 144 and 145; October 166.0 and 164); King's Park's and the
// Hong Kong Observatory's by 0.2 deg C (May maxima 28.5 and 28.7).
TEST(QualityControl, OneSeriesUnderTwoNumbersIsKeptOnce) {
    const struct {
        const char* what;
        std::set<std::string> wmo, dwd;
        std::set<std::int32_t> kept;
        std::string listed = {};  // the build's line; none where both stay
    } cases[] = {
        {.what = "Podgorica/Golubovci (WMO) and Podgorica (DWD), a tenth apart",
         .wmo = {"13462"},
         .dwd = {"13462", "13463"},
         .kept = {13462},
         .listed = "13463 Podgorica: the series of 13462 Podgorica/Golubovci (minimum and maximum within 0.1 deg C in "
                   "every month, rain within 2 mm); left out, 13462 Podgorica/Golubovci kept"},
        {.what = "Peshawar's DWD CLIMAT normals under 41529 and under 41530, the WMO list's",
         .wmo = {"41530"},
         .dwd = {"41529", "41530"},
         .kept = {41530},
         .listed = "41529 Peshawar: the series of 41530 Peshawar (minimum and maximum equal in 12 months); left out, "
                   "41530 Peshawar kept"},
        {.what = "Auckland's under 93110 and under 93119, the WMO list's Auckland Aero",
         .wmo = {"93119"},
         .dwd = {"93110", "93119"},
         .kept = {93119},
         .listed = "93110 Auckland: the series of 93119 Auckland (minimum and maximum equal in 12 months); left out, "
                   "93119 Auckland kept"},
        {.what = "King's Park and the Hong Kong Observatory, 1.9 km apart and 0.2 deg C",
         .wmo = {"45004", "45005"},
         .dwd = {"45004", "45005"},
         .kept = {45004, 45005}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildReport report;
        const std::map<std::int32_t, LocationData> built = build(sourcesOf(c.wmo, c.dwd, c.dwd), &report);
        std::set<std::int32_t> kept;
        for (const auto& [key, r] : built) kept.insert(key);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(report.qualityControl,
                  c.listed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.listed});
    }
}

// The mean row: where a month's mean less (maximum + minimum) / 2 departs from the station's usual
// offset (the median of its twelve months), the misread minimum or maximum is passed over for the
// station's next source, or mended from the mean: 2 (mean - usual offset) - the other. Expected
// values from the sources' rows by hand: Burgas's October 2 (13.9 + 0.6) - 18.8 = 10.2 (the
// median of its offsets -0.6), Sete Lagoas's August 2 (19.3 + 0.925) - 27.8 = 12.65, Slutsk's April
// 2 (6.7 + 0.05) - 11.8 = 1.7, Vera's October maximum 2 (25.0 + 1.025) - 19.6 = 32.45 (its DWD
// CLIMAT normals of 1961-1990 give 32.6).
TEST(QualityControl, TheMeanRowMendsOrPassesOverAMisreadMinimumOrMaximum) {
    const struct {
        const char* what;
        std::set<std::string> wmo = {}, dwd = {};
        std::int32_t key;
        int month;  // 1-12
        bool maximum;
        float value;              // in the base
        std::string listed = {};  // the start of the build's line; none where the rule leaves it alone
    } cases[] = {
        {.what = "Burgas's October minimum 13.7 (its mean 13.9, maximum 18.8), no other source",
         .wmo = {"15655"},
         .key = 15655,
         .month = 10,
         .maximum = false,
         .value = 10.2f,
         .listed = "15655 Burgas: October minimum 13.7 deg C against the mean row: the mean of 13.9 less (maximum + "
                   "minimum) / 2 is -2.35, where the median of the months is -0.60; mended to 10.2 from the mean"},
        {.what = "Sete Lagoas's August minimum 16.6",
         .wmo = {"83586"},
         .key = 83586,
         .month = 8,
         .maximum = false,
         .value = 12.7f,
         .listed = "83586 Sete Lagoas: August minimum 16.6 deg C against the mean row"},
        {.what = "Slutsk's April minimum -2.2 in its DWD CLIMAT normals, the last source",
         .dwd = {"26951"},
         .key = 26951,
         .month = 4,
         .maximum = false,
         .value = 1.7f,
         .listed = "26951 Slutsk: April minimum -2.2 deg C against the mean row"},
        {.what = "Vera's October maximum 35.9, its DWD CLIMAT normals without a humidity measure",
         .wmo = {"83264"},
         .dwd = {"83264"},
         .key = 83264,
         .month = 10,
         .maximum = true,
         .value = 32.5f,
         .listed = "83264 Vera (Gleba Celeste): October maximum 35.9 deg C against the mean row"},
        {.what = "Campos do Jordao's January mean 21.5 above its maximum of 21.0: the mean is misread",
         .wmo = {"83714"},
         .key = 83714,
         .month = 1,
         .maximum = true,
         .value = 21.0f},
        {.what = "Moron de la Frontera's October maximum 32.8 with its mean 18.8 (Sevilla 25.8): 2 (18.8 + 0.025) - "
                 "12.2 = 25.45",
         .dwd = {"08397"},
         .key = 8397,
         .month = 10,
         .maximum = true,
         .value = 25.5f,
         .listed = "08397 Moron de la Frontera: October maximum 32.8 deg C against the mean row: the mean of 18.8 "
                   "less (maximum + minimum) / 2 is -3.70, where the median of the months is -0.03; mended to 25.5 "
                   "from the mean"},
        {.what = "Sioux Lookout's January minimum -24.1, 3.9 below both months beside it",
         .dwd = {"71842"},
         .key = 71842,
         .month = 1,
         .maximum = false,
         .value = -24.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildReport report;
        const auto built = build(sourcesOf(c.wmo, c.dwd, c.dwd), &report);
        ASSERT_EQ(built.count(c.key), 1u);
        const LocationData& r = built.at(c.key);
        EXPECT_FLOAT_EQ(c.maximum ? r.maxTemperature[c.month - 1] : r.minTemperature[c.month - 1], c.value);
        if (c.listed.empty()) {
            EXPECT_EQ(report.qualityControl, std::vector<std::string>{});
        } else {
            ASSERT_EQ(report.qualityControl.size(), 1u);
            EXPECT_EQ(report.qualityControl[0].substr(0, c.listed.size()), c.listed);
        }
    }
}

// A value that the station's own rows of the same month contradict is passed over: a monthly rain,
// marked as failing a quality test ("E", "I", ...) or not, below a third of the least that its rows
// of that month and of its years allow a mean of monthly totals (each quintile times the share of
// the months at or above it, half the median, the smallest total), or above its largest total; a
// minimum marked as failing a test above the month's mean, or such a maximum below it, unless the
// mean row shows the mean misread. The rain is allowed the rounding of the unit it is given to:
// half of it below (a mean of 0.0 in whole mm may be 0.4), a whole unit above (a mean of traces may
// be given as the unit). The bounds by hand from the rows: Pretoria's October 0.6 x its second
// quintile of 56.0 = 33.6 mm, November 0.6 x 80.0 = 48.0 (the first quintile's 0.8 x 56.0 = 44.8
// less); Pietersburg's November 0.8 x its first quintile of 56.0 = 44.8, its DWD CLIMAT normals of
// 1961-1990 85 mm; Cape Town's October 0.4 x its third quintile of 33.0 = 13.2 mm, (3.0 + 0.5) /
// 13.2 = 0.27, November 0.4 x 17.0 = 6.8, (1.0 + 0.5) / 6.8 = 0.22, its DWD CLIMAT normals 33 and
// 16 mm; Upington's October 0.4 x 10.0 = 4.0, 0.5 / 4.0 = 0.13; Salloum's September 0.2 x its fourth
// quintile of 2.3 = 0.46, 0.5 / 0.46 = 1.1; Sainshand's January 0.6 x its second quintile of 2.2 =
// 1.32, (0.5 + 0.05) / 1.32 = 0.42, its reports' median of 2003-2021 0.5 mm.
TEST(QualityControl, AValueThatItsOwnRowsContradictIsPassedOver) {
    const struct {
        const char* what;
        std::set<std::string> wmo, dwd = {};
        std::int32_t key;
        std::string listed = {};  // the build's line; none where the value stays
        int month;                // 1-12, of the value shown
        const char* element;      // "rain", "minimum", "maximum"
        double value;             // in the base; NaN where the station is left out
        int code = kCodeWmoNormals;
    } cases[] = {
        {.what = "Pretoria's October and November rain, 7.0 and 10.0 mm \"E\", quintiles 33.0 to 107.0 and 56.0 to "
                 "165.0; its DWD CLIMAT normals give two months",
         .wmo = {"68262"},
         .dwd = {"68262"},
         .key = 68262,
         .listed =
             "68262 Pretoria: rain passed over where the station's own rows contradict it (October 7.0 \"E\", "
             "below a third of the 33.6 mm that its second quintile of 56.0 mm allows; November 10.0 \"E\", below "
             "a third of the 48.0 mm that its second quintile of 80.0 mm allows); left out",
         .month = 10,
         .element = "rain",
         .value = std::nan("")},
        {.what = "Pietersburg's November rain 8.0 mm \"E\" and October 4.0 unmarked, (4.0 + 0.5) / (0.4 x 51.0) = "
                 "0.22 of what its rows allow; its DWD CLIMAT normals",
         .wmo = {"68174"},
         .dwd = {"68174"},
         .key = 68174,
         .listed = "68174 Pietersburg: rain passed over where the station's own rows contradict it (October 4.0, below "
                   "a third of the 20.4 mm that its third quintile of 51.0 mm allows; November 8.0 \"E\", below a "
                   "third of the 44.8 mm that its first quintile of 56.0 mm allows); taken from its DWD CLIMAT normals "
                   "instead",
         .month = 11,
         .element = "rain",
         .value = 85,
         .code = kCodeDwdNormals},
        {.what = "Mandalgovi's January rain 4.0 mm \"E\" above its largest January total of 2.7",
         .wmo = {"44341"},
         .key = 44341,
         .listed = "44341 Mandalgovi: rain passed over where the station's own rows contradict it (January 4.0 \"E\", "
                   "above its largest monthly total of 2.7 mm); left out",
         .month = 1,
         .element = "rain",
         .value = std::nan("")},
        {.what = "Ilheus's August and September minima 22.5 and 23.5 \"E\" above their means of 22.4 and 23.4",
         .wmo = {"83348"},
         .key = 83348,
         .listed = "83348 Ilheus: minimum passed over where the station's own rows contradict it (August 22.5 \"E\", "
                   "above its mean of 22.4; September 23.5 \"E\", above its mean of 23.4); left out",
         .month = 8,
         .element = "minimum",
         .value = std::nan("")},
        {.what = "Vientiane's November maximum 23.9 \"E\" below its mean of 24.3; its DWD CLIMAT normals give 30.1",
         .wmo = {"48940"},
         .dwd = {"48940"},
         .key = 48940,
         .listed = "48940 Vientiane: maximum passed over where the station's own rows contradict it (November 23.9 "
                   "\"E\", below its mean of 24.3); taken from its DWD CLIMAT normals instead",
         .month = 11,
         .element = "maximum",
         .value = 30.1,
         .code = kCodeDwdNormals},
        {.what = "Shinjo's rain \"E\" in every month, without rows of its distribution",
         .wmo = {"47520"},
         .key = 47520,
         .month = 1,
         .element = "rain",
         .value = 184},
        {.what = "Khasab's July minimum 31.3 \"I\", beyond the test's absolute limit of 30 deg C, below its mean of "
                 "35.3",
         .wmo = {"41240"},
         .key = 41240,
         .month = 7,
         .element = "minimum",
         .value = 31.3},
        {.what = "Campos do Jordao's January maximum 21.0 \"E\" below its mean of 21.5, which the mean row shows "
                 "misread",
         .wmo = {"83714"},
         .key = 83714,
         .month = 1,
         .element = "maximum",
         .value = 21.0},
        {.what = "Porto's August rain 22.0 mm \"E\", above the 10.2 mm that its third quintile of 25.4 allows",
         .wmo = {"08546"},
         .key = 8546,
         .month = 8,
         .element = "rain",
         .value = 22},
        {.what = "Boke's October rain 317.0 mm \"E\", its smallest October total of 558.6 above its largest of 488.2: "
                 "rows out of order tell nothing",
         .wmo = {"61816"},
         .key = 61816,
         .month = 10,
         .element = "rain",
         .value = 317},
        {.what = "Cape Town's October and November rain, 3.0 and 1.0 mm unmarked; its DWD CLIMAT normals",
         .wmo = {"68816"},
         .dwd = {"68816"},
         .key = 68816,
         .listed = "68816 Cape Town/D.F. Mal.: rain passed over where the station's own rows contradict it (October "
                   "3.0, below a third of the 13.2 mm that its third quintile of 33.0 mm allows; November 1.0, below a "
                   "third of the 6.8 mm that its third quintile of 17.0 mm allows); taken from its DWD CLIMAT normals "
                   "instead",
         .month = 10,
         .element = "rain",
         .value = 33,
         .code = kCodeDwdNormals},
        {.what = "Upington's October rain 0.0 mm in whole mm, where its rows allow no less than 4.0; without DWD "
                 "CLIMAT normals",
         .wmo = {"68424"},
         .key = 68424,
         .listed = "68424 Upington: rain passed over where the station's own rows contradict it (October 0.0, below a "
                   "third of the 4.0 mm that its third quintile of 10.0 mm allows; November 1.0, below a third of the "
                   "6.8 mm that its third quintile of 17.0 mm allows); left out",
         .month = 10,
         .element = "rain",
         .value = std::nan("")},
        {.what = "Salloum's dry September, 0.0 mm in whole mm, where its fourth quintile of 2.3 allows 0.46",
         .wmo = {"62300"},
         .key = 62300,
         .month = 9,
         .element = "rain",
         .value = 0},
        {.what = "Kharga's September 1.0 mm in whole mm, where every September total is 0.0: a trace given as the "
                 "unit",
         .wmo = {"62435"},
         .key = 62435,
         .month = 9,
         .element = "rain",
         .value = 1},
        {.what = "Sainshand's January 0.5 mm, at 0.42 of the 1.32 its second quintile of 2.2 allows: the right "
                 "means of the data lie from 0.41 up",
         .wmo = {"44354"},
         .key = 44354,
         .month = 1,
         .element = "rain",
         .value = 1},
        {.what = "Petauke's July 0.3 mm of 1961-1991, above its largest July total of 1961-1984, 0.0: rows of other "
                 "years bound another mean (the station has no humidity measure)",
         .wmo = {"67673"},
         .key = 67673,
         .month = 7,
         .element = "rain",
         .value = std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildReport report;
        const auto built = build(sourcesOf(c.wmo, c.dwd, c.dwd), &report);
        EXPECT_EQ(report.qualityControl,
                  c.listed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.listed});
        if (std::isnan(c.value)) {
            EXPECT_EQ(built.count(c.key), 0u);
            continue;
        }
        ASSERT_EQ(built.count(c.key), 1u);
        const LocationData& r = built.at(c.key);
        EXPECT_EQ(r.code, c.code);
        const std::string element = c.element;
        const double value = element == "rain"      ? r.rainfall[c.month - 1]
                             : element == "minimum" ? r.minTemperature[c.month - 1]
                                                    : r.maxTemperature[c.month - 1];
        EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.value));
    }
}

// The DWD CLIMAT normals that the extract's quality flags list only against a month of the
// station's WMO 1961-1990 normals (quality_flags.csv: "more than 10x the WMO 1961-1990 normal") stand
// where the station's own rows show that WMO month misread: the flag tells of the WMO month. They
// are then judged as every DWD normal is. Jan Smuts's November of 117 mm is flagged against the WMO
// file's 11.0 "E", which its rows contradict (0.6 x its second quintile of 99.0 = 59.4 mm); Gough
// Island's October and November are flagged against 29.0 and 26.0 "E", but its DWD September (1.4 /
// 6.6 deg C) is Marion Island's, 5.1 deg C below both months beside it.
TEST(QualityControl, DwdNormalsFlaggedOnlyAgainstAMisreadWmoMonthStand) {
    const struct {
        const char* what;
        std::set<std::string> wmo, dwd;
        std::int32_t key;
        std::vector<std::string> listed;
        double november;  // the rain in the base; NaN where the station is left out
    } cases[] = {
        {.what = "Jan Smuts, its WMO October and November contradicted by its rows",
         .wmo = {"68368"},
         .dwd = {"68368"},
         .key = 68368,
         .listed = {"68368 Jan Smuts: rain passed over where the station's own rows contradict it (October 7.0 \"E\", "
                    "below a third of the 38.4 mm that its second quintile of 64.0 mm allows; November 11.0 \"E\", "
                    "below a third of the 59.4 mm that its second quintile of 99.0 mm allows); taken from its DWD "
                    "CLIMAT normals instead, whose rain of November the extract flags only against these WMO months"},
         .november = 117},
        {.what = "Jan Smuts's DWD CLIMAT normals without the WMO rows that show its WMO November misread",
         .wmo = {},
         .dwd = {"68368"},
         .key = 68368,
         .listed = {},
         .november = std::nan("")},
        {.what = "Gough Island, whose DWD CLIMAT normals' September is garbled",
         .wmo = {"68906"},
         .dwd = {"68906"},
         .key = 68906,
         .listed = {"68906 Gough Island: rain passed over where the station's own rows contradict it (October 29.0 "
                    "\"E\", below a third of the 180.8 mm that its first quintile of 226.0 mm allows; November 26.0 "
                    "\"E\", below a third of the 139.2 mm that its first quintile of 174.0 mm allows); left out",
                    "68906 Gough Island: September minimum 1.4 deg C between 6.5 and 7.8; left out"},
         .november = std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildReport report;
        const auto built = build(sourcesOf(c.wmo, c.dwd, c.dwd), &report);
        EXPECT_EQ(report.qualityControl, c.listed);
        if (std::isnan(c.november)) {
            EXPECT_EQ(built.count(c.key), 0u);
            continue;
        }
        ASSERT_EQ(built.count(c.key), 1u);
        EXPECT_EQ(built.at(c.key).code, kCodeDwdNormals);
        EXPECT_EQ(built.at(c.key).rainfall[10], static_cast<std::int16_t>(c.november));
    }
}

// Which of a month's minimum, maximum and mean the mean row shows misread, on the sources' rows:
// the month whose offset (mean less (maximum + minimum) / 2) departs from the median of the
// station's twelve by more than 1.0 deg C and twice as much as any other month's. The mended
// values worked by hand: Burgas 2 (13.9 + 0.60) - 18.8 = 10.2; Sete Lagoas 2 (19.3 + 0.925) - 27.8
// = 12.65, to the tenth 12.7; Slutsk 2 (6.7 + 0.05) - 11.8 = 1.7; Madinah's July maximum
// 2 (36.0 - 0.25) - 28.4 = 43.1 (its reports of 2003-2021 give 42.9); Porto Velho's March maximum
// 2 (25.7 + 0.95) - 21.8 = 31.5.
TEST(QualityControl, TheMeanRowTellsWhichValueOfAMonthIsMisread) {
    using Misread = MeanRowFinding::Misread;
    const struct {
        const char* station;
        Months tmin, tmax, tmean;
        Misread misread;
        int month = -1;  // 0-11
        double mended = 0;
    } cases[] = {
        {.station = "15655 Burgas (WMO): October minimum 13.7",
         .tmin = {-0.9, 0.3, 2.9, 7.3, 12.2, 16.2, 18.0, 17.0, 14.7, 13.7, 5.8, 2.1},
         .tmax = {6.1, 7.5, 10.9, 16.1, 21.0, 25.4, 27.7, 27.2, 24.3, 18.8, 13.3, 8.3},
         .tmean = {2.1, 3.4, 6.3, 10.8, 15.9, 20.1, 21.9, 22.1, 18.9, 13.9, 9.1, 4.7},
         .misread = Misread::Minimum,
         .month = 9,
         .mended = 10.2},
        {.station = "83586 Sete Lagoas (WMO): August minimum 16.6",
         .tmin = {18.2, 18.1, 17.9, 16.1, 13.7, 11.5, 11.1, 16.6, 14.8, 16.9, 17.7, 18.1},
         .tmax = {28.9, 29.7, 29.6, 28.5, 27.1, 26.1, 26.7, 27.8, 28.7, 28.9, 28.6, 28.2},
         .tmean = {22.9, 23.0, 22.8, 21.2, 19.3, 17.9, 17.5, 19.3, 20.9, 22.1, 22.1, 22.3},
         .misread = Misread::Minimum,
         .month = 7,
         .mended = 12.7},
        {.station = "26951 Slutsk (DWD): April minimum -2.2",
         .tmin = {-10.0, -9.1, -4.6, -2.2, 7.5, 10.7, 11.9, 11.1, 7.3, 3.0, -1.1, -6.1},
         .tmax = {-3.9, -2.2, 3.0, 11.8, 19.0, 21.8, 22.8, 22.4, 17.4, 10.6, 3.6, -1.1},
         .tmean = {-6.8, -5.0, -1.0, 6.7, 13.2, 16.2, 17.2, 16.5, 12.0, 6.5, 1.2, -3.5},
         .misread = Misread::Minimum,
         .month = 3,
         .mended = 1.7},
        {.station = "40430 Madinah (WMO): July maximum 39.3 between 41.7 and 42.2",
         .tmin = {11.6, 13.3, 17.4, 20.8, 24.9, 27.9, 28.4, 28.7, 27.1, 21.9, 17.2, 12.9},
         .tmax = {23.6, 26.1, 30.2, 33.9, 38.9, 41.7, 39.3, 42.2, 41.0, 36.4, 29.7, 25.0},
         .tmean = {17.7, 19.9, 23.8, 27.6, 32.2, 35.8, 36.0, 35.9, 34.4, 29.4, 23.4, 19.0},
         .misread = Misread::Maximum,
         .month = 6,
         .mended = 43.1},
        {.station = "83714 Campos do Jordao (WMO): January mean 21.5 above its maximum of 21.0",
         .tmin = {12.4, 12.2, 11.3, 9.0, 5.7, 3.6, 2.7, 4.0, 6.4, 8.5, 10.1, 11.6},
         .tmax = {21.0, 20.8, 20.3, 18.6, 17.6, 15.9, 14.8, 16.9, 18.6, 18.9, 20.1, 19.6},
         .tmean = {21.5, 15.6, 15.1, 14.2, 11.4, 9.2, 8.2, 10.1, 11.6, 13.4, 14.8, 15.4},
         .misread = Misread::Mean,
         .month = 0},
        {.station = "02120 Kvikkjokk-Arrenjarka (DWD): January departs, its shape tells no value; February's "
                    "inversion minimum of -23.3 agrees with its mean",
         .tmin = {-21.7, -23.3, -13.6, -5.1, 2.0, 7.1, 10.8, 8.5, 2.6, -5.9, -12.4, -20.4},
         .tmax = {-2.5, -4.2, -3.7, 1.3, 8.9, 13.5, 15.9, 14.2, 8.0, 4.2, -3.1, -5.3},
         .tmean = {-15.2, -12.7, -7.8, -1.6, 4.7, 10.5, 12.6, 10.7, 5.3, 0.0, -8.1, -13.0},
         .misread = Misread::Unclear,
         .month = 0},
        {.station = "71842 Sioux Lookout (DWD): January minimum -24.1, 3.9 below both months beside it",
         .tmin = {-24.1, -20.2, -13.2, -4.0, 4.1, 9.9, 12.9, 11.7, 6.1, 0.2, -9.2, -19.7},
         .tmax = {-13.1, -8.3, -0.8, 8.4, 17.0, 21.5, 24.1, 22.6, 15.7, 8.2, -2.0, -10.3},
         .tmean = {-18.6, -14.3, -7.0, 2.2, 10.5, 15.7, 18.6, 17.2, 10.9, 4.2, -5.6, -15.0},
         .misread = Misread::None},
        {.station = "71917 Eureka (DWD): July maximum 8.8, 4.0 above both months beside it",
         .tmin = {-40.7, -41.9, -40.8, -31.4, -14.3, -0.3, 2.6, 0.3, -10.4, -25.6, -34.5, -38.2},
         .tmax = {-33.5, -34.9, -34.0, -23.2, -7.7, 4.8, 8.8, 4.8, -4.8, -18.3, -27.4, -31.2},
         .tmean = {-37.1, -38.4, -37.4, -27.4, -11.0, 2.3, 5.7, 2.6, -7.7, -22.0, -30.9, -34.7},
         .misread = Misread::None},
        {.station = "82825 Porto Velho (WMO): March maximum 28.5, its offset 1.50 from the median (its reports 31.6)",
         .tmin = {21.7, 21.8, 21.8, 21.9, 21.0, 19.2, 18.3, 19.0, 20.8, 21.8, 22.0, 22.0},
         .tmax = {30.3, 30.6, 28.5, 30.8, 30.6, 30.3, 31.6, 32.9, 32.7, 32.3, 31.4, 30.7},
         .tmean = {25.0, 25.5, 25.7, 25.5, 24.9, 23.5, 24.0, 25.0, 25.6, 25.8, 25.7, 25.5},
         .misread = Misread::Maximum,
         .month = 2,
         .mended = 31.5},
        {.station = "82145 Tracuateua (WMO): March's offset 1.00 from the median, at the limit",
         .tmin = {21.7, 21.8, 21.9, 22.0, 21.0, 21.0, 20.5, 20.5, 20.4, 20.4, 20.8, 21.5},
         .tmax = {30.8, 29.7, 27.3, 29.8, 30.4, 30.8, 30.8, 31.2, 31.6, 32.5, 32.8, 32.5},
         .tmean = {25.7, 25.2, 25.2, 25.4, 25.4, 25.2, 25.1, 25.6, 25.8, 26.3, 26.6, 26.5},
         .misread = Misread::None},
        {.station = "83775 Guaira (WMO): September's offset 1.80 from the median, February's 1.05",
         .tmin = {20.3, 21.2, 19.9, 17.1, 14.1, 12.0, 11.5, 13.2, 18.6, 17.0, 18.6, 20.3},
         .tmax = {30.6, 31.3, 31.0, 28.4, 25.1, 22.8, 23.9, 25.1, 26.2, 28.5, 30.2, 31.1},
         .tmean = {24.7, 24.4, 24.6, 21.9, 18.6, 16.7, 16.8, 18.4, 19.8, 22.1, 23.8, 25.0},
         .misread = Misread::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        const MeanRowFinding found = checkMeanRow(c.tmin, c.tmax, c.tmean);
        EXPECT_EQ(found.misread, c.misread);
        EXPECT_EQ(found.month, c.month);
        if (c.misread == Misread::Minimum || c.misread == Misread::Maximum) {
            EXPECT_NEAR(found.mended, c.mended, 1e-9);
        }
    }
}

// DWD CLIMAT normals against the station's own reports of 2003-2021 (their monthly minima and
// maxima, read from the fixture as the build reads them): a mean daily range over the year more
// than 4.0 deg C wider than the reports', or a month whose departure from its reports stands more
// than 5.0 beyond those of both months beside it, passes the normals over; the WMO normals are
// not compared. Expected figures worked from the rows: Colotlan's normals 27.96 deg C over the year
// against its reports' 18.63 (9.3 wider); Ustica's November minimum 7.9 against its reports' 14.6
// (-6.7, October -1.0 and December -0.65: 5.7 beyond); Arequipa's range 2.57 wider; Matlapa's
// February minimum 18.0 against 14.5 (+3.5, January -0.8, March -1.35: 4.3 beyond).
TEST(QualityControl, DwdNormalsThatTheirOwnReportsContradictArePassedOver) {
    const struct {
        const char* what;
        std::set<std::string> wmo = {}, dwd;
        std::set<std::int32_t> kept = {};
        std::string listed = {};  // the start of the build's line; none where the normals stand
    } cases[] = {
        {.what = "Colotlan's normals of 1981-2010, of the months' extremes",
         .dwd = {"76519"},
         .listed = "76519 Colotlan: mean daily range 28.0 deg C over the year where its reports of 2003-2021 give "
                   "18.6; left out"},
        {.what = "Ustica's DWD CLIMAT normals, their November minimum",
         .dwd = {"16400"},
         .listed = "16400 Ustica: November minimum 7.9 deg C, -6.7 from its reports of 2003-2021, where October "
                   "stands -1.0"},
        {.what = "Ustica's WMO normals, not compared with the reports",
         .wmo = {"16400"},
         .dwd = {"16400"},
         .kept = {16400}},
        {.what = "Arequipa, its range 2.6 deg C wider than its reports'", .dwd = {"84752"}, .kept = {84752}},
        {.what = "Matlapa's February minimum, 4.3 deg C beyond the months beside it",
         .dwd = {"76585"},
         .kept = {76585}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildReport report;
        const std::map<std::int32_t, LocationData> built = build(sourcesOf(c.wmo, c.dwd, c.dwd), &report);
        std::set<std::int32_t> kept;
        for (const auto& [key, r] : built) kept.insert(key);
        EXPECT_EQ(kept, c.kept);
        if (c.listed.empty()) {
            EXPECT_EQ(report.qualityControl, std::vector<std::string>{});
        } else {
            ASSERT_EQ(report.qualityControl.size(), 1u);
            EXPECT_EQ(report.qualityControl[0].substr(0, c.listed.size()), c.listed);
        }
    }
    BuildReport report;
    EXPECT_EQ(build(sourcesOf({"16400"}, {"16400"}, {"16400"}), &report).at(16400).code, kCodeWmoNormals);
}

// The limit of a single month standing out, on real series: the garbled months above it, the
// largest steps of right series (a high-Arctic July, a continental January) at or below it.
TEST(QualityControl, ASingleMonthStandsOutBeyondTheLargestRealStep) {
    const struct {
        const char* station;
        Months values;
        int month;
    } cases[] = {
        {.station = "61090 Zinder maximum, December 43.5",
         .values = {29.3, 32.5, 36.3, 39.7, 40.6, 38.1, 34.9, 32.7, 35.5, 37.1, 33.7, 43.5},
         .month = 11},
        {.station = "82886 Cabrobo maximum, November 27.0",
         .values = {32.8, 31.0, 31.9, 31.0, 29.2, 28.4, 29.1, 30.2, 32.0, 34.0, 27.0, 33.7},
         .month = 10},
        {.station = "64950 Yaounde minimum, March 13.9",
         .values = {17.1, 20.0, 13.9, 19.7, 19.5, 19.3, 19.0, 19.0, 19.0, 18.9, 19.2, 19.1},
         .month = 2},
        {.station = "38687 Chardzhev minimum, July 14.5 (4.3 below both)",
         .values = {-2.8, -0.2, 4.2, 7.6, 15.8, 19.7, 14.5, 18.8, 13.0, 6.8, 2.3, -0.9},
         .month = 6},
        {.station = "71917 Eureka maximum, July 8.8 (4.0 above both)",
         .values = {-33.5, -34.9, -34.0, -23.2, -7.7, 4.8, 8.8, 4.8, -4.8, -18.3, -27.4, -31.2},
         .month = -1},
        {.station = "71842 Sioux Lookout minimum, January -24.1 (3.9 below both)",
         .values = {-24.1, -20.2, -13.2, -4.0, 4.1, 9.9, 12.9, 11.7, 6.1, 0.2, -9.2, -19.7},
         .month = -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        EXPECT_EQ(temperatureSpikeMonth(c.values, kLargestTemperatureSpike), c.month);
        // The rule of 12 deg C from the mean of the neighbours lets all of them through.
        EXPECT_TRUE(isSmoothTemperature(c.values, kLargestTemperatureStep));
    }
}

// A humidity from the reports of 2003-2021 is allowed the rounding of the reports, half their step:
// 0.05 hPa where they are given in tenths, which at Eureka's -40 deg C is some 25 points (its
// February 9 am humidity of 100 % between 80 and 83 is the precision of its reports, not a
// zig-zag), and half a hPa where every report is in whole hPa. At the 9.5 deg C of Capo Caccia's
// December afternoons, 0.05 hPa is 0.4 points: its December 3 pm humidity of 93.7 % between 78.0
// and 77.2, 15.65 above, stands within the 15.77 that the rounding of December and January allows,
// and the station is left out for its months, nine of Vigna di Valle's. The medians of the monthly
// reports (not flagged), worked from the rows.
TEST(QualityControl, AHumidityFromTheReportsIsAllowedTheRoundingOfTheReports) {
    const Months eureka = {0.2, 0.3, 0.2, 0.6, 2.5, 5.45, 6.8, 6.2, 3.65, 1.25, 0.5, 0.3};
    const Months capoCaccia = {11.1, 10.4, 11.4, 12.8, 15.55, 19.85, 22.85, 22.55, 20.65, 17.7, 14.2, 11.15};
    const struct {
        const char* what;
        std::set<std::string> wmo = {}, dwd;
        Months reports;
        bool wholeHpa = false;
        std::set<std::int32_t> kept;
        std::string listed = {};  // the quality control's line, where it lists one
    } cases[] = {
        {.what = "Eureka's reports in tenths of hPa", .dwd = {"71917"}, .reports = eureka, .kept = {71917}},
        {.what = "Eureka's, were they in whole hPa",
         .dwd = {"71917"},
         .reports = eureka,
         .wholeHpa = true,
         .kept = {71917}},
        {.what = "Capo Caccia's reports in tenths, its normals beside Vigna di Valle's",
         .wmo = {"16224"},
         .dwd = {"16522"},
         .reports = capoCaccia,
         .kept = {16224},
         .listed = "16522 Capo Caccia: 9 months equal to 16224 Vigna Di Valle's in minimum, maximum and rain; left "
                   "out, 16224 Vigna Di Valle kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SourceData s = sourcesOf(c.wmo, c.dwd, c.dwd);
        const std::string& id = *c.dwd.begin();
        s.dwdObservedVapourPressure[id] = c.reports;
        if (c.wholeHpa) s.dwdVapourPressureInWholeHpa.insert(id);
        BuildReport report;
        const auto built = build(s, &report);
        std::set<std::int32_t> kept;
        for (const auto& [key, r] : built) kept.insert(key);
        EXPECT_EQ(kept, c.kept);
        const std::int32_t key = std::stoi(id);
        if (built.count(key) != 0) {
            EXPECT_EQ(built.at(key).humidityOrigin, HumidityOrigin::ReportedVapourPressure);
        }
        EXPECT_EQ(report.qualityControl,
                  c.listed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.listed});
    }
}

// Elevations come with the position they are given with, and the referee's airports and towns:
// each station where a source or reference of the fixture puts it.
TEST(QualityControl, ElevationsAndPositionsComeFromTheRightSource) {
    const struct {
        const char* what;
        std::set<std::string> wmo, dwd;
        std::int32_t key;
        GeoPoint near;
        double withinKm;
        int elevation, elevationWithin;
    } cases[] = {
        {.what = "Mangochi: the Pub. 9 field (1426S, 485 m), not the member's 1429N with 182 m",
         .wmo = {"67695"},
         .dwd = {},
         .key = 67695,
         .near = {-(14 + 26 / 60.0), 35 + 15 / 60.0},
         .withinKm = 0.1,
         .elevation = 485,
         .elevationWithin = 0},
        {.what = "Bolzano: Pub. 9's 1461 m is the line of Resia Pass above it; Bolzano Airport, 0.9 km, 789 ft",
         .wmo = {"16008", "16020"},
         .dwd = {},
         .key = 16020,
         .near = {46 + 28 / 60.0, 11 + 20 / 60.0},
         .withinKm = 0.1,
         .elevation = 240,
         .elevationWithin = 1},
        {.what = "Tampa/Int'l: Tampa International Airport, not Peter O Knight Airport",
         .wmo = {"72211"},
         .dwd = {"72211"},
         .key = 72211,
         .near = {27.9755, -82.5332},
         .withinKm = 3,
         .elevation = 3,
         .elevationWithin = 0},
        {.what = "Cardiff-Wales Airport: its airport (the member field's 3 12 W is 10 km east)",
         .wmo = {"03715"},
         .dwd = {"03715"},
         .key = 3715,
         .near = {51.3967, -3.3433},
         .withinKm = 3,
         .elevation = 67,
         .elevationWithin = 0},
        {.what = "Esfahan: the member field 4 km from Isfahan, not the airport 21 km from the town",
         .wmo = {"40800"},
         .dwd = {"40800"},
         .key = 40800,
         .near = {32 + 37 / 60.0, 51 + 40 / 60.0},
         .withinKm = 0.1,
         .elevation = 1590,
         .elevationWithin = 0},
        {.what = "Acapulco: the Pub. 9 field 3 km from Acapulco de Juarez, not the airport 19 km from the town",
         .wmo = {"76805"},
         .dwd = {"76805"},
         .key = 76805,
         .near = {16 + 50 / 60.0, -(99 + 56 / 60.0)},
         .withinKm = 0.1,
         .elevation = 3,
         .elevationWithin = 0},
        {.what = "Aroma: the member field's position and 43 m, which is Pub. 9's 431 m at it with a digit lost",
         .wmo = {"62722"},
         .dwd = {},
         .key = 62722,
         .near = {15 + 50 / 60.0, 36 + 9 / 60.0},
         .withinKm = 0.1,
         .elevation = 431,
         .elevationWithin = 0},
        {.what = "Arroyo Barril: the member field's 4 m and Pub. 9's 42 m, one digit, are left alone",
         .wmo = {"78466"},
         .dwd = {},
         .key = 78466,
         .near = {19 + 13 / 60.0, -(69 + 27 / 60.0)},
         .withinKm = 0.1,
         .elevation = 4,
         .elevationWithin = 0},
        {.what = "Sibu: the WMO fields 4 km from the town, not the airport of 1994 19 km from it",
         .wmo = {"96421"},
         .dwd = {"96421"},
         .key = 96421,
         .near = {2 + 20 / 60.0, 111 + 50 / 60.0},
         .withinKm = 0.1,
         .elevation = 8,
         .elevationWithin = 0},
        {.what = "Tengchong: the DWD list's position, 5 km from Tengchong Tuofeng Airport, with the member's "
                 "1655 m that Pub. 9's 1649 m agrees with, not the DWD list's later 1697 m",
         .wmo = {"56739"},
         .dwd = {"56739"},
         .key = 56739,
         .near = {24.98, 98.51},
         .withinKm = 0.1,
         .elevation = 1655,
         .elevationWithin = 0},
        {.what = "Shreveport/Reg.: the DWD list's position at Shreveport Regional Airport with its 85 m, where the "
                 "member's 59 m and Pub. 9's 79 m lie 20 m apart",
         .wmo = {"72248"},
         .dwd = {"72248"},
         .key = 72248,
         .near = {32.45, -93.83},
         .withinKm = 0.1,
         .elevation = 85,
         .elevationWithin = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildReport report;
        const auto built = build(sourcesOf(c.wmo, c.dwd), &report);
        ASSERT_EQ(built.count(c.key), 1u);
        const LocationData& r = built.at(c.key);
        EXPECT_LE(distanceKm({r.latitude, r.longitude}, c.near), c.withinKm) << r.latitude << ", " << r.longitude;
        EXPECT_NEAR(r.elevation, c.elevation, c.elevationWithin);
    }
    BuildReport report;
    build(sourcesOf({"16008", "16020"}, {}), &report);
    EXPECT_EQ(report.elevationAgainstAirport,
              (std::vector<std::string>{
                  "16020 Bolzano (Italy): 1461 m from the Pub. 9 field, the line of 16008 S. Valentino A. Muta above "
                  "or below it gives it too; the airport Bolzano Airport (LIPB) 0.9 km away lies at 240 m; took the "
                  "airport's"}));
}

// A station whose sources give no elevation takes its row of the table of stated elevations, and
// only such a station: a row of another station's name, or of a station whose sources give one,
// is not used and is listed. Mbala's WMO line gives neither field an elevation.
TEST(QualityControl, AStationWithoutElevationTakesItsStatedRow) {
    const struct {
        const char* what;
        std::set<std::string> wmo;
        std::string row;
        std::int32_t key;
        int elevation;
        std::vector<std::string> stated, notUsed;
    } cases[] = {
        {.what = "Mbala and its row",
         .wmo = {"67413"},
         .row = "| 67413 | Mbala | Zambia | 1590 m | the neighbours' lapse rate |",
         .key = 67413,
         .elevation = 1590,
         .stated = {"67413 Mbala (Zambia): 1590 m, the neighbours' lapse rate"},
         .notUsed = {}},
        {.what = "Mbala's number in a row naming another station",
         .wmo = {"67413"},
         .row = "| 67413 | Misamfu | Zambia | 1380 m | Kasama Airport (FLKS) |",
         .key = 67413,
         .elevation = 0,
         .stated = {},
         .notUsed = {"67413 Misamfu: the station of that key is Mbala (Zambia)"}},
        {.what = "Mangochi, whose Pub. 9 field gives 485 m",
         .wmo = {"67695"},
         .row = "| 67695 | Mangochi | Malawi | 1000 m | a guess |",
         .key = 67695,
         .elevation = 485,
         .stated = {},
         .notUsed = {"67695 Mangochi: its sources give 485 m"}},
        {.what = "a row of a station that is not in the base",
         .wmo = {"67413"},
         .row = "| 67476 | Misamfu | Zambia | 1380 m | Kasama Airport (FLKS) |",
         .key = 67413,
         .elevation = 0,
         .stated = {},
         .notUsed = {"67476 Misamfu: not in the base"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SourceData sources = sourcesOf(c.wmo, {});
        std::string table(kStatedElevationsHeader);
        table.append("\n|---|---|---|---|---|\n").append(c.row);
        std::string error;
        ASSERT_TRUE(readStatedElevations(table, &sources.statedElevations, &error)) << error;
        BuildReport report;
        const auto built = build(sources, &report);
        ASSERT_EQ(built.count(c.key), 1u);
        EXPECT_EQ(built.at(c.key).elevation, c.elevation);
        EXPECT_EQ(report.elevationStated, c.stated);
        EXPECT_EQ(report.statedElevationsNotUsed, c.notUsed);
        EXPECT_EQ(report.withoutElevation.size(), c.elevation == 0 ? 1u : 0u);
    }
}

// An elevation misread in one source, where two sources give one position and one's elevation is
// the other's with its last digit lost: the one that a third source alone confirms stands, else
// the longer where the shorter has two digits; the stations' real source rows.
TEST(QualityControl, AnElevationWithADigitLostOrAddedIsPassedOver) {
    const struct {
        const char* what;
        std::string number;
        const char* misread;  // the source passed over; empty for none
    } cases[] = {
        {.what = "Aroma: member 43 m, Pub. 9 431 m at 1550N 03609E, nothing else",
         .number = "62722",
         .misread = "member field"},
        {.what = "Nord ADS: member 360 m, the DWD list 36 m, which Pub. 9's 34 m confirms",
         .number = "04312",
         .misread = "member field"},
        {.what = "Puerto Cabezas: member 200 m, Pub. 9 20 m, which the airport's 52 ft confirms",
         .number = "78730",
         .misread = "member field"},
        {.what = "Kaitaia: member 8 m, Pub. 9 87 m and the DWD list 85 m",
         .number = "93012",
         .misread = "member field"},
        {.what = "Arroyo Barril: member 4 m, Pub. 9 42 m, a shorter of one digit", .number = "78466", .misread = ""},
        {.what = "Larnaca Airport: member 1 m, Pub. 9 2 m, the DWD list 10 m", .number = "17609", .misread = ""},
        {.what = "De Kooy: member 0 m, Pub. 9 14 m, the DWD list 1 m", .number = "06235", .misread = ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SourceData s = sourcesOf({c.number}, {c.number});
        ASSERT_EQ(s.wmoStations.size(), 1u);
        const WmoStation& w = s.wmoStations[0];
        std::vector<ElevationSource> sources = {{"member field", w.memberElevation, w.memberPosition},
                                                {"Pub. 9 field", w.publicationElevation, w.publicationPosition}};
        const auto dwd = s.dwdStations.find(c.number);
        if (dwd != s.dwdStations.end()) {
            sources.push_back(
                {"DWD list", dwd->second.elevation, GeoPoint{dwd->second.latitude, dwd->second.longitude}});
        }
        std::vector<double> airports;
        for (const Airport& a : references().airportsWithin(*w.memberPosition, 2.0)) airports.push_back(a.elevation);
        const std::vector<ElevationSource> before = sources;
        const std::string found = passOverMisreadElevation(&sources, airports);
        EXPECT_EQ(found.empty(), std::string(c.misread).empty()) << found;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            SCOPED_TRACE(sources[i].what);
            const bool passedOver = std::string(sources[i].what) == c.misread;
            EXPECT_EQ(sources[i].metres.has_value(), !passedOver);
            if (!passedOver) {
                EXPECT_EQ(sources[i].metres, before[i].metres);
            }
        }
    }
    // What the build says of Aroma.
    std::vector<ElevationSource> aroma = {{"member field", 43.0, GeoPoint{15.833, 36.15}},
                                          {"Pub. 9 field", 431.0, GeoPoint{15.833, 36.15}}};
    EXPECT_EQ(passOverMisreadElevation(&aroma, {}),
              "the member field's 43 m is the Pub. 9 field's 431 m with its last digit lost");
}

}  // namespace
