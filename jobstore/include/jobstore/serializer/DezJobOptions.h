// The settings record of one job: its own parts (head, units, coordinate type, alarms,
// coordinate system, geoid and further blocks) and the GNSS and optical style parts the job
// works with. Stored one numbered field per member in the job's option rows; members
// without a settled meaning are named by kind and field id. Defaults are the members' own,
// with the rules of the running edition applied by the constructor.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/serializer/FieldCodecs.h"
#include "jobstore/serializer/IFieldsStore.h"
#include "jobstore/serializer/SerializerEngine.h"
#include "jobstore/serializer/StyleSerializers.h"
#include "jobstore/styles/TsSurveyStylePara.h"
#include "jobstore/styles/VezSurveyStylePara.h"

// Two texts and two lists of 8-byte records.
struct HeadLists {
    zul_text::CZulString text_3077;
    zul_text::CZulString text_3078;
    std::vector<zul_serializer::EntryBytes8> list_3272;
    std::vector<zul_serializer::EntryBytes8> list_3273;
    friend bool operator==(const HeadLists&, const HeadLists&) = default;
};

// Weather and atmosphere of the job: temperature in degrees Celsius, pressure in hPa, humidity in percent.
struct AtmosphereSettings {
    bool b_3510 = false;
    bool b_3546 = true;
    double temperature = 20.0;
    double pressure = 1013.3;
    double humidity = 50.0;
    zul_text::CZulString text_3356;
    double f64_3364 = 0.0;
    int32_t e_3365 = 0;
    int32_t weather = 0;
    int32_t wind = 0;
    zul_text::CZulString text_3388;
    bool b_4127 = true;
    bool b_4126 = false;
    int32_t i32_4125 = 2000;
    bool b_4128 = true;
    double f64_4131 = 3.0;
    double f64_4129 = 1.0;
    // Flags, texts and integers exactly; the first four reals near, the last two by epsilon.
    friend bool operator==(const AtmosphereSettings& a, const AtmosphereSettings& b);
};

// The first is copied by the instrument connection when it connects.
struct ThreeTexts {
    zul_text::CZulString text_3463;
    zul_text::CZulString text_3465;
    zul_text::CZulString text_3464;
    friend bool operator==(const ThreeTexts&, const ThreeTexts&) = default;
    friend bool operator!=(const ThreeTexts& a, const ThreeTexts& b) { return !(a == b); }
};

struct DisplayPreset {
    int32_t e_4068 = 1;
    zul_text::CZulString presetName = L"Veltra Default";
    int32_t e_4072 = 0;
    double f64_4071 = 0.0;
    bool b_4083 = false;
    bool b_4103 = false;
    bool b_4104 = false;
    bool b_4069 = false;
    bool b_4081 = true;
    bool b_4082 = true;
    bool b_4073 = false;
    double f64_4078 = 5.0;
    double f64_4080 = 5.0;
    double f64_4076 = 20.0;
    double f64_4077 = 20.0;
    double f64_4075 = 6.0;
    double f64_4074 = 6.0;
    // Every member; reals near.
    friend bool operator==(const DisplayPreset& a, const DisplayPreset& b);
};

// The resection settings of the job: estimate the scale factor (4146), use the computed
// scale factor (4149), the resection mode (4148: 0 two-dimensional, 1 and 2 the two
// three-dimensional methods), the vertical setting of the basic resection (4151), use the
// default measurement accuracies (4150), the distance error in metres and ppm (4144, 4145),
// the horizontal and vertical angle errors in seconds (4147, 4152) - the defaults of a new
// set of resection options - and the flag that the settings of the older program's
// settings file are still to be taken over (4153).
struct ToleranceBlock {
    bool b_4146 = true;
    bool b_4149 = false;
    int32_t e_4148 = 1;
    int32_t e_4151 = 0;
    bool b_4150 = true;
    double f64_4144 = 0.003;
    double f64_4145 = 3.0;
    double f64_4147 = 5.0;
    double f64_4152 = 10.0;
    bool b_4153 = true;
    // Every member; reals near.
    friend bool operator==(const ToleranceBlock& a, const ToleranceBlock& b);
};

