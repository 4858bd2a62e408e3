#include "mathlib/zul_mathalign.h"

#include "mathlib/zul_mathangles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The last series term taken is below this (metres); the terms fall so fast that the
// error left is far smaller still. Reached within nine terms up to about 3.5 radians
// of turn from the straight, as the road model's spirals are.
constexpr double kSeriesTolerance = 1e-5;
// Tangents closer to parallel than this meet too far away to be a PI.
constexpr double kParallel = 1e-12;

double Radians(double degrees) { return zul_math::DegreesToRadians(degrees, true); }
double Degrees(double radians) { return zul_math::RadiansToDegrees(radians, true); }

bool Finite(double a, double b = 0.0, double c = 0.0) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// Sum of the alternating series u * sum (-1)^k theta^(2k + first) / ((4k + 2 first + 1) (2k + first)!),
// which gives x (first 0) and y (first 1) of the clothoid.
bool SpiralSeries(double u, double b, double tolerance, int first, double& sum) {
    const double t = u * u * u * u / (b * b);
    double term = first == 0 ? u : u * u * u / b;
    sum = term / (2 * first + 1);
    double sign = -1.0;
    for (int i = 2 + first; i <= 18 + first; i += 2) {
        const double divisor = 2 * i + 1;
        term = term * t / (i * (i - 1));
        sum += sign * term / divisor;
        sign = -sign;
        if (std::fabs(term / divisor) < tolerance) return true;
    }
    return false;
}

// The series is odd in u: behind the zero-curvature point the clothoid is the
// same curve turned half a turn.
bool SignedSpiralDeltas(double u, double b, double& x, double& y) {
    if (!zul_math::SpiralDeltas(std::fabs(u), b, kSeriesTolerance, x, y)) return false;
    if (u < 0.0) {
        x = -x;
        y = -y;
    }
    return true;
}

// The full clothoid behind a spiral: its curvature is c times the distance u from
// its zero-curvature point, the spiral starts at u0.
struct TClothoid {
    double c, u0, b;
};

TClothoid ClothoidOf(double length, double startCurvature, double endCurvature) {
    const double c = (endCurvature - startCurvature) / length;
    return {c, startCurvature / c, 2.0 / std::fabs(c)};
}

// Offset along the start tangent and to its right after `length` on a curve whose
// curvature starts at k0 and changes by dk per metre: the integral of the direction
// by five-point Gauss-Legendre over panels short and straight enough to be exact.
void IntegrateDirection(double k0, double dk, double length, double& along, double& right) {
    static const double kNodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                     0.9061798459386640};
    static const double kWeights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                       0.4786286704993665, 0.2369268850561891};
    const double turn = std::fabs(k0 * length) + std::fabs(dk * length * length / 2.0);
    const int panels = static_cast<int>(std::min(100000.0, std::ceil(std::max({1.0, turn / 0.05, std::fabs(length) / 20.0}))));
    const double h = length / panels;
    along = right = 0.0;
    for (int p = 0; p < panels; ++p) {
        const double mid = (p + 0.5) * h;
        for (int i = 0; i < 5; ++i) {
            const double t = mid + kNodes[i] * h / 2.0;
            const double phi = k0 * t + dk * t * t / 2.0;
            along += kWeights[i] * std::cos(phi) * h / 2.0;
            right += kWeights[i] * std::sin(phi) * h / 2.0;
        }
    }
}

} // namespace

namespace zul_math {

bool SpiralDeltas(double u, double b, double tolerance, double& x, double& y) {
    if (SpiralSeries(u, b, tolerance, 0, x) && SpiralSeries(u, b, tolerance, 1, y)) return true;
    x = y = kNaN;
    return false;
}

} // namespace zul_math

const MathClassName CMathAlignElement::kClassName = L"CMathAlignElement";
const MathClassName CMathAlntHeSegment::kClassName = L"CMathAlntHeSegment";
const MathClassName CMathAlntHeArc::kClassName = L"CMathAlntHeArc";
const MathClassName CMathAlntHeSpiral::kClassName = L"CMathAlntHeSpiral";
const MathClassName CMathAlntHeIp::kClassName = L"CMathAlntHeIp";

void* CMathAlignElement::castByClassName(MathClassName name) {
    return name == kClassName ? this : nullptr;
}

bool CMathAlignElement::SetStart(double north, double east, double directionDegrees) {
    if (!Finite(north, east, directionDegrees)) return false;
    m_startNorth = north;
    m_startEast = east;
    m_startDirection = directionDegrees;
    return true;
}

bool CMathAlignElement::SetAzimuth(double directionDegrees) {
    if (!SetStart(m_startNorth, m_startEast, directionDegrees)) return false;
    m_hasAzimuth = true;
    return true;
}

double CMathAlignElement::RadiusAt(double length) const {
    if (!m_hasShape || !std::isfinite(length)) return kNaN;
    double k = m_startCurvature;
    if (m_length > 0.0) k += (m_endCurvature - m_startCurvature) * length / m_length;
    return k == 0.0 ? kNaN : 1.0 / k;
}

