// The seven map projections.
#include "map/projection.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Bonne and Lambert return this for both coordinates while their parameters are unusable, so the
// result cannot be mistaken for a point.
constexpr double kNotDefined = std::numeric_limits<double>::quiet_NaN();

// SetParameter matches these names exactly. The order in each constructor's list matters too,
// because the classes refer to their second and third parameter by position.
const std::string kCentralMeridian = "Central Meridian";
const std::string kCentralLatitude = "Central Latitude";
const std::string kStandardParallel = "Standard Parallel";
const std::string kStandardParallel1 = "Standard Parallel 1";
const std::string kStandardParallel2 = "Standard Parallel 2";

double SquaredEccentricity() {
    const double e = Eccentricity();
    return e * e;
}

} // namespace

const char* const kDirectViewName = "Direct (Longitude; Latitude)";

double Eccentricity() {
    // Equals sqrt(a * a - b * b) / a. The product of sum and difference avoids subtracting two
    // nearly equal squares, which would cost digits.
    static const double e =
        std::sqrt((kSemiMajorAxis + kSemiMinorAxis) * (kSemiMajorAxis - kSemiMinorAxis)) /
        kSemiMajorAxis;
    return e;
}

// ---------------------------------------------------------------------------------------------
// Projection

const std::vector<std::string>& Projection::Names() {
    static const std::vector<std::string> names = {
        kDirectViewName, "NormalMercator", "Normal Stereographic", "Oblique Stereographic",
        "Homolosine",    "Polyconic",      "Bonne",                "Lambert's Conformal Conic"};
    return names;
}

// The name must match to the letter, blanks included. The direct view is listed in Names but has
// no class, so it gives a null pointer just as an unknown name does.
std::unique_ptr<Projection> Projection::Create(const std::string& name) {
    if (name == "NormalMercator") return std::make_unique<NormalMercator>();
    if (name == "Normal Stereographic") return std::make_unique<NormalStereographic>();
    if (name == "Oblique Stereographic") return std::make_unique<ObliqueStereographic>();
    if (name == "Homolosine") return std::make_unique<Homolosine>();
    if (name == "Polyconic") return std::make_unique<Polyconic>();
    if (name == "Bonne") return std::make_unique<Bonne>();
    if (name == "Lambert's Conformal Conic") return std::make_unique<Lambert>();
    return nullptr;
}

std::string Projection::ParameterName(int i) const {
    if (i < 0 || i >= ParameterCount()) return std::string();
    return parameterNames[static_cast<std::size_t>(i)];
}

bool Projection::SetParameter(const std::string& name, double value) {
    // Each constructor puts the central meridian first in its list, so this one test serves all
    // the classes; those with more parameters call it before they look at their own.
    if (name != parameterNames.front()) return false;
    centralMeridian = value;
    return true;
}

double Projection::InverseX(int, double, double) const { return -400.0; }
double Projection::InverseY(int, double, double) const { return -100.0; }

double Projection::LongitudeDelta(double longitude) const {
    // Wraps the difference into -pi up to, but not including, pi, so points across the date line
    // stay together: 170 degrees seen from a meridian of -170 gives 340 + 900 = 1240, modulo 360
    // is 160, less 180 is -20. fmod keeps the sign of its first argument, so the difference must
    // not fall below -5 pi.
    return std::fmod(longitude - centralMeridian + 5.0 * kPi, 2.0 * kPi) - kPi;
}

// For b of 0 or more, a comes back as it is, not as its magnitude, so a has to be non-negative for
// the result to carry the sign of b. Zero counts as positive.
double Projection::SignOf(double a, double b) { return b >= 0.0 ? a : -std::fabs(a); }

// ---------------------------------------------------------------------------------------------
// NormalMercator

NormalMercator::NormalMercator() : Projection({kCentralMeridian}) {}

