// Benchmarks of a result-table window as a run fills it: 250,000 cells (5,000 locations of a
// name and 49 values) written through the cell cursor with repaint off, then shown; a scroll
// by one row repainted; the table saved as tab-separated text.
//
// The yearly table of a Compare Locations run of two species at 2,284 (the default base), 10,000,
// 100,000 and 260,000 locations, each figure timed beside its floor in the same iterations:
//
// - ShowYearlyTable: the table window made hidden, its rows written through the cell cursor the
//   way the control dialog writes them (PutLocation, then runs of numbers without decimals), its
//   columns applied, the window shown and its view painted. Floor: the same cells stored in
//   plain arrays (a string per text, a double per number), and the cells in view, the heading
//   bar and the scroll bars drawn at the table's places in a plain scrolling window of the
//   table's size.
// - SaveYearlyTable (.txt and .csv): Save Table's writer. Floor: the same bytes, each cell's
//   text with its separator written by one fputs into a temporary file beside the target, then
//   flushed to disk and renamed over it, as the safe writer does.
// - The moves of the active cell in the 260,000-row table (Ctrl+End, Ctrl+Home, a jump to a
//   random cell, Page Down, the scroll bar dragged to a random row), each with its repaint.
//
// The locations are those of the default base, and past its 2,284 its copies named
// "Place <n>" as the large benchmark bases name them; the values are drawn at random in the
// ranges a run gives (rainfall and day-degrees in thousands, indices in percent).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "foundation/largeblockallocator.h"
#include "jitteredbase.h"
#include "metdata/metdatabase.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "results/resulttables.h"
#include "results/table.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

void BM_FillAndShowTable(benchmark::State& state) {
    for (auto _ : state) {
        BenchTable* table = FilledTable();
        table->ShowTable();
        Paint(*table);
        state.PauseTiming();
        state.counters["rows"] = table->Sheet().Model().LastFilledRow();
        table->Destroy();
        delete table;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLocations * (kValues + 1));
}
BENCHMARK(BM_FillAndShowTable)->Unit(benchmark::kMillisecond);

// One frame of scrolling: the view moves a row down (and back at the end) and repaints.
void BM_ScrollRepaint(benchmark::State& state) {
    BenchTable* table = FilledTable();
    table->ShowTable();
    int top = 1;
    for (auto _ : state) {
        top = top >= kLocations ? 1 : top + 1;
        table->GetSheet()->ScrollTo(top, 1);
        Paint(*table);
    }
    table->Destroy();
    delete table;
}
BENCHMARK(BM_ScrollRepaint)->Unit(benchmark::kMillisecond);

void BM_SaveTable(benchmark::State& state) {
    BenchTable* table = FilledTable();
    const std::string path = (std::filesystem::temp_directory_path() / "veldrix-tablebench.txt").string();
    for (auto _ : state) {
        if (table->Sheet().Write(path, SheetFileTabSeparated) != fw::SheetCode::Ok) state.SkipWithError("not written");
    }
    std::filesystem::remove(path);
    table->Destroy();
    delete table;
    state.SetItemsProcessed(state.iterations() * kLocations * (kValues + 1));
}
BENCHMARK(BM_SaveTable)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The yearly table at the sizes of the large bases, beside its floors

constexpr int kSizes[] = {2284, 10000, 100000, 260000};
// RAIN, then DD, EI, GI ... HWS of each species.
constexpr int kYearlyValues = 1 + 2 * 15;

struct Location {
    std::string name, continent, country, state;
};

struct Results {
    std::vector<Location> locations;
    std::vector<std::array<float, kYearlyValues>> values;
};

// The blocks of 64 KB and more of every iteration, the figure's and the floor's alike, come fresh
// from the system as those of a table shown once in the program do, rather than from what the
// previous iteration freed (which the allocator keeps for blocks up to 32 MB, and not beyond).
// With a higher bound the smallest table's store (under 1 MB) came from the heap's top, which is
// given back when freed, while the floor's smaller arrays fitted into the hole it left.
void FreshLargeBlocks() {
    static const bool set = mallopt(M_MMAP_THRESHOLD, 64 << 10) == 1;
    (void)set;
}