bool CMathAlignElement::StationOffset(double north, double east, double& length, double& offset) const {
    if (!m_hasShape || !Finite(north, east)) return false;
    // Newton steps along the tangent: the along-tangent distance of the point from the
    // foot guess is the next correction; curvature makes it converge within a few steps.
    double s = m_length / 2.0;
    for (int i = 0; i < 50; ++i) {
        double n, e, degrees;
        if (!PointAtLength(s, n, e) || !DirectionAt(s, degrees)) return false;
        const double a = Radians(degrees);
        const double dn = north - n, de = east - e;
        const double along = dn * std::cos(a) + de * std::sin(a);
        if (std::fabs(along) < 1e-10) {
            length = s;
            offset = -dn * std::sin(a) + de * std::cos(a);
            return true;
        }
        s += along;
    }
    return false;
}

bool CMathAlignElement::SetShape(double length, double startCurvature, double endCurvature) {
    if (!Finite(length, startCurvature, endCurvature) || length < 0.0) return false;
    m_length = length;
    m_startCurvature = startCurvature;
    m_endCurvature = endCurvature;
    m_hasShape = true;
    return true;
}

CMathAngle CMathAlignElement::GetStartDirection() const {
    CMathAngle angle;
    if (m_hasShape) angle.SetDegrees(math_normalise_angle(m_startDirection));
    return angle;
}

CMathAngle CMathAlignElement::GetEndDirection() const {
    CMathAngle angle;
    double degrees;
    if (DirectionAt(m_length, degrees)) angle.SetDegrees(degrees);
    return angle;
}

double CMathAlignElement::GetDeflection() const {
    if (!m_hasShape) return kNaN;
    return Degrees((m_startCurvature + m_endCurvature) / 2.0 * m_length);
}

bool CMathAlignElement::DirectionAt(double length, double& degrees) const {
    if (!m_hasShape || !std::isfinite(length)) return false;
    double turn = m_startCurvature * length;
    if (m_length > 0.0) turn += (m_endCurvature - m_startCurvature) * length * length / (2.0 * m_length);
    degrees = math_normalise_angle(m_startDirection + Degrees(turn));
    return true;
}

void CMathAlignElement::ToPlan(double along, double right, double& north, double& east) const {
    const double a = Radians(m_startDirection);
    north = m_startNorth + along * std::cos(a) - right * std::sin(a);
    east = m_startEast + along * std::sin(a) + right * std::cos(a);
}

bool CMathAlignElement::PointAtLength(double length, double& north, double& east) const {
    double along, right;
    if (!m_hasShape || !std::isfinite(length) || !LocalOffset(length, along, right)) return false;
    ToPlan(along, right, north, east);
    return true;
}

bool CMathAlignElement::Solve(double& endNorth, double& endEast) const {
    return PointAtLength(m_length, endNorth, endEast);
}

bool CMathAlignElement::GetPI(double& north, double& east) const {
    double endNorth, endEast, endDirection;
    if (!Solve(endNorth, endEast) || !DirectionAt(m_length, endDirection)) return false;
    const double a0 = Radians(m_startDirection), a1 = Radians(endDirection);
    const double n0 = std::cos(a0), e0 = std::sin(a0), n1 = std::cos(a1), e1 = std::sin(a1);
    const double dn = endNorth - m_startNorth, de = endEast - m_startEast;
    // start + t * d0 = end - s * d1, with both t and s ahead of their point.
    const double cross = n0 * e1 - e0 * n1;
    if (std::fabs(cross) < kParallel) return false;
    const double t = (dn * e1 - de * n1) / cross;
    const double s = (n0 * de - e0 * dn) / cross;
    if (!(t > 0.0 && s > 0.0)) return false;
    north = m_startNorth + t * n0;
    east = m_startEast + t * e0;
    return true;
}

CMathAlntHeSegment::CMathAlntHeSegment() { SetShape(0.0, 0.0, 0.0); }

bool CMathAlntHeSegment::SetLength(double length) { return SetShape(length, 0.0, 0.0); }

bool CMathAlntHeSegment::SetFromPoints(double startNorth, double startEast, double endNorth, double endEast) {
    if (!Finite(startNorth, startEast) || !Finite(endNorth, endEast)) return false;
    CMathAngle direction;
    direction.SetFromComponents(endEast - startEast, endNorth - startNorth);
    if (direction.IsUndefined()) return false;
    SetStart(startNorth, startEast, direction.Degrees());
    return SetShape(std::hypot(endNorth - startNorth, endEast - startEast), 0.0, 0.0);
}

bool CMathAlntHeSegment::LocalOffset(double length, double& along, double& right) const {
    along = length;
    right = 0.0;
    return true;
}

bool CMathAlntHeArc::Set(double length, double radius, bool clockwise) {
    if (!Finite(length, radius) || length <= 0.0 || radius == 0.0) return false;
    const double curvature = (clockwise ? 1.0 : -1.0) / std::fabs(radius);
    return SetShape(length, curvature, curvature);
}

