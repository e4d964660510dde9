// Tests of the path policy: separators, joining, case-insensitive lookup and the refusal of
// names that leave their folder.
#include "foundation/paths.h"

#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testfiles::TempDir;
using testfiles::WriteFile;
namespace fs = std::filesystem;

// Checks path handling first as text alone, with tables of names that use slashes, backslashes and
// drive letters, and then on disk. For the disk tests the fixture builds a small tree in a
// temporary folder, with names that differ only in letter case and with files outside the home
// folder. Lookups there give the name as it stands on disk, and a name that is missing or leaves
// its folder gives an empty string.
TEST(PathsTest, Classification) {
    struct Case { const char* name; bool absolute; bool drive; const char* native; };
    // A drive letter is one letter and a colon, so 1:x is an ordinary name. A name with a drive
    // letter is rooted but not absolute, and its native form is empty.
    const Case cases[] = {
        {"/data/x", true, false, "/data/x"},   {"\\data\\x", true, false, "/data/x"},
        {"C:\\data", false, true, ""},         {"c:x", false, true, ""},
        {"param\\new", false, false, "param/new"}, {"", false, false, ""},
        {"1:x", false, false, "1:x"},          {"a/b\\c", false, false, "a/b/c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAbsolutePath(c.name), c.absolute) << c.name;
        EXPECT_EQ(HasDriveLetter(c.name), c.drive) << c.name;
        EXPECT_EQ(IsRootedPath(c.name), c.absolute || c.drive) << c.name;
        EXPECT_EQ(ToNativePath(c.name), c.native) << c.name;
    }
}

TEST(PathsTest, JoinResolveAndRelative) {
    struct JoinCase { const char* folder; const char* name; const char* joined; const char* resolved; };
    // JoinPath puts the folder before any name, even C:\map, while ResolvePath returns a rooted
    // name alone. Both leave backslashes as they are, and where folder and name each bring a
    // separator only one is kept.
    const JoinCase joins[] = {
        {"/app", "map", "/app/map", "/app/map"},
        {"/app/", "map", "/app/map", "/app/map"},
        {"/app", "/map", "/app/map", "/map"},
        {"/app\\", "\\map", "/app\\map", "\\map"},
        {"", "map", "map", "map"},
        {"/app", "", "/app", "/app"},
        {"/app", "C:\\map", "/app/C:\\map", "C:\\map"},
        {"/app", "param\\new", "/app/param\\new", "/app/param\\new"},
    };
    for (const JoinCase& c : joins) {
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
        EXPECT_EQ(ResolvePath(c.folder, c.name), c.resolved) << c.folder << " + " << c.name;
    }

    struct RelativeCase { const char* path; const char* folder; const char* relative; };
    // A folder counts only where a separator follows it, so /app/mapsX is not inside /app/map.
    // Whatever is not inside comes back unchanged, and so does the folder itself; letter case
    // matters here.
    const RelativeCase relatives[] = {
        {"/app/map", "/app", "map"},        {"/app\\map", "/app", "map"},
        {"/app/mapsX", "/app/map", "/app/mapsX"}, {"/app", "/app", "/app"},
        {"/app/", "/app", "/app/"},         {"/APP/map", "/app", "/APP/map"},
        {"/x/map", "", "/x/map"},           {"/app/map", "/app/", "map"},
    };
    for (const RelativeCase& c : relatives) EXPECT_EQ(RelativeToFolder(c.path, c.folder), c.relative) << c.path;

    EXPECT_EQ(FolderOf("a\\b/c.txt"), "a\\b");
    EXPECT_EQ(FolderOf("c.txt"), "");
    // The root keeps its slash, or its files would look like bare names, whose folder is empty.
    EXPECT_EQ(FolderOf("/c.txt"), "/");
    EXPECT_EQ(FileNameOf("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(FileNameOf("c.txt"), "c.txt");
}

class PathsOnDiskTest : public ::testing::Test {
protected:
    TempDir dir;
    // Stays below dir, because members are initialized in the order of their declaration and this
    // one needs the folder.
    std::string base = dir / "home";

    void SetUp() override {
        fs::create_directories(base + "/Param/Sub");
        fs::create_directories(dir / "outside");
        WriteFile(base + "/Param/Species.PAR", "x");
        WriteFile(base + "/Param/Sub/deep.cmt", "x");
        // This name and the next exist side by side only on a file system that minds letter case,
        // which the lookups of both need.
        WriteFile(base + "/exact.txt", "lower");
        WriteFile(base + "/EXACT.txt", "upper");
        WriteFile(base + "/Upper.CMT", "x");
        WriteFile(dir / "outside/secret.txt", "x");
        // Lies beside the home folder but begins with its letters, so a check that compared bare
        // prefixes would take it as inside.
        WriteFile(dir / "homework.txt", "x");
    }
};

TEST_F(PathsOnDiskTest, FindsStoredNamesExactlyThenIgnoringCase) {
    struct Case { std::string stored; std::string found; };
    const Case cases[] = {
        {base + "/Param/Species.PAR", base + "/Param/Species.PAR"},
        {base + "\\param\\species.par", base + "/Param/Species.PAR"},
        {base + "/PARAM/sub/DEEP.cmt", base + "/Param/Sub/deep.cmt"},
        {base + "/exact.txt", base + "/exact.txt"},
        {base + "/EXACT.txt", base + "/EXACT.txt"},
        {base + "/Exact.TXT", base + "/EXACT.txt"},  // first in name order of the case-insensitive matches
        {base + "/missing.txt", ""},
        {base + "/param/missing/deep.cmt", ""},
        {"C:\\home\\exact.txt", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindStoredFile(c.stored), c.found) << c.stored;
    EXPECT_TRUE(StoredFileExists(base + "\\upper.cmt"));
    EXPECT_FALSE(StoredFileExists(base + "\\upper.cm"));
}

TEST_F(PathsOnDiskTest, RelativeNamesAreLookedUpFromTheWorkingFolder) {
    // The working folder belongs to the whole process, so it is put back below; the checks between
    // are EXPECT and not ASSERT, so that a failure still reaches that line.
    fs::path previous = fs::current_path();
    fs::current_path(base);
    EXPECT_EQ(FindStoredFile("param\\SPECIES.par"), "Param/Species.PAR");
    EXPECT_EQ(FindStoredFile(".\\Upper.cmt"), "./Upper.CMT");
    fs::current_path(previous);
}

TEST_F(PathsOnDiskTest, NamesFromFilesStayInsideTheirFolder) {
    struct Case { std::string name; std::string resolved; };
    // The place where a name ends up decides, not the dots in it: Param/../note.cmt comes back to
    // the home folder and is accepted, though no such file exists. The folder itself, as . or
    // Param/.., is refused.
    const Case cases[] = {
        {"note.cmt", base + "/note.cmt"},
        {"Param\\Sub\\deep.cmt", base + "/Param/Sub/deep.cmt"},
        {"Param/../note.cmt", base + "/note.cmt"},
        {"..\\outside\\secret.txt", ""},
        {"Param/../../outside/secret.txt", ""},
        {"../homework.txt", ""},
        {dir / "outside/secret.txt", ""},
        {base + "/Upper.CMT", base + "/Upper.CMT"},
        {base + "work.txt", ""},
        {"C:\\home\\note.cmt", ""},
        {"", ""},
        {".", ""},
        {"Param/..", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveInsideFolder(base, c.name), c.resolved) << c.name;

    // By its text link/secret.txt stays inside; only following the link shows that it leaves. The
    // file exists, so the empty answers below are refusals and not failed lookups.
    fs::create_directory_symlink(dir / "outside", base + "/link");
    EXPECT_EQ(ResolveInsideFolder(base, "link/secret.txt"), "");
    EXPECT_EQ(FindFileInsideFolder(base, "LINK/secret.txt"), "");
    EXPECT_EQ(FindFileInsideFolder(base, "param\\sub\\DEEP.CMT"), base + "/Param/Sub/deep.cmt");
    EXPECT_EQ(FindFileInsideFolder(base, "param\\missing.cmt"), "");
    EXPECT_EQ(FindFileInsideFolder(base, "..\\outside\\secret.txt"), "");
}

}  // namespace