XYPoint NormalMercator::Project(const Coordinate& c) {
    const double s = std::sin(c.Latitude());
    // At a sine of 1 the first quotient below would divide by zero, and at -1 its logarithm would
    // be that of zero.
    if (std::fabs(s) >= 1.0) return XYPoint(0.0, 0.0);
    const double e = Eccentricity();
    const double y =
        0.5 * (std::log((1.0 + s) / (1.0 - s)) + e * std::log((1.0 - e * s) / (1.0 + e * s)));
    // Both coordinates are free of any axis length, x being an angle in radians. With an
    // eccentricity of 0, latitude 45 degrees would give y = 0.881.
    return XYPoint(LongitudeDelta(c.Longitude()), y);
}

// ---------------------------------------------------------------------------------------------
// NormalStereographic

NormalStereographic::NormalStereographic() : Projection({kCentralMeridian}) {
    const double e = Eccentricity();
    k = 2.0 * kSemiMajorAxis / std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
}

XYPoint NormalStereographic::Project(const Coordinate& c) {
    const double phi = c.Latitude();
    // The first point projected settles the hemisphere: the sign of its latitude goes into signedK
    // and stays for the points after it, which keeps one orientation throughout. A value of 0
    // means not yet settled.
    if (signedK == 0.0) signedK = SignOf(k, phi);
    const double e = Eccentricity();
    const double s = std::fabs(std::sin(phi));
    // The absolute sine makes t measure the distance from the nearer pole: 0 at the pole, 1 at the
    // equator.
    const double t = std::sqrt(((1.0 - s) / (1.0 + s)) * std::pow((1.0 + e * s) / (1.0 - e * s), e));
    const double dl = LongitudeDelta(c.Longitude());
    // The cosine is in x, so the central meridian runs along the positive x axis.
    return XYPoint(k * t * std::cos(dl), signedK * t * std::sin(dl));
}

// ---------------------------------------------------------------------------------------------
// ObliqueStereographic

ObliqueStereographic::ObliqueStereographic() : Projection({kCentralMeridian, kCentralLatitude}) {
    ComputeConstants();
}

void ObliqueStereographic::ComputeConstants() {
    sinCentralLatitude = std::sin(centralLatitude);
    cosCentralLatitude = std::cos(centralLatitude);
    // This is the geometric mean of the ellipsoid's two radii of curvature at the central
    // latitude. It changes with that latitude, so SetParameter must compute the constants again
    // after storing a new one.
    sphereRadius = kSemiMinorAxis / (1.0 - SquaredEccentricity() * sinCentralLatitude * sinCentralLatitude);
}

bool ObliqueStereographic::SetParameter(const std::string& name, double value) {
    if (Projection::SetParameter(name, value)) return true;
    if (name != parameterNames[1]) return false;
    centralLatitude = value;
    ComputeConstants();
    return true;
}

XYPoint ObliqueStereographic::Project(const Coordinate& c) {
    const double phi = c.Latitude();
    const double dl = LongitudeDelta(c.Longitude());
    // d is 1 plus the cosine of the angular distance from the centre: 2 at the centre, where q
    // equals the sphere radius, and 1 at 90 degrees, where q is twice that.
    const double d = 1.0 + sinCentralLatitude * std::sin(phi) + cosCentralLatitude * std::cos(phi) * std::cos(dl);
    const double q = 2.0 * sphereRadius / d; // infinite at the antipode of the centre
    return XYPoint(q * std::cos(phi) * std::sin(dl),
                   q * (cosCentralLatitude * std::sin(phi) - sinCentralLatitude * std::cos(phi) * std::cos(dl)));
}

// ---------------------------------------------------------------------------------------------
// Homolosine

Homolosine::Homolosine() : Projection({kCentralMeridian}) {
    sphereRadius = (2.0 * kSemiMajorAxis + kSemiMinorAxis) / 3.0;
}