double CMathAlntHeArc::GetRadius() const { return HasShape() ? 1.0 / StartCurvature() : kNaN; }

bool CMathAlntHeArc::GetCentre(double& north, double& east) const {
    if (!HasShape()) return false;
    ToPlan(0.0, GetRadius(), north, east);
    return true;
}

bool CMathAlntHeArc::LocalOffset(double length, double& along, double& right) const {
    const double k = StartCurvature(), half = k * length / 2.0;
    along = std::sin(2.0 * half) / k;
    // 1 - cos written so that short arcs keep their digits.
    right = 2.0 * std::sin(half) * std::sin(half) / k;
    return true;
}

bool CMathAlntHeSpiral::SetCurvatures(double length, double startCurvature, double endCurvature) {
    if (!Finite(length) || length <= 0.0 || startCurvature == endCurvature) return false;
    // Refuse a spiral that turns further than the series reaches from a straight, so
    // every set-up spiral has an end point however far out on its clothoid it lies.
    const double turn = std::fabs((startCurvature + endCurvature) / 2.0 * length);
    double x, y;
    if (turn > 0.0 && !zul_math::SpiralDeltas(length, length * length / turn, kSeriesTolerance, x, y)) return false;
    return SetShape(length, startCurvature, endCurvature);
}

bool CMathAlntHeSpiral::SetArc(double length, double radius, bool clockwise, bool fromStraight) {
    if (!Finite(radius) || radius == 0.0) return false;
    const double curvature = (clockwise ? 1.0 : -1.0) / std::fabs(radius);
    return fromStraight ? SetCurvatures(length, 0.0, curvature) : SetCurvatures(length, curvature, 0.0);
}

bool CMathAlntHeSpiral::SetRadii(double length, double startRadius, double endRadius, bool clockwise) {
    if (!Finite(startRadius, endRadius) || startRadius == 0.0 || endRadius == 0.0) return false;
    const double sense = clockwise ? 1.0 : -1.0;
    return SetCurvatures(length, sense / std::fabs(startRadius), sense / std::fabs(endRadius));
}

bool CMathAlntHeSpiral::SetSignedRadii(double length, double startRadius, double endRadius) {
    if (!Finite(startRadius, endRadius) || startRadius == 0.0 || endRadius == 0.0) return false;
    return SetCurvatures(length, 1.0 / startRadius, 1.0 / endRadius);
}

double CMathAlntHeSpiral::GetStartRadius() const {
    return HasShape() && StartCurvature() != 0.0 ? 1.0 / StartCurvature() : kNaN;
}

double CMathAlntHeSpiral::GetEndRadius() const {
    return HasShape() && EndCurvature() != 0.0 ? 1.0 / EndCurvature() : kNaN;
}

double CMathAlntHeSpiral::GetParameter() const {
    if (!HasShape()) return kNaN;
    return std::sqrt(GetLength() / std::fabs(EndCurvature() - StartCurvature()));
}

bool CMathAlntHeSpiral::LocalOffset(double length, double& along, double& right) const {
    const TClothoid clothoid = ClothoidOf(GetLength(), StartCurvature(), EndCurvature());
    double x0, y0, x, y;
    if (!SignedSpiralDeltas(clothoid.u0, clothoid.b, x0, y0) ||
        !SignedSpiralDeltas(clothoid.u0 + length, clothoid.b, x, y)) {
        // A spiral between two close radii lies far out on its clothoid, where the series
        // no longer settles; there its direction is integrated along the spiral itself.
        IntegrateDirection(StartCurvature(), (EndCurvature() - StartCurvature()) / GetLength(), length, along, right);
        return true;
    }
    // The series works in the frame of the tangent at the zero-curvature point,
    // with y towards the turn; turn it into the frame of the start tangent.
    const double dx = x - x0;
    const double dy = (clothoid.c > 0.0 ? 1.0 : -1.0) * (y - y0);
    const double phi = -clothoid.c * clothoid.u0 * clothoid.u0 / 2.0;
    along = dx * std::cos(phi) - dy * std::sin(phi);
    right = dx * std::sin(phi) + dy * std::cos(phi);
    return true;
}

bool CMathAlntHeIp::SetIpValues(double x, double y, double spiralIn, double radius, double spiralOut) {
    if (!Finite(x, y) || !Finite(spiralIn, radius, spiralOut) || spiralIn < 0.0 || spiralOut < 0.0) return false;
    m_x = x;
    m_y = y;
    m_spiralIn = spiralIn;
    m_radius = radius;
    m_spiralOut = spiralOut;
    return true;
}

void CMathAlntHeIp::GetIpValues(double& x, double& y, double& spiralIn, double& radius, double& spiralOut) const {
    x = m_x;
    y = m_y;
    spiralIn = m_spiralIn;
    radius = m_radius;
    spiralOut = m_spiralOut;
}
