// Point files and point layers: the binary layout (round trip, field widths, truncated and
// hostile files), sorting, the point search, and how points draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map/datalayer.h"
#include "map/map.h"
#include "map/pointfile.h"
#include "maptesthelpers.h"
#include "platform/dcrecorder.h"

namespace {

using maptest::TempDir;
using K = fw::DrawRecord::Kind;

// A small valid file with three classes and three points. In format 1 only one value per point is
// stored, so the second is set to -2, the value the reader must give back for it; in format 2 it
// is a real second value, where -1 may also stand. The order of the points matters to the sorting
// test at the end.
PointFile Sample(int format) {
    PointFile f;
    f.firstName = "Species one";
    f.secondName = format == 2 ? "Species two" : "";
    f.title = "EI";
    f.format = format;
    f.kind = 0;
    f.classes = {{"0", 0}, {"1 - 25", 25}, {"26 - 50", 50}};
    f.points = {{-30.5, 150.25, 35, format == 2 ? 80 : -2}, {10, -20, 90, format == 2 ? -1 : -2},
                {45, 7, 80, format == 2 ? 10 : -2}};
    return f;
}

TEST(PointFile, LayoutOfTheBytes) {
    const PointFile f = Sample(2);
    const std::string bytes = PointFileBytes(f);
    // The header takes 80 + 80 bytes for the names, 15 for the title and four 16-bit numbers: 183.
    // A class is an 80-byte label and a 16-bit value, a point two doubles and two 16-bit values.
    // So the whole is 183 + 246 + 60 = 489 bytes.
    ASSERT_EQ(bytes.size(), 183u + 3 * 82 + 3 * 20);
    // The length is given so that the string keeps its closing NUL; without it the text would end
    // before the NUL and the terminator would go unchecked.
    EXPECT_EQ(bytes.substr(0, 12), std::string("Species one\0", 12));
    EXPECT_EQ(bytes[80], 'S');
    EXPECT_EQ(bytes.substr(160, 3), std::string("EI\0", 3));
    // These numbers are little-endian, so for small values the first byte of each pair holds the
    // whole number.
    EXPECT_EQ(bytes[175], 3); // count
    EXPECT_EQ(bytes[177], 2); // format
    EXPECT_EQ(bytes[179], 0); // kind
    EXPECT_EQ(bytes[181], 3); // classes
    EXPECT_EQ(bytes.substr(183, 2), std::string("0\0", 2));
    EXPECT_EQ(bytes[183 + 80], 0); // class value 0
    EXPECT_EQ(bytes[183 + 82 + 80], 25);
    std::string first;
    maptest::PutDouble(first, -30.5);
    maptest::PutDouble(first, 150.25);
    maptest::PutInt16(first, 35);
    maptest::PutInt16(first, 80);
    EXPECT_EQ(bytes.substr(183 + 3 * 82, 20), first);
    // One value per point: 18 bytes each.
    EXPECT_EQ(PointFileBytes(Sample(1)).size(), 183u + 3 * 82 + 3 * 18);
}

// The last byte of each text field is kept for the NUL: 100 letters leave 79 in the 80-byte name,
// and the 15-byte title keeps the 14 characters of "A title longer".
TEST(PointFile, TextsAreCutToLeaveANul) {
    PointFile f;
    f.firstName = std::string(100, 'a');
    f.title = "A title longer than fifteen";
    const std::string bytes = PointFileBytes(f);
    EXPECT_EQ(bytes[79], '\0');
    EXPECT_EQ(bytes.substr(160, 15), std::string("A title longer") + '\0');
}

TEST(PointFile, RoundTrip) {
    TempDir dir;
    for (int format : {1, 2}) {
        SCOPED_TRACE(format);
        const PointFile f = Sample(format);
        ASSERT_TRUE(WritePointFile(dir.File("p.ucd"), f));
        PointFile back;
        ASSERT_EQ(ReadPointFile(dir.File("p.ucd"), back), PointFileStatus::Ok);
        EXPECT_TRUE(back.hasHeader);
        EXPECT_EQ(back.firstName, f.firstName);
        EXPECT_EQ(back.secondName, f.secondName);
        EXPECT_EQ(back.title, f.title);
        EXPECT_EQ(back.format, format);
        ASSERT_EQ(back.classes.size(), 3u);
        EXPECT_EQ(back.classes[1].label, "1 - 25");
        EXPECT_EQ(back.classes[1].value, 25);
        ASSERT_EQ(back.points.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // Coordinates are stored as binary doubles and not as text, so they must come back
            // exactly equal, without a tolerance.
            EXPECT_EQ(back.points[i].latitude, f.points[i].latitude);
            EXPECT_EQ(back.points[i].longitude, f.points[i].longitude);
            EXPECT_EQ(back.points[i].value1, f.points[i].value1);
            EXPECT_EQ(back.points[i].value2, f.points[i].value2);
        }
    }
    PointFile none;
    EXPECT_EQ(ReadPointFile(dir.File("missing.ucd"), none), PointFileStatus::NotOpened);
    std::string error;
    EXPECT_FALSE(WritePointFile(dir.File("no/such/folder/p.ucd"), Sample(1), &error));
    EXPECT_FALSE(error.empty());
    // More points than the 16-bit count can hold are refused, not cut off.
    PointFile tooMany = Sample(1);
    // The count is a signed 16-bit number whose largest value is 32767, so this is the first size
    // that does not fit. The refusal must come before the file is created, as the check for its
    // absence shows.
    tooMany.points.resize(32768);
    error.clear();
    EXPECT_FALSE(WritePointFile(dir.File("big.ucd"), tooMany, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("big.ucd")));
}

// Every length from 0 to 489 bytes is tried. The header counts as read only from 183 bytes on, and
// points start at 183 + 246 = 429. A point cut short is dropped: 448 bytes hold none and 449 hold
// one. Every length but the full one must be reported as truncated, even where it ends neatly
// between two records.
TEST(PointFile, EveryTruncationReadsWhatItHolds) {
    TempDir dir;
    const std::string bytes = PointFileBytes(Sample(2));
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        maptest::WriteFile(dir.File("t.ucd"), bytes.substr(0, size));
        PointFile f;
        const PointFileStatus status = ReadPointFile(dir.File("t.ucd"), f);
        EXPECT_EQ(status, size == bytes.size() ? PointFileStatus::Ok : PointFileStatus::Truncated) << size;
        EXPECT_EQ(f.hasHeader, size >= 183) << size;
        const std::size_t pointsHeld = size < 183 + 3 * 82 ? 0 : (size - 183 - 3 * 82) / 20;
        EXPECT_EQ(f.points.size(), pointsHeld) << size;
    }
}

