// A detailed outline of 10,000,000 points in the three stages of the map opening and drawing
// it: reading the binary file, projecting every point into an 800 x 400 view of the world, and
// drawing the outline into an image through the painter context, each beside its floor, the
// least work that gives the same result (the read: the file in blocks of a megabyte into one
// array of its points; the draw: finding the visible runs and drawing them). Two files: the
// sparse one of the map tests (its inner points all at (0, 0)) and a walk in steps of a
// thousandth of a degree round the world, as a coastline at full resolution. The read gives the
// peak resident size of the reader and of its floor, each above what was resident before it, and
// every stage checks the resident size after each repetition; the counters give the resident size
// after the stage and its peak in the process: run each benchmark alone (--benchmark_filter) for
// its figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/support/besidefloor.h"
#include "bench/support/knownstate.h"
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

// The peak resident size since the last ResetPeak, in MB (the kernel's high-water mark, which
// writing 5 to clear_refs sets back to the resident size).
void ResetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
double PeakSinceResetMB() {
    double kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf", &kb) == 1) break;
        std::fclose(f);
    }
    return kb / 1000.0;
}

// The floor: the file read in blocks of a megabyte, each pair made the program's Coordinate in
// one array of the file's points, with where each piece starts (the line ends at its
// terminator, and a step across the 180th meridian starts a piece), nothing else.
struct PlainOutline {
    std::vector<Coordinate> points;
    std::vector<std::size_t> starts;
};

PlainOutline ReadPlain(const std::string& path) {
    PlainOutline out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 2)
        out.points.reserve(static_cast<std::size_t>(info.st_size - 2) / 16);
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const auto block = std::make_unique_for_overwrite<char[]>(kBlock);
    std::size_t carried = 0;
    std::size_t skip = 2;  // the count of lines: the files hold one
    double previous = 0.0;
    bool ended = false;
    out.starts.push_back(0);
    while (!ended) {
        const ssize_t got = ::read(fd, block.get() + carried, kBlock - carried);
        if (got <= 0) break;
        const char* at = block.get() + skip;
        const char* end = block.get() + carried + got;
        skip = 0;
        for (; end - at >= 16; at += 16) {
            double a, b;
            std::memcpy(&a, at, 8);
            std::memcpy(&b, at + 8, 8);
            if (!(a >= -90 && a <= 90)) {
                ended = true;
                break;
            }
            if (std::max(previous, b) > 160 && std::min(previous, b) < -160) out.starts.push_back(out.points.size());
            previous = b;
            out.points.emplace_back(a, b, false);
        }
        carried = static_cast<std::size_t>(end - at);
        std::memmove(block.get(), at, carried);
    }
    ::close(fd);
    return out;
}

// The reader's lines are the floor's pieces, point for point.
bool SameAsFloor(const CKOutline& outline, const PlainOutline& plain) {
    if (static_cast<std::size_t>(outline.LineCount()) != plain.starts.size()) return false;
    std::size_t at = 0;
    for (int i = 0; i < outline.LineCount(); ++i) {
        if (plain.starts[static_cast<std::size_t>(i)] != at) return false;
        for (const Coordinate& c : outline.Line(i).Points()) {
            if (at >= plain.points.size()) return false;
            const Coordinate& p = plain.points[at++];
            if (std::memcmp(&c, &p, sizeof c) != 0) return false;
        }
    }
    return at == plain.points.size();
}

