// The transformation of one map display.
#include "map/transformation.h"

#include <cmath>
#include <limits>

// Turns geographic coordinates into device points for one display. Forward tests the window,
// projects through ProjectXY, then applies offset and scale; SetWindow has to come first, as the
// initial window is the single point 0, 0. A projection sits in a current or a parked slot, each
// with a flag telling whether it is deleted here, and SetDirect moves it between them.
Transformation::~Transformation() {
    DropCurrent();
    DropParked();
}

void Transformation::DropCurrent() {
    if (ownsProjection) delete projection;
    projection = nullptr;
    ownsProjection = false;
}

void Transformation::DropParked() {
    if (ownsParked) delete parkedProjection;
    parkedProjection = nullptr;
    ownsParked = false;
}

int Transformation::SetProjection(const std::string& name) {
    DropCurrent();
    // The old projection is already gone here, so a name that Create does not know leaves the
    // direct view in use.
    std::unique_ptr<Projection> created = Projection::Create(name);
    if (!created) return -1;
    projection = created.release();
    ownsProjection = true;
    projectionName = name;
    return projection->ParameterCount();
}

// The caller keeps p alive while it is used here. It must not be the owned current projection,
// which DropCurrent deletes first.
void Transformation::SetProjection(Projection* p) {
    DropCurrent();
    projection = p;
    ownsProjection = false;
}

bool Transformation::IsProjected() const {
    if (!projection) return false;
    return projectionName != kDirectViewName;
}

std::string Transformation::ParameterName(int i) const {
    return projection ? projection->ParameterName(i) : std::string();
}

bool Transformation::SetParameter(const std::string& name, double value) {
    return projection ? projection->SetParameter(name, value) : false;
}

void Transformation::SetDirect(bool projected) {
    if (!projected && projection) {
        // An earlier projection can still be parked if SetProjection ran since; it is released
        // before its slot is overwritten.
        DropParked();
        parkedProjection = projection;
        ownsParked = ownsProjection;
        projection = nullptr;
        ownsProjection = false;
    } else if (projected && !projection && parkedProjection) {
        projection = parkedProjection;
        ownsProjection = ownsParked;
        parkedProjection = nullptr;
        ownsParked = false;
    }
}

void Transformation::SetScale(double newXOffset, double newYOffset, double newScale) {
    xOffset = newXOffset;
    yOffset = newYOffset;
    scale = newScale;
}

void Transformation::SetWindow(double newWest, double newEast, double newNorth, double newSouth) {
    west = newWest * kRadiansPerDegree;
    east = newEast * kRadiansPerDegree;
    north = newNorth * kRadiansPerDegree;
    south = newSouth * kRadiansPerDegree;
}

bool Transformation::IsInside(const Coordinate& c) const {
    const double x = c.Longitude();
    const double y = c.Latitude();
    return west <= x && x <= east && south <= y && y <= north;
}

XYPoint Transformation::ProjectXY(const Coordinate& c) const {
    if (projection) return projection->Project(c);
    return XYPoint(c.Longitude(), c.Latitude());
}

namespace {

// Truncates toward zero; false for values that have no int32 (infinite, not a number, too big).
bool ToDevice(double value, int& out) {
    constexpr double limit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // Tested before the cast, because converting a double outside int's range is undefined.
    // 2147483647.9 passes and truncates to 2147483647.
    if (!std::isfinite(value) || value >= limit + 1.0 || value <= -limit - 1.0) return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

fw::Point Transformation::Forward(const Coordinate& c) const {
    if (!IsInside(c)) return kOutsideView;
    const XYPoint p = ProjectXY(c);
    fw::Point device;
    // With a positive scale, device y falls as projected y rises. Offsets 0.5 and 1.0 and scale
    // 100 take (0.75, 0.25) to (25, 75).
    if (!ToDevice((p.X() - xOffset) * scale, device.x) || !ToDevice((yOffset - p.Y()) * scale, device.y)) {
        return kOutsideView;
    }
    return device;
}

double Transformation::InverseX(int deviceX, double offset, double byScale) const {
    if (projection) return projection->InverseX(deviceX, offset, byScale);
    // The offset is added in degrees, after the conversion: 100 device units at scale 100 are 1
    // radian, about 57.3 degrees.
    return deviceX / byScale * kDegreesPerRadian + offset;
}

double Transformation::InverseY(int deviceY, double offset, double byScale) const {
    if (projection) return projection->InverseY(deviceY, offset, byScale);
    return offset - deviceY / byScale * kDegreesPerRadian;
}
