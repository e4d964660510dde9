// The map output of a run over 30,000 locations: the point file written through the safe writer
// and read back, and the whole map output (both temporary files written, the map window made
// on them, the files removed); the repaint of a map window of the largest point file, on Qt's
// offscreen platform; and the repaint of a map window over the world outlines of the default data
// beside its floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyses/mapoutput.h"
#include "bench/support/besidefloor.h"
#include "bench/support/knownstate.h"
#include "foundation/globaloptions.h"
#include "map/datalayer.h"
#include "map/display.h"
#include "map/linelayer.h"
#include "map/map.h"
#include "map/mapwindow.h"
#include "map/pointfile.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/qtpainterdc.h"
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
MapOutput WorldMapOutput(const std::string& folder) {
    MapOutput output;
    output.directory = folder;
    output.descriptionFile = "world.rdf";
    output.title = "Map: EI - Warm lover / World";
    output.errorCaption = "VELDRIX - Compare Locations";
    return output;
}

// The main window and a result map window of a point file over a map folder's world map, of a
// screen's size and painted once; the map window is closed at the end.
class ShownResultMap {
public:
    ShownResultMap(const std::string& folder, const PointFile& file) {
        GetOptions()->IntroOff = true;
        app_.InitInstance();
        app_.GetMainWindow()->Create();
        app_.GetMainWindow()->GetWidget()->resize(1280, 900);
        child_ = ShowResultMap(&dialog_, 1, *app_.client, WorldMapOutput(folder), file);
        if (!child_) return;
        child_->GetWidget()->resize(1200, 800);
        QCoreApplication::processEvents();
        child_->GetMap()->GetWidget()->repaint();
    }
    ~ShownResultMap() {
        if (!child_) return;
        child_->CloseWindow();
        DeleteLaterNow();
    }
    MapChild* Child() const { return child_; }

private:
    BenchApp app_;
    fw::Window dialog_{nullptr};
    MapChild* child_ = nullptr;
};

void BM_OpenResultMap(benchmark::State& state) {
    GetOptions()->IntroOff = true;
    BenchApp app;
    app.InitInstance();
    app.GetMainWindow()->Create();
    MapFolder folder;
    const PointFile file = LargeMap(static_cast<int>(state.range(0)));
    const MapOutput output = WorldMapOutput(folder.Path());
    fw::Window dialog(nullptr);
    for (auto _ : state) {
        MapChild* child = ShowResultMap(&dialog, 1, *app.client, output, file);
        if (!child) {
            state.SkipWithError("the map window could not be made");
            break;
        }
        state.PauseTiming();
        child->CloseWindow();
        DeleteLaterNow();
        state.ResumeTiming();
    }
    state.counters["locations"] = static_cast<double>(file.points.size());
}
BENCHMARK(BM_OpenResultMap)->Arg(30000)->Unit(benchmark::kMillisecond);

// A paint of the map window from the stored device points, as an uncovered or scrolled window
// repaints: the outlines, the symbols of every point, the legends and the date stamp.
void BM_RepaintResultMap(benchmark::State& state) {
    MapFolder folder;
    const PointFile file = VariedMap(static_cast<int>(state.range(0)));
    ShownResultMap shown(folder.Path(), file);
    if (!shown.Child()) {
        state.SkipWithError("the map window could not be made");
        return;
    }
    QWidget* map = shown.Child()->GetMap()->GetWidget();
    for (auto _ : state) map->repaint();
    state.counters["points"] = static_cast<double>(file.points.size());
    state.counters["width"] = map->width();
    state.counters["height"] = map->height();
}
BENCHMARK(BM_RepaintResultMap)->Arg(32767)->Unit(benchmark::kMillisecond);

// The world map of the default data in a folder of its own, removed at the end.
class WorldFolder {
public:
    WorldFolder() : path_(fs::temp_directory_path() / ("veldrix-worldresultmap-" + std::to_string(::getpid()))) {
        const fs::path maps = fs::path(VELDRIX_SOURCE_DIR) / "data" / "map";
        for (const char* name : {"world.rdf", "coast50.mcd", "borders50.mcd"})
            if (!fs::exists(maps / name)) return;
        fs::create_directories(path_);
        for (const char* name : {"world.rdf", "coast50.mcd", "borders50.mcd"})
            fs::copy_file(maps / name, path_ / name, fs::copy_options::overwrite_existing);
        usable_ = true;
    }
    ~WorldFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    bool Usable() const { return usable_; }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
    bool usable_ = false;
};

// A picture of one point's symbol and where it goes from the point.
struct SymbolPicture {
    QImage image;
    QPoint offset;
};

// What the floor draws: the outlines' visible runs of device points with their pens, and each
// visible point's symbol picture at its place, in the map's drawing order.
struct FloorDrawing {
    std::vector<std::pair<QPen, std::vector<QPolygon>>> outlines;
    std::vector<SymbolPicture> pictures;
    std::vector<std::pair<QPoint, int>> symbols;  // place and picture
};

QPen OutlinePen(const LineStyle& style) {
    QPen pen(QColor(style.color.r, style.color.g, style.color.b));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    pen.setStyle(style.penStyle >= 0 && style.penStyle < 5 ? styles[style.penStyle] : Qt::SolidLine);
    return pen;
}

