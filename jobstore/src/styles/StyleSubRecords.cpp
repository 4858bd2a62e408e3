#include "jobstore/styles/StyleSubRecords.h"

#include <algorithm>

#include "baseutil/zul_trace.h"
#include "jobstore/serializer/ValueRules.h"
#include "styles/StyleCompare.h"
#include "styles/StyleEnv.h"

using zul_styles::eqD;

namespace {
const char* const kSource = "StylesStructs";
}

void fixSerialSettings(SerialPortSettings& s) {
    if (s.parity > 2) s.parity = 0;
    if (s.dataBits != 7 && s.dataBits != 8) s.dataBits = 8;
    if (s.stopBits != 0 && s.stopBits != 2) s.stopBits = 0;
    s.flowControl = 2;
}

// ---- radio links

RadioLinkSettings::RadioLinkSettings() { resetRadioLink(*this); }

void resetRadioLink(RadioLinkSettings& r) {
    r.deviceId = -1;
    r.int2 = 2;
    r.int3 = 2;
    r.byte4 = 0;
    r.int5 = 0;
    r.int6 = 30;
    r.int7 = 1;
    r.int8 = 2;
    r.serial.port = 3;
    r.serial.baud = 38400;
    r.bytes10 = {0, 0, 1, 0};
    r.mode = 0;
    r.byte12 = 1;
    r.int13 = 11;
    r.frequency = 469.5;
    r.bytes15 = {0, 1};
    r.int16 = 10;
    r.namedValues = RadioNamedValues();
    r.namedValue = RadioNamedValue();
    r.byte19a = 1;
    r.int19 = 30;
    r.byte19b = 2;
    r.ints20 = {1, 0, 1};
    r.bytes21 = {0, 1, 0};
    r.int22 = 1;
    r.bytes23 = {255, 255};
    r.byte24 = 1;
}

bool operator==(const RadioLinkSettings& a, const RadioLinkSettings& b) {
    return a.deviceId == b.deviceId && a.int3 == b.int3 && a.byte4 == b.byte4 && a.int5 == b.int5 && a.int6 == b.int6 &&
           a.int7 == b.int7 && a.int8 == b.int8 && a.serial == b.serial && a.bytes10 == b.bytes10 && a.mode == b.mode &&
           a.byte12 == b.byte12 && a.int13 == b.int13 && eqD(a.frequency, b.frequency) && a.bytes15 == b.bytes15 &&
           a.int16 == b.int16 && a.namedValues == b.namedValues && a.namedValue == b.namedValue &&
           a.byte19a == b.byte19a && a.int19 == b.int19 && a.byte19b == b.byte19b && a.ints20 == b.ints20 &&
           a.bytes21 == b.bytes21 && a.int22 == b.int22 && a.bytes23 == b.bytes23 && a.byte24 == b.byte24 &&
           a.bytes25 == b.bytes25 && a.int26 == b.int26 && a.bytes27 == b.bytes27;
}

void resetPortRadio(PortRadioSettings& r) {
    r.byte1 = 0;
    r.serial.set(3, 38400, 0, 8, 0, 2);
    r.int3 = 1;
    resetRadioLink(r.radio);
}

// ---- receivers

bool operator==(const ReceiverTailBlock& a, const ReceiverTailBlock& b) {
    return a.byte1 == b.byte1 && a.baseManufacturer == b.baseManufacturer && a.options == b.options &&
           eqD(a.ifBaseline, b.ifBaseline) && a.byte5 == b.byte5 && eqD(a.value6, b.value6);
}

ReceiverSettings::ReceiverSettings() { resetReceiver(*this); }

void ReceiverSettings::setReceiverNote(const wchar_t* note) {
    if (!note) {
        zul_AssertFailed(kSource, __LINE__, L"receiver note is null");
        return;
    }
    receiverNote = note;
}

bool operator==(const ReceiverSettings& a, const ReceiverSettings& b) {
    return a.receiverType == b.receiverType && a.receiverModel == b.receiverModel &&
           a.correctionFormat == b.correctionFormat && eqD(a.elevationMask, b.elevationMask) &&
           a.shorts5 == b.shorts5 && a.bytes6 == b.bytes6 && eqD(a.double7, b.double7) &&
           a.recordingMode == b.recordingMode && eqD(a.loggingInterval, b.loggingInterval) && a.ints10 == b.ints10 &&
           a.loggingMode == b.loggingMode && a.ints12 == b.ints12 && a.short13 == b.short13 && a.byte14 == b.byte14 &&
           a.builtIn == b.builtIn && a.controllerLink == b.controllerLink && eqD(a.period, b.period) &&
           a.tail == b.tail && a.receiverNote == b.receiverNote;
}

