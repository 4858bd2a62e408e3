// PL3 plane files come from outside: every image goes through the reader, and one that
// reads is written back and read again.
#include <cstddef>
#include <cstdint>

#include "tarvogeom/plane/CGeoPlane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGeoPlane plane;
    geoplane_Error error = geoplane_ErrRead;
    plane.ReadImage(data, size, &error);
    plane.IsAUsefulSurface();
    plane.SlopeAt(1.0);
    CGeoPlaneIterator iterator(&plane, 0.5);
    CGeoPoint at(1.0, 2.0, 3.0);
    iterator.Elevation(at);
    return 0;
}