// The symbol of a point drawn alone into a transparent picture, cut to what it paints.
SymbolPicture PictureOf(VDPoint& point, int symbolSize) {
    const int side = 2 * symbolSize + 8;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const fw::Point screen = point.Position().ScreenPoint();
    point.SetScreenPoint(fw::Point{side / 2, side / 2});
    {
        fw::QtPainterDC dc(image);
        dc.SetFigurePicturesAllowed(false);
        VDPoint::SetPointStyle(0);
        point.Draw(dc, false);
    }
    point.SetScreenPoint(screen);
    int left = side, top = side, right = -1, bottom = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (qAlpha(image.pixel(x, y)) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return SymbolPicture{};
    const QRect painted(QPoint(left, top), QPoint(right, bottom));
    return SymbolPicture{image.copy(painted), painted.topLeft() - QPoint(side / 2, side / 2)};
}

FloorDrawing FloorOf(Map& map) {
    FloorDrawing floor;
    for (int i = 0; i < map.LineLayerCount(); ++i) {
        const auto* layer = dynamic_cast<const LineLayer*>(map.LineLayer(i));
        if (!layer || !layer->Outline()) continue;
        // A run that starts where the last one ended goes on as one line, as the map's lines do
        // (a dotted line's dots run on).
        std::vector<QPolygon> runs;
        auto keep = [&runs](QPolygon& run) {
            if (run.size() > 1) {
                if (!runs.empty() && runs.back().last() == run.first()) runs.back() += run.mid(1);
                else runs.push_back(run);
            }
            run.clear();
        };
        for (int l = 0; l < layer->Outline()->LineCount(); ++l) {
            QPolygon run;
            for (const Coordinate& c : layer->Outline()->Line(l).Points()) {
                const fw::Point& p = c.ScreenPoint();
                if (p.x == -1 || p.y == -1) keep(run);
                else run.append(QPoint(p.x, p.y));
            }
            keep(run);
        }
        floor.outlines.emplace_back(OutlinePen(layer->Style()), std::move(runs));
    }
    const int s = static_cast<int>(map.SymbolSize());
    std::map<std::pair<int, int>, int> known;
    for (int i = 0; i < map.DataLayerCount(); ++i) {
        auto* layer = dynamic_cast<DataLayer*>(map.DataLayer(i));
        if (!layer || !layer->Points()) continue;
        VDPointColl& points = *layer->Points();
        for (int k = 0; k < points.Count(); ++k) {
            VDPoint& point = points.Point(k);
            const fw::Point& p = point.Position().ScreenPoint();
            if (p.x == -1 || p.y == -1) continue;
            const auto look = std::make_pair(point.Value1(), point.Value2());
            auto found = known.find(look);
            if (found == known.end()) {
                found = known.emplace(look, static_cast<int>(floor.pictures.size())).first;
                floor.pictures.push_back(PictureOf(point, s));
            }
            floor.symbols.emplace_back(QPoint(p.x, p.y), found->second);
        }
    }
    return floor;
}

// The floor's window: the points' pictures, then the outlines over them.
class FloorWidget : public QWidget {
public:
    FloorWidget(const FloorDrawing& drawing, QColor background) : drawing_(drawing), background_(background) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(rect(), background_);
        // The outlines are drawn as the map draws them: the gaps of a dotted line in white.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
        for (const auto& [at, picture] : drawing_.symbols) {
            const SymbolPicture& p = drawing_.pictures[static_cast<std::size_t>(picture)];
            if (!p.image.isNull()) painter.drawImage(at + p.offset, p.image);
        }
        for (const auto& [pen, runs] : drawing_.outlines) {
            painter.setPen(pen);
            for (const QPolygon& run : runs) painter.drawPolyline(run);
        }
    }

private:
    const FloorDrawing& drawing_;
    QColor background_;
};

// The repaint of a result map window of 2,284 (the default base) and 32,767 points (the most a
// point file holds) over the world outlines, beside its floor: a plain window of the same size
// that draws the same outlines as polylines of their device points and copies a picture, made
// beforehand, of each point's symbol to its place. Every iteration repaints the floor and then
// the map window, so that both see the same load of the machine.
void WorldMapRepaintBesideFloor(benchmark::State& state) {
    WorldFolder folder;
    if (!folder.Usable()) {
        state.SkipWithError("the default map data are not built (data/map/*.mcd)");
        return;
    }
    const PointFile file = VariedMap(static_cast<int>(state.range(0)));
    ShownResultMap shown(folder.Path(), file);
    if (!shown.Child()) {
        state.SkipWithError("the map window could not be made");
        return;
    }
    QWidget* mapWidget = shown.Child()->GetMap()->GetWidget();
    Map* map = shown.Child()->GetMap()->GetMapDisplay()->GetDisplay()->GetMap();
    const FloorDrawing drawing = FloorOf(*map);
    FloorWidget floorWidget(drawing, mapWidget->palette().color(mapWidget->backgroundRole()));
    floorWidget.resize(mapWidget->size());
    floorWidget.show();
    QCoreApplication::processEvents();
    floorWidget.repaint();

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    BesideFloor times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        floorWidget.repaint();
        const Clock::time_point floored = Clock::now();
        mapWidget->repaint();
        const Clock::time_point painted = Clock::now();
        times.Add(ms(painted - floored), ms(floored - start));
    }
    long vertices = 0;
    for (const auto& [pen, runs] : drawing.outlines)
        for (const QPolygon& run : runs) vertices += run.size();
    state.counters["points"] = static_cast<double>(drawing.symbols.size());
    state.counters["vertices"] = static_cast<double>(vertices);
    times.Report(state, "ms");
}
BENCHMARK(WorldMapRepaintBesideFloor)
    ->Arg(2284)
    ->Arg(32767)
    ->ArgName("points")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
