// The weather data-file layout in section "Dat-File Formats": defaults, what an entry reads as,
// the exact entry written, and that nothing is written unless the layout was accepted.
#include "analyses/fileformat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "tests/support/testfiles.h"

namespace {

// The expected state of a FileFormat, written as an aggregate so that a case can leave out
// trailing columns: the language sets them to 0, which is just what the case with missing fields
// expects.
struct Layout {
  std::string locationName;
  float latitude;
  // Flat and in the order of the stored entry, item i having its start at 2i and its width at 2i +
  // 1.
  int columns[2 * FileFormat::ItemCount];  // start and width of each item
  int daily, metric, relHumidity, headerLines;
};

// The default columns follow one another without gaps, each start being the previous start plus
// its width: 1 + 3 = 4, 4 + 3 = 7, 7 + 3 = 10, then steps of 6 up to 40.
const Layout kDefaultLayout = {
    .locationName = "",
    .latitude = FileFormat::LatitudeNotSet,
    .columns = {1, 3, 4, 3, 7, 3, 10, 6, 16, 6, 22, 6, 28, 6, 34, 6, 40, 6},
    .daily = 1,
    .metric = 1,
    .relHumidity = 1,
    .headerLines = 0,
};

void ExpectLayout(const FileFormat& format, const Layout& layout, const std::string& what) {
  SCOPED_TRACE(what);
  // EXPECT and not ASSERT throughout, so one wrong field does not hide the others.
  EXPECT_EQ(format.locationName, layout.locationName);
  // The latitude comes from a division of whole minutes by 60, so it is compared with a float
  // tolerance.
  EXPECT_FLOAT_EQ(format.latitude, layout.latitude);
  for (int i = 0; i < FileFormat::ItemCount; ++i) {
    // The names are not part of the entry; they must be the fixed ones whatever was read or
    // refused.
    EXPECT_EQ(format.items[i].name, FileFormat::ItemNames[i]);
    EXPECT_EQ(format.items[i].start, layout.columns[2 * i]) << "start of item " << i;
    EXPECT_EQ(format.items[i].width, layout.columns[2 * i + 1]) << "width of item " << i;
  }
  EXPECT_EQ(format.daily, layout.daily);
  EXPECT_EQ(format.metric, layout.metric);
  EXPECT_EQ(format.relHumidity, layout.relHumidity);
  EXPECT_EQ(format.headerLines, layout.headerLines);
  EXPECT_EQ(format.count, FileFormat::ItemCount);
}

// Section "Dat-File Formats" with the entry of x.dat: the shipped layout with the fields given
// replaced (fields 2-19: start and width of item i at 2 + 2i and 3 + 2i).
std::string EntryWith(const std::map<int, std::string>& replaced) {
  // Field 0 is the location name, 1 the latitude in minutes (600 is 10 degrees), 20 the time base,
  // 21 the metric switch, 22 the moisture input and 23 the number of header lines.
  std::string fields[24] = {"Here", "600", "1",  "0", "1",  "3", "4",  "5", "9", "7", "16", "7",
                            "23",   "7",   "30", "7", "37", "7", "44", "0", "0", "1", "1",  "4"};
  // The field number indexes the array directly, so the keys have to stay within 0 to 23.
  for (const auto& [field, value] : replaced) fields[field] = value;
  std::string text = "[Dat-File Formats]\r\nx.dat=";
  for (int i = 0; i < 24; ++i) text += (i ? "," : "") + fields[i];
  return text + "\r\n";
}

// gtest builds a new fixture for each test, so each test has its own folder and starts without a
// configuration file.
class FileFormatTest : public ::testing::Test {
 protected:
  std::string Ini() const { return dir / "vdwin.ini"; }
  testfiles::TempDir dir;
};

TEST_F(FileFormatTest, WhatAnEntryReadsAs) {
  struct Case {
    const char* what;
    std::string file;  // the configuration file, or nothing at all when empty
    Layout layout;
  };
  // Stored minutes become degrees by a division by 60, so -2032 gives about -33.87. An entry that
  // is merely short is used, its missing fields being 0, while one without a location name falls
  // back to the default layout as a whole.
  const Case cases[] = {
      {.what = "no configuration file", .file = "", .layout = kDefaultLayout},
      {.what = "no section", .file = "[General Options]\r\nIntroOff=1\r\n", .layout = kDefaultLayout},
      {.what = "no entry for the file",
       .file = "[Dat-File Formats]\r\nother.dat=Other,600,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n",
       .layout = kDefaultLayout},
      {.what = "an empty location name counts as no entry",
       .file = "[Dat-File Formats]\r\nx.dat=,600,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,0,0,4\r\n",
       .layout = kDefaultLayout},
      {.what = "an empty entry", .file = "[Dat-File Formats]\r\nx.dat=\r\n", .layout = kDefaultLayout},
      {.what = "a whole entry",
       .file = "[Dat-File Formats]\r\nx.dat=Sydney,-2032,2,3,5,2,8,4,13,5,19,5,25,6,32,4,37,4,0,0,1,0,1,2\r\n",
       .layout = {.locationName = "Sydney",
                  .latitude = -2032 / 60.0f,
                  .columns = {2, 3, 5, 2, 8, 4, 13, 5, 19, 5, 25, 6, 32, 4, 37, 4, 0, 0},
                  .daily = 1,
                  .metric = 0,
                  .relHumidity = 1,
                  .headerLines = 2}},
      {.what = "missing fields read as 0",
       .file = "[Dat-File Formats]\r\nx.dat=Short,600,1,2\r\n",
       .layout = {.locationName = "Short",
                  .latitude = 10.0f,
                  .columns = {1, 2},
                  .daily = 0,
                  .metric = 0,
                  .relHumidity = 0,
                  .headerLines = 0}},
  };
  for (const Case& c : cases) {
    // The file of the previous case would otherwise still be there for a case that wants none. For
    // such a case the comparison at the end expects an empty text from the missing file.
    std::remove(Ini().c_str());
    if (!c.file.empty()) testfiles::WriteFile(Ini(), c.file);
    {
      // The inner block ends the life of the format before the file is compared, because an
      // accepted format stores itself on destruction. A write at that point would go unnoticed
      // without the block.
      FileFormat format("x.dat", Ini());
      ExpectLayout(format, c.layout, c.what);
      EXPECT_EQ(format.name, "x.dat");
    }
    // Reading writes nothing.
    EXPECT_EQ(testfiles::ReadFile(Ini()), c.file) << c.what;
  }
}

// One bad column discards the whole entry, location and latitude included, and RefusedEntry()
// gives the reason. The limits themselves are accepted: start 0 and 120, and width 20.
TEST_F(FileFormatTest, AnEntryWithAColumnOutOfRangeIsRefusedAndKeptAsStored) {
  // The shipped layout with one start or width replaced.
  auto entry = [](int field, const std::string& value) { return EntryWith({{field, value}}); };
  const std::string prefix = "The format stored for x.dat cannot be used:\n";
  struct Case {
    // Written as 2 + 2i for the start and 3 + 2i for the width of item i, so 2 + 2 * 3 is field 8,
    // the start of the minimum temperature.
    int field;
    std::string value;
    std::string reason;  // empty: the entry is used
  };
  // The number is limited to the range of a 32-bit integer before the column check, so
  // -99999999999 is reported as -2147483648, the same as the row above it.
  const Case cases[] = {
      {.field = 2 + 2 * 3,
       .value = "-2147483648",
       .reason = prefix + "the start column of \"min. temperature\" is -2147483648, outside 0 to 120."},
      {.field = 2 + 2 * 3,
       .value = "-99999999999",
       .reason = prefix + "the start column of \"min. temperature\" is -2147483648, outside 0 to 120."},
      {.field = 2 + 2 * 5,
       .value = "121",
       .reason = prefix + "the start column of \"rainfall\" is 121, outside 0 to 120."},
      {.field = 3 + 2 * 1, .value = "21", .reason = prefix + "the width of \"month\" is 21, outside 0 to 20."},
      {.field = 3 + 2 * 7,
       .value = "-1",
       .reason = prefix + "the width of \"3pm rel. humidity\" is -1, outside 0 to 20."},
      // Columns the layout does not use are checked all the same.
      {.field = 2 + 2 * 0, .value = "-5", .reason = prefix + "the start column of \"day\" is -5, outside 0 to 120."},
      {.field = 2 + 2 * 8,
       .value = "2147483647",
       .reason = prefix + "the start column of \"evaporation\" is 2147483647, outside 0 to 120."},
      {.field = 2 + 2 * 8, .value = "120", .reason = ""},
      {.field = 3 + 2 * 8, .value = "20", .reason = ""},
      {.field = 2 + 2 * 8, .value = "0", .reason = ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value + " in field " + std::to_string(c.field));
    const std::string stored = entry(c.field, c.value);
    testfiles::WriteFile(Ini(), stored);
    {
      FileFormat format("x.dat", Ini());
      EXPECT_EQ(format.RefusedEntry(), c.reason);
      if (c.reason.empty()) {
        // The location name is enough to tell the cases apart, as the default layout has an empty
        // one.
        EXPECT_EQ(format.locationName, "Here");
      } else {
        ExpectLayout(format, kDefaultLayout, "refused");
      }
    }
    // Reading, and refusing, write nothing.
    EXPECT_EQ(testfiles::ReadFile(Ini()), stored);
  }
  // A layout accepted after a refusal replaces the refused entry.
  testfiles::WriteFile(Ini(), entry(2 + 2 * 3, "-2147483648"));
  {
    FileFormat format("x.dat", Ini());
    // After the refusal the format holds the default layout, so these two fields complete it. The
    // entry written therefore has the default columns 1,3,4,3,7,3 and so on, with nothing left of
    // the refused numbers, and 1 degree stored as 60 minutes.
    format.locationName = "There";
    format.latitude = 1.0f;
    std::string error;
    EXPECT_TRUE(format.Save(&error)) << error;
  }
  EXPECT_EQ(testfiles::ReadFile(Ini()),
            "[Dat-File Formats]\r\nx.dat=There,60,1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,1,0\r\n\r\n");
}

// Every number of an entry is read by the stored-number rule, and each that reading does not take
// as the entry holds it is named as it stands there, with what is used: a latitude or a count of
// header lines outside the dialog's range is used as stored (the dialog refuses it on OK), a
// switch of the engine other than 0 and 1 is 1, and a column outside its range gives the default
// layout, which is then all that is named.
TEST_F(FileFormatTest, EveryFieldThatReadingDoesNotTakeAsStoredIsNamed) {
  const std::string where = "Format of data file \"x.dat\": the value ";
  struct Case {
    // Replacements for EntryWith; an empty map leaves the entry as it is, which must give no
    // notes.
    std::map<int, std::string> fields;
    float latitude;
    int daily, relHumidity, headerLines;
    // The notes follow the order of the fields in the entry, and the whole list is compared, so an
    // extra note fails too.
    std::vector<std::string> notes;
  };
  // Two outcomes have to be kept apart. 6000 minutes fits an integer and is used as stored, giving
  // 100 degrees, whereas 1e10 is cut to 2147483647 and the note names that number. In the last
  // case field 12, the start of "rainfall", brings the default layout, so the notes on latitude
  // 6000 and time base 2 disappear with the values they were about.
  const Case cases[] = {
      {.fields = {}, .latitude = 10.0f, .daily = 0, .relHumidity = 1, .headerLines = 4, .notes = {}},
      {.fields = {{1, "6000"}},
       .latitude = 100.0f,
       .daily = 0,
       .relHumidity = 1,
       .headerLines = 4,
       .notes = {where + "6000 of the latitude in minutes of arc lies outside -5400 to 5400, the range its dialog "
                         "accepts (-90 to 90 degrees); it is used as stored."}},
      {.fields = {{1, "-5400"}}, .latitude = -90.0f, .daily = 0, .relHumidity = 1, .headerLines = 4, .notes = {}},
      {.fields = {{1, "1e10"}},
       .latitude = 2147483647 / 60.0f,
       .daily = 0,
       .relHumidity = 1,
       .headerLines = 4,
       .notes = {where + "1e10 of the latitude in minutes of arc lies outside -5400 to 5400, the range its dialog "
                         "accepts (-90 to 90 degrees); 2147483647 is used instead."}},
      {.fields = {{1, "north"}},
       .latitude = 0.0f,
       .daily = 0,
       .relHumidity = 1,
       .headerLines = 4,
       .notes = {where + "north of the latitude in minutes of arc is not a number; 0 is used instead."}},
      {.fields = {{20, "2"}, {22, "x"}},
       .latitude = 10.0f,
       .daily = 1,
       .relHumidity = 0,
       .headerLines = 4,
       .notes = {where + "2 of the time base lies outside 0 to 1, the values of the time base (0 monthly, 1 daily); "
                         "1 is used instead.",
                 where + "x of the moisture input is not a number; 0 is used instead."}},
      {.fields = {{23, "150"}},
       .latitude = 10.0f,
       .daily = 0,
       .relHumidity = 1,
       .headerLines = 150,
       .notes = {where + "150 of the number of header lines lies outside 0 to 100, the range its dialog accepts; it "
                         "is used as stored."}},
      {.fields = {{3, "x"}},
       .latitude = 10.0f,
       .daily = 0,
       .relHumidity = 1,
       .headerLines = 4,
       .notes = {where + "x of the width of \"day\" is not a number; 0 is used instead."}},
      {.fields = {{1, "6000"}, {2 + 2 * 5, "500"}, {20, "2"}},
       .latitude = FileFormat::LatitudeNotSet,
       .daily = 1,
       .relHumidity = 1,
       .headerLines = 0,
       .notes = {where + "500 of the start column of \"rainfall\" lies outside 0 to 120, the range its dialog "
                         "accepts; the default layout is used instead."}},
  };
  for (const Case& c : cases) {
    const std::string stored = EntryWith(c.fields);
    SCOPED_TRACE(stored);
    testfiles::WriteFile(Ini(), stored);
    const FileFormat format("x.dat", Ini());
    EXPECT_FLOAT_EQ(format.latitude, c.latitude);
    EXPECT_EQ(format.daily, c.daily);
    EXPECT_EQ(format.relHumidity, c.relHumidity);
    EXPECT_EQ(format.headerLines, c.headerLines);
    // The same notes are expected from the object and from the scan of the whole file below, which
    // has this single entry here.
    EXPECT_EQ(format.ReadNotes(), c.notes);
    // Start-up names every entry's so.
    EXPECT_EQ(DataFileFormatNotes(Ini()), c.notes);
    EXPECT_EQ(testfiles::ReadFile(Ini()), stored);
  }
  // Every entry of the section, in file order; one without a location name is no entry.
  testfiles::WriteFile(Ini(),
                       "[Dat-File Formats]\r\nb.dat=B,9000\r\nempty.dat=,9000\r\n"
                       "a.dat=A,0,1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,-1,0\r\n");
  // b.dat comes before a.dat, so the order is that of the file and not of the alphabet. The fields
  // missing from b.dat give no note, unlike fields that hold text which is no number. The -1 of
  // a.dat becomes 1, as any number other than 0 does for a switch.
  EXPECT_EQ(DataFileFormatNotes(Ini()),
            (std::vector<std::string>{
                "Format of data file \"b.dat\": the value 9000 of the latitude in minutes of arc lies outside -5400 to "
                "5400, the range its dialog accepts (-90 to 90 degrees); it is used as stored.",
                "Format of data file \"a.dat\": the value -1 of the moisture input lies outside 0 to 1, the values of "
                "the moisture input (0 evaporation, 1 relative humidity); 1 is used instead."}));
  // A missing configuration file means no entries and so no notes.
  EXPECT_TRUE(DataFileFormatNotes(dir / "missing.ini").empty());
}

// The save of a format reads the configuration file again and changes only its own entry: what
// another program wrote since the format was read (a setting, a map association, another format)
// stays.
TEST_F(FileFormatTest, TheSaveKeepsWhatAnotherProgramWroteSinceTheFormatWasRead) {
  testfiles::WriteFile(
      Ini(),
      "[General Options]\r\nMCMatchNumber=100\r\n\r\n[Map Associations]\r\nworld.sel=world.rdf\r\n"
      "\r\n[Dat-File Formats]\r\ndat/a.dat=Old,600,1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,1,0\r\n");
  // The two ways of storing are tried in turn: Save() writes at once, SetAccepted(true) leaves the
  // writing to the destructor. Both must give the same file.
  for (bool byTheEnd : {false, true}) {
    SCOPED_TRACE(byTheEnd ? "stored when accepted" : "saved");
    {
      // The format is read before the file changes beneath it. If storing wrote back what was read
      // here, MCMatchNumber would return to 100 and the new association and dat/b.dat would be
      // lost.
      FileFormat format("dat/a.dat", Ini());
      const std::string theirs =
          "[General Options]\r\nMCMatchNumber=77\r\n\r\n[Map Associations]\r\nworld.sel=world.rdf\r\n"
          "europe.sel=europe.rdf\r\n\r\n[Dat-File Formats]\r\n"
          "dat/a.dat=Old,600,1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,1,0\r\n"
          "dat/b.dat=Theirs,-600,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n";
      testfiles::WriteFile(Ini(), theirs);
      format.locationName = "Mine";
      format.latitude = 20.0f;
      if (byTheEnd) {
        // Nothing is stored yet; the write happens at the closing brace of the block, which is why
        // the file is compared after it.
        format.SetAccepted(true);
      } else {
        std::string error;
        EXPECT_TRUE(format.Save(&error)) << error;
      }
    }
    // 20 degrees become 1200 minutes. The entry is replaced in its place, ahead of dat/b.dat, and
    // not moved to the end of the section.
    EXPECT_EQ(testfiles::ReadFile(Ini()),
              "[General Options]\r\nMCMatchNumber=77\r\n\r\n[Map Associations]\r\nworld.sel=world.rdf\r\n"
              "europe.sel=europe.rdf\r\n\r\n[Dat-File Formats]\r\n"
              "dat/a.dat=Mine,1200,1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,1,0\r\n"
              "dat/b.dat=Theirs,-600,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n\r\n");
  }
}

TEST_F(FileFormatTest, AnEntryUnderAnotherNameOfTheSameFileIsReadAndTheGivenNameWritten) {
  // With an error code current_path reports a failure instead of throwing, and the ASSERT below
  // ends the test, as the keys are built from this folder.
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  ASSERT_FALSE(ec);
  // An entry of the shipped layout for "Old" under key, and whether the file dat/x.dat finds it.
  struct Case {
    std::string key;
    bool found;
  };
  // Names are compared as paths resolved against the current folder: both kinds of slash count
  // alike, and "." and ".." are worked out. Upper and lower case differ, so X.dat is another file,
  // and a shared ending such as dat/x.dat in a different folder is not enough.
  const Case cases[] = {
      {.key = here + "/dat/x.dat", .found = true},     {.key = here + "/dat\\x.dat", .found = true},
      {.key = here + "\\dat\\x.dat", .found = true},   {.key = here + "/./dat/../dat/x.dat", .found = true},
      {.key = "./dat/x.dat", .found = true},           {.key = "dat\\x.dat", .found = true},
      {.key = here + "/dat/y.dat", .found = false},    {.key = here + "/other/dat/x.dat", .found = false},
      {.key = "/elsewhere/dat/x.dat", .found = false}, {.key = "C:\\veldrix\\dat\\x.dat", .found = false},
      {.key = here + "/dat/X.dat", .found = false},
  };
  const std::string layout = "=Old,600,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string stored = "[Dat-File Formats]\r\n" + c.key + layout;
    testfiles::WriteFile(Ini(), stored);
    {
      FileFormat format("dat/x.dat", Ini());
      EXPECT_EQ(format.locationName, c.found ? "Old" : "");
      // The number of header lines shows that the layout came along too and not the name alone: 4
      // is from the entry, 0 from the default.
      EXPECT_EQ(format.headerLines, c.found ? 4 : 0);
    }
    EXPECT_EQ(testfiles::ReadFile(Ini()), stored);
  }
  // The entry under the name itself comes first; a layout accepted is stored under the name, and
  // the older entry stays as it was.
  const std::string full = here + "/dat/x.dat";
  // The entry under the full path stands first in the file, so reading "New" shows that the exact
  // name wins and not the position.
  testfiles::WriteFile(Ini(), "[Dat-File Formats]\r\n" + full + layout +
                                  "dat/x.dat=New,600,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,2\r\n");
  {
    FileFormat format("dat/x.dat", Ini());
    EXPECT_EQ(format.locationName, "New");
  }
  testfiles::WriteFile(Ini(), "[Dat-File Formats]\r\n" + full + layout);
  {
    // Now the older entry is the sole match. Its layout is taken over, and Save() adds it with the
    // new latitude under the name given here.
    FileFormat format("dat/x.dat", Ini());
    // Without the older entry found, the save below would test a default layout, so the test stops
    // here.
    ASSERT_EQ(format.locationName, "Old");
    format.latitude = -1.0f;
    std::string error;
    EXPECT_TRUE(format.Save(&error)) << error;
  }
  // The added entry repeats the columns and switches of the older one and differs in the latitude,
  // -1 degree being -60 minutes.
  EXPECT_EQ(testfiles::ReadFile(Ini()),
            "[Dat-File Formats]\r\n" + full + layout +
                "dat/x.dat=Old,-60,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n\r\n");
}

