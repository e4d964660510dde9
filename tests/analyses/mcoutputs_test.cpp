// The Match Climates outputs: the row count, the comma-separated result file against expected
// files, the point file of the map field by field, and (through the control dialog on fixture
// bases and on the default data) the ranked table, the map, the file's failures and the
// location requests with their staleness.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/speciesfixture.h"
#include "analyses/locationdirectory.h"
#include "analyses/matchclimates.h"
#include "analyses/matchoutputs.h"
#include "analyses/targetselect.h"
#include "foundation/numbertext.h"
#include "map/datalayer.h"
#include "map/map.h"
#include "map/mapwindow.h"
#include "metdata/metdatabase.h"
#include "results/locmetdatatable.h"
#include "results/mapchild.h"
#include "results/metchartwindow.h"
#include "results/resulttables.h"
#include "shell/windowopeners.h"
#include "tests/analyses/matchfixture.h"
#include "tests/map/maptesthelpers.h"
#include "tests/platform/windowtest.h"
#include "tests/support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using matchfixture::NamedPlaces;
using matchfixture::Place;

// Reads an expected file below the fixtures folder as one string. Callers compare it whole with
// the output, so a changed line end or a missing last line counts as a difference too.
std::string Fixture(const std::string& name) {
  return testfiles::ReadFile((fs::path(VELDRIX_TEST_FIXTURES) / name).string());
}

// A fixture base of the places and a selection of all of them, made the current base.
class MatchBaseTest : public ::testing::Test {
 protected:
  // Writes the base and the selection into the test's folder and makes the base current. A failed
  // ASSERT leaves just this function, not the test that called it, so the first failure reported
  // is the one to look at when later checks fail as well.
  void UseBase(const std::vector<Place>& places, const std::string& title = "Fixture places") {
    base = dir / "metdata.bmt";
    selection = dir / "places.sel";
    ASSERT_TRUE(matchfixture::WriteBase(base, places));
    ASSERT_TRUE(matchfixture::WriteSelection(selection, title, places));
    // A MatchClim is told target keys and a selection file but no base; it works on the current
    // one, so this must come before RunMatch.
    ASSERT_NE(setMetDatabase(base.c_str()), nullptr);
  }
  testfiles::TempDir dir;
  std::string base;
  // Empty until UseBase has run; the tests hand this path to the engine as the selection.
  std::string selection;
};

// The match number limits the rows when there is one target and the number lies between 1 and the
// count of locations. In the other cases the rows are the locations: 1000 of 250 gives 250, and so
// do 0 and negative numbers. The smallest int is included because it has no positive counterpart,
// so code that negates the number would overflow on it.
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

// A value at or above the level is stored as 100 times its square root, rounded by adding 0.5 and
// cutting: 0.5 gives 70.7 + 0.5, stored as 71, and 0.004 gives 6.3 + 0.5, stored as 6. The level
// itself still counts as reached. NaN needs its own case, since NaN < level is false and a plain
// comparison would let it through.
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
  // Takes the months that are off, counted from 0 for January, so {6} is July and {0, 11} are the
  // two ends of the year.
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
    // MaskedName takes an array of bool. The cases hold vector<char> because a vector<bool> has no
    // such array inside, so the flags are copied over one by one.
    for (int m = 0; m < 12; ++m) months[m] = c.months[static_cast<std::size_t>(m)] != 0;
    EXPECT_EQ(MaskedName("Nairobi", months), c.shown);
  }
}

// One MatchClim makes both files, first with two targets and then with one. The second comparison
// therefore also shows that nothing of the earlier, larger run is left in the later output.
TEST_F(MatchBaseTest, FileOfTwoTargetsEqualsTheExpectedFile) {
  UseBase(NamedPlaces());
  // The run is given no scenario set, so the greenhouse and irrigation marks in the headers below
  // are just what the header says and do not come from the matching.
  MatchClim run(nullptr);
  // The "Generated:" line of the expected files is in UTC; each test runs in a process of its own.
  setenv("TZ", "UTC", 1);
  // setenv changes the environment alone; tzset makes the C library take up the new zone before a
  // local time is formed from it.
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
    // The run stamp is a constant so that the "Generated:" line is the same whenever the test
    // runs. Changing it means changing the expected files as well.
    const MatchFileHeader header{.runStamp = 1765876320, .greenhouse = c.greenhouse, .irrigation = c.irrigation};
    std::string error;
    int lastPercent = 0;
    // The row count is the number of locations processed, not the result of MatchRowCount, so both
    // files list the five places whatever the match number option says.
    ASSERT_TRUE(WriteMatchFile(
        out, run, header, run.GetNumProcessed(), [&](int p) { lastPercent = p; }, &error))
        << error;
    EXPECT_EQ(out.str(), Fixture(c.expected));
    // r x 100 / rows of the last row: 4 x 100 / 5.
    EXPECT_EQ(lastPercent, 80);
  }
}

