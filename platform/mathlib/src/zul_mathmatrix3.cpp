#include "mathlib/zul_mathmatrix3.h"

#include <cmath>

namespace zul_math {

CMathMatrix3::CMathMatrix3() {
    for (auto& row : m)
        for (double& v : row) v = 0.0;
}

CMathMatrix3 CMathMatrix3::Transposed() const {
    CMathMatrix3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t.m[i][j] = m[j][i];
    return t;
}

bool CMathSymMatrix3::Inverse(CMathSymMatrix3& out) const {
    // Cofactors of the symmetric matrix.
    const double c00 = yy * zz - yz * yz;
    const double c01 = xz * yz - xy * zz;
    const double c02 = xy * yz - xz * yy;
    const double det = xx * c00 + xy * c01 + xz * c02;
    const double scale = std::fabs(xx) + std::fabs(yy) + std::fabs(zz) + std::fabs(xy) + std::fabs(xz) + std::fabs(yz);
    if (!std::isfinite(det) || scale == 0.0 || std::fabs(det) <= 1e-15 * scale * scale * scale) return false;
    out.xx = c00 / det;
    out.xy = c01 / det;
    out.xz = c02 / det;
    out.yy = (xx * zz - xz * xz) / det;
    out.yz = (xy * xz - xx * yz) / det;
    out.zz = (xx * yy - xy * xy) / det;
    return true;
}

CMathSymMatrix3& CMathSymMatrix3::operator+=(const CMathSymMatrix3& o) {
    xx += o.xx;
    yy += o.yy;
    zz += o.zz;
    xy += o.xy;
    xz += o.xz;
    yz += o.yz;
    return *this;
}

CMathVector3 CMathSymMatrix3::operator*(const CMathVector3& in) const {
    const double a[3][3] = {{xx, xy, xz}, {xy, yy, yz}, {xz, yz, zz}};
    CMathVector3 out;
    for (int i = 0; i < 3; ++i) out.v[i] = a[i][0] * in.v[0] + a[i][1] * in.v[1] + a[i][2] * in.v[2];
    return out;
}

CMathSymMatrix3 CMathSymMatrix3::Rotate(const CMathMatrix3& r) const {
    const double a[3][3] = {{xx, xy, xz}, {xy, yy, yz}, {xz, yz, zz}};
    double ra[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ra[i][j] = r.m[i][0] * a[0][j] + r.m[i][1] * a[1][j] + r.m[i][2] * a[2][j];
    double out[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = ra[i][0] * r.m[j][0] + ra[i][1] * r.m[j][1] + ra[i][2] * r.m[j][2];
    return {out[0][0], out[1][1], out[2][2], out[0][1], out[0][2], out[1][2]};
}

CMathMatrix3 math_rotation_to_local(double latitude, double longitude) {
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    const double sl = std::sin(longitude), cl = std::cos(longitude);
    CMathMatrix3 r;
    // north
    r.m[0][0] = -sp * cl;
    r.m[0][1] = -sp * sl;
    r.m[0][2] = cp;
    // east
    r.m[1][0] = -sl;
    r.m[1][1] = cl;
    r.m[1][2] = 0.0;
    // up
    r.m[2][0] = cp * cl;
    r.m[2][1] = cp * sl;
    r.m[2][2] = sp;
    return r;
}

} // namespace zul_math
