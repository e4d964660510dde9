// The countries' outlines read from TopoJSON: a point inside, the distance to the outline, arcs
// shared and reversed, the 180th meridian, quantized arcs, faulty topologies, great circles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/common/countryoutlines.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// One degree of latitude on the sphere of 6371 km.
constexpr double kDegreeKm = 6371.0 * 3.14159265358979323846 / 180.0;

double cosDegrees(double degrees) { return std::cos(degrees * 3.14159265358979323846 / 180.0); }

// Arcs in degrees (no transform). Squareland: lon 0..10, lat 0..10 with a lake at 4..6. Twin
// Isles: two islands lon 20..22 and 24..26, lat 0..2. Westland (lon 30..40) and Eastland (40..50),
// lat 0..10, share the border arc 2, which Eastland runs backwards. Dateline: lat 0..1 on both
// sides of the 180th meridian; Farwest: lat 10..11 west of it only, Fareast: lat 20..21 east of
// it only. Two rings cross the 180th meridian as the outlines of Russia and Fiji do, by an edge
// from 179.9 to -180 degrees: Wrapland, lon 170..180 and lat 60..62, whose eastern edge along the
// meridian is written at -180; Wrapisle, lon 179.8..-179.8 and lat -17..-16, an island across it.
// A shape without a name and a name without a shape add nothing.
const char* const kTopology = R"({"type":"Topology",
 "objects":{"land":{"type":"GeometryCollection","geometries":[]},
  "countries":{"type":"GeometryCollection","geometries":[
   {"type":"Polygon","arcs":[[0],[1]],"id":"001","properties":{"name":"Squareland"}},
   {"arcs":[[[3]],[[4]]],"type":"MultiPolygon","properties":{"name":"Twin Isles","other":[1,{"a":null}]}},
   {"type":"Polygon","arcs":[[5,2]],"properties":{"name":"Westland"}},
   {"type":"Polygon","arcs":[[-3,6]],"properties":{"name":"Eastland"}},
   {"type":"MultiPolygon","arcs":[[[7]],[[8]]],"properties":{"name":"Dateline"}},
   {"type":"Polygon","arcs":[[9]],"properties":{"name":"Far\u0077est"}},
   {"type":"Polygon","arcs":[[10]],"properties":{"name":"Fareast"}},
   {"type":"Polygon","arcs":[[11]],"properties":{"name":"Wrapland"}},
   {"type":"Polygon","arcs":[[12]],"properties":{"name":"Wrapisle"}},
   {"type":"Polygon","arcs":[[0]],"properties":{}},
   {"type":null,"properties":{"name":"Nowhere"}}]}},
 "arcs":[
  [[0,0],[10,0],[10,10],[0,10],[0,0]],
  [[4,4],[4,6],[6,6],[6,4],[4,4]],
  [[40,0],[40,10]],
  [[20,0],[22,0],[22,2],[20,2],[20,0]],
  [[24,0],[26,0],[26,2],[24,2],[24,0]],
  [[40,10],[30,10],[30,0],[40,0]],
  [[40,0],[50,0],[50,10],[40,10]],
  [[179,0],[180,0],[180,1],[179,1],[179,0]],
  [[-180,0],[-179,0],[-179,1],[-180,1],[-180,0]],
  [[-180,10],[-179,10],[-179,11],[-180,11],[-180,10]],
  [[179,20],[180,20],[180,21],[179,21],[179,20]],
  [[170,60],[179.9,60],[-180,60],[-180,62],[179.9,62],[170,62],[170,60]],
  [[179.8,-17],[180,-17],[-180,-17],[-179.8,-17],[-179.8,-16],[-180,-16],[180,-16],[179.8,-16],[179.8,-17]]]})";

CountryOutlines read(const char* text) {
    CountryOutlines outlines;
    std::string error;
    EXPECT_TRUE(outlines.read(text, &error)) << error;
    return outlines;
}

