// The Compare Locations text files from a run over a small base: the yearly file and the week
// files against expected files, the week files' names, the one question before week files are
// replaced, and files that cannot be written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "comparelocfixture.h"
#include "metdata/metdatawriter.h"
#include "nanscenario.h"
#include "platform/fwdefs.h"
#include "tests/support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using namespace comparelocfixture;
using testfiles::ReadFile;

const fs::path kExpected = fs::path(VELDRIX_TEST_FIXTURES) / "cltextfiles";

// Three places of one continent; the second records no state.
LocationToWrite Place(int i) {
  static const char* const names[3] = {"Ashby Downs", "Bellmoor", "Carrick Point"};
  static const char* const states[3] = {"North Shire", "nostates", "South Shire"};
  LocationToWrite p;
  LocationData& r = p.record;
  std::snprintf(r.name, sizeof r.name, "%s", names[i]);
  std::snprintf(r.state, sizeof r.state, "%s", states[i]);
  std::snprintf(r.country, sizeof r.country, "Testland");
  std::snprintf(r.continent, sizeof r.continent, "Europe");
  r.key = 4100 + i;
  r.latitude = 40.0f + 6.0f * i;
  r.longitude = 2.0f + 3.0f * i;
  r.elevation = static_cast<std::int16_t>(50 * i);
  for (int m = 0; m < 12; ++m) {
    const float season = (m < 3 || m > 8) ? -1.0f : 1.0f;
    r.minTemperature[m] = 7.0f - 2.5f * i + 6.0f * season;
    r.maxTemperature[m] = 17.0f - 2.5f * i + 8.0f * season;
    r.rainfall[m] = static_cast<std::int16_t>(30 + 25 * i + 4 * m);
    r.humidity9am[m] = 70.0f + 5.0f * i;
    r.humidity3pm[m] = 50.0f + 5.0f * i;
  }
  return p;
}

class CompareLocationsFilesTest : public CompareLocationsTest {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    CompareLocationsTest::SetUp();
  }
  void PrepareFolder() override {
    CompareLocationsTest::PrepareFolder();
    std::vector<LocationToWrite> places;
    for (int i = 0; i < 3; ++i) places.push_back(Place(i));
    fs::remove(folder / "metdata.bmt");
    std::string error;
    ASSERT_TRUE(writeMetDatabase((folder / "metdata.bmt").string(), places, {}, &error)) << error;
    ASSERT_TRUE(
        writeSelectionFile((folder / "sel" / "files.sel").string(), "Three test places", {4100, 4101, 4102}, &error))
        << error;
    fs::create_directories(folder / "out");
  }

  // A finished run of the species (either may be "(none)") over the three places, with the
  // greenhouse and irrigation boxes ticked when scenario is set.
  TCLDialog* Ran(const char* species1, const char* species2, bool scenario) {
    GetOptions()->CurrentGreenhouse = "Moderate warming";
    GetOptions()->CurrentIrrigation[1] = 10.0f;
    TCLDialog* dialog = Open();
    Choose(dialog, 121, species1);
    Choose(dialog, 120, species2);
    ChooseSelection(dialog, "Three test places");
    if (scenario) {
      dialog->PressButton(105);
      dialog->PressButton(104);
    }
    services.clock->now = 1781000000;  // Tue Jun  9 10:13 2026 UTC
    RunLog log;
    DriveRun(log);
    dialog->PressButton(103);
    EXPECT_TRUE(dialog->IsControlEnabled(112));
    // The week files' "Generated:" line is the time they are written.
    services.clock->now = 1781003600;
    return dialog;
  }

  // Create with the output File, answering the save dialog with the path.
  void Create(TCLDialog* dialog, const fs::path& path) {
    dialog->PressButton(250);
    services.fileDialogs->Expect(path.string());
    dialog->PressButton(112);
    EXPECT_EQ(services.fileDialogs->Pending(), 0u);
    fw::test::ProcessEvents();
  }

  static void ListWeeks(std::initializer_list<int> weeks) {
    TGlobalOptions* options = GetOptions();
    options->CLWeeklyFile = weeks.size() > 0;
    std::fill(std::begin(options->CLWeekFlags), std::end(options->CLWeekFlags), false);
    for (int w : weeks) options->CLWeekFlags[w - 1] = true;
  }

  // Everything in the output folder, by name.
  std::vector<std::string> OutputNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "out")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void ExpectEqualToExpected(const fs::path& written, const std::string& expectedName) {
    EXPECT_EQ(ReadFile(written.string()), ReadFile((kExpected / expectedName).string())) << expectedName;
  }

  // The stop-icon box that names the file is the last one shown.
  void ExpectStopBoxNaming(const std::string& name) {
    ASSERT_FALSE(services.messageBoxes->Shown().empty());
    const auto& box = services.messageBoxes->Shown().back();
    EXPECT_NE(box.text.find(name), std::string::npos) << box.text;
    EXPECT_EQ(box.flags & 0xF0u, fw::MB_ICONSTOP);
    EXPECT_EQ(box.caption, "VELDRIX - Compare Locations");
  }
};

