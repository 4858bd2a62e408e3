#include <gtest/gtest.h>

#include <cmath>

#include "communication/MeasurementRequest.h"

TEST(MeasurementRequest, ReadingsAndTheirHorizontalParts) {
    const CMeasurementRequest empty(7);
    EXPECT_EQ(empty.GetKind(), 7);
    EXPECT_FALSE(empty.HasHorizontalAngle() || empty.HasZenithAngle() || empty.HasSlopeDistance());

    struct Case {
        const char* what;
        bool withZenith;
        double zenith, distance;
        double horizontal, height;
    } cases[] = {
        {"level sight", true, 90.0, 10.0, 10.0, 0.0},
        {"30 degrees up", true, 60.0, 10.0, 10.0 * std::sin(M_PI / 3.0), 5.0},
        {"straight down", true, 180.0, 2.0, 0.0, -2.0},
        {"no zenith: a horizontal distance", false, 0.0, 12.5, 12.5, 0.0},
    };
    for (const auto& c : cases) {
        CMeasurementRequest m(1);
        m.SetHorizontalAngle(123.0);
        if (c.withZenith) m.SetZenithAngle(c.zenith);
        m.SetSlopeDistance(c.distance);
        EXPECT_EQ(m.IsThreeD(), c.withZenith) << c.what;
        EXPECT_NEAR(m.GetHorizontalDistance(), c.horizontal, 1e-12) << c.what;
        EXPECT_NEAR(m.GetHeightDifference(), c.height, 1e-12) << c.what;
        m.ClearReadings();
        EXPECT_FALSE(m.HasHorizontalAngle() || m.HasZenithAngle() || m.HasSlopeDistance()) << c.what;
        EXPECT_EQ(m.GetSlopeDistance(), 0.0) << c.what;
        EXPECT_EQ(m.GetKind(), 1) << c.what;
    }
}
