// Horizontal elements between the math library and the exchange data.
#include <gtest/gtest.h>

#include <cmath>

#include "../../src/provider/HorizontalElements.h"
#include "mathlib/zul_mathalign.h"
#include "mathlib/zul_mathalignment.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"

namespace {

CIEFormat Format(uint64_t parameters) {
    GUID guid{};
    guid.Data1 = 0x4321;
    return CIEFormat(&guid, L"Roads (*.xml)", 2, L"w", L"r", L"Roads", L".xml", L"Roads|", 0, 0, 0, 0, 0, parameters);
}

// Straight north 100 m, a clockwise arc of radius 200, then a spiral between two radii.
std::unique_ptr<CMathAlnt> Alignment(bool fixedArc, double spiralStartRadius) {
    auto alignment = std::make_unique<CMathAlnt>();
    CMathAlntHeSegment straight;
    straight.SetStart(1000.0, 500.0, 0.0);
    straight.SetAzimuth(0.0);
    straight.SetLength(100.0);
    alignment->AddElement(straight);
    CMathAlntHeArc arc;
    arc.Set(50.0, 200.0, true);
    arc.SetStart(1100.0, 500.0, 0.0);
    if (fixedArc) arc.SetAzimuth(0.0);
    alignment->AddElement(arc);
    CMathAlntHeSpiral spiral;
    if (spiralStartRadius != 0.0)
        spiral.SetRadii(40.0, spiralStartRadius, 300.0, true);
    else
        spiral.SetArc(40.0, 300.0, true, true);
    spiral.SetStart(1149.0, 506.0, 14.3);
    spiral.SetAzimuth(14.3);
    alignment->AddElement(spiral);
    return alignment;
}

TEST(HorizontalElements, ExportResultsBySwitch) {
    struct Case {
        const char* what;
        bool fixedArc;
        double spiralStart;
        uint64_t parameters;
        int expected;
    } cases[] = {
        {"plain", false, 0.0, 0, IE_SUCCESS},
        {"fixed arc allowed", true, 0.0, 0, IE_SUCCESS},
        {"fixed arc forbidden", true, 0.0, uint64_t{1} << IEFP_H_ALIGNMENT_DOESNT_SUPPORT_FIXED_AZ_FOR_ARCS,
         IE_WARN_FIXED_AZIMUTH_IN_ARCS},
        {"compound spiral unsupported", false, 500.0, 0, IE_ERROR_OVOID_CLOTHOID},
        {"compound spiral supported", false, 500.0, uint64_t{1} << IEFP_H_ALIGNMENT_SUPPORT_COMPOUND_SPIRALS,
         IE_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CIEFormat format = Format(c.parameters);
        auto geometry = Alignment(c.fixedArc, c.spiralStart);
        CIEHorizontalAlignment exchange;
        EXPECT_EQ(ExportHorizontalGeometry(&format, geometry.get(), &exchange), c.expected);
        ASSERT_EQ(exchange.GetElementCount(), 3); // the elements stay whatever the result
        EXPECT_EQ(exchange.GetElement(0)->GetType(), IEPE_LINE);
        EXPECT_EQ(exchange.GetElement(1)->GetType(), IEPE_CURVE);
        EXPECT_EQ(exchange.GetElement(2)->GetType(), IEPE_SPIRAL);
        auto* curve = static_cast<CIECurve*>(exchange.GetElement(1));
        EXPECT_EQ(curve->IsDirectionUndefined(), !c.fixedArc);
        EXPECT_DOUBLE_EQ(curve->GetValue(0), 50.0);
    }
    CIEHorizontalAlignment empty;
    CMathAlnt nothing;
    EXPECT_EQ(ExportHorizontalGeometry(nullptr, &nothing, &empty), IE_ERROR_NO_OBJECTS);
    EXPECT_EQ(ExportHorizontalGeometry(nullptr, nullptr, &empty), IE_ERROR_NO_OBJECTS);
}

TEST(HorizontalElements, ImportedElementsBecomeMathElements) {
    CIELine line;
    line.SetPoint(0, 500.0, 1000.0);
    line.SetPoint(1, 500.0, 1100.0);
    std::unique_ptr<CMathAlignElement> made;
    ASSERT_TRUE(MakeMathElement(line, made, true));
    ASSERT_EQ(made->GetKind(), MATH_HE_SEGMENT);
    EXPECT_NEAR(made->GetLength(), 100.0, 1e-9);

    CIECurve curve;
    curve.SetValue(0, -50.0);
    curve.SetValue(1, 200.0);
    curve.SetValue(3, 30.0);
    curve.SetDirectionUndefined();
    ASSERT_TRUE(MakeMathElement(curve, made, true));
    ASSERT_EQ(made->GetKind(), MATH_HE_ARC);
    EXPECT_NEAR(made->GetLength(), 50.0, 1e-9);
    EXPECT_TRUE(made->HasAzimuth()); // the first element gets its start direction
    ASSERT_TRUE(MakeMathElement(curve, made, false));
    EXPECT_FALSE(made->HasAzimuth()); // a later one continues tangentially

    CIESpiral spiral;
    spiral.SetValue(0, 40.0);
    EXPECT_FALSE(MakeMathElement(spiral, made, true)); // no radius at all
    spiral.SetValue(6, 300.0);
    ASSERT_TRUE(MakeMathElement(spiral, made, true));
    ASSERT_EQ(made->GetKind(), MATH_HE_SPIRAL);
    EXPECT_TRUE(static_cast<CMathAlntHeSpiral&>(*made).IsStartStraight());

    CIEIntersectionPoint ip;
    ip.SetPoint(600.0, 1200.0);
    ip.SetValue(0, 250.0);
    ip.SetValue(1, 30.0);
    ip.SetValue(2, 35.0);
    ASSERT_TRUE(MakeMathElement(ip, made, false));
    double x = 0, y = 0, in = 0, radius = 0, out = 0;
    static_cast<CMathAlntHeIp&>(*made).GetIpValues(x, y, in, radius, out);
    EXPECT_DOUBLE_EQ(x, 1200.0);
    EXPECT_DOUBLE_EQ(y, 600.0);
    EXPECT_DOUBLE_EQ(radius, 250.0);
    EXPECT_DOUBLE_EQ(in, 30.0);
    EXPECT_DOUBLE_EQ(out, 35.0);
}

} // namespace
