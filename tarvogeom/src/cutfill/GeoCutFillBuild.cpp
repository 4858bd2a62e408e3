// Building a cut/fill surface between two surfaces: boundaries draped onto each other,
// the separations of both surfaces' points, and one triangulation.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "baseutil/zul_trace.h"
#include "tarvogeom/cutfill/CGeoCutFillTIN.h"
#include "tarvogeom/geom/CGeoPolyLine.h"
#include "tarvogeom/geom/CGeoSection.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/geom/geo_planetests.h"
#include "tarvogeom/surface/CGeoSurface.h"
#include "tarvogeom/surface/CGeoSurfaceIterator.h"

namespace {

constexpr const char* kSource = "GeoCutFillTIN";

bool Valid(const geotin_Point& p) { return (p.flags & GEOTIN_PointInUse) != 0; }

// The build's progress goes to the stored control as a whole percentage.
int ToControl(void* context, double percent) {
    if (auto* control = static_cast<CGeoProgressCtrl*>(context)) control->SetPos(static_cast<int>(percent));
    return 1;
}

void Report(geotin_Progress progress, void* context, double percent) {
    if (progress) progress(context, percent);
}

bool IsUnboundedPlane(CGeoSurface* s) {
    return s->Type() == geosurf_Plane && static_cast<CGeoPlane*>(s->Impl())->Perimeter().GetSize() == 0;
}

// Plan area enclosed by a hole, region or outline ring.
double RingArea(const CGeoTIN& tin, const geotin_Polygon& ring) {
    double twice = 0.0;
    for (uint32_t i = 0; i < ring.numVertices; ++i) {
        const geotin_Point& a = tin.nthPoint(ring.vertices[i]);
        const geotin_Point& b = tin.nthPoint(ring.vertices[(i + 1) % ring.numVertices]);
        twice += a.east * b.north - b.east * a.north;
    }
    return 0.5 * std::fabs(twice);
}

void CheckGrid(CGeoPoint& point) {
    if (!point.Ok3DGrid()) zul_AssertFailed(kSource, __LINE__, L"point without a full grid position");
}

} // namespace


int CGeoCutFillTIN::SetSurfaces(CGeoSurface* design, CGeoSurface* existing, CGeoProgressCtrl* progress, int quick) {
    progressCtrl = progress;
    if (progressCtrl) progressCtrl->SetRange(0, 100);
    Reset();
    designSurface = design;
    existingSurface = existing;
    progressCtrl = progress;
    if (!design || !existing) return 0;
    auto accepted = [](CGeoSurface* s) {
        const geosurf_SurfaceType k = s->Type();
        return k == geosurf_TIN || k == geosurf_Plane || k == geosurf_Road;
    };
    if (!accepted(design) || !accepted(existing)) return 0;
    if (IsUnboundedPlane(design) && IsUnboundedPlane(existing)) return 0;
    CGeoSurfaceIterator designIterator(design, 0.0, 0xFFFFFFFFul, 0.001);
    CGeoSurfaceIterator existingIterator(existing, 0.0, 0xFFFFFFFFul, 0.001);
    if (progressCtrl) progressCtrl->SetPos(0);

    auto sideTIN = [this](CGeoSurface* s, std::unique_ptr<CGeoTIN>& temporary) -> CGeoTIN* {
        switch (s->Type()) {
        case geosurf_TIN: return static_cast<CGeoTIN*>(s->Impl());
        case geosurf_Plane: temporary.reset(ConvertPlaneToTIN(static_cast<CGeoPlane*>(s->Impl()), nullptr)); break;
        case geosurf_Road: temporary.reset(ConvertRoadToTIN(static_cast<CGeoRoad*>(s->Impl()), nullptr)); break;
        default: break;
        }
        return temporary.get();
    };
    // Separations of one TIN's points against the elevations of an unbounded plane.
    auto againstPlane = [&](CGeoTIN* tin, CGeoSurfaceIterator& plane, bool tinIsExisting, bool rebuild) {
        CGeoTIN::operator=(*tin);
        designSurface = design;
        existingSurface = existing;
        const double step = pointCount ? 50.0 / pointCount : 0.0;
        for (uint32_t i = 0; i < pointCount; ++i) {
            if (progressCtrl) progressCtrl->SetPos(static_cast<int>(step * i));
            if (!Valid(points[i])) continue;
            CGeoPoint at(points[i].north, points[i].east, points[i].elevation);
            CheckGrid(at);
            const double z = plane.FastElevation(at);
            if (z == GEO_NULL) continue;
            points[i].elevation = tinIsExisting ? points[i].elevation - z : z - points[i].elevation;
        }
        if (rebuild) {
            RebuildPointIndex();
        }
        if (progressCtrl) progressCtrl->SetPos(50);
        if (rebuild) {
            const double triangleStep = triangleCount ? 50.0 / triangleCount : 0.0;
            for (uint32_t t = 0; t < triangleCount; ++t) {
                if (progressCtrl) progressCtrl->SetPos(static_cast<int>(50.0 + triangleStep * t));
                if (triangles[t].v[0] != GEOTIN_NONE) UpdatePlaneEquation(&triangles[t]);
            }
        }
        SetRebuildFlags();
        CalcVolumes();
        return 1;
    };

    std::unique_ptr<CGeoTIN> designTemporary, existingTemporary;
    if (IsUnboundedPlane(design)) {
        CGeoTIN* existingTIN = sideTIN(existing, existingTemporary);
        if (!existingTIN) return 0;
        return againstPlane(existingTIN, designIterator, true, quick == 0);
    }
    CGeoTIN* designTIN = sideTIN(design, designTemporary);
    if (!designTIN) return 0;
    if (IsUnboundedPlane(existing)) return againstPlane(designTIN, existingIterator, false, true);
    CGeoTIN* existingTIN = sideTIN(existing, existingTemporary);
    if (!existingTIN) return 0;
    geotin_Error error = GEOTIN_NoError;
    return SetTINs(designTIN, existingTIN, &ToControl, progressCtrl, &error);
}

