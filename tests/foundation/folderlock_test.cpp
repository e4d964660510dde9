// Tests of the working folder's lock: one holder at a time, within a process and between
// processes, a killed holder's lock taken over, and folders where no lock can be made.
#include "foundation/folderlock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/lockfiles.h"
#include "tests/support/otherprocesslock.h"
#include "tests/support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using State = FolderLock::State;
using testfiles::TempDir;

TEST(FolderLock, OneHolderAtATimeAndTheFileGoesWithTheLastOne) {
    TempDir dir;
    const std::string lockFile = dir / FolderLock::kFileName;
    auto first = std::make_unique<FolderLock>(dir.path());
    EXPECT_EQ(first->GetState(), State::Held);
    EXPECT_TRUE(fs::is_regular_file(lockFile));
    {
        // A second lock in the same process is another copy as well; it leaves the file alone.
        FolderLock second(dir.path());
        EXPECT_EQ(second.GetState(), State::HeldByAnother);
        // The same folder by another name.
        FolderLock third(dir.path() + "/.");
        EXPECT_EQ(third.GetState(), State::HeldByAnother);
    }
    EXPECT_TRUE(fs::is_regular_file(lockFile));
    first.reset();
    EXPECT_FALSE(fs::exists(lockFile));
    FolderLock again(dir.path());
    EXPECT_EQ(again.GetState(), State::Held);
    // Another folder has a lock of its own.
    TempDir other;
    EXPECT_EQ(FolderLock(other.path()).GetState(), State::Held);
}

TEST(FolderLock, AnotherProcessHoldsItUntilItIsKilled) {
    TempDir dir;
    testfiles::FolderLockInAnotherProcess other(dir.path());
    ASSERT_TRUE(other.Held());
    EXPECT_EQ(FolderLock(dir.path()).GetState(), State::HeldByAnother);
    other.Kill();
    // The killed copy's file stays; its lock went with the process and is taken over.
    ASSERT_TRUE(fs::is_regular_file(dir / FolderLock::kFileName));
    FolderLock taken(dir.path());
    EXPECT_EQ(taken.GetState(), State::Held);
    testfiles::FolderLockInAnotherProcess later(dir.path());
    EXPECT_FALSE(later.Held());
}

// The copy that holds the folder writes itself into the lock file, and a copy that finds the
// folder held tells it from there: its process, its user where that is another, its computer. A
// file that tells no holder (an older copy's empty one, anything else) tells none.
TEST(FolderLock, TheHolderIsToldAsTheLockFileTellsIt) {
    char computer[256] = {};
    ASSERT_EQ(::gethostname(computer, sizeof computer - 1), 0);
    const std::string user = std::to_string(::geteuid());
    const struct {
        const char* what;
        std::optional<std::string> file;  // what the file holds; none: as the holder wrote it
        std::string holder;
    } cases[] = {
        {.what = "as the holder wrote it", .file = std::nullopt, .holder = "the other process"},
        {.what = "another computer", .file = "4242\nws1\n" + user + "\n", .holder = "process 4242 on the computer ws1"},
        {.what = "another user",
         .file = "4242\n" + std::string(computer) + "\n3999999\n",
         .holder = "process 4242 of the user 3999999 on this computer"},
        {.what = "empty", .file = "", .holder = ""},
        {.what = "a line short", .file = "4242\nws1\n", .holder = ""},
        {.what = "no number", .file = "-42\nws1\n" + user + "\n", .holder = ""},
        {.what = "a blank in the computer", .file = "4242\nws 1\n" + user + "\n", .holder = ""},
        {.what = "a line more", .file = "4242\nws1\n" + user + "\nmore\n", .holder = ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        testfiles::FolderLockInAnotherProcess other(dir.path());
        ASSERT_TRUE(other.Held());
        if (c.file) testfiles::WriteFile(dir / FolderLock::kFileName, *c.file);
        const FolderLock second(dir.path());
        EXPECT_EQ(second.GetState(), State::HeldByAnother);
        EXPECT_EQ(second.Holder(), c.holder == "the other process"
                                       ? "process " + std::to_string(other.Process()) + " on this computer"
                                       : c.holder);
    }
}

// Users of a shared folder meet at its lock whoever made the lock file.
TEST(FolderLock, AnotherUserMeetsTheLock) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can start a process as another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    {
        FolderLock mine(dir.path());
        ASSERT_EQ(mine.GetState(), State::Held);
        testfiles::FolderLockInAnotherProcess theirs(dir.path(), 65534);
        EXPECT_FALSE(theirs.Held());
    }
    testfiles::FolderLockInAnotherProcess theirs(dir.path(), 65534);
    ASSERT_TRUE(theirs.Held());
    EXPECT_EQ(FolderLock(dir.path()).GetState(), State::HeldByAnother);
    theirs.Kill();
    EXPECT_EQ(FolderLock(dir.path()).GetState(), State::Held);
}

