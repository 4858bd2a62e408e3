// The optical survey style: instrument (maker, model, link kind), its serial and radio
// settings, tracking, search, target and stakeout settings. A plain value record.
#pragma once

#include <array>
#include <cstdint>

#include "baseutil/zul_string.h"
#include "jobstore/styles/StyleSubRecords.h"

// Option bytes of the optical style.
struct TsOptionBlock {
    // 0 "Apply Earth Curvature and Refraction", 8 a second curvature switch,
    // 14 "Remember Occ/BS if set"; 10 is set in the site and layout editions.
    std::array<uint8_t, 15> bytes = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    int32_t value = 0;
    std::array<uint8_t, 3> trailing = {0, 0, 1};
    friend bool operator==(const TsOptionBlock&, const TsOptionBlock&) = default;
};
void resetTsOptionBlock(TsOptionBlock& o);

struct TsBlock16 {
    double value = 0.0;
    std::array<int32_t, 3> ints = {1, 1, 1};
};

// The part of the style that follows the instrument, copied in one step.
struct TsInstrumentPart {
    TsInstrumentSettings instrument;
    StakeoutSettings stake;
    TsOptionBlock options;
    int32_t int13 = 0;
    int32_t linkKind = 30;
};

class TsSurveyStylePara {
public:
    enum EKind : int32_t {
        KIND_CONVENTIONAL = 0,
        KIND_CONVENTIONAL_LEGACY = 1,
        KIND_ROBOTIC = 2,
        KIND_LEVEL = 3,
        KIND_MOTORIZED = 4,
    };

    zul_text::CZulString name;
    uint8_t flagA = 1;
    int32_t kind = KIND_CONVENTIONAL;
    int32_t makerId = 0;
    int32_t modelId = 0;
    zul_text::CZulString text6;
    SerialPortSettings serialPort;
    RadioLinkSettings radio; // its deviceId is the radio type: 0, 2, 3, 23; -1 none
    TsLinkRecord linkTexts;
    TsInstrumentSettings instrument;
    StakeoutSettings stake;
    TsOptionBlock options;
    int32_t int13 = 0;
    int32_t linkKind = 30; // transport in the tens, remote unit in the units digit
    TsPortRecord remotePort;
    TsBlock16 block16;
    uint8_t byte17 = 0;
    double double18 = 100.0;
    int32_t int19 = 1;
    int32_t int20 = 1;
    std::array<float, 2> floats21 = {1.0f, 1.0f};
    int32_t int22 = 1;
    std::array<uint8_t, 2> bytes23 = {128, 64};
    TsNetworkRecord network;
    std::array<uint8_t, 2> bytes25 = {1, 0};
    AuxSerialSettings auxPort;
    uint8_t remoteUnitOption = 0;

    // Kind and model by edition: site and layout start robotic (models 64 and 70).
    TsSurveyStylePara();

    void resetToDefaults();
    // Converts old maker, model and link numbers and forces every setting the chosen
    // instrument cannot do to one it can.
    void adjustToInstrument();
    void assignInstrumentPart(const TsInstrumentPart& part);

    bool isRobotic() const { return kind == KIND_ROBOTIC; }
    bool isLevel() const { return kind == KIND_LEVEL; }
    bool isMotorized() const { return kind == KIND_MOTORIZED; }

    bool IsMakerOrvane() const;
    bool IsMakerPemora() const;
    bool IsMakerManual() const;
    bool IsMakerPentax() const;
    bool IsMakerNikon() const;
    bool IsMakerLeica() const;
    bool IsMakerTrimble() const;
    bool IsMakerGeodimeter() const;
    bool IsMakerKelvo() const;
    bool IsMaker2LS() const;
    bool IsMakerSimulator() const;

    bool IsCableLink() const;
    bool IsRadioLink() const;
    bool IsLinkWithVorin() const;
    bool IsVorinLink() const;
    bool IsTeskLink() const;
    bool IsLinkWithTesk() const;
    bool IsBreloLink() const;
    bool IsLinkWithBrelo() const;
    bool IsBareVorinOrTeskLink() const;
    bool IsLinkWithRemoteUnit() const;
    bool IsCasselLink() const;
    bool IsWifiCasselLink() const;
    bool isBluetoothLink() const;

    bool HasModelPemoraCommands() const;
    bool HasModelClassicCommands() const;
    bool IsLayoutNavigatorModel() const;
    bool IsModelLiveVideo() const;
    bool HasModelTelescopicCamera() const;
    bool HasModelWideAngleCamera() const;
    bool HasModelWifiOptions() const;
    bool HasModelWifiExtension() const;
    bool IsRoboticSimulator() const;
    bool HasModelWifiOption(int bit) const;
    bool hasPointGuide() const;
    bool hasLaserPointer() const;
    bool UsesModelRadioType23() const;
    bool hasPrismChoice() const;
    bool hasMiscSetting() const;
    bool hasTrackingEdm() const;

    bool isFlagSetForSupportedMaker() const;
    bool isTrackingOrAiming() const;
    bool isAiming() const;
    bool isRoboticModel66or33() const;
    bool isReflectiveTargetOn66or33() const;
    bool usesWirelessRemoteUnit() const;
    bool hasSupportedMakerFeature() const;

    void getModelName(zul_text::CZulString& out) const;

    // Compares everything but linkTexts, network and remotePort.int5.
    friend bool operator==(const TsSurveyStylePara& a, const TsSurveyStylePara& b);
    friend bool operator!=(const TsSurveyStylePara& a, const TsSurveyStylePara& b) { return !(a == b); }
};
