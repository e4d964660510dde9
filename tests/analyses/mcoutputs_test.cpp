// The Match Climates outputs: the row count, the comma-separated result file against expected
// files, the point file of the map field by field, and (through the control dialog on fixture
// bases and on the default data) the ranked table, the map, the file's failures and the
// location requests with their staleness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/matchoutputs.h"
#include "metdata/metdatabase.h"
#include "tests/analyses/matchfixture.h"
#include "tests/support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using matchfixture::NamedPlaces;
using matchfixture::Place;

std::string Fixture(const std::string& name) {
  return testfiles::ReadFile((fs::path(VELDRIX_TEST_FIXTURES) / name).string());
}

// A fixture base of the places and a selection of all of them, made the current base.
class MatchBaseTest : public ::testing::Test {
 protected:
  void UseBase(const std::vector<Place>& places, const std::string& title = "Fixture places") {
    base = dir / "metdata.bmt";
    selection = dir / "places.sel";
    ASSERT_TRUE(matchfixture::WriteBase(base, places));
    ASSERT_TRUE(matchfixture::WriteSelection(selection, title, places));
    ASSERT_NE(setMetDatabase(base.c_str()), nullptr);
  }
  testfiles::TempDir dir;
  std::string base;
  std::string selection;
};

TEST(MatchRowCount, OneTargetListsTheBestMatchesOtherwiseAll) {
  const struct {
    const char* what;
    int locations;
    int targets;
    int matchNumber;
    int rows;
  } cases[] = {
      {.what = "one target, 100 of 250", .locations = 250, .targets = 1, .matchNumber = 100, .rows = 100},
      {.what = "one target, 249 of 250", .locations = 250, .targets = 1, .matchNumber = 249, .rows = 249},
      {.what = "one target, exactly all", .locations = 250, .targets = 1, .matchNumber = 250, .rows = 250},
      {.what = "one target, more than all", .locations = 250, .targets = 1, .matchNumber = 1000, .rows = 250},
      {.what = "two targets", .locations = 250, .targets = 2, .matchNumber = 100, .rows = 250},
      {.what = "five targets", .locations = 250, .targets = 5, .matchNumber = 1, .rows = 250},
      {.what = "match number 0", .locations = 250, .targets = 1, .matchNumber = 0, .rows = 250},
      {.what = "negative match number", .locations = 250, .targets = 1, .matchNumber = -7, .rows = 250},
      {.what = "most negative",
       .locations = 250,
       .targets = 1,
       .matchNumber = std::numeric_limits<int>::min(),
       .rows = 250},
      {.what = "an empty run", .locations = 0, .targets = 1, .matchNumber = 100, .rows = 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchRowCount(c.locations, c.targets, c.matchNumber), c.rows) << c.what;
  }
}

TEST(MatchPointValue, BelowTheLevelIsMinusOneAboveItTheSquareRootScale) {
  const struct {
    float value;
    float level;
    int stored;
  } cases[] = {
      {.value = 0.49f, .level = 0.5f, .stored = -1},         {.value = 0.5f, .level = 0.5f, .stored = 71},
      {.value = 0.75f, .level = 0.5f, .stored = 87},         {.value = 1.0f, .level = 0.5f, .stored = 100},
      {.value = 0.25f, .level = 0.0f, .stored = 50},         {.value = 0.004f, .level = 0.0f, .stored = 6},
      {.value = 0.0f, .level = 0.0f, .stored = 0},           {.value = 0.0f, .level = 0.01f, .stored = -1},
      {.value = std::nanf(""), .level = 0.0f, .stored = -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchPointValue(c.value, c.level), c.stored) << c.value << " at level " << c.level;
  }
}

