#include <gtest/gtest.h>

#include "xchglib/ieUtils/IEUtils.h"

TEST(IEUtilsUnits, MetersToAndFromUnits) {
    struct Case {
        int unit;
        double toMeters; // meters in one unit
    } cases[] = {
        {0, 1.0},     {26, 1.0},   {5, 20.116840233680467}, {6, 20.1168}, {7, 1609.344}, {9, 0.001}, {14, 0.9144},
        {15, 0.9144}, {2, 0.3048}, {1, 1200.0 / 3937.0},    {99, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(IEUtils::ToMeters(1.0, c.unit), c.toMeters) << c.unit;
        EXPECT_NEAR(IEUtils::FromMeters(c.toMeters, c.unit), 1.0, 1e-12) << c.unit;
    }
    EXPECT_EQ(IEUtils::FromMeters(1.0, 17), 999999999.9999999);
    for (int unit : {0, 1, 3, 5, 17, 25}) {
        EXPECT_EQ(IEUtils::FromMeters(kIEUndefinedValue, unit), kIEUndefinedValue);
        EXPECT_EQ(IEUtils::ToMeters(kIEUndefinedValue, unit), kIEUndefinedValue);
    }
}

TEST(IEUtilsUnits, FeetAndInchesArePackedFeetDotInches) {
    // 5 ft 6 in in international feet.
    const double meters = 5.5 * 0.3048;
    EXPECT_NEAR(IEUtils::FromMeters(meters, 4), 5.06, 1e-12);
    EXPECT_NEAR(IEUtils::ToMeters(5.06, 4), meters, 1e-12);
    EXPECT_NEAR(IEUtils::ToMeters(-5.06, 4), -meters, 1e-12);
}

TEST(IEUtilsUnits, DistanceText) {
    CZulString out;
    EXPECT_EQ(IEUtils::DistanceToString(out, 9, 1.2345, 1), CZulString(L"1234.5"));
    EXPECT_EQ(IEUtils::DistanceToString(out, 0, 2.0, 3), CZulString(L"2.000"));
    EXPECT_EQ(IEUtils::DoubleToString(out, 0.1, -1), CZulString(L"0.1"));
    EXPECT_EQ(IEUtils::IntToString(out, -12), CZulString(L"-12"));
}

TEST(IEUtilsAngles, ToAndFromDegrees) {
    EXPECT_DOUBLE_EQ(IEUtils::ToDegrees(3.14159265358979323846, 0), 180.0);
    EXPECT_DOUBLE_EQ(IEUtils::ToDegrees(100.0, 1), 90.0);
    EXPECT_DOUBLE_EQ(IEUtils::ToDegrees(12.3, 4), 12.5);
    EXPECT_EQ(IEUtils::ToDegrees(12.3, 3), 12.3);
    EXPECT_EQ(IEUtils::ToDegrees(kIEUndefinedValue, 0), kIEUndefinedValue);
    EXPECT_DOUBLE_EQ(IEUtils::FromDegrees(1, 90.0, 0), 100.0);
    EXPECT_NEAR(IEUtils::FromDegrees(4, 12.5, 4), 12.3, 1e-12);
}

TEST(IEUtilsAngles, TextForms) {
    struct Case {
        int form;
        double degrees;
        int decimals, hemisphere;
        const wchar_t* text;
    } cases[] = {
        {0, 12.5, 3, 0, L"12.500"},
        {1, 12.5, 4, 0, L"12.3000"},
        {2, 12.5, -1, 0, L"123000.00000"},
        {3, 12.5, -1, 0, L"12 30 00.00000"},
        {4, 12.5, -1, 0, L"123000"},
        {5, 0.00005, -1, 0, L"0.000"},
        {6, 12.5, -1, 1,
         L"12\xB0"
         L"30'00.00000\"N"},
        {6, -12.5, -1, 2,
         L"12\xB0"
         L"30'00.00000\"W"},
        {6, -12.5, -1, 0,
         L"-12\xB0"
         L"30'00.00000\""},
        {7, 12.5, -1, 0, L""},
    };
    for (const auto& c : cases) {
        CZulString out = L"junk";
        EXPECT_EQ(IEUtils::AngleToString(out, c.form, c.degrees, c.decimals, c.hemisphere), CZulString(c.text))
            << c.form;
    }
}

TEST(IEUtilsText, IntegerTextsColoursAndKinds) {
    EXPECT_TRUE(IEUtils::IsValidIntegerText(L"-12"));
    EXPECT_FALSE(IEUtils::IsValidIntegerText(L"1-2"));
    EXPECT_FALSE(IEUtils::IsValidIntegerText(L""));
    EXPECT_FALSE(IEUtils::IsValidIntegerText(CZulString(L'1', 41)));
    EXPECT_TRUE(IEUtils::IsValidIntegerText(CZulString(L'1', 40)));
    CZulString out;
    EXPECT_EQ(IEUtils::ColorToHtml(out, 0x00804020u), CZulString(L"#204080"));
    EXPECT_EQ(IEUtils::BitOf(5), 32u);
    EXPECT_EQ(IEUtils::BitOf(64), 0u);
    EXPECT_EQ(IEUtils::ZeroIfTiny(-0.00009), 0.0);
    EXPECT_EQ(IEUtils::ZeroIfTiny(0.0001), 0.0001);
}

TEST(IEUtilsUnits, MicroinchesAreMillionthsOfAnInchAndMilsThousandths) {
    EXPECT_DOUBLE_EQ(IEUtils::ToMeters(1.0, 12), 2.54e-8);
    EXPECT_DOUBLE_EQ(IEUtils::FromMeters(1.0, 12), 39370078.74015748);
    EXPECT_DOUBLE_EQ(IEUtils::ToMeters(1.0, 13), 2.54e-05);
    EXPECT_DOUBLE_EQ(IEUtils::FromMeters(1.0, 13), 39370.07874015748);
    EXPECT_NEAR(IEUtils::ToMeters(IEUtils::FromMeters(0.0254, 12), 12), 0.0254, 1e-15);
    EXPECT_EQ(IEUtils::ToMeters(1.0, 5), 20.116840233680467);
}

TEST(IEUtilsText, ExponentForm) {
    struct Case {
        double value;
        const wchar_t* text;
    } cases[] = {
        {0.03125, L"0.31250000000000000E-01"},    {0.5, L"0.50000000000000000E+00"}, {-0.5, L"-.50000000000000000E+00"},
        {123.456, L"0.12345600000000000E+03"},    {0.0, L"0.00000000000000000E+00"}, {1.0, L"0.10000000000000000E+01"},
        {-2.5e-120, L"-.25000000000000000E-119"},
    };
    for (const auto& c : cases) {
        CZulString out;
        EXPECT_TRUE(IEUtils::DoubleToExponentString(c.value, out)) << c.value;
        EXPECT_EQ(out, CZulString(c.text)) << c.value;
    }
}
