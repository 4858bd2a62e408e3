// The cut/fill surface: its CF3 file, its separations and its volumes.
#include <cmath>
#include <cstring>

#include "../tin/tin_private.h"
#include "tarvogeom/cutfill/CGeoCutFillTIN.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {

constexpr double kThird = 1.0 / 3.0;

bool Valid(const geotin_Point& p) { return (p.flags & GEOTIN_PointInUse) != 0; }

// The odd vertex of a triangle whose separations change sign, and the volume of the tip
// beyond the zero line at it.
double TipVolume(const geo_nee v[3]) {
    const bool c0 = v[0].elevation >= 0, c1 = v[1].elevation >= 0, c2 = v[2].elevation >= 0;
    const int h = c0 == c1 ? 2 : (c0 != c2 ? 0 : 1);
    const int n = (h + 1) % 3, p = (h + 2) % 3;
    auto zeroOn = [&](int to) {
        const double d = geo_horz_dist(v[h], v[to]);
        const double t = v[h].elevation * d / (v[h].elevation - v[to].elevation);
        geo_nee q;
        geo_grid_follow(v[h], geo_grid_bearing(v[h], v[to]), t, 0.0, q);
        q.elevation = 0.0;
        return q;
    };
    const geo_nee q1 = zeroOn(n), q2 = zeroOn(p);
    return v[h].elevation * geo_triangle_area(v[h], q1, q2) * kThird;
}

} // namespace

CGeoCutFillTIN::CGeoCutFillTIN() {
    std::memset(signature, 0, sizeof(signature));
    std::strncpy(signature, kCutFillSignature, sizeof(signature) - 1);
}

CGeoCutFillTIN::CGeoCutFillTIN(const CGeoCutFillTIN& source) : CGeoCutFillTIN() { *this = source; }

CGeoCutFillTIN& CGeoCutFillTIN::operator=(const CGeoCutFillTIN& source) {
    if (this == &source) return *this;
    CGeoTIN::operator=(source);
    logFile = source.logFile;
    designSurface = source.designSurface;
    existingSurface = source.existingSurface;
    progressCtrl = source.progressCtrl;
    drapedSegments = source.drapedSegments;
    drapedSegmentCount = source.drapedSegmentCount;
    cutVolume = source.cutVolume;
    fillVolume = source.fillVolume;
    balancedVolume = source.balancedVolume;
    return *this;
}

void CGeoCutFillTIN::operator=(const CGeoTIN& source) {
    if (this != &source) CGeoTIN::operator=(source);
    CalcVolumes();
}

CGeoCutFillTIN::~CGeoCutFillTIN() { logFile = nullptr; }

void CGeoCutFillTIN::Reset() {
    CGeoTIN::Reset();
    designSurface = existingSurface = nullptr;
    progressCtrl = nullptr;
    drapedSegments.clear();
    drapedSegmentCount = 0;
    cutVolume = fillVolume = balancedVolume = 0.0;
}

int CGeoCutFillTIN::Read(const wchar_t* path, geotin_Error* error) {
    // The source surfaces stay as they were: only the TIN comes from the file.
    CGeoSurface* design = designSurface;
    CGeoSurface* existing = existingSurface;
    const int result = CGeoTIN::Read(path, error, nullptr, nullptr);
    designSurface = design;
    existingSurface = existing;
    if (result) CalcVolumes();
    return result;
}

double CGeoCutFillTIN::NthPointSeparation(unsigned long index) const {
    if (index >= pointCount || !Valid(points[index])) return GEO_NULL;
    return points[index].elevation;
}

void CGeoCutFillTIN::CalcVolumes() {
    double cut = 0.0, fill = 0.0, balanced = 0.0;
    for (unsigned long i = 0; i < triangleCount; ++i) {
        unsigned long e0, e1, e2, v[3];
        if (!GetTriangle(i, e0, e1, e2, v[0], v[1], v[2])) continue;
        if (v[0] >= pointCount || v[1] >= pointCount || v[2] >= pointCount) continue;
        if (!Valid(points[v[0]]) || !Valid(points[v[1]]) || !Valid(points[v[2]])) continue;
        const geo_nee p[3] = {Nee(v[0]), Nee(v[1]), Nee(v[2])};
        const double volume = geo_triangle_area(p[0], p[1], p[2]) * (p[2].elevation + p[1].elevation + p[0].elevation) *
                              kThird;
        const int cuts = (p[0].elevation >= 0) + (p[1].elevation >= 0) + (p[2].elevation >= 0);
        if (cuts == 3) {
            cut += volume;
        } else if (cuts == 0) {
            fill += volume;
        } else {
            const double tip = TipVolume(p);
            if (tip < 0) {
                fill += tip;
                cut += volume - tip;
            } else {
                cut += tip;
                fill += volume - tip;
            }
        }
        balanced += volume;
    }
    cutVolume = cut;
    fillVolume = std::fabs(fill);
    balancedVolume = balanced;
}

double CGeoCutFillTIN::CutVolRatio(const geo_nee triangle[3]) {
    const double volume = geo_triangle_area(triangle[0], triangle[1], triangle[2]) *
                          (triangle[0].elevation + triangle[1].elevation + triangle[2].elevation) * kThird;
    if (volume == 0.0) return -1.0;
    const int cuts = (triangle[0].elevation >= 0) + (triangle[1].elevation >= 0) + (triangle[2].elevation >= 0);
    // One sign throughout: the whole prism is cut or fill, there is no tip to split off.
    if (cuts == 3) return 1.0;
    if (cuts == 0) return 0.0;
    const double tip = TipVolume(triangle);
    const double c = tip < 0 ? volume - tip : tip;
    const double f = tip < 0 ? tip : volume - tip;
    return std::fabs(c) / (std::fabs(c) + std::fabs(f));
}

int geocutfill_GetInternalName(const wchar_t* path, wchar_t* name) {
    return geotin_GetSignedInternalName(path, kCutFillSignature, name);
}

double CGeoCutFillTINIterator::Separation(CGeoPoint& position) {
    unsigned long triangle = GEOTIN_NONE;
    const double separation = Elevation(position, &triangle, false, 0.0005);
    CGeoTIN* tin = Surface();
    if (!tin || separation == GEO_NULL || triangle >= tin->NumberOfTriangles()) return GEO_NULL;
    const geotin_Triangle& t = tin->nthTriangle(triangle);
    for (uint32_t v : t.v)
        if (v >= tin->NumberOfPoints() || !(tin->nthPoint(v).flags & GEOTIN_PointInUse)) return GEO_NULL;
    return separation;
}