// The fraction of a minute is dropped: -33.87 * 60 = -2032.2 is stored as -2032, and -0.99 * 60 =
// -59.4 as -59. A tiny shortfall is made up first: 64.2333 * 60 = 3853.998 must give 3854, yet
// 64.2499 * 60 = 3854.994 must not be lifted to 3855. A change of the tolerance has to stay
// between the two.
TEST_F(FileFormatTest, LatitudeIsKeptInWholeMinutesTruncatedTowardZero) {
  struct Case {
    float latitude;
    std::string minutes;
    // The text of the stored minutes divided by 60 again, to six significant digits: -59 / 60
    // reads "-0.983333".
    std::string shownNextTime;
  };
  const Case cases[] = {
      {.latitude = -33.87f, .minutes = "-2032", .shownNextTime = "-33.8667"},
      {.latitude = 51.47f, .minutes = "3088", .shownNextTime = "51.4667"},
      {.latitude = 0.01f, .minutes = "0", .shownNextTime = "0"},
      {.latitude = -0.99f, .minutes = "-59", .shownNextTime = "-0.983333"},
      {.latitude = 90.0f, .minutes = "5400", .shownNextTime = "90"},
      {.latitude = -90.0f, .minutes = "-5400", .shownNextTime = "-90"},
      // As the dialog shows 3854 and -4094 minutes: the shown digits fall short of the minute.
      {.latitude = 64.2333f, .minutes = "3854", .shownNextTime = "64.2333"},
      {.latitude = -68.2333f, .minutes = "-4094", .shownNextTime = "-68.2333"},
      {.latitude = 64.2499f, .minutes = "3854", .shownNextTime = "64.2333"},
  };
  for (const Case& c : cases) {
    {
      // The same entry is rewritten for each case, so the exact comparison below also shows that
      // no second one is added.
      FileFormat format("dat/test.dat", Ini());
      format.locationName = "Somewhere";
      format.latitude = c.latitude;
      format.SetAccepted(true);
    }
    EXPECT_EQ(testfiles::ReadFile(Ini()), "[Dat-File Formats]\r\ndat/test.dat=Somewhere," + c.minutes +
                                              ",1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,1,0\r\n\r\n")
        << c.latitude;
    FileFormat again("dat/test.dat", Ini());
    EXPECT_EQ(FormatGeneral(again.latitude), c.shownNextTime) << c.latitude;
  }
}

