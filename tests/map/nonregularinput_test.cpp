// The map readers given a folder, a pipe or a device instead of an outline or point file report
// the file as not read, at once: nothing waits on the pipe, nothing is thrown.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "foundation/regularfile.h"
#include "map/linelayer.h"
#include "map/pointfile.h"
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
// so; a file of the bound's size is still read.
TEST(NonRegularInput, MapReadersRefuseAFileLargerThanTheirKind) {
    const struct {
        const char* name;
        std::uintmax_t bound;
        std::function<std::string(const std::string&)> reason;  // empty when read
    } readers[] = {
        {.name = "binary outline",
         .bound = 64u << 20,
         .reason =
             [](const std::string& p) {
                 LineLayer layer(nullptr, p, true, LineStyle{}, false);
                 return layer.Read() ? std::string() : layer.FailureReason();
             }},
        {.name = "ASCII outline",
         .bound = 64u << 20,
         .reason =
             [](const std::string& p) {
                 LineLayer layer(nullptr, p, false, LineStyle{}, false);
                 return layer.Read() ? std::string() : layer.FailureReason();
             }},
        {.name = "point file",
         .bound = 4u << 20,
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
        std::filesystem::resize_file(path, reader.bound);
        EXPECT_EQ(reader.reason(path), "");
        for (std::uintmax_t size : {reader.bound + 1, std::uintmax_t{30} << 30}) {
            std::filesystem::resize_file(path, size);
            EXPECT_EQ(reader.reason(path), TooLargeReason(reader.bound));
        }
    }
}

}  // namespace
