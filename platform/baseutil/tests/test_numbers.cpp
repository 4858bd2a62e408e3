#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

#include "baseutil/zul_numbers.h"
#include "comma_locale.h"

using namespace zul_util;
using zul_text::CZulString;

TEST(ZulNumbers, StrToIntTable) {
    struct {
        const wchar_t* text;
        bool ok;
        int value;
    } cases[] = {
        {L"0", true, 0},
        {L"42", true, 42},
        {L"-42", true, -42},
        {L"+7", true, 7},
        {L"  12 \t", true, 12},
        {L"007", true, 7},
        {L"2147483647", true, 2147483647},
        {L"-2147483648", true, -2147483647 - 1},
        {L"2147483648", false, 0},
        {L"-2147483649", false, 0},
        {L"99999999999999999999999", false, 0},
        {L"", false, 0},
        {L"   ", false, 0},
        {L"-", false, 0},
        {L"+", false, 0},
        {L"12abc", false, 0},
        {L"abc", false, 0},
        {L"1 2", false, 0},
        {L"1.5", false, 0},
        {L"0x10", false, 0},
        {L"--1", false, 0},
        {L"\uFF11", false, 0},
    };
    for (const auto& c : cases) {
        int v = -999;
        EXPECT_EQ(c.ok, StrToInt(c.text, &v)) << c.text;
        EXPECT_EQ(c.ok ? c.value : -999, v) << c.text; // untouched on failure
        int r = -999;
        EXPECT_EQ(c.ok, StrToInt(c.text, r)) << c.text;
    }
    int v = 5;
    EXPECT_FALSE(StrToInt(static_cast<const wchar_t*>(nullptr), &v));
    EXPECT_FALSE(StrToInt(L"1", static_cast<int*>(nullptr)));
    EXPECT_TRUE(StrToInt("-17", v));
    EXPECT_EQ(-17, v);
    int64_t big = 0;
    EXPECT_TRUE(StrToInt64(L"-9223372036854775808", big));
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), big);
    EXPECT_FALSE(StrToInt64(L"9223372036854775808", big));
}

TEST(ZulNumbers, StrToUIntTable) {
    struct {
        const wchar_t* text;
        bool ok;
        unsigned value;
    } cases[] = {
        {L"0", true, 0},           {L"4294967295", true, 4294967295u},
        {L"+3", true, 3},          {L" 8 ", true, 8},
        {L"4294967296", false, 0}, {L"-1", false, 0},
        {L"-0", false, 0},         {L"", false, 0},
        {L"1e3", false, 0},
    };
    for (const auto& c : cases) {
        unsigned v = 77;
        EXPECT_EQ(c.ok, StrToUInt(c.text, &v)) << c.text;
        EXPECT_EQ(c.ok ? c.value : 77u, v) << c.text;
    }
    unsigned n = 0;
    EXPECT_TRUE(StrToUInt("123", n));
    EXPECT_EQ(123u, n);
    uint64_t u = 0;
    EXPECT_TRUE(StrToUInt64(L"18446744073709551615", u));
    EXPECT_FALSE(StrToUInt64(L"18446744073709551616", u));
}

TEST(ZulNumbers, StrToDoubleTable) {
    struct {
        const wchar_t* text;
        bool ok;
        double value;
    } cases[] = {
        {L"1.5", true, 1.5},
        {L"-0.25", true, -0.25},
        {L"+2", true, 2},
        {L".5", true, 0.5},
        {L"5.", true, 5},
        {L"1e3", true, 1000},
        {L"1.5E-2", true, 0.015},
        {L" 3.25\t", true, 3.25},
        {L"0", true, 0},
        {L"4.9406564584124654e-324", true, 4.9406564584124654e-324}, // subnormal "no value" marker
        {L"1e-400", true, 0.0},
        {L"1e400", false, 0},
        {L"", false, 0},
        {L".", false, 0},
        {L"-", false, 0},
        {L"e5", false, 0},
        {L"1e", false, 0},
        {L"1,5", false, 0},
        {L"1.5m", false, 0},
        {L"nan", false, 0},
        {L"inf", false, 0},
        {L"0x1p3", false, 0},
        {L"1.2.3", false, 0},
    };
    for (const auto& c : cases) {
        double v = -1234.5;
        EXPECT_EQ(c.ok, StrToDouble(c.text, &v)) << c.text;
        if (c.ok) EXPECT_EQ(c.value, v) << c.text;
        else EXPECT_EQ(-1234.5, v) << c.text;
    }
    double d = 0;
    EXPECT_TRUE(StrToDouble("2.5", d));
    EXPECT_EQ(2.5, d);
    EXPECT_FALSE(StrToDouble(static_cast<const char*>(nullptr), d));
}