int CGeoCutFillTIN::SetTINs(CGeoTIN* design, CGeoTIN* existing, geotin_Progress progress, void* context,
                            geotin_Error* error) {
    Report(progress, context, 0.0);
    CGeoTINIterator A(design, 0.0);
    std::vector<geo_nee> buffer;
    const unsigned long existingPoints = existing->NumberOfPoints();
    for (unsigned long i = 0; i < existingPoints; ++i) {
        Report(progress, context, 15.0 * i / existingPoints);
        const geotin_Point& p = existing->nthPoint(i);
        if (!Valid(p)) continue;
        CGeoPoint at(p.north, p.east, p.elevation);
        CheckGrid(at);
        const double z = A.RobustElevation(at);
        if (z == GEO_NULL) continue;
        if (buffer.size() == buffer.capacity()) buffer.reserve(buffer.size() + 1000);
        buffer.push_back({p.north, p.east, p.elevation - z});
    }
    if (!buffer.empty()) AddPoints(static_cast<unsigned long>(buffer.size()), buffer.data(), error, 1);
    buffer = {};

    Report(progress, context, 15.0);
    CGeoTINIterator B(existing, 0.0);
    unsigned long vertices = 0;
    for (CGeoTIN* tin : {design, existing}) {
        for (unsigned long h = 0; h < tin->NumberOfHoles(); ++h) vertices += tin->NthHole(h)->numVertices;
        for (unsigned long r = 0; r < tin->NumberOfRegions(); ++r) vertices += tin->NthRegion(r)->numVertices;
        if (tin->NumberOfRegions() == 0)
            for (unsigned long b = 0; b < tin->NumberOfBoundaries(); ++b) vertices += tin->NthBoundary(b)->numVertices;
    }
    const double step = vertices ? 55.0 / vertices : 0.0;
    double position = 15.0;
    drapedSegments.clear();
    drapedSegmentCount = 0;
    // Holes and regions; a TIN without regions is bounded by its outline rings instead.
    auto drapeAll = [&](CGeoTIN* tin, CGeoTINIterator* source, CGeoTINIterator* other, int sourceIsExisting) {
        const bool outlines = tin->NumberOfRegions() == 0;
        for (int kind = 0; kind < 3; ++kind) {
            const unsigned long count = kind == 0   ? tin->NumberOfHoles()
                                        : kind == 1 ? tin->NumberOfRegions()
                                                    : (outlines ? tin->NumberOfBoundaries() : 0);
            for (unsigned long n = 0; n < count; ++n) {
                geotin_Polygon* polygon = kind == 0 ? tin->NthHole(n) : kind == 1 ? tin->NthRegion(n) : tin->NthBoundary(n);
                if (!(RingArea(*tin, *polygon) > 0.001)) continue;
                DrapeTINBoundary(source, other, sourceIsExisting, polygon, progress, context, position, step);
            }
        }
    };
    drapeAll(design, &A, &B, 0);
    drapeAll(existing, &B, &A, 1);
    BuildCutFillHolesAndRegions();
    drapedSegments.clear();
    drapedSegmentCount = 0;

    Report(progress, context, 70.0);
    const unsigned long designPoints = design->NumberOfPoints();
    for (unsigned long i = 0; i < designPoints; ++i) {
        Report(progress, context, 70.0 + 15.0 * i / designPoints);
        const geotin_Point& p = design->nthPoint(i);
        if (!Valid(p)) continue;
        CGeoPoint at(p.north, p.east, p.elevation);
        CheckGrid(at);
        if (pointCount && ClosestPointWithinTolerance(at, 1e-8, 1) != GEOTIN_NONE) continue;
        const double z = B.RobustElevation(at);
        if (z == GEO_NULL) continue;
        if (buffer.size() == buffer.capacity()) buffer.reserve(buffer.size() + 1000);
        buffer.push_back({p.north, p.east, z - p.elevation});
    }
    Report(progress, context, 85.0);
    if (!buffer.empty()) AddPoints(static_cast<unsigned long>(buffer.size()), buffer.data(), error, 1);
    Report(progress, context, 90.0);
    if (!Triangulate(64, 0.0, 0.0, error, nullptr)) return 0;
    CalcVolumes();
    Report(progress, context, 100.0);
    return 1;
}

