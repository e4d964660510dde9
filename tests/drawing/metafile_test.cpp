// The placeable metafile writer: header bytes, the records of small drawings, safe writing with
// reported failures, and a written file read back by an independent converter (libwmf).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "drawing/kgdrawingkit.h"
#include "drawing/kggraphic.h"
#include "drawing/kgmetafiledc.h"
#include "wmf2svg.h"

namespace fs = std::filesystem;

namespace {

using fw::Brush;
using fw::Color;
using fw::Font;
using fw::Pen;

std::uint16_t Word16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Word32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return Word16(b, at) | (static_cast<std::uint32_t>(Word16(b, at + 2)) << 16);
}

// One record of a metafile: its function and its parameters as signed 16-bit words.
struct Rec {
  std::uint16_t function;
  std::vector<int> params;
  bool operator==(const Rec&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rec& r) {
  char f[8];
  std::snprintf(f, sizeof f, "%04X", r.function);
  os << f << " (";
  for (int p : r.params) os << ' ' << p;
  return os << " )";
}

// The records after the 18-byte header of a standard metafile that starts at offset `at`.
std::vector<Rec> ReadRecords(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::vector<Rec> out;
  std::size_t p = at + 18;
  while (p + 6 <= b.size()) {
    std::uint32_t size = Word32(b, p);
    Rec r{Word16(b, p + 4), {}};
    if (size < 3 || p + size * 2 > b.size()) break;
    for (std::uint32_t i = 3; i < size; ++i) {
      r.params.push_back(static_cast<std::int16_t>(Word16(b, p + i * 2)));
    }
    out.push_back(r);
    p += size * 2;
    if (r.function == 0) break;
  }
  return out;
}

// The drawing records, without the picture's window origin and extent at the start.
std::vector<Rec> DrawingRecords(const KGMetaFileDC& dc) {
  std::vector<Rec> all = ReadRecords(dc.MetafileBytes(), 0);
  std::vector<Rec> out;
  for (const Rec& r : all) {
    if (r.function != 0x020B && r.function != 0x020C) out.push_back(r);
  }
  return out;
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MetafileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("veldrix-metafile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string PathOf(const char* name) const { return (dir / name).string(); }
  // The names in the folder, to find temporary files left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
  }
  fs::path dir;
};

TEST(PlaceableHeader, BytesOfTheHeader) {
  struct Row {
    int width, height;
  } rows[] = {{600, 400}, {0, 0}, {1000, 1050}, {70000, 65535}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.width);
    PlaceableHeader h(static_cast<std::int16_t>(r.width), static_cast<std::int16_t>(r.height));
    h.SetChecksum();
    auto a = h.Bytes();
    std::vector<std::uint8_t> b(a.begin(), a.end());
    ASSERT_EQ(b.size(), 22u);
    EXPECT_EQ(b[0], 0xD7);
    EXPECT_EQ(b[1], 0xCD);
    EXPECT_EQ(b[2], 0xC6);
    EXPECT_EQ(b[3], 0x9A);
    EXPECT_EQ(Word16(b, 4), 0);  // handle
    EXPECT_EQ(Word16(b, 6), 0);  // left
    EXPECT_EQ(Word16(b, 8), 0);  // top
    EXPECT_EQ(Word16(b, 10), r.width & 0xFFFF);
    EXPECT_EQ(Word16(b, 12), r.height & 0xFFFF);
    EXPECT_EQ(Word16(b, 14), 100);  // units per inch
    EXPECT_EQ(Word32(b, 16), 0u);   // reserved
    std::uint16_t all = 0;
    for (int i = 0; i < 22; i += 2) all ^= Word16(b, i);
    EXPECT_EQ(all, 0);  // the checksum cancels the first ten words
  }
}

TEST(PlaceableHeader, ChecksumOf600By400) {
  PlaceableHeader h(600, 400);
  h.SetChecksum();
  // 0xCDD7 ^ 0x9AC6 ^ 600 ^ 400 ^ 100
  EXPECT_EQ(h.checksum, 0xCDD7 ^ 0x9AC6 ^ 600 ^ 400 ^ 100);
}

