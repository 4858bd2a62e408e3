// Catalogue of the optical instruments the job library knows: maker, model and link
// names, and the capabilities of each (maker id, model id).
//
// Everything is constant data compiled in. Queries keep no state between calls, so
// the screens and the instrument connection may ask from any thread at once.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"

// Capabilities of one model, in the order the catalogue declares them.
struct TsModelCaps {
    zul_text::CZulString name = L"N/A";
    bool conventional = false;       // CV
    bool robotic = false;            // RB
    bool digitalLevel = false;       // DL
    bool motorized = false;          // MO
    bool autoTracking = false;       // AT
    bool autoAiming = false;         // AA
    bool bluetooth1 = false;         // B1
    bool bluetooth2 = false;         // B2
    bool vorin = false;              // VO
    bool tesk = false;               // TE
    bool brelo = false;              // BR
    bool radio = false;              // RA
    bool radioVorin = false;         // RV
    bool radioType23 = false;        // R23
    bool radioTesk = false;          // RT
    bool radioBrelo = false;         // RBR
    bool wifi = false;               // WF
    bool cassel1 = false;            // C1
    bool cassel2 = false;            // C2
    bool cassel3 = false;            // C3
    bool nonPrism = false;           // NP
    bool longNonPrism = false;       // LNP
    bool prism360Setting = false;    // P360
    bool sheetTarget = false;        // SH
    bool prismChoiceRobotic = false; // PCR
    bool prismChoice = false;        // PC
    bool pointGuide = false;         // PG
    bool laserPointer = false;       // LP
    bool pemoraCommands = false;     // PCS
    bool classicCommands = false;    // OCS
    bool temperatureOption = false;  // TO
    bool humidity = false;           // HU
    bool inHgPressure = false;       // INHG
    bool serialSettings = false;     // SER
    bool wifiOptions = false;        // WOS
    uint32_t wifiOptionMask = 0;
    bool wifiExtension = false;      // WX
    bool miscSettingRobotic = false; // MR
    bool miscSetting = false;        // MS
    bool liveVideo = false;          // LV
    bool telescopicCamera = false;   // TCAM
    bool wideAngleCamera = false;    // WCAM
    bool commOption = false;         // CO
    bool wideSearchStep = false;     // SS
    bool trackingEdmRobotic = false; // TER
    bool trackingEdm = false;        // TEO
};

// Chooser lists a model appears in (used by the model chooser lists).
enum ETsChooserList : uint32_t {
    TsListC = 1, // conventional
    TsListR = 2, // robotic
    TsListM = 4, // motorized
    TsListL = 8, // level
};

// One row of the model table.
struct TsModelRow {
    int32_t maker;
    int32_t model;
    const wchar_t* name;
    uint32_t lists; // ETsChooserList bits
    uint64_t flags; // bit i = i-th flag of TsModelCaps
    uint32_t wifiOptionMask;
};

// The model rows in table order, and their count.
const TsModelRow* GetTsModelRows(int& count);
// The row of a pair, or null (without reporting).
const TsModelRow* FindTsModelRow(int32_t maker, int32_t model);

// Names (not translated; callers translate).
zul_text::CZulString GetTsMakerName(int32_t maker);
zul_text::CZulString GetTsLinkName(int32_t linkKind);
zul_text::CZulString GetModelName(int32_t maker, int32_t model);
// Full capability record; an unknown maker or model is reported and gives the reset record.
TsModelCaps GetModelCaps(int32_t maker, int32_t model);

