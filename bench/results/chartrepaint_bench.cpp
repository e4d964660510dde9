// Benchmarks of a chart's repaint: a Compare Years weekly graph of 100 years with four index
// curves (about 27,000 lines and bars) drawn again from its retained drawing, on the recorder
// and into a picture of a window's size; the resident size checked after every repaint, with the
// chart open.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <memory>

#include "bench/support/knownstate.h"
#include "foundation/globaloptions.h"
#include "platform/application.h"
#include "platform/dcrecorder.h"
#include "platform/mdi.h"
#include "platform/qtpainterdc.h"
#include "results/cychartwindow.h"

namespace {

constexpr int kYears = 100;

class BenchApp : public fw::Application {
 public:
  BenchApp() : Application("CHARTBENCH") {}
  void InitMainWindow() override {
    client = new fw::MdiClient;
    SetMainWindow(new fw::MdiFrame("Bench", client));
  }
  fw::MdiClient* client = nullptr;
};

BenchApp* TheApp() {
  static BenchApp* app = [] {
    auto* made = new BenchApp;
    made->InitInstance();
    return made;
  }();
  return app;
}

// A weekly graph of 100 years of a seasonal climate and four seasonal indices.
TCYChartWindow* Chart() {
  static TCYChartWindow* chart = [] {
    auto* made = new TCYChartWindow(kYears, 1921, false, *TheApp()->client, "Graph: bench");
    made->AddTitle("Example temperate insect/Bench");
    float rain[12], tmin[52], tmax[52], index[4][52];
    for (int y = 0; y < kYears; ++y) {
      for (int p = 0; p < 12; ++p) rain[p] = 60 + 40 * std::sin(p + y * 0.3f);
      for (int q = 0; q < 52; ++q) {
        const float season = std::cos(q * 6.2832f / 52);
        tmin[q] = 5 + 8 * season;
        tmax[q] = 15 + 10 * season;
        for (int c = 0; c < 4; ++c) index[c][q] = 0.5f + 0.4f * std::sin(q * 0.12f + c + y * 0.05f);
      }
      made->AddClimate(rain, tmin, tmax);
      for (int c = 0; c < 4; ++c) made->AddIndex(c, index[c], c >= 2, true);
    }
    for (int c = 0; c < 4; ++c) made->AddIndexLabel(c, c == 0 ? "GI" : c == 1 ? "TI" : c == 2 ? "CS" : "DS");
    return made;
  }();
  return chart;
}

constexpr fw::Size kWindowSize{1600, 840};

// The chart drawn on a recorder; the number of records it made.
std::size_t DrawOnTheRecorder(TCYChartWindow& chart) {
  fw::RecorderDC dc(fw::DeviceCaps::ForPixels(kWindowSize.cx, kWindowSize.cy));
  chart.DrawChart(dc, kWindowSize, nullptr);
  return dc.Records().size();
}

// The chart drawn into the picture, cleared first.
void DrawIntoThePicture(TCYChartWindow& chart, QImage& image) {
  image.fill(Qt::white);
  fw::QtPainterDC dc(image);
  chart.DrawChart(dc, kWindowSize, nullptr);
  dc.End();
}

// Reading the resident size first gives back to the system the heap's free memory, which the
// first repaint after it takes again: that one, untimed, leaves the heap as the repaints before
// the timed ones left it.
void BM_RepaintOnTheRecorder(benchmark::State& state) {
  TCYChartWindow* chart = Chart();
  ResidentCheck resident;
  DrawOnTheRecorder(*chart);
  std::size_t drawn = 0;
  for (auto _ : state) {
    drawn = DrawOnTheRecorder(*chart);
    benchmark::DoNotOptimize(drawn);
    if (!resident.KeptUntimed(state)) break;
  }
  state.counters["records"] = static_cast<double>(drawn);
  resident.Report(state);
}
BENCHMARK(BM_RepaintOnTheRecorder)->Unit(benchmark::kMillisecond);

void BM_RepaintIntoAPicture(benchmark::State& state) {
  TCYChartWindow* chart = Chart();
  QImage image(kWindowSize.cx, kWindowSize.cy, QImage::Format_RGB32);
  ResidentCheck resident;
  DrawIntoThePicture(*chart, image);
  for (auto _ : state) {
    DrawIntoThePicture(*chart, image);
    benchmark::DoNotOptimize(image.constBits());
    if (!resident.KeptUntimed(state)) break;
  }
  resident.Report(state);
}
BENCHMARK(BM_RepaintIntoAPicture)->Unit(benchmark::kMillisecond);

}  // namespace
