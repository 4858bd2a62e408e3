// Plain records that the GNSS and optical survey styles are built from.
//
// Every record is a value type with public members in stored order, fixed-width as the
// device stores them. Members without a name of their own are called by kind and
// position (`int2`, `bytes10`), the position being the member's place in its record.
// Equality is member by member: texts exactly, doubles within 2^-52, floats within 2^-23;
// the records shared with the job options (TsPortRecord, DgpsSourceRecord) use its rules.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "antenna/zul_antenna.h"
#include "baseutil/zul_string.h"
#include "common/tcoords.h"
#include "jobstore/styles/PrismConstantInfo.h"
#include "jobstore/styles/TsNetworkParams.h"

struct SerialPortSettings {
    uint8_t flag = 0;
    int32_t port = 1; // 1-4 receiver ports; larger ids name internal devices
    uint32_t baud = 115200;
    uint8_t parity = 0; // 0 none, 1 odd, 2 even
    uint8_t dataBits = 8;
    uint8_t stopBits = 0; // 0 one stop bit, 2 two
    uint8_t flowControl = 1;

    void set(int32_t port_, uint32_t baud_, uint8_t parity_, uint8_t dataBits_, uint8_t stopBits_,
             uint8_t flowControl_) {
        port = port_;
        baud = baud_;
        parity = parity_;
        dataBits = dataBits_;
        stopBits = stopBits_;
        flowControl = flowControl_;
    }
    friend bool operator==(const SerialPortSettings&, const SerialPortSettings&) = default;
};

// Repairs the line settings from the parity on; the flow control always becomes 2.
void fixSerialSettings(SerialPortSettings& s);

struct RadioLinkEntry {
    zul_text::CZulString text; // at most 20 UTF-16 units when stored
    uint8_t value = 0;
    friend bool operator==(const RadioLinkEntry&, const RadioLinkEntry&) = default;
};

struct RadioNamedValues {
    zul_text::CZulString text1;
    zul_text::CZulString text2;
    int32_t value1 = 1;
    int32_t value2 = 1000;
    friend bool operator==(const RadioNamedValues&, const RadioNamedValues&) = default;
};

struct RadioNamedValue {
    zul_text::CZulString text;
    int32_t value = 1;
    friend bool operator==(const RadioNamedValue&, const RadioNamedValue&) = default;
};

struct RadioLinkSettings {
    int32_t deviceId = -1; // -1 no device
    int32_t int2 = 2;
    int32_t int3 = 2;
    uint8_t byte4 = 0;
    std::vector<RadioLinkEntry> entries;
    int32_t int5 = 0;
    int32_t int6 = 30;
    int32_t int7 = 1;
    int32_t int8 = 2;
    SerialPortSettings serial;
    std::array<uint8_t, 4> bytes10 = {0, 0, 1, 0};
    uint8_t mode = 0;
    uint8_t byte12 = 1;
    int32_t int13 = 11;
    double frequency = 469.5; // MHz
    std::array<uint8_t, 2> bytes15 = {0, 1};
    int32_t int16 = 10;
    RadioNamedValues namedValues;
    RadioNamedValue namedValue;
    uint8_t byte19a = 1;
    int32_t int19 = 30;
    uint8_t byte19b = 2;
    std::array<int32_t, 3> ints20 = {1, 0, 1};
    std::array<uint8_t, 3> bytes21 = {0, 1, 0};
    int32_t int22 = 1;
    std::array<uint8_t, 2> bytes23 = {255, 255};
    uint8_t byte24 = 1;
    std::array<uint8_t, 3> bytes25 = {0, 1, 0};
    int32_t int26 = 1;
    std::array<uint8_t, 2> bytes27 = {255, 255};

    RadioLinkSettings();
    // Equal in everything but int2 and the entry list.
    friend bool operator==(const RadioLinkSettings& a, const RadioLinkSettings& b);
};
void resetRadioLink(RadioLinkSettings& r);

struct PortRadioSettings {
    uint8_t byte1 = 0;
    SerialPortSettings serial;
    int32_t int3 = 1;
    RadioLinkSettings radio;
    friend bool operator==(const PortRadioSettings&, const PortRadioSettings&) = default;
};
void resetPortRadio(PortRadioSettings& r);

