// The device-context semantics the program relies on, checked on the recorder.
#include <gtest/gtest.h>

#include "platform/dcrecorder.h"

namespace {

using fw::BkMode;
using fw::Brush;
using fw::Color;
using fw::DrawRecord;
using fw::Font;
using fw::MapMode;
using fw::Pen;
using fw::PenStyle;
using fw::Point;
using fw::RecorderDC;
using fw::Size;

// Each select call returns the tool it displaces, so a caller can keep that value and select it
// again later. The first answers therefore also show what a fresh context holds: a white brush and
// the system font.
TEST(DCSelect, EachSelectionAnswersTheToolHeldBefore) {
  RecorderDC dc;
  const Pen red(Color::LtRed, 4);
  const Pen dotted(Color::LtBlue, 1, PenStyle::Dot);
  EXPECT_EQ(dc.SelectPen(red), Pen());  // a fresh context holds a black 1-unit solid pen
  EXPECT_EQ(dc.SelectPen(dotted), red);
  EXPECT_EQ(dc.GetPen(), dotted);

  EXPECT_EQ(dc.SelectBrush(Brush::Null()), Brush::WhiteBrush());
  EXPECT_EQ(dc.SelectBrush(Brush(Color::LtRed, fw::HatchStyle::BDiagonal)), Brush::Null());

  const Font arial("Arial", -12);
  EXPECT_EQ(dc.SelectFont(arial), Font::SystemFont());
  EXPECT_EQ(dc.GetFont(), arial);
}

// The context remembers the tool held before the first selection, not the one before the latest.
// After red and then blue, a restore gives the default pen and not red.
TEST(DCSelect, RestorePutsBackTheToolHeldBeforeTheFirstSelection) {
  RecorderDC dc;
  dc.SelectPen(Pen(Color::LtRed));
  dc.SelectPen(Pen(Color::LtBlue));
  dc.SelectBrush(Brush(Color::LtGray));
  dc.SelectFont(Font("Arial", 20));
  dc.RestoreObjects();
  EXPECT_EQ(dc.GetPen(), Pen());
  EXPECT_EQ(dc.GetBrush(), Brush::WhiteBrush());
  EXPECT_EQ(dc.GetFont(), Font::SystemFont());
  // A second restore without selection changes nothing.
  dc.SelectPen(Pen(Color::LtGreen));
  // RestoreObjects ended the earlier cycle, so selecting green began a new one whose remembered
  // tool is the default pen.
  dc.RestorePen();
  dc.RestorePen();
  EXPECT_EQ(dc.GetPen(), Pen());
}

TEST(DCText, AttributesAnswerTheirPreviousValues) {
  RecorderDC dc;
  EXPECT_EQ(dc.SetBkMode(BkMode::Transparent), BkMode::Opaque);
  EXPECT_EQ(dc.SetBkMode(BkMode::Opaque), BkMode::Transparent);
  // The old alignment was 0, and the next call shows that this one stored 6. Center alone is also
  // recorded as 6 in the test below, so Top adds no bit of its own.
  EXPECT_EQ(dc.SetTextAlign(fw::TextAlign::Center | fw::TextAlign::Top), 0u);
  EXPECT_EQ(dc.SetTextAlign(0), 6u);
  EXPECT_EQ(dc.SetTextColor(Color::LtRed), Color::Black);
  EXPECT_EQ(dc.SetBkColor(Color::LtGray), Color::White);
}

// A record carries a copy of the drawing state at the time of the call, so font, background mode
// and alignment can be checked later from the record alone.
TEST(DCText, TextIsRecordedWithTheStateItWasWrittenIn) {
  RecorderDC dc;
  dc.SelectFont(Font("Arial", -10));
  dc.SetBkMode(BkMode::Transparent);
  dc.SetTextAlign(fw::TextAlign::Center);
  dc.TextOut(50, 60, "Hobart");
  auto texts = dc.OfKind(DrawRecord::Kind::TextOut);
  // An assertion that ends the test, because the lines below index the first element and would
  // read past the end of an empty list.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].ToString(), "TextOut 50,60 \"Hobart\"");
  EXPECT_EQ(texts[0].state.bkMode, BkMode::Transparent);
  EXPECT_EQ(texts[0].state.textAlign, 6u);
  EXPECT_EQ(texts[0].state.font.height, -10);
}

// With this alignment the coordinates passed to TextOut are ignored, hence the 999s, which must
// not appear in any record. The text starts at the current position and moves it by the text's
// width: three characters of width 8 take x from 10 to 34, where "d" begins.
TEST(DCText, UpdateCurrentPositionWritesAtAndAdvancesIt) {
  RecorderDC dc;
  dc.SelectFont(Font("Arial", 20, 8));
  dc.SetTextAlign(fw::TextAlign::UpdateCP);
  dc.MoveTo(10, 5);
  dc.TextOut(999, 999, "abc");
  dc.TextOut(999, 999, "d");
  auto lines = dc.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "TextOut 10,5 \"abc\"");
  EXPECT_EQ(lines[2], "TextOut 34,5 \"d\"");
}

