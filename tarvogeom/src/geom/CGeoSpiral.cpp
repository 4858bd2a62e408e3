#include "tarvogeom/geom/CGeoSpiral.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathalign.h"
#include "tarvogeom/geom/CGeoArc.h"
#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {
constexpr uint64_t kEnd = 1, kEntryAzimuth = 2, kLength = 4, kRadii = 8, kDirection = 0x10, kExitAzimuth = 0x20,
                   kStart = 0x40;
constexpr uint64_t kInputs = kEntryAzimuth | kLength | kRadii | kDirection | kStart;
constexpr double kChordTolerance = 1e-05;
} // namespace

// The clothoid series is the math library's; a series that does not settle gives
// GEO_NULL here instead of NaN.
void geo_spiral_deltas(double u, double b, double tolerance, double& x, double& y) {
    if (!zul_math::SpiralDeltas(u, b, tolerance, x, y)) x = y = GEO_NULL;
}

double geo_spiral_deflection(double u, double b) { return u < 0.0 ? 0.0 : (u / b) * u; }

CGeoSpiral::CGeoSpiral(bool exit) : m_exit(exit) {}

void CGeoSpiral::Set(const CGeoPoint& start, double entryAzimuth, geodef_Direction direction, double radius,
                     double length, double radius2) {
    m_start = start;
    m_direction = direction;
    m_length = length;
    m_entryAzimuth = entryAzimuth;
    m_radius = radius;
    m_radius2 = radius2;
    m_b = 2.0 * radius * length;
    if (!Compound()) {
        m_x0 = m_y0 = m_lo = m_firstTheta = m_totalTheta = m_k = m_cosFirst = m_sinFirst = GEO_NULL;
    } else {
        if (!(radius2 > radius)) zul_AssertFailed(SourceName(), __LINE__);
        m_k = (100.0 / radius - 100.0 / radius2) / length;
        m_lo = (100.0 / radius2) / m_k;
        const double full = length + m_lo;
        m_b = 2.0 * radius * full;
        m_firstTheta = (full / (2.0 * radius)) * m_lo * m_lo / (full * full);
        m_totalTheta = full / (2.0 * radius) - m_firstTheta;
        geo_spiral_deltas(m_lo, m_b, kChordTolerance, m_x0, m_y0);
        m_cosFirst = std::cos(-m_firstTheta);
        m_sinFirst = std::sin(-m_firstTheta);
    }
    m_flags = kInputs;
}

CGeoPoint& CGeoSpiral::StartPt() {
    if (!(m_flags & kStart)) m_start.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    return m_start;
}

double CGeoSpiral::EntryAzimuth() {
    if (!(m_flags & kEntryAzimuth)) {
        m_entryAzimuth = GEO_NULL;
        m_flags |= kEntryAzimuth;
    }
    return m_entryAzimuth;
}

double CGeoSpiral::Length() {
    if (!(m_flags & kLength)) {
        m_length = GEO_NULL;
        m_flags |= kLength;
    }
    return m_length;
}

double CGeoSpiral::Radius() {
    if (!(m_flags & kRadii)) {
        m_radius = GEO_NULL;
        m_radius2 = GEO_INFINITE;
        m_flags |= kRadii;
    }
    return m_radius;
}

double CGeoSpiral::Radius2() {
    Radius();
    return m_radius2;
}

geodef_Direction CGeoSpiral::Direction() {
    if (!(m_flags & kDirection)) {
        m_direction = geodef_AntiClockwise;
        m_flags |= kDirection;
    }
    return static_cast<geodef_Direction>(m_direction);
}

double CGeoSpiral::ExitAzimuth() {
    if (m_flags & kExitAzimuth) return m_exitAzimuth;
    m_flags |= kExitAzimuth;
    if (!(m_flags & kEntryAzimuth) || m_entryAzimuth == GEO_NULL) {
        m_exitAzimuth = GEO_NULL;
        return m_exitAzimuth;
    }
    if (!(m_flags & kRadii) || !(m_flags & kLength)) zul_AssertFailed(SourceName(), __LINE__);
    double deflection = Compound() ? m_totalTheta : geo_spiral_deflection(m_length, m_b);
    if (m_direction == geodef_AntiClockwise) deflection = -deflection;
    m_exitAzimuth = geo_normalised_bearing(m_entryAzimuth + deflection);
    return m_exitAzimuth;
}

