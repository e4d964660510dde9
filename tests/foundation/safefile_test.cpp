// Tests of the safe writer: replacement, kept permissions and links, and failures that leave the
// old file intact without temporary files.
#include "foundation/safefile.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "tests/support/otherprocesssave.h"
#include "tests/support/testfiles.h"

namespace {

using testfiles::FileSizeLimit;
using testfiles::ReadFile;
using testfiles::TempDir;
using testfiles::WriteFile;
namespace fs = std::filesystem;

int FileCount(const std::string& folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class SafeFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir / "species.par";
};

// The saves of these tests name their temporary files from the start, as on a file system that
// makes no unnamed files (and as every save does for the moment before its rename).
class NamedTemporaryTest : public SafeFileTest {
protected:
    NamedTemporaryTest() { AllowUnnamedTemporaryFiles(false); }
    ~NamedTemporaryTest() override { AllowUnnamedTemporaryFiles(true); }
};

TEST_F(SafeFileTest, CreatesAndReplacesFiles) {
    std::string error = "stale";
    ASSERT_TRUE(WriteFileSafely(file, "first", &error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(ReadFile(file), "first");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteFileSafely(file, std::string("second\r\n\0", 9)));
    EXPECT_EQ(ReadFile(file), std::string("second\r\n\0", 9));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ASSERT_TRUE(WriteFileSafely(file, ""));
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_EQ(FileCount(dir.path()), 1);
}

TEST_F(SafeFileTest, ALinkStaysALink) {
    testfiles::InFolder working(dir.path());
    fs::create_directory(dir / "param");
    std::string target = dir / "param/real.ini";
    WriteFile(target, "old");
    std::string link = dir / "vdwin.ini";
    fs::create_symlink("param/real.ini", link);
    ASSERT_TRUE(WriteFileSafely(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "new");
    // A relative name of the link is followed the same way.
    ASSERT_TRUE(WriteFileSafely("vdwin.ini", "newer"));
    EXPECT_EQ(ReadFile(target), "newer");
}

TEST_F(SafeFileTest, ALinkLeadingOutOfTheWorkingFolderOrToNoFileIsRefused) {
    TempDir elsewhere;
    WriteFile(elsewhere / "kept.par", "kept");
    fs::create_directory(dir / "data");
    fs::create_directory(dir / "data/param");
    WriteFile(dir / "outside.par", "outside");
    testfiles::InFolder working(dir / "data");
    struct Case {
        const char* why;
        std::string target;
    };
    const Case cases[] = {
        {.why = "a file in another folder", .target = elsewhere / "kept.par"},
        {.why = "a file beside the working folder", .target = dir / "outside.par"},
        {.why = "the same file by a relative name", .target = "../../outside.par"},
        {.why = "a link that leads nowhere", .target = dir / "data/param/missing.par"},
        {.why = "a folder", .target = dir / "data/param"},
        {.why = "a device", .target = "/dev/null"},
    };
    for (const Case& c : cases) {
        const std::string link = dir / "data/param/species.par";
        fs::remove(link);
        fs::create_symlink(c.target, link);
        std::string error;
        EXPECT_FALSE(WriteFileSafely(link, "new", &error)) << c.why;
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << c.why << ": " << error;
        EXPECT_TRUE(fs::is_symlink(link)) << c.why;
        EXPECT_EQ(FileCount(dir / "data/param"), 1) << c.why;
    }
    EXPECT_EQ(ReadFile(elsewhere / "kept.par"), "kept");
    EXPECT_EQ(ReadFile(dir / "outside.par"), "outside");
    EXPECT_FALSE(fs::exists(dir / "data/param/missing.par"));
}

TEST_F(SafeFileTest, FailuresKeepTheOldFileAndLeaveNoTemporaryFile) {
    WriteFile(file, "old contents");
    fs::create_directory(dir / "folder");
    WriteFile(dir / "plain", "x");
    struct Case { std::string path; const char* why; };
    const Case cases[] = {
        {dir / "folder", "a folder in the way"},
        {dir / "missing/out.txt", "the folder does not exist"},
        {dir / "plain/out.txt", "a file where a folder should be"},
        {"", "no name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileSafely(c.path, "new", &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    {
        FileSizeLimit limit(4);
        std::string error;
        EXPECT_FALSE(WriteFileSafely(file, "new contents that do not fit", &error));
        EXPECT_NE(error.find("species.par"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(file), "old contents");
    EXPECT_EQ(FileCount(dir.path()), 3);  // species.par, folder, plain
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

// A file anyone may write, in a folder that may not be written to. Folder permissions do not bind
// the superuser: as root the guard makes the write as nobody.
TEST_F(SafeFileTest, ReadOnlyFolderFails) {
    WriteFile(file, "old");
    ::chmod(file.c_str(), 0666);
    std::string error;
    {
        testfiles::ReadOnlyPath readOnly(dir.path());
        ASSERT_TRUE(readOnly.effective());
        EXPECT_FALSE(WriteFileSafely(file, "new", &error));
    }
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_NE(error.find("species.par"), std::string::npos) << error;
    EXPECT_NE(error.find("the folder cannot be written to"), std::string::npos) << error;
    EXPECT_EQ(FileCount(dir.path()), 1);
}

// A folder without any write permission bit is protected from every user, the superuser too: no
// save and no file of the program's own is made in it.
TEST_F(SafeFileTest, AFolderWithoutWritePermissionRefusesEveryUser) {
    fs::create_directory(dir / "kept");
    const std::string kept = dir / "kept";
    const std::string inside = dir / "kept/species.par";
    WriteFile(inside, "old");
    ::chmod(inside.c_str(), 0666);
    for (mode_t mode : {0555, 0500, 0111, 0000}) {
        SCOPED_TRACE(mode);
        ::chmod(kept.c_str(), mode);
        std::string error;
        EXPECT_FALSE(WriteFileSafely(inside, "new", &error));
        EXPECT_NE(error.find("the folder cannot be written to"), std::string::npos) << error;
        EXPECT_FALSE(WriteFileSafely(dir / "kept/new.txt", "new", &error));
        EXPECT_NE(error.find("the folder cannot be written to"), std::string::npos) << error;
        EXPECT_FALSE(CreateNewFile(dir / "kept/cc0.ccc"));
        ::chmod(kept.c_str(), 0755);
        EXPECT_EQ(ReadFile(inside), "old");
        EXPECT_EQ(FileCount(kept), 1);
    }
    // One write permission bit is enough for the user it lets in.
    ::chmod(kept.c_str(), 0700);
    EXPECT_TRUE(WriteFileSafely(inside, "new"));
    EXPECT_EQ(ReadFile(inside), "new");
}

// A file without any write permission bit is protected from every user, the superuser too.
TEST_F(SafeFileTest, ReadOnlyFileIsNotReplaced) {
    WriteFile(file, "old");
    for (mode_t mode : {0444, 0400, 0000}) {
        SCOPED_TRACE(mode);
        ::chmod(file.c_str(), mode);
        std::string error;
        EXPECT_FALSE(WriteFileSafely(file, "new", &error));
        EXPECT_NE(error.find("read-only"), std::string::npos) << error;
        SafeFileWriter writer(file);
        writer << "streamed";
        EXPECT_FALSE(writer.Commit());
        ::chmod(file.c_str(), 0600);
        EXPECT_EQ(ReadFile(file), "old");
        EXPECT_EQ(FileCount(dir.path()), 1);
    }
}

// A write that would be refused is told before any of it is made, with the reason the write
// itself gives; the file and its folder stay as they were, whichever kind of temporary file the
// file system makes.
TEST_F(SafeFileTest, AWriteRefusalIsToldAsTheWriteWouldTellItAndChangesNothing) {
    TempDir elsewhere;
    WriteFile(elsewhere / "kept.par", "kept");
    fs::create_directory(dir / "data");
    testfiles::InFolder working(dir / "data");
    const std::string folder = dir / "data/param";
    const std::string name = folder + "/species.par";
    struct Case {
        const char* why;
        void (*make)(const std::string& name, const std::string& outside);
        const char* reason;  // "": the write can be made
    };
    const Case cases[] = {
        {.why = "a file of the user's",
         .make = [](const std::string& file, const std::string&) { WriteFile(file, "old"); },
         .reason = ""},
        {.why = "no file yet", .make = [](const std::string&, const std::string&) {}, .reason = ""},
        {.why = "a link to a file inside the working folder",
         .make =
             [](const std::string& file, const std::string&) {
                 WriteFile(file + ".real", "old");
                 fs::create_symlink("species.par.real", file);
             },
         .reason = ""},
        {.why = "a read-only file",
         .make =
             [](const std::string& file, const std::string&) {
                 WriteFile(file, "old");
                 ::chmod(file.c_str(), 0444);
             },
         .reason = "the file is read-only"},
        {.why = "a link to a file outside the working folder",
         .make = [](const std::string& file, const std::string& outside) { fs::create_symlink(outside, file); },
         .reason = "it is a symbolic link to a file outside the working folder"},
        {.why = "a folder without any write permission",
         .make =
             [](const std::string& file, const std::string&) {
                 WriteFile(file, "old");
                 ::chmod(FolderOf(file).c_str(), 0555);
             },
         .reason = "the folder cannot be written to"},
    };
    for (bool unnamed : {true, false}) {
        AllowUnnamedTemporaryFiles(unnamed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why) + (unnamed ? "" : ", named temporary files"));
            fs::create_directory(folder);
            c.make(name, elsewhere / "kept.par");
            const std::string before = fs::exists(name) ? ReadFile(name) : std::string("(none)");
            const int files = FileCount(folder);
            const std::string refusal = WriteRefusal(name, AtLink::FollowInsideWorkingFolder, OwnFile::Species);
            EXPECT_EQ(FileCount(folder), files);
            EXPECT_EQ(fs::exists(name) ? ReadFile(name) : std::string("(none)"), before);
            if (!*c.reason) {
                EXPECT_EQ(refusal, "");
            } else {
                EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
                EXPECT_EQ(refusal.rfind("Cannot write \"" + name + "\": ", 0), 0u) << refusal;
                std::string error;
                EXPECT_FALSE(WriteFileSafely(name, "new", &error, AtLink::FollowInsideWorkingFolder, OwnFile::Species));
                EXPECT_EQ(error, refusal);
            }
            ::chmod(folder.c_str(), 0755);
            fs::remove_all(folder);
        }
    }
    AllowUnnamedTemporaryFiles(true);
    EXPECT_EQ(ReadFile(elsewhere / "kept.par"), "kept");
}

// The temporary name is short whatever the name: a name of up to the longest a folder holds is
// saved, a longer one is refused with that reason, and while a save is under way its temporary
// file is the one hidden file beside the name.
TEST_F(NamedTemporaryTest, NamesUpToTheLongestAFolderHoldsAreSaved) {
    const struct {
        std::size_t length;
        bool saved;
    } cases[] = {{.length = 200, .saved = true},
                 {.length = 243, .saved = true},
                 {.length = 255, .saved = true},
                 {.length = 256, .saved = false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name = std::string(c.length - 4, 'n') + ".txt";
        const std::string path = dir / name;
        std::string error;
        if (c.saved) {
            WriteFile(path, "old");
            SafeFileOutput output(path);
            ASSERT_TRUE(output.Write("new"));
            std::vector<std::string> hidden;
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                const std::string leaf = entry.path().filename().string();
                if (leaf[0] == '.') hidden.push_back(leaf);
            }
            ASSERT_EQ(hidden.size(), 1u);
            EXPECT_LE(hidden[0].size(), 120u) << hidden[0];
            EXPECT_EQ(hidden[0].rfind("." + name.substr(0, 64) + ".", 0), 0u) << hidden[0];
            EXPECT_NE(hidden[0].find(".veldrix-save-"), std::string::npos) << hidden[0];
            ASSERT_TRUE(output.Commit(&error)) << error;
            EXPECT_EQ(ReadFile(path), "new");
            fs::remove(path);
        } else {
            EXPECT_FALSE(WriteFileSafely(path, "new", &error));
            EXPECT_NE(error.find("the name is longer than the 255 bytes a file name may have there"), std::string::npos)
                << error;
        }
    }
    EXPECT_EQ(FileCount(dir.path()), 0);
}

// The temporary files of the safe writer in folder: hidden names that carry its mark.
std::vector<std::string> TemporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string leaf = entry.path().filename().string();
        if (leaf.find(".veldrix-save-") != std::string::npos) names.push_back(leaf);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A temporary name with the process number in it replaced by this process's (and a count this
// process does not reach): what an earlier process of the same number left.
std::string WithThisProcess(const std::string& temporary) {
    const std::size_t numbers = temporary.find(".veldrix-save-") + 14;
    return temporary.substr(0, numbers) + std::to_string(::getpid()) + "-999999";
}

// A save killed midway leaves its temporary file; the next save of that name removes it once no
// process holds it, also when an earlier process of this one's number left it, and never a file
// of another name or of the user, nor a save of the name under way here.
TEST_F(NamedTemporaryTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
    WriteFile(file, "old");
    testfiles::SaveInAnotherProcess running(file);
    ASSERT_TRUE(running.Started());
    ASSERT_EQ(TemporaryFiles(dir.path()).size(), 1u);
    const std::string leftover = TemporaryFiles(dir.path())[0];
    // The user's own files, one of them named like a leftover of another name, and a link under a
    // leftover's name.
    const std::string otherName = "." + std::string("species.pa") + leftover.substr(leftover.find(".veldrix-save-"));
    WriteFile(dir / otherName, "user");
    WriteFile(dir / ".species.par.tmp-1-0", "user");
    WriteFile(dir / "notes.txt", "user");
    ASSERT_TRUE(WriteFileSafely(file, "while it runs"));
    EXPECT_TRUE(fs::exists(dir / leftover)) << "a save under way keeps its file";
    running.Kill();
    ASSERT_TRUE(fs::exists(dir / leftover));
    const std::string planted = leftover.substr(0, leftover.rfind('-')) + "-99";
    fs::create_symlink("notes.txt", dir / planted);
    // A leftover of an earlier process that had this process's number.
    const std::vector<std::string> before = TemporaryFiles(dir.path());
    ASSERT_TRUE(testfiles::KillASaveMidway(file));
    std::vector<std::string> made;
    for (const std::string& name : TemporaryFiles(dir.path()))
        if (std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
    ASSERT_EQ(made.size(), 1u);
    const std::string earlier = WithThisProcess(made[0]);
    fs::rename(dir / made[0], dir / earlier);
    SafeFileOutput here(file);
    ASSERT_TRUE(here.Write("here"));

    ASSERT_TRUE(WriteFileSafely(file, "after"));
    EXPECT_FALSE(fs::exists(dir / leftover));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / planted)));
    EXPECT_FALSE(fs::exists(dir / earlier)) << "left by an earlier process of this number";
    EXPECT_EQ(ReadFile(file), "after");
    EXPECT_EQ(ReadFile(dir / otherName), "user");
    EXPECT_EQ(ReadFile(dir / ".species.par.tmp-1-0"), "user");
    EXPECT_EQ(ReadFile(dir / "notes.txt"), "user");
    ASSERT_TRUE(here.Commit()) << "the save under way here keeps its file";
    EXPECT_EQ(ReadFile(file), "here");
}

// The sweep at start-up removes what killed saves of any name left in the folder, and keeps the
// saves under way (in another process or in this one) and the user's files.
TEST_F(NamedTemporaryTest, TheSweepOfAFolderRemovesWhatKilledSavesOfEveryNameLeft) {
    const std::string settings = dir / "vdwin.ini";
    const std::string scenarios = dir / "scenario.par";
    for (const std::string& path : {file, settings, scenarios}) WriteFile(path, "old");
    ASSERT_TRUE(testfiles::KillASaveMidway(file));
    ASSERT_TRUE(testfiles::KillASaveMidway(settings));
    const std::vector<std::string> killed = TemporaryFiles(dir.path());
    ASSERT_EQ(killed.size(), 2u);
    const std::string planted = killed[0].substr(0, killed[0].rfind('-')) + "-99";
    fs::create_symlink("vdwin.ini", dir / planted);
    testfiles::SaveInAnotherProcess running(scenarios);
    ASSERT_TRUE(running.Started());
    SafeFileOutput here(settings);
    ASSERT_TRUE(here.Write("here"));
    const std::vector<std::string> underWay = [&] {
        std::vector<std::string> names;
        for (const std::string& name : TemporaryFiles(dir.path()))
            if (std::find(killed.begin(), killed.end(), name) == killed.end() && name != planted) names.push_back(name);
        return names;
    }();
    ASSERT_EQ(underWay.size(), 2u);
    // Names that only look like the writer's.
    const std::string mark = killed[0].substr(killed[0].find(".veldrix-save-"));
    const std::string users[] = {".notes" + mark, "notes" + killed[0], killed[0].substr(0, killed[0].rfind('-')) + "-x",
                                 killed[0] + ".txt"};
    for (const std::string& name : users) WriteFile(dir / name, "user");

    RemoveLeftoverTemporaries(dir.path());
    for (const std::string& name : killed) EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / planted)));
    for (const std::string& name : underWay) EXPECT_TRUE(fs::exists(dir / name)) << name;
    for (const std::string& name : users) EXPECT_EQ(ReadFile(dir / name), "user") << name;
    for (const std::string& path : {file, settings, scenarios}) EXPECT_EQ(ReadFile(path), "old");
    ASSERT_TRUE(here.Commit());
    EXPECT_EQ(ReadFile(settings), "here");
    // Once killed, the other process's save is a leftover too.
    running.Kill();
    RemoveLeftoverTemporaries(dir.path());
    std::vector<std::string> kept(std::begin(users), std::end(users));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(TemporaryFiles(dir.path()), kept);
}

