// The seven map projections, chosen by name, configured by named parameters in radians, each
// turning a geographic coordinate into unitless plane coordinates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/coordinate.h"

// The name that means no projection: longitude and latitude in radians are x and y.
extern const char* const kDirectViewName;

// The ellipsoid all projections use: only the ratio of the axes and internal radii matter.
constexpr double kSemiMajorAxis = 637816000.0;
constexpr double kSemiMinorAxis = 635677500.0;
// sqrt((a + b)(a - b)) / a.
double Eccentricity();

class Projection {
public:
    virtual ~Projection() = default;

    // The projection of that exact name (case-sensitive), or none for the direct view, the empty
    // name and every other text.
    static std::unique_ptr<Projection> Create(const std::string& name);
    // "Direct (Longitude; Latitude)" and the seven projection names, in menu order.
    static const std::vector<std::string>& Names();

    int ParameterCount() const { return static_cast<int>(parameterNames.size()); }
    // Parameter i's name, or the empty text outside 0..ParameterCount()-1.
    std::string ParameterName(int i) const;
    // Sets a parameter by name (value in radians); false for a name this projection lacks or a
    // value it refuses.
    virtual bool SetParameter(const std::string& name, double value);
    // False while the parameters set so far leave the projection without a defined output
    // (Bonne without an accepted standard parallel, Lambert whose cone constant is 0).
    virtual bool IsValid() const { return true; }
    // The name it was created by.
    virtual std::string Name() const = 0;

    virtual XYPoint Project(const Coordinate& c) = 0;
    // No projection can be inverted: these always answer -400 and -100, which the display takes
    // as "not in the direct view".
    virtual double InverseX(int deviceX, double offset, double scale) const;
    virtual double InverseY(int deviceY, double offset, double scale) const;

    double CentralMeridian() const { return centralMeridian; }
    // The longitude difference to the central meridian brought into [-pi, pi).
    double LongitudeDelta(double longitude) const;
    // a with the sign of b (b >= 0 counts as positive).
    static double SignOf(double a, double b);

protected:
    explicit Projection(std::vector<std::string> names) : parameterNames(std::move(names)) {}

    std::vector<std::string> parameterNames;
    double centralMeridian = 0.0;
};

// Mercator on the ellipsoid.
class NormalMercator : public Projection {
public:
    NormalMercator();
    std::string Name() const override { return "NormalMercator"; }
    XYPoint Project(const Coordinate& c) override;
};

// Polar stereographic on the ellipsoid; the hemisphere of the first point projected picks the
// north or the south polar aspect for good.
class NormalStereographic : public Projection {
public:
    NormalStereographic();
    std::string Name() const override { return "Normal Stereographic"; }
    XYPoint Project(const Coordinate& c) override;

private:
    double k;
    double signedK = 0.0;
};

// Stereographic on the sphere of the ellipsoid's Gaussian radius at the central latitude.
class ObliqueStereographic : public Projection {
public:
    ObliqueStereographic();
    std::string Name() const override { return "Oblique Stereographic"; }
    bool SetParameter(const std::string& name, double value) override;
    XYPoint Project(const Coordinate& c) override;
    double CentralLatitude() const { return centralLatitude; }

private:
    void ComputeConstants();
    double centralLatitude = 0.0;
    double sinCentralLatitude = 0.0;
    double cosCentralLatitude = 1.0;
    double sphereRadius = 0.0;
};

// Goode's homolosine, uninterrupted, on a sphere.
class Homolosine : public Projection {
public:
    Homolosine();
    std::string Name() const override { return "Homolosine"; }
    XYPoint Project(const Coordinate& c) override;
    // The root of 2 theta + sin 2 theta = q.
    static double SolveMollweide(double q);

private:
    double sphereRadius;
};

// Polyconic on the unit sphere, origin on the equator.
class Polyconic : public Projection {
public:
    Polyconic();
    std::string Name() const override { return "Polyconic"; }
    XYPoint Project(const Coordinate& c) override;
};

// Bonne on the unit sphere.
class Bonne : public Projection {
public:
    Bonne();
    std::string Name() const override { return "Bonne"; }
    bool SetParameter(const std::string& name, double value) override;
    bool IsValid() const override;
    XYPoint Project(const Coordinate& c) override;
    double StandardParallel() const { return standardParallel; }

private:
    double standardParallel = 0.0;
    double cotStandardParallel = 0.0;
    bool hasCotangent = false;
};

// Lambert conformal conic with two standard parallels on the ellipsoid of unit semi-major axis.
class Lambert : public Projection {
public:
    Lambert();
    std::string Name() const override { return "Lambert's Conformal Conic"; }
    bool SetParameter(const std::string& name, double value) override;
    bool IsValid() const override;
    XYPoint Project(const Coordinate& c) override;
    double ConeConstant() const { return n; }

private:
    void ComputeConstants();
    double standardParallel1 = 0.0;
    double standardParallel2 = 0.0;
    double rho0 = 0.0;
    double n = 0.0;
    double F = 0.0;
};
