// Map legends: the frames they measure, what they draw, and the empty scale legend.
#include <gtest/gtest.h>

#include "map/datalayer.h"
#include "map/legend.h"
#include "map/map.h"
#include "maptesthelpers.h"
#include "platform/dcrecorder.h"

namespace {

using K = fw::DrawRecord::Kind;

class Legends : public ::testing::Test {
protected:
    // No none.rdf is written: these tests take only the symbol size from the map, and set it here
    // themselves. The initialiser uses dir, so dir must stay declared before map.
    Legends() : map("none.rdf", dir.Path()) { map.SetSymbolSize(s); }
    // The width the recorder gives a text in the legend font.
    int Width(const std::string& text) const {
        fw::Font font;
        font.height = static_cast<int>(1.5 * s);
        font.weight = fw::FontWeight::Bold;
        return fw::EstimateTextExtent(font, text).cx;
    }
    static constexpr int s = 10;
    maptest::TempDir dir;
    Map map;
    fw::RecorderDC dc;
};

TEST_F(Legends, SpeciesFrames) {
    const fw::Point at{100, 200};
    const struct {
        const char* title;
        const char* first;
        const char* second;
        // In the first case, at (100, 200) with s = 10, the frame runs from (80, 190) to 130 plus
        // the text width and 270. The second case ends at 200 - 10 + 55 = 245. The bottom of the
        // third is not used, as the check below works it out itself.
        fw::Rect frame; // x and y relative to the position; the right edge adds the text width
        // The widest text decides the right edge, and that can be a name or, as in the third case,
        // the title.
        const char* widthOf;
    } cases[] = {
        {"EI", "Species one", "Species number two", {-2 * s, -s, 3 * s, 7 * s}, "Species number two"},
        {"EI", "Species one", "", {-2 * s, -s, 3 * s, -s + 55 * s / 10}, "Species one"},
        {"A long title", "", "Second", {-s, -s, s, 0}, "A long title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CKSpeciesLegend legend(&map, Coordinate(), c.title, c.first, c.second);
        // Measure gets an empty rectangle at the legend's position and widens it in place.
        fw::Rect rect{at.x, at.y, at.x, at.y};
        legend.Measure(rect, dc);
        EXPECT_EQ(rect.left, at.x + c.frame.left);
        EXPECT_EQ(rect.top, at.y + c.frame.top);
        EXPECT_EQ(rect.right, at.x + c.frame.right + Width(c.widthOf));
        if (*c.first) {
            EXPECT_EQ(rect.bottom, at.y + c.frame.bottom);
        } else {
            // Without a first name the frame holds the title line: s plus the text height.
            EXPECT_EQ(rect.bottom, at.y - s + s + static_cast<int>(1.5 * s));
        }
    }
    EXPECT_EQ(dc.GetFont(), fw::Font::SystemFont()); // measuring gives the font back
}

TEST_F(Legends, SpeciesDrawingWithTwoNames) {
    CKSpeciesLegend legend(&map, Coordinate(), "EI", "One", "Two");
    fw::Point at{100, 200};
    legend.Draw(dc, false, at);
    const auto texts = dc.OfKind(K::TextOut);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "EI");
    // The title sits s above the position; the rows follow at 1.5 s and 4 s below it, y 215 and
    // 240.
    EXPECT_EQ(texts[0].points[0], (fw::Point{100, 190}));
    EXPECT_EQ(texts[1].points[0], (fw::Point{120, 215}));     // first name 2s right, first row
    EXPECT_EQ(texts[2].points[0], (fw::Point{120, 240}));     // second name, second row
    const auto pies = dc.OfKind(K::Pie);
    ASSERT_EQ(pies.size(), 4u);
    // The pies come in pairs, a plain brush and then a hatched one: 0 and 1 belong to the first
    // species, 2 and 3 to the second.
    EXPECT_EQ(pies[0].state.brush, fw::Brush(fw::Color::LtRed));
    EXPECT_EQ(pies[1].state.brush, fw::Brush(fw::Color::LtRed, fw::HatchStyle::BDiagonal));
    EXPECT_EQ(pies[2].state.brush, fw::Brush(fw::Color::LtBlue));
    EXPECT_EQ(pies[3].state.brush, fw::Brush(fw::Color::LtBlue, fw::HatchStyle::FDiagonal));
    EXPECT_EQ(pies[0].points[0], (fw::Point{90, 215}));       // box around the first row
    EXPECT_EQ(pies[2].points[0], (fw::Point{90, 240}));       // and the second
    const auto frame = dc.OfKind(K::Rectangle);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].state.pen.color, fw::Color::LtRed);
    // Everything given back.
    EXPECT_EQ(dc.GetTextColor(), fw::Color::Black);
    EXPECT_EQ(dc.GetBkMode(), fw::BkMode::Opaque);
    EXPECT_EQ(dc.GetPen(), fw::Pen());
    EXPECT_EQ(dc.GetBrush(), fw::Brush());
}

