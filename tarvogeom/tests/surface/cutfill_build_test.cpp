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
