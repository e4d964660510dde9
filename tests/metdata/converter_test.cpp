// The converter's reading of the station normals (WMO fixed-column records, DWD CSV rows), the
// humidity derivation, names, states and continents, and the choice of stations and positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "fixturebase.h"
#include "metdata/textfield.h"
#include "tools/common/xzlines.h"
#include "tools/metdata/basebuilder.h"
#include "tools/metdata/climatesources.h"

namespace {

using namespace climate;

// Records in the layout of allnorms.dat (CR LF line ends as in the file): Tokyo's maximum and
// minimum temperature, rain, 09 h and 15 h humidity and vapour pressure normals.
const char* const kTokyoNormals[] = {
    "2JP47662         1961199080201      N    9.5A    9.7A   12.7A   18.3A   22.8A   25.2A   28.8A   30.9A   26.7A   21.2A   16.6A   12.1A    19.5A    19.5\r",
    "2JP47662         1961199080301      N    1.2A    1.7A    4.4A   10.0A   14.8A   18.6A   22.3A   24.0A   20.2A   14.2A    8.9A    3.9A    12.0A    12.0\r",
    "2JP47662         1961199080615      P   45.1A   60.4A   99.5A  125.0A  138.0A  185.2A  126.1A  147.5A  179.8A  164.1A   89.1A   45.7A  1405.3A  1405.5\r",
    "2JP47662         1961199081179      J     52A     52A     55A     60A     63A     71A     74A     71A     72A     66A     60A     55A      63A    62.6\r",
    "2JP47662         1961199081185      J     40A     44A     48A     54A     56A     63A     66A     62A     63A     57A     51A     44A      54A    54.0\r",
    "2JP47662         1961199081401      J    4.5A    4.9A    6.4A   10.3A   14.1A   18.9A   24.2A   25.9A   20.8A   13.6A    9.2A    5.8A    13.2A    13.2\r",
};
const char* const kTokyoStation =
    "2JP47662         13541N13946E     53541N13946E  36    36Tokyo                             TOKYO                                         Tokyo                 JAPAN                                             \r";

// Tokyo's normals, the minimum and maximum warmer by warmer deg C (a station of its own: one
// series under two numbers is left out).
WmoElements tokyoElements(std::initializer_list<const char*> leaveOut = {}, double warmer = 0) {
    WmoElements elements;
    for (const char* line : kTokyoNormals) {
        WmoNormalsRecord record;
        EXPECT_TRUE(parseWmoNormalsLine(line, &record));
        bool skip = false;
        for (const char* code : leaveOut) skip = skip || record.code == code;
        if (record.code == "0201" || record.code == "0301") {
            for (double& v : record.values) v += warmer;
        }
        if (!skip) elements[record.code] = record.values;
    }
    return elements;
}

Months constant(double value) {
    Months m;
    m.fill(value);
    return m;
}

TEST(XzLines, UnpacksThroughThePipeLineByLine) {
    // "first line\r\nsecond\n\nlast without end", packed by xz.
    static const char kPacked[] =
        "\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46\x02\x00\x21\x01\x16\x00\x00\x00\x74\x2f\xe5\xa3"
        "\x01\x00\x23\x66\x69\x72\x73\x74\x20\x6c\x69\x6e\x65\x0d\x0a\x73\x65\x63\x6f\x6e\x64\x0a\x0a\x6c"
        "\x61\x73\x74\x20\x77\x69\x74\x68\x6f\x75\x74\x20\x65\x6e\x64\x00\x01\x79\xa0\x48\x38\x79\xfd\xaa"
        "\x00\x01\x3c\x24\x05\x28\x76\x6f\x1f\xb6\xf3\x7d\x01\x00\x00\x00\x00\x04\x59\x5a";
    fixture::TempFolder folder;
    const std::string file = folder.file("lines.xz");
    fixture::writeBytes(file, std::string(kPacked, sizeof kPacked - 1));
    {
        XzLines lines("xz", file);
        ASSERT_TRUE(lines.isOpen());
        std::vector<std::string> read;
        std::string line;
        while (lines.next(&line)) read.push_back(line);
        EXPECT_EQ(read, (std::vector<std::string>{"first line", "second", "", "last without end"}));
        EXPECT_TRUE(lines.finish());
    }
    {
        fixture::writeBytes(folder.file("plain.xz"), "not packed\n");
        XzLines lines("xz", folder.file("plain.xz"));
        std::string line;
        while (lines.next(&line)) {
        }
        EXPECT_FALSE(lines.finish());  // xz reports the bad input
    }
    {
        XzLines lines("xz", folder.file("missing.xz"));
        std::string line;
        EXPECT_FALSE(lines.next(&line));
        EXPECT_FALSE(lines.finish());
    }
    {
        XzLines lines("no-such-program-here", file);
        std::string line;
        EXPECT_FALSE(lines.next(&line));
        EXPECT_FALSE(lines.finish());
    }
    // A name that looks like an option or holds shell characters is only ever a file name.
    {
        XzLines lines("xz", "-dc; touch " + folder.file("escaped"));
        std::string line;
        while (lines.next(&line)) {
        }
        EXPECT_FALSE(lines.finish());
        EXPECT_FALSE(std::filesystem::exists(folder.file("escaped")));
    }
}

TEST(WmoNormals, ValueFieldsAndSpecialCodes) {
    struct Case {
        const char* field;
        bool traceAsZero;
        double expected;  // NaN: missing
        char testFailure = 'A';
    };
    const double missing = std::nan("");
    const Case cases[] = {
        {"   12.0", false, 12.0},
        {"  -3.5", false, -3.5},
        {"     52", false, 52.0},
        {"-9999.9", false, missing},
        {" -99999", false, missing},
        {"  -9999", false, missing},
        {"88888.8", true, 0.0},
        {"88888.8", false, missing},
        {"8888888", true, 0.0},
        {"-9797.9", true, 0.0},
        {" -97979", false, missing},
        {"       ", false, missing},
        {"  12.0A", false, missing},
        {"abc", false, missing},
        // A fill that failed a test is missing; a value that failed one, or a fill that passed
        // (a sea-level pressure of 999.9 hPa), is read as it is.
        {.field = "  999.9", .traceAsZero = true, .expected = missing, .testFailure = 'E'},
        {.field = " 9999.9", .traceAsZero = false, .expected = missing, .testFailure = 'M'},
        {.field = "   99.9", .traceAsZero = false, .expected = missing, .testFailure = 'I'},
        {.field = "   9999", .traceAsZero = false, .expected = missing, .testFailure = 'C'},
        {.field = "  999.9", .traceAsZero = false, .expected = 999.9, .testFailure = 'A'},
        {.field = "  999.9", .traceAsZero = false, .expected = 999.9, .testFailure = ' '},
        {.field = "  190.6", .traceAsZero = true, .expected = 190.6, .testFailure = 'E'},
        {.field = "    9.9", .traceAsZero = true, .expected = 9.9, .testFailure = 'E'},
        {.field = "  989.9", .traceAsZero = false, .expected = 989.9, .testFailure = 'E'},
        {.field = " 99.9.9", .traceAsZero = false, .expected = missing, .testFailure = 'E'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.testFailure);
        const double value = parseWmoValue(c.field, c.traceAsZero, c.testFailure);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(value)) << value;
        } else {
            EXPECT_EQ(value, c.expected);
        }
    }
}

