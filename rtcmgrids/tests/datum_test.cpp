#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "rtcm_datum_transformer.h"
#include "rtcm_test_files.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul::cs::rtcm;
using namespace rtcmtest;
using zul::cs::geodesy::CGeodesyEllipsoid;
using zultest::W;

namespace {

class CDatumTest : public ::testing::Test {
protected:
    void SetUp() override { folder = W(zultest::FreshDir()) + L"/"; }

    long Open(const std::vector<TArea>& areas, const CZulString& title = L"Local") {
        const long rc = WriteDatumFile(folder + title + kDatumExtension, title, areas);
        return rc != 0 ? rc : datum.OpenDatumFile(title, folder);
    }

    // WGS84 Cartesian coordinates of a geodetic position in degrees.
    static void Wgs84Cartesian(double latDeg, double lonDeg, double h, double xyz[3]) {
        xyz[0] = latDeg * kDeg;
        xyz[1] = lonDeg * kDeg;
        xyz[2] = h;
        ASSERT_TRUE(
            CGeodesyEllipsoid::GeodeticToCartesian(zul::cs::geodesy::Ellipsoid::Wgs84(), xyz[0], xyz[1], xyz[2]));
    }

    // Local Cartesian coordinates (mode 0) of a WGS84 position, and their plain local
    // geodetic coordinates.
    void LocalPoint(double latDeg, double lonDeg, double h, double xyz[3], double plain[3]) {
        Wgs84Cartesian(latDeg, lonDeg, h, xyz);
        ASSERT_TRUE(datum.TransformDatumCore(0, xyz[0], xyz[1], xyz[2]));
        std::copy(xyz, xyz + 3, plain);
        ASSERT_TRUE(CGeodesyEllipsoid::CartesianToGeodetic(datum.GetLocalEllipsoid(), plain[0], plain[1], plain[2]));
    }

    CZulString folder;
    RTCMDatumTransformer datum;
};

// Residual grid values in radians for a grid of 30-second steps.
constexpr double kArcSec = M_PI / 180.0 / 3600.0;

TRtcmDatumAreaValues AreaWithResiduals(int8_t heightIndicator, bool hor, bool vert) {
    TRtcmDatumAreaValues v = BesselArea(47, 5, 8, 10);
    SetGrid(v, 50.0, 8.0, 30.0 / 3600.0);
    v.heightIndicator = heightIndicator;
    v.applyHorShifts = hor;
    v.applyVertShifts = vert;
    v.meanOffsets[0] = 0.2 * kArcSec;
    v.meanOffsets[1] = -0.3 * kArcSec;
    v.meanOffsets[2] = 0.75;
    for (int i = 0; i < 16; ++i) {
        v.latResiduals[i] = (0.01 * i) * kArcSec;
        v.lonResiduals[i] = (0.02 * (15 - i)) * kArcSec;
        v.heightResiduals[i] = 0.001 * i * i;
    }
    return v;
}

} // namespace

TEST_F(CDatumTest, ForwardSelectionFindsTheFirstContainingArea) {
    TRtcmDatumAreaValues first = BesselArea(47, 5, 8, 10);
    first.parameters[0] = 1.0;
    TRtcmDatumAreaValues second = BesselArea(50, 8, 5, 5); // lies inside the first
    second.parameters[0] = 2.0;
    ASSERT_EQ(Open({{L"S_1_1", first}, {L"S_2_2", second}}), 0);
    EXPECT_EQ(datum.SelectAreaForward(51 * kDeg, 9 * kDeg), 0);
    EXPECT_NEAR(datum.GetArea().standardRect[0], 47 * kDeg, 1e-15);

    // A position in no rectangle.
    EXPECT_EQ(datum.SelectAreaForward(10 * kDeg, 9 * kDeg), RTCM_E_NO_AREA);
    EXPECT_EQ(datum.GetAreaStatus(), RTCM_E_NO_AREA);
    // Only the second rectangle, written first this time: now it wins.
    ASSERT_EQ(Open({{L"S_2_2", second}, {L"S_1_1", first}}, L"Other"), 0);
    EXPECT_EQ(datum.SelectAreaForward(51 * kDeg, 9 * kDeg), 0);
    EXPECT_NEAR(datum.GetArea().standardRect[0], 50 * kDeg, 1e-15);
}

