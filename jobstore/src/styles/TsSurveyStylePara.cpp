#include "jobstore/styles/TsSurveyStylePara.h"

#include "jobstore/styles/TsSupport.h"
#include "jobstore/serializer/ValueRules.h"
#include "styles/StyleCompare.h"
#include "styles/StyleEnv.h"

using zul_styles::eqD;
using zul_styles::eqF;

void resetTsOptionBlock(TsOptionBlock& o) {
    const int edition = GetProductEdition();
    o = TsOptionBlock();
    o.bytes[10] = (edition == 1 || edition == 2) ? 1 : 0;
}

TsSurveyStylePara::TsSurveyStylePara() {
    serialPort.set(1, 115200, 0, 8, 0, 1);
    resetTsOptionBlock(options);
    switch (GetProductEdition()) {
    case 2:
        kind = KIND_ROBOTIC;
        modelId = 70;
        break;
    case 1:
        kind = KIND_ROBOTIC;
        modelId = 64;
        break;
    default:
        kind = KIND_CONVENTIONAL;
        modelId = 0;
        break;
    }
    makerId = 0;
    resetToDefaults();
}

void TsSurveyStylePara::resetToDefaults() {
    // 1.
    resetTsInstrumentSettings(instrument);
    resetStakeoutSettings(stake);
    resetTsOptionBlock(options);
    int13 = 0;
    resetAuxSerialSettings(auxPort);

    // 2.
    linkKind = 30;

    // 3. By kind.
    auto trackingByCapability = [&]() {
        if (HasModelAutoTracking(makerId, modelId)) return 1;
        if (HasModelAutoAiming(makerId, modelId)) return 2;
        return 0;
    };
    switch (kind) {
    case KIND_ROBOTIC:
        instrument.byte2 = 1;
        instrument.trackingMode = trackingByCapability();
        stake.int11 = 4;
        if (makerId != 0) {
            linkKind = 30;
        } else if (modelId == 65) {
            linkKind = 50;
            instrument.targetKind = 0;
            stake.byte12 = 1;
            // The navigator ships with this prism; the last entry of that name wins.
            for (const PrismConstantInfo& p : GetDefaultPrismConstants()) {
                if (p.Name == L"Osprey 360") {
                    instrument.prism1 = p;
                    instrument.prism2 = p;
                }
            }
        } else if (::HasModelPemoraCommands(makerId, modelId)) {
            linkKind = 30;
        } else {
            linkKind = modelId == 57 ? 46 : modelId == 70 ? 50 : 20;
        }
        serialPort.baud = 9600;
        serialPort.parity = 0;
        serialPort.dataBits = 8;
        serialPort.stopBits = 0;
        serialPort.flowControl = 2;
        break;
    case KIND_LEVEL: {
        linkKind = 10;
        serialPort.baud = 1200;
        serialPort.stopBits = 0;
        serialPort.flowControl = 2;
        const bool eightBits = makerId == 2 || (makerId == 0 && (modelId == 37 || modelId == 38));
        serialPort.parity = eightBits ? 0 : 2;
        serialPort.dataBits = eightBits ? 8 : 7;
        break;
    }
    case KIND_CONVENTIONAL_LEGACY:
        kind = KIND_CONVENTIONAL;
        instrument.targetKind = 1;
        break;
    case KIND_MOTORIZED:
        instrument.byte2 = 1;
        instrument.trackingMode = trackingByCapability();
        stake.int11 = 3;
        break;
    case KIND_CONVENTIONAL:
        if (instrument.targetKind != 1 && HasModelNonPrism(makerId, modelId)) instrument.targetKind = 1;
        break;
    default: break;
    }

    // 4. Conventional line settings (also after the legacy conversion).
    if (kind == KIND_CONVENTIONAL) {
        linkKind = 10;
        serialPort.flowControl = 2;
        serialPort.stopBits = 0;
        if (::HasModelPemoraCommands(makerId, modelId)) {
            serialPort.baud = 9600;
            serialPort.parity = 0;
            serialPort.dataBits = 8;
        } else {
            serialPort.baud = 1200;
            serialPort.dataBits = 7;
            serialPort.parity = 2;
        }
    }

    // 5. For every kind.
    stake.int2 = 4;
    radio.deviceId = 3;
    serialPort.port = 1;
    radio.serial.set(1, 9600, 0, 8, 0, 2);
    resetTsLinkRecord(linkTexts);

    // 6.
    double18 = 100.0;
    int19 = 1;
    if (kind == KIND_LEVEL) {
        instrument.double17 = 0.02;
        instrument.double18 = 0.001;
    } else {
        instrument.double17 = 5.0;
        instrument.double18 = 5.0;
    }

    // 7.
    block16 = TsBlock16();
    byte17 = 0;
    resetTsPortRecord(remotePort);
    int20 = 1;
    bytes25 = {1, 1};
    resetTsNetworkRecord(network);
    remoteUnitOption = 0;
    if (kind == KIND_ROBOTIC) options.trailing[0] = 1;
}

