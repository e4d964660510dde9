// The multi-year location: read results and line numbers, years linked to their neighbours with
// the soil-moisture store carried from year to year, and scenarios applied to every year.
#include "engine/locmulticlim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/climate.h"
#include "foundation/globaloptions.h"

namespace fs = std::filesystem;

namespace {

// Monthly layout: month 1-3, year 4-8, six values of 7 characters from column 9.
const int kStart[DATCOL_COUNT] = {1, 1, 4, 9, 16, 23, 30, 37, 44};
// The starts in kStart count columns from 1, and each start plus its width gives the next one: 4 +
// 5 = 9, 9 + 7 = 16, up to 44 + 7 = 51. The first entry has width 0 because the records hold no
// such column.
const int kWidth[DATCOL_COUNT] = {0, 3, 5, 7, 7, 7, 7, 7, 7};

// Field order matters: MonthOf, the hand-made records in the table test and the copy into all[6]
// below rely on it by position.
struct Month {
    float tmin, tmax, rain, rh9, rh15, evaporation;
};

// A year whose values depend on its index, so that neighbouring years differ; year 0 is dry.
Month MonthOf(int year, int m) {
    // Rises from 0 in January to 5 in June, stays at 5 in July and falls back to 0 in December.
    float season = static_cast<float>(m < 6 ? m : 11 - m);
    // Only tmin and rain depend on the year. For year 1, January gives tmin 2.5 and rain 20 + 15 x
    // 1 = 35. Values are whole or end in .5, so the one decimal written by Record loses nothing
    // and the chain test can compare for exact equality.
    return {2.0f + 2.0f * season + 0.5f * static_cast<float>(year), 10.0f + 3.0f * season,
            year == 0 ? 2.0f : 20.0f + 15.0f * static_cast<float>((m + year) % 5), 85.0f - 2.0f * season,
            60.0f - 3.0f * season, 30.0f + 10.0f * season};
}

// Widths 3, 5 and six times 7 must agree with kWidth; a value needing more than 7 characters would
// push later columns out of place.
std::string Record(int month, int year, const Month& v) {
    char line[100];
    std::snprintf(line, sizeof line, "%3d%5d%7.1f%7.1f%7.1f%7.1f%7.1f%7.1f", month, year, v.tmin, v.tmax, v.rain,
                  v.rh9, v.rh15, v.evaporation);
    return line;
}

// Lines of `months` monthly records from January of firstYear.
std::vector<std::string> Lines(int firstYear, int months) {
    std::vector<std::string> lines;
    // MonthOf gets the year counted from 0, not the calendar year, so files starting in 1985 and
    // 1999 hold the same weather. With 19 months the last record is July of the second year.
    for (int i = 0; i < months; ++i) lines.push_back(Record(i % 12 + 1, firstYear + i / 12, MonthOf(i / 12, i % 12)));
    return lines;
}

class LocMultiClimTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = SetOptions(&options);
        // The test's own name keeps the folders of different tests apart; a folder left by an
        // aborted run is removed first.
        folder = fs::temp_directory_path() /
                 ("veldrix-multiclim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The global pointer must be put back before the fixture, which owns options, is
        // destroyed.
        SetOptions(previous);
        fs::remove_all(folder);
    }
    // Writes in binary mode so that the CR LF pairs reach the file unchanged on every platform.
    // With lastEnd false the final line has no terminator; an empty list gives an empty file. The
    // stream closes on return, so the file is complete before it is read.
    std::string Write(const std::string& name, const std::vector<std::string>& lines, bool lastEnd = true) {
        std::string path = (folder / name).string();
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 0; i < lines.size(); ++i) {
            out << lines[i];
            if (lastEnd || i + 1 < lines.size()) out << "\r\n";
        }
        return path;
    }
    int Read(LocMultiClim& loc, const std::string& path, int& badLine, int headerLines = 0, int moisture = 0) {
        return loc.Read(path, "Testville", -33.5f, kStart, kWidth, 0, 0, moisture, headerLines, 8, badLine);
    }

    TGlobalOptions options;
    TGlobalOptions* previous = nullptr;
    fs::path folder;
};

