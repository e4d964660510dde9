// Benchmarks of a result-table window as a run fills it: 250,000 cells (5,000 locations of a
// name and 49 values) written through the cell cursor with repaint off, then shown; a scroll
// by one row repainted; the table saved as tab-separated text.
//
// The yearly table of a Compare Locations run of two species at the default base's 2,242 stations
// (bench/support/defaultbase.h), 10,000, 100,000 and 260,000 locations, and the Match Climates
// table of five targets at 10,000, 100,000 and 260,000, each figure timed beside its floor rep by
// rep in the same iterations, the table shown after its floor and before it:
//
// - ShowYearlyTable, ShowMatchTable: the table window made hidden, its rows written through the
//   cell cursor the way the control dialog writes them (the location, then the numbers without
//   decimals; a yearly row at once), its columns applied, the window shown and its view painted.
//   Floor: the same data rows kept as lean as can be (the texts one after the other in one
//   buffer, the values as floats, nothing allocated per cell), and the cells in view, the
//   heading bar and the scroll bars drawn at the table's places in a plain scrolling window of
//   the table's size. Every window, the figure's and the floor's, is destroyed with its widgets
//   before the next is made, and the resident size is checked to come back to where it started
//   after each iteration. The time on the CPU is given beside the time taken.
// - SaveYearlyTable (.txt and .csv): Save Table's writer. Floor: the same bytes formatted from
//   the same lean rows into one buffer and written in blocks to a new file beside the target,
//   flushed to disk, renamed over it and the rename flushed, with the safe writer's two fsyncs.
// - The moves of the active cell in the 260,000-row table (Ctrl+End, Ctrl+Home, a jump to a
//   random cell, Page Down, the scroll bar dragged to a random row), each with its repaint.
//
// The benchmarks that keep their table open (the scrolls, the saves, the moves) check the
// resident size after every repetition with it open, and once it is gone that it came back.
// bench/results/dialogtable_bench.cpp measures Show table on the user's path through the
// windows.
//
// The yearly table's locations are those of the default base, and past its stations their copies
// named "Place <n>" as the large benchmark bases name them; its values are drawn at random in the
// ranges a run gives (rainfall and day-degrees in thousands, indices in percent). The Match
// Climates table shows a real run over the large benchmark base of its size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analyses/matchoutputs.h"
#include "bench/support/besidefloor.h"
#include "bench/support/defaultbase.h"
#include "bench/support/knownstate.h"
#include "bench/support/tablefloor.h"
#include "engine/matchclim.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "jitteredbase.h"
#include "metdata/metdatabase.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "results/resulttables.h"
#include "results/table.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLocations = 5000;
constexpr int kValues = 49;

class BenchApp : public fw::Application {
public:
    BenchApp() : Application("TABLEBENCH") {}
    void InitMainWindow() override {
        client = new fw::MdiClient;
        frame = new fw::MdiFrame("Bench", client);
        SetMainWindow(frame);
    }
    fw::MdiClient* client = nullptr;
    fw::MdiFrame* frame = nullptr;
};

BenchApp* TheApp() {
    static BenchApp* app = [] {
        auto* made = new BenchApp;
        made->InitInstance();
        made->GetMainWindow()->GetWidget()->resize(1280, 800);
        made->GetMainWindow()->Show();
        GetOptions()->IntroOff = true;
        return made;
    }();
    return app;
}

class BenchTable : public TTable {
public:
    BenchTable() : TTable(kLocations + 3, kValues + 1, false, false, *TheApp()->client, "Bench table") {}
    void FillHeader() override {
        PutText(GeneratedLine());
        for (int c = 1; c <= kValues + 1; ++c) SetColText(c, "V" + std::to_string(c));
        NewRow(2);
    }
    void ApplyColumnStates() override {}
};

// A table filled as the analyses fill theirs, not yet shown.
BenchTable* FilledTable() {
    auto* table = new BenchTable;
    table->SetVisibleOnCreate(false);
    table->Create();
    std::vector<float> values(kValues);
    table->SetRepaint(false);
    for (int r = 0; r < kLocations; ++r) {
        table->PutText("Location " + std::to_string(r));
        for (int c = 0; c < kValues; ++c) values[static_cast<std::size_t>(c)] = r * 0.01f + c;
        table->PutNumbers(values.data(), kValues, 2);
        table->NewRow(1);
    }
    table->SetRepaint(true);
    return table;
}