double CGeoSpiral::RadiusAtStation(double s) {
    if (!(m_flags & kLength) || !(m_flags & kRadii)) return GEO_NULL;
    const double r = m_radius, r2 = m_radius2, l = m_length;
    if (!m_exit) {
        if (s <= 0.0) return r2;
        if (s >= l) return r;
        return Compound() ? 100.0 / (100.0 / r2 + m_k * s) : l / s * r;
    }
    if (s <= 0.0) return r;
    if (s >= l) return r2;
    return Compound() ? 100.0 / (100.0 / r - m_k * s) : l / (l - s) * r;
}

double CGeoSpiral::GridAzimuth(double s) {
    if (!m_exit) {
        double d = Compound() ? geo_spiral_deflection(m_lo + s, m_b) - m_firstTheta : geo_spiral_deflection(s, m_b);
        if (m_direction == geodef_AntiClockwise) d = -d;
        const double entry = EntryAzimuth();
        return entry == GEO_NULL ? GEO_NULL : geo_normalised_bearing(entry + d);
    }
    double d = Compound() ? geo_spiral_deflection(m_lo + m_length - s, m_b) - m_firstTheta
                          : geo_spiral_deflection(m_length - s, m_b);
    if (m_direction == geodef_Clockwise) d = -d;
    const double exitAz = ExitAzimuth();
    return exitAz == GEO_NULL ? GEO_NULL : geo_normalised_bearing(exitAz + d);
}

void CGeoSpiral::LocalPosition(double u, double tolerance, double& x, double& y) const {
    if (!Compound()) {
        geo_spiral_deltas(u, m_b, tolerance, x, y);
        return;
    }
    double x1, y1;
    geo_spiral_deltas(m_lo + u, m_b, kChordTolerance, x1, y1);
    if (x1 == GEO_NULL || m_x0 == GEO_NULL) {
        x = y = GEO_NULL;
        return;
    }
    const double dx = x1 - m_x0, dy = y1 - m_y0;
    x = m_cosFirst * dx - m_sinFirst * dy;
    y = m_sinFirst * dx + m_cosFirst * dy;
}

void CGeoSpiral::Follow(const CGeoPoint& from, double azimuth, double distance, CGeoPoint& out) {
    CGeoLine step(from, azimuth, distance, 0.0);
    out = step.EndPt();
}

void CGeoSpiral::AlongArc(const CGeoPoint& from, double azimuth, double radius, geodef_Direction direction,
                          double distance, CGeoPoint& out) const {
    CGeoArc arc(from, azimuth, radius, radius * 0.5, direction, 0.0);
    arc.GridHorzPoint(distance, out);
}

CGeoPoint& CGeoSpiral::EndPt() {
    if (m_flags & kEnd) return m_end;
    m_flags |= kEnd;
    if (!(m_flags & kLength)) {
        m_end.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
        return m_end;
    }
    if (!(m_flags & kEntryAzimuth) || !(m_flags & kDirection)) zul_AssertFailed(SourceName(), __LINE__);
    if (Compound()) LocalPosition(m_length, kChordTolerance, m_endX, m_endY);
    else geo_spiral_deltas(m_length, m_b, kChordTolerance, m_endX, m_endY);
    if (m_endX == GEO_NULL) {
        m_end.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
        return m_end;
    }
    const double azimuth = m_exit ? ExitAzimuth() : m_entryAzimuth;
    const bool negate = m_exit ? m_direction == geodef_Clockwise : m_direction == geodef_AntiClockwise;
    if (negate) m_endY = -m_endY;
    CGeoPoint mid;
    Follow(m_start, azimuth, m_endX, mid);
    Follow(mid, azimuth + GEO_HALF_PI, m_endY, m_end);
    return m_end;
}

