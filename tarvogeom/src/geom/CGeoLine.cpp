#include "tarvogeom/geom/CGeoLine.h"

#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {
constexpr const char* kSource = "GeoLine";
constexpr uint64_t kHDistance = 0x01, kGrade = 0x02, kAzimuth = 0x04, kVDistance = 0x08, kDeltaNorth = 0x10,
                   kDeltaEast = 0x20;
} // namespace

CGeoLine::CGeoLine(const geo_nee& start, const geo_nee& end) : m_start(start), m_end(end) {}

CGeoLine::CGeoLine(const CGeoPoint& start, const CGeoPoint& end) : m_start(start), m_end(end) {}

CGeoLine::CGeoLine(const CGeoPoint& start, double azimuth, double hDistance, double grade) {
    Set(start, azimuth, hDistance, grade);
}

CGeoLineArray& CGeoLineArray::operator=(const CGeoLineArray& other) {
    if (this != &other) m_lines.Copy(other.m_lines);
    return *this;
}

void CGeoLine::Reset() {
    m_azimuth = m_hDistance = m_grade = m_vDistance = m_deltaNorth = m_deltaEast = 0.0;
    m_validity = 0;
}

void CGeoLine::Set(const CGeoPoint& start, const CGeoPoint& end) {
    const CGeoPoint s(start), e(end); // either may be one of ours
    m_start = s;
    m_end = e;
    m_validity = 0;
}

void CGeoLine::Set(const CGeoPoint& start, double azimuth, double hDistance, double grade) {
    CGeoPoint s(start);
    if (hDistance < 0.0) {
        hDistance = std::fabs(hDistance);
        azimuth = geo_normalised_bearing(azimuth + GEO_PI);
        grade = -grade;
    }
    const double n = s.Northing(), e = s.Easting(), z = s.Elevation();
    const double endN = n + std::cos(azimuth) * hDistance;
    const double endE = e + std::sin(azimuth) * hDistance;
    const double endZ = z == GEO_NULL ? GEO_NULL : z + std::tan(grade) * hDistance;
    m_start = s;
    m_end = s;
    m_end.SetGrid(endN, endE, endZ);
    m_azimuth = azimuth;
    m_hDistance = hDistance;
    m_grade = grade;
    m_validity = kHDistance | kGrade | kAzimuth;
}

void CGeoLine::SetSlope(const CGeoPoint& start, double azimuth, double slopeDistance, double grade) {
    Set(start, azimuth, std::cos(grade) * slopeDistance, grade);
}

double CGeoLine::GridDeltaNorth() {
    if (!(m_validity & kDeltaNorth)) {
        m_validity |= kDeltaNorth;
        m_deltaNorth = m_start.Ok2DGrid() && m_end.Ok2DGrid() ? m_end.Northing() - m_start.Northing() : GEO_NULL;
    }
    return m_deltaNorth;
}

double CGeoLine::GridDeltaEast() {
    if (!(m_validity & kDeltaEast)) {
        m_validity |= kDeltaEast;
        m_deltaEast = m_start.Ok2DGrid() && m_end.Ok2DGrid() ? m_end.Easting() - m_start.Easting() : GEO_NULL;
    }
    return m_deltaEast;
}

double CGeoLine::GridHDistance() {
    if (!(m_validity & kHDistance)) {
        m_validity |= kHDistance;
        const double dN = GridDeltaNorth(), dE = GridDeltaEast();
        m_hDistance = dN == GEO_NULL || dE == GEO_NULL ? GEO_NULL : std::sqrt(dE * dE + dN * dN);
    }
    return m_hDistance;
}

double CGeoLine::GridAzimuth() {
    if (m_validity & kAzimuth) return m_azimuth;
    const double dN = GridDeltaNorth(), dE = GridDeltaEast();
    if (dN == GEO_NULL || dE == GEO_NULL) return GEO_NULL; // not cached: asked again next time
    m_azimuth = geo_normalised_bearing(std::atan2(dE, dN));
    m_validity |= kAzimuth;
    return m_azimuth;
}