// Passo della Cisa's rain (allnorms.dat): November and December 999.9 with the code "E", a fill
// that failed the internal consistency test; October's 190.6 passed.
TEST(WmoNormals, AFailedFillIsReadAsMissing) {
    WmoNormalsRecord record;
    ASSERT_TRUE(
        parseWmoNormalsLine("6IY16124         1961199080615      M  139.0A  116.1A  128.4A  143.8A  113.4A   "
                            "98.7A   49.2A   80.8A  103.6A  190.6A  999.9E  999.9E -9999.9A  3163.4\r",
                            &record));
    const double expected[10] = {139.0, 116.1, 128.4, 143.8, 113.4, 98.7, 49.2, 80.8, 103.6, 190.6};
    for (std::size_t m = 0; m < 10; ++m) EXPECT_EQ(record.values[m], expected[m]) << m;
    EXPECT_TRUE(std::isnan(record.values[10]));
    EXPECT_TRUE(std::isnan(record.values[11]));
    EXPECT_EQ(record.failedFills, "November 999.9 \"E\", December 999.9 \"E\"");
    // The code beside each month is kept, for the rules that judge a value that failed a test.
    EXPECT_EQ(std::string(record.testFailures.begin(), record.testFailures.end()), "AAAAAAAAAAEE");
    ASSERT_TRUE(parseWmoNormalsLine(kTokyoNormals[2], &record));
    EXPECT_EQ(record.failedFills, "");
}

TEST(WmoNormals, RecordsAreReadByColumn) {
    WmoNormalsRecord record;
    ASSERT_TRUE(parseWmoNormalsLine(kTokyoNormals[2], &record));
    EXPECT_EQ(record.stationKey, "2JP47662         ");
    EXPECT_EQ(record.code, "0615");
    EXPECT_EQ(record.qualifier, "");
    EXPECT_EQ(record.values[0], 45.1);
    EXPECT_EQ(record.values[11], 45.7);

    // Rain with a trace month and a missing month; an LF-only line.
    std::string line = kTokyoNormals[2];
    line.replace(45, 8, "88888.8A");
    line.replace(53, 8, "-9999.9A");
    line.pop_back();
    ASSERT_TRUE(parseWmoNormalsLine(line, &record));
    EXPECT_EQ(record.values[1], 0.0);
    EXPECT_TRUE(std::isnan(record.values[2]));
    EXPECT_FALSE(isComplete(record.values));

    EXPECT_FALSE(parseWmoNormalsLine(std::string(kTokyoNormals[0]).substr(0, 120), &record));
    EXPECT_FALSE(parseWmoNormalsLine("", &record));
}

TEST(WmoNormals, StationPositionsNamesAndFallbacks) {
    WmoStation station;
    ASSERT_TRUE(parseWmoStationLine(kTokyoStation, &station));
    EXPECT_EQ(station.region, 2);
    EXPECT_EQ(station.countryCode, "JP");
    EXPECT_EQ(station.wmoNumber, "47662");
    EXPECT_FALSE(station.pseudoNumber);
    EXPECT_TRUE(station.hasPosition());
    ASSERT_TRUE(station.memberPosition && station.publicationPosition);
    EXPECT_NEAR(station.memberPosition->latitude, 35 + 41 / 60.0, 1e-9);
    EXPECT_NEAR(station.memberPosition->longitude, 139 + 46 / 60.0, 1e-9);
    EXPECT_NEAR(station.publicationPosition->latitude, 35 + 41 / 60.0, 1e-9);
    EXPECT_EQ(station.memberElevation, 5);
    EXPECT_EQ(station.publicationElevation, 36);
    EXPECT_EQ(station.printedName, "Tokyo");
    EXPECT_EQ(station.countryName, "JAPAN");

    // Both fields are kept as they are, south and west negative.
    std::string line = kTokyoStation;
    line.replace(18, 11, "0957N03353E");
    line.replace(35, 11, "0957S03353E");
    ASSERT_TRUE(parseWmoStationLine(line, &station));
    ASSERT_TRUE(station.memberPosition && station.publicationPosition);
    EXPECT_NEAR(station.memberPosition->latitude, 9 + 57 / 60.0, 1e-9);
    EXPECT_NEAR(station.publicationPosition->latitude, -(9 + 57 / 60.0), 1e-9);
    EXPECT_NEAR(station.publicationPosition->longitude, 33 + 53 / 60.0, 1e-9);

    // No position from the Member: that of WMO Publication No. 9 alone.
    line.replace(18, 11, std::string(11, ' '));
    line.replace(35, 11, "3352S07045W");
    line.replace(29, 6, "      ");
    ASSERT_TRUE(parseWmoStationLine(line, &station));
    EXPECT_TRUE(station.hasPosition());
    EXPECT_FALSE(station.memberPosition);
    ASSERT_TRUE(station.publicationPosition);
    EXPECT_NEAR(station.publicationPosition->latitude, -(33 + 52 / 60.0), 1e-9);
    EXPECT_NEAR(station.publicationPosition->longitude, -(70 + 45 / 60.0), 1e-9);
    EXPECT_FALSE(station.memberElevation);
    EXPECT_EQ(station.publicationElevation, 36);

    // No position at all; a pseudo number.
    line.replace(35, 11, std::string(11, ' '));
    line.replace(3, 5, "47000");
    ASSERT_TRUE(parseWmoStationLine(line, &station));
    EXPECT_FALSE(station.hasPosition());
    EXPECT_TRUE(station.pseudoNumber);

    // Malformed positions.
    double lat = 0, lon = 0;
    EXPECT_FALSE(parseWmoPosition("3561N", "13946E", &lat, &lon));  // 61 minutes
    EXPECT_FALSE(parseWmoPosition("3541X", "13946E", &lat, &lon));
    EXPECT_FALSE(parseWmoPosition("9100N", "13946E", &lat, &lon));
    EXPECT_FALSE(parseWmoStationLine("8XX12345", &station));
}

TEST(DwdNormals, CsvRowsStationsAndNormals) {
    EXPECT_EQ(splitCsv("03318,\"Blackpool, Squires Gate\",53.78,-3.02,10,United Kingdom"),
              (std::vector<std::string>{"03318", "Blackpool, Squires Gate", "53.78", "-3.02", "10", "United Kingdom"}));
    EXPECT_EQ(splitCsv("a,\"say \"\"hi\"\"\",,c\r"), (std::vector<std::string>{"a", "say \"hi\"", "", "c"}));

    DwdStation station;
    ASSERT_TRUE(parseDwdStationLine("33815,Chisinau,47.02,28.98,173,\"Moldova, Rep. Of\"", &station));
    EXPECT_EQ(station.wmoId, "33815");
    EXPECT_EQ(station.country, "Moldova, Rep. Of");
    EXPECT_DOUBLE_EQ(station.latitude, 47.02);
    EXPECT_EQ(station.elevation, 173);
    ASSERT_TRUE(parseDwdStationLine("99999,unknown station,,,,", &station));
    EXPECT_FALSE(station.hasPosition);
    EXPECT_FALSE(parseDwdStationLine("wmo_id,name,latitude,longitude,elevation_m,country", &station));

    std::map<std::string, DwdNormals> normals;
    EXPECT_FALSE(addDwdNormalsRow("wmo_id,period,month,tmin_c,tmax_c,tmean_c,rain_mm,vapour_pressure_hpa", &normals));
    ASSERT_TRUE(addDwdNormalsRow("94326,1961-1990,1,21.3,36.2,28.7,42,12.4", &normals));
    ASSERT_TRUE(addDwdNormalsRow("94326,1961-1990,2,20.7,35.1,27.9,,12.5\r", &normals));
    EXPECT_FALSE(addDwdNormalsRow("94326,1981-2010,3,17.4,32.4,24.9,52,11.5", &normals));  // another period
    EXPECT_FALSE(addDwdNormalsRow("94326,1961-1990,13,17.4,32.4,24.9,52,11.5", &normals));
    const DwdNormals& n = normals.at("94326");
    EXPECT_EQ(n.period, "1961-1990");
    EXPECT_EQ(n.tmin[0], 21.3);
    EXPECT_EQ(n.vapourPressure[1], 12.5);
    EXPECT_TRUE(std::isnan(n.rain[1]));
    EXPECT_TRUE(std::isnan(n.tmax[2]));
}

