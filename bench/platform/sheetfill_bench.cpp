// Benchmark of filling a sheet the way a result table is filled: repaint off, each row a name
// and numbers written with their number format set on the row's block, then repaint on.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/sheetmodel.h"

namespace {

// 250,000 cells: 5,000 rows of a name and 49 values. The goal is well under 0.2 s a fill.
void BM_FillSheet(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int values = 49;
    int notifications = 0;
    for (auto _ : state) {
        fw::SheetModel sheet(rows, values + 1);
        sheet.SetChangeListener([&] { ++notifications; });
        sheet.SetRepaint(false);
        for (int r = 1; r <= rows; ++r) {
            sheet.SetText(r, 1, "Location " + std::to_string(r));
            sheet.SetSelection(fw::SheetRange{r, 2, r, values + 2});
            sheet.SetNumberFormat(sheet.Selection(), "#0.0#");
            for (int c = 2; c <= values + 1; ++c) sheet.SetNumber(r, c, r * 0.01 + c);
        }
        sheet.SetRepaint(true);
        benchmark::DoNotOptimize(sheet.Number(rows, values + 1));
    }
    state.SetItemsProcessed(state.iterations() * rows * (values + 1));
    state.counters["notifications"] = benchmark::Counter(notifications, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FillSheet)->Arg(5000)->Unit(benchmark::kMillisecond);

// What the view and the writers do with a filled sheet: every cell's shown text.
void BM_FormatSheet(benchmark::State& state) {
    fw::SheetModel sheet(5000, 50);
    sheet.SetRepaint(false);
    sheet.SetNumberFormat(fw::SheetRange{1, 1, 5000, 50}, "#0.0#");
    for (int r = 1; r <= 5000; ++r) {
        for (int c = 1; c <= 50; ++c) sheet.SetNumber(r, c, r * 0.01 + c);
    }
    sheet.SetRepaint(true);
    for (auto _ : state) {
        std::string text = sheet.TabSeparatedText(sheet.UsedRange());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * 250000);
}
BENCHMARK(BM_FormatSheet)->Unit(benchmark::kMillisecond);

}  // namespace
