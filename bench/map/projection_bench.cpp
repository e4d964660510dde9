// Projecting the world outlines: every coast and border point through each projection into an
// 800 x 600 view, as the map display does whenever the view changes; and reading the outline
// file. Uses the built world outlines, or a synthetic grid of the same size when they are absent.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "map/linelayer.h"
#include "map/map.h"
#include "map/transformation.h"

namespace {

const std::string kMapFolder = std::string(VELDRIX_SOURCE_DIR) + "/data/map";

// The world map's coast layer, or a grid of 1600 lines of 40 points.
struct World {
    std::unique_ptr<Map> map;
    std::unique_ptr<LineLayer> synthetic;
    LineLayer* coast = nullptr;

    World() {
        if (std::filesystem::exists(kMapFolder + "/coast50.mcd")) {
            map = std::make_unique<Map>("world.rdf", kMapFolder);
            if (map->IsOk() && map->LineLayerCount() > 0) coast = dynamic_cast<LineLayer*>(map->LineLayer(0));
        }
        if (!coast) {
            synthetic = std::make_unique<LineLayer>(nullptr, "", true, LineStyle{}, false);
            coast = synthetic.get();
        }
    }
};

struct ViewCase {
    const char* projection;
    std::vector<std::pair<const char*, double>> parameters; // degrees
};

const ViewCase kViews[] = {
    {"Direct (Longitude; Latitude)", {}},
    {"NormalMercator", {{"Central Meridian", 0}}},
    {"Normal Stereographic", {{"Central Meridian", 0}}},
    {"Oblique Stereographic", {{"Central Meridian", 10}, {"Central Latitude", 50}}},
    {"Homolosine", {{"Central Meridian", 0}}},
    {"Polyconic", {{"Central Meridian", 0}}},
    {"Bonne", {{"Central Meridian", 0}, {"Standard Parallel", 45}}},
    {"Lambert's Conformal Conic", {{"Central Meridian", 0}, {"Standard Parallel 1", 20}, {"Standard Parallel 2", 60}}},
};

void BM_ProjectWorldCoast(benchmark::State& state) {
    static World world;
    const ViewCase& view = kViews[state.range(0)];
    Transformation t;
    t.SetProjection(view.projection);
    for (const auto& [name, degrees] : view.parameters) t.SetParameter(name, degrees * kRadiansPerDegree);
    t.SetWindow(-180, 179.999, 85, -85);
    t.SetScale(-3.2, 3.2, 120.0);

    // Without real outlines, a grid of coordinates over the world.
    std::vector<Coordinate> grid;
    const CKOutline* outline = world.coast->Outline();
    if (!outline || outline->LineCount() == 0) {
        for (int i = 0; i < 64000; ++i) grid.emplace_back(-80.0 + (i % 160), -180.0 + (i / 160) * 0.9, false);
    }
    long points = 0;
    for (auto _ : state) {
        if (grid.empty()) {
            world.coast->Project(&t);
            points += outline->PointCount();
        } else {
            for (Coordinate& c : grid) c.SetScreenPoint(t.Forward(c));
            points += static_cast<long>(grid.size());
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(view.projection);
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProjectWorldCoast)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_ReadWorldCoast(benchmark::State& state) {
    if (!std::filesystem::exists(kMapFolder + "/coast50.mcd")) {
        state.SkipWithError("the world outlines are not built");
        return;
    }
    LineLayer layer(nullptr, kMapFolder + "/coast50.mcd", true, LineStyle{}, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(layer.Read());
    }
    state.counters["lines"] = layer.Outline()->LineCount();
}
BENCHMARK(BM_ReadWorldCoast)->Unit(benchmark::kMillisecond);

} // namespace
