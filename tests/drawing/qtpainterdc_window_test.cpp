// The Qt painter device context rendering into images on the offscreen platform: edges of
// figures, pies, hatches, text alignment, background mode, font heights, mapping and clipping,
// and repeated figures copied from kept pictures.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "platform/qtpainterdc.h"

namespace {

using fw::BkMode;
using fw::Brush;
using fw::Color;
using fw::Font;
using fw::Pen;
using fw::QtPainterDC;

// Checks fw::QtPainterDC by drawing into small images and reading single pixels, or the box of the
// dark ones, back; a few tests ask only for metrics or print to a PDF. One QGuiApplication,
// created before the first test and deleted after the last, serves the whole run. Drawing tests
// let the context end before they look at the picture, since gathered lines may still be waiting
// until then. The repeated-figure tests draw the same scene with pictures forbidden and then
// allowed and compare pixel by pixel. The kept pictures are shared by all contexts, so those tests
// clear them before counting.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static instead of locals that would be gone when SetUp returns.
    static int argc = 1;
    static char name[] = "qtpainterdc_window_test";
    static char* argv[] = {name, nullptr};
    app_ = new QGuiApplication(argc, argv);
  }
  // Deleted here, after the last test, and not left to static destruction, when Qt's own globals
  // may already be going away.
  void TearDown() override { delete app_; }

 private:
  QGuiApplication* app_ = nullptr;
};

// The variable exists only so that the registration runs during static initialization, before the
// tests start. GoogleTest takes ownership of the environment and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QImage WhiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // A new QImage has undefined contents, so without the fill the checks for untouched white pixels
  // would depend on chance.
  image.fill(Qt::white);
  return image;
}

Color PixelAt(const QImage& image, int x, int y) {
  QRgb p = image.pixel(x, y);
  // Drops the alpha byte, so the result compares directly with the named colours.
  return Color::Rgb(qRed(p), qGreen(p), qBlue(p));
}

// qGray weighs the channels as (11 r + 16 g + 5 b) / 32, so strong colours can count as dark too:
// pure red gives 255 * 11 / 32 = 87, below 128.
bool IsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The bounding box of the dark pixels; empty when there are none.
QRect DarkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Uniting with a null QRect gives the other rectangle, so the first dark pixel starts the
      // box. QRect's right() and bottom() are inclusive: they name the last dark column and row,
      // not the one after.
      if (IsDark(image, x, y)) box = box.united(QRect(x, y, 1, 1));
    }
  }
  return box;
}

TEST(QtPainterDC, RectanglesExcludeTheirRightAndBottomEdges) {
  QImage image = WhiteImage(20, 20);
  {
    // The inner block ends the context before the pixels are read. No pen is selected, so the
    // black edge expected below comes from the context's default pen.
    QtPainterDC dc(image);
    ASSERT_TRUE(dc.IsValid());
    dc.SelectBrush(Brush(Color::LtRed));
    // Covers columns and rows 2 to 7: the outline runs through 2 and 7, the brush fills 3 to 6,
    // and 8 stays white.
    dc.Rectangle(2, 2, 8, 8);
  }
  struct Row {
    int x, y;
    Color expected;
  } rows[] = {
      {2, 2, Color::Black}, {7, 7, Color::Black},  {7, 2, Color::Black}, {5, 5, Color::LtRed},
      {8, 8, Color::White}, {8, 5, Color::White},  {5, 8, Color::White}, {1, 1, Color::White},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(PixelAt(image, r.x, r.y), r.expected) << r.x << "," << r.y;
  }
}

TEST(QtPainterDC, WithoutAnOutlineTheFillIsOnePixelSmaller) {
  QImage image = WhiteImage(20, 20);
  {
    QtPainterDC dc(image);
    dc.SelectPen(Pen::Null());
    dc.SelectBrush(Brush(Color::LtBlue));
    // The same coordinates as in the outlined case, but the fill now covers only 2 to 6. Pixel 7,
    // where the outline would have run, stays white.
    dc.Rectangle(2, 2, 8, 8);
  }
  EXPECT_EQ(PixelAt(image, 2, 2), Color::LtBlue);
  EXPECT_EQ(PixelAt(image, 6, 6), Color::LtBlue);
  EXPECT_EQ(PixelAt(image, 7, 7), Color::White);
  EXPECT_EQ(PixelAt(image, 7, 3), Color::White);
}

// The map's two-valued symbol: a pie from the radial through the bottom to the one through
// the top, anticlockwise, is the right half of the disc.
TEST(QtPainterDC, PiesRunAnticlockwiseFromTheFirstRadial) {
  QImage image = WhiteImage(41, 41);
  {
    QtPainterDC dc(image);
    dc.SelectPen(Pen(Color::LtRed));
    dc.SelectBrush(Brush(Color::LtRed));
    // Both radials are vertical at x = 19, the first through the bottom and the second through the
    // top. Going anticlockwise from the bottom passes the right side, so swapping the two points
    // would give the left half.
    dc.Pie(0, 0, 41, 41, 19, 40, 19, 0);
  }
  EXPECT_EQ(PixelAt(image, 30, 20), Color::LtRed);
  EXPECT_EQ(PixelAt(image, 25, 10), Color::LtRed);
  // These two points lie well inside the full disc, about 10 and 13 pixels from its centre with a
  // radius of about 20. They are white because of the sector, not because they miss the ellipse.
  EXPECT_EQ(PixelAt(image, 10, 20), Color::White);
  EXPECT_EQ(PixelAt(image, 12, 30), Color::White);
}

