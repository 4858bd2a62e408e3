#include <gtest/gtest.h>

#include <cmath>

#include "rtcm_residuals.h"

using namespace zul::cs::rtcm;

namespace {

// A 4 x 4 grid of 1-second steps whose south-west corner is (0, 0).
CGeodesyGrid Area() {
    const double step = M_PI / 180.0 / 3600.0;
    return CGeodesyGrid{0.0, 3 * step, 0.0, 3 * step, step, step};
}

// The position of grid coordinates (y rows south of the north edge, x columns east).
void At(double y, double x, double& lat, double& lon) {
    const CGeodesyGrid g = Area();
    lat = g.south + g.extentNS - y * g.stepNS;
    lon = g.west + x * g.stepEW;
}

void Fill(double grid[kGridNodes], double (*f)(double y, double x)) {
    for (int r = 0; r < kGridSide; ++r)
        for (int c = 0; c < kGridSide; ++c) grid[r * kGridSide + c] = f(r, c);
}

} // namespace

TEST(RtcmResiduals, QuadraticThroughThreePassesItsPoints) {
    const double a = 3.5, b = -1.25, c = 8.0;
    EXPECT_DOUBLE_EQ(QuadraticThroughThree(1, 0, a, b, c), b);
    EXPECT_DOUBLE_EQ(QuadraticThroughThree(1, 1, a, b, c), c);
    EXPECT_DOUBLE_EQ(QuadraticThroughThree(1, -1, a, b, c), a);
    EXPECT_DOUBLE_EQ(QuadraticThroughThree(2, 2, a, b, c), c); // the offset counts in steps
    // The parabola y = x^2 at 0.5.
    EXPECT_DOUBLE_EQ(QuadraticThroughThree(1, 0.5, 1, 0, 1), 0.25);
}

TEST(RtcmResiduals, BilinearMeetsNodesAndHalvesBetweenThem) {
    double g[kGridNodes];
    Fill(g, [](double y, double x) { return 10 * y + x * x; });
    struct Case {
        double y, x, expected;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 2, 14},
        {3, 3, 39}, // nodes, corners included
        {0, 0.5, 0.5},
        {2, 1.5, (21 + 24) / 2.0}, // half way along a row: the mean
        {0.5, 0, 5},
        {1.5, 2.5, (14 + 19 + 24 + 29) / 4.0}, // half way down, cell centre
        {3, 1.5, (31 + 34) / 2.0},             // southern edge uses the last cell
    };
    double lat, lon;
    for (const Case& c : cases) {
        At(c.y, c.x, lat, lon);
        EXPECT_NEAR(InterpolateResidualGrid(g, Area(), lat, lon, RTCM_INTERP_BILINEAR), c.expected, 1e-9)
            << c.y << "," << c.x;
    }
    // A missing node that takes part makes the result missing; one with weight 0 does not.
    g[1] = kMissingResidual;
    At(0, 0.5, lat, lon);
    EXPECT_EQ(InterpolateResidualGrid(g, Area(), lat, lon, RTCM_INTERP_BILINEAR), kMissingResidual);
    At(1, 0, lat, lon);
    EXPECT_NEAR(InterpolateResidualGrid(g, Area(), lat, lon, RTCM_INTERP_BILINEAR), 10, 1e-9);
}

TEST(RtcmResiduals, CubicAndQuadraticReproduceSmoothSurfaces) {
    double linear[kGridNodes], quadratic[kGridNodes];
    Fill(linear, [](double y, double x) { return 2 * y - 3 * x + 1; });
    Fill(quadratic, [](double y, double x) { return y * y - x * x + y * x; });
    const double points[][2] = {{1.5, 1.5}, {0.2, 0.7}, {2.9, 2.6}, {3, 3}, {0, 0}, {1, 2.25}};
    for (const auto& p : points) {
        double lat, lon;
        At(p[0], p[1], lat, lon);
        // Cubic convolution is exact for linear data, also in the outer cells.
        EXPECT_NEAR(InterpolateResidualGrid(linear, Area(), lat, lon, RTCM_INTERP_CUBIC), 2 * p[0] - 3 * p[1] + 1, 1e-9)
            << p[0] << "," << p[1];
        // The 3 x 3 parabola is exact for quadratic data.
        EXPECT_NEAR(InterpolateResidualGrid(quadratic, Area(), lat, lon, RTCM_INTERP_QUADRATIC),
                    p[0] * p[0] - p[1] * p[1] + p[0] * p[1], 1e-9)
            << p[0] << "," << p[1];
    }
}

TEST(RtcmResiduals, MissingValuesAndPositionsOutsideAreRefused) {
    double g[kGridNodes];
    Fill(g, [](double y, double x) { return y + x; });
    double lat, lon;
    At(-0.5, 1, lat, lon); // north of the grid
    for (int code : {RTCM_INTERP_CUBIC, RTCM_INTERP_QUADRATIC}) {
        const double v = InterpolateResidualGrid(g, Area(), lat, lon, code);
        EXPECT_EQ(v, kMissingResidual) << code;
        EXPECT_FALSE(IsUsableShift(v, 0.0));
        EXPECT_FALSE(IsUsableShift(0.0, v));
        EXPECT_FALSE(IsUsableHeightShift(v));
    }
    // Code 3 is no method: 0.0, which counts as usable.
    At(1, 1, lat, lon);
    EXPECT_EQ(InterpolateResidualGrid(g, Area(), lat, lon, 3), 0.0);
    EXPECT_TRUE(IsUsableShift(0.0, 0.0));
    EXPECT_TRUE(IsUsableHeightShift(8999.0));
    // A missing node anywhere in the window.
    g[3 * kGridSide + 3] = kMissingResidual; // south-east corner
    At(2.5, 2.5, lat, lon);
    EXPECT_EQ(InterpolateResidualGrid(g, Area(), lat, lon, RTCM_INTERP_CUBIC), kMissingResidual);
    EXPECT_EQ(InterpolateResidualGrid(g, Area(), lat, lon, RTCM_INTERP_QUADRATIC), kMissingResidual);
    At(0.5, 0.5, lat, lon); // far from it: the quadratic window is rows and columns 0 to 2
    EXPECT_NEAR(InterpolateResidualGrid(g, Area(), lat, lon, RTCM_INTERP_QUADRATIC), 1.0, 1e-9);
}
