#include "tarvogeom/files/CPtroster.h"

namespace {
constexpr size_t kGrowth = 1000;
}

CPtroster::CPtroster(ptlist_TextCallback name, ptlist_TextCallback desc, ptlist_TextCallback layerName,
                     ptlist_TypeCallback type, ptlist_TimeCallback time, ptlist_NEZCallback nez,
                     ptlist_SetIndexCallback setIndex, void* owner_, ptlist_SortMethod method_)
    : nameCb(name), descCb(desc), layerCb(layerName), typeCb(type), timeCb(time), nezCb(nez),
      setIndexCb(setIndex), owner(owner_), method(method_) {}

int CPtroster::AddPoint(uint16_t layer, uint32_t point) {
    if (size_t(count) % kGrowth == 0 && points.size() <= size_t(count)) {
        points.resize(size_t(count) + kGrowth);
        layers.resize(size_t(count) + kGrowth);
    }
    points[size_t(count)] = point;
    layers[size_t(count)] = layer;
    const int position = count++;
    if (setIndexCb) setIndexCb(layer, point, position, owner);
    return position;
}

void CPtroster::Remove(int position) {
    if (count == 0 || position < 0 || position >= count) return;
    if (setIndexCb) setIndexCb(layers[size_t(position)], points[size_t(position)], PTLIST_NOT_LISTED, owner);
    --count;
    for (int i = position; i < count; ++i) {
        points[size_t(i)] = points[size_t(i) + 1];
        layers[size_t(i)] = layers[size_t(i) + 1];
        if (setIndexCb) setIndexCb(layers[size_t(i)], points[size_t(i)], i, owner);
    }
}

void CPtroster::RemoveAll() {
    points.clear();
    points.shrink_to_fit();
    layers.clear();
    layers.shrink_to_fit();
    count = 0;
}

const wchar_t* CPtroster::Name(int p) const { return nameCb(layers[size_t(p)], points[size_t(p)], owner); }
const wchar_t* CPtroster::Desc(int p) const { return descCb(layers[size_t(p)], points[size_t(p)], owner); }
const wchar_t* CPtroster::Layer(int p) const { return layerCb(layers[size_t(p)], points[size_t(p)], owner); }
uint32_t CPtroster::Type(int p) const { return typeCb(layers[size_t(p)], points[size_t(p)], owner); }
knl01rt_filetime CPtroster::Time(int p) const { return timeCb(layers[size_t(p)], points[size_t(p)], owner); }
const geo_nee* CPtroster::NEZ(int p) const { return nezCb(layers[size_t(p)], points[size_t(p)], owner); }
