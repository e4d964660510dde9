// Reading the countries of a TopoJSON topology, keeping only what the outlines need (the arcs, the
// transform, each country's name and arc indices), and the point-in-outline and distance tests.
#include "tools/common/countryoutlines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tools/common/json.h"

namespace {

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kKmPerDegree = kEarthRadiusKm * kPi / 180.0;

// Nested arrays of arc indices: a Polygon's rings, or a MultiPolygon's polygons of rings.
using Rings = std::vector<std::vector<long>>;

struct Geometry {
    std::string name;
    std::vector<Rings> polygons;
};

bool readIndices(Json& json, std::vector<long>* out) {
    return json.array([&] {
        double index;
        if (!json.number(&index) || index != std::floor(index)) return false;
        out->push_back(static_cast<long>(index));
        return true;
    });
}

bool readGeometry(Json& json, std::vector<Geometry>* out) {
    Geometry g;
    std::string type;
    bool hasArcs = false;
    std::vector<Rings> polygons;
    Rings rings;
    const bool ok = json.object([&](const std::string& key) {
        if (key == "type") return json.peek() == '"' ? json.string(&type) : json.skip();
        if (key == "properties") {
            return json.object([&](const std::string& property) {
                return property == "name" && json.peek() == '"' ? json.string(&g.name) : json.skip();
            });
        }
        if (key != "arcs") return json.skip();
        hasArcs = true;
        // A Polygon's arcs are rings of indices, a MultiPolygon's one level deeper; the type may
        // come after the arcs, so both shapes are read as they come.
        return json.array([&] {
            if (!json.take('[')) return false;
            if (json.peek() == ']') return json.take(']');  // empty: adds nothing
            const bool deeper = json.peek() == '[';
            if (deeper) {
                polygons.emplace_back();
            } else {
                rings.emplace_back();
            }
            do {
                if (deeper) {
                    polygons.back().emplace_back();
                    if (!readIndices(json, &polygons.back().back())) return false;
                } else {
                    double index;
                    if (!json.number(&index) || index != std::floor(index)) return json.fail();
                    rings.back().push_back(static_cast<long>(index));
                }
            } while (json.peek() == ',' && json.take(','));
            return json.take(']');
        });
    });
    if (!ok) return false;
    if (!hasArcs || g.name.empty()) return true;  // a country without shape or name adds nothing
    if (type == "Polygon" && polygons.empty()) {
        g.polygons.push_back(std::move(rings));
    } else if (type == "MultiPolygon" && rings.empty()) {
        g.polygons = std::move(polygons);
    } else if (type != "Polygon" && type != "MultiPolygon") {
        return true;
    } else {
        return json.fail();
    }
    out->push_back(std::move(g));
    return true;
}

// The degrees east from one longitude to another, the short way round: -180 to 180.
double eastward(double from, double to) {
    const double d = std::remainder(to - from, 360.0);
    return d == -180 ? 180 : d;
}

// Whether the ring's edge from a to b crosses the meridian of the point north of it. An edge is
// taken the short way round, so that one from 179.9 to -180 degrees is a tenth of a degree long: the
// outlines of Russia and Fiji cross the 180th meridian so. A ray along the meridian to the north
// pole, unlike one along the parallel, ends, and no outline holds the north pole. A vertex on the
// meridian counts as east of it, so that two edges meeting there count once.
bool crossesNorth(const GeoPoint& a, const GeoPoint& b, const GeoPoint& p) {
    const double fromA = eastward(p.longitude, a.longitude);
    const double toB = fromA + eastward(a.longitude, b.longitude);
    if ((fromA >= 0) == (toB >= 0)) return false;
    const double at = a.latitude + (0 - fromA) * (b.latitude - a.latitude) / (toB - fromA);
    return at > p.latitude;
}

}  // namespace

double distanceKm(GeoPoint a, GeoPoint b) {
    const double toRadians = kPi / 180.0;
    const double dLat = (b.latitude - a.latitude) * toRadians, dLon = (b.longitude - a.longitude) * toRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * toRadians) *
                                                                   std::cos(b.latitude * toRadians) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

bool CountryOutlines::readFile(const std::string& file, std::string* error) {
    std::string text;
    if (!readWholeFile(file, &text, error)) return false;
    if (!read(text, error)) {
        *error = file + ": " + *error;
        return false;
    }
    return true;
}

