#include "jobstore/serializer/DezJobOptions.h"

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

DezJobOptions::DezJobOptions() {
    SetDezJobOptionsDefaults(*this);
    const int edition = GetProductEdition();
    if (edition == EDITION_SITE) units.distanceUnit = 1;
    else if (edition == EDITION_LAYOUT || edition == EDITION_8) units.distanceUnit = 3;
    if (IsSiteLayoutOr8(edition)) {
        units.areaUnit = 1;
        units.volumeUnit = 1;
        coordType.coordinateType = 5;
        coordType.b_279 = false;
    }
    if (edition == EDITION_8) coordType.coordinateOrder = 0;
    if (edition == EDITION_LAYOUT || edition == EDITION_GIS || edition == EDITION_8) coordType.stationFormat = 1;
    if (edition == EDITION_SITE) flags.f64_3080 = units.distanceUnit >= 1 && units.distanceUnit <= 4 ? 1.0 : 0.5;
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