// The first part of the job options.
struct DezJobOptionsHead {
    zul_text::CZulString jobName;
    zul_text::CZulString author;
    zul_text::CZulString text_141;
    double createdTime = 0.0;
    double accessedTime = 0.0;
    int32_t i32_4124 = 0;
    HeadLists lists;
    zul_text::CZulString text_4134;
    AtmosphereSettings atmosphere;
    ThreeTexts threeTexts;
    DisplayPreset displayPreset;
    ToleranceBlock toleranceBlock;
    // The two reals by epsilon, everything else by its own rule.
    friend bool operator==(const DezJobOptionsHead& a, const DezJobOptionsHead& b);
};

// Units and precisions: distance, angle, pressure, temperature, area, volume, calculation angle units, then the precisions and the latitude/longitude format.
struct IntBlock15 {
    int32_t distanceUnit = 0;
    int32_t angleUnit = 3;
    int32_t pressureUnit = 2;
    int32_t temperatureUnit = 0;
    int32_t areaUnit = 0;
    int32_t volumeUnit = 0;
    int32_t cogoAngleUnit = 3;
    int32_t anglePrecision = 0;
    int32_t cogoAnglePrecision = 0;
    int32_t distancePrecision = 3;
    int32_t northingEastingPrecision = 3;
    int32_t latLonFormat = 0;
    int32_t latLonPrecision = 5;
    int32_t elevationPrecision = 3;
    int32_t e_1612 = 12;
    friend bool operator==(const IntBlock15&, const IntBlock15&) = default;
};

// Coordinate kind and display: the kind (4 grid, 5 ground), its companion flag, the order of coordinates and the station format.
struct CoordDisplayOptions {
    int32_t coordinateType = 4;
    bool b_279 = true;
    int32_t coordinateOrder = 1;
    int32_t e_135 = 0;
    int32_t e_138 = 1;
    int32_t stationFormat = 0;
    double f64_4067 = 100.0;
    bool b_276 = false;
    int32_t e_316 = 1;
    int32_t e_927 = 1;
    int32_t e_1326 = 1;
    // Every member; the real by epsilon.
    friend bool operator==(const CoordDisplayOptions& a, const CoordDisplayOptions& b);
};

// Alarm flags of the controller, receiver and optical pages and their five tolerances.
struct FlagsAndFactorsRecord {
    bool b_124 = true;
    bool b_121 = true;
    bool b_129 = true;
    bool b_128 = true;
    bool b_127 = true;
    bool b_126 = true;
    bool b_3538 = true;
    bool b_133 = true;
    bool b_132 = false;
    bool b_120 = false;
    bool b_3282 = true;
    double f64_123 = 0.25;
    double f64_122 = 0.25;
    double f64_131 = 0.25;
    double f64_130 = 0.25;
    double f64_134 = 0.25;
    bool b_125 = false;
    bool b_3075 = true;
    bool b_4066 = true;
    bool b_4108 = false;
    // Reals by epsilon; b_125 is not compared.
    friend bool operator==(const FlagsAndFactorsRecord& a, const FlagsAndFactorsRecord& b);
};

// Flags and values the map reads when it draws.
struct MapViewOptions {
    bool b_165 = true;
    bool b_172 = true;
    bool b_171 = false;
    bool b_167 = false;
    bool b_1224 = false;
    bool b_168 = false;
    bool b_3150 = false;
    bool b_170 = false;
    bool b_263 = true;
    bool b_928 = false;
    bool b_4088 = false;
    bool b_929 = false;
    bool b_613 = true;
    bool b_4087 = false;
    bool b_3081 = false;
    bool b_3326 = false;
    bool b_4143 = false;
    bool b_1543 = false;
    bool b_169 = true;
    bool b_3302 = true;
    int32_t i32_258 = 0;
    bool b_3169 = true;
    bool b_3083 = true;
    bool b_3082 = false;
    double f64_3080 = 1.0;
    bool b_3532 = true;
    int32_t i32_3454 = 0;
    double f64_4102 = 0.1;
    // Every member; reals by epsilon.
    friend bool operator==(const MapViewOptions& a, const MapViewOptions& b);
};

