// The settings record of one job: its own parts (head, units, coordinate type, alarms,
// coordinate system, geoid and further blocks) and the GNSS and optical style parts the job
// works with. Stored one numbered field per member in the job's option rows; members
// without a settled meaning are named by kind and field id. Defaults come from the field
// list and the running edition, through the constructor.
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

struct DezJobOptionsHead {
    zul_text::CZulString text_142{};
    zul_text::CZulString text_140{};
    zul_text::CZulString text_141{};
    double f64_318{};
    double f64_319{};
    int32_t i32_4124{};
    zul_text::CZulString text_3077{};
    zul_text::CZulString text_3078{};
    std::vector<zul_serializer::EntryBytes8> list_3272{};
    std::vector<zul_serializer::EntryBytes8> list_3273{};
    zul_text::CZulString text_4134{};
    bool b_3510{};
    bool b_3546{};
    double temperature{};
    double pressure{};
    double humidity{};
    zul_text::CZulString text_3356{};
    double f64_3364{};
    int32_t e_3365{};
    int32_t weather{};
    int32_t wind{};
    zul_text::CZulString text_3388{};
    bool b_4127{};
    bool b_4126{};
    int32_t i32_4125{};
    bool b_4128{};
    double f64_4131{};
    double f64_4129{};
    zul_text::CZulString text_3463{};
    zul_text::CZulString text_3465{};
    zul_text::CZulString text_3464{};
    int32_t e_4068{};
    zul_text::CZulString text_4079{};
    int32_t e_4072{};
    double f64_4071{};
    bool b_4083{};
    bool b_4103{};
    bool b_4104{};
    bool b_4069{};
    bool b_4081{};
    bool b_4082{};
    bool b_4073{};
    double f64_4078{};
    double f64_4080{};
    double f64_4076{};
    double f64_4077{};
    double f64_4075{};
    double f64_4074{};
    bool b_4146{};
    bool b_4149{};
    int32_t e_4148{};
    int32_t e_4151{};
    bool b_4150{};
    double f64_4144{};
    double f64_4145{};
    double f64_4147{};
    double f64_4152{};
    bool b_4153{};
    friend bool operator==(const DezJobOptionsHead&, const DezJobOptionsHead&) = default;
};

struct DezJobUnits {
    int32_t distanceUnit{};
    int32_t angleUnit{};
    int32_t pressureUnit{};
    int32_t temperatureUnit{};
    int32_t areaUnit{};
    int32_t volumeUnit{};
    int32_t cogoAngleUnit{};
    int32_t anglePrecision{};
    int32_t cogoAnglePrecision{};
    int32_t distancePrecision{};
    int32_t northingEastingPrecision{};
    int32_t latLonFormat{};
    int32_t latLonPrecision{};
    int32_t elevationPrecision{};
    int32_t e_1612{};
    friend bool operator==(const DezJobUnits&, const DezJobUnits&) = default;
};

struct DezJobCoordType {
    int32_t coordinateType{};
    bool b_279{};
    int32_t coordinateOrder{};
    int32_t e_135{};
    int32_t e_138{};
    int32_t stationFormat{};
    double f64_4067{};
    bool b_276{};
    int32_t e_316{};
    int32_t e_927{};
    int32_t e_1326{};
    friend bool operator==(const DezJobCoordType&, const DezJobCoordType&) = default;
};

struct DezJobAlarms {
    bool b_124{};
    bool b_121{};
    bool b_129{};
    bool b_128{};
    bool b_127{};
    bool b_126{};
    bool b_3538{};
    bool b_133{};
    bool b_132{};
    bool b_120{};
    bool b_3282{};
    double f64_123{};
    double f64_122{};
    double f64_131{};
    double f64_130{};
    double f64_134{};
    bool b_125{};
    bool b_3075{};
    bool b_4066{};
    bool b_4108{};
    friend bool operator==(const DezJobAlarms&, const DezJobAlarms&) = default;
};

struct DezJobFlagsBlock {
    bool b_165{};
    bool b_172{};
    bool b_171{};
    bool b_167{};
    bool b_1224{};
    bool b_168{};
    bool b_3150{};
    bool b_170{};
    bool b_263{};
    bool b_928{};
    bool b_4088{};
    bool b_929{};
    bool b_613{};
    bool b_4087{};
    bool b_3081{};
    bool b_3326{};
    bool b_4143{};
    bool b_1543{};
    bool b_169{};
    bool b_3302{};
    int32_t i32_258{};
    bool b_3169{};
    bool b_3083{};
    bool b_3082{};
    double f64_3080{};
    bool b_3532{};
    int32_t i32_3454{};
    double f64_4102{};
    friend bool operator==(const DezJobFlagsBlock&, const DezJobFlagsBlock&) = default;
};

