// Start-up, the file finders, the main frame and shutdown of the program, in a working folder
// made by each test, with message boxes, file dialogs and exits answered by script.

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/species.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "foundation/safefile.h"
#include "metdata/metdatabase.h"
#include "metdata/metdatawriter.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/printing.h"
#include "platform/resourceregistry.h"
#include "platform/scriptedservices.h"
#include "resources/resources.h"
#include "shell/owlmain.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"
#include "tests/support/defaultdata.h"
#include "tests/support/lockfiles.h"
#include "tests/support/otherprocesslock.h"
#include "tests/support/otherprocesssave.h"
#include "tests/support/ownfilenames.h"
#include "tests/support/testfiles.h"
#include "windowtest.h"

namespace fs = std::filesystem;
using fw::test::ExitRequested;

namespace {

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A working folder with everything the program needs, which each test then spoils as it wants.
class StartUp : public fw::test::WindowTest {
protected:
    void SetUp() override
    {
        resources::InstallResources();
        previousFolder = fs::current_path();
        // Each process a folder of its own: other checkouts may run the same tests at once.
        folder = fs::temp_directory_path() /
                 (std::string("veldrix-startup-") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                  std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        WriteText(folder / "vdwin.ini",
                  "[General Options]\r\nIntroOff=1\r\n\r\n[Map Associations]\r\nworld.sel=world.rdf\r\n\r\n");
        MakeBase(folder / "metdata.bmt");
        MakeSpeciesFile(folder / "param" / "species.par");
        MakeScenarioFile(folder / "param" / "scenario.par");
        // The library's current base before start-up: its default file in the working folder.
        setMetDatabase("metdata.bmt");
    }
    void TearDown() override
    {
        app.reset();
        delete SetSpeciesStore(nullptr);
        delete SetScenarioSet(nullptr);
        // The options a start-up that ended the process left go without being written, as
        // they would with the process.
        if (TGlobalOptions* left = SetOptions(nullptr)) {
            left->SetWriteOnDestroy(false);
            delete left;
        }
        fs::current_path(previousFolder);
        fs::remove_all(folder);
        fw::test::WindowTest::TearDown();
    }

    static void MakeBase(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        std::vector<LocationToWrite> places(2);
        for (int i = 0; i < 2; ++i) {
            LocationData& r = places[i].record;
            std::snprintf(r.name, sizeof r.name, "Station %d", i);
            std::snprintf(r.state, sizeof r.state, "nostates");
            std::snprintf(r.country, sizeof r.country, "Testland");
            std::snprintf(r.continent, sizeof r.continent, "Europe");
            r.key = 10 + i;
            r.latitude = 40.0f + i;
            for (int m = 0; m < 12; ++m) {
                r.minTemperature[m] = 5.0f;
                r.maxTemperature[m] = 15.0f;
                r.rainfall[m] = 50;
                r.humidity9am[m] = 80.0f;
                r.humidity3pm[m] = 60.0f;
            }
        }
        std::string error;
        ASSERT_TRUE(writeMetDatabase(file.string(), places, {}, &error)) << error;
    }
    static void MakeSpeciesFile(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        SpeciesStore store(file.string());
        Species species("Test species");
        // In the order the species editor keeps, so that start-up has nothing to tell of it.
        const std::pair<int, float> values[] = {{DV0, 5.0f}, {DV1, 10.0f}, {DV2, 20.0f}, {DV3, 30.0f}, {SM0, 0.1f},
                                                {SM1, 0.5f}, {SM2, 1.0f},  {SM3, 2.0f},  {TTCS, 0.0f}};
        for (const auto& [param, value] : values) species.SetParam(param, value, true);
        ASSERT_TRUE(store.AddSpecies(&species));
    }
    static void MakeScenarioFile(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        fs::copy_file(fs::path(VELDRIX_SOURCE_DIR) / "tests/engine/fixtures/speciesfiles/scenario_golden.par",
                      file, fs::copy_options::overwrite_existing);
    }

    // Runs start-up; answers the exit code when start-up ended the process, -1 otherwise.
    int Start()
    {
        app = std::make_unique<TVDwinApp>("VDWIN");
        try {
            app->InitInstance();
        } catch (const ExitRequested& exit) {
            app.reset();
            return exit.code;
        }
        return -1;
    }
    fw::MdiFrame* Frame() const { return dynamic_cast<fw::MdiFrame*>(app->GetMainWindow()); }
    // No box of the start-up called a file missing.
    void ExpectNothingCalledMissing() const {
      for (const auto& shown : services.messageBoxes->Shown())
        EXPECT_EQ(shown.text.find("not found"), std::string::npos) << shown.text;
    }
    // After a finder test: the file the user found ("found.par") back in place of file, what was
    // chosen before it gone, and the configuration and the library as they were.
    void PutBackFound(const fs::path& file) {
      fs::remove_all(file);
      fs::remove_all(folder / "chosen.par");
      fs::rename(folder / "found.par", file);
      WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\n\r\n");
      services.Reset();
      setMetDatabase("metdata.bmt");
    }

    // Starts with vdwin.ini of these lines, this species file and the scenario file with these
    // keys of its first scenario set to these values; answers the text of the start-up note.
    std::string StartWithNote(const std::string& iniLines, const std::string& species,
                              const std::vector<std::pair<std::string, std::string>>& scenarioValues) {
      WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\n" + iniLines);
      WriteText(folder / "param" / "species.par", species);
      std::string scenarios = ReadAll(folder / "param" / "scenario.par");
      for (const auto& [key, value] : scenarioValues) {
        const std::size_t at = scenarios.find(key + " ");
        EXPECT_NE(at, std::string::npos) << key;
        if (at != std::string::npos) scenarios.replace(at, scenarios.find('\n', at) - at, key + " " + value);
      }
      WriteText(folder / "param" / "scenario.par", scenarios);
      services.messageBoxes->Expect(fw::IDOK,
                                    "Please check these values of the configuration, species or scenario file:");
      EXPECT_EQ(Start(), -1);
      const auto& shown = services.messageBoxes->Shown();
      EXPECT_EQ(shown.size(), 1u);
      return shown.empty() ? std::string() : shown[0].text;
    }

    fs::path previousFolder;
    fs::path folder;
    std::unique_ptr<TVDwinApp> app;
};

TEST_F(StartUp, AllFilesPresentGiveTheFrameAndThePrograms_Objects)
{
    ASSERT_EQ(Start(), -1);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->GetCaption(), "VELDRIX");
    EXPECT_EQ(Frame()->MenuTitles(),
              (std::vector<std::string>{"&File", "&Operations", "&Species", "&Preferences",
                                        "&Window", "&Help"}));
    EXPECT_FALSE(app->IsMetDbReset());
    ASSERT_NE(GetSpeciesStore(), nullptr);
    EXPECT_EQ(GetSpeciesStore()->GetNameAt(0), "Test species");
    ASSERT_NE(GetScenarioSet(), nullptr);
    EXPECT_TRUE(GetScenarioSet()->Exists("Warm south"));
    EXPECT_NE(app->GetPrinter(), nullptr);
    EXPECT_TRUE(services.messageBoxes->Shown().empty());
}

TEST_F(StartUp, MenuItemsWithoutAHandlerAreDisabled)
{
    ASSERT_EQ(Start(), -1);
    Frame()->UpdateMenuItems();
    for (int id : {801, 802, 803, 805, 806}) EXPECT_FALSE(Frame()->IsMenuItemEnabled(id)) << id;
    for (int id :
         {811, 812, 813, 814, 815, 816, 804, 808, 881, 901, 905, 906, 821, 822, 823, 824, 825, 826, 827, 828, 829})
      EXPECT_TRUE(Frame()->IsMenuItemEnabled(id)) << id;
}

TEST_F(StartUp, MissingConfigurationAsksFirst)
{
    fs::remove(folder / "vdwin.ini");
    services.messageBoxes->Expect(fw::IDNO, "VDWIN.INI");
    EXPECT_EQ(Start(), 0);
    EXPECT_FALSE(fs::exists(folder / "vdwin.ini"));

    // Yes goes on with the defaults; the introduction then shows.
    services.messageBoxes->Expect(fw::IDYES, "VDWIN.INI");
    services.OnModal("DLG_INTRO", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
    EXPECT_EQ(Start(), -1);
    EXPECT_FALSE(GetOptions()->IntroOff);
    app.reset();
    // A normal end writes the configuration.
    EXPECT_NE(ReadAll(folder / "vdwin.ini").find("[General Options]"), std::string::npos);
}

// A second instance of the user's ends with code one, told which copy runs and where, as far as
// the check knows it.
TEST_F(StartUp, AnotherInstanceEndsWithCodeOne) {
  const std::string here = fs::current_path().string();
  const struct {
    fw::RunningInstance running;
    std::string reason;
  } cases[] = {
      {.running = {},
       .reason = "another copy of the program runs for this user, and one copy at a time runs for a user"},
      {.running = {.process = 4242, .folder = "/elsewhere"},
       .reason = "another copy of the program (process 4242) runs for this user in the folder /elsewhere, and one "
                 "copy at a time runs for a user"},
      {.running = {.process = 4242, .folder = here},
       .reason = "another copy of the program (process 4242) is using the working folder " + here},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    services.instance->another = true;
    services.instance->running = c.running;
    services.messageBoxes->Expect(fw::IDOK, "\n\nVeldrix is already running.\n\nReason: " + c.reason + ".");
    EXPECT_EQ(Start(), 1);
    ASSERT_EQ(services.messageBoxes->Pending(), 0u);
    EXPECT_EQ(services.messageBoxes->Shown().back().text,
              "\n\nVeldrix is already running.\n\nReason: " + c.reason + ".");
  }
}

// One copy of the program at a time in a working folder, also when the user's own check does not
// see the other (another runtime folder, another user, another machine): the second is refused as
// a second instance is, named by its process and computer, and a copy that was killed leaves no
// lock behind.
TEST_F(StartUp, AnotherCopyOnTheWorkingFolderEndsWithCodeOne) {
  {
    testfiles::FolderLockInAnotherProcess other(folder.string());
    ASSERT_TRUE(other.Held());
    services.messageBoxes->Expect(fw::IDOK,
                                  "\n\nVeldrix is already running.\n\nReason: another copy of the "
                                  "program (process " +
                                      std::to_string(other.Process()) +
                                      " on this computer) is using the working folder " + folder.string() + ".");
    EXPECT_EQ(Start(), 1);
    ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
    EXPECT_EQ(services.messageBoxes->Shown()[0].caption, "VELDRIX");
  }
  // The killed copy's lock is taken over; now this copy holds the folder.
  ASSERT_EQ(Start(), -1);
  testfiles::FolderLockInAnotherProcess second(folder.string());
  EXPECT_FALSE(second.Held());
  // Another folder is free.
  const fs::path copy = folder / "copy";
  fs::create_directory(copy);
  testfiles::FolderLockInAnotherProcess elsewhere(copy.string());
  EXPECT_TRUE(elsewhere.Held());
  app.reset();
  testfiles::FolderLockInAnotherProcess after(folder.string());
  EXPECT_TRUE(after.Held());
}

// A lock file that no copy can hold alone refuses the start as another copy does, with the reason.
TEST_F(StartUp, ALockFileNoCopyCanHoldAloneRefusesTheStart) {
  const fs::path lock = folder / ".veldrix.lock";
  for (const auto& c : testfiles::UnholdableLockFiles()) {
    SCOPED_TRACE(c.name);
    c.make(lock, folder / "vdwin.ini");
    services.messageBoxes->Expect(fw::IDOK, "\n\nVeldrix is already running.\n\nReason: " +
                                                testfiles::LockFileProblem(lock.string(), c.problem) + ".");
    EXPECT_EQ(Start(), 1);
    app.reset();
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));
    fs::remove(lock);
  }
}

