#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <type_traits>

#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/tin/CGeoTINIterator.h"
#include "tarvogeom/tin/OrvaneTIN.h"
#include "tarvogeom/tin/T2DTM.h"
#include "tin_fixtures.h"

namespace {

class TestIterator : public CGeoTINIterator {
public:
    using CGeoTINIterator::CGeoTINIterator;
    using CGeoTINIterator::FindNextTriangle;
};

// A square of side 10 with a centre point: four triangles around vertex 4.
void SquareWithCentre(CGeoTIN& tin) {
    AddAll(tin, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {5, 5, 1}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(tin.NumberOfTriangles(), 4u);
}

TEST(TinIteratorEdges, ExtentsAreInclusiveAndTheOutlineAnswers) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    TestIterator iterator(&tin, 0.0);
    struct Case {
        geo_nee at;
        double elevation;
    };
    const Case cases[] = {{{0, 1, 0}, 0.0}, {{0, 1.0000001, 0}, GEO_NULL}, {{-0.0000001, 0.5, 0}, GEO_NULL}};
    for (const Case& c : cases) {
        CGeoPoint at(c.at);
        EXPECT_EQ(iterator.Elevation(at, nullptr, false, 0.0005), c.elevation) << c.at.east;
    }
    CGeoPoint onOutline(0.5, 0.5, 0.0);
    EXPECT_NEAR(iterator.RobustElevation(onOutline), 0.5, 1e-12);
}

TEST(TinIteratorEdges, FindNextTriangleHoldsTheBearing) {
    CGeoTIN tin;
    SquareWithCentre(tin);
    TestIterator iterator(&tin, 0.0);
    unsigned long start = GEOTIN_NONE;
    for (unsigned long t = 0; t < 4; ++t)
        if (tin.nthTriangle(t).v[0] == 4 || tin.nthTriangle(t).v[1] == 4 || tin.nthTriangle(t).v[2] == 4) start = t;
    ASSERT_NE(start, GEOTIN_NONE);
    // Around an inner vertex the walk comes back to the start, so every bearing has its
    // triangle: the one that the point a little along it lies in.
    for (double bearing : {0.3, 1.9, 3.5, 5.0}) {
        const unsigned long next = iterator.FindNextTriangle(start, 4, bearing);
        CGeoPoint at(5 + 0.1 * std::cos(bearing), 5 + 0.1 * std::sin(bearing), 0.0);
        EXPECT_EQ(next, iterator.Triangle(at)) << bearing;
    }
    EXPECT_EQ(iterator.FindNextTriangle(start, GEOTIN_NONE, 0.0), GEOTIN_NONE);
}

TEST(TinIteratorEdges, SelectEntityPicksVertexSideOrTriangle) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 10, 0}, {10, 0, 1}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    CGeoTINIterator iterator(&tin, 0.0);
    geo_nee nearVertex{0.05, 9.9, 0}, nearSide{0.05, 5, 0}, inside{3, 3, 0};
    iterator.SelectEntity(nearVertex, 0.2);
    ASSERT_EQ(tin.SelectedPoints().size(), 1u);
    EXPECT_EQ(tin.SelectedPoints()[0], 1u);
    EXPECT_NE(tin.nthPoint(1).flags & GEOTIN_PointSelected, 0);
    iterator.SelectEntity(nearSide, 0.2);
    ASSERT_EQ(tin.SelectedEdges().size(), 1u);
    const geotin_Edge& side = tin.nthEdge(tin.SelectedEdges()[0]);
    EXPECT_EQ(std::min(side.p1, side.p2), 0u);
    EXPECT_EQ(std::max(side.p1, side.p2), 1u);
    iterator.SelectEntity(inside, 0.2);
    EXPECT_EQ(tin.SelectedTriangles().size(), 1u);
    EXPECT_EQ(tin.nthTriangle(0).flags & GEOTIN_TriangleSelected, 0);
}