TEST_F(MetafileTest, ADrawingOfNothingIsTheHeaderAndAnEmptyMetafile) {
  const std::string path = PathOf("empty.wmf");
  {
    KGMetaFileDC dc(path, 600, 400);
    EXPECT_TRUE(dc.Close());
  }
  std::vector<std::uint8_t> b = ReadFile(path);
  ASSERT_EQ(b.size(), 22u + 18u + 10u + 10u + 6u);
  EXPECT_EQ(Word16(b, 10), 600);
  EXPECT_EQ(Word16(b, 12), 400);
  // The standard header: type, header words, version, size in words, objects, largest record.
  EXPECT_EQ(Word16(b, 22), 1);
  EXPECT_EQ(Word16(b, 24), 9);
  EXPECT_EQ(Word16(b, 26), 0x0300);
  EXPECT_EQ(Word32(b, 28), (b.size() - 22) / 2);
  EXPECT_EQ(Word16(b, 32), 0);
  EXPECT_EQ(Word32(b, 34), 5u);
  EXPECT_EQ(ReadRecords(b, 22),
            (std::vector<Rec>{{0x020B, {0, 0}}, {0x020C, {400, 600}}, {0x0000, {}}}));
  EXPECT_EQ(Names(), std::vector<std::string>{"empty.wmf"});
}

TEST_F(MetafileTest, RecordsOfASmallDrawing) {
  KGMetaFileDC dc(PathOf("small.wmf"), 600, 400);
  dc.SelectPen(Pen(Color::LtRed, 3, fw::PenStyle::Dot));
  dc.SelectBrush(Brush(Color::LtBlue, fw::HatchStyle::BDiagonal));
  dc.Rectangle(10, 20, 110, 70);
  dc.MoveTo(0, 390);
  dc.LineTo(590, 390);
  dc.LineTo(590, 10);  // continues from the current position: no second MoveTo
  const fw::Point poly[] = {{400, 50}, {500, 50}, {450, 150}};
  dc.Polygon(poly);
  dc.Polyline(poly);
  dc.Ellipse(200, 100, 300, 200);
  dc.Pie(300, 250, 400, 350, 349, 350, 349, 250);
  dc.SetBkMode(fw::BkMode::Transparent);
  dc.SetTextColor(Color::LtGreen);
  dc.SetTextAlign(fw::TextAlign::Center);
  Font arial("Arial", -20);
  arial.charSet = 1;
  dc.SelectFont(arial);
  dc.TextOut(20, 300, "Hobart");
  EXPECT_TRUE(dc.Close());

  // "Arial" as bytes two to a word, then NULs to 32 bytes.
  std::vector<int> font{-20, 0, 0, 0, 400, 0, 1 << 8, 0, 0, 'A' | ('r' << 8), 'i' | ('a' << 8),
                        'l'};
  font.resize(9 + 16, 0);
  const std::vector<Rec> expected{
      {0x02FA, {2, 3, 0, 0x00FF, 0}},     // CreatePenIndirect: dot, width 3, red
      {0x012D, {0}},                      // SelectObject 0
      {0x02FC, {2, 0, 0x00FF, 3}},        // CreateBrushIndirect: hatched blue, back diagonal
      {0x012D, {1}},
      {0x041B, {70, 110, 20, 10}},        // Rectangle: bottom, right, top, left
      {0x0214, {390, 0}},                 // MoveTo: y, x
      {0x0213, {390, 590}},               // LineTo: y, x
      {0x0213, {10, 590}},
      {0x0324, {3, 400, 50, 500, 50, 450, 150}},  // Polygon: count, x, y...
      {0x0325, {3, 400, 50, 500, 50, 450, 150}},  // Polyline
      {0x0418, {200, 300, 100, 200}},     // Ellipse
      {0x081A, {250, 349, 350, 349, 350, 400, 250, 300}},  // Pie: radial 2, radial 1, box
      {0x02FB, font},                     // CreateFontIndirect
      {0x012D, {2}},
      {0x0209, {static_cast<std::int16_t>(0xFF00), 0}},  // SetTextColor green
      {0x012E, {6}},                      // SetTextAlign centre
      {0x0102, {1}},                      // SetBkMode transparent
      {0x0521, {6, 'H' | ('o' << 8), 'b' | ('a' << 8), 'r' | ('t' << 8), 300, 20}},  // TextOut
      {0x0000, {}},
  };
  EXPECT_EQ(DrawingRecords(dc), expected);
  // The header counts three objects and the largest record (the font: 3 + 25 words).
  std::vector<std::uint8_t> b = dc.MetafileBytes();
  EXPECT_EQ(Word16(b, 10), 3);
  EXPECT_EQ(Word32(b, 12), 28u);
}