// Every latitude a stored entry can hold, shown in the dialog's edit and confirmed, is stored
// as the same whole minutes again.
TEST(LatitudeMinutes, AStoredLatitudeShownAndConfirmedKeepsItsMinutes) {
  // Collects the minutes that moved, so that a failure lists them together in one message instead
  // of up to 10801 separate ones.
  std::string moved;
  for (int minutes = -5400; minutes <= 5400; ++minutes) {
    const float read = static_cast<float>(minutes) / 60.0f;
    // The way through the dialog: the degrees are printed with a limited number of digits and
    // parsed back, which can land just below the whole minute.
    const float confirmed = std::strtof(FormatGeneral(read).c_str(), nullptr);
    // The number as read is checked apart from the one that went through the text, since a format
    // may be saved without its latitude being edited.
    if (LatitudeMinutes(read) != minutes || LatitudeMinutes(confirmed) != minutes)
      moved += std::to_string(minutes) + " ";
  }
  EXPECT_EQ(moved, "");
}

TEST_F(FileFormatTest, AcceptedLayoutIsWrittenWholeAndOtherEntriesStay) {
  // The entry of dat/a.dat ends in two fields more than a layout has, 99 and 98, to show that an
  // entry is replaced as a whole and not field by field.
  const std::string before =
      "[General Options]\r\nIntroOff=1\r\n[Dat-File Formats]\r\n"
      "dat/a.dat=Old,600,1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,1,0,99,98\r\n"
      "dat/b.dat=Kept,-600,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n";
  testfiles::WriteFile(Ini(), before);
  {
    FileFormat format("dat/a.dat", Ini());
    format.locationName = "Ain Salah Airp.";
    // 27.23 * 60 = 1633.8, stored as 1633.
    format.latitude = 27.23f;
    format.daily = 0;
    format.items[0].width = 0;
    format.metric = 0;
    format.relHumidity = 0;
    format.headerLines = 3;
    format.items[8] = {.name = "evaporation", .start = 44, .width = 6};
    std::string error;
    // Save() writes without SetAccepted(true) having been called; the flag matters for the
    // destructor alone.
    EXPECT_TRUE(format.Save(&error)) << error;
  }
  // The older entry's extra fields are gone; the other entry and section are as they were.
  EXPECT_EQ(testfiles::ReadFile(Ini()),
            "[General Options]\r\nIntroOff=1\r\n\r\n[Dat-File Formats]\r\n"
            "dat/a.dat=Ain Salah Airp.,1633,1,0,4,3,7,3,10,6,16,6,22,6,28,6,34,6,44,6,0,0,0,3\r\n"
            "dat/b.dat=Kept,-600,1,0,1,3,4,5,9,7,16,7,23,7,30,7,37,7,44,0,0,1,1,4\r\n\r\n");
  FileFormat again("dat/a.dat", Ini());
  // GetColumns fills one start and one width per item, so both arrays need room for ItemCount
  // numbers.
  int32_t starts[FileFormat::ItemCount], widths[FileFormat::ItemCount];
  again.GetColumns(starts, widths);
  EXPECT_EQ(starts[8], 44);
  EXPECT_EQ(widths[8], 6);
  EXPECT_EQ(widths[0], 0);
  EXPECT_EQ(again.headerLines, 3);
}