// The user's instance check as the program makes it, in a runtime folder of the test's own, while
// this lives; the scripted check comes back at its end.
class RealInstanceCheck {
 public:
  RealInstanceCheck() {
    if (const char* was = std::getenv("XDG_RUNTIME_DIR")) previous_ = was;
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  }
  ~RealInstanceCheck() {
    fw::GetServices().instance = fw::test::ScriptedServices::Instance().instance;
    if (previous_) ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }
  // Puts in a fresh check, as a copy of the program that starts has one, and answers it.
  std::shared_ptr<fw::InstanceService> Fresh() {
    const fw::Services scripted = fw::GetServices();
    fw::InstallRealServices();
    const std::shared_ptr<fw::InstanceService> real = fw::GetServices().instance;
    fw::GetServices() = scripted;
    fw::GetServices().instance = real;
    return real;
  }
  std::string LockFile() const { return fs::canonical(runtime_.path()).string() + "/veldrix.lock"; }

 private:
  testfiles::TempDir runtime_;
  std::optional<std::string> previous_;
};

// A second copy of the same user is told which copy runs and in which folder: here the copy that
// holds the check is this process, in the working folder.
TEST_F(StartUp, ASecondCopyIsToldWhichCopyRunsAndWhere) {
  RealInstanceCheck check;
  const std::shared_ptr<fw::InstanceService> running = check.Fresh();
  ASSERT_FALSE(running->AnotherInstanceRunning());
  check.Fresh();
  services.messageBoxes->Expect(fw::IDOK,
                                "\n\nVeldrix is already running.\n\nReason: another copy of the program "
                                "(process " +
                                    std::to_string(::getpid()) + ") is using the working folder " +
                                    fs::canonical(folder).string() + ".");
  EXPECT_EQ(Start(), 1);
}

// The species file is known as the file the program read or last wrote, whatever name reaches it:
// a hard link, or its folder renamed while the program runs, also after the program saved it. Each
// refusal names it as the program knows it, and it stays as it was.
TEST_F(StartUp, TheSpeciesFileIsKnownAsTheFileItIsByAnyName) {
  const struct {
    const char* how;
    bool savedFirst;
    const char* name;  // the name the write is given
    const char* made;  // a hard link to the species file, else its folder renamed
  } cases[] = {
      {.how = "a hard link", .savedFirst = false, .name = "hard.pdf", .made = "hard.pdf"},
      {.how = "its folder renamed", .savedFirst = false, .name = "p2/species.par", .made = nullptr},
      {.how = "its folder renamed after a save", .savedFirst = true, .name = "p2/species.par", .made = nullptr},
  };
  const std::string refusal = std::string("it is ") + testfiles::kSpeciesFileRefused;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_EQ(Start(), -1);
    if (c.savedFirst) {
      Species saved("Saved species");
      ASSERT_TRUE(GetSpeciesStore()->AddSpecies(&saved));
    }
    const std::string before = ReadAll(folder / "param" / "species.par");
    if (c.made) fs::create_hard_link(folder / "param" / "species.par", folder / c.made);
    else fs::rename(folder / "param", folder / "p2");
    EXPECT_EQ(OwnFileRefusal(c.name), refusal);
    std::string error;
    EXPECT_FALSE(WriteFileSafely(c.name, "table", &error));
    EXPECT_EQ(error, "Cannot write \"" + std::string(c.name) + "\": " + refusal);
    EXPECT_EQ(ReadAll(folder / c.name), before);
    if (c.made) fs::remove(folder / c.made);
    else fs::rename(folder / "p2", folder / "param");
    app.reset();
  }
}

// No save replaces a lock file: neither the user's instance lock in the runtime folder (a second
// copy would then start) nor the working folder's, by any name.
TEST_F(StartUp, NoSaveReplacesALockFile) {
  RealInstanceCheck check;
  const std::shared_ptr<fw::InstanceService> running = check.Fresh();
  ASSERT_EQ(Start(), -1);
  fs::create_hard_link(folder / FolderLock::kFileName, folder / "lock.txt");
  const struct {
    std::string name;
    std::string refusal;
  } cases[] = {
      {.name = check.LockFile(), .refusal = "it is the program's instance lock \"" + check.LockFile() + "\""},
      {.name = "lock.txt", .refusal = "it is the lock file of the working folder \".veldrix.lock\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = ReadAll(c.name);
    EXPECT_EQ(OwnFileRefusal(c.name), c.refusal + ", one of the program's own files");
    EXPECT_FALSE(WriteFileSafely(c.name, "table"));
    EXPECT_EQ(ReadAll(c.name), before);
  }
  EXPECT_TRUE(check.Fresh()->AnotherInstanceRunning());
}

// A working folder where no lock can be made starts as before; the configuration cannot be
// written back there, which start-up tells, and the end again with its reason. A configuration
// file that is not there (the user went on without it) is not said to be read.
TEST_F(StartUp, AReadOnlyWorkingFolderStillOpens) {
  const std::string reason = "\n\nReason: Cannot write \"vdwin.ini\": the folder cannot be written to";
  const struct {
    const char* why;
    bool configuration;  // vdwin.ini is there
    std::string told;
  } cases[] = {
      {.why = "with its configuration",
       .configuration = true,
       .told = "The initialization file (VDWIN.INI) can be read but not written: the settings changed in this "
               "session cannot be saved in it." +
               reason},
      {.why = "without one",
       .configuration = false,
       .told = "The initialization file (VDWIN.INI) cannot be made in the working folder: the settings changed in "
               "this session cannot be saved." +
               reason},
  };
  const std::string ini = ReadAll(folder / "vdwin.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    if (!c.configuration) {
      fs::remove(folder / "vdwin.ini");
      services.messageBoxes->Expect(fw::IDYES, "VDWIN.INI");
      services.OnModal("DLG_INTRO", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
    }
    ::chmod(folder.c_str(), 0555);
    services.messageBoxes->Expect(fw::IDOK, c.told);
    const int started = Start();
    EXPECT_FALSE(fs::exists(folder / ".veldrix.lock"));
    services.messageBoxes->Expect(fw::IDOK, "The settings could not be saved in the configuration file");
    app.reset();
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(started, -1);
    EXPECT_EQ(services.messageBoxes->Pending(), 0u);
    const auto& shown = services.messageBoxes->Shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2].text.rfind(c.told, 0), 0u) << shown[shown.size() - 2].text;
    services.Reset();
    WriteText(folder / "vdwin.ini", ini);
  }
}

