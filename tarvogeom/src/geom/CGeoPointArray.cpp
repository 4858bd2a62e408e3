#include "tarvogeom/geom/CGeoPointArray.h"

#include "tarvogeom/geom/CGeo7PTrans.h"

namespace {

struct Box {
    double minE = 1e108, minN = 1e108, minZ = 1e108;
    double maxE = -1e108, maxN = -1e108, maxZ = -1e108;
};

// The box of the points; each is read through a copy so the stored ones stay as they are.
Box BoxOf(const zul_templ::CZulArray<CGeoPoint>& points) {
    Box b;
    for (const CGeoPoint& stored : points) {
        CGeoPoint p(stored);
        if (p.Ok2DGrid()) {
            const double e = p.Easting(), n = p.Northing();
            if (e > b.maxE) b.maxE = e;
            if (e < b.minE) b.minE = e;
            if (n > b.maxN) b.maxN = n;
            if (n < b.minN) b.minN = n;
        }
        if (p.Ok3DGrid()) {
            const double z = p.Elevation();
            if (z > b.maxZ) b.maxZ = z;
            if (z < b.minZ) b.minZ = z;
        }
    }
    return b;
}

} // namespace

CGeoPointArray::CGeoPointArray()
    : m_minEasting(1e108),
      m_minNorthing(1e108),
      m_minElevation(1e108),
      m_maxEasting(-1e108),
      m_maxNorthing(-1e108),
      m_maxElevation(-1e108) {}

CGeoPointArray& CGeoPointArray::operator=(const CGeoPointArray& other) {
    if (this == &other) return *this;
    RemoveAll();
    m_points.Copy(other.m_points);
    m_minEasting = other.m_minEasting;
    m_minNorthing = other.m_minNorthing;
    m_minElevation = other.m_minElevation;
    m_maxEasting = other.m_maxEasting;
    m_maxNorthing = other.m_maxNorthing;
    m_maxElevation = other.m_maxElevation;
    return *this;
}

int CGeoPointArray::Add(const CGeoPoint& point) {
    const int index = m_points.Add(point);
    RecomputeExtents();
    return index;
}

void CGeoPointArray::InsertAt(int index, const CGeoPoint& point, int count) {
    m_points.InsertAt(index, point, count);
    RecomputeExtents();
}

void CGeoPointArray::SetAt(int index, const CGeoPoint& point) {
    if (index >= 0 && index < GetSize()) m_points.SetAt(index, point);
    RecomputeExtents();
}

void CGeoPointArray::RemoveAt(int index, int count) {
    m_points.RemoveAt(index, count);
    RecomputeExtents();
}

void CGeoPointArray::RemoveAll() {
    m_points.RemoveAll();
    RecomputeExtents();
}

void CGeoPointArray::GridTransform(CGeo7PTrans& transformation) {
    for (int i = 0; i < GetSize(); ++i) {
        CGeoPoint p(m_points.GetAt(i));
        p.GridTransform(transformation);
        SetAt(i, p);
    }
}

void CGeoPointArray::RecomputeExtents() {
    const Box b = BoxOf(m_points);
    m_minEasting = b.minE;
    m_minNorthing = b.minN;
    m_minElevation = b.minZ;
    m_maxEasting = b.maxE;
    m_maxNorthing = b.maxN;
    m_maxElevation = b.maxZ;
}

CGeoPoint& CGeoPointArray::Centroid(CGeoPoint& out) const {
    out.SetGrid(GEO_NULL, GEO_NULL, GEO_NULL);
    const Box b = BoxOf(m_points);
    if (b.maxE != -1e108 && b.maxN != -1e108 && b.maxZ != -1e108)
        out.SetGrid((b.minN + b.maxN) * 0.5, (b.minE + b.maxE) * 0.5, (b.minZ + b.maxZ) * 0.5);
    return out;
}
