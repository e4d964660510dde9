// The world map written as a placeable metafile by the map display, as the map window saves it,
// and read back by libwmf's converter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "drawing/kgmetafiledc.h"
#include "map/display.h"
#include "map/map.h"
#include "tests/support/defaultdata.h"
#include "wmf2svg.h"

namespace fs = std::filesystem;

namespace {

const fs::path kMapFolder = fs::path(VELDRIX_SOURCE_DIR) / "data" / "map";

class NoBoxes : public cartix::DisplayOwner {
 public:
  int MessageBox(const std::string& text, const std::string&, unsigned) override {
    ADD_FAILURE() << "unexpected message box: " << text;
    return 7;
  }
  fw::Rect ClientRect() const override { return fw::Rect{0, 0, 800, 400}; }
};

TEST(MapMetafile, TheWorldMapIsWrittenAndReadBack) {
  VELDRIX_NEEDS_DEFAULT_DATA("map/coast50.mcd");
  const fs::path out = fs::temp_directory_path() / ("veldrix-map-" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string wmf = (out / "world.wmf").string();

  NoBoxes owner;
  cartix::Display display(&owner, new Map("world.rdf", kMapFolder.string()));
  ASSERT_TRUE(display.HasMap());
  {
    KGMetaFileDC dc(wmf, 800, 400);
    display.DrawMap(dc, false, fw::Size{800, 400}, "");
    ASSERT_TRUE(dc.Close()) << dc.Error();
  }
  std::ifstream in(wmf, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 100000u);
  EXPECT_EQ(bytes.substr(0, 4), "\xD7\xCD\xC6\x9A");
  // The standard header's size in words covers the whole file behind the placeable header.
  auto word32 = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
           static_cast<unsigned char>(bytes[at + 2]) << 16 |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  EXPECT_EQ(word32(22 + 6) * 2, bytes.size() - 22);

  std::string failure;
  const std::string svg = wmf2svg::Convert(wmf, (out / "world.svg").string(), &failure);
  ASSERT_FALSE(svg.empty()) << failure;
  // Thousands of coast and border strokes, all inside the picture, and the date stamp.
  std::regex line("<line x1=\"([-0-9.]+)\" y1=\"([-0-9.]+)\"");
  int lines = 0;
  int outside = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
    ++lines;
    const double x = std::stod((*it)[1]);
    const double y = std::stod((*it)[2]);
    if (x < -2 || x > 802 || y < -2 || y > 402) ++outside;
  }
  EXPECT_GT(lines, 10000);
  EXPECT_EQ(outside, 0);
  EXPECT_NE(svg.find(std::string(display.DateText())), std::string::npos);
  fs::remove_all(out);
}

}  // namespace