TEST_F(CompareLocationsFilesTest, YearlyAndWeekFilesEqualTheExpectedFiles) {
  struct Case {
    const char* species1;
    const char* species2;
    bool scenario;
    const char* yearly;  // expected yearly file
    const char* week1;   // expected week files of weeks 1 and 26
    const char* week26;
  };
  const Case cases[] = {
      {.species1 = kTemperate,
       .species2 = "(none)",
       .scenario = false,
       .yearly = "yearly-one.txt",
       .week1 = "week1-one.txt",
       .week26 = "week26-one.txt"},
      {.species1 = "(none)",
       .species2 = kWeed,
       .scenario = true,
       .yearly = "yearly-second-scenario.txt",
       .week1 = "week1-second-scenario.txt",
       .week26 = "week26-second-scenario.txt"},
      {.species1 = kTemperate,
       .species2 = kWeed,
       .scenario = false,
       .yearly = "yearly-two.txt",
       .week1 = "week1-two.txt",
       .week26 = "week26-two.txt"},
      {.species1 = kTemperate,
       .species2 = kWeed,
       .scenario = true,
       .yearly = "yearly-two-scenario.txt",
       .week1 = "week1-two-scenario.txt",
       .week26 = "week26-two-scenario.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yearly);
    TCLDialog* dialog = Ran(c.species1, c.species2, c.scenario);
    ListWeeks({});
    Create(dialog, folder / "out" / "results.txt");
    ExpectEqualToExpected(folder / "out" / "results.txt", c.yearly);

    ListWeeks({1, 26});
    Create(dialog, folder / "out" / "weekly.csv");
    ExpectEqualToExpected(folder / "out" / "weekly1.csv", c.week1);
    ExpectEqualToExpected(folder / "out" / "weekly26.csv", c.week26);
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"results.txt", "weekly1.csv", "weekly26.csv"}));
    EXPECT_TRUE(services.messageBoxes->Shown().empty());
    fs::remove_all(folder / "out");
    fs::create_directories(folder / "out");
    Window()->CloseWindow();
    fw::test::ProcessEvents();
  }
}

