// Tests of opening input files: regular files are read, folders, pipes, devices and missing or
// forbidden files are refused with their reason, and no open waits on a pipe; the INI reader too.
#include "foundation/regularfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "foundation/lqrsini.h"
#include "tests/support/testfiles.h"

namespace {

using testfiles::TempDir;

struct OpenCase {
    const char* description;
    std::function<std::string(const TempDir&)> make;  // makes the thing and returns its name
    FileOpenStatus status;
    const char* reason;  // a part of the reason; "" for an opened file
    std::string bytes;   // what is read from an opened file
};

std::string Made(const TempDir& dir, const std::string& name, const std::string& bytes) {
    testfiles::WriteFile(dir / name, bytes);
    return dir / name;
}

const OpenCase kCases[] = {
    {.description = "regular file with CR LF and a NUL",
     .make = [](const TempDir& d) { return Made(d, "a.par", std::string("x\r\n\0y", 5)); },
     .status = FileOpenStatus::Opened,
     .reason = "",
     .bytes = std::string("x\r\n\0y", 5)},
    {.description = "empty regular file",
     .make = [](const TempDir& d) { return Made(d, "e.par", ""); },
     .status = FileOpenStatus::Opened,
     .reason = "",
     .bytes = ""},
    {.description = "link to a regular file",
     .make =
         [](const TempDir& d) {
             Made(d, "target.par", "linked");
             ::symlink((d / "target.par").c_str(), (d / "link.par").c_str());
             return d / "link.par";
         },
     .status = FileOpenStatus::Opened,
     .reason = "",
     .bytes = "linked"},
    {.description = "missing file",
     .make = [](const TempDir& d) { return d / "none.par"; },
     .status = FileOpenStatus::Missing,
     .reason = "does not exist",
     .bytes = ""},
    {.description = "empty name",
     .make = [](const TempDir&) { return std::string(); },
     .status = FileOpenStatus::Missing,
     .reason = "does not exist",
     .bytes = ""},
    {.description = "a file taken as a folder",
     .make = [](const TempDir& d) { return Made(d, "f", "x") + "/x.par"; },
     .status = FileOpenStatus::Missing,
     .reason = "does not exist",
     .bytes = ""},
    {.description = "folder",
     .make = [](const TempDir& d) { return d.path(); },
     .status = FileOpenStatus::NotRegularFile,
     .reason = "folder",
     .bytes = ""},
    {.description = "pipe",
     .make =
         [](const TempDir& d) {
             EXPECT_TRUE(testfiles::MakePipe(d / "pipe.par"));
             return d / "pipe.par";
         },
     .status = FileOpenStatus::NotRegularFile,
     .reason = "pipe",
     .bytes = ""},
    {.description = "link to a pipe",
     .make =
         [](const TempDir& d) {
             EXPECT_TRUE(testfiles::MakePipe(d / "pipe"));
             ::symlink((d / "pipe").c_str(), (d / "pipe.par").c_str());
             return d / "pipe.par";
         },
     .status = FileOpenStatus::NotRegularFile,
     .reason = "pipe",
     .bytes = ""},
    {.description = "device",
     .make = [](const TempDir&) { return std::string("/dev/zero"); },
     .status = FileOpenStatus::NotRegularFile,
     .reason = "device",
     .bytes = ""},
};

TEST(RegularFile, OnlyRegularFilesAreOpenedAndRead) {
    for (const OpenCase& c : kCases) {
        SCOPED_TRACE(c.description);
        TempDir dir;
        const std::string path = c.make(dir);

        std::string reason = "stale";
        EXPECT_EQ(CheckRegularFile(path, false, &reason), c.status);
        if (c.status != FileOpenStatus::Opened) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }

        std::string bytes = "stale";
        EXPECT_EQ(ReadRegularFile(path, bytes, &reason), c.status);
        EXPECT_EQ(bytes, c.bytes);

        RegularFileStream in(path);
        EXPECT_EQ(in.Status(), c.status);
        EXPECT_EQ(in.IsOpen(), c.status == FileOpenStatus::Opened);
        EXPECT_EQ(static_cast<bool>(in), c.status == FileOpenStatus::Opened);
        EXPECT_EQ(in.Reason().empty(), c.status == FileOpenStatus::Opened);
        std::string line;
        if (!c.bytes.empty()) {
            ASSERT_TRUE(std::getline(in, line));
            EXPECT_EQ(line, c.bytes.substr(0, c.bytes.find('\n')));
        } else {
            EXPECT_FALSE(std::getline(in, line));
        }
    }
}

TEST(RegularFile, StreamReadsLinesAcrossItsBufferAndReopens) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
    testfiles::WriteFile(dir / "long.dat", text);
    testfiles::WriteFile(dir / "short.dat", "last line without end");

    RegularFileStream in(dir / "long.dat");
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ASSERT_EQ(line, "line " + std::to_string(lines) + "\r");
        ++lines;
    }
    EXPECT_EQ(lines, 20000);
    EXPECT_FALSE(in.bad());

    ASSERT_TRUE(in.Open(dir / "short.dat"));
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "last line without end");
    EXPECT_FALSE(in.Open(dir / "none.dat"));
    EXPECT_FALSE(std::getline(in, line));
}

TEST(RegularFile, FilesThatMayNotBeReadOrWrittenAreNoAccess) {
    TempDir dir;
    testfiles::WriteFile(dir / "species.par", "x");
    ::chmod(dir.path().c_str(), 0755);
    {
        ::chmod((dir / "species.par").c_str(), 0444);
        testfiles::ReadOnlyPath readOnly(dir / "species.par");
        if (!readOnly.effective()) GTEST_SKIP() << "permissions cannot be tested here";
        std::string reason;
        EXPECT_EQ(CheckRegularFile(dir / "species.par", false), FileOpenStatus::Opened);
        EXPECT_EQ(CheckRegularFile(dir / "species.par", true, &reason), FileOpenStatus::NoAccess);
        EXPECT_NE(reason.find("cannot be read and written"), std::string::npos) << reason;
    }
    ::chmod((dir / "species.par").c_str(), 0000);
    {
        testfiles::ReadOnlyPath dropUser(dir.path());
        std::string bytes, reason;
        EXPECT_EQ(ReadRegularFile(dir / "species.par", bytes, &reason), FileOpenStatus::NoAccess);
        EXPECT_NE(reason.find("cannot be read"), std::string::npos) << reason;
    }
}

// The configuration file, map index and map description files are read through the INI reader.
TEST(RegularFile, TheIniReaderRefusesFoldersPipesAndDevicesAndKeepsThem) {
    testfiles::ExpectNonRegularFilesRefused("INI reader", [](const std::string& path) {
        LQRSini ini(path, ",");
        ini.SetSection("General Options");
        ini.SetString("IntroOff", 0, "1");
        const bool written = ini.Write();
        ini.DiscardChanges();
        return !ini.IsUnreadable() || written;
    });
}

}  // namespace
