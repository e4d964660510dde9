// The map readers given a folder, a pipe or a device instead of an outline or point file report
// the file as not read, at once: nothing waits on the pipe, nothing is thrown.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "foundation/regularfile.h"
#include "map/linelayer.h"
#include "map/pointfile.h"
#include "tests/map/maptesthelpers.h"
#include "tests/support/testfiles.h"

namespace {

struct Reader {
    const char* name;
    std::function<bool(const std::string&)> reads;  // true when the reader took the file as read
};

const Reader kReaders[] = {
    {.name = "binary outline",
     .reads = [](const std::string& p) { return LineLayer(nullptr, p, true, LineStyle{}, false).Read(); }},
    {.name = "ASCII outline",
     .reads = [](const std::string& p) { return LineLayer(nullptr, p, false, LineStyle{}, false).Read(); }},
    {.name = "point file",
     .reads =
         [](const std::string& p) {
             PointFile file;
             return ReadPointFile(p, file) != PointFileStatus::NotOpened;
         }},
};

TEST(NonRegularInput, MapReadersRefuseFoldersPipesAndDevices) {
    for (const Reader& reader : kReaders) testfiles::ExpectNonRegularFilesRefused(reader.name, reader.reads);
}

// Each map reader refuses a file larger than its kind can be, before reading any of it, and says
// so; a point file of the bound's size is still read. An outline's bound lies in gigabytes, too
// large a file to read here: the outline tests read one of ten million points.
TEST(NonRegularInput, MapReadersRefuseAFileLargerThanTheirKind) {
    const struct {
        const char* name;
        std::uintmax_t bound;
        std::string tooLarge;
        bool readAtBound;
        std::function<std::string(const std::string&)> reason;  // empty when read
    } readers[] = {
        {.name = "binary outline",
         .bound = OutlineFileBound(true),
         .tooLarge = maptest::OutlineTooLargeReason(OutlineFileBound(true)),
         .readAtBound = false,
         .reason =
             [](const std::string& p) {
                 LineLayer layer(nullptr, p, true, LineStyle{}, false);
                 return layer.Read() ? std::string() : layer.FailureReason();
             }},
        {.name = "ASCII outline",
         .bound = OutlineFileBound(false),
         .tooLarge = maptest::OutlineTooLargeReason(OutlineFileBound(false)),
         .readAtBound = false,
         .reason =
             [](const std::string& p) {
                 LineLayer layer(nullptr, p, false, LineStyle{}, false);
                 return layer.Read() ? std::string() : layer.FailureReason();
             }},
        {.name = "point file",
         .bound = 4u << 20,
         .tooLarge = TooLargeReason(4u << 20),
         .readAtBound = true,
         .reason =
             [](const std::string& p) {
                 PointFile file;
                 std::string why;
                 return ReadPointFile(p, file, &why) == PointFileStatus::NotOpened ? why : std::string();
             }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        testfiles::TempDir dir;
        const std::string path = dir / "input.file";
        testfiles::WriteFile(path, "");
        if (reader.readAtBound) {
            std::filesystem::resize_file(path, reader.bound);
            EXPECT_EQ(reader.reason(path), "");
        }
        for (std::uintmax_t size : {reader.bound + 1, std::uintmax_t{30} << 30}) {
            std::filesystem::resize_file(path, size);
            EXPECT_EQ(reader.reason(path), reader.tooLarge);
        }
    }
}

// An outline's bound: 4 GB, or less where the memory could not hold the file read whole and the
// most points it can make, 24 bytes each (16 bytes a point in a binary file, 4 in a text one),
// in whole MB.
TEST(NonRegularInput, AnOutlinesBoundIsWhatTheMemoryHolds) {
    constexpr std::uintmax_t kGB = std::uintmax_t{1} << 30;
    constexpr std::uintmax_t kMB = std::uintmax_t{1} << 20;
    const struct {
        bool binary;
        std::uintmax_t memory;
        std::uintmax_t bound;
    } cases[] = {
        // 64 GB hold 25.6 GB of binary file and 9.1 GB of text: both above 4 GB.
        {.binary = true, .memory = 64 * kGB, .bound = 4096 * kMB},
        {.binary = false, .memory = 64 * kGB, .bound = 4096 * kMB},
        // 8 GB / 40 x 16 = 3,435,973,824 bytes, 3276.8 MB; 8 GB / 28 x 4 = 1,227,133,512, 1170.3 MB.
        {.binary = true, .memory = 8 * kGB, .bound = 3276 * kMB},
        {.binary = false, .memory = 8 * kGB, .bound = 1170 * kMB},
        // 1 GB / 28 x 4 = 153,391,688 bytes, 146.3 MB.
        {.binary = false, .memory = kGB, .bound = 146 * kMB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.binary ? "binary, " : "text, ") + std::to_string(c.memory / kGB) + " GB");
        EXPECT_EQ(OutlineFileBound(c.binary, c.memory), c.bound);
    }
    // On a computer of 4 GB, ten million points open: 160 MB in a binary file, some 250 MB in a
    // text one (25 bytes a point).
    EXPECT_GE(OutlineFileBound(true, 4 * kGB), 2 + 16 * std::uintmax_t{10'000'000});
    EXPECT_GE(OutlineFileBound(false, 4 * kGB), 25 * std::uintmax_t{10'000'000});
}

}  // namespace
