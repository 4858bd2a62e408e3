#include "tarvogeom/geom/CGeoSection.h"

#include <cmath>

#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/geo_functions.h"

void CGeoSection::Set(const geo_nee& start, const geo_nee& end) {
    m_start = start;
    m_end = end;
    m_length = geo_horz_dist(start, end);
    m_bearing = geo_grid_bearing(start, end);
}

void CGeoSection::Set(CGeoPoint& start, CGeoPoint& end) {
    geo_nee a, b;
    Set(start.GetGrid(a), end.GetGrid(b));
}

int CGeoSection::AddSegment(double station, double elevation, unsigned long user, const wchar_t* name,
                            geosect_SegmentType type) {
    geosect_Segment s{station, elevation, static_cast<uint32_t>(user), {}, type};
    for (int i = 0; name && i < 32 && name[i]; ++i) s.name[i] = name[i];
    m_segments.push_back(s);
    return 1;
}

int CGeoSection::GetNthSegmentPoint(int n, geo_nee& out) const {
    if (n < 0 || n >= NumberOfSegments()) return 0;
    const double station = m_segments[n].station;
    out = {m_start.north + station * std::cos(m_bearing), m_start.east + station * std::sin(m_bearing),
           m_segments[n].elevation};
    return 1;
}

namespace {

// The stretch of a station: the first profile point at or beyond it, with the point before
// it (station 0 and the start elevation for the first); -1 when no point reaches it.
int FindStretch(const zul_vector<geosect_Segment>& segments, double startElevation, double station, double& s0,
                double& z0) {
    s0 = 0.0, z0 = startElevation;
    for (size_t k = 0; k < segments.size(); ++k) {
        if (segments[k].station >= station) return static_cast<int>(k);
        s0 = segments[k].station, z0 = segments[k].elevation;
    }
    return -1;
}

} // namespace

double CGeoSection::Elevation(double station) const {
    if (station < 0.0 || station > m_length || m_segments.empty()) return GEO_NULL;
    double s0, z0;
    const int k = FindStretch(m_segments, m_start.elevation, station, s0, z0);
    if (k < 0 || m_segments[k].type == geosect_Gap) return GEO_NULL;
    const geosect_Segment& s = m_segments[k];
    if (z0 == GEO_NULL || s.elevation == GEO_NULL) return GEO_NULL;
    const double span = s.station - s0;
    // Two points at one station are a vertical face: the nearer point's own elevation.
    if (span <= 0.0) return s.elevation;
    return z0 + (s.elevation - z0) * (station - s0) / span;
}

void CGeoSection::StationPt(double station, geo_nee& out) const {
    geo_grid_follow(m_start, m_bearing, station, 0.0, out);
    out.elevation = Elevation(station);
}

double CGeoSection::Grade(double station) const {
    if (Elevation(station) == GEO_NULL) return GEO_NULL;
    double s0, z0;
    const geosect_Segment& s = m_segments[FindStretch(m_segments, m_start.elevation, station, s0, z0)];
    if (station - s0 < 0.0001) return s.elevation > z0 ? M_PI / 2 : -M_PI / 2;
    return std::atan((s.elevation - z0) / (s.station - s0));
}

double CGeoSection::NthSegmentGrade(int n) const {
    if (n < 0 || n >= NumberOfSegments() || m_segments[n].type == geosect_Gap) return GEO_NULL;
    geo_nee from = m_start, to;
    if (n > 0) GetNthSegmentPoint(n - 1, from);
    GetNthSegmentPoint(n, to);
    CGeoLine line(from, to);
    return line.GeoidGrade();
}

void CGeoSection::SubdivideSection(double step) {
    if (!(step > 0.0)) return;
    const int count = NumberOfSegments();
    auto fill = [&](double from, double to, int source) {
        const uint32_t user = m_segments[source].user;
        const geosect_SegmentType type = m_segments[source].type;
        for (double v = from + step; v < to; v += step) AddSegment(v, Elevation(v), user, L"", type);
    };
    for (int i = 1; i < count; ++i) fill(m_segments[i - 1].station, m_segments[i].station, i - 1);
    if (count > 0) fill(0.0, m_segments[0].station, 0);
}

void CGeoSection::BestLineThruProfile(CGeoLine* line) {
    if (!line) return;
    geo_nee start = m_start, end = m_end;
    const double given = line->GridHDistance();
    SubdivideSection(1.0);
    double n = 1.0, sx = 0.0, sxx = 0.0, sz = m_start.elevation, sxz = 0.0;
    for (const geosect_Segment& s : m_segments) {
        n += 1.0, sx += s.station, sxx += s.station * s.station, sz += s.elevation, sxz += s.station * s.elevation;
    }
    const double det = n * sxx - sx * sx;
    if (det < 1e-6) return;
    const double a = (n * sxz - sx * sz) / det, b = (sxx * sz - sx * sxz) / det;
    start.elevation = b;
    end.elevation = a * given + b;
    line->Set(CGeoPoint(start), CGeoPoint(end));
    line->GridAzimuth(), line->GridHDistance(), line->GeoidVDistance(), line->GridSlopeDistance(), line->GeoidGrade();
}

void CGeoSection::BestLineThruProfile(CGeoLine* line, double slope) {
    if (!line) return;
    geo_nee start = m_start, end = m_end;
    const double given = line->GridHDistance();
    SubdivideSection(1.0);
    double n = 1.0, sum = m_start.elevation;
    for (const geosect_Segment& s : m_segments) n += 1.0, sum += s.elevation - slope * s.station;
    const double b = sum / n;
    start.elevation = b;
    end.elevation = slope * given + b;
    line->Set(CGeoPoint(start), CGeoPoint(end));
    line->GridAzimuth(), line->GridHDistance(), line->GeoidVDistance(), line->GridSlopeDistance(), line->GeoidGrade();
}