// An own file that the program reads but will not write, a link to a file outside the working
// folder, is named at start-up in the one box with what that means and the reason a save gives;
// a save then fails with that reason alone, without first reading in another program's changes.
TEST_F(StartUp, AnOwnFileLinkedFromOutsideTheWorkingFolderIsNamedAtStartUp) {
  const fs::path outside = folder.string() + "-outside";
  fs::create_directories(outside);
  struct Case {
    const char* why;
    fs::path file;  // made a link to a copy outside the working folder
    std::string told;
  };
  const std::string linked = "\": it is a symbolic link to a file outside the working folder.";
  const Case cases[] = {
      {.why = "the species file",
       .file = folder / "param" / "species.par",
       .told = "The species file \"param/species.par\" can be read but not written: changes to its species cannot be "
               "saved. To share one species file between working folders, name the file itself in each folder's "
               "VDWIN.INI (Specfile, by its full path) instead of a link to it.\n\nReason: Cannot write \"" +
               (folder / "param" / "species.par").string() + linked},
      {.why = "the scenario file",
       .file = folder / "param" / "scenario.par",
       .told = "The scenario file \"param/scenario.par\" can be read but not written: changes to its scenarios cannot "
               "be saved. To share one scenario file between working folders, name the file itself in each folder's "
               "VDWIN.INI (ScenFile, by its full path) instead of a link to it.\n\nReason: Cannot write \"" +
               (folder / "param" / "scenario.par").string() + linked},
      {.why = "the configuration file",
       .file = folder / "vdwin.ini",
       .told = "The initialization file (VDWIN.INI) can be read but not written: the settings changed in this session "
               "cannot be saved in it.\n\nReason: Cannot write \"vdwin.ini" +
               linked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path real = outside / c.file.filename();
    const std::string original = ReadAll(c.file);
    fs::rename(c.file, real);
    fs::create_symlink(real, c.file);
    services.messageBoxes->Expect(fw::IDOK, c.told);
    ASSERT_EQ(Start(), -1);
    ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
    EXPECT_EQ(services.messageBoxes->Shown()[0].text, c.told);
    EXPECT_EQ(services.messageBoxes->Shown()[0].flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION);
    if (c.file.filename() == "species.par") {
      // Another program adds a species; the save here fails with the link's reason, and no box
      // says that the other's changes were read in.
      std::string theirs = ReadAll(real);
      theirs += "ID  9\r\nSPECIES  Theirs\r\n*END\r\n";
      WriteText(real, theirs);
      EXPECT_FALSE(GetSpeciesStore()->CopySpecies(-1, LQRSstring("Mine")));
      EXPECT_NE(GetSpeciesStore()->LastWriteError().find(linked.substr(3, 40)), std::string::npos)
          << GetSpeciesStore()->LastWriteError();
      EXPECT_EQ(GetSpeciesStore()->GetId(LQRSstring("Theirs")), -1);
      EXPECT_EQ(ReadAll(real), theirs);
    }
    if (c.file.filename() == "vdwin.ini")
      services.messageBoxes->Expect(fw::IDOK, "The settings could not be saved in the configuration file");
    app.reset();
    services.Reset();
    fs::remove(c.file);
    fs::remove(real);
    WriteText(c.file, original);
  }
  fs::remove_all(outside);
}

TEST_F(StartUp, MetDataBaseFromTheCommonDirectory)
{
    fs::remove(folder / "metdata.bmt");
    MakeBase(folder / "common" / "metdata.bmt");
    WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\nCommonDirectory=" +
                                        (folder / "common").string() + "\r\n\r\n");
    setMetDatabase("metdata.bmt");
    ASSERT_EQ(Start(), -1);
    EXPECT_TRUE(app->IsMetDbReset());
    EXPECT_TRUE(getMetDatabase()->isValid());
}

TEST_F(StartUp, MetDataBaseChosenByTheUserMovesTheDirectories)
{
    fs::remove(folder / "metdata.bmt");
    MakeBase(folder / "elsewhere" / "metdata.bmt");
    WriteText(folder / "not-a-base.bmt", "this is text");
    setMetDatabase("metdata.bmt");
    services.messageBoxes->Expect(fw::IDYES, "is empty or invalid");
    services.fileDialogs->Expect((folder / "not-a-base.bmt").string());
    services.messageBoxes->Expect(fw::IDYES, "Invalid or empty Met. Data file");
    services.fileDialogs->Expect((folder / "elsewhere" / "metdata.bmt").string());
    ASSERT_EQ(Start(), -1);
    EXPECT_TRUE(app->IsMetDbReset());
    const TGlobalOptions* options = GetOptions();
    EXPECT_EQ(options->CommonDirectory, (folder / "elsewhere").string());
    EXPECT_EQ(options->SelDirectory, (folder / "elsewhere" / "sel").string());
    EXPECT_EQ(options->MapDirectory, (folder / "elsewhere" / "map").string());
    ASSERT_FALSE(services.fileDialogs->Requests().empty());
    EXPECT_EQ(services.fileDialogs->Requests().front().title, "Open Met Data File");
    EXPECT_EQ(services.fileDialogs->Requests().front().initialDirectory, folder.string());
}

TEST_F(StartUp, GivingUpTheMetDataBaseEndsStartUp)
{
    fs::remove(folder / "metdata.bmt");
    setMetDatabase("metdata.bmt");
    services.messageBoxes->Expect(fw::IDNO, "is empty or invalid");
    EXPECT_EQ(Start(), 1);
    setMetDatabase("metdata.bmt");
    services.messageBoxes->Expect(fw::IDYES, "is empty or invalid");
    services.fileDialogs->Expect(std::nullopt);
    EXPECT_EQ(Start(), 1);
}

TEST_F(StartUp, AFailureInsideTheMetDataStepEndsWithTheDatabaseMessage)
{
    struct ThrowingDialogs : fw::FileDialogService {
        bool Open(fw::Window*, fw::FileDialogRequest&) override { throw std::runtime_error("broken"); }
        bool ChooseSaveName(fw::Window*, fw::FileDialogRequest&) override { return false; }
    };
    fs::remove(folder / "metdata.bmt");
    setMetDatabase("metdata.bmt");
    auto scripted = fw::GetServices().fileDialog;
    fw::GetServices().fileDialog = std::make_shared<ThrowingDialogs>();
    services.messageBoxes->Expect(fw::IDYES, "is empty or invalid");
    services.messageBoxes->Expect(fw::IDOK, "loading of the Climate Database");
    EXPECT_EQ(Start(), 1);
    fw::GetServices().fileDialog = scripted;
    EXPECT_EQ(services.messageBoxes->Shown().back().flags & fw::MB_ICONMASK, fw::MB_ICONSTOP);
}

TEST_F(StartUp, AnExceptionReachingTheEntryIsReportedAndEndsWithOne)
{
    struct ThrowingInstance : fw::InstanceService {
        bool AnotherInstanceRunning() override { throw std::runtime_error("broken"); }
    };
    auto scripted = fw::GetServices().instance;
    fw::GetServices().instance = std::make_shared<ThrowingInstance>();
    services.messageBoxes->Expect(fw::IDOK, "An unknown serious error has occurred.");
    char name[] = "veldrix";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(OwlMain(1, argv), 1);
    fw::GetServices().instance = scripted;
    EXPECT_EQ(services.messageBoxes->Shown().back().caption, "VELDRIX Error");
}

TEST_F(StartUp, SpeciesFileFoundByTheUserBecomesTheConfiguredOne)
{
    fs::rename(folder / "param" / "species.par", folder / "mine.par");
    services.messageBoxes->Expect(fw::IDYES, "Species file not found");
    services.fileDialogs->Expect((folder / "mine.par").string());
    ASSERT_EQ(Start(), -1);
    EXPECT_EQ(GetOptions()->Specfile, (folder / "mine.par").string());
    EXPECT_EQ(GetSpeciesStore()->GetNameAt(0), "Test species");
    EXPECT_EQ(services.fileDialogs->Requests().back().title, "Open Species File");
}

// A file that cannot be used leads to the further question; a usable one then ends the search.
TEST_F(StartUp, FileSearchesAskAgainAfterAnUnusableFile)
{
    struct Case {
        const char* file;
        const char* firstQuestion;
        const char* furtherQuestion;
        const char* title;
    };
    const Case cases[] = {
        {"species.par", "Species file not found at location specified in configuration file.\n"
                        "Do you want to try and find the file yourself?",
         "Invalid Species file.  Do you want to try again?", "Open Species File"},
        {"scenario.par", "Greenhouse Scenario file not found at location specified in "
                         "configuration file.\nDo you want to try and find the file yourself?",
         "Invalid Scenario file.  Do you want to try again?", "Open Scenario File"},
    };
    for (const Case& c : cases) {
        fs::rename(folder / "param" / c.file, folder / "found.par");
        // Neither a species nor a complete scenario: a block with a line that is no key.
        WriteText(folder / "unusable.par", "SCENARIO Broken\r\nNOKEY 1\r\n");
        services.messageBoxes->Expect(fw::IDYES, c.firstQuestion);
        services.fileDialogs->Expect((folder / "unusable.par").string());
        services.messageBoxes->Expect(fw::IDYES, c.furtherQuestion);
        services.fileDialogs->Expect((folder / "found.par").string());
        ASSERT_EQ(Start(), -1) << c.file;
        const std::string configured =
            std::string(c.file) == "species.par" ? GetOptions()->Specfile : GetOptions()->ScenFile;
        EXPECT_EQ(configured, (folder / "found.par").string()) << c.file;
        ASSERT_GE(services.fileDialogs->Requests().size(), 2u);
        for (const fw::FileDialogRequest& request : services.fileDialogs->Requests()) {
            EXPECT_EQ(request.title, c.title) << c.file;
            EXPECT_EQ(request.defaultExtension, "par") << c.file;
            EXPECT_TRUE(request.fileMustExist && request.pathMustExist) << c.file;
        }
        for (const auto& shown : services.messageBoxes->Shown()) {
            EXPECT_EQ(shown.caption, "VELDRIX") << c.file;
            EXPECT_EQ(shown.flags & fw::MB_ICONMASK, fw::MB_ICONEXCLAMATION) << c.file;
        }
        app.reset();
        fs::rename(folder / "found.par", folder / "param" / c.file);
        WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\n\r\n");
        services.Reset();
        setMetDatabase("metdata.bmt");
    }
}

