// The transformation of one map display: projection (or the direct view), offset and scale into
// device units, and the geographic window outside of which nothing is drawn.
#pragma once

#include <memory>
#include <string>

#include "map/coordinate.h"
#include "map/projection.h"

class Transformation {
public:
    Transformation() = default;
    ~Transformation();
    Transformation(const Transformation&) = delete;
    Transformation& operator=(const Transformation&) = delete;

    // Creates and owns the projection of that name; answers its parameter count, or -1 (no
    // projection in use, name kept) for the direct view and for unknown names.
    int SetProjection(const std::string& name);
    // Uses a projection that stays its owner's (may be none).
    void SetProjection(Projection* p);
    const std::string& ProjectionName() const { return projectionName; }
    Projection* GetProjection() const { return projection; }
    bool IsProjected() const;
    std::string ParameterName(int i) const;
    bool SetParameter(const std::string& name, double value);
    // false parks the projection and forces the direct view; true brings a parked one back.
    void SetDirect(bool projected);

    void SetScale(double xOffset, double yOffset, double scale);
    // Degrees; kept in radians.
    void SetWindow(double west, double east, double north, double south);
    double XOffset() const { return xOffset; }
    double YOffset() const { return yOffset; }
    double Scale() const { return scale; }

    // Inside the geographic window, edges included.
    bool IsInside(const Coordinate& c) const;
    // The projected position; the coordinate's own radians without projection.
    XYPoint ProjectXY(const Coordinate& c) const;
    // The device point, or (-1, -1) outside the window and for positions that have no finite
    // device point (singular points of a projection, degenerate scales).
    fw::Point Forward(const Coordinate& c) const;

    // Degrees under a device position in the direct view; -400 / -100 under any projection.
    double InverseX(int deviceX, double offset, double scale) const;
    double InverseY(int deviceY, double offset, double scale) const;

private:
    void DropCurrent();
    void DropParked();

    std::string projectionName;
    Projection* projection = nullptr;
    Projection* parkedProjection = nullptr;
    bool ownsProjection = false;
    bool ownsParked = false;
    double xOffset = 0.0;
    double yOffset = 0.0;
    double scale = 1.0;
    double west = 0.0;
    double east = 0.0;
    double north = 0.0;
    double south = 0.0;
};
