#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/geom/geo_planetests.h"
#include "tarvogeom/plane/CGeoPlane.h"

namespace {
constexpr const char* kGeoPlane = "GeoPlane";
}

CGeoPlaneIterator::CGeoPlaneIterator(CGeoPlane* p, double offset) {
    Set(p);
    additionalOffset = offset;
    Set(p);
}

void CGeoPlaneIterator::Set(CGeoPlane* p) {
    plane = p;
    if (!p) return;
    perimeterGrid.clear();
    for (int i = 0; i < p->Perimeter().GetSize(); ++i) {
        geo_nee g;
        perimeterGrid.push_back(p->Perimeter()[i].GetGrid(g));
    }
    p->GetPlaneParameters(planeA, planeB, planeC, planeD);
    if (std::fabs(additionalOffset) < 0.0005) return;
    if (p->Method() == geoplane_Flat) {
        planeD += additionalOffset;
    } else if (p->Method() == geoplane_Sloping) {
        const geo_nee& P = p->PointOnSurface();
        planeD = -((P.elevation + additionalOffset) * planeC + planeB * P.north + planeA * P.east);
    }
}

void CGeoPlaneIterator::SetAdditionalOffset(double offset) {
    additionalOffset = offset;
    Set(plane);
}

double CGeoPlaneIterator::Elevation(CGeoPoint& point) {
    geo_nee g;
    point.GetGrid(g);
    if (g.north == GEO_NULL || g.east == GEO_NULL || g.elevation == GEO_NULL || !plane) return GEO_NULL;
    if (!perimeterGrid.empty() &&
        !geo_point_in_poly_2(static_cast<int>(perimeterGrid.size()), perimeterGrid.data(), &g, 1e-6))
        return GEO_NULL;
    return PlaneZ(g.north, g.east);
}

void CGeoPlaneIterator::Intersection(CGeoPoint& start, double b, CGeoPoint& result, double& s1, double& s2) {
    result = start;
    result.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    const double z = Elevation(start);
    if (z == GEO_NULL) return;
    const double n = start.Northing(), e = start.Easting();
    result.SetGrid(n, e, z);
    s1 = std::atan(PlaneZ(n + std::cos(b), e + std::sin(b)) - z);
    s2 = std::atan(PlaneZ(n + std::cos(b + GEO_HALF_PI), e + std::sin(b + GEO_HALF_PI)) - z);
}

void CGeoPlaneIterator::Section(CGeoSection& s) {
    if (!plane) return;
    CGeoPoint start(s.Start()), end(s.End());
    s.Start().elevation = Elevation(start);
    if (perimeterGrid.empty()) {
        s.AddSegment(s.Length(), Elevation(end), 0xFFFFFFFFu, L"", geosect_OnSurface);
        return;
    }
    CGeoLine line(start, end);
    zul_vector<std::pair<double, geo_nee>> crossings;
    const size_t n = perimeterGrid.size();
    for (size_t i = 0; i < n; ++i) {
        const geo_nee& a = perimeterGrid[i];
        const geo_nee& b = perimeterGrid[(i + 1) % n];
        if (!geo_lines_cross(s.Start(), s.End(), a, b)) continue;
        CGeoLine side{CGeoPoint(a), CGeoPoint(b)};
        double station = 0.0;
        CGeoPoint at;
        if (!line.Intersection(side, station, at, 0.01)) {
            zul_AssertFailed(kGeoPlane, __LINE__);
            continue;
        }
        geo_nee g;
        crossings.push_back({station, at.GetGrid(g)});
    }
    if (crossings.empty()) {
        if (s.Start().elevation == GEO_NULL) return;
        const double z = Elevation(end);
        s.AddSegment(s.Length(), z, 0xFFFFFFFFu, L"", geosect_OnSurface);
        s.End().elevation = z;
        return;
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    int type = s.Start().elevation == GEO_NULL ? 1 : 0;
    double taken = 0.0;
    for (const auto& [station, point] : crossings) {
        if (station <= 0.0 || station == taken) continue;
        taken = station;
        s.AddSegment(station, PlaneZ(point.north, point.east), 0, L"", static_cast<geosect_SegmentType>(type));
        type ^= 1;
    }
    const double z = Elevation(end);
    s.End().elevation = z;
    if (z != GEO_NULL) s.AddSegment(s.Length(), z, 0, L"", geosect_OnSurface);
}
