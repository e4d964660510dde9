// Projections: each of the seven against reference values computed with PROJ 9.1 (the `proj`
// program of Debian's proj-bin; fixtures/oracle/make_projection_oracle.py prints the table), plus
// the naming, parameter and edge-case rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "map/projection.h"

namespace {

// Checks map projections from outside, through creation by name, parameters set in radians and
// points passed to Project. One group of tests runs a table of reference points: a projection is
// built for a row, given the row's parameters, asked for one point and compared within a tolerance
// scaled to the size of its output. The others pin down rules a table cannot show: exact names,
// longitude wrapping, poles, the join of Homolosine, and parallels that leave a conic unusable.
// Parameters must be set before projecting, and a Normal Stereographic object remembers its first
// point, so objects are not shared between rows.
constexpr double kPi = 3.14159265358979323846;

// One row of the reference table. Angles are in degrees and x and y are in PROJ's own axes, so a
// row can be pasted from PROJ's output; the test turns the axes where the two conventions differ.
struct OracleCase {
    const char* projection;
    // The names must match the projection's own parameter names exactly, since a name it does not
    // know makes SetParameter return false and fails the row.
    std::vector<std::pair<std::string, double>> parameters; // degrees
    double latitude;
    double longitude;
    double x; // PROJ's answer
    double y;
    // "north" or "south" for Normal Stereographic, where it selects the rotation of the reference
    // point; empty and not looked at for the others.
    const char* aspect;
};

// PROJ definitions used (a = 637816000, b = 635677500, R a radius, lon_0 the central meridian):
//   NormalMercator          +proj=merc +a=1 +b=b/a                         identical
//   Normal Stereographic    +proj=stere +lat_0=+-90 +lat_ts=+-90 +a +b     rotated: ours has the
//                           central meridian along +x (north: x = -y', y = x'; south: x = y',
//                           y = -x')
//   Oblique Stereographic   +proj=stere +lat_0 +R=b/(1-e^2 sin^2 lat_0)    identical (a sphere
//                           of the Gaussian radius, geodetic latitudes taken as spherical)
//   Homolosine              +proj=goode +R=(2a+b)/3                        PROJ joins the two
//                           parts at 40d44'11.8" (0.710988 rad) and shifts the Mollweide part
//                           by the rounded 0.0528 R; ours joins at 0.71098 and computes the
//                           shift, so the Mollweide part differs slightly
//   Polyconic               +proj=poly +R=1                                identical
//   Bonne                   +proj=bonne +lat_1 +R=1                        identical
//   Lambert                 +proj=lcc +lat_1 +lat_2 +a=1 +b=b/a with lat_0 = asin(n): ours
//                           puts the origin of y on the parallel whose sine is the cone constant
const std::vector<OracleCase> kOracle = {
    {"NormalMercator", {{"Central Meridian", 0}}, 0, 0, 0.0, 0.0, ""},
    {"NormalMercator", {{"Central Meridian", 0}}, 30, 45, 0.785398163397448, 0.545957048086284, ""},
    {"NormalMercator", {{"Central Meridian", 0}}, -60, -120, -2.0943951023932, -1.3111505973893, ""},
    {"NormalMercator", {{"Central Meridian", 0}}, 80, 179, 3.12413936106985, 2.42963897956546, ""},
    {"NormalMercator", {{"Central Meridian", 20}}, 45, -150, -2.96705972839036, 0.876634600915234, ""},
    {"NormalMercator", {{"Central Meridian", 20}}, -10, 100, 1.39626340159546, -0.17426327166742, ""},
    {"Normal Stereographic", {{"Central Meridian", 0}}, 70, 0, 0.0, -225593352.990628, "north"},
    {"Normal Stereographic", {{"Central Meridian", 0}}, 45, 90, 529117988.912874, -3.23991325746718e-08, "north"},
    {"Normal Stereographic", {{"Central Meridian", 0}}, 10, -135, -755220067.854885, 755220067.854885, "north"},
    {"Normal Stereographic", {{"Central Meridian", 0}}, 89, 170, 1939599.91285614, 11000017.7231131, "north"},
    {"Normal Stereographic", {{"Central Meridian", 30}}, -70, 30, 0.0, 225593352.990628, "south"},
    {"Normal Stereographic", {{"Central Meridian", 30}}, -45, 120, 529117988.912874, 3.23991325746718e-08, "south"},
    {"Normal Stereographic", {{"Central Meridian", 30}}, -80, -100, -85771945.5920237, -71971207.9116248, "south"},
    {"Oblique Stereographic", {{"Central Meridian", 0}, {"Central Latitude", 0}}, 0, 0, 0.0, 0.0, ""},
    {"Oblique Stereographic", {{"Central Meridian", 0}, {"Central Latitude", 0}}, 30, 40, 425465769.47221, 382152320.352817, ""},
    {"Oblique Stereographic", {{"Central Meridian", 0}, {"Central Latitude", 0}}, -50, -60, -535590293.230145, -737035718.959681, ""},
    {"Oblique Stereographic", {{"Central Meridian", 145}, {"Central Latitude", -25}}, -25, 145, 0.0, 0.0, ""},
    {"Oblique Stereographic", {{"Central Meridian", 145}, {"Central Latitude", -25}}, -40, 170, 216787588.401682, -193623223.027521, ""},
    {"Oblique Stereographic", {{"Central Meridian", 145}, {"Central Latitude", -25}}, -5, 120, -288875803.782124, 207611499.323252, ""},
    {"Oblique Stereographic", {{"Central Meridian", 10}, {"Central Latitude", 50}}, 60, 30, 111055851.396478, 127769858.717651, ""},
    {"Oblique Stereographic", {{"Central Meridian", 10}, {"Central Latitude", 50}}, 35, -10, -184883231.845714, -145822969.280004, ""},
    {"Homolosine", {{"Central Meridian", 0}}, 0, 0, 0.0, 0.0, ""},
    {"Homolosine", {{"Central Meridian", 0}}, 20, 60, 626937428.359069, 222390958.66431, ""},
    {"Homolosine", {{"Central Meridian", 0}}, -40, -120, -1022168148.50818, -444781917.328621, ""},
    {"Homolosine", {{"Central Meridian", 0}}, 40.7, 30, 252903332.73499, 452565600.881872, ""},
    {"Homolosine", {{"Central Meridian", 0}}, 41, 30, 252135524.325919, 455901539.788896, ""},
    {"Homolosine", {{"Central Meridian", 0}}, 60, 100, 647841421.275717, 653270771.615942, ""},
    {"Homolosine", {{"Central Meridian", 0}}, -75, -170, -720169836.621865, -782716778.597385, ""},
    {"Homolosine", {{"Central Meridian", 0}}, 89.9, 10, 1532677.07066136, 867255293.405019, ""},
    {"Homolosine", {{"Central Meridian", 20}}, 10, 40, 219012340.29243, 111195479.332155, ""},
    {"Homolosine", {{"Central Meridian", 20}}, -50, -20, -303914332.104483, -553053835.475563, ""},
    {"Polyconic", {{"Central Meridian", 0}}, 0, 30, 0.523598775598299, 0.0, ""},
    {"Polyconic", {{"Central Meridian", 0}}, 30, 45, 0.662827148071184, 0.655443292784645, ""},
    {"Polyconic", {{"Central Meridian", 0}}, -60, -100, -0.576335550957543, -1.59033282315111, ""},
    {"Polyconic", {{"Central Meridian", 0}}, 80, 170, 0.0384125249539455, 1.74468245664911, ""},
    {"Polyconic", {{"Central Meridian", -60}}, -20, -40, 0.327235939043964, -0.368623034470671, ""},
    {"Polyconic", {{"Central Meridian", -60}}, 10, -80, -0.343552289286415, 0.184948265023398, ""},
    {"Bonne", {{"Central Meridian", 0}, {"Standard Parallel", 45}}, 45, 0, 0.0, 0.0, ""},
    {"Bonne", {{"Central Meridian", 0}, {"Standard Parallel", 45}}, 0, 30, 0.516125574500078, -0.709169679467181, ""},
    {"Bonne", {{"Central Meridian", 0}, {"Standard Parallel", 45}}, 60, -90, -0.645388784267641, 0.641651760161644, ""},
    {"Bonne", {{"Central Meridian", 0}, {"Standard Parallel", 45}}, -30, 150, 1.92008119010953, -0.282480053521026, ""},
    {"Bonne", {{"Central Meridian", 10}, {"Standard Parallel", -30}}, -30, 40, 0.448287736084027, -0.0590182000932613, ""},
    {"Bonne", {{"Central Meridian", 10}, {"Standard Parallel", -30}}, -60, -20, -0.25975634905488, -0.551846184336321, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", 134}, {"Standard Parallel 1", -18}, {"Standard Parallel 2", -36}}, -25, 134, 0.0, 0.0364504502189698, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", 134}, {"Standard Parallel 1", -18}, {"Standard Parallel 2", -36}}, -10, 115, -0.335474629062796, 0.272418377772941, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", 134}, {"Standard Parallel 1", -18}, {"Standard Parallel 2", -36}}, -43, 150, 0.209900170276007, -0.289837604351048, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", -100}, {"Standard Parallel 1", 20}, {"Standard Parallel 2", 60}}, 40, -100, 0.0, -0.0175617261633438, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", -100}, {"Standard Parallel 1", 20}, {"Standard Parallel 2", 60}}, 60, -150, -0.413855069012328, 0.438369696551816, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", -100}, {"Standard Parallel 1", 20}, {"Standard Parallel 2", 60}}, 15, -60, 0.672536911645722, -0.282617465523355, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", 10}, {"Standard Parallel 1", 43}, {"Standard Parallel 2", 62}}, 50, 10, 0.0, -0.0491366949622285, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", 10}, {"Standard Parallel 1", 43}, {"Standard Parallel 2", 62}}, 36, -10, -0.28626412751423, -0.25343186073196, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", 10}, {"Standard Parallel 1", 43}, {"Standard Parallel 2", 62}}, 70, 40, 0.18166308463442, 0.339014633697593, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", 0}, {"Standard Parallel 1", 40}, {"Standard Parallel 2", 40}}, 40, 0, 0.0, 2.22044604925031e-16, ""},
    {"Lambert's Conformal Conic", {{"Central Meridian", 0}, {"Standard Parallel 1", 40}, {"Standard Parallel 2", 40}}, 60, 30, 0.276296232898187, 0.403703713861995, ""},
};

