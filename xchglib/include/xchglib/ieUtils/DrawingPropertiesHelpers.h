// The effective draw property of an object: its own style, its layer (when its own
// style says so), its first code's style, that code's layer, then the default layer.
#pragma once

#include <cstdint>

class CIEObject;
class CIELayer;

// Where a resolved value came from.
enum EIEDrawPropertySource : int {
    DPS_OBJECT = 0,
    DPS_LAYER = 1,
    DPS_DEFAULT_LAYER = 2,
    DPS_CODE = 3,
    DPS_CODE_LAYER = 4,
    DPS_NOT_FOUND = 5,
};

// drawType 0 point, 1 line, 2 area. The out value is written only when found; callers
// preset it with their own default. The default layer may be null.
int ResolveDrawColor(int drawType, const CIEObject* object, uint32_t& color, const CIELayer* defaultLayer);
int ResolveLineType(int drawType, const CIEObject* object, int& lineType, const CIELayer* defaultLayer);
int ResolveLineWidth(int drawType, const CIEObject* object, int& width, const CIELayer* defaultLayer);
int ResolvePointSymbol(int drawType, const CIEObject* object, int& symbol, const CIELayer* defaultLayer);
int ResolveAreaFill(int drawType, const CIEObject* object, int& fill, const CIELayer* defaultLayer);
int ResolveAreaTransparency(int drawType, const CIEObject* object, int16_t& transparency, const CIELayer* defaultLayer);
