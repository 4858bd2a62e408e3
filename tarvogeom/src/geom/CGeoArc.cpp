#include "tarvogeom/geom/CGeoArc.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {
constexpr const char* kSource = "GeoArc";
constexpr uint64_t kEnd = 0x01, kEntryAzimuth = 0x02, kLength = 0x04, kRadius = 0x08, kExtra = 0x10, kAngle = 0x20,
                   kDirection = 0x40, kCentre = 0x80;
} // namespace

CGeoArc::CGeoArc(const CGeoPoint& start, const CGeoPoint& end, double radius, double angle,
                 geodef_Direction direction) {
    Set(start, end, radius, angle, direction);
}

CGeoArc::CGeoArc(const CGeoPoint& start, double entryAzimuth, double radius, double length, geodef_Direction direction,
                 double extra) {
    Set(start, entryAzimuth, radius, length, direction, extra);
}

void CGeoArc::Set(const CGeoPoint& start, const CGeoPoint& end, double radius, double angle,
                  geodef_Direction direction) {
    const CGeoPoint s(start), e(end);
    m_start = s;
    m_end = e;
    m_radius = radius;
    m_angle = angle;
    m_direction = direction;
    m_validity = kEnd | kRadius | kAngle | kDirection;
}

void CGeoArc::Set(const CGeoPoint& start, double entryAzimuth, double radius, double length, geodef_Direction direction,
                  double extra) {
    const CGeoPoint s(start);
    m_start = s;
    m_entryAzimuth = entryAzimuth;
    m_radius = radius;
    m_length = length;
    m_extra = extra;
    m_direction = direction;
    m_end.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    m_validity = kEntryAzimuth | kLength | kRadius | kExtra | kDirection;
}

double CGeoArc::Radius() {
    if (!(m_validity & kRadius)) {
        m_radius = GEO_NULL;
        m_validity |= kRadius;
    }
    return m_radius;
}

geodef_Direction CGeoArc::Direction() {
    if (!(m_validity & kDirection)) {
        m_direction = geodef_Clockwise;
        m_validity |= kDirection;
    }
    return m_direction;
}

double CGeoArc::Angle() {
    if (!(m_validity & kAngle)) {
        const bool known = (m_validity & kRadius) && (m_validity & kLength);
        m_validity |= kAngle;
        m_angle = known ? geo_arc_length_to_angle(m_length, m_radius) : GEO_NULL;
    }
    return m_angle;
}

double CGeoArc::GridArcLength() {
    if (!(m_validity & kLength)) {
        const bool known = (m_validity & kRadius) && (m_validity & kAngle);
        m_validity |= kLength;
        m_length = known ? geo_arc_angle_to_length(m_angle, m_radius) : GEO_NULL;
    }
    return m_length;
}

double CGeoArc::EntryAzimuth() {
    if (!(m_validity & kEntryAzimuth)) {
        const double radial = CentreToStart().GridAzimuth();
        if (radial == GEO_NULL) m_entryAzimuth = GEO_NULL;
        else m_entryAzimuth = geo_normalised_bearing(Direction() ? radial + GEO_HALF_PI : radial - GEO_HALF_PI);
        m_validity |= kEntryAzimuth;
    }
    return m_entryAzimuth;
}

CGeoLine& CGeoArc::CentreToStart() {
    if (m_validity & kCentre) return m_centreToStart;
    m_validity |= kCentre;
    const bool clockwise = Direction() != geodef_AntiClockwise;
    if ((m_validity & kEntryAzimuth) && (m_validity & kRadius)) {
        const double toCentre =
            geo_normalised_bearing(clockwise ? m_entryAzimuth + GEO_HALF_PI : m_entryAzimuth - GEO_HALF_PI);
        CGeoLine radius(m_start, toCentre, m_radius, 0.0);
        m_centreToStart.Set(radius.EndPt(), m_start);
    } else if ((m_validity & kEnd) && (m_validity & kRadius)) {
        if (!(m_validity & kAngle)) zul_AssertFailed(kSource, __LINE__);
        geo_nee s, e;
        m_start.GetGrid(s);
        m_end.GetGrid(e);
        const double chord = geo_grid_bearing(s, e);
        const double h = geo_normalised_bearing(m_angle) / 2.0;
        const double toCentre = geo_normalised_bearing(clockwise ? chord + GEO_HALF_PI - h : chord - GEO_HALF_PI + h);
        geo_nee centre;
        geo_grid_follow(s, toCentre, m_radius, 0.0, centre);
        m_centreToStart.Set(CGeoPoint(centre), m_start);
    }
    return m_centreToStart;
}

CGeoPoint& CGeoArc::EndPt() {
    if (!(m_validity & kEnd)) {
        m_validity |= kEnd;
        if ((m_validity & kEntryAzimuth) && (m_validity & kRadius)) GridHorzPoint(GridArcLength(), m_end);
    }
    return m_end;
}

double CGeoArc::AzimuthFromCentre(double angle) {
    const double radial = CentreToStart().GridAzimuth();
    if (radial == GEO_NULL) return GEO_NULL;
    return geo_normalised_bearing(Direction() ? radial + angle : radial - angle);
}

double CGeoArc::GridAzimuth(double distance) {
    const double theta = geo_arc_length_to_angle(distance, Radius());
    const double entry = EntryAzimuth();
    if (theta == GEO_NULL || entry == GEO_NULL) return GEO_NULL;
    return geo_normalised_bearing(Direction() ? entry + theta : entry - theta);
}

void CGeoArc::GridHorzPoint(double distance, CGeoPoint& out) {
    const double theta = geo_arc_length_to_angle(distance, Radius());
    if (theta == GEO_NULL) return;
    const double azimuth = AzimuthFromCentre(theta);
    if (azimuth == GEO_NULL) return;
    CGeoLine radius(CentrePt(), azimuth, m_radius, 0.0);
    out = radius.EndPt();
}

void CGeoArc::GridHorzPointByAngle(double angle, CGeoPoint& out) {
    const double azimuth = AzimuthFromCentre(angle);
    if (azimuth == GEO_NULL) return;
    geo_nee centre, p;
    CentrePt().GetGrid(centre);
    geo_grid_follow(centre, azimuth, Radius(), 0.0, p);
    out.SetGrid(p);
}

void CGeoArc::GridDeltas(CGeoPoint& point, double& along, double& offset, double& tangent) {
    CGeoLine cp(CentrePt(), point);
    CGeoLine cs(CentreToStart());
    double d = cs.GridDivergenceClockwise(cp);
    if (d == GEO_NULL) {
        along = offset = tangent = GEO_NULL;
        return;
    }
    const bool clockwise = Direction() != geodef_AntiClockwise;
    if (clockwise) d = GEO_TWO_PI - d;
    const double angle = Angle();
    const double radius = Radius();
    if (angle != GEO_NULL && d > angle * 0.5 + GEO_PI) along = -geo_arc_angle_to_length(GEO_TWO_PI - d, radius);
    else along = geo_arc_angle_to_length(d, radius);
    const double h = cp.GridHDistance();
    offset = radius == GEO_NULL || h == GEO_NULL ? GEO_NULL : (clockwise ? radius - h : -(radius - h));
    const double entry = EntryAzimuth();
    tangent = entry == GEO_NULL ? GEO_NULL : geo_normalised_bearing(clockwise ? entry + d : entry - d);
}
