// GD3 grid files come from outside: every image goes through the Z-grid reader, and a grid
// that reads is walked by the iterator.
#include <cstddef>
#include <cstdint>

#include "tarvogeom/grid/CGeoGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGeoZGrid grid;
    if (!grid.ReadImage(data, size)) return 0;
    CGeoZGridIterator iterator(&grid, 0.5);
    CGeoPoint at(grid.OriginY() + grid.Interval() * 0.5, grid.OriginX() + grid.Interval() * 0.5, 3.0);
    iterator.Elevation(at);
    CGeoPoint result;
    double along, across;
    iterator.Intersection(at, 1.0, result, along, across);
    for (int i = 0; i < grid.DimensionX() && i < 4; ++i)
        for (int j = 0; j < grid.DimensionY() && j < 4; ++j) grid.GridElevation(i, j);
    return 0;
}
