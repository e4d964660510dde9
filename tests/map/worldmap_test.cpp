// The default maps built from the world outlines: they load without errors, hold plausible
// line and point counts within the earth's bounds, project onto a view, and show readable
// legends inside a map window of its first size.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "map/display.h"
#include "map/linelayer.h"
#include "map/map.h"
#include "map/pointfile.h"
#include "map/transformation.h"
#include "maptesthelpers.h"
#include "platform/dcrecorder.h"
#include "tests/support/defaultdata.h"

namespace {

// Builds real Map objects from the default .rdf files and checks them in three stages: the raw
// outlines in degrees, the coast after projection onto a view, and the legends measured inside a
// window. The first two stages walk the line layers' outlines point by point, and the second also
// reads the device points that projecting a layer leaves in its coordinates. The last goes through
// a Display, which must be fitted to the client area before legend places are projected. The tests
// share this folder and no other state.
const std::string kMapFolder = std::string(VELDRIX_SOURCE_DIR) + "/data/map";

TEST(WorldMap, LoadsWithPlausibleOutlines) {
    VELDRIX_NEEDS_DEFAULT_DATA("map/coast50.mcd");
    Map map("world.rdf", kMapFolder);
    ASSERT_TRUE(map.IsOk()) << map.ErrorText();
    EXPECT_EQ(map.ErrorText(), "");
    EXPECT_TRUE(map.Notes().empty());
    EXPECT_EQ(map.LongMin(), -180);
    EXPECT_EQ(map.LongMax(), 180);
    EXPECT_EQ(map.GetProjection(), nullptr);
    ASSERT_EQ(map.LineLayerCount(), 2);

    const struct {
        int layer;
        int minLines, maxLines;
        long minPoints, maxPoints;
    } expected[] = {
        {0, 1000, 5000, 40000, 150000}, // coastlines
        {1, 200, 2000, 10000, 60000},   // borders
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.layer);
        // The cast gives null for a layer of another type, so the assertion has to come before the
        // outline is fetched.
        auto* layer = dynamic_cast<LineLayer*>(map.LineLayer(e.layer));
        ASSERT_NE(layer, nullptr);
        const CKOutline* outline = layer->Outline();
        ASSERT_NE(outline, nullptr);
        EXPECT_GE(outline->LineCount(), e.minLines);
        EXPECT_LE(outline->LineCount(), e.maxLines);
        EXPECT_GE(outline->PointCount(), e.minPoints);
        EXPECT_LE(outline->PointCount(), e.maxPoints);

        // The extremes start inverted so that the first point sets both ends: a latitude of 10
        // turns south 90 and north -90 into 10 and 10.
        double south = 90, north = -90, west = 180, east = -180;
        int steps = 0;
        for (int i = 0; i < outline->LineCount(); ++i) {
            const auto& points = outline->Line(i).Points();
            for (std::size_t k = 0; k < points.size(); ++k) {
                const double lat = points[k].Latitude() * kDegreesPerRadian;
                const double lon = points[k].Longitude() * kDegreesPerRadian;
                // This has to precede the min and max calls: comparisons with NaN are false, so
                // std::min and std::max would keep the old extreme and the bad point would go
                // unnoticed.
                ASSERT_TRUE(std::isfinite(lat) && std::isfinite(lon));
                south = std::min(south, lat);
                north = std::max(north, lat);
                west = std::min(west, lon);
                east = std::max(east, lon);
                // Lines are cut at the 180th meridian: no step jumps across the map.
                if (k > 0 && std::fabs(lon - points[k - 1].Longitude() * kDegreesPerRadian) > 180) ++steps;
            }
        }
        // A line running from 179.9 to -179.9 would differ by 359.8 degrees and be counted here.
        EXPECT_EQ(steps, 0);
        EXPECT_GE(south, -90.0);
        EXPECT_LE(north, 90.0);
        EXPECT_GE(west, -180.0);
        EXPECT_LE(east, 180.0);
        if (e.layer == 0) {
            EXPECT_LT(south, -75.0);  // Antarctica
            EXPECT_GT(north, 80.0);   // Greenland and the Arctic islands
            EXPECT_LT(west, -179.0);  // both sides of the 180th meridian
            EXPECT_GT(east, 179.0);
        }
    }
}

