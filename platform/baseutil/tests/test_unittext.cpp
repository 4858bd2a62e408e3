#include "baseutil/zul_unittext.h"

#include <gtest/gtest.h>

#include <string>

using zul_text::CZulString;

TEST(UnitText, AngleTexts) {
    struct Case {
        CZulString got;
        const wchar_t* want;
    };
    const Case cases[] = {
        {zul_util::FormatDmsText(12.30155, 1, 1), L"12\u00B030'15.5\""},
        {zul_util::FormatDmsText(12.30155, 1, 0), L"12.30155"},
        {zul_util::FormatDmsText(-0.0001, 0, 1), L"-0\u00B000'01\""},
        {zul_util::FormatDmsText(-0.00001, 0, 1), L"0\u00B000'00\""}, // rounds to zero: no sign
        {zul_util::FormatDmsText(359.595999, 2, 1), L"359\u00B059'59.99\""},
        {zul_util::FormatDmsText(1e30, 0, 1), L"1000000000000000019884624838656.0000"},
        {zul_util::FormatDegreesText(45.5, 3, 1), L"45.500\u00B0"},
        {zul_util::FormatDegreesText(45.5, 0, 0), L"46"},
        {zul_util::FormatDegMinText(12.3025, 0, 1), L"12\u00B030.25'"},
        {zul_util::FormatDegMinText(-1.305, 1, 1), L"-1\u00B030.500'"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.got.c_str()), c.want);
}

TEST(UnitText, AngleParser) {
    struct Case {
        const wchar_t* text;
        int unit;
        bool ok;
        double degrees;
    };
    const Case cases[] = {
        {L"12.3015", 3, true, 12.0 + 30.0 / 60 + 15.0 / 3600},
        {L"12.3", 5, true, 12.5}, // short fraction: 30 minutes
        {L"12.30155", 3, true, 12.0 + 30.0 / 60 + 15.5 / 3600},
        {L"12:30:15.5", 3, true, 12.0 + 30.0 / 60 + 15.5 / 3600},
        {L"+12\u00B030'", 5, true, 12.5},
        {L" -0.0030 ", 3, true, -30.0 / 3600},
        {L"12.5 30", 3, false, 0.0}, // decimals only in the last field
        {L"12 30 15 1", 3, false, 0.0},
        {L"12.3025", 6, true, 12.0 + 30.25 / 60},
        {L"12:30.25", 6, true, 12.0 + 30.25 / 60},
        {L"12 60", 6, false, 0.0},
        {L"45.5\u00B0", 4, true, 45.5},
        {L"1e3", 4, false, 0.0},
        {L"", 4, false, 0.0},
        {L"-", 3, false, 0.0},
        {L"12.3015", 1, false, 0.0}, // not an angle text unit
    };
    for (const auto& c : cases) {
        double d = -99.0;
        EXPECT_EQ(zul_util::ParseAngleText(c.text, c.unit, 0, &d), c.ok) << c.text;
        EXPECT_NEAR(d, c.ok ? c.degrees : -99.0, 1e-12) << c.text;
    }
}

TEST(UnitText, HemispheresAndShapes) {
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* rest;
        bool negative;
    };
    const Case cases[] = {
        {L"45.5N", true, L"45.5", false}, {L" s 45.5 ", true, L"45.5", true}, {L"45.5", true, L"45.5", false},
        {L"4N5", false, L"", false},      {L"N45S", false, L"", false},       {L"S", false, L"", false},
    };
    for (const auto& c : cases) {
        CZulString rest(L"");
        bool negative = false;
        EXPECT_EQ(zul_util::SplitHemisphere(c.text, L"NnSs", L"Ss", &rest, &negative), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::wstring(rest.c_str()), c.rest);
            EXPECT_EQ(negative, c.negative);
        }
    }
    EXPECT_TRUE(zul_util::IsSignedDecimalText(L"-12.5"));
    EXPECT_FALSE(zul_util::IsSignedDecimalText(L"12 30"));
    EXPECT_TRUE(zul_util::IsDegMinText(L"12 30.5"));
    EXPECT_FALSE(zul_util::IsDegMinText(L"12.305"));
    EXPECT_FALSE(zul_util::IsDegMinText(L"12 30 15"));
}
