#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "corekit/zul_loader.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/tin/CGeoTINIterator.h"
#include "tarvogeom/tin/OrvaneTIN.h"
#include "tarvogeom/tin/T2DTM.h"
#include "tin_fixtures.h"

namespace {

// The plane Z = N over one triangle.
void PlaneZEqualsN(CGeoTIN& tin) {
    AddAll(tin, {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
}

TEST(TinIterator, ElevationAndSlopesOnThePlaneZEqualsN) {
    CGeoTIN tin;
    PlaneZEqualsN(tin);
    CGeoTINIterator iterator(&tin, 1.5);
    CGeoPoint at(0.5, 0.25, 0.0), result;
    double along = 0, across = 0;
    iterator.FastIntersection(at, 0.0, result, along, across, false, 0.0005);
    EXPECT_NEAR(result.Elevation(), 2.0, 1e-12);
    EXPECT_NEAR(along, std::atan(1.0), 1e-12);
    EXPECT_NEAR(across, 0.0, 1e-12);
    unsigned long triangle = 7;
    EXPECT_NEAR(iterator.Elevation(at, &triangle, false, 0.0005), 2.0, 1e-12);
    EXPECT_EQ(triangle, 0u);
    CGeoPoint beyond(0.5, 1.0001, 0.0), unset(0.5, 0.25, GEO_NULL);
    EXPECT_EQ(iterator.Elevation(beyond, &triangle, false, 0.0005), GEO_NULL);
    EXPECT_EQ(triangle, GEOTIN_NONE);
    EXPECT_EQ(iterator.Elevation(unset, nullptr, false, 0.0005), GEO_NULL);
}

TEST(TinIterator, APositionInAHoleHasNoElevationAndNoTriangle) {
    CGeoTIN tin;
    SkewedGridWithHole(tin);
    ASSERT_EQ(tin.NumberOfHoles(), 1u);
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    CGeoTINIterator iterator(&tin, 0.0);
    CGeoPoint inHole(1.55, 1.5, 0.0), onSurface(0.4, 0.3, 0.0);
    EXPECT_EQ(iterator.Elevation(inHole, nullptr, false, 0.0005), GEO_NULL);
    EXPECT_EQ(iterator.Triangle(inHole), GEOTIN_NONE);
    EXPECT_NE(iterator.Triangle(onSurface), GEOTIN_NONE);
}

TEST(TinIterator, SelectTriangleTogglesOnlyWhenAsked) {
    CGeoTIN tin;
    PlaneZEqualsN(tin);
    CGeoTINIterator iterator(&tin, 0.0);
    geo_nee at{0.3, 0.3, 0.0};
    iterator.SelectTriangle(at, 1);
    ASSERT_EQ(tin.SelectedTriangles().size(), 1u);
    iterator.SelectTriangle(at, 0);
    EXPECT_EQ(tin.SelectedTriangles().size(), 1u);
    iterator.SelectTriangle(at, 1);
    EXPECT_EQ(tin.SelectedTriangles().size(), 0u);
    EXPECT_EQ(tin.nthTriangle(0).flags & GEOTIN_TriangleSelected, 0);
}

// Each edge's two low flag bits tell how many triangles it holds.
void ExpectConsistent(CGeoTIN& tin) {
    double area = 0, area3D = 0;
    for (unsigned long t = 0; t < tin.NumberOfTriangles(); ++t) {
        const geotin_Triangle& tri = tin.nthTriangle(t);
        geo_nee a, b, c;
        tin.GetNEE(tri.v[0], a), tin.GetNEE(tri.v[1], b), tin.GetNEE(tri.v[2], c);
        area += geo_triangle_area(a, b, c);
        area3D += geo_triangle_area3D(a, b, c);
    }
    EXPECT_NEAR(tin.Area(), area, 1e-9);
    EXPECT_NEAR(tin.Area3D(), area3D, 1e-9);
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) {
        const geotin_Edge& edge = tin.nthEdge(e);
        const int sides = (edge.t1 != GEOTIN_NONE) + (edge.t2 != GEOTIN_NONE);
        EXPECT_EQ(edge.flags & 3, sides == 1 ? 1 : sides == 2 ? 2 : 0) << e;
    }
}

TEST(TinInsertion, APointInsideATriangleAddsTwoTrianglesAndThreeEdges) {
    CGeoTIN tin;
    AddAll(tin, SkewedGrid());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    const unsigned long triangles = tin.NumberOfTriangles(), edges = tin.NumberOfEdges();
    geotin_Error error = GEOTIN_CrossingFailed;
    ASSERT_TRUE(tin.insertPoint({1.41, 1.27, 12.0}, &error));
    EXPECT_EQ(error, GEOTIN_CrossingFailed); // written only on a duplicate or a full triangulation
    EXPECT_EQ(tin.NumberOfPoints(), 17u);
    EXPECT_EQ(tin.NumberOfTriangles(), triangles + 2);
    EXPECT_EQ(tin.NumberOfEdges(), edges + 3);
    ExpectConsistent(tin);
    CGeoTINIterator iterator(&tin, 0.0);
    CGeoPoint at(1.41, 1.27, 0.0);
    EXPECT_NEAR(iterator.Elevation(at, nullptr, false, 0.0005), 12.0, 1e-9);
    // A point within 1e-6 of a stored one changes nothing.
    ASSERT_TRUE(tin.insertPoint({1.41, 1.2700005, 3.0}, &error));
    EXPECT_EQ(error, GEOTIN_NoError);
    EXPECT_EQ(tin.NumberOfPoints(), 17u);
}

unsigned long EdgeBetween(CGeoTIN& tin, unsigned long p, unsigned long q) {
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) {
        const geotin_Edge& edge = tin.nthEdge(e);
        if ((edge.p1 == p && edge.p2 == q) || (edge.p1 == q && edge.p2 == p)) return e;
    }
    return GEOTIN_NONE;
}

TEST(TinInsertion, APointOnABreaklineKeepsBothHalvesAsBreaklines) {
    CGeoTIN tin;
    AddAll(tin, SkewedGrid());
    ASSERT_EQ(tin.AddSegment(5, 10, GEOTIN_BreakLineSegment), 1);
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    const unsigned long split = EdgeBetween(tin, 5, 10);
    ASSERT_NE(split, GEOTIN_NONE);
    ASSERT_NE(tin.nthEdge(split).flags & GEOTIN_EdgeBreakLine, 0);
    const geotin_Point &a = tin.nthPoint(5), &b = tin.nthPoint(10);
    const unsigned long triangles = tin.NumberOfTriangles();
    ASSERT_TRUE(tin.insertPoint({(a.north + b.north) / 2, (a.east + b.east) / 2, 11.0}, nullptr));
    EXPECT_EQ(tin.NumberOfTriangles(), triangles + 2);
    for (unsigned long end : {5ul, 10ul}) {
        const unsigned long half = EdgeBetween(tin, 16, end);
        ASSERT_NE(half, GEOTIN_NONE) << end;
        EXPECT_NE(tin.nthEdge(half).flags & GEOTIN_EdgeBreakLine, 0) << end;
        EXPECT_EQ(tin.nthEdge(half).flags & 3, 2) << end;
    }
    ExpectConsistent(tin);
}

TEST(TinInsertion, OutsideTheHullWithoutTheConvexHullOptionIsStoredOnly) {
    // Without the convex-hull option only a fenced point set triangulates.
    CGeoTIN tin;
    AddAll(tin, SkewedGrid());
    FenceSkewedGrid(tin);
    ASSERT_EQ(tin.Triangulate(64, 0, 0, nullptr, nullptr), 1);
    ASSERT_FALSE(tin.ConvexHullFlag());
    const unsigned long triangles = tin.NumberOfTriangles(), edges = tin.NumberOfEdges();
    EXPECT_TRUE(tin.insertPoint({10.0, 10.0, 1.0}, nullptr));
    EXPECT_EQ(tin.NumberOfPoints(), 17u);
    EXPECT_EQ(tin.NumberOfTriangles(), triangles);
    EXPECT_EQ(tin.NumberOfEdges(), edges);
}

TEST(TinInsertion, OutsideTheHullWithTheConvexHullOptionJoinsTheVisibleEdges) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    const unsigned long triangles = tin.NumberOfTriangles(), edges = tin.NumberOfEdges();
    // Due west of the square only its west side is visible: one triangle, two spokes.
    ASSERT_TRUE(tin.insertPoint({2.0, -3.0, 1.0}, nullptr));
    EXPECT_EQ(tin.NumberOfTriangles(), triangles + 1);
    EXPECT_EQ(tin.NumberOfEdges(), edges + 2);
    ExpectConsistent(tin);
}

