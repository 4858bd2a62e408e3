#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include "tin_fixtures.h"

namespace {

TEST(TinTriangulate, SwitchStringsFollowTheFlags) {
    struct Case {
        unsigned short flags;
        double angle;
        double area;
        const wchar_t* expected;
    } cases[] = {
        {0, 0, 0, L"jpnzQSY"},
        {64, 0, 0, L"jpnzQSY"},
        {65, 0, 0, L"jpnzQY"},
        {66, 0, 0, L"jpnzQcSY"},
        {0x30, 0.5, 10, L"jpnzQSYa10.000q28.648"},
        {4 | 8 | 128, 0, 0, L"jpnzQi"},
    };
    for (const Case& c : cases) EXPECT_EQ(CGeoTIN::SwitchString(c.flags, c.angle, c.area), c.expected) << c.flags;
}

TEST(TinTriangulate, UnitSquareGivesTwoTrianglesAndFiveEdges) {
    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    geotin_Error error = GEOTIN_FileReadError;
    ASSERT_EQ(tin.Triangulate(66, 0, 0, &error, nullptr), 1);
    EXPECT_EQ(error, GEOTIN_NoError);
    EXPECT_EQ(tin.NumberOfTriangles(), 2u);
    ASSERT_EQ(tin.NumberOfEdges(), 5u);
    int boundary = 0, interior = 0;
    for (unsigned long e = 0; e < 5; ++e) {
        if (tin.nthEdge(e).flags == 1) ++boundary;
        if (tin.nthEdge(e).flags == 2) ++interior;
    }
    EXPECT_EQ(boundary, 4);
    EXPECT_EQ(interior, 1);
    for (unsigned long p = 0; p < 4; ++p) EXPECT_EQ(tin.nthPoint(p).flags, 9) << p;
    EXPECT_DOUBLE_EQ(tin.Area(), 1.0);
    EXPECT_TRUE(tin.ConvexHullFlag());
    EXPECT_EQ(tin.IsAUsefulSurface(), 1);
    // Counter-clockwise faces have positive c, and each edge slot is the side from vertex i.
    for (unsigned long t = 0; t < 2; ++t) {
        const geotin_Triangle& tri = tin.nthTriangle(t);
        EXPECT_GT(tri.c, 0.0f);
        for (int k = 0; k < 3; ++k) {
            const geotin_Edge& e = tin.nthEdge(tri.e[k]);
            const std::set<uint32_t> side{tri.v[k], tri.v[(k + 1) % 3]};
            EXPECT_EQ((std::set<uint32_t>{e.p1, e.p2}), side);
        }
    }
    // One outer boundary ring through the four corners.
    EXPECT_EQ(tin.numberOfComponents(), 1);
}

TEST(TinTriangulate, BreaklineForcesTheDiagonal) {
    for (auto diagonal : {std::pair<unsigned long, unsigned long>{0, 2}, {1, 3}}) {
        CGeoTIN tin;
        AddAll(tin, UnitSquare());
        ASSERT_EQ(tin.AddSegment(diagonal.first, diagonal.second, GEOTIN_BreakLineSegment), 1);
        ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
        int found = 0;
        for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) {
            const geotin_Edge& edge = tin.nthEdge(e);
            const bool isDiagonal = std::set<uint32_t>{edge.p1, edge.p2} ==
                                    std::set<uint32_t>{uint32_t(diagonal.first), uint32_t(diagonal.second)};
            if (isDiagonal) {
                ++found;
                EXPECT_EQ(edge.flags, 6);
            } else {
                EXPECT_EQ(edge.flags, 1);
            }
        }
        EXPECT_EQ(found, 1);
        ASSERT_EQ(tin.NumberOfLineSegments(), 1u);
    }
}

TEST(TinTriangulate, TooFewOrCollinearPointsAreRefusedAndNothingChanges) {
    const std::vector<std::vector<geo_nee>> inputs = {
        {{0, 0, 0}, {1, 1, 1}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 0}},
        {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}},
    };
    for (const auto& input : inputs) {
        CGeoTIN tin;
        AddAll(tin, input);
        geotin_Error error = GEOTIN_NoError;
        EXPECT_EQ(tin.Triangulate(66, 0, 0, &error, nullptr), 0);
        EXPECT_EQ(error, GEOTIN_InvalidInput);
        EXPECT_EQ(tin.NumberOfPoints(), input.size());
        EXPECT_EQ(tin.NumberOfTriangles(), 0u);
        EXPECT_EQ(tin.NumberOfEdges(), 0u);
    }
}