TEST_F(CDatumTest, ZeroExtentsCoverTheGlobe) {
    TRtcmDatumAreaValues all = BesselArea(-90, -180, 0, 0);
    ASSERT_EQ(Open({{L"S_0_0", all}}), 0);
    const double positions[][2] = {{-89, -179}, {0, 0}, {89, 179}, {45, 100}};
    for (const auto& p : positions) EXPECT_EQ(datum.SelectAreaForward(p[0] * kDeg, p[1] * kDeg), 0) << p[0];
    EXPECT_DOUBLE_EQ(datum.GetArea().standardRect[1], M_PI);
    EXPECT_DOUBLE_EQ(datum.GetArea().standardRect[3], 2 * M_PI);
}

TEST_F(CDatumTest, AreaValuesAreChecked) {
    struct Case {
        const char* what;
        std::function<void(TRtcmDatumAreaValues&)> change;
        std::function<void(TGenericRegistryKey& area)> damage;
        long expected;
    };
    const Case cases[] = {
        {"method 2", [](TRtcmDatumAreaValues& v) { v.standardMethod = 2; }, nullptr, RTCM_E_METHOD},
        {"method 3", [](TRtcmDatumAreaValues& v) { v.standardMethod = 3; }, nullptr, RTCM_E_METHOD},
        {"method 1", [](TRtcmDatumAreaValues& v) { v.standardMethod = 1; }, nullptr, 0},
        {"120-byte latitude grid", nullptr,
         [](TGenericRegistryKey& a) {
             const double d[15] = {};
             TGenericRegistryKey(a, keys::kTargetDatum).SetValue(keys::kLatData, RegValueBlock::FromDoubles(d, 15));
         },
         RTCM_E_VALUE},
        {"height indicator of 4 bytes", nullptr,
         [](TGenericRegistryKey& a) {
             TGenericRegistryKey(a, keys::kStandardDatum).SetValue(keys::kHtIndicator, RegValueInt32(1));
         },
         RTCM_E_VALUE},
        {"flag as an integer", nullptr,
         [](TGenericRegistryKey& a) {
             TGenericRegistryKey(a, keys::kTargetDatum).SetValue(keys::kApplyHorShifts, RegValueInt8(1));
         },
         RTCM_E_VALUE},
    };
    int n = 0;
    for (const Case& c : cases) {
        TRtcmDatumAreaValues v = BesselArea(47, 5, 8, 10);
        if (c.change) c.change(v);
        const CZulString title = CZulString(L"Case") + CZulString(std::to_wstring(n++).c_str());
        ASSERT_EQ(WriteDatumFile(folder + title + kDatumExtension, title, {{L"S_1_1", v}}), 0);
        if (c.damage) {
            TCSInFileKey f(folder + title + kDatumExtension);
            TGenericRegistryKey area = f.GetRootKey().GetChild(0).GetChild(0);
            c.damage(area);
            ASSERT_TRUE(f.Save());
        }
        ASSERT_EQ(datum.OpenDatumFile(title, folder), 0) << c.what;
        EXPECT_EQ(datum.SelectAreaForward(50 * kDeg, 9 * kDeg), c.expected) << c.what;
        double xyz[3];
        Wgs84Cartesian(50, 9, 100, xyz);
        EXPECT_EQ(datum.TransformDatumCore(0, xyz[0], xyz[1], xyz[2]), c.expected == 0) << c.what;
    }
}