TEST(ZulNumbers, TextsFromNumbers) {
    EXPECT_EQ(L"-2147483648", IntToStr(std::numeric_limits<int>::min()));
    EXPECT_EQ(L"4294967295", UIntToStr(4294967295u));
    EXPECT_EQ(L"-9223372036854775808", Int64ToStr(std::numeric_limits<int64_t>::min()));
    struct {
        double v;
        const wchar_t* want;
    } shortest[] = {{0.1, L"0.1"},
                    {1.0, L"1"},
                    {-2.5, L"-2.5"},
                    {0.0, L"0"},
                    {1e20, L"1e+20"},
                    {123456.789, L"123456.789"},
                    {1.0 / 3.0, L"0.3333333333333333"}};
    for (const auto& c : shortest) EXPECT_EQ(c.want, DoubleToStr(c.v));
    // The shortest text reads back to the same double, subnormals included.
    for (double v : {0.1, 1.0 / 3.0, 4.9406564584124654e-324, 1.7976931348623157e308, -123.456e-7}) {
        double back = 0;
        ASSERT_TRUE(StrToDouble(DoubleToStr(v).c_str(), back)) << DoubleToStr(v).c_str();
        EXPECT_EQ(v, back);
    }
    struct {
        double v;
        int dec;
        const wchar_t* want;
    } fixed[] = {
        {1.5, 3, L"1.500"}, {2.0, 0, L"2"}, {-0.125, 2, L"-0.12"}, {1234.5678, 1, L"1234.6"}, {0.1, -1, L"0.1"}};
    for (const auto& c : fixed) EXPECT_EQ(c.want, DoubleToStr(c.v, c.dec)) << c.v;
    EXPECT_EQ(502, DoubleToStr(1.0, 500).GetLength());
    // No sign on a shown zero.
    EXPECT_EQ(L"0", DoubleToStr(-0.0));
    EXPECT_EQ(L"0.000", DoubleToStr(-0.0001, 3));
    EXPECT_EQ(L"-0.001", DoubleToStr(-0.0009, 3));
    EXPECT_EQ(L"-0.5", DoubleToStr(-0.5, -1));
    EXPECT_FALSE(std::signbit(Round(-0.0001, 3)));
    EXPECT_EQ(L"7.5", NumberToDisplayStr(7.5, 1, 1));
    EXPECT_EQ(L"8.0", NumberToDisplayStr(8.0, 1, 1));
    EXPECT_EQ(L"8", NumberToDisplayStr(8.0, 1, 0));
    EXPECT_EQ(L"8.25", NumberToDisplayStr(8.25, 3, 0));
    EXPECT_EQ(L"80", NumberToDisplayStr(80.0, 2, 0));
}

TEST(ZulNumbers, TextsIgnoreProcessLocale) {
    baseutil_test::CCommaLocale comma;
    if (!comma.ok()) GTEST_SKIP() << "no decimal-comma locale can be had here";
    EXPECT_EQ(L"1.50", DoubleToStr(1.5, 2));
    EXPECT_EQ(L"0.1", DoubleToStr(0.1));
    double v = 0;
    EXPECT_TRUE(StrToDouble(L"1.25", v));
    EXPECT_EQ(1.25, v);
    EXPECT_FALSE(StrToDouble(L"1,25", v));
    EXPECT_EQ(1.01, Round(1.005, 2));
}

