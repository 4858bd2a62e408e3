// Fixed names and texts of the job history.
#include <gtest/gtest.h>

#include "jobstore/core/EnumNames.h"

using zul_text::CZulString;
using namespace ts_types_repr;
using namespace zul_jobhistory;

TEST(EnumNames, KnownValuesGiveTheirNamesOthersTheirNumber) {
    struct Case {
        CZulString (*fn)(int);
        int value;
        const wchar_t* expected;
    } cases[] = {
        {PointTypeName, 15, L"EPntCheckPoint"},
        {PointTypeName, 20, L"EPntTypeTsEdgeExraction"},
        {PointTypeName, 28, L"28"},
        {PointTypeName, -3, L"-3"},
        {RawMeasTypeName, 0, L"0"},
        {RawMeasTypeName, 33, L"33"},
        {RawMeasTypeName, 36, L"ERawMeasShotTwoDistOffset"},
        {OffsetKindName, -3, L"-3"},
        {OffsetKindName, -8, L"e_cornermeas"},
        {GnssSolutionName, 5, L"5"},
        {GnssSolutionName, 142, L"ST_DEGRADED_FLOAT_LUMORA"},
        {AttrTypeName, 5, L"EAttrTypeBool"},
        {DlShotTypeName, 4, L"EDlShotTypeStakedSS"},
        {TsShotRoleName, 4, L"e_BSCHECK"},
        {TsMeasKindName, 7, L"e_HdVd"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.value), CZulString(c.expected)) << c.value;
}

TEST(HistoryTexts, PrecisionsUnitsAndStakeTypes) {
    EXPECT_EQ(LinearPrecisionText(3, 3), CZulString(L"1/32"));
    EXPECT_EQ(LinearPrecisionText(3, 0), CZulString(L"0.123"));
    EXPECT_EQ(LinearPrecisionText(7, 4), CZulString(L"0.1234567"));
    EXPECT_EQ(AngularPrecisionText(0, 3), CZulString(L"0°00'00"));
    EXPECT_EQ(AngularPrecisionText(2, 3), CZulString(L"0°00'00.12"));
    EXPECT_EQ(AngularPrecisionText(0, 1), CZulString(L"0"));
    EXPECT_EQ(AngularPrecisionText(11, 1), CZulString(L"No Precision was found."));
    EXPECT_EQ(LinearPrecisionText(11, 0), CZulString(L"No Precision was found."));
    EXPECT_EQ(VolumeUnitName(2), CZulString(L"Cubic Feet"));
    EXPECT_EQ(VolumeUnitName(9), CZulString(L"Cubic IYards"));
    EXPECT_EQ(VolumeUnitName(7), CZulString());
    EXPECT_EQ(AreaUnitName(5), CZulString(L"US Chain"));
    EXPECT_EQ(NezName(5), CZulString(L"YZX"));
    EXPECT_EQ(AzimuthTypeName(4), CZulString());
    EXPECT_EQ(StakeTypeName(12), CZulString());
    EXPECT_EQ(StakeTypeName(17), CZulString(L"Grid"));
}