// Compares the written lines with values read back from the same run. The keys of generated places
// start at 1001, so the target 1010 is "Place 10", the tenth of the 250.
TEST_F(MatchBaseTest, FileRowsAreTheRunsValuesInItsOrder) {
  UseBase(matchfixture::GeneratedPlaces(250));
  MatchClim run(nullptr);
  matchfixture::RunMatch(run, {1010}, selection);
  const int rows = MatchRowCount(run.GetNumProcessed(), run.GetNumTargets(), 100);
  ASSERT_EQ(rows, 100);
  std::ostringstream out;
  // The progress callback and the error text are optional: null is passed for both, and the write
  // must still succeed.
  ASSERT_TRUE(WriteMatchFile(out, run, MatchFileHeader{}, rows, nullptr, nullptr));
  std::istringstream in(out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Title, empty, Generated, empty, one target, empty, headings, empty, then the rows.
  ASSERT_EQ(lines.size(), 8u + 100u);
  EXPECT_EQ(lines[6].substr(0, 33), "CONTINENT,COUNTRY,STATE,LOCATION,");
  EXPECT_EQ(lines[7], "");
  // The line count above cannot show this, because getline gives the same lines whether or not the
  // text ends with a line end.
  EXPECT_NE(out.str().back(), '\n') << "the last line has no line end";
  // Starts above 1, the value of a full match, so that the first row passes the order check below.
  // From then on it holds the composite of the row before.
  float previous = 2.0f;
  for (int r = 0; r < rows; ++r) {
    MatchRow row;
    ASSERT_TRUE(ReadMatchRow(run, r, row));
    std::ostringstream expected;
    // The two commas after the country are the state column: the places have the state "nostates",
    // which is written as an empty cell.
    expected << "Test,Testland,," << row.name;
    for (int id = 0; id < 6; ++id) {
      char cell[32];
      // The six values are written as percentages with one decimal, each after its comma: 0.8734
      // becomes ",87.3".
      std::snprintf(cell, sizeof cell, ",%.1f", static_cast<double>(row.values[0][id] * 100.0f));
      expected << cell;
    }
    EXPECT_EQ(lines[8 + static_cast<std::size_t>(r)], expected.str());
    // Equal neighbours are allowed, since two places may well match the target equally.
    EXPECT_LE(row.values[0][0], previous) << "row " << r << " is out of the descending order";
    previous = row.values[0][0];
  }
  // The target itself is the best match.
  MatchRow best;
  ASSERT_TRUE(ReadMatchRow(run, 0, best));
  EXPECT_EQ(best.name, "Place 10");
}

// Matching parameters below 0 (kept as stored) can make a composite that is no number: it ranks
// after every match and is written "NaN", never as an empty cell or a figure.
TEST_F(MatchBaseTest, ACompositeThatIsNoNumberRanksLastAndIsWrittenAsSuch) {
  // RunMatch is not used here because it sets the default parameters. The steps are the same:
  // targets, selection, environment, then Run until it no longer returns RUN_OK.
  UseBase(NamedPlaces());
  MatchClim run(nullptr);
  // The key of Oslo in NamedPlaces. As both target and member of the selection it is compared with
  // itself, the one pair here without a temperature difference.
  const std::int32_t oslo = 4;
  ASSERT_EQ(run.SetTargets(1, &oslo), RUN_OK);
  ASSERT_EQ(run.SetSelection(selection), RUN_OK);
  // Every other place differs in temperature: exp(1000 x D) is infinite, and with the first
  // weight 0 the temperature match is inf x 0 + inf, which is NaN.
  const float factor[5] = {-1000.0f, 0.003f, 0.001f, 0.01f, 0.1f};
  // These differ from the default weights in the first one alone, which is 0 instead of 1; that
  // zero is what turns the infinite term into NaN.
  const float weight[5] = {0, 1, 1, 0, 1};
  bool months[12];
  std::fill(months, months + 12, true);
  ASSERT_EQ(run.SetEnvironment(10.0f, factor, weight, months, -1), RUN_OK);
  int percent = 0;
  int code = RUN_OK;
  while (code == RUN_OK) code = run.Run(100, &percent);
  ASSERT_EQ(code, RUN_DONE);
  // Oslo itself first, then the others in the order they were matched.
  const char* const order[5] = {"Oslo", "Nairobi", "Kisumu", "Suva", "Cusco"};
  // Comparisons with NaN are false in both directions, so sorting by a plain "greater than" gives
  // no defined order. The test therefore fixes the whole order: the one real number first, then
  // the NaN rows as they stand in the selection.
  for (int r = 0; r < 5; ++r) {
    MatchRow row;
    ASSERT_TRUE(ReadMatchRow(run, r, row));
    EXPECT_EQ(row.name, order[r]) << "row " << r;
    EXPECT_EQ(std::isnan(row.values[0][0]), r > 0) << "row " << r;
  }
  std::ostringstream out;
  ASSERT_TRUE(WriteMatchFile(out, run, MatchFileHeader{}, 5, nullptr, nullptr));
  const std::string text = out.str();
  // The searched text begins with a line end so that it matches from the start of a row, and ends
  // with one because further rows follow Oslo.
  EXPECT_NE(text.find("\nEurope,Norway,Oslo,Oslo,100.0,100.0,100.0,100.0,100.0,100.0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nAfrica,Kenya,Nairobi Area,Nairobi,NaN,inf,inf,"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSouth-West Pacific,Fiji,,Suva,NaN,inf,inf,"), std::string::npos) << text;
}

// Reads the file image at fixed offsets: name at 0, a second text at 80, title at 160, four 16-bit
// counts from 175, then the classes of 82 bytes from 183 and the points of 18 bytes after them.
// With four classes the points start at 183 + 4 x 82 = 511 and five points end at 601; without a
// legend they start at 183 and end at 273.
TEST_F(MatchBaseTest, PointFileFieldsByOffset) {
  UseBase(NamedPlaces());
  MatchClim run(nullptr);
  matchfixture::RunMatch(run, {1, 4}, selection);
  SymbolClassList defaults;
  defaults.SetDefaults();
  // The numbers are stored low byte first. The casts to unsigned char keep a byte above 127 from
  // being extended with its sign, which would spoil the high byte; the last cast brings the sign
  // back, so FF FF reads as -1.
  auto int16At = [](const std::string& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[offset]) |
                                     (static_cast<unsigned char>(bytes[offset + 1]) << 8));
  };
  // A text ends at its first zero byte. If there is none, find returns npos and the whole field is
  // returned, which then fails the comparison.
  auto textAt = [](const std::string& bytes, std::size_t offset, std::size_t width) {
    const std::string field = bytes.substr(offset, width);
    return field.substr(0, field.find('\0'));
  };
  const struct {
    const char* what;
    MatchMapChoice choice;
    const char* name;
    // The title field has 15 bytes with the closing zero, so a longer title is cut after 14
    // characters. That is why "Rel Humidity [" and "Rain Total [ G" stop in the middle of the
    // scenario marks.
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
    // The last byte of the field must be zero even when the name fills it, or a reader would run
    // on into the next text.
    EXPECT_EQ(bytes[79], '\0');
    EXPECT_EQ(textAt(bytes, 80, 80), "");
    EXPECT_EQ(textAt(bytes, 160, 15), c.title);
    EXPECT_EQ(bytes[174], '\0');
    EXPECT_EQ(int16At(bytes, 175), 5);  // points
    EXPECT_EQ(int16At(bytes, 177), 1);  // one value a point
    EXPECT_EQ(int16At(bytes, 179), 0);  // symbols
    // An ASSERT, because the offsets that follow are reckoned from this count and would be
    // meaningless if it were wrong.
    ASSERT_EQ(int16At(bytes, 181), static_cast<int>(c.classes.size()));
    std::size_t offset = 183;
    for (int value : c.classes) {
      // A class takes 82 bytes: 80 that are passed over here, then its value as a 16-bit number.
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
      // The points start at an odd offset such as 183 or 511, so the doubles are copied out
      // instead of being read through a pointer that is not aligned for them.
      std::memcpy(&storedLatitude, bytes.data() + offset, 8);
      std::memcpy(&storedLongitude, bytes.data() + offset + 8, 8);
      // Every float can be held by a double without change, so the stored coordinates must be
      // exactly equal, not just close.
      EXPECT_EQ(storedLatitude, static_cast<double>(latitude));
      EXPECT_EQ(storedLongitude, static_cast<double>(longitude));
      // The same rule as in the MatchPointValue test, here on the run's real values: -1 below the
      // level, else the rounded square root scale. Points below the level stay in the file, which
      // is why the size is reckoned with five points in each case.
      EXPECT_EQ(int16At(bytes, offset + 16),
                value < c.choice.matchLevel ? -1 : static_cast<int>(std::sqrt(static_cast<double>(value)) * 100 + 0.5));
      offset += 18;
    }
  }
  PointFile file;
  std::string error;
  // The run has targets 0 and 1, so target 2 is one past the end. It must be refused with a reason
  // in the error text.
  EXPECT_FALSE(MakeMatchPointFile(run, {.target = 2}, defaults, file, &error));
  EXPECT_FALSE(error.empty());
}

// ----- through the control dialog -----

// The program on a copy of the default data, or on a base of fixture places with the selection
// "Fixture places" of all of them; a small map "Test map" beside the default ones.
class MatchOutputsTest : public speciestest::ProgramOnDefaultData {
 protected:
  // The places are stored before the program starts because PrepareFolder reads them to decide
  // which base to write. Tests set their options after this call and before the run.
  void Start(std::vector<Place> places = {}) {
    places_ = std::move(places);
    InstallMatchClimatesOpener();
    StartProgram();
  }
  // The opener is registered with a free function and not held by the test object, so it is taken
  // out again here before the base class clears up.
  void TearDown() override {
    SetWindowOpener(AnalysisWindow::MatchClimates, nullptr);
    speciestest::ProgramOnDefaultData::TearDown();
  }
  // Fills the program's folder. The outline is written next to test.rdf, which names it as File1.
  // The last part applies when the test gave places: it puts the fixture base, its selection and
  // the map association in place.
  void PrepareFolder() override {
    const fs::path data = fs::path(VELDRIX_SOURCE_DIR) / "data";
    fs::copy(data / "sel", folder / "sel", fs::copy_options::recursive);
    fs::create_directories(folder / "map");
    testfiles::WriteFile((folder / "map" / "coast.mcd").string(),
                         maptest::BinaryOutline(1, {{{0, -10}, {10, 0}, {20, 10}}}));
    testfiles::WriteFile((folder / "map" / "test.rdf").string(),
                         "Test map\r\n[MCD Files]\r\nFiles=1\r\nFile1=coast.mcd,0,0,128,0\r\n"
                         "[Bounds]\r\nLatMin=-90\r\nLatMax=90\r\nLongMin=-180\r\nLongMax=180\r\n"
                         "[Legends]\r\nSpecies Latitude=-48\r\nSpecies Longitude=-38\r\n"
                         "Symbol Latitude=12\r\nSymbol Longitude=-168\r\n");
    if (places_.empty()) return;
    ASSERT_TRUE(matchfixture::WriteBase((folder / "metdata.bmt").string(), places_));
    ASSERT_TRUE(matchfixture::WriteSelection((folder / "sel" / "places.sel").string(), "Fixture places", places_));
    // The fixture selection is shown on the test map.
    const std::string ini = (folder / "vdwin.ini").string();
    // The new entry goes directly below the section's heading: find gives the line end of that
    // heading, and + 1 is the start of the next line. This entry is why a dialog with "Fixture
    // places" reports test.rdf as its map file.
    std::string text = testfiles::ReadFile(ini);
    const std::size_t section = text.find("[Map Associations]");
    ASSERT_NE(section, std::string::npos);
    text.insert(text.find('\n', section) + 1, "places.sel=test.rdf\r\n");
    testfiles::WriteFile(ini, text);
  }

  // Sends the menu command and returns the dialog of the last Match Climates window in the
  // client's list, since windows of earlier steps may still be open. The result is null if no
  // window was made.
  TMCDialog* Open() {
    Frame()->RouteCommand(803);
    fw::test::ProcessEvents();
    std::vector<TMatchClimates*> windows = Children<TMatchClimates>();
    return windows.empty() ? nullptr : windows.back()->GetDialog();
  }
  // Collects the client's windows of one type in the client's order. It is a snapshot of pointers
  // the client holds, so the tests ask again after windows were opened or closed.
  template <typename W>
  std::vector<W*> Children() const {
    std::vector<W*> found;
    for (fw::MdiChild* child : Client()->MdiChildren())
      if (auto* w = dynamic_cast<W*>(child)) found.push_back(w);
    return found;
  }
  // Looks the selection up by the text shown in the list and selects its row as a user would.
  // ADD_FAILURE does not stop the test, so a missing title is reported here and the run then goes
  // on with whatever was selected before.
  static void ChooseSelection(TMCDialog* dialog, const std::string& descriptor) {
    auto* combo = dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(107));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetString(i) == descriptor) return dialog->SelectRow(107, i);
    ADD_FAILURE() << "no selection " << descriptor;
  }
  // Picks the first location of each name in the target selection.
  void ChooseTargets(TMCDialog* dialog, const std::vector<std::string>& names) {
    // The handler has to be in place before the button is pressed, because the dialog is modal and
    // the press does not return until it has ended. The names are captured by value, as the
    // handler is kept by the services.
    services.OnModal("DLG_TARGET", [names](fw::Dialog& d) {
      auto& select = dynamic_cast<TTargetSelect&>(d);
      BaseLocationDirectory directory;
      for (const std::string& name : names) {
        const int position = FindTypedPosition(directory, name);
        ASSERT_STREQ(directory.GetLocationName(position), name.c_str());
        select.GetPicker()->SetPosition(position);
        // The picker may settle on another first row than the one asked for, so the row is counted
        // from where it really stands: asked for 4 and standing at 2, it selects row 2.
        select.SelectRow(101, position - select.GetPicker()->GetPosition());
        select.PressButton(105);
      }
      select.PressButton(fw::IDOK);
    });
    dialog->PressButton(114);
  }
  // Presses Run and steps the run dialog to its end.
  void Run(TMCDialog* dialog) {
    // The run dialog works on timers, which the test fires one by one instead of waiting. The loop
    // ends when the dialog is gone or hidden, when no timer is left, or after 10000 ticks, so a
    // run that does not finish fails the test instead of hanging it.
    services.OnModal("DLG_RUNNING", [this](fw::Dialog& d) {
      for (int tick = 0; tick < 10000 && d.IsWindow() && d.GetWidget()->isVisible(); ++tick) {
        if (!services.timers->FireNext()) return;
        fw::test::ProcessEvents();
      }
    });
    dialog->PressButton(103);
    // Button 112 shows the outputs and must be enabled after a finished run, so it tells a
    // completed run from one that stopped early.
    ASSERT_TRUE(dialog->IsControlEnabled(112)) << "the run did not end with results";
  }
  // A dialog with a finished run of the targets over the selection.
  TMCDialog* RunOf(const std::vector<std::string>& targets, const std::string& selection = "Fixture places") {
    TMCDialog* dialog = Open();
    ChooseTargets(dialog, targets);
    ChooseSelection(dialog, selection);
    Run(dialog);
    return dialog;
  }
  // Chooses an output by its radio button (109 the map, 110 the table, 250 the file) and presses
  // Show. Message boxes and file names have to be queued with Expect before this call, since they
  // are asked for during it.
  void Show(TMCDialog* dialog, int radio) {
    dialog->PressButton(radio);
    dialog->PressButton(112);
    fw::test::ProcessEvents();
  }
  // The location index of the run that holds that name.
  static int LocationOf(TMCDialog* dialog, const std::string& name) {
    // With one target the run's index is the rank of the match, so it changes with the target and
    // cannot be taken from the order of the places. It has to be looked up again after a new run.
    for (int i = 0; i < dialog->GetRun().GetNumProcessed(); ++i) {
      std::string n;
      if (dialog->GetRun().GetLocationName(i, n) == RUN_OK && n == name) return i;
    }
    ADD_FAILURE() << "the run holds no " << name;
    return -1;
  }
  // Posts the request as a result window of the dialog's current run does, and lets it run.
  void Request(TMCDialog* dialog, LocationAction action, int slot, int location, std::int64_t generation = -1) {
    // A generation of -1 stands for the dialog's current run; another number imitates a window
    // that was made from an older one. The message is posted, not sent, so the events are
    // processed before the caller checks the outcome.
    LocationRequest request{};
    request.stamp = generation < 0 ? dialog->GetRunGeneration().Current() : generation;
    request.slot = slot;
    request.location = location;
    request.resultId = 6;
    dialog->PostMessageWithCopy(UM_LOCATIONACTION, static_cast<fw::WParam>(action), request);
    fw::test::ProcessEvents();
  }

  // Empty means the default met-data and the default map associations are left as they are.
  std::vector<Place> places_;
};