struct CutFillCase {
    double ha, hb, hc;
    double cut, fill;
};

TEST(TinCutFill, TriangleCutAndFill) {
    // Plan area 2 throughout.
    const CutFillCase cases[] = {
        {1, 1, 1, 0, 2},     {-1, -1, -1, 2, 0},   {0, 0, 0, 0, 0},
        {1, -1, 0, -1, -1},  {1, -1, -1, -1, -1},  {-2, 1, 3, -1, -1},
    };
    for (const CutFillCase& c : cases) {
        double cut = -9, fill = -9;
        CGeoTIN::triangleCutFill({0, 0, c.ha}, {0, 2, c.hb}, {2, 0, c.hc}, cut, fill);
        const double net = (c.ha + c.hb + c.hc) / 3.0 * 2.0;
        EXPECT_NEAR(fill - cut, net, 1e-12) << c.ha << " " << c.hb << " " << c.hc;
        EXPECT_GE(cut, 0.0);
        EXPECT_GE(fill, 0.0);
        if (c.cut >= 0) {
            EXPECT_NEAR(cut, c.cut, 1e-12);
        }
        if (c.fill >= 0) {
            EXPECT_NEAR(fill, c.fill, 1e-12);
        }
    }
    // One negative corner: the cut is the small pyramid at that corner.
    double cut = 0, fill = 0;
    CGeoTIN::triangleCutFill({0, 0, -1}, {0, 2, 1}, {2, 0, 1}, cut, fill);
    EXPECT_NEAR(cut, 1.0 / 6.0, 1e-12);
    EXPECT_NEAR(fill, 2.0 / 3.0 + 1.0 / 6.0, 1e-12);
}