TEST(CountryOutlines, PointsInsideAndDistancesToTheOutline) {
    const CountryOutlines outlines = read(kTopology);
    EXPECT_EQ(outlines.names(), (std::vector<std::string>{"Dateline", "Eastland", "Fareast", "Farwest", "Squareland",
                                                          "Twin Isles", "Westland", "Wrapisle", "Wrapland"}));
    const struct {
        const char* country;
        GeoPoint point;
        double limitKm;
        double km;  // 0 inside; infinity beyond the limit
    } cases[] = {
        {.country = "Squareland", .point = {1, 5}, .limitKm = 50, .km = 0},
        // In the lake: the nearest shore is east or west, a degree of longitude at 5 N.
        {.country = "Squareland", .point = {5, 5}, .limitKm = 200, .km = kDegreeKm * cosDegrees(5)},
        {.country = "Squareland", .point = {11, 5}, .limitKm = 200, .km = kDegreeKm},
        {.country = "Squareland", .point = {11, 5}, .limitKm = 100, .km = kInfinity},
        {.country = "Squareland", .point = {-0.5, -0.5}, .limitKm = 200, .km = kDegreeKm * std::hypot(0.5, 0.5)},
        {.country = "Twin Isles", .point = {1, 25}, .limitKm = 50, .km = 0},
        {.country = "Twin Isles", .point = {1, 23}, .limitKm = 200, .km = kDegreeKm * cosDegrees(1)},
        // The shared border, once forwards and once backwards.
        {.country = "Westland", .point = {5, 39}, .limitKm = 50, .km = 0},
        {.country = "Eastland", .point = {5, 39}, .limitKm = 200, .km = kDegreeKm * cosDegrees(5)},
        {.country = "Eastland", .point = {5, 41}, .limitKm = 50, .km = 0},
        {.country = "Westland", .point = {5, 41}, .limitKm = 200, .km = kDegreeKm * cosDegrees(5)},
        // Across the 180th meridian.
        {.country = "Dateline", .point = {0.5, 179.9}, .limitKm = 50, .km = 0},
        {.country = "Dateline", .point = {0.5, -179.9}, .limitKm = 50, .km = 0},
        {.country = "Dateline", .point = {0.5, -178.9}, .limitKm = 50, .km = 0.1 * kDegreeKm * cosDegrees(0.5)},
        {.country = "Farwest", .point = {10.5, 179.9}, .limitKm = 50, .km = 0.1 * kDegreeKm * cosDegrees(10.5)},
        {.country = "Farwest", .point = {10.5, 178}, .limitKm = 50, .km = kInfinity},
        {.country = "Fareast", .point = {20.5, -179.9}, .limitKm = 50, .km = 0.1 * kDegreeKm * cosDegrees(20.5)},
        // Rings that cross it: inside on either side, and the rest of the world at their latitudes
        // outside (Norway, Alaska and Greenland are not in Russia, Malawi not in Fiji).
        {.country = "Wrapland", .point = {61, 175}, .limitKm = 50, .km = 0},
        {.country = "Wrapland", .point = {61, 179.95}, .limitKm = 50, .km = 0},
        {.country = "Wrapland", .point = {61, -179.9}, .limitKm = 50, .km = 0.1 * kDegreeKm * cosDegrees(61)},
        {.country = "Wrapland", .point = {61, 15}, .limitKm = 50, .km = kInfinity},
        {.country = "Wrapland", .point = {61, -150}, .limitKm = 50, .km = kInfinity},
        {.country = "Wrapland", .point = {61, -45}, .limitKm = 50, .km = kInfinity},
        {.country = "Wrapland", .point = {61, 169}, .limitKm = 100, .km = kDegreeKm * cosDegrees(61)},
        {.country = "Wrapisle", .point = {-16.5, 179.9}, .limitKm = 50, .km = 0},
        {.country = "Wrapisle", .point = {-16.5, -179.9}, .limitKm = 50, .km = 0},
        {.country = "Wrapisle", .point = {-16.5, 34}, .limitKm = 50, .km = kInfinity},
        {.country = "Wrapisle", .point = {-16.5, 135}, .limitKm = 50, .km = kInfinity},
        {.country = "Wrapisle", .point = {-16.5, -179.7}, .limitKm = 50, .km = 0.1 * kDegreeKm * cosDegrees(16.5)},
        {.country = "Nowhere", .point = {0, 0}, .limitKm = 50, .km = kInfinity},
        {.country = "Atlantis", .point = {1, 5}, .limitKm = 50, .km = kInfinity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + std::to_string(c.point.latitude) + " " +
                     std::to_string(c.point.longitude));
        EXPECT_EQ(outlines.contains(c.country, c.point), c.km == 0);
        const double km = outlines.distanceKm(c.country, c.point, c.limitKm);
        if (std::isinf(c.km)) {
            EXPECT_TRUE(std::isinf(km)) << km;
        } else {
            EXPECT_NEAR(km, c.km, 0.01 + c.km * 1e-3);
        }
    }
    EXPECT_TRUE(outlines.has("Squareland"));
    EXPECT_FALSE(outlines.has("Nowhere"));
}

