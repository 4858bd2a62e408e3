#include <gtest/gtest.h>

#include "tin_fixtures.h"

namespace {

TEST(TinEdit, AddPointsMergesOnlyUsablePoints) {
    const geo_nee twice[] = {{1, 2, 3}, {1, 2, 4}};
    CGeoTIN merged;
    EXPECT_EQ(merged.AddPoints(2, twice, nullptr, 1), 1);
    EXPECT_EQ(merged.NumberOfPoints(), 1u);
    CGeoTIN plain;
    EXPECT_EQ(plain.AddPoints(2, twice, nullptr, 0), 1);
    EXPECT_EQ(plain.NumberOfPoints(), 2u);
    EXPECT_EQ(plain.nthPoint(1).flags, 0);
    geotin_Error error = GEOTIN_NoError;
    EXPECT_EQ(plain.AddPoints(0, twice, &error, 1), 0);
    EXPECT_EQ(error, GEOTIN_InvalidInput);
    EXPECT_EQ(plain.AddPoints(1, nullptr, &error, 1), 0);
    EXPECT_EQ(plain.NumberOfPoints(), 2u);
    EXPECT_EQ(merged.MaxElevation(), 3.0);
}

TEST(TinEdit, BreakLineSharesAnExistingPoint) {
    CGeoTIN tin;
    AddAll(tin, {{5, 5, 1}});
    const geo_nee line[] = {{0, 0, 0}, {5, 5, 1}, {10, 0, 2}};
    ASSERT_EQ(tin.AddBreakLine(3, line), 1);
    EXPECT_EQ(tin.NumberOfPoints(), 3u);
    ASSERT_EQ(tin.NumberOfLineSegments(), 2u);
    EXPECT_EQ(tin.NthSegment(0)->p2, 0u);
    EXPECT_EQ(tin.NthSegment(1)->p1, 0u);
    EXPECT_EQ(tin.NthSegment(1)->marker, GEOTIN_BreakLineSegment);
    EXPECT_EQ(tin.AddBreakLine(1, line), 0);
    EXPECT_EQ(tin.AddSegment(0, 3, GEOTIN_BreakLineSegment), 0);
    EXPECT_EQ(tin.AddUniquePoint({10, 0, 9}, 0.01), 2u);
    EXPECT_EQ(tin.AddUniquePoint({20, 0, 9}, 0.01), 3u);
}

TEST(TinEdit, DeletePointsRemovesOnlyWithoutTriangles) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 1, 1}, {1, 1, 2}, {1, 0, 3}, {2, 2, 4}});
    zul_templ::CZulArray<unsigned long, unsigned long&> gone;
    unsigned long two = 2, three = 3;
    gone.Add(two);
    gone.Add(three);
    tin.DeletePoints(gone);
    ASSERT_EQ(tin.NumberOfPoints(), 3u);
    EXPECT_EQ(tin.nthPoint(0).elevation, 0.0);
    EXPECT_EQ(tin.nthPoint(1).elevation, 1.0);
    EXPECT_EQ(tin.nthPoint(2).elevation, 4.0);
    EXPECT_EQ(tin.MaxElevation(), 4.0);

    CGeoTIN meshed;
    AddAll(meshed, UnitSquare());
    ASSERT_EQ(meshed.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    zul_templ::CZulArray<unsigned long, unsigned long&> one;
    one.Add(two);
    meshed.DeletePoints(one);
    EXPECT_EQ(meshed.NumberOfPoints(), 4u);
    EXPECT_EQ(meshed.nthPoint(2).flags & GEOTIN_PointDeleted, GEOTIN_PointDeleted);
    CGeoPoint at(1, 1, 0);
    EXPECT_EQ(meshed.ClosestPointWithinTolerance(at, 0.1, 1), GEOQT_NONE);
}

TEST(TinEdit, DeletePointsRenumbersWhatRefersToThem) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 1, 1}, {1, 1, 2}, {1, 0, 3}, {2, 2, 4}, {3, 3, 5}});
    tin.AddSegment(4, 5, GEOTIN_BreakLineSegment);
    tin.AddSegment(1, 2, GEOTIN_BreakLineSegment);
    const unsigned long ring[] = {0, 3, 4, 5};
    ASSERT_EQ(tin.CreateRegion(4, ring), 1);
    const unsigned long triangle[] = {1, 2, 4};
    ASSERT_EQ(tin.CreateHole(3, triangle), 1);
    zul_templ::CZulArray<unsigned long, unsigned long&> gone;
    unsigned long two = 2;
    gone.Add(two);
    tin.DeletePoints(gone);
    ASSERT_EQ(tin.NumberOfLineSegments(), 1u);
    EXPECT_EQ(tin.NthSegment(0)->p1, 3u);
    EXPECT_EQ(tin.NthSegment(0)->p2, 4u);
    ASSERT_EQ(tin.NthRegion(0)->numVertices, 4u);
    EXPECT_EQ(tin.NthRegion(0)->vertices[1], 2u);
    EXPECT_EQ(tin.NthRegion(0)->vertices[3], 4u);
    EXPECT_EQ(tin.NthHole(0)->numVertices, 0u);
    EXPECT_EQ(tin.NthHole(0)->vertices, nullptr);
}

TEST(TinEdit, DeleteTrianglesTurnsEdgesAndRebuildsContours) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 1, 1}, {1, 1, 2}, {1, 0, 3}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.BuildContours(0.5, 0, true);
    tin.SetModifiedFlag(0);
    unsigned long shared = GEOQT_NONE;
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e)
        if (tin.nthEdge(e).flags == 2) shared = e;
    ASSERT_NE(shared, GEOQT_NONE);
    zul_templ::CZulArray<unsigned long, const unsigned long&> first;
    first.Add(0);
    first.Add(77);
    tin.DeleteTriangles(first);
    EXPECT_EQ(tin.nthEdge(shared).flags, 1);
    int zero = 0;
    for (int k = 0; k < 3; ++k)
        if (tin.nthEdge(tin.nthTriangle(0).e[k]).flags == 0) ++zero;
    EXPECT_EQ(zero, 2);
    EXPECT_DOUBLE_EQ(tin.Area(), 0.5);
    EXPECT_EQ(tin.ContoursNeedRebuilding(), 0);
    EXPECT_EQ(tin.IsModified(), 1);
    tin.SetModifiedFlag(0);
    tin.DeleteTriangles(first);
    EXPECT_DOUBLE_EQ(tin.Area(), 0.5);
    EXPECT_EQ(tin.IsModified(), 1);
}

TEST(TinEdit, UpdatePointReferencesRecomputesPlanes) {
    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.BuildContours(1, 0, true);
    tin.NthPoint(2)->elevation = 4.0;
    tin.UpdatePointReferences(2);
    bool tilted = false;
    for (unsigned long t = 0; t < 2; ++t) tilted |= tin.nthTriangle(t).a != 0.0f || tin.nthTriangle(t).b != 0.0f;
    EXPECT_TRUE(tilted);
    EXPECT_NE(tin.ContoursNeedRebuilding(), 0);
}

} // namespace