// The job coordinate system and the grid-to-ground parameters.
struct DezJobCoordSystem {
    zul_text::CZulString projectionName;
    bool b_1 = false;
    zul_text::CZulString datumName;
    bool b_3576 = false;
    zul_text::CZulString datumDataFile;
    zul_text::CZulString datumDataFile2;
    bool b_1325 = false;
    double f64_9 = 1.0;
    double f64_300 = 1.0;
    double f64_8 = 0.0;
    double f64_5 = 0.0;
    double f64_7 = 0.0;
    double f64_297 = 0.0;
    double f64_955 = 0.0;
    double f64_954 = 0.0;
    bool keepScale = false;
    int32_t e_10 = 2;
    bool b_326 = false;
    int32_t i32_975 = 0;
    bool b_280 = false;
    bool b_3603 = false;
    // Reals near; b_326 is not compared.
    friend bool operator==(const DezJobCoordSystem& a, const DezJobCoordSystem& b);
};

struct DezJobTexts {
    zul_text::CZulString text_154;
    zul_text::CZulString text_158;
    zul_text::CZulString text_155;
    zul_text::CZulString text_156;
    zul_text::CZulString text_159;
    zul_text::CZulString text_157;
    zul_text::CZulString text_1378;
    friend bool operator==(const DezJobTexts&, const DezJobTexts&) = default;
};

struct DezJobValues20 {
    int32_t e_984 = 0;
    int32_t i32_164 = 0;
    int32_t i32_162 = 0;
    double f64_161 = 0.0;
    bool b_163 = false;
    // Every member; the real by epsilon.
    friend bool operator==(const DezJobValues20& a, const DezJobValues20& b);
};

struct DezJobGeoid {
    bool useGeoid = false;
    zul_text::CZulString geoidName;
    zul_text::CZulString geoidFile;
    zul_text::CZulString geoidType;
    zul_text::CZulString text_265;
    zul_text::CZulString text_973;
    // The first four texts and the flag; text_973 is not compared.
    friend bool operator==(const DezJobGeoid& a, const DezJobGeoid& b);
};

// The section stored under field ids 579 to 607.
struct OptionSection579 {
    int32_t e_599 = 0;
    int32_t e_587 = 0;
    int32_t e_586 = 0;
    int32_t e_598 = 0;
    int32_t i32_601 = 0;
    int32_t i32_600 = 0;
    bool b_593 = false;
    bool b_595 = false;
    bool b_594 = false;
    bool b_590 = false;
    bool b_596 = true;
    double f64_597 = 5.0;
    bool b_584 = false;
    uint16_t u16_588 = 1;
    zul_text::CZulString text_591;
    int32_t i32_589 = 0;
    zul_text::CZulString text_585;
    zul_text::CZulString text_602;
    zul_text::CZulString text_605;
    zul_text::CZulString text_603;
    zul_text::CZulString text_606;
    zul_text::CZulString text_607;
    zul_text::CZulString text_604;
    bool b_592 = true;
    int32_t i32_579 = 0;
    bool b_582 = false;
    int32_t i32_583 = 0;
    bool b_580 = false;
    int32_t i32_581 = 0;
    // Every member; the real by epsilon.
    friend bool operator==(const OptionSection579& a, const OptionSection579& b);
};

struct DezJobSingleFlags {
    bool historyEnabled = false;
    bool b_972 = false;
    friend bool operator==(const DezJobSingleFlags&, const DezJobSingleFlags&) = default;
};

// The record of field ids 3192 to 3198 and 4086.
struct DezJobValues9 {
    bool b_3196 = false;
    int32_t i32_3195 = 0;
    bool b_3192 = true;
    int32_t i32_3194 = 0;
    double f64_3193 = 0.0;
    double f64_3198 = 1.0;
    double f64_3197 = 1.0;
    bool b_4086 = false;
    // Every member; reals by epsilon.
    friend bool operator==(const DezJobValues9& a, const DezJobValues9& b);
};

// Three lists of opaque records.
struct DezJobLists {
    std::vector<zul_serializer::PathValuesEntry> list_3336;
    std::vector<zul_serializer::PathFlagEntry> list_3337;
    std::vector<zul_serializer::PathPairEntry> list_4085;
    friend bool operator==(const DezJobLists&, const DezJobLists&) = default;
};

