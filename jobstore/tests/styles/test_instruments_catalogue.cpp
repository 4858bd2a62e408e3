#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/styles/TsSupport.h"

namespace {

using Query = bool (*)(int32_t, int32_t);

struct CapCase {
    const char* what;
    Query query;
    int32_t maker, model;
    bool expected;
};

TEST(InstrumentsCatalogue, CapabilityQueriesFollowTheModelTable) {
    const CapCase cases[] = {
        {"radio via RA", HasModelRadio, 0, 6, true},
        {"radio via RA and R23", HasModelRadio, 0, 44, true},
        {"no radio", HasModelRadio, 0, 8, false},
        {"camera station without radio", HasModelRadio, 0, 52, false},
        {"inHg through INHG", AcceptsModelInHgPressure, 0, 64, true},
        {"inHg without second-brand commands", AcceptsModelInHgPressure, 0, 0, true},
        {"inHg other maker without PCS", AcceptsModelInHgPressure, 5, 0, true},
        {"inHg refused", AcceptsModelInHgPressure, 0, 59, false},
        {"layout navigator", IsLayoutNavigatorModel, 0, 65, true},
        {"video navigator is not the layout navigator", IsLayoutNavigatorModel, 0, 77, false},
        {"bluetooth B2 only", HasModelBluetooth, 0, 65, true},
        {"no bluetooth", HasModelBluetooth, 0, 52, false},
        {"cassel C2", HasModelCassel, 2, 18, true},
        {"cassel C3", HasModelCassel, 0, 64, true},
        {"no cassel", HasModelCassel, 0, 44, false},
        {"vorin air shares the vorin flag", HasModelVorinAir, 0, 4, true},
        {"tesk air", HasModelTeskAir, 0, 44, true},
        {"radio brelo air", HasModelRadioBreloAir, 0, 57, true},
        {"live video alias", HasModelLiveVideo, 0, 70, true},
        {"live video", IsModelLiveVideo, 0, 73, true},
        {"no live video", IsModelLiveVideo, 0, 64, false},
        {"digital level", IsModelDigitalLevel, 0, 37, true},
        {"manual one-wire level", IsModelDigitalLevel, 1, 0, true},
        {"manual TS not a level", IsModelDigitalLevel, 1, 5, false},
        {"wide search step", UsesModelWideSearchStep, 2, 25, true},
        {"no wide search step", UsesModelWideSearchStep, 0, 64, false},
        {"tracking EDM other styles", HasModelTrackingEdm, 0, 6, true},
        {"no tracking EDM other styles", HasModelTrackingEdm, 0, 4, false},
        {"wifi options need WF and WOS", HasModelWifiOptions, 0, 65, true},
        {"second brand row 38 has WF and WOS", HasModelWifiOptions, 2, 38, true},
        {"wifi extension", HasModelWifiExtension, 0, 52, true},
        {"no wifi extension", HasModelWifiExtension, 0, 65, false},
        {"simulator robotic", IsModelRobotic, 10, 0, true},
        {"unnamed row still answers", HasModelSerialSettings, 0, 67, true},
        {"unknown model of a known maker", IsModelConventional, 0, 3, false},
        {"maker without models", IsModelConventional, 3, 0, false},
        {"maker out of range", IsModelConventional, 11, 0, false},
        {"negative maker", IsModelConventional, -1, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.query(c.maker, c.model), c.expected) << c.what << " (" << c.maker << ", " << c.model << ")";
}

TEST(InstrumentsCatalogue, WifiOptionBitsComeFromTheOptionMask) {
    EXPECT_TRUE(HasModelWifiOption(0, 65, 3));
    EXPECT_FALSE(HasModelWifiOption(0, 65, 4));
    EXPECT_TRUE(HasModelWifiOption(0, 77, 4));
    EXPECT_TRUE(HasModelWifiOption(0, 77, 5));
    EXPECT_FALSE(HasModelWifiOption(0, 77, 2));
    EXPECT_FALSE(HasModelWifiOption(2, 38, 0)); // WOS with mask 0
    EXPECT_FALSE(HasModelWifiOption(0, 65, 32));
    EXPECT_FALSE(HasModelWifiOption(0, 65, -1));
    EXPECT_EQ(GetModelCaps(0, 65).wifiOptionMask, 15u);
    EXPECT_EQ(GetModelCaps(2, 38).wifiOptionMask, 0u);
}

TEST(InstrumentsCatalogue, RadioType23NeedsMakerZeroRadioLinkAndType23) {
    EXPECT_TRUE(UsesModelRadioType23(0, 44, 25, 23));
    EXPECT_FALSE(UsesModelRadioType23(0, 44, 10, 23));
    EXPECT_FALSE(UsesModelRadioType23(0, 44, 25, 3));
    EXPECT_FALSE(UsesModelRadioType23(2, 44, 25, 23));
    EXPECT_FALSE(UsesModelRadioType23(0, 4, 20, 23)); // no R23 flag
}

TEST(InstrumentsCatalogue, TableHasNinetyUniqueRowsWithUniqueNamesPerMaker) {
    int count = 0;
    const TsModelRow* rows = GetTsModelRows(count);
    ASSERT_EQ(count, 90);
    std::set<std::pair<int, int>> keys;
    std::set<std::pair<int, std::wstring>> names;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(keys.insert({rows[i].maker, rows[i].model}).second) << rows[i].maker << "/" << rows[i].model;
        if (std::wstring(rows[i].name) != L"N/A") {
            EXPECT_TRUE(names.insert({rows[i].maker, rows[i].name}).second);
        }
    }
    // Rows without a name of their own.
    for (auto [maker, model] : std::vector<std::pair<int, int>>{{0, 67}, {0, 68}, {0, 76}, {2, 36}, {2, 37}, {2, 38}})
        EXPECT_EQ(GetModelName(maker, model), L"N/A") << maker << "/" << model;
    EXPECT_EQ(GetModelName(1, 0), L"1 Wire");
    EXPECT_EQ(GetModelName(1, 5), L"Manual TS");
    EXPECT_EQ(GetModelName(10, 0), L"Robotic Simulator");
}

TEST(InstrumentsCatalogue, SecondBrandRowsCopyTheirSiblingsExceptAsTold) {
    // Maker 2 ids 36, 37, 38 carry maker 0's 72, 73, 77; 37 and 38 lack PC and MS.
    auto strip = [](TsModelCaps c, bool dropPcMs) {
        c.name = L"";
        c.wifiOptionMask = 0;
        if (dropPcMs) c.prismChoice = c.miscSetting = false;
        return c;
    };
    auto same = [](const TsModelCaps& a, const TsModelCaps& b) {
        return a.conventional == b.conventional && a.robotic == b.robotic && a.autoAiming == b.autoAiming &&
               a.wifi == b.wifi && a.cassel3 == b.cassel3 && a.prismChoice == b.prismChoice &&
               a.pointGuide == b.pointGuide && a.miscSetting == b.miscSetting && a.liveVideo == b.liveVideo &&
               a.wideAngleCamera == b.wideAngleCamera && a.wifiOptions == b.wifiOptions &&
               a.wifiExtension == b.wifiExtension && a.trackingEdmRobotic == b.trackingEdmRobotic;
    };
    EXPECT_TRUE(same(strip(GetModelCaps(2, 36), false), strip(GetModelCaps(0, 72), false)));
    EXPECT_TRUE(same(strip(GetModelCaps(2, 37), false), strip(GetModelCaps(0, 73), true)));
    EXPECT_TRUE(same(strip(GetModelCaps(2, 38), false), strip(GetModelCaps(0, 77), true)));
}

TEST(InstrumentsCatalogue, UnknownMakersAndModelsAnswerFalseAndAreReported) {
    zul_trace::CLogCapture log;
    for (int maker : {3, 4, 6, 7}) {
        EXPECT_NE(GetTsMakerName(maker), L"N/A");
        EXPECT_EQ(GetModelName(maker, 0), L"N/A");
        const TsModelCaps caps = GetModelCaps(maker, 0);
        EXPECT_FALSE(caps.conventional || caps.robotic || caps.serialSettings || caps.bluetooth1);
    }
    EXPECT_EQ(GetTsMakerName(11), L"N/A");
    EXPECT_EQ(GetTsMakerName(-1), L"N/A");
    EXPECT_EQ(GetTsMakerName(9), L"2LS");
    EXPECT_FALSE(HasModelRadio(2, 99));
    EXPECT_EQ(log.Count(L"Unsupported Pemora model=99"), 1u);
}

TEST(InstrumentsCatalogue, LinkKindNamesAndTests) {
    EXPECT_EQ(GetTsLinkName(10), L"Cable");
    EXPECT_EQ(GetTsLinkName(34), L"Bluetooth w/ Tesk Air");
    EXPECT_EQ(GetTsLinkName(44), L"Cassel");
    EXPECT_EQ(GetTsLinkName(55), L"Wifi w/ Cassel");
    EXPECT_EQ(GetTsLinkName(56), L"N/A");
    EXPECT_EQ(GetTsLinkName(17), L"N/A");

    struct LinkCase {
        bool (*test)(int32_t);
        std::set<int> trueFor;
        const char* what;
    };
    const LinkCase cases[] = {
        {IsCableLink, {10, 11, 12, 13, 14, 15, 16}, "cable"},
        {IsRadioLink, {20, 21, 22, 23, 24, 25, 26}, "radio"},
        {IsBluetoothLink, {30, 31, 32, 33, 34, 35, 36}, "bluetooth"},
        {IsLinkWithVorin, {11, 12, 21, 22, 31, 32}, "with vorin"},
        {IsLinkWithTesk, {13, 14, 23, 24, 33, 34, 51, 52}, "with tesk"},
        {IsLinkWithBrelo, {15, 16, 25, 26, 35, 36, 53, 54}, "with brelo"},
        {IsLinkWithRemoteUnit,
         {11, 12, 21, 22, 31, 32, 13, 14, 23, 24, 33, 34, 51, 52, 15, 16, 25, 26, 35, 36, 53, 54, 45, 46},
         "with remote unit"},
        {IsVorinLink, {40, 41}, "vorin"},
        {IsTeskLink, {42, 43}, "tesk"},
        {IsBreloLink, {45, 46}, "brelo"},
        {IsBareVorinOrTeskLink, {40, 41, 42, 43}, "bare"},
        {IsCasselLink, {44}, "cassel"},
        {IsWifiCasselLink, {55}, "wifi cassel"},
    };
    for (const auto& c : cases)
        for (int k = -1; k <= 60; ++k) EXPECT_EQ(c.test(k), c.trueFor.count(k) == 1) << c.what << " link kind " << k;
}

// The catalogue is asked from the screens and the instrument connection at once;
// interleaved questions on different models must never see each other's answers.
TEST(InstrumentsCatalogue, ConcurrentQuestionsOnDifferentModelsGetTheirOwnAnswers) {
    std::atomic<int> wrong{0};
    auto ask = [&](int32_t maker, int32_t model, bool radio, bool wifi) {
        for (int i = 0; i < 20000; ++i) {
            if (HasModelRadio(maker, model) != radio) ++wrong;
            if (HasModelWifi(maker, model) != wifi) ++wrong;
        }
    };
    std::thread a(ask, 0, 44, true, false);
    std::thread b(ask, 0, 65, false, true);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
    // A, B, A in one thread as well.
    EXPECT_TRUE(HasModelRadio(0, 44));
    EXPECT_FALSE(HasModelRadio(0, 65));
    EXPECT_TRUE(HasModelRadio(0, 44));
}

} // namespace