// Covers a changed entry and a new one. Both formats end without Save() or SetAccepted(true), so
// their destructors must leave the file as it was, to the byte.
TEST_F(FileFormatTest, NothingIsWrittenUnlessTheLayoutWasAccepted) {
  const std::string before =
      "[Dat-File Formats]\r\ndat/a.dat=Old,600,1,3,4,3,7,3,10,6,16,6,22,6,28,6,34,6,40,6,1,1,1,0\r\n";
  testfiles::WriteFile(Ini(), before);
  {
    FileFormat format("dat/a.dat", Ini());
    format.locationName = "Changed";
    format.headerLines = 7;
  }
  {
    FileFormat fresh("dat/new.dat", Ini());
    fresh.locationName = "New";
    fresh.latitude = 1;
  }
  EXPECT_EQ(testfiles::ReadFile(Ini()), before);
}

// A comma in the location would shift the fields after it: "Melbourne, VIC" would read back as
// "Melbourne" with " VIC" in place of the latitude. In the file name, "=" would end the key too
// early, and a leading "[" would look like a section line.
TEST_F(FileFormatTest, AnEntryThatWouldReadBackAsAnotherIsRefused) {
  const std::string before = "[Dat-File Formats]\r\n";
  struct Case {
    const char* file;
    const char* location;
    std::string reasonPart;
  };
  const Case cases[] = {
      {.file = "dat/a.dat", .location = "Melbourne, VIC", .reasonPart = "comma"},
      {.file = "dat/a=b.dat", .location = "Melbourne", .reasonPart = "="},
      {.file = "[dat.dat", .location = "Melbourne", .reasonPart = "["},
  };
  for (const Case& c : cases) {
    testfiles::WriteFile(Ini(), before);
    {
      FileFormat format(c.file, Ini());
      format.locationName = c.location;
      format.latitude = -37.67f;
      // With the flag set the destructor is asked to store as well, so the comparison after the
      // block covers both ways of writing.
      format.SetAccepted(true);
      std::string error;
      EXPECT_FALSE(format.Save(&error)) << c.file;
      // The message is checked just for the offending character or its name, which leaves its
      // wording free.
      EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.file << ": " << error;
    }
    EXPECT_EQ(testfiles::ReadFile(Ini()), before) << c.file;
  }
}

