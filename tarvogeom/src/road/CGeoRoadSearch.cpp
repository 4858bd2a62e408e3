#include <cmath>

#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/geom/geo_planetests.h"
#include "tarvogeom/road/CGeoRoad.h"

double CGeoRoad::FindStationWithClosestOffset(CGeoPoint& point, double& offset, double tolerance, bool extend,
                                              int* index) const {
    offset = 1e100;
    int bestIndex = -1;
    double bestStation = 0.0;
    const int count = NumberHorizontalElements();
    for (int i = 0; i < count; ++i) {
        Geometry g = horz[i].geometry;
        const double S = horz[i].startStation;
        double along = 0.0, off = 0.0, third = 0.0, L = 0.0;
        switch (horz[i].kind) {
        case georoad_HorzLine: {
            CGeoLine& line = std::get<CGeoLine>(g);
            along = line.GridStation(point);
            off = line.GridOffset(point);
            L = line.GridHDistance();
            break;
        }
        case georoad_HorzArc: {
            CGeoArc& arc = std::get<CGeoArc>(g);
            arc.GridDeltas(point, along, off, third);
            L = arc.GridArcLength();
            break;
        }
        default: {
            CGeoSpiral& s = horz[i].kind == georoad_HorzEntrySpiral
                                ? static_cast<CGeoSpiral&>(std::get<CGeoEntrySpiral>(g))
                                : static_cast<CGeoSpiral&>(std::get<CGeoExitSpiral>(g));
            L = s.Length();
            s.GridDeltas(point, L / 2, tolerance, along, off, third);
            break;
        }
        }
        const double best = std::fabs(offset);
        if (along < 0) {
            if (i == 0) {
                bestIndex = 0;
                bestStation = S + along;
                offset = std::fabs(along) > std::fabs(off) ? std::fabs(along) : off;
            }
        } else if (along > L) {
            if (extend && i == count - 1) {
                if (std::fabs(off) < best && along - L < best) {
                    bestIndex = i;
                    bestStation = S + along;
                    offset = along - L > std::fabs(off) ? off : along - L;
                }
            } else if (horz[i].kind == georoad_HorzLine && i < count - 1 && horz[i + 1].kind == georoad_HorzLine) {
                Geometry nextGeometry = horz[i + 1].geometry;
                CGeoLine& next = std::get<CGeoLine>(nextGeometry);
                if (std::fabs(off) < best && next.GridStation(point) < 0) {
                    CGeoLine& line = std::get<CGeoLine>(g);
                    bestIndex = i;
                    bestStation = S + L;
                    offset = geo_horz_dist(point.Grid(), line.EndPt().Grid());
                }
            }
        } else if (off != GEO_NULL && std::fabs(off) < best) {
            bestIndex = i;
            bestStation = S + along;
            offset = off;
        }
    }
    if (index) *index = bestIndex;
    return bestIndex >= 0 ? bestStation : GEO_NULL;
}

bool CGeoRoad::GeoRoadInPoly(const zul_vector<geo_nee>& polygon) const {
    const int m = static_cast<int>(polygon.size());
    if (m == 0) return false;
    CGeoPointArray points;
    ConvertHorizontalToPoints(points, 0.2);
    if (points.GetSize() == 0) return false;
    const geo_nee first = points[0].Grid();
    const geo_nee last = points[points.GetUpperBound()].Grid();
    if (geo_point_in_poly(m, polygon.data(), &first) || geo_point_in_poly(m, polygon.data(), &last)) return true;
    for (int i = 1; i < points.GetSize(); ++i) {
        const geo_nee a = points[i - 1].Grid();
        const geo_nee b = points[i].Grid();
        // Every side counts, the closing one from the last vertex back to the first too.
        for (int j = 0; j < m; ++j) {
            const geo_nee& v1 = polygon[(j + m - 1) % m];
            const geo_nee& v2 = polygon[j];
            if (m > 1 && geo_lines_cross(a, b, v1, v2)) return true;
        }
    }
    return false;
}
