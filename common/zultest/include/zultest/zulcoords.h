// Coordinate triples for tests, all three components present.
#pragma once

#include "common/tcoords.h"

namespace zultest {
inline TCoords Triple(double first, double second, double third) {
    TCoords c;
    c.c[0] = first;
    c.c[1] = second;
    c.c[2] = third;
    return c;
}
} // namespace zultest