TEST(QtPainterDC, HatchesGoTheirWayAndFillGapsOnlyWhenOpaque) {
  for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
    QImage image = WhiteImage(32, 32);
    {
      QtPainterDC dc(image);
      dc.SetBkMode(mode);
      dc.SetBkColor(Color::LtGray);
      dc.SelectPen(Pen::Null());
      dc.SelectBrush(Brush(Color::Black, fw::HatchStyle::BDiagonal));
      // With a null pen the fill stops one pixel short, so 33 is needed to cover columns and rows
      // 0 to 31, the whole image.
      dc.Rectangle(0, 0, 33, 33);
    }
    // Back-diagonal hatching runs from bottom left to top right: along x + y = constant.
    int onLine = 0;
    // The range 1 to 30 keeps the neighbour at x + 1, y - 1 inside the image. Each dark pixel must
    // have a dark one up and to the right; a forward diagonal would fail this at once.
    for (int y = 1; y < 31; ++y) {
      for (int x = 1; x < 31; ++x) {
        if (IsDark(image, x, y)) {
          EXPECT_TRUE(IsDark(image, x + 1, y - 1)) << x << "," << y;
          ++onLine;
        }
      }
    }
    // Without a minimum the loop would also pass on an image with no hatching at all.
    EXPECT_GT(onLine, 50);
    // Finds a pixel between the hatch lines. (1,1) and (2,1) have x + y = 2 and 3, so they are on
    // different diagonals: if the first is on a line, the second is taken.
    Color gap = PixelAt(image, 1, 1) == Color::Black ? PixelAt(image, 2, 1) : PixelAt(image, 1, 1);
    EXPECT_EQ(gap, mode == BkMode::Opaque ? Color::LtGray : Color::White);
  }
}

TEST(QtPainterDC, OpaqueTextFillsItsBoxAndTransparentTextDoesNot) {
  for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
    QImage image = WhiteImage(100, 40);
    {
      QtPainterDC dc(image);
      dc.SelectFont(Font("Arial", -20));
      dc.SetBkMode(mode);
      dc.SetBkColor(Color::LtGreen);
      dc.TextOut(5, 5, "Hobart");
    }
    // (6,6) is one pixel inside the corner of the text box at (5,5), above and left of the first
    // letter's ink, so only the background can colour it. It must be green in opaque mode and only
    // then.
    EXPECT_EQ(PixelAt(image, 6, 6) == Color::LtGreen, mode == BkMode::Opaque);
    EXPECT_FALSE(DarkBox(image).isEmpty());
  }
}

TEST(QtPainterDC, TextAlignmentPlacesTheTextAroundItsPoint) {
  struct Row {
    unsigned align;
    int centreX;  // expected middle of the ink, or -1 to check the edges below
    int minLeft, maxRight;
  } rows[] = {
      {fw::TextAlign::Center, 100, 0, 0},
      {fw::TextAlign::Left, -1, 100, 200},
      {fw::TextAlign::Right, -1, 0, 101},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.align);
    QImage image = WhiteImage(200, 60);
    {
      QtPainterDC dc(image);
      dc.SelectFont(Font("Arial", -24));
      // Transparent mode keeps the text's background box out of the picture, so that the dark
      // pixels are the letters alone.
      dc.SetBkMode(BkMode::Transparent);
      dc.SetTextAlign(r.align | fw::TextAlign::Top);
      dc.TextOut(100, 10, "HHHH");
    }
    QRect ink = DarkBox(image);
    // An empty box would make the edge comparisons below meaningless, so the test stops here.
    ASSERT_FALSE(ink.isEmpty());
    if (r.centreX >= 0) {
      // Four equal, symmetrical letters have their ink centred in the text's width, so the middle
      // of the ink stands for the middle of the text. Two pixels allow for rounding and side
      // bearings.
      EXPECT_NEAR((ink.left() + ink.right()) / 2.0, r.centreX, 2.0);
    } else {
      EXPECT_GE(ink.left(), r.minLeft);
      EXPECT_LE(ink.right(), r.maxRight);
    }
    // Top alignment: the capitals start just below y = 10, never above it.
    EXPECT_GE(ink.top(), 10);
    // Leaves up to six pixels between the top of the cell and the top of the capitals for a font
    // 24 high.
    EXPECT_LE(ink.top(), 16);
  }
}

TEST(QtPainterDC, BottomAlignmentPutsTheTextAboveItsPoint) {
  QImage image = WhiteImage(200, 60);
  {
    QtPainterDC dc(image);
    dc.SelectFont(Font("Arial", -24));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(fw::TextAlign::Bottom);
    // Here y = 50 is the bottom of the text cell. With top alignment the letters would start at
    // about 50 and reach below it.
    dc.TextOut(10, 50, "HHHH");
  }
  EXPECT_LE(DarkBox(image).bottom(), 50);
}

