// The floors of the table benchmarks: a table's data rows kept as lean as can be, drawn at the
// table window's places in a plain scrolling window of its size, shown beside the table window
// rep by rep and checked to hold the table's cells.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/support/besidefloor.h"
#include "bench/support/knownstate.h"
#include "engine/matchclim.h"
#include "platform/mdi.h"
#include "platform/sheetmodel.h"
#include "results/table.h"

using Clock = std::chrono::steady_clock;

// The values of a yearly table's row: RAIN, then DD, EI, GI ... HWS of each species.
constexpr int kYearlyValues = 1 + 2 * 15;

inline QWidget* Viewport(TTable& table) {
    return static_cast<QAbstractScrollArea*>(table.GetSheet()->GetWidget())->viewport();
}

inline double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The time this thread has spent on the CPU.
inline double CpuMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline void Close(TTable* table) { DestroyNow(table); }

// Where a table's data lie: four location texts (continent, country, state, name) in columns 1 to
// 4 of every data row from firstDataRow on, and the row's values, shown without decimals, in the
// sheet columns valueColumns names in order.
struct TableShapeOfRows {
    int firstDataRow = 0;
    std::vector<int> valueColumns;
};

// The yearly table: RAIN in column 6, then the 15 values of each species after a spacer.
inline TableShapeOfRows YearlyShape() {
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

inline ViewLayout LayoutOf(TTable& table, const TableShapeOfRows& shape) {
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

// An array of trivially copyable T taken as it fills, its blocks taken as the table's stores take
// theirs (a large one kept once freed, for the next of its size), appended to by copying bytes.
template <class T>
class LeanArray {
public:
    LeanArray() = default;
    LeanArray(const LeanArray&) = delete;
    LeanArray& operator=(const LeanArray&) = delete;
    ~LeanArray() { fw::FreeBlock(data_, capacity_ * sizeof(T)); }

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
        T* grown = static_cast<T*>(fw::AllocateBlock(capacity * sizeof(T)));
        if (size_ > 0) std::memcpy(grown, data_, size_ * sizeof(T));
        fw::FreeBlock(data_, capacity_ * sizeof(T));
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

// How a window just shown gets painted: at once by its own repaint (as the table benchmarks that
// show a table themselves paint it), or by the events its showing posted, all of them given
// out as the user's event loop gives them, with a repaint only where those did not paint it.
enum class PaintBy { Repaint, Events };

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintCount() override { widget_->removeEventFilter(this); }
    PaintCount(const PaintCount&) = delete;
    PaintCount& operator=(const PaintCount&) = delete;
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    QWidget* widget_;
    int paints_ = 0;
};

// The view painted as paint says; answers whether it needed a repaint of its own after the
// events (never for PaintBy::Repaint).
inline bool PaintShown(QWidget* view, PaintBy paint) {
    if (paint == PaintBy::Repaint) {
        view->repaint();
        return false;
    }
    const PaintCount count(view);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (count.Paints() > 0) return false;
    view->repaint();
    return true;
}

// The floor's window at the table window's place and size, filled by fill and shown the same
// way; answers it still open, with the time it took.
template <class Fill>
fw::MdiChild* ShowFloor(fw::MdiClient& client, Fill&& fill, PaintBy paint, double& ms) {
    const Clock::time_point start = Clock::now();
    auto* cells = new PlainCells;
    auto* plain = new fw::MdiChild(client, "Table: floor", cells);
    // The table window's icon in its title bar, as the table window shows it. A window without
    // one gets a default icon made anew, and Qt's pixmap cache keeps a copy of each scaled to a
    // title bar: 1.8 to 3.1 KB more for every floor shown, and the cache's tables, doubling as it
    // grows, read as 10 to 50 KB of a single repetition.
    plain->SetIcon("ICON_TABLE");
    plain->SetVisibleOnCreate(false);
    plain->SetInitialRect(fw::Rect{10, 10, 10 + 760, 10 + 440});
    plain->Create();
    fill(*cells->Table());
    plain->ShowWindow(fw::SW_RESTORE);
    client.Activate(plain);
    PaintShown(cells->Table()->viewport(), paint);
    ms = Milliseconds(Clock::now() - start);
    return plain;
}

// Whether the floor holds what the table shows: the texts and values of every step-th data row.
inline bool SameCells(const TTable& table, const LeanRows& plain, const TableShapeOfRows& shape) {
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

// Which of the two an iteration shows first: the table (after a run, as the user sees it) or the
// floor, so that neither is measured only in the memory the other just gave back.
enum class ShownFirst { Figure = 0, Floor = 1 };

// A figure beside its floor, rep by rep: each iteration shows the table and the floor in the
// order first says, each window destroyed before the next is made; the resident size is read
// after each (with its window still open) and checked to return to the start once both are
// gone. The first showing of each, before the iterations, fills Qt's caches and gives the layout
// the floor draws.
template <class ShowFigure, class FillFloor>
void FigureBesideFloor(benchmark::State& state, fw::MdiClient& client, const TableShapeOfRows& shape,
                       ShowFigure&& showFigure, FillFloor&& fillFloor, PaintBy paint = PaintBy::Repaint,
                       ShownFirst first = ShownFirst::Figure) {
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
    fw::MdiChild* floor = ShowFloor(client, fill, paint, ms);
    const bool same = SameCells(*table, static_cast<PlainCells*>(floor->GetClientWindow())->Table()->Rows(), shape);
    Close(table);
    DestroyNow(floor);
    if (!same) {
        FailCheck(state, "the floor does not hold the table's cells");
        return;
    }
    // The time on the CPU beside the time taken, as the load of the machine varies.
    BesideFloor times, cpu;
    ResidentCheck resident;
    double figureMB = 0.0, floorMB = 0.0;
    double floorMs = 0.0, floorCpu = 0.0;
    auto showTheFloor = [&] {
        const double cpuStart = CpuMilliseconds();
        floor = ShowFloor(client, fill, paint, floorMs);
        floorCpu = CpuMilliseconds() - cpuStart;
        floorMB = ResidentMB();
        DestroyNow(floor);
    };
    for (auto _ : state) {
        if (first == ShownFirst::Floor) showTheFloor();
        const Clock::time_point start = Clock::now();
        const double cpuStart = CpuMilliseconds();
        table = showFigure();
        const double figureMs = Milliseconds(Clock::now() - start), figureCpu = CpuMilliseconds() - cpuStart;
        if (!table) {
            state.SkipWithError("no table");
            break;
        }
        figureMB = ResidentMB();
        Close(table);
        if (first == ShownFirst::Figure) showTheFloor();
        state.SetIterationTime(figureMs / 1000.0);
        times.Add(figureMs, floorMs);
        cpu.Add(figureCpu, floorCpu);
        if (!resident.Returned(state)) break;
    }
    times.Report(state, "ms");
    cpu.Report(state, "ms", "cpu_");
    resident.Report(state);
    state.counters["figure_rss_MB"] = figureMB;
    state.counters["floor_rss_MB"] = floorMB;
}

// The rows of a finished Match Climates run as the floors keep them, read the run's fastest way:
// a location's texts at once and the values of every target through one pointer each.
inline void FillMatchRows(LeanRows& lean, const MatchClim& run, int rows) {
    constexpr int kValues = MatchClim::kMaxTargets * MATCH_RESULT_COUNT;
    lean.Start(rows, kValues);
    MultiLoc::LocationTexts texts;
    const float* matches[MatchClim::kMaxTargets];
    float values[kValues];
    for (int r = 0; r < rows; ++r) {
        run.GetLocationTexts(r, texts);
        run.GetMatchValues(r, matches);
        for (int t = 0; t < MatchClim::kMaxTargets; ++t)
            for (int id = 0; id < MATCH_RESULT_COUNT; ++id)
                values[t * MATCH_RESULT_COUNT + id] = matches[t][id] * 100.0f;
        lean.AddRow(texts.continent, texts.country, texts.state, texts.name, values);
    }
}

// The first data row of the Match Climates table (the "Generated:" line, four rows of target
// titles and an empty row above), and its values: the six of each target after a spacer.
inline TableShapeOfRows MatchShape() {
    TableShapeOfRows shape{.firstDataRow = 7, .valueColumns = {}};
    for (int t = 0; t < MatchClim::kMaxTargets; ++t)
        for (int id = 0; id < MATCH_RESULT_COUNT; ++id) shape.valueColumns.push_back(6 + 7 * t + id);
    return shape;
}