void CGeoCutFillTIN::DrapeTINBoundary(CGeoTINIterator* source, CGeoTINIterator* other, int sourceIsExisting,
                                      geotin_Polygon* polygon, geotin_Progress progress, void* context,
                                      double& position, double step) {
    CGeoTIN* sourceTIN = source->Surface();
    const uint32_t count = polygon->numVertices;
    for (uint32_t i = 0; i < count; ++i) {
        geo_nee P, Q;
        sourceTIN->GetNEE(polygon->vertices[i], P);
        sourceTIN->GetNEE(polygon->vertices[(i + 1) % count], Q);
        CGeoSection section(P, Q);
        other->RobustSection(section);
        const double gradient = geo_gradient(P, Q), bearing = geo_grid_bearing(P, Q);
        unsigned long previous = GEOTIN_NONE;
        // Adds one point of the edge with its separation, existing minus design.
        auto add = [&](const geo_nee& at, double otherZ) {
            geo_nee along;
            geo_grid_follow(P, bearing, std::hypot(at.north - P.north, at.east - P.east), gradient, along);
            if (otherZ == GEO_NULL || along.elevation == GEO_NULL)
                zul_AssertFailed(kSource, __LINE__, L"draped point without an elevation");
            const double separation = sourceIsExisting ? along.elevation - otherZ : otherZ - along.elevation;
            return AddUniquePoint(geo_nee{at.north, at.east, separation}, 1e-8);
        };
        const int n = section.NumberOfSegments();
        int k = 0;
        while (k < n) {
            int j = k;
            while (j < n && section.NthSegmentType(j) == geosect_OffSurface) ++j;
            if (j >= n) break;
            if (j == 0) {
                const geo_nee start = section.Start();
                previous = add(start, start.elevation);
            }
            if (j > k) {
                geo_nee entry;
                section.GetNthSegmentPoint(j - 1, entry);
                previous = add(entry, section.NthElevation(j - 1));
            }
            geo_nee at;
            section.GetNthSegmentPoint(j, at);
            const unsigned long index = add(at, section.NthElevation(j));
            if (section.NthSegmentType(j) == geosect_OnSurface && previous != GEOTIN_NONE)
                drapedSegments.push_back({static_cast<uint32_t>(previous), static_cast<uint32_t>(index)});
            drapedSegmentCount = static_cast<int>(drapedSegments.size());
            previous = index;
            k = j + 1;
        }
        position += step;
        Report(progress, context, position);
    }
}