// The sign of a font height: negative gives the character height, positive the cell height.
TEST(DCText, EstimatedExtentsFollowTheSignOfTheFontHeight) {
  // A width of 0 leaves the average character width to the estimate, which is half the cell height
  // rounded down: a cell of 25 gives 12, so "abcd" is 48 wide. The internal leading is a fifth of
  // the cell, also rounded down: 16 gives 3.
  struct Row {
    int height, width;
    const char* text;
    int cx, cy, internalLeading;
  } rows[] = {
      {20, 0, "abcd", 40, 20, 4},    // cell 20, character 16
      {-20, 0, "abcd", 48, 25, 5},   // character 20, cell 25
      {0, 0, "ab", 16, 16, 3},       // the default size
      {40, 15, "12345", 75, 40, 8},  // a given width is the average character width
      {-8, 0, "", 0, 10, 2},         // no characters: no width, but the cell height
      {20, 0, "\xC3\xA9t\xC3\xA9", 30, 20, 4},  // UTF-8: three characters
  };
  for (const Row& r : rows) {
    RecorderDC dc;
    dc.SelectFont(Font("Arial", r.height, r.width));
    SCOPED_TRACE(r.height);
    // The parentheses around the braces are needed: the preprocessor would otherwise take the
    // comma inside them as a separator of macro arguments.
    EXPECT_EQ(dc.GetTextExtent(r.text), (Size{r.cx, r.cy}));
    EXPECT_EQ(dc.GetTextMetrics().internalLeading, r.internalLeading);
  }
}

// MoveTo answers the position it leaves. A LineTo record names both its start and its end, so the
// second line beginning at 10,4 shows that the first one moved the position.
TEST(DCLines, LineToStartsAtTheCurrentPositionAndMovesIt) {
  RecorderDC dc;
  EXPECT_EQ(dc.MoveTo(3, 4), (Point{0, 0}));
  dc.LineTo(10, 4);
  dc.LineTo(10, 20);
  const Point poly[] = {{0, 0}, {5, 5}, {9, 0}};
  dc.Polyline(poly);
  EXPECT_EQ(dc.GetCurrentPosition(), (Point{10, 20}));  // a polyline leaves it alone
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"MoveTo 3,4", "LineTo 3,4 10,4",
                                                  "LineTo 10,4 10,20",
                                                  "Polyline 0,0 5,5 9,0"}));
}

TEST(DCFigures, FiguresKeepTheirArgumentsAndTools) {
  RecorderDC dc;
  dc.SelectPen(Pen(Color::LtRed));
  dc.SelectBrush(Brush(Color::LtRed, fw::HatchStyle::BDiagonal));
  dc.Pie(-20, -20, 20, 20, -1, 20, -1, -20);
  dc.Ellipse(0, 0, 10, 10);
  dc.Rectangle(fw::Rect{1, 2, 3, 4});
  dc.FillRect(fw::Rect{0, 0, 5, 5}, Brush(Color::LtGray));
  // Drawings leaves out the tool selections, so the six calls that follow the construction give
  // four records.
  auto d = dc.Drawings();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].ToString(), "Pie -20,-20 20,20 -1,20 -1,-20");
  EXPECT_EQ(fw::ToString(d[0].state.brush), "hatch bdiagonal #FF0000");
  EXPECT_EQ(d[1].ToString(), "Ellipse 0,0 10,10");
  EXPECT_EQ(d[2].ToString(), "Rectangle 1,2 3,4");
  EXPECT_EQ(d[3].ToString(), "FillRect 0,0 5,5 solid #C0C0C0");
  EXPECT_EQ(d[3].state.brush, dc.GetBrush());  // FillRect does not select its brush
}

TEST(DCGeometry, RectanglesExcludeTheirRightAndBottomEdges) {
  fw::Rect r{2, 3, 12, 8};
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 5);
  // Equal left and right edges make a rectangle empty, although this one is 5 high.
  EXPECT_TRUE((fw::Rect{4, 4, 4, 9}).IsEmpty());
  EXPECT_EQ((fw::Rect{10, 8, 2, 3}).Normalized(), (fw::Rect{2, 3, 10, 8}));
}

