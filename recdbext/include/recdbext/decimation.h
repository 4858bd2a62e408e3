// Edge-collapse decimation by quadric error: always the cheapest edge, from a heap whose
// stale entries are recognised by change stamps when they surface.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "recdb/objects/heap_allocated.h"
#include "recdbext/decimation_mesh.h"

namespace zul::dbsdk {

struct DecimationParams {
    double constraintWeight = 1.0;
    double costFloor = 1e-15;
    double qualityCap = 0.5;
    double costScale = 1.0;
};

void computeVertexQuadrics(DecimationMesh& mesh, DecimationParams& params);
float triangleQuality(const MeshVec& p0, const MeshVec& p1, const MeshVec& p2);

class Decimator;

// Candidates come and go in large numbers: from the library heap.
class EdgeCollapse : public HeapAllocated {
public:
    EdgeCollapse(DecimationMesh& mesh, int32_t a, int32_t b, int32_t stamp, const DecimationParams& params);

    int32_t kind() const { return 3; }
    bool isValid() const;
    bool isAllowed(const DecimationParams&) const { return true; }
    MeshVec choosePosition() const;
    float computeCost(const DecimationParams& params);
    float cost() const { return m_cost; }
    int32_t apply(const DecimationParams& params);
    void pushNeighbours(Decimator& decimator, const DecimationParams& params);
    int32_t removed() const { return m_a; }
    int32_t kept() const { return m_b; }
    int32_t stamp() const { return m_stamp; }

private:
    DecimationMesh& m_mesh;
    int32_t m_a, m_b;
    int32_t m_stamp;
    float m_cost = 0;
};

// The stamp current now; every applied contraction adds one.
int32_t currentCollapseStamp();

class Decimator {
public:
    using Clock = std::function<int64_t()>; // milliseconds
    using Entry = std::pair<EdgeCollapse*, float>;

    Decimator(DecimationParams& params, DecimationMesh& mesh);
    ~Decimator();
    Decimator(const Decimator&) = delete;
    Decimator& operator=(const Decimator&) = delete;

    void initialise();
    bool run();
    bool shouldStop();
    void purgeStale();
    void releaseCandidates();
    void push(EdgeCollapse* candidate);

    int32_t targetTriangles = 0;
    float timeBudget = 0.1f;
    float purgeFactor = 5.0f;
    // A steady clock in milliseconds unless a test sets its own.
    Clock clock;

    const std::vector<Entry>& queue() const { return m_queue; }

private:
    int64_t m_startClock = 0;
    DecimationParams& m_params;
    DecimationMesh& m_mesh;
    std::vector<Entry> m_queue;
};

// Reduces the mesh in place until it has at most `target` live triangles or no
// contraction is left.
void decimateToTriangleCount(DecimationMesh& mesh, int32_t target);

} // namespace zul::dbsdk