void CGeoCutFillTIN::BuildCutFillHolesAndRegions() {
    struct Link {
        uint32_t a, b;
        bool chained;
    };
    std::vector<Link> links;
    for (const geocutfill_DrapedSegment& s : drapedSegments) {
        const bool seen = std::any_of(links.begin(), links.end(), [&](const Link& l) {
            return (l.a == s.first && l.b == s.second) || (l.a == s.second && l.b == s.first);
        });
        if (!seen) links.push_back({s.first, s.second, false});
    }
    std::vector<std::vector<unsigned long>> rings;
    for (size_t s = 0; s < links.size(); ++s) {
        if (links[s].chained) continue;
        const uint32_t home = links[s].b;
        uint32_t current = home;
        std::vector<unsigned long> ring;
        bool closed = false;
        while (!closed) {
            bool added = false;
            for (size_t step = 1; step <= links.size() && !closed; ++step) {
                Link& l = links[(s + step) % links.size()];
                if (l.chained || (l.a != current && l.b != current)) continue;
                ring.push_back(current);
                l.chained = true;
                current = l.a == current ? l.b : l.a;
                added = true;
                if (current == home) closed = true;
            }
            if (!added) break;
        }
        if (ring.size() > 2) rings.push_back(std::move(ring));
    }
    std::vector<std::vector<geo_nee>> shapes(rings.size());
    for (size_t r = 0; r < rings.size(); ++r)
        for (unsigned long v : rings[r]) {
            geo_nee p;
            GetNEE(v, p);
            shapes[r].push_back(p);
        }
    for (size_t b = 0; b < rings.size(); ++b) {
        int inside = 0;
        for (size_t a = 0; a < rings.size(); ++a) {
            if (a == b || std::find(rings[a].begin(), rings[a].end(), rings[b][0]) != rings[a].end()) continue;
            if (geo_point_in_poly(static_cast<int>(shapes[a].size()), shapes[a].data(), &shapes[b][0])) ++inside;
        }
        const unsigned long n = static_cast<unsigned long>(rings[b].size());
        if (inside % 2) CreateHole(n, rings[b].data());
        else CreateRegion(n, rings[b].data());
    }
}

int CGeoCutFillTIN::SetCutFillSurfaces(CGeoSurface* design, CGeoSurface* existing, int copyExisting) {
    if (!design || !existing || design->Type() != geosurf_Plane || existing->Type() != geosurf_TIN ||
        !design->IsAUsefulSurface() || !existing->IsAUsefulSurface())
        return 0;
    if (copyExisting) CGeoTIN::operator=(*static_cast<CGeoTIN*>(existing->Impl()));
    if (pointCount < 3) return 0;
    designSurface = design;
    existingSurface = existing;
    double a, b, c, d;
    static_cast<CGeoPlane*>(design->Impl())->GetPlaneParameters(a, b, c, d);
    if (c == GEO_NULL || c == 0.0) return 0;
    for (uint32_t i = 0; i < pointCount; ++i)
        if (Valid(points[i])) points[i].elevation -= -(a * points[i].east + b * points[i].north + d) / c;
    CalcVolumes();
    RebuildPointIndex();
    SetRebuildFlags();
    return 1;
}

int CGeoCutFillTIN::BreakLineInsertions(CGeoLine& line) {
    int splits = 0;
    unsigned long end = segmentCount;
    for (unsigned long i = 0; i < end;) {
        const geotin_LineSegment s = segments[i];
        if (s.marker != GEOTIN_BreakLineSegment || s.p1 >= pointCount || s.p2 >= pointCount) {
            ++i;
            continue;
        }
        const geo_nee a = Nee(s.p1), b = Nee(s.p2);
        CGeoLine segment(a, b);
        double station = 0.0;
        CGeoPoint at;
        const uint16_t meet = segment.Intersection(line, station, at, 1e-6);
        if (!(meet & GEOLINE_CROSSING)) {
            ++i;
            continue;
        }
        geo_nee p;
        at.GetGrid(p);
        const double nearEnd = std::min(std::hypot(p.north - a.north, p.east - a.east),
                                        std::hypot(p.north - b.north, p.east - b.east));
        if ((meet & GEOLINE_TOUCHING) && nearEnd <= 0.0005) return splits;
        DeleteNthSegment(i);
        const unsigned long added = AddUniquePoint(p, 1e-8);
        AddSegment(s.p1, added, GEOTIN_BreakLineSegment);
        AddSegment(added, s.p2, GEOTIN_BreakLineSegment);
        --end; // the two new segments sit at the end and are not looked at
        ++splits;
    }
    return splits;
}

