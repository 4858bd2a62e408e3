#include "tarvogeom/geom/CGeoSection.h"

#include <cmath>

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

double CGeoSection::Elevation(double station) const {
    if (station < 0.0 || station > m_length || m_segments.empty()) return GEO_NULL;
    double previousStation = 0.0, previousElevation = m_start.elevation;
    for (const geosect_Segment& s : m_segments) {
        if (s.station >= station) {
            if (s.type == geosect_OffSurface) return GEO_NULL;
            if (previousElevation == GEO_NULL || s.elevation == GEO_NULL) return GEO_NULL;
            const double span = s.station - previousStation;
            if (span <= 0.0) return s.elevation;
            return previousElevation + (s.elevation - previousElevation) * (station - previousStation) / span;
        }
        previousStation = s.station;
        previousElevation = s.elevation;
    }
    return GEO_NULL;
}