// The rows of the extract's quality flags that list a rain normal only against the station's own
// WMO 1961-1990 normal of the month (rows of quality_flags.csv, one with its CR LF line end), beside
// those of other rules.
TEST(DwdNormals, RainFlaggedOnlyAgainstTheWmoNormalIsToldApart) {
    const struct {
        const char* row;
        int month;  // 0-11; -1 where the row is another flag
    } cases[] = {
        {.row = "normals,68368,1961-1990,11,rain_mm,117,11.0,more than 10x the WMO 1961-1990 normal (possibly 0.1 mm "
                "units)",
         .month = 10},
        {.row = "normals,16045,1961-1990,1,rain_mm,891,89.1,more than 4x and 300 mm above the WMO 1961-1990 normal",
         .month = 0},
        {.row = "normals,84135,1961-1990,2,rain_mm,2,114.7,less than 0.1x the WMO 1961-1990 normal\r", .month = 1},
        {.row = "normals,16052,1961-1990,1,rain_mm,109,0.0,more than 10x the median of 2003-2021 monthly reports "
                "(possibly 0.1 mm units)",
         .month = -1},
        {.row = "normals,02287,1961-1990,2,tmin_c,-18.4,-8.4,differs by more than 8 degC from the median of this "
                "station-month in 2003-2021",
         .month = -1},
        {.row = "monthly,48940,2012,7,rain_mm,2984,265.6,more than 10x the WMO 1961-1990 normal (possibly 0.1 mm "
                "units)",
         .month = -1},
        {.row = "monthly,63740,2017,7,rain_mm,326,17.6,more than 10x the WMO 1961-1990 normal of station 63741 (19 "
                "km away) (possibly 0.1 mm units)",
         .month = -1},
        // Jan Smuts's row with a month that is none.
        {.row = "normals,68368,1961-1990,13,rain_mm,117,11.0,more than 10x the WMO 1961-1990 normal (possibly 0.1 mm "
                "units)",
         .month = -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        std::string id;
        int month = -1;
        EXPECT_EQ(dwdRainFlaggedAgainstWmo(c.row, &id, &month), c.month >= 0);
        if (c.month < 0) continue;
        EXPECT_EQ(id, std::string(c.row).substr(8, 5));
        EXPECT_EQ(month, c.month);
    }
}

// The table of stated elevations as data/SOURCES.md holds it: a Markdown table inside a list
// item, among other tables; and the documents whose table the build cannot read, with the line.
TEST(StatedElevations, TheTableIsReadFromTheDocument) {
    const std::string header = std::string(kStatedElevationsHeader);
    const std::string separator = "|---|---|---|---|---|";
    const std::string before =
        "# Sources\n\n| key | station | elevation | airport | kept |\n|---|---|---|---|---|\n"
        "| 16020 | Bolzano | 1461 m | Bolzano Airport | the airport's |\n\n";
    const struct {
        const char* what;
        std::string markdown;
        std::map<std::int32_t, int> metres;  // of the rows read
        std::string error;
    } cases[] = {
        {.what = "indented in a list item, a paragraph after it",
         .markdown = before + "- Elevations:\n\n  " + header + "\n  " + separator +
                     "\n  | 67413 | Mbala | Zambia | 1590 m | the neighbours' lapse rate |\n"
                     "  |37895|Khankendi|Azerbaijan|610 m|Stepanakert Air Base (UB13), 7.8 km away|\n"
                     "  | 1000123 | Below The Sea | Nowhere | -12 m | a reference |\n\n  Then a paragraph.\n",
         .metres = {{67413, 1590}, {37895, 610}, {1000123, -12}},
         .error = ""},
        {.what = "the table ends the document",
         .markdown = header + "\n" + separator + "\n",
         .metres = {},
         .error = ""},
        {.what = "no such table",
         .markdown = before,
         .metres = {},
         .error = "no table headed \"| key | station | country | elevation | reference |\""},
        {.what = "two such tables",
         .markdown = header + "\n" + separator + "\n\n" + header + "\n" + separator + "\n",
         .metres = {},
         .error = "line 4: a second table headed \"| key | station | country | elevation | reference |\""},
        {.what = "no separator row under the header",
         .markdown = header + "\n| 67413 | Mbala | Zambia | 1590 m | lapse |\n",
         .metres = {},
         .error = "line 2: no row |---|---|...| below the header"},
        {.what = "a row of four cells",
         .markdown = header + "\n" + separator + "\n| 67413 | Mbala | 1590 m | lapse |\n",
         .metres = {},
         .error = "line 3: a row of 4 cells where the table has 5"},
        {.what = "a key that is no whole number",
         .markdown = header + "\n" + separator + "\n| 6741x | Mbala | Zambia | 1590 m | lapse |\n",
         .metres = {},
         .error = "line 3: the key \"6741x\" is no whole number"},
        {.what = "an elevation without its unit",
         .markdown = header + "\n" + separator + "\n| 67413 | Mbala | Zambia | 1590 | lapse |\n",
         .metres = {},
         .error = "line 3: the elevation \"1590\" is no whole number of metres (such as \"1384 m\")"},
        {.what = "an elevation of a tenth of a metre",
         .markdown = header + "\n" + separator + "\n| 67413 | Mbala | Zambia | 1590.5 m | lapse |\n",
         .metres = {},
         .error = "line 3: the elevation \"1590.5 m\" is no whole number of metres (such as \"1384 m\")"},
        {.what = "an empty reference",
         .markdown = header + "\n" + separator + "\n| 67413 | Mbala | Zambia | 1590 m |  |\n",
         .metres = {},
         .error = "line 3: the station or the reference is empty"},
        {.what = "a key given twice",
         .markdown = header + "\n" + separator +
                     "\n| 67413 | Mbala | Zambia | 1590 m | lapse |\n| 67413 | Mbala | Zambia | 1600 m | lapse |\n",
         .metres = {},
         .error = "line 4: the key 67413 is given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::int32_t, StatedElevation> table;
        std::string error;
        EXPECT_EQ(readStatedElevations(c.markdown, &table, &error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) continue;
        std::map<std::int32_t, int> metres;
        for (const auto& [key, row] : table) metres[key] = row.metres;
        EXPECT_EQ(metres, c.metres);
    }
    std::map<std::int32_t, StatedElevation> table;
    std::string error;
    ASSERT_TRUE(readStatedElevations(cases[0].markdown, &table, &error)) << error;
    EXPECT_EQ(table.at(37895).station, "Khankendi");
    EXPECT_EQ(table.at(37895).country, "Azerbaijan");
    EXPECT_EQ(table.at(37895).reference, "Stepanakert Air Base (UB13), 7.8 km away");
}

TEST(Humidity, DerivationFromVapourPressureAndMeanHumidity) {
    struct Case {
        double tmin, tmax, e, a, b, at9am, at3pm;
    };
    // Reference values computed by hand from es(T) = 6.1078 exp(17.27 T / (T + 237.3)).
    const Case cases[] = {
        {10, 20, 10, 0.50, 0.20, 58.641, 48.451},
        {-5, 5, 3, 0.50, 0.20, 49.118, 39.591},
        {20, 30, 35, 0.50, 0.20, 100.0, 92.597},  // capped at 100
        {10, 20, vapourPressureFromMeanHumidity(70, 10, 20), 0.55, 0.10, 70.878, 56.803},
    };
    for (const Case& c : cases) {
        const HumidityPair pair = deriveHumidity(c.tmin, c.tmax, c.e, c.a, c.b);
        EXPECT_NEAR(pair.at9am, c.at9am, 0.001);
        EXPECT_NEAR(pair.at3pm, c.at3pm, 0.001);
    }
    EXPECT_NEAR(saturationVapourPressure(0), 6.1078, 1e-9);
    EXPECT_NEAR(saturationVapourPressure(20), 23.382, 0.001);
}

TEST(Humidity, TokyoFromItsVapourPressureMatchesThePublishedDerivation) {
    const WmoElements elements = tokyoElements({"1179", "1185"});
    StationHumidity humidity;
    ASSERT_TRUE(wmoHumidity(elements, elements.at("0301"), elements.at("0201"), &humidity));
    EXPECT_EQ(humidity.origin, HumidityOrigin::VapourPressure);
    const int at9am[] = {50, 54, 57, 64, 65, 72, 74, 71, 72, 67, 62, 54};
    const int at3pm[] = {42, 45, 49, 54, 56, 64, 66, 63, 64, 59, 54, 46};
    // The published values are whole percent; ours are kept to a tenth.
    for (std::size_t m = 0; m < 12; ++m) {
        EXPECT_NEAR(humidity.at9am[m], at9am[m], 0.55) << m;
        EXPECT_NEAR(humidity.at3pm[m], at3pm[m], 0.55) << m;
    }
}

TEST(Humidity, BestSourceIsChosen) {
    const Months tmin = constant(10), tmax = constant(20);
    Months oneMissing = constant(60);
    oneMissing[5] = std::nan("");
    struct Case {
        const char* description;
        WmoElements elements;
        bool found;
        HumidityOrigin origin;
        double at9am0;
    };
    const Case cases[] = {
        {"measured first", {{"1179", constant(61)}, {"1185", constant(41)}, {"1401", constant(10)}}, true,
         HumidityOrigin::Measured, 61},
        {"3 pm incomplete: vapour pressure", {{"1179", constant(61)}, {"1185", oneMissing}, {"1401", constant(10)}},
         true, HumidityOrigin::VapourPressure, 58.6},
        {"second vapour pressure code", {{"1401", oneMissing}, {"1469", constant(10)}}, true,
         HumidityOrigin::VapourPressure, 58.6},
        {"mean humidity", {{"1194", constant(70)}, {"0501", constant(5)}}, true, HumidityOrigin::MeanHumidity, 70.9},
        {"dew point", {{"0501", constant(6.97)}}, true, HumidityOrigin::DewPoint, 58.6},
        {"daily maximum and minimum", {{"1109", constant(90)}, {"1110", constant(50)}}, true,
         HumidityOrigin::MaxMinHumidity, 70.9},
        {"nothing complete", {{"1179", oneMissing}, {"1101", oneMissing}, {"1109", constant(90)}}, false,
         HumidityOrigin::Unknown, 0},
        {"none", {}, false, HumidityOrigin::Unknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        StationHumidity humidity;
        ASSERT_EQ(wmoHumidity(c.elements, tmin, tmax, &humidity), c.found);
        if (!c.found) continue;
        EXPECT_EQ(humidity.origin, c.origin);
        EXPECT_NEAR(humidity.at9am[0], c.at9am0, 0.051);
    }
}

TEST(Humidity, GarbledSourcesArePassedOver) {
    const Months tmin = constant(10), tmax = constant(20);
    Months garbled = constant(10);
    garbled[7] = 1.0;  // a decimal point lost in August
    Months spike = constant(70);
    spike[9] = 100;    // within a factor of 3: a real wet month may do this
    EXPECT_FALSE(isSmoothRatio(garbled, kLargestHumidityRatio));
    EXPECT_TRUE(isSmoothRatio(spike, kLargestHumidityRatio));
    Months wrongUnits = constant(1.2);  // vapour pressure ten times too small all year

    StationHumidity humidity;
    ASSERT_TRUE(wmoHumidity({{"1401", garbled}, {"1101", constant(70)}}, tmin, tmax, &humidity));
    EXPECT_EQ(humidity.origin, HumidityOrigin::MeanHumidity);
    ASSERT_TRUE(wmoHumidity({{"1401", wrongUnits}, {"1101", constant(70)}}, tmin, tmax, &humidity));
    EXPECT_EQ(humidity.origin, HumidityOrigin::MeanHumidity);
    EXPECT_FALSE(humidityFromVapourPressure(wrongUnits, tmin, tmax, &humidity));
    EXPECT_FALSE(humidityFromVapourPressure(garbled, tmin, tmax, &humidity));

    // Temperatures: a month far from both neighbours is garbled; a steep real season is not.
    const Months yakutsk = {-38.6, -33.8, -20.1, -4.8, 7.5, 16.4, 19.5, 15.2, 6.1, -7.8, -27.0, -37.6};
    EXPECT_TRUE(isSmoothTemperature(yakutsk, kLargestTemperatureStep));
    Months lostSign = yakutsk;
    lostSign[0] = 38.6;
    EXPECT_FALSE(isSmoothTemperature(lostSign, kLargestTemperatureStep));
}

// Harare (Kutsaga)'s DWD normals of 2001-2006: temperatures and a garbled vapour pressure.
const Months kHarareTmin = {15.5, 15.5, 14.5, 12.9, 9.8, 7.6, 6.9, 8.6, 11.5, 14.1, 15.4, 15.7};
const Months kHarareTmax = {26.0, 26.3, 26.4, 25.5, 23.6, 21.5, 21.4, 23.8, 27.0, 28.4, 27.4, 26.4};
const Months kHarareVapour = {12.2, 19.5, 18.8, 10.4, 12.5, 10.5, 9.3, 10.4, 11.6, 7.9, 16.3, 9.2};

TEST(Humidity, ASeriesThatZigZagsIsPassedOver) {
    // A month more than 15 points above or below both its neighbours, beyond the allowance.
    const Months smooth = {78, 78, 76, 70, 62, 58, 54, 50, 46, 50, 60, 72};
    const struct {
        const char* what;
        std::vector<std::pair<std::size_t, double>> changed;  // months set otherwise than smooth
        double allowance = 0;
        int month = -1;
    } cases[] = {
        {.what = "smooth", .changed = {}},
        {.what = "16 below both", .changed = {{5, 38}}, .month = 5},
        {.what = "15 below the lower neighbour", .changed = {{5, 39}}},
        {.what = "16 above both", .changed = {{7, 70.1}}, .month = 7},
        {.what = "December between November and January", .changed = {{11, 40}}, .month = 11},
        {.what = "January between December and February", .changed = {{0, 95}}, .month = 0},
        {.what = "a steep season is no zig-zag", .changed = {{4, 30}, {5, 30}, {6, 30}}},
        {.what = "within what the rounding can make", .changed = {{5, 38}}, .allowance = 1},
        {.what = "beyond it", .changed = {{5, 34}}, .allowance = 1, .month = 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Months series = smooth;
        for (const auto& [m, value] : c.changed) series[m] = value;
        EXPECT_EQ(zigZagMonth(series, constant(c.allowance)), c.month);
    }

    // Harare's 9 am humidity from its garbled vapour pressure: 78 % in March, 47 % in April,
    // 66 % in May (e over es at Tmin + DTR / 2), which the factor of three lets through.
    EXPECT_TRUE(isSmoothRatio(kHarareVapour, kLargestHumidityRatio));
    StationHumidity humidity;
    EXPECT_FALSE(humidityFromVapourPressure(kHarareVapour, kHarareTmin, kHarareTmax, &humidity));
    EXPECT_EQ(humidity.passedOver, "vapour pressure: 9 am humidity of April 47 % (78 and 66 beside it)");

    // A cold station's vapour pressure in whole hPa: 1 and 2 hPa are 62 % and 100 % at 9 am at
    // -17 deg C (es 1.61 hPa), but half a hPa is 31 points there: kept. In tenths it is garbled.
    const Months tmin = constant(-22), tmax = constant(-12);
    const Months wholeHpa = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
    StationHumidity cold;
    ASSERT_TRUE(humidityFromVapourPressure(wholeHpa, tmin, tmax, &cold));
    EXPECT_NEAR(cold.at9am[0], 62.1, 0.1);
    EXPECT_EQ(cold.at9am[1], 100.0);
    EXPECT_TRUE(cold.passedOver.empty());
    Months tenths = wholeHpa;
    tenths[0] = 1.1;
    EXPECT_FALSE(humidityFromVapourPressure(tenths, tmin, tmax, &cold));

    // Measured normals that zig-zag: the vapour pressure next, and what was passed over is told.
    Months measured9am = constant(60), measured3pm = constant(45);
    measured9am[10] = 90;
    StationHumidity next;
    ASSERT_TRUE(wmoHumidity({{"1179", measured9am}, {"1185", measured3pm}, {"1401", constant(10)}}, constant(10),
                            constant(20), &next));
    EXPECT_EQ(next.origin, HumidityOrigin::VapourPressure);
    EXPECT_EQ(next.passedOver, "measured: 9 am humidity of November 90 % (60 and 60 beside it)");
    // Mean humidity that zig-zags at 3 pm, with nothing after it.
    Months mean = constant(60);
    mean[2] = 30;
    EXPECT_FALSE(wmoHumidity({{"1101", mean}}, constant(10), constant(20), &next));
}

TEST(DwdNormals, ObservedVapourPressureStandsInForANormalPassedOver) {
    // Harare (Kutsaga)'s monthly reports: the medians 19.1 ... 18.1 hPa of 2003-2021, five
    // years a month; 2010's are flagged, one year of October is missing.
    const Months reported = {19.1, 18.3, 17.8, 15.2, 11.6, 9.9, 8.7, 8.8, 10.1, 12.5, 15.0, 18.1};
    const std::set<std::string> flagged = {"67775,2010,1", "67775,2010,2"};
    MonthlyValues observed;
    EXPECT_FALSE(addDwdMonthlyVapourPressure("67775,2004,1,15.5,26.0,21.1,189,", flagged, &observed));
    EXPECT_FALSE(addDwdMonthlyVapourPressure("67775,2010,1,15.5,26.0,21.1,189,1.9", flagged, &observed));
    for (int year = 2004; year < 2009; ++year) {
        for (std::size_t m = 0; m < 12; ++m) {
            if (m == 9 && year == 2008) continue;
            char line[96];
            std::snprintf(line, sizeof line, "67775,%d,%zu,15.0,26.0,20.0,100,%.1f", year, m + 1,
                          reported[m] + 0.5 * (year - 2006));
            ASSERT_TRUE(addDwdMonthlyVapourPressure(line, flagged, &observed));
        }
    }
    const Months medians = medianByMonth(observed.at("67775"), kLeastObservedYears);
    for (std::size_t m = 0; m < 12; ++m) {
        if (m == 9) {
            EXPECT_TRUE(std::isnan(medians[m]));  // four years
        } else {
            EXPECT_NEAR(medians[m], reported[m], 1e-9) << m;
        }
    }

    SourceData s;
    DwdNormals harare;
    harare.period = "2001-2006";
    harare.tmin = kHarareTmin;
    harare.tmax = kHarareTmax;
    harare.rain = {189, 143, 92, 41, 14, 4, 2, 3, 8, 33, 92, 169};
    harare.vapourPressure = kHarareVapour;
    s.dwdStations["67775"] = DwdStation{"67775", "Harare (Kutsaga)", "Zimbabwe", true, -17.93, 31.09, true, 1480};
    s.dwdNormals["67775"] = harare;
    s.dwdObservedVapourPressure["67775"] = reported;
    // The same station's twin without reports enough: left out.
    s.dwdStations["67776"] = s.dwdStations["67775"];
    s.dwdStations["67776"].wmoId = "67776";
    s.dwdNormals["67776"] = harare;
    s.dwdObservedVapourPressure["67776"] = medians;
    BuildReport report;
    const std::vector<LocationToWrite> locations = buildLocations(s, CountryOutlines(), PlaceReferences(), &report);
    ASSERT_EQ(locations.size(), 1u);
    const LocationData& r = locations[0].record;
    EXPECT_EQ(r.key, 67775);
    EXPECT_EQ(r.humidityOrigin, HumidityOrigin::ReportedVapourPressure);
    EXPECT_EQ(locations[0].period, "2001-2006; humidity 2003-2021");
    // Worked by hand from the published derivation, es(T) = 6.1078 exp(17.27 T / (T + 237.3)),
    // T9 = Tmin + 0.5 DTR, T3 = Tmax - 0.2 DTR, RH = 100 e / es(T), e the reports' median:
    //   Jan  T9 = 15.5 + 0.5 x 10.5 = 20.75, es = 24.49, 100 x 19.1 / 24.49 = 77.99;
    //        T3 = 26.0 - 0.2 x 10.5 = 23.90, es = 29.66, 100 x 19.1 / 29.66 = 64.40
    //   Feb  T9 20.90 es 24.72 -> 74.04;  T3 24.14 es 30.09 -> 60.82  (e 18.3)
    //   Mar  T9 20.45 es 24.04 -> 74.04;  T3 24.02 es 29.87 -> 59.58  (e 17.8)
    //   Apr  T9 19.20 es 22.25 -> 68.32;  T3 22.98 es 28.06 -> 54.17  (e 15.2)
    //   May  T9 16.70 es 19.01 -> 61.02;  T3 20.84 es 24.63 -> 47.10  (e 11.6)
    //   Jun  T9 14.55 es 16.57 -> 59.76;  T3 18.72 es 21.59 -> 45.85  (e 9.9)
    //   Jul  T9 14.15 es 16.14 -> 53.90;  T3 18.50 es 21.30 -> 40.85  (e 8.7)
    //   Aug  T9 16.20 es 18.42 -> 47.78;  T3 20.76 es 24.50 -> 35.91  (e 8.8)
    //   Sep  T9 19.25 es 22.32 -> 45.25;  T3 23.90 es 29.66 -> 34.05  (e 10.1)
    //   Oct  T9 21.25 es 25.25 -> 49.50;  T3 25.54 es 32.71 -> 38.21  (e 12.5)
    //   Nov  T9 21.40 es 25.49 -> 58.85;  T3 25.00 es 31.68 -> 47.35  (e 15.0)
    //   Dec  T9 21.05 es 24.95 -> 72.56;  T3 24.26 es 30.31 -> 59.72  (e 18.1)
    // The base keeps a tenth of a percent.
    const double at9am[12] = {77.99, 74.04, 74.04, 68.32, 61.02, 59.76, 53.90, 47.78, 45.25, 49.50, 58.85, 72.56};
    const double at3pm[12] = {64.40, 60.82, 59.58, 54.17, 47.10, 45.85, 40.85, 35.91, 34.05, 38.21, 47.35, 59.72};
    for (std::size_t m = 0; m < 12; ++m) {
        EXPECT_NEAR(r.humidity9am[m], at9am[m], 0.06) << m;
        EXPECT_NEAR(r.humidity3pm[m], at3pm[m], 0.06) << m;
    }
    EXPECT_EQ(report.withoutHumidity, 1);
    EXPECT_EQ(report.humidityPassedOver,
              (std::vector<std::string>{"67775 Harare (Kutsaga) (Zimbabwe): vapour pressure: 9 am humidity of April "
                                        "47 % (78 and 66 beside it); took vapour pressure of its reports of 2003-2021",
                                        "67776 Harare (Kutsaga): vapour pressure: 9 am humidity of April 47 % (78 and "
                                        "66 beside it); left out, without another humidity measure"}));
}

TEST(DwdNormals, RainNormalsAreComparedWithTheObservations) {
    std::map<std::string, std::array<std::vector<double>, 12>> observed;
    EXPECT_FALSE(addDwdMonthlyRain("wmo_id,year,month,tmin_c,tmax_c,tmean_c,rain_mm,vapour_pressure_hpa", &observed));
    EXPECT_FALSE(addDwdMonthlyRain("13615,2004,1,1.0,11.0,6.0,,7.0", &observed));  // no rain
    for (int year = 2004; year < 2009; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const std::string line = "13615," + std::to_string(year) + "," + std::to_string(month) +
                                     ",1.0,11.0,6.0," + std::to_string(100 + 10 * (year - 2004) - (month == 7 ? 90 : 0)) + ",7.0";
            ASSERT_TRUE(addDwdMonthlyRain(line, &observed));
        }
    }
    const Months medians = medianRain(observed.at("13615"));
    EXPECT_EQ(medians[0], 120);
    EXPECT_EQ(medians[6], 30);

    EXPECT_TRUE(rainAgreesWithObservations(constant(110), medians));
    Months tenths = constant(1100);  // normals in 0.1 mm
    EXPECT_FALSE(rainAgreesWithObservations(tenths, medians));
    Months oneMonth = constant(110);
    oneMonth[6] = 400;  // garbled July: above 4 x 30 + 100
    EXPECT_FALSE(rainAgreesWithObservations(oneMonth, medians));
    EXPECT_FALSE(rainAgreesWithObservations(constant(20), medians));  // annual total over 4 times too small
    EXPECT_TRUE(rainAgreesWithObservations(constant(40), medians));   // a dry climate's skewed medians
    Months partly = medians;
    partly[3] = std::nan("");  // no observations in April: the months observed still count
    EXPECT_FALSE(rainAgreesWithObservations(tenths, partly));
    EXPECT_TRUE(rainAgreesWithObservations(constant(40), partly));  // no annual comparison
    Months none;
    none.fill(std::nan(""));
    EXPECT_TRUE(rainAgreesWithObservations(tenths, none));
}

TEST(Names, TitleCaseStatesContinents) {
    const std::pair<const char*, const char*> titles[] = {
        {"BIRMINGHAM/WSFO", "Birmingham/Wsfo"},
        {"UNITED STATES OF AMERICA", "United States of America"},
        {"IRAN, ISLAMIC REPUBLIC OF", "Iran, Islamic Republic of"},
        {"OF MICE", "Of Mice"},
        {"ST. JOHN'S", "St. John's"},
        {"RUSSIAN FEDERATION (ASIA)", "Russian Federation (Asia)"},
    };
    for (const auto& [in, out] : titles) EXPECT_EQ(titleCase(in), out) << in;

    struct StateCase {
        const char* name;
        const char* kind;
        const char* state;
        const char* rest;
    };
    const StateCase states[] = {
        {"SELMA, AL", "US", "Alabama", "SELMA"},
        {"Bettles AK", "US", "Alaska", "Bettles"},
        {"TUSCALOOSA FAA, AP, AL", "US", "Alabama", "TUSCALOOSA FAA, AP"},
        {"GOLDEN , BC", "CN", "British Columbia", "GOLDEN"},
        {"Alice Springs/NT", "AU", "Northern Territory", "Alice Springs"},
        {"Sydney/NSW", "AU", "New South Wales", "Sydney"},
        {"Victoria Marine", "CN", "", "Victoria Marine"},
        {"SELMA, AL", "", "", "SELMA, AL"},
        {"PARIS XX", "US", "", "PARIS XX"},
        {"CAL", "US", "", "CAL"},
    };
    for (const StateCase& c : states) {
        SCOPED_TRACE(c.name);
        std::string rest;
        EXPECT_EQ(splitState(c.name, c.kind, &rest), c.state);
        EXPECT_EQ(rest, c.rest);
    }

    EXPECT_EQ(continentOfRegion(1), "Africa");
    EXPECT_EQ(continentOfRegion(7), "Antarctica");
    EXPECT_EQ(continentOfRegion(8), "");
    EXPECT_EQ(regionOfBlock(6), 6);
    EXPECT_EQ(regionOfBlock(27), 6);
    EXPECT_EQ(regionOfBlock(47), 2);
    EXPECT_EQ(regionOfBlock(63), 1);
    EXPECT_EQ(regionOfBlock(89), 7);
    EXPECT_EQ(regionOfBlock(94), 5);
}

TEST(Names, CutsNeverBreakAUtf8Character) {
    struct Case {
        const char* text;
        std::size_t limit;
        const char* expected;
    };
    const Case cases[] = {
        {"Short", 20, "Short"},
        {"São Tomé und Príncipe airport", 20, "São Tomé und Prín"},  // 20 bytes exactly
        {"São Tomé und Príncipe", 9, "São Tom"},     // 'é' would be split at 9: left out
        {"Zürich", 2, "Z"},                           // 'ü' would be split
        {"日本東京", 7, "日本"},                        // three-byte characters
        {"😀x", 3, ""},                                // a four-byte character left out whole
        {"exactly20bytes______", 20, "exactly20bytes______"},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string cut = cutUtf8(c.text, c.limit);
        EXPECT_EQ(cut, c.expected);
        EXPECT_LE(cut.size(), c.limit);
    }
    char field[kLocationNameSize];
    copyTextField(field, sizeof field, "Ağrı Dağı Meteoroloji İstasyonu");
    EXPECT_STREQ(field, "Ağrı Dağı Meteor");  // 20 bytes
}

// A small set of sources: each case of the station choice once.
SourceData smallSources() {
    SourceData s;
    WmoStation tokyo;
    EXPECT_TRUE(parseWmoStationLine(kTokyoStation, &tokyo));
    s.wmoStations.push_back(tokyo);
    s.wmoNormals[tokyo.key] = tokyoElements();

    // A US station without humidity of its own, which the DWD normals replace.
    WmoStation yuma = tokyo;
    yuma.key = "4US72280         ";
    yuma.region = 4;
    yuma.countryCode = "US";
    yuma.wmoNumber = "72280";
    yuma.memberName = "YUMA/INTL ARPT, AZ";
    yuma.printedName = "Yuma/Int'l Ap. AZ";
    yuma.countryName = "UNITED STATES OF AMERICA";
    s.wmoStations.push_back(yuma);
    s.wmoNormals[yuma.key] = tokyoElements({"1179", "1185", "1401"}, 1);

    // A US station with mean humidity: kept from the WMO set, state from its name.
    WmoStation tucson = yuma;
    tucson.key = "4US72274         ";
    tucson.wmoNumber = "72274";
    tucson.memberName = "TUCSON/INTL, AZ";
    tucson.printedName = "";
    s.wmoStations.push_back(tucson);
    WmoElements tucsonElements = tokyoElements({"1179", "1185", "1401"}, 2);
    tucsonElements["1101"] = constant(40);
    s.wmoNormals[tucson.key] = tucsonElements;

    // A pseudo-numbered station; a station without position; one without humidity at all.
    WmoStation pseudo = tokyo;
    pseudo.key = "2JP47000 1234567A";
    pseudo.wmoNumber = "47000";
    pseudo.pseudoNumber = true;
    pseudo.printedName = "Nowhere In Particular Far Away";
    s.wmoStations.push_back(pseudo);
    s.wmoNormals[pseudo.key] = tokyoElements({}, 3);
    WmoStation lost = tokyo;
    lost.key = "2JP47001         ";
    lost.wmoNumber = "47001";
    lost.memberPosition.reset();
    lost.publicationPosition.reset();
    s.wmoStations.push_back(lost);
    s.wmoNormals[lost.key] = tokyoElements({}, 4);
    WmoStation dry = tokyo;
    dry.key = "2JP47002         ";
    dry.wmoNumber = "47002";
    s.wmoStations.push_back(dry);
    s.wmoNormals[dry.key] = tokyoElements({"1179", "1185", "1401"}, 5);

    // DWD normals: the Yuma replacement, a station only DWD has (continent and country taken
    // from the WMO stations of the same numbers), a flagged one, one without vapour pressure.
    // Each with a season (January as given), so that no month equals another.
    const auto dwdNormals = [](double tmin, double tmax, double rain, double e) {
        constexpr double kSeason[12] = {0, 0.5, 1.5, 3, 4.5, 5.5, 6, 5.5, 4.5, 3, 1.5, 0.5};
        DwdNormals n;
        n.period = "1981-2010";
        for (std::size_t m = 0; m < 12; ++m) {
            n.tmin[m] = tmin + kSeason[m];
            n.tmax[m] = tmax + kSeason[m];
            n.rain[m] = rain + static_cast<double>(m);
            n.vapourPressure[m] = e;
        }
        return n;
    };
    s.dwdStations["72280"] = DwdStation{"72280", "Yuma", "USA", true, 32.65, -114.6, true, 63};
    s.dwdNormals["72280"] = dwdNormals(10, 30, 5, 8);
    s.dwdStations["47690"] = DwdStation{"47690", "Ōmaezaki Meteorological Obs", "Nippon", true, 34.6, 138.2, true, 44};
    s.dwdStations["47662"] = DwdStation{"47662", "Tokio", "Nippon", true, 35.69, 139.75, true, 23};
    s.dwdNormals["47690"] = dwdNormals(12, 20, 150, 12);
    s.dwdStations["94326"] = DwdStation{"94326", "Alice Springs/NT", "Australia", true, -23.8, 133.89, true, 547};
    s.dwdNormals["94326"] = dwdNormals(13, 29, 24, 9);
    s.dwdStations["94926"] = DwdStation{"94926", "Canberra/ACT", "Australia", true, -35.3, 149.2, true, 577};
    s.dwdNormals["94926"] = dwdNormals(7, 20, 500, 10);
    s.dwdFlagged.insert("94926");
    s.dwdStations["63741"] = DwdStation{"63741", "Nairobi", "Kenya", true, -1.3, 36.75, true, 1798};
    s.dwdNormals["63741"] = dwdNormals(12, 24, 80, std::nan(""));
    return s;
}

TEST(StationChoice, SourcesKeysNamesAndContinents) {
    BuildReport report;
    const std::vector<LocationToWrite> locations =
        buildLocations(smallSources(), CountryOutlines(), PlaceReferences(), &report);
    std::map<std::int32_t, const LocationToWrite*> byKey;
    for (const LocationToWrite& l : locations) byKey[l.record.key] = &l;
    std::vector<std::int32_t> keys;
    for (const auto& [key, l] : byKey) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{47662, 47690, 72274, 72280, 94326, kPseudoKeyBase + 3}));
    EXPECT_EQ(report.wmoUsed, 3);
    EXPECT_EQ(report.dwdUsed, 3);
    EXPECT_EQ(report.dwdInsteadOfWmo, 1);
    EXPECT_EQ(report.withoutPosition, 1);
    EXPECT_EQ(report.withoutHumidity, 2);  // the dry WMO station and Nairobi
    EXPECT_EQ(report.flagged, 1);
    EXPECT_EQ(report.byContinent["Asia"], 3);

    const LocationData& tokyo = byKey.at(47662)->record;
    EXPECT_STREQ(tokyo.name, "Tokyo");
    EXPECT_STREQ(tokyo.state, "nostates");
    EXPECT_STREQ(tokyo.country, "Japan");
    EXPECT_STREQ(tokyo.continent, "Asia");
    EXPECT_EQ(tokyo.code, kCodeWmoNormals);
    EXPECT_EQ(tokyo.humidityOrigin, HumidityOrigin::Measured);
    EXPECT_EQ(tokyo.maxTemperature[7], 30.9f);
    EXPECT_EQ(tokyo.rainfall[5], 185);
    EXPECT_EQ(tokyo.humidity9am[0], 52.0f);
    EXPECT_EQ(tokyo.humidity3pm[0], 40.0f);
    EXPECT_EQ(tokyo.elevation, 5);

    const LocationData& tucson = byKey.at(72274)->record;
    EXPECT_STREQ(tucson.name, "Tucson/Intl");
    EXPECT_STREQ(tucson.state, "Arizona");
    EXPECT_STREQ(tucson.country, "United States of America");
    EXPECT_STREQ(tucson.continent, "North America");
    EXPECT_EQ(tucson.humidityOrigin, HumidityOrigin::MeanHumidity);

    const LocationToWrite& yuma = *byKey.at(72280);
    EXPECT_EQ(yuma.record.code, kCodeDwdNormals);
    EXPECT_EQ(yuma.record.humidityOrigin, HumidityOrigin::VapourPressure);
    EXPECT_STREQ(yuma.record.country, "United States of America");  // DWD's "USA" by the shared number
    EXPECT_EQ(yuma.period, "1981-2010");
    EXPECT_EQ(yuma.record.maxTemperature[0], 30.0f);

    const LocationData& omaezaki = byKey.at(47690)->record;
    EXPECT_STREQ(omaezaki.name, "Ōmaezaki Meteorolog");  // 20 bytes, 'Ō' is two
    EXPECT_STREQ(omaezaki.country, "Japan");  // DWD's "Nippon" is the WMO set's Japan
    EXPECT_STREQ(omaezaki.continent, "Asia");  // block 476 of the WMO set

    const LocationData& alice = byKey.at(94326)->record;
    EXPECT_STREQ(alice.name, "Alice Springs");
    EXPECT_STREQ(alice.state, "Northern Territory");
    EXPECT_STREQ(alice.country, "Australia");  // no WMO station of that country here
    EXPECT_STREQ(alice.continent, "South-West Pacific");  // by block 94
    for (int m = 0; m < 12; ++m) {
        EXPECT_GT(alice.humidity9am[m], alice.humidity3pm[m]);
        EXPECT_TRUE(isPlausible(alice));
    }

    const LocationData& pseudo = byKey.at(kPseudoKeyBase + 3)->record;
    EXPECT_STREQ(pseudo.name, "Nowhere In Particula");
}

// Adds a copy of a WMO station under another number and printed name, at the two fields given,
// with Tokyo's normals, warmer by a fifth of a degree for each number (so that no two are within
// the tenth of one series).
void addWmoStation(SourceData& s, const WmoStation& like, const char* number, const char* name, GeoPoint member,
                   GeoPoint publication) {
    WmoStation station = like;
    station.key = like.key.substr(0, 3) + number + std::string(9, ' ');
    station.wmoNumber = number;
    station.printedName = name;
    station.memberPosition = member;
    station.publicationPosition = publication;
    s.wmoStations.push_back(station);
    s.wmoNormals[station.key] = tokyoElements({}, 0.2 * (std::atoi(number) % 50) + 4);
}

// Japan's outline as a box: lon 129..146, lat 30..46.
const char* const kJapanBox = R"({"type":"Topology","arcs":[[[129,30],[146,30],[146,46],[129,46],[129,30]]],
    "objects":{"countries":{"type":"GeometryCollection","geometries":[
    {"type":"Polygon","arcs":[[0]],"properties":{"name":"Japan"}}]}}})";