// The species file chosen where the scenario file is asked for (and the other way round) is
// refused as a file of another kind and stays as it was.
TEST_F(StartUp, AFileOfTheOtherKindIsRefusedAndLeftUntouched)
{
    struct Case {
        const char* missing;  // the file the finder looks for
        const char* chosen;   // the file of the other kind the user picks first
        const char* note;
    };
    const Case cases[] = {
        {.missing = "scenario.par", .chosen = "species.par", .note = "species.par\" is not a scenario file.\n"},
        {.missing = "species.par", .chosen = "scenario.par", .note = "scenario.par\" is not a species file.\n"},
    };
    for (const Case& c : cases) {
        fs::rename(folder / "param" / c.missing, folder / "found.par");
        const std::string other = (folder / "param" / c.chosen).string();
        const std::string before = ReadAll(other);
        services.messageBoxes->Expect(fw::IDYES, "not found at location specified");
        services.fileDialogs->Expect(other);
        services.messageBoxes->Expect(fw::IDYES, std::string(c.note) + "Invalid ");
        services.fileDialogs->Expect((folder / "found.par").string());
        ASSERT_EQ(Start(), -1) << c.missing;
        EXPECT_EQ(ReadAll(other), before) << c.missing;
        if (std::string(c.missing) == "scenario.par") {
            // Adding a scenario now writes the scenario file, not the species file.
            ClimVar added{LQRSstring("Added")};
            EXPECT_TRUE(GetScenarioSet()->Add(&added));
            EXPECT_EQ(ReadAll(other), before);
        }
        app.reset();
        fs::rename(folder / "found.par", folder / "param" / c.missing);
        WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\n\r\n");
        services.Reset();
        setMetDatabase("metdata.bmt");
    }
}

TEST_F(StartUp, ValuesOutsideTheirDialogRangesAreToldOnceAndKeptThroughTheExit) {
  WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\nRH3to9Ratio=5\r\n\r\n");
  std::string scenarios = ReadAll(folder / "param" / "scenario.par");
  const std::size_t at = scenarios.find("EQULAT ");
  ASSERT_NE(at, std::string::npos);
  scenarios.replace(at, scenarios.find('\n', at) - at, "EQULAT 95");
  WriteText(folder / "param" / "scenario.par", scenarios);
  services.messageBoxes->Expect(
      fw::IDOK, "RH3to9Ratio lies outside 0.5 to 1.2, the range its dialog accepts; it is used as stored.");
  ASSERT_EQ(Start(), -1);
  const auto& shown = services.messageBoxes->Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("the value 95 of EQULAT"), std::string::npos) << shown[0].text;
  EXPECT_EQ(shown[0].flags & fw::MB_ICONMASK, fw::MB_ICONINFORMATION);
  EXPECT_FLOAT_EQ(GetOptions()->RH3to9Ratio, 5.0f);
  ClimVar scenario;
  ASSERT_TRUE(GetScenarioSet()->First(&scenario));
  EXPECT_FLOAT_EQ(scenario.Get(EQULAT), 95.0f);

  app.reset();
  const std::string ini = ReadAll(folder / "vdwin.ini");
  EXPECT_NE(ini.find("\r\nRH3to9Ratio=5\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ReadAll(folder / "param" / "scenario.par"), scenarios);
}

TEST_F(StartUp, SoilValuesAndMatchParametersThatCannotServeAreToldInTheSameBox) {
  WriteText(folder / "vdwin.ini",
            "[General Options]\r\nIntroOff=1\r\nMaxSoilMoistureStorage=-1\r\nMC_Params=-0.15,0.003,0.001,0.01,0.1\r\n");
  const std::string species = "ID  1\r\nSPECIES  Sandy\r\nPARAM  STRMAX -5.000000\r\nPARAM  PETCF  1e39\r\n*END\r\n";
  WriteText(folder / "param" / "species.par", species);
  services.messageBoxes->Expect(fw::IDOK, "Please check these values of the configuration, species or scenario file:");
  ASSERT_EQ(Start(), -1);
  const auto& shown = services.messageBoxes->Shown();
  ASSERT_EQ(shown.size(), 1u);
  const std::string& text = shown[0].text;
  const char* const parts[] = {
      "The value -1 of MaxSoilMoistureStorage lies outside 0.0001 to 200",
      "The value -0.15 of MC_Params lies below 0",
      "Species \"Sandy\": the value -5.000000 of STRMAX lies outside 0.0001 to 200",
      "Species \"Sandy\": the value 1e39 of PETCF is too large a number; 0 is used instead",
  };
  std::size_t at = 0;
  for (const char* part : parts) {
    const std::size_t found = text.find(part);
    EXPECT_NE(found, std::string::npos) << part << "\n" << text;
    // In this order: the configuration's, then the species file's.
    if (found != std::string::npos) {
      EXPECT_GE(found, at) << part;
    }
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(GetOptions()->MC_Params[0], -0.15f);
  EXPECT_EQ(GetSpeciesStore()->FindByName("Sandy")->GetSTRMAX(), -5.0f);
  EXPECT_EQ(GetSpeciesStore()->FindByName("Sandy")->GetPETCF(), 0.0f);
  EXPECT_EQ(ReadAll(folder / "param" / "species.par"), species);
}

// A stored species whose DV1 lies below its DV0, each value within its own range: start-up
// names the pair, and the species keeps both values, in memory and in its file.
TEST_F(StartUp, AStoredPairOutOfTheEditorsOrderIsTold) {
  const std::string species =
      "ID  1\r\nSPECIES  Backward\r\nPARAM  DV0    8.000000\r\nPARAM  DV1    5.000000\r\n"
      "PARAM  DV2    20.000000\r\nPARAM  DV3    30.000000\r\nPARAM  SM0    0.100000\r\nPARAM  SM1    0.500000\r\n"
      "PARAM  SM2    1.000000\r\nPARAM  SM3    2.000000\r\nPARAM  TTCS   -2.000000\r\n*END\r\n";
  WriteText(folder / "param" / "species.par", species);
  services.messageBoxes->Expect(fw::IDOK, "Please check these values of the configuration, species or scenario file:");
  ASSERT_EQ(Start(), -1);
  const auto& shown = services.messageBoxes->Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("\nSpecies \"Backward\": DV0 is 8 and DV1 5, though the species editor keeps DV1 at "
                               "least 0.001 above DV0; both are used as stored."),
            std::string::npos)
      << shown[0].text;
  const Species* stored = GetSpeciesStore()->FindByName("Backward");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetParam(DV0), 8.0f);
  EXPECT_EQ(stored->GetParam(DV1), 5.0f);
  app.reset();
  EXPECT_EQ(ReadAll(folder / "param" / "species.par"), species);
}

// The one start-up box names every value it reports, however many: eleven values of the three
// files that their dialogs would refuse, each in its own line, none left for a count of more.
TEST_F(StartUp, EveryValueTheDialogsWouldRefuseIsNamedInTheOneBox) {
  const std::string text = StartWithNote(
      "RH3to9Ratio=5\r\nEvapotransporationCoefficient=2\r\nMaxSoilMoistureStorage=300\r\nMCMinIndexToMap=1.5\r\n"
      "CurrentIrrigation=250,0\r\nMC_Weights=1,2,1,0,1\r\nMCMatchNumber=-3\r\n",
      "ID  1\r\nSPECIES  Sandy\r\nPARAM  STRMAX -5.000000\r\nPARAM  PETCF  2\r\nPARAM  DV0    5\r\n"
      "PARAM  DV1    10\r\nPARAM  DV2    20\r\nPARAM  DV3    30\r\nPARAM  SM0    0.1\r\nPARAM  SM1    0.5\r\n"
      "PARAM  SM2    1\r\nPARAM  SM3    2\r\n*END\r\n",
      {{"EQULAT", "95"}, {"WINMININC", "25"}});
  const std::string range = ", the range its dialog accepts; it is used as stored.";
  const std::string lines[] = {
      "The value 300 of MaxSoilMoistureStorage lies outside 0.0001 to 200" + range,
      "The value 2 of EvapotransporationCoefficient lies outside 0.4 to 1.5" + range,
      "The value 5 of RH3to9Ratio lies outside 0.5 to 1.2" + range,
      "The value 1.5 of MCMinIndexToMap lies outside 0 to 1" + range,
      "The value -3 of MCMatchNumber lies outside 0 to 2147483647" + range,
      "The value 2 of MC_Weights item 2 lies outside 0 to 1" + range,
      "The value 250 of CurrentIrrigation lies outside 0 to 200" + range,
      "Species \"Sandy\": the value -5.000000 of STRMAX lies outside 0.0001 to 200" + range,
      "Species \"Sandy\": the value 2 of PETCF lies outside 0.4 to 1.5" + range,
      "Scenario \"Warm south\": the value 95 of EQULAT lies outside 0 to 90" + range,
      "Scenario \"Warm south\": the value 25 of WINMININC lies outside -20 to 20" + range,
  };
  std::string expected = "Please check these values of the configuration, species or scenario file:\n";
  for (const std::string& line : lines) expected += "\n" + line;
  EXPECT_EQ(text, expected);
}