// Two processes saving one name, each sweeping the other's leftovers as every save does, and a
// third sweeping the whole folder without pause: a save under way is never taken, so none fails.
TEST_F(SafeFileTest, SavesOfOneNameInTwoProcessesBesideASweepAllSucceed) {
    WriteFile(file, "old");
    constexpr int kSaves = 50;
    const pid_t sweeper = ::fork();
    ASSERT_GE(sweeper, 0);
    if (sweeper == 0) {
        for (;;) RemoveLeftoverTemporaries(dir.path());
    }
    pid_t writers[2];
    for (pid_t& writer : writers) {
        writer = ::fork();
        if (writer == 0) {
            int failed = 0;
            for (int i = 0; i < kSaves; ++i) failed += WriteFileSafely(file, "saved " + std::to_string(i)) ? 0 : 1;
            ::_exit(std::min(failed, 100));
        }
    }
    int failed = 0;
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status));
        failed += WEXITSTATUS(status);
    }
    ::kill(sweeper, SIGKILL);
    ::waitpid(sweeper, nullptr, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ReadFile(file).rfind("saved ", 0), 0u);
    EXPECT_EQ(FileCount(dir.path()), 1);
}

// A file of the program's own takes the place of a link: the link is replaced, never written
// through, wherever it leads.
// Files of the program's own for a moment go in a sweep unless held: a hold is on the file under
// the name when it was made, so a file the safe writer replaced since needs a new one.
TEST_F(SafeFileTest, ASweepOfOwnFilesTakesOnlyThoseNoOneHolds) {
    const auto mine = [](std::string_view name) { return name.substr(0, 3) == "own"; };
    for (const char* name : {"own1", "own2", "own3", "user"}) WriteFile(dir / name, name);
    fs::create_symlink(dir / "user", dir / "own4");
    fs::create_directory(dir / "own5");
    FileHold held(dir / "own1");
    ASSERT_TRUE(held.Held());
    FileHold replaced(dir / "own2");
    ASSERT_TRUE(WriteFileSafely(dir / "own2", "new", nullptr, AtLink::Replace));
    RemoveUnheldFiles(dir.path(), mine);
    EXPECT_EQ(ReadFile(dir / "own1"), "own1");
    EXPECT_FALSE(fs::exists(dir / "own2"));
    EXPECT_FALSE(fs::exists(dir / "own3"));
    EXPECT_FALSE(fs::is_symlink(dir / "own4"));
    EXPECT_EQ(ReadFile(dir / "user"), "user");
    EXPECT_TRUE(fs::is_directory(dir / "own5"));
    // Neither a link nor anything but a regular file is held.
    fs::create_symlink(dir / "user", dir / "own6");
    EXPECT_FALSE(FileHold(dir / "own6").Held());
    EXPECT_FALSE(FileHold(dir / "own5").Held());
    EXPECT_FALSE(FileHold(dir / "missing").Held());
}