TEST(TinGrid, SquareOfSideTenAtSpacingFive) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 1}, {0, 10, 2}, {10, 10, 3}, {10, 0, 4}, {5, 5, 2.5}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.BuildGrid(5.0, nullptr);
    std::set<std::pair<double, double>> nodes;
    std::set<double> columns;
    for (unsigned long i = 0; i < tin.NumberOfGridPoints(); ++i) {
        nodes.insert({tin.GridPoint(i)->north, tin.GridPoint(i)->east});
        columns.insert(tin.GridPoint(i)->east);
    }
    EXPECT_EQ(columns, (std::set<double>{0.0, 5.0, 10.0}));
    std::set<std::pair<double, double>> expected;
    for (double e : {0.0, 5.0, 10.0})
        for (double n : {0.0, 5.0, 10.0}) expected.insert({n, e});
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(tin.NumberOfGridPoints(), 9u);
    tin.BuildSections(5.0, nullptr);
    EXPECT_EQ(tin.NumberOfSections(), 3u);
    // Unchanged spacing and surface: nothing is rebuilt; a tiny spacing builds nothing.
    tin.BuildGrid(5.0, nullptr);
    EXPECT_EQ(tin.NumberOfGridPoints(), 9u);
    tin.BuildGrid(0.0005, nullptr);
    EXPECT_EQ(tin.NumberOfGridPoints(), 0u);
}

TEST(TinSections, AConvexHullTinWithoutRegionsStillGetsSections) {
    CGeoTIN tin;
    AddAll(tin, SkewedGrid());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(tin.NumberOfRegions(), 0u);
    CGeoTINIterator iterator(&tin, 0.0);
    CGeoSection section(geo_nee{-1.0, 1.5, 0.0}, geo_nee{2.0, 1.5, 0.0});
    iterator.FastSection(section);
    ASSERT_GE(section.NumberOfSegments(), 2);
    EXPECT_EQ(section.NthSegmentType(0), geosect_OffSurface);
    EXPECT_NE(section.End().elevation, GEO_NULL);
    EXPECT_NE(section.Elevation(2.5), GEO_NULL);
}

TEST(TinTools, CrossLinesCases) {
    struct Case {
        double a1n, a1e, a2n, a2e, b1n, b1e, b2n, b2e;
        int result;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 1, 1, 1, 0},         // a shared end point
        {0, 0, 0, 2, 0, 1, 1, 1, 1},         // b1 inside A
        {0, 0, 0, 2, 1, 1, 0, 1, 2},         // b2 inside A
        {0, 1, 1, 1, 0, 0, 0, 2, 4},         // a1 inside B
        {-1, 0, 0, 0.5, 0, 0, 0, 2, 8},      // a2 inside B
        {0, -1, 0, 1, -1, 0, 1, 0, 16},      // a proper crossing
        {0, 0, 0, 2, 0, 1, 0, 3, 32 + 1 + 8} // collinear overlap
    };
    for (const Case& c : cases) {
        tetrada a1, a2, b1, b2, out;
        a1.north = c.a1n, a1.east = c.a1e, a2.north = c.a2n, a2.east = c.a2e;
        b1.north = c.b1n, b1.east = c.b1e, b2.north = c.b2n, b2.east = c.b2e;
        a1.height0 = a2.height0 = b1.height1 = b2.height1 = 0.0;
        double params[4] = {};
        const int result = CTToolsGeoTIN::CrossLines(out, a1, a2, b1, b2, params, -1, -1);
        EXPECT_EQ(result, c.result) << c.a1n << " " << c.a1e << " " << c.b1n << " " << c.b1e;
    }
}