void CGeoSpiral::GridHorzPoint(double s, double tolerance, CGeoPoint& out) {
    out.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    if (m_flags == 0) return;
    const geodef_Direction dir = static_cast<geodef_Direction>(m_direction);
    if (!m_exit) {
        if (s < 0.0) {
            if (Compound()) AlongArc(m_start, m_entryAzimuth, m_radius2, dir, s, out);
            else Follow(m_start, m_entryAzimuth, s, out);
            return;
        }
        if (s - m_length > 1e-05) {
            AlongArc(EndPt(), ExitAzimuth(), m_radius, dir, s - m_length, out);
            return;
        }
        double x, y;
        LocalPosition(s, tolerance, x, y);
        if (x == GEO_NULL) return;
        if (dir == geodef_AntiClockwise) y = -y;
        CGeoPoint mid;
        Follow(m_start, m_entryAzimuth, x, mid);
        Follow(mid, m_entryAzimuth + GEO_HALF_PI, y, out);
        return;
    }
    if (s < 0.0) {
        AlongArc(m_start, m_entryAzimuth, m_radius, dir, s, out);
        return;
    }
    if (s - m_length > 1e-05) {
        if (Compound()) AlongArc(EndPt(), ExitAzimuth(), m_radius2, dir, s - m_length, out);
        else Follow(EndPt(), ExitAzimuth(), s - m_length, out);
        return;
    }
    double x, y;
    LocalPosition(m_length - s, tolerance, x, y);
    if (x == GEO_NULL) return;
    // Measured back from the end, so the side of the turn flips with the direction of travel.
    if (dir == geodef_AntiClockwise) y = -y;
    const double exitAz = ExitAzimuth();
    CGeoPoint mid;
    Follow(EndPt(), exitAz + GEO_PI, x, mid);
    Follow(mid, exitAz + GEO_HALF_PI, y, out);
}

void CGeoSpiral::GridDeltas(CGeoPoint& point, double firstGuess, double tolerance, double& station, double& offset,
                            double& azimuth) {
    const geodef_Direction dir = static_cast<geodef_Direction>(m_direction);
    const geodef_Direction opposite = dir == geodef_Clockwise ? geodef_AntiClockwise : geodef_Clockwise;
    double s = firstGuess;
    for (int step = 0; step < 20; ++step) {
        if (s < 0.0) {
            if (!m_exit && !Compound()) {
                CGeoLine straight(m_start, m_entryAzimuth, 1.0, 0.0);
                const double st = straight.GridStation(point);
                if (st != GEO_NULL && st < 0.0) {
                    station = st;
                    offset = straight.GridOffset(point);
                    azimuth = straight.GridAzimuth();
                    return;
                }
            } else if (!m_exit) {
                CGeoArc arc(m_start, geo_normalised_bearing(m_entryAzimuth + GEO_PI), m_radius2, m_radius2 * 0.5,
                            opposite, 0.0);
                double along, off, tangent;
                arc.GridDeltas(point, along, off, tangent);
                if (along != GEO_NULL && along > 0.0) {
                    station = -along;
                    offset = -off;
                    azimuth = geo_normalised_bearing(tangent + GEO_PI);
                    return;
                }
            } else {
                CGeoArc arc(m_start, m_entryAzimuth, m_radius, m_radius * 0.5, dir, 0.0);
                double along, off, tangent;
                arc.GridDeltas(point, along, off, tangent);
                if (along != GEO_NULL && along < 0.0) {
                    station = along;
                    offset = off;
                    azimuth = tangent;
                    return;
                }
            }
            s = 0.0;
        } else if (s > m_length) {
            if (m_exit && !Compound()) {
                CGeoLine straight(EndPt(), ExitAzimuth(), 1.0, 0.0);
                const double st = straight.GridStation(point);
                if (st != GEO_NULL && st > 0.0) {
                    station = st + m_length;
                    offset = straight.GridOffset(point);
                    azimuth = straight.GridAzimuth();
                    return;
                }
            } else {
                CGeoArc arc(EndPt(), ExitAzimuth(), m_exit ? m_radius2 : m_radius,
                            (m_exit ? m_radius2 : m_radius) * 0.5, dir, 0.0);
                double along, off, tangent;
                arc.GridDeltas(point, along, off, tangent);
                if (along != GEO_NULL && along > 0.0) {
                    station = along + m_length;
                    offset = off;
                    azimuth = tangent;
                    return;
                }
            }
            s = m_length;
        }
        const double az = GridAzimuth(s);
        CGeoPoint p;
        GridHorzPoint(s, tolerance, p);
        if (!p.Ok2DGrid() || az == GEO_NULL) break;
        geo_nee pg, qg;
        p.GetGrid(pg);
        point.GetGrid(qg);
        const double d = geo_horz_dist(pg, qg);
        if (d < tolerance) {
            station = s;
            offset = 0.0;
            azimuth = az;
            return;
        }
        const double c = std::atan(tolerance / d);
        const double toPoint = geo_grid_bearing(pg, qg);
        const double w = geo_normalised_bearing(toPoint - az);
        double move;
        if (w > GEO_PI) {
            const double left = geo_normalised_bearing(az - GEO_HALF_PI);
            if (geo_grid_divergence(left, toPoint) < c) {
                station = s;
                offset = -d;
                azimuth = az;
                return;
            }
            move = -0.5 * d * std::sin(geo_normalised_bearing(left - toPoint));
        } else {
            const double right = geo_normalised_bearing(az + GEO_HALF_PI);
            if (geo_grid_divergence(right, toPoint) < c) {
                station = s;
                offset = d;
                azimuth = az;
                return;
            }
            move = d * std::sin(geo_normalised_bearing(right - toPoint));
        }
        s += move;
    }
    station = offset = azimuth = GEO_NULL;
}

