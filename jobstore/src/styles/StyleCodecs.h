// How each record kind of the styles database is stored: its StyleType, whether it is a
// blob kind, its row name, its defaults and its field writer and reader.
#pragma once

#include "jobstore/serializer/PreferencesRecord.h"
#include "jobstore/serializer/StyleSerializers.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "jobstore/styles/StyleDbRecords.h"
#include "jobstore/styles/TsSurveyStylePara.h"
#include "jobstore/styles/VezSurveyStylePara.h"

namespace zul_styles {

template <class R>
struct StyleCodec;

// The survey styles go through the field tables generated from their field lists.
template <class R>
struct GeneratedCodec {
    static bool write(const R& r, IFieldsStore& s) { return SerializeToStore(r, s); }
    static void read(R& r, IFieldsStore& s) { DeserializeFromStore(r, s); }
    static bool readOne(int id, bool& known, R& r, IFieldsStore& s) {
        return DeserializeFieldFromStore(id, known, r, s);
    }
};

template <>
struct StyleCodec<VezSurveyStylePara> : GeneratedCodec<VezSurveyStylePara> {
    static constexpr int kind = STYLE_GNSS;
    static constexpr bool blob = true;
    static constexpr const wchar_t* what = L"GNSS style";
    static zul_text::CZulString rowName(const VezSurveyStylePara& r) { return r.name; }
    static void defaults(VezSurveyStylePara& r) { r = VezSurveyStylePara(); }
    static void repair(VezSurveyStylePara& r) { r.resetToDefaults(); }
};

template <>
struct StyleCodec<TsSurveyStylePara> : GeneratedCodec<TsSurveyStylePara> {
    static constexpr int kind = STYLE_OPTICAL;
    static constexpr bool blob = true;
    static constexpr const wchar_t* what = L"optical style";
    static zul_text::CZulString rowName(const TsSurveyStylePara& r) { return r.name; }
    static void defaults(TsSurveyStylePara& r) { r = TsSurveyStylePara(); }
    static void repair(TsSurveyStylePara& r) { r.resetToDefaults(); }
};

template <>
struct StyleCodec<StylePreferences> {
    static constexpr int kind = STYLE_PREFERENCES;
    static constexpr bool blob = false;
    static constexpr const wchar_t* what = L"preferences";
    static zul_text::CZulString rowName(const StylePreferences&) { return L"Preferences"; }
    static void defaults(StylePreferences& r) { r = StylePreferences(); }
    static void repair(StylePreferences& r) { r = StylePreferences(); }
    static bool write(const StylePreferences& r, IFieldsStore& s) { return SerializeToStore(r, s); }
    static void read(StylePreferences& r, IFieldsStore& s) { DeserializeFromStore(r, s); }
};

template <>
struct StyleCodec<PrismConstantInfo> {
    static constexpr int kind = STYLE_PRISM;
    static constexpr bool blob = false;
    static constexpr const wchar_t* what = L"prism";
    static zul_text::CZulString rowName(const PrismConstantInfo& r) { return r.describe(); }
    static void defaults(PrismConstantInfo& r) { r.reset(); }
    static void repair(PrismConstantInfo& r) { r.reset(); }
    static bool write(const PrismConstantInfo& r, IFieldsStore& s) { return writePrismConstantInfo(r, s); }
    static void read(PrismConstantInfo& r, IFieldsStore& s) { readPrismConstantInfo(r, s); }
};

template <>
struct StyleCodec<VectorLineCreatePointOptions> {
    static constexpr int kind = STYLE_VECTOR_LINE_OPTIONS;
    static constexpr bool blob = false;
    static constexpr const wchar_t* what = L"vector line point options";
    static zul_text::CZulString rowName(const VectorLineCreatePointOptions&) { return L"VectorLineCreatePointOptions"; }
    static void defaults(VectorLineCreatePointOptions& r) { r.resetKeepingTexts(); }
    static void repair(VectorLineCreatePointOptions& r) { r.resetKeepingTexts(); }
    static bool write(const VectorLineCreatePointOptions& r, IFieldsStore& s) {
        return writeVectorLineCreatePointOptions(r, s);
    }
    static void read(VectorLineCreatePointOptions& r, IFieldsStore& s) { readVectorLineCreatePointOptions(r, s); }
};

template <>
struct StyleCodec<ListColumnsSetup> {
    static constexpr int kind = STYLE_LIST_COLUMNS;
    static constexpr bool blob = true;
    static constexpr const wchar_t* what = L"list column setup";
    static zul_text::CZulString rowName(const ListColumnsSetup& r) { return r.name; }
    static void defaults(ListColumnsSetup& r) { r.setDefaults(); }
    static void repair(ListColumnsSetup& r) { r.setDefaults(); }
    static bool write(const ListColumnsSetup& r, IFieldsStore& s) { return writeListColumnsSetup(r, s); }
    static void read(ListColumnsSetup& r, IFieldsStore& s) { readListColumnsSetup(r, s); }
};

} // namespace zul_styles
