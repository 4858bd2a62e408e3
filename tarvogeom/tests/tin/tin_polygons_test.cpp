#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "tarvogeom/geom/CGeoLine.h"

#include "tarvogeom/geom/geo_planetests.h"
#include "tin_fixtures.h"

namespace {

// Two triangles sharing edge 1-2, and a third one far away.
void TwoGroups(TestTIN& tin) {
    const double pts[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 10, 10, 0, 11, 10, 0, 10, 11, 0};
    const int tris[] = {0, 1, 2, 1, 3, 2, 4, 5, 6};
    ASSERT_EQ(tin.SetTINData(pts, 7, tris, 3, nullptr, 0, nullptr, nullptr, nullptr), 1);
}

TEST(TinPolygons, EmptySurfaceHasNoComponents) {
    TestTIN tin;
    EXPECT_TRUE(tin.findAllBoundaries());
    EXPECT_EQ(tin.numberOfComponents(), 0);
    zul_vector<int> component;
    EXPECT_EQ(tin.getConnectedRegions(component), 0);
}

TEST(TinPolygons, SeparateGroupsAreSeparateComponents) {
    TestTIN tin;
    TwoGroups(tin);
    EXPECT_EQ(tin.numberOfComponents(), 2);
    zul_vector<int> component;
    EXPECT_EQ(tin.getConnectedRegions(component), 2);
    EXPECT_EQ(component[0], component[1]);
    EXPECT_NE(component[0], component[2]);
    zul_vector<unsigned long> ring;
    ASSERT_TRUE(tin.getComponentBoundary(1, ring));
    EXPECT_EQ(std::set<unsigned long>(ring.begin(), ring.end()), (std::set<unsigned long>{4, 5, 6}));
    ASSERT_TRUE(tin.getComponentBoundary(0, ring));
    EXPECT_EQ(ring.size(), 4u);
    EXPECT_FALSE(tin.getComponentBoundary(2, ring));
}

TEST(TinPolygons, HoleMakesAnInnerRing) {
    TestTIN tin;
    SkewedGridWithHole(tin);
    ASSERT_EQ(tin.NumberOfHoles(), 1u);
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    CGeoTIN whole;
    AddAll(whole, SkewedGrid());
    ASSERT_EQ(whole.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(tin.NumberOfTriangles(), whole.NumberOfTriangles() - 2);
    EXPECT_EQ(tin.NumberOfBoundaries(), 2u);
    EXPECT_EQ(tin.numberOfComponents(), 1);
    int inner = 0;
    for (unsigned long b = 0; b < tin.NumberOfBoundaries(); ++b) inner += tin.NthBoundary(b)->inner;
    EXPECT_EQ(inner, 1);
    ASSERT_EQ(tin.NumberOfHoles(), 1u);
    ASSERT_NE(tin.NthHole(0)->edges, nullptr);
    // On the inner ring is outside; on the outer ring and in between is inside.
    geo_nee onInner = {tin.nthPoint(5).north, tin.nthPoint(5).east, 0};
    geo_nee onOuter = {tin.nthPoint(0).north, tin.nthPoint(0).east, 0};
    geo_nee inHole = {1.5, 1.55, 0};
    geo_nee between = {0.5, 0.5, 0};
    geo_nee away = {50, 50, 0};
    EXPECT_EQ(tin.InTriangulatedRegion(onInner, false, 0), 0);
    EXPECT_EQ(tin.InTriangulatedRegion(onOuter, false, 0), 1);
    EXPECT_EQ(tin.InTriangulatedRegion(inHole, false, 0), 0);
    EXPECT_EQ(tin.InTriangulatedRegion(between, true, 0.001), 1);
    EXPECT_EQ(tin.InTriangulatedRegion(away, true, 0.001), 0);
    // A vertex of a polygon: outside by this test, inside by the plain polygon test.
    EXPECT_FALSE(tin.isPointInside(*tin.NthHole(0), onInner));
    std::vector<geo_nee> corners;
    for (unsigned long v : {5ul, 6ul, 10ul, 9ul}) corners.push_back({tin.nthPoint(v).north, tin.nthPoint(v).east, 0});
    EXPECT_EQ(geo_point_in_poly(4, corners.data(), &onInner), 1);
    EXPECT_TRUE(tin.isPointInside(*tin.NthHole(0), inHole));
    // A seed inside the inner ring but the hole given by its seed only.
    CGeoPolyLine outline;
    EXPECT_EQ(tin.GetHole(0, outline), 1);
    EXPECT_EQ(outline.GetSize(), 4);
    EXPECT_EQ(outline.IsClosed(), 1);
    EXPECT_EQ(tin.GetHole(3, outline), 0);
}

TEST(TinPolygons, SeedOnlyHoleTakesTheRingAroundIt) {
    TestTIN tin;
    AddAll(tin, SkewedGrid());
    const unsigned long ring[] = {5, 6, 10, 9};
    ASSERT_EQ(tin.CreateHole(4, ring), 1);
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    // Replace the hole by two seed-only holes: one in the ring, one far outside.
    ASSERT_EQ(tin.DeleteNthHole(0), 1);
    CGeoPoint inside(1.5, 1.55, 0), outside(40, 40, 0);
    ASSERT_EQ(tin.CreateHole(inside), 1);
    ASSERT_EQ(tin.CreateHole(outside), 1);
    tin.UpdateAllBoundaries();
    ASSERT_EQ(tin.NumberOfHoles(), 1u);
    EXPECT_EQ(tin.NthHole(0)->numVertices, 4u);
    EXPECT_EQ(std::set<uint32_t>(tin.NthHole(0)->vertices, tin.NthHole(0)->vertices + 4),
              (std::set<uint32_t>{5, 6, 10, 9}));
}

TEST(TinPolygons, HolesAndRegionsFromSegments) {
    CGeoTIN tin;
    AddAll(tin, SkewedGrid());
    for (auto [a, b] : {std::pair{5ul, 6ul}, {6ul, 10ul}, {9ul, 10ul}, {9ul, 5ul}})
        tin.AddSegment(a, b, GEOTIN_HoleSegment);
    tin.AddSegment(0, 1, GEOTIN_RegionSegment);
    tin.AddSegment(1, 2, GEOTIN_RegionSegment);
    ASSERT_EQ(tin.CreateHolesAndRegions(), 1);
    ASSERT_EQ(tin.NumberOfHoles(), 1u);
    EXPECT_EQ(tin.NthHole(0)->numVertices, 4u);
    EXPECT_EQ(tin.NumberOfRegions(), 0u);
    tin.SetModifiedFlag(0);
    EXPECT_EQ(tin.DeleteNthSegment(0), 1);
    EXPECT_EQ(tin.NumberOfLineSegments(), 5u);
    EXPECT_EQ(tin.DeleteNthSegment(5), 0);
}

TEST(TinPolygons, DeletingPolygonsSetsRebuildFlagsButSegmentsDoNot) {
    CGeoTIN tin;
    AddAll(tin, SkewedGrid());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.BuildContours(1, 0, true);
    tin.AddSegment(0, 5, GEOTIN_BreakLineSegment);
    EXPECT_EQ(tin.DeleteNthSegment(0), 1);
    EXPECT_EQ(tin.ContoursNeedRebuilding(), 0);
    CGeoPoint seed(1, 1, 0);
    tin.CreateRegion(seed);
    EXPECT_EQ(tin.DeleteNthRegion(1), 0);
    EXPECT_EQ(tin.DeleteNthRegion(0), 1);
    EXPECT_NE(tin.ContoursNeedRebuilding(), 0);
}

TEST(TinPolygons, OverusedEdgeRemovesItsTriangles) {
    TestTIN tin;
    AddAll(tin, SkewedGrid());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    const unsigned long before = tin.NumberOfTriangles();
    unsigned long shared = GEOQT_NONE;
    for (unsigned long e = 0; e < tin.NumberOfEdges() && shared == GEOQT_NONE; ++e)
        if (tin.nthEdge(e).flags & GEOTIN_EdgeInterior) shared = e;
    const uint32_t a = tin.nthEdge(shared).t1, b = tin.nthEdge(shared).t2;
    uint32_t c = 0;
    while (c == a || c == b) ++c;
    std::vector<std::array<uint32_t, 3>> survivors;
    for (uint32_t t = 0; t < before; ++t)
        if (t != a && t != b && t != c)
            survivors.push_back({tin.nthTriangle(t).v[0], tin.nthTriangle(t).v[1], tin.nthTriangle(t).v[2]});
    tin.NthTriangle(c)->e[0] = static_cast<uint32_t>(shared); // a third triangle names the edge
    tin.findInvalidTriangles();
    ASSERT_EQ(tin.NumberOfTriangles(), before - 3);
    for (uint32_t t = 0; t < tin.NumberOfTriangles(); ++t) {
        const geotin_Triangle& tri = tin.nthTriangle(t);
        EXPECT_EQ((std::array<uint32_t, 3>{tri.v[0], tri.v[1], tri.v[2]}), survivors[t]);
    }
    EXPECT_EQ(tin.nthEdge(shared).flags & 3, 0);
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) {
        const geotin_Edge& edge = tin.nthEdge(e);
        for (uint32_t side : {edge.t1, edge.t2}) {
            if (side == GEOTIN_NONE) continue;
            ASSERT_LT(side, tin.NumberOfTriangles());
            const geotin_Triangle& tri = tin.nthTriangle(side);
            EXPECT_TRUE(tri.e[0] == e || tri.e[1] == e || tri.e[2] == e) << e;
        }
    }
}

TEST(TinPolygons, BoundaryFromAPolyLine) {
    CGeoTIN tin;
    CGeoPolyLine open;
    open.Add(CGeoPoint(0, 0, 0));
    open.Add(CGeoPoint(0, 1, 0));
    open.Add(CGeoPoint(1, 1, 0));
    EXPECT_EQ(tin.createBoundary(open), 0);
    open.Close(1);
    EXPECT_EQ(tin.createBoundary(open), 1);
    EXPECT_EQ(tin.NumberOfPoints(), 3u);
    EXPECT_EQ(tin.NumberOfBoundaries(), 1u);
    EXPECT_EQ(tin.NthBoundary(0)->inner, 0);
    EXPECT_EQ(tin.CreateHole(open), 1);
    EXPECT_EQ(tin.NumberOfPoints(), 3u);
}

TEST(TinQueries, NearestSegmentAndPolygonSide) {
    CGeoTIN tin;
    AddAll(tin, SkewedGrid());
    const unsigned long ring[] = {5, 6, 10, 9};
    ASSERT_EQ(tin.CreateRegion(4, ring), 1);
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.AddSegment(0, 3, GEOTIN_BreakLineSegment); // along N 0 from E 0 to about E 3
    CGeoPoint atTolerance(0.5, 1.0, 0);
    CGeoLine segment(geo_nee{tin.nthPoint(0).north, tin.nthPoint(0).east, 0},
                     geo_nee{tin.nthPoint(3).north, tin.nthPoint(3).east, 0});
    const double distance = std::fabs(segment.GridOffset(atTolerance));
    EXPECT_EQ(tin.ClosestLineWithinTolerance(atTolerance, distance, GEOTIN_BreakLineSegment), GEOQT_NONE);
    EXPECT_EQ(tin.ClosestLineWithinTolerance(atTolerance, distance * 1.01, GEOTIN_BreakLineSegment), 0u);
    EXPECT_EQ(tin.ClosestLineWithinTolerance(atTolerance, distance * 1.01, GEOTIN_InactiveSegment), GEOQT_NONE);
    CGeoPoint beyond(0.0, -0.2, 0);
    EXPECT_EQ(tin.ClosestLineWithinTolerance(beyond, 1.0, GEOTIN_BreakLineSegment), GEOQT_NONE);
    ASSERT_EQ(tin.NumberOfRegions(), 1u);
    ASSERT_NE(tin.NthRegion(0)->edges, nullptr);
    // A quarter unit off the region's side from point 5 to point 6.
    const geotin_Point& p5 = tin.nthPoint(5);
    const geotin_Point& p6 = tin.nthPoint(6);
    CGeoPoint nearSide((p5.north + p6.north) / 2 - 0.25, (p5.east + p6.east) / 2, 0);
    const unsigned long e = tin.ClosestBdyWithinTolerance(nearSide, 0.3);
    ASSERT_NE(e, GEOQT_NONE);
    EXPECT_EQ((std::set<uint32_t>{tin.nthEdge(e).p1, tin.nthEdge(e).p2}), (std::set<uint32_t>{5, 6}));
    EXPECT_EQ(tin.ClosestBdyWithinTolerance(nearSide, 0.1), GEOQT_NONE);
}

TEST(TinQueries, PointsInPolygonSelectionAndClearing) {
    CGeoTIN tin;
    AddAll(tin, SkewedGrid());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    const geotin_Point& p0 = tin.nthPoint(0);
    const geo_nee box[] = {{p0.north, p0.east, 0}, {-1, 0.5, 0}, {0.5, -1, 0}};
    zul_templ::CZulArray<unsigned long> inside;
    tin.PointsWithinPoly(box, 3, inside, 1);
    ASSERT_EQ(inside.GetSize(), 1);
    EXPECT_EQ(inside[0], 0u);
    CGeoPoint near0(0.01, 0.01, 0);
    EXPECT_EQ(tin.ClosestPointWithinTolerance(near0, 0.1, 1), 0u);
    EXPECT_EQ(tin.ClosestPoint(near0), 0u);

    const geo_nee window[] = {{0.2, 0.2, 0}, {0.2, 2.2, 0}, {2.2, 2.2, 0}, {2.2, 0.2, 0}};
    tin.SelectVisibleTrisWithinPoly(window, 4, 1);
    EXPECT_EQ(tin.SelectedTriangles().size(), 1u);
    tin.SelectVisibleTrisWithinPoly(window, 4, 0);
    const size_t all = tin.SelectedTriangles().size();
    EXPECT_GT(all, 1u);
    tin.SelectVisibleTrisWithinPoly(window, 4, 0);
    EXPECT_EQ(tin.SelectedTriangles().size(), all);
    // A polygon wholly inside one triangle selects nothing.
    CGeoTIN fresh;
    AddAll(fresh, {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}});
    ASSERT_EQ(fresh.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    const geo_nee tiny[] = {{1, 1, 0}, {1, 2, 0}, {2, 1, 0}};
    fresh.SelectVisibleTrisWithinPoly(tiny, 3, 0);
    EXPECT_EQ(fresh.SelectedTriangles().size(), 0u);

    tin.SelectedPoints().push_back(3);
    tin.NthPoint(3)->flags |= GEOTIN_PointSelected;
    tin.ClearSelection();
    EXPECT_TRUE(tin.SelectedTriangles().empty());
    EXPECT_TRUE(tin.SelectedPoints().empty());
    for (unsigned long t = 0; t < tin.NumberOfTriangles(); ++t) EXPECT_EQ(tin.nthTriangle(t).flags & 2, 0);
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) EXPECT_EQ(tin.nthEdge(e).flags & 8, 0);
    EXPECT_EQ(tin.nthPoint(3).flags & 4, 0);

    const double area = tin.Area();
    tin.SelectVisibleTrisWithinPoly(window, 4, 1);
    tin.DeleteSelectedTriangles();
    EXPECT_LT(tin.Area(), area);
    EXPECT_TRUE(tin.SelectedTriangles().empty());
}

} // namespace