// Nothing is drawn here; the image only gives the context a device to measure on. A positive
// height asks for the whole cell, ascent plus descent, while a negative one asks for the cell less
// its internal leading, so -20 gives the larger letters.
TEST(QtPainterDC, FontHeightSignChoosesCharacterOrCellHeight) {
  QImage image = WhiteImage(10, 10);
  QtPainterDC dc(image);
  dc.SelectFont(Font("Arial", 20));
  fw::Size cell = dc.GetTextExtent("Hobart");
  EXPECT_NEAR(cell.cy, 20, 1);
  dc.SelectFont(Font("Arial", -20));
  fw::Size character = dc.GetTextExtent("Hobart");
  EXPECT_GT(character.cy, cell.cy);  // the character height leaves out the internal leading
  EXPECT_GT(character.cx, cell.cx);
  fw::TextMetrics m = dc.GetTextMetrics();
  // The defining relation of a negative height: the cell height less the internal leading is the
  // 20 asked for, within a pixel of rounding.
  EXPECT_NEAR(m.height - m.internalLeading, 20, 1);
  // A given average width narrows the text.
  dc.SelectFont(Font("Arial", 20, 5));
  EXPECT_LT(dc.GetTextExtent("Hobart").cx, cell.cx);
  EXPECT_EQ(dc.GetTextExtent("").cx, 0);
  // The charts' fonts give height and width in the proportions of the face: not squeezed.
  dc.SelectFont(Font("Arial", 33, 13));
  // Held as a double so that the quotient below is a fraction: the two widths may differ by at
  // most 5 percent.
  const double given = dc.GetTextExtent("Rainfall").cx;
  dc.SelectFont(Font("Arial", 33));
  EXPECT_NEAR(given / dc.GetTextExtent("Rainfall").cx, 1.0, 0.05);
}

TEST(QtPainterDC, UpwardTextIsTallerThanWide) {
  QImage image = WhiteImage(80, 200);
  {
    QtPainterDC dc(image);
    // The fourth argument, 900, turns the line of text so that it runs upwards. The start at y =
    // 180 in an image 200 high leaves room for its whole length above.
    dc.SelectFont(Font("Arial", 33, 13, 900));
    dc.SetBkMode(BkMode::Transparent);
    dc.TextOut(20, 180, "Rainfall");
  }
  QRect ink = DarkBox(image);
  ASSERT_FALSE(ink.isEmpty());
  // Lying flat, the word would be much wider than high, so a font whose turn was ignored fails
  // here.
  EXPECT_GT(ink.height(), 2 * ink.width());
  EXPECT_LE(ink.bottom(), 181);  // it runs up from its point
  EXPECT_GE(ink.left(), 19);     // with its top towards the left edge: to the right of x
}

TEST(QtPainterDC, AnisotropicMappingAndClippingApplyInDeviceUnits) {
  QImage image = WhiteImage(100, 100);
  {
    QtPainterDC dc(image);
    dc.SetMapMode(fw::MapMode::Anisotropic);
    dc.SetWindowExt(100, 100);
    // 100 logical units across 200 pixels: one unit is two pixels, so the rectangle's corner at 10
    // lands on pixel 20.
    dc.SetViewportExt(200, 200);
    dc.IntersectClipRect(fw::Rect{0, 0, 30, 30});  // device 0..59
    dc.SelectPen(Pen::Null());
    dc.SelectBrush(Brush(Color::LtBlue));
    // The rectangle would reach device 200, beyond the image. The edge found between pixels 59 and
    // 60 is therefore the clip's: 30 units are 60 pixels, and the far edge is left out.
    dc.Rectangle(10, 10, 100, 100);
  }
  EXPECT_EQ(PixelAt(image, 19, 19), Color::White);
  EXPECT_EQ(PixelAt(image, 20, 20), Color::LtBlue);
  EXPECT_EQ(PixelAt(image, 59, 59), Color::LtBlue);
  EXPECT_EQ(PixelAt(image, 60, 60), Color::White);
}

TEST(QtPainterDC, FillRectUsesItsOwnBrushAndLinesLeaveOutTheirEndPoint) {
  QImage image = WhiteImage(20, 20);
  {
    QtPainterDC dc(image);
    // The brush is passed in and not selected. The fill has no outline and covers 0 to 4, so (4,4)
    // is grey and (5,5) untouched.
    dc.FillRect(fw::Rect{0, 0, 5, 5}, Brush(Color::LtGray));
    dc.MoveTo(0, 10);
    dc.LineTo(10, 10);
  }
  EXPECT_EQ(PixelAt(image, 4, 4), Color::LtGray);
  EXPECT_EQ(PixelAt(image, 5, 5), Color::White);
  EXPECT_EQ(PixelAt(image, 0, 10), Color::Black);
  EXPECT_EQ(PixelAt(image, 9, 10), Color::Black);
  EXPECT_EQ(PixelAt(image, 10, 10), Color::White);
}

