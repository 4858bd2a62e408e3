// Building cut/fill surfaces between two surfaces, and the cut/fill compare entry point.
#include <gtest/gtest.h>

#include <memory>

#include "surface_fixtures.h"
#include "tarvogeom/surface/CGeoSurface.h"
#include "tarvogeom/tin/DrkDTMCompare.h"
#include "tarvogeom/tin/OrvaneTIN.h"

namespace {

struct Flat {
    double n0, e0, step;
    int cells;
    double z;
};

CGeoTIN* FlatTIN(const Flat& f) {
    std::vector<double> points;
    std::vector<int> triangles;
    GridSurface(points, triangles, f.n0, f.e0, f.step, f.cells, [&](double, double) { return f.z; });
    auto* tin = new CGeoTIN;
    tin->SetTINData(points.data(), static_cast<int>(points.size() / 3), triangles.data(),
                    static_cast<int>(triangles.size() / 3), nullptr, 0, nullptr, nullptr, nullptr);
    return tin;
}

class Progress : public CGeoProgressCtrl {
public:
    void SetRange(int low, int high) override { range = {low, high}; }
    void SetPos(int position) override { last = position; }
    void StepIt() override {}
    std::pair<int, int> range{-1, -1};
    int last = -1;
};

TEST(CutFillBuild, TwoTinsGiveSeparationsAndVolumes) {
    struct Case {
        const char* label;
        Flat design, existing;
        int result;
        double cut, fill, area;
    };
    const Case cases[] = {
        {"same plan, existing above", {0, 0, 1, 10, 3}, {0, 0, 1, 10, 5}, 1, 200, 0, 100},
        {"existing below", {0, 0, 2, 5, 5}, {0, 0, 1, 10, 4}, 1, 0, 100, 100},
        {"design inside existing", {2, 2, 1, 6, 3}, {0, 0, 1, 10, 5}, 1, 72, 0, 36},
        {"disjoint", {0, 0, 1, 4, 3}, {50, 50, 1, 4, 5}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CGeoSurface design, existing;
        design.Set(FlatTIN(c.design), geosurf_TIN);
        existing.Set(FlatTIN(c.existing), geosurf_TIN);
        CGeoCutFillTIN cutFill;
        Progress progress;
        EXPECT_EQ(cutFill.SetSurfaces(&design, &existing, &progress, 0), c.result) << c.label;
        EXPECT_EQ(progress.range, std::make_pair(0, 100)) << c.label;
        EXPECT_EQ(cutFill.DesignSurface(), &design);
        EXPECT_NEAR(cutFill.CutVolume(), c.cut, 1e-7) << c.label;
        EXPECT_NEAR(cutFill.FillVolume(), c.fill, 1e-7) << c.label;
        EXPECT_NEAR(cutFill.Area(), c.area, 1e-7) << c.label;
        if (c.result) {
            EXPECT_EQ(progress.last, 100) << c.label;
        }
    }
}

TEST(CutFillBuild, PlanesAgainstATin) {
    CGeoSurface planeFacade, tinFacade, otherPlane;
    auto* plane = new CGeoPlane;
    plane->SetFlatPlane({0, 0, 4});
    planeFacade.Set(plane, geosurf_Plane);
    tinFacade.Set(FlatTIN({0, 0, 1, 10, 5}), geosurf_TIN);
    auto* second = new CGeoPlane;
    second->SetFlatPlane({0, 0, 1});
    otherPlane.Set(second, geosurf_Plane);

    CGeoCutFillTIN designPlane, existingPlane, twoPlanes, byEquation;
    ASSERT_EQ(designPlane.SetSurfaces(&planeFacade, &tinFacade, nullptr, 0), 1);
    EXPECT_NEAR(designPlane.CutVolume(), 100, 1e-9);
    ASSERT_EQ(existingPlane.SetSurfaces(&tinFacade, &planeFacade, nullptr, 1), 1);
    EXPECT_NEAR(existingPlane.FillVolume(), 100, 1e-9);
    EXPECT_EQ(twoPlanes.SetSurfaces(&planeFacade, &otherPlane, nullptr, 0), 0);
    ASSERT_EQ(byEquation.SetCutFillSurfaces(&planeFacade, &tinFacade, 1), 1);
    EXPECT_NEAR(byEquation.CutVolume(), 100, 1e-9);
    EXPECT_EQ(byEquation.SetCutFillSurfaces(&tinFacade, &planeFacade, 1), 0);
}

void FillOrvane(OrvaneTIN& tin, const Flat& f) {
    std::vector<double> points;
    std::vector<int> triangles;
    GridSurface(points, triangles, f.n0, f.e0, f.step, f.cells, [&](double, double) { return f.z; });
    orvanetin_Error error = ORVANETIN_NoError;
    ASSERT_EQ(tin.SetTINData(L"S", static_cast<int>(points.size() / 3), points.data(),
                             static_cast<int>(triangles.size() / 3), triangles.data(), 0, nullptr, error),
              1);
}

TEST(DrkDTMCutFillCompare, CutFillVolumesOfTwoTins) {
    OrvaneTIN design, existing, empty;
    FillOrvane(design, {0, 0, 1, 10, 3});
    FillOrvane(existing, {0, 0, 2, 5, 4});
    double cut = -1, fill = -1, plan = -1, area = -1;
    ASSERT_EQ(Drk_DTMCutFillCompare(&design, &existing, &cut, &fill, &plan, &area, nullptr), 1);
    EXPECT_NEAR(cut, 100, 1e-7);
    EXPECT_NEAR(fill, 0, 1e-12);
    EXPECT_NEAR(plan, 100, 1e-7);
    EXPECT_NEAR(area, 100, 1e-7);
    // The callers' TINs are copied, never changed.
    EXPECT_EQ(design.getGeoTIN()->MaxElevation(), 3.0);
    cut = -7;
    EXPECT_EQ(Drk_DTMCutFillCompare(&empty, &existing, &cut, &fill, &plan, &area, nullptr), 0);
    EXPECT_EQ(cut, -7.0);
}

} // namespace

namespace {

CGeoPolyLine Square(double from, double to, double z) {
    CGeoPolyLine square;
    for (const geo_nee& p : {geo_nee{from, from, z}, geo_nee{from, to, z}, geo_nee{to, to, z}, geo_nee{to, from, z}})
        square.Add(CGeoPoint(p));
    square.Close(1);
    return square;
}

TEST(CutFillBuild, PartsInsideABoundary) {
    std::unique_ptr<CGeoTIN> ground(FlatTIN({0, 0, 1, 10, 5}));
    CGeoPolyLine boundary = Square(2, 8, 0);

    CGeoCutFillTIN againstZero;
    ASSERT_EQ(againstZero.PartialTIN(ground.get(), &boundary, nullptr), 1);
    EXPECT_NEAR(againstZero.Area(), 36, 1e-7);
    EXPECT_NEAR(againstZero.CutVolume(), 180, 1e-7);
    EXPECT_EQ(againstZero.DesignSurface(), nullptr); // the lent facades are gone

    CGeoCutFillTIN part;
    ASSERT_EQ(part.PartialCutFillTIN(ground.get(), &boundary, 0), 1);
    EXPECT_NEAR(part.Area(), 36, 1e-7);
    EXPECT_EQ(part.NumberOfRegions(), 1u);
    for (const geo_nee& corner : {geo_nee{2, 2, 0}, geo_nee{2, 8, 0}, geo_nee{8, 8, 0}, geo_nee{8, 2, 0}}) {
        CGeoPoint at(corner);
        const unsigned long index = part.ClosestPointWithinTolerance(at, 1e-8, 1);
        ASSERT_LT(index, part.NumberOfPoints());
        EXPECT_TRUE(part.nthPoint(index).flags & GEOTIN_PointBoundary);
        EXPECT_EQ(part.nthPoint(index).elevation, 5.0); // the TIN's elevation there
    }
    CGeoPolyLine none;
    CGeoCutFillTIN empty;
    EXPECT_EQ(empty.PartialCutFillTIN(ground.get(), &none, 0), 0);

    CGeoSurface planeFacade, tinFacade;
    auto* plane = new CGeoPlane;
    plane->SetFlatPlane({5, 5, 4});
    plane->SetPerimeter(boundary);
    planeFacade.Set(plane, geosurf_Plane);
    tinFacade.Set(FlatTIN({0, 0, 1, 10, 5}), geosurf_TIN);
    CGeoCutFillTIN underPlane;
    ASSERT_EQ(underPlane.PartialCutFillTIN(&planeFacade, &tinFacade, 1, 0), 1);
    EXPECT_NEAR(underPlane.CutVolume(), 36, 1e-7);
    EXPECT_EQ(underPlane.PartialCutFillTIN(&tinFacade, &planeFacade, 1, 0), 0);
}

TEST(CutFillBuild, BreakLineInsertionsSplitCrossedBreaklines) {
    struct Case {
        geo_nee from, to;
        int splits;
        unsigned long segments;
    };
    const Case cases[] = {
        {{0, 5, 0}, {10, 5, 0}, 1, 2},      // crosses the middle: split in two
        {{0, 5, 0}, {1, 5, 0}, 0, 1},       // stops short
        {{5.0003, -1, 0}, {5.0003, 1, 0}, 0, 1}, // meets it within 0.0005 of its end
    };
    for (const Case& c : cases) {
        CGeoCutFillTIN tin;
        const geo_nee ends[] = {{5, 0, 1}, {5, 10, 1}, {0, 0, 1}};
        tin.AddPoints(3, ends, nullptr, 1);
        tin.AddSegment(0, 1, GEOTIN_BreakLineSegment);
        CGeoLine line(c.from, c.to);
        EXPECT_EQ(tin.BreakLineInsertions(line), c.splits) << c.from.north;
        EXPECT_EQ(tin.NumberOfLineSegments(), c.segments) << c.from.north;
        if (c.splits) {
            EXPECT_EQ(tin.NumberOfPoints(), 4u);
            EXPECT_NEAR(tin.nthPoint(3).east, 5.0, 1e-9);
            EXPECT_EQ(tin.NthSegment(0)->marker, GEOTIN_BreakLineSegment);
        }
    }
}

} // namespace