void chooseReceiverModel(ReceiverSettings& r) {
    const int controller = GetControllerType();
    const int edition = GetProductEdition();
    switch (r.receiverType) {
    case zul_df::RECEIVER_ORVANE:
    case zul_df::RECEIVER_SIMULATION:
        if (controller == 9 || controller == 7) r.receiverModel = zul_df::EReceiverModel(1019);
        else r.receiverModel = zul_df::EReceiverModel(edition == 6 ? 1026 : 1021);
        break;
    case zul_df::RECEIVER_PEMORA:
        r.receiverModel = zul_df::EReceiverModel(1020);
        if (HasBuiltInGnss()) r.builtIn = 1;
        break;
    case zul_df::RECEIVER_GENERIC_NMEA: r.receiverModel = zul_df::EReceiverModel(1022); break;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown receiver type"); break;
    }
    if (edition == 1 && r.receiverModel != 1022) r.receiverModel = zul_df::EReceiverModel(1026);
    if (edition == 2) r.receiverModel = zul_df::EReceiverModel(1026);
}

void resetReceiver(ReceiverSettings& r) {
    r.receiverType = zul_df::RECEIVER_ORVANE;
    r.correctionFormat = 5;
    r.elevationMask = 13.0;
    r.shorts5 = {1, 0};
    r.bytes6 = {1, 1, 1, 1};
    r.double7 = 0.03;
    r.recordingMode = 0;
    r.loggingInterval = 5.0;
    r.ints10 = {0, 5};
    r.loggingMode = HasBuiltInGnss() ? 1 : 0;
    r.ints12 = {0, 0};
    r.short13 = 1;
    r.byte14 = 0;
    r.builtIn = 0;
    r.controllerLink = 2;
    r.period = 1.0;
    r.receiverNote.Empty();
    chooseReceiverModel(r);
}

// ---- internet link

void resetServerAddress(ServerAddress& s) {
    for (auto& t : s.texts) t.Empty();
}

void resetInternetLink(InternetLinkSettings& s) {
    resetServerAddress(s.primary);
    resetServerAddress(s.secondary);
    for (auto& t : s.texts3) t.Empty();
    s.host.Empty();
    s.text10.Empty();
    s.hostPort = 0;
    s.int13 = 0;
    s.ntripVersion1 = 0;
    s.int17 = 0;
    s.ints18 = {1, 1};
    s.portIdA = 0;
    s.portIdB = 0;
    s.bytes22 = {1, 0, 1, 1, 0, 0};
    s.int23 = 1;
    s.byte24 = 0;
    s.relayName.Empty();
    s.applyBaseCorrectionToAllVrs = 1;
}

bool operator==(const InternetLinkSettings& a, const InternetLinkSettings& b) {
    return a.primary == b.primary && a.secondary == b.secondary && a.texts3 == b.texts3 && a.host == b.host &&
           a.text10 == b.text10 && a.hostPort == b.hostPort && a.linkFlag == b.linkFlag && a.int13 == b.int13 &&
           a.serverMode == b.serverMode && a.ntripVersion1 == b.ntripVersion1 && a.casterLogins == b.casterLogins &&
           a.int17 == b.int17 && a.ints18 == b.ints18 && a.portIdA == b.portIdA && a.portIdB == b.portIdB &&
           a.bytes22 == b.bytes22 && a.int23 == b.int23 && a.byte24 == b.byte24 && a.position == b.position &&
           a.relayName == b.relayName && a.applyBaseCorrectionToAllVrs == b.applyBaseCorrectionToAllVrs;
}

zul_text::CZulString getRelayName(const InternetLinkSettings& s) {
    return s.relayName.IsEmpty() ? zul_text::CZulString(L"Relay") : s.relayName;
}

// ---- solution filters

bool operator==(const SolutionFilterBlock& a, const SolutionFilterBlock& b) {
    return a.bytes1 == b.bytes1 && a.filterA == b.filterA && a.int3 == b.int3 && a.byte4 == b.byte4 &&
           eqD(a.horizontal1, b.horizontal1) && eqD(a.vertical1, b.vertical1) && a.filterB == b.filterB &&
           a.int7 == b.int7 && a.byte8 == b.byte8 && eqD(a.horizontal2, b.horizontal2) && eqD(a.vertical2, b.vertical2);
}

bool operator==(const SolutionFilterSettings& a, const SolutionFilterSettings& b) {
    return a.block == b.block && a.restartEpochCounter == b.restartEpochCounter && a.intervalFlag == b.intervalFlag &&
           eqD(a.double12, b.double12) && a.filter3 == b.filter3 && eqD(a.double14, b.double14) &&
           eqD(a.interval, b.interval) && a.int16 == b.int16 && a.promptAntennaHeight == b.promptAntennaHeight &&
           a.showCoordinates == b.showCoordinates && a.beepOnStore == b.beepOnStore;
}