int CGeoSpiral::ValidateSpiral() {
    double x, y;
    geo_spiral_deltas(Compound() ? m_lo + m_length : m_length, m_b, kChordTolerance, x, y);
    return x != GEO_NULL && y != GEO_NULL ? 1 : 0;
}

void CGeoSpiral::TraceSpiral() {
    CGeoPoint& start = m_start;
    CGeoPoint& end = EndPt();
    zul_TraceW(L"\n");
    zul_TraceW(m_exit ? L"CGeoExitSpiral\n" : L"CGeoEntrySpiral\n");
    zul_TraceW(L"Start   : %10.3lf m, %10.3lf m\n", start.Easting(), start.Northing());
    zul_TraceW(L"End     : %10.3lf m, %10.3lf m\n", end.Easting(), end.Northing());
    zul_TraceW(L"Entry az: %10.8lf rad\n", m_entryAzimuth);
    zul_TraceW(L"Exit az : %10.8lf rad\n", m_exitAzimuth);
    zul_TraceW(L"Length  : %10.3lf m\n", m_length);
    zul_TraceW(L"Radius  : %10.3lf m\n", m_radius);
    zul_TraceW(L"2rl     : %10.3lf m^2\n", m_b);
    zul_TraceW(L"dX      : %10.3lf m\n", m_endX);
    zul_TraceW(L"dY      : %10.3lf m\n", m_endY);
    zul_TraceW(L"Direc   : %s\n", m_direction == geodef_Clockwise ? L"R" : L"L");
    if (Compound()) {
        zul_TraceW(L"Radius-2: %10.3lf m\n", m_radius2);
        zul_TraceW(L"Lo      : %10.3lf m\n", m_lo);
        zul_TraceW(L"F-theta : %10.8lf rad\n", m_firstTheta);
        zul_TraceW(L"T-theta : %10.8lf rad\n", m_totalTheta);
        zul_TraceW(L"k       : %10.8lf m^-1\n", m_k);
    }
    zul_TraceW(L"\n");
}

void CGeoSpiral::TestSpiral() {
    EndPt();
    ExitAzimuth();
    TraceSpiral();
    const double l = m_length;
    for (double s : {l / 3.0, l / 2.0, l})
        zul_TraceW(L"Station = %10.3lf m, r = %10.3lf m, az = %10.8lf rad\n", s, RadiusAtStation(s), GridAzimuth(s));
    CGeoPoint p;
    GridHorzPoint(l / 2.0, 0.0001, p);
    const double tangent = GridAzimuth(l / 2.0);
    const double sides[2] = {GEO_HALF_PI, -GEO_HALF_PI};
    const double guesses[2] = {l / 2.0 + 1.0, l / 2.0 + 2.0};
    for (int k = 0; k < 2; ++k) {
        zul_TraceW(L"Point calculated at station %8.3lf: x = %8.3lf, y = %8.3lf\n", l / 2.0, p.Easting(), p.Northing());
        CGeoPoint target;
        Follow(p, tangent + sides[k], 10.0, target);
        double station, offset, azimuth;
        GridDeltas(target, guesses[k], 0.0001, station, offset, azimuth);
        zul_TraceW(L"Point x = %8.3lf m, y = %8.3lf m falls at sta = %8.3lf m, offset %8.3lf m, az = %10.8lf\n",
                   target.Easting(), target.Northing(), station, offset, azimuth);
    }
}
