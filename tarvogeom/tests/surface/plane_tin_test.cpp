// The plane TIN tools of the DTM crossing: elevation look-ups with their codes, the
// rectangle cache, direction and start-triangle tests, and objects that refuse copies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <type_traits>

#include "surface_fixtures.h"
#include "tarvogeom/surface/CGeoSurface.h"
#include "tarvogeom/tin/CPlaneTIN.h"
#include "tarvogeom/tin/T2DTMCross.h"

namespace {

// A cells x cells grid of unit squares, z = 10 + n + 2e.
std::unique_ptr<CTToolsGeoTIN> Tools(int cells) {
    std::vector<double> points;
    std::vector<int> triangles;
    GridSurface(points, triangles, 0, 0, 1, cells, [](double n, double e) { return 10 + n + 2 * e; });
    auto tools = std::make_unique<CTToolsGeoTIN>();
    tools->SetTINData(points.data(), static_cast<int>(points.size() / 3), triangles.data(),
                      static_cast<int>(triangles.size() / 3), nullptr, 0, nullptr, nullptr, nullptr);
    return tools;
}

TEST(PlaneTIN, ElevationsAndTheirCodes) {
    auto tools = Tools(4);
    CPlaneTIN tool(*tools, true);
    EXPECT_NEAR(tool.SearchRadius(), std::sqrt(2.0) * 0.5773672055427251, 1e-15);
    EXPECT_EQ(tool.Tolerance(), 1.0);
    tool.SetTolerance(0.0001);
    struct Case {
        geo_nee at;
        double z;
        unsigned long code;
    };
    const unsigned long top = CPlaneTIN::kTopBit;
    const Case cases[] = {
        {{2, 3, 0}, 18, 2 * 5 + 3},             // on point (2, 3): its index, no top bit
        {{2.00005, 3, 0}, 18, 2 * 5 + 3},       // within the tolerance of it
        {{2.25, 3.5, 0}, 19.25, top | (2 * 5 + 3)}, // in the triangle (2,3) (2,4) (3,4)
        {{50, 50, 0}, GEO_NULL, GEOTIN_NONE},   // beyond the search radius of every point
    };
    for (const Case& c : cases) {
        unsigned long code = 12345;
        EXPECT_NEAR(tool.GetElevation(c.at, &code), c.z, 1e-9) << c.at.north << " " << c.at.east;
        EXPECT_EQ(code, c.code) << c.at.north << " " << c.at.east;
    }
}

TEST(PlaneTIN, DisabledTrianglesStayVisitedUntilCleared) {
    auto tools = Tools(4);
    CPlaneTIN tool(*tools, true);
    tool.SetTolerance(0.0001);
    const geo_nee inside{2.25, 3.5, 0}, elsewhere{0.7, 0.2, 0};
    unsigned long code = 0;
    ASSERT_NEAR(tool.GetElevation(inside, &code), 19.25, 1e-9);
    // The triangle holding the position: (2,3) (2,4) (3,4), the first of its cell.
    const int holding = 2 * 8 + 3 * 2;
    const geotin_Triangle& t = tools->nthTriangle(holding);
    ASSERT_EQ(t.v[0], 13u);
    ASSERT_EQ(t.v[2], 19u);
    tool.disableFrontTri(holding);
    struct Step {
        geo_nee at;
        double z;
    };
    // Other searches in between must not bring the disabled triangle back, nor leave marks.
    for (const Step& s : {Step{inside, GEO_NULL}, Step{elsewhere, 10.7 + 0.4}, Step{inside, GEO_NULL}})
        EXPECT_NEAR(tool.GetElevation(s.at, &code), s.z, 1e-9) << s.at.north;
    tool.clearDisabledFrontTri();
    EXPECT_NEAR(tool.GetElevation(inside, &code), 19.25, 1e-9);
    EXPECT_NEAR(tool.GetElevation(elsewhere, &code), 11.1, 1e-9);
}

TEST(PlaneTIN, RectangleCacheReusesItsSlotsRoundRobin) {
    auto tools = Tools(8); // 128 triangles: capacity 100
    CPlaneTIN tool(*tools, true);
    CTriRectCache& cache = *tool.RectCache();
    ASSERT_EQ(cache.Capacity(), 100u);
    for (int t = 0; t < 100; ++t) cache.getRect(t);
    EXPECT_EQ(cache.SlotOf(0), 99);
    EXPECT_EQ(cache.SlotOf(99), 0);
    const auto rect = cache.getRect(100); // the 101st evicts the first
    EXPECT_EQ(cache.SlotOf(100), 99);
    EXPECT_EQ(cache.SlotOf(0), -1);
    geo_nee lo, hi;
    const geotin_Triangle& t0 = tools->nthTriangle(0);
    const unsigned long corners[3] = {t0.v[0], t0.v[1], t0.v[2]};
    tools->CountRect(corners, lo, hi);
    const auto again = cache.getRect(0);
    EXPECT_EQ(cache.SlotOf(0), 98);
    EXPECT_EQ(again.first.north, lo.north);
    EXPECT_EQ(again.second.east, hi.east);
    EXPECT_NE(rect.first.north + rect.first.east, again.first.north + again.first.east);
}

TEST(PlaneTIN, DirectionsLeavingAVertex) {
    auto tools = Tools(1); // points 0 (0,0), 1 (0,1), 2 (1,0), 3 (1,1) as (N, E)
    CPlaneTIN tool(*tools, true);
    const unsigned long tri[3] = {0, 1, 3}; // counterclockwise with easting to the right
    struct Case {
        TTgeo_nee direction;
        unsigned long answer;
    };
    const Case cases[] = {
        {{0, 1, 0}, 3},          {{1e-9, 1, 0}, 3},    {{0.3, 1, 0}, 4},
        {{1, 1, 0}, 5},          {{1 + 1e-9, 1, 0}, 5}, {{-0.1, 1, 0}, GEOTIN_NONE},
        {{1, 0.5, 0}, GEOTIN_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tool.LineIsInsideTri(c.direction, tri), c.answer) << c.direction.north << " " << c.direction.east;
}

TEST(PlaneTIN, HoldingTriangleOfASegmentStart) {
    auto tools = Tools(2);
    CPlaneTIN tool(*tools, true);
    tool.SetTolerance(1e-8);
    struct Case {
        geo_nee from;
        bool onVertex;
    };
    for (const Case& c : {Case{{1 + 1e-9, 1, 0}, true}, Case{{1 + 1e-7, 1 + 2e-7, 0}, false}}) {
        unsigned long code = 99, edge = 99;
        const unsigned long t = tool.GetHoldingTri(c.from, geo_nee{1.6, 1.3, 0}, code, edge);
        ASSERT_NE(t, GEOTIN_NONE) << c.onVertex;
        const geotin_Triangle& tri = tools->nthTriangle(t);
        if (c.onVertex) {
            ASSERT_LE(code, 2u);
            EXPECT_EQ(tri.v[code], 4u); // the middle point (1, 1)
            EXPECT_LE(edge, 2u);
        } else {
            EXPECT_EQ(code, 6u); // found inside by the search
        }
        // On the vertex, the triangle the segment runs into; else the one holding the start.
        unsigned long corners[3] = {tri.v[0], tri.v[1], tri.v[2]};
        const geo_nee probe = c.onVertex ? geo_nee{1.06, 1.03, 0} : c.from;
        EXPECT_NE(tools->PointCrdIsInsideTri(nullptr, probe, corners, nullptr, 0.0), GEOTIN_NONE) << c.onVertex;
    }
}

TEST(PlaneTIN, OneToOneProjection) {
    auto grid = Tools(2);
    CPlaneTIN plain(*grid, true);
    EXPECT_TRUE(plain.UnicalHorProjection());
    // A fourth point 0.00005 off the long side of the one triangle.
    const double points[] = {0, 0, 1, 2, 0, 1, 0, 2, 1, 1.00005, 0.99995, 1};
    const int triangles[] = {0, 1, 2};
    CTToolsGeoTIN folded;
    folded.SetTINData(points, 4, triangles, 1, nullptr, 0, nullptr, nullptr, nullptr);
    CPlaneTIN tool(folded, true);
    EXPECT_FALSE(tool.UnicalHorProjection());
}

TEST(PlaneTIN, CrossLinesWithTheDefaultToleranceMatchesTheToolBase) {
    auto t = [](double n, double e, double h0, double h1) { return tetrada{n, e, h0, h1}; };
    struct Case {
        tetrada a1, a2, b1, b2;
    };
    const Case cases[] = {
        {t(0, 0, 1, 0), t(2, 2, 3, 0), t(0, 2, 0, 5), t(2, 0, 0, 7)},          // a clean crossing
        {t(0, 0, 1, 0), t(2, 0, 1, 0), t(1, 0.00005, 0, 2), t(1, 3, 0, 2)},    // a touch within the tolerance
        {t(0, 0, 1, 0), t(2, 0, 1, 0), t(1, 0, 0, 2), t(3, 0, 0, 2)},          // overlapping on one line
        {t(0, 0, 1, 0), t(1, 0, 1, 0), t(5, 5, 0, 2), t(6, 6, 0, 2)},          // apart
    };
    for (const Case& c : cases) {
        tetrada x{}, y{};
        double p[4] = {}, q[4] = {};
        const int a = CPlaneTIN::CrossLines(0.0001, x, c.a1, c.a2, c.b1, c.b2, p, -1, -1);
        const int b = CTToolsGeoTIN::CrossLines(y, c.a1, c.a2, c.b1, c.b2, q, -1, -1);
        EXPECT_EQ(a, b);
        EXPECT_EQ(x.north, y.north);
        EXPECT_EQ(x.height1, y.height1);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p[k], q[k]);
    }
    tetrada x{};
    double p[4] = {};
    const int wide = CPlaneTIN::CrossLines(0.01, x, t(0, 0, 1, 0), t(2, 0, 1, 0), t(1, 0.005, 0, 2), t(1, 3, 0, 2), p,
                                           -1, -1);
    EXPECT_EQ(wide, 1); // with the wider tolerance the start of b lies on a
    EXPECT_EQ(CPlaneTIN::CrossLines(0.0001, x, t(0, 0, 1, 0), t(2, 0, 1, 0), t(1, 0.005, 0, 2), t(1, 3, 0, 2), p, -1, -1),
              0);
}

TEST(SurfaceOwnership, ObjectsThatOwnArraysOrSurfacesRefuseCopies) {
    // Copies of these would free the same surface or arrays twice.
    EXPECT_FALSE(std::is_copy_constructible_v<CGeoSurface>);
    EXPECT_FALSE(std::is_copy_assignable_v<CGeoSurface>);
    EXPECT_FALSE(std::is_copy_constructible_v<T2DTMCross>);
    EXPECT_FALSE(std::is_copy_assignable_v<T2DTMCross>);
    EXPECT_FALSE(std::is_copy_constructible_v<CPlaneTIN>);
}

} // namespace
