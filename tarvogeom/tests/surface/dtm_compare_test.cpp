// The DTM crossing and the compare entry points: volumes and areas between two TINs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "baseutil/zul_trace.h"
#include "corekit/zul_loader.h"
#include "surface_fixtures.h"
#include "tarvogeom/tin/DrkDTMCompare.h"
#include "tarvogeom/tin/OrvaneTIN.h"
#include "tarvogeom/tin/T2DTMCross.h"

namespace {

struct Grid {
    double n0, e0, step;
    int cells;
    double z0, slopeEast; // z = z0 + slopeEast * easting
};

void Fill(OrvaneTIN& tin, const wchar_t* name, const Grid& g) {
    std::vector<double> points;
    std::vector<int> triangles;
    GridSurface(points, triangles, g.n0, g.e0, g.step, g.cells,
                [&](double, double e) { return g.z0 + g.slopeEast * e; });
    orvanetin_Error error = ORVANETIN_NoError;
    ASSERT_EQ(tin.SetTINData(name, static_cast<int>(points.size() / 3), points.data(),
                             static_cast<int>(triangles.size() / 3), triangles.data(), 0, nullptr, error),
              1);
}

CGeoTIN* Tin(const Grid& g) {
    std::vector<double> points;
    std::vector<int> triangles;
    GridSurface(points, triangles, g.n0, g.e0, g.step, g.cells, [&](double, double e) { return g.z0 + g.slopeEast * e; });
    auto* tin = new CGeoTIN;
    tin->SetTINData(points.data(), static_cast<int>(points.size() / 3), triangles.data(),
                    static_cast<int>(triangles.size() / 3), nullptr, 0, nullptr, nullptr, nullptr);
    return tin;
}

TEST(DTMCrossing, IdenticalSurfacesAddNoVolumeAndTheirWholeArea) {
    const Grid g{0, 0, 1, 10, 5, 0.2};
    std::unique_ptr<CGeoTIN> a(Tin(g)), b(Tin(g));
    double acc[T2DTM_Elements] = {};
    acc[T2DTM_Collect] = 1.0;
    T2DTMCross crossing(acc, a.get(), b.get(), nullptr);
    ASSERT_EQ(TINExpMFC_CountCross(acc, crossing), GEOTIN_NoError);
    EXPECT_EQ(acc[T2DTM_Below], 0.0);
    EXPECT_EQ(acc[T2DTM_Above], 0.0);
    EXPECT_EQ(acc[T2DTM_Net], 0.0);
    EXPECT_NEAR(acc[T2DTM_PlanArea], 100.0, 1e-9);
    EXPECT_NEAR(acc[T2DTM_SurfaceArea], 100.0, 1e-9);
    EXPECT_EQ(crossing.NumberOfDifferencePoints(), 121u);
    EXPECT_EQ(crossing.NumberOfDifferenceTriangles(), 200u);
    CGeoTIN difference;
    ASSERT_TRUE(crossing.CopyTIN(&difference, nullptr));
    EXPECT_EQ(difference.NumberOfPoints(), 121u);
    EXPECT_EQ(difference.NumberOfTriangles(), 200u);
    EXPECT_NEAR(difference.Area(), 100.0, 1e-9);
    EXPECT_EQ(difference.MaxElevation(), 0.0);
}

TEST(DTMCrossing, SumsBetweenTwoSurfaces) {
    struct Case {
        const char* label;
        Grid first, second;
        double below, above, plan;
    };
    const Case cases[] = {
        {"disjoint", {0, 0, 1, 4, 5, 0}, {100, 100, 1, 4, 5, 0}, 0, 0, 0},
        {"first two lower", {0, 0, 1, 4, 3, 0}, {0, 0, 1, 4, 5, 0}, 32, 0, 16},
        // Overlap [5,10] x [5,10]: 2 - 0.1 e integrated, 31.25.
        {"coarse slope over a fine flat", {0, 0, 1, 10, 5, 0}, {5, 5, 2.5, 4, 3, 0.1}, 0, 31.25, 25},
        // z1 - z2 = 5 - 0.5 e changes sign at e = 10 on [5, 15]: 6.25 each side, times 10 northing.
        {"crossing surfaces", {5, 5, 1, 10, 5, 0}, {5, 5, 2.5, 4, 0, 0.5}, 62.5, 62.5, 100},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGeoTIN> a(Tin(c.first)), b(Tin(c.second));
        double acc[T2DTM_Elements] = {};
        EXPECT_EQ(TINExpMFC_CountCross(acc, a.get(), b.get(), nullptr), GEOTIN_NoError) << c.label;
        EXPECT_NEAR(acc[T2DTM_Below], c.below, 1e-7) << c.label;
        EXPECT_NEAR(acc[T2DTM_Above], c.above, 1e-7) << c.label;
        EXPECT_NEAR(acc[T2DTM_Net], c.above - c.below, 1e-7) << c.label;
        EXPECT_NEAR(acc[T2DTM_PlanArea], c.plan, 1e-7) << c.label;
    }
}

TEST(DTMCrossing, NothingCollectedWithoutTheRequest) {
    const Grid g{0, 0, 1, 3, 5, 0};
    std::unique_ptr<CGeoTIN> a(Tin(g)), b(Tin(g));
    double acc[T2DTM_Elements] = {};
    T2DTMCross crossing(acc, a.get(), b.get(), nullptr);
    ASSERT_EQ(TINExpMFC_CountCross(acc, crossing), GEOTIN_NoError);
    CGeoTIN difference;
    EXPECT_FALSE(crossing.CopyTIN(&difference, nullptr));
}

TEST(DTMCrossing, APercentageAt100StopsIt) {
    const Grid g{0, 0, 1, 3, 5, 0};
    std::unique_ptr<CGeoTIN> a(Tin(g)), b(Tin(g));
    double acc[T2DTM_Elements] = {};
    std::atomic<int> percentage{100};
    T2DTMCross crossing(acc, a.get(), b.get(), &percentage);
    EXPECT_EQ(TINExpMFC_CountCross(acc, crossing), GEOTIN_CrossingFailed);
    EXPECT_EQ(acc[T2DTM_PlanArea], 0.0);
}

TEST(DrkDTMCompare, VolumesAndAreasSwapWithTheArguments) {
    struct Case {
        const char* label;
        Grid first, second;
        double below, above, plan;
    };
    const Case cases[] = {
        {"identical", {0, 0, 1, 10, 5, 0.2}, {0, 0, 1, 10, 5, 0.2}, 0, 0, 100},
        {"fine below coarse", {0, 0, 1, 10, 5, 0}, {5, 5, 2.5, 4, 7, 0}, 50, 0, 25},
        {"disjoint", {0, 0, 1, 4, 5, 0}, {100, 100, 1, 4, 5, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        OrvaneTIN first, second;
        Fill(first, L"A", c.first);
        Fill(second, L"B", c.second);
        for (bool swapped : {false, true}) {
            double below = -1, above = -1, plan = -1, area = -1;
            std::atomic<int> percentage{55};
            std::atomic<bool> terminate{true}; // cleared by the call
            ASSERT_EQ(Drk_DTMCompare(swapped ? &second : &first, swapped ? &first : &second, &below, &above, &plan,
                                     &area, false, nullptr, nullptr, &percentage, &terminate),
                      1)
                << c.label;
            EXPECT_NEAR(below, swapped ? c.above : c.below, 1e-7) << c.label << swapped;
            EXPECT_NEAR(above, swapped ? c.below : c.above, 1e-7) << c.label << swapped;
            EXPECT_NEAR(plan, c.plan, 1e-7) << c.label;
            EXPECT_NEAR(area, c.plan, 1e-7) << c.label; // the differences are flat here
            EXPECT_EQ(percentage.load(), 100);
            EXPECT_FALSE(terminate.load());
        }
    }
}

TEST(DrkDTMCompare, DifferenceSurfaceKeepsTheCallersOrder) {
    OrvaneTIN fine, coarse, difference;
    Fill(fine, L"Fine", {0, 0, 1, 10, 5, 0});
    Fill(coarse, L"Coarse", {0, 0, 2.5, 4, 7, 0});
    double below, above, plan, area;
    zul_text::CZulStringT<wchar_t> name;
    ASSERT_EQ(Drk_DTMCompare(&fine, &coarse, &below, &above, &plan, &area, true, &difference, &name, nullptr, nullptr),
              1);
    EXPECT_EQ(name, L"Fine-Coarse");
    ASSERT_NE(difference.getGeoTIN(), nullptr);
    EXPECT_EQ(difference.GetName(), L"Fine-Coarse");
    // The crossing ran coarse-first, yet the differences are fine minus coarse.
    EXPECT_NEAR(difference.getGeoTIN()->MaxElevation(), -2.0, 1e-12);
    EXPECT_NEAR(difference.getGeoTIN()->Area(), 100.0, 1e-9);

    // Without a place for the name no difference surface is made, and the call succeeds.
    OrvaneTIN untouched;
    EXPECT_EQ(Drk_DTMCompare(&fine, &coarse, &below, &above, &plan, &area, true, &untouched, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(untouched.getGeoTIN(), nullptr);
}

TEST(DrkDTMCompare, MissingTinsFailWithoutTouchingTheOutputs) {
    OrvaneTIN empty, full;
    Fill(full, L"A", {0, 0, 1, 3, 5, 0});
    double below = -7, above = -7, plan = -7, area = -7;
    EXPECT_EQ(Drk_DTMCompare(&empty, &full, &below, &above, &plan, &area, false, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(below, -7.0);
    EXPECT_EQ(plan, -7.0);
}

TEST(DrkDTMCompare, ATerminateRequestDuringTheCallStopsIt) {
    OrvaneTIN first, second;
    Fill(first, L"A", {0, 0, 1, 150, 5, 0.01});
    Fill(second, L"B", {0.5, 0.5, 1.5, 100, 3, 0});
    double below = -7, above = -7, plan = -7, area = -7;
    std::atomic<int> percentage{0};
    std::atomic<bool> terminate{false};
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        while (percentage.load() < 2 && !done.load()) std::this_thread::yield();
        terminate.store(true);
    });
    const int result = Drk_DTMCompare(&first, &second, &below, &above, &plan, &area, false, nullptr, nullptr,
                                      &percentage, &terminate);
    done.store(true);
    stopper.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(percentage.load(), 100);
    EXPECT_EQ(below, -7.0);
    EXPECT_EQ(area, -7.0);
}

TEST(DrkDTMCompare, BothEntryPointsAreReachedByName) {
    OrvaneTIN low, high;
    Fill(low, L"Low", {0, 0, 1, 4, 5, 0});
    Fill(high, L"High", {0, 0, 1, 4, 6, 0});
    zul_util::ZulModule compareModule = nullptr, cutFillModule = nullptr;
    Drk_DTMCompareFn compare = nullptr;
    Drk_DTMCutFillCompareFn cutFill = nullptr;
    ASSERT_TRUE(LoadExplicitFunction(compareModule, compare, L"Drk_DTMCompare", L"tarvogeom.dll"));
    ASSERT_TRUE(LoadExplicitFunction(cutFillModule, cutFill, L"Drk_DTMCutFillCompare", L"tarvogeom.dll"));
    double below = 0, above = 0, plan = 0, area = 0;
    ASSERT_EQ(compare(&low, &high, &below, &above, &plan, &area, false, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_NEAR(below, 16, 1e-9);
    double cut = 0, fill = 0;
    ASSERT_EQ(cutFill(&low, &high, &cut, &fill, &plan, &area, nullptr), 1);
    EXPECT_NEAR(cut, 16, 1e-9); // the existing surface lies 1 above the design
    EXPECT_NEAR(fill, 0, 1e-12);
    zul_util::FreeLibraryHandle(compareModule);
    zul_util::FreeLibraryHandle(cutFillModule);
}

} // namespace