// A result that is no number is written "NaN" in the yearly file, never an empty cell, which
// is a value the run does not hold; an infinite one "inf", the others as ever.
TEST_F(CompareLocationsFilesTest, AResultThatIsNoNumberIsWrittenNaN) {
  nanscenario::MakeResultsNoNumber("Moderate warming");
  TCLDialog* dialog = Ran(kTemperate, "(none)", true);
  ListWeeks({});
  Create(dialog, folder / "out" / "results.txt");
  const std::string text = ReadFile((folder / "out" / "results.txt").string());
  std::vector<std::vector<std::string>> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::vector<std::string> cells;
    std::size_t from = at;
    for (;;) {
      const std::size_t comma = text.find(',', from);
      if (comma == std::string::npos || comma >= end) {
        cells.push_back(text.substr(from, end - from));
        break;
      }
      cells.push_back(text.substr(from, comma - from));
      from = comma + 1;
    }
    lines.push_back(cells);
    at = end + 1;
  }
  // CONTINENT, COUNTRY, STATE, LOCATION, RAIN, then DD, EI, GI .. HWS.
  const int ids[15] = {RESULT_DD, RESULT_EI, RESULT_GI, RESULT_TI,  RESULT_MI,  RESULT_DI,  RESULT_LI, RESULT_CS,
                       RESULT_HS, RESULT_DS, RESULT_WS, RESULT_CDS, RESULT_CWS, RESULT_HDS, RESULT_HWS};
  CompLoc& run = dialog->GetRun();
  int nanCells = 0;
  for (int location = 0; location < 3; ++location) {
    std::string name;
    ASSERT_EQ(run.GetLocationName(location, name), RUN_OK);
    SCOPED_TRACE(name);
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::vector<std::string>& l) { return l.size() > 3 && l[3] == name; });
    ASSERT_NE(line, lines.end());
    ASSERT_EQ(line->size(), 20u);
    for (int k = 0; k < 15; ++k) {
      float value = 0.0f;
      ASSERT_EQ(run.GetIndexValue(location, 0, ids[k], &value), RUN_OK);
      const std::string& cell = (*line)[static_cast<std::size_t>(5 + k)];
      if (std::isnan(value)) {
        EXPECT_EQ(cell, "NaN") << "column " << 5 + k;
        ++nanCells;
      } else if (std::isinf(value)) {
        EXPECT_EQ(cell, value > 0 ? "inf" : "-inf") << "column " << 5 + k;
      } else {
        EXPECT_FALSE(cell.empty()) << "column " << 5 + k;
        EXPECT_EQ(cell.find_first_not_of("-0123456789."), std::string::npos) << cell;
      }
    }
  }
  EXPECT_GE(nanCells, 4) << "the scenario gives too few results that are no number";
}