TEST_F(LocMultiClimTest, ReadResultsAsATable) {
    std::vector<std::string> header = {"Testville weather", " mo year   tmin   tmax   rain    rh9    rh3"};
    std::vector<std::string> withHeader = header;
    for (const std::string& l : Lines(1985, 36)) withHeader.push_back(l);
    std::vector<std::string> twoOutOfRange = withHeader;
    twoOutOfRange[2 + 4] = Record(5, 1985, {-25.0f, 5.0f, 10, 80, 60, 0});
    twoOutOfRange[2 + 14] = Record(3, 1986, {5.0f, 55.0f, 10, 80, 60, 0});
    std::vector<std::string> badThirdYear = Lines(1985, 36);
    badThirdYear[30] = "  7 1987    abc";

    struct Case {
        const char* name;
        std::string path;
        int headerLines;
        // In this table 1 is a good read, 2 a read that keeps its years despite out-of-range
        // values, 3 fewer than two complete years, and 0 a failure.
        int result;
        int years;
        int firstYear;
        int badLine;  // -7: left as it was
    } cases[] = {
        {"24 months from January 1985", Write("a.dat", Lines(1985, 24)), 0, 1, 2, 1985, 0},
        {"ends with a complete year and no line end", Write("b.dat", Lines(1985, 24), false), 0, 1, 2, 1985, 0},
        {"one year and seven months", Write("c.dat", Lines(1985, 19)), 0, 3, 0, 0, -7},
        {"exactly one year", Write("d.dat", Lines(1985, 12)), 0, 3, 0, 0, -7},
        {"three years and seven months", Write("e.dat", Lines(1990, 43)), 0, 1, 3, 1990, 0},
        {"a bad record in the third year", Write("f.dat", badThirdYear), 0, 0, 0, 0, 31},
        {"out of range in two years: the first line", Write("g.dat", twoOutOfRange), 2, 2, 3, 1985, 7},
        {"empty file", Write("h.dat", {}), 0, 3, 0, 0, -7},
        {"file ending within its header", Write("i.dat", header), 3, 0, 0, 0, 0},
        {"a file that does not exist", (folder / "missing.dat").string(), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocMultiClim loc;
        // A value no read is expected to store, so an untouched badLine can be told from one set
        // to 0.
        int badLine = -7;
        EXPECT_EQ(Read(loc, c.path, badLine, c.headerLines), c.result);
        EXPECT_EQ(badLine, c.badLine);
        EXPECT_EQ(loc.GetNumYears(), c.years);
        if (c.years > 0) {
            EXPECT_EQ(loc.GetYear(0), c.firstYear);
            EXPECT_EQ(loc.GetYear(c.years - 1), c.firstYear + c.years - 1);
            EXPECT_EQ(loc.GetName(), "Testville");
            EXPECT_FLOAT_EQ(loc.GetLatitude(), -33.5f);
        }
    }
}

// One object is used throughout: a read that ends with result 3 must also drop the years of the
// earlier successful read.
TEST_F(LocMultiClimTest, ReadingAgainReplacesTheYears) {
    LocMultiClim loc;
    int badLine = 0;
    ASSERT_EQ(Read(loc, Write("three.dat", Lines(2000, 36)), badLine), 1);
    ASSERT_EQ(loc.GetNumYears(), 3);
    EXPECT_EQ(Read(loc, Write("bad.dat", Lines(2000, 7)), badLine), 3);
    EXPECT_EQ(loc.GetNumYears(), 0);
    ASSERT_EQ(Read(loc, Write("two.dat", Lines(1999, 24)), badLine), 1);
    EXPECT_EQ(loc.GetNumYears(), 2);
    EXPECT_EQ(loc.GetYear(0), 1999);
}

// The years are chained: year i is built on the linked year i - 1, so the soil-moisture store
// runs on through all years, and the next year lends its January.
TEST_F(LocMultiClimTest, YearsAreLinkedInYearOrder) {
    for (int moisture : {0, 1}) {
        SCOPED_TRACE(moisture == 0 ? "humidity" : "evaporation");
        LocMultiClim loc;
        int badLine = 0;
        ASSERT_EQ(Read(loc, Write("chain.dat", Lines(1970, 36)), badLine, 0, moisture), 1);
        ASSERT_EQ(loc.GetNumYears(), 3);

        // Each year on its own, without neighbours, as raw material for the linked years.
        std::vector<std::unique_ptr<Climate>> single;
        for (int y = 0; y < 3; ++y) {
            // Turns the month records into one array of twelve values per series, as the Climate
            // constructors take them.
            float v[6][12];
            for (int m = 0; m < 12; ++m) {
                Month mv = MonthOf(y, m);
                float all[6] = {mv.tmin, mv.tmax, mv.rain, mv.rh9, mv.rh15, mv.evaporation};
                for (int i = 0; i < 6; ++i) v[i][m] = all[i];
            }
            single.push_back(moisture == 0 ? std::make_unique<Climate>(-33.5f, v[0], v[1], v[2], v[3], v[4])
                                           : std::make_unique<Climate>(-33.5f, v[0], v[1], v[2], v[5]));
        }
        // Built in year order, since each year needs its finished linked predecessor. The
        // following year can only be the unlinked one, which is enough to lend its January.
        Climate year0(*single[0], nullptr, single[1].get());
        Climate year1(*single[1], &year0, single[2].get());
        Climate year2(*single[2], &year1, nullptr);
        const Climate* expected[3] = {&year0, &year1, &year2};
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(loc.GetClimate(y)->HasMeasuredEvaporation(), moisture == 1);
            for (int s = 0; s < CLIM_SERIES_COUNT; ++s)
                for (int w = 0; w < 52; ++w)
                    ASSERT_EQ(loc.GetClimate(y)->Value(s, w), expected[y]->Value(s, w))
                        << "year " << y << " series " << s << " week " << w;
        }

        // Year 0's December is year 1's neighbour at the start of the year: without it the
        // first week of year 1 comes out otherwise.
        Climate alone1(*single[1], nullptr, single[2].get());
        // Minimum temperature is used because maximum temperature is the same in every year. Week
        // 0 lies 19/30 of the way from December (2.0 in year 0) to January (2.5), about 2.32;
        // without year 0 it is 2.5.
        EXPECT_NE(loc.GetClimate(1)->Value(CLIM_MINTEMP, 0), alone1.Value(CLIM_MINTEMP, 0));
        Climate noNext1(*single[1], &year0, nullptr);
        // Likewise at the end: week 51 lies 12/31 of the way from December's 2.5 to the next
        // January's 3.0, about 2.69, against 2.5 alone.
        EXPECT_NE(loc.GetClimate(1)->Value(CLIM_MINTEMP, 51), noNext1.Value(CLIM_MINTEMP, 51));

        // Year 1 after the dry year 0 starts with less stored water than from its own spin-up.
        Climate unlinked1(*single[1], nullptr, single[2].get());
        EXPECT_LT(loc.GetClimate(1)->Value(CLIM_SOILMOISTURE, 0), unlinked1.Value(CLIM_SOILMOISTURE, 0));
        // Year 2 continues from the linked year 1, not from year 1's own spin-up (with measured
        // evaporation these values let the store forget its start within year 1).
        if (moisture == 0) {
            // Differs from year2 only in its predecessor, so any differing week comes from the
            // store carried over.
            Climate fromUnlinked(*single[2], &unlinked1, nullptr);
            bool differs = false;
            for (int w = 0; w < 52; ++w)
                differs = differs || fromUnlinked.Value(CLIM_SOILMOISTURE, w) != year2.Value(CLIM_SOILMOISTURE, w);
            EXPECT_TRUE(differs);
        }
    }
}

TEST_F(LocMultiClimTest, ScenarioChangesEveryYear) {
    LocMultiClim loc, plain;
    int badLine = 0;
    std::string path = Write("scenario.dat", Lines(1980, 36));
    ASSERT_EQ(Read(loc, path, badLine), 1);
    ASSERT_EQ(Read(plain, path, badLine), 1);
    // Winter, summer and equatorial increases are all set, so each month warms whichever season or
    // latitude band applies.
    ClimVar warmer;
    warmer.Set(WINMAXINC, 2.0f);
    warmer.Set(SUMMAXINC, 2.0f);
    warmer.Set(EQUMAXINC, 2.0f);
    loc.ApplyScenario(warmer);
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE(y);
        for (int m = 0; m < 12; ++m)
            EXPECT_GT(loc.GetClimate(y)->Monthly(CLIM_MAXTEMP)[m], plain.GetClimate(y)->Monthly(CLIM_MAXTEMP)[m]);
    }
}

}  // namespace