// The natural unit of a projection's output: ellipsoid radii for those that carry a, 1 for the
// unit-sphere ones.
double UnitOf(const std::string& name) {
    // Homolosine really scales by R = (2a+b)/3, about 637,103,167 against a = 637,816,000. The
    // difference of 0.1 % does not matter here, as the unit only sizes a tolerance.
    if (name == "Normal Stereographic" || name == "Oblique Stereographic" || name == "Homolosine") return kSemiMajorAxis;
    return 1.0;
}

// Builds a fresh projection for one row, turning its degrees into radians: 45 becomes 0.785398. A
// refused parameter is reported with its name but does not stop the row, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
std::unique_ptr<Projection> Make(const OracleCase& c) {
    auto p = Projection::Create(c.projection);
    // An unknown name gives null, which is handed on so that the caller can stop the test before
    // using it.
    if (!p) return p;
    for (const auto& [name, degrees] : c.parameters) EXPECT_TRUE(p->SetParameter(name, degrees * kPi / 180.0)) << name;
    return p;
}

// A new projection for every row matters: a Normal Stereographic keeps the aspect of its first
// point, so one object shared by northern and southern rows would give the wrong aspect for some
// of them.
TEST(ProjectionOracle, EveryProjectionMatchesTheReference) {
    int checked = 0;
    for (const OracleCase& c : kOracle) {
        SCOPED_TRACE(std::string(c.projection) + " at " + std::to_string(c.latitude) + ", " + std::to_string(c.longitude));
        auto p = Make(c);
        ASSERT_NE(p, nullptr);
        // The last argument says whether the angles are radians; false means the degrees of the
        // table.
        const XYPoint got = p->Project(Coordinate(c.latitude, c.longitude, false));
        double x = c.x;
        double y = c.y;
        const std::string name = c.projection;
        // The reference is turned into this projection's axes, rather than the result into PROJ's,
        // so a failure message shows the coordinates that callers of Project see.
        if (name == "Normal Stereographic") {
            if (std::string(c.aspect) == "north") {
                // Latitude 70 on the central meridian is (0, -225593352.99) in PROJ and becomes
                // (225593352.99, 0), on the +x axis.
                x = -c.y;
                y = c.x;
            } else {
                // The rotation goes the other way here: latitude -70 on its central meridian is
                // (0, 225593352.99) in PROJ and also lands on +x.
                x = c.y;
                y = -c.x;
            }
        }
        // Relative to the unit: about 0.64 where the output is scaled by a = 637,816,000, and 1e-9
        // on the unit sphere.
        double tolerance = 1e-9 * UnitOf(name);
        // 40.7365 degrees lies between the two joins, 0.71098 rad = 40.73615 degrees here and
        // 40.73661 in PROJ. The row at 40.7 is thus held to the strict tolerance, and those at 41
        // and beyond, north or south, to about 12,756 units.
        if (name == "Homolosine" && std::fabs(c.latitude) > 40.7365) tolerance = 2e-5 * UnitOf(name);
        EXPECT_NEAR(got.X(), x, tolerance);
        EXPECT_NEAR(got.Y(), y, tolerance);
        ++checked;
    }
    // Catches a later change to the loop that skips rows without failing.
    EXPECT_EQ(checked, static_cast<int>(kOracle.size()));
}

