// Geometry between triples of one system: plane formulas in plane systems, the ellipsoid
// in geographic ones.
#include <gtest/gtest.h>

#include <cmath>

#include "geoshapes/cs_geometry.h"

using namespace zul::csx;

namespace {
TCoords At(double n, double e, double h, uint32_t flags = TCoords::HasAll) {
    TCoords c;
    c.c[0] = n;
    c.c[1] = e;
    c.c[2] = h;
    c.flags = flags;
    return c;
}
} // namespace

TEST(CsGeometry, PlaneAzimuthsAndDistances) {
    const CCsPtr local = CLocalDef().Make();
    ASSERT_NE(local, nullptr);
    struct TCase {
        TCoords to;
        double azimuthDegrees, horizontal, slope;
    };
    const TCase cases[] = {
        {At(110.0, 200.0, 53.0), 0.0, 10.0, std::hypot(10.0, 3.0)},
        {At(100.0, 210.0, 50.0), 90.0, 10.0, 10.0},
        {At(90.0, 190.0, 50.0), 225.0, std::sqrt(200.0), std::sqrt(200.0)},
        {At(100.0, 196.0, 0.0, TCoords::HasFirst | TCoords::HasSecond), 270.0, 4.0, 4.0},
    };
    const TCoords from = At(100.0, 200.0, 50.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.azimuthDegrees);
        double azimuth = -1.0, horizontal = -1.0, slope = -1.0;
        ASSERT_TRUE(Azimuth(*local, azimuth, from, c.to));
        EXPECT_NEAR(azimuth, c.azimuthDegrees * M_PI / 180.0, 1e-15);
        ASSERT_TRUE(HorizontalDistance(*local, horizontal, from, c.to));
        EXPECT_NEAR(horizontal, c.horizontal, 1e-12);
        ASSERT_TRUE(Distance(*local, slope, from, c.to));
        EXPECT_NEAR(slope, c.slope, 1e-12);
    }
    double azimuth = 0.0;
    EXPECT_FALSE(Azimuth(*local, azimuth, from, from));
    EXPECT_FALSE(Azimuth(*local, azimuth, from, At(1.0, 0.0, 0.0, TCoords::HasFirst)));
}

TEST(CsGeometry, DifferencesAndRotatedDifferences) {
    const CCsPtr local = CLocalDef().Make();
    TCoords d;
    ASSERT_TRUE(Delta(*local, d, At(1.0, 2.0, 3.0), At(4.0, 6.0, 0.0, TCoords::HasFirst | TCoords::HasSecond)));
    EXPECT_EQ(d.flags, static_cast<uint32_t>(TCoords::HasFirst | TCoords::HasSecond));
    EXPECT_EQ(d.c[0], 3.0);
    EXPECT_EQ(d.c[1], 4.0);
    TCoords moved;
    ASSERT_TRUE(AddDelta(*local, moved, At(10.0, 20.0, 30.0), d));
    EXPECT_EQ(moved.c[0], 13.0);
    EXPECT_EQ(moved.c[1], 24.0);
    EXPECT_EQ(moved.c[2], 30.0);
    // 10 m ahead and 2 m right, turned to face east.
    ASSERT_TRUE(AddRotatedDelta(At(100.0, 200.0, 5.0), moved, At(10.0, 2.0, 1.0), M_PI / 2.0));
    EXPECT_NEAR(moved.c[0], 98.0, 1e-12);
    EXPECT_NEAR(moved.c[1], 210.0, 1e-12);
    EXPECT_EQ(moved.c[2], 6.0);
}

TEST(CsGeometry, GeographicOnTheEllipsoid) {
    const CCs* wgs = GetDefaultCs();
    ASSERT_NE(wgs, nullptr);
    double azimuth = 0.0, distance = 0.0;
    ASSERT_TRUE(Azimuth(*wgs, azimuth, At(0.0, 0.0, 0.0), At(0.0, 1.0, 0.0)));
    EXPECT_NEAR(azimuth, M_PI / 2.0, 1e-12);
    ASSERT_TRUE(HorizontalDistance(*wgs, distance, At(0.0, 0.0, 0.0), At(0.0, 1.0, 0.0)));
    EXPECT_NEAR(distance, 6378137.0 * M_PI / 180.0, 1e-6);
    EXPECT_EQ(GetCsForKind(CS_GEOGRAPHIC), wgs);
    EXPECT_EQ(GetCsForKind(-1), wgs);
    EXPECT_EQ(GetCsForKind(CS_GRID), nullptr);
    EXPECT_TRUE(IsValid(wgs));
    EXPECT_FALSE(IsValid(nullptr));
    EXPECT_TRUE(IsSame(*wgs, *wgs));
    EXPECT_FALSE(IsSame(*wgs, *CLocalDef().Make()));
}
