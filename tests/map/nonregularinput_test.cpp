// The map readers given a folder, a pipe or a device instead of an outline or point file report
// the file as not read, at once: nothing waits on the pipe, nothing is thrown.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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

}  // namespace
