#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/styles/StyleSubRecords.h"
#include "styles/styles_test_env.h"

namespace {

using styles_test::Controller;
using styles_test::StyleEnvTest;

TEST(StylesSubRecords, FixSerialSettingsRepairsFromParityOn) {
    struct Case {
        uint8_t parity, bits, stop, flow;
        uint8_t eParity, eBits, eStop;
    };
    const Case cases[] = {
        {4, 6, 1, 1, 0, 8, 0},
        {2, 7, 2, 0, 2, 7, 2},
        {1, 8, 0, 2, 1, 8, 0},
        {3, 9, 3, 5, 0, 8, 0},
    };
    for (const auto& c : cases) {
        SerialPortSettings s;
        s.port = 7;
        s.baud = 4800;
        s.parity = c.parity;
        s.dataBits = c.bits;
        s.stopBits = c.stop;
        s.flowControl = c.flow;
        fixSerialSettings(s);
        EXPECT_EQ(s.parity, c.eParity);
        EXPECT_EQ(s.dataBits, c.eBits);
        EXPECT_EQ(s.stopBits, c.eStop);
        EXPECT_EQ(s.flowControl, 2);
        EXPECT_EQ(s.port, 7); // before the parity: untouched
        EXPECT_EQ(s.baud, 4800u);
    }
}

TEST(StylesSubRecords, AuxSerialValidationKeepsOnlyUsableBaudRates) {
    struct Case {
        uint32_t baud, expected;
    };
    const Case cases[] = {{2400, 2400}, {115200, 115200}, {15200, 15200}, {1200, 115200}, {230400, 115200}};
    for (const auto& c : cases) {
        AuxSerialSettings a;
        resetAuxSerialSettings(a);
        a.serial.baud = c.baud;
        validateAuxSerialSettings(a);
        EXPECT_EQ(a.serial.baud, c.expected) << c.baud;
    }
    AuxSerialSettings a;
    resetAuxSerialSettings(a);
    EXPECT_EQ(a.serial.port, 2006);
    EXPECT_EQ(a.serial.baud, 15200u);
    a.mode = 3;
    a.channel = 6;
    validateAuxSerialSettings(a);
    EXPECT_EQ(a.mode, 2);
    EXPECT_EQ(a.channel, 1);
    a.mode = 0;
    a.channel = 5;
    validateAuxSerialSettings(a);
    EXPECT_EQ(a.mode, 0);
    EXPECT_EQ(a.channel, 5);
}

TEST(StylesSubRecords, StakeoutValidationRepairsTheStakeMode) {
    zul_trace::CLogCapture log;
    StakeoutSettings s;
    s.stakeMode = 5;
    EXPECT_FALSE(validateStakeoutSettings(s, true));
    EXPECT_EQ(s.stakeMode, 0);

    s.stakeMode = 5;
    s.stakeName = L"Design";
    EXPECT_TRUE(validateStakeoutSettings(s, true));
    EXPECT_EQ(s.stakeMode, 5);

    const size_t before = log.Lines().size();
    s.stakeMode = 7;
    validateStakeoutSettings(s, true);
    EXPECT_EQ(s.stakeMode, 0);
    EXPECT_EQ(log.Lines().size(), before + 1); // an impossible value is reported
}

TEST(StylesSubRecords, EqualityLeavesOutTheMembersItIsToldTo) {
    RadioLinkSettings a, b;
    b.int2 = 9;
    b.entries.push_back({L"x", 1});
    EXPECT_TRUE(a == b);
    b.int5 = 1;
    EXPECT_FALSE(a == b);

    StakeoutSettings s1, s2;
    s2.bytes29[0] = 0;
    EXPECT_TRUE(s1 == s2);
    s2.bytes29[1] = 1;
    EXPECT_FALSE(s1 == s2);
    s2 = s1;
    s2.precision += 0x1p-53; // within 2^-52
    EXPECT_TRUE(s1 == s2);
    s2.precision = s1.precision + 1e-9;
    EXPECT_FALSE(s1 == s2);

    GnssEngineSettings e1, e2;
    e2.options.text = L"ignored";
    EXPECT_TRUE(e1 == e2);
    e2.options.entries.push_back({1, 2});
    EXPECT_FALSE(e1 == e2);

    DgpsSourceRecord d1, d2;
    d2.ints5[1] = 4; // not compared
    d2.position.c[0] = 1e-9;
    d2.position.c[2] = 5e-5;
    EXPECT_TRUE(d1 == d2);
    d2.position.c[2] = 2e-4;
    EXPECT_FALSE(d1 == d2);
    d2.position.c[2] = 0.0;
    d2.position.flags = TCoords::HasSecond | TCoords::HasThird; // presence is compared
    EXPECT_FALSE(d1 == d2);

    TsInstrumentSettings t1, t2;
    t2.prism1.PrismToARP = 5e-6;
    EXPECT_TRUE(t1 == t2);
    t2.prism1.PrismToARP = 5e-5;
    EXPECT_FALSE(t1 == t2);
}

TEST(StylesSubRecords, RelayNameFallsBackToRelay) {
    InternetLinkSettings s;
    EXPECT_EQ(getRelayName(s), L"Relay");
    s.relayName = L"Base 7";
    EXPECT_EQ(getRelayName(s), L"Base 7");
}

TEST(StylesSubRecords, RadioLinkResetKeepsWhatTheResetColumnLeaves) {
    RadioLinkSettings r;
    EXPECT_EQ(r.deviceId, -1);
    EXPECT_EQ(r.serial.port, 3);
    EXPECT_EQ(r.serial.baud, 38400u);
    EXPECT_EQ(r.serial.flowControl, 1); // not touched by the reset
    r.bytes25 = {9, 9, 9};
    r.int26 = 9;
    r.frequency = 450.0;
    r.namedValue.text = L"n";
    resetRadioLink(r);
    EXPECT_EQ(r.bytes25[0], 9); // constructor-only members
    EXPECT_EQ(r.int26, 9);
    EXPECT_DOUBLE_EQ(r.frequency, 469.5);
    EXPECT_TRUE(r.namedValue.text.IsEmpty());
}

TEST(StylesSubRecords, NetworkRecordRepairsModeAndAddresses) {
    TsNetworkRecord n;
    n.networkMode = 3;
    n.params1.kind = 0;
    n.params1.index = 6;
    n.params1.text2 = L"x";
    n.params1.address1 = L"192.168.1.300";
    n.params1.address2 = L"10.0.0.1";
    n.params2.address1 = L"1.2.3";
    n.params2.address2 = L"1.2.3.4x";
    validateTsNetworkRecord(n);
    EXPECT_EQ(n.networkMode, 1);
    EXPECT_EQ(n.params1.kind, 11);
    EXPECT_EQ(n.params1.index, 0);
    EXPECT_TRUE(n.params1.text2.IsEmpty());
    EXPECT_TRUE(n.params1.address1.IsEmpty());
    EXPECT_EQ(n.params1.address2, L"10.0.0.1");
    EXPECT_TRUE(n.params2.address1.IsEmpty());
    EXPECT_TRUE(n.params2.address2.IsEmpty());
    n.networkMode = 2;
    validateTsNetworkRecord(n);
    EXPECT_EQ(n.networkMode, 2);
}

struct ModelCase {
    int edition;
    Controller controller;
    zul_df::EReceiverType type;
    int32_t model;
    uint8_t builtIn;
};

class ReceiverModelRule : public StyleEnvTest {};

TEST_F(ReceiverModelRule, ModelFollowsTypeControllerAndEdition) {
    const ModelCase cases[] = {
        {0, Controller::Plain, zul_df::RECEIVER_ORVANE, 1021, 0},
        {0, Controller::Plain, zul_df::RECEIVER_SIMULATION, 1021, 0},
        {0, Controller::RuggedHandheld, zul_df::RECEIVER_ORVANE, 1019, 0},
        {6, Controller::Plain, zul_df::RECEIVER_ORVANE, 1026, 0},
        {0, Controller::Plain, zul_df::RECEIVER_PEMORA, 1020, 0},
        {0, Controller::BuiltInReceiver, zul_df::RECEIVER_PEMORA, 1020, 1},
        {0, Controller::Plain, zul_df::RECEIVER_GENERIC_NMEA, 1022, 0},
        {1, Controller::Plain, zul_df::RECEIVER_GENERIC_NMEA, 1022, 0},
        {1, Controller::Plain, zul_df::RECEIVER_PEMORA, 1026, 0},
        {2, Controller::Plain, zul_df::RECEIVER_GENERIC_NMEA, 1026, 0},
        {2, Controller::RuggedHandheld, zul_df::RECEIVER_ORVANE, 1026, 0},
    };
    for (const auto& c : cases) {
        setEnv(c.edition, c.controller);
        ReceiverSettings r;
        r.receiverType = c.type;
        r.builtIn = 0;
        chooseReceiverModel(r);
        EXPECT_EQ(r.receiverModel, c.model) << "edition " << c.edition << " type " << c.type;
        EXPECT_EQ(r.builtIn, c.builtIn) << "edition " << c.edition << " type " << c.type;
    }
}

TEST_F(ReceiverModelRule, UnknownTypeIsReportedAndKeepsTheModel) {
    zul_trace::CLogCapture log;
    ReceiverSettings r;
    r.receiverType = zul_df::EReceiverType(1);
    r.receiverModel = zul_df::EReceiverModel(1042);
    chooseReceiverModel(r);
    EXPECT_EQ(r.receiverModel, 1042);
    EXPECT_FALSE(log.Lines().empty());
}

TEST_F(ReceiverModelRule, ResetFollowsTheController) {
    ReceiverSettings plain;
    EXPECT_EQ(plain.loggingMode, 0);
    EXPECT_DOUBLE_EQ(plain.tail.ifBaseline, 20000.0);
    EXPECT_DOUBLE_EQ(plain.tail.value6, 3.5);
    setEnv(0, Controller::BuiltInReceiver);
    ReceiverSettings builtIn;
    EXPECT_EQ(builtIn.loggingMode, 1);

    zul_trace::CLogCapture log;
    builtIn.setReceiverNote(L"note");
    builtIn.setReceiverNote(nullptr);
    EXPECT_EQ(builtIn.receiverNote, L"note");
    EXPECT_FALSE(log.Lines().empty());
}

class StakeoutDefaults : public StyleEnvTest {};

TEST_F(StakeoutDefaults, GisEditionSwapsTheTwoModeDefaults) {
    StakeoutSettings field;
    EXPECT_EQ(field.int7, 3);
    EXPECT_EQ(field.int8, 0);
    EXPECT_EQ(field.nameSuffix1, L"_stk");
    EXPECT_EQ(field.defaultName2, L"20000");
    setEnv(6, Controller::Plain);
    StakeoutSettings gis;
    EXPECT_EQ(gis.int7, 0);
    EXPECT_EQ(gis.int8, 4);
}

} // namespace
