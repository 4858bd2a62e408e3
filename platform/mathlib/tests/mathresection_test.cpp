// Resection from sightings computed from a known station.
#include "mathlib/zul_mathresection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
// The station the sightings are taken from, its elevation and the orientation of the circle.
constexpr double kN = 1000.0, kE = 2000.0, kZ = 50.0, kOrientation = 0.3;

TMathResectItem Sight(const wchar_t* name, double n, double e, double z, unsigned flags, bool face2 = false) {
    TMathResectItem item;
    item.name = name;
    item.north = n;
    item.east = e;
    item.elevation = z;
    item.targetHeight = 1.5;
    const double hd = std::hypot(n - kN, e - kE);
    double direction = std::atan2(e - kE, n - kN) - kOrientation;
    double zenith = kPi / 2.0 - std::atan((z + 1.5 - kZ) / hd);
    item.slopeDistance = hd / std::sin(zenith);
    if (face2) {
        direction += kPi;
        zenith = 2.0 * kPi - zenith;
    }
    item.direction = std::fmod(direction + 4.0 * kPi, 2.0 * kPi);
    item.zenith = zenith;
    item.flags = flags | MATH_RESECT_ENABLED;
    return item;
}

constexpr unsigned kElev = MATH_RESECT_ELEVATION, kDist = MATH_RESECT_DISTANCE;
} // namespace