TEST_F(MatchOutputsTest, TableRowsFollowTheMatchNumberAndTargets) {
  Start(matchfixture::GeneratedPlaces(250));
  const struct {
    const char* what;
    std::vector<std::string> targets;
    int matchNumber;
    int rows;
  } cases[] = {
      {.what = "one target, 100", .targets = {"Place 10"}, .matchNumber = 100, .rows = 100},
      {.what = "two targets", .targets = {"Place 10", "Place 20"}, .matchNumber = 100, .rows = 250},
      {.what = "0", .targets = {"Place 10"}, .matchNumber = 0, .rows = 250},
      {.what = "250", .targets = {"Place 10"}, .matchNumber = 250, .rows = 250},
      {.what = "negative", .targets = {"Place 10"}, .matchNumber = -1, .rows = 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The options are shared by the whole program, so each case sets the match number before it
    // opens its dialog.
    GetOptions()->MCMatchNumber = c.matchNumber;
    TMCDialog* dialog = RunOf(c.targets);
    Show(dialog, 110);
    std::vector<TMCYearlyTable*> tables = Children<TMCYearlyTable>();
    ASSERT_EQ(tables.size(), 1u);
    const fw::SheetModel& sheet = tables[0]->Sheet().Model();
    // The header takes six rows; the rows follow without a gap.
    EXPECT_EQ(sheet.LastFilledRow(), 6 + c.rows);
    // With one target the rows are ranked and the target itself leads. With two targets there is
    // no single ranking, so the rows keep the selection's order and the first is "Place 1".
    EXPECT_EQ(sheet.Text(7, 4), c.targets.size() == 1 ? "Place 10" : "Place 1");
    tables[0]->CloseWindow();
    Children<TMatchClimates>().back()->CloseWindow();
    // Both windows are closed and the events processed, so that the next case finds exactly one
    // table.
    fw::test::ProcessEvents();
  }
}

TEST_F(MatchOutputsTest, ACompositeThatIsNoNumberShowsAsNaNAndRanksLast) {
  Start(NamedPlaces());
  // Kept as stored: a first match parameter below 0 and a first weight of 0 (see the file's test).
  GetOptions()->MC_Params[0] = -1000.0f;
  const float weights[5] = {0, 1, 1, 0, 1};
  std::copy(std::begin(weights), std::end(weights), GetOptions()->MC_Weights);
  TMCDialog* dialog = RunOf({"Oslo"});
  Show(dialog, 110);
  std::vector<TMCYearlyTable*> tables = Children<TMCYearlyTable>();
  ASSERT_EQ(tables.size(), 1u);
  const fw::SheetModel& sheet = tables[0]->Sheet().Model();
  ASSERT_EQ(sheet.LastFilledRow(), 6 + 5);
  EXPECT_EQ(sheet.Text(7, 4), "Oslo");
  // The table shows whole percentages, "100" where the file has "100.0". NaN and inf must come
  // through as these words and not as blanks or figures.
  EXPECT_EQ(sheet.DisplayText(7, 6), "100");
  const char* const others[4] = {"Nairobi", "Kisumu", "Suva", "Cusco"};
  for (int r = 8; r <= 11; ++r) {
    EXPECT_EQ(sheet.Text(r, 4), others[r - 8]) << "row " << r;
    EXPECT_EQ(sheet.DisplayText(r, 6), "NaN") << "row " << r;
    EXPECT_EQ(sheet.DisplayText(r, 7), "inf") << "row " << r;
  }
  // Takes the first NaN row as tab-separated text, so that the words are also checked in the form
  // the sheet gives out, not just in its cells.
  EXPECT_NE(sheet.TabSeparatedText(fw::SheetRange{8, 1, 8, 12}, {.headings = false}).find("\tNaN\tinf\tinf\t"),
            std::string::npos);
}

// Columns 1 to 4 describe the place; then each target takes seven, an empty one and six values.
// For target 0 these are column 5 and columns 6 to 11, for target 1 column 12 and columns 13 to
// 18, so 18 is the last filled column.
TEST_F(MatchOutputsTest, TableHoldsSixValuesAndAnEmptyColumnPerTarget) {
  Start(NamedPlaces());
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  TMCDialog* dialog = Open();
  ChooseTargets(dialog, {"Nairobi", "Oslo"});
  ChooseSelection(dialog, "Fixture places");
  dialog->PressButton(108);  // the targets' greenhouse box
  Run(dialog);
  Show(dialog, 110);
  std::vector<TMCYearlyTable*> tables = Children<TMCYearlyTable>();
  ASSERT_EQ(tables.size(), 1u);
  // "GH" comes from the greenhouse box ticked above, and the dots after Nairobi tell that there
  // are more targets than the one named.
  EXPECT_EQ(tables[0]->GetCaption(), "MC Table:  GH - Nairobi... / Fixture places : Annual");
  EXPECT_EQ(tables[0]->GetAssociate(), dialog);
  // The table keeps the generation of the run it was made from; its later location requests are
  // judged by it.
  EXPECT_EQ(tables[0]->GetGeneration(), dialog->GetRunGeneration().Current());
  const fw::SheetModel& sheet = tables[0]->Sheet().Model();
  MatchClim& run = dialog->GetRun();
  for (int r = 0; r < 5; ++r) {
    MatchRow row;
    ASSERT_TRUE(ReadMatchRow(run, r, row));
    const int sheetRow = 7 + r;
    EXPECT_EQ(sheet.Text(sheetRow, 4), row.name);
    for (int t = 0; t < 2; ++t) {
      // Column 5 + 7t is the empty column before a target's six values.
      EXPECT_EQ(sheet.Kind(sheetRow, 5 + 7 * t), fw::CellKind::Empty) << "row " << r << " target " << t;
      for (int id = 0; id < 6; ++id) {
        const int col = 6 + 7 * t + id;
        // The cell holds the unrounded percentage and only its display is rounded: for 0.8734 the
        // number is 87.34 and the text "87".
        EXPECT_FLOAT_EQ(static_cast<float>(sheet.Number(sheetRow, col)), row.values[t][id] * 100.0f);
        EXPECT_EQ(sheet.DisplayText(sheetRow, col), FormatRounded(row.values[t][id] * 100.0, 0, 0));
      }
    }
    EXPECT_EQ(sheet.Kind(sheetRow, 19), fw::CellKind::Empty);
  }
  // The state "nostates" is an empty cell.
  EXPECT_EQ(sheet.Text(7 + LocationOf(dialog, "Suva"), 3), "");
  EXPECT_EQ(sheet.LastFilledCol(), 18);
}

// The question comes above 1000 locations, so 1000 and 1001 are the two sides of the limit. Two
// targets are used so that the rows equal the locations and are not cut by the match number.
TEST_F(MatchOutputsTest, LargeTablesAreBuiltOnlyAfterTheQuestion) {
  Start(matchfixture::GeneratedPlaces(1001));
  const struct {
    const char* what;
    int locations;  // the selection's first ones
    int answer;     // 0: no question
    bool table;
  } cases[] = {
      {.what = "1000 locations", .locations = 1000, .answer = 0, .table = true},
      {.what = "1001, No", .locations = 1001, .answer = fw::IDNO, .table = false},
      {.what = "1001, Yes", .locations = 1001, .answer = fw::IDYES, .table = true},
  };
  std::vector<Place> places = matchfixture::GeneratedPlaces(1001);
  places.resize(1000);
  // Written before the first dialog is opened, so that the new title is in its list of selections.
  // The file holds the first 1000 places of the base of 1001.
  ASSERT_TRUE(matchfixture::WriteSelection((folder / "sel" / "thousand.sel").string(), "A thousand places", places));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMCDialog* dialog = RunOf({"Place 1", "Place 2"}, c.locations == 1000 ? "A thousand places" : "Fixture places");
    if (c.answer) services.messageBoxes->Expect(c.answer, "You have chosen to create a large table.");
    Show(dialog, 110);
    // An expected box that was not shown stays pending, so this proves that the question was
    // really asked.
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    if (c.answer) {
      EXPECT_EQ(services.messageBoxes->Shown().back().caption, kMatchClimatesTitle);
      EXPECT_EQ(services.messageBoxes->Shown().back().flags, fw::MB_YESNO | fw::MB_ICONINFORMATION);
    }
    std::vector<TMCYearlyTable*> tables = Children<TMCYearlyTable>();
    ASSERT_EQ(tables.size(), c.table ? 1u : 0u);
    if (c.table) {
      EXPECT_EQ(tables[0]->Sheet().Model().LastFilledRow(), 6 + c.locations);
      tables[0]->CloseWindow();
    }
    Children<TMatchClimates>().back()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// Each table and file shows a please-wait box of the dialog's; none of them stays with the dialog
// once closed, however often the user shows them.
TEST_F(MatchOutputsTest, ThePleaseWaitBoxesOfTablesAndFilesDoNotStayWithTheDialog) {
  Start(NamedPlaces());
  TMCDialog* dialog = RunOf({"Nairobi", "Oslo"});
  // Taken after the run and before the first output, so it holds the children the dialog has of
  // its own. The list is compared whole later on: the same windows in the same order.
  const std::vector<fw::Window*> before = dialog->Children();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Show(dialog, 110);
    std::vector<TMCYearlyTable*> tables = Children<TMCYearlyTable>();
    ASSERT_EQ(tables.size(), 1u);
    tables[0]->CloseWindow();
    // A new name in each round keeps the save dialog from asking about an existing file, which
    // would add a box this test does not expect.
    const fs::path file = folder / ("matches" + std::to_string(round) + ".txt");
    services.fileDialogs->Expect(file.string());
    Show(dialog, 250);
    EXPECT_TRUE(fs::exists(file));
    fw::test::ProcessEvents();
    EXPECT_EQ(dialog->Children(), before);
  }
  EXPECT_EQ(services.messageBoxes->Shown().size(), 0u);
}

TEST_F(MatchOutputsTest, NoColumnShownRefusesTheTable) {
  Start(NamedPlaces());
  TMCDialog* dialog = RunOf({"Nairobi"});
  // Switches off the nine column options of the yearly table. The run itself is not affected; the
  // refusal comes when the table is asked for.
  for (int i = 0; i < 9; ++i) GetOptions()->MatchClimYr[i] = 0;
  services.messageBoxes->Expect(fw::IDOK, "No columns selected.");
  Show(dialog, 110);
  EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Match Climates Table Problem");
  EXPECT_TRUE(Children<TMCYearlyTable>().empty());
}

// A failed write must leave things as they were: an older file keeps its content, a link stays a
// link, and no new file appears. The cases share one finished run and differ in the path, in what
// stands there before and in how the write fails.
TEST_F(MatchOutputsTest, FileIsWrittenWholeOrNotAtAll) {
  Start(NamedPlaces());
  TMCDialog* dialog = RunOf({"Nairobi", "Oslo"});
  const std::string older = "an older file that must survive\n";
  const struct {
    const char* what;
    std::string path;
    bool older;  // an older file of that name stands there
    bool sizeLimit;
    const char* reason;  // null: written
  } cases[] = {
      {.what = "written",
       .path = (folder / "result.txt").string(),
       .older = true,
       .sizeLimit = false,
       .reason = nullptr},
      // A name typed in the dialog gets ".txt": a device is reached through a link of that name.
      {.what = "a link to a device",
       .path = (folder / "device.txt").string(),
       .older = false,
       .sizeLimit = false,
       .reason = "a symbolic link to something other than a file"},
      {.what = "no such folder",
       .path = (folder / "none" / "result.txt").string(),
       .older = false,
       .sizeLimit = false,
       .reason = "cannot be written to"},
      {.what = "disk full",
       .path = (folder / "full.txt").string(),
       .older = true,
       .sizeLimit = true,
       .reason = "writing failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.older) testfiles::WriteFile(c.path, older);
    // On Linux a write to /dev/full fails for want of space. Through the link, the test sees
    // whether the program notices that the name leads to a device.
    if (c.path.ends_with("device.txt")) fs::create_symlink("/dev/full", c.path);
    // Counted after the older file or the link was made, so a successful write replaces an entry
    // and adds none. A leftover temporary file would raise the count at the end of the case.
    const auto before = fs::exists(folder) ? std::distance(fs::directory_iterator(folder), {}) : 0;
    services.fileDialogs->Expect(c.path);
    // The save dialog asks before an existing file is replaced.
    // A link is asked about by the file it leads to.
    if (fs::exists(c.path))
      services.messageBoxes->Expect(fw::IDYES, (fs::is_symlink(c.path) ? fs::read_symlink(c.path).string()
                                                                       : fs::path(c.path).filename().string()) +
                                                   " already exists");
    if (c.reason) services.messageBoxes->Expect(fw::IDOK, c.path);
    {
      // The limit lasts for the inner block alone. The older file has 32 bytes and could not be
      // written under a limit of 16, and neither could anything the test writes afterwards.
      std::optional<testfiles::FileSizeLimit> limit;
      if (c.sizeLimit) limit.emplace(16);
      Show(dialog, 250);
    }
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    const fw::FileDialogRequest& asked = services.fileDialogs->Requests().back();
    EXPECT_EQ(asked.title, "Choose Output Table File - Select .TXT File");
    EXPECT_EQ(asked.filter, "Table File (*.txt)|*.txt|");
    EXPECT_TRUE(asked.overwritePrompt);
    if (c.reason) {
      // The last box shown must be the failure, with the stop icon and the reason. That the path
      // is named in it was already required by the Expect above.
      const fw::test::ShownMessageBox& box = services.messageBoxes->Shown().back();
      EXPECT_EQ(box.flags & fw::MB_ICONSTOP, fw::MB_ICONSTOP);
      EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
      if (c.older) {
        EXPECT_EQ(testfiles::ReadFile(c.path), older);
      } else if (fs::is_symlink(c.path)) {
        EXPECT_EQ(fs::read_symlink(c.path), "/dev/full");
      } else {
        EXPECT_FALSE(fs::exists(c.path));
      }
    } else {
      std::ostringstream expected;
      // The header takes the stamp of the dialog's run; with another stamp the "Generated:" line
      // would differ. No scenario box was ticked, so the marks keep their defaults, and two
      // targets list all five places.
      MatchFileHeader header{.runStamp = dialog->GetRunStamp()};
      ASSERT_TRUE(WriteMatchFile(expected, dialog->GetRun(), header, 5, nullptr, nullptr));
      EXPECT_EQ(testfiles::ReadFile(c.path), expected.str());
    }
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), before);
  }
}