// Where no lock file can be made, there is no lock and nothing is made; a lock file that a killed
// copy left in a folder made read-only since is still locked.
TEST(FolderLock, FoldersWhereNoLockCanBeMade) {
    TempDir dir;
    fs::create_directory(dir / "readonly");
    ::chmod((dir / "readonly").c_str(), 0555);
    EXPECT_EQ(FolderLock(dir / "readonly").GetState(), State::NotPossible);
    EXPECT_TRUE(fs::is_empty(dir / "readonly"));
    EXPECT_EQ(FolderLock(dir / "missing").GetState(), State::NotPossible);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    fs::create_directory(dir / "left");
    {
        testfiles::FolderLockInAnotherProcess killed(dir / "left");
        ASSERT_TRUE(killed.Held());
    }
    ::chmod((dir / "left").c_str(), 0555);
    {
        FolderLock taken(dir / "left");
        EXPECT_EQ(taken.GetState(), State::Held);
        EXPECT_EQ(FolderLock(dir / "left").GetState(), State::HeldByAnother);
    }
    // Nor is it removed from there at the end.
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir / "left") / FolderLock::kFileName));
    ::chmod((dir / "left").c_str(), 0755);
}

// A lock file that no copy can hold alone counts as held, with what is wrong with it; it is neither
// followed nor changed.
TEST(FolderLock, ALockFileNoCopyCanHoldAloneCountsAsHeld) {
    TempDir dir;
    testfiles::WriteFile(dir / "target", "kept");
    for (const auto& c : testfiles::UnholdableLockFiles()) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directory(folder);
        const fs::path lock = folder / FolderLock::kFileName;
        c.make(lock, dir / "target");
        FolderLock taken(folder.string());
        EXPECT_EQ(taken.GetState(), State::HeldByAnother);
        EXPECT_EQ(taken.Problem(), testfiles::LockFileProblem(lock.string(), c.problem));
        EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));
    }
    EXPECT_EQ(testfiles::ReadFile(dir / "target"), "kept");
}

// The state a lock of folder taken by another user (in a child process) has, and its problem.
FolderLock::State StateForUser(const std::string& folder, int user, std::string* problem) {
    const std::string told = testfiles::ToldByAnotherProcess([&] {
        if (::setgid(user) != 0 || ::setuid(user) != 0) return std::string();
        FolderLock lock(folder);
        return std::to_string(static_cast<int>(lock.GetState())) + lock.Problem();
    });
    if (told.empty()) return State::NotPossible;
    *problem = told.substr(1);
    return static_cast<State>(told[0] - '0');
}

// A lock file this user may only read would give every copy a shared lock: it counts as held by
// another, while the lock file of the user's own is made lockable again. Where this user may not
// remove it from the folder (a read-only folder, or a sticky one), the advice says whose it is and
// who can.
TEST(FolderLock, ALockFileThatMayOnlyBeReadCountsAsHeld) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make another user's lock file and start a process "
                        "as a third user";
    const std::string why =
        "may not be written by this user, and a lock of a file that may only be read does not keep another copy out";
    const struct {
        const char* folder;
        mode_t mode;
        std::string advice;
    } cases[] = {
        {.folder = "shared", .mode = 0777, .advice = "so remove or replace it"},
        {.folder = "read-only",
         .mode = 0555,
         .advice = "and this user may not remove it from the folder: its owner, the user \"root\", or a user who "
                   "may write the folder can remove or replace it"},
        {.folder = "sticky",
         .mode = 01777,
         .advice = "and this user may not remove it from the folder: its owner, the user \"root\", or a user who "
                   "may write the folder can remove or replace it"},
    };
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = dir / c.folder;
        fs::create_directory(folder);
        const std::string lock = folder / FolderLock::kFileName;
        testfiles::WriteFile(lock, "");
        ::chmod(lock.c_str(), 0444);
        ::chmod(folder.c_str(), c.mode);
        std::string problem;
        EXPECT_EQ(StateForUser(folder, 65534, &problem), State::HeldByAnother);
        EXPECT_EQ(problem, "the lock file " + lock + " " + why +
                               "; no copy of the program can hold the folder alone through it, " + c.advice);
        ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
        EXPECT_EQ(StateForUser(folder, 65534, &problem), State::Held);
        EXPECT_EQ(problem, "");
    }
}

// A copy whose lock file was removed while it ran leaves the lock file that a later copy made.
TEST(FolderLock, TheEndRemovesOnlyTheFileItLocked) {
    TempDir dir;
    const fs::path lock = dir / FolderLock::kFileName;
    {
        FolderLock first(dir.path());
        ASSERT_EQ(first.GetState(), State::Held);
        fs::remove(lock);
        testfiles::FolderLockInAnotherProcess second(dir.path());
        ASSERT_TRUE(second.Held());
        ASSERT_TRUE(fs::exists(lock));
    }
    EXPECT_TRUE(fs::is_regular_file(lock));
    FolderLock mine(dir.path());
    EXPECT_EQ(mine.GetState(), State::Held);
}

}  // namespace
