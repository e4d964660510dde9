// The map output of a run over 30,000 locations: the point file written through the safe writer
// and read back, and the whole map output (both temporary files written, the map window made
// on them, the files removed); the repaint of a map window of the largest point file, on Qt's
// offscreen platform; and the repaint of a map window over the world outlines of the default data
// beside its floor. Each checks the resident size after every repetition and that it comes back
// once its windows are gone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyses/mapoutput.h"
#include "bench/support/besidefloor.h"
#include "bench/support/defaultbase.h"
#include "bench/support/knownstate.h"
#include "foundation/globaloptions.h"
#include "map/datalayer.h"
#include "map/display.h"
#include "map/legend.h"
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
    ResidentCheck resident;
    for (auto _ : state) {
        if (!WritePointFile(path, file)) state.SkipWithError("the point file could not be written");
        PointFile back;
        if (ReadPointFile(path, back) != PointFileStatus::Ok) state.SkipWithError("the point file could not be read");
        benchmark::DoNotOptimize(back.points.data());
        if (!resident.KeptUntimed(state)) break;
    }
    resident.Report(state);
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
    // A first window fills Qt's caches before the resident size is first read.
    if (MapChild* first = ShowResultMap(&dialog, 1, *app.client, output, file)) {
        first->CloseWindow();
        DeleteLaterNow();
    }
    ResidentCheck resident;
    double figureMB = 0.0;
    for (auto _ : state) {
        MapChild* child = ShowResultMap(&dialog, 1, *app.client, output, file);
        if (!child) {
            state.SkipWithError("the map window could not be made");
            break;
        }
        state.PauseTiming();
        figureMB = ResidentMB();
        child->CloseWindow();
        DeleteLaterNow();
        // A failed check has ended the benchmark with its timer stopped.
        if (!resident.Returned(state)) break;
        state.ResumeTiming();
    }
    state.counters["locations"] = static_cast<double>(file.points.size());
    state.counters["figure_rss_MB"] = figureMB;
    resident.Report(state);
}
BENCHMARK(BM_OpenResultMap)->Arg(30000)->Unit(benchmark::kMillisecond);

// Measures with the result map window of a point file over a folder's map in a known state: a
// first such window fills Qt's caches and the symbol pictures the screen keeps for the process
// before the resident size is first read; measure checks it after each repetition with the window
// open, and it is checked to come back once the window is gone.
template <class Measure>
void WithResultMap(benchmark::State& state, const std::string& folder, const PointFile& file, Measure&& measure) {
    { ShownResultMap first(folder, file); }
    ResidentCheck resident;
    {
        ShownResultMap shown(folder, file);
        if (!shown.Child()) {
            state.SkipWithError("the map window could not be made");
            return;
        }
        measure(*shown.Child(), resident);
    }
    resident.Returned(state);
    resident.Report(state);
}

