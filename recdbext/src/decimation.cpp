// Quadric error, collapse cost and the decimation queue.
#include "recdbext/decimation.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zul::dbsdk {

// ---- quadrics ----

Quadric Quadric::fromPlane(float d, float nx, float ny, float nz) {
    const double D = d, x = nx, y = ny, z = nz;
    return Quadric{{x * x, x * y, x * z, y * y, y * z, z * z, -2 * D * x, -2 * D * y, -2 * D * z, D * D}};
}

void Quadric::add(const Quadric& other) {
    for (int i = 0; i < 10; ++i) q[i] += other.q[i];
}

double Quadric::evaluate(double x, double y, double z) const {
    return x * (q[0] * x + 2 * q[1] * y + 2 * q[2] * z + q[6]) + y * (q[3] * y + 2 * q[4] * z + q[7]) +
           z * (q[5] * z + q[8]) + q[9];
}

bool Quadric::optimalPosition(double& x, double& y, double& z) const {
    double m[3][4] = {{q[0], q[1], q[2], -0.5 * q[6]}, {q[1], q[3], q[4], -0.5 * q[7]}, {q[2], q[4], q[5], -0.5 * q[8]}};
    double out[3];
    if (!solveLinear3(m, out)) return false;
    x = out[0];
    y = out[1];
    z = out[2];
    return true;
}

bool solveLinear3(double m[3][4], double out[3]) {
    const double tolerance = 0.001 * std::max({std::fabs(m[0][0]), std::fabs(m[1][1]), std::fabs(m[2][2])});
    for (int k = 0; k < 2; ++k) {
        int pivot = k;
        for (int r = k + 1; r < 3; ++r)
            if (std::fabs(m[r][k]) > std::fabs(m[pivot][k])) pivot = r;
        if (std::fabs(m[pivot][k]) < tolerance || m[pivot][k] == 0) return false;
        if (pivot != k)
            for (int c = 0; c < 4; ++c) std::swap(m[k][c], m[pivot][c]);
        for (int r = k + 1; r < 3; ++r) {
            const double f = m[r][k] / m[k][k];
            for (int c = k + 1; c < 4; ++c) m[r][c] -= f * m[k][c];
            m[r][k] = 0;
        }
    }
    // A zero tolerance (all-zero diagonal) must not pass a zero pivot either.
    if (std::fabs(m[2][2]) < tolerance || m[2][2] == 0) return false;
    for (int r = 2; r >= 0; --r) {
        double s = m[r][3];
        for (int c = r + 1; c < 3; ++c) s -= m[r][c] * out[c];
        out[r] = s / m[r][r];
    }
    return true;
}

void computeVertexQuadrics(DecimationMesh& mesh, DecimationParams& params) {
    for (MeshVertex& v : mesh.vertices())
        if (!v.isDeleted()) v.quadric = Quadric();
    for (const MeshTriangle& t : mesh.triangles()) {
        if (t.isDeleted()) continue;
        const MeshVec p[3] = {mesh.vertex(t.vertex[0]).position, mesh.vertex(t.vertex[1]).position,
                              mesh.vertex(t.vertex[2]).position};
        const MeshVec n = cross(p[1] - p[0], p[2] - p[0]);
        const Quadric plane = Quadric::fromPlane(dot(n, p[0]), n.x, n.y, n.z);
        for (int32_t v : t.vertex) mesh.vertex(v).quadric.add(plane);
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const MeshVec e = normalised(p[j] - p[i]);
            const bool boundary = (t.flags & (MeshTriangle::eBoundary0 << i)) != 0;
            const float w = boundary ? float(params.constraintWeight) : float(params.constraintWeight * 0.01);
            const MeshVec m = cross(n, e) * w;
            const Quadric constraint = Quadric::fromPlane(dot(m, p[i]), m.x, m.y, m.z);
            mesh.vertex(t.vertex[i]).quadric.add(constraint);
            mesh.vertex(t.vertex[j]).quadric.add(constraint);
        }
    }
    mesh.computeBounds();
    const float diagonal = length(mesh.boundsMin() - mesh.boundsMax());
    params.costScale = std::pow(1.0 / diagonal, 6) * 100000000.0;
}

