// The countries' outlines of a world-atlas TopoJSON file (objects.countries, each country by its
// properties.name), and where a point lies against them: inside, or how far from the nearest edge.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct GeoPoint {
    double latitude = 0, longitude = 0;  // degrees, south and west negative
};

// Great-circle distance in km on a sphere of the earth's mean radius.
double distanceKm(GeoPoint a, GeoPoint b);

class CountryOutlines {
public:
    // Reads a TopoJSON topology (quantized or not); false with *error when the text is not one or
    // has no countries.
    bool readFile(const std::string& file, std::string* error);
    bool read(std::string_view json, std::string* error);

    bool has(const std::string& name) const { return countries_.count(name) != 0; }
    std::vector<std::string> names() const;

    // Whether the point lies inside the country's outline (any of its polygons, holes left out); an
    // edge across the 180th meridian (from 179.9 to -180 degrees) is taken the short way round.
    bool contains(const std::string& name, GeoPoint point) const;
    // The distance in km from the point to the country's outline, 0 inside; a figure above
    // limitKm (the search stops there) or an unknown country give infinity.
    double distanceKm(const std::string& name, GeoPoint point, double limitKm) const;

private:
    struct Ring {
        double west, east, south, north;
        std::vector<GeoPoint> points;  // closed: the last point repeats the first
    };
    std::unordered_map<std::string, std::vector<Ring>> countries_;
};
