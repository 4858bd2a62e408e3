#include <cmath>

#include "baseutil/zul_process.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/tin/CGeoTIN.h"

namespace {

uint64_t SystemFreeMemory() { return zul_util::GetFreeMemory(); }

uint64_t (*g_freeMemory)() = &SystemFreeMemory;

// Building stops below this much free memory rather than starve the device.
constexpr uint64_t kMemoryReserve = 2000000;
// Contour indices are stored in 16 bits.
constexpr double kMaxLevels = 32767.0;

double ContourFloor(double q) { return std::trunc(q + 1e-8) - (q < 0.0 ? 1.0 : 0.0); }

} // namespace

void CGeoTIN::SetMemoryStatusQuery(uint64_t (*query)()) { g_freeMemory = query ? query : &SystemFreeMemory; }

void CGeoTIN::BuildContours(double interval, double offset, bool indexed) {
    if (!contoursRebuild && interval == contourInterval && offset == contourOffset) return;
    if (triangleCount == 0) return;
    FreeCrossings();
    // The crossings are gone: whatever was built before no longer stands.
    contoursRebuild = 1;
    if (interval < 0.001) return;
    contourInterval = interval;
    contourOffset = offset;
    const double k0 = ContourFloor(minElevation / interval);
    tinQuadTree->RemoveContourSegments();
    tinQuadTree->QueueSelection();
    contourBase = indexed ? k0 * interval + offset : minElevation + offset;
    // More levels than a 16-bit index can number: no crossings, and they stay to be built.
    if ((maxElevation + 1e-8 - contourBase) / interval >= kMaxLevels) return;

    for (uint32_t i = 0; i < edgeCount; ++i) {
        geotin_Edge& edge = edges[i];
        if (edge.flags == 0 || !(points[edge.p1].flags & GEOTIN_PointInUse) ||
            !(points[edge.p2].flags & GEOTIN_PointInUse))
            continue;
        const bool firstHigher = points[edge.p1].elevation >= points[edge.p2].elevation;
        const geo_nee high = Nee(firstHigher ? edge.p1 : edge.p2);
        const geo_nee low = Nee(firstHigher ? edge.p2 : edge.p1);
        if (high.elevation - low.elevation < 1e-8) continue;
        const double bearing = geo_grid_bearing(low, high);
        const double slope = std::tan(geo_gradient(low, high));
        double level = indexed ? ContourFloor(low.elevation / interval) * interval + offset : contourBase;
        const double capacity = std::trunc((high.elevation + 1e-8 - low.elevation) / interval) + 1.0;
        // A stop here leaves the contours partial, so they stay marked to be rebuilt.
        if (g_freeMemory() < kMemoryReserve) return;
        auto* crossings =
            static_cast<ContourCrossing*>(zul_malloc(static_cast<size_t>(capacity) * sizeof(ContourCrossing)));
        if (!crossings) return;
        edge.crossings = crossings;
        for (; level < high.elevation + 1e-8; level += interval) {
            if (level < low.elevation) continue;
            if (edge.numCrossings >= capacity) break;
            geo_nee at;
            geo_grid_follow(low, bearing, (level - low.elevation) / slope, 0.0, at);
            crossings[edge.numCrossings++] = {
                at.north, at.east, static_cast<int16_t>(std::trunc((level + 1e-8 - contourBase) / interval))};
        }
    }
    contoursRebuild = 0;
}

short CGeoTIN::GetNextContourIndex(double elevation) const {
    if (elevation < contourBase) return 0;
    return static_cast<short>(std::trunc((elevation - contourBase - 1e-8) / contourInterval) + 1.0);
}

unsigned short CGeoTIN::NumberOfContourPts(unsigned long edge) const {
    return edge < edgeCount ? edges[edge].numCrossings : 0;
}

short CGeoTIN::GetContourPt(unsigned long edge, unsigned short k, geo_nee& point) const {
    if (edge >= edgeCount || k >= edges[edge].numCrossings) return -1;
    const ContourCrossing& c = edges[edge].crossings[k];
    point = {c.north, c.east, c.index * contourInterval + contourBase};
    return c.index;
}
