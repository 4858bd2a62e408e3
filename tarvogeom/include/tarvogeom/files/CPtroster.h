// The flat list of (layer, point) pairs behind the point list screens. It holds no point
// data: names, positions and so on come from its owner through callbacks, and the owner is
// told each point's list position so it can remove an entry directly.
#pragma once

#include <cstdint>
#include <vector>

#include "tarvogeom/geom/geo_types.h"
#include "tarvogeom/rt/knl01rt.h"

enum ptlist_SortMethod : int { ptlist_SortNone = 0, ptlist_SortByLayer = 4 };

using ptlist_TextCallback = const wchar_t* (*)(uint16_t layer, uint32_t point, void* owner);
using ptlist_TypeCallback = uint32_t (*)(uint16_t layer, uint32_t point, void* owner);
using ptlist_TimeCallback = knl01rt_filetime (*)(uint16_t layer, uint32_t point, void* owner);
using ptlist_NEZCallback = const geo_nee* (*)(uint16_t layer, uint32_t point, void* owner);
using ptlist_SetIndexCallback = void (*)(uint16_t layer, uint32_t point, int index, void* owner);

inline constexpr int PTLIST_NOT_LISTED = 0x7FFFFFFF;

class CPtroster {
public:
    TARVOGEOM_HEAP_OPERATORS

    CPtroster(ptlist_TextCallback name, ptlist_TextCallback desc, ptlist_TextCallback layerName,
              ptlist_TypeCallback type, ptlist_TimeCallback time, ptlist_NEZCallback nez,
              ptlist_SetIndexCallback setIndex, void* owner, ptlist_SortMethod method);
    CPtroster(const CPtroster&) = default;
    CPtroster& operator=(const CPtroster&) = default;
    virtual ~CPtroster() = default;

    int AddPoint(uint16_t layer, uint32_t point);
    void Remove(int position);
    void RemoveAll();
    int Count() const { return count; }
    size_t Capacity() const { return points.size(); }
    ptlist_SortMethod SortMethod() const { return method; }

    uint32_t CallerPointIndex(int position) const { return points[size_t(position)]; }
    uint16_t CallerLayer(int position) const { return layers[size_t(position)]; }
    const wchar_t* Name(int position) const;
    const wchar_t* Desc(int position) const;
    const wchar_t* Layer(int position) const;
    uint32_t Type(int position) const;
    knl01rt_filetime Time(int position) const;
    const geo_nee* NEZ(int position) const;
    double Northing(int position) const { return NEZ(position)->north; }
    double Easting(int position) const { return NEZ(position)->east; }
    double Elevation(int position) const { return NEZ(position)->elevation; }

private:
    ptlist_TextCallback nameCb, descCb, layerCb;
    ptlist_TypeCallback typeCb;
    ptlist_TimeCallback timeCb;
    ptlist_NEZCallback nezCb;
    ptlist_SetIndexCallback setIndexCb;
    void* owner;
    ptlist_SortMethod method;
    // Grown together in steps of 1000 entries and never shrunk by Remove.
    std::vector<uint32_t> points;
    std::vector<uint16_t> layers;
    int count = 0;
};
