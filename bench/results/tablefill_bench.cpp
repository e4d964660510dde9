// Benchmarks of a result-table window as a run fills it: 250,000 cells (5,000 locations of a
// name and 49 values) written through the cell cursor with repaint off, then shown; a scroll
// by one row repainted; the table saved as tab-separated text.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "results/table.h"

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

}  // namespace