TEST_F(Legends, SpeciesDrawingWithOneNameHasNoSamples) {
    CKSpeciesLegend legend(&map, Coordinate(), "EI", "One", "");
    fw::Point at{100, 200};
    legend.Draw(dc, true, at);
    // The samples depend on the second name: with it empty there are none, although the title and
    // the first name are still written.
    EXPECT_TRUE(dc.OfKind(K::Pie).empty());
    EXPECT_EQ(dc.OfKind(K::TextOut).size(), 2u);
    EXPECT_EQ(dc.OfKind(K::Rectangle)[0].state.pen.color, fw::Color::Black); // mono frame
}

TEST_F(Legends, SpeciesDrawingMonoSecondSpeciesKeepsTheBrush) {
    CKSpeciesLegend legend(&map, Coordinate(), "EI", "", "Two");
    fw::Point at{100, 200};
    legend.Draw(dc, true, at);
    const auto pies = dc.OfKind(K::Pie);
    // An empty first name removes its text but not its samples, so there are still two pairs.
    ASSERT_EQ(pies.size(), 4u);
    EXPECT_EQ(pies[0].state.brush, fw::Brush(fw::Color::Black));
    EXPECT_EQ(pies[2].state.brush, fw::Brush()); // the context's own
    EXPECT_EQ(pies[3].state.brush, fw::Brush(fw::Color::Black, fw::HatchStyle::FDiagonal));
    const auto texts = dc.OfKind(K::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    // The second name also keeps to its own row, 4 s down, when the first is empty.
    EXPECT_EQ(texts[1].points[0], (fw::Point{100, 240})); // no shift without a first name
}

TEST_F(Legends, SymbolFramesAndRows) {
    CKSymbolLegend legend(&map, Coordinate(), {0, 25, 75}, {"none", "low", "very high"});
    fw::Rect rect{100, 200, 100, 200};
    legend.Measure(rect, dc);
    // With s = 10 the bottom is 180 + 75 + 15 = 270, and the right edge is 130 plus the widest
    // label.
    EXPECT_EQ(rect, (fw::Rect{80, 180, 80 + 5 * s + Width("very high"), 180 + static_cast<int>(s * 7.5 + 1.5 * s)}));

    // The style is set through the class and not through the legend, so it is fixed here rather
    // than left to whatever was set before.
    VDPoint::SetPointStyle(0);
    fw::Point at{100, 200};
    legend.Draw(dc, false, at);
    const auto texts = dc.OfKind(K::TextOut);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].points[0], (fw::Point{120, 190}));
    // Rows are 2.5 s apart: 190, 215, 240.
    EXPECT_EQ(texts[2].points[0], (fw::Point{120, 240}));
    // The class of value 0 is a black cross, the others red discs.
    const auto lines = dc.OfKind(K::LineTo);
    // All four lines belong to the one cross, as the other two classes are discs.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].state.pen.color, fw::Color::Black);
    const auto discs = dc.OfKind(K::Ellipse);
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_EQ(discs[0].state.brush, fw::Brush(fw::Color::LtRed));
    // The third symbol is centred s below the top of its text, at y 250, with a radius of 8.
    EXPECT_EQ(discs[1].points[0], (fw::Point{100 - 8, 250 - 8}));

    // A second recorder keeps the coloured discs of the first drawing out of the check.
    fw::RecorderDC mono;
    legend.Draw(mono, true, at);
    for (const auto& r : mono.OfKind(K::Ellipse)) EXPECT_EQ(r.state.brush.color, fw::Color::Black);
}

TEST_F(Legends, ScaleLegendDrawsNothing) {
    CKScaleLegend legend(&map, Coordinate(1, 2, false), 500);
    fw::Point at{5, 5};
    legend.Draw(dc, false, at);
    fw::Rect rect{5, 5, 5, 5};
    legend.Measure(rect, dc);
    EXPECT_TRUE(dc.Records().empty());
    // Measure leaves the rectangle as it was, so this legend claims no room, though it keeps its
    // value.
    EXPECT_EQ(rect, (fw::Rect{5, 5, 5, 5}));
    EXPECT_EQ(legend.UpperValue(), 500);
}

TEST_F(Legends, LabelsDrawAboveTheirPoint) {
    // The fraction shows the order of rounding: 7.9 is cut to 7 first, and 1.5 times 7 is 10.5,
    // cut to 10. Cutting only at the end would give a font height of 11.
    map.SetSymbolSize(7.9);
    CKLabel label(&map, Coordinate(0, 0, false), "Here");
    fw::RecorderDC out;
    label.Draw(out, false);
    const auto texts = out.OfKind(K::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], (fw::Point{0, -5}));
    EXPECT_EQ(texts[0].state.font.height, 10);
    EXPECT_EQ(texts[0].state.font.faceName, "Arial");
    EXPECT_EQ(label.SymbolSize(), 7);
}

} // namespace
