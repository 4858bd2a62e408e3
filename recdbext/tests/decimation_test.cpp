// The decimation mesh, the collapse cost and the decimation queue.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <limits>
#include <thread>

#include "recdbext/decimation.h"

using namespace zul::dbsdk;

namespace {

// A mesh from positions and corner triples, as the build loads it.
DecimationMesh meshOf(const std::vector<MeshVec>& points, const std::vector<std::array<int32_t, 3>>& triangles) {
    DecimationMesh mesh;
    mesh.addVertices(int32_t(points.size()));
    for (size_t i = 0; i < points.size(); ++i) mesh.vertex(int32_t(i)).position = points[i];
    mesh.addTriangles(int32_t(triangles.size()));
    for (size_t i = 0; i < triangles.size(); ++i)
        for (int k = 0; k < 3; ++k) mesh.triangle(int32_t(i)).vertex[k] = triangles[i][k];
    return mesh;
}

// A regular grid of n x n cells, two triangles each, with a gentle bump.
DecimationMesh gridMesh(int n) {
    std::vector<MeshVec> points;
    std::vector<std::array<int32_t, 3>> triangles;
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c)
            points.push_back({float(c), float(r), float(std::sin(c * 0.3) * std::cos(r * 0.2))});
    auto at = [&](int r, int c) { return int32_t(r * (n + 1) + c); };
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            triangles.push_back({at(r, c), at(r, c + 1), at(r + 1, c + 1)});
            triangles.push_back({at(r, c), at(r + 1, c + 1), at(r + 1, c)});
        }
    return meshOf(points, triangles);
}

int liveCornerCount(const DecimationMesh& mesh, int32_t v) {
    int n = 0;
    mesh.forEachCorner(v, [&](int32_t t, int k) {
        EXPECT_FALSE(mesh.triangles()[size_t(t)].isDeleted());
        EXPECT_EQ(v, mesh.triangles()[size_t(t)].vertex[k]);
        ++n;
    });
    return n;
}

} // namespace

TEST(DecimationMesh, BitIdenticalPointsWeldAndTheCollapsedTriangleGoes) {
    // Points 1 and 3 are the same position; triangle 1 then has two equal corners.
    DecimationMesh mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}},
                                 {{{0, 1, 2}}, {{1, 3, 4}}, {{3, 4, 2}}});
    EXPECT_EQ(1, mesh.weldCoincidentVertices(true));
    EXPECT_EQ(4, mesh.liveVertexCount());
    EXPECT_EQ(2, mesh.liveTriangleCount());
    EXPECT_TRUE(mesh.triangle(1).isDeleted());
    const int32_t kept = mesh.vertex(1).isDeleted() ? 3 : 1;
    EXPECT_EQ(kept, mesh.triangle(0).vertex[1]);
    EXPECT_EQ(kept, mesh.triangle(2).vertex[0]);
}