// A paint of the map window from the stored device points, as an uncovered or scrolled window
// repaints: the outlines, the symbols of every point, the legends and the date stamp.
void BM_RepaintResultMap(benchmark::State& state) {
    MapFolder folder;
    const PointFile file = VariedMap(static_cast<int>(state.range(0)));
    WithResultMap(state, folder.Path(), file, [&](MapChild& child, ResidentCheck& resident) {
        QWidget* map = child.GetMap()->GetWidget();
        for (auto _ : state) {
            map->repaint();
            if (!resident.KeptUntimed(state)) break;
        }
        state.counters["points"] = static_cast<double>(file.points.size());
        state.counters["width"] = map->width();
        state.counters["height"] = map->height();
        state.counters["figure_rss_MB"] = ResidentMB();
    });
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

// A picture of one point's symbol, where it goes from the point, and its pixels as runs of
// opaque pixels along its rows (a symbol drawn without smoothing paints each pixel it touches
// whole); blended when it has a pixel neither opaque nor clear.
struct SymbolPicture {
    struct Run {
        int y, x, length;
    };
    QImage image;
    QPoint offset;
    std::vector<Run> runs;
    bool blended = false;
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

// Qt tiles a hatch pattern of 8 by 8 pixels from the painter's origin.
constexpr int kHatchPeriod = 8;

// The symbol of a point drawn alone into a transparent picture, its hatch lined up with where
// the point lies, cut to what it paints.
SymbolPicture PictureOf(VDPoint& point, int symbolSize) {
    const int side = 2 * symbolSize + 8;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const fw::Point screen = point.Position().ScreenPoint();
    point.SetScreenPoint(fw::Point{side / 2, side / 2});
    {
        fw::QtPainterDC dc(image);
        dc.SetFigurePicturesAllowed(false);
        dc.Painter().setBrushOrigin(side / 2 - screen.x, side / 2 - screen.y);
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
    SymbolPicture picture{image.copy(painted), painted.topLeft() - QPoint(side / 2, side / 2), {}, false};
    for (int y = 0; y < picture.image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.image.constScanLine(y));
        for (int x = 0; x < picture.image.width();) {
            const int alpha = qAlpha(line[x]);
            picture.blended = picture.blended || (alpha != 0 && alpha != 255);
            if (alpha != 255) {
                ++x;
                continue;
            }
            int end = x;
            while (end < picture.image.width() && qAlpha(line[end]) == 255) ++end;
            picture.runs.push_back({y, x, end - x});
            x = end;
        }
    }
    return picture;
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
    // A picture for each pair of values, and for a full (hatched) half each place in the hatch.
    std::map<std::array<int, 4>, int> known;
    for (int i = 0; i < map.DataLayerCount(); ++i) {
        auto* layer = dynamic_cast<DataLayer*>(map.DataLayer(i));
        if (!layer || !layer->Points()) continue;
        VDPointColl& points = *layer->Points();
        for (int k = 0; k < points.Count(); ++k) {
            VDPoint& point = points.Point(k);
            const fw::Point& p = point.Position().ScreenPoint();
            if (p.x == -1 || p.y == -1) continue;
            const bool hatched = point.Value1() >= 100 || point.Value2() >= 100;
            const std::array<int, 4> look{point.Value1(), point.Value2(),
                                          hatched ? (p.x % kHatchPeriod + kHatchPeriod) % kHatchPeriod : -1,
                                          hatched ? (p.y % kHatchPeriod + kHatchPeriod) % kHatchPeriod : -1};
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

// The floor's window: the grey strips beside the map, the points' pictures, the outlines over
// them, and the legends and the date stamp as the map draws them. A picture's opaque runs are
// copied into the pixels being painted, row by row, cut to what is being painted; where those
// pixels are not a plain picture in memory (or a picture is blended) it is drawn.
class FloorWidget : public QWidget {
public:
    FloorWidget(const FloorDrawing& drawing, QColor background, cartix::Display& display)
        : drawing_(drawing), background_(background), display_(display) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(rect(), background_);
        {
            fw::QtPainterDC dc(painter);
            display_.DrawBackground(dc);
        }
        QPaintDevice* device = painter.paintEngine()->paintDevice();
        auto* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
        if (image &&
            (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied))
            image = nullptr;
        const QPoint shift(static_cast<int>(painter.deviceTransform().dx()),
                           static_cast<int>(painter.deviceTransform().dy()));
        QRect clip = image ? image->rect() : QRect();
        if (image && !painter.paintEngine()->systemClip().isEmpty())
            clip &= painter.paintEngine()->systemClip().boundingRect();
        uchar* bits = image ? image->bits() : nullptr;
        const qsizetype stride = image ? image->bytesPerLine() : 0;
        for (const auto& [at, index] : drawing_.symbols) {
            const SymbolPicture& p = drawing_.pictures[static_cast<std::size_t>(index)];
            if (p.image.isNull()) continue;
            const QPoint corner = at + p.offset;
            if (!image || p.blended) {
                painter.drawImage(corner, p.image);
                continue;
            }
            const QPoint onDevice = corner + shift;
            for (const SymbolPicture::Run& run : p.runs) {
                const int y = onDevice.y() + run.y;
                if (y < clip.top() || y > clip.bottom()) continue;
                const int from = std::max(onDevice.x() + run.x, clip.left());
                const int to = std::min(onDevice.x() + run.x + run.length, clip.right() + 1);
                if (from >= to) continue;
                const auto* source =
                    reinterpret_cast<const QRgb*>(p.image.constScanLine(run.y)) + (from - onDevice.x());
                std::memcpy(reinterpret_cast<QRgb*>(bits + y * stride) + from, source,
                            static_cast<std::size_t>(to - from) * sizeof(QRgb));
            }
        }
        // The outlines are drawn as the map draws them: the gaps of a dotted line in white.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
        for (const auto& [pen, runs] : drawing_.outlines) {
            painter.setPen(pen);
            for (const QPolygon& run : runs) painter.drawPolyline(run);
        }
        fw::QtPainterDC dc(painter);
        Map& map = *display_.GetMap();
        double latitude = 0.0, longitude = 0.0;
        if (CKSpeciesLegend* legend = map.GetSpeciesLegend(latitude, longitude)) {
            fw::Point at = display_.ProjectPoint(Coordinate(latitude, longitude, false));
            legend->Draw(dc, false, at);
        }
        if (CKSymbolLegend* legend = map.GetSymbolLegend(latitude, longitude)) {
            fw::Point at = display_.ProjectPoint(Coordinate(latitude, longitude, false));
            legend->Draw(dc, false, at);
        }
        display_.DrawDateStamp(dc);
    }

private:
    const FloorDrawing& drawing_;
    QColor background_;
    cartix::Display& display_;
};

// The pixels a widget shows, from its window's backing store after its last paint.
QImage Shown(QWidget& widget) {
    QBackingStore* store = widget.window()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return QImage();
    const QRect at(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    return static_cast<QImage*>(device)->copy(at);
}

// The repaint of the map window beside the floor's, rep by rep, once the floor is seen to show
// the very pixels the map window shows; the resident size is read after the last.
void RepaintBesideFloor(benchmark::State& state, MapChild& child, ResidentCheck& resident) {
    QWidget* mapWidget = child.GetMap()->GetWidget();
    cartix::Display& display = *child.GetMap()->GetMapDisplay()->GetDisplay();
    const FloorDrawing drawing = FloorOf(*display.GetMap());
    FloorWidget floorWidget(drawing, mapWidget->palette().color(mapWidget->backgroundRole()), display);
    floorWidget.resize(mapWidget->size());
    floorWidget.show();
    QCoreApplication::processEvents();
    floorWidget.repaint();
    mapWidget->repaint();
    const QImage mapShown = Shown(*mapWidget), floorShown = Shown(floorWidget);
    if (mapShown.isNull() ||
        mapShown.convertToFormat(QImage::Format_RGB32) != floorShown.convertToFormat(QImage::Format_RGB32)) {
        FailCheck(state, "the floor does not show the map window's pixels");
        return;
    }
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
        if (!resident.KeptUntimed(state)) break;
    }
    long vertices = 0;
    for (const auto& [pen, runs] : drawing.outlines)
        for (const QPolygon& run : runs) vertices += run.size();
    state.counters["points"] = static_cast<double>(drawing.symbols.size());
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["figure_rss_MB"] = ResidentMB();
    times.Report(state, "ms");
}

// The repaint of a result map window of the default base's 2,242 stations and 32,767 points (the most a
// point file holds) over the world outlines, beside its floor: a plain window of the same size
// that draws the same outlines as polylines of their device points, copies the opaque runs of a
// picture, made beforehand, of each point's symbol to its place, and draws the grey strips, the
// legends and the date stamp as the map does; its pixels are checked to be the map window's.
// Every iteration repaints the floor and then the map window, so that both see the same load of
// the machine.
void WorldMapRepaintBesideFloor(benchmark::State& state) {
    WorldFolder folder;
    if (!folder.Usable()) {
        state.SkipWithError("the default map data are not built (data/map/*.mcd)");
        return;
    }
    const PointFile file = VariedMap(static_cast<int>(state.range(0)));
    WithResultMap(state, folder.Path(), file,
                  [&](MapChild& child, ResidentCheck& resident) { RepaintBesideFloor(state, child, resident); });
}
BENCHMARK(WorldMapRepaintBesideFloor)
    ->Arg(kDefaultBaseStations)
    ->Arg(32767)
    ->ArgName("points")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
