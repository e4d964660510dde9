// Transformation: the clipped view window, truncation into device points, the outside marker,
// values without a device point, the inverse of the direct view and projection ownership.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map/transformation.h"

namespace {

TEST(TransformationForward, DirectViewWithinAndOutsideTheWindow) {
    Transformation t;
    t.SetWindow(-10, 10, 10, -10);
    t.SetScale(0, 0, 100);
    const struct {
        double lat, lon;
        fw::Point expected;
    } cases[] = {
        {0, 10, {17, 0}},          // east edge belongs to the window
        {0, 10.0001, {-1, -1}},    // just past it
        {10, -10, {-17, -17}},     // north-west corner
        {-10, 0, {0, 17}},         // south edge, device y grows downward
        {-10.0001, 0, {-1, -1}},
        {5, 5, {8, -8}},           // 8.7 truncates toward zero
    };
    for (const auto& c : cases) {
        const fw::Point p = t.Forward(Coordinate(c.lat, c.lon, false));
        EXPECT_EQ(p, c.expected) << c.lat << ", " << c.lon;
    }
}

TEST(TransformationForward, TruncationToMinusOneCountsAsOutside) {
    Transformation t;
    t.SetWindow(-180, 180, 90, -90);
    // A projected x of -1.5 device units: (x - 0) * 1 = -1.5, truncated to -1.
    t.SetScale(0, 0, 1);
    const fw::Point p = t.Forward(Coordinate(0, -1.5, true));
    EXPECT_EQ(p.x, -1);
    EXPECT_TRUE(IsOutsideView(p));
    EXPECT_TRUE(IsOutsideView(fw::Point{-1, 5}));
    EXPECT_TRUE(IsOutsideView(fw::Point{5, -1}));
    EXPECT_FALSE(IsOutsideView(fw::Point{-2, -2}));
}

TEST(TransformationForward, ValuesWithoutDevicePointAreOutside) {
    Transformation t;
    t.SetWindow(-180, 180, 90, -90);

    // The antipode of an oblique stereographic centre projects to infinity.
    auto oblique = Projection::Create("Oblique Stereographic");
    oblique->SetParameter("Central Latitude", 0.0);
    t.SetProjection(oblique.get());
    t.SetScale(0, 0, 1e-6);
    EXPECT_EQ(t.Forward(Coordinate(0, 180, false)), kOutsideView);
    EXPECT_NE(t.Forward(Coordinate(10, 10, false)), kOutsideView);

    // Degenerate scales (a view of zero extent) and values beyond int32.
    t.SetProjection(static_cast<Projection*>(nullptr));
    for (double scale : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e12}) {
        t.SetScale(0, 0, scale);
        EXPECT_EQ(t.Forward(Coordinate(10, 10, false)), kOutsideView) << scale;
    }

    // A coordinate that is not a number is never inside.
    t.SetScale(0, 0, 1);
    EXPECT_EQ(t.Forward(Coordinate(std::nan(""), 0, true)), kOutsideView);
}

TEST(TransformationForward, UnsetWindowHoldsOnlyTheOrigin) {
    Transformation t;
    EXPECT_TRUE(t.IsInside(Coordinate(0, 0, true)));
    EXPECT_FALSE(t.IsInside(Coordinate(0, 0.001, true)));
}

TEST(TransformationForward, ProjectedOffsetsAndScale) {
    Transformation t;
    t.SetWindow(-180, 180, 90, -90);
    ASSERT_EQ(t.SetProjection("Polyconic"), 1);
    t.SetScale(-1.0, 2.0, 50.0);
    const XYPoint p = t.ProjectXY(Coordinate(30, 45, false));
    const fw::Point d = t.Forward(Coordinate(30, 45, false));
    EXPECT_EQ(d.x, static_cast<int>((p.X() + 1.0) * 50.0));
    EXPECT_EQ(d.y, static_cast<int>((2.0 - p.Y()) * 50.0));
}

TEST(TransformationInverse, DirectViewAndProjected) {
    Transformation t;
    EXPECT_NEAR(t.InverseY(200, 90.0, 100 / 0.017453292519943295), 88.0, 1e-12);
    EXPECT_NEAR(t.InverseX(300, -180.0, 100 / 0.017453292519943295), -177.0, 1e-12);
    ASSERT_EQ(t.SetProjection("NormalMercator"), 1);
    EXPECT_EQ(t.InverseX(300, -180.0, 10), -400.0);
    EXPECT_EQ(t.InverseY(200, 90.0, 10), -100.0);
}

TEST(TransformationProjection, ChoosingByName) {
    Transformation t;
    EXPECT_FALSE(t.IsProjected());
    EXPECT_EQ(t.ParameterName(0), "");
    EXPECT_FALSE(t.SetParameter("Central Meridian", 1.0));

    EXPECT_EQ(t.SetProjection("Lambert's Conformal Conic"), 3);
    EXPECT_EQ(t.ProjectionName(), "Lambert's Conformal Conic");
    EXPECT_TRUE(t.IsProjected());
    EXPECT_EQ(t.ParameterName(2), "Standard Parallel 2");
    EXPECT_TRUE(t.SetParameter("Standard Parallel 1", 0.5));

    // The direct view: no projection, the previous name kept.
    EXPECT_EQ(t.SetProjection(kDirectViewName), -1);
    EXPECT_EQ(t.GetProjection(), nullptr);
    EXPECT_EQ(t.ProjectionName(), "Lambert's Conformal Conic");
    EXPECT_FALSE(t.IsProjected());
    EXPECT_EQ(t.SetProjection("no such projection"), -1);
}

TEST(TransformationProjection, HandedProjectionStaysItsOwners) {
    auto owned = Projection::Create("Homolosine");
    {
        Transformation t;
        t.SetProjection(owned.get());
        t.SetDirect(false); // parked
        EXPECT_EQ(t.GetProjection(), nullptr);
        t.SetDirect(true);  // back in use
        EXPECT_EQ(t.GetProjection(), owned.get());
        t.SetProjection("Bonne"); // replaces it without deleting it
        t.SetDirect(false);
        t.SetDirect(false); // nothing more to park
        EXPECT_EQ(t.GetProjection(), nullptr);
        t.SetDirect(true);
        EXPECT_EQ(t.GetProjection()->Name(), "Bonne");
    }
    // Still alive: the sanitizer build catches a wrong delete.
    EXPECT_EQ(owned->Name(), "Homolosine");
    EXPECT_NEAR(owned->Project(Coordinate(0, 0, true)).X(), 0.0, 1e-9);
}

TEST(TransformationProjection, ParkedOwnedProjectionIsReleased) {
    Transformation t;
    t.SetProjection("Polyconic");
    t.SetDirect(false);
    t.SetProjection("Bonne"); // the parked Polyconic stays parked
    t.SetDirect(false);       // parks Bonne, deleting the Polyconic
    t.SetDirect(true);
    ASSERT_NE(t.GetProjection(), nullptr);
    EXPECT_EQ(t.GetProjection()->Name(), "Bonne");
}

} // namespace