// A value that holds no number (nan, inf, a word) in any of the three files is named as the file
// holds it, with the value used instead, in the same box as a value out of its range; the value
// used is the one the program keeps and writes back at the end.
TEST_F(StartUp, ValuesThatAreNotNumbersAreNamedWithTheValueUsedInstead) {
  const std::string species =
      "ID  1\r\nSPECIES  Sandy\r\nPARAM  DV0    x\r\nPARAM  PETCF  nan\r\n"
      "PARAM  DV1    10\r\nPARAM  DV2    20\r\nPARAM  DV3    30\r\nPARAM  SM0    0.1\r\nPARAM  SM1    0.5\r\n"
      "PARAM  SM2    1\r\nPARAM  SM3    2\r\n*END\r\n";
  const std::string text =
      StartWithNote("RH3to9Ratio=nan\r\nMCMinIndexToMap=inf\r\nCurrentIrrigation=abc,5\r\nMC_EquLat=12abc\r\n", species,
                    {{"WINMAXINC", "warm"}, {"EQULAT", "95"}});
  const std::string expected =
      "Please check these values of the configuration, species or scenario file:\n"
      "\nThe value nan of RH3to9Ratio is not a number; 0 is used instead, which lies outside 0.5 to 1.2, the range "
      "its dialog accepts."
      "\nThe value inf of MCMinIndexToMap is not a number; 0 is used instead."
      "\nThe value abc of CurrentIrrigation is not a number; 0 is used instead."
      "\nSpecies \"Sandy\": the value x of DV0 is not a number; 0 is used instead."
      "\nSpecies \"Sandy\": the value nan of PETCF is not a number; 0 is used instead, which lies outside 0.4 to "
      "1.5, the range its dialog accepts."
      "\nScenario \"Warm south\": the value 95 of EQULAT lies outside 0 to 90, the range its dialog accepts; it is "
      "used as stored."
      "\nScenario \"Warm south\": the value warm of WINMAXINC is not a number; 0 is used instead.";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(GetOptions()->RH3to9Ratio, 0.0f);
  EXPECT_EQ(GetOptions()->MCMinIndexToMap, 0.0f);
  EXPECT_EQ(GetOptions()->CurrentIrrigation[0], 0.0f);
  EXPECT_EQ(GetOptions()->CurrentIrrigation[1], 5.0f);
  EXPECT_EQ(GetOptions()->MC_EquLat, 12.0f);  // the leading number, as always
  EXPECT_EQ(GetSpeciesStore()->FindByName("Sandy")->GetPETCF(), 0.0f);
  EXPECT_EQ(ReadAll(folder / "param" / "species.par"), species);

  // What the box said is used is what the end writes back.
  app.reset();
  const std::string ini = ReadAll(folder / "vdwin.ini");
  EXPECT_NE(ini.find("\r\nRH3to9Ratio=0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\r\nMCMinIndexToMap=0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\r\nCurrentIrrigation=0,5\r\n"), std::string::npos) << ini;
}

// Numbers written with an exponent are the numbers they are in all three files; one beyond any
// number is named as the file holds it and read as 0, as a text without a number is; an integer
// beyond its field is named with the value used, which is what the end writes back.
TEST_F(StartUp, NumbersWithAnExponentAreReadAndNamedAsTheFilesHoldThem) {
  const std::string species =
      "ID  1\r\nSPECIES  Sandy\r\nPARAM  DV0    5e0\r\nPARAM  DV1    1e1\r\nPARAM  DV2    2e1\r\n"
      "PARAM  DV3    3e1\r\nPARAM  SM0    1e-1\r\nPARAM  SM1    0.5\r\nPARAM  SM2    1\r\nPARAM  SM3    2\r\n"
      "PARAM  STRMAX 1e999\r\n*END\r\n";
  const std::string text = StartWithNote("MCMatchNumber=1e10\r\nMCMinIndexToMap=1e999\r\nRH3to9Ratio=9e-1\r\n", species,
                                         {{"WINMAXINC", "-1e999"}, {"EQULAT", "9.5e1"}});
  const std::string expected =
      "Please check these values of the configuration, species or scenario file:\n"
      "\nThe value 1e999 of MCMinIndexToMap is too large a number; 0 is used instead."
      "\nThe value 1e10 of MCMatchNumber lies outside 0 to 2147483647, the range its dialog accepts; 2147483647 is "
      "used instead."
      "\nSpecies \"Sandy\": the value 1e999 of STRMAX is too large a number; 0 is used instead, which lies outside "
      "0.0001 to 200, the range its dialog accepts."
      "\nScenario \"Warm south\": the value 9.5e1 of EQULAT lies outside 0 to 90, the range its dialog accepts; it "
      "is used as stored."
      "\nScenario \"Warm south\": the value -1e999 of WINMAXINC is too large a number; 0 is used instead.";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(GetOptions()->MCMatchNumber, 2147483647);
  EXPECT_EQ(GetOptions()->RH3to9Ratio, 0.9f);
  const Species* sandy = GetSpeciesStore()->FindByName("Sandy");
  ASSERT_NE(sandy, nullptr);
  EXPECT_EQ(sandy->GetParam(DV1), 10.0f);
  EXPECT_EQ(sandy->GetParam(SM0), 0.1f);
  EXPECT_EQ(ReadAll(folder / "param" / "species.par"), species);

  app.reset();
  const std::string ini = ReadAll(folder / "vdwin.ini");
  EXPECT_NE(ini.find("\r\nMCMatchNumber=2147483647\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\r\nMCMinIndexToMap=0\r\n"), std::string::npos) << ini;
}

