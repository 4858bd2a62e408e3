// Adjusting an optical style to its instrument: conversions of old numbers, the rules of
// each maker and kind, and the search-step rounding.
#include <gtest/gtest.h>

#include <functional>

#include "jobstore/styles/TsAdjust.h"
#include "jobstore/styles/TsSupport.h"
#include "styles/styles_test_env.h"

namespace {

class StylesDbAdjust : public styles_test::StyleEnvTest {
protected:
    void TearDown() override {
        zul_styles::SetLiveVideoNavigatorUnhidden(-1);
        StyleEnvTest::TearDown();
    }
};

TsSurveyStylePara Style(int kind, int maker, int model) {
    TsSurveyStylePara s;
    s.kind = kind;
    s.makerId = maker;
    s.modelId = model;
    s.resetToDefaults();
    return s;
}

TEST_F(StylesDbAdjust, CasesOfTheWholeAdjustment) {
    struct Case {
        const char* what;
        TsSurveyStylePara style;
        std::function<void(TsSurveyStylePara&)> change;
        std::function<void(const TsSurveyStylePara&)> check;
    };
    const Case cases[] = {
        {"old model 16 ends at 20", Style(0, 0, 16), nullptr,
         [](const TsSurveyStylePara& s) { EXPECT_EQ(20, s.modelId); }},
        {"old model 30 ends at 74", Style(0, 0, 30), nullptr,
         [](const TsSurveyStylePara& s) { EXPECT_EQ(74, s.modelId); }},
        {"a converted maker becomes the own line's model 0, serial by its rules", Style(0, 6, 3), nullptr,
         [](const TsSurveyStylePara& s) {
             EXPECT_EQ(0, s.makerId);
             EXPECT_EQ(0, s.modelId);
             EXPECT_EQ(1200u, s.serialPort.baud);
             EXPECT_EQ(7, s.serialPort.dataBits);
             EXPECT_EQ(2, s.serialPort.parity);
             EXPECT_EQ(10, s.linkKind);
         }},
        {"a model with the second brand's commands keeps maker and model", Style(0, 0, 62), nullptr,
         [](const TsSurveyStylePara& s) {
             EXPECT_EQ(0, s.makerId);
             EXPECT_EQ(62, s.modelId);
             EXPECT_EQ(10, s.linkKind);
             EXPECT_EQ(0, s.instrument.byte2) << "maker-2 link rules: model 28 has no motor settings";
         }},
        {"legacy conventional on a motorized model turns motorized", Style(0, 0, 57),
         [](TsSurveyStylePara& s) { s.kind = 1; },
         [](const TsSurveyStylePara& s) {
             EXPECT_EQ(4, s.kind);
             EXPECT_EQ(0, s.instrument.targetKind);
             EXPECT_EQ(57, s.modelId);
         }},
        {"a robotic style on a conventional model gets model 57", Style(2, 0, 57),
         [](TsSurveyStylePara& s) { s.modelId = 20; }, [](const TsSurveyStylePara& s) { EXPECT_EQ(57, s.modelId); }},
        {"Brelo link 46 on a model without Brelo ends as radio 20", Style(2, 0, 4),
         [](TsSurveyStylePara& s) { s.linkKind = 46; }, [](const TsSurveyStylePara& s) { EXPECT_EQ(20, s.linkKind); }},
        {"Bluetooth with Brelo 36 falls to plain Bluetooth", Style(2, 0, 4),
         [](TsSurveyStylePara& s) { s.linkKind = 36; }, [](const TsSurveyStylePara& s) { EXPECT_EQ(30, s.linkKind); }},
        {"old link kind 4 is Bluetooth with Vorin", Style(2, 0, 4), [](TsSurveyStylePara& s) { s.linkKind = 4; },
         [](const TsSurveyStylePara& s) { EXPECT_EQ(31, s.linkKind); }},
        {"an unknown radio type becomes 3", Style(2, 0, 57), [](TsSurveyStylePara& s) { s.radio.deviceId = 7; },
         [](const TsSurveyStylePara& s) { EXPECT_EQ(3, s.radio.deviceId); }},
        {"robotic windows and lists back into range", Style(2, 0, 57),
         [](TsSurveyStylePara& s) {
             s.instrument.horizontalWindow = 1.0;
             s.instrument.verticalWindow = 95.0;
             s.instrument.int11 = 7;
             s.instrument.int12 = 200;
             s.instrument.int21 = 9;
         },
         [](const TsSurveyStylePara& s) {
             EXPECT_EQ(5.0, s.instrument.horizontalWindow);
             EXPECT_EQ(5.0, s.instrument.verticalWindow);
             EXPECT_EQ(5, s.instrument.int11);
             EXPECT_EQ(103, s.instrument.int12);
             EXPECT_EQ(0, s.instrument.int21);
             EXPECT_EQ(1, s.instrument.byte2);
         }},
        {"a level at 19200 baud gets 1200 and 7 bits, its parity kept", Style(3, 0, 35),
         [](TsSurveyStylePara& s) {
             s.serialPort.baud = 19200;
             s.serialPort.parity = 1;
             s.serialPort.dataBits = 8;
         },
         [](const TsSurveyStylePara& s) {
             EXPECT_EQ(1200u, s.serialPort.baud);
             EXPECT_EQ(7, s.serialPort.dataBits);
             EXPECT_EQ(1, s.serialPort.parity);
             EXPECT_EQ(10, s.linkKind);
         }},
        {"an old level model number", Style(3, 0, 35), [](TsSurveyStylePara& s) { s.modelId = 36; },
         [](const TsSurveyStylePara& s) { EXPECT_EQ(35, s.modelId); }},
        {"a prism without a name is reset; member 23 follows 22", Style(0, 0, 20),
         [](TsSurveyStylePara& s) {
             s.instrument.prism1.Name = L"  ";
             s.instrument.prism1.Offset10 = 300;
             s.instrument.int22 = 4;
         },
         [](const TsSurveyStylePara& s) {
             EXPECT_EQ(zul_text::CZulString(L"0 Offset"), s.instrument.prism1.Name);
             EXPECT_EQ(0, s.instrument.prism1.Offset10);
             EXPECT_EQ(4, s.instrument.int23);
         }},
        {"a remote port kind outside 0, 1003 and 1004 becomes 0", Style(0, 0, 20),
         [](TsSurveyStylePara& s) { s.remotePort.portKind = 5; },
         [](const TsSurveyStylePara& s) { EXPECT_EQ(0, s.remotePort.portKind); }},
        {"the simulator pair becomes maker 10", Style(2, 2, 39), nullptr,
         [](const TsSurveyStylePara& s) {
             EXPECT_EQ(10, s.makerId);
             EXPECT_EQ(0, s.modelId);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TsSurveyStylePara s = c.style;
        if (c.change) c.change(s);
        s.adjustToInstrument();
        c.check(s);
        TsSurveyStylePara again = s;
        again.adjustToInstrument();
        EXPECT_TRUE(again == s) << "a second adjustment changes nothing";
    }
}

TEST_F(StylesDbAdjust, TheLiveVideoNavigatorStaysOnlyWhenUnhidden) {
    TsSurveyStylePara s = Style(2, 0, 57);
    s.modelId = 77;
    zul_styles::SetLiveVideoNavigatorUnhidden(0);
    adjustOrvaneRobotic(s);
    EXPECT_EQ(73, s.modelId);
    s.modelId = 77;
    zul_styles::SetLiveVideoNavigatorUnhidden(1);
    adjustOrvaneRobotic(s);
    EXPECT_EQ(77, s.modelId);
}

TEST_F(StylesDbAdjust, SnapToSearchStep) {
    struct Case {
        int maker, model;
        double in, out;
    };
    const Case cases[] = {
        {2, 18, 15.0, 15.0}, {2, 18, 14.0, 13.5}, {2, 18, 14.25, 13.5}, {2, 18, 14.3, 15.0},
        {0, 57, 14.5, 14.0}, {0, 57, 14.6, 15.0}, {0, 57, 20.0, 20.0},
    };
    ASSERT_TRUE(UsesModelWideSearchStep(2, 18));
    ASSERT_FALSE(UsesModelWideSearchStep(0, 57));
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.out, snapToSearchStep(c.maker, c.model, c.in)) << c.in;
}

TEST_F(StylesDbAdjust, ConvertedMakerRules) {
    TsSurveyStylePara s = Style(0, 0, 20);
    s.modelId = 7;
    s.serialPort.baud = 115200;
    adjustForNikon(s);
    EXPECT_EQ(5, s.modelId);
    EXPECT_EQ(1200u, s.serialPort.baud);
    s.modelId = 2;
    adjustForNikon(s);
    EXPECT_EQ(4800u, s.serialPort.baud);
    EXPECT_EQ(8, s.serialPort.dataBits);
    s.modelId = 3;
    s.serialPort.baud = 300;
    adjustForTrimbleOrGeodimeter(s);
    EXPECT_EQ(0, s.modelId);
    EXPECT_EQ(9600u, s.serialPort.baud);
    s.modelId = 9;
    adjustForPentax(s);
    EXPECT_EQ(0, s.modelId);
    EXPECT_EQ(10, s.linkKind);
}

} // namespace