TEST_F(CompareLocationsFilesTest, WeekFileNamesComeFromTheChosenName) {
  TCLDialog* dialog = Open();
  struct Case {
    const char* path;
    int week;
    const char* name;
  };
  const Case cases[] = {
      {.path = "C:\\out\\results.txt", .week = 1, .name = "C:\\out\\result1.txt"},
      {.path = "C:\\out\\results.txt", .week = 26, .name = "C:\\out\\result26.txt"},
      {.path = "C:\\my.data\\rain.txt", .week = 7, .name = "C:\\my.data\\rain7.txt"},
      {.path = "/home/me/my.data/rain.txt", .week = 7, .name = "/home/me/my.data/rain7.txt"},
      {.path = "/out\\mixed/ab.txt", .week = 3, .name = "/out\\mixed/ab3.txt"},
      {.path = "table.text", .week = 10, .name = "table10.tex"},
      {.path = "a.b.c", .week = 52, .name = "a52.b.c"},
      {.path = "/out/noextension", .week = 5, .name = "/out/noextension5"},
      // Six bytes would cut the "é" in two; the cut keeps whole characters.
      {.path = "/out/résumé.txt", .week = 4, .name = "/out/résum4.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(dialog->WeekFileName(c.path, c.week), c.name) << c.path;
}

TEST_F(CompareLocationsFilesTest, ExistingWeekFilesAreReplacedOnlyAfterOneQuestion) {
  TCLDialog* dialog = Ran(kTemperate, "(none)", false);
  ListWeeks({1, 5, 26});
  testfiles::WriteFile((folder / "out" / "result1.txt").string(), "older week 1");
  testfiles::WriteFile((folder / "out" / "result26.txt").string(), "older week 26");

  // No writes nothing at all, not even the week file that did not exist.
  services.messageBoxes->Expect(fw::IDNO, "2 of the week files already exist");
  Create(dialog, folder / "out" / "results.txt");
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  const std::string question = services.messageBoxes->Shown().back().text;
  EXPECT_NE(question.find((folder / "out" / "result1.txt").string()), std::string::npos) << question;
  EXPECT_NE(question.find((folder / "out" / "result26.txt").string()), std::string::npos) << question;
  EXPECT_EQ(question.find("result5.txt"), std::string::npos) << question;
  EXPECT_EQ(OutputNames(), (std::vector<std::string>{"result1.txt", "result26.txt"}));
  EXPECT_EQ(ReadFile((folder / "out" / "result1.txt").string()), "older week 1");

  // Yes replaces them all after the one question.
  services.messageBoxes->Expect(fw::IDYES, "already exist");
  Create(dialog, folder / "out" / "results.txt");
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_EQ(services.messageBoxes->Shown().size(), 2u);
  EXPECT_EQ(OutputNames(), (std::vector<std::string>{"result1.txt", "result26.txt", "result5.txt"}));
  for (const char* name : {"result1.txt", "result5.txt", "result26.txt"})
    EXPECT_EQ(ReadFile((folder / "out" / name).string()).rfind("Weekly Table: ", 0), 0u) << name;

  // Week files that do not exist yet are written without a question.
  fs::remove_all(folder / "out");
  fs::create_directories(folder / "out");
  Create(dialog, folder / "out" / "results.txt");
  EXPECT_EQ(services.messageBoxes->Shown().size(), 2u);
  EXPECT_EQ(OutputNames(), (std::vector<std::string>{"result1.txt", "result26.txt", "result5.txt"}));
}

// A name typed without an extension is written with ".txt": the yearly file of that name is the
// one asked about. Week files are asked about by their own names, the chosen name not at all.
TEST_F(CompareLocationsFilesTest, TheQuestionsNameTheFilesThatWouldBeReplaced) {
  TCLDialog* dialog = Ran(kTemperate, "(none)", false);
  const fs::path typed = folder / "out" / "results";
  testfiles::WriteFile((folder / "out" / "results.txt").string(), "older yearly");
  ListWeeks({});
  dialog->PressButton(250);
  services.fileDialogs->Expect(typed.string());
  services.messageBoxes->Expect(fw::IDNO, "results.txt already exists");
  services.fileDialogs->Expect(std::nullopt);
  dialog->PressButton(112);
  EXPECT_EQ(ReadFile((folder / "out" / "results.txt").string()), "older yearly");
  services.messageBoxes->Expect(fw::IDYES, "results.txt already exists");
  Create(dialog, typed);
  EXPECT_EQ(ReadFile((folder / "out" / "results.txt").string()).rfind("Yearly Table: ", 0), 0u);
  EXPECT_EQ(OutputNames(), (std::vector<std::string>{"results.txt"}));

  ListWeeks({1});
  testfiles::WriteFile((folder / "out" / "result1.txt").string(), "older week 1");
  services.messageBoxes->Expect(fw::IDNO, "The week file already exists");
  Create(dialog, typed);
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_EQ(services.messageBoxes->Shown().size(), 3u);
  EXPECT_NE(services.messageBoxes->Shown().back().text.find("result1.txt"), std::string::npos);
  EXPECT_EQ(ReadFile((folder / "out" / "result1.txt").string()), "older week 1");
}

// A week file that is a link to the species file, by any road, is refused before anything is
// asked or written; one swapped to it after the question is refused at the write. The question
// names the file that would be replaced.
TEST_F(CompareLocationsFilesTest, AWeekFileNeverLandsOnTheSpeciesFile) {
  TCLDialog* dialog = Ran(kTemperate, "(none)", false);
  ListWeeks({1});
  const std::string species = ReadFile(SpeciesFile());
  testfiles::WriteFile((folder / "notes.txt").string(), "the user's\n");
  fs::create_directory_symlink("param", folder / "pl");
  fs::create_symlink("pl/species.par", folder / "chained");
  const fs::path week = folder / "out" / "result1.txt";
  const char* refused =
      "it is a symbolic link to the species file \"param/species.par\", one of the program's own files";
  const struct {
    const char* how;
    const char* target;
    bool swappedAtQuestion;
  } cases[] = {
      {.how = "a link to it", .target = "../param/species.par", .swappedAtQuestion = false},
      {.how = "through a link to its folder", .target = "../pl/species.par", .swappedAtQuestion = false},
      {.how = "through a chain of links", .target = "../chained", .swappedAtQuestion = false},
      {.how = "swapped after the question", .target = "../notes.txt", .swappedAtQuestion = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    fs::remove(week);
    fs::create_symlink(c.target, week);
    if (c.swappedAtQuestion) {
      services.messageBoxes->Expect(fw::IDYES, "The week file already exists:\nnotes.txt\n", [&] {
        fs::remove(week);
        fs::create_symlink("../param/species.par", week);
      });
      services.messageBoxes->Expect(fw::IDOK, "The week file was not written:\n" + week.string() +
                                                  "\n\nCannot write \"" + week.string() + "\": " + refused);
    } else {
      services.messageBoxes->Expect(
          fw::IDOK, "The week files were not written.\n\nCannot write \"" + week.string() + "\": " + refused + ".");
    }
    Create(dialog, folder / "out" / "results.txt");
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(ReadFile(SpeciesFile()), species);
  }
  EXPECT_EQ(ReadFile((folder / "notes.txt").string()), "the user's\n");
}

TEST_F(CompareLocationsFilesTest, FileThatCannotBeWrittenIsReportedAndNeverLeftHalfWritten) {
  TCLDialog* dialog = Ran(kTemperate, kWeed, false);
  testfiles::WriteFile((folder / "plain").string(), "a file, not a folder");
  const std::string older = "an older result file";
  testfiles::WriteFile((folder / "out" / "results.txt").string(), older);
  fs::create_symlink("/dev/full", folder / "full.txt");
  struct Case {
    const char* what;
    fs::path path;
    bool diskFull;
    bool weekly;          // also as the chosen name of week files
    bool exists = false;  // the save dialog asks before the yearly file replaces it, and Yes is answered
  };
  const Case cases[] = {
      // A name typed in the dialog gets ".txt": a device is reached through a link of that name.
      {.what = "a link to a device that is always full",
       .path = folder / "full.txt",
       .diskFull = false,
       .weekly = false,
       .exists = true},
      {.what = "a folder that is a file", .path = folder / "plain" / "results.txt", .diskFull = false, .weekly = true},
      {.what = "a missing folder", .path = folder / "missing" / "results.txt", .diskFull = false, .weekly = true},
      {.what = "the disk fills while the file is written",
       .path = folder / "out" / "results.txt",
       .diskFull = true,
       .weekly = true,
       .exists = true},
  };
  for (const bool weekly : {false, true}) {
    if (weekly) ListWeeks({1, 26});
    else ListWeeks({});
    for (const Case& c : cases) {
      // Week names beside a device would be files in the devices' folder.
      if (weekly && !c.weekly) continue;
      SCOPED_TRACE(std::string(c.what) + (weekly ? ", week files" : ", yearly file"));
      const std::string named = weekly ? dialog->WeekFileName(c.path.string(), 1) : c.path.string();
      // A link is asked about by the file it leads to.
      if (c.exists && !weekly)
        services.messageBoxes->Expect(
            fw::IDYES, (fs::is_symlink(c.path) ? fs::read_symlink(c.path).string() : c.path.filename().string()) +
                           " already exists");
      services.messageBoxes->Expect(fw::IDOK, named);
      {
        std::unique_ptr<testfiles::FileSizeLimit> full;
        if (c.diskFull) full = std::make_unique<testfiles::FileSizeLimit>(16);
        Create(dialog, c.path);
      }
      EXPECT_EQ(services.messageBoxes->Pending(), 0u);
      ExpectStopBoxNaming(named);
      // Nothing but the older file is in the output folder: no half file, no temporary file.
      EXPECT_EQ(OutputNames(), (std::vector<std::string>{"results.txt"}));
      EXPECT_EQ(ReadFile((folder / "out" / "results.txt").string()), older);
      EXPECT_TRUE(fs::is_regular_file(folder / "plain"));
    }
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
