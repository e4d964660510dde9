// The drawing kit: its slots, the graphics drawn from them, text alignment and the chart's
// save, install and restore cycle around a drawing.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/kgdrawingkit.h"
#include "drawing/kggraphic.h"
#include "platform/dcrecorder.h"

namespace {

using fw::Brush;
using fw::Color;
using fw::DrawRecord;
using fw::Font;
using fw::Pen;
using fw::RecorderDC;

TEST(KGDrawingKit, SlotZeroHoldsTheDefaultToolsAndTheOthersStartEmpty) {
  KGDrawingKit kit(3, 4, 5);
  ASSERT_NE(kit.GetPen(0), nullptr);
  EXPECT_EQ(*kit.GetPen(0), Pen(Color::Black, 1, fw::PenStyle::Solid));
  EXPECT_EQ(*kit.GetBrush(0), Brush(Color::White));
  const Font& font = *kit.GetFont(0);
  EXPECT_EQ(font.faceName, "system");
  EXPECT_EQ(font.height, 0);
  EXPECT_EQ(font.weight, 400);
  EXPECT_EQ(font.charSet, 1);
  EXPECT_EQ(kit.GetPen(2), nullptr);
  EXPECT_EQ(kit.GetBrush(3), nullptr);
  EXPECT_EQ(kit.GetFont(4), nullptr);
}

TEST(KGDrawingKit, SettersStoreInsideTheKitOnly) {
  struct Row {
    int index;
    bool withTool;
    bool answer;
    bool stored;  // the slot then holds the tool
  } rows[] = {
      {1, true, true, true},    {9, true, true, true},     {0, true, true, true},
      {1, false, false, false}, {10, true, false, false},  {-1, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    KGDrawingKit kit(10, 10, 10);
    auto pen = std::make_unique<Pen>(Color::LtRed, 4);
    Pen* given = r.withTool ? pen.get() : nullptr;
    EXPECT_EQ(kit.SetPen(given, r.index), r.answer);
    if (r.stored) {
      pen.release();  // the kit owns it now
      EXPECT_EQ(kit.GetPen(r.index), given);
    } else if (r.index >= 0 && r.index < 10) {
      EXPECT_EQ(kit.GetPen(r.index), nullptr);
    } else {
      // Refused: the kit did not take (or delete) the tool; slot 0 is unchanged.
      EXPECT_EQ(*kit.GetPen(0), KGDrawingKit::DefaultPen());
    }
  }
}

TEST(KGDrawingKit, ASecondToolReplacesTheFirstAndNullEmptiesTheSlot) {
  KGDrawingKit kit(10, 10, 10);
  EXPECT_TRUE(kit.SetFont(new Font("Arial", 40, 15), 1));
  EXPECT_TRUE(kit.SetFont(new Font("Arial", 50, 18), 1));
  EXPECT_EQ(kit.GetFont(1)->height, 50);
  EXPECT_FALSE(kit.SetFont(nullptr, 1));
  EXPECT_EQ(kit.GetFont(1), nullptr);
}

TEST(KGDrawingKit, GettersAnswerSlotZeroOutsideTheKit) {
  EXPECT_EQ(theDrawingKit.GetFont(-1), theDrawingKit.GetFont(0));
  EXPECT_EQ(theDrawingKit.GetFont(10), theDrawingKit.GetFont(0));
  EXPECT_EQ(theDrawingKit.GetFont(10)->faceName, "system");
  EXPECT_EQ(theDrawingKit.GetPen(99), theDrawingKit.GetPen(0));
  EXPECT_EQ(theDrawingKit.GetBrush(-5), theDrawingKit.GetBrush(0));
  EXPECT_EQ(theDrawingKit.PenCount(), 10);
}

// Puts tools into theDrawingKit for one test and empties the slots afterwards.
class GlobalKitTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int i = 1; i < 10; ++i) {
      theDrawingKit.SetPen(nullptr, i);
      theDrawingKit.SetBrush(nullptr, i);
      theDrawingKit.SetFont(nullptr, i);
    }
  }
};

TEST_F(GlobalKitTest, GraphicsDrawInOrderWithTheToolsOfTheirSlots) {
  theDrawingKit.SetPen(new Pen(Color::LtRed, 4), 2);
  theDrawingKit.SetBrush(new Brush(Color::LtGray), 1);
  KGDrawing drawing;
  drawing.Add(new KGLine(0, 0, 100, 50, 2));
  auto* group = new KGDrawing;
  group->Add(new KGRect(10, 10, 60, 40, 0, 1));
  drawing.Add(group);
  drawing.Add(new KGLine(fw::Point{5, 5}, fw::Point{6, 6}, 42));  // outside: slot 0's pen

  RecorderDC dc;
  drawing.Draw(dc);
  auto d = dc.Drawings();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].ToString(), "MoveTo 0,0");
  EXPECT_EQ(d[1].ToString(), "LineTo 0,0 100,50");
  EXPECT_EQ(d[1].state.pen, Pen(Color::LtRed, 4));
  // The rectangle comes later, so it covers the line.
  EXPECT_EQ(d[2].ToString(), "Rectangle 10,10 60,40");
  EXPECT_EQ(d[2].state.pen, KGDrawingKit::DefaultPen());
  EXPECT_EQ(d[2].state.brush, Brush(Color::LtGray));
  EXPECT_EQ(d[4].ToString(), "LineTo 5,5 6,6");
  EXPECT_EQ(d[4].state.pen, KGDrawingKit::DefaultPen());
  // The tools stay selected after drawing.
  EXPECT_EQ(dc.GetBrush(), Brush(Color::LtGray));
}

