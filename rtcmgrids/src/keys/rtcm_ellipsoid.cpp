#include "rtcmgrids/rtcm_ellipsoid.h"

namespace zul::cs::geodesy {

bool Ellipsoid::Init(bool) {
    a = b = f = e2 = 0.0;
    if (!(first > 0.0)) return false;
    double flat = 0.0;
    switch (kind) {
    case kInverseFlattening: flat = second > 0.0 ? 1.0 / second : 0.0; break; // 0: a sphere
    case kFlattening: flat = second; break;
    case kSemiMinorAxis: flat = second > 0.0 ? (first - second) / first : -1.0; break;
    default: return false;
    }
    if (!(flat >= 0.0 && flat < 1.0)) return false;
    a = first;
    f = flat;
    b = kind == kSemiMinorAxis ? second : first * (1.0 - flat);
    e2 = flat * (2.0 - flat);
    return true;
}

bool CGeodesyGrid::Contains(const double rect[4], double lat, double lon) {
    return lat >= rect[0] && lat <= rect[0] + rect[1] && lon >= rect[2] && lon <= rect[2] + rect[3];
}

bool CGeodesyGrid::Contains(double lat, double lon) const {
    const double rect[4] = {south, extentNS, west, extentEW};
    return Contains(rect, lat, lon);
}

} // namespace zul::cs::geodesy