TEST_F(MetafileTest, ToolsAreCreatedOnlyWhenTheyChangeAndOldOnesDeleted) {
  KGMetaFileDC dc(PathOf("tools.wmf"), 100, 100);
  dc.Rectangle(0, 0, 10, 10);  // the player's default pen and brush: nothing to create
  dc.SelectPen(Pen(Color::LtRed));
  dc.SelectPen(Pen(Color::LtBlue));  // never drawn with: never written
  dc.MoveTo(0, 0);
  dc.LineTo(5, 5);
  dc.SelectPen(Pen(Color::LtBlue));
  dc.LineTo(6, 6);  // the same pen: no new object
  dc.SelectPen(Pen(Color::LtGreen));
  dc.LineTo(7, 7);
  dc.SelectPen(Pen(Color::Black));
  dc.LineTo(8, 8);
  dc.Close();
  const std::vector<Rec> expected{
      {0x041B, {10, 10, 0, 0}},
      {0x02FA, {0, 1, 0, 0, 0x00FF}},  // blue: 0x00FF0000 in two words
      {0x012D, {0}},
      {0x0214, {0, 0}},
      {0x0213, {5, 5}},
      {0x0213, {6, 6}},
      {0x02FA, {0, 1, 0, static_cast<std::int16_t>(0xFF00), 0}},
      {0x012D, {1}},
      {0x01F0, {0}},  // the blue pen is deleted once it is no longer selected
      {0x0213, {7, 7}},
      {0x02FA, {0, 1, 0, 0, 0}},  // number 0 is free again
      {0x012D, {0}},
      {0x01F0, {1}},
      {0x0213, {8, 8}},
      {0x0000, {}},
  };
  EXPECT_EQ(DrawingRecords(dc), expected);
  EXPECT_EQ(Word16(dc.MetafileBytes(), 10), 2);  // never more than two objects at once
}

// A chart draws on a logical canvas mapped onto its window: the file holds device units.
TEST_F(MetafileTest, TheLogicalMappingIsAppliedWhileRecording) {
  KGMetaFileDC dc(PathOf("chart.wmf"), 1000, 300);
  dc.SetMapMode(fw::MapMode::Anisotropic);
  dc.SetViewportOrg(357, 0);
  dc.SetViewportExt(285, 300);
  dc.SetWindowExt(1000, 1050);
  dc.SelectPen(Pen(Color::Black, 4));
  dc.SelectFont(Font("Arial", 40, 15));
  dc.Rectangle(0, 0, 1000, 1050);
  dc.TextOut(500, 525, "x");
  dc.Close();
  std::vector<Rec> r = DrawingRecords(dc);
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[0], (Rec{0x02FA, {0, 1, 0, 0, 0}}));   // width 4 of 1000 across 285: 1
  EXPECT_EQ(r[2], (Rec{0x041B, {300, 642, 0, 357}}));
  auto text = std::find_if(r.begin(), r.end(), [](const Rec& x) { return x.function == 0x0521; });
  ASSERT_NE(text, r.end());
  EXPECT_EQ(text->params[2], 150);  // y
  EXPECT_EQ(text->params[3], 500);  // x = 357 + 143
  auto font = std::find_if(r.begin(), r.end(), [](const Rec& x) { return x.function == 0x02FB; });
  ASSERT_NE(font, r.end());
  EXPECT_EQ(font->params[0], 11);  // height 40 of 1050 across 300
  EXPECT_EQ(font->params[1], 4);   // width 15 of 1000 across 285
}

