// Every engine reader given a folder, a pipe or a device instead of its file reports the file as
// not read, at once: nothing waits on the pipe, nothing is thrown.
#include <gtest/gtest.h>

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

}  // namespace