// Solves 2 theta + sin(2 theta) = q for theta by the secant method, with q from -pi to pi. The
// linear formulas give two starting values near the root: for latitude 45 degrees q is 2.221, a is
// 0.680 and b is 0.640, while the root is about 0.634. Close to a pole, theta = pi/2 - x turns the
// equation into pi - q = 2x - sin(2x), nearly (2x)^3 / 6, which is solved for x directly.
double Homolosine::SolveMollweide(double q) {
    const double magnitude = std::fabs(q);
    double a;
    double b;
    if (magnitude <= 2.57) {
        a = 0.306 * q;
        b = a - SignOf(0.04, q);
    } else if (magnitude <= 3.141442653589793) {
        a = 1.29 * q - SignOf(2.59, q);
        b = a - SignOf(0.17, q);
    } else {
        // Next to the poles the series solution is exact enough and the secant would stall.
        return SignOf(kPi / 2.0 - 0.5 * std::cbrt(6.0 * std::fabs(kPi - magnitude)), q);
    }
    auto f = [q](double theta) { return 2.0 * theta + std::sin(2.0 * theta) - q; };
    double c = b;
    for (int i = 0; i < 20; ++i) {
        const double fa = f(a);
        const double fb = f(b);
        if (fb == fa) return b; // converged to the last bit: the secant has no slope left
        c = (a * fb - b * fa) / (fb - fa);
        if (std::fabs(c - b) <= 2e-7) return c;
        a = b;
        b = c;
    }
    // After 20 steps without reaching the tolerance the last estimate is returned.
    return c;
}

XYPoint Homolosine::Project(const Coordinate& c) {
    const double phi = c.Latitude();
    const double dl = LongitudeDelta(c.Longitude());
    const double R = sphereRadius;
    // The latitude in radians, about 40.7 degrees, where the sinusoidal and the Mollweide
    // parallels have the same length. Below it the sinusoidal formula applies, above it
    // Mollweide's.
    constexpr double phiM = 0.71098;
    if (std::fabs(phi) <= phiM) return XYPoint(R * dl * std::cos(phi), R * phi);
    const double Rm = std::sqrt(2.0) * R;
    const double cx = 2.0 * Rm / kPi;
    // The shift that joins the two parts: the same for every point, so solved once.
    static const double joinTheta = SolveMollweide(kPi * std::sin(phiM));
    // The amount by which Mollweide's y exceeds the sinusoidal y at the joining latitude. Taking
    // it off with the sign of the latitude lets the two parts meet in both hemispheres.
    const double d = Rm * std::sin(joinTheta) - R * phiM;
    const double theta = SolveMollweide(kPi * std::sin(phi));
    return XYPoint(cx * dl * std::cos(theta), Rm * std::sin(theta) - SignOf(d, phi));
}

// ---------------------------------------------------------------------------------------------
// Polyconic

Polyconic::Polyconic() : Projection({kCentralMeridian}) {}

XYPoint Polyconic::Project(const Coordinate& c) {
    const double phi = c.Latitude();
    const double dl = LongitudeDelta(c.Longitude());
    // The cotangent has no value at the equator; the limit of the formulas there is a straight
    // line with x = dl.
    if (phi == 0.0) return XYPoint(dl, 0.0);
    const double e = dl * std::sin(phi);
    const double cot = std::cos(phi) / std::sin(phi);
    return XYPoint(cot * std::sin(e), phi + cot * (1.0 - std::cos(e)));
}

// ---------------------------------------------------------------------------------------------
// Bonne

Bonne::Bonne() : Projection({kCentralMeridian, kStandardParallel}) {}

bool Bonne::SetParameter(const std::string& name, double value) {
    if (Projection::SetParameter(name, value)) return true;
    if (name != parameterNames[1]) return false;
    standardParallel = value;
    // The cotangent has a pole at 0, so the equator is refused as standard parallel before the
    // division.
    if (std::fabs(value) < 1e-20) return false;
    cotStandardParallel = std::cos(value) / std::sin(value);
    hasCotangent = true;
    return true;
}