TEST_F(MetafileTest, ClippingIsSavedAroundAndWidenedByRestoring) {
  KGMetaFileDC dc(PathOf("clip.wmf"), 100, 100);
  dc.IntersectClipRect(fw::Rect{0, 0, 50, 50});
  dc.Rectangle(0, 0, 60, 60);
  dc.IntersectClipRect(fw::Rect{10, 10, 100, 100});
  dc.Rectangle(0, 0, 60, 60);
  dc.ResetClip();
  dc.Rectangle(0, 0, 70, 70);
  dc.Close();
  const std::vector<Rec> expected{
      {0x001E, {}},                       // SaveDC
      {0x0416, {50, 50, 0, 0}},           // IntersectClipRect: bottom, right, top, left
      {0x041B, {60, 60, 0, 0}},
      {0x0416, {50, 50, 10, 10}},         // the narrower area
      {0x041B, {60, 60, 0, 0}},
      {0x0127, {-1}},                     // RestoreDC: back to no clipping
      {0x041B, {70, 70, 0, 0}},
      {0x0000, {}},
  };
  EXPECT_EQ(DrawingRecords(dc), expected);
}

TEST_F(MetafileTest, ToolsSelectedInsideAClipAreDroppedWithIt) {
  KGMetaFileDC dc(PathOf("clip-tools.wmf"), 100, 100);
  dc.SelectPen(Pen(Color::LtRed));
  dc.Rectangle(0, 0, 5, 5);  // pen 0
  dc.IntersectClipRect(fw::Rect{0, 0, 50, 50});
  dc.SelectPen(Pen(Color::LtBlue));
  dc.Rectangle(0, 0, 6, 6);  // pen 1; pen 0 stays alive for the saved state
  dc.ResetClip();
  dc.SelectPen(Pen(Color::LtRed));
  dc.Rectangle(0, 0, 7, 7);  // the restored state holds the red pen 0 again
  dc.Close();
  std::vector<Rec> r = DrawingRecords(dc);
  const std::vector<Rec> expected{
      {0x02FA, {0, 1, 0, 0x00FF, 0}}, {0x012D, {0}},  {0x041B, {5, 5, 0, 0}},
      {0x001E, {}},                   {0x0416, {50, 50, 0, 0}},
      {0x02FA, {0, 1, 0, 0, 0x00FF}}, {0x012D, {1}},  {0x041B, {6, 6, 0, 0}},
      {0x0127, {-1}},                 {0x01F0, {1}},  {0x041B, {7, 7, 0, 0}},
      {0x0000, {}},
  };
  EXPECT_EQ(r, expected);
}

TEST_F(MetafileTest, TextIsWrittenInTheWesternCodePage) {
  KGMetaFileDC dc(PathOf("text.wmf"), 100, 100);
  dc.TextOut(0, 0, "Z\xC3\xBCrich \xE2\x80\x93 \xE5\x8C\x97");  // Zürich – 北
  dc.Close();
  std::vector<std::uint8_t> b = dc.MetafileBytes();
  std::string bytes(b.begin(), b.end());
  EXPECT_NE(bytes.find("Z\xFCrich \x96 ?"), std::string::npos);
}

TEST_F(MetafileTest, UpdateCurrentPositionTextIsWrittenAtExplicitPlaces) {
  KGMetaFileDC dc(PathOf("cp.wmf"), 200, 100);
  dc.SelectFont(Font("Courier New", 20, 10));
  dc.SetTextAlign(fw::TextAlign::UpdateCP);
  dc.MoveTo(10, 5);
  dc.TextOut(0, 0, "abc");
  dc.TextOut(0, 0, "d");
  dc.Close();
  std::vector<Rec> texts;
  for (const Rec& r : DrawingRecords(dc)) {
    if (r.function == 0x0521) texts.push_back(r);
    EXPECT_NE(r.function, 0x012E);  // the player is never asked to move by itself
  }
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].params.back(), 10);
  EXPECT_EQ(texts[1].params.back(), 40);  // three characters of 10 further
}

