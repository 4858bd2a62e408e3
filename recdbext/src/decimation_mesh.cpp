// The decimation mesh: loading, welding, cleaning, corner lists, boundary edges and the
// edge collapse.
#include "recdbext/decimation_mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zul::dbsdk {

MeshVec operator-(const MeshVec& a, const MeshVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
MeshVec operator+(const MeshVec& a, const MeshVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
MeshVec operator*(const MeshVec& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(const MeshVec& a, const MeshVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
MeshVec cross(const MeshVec& a, const MeshVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float lengthSquared(const MeshVec& a) { return dot(a, a); }
float length(const MeshVec& a) { return float(std::sqrt(double(lengthSquared(a)))); }
MeshVec normalised(const MeshVec& a) {
    const float l = length(a);
    return l > 0 ? a * (1.0f / l) : a;
}

bool vertexPositionLess(const MeshVec& a, const MeshVec& b) {
    if (a.z != b.z) return a.z < b.z;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
}
bool vertexPositionEqual(const MeshVec& a, const MeshVec& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

namespace {
uint32_t g_nextMarkBit = 0x200;
} // namespace

uint32_t takeMarkBit() {
    const uint32_t bit = g_nextMarkBit;
    g_nextMarkBit <<= 1;
    return bit;
}

void giveMarkBit(uint32_t bit) {
    if (g_nextMarkBit == bit << 1) g_nextMarkBit = bit;
}

std::recursive_mutex& decimationLock() {
    static std::recursive_mutex lock;
    return lock;
}

void DecimationMesh::clear() {
    m_vertices.clear();
    m_triangles.clear();
    m_liveVertices = m_liveTriangles = 0;
}

// Records refer to each other by index, so growing the arrays moves nothing that matters.
int32_t DecimationMesh::addVertices(int32_t n) {
    const int32_t first = int32_t(m_vertices.size());
    if (n <= 0) return first;
    m_vertices.resize(m_vertices.size() + size_t(n));
    m_liveVertices += n;
    return first;
}

int32_t DecimationMesh::addTriangles(int32_t n) {
    const int32_t first = int32_t(m_triangles.size());
    if (n <= 0) return first;
    m_triangles.resize(m_triangles.size() + size_t(n));
    m_liveTriangles += n;
    return first;
}

int32_t DecimationMesh::weldCoincidentVertices(bool removeDegenerate) {
    if (m_vertices.empty() || m_liveVertices == 0) return 0;
    std::vector<int32_t> order(m_vertices.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int32_t(i);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return vertexPositionLess(m_vertices[size_t(a)].position, m_vertices[size_t(b)].position);
    });
    std::unordered_map<int32_t, int32_t> mapped;
    int32_t merges = 0;
    int32_t representative = order[0];
    for (size_t i = 1; i < order.size(); ++i) {
        MeshVertex& entry = m_vertices[size_t(order[i])];
        const MeshVertex& rep = m_vertices[size_t(representative)];
        if (entry.isDeleted() || rep.isDeleted() || !vertexPositionEqual(entry.position, rep.position)) {
            representative = order[i];
            continue;
        }
        mapped[order[i]] = representative;
        entry.flags |= MeshVertex::eDeleted;
        --m_liveVertices;
        ++merges;
    }
    for (MeshTriangle& t : m_triangles) {
        if (t.isDeleted()) continue;
        for (int32_t& v : t.vertex) {
            auto it = mapped.find(v);
            if (it != mapped.end()) v = it->second;
        }
    }
    if (removeDegenerate) removeDegenerateTriangles();
    return merges;
}

int32_t DecimationMesh::removeDegenerateTriangles() {
    int32_t removed = 0;
    for (MeshTriangle& t : m_triangles) {
        if (t.isDeleted()) continue;
        if (t.vertex[0] == t.vertex[1] || t.vertex[0] == t.vertex[2] || t.vertex[1] == t.vertex[2]) {
            t.flags |= MeshTriangle::eDeleted;
            --m_liveTriangles;
            ++removed;
        }
    }
    return removed;
}

int32_t DecimationMesh::removeUnreferencedVertices(bool apply) {
    const uint32_t m = takeMarkBit();
    for (MeshVertex& v : m_vertices) v.flags &= ~m;
    for (const MeshTriangle& t : m_triangles)
        if (!t.isDeleted())
            for (int32_t v : t.vertex) m_vertices[size_t(v)].flags |= m;
    int32_t count = 0;
    for (MeshVertex& v : m_vertices) {
        if (v.isDeleted() || (v.flags & m)) continue;
        ++count;
        if (apply) {
            v.flags |= MeshVertex::eDeleted;
            --m_liveVertices;
        }
    }
    for (MeshVertex& v : m_vertices) v.flags &= ~m;
    giveMarkBit(m);
    return count;
}

void DecimationMesh::computeBounds() {
    m_min = {1, 1, 1};
    m_max = {-1, -1, -1};
    for (const MeshVertex& v : m_vertices) {
        if (v.isDeleted()) continue;
        const MeshVec& p = v.position;
        if (m_min.x > m_max.x || m_min.y > m_max.y || m_min.z > m_max.z) {
            m_min = m_max = p;
            continue;
        }
        m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
        m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
    }
}

void DecimationMesh::buildCornerLists() {
    for (MeshVertex& v : m_vertices) {
        v.firstTriangle = kNoTriangle;
        v.firstCorner = 0;
    }
    for (size_t ti = 0; ti < m_triangles.size(); ++ti) {
        MeshTriangle& t = m_triangles[ti];
        if (t.isDeleted()) continue;
        for (int i = 0; i < 3; ++i) {
            MeshVertex& v = m_vertices[size_t(t.vertex[i])];
            t.next[i] = v.firstTriangle;
            t.nextCorner[i] = int8_t(v.firstCorner);
            v.firstTriangle = int32_t(ti);
            v.firstCorner = i;
        }
    }
}

void DecimationMesh::clearTriangleFlags(uint32_t mask) {
    for (MeshTriangle& t : m_triangles)
        if (!t.isDeleted()) t.flags &= ~mask;
}

void DecimationMesh::markBoundaryEdges() {
    clearTriangleFlags(MeshTriangle::eBoundaryMask);
    const uint32_t m = takeMarkBit();
    for (size_t vi = 0; vi < m_vertices.size(); ++vi) {
        const int32_t v = int32_t(vi);
        if (m_vertices[vi].isDeleted() || m_vertices[vi].firstTriangle == kNoTriangle) continue;
        auto others = [&](int32_t t, int i, auto&& act) {
            const MeshTriangle& tri = m_triangles[size_t(t)];
            act(tri.vertex[(i + 1) % 3]);
            act(tri.vertex[(i + 2) % 3]);
        };
        forEachCorner(v, [&](int32_t t, int i) { others(t, i, [&](int32_t w) { m_vertices[size_t(w)].flags &= ~m; }); });
        forEachCorner(v, [&](int32_t t, int i) { others(t, i, [&](int32_t w) { m_vertices[size_t(w)].flags ^= m; }); });
        forEachCorner(v, [&](int32_t t, int i) {
            MeshTriangle& tri = m_triangles[size_t(t)];
            const int32_t w = tri.vertex[(i + 1) % 3];
            if (v < w && (m_vertices[size_t(w)].flags & m)) tri.flags |= MeshTriangle::eBoundary0 << i;
            const int32_t u = tri.vertex[(i + 2) % 3];
            if (v < u && (m_vertices[size_t(u)].flags & m)) tri.flags |= MeshTriangle::eBoundary0 << ((i + 2) % 3);
        });
    }
    for (MeshVertex& v : m_vertices) v.flags &= ~m;
    giveMarkBit(m);
}

void DecimationMesh::resetVertexStamps() {
    for (MeshVertex& v : m_vertices)
        if (!v.isDeleted()) v.stamp = 0;
}

void DecimationMesh::unlinkCorner(int32_t t, int k) {
    MeshTriangle& tri = m_triangles[size_t(t)];
    MeshVertex& v = m_vertices[size_t(tri.vertex[k])];
    if (v.firstTriangle == t && v.firstCorner == k) {
        v.firstTriangle = tri.next[k];
        v.firstCorner = tri.nextCorner[k];
        return;
    }
    int32_t ct = v.firstTriangle;
    int ck = v.firstCorner;
    while (ct != kNoTriangle) {
        MeshTriangle& cur = m_triangles[size_t(ct)];
        if (cur.next[ck] == t && cur.nextCorner[ck] == k) {
            cur.next[ck] = tri.next[k];
            cur.nextCorner[ck] = tri.nextCorner[k];
            return;
        }
        const int32_t nt = cur.next[ck];
        ck = cur.nextCorner[ck];
        ct = nt;
    }
}

int32_t DecimationMesh::collapseEdge(int32_t a, int32_t b, const MeshVec& target) {
    std::vector<MeshCorner> shared, alone;
    forEachCorner(a, [&](int32_t t, int k) {
        (m_triangles[size_t(t)].hasVertex(b) ? shared : alone).push_back({t, k});
    });
    for (const MeshCorner& c : shared) {
        unlinkCorner(c.triangle, (c.corner + 1) % 3);
        unlinkCorner(c.triangle, (c.corner + 2) % 3);
        m_triangles[size_t(c.triangle)].flags |= MeshTriangle::eDeleted;
        --m_liveTriangles;
    }
    MeshVertex& kept = m_vertices[size_t(b)];
    for (const MeshCorner& c : alone) {
        MeshTriangle& t = m_triangles[size_t(c.triangle)];
        t.vertex[c.corner] = b;
        t.next[c.corner] = kept.firstTriangle;
        t.nextCorner[c.corner] = int8_t(kept.firstCorner);
        kept.firstTriangle = c.triangle;
        kept.firstCorner = c.corner;
    }
    m_vertices[size_t(a)].flags |= MeshVertex::eDeleted;
    --m_liveVertices;
    kept.position = target;
    return int32_t(shared.size());
}

} // namespace zul::dbsdk
