#include <gtest/gtest.h>

#include "antenna/zul_antenna.h"
#include "jobstore/styles/VezSurveyStylePara.h"
#include "styles/styles_test_env.h"

namespace {

using styles_test::Controller;
namespace codes = zul_antenna::codes;

class GnssStyle : public styles_test::StyleEnvTest {};

TEST_F(GnssStyle, NewStyleOnAPlainFieldController) {
    VezSurveyStylePara s;
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.correctionsType, 0);

    EXPECT_EQ(s.serialPort.port, 1);
    EXPECT_EQ(s.serialPort.baud, 9600u);
    EXPECT_EQ(s.serialPort.dataBits, 8);
    EXPECT_EQ(s.serialPort.parity, 0);
    EXPECT_EQ(s.serialPort.stopBits, 0);
    EXPECT_EQ(s.serialPort.flowControl, 2);

    EXPECT_EQ(s.internet.serverMode, 1);
    EXPECT_EQ(s.internet.linkFlag, 0);
    EXPECT_EQ(s.internet.portIdA, 100004);
    EXPECT_EQ(s.internet.portIdB, 100004);

    EXPECT_EQ(s.baseReceiver.correctionFormat, 5);
    EXPECT_DOUBLE_EQ(s.baseReceiver.elevationMask, 13.0);
    EXPECT_DOUBLE_EQ(s.baseReceiver.loggingInterval, 5.0);
    EXPECT_EQ(s.baseAntenna.antennaHeightType, 1);
    EXPECT_DOUBLE_EQ(s.baseAntenna.antennaHeight, 0.0);
    EXPECT_EQ(s.roverAntenna.antennaHeightType, 0);
    EXPECT_DOUBLE_EQ(s.roverAntenna.antennaHeight, 2.0);
    EXPECT_EQ(s.baseReceiver.receiverModel, 1021);
    EXPECT_EQ(s.roverReceiver.receiverModel, 1021);
    EXPECT_EQ(s.baseAntenna.antennaType, codes::kStandard);
    EXPECT_EQ(s.roverAntenna.antennaType, codes::kStandard);

    const int32_t devices[] = {1025, 0, 0};
    const int32_t ports[] = {3, 4, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.baseLinks[i].deviceId, devices[i]);
        EXPECT_EQ(s.baseLinks[i].serial.port, ports[i]);
        EXPECT_EQ(s.baseLinks[i].serial.baud, 38400u);
        EXPECT_EQ(s.baseLinks[i].serial.flowControl, 2);
        EXPECT_EQ(s.baseLinks[i].mode, 0);
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.roverLinks[i].deviceId, i == 0 ? 1025 : 0);
        EXPECT_EQ(s.roverLinks[i].serial.port, ports[i % 3]);
        EXPECT_EQ(s.roverLinks[i].serial.baud, 38400u);
        EXPECT_EQ(s.roverLinks[i].mode, 2);
    }

    EXPECT_EQ(s.auxPort.serial.port, 2006);
    EXPECT_EQ(s.auxPort.serial.baud, 15200u);

    const float times[] = {60, 40, 20, 20, 15, 10};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(s.occupationTimes[i], times[i]);

    EXPECT_DOUBLE_EQ(s.stake.precision, 0.05);
    EXPECT_DOUBLE_EQ(s.filters.block.horizontal1, 0.015);
    EXPECT_DOUBLE_EQ(s.filters.block.vertical2, 0.03);
    EXPECT_EQ(s.int55, 9);
    EXPECT_EQ(s.int5, -1);
}

