// Every engine reader given a folder, a pipe or a device instead of its file reports the file as
// not read, at once: nothing waits on the pipe, nothing is thrown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/comploc.h"
#include "engine/datfilereader.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "metdata/locationselection.h"
#include "tests/support/testfiles.h"

namespace {

struct Reader {
    const char* name;
    std::function<bool(const std::string&)> reads;  // true when the reader took the file as read
};

const Reader kReaders[] = {
    {.name = "species store", .reads = [](const std::string& p) { return SpeciesStore(p).Loaded(); }},
    {.name = "scenario set", .reads = [](const std::string& p) { return VDScenarioSet(p).Loaded(); }},
    {.name = "weather data file",
     .reads =
         [](const std::string& p) {
             const int start[DATCOL_COUNT] = {1, 4, 7, 10, 16, 22, 28, 34, 40};
             const int width[DATCOL_COUNT] = {3, 3, 4, 6, 6, 6, 6, 6, 6};
             DatFileReader reader(p, start, width, 0, 0, 0, 0, 8);
             return !reader.Failed() && reader.ReadYear();
         }},
    {.name = "selection file",
     .reads =
         [](const std::string& p) {
             TLocationSelection selection;
             return selection.read(p.c_str()) != 0;
         }},
    {.name = "selection of a location run",
     .reads =
         [](const std::string& p) {
             VDScenarioSet scenarios("");
             SpeciesStore species("");
             CompLoc run(&scenarios, &species);
             return run.SetSelection(p) != RUN_NOTFOUND;
         }},
};

TEST(NonRegularInput, EveryReaderRefusesFoldersPipesAndDevices) {
    for (const Reader& reader : kReaders) testfiles::ExpectNonRegularFilesRefused(reader.name, reader.reads);
}

// A file that reads, grown (sparse) past the bound of its kind, is refused before any of it is
// read; the species file is then never written either.
TEST(NonRegularInput, EveryReaderRefusesAFileLargerThanItsKind) {
    const struct {
        const char* name;
        std::string text;
        std::uintmax_t bound;
    } readers[] = {
        {.name = "species store", .text = "ID 1\r\nSPECIES Moth\r\n*\r\n", .bound = 64u << 20},
        {.name = "selection file", .text = "A title\r\n1\r\n", .bound = 128u << 20},
        {.name = "selection of a location run", .text = "A title\r\n1\r\n", .bound = 128u << 20},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        testfiles::TempDir dir;
        const std::string path = dir / "input.file";
        const auto& reads = std::find_if(std::begin(kReaders), std::end(kReaders), [&](const Reader& r) {
                                return std::string(r.name) == reader.name;
                            })->reads;
        testfiles::WriteFile(path, reader.text);
        EXPECT_TRUE(reads(path));
        std::filesystem::resize_file(path, reader.bound + 1);
        EXPECT_FALSE(reads(path));
    }
    testfiles::TempDir dir;
    const std::string path = dir / "species.par";
    testfiles::WriteFile(path, readers[0].text);
    std::filesystem::resize_file(path, 30ull << 30);
    SpeciesStore store(path);
    EXPECT_EQ(store.GetFileStatus(), FileOpenStatus::TooLarge);
    EXPECT_EQ(store.GetFileProblem(), TooLargeReason(64u << 20));
    EXPECT_FALSE(store.WriteAll());
    EXPECT_EQ(std::filesystem::file_size(path), 30ull << 30);
}

}  // namespace