bool CountryOutlines::read(std::string_view text, std::string* error) {
    Json json(text);
    // Raw as read: x (longitude) and y (latitude), quantized or in degrees.
    std::vector<std::vector<GeoPoint>> arcs;
    double scale[2] = {1, 1}, translate[2] = {0, 0};
    bool quantized = false, hasCountries = false;
    std::vector<Geometry> geometries;
    const auto pair = [&](double* out) {
        int n = 0;
        return json.array([&] { return n < 2 ? json.number(&out[n++]) : json.skip(); }) && n == 2;
    };
    const bool ok = json.object([&](const std::string& key) {
        if (key == "transform") {
            quantized = true;
            return json.object([&](const std::string& part) {
                if (part == "scale") return pair(scale);
                if (part == "translate") return pair(translate);
                return json.skip();
            });
        }
        if (key == "arcs") {
            return json.array([&] {
                arcs.emplace_back();
                return json.array([&] {
                    double xy[2];
                    if (!pair(xy)) return false;
                    arcs.back().push_back({xy[1], xy[0]});
                    return true;
                });
            });
        }
        if (key != "objects") return json.skip();
        return json.object([&](const std::string& name) {
            if (name != "countries") return json.skip();
            hasCountries = true;
            return json.object([&](const std::string& part) {
                if (part != "geometries") return json.skip();
                return json.array([&] { return readGeometry(json, &geometries); });
            });
        });
    });
    if (!ok || json.failed() || !json.atEnd()) {
        *error = "not a TopoJSON topology";
        return false;
    }
    if (!hasCountries || geometries.empty()) {
        *error = "the topology holds no countries";
        return false;
    }

    // Quantized arcs hold steps from the previous point; the transform gives degrees.
    if (quantized) {
        for (std::vector<GeoPoint>& arc : arcs) {
            double x = 0, y = 0;
            for (GeoPoint& p : arc) {
                x += p.longitude;
                y += p.latitude;
                p = {y * scale[1] + translate[1], x * scale[0] + translate[0]};
            }
        }
    }
    countries_.clear();
    for (const Geometry& g : geometries) {
        std::vector<Ring>& rings = countries_[g.name];
        for (const Rings& polygon : g.polygons) {
            for (const std::vector<long>& indices : polygon) {
                Ring ring;
                for (long index : indices) {
                    const bool backwards = index < 0;
                    const std::size_t arc = static_cast<std::size_t>(backwards ? ~index : index);
                    if (arc >= arcs.size()) {
                        *error = "a country names an arc that the topology lacks";
                        countries_.clear();
                        return false;
                    }
                    // Joined arcs share their end points.
                    const std::vector<GeoPoint>& points = arcs[arc];
                    const std::size_t skip = ring.points.empty() ? 0 : 1;
                    if (points.size() <= skip) continue;
                    if (backwards) {
                        ring.points.insert(ring.points.end(), points.rbegin() + skip, points.rend());
                    } else {
                        ring.points.insert(ring.points.end(), points.begin() + skip, points.end());
                    }
                }
                if (ring.points.size() < 3) continue;
                if (ring.points.front().latitude != ring.points.back().latitude ||
                    ring.points.front().longitude != ring.points.back().longitude) {
                    ring.points.push_back(ring.points.front());
                }
                ring.west = ring.east = ring.points[0].longitude;
                ring.south = ring.north = ring.points[0].latitude;
                for (const GeoPoint& p : ring.points) {
                    ring.west = std::min(ring.west, p.longitude);
                    ring.east = std::max(ring.east, p.longitude);
                    ring.south = std::min(ring.south, p.latitude);
                    ring.north = std::max(ring.north, p.latitude);
                }
                // A ring with an edge across the 180th meridian spans every longitude for the
                // tests' first look (a point at 180 degrees may lie on it where its points give -180).
                for (std::size_t i = 1; i < ring.points.size(); ++i) {
                    if (std::fabs(ring.points[i].longitude - ring.points[i - 1].longitude) > 180) {
                        ring.west = -180;
                        ring.east = 180;
                        break;
                    }
                }
                rings.push_back(std::move(ring));
            }
        }
    }
    return true;
}

std::vector<std::string> CountryOutlines::names() const {
    std::vector<std::string> out;
    for (const auto& [name, rings] : countries_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

bool CountryOutlines::contains(const std::string& name, GeoPoint point) const {
    const auto found = countries_.find(name);
    if (found == countries_.end()) return false;
    bool inside = false;  // even-odd over all rings, so holes count out
    for (const Ring& ring : found->second) {
        if (point.longitude < ring.west || point.longitude > ring.east || point.latitude < ring.south ||
            point.latitude > ring.north) {
            continue;
        }
        for (std::size_t i = 1; i < ring.points.size(); ++i) {
            if (crossesNorth(ring.points[i - 1], ring.points[i], point)) inside = !inside;
        }
    }
    return inside;
}

double CountryOutlines::distanceKm(const std::string& name, GeoPoint point, double limitKm) const {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const auto found = countries_.find(name);
    if (found == countries_.end()) return kInfinity;
    if (contains(name, point)) return 0;
    // In a plane around the point (east by the cosine of the latitude), which is close enough for
    // the few tens of km this is asked about.
    const double east = std::max(std::cos(point.latitude * kPi / 180.0), 1e-3) * kKmPerDegree;
    const double latitudeReach = limitKm / kKmPerDegree, longitudeReach = limitKm / east;
    const auto eastOf = [&](double longitude) {
        double d = longitude - point.longitude;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return d * east;
    };
    double best = kInfinity;
    for (const Ring& ring : found->second) {
        if (ring.south > point.latitude + latitudeReach || ring.north < point.latitude - latitudeReach) continue;
        if (longitudeReach < 180 && (point.longitude < ring.west || point.longitude > ring.east)) {
            // Degrees of longitude between the point and the ring's span, either way round.
            const double toWest = std::fmod(ring.west - point.longitude + 720, 360);
            const double fromEast = std::fmod(point.longitude - ring.east + 720, 360);
            if (std::min(toWest, fromEast) > longitudeReach) continue;
        }
        for (std::size_t i = 1; i < ring.points.size(); ++i) {
            const GeoPoint& a = ring.points[i - 1];
            const GeoPoint& b = ring.points[i];
            const double ax = eastOf(a.longitude), ay = (a.latitude - point.latitude) * kKmPerDegree;
            const double bx = eastOf(b.longitude), by = (b.latitude - point.latitude) * kKmPerDegree;
            if (std::fabs(ax - bx) > 180 * east) continue;  // an edge along the 180th meridian's far side
            const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
            const double t = length == 0 ? 0 : std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0);
            best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
        }
    }
    return best <= limitKm ? best : kInfinity;
}
