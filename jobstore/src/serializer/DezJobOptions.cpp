#include "jobstore/serializer/DezJobOptions.h"

#include <initializer_list>

#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/serializer/MemFieldsStore.h"
#include "jobstore/serializer/ValueRules.h"

namespace {

enum : int { EDITION_SITE = 1, EDITION_LAYOUT = 2, EDITION_GIS = 6, EDITION_8 = 8 };

bool IsSiteLayoutOr8(int e) { return e == EDITION_SITE || e == EDITION_LAYOUT || e == EDITION_8; }

// Writes the record into a scratch store: a text that does not fit throws there, not later
// in the job's own save.
template <class R>
bool TextsFit(const R& record) {
    CMemFieldsStore scratch;
    try {
        return SerializeToStore(record, scratch);
    } catch (const IFieldsStore::baddata_exception&) {
        return false;
    }
}

} // namespace

void InitIntBlock15(IntBlock15& block) {
    block = IntBlock15();
    const int edition = GetProductEdition();
    if (edition == EDITION_SITE) block.distanceUnit = 1;
    else if (edition == EDITION_LAYOUT || edition == EDITION_8) block.distanceUnit = 3;
    if (IsSiteLayoutOr8(edition)) {
        block.areaUnit = 1;
        block.volumeUnit = 1;
    }
}

void InitCoordDisplayOptions(CoordDisplayOptions& block) {
    block = CoordDisplayOptions();
    const int edition = GetProductEdition();
    if (IsSiteLayoutOr8(edition)) {
        block.coordinateType = 5;
        block.b_279 = false;
    }
    if (edition == EDITION_8) block.coordinateOrder = 0;
    if (edition == EDITION_LAYOUT || edition == EDITION_GIS || edition == EDITION_8) block.stationFormat = 1;
}

void InitFlagsAndFactorsRecord(FlagsAndFactorsRecord& block) { block = FlagsAndFactorsRecord(); }
void InitMapViewOptions(MapViewOptions& block) { block = MapViewOptions(); }
void resetOptionSection579(OptionSection579& section) { section = OptionSection579(); }
void resetThreeTexts(ThreeTexts& texts) { texts = ThreeTexts(); }

namespace {
zul_text::CZulString Text(const wchar_t* text) { return text ? zul_text::CZulString(text) : zul_text::CZulString(); }

bool AllStorable(std::initializer_list<const wchar_t*> texts) {
    for (const wchar_t* t : texts) {
        if (!DezJobOptions::IsStorableText(Text(t))) {
            zul_AssertFailed("DezJobOptions", __LINE__, L"text too long for its field, not set");
            return false;
        }
    }
    return true;
}
} // namespace

bool setText1(ThreeTexts& texts, const wchar_t* text1) {
    if (!AllStorable({text1})) return false;
    texts.text_3463 = Text(text1);
    return true;
}

bool setText2(ThreeTexts& texts, const wchar_t* text2) {
    if (!AllStorable({text2})) return false;
    texts.text_3465 = Text(text2);
    return true;
}

bool setTexts12(ThreeTexts& texts, const wchar_t* text1, const wchar_t* text2) {
    if (!AllStorable({text1, text2})) return false;
    texts.text_3463 = Text(text1);
    texts.text_3465 = Text(text2);
    return true;
}

bool setTexts123(ThreeTexts& texts, const wchar_t* text1, const wchar_t* text2, const wchar_t* text3) {
    if (!AllStorable({text1, text2, text3})) return false;
    texts.text_3463 = Text(text1);
    texts.text_3465 = Text(text2);
    texts.text_3464 = Text(text3);
    return true;
}

DezJobOptions::DezJobOptions() {
    InitIntBlock15(units);
    InitCoordDisplayOptions(coordDisplay);
    InitFlagsAndFactorsRecord(flagsAndFactors);
    InitMapViewOptions(mapView);
    // The site edition's map factor follows the distance unit: feet-based units 1.0, else 0.5.
    if (GetProductEdition() == EDITION_SITE) {
        mapView.f64_3080 = units.distanceUnit >= 1 && units.distanceUnit <= 4 ? 1.0 : 0.5;
    }
}

bool DezJobOptions::IsStorableText(const zul_text::CZulString& text) {
    return zul_text::Utf16Length(text) <= static_cast<size_t>(zul_serializer::kMaxFieldTextUnits);
}

bool DezJobOptions::SetStorableText(zul_text::CZulString& member, const zul_text::CZulString& value) {
    if (!IsStorableText(value)) {
        zul_AssertFailed("DezJobOptions", __LINE__, L"text too long for its field, not set");
        return false;
    }
    member = value;
    return true;
}

bool DezJobOptions::setVezStylePara(const VezSurveyStylePara& style) {
    if (!StyleTextsFitFields(style)) return false;
    gnss = style;
    return true;
}