// Lookup is exact in case, spaces and length: "Normal Mercator" and "Bonne " with a trailing space
// give null just as the empty name does.
TEST(ProjectionNames, CreatedByExactNameOnly) {
    const struct {
        const char* name;
        int parameters; // -1: no projection
    } cases[] = {
        {"NormalMercator", 1},
        {"Normal Stereographic", 1},
        {"Oblique Stereographic", 2},
        {"Homolosine", 1},
        {"Polyconic", 1},
        {"Bonne", 2},
        {"Lambert's Conformal Conic", 3},
        {"Direct (Longitude; Latitude)", -1},
        {"", -1},
        {"normalmercator", -1},
        {"Normal Mercator", -1},
        {"Bonne ", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Projection::Create(c.name);
        if (c.parameters < 0) {
            EXPECT_EQ(p, nullptr);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->ParameterCount(), c.parameters);
            EXPECT_EQ(p->Name(), c.name);
        }
    }
    // The seven projections that can be created plus the direct entry, which stands first in the
    // list although Create answers null for it. Code that walks the names must therefore expect a
    // null.
    EXPECT_EQ(Projection::Names().size(), 8u);
    EXPECT_EQ(Projection::Names().front(), "Direct (Longitude; Latitude)");
}

TEST(ProjectionNames, ParameterNamesBelongToEachProjection) {
    auto lambert = Projection::Create("Lambert's Conformal Conic");
    EXPECT_EQ(lambert->ParameterName(0), "Central Meridian");
    EXPECT_EQ(lambert->ParameterName(1), "Standard Parallel 1");
    EXPECT_EQ(lambert->ParameterName(2), "Standard Parallel 2");
    // An index outside the range, on either side, answers an empty name, so a caller can ask
    // without checking the count first.
    EXPECT_EQ(lambert->ParameterName(3), "");
    EXPECT_EQ(lambert->ParameterName(-1), "");
    // A projection made later does not change the names of an earlier one.
    auto bonne = Projection::Create("Bonne");
    EXPECT_EQ(bonne->ParameterName(1), "Standard Parallel");
    EXPECT_TRUE(lambert->SetParameter("Standard Parallel 1", 0.5));
    // Lambert accepted this very name and value just before; Bonne calls its only parallel
    // "Standard Parallel", so it refuses the numbered name.
    EXPECT_FALSE(bonne->SetParameter("Standard Parallel 1", 0.5));
    EXPECT_FALSE(lambert->SetParameter("Central Latitude", 0.5));
    auto oblique = Projection::Create("Oblique Stereographic");
    EXPECT_EQ(oblique->ParameterName(1), "Central Latitude");
}