// A name typed without an extension is written with ".txt", the file the dialog asks about.
TEST_F(MatchOutputsTest, TheSaveDialogAsksAboutTheFileOfTheCompletedName) {
  Start(NamedPlaces());
  TMCDialog* dialog = RunOf({"Nairobi"});
  const std::string typed = (folder / "matches").string(), path = typed + ".txt";
  testfiles::WriteFile(path, "older\n");
  // The queue follows the dialog's steps: the typed name, No to replacing the file, then a second
  // request for a name, which is cancelled. The older file must be untouched after that. The
  // second round answers Yes instead.
  services.fileDialogs->Expect(typed);
  services.messageBoxes->Expect(fw::IDNO, "matches.txt already exists");
  services.fileDialogs->Expect(std::nullopt);
  Show(dialog, 250);
  EXPECT_EQ(testfiles::ReadFile(path), "older\n");
  services.fileDialogs->Expect(typed);
  services.messageBoxes->Expect(fw::IDYES, "matches.txt already exists");
  Show(dialog, 250);
  std::ostringstream expected;
  ASSERT_TRUE(WriteMatchFile(expected, dialog->GetRun(), MatchFileHeader{.runStamp = dialog->GetRunStamp()}, 5, nullptr,
                             nullptr));
  EXPECT_EQ(testfiles::ReadFile(path), expected.str());
  // Nothing may be written under the bare name without the extension, either as the result or as a
  // remainder.
  EXPECT_FALSE(fs::exists(typed));
}