TEST(MaskedName, TheMaskFollowsTheNameOnlyWhenAMonthIsOff) {
  auto mask = [](std::initializer_list<int> off) {
    std::vector<char> months(12, 1);
    for (int m : off) months[static_cast<std::size_t>(m)] = 0;
    return months;
  };
  const struct {
    std::vector<char> months;
    const char* shown;
  } cases[] = {
      {.months = mask({}), .shown = "Nairobi"},
      {.months = mask({6}), .shown = "Nairobi - Mask(JFMAMJ-ASOND)"},
      {.months = mask({0, 11}), .shown = "Nairobi - Mask(-FMAMJJASON-)"},
      {.months = mask({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), .shown = "Nairobi - Mask(-----------D)"},
  };
  for (const auto& c : cases) {
    bool months[12];
    for (int m = 0; m < 12; ++m) months[m] = c.months[static_cast<std::size_t>(m)] != 0;
    EXPECT_EQ(MaskedName("Nairobi", months), c.shown);
  }
}

TEST_F(MatchBaseTest, FileOfTwoTargetsEqualsTheExpectedFile) {
  UseBase(NamedPlaces());
  MatchClim run(nullptr);
  // The "Generated:" line of the expected files is in UTC; each test runs in a process of its own.
  setenv("TZ", "UTC", 1);
  tzset();
  const struct {
    const char* expected;
    bool greenhouse;
    bool irrigation;
    std::vector<std::int32_t> targets;
  } cases[] = {
      {.expected = "mc_two_targets.txt", .greenhouse = true, .irrigation = false, .targets = {1, 4}},
      {.expected = "mc_one_target.txt", .greenhouse = true, .irrigation = true, .targets = {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    matchfixture::RunMatch(run, c.targets, selection);
    std::ostringstream out;
    const MatchFileHeader header{.runStamp = 1765876320, .greenhouse = c.greenhouse, .irrigation = c.irrigation};
    std::string error;
    int lastPercent = 0;
    ASSERT_TRUE(WriteMatchFile(
        out, run, header, run.GetNumProcessed(), [&](int p) { lastPercent = p; }, &error))
        << error;
    EXPECT_EQ(out.str(), Fixture(c.expected));
    // r x 100 / rows of the last row: 4 x 100 / 5.
    EXPECT_EQ(lastPercent, 80);
  }
}

TEST_F(MatchBaseTest, FileRowsAreTheRunsValuesInItsOrder) {
  UseBase(matchfixture::GeneratedPlaces(250));
  MatchClim run(nullptr);
  matchfixture::RunMatch(run, {1010}, selection);
  const int rows = MatchRowCount(run.GetNumProcessed(), run.GetNumTargets(), 100);
  ASSERT_EQ(rows, 100);
  std::ostringstream out;
  ASSERT_TRUE(WriteMatchFile(out, run, MatchFileHeader{}, rows, nullptr, nullptr));
  std::istringstream in(out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Title, empty, Generated, empty, one target, empty, headings, empty, then the rows.
  ASSERT_EQ(lines.size(), 8u + 100u);
  EXPECT_EQ(lines[6].substr(0, 33), "CONTINENT,COUNTRY,STATE,LOCATION,");
  EXPECT_EQ(lines[7], "");
  EXPECT_NE(out.str().back(), '\n') << "the last line has no line end";
  float previous = 2.0f;
  for (int r = 0; r < rows; ++r) {
    MatchRow row;
    ASSERT_TRUE(ReadMatchRow(run, r, row));
    std::ostringstream expected;
    expected << "Test,Testland,," << row.name;
    for (int id = 0; id < 6; ++id) {
      char cell[32];
      std::snprintf(cell, sizeof cell, ",%.1f", static_cast<double>(row.values[0][id] * 100.0f));
      expected << cell;
    }
    EXPECT_EQ(lines[8 + static_cast<std::size_t>(r)], expected.str());
    EXPECT_LE(row.values[0][0], previous) << "row " << r << " is out of the descending order";
    previous = row.values[0][0];
  }
  // The target itself is the best match.
  MatchRow best;
  ASSERT_TRUE(ReadMatchRow(run, 0, best));
  EXPECT_EQ(best.name, "Place 10");
}

TEST_F(MatchBaseTest, PointFileFieldsByOffset) {
  UseBase(NamedPlaces());
  MatchClim run(nullptr);
  matchfixture::RunMatch(run, {1, 4}, selection);
  SymbolClassList defaults;
  defaults.SetDefaults();
  auto int16At = [](const std::string& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[offset]) |
                                     (static_cast<unsigned char>(bytes[offset + 1]) << 8));
  };
  auto textAt = [](const std::string& bytes, std::size_t offset, std::size_t width) {
    const std::string field = bytes.substr(offset, width);
    return field.substr(0, field.find('\0'));
  };
  const struct {
    const char* what;
    MatchMapChoice choice;
    const char* name;
    const char* title;
    std::vector<int> classes;
  } cases[] = {
      {.what = "total of Nairobi with the legend",
       .choice = {.target = 0, .index = 0, .matchLevel = 0.5f},
       .name = "Nairobi",
       .title = "Total",
       .classes = {0, 50, 70, 86}},
      {.what = "humidity of Oslo, July off, both scenarios, no legend",
       .choice = {.target = 1,
                  .index = 5,
                  .matchLevel = 0.0f,
                  .monthMask = {true, true, true, true, true, true, false, true, true, true, true, true},
                  .greenhouse = true,
                  .irrigation = true,
                  .legend = false},
       .name = "Oslo - Mask(JFMAMJ-ASOND)",
       .title = "Rel Humidity [",
       .classes = {}},
      {.what = "rain total with greenhouse",
       .choice = {.target = 0, .index = 3, .matchLevel = 0.9f, .greenhouse = true},
       .name = "Nairobi",
       .title = "Rain Total [ G",
       .classes = {0, 50, 70, 86}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PointFile file;
    std::string error;
    ASSERT_TRUE(MakeMatchPointFile(run, c.choice, defaults, file, &error)) << error;
    const std::string bytes = PointFileBytes(file);
    EXPECT_EQ(textAt(bytes, 0, 80), c.name);
    EXPECT_EQ(bytes[79], '\0');
    EXPECT_EQ(textAt(bytes, 80, 80), "");
    EXPECT_EQ(textAt(bytes, 160, 15), c.title);
    EXPECT_EQ(bytes[174], '\0');
    EXPECT_EQ(int16At(bytes, 175), 5);  // points
    EXPECT_EQ(int16At(bytes, 177), 1);  // one value a point
    EXPECT_EQ(int16At(bytes, 179), 0);  // symbols
    ASSERT_EQ(int16At(bytes, 181), static_cast<int>(c.classes.size()));
    std::size_t offset = 183;
    for (int value : c.classes) {
      EXPECT_EQ(int16At(bytes, offset + 80), value);
      offset += 82;
    }
    ASSERT_EQ(bytes.size(), offset + 5 * 18);
    for (int i = 0; i < 5; ++i) {
      float latitude = 0, longitude = 0, value = 0;
      ASSERT_EQ(run.GetLocationLatitude(i, &latitude), RUN_OK);
      ASSERT_EQ(run.GetLocationLongitude(i, &longitude), RUN_OK);
      ASSERT_EQ(run.GetMatchValue(c.choice.target, i, c.choice.index, &value), RUN_OK);
      double storedLatitude = 0, storedLongitude = 0;
      std::memcpy(&storedLatitude, bytes.data() + offset, 8);
      std::memcpy(&storedLongitude, bytes.data() + offset + 8, 8);
      EXPECT_EQ(storedLatitude, static_cast<double>(latitude));
      EXPECT_EQ(storedLongitude, static_cast<double>(longitude));
      EXPECT_EQ(int16At(bytes, offset + 16),
                value < c.choice.matchLevel ? -1 : static_cast<int>(std::sqrt(static_cast<double>(value)) * 100 + 0.5));
      offset += 18;
    }
  }
  PointFile file;
  std::string error;
  EXPECT_FALSE(MakeMatchPointFile(run, {.target = 2}, defaults, file, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
