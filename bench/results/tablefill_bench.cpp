// Benchmarks of a result-table window as a run fills it: 250,000 cells (5,000 locations of a
// name and 49 values) written through the cell cursor with repaint off, then shown; a scroll
// by one row repainted; the table saved as tab-separated text.
//
// The yearly table of a Compare Locations run of two species at 2,284 (the default base), 10,000,
// 100,000 and 260,000 locations, and the Match Climates table of five targets at 10,000, 100,000
// and 260,000, each figure timed beside its floor rep by rep in the same iterations:
//
// - ShowYearlyTable, ShowMatchTable: the table window made hidden, its rows written through the
//   cell cursor the way the control dialog writes them (the location, then the numbers without
//   decimals; a yearly row at once), its columns applied, the window shown and its view painted.
//   Floor: the same data rows kept as lean as can be (the texts one after the other in one
//   buffer, the values as floats, nothing allocated per cell), and the cells in view, the
//   heading bar and the scroll bars drawn at the table's places in a plain scrolling window of
//   the table's size. Every window, the figure's and the floor's, is destroyed with its widgets
//   before the next is made, and the resident size is checked to come back to where it started
//   after each iteration.
// - SaveYearlyTable (.txt and .csv): Save Table's writer. Floor: the same bytes formatted from
//   the same lean rows into one buffer and written in blocks to a new file beside the target,
//   flushed to disk, renamed over it and the rename flushed, with the safe writer's two fsyncs.
// - The moves of the active cell in the 260,000-row table (Ctrl+End, Ctrl+Home, a jump to a
//   random cell, Page Down, the scroll bar dragged to a random row), each with its repaint.
//
// The yearly table's locations are those of the default base, and past its 2,284 its copies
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
#include "bench/support/knownstate.h"
#include "engine/matchclim.h"
#include "foundation/globaloptions.h"
#include "foundation/largeblockallocator.h"
#include "foundation/numbertext.h"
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
        const bool returned = resident.Returned(state);
        state.ResumeTiming();
        if (!returned) break;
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
    const std::string path = (std::filesystem::temp_directory_path() / "veldrix-tablebench.txt").string();
    for (auto _ : state) {
        if (table->Sheet().Write(path, SheetFileTabSeparated) != fw::SheetCode::Ok) state.SkipWithError("not written");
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

// The results of one size at a time, so that a benchmark does not start with those of the sizes
// before it still resident.
const Results& RunResults(int count) {
    FreshLargeBlocks();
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

QWidget* Viewport(TTable& table) {
    return static_cast<QAbstractScrollArea*>(table.GetSheet()->GetWidget())->viewport();
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The time this thread has spent on the CPU.
double CpuMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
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

void Close(TTable* table) { DestroyNow(table); }

// Where a table's data lie: four location texts (continent, country, state, name) in columns 1 to
// 4 of every data row from firstDataRow on, and the row's values, shown without decimals, in the
// sheet columns valueColumns names in order.
struct TableShapeOfRows {
    int firstDataRow = 0;
    std::vector<int> valueColumns;
};

// The yearly table: RAIN in column 6, then the 15 values of each species after a spacer.
TableShapeOfRows YearlyShape() {
    TableShapeOfRows shape{.firstDataRow = 4, .valueColumns = {}};
    for (int k = 0; k < kYearlyValues; ++k) shape.valueColumns.push_back(k == 0 ? 6 : k <= 15 ? 7 + k : 8 + k);
    return shape;
}

// Where the table window shows its cells: the rectangles of the rows and shown columns in view,
// the heading bar's height and texts, and the texts of the header rows with their font sizes.
// Read from the table once (not timed), so that the floor draws the same cells at the same places.
struct ViewLayout {
    struct Column {
        int col, left, right;
        std::string heading;
        int value;  // index into the row's values, -1 for none
    };
    struct Row {
        int row, top, bottom;
    };
    struct HeaderText {
        std::string text;
        int points;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;
    int headingHeight = 0;
    std::map<std::pair<int, int>, HeaderText> headerTexts;  // (row, col) of the rows above the data
};

ViewLayout LayoutOf(TTable& table, const TableShapeOfRows& shape) {
    ViewLayout layout;
    TSSWindow* sheet = table.GetSheet();
    const fw::SheetModel& model = table.Sheet().Model();
    const QWidget* view = Viewport(table);
    for (int c = 1; c <= model.Cols(); ++c) {
        const fw::Rect rect = sheet->CellRect(1, c);
        if (rect.left >= view->width()) break;
        if (rect.IsEmpty()) continue;
        const auto value = std::find(shape.valueColumns.begin(), shape.valueColumns.end(), c);
        layout.columns.push_back(
            {c, rect.left, rect.right, model.ColText(c),
             value == shape.valueColumns.end() ? -1 : static_cast<int>(value - shape.valueColumns.begin())});
        layout.headingHeight = rect.top;
    }
    for (int r = 1; r <= model.Rows(); ++r) {
        const fw::Rect rect = sheet->CellRect(r, 1);
        if (rect.IsEmpty() || rect.top >= view->height()) break;
        layout.rows.push_back({r, rect.top, rect.bottom});
    }
    for (int r = 1; r < shape.firstDataRow; ++r) {
        for (int c = 1; c <= model.Cols(); ++c) {
            if (model.Kind(r, c) == fw::CellKind::Text)
                layout.headerTexts[{r, c}] = {std::string(model.Text(r, c)), model.CellFont(r, c).size};
        }
    }
    return layout;
}

// An array of trivially copyable T taken as it fills, in the allocator of the large arrays (so
// that a large array lies in huge pages as the table's does), appended to by copying bytes.
template <class T>
class LeanArray {
public:
    LeanArray() = default;
    LeanArray(const LeanArray&) = delete;
    LeanArray& operator=(const LeanArray&) = delete;
    ~LeanArray() { freeLargeBlock(data_, capacity_ * sizeof(T)); }

    void Start(std::size_t capacity) {
        size_ = 0;
        if (capacity > capacity_) Grow(capacity);
    }
    void Append(const T* from, std::size_t count) {
        if (size_ + count > capacity_) Grow(std::max(2 * capacity_, size_ + count));
        std::memcpy(data_ + size_, from, count * sizeof(T));
        size_ += count;
    }
    void Append(T value) { Append(&value, 1); }
    std::size_t Size() const { return size_; }
    const T* Data() const { return data_; }

private:
    void Grow(std::size_t capacity) {
        T* grown = static_cast<T*>(allocateLargeBlock(capacity * sizeof(T)));
        if (size_ > 0) std::memcpy(grown, data_, size_ * sizeof(T));
        freeLargeBlock(data_, capacity_ * sizeof(T));
        data_ = grown;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A table's data rows kept as lean as they can be: the texts one after the other in one buffer
// (a continent, country or state only where it differs from the last one shown, as the table
// shows them), the values as the floats they are, nothing allocated per cell.
class LeanRows {
public:
    // Room for rows of valueCount values each; the texts' room is only reserved, taken as it fills.
    void Start(int rowCount, int valueCount) {
        rows_ = 0;
        values_ = valueCount;
        texts_.Start(static_cast<std::size_t>(rowCount) * 48);
        textEnds_.Start(static_cast<std::size_t>(rowCount) * 4);
        numbers_.Start(static_cast<std::size_t>(rowCount) * valueCount);
        last_ = {};
    }

    // A row's location texts and values.
    void AddRow(std::string_view continent, std::string_view country, std::string_view state, std::string_view name,
                const float* values) {
        const std::string_view group[3] = {continent, country, state};
        for (int g = 0; g < 3; ++g) {
            const auto [lastBegin, lastEnd] = last_[static_cast<std::size_t>(g)];
            const std::string_view last(texts_.Data() + lastBegin, lastEnd - lastBegin);
            if (group[g] != last && !(g == 2 && group[g] == "nostates")) {
                const auto begin = static_cast<std::uint32_t>(texts_.Size());
                texts_.Append(group[g].data(), group[g].size());
                last_[static_cast<std::size_t>(g)] = {begin, static_cast<std::uint32_t>(texts_.Size())};
            }
            textEnds_.Append(static_cast<std::uint32_t>(texts_.Size()));
        }
        texts_.Append(name.data(), name.size());
        textEnds_.Append(static_cast<std::uint32_t>(texts_.Size()));
        numbers_.Append(values, static_cast<std::size_t>(values_));
        ++rows_;
    }

    int Rows() const { return rows_; }
    // Text k of the row: 0 continent, 1 country, 2 state (each empty where not shown), 3 name.
    std::string_view Text(int row, int k) const {
        const std::size_t i = static_cast<std::size_t>(row) * 4 + static_cast<std::size_t>(k);
        const std::uint32_t begin = i == 0 ? 0 : textEnds_.Data()[i - 1];
        return std::string_view(texts_.Data() + begin, textEnds_.Data()[i] - begin);
    }
    float Value(int row, int v) const { return RowValues(row)[v]; }
    const float* RowValues(int row) const { return numbers_.Data() + static_cast<std::size_t>(row) * values_; }

private:
    LeanArray<char> texts_;  // per row: continent, country, state (each maybe empty), name
    LeanArray<std::uint32_t> textEnds_;
    LeanArray<float> numbers_;  // per row: its values
    int rows_ = 0;
    int values_ = 0;
    // Where the continent, country and state shown last lie in texts_ (at first none: empty).
    std::array<std::pair<std::uint32_t, std::uint32_t>, 3> last_{};
};

// The yearly table's rows as the floors keep them.
void FillYearlyRows(LeanRows& rows, const Results& results) {
    const int count = static_cast<int>(results.locations.size());
    rows.Start(count, kYearlyValues);
    for (int i = 0; i < count; ++i) {
        const Location& l = results.locations[static_cast<std::size_t>(i)];
        rows.AddRow(l.continent, l.country, l.state, l.name, results.values[static_cast<std::size_t>(i)].data());
    }
}

// The floor of showing a table: its data rows in lean rows, and those in view drawn at the
// table's places in a scrolling view of the table's size with its scroll bars and heading bar.
class PlainTable : public QAbstractScrollArea {
public:
    explicit PlainTable(QWidget* parent) : QAbstractScrollArea(parent) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    // The rows to fill, drawn at the view's places.
    LeanRows& Start(const ViewLayout& view, int firstDataRow) {
        layout_ = &view;
        firstDataRow_ = firstDataRow;
        return rows_;
    }

    // The scroll bars' ranges, once the rows are in.
    void Finish(int lastCol) {
        verticalScrollBar()->setRange(0, rows_.Rows() + firstDataRow_ - 2);
        horizontalScrollBar()->setRange(0, lastCol - 1);
    }

    const LeanRows& Rows() const { return rows_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        QFont font("Arial");
        font.setPixelSize(13);
        painter.setFont(font);
        const int pad = 2;
        const ViewLayout& view = *layout_;
        const int right = view.columns.empty() ? 0 : view.columns.back().right;
        painter.fillRect(QRect(0, 0, right, view.headingHeight), QColor(232, 232, 232));
        for (const auto& column : view.columns) {
            painter.drawLine(column.right - 1, 0, column.right - 1, view.headingHeight);
            painter.drawText(QRect(column.left, 0, column.right - column.left, view.headingHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdString(column.heading));
        }
        char text[32];
        for (const auto& row : view.rows) {
            const int i = row.row - firstDataRow_;
            if (i >= rows_.Rows()) break;
            if (i < 0) {
                // The header rows: the line of the run and the titles, running to the right.
                for (const auto& column : view.columns) {
                    auto found = view.headerTexts.find({row.row, column.col});
                    if (found == view.headerTexts.end()) continue;
                    QFont own = font;
                    own.setPixelSize(static_cast<int>(std::lround(found->second.points * 4.0 / 3.0)));
                    painter.setFont(own);
                    painter.drawText(QRect(column.left + pad, row.top, right - column.left, row.bottom - row.top - pad),
                                     Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(found->second.text));
                }
                painter.setFont(font);
                continue;
            }
            for (std::size_t k = 0; k < view.columns.size(); ++k) {
                const auto& column = view.columns[k];
                if (column.col <= 4) {
                    const std::string_view cell = rows_.Text(i, column.col - 1);
                    if (cell.empty()) continue;
                    // A text runs on over the empty text cells right of it.
                    int end = column.right;
                    for (std::size_t n = k + 1; n < view.columns.size() && view.columns[n].col <= 5; ++n) {
                        if (view.columns[n].col <= 4 && !rows_.Text(i, view.columns[n].col - 1).empty()) break;
                        end = view.columns[n].right;
                    }
                    painter.drawText(
                        QRect(column.left + pad, row.top, end - column.left - 2 * pad, row.bottom - row.top - pad),
                        Qt::AlignLeft | Qt::AlignBottom,
                        QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())));
                    continue;
                }
                if (column.value < 0) continue;
                // No decimals, half away from zero as the table rounds.
                const long rounded = std::lround(static_cast<double>(rows_.Value(i, column.value)));
                const auto written = std::to_chars(text, text + sizeof text, rounded);
                painter.drawText(
                    QRect(column.left, row.top, column.right - column.left - pad, row.bottom - row.top - pad),
                    Qt::AlignRight | Qt::AlignBottom,
                    QString::fromLatin1(text, static_cast<qsizetype>(written.ptr - text)));
            }
        }
    }

private:
    LeanRows rows_;
    int firstDataRow_ = 0;
    const ViewLayout* layout_ = nullptr;
};

// The client of the floor's window.
class PlainCells : public fw::Window {
public:
    PlainTable* Table() const { return static_cast<PlainTable*>(GetWidget()); }

protected:
    QWidget* MakeWidget(QWidget* parent) override { return new PlainTable(parent); }
};

// The floor's window at the table window's place and size, filled by fill and shown the same
// way; answers it still open, with the time it took.
template <class Fill>
fw::MdiChild* ShowFloor(Fill&& fill, double& ms) {
    const Clock::time_point start = Clock::now();
    auto* cells = new PlainCells;
    auto* plain = new fw::MdiChild(*TheApp()->client, "Table: floor", cells);
    plain->SetVisibleOnCreate(false);
    plain->SetInitialRect(fw::Rect{10, 10, 10 + 760, 10 + 440});
    plain->Create();
    fill(*cells->Table());
    plain->ShowWindow(fw::SW_RESTORE);
    TheApp()->client->Activate(plain);
    cells->Table()->viewport()->repaint();
    ms = Milliseconds(Clock::now() - start);
    return plain;
}

// Whether the floor holds what the table shows: the texts and values of every step-th data row.
bool SameCells(const TTable& table, const LeanRows& plain, const TableShapeOfRows& shape) {
    const fw::SheetModel& model = table.Sheet().Model();
    if (model.LastFilledRow() != shape.firstDataRow + plain.Rows() - 1) return false;
    const int step = std::max(1, plain.Rows() / 997);
    for (int i = 0; i < plain.Rows(); i += step) {
        const int r = shape.firstDataRow + i;
        for (int k = 0; k < 4; ++k)
            if (model.Text(r, k + 1) != plain.Text(i, k)) return false;
        for (std::size_t v = 0; v < shape.valueColumns.size(); ++v) {
            const int c = shape.valueColumns[v];
            if (model.Kind(r, c) != fw::CellKind::Number ||
                model.Number(r, c) != static_cast<double>(plain.Value(i, static_cast<int>(v))))
                return false;
        }
    }
    return true;
}

// A figure beside its floor, rep by rep: each iteration shows the table, then the floor, each
// window destroyed before the next is made; the resident size is read after each figure (with
// its window still open) and checked to return to the start once both are gone. The first
// showing of each, before the iterations, fills Qt's caches and gives the layout the floor draws.
template <class ShowFigure, class FillFloor>
void FigureBesideFloor(benchmark::State& state, const TableShapeOfRows& shape, ShowFigure&& showFigure,
                       FillFloor&& fillFloor) {
    TheApp();
    TTable* table = showFigure();
    if (!table) {
        state.SkipWithError("no table");
        return;
    }
    const ViewLayout layout = LayoutOf(*table, shape);
    const int lastCol = table->Sheet().Model().LastFilledCol();
    auto fill = [&](PlainTable& plain) {
        fillFloor(plain, layout);
        plain.Finish(lastCol);
    };
    double ms = 0.0;
    fw::MdiChild* floor = ShowFloor(fill, ms);
    const bool same = SameCells(*table, static_cast<PlainCells*>(floor->GetClientWindow())->Table()->Rows(), shape);
    Close(table);
    DestroyNow(floor);
    if (!same) {
        state.SkipWithError("the floor does not hold the table's cells");
        return;
    }
    BesideFloor times;
    ResidentCheck resident;
    double figureMB = 0.0, floorMB = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        table = showFigure();
        const double figureMs = Milliseconds(Clock::now() - start);
        if (!table) {
            state.SkipWithError("no table");
            break;
        }
        figureMB = ResidentMB();
        Close(table);
        double floorMs = 0.0;
        floor = ShowFloor(fill, floorMs);
        floorMB = ResidentMB();
        DestroyNow(floor);
        state.SetIterationTime(figureMs / 1000.0);
        times.Add(figureMs, floorMs);
        if (!resident.Returned(state)) break;
    }
    times.Report(state, "ms");
    resident.Report(state);
    state.counters["figure_rss_MB"] = figureMB;
    state.counters["floor_rss_MB"] = floorMB;
}

void BM_ShowYearlyTable(benchmark::State& state) {
    const Results& results = RunResults(static_cast<int>(state.range(0)));
    if (results.locations.empty()) {
        state.SkipWithError("the default base is missing");
        return;
    }
    const TableShapeOfRows shape = YearlyShape();
    FigureBesideFloor(
        state, shape, [&]() -> TTable* { return ShowTable(results); },
        [&](PlainTable& plain, const ViewLayout& layout) {
            FillYearlyRows(plain.Start(layout, shape.firstDataRow), results);
        });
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

// The first data row of the Match Climates table (the "Generated:" line, four rows of target
// titles and an empty row above), and its values: the six of each target after a spacer.
TableShapeOfRows MatchShape() {
    TableShapeOfRows shape{.firstDataRow = 7, .valueColumns = {}};
    for (int t = 0; t < MatchClim::kMaxTargets; ++t)
        for (int id = 0; id < MATCH_RESULT_COUNT; ++id) shape.valueColumns.push_back(6 + 7 * t + id);
    return shape;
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
        state, shape, [&] { return ShowMatchTable(run); },
        [&](PlainTable& plain, const ViewLayout& layout) {
            constexpr int kValues = MatchClim::kMaxTargets * MATCH_RESULT_COUNT;
            const int rows = run.GetNumProcessed();
            LeanRows& lean = plain.Start(layout, shape.firstDataRow);
            lean.Start(rows, kValues);
            std::string continent, country, state, name;
            float values[kValues];
            for (int r = 0; r < rows; ++r) {
                run.GetLocationContinent(r, continent);
                run.GetLocationCountry(r, country);
                run.GetLocationState(r, state);
                run.GetLocationName(r, name);
                for (int t = 0; t < MatchClim::kMaxTargets; ++t)
                    for (int id = 0; id < MATCH_RESULT_COUNT; ++id) {
                        float& value = values[t * MATCH_RESULT_COUNT + id];
                        run.GetMatchValue(t, r, id, &value);
                        value *= 100.0f;
                    }
                lean.AddRow(continent, country, state, name, values);
            }
        });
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
    // A first table fills Qt's caches before the resident size is first read.
    Close(ShowTable(results));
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
        state.SkipWithError("the floor does not write the table's bytes");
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
        figureMB = ResidentMB();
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
    state.counters["figure_rss_MB"] = ResidentMB();
    Close(table);
    resident.Returned(state);
    resident.Report(state);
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
    for (int locations : {10000, 100000, 260000}) {
        benchmark::RegisterBenchmark("BM_ShowMatchTable", BM_ShowMatchTable)
            ->Arg(locations)
            ->MinTime(2.0)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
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
