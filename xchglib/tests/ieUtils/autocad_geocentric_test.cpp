#include <gtest/gtest.h>

#include <cmath>

#include "baseutil/zul_trace.h"
#include "xchg_test_util.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieUtils/IEAutoCADUtils.h"
#include "xchglib/ieUtils/IEGeocentric.h"

TEST(AutoCADUtils, ValidNames) {
    const CIEAutoCADUtils utils;
    struct Case {
        int kind;
        const wchar_t* name;
        bool check;
        const wchar_t* out;
    } cases[] = {
        {ACAD_NAME_LAYER, L"A<B>C", true, L"A_B_C"},
        {ACAD_NAME_LAYER, L"A:B", true, L"A_B"},
        {ACAD_NAME_BLOCK, L"A:B", true, L"A:B"},
        {ACAD_NAME_BLOCK, L"A B.C", true, L"A_B_C"},
        {ACAD_NAME_BLOCK, L"a-b_c\t\"x\"=", true, L"a-b_c__x__"},
        {ACAD_NAME_BLOCK, L"", true, L"0"},
        {ACAD_NAME_BLOCK, L"", false, L""},
        {ACAD_NAME_LAYER, L"a b", false, L"a b"},
        {ACAD_NAME_TEXT, L"<a b>", true, L"<a b>"},
    };
    for (const Case& c : cases) {
        CZulString out;
        EXPECT_EQ(utils.MakeValidName(out, c.kind, c.name, c.check), CZulString(c.out)) << c.name;
    }
    CZulString out;
    EXPECT_EQ(utils.MakeValidBlockName(out, L"x y"), CZulString(L"x_y"));

    zul_trace::CLogCapture log;
    EXPECT_EQ(utils.MakeValidName(out, 7, L"a b", true), CZulString(L"a b"));
    EXPECT_EQ(xchgtest::Checks(log, L"IEAutoCADUtils"), 1u);
}

TEST(AutoCADUtils, LineTypesAndWeights) {
    const CIEAutoCADUtils utils;
    CZulString name;
    const wchar_t* names[] = {L"Continuous", L"DASHED", L"DOTTED", L"DASHDOTTED", L"DASHDOTDOTTED", L"Continuous"};
    for (int type = 0; type < 6; ++type) EXPECT_EQ(utils.GetLineTypeName(name, type), CZulString(names[type]));
    EXPECT_EQ(utils.GetLineTypeByName(L"dashed"), 1);
    EXPECT_EQ(utils.GetLineTypeByName(L"DashDotDotted"), 4);
    EXPECT_EQ(utils.GetLineTypeByName(L"Hidden"), 0);

    const std::pair<double, int> weights[] = {{-5, 1}, {0, 1},   {30, 1},    {30.5, 2}, {60, 2},
                                              {90, 3}, {106, 4}, {106.5, 5}, {211, 5}};
    for (const auto& w : weights) EXPECT_EQ(utils.LineWeightToWidth(w.first), w.second) << w.first;
    const int lineweights[] = {30, 30, 60, 90, 106, 140, 200, 200};
    for (int width = 0; width < 8; ++width) EXPECT_EQ(utils.WidthToLineWeight(width), lineweights[width]) << width;
    EXPECT_EQ(utils.WidthToLineWeight(-3), 30);
}

TEST(AutoCADUtils, PaletteColours) {
    const CIEAutoCADUtils utils;
    ASSERT_EQ(utils.GetPalette().size(), 256u);
    EXPECT_EQ(utils.ColorToIndex(0x0000FF), 1);   // red: the first of 1 and 10
    EXPECT_EQ(utils.ColorToIndex(0x000000), 250); // black never gives 0
    EXPECT_EQ(utils.ColorToIndex(0x0A0A0A), 250);
    EXPECT_EQ(utils.ColorToIndex(0xFFFFFF), 254);
    EXPECT_EQ(utils.ColorToIndex(0x667FCC), 23); // 204 127 102
    EXPECT_EQ(utils.IndexToColor(7), 0u);
    EXPECT_EQ(utils.IndexToColor(256), 0u);
    EXPECT_EQ(utils.IndexToColor(-1), 0u);
    EXPECT_EQ(utils.IndexToColor(23), 0x667FCCu);
    EXPECT_EQ(utils.IndexToColor(253), 0xADADADu);
    for (int index = 1; index < 250; ++index) {
        if (index == 7) continue;
        const int back = utils.ColorToIndex(utils.IndexToColor(index));
        EXPECT_EQ(utils.IndexToColor(back), utils.IndexToColor(index)) << index;
    }
}

