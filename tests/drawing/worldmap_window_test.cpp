// The real world map drawn by the map display through the Qt painter context into an image, as
// the map window paints it; saved as a PNG beside the test and checked where land and sea are.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "map/display.h"
#include "map/map.h"
#include "map/pointfile.h"
#include "platform/qtpainterdc.h"
#include "tests/support/defaultdata.h"

namespace fs = std::filesystem;

namespace {

using cartix::Display;
using cartix::DisplayOwner;

const fs::path kMapFolder = fs::path(VELDRIX_SOURCE_DIR) / "data" / "map";

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "worldmap_window_test";
    static char* argv[] = {name, nullptr};
    app_ = new QGuiApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

 private:
  QGuiApplication* app_ = nullptr;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

class SilentOwner : public DisplayOwner {
 public:
  int MessageBox(const std::string& text, const std::string&, unsigned) override {
    ADD_FAILURE() << "unexpected message box: " << text;
    return 7;
  }
  fw::Rect ClientRect() const override { return fw::Rect{0, 0, 1000, 500}; }
};

// A folder with the world map's files and a point file of a few stations.
class WorldMapImage : public ::testing::Test {
 protected:
  void SetUp() override {
    VELDRIX_NEEDS_DEFAULT_DATA("map/coast50.mcd");
    folder = fs::temp_directory_path() / ("veldrix-worldmap-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const char* name : {"world.rdf", "coast50.mcd", "borders50.mcd"}) {
      fs::copy_file(kMapFolder / name, folder / name, fs::copy_options::overwrite_existing);
    }
    PointFile points;
    points.firstName = "Species A";
    points.title = "EI";
    points.classes = {{"0", 0}, {"1-100", 50}};
    points.points = {{-42.9, 147.3, 100, -2},   // Hobart
                     {52.5, 13.4, 60, -2},      // Berlin
                     {-23.5, -46.6, 30, -2}};   // Sao Paulo
    ASSERT_TRUE(WritePointFile((folder / "points.ucd").string(), points));
    std::ofstream(folder / "world.map")
        << "Mapping Information File\n[RDF File]\nFile=world.rdf\n[UCD Files]\nFiles=1\n"
           "File1=points.ucd\n";
  }
  void TearDown() override {
    if (!folder.empty()) fs::remove_all(folder);
  }
  fs::path folder;
};

// Degrees to the pixel of the fitted direct view of 1000 x 500: 500 / 180 pixels a degree.
QPoint PixelOf(double latitude, double longitude) {
  return QPoint(static_cast<int>((longitude + 180.0) * 500.0 / 180.0),
                static_cast<int>((90.0 - latitude) * 500.0 / 180.0));
}

// Pixels within a square around a point that are not white.
int InkAround(const QImage& image, QPoint p, int half) {
  int n = 0;
  for (int y = p.y() - half; y <= p.y() + half; ++y) {
    for (int x = p.x() - half; x <= p.x() + half; ++x) {
      if (image.rect().contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255)) ++n;
    }
  }
  return n;
}

TEST_F(WorldMapImage, DrawsTheCoastsWhereTheLandIs) {
  SilentOwner owner;
  Display display(&owner, new Map((folder / "world.map").string(), folder.string()));
  ASSERT_TRUE(display.HasMap()) << display.GetMap()->ErrorText();
  QImage image(1000, 500, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    fw::QtPainterDC dc(image);
    display.DrawMap(dc, true, fw::Size{1000, 500}, "");
  }
  ASSERT_TRUE(image.save("worldmap.png"));

  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_GT(ink, 10000);  // not blank
  EXPECT_LT(ink, 250000);

  struct Place {
    const char* name;
    double latitude, longitude;
    bool coast;
  } places[] = {
      {"Cape of Good Hope", -34.36, 18.47, true},
      {"Cape Horn", -55.98, -67.27, true},
      {"Gibraltar", 36.1, -5.35, true},
      {"Cape York", -10.7, 142.5, true},
      {"Cape Farewell", 59.8, -43.9, true},
      {"South Pacific", -40.0, -120.0, false},
      {"South Atlantic", -30.0, -20.0, false},
      {"Indian Ocean", -30.0, 80.0, false},
      {"central Australia", -25.0, 133.0, false},
  };
  for (const Place& p : places) {
    EXPECT_EQ(InkAround(image, PixelOf(p.latitude, p.longitude), 4) > 0, p.coast) << p.name;
  }
  // The station symbols are light red; Hobart's is hatched.
  const QPoint berlin = PixelOf(52.5, 13.4);
  bool red = false;
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = 0; dx <= 4; ++dx) red |= image.pixel(berlin + QPoint(dx, dy)) == qRgb(255, 0, 0);
  }
  EXPECT_TRUE(red);
  // The date stamp sits in the top left corner.
  EXPECT_GT(InkAround(image, QPoint(40, 6), 6), 0);
}

}  // namespace
