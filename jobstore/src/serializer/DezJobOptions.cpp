#include "jobstore/serializer/DezJobOptions.h"

#include <initializer_list>

#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/serializer/MemFieldsStore.h"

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

bool operator==(const DezJobOptions& a, const DezJobOptions& b) {
    for (const zul_serializer::FieldDesc& f : DezJobOptionsTable().fields) {
        if (!f.equal(&a, &b)) return false;
    }
    return true;
}

bool StyleTextsFitFields(const VezSurveyStylePara& style) { return TextsFit(style); }
bool StyleTextsFitFields(const TsSurveyStylePara& style) { return TextsFit(style); }