// Logical to device points through the mapping modes.
TEST(DCMapping, LogicalPointsMapToDevicePoints) {
  // Device = (logical - window origin) * viewport extent / window extent + viewport origin. For
  // the chart's middle, x is 400 * 285 / 1000 + 357 = 471 and y is 525 * 300 / 1050 = 150. The
  // text mode ignores the extents given. The twips, metric and English modes have y pointing up
  // and scale by the 96 dots per inch, so 1440 twips are 96 pixels and a negative y comes out
  // positive.
  struct Row {
    const char* name;
    MapMode mode;
    Size windowExt, viewportExt;
    Point windowOrg, viewportOrg;
    Point logical, device;
  } rows[] = {
      {"text", MapMode::Text, {5, 5}, {9, 9}, {0, 0}, {0, 0}, {7, 9}, {7, 9}},
      {"text with origins", MapMode::Text, {1, 1}, {1, 1}, {10, 20}, {100, 50}, {10, 20},
       {100, 50}},
      {"chart letterbox", MapMode::Anisotropic, {1000, 1050}, {285, 300}, {0, 0}, {357, 0},
       {1000, 1050}, {642, 300}},
      {"chart middle", MapMode::Anisotropic, {1000, 1050}, {285, 300}, {0, 0}, {357, 0},
       {400, 525}, {471, 150}},
      {"y up", MapMode::Anisotropic, {100, 100}, {200, -200}, {0, 0}, {0, 400}, {50, 50},
       {100, 300}},
      {"twips: an inch", MapMode::Twips, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1440, -1440},
       {96, 96}},
      {"low metric: 2.54 cm", MapMode::LoMetric, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {254, 254},
       {96, -96}},
      {"low english", MapMode::LoEnglish, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, -100},
       {48, 96}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    RecorderDC dc;
    // The mode must come before the extents, which are ignored while the text mode is set. An
    // extent of 0 in a row means that the call is left out.
    dc.SetMapMode(r.mode);
    if (r.windowExt.cx != 0) dc.SetWindowExt(r.windowExt.cx, r.windowExt.cy);
    if (r.viewportExt.cx != 0) dc.SetViewportExt(r.viewportExt.cx, r.viewportExt.cy);
    dc.SetWindowOrg(r.windowOrg.x, r.windowOrg.y);
    dc.SetViewportOrg(r.viewportOrg.x, r.viewportOrg.y);
    EXPECT_EQ(dc.LPtoDP(r.logical), r.device);
    // The reverse mapping is exact here because the points divide without a remainder. For other
    // points integer rounding could lose a unit.
    EXPECT_EQ(dc.DPtoLP(r.device), r.logical);
  }
}

TEST(DCMapping, SettersAnswerPreviousValuesAndExtentsNeedAFreeMode) {
  RecorderDC dc;
  EXPECT_EQ(dc.SetWindowExt(100, 100), (Size{1, 1}));  // ignored in the text mode
  EXPECT_EQ(dc.GetWindowExt(), (Size{1, 1}));
  EXPECT_EQ(dc.SetMapMode(MapMode::Anisotropic), MapMode::Text);
  EXPECT_EQ(dc.SetWindowExt(100, 200), (Size{1, 1}));
  // The answer is still the extent in force. A zero would otherwise become a divisor in the
  // mapping.
  EXPECT_EQ(dc.SetWindowExt(0, 5), (Size{100, 200}));  // a zero extent is refused
  EXPECT_EQ(dc.SetViewportExt(50, 50), (Size{1, 1}));
  EXPECT_EQ(dc.SetViewportOrg(3, 4), (Point{0, 0}));
  EXPECT_EQ(dc.SetViewportOrg(0, 0), (Point{3, 4}));
  EXPECT_EQ(dc.SetMapMode(MapMode::Text), MapMode::Anisotropic);
  // Going back to the text mode also resets the extents, so the 50 by 50 set above does not
  // survive it.
  EXPECT_EQ(dc.GetViewportExt(), (Size{1, 1}));
}

// The axis with the larger scale is reduced to match the other. The scales are 400 / 1000 and 300
// / 1000, so the width shrinks to 300, while the negative sign of the height is kept and y still
// points up. The window extent is set first because the viewport is fitted against it.
TEST(DCMapping, IsotropicModeKeepsUnitsSquare) {
  RecorderDC dc;
  dc.SetMapMode(MapMode::Isotropic);
  dc.SetWindowExt(1000, 1000);
  dc.SetViewportExt(400, -300);
  EXPECT_EQ(dc.GetViewportExt(), (Size{300, -300}));
  EXPECT_EQ(dc.LPtoDP(Point{1000, 1000}), (Point{300, -300}));
}

// Lengths come out positive even where the axis is flipped: 40 * 250 / 1000 is 10, not -10. Pen
// widths and similar sizes need this, as they have no direction.
TEST(DCMapping, LengthsMapByTheExtents) {
  RecorderDC dc;
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt(1000, 1000);
  dc.SetViewportExt(500, -250);
  EXPECT_EQ(dc.LengthXToDevice(40), 20);
  EXPECT_EQ(dc.LengthYToDevice(40), 10);
}