TEST(PointFile, HostileCounts) {
    TempDir dir;
    // 40 classes: the reader keeps 30 and still finds the points behind all 40.
    PointFile many = Sample(1);
    many.classes.clear();
    // The points start behind all 40 class records, at 183 + 40 * 82 = 3463. A reader that stopped
    // after the 30 it keeps would take class labels for coordinates.
    for (int i = 0; i < 40; ++i) many.classes.push_back({"class " + std::to_string(i), i});
    ASSERT_TRUE(WritePointFile(dir.File("m.ucd"), many));
    PointFile f;
    ASSERT_EQ(ReadPointFile(dir.File("m.ucd"), f), PointFileStatus::Ok);
    EXPECT_EQ(f.classes.size(), 30u);
    EXPECT_EQ(f.classes.back().label, "class 29");
    ASSERT_EQ(f.points.size(), 3u);
    EXPECT_EQ(f.points[2].latitude, 45);

    // Negative counts read as none; a huge count stops at the end of the file.
    std::string bytes = PointFileBytes(Sample(1));
    bytes[181] = '\xFF';
    bytes[182] = '\xFF'; // classCount -1
    bytes[175] = '\xFF';
    bytes[176] = '\x7F'; // count 32767
    maptest::WriteFile(dir.File("h.ucd"), bytes);
    // f still holds the 30 classes and three points of the read before, so the reader must empty
    // what it is given before it fills it.
    ASSERT_EQ(ReadPointFile(dir.File("h.ucd"), f), PointFileStatus::Truncated);
    EXPECT_TRUE(f.classes.empty());
    // Without classes, the class records are read as points: whole points only.
    EXPECT_EQ(f.points.size(), (bytes.size() - 183) / 18);
}

