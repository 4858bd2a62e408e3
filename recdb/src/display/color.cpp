#include "recdb/display/color.h"

namespace zul::dbsdk {

namespace detail {

ColorData ColorData::getFromStdColor(int code) {
    static const ColorData kPalette[eStdColorCount] = {
        {},           {},           {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},  {128, 0, 128}, {128, 128, 0},  {192, 192, 192}, {128, 128, 128}, {0, 0, 255},
        {0, 255, 0},  {0, 255, 255}, {255, 0, 0},    {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    static const char* const kLocation = "zul::dbsdk::detail::ColorData::getFromStdColor";
    if (code == eStdUndefined) throw IllegalAccessException(kLocation, "Cannot convert undefined color!");
    if (code == eStdByLayer) throw IllegalAccessException(kLocation, "Cannot convert color by layer!");
    if (code < 0 || code >= eStdColorCount) throw IllegalAccessException(kLocation, "Cannot convert unknown color!");
    return kPalette[code];
}

} // namespace detail

ColorTable::ColorTable(IDbObject* parent) : ValueTable(parent) {
    std::vector<Color> entries;
    for (int code = 0; code < eStdColorCount; ++code) entries.emplace_back(StdColor(code));
    seed(std::move(entries));
}

LineStyles::LineStyles(IDbObject* parent) : ValueTable(parent) {
    std::vector<LineStyle> entries;
    for (int32_t style = 0; style < LineStyle::eStandardCount; ++style) entries.emplace_back(style);
    seed(std::move(entries));
}

} // namespace zul::dbsdk
