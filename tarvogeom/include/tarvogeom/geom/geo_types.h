// Plain coordinate records, the "no value" and "infinite" markers and the heap hooks
// that every exported class of the library shares.
#pragma once

#include <cstdint>
#include <new>

#include "baseutil/zul_memory.h"

// "No value": a subnormal double, always tested by exact equality. This is why the
// library must never be built with flush-to-zero or fast-math options.
inline constexpr double GEO_NULL = 2e-308;
// An infinite radius (a straight element) and, with either sign, a vertical gradient.
inline constexpr double GEO_INFINITE = 2e+100;

// Grid (plane) coordinates: northing, easting, elevation in metres.
struct geo_nee {
    double north;
    double east;
    double elevation;
};

// WGS84 geodetic coordinates: radians, radians, ellipsoidal height in metres.
struct geo_llh {
    double latitude;
    double longitude;
    double height;
};

// An observation: horizontal angle (azimuth), zenith angle, slope distance.
struct geo_hvd {
    double horizontal;
    double vertical;
    double distance;
};

// Earth-centred position, or a plane vector (x east, y north, z up).
struct geo_vector {
    double x;
    double y;
    double z;
};

// Turning sense of curved elements.
enum geodef_Direction : int32_t {
    geodef_AntiClockwise = 0, // turns left, bearings decreasing
    geodef_Clockwise = 1      // turns right, bearings increasing
};

inline geo_nee geo_null_nee() { return {GEO_NULL, GEO_NULL, GEO_NULL}; }
inline geo_llh geo_null_llh() { return {GEO_NULL, GEO_NULL, GEO_NULL}; }

namespace tarvogeom_detail {
inline void* HeapAlloc(std::size_t size) {
    void* p = zul_malloc(size ? size : 1);
    if (!p) throw std::bad_alloc(); // the one failure the geometry lets escape
    return p;
}
} // namespace tarvogeom_detail

// Objects of the exported classes live on the program's one heap, so a block made here
// may be freed by any other library.
#define TARVOGEOM_HEAP_OPERATORS \
    static void* operator new(std::size_t size) { return tarvogeom_detail::HeapAlloc(size); } \
    static void* operator new[](std::size_t size) { return tarvogeom_detail::HeapAlloc(size); } \
    static void operator delete(void* p) noexcept { zul_free(p); } \
    static void operator delete[](void* p) noexcept { zul_free(p); }
