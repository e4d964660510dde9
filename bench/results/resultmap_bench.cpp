// The map output of a run over 30,000 locations: the point file written through the safe writer
// and read back, and the whole map output (both temporary files written, the map window made
// on them, the files removed); and the repaint of a map window of the largest point file, on
// Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analyses/mapoutput.h"
#include "foundation/globaloptions.h"
#include "map/mapwindow.h"
#include "map/pointfile.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "results/mapchild.h"

namespace fs = std::filesystem;

namespace {

// A map folder with a one-line outline and its description file, removed at the end.
class MapFolder {
public:
    MapFolder() : path_(fs::temp_directory_path() / ("veldrix-resultmap-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
        std::string outline;
        auto put16 = [&outline](int v) {
            outline.push_back(static_cast<char>(v & 0xFF));
            outline.push_back(static_cast<char>((v >> 8) & 0xFF));
        };
        auto putDouble = [&outline](double v) { outline.append(reinterpret_cast<const char*>(&v), sizeof v); };
        put16(1);
        for (double lat : {-40.0, 0.0, 40.0}) {
            putDouble(lat);
            putDouble(lat * 2);
        }
        putDouble(999.0);
        putDouble(0.0);
        std::ofstream(path_ / "coast.mcd", std::ios::binary) << outline;
        std::ofstream(path_ / "world.rdf", std::ios::binary)
            << "Bench map\r\n[MCD "
               "Files]\r\nFiles=1\r\nFile1=coast.mcd,0,0,128,0\r\n[Bounds]\r\nLatMin=-90\r\nLatMax=90\r\n"
               "LongMin=-180\r\nLongMax=180\r\n[Legends]\r\nSpecies Latitude=-48\r\nSpecies Longitude=-38\r\n"
               "Symbol Latitude=12\r\nSymbol Longitude=-168\r\n";
    }
    ~MapFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

// 30,000 locations spread over the globe with values of every class, and the default classes.
PointFile LargeMap(int count) {
    PointFile file;
    file.firstName = "Warm lover";
    file.title = "EI";
    SymbolClassList classes;
    classes.SetDefaults();
    file.classes = PointClassesOf(classes);
    for (int i = 0; i < count; ++i) {
        const double latitude = -80.0 + 160.0 * (i % 400) / 400.0;
        const double longitude = -179.0 + 358.0 * (i / 400) / (count / 400.0 + 1);
        file.points.push_back({latitude, longitude, IndexPointValue(static_cast<float>(i % 101) / 100.0f), -2});
    }
    return file;
}

void BM_PointFileWriteAndRead(benchmark::State& state) {
    MapFolder folder;
    const PointFile file = LargeMap(static_cast<int>(state.range(0)));
    const std::string path = folder.Path() + "/vdwin.ucd";
    for (auto _ : state) {
        if (!WritePointFile(path, file)) state.SkipWithError("the point file could not be written");
        PointFile back;
        if (ReadPointFile(path, back) != PointFileStatus::Ok) state.SkipWithError("the point file could not be read");
        benchmark::DoNotOptimize(back.points.data());
    }
    state.counters["locations"] = static_cast<double>(file.points.size());
}
BENCHMARK(BM_PointFileWriteAndRead)->Arg(30000)->Unit(benchmark::kMillisecond);

// As many locations as a point file can hold, two values each of every kind a map shows: each
// percentage, a missing half (-1), a full value (100, hatched), values above 100, lone values
// (-2) and crosses (0 and 0).
PointFile VariedMap(int count) {
    PointFile file = LargeMap(count);
    file.secondName = "Cold lover";
    file.format = 2;
    for (int i = 0; i < count; ++i) {
        PointRecord& p = file.points[static_cast<std::size_t>(i)];
        p.value1 = i % 104 - 1;
        p.value2 = (i * 37) % 105 - 2;
        if (i % 97 == 0) p.value1 = p.value2 = 0;
    }
    return file;
}

class BenchApp : public fw::Application {
public:
    BenchApp() : Application("RESULTMAPBENCH") {}
    void InitMainWindow() override {
        client = new fw::MdiClient;
        SetMainWindow(new fw::MdiFrame("Frame", client));
    }
    fw::MdiClient* client = nullptr;
};

// The map output of a Compare Locations run onto the folder's world map.
MapOutput WorldMapOutput(const MapFolder& folder) {
    MapOutput output;
    output.directory = folder.Path();
    output.descriptionFile = "world.rdf";
    output.title = "Map: EI - Warm lover / World";
    output.errorCaption = "VELDRIX - Compare Locations";
    return output;
}

void BM_OpenResultMap(benchmark::State& state) {
    GetOptions()->IntroOff = true;
    BenchApp app;
    app.InitInstance();
    app.GetMainWindow()->Create();
    MapFolder folder;
    const PointFile file = LargeMap(static_cast<int>(state.range(0)));
    const MapOutput output = WorldMapOutput(folder);
    fw::Window dialog(nullptr);
    for (auto _ : state) {
        MapChild* child = ShowResultMap(&dialog, 1, *app.client, output, file);
        if (!child) {
            state.SkipWithError("the map window could not be made");
            break;
        }
        state.PauseTiming();
        child->CloseWindow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["locations"] = static_cast<double>(file.points.size());
}
BENCHMARK(BM_OpenResultMap)->Arg(30000)->Unit(benchmark::kMillisecond);

// A paint of the map window from the stored device points, as an uncovered or scrolled window
// repaints: the outlines, the symbols of every point, the legends and the date stamp.
void BM_RepaintResultMap(benchmark::State& state) {
    GetOptions()->IntroOff = true;
    BenchApp app;
    app.InitInstance();
    app.GetMainWindow()->Create();
    app.GetMainWindow()->GetWidget()->resize(1280, 900);
    MapFolder folder;
    const PointFile file = VariedMap(static_cast<int>(state.range(0)));
    const MapOutput output = WorldMapOutput(folder);
    fw::Window dialog(nullptr);
    MapChild* child = ShowResultMap(&dialog, 1, *app.client, output, file);
    if (!child) {
        state.SkipWithError("the map window could not be made");
        return;
    }
    child->GetWidget()->resize(1200, 800);
    QWidget* map = child->GetMap()->GetWidget();
    QCoreApplication::processEvents();
    map->repaint();
    for (auto _ : state) map->repaint();
    state.counters["points"] = static_cast<double>(file.points.size());
    state.counters["width"] = map->width();
    state.counters["height"] = map->height();
    child->CloseWindow();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_RepaintResultMap)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
