// The world map with every station of the default met-data base as a symbol, drawn into a
// 1200 x 600 image by the map display through the Qt painter context: a repaint from the stored
// device points, and a repaint after a resize (projecting everything again).
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "map/display.h"
#include "map/map.h"
#include "map/pointfile.h"
#include "metdata/metdatabase.h"
#include "platform/qtpainterdc.h"

namespace fs = std::filesystem;

namespace {

// VELDRIX_SOURCE_DIR comes in as a macro from the build, so the data files are looked up from the
// source tree and not relative to the working directory.
const fs::path kSource = VELDRIX_SOURCE_DIR;

// Stands in for the window that would own the display. Messages go to stderr, so nothing waits for
// an answer in the middle of a measurement.
class QuietOwner : public cartix::DisplayOwner {
 public:
  int MessageBox(const std::string& text, const std::string&, unsigned) override {
    std::fprintf(stderr, "message box: %s\n", text.c_str());
    return 7;
  }
  // Must agree with the 1200 x 600 image made in BM_WorldMapRepaint, whose size Draw passes to
  // DrawMap.
  fw::Rect ClientRect() const override { return fw::Rect{0, 0, 1200, 600}; }
};

// The map folder made once: the world outlines and a point file of every default station.
struct WorldMapFolder {
  fs::path folder;
  int stations = 0;
  std::string problem;

  // When the default data are missing, only problem is set; folder stays empty and stations stays
  // 0, so callers must test problem before using either.
  WorldMapFolder() {
    const fs::path maps = kSource / "data" / "map";
    const fs::path base = kSource / "data" / "metdata.bmt";
    if (!fs::exists(maps / "coast50.mcd") || !fs::exists(base)) {
      problem = "the default data are not built (data/map, data/metdata.bmt)";
      return;
    }
    folder = fs::temp_directory_path() / "veldrix-worldmap-bench";
    fs::create_directories(folder);
    // world.map below names its files without a folder, so they are copied beside it. Overwriting
    // lets a later run reuse the temporary folder instead of failing on the copies already there.
    for (const char* name : {"world.rdf", "coast50.mcd", "borders50.mcd"}) {
      fs::copy_file(maps / name, folder / name, fs::copy_options::overwrite_existing);
    }
    auto db = MetDatabase::open(base.string());
    PointFile points;
    points.firstName = "Species A";
    points.secondName = "Species B";
    points.title = "EI";
    points.format = 2;
    // Each class pairs a label with the top of its range: a value of 37 lies in "26-50", whose
    // bound is 50. The values drawn below run from 0 to 100, so none lies above the last class.
    points.classes = {{"0", 0}, {"1-25", 25}, {"26-50", 50}, {"51-100", 100}};
    // The fixed seed repeats the same values in each run of the program, so timings compare like
    // with like.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 100);
    for (int i = 0; i < db->getNumLocations(); ++i) {
      const LocationData* l = db->getRecordAt(i);
      // Braces evaluate from left to right, so the first species draws its value before the second
      // and the sequence stays reproducible.
      points.points.push_back({l->latitude, l->longitude, value(random), value(random)});
    }
    stations = static_cast<int>(points.points.size());
    WritePointFile((folder / "points.ucd").string(), points);
    // The stream is a temporary that closes at the end of this statement, so world.map is complete
    // before a Map opens it. File1 must match the name written just above.
    std::ofstream(folder / "world.map") << "Mapping Information File\n[RDF File]\nFile=world.rdf\n"
                                           "[UCD Files]\nFiles=1\nFile1=points.ucd\n";
  }
};

// Built at the first call and then shared by both variants of the benchmark, outside their timed
// loops.
const WorldMapFolder& Folder() {
  static WorldMapFolder folder;
  return folder;
}

// Clears the image first so that no earlier frame shows through. The painter context ends with the
// function, before the caller touches the pixels.
void Draw(cartix::Display& display, QImage& image) {
  image.fill(Qt::white);
  fw::QtPainterDC dc(image);
  display.DrawMap(dc, true, fw::Size{image.width(), image.height()}, "");
}

void BM_WorldMapRepaint(benchmark::State& state) {
  const WorldMapFolder& f = Folder();
  if (!f.problem.empty()) {
    state.SkipWithError(f.problem.c_str());
    return;
  }
  const bool resized = state.range(0) != 0;
  // Declared before the display, so it is destroyed after the display that was given its address.
  QuietOwner owner;
  cartix::Display display(&owner, new Map((f.folder / "world.map").string(), f.folder.string()));
  QImage image(1200, 600, QImage::Format_RGB32);
  // An untimed first draw projects the stations, so with argument 0 the loop measures only
  // repaints from the stored points. With argument 1, MarkDirty makes each pass project them
  // again.
  Draw(display, image);
  for (auto _ : state) {
    if (resized) display.MarkDirty();
    Draw(display, image);
    // constBits reads the pixels without detaching the image, so no deep copy enters the timing.
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["stations"] = f.stations;
}
BENCHMARK(BM_WorldMapRepaint)->Arg(0)->Arg(1)->ArgName("projected")->Unit(benchmark::kMillisecond);

}  // namespace
