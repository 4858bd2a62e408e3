#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "baseutil/zul_time.h"
#include "xchglib/ieDefinitions/IESettings.h"

namespace {

constexpr double kNotSet = std::numeric_limits<double>::min();

// FILETIME ticks of a time in seconds since 1970.
IEFileTime FileTimeOf(int64_t seconds) { return static_cast<IEFileTime>(seconds + 11644473600) * 10000000; }

} // namespace

TEST(RunSettings, NewSettings) {
    TIESettings s;
    EXPECT_EQ(s.dataTypes, 0u);
    EXPECT_EQ(s.distUnits, 26);
    EXPECT_EQ(s.angleUnits, 5);
    EXPECT_EQ(s.coordsStyle, 1);
    EXPECT_EQ(s.x1Precision, 3);
    EXPECT_EQ(s.x2Precision, 3);
    EXPECT_EQ(s.hPrecision, 3);
    EXPECT_TRUE(s.withType);
    EXPECT_TRUE(s.inQuotes);
    EXPECT_TRUE(s.loadAsBackgroundImage);
    EXPECT_EQ(s.fsAttributesUsing, 2);
    EXPECT_EQ(s.codeStyle, nullptr);
    EXPECT_EQ(s.toleranceFilter, nullptr);
}

TEST(RunSettings, DataTypeSet) {
    TIESettings s;
    s.AddDataType(IEDT_POINTS);
    s.AddDataType(IEDT_LINES);
    EXPECT_TRUE(s.HasDataType(IEDT_LINES));
    EXPECT_FALSE(s.HasOnlyDataType(IEDT_POINTS));
    s.RemoveDataType(IEDT_LINES);
    EXPECT_TRUE(s.HasOnlyDataType(IEDT_POINTS));
    EXPECT_FALSE(s.HasOnlyDataType(IEDT_LINES));
    s.ClearDataTypes();
    EXPECT_FALSE(s.HasDataType(IEDT_POINTS));
    EXPECT_FALSE(s.HasDataType(64));
}

TEST(RunSettings, AssignFollowsOrKeepsOwnedObjects) {
    TIESettings target;
    target.codeStyle = std::make_unique<TIECodeStyle>();
    target.toleranceFilter = std::make_unique<TIEToleranceFilterSettings>();
    target.toleranceFilter->values[0] = 0.05;
    target.extraText = std::make_unique<CZulString>(L"kept");

    TIESettings source;
    source.x1Precision = 5;
    source.autodeskSettings = std::make_unique<TIEAutodeskSettings>();
    source.autodeskSettings->textFontHeight = 2.5;
    target = source;
    EXPECT_EQ(target.x1Precision, 5);
    // The code style follows the source (which has none); filter and text survive.
    EXPECT_EQ(target.codeStyle, nullptr);
    ASSERT_NE(target.autodeskSettings, nullptr);
    EXPECT_NE(target.autodeskSettings, source.autodeskSettings);
    EXPECT_EQ(target.autodeskSettings->textFontHeight, 2.5);
    ASSERT_NE(target.toleranceFilter, nullptr);
    EXPECT_EQ(target.toleranceFilter->values[0], 0.05);
    ASSERT_NE(target.extraText, nullptr);
    EXPECT_EQ(*target.extraText, CZulString(L"kept"));

    source.codeStyle = std::make_unique<TIECodeStyle>();
    source.codeStyle->columns.push_back({61, 0, 0});
    TIESettings copy(source);
    ASSERT_NE(copy.codeStyle, nullptr);
    EXPECT_NE(copy.codeStyle, source.codeStyle);
    EXPECT_EQ(copy.codeStyle->columns.size(), 1u);
    copy.Reset();
    EXPECT_EQ(copy.codeStyle, nullptr);
    EXPECT_EQ(copy.x1Precision, 3);
}

TEST(RunSettings, ToleranceFilterNeedsOneSetValue) {
    TIESettings s;
    EXPECT_FALSE(s.HasToleranceFilter());
    s.toleranceFilter = std::make_unique<TIEToleranceFilterSettings>();
    EXPECT_EQ(s.toleranceFilter->values[2], kNotSet);
    EXPECT_FALSE(s.HasToleranceFilter());
    s.toleranceFilter->values[1] = 0.0;
    EXPECT_TRUE(s.HasToleranceFilter());
}

TEST(JobEnvironment, UnitsWhenNotSet) {
    TIEJobEnvironment env;
    EXPECT_EQ(env.GetDistanceUnit(), 26);
    EXPECT_EQ(env.GetAngleUnit(), 3);
    int unit = -1;
    EXPECT_FALSE(env.GetAngleUnitIfSet(unit));
    EXPECT_EQ(unit, -1);
    env.SetAngleUnit(5);
    EXPECT_EQ(env.GetAngleUnit(), 5);
    EXPECT_TRUE(env.GetAngleUnitIfSet(unit));
    EXPECT_EQ(unit, 5);
    env.SetDistanceUnit(1);
    EXPECT_EQ(env.GetDistanceUnit(), 1);
}

TEST(JobEnvironment, ConditionalGetters) {
    TIEJobEnvironment env;
    double a = -1, b = -1;
    int unit = -1;
    EXPECT_FALSE(env.GetScaleFactors(a, b));
    EXPECT_FALSE(env.GetTemperature(a, unit));
    EXPECT_FALSE(env.GetPressure(a, unit));
    EXPECT_FALSE(env.GetPpm(a));
    EXPECT_EQ(a, -1.0);
    env.SetScaleFactors(0.9996, 120.0);
    env.SetPressure(1013.25, 0);
    EXPECT_TRUE(env.GetScaleFactors(a, b));
    EXPECT_EQ(a, 0.9996);
    EXPECT_EQ(b, 120.0);
    EXPECT_TRUE(env.GetPressure(a, unit));
    EXPECT_EQ(a, 1013.25);
    EXPECT_EQ(unit, 0);
    EXPECT_FALSE(env.GetTemperature(a, unit));
    TIEJobEnvironment copy(env);
    EXPECT_TRUE(copy.GetPressure(a, unit));
}

TEST(JobEnvironment, CreationTimeTextsInLocalTime) {
    TIEJobEnvironment env;
    CZulString date, time;
    EXPECT_FALSE(env.GetCreationTimeTexts(date, time));
    const zul_util::CZulTime local(2009, 3, 5, 7, 8, 9);
    env.SetCreationTime(FileTimeOf(local.GetTime()));
    ASSERT_TRUE(env.GetCreationTimeTexts(date, time));
    EXPECT_EQ(date, CZulString(L"05/03/09"));
    EXPECT_EQ(time, CZulString(L"07:08:09"));
}