// A map only to give the points a symbol size.
class PointsOnAMap : public ::testing::Test {
protected:
    PointsOnAMap() : map("none.rdf", dir.Path()) {}
    void SetSymbolSize(double s) { map.SetSymbolSize(s); }
    // The screen position is set by hand, so the drawing and search tests need no projection; the
    // coordinate stays at its default. The point is given the address of the fixture's map.
    std::unique_ptr<VDPoint> At(int v1, int v2, fw::Point p) {
        auto point = std::make_unique<VDPoint>(&map, Coordinate(), v1, v2);
        point->SetScreenPoint(p);
        return point;
    }
    // dir must be declared before map, since the constructor passes its path to map.
    TempDir dir;
    Map map;
};

TEST_F(PointsOnAMap, CollectionOrderIsByTheLargerValueThenFileOrder) {
    const int values[][2] = {{35, 80}, {90, -1}, {80, 10}, {5, 5}, {90, 0}, {80, 80}, {5, -2}};
    // The larger values are 80, 90, 80, 5, 90, 80 and 5. So indexes 1 and 4 come first, then 0, 2
    // and 5, then 3 and 6; equal values keep the order of the file.
    const std::vector<int> expected{1, 4, 0, 2, 5, 3, 6};
    // One by one, and all at once as a file is read: the same order.
    VDPointColl oneByOne(&map);
    VDPointColl allAtOnce(&map);
    std::vector<std::unique_ptr<VDPoint>> added;
    for (int i = 0; i < 7; ++i) {
        auto p = At(values[i][0], values[i][1], {0, 0});
        p->SetIndex(i);
        oneByOne.Add(std::move(p));
        added.push_back(At(values[i][0], values[i][1], {0, 0}));
        added.back()->SetIndex(i);
    }
    // The points are moved into the collection, so added must not be used after this.
    allAtOnce.AddAll(std::move(added));
    for (const VDPointColl* coll : {&oneByOne, &allAtOnce}) {
        std::vector<int> order;
        for (int i = 0; i < coll->Count(); ++i) order.push_back(coll->Point(i).Index());
        EXPECT_EQ(order, expected);
    }
}

TEST_F(PointsOnAMap, FindPointWithinTheSymbolSize) {
    SetSymbolSize(4);
    VDPointColl coll(&map);
    // The hidden point has the larger value and so sorts ahead of the visible one. The search must
    // pass over it to reach the other, whose index and place in the collection are both 1.
    auto hidden = At(100, -2, kOutsideView);
    hidden->SetIndex(0);
    coll.Add(std::move(hidden));
    auto p = At(50, -2, {10, 10});
    p->SetIndex(1);
    coll.Add(std::move(p));
    EXPECT_EQ(coll.FindPoint({10, 10}), 1);
    EXPECT_EQ(coll.FindPoint({13, 10}), 1);
    EXPECT_EQ(coll.FindPoint({14, 10}), -1); // a distance of exactly s finds nothing
    EXPECT_EQ(coll.FindPoint({-1, -1}), -1);
    // 3.5 units away.
    auto q = At(50, -2, {100, 100});
    EXPECT_DOUBLE_EQ(q->Distance({100, 103}), 3.0);
    // A point with a negative screen x reports -1 instead of a distance. As -1 is below any symbol
    // size, a search that only asked for a distance less than the size would wrongly match it.
    EXPECT_EQ(At(1, 1, {-1, 5})->Distance({0, 0}), -1.0);
    VDPointColl empty(&map);
    EXPECT_EQ(empty.FindPoint({0, 0}), -1);
}

