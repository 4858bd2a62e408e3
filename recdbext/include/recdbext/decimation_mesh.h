// The single-precision triangle mesh that the level-of-detail build simplifies. Records
// are flagged deleted, never erased, so indices stay valid through a whole decimation; a
// vertex finds its triangles through a list threaded through the triangle records.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace zul::dbsdk {

// Ten doubles: xx, xy, xz, yy, yz, zz (cross terms halved), x, y, z (full), constant.
struct Quadric {
    double q[10] = {};

    static Quadric fromPlane(float d, float nx, float ny, float nz);
    void add(const Quadric& other);
    double evaluate(double x, double y, double z) const;
    // The position where the gradient vanishes, when the system is well determined.
    bool optimalPosition(double& x, double& y, double& z) const;
};

// Gaussian elimination with partial pivoting on a 3 x 4 augmented matrix.
bool solveLinear3(double m[3][4], double out[3]);

struct MeshVec {
    float x = 0, y = 0, z = 0;
};
MeshVec operator-(const MeshVec& a, const MeshVec& b);
MeshVec operator+(const MeshVec& a, const MeshVec& b);
MeshVec operator*(const MeshVec& a, float s);
float dot(const MeshVec& a, const MeshVec& b);
MeshVec cross(const MeshVec& a, const MeshVec& b);
float lengthSquared(const MeshVec& a);
float length(const MeshVec& a);
MeshVec normalised(const MeshVec& a);

bool vertexPositionLess(const MeshVec& a, const MeshVec& b);
bool vertexPositionEqual(const MeshVec& a, const MeshVec& b);

constexpr int32_t kNoTriangle = -1;

struct MeshVertex {
    enum : uint32_t { eDeleted = 0x1, eNeighbour = 0x10 };
    int32_t firstTriangle = kNoTriangle;
    int32_t firstCorner = -1;
    MeshVec position;
    int32_t stamp = 0;
    uint32_t flags = 0;
    Quadric quadric;
    bool isDeleted() const { return (flags & eDeleted) != 0; }
};

struct MeshTriangle {
    enum : uint32_t { eDeleted = 0x1, eBoundary0 = 0x40, eBoundaryMask = 0x1C0 };
    int32_t next[3] = {kNoTriangle, kNoTriangle, kNoTriangle};
    int8_t nextCorner[3] = {-1, -1, -1};
    int32_t vertex[3] = {-1, -1, -1};
    uint32_t flags = 0;
    bool isDeleted() const { return (flags & eDeleted) != 0; }
    bool hasVertex(int32_t v) const { return vertex[0] == v || vertex[1] == v || vertex[2] == v; }
};

struct MeshCorner {
    int32_t triangle;
    int corner;
};

class DecimationMesh {
public:
    DecimationMesh() = default;

    void clear();
    // The index of the first new record (the old size when n is 0).
    int32_t addVertices(int32_t n);
    int32_t addTriangles(int32_t n);
    int32_t weldCoincidentVertices(bool removeDegenerate);
    int32_t removeDegenerateTriangles();
    int32_t removeUnreferencedVertices(bool apply);
    void computeBounds();
    void buildCornerLists();
    void clearTriangleFlags(uint32_t mask);
    void markBoundaryEdges();
    void resetVertexStamps();
    void unlinkCorner(int32_t t, int k);
    // Contracts a into b, which moves to the target; the number of triangles deleted.
    int32_t collapseEdge(int32_t a, int32_t b, const MeshVec& target);

    // The corners of v's list, in list order.
    template <class Visit> void forEachCorner(int32_t v, Visit&& visit) const {
        int32_t t = m_vertices[size_t(v)].firstTriangle;
        int k = m_vertices[size_t(v)].firstCorner;
        while (t != kNoTriangle) {
            const MeshTriangle& tri = m_triangles[size_t(t)];
            visit(t, k);
            const int32_t nt = tri.next[k];
            k = tri.nextCorner[k];
            t = nt;
        }
    }

    std::vector<MeshVertex>& vertices() { return m_vertices; }
    const std::vector<MeshVertex>& vertices() const { return m_vertices; }
    std::vector<MeshTriangle>& triangles() { return m_triangles; }
    const std::vector<MeshTriangle>& triangles() const { return m_triangles; }
    MeshVertex& vertex(int32_t i) { return m_vertices[size_t(i)]; }
    MeshTriangle& triangle(int32_t i) { return m_triangles[size_t(i)]; }
    int32_t liveVertexCount() const { return m_liveVertices; }
    int32_t liveTriangleCount() const { return m_liveTriangles; }
    const MeshVec& boundsMin() const { return m_min; }
    const MeshVec& boundsMax() const { return m_max; }

private:
    std::vector<MeshVertex> m_vertices;
    int32_t m_liveVertices = 0;
    std::vector<MeshTriangle> m_triangles;
    int32_t m_liveTriangles = 0;
    MeshVec m_min{1, 1, 1}, m_max{-1, -1, -1};
};

// Bits lent from one process-wide value, given back in reverse order.
uint32_t takeMarkBit();
void giveMarkBit(uint32_t bit);

// The mark bits and the change stamps are process-wide: one build holds this at a time.
std::recursive_mutex& decimationLock();

} // namespace zul::dbsdk