TEST(MathResection, ExactSightingsGiveTheStation) {
    struct TCase {
        const char* name;
        std::vector<TMathResectItem> items;
    };
    const TCase cases[] = {
        {"four directions",
         {Sight(L"A", 1200.0, 2050.0, 60.0, kElev), Sight(L"B", 1010.0, 2300.0, 45.0, kElev),
          Sight(L"C", 700.0, 1950.0, 52.0, kElev), Sight(L"D", 900.0, 1700.0, 48.0, kElev)}},
        {"two distances", {Sight(L"A", 1200.0, 2050.0, 60.0, kElev | kDist), Sight(L"B", 1010.0, 2300.0, 45.0, kDist)}},
        {"three with one distance on the second face",
         {Sight(L"A", 1200.0, 2050.0, 60.0, kElev, true), Sight(L"B", 1010.0, 2300.0, 45.0, kDist),
          Sight(L"C", 700.0, 1950.0, 52.0, kElev)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMathResection resection;
        for (const auto& item : c.items) EXPECT_EQ(resection.AddItem(item), 1);
        TMathResectResult result;
        EMathResectError error = MATH_RESECT_NO_CONVERGENCE;
        ASSERT_EQ(resection.Calculate(result, error), 1);
        EXPECT_NEAR(result.north, kN, 1e-6);
        EXPECT_NEAR(result.east, kE, 1e-6);
        EXPECT_NEAR(result.elevation, kZ, 1e-6);
        // Exact data: the deviations are held at their floor.
        EXPECT_EQ(result.sdNorth, 0.001);
        EXPECT_EQ(result.sdEast, 0.001);
    }
}

TEST(MathResection, TooLittleData) {
    struct TCase {
        const char* name;
        std::vector<TMathResectItem> items;
        int disable; // index to disable, -1 none
        int result;
    };
    const TCase cases[] = {
        {"one sighting", {Sight(L"A", 1200.0, 2050.0, 60.0, kDist)}, -1, 0},
        {"two sightings, one distance",
         {Sight(L"A", 1200.0, 2050.0, 60.0, kDist), Sight(L"B", 1010.0, 2300.0, 45.0, 0)}, -1, 0},
        {"three sightings without a distance",
         {Sight(L"A", 1200.0, 2050.0, 60.0, 0), Sight(L"B", 1010.0, 2300.0, 45.0, 0),
          Sight(L"C", 700.0, 1950.0, 52.0, 0)},
         -1, 0},
        {"three sightings and a disabled one with a distance",
         {Sight(L"A", 1200.0, 2050.0, 60.0, 0), Sight(L"B", 1010.0, 2300.0, 45.0, 0),
          Sight(L"C", 700.0, 1950.0, 52.0, 0), Sight(L"D", 900.0, 1700.0, 48.0, kDist)},
         3, 1},
        {"two distances to names equal but for case",
         {Sight(L"Pt", 1200.0, 2050.0, 60.0, kDist), Sight(L"PT", 1010.0, 2300.0, 45.0, kDist)}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMathResection resection;
        for (const auto& item : c.items) resection.AddItem(item);
        if (c.disable >= 0) resection.Disable(c.disable);
        TMathResectResult result;
        EMathResectError error = MATH_RESECT_NO_CONVERGENCE;
        EXPECT_EQ(resection.Calculate(result, error), c.result);
        if (c.result == 0) {
            EXPECT_EQ(error, MATH_RESECT_INSUFFICIENT_DATA);
        } else {
            EXPECT_NEAR(result.north, kN, 1e-6);
            EXPECT_NEAR(result.east, kE, 1e-6);
        }
    }
}

TEST(MathResection, StationOnTheCircleOfItsTargets) {
    // Targets and station on one circle of radius 100 about (kN, kE - 100): the directions
    // alone cannot place the station, and no distance helps.
    const double cn = kN, ce = kE - 100.0;
    CMathResection resection;
    const double angles[] = {0.5, 1.2, 2.0, 3.5};
    const wchar_t* names[] = {L"A", L"B", L"C", L"D"};
    for (int i = 0; i < 4; ++i)
        resection.AddItem(
            Sight(names[i], cn + 100.0 * std::cos(angles[i]), ce + 100.0 * std::sin(angles[i]), 50.0, 0));
    TMathResectResult result;
    EMathResectError error = MATH_RESECT_NO_CONVERGENCE;
    EXPECT_EQ(resection.Calculate(result, error), 0);
    EXPECT_EQ(error, MATH_RESECT_INSUFFICIENT_DATA);
}

TEST(MathResection, ElevationAndDeviations) {
    CMathResection resection;
    resection.AddItem(Sight(L"A", 1200.0, 2050.0, 60.0, kDist));
    resection.AddItem(Sight(L"B", 1010.0, 2300.0, 45.0, kDist));
    TMathResectItem noHeight = Sight(L"C", 700.0, 1950.0, 52.0, kElev);
    noHeight.elevation = std::nan("");
    resection.AddItem(noHeight);
    TMathResectResult result;
    EMathResectError error;
    ASSERT_EQ(resection.Calculate(result, error), 1);
    EXPECT_TRUE(std::isnan(result.elevation));
    EXPECT_TRUE(std::isnan(result.sdElevation));

    // Two heights 0.2 apart: mean between, deviation sqrt(0.02 / 2).
    TMathResectItem high = Sight(L"A", 1200.0, 2050.0, 60.0, kDist | kElev);
    high.elevation += 0.2;
    ASSERT_EQ(resection.SetItem(0, high), 1);
    TMathResectItem b = Sight(L"B", 1010.0, 2300.0, 45.0, kDist | kElev);
    ASSERT_EQ(resection.SetItem(1, b), 1);
    ASSERT_EQ(resection.Calculate(result, error), 1);
    EXPECT_NEAR(result.elevation, kZ + 0.1, 1e-9);
    EXPECT_NEAR(result.sdElevation, 0.1, 1e-9);

    // A disturbed direction leaves a residual: deviations grow beyond their floor.
    TMathResectItem off = Sight(L"D", 900.0, 1700.0, 48.0, 0);
    off.direction += 20.0 / 3600.0 * kPi / 180.0;
    resection.AddItem(off);
    ASSERT_EQ(resection.Calculate(result, error), 1);
    EXPECT_GT(result.sdNorth + result.sdEast, 0.002);
    EXPECT_NEAR(result.north, kN, 0.05);
}

TEST(MathResection, ItemList) {
    CMathResection resection;
    resection.AddItem(Sight(L"A", 1.0, 2.0, 3.0, 0));
    TMathResectItem out;
    EXPECT_EQ(resection.GetItem(1, out), 0);
    EXPECT_EQ(resection.SetItem(-1, out), 0);
    EXPECT_EQ(resection.DeleteItem(1), 0);
    EXPECT_EQ(resection.Item(1), nullptr);
    EXPECT_EQ(resection.Enabled(0), 1);
    resection.Disable(0);
    EXPECT_EQ(resection.Enabled(0), 0);
    resection.Enable(0);
    EXPECT_EQ(resection.Enabled(5), 0);
    EXPECT_EQ(resection.DeleteItem(0), 1);
    EXPECT_EQ(resection.NumberOfItems(), 0);
    EXPECT_EQ(CMathResection::DirCenteringError(100.0, 0.003), 2.0 * 0.003 * 0.003 / 10000.0);
    EXPECT_EQ(CMathResection::DirCenteringError(0.0, 0.003), 0.0);
    EXPECT_EQ(CMathResection::DirCenteringError(100.0, -1.0), 0.0);
}