TEST_F(PointsOnAMap, SymbolsBySize) {
    SetSymbolSize(20);
    VDPoint::SetPointStyle(0);
    const fw::Point at{100, 100};
    struct Case {
        int v1, v2;
        std::vector<std::string> expected; // kinds and boxes drawn
    };
    // The radius is the value's percentage of the symbol size: with size 20, 100 gives 20, 50
    // gives 10 and 25 gives 5. A second value of -2 makes the first a whole circle. Otherwise each
    // value has its own half, with the two ends of the cut in opposite order. A first value of -1
    // leaves only the second half, while -5 draws nothing at all.
    const std::vector<Case> cases = {
        {100, 50, {"Pie 80,80 120,120 99,120 99,80", "Pie 90,90 110,110 99,90 99,110"}},
        {25, -2, {"Ellipse 95,95 105,105"}},
        {-1, 40, {"Pie 92,92 108,108 99,92 99,108"}},
        {-5, 50, {}},
        {35, -2, {"Ellipse 93,93 107,107"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v1) + "/" + std::to_string(c.v2));
        fw::RecorderDC dc;
        At(c.v1, c.v2, at)->Draw(dc, false);
        EXPECT_EQ(dc.Lines(), c.expected);
    }
    // Colours: a full first value is hatched red, a second below 100 solid blue.
    fw::RecorderDC dc;
    auto full = At(100, 50, at);
    full->Draw(dc, false);
    const auto pies = dc.OfKind(K::Pie);
    ASSERT_EQ(pies.size(), 2u);
    EXPECT_EQ(pies[0].state.brush, fw::Brush(fw::Color::LtRed, fw::HatchStyle::BDiagonal));
    EXPECT_EQ(pies[0].state.pen, fw::Pen(fw::Color::LtRed));
    EXPECT_EQ(pies[1].state.brush, fw::Brush(fw::Color::LtBlue));
    // Drawing must give the context its own brush back, or the colour of one point would leak into
    // whatever is drawn next.
    EXPECT_EQ(dc.GetBrush(), fw::Brush());
    // Mono: black, and the second half keeps the context's brush unless it is full.
    fw::RecorderDC mono;
    At(60, 50, at)->Draw(mono, true);
    const auto monoPies = mono.OfKind(K::Pie);
    ASSERT_EQ(monoPies.size(), 2u);
    EXPECT_EQ(monoPies[0].state.brush, fw::Brush(fw::Color::Black));
    EXPECT_EQ(monoPies[1].state.brush, fw::Brush());
    EXPECT_EQ(monoPies[1].state.pen, fw::Pen(fw::Color::Black));
}

TEST_F(PointsOnAMap, ACollectionGivesEveryFigureToAContextThatRecords) {
    // The figures a collection announces as repeated reach a recorder (a printout, a metafile)
    // one by one, as each point draws them alone.
    SetSymbolSize(20);
    VDPoint::SetPointStyle(0);
    VDPointColl coll(&map);
    const int values[][2] = {{100, 50}, {25, -2}, {-1, 40}, {0, 0}, {35, 80}};
    for (int i = 0; i < 5; ++i) coll.Add(At(values[i][0], values[i][1], {30 + 40 * i, 50}));
    fw::RecorderDC together;
    coll.Draw(together, false);
    fw::RecorderDC alone;
    // The points are taken through the collection and not in the order they were added, because
    // the collection sorts them and the two recordings are compared line by line.
    for (int i = 0; i < coll.Count(); ++i) coll.Point(i).Draw(alone, false);
    EXPECT_EQ(together.Lines(), alone.Lines());
    // {100, 50} and {35, 80} give two pies each and {-1, 40} one, which makes five. {25, -2} gives
    // the ellipse, and {0, 0} the four lines of a cross.
    EXPECT_EQ(together.OfKind(K::Pie).size(), 5u);
    EXPECT_EQ(together.OfKind(K::Ellipse).size(), 1u);
    EXPECT_EQ(together.OfKind(K::LineTo).size(), 4u);
    // The announcement ends with the collection; one the context made itself stays.
    EXPECT_FALSE(together.RepeatedFigures());
    fw::RecorderDC announced;
    announced.SetRepeatedFigures(true);
    coll.Draw(announced, false);
    EXPECT_TRUE(announced.RepeatedFigures());
}

// Drawing changes the point itself: a value above 100 is cut to 100 and stays so afterwards, while
// 20 is left alone. Code that needs the value as it was read must take it before the first draw.
TEST_F(PointsOnAMap, ValuesAreClampedForGood) {
    SetSymbolSize(20);
    VDPoint::SetPointStyle(0);
    auto p = At(150, 20, {50, 50});
    fw::RecorderDC dc;
    p->Draw(dc, false);
    EXPECT_EQ(p->Value1(), 100);
    EXPECT_EQ(p->Value2(), 20);
}

// A zero first value draws a cross whether the second is 0 or -2. Its arms reach 6 units from the
// centre at symbol size 20, so the first line ends at 50 + 6 in both directions.
TEST_F(PointsOnAMap, CrossForZeroValues) {
    SetSymbolSize(20);
    VDPoint::SetPointStyle(0);
    for (int v2 : {0, -2}) {
        fw::RecorderDC dc;
        auto p = At(0, v2, {50, 50});
        p->Draw(dc, false);
        EXPECT_EQ(dc.OfKind(K::LineTo).size(), 4u);
        EXPECT_EQ(p->Radius(), 6);
        EXPECT_EQ(dc.OfKind(K::LineTo)[0].points.back(), (fw::Point{56, 56}));
    }
    // Outside the view nothing is drawn; style 2 draws nothing either.
    fw::RecorderDC dc;
    At(50, 50, kOutsideView)->Draw(dc, false);
    VDPoint::SetPointStyle(2);
    At(50, 50, {5, 5})->Draw(dc, false);
    EXPECT_TRUE(dc.Drawings().empty());
    // The style is static and shared by all points, so it is set back here; a test that drew
    // without choosing a style would otherwise draw nothing.
    VDPoint::SetPointStyle(0);
}