// A folder of the program's own for a moment that a killed process left goes in a sweep with the
// files made in it; a folder held, one without the program's mark (the user's, whatever its name)
// and anything else in a marked folder stay.
TEST_F(SafeFileTest, ASweepOfHeldFoldersTakesOnlyTheMarkedAndWhatWasMadeInThem) {
    const std::vector<std::string> made{"doc.pdf"};
    // A folder made and filled by a process that is then killed; its name, the folder's last part.
    const auto leftByAKilledProcess = [&] {
        std::string name(32, '\0');
        int ends[2];
        if (::pipe(ends) != 0) return std::string();
        testfiles::HeldInAnotherProcess killed([&](auto tell) {
            HeldFolder folder(dir.path(), "own-", made);
            WriteFile(folder.FilePath("doc.pdf"), "document");
            const std::string leaf = fs::path(folder.Path()).filename().string();
            if (::write(ends[1], leaf.data(), leaf.size()) < 0) ::_exit(1);
            tell(1);
        });
        const ssize_t got = ::read(ends[0], name.data(), name.size());
        ::close(ends[0]);
        ::close(ends[1]);
        name.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return name;
    };
    const struct {
        const char* what;
        std::string folder;    // under dir
        const char* userFile;  // a file the user put in it, or none
        bool removed;
    } cases[] = {
        {.what = "left by a killed process", .folder = leftByAKilledProcess(), .userFile = nullptr, .removed = true},
        {.what = "left, with a file of the user's",
         .folder = leftByAKilledProcess(),
         .userFile = "notes.txt",
         .removed = false},
        {.what = "the user's, of such a name", .folder = "own-drafts", .userFile = "notes.txt", .removed = false},
        {.what = "the user's, with a file of a mark's name",
         .folder = "own-report",
         .userFile = ".veldrix-folder",
         .removed = false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.folder.size(), 10u) << c.what;
        fs::create_directories(dir / c.folder);
        if (c.userFile) WriteFile(dir / (c.folder + "/" + c.userFile), "the user's");
    }
    const HeldFolder held(dir.path(), "own-", made);
    WriteFile(held.FilePath("doc.pdf"), "being printed");
    EXPECT_EQ(held.FilePath("other.pdf"), "");

    RemoveUnheldFolders(dir.path(), "own-", made);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fs::exists(dir / c.folder), !c.removed);
        if (c.userFile) {
            EXPECT_EQ(ReadFile(dir / (c.folder + "/" + c.userFile)), "the user's");
        }
        EXPECT_FALSE(fs::exists(dir / (c.folder + "/doc.pdf")));
    }
    EXPECT_EQ(ReadFile(held.FilePath("doc.pdf")), "being printed");
}

