// Copying the monthly series of a place out of the three runs: values as the base and the file
// hold them, kept after the run moves on, and every index outside the run refused with nothing
// changed.
#include "results/monthlymetdata.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/comploc.h"
#include "engine/compyears.h"
#include "engine/matchclim.h"
#include "engine/runbase.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"
#include "metdata/metdatawriter.h"

namespace fs = std::filesystem;

namespace {

// Place i: minimum temperature i + month / 10, maximum 20 + i, rain 10 * (i + 1) + month.
LocationToWrite Place(int i) {
  LocationToWrite p;
  LocationData& r = p.record;
  std::snprintf(r.name, sizeof r.name, "Place %d", i);
  std::snprintf(r.state, sizeof r.state, "nostates");
  std::snprintf(r.country, sizeof r.country, "Testland");
  std::snprintf(r.continent, sizeof r.continent, "Africa");
  // The selection files and the target list name places by this key, so 502 means Place(2).
  r.key = 500 + i;
  r.latitude = -10.0f - i;
  r.longitude = 30.0f;
  for (int m = 0; m < 12; ++m) {
    r.minTemperature[m] = static_cast<float>(i) + 0.1f * static_cast<float>(m);
    r.maxTemperature[m] = 20.0f + static_cast<float>(i);
    r.rainfall[m] = static_cast<std::int16_t>(10 * (i + 1) + m);
    r.humidity9am[m] = 80.0f;
    r.humidity3pm[m] = 50.0f;
  }
  return p;
}

// Writes a small met database of three places and two selection files to disk, so that the
// gatherers work on runs filled from real files. Each test has its own folder, named after the
// process and the test, so that runs at the same time do not share files.
class MonthlyMetDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetOptions hands back the options in force before; TearDown must restore them because
    // options_ ends with the fixture.
    previous_ = SetOptions(&options_);
    folder_ = fs::temp_directory_path() / ("veldrix-monthly-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::vector<LocationToWrite> places = {Place(0), Place(1), Place(2)};
    std::string error;
    ASSERT_TRUE(writeMetDatabase(Path("metdata.bmt"), places, {}, &error)) << error;
    ASSERT_TRUE(writeSelectionFile(Path("all.sel"), "All", {500, 501, 502}, &error)) << error;
    ASSERT_TRUE(writeSelectionFile(Path("one.sel"), "One", {502}, &error)) << error;
    MetDatabase* base = setMetDatabase(Path("metdata.bmt").c_str());
    ASSERT_TRUE(base && base->isValid());
    store_ = std::make_unique<SpeciesStore>(Path("species.par"));
  }
  void TearDown() override {
    SetOptions(previous_);
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Repeats the formulas of Place, so i is the number of the place and not its index in a run. For
  // place 2 at month index 11 it expects minimum 3.1, maximum 22 and rain 41.
  static void ExpectPlace(const MonthlyMetData& data, int i, const char* what) {
    for (int m = 0; m < 12; ++m) {
      EXPECT_FLOAT_EQ(data.values[0][m], static_cast<float>(i) + 0.1f * static_cast<float>(m))
          << what << " month " << m;
      EXPECT_FLOAT_EQ(data.values[1][m], 20.0f + static_cast<float>(i)) << what;
      EXPECT_FLOAT_EQ(data.values[2][m], static_cast<float>(10 * (i + 1) + m)) << what;
    }
  }
  // Puts a value in the first cell that no place or year here produces. If it is still there after
  // a refused gather, that cell was not overwritten.
  static MonthlyMetData Marked() {
    MonthlyMetData data;
    data.values[0][0] = -123.0f;
    return data;
  }

  TGlobalOptions options_;
  TGlobalOptions* previous_ = nullptr;
  fs::path folder_;
  VDScenarioSet* scenarios_ = nullptr;  // the runs go without a scenario
  std::unique_ptr<SpeciesStore> store_;
};

TEST_F(MonthlyMetDataTest, CompareLocationsLocations) {
  CompLoc run(scenarios_, store_.get());
  ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
  MonthlyMetData data;
  ASSERT_EQ(GatherLocationMetData(run, 2, data), RUN_OK);
  // The copy outlives the selection it came from.
  ASSERT_EQ(run.SetSelection(Path("one.sel")), RUN_OK);
  ExpectPlace(data, 2, "location 2");
  const auto series = data.Series();
  // Series gives pointers into data, not copies, so data has to outlive them.
  EXPECT_EQ(series[3], data.values[3]);
  EXPECT_FLOAT_EQ(series[4][11], 50.0f);

  // The selection now holds one place, so index 1, valid under the selection before, is the first
  // one past the end.
  for (int bad : {-1, 1, 1000}) {
    MonthlyMetData kept = Marked();
    EXPECT_EQ(GatherLocationMetData(run, bad, kept), RUN_BADINDEX) << bad;
    EXPECT_EQ(kept.values[0][0], -123.0f) << bad;
  }
}

TEST_F(MonthlyMetDataTest, MatchClimatesLocationsAndTargets) {
  MatchClim run(scenarios_);
  // Targets and locations are indexed separately: target 0 is key 501, thus place 1, while
  // location 0 is the first of the selection, place 0.
  const std::int32_t targets[] = {501};
  ASSERT_EQ(run.SetTargets(1, targets), RUN_OK);
  ASSERT_EQ(run.SetSelection(Path("all.sel")), RUN_OK);
  MonthlyMetData data;
  ASSERT_EQ(GatherTargetMetData(run, 0, data), RUN_OK);
  ExpectPlace(data, 1, "target 0");
  ASSERT_EQ(GatherMatchedLocationMetData(run, 0, data), RUN_OK);
  ExpectPlace(data, 0, "location 0 before the run");
  struct Bad {
    const char* what;
    // One pointer type lets a single loop drive both gatherers.
    int (*gather)(MatchClim&, int, MonthlyMetData&);
    int index;
  };
  // With one target and three selected places the last valid indices are 0 and 2, so 1 and 3 are
  // the first past the end.
  const Bad bads[] = {
      {.what = "target past the targets",
       .gather = [](MatchClim& r, int i, MonthlyMetData& d) { return GatherTargetMetData(r, i, d); },
       .index = 1},
      {.what = "negative target",
       .gather = [](MatchClim& r, int i, MonthlyMetData& d) { return GatherTargetMetData(r, i, d); },
       .index = -1},
      {.what = "location past the selection", .gather = GatherMatchedLocationMetData, .index = 3},
      {.what = "negative location", .gather = GatherMatchedLocationMetData, .index = -1},
  };
  for (const Bad& b : bads) {
    MonthlyMetData kept = Marked();
    EXPECT_EQ(b.gather(run, b.index, kept), RUN_BADINDEX) << b.what;
    EXPECT_EQ(kept.values[0][0], -123.0f) << b.what;
  }
}

TEST_F(MonthlyMetDataTest, CompareYearsYears) {
  // Two years of monthly records: month 1-3, year 4-8, five values of 7 characters.
  const int start[DATCOL_COUNT] = {1, 1, 4, 9, 16, 23, 30, 37, 44};
  // Start columns count from 1 and follow from the widths: 9, 16, 23 and so on in steps of 7. The
  // last entry has width 0 and no text in the file; its start, 44, lies just past the record's 43
  // characters.
  const int width[DATCOL_COUNT] = {0, 3, 5, 7, 7, 7, 7, 7, 0};
  {
    std::ofstream out(Path("two.dat"), std::ios::binary);
    for (int y = 0; y < 2; ++y) {
      for (int m = 0; m < 12; ++m) {
        char line[100];
        // The minimum is month index plus year index, while the other values are the same in both
        // years, so the minimum alone tells whether the right year was copied: month index 3 gives
        // 3.0 in 1990 and 4.0 in 1991.
        std::snprintf(line, sizeof line, "%3d%5d%7.1f%7.1f%7.1f%7.1f%7.1f\n", m + 1, 1990 + y, 1.0f * m + y, 25.0f,
                      40.0f + m, 80.0f, 55.0f);
        out << line;
      }
    }
  }
  CompYears run(scenarios_, store_.get());
  int badLine = -1;
  ASSERT_EQ(run.SetDataFile(Path("two.dat"), "Testville", -12.0f, start, width, 0, 0, 0, 0, &badLine), RUN_OK);
  ASSERT_EQ(run.GetNumYears(), 2);
  MonthlyMetData data;
  ASSERT_EQ(GatherYearMetData(run, 1, data), RUN_OK);
  for (int m = 0; m < 12; ++m) {
    EXPECT_FLOAT_EQ(data.values[0][m], 1.0f * m + 1) << m;
    EXPECT_FLOAT_EQ(data.values[2][m], 40.0f + m) << m;
    EXPECT_FLOAT_EQ(data.values[4][m], 55.0f) << m;
  }
  // A weekly table's slot before its first double click, or a species slot: never a year.
  for (int bad : {-1, 2, 17}) {
    MonthlyMetData kept = Marked();
    EXPECT_EQ(GatherYearMetData(run, bad, kept), RUN_BADINDEX) << bad;
    EXPECT_EQ(kept.values[0][0], -123.0f) << bad;
  }
}

}  // namespace