TEST(StationChoice, PositionsFromAllSources) {
    SourceData s = smallSources();
    // Tokyo's member field in the wrong hemisphere: the Pub. 9 field, which DWD's list confirms.
    s.wmoStations[0].memberPosition->latitude *= -1;
    // Two fields only, the member's in the wrong hemisphere: the one in Japan.
    const WmoStation tokyo = s.wmoStations[0];
    addWmoStation(s, tokyo, "47770", "Kobe", {-34.7, 135.2}, {34.7, 135.2});
    // Neither near Japan: the member field stays.
    addWmoStation(s, tokyo, "47771", "Kobe", {10, 135}, {20, 135});
    // The member field is Kobe's Pub. 9 field, copied from one line to the other: it comes after
    // Nagoya's own Pub. 9 field, both in Japan (and Kobe's is Nagoya's too).
    addWmoStation(s, tokyo, "47636", "Nagoya", {34.7, 135.2}, {35.17, 136.97});
    // Yuma, whose DWD normals are taken: the member field confirms DWD's list, Pub. 9's is south.
    s.wmoStations[1].memberPosition = GeoPoint{32.67, -114.6};
    s.wmoStations[1].publicationPosition = GeoPoint{-32.67, -114.6};

    CountryOutlines outlines;
    std::string error;
    ASSERT_TRUE(outlines.read(kJapanBox, &error)) << error;
    BuildReport report;
    const std::vector<LocationToWrite> locations = buildLocations(s, outlines, PlaceReferences(), &report);
    std::map<std::int32_t, const LocationData*> byKey;
    for (const LocationToWrite& l : locations) byKey[l.record.key] = &l.record;
    EXPECT_EQ(byKey.at(47662)->latitude, static_cast<float>(35 + 41 / 60.0));
    EXPECT_EQ(byKey.at(47770)->latitude, 34.7f);
    EXPECT_EQ(byKey.at(47771)->latitude, 10.0f);
    EXPECT_EQ(byKey.at(47636)->latitude, 35.17f);
    EXPECT_EQ(byKey.at(72280)->latitude, 32.65f);
    // The others have one source, or sources that agree.
    EXPECT_EQ(byKey.at(72274)->latitude, static_cast<float>(35 + 41 / 60.0));

    const struct {
        std::int32_t key;
        const char* name;
        std::size_t sources;
        const char* why;
    } expected[] = {
        {.key = 47636,
         .name = "Nagoya",
         .sources = 2,
         .why = "the Pub. 9 field, the first that lies in Japan; the member field is also 47770 Kobe's"},
        {.key = 47662, .name = "Tokyo", .sources = 3, .why = "the Pub. 9 field, which the DWD list confirms"},
        {.key = 47770,
         .name = "Kobe",
         .sources = 2,
         .why = "the Pub. 9 field, the first that lies in Japan; the Pub. 9 field is also 47636 Nagoya's"},
        {.key = 47771,
         .name = "Kobe",
         .sources = 2,
         .why = "the member field, its first source: none lies within 50 km of Japan"},
        {.key = 72280, .name = "Yuma", .sources = 3, .why = "the DWD list, which the member field confirms"},
    };
    ASSERT_EQ(report.positions.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].key);
        const PositionNote& note = report.positions[i];
        EXPECT_EQ(note.key, expected[i].key);
        EXPECT_EQ(note.name, expected[i].name);
        EXPECT_EQ(note.sources.size(), expected[i].sources);
        EXPECT_EQ(note.why, expected[i].why);
        EXPECT_GT(note.choice.spreadKm, kNearCountryKm);
    }
    EXPECT_EQ(report.positions[1].country, "Japan");
    EXPECT_EQ(report.positions[1].sources[2].what, "DWD list");
    EXPECT_EQ(report.positions[0].sources[0].sharedWith, "47770 Kobe");
}