float triangleQuality(const MeshVec& p0, const MeshVec& p1, const MeshVec& p2) {
    const MeshVec e0 = p1 - p0, e1 = p2 - p0, e2 = p1 - p2;
    const float a2 = length(cross(e0, e1));
    const float l0 = lengthSquared(e0);
    if (a2 == 0 || l0 == 0) return 0;
    return a2 / std::max({l0, lengthSquared(e1), lengthSquared(e2)});
}

// ---- candidates ----

namespace {
std::atomic<int32_t> g_stamp{0};
} // namespace

int32_t currentCollapseStamp() { return g_stamp.load(); }

EdgeCollapse::EdgeCollapse(DecimationMesh& mesh, int32_t a, int32_t b, int32_t stamp, const DecimationParams& params)
    : m_mesh(mesh), m_a(a), m_b(b), m_stamp(stamp) {
    computeCost(params);
}

bool EdgeCollapse::isValid() const {
    const MeshVertex& a = m_mesh.vertex(m_a);
    const MeshVertex& b = m_mesh.vertex(m_b);
    return !a.isDeleted() && !b.isDeleted() && m_stamp >= a.stamp && m_stamp >= b.stamp;
}

MeshVec EdgeCollapse::choosePosition() const {
    const MeshVertex& a = m_mesh.vertex(m_a);
    const MeshVertex& b = m_mesh.vertex(m_b);
    Quadric q = a.quadric;
    q.add(b.quadric);
    double x, y, z;
    if (q.optimalPosition(x, y, z)) return {float(x), float(y), float(z)};
    auto error = [&](const MeshVec& p) { return q.evaluate(p.x, p.y, p.z); };
    const MeshVec mid = (a.position + b.position) * float(1 / 2.0);
    MeshVec best = mid;
    double bestError = error(mid);
    const double errorA = error(a.position);
    if (errorA < bestError) {
        best = a.position;
        bestError = errorA;
    }
    if (error(b.position) < bestError) best = b.position;
    return best;
}

float EdgeCollapse::computeCost(const DecimationParams& params) {
    MeshVertex& a = m_mesh.vertex(m_a);
    MeshVertex& b = m_mesh.vertex(m_b);
    const MeshVec oldA = a.position, oldB = b.position;
    const MeshVec target = choosePosition();
    a.position = b.position = target;
    double minQuality = 1e100;
    auto survivors = [&](int32_t v, int32_t other) {
        m_mesh.forEachCorner(v, [&](int32_t ti, int) {
            const MeshTriangle& t = m_mesh.triangle(ti);
            if (t.hasVertex(other)) return;
            const double quality = triangleQuality(m_mesh.vertex(t.vertex[0]).position,
                                                   m_mesh.vertex(t.vertex[1]).position,
                                                   m_mesh.vertex(t.vertex[2]).position);
            if (quality < minQuality) minQuality = quality;
        });
    };
    survivors(m_a, m_b);
    survivors(m_b, m_a);
    Quadric q = a.quadric;
    q.add(b.quadric);
    double err = q.evaluate(b.position.x, b.position.y, b.position.z) * params.costScale;
    if (minQuality > params.qualityCap) minQuality = params.qualityCap;
    if (err < params.costFloor) err = params.costFloor;
    m_cost = float(err / minQuality);
    a.position = oldA;
    b.position = oldB;
    return m_cost;
}

int32_t EdgeCollapse::apply(const DecimationParams&) {
    const MeshVec target = choosePosition();
    m_mesh.vertex(m_b).quadric.add(m_mesh.vertex(m_a).quadric);
    return m_mesh.collapseEdge(m_a, m_b, target);
}

// One new candidate per distinct neighbour of the kept vertex.
template <class Make> void forEachNewNeighbour(DecimationMesh& mesh, int32_t v, Make&& make) {
    mesh.forEachCorner(v, [&](int32_t t, int i) {
        const MeshTriangle& tri = mesh.triangle(t);
        mesh.vertex(tri.vertex[(i + 1) % 3]).flags &= ~MeshVertex::eNeighbour;
        mesh.vertex(tri.vertex[(i + 2) % 3]).flags &= ~MeshVertex::eNeighbour;
    });
    mesh.forEachCorner(v, [&](int32_t t, int i) {
        const MeshTriangle& tri = mesh.triangle(t);
        for (int32_t w : {tri.vertex[(i + 1) % 3], tri.vertex[(i + 2) % 3]}) {
            MeshVertex& neighbour = mesh.vertex(w);
            if (neighbour.flags & MeshVertex::eNeighbour) continue;
            if (!make(w)) continue;
            neighbour.flags |= MeshVertex::eNeighbour;
        }
    });
}