// The bound of pi/2 also shuts out stored values that are no latitude, such as -100.
bool Bonne::IsValid() const {
    // A refused parallel stays stored beside the previous cotangent: that pair is not usable.
    return hasCotangent && std::fabs(standardParallel) >= 1e-20 && std::fabs(standardParallel) <= kPi / 2.0;
}

XYPoint Bonne::Project(const Coordinate& c) {
    if (!IsValid()) return XYPoint(kNotDefined, kNotDefined);
    const double phi = c.Latitude();
    const double dl = LongitudeDelta(c.Longitude());
    // The distance from the common centre of the parallels. On the standard parallel it equals the
    // cotangent, so y is 0 there on the central meridian.
    const double rho = cotStandardParallel + standardParallel - phi;
    // At that common centre the angle no longer matters, and 0 avoids the division.
    const double e = std::fabs(rho) >= 1e-20 ? dl * std::cos(phi) / rho : 0.0;
    return XYPoint(rho * std::sin(e), cotStandardParallel - rho * std::cos(e));
}

// ---------------------------------------------------------------------------------------------
// Lambert

namespace {

double LambertM(double phi) {
    const double s = std::sin(phi);
    // The radius of the parallel in units of the semi-major axis: 1 at the equator, about 0 at a
    // pole.
    return std::cos(phi) / std::sqrt(1.0 - SquaredEccentricity() * s * s);
}

// The square of the conformal t, from the sine of a latitude.
double LambertT(double s) {
    const double e = Eccentricity();
    return ((1.0 - s) / (1.0 + s)) * std::pow((1.0 + e * s) / (1.0 - e * s), e);
}

} // namespace

Lambert::Lambert() : Projection({kCentralMeridian, kStandardParallel1, kStandardParallel2}) {}

bool Lambert::SetParameter(const std::string& name, double value) {
    if (Projection::SetParameter(name, value)) return true;
    if (name == parameterNames[1]) {
        standardParallel1 = value;
    } else if (name == parameterNames[2]) {
        standardParallel2 = value;
    } else {
        return false;
    }
    // Runs after each parallel, so between the two calls the constants mix the new value with the
    // earlier other one. Set both before projecting.
    ComputeConstants();
    return true;
}

void Lambert::ComputeConstants() {
    const double t1 = LambertT(std::sin(standardParallel1));
    const double t2 = LambertT(std::sin(standardParallel2));
    const double m1 = LambertM(standardParallel1);
    // With equal parallels the quotient below would be 0 / 0; the cone then touches the ellipsoid
    // at one parallel and n is its sine.
    if (std::fabs(t1 - t2) <= 1e-20) {
        n = std::sin(standardParallel1);
    } else {
        n = std::log(m1 / LambertM(standardParallel2)) / (0.5 * std::log(t1 / t2));
    }
    // LambertT returns a square, hence n / 2. Parallels of 30 and -30 degrees give n = 0 and an
    // infinite F, which IsValid rejects.
    F = m1 / (n * std::pow(t1, n / 2.0));
    // n serves here as the sine of the latitude of origin: a point at that latitude on the central
    // meridian gets y = 0.
    rho0 = F * std::pow(LambertT(n), n / 2.0);
}

bool Lambert::IsValid() const {
    constexpr double halfPi = kPi / 2.0;
    return std::fabs(standardParallel1) < halfPi && std::fabs(standardParallel2) < halfPi &&
           std::isfinite(n) && std::fabs(n) > 1e-12 && std::isfinite(F) && std::isfinite(rho0);
}

XYPoint Lambert::Project(const Coordinate& c) {
    if (!IsValid()) return XYPoint(kNotDefined, kNotDefined);
    // The cone's opening shrinks the angle: with n = 0.5, a point 90 degrees from the central
    // meridian is drawn at 45 degrees.
    const double theta = n * LongitudeDelta(c.Longitude());
    const double rho = F * std::pow(LambertT(std::sin(c.Latitude())), n / 2.0);
    return XYPoint(rho * std::sin(theta), rho0 - rho * std::cos(theta));
}