TEST_F(CDatumTest, UnusableFilesAreReported) {
    EXPECT_EQ(datum.OpenDatumFile(L"Missing", folder), RTCM_E_DATUM_FILE);
    EXPECT_EQ(datum.SelectAreaForward(0, 0), RTCM_E_DATUM_FILE);
    EXPECT_EQ(datum.OpenDatumFile(L"", folder), RTCM_NOTHING_DONE);
    TGenericRegistryFile noArea(L"", kRtcmRootName, 0, false, kRtcmFileMode);
    TGenericRegistryKey(noArea.GetRootKey(), L"Empty", true);
    ASSERT_TRUE(noArea.SaveAs(folder + L"Empty.dff"));
    EXPECT_EQ(datum.OpenDatumFile(L"Empty", folder), RTCM_E_DATUM_FILE);
}

TEST_F(CDatumTest, FilesWithoutResidualGridsUseTheirLastAreaInverse) {
    ASSERT_EQ(Open({{L"S_1_1", BesselArea(47, 5, 8, 10)}, {L"S_2_2", BesselArea(30, 5, 8, 10)}}), 0);
    EXPECT_EQ(datum.SelectAreaInverse(50 * kDeg, 9 * kDeg), 0);
    EXPECT_NEAR(datum.GetArea().standardRect[0], 30 * kDeg, 1e-15);
}

TEST_F(CDatumTest, ANewFileSelectsAnew) {
    TRtcmDatumAreaValues a = BesselArea(47, 5, 8, 10);
    ASSERT_EQ(Open({{L"S_1_1", a}}, L"First"), 0);
    double xyz[3], first[3], second[3];
    Wgs84Cartesian(50, 9, 100, xyz);
    std::copy(xyz, xyz + 3, first);
    ASSERT_TRUE(datum.TransformDatumCore(0, first[0], first[1], first[2]));
    a.parameters[0] += 10.0;
    ASSERT_EQ(Open({{L"S_1_1", a}}, L"Second"), 0);
    std::copy(xyz, xyz + 3, second);
    ASSERT_TRUE(datum.TransformDatumCore(0, second[0], second[1], second[2]));
    // WGS84 to local applies the translation as received: 10 m more in X.
    EXPECT_NEAR(second[0] - first[0], 10.0, 1e-6);
}

TEST_F(CDatumTest, CartesianModesAreInverse) {
    ASSERT_EQ(Open({{L"S_1_1", BesselArea(47, 5, 8, 10)}}), 0);
    double xyz[3];
    Wgs84Cartesian(50, 9, 100, xyz);
    double v[3] = {xyz[0], xyz[1], xyz[2]};
    ASSERT_TRUE(datum.TransformDatumCore(0, v[0], v[1], v[2]));
    // About 600 m apart: the Bessel origin of the parameters.
    EXPECT_GT(std::hypot(v[0] - xyz[0], v[1] - xyz[1], v[2] - xyz[2]), 500.0);
    ASSERT_TRUE(datum.TransformDatumCore(1, v[0], v[1], v[2]));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], xyz[i], 1e-6);
    EXPECT_FALSE(datum.TransformDatumCore(4, v[0], v[1], v[2]));
    EXPECT_FALSE(datum.TransformDatumCore(-1, v[0], v[1], v[2]));
    // A WGS84 position in no standard rectangle.
    Wgs84Cartesian(10, 9, 0, xyz);
    EXPECT_FALSE(datum.TransformDatumCore(0, xyz[0], xyz[1], xyz[2]));
    EXPECT_EQ(datum.GetAreaStatus(), RTCM_E_NO_AREA);
}

TEST_F(CDatumTest, NoCorrectionWithoutHeightIndicatorOrFlags) {
    for (const auto& [ind, hor, vert] : {std::tuple<int8_t, bool, bool>{0, true, true}, {1, false, false}}) {
        ASSERT_EQ(Open({{L"S_1_1", AreaWithResiduals(ind, hor, vert)}}, ind ? L"Flags" : L"Indicator"), 0);
        double xyz[3], plain[3];
        LocalPoint(50.0125, 8.0125, 200, xyz, plain);
        double v[3] = {xyz[0], xyz[1], xyz[2]};
        ASSERT_TRUE(datum.TransformDatumCore(3, v[0], v[1], v[2]));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], plain[i], i < 2 ? 1e-12 : 1e-6);
        ASSERT_TRUE(datum.TransformDatumCore(2, v[0], v[1], v[2]));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], xyz[i], 1e-5);
    }
}