void EdgeCollapse::pushNeighbours(Decimator& decimator, const DecimationParams& params) {
    const int32_t stamp = ++g_stamp;
    m_mesh.vertex(m_b).stamp = stamp;
    forEachNewNeighbour(m_mesh, m_b, [&](int32_t w) {
        decimator.push(new EdgeCollapse(m_mesh, m_b, w, stamp, params));
        return true;
    });
}

// ---- the decimator ----

namespace {
bool costlier(const Decimator::Entry& x, const Decimator::Entry& y) { return x.second > y.second; }
int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Decimator::Decimator(DecimationParams& params, DecimationMesh& mesh)
    : clock(steadyMilliseconds), m_params(params), m_mesh(mesh) {}

Decimator::~Decimator() { releaseCandidates(); }

void Decimator::initialise() {
    m_mesh.resetVertexStamps();
    m_mesh.buildCornerLists();
    m_mesh.markBoundaryEdges();
    computeVertexQuadrics(m_mesh, m_params);
    const int32_t stamp = g_stamp.load();
    for (size_t vi = 0; vi < m_mesh.vertices().size(); ++vi) {
        const int32_t v = int32_t(vi);
        if (m_mesh.vertex(v).isDeleted()) continue;
        // The lower end of every edge makes its one candidate.
        forEachNewNeighbour(m_mesh, v, [&](int32_t w) {
            if (!(v < w)) return false;
            auto* candidate = new EdgeCollapse(m_mesh, v, w, stamp, m_params);
            m_queue.emplace_back(candidate, candidate->cost());
            return true;
        });
    }
    std::make_heap(m_queue.begin(), m_queue.end(), costlier);
}

void Decimator::push(EdgeCollapse* candidate) {
    m_queue.emplace_back(candidate, candidate->cost());
    std::push_heap(m_queue.begin(), m_queue.end(), costlier);
}

bool Decimator::shouldStop() {
    if (m_mesh.liveTriangleCount() <= targetTriangles) return true;
    const int64_t now = clock();
    if (now < m_startClock) return true;
    return double(now - m_startClock) * 0.001 > timeBudget;
}

bool Decimator::run() {
    m_startClock = clock();
    while (!shouldStop() && !m_queue.empty()) {
        if (float(m_queue.size()) > purgeFactor * float(m_mesh.liveTriangleCount())) purgeStale();
        if (m_queue.empty()) break;
        std::pop_heap(m_queue.begin(), m_queue.end(), costlier);
        EdgeCollapse* candidate = m_queue.back().first;
        m_queue.pop_back();
        if (candidate->isValid() && candidate->isAllowed(m_params)) {
            candidate->apply(m_params);
            candidate->pushNeighbours(*this, m_params);
        }
        delete candidate;
    }
    return !m_queue.empty();
}

void Decimator::purgeStale() {
    size_t i = 0;
    while (i < m_queue.size()) {
        if (m_queue[i].first->isValid()) {
            ++i;
            continue;
        }
        delete m_queue[i].first;
        m_queue[i] = m_queue.back();
        m_queue.pop_back();
    }
    std::make_heap(m_queue.begin(), m_queue.end(), costlier);
}

void Decimator::releaseCandidates() {
    for (Entry& entry : m_queue) delete entry.first;
    m_queue.clear();
    m_queue.shrink_to_fit();
}

void decimateToTriangleCount(DecimationMesh& mesh, int32_t target) {
    std::lock_guard<std::recursive_mutex> lock(decimationLock());
    DecimationParams params;
    mesh.computeBounds();
    Decimator decimator(params, mesh);
    decimator.initialise();
    decimator.targetTriangles = target;
    decimator.timeBudget = 0.1f;
    while (decimator.run() && mesh.liveTriangleCount() > target) {
    }
    decimator.releaseCandidates();
}

} // namespace zul::dbsdk