const Results& RunResults(int count) {
    FreshLargeBlocks();
    static std::map<int, Results> made;
    auto found = made.find(count);
    if (found != made.end()) return found->second;
    Results& results = made[count];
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

QWidget* Viewport(TTable& table) {
    return static_cast<QAbstractScrollArea*>(table.GetSheet()->GetWidget())->viewport();
}

// The table as the Compare Locations dialog builds and shows it.
TCLYearlyTable* ShowTable(const Results& results) {
    const LQRSstring first = "First", second = "Second";
    const int count = static_cast<int>(results.locations.size());
    const bool debug = std::getenv("BENCH_DEBUG") != nullptr;
    Clock::time_point t0 = Clock::now();
    auto lap = [&](const char* what) {
        if (!debug) return;
        const Clock::time_point t = Clock::now();
        std::fprintf(stderr, "%s %.2f ms  ", what, std::chrono::duration<double, std::milli>(t - t0).count());
        t0 = t;
    };
    auto* table = new TCLYearlyTable(count, &first, &second, false, false, *TheApp()->client, "Yearly Table: bench");
    table->SetVisibleOnCreate(false);
    if (!table->Create()) return nullptr;
    lap("create");
    table->SetRepaint(false);
    for (int i = 0; i < count; ++i) {
        const Location& l = results.locations[static_cast<std::size_t>(i)];
        table->PutLocation(l.name, l.continent, l.country, l.state);
        const float* values = results.values[static_cast<std::size_t>(i)].data();
        table->PutNumbers(values, 1, 0);
        table->MoveRight(1);
        table->PutNumbers(values + 1, 15, 0);
        table->MoveRight(1);
        table->PutNumbers(values + 16, 15, 0);
    }
    lap("fill");
    table->SetRepaint(true);
    table->SetColumnStates(&GetOptions()->CompLocYr);
    lap("columns");
    table->ShowTable();
    lap("show");
    Viewport(*table)->repaint();
    lap("paint");
    if (debug) std::fprintf(stderr, "\n");
    return table;
}

void Close(TTable* table) {
    table->Destroy();
    delete table;
    QApplication::processEvents();
}

// Where the table window shows its cells: the rectangles of the rows and shown columns in
// view, the heading bar's height and texts, and the texts of the header rows. Read from the
// table once (not timed), so that the floor draws the same cells at the same places.
struct ViewLayout {
    struct Column {
        int col, left, right;
        std::string heading;
    };
    struct Row {
        int row, top, bottom;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;
    int headingHeight = 0;
    std::map<std::pair<int, int>, std::string> headerTexts;  // (row, col) of rows 1 .. 3
    int titleRow = 2;
};

// The sheet columns of a yearly row's values: RAIN, then the 15 of each species after a spacer.
constexpr int kFirstDataRow = 4;
int ValueColumn(int k) { return k == 0 ? 6 : k <= 15 ? 7 + k : 8 + k; }

ViewLayout LayoutOf(TCLYearlyTable& table, const Results& results) {
    ViewLayout layout;
    TSSWindow* sheet = table.GetSheet();
    const fw::SheetModel& model = table.Sheet().Model();
    // The fill puts the cells where the floor expects them.
    const auto& l = results.locations[0];
    const auto& v = results.values[0];
    if (model.Text(kFirstDataRow, 4) != l.name || model.Number(kFirstDataRow, ValueColumn(0)) != v[0] ||
        model.Number(kFirstDataRow, ValueColumn(1)) != v[1] || model.Number(kFirstDataRow, ValueColumn(30)) != v[30]) {
        std::fprintf(stderr, "the yearly table's cells are not where the floor draws them\n");
        std::abort();
    }
    const QWidget* view = Viewport(table);
    for (int c = 1; c <= model.Cols(); ++c) {
        const fw::Rect rect = sheet->CellRect(1, c);
        if (rect.left >= view->width()) break;
        if (rect.IsEmpty()) continue;
        layout.columns.push_back({c, rect.left, rect.right, model.ColText(c)});
        layout.headingHeight = rect.top;
    }
    for (int r = 1; r <= model.Rows(); ++r) {
        const fw::Rect rect = sheet->CellRect(r, 1);
        if (rect.IsEmpty() || rect.top >= view->height()) break;
        layout.rows.push_back({r, rect.top, rect.bottom});
    }
    for (int r = 1; r < kFirstDataRow; ++r) {
        for (int c = 1; c <= model.Cols(); ++c) {
            if (model.Kind(r, c) == fw::CellKind::Text) layout.headerTexts[{r, c}] = std::string(model.Text(r, c));
        }
    }
    return layout;
}

// The floor of showing: the cells in plain arrays (the numbers in the allocator of the sheet's
// store; a continent, country or state kept only where it differs from the last one shown, as
// the table shows them), and those in view drawn at the table's places in a scrolling view of
// the table's size with its scroll bars and heading bar.
class PlainTable : public QAbstractScrollArea {
public:
    explicit PlainTable(QWidget* parent) : QAbstractScrollArea(parent) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    std::vector<std::string> texts;  // per row: continent, country, state, name
    LargeVector<double> numbers;     // per row: the row's values
    int rows = 0;
    const ViewLayout* layout = nullptr;

    void Fill(const Results& results) {
        rows = static_cast<int>(results.locations.size());
        texts.clear();
        numbers.clear();
        texts.reserve(static_cast<std::size_t>(rows) * 4);
        numbers.reserve(static_cast<std::size_t>(rows) * kYearlyValues);
        const std::string* last[3] = {nullptr, nullptr, nullptr};
        for (int i = 0; i < rows; ++i) {
            const Location& l = results.locations[static_cast<std::size_t>(i)];
            const std::string* group[3] = {&l.continent, &l.country, &l.state};
            for (int g = 0; g < 3; ++g) {
                const bool shown = (!last[g] || *last[g] != *group[g]) && !(g == 2 && *group[g] == "nostates");
                if (shown) last[g] = group[g];
                texts.push_back(shown ? *group[g] : std::string());
            }
            texts.push_back(l.name);
            for (float v : results.values[static_cast<std::size_t>(i)]) numbers.push_back(v);
        }
        verticalScrollBar()->setRange(0, rows + kFirstDataRow - 2);
        horizontalScrollBar()->setRange(0, 38);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        QFont font("Arial");
        font.setPixelSize(13);
        QFont title = font;
        title.setPixelSize(19);
        painter.setFont(font);
        const int pad = 2;
        const ViewLayout& view = *layout;
        const int right = view.columns.empty() ? 0 : view.columns.back().right;
        painter.fillRect(QRect(0, 0, right, view.headingHeight), QColor(232, 232, 232));
        for (const auto& column : view.columns) {
            painter.drawLine(column.right - 1, 0, column.right - 1, view.headingHeight);
            painter.drawText(QRect(column.left, 0, column.right - column.left, view.headingHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdString(column.heading));
        }
        char text[32];
        for (const auto& row : view.rows) {
            const int i = row.row - kFirstDataRow;
            if (i >= rows) break;
            if (i < 0) {
                // The header rows: the line of the run and the species titles, running to the right.
                if (row.row == view.titleRow) painter.setFont(title);
                for (const auto& column : view.columns) {
                    auto found = view.headerTexts.find({row.row, column.col});
                    if (found == view.headerTexts.end()) continue;
                    painter.drawText(QRect(column.left + pad, row.top, right - column.left, row.bottom - row.top - pad),
                                     Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(found->second));
                }
                painter.setFont(font);
                continue;
            }
            const std::string* rowTexts = &texts[static_cast<std::size_t>(i) * 4];
            const double* values = &numbers[static_cast<std::size_t>(i) * kYearlyValues];
            for (std::size_t k = 0; k < view.columns.size(); ++k) {
                const auto& column = view.columns[k];
                if (column.col <= 4) {
                    const std::string& cell = rowTexts[column.col - 1];
                    if (cell.empty()) continue;
                    // A text runs on over the empty text cells right of it.
                    int end = column.right;
                    for (std::size_t n = k + 1; n < view.columns.size() && view.columns[n].col <= 5; ++n) {
                        if (view.columns[n].col <= 4 && !rowTexts[view.columns[n].col - 1].empty()) break;
                        end = view.columns[n].right;
                    }
                    painter.drawText(
                        QRect(column.left + pad, row.top, end - column.left - 2 * pad, row.bottom - row.top - pad),
                        Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(cell));
                    continue;
                }
                int value = -1;
                for (int v = 0; v < kYearlyValues; ++v) {
                    if (ValueColumn(v) == column.col) value = v;
                }
                if (value < 0) continue;
                std::snprintf(text, sizeof text, "%.0f", values[value]);
                painter.drawText(
                    QRect(column.left, row.top, column.right - column.left - pad, row.bottom - row.top - pad),
                    Qt::AlignRight | Qt::AlignBottom, text);
            }
        }
    }
};

// The client of the floor's window.
class PlainCells : public fw::Window {
public:
    PlainTable* Table() const { return static_cast<PlainTable*>(GetWidget()); }

protected:
    QWidget* MakeWidget(QWidget* parent) override { return new PlainTable(parent); }
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_ShowYearlyTable(benchmark::State& state) {
    const Results& results = RunResults(static_cast<int>(state.range(0)));
    if (results.locations.empty()) {
        state.SkipWithError("the default base is missing");
        return;
    }
    TheApp();
    double figure = 0.0, floor = 0.0;
    ViewLayout layout;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        TCLYearlyTable* table = ShowTable(results);
        const double figureMs = Milliseconds(Clock::now() - start);
        if (!table) {
            state.SkipWithError("no table");
            break;
        }
        if (std::getenv("BENCH_DEBUG"))
            std::fprintf(stderr, "view %dx%d\n", Viewport(*table)->width(), Viewport(*table)->height());
        if (layout.columns.empty()) layout = LayoutOf(*table, results);
        Close(table);

        // A window of the table's place and size, shown the same way.
        start = Clock::now();
        Clock::time_point t0 = start;
        auto lap = [&](const char* what) {
            if (!std::getenv("BENCH_DEBUG")) return;
            const Clock::time_point t = Clock::now();
            std::fprintf(stderr, "%s %.2f ms  ", what, Milliseconds(t - t0));
            t0 = t;
        };
        auto* cells = new PlainCells;
        auto* plain = new fw::MdiChild(*TheApp()->client, "Yearly Table: floor", cells);
        plain->SetVisibleOnCreate(false);
        plain->SetInitialRect(fw::Rect{10, 10, 10 + 760, 10 + 440});
        plain->Create();
        lap("floor create");
        cells->Table()->layout = &layout;
        cells->Table()->Fill(results);
        lap("fill");
        plain->ShowWindow(fw::SW_RESTORE);
        TheApp()->client->Activate(plain);
        lap("show");
        cells->Table()->viewport()->repaint();
        lap("paint");
        const double floorMs = Milliseconds(Clock::now() - start);
        if (std::getenv("BENCH_DEBUG"))
            std::fprintf(stderr, "floor view %dx%d\n", cells->Table()->viewport()->width(),
                         cells->Table()->viewport()->height());
        plain->Destroy();
        delete plain;
        QApplication::processEvents();

        state.SetIterationTime(figureMs / 1000.0);
        figure += figureMs;
        floor += floorMs;
    }
    state.counters["rows"] = static_cast<double>(results.locations.size());
    state.counters["floor_ms"] = benchmark::Counter(floor, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floor > 0 ? figure / floor : 0.0;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's bytes cut after each separator and line end: one piece per cell.
std::vector<std::string> CellPieces(const std::string& bytes, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == separator || bytes[i] == '\n') {
            pieces.emplace_back(bytes, start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < bytes.size()) pieces.emplace_back(bytes, start);
    return pieces;
}

// Every piece with one fputs, then flushed to disk and renamed over path.
bool WritePieces(const std::vector<std::string>& pieces, const std::string& path) {
    const std::string temporary = path + ".floor";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    for (const std::string& piece : pieces) std::fputs(piece.c_str(), file);
    const bool flushed = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    return std::fclose(file) == 0 && flushed && std::rename(temporary.c_str(), path.c_str()) == 0;
}

void BM_SaveYearlyTable(benchmark::State& state) {
    const Results& results = RunResults(static_cast<int>(state.range(0)));
    const bool csv = state.range(1) == 1;
    if (results.locations.empty()) {
        state.SkipWithError("the default base is missing");
        return;
    }
    TCLYearlyTable* table = ShowTable(results);
    const fs::path folder = fs::temp_directory_path() / ("veldrix-savebench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / (csv ? "table.csv" : "table.txt")).string();
    const std::string floorPath = (folder / (csv ? "floor.csv" : "floor.txt")).string();
    const int type = csv ? SheetFileCommaSeparated : SheetFileTabSeparated;
    if (table->Sheet().Write(path, type) != fw::SheetCode::Ok) state.SkipWithError("not written");
    const std::string bytes = ReadWhole(path);
    const std::vector<std::string> pieces = CellPieces(bytes, csv ? ',' : '\t');
    if (!WritePieces(pieces, floorPath) || ReadWhole(floorPath) != bytes) state.SkipWithError("floor differs");
    double figure = 0.0, floor = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const bool written = WritePieces(pieces, floorPath);
        const double floorMs = Milliseconds(Clock::now() - start);
        start = Clock::now();
        const bool saved = table->Sheet().Write(path, type) == fw::SheetCode::Ok;
        const double figureMs = Milliseconds(Clock::now() - start);
        if (!written || !saved) state.SkipWithError("not written");
        state.SetIterationTime(figureMs / 1000.0);
        figure += figureMs;
        floor += floorMs;
    }
    state.counters["rows"] = static_cast<double>(results.locations.size());
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["floor_ms"] = benchmark::Counter(floor, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floor > 0 ? figure / floor : 0.0;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    Close(table);
}

// The moves in the largest table, each followed by the repaint the user sees.
enum class Move { CtrlEnd, CtrlHome, RandomCell, PageDown, ScrollBar };

void BM_MoveInLargeTable(benchmark::State& state) {
    const Results& results = RunResults(260000);
    if (results.locations.empty()) {
        state.SkipWithError("the default base is missing");
        return;
    }
    TCLYearlyTable* table = ShowTable(results);
    TSSWindow* sheet = table->GetSheet();
    auto* area = static_cast<QAbstractScrollArea*>(sheet->GetWidget());
    const fw::SheetModel& model = table->Sheet().Model();
    const Move move = static_cast<Move>(state.range(0));
    std::mt19937 random(5);
    std::uniform_int_distribution<int> row(1, model.Rows());
    std::uniform_int_distribution<int> col(1, model.Cols());
    auto key = [&](int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(area, &event);
    };
    for (auto _ : state) {
        state.PauseTiming();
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
    Close(table);
}

const bool registered = [] {
    for (int rows : kSizes) {
        benchmark::RegisterBenchmark("BM_ShowYearlyTable", BM_ShowYearlyTable)
            ->Arg(rows)
            ->MinTime(2.0)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        for (int csv : {0, 1}) {
            benchmark::RegisterBenchmark(csv ? "BM_SaveYearlyTable_csv" : "BM_SaveYearlyTable_txt", BM_SaveYearlyTable)
                ->Args({rows, csv})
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
