#include "jobexchange/IEStaticTables.h"
#include "jx_test_env.h"

namespace {
using zul_text::CZulString;

TEST(StaticTables, StoredConditionTextsGiveTheirValues) {
    const CZulString rainy = L"rainy", part = L"RAIN", gale = L"Moderate_GALE", empty = L"", undefined = L"UNDEFINED";
    EXPECT_EQ(IEWeatherFromText(&rainy), 3);
    EXPECT_EQ(IEWeatherFromText(&part), 0);
    EXPECT_EQ(IEWeatherFromText(nullptr), 0);
    EXPECT_EQ(IEWeatherFromText(&undefined), 0);
    EXPECT_EQ(IEWindFromText(&gale), 5);
    EXPECT_EQ(IEWindFromText(&empty), 0);
    int weather = 0, wind = 0;
    EXPECT_EQ(IEWeatherConditions(weather)[4].name, L"Snowy");
    EXPECT_EQ(IEWindConditions(wind)[2].key, std::wstring(L"GENTLE_BREEZE"));
    EXPECT_EQ(weather, 5);
    EXPECT_EQ(wind, 6);
    EXPECT_EQ(IECodeStyleSectionPrefix() + L"NAMES", L"CODE_STYLE_NAMES");
}

} // namespace