TEST(TinInsertionEdges, OnEdgesAndTheRebuildFlags) {
    struct Case {
        const char* what;
        geo_nee point;
        unsigned long moreTriangles, moreEdges, boundaryVertices;
    };
    // The square's diagonal runs between two corners; which one does not matter here.
    const Case cases[] = {
        {"on the hull", {0, 5, 0}, 1, 2, 5},
        {"inside, off the edges", {2, 3, 0}, 2, 3, 4},
    };
    for (const Case& c : cases) {
        CGeoTIN tin;
        AddAll(tin, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
        ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
        tin.BuildGrid(2.0, nullptr);
        ASSERT_EQ(tin.GridNeedsRebuilding(), 0);
        const unsigned long triangles = tin.NumberOfTriangles(), edges = tin.NumberOfEdges();
        ASSERT_TRUE(tin.insertPoint(c.point, nullptr)) << c.what;
        EXPECT_EQ(tin.NumberOfTriangles(), triangles + c.moreTriangles) << c.what;
        EXPECT_EQ(tin.NumberOfEdges(), edges + c.moreEdges) << c.what;
        ASSERT_EQ(tin.NumberOfBoundaries(), 1u) << c.what;
        EXPECT_EQ(tin.NthBoundary(0)->numVertices, c.boundaryVertices) << c.what;
        EXPECT_EQ(tin.GridNeedsRebuilding(), 1) << c.what;
        EXPECT_EQ(tin.SectionsNeedRebuilding(), 1) << c.what;
        tin.BuildGrid(2.0, nullptr);
        EXPECT_EQ(tin.GridNeedsRebuilding(), 0) << c.what;
    }
}

TEST(TinInsertionEdges, APointOnTheInteriorDiagonalMakesFourTriangles) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 10, 0}, {10, 10.5, 0}, {10, 0, 0}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(tin.NumberOfTriangles(), 2u);
    unsigned long diagonal = GEOTIN_NONE;
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e)
        if ((tin.nthEdge(e).flags & 3) == 2) diagonal = e;
    ASSERT_NE(diagonal, GEOTIN_NONE);
    const geotin_Point &a = tin.nthPoint(tin.nthEdge(diagonal).p1), &b = tin.nthPoint(tin.nthEdge(diagonal).p2);
    ASSERT_TRUE(tin.insertPoint({(a.north + b.north) / 2, (a.east + b.east) / 2, 2.0}, nullptr));
    EXPECT_EQ(tin.NumberOfTriangles(), 4u);
    EXPECT_EQ(tin.NumberOfEdges(), 8u);
}

TEST(TinGridEdges, PointsOnAnOrientedGrid) {
    // The plane Z = 2N + E over a square of side 10.
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 10, 10}, {10, 10, 30}, {10, 0, 20}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    struct Case {
        double angle;
        double spacing;
    };
    for (const Case c : {Case{0.0, 2.0}, Case{0.3, 2.0}}) {
        CGeoPointArray out;
        out.Add(CGeoPoint(-1, -1, -1));
        // An origin off the square's lines keeps every node off the outline.
        CGeoPoint origin(5.5, 4.5, 0.0);
        tin.CalcPointsOnGrid(origin, c.angle, c.spacing, out, nullptr);
        // Every lattice node strictly inside the square, counted by brute force.
        int expected = 0;
        for (int i = -10; i <= 10; ++i)
            for (int j = -10; j <= 10; ++j) {
                const double n = 5.5 + c.spacing * (i * std::cos(c.angle) - j * std::sin(c.angle));
                const double e = 4.5 + c.spacing * (i * std::sin(c.angle) + j * std::cos(c.angle));
                if (n > 1e-9 && n < 10 - 1e-9 && e > 1e-9 && e < 10 - 1e-9) ++expected;
            }
        ASSERT_EQ(out.GetSize(), expected + 1) << c.angle;
        EXPECT_EQ(out[0].Northing(), -1.0);
        for (int k = 1; k < out.GetSize(); ++k) {
            const double dN = out[k].Northing() - 5.5, dE = out[k].Easting() - 4.5;
            const double units = (dN * dN + dE * dE) / (c.spacing * c.spacing);
            EXPECT_NEAR(units, std::round(units), 1e-9) << c.angle << " " << k;
            EXPECT_NEAR(out[k].Elevation(), 2 * out[k].Northing() + out[k].Easting(), 1e-9) << c.angle << " " << k;
        }
    }
}

