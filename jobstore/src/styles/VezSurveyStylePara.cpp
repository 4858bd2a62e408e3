#include "jobstore/styles/VezSurveyStylePara.h"

#include <algorithm>
#include <mutex>

#include "baseutil/zul_trace.h"
#include "styles/StyleCompare.h"
#include "styles/StyleEnv.h"

using zul_styles::eqD;
using zul_styles::eqF;

namespace {

const char* const kSource = "StylesStructs";

std::mutex g_relayHostLock;
zul_text::CZulString g_relayHost = L"relay.nimbrel.net";

bool isNetworkCorrection(int32_t type) {
    switch (type) {
    case 7:
    case 8:
    case 10:
    case 11:
    case 13:
    case 14: return true;
    default: return false;
    }
}

void applyRelayServer(InternetLinkSettings& internet) {
    internet.serverMode = 8;
    internet.host = GetDefaultRelayHost();
    internet.hostPort = 80;
}

void setLinkDefaults(RadioLinkSettings& link, int32_t deviceId, int32_t port) {
    link.deviceId = deviceId;
    link.serial.set(port, 38400, 0, 8, 0, 2);
}

bool scaleEqual(const VezScalePair& a, const VezScalePair& b) { return a.value == b.value && eqD(a.scale, b.scale); }

} // namespace

zul_text::CZulString GetDefaultRelayHost() {
    std::lock_guard<std::mutex> lock(g_relayHostLock);
    return g_relayHost;
}

void SetDefaultRelayHost(const wchar_t* host) {
    if (!host || !*host) {
        zul_AssertFailed(kSource, __LINE__, L"empty relay host");
        return;
    }
    std::lock_guard<std::mutex> lock(g_relayHostLock);
    g_relayHost = host;
}

int32_t FixSolutionTypeFilter(int32_t value, bool rtk, bool postProcessing, bool lumora) {
    if (rtk) {
        switch (value) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 6:
        case 7: break;
        default: value = 0; break;
        }
    } else if (value != 3 && value != 4) {
        value = 4;
    }
    if (!lumora) {
        if (value == 6) value = 0;
        else if (value == 7) value = 1;
    }
    if (postProcessing) value = 3;
    return value;
}

VezSurveyStylePara::VezSurveyStylePara() {
    serialPort.set(1, 115200, 0, 8, 0, 1);
    resetAuxSerialSettings(auxPort);
    resetToDefaults();
}