TEST(DCClip, ClipIsKeptInDeviceUnits) {
  RecorderDC dc(fw::DeviceCaps::ForPixels(800, 600));
  EXPECT_EQ(dc.GetClipBox(), (fw::Rect{0, 0, 800, 600}));
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt(1000, 1000);
  dc.SetViewportExt(500, 500);
  EXPECT_TRUE(dc.IntersectClipRect(fw::Rect{0, 0, 1000, 1000}));
  // The 1000 logical units were converted when the clip was set. Changing the mapping mode
  // afterwards therefore leaves the clipped area of the device where it was.
  EXPECT_EQ(dc.State().clipDevice, (fw::Rect{0, 0, 500, 500}));
  dc.SetMapMode(MapMode::Text);
  EXPECT_EQ(dc.GetClipBox(), (fw::Rect{0, 0, 500, 500}));
  EXPECT_TRUE(dc.IntersectClipRect(fw::Rect{100, 100, 900, 900}));
  EXPECT_EQ(dc.GetClipBox(), (fw::Rect{100, 100, 500, 500}));
  // The answer tells whether any area is left. This rectangle starts at x 600, to the right of the
  // clip's edge at 500, so nothing remains until ResetClip brings back the whole device.
  EXPECT_FALSE(dc.IntersectClipRect(fw::Rect{600, 0, 700, 10}));
  dc.ResetClip();
  EXPECT_EQ(dc.GetClipBox(), (fw::Rect{0, 0, 800, 600}));
}

// SaveDC answers the new depth, counted from 1. RestoreDC without an argument undoes the latest
// save, and with a depth it goes back to that save. The changes are spread over both levels to
// tell them apart: alignment and position, set after the second save, return first, while the clip
// set before it stays until level 1 is restored.
TEST(DCState, SaveAndRestoreBringBackTheWholeState) {
  RecorderDC dc;
  dc.SelectPen(Pen(Color::LtRed));
  EXPECT_EQ(dc.SaveDC(), 1);
  dc.SelectPen(Pen(Color::LtBlue));
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetBkMode(BkMode::Transparent);
  dc.IntersectClipRect(fw::Rect{0, 0, 10, 10});
  EXPECT_EQ(dc.SaveDC(), 2);
  dc.SetTextAlign(fw::TextAlign::Right);
  dc.MoveTo(7, 7);
  EXPECT_TRUE(dc.RestoreDC());
  EXPECT_EQ(dc.GetTextAlign(), 0u);
  EXPECT_EQ(dc.GetCurrentPosition(), (Point{0, 0}));
  EXPECT_TRUE(dc.State().clipped);
  EXPECT_TRUE(dc.RestoreDC(1));
  EXPECT_EQ(dc.GetPen(), Pen(Color::LtRed));
  EXPECT_EQ(dc.GetMapMode(), MapMode::Text);
  EXPECT_EQ(dc.GetBkMode(), BkMode::Opaque);
  EXPECT_FALSE(dc.State().clipped);
  EXPECT_FALSE(dc.RestoreDC());   // nothing saved any more
  EXPECT_FALSE(dc.RestoreDC(3));  // no such depth
}

TEST(DCDevice, CapabilitiesOfAPixelDevice) {
  // The sizes are in millimetres: pixels * 25.4 / dpi, rounded to the nearest. 1024 pixels at 96
  // dpi are 270.9 and so 271, and 10 pixels are 2.6 and so 3.
  struct Row {
    int w, h, dpi, horzSize, vertSize;
  } rows[] = {{1024, 768, 96, 271, 203}, {2480, 3508, 300, 210, 297}, {10, 10, 96, 3, 3}};
  for (const Row& r : rows) {
    RecorderDC dc(fw::DeviceCaps::ForPixels(r.w, r.h, r.dpi, r.dpi));
    EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::HorzRes), r.w);
    EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::VertRes), r.h);
    EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::LogPixelsY), r.dpi);
    EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::HorzSize), r.horzSize);
    EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::VertSize), r.vertSize);
  }
  fw::DeviceCaps none;
  // A device may report no physical size. The zero is passed on unchanged, so code that divides by
  // it has to check first.
  none.vertSize = 0;
  RecorderDC dc;
  dc.SetDeviceCaps(none);
  EXPECT_EQ(dc.GetDeviceCaps(fw::DeviceCap::VertSize), 0);
}

// Red sits in the lowest byte, so 0x12, 0x34, 0x56 become 0x563412. The text form runs the other
// way, red first, which the gray cannot show as its three bytes are equal; the light red brush of
// the figures test does.
TEST(DCColor, ColorRefOrderIsBlueGreenRed) {
  EXPECT_EQ(Color::Rgb(0x12, 0x34, 0x56).ToColorRef(), 0x563412u);
  EXPECT_EQ(fw::ToString(Color::LtGray), "#C0C0C0");
}

}  // namespace