void TsSurveyStylePara::assignInstrumentPart(const TsInstrumentPart& part) {
    instrument = part.instrument;
    stake = part.stake;
    options = part.options;
    int13 = part.int13;
    linkKind = part.linkKind;
}

bool TsSurveyStylePara::IsMakerOrvane() const { return ::IsMakerOrvane(makerId); }
bool TsSurveyStylePara::IsMakerPemora() const { return ::IsMakerPemora(makerId); }
bool TsSurveyStylePara::IsMakerManual() const { return ::IsMakerManual(makerId); }
bool TsSurveyStylePara::IsMakerPentax() const { return ::IsMakerPentax(makerId); }
bool TsSurveyStylePara::IsMakerNikon() const { return ::IsMakerNikon(makerId); }
bool TsSurveyStylePara::IsMakerLeica() const { return ::IsMakerLeica(makerId); }
bool TsSurveyStylePara::IsMakerTrimble() const { return ::IsMakerTrimble(makerId); }
bool TsSurveyStylePara::IsMakerGeodimeter() const { return ::IsMakerGeodimeter(makerId); }
bool TsSurveyStylePara::IsMakerKelvo() const { return ::IsMakerKelvo(makerId); }
bool TsSurveyStylePara::IsMaker2LS() const { return ::IsMaker2LS(makerId); }
bool TsSurveyStylePara::IsMakerSimulator() const { return ::IsMakerSimulator(makerId); }

bool TsSurveyStylePara::IsCableLink() const { return ::IsCableLink(linkKind); }
bool TsSurveyStylePara::IsRadioLink() const { return ::IsRadioLink(linkKind); }
bool TsSurveyStylePara::IsLinkWithVorin() const { return ::IsLinkWithVorin(linkKind); }
bool TsSurveyStylePara::IsVorinLink() const { return ::IsVorinLink(linkKind); }
bool TsSurveyStylePara::IsTeskLink() const { return ::IsTeskLink(linkKind); }
bool TsSurveyStylePara::IsLinkWithTesk() const { return ::IsLinkWithTesk(linkKind); }
bool TsSurveyStylePara::IsBreloLink() const { return ::IsBreloLink(linkKind); }
bool TsSurveyStylePara::IsLinkWithBrelo() const { return ::IsLinkWithBrelo(linkKind); }
bool TsSurveyStylePara::IsBareVorinOrTeskLink() const { return ::IsBareVorinOrTeskLink(linkKind); }
bool TsSurveyStylePara::IsLinkWithRemoteUnit() const { return ::IsLinkWithRemoteUnit(linkKind); }
bool TsSurveyStylePara::IsCasselLink() const { return ::IsCasselLink(linkKind); }
bool TsSurveyStylePara::IsWifiCasselLink() const { return ::IsWifiCasselLink(linkKind); }
bool TsSurveyStylePara::isBluetoothLink() const { return ::IsBluetoothLink(linkKind); }