// Consecutive LineTo calls are gathered into one polyline: each keeps its own pen, and a
// figure drawn between them comes out in the order of the calls.
TEST(QtPainterDC, GatheredLinesKeepTheirPensAndTheirOrder) {
  QImage image = WhiteImage(40, 20);
  {
    QtPainterDC dc(image);
    dc.SelectPen(Pen(Color::LtRed));
    dc.MoveTo(0, 5);
    dc.LineTo(10, 5);
    dc.LineTo(20, 5);
    dc.SelectPen(Pen(Color::LtBlue));
    // There is no MoveTo after the pen change: the blue piece must go on from (20,5), so the
    // current position has to survive handing over the red lines.
    dc.LineTo(30, 5);
    dc.MoveTo(0, 10);
    dc.LineTo(30, 10);
    dc.SelectPen(Pen::Null());
    dc.SelectBrush(Brush(Color::LtGreen));
    // With no outline this fills x from 25 to 29 and y from 0 to 13. Green at (27,5) and (27,10)
    // proves that the waiting lines were drawn before the rectangle and not on top of it.
    dc.Rectangle(25, 0, 31, 15);  // over the ends of both lines
    dc.SelectPen(Pen(Color::Black));
    dc.MoveTo(0, 12);
    // Crosses the green area at y = 12, so black at (27,12) shows it came after the rectangle. It
    // covers x up to 38, as the end point is left out.
    dc.LineTo(39, 12);  // drawn only when the context ends
  }
  EXPECT_EQ(PixelAt(image, 5, 5), Color::LtRed);
  EXPECT_EQ(PixelAt(image, 15, 5), Color::LtRed);
  EXPECT_EQ(PixelAt(image, 22, 5), Color::LtBlue);
  EXPECT_EQ(PixelAt(image, 5, 10), Color::LtBlue);
  EXPECT_EQ(PixelAt(image, 27, 5), Color::LtGreen);
  EXPECT_EQ(PixelAt(image, 27, 10), Color::LtGreen);
  EXPECT_EQ(PixelAt(image, 27, 12), Color::Black);
  EXPECT_EQ(PixelAt(image, 38, 12), Color::Black);
}

// LineThrough draws what a LineTo to each of its points draws, and leaves the context where
// they leave it: a dotted pen's pattern runs on over the points and into a following LineTo.
TEST(QtPainterDC, LineThroughDrawsAsALineToEachPoint) {
  struct Case {
    const char* name;
    // A function and not a prepared context, because each case is drawn twice and both drawings
    // must start from the same state.
    std::function<void(fw::DC&)> setup;  // the tools, and lines drawn before the run
    std::vector<fw::Point> run;
  };
  const std::vector<fw::Point> zigzag = {{9, 30}, {17, 4}, {25, 31}, {33, 5}, {41, 33}, {49, 2}, {58, 30}};
  const std::vector<Case> cases = {
      {.name = "solid", .setup = [](fw::DC& dc) { dc.MoveTo(1, 3); }, .run = zigzag},
      {.name = "dotted, opaque grey gaps",
       .setup =
           [](fw::DC& dc) {
             dc.SelectPen(Pen(Color::LtBlue, 1, fw::PenStyle::Dot));
             dc.SetBkColor(Color::LtGray);
             dc.MoveTo(1, 3);
           },
       .run = zigzag},
      {.name = "dashed, going on from earlier lines",
       .setup =
           [](fw::DC& dc) {
             dc.SelectPen(Pen(Color::LtRed, 1, fw::PenStyle::Dash));
             dc.SetBkMode(BkMode::Transparent);
             dc.MoveTo(60, 38);
             dc.LineTo(3, 37);
             // Ends where the run begins. The dash pattern has already advanced along two lines by
             // then, and LineThrough must carry on from that phase instead of starting anew.
             dc.LineTo(1, 3);
           },
       .run = zigzag},
      {.name = "after a line of another pen",
       .setup =
           [](fw::DC& dc) {
             dc.MoveTo(60, 38);
             dc.LineTo(1, 3);
             // The black line may still be waiting when the pen changes. It must keep its own pen,
             // and the run must start with the new one.
             dc.SelectPen(Pen(Color::LtGreen, 3, fw::PenStyle::Solid));
           },
       .run = zigzag},
      {.name = "clipped",
       .setup =
           [](fw::DC& dc) {
             dc.SelectPen(Pen(Color::Black, 1, fw::PenStyle::DashDot));
             // Every point of the zigzag lies above y = 6 or below y = 26, so each stroke is cut
             // by the clip while its dash pattern still has to count the hidden stretches.
             dc.IntersectClipRect(fw::Rect{12, 6, 44, 27});
             dc.MoveTo(1, 3);
           },
       .run = zigzag},
      {.name = "mapped",
       .setup =
           [](fw::DC& dc) {
             dc.SetMapMode(fw::MapMode::Anisotropic);
             dc.SetWindowOrg(-3, 2);
             dc.SetWindowExt(60, 40);
             // The scales are 70/60 across and 36/40 down, so points fall between pixels: the
             // start (1,3) maps to ((1 + 3) * 70 / 60, (3 - 2) * 36 / 40), about (4.67, 0.9). Both
             // ways of drawing must round alike.
             dc.SetViewportExt(70, 36);
             dc.SelectPen(Pen(Color::Black, 1, fw::PenStyle::Dot));
             dc.MoveTo(1, 3);
           },
       .run = zigzag},
      {.name = "one point", .setup = [](fw::DC& dc) { dc.MoveTo(1, 3); }, .run = {{40, 20}}},
      {.name = "no point", .setup = [](fw::DC& dc) { dc.MoveTo(1, 3); }, .run = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Draws one case on a fresh image, with one LineThrough or with a LineTo for each point. The
    // position is reported before the closing line, which would otherwise make it the same in
    // both.
    auto draw = [&c](bool through, fw::Point& position) {
      QImage image = WhiteImage(72, 44);
      QtPainterDC dc(image);
      c.setup(dc);
      if (through) {
        dc.LineThrough(c.run);
      } else {
        for (const fw::Point& p : c.run) dc.LineTo(p.x, p.y);
      }
      position = dc.GetCurrentPosition();
      // A further line after the run: if the two ways left a different position or pattern phase
      // behind, the pictures would differ here.
      dc.LineTo(66, 40);
      // Ended explicitly because the image is returned while dc is still in scope; its destructor
      // would run only after the return value has been made.
      dc.End();
      return image;
    };
    fw::Point byLineTo, byLineThrough;
    const QImage expected = draw(false, byLineTo);
    const QImage image = draw(true, byLineThrough);
    EXPECT_EQ(byLineThrough, byLineTo);
    EXPECT_TRUE(image == expected);
  }
}

TEST(QtPainterDC, DeviceCapabilitiesComeFromThePaintDevice) {
  QImage image = WhiteImage(300, 200);
  // 3780 dots per metre * 0.0254 metres per inch = 96.01, which is reported as 96.
  image.setDotsPerMeterX(3780);  // 96 dpi
  image.setDotsPerMeterY(3780);
  QtPainterDC dc(image);
  EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::HorzRes), 300);
  EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::VertRes), 200);
  EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::LogPixelsY), 96);
  // The size in millimetres: 200 pixels / 3780 per metre = 0.0529 m, or 53 rounded.
  EXPECT_NEAR(dc.GetDeviceCaps(fw::DeviceCap::VertSize), 53, 1);
}