TEST(StationChoice, AnElevationMissingFromTheFirstSourceComesFromAnother) {
    SourceData s = smallSources();
    // Saiq: the WMO set gives no elevation, the DWD list 1986 m.
    WmoStation noElevation = s.wmoStations[0];
    noElevation.memberElevation.reset();
    noElevation.publicationElevation.reset();
    const GeoPoint at = *noElevation.memberPosition;
    addWmoStation(s, noElevation, "41254", "Saiq", at, at);
    s.dwdStations["41254"] = DwdStation{"41254", "Saiq", "Oman", true, at.latitude, at.longitude, true, 1986};
    // Mbala: no source gives one.
    addWmoStation(s, noElevation, "67413", "Mbala", at, at);
    // Yuma's fields where the DWD list has it: the DWD list's position and elevation.
    s.wmoStations[1].memberPosition = s.wmoStations[1].publicationPosition = GeoPoint{32.67, -114.6};
    // A DWD station without elevation takes that of the WMO field whose position it takes (Tokyo's
    // line, both fields alike: the member's 5 m).
    s.dwdStations["47690"].hasElevation = false;
    s.dwdStations["47690"].elevation = 0;
    s.wmoStations[0].key = "2JP47690         ";
    s.wmoStations[0].wmoNumber = "47690";
    s.wmoNormals.erase("2JP47662         ");
    s.wmoNormals[s.wmoStations[0].key] = tokyoElements({"1179", "1185", "1401"});

    BuildReport report;
    const std::vector<LocationToWrite> locations = buildLocations(s, CountryOutlines(), PlaceReferences(), &report);
    std::map<std::int32_t, const LocationData*> byKey;
    for (const LocationToWrite& l : locations) byKey[l.record.key] = &l.record;
    EXPECT_EQ(byKey.at(41254)->elevation, 1986);
    EXPECT_EQ(byKey.at(67413)->elevation, 0);
    EXPECT_EQ(byKey.at(47690)->code, kCodeDwdNormals);
    EXPECT_EQ(byKey.at(47690)->elevation, 5);
    EXPECT_EQ(byKey.at(72280)->elevation, 63);  // the DWD list's own
    EXPECT_EQ(report.elevationFromOtherSource,
              (std::vector<std::string>{"41254 Saiq (Japan): 1986 m from the DWD list"}));
    EXPECT_EQ(report.withoutElevation, (std::vector<std::string>{"67413 Mbala (Japan)"}));
}