TEST_F(MatchOutputsTest, MapShowsTheChosenTargetAndValue) {
  Start(NamedPlaces());
  TMCDialog* dialog = RunOf({"Nairobi", "Oslo"});
  // Set by choosing the selection, through the association that PrepareFolder wrote into the ini
  // file.
  EXPECT_EQ(dialog->GetMapFile(), "test.rdf");
  Show(dialog, 109);
  std::vector<MapChild*> maps = Children<MapChild>();
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps[0]->GetCaption(), "Map: Total - Nairobi / Fixture places");
  // The slot is the index of the target the map was made for. Requests from the map carry it, so
  // the dialog knows which target is meant.
  EXPECT_EQ(maps[0]->GetSlot(), 0);
  EXPECT_FALSE(maps[0]->OffersWeeklyTable());
  EXPECT_EQ(maps[0]->GetAssociate(), dialog);
  EXPECT_EQ(maps[0]->GetGeneration(), dialog->GetRunGeneration().Current());
  Map* map = maps[0]->GetMap()->GetMapDisplay()->GetDisplay()->GetMap();
  ASSERT_EQ(map->DataLayerCount(), 1);
  ASSERT_EQ(static_cast<DataLayer*>(map->DataLayer(0))->Points()->Count(), 5);
  double latitude = 0, longitude = 0;
  ASSERT_NE(map->GetSpeciesLegend(latitude, longitude), nullptr);
  EXPECT_EQ(map->GetSpeciesLegend(latitude, longitude)->FirstName(), "Nairobi");
  // The map is made without leaving point or class files in the map folder.
  EXPECT_FALSE(fs::exists(folder / "map" / "vdwin.map"));
  EXPECT_FALSE(fs::exists(folder / "map" / "vdwin.ucd"));
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