TEST(QtPainterDC, APrinterContextDrawsAtThePrinterResolution) {
  // Declared before the printer and so destroyed after it; the folder and the PDF in it are
  // removed at the end of the test.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("page.pdf"));
  // Set before the context is made, because a printer's resolution cannot be changed once painting
  // on it has begun.
  printer.setResolution(300);
  {
    QtPainterDC dc(printer);
    ASSERT_TRUE(dc.IsValid());
    EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::LogPixelsY), 300);
    // An A4 page at 300 dots per inch is about 3500 dots high, so 2000 leaves ample room for
    // margins and other paper sizes, yet would catch a context working at screen resolution.
    EXPECT_GT(dc.GetDeviceCaps(fw::DeviceCap::VertRes), 2000);
    // 50 dots at 300 per inch are a sixth of an inch, that is 12 points.
    dc.SelectFont(Font("Times New Roman", -50));
    dc.TextOut(100, 100, "Cartix Map");
  }
  // Checked after the block, since the PDF is completed only when painting on the printer ends.
  EXPECT_GT(QFileInfo(dir.filePath("page.pdf")).size(), 100);
}

TEST(QtPainterDC, FacesMapToTheLiberationFamilies) {
  struct Row {
    const char* face;
    int pitchAndFamily;
    const char* family;
  } rows[] = {
      {"Arial", 0, "Liberation Sans"},        {"system", 0, "Liberation Sans"},
      {"Times New Roman", 0, "Liberation Serif"}, {"Courier New", 0, "Liberation Mono"},
      {"", 0x12, "Liberation Serif"},         {"", 0x31, "Liberation Mono"},
      {"", 0, "Liberation Sans"},
  };
  for (const Row& r : rows) {
    Font f;
    f.faceName = r.face;
    f.pitchAndFamily = r.pitchAndFamily;
    // With a face name the name decides. The rows without one are told apart by pitchAndFamily
    // alone: 0x12 gives the serif family, 0x31 the fixed-width one, and 0 falls back to sans.
    EXPECT_EQ(QtPainterDC::FamilyFor(f).toStdString(), r.family) << r.face;
  }
}

// ----- repeated figures -----

// A picture where every pixel differs from its neighbours, so a figure's picture that covers
// what it should not, or leaves out what it should cover, shows.
QImage PatternedImage(int w, int h, QImage::Format format) {
  QImage image(w, h, format);
  for (int y = 0; y < h; ++y) {
    // Neighbours in a row differ by 37 in red and neighbours in a column by 53 in green, modulo
    // 256, so a copy shifted by one pixel shows as well. qRgb sets full alpha, so the colours are
    // the same in the premultiplied format.
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255));
  }
  return image;
}

// The first pixel where two pictures differ, or "" when they are alike.
std::string FirstDifference(const QImage& a, const QImage& b) {
  // Checked first, because the loops use the size of a for both images and would read outside a
  // smaller b.
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y)) +
               " against " + std::to_string(b.pixel(x, y));
      }
    }
  }
  return "";
}

// One scene for DrawRepeatedFigures. The defaults describe the plain situation, opaque on an RGB32
// image without mapping or shift, so a case names only what it changes. Pen and brush have no
// default here and are given by each case.
struct FigureCase {
  const char* name;
  Pen pen;
  Brush brush;
  BkMode bkMode = BkMode::Opaque;
  QImage::Format format = QImage::Format_RGB32;
  // The context's state before the figures (mapping, clipping); may be empty.
  std::function<void(fw::DC&)> setup = {};
  QPoint painterShift = {};  // a translation of the painter underneath the context
  bool copied = true;        // pictures are expected to be made
};