// The range is -pi up to but not including pi, so the meridian opposite the central one has a
// single answer, -pi, and both ways of writing it fall on the same edge of the map.
TEST(ProjectionRules, LongitudeDeltaWrapsIntoHalfOpenRange) {
    NormalMercator m;
    EXPECT_DOUBLE_EQ(m.LongitudeDelta(kPi), -kPi);
    EXPECT_DOUBLE_EQ(m.LongitudeDelta(-kPi), -kPi);
    EXPECT_NEAR(m.LongitudeDelta(0.5), 0.5, 1e-15);
    // -999 degrees of central meridian behaves like 81 degrees east.
    ASSERT_TRUE(m.SetParameter("Central Meridian", -999.0 * kPi / 180.0));
    // Three full turns bring -999 to -999 + 1080 = 81 degrees. The wrapping must cope with several
    // turns, not just one.
    EXPECT_NEAR(m.LongitudeDelta(81.0 * kPi / 180.0), 0.0, 1e-12);
}

// This is not copysign: a second argument of zero or more leaves the first as it is, even when
// negative, and a negative one gives minus its absolute value. So (-2, 1) stays -2, where copysign
// would give 2.
TEST(ProjectionRules, SignOf) {
    EXPECT_EQ(Projection::SignOf(2.0, 0.0), 2.0);
    EXPECT_EQ(Projection::SignOf(-2.0, 1.0), -2.0);
    EXPECT_EQ(Projection::SignOf(2.0, -0.1), -2.0);
    EXPECT_EQ(Projection::SignOf(-2.0, -0.1), -2.0);
}

