// Coordinate triple with a presence mask, shared by the antenna, geodesy and job
// database interfaces.
#pragma once

#include <cmath>
#include <cstdint>

struct TCoords {
    enum : uint32_t { HasFirst = 1, HasSecond = 2, HasThird = 4, HasAll = 7 };

    double c[3] = {0.0, 0.0, 0.0}; // north/latitude, east/longitude, elevation/height
    uint32_t flags = HasAll;

    bool has(uint32_t bit) const { return (flags & bit) != 0; }
    void zero() { c[0] = c[1] = c[2] = 0.0; }

    // Presence flags must match; present values agree within 2e-9 (first two) and
    // 1e-4 (third), the resolution the device keeps for angles and heights.
    friend bool operator==(const TCoords& a, const TCoords& b) {
        if (a.flags != b.flags) return false;
        if (a.has(HasFirst) && !(std::fabs(a.c[0] - b.c[0]) <= 2e-9)) return false;
        if (a.has(HasSecond) && !(std::fabs(a.c[1] - b.c[1]) <= 2e-9)) return false;
        if (a.has(HasThird) && !(std::fabs(a.c[2] - b.c[2]) <= 1e-4)) return false;
        return true;
    }
    friend bool operator!=(const TCoords& a, const TCoords& b) { return !(a == b); }
};