void Paint(BenchTable& table) {
    static_cast<QAbstractScrollArea*>(table.GetSheet()->GetWidget())->viewport()->repaint();
}

// A table made, shown and destroyed once in the process, so that Qt's caches (fonts, styles) are
// filled before a benchmark first reads the resident size.
void WarmUp() {
    static const bool warm = [] {
        BenchTable* table = FilledTable();
        table->ShowTable();
        Paint(*table);
        DestroyNow(table);
        return true;
    }();
    (void)warm;
}

void BM_FillAndShowTable(benchmark::State& state) {
    WarmUp();
    ResidentCheck resident;
    double figureMB = 0.0;
    for (auto _ : state) {
        BenchTable* table = FilledTable();
        table->ShowTable();
        Paint(*table);
        state.PauseTiming();
        state.counters["rows"] = table->Sheet().Model().LastFilledRow();
        figureMB = ResidentMB();
        DestroyNow(table);
        // A failed check has ended the benchmark with its timer stopped.
        if (!resident.Returned(state)) break;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLocations * (kValues + 1));
    resident.Report(state);
    state.counters["figure_rss_MB"] = figureMB;
}
BENCHMARK(BM_FillAndShowTable)->Unit(benchmark::kMillisecond);

// One frame of scrolling: the view moves a row down (and back at the end) and repaints.
void BM_ScrollRepaint(benchmark::State& state) {
    WarmUp();
    ResidentCheck resident;
    BenchTable* table = FilledTable();
    table->ShowTable();
    int top = 1;
    for (auto _ : state) {
        top = top >= kLocations ? 1 : top + 1;
        table->GetSheet()->ScrollTo(top, 1);
        Paint(*table);
        if (!resident.KeptUntimed(state)) break;
    }
    state.counters["figure_rss_MB"] = ResidentMB();
    DestroyNow(table);
    resident.Returned(state);
    resident.Report(state);
}
BENCHMARK(BM_ScrollRepaint)->Unit(benchmark::kMillisecond);

void BM_SaveTable(benchmark::State& state) {
    WarmUp();
    ResidentCheck resident;
    BenchTable* table = FilledTable();
    // A name of this process's own, as two runs at once would otherwise write and remove one file.
    const std::string path =
        (fs::temp_directory_path() / ("veldrix-tablebench-" + std::to_string(::getpid()) + ".txt")).string();
    for (auto _ : state) {
        if (table->Sheet().Write(path, SheetFileTabSeparated) != fw::SheetCode::Ok) {
            state.SkipWithError("not written");
            break;
        }
        if (!resident.KeptUntimed(state)) break;
    }
    state.counters["figure_rss_MB"] = ResidentMB();
    std::filesystem::remove(path);
    DestroyNow(table);
    state.SetItemsProcessed(state.iterations() * kLocations * (kValues + 1));
    resident.Returned(state);
    resident.Report(state);
}
BENCHMARK(BM_SaveTable)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The yearly table at the sizes of the large bases, beside its floors

constexpr int kSizes[] = {kDefaultBaseStations, 10000, 100000, 260000};

struct Location {
    std::string name, continent, country, state;
};

struct Results {
    std::vector<Location> locations;
    std::vector<std::array<float, kYearlyValues>> values;
};

// The results of one size at a time, so that a benchmark does not start with those of the sizes
// before it still resident.
const Results& RunResults(int count) {
    static Results results;
    if (static_cast<int>(results.locations.size()) == count) return results;
    results = Results();
    const auto base = MetDatabase::open(DefaultBaseFile());
    const int n = base->getNumLocations();
    if (n == 0) return results;
    std::mt19937 random(34);
    std::uniform_real_distribution<float> thousands(0.0f, 9000.0f);
    std::uniform_real_distribution<float> percent(0.0f, 100.0f);
    std::uniform_real_distribution<float> stress(0.0f, 999.0f);
    for (int i = 0; i < count; ++i) {
        const LocationData& record = *base->getRecordAt(i % n);
        results.locations.push_back(
            {i < n ? record.name : "Place " + std::to_string(i), record.continent, record.country, record.state});
        std::array<float, kYearlyValues> values{};
        values[0] = thousands(random);
        for (int slot = 0; slot < 2; ++slot) {
            float* block = &values[static_cast<std::size_t>(1 + 15 * slot)];
            block[0] = thousands(random);                             // DD
            for (int k = 1; k <= 6; ++k) block[k] = percent(random);  // EI, GI, TI, MI, DI, LI
            for (int k = 7; k < 15; ++k) block[k] = stress(random);   // the stresses
        }
        results.values.push_back(values);
    }
    return results;
}