double CGeoLine::GeoidVDistance() {
    if (!(m_validity & kVDistance)) {
        m_validity |= kVDistance;
        const double zs = m_start.Elevation(), ze = m_end.Elevation();
        m_vDistance = zs == GEO_NULL || ze == GEO_NULL ? GEO_NULL : ze - zs;
    }
    return m_vDistance;
}

double CGeoLine::GeoidGrade() {
    if (!(m_validity & kGrade)) {
        m_validity |= kGrade;
        if (!m_start.Ok3DGrid() || !m_end.Ok3DGrid()) {
            m_grade = GEO_NULL;
        } else {
            const double h = GridHDistance(), v = GeoidVDistance();
            if (h < 0.0001 && std::fabs(v) < 0.0001) m_grade = 0.0;
            else if (h < 0.0001) m_grade = v > 0.0 ? GEO_HALF_PI : -GEO_HALF_PI;
            else m_grade = std::atan(v / h);
        }
    }
    return m_grade;
}

double CGeoLine::GridSlopeDistance() {
    const double h = GridHDistance(), v = GeoidVDistance();
    if (h == GEO_NULL || v == GEO_NULL) return GEO_NULL;
    return std::sqrt(v * v + h * h);
}

void CGeoLine::GridHorzPoint(double station, CGeoPoint& out) {
    out = m_start;
    const double azimuth = GridAzimuth();
    if (azimuth == GEO_NULL || GridHDistance() == GEO_NULL) return;
    const double grade = GeoidGrade();
    // Without a grade the start's elevation is carried along unchanged.
    const double g = grade == GEO_NULL ? 0.0 : grade;
    CGeoLine step;
    if (station > 0.0) step.Set(m_start, azimuth, station, g);
    else step.Set(m_start, geo_normalised_bearing(azimuth - GEO_PI), -station, -g);
    out = step.m_end;
}

void CGeoLine::MidPt(CGeoPoint& out) { GridHorzPoint(GridHDistance() * 0.5, out); }

void CGeoLine::GridHorzOffsetPoint(double station, double offset, CGeoPoint& out) {
    GridHorzPoint(station, out);
    if (offset == GEO_NULL) return;
    const double azimuth = GridAzimuth();
    if (azimuth == GEO_NULL) return;
    CGeoLine side(out, geo_normalised_bearing(azimuth + GEO_HALF_PI), offset, 0.0);
    out = side.m_end;
}

void CGeoLine::GridSlopePoint(double slopeDistance, CGeoPoint& out) {
    const double grade = GeoidGrade();
    GridHorzPoint(grade == GEO_NULL ? slopeDistance : std::cos(grade) * slopeDistance, out);
}

double CGeoLine::GridDivergence(double azimuth) {
    const double own = GridAzimuth();
    if (azimuth == GEO_NULL || own == GEO_NULL) return GEO_NULL;
    const double d = geo_normalised_bearing(own - azimuth);
    return d > GEO_PI ? GEO_TWO_PI - d : d;
}

double CGeoLine::GridDivergence(CGeoLine& other) { return GridDivergence(other.GridAzimuth()); }

double CGeoLine::GridDivergenceClockwise(CGeoLine& other) {
    const double own = GridAzimuth(), theirs = other.GridAzimuth();
    if (own == GEO_NULL || theirs == GEO_NULL) return GEO_NULL;
    return geo_normalised_bearing(own - theirs);
}

double CGeoLine::GridOffset(CGeoPoint& point) {
    CGeoLine toPoint(m_start, point);
    const double h = toPoint.GridHDistance();
    if (h == GEO_NULL || toPoint.GridAzimuth() == GEO_NULL) return GEO_NULL;
    double d = GridDivergenceClockwise(toPoint);
    if (d == GEO_NULL) return GEO_NULL; // this line has no direction of its own
    if (d > GEO_PI) d -= GEO_TWO_PI;
    return -std::sin(d) * h;
}