TEST(TinToolsEdges, PointInTriangleCodes) {
    CTToolsGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 10, 10}, {10, 0, 20}, {3, 3, 0}});
    const unsigned long tri[3] = {0, 1, 2};
    struct Case {
        geo_nee p;
        unsigned long code;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0},       {{0.00005, 10, 0}, 1}, {{10, 0, 0}, 2},         {{0, 5, 0}, 3},
        {{5, 5, 0}, 4},       {{5, 0, 0}, 5},        {{2, 2, 0}, 6},          {{-0.0001, 5, 0}, GEOTIN_NONE},
        {{6, 6, 0}, GEOTIN_NONE},
    };
    for (const Case& c : cases) {
        double z = -1;
        EXPECT_EQ(tin.PointCrdIsInsideTri(&z, c.p, tri, nullptr, 0.0001), c.code) << c.p.north << " " << c.p.east;
        if (c.code != GEOTIN_NONE) {
            EXPECT_NEAR(z, 2 * c.p.north + c.p.east, 1e-9);
        }
    }
    EXPECT_FALSE(tin.PointNIsInsideTri(1, tri));
    EXPECT_TRUE(tin.PointNIsInsideTri(3, tri));
}

TEST(TinToolsEdges, CountBoundariesOfNoPoints) {
    CTToolsGeoTIN tin;
    double values[4] = {};
    tin.CountBoundaries(nullptr, values);
    EXPECT_EQ(tin.GetMinEasting(), DBL_MAX);
    EXPECT_EQ(tin.GetMaxNorthing(), -DBL_MAX);
    EXPECT_TRUE(tin.IsAvailable());
    tin.SetUnavailable();
    EXPECT_FALSE(tin.IsAvailable());
}

TEST(OrvaneTinEdges, ANewObjectHoldsNothing) {
    static_assert(!std::is_copy_constructible_v<OrvaneTIN> && !std::is_copy_assignable_v<OrvaneTIN>);
    OrvaneTIN tin;
    EXPECT_EQ(tin.NumberOfPoints() + tin.NumberOfTriangles() + tin.NumberOfEdges() + tin.NumberOfLines(), 0);
    EXPECT_EQ(tin.GetArea(), 0.0);
    EXPECT_EQ(tin.GetArea3D(), 0.0);
    double lo = 0, hi = 0;
    tin.GetElevationExtents(lo, hi);
    EXPECT_EQ(lo, GEO_NULL);
    EXPECT_EQ(hi, GEO_NULL);
    EXPECT_TRUE(tin.GetName().IsEmpty());
    EXPECT_TRUE(tin.GetFilePath().IsEmpty());
    EXPECT_EQ(tin.GetTinQuadTree(), nullptr);
    EXPECT_EQ(tin.AddBoundaryPoint(1, 2, 3), 0);
    orvanetin_Error error = ORVANETIN_NoError;
    EXPECT_EQ(tin.SetName(L"x", error), 0);
    EXPECT_EQ(error, ORVANETIN_OutOfMemory);
    EXPECT_EQ(tin.ConsolidateTIN(0.01, error), 0);
    EXPECT_EQ(error, ORVANETIN_InvalidInput);
    EXPECT_EQ(tin.WriteTN3(L"/tmp/never.tn3", error), 0);
    EXPECT_EQ(error, ORVANETIN_FileWriteError);
    EXPECT_EQ(tin.Triangulate(66, 0, 0, error), 0);
    EXPECT_EQ(error, ORVANETIN_InvalidInput);
}