// Options after the receiver's main settings, kept by the rover's advanced screen.
struct ReceiverTailBlock {
    uint8_t byte1 = 0;
    int32_t baseManufacturer = 0;                  // 0 automatic detection
    std::array<uint8_t, 4> options = {0, 0, 0, 0}; // the fourth enables ifBaseline
    double ifBaseline = 20000.0;
    uint8_t byte5 = 0; // enables value6
    double value6 = 3.5;
    friend bool operator==(const ReceiverTailBlock& a, const ReceiverTailBlock& b);
};

struct ReceiverSettings {
    zul_df::EReceiverType receiverType = zul_df::RECEIVER_ORVANE;
    zul_df::EReceiverModel receiverModel = zul_df::RECEIVER_MODEL_NONE;
    int32_t correctionFormat = 5; // 5 RTCM 3.x
    double elevationMask = 13.0;  // degrees
    std::array<int16_t, 2> shorts5 = {1, 0};
    std::array<uint8_t, 4> bytes6 = {1, 1, 1, 1};
    double double7 = 0.03;
    int32_t recordingMode = 0;
    double loggingInterval = 5.0; // seconds
    std::array<int32_t, 2> ints10 = {0, 5};
    int32_t loggingMode = 0;
    std::array<int32_t, 2> ints12 = {0, 0};
    int16_t short13 = 1;
    uint8_t byte14 = 0;
    uint8_t builtIn = 0;
    int32_t controllerLink = 2; // 0 serial cable, 2 Bluetooth
    double period = 1.0;        // seconds
    ReceiverTailBlock tail;
    zul_text::CZulString receiverNote;

    ReceiverSettings();
    // A null text is refused and reported.
    void setReceiverNote(const wchar_t* note);
    friend bool operator==(const ReceiverSettings& a, const ReceiverSettings& b);
};
void resetReceiver(ReceiverSettings& r);
void chooseReceiverModel(ReceiverSettings& r);

// Antenna set-up as older styles kept it; carried into AntennaHtInfo once.
struct LegacyAntennaRecord {
    uint8_t migrated = 0;
    uint8_t flag = 0;
    int32_t heightKind = 0; // 1 slant
    double height = 0.0;
    zul_text::CZulString serialNumber;
    zul_text::CZulString antennaType;
};

struct ServerAddress {
    uint32_t value = 0;
    std::array<zul_text::CZulString, 5> texts;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};
void resetServerAddress(ServerAddress& s);

// A correction server login: address (255 units), port, login and password (127 units).
struct CasterLogin {
    zul_text::CZulString address;
    int32_t port = -1; // -1 in a new entry
    zul_text::CZulString login;
    zul_text::CZulString password;
    friend bool operator==(const CasterLogin&, const CasterLogin&) = default;
};

struct InternetLinkSettings {
    ServerAddress primary;
    ServerAddress secondary;
    std::array<zul_text::CZulString, 6> texts3; // members 3 to 8
    zul_text::CZulString host;
    zul_text::CZulString text10;
    int32_t hostPort = 0;
    int32_t linkFlag = 0;
    int32_t int13 = 0;
    int32_t serverMode = 1; // 0 TCP/IP, 1 NTRIP, 3 CSD, 8 relay, 9 NTRIP 1.0
    int32_t ntripVersion1 = 0;
    std::vector<CasterLogin> casterLogins;
    int32_t int17 = 0;
    std::array<int32_t, 2> ints18 = {1, 1};
    int32_t portIdA = 0;
    int32_t portIdB = 0;
    std::array<uint8_t, 6> bytes22 = {1, 0, 1, 1, 0, 0};
    int32_t int23 = 1;
    uint8_t byte24 = 0;
    TCoords position;
    zul_text::CZulString relayName;
    uint8_t applyBaseCorrectionToAllVrs = 1;

    friend bool operator==(const InternetLinkSettings& a, const InternetLinkSettings& b);
};
// Resets everything but the caster logins, linkFlag and serverMode, which the style sets.
void resetInternetLink(InternetLinkSettings& s);
// The stored relay name, or "Relay" when none is stored.
zul_text::CZulString getRelayName(const InternetLinkSettings& s);