void VezSurveyStylePara::resetToDefaults() {
    // 1. Receivers, filters and stakeout.
    resetReceiver(baseReceiver);
    resetReceiver(roverReceiver);
    autoDisconnectReceiver = 1;
    resetSolutionFilters(filters);
    resetStakeoutSettings(stake);

    // 2. Plain members.
    int5 = -1;
    short6 = 1;
    short7 = 1;
    short8 = 0;
    byte9 = 0;
    short10 = 0;
    byte11 = 0;
    ints12 = {0, 0, 0, 0};
    byte16 = 0;
    double17 = 0.0;
    byte19 = 0;
    byte20 = 1;
    resetInternetLink(internet);
    internet.linkFlag = GetControllerType() == 7 ? 1 : 0;
    internet.serverMode = 1;
    for (auto& p : scalePairs) p = VezScalePair();
    pointNameA.Empty();
    pointA.zero();
    pointNameB.Empty();
    pointB.zero();
    bytes49 = {0, 0};
    occupationTimes = {60.0f, 40.0f, 20.0f, 20.0f, 15.0f, 10.0f};
    byte53 = 0;
    double54 = 0.0;
    int54 = 0;
    int55 = 9;
    int57 = 0;
    byte58 = 0;
    int59 = 1;
    lumora = 0;
    postProcessing = 0;
    int66 = 1;

    // 3. The cloud relay has its own server.
    if (correctionsType == zul_df::VEZ_CORR_RELAY) {
        applyRelayServer(internet);
        internet.linkFlag = 1;
        baseReceiver.period = 2.0;
    }

    // 4. Serial connection to the receiver and the auxiliary port.
    serialPort.flag = 0;
    serialPort.set(1, 9600, 0, 8, 0, 2);
    resetAuxSerialSettings(auxPort);

    // 5. Engine and links.
    resetGnssEngineSettings(engine);
    static const int32_t kPorts[3] = {3, 4, 2};
    for (size_t i = 0; i < baseLinks.size(); ++i) setLinkDefaults(baseLinks[i], i == 0 ? 1025 : 0, kPorts[i]);
    for (size_t i = 0; i < roverLinks.size(); ++i) {
        setLinkDefaults(roverLinks[i], i == 0 ? 1025 : 0, kPorts[i % 3]);
        roverLinks[i].mode = 2;
    }

    // 7. Antenna heights.
    baseAntenna.antennaHeightType = 1;
    baseAntenna.antennaHeight = 0.0;
    roverAntenna.antennaHeightType = 0;
    roverAntenna.antennaHeight = 2.0;

    // 8. Kind-dependent receiver settings.
    if (kind == KIND_DGPS || kind == KIND_PP_DGPS) baseReceiver.correctionFormat = 6;
    if (isNetwork()) engine.rtkMode = 0;

    // 9.
    setDefaultAntennaTypes(true, true);

    // 10. Precisions.
    const bool dgps = isDgpsKind();
    stake.precision = dgps ? 0.5 : 0.05;
    stake.filters.setPrecision(dgps ? 0.25 : 0.015, dgps ? 0.4 : 0.03);
    filters.block.setPrecision(dgps ? 0.25 : 0.015, dgps ? 0.4 : 0.03);

    // 11. Post-processing.
    if (usesPostProcessing()) {
        filters.int16 = 3;
        filters.intervalFlag = 0;
        if (kind == KIND_PP_STATIC) {
            baseReceiver.loggingInterval = 15.0;
        } else {
            baseReceiver.loggingInterval = 5.0;
            roverReceiver.loggingInterval = 5.0;
        }
        filters.interval = roverReceiver.loggingInterval;
        stake.precision = 1.0;
        validate();
    }

    // 12.
    resetAuxValues(auxValues);
    resetPortRadio(externalRadio);
    ints67 = {0, 0};
}

void VezSurveyStylePara::validate() {
    migrateLegacyAntennas();

    // 1. Older kinds.
    switch (kind) {
    case 1:
        kind = KIND_RTK;
        postProcessing = 1;
        break;
    case 7:
        kind = KIND_RTK;
        lumora = 1;
        break;
    case 8:
        kind = KIND_NETWORK_RTK;
        lumora = 1;
        break;
    case 9:
        kind = KIND_RTK;
        lumora = 1;
        postProcessing = 1;
        break;
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 10: break;
    default:
        // Not a kind any version wrote: damaged data. RTK is the safe reading.
        zul_AssertFailed(kSource, __LINE__, L"unknown GNSS style kind");
        kind = KIND_RTK;
        break;
    }

    // 2.
    if (isPostProcessing()) {
        postProcessing = 1;
        lumora = 0;
    } else if (kind == KIND_DGPS || kind == KIND_NETWORK_DGPS) {
        lumora = 0;
    }

    // 3. Solution-type filters.
    const bool rtk = isRtkKind(), pp = isPostProcessing(), laser = usesLumora();
    for (int32_t* v : {&filters.block.filterA, &filters.block.filterB, &filters.filter3, &stake.filters.filterA,
                       &stake.filters.filterB})
        *v = FixSolutionTypeFilter(*v, rtk, pp, laser);

    // 4. Correction types.
    if (kind == KIND_DGPS && correctionsType == 4) correctionsType = zul_df::VEZ_CORRECTIONS_TYPES(2);
    if (isNetwork() && !isNetworkCorrection(correctionsType)) correctionsType = zul_df::VEZ_CORRECTIONS_TYPES(7);

    // 5.
    if (correctionsType == zul_df::VEZ_CORR_RELAY) {
        applyRelayServer(internet);
        baseLinks[0].serial.port = 100004;
    }

    // 6. Logging intervals.
    for (ReceiverSettings* r : {&baseReceiver, &roverReceiver})
        if (r->loggingMode == 1 && r->loggingInterval <= 0.5) r->loggingInterval = 0.5;

    // 7. A rugged handheld has no port 3.
    if (GetControllerType() == 7) {
        if (baseReceiver.builtIn == 0 && baseLinks[0].serial.port == 3) baseLinks[0].serial.port = 1;
        if (roverReceiver.builtIn == 0 && roverLinks[0].serial.port == 3) roverLinks[0].serial.port = 1;
    }

    // 8.
    validateAuxSerialSettings(auxPort);
    validateStakeoutSettings(stake, true);

    // 9. Antennas must suit their receivers: rover first, then base.
    auto checkAntenna = [&](AntennaHtInfo& antenna, const ReceiverSettings& receiver) {
        const zul_antenna::IAntennaModel* model = antenna.getAntModel();
        if (!model) return;
        const auto answers = zul_antenna::getCompatibleAntennas(model, correctionsType, dgpsSource.dgpsFlag != 0,
                                                                receiver.receiverType, receiver.receiverModel);
        if (answers.empty()) {
            zul_AssertFailed(kSource, __LINE__, L"no compatible antenna");
            return;
        }
        if (std::find(answers.begin(), answers.end(), model) == answers.end())
            antenna.antennaType = answers.front()->getName();
    };
    checkAntenna(roverAntenna, roverReceiver);
    checkAntenna(baseAntenna, baseReceiver);
}