TEST_F(MatchOutputsTest, MapWithoutADescriptionFileAsksForOne) {
  Start(NamedPlaces());
  // The same places under a title that has no entry in the map associations, so the dialog starts
  // without a map file.
  ASSERT_TRUE(
      matchfixture::WriteSelection((folder / "sel" / "unmapped.sel").string(), "Unmapped places", NamedPlaces()));
  const struct {
    const char* what;
    bool choose;  // the map options choose the test map and end with OK, else Cancel
    bool map;
  } cases[] = {
      {.what = "cancelled", .choose = false, .map = false},
      {.what = "chosen", .choose = true, .map = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMCDialog* dialog = RunOf({"Oslo"}, "Unmapped places");
    ASSERT_EQ(dialog->GetMapFile(), "");
    services.messageBoxes->Expect(fw::IDOK, "Please specify a map to display.");
    // Registered before Show, because the message and the map options both come up within that one
    // press. The handler looks the map up by its title, as its row depends on the other maps in
    // the folder.
    services.OnModal("DLG_MCMAPFORMAT", [&c](fw::Dialog& d) {
      if (!c.choose) return d.PressButton(fw::IDCANCEL);
      auto* maps = dynamic_cast<fw::ComboBox*>(d.ChildWithId(130));
      for (int i = 0; i < maps->GetCount(); ++i)
        if (maps->GetString(i) == "Test map") d.SelectRow(130, i);
      d.PressButton(fw::IDOK);
    });
    Show(dialog, 109);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.messageBoxes->Shown().back().caption, "Map Message");
    EXPECT_EQ(Children<MapChild>().size(), c.map ? 1u : 0u);
    // A map chosen with OK stays with the dialog for the next Show; Cancel leaves the map file
    // empty.
    EXPECT_EQ(dialog->GetMapFile(), c.choose ? "test.rdf" : "");
  }
}

// Places on both sides of the equatorial band and inside it, for the requests.
std::vector<Place> BandPlaces() {
  // For a band of 10 degrees either side of the equator: two places lie south of it, North12 and
  // North35 north of it, and North8 inside. North12 is just beyond the edge, so a wrong limit
  // shows up.
  return {
      {11, "South35", "nostates", "Chile", "South America", -35.0f, -71.0f, 520, 0.0f, 100.0f},
      {12, "North12", "Lagos", "Nigeria", "Africa", 12.0f, 3.0f, 40, 6.0f, 150.0f},
      {13, "North8", "nostates", "Ghana", "Africa", 8.0f, -1.0f, 1520, 5.0f, 140.0f},
      {14, "South35b", "New South Wales", "Australia", "Oceania", -35.0f, 149.0f, 580, 1.0f, 60.0f},
      {15, "North35", "Tokyo-to", "Japan", "Asia", 35.0f, 139.0f, 36, 2.0f, 130.0f},
  };
}

// The Result Details boxes the client holds with a window.
std::vector<fw::Dialog*> DetailsBoxes(fw::MdiClient* client) {
  // The box is known by its resource name. IsWindow leaves out boxes that are still children of
  // the client but have been closed.
  std::vector<fw::Dialog*> boxes;
  for (fw::Window* child : client->Children())
    if (auto* box = dynamic_cast<fw::Dialog*>(child); box && box->ResourceName() == "DLG_MCMAPRES" && box->IsWindow())
      boxes.push_back(box);
  return boxes;
}

// The year is shifted when target and location lie on opposite sides of the band. With the target
// at -35, a location at 12 is shifted, one at 8 is inside the band and is not, and one at -35 is
// on the same side. The target at 35 is the mirror image of this.
TEST_F(MatchOutputsTest, ChartShiftsTheLocationsYearOnlyAcrossTheBand) {
  Start(BandPlaces());
  // Set before the run so that the run and the charts work with the same band.
  GetOptions()->MC_EquLat = 10.0f;
  TMCDialog* dialog = RunOf({"South35", "North35"});
  const struct {
    int target;
    const char* location;
    bool shifted;
  } cases[] = {
      {.target = 0, .location = "North12", .shifted = true},   {.target = 0, .location = "North8", .shifted = false},
      {.target = 0, .location = "South35b", .shifted = false}, {.target = 1, .location = "South35b", .shifted = true},
      {.target = 1, .location = "North12", .shifted = false},  {.target = 1, .location = "North8", .shifted = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target ? "North35" : "South35") + " / " + c.location);
    Request(dialog, LA_GRAPH, c.target, LocationOf(dialog, c.location));
    std::vector<TMetChartWindow*> charts = Children<TMetChartWindow>();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0]->IsShifted(), c.shifted);
    EXPECT_EQ(charts[0]->GetCaption(),
              std::string("Graph: ") + (c.target ? "North35" : "South35") + " / " + c.location);
    EXPECT_EQ(charts[0]->GetAssociate(), dialog);
    charts[0]->CloseWindow();
    fw::test::ProcessEvents();
  }
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

