#include <gtest/gtest.h>

#include "jobstore/styles/TsSupport.h"
#include "jobstore/styles/TsSurveyStylePara.h"
#include "styles/styles_test_env.h"

namespace {

using styles_test::Controller;

class OpticalStyle : public styles_test::StyleEnvTest {};

TEST_F(OpticalStyle, NewStyleByEdition) {
    struct Case {
        int edition;
        int32_t kind, model, linkKind;
        uint32_t baud;
        uint8_t parity, bits, optionE;
    };
    const Case cases[] = {
        {0, 0, 0, 10, 1200, 2, 7, 0},
        {1, 2, 64, 30, 9600, 0, 8, 1}, // model 64 speaks the second brand's commands
        {2, 2, 70, 50, 9600, 0, 8, 1},
        {6, 0, 0, 10, 1200, 2, 7, 0},
    };
    for (const auto& c : cases) {
        setEnv(c.edition, Controller::Plain);
        TsSurveyStylePara s;
        EXPECT_EQ(s.kind, c.kind) << c.edition;
        EXPECT_EQ(s.makerId, 0) << c.edition;
        EXPECT_EQ(s.modelId, c.model) << c.edition;
        EXPECT_EQ(s.linkKind, c.linkKind) << c.edition;
        EXPECT_EQ(s.serialPort.baud, c.baud) << c.edition;
        EXPECT_EQ(s.serialPort.parity, c.parity) << c.edition;
        EXPECT_EQ(s.serialPort.dataBits, c.bits) << c.edition;
        EXPECT_EQ(s.serialPort.port, 1);
        EXPECT_EQ(s.serialPort.flowControl, 2);
        EXPECT_EQ(s.options.bytes[10], c.optionE) << c.edition;
        EXPECT_EQ(s.options.trailing[0], c.kind == 2 ? 1 : 0) << c.edition;
        EXPECT_EQ(s.radio.deviceId, 3);
        EXPECT_EQ(s.radio.serial.baud, 9600u);
        EXPECT_EQ(s.radio.serial.port, 1);
        EXPECT_EQ(s.stake.int2, 4);
        EXPECT_EQ(s.auxPort.serial.baud, 15200u);
        EXPECT_EQ(s.auxPort.serial.port, 2006);
        EXPECT_DOUBLE_EQ(s.double18, 100.0);
        EXPECT_EQ(s.bytes25[1], 1);
    }
}

TEST_F(OpticalStyle, RoboticStylesTrackOrAimByCapability) {
    struct Case {
        int32_t maker, model;
        int32_t tracking, linkKind;
    };
    const Case cases[] = {
        {0, 66, 2, 30},                                 // aiming only, second-brand commands
        {0, 44, 1, 20},                                 // tracking, radio
        {0, 57, 1, 46}, {0, 70, 1, 50}, {2, 18, 1, 30}, // other maker: Bluetooth
        {0, 0, 0, 20},                                  // no motor at all
    };
    for (const auto& c : cases) {
        TsSurveyStylePara s;
        s.kind = 2;
        s.makerId = c.maker;
        s.modelId = c.model;
        s.resetToDefaults();
        EXPECT_EQ(s.instrument.byte2, 1) << c.model;
        EXPECT_EQ(s.instrument.trackingMode, c.tracking) << c.model;
        EXPECT_EQ(s.linkKind, c.linkKind) << c.model;
        EXPECT_EQ(s.stake.int11, 4) << c.model;
        EXPECT_EQ(s.serialPort.baud, 9600u);
    }
}

TEST_F(OpticalStyle, LayoutNavigatorGetsWifiAndTheLastNamedPrism) {
    TsSurveyStylePara s;
    s.kind = 2;
    s.modelId = 65;
    s.instrument.targetKind = 2;
    s.resetToDefaults();
    EXPECT_EQ(s.linkKind, 50);
    EXPECT_EQ(s.instrument.targetKind, 0);
    EXPECT_EQ(s.stake.byte12, 1);
    EXPECT_EQ(s.instrument.prism1.Name, L"Osprey 360");
    EXPECT_EQ(s.instrument.prism2.Name, L"Osprey 360");
    EXPECT_EQ(s.instrument.prism1.Offset10, -70);
    EXPECT_TRUE(s.instrument.prism1.isBuiltIn);
}

TEST_F(OpticalStyle, LevelLineSettingsByModel) {
    struct Case {
        int32_t maker, model;
        uint8_t parity, bits;
    };
    const Case cases[] = {{0, 35, 2, 7}, {0, 37, 0, 8}, {0, 38, 0, 8}, {2, 22, 0, 8}, {1, 0, 2, 7}};
    for (const auto& c : cases) {
        TsSurveyStylePara s;
        s.kind = 3;
        s.makerId = c.maker;
        s.modelId = c.model;
        s.resetToDefaults();
        EXPECT_EQ(s.linkKind, 10);
        EXPECT_EQ(s.serialPort.baud, 1200u);
        EXPECT_EQ(s.serialPort.parity, c.parity) << c.maker << "/" << c.model;
        EXPECT_EQ(s.serialPort.dataBits, c.bits) << c.maker << "/" << c.model;
        EXPECT_DOUBLE_EQ(s.instrument.double17, 0.02);
        EXPECT_DOUBLE_EQ(s.instrument.double18, 0.001);
    }
}

TEST_F(OpticalStyle, LegacyConventionalAndNonPrismTargets) {
    TsSurveyStylePara legacy;
    legacy.kind = 1;
    legacy.resetToDefaults();
    EXPECT_EQ(legacy.kind, 0);
    EXPECT_EQ(legacy.instrument.targetKind, 1);
    EXPECT_EQ(legacy.linkKind, 10);

    TsSurveyStylePara np;
    np.modelId = 10; // measures without a prism
    np.resetToDefaults();
    EXPECT_EQ(np.instrument.targetKind, 1);

    TsSurveyStylePara prismOnly;
    prismOnly.modelId = 1;
    prismOnly.resetToDefaults();
    EXPECT_EQ(prismOnly.instrument.targetKind, 0);

    TsSurveyStylePara pemora;
    pemora.makerId = 2;
    pemora.modelId = 11;
    pemora.resetToDefaults();
    EXPECT_EQ(pemora.serialPort.baud, 9600u);
    EXPECT_EQ(pemora.serialPort.dataBits, 8);

    TsSurveyStylePara motor;
    motor.kind = 4;
    motor.modelId = 8;
    motor.resetToDefaults();
    EXPECT_EQ(motor.instrument.byte2, 1);
    EXPECT_EQ(motor.stake.int11, 3);
    EXPECT_EQ(motor.instrument.trackingMode, 0);
    EXPECT_DOUBLE_EQ(motor.instrument.double17, 5.0);
}

TEST_F(OpticalStyle, EqualityIgnoresLinkTextsNetworkAndOnePortInt) {
    TsSurveyStylePara a, b;
    EXPECT_TRUE(a == b);
    b.linkTexts.texts[0] = L"x";
    b.network.networkMode = 2;
    b.remotePort.int5 = 7;
    EXPECT_TRUE(a == b);

    struct Change {
        const char* what;
        void (*apply)(TsSurveyStylePara&);
    };
    const Change changes[] = {
        {"remote port int4", [](TsSurveyStylePara& s) { s.remotePort.int4 = 3; }},
        {"float", [](TsSurveyStylePara& s) { s.floats21[1] = 1.5f; }},
        {"prism", [](TsSurveyStylePara& s) { s.instrument.prism2.Name = L"Other"; }},
        {"option", [](TsSurveyStylePara& s) { s.options.bytes[14] = 0; }},
        {"aux", [](TsSurveyStylePara& s) { s.auxPort.serial.baud = 9600; }},
        {"remote unit", [](TsSurveyStylePara& s) { s.remoteUnitOption = 1; }},
        {"block16", [](TsSurveyStylePara& s) { s.block16.ints[2] = 0; }},
    };
    for (const auto& c : changes) {
        TsSurveyStylePara x;
        c.apply(x);
        EXPECT_FALSE(a == x) << c.what;
    }
    TsSurveyStylePara f;
    f.floats21[0] = 1.0f + 0x1p-23f; // one float epsilon apart: the float rule is strict
    EXPECT_FALSE(a == f);
    a.floats21[0] = 1e-6f;
    f.floats21[0] = 1e-6f + 1e-8f;
    EXPECT_TRUE(a == f);
}

struct PredicateCase {
    const char* what;
    int32_t kind, maker, model, linkKind;
    uint8_t flag2;
    int32_t tracking;
    uint8_t byte34;
    int32_t target;
    bool flagSet, trackOrAim, aiming, robotic66or33, reflective, wireless, feature;
};

TEST_F(OpticalStyle, ComputedPredicates) {
    const PredicateCase cases[] = {
        {"robotic 66 prism", 2, 0, 66, 30, 1, 2, 1, 0, true, true, true, true, true, false, true},
        {"robotic 66 sheet", 2, 0, 66, 30, 1, 2, 1, 4, true, true, true, true, true, false, true},
        {"robotic 66 non-prism", 2, 0, 66, 30, 1, 2, 1, 1, true, true, true, true, false, false, true},
        {"robotic 66 option off", 2, 0, 66, 30, 1, 2, 0, 0, true, true, true, true, false, false, true},
        {"conventional 66", 0, 0, 66, 30, 1, 2, 1, 0, true, true, true, false, false, false, true},
        {"second brand 33", 2, 2, 33, 32, 1, 1, 1, 0, true, true, false, true, true, true, true},
        {"maker 0 model 6 no feature", 2, 0, 6, 12, 1, 1, 0, 0, true, true, false, false, false, true, false},
        {"flag clear", 2, 0, 44, 20, 0, 1, 0, 0, false, false, false, false, false, false, false},
        {"simulator", 2, 10, 0, 55, 1, 2, 0, 0, true, true, true, false, false, true, true},
        {"simulator other model", 2, 10, 1, 54, 1, 2, 0, 0, false, false, false, false, false, true, false},
        {"other maker", 2, 5, 0, 10, 1, 1, 0, 0, false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        TsSurveyStylePara s;
        s.kind = c.kind;
        s.makerId = c.maker;
        s.modelId = c.model;
        s.linkKind = c.linkKind;
        s.instrument.byte2 = c.flag2;
        s.instrument.trackingMode = c.tracking;
        s.instrument.byte34 = c.byte34;
        s.instrument.targetKind = c.target;
        EXPECT_EQ(s.isFlagSetForSupportedMaker(), c.flagSet) << c.what;
        EXPECT_EQ(s.isTrackingOrAiming(), c.trackOrAim) << c.what;
        EXPECT_EQ(s.isAiming(), c.aiming) << c.what;
        EXPECT_EQ(s.isRoboticModel66or33(), c.robotic66or33) << c.what;
        EXPECT_EQ(s.isReflectiveTargetOn66or33(), c.reflective) << c.what;
        EXPECT_EQ(s.usesWirelessRemoteUnit(), c.wireless) << c.what;
        EXPECT_EQ(s.hasSupportedMakerFeature(), c.feature) << c.what;
    }
}

TEST_F(OpticalStyle, CatalogueBackedPredicatesDependOnKind) {
    TsSurveyStylePara s;
    s.makerId = 0;
    s.modelId = 4; // PCR but not PC; MR but not MS; TER but not TEO
    s.kind = 2;
    EXPECT_TRUE(s.hasPrismChoice());
    EXPECT_TRUE(s.hasMiscSetting());
    EXPECT_TRUE(s.hasTrackingEdm());
    s.kind = 0;
    EXPECT_FALSE(s.hasPrismChoice());
    EXPECT_FALSE(s.hasMiscSetting());
    EXPECT_FALSE(s.hasTrackingEdm());
    s.modelId = 6;
    EXPECT_TRUE(s.hasTrackingEdm());
    s.makerId = 2;
    s.modelId = 18; // maker 2 never asks the conventional tracking list
    EXPECT_FALSE(s.hasTrackingEdm());

    s.makerId = 0;
    s.modelId = 44;
    s.linkKind = 25;
    s.radio.deviceId = 23;
    EXPECT_TRUE(s.UsesModelRadioType23());
    EXPECT_TRUE(s.hasPointGuide());
    EXPECT_FALSE(s.hasLaserPointer());
    EXPECT_TRUE(s.IsRadioLink());
    EXPECT_TRUE(s.IsLinkWithBrelo());
    EXPECT_TRUE(s.IsMakerOrvane());
    EXPECT_FALSE(s.IsMakerPemora());
    zul_text::CZulString name;
    s.getModelName(name);
    EXPECT_EQ(name, GetModelName(0, 44));

    s.modelId = 77;
    EXPECT_TRUE(s.HasModelWifiOption(4));
    EXPECT_FALSE(s.IsLayoutNavigatorModel());
    EXPECT_TRUE(s.IsModelLiveVideo());
}

TEST_F(OpticalStyle, AssignInstrumentPartCopiesFiveMembers) {
    TsSurveyStylePara s;
    TsInstrumentPart part;
    part.instrument.int12 = 7;
    part.stake.stakeName = L"s";
    part.options.value = 3;
    part.int13 = 9;
    part.linkKind = 44;
    s.assignInstrumentPart(part);
    EXPECT_EQ(s.instrument.int12, 7);
    EXPECT_EQ(s.stake.stakeName, L"s");
    EXPECT_EQ(s.options.value, 3);
    EXPECT_EQ(s.int13, 9);
    EXPECT_EQ(s.linkKind, 44);
}

} // namespace