TEST(DecimationMesh, PointsOneFloatBitApartStaySeparate) {
    const float x = 1.0f, nextX = std::nextafter(x, 2.0f);
    DecimationMesh mesh = meshOf({{x, 0, 0}, {nextX, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    EXPECT_EQ(0, mesh.weldCoincidentVertices(true));
    EXPECT_EQ(3, mesh.liveVertexCount());
}

TEST(DecimationMesh, UnreferencedPointsAreCountedAndDeletedOnlyWhenAsked) {
    DecimationMesh mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{{0, 1, 2}}});
    EXPECT_EQ(1, mesh.removeUnreferencedVertices(false));
    EXPECT_EQ(4, mesh.liveVertexCount());
    EXPECT_EQ(1, mesh.removeUnreferencedVertices(true));
    EXPECT_EQ(3, mesh.liveVertexCount());
    EXPECT_TRUE(mesh.vertex(3).isDeleted());
}

TEST(DecimationMesh, BoundaryBits) {
    struct Case {
        const char* name;
        std::vector<MeshVec> points;
        std::vector<std::array<int32_t, 3>> triangles;
        std::vector<uint32_t> bits;
    };
    const Case cases[] = {
        {"single triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}}, {0x1C0}},
        // Edge 1-2 is shared: edge 1 of both (1 -> 2 and 2 -> 1).
        {"two sharing an edge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{{0, 1, 2}}, {{3, 2, 1}}},
         {0x40 | 0x100, 0x40 | 0x100}},
        // Edge 0-1 held by three triangles counts as boundary on all three.
        {"three on one edge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
         {{{0, 1, 2}}, {{0, 1, 3}}, {{0, 1, 4}}}, {0x1C0, 0x1C0, 0x1C0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecimationMesh mesh = meshOf(c.points, c.triangles);
        mesh.buildCornerLists();
        mesh.markBoundaryEdges();
        for (size_t i = 0; i < c.bits.size(); ++i)
            EXPECT_EQ(c.bits[i], mesh.triangle(int32_t(i)).flags & MeshTriangle::eBoundaryMask) << i;
    }
}

TEST(DecimationMesh, CollapsingInteriorAndBoundaryEdges) {
    // A closed fan of six triangles round vertex 0.
    std::vector<MeshVec> points{{0, 0, 0}};
    for (int i = 0; i < 6; ++i) points.push_back({float(std::cos(i * M_PI / 3)), float(std::sin(i * M_PI / 3)), 0});
    std::vector<std::array<int32_t, 3>> fan;
    for (int i = 0; i < 6; ++i) fan.push_back({0, 1 + i, 1 + (i + 1) % 6});
    DecimationMesh mesh = meshOf(points, fan);
    mesh.buildCornerLists();
    EXPECT_EQ(2, mesh.collapseEdge(0, 1, {0.5f, 0, 0}));
    EXPECT_EQ(4, mesh.liveTriangleCount());
    EXPECT_EQ(6, mesh.liveVertexCount());
    // Vertex 1 keeps its two surviving triangles and gains the three of vertex 0 alone.
    EXPECT_EQ(4, liveCornerCount(mesh, 1));
    EXPECT_EQ(0.5f, mesh.vertex(1).position.x);
    // Now 1-2 lies on the boundary: one triangle goes.
    EXPECT_EQ(1, mesh.collapseEdge(2, 1, {1, 0, 0}));
    EXPECT_EQ(3, mesh.liveTriangleCount());
}

TEST(DecimationMesh, MarkBitsNestAndComeBackInReverseOrder) {
    const uint32_t first = takeMarkBit();
    const uint32_t second = takeMarkBit();
    EXPECT_EQ(first << 1, second);
    giveMarkBit(second);
    giveMarkBit(first);
    EXPECT_EQ(first, takeMarkBit());
    giveMarkBit(first);
}

TEST(CollapseCost, PlaneQuadricAndSolver) {
    const Quadric plane = Quadric::fromPlane(5, 0, 0, 1);
    for (double z : {0.0, 5.0, -3.25})
        EXPECT_DOUBLE_EQ((z - 5) * (z - 5), plane.evaluate(17, -4, z));
    double x, y, z;
    EXPECT_FALSE(plane.optimalPosition(x, y, z));

    double zeroColumn[3][4] = {{0, 1, 0, 1}, {0, 2, 1, 1}, {0, 0, 3, 1}};
    double out[3];
    EXPECT_FALSE(solveLinear3(zeroColumn, out));
    double inOrder[3][4] = {{4, 1, 0, 6}, {1, 3, 1, 10}, {0, 1, 2, 8}};
    double swapped[3][4] = {{0, 1, 2, 8}, {1, 3, 1, 10}, {4, 1, 0, 6}};
    double a[3], b[3];
    ASSERT_TRUE(solveLinear3(inOrder, a));
    ASSERT_TRUE(solveLinear3(swapped, b));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
    EXPECT_NEAR(6, 4 * a[0] + a[1], 1e-12);
}

TEST(CollapseCost, QualityOfShapes) {
    EXPECT_NEAR(std::sqrt(3.0) / 2, triangleQuality({0, 0, 0}, {1, 0, 0}, {0.5f, float(std::sqrt(3.0) / 2), 0}), 1e-6);
    EXPECT_EQ(0.0f, triangleQuality({0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    EXPECT_EQ(0.0f, triangleQuality({0, 0, 0}, {0, 0, 0}, {2, 1, 0}));
}

TEST(CollapseCost, NoErrorAndNoSurvivorCostsTheFloorOverTheCap) {
    // Zero quadrics: no error anywhere; the shared edge leaves no surviving triangle.
    DecimationMesh mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{{0, 1, 2}}, {{3, 2, 1}}});
    DecimationParams params;
    mesh.buildCornerLists();
    EdgeCollapse collapse(mesh, 1, 2, 0, params);
    EXPECT_EQ(float(1e-15 / 0.5), collapse.cost());
}

TEST(CollapseCost, DegenerateSurvivorCostsInfinity) {
    // With zero quadrics 2 and 0 meet at their midpoint (1, 1), on the line from 3 to 1.
    DecimationMesh mesh = meshOf({{0, 0, 0}, {3, 1, 0}, {2, 2, 0}, {-1, 1, 0}}, {{{0, 1, 2}}, {{0, 3, 1}}});
    DecimationParams params;
    mesh.buildCornerLists();
    EdgeCollapse collapse(mesh, 2, 0, 0, params);
    EXPECT_TRUE(std::isinf(collapse.cost()));
    Decimator decimator(params, mesh);
    decimator.push(new EdgeCollapse(mesh, 2, 0, 0, params));
    decimator.push(new EdgeCollapse(mesh, 0, 1, 0, params));
    EXPECT_FALSE(std::isinf(decimator.queue().front().second));
}

TEST(CollapseCost, ScalingTheSurfaceKeepsTheCosts) {
    auto costs = [](float scale) {
        DecimationMesh mesh = gridMesh(3);
        for (MeshVertex& v : mesh.vertices()) v.position = v.position * scale;
        DecimationParams params;
        mesh.buildCornerLists();
        mesh.markBoundaryEdges();
        computeVertexQuadrics(mesh, params);
        std::vector<float> out;
        for (int32_t a : {0, 5, 6, 10}) out.push_back(EdgeCollapse(mesh, a, a + 1, 0, params).cost());
        return out;
    };
    const auto one = costs(1), many = costs(1000);
    for (size_t i = 0; i < one.size(); ++i) EXPECT_NEAR(one[i], many[i], std::fabs(one[i]) * 1e-3) << i;
}

TEST(Decimator, TwoTrianglesWithTargetOneGiveFiveCandidates) {
    DecimationMesh mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.3f}}, {{{0, 1, 2}}, {{3, 2, 1}}});
    DecimationParams params;
    Decimator decimator(params, mesh);
    decimator.initialise();
    EXPECT_EQ(5u, decimator.queue().size());
    decimator.releaseCandidates();
    decimateToTriangleCount(mesh, 1);
    EXPECT_LE(mesh.liveTriangleCount(), 1);
    EXPECT_EQ(3, mesh.liveVertexCount());
}

TEST(Decimator, AMeshAtItsTargetIsLeftAlone) {
    DecimationMesh mesh = gridMesh(3);
    decimateToTriangleCount(mesh, 18);
    EXPECT_EQ(18, mesh.liveTriangleCount());
    EXPECT_EQ(16, mesh.liveVertexCount());
}

TEST(Decimator, StaleCandidatesAreDroppedAndTheTargetIsReached) {
    DecimationMesh mesh = gridMesh(20);
    decimateToTriangleCount(mesh, 200);
    EXPECT_LE(mesh.liveTriangleCount(), 200);
    EXPECT_GE(mesh.liveTriangleCount(), 190);
    // Every live triangle has three live, distinct corners.
    for (const MeshTriangle& t : mesh.triangles()) {
        if (t.isDeleted()) continue;
        for (int32_t v : t.vertex) EXPECT_FALSE(mesh.vertex(v).isDeleted());
        EXPECT_NE(t.vertex[0], t.vertex[1]);
        EXPECT_NE(t.vertex[1], t.vertex[2]);
        EXPECT_NE(t.vertex[0], t.vertex[2]);
    }
}

TEST(Decimator, PurgeKeepsOnlyValidEntries) {
    DecimationMesh mesh = gridMesh(6);
    DecimationParams params;
    Decimator decimator(params, mesh);
    decimator.initialise();
    const size_t before = decimator.queue().size();
    // Make every candidate of vertex 8 older than the vertex.
    mesh.vertex(8).stamp = currentCollapseStamp() + 1;
    size_t stale = 0;
    for (const auto& entry : decimator.queue()) stale += !entry.first->isValid();
    ASSERT_GT(stale, 0u);
    decimator.purgeStale();
    EXPECT_EQ(before - stale, decimator.queue().size());
    for (const auto& entry : decimator.queue()) EXPECT_EQ(entry.second, entry.first->cost());
}

TEST(Decimator, PushNeighboursMakesOneCandidatePerNeighbour) {
    DecimationMesh mesh = gridMesh(4);
    DecimationParams params;
    Decimator decimator(params, mesh);
    decimator.initialise();
    decimator.releaseCandidates();
    EdgeCollapse collapse(mesh, 12, 13, currentCollapseStamp(), params);
    collapse.apply(params);
    collapse.pushNeighbours(decimator, params);
    std::set<int32_t> neighbours;
    mesh.forEachCorner(13, [&](int32_t t, int i) {
        neighbours.insert(mesh.triangle(t).vertex[(i + 1) % 3]);
        neighbours.insert(mesh.triangle(t).vertex[(i + 2) % 3]);
    });
    EXPECT_EQ(neighbours.size(), decimator.queue().size());
    for (const auto& entry : decimator.queue()) EXPECT_EQ(13, entry.first->removed());
}

TEST(Decimator, AClockGoingBackwardsEndsTheRun) {
    DecimationMesh mesh = gridMesh(4);
    DecimationParams params;
    Decimator decimator(params, mesh);
    decimator.initialise();
    decimator.targetTriangles = 1;
    int64_t now = 1000;
    decimator.clock = [&] { return now -= 5; };
    const size_t queued = decimator.queue().size();
    EXPECT_TRUE(decimator.run());
    EXPECT_EQ(queued, decimator.queue().size());
    EXPECT_EQ(32, mesh.liveTriangleCount());
}

TEST(Decimator, ConcurrentBuildsTakeTurns) {
    auto reduce = [] {
        DecimationMesh mesh = gridMesh(16);
        decimateToTriangleCount(mesh, 100);
        std::vector<float> xs;
        for (const MeshVertex& v : mesh.vertices())
            if (!v.isDeleted()) xs.push_back(v.position.x + v.position.y + v.position.z);
        return xs;
    };
    const auto expected = reduce();
    std::vector<std::vector<float>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&r, &reduce] { r = reduce(); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(expected, r);
}