// Defaults of the blocks, with the rules of the running edition; the screens call them on
// blocks they copy out of the options.
void InitIntBlock15(IntBlock15& block);
void InitCoordDisplayOptions(CoordDisplayOptions& block);
void InitFlagsAndFactorsRecord(FlagsAndFactorsRecord& block);
void InitMapViewOptions(MapViewOptions& block);
void resetOptionSection579(OptionSection579& section);
void resetThreeTexts(ThreeTexts& texts);
// Text setters of the three texts; each refuses (false, nothing changed) a text that would
// not fit its stored field. A null text counts as empty.
bool setText1(ThreeTexts& texts, const wchar_t* text1);
bool setText2(ThreeTexts& texts, const wchar_t* text2);
bool setTexts12(ThreeTexts& texts, const wchar_t* text1, const wchar_t* text2);
bool setTexts123(ThreeTexts& texts, const wchar_t* text1, const wchar_t* text2, const wchar_t* text3);

class DezJobOptions {
public:
    // Defaults of the running edition; the style parts by their own constructors.
    DezJobOptions();

    DezJobOptionsHead head;
    VezSurveyStylePara gnss;
    TsSurveyStylePara ts;
    IntBlock15 units;
    CoordDisplayOptions coordDisplay;
    FlagsAndFactorsRecord flagsAndFactors;
    MapViewOptions mapView;
    DezJobCoordSystem coordSystem;
    DezJobTexts texts;
    DezJobValues20 values20;
    DezJobGeoid geoid;
    OptionSection579 section579;
    DezJobSingleFlags single;
    DezJobValues9 values9;
    DezJobLists lists;

    // True when the text fits a stored field (kMaxFieldTextUnits UTF-16 code units).
    static bool IsStorableText(const zul_text::CZulString& text);
    // Sets a text member of this record, or leaves it and returns false when the text
    // would not fit its field, so that no later save can fail on it.
    static bool SetStorableText(zul_text::CZulString& member, const zul_text::CZulString& value);
    bool setProjectionName(const zul_text::CZulString& v) { return SetStorableText(coordSystem.projectionName, v); }
    bool setDatumName(const zul_text::CZulString& v) { return SetStorableText(coordSystem.datumName, v); }
    bool setDatumDataFile(const zul_text::CZulString& v) { return SetStorableText(coordSystem.datumDataFile, v); }
    bool setDatumDataFile2(const zul_text::CZulString& v) { return SetStorableText(coordSystem.datumDataFile2, v); }
    bool setGeoidName(const zul_text::CZulString& v) { return SetStorableText(geoid.geoidName, v); }
    bool setGeoidFile(const zul_text::CZulString& v) { return SetStorableText(geoid.geoidFile, v); }
    bool setGeoidType(const zul_text::CZulString& v) { return SetStorableText(geoid.geoidType, v); }
    // The whole style parts, refused when one of their texts would not fit its field.
    bool setVezStylePara(const VezSurveyStylePara& style);
    bool setTsStylePara(const TsSurveyStylePara& style);

    // The geoid is in use and the display's companion flag is set.
    bool geoidWithDisplayFlag() const { return geoid.useGeoid && coordDisplay.b_279; }

    // Section by section with each section's tolerances and exclusions; the changed-fields
    // writer does not use it, it compares every field exactly.
    friend bool operator==(const DezJobOptions& a, const DezJobOptions& b);
};

// Generated from the field list.
const zul_serializer::RecordTable& DezJobOptionsTable();
void SetDezJobOptionsDefaults(DezJobOptions& record);
bool SerializeToStore(const DezJobOptions& record, IFieldsStore& store);
// Writes the fields in which `current` differs from `saved`; `saved` becomes `current` only
// when the whole change was committed.
bool SerializeChangesToStore(DezJobOptions& saved, const DezJobOptions& current, IFieldsStore& store);
void DeserializeFromStore(DezJobOptions& record, IFieldsStore& store);
// Reads every field; a malformed field keeps its default and its id is listed, the good
// fields are kept. Writes nothing.
void DeserializeFromStoreKeepingGood(DezJobOptions& record, IFieldsStore& store, std::vector<int>& badIds);
