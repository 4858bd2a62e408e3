// Small settings blocks: resets, limits and the element text setters.
#include <gtest/gtest.h>

#include "jobstore/serializer/SettingsBlocks.h"
#include "serializer/serializer_test_stores.h"
#include "styles/styles_test_env.h"

using zul_text::CZulString;

namespace {
class SettingsBlocksTest : public styles_test::StyleEnvTest {};
} // namespace

TEST_F(SettingsBlocksTest, ResetsGiveTheirDefaults) {
    FlagPair flags;
    flags.flags = {0, 1};
    EXPECT_FALSE(areBothFlagsSet(flags));
    resetFlagPair(flags);
    EXPECT_TRUE(areBothFlagsSet(flags));
    IntFive five;
    five.values = {9, 9, 9, 9, 9};
    five.sixth = 42;
    resetIntFive(five);
    EXPECT_EQ(five.values, (std::array<int32_t, 5>{0, 0, 1, 1, 1}));
    EXPECT_EQ(five.sixth, 42);
    IntQuad quad;
    quad.values[3] = 5;
    resetIntQuad(quad);
    EXPECT_EQ(quad, IntQuad());
    FourIntegers four;
    resetFourIntegers(four);
    EXPECT_EQ(four.values, (std::array<int32_t, 4>{1000, 1000, 1000, 1000}));
    setEnv(1, styles_test::Controller::Plain);
    resetFourIntegers(four);
    EXPECT_EQ(four.values, (std::array<int32_t, 4>{0, 6, 3, 7}));
}

TEST_F(SettingsBlocksTest, PreferenceSections) {
    StyleSectionA cloud;
    const struct {
        unsigned in;
        int32_t out;
    } limits[] = {{30, 60}, {4000, 3600}, {1200, 1200}, {60, 60}, {3600, 3600}};
    for (const auto& l : limits) {
        setIntervalSeconds(cloud, l.in);
        EXPECT_EQ(cloud.i32_3010, l.out) << l.in;
    }
    cloud.cloudLogin = L"me";
    resetStyleSectionA(cloud);
    EXPECT_TRUE(cloud.cloudLogin.IsEmpty());
    EXPECT_EQ(cloud.i32_3002, 5);
    EXPECT_EQ(cloud.i32_3010, 600);

    StyleCloudSection exchange;
    resetStyleCloudSection(exchange);
    EXPECT_FALSE(isStyleCloudSectionActive(exchange));
    exchange.exchangeEnabled = true;
    EXPECT_TRUE(isStyleCloudSectionActive(exchange));
    exchange.exchangeEnabled = false;
    setEnv(3, styles_test::Controller::Plain);
    EXPECT_TRUE(isStyleCloudSectionActive(exchange));
}

TEST_F(SettingsBlocksTest, ElementTextsAreCutToWhatTheElementStores) {
    zul_serializer::CasterLogin login;
    login.port = 2101;
    resetTextElement(login);
    EXPECT_EQ(login.port, -1);
    setElementAddress(login, CZulString(std::wstring(511, L'a').c_str()));
    setElementLogin(login, CZulString(std::wstring(300, L'b').c_str()));
    setElementPassword(login, CZulString(L"pw"));
    EXPECT_EQ(login.address.GetLength(), 255);
    EXPECT_EQ(login.login.GetLength(), 127);
    EXPECT_EQ(login.password, CZulString(L"pw"));
    // A pair of UTF-16 units is kept whole or dropped whole.
    EXPECT_EQ(CutToUtf16Units(CZulString(L"ab\U0001F600"), 3), CZulString(L"ab"));
    EXPECT_EQ(CutToUtf16Units(CZulString(L"ab\U0001F600"), 4), CZulString(L"ab\U0001F600"));

    serializer_test::CountingStore store;
    ASSERT_TRUE(zul_serializer::putArray(store, 4002, std::vector<zul_serializer::CasterLogin>{login}));
    std::vector<zul_serializer::CasterLogin> back;
    ASSERT_TRUE(zul_serializer::getArray(store, 4002, back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], login);

    zul_serializer::PathPairEntry pair;
    setElementPath1(pair, CZulString(std::wstring(522, L'p').c_str()));
    setElementPath2(pair, CZulString(L"second"));
    EXPECT_EQ(pair.path1.GetLength(), 260);
    ASSERT_TRUE(zul_serializer::putArray(store, 4085, std::vector<zul_serializer::PathPairEntry>{pair}));
}