// Mercator's y grows without limit towards a pole, so both poles answer (0, 0) instead. Both zeros
// are exact, although the longitude of 1.0 would otherwise give x = 1.
TEST(ProjectionRules, MercatorAtThePolesAnswersOrigin) {
    NormalMercator m;
    for (double lat : {kPi / 2, -kPi / 2}) {
        const XYPoint p = m.Project(Coordinate(lat, 1.0, true));
        EXPECT_EQ(p.X(), 0.0);
        EXPECT_EQ(p.Y(), 0.0);
    }
}

// The order of the calls is the point of this test: the southern latitude comes first and sets the
// aspect for the life of the object.
TEST(ProjectionRules, StereographicAspectIsFixedByTheFirstPoint) {
    NormalStereographic south;
    const XYPoint first = south.Project(Coordinate(-0.1, 0.3, true));
    const XYPoint later = south.Project(Coordinate(0.1, 0.3, true));
    // The later northern point lands where its southern mirror point would: same x, same y.
    EXPECT_DOUBLE_EQ(later.X(), first.X());
    EXPECT_DOUBLE_EQ(later.Y(), first.Y());
    EXPECT_LT(first.Y(), 0.0); // south aspect: y = -k t sin(dl)

    // A new object is needed to get the northern aspect. At the same longitude of 0.3 its y is
    // positive, the opposite sign to the southern one.
    NormalStereographic north;
    EXPECT_GT(north.Project(Coordinate(0.1, 0.3, true)).Y(), 0.0);
}

// The function solves 2t + sin 2t = q for t, the auxiliary angle of the Mollweide part. It is odd
// in q, so -3.0 gives minus the root of 3.0.
TEST(ProjectionRules, HomolosineSolveMollweide) {
    EXPECT_EQ(Homolosine::SolveMollweide(0.0), 0.0);
    EXPECT_NEAR(Homolosine::SolveMollweide(3.0), 1.0898785, 1e-6);
    // Near q = pi the curve is almost flat and t changes fast: raising q by 0.00001 moves t by
    // 0.0011. With e = pi - 2t, pi - q is about e^3/6; for 3.14145 that gives e = 0.0949 and t =
    // 1.5233.
    EXPECT_NEAR(Homolosine::SolveMollweide(3.14144), 1.52223, 1e-5);
    EXPECT_NEAR(Homolosine::SolveMollweide(3.14145), 1.52332, 1e-5);
    EXPECT_NEAR(Homolosine::SolveMollweide(-3.0), -1.0898785, 1e-6);
    // These roots are checked by putting them back into the equation, so no reference values are
    // needed.
    for (double q : {0.5, 1.5, 2.5, 2.9, 3.1}) {
        const double t = Homolosine::SolveMollweide(q);
        EXPECT_NEAR(2 * t + std::sin(2 * t), q, 1e-6) << q;
    }
}

