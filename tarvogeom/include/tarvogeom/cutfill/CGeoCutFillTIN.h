// The cut/fill surface between two surfaces. A road or a bounded plane takes part in it as
// a TIN of its own, made by the conversions here.
#pragma once

#include "tarvogeom/plane/CGeoPlane.h"
#include "tarvogeom/road/CGeoRoad.h"
#include "tarvogeom/tin/CGeoTIN.h"

class CGeoCutFillTIN {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoCutFillTIN() = default;
    virtual ~CGeoCutFillTIN() = default;

protected:
    // A new TIN, owned by the caller: the road's centreline and template breaks sampled
    // station by station and triangulated inside the road's outline.
    CGeoTIN* ConvertRoadToTIN(CGeoRoad* road, CGeoTIN* unused);
    // A new TIN, owned by the caller: the plane's perimeter at the plane's elevations.
    CGeoTIN* ConvertPlaneToTIN(CGeoPlane* plane, CGeoTIN* unused);
};