// The table as the Compare Locations dialog builds and shows it.
TCLYearlyTable* ShowTable(const Results& results) {
    const LQRSstring first = "First", second = "Second";
    const int count = static_cast<int>(results.locations.size());
    auto* table = new TCLYearlyTable(count, &first, &second, false, false, *TheApp()->client, "Yearly Table: bench");
    table->SetVisibleOnCreate(false);
    if (!table->Create()) return nullptr;
    table->SetRepaint(false);
    for (int i = 0; i < count; ++i) {
        const Location& l = results.locations[static_cast<std::size_t>(i)];
        const float* values = results.values[static_cast<std::size_t>(i)].data();
        const fw::SheetModel::NumberRun runs[] = {
            {.col = 6, .count = 1, .values = values},
            {.col = 8, .count = 15, .values = values + 1},
            {.col = 24, .count = 15, .values = values + 16},
        };
        table->PutLocationRow(l.name, l.continent, l.country, l.state, runs, 3);
    }
    table->SetRepaint(true);
    table->SetColumnStates(&GetOptions()->CompLocYr);
    table->ShowTable();
    Viewport(*table)->repaint();
    return table;
}

// The yearly table's rows as the floors keep them.
void FillYearlyRows(LeanRows& rows, const Results& results) {
    const int count = static_cast<int>(results.locations.size());
    rows.Start(count, kYearlyValues);
    for (int i = 0; i < count; ++i) {
        const Location& l = results.locations[static_cast<std::size_t>(i)];
        rows.AddRow(l.continent, l.country, l.state, l.name, results.values[static_cast<std::size_t>(i)].data());
    }
}

void BM_ShowYearlyTable(benchmark::State& state) {
    const Results& results = RunResults(static_cast<int>(state.range(0)));
    if (results.locations.empty()) {
        state.SkipWithError("the default base is missing");
        return;
    }
    const TableShapeOfRows shape = YearlyShape();
    FigureBesideFloor(
        state, *TheApp()->client, shape, [&]() -> TTable* { return ShowTable(results); },
        [&](PlainTable& plain, const ViewLayout& layout) {
            FillYearlyRows(plain.Start(layout, shape.firstDataRow), results);
        },
        PaintBy::Repaint, static_cast<ShownFirst>(state.range(1)));
    state.counters["rows"] = static_cast<double>(results.locations.size());
}

// ---------------------------------------------------------------------------------------------
// The Match Climates table of five targets at the sizes of the large bases, beside its floor

// A finished Match Climates run of five targets over a base of that many locations (the default
// base's, jittered), with the options the dialog runs with; one at a time.
struct MatchRunOf {
    TGlobalOptions options;
    std::unique_ptr<MatchClim> run;
    int count = 0;
};

MatchRunOf& MatchRunOver(int count) {
    static MatchRunOf made;
    if (made.count == count) return made;
    made.run.reset();
    made.count = count;
    SetOptions(&made.options);
    GetOptions()->IntroOff = true;
    const std::string& file = JitteredBase(count);
    MetDatabase* base = file.empty() ? nullptr : setMetDatabase(file.c_str());
    if (!base || base->getNumLocations() != count) return made;
    const Directory& directory = base->getDirectory();
    std::int32_t targets[MatchClim::kMaxTargets];
    for (int t = 0; t < MatchClim::kMaxTargets; ++t)
        targets[t] = directory.getLocation(t * directory.getNumLocations() / MatchClim::kMaxTargets)->key;
    const float factor[5] = {0.15f, 0.003f, 0.001f, 0.01f, 0.1f};
    const float weight[5] = {1, 1, 1, 0, 1};
    bool months[12];
    std::fill(months, months + 12, true);
    auto run = std::make_unique<MatchClim>(nullptr);
    run->SetTargets(MatchClim::kMaxTargets, targets);
    run->SetSelection("norvik");  // every location of the base
    run->SetEnvironment(10.0f, factor, weight, months, -1);
    int percent = 0;
    while (run->Run(5, &percent) == RUN_OK) {
    }
    if (run->GetNumProcessed() == count) made.run = std::move(run);
    return made;
}