TEST(CountryOutlines, QuantizedArcsAndFaultyTopologies) {
    // Steps of x 0.5 and y 0.25 degrees from 10 E 20 S: a square lon 10..12, lat -20..-18, named
    // with a character escape.
    const CountryOutlines quantized = read(R"({"arcs":[[[0,0],[4,0],[0,8],[-4,0],[0,-8]]],
        "transform":{"scale":[0.5,0.25],"translate":[10,-20]},"type":"Topology",
        "objects":{"countries":{"type":"GeometryCollection","geometries":[
        {"type":"Polygon","arcs":[[0]],"properties":{"name":"C\u00f4te Carr\u00e9e"}}]}}})");
    EXPECT_TRUE(quantized.contains("Côte Carrée", {-19, 11}));
    EXPECT_FALSE(quantized.contains("Côte Carrée", {-19, 13}));
    EXPECT_NEAR(quantized.distanceKm("Côte Carrée", {-19, 13}, 200), kDegreeKm * cosDegrees(19), 0.2);

    const struct {
        const char* text;
        const char* error;
    } faults[] = {
        {.text = "", .error = "not a TopoJSON topology"},
        {.text = "[1,2]", .error = "not a TopoJSON topology"},
        {.text = R"({"type":"Topology","arcs":[[[0,0],[1,0]]],)", .error = "not a TopoJSON topology"},
        {.text = R"({"arcs":[[[0,0x],[1,0]]]})", .error = "not a TopoJSON topology"},
        {.text = R"({"type":"Topology"} x)", .error = "not a TopoJSON topology"},
        {.text = R"({"type":"Topology","objects":{"land":{}}})", .error = "the topology holds no countries"},
        {.text = R"({"arcs":[],"objects":{"countries":{"geometries":[{"type":"Polygon","arcs":[[0]],
                    "properties":{"name":"Lost"}}]}}})",
         .error = "a country names an arc that the topology lacks"},
        {.text = R"({"arcs":[[[0,0],[1,0],[1,1],[0,0]]],"objects":{"countries":{"geometries":[
                    {"type":"Polygon","arcs":[[[0]]],"properties":{"name":"Mixed"}}]}}})",
         .error = "not a TopoJSON topology"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.text);
        CountryOutlines outlines;
        std::string error;
        EXPECT_FALSE(outlines.read(f.text, &error));
        EXPECT_EQ(error, f.error);
        EXPECT_TRUE(outlines.names().empty());
    }
    CountryOutlines missing;
    std::string error;
    EXPECT_FALSE(missing.readFile("/nonexistent/countries.json", &error));
    EXPECT_EQ(error, "cannot open /nonexistent/countries.json");
}

TEST(CountryOutlines, GreatCircleDistances) {
    EXPECT_NEAR(distanceKm({0, 0}, {1, 0}), kDegreeKm, 1e-9);
    EXPECT_NEAR(distanceKm({0, 0}, {0, 90}), 90 * kDegreeKm, 1e-6);
    EXPECT_NEAR(distanceKm({60, 10}, {60, 11}), 55.597, 0.001);
    EXPECT_NEAR(distanceKm({0, 0}, {0, 180}), 180 * kDegreeKm, 1e-6);
    EXPECT_NEAR(distanceKm({14.3167, 34.2667}, {-14.3167, 34.2667}), 2 * 14.3167 * kDegreeKm, 1e-6);
}

}  // namespace
