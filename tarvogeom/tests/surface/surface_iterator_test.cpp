// The surface iterator over every kind: the undefined answer, the additional offset, the
// tilted intersection and the offset remembered in the registry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "baseutil/zul_registry.h"
#include "baseutil/zul_trace.h"
#include "surface_fixtures.h"
#include "tarvogeom/surface/CGeoSurface.h"
#include "tarvogeom/surface/CGeoSurfaceIterator.h"

namespace {

constexpr const wchar_t* kKey = L"Software\\Surfaces\\Iterator";

TEST(SurfaceIterator, NoSurfaceMeansNoElevation) {
    CGeoSurfaceIterator fresh;
    CGeoPoint at(1, 1, 1);
    EXPECT_EQ(fresh.Elevation(at), GEO_NULL);
    EXPECT_EQ(fresh.FastElevation(at), GEO_NULL);
    EXPECT_EQ(fresh.SurfaceType(), geosurf_None);
    CGeoSurface empty;
    fresh.Set(&empty);
    EXPECT_EQ(fresh.Elevation(at), GEO_NULL);
    EXPECT_EQ(fresh.Surface(), &empty);
    CGeoPoint result(9, 9, 9);
    double along = 4, across = 5;
    fresh.Intersection(at, 0.0, result, along, across, 0.1, 0.0);
    EXPECT_EQ(result.Elevation(), 9.0);
    EXPECT_EQ(along, 4.0);
}

TEST(SurfaceIterator, AdditionalOffsetRaisesEveryKind) {
    struct Case {
        const char* label;
        std::function<CGeoSurfaceImpl*()> make;
        geosurf_SurfaceType kind;
        double base;
    };
    const Case cases[] = {
        {"plane", [] { auto* p = new CGeoPlane; p->SetFlatPlane({1, 1, 8}); return static_cast<CGeoSurfaceImpl*>(p); },
         geosurf_Plane, 8.0},
        {"grid", [] { auto* g = new CGeoZGrid; FlatGrid(*g, 7.0f); return static_cast<CGeoSurfaceImpl*>(g); },
         geosurf_Grid, 7.0},
        {"tin", [] { return static_cast<CGeoSurfaceImpl*>(TriangulatedTIN(Square(0, 0, 4, 6))); }, geosurf_TIN, 6.0},
    };
    for (const Case& c : cases) {
        CGeoSurface facade;
        facade.Set(c.make(), c.kind);
        CGeoPoint at(1.5, 1.5, 0);
        // Set after the offset and set before it: both reach the kind's iterator.
        CGeoSurfaceIterator before;
        before.SetAdditionalOffset(1.5);
        before.Set(&facade);
        CGeoSurfaceIterator after(&facade, 0.0, 0xFFFFFFFFul, 0.001);
        EXPECT_NEAR(after.Elevation(at), c.base, 1e-9) << c.label;
        after.SetAdditionalOffset(1.5);
        EXPECT_NEAR(after.Elevation(at), c.base + 1.5, 1e-9) << c.label;
        EXPECT_NEAR(before.Elevation(at), c.base + 1.5, 1e-9) << c.label;
        EXPECT_NEAR(before.FastElevation(at), c.base + 1.5, 1e-9) << c.label;
        EXPECT_EQ(before.AdditionalOffset(), 1.5);
    }
}

TEST(SurfaceIterator, CopiesHaveTheirOwnKindIterator) {
    CGeoSurface facade;
    auto* plane = new CGeoPlane;
    plane->SetFlatPlane({1, 1, 8});
    facade.Set(plane, geosurf_Plane);
    CGeoSurfaceIterator first(&facade, 0.5, 1000, 0.01);
    CGeoSurfaceIterator copy(first);
    first.Reset();
    CGeoPoint at(0, 0, 0);
    EXPECT_EQ(first.Elevation(at), GEO_NULL);
    EXPECT_NEAR(copy.Elevation(at), 8.5, 1e-12);
    EXPECT_EQ(copy.ReassessmentInterval(), 1000u);
    EXPECT_EQ(copy.CalculationTolerance(), 0.01);
}

TEST(SurfaceIterator, TiltedIntersectionConvergesOrStopsAfter20Passes) {
    CGeoSurface facade;
    auto* plane = new CGeoPlane;
    plane->SetFlatPlane({0, 0, 10});
    facade.Set(plane, geosurf_Plane);
    struct Case {
        double tolerance;
        size_t traceLines;
    };
    const double tilt = 0.1;
    for (const Case& c : {Case{0.001, 1}, Case{-1.0, 0}}) {
        CGeoSurfaceIterator iterator(&facade, 0.0, 0xFFFFFFFFul, c.tolerance);
        CGeoPoint start(100, 200, 20), result;
        double along = 1, across = 1;
        zul_trace::CLogCapture capture;
        iterator.Intersection(start, 0.0, result, along, across, tilt, 0.0);
        EXPECT_EQ(capture.Count(L"Surface iterations"), c.traceLines) << c.tolerance;
        // On the plane, where the axis tilted by 0.1 from the vertical meets it.
        EXPECT_EQ(result.Elevation(), 10.0);
        const double reach = std::hypot(result.Northing() - 100, result.Easting() - 200);
        EXPECT_NEAR(reach, 10 * std::tan(tilt), 0.002) << c.tolerance;
        if (c.traceLines) {
            // The axis falls by 10 - 10 cos t, then by that times 1 - cos t: converged on pass 2.
            EXPECT_EQ(capture.Count(L"Surface iterations 2"), 1u);
        }
    }
    // Untilted: exactly the kind's own answer, straight below.
    CGeoSurfaceIterator iterator(&facade, 0.0, 0xFFFFFFFFul, 0.001);
    CGeoPoint start(100, 200, 20), result;
    double along = 1, across = 1;
    iterator.Intersection(start, 0.0, result, along, across, 0.0, 0.0);
    EXPECT_EQ(result.Northing(), 100.0);
    EXPECT_EQ(result.Easting(), 200.0);
    EXPECT_EQ(result.Elevation(), 10.0);
}

TEST(SurfaceIterator, TiltedIntersectionOffTheSurfaceStops) {
    CGeoSurface facade;
    facade.Set(TriangulatedTIN(Square(0, 0, 4, 6)), geosurf_TIN);
    CGeoSurfaceIterator iterator(&facade, 0.0, 0xFFFFFFFFul, 0.001);
    CGeoPoint start(50, 50, 20), result;
    double along = 0, across = 0;
    zul_trace::CLogCapture capture;
    iterator.Intersection(start, 0.0, result, along, across, 0.1, 0.1);
    EXPECT_EQ(result.Elevation(), GEO_NULL);
    EXPECT_EQ(capture.Count(L"Surface iterations"), 0u);
}

double StoredOffset() {
    uint8_t bytes[8] = {};
    size_t size = 0;
    if (!zul_util::ReadRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, kKey, L"Last surface offset", bytes, 8, size) ||
        size != 8)
        return -99;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

TEST(SurfaceIterator, OffsetIsRememberedUnderTheKey) {
    DeviceRoot device;
    {
        CGeoSurfaceIterator nothingStored(kKey);
        EXPECT_EQ(nothingStored.AdditionalOffset(), 0.0);
    }
    EXPECT_EQ(StoredOffset(), 0.0);
    // 0.25 as its eight little-endian bytes.
    const uint8_t quarter[8] = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
    ASSERT_TRUE(zul_util::WriteRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, kKey, L"Last surface offset", quarter, 8));
    {
        CGeoSurfaceIterator iterator(kKey);
        EXPECT_EQ(iterator.AdditionalOffset(), 0.25);
        CGeoSurface facade;
        auto* plane = new CGeoPlane;
        plane->SetFlatPlane({0, 0, 1});
        facade.Set(plane, geosurf_Plane);
        iterator.Set(&facade);
        CGeoPoint at(0, 0, 0);
        EXPECT_EQ(iterator.Elevation(at), 1.25);
        iterator.SetAdditionalOffset(-0.75);
        iterator.Reset();
    }
    EXPECT_EQ(StoredOffset(), -0.75);
}

} // namespace