// The table as the Match Climates dialog builds and shows it (the progress box and the question
// before a large table left out).
TTable* ShowMatchTable(const MatchClim& run) {
    TargetDescriptions targets;
    if (!ReadTargetDescriptions(run, targets)) return nullptr;
    const int rows = MatchRowCount(run.GetNumProcessed(), targets.Count(), GetOptions()->MCMatchNumber);
    const bool months[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
    auto* table = new TMCYearlyTable(rows, targets.Count(), targets.continents.data(), targets.countries.data(),
                                     targets.states.data(), targets.names.data(), false, false, months,
                                     *TheApp()->client, "MC Table: bench : Annual");
    table->SetVisibleOnCreate(false);
    if (!table->Create()) {
        delete table;
        return nullptr;
    }
    if (!FillMatchTable(*table, run, rows, nullptr)) {
        Close(table);
        return nullptr;
    }
    table->SetColumnStates(&GetOptions()->MatchClimYr);
    table->ShowTable();
    Viewport(*table)->repaint();
    return table;
}

void BM_ShowMatchTable(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    MatchRunOf& made = MatchRunOver(count);
    if (!made.run) {
        state.SkipWithError("the run over the large base could not be made");
        return;
    }
    const MatchClim& run = *made.run;
    const TableShapeOfRows shape = MatchShape();
    FigureBesideFloor(
        state, *TheApp()->client, shape, [&] { return ShowMatchTable(run); },
        [&](PlainTable& plain, const ViewLayout& layout) {
            FillMatchRows(plain.Start(layout, shape.firstDataRow), run, run.GetNumProcessed());
        },
        PaintBy::Repaint, static_cast<ShownFirst>(state.range(1)));
    state.counters["locations"] = count;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What Save Table writes of a table as the floor of saving writes it: the lines above the first
// data row as they stand (the headings, the run's line and the species titles: a few cells),
// then for each data row its shown columns in order, each a location text, a value or empty.
struct SavedColumns {
    std::string before;
    std::vector<int> fields;  // per shown column: -1 empty, 0 to 3 the row's text, 4 + v its value v
};

SavedColumns SavedColumnsOf(const TTable& table, const TableShapeOfRows& shape, const std::string& written) {
    SavedColumns saved;
    const fw::SheetModel& model = table.Sheet().Model();
    bool headings = false;
    for (int c = 1; c <= model.UsedRange().col2; ++c) {
        if (model.IsColHidden(c)) continue;
        headings = headings || !model.ColText(c).empty();
        const auto value = std::find(shape.valueColumns.begin(), shape.valueColumns.end(), c);
        int field = -1;
        if (c <= 4) field = c - 1;
        if (value != shape.valueColumns.end()) field = 4 + static_cast<int>(value - shape.valueColumns.begin());
        saved.fields.push_back(field);
    }
    // The heading line and the rows above the data.
    const int lines = (headings ? 1 : 0) + shape.firstDataRow - 1;
    std::size_t end = 0;
    for (int line = 0; line < lines && end != std::string::npos; ++line) {
        end = written.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    if (end != std::string::npos) saved.before = written.substr(0, end);
    return saved;
}

// A location text as the writers put it: in a tab-separated file a tab or line end becomes a
// blank; in a comma-separated one a text with a comma, a quote or a line end goes within quotes.
char* PutField(char* out, std::string_view text, bool csv) {
    const char separator = csv ? ',' : '\t';
    bool plain = true;
    for (const char c : text) plain = plain && c != separator && c != '\n' && c != '\r' && !(csv && c == '"');
    if (plain) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    if (!csv) {
        for (char c : text) *out++ = c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
        return out;
    }
    *out++ = '"';
    for (char c : text) {
        if (c == '"') *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

// The floor of Save Table: the same bytes formatted from the lean rows into one buffer (each value
// rounded half away from zero to a whole number, as the table's format "#0" shows it) and written
// in blocks of 64 KB to a new file beside the target; the file flushed to disk, renamed over the
// target and the rename flushed to disk, the two fsyncs of the safe writer.
bool SaveFloor(const LeanRows& rows, const SavedColumns& columns, bool csv, const std::string& path) {
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    const std::string temporary = path + ".floor-new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool written = true;
    std::vector<char> buffer(2 * kBlock);
    char* const start = buffer.data();
    char* out = start;
    auto flush = [&] {
        for (const char* from = start; from < out && written;) {
            const ssize_t n = ::write(fd, from, static_cast<std::size_t>(out - from));
            written = n > 0;
            from += std::max<ssize_t>(n, 0);
        }
        out = start;
    };
    const char separator = csv ? ',' : '\t';
    const std::string_view lineEnd = csv ? "\r\n" : "\n";
    std::memcpy(out, columns.before.data(), columns.before.size());
    out += columns.before.size();
    for (int r = 0; r < rows.Rows() && written; ++r) {
        // Room for the row: its texts, escaped at worst, and a number's longest text a value.
        std::size_t room = columns.fields.size() * (kNumberTextRoom + 1) + 2;
        for (int k = 0; k < 4; ++k) room += 2 * rows.Text(r, k).size() + 2;
        if (static_cast<std::size_t>(out - start) + room > buffer.size()) flush();
        if (room > buffer.size()) return false;
        const float* values = rows.RowValues(r);
        for (std::size_t i = 0; i < columns.fields.size(); ++i) {
            if (i > 0) *out++ = separator;
            const int field = columns.fields[i];
            if (field < 0) continue;
            if (field < 4) {
                out = PutField(out, rows.Text(r, field), csv);
                continue;
            }
            // A float's magnitude and a half add up exactly below 2^52; the values of a run lie
            // far below, and any other goes the program's way.
            const double value = values[field - 4];
            const double magnitude = std::fabs(value);
            if (!(magnitude < 1e14)) {
                out = WriteRounded(out, value, 0, 0);
                continue;
            }
            const auto rounded = static_cast<long long>(magnitude + 0.5);
            if (value < 0 && rounded != 0) *out++ = '-';
            out = std::to_chars(out, out + 24, rounded).ptr;
        }
        std::memcpy(out, lineEnd.data(), lineEnd.size());
        out += lineEnd.size();
        if (static_cast<std::size_t>(out - start) >= kBlock) flush();
    }
    flush();
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) return false;
    const std::string folder = fs::path(path).parent_path().string();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool synced = ::fsync(dir) == 0;
    return ::close(dir) == 0 && synced;
}

// Save Table's writer beside its floor, rep by rep: each iteration writes the floor's file and
// then the table's, each replacing the file of the iteration before.
void BM_SaveYearlyTable(benchmark::State& state) {
    const Results& results = RunResults(static_cast<int>(state.range(0)));
    const bool csv = state.range(1) == 1;
    if (results.locations.empty()) {
        state.SkipWithError("the default base is missing");
        return;
    }
    // A first table fills Qt's caches before the resident size is first read, and a first floor
    // beside it leaves the sheet's kept blocks as the end of the benchmark does, when the table
    // and the floor give theirs back: the start and the end then find the same blocks kept.
    {
        TCLYearlyTable* first = ShowTable(results);
        auto warm = std::make_unique<LeanRows>();
        FillYearlyRows(*warm, results);
        Close(first);
    }
    ResidentCheck resident;
    TCLYearlyTable* table = ShowTable(results);
    auto lean = std::make_unique<LeanRows>();
    const LeanRows& rows = *lean;
    FillYearlyRows(*lean, results);
    const fs::path folder = fs::temp_directory_path() / ("veldrix-savebench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / (csv ? "table.csv" : "table.txt")).string();
    const std::string floorPath = (folder / (csv ? "floor.csv" : "floor.txt")).string();
    const int type = csv ? SheetFileCommaSeparated : SheetFileTabSeparated;
    std::string bytes;
    if (table->Sheet().Write(path, type) == fw::SheetCode::Ok) bytes = ReadWhole(path);
    const SavedColumns columns = SavedColumnsOf(*table, YearlyShape(), bytes);
    if (bytes.empty() || !SaveFloor(rows, columns, csv, floorPath) || ReadWhole(floorPath) != bytes) {
        FailCheck(state, "the floor does not write the table's bytes");
    }
    const std::size_t fileBytes = bytes.size();
    std::string().swap(bytes);  // an assignment would keep its room
    // The time on the CPU beside the time taken, as the disk's flushes vary with what else the
    // machine writes.
    BesideFloor times, cpu;
    double figureMB = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        double cpuStart = CpuMilliseconds();
        const bool written = SaveFloor(rows, columns, csv, floorPath);
        const double floorMs = Milliseconds(Clock::now() - start), floorCpu = CpuMilliseconds() - cpuStart;
        start = Clock::now();
        cpuStart = CpuMilliseconds();
        const bool saved = table->Sheet().Write(path, type) == fw::SheetCode::Ok;
        const double figureMs = Milliseconds(Clock::now() - start), figureCpu = CpuMilliseconds() - cpuStart;
        if (!written || !saved) {
            state.SkipWithError("not written");
            break;
        }
        state.SetIterationTime(figureMs / 1000.0);
        times.Add(figureMs, floorMs);
        cpu.Add(figureCpu, floorCpu);
        if (!resident.Kept(state)) break;
        figureMB = resident.Last();
    }
    times.Report(state, "ms");
    cpu.Report(state, "ms", "cpu_");
    state.counters["rows"] = static_cast<double>(results.locations.size());
    state.counters["MB"] = static_cast<double>(fileBytes) / 1e6;
    state.counters["figure_rss_MB"] = figureMB;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    Close(table);
    lean.reset();
    resident.Returned(state);
    resident.Report(state);
}

// The moves in the largest table, each followed by the repaint the user sees.
enum class Move { CtrlEnd, CtrlHome, RandomCell, PageDown, ScrollBar };

void BM_MoveInLargeTable(benchmark::State& state) {
    const Results& results = RunResults(260000);
    if (results.locations.empty()) {
        state.SkipWithError("the default base is missing");
        return;
    }
    // A first table fills Qt's caches before the resident size is first read.
    Close(ShowTable(results));
    ResidentCheck resident;
    TCLYearlyTable* table = ShowTable(results);
    TSSWindow* sheet = table->GetSheet();
    auto* area = static_cast<QAbstractScrollArea*>(sheet->GetWidget());
    const fw::SheetModel& model = table->Sheet().Model();
    const Move move = static_cast<Move>(state.range(0));
    std::mt19937 random(5);
    std::uniform_int_distribution<int> row(1, model.Rows());
    std::uniform_int_distribution<int> col(1, model.Cols());
    int moves = 0;
    auto key = [&](int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(area, &event);
    };
    for (auto _ : state) {
        state.PauseTiming();
        // The resident size after the move before, with the table still open.
        if (moves++ > 0 && !resident.Kept(state)) break;
        // Each move starts from the other end of the table, so that it really scrolls.
        if (move == Move::CtrlEnd || move == Move::PageDown) sheet->MoveTo(1, 1, false);
        if (move == Move::CtrlHome) sheet->MoveTo(model.Rows(), 1, false);
        const int toRow = row(random), toCol = col(random);
        state.ResumeTiming();
        switch (move) {
            case Move::CtrlEnd: key(Qt::Key_End, Qt::ControlModifier); break;
            case Move::CtrlHome: key(Qt::Key_Home, Qt::ControlModifier); break;
            case Move::RandomCell: sheet->MoveTo(toRow, toCol, false); break;
            case Move::PageDown: key(Qt::Key_PageDown, Qt::NoModifier); break;
            case Move::ScrollBar: area->verticalScrollBar()->setValue(toRow - 1); break;
        }
        Viewport(*table)->repaint();
    }
    state.counters["rows"] = model.Rows();
    state.counters["top row"] = sheet->TopRow();
    state.counters["figure_rss_MB"] = ResidentMB();
    Close(table);
    resident.Returned(state);
    resident.Report(state);
}

const bool registered = [] {
    for (int rows : kSizes) {
        for (int first : {0, 1}) {
            benchmark::RegisterBenchmark("BM_ShowYearlyTable", BM_ShowYearlyTable)
                ->Args({rows, first})
                ->ArgNames({"rows", "floor_first"})
                ->MinTime(2.0)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        for (int csv : {0, 1}) {
            benchmark::RegisterBenchmark(csv ? "BM_SaveYearlyTable_csv" : "BM_SaveYearlyTable_txt", BM_SaveYearlyTable)
                ->Args({rows, csv})
                ->MinTime(2.0)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (int locations : {10000, 100000, 260000}) {
        for (int first : {0, 1}) {
            benchmark::RegisterBenchmark("BM_ShowMatchTable", BM_ShowMatchTable)
                ->Args({locations, first})
                ->ArgNames({"locations", "floor_first"})
                ->MinTime(2.0)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    const char* const names[] = {"CtrlEnd", "CtrlHome", "RandomCell", "PageDown", "ScrollBar"};
    for (int m = 0; m < 5; ++m) {
        benchmark::RegisterBenchmark((std::string("BM_MoveInLargeTable_") + names[m]).c_str(), BM_MoveInLargeTable)
            ->Arg(m)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
