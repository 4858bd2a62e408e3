// Cut/fill surfaces: separations, volumes and the CF3 file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "surface_fixtures.h"
#include "tarvogeom/geom/geo_functions.h"

namespace {

class TestCutFill : public CGeoCutFillTIN {
public:
    using CGeoCutFillTIN::CalcVolumes;
    using CGeoCutFillTIN::CutVolRatio;
    using CGeoCutFillTIN::operator=;
};

// One triangle (0,0), (0,2), (2,0): plan area 2.
constexpr double kArea = 2.0;

std::unique_ptr<TestCutFill> OneTriangle(double s0, double s1, double s2) {
    std::unique_ptr<CGeoTIN> tin(TriangulatedTIN({{0, 0, s0}, {0, 2, s1}, {2, 0, s2}}));
    auto cutFill = std::make_unique<TestCutFill>();
    *cutFill = static_cast<const CGeoTIN&>(*tin);
    return cutFill;
}

TEST(CutFillVolumes, PrismsSplitAtTheirZeroLine) {
    struct Case {
        double s0, s1, s2;
        double cut, fill, balanced;
    };
    const double A = kArea;
    const Case cases[] = {
        {1, 1, -1, 5 * A / 12, A / 12, A / 3},  // the fill tip runs through the edge midpoints
        {1, -1, 1, 5 * A / 12, A / 12, A / 3},  // the odd vertex found wherever it is
        {-1, 1, 1, 5 * A / 12, A / 12, A / 3},
        {-1, -1, 1, A / 12, 5 * A / 12, -A / 3}, // a cut tip in a fill prism
        {2, 2, 2, 2 * A, 0, 2 * A},
        {-1, -2, -3, 0, 2 * A, -2 * A},           // all fill: balanced is minus the fill
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto cutFill = OneTriangle(c.s0, c.s1, c.s2);
        ASSERT_EQ(cutFill->NumberOfTriangles(), 1u);
        EXPECT_NEAR(cutFill->CutVolume(), c.cut, 1e-12) << c.s0 << c.s1 << c.s2;
        EXPECT_NEAR(cutFill->FillVolume(), c.fill, 1e-12) << c.s0 << c.s1 << c.s2;
        EXPECT_NEAR(cutFill->BalancedVolume(), c.balanced, 1e-12) << c.s0 << c.s1 << c.s2;
    }
}

TEST(CutFillVolumes, EmptyAndInvalidContributeNothing) {
    TestCutFill empty;
    empty.CalcVolumes();
    EXPECT_EQ(empty.CutVolume(), 0.0);
    EXPECT_EQ(empty.FillVolume(), 0.0);
    EXPECT_EQ(empty.BalancedVolume(), 0.0);

    // Two points out of use: the triangle counts for nothing, and its separations are gone.
    auto cutFill = OneTriangle(3, 3, 3);
    EXPECT_NEAR(cutFill->CutVolume(), 3 * kArea, 1e-12);
    cutFill->NthPoint(1)->flags &= ~GEOTIN_PointInUse;
    cutFill->NthPoint(2)->flags &= ~GEOTIN_PointInUse;
    cutFill->CalcVolumes();
    EXPECT_EQ(cutFill->CutVolume(), 0.0);
    EXPECT_EQ(cutFill->BalancedVolume(), 0.0);
    EXPECT_EQ(cutFill->NthPointSeparation(0), 3.0);
    EXPECT_EQ(cutFill->NthPointSeparation(1), GEO_NULL);
    EXPECT_EQ(cutFill->NthPointSeparation(3), GEO_NULL); // one past the end
    EXPECT_EQ(cutFill->NumberOfValidCutFillPoints(), 3u);
}

TEST(CutFillVolumes, CutVolRatioSharesOneTriangle) {
    TestCutFill cutFill;
    struct Case {
        geo_nee v[3];
        double ratio;
    };
    const Case cases[] = {
        {{{0, 0, 1}, {0, 2, 1}, {2, 0, -1}}, 5.0 / 6.0},
        {{{0, 0, -1}, {0, 2, -1}, {2, 0, 1}}, 1.0 / 6.0},
        {{{0, 0, 1}, {0, 2, 2}, {2, 0, 3}}, 1.0},
        {{{0, 0, -1}, {0, 2, -2}, {2, 0, -3}}, 0.0},
        {{{0, 0, 1}, {0, 2, -1}, {2, 0, 0}}, -1.0}, // no volume at all
    };
    for (const Case& c : cases) EXPECT_NEAR(cutFill.CutVolRatio(c.v), c.ratio, 1e-12) << c.v[0].elevation;
}

TEST(CutFillIterator, SeparationNeedsThreeValidCorners) {
    auto cutFill = OneTriangle(1, 1, -1);
    CGeoCutFillTINIterator iterator;
    iterator.SetTIN(cutFill.get());
    CGeoPoint inside(0.5, 0.5, 0), outside(5, 5, 0);
    EXPECT_NEAR(iterator.Separation(inside), 0.5, 1e-9); // 1 - northing on this triangle
    EXPECT_EQ(iterator.Separation(outside), GEO_NULL);
    cutFill->NthPoint(2)->flags &= ~GEOTIN_PointInUse;
    EXPECT_EQ(iterator.Separation(inside), GEO_NULL);
}

TEST(CutFillFile, WrittenSurfaceReadsBackAndTN3IsRefused) {
    const auto dir = zultest::FreshDir("cf3");
    std::unique_ptr<CGeoTIN> tin(TriangulatedTIN({{0, 0, 1}, {0, 4, 1}, {4, 4, -1}, {4, 0, 2}}));
    TestCutFill cutFill;
    cutFill = static_cast<const CGeoTIN&>(*tin);
    cutFill.SetName(L"Volumes");
    const auto cf3 = Wide(dir / "a.CF3"), tn3 = Wide(dir / "a.TN3");
    geotin_Error error = GEOTIN_NoError;
    ASSERT_EQ(cutFill.Write(cf3.c_str(), &error, nullptr, nullptr), 1);
    ASSERT_EQ(tin->Write(tn3.c_str(), &error, nullptr, nullptr), 1);

    wchar_t name[33] = {};
    EXPECT_EQ(geocutfill_GetInternalName(cf3.c_str(), name), 1);
    EXPECT_STREQ(name, L"Volumes");
    EXPECT_EQ(geocutfill_GetInternalName(tn3.c_str(), name), 0);
    EXPECT_EQ(geotin_GetInternalName(cf3.c_str(), name), 0);

    CGeoCutFillTIN back;
    EXPECT_EQ(back.Read(tn3.c_str(), &error), 0);
    EXPECT_EQ(error, GEOTIN_FileReadError);
    error = GEOTIN_NoError;
    ASSERT_EQ(back.Read(cf3.c_str(), &error), 1);
    ASSERT_EQ(back.NumberOfPoints(), 4u);
    for (unsigned long i = 0; i < 4; ++i) EXPECT_EQ(back.NthPointSeparation(i), cutFill.NthPointSeparation(i)) << i;
    EXPECT_NE(cutFill.CutVolume(), 0.0);
    EXPECT_NE(cutFill.FillVolume(), 0.0);
    EXPECT_DOUBLE_EQ(back.CutVolume(), cutFill.CutVolume());
    EXPECT_DOUBLE_EQ(back.FillVolume(), cutFill.FillVolume());
    EXPECT_DOUBLE_EQ(back.BalancedVolume(), cutFill.BalancedVolume());
    EXPECT_EQ(back.GetSurfaceType(), geosurf_CutFill);
    EXPECT_STREQ(back.GetFileExtension(), L"CF3");
}

TEST(CutFillFile, CopiesKeepVolumesAndSignature) {
    auto cutFill = OneTriangle(1, 1, -1);
    CGeoCutFillTIN copy(*cutFill);
    EXPECT_EQ(copy.CutVolume(), cutFill->CutVolume());
    EXPECT_EQ(copy.NumberOfTriangles(), 1u);
    EXPECT_STREQ(copy.Signature(), "Orvane CF3");
    copy.Reset();
    EXPECT_EQ(copy.CutVolume(), 0.0);
    EXPECT_EQ(copy.NumberOfPoints(), 0u);
}

} // namespace
