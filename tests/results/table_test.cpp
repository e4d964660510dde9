// The result-table window: save as .txt and .csv, copy, print, the menu and the popup, the
// requests and their refusals, the hint, the series writers and the column states.
#include "results/table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/datestamp.h"
#include "foundation/knownownfiles.h"
#include "platform/dialog.h"
#include "platform/printing.h"
#include "resultstest.h"
#include "shell/ownfiles.h"
#include "tests/support/ownfilenames.h"
#include "tests/support/testfiles.h"

namespace {

using resultstest::FixtureTable;

// Stands for an analysis control dialog: records the requests that reach it.
class Receiver : public fw::Window {
 public:
  // A first run is started before a table is made, because Filled stamps its tables with
  // generation.Current(). The handler copies the request out of the message's pointer into
  // received, so a test can still read it after the message has been handled.
  Receiver() : fw::Window(nullptr) {
    generation.NewRun();
    OnMessage(UM_LOCATIONACTION, [this](fw::WParam w, fw::LParam l) -> fw::LResult {
      received.push_back({static_cast<int>(w), *reinterpret_cast<const LocationRequest*>(l)});
      return 0;
    });
  }
  struct Got {
    int action;
    LocationRequest request;
  };
  std::vector<Got> received;
  RunGeneration generation;
};

// Shared ground of the tests below: Filled builds the same small table for them, and receiver is
// the dialog that a table can be tied to. GoogleTest makes a new fixture object for each test, so
// the requests received and the run generation start afresh each time.
class TableTest : public resultstest::ResultsTest {
 protected:
  // A filled fixture: three stations with a name (one with a comma and one with a quote),
  // rainfall with one decimal and an integer; column C hidden by the column states.
  FixtureTable* Filled(fw::Window* associate = nullptr) {
    // The table is stamped with the run that is current now. A later NewRun on the receiver leaves
    // this stamp behind, which is how RequestsArePostedWithTheirFieldsOrRefused gets a stale
    // request. The associate may be null, for a table with no dialog behind it.
    FixtureTable* table = MakeTable(6, 4, associate, receiver.generation.Current());
    const struct {
      const char* name;
      float rain;
      int count;
    } rows[] = {{"Alice Springs", 282.4f, 3}, {"Tanga, Coast", 1310.25f, 12}, {"The \"Rock\"", 0.0f, 0}};
    // The stations land in rows 2 to 4 of the sheet, below the generated line in row 1, so Tanga
    // is row 3 and the Rock row 4 in the selections used further down. The rain 1310.25 is shown
    // with one decimal as 1310.3, and the integer 12 comes out as 12.0.
    for (const auto& row : rows) {
      table->PutText(row.name);
      table->PutNumbers(&row.rain, 1, 1);
      table->PutInts(&row.count, 1);
      // This goes into the column that is hidden below. The word appears in no expected text, so a
      // hidden column that leaked into a saved file or a copy would make the comparison fail.
      table->PutText("gone");
      table->NewRow(1);
    }
    // State index e belongs to sheet column e + 2, since column 1 holds the names: index 0 is
    // column 2 and index 2 is column 4. States left alone keep their column shown.
    TColumnStates states;
    states[2] = 0;  // column 4, "C"
    // The states are a local that ends with this function, so the table has to keep a copy of its
    // own. ColumnStatesKeepOnlyTheLastCopy checks that it does.
    table->SetColumnStates(&states);
    return table;
  }
  // The expected stamp is made with the same DateStamp and clock call at the time of the check, so
  // no date is written into the expected texts.
  std::string Generated() { return DateStamp("Generated:   ", fw::Now()); }
  Receiver receiver;
};

// The extension decides the format and the filter matters just when none is typed: "by-type" with
// filter 1 becomes by-type.csv, while "typed.csv" with filter 0 is still written as
// comma-separated values. Text uses tabs and bare line feeds without quoting. The .csv uses commas
// and CR LF, puts a field with a comma or a quote in quotes, and doubles the quotes inside it.
TEST_F(TableTest, SaveWritesTheShownColumnsAsTextOrCommaSeparatedValues) {
  testfiles::TempDir dir;
  FixtureTable* table = Filled();
  // The cases share one folder and depend on their order. The second, "stations", completes to the
  // stations.txt that the first has just written, which is why it alone expects the question about
  // replacing. An empty expected text means that the content is compared after the loop instead.
  const struct {
    const char* chosen;   // what the user types in the save dialog
    int filter = 0;       // the type chosen: 0 text, 1 comma-separated values
    const char* written;  // the file that must appear
    std::string expected;
    bool replaces = false;  // the written file exists: the dialog asks, and the user agrees
  } cases[] = {
      {.chosen = "stations.txt",
       .written = "stations.txt",
       .expected = "NAME\tA\tB\n" + Generated() +
                   "\t\t\nAlice Springs\t282.4\t3.0\nTanga, Coast\t1310.3\t12.0\n"
                   "The \"Rock\"\t0.0\t0.0\n"},
      {.chosen = "stations", .written = "stations.txt", .expected = "", .replaces = true},
      {.chosen = "Stations.CSV",
       .written = "Stations.CSV",
       .expected = "NAME,A,B\r\n" + Generated() +
                   ",,\r\nAlice Springs,282.4,3.0\r\n\"Tanga, Coast\",1310.3,12.0\r\n"
                   "\"The \"\"Rock\"\"\",0.0,0.0\r\n"},
      {.chosen = "by-type", .filter = 1, .written = "by-type.csv", .expected = ""},
      {.chosen = "typed.csv", .filter = 0, .written = "typed.csv", .expected = ""},
  };
  for (const auto& c : cases) {
    // The answers are queued before SaveAs runs, because the dialog is opened and answered inside
    // that call. The same holds for the message box below.
    services.fileDialogs->Expect(dir / c.chosen, c.filter);
    if (c.replaces) services.messageBoxes->Expect(fw::IDYES, std::string(c.written) + " already exists");
    table->SaveAs();
    const std::string path = dir / c.written;
    ASSERT_TRUE(std::filesystem::exists(path)) << c.chosen;
    if (!c.expected.empty()) {
      EXPECT_EQ(testfiles::ReadFile(path), c.expected) << c.chosen;
    }
  }
  // Read again after the loop, because the second case has replaced this file since the first
  // comparison. The two .csv names that follow must match the third case's text byte for byte,
  // however the format was chosen.
  EXPECT_EQ(testfiles::ReadFile(dir / "stations.txt"), cases[0].expected);
  for (const char* csv : {"by-type.csv", "typed.csv"}) {
    EXPECT_EQ(testfiles::ReadFile(dir / csv), cases[2].expected) << csv;
  }
  const fw::FileDialogRequest& asked = services.fileDialogs->Requests().back();
  EXPECT_EQ(asked.title, "Save Result Table As");
  EXPECT_NE(asked.filter.find("*.txt"), std::string::npos);
  EXPECT_NE(asked.filter.find("*.csv"), std::string::npos);
}

// The name offered, or any name typed without an extension, is written with the extension of the
// type chosen; that is the file the dialog asks about, and No keeps it.
TEST_F(TableTest, SaveAsksBeforeReplacingTheFileOfTheCompletedName) {
  testfiles::TempDir dir;
  // The names typed in this test are relative, so the temporary folder has to be the working
  // folder while they are written, offered and read back.
  testfiles::InFolder inside(dir.path());
  FixtureTable* table = Filled();
  const struct {
    const char* typed;
    int filter;
    const char* existing;
    const char* heading;  // the start of the file once replaced
  } cases[] = {
      {.typed = "table", .filter = 0, .existing = "table.txt", .heading = "NAME\tA\tB\n"},
      {.typed = "stations", .filter = 1, .existing = "stations.csv", .heading = "NAME,A,B\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    testfiles::WriteFile(c.existing, "old\n");
    services.fileDialogs->Expect(c.typed, c.filter);
    services.messageBoxes->Expect(fw::IDNO, std::string(c.existing) + " already exists");
    // After No the save dialog comes again. This empty answer cancels it and so ends SaveAs; the
    // order in which the answers are queued is the order in which the dialogs appear.
    services.fileDialogs->Expect(std::nullopt);
    table->SaveAs();
    EXPECT_EQ(testfiles::ReadFile(c.existing), "old\n");
    services.fileDialogs->Expect(c.typed, c.filter);
    services.messageBoxes->Expect(fw::IDYES, std::string(c.existing) + " already exists");
    table->SaveAs();
    // A search that may match at position 0 alone is a test for the beginning of the text. The
    // rest holds the date stamp and the stations, which the test before this one compares in full.
    EXPECT_EQ(testfiles::ReadFile(c.existing).rfind(c.heading, 0), 0u);
    // The bare name without extension must not appear beside the completed one, or the user would
    // have been asked about one file while another was written.
    EXPECT_FALSE(std::filesystem::exists(c.typed));
  }
}

TEST_F(TableTest, CancelledSaveWritesNothing) {
  testfiles::TempDir dir;
  // The proposed name "table" is relative. With the temporary folder as working folder, a file
  // written in spite of the cancel would land here and be seen by the check for an empty folder.
  testfiles::InFolder inside(dir.path());
  FixtureTable* table = Filled();
  services.fileDialogs->Expect(std::nullopt);
  table->SaveAs();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_EQ(services.fileDialogs->Requests().back().fileName, "table") << "the name proposed";
}

TEST_F(TableTest, AFailedSaveIsToldNamingTheFileAndLeavesNoFile) {
  testfiles::TempDir dir;
  FixtureTable* table = Filled();
  {
    // A full disk: writes of more than a few bytes fail.
    testfiles::FileSizeLimit full(16);
    const std::string path = dir / "full.txt";
    services.fileDialogs->Expect(path);
    // The box must name the full path in quotes. The limit of 16 bytes is less than the heading
    // and the stamp need, so the write breaks off partway, and the check below shows that no
    // partial file is left under the chosen name.
    services.messageBoxes->Expect(fw::IDOK, "\"" + path + "\"");
    table->SaveAs();
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // Exactly one box: the failure is told once. This must hold before the flags of the first entry
  // are read, so it is an ASSERT and ends the test if it fails.
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  EXPECT_EQ(services.messageBoxes->Shown()[0].flags & fw::MB_ICONMASK, fw::MB_ICONSTOP);
  // A read-only folder, with an older file of that name that must stay as it was.
  const std::filesystem::path locked = dir / "locked";
  std::filesystem::create_directory(locked);
  testfiles::WriteFile((locked / "old.csv").string(), "old\n");
  {
    testfiles::ReadOnlyPath readOnly(locked.string());
    // Some accounts, such as root, can write into a read-only folder. The failure cannot be
    // provoked there, so the rest of the test is skipped instead of reporting a false result.
    if (!readOnly.effective()) GTEST_SKIP() << "writes cannot be made to fail here";
    services.fileDialogs->Expect((locked / "old.csv").string());
    // The dialog asks about the file where it can see it.
    std::error_code error;
    // The overload with an error code reports a folder that cannot be searched as "not there"
    // instead of throwing. The question is then not queued, since an expected box that never comes
    // would shift the answers that follow.
    if (std::filesystem::exists(locked / "old.csv", error))
      services.messageBoxes->Expect(fw::IDYES, "old.csv already exists");
    services.messageBoxes->Expect(fw::IDOK, "old.csv");
    table->SaveAs();
  }
  // Checked after the block, when the guard on the folder has ended. The single entry counted
  // below also shows that the failed save left no temporary file beside the old one.
  EXPECT_EQ(testfiles::ReadFile((locked / "old.csv").string()), "old\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), std::filesystem::directory_iterator()), 1);
}

// Save Table onto a name that is a link to one of the program's own files is refused with the
// reason and the dialog comes again; the file stays as it was. A link to a file of the user is
// asked about by that file.
TEST_F(TableTest, SaveTableThroughALinkToAFileOfTheProgramIsRefused) {
  namespace fs = std::filesystem;
  testfiles::TempDir dir;
  testfiles::InFolder working(dir.path());
  for (const char* folder : {"param", "map", "sel", "notes"}) fs::create_directory(dir / folder);
  const char* const files[] = {"vdwin.ini",     "param/species.par", "param/scenario.par", "param/insect.cmt",
                               "map/world.rdf", "sel/world.sel",     "notes/old.txt"};
  // Each file holds its own name, so a changed file, or one overwritten with another's content, is
  // found by the comparison at the end. The section line in front lets the same loop write the
  // configuration file as well.
  for (const char* name : files) testfiles::WriteFile(dir / name, std::string("[General Options]\n") + name + "\n");
  // The options are read by a relative name, so the working folder must be set and vdwin.ini
  // written before this line. The teller set below is what lets a save recognise the program's
  // files.
  TGlobalOptions options("vdwin.ini");
  ScopedOptions scoped(&options);
  SetOwnFileTeller(ProgramFileKind);
  FixtureTable* table = Filled();
  const struct {
    const char* link;
    const char* target;
    const char* kind;
  } cases[] = {
      {.link = "results.txt", .target = "param/species.par", .kind = "the species file"},
      {.link = "settings.txt", .target = "vdwin.ini", .kind = "the configuration file"},
      {.link = "scenarios.txt", .target = "param/scenario.par", .kind = "the scenario file"},
      {.link = "comment.txt", .target = "param/insect.cmt", .kind = "a species' comment file"},
      {.link = "map.txt", .target = "map/world.rdf", .kind = "a map file"},
      {.link = "selection.csv", .target = "sel/world.sel", .kind = "a location selection file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // The link's target is relative and is resolved from the folder of the link. That folder is
    // the working folder here too, so the message can name the target just as it is written in the
    // table.
    fs::create_symlink(c.target, dir / c.link);
    services.fileDialogs->Expect(dir / c.link);
    services.messageBoxes->Expect(fw::IDOK,
                                  std::string("it is a symbolic link to ") + c.kind + " \"" + c.target + "\"");
    // A refusal leads back to the save dialog, and this cancel ends it. If the save were not
    // refused, both this answer and the box above would stay queued, which the Pending checks
    // would show.
    services.fileDialogs->Expect(std::nullopt);
    table->SaveAs();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.fileDialogs->Pending(), 0u);
  }
  // A user's file: asked about by its own name; No leaves it too.
  fs::create_symlink("notes/old.txt", dir / "mine.txt");
  services.fileDialogs->Expect(dir / "mine.txt");
  services.messageBoxes->Expect(fw::IDNO, "notes/old.txt already exists.");
  services.fileDialogs->Expect(std::nullopt);
  table->SaveAs();
  // The teller is set for the whole program, not for this fixture, so it is taken away again
  // before the next test runs.
  SetOwnFileTeller({});
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  // Everything is compared at the end, after all the attempts, including notes/old.txt, the user's
  // file behind mine.txt that the answer No was to keep.
  for (const char* name : files)
    EXPECT_EQ(testfiles::ReadFile(dir / name), std::string("[General Options]\n") + name + "\n") << name;
}

// A name that no file holds is no file of the program's, whatever its folder or extension: Save
// Table of a new name in the map, selection or species folder is saved, while an existing map,
// selection or comment file there is refused.
TEST_F(TableTest, SaveTableOfANewNameInTheProgramsFoldersIsSaved) {
  namespace fs = std::filesystem;
  testfiles::TempDir dir;
  testfiles::InFolder working(dir.path());
  for (const char* folder : {"param", "map", "sel"}) fs::create_directory(dir / folder);
  testfiles::WriteFile(dir / "vdwin.ini", "[General Options]\n");
  for (const char* name : {"param/species.par", "param/insect.cmt", "map/world.rdf", "sel/world.sel"})
    testfiles::WriteFile(dir / name, "own\n");
  TGlobalOptions options("vdwin.ini");
  ScopedOptions scoped(&options);
  SetOwnFileTeller(ProgramFileKind);
  FixtureTable* table = Filled();
  // The first three names lie in the program's folders, or have the extension of its files, but do
  // not exist yet, so they are saved without any question. The last three were written above and
  // are refused with the kind of file and its relative name.
  const struct {
    const char* name;
    const char* refusal;  // the own file it is; none: saved
  } cases[] = {
      {.name = "map/mytable.txt", .refusal = nullptr},
      {.name = "sel/mine.sel", .refusal = nullptr},
      {.name = "param/notes.cmt", .refusal = nullptr},
      {.name = "map/world.rdf", .refusal = "a map file \"map/world.rdf\""},
      {.name = "sel/world.sel", .refusal = "a location selection file \"sel/world.sel\""},
      {.name = "param/insect.cmt", .refusal = "a species' comment file \"param/insect.cmt\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services.fileDialogs->Expect(dir / c.name);
    if (c.refusal) {
      services.messageBoxes->Expect(
          fw::IDOK, "Cannot write \"" + (dir / c.name) + "\": it is " + c.refusal + ", one of the program's own files");
      services.fileDialogs->Expect(std::nullopt);
    }
    table->SaveAs();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.fileDialogs->Pending(), 0u);
    // The files written at the start begin with "own" and a line feed, and a saved table begins
    // with its heading. The two sides therefore agree when a refused file kept its text and when a
    // free name received the table.
    EXPECT_EQ(testfiles::ReadFile(dir / c.name).substr(0, 4) == "own\n", c.refusal != nullptr);
  }
  SetOwnFileTeller({});
  EXPECT_NE(testfiles::ReadFile(dir / "map/mytable.txt").find("Alice Springs"), std::string::npos);
}

// In the map folder the maps' files are the program's: those of a map file's extension and those
// a description or index file there names (an outline of any name, in a folder of its own too,
// and what the description an index names names in turn). A file of the user's beside them, such
// as a table saved there before, is saved again once its question is answered Yes.
TEST_F(TableTest, SaveTableInTheMapFolderTellsTheMapsFilesFromTheUsers) {
  namespace fs = std::filesystem;
  testfiles::TempDir dir;
  testfiles::InFolder working(dir.path());
  fs::create_directories(dir / "map/outlines");
  testfiles::WriteFile(dir / "vdwin.ini", "[General Options]\n");
  // The names inside a description count from the map folder: File2 is map/outlines/borders.asc.
  // It makes that one file the program's, not its whole folder, so notes.txt beside it remains the
  // user's.
  testfiles::WriteFile(dir / "map/world.rdf",
                       "World\n\n[MCD Files]\nFiles=2\nFile1=coast.bin,0,0,0,0\nFile2=outlines/borders.asc,0,0,0,0\n");
  // An index leads on to other files in two steps: mine.map names described.txt, and described.txt
  // names lakes.bin. All three are refused, although neither .txt nor .bin is a map extension by
  // itself. points.dat is named by the index directly.
  testfiles::WriteFile(dir / "map/mine.map",
                       "Index\n\n[RDF File]\nFile=described.txt\n\n[UCD Files]\nFiles=1\nFile1=points.dat\n");
  testfiles::WriteFile(dir / "map/described.txt", "Described\n\n[MCD Files]\nFiles=1\nFile1=lakes.bin\n");
  // The first four are the program's because a description or index names them. The last two are
  // named nowhere and are recognised by their extensions, .mcd and .ucd.
  const char* const own[] = {"map/coast.bin", "map/outlines/borders.asc", "map/points.dat",
                             "map/lakes.bin", "map/coast50.mcd",          "map/vdwin.ucd"};
  for (const char* name : own) testfiles::WriteFile(dir / name, "own\n");
  const char* const users[] = {"map/mytable.txt", "map/outlines/notes.txt"};
  for (const char* name : users) testfiles::WriteFile(dir / name, "an older table\n");
  TGlobalOptions options("vdwin.ini");
  ScopedOptions scoped(&options);
  SetOwnFileTeller(ProgramFileKind);
  FixtureTable* table = Filled();
  const struct {
    const char* name;
    bool mapFile;  // refused as a map file; else the user's, replaced after its question
  } cases[] = {
      {.name = "map/mytable.txt", .mapFile = false},  {.name = "map/outlines/notes.txt", .mapFile = false},
      {.name = "map/coast.bin", .mapFile = true},     {.name = "map/outlines/borders.asc", .mapFile = true},
      {.name = "map/described.txt", .mapFile = true}, {.name = "map/points.dat", .mapFile = true},
      {.name = "map/lakes.bin", .mapFile = true},     {.name = "map/coast50.mcd", .mapFile = true},
      {.name = "map/vdwin.ucd", .mapFile = true},     {.name = "map/world.rdf", .mapFile = true},
      {.name = "map/mine.map", .mapFile = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The content is taken before the save because the files differ from one another. Afterwards a
    // refused file must equal it, while a user's file must no longer do so, since Yes let the
    // table replace it.
    const std::string before = testfiles::ReadFile(dir / c.name);
    services.fileDialogs->Expect(dir / c.name);
    if (c.mapFile) {
      services.messageBoxes->Expect(fw::IDOK, "Cannot write \"" + (dir / c.name) + "\": it is a map file \"" + c.name +
                                                  "\", one of the program's own files");
      services.fileDialogs->Expect(std::nullopt);
    } else {
      services.messageBoxes->Expect(fw::IDYES, "already exists");
    }
    table->SaveAs();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.fileDialogs->Pending(), 0u);
    EXPECT_EQ(testfiles::ReadFile(dir / c.name) == before, c.mapFile);
  }
  EXPECT_NE(testfiles::ReadFile(dir / "map/mytable.txt").find("Alice Springs"), std::string::npos);
  SetOwnFileTeller({});
}

// Save Table never lands on the species file, by any name: each is refused, every question
// answered Yes, and the species file stays as it was.
TEST_F(TableTest, SaveTableOntoTheSpeciesFileIsRefusedByAnyName) {
  namespace fs = std::filesystem;
  testfiles::TempDir dir;
  testfiles::InFolder working(dir.path());
  fs::create_directory(dir / "param");
  testfiles::WriteFile(dir / "vdwin.ini", "[General Options]\n");
  testfiles::WriteFile(dir / "param/species.par", "species\n");
  TGlobalOptions options("vdwin.ini");
  ScopedOptions scoped(&options);
  SetOwnFileTeller(ProgramFileKind);
  FixtureTable* table = Filled();
  for (const auto& c : testfiles::NamesOfTheSpeciesFile(dir.path())) {
    SCOPED_TRACE(c.how);
    services.fileDialogs->Expect(c.name);
    // In this case the name still leads to the user's file when the question is asked, and the
    // callback swaps the folder while the question is open. The target therefore has to be checked
    // again after the Yes. That late refusal ends the save with a "could not be saved" box and no
    // second dialog, so no cancel is queued for it.
    if (c.swappedAtQuestion) {
      services.messageBoxes->Expect(fw::IDYES, "notes/species.par already exists.",
                                    [&] { testfiles::SwapToTheSpeciesFolder(dir.path()); });
      services.messageBoxes->Expect(fw::IDOK, "The table could not be saved as \"" + c.name + "\".\n\nCannot write \"" +
                                                  c.name + "\": it is " + testfiles::kSpeciesFileRefused);
    } else {
      // The cases reach the file by different names and get different wordings after "it is". The
      // queued text stops there, and the check after SaveAs looks for the part they share.
      services.messageBoxes->Expect(fw::IDOK, "Cannot write \"" + c.name + "\": it is ");
      services.fileDialogs->Expect(std::nullopt);
    }
    table->SaveAs();
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_NE(services.messageBoxes->Shown().back().text.find(testfiles::kSpeciesFileRefused), std::string::npos)
        << services.messageBoxes->Shown().back().text;
    EXPECT_EQ(testfiles::ReadFile(dir / "param/species.par"), "species\n");
  }
  // Its folder renamed once the program knows it: refused by what it is, and named as it was read.
  RememberProgramFiles();
  fs::rename(dir / "param", dir / "p2");
  services.fileDialogs->Expect(dir / "p2/species.par");
  services.messageBoxes->Expect(
      fw::IDOK, "Cannot write \"" + (dir / "p2/species.par") + "\": it is " + testfiles::kSpeciesFileRefused);
  services.fileDialogs->Expect(std::nullopt);
  table->SaveAs();
  EXPECT_EQ(services.messageBoxes->Pending(), 0u);
  EXPECT_EQ(testfiles::ReadFile(dir / "p2/species.par"), "species\n");
  // What was remembered and the teller both outlast the test, so both are cleared here. The last
  // check shows that the user's file of the same name was not touched by the swap either.
  ForgetOwnFiles();
  SetOwnFileTeller({});
  EXPECT_EQ(testfiles::ReadFile(dir / "notes/species.par"), "the user's\n");
}

TEST_F(TableTest, CopyPutsTheShownSelectionOnTheClipboard) {
  FixtureTable* table = Filled();
  // The block is rows 3 and 4 over columns 1 to 4. Column 4 is hidden, so the expected lines have
  // three fields and end after the count.
  table->Sheet().SetSelection(3, 1, 4, 4);  // two stations, the hidden column inside the block
  const std::string expected = "Tanga, Coast\t1310.3\t12.0\nThe \"Rock\"\t0.0\t0.0\n";
  // The menu's and popup's command, and Ctrl+C in the sheet.
  services.clipboard->text.clear();
  table->EvCommand(fw::CM_EDITCOPY);
  EXPECT_EQ(services.clipboard->text, expected);
  // Cleared again, or the text left by the command would let the check pass even if Ctrl+C did
  // nothing.
  services.clipboard->text.clear();
  table->ShowTable();
  // The selection has to be made again, because ShowTable puts the cell and the selection back to
  // the top left.
  table->Sheet().SetSelection(3, 1, 4, 4);
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
  QApplication::sendEvent(table->GetSheet()->GetWidget(), &copy);
  EXPECT_EQ(services.clipboard->text, expected);
}

// Returns the text of a PDF by running pdftotext with "-" as its output, which sends the text to
// standard output. Both waits last at most 20 seconds. A failed start is reported but does not
// stop the caller, which then goes on with an empty text.
std::string PdfText(const std::string& path) {
  QProcess pdftotext;
  pdftotext.start(VELDRIX_PDFTOTEXT, {QString::fromStdString(path), "-"});
  EXPECT_TRUE(pdftotext.waitForStarted(20000))
      << "pdftotext (Debian package poppler-utils) could not be run; scripts/setup.sh installs it";
  EXPECT_TRUE(pdftotext.waitForFinished(20000));
  return pdftotext.readAllStandardOutput().toStdString();
}

// Puts another printer service in place for the length of a block. GetPrinterService returns a
// reference, so assigning to the call replaces the service itself. The old one is copied in the
// initializer, before the body overwrites it, and the destructor brings it back even when a failed
// ASSERT leaves the block early.
class PrinterGuard {
 public:
  explicit PrinterGuard(std::shared_ptr<fw::PrinterService> printer) : saved_(fw::GetPrinterService()) {
    fw::GetPrinterService() = std::move(printer);
  }
  ~PrinterGuard() { fw::GetPrinterService() = saved_; }

 private:
  std::shared_ptr<fw::PrinterService> saved_;
};

TEST_F(TableTest, PrintsTheCaptionAndThePageNumbersIntoAPdf) {
  testfiles::TempDir dir;
  auto* table = new FixtureTable(130, 3, *app->client, "Weekly Table - Tanga & Coast");
  table->SetVisibleOnCreate(false);
  ASSERT_TRUE(table->Create());
  // Row 1 holds the generated line, so the stations start at row 2 and each name carries its own
  // row number. The value is the row plus a quarter, exact in a float, and so row 130 shows 130.25
  // with two decimals.
  for (int r = 2; r <= 130; ++r) {
    table->PutText("Station " + std::to_string(r));
    const float value = r + 0.25f;
    table->PutNumbers(&value, 1, 2);
    table->NewRow(1);
  }
  const std::string pdf = dir / "table.pdf";
  {
    PrinterGuard guard(std::make_shared<fw::PdfPrinter>(pdf));
    table->EvCommand(CM_FILEPRINT);
  }
  const std::string text = PdfText(pdf);
  for (const char* part : {"Weekly Table - Tanga & Coast", "1/3", "2/3", "3/3", "Station 2", "Station 130", "130.25"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  // Together with the parts found above this fixes the count at three pages: no page is numbered
  // beyond the total.
  EXPECT_EQ(text.find("4/3"), std::string::npos);
  // The selection only: one page with the block and nothing else.
  table->Sheet().SetSelection(60, 1, 61, 2);
  const std::string selected = dir / "selection.pdf";
  {
    PrinterGuard guard(std::make_shared<fw::PdfPrinter>(selected));
    table->EvCommand(CM_FILEPRINTSEL);
  }
  const std::string block = PdfText(selected);
  for (const char* part : {"Station 60", "Station 61", "61.25", "1/1"})
    EXPECT_NE(block.find(part), std::string::npos) << part;
  // The neighbouring rows and the generated line of row 1 lie outside the block of rows 60 and 61
  // and must be missing. The page count starts anew for the selection, giving 1/1.
  for (const char* part : {"Station 59", "Station 62", "Generated"})
    EXPECT_EQ(block.find(part), std::string::npos) << part;
  // In these header and footer texts an & opens a code, so the & of the caption has to be doubled
  // to be printed as itself. The footer's &P/&N is what comes out as 1/3 on the first page.
  EXPECT_EQ(table->Sheet().PrintSetup().header, "&CWeekly Table - Tanga && Coast");
  EXPECT_EQ(table->Sheet().PrintSetup().footer, "&C&P/&N");
  EXPECT_EQ(table->Sheet().PrintTitle(), "VDWin Table");
}

// A print into a file is written as every save is: a file it may not or cannot replace stays as
// it was, the user is told why, and the next print is whole.
TEST_F(TableTest, APrintIntoAFileThatCannotBeWrittenKeepsTheOldFileAndSaysWhy) {
  namespace fs = std::filesystem;
  testfiles::TempDir dir;
  fs::create_directory(dir / "work");
  // The working folder is "work" and not its parent, so that outside.pdf lies outside it. The
  // relative name out.pdf then is a link that leads out of the working folder.
  testfiles::InFolder working(dir / "work");
  FixtureTable* table = Filled();
  const std::string old = "%PDF-1.4 an older report\n";
  for (const char* name : {"outside.pdf", "work/report.pdf", "work/kept.pdf"}) testfiles::WriteFile(dir / name, old);
  ASSERT_EQ(::chmod((dir / "work/kept.pdf").c_str(), 0444), 0);
  fs::create_symlink(dir / "outside.pdf", dir / "work/out.pdf");
  // Opening a named pipe for writing normally waits until someone reads from it. A print that
  // opened this one before looking at its kind could hang here instead of giving its reason.
  ASSERT_EQ(::mkfifo((dir / "work/pipe.pdf").c_str(), 0600), 0);
  const struct {
    const char* name;
    bool diskFull = false;
    const char* reason;
  } cases[] = {
      {.name = "report.pdf", .diskFull = true, .reason = "the document could not be made whole"},
      {.name = "out.pdf", .reason = "it is a symbolic link to a file outside the working folder"},
      {.name = "kept.pdf", .reason = "the file is read-only"},
      {.name = "pipe.pdf", .reason = "it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services.messageBoxes->Expect(fw::IDOK, c.reason);
    {
      // The optional holds the size limit for the one case that needs it. Declared before the
      // guard, it ends after the guard, and both end with the block, so the checks and the next
      // case run without a limit.
      std::optional<testfiles::FileSizeLimit> full;
      if (c.diskFull) full.emplace(1024);
      PrinterGuard guard(std::make_shared<fw::PdfPrinter>(c.name));
      table->EvCommand(CM_FILEPRINT);
    }
    // An ASSERT, because the next line takes the last box shown; if none had appeared, there might
    // be no last element to refer to.
    ASSERT_EQ(services.messageBoxes->Pending(), 0u);
    const fw::test::ShownMessageBox& box = services.messageBoxes->Shown().back();
    EXPECT_EQ(
        box.text.rfind("\"VDWin Table\" could not be printed.\n\nCannot write \"" + std::string(c.name) + "\"", 0), 0u)
        << box.text;
    EXPECT_EQ(box.flags, fw::MB_OK | fw::MB_ICONSTOP);
  }
  for (const char* name : {"outside.pdf", "work/report.pdf", "work/kept.pdf"})
    EXPECT_EQ(testfiles::ReadFile(dir / name), old) << name;
  EXPECT_TRUE(fs::is_fifo(dir / "work/pipe.pdf"));
  EXPECT_TRUE(fs::is_symlink(dir / "work/out.pdf"));
  // The four are report.pdf, kept.pdf, the link and the pipe. A fifth entry would be a temporary
  // file left behind by one of the failed prints.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "work"), fs::directory_iterator()), 4) << "no temporary file";
  {
    PrinterGuard guard(std::make_shared<fw::PdfPrinter>("report.pdf"));
    table->EvCommand(CM_FILEPRINT);
  }
  EXPECT_NE(PdfText(dir / "work/report.pdf").find("Tanga, Coast"), std::string::npos);
}

TEST_F(TableTest, ThePrintDialogIsShownAndItsCancelPrintsNothing) {
  FixtureTable* table = Filled();
  auto& printer = fw::test::TestPrinter();
  // The test printer is shared, so pages and prompts left by earlier prints are cleared before
  // counting.
  printer.pages.clear();
  printer.prompts = 0;
  printer.accept = false;
  table->PrintAll();
  // The dialog is counted even when it is refused: the first PrintAll raises prompts to 1 and adds
  // no page, the second raises it to 2 and prints the small table on one page.
  EXPECT_EQ(printer.prompts, 1);
  EXPECT_TRUE(printer.pages.empty());
  printer.accept = true;
  table->PrintAll();
  EXPECT_EQ(printer.prompts, 2);
  EXPECT_EQ(printer.pages.size(), 1u);
}

TEST_F(TableTest, TheTableMenuJoinsTheFramesWhileTheTableIsActive) {
  FixtureTable* table = Filled();
  table->ShowTable();
  fw::test::ProcessEvents();
  const std::vector<std::string> titles = app->frame->MenuTitles();
  EXPECT_NE(std::find(titles.begin(), titles.end(), "&Table"), titles.end());
  EXPECT_EQ(app->frame->GetMenuItemText(851), "&Columns Displayed");
  EXPECT_EQ(app->frame->GetMenuItemText(fw::CM_EDITCOPY), "C&opy Selection");
  for (int id : {851, fw::CM_EDITCOPY, 805, 806}) EXPECT_TRUE(app->frame->IsMenuItemEnabled(id)) << id;
  EXPECT_EQ(table->GetIconName(), "ICON_TABLE");
  // The frame's Print goes to the active table.
  auto& printer = fw::test::TestPrinter();
  printer.accept = true;
  // The printer's counter is not reset in this test, so the check compares with its value just
  // before the command.
  const int before = printer.prompts;
  app->frame->RouteCommand(805);
  EXPECT_EQ(printer.prompts, before + 1);
}

TEST_F(TableTest, RightClickOnACellOpensThePopupWhoseChoicesReachTheTable) {
  FixtureTable* table = Filled();
  table->ShowTable();
  table->GetSheet()->GetWidget()->resize(600, 300);
  fw::test::ProcessEvents();
  // Qt delivers the mouse events of a scroll area to its viewport, not to the outer widget. The
  // clicks are therefore sent there, with positions counted from the viewport's corner.
  QWidget* viewport = static_cast<QAbstractScrollArea*>(table->GetSheet()->GetWidget())->viewport();
  // Aims at the middle of the cell's rectangle, which keeps the hit away from the borders between
  // cells.
  auto click = [&](QEvent::Type type, Qt::MouseButton button, fw::Rect cell) {
    const QPointF at((cell.left + cell.right) / 2.0, (cell.top + cell.bottom) / 2.0);
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  // The popup is to open at the screen's cursor position. This point has nothing to do with the
  // cell clicked, so finding it in the result shows where the position came from.
  services.screen->cursor = fw::Point{321, 123};
  // The click at row 3, column 2 falls inside this selection and must leave it as it is: the text
  // copied holds both columns, not just the cell under the mouse.
  table->Sheet().SetSelection(3, 1, 3, 2);
  services.popupMenus->Expect(fw::CM_EDITCOPY);
  click(QEvent::MouseButtonPress, Qt::RightButton, table->GetSheet()->CellRect(3, 2));
  fw::test::ProcessEvents();
  ASSERT_EQ(services.popupMenus->Shown().size(), 1u);
  const fw::test::ShownPopupMenu& shown = services.popupMenus->Shown()[0];
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"&Columns Displayed", "-", "Copy &Selection", "Save &Table"}));
  EXPECT_EQ(shown.ids, (std::vector<int>{851, 0, fw::CM_EDITCOPY, 853}));
  EXPECT_EQ(shown.point, (fw::Point{321, 123}));
  EXPECT_EQ(services.clipboard->text, "Tanga, Coast\t1310.3\n");
  // Save from the popup opens the save dialog.
  services.popupMenus->Expect(853);
  services.fileDialogs->Expect(std::nullopt);
  click(QEvent::MouseButtonPress, Qt::RightButton, table->GetSheet()->CellRect(2, 1));
  fw::test::ProcessEvents();
  EXPECT_EQ(services.fileDialogs->Pending(), 0u);
  // A double click on a cell reaches the table with its cell.
  click(QEvent::MouseButtonDblClick, Qt::LeftButton, table->GetSheet()->CellRect(4, 3));
  EXPECT_EQ(table->doubleClicks, (std::vector<std::pair<int, int>>{{4, 3}}));
}

TEST_F(TableTest, RequestsArePostedWithTheirFieldsOrRefused) {
  FixtureTable* table = Filled(&receiver);
  FixtureTable* orphan = Filled(nullptr);
  // Five states at 0 switch the met data columns off. A default-constructed set, as in metDataOn,
  // has them on.
  TColumnStates metDataOff;
  for (int e = 0; e < 5; ++e) metDataOff[e] = 0;
  const TColumnStates metDataOn;
  // The requests set slot 2 and result 9 beforehand, and the expected fields show what survives: a
  // graph or no-action request goes out with slot -1, met data keeps 2, and the result number
  // becomes 0 in all of them. LA_NONE is a request that is really posted, unlike -1. With no
  // dialog and the columns off, the missing dialog is what the user is told about.
  const struct {
    const char* what;
    FixtureTable* from;
    int command;  // 0: RequestNoAction
    const TColumnStates* metData;
    int posted;  // action, -1 none
    int slot;
    const char* box;
  } cases[] = {
      {.what = "graph",
       .from = table,
       .command = CM_TABLEGRAPH,
       .metData = &metDataOn,
       .posted = LA_GRAPH,
       .slot = -1,
       .box = nullptr},
      {.what = "met data keeps the slot",
       .from = table,
       .command = CM_TABLEMETDATA,
       .metData = &metDataOn,
       .posted = LA_METDATA,
       .slot = 2,
       .box = nullptr},
      {.what = "nothing",
       .from = table,
       .command = 0,
       .metData = &metDataOn,
       .posted = LA_NONE,
       .slot = -1,
       .box = nullptr},
      {.what = "met data with its columns off",
       .from = table,
       .command = CM_TABLEMETDATA,
       .metData = &metDataOff,
       .posted = -1,
       .slot = 0,
       .box = kNoMetDataColumnsTitle},
      {.what = "graph without a dialog",
       .from = orphan,
       .command = CM_TABLEGRAPH,
       .metData = &metDataOn,
       .posted = -1,
       .slot = 0,
       .box = kRequestErrorTitle},
      {.what = "met data without a dialog, columns off",
       .from = orphan,
       .command = CM_TABLEMETDATA,
       .metData = &metDataOff,
       .posted = -1,
       .slot = 0,
       .box = kRequestErrorTitle},
      {.what = "nothing without a dialog",
       .from = orphan,
       .command = 0,
       .metData = &metDataOn,
       .posted = -1,
       .slot = 0,
       .box = kRequestErrorTitle},
  };
  for (const auto& c : cases) {
    // Requests and boxes of the case before are dropped, so the counts of one below belong to this
    // case alone.
    receiver.received.clear();
    services.messageBoxes->Reset();
    GetOptions()->LocMetData = *c.metData;
    c.from->request.location = 4;
    c.from->request.slot = 2;
    c.from->request.resultId = 9;
    if (c.box) services.messageBoxes->Expect(fw::IDOK);
    if (c.command) c.from->EvCommand(c.command);
    else c.from->RequestNoAction();
    // The request is posted, not handled on the spot. It reaches the receiver when the waiting
    // events are run, and without this call received would still be empty.
    fw::test::ProcessEvents();
    if (c.posted < 0) {
      EXPECT_TRUE(receiver.received.empty()) << c.what;
    } else {
      ASSERT_EQ(receiver.received.size(), 1u) << c.what;
      const Receiver::Got& got = receiver.received[0];
      EXPECT_EQ(got.action, c.posted) << c.what;
      EXPECT_EQ(got.request.location, 4) << c.what;
      EXPECT_EQ(got.request.slot, c.slot) << c.what;
      EXPECT_EQ(got.request.resultId, 0) << c.what;
      EXPECT_TRUE(receiver.generation.IsCurrent(got.request)) << c.what;
    }
    if (c.box) {
      ASSERT_EQ(services.messageBoxes->Shown().size(), 1u) << c.what;
      EXPECT_EQ(services.messageBoxes->Shown()[0].caption, c.box) << c.what;
      EXPECT_EQ(services.messageBoxes->Shown()[0].flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION) << c.what;
    }
  }
  // After a new run of the dialog the table's requests are stale.
  receiver.generation.NewRun();
  receiver.received.clear();
  table->RequestGraph();
  fw::test::ProcessEvents();
  ASSERT_EQ(receiver.received.size(), 1u);
  EXPECT_FALSE(receiver.generation.IsCurrent(receiver.received[0].request));
}

TEST_F(TableTest, ClosingTheDialogClosesTheTableOnlyWithTheOption) {
  for (bool closeWith : {false, true}) {
    GetOptions()->CloseWithCtrlDlg = closeWith;
    auto dialog = std::make_unique<Receiver>();
    Filled(dialog.get());
    // Counted after the table has been added. On the second pass the table of the first is still
    // open and is included, so one less means that just the closed dialog's own table has gone.
    const std::size_t before = app->client->MdiChildren().size();
    // The dialog is announced as closed while it still exists, because its pointer is what tells
    // which tables belong to it. It is destroyed afterwards, and the events are run so that a
    // posted close can take effect.
    BroadcastControlDlgClosed(dialog.get());
    dialog.reset();
    fw::test::ProcessEvents();
    EXPECT_EQ(app->client->MdiChildren().size(), closeWith ? before - 1 : before) << closeWith;
  }
}

TEST_F(TableTest, ShowingATableShowsTheHintUnlessSwitchedOff) {
  for (bool introOff : {true, false}) {
    GetOptions()->IntroOff = introOff;
    FixtureTable* table = Filled();
    EXPECT_FALSE(table->IsVisible());
    std::string hint;
    if (!introOff) {
      // The handler runs while ShowTable has the hint open as a modal dialog. It has to read the
      // text and then press the button, or the call would not return. With the hint switched off
      // no handler is set and hint stays empty.
      services.OnModal("DLG_INTRO", [&](fw::Dialog& d) {
        hint = d.GetControlText(107);
        d.PressButton(fw::IDOK);
      });
    }
    // The selection is moved away from the corner first; otherwise the checks for row 1 and column
    // 1 could pass without ShowTable resetting anything.
    table->Sheet().SetSelection(3, 2, 4, 3);
    table->ShowTable();
    EXPECT_TRUE(table->IsVisible());
    EXPECT_EQ(table->GetRow(), 1) << "the user starts at the top left";
    EXPECT_EQ(table->GetColumn(), 1);
    EXPECT_EQ(table->Sheet().Model().Selection(), (fw::SheetRange{1, 1, 1, 1}));
    EXPECT_EQ(app->client->GetActiveMdiChild(), table);
    EXPECT_EQ(hint.empty(), introOff);
    if (!introOff) {
      EXPECT_NE(hint.find("copy a selection to the clipboard"), std::string::npos);
    }
  }
}

TEST_F(TableTest, SeriesRowsWriteOneCellPerSeries) {
  FixtureTable* table = MakeTable(4, 8);
  // Element 0 of each series feeds the percent row and element 1 the plain row. The percents
  // expected fit adding a half and cutting towards zero: 0.006 gives 0.6 and then 1, 0.004 gives
  // 0, 0.996 gives 100, -0.006 gives 0 and -0.02 gives -1.
  float a[] = {0.006f, 1.25f}, b[] = {0.004f, 2.0f}, c[] = {0.996f, 3.0f}, d[] = {-0.006f, 4.0f}, e[] = {-0.02f, 5.0f};
  float* series[] = {a, b, c, d, e};
  table->SetActiveCell(3, 2);
  table->PutSeriesRowPercent(series, 5, 0);
  // Writing leaves the active cell just behind the last value: five cells from column 2 end at
  // column 7, and the row below, which starts at column 1, ends at 6.
  EXPECT_EQ(table->GetColumn(), 7);
  const char* percents[] = {"1", "0", "100", "0", "-1"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table->Sheet().Model().DisplayText(3, 2 + i), percents[i]) << i;
  table->SetActiveCell(4, 1);
  table->PutSeriesRow(series, 5, 1, 1);
  EXPECT_EQ(table->GetColumn(), 6);
  const char* values[] = {"1.3", "2.0", "3.0", "4.0", "5.0"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table->Sheet().Model().DisplayText(4, 1 + i), values[i]) << i;
}

TEST_F(TableTest, ColumnStatesKeepOnlyTheLastCopy) {
  FixtureTable* table = Filled();
  TColumnStates second;
  second[0] = 0;
  table->SetColumnStates(&second);
  // Changed after the call on purpose: the table must still report 1 for this state.
  second[1] = 0;  // the table keeps its own copy
  // Two applications: the one in Filled and the one above. The second set replaces the first as a
  // whole, so state 2, which Filled had switched off, is on again and column 4 is shown, while
  // state 0 now hides column 2.
  EXPECT_EQ(table->applied, 2);
  EXPECT_EQ((*table->GetColumnStates())[0], 0);
  EXPECT_EQ((*table->GetColumnStates())[1], 1);
  EXPECT_EQ((*table->GetColumnStates())[2], 1);
  EXPECT_TRUE(table->Sheet().Model().IsColHidden(2));
  EXPECT_FALSE(table->Sheet().Model().IsColHidden(4));
  // Column 4 was hidden and shown again, and the width remembered for it must have come through
  // that.
  EXPECT_EQ(table->GetRememberedWidth(4), 8.0f);
}

TEST_F(TableTest, TheGeneratedLineCarriesTheScenarioMarks) {
  const struct {
    bool greenhouse, irrigation;
    const char* marks;
  } cases[] = {
      {.greenhouse = false, .irrigation = false, .marks = ""},
      {.greenhouse = true, .irrigation = false, .marks = " [Greenhouse]"},
      {.greenhouse = false, .irrigation = true, .marks = " [Irrigation]"},
      {.greenhouse = true, .irrigation = true, .marks = " [Greenhouse+Irrigation]"},
  };
  for (const auto& c : cases) {
    // The table is built on the stack and never created as a window; the line depends on the two
    // flags given here. The marks follow the date stamp after one space, and with both flags they
    // share one pair of brackets.
    FixtureTable table(3, 2, *app->client, "t", c.greenhouse, c.irrigation);
    EXPECT_EQ(std::string(table.GeneratedLine()), Generated() + c.marks);
  }
}

}  // namespace