// Each figure of a case at every position within the hatch period across and down, overlapping
// its neighbours, and cut by each of the picture's edges, announced as repeated.
QImage DrawRepeatedFigures(const FigureCase& c, bool picturesAllowed) {
  QImage image = PatternedImage(240, 240, c.format);
  QPainter painter(&image);
  // Moved before the context is built on the painter, so the context meets a translation it did
  // not set itself.
  painter.translate(c.painterShift);
  QtPainterDC dc(painter);
  dc.SetFigurePicturesAllowed(picturesAllowed);
  // Calling an empty std::function throws, hence the test. Setup runs before the tools are
  // selected, so a case's pen, brush and background mode have the last word.
  if (c.setup) c.setup(dc);
  dc.SetBkMode(c.bkMode);
  dc.SetBkColor(Color::LtYellow);
  dc.SelectPen(c.pen);
  dc.SelectBrush(c.brush);
  dc.SetRepeatedFigures(true);
  for (int row = -1; row < 10; ++row) {
    for (int column = -1; column < 10; ++column) {
      // 25 is one more than three hatch periods of 8, so each step to the next column moves the
      // figure by one pixel against the hatching; the remainder of the row adds a further shift.
      // Row and column -1 and 9 put figures across the edges of the image.
      const int x = column * 25 + row % 8;
      const int y = row * 25 + column % 8;
      dc.Ellipse(x, y, x + 17, y + 13);
      // The halves of a map symbol, and a quarter.
      dc.Pie(x + 5, y + 5, x + 27, y + 27, x + 15, y + 27, x + 15, y + 5);
      // From the top radial to the bottom one, so this is the left half, in a smaller disc lying
      // over the right half just drawn.
      dc.Pie(x + 9, y + 9, x + 23, y + 23, x + 15, y + 9, x + 15, y + 23);
      // From the radial at the right anticlockwise to the one at the top: the upper right quarter.
      dc.Pie(x, y + 10, x + 20, y + 30, x + 20, y + 20, x + 10, y + 10);
    }
  }
  return image;
}

TEST(QtPainterDC, RepeatedFiguresCopiedFromPicturesArePaintedPixelForPixel) {
  auto hatch = [](fw::HatchStyle h) { return Brush(Color::LtBlue, h); };
  const std::vector<FigureCase> cases = {
      {.name = "solid", .pen = Pen(Color::LtRed), .brush = Brush(Color::LtRed)},
      {.name = "hollow", .pen = Pen(Color::Black), .brush = Brush::Null()},
      {.name = "no outline", .pen = Pen::Null(), .brush = Brush(Color::LtGreen)},
      {.name = "wide pen", .pen = Pen(Color::Gray, 3), .brush = Brush(Color::LtCyan)},
      {.name = "back diagonal, opaque", .pen = Pen(Color::LtRed), .brush = hatch(fw::HatchStyle::BDiagonal)},
      {.name = "forward diagonal, transparent",
       .pen = Pen(Color::LtBlue),
       .brush = hatch(fw::HatchStyle::FDiagonal),
       .bkMode = BkMode::Transparent},
      {.name = "horizontal", .pen = Pen(Color::Black), .brush = hatch(fw::HatchStyle::Horizontal)},
      {.name = "vertical",
       .pen = Pen(Color::Black),
       .brush = hatch(fw::HatchStyle::Vertical),
       .bkMode = BkMode::Transparent},
      {.name = "cross", .pen = Pen(Color::Black), .brush = hatch(fw::HatchStyle::Cross)},
      {.name = "diagonal cross",
       .pen = Pen::Null(),
       .brush = hatch(fw::HatchStyle::DiagCross),
       .bkMode = BkMode::Transparent},
      {.name = "premultiplied picture",
       .pen = Pen(Color::LtRed),
       .brush = hatch(fw::HatchStyle::BDiagonal),
       .bkMode = BkMode::Transparent,
       .format = QImage::Format_ARGB32_Premultiplied},
      {.name = "window origin moved",
       .pen = Pen(Color::Black),
       .brush = hatch(fw::HatchStyle::FDiagonal),
       .setup = [](fw::DC& dc) { dc.SetWindowOrg(-3, 5); }},
      {.name = "painter moved",
       .pen = Pen(Color::Black),
       .brush = hatch(fw::HatchStyle::BDiagonal),
       .bkMode = BkMode::Transparent,
       .painterShift = QPoint(3, -5)},
      {.name = "clipped",
       .pen = Pen(Color::LtRed),
       .brush = hatch(fw::HatchStyle::Cross),
       .setup =
           [](fw::DC& dc) {
             dc.IntersectClipRect(fw::Rect{13, 21, 170, 133});
           }},
      {.name = "one unit, one pixel under a free mapping",
       .pen = Pen(Color::Black),
       .brush = Brush(Color::LtMagenta),
       .setup =
           [](fw::DC& dc) {
             dc.SetMapMode(fw::MapMode::Anisotropic);
             dc.SetWindowExt(100, 100);
             // The mapping mode is free, but 100 units on 100 pixels is a scale of 1, so copying
             // is still expected. It is the scale that rules it out, as the isotropic case with
             // 150 / 100 = 1.5 shows.
             dc.SetViewportExt(100, 100);
           }},
      // Scaled contexts paint every figure.
      {.name = "isotropic scale",
       .pen = Pen(Color::Black),
       .brush = hatch(fw::HatchStyle::BDiagonal),
       .setup =
           [](fw::DC& dc) {
             dc.SetMapMode(fw::MapMode::Isotropic);
             dc.SetWindowExt(100, 100);
             dc.SetViewportExt(150, 150);
           },
       .copied = false},
      {.name = "metric mapping",
       .pen = Pen(Color::Black),
       .brush = Brush(Color::LtRed),
       .setup = [](fw::DC& dc) { dc.SetMapMode(fw::MapMode::LoMetric); },
       .copied = false},
  };
  for (const FigureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The kept pictures outlive the contexts, so without this the count would include those of the
    // case before.
    QtPainterDC::ClearFigurePictures();
    // The reference: the scene painted figure by figure. The count staying at 0 confirms that the
    // switch really kept pictures out of it.
    const QImage painted = DrawRepeatedFigures(c, false);
    EXPECT_EQ(QtPainterDC::FigurePictureCount(), 0u);
    const QImage copied = DrawRepeatedFigures(c, true);
    // Compared as two truth values, so a case fails both when no pictures were made where they
    // should be and when a scaled context made some.
    EXPECT_EQ(QtPainterDC::FigurePictureCount() > 0, c.copied);
    EXPECT_EQ(FirstDifference(copied, painted), "");
    // Again from the pictures kept by the first drawing.
    EXPECT_EQ(FirstDifference(DrawRepeatedFigures(c, true), painted), "");
  }
}