void VezSurveyStylePara::setDefaultAntennaTypes(bool setBase, bool setRover) {
    namespace codes = zul_antenna::codes;
    const int edition = GetProductEdition();
    const int controller = GetControllerType();
    const bool builtIn = HasBuiltInGnss();
    const bool relay = correctionsType == zul_df::VEZ_CORR_RELAY;
    const bool siteOrLayout = edition == 1 || edition == 2;

    auto handheld = [&]() {
        const bool rtkLike = kind == KIND_RTK || kind == KIND_PP_KINEMATIC || kind == KIND_NETWORK_RTK;
        return (controller != 9 && !rtkLike) ? codes::kHandheldA : codes::kHandheldB;
    };

    if (setBase) {
        chooseReceiverModel(baseReceiver);
        const wchar_t* code;
        if (baseReceiver.receiverType == zul_df::RECEIVER_PEMORA) {
            code = codes::kBrand2Integrated;
            if (siteOrLayout && baseReceiver.receiverModel != 1022) code = codes::kBrand2Compact;
        } else {
            if (builtIn) code = handheld();
            else code = (kind == KIND_DGPS || kind == KIND_PP_DGPS) ? codes::kMapping : codes::kStandard;
            if (siteOrLayout && baseReceiver.receiverModel != 1022) code = codes::kSmartAntenna;
        }
        baseAntenna.antennaType = code;
        if (relay) {
            baseLinks[0].deviceId = 51;
            baseLinks[0].serial.port = 100004;
        }
    }

    if (setRover) {
        chooseReceiverModel(roverReceiver);
        const wchar_t* code;
        if (roverReceiver.receiverType == zul_df::RECEIVER_PEMORA) {
            code = relay ? codes::kBrand2Compact : codes::kBrand2Integrated;
            if (siteOrLayout && roverReceiver.receiverModel != 1022) code = codes::kBrand2Compact;
        } else {
            if (builtIn) code = handheld();
            else if (kind == KIND_DGPS || kind == KIND_PP_DGPS) code = codes::kMapping;
            else code = relay ? codes::kSmartAntenna : codes::kStandard;
            if (siteOrLayout && roverReceiver.receiverModel != 1022) code = codes::kSmartAntenna;
        }
        roverAntenna.antennaType = code;
        setInternetPortsForModel();
        if (relay) {
            roverReceiver.receiverModel = zul_df::EReceiverModel(1026);
            roverLinks[0].deviceId = 35;
        }
    }
}