void resetSolutionFilters(SolutionFilterSettings& s) {
    // The filter block keeps what the constructor or the user gave it.
    s.restartEpochCounter = 0;
    s.intervalFlag = 1;
    s.double12 = 15.0;
    s.filter3 = 0;
    s.double14 = 15.0;
    s.interval = 1.0;
    s.int16 = 3;
    s.promptAntennaHeight = 0;
    s.showCoordinates = 0;
    s.beepOnStore = 1;
}

// ---- stakeout

StakeoutSettings::StakeoutSettings() { resetStakeoutSettings(*this); }

void resetStakeoutSettings(StakeoutSettings& s) {
    const bool gis = GetProductEdition() == 6;
    s.precision = 0.05;
    s.int2 = 1;
    s.stakeMode = 0;
    s.stakeName.Empty();
    s.double5 = 0.0;
    s.byte6 = 1;
    s.int7 = gis ? 0 : 3;
    s.int8 = gis ? 4 : 0;
    s.nameSuffix1 = L"_stk";
    s.nameSuffix2 = L"_stk";
    s.int11 = 4;
    s.byte12 = 0;
    s.text13.Empty();
    s.defaultName1 = L"1000";
    s.int15 = 1;
    s.int16 = 11;
    s.int17 = 255;
    s.bytes18 = {1, 1, 0};
    s.int19 = 0;
    s.filters = SolutionFilterBlock();
    s.byte21 = 1;
    s.ints22 = {2, 4, 1};
    s.byte23 = 0;
    s.int24 = 1;
    s.byte25 = 0;
    s.int26 = 0;
    s.defaultName2 = L"20000";
    s.doubles28 = {0.762, 0.06096, 0.06096, 0.3048};
    s.bytes29 = {1, 0};
    s.double30 = 0.0;
    s.bytes30 = {0, 0};
}

bool operator==(const StakeoutSettings& a, const StakeoutSettings& b) {
    return eqD(a.precision, b.precision) && a.int2 == b.int2 && a.stakeMode == b.stakeMode &&
           a.stakeName == b.stakeName && eqD(a.double5, b.double5) && a.byte6 == b.byte6 && a.int7 == b.int7 &&
           a.int8 == b.int8 && a.nameSuffix1 == b.nameSuffix1 && a.nameSuffix2 == b.nameSuffix2 && a.int11 == b.int11 &&
           a.byte12 == b.byte12 && a.text13 == b.text13 && a.defaultName1 == b.defaultName1 && a.int15 == b.int15 &&
           a.int16 == b.int16 && a.int17 == b.int17 && a.bytes18 == b.bytes18 && a.int19 == b.int19 &&
           a.filters == b.filters && a.byte21 == b.byte21 && a.ints22 == b.ints22 && a.byte23 == b.byte23 &&
           a.int24 == b.int24 && a.byte25 == b.byte25 && a.int26 == b.int26 && a.defaultName2 == b.defaultName2 &&
           eqD(a.doubles28, b.doubles28) && a.bytes29[1] == b.bytes29[1] && eqD(a.double30, b.double30) &&
           a.bytes30 == b.bytes30;
}

bool validateStakeoutSettings(StakeoutSettings& s, bool /*strict*/) {
    if (s.stakeMode < 0 || s.stakeMode > 6) {
        zul_AssertFailed(kSource, __LINE__, L"stake mode out of range");
        s.stakeMode = 0;
    }
    // A named stake mode without a name cannot be used.
    const bool ok = !(s.stakeMode == 5 && s.stakeName.IsEmpty());
    if (!ok) s.stakeMode = 0;
    return ok;
}

// ---- GNSS engine

bool operator==(const GnssEngineSettings& a, const GnssEngineSettings& b) {
    return a.byte1 == b.byte1 && a.satelliteSystems == b.satelliteSystems && a.rtkMode == b.rtkMode &&
           a.byte4 == b.byte4 && a.options.byte2 == b.options.byte2 && a.options.bytes3 == b.options.bytes3 &&
           a.options.entries == b.options.entries;
}

void resetGnssEngineSettings(GnssEngineSettings& s) {
    s.byte1 = 1;
    s.satelliteSystems = 3;
    s.rtkMode = 0;
    s.byte4 = 0;
    s.options = GnssEngineOptions();
}

// ---- auxiliary serial port

void resetAuxSerialSettings(AuxSerialSettings& s) {
    s.enabled = 0;
    s.mode = 2;
    s.channel = 1;
    s.serial.set(2006, 15200, 0, 8, 0, 2); // 15200 is the stored default, not a typo of ours
}

void validateAuxSerialSettings(AuxSerialSettings& s) {
    if (s.mode < 0 || s.mode > 2) s.mode = 2;
    if (s.channel < 1 || s.channel > 5) s.channel = 1;
    if (s.serial.baud < 2400 || s.serial.baud > 115200) s.serial.baud = 115200;
    fixSerialSettings(s.serial);
}