// Solution-type and precision filter block shared by the solution filters and stakeout.
struct SolutionFilterBlock {
    std::array<uint8_t, 2> bytes1 = {1, 0};
    int32_t filterA = 0; // solution-type filter
    int32_t int3 = 3;
    uint8_t byte4 = 0;
    double horizontal1 = 0.015;
    double vertical1 = 0.03;
    int32_t filterB = 0; // solution-type filter
    int32_t int7 = 1;
    uint8_t byte8 = 0;
    double horizontal2 = 0.015;
    double vertical2 = 0.03;
    void setPrecision(double horizontal, double vertical) {
        horizontal1 = horizontal2 = horizontal;
        vertical1 = vertical2 = vertical;
    }
    friend bool operator==(const SolutionFilterBlock& a, const SolutionFilterBlock& b);
};

struct SolutionFilterSettings {
    SolutionFilterBlock block; // filter1 is block.filterA, filter2 is block.filterB
    uint8_t restartEpochCounter = 0;
    int32_t intervalFlag = 1;
    double double12 = 15.0;
    int32_t filter3 = 0;
    double double14 = 15.0;
    double interval = 1.0; // seconds
    int32_t int16 = 3;
    uint8_t promptAntennaHeight = 0;
    uint8_t showCoordinates = 0;
    uint8_t beepOnStore = 1;
    friend bool operator==(const SolutionFilterSettings& a, const SolutionFilterSettings& b);
};
void resetSolutionFilters(SolutionFilterSettings& s);

struct StakeoutSettings {
    double precision = 0.05;
    int32_t int2 = 1;
    int32_t stakeMode = 0;          // 0 to 6
    zul_text::CZulString stakeName; // needed for stake mode 5
    double double5 = 0.0;
    uint8_t byte6 = 1;
    int32_t int7 = 3;
    int32_t int8 = 0;
    zul_text::CZulString nameSuffix1 = L"_stk";
    zul_text::CZulString nameSuffix2 = L"_stk";
    int32_t int11 = 4;
    uint8_t byte12 = 0;
    zul_text::CZulString text13;
    zul_text::CZulString defaultName1 = L"1000";
    int32_t int15 = 1;
    int32_t int16 = 11;
    int32_t int17 = 255;
    std::array<uint8_t, 3> bytes18 = {1, 1, 0};
    int32_t int19 = 0;
    SolutionFilterBlock filters; // filter4 is filters.filterA, filter5 filters.filterB
    uint8_t byte21 = 1;
    std::array<int32_t, 3> ints22 = {2, 4, 1};
    uint8_t byte23 = 0;
    int32_t int24 = 1;
    uint8_t byte25 = 0;
    int32_t int26 = 0;
    zul_text::CZulString defaultName2 = L"20000";
    std::array<double, 4> doubles28 = {0.762, 0.06096, 0.06096, 0.3048};
    std::array<uint8_t, 2> bytes29 = {1, 0};
    double double30 = 0.0;
    std::array<uint8_t, 2> bytes30 = {0, 0};

    StakeoutSettings();
    // Every member but the first byte of bytes29.
    friend bool operator==(const StakeoutSettings& a, const StakeoutSettings& b);
};
void resetStakeoutSettings(StakeoutSettings& s);
// Repairs the stake mode; the result is that of the last check made.
bool validateStakeoutSettings(StakeoutSettings& s, bool strict);

struct GnssEngineEntry {
    uint8_t a = 0;
    uint8_t b = 0;
    friend auto operator<=>(const GnssEngineEntry&, const GnssEngineEntry&) = default;
};

struct GnssEngineOptions {
    zul_text::CZulString text;
    uint8_t byte2 = 1;
    std::array<uint8_t, 6> bytes3 = {0, 0, 0, 0, 0, 0};
    std::vector<GnssEngineEntry> entries; // kept sorted and unique
};

struct GnssEngineSettings {
    uint8_t byte1 = 1;
    int32_t satelliteSystems = 3; // bits: 1 VEZ, 2 GLONASS, 16 BDS; -1 all
    int32_t rtkMode = 0;          // 0 extrapolation, 1 matched epoch
    uint8_t byte4 = 0;
    GnssEngineOptions options;
    // The options' text is not compared.
    friend bool operator==(const GnssEngineSettings& a, const GnssEngineSettings& b);
};
void resetGnssEngineSettings(GnssEngineSettings& s);

struct AuxSerialSettings {
    int32_t enabled = 0;
    int32_t mode = 2;
    int16_t channel = 1;
    // The reset's line settings, so a new record equals a reset one.
    SerialPortSettings serial{0, 2006, 15200, 0, 8, 0, 2};
    friend bool operator==(const AuxSerialSettings&, const AuxSerialSettings&) = default;
};
void resetAuxSerialSettings(AuxSerialSettings& s);
void validateAuxSerialSettings(AuxSerialSettings& s);

