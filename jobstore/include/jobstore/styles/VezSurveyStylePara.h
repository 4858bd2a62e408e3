// The GNSS survey style: receivers, antennas, links, corrections, filters and stakeout
// settings of a GNSS survey. A plain value record, copied member by member.
#pragma once

#include <array>
#include <cstdint>

#include "antenna/zul_antenna.h"
#include "baseutil/zul_string.h"
#include "common/tcoords.h"
#include "jobstore/styles/StyleSubRecords.h"

struct VezScalePair {
    int32_t value = 0;
    double scale = 1.0;
};

class VezSurveyStylePara {
public:
    // Style kinds; 1, 7, 8 and 9 are older kinds that validate() converts.
    enum EKind : int32_t {
        KIND_RTK = 0,
        KIND_DGPS = 2,
        KIND_PP_DGPS = 3,
        KIND_PP_STATIC = 4,
        KIND_PP_KINEMATIC = 5,
        KIND_NETWORK_RTK = 6,
        KIND_NETWORK_DGPS = 10,
    };

    zul_text::CZulString name;
    uint8_t flagA = 1;
    int32_t kind = KIND_RTK;
    zul_df::VEZ_CORRECTIONS_TYPES correctionsType = zul_df::VEZ_CORR_NONE;
    int32_t int5 = -1;
    int16_t short6 = 1;
    int16_t short7 = 1;
    int16_t short8 = 0;
    uint8_t byte9 = 0;
    int16_t short10 = 0;
    uint8_t byte11 = 0;
    std::array<int32_t, 4> ints12 = {0, 0, 0, 0};
    uint8_t byte16 = 0;
    double double17 = 0.0;
    SerialPortSettings serialPort;
    uint8_t byte19 = 0;
    uint8_t byte20 = 1;
    InternetLinkSettings internet;
    ReceiverSettings baseReceiver;
    AntennaHtInfo baseAntenna;
    LegacyAntennaRecord baseAntennaLegacy;
    std::array<RadioLinkSettings, 3> baseLinks;
    ReceiverSettings roverReceiver;
    uint8_t autoDisconnectReceiver = 1;
    AntennaHtInfo roverAntenna;
    LegacyAntennaRecord roverAntennaLegacy;
    std::array<RadioLinkSettings, 6> roverLinks;
    std::array<VezScalePair, 3> scalePairs;
    SolutionFilterSettings filters;
    StakeoutSettings stake;
    GnssEngineSettings engine;
    std::array<zul_text::CZulString, 5> texts;
    zul_text::CZulString pointNameA;
    TCoords pointA;
    zul_text::CZulString pointNameB;
    TCoords pointB;
    std::array<uint8_t, 2> bytes49 = {0, 0};
    std::array<float, 6> occupationTimes = {60.0f, 40.0f, 20.0f, 20.0f, 15.0f, 10.0f};
    std::array<int32_t, 8> ints51 = {0, 0, 0, 0, 2, 2, 1, 1};
    std::array<uint8_t, 2> bytes52 = {0, 0};
    uint8_t byte53 = 0;
    double double54 = 0.0;
    int32_t int54 = 0;
    int32_t int55 = 9;
    DgpsSourceRecord dgpsSource;
    int32_t int57 = 0;
    uint8_t byte58 = 0; // copy of the rover receiver's first tail option
    int32_t int59 = 1;  // 0 high, 1 medium, 2 low
    std::array<uint8_t, 2> bytes60 = {0, 0};
    zul_text::CZulString text61;
    AuxValuesRecord auxValues;
    PortRadioSettings externalRadio;
    uint8_t lumora = 0;         // laser augmentation in use
    uint8_t postProcessing = 0; // raw data also logged for post-processing
    int32_t int66 = 1;
    std::array<int32_t, 2> ints67 = {0, 0};
    AuxSerialSettings auxPort;

    VezSurveyStylePara();

    // Back to the defaults of the current edition and controller; keeps name, kind and
    // correction type.
    void resetToDefaults();
    // Converts older kinds and repairs every value it knows the range of. Carries legacy
    // antenna data over first, so no path that validates a read style can lose it.
    void validate();
    void setDefaultAntennaTypes(bool setBase, bool setRover);
    // Moves antenna data of older styles into the antenna records, once.
    void migrateLegacyAntennas();
    void setInternetPortsForModel();

    bool usesLumora() const { return lumora != 0; }
    bool isPostProcessing() const { return kind == 3 || kind == 4 || kind == 5; }
    bool usesPostProcessing() const { return postProcessing != 0 || isPostProcessing(); }
    bool hasPostProcessingOutput() const;
    bool isRtkKind() const { return kind == 0 || kind == 6; }
    bool isNetwork() const { return kind == 6 || kind == 10; }
    bool usesDgpsLink() const;
    bool usesCorrectionsType6() const { return correctionsType == 6; }
    bool isDgpsKind() const { return kind == 2 || kind == 3 || kind == 10; }

    // Compares everything but the legacy antenna records, `texts` and `ints67`.
    friend bool operator==(const VezSurveyStylePara& a, const VezSurveyStylePara& b);
    friend bool operator!=(const VezSurveyStylePara& a, const VezSurveyStylePara& b) { return !(a == b); }
};

// Repairs one solution-type filter value for an RTK or other kind, post-processing and
// laser augmentation.
int32_t FixSolutionTypeFilter(int32_t value, bool rtk, bool postProcessing, bool lumora);

// Host of the cloud correction relay that relay styles point at.
zul_text::CZulString GetDefaultRelayHost();
void SetDefaultRelayHost(const wchar_t* host);