TEST(OrvaneTinEdges, PointsBreaklinesAndTriangulation) {
    OrvaneTIN tin;
    orvanetin_Error error;
    ASSERT_EQ(tin.CreateNewTIN(L"p", error), 1);
    const double square[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const auto& p : square) ASSERT_EQ(tin.AddPoint(p[0], p[1], 1.0, true), 1);
    EXPECT_EQ(tin.AddPoint(10, 0, 5.0, true), 1);
    EXPECT_EQ(tin.NumberOfPoints(), 4);
    EXPECT_EQ(tin.AddPoint(10, 0, 5.0, false), 1);
    EXPECT_EQ(tin.NumberOfPoints(), 5);
    ASSERT_EQ(tin.Triangulate(0x142, 0, 0, error), 1);
    EXPECT_EQ(error, ORVANETIN_NoError);
    EXPECT_TRUE(tin.getGeoTIN()->ConvexHullFlag());
    EXPECT_GT(tin.NumberOfTriangles(), 0);
    CGeoTIN* surface = tin.getGeoTIN();
    for (geotin_SegmentMarker m : {GEOTIN_HoleSegment, GEOTIN_InactiveSegment, GEOTIN_BreakLineSegment})
        ASSERT_EQ(surface->AddSegment(0, 2, m), 1);
    EXPECT_EQ(tin.RemoveBreaklines(), 1);
    EXPECT_EQ(tin.NumberOfLines(), 0);
}

TEST(OrvaneTinEdges, ExclusionAreasDeleteTrianglesByTheirCentroid) {
    OrvaneTIN tin;
    // Two triangles over the square; the exclusion polygon holds the centroid of the first
    // but none of its corners.
    const double points[] = {0, 0, 1, 10, 0, 2, 10, 10, 3, 0, 10, 4};
    const int triangles[] = {0, 1, 2, 0, 2, 3};
    OrvaneCoordLists breaklines, areas;
    areas.push_back({{2, 5, 0}, {2, 8, 0}, {5, 8, 0}, {5, 5, 0}});
    orvanetin_Error error = ORVANETIN_InvalidInput;
    ASSERT_EQ(tin.SetTINData(L"E", 4, points, 2, triangles, 0, nullptr, breaklines, areas, error), 1);
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(tin.GetNthTriangle(0, a, b, c), 0);
    EXPECT_EQ(tin.GetNthTriangle(1, a, b, c), 1);
    const zul_text::CZulStringT<wchar_t> name = tin.GetName();
    EXPECT_EQ(tin.DeletePoints(), 1);
    EXPECT_EQ(tin.GetName(), name);
    EXPECT_EQ(tin.NumberOfPoints(), 0);
}

} // namespace