struct DgpsSourceRecord {
    zul_text::CZulString text1;
    zul_text::CZulString text2;
    uint8_t byte3 = 0;
    TCoords position;
    std::array<int32_t, 4> ints5 = {0, 0, 0, 0};
    double double6a = 0.0;
    double double6b = 0.0;
    uint8_t dgpsFlag = 0;
    uint8_t byte8 = 0;
    // Compares texts, byte3, the position (presence bits and every axis value), the doubles
    // and the two trailing bytes; ints5 is not compared.
    friend bool operator==(const DgpsSourceRecord& a, const DgpsSourceRecord& b);
};
void resetDgpsSource(DgpsSourceRecord& s);

struct AuxValuesRecord {
    int32_t int1 = 1;
    int32_t int2 = 4;
    double double3 = 3.0;
    double double4 = 10000.0;
    double double5 = 0.3;
    uint8_t byte6 = 1;
    uint8_t byte7 = 0;
    int32_t int8 = 9;
    friend bool operator==(const AuxValuesRecord& a, const AuxValuesRecord& b);
};
void resetAuxValues(AuxValuesRecord& s);

// Optical style: the instrument's tracking, search, target and pointer settings.
struct TsInstrumentSettings {
    int32_t int1 = 2;
    uint8_t byte2 = 0;        // set for robotic styles
    int32_t trackingMode = 0; // 1 tracking, 2 aiming
    double horizontalWindow = 5.0;
    double verticalWindow = 5.0;
    double horizontalRange = 15.0;
    double verticalRange = 15.0;
    int32_t int8 = 0;
    int32_t int9 = 0;
    int32_t int10 = 2;
    int32_t int11 = 5;
    int32_t int12 = 103;
    int32_t int13 = 15;
    int32_t int14 = 10;
    int32_t int15 = 3;
    uint8_t byte16 = 0;
    double double17 = 5.0;
    double double18 = 5.0;
    double double19 = 0.006;
    std::array<uint8_t, 2> bytes20 = {1, 0};
    int32_t int21 = 0;
    int32_t int22 = 1;
    int32_t int23 = 1;
    int32_t targetKind = 0; // 0 prism, 1 non-prism, 2 long non-prism, 4 sheet
    uint8_t byte25 = 0;
    PrismConstantInfo prism1;
    PrismConstantInfo prism2;
    int32_t int28 = 0;
    std::array<double, 2> doubles29 = {15.0, 1.0};
    uint8_t byte30 = 0;
    int32_t int30 = 0;
    double double30 = 0.0;
    int32_t int31 = 4;
    uint8_t byte32a = 0;
    int32_t int32a = 0;
    uint8_t byte32b = 0;
    int32_t int32b = 1;
    uint8_t byte32c = 0;
    int32_t int32c = 1;
    uint8_t byte32d = 0;
    std::array<int32_t, 3> ints33 = {0, 1, 1};
    uint8_t byte34 = 0;
    int32_t int35 = 2;
    std::array<uint8_t, 2> bytes36 = {1, 0};
    std::array<int32_t, 2> ints37 = {0, 0};

    friend bool operator==(const TsInstrumentSettings& a, const TsInstrumentSettings& b);
};
void resetTsInstrumentSettings(TsInstrumentSettings& s);

struct TsLinkRecord {
    std::array<zul_text::CZulString, 3> texts;
    uint8_t byte4 = 0;
    friend bool operator==(const TsLinkRecord&, const TsLinkRecord&) = default;
};
void resetTsLinkRecord(TsLinkRecord& s);

struct TsPortRecord {
    int32_t portKind = 1003;
    SerialPortSettings serial;
    zul_text::CZulString text3;
    int32_t int4 = 2;
    int32_t int5 = 0;
    uint8_t byte6 = 0;
    // Every member but int5.
    friend bool operator==(const TsPortRecord& a, const TsPortRecord& b);
};
void resetTsPortRecord(TsPortRecord& s);

struct TsNetworkRecord {
    int32_t networkMode = 1;
    TSParams params1;
    TSParams params2;
    friend bool operator==(const TsNetworkRecord&, const TsNetworkRecord&) = default;
};
void resetTsNetworkRecord(TsNetworkRecord& s);
void validateTsNetworkRecord(TsNetworkRecord& s);