void VezSurveyStylePara::migrateLegacyAntennas() {
    auto migrate = [](LegacyAntennaRecord& legacy, AntennaHtInfo& antenna) {
        if (legacy.migrated != 0) return;
        // A record that never held antenna data (a style made by this version and not
        // yet stored) must not wipe the antenna that the style already has.
        const bool holdsData = !legacy.antennaType.IsEmpty() || !legacy.serialNumber.IsEmpty() ||
                               legacy.height != 0.0 || legacy.heightKind != 0 || legacy.flag != 0;
        if (holdsData) {
            antenna.flag = legacy.flag;
            antenna.antennaHeightType = legacy.heightKind == 1 ? 1 : 0;
            antenna.antennaHeight = legacy.height;
            antenna.setAntSerialNumber(legacy.serialNumber.c_str());
            antenna.antennaType = legacy.antennaType;
        }
        legacy.migrated = 1;
    };
    migrate(baseAntennaLegacy, baseAntenna);
    migrate(roverAntennaLegacy, roverAntenna);
}

void VezSurveyStylePara::setInternetPortsForModel() {
    const int32_t port = roverReceiver.receiverModel == 1017 ? 1 : 100004;
    internet.portIdA = port;
    internet.portIdB = port;
}

bool VezSurveyStylePara::hasPostProcessingOutput() const {
    return isPostProcessing() || (postProcessing != 0 && roverReceiver.recordingMode == 1);
}

bool VezSurveyStylePara::usesDgpsLink() const {
    if (kind != KIND_DGPS) return false;
    if (correctionsType == 0 || correctionsType == 2 || correctionsType == 3) return false;
    return !(correctionsType == 1 && dgpsSource.dgpsFlag != 0);
}

bool operator==(const VezSurveyStylePara& a, const VezSurveyStylePara& b) {
    for (size_t i = 0; i < a.scalePairs.size(); ++i)
        if (!scaleEqual(a.scalePairs[i], b.scalePairs[i])) return false;
    return a.name == b.name && a.flagA == b.flagA && a.kind == b.kind && a.correctionsType == b.correctionsType &&
           a.int5 == b.int5 && a.short6 == b.short6 && a.short7 == b.short7 && a.short8 == b.short8 &&
           a.byte9 == b.byte9 && a.short10 == b.short10 && a.byte11 == b.byte11 && a.ints12 == b.ints12 &&
           a.byte16 == b.byte16 && eqD(a.double17, b.double17) && a.serialPort == b.serialPort &&
           a.byte19 == b.byte19 && a.byte20 == b.byte20 && a.internet == b.internet &&
           a.baseReceiver == b.baseReceiver && a.baseAntenna == b.baseAntenna && a.baseLinks == b.baseLinks &&
           a.roverReceiver == b.roverReceiver && a.autoDisconnectReceiver == b.autoDisconnectReceiver &&
           a.roverAntenna == b.roverAntenna && a.roverLinks == b.roverLinks && a.filters == b.filters &&
           a.stake == b.stake && a.engine == b.engine && a.pointNameA == b.pointNameA && a.pointA == b.pointA &&
           a.pointNameB == b.pointNameB && a.pointB == b.pointB && eqF(a.occupationTimes, b.occupationTimes) &&
           a.ints51 == b.ints51 && a.bytes52 == b.bytes52 && a.bytes49 == b.bytes49 && a.byte53 == b.byte53 &&
           eqD(a.double54, b.double54) && a.int54 == b.int54 && a.int55 == b.int55 && a.dgpsSource == b.dgpsSource &&
           a.int57 == b.int57 && a.byte58 == b.byte58 && a.int59 == b.int59 && a.bytes60 == b.bytes60 &&
           a.text61 == b.text61 && a.auxValues == b.auxValues && a.externalRadio == b.externalRadio &&
           a.lumora == b.lumora && a.postProcessing == b.postProcessing && a.int66 == b.int66 && a.auxPort == b.auxPort;
}