double CGeoLine::GridStation(CGeoPoint& point) {
    CGeoLine toPoint(m_start, point);
    const double h = toPoint.GridHDistance();
    const double azimuth = toPoint.GridAzimuth();
    if (h == GEO_NULL || azimuth == GEO_NULL) return GEO_NULL;
    const double d = GridDivergence(azimuth);
    if (d == GEO_NULL) return GEO_NULL;
    return std::cos(d) * h;
}

uint16_t CGeoLine::Intersection(CGeoLine& other, double& station, CGeoPoint& point, double tolerance) {
    const double t = tolerance;
    auto apart = [t](double a, double b) {
        return a == GEO_NULL || b == GEO_NULL || (a < -t && b < -t) || (a > t && b > t);
    };
    const double o1 = GridOffset(other.m_start), o2 = GridOffset(other.m_end);
    if (apart(o1, o2)) return 0;
    const double o3 = other.GridOffset(m_start), o4 = other.GridOffset(m_end);
    if (apart(o3, o4)) return 0;
    const double s1 = GridStation(other.m_start), s2 = GridStation(other.m_end);
    const double length = GridHDistance();
    if (s1 == GEO_NULL || s2 == GEO_NULL || length == GEO_NULL) return 0;
    const double a1 = std::fabs(o1), a2 = std::fabs(o2), a3 = std::fabs(o3), a4 = std::fabs(o4);
    uint16_t result = (a1 < t || a2 < t || a3 < t || a4 < t) ? GEOLINE_TOUCHING : 0;

    // Snaps a station near either end onto that end.
    auto placeAt = [&](double s) {
        if (s > length - t) {
            point = m_end;
            station = length;
        } else if (s < t) {
            point = m_start;
            station = 0.0;
        } else {
            station = s;
            GridHorzPoint(s, point);
        }
    };

    if ((a1 < t && a2 < t) || (a3 < t && a4 < t)) {
        result |= GEOLINE_COLLINEAR | GEOLINE_TOUCHING;
        if ((s1 > length + t && s2 > length + t) || (s1 < -t && s2 < -t)) return 0;
        const auto inside = [&](double s) { return s > -t && s < length + t; };
        if (inside(s1) && inside(s2)) {
            placeAt(std::max(s1, s2));
            return result;
        }
        if (s2 > length + t || s1 > length + t) {
            station = length;
            point = m_end;
            return result | GEOLINE_CROSSING;
        }
        if (s2 < -t || s1 < -t) {
            station = 0.0;
            point = m_start;
            return result | GEOLINE_CROSSING;
        }
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    // Both ends of the other segment on this line's line with no tolerance to call it
    // collinear: there is no single crossing to interpolate.
    if (a1 + a2 == 0.0) return 0;
    result |= GEOLINE_CROSSING;
    const double s = s1 + (s2 - s1) * a1 / (a1 + a2);
    station = s;
    if (s < -t || s > length + t) return 0;
    placeAt(s);
    return result;
}

bool CGeoLine::GridIntersectionPointFromEndpoints(double a, double c, CGeoPoint& p1, CGeoPoint& p2) {
    p1 = m_start;
    p2 = m_end;
    const double length = GridSlopeDistance();
    if (length == GEO_NULL || length > a + c) return false;
    const double azimuth = GridAzimuth();
    const double grade = GeoidGrade();
    auto along = [&](double az, double distance, CGeoPoint& out) {
        CGeoLine l;
        l.SetSlope(m_start, az, distance, grade);
        out = l.m_end;
    };
    auto single = [&]() {
        along(azimuth, a, p1);
        p2 = p1;
        return true;
    };
    if (length == a + c) return single();
    if (a == 0.0) return (c == length || (a == length && c == 0.0)) ? single() : false;
    if (c == 0.0) return a == length ? single() : false;
    const double cosGamma = (a * a + c * c - length * length) / (2.0 * a * c);
    // One circle inside the other: no meeting points.
    if (!(cosGamma >= -1.0 && cosGamma <= 1.0)) return false;
    const double gamma = std::acos(cosGamma);
    const double alpha = std::asin(c * std::sin(gamma) / length);
    along(azimuth + alpha, a, p1);
    along(azimuth - alpha, a, p2);
    return true;
}