TEST_F(GlobalKitTest, AnEmptySlotInsideTheKitDrawsWithTheDefaultTool) {
  KGRect rect(0, 0, 10, 10, 5, 7);
  RecorderDC dc;
  rect.Draw(dc);
  EXPECT_EQ(dc.GetPen(), KGDrawingKit::DefaultPen());
  EXPECT_EQ(dc.GetBrush(), KGDrawingKit::DefaultBrush());
}

// Text alignment on the recorder, whose font of height 20 and width 10 makes a text of n
// characters n * 10 wide and 20 high.
TEST_F(GlobalKitTest, TextsMoveToTheirTopLeftByTheirAlignment) {
  theDrawingKit.SetFont(new Font("Arial", 20, 10), 1);
  struct Row {
    const char* text;
    int align;
    bool vertical;
    fw::Point drawnAt;
  } rows[] = {
      {"abcd", 0x09, false, {100, 200}},  // left, top: as given
      {"abcd", 0x12, false, {80, 190}},   // centre, middle
      {"abcd", 0x24, false, {60, 180}},   // right, bottom
      {"abc", 0x12, false, {85, 190}},    // halves truncate
      {"abcd", 0x24, true, {80, 240}},    // upward: moves by (-h, +w)
      {"abcd", 0x12, true, {90, 220}},
      {"abcd", 0x06, false, {100, 200}},  // both centre and right: that coordinate stays
      {"abcd", 0x31, false, {100, 200}},  // both middle and bottom
      {"abcd", 0x00, false, {100, 200}},  // no flag at all
      {"", 0x24, false, {100, 180}},      // no characters: width 0, still the cell height
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.align));
    KGText text(r.text, 100, 200, 1, r.align, r.vertical);
    RecorderDC dc;
    text.Draw(dc);
    auto texts = dc.OfKind(DrawRecord::Kind::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], r.drawnAt);
    EXPECT_EQ(texts[0].state.textAlign, 0u);  // written left and top
    EXPECT_EQ(texts[0].state.font, Font("Arial", 20, 10));
    EXPECT_TRUE(text.IsAligned());
    EXPECT_EQ(text.Alignment(), 9);
  }
}

TEST_F(GlobalKitTest, ATextKeepsItsFirstAlignmentInOtherContexts) {
  theDrawingKit.SetFont(new Font("Arial", 20, 10), 1);
  KGText text("abcd", 100, 200, 1, 0x12, false);
  EXPECT_FALSE(text.IsAligned());
  RecorderDC screen;
  text.Draw(screen);
  // Another context with other metrics: the printer font is twice as large.
  theDrawingKit.SetFont(new Font("Arial", 40, 20), 1);
  RecorderDC printer;
  text.Draw(printer);
  EXPECT_EQ(printer.OfKind(DrawRecord::Kind::TextOut)[0].points[0], (fw::Point{80, 190}));
  EXPECT_EQ(text.Length(), 4);
}

TEST(KGText, DefaultAndNullTextsAreEmpty) {
  KGText empty;
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_TRUE(empty.IsAligned());
  KGText null(nullptr, 1, 2, 0, 0x12, false);
  EXPECT_EQ(null.Length(), 0);
  EXPECT_FALSE(null.IsAligned());
}

// The chart's cycle around each paint: save slots 1-9 of the global kit, install its own
// tools, draw, put the saved ones back.
TEST_F(GlobalKitTest, SaveInstallAndRestoreLeaveTheGlobalKitAsItWas) {
  theDrawingKit.SetPen(new Pen(Color::LtGreen, 3), 1);
  theDrawingKit.SetFont(new Font("Times", 12), 9);
  Pen* slotZeroPen = theDrawingKit.GetPen(0);

  {
    KGDrawingKit saved(10, 10, 10);
    saved.CopySlotsFrom(theDrawingKit, 1, 9);
    // The copies are new tools, not the kit's own.
    ASSERT_NE(saved.GetPen(1), nullptr);
    EXPECT_NE(saved.GetPen(1), theDrawingKit.GetPen(1));
    EXPECT_EQ(*saved.GetPen(1), Pen(Color::LtGreen, 3));
    EXPECT_EQ(saved.GetPen(2), nullptr);
    // Slot 0 of the saving kit keeps its own default.
    EXPECT_EQ(*saved.GetPen(0), KGDrawingKit::DefaultPen());

    // Install the chart's tools.
    for (int i = 1; i <= 8; ++i) theDrawingKit.SetPen(new Pen(Color::LtRed, i), i);
    for (int i = 1; i <= 4; ++i) theDrawingKit.SetBrush(new Brush(Color::LtBlue), i);
    for (int i = 1; i <= 4; ++i) theDrawingKit.SetFont(new Font("Arial", 40, 15), i);

    KGDrawing drawing;
    drawing.Add(new KGLine(0, 0, 10, 0, 3));
    RecorderDC dc;
    drawing.Draw(dc);
    EXPECT_EQ(dc.GetPen(), Pen(Color::LtRed, 3));

    theDrawingKit.CopySlotsFrom(saved, 1, 9);
  }

  EXPECT_EQ(*theDrawingKit.GetPen(1), Pen(Color::LtGreen, 3));
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(theDrawingKit.GetPen(i), nullptr) << i;
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(theDrawingKit.GetBrush(i), nullptr) << i;
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(theDrawingKit.GetFont(i), nullptr) << i;
  ASSERT_NE(theDrawingKit.GetFont(9), nullptr);
  EXPECT_EQ(theDrawingKit.GetFont(9)->faceName, "Times");
  EXPECT_EQ(theDrawingKit.GetPen(0), slotZeroPen);  // slot 0 never replaced
}

}  // namespace