TEST(ZulNumbers, RoundHalvesAwayFromZero) {
    struct {
        double v;
        int dec;
        double want;
    } cases[] = {
        {1.005, 2, 1.01},      {2.675, 2, 2.68}, {-2.675, 2, -2.68}, {0.5, 0, 1},
        {-0.5, 0, -1},         {1.4999, 0, 1},   {2.5, 0, 3},        {1234.5678, 1, 1234.6},
        {1234.5678, -2, 1200}, {1250, -2, 1300}, {0.0004, 3, 0},     {0.0005, 3, 0.001},
        {9.995, 2, 10},        {99.9, -3, 0},    {1e-20, 3, 0},      {123.456, 20, 123.456},
        {1e300, 2, 1e300},     {0, 3, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, Round(c.v, c.dec)) << c.v << " @" << c.dec;
    EXPECT_TRUE(std::isnan(Round(std::nan(""), 2)));
    EXPECT_TRUE(std::isinf(Round(-INFINITY, 2)));
}

TEST(ZulNumbers, IncrementNameTable) {
    struct {
        const wchar_t* name;
        int step;
        const wchar_t* want;
    } cases[] = {
        {L"PT009", 1, L"PT010"},
        {L"A9", 1, L"A10"},
        {L"7", 1, L"8"},
        {L"Line-1", 1, L"Line-2"},
        {L"A", 1, L"A1"},
        {L"", 1, L"1"},
        {L"S_", 1, L"S_1"},
        {L"P099", 1, L"P100"},
        {L"P999", 1, L"P1000"},
        {L"X10", 5, L"X15"},
        {L"X10", -3, L"X7"},
        {L"X010", -3, L"X007"},
        {L"X10", 0, L"X10"},
        {L"1.9", 1, L"1.10"},
        {L"A0", 1, L"A1"},
        {L"00", 1, L"01"},
        {L"N99999999999999999999", 1, L"N100000000000000000000"},
        {L"Ж5", 1, L"Ж6"},
    };
    for (const auto& c : cases) {
        CZulString n(c.name);
        EXPECT_TRUE(IncrementName(n, c.step)) << c.name;
        EXPECT_EQ(c.want, n) << c.name;
    }
    CZulString low(L"B2");
    EXPECT_FALSE(IncrementName(low, -3));
    EXPECT_EQ(L"B2", low);
    // Repeated raising walks through new names.
    CZulString walk(L"P8");
    std::vector<CZulString> seen;
    for (int i = 0; i < 5; ++i) {
        IncrementName(walk);
        seen.push_back(walk);
    }
    EXPECT_EQ((std::vector<CZulString>{L"P9", L"P10", L"P11", L"P12", L"P13"}), seen);
}

TEST(ZulNumbers, IsInListAndNormalize) {
    const std::vector<CZulString> names = {L"Road 1", L"Ramp"};
    EXPECT_TRUE(IsInList(CZulString(L"Ramp"), names));
    EXPECT_FALSE(IsInList(CZulString(L"ramp"), names));
    EXPECT_FALSE(IsInList(CZulString(L""), std::vector<CZulString>{}));
    EXPECT_EQ(L"-12.5", NormalizeNumberText(CZulString(L"  \u221212.5\u00A0")));
    EXPECT_EQ(L"1+050.25", NormalizeNumberText(CZulString(L"\uFF11\uFF0B050.25")));
    EXPECT_EQ(L"P1,P2", NormalizeNumberText(CZulString(L"P1,P2")));
    double v = 0;
    EXPECT_TRUE(StrToDouble(NormalizeNumberText(CZulString(L"\u2212 0.5")).c_str(), v) == false);
    EXPECT_TRUE(StrToDouble(NormalizeNumberText(CZulString(L"\u22120.5")).c_str(), v));
    EXPECT_EQ(-0.5, v);
}
