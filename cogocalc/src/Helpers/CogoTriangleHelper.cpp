// Plane triangles from three given parts: all sides, all angles and the area.
#include <cmath>
#include <numbers>

#include "Helpers/CogoHelpers.h"

namespace {

constexpr double kPi = std::numbers::pi;

double Absolute(double v) { return v > 0 ? v : -v; }

// A side of 0 makes a cosine 0/0, which slips past the range check as NaN; a side that is
// not a positive number is refused before the list is touched.
bool UsableSide(double side) { return side > 0.0 && std::isfinite(side); }

// Cosine of the angle opposite `opposite`, snapped onto +-1; false when out of range.
bool CosineRule(double side1, double side2, double opposite, bool snap, double& cosine) {
    cosine = (side1 * side1 + side2 * side2 - opposite * opposite) / (2.0 * side1 * side2);
    if (snap) {
        CogoTriangleHelper::SnapToValue(cosine, -1.0, 1e-12);
        CogoTriangleHelper::SnapToValue(cosine, 1.0, 1e-12);
    }
    return !(Absolute(cosine) > 1.0) && !std::isnan(cosine);
}

// Appends the triangle with its area from sides a, b and the angle C between them.
bool Append(TTriangleResult t, std::list<TTriangleResult>& out) {
    double area = 0.0;
    if (!math_triangle_area(t.sideA, t.sideB, t.angleC, area)) return false;
    t.area = Absolute(area);
    out.push_back(t);
    return true;
}

ECogoStatus Finish(TTriangleResult t, std::list<TTriangleResult>& out) {
    return Append(t, out) ? COGO_Success : COGO_InvalidInput;
}

} // namespace

void CogoTriangleHelper::SnapToValue(double& value, double target, double tolerance) {
    if (Absolute(target - value) < Absolute(tolerance)) value = target;
}

ECogoStatus CogoTriangleHelper::SolveSideSideSide(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    const double a = in.first, b = in.second, c = in.third;
    if (!UsableSide(a) || !UsableSide(b) || !UsableSide(c)) return COGO_InvalidInput;
    out.clear();
    double cosC = 0.0, cosB = 0.0;
    if (!CosineRule(a, b, c, true, cosC)) return COGO_InvalidInput;
    const double C = math_normalise_radians_signed(std::acos(cosC));
    if (!CosineRule(a, c, b, true, cosB)) return COGO_InvalidInput;
    const double B = math_normalise_radians_signed(std::acos(cosB));
    const double A = math_normalise_radians_signed(kPi - B - C);
    return Finish(TTriangleResult{a, b, c, A, B, C, kUnsetDouble}, out);
}

ECogoStatus CogoTriangleHelper::SolveSideAngleSide(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    const double b = in.first, A = in.second, c = in.third;
    if (!UsableSide(b) || !UsableSide(c) || !std::isfinite(A)) return COGO_InvalidInput;
    out.clear();
    const double a2 = b * b + c * c - 2.0 * b * c * std::cos(A);
    if (a2 < 0.0) return COGO_InvalidInput;
    const double a = std::sqrt(a2);
    double cosB = 0.0;
    // A zero angle closes the triangle onto a line with a = |b - c|, possibly 0.
    if (!UsableSide(a) || !CosineRule(a, c, b, false, cosB)) return COGO_InvalidInput;
    const double B = math_normalise_radians_signed(std::acos(cosB));
    const double C = math_normalise_radians_signed(kPi - B - A);
    return Finish(TTriangleResult{a, b, c, A, B, C, kUnsetDouble}, out);
}

ECogoStatus CogoTriangleHelper::SolveSideSideAngle(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    const double a = in.first, c = in.second, A = in.third;
    out.clear();
    if (!(A <= kPi) || A < 0.0 || !(a > 0.0) || !(c > 0.0)) return COGO_InvalidInput;
    const double sinC = c * std::sin(A) / a;
    if (Absolute(sinC) > 1.0) return COGO_NoSolution;
    const double C = math_normalise_radians_signed(std::asin(sinC));
    double B = kPi - C - A;
    if (B < 0.0) return COGO_NoSolution;
    B = math_normalise_radians_signed(B);
    if (!Append(TTriangleResult{a, c * std::sin(B) / sinC, c, A, B, C, kUnsetDouble}, out)) return COGO_InvalidInput;
    if (A < kPi / 2.0 && a < c) {
        const double C2 = kPi - C;
        double B2 = kPi - C2 - A;
        if (B2 > 0.0) {
            B2 = math_normalise_radians_signed(B2);
            if (!Append(TTriangleResult{a, c * std::sin(B2) / std::sin(C2), c, A, B2, C2, kUnsetDouble}, out))
                return COGO_InvalidInput;
        }
    }
    return COGO_Success;
}

ECogoStatus CogoTriangleHelper::SolveAngleSideAngle(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    const double C = in.first, a = in.second, B = in.third;
    out.clear();
    if (!(B + C < kPi)) return COGO_InvalidInput;
    const double A = math_normalise_radians_signed(kPi - C - B);
    if (Absolute(A) < 1e-12) return COGO_InvalidInput;
    const double b = a * std::sin(B) / std::sin(A);
    const double c = b * std::sin(C) / std::sin(B);
    return Finish(TTriangleResult{a, b, c, A, B, C, kUnsetDouble}, out);
}

ECogoStatus CogoTriangleHelper::SolveAngleAngleSide(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    const double A = in.first, C = in.second, a = in.third;
    out.clear();
    if (!(C + A < kPi)) return COGO_InvalidInput;
    const double B = math_normalise_radians_signed(kPi - C - A);
    if (Absolute(B) < 1e-12) return COGO_InvalidInput;
    const double b = a * std::sin(B) / std::sin(A);
    const double c = b * std::sin(C) / std::sin(B);
    return Finish(TTriangleResult{a, b, c, A, B, C, kUnsetDouble}, out);
}