TEST_F(MetafileTest, AnExistingFileIsReplacedWithoutTemporaryFilesLeft) {
  const std::string path = PathOf("map.wmf");
  std::ofstream(path) << "old contents";
  KGMetaFileDC dc(path, 100, 100);
  dc.Rectangle(0, 0, 10, 10);
  EXPECT_TRUE(dc.Close());
  EXPECT_EQ(ReadFile(path), dc.FileBytes());
  EXPECT_EQ(Names(), std::vector<std::string>{"map.wmf"});
}

TEST_F(MetafileTest, ATargetThatCannotBeWrittenIsAReportedFailure) {
  struct Row {
    const char* name;
    std::string path;
  } rows[] = {
      {"missing folder", PathOf("no-such-folder/map.wmf")},
      {"a folder", PathOf("folder")},
      {"under a file", PathOf("plain/map.wmf")},
  };
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "plain") << "keep me";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KGMetaFileDC dc(r.path, 100, 100);
    dc.Ellipse(0, 0, 50, 50);
    EXPECT_FALSE(dc.Close());
    EXPECT_NE(dc.Error().find(r.path), std::string::npos) << dc.Error();
    EXPECT_FALSE(dc.Close());  // the answer stays
    // The recording is not lost: it can still be had (and written elsewhere).
    EXPECT_EQ(dc.FileBytes().size(), 22u + 18u + 10u + 10u + 14u + 6u);
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(ReadFile(dir / "plain"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(MetafileTest, DestroyingAnOpenContextStillWritesTheFile) {
  const std::string path = PathOf("dropped.wmf");
  {
    KGMetaFileDC dc(path, 300, 200);
    dc.Rectangle(0, 0, 10, 10);
  }
  std::vector<std::uint8_t> b = ReadFile(path);
  ASSERT_GE(b.size(), 22u);
  EXPECT_EQ(Word32(b, 0), 0x9AC6CDD7u);
  EXPECT_EQ(Word16(b, 10), 300);
}

TEST_F(MetafileTest, AnEmptyNameRecordsWithoutWriting) {
  KGMetaFileDC dc("", 100, 100);
  dc.Rectangle(0, 0, 10, 10);
  EXPECT_TRUE(dc.Close());
  EXPECT_TRUE(Names().empty());
  dc.Rectangle(0, 0, 20, 20);  // closed: nothing more recorded
  EXPECT_EQ(DrawingRecords(dc).size(), 2u);
}

TEST_F(MetafileTest, ChartTextsAlignByEstimatedExtents) {
  // The metafile has no real fonts: its extents come from the widths of the Liberation faces.
  KGMetaFileDC dc("", 100, 100);
  dc.SelectFont(Font("Arial", -1000));
  EXPECT_EQ(dc.GetTextExtent("ab").cx, 1112);
  EXPECT_EQ(dc.GetTextExtent("ab").cy, 1117);
  dc.SelectFont(Font("Courier New", -100));
  EXPECT_EQ(dc.GetTextExtent("abcd").cx, 240);
  dc.SelectFont(Font("Arial", 33, 13));
  fw::Size s = dc.GetTextExtent("Rainfall");
  EXPECT_EQ(s.cy, 33);
  EXPECT_NEAR(s.cx, 8 * 13, 8 * 13 * 0.2);
}

// ----- read back by libwmf -----

using wmf2svg::Attribute;
using wmf2svg::Elements;

TEST_F(MetafileTest, AnIndependentReaderDrawsTheShapesWhereTheyWereDrawn) {
  const std::string path = PathOf("chart.wmf");
  {
    // Drawn through the drawing kit, as a chart saves itself.
    theDrawingKit.SetPen(new Pen(Color::LtRed, 3), 1);
    theDrawingKit.SetBrush(new Brush(Color::LtBlue), 1);
    theDrawingKit.SetFont(new Font("Arial", -20), 1);
    KGDrawing drawing;
    drawing.Add(new KGRect(0, 0, 600, 400, 0, 0));  // the frame: the whole picture
    drawing.Add(new KGRect(10, 20, 110, 70, 1, 1));
    drawing.Add(new KGLine(0, 390, 590, 390, 1));
    drawing.Add(new KGText("Hobart", 20, 300, 1, 0x09, false));
    KGMetaFileDC dc(path, 600, 400);
    dc.SetBkMode(fw::BkMode::Transparent);
    drawing.Draw(dc);
    dc.SelectBrush(Brush(Color::LtGreen));
    dc.Ellipse(200, 100, 300, 200);
    const fw::Point poly[] = {{400, 50}, {500, 50}, {450, 150}};
    dc.Polygon(poly);
    ASSERT_TRUE(dc.Close()) << dc.Error();
    theDrawingKit.SetPen(nullptr, 1);
    theDrawingKit.SetBrush(nullptr, 1);
    theDrawingKit.SetFont(nullptr, 1);
  }
  std::string failure;
  const std::string svg = wmf2svg::Convert(path, PathOf("chart.svg"), &failure);
  ASSERT_FALSE(svg.empty()) << failure;

  auto svgTag = Elements(svg, "svg");
  ASSERT_EQ(svgTag.size(), 1u);
  EXPECT_EQ(Attribute(svgTag[0], "width"), 600);
  EXPECT_EQ(Attribute(svgTag[0], "height"), 400);

  const double tolerance = 3.0;
  auto rects = Elements(svg, "rect");
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_NEAR(Attribute(rects[1], "x"), 10, tolerance);
  EXPECT_NEAR(Attribute(rects[1], "y"), 20, tolerance);
  EXPECT_NEAR(Attribute(rects[1], "width"), 100, tolerance);
  EXPECT_NEAR(Attribute(rects[1], "height"), 50, tolerance);
  EXPECT_NE(rects[1].find("fill:blue"), std::string::npos);
  EXPECT_NE(rects[1].find("stroke:red"), std::string::npos);

  auto lines = Elements(svg, "line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(Attribute(lines[0], "x1"), 0, tolerance);
  EXPECT_NEAR(Attribute(lines[0], "y1"), 390, tolerance);
  EXPECT_NEAR(Attribute(lines[0], "x2"), 590, tolerance);

  auto ellipses = Elements(svg, "ellipse");
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_NEAR(Attribute(ellipses[0], "cx"), 250, tolerance);
  EXPECT_NEAR(Attribute(ellipses[0], "cy"), 150, tolerance);
  EXPECT_NEAR(Attribute(ellipses[0], "rx"), 50, tolerance);
  EXPECT_NE(ellipses[0].find("fill:lime"), std::string::npos);

  auto polygons = Elements(svg, "polygon");
  ASSERT_EQ(polygons.size(), 1u);
  std::smatch m;
  std::string points = polygons[0];
  ASSERT_TRUE(std::regex_search(points, m, std::regex("points=\"([-0-9.]+),([-0-9.]+)")));
  EXPECT_NEAR(std::stod(m[1]), 400, tolerance);
  EXPECT_NEAR(std::stod(m[2]), 50, tolerance);

  // The text: its baseline lies one ascent below the top it was written at.
  std::regex text("<text[^>]*matrix\\([-0-9. ]+ ([-0-9.]+) ([-0-9.]+)\\)\"\\s*>Hobart</text>");
  ASSERT_TRUE(std::regex_search(svg, m, text)) << svg;
  EXPECT_NEAR(std::stod(m[1]), 20, tolerance);
  EXPECT_GT(std::stod(m[2]), 310);
  EXPECT_LT(std::stod(m[2]), 325);
}

}  // namespace
