// The analyses' map output: the map associations of the configuration file, the temporary index
// and point files byte by byte, the scales of point values, and ShowResultMap end to end on a
// small map (the window reads both files, which are gone once it is open or could not be made).
#include "analyses/mapoutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "map/datalayer.h"
#include "map/linelayer.h"
#include "map/map.h"
#include "map/mapwindow.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "resources/resources.h"
#include "results/mapchild.h"
#include "tests/map/maptesthelpers.h"
#include "tests/results/resultwindowtest.h"
#include "tests/support/testfiles.h"
#include "windowtest.h"

namespace fs = std::filesystem;

namespace {

using maptest::ReadFile;
using maptest::TempDir;
using maptest::WriteFile;

// ----- map associations -----

TEST(MapAssociations, WrittenAndReadBackUnderTheExactKey) {
  struct Row {
    const char* name;
    const char* before;  // the configuration file as it was (nullptr: none)
    const char* selection;
    const char* map;
    bool written;
    const char* readKey;
    const char* expected;
    const char* reason;  // what the refusal says ("" for none)
  };
  // The row with "map,x.rdf" shows why commas are refused: the value is read only up to the first
  // comma, so "my,world.rdf" would come back as "my". A key that begins with '[' would look like a
  // section heading in the file.
  const Row rows[] = {
      {"round trip", nullptr, "world.sel", "world.rdf", true, "world.sel", "world.rdf", ""},
      {"keys keep their letter case", nullptr, "world.sel", "world.rdf", true, "World.sel", "", ""},
      {"a new map replaces the old", "[Map Associations]\r\nworld.sel=old.rdf\r\n", "world.sel", "new.rdf", true,
       "world.sel", "new.rdf", ""},
      {"only the first field is read", "[Map Associations]\r\naus.sel=map,x.rdf\r\n", "", "", false, "aus.sel", "map",
       ""},
      {"a name with a comma, which would read back cut, is refused", "[Map Associations]\r\nworld.sel=old.rdf\r\n",
       "world.sel", "my,world.rdf", false, "world.sel", "old.rdf", "\"my,world.rdf\" holds a comma"},
      {"an empty selection writes nothing", "[General Options]\r\nIntroOff=1\r\n", "", "world.rdf", false, "world.sel",
       "", ""},
      {"an empty map writes nothing", "[General Options]\r\nIntroOff=1\r\n", "world.sel", "", false, "world.sel", "",
       ""},
      {"a key the file cannot hold writes nothing", nullptr, "[odd.sel", "world.rdf", false, "[odd.sel", "",
       "Cannot store"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string ini = dir.File("vdwin.ini");
    if (row.before) WriteFile(ini, row.before);
    // Starts with a text no call would give, so the checks prove that the reason is set on each
    // path. An empty selection or map returns false with an empty reason: nothing was stored, but
    // there is nothing to report either.
    std::string reason = "not set";
    EXPECT_EQ(WriteMapAssociation(ini, row.selection, row.map, &reason), row.written);
    if (*row.reason) {
      EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
    } else {
      EXPECT_EQ(reason, "");
    }
    if (!row.written) {
      // A refusal must neither create the file nor change a byte of an existing one.
      EXPECT_EQ(fs::exists(ini), row.before != nullptr);
      if (row.before) {
        EXPECT_EQ(ReadFile(ini), row.before);
      }
    }
    // Taken after the write and before the read, so a difference below can only come from reading.
    const std::string before = fs::exists(ini) ? ReadFile(ini) : std::string();
    EXPECT_EQ(ReadMapAssociation(ini, row.readKey), row.expected);
    EXPECT_EQ(fs::exists(ini) ? ReadFile(ini) : std::string(), before) << "reading never writes";
  }
}

TEST(MapAssociations, TheOtherSectionsStay) {
  TempDir dir;
  const std::string ini = dir.File("vdwin.ini");
  WriteFile(ini, "[General Options]\r\nIntroOff=1\r\n\r\n[Dat-File Formats]\r\na.dat=1,2\r\n");
  ASSERT_TRUE(WriteMapAssociation(ini, "africa.sel", "africa.rdf"));
  ASSERT_TRUE(WriteMapAssociation(ini, "europe.sel", "europe.rdf"));
  const std::string text = ReadFile(ini);
  EXPECT_NE(text.find("[General Options]\r\nIntroOff=1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Dat-File Formats]\r\na.dat=1,2\r\n"), std::string::npos) << text;
  // The second write adds to the section the first one made; a second heading between the two
  // lines would fail this search.
  EXPECT_NE(text.find("[Map Associations]\r\nafrica.sel=africa.rdf\r\neurope.sel=europe.rdf\r\n"), std::string::npos)
      << text;
  // A missing file is read as having no associations.
  EXPECT_EQ(ReadMapAssociation(dir.File("missing.ini"), "africa.sel"), "");
}

// ----- the temporary files -----

TEST(MapInfoFile, EightLinesNamingTheDescriptionAndThePointFile) {
  TempDir dir;
  // Filled beforehand to show that a successful write empties it.
  std::string error = "stale";
  const std::string path = WriteMapInfoFile(dir.Path(), "aus.rdf", &error);
  EXPECT_EQ(path, dir.File("vdwin.map"));
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadFile(path),
            "Mapping Information File\r\n\r\n[RDF File]\r\nFile=aus.rdf\r\n\r\n[UCD Files]\r\nFiles=1\r\n"
            "File1=vdwin.ucd\r\n");
  // A folder that does not exist: the path comes back all the same, with the reason.
  EXPECT_EQ(WriteMapInfoFile(dir.File("none"), "aus.rdf", &error), dir.File("none/vdwin.map"));
  EXPECT_NE(error, "");
  // A line end in the name would add a line of its own to the file.
  WriteMapInfoFile(dir.Path(), "aus.rdf\r\nFile1=other.ucd", &error);
  EXPECT_NE(error, "");
  EXPECT_NE(ReadFile(path).find("File=aus.rdf\r\n"), std::string::npos) << "the earlier file stays";
  // A comma would cut the name where the map reads it.
  WriteMapInfoFile(dir.Path(), "my,aus.rdf", &error);
  EXPECT_NE(error.find("holds a comma"), std::string::npos) << error;
  EXPECT_NE(ReadFile(path).find("File=aus.rdf\r\n"), std::string::npos) << "the earlier file stays";
}

// Reads two bytes, low byte first. The casts to unsigned matter: a plain char may be negative, and
// its sign bits would spill over the high byte. FF 7F gives 255 + 127 * 256 = 32767, and FF FF
// gives 65535, which the last cast turns into -1.
std::int16_t Int16At(const std::string& bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                   (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

double DoubleAt(const std::string& bytes, std::size_t at) {
  double value = 0.0;
  // Copied rather than read through a pointer because the values are not aligned: the first point
  // in these tests starts at the odd offset 511.
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Reads a text field of fixed width up to its first NUL. The last byte must be a NUL too, so a
// field of 80 holds at most 79 characters. What lies between the two is not checked.
std::string TextAt(const std::string& bytes, std::size_t at, std::size_t width) {
  const std::string field = bytes.substr(at, width);
  EXPECT_EQ(field.back(), '\0') << "every text field ends with a NUL";
  return field.substr(0, field.find('\0'));
}

TEST(MapPointFile, DecodedFieldByField) {
  SymbolClassList classes;
  // The limits are stored as 10 times their square root, cut to a whole number: 25 gives 50, 50
  // gives 70 (70.7) and 75 gives 86 (86.6).
  classes.SetDefaults();  // 0, 25, 50, 75
  struct Row {
    const char* name;
    int format;
    std::string first, second, title;
    std::vector<PointRecord> points;
    std::string expectedTitle;
    std::vector<int> expectedValues;  // value 1 (and value 2) of each point, as stored
  };
  // The first row's title is cut to 14 characters, which fit its field of 15 with the NUL. The
  // second row's first name has 93 characters and is cut to 79, and its values 40000 and -40000
  // are held at the ends of the 16-bit range.
  const Row rows[] = {
      {.name = "one value",
       .format = 1,
       .first = "Warm lover",
       .second = "",
       .title = "Rel Humidity [ GH / IR ]",
       .points = {{-33.9, 151.2, IndexPointValue(0.75f)}, {51.5, -0.1, IndexPointValue(0.0f)}},
       .expectedTitle = "Rel Humidity [",
       .expectedValues = {87, 0}},
      {.name = "two values, clamped to 16 bits",
       .format = 2,
       .first = "1: " + std::string(90, 'a'),
       .second = "2: Cold shrub",
       .title = "EI",
       .points = {{10.5, -20.25, 40000, -40000}, {-1, 1, 71, -1}},
       .expectedTitle = "EI",
       .expectedValues = {32767, -32768, 71, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    PointFile file;
    file.firstName = row.first;
    file.secondName = row.second;
    file.title = row.title;
    file.format = row.format;
    file.classes = PointClassesOf(classes);
    file.points = row.points;
    std::string error;
    ASSERT_TRUE(WriteTemporaryMapFiles(dir.Path(), "test.rdf", file, &error)) << error;
    const std::string bytes = ReadFile(dir.File("vdwin.ucd"));
    // A point is two doubles of 8 bytes and one 16-bit number per value: 18 bytes for one value,
    // 20 for two.
    const std::size_t pointSize = 16 + 2 * static_cast<std::size_t>(row.format);
    // The header takes 80 + 80 + 15 bytes of text and four 16-bit numbers, 183 in all; each class
    // takes 80 bytes of text and a 16-bit number. The first row gives 183 + 328 + 2 * 18 = 547.
    // The size must be right before the offsets below are read.
    ASSERT_EQ(bytes.size(), 183 + 4 * 82 + row.points.size() * pointSize);
    EXPECT_EQ(TextAt(bytes, 0, 80), row.first.substr(0, 79));
    EXPECT_EQ(TextAt(bytes, 80, 80), row.second);
    EXPECT_EQ(TextAt(bytes, 160, 15), row.expectedTitle);
    EXPECT_EQ(Int16At(bytes, 175), static_cast<int>(row.points.size()));
    EXPECT_EQ(Int16At(bytes, 177), row.format);
    EXPECT_EQ(Int16At(bytes, 179), 0);
    EXPECT_EQ(Int16At(bytes, 181), 4);
    const std::vector<std::pair<std::string, int>> expectedClasses = {{"0", 0}, {"25", 50}, {"50", 70}, {"75", 86}};
    for (std::size_t c = 0; c < expectedClasses.size(); ++c) {
      EXPECT_EQ(TextAt(bytes, 183 + 82 * c, 80), expectedClasses[c].first);
      EXPECT_EQ(Int16At(bytes, 183 + 82 * c + 80), expectedClasses[c].second);
    }
    std::size_t at = 183 + 4 * 82;
    // Runs on across the points, since expectedValues is one flat list: with two values per point,
    // the second point uses entries 2 and 3.
    std::size_t value = 0;
    for (const PointRecord& p : row.points) {
      EXPECT_EQ(DoubleAt(bytes, at), p.latitude);
      EXPECT_EQ(DoubleAt(bytes, at + 8), p.longitude);
      for (int v = 0; v < row.format; ++v) EXPECT_EQ(Int16At(bytes, at + 16 + 2 * v), row.expectedValues[value++]);
      at += pointSize;
    }
  }
}

TEST(MapPointValues, ScalesMakeOneHundredTheFullValue) {
  struct Row {
    float value;
    int index;   // as a value from 0 to 1
    int symbol;  // as a class value in percent
  };
  // The index is 100 times the square root, rounded: 0.75 gives 86.6 and so 87. Values up to 0.005
  // give 0, so the index jumps from 0 to 7 at 0.0051. The symbol value is 10 times the root, cut:
  // 75 gives 86. An index of 0.75, stored as 87, is thus not below the class limit of 75, stored
  // as 86. Negative input gives 0 on both scales.
  const Row rows[] = {
      {.value = 1.0f, .index = 100, .symbol = 10},  {.value = 0.75f, .index = 87, .symbol = 8},
      {.value = 0.5f, .index = 71, .symbol = 7},    {.value = 0.25f, .index = 50, .symbol = 5},
      {.value = 0.005f, .index = 0, .symbol = 0},   {.value = 0.0051f, .index = 7, .symbol = 0},
      {.value = 0.0f, .index = 0, .symbol = 0},     {.value = -0.5f, .index = 0, .symbol = 0},
      {.value = 75.0f, .index = 866, .symbol = 86}, {.value = 100.0f, .index = 1000, .symbol = 100},
      {.value = 25.0f, .index = 500, .symbol = 50}, {.value = 50.0f, .index = 707, .symbol = 70},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(IndexPointValue(row.value), row.index);
    EXPECT_EQ(SymbolClassPointValue(row.value), row.symbol);
  }
}

TEST(MapPointValues, GenerationsAreCutInTheFirstSlotAndRoundedInTheSecond) {
  struct Row {
    float generations;
    int slot0;
    int slot1;
  };
  // 2.7 and 2.5 tell the slots apart: slot 0 drops the fraction and gives 2, slot 1 rounds, halves
  // upward, and gives 3. In slot 0 a value of 0.6 becomes 0, in slot 1 it becomes 1.
  const Row rows[] = {
      {.generations = 2.7f, .slot0 = 2, .slot1 = 3},  {.generations = 2.5f, .slot0 = 2, .slot1 = 3},
      {.generations = 2.49f, .slot0 = 2, .slot1 = 2}, {.generations = 3.0f, .slot0 = 3, .slot1 = 3},
      {.generations = 0.6f, .slot0 = 0, .slot1 = 1},  {.generations = 0.0f, .slot0 = 0, .slot1 = 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.generations);
    EXPECT_EQ(GenerationPointValue(row.generations, 0), row.slot0);
    EXPECT_EQ(GenerationPointValue(row.generations, 1), row.slot1);
  }
}

// ----- the map window made from the files -----

using resultstest::Receiver;
using resultstest::TestApp;

// Sets up what a result map needs: a running application with its frame, a folder with a one-line
// outline and its description, two points, and the output settings. Tests change copies or the
// members themselves before calling ShowResultMap, and read the message boxes to see what the user
// was told.
class ResultMapTest : public fw::test::WindowTest {
 protected:
  void SetUp() override {
    resources::InstallResources();
    // The options are set before the application starts, so its start already works with them.
    GetOptions()->SetDefaults();
    GetOptions()->IntroOff = true;
    app = std::make_unique<TestApp>();
    app->InitInstance();
    app->frame->Create();
    WriteFile(dir.File("coast.mcd"), maptest::BinaryOutline(1, {{{0, -10}, {10, 0}, {20, 10}}}));
    // The outline is named without a folder, so it is looked for beside the description; a test
    // that moves one must move the other. The latitudes and longitudes under [Legends] give the
    // map the two legends that the first test reads.
    WriteFile(dir.File("test.rdf"),
              "Test map\r\n[MCD Files]\r\nFiles=1\r\nFile1=coast.mcd,0,0,128,0\r\n"
              "[Bounds]\r\nLatMin=-90\r\nLatMax=90\r\nLongMin=-180\r\nLongMax=180\r\n"
              "[Legends]\r\nSpecies Latitude=-48\r\nSpecies Longitude=-38\r\n"
              "Symbol Latitude=12\r\nSymbol Longitude=-168\r\n");
    points.firstName = "Warm lover";
    points.title = "EI";
    SymbolClassList classes;
    classes.SetDefaults();
    points.classes = PointClassesOf(classes);
    // The first value, 87, is what 0.75 gives on the index scale.
    points.points = {{-30, 140, 87, -2}, {50, 10, 0, -2}};
    output.directory = dir.Path();
    output.descriptionFile = "test.rdf";
    output.title = "Map: EI - Warm lover / World";
    output.errorCaption = "VELDRIX - Compare Locations";
  }
  void TearDown() override {
    WindowTest::TearDown();
    app.reset();
    // The options are shared by the whole program and outlive the fixture; without this, IntroOff
    // would carry over into later tests.
    GetOptions()->SetDefaults();
  }

  bool TemporaryFilesGone() const { return !fs::exists(dir.File("vdwin.map")) && !fs::exists(dir.File("vdwin.ucd")); }

  // Declared first and so destroyed last: the folder is still there while the other members go.
  TempDir dir;
  std::unique_ptr<TestApp> app;
  PointFile points;
  MapOutput output;
  Receiver dialog;
};

TEST_F(ResultMapTest, WindowShowsThePointsAndTheFilesAreGone) {
  MapChild* child = ShowResultMap(&dialog, 42, *app->client, output, points);
  ASSERT_NE(child, nullptr);
  // The window is still open here, so it must hold the data in memory and not need the files
  // again.
  EXPECT_TRUE(TemporaryFilesGone());
  EXPECT_EQ(child->GetAssociate(), &dialog);
  EXPECT_EQ(child->GetGeneration(), 42);
  EXPECT_EQ(child->GetCaption(), output.title);
  // These points belong to no slot, which is shown as -1.
  EXPECT_EQ(child->GetSlot(), -1);
  EXPECT_TRUE(child->OffersWeeklyTable());
  Map* map = child->GetMap()->GetMapDisplay()->GetDisplay()->GetMap();
  ASSERT_EQ(map->DataLayerCount(), 1);
  const VDPointColl* read = static_cast<DataLayer*>(map->DataLayer(0))->Points();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Count(), 2);
  // Both are filled by the legend calls, which return the legend and its place together. The place
  // itself is not checked.
  double latitude = 0, longitude = 0;
  ASSERT_NE(map->GetSpeciesLegend(latitude, longitude), nullptr);
  EXPECT_EQ(map->GetSpeciesLegend(latitude, longitude)->FirstName(), "Warm lover");
  ASSERT_NE(map->GetSymbolLegend(latitude, longitude), nullptr);
  // These are the stored class limits, not the percentages 0, 25, 50 and 75, which shows that they
  // came through the point file unchanged.
  EXPECT_EQ(map->GetSymbolLegend(latitude, longitude)->Values(), (std::vector<int>{0, 50, 70, 86}));
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

TEST_F(ResultMapTest, FailuresShowNoWindowAndLeaveNoFile) {
  struct Row {
    const char* name;
    std::string directory;    // relative to the test folder
    std::size_t pointCount;   // 0: the two points of the fixture
    const char* description;  // nullptr: the fixture's
    std::string box;          // what the box says, among other things
    unsigned flags;
  };
  // The icon is part of the contract: a folder that cannot be written and a name the index file
  // cannot hold show the stop icon, the other failures the exclamation mark. The 32768 points are
  // one more than a signed 16-bit count can hold.
  const Row rows[] = {
      {"a map folder that cannot be written", "no/such/folder", 0, nullptr, kTemporaryMapFileProblem, fw::MB_ICONSTOP},
      {"more points than a point file counts", "", 32768, nullptr, "at most 32767", fw::MB_ICONEXCLAMATION},
      {"a description that cannot be read", "", 0, "missing.rdf",
       "The map cannot be shown.\n\nCould not read .RDF file\n\nThe map description file " + dir.File("missing.rdf") +
           " could not be read: the file does not exist.",
       fw::MB_ICONEXCLAMATION},
      {"a description without outlines", "", 0, "empty.rdf", "names no outline file", fw::MB_ICONEXCLAMATION},
      {"a description far larger than a map file", "", 0, "huge.rdf",
       "The map cannot be shown.\n\nCould not read .RDF file\n\nThe map description file " + dir.File("huge.rdf") +
           " could not be read: it is larger than 16 MB, more than a file of its kind holds.",
       fw::MB_ICONEXCLAMATION},
      {"a description name the index file cannot hold", "", 0, "my,map.rdf", "\"my,map.rdf\" holds a comma",
       fw::MB_ICONSTOP},
  };
  WriteFile(dir.File("empty.rdf"), "Empty\r\n\r\n[MCD Files]\r\nFiles=0\r\n");
  // Starts as a copy of the good description, so only its size can be the reason for refusing it.
  // It is then extended to 30 GB; where the file system supports sparse files, this takes almost
  // no room on disk.
  WriteFile(dir.File("huge.rdf"), ReadFile(dir.File("test.rdf")));
  fs::resize_file(dir.File("huge.rdf"), 30ull << 30);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row works on copies, so a changed folder, name or point list does not reach the next
    // row.
    MapOutput o = output;
    o.directory = dir.File(row.directory);
    if (row.description) o.descriptionFile = row.description;
    PointFile p = points;
    if (row.pointCount) p.points.resize(row.pointCount, PointRecord{1, 2, 3, -2});
    services.messageBoxes->Expect(fw::IDOK, row.box);
    EXPECT_EQ(ShowResultMap(&dialog, 1, *app->client, o, p), nullptr);
    // Exactly one box per failure. The ASSERT also protects the reads of the first entry below.
    ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
    EXPECT_EQ(services.messageBoxes->Shown()[0].caption, output.errorCaption);
    EXPECT_EQ(services.messageBoxes->Shown()[0].flags, row.flags);
    // A window that was begun before the failure must not stay behind in the client area.
    EXPECT_TRUE(app->client->MdiChildren().empty());
    EXPECT_TRUE(TemporaryFilesGone());
    // Forgets the box just shown; otherwise the next row would count two.
    services.messageBoxes->Reset();
  }
}

TEST_F(ResultMapTest, AChoiceThatCannotBeRememberedIsToldWithItsReason) {
  const std::string ini = dir.File("vdwin.ini");
  // Success is silent; the box below appears only because the name with a comma is refused.
  RememberMapAssociation(&dialog, output.errorCaption, ini, "world.sel", "world.rdf");
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
  EXPECT_EQ(ReadMapAssociation(ini, "world.sel"), "world.rdf");
  services.messageBoxes->Expect(fw::IDOK,
                                "The map \"my,world.rdf\" cannot be remembered for the selection \"world.sel\".\n\n"
                                "The map description file name \"my,world.rdf\" holds a comma");
  RememberMapAssociation(&dialog, output.errorCaption, ini, "world.sel", "my,world.rdf");
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  EXPECT_EQ(services.messageBoxes->Shown()[0].caption, output.errorCaption);
  EXPECT_EQ(services.messageBoxes->Shown()[0].flags, fw::MB_ICONEXCLAMATION);
  // The refused name leaves the earlier choice in place.
  EXPECT_EQ(ReadMapAssociation(ini, "world.sel"), "world.rdf");
}

// Links put where the temporary files go, into the working folder: the map is made from the
// program's own files, which replace the links, and the files the links led to stay as they were.
TEST_F(ResultMapTest, LinksWhereTheTemporaryFilesGoAreReplacedNeverWrittenThrough) {
  // Makes the temporary folder the working folder while this object lives.
  testfiles::InFolder working(dir.Path());
  fs::create_directory(dir.File("map"));
  fs::create_directory(dir.File("param"));
  fs::rename(dir.File("coast.mcd"), dir.File("map/coast.mcd"));
  fs::rename(dir.File("test.rdf"), dir.File("map/test.rdf"));
  const std::string species = "ID 1\r\nSPECIES Warm lover\r\n*\r\n";
  const std::string settings = "[Map Associations]\r\nworld.sel=world.rdf\r\n";
  WriteFile(dir.File("param/species.par"), species);
  WriteFile(dir.File("vdwin.ini"), settings);
  // The target of a relative link counts from the folder that holds the link, so from map the ".."
  // leads back to the test folder and on to param/species.par.
  fs::create_symlink("../param/species.par", dir.File("map/vdwin.ucd"));
  fs::create_symlink("../vdwin.ini", dir.File("map/vdwin.map"));
  output.directory = dir.File("map");
  MapChild* child = ShowResultMap(&dialog, 1, *app->client, output, points);
  ASSERT_NE(child, nullptr);
  Map* map = child->GetMap()->GetMapDisplay()->GetDisplay()->GetMap();
  EXPECT_EQ(static_cast<DataLayer*>(map->DataLayer(0))->Points()->Count(), 2);
  // Had a file been opened through its link, this text would now be point data, and the settings
  // below would be the map index.
  EXPECT_EQ(ReadFile(dir.File("param/species.par")), species);
  EXPECT_EQ(ReadFile(dir.File("vdwin.ini")), settings);
  // Asks about the link itself. A plain exists follows a link and answers for its target, so it
  // could not tell a removed link from one whose target is gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("map/vdwin.ucd"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("map/vdwin.map"))));
  EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

// An outline far larger than any outline file is refused before it is read; the map says so.
TEST_F(ResultMapTest, AHugeOutlineIsRefusedWithItsReason) {
  // The good outline is only lengthened, so its size is what gets it refused.
  fs::resize_file(dir.File("coast.mcd"), 30ull << 30);
  const std::string report = "Could not read " + dir.File("coast.mcd") + ".\n\nThe outline file " +
                             dir.File("coast.mcd") +
                             " could not be read: " + maptest::OutlineTooLargeReason(OutlineFileBound(true)) + ".";
  // The window asks before it draws the rest.
  services.messageBoxes->Expect(fw::IDYES, report + "\n\nDo you wish to ignore the file and continue?");
  MapChild* child = ShowResultMap(&dialog, 1, *app->client, output, points);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(TemporaryFilesGone());
  // Nothing pending means that the question was really asked.
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  const Map* map = child->GetMap()->GetMapDisplay()->GetDisplay()->GetMap();
  // The map keeps the report without the question, so the reason can still be read after the box
  // is closed.
  EXPECT_EQ(map->LoadReport(), report);
}

TEST_F(ResultMapTest, MostPointsAPointFileHoldsStillMakeAMap) {
  // The counterpart to the row with 32768 points in the failures test: the largest count allowed
  // must still pass through the file and the reader.
  points.points.assign(kMaxPointFileCount, PointRecord{-30, 140, 50, -2});
  MapChild* child = ShowResultMap(&dialog, 1, *app->client, output, points);
  ASSERT_NE(child, nullptr);
  Map* map = child->GetMap()->GetMapDisplay()->GetDisplay()->GetMap();
  // The number is written out instead of the constant, so a change of kMaxPointFileCount is
  // noticed here.
  EXPECT_EQ(static_cast<DataLayer*>(map->DataLayer(0))->Points()->Count(), 32767);
  EXPECT_TRUE(TemporaryFilesGone());
}

}  // namespace