TEST(StationChoice, TheStationsPlaceRefereesItsSources) {
    SourceData s = smallSources();
    // Kobe's two fields 60 km apart, both in Japan: the first would stand; the city is near the
    // second. Nagoya's fields agree with each other against the DWD list, which the city is near.
    addWmoStation(s, s.wmoStations[0], "47770", "Kobe", {34.7, 134.55}, {34.7, 135.2});
    addWmoStation(s, s.wmoStations[0], "47636", "Nagoya Obs.", {35.17, 137.97}, {35.18, 137.97});
    s.dwdStations["47636"] = DwdStation{"47636", "Nagoya", "Nippon", true, 35.17, 136.97, true, 51};
    // Yuma's fields where DWD's list has it, so that only the two above are noted.
    s.wmoStations[1].memberPosition = s.wmoStations[1].publicationPosition = GeoPoint{32.67, -114.6};

    CountryOutlines outlines;
    std::string error;
    ASSERT_TRUE(outlines.read(kJapanBox, &error)) << error;
    PlaceReferences references;
    references.add("Kōbe", {"GeoNames place Kōbe", {34.69, 135.195}});
    references.add("Kobe", {"GeoNames place Kobe", {-10, 135.2}});  // a homonym elsewhere
    references.add("Nagoya", {"GeoNames place Nagoya", {35.17, 136.92}});
    BuildReport report;
    const std::vector<LocationToWrite> locations = buildLocations(s, outlines, references, &report);
    std::map<std::int32_t, const LocationData*> byKey;
    for (const LocationToWrite& l : locations) byKey[l.record.key] = &l.record;
    EXPECT_EQ(byKey.at(47770)->longitude, 135.2f);
    EXPECT_EQ(byKey.at(47636)->longitude, 136.97f);
    EXPECT_EQ(report.refereed, 2);
    ASSERT_EQ(report.positions.size(), 2u);
    EXPECT_EQ(report.positions[0].key, 47636);
    EXPECT_EQ(report.positions[0].why, "the DWD list, 5 km from the GeoNames place Nagoya");
    EXPECT_EQ(report.positions[0].choice.unrefereedSource, 0u);
    EXPECT_EQ(report.positions[1].key, 47770);
    EXPECT_EQ(report.positions[1].why, "the Pub. 9 field, 1 km from the GeoNames place Kōbe");
}

TEST(StationChoice, ImplausibleRecordsAreRefused) {
    LocationData record;
    for (int m = 0; m < 12; ++m) {
        record.minTemperature[m] = 5;
        record.maxTemperature[m] = 15;
        record.rainfall[m] = 50;
        record.humidity9am[m] = 80;
        record.humidity3pm[m] = 60;
    }
    EXPECT_TRUE(isPlausible(record));
    LocationData swapped = record;
    swapped.minTemperature[3] = 16;
    EXPECT_FALSE(isPlausible(swapped));
    LocationData wet = record;
    wet.rainfall[0] = 3001;
    EXPECT_FALSE(isPlausible(wet));
    LocationData hot = record;
    hot.maxTemperature[6] = 51;
    EXPECT_FALSE(isPlausible(hot));
}

}  // namespace
