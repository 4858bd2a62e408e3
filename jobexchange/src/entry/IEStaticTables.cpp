#include "jobexchange/IEStaticTables.h"

#include "baseutil/zul_texts.h"

namespace {

TIEEnumEntry g_weather[] = {
    {0, L"UNDEFINED", zul_text::Translate(L"Undefined")}, {1, L"SUNNY", zul_text::Translate(L"Sunny")},
    {2, L"CLOUDY", zul_text::Translate(L"Cloudy")},       {3, L"RAINY", zul_text::Translate(L"Rainy")},
    {4, L"SNOWY", zul_text::Translate(L"Snowy")},
};
TIEEnumEntry g_wind[] = {
    {0, L"UNDEFINED", zul_text::Translate(L"Undefined")},
    {1, L"CALM", zul_text::Translate(L"Calm")},
    {2, L"GENTLE_BREEZE", zul_text::Translate(L"Gentle breeze")},
    {3, L"MODERATE_BREEZE", zul_text::Translate(L"Moderate breeze")},
    {4, L"FRESH_BREEZE", zul_text::Translate(L"Fresh breeze")},
    {5, L"MODERATE_GALE", zul_text::Translate(L"Moderate gale")},
};
const zul_text::CZulString g_codeStylePrefix(L"CODE_STYLE_");

template <size_t N>
int ValueOf(const TIEEnumEntry (&table)[N], const zul_text::CZulString* text) {
    if (!text) return table[0].value;
    for (size_t i = 1; i < N; ++i)
        if (text->CompareNoCase(table[i].key) == 0) return table[i].value;
    return 0;
}

} // namespace

const TIEEnumEntry* IEWeatherConditions(int& count) {
    count = static_cast<int>(std::size(g_weather));
    return g_weather;
}

const TIEEnumEntry* IEWindConditions(int& count) {
    count = static_cast<int>(std::size(g_wind));
    return g_wind;
}

int IEWeatherFromText(const zul_text::CZulString* text) { return ValueOf(g_weather, text); }
int IEWindFromText(const zul_text::CZulString* text) { return ValueOf(g_wind, text); }

const zul_text::CZulString& IECodeStyleSectionPrefix() { return g_codeStylePrefix; }