void BM_ReadDetailedOutline(benchmark::State& state) {
    const std::string& path = FileOf(state);
    BesideFloor times;
    BesideFloor peaks;
    bool same = true;
    double pointsMB = 0;
    long points = 0;
    // Warmed once: the file in the page cache, as both find it afterwards.
    ReadPlain(path);
    ResidentCheck resident;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = ResidentMB(false);
        ResetPeak();
        const Clock::time_point start = Clock::now();
        PlainOutline plain = ReadPlain(path);
        const Clock::time_point plainRead = Clock::now();
        const double floorPeak = PeakSinceResetMB() - before;
        const double floorHeld = ResidentMB(false);
        ResetPeak();
        const Clock::time_point read = Clock::now();
        auto layer = std::make_unique<LineLayer>(nullptr, path, true, LineStyle{}, false);
        if (!layer->Read()) FailCheck(state, layer->FailureReason());
        benchmark::ClobberMemory();
        const Clock::time_point done = Clock::now();
        const double readerPeak = PeakSinceResetMB() - floorHeld;
        times.Add(Ms(done - read), Ms(plainRead - start));
        state.SetIterationTime(std::chrono::duration<double>(done - read).count());
        same = same && SameAsFloor(*layer->Outline(), plain);
        points = layer->Outline()->PointCount();
        pointsMB = static_cast<double>(points) * sizeof(Coordinate) / 1e6;
        // Each above what was resident before it (the floor's points are still held while the
        // reader reads).
        peaks.Add(readerPeak, floorPeak);
        plain = {};
        layer.reset();
        state.ResumeTiming();
        if (!resident.Returned(state)) break;
    }
    if (!same) FailCheck(state, "the reader and the floor differ");
    times.Report(state, "ms");
    peaks.Report(state, "MB", "peak_");
    state.counters["points_MB"] = pointsMB;
    resident.Report(state);
    Label(state, points);
}
// Enough repetitions for a leak of 4 KB each to pass the slack of the check within them.
BENCHMARK(BM_ReadDetailedOutline)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("walk")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(12);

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
    ResidentCheck resident;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (Coordinate& c : plain) c.SetScreenPoint(t.Forward(c));
        benchmark::ClobberMemory();
        const Clock::time_point floor = Clock::now();
        layer.Project(&t);
        benchmark::ClobberMemory();
        times.Add(Ms(Clock::now() - floor), Ms(floor - start));
        if (!resident.KeptUntimed(state)) break;
    }
    times.Report(state, "ms");
    resident.Report(state);
    plain = {};
    Label(state, layer.Outline()->PointCount());
}
BENCHMARK(BM_ProjectDetailedOutline)->Arg(0)->Arg(1)->ArgName("walk")->Unit(benchmark::kMillisecond)->Iterations(12);

// The floor draws only what is seen: each visible run as its device points with every point
// that repeats the one before it left out, and a run of one point as a line to itself; finding
// the runs is part of its work.
void DrawPlain(const CKOutline& outline, QImage& image) {
    image.fill(Qt::white);
    fw::QtPainterDC dc(image);
    dc.SelectPen(fw::Pen(fw::Color::Black));
    std::vector<fw::Point> run;
    auto draw = [&dc, &run] {
        if (run.size() == 1) run.push_back(run.front());
        if (!run.empty()) {
            dc.MoveTo(run.front());
            dc.LineThrough(std::span(run).subspan(1));
        }
        run.clear();
    };
    for (int i = 0; i < outline.LineCount(); ++i) {
        for (const Coordinate& c : outline.Line(i).Points()) {
            const fw::Point p = c.ScreenPoint();
            if (IsOutsideView(p)) {
                draw();
            } else if (run.empty() || !(run.back() == p)) {
                run.push_back(p);
            }
        }
        draw();
    }
}

void BM_DrawDetailedOutline(benchmark::State& state) {
    LineLayer layer(nullptr, FileOf(state), true, LineStyle{}, false);
    layer.Read();
    Transformation t;
    WorldView(t);
    layer.Project(&t);
    QImage drawn(kWidth, kHeight, QImage::Format_RGB32);
    QImage floor(kWidth, kHeight, QImage::Format_RGB32);
    BesideFloor times;
    ResidentCheck resident;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        DrawPlain(*layer.Outline(), floor);
        const Clock::time_point floorDrawn = Clock::now();
        drawn.fill(Qt::white);
        {
            fw::QtPainterDC dc(drawn);
            layer.Draw(dc, false);
        }
        benchmark::DoNotOptimize(drawn.constBits());
        times.Add(Ms(Clock::now() - floorDrawn), Ms(floorDrawn - start));
        if (!resident.KeptUntimed(state)) break;
    }
    if (drawn != floor) FailCheck(state, "the drawing and the floor differ");
    times.Report(state, "ms");
    resident.Report(state);
    Label(state, layer.Outline()->PointCount());
}
BENCHMARK(BM_DrawDetailedOutline)->Arg(0)->Arg(1)->ArgName("walk")->Unit(benchmark::kMillisecond);

}  // namespace