TEST(TinTools, AccumulatePrism) {
    const TTgeo_nee flat[3] = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}};
    double acc[8] = {};
    double area = 0;
    ASSERT_TRUE(AccumulatePrism(acc, flat, nullptr, &area));
    EXPECT_EQ(area, 2.0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(acc[i], i == 6 ? 2.0 : 0.0) << i;
    // Mixed heights: below and above add up to the absolute volume, the net to their difference.
    const TTgeo_nee mixed[2][3] = {{{0, 0, 1}, {0, 2, -1}, {2, 0, 0}}, {{0, 0, 1}, {0, 2, -1}, {2, 0, -1}}};
    for (const auto& points : mixed) {
        double sums[8] = {};
        ASSERT_TRUE(AccumulatePrism(sums, points, nullptr, nullptr));
        EXPECT_NEAR(sums[2] - sums[1], sums[3], 1e-12);
        EXPECT_GT(sums[1], 0.0);
        EXPECT_GT(sums[2], 0.0);
        double cut = 0, fill = 0;
        CGeoTIN::triangleCutFill({0, 0, points[0].height}, {0, 2, points[1].height}, {2, 0, points[2].height}, cut,
                                 fill);
        EXPECT_NEAR(sums[1], cut, 1e-12);
        EXPECT_NEAR(sums[2], fill, 1e-12);
    }
}

TEST(TinTools, SmallOperators) {
    EXPECT_TRUE(IsSameSegment(3, 7, 0, Csegment{7, 3, 0}));
    EXPECT_FALSE(IsSameSegment(3, 8, 0, Csegment{7, 3, 0}));
    EXPECT_TRUE((TTgeo_nee{2, 1, 0} < TTgeo_nee{1, 2, 0}));
    EXPECT_TRUE((TTgeo_nee{1, 1, 0} < TTgeo_nee{2, 1, 0}));
    EXPECT_FALSE((TTgeo_nee{1, 1, 5} < TTgeo_nee{1, 1, 0}));
    EXPECT_TRUE((TTgeo_nee{1, 1, 5} == TTgeo_nee{1, 1, 0}));
    EXPECT_TRUE((KeyIndex{1, 0.5} < KeyIndex{2, 0.5}));
    EXPECT_FALSE((KeyIndex{2, 0.5} < KeyIndex{1, 0.5}));
    COrientedEdge edge;
    edge.tri[1] = 5;
    EXPECT_TRUE(edge.CanTake());
    EXPECT_FALSE(COrientedEdge{}.CanTake());
    EXPECT_FALSE(edge.SetTri(1, 9));
    EXPECT_TRUE(edge.SetTri(0, 3));
    EXPECT_FALSE(edge.CanTake());
    EXPECT_TRUE(edge.FullOccuped());
    const HolesRegionsEntry entry;
    EXPECT_EQ(entry.first, -1);
    EXPECT_EQ(entry.second, -1);
}

TEST(TinTools, ConvexHullKeepsCollinearBoundaryPoints) {
    CTToolsGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    zul_vector<Csegment> hull{Csegment{}};
    tin.CreateConvexHull(hull);
    ASSERT_EQ(hull.size(), 9u);
    std::set<uint32_t> used;
    for (size_t i = 1; i < hull.size(); ++i) {
        used.insert(hull[i].first);
        EXPECT_EQ(hull[i].Frontier(), 3u);
        EXPECT_EQ(hull[i].second, hull[i % 8 + 1].first);
    }
    EXPECT_EQ(used.count(8), 0u);
    EXPECT_EQ(used.size(), 8u);
}

TEST(OrvaneTin, ErrorStrings) {
    EXPECT_STREQ(GetErrorString(ORVANETIN_OutOfMemory), L"ORVANETIN_OutOfMemory\n");
    EXPECT_STREQ(GetErrorString(ORVANETIN_NoError), L"");
    EXPECT_STREQ(GetErrorString(static_cast<orvanetin_Error>(7)), L"");
}