TEST_F(GnssStyle, ResetSetsPrecisionsByKind) {
    struct Case {
        int32_t kind;
        double stake, h, v;
    };
    const Case cases[] = {{2, 0.5, 0.25, 0.4}, {10, 0.5, 0.25, 0.4}, {0, 0.05, 0.015, 0.03}, {6, 0.05, 0.015, 0.03}};
    for (const auto& c : cases) {
        VezSurveyStylePara s;
        s.kind = c.kind;
        if (c.kind == 10) s.correctionsType = zul_df::VEZ_CORRECTIONS_TYPES(7);
        s.resetToDefaults();
        EXPECT_DOUBLE_EQ(s.stake.precision, c.stake) << c.kind;
        for (const SolutionFilterBlock* b : {&s.filters.block, &s.stake.filters}) {
            EXPECT_DOUBLE_EQ(b->horizontal1, c.h) << c.kind;
            EXPECT_DOUBLE_EQ(b->horizontal2, c.h) << c.kind;
            EXPECT_DOUBLE_EQ(b->vertical1, c.v) << c.kind;
            EXPECT_DOUBLE_EQ(b->vertical2, c.v) << c.kind;
        }
    }
}

TEST_F(GnssStyle, ResetForPostProcessingKinds) {
    VezSurveyStylePara stat;
    stat.kind = 4;
    stat.resetToDefaults();
    EXPECT_EQ(stat.postProcessing, 1); // validate ran
    EXPECT_DOUBLE_EQ(stat.baseReceiver.loggingInterval, 15.0);
    EXPECT_DOUBLE_EQ(stat.filters.interval, stat.roverReceiver.loggingInterval);
    EXPECT_EQ(stat.filters.intervalFlag, 0);
    EXPECT_DOUBLE_EQ(stat.stake.precision, 1.0);

    VezSurveyStylePara dgps;
    dgps.kind = 3;
    dgps.resetToDefaults();
    EXPECT_EQ(dgps.baseReceiver.correctionFormat, 6);
    EXPECT_DOUBLE_EQ(dgps.baseReceiver.loggingInterval, 5.0);
    EXPECT_DOUBLE_EQ(dgps.roverReceiver.loggingInterval, 5.0);
    EXPECT_EQ(dgps.baseAntenna.antennaType, codes::kMapping);
}

TEST_F(GnssStyle, ValidateConvertsKindsAndForcesTheInvariants) {
    struct Case {
        int32_t kind;
        uint8_t startLumora;
        int32_t eKind;
        uint8_t eLumora, ePp;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1},   {7, 0, 0, 1, 0}, {8, 0, 6, 1, 0}, {9, 0, 0, 1, 1},
        {3, 1, 3, 0, 1},   {4, 1, 4, 0, 1}, {5, 1, 5, 0, 1}, {2, 1, 2, 0, 0},
        {10, 1, 10, 0, 0}, {0, 1, 0, 1, 0}, {6, 1, 6, 1, 0}, {42, 0, 0, 0, 0}, // damaged data reads as RTK
    };
    for (const auto& c : cases) {
        VezSurveyStylePara s;
        s.kind = c.kind;
        s.lumora = c.startLumora;
        s.postProcessing = 0;
        s.validate();
        EXPECT_EQ(s.kind, c.eKind) << c.kind;
        EXPECT_EQ(s.lumora, c.eLumora) << c.kind;
        EXPECT_EQ(s.postProcessing, c.ePp) << c.kind;
    }
}

TEST_F(GnssStyle, PostProcessingKindsForceAllFiveFiltersToAll) {
    VezSurveyStylePara s;
    s.kind = 4;
    s.filters.block.filterA = 0;
    s.filters.block.filterB = 1;
    s.filters.filter3 = 6;
    s.stake.filters.filterA = 2;
    s.stake.filters.filterB = 4;
    s.validate();
    EXPECT_EQ(s.postProcessing, 1);
    EXPECT_EQ(s.lumora, 0);
    for (int32_t v : {s.filters.block.filterA, s.filters.block.filterB, s.filters.filter3, s.stake.filters.filterA,
                      s.stake.filters.filterB})
        EXPECT_EQ(v, 3);
}