TEST_F(FileFormatTest, TheDefaultWeatherFilesUseTheirEntriesAsTheyAre) {
  // The working folder's configuration as it ships, read through the options' file name.
  const std::string shipped = std::string(VELDRIX_SOURCE_DIR) + "/data/vdwin.ini";
  // The test works on a copy, so a write by mistake would not change the file in the source
  // folder.
  const std::string copy = dir / "vdwin.ini";
  testfiles::WriteFile(copy, testfiles::ReadFile(shipped));
  TGlobalOptions options;
  options.IniFile = copy;
  // Puts these options in force for the constructor without a file name used below. It is declared
  // after options, so it is destroyed before them.
  ScopedOptions scoped(&options);
  struct Case {
    const char* file;
    const char* location;
    float latitude;
  };
  const Case cases[] = {
      {.file = "dat/heathrow.dat", .location = "London-Heathrow", .latitude = 3088 / 60.0f},
      {.file = "dat/melbourne.dat", .location = "Melbourne Airport/VIC", .latitude = -2260 / 60.0f},
      {.file = "dat/cayenne.dat", .location = "Cayenne/Matoury", .latitude = 289 / 60.0f},
      {.file = "dat/insalah.dat", .location = "Ain Salah Airp.", .latitude = 1634 / 60.0f},
  };
  for (const Case& c : cases) {
    FileFormat format(c.file);
    // The monthly files give the day a width of 0, and with relative humidity as the moisture
    // input evaporation has 0 as well. The starts of both columns are still stored and compared.
    ExpectLayout(format,
                 {.locationName = c.location,
                  .latitude = c.latitude,
                  .columns = {1, 0, 1, 3, 4, 5, 9, 7, 16, 7, 23, 7, 30, 7, 37, 7, 44, 0},
                  .daily = 0,
                  .metric = 1,
                  .relHumidity = 1,
                  .headerLines = 4},
                 c.file);
  }
  EXPECT_EQ(testfiles::ReadFile(copy), testfiles::ReadFile(shipped));
}