TEST(OrvaneTin, ReadingAMissingFileLeavesTheObjectEmpty) {
    OrvaneTIN tin;
    orvanetin_Error error = ORVANETIN_NoError;
    ASSERT_EQ(tin.CreateNewTIN(L"", error), 1);
    EXPECT_EQ(error, ORVANETIN_NoError);
    ASSERT_NE(tin.getGeoTIN(), nullptr);
    EXPECT_EQ(tin.ReadTN3(L"/nonexistent/folder/missing.tn3", error), 0);
    EXPECT_EQ(error, ORVANETIN_FileReadError);
    EXPECT_EQ(tin.getGeoTIN(), nullptr);
    EXPECT_EQ(tin.NumberOfPoints(), 0);
    double a, b, c, d;
    tin.GetExtents(a, b, c, d);
    EXPECT_EQ(a, GEO_NULL);
    EXPECT_EQ(d, GEO_NULL);
}

TEST(OrvaneTin, SetTinDataDropsATriangleWithTwoEqualCorners) {
    OrvaneTIN tin;
    const double points[] = {0, 0, 1, 10, 0, 2, 10, 10, 3, 0, 10, 4};
    const int triangles[] = {0, 1, 2, 0, 2, 3, 1, 3, 1};
    orvanetin_Error error = ORVANETIN_InvalidInput;
    ASSERT_EQ(tin.SetTINData(L"Ground", 4, points, 3, triangles, 0, nullptr, error), 1);
    EXPECT_EQ(error, ORVANETIN_NoError);
    EXPECT_EQ(tin.NumberOfPoints(), 4);
    EXPECT_EQ(tin.NumberOfTriangles(), 2);
    EXPECT_EQ(tin.GetName(), L"Ground");
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(tin.GetNthPoint(1, x, y, z), 1);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 0.0);
}

TEST(OrvaneTin, AddBoundaryClosesTheRingExplicitly) {
    OrvaneTIN tin;
    orvanetin_Error error;
    ASSERT_EQ(tin.CreateNewTIN(L"b", error), 1);
    OrvaneCoordList ring{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    tin.AddBoundary(ring);
    ASSERT_EQ(tin.Boundary().GetSize(), 5);
    EXPECT_EQ(const_cast<CGeoPoint&>(tin.Boundary()[4]).Northing(), 0.0);
    EXPECT_EQ(const_cast<CGeoPoint&>(tin.Boundary()[4]).Easting(), 0.0);
}

TEST(OrvaneTin, EachObjectKeepsItsOwnBoundary) {
    OrvaneTIN a, b;
    orvanetin_Error error;
    ASSERT_EQ(a.CreateNewTIN(L"a", error), 1);
    ASSERT_EQ(a.AddBoundaryPoint(1, 2, 3), 1);
    ASSERT_EQ(b.CreateNewTIN(L"b", error), 1);
    EXPECT_EQ(a.Boundary().GetSize(), 1);
    EXPECT_EQ(b.Boundary().GetSize(), 0);
}

TEST(OrvaneTin, RemoveBoundariesKeepsOtherSegments) {
    OrvaneTIN tin;
    orvanetin_Error error;
    ASSERT_EQ(tin.CreateNewTIN(L"s", error), 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(tin.AddPoint(i, i * i, 0, true), 1);
    CGeoTIN* surface = tin.getGeoTIN();
    ASSERT_EQ(surface->AddSegment(0, 1, GEOTIN_RegionSegment), 1);
    ASSERT_EQ(surface->AddSegment(1, 2, GEOTIN_InactiveSegment), 1);
    ASSERT_EQ(surface->AddSegment(2, 3, GEOTIN_RegionSegment), 1);
    EXPECT_EQ(tin.RemoveBoundaries(), 1);
    ASSERT_EQ(tin.NumberOfLines(), 1);
    EXPECT_EQ(surface->NthSegment(0)->marker, GEOTIN_InactiveSegment);
    int p = -1, q = -1;
    ASSERT_EQ(tin.GetNthLine(0, p, q), 1);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(q, 2);
}

TEST(OrvaneTin, TheFactoryIsReachedByName) {
    zul_util::ZulModule module = nullptr;
    using Create = OrvaneTIN*();
    Create* create = nullptr;
    ASSERT_TRUE(LoadExplicitFunction(module, create, L"CreateOrvaneTIN", L"tarvogeom.dll"));
    ASSERT_NE(create, nullptr);
    OrvaneTIN* tin = create();
    ASSERT_NE(tin, nullptr);
    orvanetin_Error error = ORVANETIN_OutOfMemory;
    EXPECT_EQ(tin->CreateNewTIN(L"", error), 1);
    EXPECT_EQ(error, ORVANETIN_NoError);
    EXPECT_EQ(tin->NumberOfTriangles(), 0);
    delete tin;
    zul_util::FreeLibraryHandle(module);
}

} // namespace
