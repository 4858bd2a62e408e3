// Small point-geometry calculations.
#include "Helpers/CogoHelpers.h"

ECogoStatus CogoGeometryHelper::CoordinateDifference(const TCoords& first, const TCoords& second, TPointDelta& out) {
    out = TPointDelta{first.c[0] - second.c[0], first.c[1] - second.c[1], first.c[2] - second.c[2]};
    return COGO_Success;
}
