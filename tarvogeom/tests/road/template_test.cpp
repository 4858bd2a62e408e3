#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoTemplate.h"

namespace {

void Add(CGeoTemplate& t, geotemp_ElementType kind, double p1, double p2, double p3 = 0.0,
         const wchar_t* name = nullptr) {
    // Point elements read their two values behind a 66-byte name slot.
    alignas(double) unsigned char block[88] = {};
    const double values[3] = {p1, p2, p3};
    if (kind == geotemp_Point) std::memcpy(block + 66, values, 16);
    else std::memcpy(block, values, sizeof values);
    t.AddElement(kind, block);
    if (name) t.SetElementFeatureName(t.NumberElements() - 1, name);
}

rd3def_TemplateElement Record(const CGeoTemplate& t, int n) {
    rd3def_TemplateElement r;
    t.GetElement(n, r);
    return r;
}

std::wstring Feature(const CGeoTemplate& t, int n) {
    zul_text::CZulString text;
    t.GetElementFeatureName(n, text);
    return std::wstring(text.c_str());
}

TEST(GeoTemplateEquality, TolerancesOfTheComparedFields) {
    CGeoTemplate base;
    base.SetName(L"A");
    Add(base, geotemp_GradeWidth, 0.02, 3.5, 0.0, L"EDGE");
    const struct {
        const char* what;
        void (*change)(rd3def_TemplateElement&);
        bool equal;
    } cases[] = {
        {"param1 off by 1e-9", [](rd3def_TemplateElement& r) { r.param1 += 1e-9; }, false},
        {"param1 off by 1e-11", [](rd3def_TemplateElement& r) { r.param1 += 1e-11; }, true},
        {"param2 off by 0.0009", [](rd3def_TemplateElement& r) { r.param2 += 0.0009; }, true},
        {"param2 off by 0.0011", [](rd3def_TemplateElement& r) { r.param2 -= 0.0011; }, false},
        {"param3 and param4 differ", [](rd3def_TemplateElement& r) { r.param3 = 7, r.param4 = 9; }, true},
        {"flags differ", [](rd3def_TemplateElement& r) { r.flags = 1; }, false},
        {"kind differs", [](rd3def_TemplateElement& r) { r.elementType = geotemp_DeltaHV; }, false},
        {"feature name in other case", [](rd3def_TemplateElement& r) { geo_SetNameField(r.featureName, L"edge"); },
         true},
        {"other feature name", [](rd3def_TemplateElement& r) { geo_SetNameField(r.featureName, L"EDGE2"); }, false},
    };
    for (const auto& c : cases) {
        CGeoTemplate other;
        other.SetName(L"another name"); // template names are not compared
        rd3def_TemplateElement r = Record(base, 0);
        c.change(r);
        other.AddElement(r);
        EXPECT_EQ(base == other, c.equal) << c.what;
        EXPECT_EQ(other == base, c.equal) << c.what;
    }
    CGeoTemplate longer = base;
    Add(longer, geotemp_GradeWidth, 0.0, 1.0);
    EXPECT_FALSE(base == longer);
    EXPECT_EQ(base.Similar(&longer), 0);
}

TEST(GeoTemplateInterpolate, BuildsEachElementFromTheInterpolatedEndPoint) {
    CGeoTemplate a, b;
    a.SetName(L"A");
    b.SetName(L"B");
    // A level 4 m lane against a 6 m lane rising 10 %, then a ditch side in both.
    Add(a, geotemp_GradeWidth, 0.0, 4.0, 0.0, L"EP");
    Add(a, geotemp_DeltaHV, 2.0, -1.0, 0.0, L"SH");
    Add(b, geotemp_GradeWidth, std::atan(0.1), 6.0, 0.0, L"EP");
    Add(b, geotemp_DeltaHV, 2.0, -2.0, 0.0, L"SH");
    a.SetElementFlags(1, 5);

    CGeoTemplate half;
    half.SetName(L"kept");
    a.Interpolate(&b, 0.5, &half);
    ASSERT_EQ(half.NumberElements(), 2);
    EXPECT_EQ(std::wstring(half.Name().c_str()), L"kept");
    // EP ends at (4, 0) and (6, 0.6): halfway (5, 0.3), so a width of 5 at atan(0.06),
    // not the mean of the two angles.
    EXPECT_EQ(half.GetElementType(0), geotemp_GradeWidth);
    EXPECT_NEAR(Record(half, 0).param1, std::atan(0.06), 1e-12);
    EXPECT_NEAR(Record(half, 0).param2, 5.0, 1e-12);
    // SH ends at (6, -1) and (8, -1.4): halfway (7, -1.2), so the step from (5, 0.3) is (2, -1.5).
    EXPECT_EQ(half.GetElementType(1), geotemp_DeltaHV);
    EXPECT_NEAR(Record(half, 1).param1, 2.0, 1e-12);
    EXPECT_NEAR(Record(half, 1).param2, -1.5, 1e-12);
    EXPECT_EQ(half.GetElementFlags(1), 5);
    EXPECT_EQ(Feature(half, 1), L"SH");
    EXPECT_NEAR(half.HOffsetShoulder(), 7.0, 1e-12);
    EXPECT_NEAR(half.VOffsetShoulder(), -1.2, 1e-12);

    // Ratios above 1 extrapolate: EP at (8, 1.2), SH at (10, -1.8).
    CGeoTemplate twice;
    a.Interpolate(&b, 2.0, &twice);
    EXPECT_NEAR(twice.HOffsetShoulder(), 10.0, 1e-12);
    EXPECT_NEAR(twice.VOffsetShoulder(), -1.8, 1e-12);
    EXPECT_NEAR(Record(twice, 0).param1, std::atan(1.2 / 8.0), 1e-12);

    // Ratio 0 or below is a plain copy, name included.
    CGeoTemplate copy;
    a.Interpolate(&b, -0.5, &copy);
    EXPECT_TRUE(copy == a);
    EXPECT_EQ(std::wstring(copy.Name().c_str()), L"A");

    // The result may be the template itself.
    a.Interpolate(&b, 0.5, &a);
    EXPECT_TRUE(a == half);
}

TEST(GeoTemplateInterpolate, PartnersByNameThenByPosition) {
    CGeoTemplate a, b;
    Add(a, geotemp_DeltaHV, 3.0, 0.0, 0.0, L"EP");
    Add(a, geotemp_DeltaHV, 1.0, 0.0, 0.0, L"KERB"); // not in b: left out
    Add(a, geotemp_DeltaHV, 2.0, -1.0);              // unnamed: takes b's next element
    Add(b, geotemp_DeltaHV, 5.0, 0.4, 0.0, L"ep");
    Add(b, geotemp_DeltaHV, 1.0, -0.4);

    CGeoTemplate r;
    a.Interpolate(&b, 0.5, &r);
    ASSERT_EQ(r.NumberElements(), 2);
    EXPECT_EQ(Feature(r, 0), L"EP");
    // EP: (3, 0) and (5, 0.4) give (4, 0.2); the unnamed one: (6, -1) and (6, 0) give (6, -0.5).
    EXPECT_NEAR(r.ElementHOffsetCL(0), 4.0, 1e-12);
    EXPECT_NEAR(r.ElementVOffsetCL(0), 0.2, 1e-12);
    EXPECT_NEAR(r.ElementHOffsetCL(1), 6.0, 1e-12);
    EXPECT_NEAR(r.ElementVOffsetCL(1), -0.5, 1e-12);

    CGeoTemplate none;
    r.SetName(L"R");
    a.Interpolate(&none, 0.5, &r);
    EXPECT_EQ(r.NumberElements(), 0);
    EXPECT_EQ(std::wstring(r.Name().c_str()), L"R");

    // A grade element that closes to no width turns vertical by the sign of its rise.
    CGeoTemplate c, d;
    Add(c, geotemp_GradeWidth, 0.0, 2.0);
    Add(c, geotemp_GradeWidth, 0.0, 0.0002);
    Add(d, geotemp_GradeWidth, 0.0, 2.0);
    Add(d, geotemp_DeltaHV, 0.0, 1.0);
    c.Interpolate(&d, 0.5, &r);
    EXPECT_NEAR(Record(r, 1).param1, GEO_HALF_PI, 1e-15);
    EXPECT_NEAR(Record(r, 1).param2, 0.0001, 1e-15);
}

// A 4 m lane falling 2 %, a step down of 0.5 over 1 m that carries no surface, a level 2 m
// berm, and a point element in front that has no extent.
CGeoTemplate SteppedTemplate() {
    CGeoTemplate t;
    Add(t, geotemp_Point, 5.0, 1.0);
    Add(t, geotemp_GradeWidth, std::atan(-0.02), 4.0);
    Add(t, geotemp_Offset, 1.0, -0.5);
    Add(t, geotemp_GradeWidth, 0.0, 2.0);
    return t;
}

TEST(GeoTemplateDeltas, VerticalDeltaToTheSurface) {
    const CGeoTemplate t = SteppedTemplate();
    ASSERT_NEAR(t.VOffsetShoulder(), -0.58, 1e-12);
    const struct {
        double x, y, tol, dv, angle;
    } cases[] = {
        {2.0, 0.0, 0.01, 0.04, std::atan(-0.02)},
        {4.005, 0.0, 0.01, 0.0801, std::atan(-0.02)}, // just past the lane, within the tolerance
        {4.005, 0.0, 0.001, GEO_NULL, GEO_NULL},      // past it: inside the step, no surface
        {4.5, -0.3, 0.01, GEO_NULL, GEO_NULL},
        {6.0, -0.5, 0.01, 0.08, 0.0},
        {7.0, -0.58, 0.0, 0.0, 0.0},
        {7.5, -0.58, 0.01, GEO_NULL, GEO_NULL}, // beyond the shoulder
    };
    for (const auto& c : cases) {
        double dv = 1, angle = 1;
        t.TemplateDeltas(c.x, c.y, dv, angle, c.tol);
        if (c.dv == GEO_NULL) {
            EXPECT_EQ(dv, GEO_NULL) << c.x;
            EXPECT_EQ(angle, GEO_NULL) << c.x;
        } else {
            EXPECT_NEAR(dv, c.dv, 1e-12) << c.x;
            EXPECT_NEAR(angle, c.angle, 1e-15) << c.x;
        }
    }
    double dh = 1, angle = 1;
    t.TemplateDeltasHorizontal(3.0, -0.04, dh, angle, 0.001);
    EXPECT_NEAR(dh, 1.0, 1e-12); // the lane is at -0.04 two metres out
    EXPECT_NEAR(angle, std::atan(-0.02), 1e-15);
    t.TemplateDeltasHorizontal(3.0, -0.3, dh, angle, 0.001); // the only level of -0.3 is the step
    EXPECT_EQ(dh, GEO_NULL);
    EXPECT_EQ(angle, GEO_NULL);
}

TEST(GeoTemplateDeltas, SideSlopesInCutAndFill) {
    // A level 4 m lane; cut rises 1:2 beyond a 1 m ditch, fill falls 1:4 from the shoulder.
    CGeoTemplate t;
    Add(t, geotemp_GradeWidth, 0.0, 4.0);
    Add(t, geotemp_CutFillSlope, std::atan(0.5), std::atan(0.25), 1.0);
    EXPECT_EQ(t.OnSideSlope(4.0), 0);
    EXPECT_EQ(t.OnSideSlope(-4.5), 1);
    const struct {
        const char* what;
        double x, y;
        int cut;
        int inDitch;
        double dv, pointAngle, catchOffset;
    } cases[] = {
        {"cut, above the slope", 7.0, 2.0, 1, 0, 1.0, GEO_PI / 4, 9.0},
        {"cut, in the ditch", 4.5, 2.0, 1, 1, GEO_NULL, GEO_NULL, GEO_NULL},
        {"cut, at the foot", 5.0005, 1.0, 1, 0, 1.0 - 0.00025, GEO_HALF_PI, 5.0005 + (1.0 - 0.00025) / 0.5},
        {"fill, below the slope", 8.0, -2.0, 0, 0, -1.0, std::atan(-0.5), 12.0},
        {"fill, at the shoulder", 4.0005, -1.0, 0, 0, -1.0 + 0.0005 * 0.25, -GEO_HALF_PI,
         4.0005 + (1.0 - 0.0005 * 0.25) / 0.25},
    };
    for (const auto& c : cases) {
        int inDitch = 7;
        double dv = 1, slope = 1, pointAngle = 1, catchOffset = 1;
        t.SlopeDeltas(c.x, c.y, c.cut, inDitch, dv, slope, pointAngle, catchOffset);
        EXPECT_EQ(inDitch, c.inDitch) << c.what;
        EXPECT_NEAR(slope, c.cut ? std::atan(0.5) : std::atan(0.25), 1e-15) << c.what;
        if (c.dv == GEO_NULL) {
            EXPECT_EQ(dv, GEO_NULL) << c.what;
            EXPECT_EQ(pointAngle, GEO_NULL) << c.what;
            EXPECT_EQ(catchOffset, GEO_NULL) << c.what;
        } else {
            EXPECT_NEAR(dv, c.dv, 1e-12) << c.what;
            EXPECT_NEAR(pointAngle, c.pointAngle, 1e-12) << c.what;
            EXPECT_NEAR(catchOffset, c.catchOffset, 1e-9) << c.what;
        }
    }
    int inDitch = 7;
    double dv = 1, slope = 3, pointAngle = 1, catchOffset = 1;
    t.SlopeDeltas(3.0, 0.0, 1, inDitch, dv, slope, pointAngle, catchOffset); // on the lane
    EXPECT_EQ(inDitch, 0);
    EXPECT_EQ(dv, GEO_NULL);
    EXPECT_EQ(slope, 3.0); // only written on a side slope
}

TEST(GeoTemplateNextLikely, FollowsTheLastElement) {
    const struct {
        geotemp_ElementType last;
        geotemp_ElementType next;
    } cases[] = {
        {geotemp_GradeWidth, geotemp_GradeWidth}, {geotemp_Offset, geotemp_GradeWidth},
        {geotemp_PointGrade, geotemp_GradeWidth}, {geotemp_Point, geotemp_GradeWidth},
        {geotemp_DeltaHV, geotemp_DeltaHV},       {geotemp_CutFillSlope, geotemp_None},
    };
    for (const auto& c : cases) {
        CGeoTemplate t;
        Add(t, geotemp_DeltaHV, 3.0, -0.1);
        Add(t, c.last, 0.0, 0.0, 0.0);
        geotemp_ElementType kind = geotemp_FeatureName;
        double h = 1, a = 1, b = 1, cc = 1;
        t.NextLikelyElement(kind, h, a, b, cc);
        EXPECT_EQ(kind, c.next) << c.last;
        EXPECT_EQ(h, c.next == geotemp_None ? GEO_NULL : 3.0) << c.last;
        EXPECT_EQ(a, GEO_NULL);
        EXPECT_EQ(b, GEO_NULL);
        EXPECT_EQ(cc, GEO_NULL);
    }
    CGeoTemplate empty;
    geotemp_ElementType kind = geotemp_None;
    double h = 1, a = 1, b = 1, c = 1;
    empty.NextLikelyElement(kind, h, a, b, c);
    EXPECT_EQ(kind, geotemp_GradeWidth);
    EXPECT_EQ(h, 0.0);
}

} // namespace