TEST(GnssSolutionFilter, RepairRule) {
    struct Case {
        int32_t value;
        bool rtk, pp, lumora;
        int32_t expected;
    };
    const Case cases[] = {
        {6, true, false, false, 0},  {7, true, false, false, 1},  {6, true, false, true, 6},
        {7, true, false, true, 7},   {5, true, false, true, 0},   {4, true, false, false, 0},
        {2, true, false, false, 2},  {0, false, false, false, 4}, {3, false, false, false, 3},
        {4, false, false, false, 4}, {6, false, false, true, 4},  {1, true, true, false, 3},
        {0, false, true, false, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixSolutionTypeFilter(c.value, c.rtk, c.pp, c.lumora), c.expected)
            << c.value << " rtk " << c.rtk << " pp " << c.pp << " lumora " << c.lumora;
}

TEST_F(GnssStyle, CorrectionTypesOfDgpsAndNetworkKinds) {
    VezSurveyStylePara dgps;
    dgps.kind = 2;
    dgps.correctionsType = zul_df::VEZ_CORRECTIONS_TYPES(4);
    dgps.validate();
    EXPECT_EQ(dgps.correctionsType, 2);

    VezSurveyStylePara net;
    net.kind = 6;
    net.correctionsType = zul_df::VEZ_CORRECTIONS_TYPES(2);
    net.validate();
    EXPECT_EQ(net.correctionsType, 7);

    VezSurveyStylePara relay;
    relay.kind = 6;
    relay.correctionsType = zul_df::VEZ_CORR_RELAY;
    relay.internet.host = L"elsewhere";
    relay.validate();
    EXPECT_EQ(relay.correctionsType, 14);
    EXPECT_EQ(relay.internet.serverMode, 8);
    EXPECT_EQ(relay.internet.host, GetDefaultRelayHost());
    EXPECT_EQ(relay.internet.hostPort, 80);
    EXPECT_EQ(relay.baseLinks[0].serial.port, 100004);
}

TEST_F(GnssStyle, RelayDefaults) {
    VezSurveyStylePara s;
    s.correctionsType = zul_df::VEZ_CORR_RELAY;
    s.resetToDefaults();
    EXPECT_EQ(s.internet.linkFlag, 1);
    EXPECT_EQ(s.internet.serverMode, 8);
    EXPECT_EQ(s.internet.hostPort, 80);
    EXPECT_DOUBLE_EQ(s.baseReceiver.period, 2.0);
    EXPECT_EQ(s.baseLinks[0].deviceId, 51);
    EXPECT_EQ(s.baseLinks[0].serial.port, 100004);
    EXPECT_EQ(s.roverReceiver.receiverModel, 1026);
    EXPECT_EQ(s.roverLinks[0].deviceId, 35);
    EXPECT_EQ(s.roverAntenna.antennaType, codes::kSmartAntenna);
}

TEST_F(GnssStyle, LoggingIntervalHasAFloorWhenLogging) {
    VezSurveyStylePara s;
    s.roverReceiver.loggingMode = 1;
    s.roverReceiver.loggingInterval = 0.1;
    s.baseReceiver.loggingMode = 0;
    s.baseReceiver.loggingInterval = 0.1;
    s.validate();
    EXPECT_DOUBLE_EQ(s.roverReceiver.loggingInterval, 0.5);
    EXPECT_DOUBLE_EQ(s.baseReceiver.loggingInterval, 0.1);
}

TEST_F(GnssStyle, RuggedHandheldUsesPortOneAndItsOwnAntennas) {
    setEnv(0, Controller::RuggedHandheld);
    VezSurveyStylePara s;
    EXPECT_EQ(s.internet.linkFlag, 1);
    EXPECT_EQ(s.baseReceiver.receiverModel, 1019);
    EXPECT_EQ(s.roverAntenna.antennaType, codes::kHandheldB); // RTK kind
    s.validate();
    EXPECT_EQ(s.baseLinks[0].serial.port, 1);
    EXPECT_EQ(s.roverLinks[0].serial.port, 1);

    s.kind = 2;
    s.setDefaultAntennaTypes(true, true);
    EXPECT_EQ(s.roverAntenna.antennaType, codes::kHandheldA);
}

TEST_F(GnssStyle, AntennaTypesByEditionAndReceiverMake) {
    setEnv(1, Controller::Plain);
    VezSurveyStylePara site;
    EXPECT_EQ(site.roverReceiver.receiverModel, 1026);
    EXPECT_EQ(site.roverAntenna.antennaType, codes::kSmartAntenna);

    setEnv(0, Controller::Plain);
    VezSurveyStylePara s;
    s.baseReceiver.receiverType = zul_df::RECEIVER_PEMORA;
    s.roverReceiver.receiverType = zul_df::RECEIVER_PEMORA;
    s.setDefaultAntennaTypes(true, true);
    EXPECT_EQ(s.baseAntenna.antennaType, codes::kBrand2Integrated);
    EXPECT_EQ(s.roverAntenna.antennaType, codes::kBrand2Integrated);
    EXPECT_EQ(s.roverReceiver.receiverModel, 1020);
}

TEST_F(GnssStyle, ValidateReplacesAnAntennaThatDoesNotSuitTheReceiver) {
    VezSurveyStylePara s;
    s.roverAntenna.antennaType = codes::kBrand2Compact; // a second-brand antenna on the maker's receiver
    s.baseAntenna.antennaType = codes::kMapping;
    s.validate();
    EXPECT_NE(s.roverAntenna.antennaType, codes::kBrand2Compact);
    EXPECT_EQ(s.baseAntenna.antennaType, codes::kMapping); // suits: kept
    s.roverAntenna.antennaType = L"NOT IN THE CATALOGUE";
    s.validate();
    EXPECT_EQ(s.roverAntenna.antennaType, L"NOT IN THE CATALOGUE"); // no model: left alone
}

TEST_F(GnssStyle, LegacyAntennaDataIsCarriedOverOnceAndNeverLost) {
    VezSurveyStylePara s;
    s.roverAntennaLegacy.migrated = 0;
    s.roverAntennaLegacy.flag = 1;
    s.roverAntennaLegacy.heightKind = 1;
    s.roverAntennaLegacy.height = 1.85;
    s.roverAntennaLegacy.serialNumber = L"SN-42";
    s.roverAntennaLegacy.antennaType = codes::kMapping;

    // Any read path that validates carries the data over.
    s.validate();
    EXPECT_EQ(s.roverAntenna.antennaType, codes::kMapping);
    EXPECT_EQ(s.roverAntenna.antennaHeightType, 1);
    EXPECT_DOUBLE_EQ(s.roverAntenna.antennaHeight, 1.85);
    EXPECT_EQ(s.roverAntenna.getAntSerialNumber(), L"SN-42");
    EXPECT_EQ(s.roverAntenna.flag, 1);
    EXPECT_EQ(s.roverAntennaLegacy.migrated, 1);

    // Once migrated, later edits are not overwritten by the old data.
    s.roverAntenna.antennaHeight = 2.5;
    s.migrateLegacyAntennas();
    s.validate();
    EXPECT_DOUBLE_EQ(s.roverAntenna.antennaHeight, 2.5);

    // An empty legacy record of a new style does not wipe the antenna it has.
    VezSurveyStylePara fresh;
    fresh.baseAntennaLegacy = LegacyAntennaRecord();
    const AntennaHtInfo before = fresh.baseAntenna;
    fresh.migrateLegacyAntennas();
    EXPECT_TRUE(fresh.baseAntenna == before);
    EXPECT_EQ(fresh.baseAntennaLegacy.migrated, 1);

    // Other height kinds become vertical.
    VezSurveyStylePara other;
    other.baseAntennaLegacy.heightKind = 3;
    other.baseAntennaLegacy.height = 1.0;
    other.migrateLegacyAntennas();
    EXPECT_EQ(other.baseAntenna.antennaHeightType, 0);
}

TEST_F(GnssStyle, EqualityIgnoresLegacyRecordsTextsAndTheLastTwoInts) {
    VezSurveyStylePara a, b;
    EXPECT_TRUE(a == b);
    b.baseAntennaLegacy.antennaType = L"old";
    b.texts[2] = L"t";
    b.ints67 = {5, 6};
    EXPECT_TRUE(a == b);

    struct Change {
        const char* what;
        void (*apply)(VezSurveyStylePara&);
    };
    const Change changes[] = {
        {"name", [](VezSurveyStylePara& s) { s.name = L"x"; }},
        {"occupation time", [](VezSurveyStylePara& s) { s.occupationTimes[5] = 11.0f; }},
        {"rover link 6", [](VezSurveyStylePara& s) { s.roverLinks[5].serial.baud = 9600; }},
        {"point B", [](VezSurveyStylePara& s) { s.pointB.c[2] = 0.001; }},
        {"aux port", [](VezSurveyStylePara& s) { s.auxPort.channel = 2; }},
        {"rover antenna", [](VezSurveyStylePara& s) { s.roverAntenna.antennaHeight = 2.001; }},
        {"scale pair", [](VezSurveyStylePara& s) { s.scalePairs[1].scale = 1.5; }},
        {"int66", [](VezSurveyStylePara& s) { s.int66 = 0; }},
        {"dgps flag", [](VezSurveyStylePara& s) { s.dgpsSource.dgpsFlag = 1; }},
    };
    for (const auto& c : changes) {
        VezSurveyStylePara x;
        c.apply(x);
        EXPECT_FALSE(a == x) << c.what;
    }
}

TEST_F(GnssStyle, Predicates) {
    struct Case {
        int32_t kind;
        int32_t corr;
        uint8_t pp;
        uint8_t dgpsFlag;
        int32_t recording;
        bool isPp, usesPp, ppOut, rtk, network, dgpsLink;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, false, false, false, true, false, false},
        {6, 7, 0, 0, 0, false, false, false, true, true, false},
        {10, 7, 0, 0, 0, false, false, false, false, true, false},
        {4, 0, 0, 0, 0, true, true, true, false, false, false},
        {0, 0, 1, 0, 1, false, true, true, true, false, false},
        {0, 0, 1, 0, 0, false, true, false, true, false, false},
        {2, 5, 0, 0, 0, false, false, false, false, false, true},
        {2, 2, 0, 0, 0, false, false, false, false, false, false},
        {2, 1, 0, 1, 0, false, false, false, false, false, false},
        {2, 1, 0, 0, 0, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        VezSurveyStylePara s;
        s.kind = c.kind;
        s.correctionsType = zul_df::VEZ_CORRECTIONS_TYPES(c.corr);
        s.postProcessing = c.pp;
        s.dgpsSource.dgpsFlag = c.dgpsFlag;
        s.roverReceiver.recordingMode = c.recording;
        EXPECT_EQ(s.isPostProcessing(), c.isPp) << c.kind;
        EXPECT_EQ(s.usesPostProcessing(), c.usesPp) << c.kind;
        EXPECT_EQ(s.hasPostProcessingOutput(), c.ppOut) << c.kind;
        EXPECT_EQ(s.isRtkKind(), c.rtk) << c.kind;
        EXPECT_EQ(s.isNetwork(), c.network) << c.kind;
        EXPECT_EQ(s.usesDgpsLink(), c.dgpsLink) << c.kind << "/" << c.corr;
    }
    VezSurveyStylePara s;
    s.correctionsType = zul_df::VEZ_CORRECTIONS_TYPES(6);
    EXPECT_TRUE(s.usesCorrectionsType6());
    s.lumora = 1;
    EXPECT_TRUE(s.usesLumora());
}

TEST_F(GnssStyle, InternetPortsFollowTheRoverModel) {
    VezSurveyStylePara s;
    s.roverReceiver.receiverModel = zul_df::EReceiverModel(1017);
    s.setInternetPortsForModel();
    EXPECT_EQ(s.internet.portIdA, 1);
    EXPECT_EQ(s.internet.portIdB, 1);
    s.roverReceiver.receiverModel = zul_df::EReceiverModel(1021);
    s.setInternetPortsForModel();
    EXPECT_EQ(s.internet.portIdA, 100004);
}

TEST_F(GnssStyle, CopiesAreIndependent) {
    VezSurveyStylePara a;
    CasterLogin login;
    login.login = L"u";
    login.password = L"p";
    a.internet.casterLogins.push_back(login);
    VezSurveyStylePara b = a;
    b.internet.casterLogins[0].login = L"other";
    b.roverLinks[0].entries.push_back({L"e", 1});
    EXPECT_EQ(a.internet.casterLogins[0].login, L"u");
    EXPECT_TRUE(a.roverLinks[0].entries.empty());
}

} // namespace
