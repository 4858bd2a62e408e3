#include "xchglib/ieUtils/DrawingPropertiesHelpers.h"

#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObjects.h"

namespace {

const char kSource[] = "DrawingPropertiesHelpers";
// The line the device reported an unresolved property at.
constexpr int kNotFoundLine = 91;

// How one property is read from a style: its value when set, and its by-layer flag.
// Properties of one draw type answer nothing on styles of another.
template <class V>
struct Property {
    bool (*get)(const IIEDrawProperties& style, V& value);
    bool (*byLayer)(const IIEDrawProperties& style);
};

template <class Style, class V>
bool GetFrom(const IIEDrawProperties& style, V& value, bool (Style::*getter)(V&) const) {
    const auto* typed = dynamic_cast<const Style*>(&style);
    return typed && (typed->*getter)(value);
}

template <class Style>
bool ByLayerOf(const IIEDrawProperties& style, bool (Style::*query)() const) {
    const auto* typed = dynamic_cast<const Style*>(&style);
    return typed && (typed->*query)();
}

template <class V>
bool Take(const IIEDrawProperties* style, const Property<V>& property, V& out) {
    V value{};
    if (!style || !property.get(*style, value)) return false;
    out = value;
    return true;
}

// Own style, own layer (only when the own style sends there), first code, that code's
// layer (only when the code's style sends there), then the default layer.
template <class V>
int ResolveDrawProperty(int drawType, const CIEObject* object, V& out, const CIELayer* defaultLayer,
                        const Property<V>& property) {
    if (object) {
        const IIEDrawProperties* own = object->GetDrawProperties();
        if (drawType == IIEDrawProperties::DT_AREA && object->GetType() == IEOK_AREA)
            own = static_cast<const CIEArea*>(object)->GetAreaDrawProperties();
        if (own && own->GetDrawType() == drawType && Take(own, property, out)) return DPS_OBJECT;

        const CIELayer* layer = object->GetLayer();
        if (layer && own && property.byLayer(*own) && Take(layer->GetDrawProperties(drawType), property, out))
            return DPS_LAYER;

        if (object->GetCodeCount() > 0) {
            const IIEDrawProperties* code = object->GetCodeDrawProperties(drawType);
            if (Take(code, property, out)) return DPS_CODE;
            if (code && property.byLayer(*code) && Take(object->GetCodeLayerDrawProperties(drawType), property, out))
                return DPS_CODE_LAYER;
        }
    }
    if (defaultLayer && Take(defaultLayer->GetDrawProperties(drawType), property, out)) return DPS_DEFAULT_LAYER;

    zul_AssertFailed(kSource, kNotFoundLine, L"draw property not found");
    zul_Log(4, "couldn't read color even from default layer style");
    return DPS_NOT_FOUND;
}

const Property<uint32_t> kColor = {
    [](const IIEDrawProperties& s, uint32_t& v) { return s.GetColor(v); },
    [](const IIEDrawProperties& s) { return s.IsColorByLayer(); },
};
const Property<int> kLineType = {
    [](const IIEDrawProperties& s, int& v) { return GetFrom(s, v, &CIEDrawPropertiesLine::GetLineType); },
    [](const IIEDrawProperties& s) { return ByLayerOf(s, &CIEDrawPropertiesLine::IsLineTypeByLayer); },
};
const Property<int> kLineWidth = {
    [](const IIEDrawProperties& s, int& v) { return GetFrom(s, v, &CIEDrawPropertiesLine::GetWidth); },
    [](const IIEDrawProperties& s) { return ByLayerOf(s, &CIEDrawPropertiesLine::IsWidthByLayer); },
};
const Property<int> kPointSymbol = {
    [](const IIEDrawProperties& s, int& v) { return GetFrom(s, v, &CIEDrawPropertiesPoint::GetSymbol); },
    [](const IIEDrawProperties& s) { return ByLayerOf(s, &CIEDrawPropertiesPoint::IsSymbolByLayer); },
};
const Property<int> kAreaFill = {
    [](const IIEDrawProperties& s, int& v) { return GetFrom(s, v, &CIEDrawPropertiesArea::GetFill); },
    [](const IIEDrawProperties& s) { return ByLayerOf(s, &CIEDrawPropertiesArea::IsFillByLayer); },
};
const Property<int16_t> kAreaTransparency = {
    [](const IIEDrawProperties& s, int16_t& v) { return GetFrom(s, v, &CIEDrawPropertiesArea::GetTransparency); },
    [](const IIEDrawProperties& s) { return ByLayerOf(s, &CIEDrawPropertiesArea::IsTransparencyByLayer); },
};

} // namespace

int ResolveDrawColor(int drawType, const CIEObject* object, uint32_t& color, const CIELayer* defaultLayer) {
    return ResolveDrawProperty(drawType, object, color, defaultLayer, kColor);
}

int ResolveLineType(int drawType, const CIEObject* object, int& lineType, const CIELayer* defaultLayer) {
    return ResolveDrawProperty(drawType, object, lineType, defaultLayer, kLineType);
}

int ResolveLineWidth(int drawType, const CIEObject* object, int& width, const CIELayer* defaultLayer) {
    return ResolveDrawProperty(drawType, object, width, defaultLayer, kLineWidth);
}

int ResolvePointSymbol(int drawType, const CIEObject* object, int& symbol, const CIELayer* defaultLayer) {
    return ResolveDrawProperty(drawType, object, symbol, defaultLayer, kPointSymbol);
}

int ResolveAreaFill(int drawType, const CIEObject* object, int& fill, const CIELayer* defaultLayer) {
    return ResolveDrawProperty(drawType, object, fill, defaultLayer, kAreaFill);
}

int ResolveAreaTransparency(int drawType, const CIEObject* object, int16_t& transparency,
                            const CIELayer* defaultLayer) {
    return ResolveDrawProperty(drawType, object, transparency, defaultLayer, kAreaTransparency);
}