bool TsSurveyStylePara::HasModelPemoraCommands() const { return ::HasModelPemoraCommands(makerId, modelId); }
bool TsSurveyStylePara::HasModelClassicCommands() const { return ::HasModelClassicCommands(makerId, modelId); }
bool TsSurveyStylePara::IsLayoutNavigatorModel() const { return ::IsLayoutNavigatorModel(makerId, modelId); }
bool TsSurveyStylePara::IsModelLiveVideo() const { return ::IsModelLiveVideo(makerId, modelId); }
bool TsSurveyStylePara::HasModelTelescopicCamera() const { return ::HasModelTelescopicCamera(makerId, modelId); }
bool TsSurveyStylePara::HasModelWideAngleCamera() const { return ::HasModelWideAngleCamera(makerId, modelId); }
bool TsSurveyStylePara::HasModelWifiOptions() const { return ::HasModelWifiOptions(makerId, modelId); }
bool TsSurveyStylePara::HasModelWifiExtension() const { return ::HasModelWifiExtension(makerId, modelId); }
bool TsSurveyStylePara::IsRoboticSimulator() const { return ::IsRoboticSimulator(makerId, modelId); }
bool TsSurveyStylePara::HasModelWifiOption(int bit) const { return ::HasModelWifiOption(makerId, modelId, bit); }
bool TsSurveyStylePara::hasPointGuide() const { return HasModelPointGuide(makerId, modelId); }
bool TsSurveyStylePara::hasLaserPointer() const { return HasModelLaserPointer(makerId, modelId); }
bool TsSurveyStylePara::UsesModelRadioType23() const {
    return ::UsesModelRadioType23(makerId, modelId, linkKind, radio.deviceId);
}
bool TsSurveyStylePara::hasPrismChoice() const {
    return kind == KIND_ROBOTIC ? HasModelPrismChoiceRobotic(makerId, modelId) : HasModelPrismChoice(makerId, modelId);
}
bool TsSurveyStylePara::hasMiscSetting() const {
    return kind == KIND_ROBOTIC ? HasModelMiscSettingRobotic(makerId, modelId) : HasModelMiscSetting(makerId, modelId);
}
bool TsSurveyStylePara::hasTrackingEdm() const {
    if (kind == KIND_ROBOTIC) return HasModelTrackingEdmRobotic(makerId, modelId);
    if (makerId == 0) return HasModelTrackingEdm(makerId, modelId);
    return false;
}

bool TsSurveyStylePara::isFlagSetForSupportedMaker() const {
    const bool supported = makerId == 0 || makerId == 2 || ::IsRoboticSimulator(makerId, modelId);
    return supported && instrument.byte2 != 0;
}
bool TsSurveyStylePara::isTrackingOrAiming() const {
    return isFlagSetForSupportedMaker() && (instrument.trackingMode == 1 || instrument.trackingMode == 2);
}
bool TsSurveyStylePara::isAiming() const { return isFlagSetForSupportedMaker() && instrument.trackingMode == 2; }
bool TsSurveyStylePara::isRoboticModel66or33() const {
    return kind == KIND_ROBOTIC && ((makerId == 0 && modelId == 66) || (makerId == 2 && modelId == 33));
}
bool TsSurveyStylePara::isReflectiveTargetOn66or33() const {
    return isRoboticModel66or33() && instrument.byte34 != 0 && zul_styles::IsReflectiveTarget(instrument.targetKind);
}
bool TsSurveyStylePara::usesWirelessRemoteUnit() const {
    switch (linkKind) {
    case 12:
    case 22:
    case 32:
    case 14:
    case 24:
    case 34:
    case 52:
    case 16:
    case 26:
    case 36:
    case 54:
    case 55: return true;
    default: return false;
    }
}
bool TsSurveyStylePara::hasSupportedMakerFeature() const {
    const bool feature = HasModelPemoraCommands() || IsLayoutNavigatorModel() ||
                         (makerId == 0 && modelId != 5 && modelId != 6 && modelId != 7);
    return feature && isFlagSetForSupportedMaker();
}

void TsSurveyStylePara::getModelName(zul_text::CZulString& out) const { out = GetModelName(makerId, modelId); }

bool operator==(const TsSurveyStylePara& a, const TsSurveyStylePara& b) {
    return a.name == b.name && a.flagA == b.flagA && a.kind == b.kind && a.makerId == b.makerId &&
           a.modelId == b.modelId && a.text6 == b.text6 && a.serialPort == b.serialPort && a.radio == b.radio &&
           a.instrument == b.instrument && a.stake == b.stake && a.options == b.options && a.int13 == b.int13 &&
           a.linkKind == b.linkKind && a.remotePort == b.remotePort && eqD(a.block16.value, b.block16.value) &&
           a.block16.ints == b.block16.ints && a.byte17 == b.byte17 && eqD(a.double18, b.double18) &&
           a.int19 == b.int19 && a.int20 == b.int20 && zul_values::EpsF(a.floats21[0], b.floats21[0]) &&
           zul_values::EpsF(a.floats21[1], b.floats21[1]) && a.int22 == b.int22 && a.bytes23 == b.bytes23 &&
           a.bytes25 == b.bytes25 && a.auxPort == b.auxPort && a.remoteUnitOption == b.remoteUnitOption;
}
