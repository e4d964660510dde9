// Fuzzes the map files: a map index file (.map), its description file (.rdf)
// and a point file, read as the map window reads them. Loading twice gives the
// same map; loading, drawing and naming the map's files never write or delete a
// file, inside the map folder or outside it (names in the files may lead
// anywhere for reading); every outline and point file loading reads is among
// the files the map file names; and the map is drawn in a window-sized picture.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "map/display.h"
#include "map/linelayer.h"
#include "map/map.h"
#include "platform/dcrecorder.h"
#include "support/fuzzsupport.h"

namespace fs = std::filesystem;

namespace {

// A file just outside the map folder, which a map file may name and read.
constexpr const char *kOutsideText = "Outside the map folder\r\n\r\n[MCD Files]\r\nFiles=0\r\n";

class NoBoxes : public cartix::DisplayOwner {
public:
    int MessageBox(const std::string &, const std::string &, unsigned) override { return 7; }  // No
    fw::Rect ClientRect() const override { return fw::Rect{0, 0, 400, 200}; }
};

std::string Describe(const Map &map) {
    std::string out = map.IsOk() ? "ok" : "failed";
    out += " error " + fuzz::Printable(map.ErrorText());
    out += " bounds " + std::to_string(map.LongMin()) + " " + std::to_string(map.LatMin()) + " " +
           std::to_string(map.LongMax()) + " " + std::to_string(map.LatMax());
    out += " projection " + std::string(map.GetProjection() ? "yes" : "no");
    out += " symbols " + std::to_string(map.SymbolSize()) + " " + std::to_string(map.SymbolFactor());
    double latitude = 0, longitude = 0;
    if (map.GetSpeciesLegend(latitude, longitude))
        out += " species legend " + std::to_string(latitude) + " " + std::to_string(longitude);
    if (map.GetSymbolLegend(latitude, longitude))
        out += " symbol legend " + std::to_string(latitude) + " " + std::to_string(longitude);
    if (map.GetScaleLegend(latitude, longitude))
        out += " scale legend " + std::to_string(latitude) + " " + std::to_string(longitude);
    out += " lines " + std::to_string(map.LineLayerCount());
    for (int i = 0; i < map.LineLayerCount(); ++i) {
        const auto *layer = dynamic_cast<const LineLayer *>(map.LineLayer(i));
        if (layer && layer->Outline()) out += " " + std::to_string(layer->Outline()->PointCount());
    }
    out += " data " + std::to_string(map.DataLayerCount());
    for (const LQRSstring &note : map.Notes()) out += "\nnote " + fuzz::Printable(note);
    return out;
}

// Every file of the fuzzer's folder tree, the map folder included, with its content.
std::string AllFiles() {
    std::string out;
    for (const auto &entry : fs::recursive_directory_iterator(fuzz::PrivateFolder())) {
        const std::string path = entry.path().string();
        out += path + "=" + (entry.is_regular_file() ? fuzz::ReadWhole(path) : "") + "\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool byIndex = in.ConsumeBool();
    const std::string index = in.ConsumeRandomLengthString(4096);
    const std::string description = in.ConsumeRandomLengthString(4096);
    const std::string points = in.ConsumeRemainingBytesAsString();

    fuzz::ClearPrivateFolder();
    const std::string home = fuzz::PathOf("maps");
    fs::create_directories(home + "/sub");
    fuzz::WriteInput("outside.rdf", kOutsideText);
    fuzz::WriteInput("maps/test.map", index);
    fuzz::WriteInput("maps/good.rdf", description);
    fuzz::WriteInput("maps/points.ucd", points);
    // A small outline in degrees: two lines.
    std::string outline("\x02\x00", 2);
    for (double v : {-10.0, 100.0, -20.0, 120.0, 999.0, 0.0, 40.0, 10.0, 45.0, 12.0, 999.0, 0.0})
        outline.append(reinterpret_cast<const char *>(&v), sizeof v);
    fuzz::WriteInput("maps/sub/coast.mcd", outline);
    const std::string filesBefore = AllFiles();

    const std::string entry = byIndex ? "test.map" : "good.rdf";
    std::string first;
    {
        Map map(entry, home);
        first = Describe(map);
    }
    FUZZ_CHECK(AllFiles() == filesBefore, "loading the map wrote or deleted a file");
    // The files the map file names are all that loading reads of outlines and points.
    {
        const std::vector<std::string> named = Map::NamedFiles(home + "/" + entry, home);
        FUZZ_CHECK(AllFiles() == filesBefore, "naming the map's files wrote or deleted a file");
        Map map(entry, home);
        auto isNamed = [&](const Layer *layer) {
            return std::find(named.begin(), named.end(), std::string(layer->FileName())) != named.end();
        };
        for (int i = 0; i < map.LineLayerCount(); ++i)
            FUZZ_CHECK(isNamed(map.LineLayer(i)),
                       "an outline read is not named: " + fuzz::Printable(map.LineLayer(i)->FileName()));
        for (int i = 0; i < map.DataLayerCount(); ++i)
            FUZZ_CHECK(isNamed(map.DataLayer(i)),
                       "a point file read is not named: " + fuzz::Printable(map.DataLayer(i)->FileName()));
    }
    std::string second;
    {
        Map *map = new Map(entry, home);
        second = Describe(*map);
        NoBoxes owner;
        cartix::Display display(&owner, map, 0);
        fw::RecorderDC dc;
        display.DrawMap(dc, true, fw::Size{400, 200}, "Fuzzed map");
    }
    FUZZ_CHECK(second == first, "loaded:\n" + first + "\nloaded again:\n" + second);
    FUZZ_CHECK(AllFiles() == filesBefore, "drawing the map wrote or deleted a file");
    return 0;
}