TEST_F(SafeFileTest, AnOwnFileReplacesALink) {
    testfiles::InFolder working(dir.path());
    fs::create_directory(dir / "param");
    fs::create_directory(dir / "map");
    WriteFile(dir / "param/species.par", "species");
    WriteFile(dir / "vdwin.ini", "settings");
    fs::create_symlink("../param/species.par", dir / "map/vdwin.ucd");
    fs::create_symlink("../vdwin.ini", dir / "map/vdwin.map");
    fs::create_symlink("../missing", dir / "map/gone.tmp");
    for (const char* name : {"map/vdwin.ucd", "map/vdwin.map", "map/gone.tmp"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(WriteFileSafely(dir / name, "own", &error, AtLink::Replace)) << error;
        EXPECT_FALSE(fs::is_symlink(dir / name));
        EXPECT_EQ(ReadFile(dir / name), "own");
    }
    EXPECT_EQ(ReadFile(dir / "param/species.par"), "species");
    EXPECT_EQ(ReadFile(dir / "vdwin.ini"), "settings");
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(RemoveOwnFile(dir / "map/vdwin.ucd"));
    EXPECT_FALSE(RemoveOwnFile(dir / "map")) << "a folder is never removed";
    EXPECT_TRUE(fs::is_directory(dir / "map"));
    // A new own file is made only where nothing is.
    EXPECT_TRUE(CreateNewFile(dir / "map/cc0.ccc"));
    EXPECT_FALSE(CreateNewFile(dir / "map/cc0.ccc"));
    fs::create_symlink("../vdwin.ini", dir / "map/cc1.ccc");
    EXPECT_FALSE(CreateNewFile(dir / "map/cc1.ccc"));
    EXPECT_EQ(ReadFile(dir / "vdwin.ini"), "settings");
}

TEST_F(SafeFileTest, StreamingWriterCommitsOnlyOnCommit) {
    WriteFile(file, "old");
    {
        SafeFileWriter writer(file);
        writer << "never committed";
    }
    EXPECT_EQ(ReadFile(file), "old");
    {
        SafeFileWriter writer(file);
        writer << "dropped";
        writer.Abandon();
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(ReadFile(file), "old");

    SafeFileWriter writer(file);
    writer << "line " << 1 << "\r\n";
    writer.Write("raw");
    writer.Stream() << '!';
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    EXPECT_EQ(ReadFile(file), "line 1\r\nraw!");
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(writer.Error().empty());

    SafeFileWriter failing(dir / "missing/x.txt");
    failing << "x";
    EXPECT_FALSE(failing.Commit());
    EXPECT_NE(failing.Error().find("x.txt"), std::string::npos);
}

TEST_F(SafeFileTest, OutputWrittenInPiecesReplacesTheFileOnlyWhenCommitted) {
    WriteFile(file, "old");
    {
        SafeFileOutput output(file);
        EXPECT_TRUE(output.Write("never "));
        EXPECT_TRUE(output.Write("committed"));
    }
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(FileCount(dir.path()), 1) << "no temporary file is left";

    SafeFileOutput output(file);
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string piece = "line " + std::to_string(i) + "\r\n";
        ASSERT_TRUE(output.Write(piece));
        expected += piece;
    }
    EXPECT_EQ(ReadFile(file), "old") << "the old file stands while the new one is written";
    std::string error = "stale";
    ASSERT_TRUE(output.Commit(&error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(ReadFile(file), expected);
    EXPECT_FALSE(output.Commit(&error));
    EXPECT_FALSE(output.Write("more"));
    EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(SafeFileTest, OutputThatFailsMidwayKeepsTheOldFile) {
    WriteFile(file, "old contents");
    std::string error;
    {
        FileSizeLimit limit(100);
        SafeFileOutput output(file);
        EXPECT_TRUE(output.Write(std::string(60, 'a')));
        EXPECT_FALSE(output.Write(std::string(60, 'b')));
        EXPECT_FALSE(output.Write("c")) << "nothing is written after a failure";
        EXPECT_FALSE(output.Commit(&error));
    }
    EXPECT_NE(error.find("species.par"), std::string::npos) << error;
    EXPECT_NE(error.find("writing failed"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(file), "old contents");
    EXPECT_EQ(FileCount(dir.path()), 1);

    SafeFileOutput nowhere(dir / "missing/out.txt");
    EXPECT_FALSE(nowhere.Write("x"));
    EXPECT_FALSE(nowhere.Commit(&error));
    EXPECT_NE(error.find("out.txt"), std::string::npos) << error;
}

TEST_F(SafeFileTest, StreamingWriterUsesTheCLocale) {
    testfiles::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is needed for this test";
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    {
        SafeFileWriter writer(file);
        writer << 1.5 << ' ' << 1234567;
        ASSERT_TRUE(writer.Commit());
    }
    std::locale::global(previous);
    EXPECT_EQ(ReadFile(file), "1.5 1234567");
}

}  // namespace

namespace {

// A save killed while it writes leaves nothing beside the name: its content is in a file without
// a name until its rename.
TEST_F(SafeFileTest, ASaveKilledWhileItWritesLeavesNothing) {
    WriteFile(file, "old");
    testfiles::HeldInAnotherProcess killed([this](auto tell) {
        SafeFileOutput output(file);
        output.Write("never committed");
        tell(1);
    });
    killed.Kill();
    EXPECT_EQ(FileCount(dir.path()), 1);
    EXPECT_EQ(ReadFile(file), "old");
}

// The outcome of a save by another user: whether it saved, and the reason it gave when not.
struct SaveAsUser {
    bool saved = false;
    std::string error;
};

SaveAsUser SaveAs(const std::string& path, uid_t user, gid_t group, const std::vector<gid_t>& groups) {
    const std::string told = testfiles::ToldByAnotherProcess([&] {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            return std::string();
        std::string error;
        return WriteFileSafely(path, "new", &error) ? std::string("y") : "n" + error;
    });
    return {.saved = told == "y", .error = told.empty() ? std::string() : told.substr(1)};
}

// A save keeps the replaced file's owner and group where the saver may give them; where the group
// cannot be kept and its members would lose the write, the old file is kept and the cause told.
TEST_F(SafeFileTest, ASaveKeepsTheOwnerAndGroupItMayGive) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
    ::chmod(dir.path().c_str(), 0777);
    constexpr uid_t kOwner = 1234;
    constexpr gid_t kGroup = 4321;
    const struct {
        const char* why;
        uid_t saver;
        std::vector<gid_t> groups;
        mode_t mode;
        bool saved;
        uid_t owner;
        gid_t group;
        const char* reason;
    } cases[] = {
        {.why = "the superuser",
         .saver = 0,
         .groups = {0},
         .mode = 0644,
         .saved = true,
         .owner = kOwner,
         .group = kGroup,
         .reason = ""},
        {.why = "a member of the group",
         .saver = 65534,
         .groups = {kGroup},
         .mode = 0664,
         .saved = true,
         .owner = 65534,
         .group = kGroup,
         .reason = ""},
        {.why = "the owner outside the group",
         .saver = kOwner,
         .groups = {},
         .mode = 0664,
         .saved = false,
         .owner = kOwner,
         .group = kGroup,
         .reason = "the new file cannot be given the old one's group 4321, whose members could then no longer write "
                   "it (Operation not permitted)"},
        {.why = "anyone may write it",
         .saver = 65534,
         .groups = {},
         .mode = 0666,
         .saved = true,
         .owner = 65534,
         .group = 65534,
         .reason = ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteFile(file, "old");
        ASSERT_EQ(::chown(file.c_str(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        const SaveAsUser result = SaveAs(file, c.saver, c.saver == 0 ? 0 : 65534, c.groups);
        EXPECT_EQ(result.saved, c.saved) << result.error;
        EXPECT_EQ(result.error, c.saved ? std::string() : "Cannot write \"" + file + "\": " + c.reason);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(ReadFile(file), c.saved ? "new" : "old");
        EXPECT_EQ(FileCount(dir.path()), 1);
    }
}

// No write reaches one of the program's own files by any name unless it is the write of that file:
// not by its name, a link to its folder, a chain of links, nor a link swapped in after the check.
TEST_F(SafeFileTest, NoWriteReachesAnOwnFileOfAnotherKind) {
    fs::create_directory(dir / "param");
    fs::create_directory(dir / "mine");
    const std::string species = dir / "param/species.par";
    WriteFile(species, "species");
    testfiles::InFolder working(dir.path());
    const std::string real = fs::canonical(species).string();
    SetOwnFileTeller([real](const std::string& target, OwnFile writing) {
        return target == real && writing != OwnFile::Species ? OwnFileTold{"the species file", real} : OwnFileTold();
    });
    fs::create_directory_symlink("param", dir / "pl");
    fs::create_symlink("pl/species.par", dir / "first");
    fs::create_symlink("first", dir / "second");
    const char* refusal = "one of the program's own files";
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {.name = "param/species.par", .reason = "it is the species file \"param/species.par\""},
        {.name = "pl/species.par", .reason = "it is the species file \"param/species.par\""},
        {.name = "param/../pl/species.par", .reason = "it is the species file \"param/species.par\""},
        {.name = "second", .reason = "it is a symbolic link to the species file \"param/species.par\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OwnFileRefusal(c.name), std::string(c.reason) + ", " + refusal);
        std::string error;
        EXPECT_FALSE(WriteFileSafely(c.name, "table", &error));
        EXPECT_EQ(error, "Cannot write \"" + std::string(c.name) + "\": " + c.reason + ", " + refusal);
        EXPECT_EQ(OwnFileRefusal(c.name, OwnFile::Species), "");
    }
    EXPECT_EQ(ReadFile(species), "species");
    EXPECT_TRUE(
        WriteFileSafely("pl/species.par", "saved", nullptr, AtLink::FollowInsideWorkingFolder, OwnFile::Species));
    EXPECT_EQ(ReadFile(species), "saved");

    // A link swapped in once the write has begun leads it nowhere else.
    fs::remove("pl");
    fs::create_directory_symlink("mine", "pl");
    SafeFileOutput output("pl/species.par");
    ASSERT_TRUE(output.Write("table"));
    fs::remove("pl");
    fs::create_directory_symlink("param", "pl");
    EXPECT_TRUE(output.Commit());
    EXPECT_EQ(ReadFile(species), "saved");
    EXPECT_EQ(ReadFile(dir / "mine/species.par"), "table");
    SetOwnFileTeller({});
}

}  // namespace
