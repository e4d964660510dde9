// A detailed outline of 10,000,000 points in the three stages of the map opening and drawing
// it: reading the binary file, projecting every point into an 800 x 400 view of the world, and
// drawing the outline into an image through the painter context, each beside its floor, the
// least work that gives the same result. Two files: the sparse one of the map tests (its inner
// points all at (0, 0)) and a walk in steps of a thousandth of a degree round the world, as a
// coastline at full resolution. The counters give the resident size after the stage and its
// peak in the process: run each benchmark alone (--benchmark_filter) for its figure.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/besidefloor.h"
#include "bench/support/knownstate.h"
#include "map/bytereader.h"
#include "map/linelayer.h"
#include "map/transformation.h"
#include "platform/qtpainterdc.h"

namespace {

constexpr std::uintmax_t kPoints = 10'000'000;
constexpr int kWidth = 800;
constexpr int kHeight = 400;

void PutDouble(std::string& out, double v) {
    char bytes[8];
    std::memcpy(bytes, &v, 8);
    out.append(bytes, 8);
}

// The two files, made once in a folder of their own and removed at the end.
struct Files {
    std::filesystem::path dir;
    std::string sparse;
    std::string walk;

    Files() {
        dir = std::filesystem::temp_directory_path() / ("veldrix-outline-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        sparse = (dir / "sparse.mcd").string();
        walk = (dir / "walk.mcd").string();
        const std::string lineCount("\x01\x00", 2);
        {
            std::string head = lineCount;
            for (double v : {10.0, -10.0, -10.0, 10.0}) PutDouble(head, v);
            std::string tail;
            for (double v : {10.0, 10.0, 999.0, 0.0}) PutDouble(tail, v);
            std::ofstream out(sparse, std::ios::binary);
            out << head;
            out.seekp(static_cast<std::streamoff>(2 + (kPoints - 1) * 16));
            out << tail;
        }
        {
            std::ofstream out(walk, std::ios::binary);
            out << lineCount;
            std::mt19937 random(46);
            std::uniform_real_distribution<double> turn(-0.05, 0.05);
            double latitude = 0, longitude = 0, heading = 0;
            std::string chunk;
            for (std::uintmax_t i = 0; i + 1 < kPoints; ++i) {
                PutDouble(chunk, latitude);
                PutDouble(chunk, longitude);
                heading += turn(random);
                latitude += 0.001 * std::sin(heading);
                longitude += 0.001 * std::cos(heading);
                if (std::abs(latitude) > 80) heading = -heading;
                if (longitude > 180) longitude -= 360;
                if (longitude < -180) longitude += 360;
                if (chunk.size() >= (1 << 20)) {
                    out << chunk;
                    chunk.clear();
                }
            }
            PutDouble(chunk, 999.0);
            PutDouble(chunk, 0.0);
            out << chunk;
        }
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

const std::string& FileOf(const benchmark::State& state) {
    static Files files;
    return state.range(0) == 0 ? files.sparse : files.walk;
}

double PeakMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1000.0;
}

void Label(benchmark::State& state, long points) {
    state.SetLabel(state.range(0) == 0 ? "sparse file" : "walk round the world");
    state.counters["points"] = static_cast<double>(points);
    state.counters["resident_MB"] = ResidentMB();
    state.counters["peak_MB"] = PeakMB();
}

// The world in the view, as the map's full view shows it.
void WorldView(Transformation& t) {
    t.SetWindow(-180, 180, 90, -90);
    t.SetScale(-M_PI, M_PI / 2, kWidth / (2 * M_PI));
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The floor: the file into memory and every pair into its coordinate, in a vector of the
// file's points (the line ends and the meridian left to the reader).
std::vector<Coordinate> ReadPlain(const std::string& path) {
    std::string bytes;
    std::vector<Coordinate> points;
    if (!ReadFileBytes(path, bytes, UINTMAX_MAX)) return points;
    ByteReader in(bytes);
    std::int16_t lines = 0;
    in.ReadInt16(lines);
    points.reserve(in.Remaining() / 16);
    double a = 0, b = 0;
    while (in.ReadDouble(a) && in.ReadDouble(b) && a >= -90 && a <= 90) points.emplace_back(a, b, false);
    return points;
}

void BM_ReadDetailedOutline(benchmark::State& state) {
    const std::string& path = FileOf(state);
    LineLayer layer(nullptr, path, true, LineStyle{}, false);
    BesideFloor times;
    long plainPoints = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        plainPoints = static_cast<long>(ReadPlain(path).size());
        const Clock::time_point plain = Clock::now();
        if (!layer.Read()) FailCheck(state, layer.FailureReason());
        benchmark::ClobberMemory();
        times.Add(Ms(Clock::now() - plain), Ms(plain - start));
    }
    if (layer.Outline()->PointCount() != plainPoints) FailCheck(state, "the reader and the floor differ");
    times.Report(state, "ms");
    state.counters["lines"] = layer.Outline()->LineCount();
    Label(state, layer.Outline()->PointCount());
}
BENCHMARK(BM_ReadDetailedOutline)->Arg(0)->Arg(1)->ArgName("walk")->Unit(benchmark::kMillisecond);

void BM_ProjectDetailedOutline(benchmark::State& state) {
    LineLayer layer(nullptr, FileOf(state), true, LineStyle{}, false);
    layer.Read();
    std::vector<Coordinate> plain;
    for (int i = 0; i < layer.Outline()->LineCount(); ++i) {
        const auto& points = layer.Outline()->Line(i).Points();
        plain.insert(plain.end(), points.begin(), points.end());
    }
    Transformation t;
    WorldView(t);
    BesideFloor times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (Coordinate& c : plain) c.SetScreenPoint(t.Forward(c));
        benchmark::ClobberMemory();
        const Clock::time_point floor = Clock::now();
        layer.Project(&t);
        benchmark::ClobberMemory();
        times.Add(Ms(Clock::now() - floor), Ms(floor - start));
    }
    times.Report(state, "ms");
    plain = {};
    Label(state, layer.Outline()->PointCount());
}
BENCHMARK(BM_ProjectDetailedOutline)->Arg(0)->Arg(1)->ArgName("walk")->Unit(benchmark::kMillisecond);

void BM_DrawDetailedOutline(benchmark::State& state) {
    LineLayer layer(nullptr, FileOf(state), true, LineStyle{}, false);
    layer.Read();
    Transformation t;
    WorldView(t);
    layer.Project(&t);
    // The floor draws only what is seen: each visible run as its device points with every point
    // that repeats the one before it left out, and a run of one point as a line to itself.
    std::vector<std::vector<fw::Point>> runs;
    for (int i = 0; i < layer.Outline()->LineCount(); ++i) {
        std::vector<fw::Point> run;
        auto keep = [&runs, &run] {
            if (run.size() == 1) run.push_back(run.front());
            if (!run.empty()) runs.push_back(run);
            run.clear();
        };
        for (const Coordinate& c : layer.Outline()->Line(i).Points()) {
            const fw::Point p = c.ScreenPoint();
            if (IsOutsideView(p)) {
                keep();
            } else if (run.empty() || !(run.back() == p)) {
                run.push_back(p);
            }
        }
        keep();
    }
    QImage drawn(kWidth, kHeight, QImage::Format_RGB32);
    QImage floor(kWidth, kHeight, QImage::Format_RGB32);
    BesideFloor times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        floor.fill(Qt::white);
        {
            fw::QtPainterDC dc(floor);
            dc.SelectPen(fw::Pen(fw::Color::Black));
            for (const auto& run : runs) {
                dc.MoveTo(run.front());
                dc.LineThrough(std::span(run).subspan(1));
            }
        }
        const Clock::time_point floorDrawn = Clock::now();
        drawn.fill(Qt::white);
        {
            fw::QtPainterDC dc(drawn);
            layer.Draw(dc, false);
        }
        benchmark::DoNotOptimize(drawn.constBits());
        times.Add(Ms(Clock::now() - floorDrawn), Ms(floorDrawn - start));
    }
    if (drawn != floor) FailCheck(state, "the drawing and the floor differ");
    long segments = 0;
    for (const auto& run : runs) segments += static_cast<long>(run.size()) - 1;
    state.counters["floor_segments"] = static_cast<double>(segments);
    times.Report(state, "ms");
    Label(state, layer.Outline()->PointCount());
}
BENCHMARK(BM_DrawDetailedOutline)->Arg(0)->Arg(1)->ArgName("walk")->Unit(benchmark::kMillisecond);

}  // namespace