TEST(TinTriangulate, WithoutConvexHullUnprotectedHullIsCarved) {
    // Without "c" the hull is eaten up to the constraints: a square of breaklines keeps
    // the inside, a bare point set keeps nothing.
    CGeoTIN bare;
    AddAll(bare, SkewedGrid());
    geotin_Error error = GEOTIN_NoError;
    EXPECT_EQ(bare.Triangulate(64, 0, 0, &error, nullptr), 0);
    EXPECT_EQ(error, GEOTIN_InvalidInput);

    CGeoTIN fenced;
    AddAll(fenced, SkewedGrid());
    FenceSkewedGrid(fenced);
    ASSERT_EQ(fenced.Triangulate(64, 0, 0, &error, nullptr), 1);
    CGeoTIN hull;
    AddAll(hull, SkewedGrid());
    ASSERT_EQ(hull.Triangulate(66, 0, 0, &error, nullptr), 1);
    EXPECT_EQ(fenced.NumberOfTriangles(), 18u);
    // The fence is not convex: the fenced area is the fence's polygon, less than the hull's.
    const unsigned long ring[] = {0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4};
    double twice = 0.0;
    for (int i = 0; i < 12; ++i) {
        const geotin_Point& a = fenced.nthPoint(ring[i]);
        const geotin_Point& b = fenced.nthPoint(ring[(i + 1) % 12]);
        twice += a.east * b.north - b.east * a.north;
    }
    EXPECT_NEAR(fenced.Area(), std::fabs(twice) / 2.0, 1e-9);
    EXPECT_LT(fenced.Area(), hull.Area() - 0.1);
    EXPECT_FALSE(fenced.ConvexHullFlag());
}

TEST(TinTriangulate, PointsNotInUseAndTheirSegmentsStayOut) {
    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    const geo_nee centre{0.5, 0.5, 3.0};
    tin.AddPoints(1, &centre, nullptr, 0);
    tin.AddSegment(0, 4, GEOTIN_BreakLineSegment);
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(tin.NumberOfTriangles(), 2u);
    EXPECT_EQ(tin.NumberOfPoints(), 5u);
    EXPECT_EQ(tin.nthPoint(4).flags, 0);
}

TEST(TinTriangulate, SteinerPointsComeLastAndGoBeforeTheNextRun) {
    CGeoTIN tin;
    // A long thin strip: quality refinement must add points.
    AddAll(tin, {{0, 0, 0}, {0, 10, 10}, {1, 10, 10}, {1, 0, 0}});
    const unsigned short flags =
        GEOTIN_TriSteiner | GEOTIN_TriConvexHull | GEOTIN_TriQuality | GEOTIN_TriBoundarySteiner;
    ASSERT_EQ(tin.Triangulate(flags, 20.0 * 3.14159265358979 / 180.0, 0, nullptr, nullptr), 1);
    const unsigned long total = tin.NumberOfPoints();
    ASSERT_GT(total, 4u);
    for (unsigned long p = 4; p < total; ++p) {
        EXPECT_EQ(tin.nthPoint(p).flags & 17, 17) << p;
        // The strip is the plane Z = E: the new points lie on it.
        EXPECT_NEAR(tin.nthPoint(p).elevation, tin.nthPoint(p).east, 1e-9);
    }
    EXPECT_NEAR(tin.Area(), 10.0, 1e-9);
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(tin.NumberOfPoints(), 4u);
    EXPECT_EQ(tin.NumberOfTriangles(), 2u);
}

TEST(TinTriangulate, SteinerBudgetExceededIsALibraryFailure) {
    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    // An area of 1e-6 needs far more than ten points per input point.
    geotin_Error error = GEOTIN_NoError;
    EXPECT_EQ(tin.Triangulate(GEOTIN_TriSteiner | GEOTIN_TriConvexHull | GEOTIN_TriMaxArea, 0, 1e-6, &error, nullptr),
              0);
    EXPECT_EQ(error, GEOTIN_TriangulatorInput);
    EXPECT_EQ(tin.NumberOfPoints(), 4u);
    EXPECT_EQ(tin.NumberOfTriangles(), 0u);
}

TEST(TinTriangulate, ProgressCellStopsTheRunAndKeepsTheData) {
    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    std::atomic<int> cell{100};
    geotin_Error error = GEOTIN_NoError;
    EXPECT_EQ(tin.Triangulate(66, 0, 0, &error, &cell), 0);
    EXPECT_EQ(error, GEOTIN_TriangulatorInput);
    EXPECT_EQ(cell.load(), 100); // the stop request is not overwritten
    EXPECT_EQ(tin.NumberOfTriangles(), 2u);

    std::atomic<int> running{0};
    EXPECT_EQ(tin.Triangulate(66, 0, 0, &error, &running), 1);
    EXPECT_EQ(running.load(), 99);
}