// Capability queries.
bool IsModelConventional(int32_t maker, int32_t model);
bool IsModelRobotic(int32_t maker, int32_t model);
bool IsModelDigitalLevel(int32_t maker, int32_t model);
bool IsModelMotorized(int32_t maker, int32_t model);
bool HasModelAutoTracking(int32_t maker, int32_t model);
bool HasModelAutoAiming(int32_t maker, int32_t model);
bool HasModelBluetooth(int32_t maker, int32_t model);
bool HasModelVorin(int32_t maker, int32_t model);
bool HasModelVorinAir(int32_t maker, int32_t model);
bool HasModelTesk(int32_t maker, int32_t model);
bool HasModelTeskAir(int32_t maker, int32_t model);
bool HasModelBrelo(int32_t maker, int32_t model);
bool HasModelBreloAir(int32_t maker, int32_t model);
bool HasModelRadio(int32_t maker, int32_t model);
bool HasModelRadioVorin(int32_t maker, int32_t model);
bool AllowsModelRadioType23(int32_t maker, int32_t model);
bool HasModelRadioTesk(int32_t maker, int32_t model);
bool HasModelRadioTeskAir(int32_t maker, int32_t model);
bool HasModelRadioBrelo(int32_t maker, int32_t model);
bool HasModelRadioBreloAir(int32_t maker, int32_t model);
bool HasModelWifi(int32_t maker, int32_t model);
bool HasModelCassel(int32_t maker, int32_t model);
bool HasModelNonPrism(int32_t maker, int32_t model);
bool HasModelLongNonPrism(int32_t maker, int32_t model);
bool HasModel360PrismSetting(int32_t maker, int32_t model);
bool HasModelSheetTarget(int32_t maker, int32_t model);
bool HasModelPrismChoiceRobotic(int32_t maker, int32_t model);
bool HasModelPrismChoice(int32_t maker, int32_t model);
bool HasModelPointGuide(int32_t maker, int32_t model);
bool HasModelLaserPointer(int32_t maker, int32_t model);
bool HasModelPemoraCommands(int32_t maker, int32_t model);
bool HasModelClassicCommands(int32_t maker, int32_t model);
bool HasModelTemperatureOption(int32_t maker, int32_t model);
bool HasModelHumidity(int32_t maker, int32_t model);
bool AcceptsModelInHgPressure(int32_t maker, int32_t model);
bool HasModelSerialSettings(int32_t maker, int32_t model);
bool HasModelWifiOptions(int32_t maker, int32_t model);
bool HasModelWifiOption(int32_t maker, int32_t model, int bit);
bool HasModelWifiExtension(int32_t maker, int32_t model);
bool HasModelMiscSettingRobotic(int32_t maker, int32_t model);
bool HasModelMiscSetting(int32_t maker, int32_t model);
bool IsModelLiveVideo(int32_t maker, int32_t model);
bool HasModelLiveVideo(int32_t maker, int32_t model);
bool HasModelTelescopicCamera(int32_t maker, int32_t model);
bool HasModelWideAngleCamera(int32_t maker, int32_t model);
bool HasModelCommOption(int32_t maker, int32_t model);
bool UsesModelWideSearchStep(int32_t maker, int32_t model);
bool HasModelTrackingEdmRobotic(int32_t maker, int32_t model);
bool HasModelTrackingEdm(int32_t maker, int32_t model);
bool UsesModelRadioType23(int32_t maker, int32_t model, int32_t linkKind, int32_t radioType);

// Identity queries.
bool IsLayoutNavigatorModel(int32_t maker, int32_t model);
bool IsRoboticSimulator(int32_t maker, int32_t model);
bool IsMakerOrvane(int32_t maker);
bool IsMakerManual(int32_t maker);
bool IsMakerPemora(int32_t maker);
bool IsMakerPentax(int32_t maker);
bool IsMakerNikon(int32_t maker);
bool IsMakerLeica(int32_t maker);
bool IsMakerTrimble(int32_t maker);
bool IsMakerGeodimeter(int32_t maker);
bool IsMakerKelvo(int32_t maker);
bool IsMaker2LS(int32_t maker);
bool IsMakerSimulator(int32_t maker);

// Link-kind tests.
bool IsCableLink(int32_t linkKind);
bool IsRadioLink(int32_t linkKind);
bool IsBluetoothLink(int32_t linkKind);
bool IsLinkWithVorin(int32_t linkKind);
bool IsLinkWithTesk(int32_t linkKind);
bool IsLinkWithBrelo(int32_t linkKind);
bool IsLinkWithRemoteUnit(int32_t linkKind);
bool IsVorinLink(int32_t linkKind);
bool IsTeskLink(int32_t linkKind);
bool IsBreloLink(int32_t linkKind);
bool IsBareVorinOrTeskLink(int32_t linkKind);
bool IsCasselLink(int32_t linkKind);
bool IsWifiCasselLink(int32_t linkKind);