// A request with slot -1 names no target, so the dialog asks with a list of the run's targets. It
// does so for a single target as well, as the last case shows.
TEST_F(MatchOutputsTest, GraphWithoutATargetAsksForOne) {
  Start(BandPlaces());
  const struct {
    const char* what;
    std::vector<std::string> targets;
    int choose;           // the row chosen, -1: Cancel
    const char* caption;  // null: no chart
  } cases[] = {
      {.what = "two targets, the second",
       .targets = {"South35", "North35"},
       .choose = 1,
       .caption = "Graph: North35 / North8"},
      {.what = "cancelled", .targets = {"South35", "North35"}, .choose = -1, .caption = nullptr},
      {.what = "one target", .targets = {"North35"}, .choose = 0, .caption = "Graph: North35 / North8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMCDialog* dialog = RunOf(c.targets);
    std::vector<std::string> offered;
    // Starts at a value that is no row, so the check below also fails if the question did not come
    // up at all.
    int selected = -2;
    services.OnModal("DLG_MCTARGET", [&](fw::Dialog& d) {
      auto* list = dynamic_cast<fw::ListBox*>(d.ChildWithId(803));
      for (int i = 0; i < list->GetCount(); ++i) offered.push_back(list->GetString(i));
      selected = list->GetSelIndex();
      if (c.choose < 0) return d.PressButton(fw::IDCANCEL);
      d.SelectRow(803, c.choose);
      d.PressButton(fw::IDOK);
    });
    Request(dialog, LA_GRAPH, -1, LocationOf(dialog, "North8"));
    EXPECT_EQ(offered, c.targets);
    EXPECT_EQ(selected, 0);
    std::vector<TMetChartWindow*> charts = Children<TMetChartWindow>();
    ASSERT_EQ(charts.size(), c.caption ? 1u : 0u);
    if (c.caption) {
      EXPECT_EQ(charts[0]->GetCaption(), c.caption);
      charts[0]->CloseWindow();
    }
    Children<TMatchClimates>().back()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

TEST_F(MatchOutputsTest, DetailsBoxShowsTheLocationAndIsRefilledInPlace) {
  Start(BandPlaces());
  TMCDialog* dialog = RunOf({"South35", "North35"});
  MatchClim& run = dialog->GetRun();
  // The expected text of a match value: a whole percentage rounded by adding 0.5 and padded to
  // three characters, so 0.874 becomes " 87" and 1 becomes "100".
  auto percent = [&](int target, int location, int id) {
    float v = 0;
    EXPECT_EQ(run.GetMatchValue(target, location, id, &v), RUN_OK);
    return PadLeft(FormatInt(static_cast<int>(v * 100.0 + 0.5)), 3);
  };
  const struct {
    const char* location;
    int target;
    std::vector<std::string> texts;  // name, state, country, continent, elevation
  } cases[] = {
      {.location = "North12", .target = 1, .texts = {"North12", "Lagos", "Nigeria", "Africa", "40 m"}},
      {.location = "North8", .target = 0, .texts = {"North8", "", "Ghana", "Africa", "1520 m"}},
  };
  fw::Dialog* first = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const int location = LocationOf(dialog, c.location);
    Request(dialog, LA_DETAILS, c.target, location);
    std::vector<fw::Dialog*> boxes = DetailsBoxes(Client());
    ASSERT_EQ(boxes.size(), 1u);
    if (!first) first = boxes[0];
    EXPECT_EQ(boxes[0], first) << "a second request refills the open box";
    EXPECT_EQ(boxes[0]->GetCaption(), "Result Details");
    // The controls in the order of the case's texts: name, state, country, continent and
    // elevation. The six match values are in controls 103 to 108.
    const int ids[] = {101, 110, 111, 112, 102};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(boxes[0]->GetControlText(ids[i]), c.texts[static_cast<std::size_t>(i)]);
    for (int id = 0; id < 6; ++id) EXPECT_EQ(boxes[0]->GetControlText(103 + id), percent(c.target, location, id));
  }
  // The close request of a map (deactivated) closes it, also when the map is of an older run.
  const std::int64_t old = dialog->GetRunGeneration().Current();
  dialog->ResetRunState();
  Run(dialog);
  // A location of -1 with the details action closes the box. It needs no data of the run, so it is
  // obeyed for an old generation without the "no longer available" message. The same request with
  // no box open, just below, must do nothing.
  Request(dialog, LA_DETAILS, 0, -1, old);
  EXPECT_TRUE(DetailsBoxes(Client()).empty());
  Request(dialog, LA_DETAILS, 0, -1);
  // Closed by the user with its own button, the next request opens a new one.
  Request(dialog, LA_DETAILS, 0, 0);
  ASSERT_EQ(DetailsBoxes(Client()).size(), 1u);
  DetailsBoxes(Client())[0]->PressButton(fw::IDCANCEL);
  fw::test::ProcessEvents();
  EXPECT_TRUE(DetailsBoxes(Client()).empty());
  Request(dialog, LA_DETAILS, 0, 1);
  ASSERT_EQ(DetailsBoxes(Client()).size(), 1u);
  // Index 1 depends on the ranking of the second run, so the expected name is read from the run
  // itself.
  EXPECT_EQ(DetailsBoxes(Client())[0]->GetControlText(101), [&] {
    std::string name;
    run.GetLocationName(1, name);
    return name;
  }());
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
  // The box goes with its dialog.
  Children<TMatchClimates>().back()->CloseWindow();
  fw::test::ProcessEvents();
  EXPECT_TRUE(DetailsBoxes(Client()).empty());
}

// Sends a real press and release to the map's widget, so the whole way from the mouse to the box
// is tested. The box must not take the activation: a map that is deactivated asks for the box to
// be closed again.
TEST_F(MatchOutputsTest, ALeftClickOnTheMapShowsTheDetailsBoxAndLeavesTheMapActive) {
  Start(BandPlaces());
  TMCDialog* dialog = RunOf({"South35"});
  Show(dialog, 109);
  std::vector<MapChild*> maps = Children<MapChild>();
  ASSERT_EQ(maps.size(), 1u);
  MapChild* map = maps[0];
  // The program is the active one, as on a desktop, and the map its active window.
  fw::test::ActivateWindow(Frame()->GetWidget());
  Client()->Activate(map);
  QWidget* surface = map->GetMap()->GetWidget();
  surface->resize(500, 250);
  fw::test::ProcessEvents();
  surface->grab();  // the first paint projects the points
  const int location = LocationOf(dialog, "North12");
  float latitude = 0, longitude = 0;
  ASSERT_EQ(dialog->GetRun().GetLocationLatitude(location, &latitude), RUN_OK);
  ASSERT_EQ(dialog->GetRun().GetLocationLongitude(location, &longitude), RUN_OK);
  // Asks the display where it drew the place. This works only after the size is fixed and the
  // surface painted, since the projection depends on both.
  const fw::Point at =
      map->GetMap()->GetMapDisplay()->GetDisplay()->ProjectPoint(Coordinate(latitude, longitude, false));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const QPointF p(at.x, at.y);
    // Qt reports the button that changed and, separately, the buttons still held afterwards, so
    // the release carries the left button but none held.
    QMouseEvent event(type, p, surface->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &event);
  }
  // Everything the click set going has run, also what comes a little later.
  fw::test::ProcessEvents();
  // Waits 300 ms of real time, because a late event could still move the activation and close the
  // box after the first checks would have passed.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  fw::test::ProcessEvents();
  std::vector<fw::Dialog*> boxes = DetailsBoxes(Client());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->GetControlText(101), "North12");
  EXPECT_EQ(Client()->GetActiveMdiChild(), map);
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

// A location carries the scenario marks of the matching set and a target those of the targets. One
// box is ticked on each side, so a mix-up of the two shows in the caption.
TEST_F(MatchOutputsTest, MetDataTableOfALocationOrOfTheTarget) {
  Start(BandPlaces());
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  GetOptions()->CurrentIrrigation[1] = 10.0f;
  TMCDialog* dialog = Open();
  ChooseTargets(dialog, {"South35"});
  ChooseSelection(dialog, "Fixture places");
  dialog->PressButton(105);  // the matching set's greenhouse
  dialog->PressButton(111);  // the targets' irrigation
  Run(dialog);
  MatchClim& run = dialog->GetRun();
  const int north12 = LocationOf(dialog, "North12");
  const struct {
    const char* what;
    int location;
    const char* caption;
  } cases[] = {
      {.what = "a location", .location = north12, .caption = "Met Data Table: GH - North12"},
      {.what = "the target", .location = -1, .caption = "Met Data Table: IR - South35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With this action a location of -1 means the target in the given slot, not a request to close
    // something.
    Request(dialog, LA_METDATA, 0, c.location);
    std::vector<TLocMetDataTable*> tables = Children<TLocMetDataTable>();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->GetCaption(), c.caption);
    EXPECT_EQ(tables[0]->GetAssociate(), dialog);
    const fw::SheetModel& sheet = tables[0]->Sheet().Model();
    for (int s = 0; s < 5; ++s) {
      const float* values = nullptr;
      ASSERT_EQ(
          c.location < 0 ? run.GetTargetMetData(0, s, &values, true) : run.GetMetData(c.location, s, &values, true),
          RUN_OK);
      // The months are rows 4 to 15 and the five series columns 3 to 7. The values are compared
      // with what the run hands out for the same location or target.
      for (int m = 0; m < 12; ++m) EXPECT_FLOAT_EQ(static_cast<float>(sheet.Number(4 + m, 3 + s)), values[m]);
    }
    tables[0]->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// The cases build on one another and their order matters: one table stays open throughout, and
// what a case changes remains for the next. A ticked box or a changed month mask leaves the run's
// data usable; another base or a new run makes the table's requests stale.
TEST_F(MatchOutputsTest, RequestsAreAnsweredFromTheRunUntilTheNextRunOrAnotherBase) {
  Start(BandPlaces());
  GetOptions()->CurrentGreenhouse = "Moderate warming";
  TMCDialog* dialog = RunOf({"South35"});
  Show(dialog, 110);
  TMCYearlyTable* table = Children<TMCYearlyTable>().at(0);
  const struct {
    const char* what;
    std::function<void()> change;  // what happens between the table and its request
    LocationAction action;
    int slot;
    int location;
    bool refused;
    bool chart;
  } cases[] = {
      {.what = "current",
       .change = [] {},
       .action = LA_GRAPH,
       .slot = 0,
       .location = 1,
       .refused = false,
       .chart = true},
      {.what = "a location the run does not hold",
       .change = [] {},
       .action = LA_DETAILS,
       .slot = 0,
       .location = 99,
       .refused = true,
       .chart = false},
      {.what = "a weekly table",
       .change = [] {},
       .action = LA_WEEKLYTABLE,
       .slot = 0,
       .location = 1,
       .refused = false,
       .chart = false},
      {.what = "no action",
       .change = [] {},
       .action = LA_NONE,
       .slot = 0,
       .location = 1,
       .refused = false,
       .chart = false},
      {.what = "a scenario box ticked since: the run's marks",
       .change = [&] { dialog->PressButton(105); },
       .action = LA_GRAPH,
       .slot = 0,
       .location = 1,
       .refused = false,
       .chart = true},
      {.what = "the month mask changed since",
       .change = [&] { dialog->ResetRunState(); },
       .action = LA_DETAILS,
       .slot = 0,
       .location = 1,
       .refused = false,
       .chart = false},
      {.what = "another met-data base",
       .change = [&] { Children<TMatchClimates>().back()->SendMessage(UM_METBASECHANGED, 0, 0); },
       .action = LA_GRAPH,
       .slot = 0,
       .location = 1,
       .refused = true,
       .chart = false},
      {.what = "a new run",
       .change = [&] { Run(dialog); },
       .action = LA_METDATA,
       .slot = 0,
       .location = 1,
       .refused = true,
       .chart = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // Counted after the change and before the request, so the difference is what the request
    // itself opened.
    const std::size_t windows = Client()->MdiChildren().size();
    if (c.refused) services.messageBoxes->Expect(fw::IDOK, "Location Data is no longer available.");
    // The stamp is left unset here, unlike in Request, because the table posts the message and it
    // is the table's own run that counts.
    LocationRequest request{};
    request.slot = c.slot;
    request.location = c.location;
    request.resultId = 6;
    ASSERT_TRUE(table->PostLocationRequest(c.action, request));
    fw::test::ProcessEvents();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    if (c.refused) {
      EXPECT_EQ(services.messageBoxes->Shown().back().caption, kMatchClimatesTitle);
      EXPECT_EQ(services.messageBoxes->Shown().back().flags, fw::MB_ICONEXCLAMATION | fw::MB_OK);
    }
    EXPECT_EQ(Client()->MdiChildren().size(), windows + (c.chart ? 1 : 0));
    for (TMetChartWindow* chart : Children<TMetChartWindow>()) {
      // The matching set's box ticked since the run: the title keeps the run's marks, none.
      EXPECT_EQ(chart->GetCaption().find("GH"), std::string::npos) << chart->GetCaption();
      EXPECT_TRUE(chart->GetCaption().starts_with("Graph: South35 / ")) << chart->GetCaption();
    }
    if (c.action == LA_DETAILS && !c.refused && c.location == 1) {
      EXPECT_EQ(DetailsBoxes(Client()).size(), 1u);
      // Closes the box this case opened, or the check that no box is left would fail here and in
      // the cases after it.
      dialog->CloseResultDetails();
    }
    EXPECT_TRUE(DetailsBoxes(Client()).empty());
    for (TMetChartWindow* chart : Children<TMetChartWindow>()) chart->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// Compares the table on the default data with a second MatchClim that is driven directly with the
// same target, selection file and options. Agreement shows that the dialog passes its settings to
// the engine unchanged.
TEST_F(MatchOutputsTest, TokyoAgainstTheWorldEqualsTheEnginesMatch) {
  Start();
  TMCDialog* dialog = RunOf({"Tokyo"}, "World: WMO and CLIMAT station normals");
  // The run holds more than 1000 locations, whatever the rows shown.
  services.messageBoxes->Expect(fw::IDYES, "You have chosen to create a large table.");
  Show(dialog, 110);
  std::vector<TMCYearlyTable*> tables = Children<TMCYearlyTable>();
  ASSERT_EQ(tables.size(), 1u);
  const fw::SheetModel& sheet = tables[0]->Sheet().Model();

  // The engine alone, on the same inputs.
  BaseLocationDirectory directory;
  const std::int32_t tokyo = directory.GetLocationId(FindTypedPosition(directory, "Tokyo"));
  // This run is given the program's scenario set, as it has to work from the same inputs as the
  // dialog's run.
  MatchClim run(GetScenarioSet());
  ASSERT_EQ(run.SetTargets(1, &tokyo), RUN_OK);
  ASSERT_EQ(run.SetSelection((folder / "sel" / "world.sel").string()), RUN_OK);
  const TGlobalOptions* options = GetOptions();
  const bool months[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
  ASSERT_EQ(run.SetEnvironment(options->MC_EquLat, options->MC_Params, options->MC_Weights, months, -1), RUN_OK);
  int percent = 0;
  int code = RUN_OK;
  while (code == RUN_OK) code = run.Run(5, &percent);
  ASSERT_EQ(code, RUN_DONE);
  // Makes sure that the comparison really covers the large selection and not a short or empty one.
  ASSERT_GT(run.GetNumProcessed(), 2000);

  ASSERT_EQ(options->MCMatchNumber, 100);
  EXPECT_EQ(sheet.LastFilledRow(), 6 + 100);
  EXPECT_EQ(sheet.Text(7, 4), "Tokyo");
  EXPECT_EQ(sheet.Number(7, 6), 100.0);
  for (int r = 0; r < 100; ++r) {
    std::string name;
    // With one target the run's index is the rank, so index r belongs to sheet row 7 + r.
    ASSERT_EQ(run.GetLocationName(r, name), RUN_OK);
    EXPECT_EQ(sheet.Text(7 + r, 4), name) << "row " << r;
    for (int id = 0; id < 6; ++id) {
      float value = 0;
      ASSERT_EQ(run.GetMatchValue(0, r, id, &value), RUN_OK);
      EXPECT_FLOAT_EQ(static_cast<float>(sheet.Number(7 + r, 6 + id)), value * 100.0f) << "row " << r << " id " << id;
    }
  }
}

}  // namespace
