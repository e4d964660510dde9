// Tests of the working folder's lock: one holder at a time, within a process and between
// processes, a killed holder's lock taken over, and folders where no lock can be made.
#include "foundation/folderlock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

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

    // A link or a folder under the lock file's name is neither followed nor changed.
    fs::create_directory(dir / "linked");
    testfiles::WriteFile(dir / "target", "kept");
    fs::create_symlink(dir / "target", fs::path(dir / "linked") / FolderLock::kFileName);
    EXPECT_EQ(FolderLock(dir / "linked").GetState(), State::NotPossible);
    EXPECT_EQ(testfiles::ReadFile(dir / "target"), "kept");
    EXPECT_TRUE(fs::is_symlink(fs::path(dir / "linked") / FolderLock::kFileName));
    fs::create_directories(fs::path(dir / "foldered") / FolderLock::kFileName);
    EXPECT_EQ(FolderLock(dir / "foldered").GetState(), State::NotPossible);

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

}  // namespace