TEST_F(CDatumTest, HorizontalOnlyResidualsLowerTheHeightByTheMean) {
    ASSERT_EQ(Open({{L"S_1_1", AreaWithResiduals(1, true, false)}}), 0);
    double xyz[3], plain[3];
    LocalPoint(50.0125, 8.0125, 200, xyz, plain);
    double v[3] = {xyz[0], xyz[1], xyz[2]};
    ASSERT_TRUE(datum.TransformDatumCore(3, v[0], v[1], v[2]));
    EXPECT_NEAR(v[2], plain[2] - 0.75, 1e-6);
    EXPECT_GT(std::fabs(v[0] - plain[0]), 0.1 * kArcSec);
}

TEST_F(CDatumTest, ResidualRemovalUndoesTheirApplication) {
    for (int code : {RTCM_INTERP_BILINEAR, RTCM_INTERP_CUBIC, RTCM_INTERP_QUADRATIC}) {
        TRtcmDatumAreaValues v = AreaWithResiduals(2, true, true);
        v.horInterpolation = static_cast<int8_t>(code);
        v.vertInterpolation = static_cast<int8_t>(code);
        const CZulString title = CZulString(L"Code") + CZulString(std::to_wstring(code).c_str());
        ASSERT_EQ(Open({{L"S_1_1", v}}, title), 0);
        double xyz[3], plain[3];
        LocalPoint(50.0140, 8.0110, 300, xyz, plain);
        double g[3] = {xyz[0], xyz[1], xyz[2]};
        ASSERT_TRUE(datum.TransformDatumCore(3, g[0], g[1], g[2])) << code;
        EXPECT_GT(std::fabs(g[1] - plain[1]), 0.05 * kArcSec) << code;
        double lat = g[0], lon = g[1], h = g[2];
        ASSERT_TRUE(datum.RemoveResiduals(lat, lon, h)) << code;
        EXPECT_NEAR(lat, plain[0], 1e-9) << code;
        EXPECT_NEAR(lon, plain[1], 1e-9) << code;
        // Back to Cartesian: the iteration stops at 1e-9 rad, some millimetres.
        ASSERT_TRUE(datum.TransformDatumCore(2, g[0], g[1], g[2])) << code;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(g[i], xyz[i], 0.01) << code;
    }
}

TEST_F(CDatumTest, AnUnusableResidualFailsTheTransformation) {
    struct Case {
        const char* what;
        bool hor, vert;
        bool missingHeight, missingLat;
    };
    const Case cases[] = {
        {"height missing, both applied", true, true, true, false},
        {"latitude missing, both applied", true, true, false, true},
        {"height missing, only height applied", false, true, true, false},
        {"latitude missing, only horizontal applied", true, false, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        TRtcmDatumAreaValues v = AreaWithResiduals(2, c.hor, c.vert);
        v.horInterpolation = v.vertInterpolation = RTCM_INTERP_QUADRATIC;
        for (int i = 0; i < 16; ++i) {
            if (c.missingHeight) v.heightResiduals[i] = kMissingResidual;
            if (c.missingLat) v.latResiduals[i] = kMissingResidual;
        }
        const CZulString title = CZulString(L"Missing") + CZulString(std::to_wstring(n++).c_str());
        ASSERT_EQ(Open({{L"S_1_1", v}}, title), 0);
        double xyz[3], local[3];
        LocalPoint(50.0125, 8.0125, 200, xyz, local);
        double g[3] = {xyz[0], xyz[1], xyz[2]};
        EXPECT_FALSE(datum.TransformDatumCore(3, g[0], g[1], g[2])) << c.what;
        const double before[3] = {local[0], local[1], local[2]};
        EXPECT_FALSE(datum.ApplyResiduals(local[0], local[1], local[2], 0.0)) << c.what;
        EXPECT_FALSE(datum.RemoveResiduals(local[0], local[1], local[2])) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(local[i], before[i]) << c.what;
    }
}