bool DezJobOptions::setTsStylePara(const TsSurveyStylePara& style) {
    if (!StyleTextsFitFields(style)) return false;
    ts = style;
    return true;
}

// ---- record equality: members in comparison order, first difference ends it ----

using zul_values::EpsD;
using zul_values::NearD;

bool operator==(const AtmosphereSettings& a, const AtmosphereSettings& b) {
    return a.b_3510 == b.b_3510 && a.b_3546 == b.b_3546 && NearD(a.temperature, b.temperature) &&
           NearD(a.pressure, b.pressure) && NearD(a.humidity, b.humidity) && a.text_3356 == b.text_3356 &&
           NearD(a.f64_3364, b.f64_3364) && a.e_3365 == b.e_3365 && a.weather == b.weather && a.wind == b.wind &&
           a.text_3388 == b.text_3388 && a.b_4127 == b.b_4127 && a.b_4126 == b.b_4126 && a.i32_4125 == b.i32_4125 &&
           a.b_4128 == b.b_4128 && EpsD(a.f64_4131, b.f64_4131) && EpsD(a.f64_4129, b.f64_4129);
}

bool operator==(const DisplayPreset& a, const DisplayPreset& b) {
    return a.e_4068 == b.e_4068 && a.presetName == b.presetName && a.e_4072 == b.e_4072 &&
           NearD(a.f64_4071, b.f64_4071) && a.b_4083 == b.b_4083 && a.b_4103 == b.b_4103 && a.b_4104 == b.b_4104 &&
           a.b_4069 == b.b_4069 && a.b_4081 == b.b_4081 && a.b_4082 == b.b_4082 && a.b_4073 == b.b_4073 &&
           NearD(a.f64_4078, b.f64_4078) && NearD(a.f64_4080, b.f64_4080) && NearD(a.f64_4076, b.f64_4076) &&
           NearD(a.f64_4077, b.f64_4077) && NearD(a.f64_4075, b.f64_4075) && NearD(a.f64_4074, b.f64_4074);
}

bool operator==(const ToleranceBlock& a, const ToleranceBlock& b) {
    return a.b_4146 == b.b_4146 && a.b_4149 == b.b_4149 && a.e_4148 == b.e_4148 && a.e_4151 == b.e_4151 &&
           a.b_4150 == b.b_4150 && NearD(a.f64_4144, b.f64_4144) && NearD(a.f64_4145, b.f64_4145) &&
           NearD(a.f64_4147, b.f64_4147) && NearD(a.f64_4152, b.f64_4152) && a.b_4153 == b.b_4153;
}

bool operator==(const DezJobOptionsHead& a, const DezJobOptionsHead& b) {
    return a.jobName == b.jobName && a.author == b.author && a.text_141 == b.text_141 &&
           EpsD(a.createdTime, b.createdTime) && EpsD(a.accessedTime, b.accessedTime) && a.lists == b.lists &&
           a.i32_4124 == b.i32_4124 && a.atmosphere == b.atmosphere && a.threeTexts == b.threeTexts &&
           a.displayPreset == b.displayPreset && a.text_4134 == b.text_4134 && a.toleranceBlock == b.toleranceBlock;
}

bool operator==(const CoordDisplayOptions& a, const CoordDisplayOptions& b) {
    return a.coordinateType == b.coordinateType && a.b_279 == b.b_279 && a.coordinateOrder == b.coordinateOrder &&
           a.e_135 == b.e_135 && a.e_138 == b.e_138 && a.stationFormat == b.stationFormat &&
           EpsD(a.f64_4067, b.f64_4067) && a.b_276 == b.b_276 && a.e_316 == b.e_316 && a.e_927 == b.e_927 &&
           a.e_1326 == b.e_1326;
}

bool operator==(const FlagsAndFactorsRecord& a, const FlagsAndFactorsRecord& b) {
    return a.b_124 == b.b_124 && a.b_121 == b.b_121 && a.b_129 == b.b_129 && a.b_128 == b.b_128 && a.b_127 == b.b_127 &&
           a.b_126 == b.b_126 && a.b_3538 == b.b_3538 && a.b_133 == b.b_133 && a.b_132 == b.b_132 &&
           a.b_120 == b.b_120 && a.b_3282 == b.b_3282 && EpsD(a.f64_123, b.f64_123) && EpsD(a.f64_122, b.f64_122) &&
           EpsD(a.f64_131, b.f64_131) && EpsD(a.f64_130, b.f64_130) && EpsD(a.f64_134, b.f64_134) &&
           a.b_3075 == b.b_3075 && a.b_4066 == b.b_4066 && a.b_4108 == b.b_4108;
}

