// Tests of opening input files: regular files are read, folders, pipes, devices and missing or
// forbidden files are refused with their reason, and no open waits on a pipe; the INI reader too.
#include "foundation/regularfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/lqrsini.h"
#include "tests/support/testfiles.h"

namespace {

using testfiles::TempDir;

// Puts the same paths to a plain check, a reader of whole files, a reader of blocks and a stream,
// which must agree on the FileOpenStatus. The case table makes each thing in a fresh temporary
// folder and names the status, the reason and the bytes to expect. Later tests take the stream
// through long files, seeks and reopening, deny access by permissions, and set size bounds, also
// for files that grow after they were opened. The last one holds the INI reader to the same
// refusals.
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

// The length 5 is given because a string built from the bare literal would end at the NUL and lose
// the last two bytes.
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
             // What a link points to decides: this one opens like its target, and the link to a
             // pipe further down is refused like the pipe.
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
             // Opening a pipe for reading normally waits for a writer, and none comes here, so a
             // reader that opened it plainly would hang the test instead of failing it.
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

        // The starting text holds none of the expected reasons, so a call that left it untouched
        // would be noticed.
        std::string reason = "stale";
        EXPECT_EQ(CheckRegularFile(path, false, &reason), c.status);
        if (c.status != FileOpenStatus::Opened) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }

        // A refused file must leave the buffer empty, not with its earlier content, as bytes is
        // empty in the refused rows.
        std::string bytes = "stale";
        EXPECT_EQ(ReadRegularFile(path, bytes, kAnyFileSize, &reason), c.status);
        EXPECT_EQ(bytes, c.bytes);

        RegularFileBlocks blocks;
        EXPECT_EQ(blocks.Open(path, kAnyFileSize), c.status);
        if (c.status == FileOpenStatus::Opened) {
            // Eight bytes more than the file holds are asked for, so ReadAt has to report a short
            // count: 13 asked and 5 read for the first row.
            std::string read(c.bytes.size() + 8, '\0');
            EXPECT_EQ(blocks.ReadAt(0, read.data(), read.size()), static_cast<long long>(c.bytes.size()));
            read.resize(c.bytes.size());
            EXPECT_EQ(read, c.bytes);
        }

        RegularFileStream in(path, kAnyFileSize);
        EXPECT_EQ(in.Status(), c.status);
        EXPECT_EQ(in.IsOpen(), c.status == FileOpenStatus::Opened);
        EXPECT_EQ(static_cast<bool>(in), c.status == FileOpenStatus::Opened);
        EXPECT_EQ(in.Reason().empty(), c.status == FileOpenStatus::Opened);
        std::string line;
        if (!c.bytes.empty()) {
            ASSERT_TRUE(std::getline(in, line));
            // getline takes away only the LF, so the first row gives x and a CR. Where the text
            // has no LF, find returns npos and substr keeps all of it.
            EXPECT_EQ(line, c.bytes.substr(0, c.bytes.find('\n')));
        } else {
            EXPECT_FALSE(std::getline(in, line));
        }
    }
}

TEST(RegularFile, StreamReadsLinesAcrossItsBufferAndReopens) {
    TempDir dir;
    std::string text;
    // About 229 KB in all, more than the stream's buffer, so the text has to come in several
    // pieces with lines running across their edges.
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
    testfiles::WriteFile(dir / "long.dat", text);
    testfiles::WriteFile(dir / "short.dat", "last line without end");

    RegularFileStream in(dir / "long.dat", kAnyFileSize);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ASSERT_EQ(line, "line " + std::to_string(lines) + "\r");
        ++lines;
    }
    EXPECT_EQ(lines, 20000);
    // The loop ends in the same way at the end of the file and at a read error; bad() tells the
    // two apart.
    EXPECT_FALSE(in.bad());

    // The stream stands at the end of the first file with its fail bit set; opening has to clear
    // that, or the next getline would fail at once.
    ASSERT_TRUE(in.Open(dir / "short.dat", kAnyFileSize));
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "last line without end");
    EXPECT_FALSE(in.Open(dir / "none.dat", kAnyFileSize));
    EXPECT_FALSE(std::getline(in, line));
}

