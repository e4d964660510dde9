// Geographic positions of the map component: plain x/y pairs, and coordinates in radians that
// keep the device point of their last projection.
#pragma once

#include "platform/dc.h"

// Degrees to radians, the one factor every reader of map files uses.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The device point that marks a position outside the view window.
constexpr fw::Point kOutsideView{-1, -1};

// Outside the view when either component is -1.
inline bool IsOutsideView(const fw::Point& p) { return p.x == -1 || p.y == -1; }

// A pair of values: a longitude and a latitude in radians, or a projected x and y.
class XYPoint {
public:
    XYPoint() = default;
    XYPoint(double x, double y) : x(x), y(y) {}
    double X() const { return x; }
    double Y() const { return y; }
    void Set(double newX, double newY) { x = newX; y = newY; }

protected:
    double x = 0.0;
    double y = 0.0;
};

// A geographic position (x longitude, y latitude, radians) with the device point it had at the
// last projection; (0, 0) until it is projected.
class Coordinate : public XYPoint {
public:
    Coordinate() = default;
    // Latitude first. With radians false both values are degrees.
    Coordinate(double latitude, double longitude, bool radians) { Set(latitude, longitude, radians); }

    void Set(double latitude, double longitude, bool radians) {
        const double factor = radians ? 1.0 : kRadiansPerDegree;
        XYPoint::Set(longitude * factor, latitude * factor);
        screenPoint = fw::Point{0, 0};
    }
    double Longitude() const { return x; }
    double Latitude() const { return y; }
    void SetScreenPoint(const fw::Point& p) { screenPoint = p; }
    const fw::Point& ScreenPoint() const { return screenPoint; }

private:
    fw::Point screenPoint{0, 0};
};