// A species value outside its parameter's table range, which reading drops, and the column states
// and on-off settings that reading cannot take as stored are named in the same box as the file
// holds them, with the value used; the end writes back what the box named and keeps the rest.
TEST_F(StartUp, DroppedSpeciesValuesAndColumnStatesAreNamedInTheOneBox) {
  const std::string species =
      "ID  1\r\nSPECIES  Sandy\r\nPARAM  DV0    5\r\nPARAM  DV1    10\r\nPARAM  DV2    20\r\nPARAM  DV3    30\r\n"
      "PARAM  SM0    0.1\r\nPARAM  SM1    0.5\r\nPARAM  SM2    1\r\nPARAM  SM3    2\r\nPARAM  THCS   -1e10\r\n*END\r\n";
  const std::string text = StartWithNote("CompLocYr=1e10,0x10,1\r\nOmitZeros=2\r\n", species, {});
  EXPECT_EQ(text,
            "Please check these values of the configuration, species or scenario file:\n"
            "\nThe value 1e10 of CompLocYr lies outside 0 to 1, the values of a column state (0 hidden, 1 shown); 1 is "
            "used instead."
            "\nThe value 2 of OmitZeros lies outside 0 to 1, the values of an on-off setting (0 off, 1 on); 1 is used "
            "instead."
            "\nSpecies \"Sandy\": the value -1e10 of THCS lies outside 0 to 1, the range its dialog accepts; 0 is used "
            "instead.");
  EXPECT_EQ(GetOptions()->CompLocYr[0], 1);
  EXPECT_EQ(GetOptions()->CompLocYr[1], 0);
  EXPECT_TRUE(GetOptions()->OmitZeros);
  EXPECT_EQ(GetSpeciesStore()->FindByName("Sandy")->GetParam(THCS), 0.0f);
  app.reset();
  const std::string ini = ReadAll(folder / "vdwin.ini");
  EXPECT_NE(ini.find("\r\nCompLocYr=1,0x10,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\r\nOmitZeros=1\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ReadAll(folder / "param" / "species.par"), species);
}

// The notes of the settings the analyses keep in the configuration file (the formats of the
// weather data files) come from the source the program's entry installs, in the same box after
// the options' own; a configuration that could not be read gives none.
TEST_F(StartUp, TheAnalysesNotesOnTheConfigurationAreNamedInTheOneBox) {
  std::vector<std::string> asked;
  SetConfigurationNoteSource([&asked](const std::string& iniFile) {
    asked.push_back(iniFile);
    return std::vector<std::string>{"Format of data file \"dat/a.dat\": a note."};
  });
  const std::string text = StartWithNote("OmitZeros=2\r\n", ReadAll(folder / "param" / "species.par"), {});
  SetConfigurationNoteSource({});
  EXPECT_EQ(text,
            "Please check these values of the configuration, species or scenario file:\n"
            "\nThe value 2 of OmitZeros lies outside 0 to 1, the values of an on-off setting (0 off, 1 on); 1 is used "
            "instead."
            "\nFormat of data file \"dat/a.dat\": a note.");
  EXPECT_EQ(asked, std::vector<std::string>{"vdwin.ini"});
}

// A species stored twice is named in the same box; the second record is listed under a name of
// its own and opens as itself; neither start-up nor the exit changes the file.
TEST_F(StartUp, ASpeciesStoredTwiceIsNamedAndBothRecordsAreListed) {
  const std::string record =
      "SPECIES  Moth\r\nPARAM  DV0    5\r\nPARAM  DV1    10\r\nPARAM  DV2    20\r\nPARAM  DV3    30\r\n"
      "PARAM  SM0    0.1\r\nPARAM  SM1    0.5\r\nPARAM  SM2    1\r\nPARAM  SM3    2\r\n";
  const std::string species = "ID  1\r\n" + record + "*END\r\nID  2\r\n" + record + "PARAM  DV0    6\r\n*END\r\n";
  const std::string text = StartWithNote("", species, {});
  EXPECT_EQ(text,
            "Please check these values of the configuration, species or scenario file:\n"
            "\nSpecies \"Moth\" is stored twice in species.par; the second record (ID 2) is listed as \"Moth (2)\", "
            "the name it is stored under when the file is next written, and can be opened, renamed, exported and "
            "deleted by that name.");
  SpeciesStore* store = GetSpeciesStore();
  ASSERT_EQ(store->GetCount(), 2);
  EXPECT_EQ(store->GetNameAt(1), "Moth (2)");
  EXPECT_EQ(store->GetSpecies(store->GetId("Moth (2)"))->GetParam(DV0), 6.0f);
  EXPECT_EQ(store->GetSpecies(store->GetId("Moth"))->GetParam(DV0), 5.0f);
  app.reset();
  EXPECT_EQ(ReadAll(folder / "param" / "species.par"), species);
}

TEST_F(StartUp, AbandonedFileSearchesEndWithCodeOne)
{
    struct Case {
        const char* file;
        const char* question;
        int answer;   // to the first question
        bool cancel;  // then cancel the dialog (only when the answer was Yes)
    };
    const Case cases[] = {
        {"species.par", "Species file not found", fw::IDNO, false},
        {"species.par", "Species file not found", fw::IDYES, true},
        {"scenario.par", "Greenhouse Scenario file not found", fw::IDNO, false},
        {"scenario.par", "Greenhouse Scenario file not found", fw::IDYES, true},
    };
    for (const Case& c : cases) {
        fs::rename(folder / "param" / c.file, folder / "aside.par");
        services.messageBoxes->Expect(c.answer, c.question);
        if (c.cancel)
            services.fileDialogs->Expect(std::nullopt);
        EXPECT_EQ(Start(), 1) << c.file << " " << c.answer;
        fs::rename(folder / "aside.par", folder / "param" / c.file);
        delete SetSpeciesStore(nullptr);
        delete SetScenarioSet(nullptr);
        setMetDatabase("metdata.bmt");
    }
}

// The boxes about an unusable base give the reason the library found.
TEST_F(StartUp, UnusableBaseQuestionsGiveTheLibrarysReason)
{
    WriteText(folder / "metdata.bmt", "this is text");
    fs::create_directory(folder / "folder.bmt");
    setMetDatabase("metdata.bmt");
    services.messageBoxes->Expect(fw::IDYES, "is empty or invalid.\nDo you want to try and find the file yourself?"
                                             "\n\nReason: the file is not a SQLite database.");
    services.fileDialogs->Expect((folder / "folder.bmt").string());
    services.messageBoxes->Expect(fw::IDNO, "Invalid or empty Met. Data file.  Do you want to try again?"
                                            "\n\nReason: it is a folder.");
    EXPECT_EQ(Start(), 1);
}

// A species file that is there but cannot be read and written is not called missing; the finder
// still asks for another. Neither a pipe nor the start-up's configuration test waits on a pipe.
TEST_F(StartUp, SpeciesFilesThatCannotBeReadOrWrittenAreNotCalledMissing)
{
    struct Case {
        const char* kind;
        void (*make)(const fs::path&);
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "\n\nReason: it is a folder."},
        {"pipe", [](const fs::path& p) { ASSERT_TRUE(testfiles::MakePipe(p.string())); }, "\n\nReason: it is a pipe."},
    };
    for (const Case& c : cases) {
        const fs::path species = folder / "param" / "species.par";
        fs::rename(species, folder / "found.par");
        c.make(species);
        fs::create_directory(folder / "chosen.par");
        services.messageBoxes->Expect(fw::IDYES, std::string("Species file at location specified in configuration "
                                                             "file cannot be read or written.\nDo you want to try "
                                                             "and find the file yourself?") + c.reason);
        services.fileDialogs->Expect((folder / "chosen.par").string());
        services.messageBoxes->Expect(fw::IDYES, "The file cannot be read or written: it is a folder.\n"
                                                 "Invalid Species file.  Do you want to try again?");
        services.fileDialogs->Expect((folder / "found.par").string());
        ASSERT_EQ(Start(), -1) << c.kind;
        EXPECT_EQ(GetOptions()->Specfile, (folder / "found.par").string()) << c.kind;
        ExpectNothingCalledMissing();
        app.reset();
        PutBackFound(species);
    }
}

// A scenario file that is there but cannot be read is not called missing either: it is told with
// its reason, and so is a chosen file that cannot be read.
TEST_F(StartUp, ScenarioFilesThatCannotBeReadAreNotCalledMissing) {
  struct Case {
    const char* kind;
    void (*make)(const fs::path&);
    const char* reason;
  };
  // Larger than the 1 MB a scenario file may have: sparse, so nothing of it is written.
  const auto oversized = [](const fs::path& p) {
    MakeScenarioFile(p);
    fs::resize_file(p, 1024 * 1024 + 1);
  };
  const Case cases[] = {
      {"over its bound", oversized, "\n\nReason: it is larger than 1 MB"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "\n\nReason: it is a folder."},
      {"pipe", [](const fs::path& p) { ASSERT_TRUE(testfiles::MakePipe(p.string())); }, "\n\nReason: it is a pipe."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const fs::path scenario = folder / "param" / "scenario.par";
    fs::rename(scenario, folder / "found.par");
    c.make(scenario);
    oversized(folder / "chosen.par");
    services.messageBoxes->Expect(fw::IDYES, std::string("Greenhouse Scenario file at location specified in "
                                                         "configuration file cannot be read.\nDo you want to "
                                                         "try and find the file yourself?") +
                                                 c.reason);
    services.fileDialogs->Expect((folder / "chosen.par").string());
    services.messageBoxes->Expect(fw::IDYES, "The file cannot be read: it is larger than 1 MB");
    services.fileDialogs->Expect((folder / "found.par").string());
    ASSERT_EQ(Start(), -1);
    EXPECT_EQ(GetOptions()->ScenFile, (folder / "found.par").string());
    ASSERT_EQ(services.messageBoxes->Shown().size(), 2u);
    EXPECT_NE(services.messageBoxes->Shown()[1].text.find("\nInvalid Scenario file.  Do you want to try again?"),
              std::string::npos);
    ExpectNothingCalledMissing();
    app.reset();
    EXPECT_EQ(fs::file_size(folder / "chosen.par"), 1024u * 1024u + 1u);
    PutBackFound(scenario);
  }
}

// A configuration file over its bound is refused at start-up, which says so with the reason: the
// program runs on the defaults (the introduction shows although the file switches it off) and
// keeps the file as it is at the end, saying so again.
TEST_F(StartUp, AConfigurationFileOverItsBoundIsToldAtStartUp) {
  WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\n");
  const std::uintmax_t size = 16 * 1024 * 1024 + 1;
  fs::resize_file(folder / "vdwin.ini", size);
  services.messageBoxes->Expect(fw::IDOK,
                                "The initialization file (VDWIN.INI) cannot be read, so the program "
                                "starts with the default settings; the changes made in this session "
                                "will not be saved in it.\n\nReason: it is larger than 16 MB");
  services.OnModal("DLG_INTRO", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
  ASSERT_EQ(Start(), -1);
  ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
  EXPECT_EQ(services.messageBoxes->Shown()[0].caption, "VELDRIX");
  EXPECT_FALSE(GetOptions()->IntroOff);
  services.messageBoxes->Expect(fw::IDOK, "The settings could not be saved in the configuration file");
  app.reset();
  EXPECT_EQ(fs::file_size(folder / "vdwin.ini"), size);
  EXPECT_EQ(ReadAll(folder / "vdwin.ini").substr(0, 20), "[General Options]\r\nI");
}

TEST_F(StartUp, AConfigurationFileThatIsAPipeIsTakenAsMissing)
{
    fs::remove(folder / "vdwin.ini");
    ASSERT_TRUE(testfiles::MakePipe((folder / "vdwin.ini").string()));
    services.messageBoxes->Expect(fw::IDNO, "VDWIN.INI");
    EXPECT_EQ(Start(), 0);
}

// A configuration that cannot be written at the end is told before the program ends.
TEST_F(StartUp, AFailedWriteOfTheConfigurationAtTheEndIsTold)
{
    ASSERT_EQ(Start(), -1);
    GetOptions()->OmitZeros = true;
    const std::string before = ReadAll(folder / "vdwin.ini");
    services.messageBoxes->Expect(fw::IDOK, "The settings could not be saved in the configuration file "
                                            "(VDWIN.INI); the changes made in this session are lost.\n\nReason: ");
    {
        testfiles::FileSizeLimit full(16);
        app.reset();
    }
    ASSERT_EQ(services.messageBoxes->Shown().size(), 1u);
    EXPECT_EQ(services.messageBoxes->Shown().back().caption, "VELDRIX");
    EXPECT_EQ(ReadAll(folder / "vdwin.ini"), before);
}

TEST_F(StartUp, ShutdownWritesTheConfigurationBackKeepingOtherSections)
{
    ASSERT_EQ(Start(), -1);
    GetOptions()->OmitZeros = true;
    app.reset();
    const std::string ini = ReadAll(folder / "vdwin.ini");
    EXPECT_NE(ini.find("OmitZeros=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Map Associations]\r\nworld.sel=world.rdf\r\n"), std::string::npos) << ini;
}

// Saves killed midway leave their temporary files beside the configuration, the species and
// scenario files, a comment and the temporary map files; start-up removes them, and nothing else.
TEST_F(StartUp, WhatKilledSavesLeftBesideTheProgramsFilesIsRemoved) {
  WriteText(folder / "map" / "world.rdf", "World\r\n");
  WriteText(folder / "param" / "moth.cmt", "A comment\r\n");
  WriteText(folder / "notes" / "report.txt", "older\r\n");
  const char* const saved[] = {"vdwin.ini",     "param/species.par", "param/scenario.par", "param/moth.cmt",
                               "map/vdwin.map", "map/vdwin.ucd",     "notes/report.txt"};
  for (const char* name : saved) ASSERT_TRUE(testfiles::KillASaveMidway((folder / name).string())) << name;
  WriteText(folder / "param" / ".species.par.veldrix-save-1-0", "the user's\r\n");
  const auto temporaries = [&](const fs::path& in) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(in))
      count += entry.path().filename().string().find(".veldrix-save-") != std::string::npos;
    return count;
  };
  ASSERT_EQ(temporaries(folder) + temporaries(folder / "param") + temporaries(folder / "map"), 7);

  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(temporaries(folder), 0);
  EXPECT_EQ(temporaries(folder / "map"), 0);
  EXPECT_EQ(temporaries(folder / "param"), 1);
  EXPECT_EQ(ReadAll(folder / "param" / ".species.par.veldrix-save-1-0"), "the user's\r\n");
  // A folder the program does not write is left to the next save of the name there.
  EXPECT_EQ(temporaries(folder / "notes"), 1);
  EXPECT_EQ(ReadAll(folder / "notes" / "report.txt"), "older\r\n");
  EXPECT_EQ(ReadAll(folder / "param" / "moth.cmt"), "A comment\r\n");
}

// The system's folder of temporary files set to a folder of the test's own while it lives.
class TemporaryFolderAt {
 public:
  explicit TemporaryFolderAt(const fs::path& folder) {
    if (const char* was = std::getenv("TMPDIR")) previous_ = was;
    fs::create_directories(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderAt() {
    if (previous_) ::setenv("TMPDIR", previous_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> previous_;
};

// A print into a file killed before its rename leaves its document in the folder of temporary
// files; the next start takes it away, and leaves a print under way and the user's folders of
// such names alone, with their files.
TEST_F(StartUp, WhatKilledPrintsLeftInTheTemporaryFolderIsRemoved) {
  const fs::path temporary = folder / "tmp";
  TemporaryFolderAt at(temporary);
  class Stopping : public fw::Printout {
   public:
    explicit Stopping(std::function<void()> stop) : fw::Printout("Stopping"), stop_(std::move(stop)) {}
    void PrintPage(int, fw::DC&, const fw::Rect&) override { stop_(); }

   private:
    std::function<void()> stop_;
  };
  testfiles::HeldInAnotherProcess killed([&](auto tell) {
    Stopping printout([&] { tell(1); });
    fw::PdfPrinter((folder / "report.pdf").string()).Print(nullptr, printout, false);
  });
  killed.Kill();
  const HeldFolder underWay(temporary.string(), "veldrix-print-", {"print.pdf"});
  fs::create_directory(temporary / "veldrix-print-of-the-user");
  WriteText(temporary / "veldrix-print-drafts" / "notes.txt", "notes\n");
  WriteText(temporary / "veldrix-print-report" / "report.txt", "report\n");
  const auto left = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temporary)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(left().size(), 5u);
  ASSERT_EQ(Start(), -1);
  std::vector<std::string> kept{fs::path(underWay.Path()).filename().string(), "veldrix-print-drafts",
                                "veldrix-print-of-the-user", "veldrix-print-report"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left(), kept);
  EXPECT_FALSE(fs::exists(folder / "report.pdf"));
  EXPECT_EQ(ReadAll(temporary / "veldrix-print-drafts" / "notes.txt"), "notes\n");
  EXPECT_EQ(ReadAll(temporary / "veldrix-print-report" / "report.txt"), "report\n");
}

// The comment editor's working copies that a killed program left in the base directory go at
// start-up too; one that a running editor holds stays, and so do files of other names.
TEST_F(StartUp, WorkingCopiesOfTheCommentEditorThatAKilledProgramLeftAreRemoved) {
  const char* const left[] = {"cc0.ccc", "cc12.ccc", "cc65534.ccc"};
  const char* const kept[] = {"cc.ccc", "cc01.ccc", "cc65535.ccc", "ccx.ccc", "cc3.cccc", "dd0.ccc", "cc4.ccc"};
  for (const char* name : left) WriteText(folder / name, "working copy\n");
  for (const char* name : kept) WriteText(folder / name, "kept\n");
  FileHold held((folder / "cc4.ccc").string());
  ASSERT_TRUE(held.Held());
  ASSERT_EQ(Start(), -1);
  for (const char* name : left) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const char* name : kept) EXPECT_EQ(ReadAll(folder / name), "kept\n") << name;
}

TEST_F(StartUp, AnExitDuringStartUpWritesNoConfiguration)
{
    const std::string before = ReadAll(folder / "vdwin.ini");
    fs::remove(folder / "param" / "scenario.par");
    services.messageBoxes->Expect(fw::IDNO, "Greenhouse Scenario file not found");
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(ReadAll(folder / "vdwin.ini"), before);
}

TEST_F(StartUp, MetDataFileFromTheMenuKeepsTheBaseWhenTheUserGivesUp)
{
    ASSERT_EQ(Start(), -1);
    const std::string before = getMetDataFileName();
    const std::string common = GetOptions()->CommonDirectory;
    WriteText(folder / "bad.bmt", "not a base");

    // Cancel: nothing changes.
    services.fileDialogs->Expect(std::nullopt);
    app->CmMetDataFile();
    EXPECT_EQ(getMetDataFileName(), before);

    // An unusable file, then No to trying again: the program goes on with the base it had.
    services.fileDialogs->Expect((folder / "bad.bmt").string());
    services.messageBoxes->Expect(fw::IDNO, "Invalid or empty Met. Data file");
    app->CmMetDataFile();
    EXPECT_EQ(getMetDataFileName(), before);
    EXPECT_TRUE(getMetDatabase()->isValid());
    EXPECT_EQ(GetOptions()->CommonDirectory, common);
    EXPECT_NE(app->GetMainWindow(), nullptr);
}

TEST_F(StartUp, MetDataFileFromTheMenuKeepsTheOpenBaseUntilAUsableOneIsChosen)
{
    ASSERT_EQ(Start(), -1);
    MetDatabase* before = getMetDatabase();
    WriteText(folder / "bad.bmt", "not a base");
    MakeBase(folder / "other" / "metdata.bmt");

    // The base in use stays the same object while an unusable file is tried.
    services.fileDialogs->Expect((folder / "bad.bmt").string());
    services.messageBoxes->Expect(fw::IDYES, "Invalid or empty Met. Data file");
    services.fileDialogs->Expect(std::nullopt);
    app->CmMetDataFile();
    EXPECT_EQ(getMetDatabase(), before);
    EXPECT_FALSE(app->IsMetDbReset());

    // A usable file becomes the base, and the directories move with it.
    services.fileDialogs->Expect((folder / "other" / "metdata.bmt").string());
    app->CmMetDataFile();
    EXPECT_EQ(getMetDataFileName(), (folder / "other" / "metdata.bmt").string());
    EXPECT_TRUE(app->IsMetDbReset());
    EXPECT_EQ(GetOptions()->CommonDirectory, (folder / "other").string());
    EXPECT_EQ(GetOptions()->DatDirectory, (folder / "other" / "dat").string());
}

TEST_F(StartUp, TheMaximisedOptionIsHonouredAndStoredAtClosing)
{
    WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\nStartZoomed=1\r\n\r\n");
    ASSERT_EQ(Start(), -1);
    EXPECT_TRUE(Frame()->GetWidget()->windowState() & Qt::WindowMaximized);
    Frame()->GetWidget()->showNormal();
    EXPECT_TRUE(app->CanClose());
    EXPECT_FALSE(GetOptions()->StartZoomed);
}

TEST(VDMDIClientPicture, CentredWithTruncationTowardZero)
{
    struct Case {
        int W, H, w, h, x, y;
    };
    const Case cases[] = {
        {450, 270, 450, 270, 0, 0},
        {1000, 600, 450, 270, 275, 165},
        {451, 271, 450, 270, 0, 0},
        {300, 200, 450, 270, -75, -35},
        {301, 201, 450, 270, -74, -34},
    };
    for (const Case& c : cases) {
        const fw::Point p = VDMDIClient::PictureOrigin(c.W, c.H, c.w, c.h);
        EXPECT_EQ(p.x, c.x) << c.W << "x" << c.H;
        EXPECT_EQ(p.y, c.y) << c.W << "x" << c.H;
    }
}

TEST_F(StartUp, TheEmptyClientShowsThePicture)
{
    ASSERT_EQ(Start(), -1);
    VDMDIClient* client = app->GetClient();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->ShowsPicture());
    const QImage picture = fw::ResourceRegistry::Instance().LoadPicture(client->PictureName());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(client->PictureSize(), (fw::Size{picture.width(), picture.height()}));
    QImage shot(client->GetWidget()->size(), QImage::Format_RGB32);
    client->GetWidget()->render(&shot);
    const fw::Point origin = VDMDIClient::PictureOrigin(shot.width(), shot.height(),
                                                        picture.width(), picture.height());
    const int cx = origin.x + picture.width() / 2;
    const int cy = origin.y + picture.height() / 2;
    if (cx >= 0 && cy >= 0 && cx < shot.width() && cy < shot.height()) {
        EXPECT_EQ(shot.pixel(cx, cy), picture.pixel(picture.width() / 2, picture.height() / 2));
    }

    auto* child = new fw::MdiChild(*client, "A child");
    child->Create();
    EXPECT_FALSE(client->ShowsPicture());
}

// Closing the last child, or Close all, brings the picture back in one piece, not only where
// the windows were.
TEST_F(StartUp, ClosingTheLastChildBringsTheWholePictureBack)
{
    ASSERT_EQ(Start(), -1);
    QWidget* frame = Frame()->GetWidget();
    frame->resize(1000, 700);
    fw::test::ProcessEvents();
    VDMDIClient* client = app->GetClient();
    auto* area = qobject_cast<QAbstractScrollArea*>(client->GetWidget());
    ASSERT_NE(area, nullptr);
    const QImage picture = fw::ResourceRegistry::Instance().LoadPicture(client->PictureName());
    const fw::Point origin =
        VDMDIClient::PictureOrigin(area->width(), area->height(), picture.width(), picture.height());
    const QPoint centre(origin.x + picture.width() / 2, origin.y + picture.height() / 2);
    ASSERT_TRUE(area->viewport()->rect().contains(centre));
    const QRgb expected = picture.pixel(picture.width() / 2, picture.height() / 2);
    auto shownAtCentre = [&] {
        fw::test::ProcessEvents();
        const QImage shot = frame->screen()->grabWindow(frame->winId()).toImage();
        return shot.pixel(area->viewport()->mapTo(frame, centre));
    };
    ASSERT_EQ(shownAtCentre(), expected);

    // A small child in a corner, far from the centre of the picture, then closed again.
    auto* child = new fw::MdiChild(*client, "A child");
    child->Create();
    child->GetWidget()->setGeometry(0, 0, 120, 90);
    child->GetWidget()->show();
    area->viewport()->update();  // as the commands that open a child do
    EXPECT_NE(shownAtCentre(), expected);
    child->CloseWindow();
    EXPECT_TRUE(client->ShowsPicture());
    EXPECT_EQ(shownAtCentre(), expected);

    // Window, Close all over two strips that hide the top and the bottom quarter of the picture:
    // the part between them, where no window lay, comes back too.
    const QRect view = area->viewport()->rect();
    const int upper = origin.y + picture.height() / 4;
    const int lower = origin.y + picture.height() * 3 / 4;
    for (const QRect strip : {QRect(0, 0, view.width(), upper), QRect(0, lower, view.width(), view.height() - lower)}) {
      auto* covering = new fw::MdiChild(*client, "A strip");
      covering->SetInitialRect(fw::Rect{strip.left(), strip.top(), strip.right() + 1, strip.bottom() + 1});
      ASSERT_TRUE(covering->Create());
    }
    area->viewport()->update();
    fw::test::ProcessEvents();
    ASSERT_TRUE(Frame()->IsMenuItemEnabled(fw::CM_CLOSECHILDREN));
    Frame()->RouteCommand(fw::CM_CLOSECHILDREN);
    fw::test::ProcessEvents();
    ASSERT_TRUE(client->ShowsPicture());
    const QImage shot = frame->screen()->grabWindow(frame->winId()).toImage();
    const int x = picture.width() / 3;
    for (const int y : {picture.height() / 8, picture.height() / 2, picture.height() * 7 / 8})
      EXPECT_EQ(shot.pixel(area->viewport()->mapTo(frame, QPoint(origin.x + x, origin.y + y))), picture.pixel(x, y))
          << "picture row " << y;
    EXPECT_FALSE(Frame()->IsMenuItemEnabled(fw::CM_CLOSECHILDREN));
}

}  // namespace

// The met-data file the user chose is the one opened at the next start, until another is chosen;
// without a choice the working folder's base is used, and a chosen file that has become unusable
// is handled like any unusable base.
TEST_F(StartUp, TheChosenMetDataFileIsOpenedAfterARestart)
{
    struct Case {
        const char* name;
        const char* choose;      // from the menu before the normal end, "" for no choice
        bool spoilBeforeRestart; // the chosen file is no base any more at the next start
        const char* openedAfter; // the library's base after the restart
        bool reset;              // MetDbReset after the restart
    };
    const Case cases[] = {
        {.name = "chosen", .choose = "other/metdata.bmt", .spoilBeforeRestart = false,
         .openedAfter = "other/metdata.bmt", .reset = false},
        {.name = "none chosen", .choose = "", .spoilBeforeRestart = false,
         .openedAfter = "metdata.bmt", .reset = false},
        {.name = "chosen and spoilt", .choose = "other/metdata.bmt", .spoilBeforeRestart = true,
         .openedAfter = "", .reset = true},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder / "other");
        MakeBase(folder / "other" / "metdata.bmt");
        WriteText(folder / "vdwin.ini", "[General Options]\r\nIntroOff=1\r\n\r\n");
        ASSERT_EQ(Start(), -1) << c.name;
        if (*c.choose) {
            services.fileDialogs->Expect((folder / c.choose).string());
            app->CmMetDataFile();
        }
        app.reset();  // a normal end
        const std::string ini = ReadAll(folder / "vdwin.ini");
        EXPECT_EQ(ini.find("[Met-Data Library]\r\nDefaultBase=other/metdata.bmt\r\n") != std::string::npos,
                  *c.choose != '\0')
            << c.name << "\n" << ini;
        EXPECT_NE(ini.find("[General Options]"), std::string::npos) << c.name;

        if (c.spoilBeforeRestart) {
            WriteText(folder / "other" / "metdata.bmt", "no longer a base");
            // The common directory followed the chosen file, so its metdata.bmt is the same
            // spoilt file: the user is asked, as for any unusable base.
            services.messageBoxes->Expect(fw::IDYES, "is empty or invalid");
            services.fileDialogs->Expect((folder / "metdata.bmt").string());
        }
        ASSERT_EQ(Start(), -1) << c.name;
        EXPECT_EQ(app->IsMetDbReset(), c.reset) << c.name;
        EXPECT_TRUE(getMetDatabase()->isValid()) << c.name;
        const std::string opened = *c.openedAfter ? c.openedAfter : (folder / "metdata.bmt").string();
        EXPECT_EQ(getMetDataFileName(), opened) << c.name;
        app.reset();
        services.Reset();
    }
}