// A drawing of several parts announced as repeated (DrawRepeated), copied from its kept
// pictures, against the same drawing done each time; the context changes between the drawings.
TEST(QtPainterDC, RepeatedDrawingsCopiedFromPicturesAreDrawnPixelForPixel) {
  struct Case {
    const char* name;
    // Before the drawing at a place (the i-th).
    std::function<void(fw::DC&, fw::Point at, int i)> before;
  };
  const std::vector<Case> cases = {
      {.name = "the same tools", .before = [](fw::DC&, fw::Point, int) {}},
      {.name = "clip areas changing from one drawing to the next",
       .before =
           [](fw::DC& dc, fw::Point at, int i) {
             // IntersectClipRect can only narrow the area, so without the reset the strips of
             // successive places would soon leave nothing to draw in.
             dc.ResetClip();
             // A strip 9 pixels wide through the centre, narrower than the drawing. A picture made
             // under such a clip must not be kept with parts missing, or the unclipped places
             // would show the gaps.
             if (i % 3 == 1) dc.IntersectClipRect(fw::Rect{at.x - 4, 0, at.x + 5, 240});
             if (i % 3 == 2) dc.IntersectClipRect(fw::Rect{0, at.y - 3, 240, at.y + 2});
           }},
      {.name = "after lines of another clip area",
       .before =
           [](fw::DC& dc, fw::Point at, int) {
             // The line runs under the drawing, clipped to a strip beside its centre.
             dc.IntersectClipRect(fw::Rect{at.x - 6, at.y - 30, at.x - 1, at.y + 30});
             dc.SelectPen(Pen(Color::LtMagenta));
             dc.MoveTo(at.x - 20, at.y - 4);
             dc.LineTo(at.x + 20, at.y + 4);
             dc.SelectPen(Pen(Color::Black));
             // The magenta line may still be waiting at this point. It has to come out under the
             // strip in force when it was drawn, not under the widened area, and before the
             // drawing that follows.
             dc.ResetClip();
           }},
      {.name = "tools changing",
       .before =
           [](fw::DC& dc, fw::Point, int i) {
             // The remainders by 2, 3, 5 and 7 change pen, brush, background mode and background
             // colour out of step, so that many combinations meet. A picture kept for one set of
             // tools must not be used for another.
             dc.SelectPen(i % 2 ? Pen(Color::LtBlue, 1, fw::PenStyle::Dot) : Pen(Color::LtRed, 2));
             dc.SelectBrush(i % 3 ? Brush(Color::LtGreen, fw::HatchStyle::BDiagonal) : Brush(Color::LtCyan));
             dc.SetBkMode(i % 5 == 0 ? BkMode::Transparent : BkMode::Opaque);
             dc.SetBkColor(i % 7 == 0 ? Color::LtGray : Color::LtYellow);
           }},
  };
  auto drawing = [](fw::DC& dc, fw::Point at) {
    // The points of all parts stay within 9 units of the place, inside the 11 passed to
    // DrawRepeated, which leaves room for the width of the pens.
    dc.MoveTo(at.x - 8, at.y + 1);
    dc.LineTo(at.x + 8, at.y - 2);
    dc.LineTo(at.x + 3, at.y + 8);
    dc.Pie(at.x - 7, at.y - 7, at.x + 7, at.y + 7, at.x - 1, at.y + 7, at.x - 1, at.y - 7);
    dc.Ellipse(at.x - 9, at.y - 9, at.x - 2, at.y - 3);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](bool picturesAllowed) {
      QImage image = PatternedImage(240, 240, QImage::Format_RGB32);
      QtPainterDC dc(image);
      dc.SetFigurePicturesAllowed(picturesAllowed);
      dc.SetRepeatedFigures(true);
      dc.SetBkColor(Color::LtYellow);
      dc.SelectBrush(Brush(Color::LtBlue, fw::HatchStyle::Cross));
      // Every position within the hatch period, and places at the picture's edges.
      std::vector<fw::Point> places;
      // A grid of 9 by 9 places, 23 apart. 23 is one less than three periods of 8, so each step
      // shifts the hatching by one pixel. The grid runs from 14 to 199, so these drawings stay
      // clear of the edges and only the four places added below are cut.
      for (int i = 0; i < 81; ++i) places.push_back(fw::Point{14 + i % 9 * 23, 14 + i / 9 * 23 + i % 9 % 2});
      for (const fw::Point edge : {fw::Point{2, 100}, fw::Point{235, 60}, fw::Point{120, -3}, fw::Point{70, 239}})
        places.push_back(edge);
      for (std::size_t i = 0; i < places.size(); ++i) {
        c.before(dc, places[i], static_cast<int>(i));
        // The parts are drawn into d, the context handed to the function, and not into dc: the two
        // need not be the same when a picture is being made.
        dc.DrawRepeated(1, places[i], 11, [&](fw::DC& d) { drawing(d, places[i]); });
      }
      dc.End();
      return image;
    };
    QtPainterDC::ClearFigurePictures();
    const QImage drawn = draw(false);
    EXPECT_EQ(QtPainterDC::FigurePictureCount(), 0u);
    const QImage copied = draw(true);
    EXPECT_GT(QtPainterDC::FigurePictureCount(), 0u);
    EXPECT_EQ(FirstDifference(copied, drawn), "");
    // A second pass that can start from the pictures already kept by the first.
    EXPECT_EQ(FirstDifference(draw(true), drawn), "");
  }
}