// The join latitude itself belongs to the sinusoidal part, where y is simply R times the latitude
// in radians; the Mollweide part starts just above it.
TEST(ProjectionRules, HomolosineJoinsAtExactlyTheFixedLatitude) {
    Homolosine h;
    const double R = (2 * kSemiMajorAxis + kSemiMinorAxis) / 3;
    const XYPoint at = h.Project(Coordinate(0.71098, 0.2, true));
    EXPECT_DOUBLE_EQ(at.Y(), R * 0.71098); // sinusoidal part
    const XYPoint above = h.Project(Coordinate(0.710981, 0.2, true));
    // The step of 0.000001 rad accounts for only about 1e-6 R, so the allowance of 1e-4 R, some
    // 63,710 units, leaves room for that and a small mismatch but not for a missing shift of about
    // 0.0528 R.
    EXPECT_NEAR(above.Y(), at.Y(), 1e-4 * R); // no jump at the join
}

// The general formula for the cone constant divides two logarithms of ratios that are both 1 when
// the parallels coincide, which is 0/0. The limit is the sine of the parallel, here sin 0.7 =
// 0.644.
TEST(ProjectionRules, LambertEqualParallelsUseTheSine) {
    Lambert l;
    l.SetParameter("Standard Parallel 1", 0.7);
    l.SetParameter("Standard Parallel 2", 0.7);
    EXPECT_DOUBLE_EQ(l.ConeConstant(), std::sin(0.7));
    EXPECT_TRUE(l.IsValid());
}

// Unusable parallels do not throw: IsValid turns false, and projecting with a Lambert whose
// parallels were never set gives a NaN x. Callers have to test for one or the other.
TEST(ProjectionRules, ConicsWithoutValidParallelsHaveNoOutput) {
    Lambert unset;
    EXPECT_FALSE(unset.IsValid());
    EXPECT_TRUE(std::isnan(unset.Project(Coordinate(0.5, 0.1, true)).X()));

    // Parallels of equal size north and south of the equator flatten the cone into a cylinder,
    // which has no apex to measure from.
    Lambert opposite; // n = 0
    opposite.SetParameter("Standard Parallel 1", 0.5);
    opposite.SetParameter("Standard Parallel 2", -0.5);
    EXPECT_FALSE(opposite.IsValid());

    // A parallel at the pole shrinks to a point, and the logarithms behind the cone constant have
    // no usable value there.
    Lambert pole;
    pole.SetParameter("Standard Parallel 1", kPi / 2);
    pole.SetParameter("Standard Parallel 2", 0.5);
    EXPECT_FALSE(pole.IsValid());

    Bonne bonne;
    EXPECT_FALSE(bonne.IsValid());
    // Refused though not exactly zero: Bonne's radius contains the cotangent of the standard
    // parallel, which grows without bound as the parallel nears the equator.
    EXPECT_FALSE(bonne.SetParameter("Standard Parallel", 1e-21));
    EXPECT_FALSE(bonne.IsValid());
    EXPECT_TRUE(bonne.SetParameter("Standard Parallel", 0.6));
    EXPECT_TRUE(bonne.IsValid());
    // A refused value is still stored, and the projection is then not usable.
    EXPECT_FALSE(bonne.SetParameter("Standard Parallel", 0.0));
    // The earlier 0.6 is gone, so after a refusal a caller cannot carry on with the old parallel
    // and must set a usable one.
    EXPECT_EQ(bonne.StandardParallel(), 0.0);
    EXPECT_FALSE(bonne.IsValid());
}

// The answers -400 and -100 lie outside the ranges of longitude and latitude in degrees, so they
// cannot be mistaken for a position.
TEST(ProjectionRules, NoProjectionHasAnInverse) {
    for (const std::string& name : Projection::Names()) {
        auto p = Projection::Create(name);
        // The direct entry is in the list of names but cannot be created, so it is passed over.
        if (!p) continue;
        EXPECT_EQ(p->InverseX(10, 5.0, 2.0), -400.0) << name;
        EXPECT_EQ(p->InverseY(10, 5.0, 2.0), -100.0) << name;
    }
}

} // namespace