TEST(WorldMap, EveryDefaultMapLoadsAndProjects) {
    VELDRIX_NEEDS_DEFAULT_DATA("map/coast50.mcd");
    const struct {
        const char* file;
        const char* projection; // "" direct view
    } maps[] = {
        {"world.rdf", ""},
        {"africa.rdf", "NormalMercator"},
        {"asia.rdf", "Lambert's Conformal Conic"},
        {"australia.rdf", "Lambert's Conformal Conic"},
        {"europe.rdf", "Lambert's Conformal Conic"},
        {"north-america.rdf", "Lambert's Conformal Conic"},
        {"south-america.rdf", "Polyconic"},
        {"south-west-pacific.rdf", "NormalMercator"},
        {"antarctica.rdf", ""},
    };
    for (const auto& m : maps) {
        SCOPED_TRACE(m.file);
        Map map(m.file, kMapFolder);
        // A failed ASSERT leaves the whole test, not just this round, so the maps after a broken
        // one are not checked in that run.
        ASSERT_TRUE(map.IsOk()) << map.ErrorText();
        EXPECT_EQ(map.ErrorText(), "");
        EXPECT_TRUE(map.Notes().empty());
        // An empty string's first character is the terminator, which selects the direct view
        // branch, where the map must hold no projection.
        if (*m.projection) {
            ASSERT_NE(map.GetProjection(), nullptr);
            EXPECT_EQ(map.GetProjection()->Name(), m.projection);
        } else {
            EXPECT_EQ(map.GetProjection(), nullptr);
        }
        double lat = 0, lon = 0;
        EXPECT_EQ(map.GetScaleLegend(lat, lon), nullptr);

        // Fit the view as the display does (corners and edge middles) into 800 x 600 and
        // count the coast points that land on it.
        Transformation t;
        // The projection stays the map's: a Transformation does not delete one handed to it as a
        // pointer, so t may end with each round.
        t.SetProjection(map.GetProjection());
        // The edge stops just short of the 180th meridian, so coast points beyond 179.999 fall
        // outside the window. For the world map the middle becomes -0.0005.
        const double east = map.LongMax() == 180.0 ? 179.999 : map.LongMax();
        t.SetWindow(map.LongMin(), east, map.LatMax(), map.LatMin());
        double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
        const double mid = (map.LongMin() + east) / 2;
        // Corners alone are not enough: a conic projection bends the parallels, so the highest or
        // lowest y can lie at the middle of an edge.
        for (auto [la, lo] : {std::pair{map.LatMin(), map.LongMin()}, {map.LatMax(), map.LongMin()},
                              {map.LatMax(), east}, {map.LatMin(), east}, {map.LatMin(), mid}, {map.LatMax(), mid}}) {
            const XYPoint p = t.ProjectXY(Coordinate(la, lo, false));
            xmin = std::min(xmin, p.X());
            xmax = std::max(xmax, p.X());
            ymin = std::min(ymin, p.Y());
            ymax = std::max(ymax, p.Y());
        }
        // The smaller ratio makes both directions fit: an extent of 4 x 2 gives 200 and 300, and
        // 200 fills the width and uses 400 of the height. A zero extent would give infinity, which
        // the next assertion stops.
        const double scale = std::min(800 / (xmax - xmin), 600 / (ymax - ymin));
        ASSERT_TRUE(std::isfinite(scale) && scale > 0);
        // The origin is the smallest x and the largest y, because device y grows downward; that
        // corner lands on 0, 0.
        t.SetScale(xmin, ymax, scale);
        // Needs projection, window and scale set beforehand; the loop below reads the results
        // through ScreenPoint.
        map.LineLayer(0)->Project(&t);
        const CKOutline* coast = dynamic_cast<LineLayer*>(map.LineLayer(0))->Outline();
        long visible = 0;
        for (int i = 0; i < coast->LineCount(); ++i) {
            for (const Coordinate& c : coast->Line(i).Points()) {
                const fw::Point p = c.ScreenPoint();
                if (IsOutsideView(p)) continue;
                ++visible;
                // Two units of slack on each side, since the extent comes from six sampled points
                // and a curved edge may bulge slightly past them.
                EXPECT_GE(p.x, -2);
                EXPECT_LE(p.x, 802);
                EXPECT_GE(p.y, -2);
                EXPECT_LE(p.y, 602);
            }
        }
        // Without this count, a view that put every point outside would skip all the checks above
        // and pass.
        EXPECT_GT(visible, 500);
    }
}