TEST(QtPainterDC, OnlyAnnouncedFiguresOnAPlainRasterAreCopied) {
  auto figures = [](fw::DC& dc, bool repeated) {
    dc.SetRepeatedFigures(repeated);
    // Twenty half discs of one size, each overlapping the next by half. The last ends at x = 210,
    // inside the images 220 wide.
    for (int i = 0; i < 20; ++i) dc.Pie(10 * i, 10, 10 * i + 20, 30, 10 * i + 10, 30, 10 * i + 10, 10);
  };
  struct Row {
    const char* name;
    std::function<void(fw::DC&)> draw;
    bool copied;
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<Row> rows = {
      {"announced", [&](fw::DC& dc) { figures(dc, true); }, true},
      {"not announced", [&](fw::DC& dc) { figures(dc, false); }, false},
      {"announcement withdrawn",
       [&](fw::DC& dc) {
         // SetRepeatedFigures returns the former setting, so a caller can put back what it found.
         // On a new context that is off, and the ellipse after it must be painted without a
         // picture.
         const bool before = dc.SetRepeatedFigures(true);
         dc.SetRepeatedFigures(before);
         dc.Ellipse(0, 0, 10, 10);
       },
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QtPainterDC::ClearFigurePictures();
    QImage image = WhiteImage(220, 40);
    {
      QtPainterDC dc(image);
      r.draw(dc);
    }
    EXPECT_EQ(QtPainterDC::FigurePictureCount() > 0, r.copied);
  }
  // A painter that smooths, a scaled painter and a printer paint announced figures.
  const std::vector<std::function<void(QPainter&)>> painters = {
      [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, true); },
      [](QPainter& p) { p.scale(2.0, 2.0); },
      [](QPainter& p) { p.setOpacity(0.5); },
  };
  for (std::size_t i = 0; i < painters.size(); ++i) {
    SCOPED_TRACE(i);
    QtPainterDC::ClearFigurePictures();
    QImage image = WhiteImage(220, 40);
    QPainter painter(&image);
    QtPainterDC dc(painter);
    // Applied after the context was built on the painter, so the context has to go by the
    // painter's state when a figure is drawn, not by what it saw at the start.
    painters[i](painter);
    figures(dc, true);
    EXPECT_EQ(QtPainterDC::FigurePictureCount(), 0u);
  }
  QtPainterDC::ClearFigurePictures();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("figures.pdf"));
  {
    QtPainterDC dc(printer);
    figures(dc, true);
  }
  EXPECT_EQ(QtPainterDC::FigurePictureCount(), 0u);
}

TEST(QtPainterDC, KeptFigurePicturesStayFew) {
  QtPainterDC::ClearFigurePictures();
  QImage image = WhiteImage(300, 300);
  QtPainterDC dc(image);
  dc.SetRepeatedFigures(true);
  // Ten thousand different figures: the pictures are dropped now and then, not all kept.
  for (int w = 1; w <= 100; ++w) {
    // Each pair of width and height occurs once, so no figure can reuse the picture of another and
    // a store without a limit would reach 10000.
    for (int h = 1; h <= 100; ++h) dc.Ellipse(5, 5, 5 + w, 5 + h);
  }
  EXPECT_GT(QtPainterDC::FigurePictureCount(), 0u);
  EXPECT_LT(QtPainterDC::FigurePictureCount(), 10000u);
  // A figure larger than a picture is kept of is painted.
  QtPainterDC::ClearFigurePictures();
  // 290 pixels across. The store was just emptied, so a count of 0 shows that no picture was made
  // for it.
  dc.Ellipse(5, 5, 295, 295);
  EXPECT_EQ(QtPainterDC::FigurePictureCount(), 0u);
  // The leftmost point of the large outline. The earlier ellipses reach only to y = 105, so a dark
  // pixel here proves that the figure was painted although no picture was kept.
  EXPECT_TRUE(IsDark(image, 5, 150));
}

}  // namespace