struct DezJobCoordSystem {
    zul_text::CZulString projectionName{};
    bool b_1{};
    zul_text::CZulString datumName{};
    bool b_3576{};
    zul_text::CZulString datumDataFile{};
    zul_text::CZulString datumDataFile2{};
    bool b_1325{};
    double f64_9{};
    double f64_300{};
    double f64_8{};
    double f64_5{};
    double f64_7{};
    double f64_297{};
    double f64_955{};
    double f64_954{};
    bool b_6{};
    int32_t e_10{};
    bool b_326{};
    int32_t i32_975{};
    bool b_280{};
    bool b_3603{};
    friend bool operator==(const DezJobCoordSystem&, const DezJobCoordSystem&) = default;
};

struct DezJobTexts {
    zul_text::CZulString text_154{};
    zul_text::CZulString text_158{};
    zul_text::CZulString text_155{};
    zul_text::CZulString text_156{};
    zul_text::CZulString text_159{};
    zul_text::CZulString text_157{};
    zul_text::CZulString text_1378{};
    friend bool operator==(const DezJobTexts&, const DezJobTexts&) = default;
};

struct DezJobValues20 {
    int32_t e_984{};
    int32_t i32_164{};
    int32_t i32_162{};
    double f64_161{};
    bool b_163{};
    friend bool operator==(const DezJobValues20&, const DezJobValues20&) = default;
};

struct DezJobGeoid {
    bool useGeoid{};
    zul_text::CZulString geoidName{};
    zul_text::CZulString geoidFile{};
    zul_text::CZulString geoidType{};
    zul_text::CZulString text_265{};
    zul_text::CZulString text_973{};
    friend bool operator==(const DezJobGeoid&, const DezJobGeoid&) = default;
};

struct DezJobFurtherSettings {
    int32_t e_599{};
    int32_t e_587{};
    int32_t e_586{};
    int32_t e_598{};
    int32_t i32_601{};
    int32_t i32_600{};
    bool b_593{};
    bool b_595{};
    bool b_594{};
    bool b_590{};
    bool b_596{};
    double f64_597{};
    bool b_584{};
    uint16_t u16_588{};
    zul_text::CZulString text_591{};
    int32_t i32_589{};
    zul_text::CZulString text_585{};
    zul_text::CZulString text_602{};
    zul_text::CZulString text_605{};
    zul_text::CZulString text_603{};
    zul_text::CZulString text_606{};
    zul_text::CZulString text_607{};
    zul_text::CZulString text_604{};
    bool b_592{};
    int32_t i32_579{};
    bool b_582{};
    int32_t i32_583{};
    bool b_580{};
    int32_t i32_581{};
    friend bool operator==(const DezJobFurtherSettings&, const DezJobFurtherSettings&) = default;
};

struct DezJobSingleFlags {
    bool b_612{};
    bool b_972{};
    friend bool operator==(const DezJobSingleFlags&, const DezJobSingleFlags&) = default;
};

struct DezJobValues9 {
    bool b_3196{};
    int32_t i32_3195{};
    bool b_3192{};
    int32_t i32_3194{};
    double f64_3193{};
    double f64_3198{};
    double f64_3197{};
    bool b_4086{};
    friend bool operator==(const DezJobValues9&, const DezJobValues9&) = default;
};

struct DezJobLists {
    std::vector<zul_serializer::PathValuesEntry> list_3336{};
    std::vector<zul_serializer::PathFlagEntry> list_3337{};
    std::vector<zul_serializer::PathPairEntry> list_4085{};
    friend bool operator==(const DezJobLists&, const DezJobLists&) = default;
};

class DezJobOptions {
public:
    // Defaults of the running edition; the style parts by their own constructors.
    DezJobOptions();

    DezJobOptionsHead head;
    VezSurveyStylePara gnss;
    TsSurveyStylePara ts;
    DezJobUnits units;
    DezJobCoordType coordType;
    DezJobAlarms alarms;
    DezJobFlagsBlock flags;
    DezJobCoordSystem coordSystem;
    DezJobTexts texts;
    DezJobValues20 values20;
    DezJobGeoid geoid;
    DezJobFurtherSettings further;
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

    // Record-wide equality, field by field through the field table.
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
