#include <gtest/gtest.h>

#include <cmath>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IECoords.h"

namespace {

CIEStation StationAt(double x, double y, double z) {
    CIEStation s;
    s.SetPosition(x, y, z, 0.0);
    return s;
}

} // namespace

TEST(Coordinates, TransformShiftsScalesAndOnlyRotatesWhenAsked) {
    CIEStation s = StationAt(1, 2, 3);
    s.Transform(CIEPosition3D(10, 20, 1), 1, 1, 1, 0);
    EXPECT_EQ(s.x, 11.0);
    EXPECT_EQ(s.y, 22.0);
    EXPECT_EQ(s.z, 4.0);
    // A second height of 0 becomes the height shift, and from then on is the elevation.
    EXPECT_EQ(s.GetSecondHeight(), 1.0);
    EXPECT_EQ(s.GetElevation(), 1.0);

    CIEPosition3D p(2, 0, 5);
    p.Transform(CIEPosition3D(1, 1, 0), 2, 3, 0.5, 90);
    // Scaled and shifted to (5, 1, 2.5), then turned a quarter about (1, 1).
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, 5.0, 1e-12);
    EXPECT_EQ(p.z, 2.5);
}

TEST(Coordinates, PositionEqualityTolerances) {
    struct Case {
        CIEPosition2D a, b;
        bool equal;
    } cases[] = {
        {{0, 0}, {0.0009, -0.0009}, true},
        {{0, 0}, {0.001, 0}, false},
        {{0, 0}, {0, -0.001}, false},
        {{5, 5}, {5.0005, 4.9995}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    EXPECT_TRUE(CIEPosition3D(1, 2, 3) == CIEPosition3D(1, 2, 3 + 1e-13));
    EXPECT_FALSE(CIEPosition3D(1, 2, 3) == CIEPosition3D(1, 2, 3 + 1e-11));
    EXPECT_TRUE(CIEPosition3D(0, 0, 0).IsEqual(CIEPosition3D(0.00009, 0, 0), 0.0001));
    EXPECT_FALSE(CIEPosition3D(0, 0, 0).IsEqual(CIEPosition3D(0.0001, 0, 0), 0.0001));
}

TEST(Coordinates, NamedPositionsCompareNamesExactly) {
    CIENamedPosition2D a(L"P1", 1, 2);
    CIENamedPosition2D b(a);
    EXPECT_TRUE(a == b);
    b.SetName(L"p1");
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_EQ(b.GetName(), CZulString(L"P1"));
    EXPECT_TRUE(a == b);
}

TEST(Coordinates, IsSetIgnoresTheUndefinedHeight) {
    EXPECT_FALSE(CIEPosition3D(0, 0, 0).IsSet());
    EXPECT_FALSE(CIEPosition3D(5, 0, kIEUndefinedHeight).IsSet());
    EXPECT_TRUE(CIEPosition3D(0, 0, 1).IsSet());
    EXPECT_FALSE(CIEPosition2D().IsSet());
    EXPECT_TRUE(CIEPosition2D(0, -1).IsSet());
}

TEST(Coordinates, UndefinedHeightIsNoValidHeightAlsoInTheCopy) {
    ASSERT_EQ(kIEUndefinedHeight, 2.2250738585072014e-308);
    CIEStation s = StationAt(1, 2, kIEUndefinedHeight);
    EXPECT_FALSE(s.IsHeightValid());
    CIEStation copy(s);
    EXPECT_FALSE(copy.IsHeightValid());
    // The copy's own flag is cleared: a real height given later stays invalid.
    copy.z = 7.0;
    EXPECT_FALSE(copy.IsHeightValid());
    CIEStation assigned;
    assigned = s;
    assigned.z = 7.0;
    EXPECT_FALSE(assigned.IsHeightValid());
    // The source's own flag was never touched.
    s.z = 7.0;
    EXPECT_TRUE(s.IsHeightValid());
}

TEST(Coordinates, ElevationPrefersANonZeroSecondHeight) {
    CIEStation s = StationAt(0, 0, 12.5);
    EXPECT_EQ(s.GetElevation(), 12.5);
    s.SetSecondHeight(3.0);
    EXPECT_EQ(s.GetElevation(), 3.0);
}

TEST(Coordinates, StatusBitsAndTheCategoryRule) {
    zul_trace::CLogCapture log;
    CIEStation s;
    EXPECT_EQ(s.GetStatus(), 2u);
    s.AddStatusBit(5);
    EXPECT_EQ(s.GetStatus(), 34u);
    EXPECT_EQ(xchgtest::Checks(log, L"IECoords"), 0u);
    CIEStation t;
    t.AddStatusBit(2);
    EXPECT_EQ(t.GetStatus(), 6u);
    EXPECT_EQ(xchgtest::Checks(log, L"IECoords, line 458"), 1u);
    EXPECT_TRUE(t.HasStatusBit(1));
    EXPECT_FALSE(t.HasStatusBit(3));
    EXPECT_FALSE(t.HasStatusBit(40));
    // Replacing the whole set is not checked.
    t.SetStatus(0);
    EXPECT_EQ(xchgtest::Checks(log, L"IECoords"), 1u);
}

TEST(Coordinates, StationEqualityAndCopy) {
    CIEStation a(8, IECS_GRID);
    a.SetPosition(1, 2, 3, 4);
    a.SetName(L"PT1");
    a.SetId(L"17");
    a.SetDescription(L"curb");
    a.SetTimeText(L"12:00");
    a.SetBulge(0.5);
    a.SetHorizontalInvalid();

    CIEStation b(a);
    EXPECT_EQ(b.GetName(), CZulString(L"PT1"));
    EXPECT_EQ(b.GetId(), CZulString(L"17"));
    EXPECT_EQ(b.GetDescription(), CZulString(L"curb"));
    EXPECT_EQ(b.GetCoordinateType(), IECS_GRID);
    EXPECT_EQ(b.GetStatus(), 8u);
    EXPECT_FALSE(b.IsHorizontalValid());
    EXPECT_EQ(b.GetBulge(), 0.5);
    EXPECT_TRUE(a == b);

    // Coordinate type, horizontal flag and identifier are not compared.
    b.SetCoordinateType(IECS_WGS84);
    b.SetHorizontalValid(true);
    b.SetId(L"18");
    EXPECT_TRUE(a == b);
    b.SetDescription(L"Curb");
    EXPECT_FALSE(a == b);

    // Reset keeps coordinates, status and type.
    b.Reset();
    EXPECT_TRUE(b.GetName().IsEmpty());
    EXPECT_TRUE(b.GetId().IsEmpty());
    EXPECT_EQ(b.GetSecondHeight(), 0.0);
    EXPECT_EQ(b.x, 1.0);
    EXPECT_EQ(b.GetStatus(), 8u);
    EXPECT_EQ(b.GetCoordinateType(), IECS_WGS84);
}

TEST(Coordinates, ObservedStationCopiesItsValues) {
    CIEObservedStation a;
    a.SetName(L"M1");
    a.firstValue = 1.5;
    a.secondText = L"x";
    a.fourValues[3] = 9.0;
    CIEObservedStation b(a);
    EXPECT_EQ(b.GetName(), CZulString(L"M1"));
    EXPECT_EQ(b.firstValue, 1.5);
    EXPECT_EQ(b.secondText, CZulString(L"x"));
    EXPECT_EQ(b.fourValues[3], 9.0);
    EXPECT_EQ(b.GetStatus(), 2u);
    EXPECT_EQ(b.GetCoordinateType(), IECS_NOT_SET);
}
