#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathunits.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zul_math;

TEST(MathUnits, LengthsExactToTheLastDigit) {
    struct Case {
        double got, want;
    };
    const Case cases[] = {
        {MetersToFeet(1.0, true), 3.2808333333333337},
        {MetersToFeet(0.3048, false), 1.0},
        {FeetToMeters(1.0, true), 1200.0 / 3937.0},
        {FeetToMeters(1.0, false), 0.3048},
        {ChainsToMeters(1.0, true), 20.116840233680467},
        {ChainsToMeters(1.0, false), 20.1168},
        {MetersToChains(20.1168, false), 1.0},
        {SquareMetersToSquareFeet(1.0, true), 10.76386736111111},
        {SquareMetersToSquareFeet(1.0, false), 10.76391041670972},
        {SquareMetersToReportArea(12.5, false), 12.5},
        {SquareMetersToReportArea(1.0, true), 10.76386736111111},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(MathUnits, AreasAndVolumesFollowTheFootKind) {
    struct Case {
        double got, want;
    };
    const Case cases[] = {
        {SquareMetersToSquareChains(20.1168 * 20.1168, false), 1.0},
        {SquareMetersToSquareChains(404.6873, true), 404.6873 / (20.116840233680467 * 20.116840233680467)},
        {CubicMetersToCubicFeet(0.3048 * 0.3048 * 0.3048, false), 1.0},
        {CubicMetersToCubicFeet(1.0, true), 35.31445},
        {CubicMetersToCubicYards(0.9144 * 0.9144 * 0.9144, false), 1.0},
        {CubicMetersToCubicYards(1.0, true), 1.307943},
        {CubicMetersToCubicChains(20.1168 * 20.1168 * 20.1168, false), 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-6 * std::fabs(c.want));
    // The US and the international variants differ (2 ppm in length).
    EXPECT_NE(CubicMetersToCubicFeet(1.0, true), CubicMetersToCubicFeet(1.0, false));
}

TEST(MathAngles, TurnUnitsWrapUnlessAsked) {
    struct Case {
        double got, want;
    };
    const Case cases[] = {
        {DegreesToGons(90.0, false), 100.0},        {DegreesToGons(-90.0, false), 300.0},
        {DegreesToGons(-90.0, true), -100.0},       {DegreesToGons(450.0, true), 500.0},
        {DegreesToGons(450.0, false), 100.0},       {GonsToDegrees(100.0, false), 90.0},
        {GonsToDegrees(-100.0, false), 270.0},      {GonsToDegrees(-100.0, true), -90.0},
        {DegreesToMils(90.0, false), 1600.0},       {MilsToDegrees(3200.0, false), 180.0},
        {MilsToDegrees(7200.0, false), 45.0},       {DegreesToRadians(180.0, false), kPi},
        {DegreesToRadians(-180.0, true), -kPi},     {RadiansToDegrees(kPi / 2, false), 90.0},
        {RadiansToDegrees(-kPi / 2, false), 270.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12);
}

TEST(MathAngles, PackedDmsRoundsAndCarries) {
    struct Case {
        double degrees;
        int decimals;
        bool noWrap;
        double packed;
    };
    const Case cases[] = {
        {12.5043055555555556, 4, false, 12.3016}, // 12 30 15.5: whole seconds round half up
        {12.5043055555555556, 5, false, 12.30155},
        {10.0 + 59.0 / 60 + 59.96 / 3600, 5, false, 11.0}, // 59.96 s at 1 decimal carries twice
        {-(10.0 + 20.0 / 60 + 30.0 / 3600), 4, true, -10.2030},
        {-90.0, 4, false, 270.0},
        {359.99999, 4, false, 0.0}, // rounds to 360 and wraps
        {359.99999, 4, true, 360.0},
        {12.76, 2, false, 12.46}, // whole minutes: 12 45.6 -> 12 46
        {12.6, 0, false, 13.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(DegreesToPackedDms(c.degrees, c.decimals, c.noWrap), c.packed, 1e-12);
    }
}

TEST(MathAngles, PackedValuesReadBack) {
    struct Case {
        double packed;
        double degrees;
    };
    const Case cases[] = {
        {12.30, 12.5}, // stored a hair below 12.3
        {12.3015, 12.0 + 30.0 / 60 + 15.0 / 3600},
        {12.30155, 12.0 + 30.0 / 60 + 15.5 / 3600},
        {-45.4530, -(45.0 + 45.0 / 60 + 30.0 / 3600)},
        {0.0001, 1.0 / 3600},
        {359.5959, 359.0 + 59.0 / 60 + 59.0 / 3600},
    };
    for (const auto& c : cases) EXPECT_NEAR(PackedDmsToDegrees(c.packed), c.degrees, 1e-11) << c.packed;
    // Degree and decimal minutes.
    EXPECT_NEAR(PackedDmToDegrees(12.3025), 12.0 + 30.25 / 60, 1e-11);
    EXPECT_NEAR(PackedDmToDegrees(-1.30), -1.5, 1e-11);
    EXPECT_NEAR(DegreesToPackedDm(12.0 + 30.25 / 60, 4, false), 12.3025, 1e-12);
    EXPECT_NEAR(DegreesToPackedDm(12.0 + 59.999 / 60, 4, false), 13.0, 1e-12); // 59.999 -> 60.00 carries
    // A round trip over many values keeps the angle to the rounding of the packed form.
    for (double d = -720.0; d <= 720.0; d += 0.123456789) {
        EXPECT_NEAR(PackedDmsToDegrees(DegreesToPackedDms(d, 8, true)), d, 0.00005 / 3600 + 1e-12) << d;
        EXPECT_NEAR(PackedDmToDegrees(DegreesToPackedDm(d, 8, true)), d, 0.000005 / 60 + 1e-12) << d;
    }
}

TEST(MathAngles, VerticalAndHorizontalAlternatives) {
    struct Case {
        double got, want;
    };
    const Case cases[] = {
        {ZenithToElevation(90.0), 0.0},
        {ZenithToElevation(80.0), 10.0},
        {ZenithToElevation(100.0), -10.0},
        {ElevationToZenith(10.0), 80.0},
        {HzToAlternative(0.0), 0.0},
        {HzToAlternative(30.0), 330.0},
        {HzToAlternative(-30.0), 30.0},
        {HzFromAlternative(330.0), 30.0},
        {HzFromAlternative(HzToAlternative(123.25)), 123.25},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12);
}
