// 3x3 matrices: a general one and a symmetric one kept as its six distinct elements, with
// the inverse, products and the rotation into a local north-east-up frame.
#pragma once

namespace zul_math {

class CMathMatrix3 {
public:
    CMathMatrix3();
    double m[3][3];
    CMathMatrix3 Transposed() const;
};

struct CMathVector3 {
    double v[3] = {0.0, 0.0, 0.0};
};

class CMathSymMatrix3 {
public:
    CMathSymMatrix3() = default;
    CMathSymMatrix3(double xx, double yy, double zz, double xy, double xz, double yz)
        : xx(xx), yy(yy), zz(zz), xy(xy), xz(xz), yz(yz) {}
    double xx = 0, yy = 0, zz = 0, xy = 0, xz = 0, yz = 0;

    // False, leaving out unchanged, for a singular (or nearly singular) matrix.
    bool Inverse(CMathSymMatrix3& out) const;
    // R * this * R^T.
    CMathSymMatrix3 Rotate(const CMathMatrix3& r) const;
    CMathSymMatrix3& operator+=(const CMathSymMatrix3& other);
    // The matrix times a column vector.
    CMathVector3 operator*(const CMathVector3& in) const;
};

// The rotation from earth-centred XYZ differences into local north, east, up at a latitude
// and longitude (radians).
CMathMatrix3 math_rotation_to_local(double latitude, double longitude);

} // namespace zul_math