// Builds one line of the expected preview: filled with spaces to the fixed width, then CR LF
// whatever line end the file used.
std::string Padded(const std::string& line) {
  std::string padded = line;
  padded.resize(kPreviewWidth, ' ');
  return padded + "\r\n";
}

// The preview needs five lines, but the fifth may lack its line end. With four lines the reading
// fails, since the end of the fourth does not begin a fifth.
TEST_F(FileFormatTest, PreviewHoldsTheFirstFiveLinesCutAndPadded) {
  const std::string longLine(100, 'x');
  struct Case {
    const char* what;
    std::string file;
    bool read;
    std::string preview;
  };
  // The cut counts bytes but does not split a character. After 78 letters the two-byte character
  // would end at byte 80, past the 79 shown of a long line, so it is left out whole and a space
  // takes its place. The byte-order mark is dropped before the first line is measured.
  const Case cases[] = {
      {.what = "five lines of more",
       .file = "a\nb\nc\nd\ne\nf\n",
       .read = true,
       .preview = Padded("a") + Padded("b") + Padded("c") + Padded("d") + Padded("e")},
      {.what = "CR LF line ends and a byte-order mark",
       .file = "\xEF\xBB\xBFh1\r\nh2\r\n\r\n 1 2004\r\n 2 2004\r\n",
       .read = true,
       .preview = Padded("h1") + Padded("h2") + Padded("") + Padded(" 1 2004") + Padded(" 2 2004")},
      {.what = "the last of five lines has no line end",
       .file = "a\nb\nc\nd\ne",
       .read = true,
       .preview = Padded("a") + Padded("b") + Padded("c") + Padded("d") + Padded("e")},
      {.what = "a long line is read whole and shown cut",
       .file = "a\n" + longLine + "\nc\nd\ne\n",
       .read = true,
       .preview = Padded("a") + Padded(std::string(79, 'x')) + Padded("c") + Padded("d") + Padded("e")},
      {.what = "a cut keeps whole characters",
       .file = std::string(78, 'y') + "\xC3\xA9z\nb\nc\nd\ne\n",
       .read = true,
       .preview = Padded(std::string(78, 'y')) + Padded("b") + Padded("c") + Padded("d") + Padded("e")},
      {.what = "four lines", .file = "a\nb\nc\nd\n", .read = false, .preview = ""},
      {.what = "an empty file", .file = "", .read = false, .preview = ""},
  };
  for (const Case& c : cases) {
    testfiles::WriteFile(dir / "x.dat", c.file);
    // Starts with some text to show that a failed reading empties the preview and does not leave
    // the old one.
    std::string preview = "old";
    EXPECT_EQ(ReadDataFilePreview(dir / "x.dat", preview), c.read) << c.what;
    EXPECT_EQ(preview, c.preview) << c.what;
  }
  std::string preview;
  EXPECT_FALSE(ReadDataFilePreview(dir / "missing.dat", preview));
  // A folder is refused like a missing file.
  EXPECT_FALSE(ReadDataFilePreview(dir.path(), preview));
}

}  // namespace