TEST(WorldMap, EveryDefaultMapShowsReadableLegendsInsideTheFirstWindow) {
    VELDRIX_NEEDS_DEFAULT_DATA("map/coast50.mcd");
    // A two-species map as Compare Locations writes it, with the four default classes.
    maptest::TempDir dir;
    PointFile points;
    points.firstName = "1: Example tropical insect";
    points.secondName = "2: Example temperate insect";
    points.title = "EI";
    points.format = 2;
    points.classes = {{"0", 0}, {"25", 50}, {"50", 70}, {"75", 86}};
    ASSERT_TRUE(WritePointFile(dir.File("p.ucd"), points));
    // The client area of a map window at its first size (760 x 440 with its frame), and a
    // little less, as another window manager's frame may leave.
    const fw::Size clients[] = {{754, 410}, {746, 402}};
    for (const char* file : {"world.rdf", "africa.rdf", "asia.rdf", "australia.rdf", "europe.rdf", "north-america.rdf",
                             "south-america.rdf", "south-west-pacific.rdf", "antarctica.rdf"}) {
        for (const fw::Size& client : clients) {
            SCOPED_TRACE(std::string(file) + " in " + std::to_string(client.cx) + " x " + std::to_string(client.cy));
            // The same m.map is rewritten for each round, so the Display must be built after it.
            maptest::WriteFile(dir.File("m.map"), "X\n[RDF File]\nFile=" + kMapFolder + "/" + file +
                                                      "\n[UCD Files]\nFiles=1\nFile1=p.ucd\n");
            cartix::Display display(nullptr, new Map("m.map", dir.Path()));
            ASSERT_TRUE(display.HasMap());
            display.FitToWindow(client.cx, client.cy);
            display.UpdateSymbolSize();
            Map* map = display.GetMap();
            const int s = static_cast<int>(map->SymbolSize());
            // The product is truncated: a symbol size of 9 gives 13.5, so 13, and passes; 8 gives
            // 12 and fails.
            EXPECT_GE(static_cast<int>(1.5 * s), 13) << "the legends' type height";
            fw::RecorderDC dc;
            double latitude = 0, longitude = 0;
            // Both legend calls write their place into the same two variables, so the species
            // place is projected before the symbol legend is fetched and overwrites it.
            CKLegend* legends[] = {map->GetSpeciesLegend(latitude, longitude), nullptr};
            const fw::Point speciesAt = display.ProjectPoint(Coordinate(latitude, longitude, false));
            legends[1] = map->GetSymbolLegend(latitude, longitude);
            const fw::Point symbolAt = display.ProjectPoint(Coordinate(latitude, longitude, false));
            for (int i = 0; i < 2; ++i) {
                ASSERT_NE(legends[i], nullptr);
                const fw::Point at = i == 0 ? speciesAt : symbolAt;
                ASSERT_FALSE(IsOutsideView(at)) << "the legend's place lies outside the map's bounds";
                // Starts as an empty rectangle at the legend's place; the edges compared with the
                // client area are those it has after Measure.
                fw::Rect frame{at.x, at.y, at.x, at.y};
                legends[i]->Measure(frame, dc);
                EXPECT_GE(frame.left, 0) << i;
                EXPECT_GE(frame.top, 0) << i;
                EXPECT_LE(frame.right, client.cx) << i;
                EXPECT_LE(frame.bottom, client.cy) << i;
            }
        }
    }
}

} // namespace