TEST_F(PointsOnAMap, TextPoints) {
    SetSymbolSize(20);
    VDPoint::SetPointStyle(1);
    auto texts = [](const fw::RecorderDC& dc) {
        std::vector<std::string> out;
        for (const auto& r : dc.OfKind(K::TextOut)) out.push_back(r.text);
        return out;
    };
    fw::RecorderDC one;
    // A second value above 100 is not written, so only the first remains; 100 itself still is, as
    // the next two cases show.
    At(7, 101, {50, 50})->Draw(one, false);
    EXPECT_EQ(texts(one), (std::vector<std::string>{"7"}));
    fw::RecorderDC mono;
    At(7, 100, {50, 50})->Draw(mono, true);
    EXPECT_EQ(texts(mono), (std::vector<std::string>{"7/100"}));
    fw::RecorderDC colour;
    At(7, 100, {50, 50})->Draw(colour, false);
    // In colour the label is drawn in three pieces so that each number can have its own colour,
    // and a blank takes the place of the slash.
    EXPECT_EQ(texts(colour), (std::vector<std::string>{"7", " ", "100"}));
    const auto records = colour.OfKind(K::TextOut);
    EXPECT_EQ(records[0].state.textColor, fw::Color::LtRed);
    EXPECT_EQ(records[2].state.textColor, fw::Color::LtBlue);
    EXPECT_EQ(records[0].points[0].y, 40);
    EXPECT_EQ(colour.GetTextAlign(), 0u); // given back

    // Every label is centred on its point: positions are left edges of left-aligned text.
    for (fw::RecorderDC* dc : {&one, &mono, &colour}) {
        const auto drawn = dc->OfKind(K::TextOut);
        ASSERT_FALSE(drawn.empty());
        for (const auto& r : drawn)
            EXPECT_EQ(r.state.textAlign & (fw::TextAlign::Center | fw::TextAlign::Right), 0u);
        dc->SelectFont(fw::Font("Arial", 20));  // the labels' font, to measure them
        const int left = drawn.front().points[0].x;
        // The label runs from the left edge of its first piece to the left edge of its last plus
        // that piece's width. The middle of that span must be the point's x of 50, with one unit
        // allowed for whole-number positions.
        const int right = drawn.back().points[0].x + dc->GetTextExtent(drawn.back().text).cx;
        EXPECT_NEAR((left + right) / 2.0, 50.0, 1.0) << drawn.front().text;
    }
    VDPoint::SetPointStyle(0);
}

TEST(DataLayerRead, FileToSortedPointsAndLegends) {
    TempDir dir;
    PointFile f = Sample(2);
    f.kind = 1; // text points never get a symbol legend
    ASSERT_TRUE(WritePointFile(dir.File("p.ucd"), f));
    // Reading and sorting work without a map, so none is given here.
    DataLayer layer(nullptr, dir.File("p.ucd"), false);
    ASSERT_TRUE(layer.Read());
    EXPECT_EQ(layer.Kind(), 1);
    ASSERT_EQ(layer.Points()->Count(), 3);
    // The larger values are 80, 90 and 80, so the file's second point comes first and the other
    // two keep their order. Place 1 therefore holds the file's first point, at -30.5 degrees,
    // which the layer keeps in radians.
    EXPECT_EQ(layer.Points()->Point(0).Index(), 1);
    EXPECT_NEAR(layer.Points()->Point(1).Position().Latitude(), -30.5 * kRadiansPerDegree, 1e-15);

    DataLayer missing(nullptr, dir.File("none.ucd"), false);
    EXPECT_FALSE(missing.Read());
    // After a failed read the layer still has a collection, only an empty one, so callers can
    // count its points without testing for null.
    ASSERT_NE(missing.Points(), nullptr);
    EXPECT_EQ(missing.Points()->Count(), 0);
}

} // namespace
