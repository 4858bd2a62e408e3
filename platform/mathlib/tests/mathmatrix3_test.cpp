#include <gtest/gtest.h>

#include <cmath>

#include "mathlib/zul_mathmatrix3.h"

using namespace zul_math;

TEST(MathSymMatrix3, InverseTimesMatrixIsTheIdentity) {
    const CMathSymMatrix3 cases[] = {
        {4, 9, 16, 0, 0, 0},
        {2, 3, 4, 0.5, -0.25, 0.75},
        {1e-6, 2e-6, 5e-6, 1e-7, 0, -2e-7},
    };
    for (const CMathSymMatrix3& a : cases) {
        CMathSymMatrix3 inv;
        ASSERT_TRUE(a.Inverse(inv));
        for (int k = 0; k < 3; ++k) {
            CMathVector3 e;
            e.v[k] = 1.0;
            const CMathVector3 back = a * (inv * e);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(back.v[i], i == k ? 1.0 : 0.0, 1e-9) << a.xx << " column " << k;
        }
    }
}

TEST(MathSymMatrix3, ASingularMatrixHasNoInverseAndLeavesTheOutput) {
    const CMathSymMatrix3 cases[] = {{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {1, 4, 0, 2, 0, 0}};
    for (const CMathSymMatrix3& a : cases) {
        CMathSymMatrix3 out(7, 7, 7, 7, 7, 7);
        EXPECT_FALSE(a.Inverse(out));
        EXPECT_EQ(out.xx, 7.0);
    }
}

TEST(MathSymMatrix3, RotationIntoTheLocalFrameKeepsTheTraceAndTurnsTheAxes) {
    // A variance only along the earth's Z axis is all "north" and "up" at 45 degrees latitude.
    const CMathSymMatrix3 z(0, 0, 2, 0, 0, 0);
    const double lat = M_PI / 4, lon = 0.3;
    const CMathSymMatrix3 local = z.Rotate(math_rotation_to_local(lat, lon));
    EXPECT_NEAR(local.xx + local.yy + local.zz, 2.0, 1e-12);
    EXPECT_NEAR(local.xx, 1.0, 1e-12);
    EXPECT_NEAR(local.yy, 0.0, 1e-12);
    EXPECT_NEAR(local.zz, 1.0, 1e-12);
    const CMathMatrix3 r = math_rotation_to_local(lat, lon);
    const CMathMatrix3 t = r.Transposed();
    EXPECT_EQ(t.m[0][2], r.m[2][0]);
    EXPECT_EQ(t.m[2][1], r.m[1][2]);
}