TEST(TinTriangulate, ProgressCellWrittenFromAnotherThreadStopsALargeRun) {
    std::vector<geo_nee> points;
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0 * 1000.0;
    };
    for (int i = 0; i < 300000; ++i) points.push_back({next(), next(), 0});
    CGeoTIN tin;
    AddAll(tin, points);
    std::atomic<int> cell{0};
    std::atomic<bool> started{false};
    // The caller's thread asks to stop while the run goes on: it is running before the run
    // starts and stores at once, so a loaded machine cannot let the run finish first.
    std::thread stopper([&] {
        started.store(true);
        while (cell.load() == 0) std::this_thread::yield();
        cell.store(101);
    });
    while (!started.load()) std::this_thread::yield();
    geotin_Error error = GEOTIN_NoError;
    EXPECT_EQ(tin.Triangulate(66, 0, 0, &error, &cell), 0);
    stopper.join();
    EXPECT_EQ(error, GEOTIN_TriangulatorInput);
    EXPECT_EQ(cell.load(), 101);
    EXPECT_EQ(tin.NumberOfTriangles(), 0u);
    EXPECT_EQ(tin.NumberOfPoints(), 300000u);
}

TEST(TinTriangulate, SetTINDataDropsDegenerateTrianglesAndKeepsLinesInactive) {
    const double pts[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}; // E, N, Z
    const int tris[] = {0, 1, 2, 0, 2, 3, 0, 0, 1};
    const int lines[] = {0, 2};
    CGeoTIN tin;
    geotin_Error error = GEOTIN_NoError;
    ASSERT_EQ(tin.SetTINData(pts, 4, tris, 3, lines, 1, nullptr, nullptr, &error), 1);
    EXPECT_EQ(tin.NumberOfTriangles(), 2u);
    EXPECT_EQ(tin.NumberOfEdges(), 5u);
    ASSERT_EQ(tin.NumberOfLineSegments(), 1u);
    EXPECT_EQ(tin.NthSegment(0)->marker, GEOTIN_InactiveSegment);
    EXPECT_DOUBLE_EQ(tin.Area(), 1.0);
    EXPECT_EQ(tin.IsModified(), 1);
    EXPECT_DOUBLE_EQ(tin.nthPoint(1).east, 1.0);
    EXPECT_DOUBLE_EQ(tin.nthPoint(1).north, 0.0);
}

TEST(TinTriangulate, CreateTrianglesMergesCornersWithinTolerance) {
    const geo_nee corners[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.0004, 0, 0}, {1, 1.0003, 0}, {1, 0, 0}};
    CGeoTIN tin;
    geotin_Error error = GEOTIN_NoError;
    ASSERT_EQ(tin.CreateTriangles(2, corners, nullptr, nullptr, &error, 0.001), 1);
    EXPECT_EQ(tin.NumberOfPoints(), 4u);
    EXPECT_EQ(tin.NumberOfTriangles(), 2u);
    EXPECT_EQ(tin.NumberOfEdges(), 5u);

    int calls = 0;
    auto cancel = [](void* context, double) { return ++*static_cast<int*>(context) < 3 ? 1 : 0; };
    EXPECT_EQ(tin.CreateTriangles(2, corners, cancel, &calls, &error, 0.001), 0);
    EXPECT_EQ(error, GEOTIN_Cancelled);
}

} // namespace

namespace {
// Two rows of four points one unit apart (N 0 and N 1, E 0 to 3): three unit squares.
std::vector<geo_nee> ThreeSquares() {
    std::vector<geo_nee> points;
    for (double n : {0.0, 1.0})
        for (double e : {0.0, 1.0, 2.0, 3.0}) points.push_back({n, e, 5.0 + n + 0.5 * e});
    return points;
}
} // namespace

TEST(TinTriangulate, ComponentsAndRingsWithAndWithoutACuttingHole) {
    struct Case {
        bool hole; // the middle square, hull sides included
        unsigned long triangles;
        int components;
        std::vector<std::set<unsigned long>> rings;
    } cases[] = {
        {false, 6, 1, {{0, 1, 2, 3, 4, 5, 6, 7}}},
        {true, 4, 2, {{0, 1, 4, 5}, {2, 3, 6, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hole ? "hole" : "whole hull");
        CGeoTIN tin;
        AddAll(tin, ThreeSquares());
        const unsigned long middle[] = {1, 2, 6, 5};
        if (c.hole) {
            ASSERT_EQ(tin.CreateHole(4, middle), 1);
        }
        ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
        EXPECT_EQ(tin.NumberOfTriangles(), c.triangles);
        ASSERT_EQ(tin.numberOfComponents(), c.components);
        std::set<std::set<unsigned long>> rings;
        for (int n = 0; n < c.components; ++n) {
            zul_vector<unsigned long> ring;
            ASSERT_TRUE(tin.getComponentBoundary(n, ring));
            EXPECT_EQ(ring.size(), c.rings[0].size());
            rings.insert(std::set<unsigned long>(ring.begin(), ring.end()));
        }
        EXPECT_EQ(rings, std::set<std::set<unsigned long>>(c.rings.begin(), c.rings.end()));
    }
}