namespace {

TEST(OrvaneTinEdges, ConsolidatingATinWithoutLiveTrianglesKeepsItsLines) {
    OrvaneTIN tin;
    const double points[] = {0, 0, 1, 10, 0, 2, 10, 10, 3, 0, 10, 4};
    const int triangles[] = {0, 1, 2, 0, 2, 3};
    const int lines[] = {0, 1};
    orvanetin_Error error = ORVANETIN_InvalidInput;
    ASSERT_EQ(tin.SetTINData(L"C", 4, points, 2, triangles, 1, lines, error), 1);
    ASSERT_EQ(tin.NumberOfLines(), 1);
    zul_templ::CZulArray<unsigned long, const unsigned long&> all;
    all.Add(0);
    all.Add(1);
    tin.getGeoTIN()->DeleteTriangles(all);
    EXPECT_EQ(tin.ConsolidateTIN(0.001, error), 1);
    EXPECT_EQ(error, ORVANETIN_NoError);
    EXPECT_EQ(tin.NumberOfTriangles(), 0);
    EXPECT_EQ(tin.NumberOfLines(), 1);
    EXPECT_EQ(tin.GetName(), L"C");
}

TEST(TinToolsEdges, CrossingNodes) {
    tetrada node;
    EXPECT_FALSE(static_cast<bool>(node));
    EXPECT_TRUE(node.IsTreated());
    node.Set_geotin_Point({1, 2, 3}, 0);
    node.Set_geotin_Point({1, 2, 5}, 1);
    EXPECT_TRUE(static_cast<bool>(node));
    EXPECT_EQ(node.DeltaH(), -2.0);
    EXPECT_EQ(node[0], 1.0);
    EXPECT_EQ(node[1], 2.0);
    node.SetFalse();
    EXPECT_FALSE(static_cast<bool>(node));
    node.height1 = GEO_NULL;
    EXPECT_FALSE(node.IsTreated());
    tetrada station;
    station.north = 256.0 * 0.5;
    station.east = 256.0 * 1.0;
    const TTgeo_nee ort = station.GetOrt(0.25);
    EXPECT_NEAR(ort.north, std::cos(0.5) * std::cos(1.25), 1e-15);
    EXPECT_NEAR(ort.east, std::cos(0.5) * std::sin(1.25), 1e-15);
    EXPECT_NEAR(ort.height, std::sin(0.5), 1e-15);
    TTgeo_nee v{2, 4, 8};
    v /= 0.0;
    EXPECT_TRUE(std::isinf(v.north));
    const TTgeo_nee c = Cross({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(c.height, 1.0);
    EXPECT_EQ(PlanCross({1, 0, 0}, {0, 1, 0}), 1.0);
}

} // namespace

namespace {

TEST(TinInsertionEdges, InsertionsKeepTheTriangulationDelaunay) {
    TestTIN tin;
    AddAll(tin, SkewedGrid());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    const geo_nee added[] = {{0.4, 0.45, 1}, {1.2, 2.3, 2}, {2.6, 0.7, 3}, {1.5, 1.52, 4}, {0.3, 2.9, 5}, {2.2, 2.1, 6}};
    for (const geo_nee& p : added) ASSERT_TRUE(tin.insertPoint(p, nullptr));
    EXPECT_EQ(tin.NumberOfPoints(), 22u);
    int interior = 0;
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) {
        const geotin_Edge& edge = tin.nthEdge(e);
        if (edge.t1 == GEOTIN_NONE || edge.t2 == GEOTIN_NONE) continue;
        ++interior;
        auto third = [&](uint32_t t) {
            const geotin_Triangle& tri = tin.nthTriangle(t);
            return static_cast<int>(tri.v[0] + tri.v[1] + tri.v[2] - edge.p1 - edge.p2);
        };
        EXPECT_FALSE(tin.isNeedEdgeSwap(static_cast<int>(edge.p1), static_cast<int>(edge.p2), third(edge.t1),
                                        third(edge.t2)))
            << e;
    }
    // Euler: a triangulated disc of V points, B of them on the outline, has 2V - B - 2 triangles.
    EXPECT_EQ(tin.NumberOfTriangles(), 2u * 22 - tin.NthBoundary(0)->numVertices - 2);
    EXPECT_EQ(interior, static_cast<int>(3 * tin.NumberOfTriangles() - tin.NthBoundary(0)->numVertices) / 2);
    for (unsigned long t = 0; t < tin.NumberOfTriangles(); ++t) {
        const geotin_Triangle& tri = tin.nthTriangle(t);
        std::set<uint32_t> corners(tri.v, tri.v + 3), ends;
        for (uint32_t e : tri.e) ends.insert({tin.nthEdge(e).p1, tin.nthEdge(e).p2});
        EXPECT_EQ(corners, ends) << t;
    }
}

TEST(TinInsertionEdges, TheEmptyCircleTest) {
    TestTIN tin;
    // Points 0 to 3 lie on the unit circle; 4 inside it, 5 outside.
    AddAll(tin, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0.2, 0.1, 0}, {0, 3, 0}});
    struct Case {
        int a, b, c, d;
        bool swap;
    };
    const Case cases[] = {{0, 2, 1, 3, false}, {0, 2, 1, 4, true}, {0, 2, 1, 5, false}, {2, 0, 1, 4, true}};
    for (const Case& c : cases) EXPECT_EQ(tin.isNeedEdgeSwap(c.a, c.b, c.c, c.d), c.swap) << c.d;
}

} // namespace