// A working folder copied elsewhere after a normal end reads and writes its own species,
// scenario, met-data and selection files, never those of the folder it was copied from.
TEST_F(StartUp, ACopiedWorkingFolderUsesOnlyItsOwnFiles)
{
    const fs::path data = fs::path(VELDRIX_SOURCE_DIR) / "data";
    VELDRIX_NEEDS_DEFAULT_DATA("metdata.bmt");
    const fs::path original = folder / "original";
    const fs::path copy = folder / "copy";
    fs::copy(data, original, fs::copy_options::recursive);
    fs::create_directories(original / "alt");
    fs::copy_file(original / "metdata.bmt", original / "alt" / "metdata.bmt");

    // A first run in the original folder: the met-data file of its sub-folder is chosen; that
    // folder has no selections, maps or weather files, so the program keeps its own.
    fs::current_path(original);
    services.OnModal("DLG_INTRO", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
    ASSERT_EQ(Start(), -1);
    services.fileDialogs->Expect((original / "alt" / "metdata.bmt").string());
    services.messageBoxes->Expect(fw::IDOK, "goes on using these folders");
    app->CmMetDataFile();
    const std::string shown = services.messageBoxes->Shown().back().text;
    EXPECT_NE(shown.find((original / "sel").string()), std::string::npos) << shown;
    EXPECT_EQ(GetOptions()->SelDirectory, (original / "sel").string());
    app.reset();

    fs::copy(original, copy, fs::copy_options::recursive);
    fs::remove_all(original);
    fs::current_path(copy);
    services.OnModal("DLG_INTRO", [](fw::Dialog& d) { d.PressButton(fw::IDOK); });
    ASSERT_EQ(Start(), -1);  // no question: every file is found in the copy
    const TGlobalOptions* options = GetOptions();
    auto inCopy = [&](const std::string& name) {
        const fs::path resolved = fs::weakly_canonical(fs::absolute(name));
        return resolved.string().rfind(fs::weakly_canonical(copy).string() + "/", 0) == 0;
    };
    EXPECT_TRUE(getMetDatabase()->isValid());
    for (const std::string& name : {std::string(getMetDataFileName()), std::string(options->Specfile),
                                   std::string(options->ScenFile), std::string(options->SelDirectory),
                                   std::string(options->MapDirectory), std::string(options->DatDirectory)}) {
        EXPECT_TRUE(inCopy(name)) << name;
        EXPECT_TRUE(fs::exists(name)) << name;
    }
    EXPECT_EQ(fs::weakly_canonical(getMetDataFileName()), fs::weakly_canonical(copy / "alt" / "metdata.bmt"));
    app.reset();
    EXPECT_FALSE(fs::exists(original)) << "nothing was written into the folder copied from";
}