TEST(AutoCADUtils, HeaderUnits) {
    zul_trace::CLogCapture log;
    CIEAutoCADUtils utils;
    const std::pair<int, int> angles[] = {{0, 3}, {1, 2}, {2, 0}, {3, 0}, {4, 1}};
    for (const auto& a : angles) {
        utils.SetAngleUnits(a.first);
        EXPECT_EQ(utils.GetAUNITS(), a.second) << a.first;
    }
    utils.SetAngleUnits(2);
    EXPECT_EQ(utils.GetAngleUnits(), 3);
    const std::pair<int, int> aunits[] = {{0, 3}, {1, 4}, {2, 1}, {3, 0}};
    for (const auto& a : aunits) {
        utils.SetAngleUnitsFromAUNITS(a.first);
        EXPECT_EQ(utils.GetAngleUnits(), a.second) << a.first;
    }
    utils.SetAngleUnitsFromAUNITS(4);
    EXPECT_EQ(utils.GetAngleUnits(), 0);
    EXPECT_EQ(xchgtest::Checks(log, L"IEAutoCADUtils"), 1u);

    // A job in international feet and inches writes feet and reads them back as feet.
    utils.SetDistanceUnits(4);
    EXPECT_EQ(utils.GetDistanceUnits(), 2);
    EXPECT_EQ(utils.GetINSUNITS(), 2);
    utils.SetDistanceUnitsFromINSUNITS(2, 4);
    EXPECT_EQ(utils.GetDistanceUnits(), 2);
    utils.SetDistanceUnitsFromINSUNITS(2, 0);
    EXPECT_EQ(utils.GetDistanceUnits(), 1);
    utils.SetDistanceUnitsFromINSUNITS(0, 3);
    EXPECT_EQ(utils.GetDistanceUnits(), 1);

    for (int code = 1; code <= 20; ++code) {
        utils.SetDistanceUnitsFromINSUNITS(code, 2);
        EXPECT_EQ(utils.GetINSUNITS(), code) << code;
    }
    utils.SetDistanceUnitsFromINSUNITS(21, 0);
    EXPECT_EQ(utils.GetDistanceUnits(), 1); // the US survey foot
    utils.SetDistanceUnitsFromINSUNITS(23, 0);
    EXPECT_EQ(utils.GetDistanceUnits(), 15);
    EXPECT_EQ(utils.GetINSUNITS(), 23);
    utils.SetDistanceUnits(26);
    EXPECT_EQ(utils.GetINSUNITS(), 6);
    EXPECT_EQ(xchgtest::Checks(log, L"IEAutoCADUtils"), 1u);

    utils.SetDistanceUnitsFromINSUNITS(22, 0);
    EXPECT_EQ(utils.GetDistanceUnits(), 26);
    utils.SetDistanceUnitsFromINSUNITS(99, 0);
    EXPECT_EQ(xchgtest::Checks(log, L"IEAutoCADUtils"), 3u);
    utils.SetDistanceUnits(5);
    EXPECT_EQ(utils.GetINSUNITS(), 6);
    EXPECT_EQ(xchgtest::Checks(log, L"IEAutoCADUtils"), 4u);

    const CIEAutoCADUtils copy(utils);
    EXPECT_EQ(copy.GetDistanceUnits(), 5);
    EXPECT_EQ(copy.GetPalette().size(), 256u);
}

TEST(AutoCADUtils, ObjectToWorldCoordinates) {
    const CIEAutoCADUtils utils;
    double x = 0, y = 0, z = 0;
    utils.OcsToWcs(1, 2, 3, 0, 0, 1, x, y, z);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_DOUBLE_EQ(z, 3);
    utils.OcsToWcs(1, 2, 3, 0, 0, -1, x, y, z);
    EXPECT_DOUBLE_EQ(x, -1);
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_DOUBLE_EQ(z, -3);
    // Normal along X: the object's x runs along world Y, its y along world Z.
    utils.OcsToWcs(1, 2, 3, 1, 0, 0, x, y, z);
    EXPECT_NEAR(x, 3, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);
    EXPECT_NEAR(z, 2, 1e-15);
}

TEST(GeocentricWGS84, ConversionsAndRefusals) {
    CIEPosition3D out(-1, -1, -1);
    EXPECT_FALSE(GeodeticToGeocentricWGS84(CIEPosition3D(0, 0, 0), out));
    EXPECT_FALSE(GeodeticToGeocentricWGS84(CIEPosition3D(0.5, 0.5, 2.2250738585072014e-308), out));
    EXPECT_EQ(out.x, -1.0);
    ASSERT_TRUE(GeodeticToGeocentricWGS84(CIEPosition3D(0, 0, 1), out));
    EXPECT_DOUBLE_EQ(out.x, 6378138.0);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(out.z, 0.0);

    CIEPosition3D back(-1, -1, -1);
    EXPECT_FALSE(GeocentricToGeodeticWGS84(CIEPosition3D(0, 0, 0), back, 5e-11));
    EXPECT_EQ(back.x, -1.0);

    const CIEPosition3D start(0.8, 0.3, 100.0);
    CIEPosition3D xyz;
    ASSERT_TRUE(GeodeticToGeocentricWGS84(start, xyz));
    ASSERT_TRUE(GeocentricToGeodeticWGS84(xyz, back, 5e-11));
    EXPECT_NEAR(back.x, 0.8, 5e-11);
    EXPECT_NEAR(back.y, 0.3, 1e-15);
    EXPECT_NEAR(back.z, 100.0, 1e-6);

    // Above 80 degrees the height comes through the sine.
    const CIEPosition3D polar(85.0 * M_PI / 180.0, -1.0, 2500.0);
    ASSERT_TRUE(GeodeticToGeocentricWGS84(polar, xyz));
    ASSERT_TRUE(GeocentricToGeodeticWGS84(xyz, back, 5e-11));
    EXPECT_NEAR(back.x, polar.x, 5e-11);
    EXPECT_NEAR(back.z, 2500.0, 1e-6);

    back = CIEPosition3D(-1, -1, -1);
    EXPECT_FALSE(GeocentricToGeodeticWGS84(xyz, back, -1.0));
    EXPECT_EQ(back.x, -1.0);

    double n = 0, m = 0;
    GetRadiiOfCurvatureWGS84(0.0, n, m);
    EXPECT_DOUBLE_EQ(n, 6378137.0);
    EXPECT_DOUBLE_EQ(m, 6378137.0 * 0.99330562000986);
}
