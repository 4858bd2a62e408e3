#include <gtest/gtest.h>

#include <Eigen/Dense>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeoMatrix.h"

namespace {

CGeoMatrix Make(int rows, int cols, std::initializer_list<double> values) {
    CGeoMatrix m(rows, cols);
    int i = 0;
    for (double v : values) {
        m.Set(i / cols, i % cols, v);
        ++i;
    }
    return m;
}

TEST(GeoMatrix, InvertSingularAndEmpty) {
    CGeoMatrix singular = Make(2, 2, {1, 2, 2, 4});
    EXPECT_EQ(singular.Invert(), 0);
    EXPECT_EQ(singular.Get(0, 0), 1.0);
    EXPECT_EQ(singular.Get(0, 1), 2.0);
    EXPECT_EQ(singular.Get(1, 0), 2.0);
    EXPECT_EQ(singular.Get(1, 1), 4.0);

    CGeoMatrix empty;
    EXPECT_EQ(empty.Invert(), 1);
    EXPECT_EQ(empty.RowOrder(), 0);
    EXPECT_EQ(empty.ColOrder(), 0);

    CGeoMatrix oblong(2, 3);
    EXPECT_EQ(oblong.Invert(), 0);
    EXPECT_EQ(oblong.RowOrder(), 2);

    CGeoMatrix swap = Make(2, 2, {0, 1, 1, 0});
    ASSERT_EQ(swap.Invert(), 1);
    EXPECT_EQ(swap.Get(0, 1), 1.0);
    EXPECT_EQ(swap.Get(1, 0), 1.0);
    EXPECT_EQ(swap.Get(0, 0), 0.0);
}

TEST(GeoMatrix, InverseAgreesWithEigen) {
    const int n = 5;
    CGeoMatrix m(n, n);
    Eigen::MatrixXd e(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const double v = std::sin(1.0 + r * 7 + c * 3) * 10 + (r == c ? 20 : 0);
            m.Set(r, c, v);
            e(r, c) = v;
        }
    ASSERT_EQ(m.Invert(), 1);
    const Eigen::MatrixXd inv = e.inverse();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) EXPECT_NEAR(m.Get(r, c), inv(r, c), 1e-12);
}

TEST(GeoMatrix, CopiesOwnTheirStorage) {
    CGeoMatrix a = Make(2, 2, {1, 2, 3, 4});
    CGeoMatrix b(a);
    b.Set(0, 0, 99);
    EXPECT_EQ(a.Get(0, 0), 1.0);
    EXPECT_EQ(b.Get(1, 1), 4.0);
    {
        CGeoMatrix c(a); // destroyed here: a's storage must survive
    }
    EXPECT_EQ(a.Get(1, 0), 3.0);
    b = a;
    b.Set(1, 1, -1);
    EXPECT_EQ(a.Get(1, 1), 4.0);
    a = a;
    EXPECT_EQ(a.Get(0, 1), 2.0);
}

TEST(GeoMatrix, ProductsSumsAndShapes) {
    CGeoMatrix m = Make(2, 2, {1, 2, 3, 4});
    m *= m;
    EXPECT_EQ(m.Get(0, 0), 7.0);
    EXPECT_EQ(m.Get(0, 1), 10.0);
    EXPECT_EQ(m.Get(1, 0), 15.0);
    EXPECT_EQ(m.Get(1, 1), 22.0);

    CGeoMatrix row = Make(1, 3, {1, 2, 3});
    row.Transpose();
    EXPECT_EQ(row.RowOrder(), 3);
    EXPECT_EQ(row.ColOrder(), 1);
    EXPECT_EQ(row.Get(2, 0), 3.0);

    zul_trace::CLogCapture capture;
    CGeoMatrix a(2, 2), b(3, 1);
    a += b; // both orders differ: two reports, nothing changed
    a *= b; // 2 columns against 3 rows: one report
    EXPECT_EQ(capture.Count(L"GeoMatrix"), 3u);
    EXPECT_EQ(a.RowOrder(), 2);
    EXPECT_EQ(a.ColOrder(), 2);

    CGeoMatrix z = Make(2, 2, {1, 2, 3, 4});
    z.SetOrder(2, 2);
    EXPECT_EQ(z.Get(0, 0), 0.0);
    EXPECT_EQ(z.Get(1, 1), 0.0);
}

TEST(GeoMatrix, StorageThatCannotBeHadLeavesAnEmptyMatrix) {
    zul_trace::CLogCapture capture;
    const struct { int rows, cols; } sizes[] = {{1 << 28, 1 << 28}, {0x7fffffff, 0x7fffffff}, {-2, 3}};
    for (const auto& size : sizes) {
        CGeoMatrix m(size.rows, size.cols);
        EXPECT_EQ(m.RowOrder(), 0);
        EXPECT_EQ(m.ColOrder(), 0);
        m.SetZero();
        m *= 2.0;
        m += CGeoMatrix();
        CGeoMatrix copy(m);
        EXPECT_EQ(copy.RowOrder(), 0);
        m = Make(2, 2, {1, 2, 3, 4});
        EXPECT_EQ(m.Get(1, 1), 4.0);
    }
    EXPECT_EQ(capture.Count(L"GeoMatrix"), 3u);
}

TEST(GeoMatrix, EqualPivotsTakeTheUpperRow) {
    // With |2| and |-2| in the first column the first row stays the pivot row; the
    // result is the plain inverse either way, which Eigen confirms.
    CGeoMatrix m = Make(2, 2, {2, 1, -2, 3});
    ASSERT_EQ(m.Invert(), 1);
    Eigen::Matrix2d e;
    e << 2, 1, -2, 3;
    const Eigen::Matrix2d inv = e.inverse();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(m.Get(r, c), inv(r, c), 1e-15);
}

} // namespace