// A seek lands where it is asked to; one before the start fails and leaves the position where it
// was, whatever it was counted from. The file is larger than the stream's buffer, so that the
// position read from the file and the position in the buffer differ.
TEST(RegularFile, AFailedSeekLeavesThePositionWhereItWas) {
    TempDir dir;
    constexpr std::streamoff kSize = 100000;
    std::string digits(kSize, '0');
    // The digit at offset i is i % 10, so a single byte read after a seek helps to show where the
    // stream stands.
    for (std::streamoff i = 0; i < kSize; ++i) digits[i] = static_cast<char>('0' + i % 10);
    testfiles::WriteFile(dir / "digits.dat", digits);
    struct Case {
        const char* description;
        std::streamoff offset;
        std::ios_base::seekdir from;
        std::streamoff landsAt;  // -1: the seek fails
    };
    // Three bytes are read before each seek, so offsets from the current position count from 3: -2
    // lands at 1, and -4 would land at -1, before the start.
    const Case cases[] = {
        {.description = "from the start", .offset = 77777, .from = std::ios_base::beg, .landsAt = 77777},
        {.description = "back from here", .offset = -2, .from = std::ios_base::cur, .landsAt = 1},
        {.description = "back from the end", .offset = -4, .from = std::ios_base::end, .landsAt = kSize - 4},
        {.description = "to the end", .offset = 0, .from = std::ios_base::end, .landsAt = kSize},
        {.description = "before the start", .offset = -1, .from = std::ios_base::beg, .landsAt = -1},
        {.description = "before the start from here", .offset = -4, .from = std::ios_base::cur, .landsAt = -1},
        {.description = "before the start from the end",
         .offset = -kSize - 1,
         .from = std::ios_base::end,
         .landsAt = -1},
        {.description = "far before the start from the end",
         .offset = -10 * kSize,
         .from = std::ios_base::end,
         .landsAt = -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        RegularFileStream in(dir / "digits.dat", kAnyFileSize);
        char first[3] = {};
        // Fills the buffer, which puts the position in the file ahead of the stream's own
        // position, 3.
        ASSERT_TRUE(in.read(first, 3));
        in.seekg(c.offset, c.from);
        if (c.landsAt < 0) {
            EXPECT_TRUE(in.fail());
            // tellg gives -1 while the fail bit is set, so the bit is cleared before the position
            // is asked for.
            in.clear();
            EXPECT_EQ(in.tellg(), std::streampos(3));
            EXPECT_EQ(in.get(), '3');
        } else {
            ASSERT_FALSE(in.fail());
            EXPECT_EQ(in.tellg(), std::streampos(c.landsAt));
            // The end of the file is a valid place to seek to, but nothing can be read there.
            // Elsewhere the digit follows from the offset: 99996, four bytes before the end, gives
            // 6.
            EXPECT_EQ(in.get(),
                      c.landsAt < kSize ? '0' + static_cast<int>(c.landsAt % 10) : std::char_traits<char>::eof());
        }
    }
}

TEST(RegularFile, FilesThatMayNotBeReadOrWrittenAreNoAccess) {
    TempDir dir;
    testfiles::WriteFile(dir / "species.par", "x");
    ::chmod(dir.path().c_str(), 0755);
    {
        ::chmod((dir / "species.par").c_str(), 0444);
        testfiles::ReadOnlyPath readOnly(dir / "species.par");
        // Root may write whatever the mode bits say, so where permissions do not bind the process
        // the test is skipped and not failed.
        if (!readOnly.effective()) GTEST_SKIP() << "permissions cannot be tested here";
        std::string reason;
        // The second argument asks for writing as well: the same file opens for reading alone and
        // is refused for both.
        EXPECT_EQ(CheckRegularFile(dir / "species.par", false), FileOpenStatus::Opened);
        EXPECT_EQ(CheckRegularFile(dir / "species.par", true, &reason), FileOpenStatus::NoAccess);
        EXPECT_NE(reason.find("cannot be read and written"), std::string::npos) << reason;
    }
    ::chmod((dir / "species.par").c_str(), 0000);
    {
        testfiles::ReadOnlyPath dropUser(dir.path());
        std::string bytes, reason;
        EXPECT_EQ(ReadRegularFile(dir / "species.par", bytes, kAnyFileSize, &reason), FileOpenStatus::NoAccess);
        EXPECT_NE(reason.find("cannot be read"), std::string::npos) << reason;
    }
}

// A file is read only up to the bound of its kind: one of exactly that size is read, a larger one
// (also a sparse one far larger than the disk) is refused with its reason before anything is
// read, and one that grows past the bound while it is read is not kept in part.
TEST(RegularFile, AFileLargerThanItsBoundIsRefused) {
    TempDir dir;
    constexpr std::uintmax_t kBound = 100 * 1024;
    const struct {
        const char* description;
        std::uintmax_t size;
        FileOpenStatus status;
    } cases[] = {
        {.description = "one byte below the bound", .size = kBound - 1, .status = FileOpenStatus::Opened},
        {.description = "exactly the bound", .size = kBound, .status = FileOpenStatus::Opened},
        {.description = "one byte more", .size = kBound + 1, .status = FileOpenStatus::TooLarge},
        {.description = "a sparse file of 30 GB", .size = 30ull << 30, .status = FileOpenStatus::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const std::string path = dir / "file.mcd";
        testfiles::WriteFile(path, "start");
        // Fills the file up with zeros to the wanted size; on a file system with sparse files the
        // 30 GB take up almost no room.
        std::filesystem::resize_file(path, c.size);
        std::string reason;
        EXPECT_EQ(CheckRegularFile(path, false, &reason, kBound), c.status);
        std::string bytes = "stale";
        EXPECT_EQ(ReadRegularFile(path, bytes, kBound, &reason), c.status);
        // A refused file leaves no bytes at all, neither the earlier content nor the part that
        // lies within the bound.
        EXPECT_EQ(bytes.size(), c.status == FileOpenStatus::Opened ? c.size : 0u);
        RegularFileBlocks blocks;
        EXPECT_EQ(blocks.Open(path, kBound), c.status);
        RegularFileStream in(path, kBound);
        EXPECT_EQ(in.Status(), c.status);
        EXPECT_EQ(in.IsOpen(), c.status == FileOpenStatus::Opened);
        if (c.status == FileOpenStatus::TooLarge) {
            EXPECT_EQ(reason, "it is larger than 100 KB, more than a file of its kind holds");
            EXPECT_EQ(in.Reason(), reason);
        }
    }
    // 64 * 1024 * 1024 is told in MB and the 102400 above in KB, while 1000, which is no multiple
    // of 1024, is told in bytes.
    EXPECT_EQ(TooLargeReason(64 * 1024 * 1024), "it is larger than 64 MB, more than a file of its kind holds");
    EXPECT_EQ(TooLargeReason(1000), "it is larger than 1000 bytes, more than a file of its kind holds");
}

TEST(RegularFile, AStreamStopsWhereAGrowingFilePassesItsBound) {
    TempDir dir;
    const std::string path = dir / "growing.dat";
    testfiles::WriteFile(path, std::string(70000, 'a'));
    // At this moment the file has 70000 bytes and passes its bound of 100000, so only later reads
    // can notice that it grew.
    RegularFileStream in(path, 100000);
    ASSERT_TRUE(in.IsOpen());
    std::string piece(60000, '\0');
    ASSERT_TRUE(in.read(piece.data(), 60000));
    {
        // The stream is closed at the end of this block, which writes its bytes out before the
        // reading goes on.
        std::ofstream more(path, std::ios::binary | std::ios::app);
        more << std::string(40000, 'b');  // 110000 bytes now
    }
    std::string rest;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) rest += static_cast<char>(c);
    // The stream must be bad and not merely at its end, or a caller would take the cut text for a
    // whole file.
    EXPECT_TRUE(in.bad());
    // The first read took 60000 bytes, so 40000 more lie within the bound; the test asks for fewer
    // than that.
    EXPECT_LT(rest.size(), 40000u) << "nothing past the bound is read";
    EXPECT_EQ(in.Status(), FileOpenStatus::TooLarge);
    EXPECT_NE(in.Reason().find("larger than"), std::string::npos) << in.Reason();
}

// Read in blocks, a file that grew past its bound after it was opened gives no byte past it.
TEST(RegularFile, BlocksStopWhereAGrowingFilePassesItsBound) {
    TempDir dir;
    const std::string path = dir / "growing.dat";
    testfiles::WriteFile(path, std::string(70000, 'a'));
    RegularFileBlocks blocks;
    ASSERT_EQ(blocks.Open(path, 100000), FileOpenStatus::Opened);
    std::string block(60000, '\0');
    EXPECT_EQ(blocks.ReadAt(0, block.data(), block.size()), 60000);
    {
        std::ofstream more(path, std::ios::binary | std::ios::app);
        more << std::string(40000, 'b');  // 110000 bytes now
    }
    // 60000 + 40000 is exactly the bound, so this read succeeds although the file is already
    // larger.
    EXPECT_EQ(blocks.ReadAt(60000, block.data(), 40000), 40000) << "up to the bound it is read";
    std::string reason;
    // This one reaches to 120000, beyond the bound, in a file of 110000 bytes. The answer is -1
    // and not a short count of the 40000 bytes within the bound, so that a caller cannot mistake
    // them for the rest of the file.
    EXPECT_EQ(blocks.ReadAt(60000, block.data(), block.size(), &reason), -1);
    EXPECT_EQ(blocks.Status(), FileOpenStatus::TooLarge);
    EXPECT_EQ(reason, TooLargeReason(100000));
}

// The configuration file, map index and map description files are read through the INI reader.
TEST(RegularFile, TheIniReaderRefusesFoldersPipesAndDevicesAndKeepsThem) {
    // The function returns true where the reader took the path as readable or wrote to it, so
    // false stands for a refusal.
    testfiles::ExpectNonRegularFilesRefused("INI reader", [](const std::string& path) {
        LQRSini ini(path, ",");
        ini.SetSection("General Options");
        // Changes a value, so that Write has something to store and its result shows whether the
        // path would be written to.
        ini.SetString("IntroOff", 0, "1");
        const bool written = ini.Write();
        ini.DiscardChanges();
        return !ini.IsUnreadable() || written;
    });
}

}  // namespace