int CGeoCutFillTIN::PartialCutFillTIN(CGeoTIN* tin, CGeoPolyLine* boundary, int breaklines) {
    if (!tin) return 0;
    CGeoTIN::operator=(*tin);
    CGeoTINIterator iterator(tin, 0.0);
    const int n = boundary ? boundary->GetSize() : 0;
    if (n == 0) return 0;
    std::vector<unsigned long> ring;
    auto append = [&](const geo_nee& p) {
        const unsigned long index = AddUniquePoint(p, 1e-8);
        if (index >= pointCount) return;
        points[index].flags |= GEOTIN_PointBoundary;
        if (ring.empty() || ring.back() != index) ring.push_back(index);
    };
    auto isMarker = [](double z) { return z == 2e300 || z == -2e300; };
    for (int i = 0; i < n; ++i) {
        CGeoPoint V = (*boundary)[i], W = (*boundary)[(i + 1) % n];
        if (!isMarker(V.Elevation())) {
            if (!V.Ok3DGrid()) continue;
            append(geo_nee{V.Northing(), V.Easting(), iterator.RobustElevation(V)});
            continue;
        }
        if (!isMarker(W.Elevation())) continue;
        if (breaklines) {
            CGeoLine cut(V, W);
            BreakLineInsertions(cut);
        }
        geo_nee v{V.Northing(), V.Easting(), iterator.RobustElevation(V)};
        geo_nee w{W.Northing(), W.Easting(), iterator.RobustElevation(W)};
        CGeoSection section(v, w);
        iterator.RobustSection(section);
        if (section.NumberOfSegments() == 0) continue;
        append(v);
        for (int k = 0; k < section.NumberOfSegments(); ++k) {
            geo_nee p;
            section.GetNthSegmentPoint(k, p);
            append(p);
        }
    }
    if (regionCount > 0) {
        const geotin_Polygon& first = regions[0];
        std::vector<uint32_t> outline(first.vertices, first.vertices + first.numVertices);
        for (unsigned long s = segmentCount; s-- > 0;) {
            const geotin_LineSegment& seg = segments[s];
            if (seg.marker != GEOTIN_RegionSegment) continue;
            if (std::find(outline.begin(), outline.end(), seg.p1) != outline.end() ||
                std::find(outline.begin(), outline.end(), seg.p2) != outline.end())
                DeleteNthSegment(s);
        }
        DeleteNthRegion(0);
    } else {
        // A TIN without regions is bounded by its outline rings: the new region replaces them.
        FreePolygons(boundaries, boundaryCount);
    }
    CreateRegion(static_cast<unsigned long>(ring.size()), ring.data());
    geotin_Error error = GEOTIN_NoError;
    if (!Triangulate(64, 0.0, 0.0, &error, nullptr)) return 0;
    RebuildPointIndex();
    SetRebuildFlags();
    return 1;
}

int CGeoCutFillTIN::PartialCutFillTIN(CGeoSurface* design, CGeoSurface* existing, int againstPlane, int breaklines) {
    if (!design || !existing || design->Type() != geosurf_Plane || existing->Type() != geosurf_TIN) return 0;
    if (againstPlane && (!design->IsAUsefulSurface() || !existing->IsAUsefulSurface())) return 0;
    auto* plane = static_cast<CGeoPlane*>(design->Impl());
    if (!PartialCutFillTIN(static_cast<CGeoTIN*>(existing->Impl()), &plane->Perimeter(), breaklines)) return 0;
    if (againstPlane) return SetCutFillSurfaces(design, existing, 0);
    CalcVolumes();
    return 1;
}

int CGeoCutFillTIN::PartialTIN(CGeoTIN* tin, CGeoPolyLine* boundary, CGeoProgressCtrl* progress) {
    if (!tin || !boundary) return 0;
    auto zero = std::make_unique<CGeoTIN>();
    std::vector<unsigned long> ring;
    for (int i = 0; i < boundary->GetSize(); ++i) {
        CGeoPoint& v = (*boundary)[i];
        CGeoPoint flat(v.Northing(), v.Easting(), 0.0);
        if (zero->NumberOfPoints() && zero->ClosestPointWithinTolerance(flat, 1e-8, 1) != GEOTIN_NONE) continue;
        ring.push_back(zero->AddUniquePoint(geo_nee{v.Northing(), v.Easting(), 0.0}, 1e-8));
    }
    zero->CreateRegion(static_cast<unsigned long>(ring.size()), ring.data());
    geotin_Error error = GEOTIN_NoError;
    if (!zero->Triangulate(64, 0.0, 0.0, &error, nullptr)) return 0;
    CGeoSurface design, existing;
    design.Set(zero.get(), geosurf_TIN);
    existing.Set(tin, geosurf_TIN);
    SetSurfaces(&design, &existing, progress, 0);
    // The facades only lent the TINs.
    design.Set(nullptr, geosurf_TIN);
    existing.Set(nullptr, geosurf_TIN);
    designSurface = existingSurface = nullptr;
    return 1;
}

void CGeoCutFillTIN::RebuildPointIndex() {
    delete pointIndex;
    pointIndex = nullptr;
    MakePointIndex();
    pointIndex->AddPoints(0, pointCount);
    MaxMinNEE();
}