bool operator==(const MapViewOptions& a, const MapViewOptions& b) {
    return a.b_165 == b.b_165 && a.b_172 == b.b_172 && a.b_171 == b.b_171 && a.b_167 == b.b_167 &&
           a.b_1224 == b.b_1224 && a.b_168 == b.b_168 && a.b_3150 == b.b_3150 && a.b_170 == b.b_170 &&
           a.b_263 == b.b_263 && a.b_928 == b.b_928 && a.b_4088 == b.b_4088 && a.b_929 == b.b_929 &&
           a.b_613 == b.b_613 && a.b_4087 == b.b_4087 && a.b_3081 == b.b_3081 && a.b_3326 == b.b_3326 &&
           a.b_4143 == b.b_4143 && a.b_1543 == b.b_1543 && a.b_169 == b.b_169 && a.b_3302 == b.b_3302 &&
           a.i32_258 == b.i32_258 && a.b_3169 == b.b_3169 && a.b_3083 == b.b_3083 && a.b_3082 == b.b_3082 &&
           EpsD(a.f64_3080, b.f64_3080) && a.i32_3454 == b.i32_3454 && a.b_3532 == b.b_3532 &&
           EpsD(a.f64_4102, b.f64_4102);
}

bool operator==(const DezJobCoordSystem& a, const DezJobCoordSystem& b) {
    return a.projectionName == b.projectionName && a.datumName == b.datumName && a.b_3576 == b.b_3576 &&
           a.datumDataFile == b.datumDataFile && a.datumDataFile2 == b.datumDataFile2 && a.b_1325 == b.b_1325 &&
           a.b_1 == b.b_1 && NearD(a.f64_9, b.f64_9) && NearD(a.f64_300, b.f64_300) && NearD(a.f64_8, b.f64_8) &&
           NearD(a.f64_5, b.f64_5) && NearD(a.f64_7, b.f64_7) && NearD(a.f64_297, b.f64_297) &&
           NearD(a.f64_955, b.f64_955) && NearD(a.f64_954, b.f64_954) && a.keepScale == b.keepScale &&
           a.e_10 == b.e_10 && a.i32_975 == b.i32_975 && a.b_280 == b.b_280 && a.b_3603 == b.b_3603;
}

bool operator==(const DezJobValues20& a, const DezJobValues20& b) {
    return a.e_984 == b.e_984 && a.i32_164 == b.i32_164 && a.i32_162 == b.i32_162 && EpsD(a.f64_161, b.f64_161) &&
           a.b_163 == b.b_163;
}

bool operator==(const DezJobGeoid& a, const DezJobGeoid& b) {
    return a.geoidName == b.geoidName && a.geoidFile == b.geoidFile && a.geoidType == b.geoidType &&
           a.text_265 == b.text_265 && a.useGeoid == b.useGeoid;
}

bool operator==(const OptionSection579& a, const OptionSection579& b) {
    return a.e_599 == b.e_599 && a.e_587 == b.e_587 && a.e_586 == b.e_586 && a.e_598 == b.e_598 &&
           a.i32_601 == b.i32_601 && a.i32_600 == b.i32_600 && a.b_593 == b.b_593 && a.b_595 == b.b_595 &&
           a.b_594 == b.b_594 && a.b_590 == b.b_590 && a.b_596 == b.b_596 && EpsD(a.f64_597, b.f64_597) &&
           a.b_584 == b.b_584 && a.u16_588 == b.u16_588 && a.text_591 == b.text_591 && a.i32_589 == b.i32_589 &&
           a.text_585 == b.text_585 && a.text_602 == b.text_602 && a.text_605 == b.text_605 &&
           a.text_603 == b.text_603 && a.text_606 == b.text_606 && a.text_607 == b.text_607 &&
           a.text_604 == b.text_604 && a.b_592 == b.b_592 && a.i32_579 == b.i32_579 && a.b_582 == b.b_582 &&
           a.i32_583 == b.i32_583 && a.b_580 == b.b_580 && a.i32_581 == b.i32_581;
}

bool operator==(const DezJobValues9& a, const DezJobValues9& b) {
    return a.b_3196 == b.b_3196 && a.i32_3195 == b.i32_3195 && a.b_3192 == b.b_3192 && a.i32_3194 == b.i32_3194 &&
           EpsD(a.f64_3193, b.f64_3193) && EpsD(a.f64_3198, b.f64_3198) && EpsD(a.f64_3197, b.f64_3197) &&
           a.b_4086 == b.b_4086;
}

bool operator==(const DezJobOptions& a, const DezJobOptions& b) {
    return a.head == b.head && a.gnss == b.gnss && a.ts == b.ts && a.units == b.units &&
           a.coordDisplay == b.coordDisplay && a.flagsAndFactors == b.flagsAndFactors && a.mapView == b.mapView &&
           a.coordSystem == b.coordSystem && a.texts == b.texts && a.values20 == b.values20 && a.geoid == b.geoid &&
           a.section579 == b.section579 && a.single == b.single && a.values9 == b.values9 && a.lists == b.lists;
}

bool StyleTextsFitFields(const VezSurveyStylePara& style) { return TextsFit(style); }
bool StyleTextsFitFields(const TsSurveyStylePara& style) { return TextsFit(style); }