// ---- DGPS source and auxiliary values

bool operator==(const DgpsSourceRecord& a, const DgpsSourceRecord& b) {
    return a.text1 == b.text1 && a.text2 == b.text2 && a.byte3 == b.byte3 &&
           zul_values::CoordsEqual(a.position, b.position) && zul_values::EpsD(a.double6a, b.double6a) &&
           zul_values::EpsD(a.double6b, b.double6b) && a.dgpsFlag == b.dgpsFlag && a.byte8 == b.byte8;
}

void resetDgpsSource(DgpsSourceRecord& s) {
    s.text1.Empty();
    s.text2.Empty();
    s.byte3 = 0;
    s.position.zero();
    s.double6a = 0.0;
    s.double6b = 0.0;
    s.dgpsFlag = 0;
    s.byte8 = 0;
}

bool operator==(const AuxValuesRecord& a, const AuxValuesRecord& b) {
    return a.int1 == b.int1 && a.int2 == b.int2 && eqD(a.double3, b.double3) && eqD(a.double4, b.double4) &&
           eqD(a.double5, b.double5) && a.byte6 == b.byte6 && a.byte7 == b.byte7 && a.int8 == b.int8;
}

void resetAuxValues(AuxValuesRecord& s) { s = AuxValuesRecord(); }

// ---- optical style records

namespace {
bool prismsEqual(const PrismConstantInfo& a, const PrismConstantInfo& b) {
    return a.Name == b.Name && a.Offset10 == b.Offset10 && a.isBuiltIn == b.isBuiltIn &&
           a.Pemora360Prism == b.Pemora360Prism && a.EnableHybridPositioning == b.EnableHybridPositioning &&
           std::fabs(a.PrismToARP - b.PrismToARP) <= 1e-5;
}
} // namespace

bool operator==(const TsInstrumentSettings& a, const TsInstrumentSettings& b) {
    return a.int1 == b.int1 && a.byte2 == b.byte2 && a.trackingMode == b.trackingMode &&
           eqD(a.horizontalWindow, b.horizontalWindow) && eqD(a.verticalWindow, b.verticalWindow) &&
           eqD(a.horizontalRange, b.horizontalRange) && eqD(a.verticalRange, b.verticalRange) && a.int8 == b.int8 &&
           a.int9 == b.int9 && a.int10 == b.int10 && a.int11 == b.int11 && a.int12 == b.int12 && a.int13 == b.int13 &&
           a.int14 == b.int14 && a.int15 == b.int15 && a.byte16 == b.byte16 && eqD(a.double17, b.double17) &&
           eqD(a.double18, b.double18) && eqD(a.double19, b.double19) && a.bytes20 == b.bytes20 && a.int21 == b.int21 &&
           a.int22 == b.int22 && a.int23 == b.int23 && a.targetKind == b.targetKind && a.byte25 == b.byte25 &&
           prismsEqual(a.prism1, b.prism1) && prismsEqual(a.prism2, b.prism2) && a.int28 == b.int28 &&
           eqD(a.doubles29, b.doubles29) && a.byte30 == b.byte30 && a.int30 == b.int30 && a.double30 == b.double30 &&
           a.int31 == b.int31 && a.byte32a == b.byte32a && a.int32a == b.int32a && a.byte32b == b.byte32b &&
           a.int32b == b.int32b && a.byte32c == b.byte32c && a.int32c == b.int32c && a.byte32d == b.byte32d &&
           a.ints33 == b.ints33 && a.byte34 == b.byte34 && a.int35 == b.int35 && a.bytes36 == b.bytes36 &&
           a.ints37 == b.ints37;
}

void resetTsInstrumentSettings(TsInstrumentSettings& s) { s = TsInstrumentSettings(); }

void resetTsLinkRecord(TsLinkRecord& s) {
    for (auto& t : s.texts) t.Empty();
    s.byte4 = 0;
}

bool operator==(const TsPortRecord& a, const TsPortRecord& b) {
    return a.portKind == b.portKind && a.serial == b.serial && a.text3 == b.text3 && a.int4 == b.int4 &&
           a.byte6 == b.byte6;
}

void resetTsPortRecord(TsPortRecord& s) {
    // The serial settings stay as they are.
    s.portKind = 1003;
    s.text3.Empty();
    s.int4 = 2;
    s.int5 = 0;
    s.byte6 = 0;
}

void resetTsNetworkRecord(TsNetworkRecord& s) {
    s.networkMode = 1;
    ResetTSParams(s.params1);
    ResetTSParams(s.params2);
}

void validateTsNetworkRecord(TsNetworkRecord& s) {
    if (s.networkMode > 2) s.networkMode = 1;
    NormalizeTSParams(s.params1);
    NormalizeTSParams(s.params2);
}
