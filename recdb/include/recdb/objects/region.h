// Boxes in north, east and elevation, with optional horizontal and vertical parts, and the
// conditions over the spatial index tables that load what lies in or meets one.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"
#include "recdb/core/db_table.h"

namespace zul::dbsdk {

template <class V> class BasicLoadRegion {
public:
    enum : uint32_t { eHorizontal = 1, eVertical = 2 };

    BasicLoadRegion() = default;
    BasicLoadRegion(V minElevation, V maxElevation)
        : m_flags(eVertical), m_minElevation(minElevation), m_maxElevation(maxElevation) {}
    BasicLoadRegion(V minNorth, V maxNorth, V minEast, V maxEast)
        : m_flags(eHorizontal), m_minNorth(minNorth), m_maxNorth(maxNorth), m_minEast(minEast), m_maxEast(maxEast) {}
    BasicLoadRegion(V minNorth, V maxNorth, V minEast, V maxEast, V minElevation, V maxElevation)
        : m_flags(eHorizontal | eVertical),
          m_minNorth(minNorth), m_maxNorth(maxNorth), m_minEast(minEast), m_maxEast(maxEast),
          m_minElevation(minElevation), m_maxElevation(maxElevation) {}
    // A point: each minimum and maximum the coordinate; the flags say which parts count.
    // Named, since four numbers would otherwise read as a horizontal box.
    static BasicLoadRegion atPoint(V north, V east, V elevation, uint32_t flags) {
        BasicLoadRegion point;
        point.set(north, north, east, east, elevation, elevation, flags);
        return point;
    }

    bool operator==(const BasicLoadRegion& o) const {
        return this == &o || (m_flags == o.m_flags && m_minNorth == o.m_minNorth && m_maxNorth == o.m_maxNorth &&
                              m_minEast == o.m_minEast && m_maxEast == o.m_maxEast &&
                              m_minElevation == o.m_minElevation && m_maxElevation == o.m_maxElevation);
    }
    bool operator!=(const BasicLoadRegion& o) const { return !(*this == o); }

    uint32_t getFlags() const { return m_flags; }
    bool hasHorizontal() const { return (m_flags & eHorizontal) != 0; }
    bool hasVertical() const { return (m_flags & eVertical) != 0; }
    bool isEmpty() const { return m_flags == 0; }
    V getMinNorth() const { return hasHorizontal() ? m_minNorth : V(0); }
    V getMaxNorth() const { return hasHorizontal() ? m_maxNorth : V(0); }
    V getMinEast() const { return hasHorizontal() ? m_minEast : V(0); }
    V getMaxEast() const { return hasHorizontal() ? m_maxEast : V(0); }
    V getMinElevation() const { return hasVertical() ? m_minElevation : V(0); }
    V getMaxElevation() const { return hasVertical() ? m_maxElevation : V(0); }

    void set(V minNorth, V maxNorth, V minEast, V maxEast, V minElevation, V maxElevation, uint32_t flags) {
        m_minNorth = minNorth;
        m_maxNorth = maxNorth;
        m_minEast = minEast;
        m_maxEast = maxEast;
        m_minElevation = minElevation;
        m_maxElevation = maxElevation;
        m_flags = flags;
    }

    // Is b inside this box? Parts only one of the two has are ignored; edges count inside.
    bool contains(const BasicLoadRegion& b) const {
        return test(b, [](V aMin, V aMax, V bMin, V bMax) { return !(bMin < aMin || bMax > aMax); });
    }
    // Do the boxes meet? Touching counts.
    bool intersects(const BasicLoadRegion& b) const {
        return test(b, [](V aMin, V aMax, V bMin, V bMax) { return !(bMax < aMin || bMin > aMax); });
    }

    void extend(const BasicLoadRegion& b) {
        if (b.hasHorizontal()) {
            widen(eHorizontal, m_minNorth, m_maxNorth, b.m_minNorth, b.m_maxNorth);
            widen(eHorizontal, m_minEast, m_maxEast, b.m_minEast, b.m_maxEast);
            m_flags |= eHorizontal;
        }
        if (b.hasVertical()) {
            widen(eVertical, m_minElevation, m_maxElevation, b.m_minElevation, b.m_maxElevation);
            m_flags |= eVertical;
        }
    }
    void extend(V north, V east, V elevation, uint32_t mask) {
        const uint32_t had = m_flags;
        if (mask & eHorizontal) {
            widenBy(had, eHorizontal, m_minNorth, m_maxNorth, north);
            widenBy(had, eHorizontal, m_minEast, m_maxEast, east);
            m_flags |= eHorizontal;
        }
        if (mask & eVertical) {
            widenBy(had, eVertical, m_minElevation, m_maxElevation, elevation);
            m_flags |= eVertical;
        }
    }

    bool getCenter(V& north, V& east) const {
        if (!hasHorizontal()) return false;
        north = (m_minNorth + m_maxNorth) * V(0.5);
        east = (m_minEast + m_maxEast) * V(0.5);
        return true;
    }
    bool getCenter(V& elevation) const {
        if (!hasVertical()) return false;
        elevation = (m_minElevation + m_maxElevation) * V(0.5);
        return true;
    }
    int getCenter(V& north, V& east, V& elevation) const {
        return (getCenter(north, east) ? 1 : 0) | (getCenter(elevation) ? 2 : 0);
    }

    static V getNullValue() { return V(0); }

    void writeToIndexRow(SpatialIndexTable& row) const {
        const bool h = hasHorizontal(), v = hasVertical();
        row.MinC1.assignDouble(h ? double(m_minNorth) : 0.0);
        row.MaxC1.assignDouble(h ? double(m_maxNorth) : 0.0);
        row.MinC2.assignDouble(h ? double(m_minEast) : 0.0);
        row.MaxC2.assignDouble(h ? double(m_maxEast) : 0.0);
        row.MinC3.assignDouble(v ? double(m_minElevation) : 0.0);
        row.MaxC3.assignDouble(v ? double(m_maxElevation) : 0.0);
    }
    void readFromIndexRow(SpatialIndexTable& row, uint32_t flags) {
        set(V(row.MinC1.getDouble()), V(row.MaxC1.getDouble()), V(row.MinC2.getDouble()), V(row.MaxC2.getDouble()),
            V(row.MinC3.getDouble()), V(row.MaxC3.getDouble()), flags);
    }
    // The parts whose values are not all 0 count as present.
    void readFromIndexRow(SpatialIndexTable& row) {
        uint32_t flags = 0;
        if (row.MinC1.getDouble() != 0 || row.MaxC1.getDouble() != 0 || row.MinC2.getDouble() != 0 ||
            row.MaxC2.getDouble() != 0)
            flags |= eHorizontal;
        if (row.MinC3.getDouble() != 0 || row.MaxC3.getDouble() != 0) flags |= eVertical;
        readFromIndexRow(row, flags);
    }

private:
    template <class Test> bool test(const BasicLoadRegion& b, Test&& inRange) const {
        bool result = false;
        if (hasHorizontal() && b.hasHorizontal()) {
            if (!inRange(m_minNorth, m_maxNorth, b.m_minNorth, b.m_maxNorth) ||
                !inRange(m_minEast, m_maxEast, b.m_minEast, b.m_maxEast))
                return false;
            result = true;
        }
        if (hasVertical() && b.hasVertical()) return inRange(m_minElevation, m_maxElevation, b.m_minElevation, b.m_maxElevation);
        return result;
    }
    void widen(uint32_t part, V& min, V& max, V otherMin, V otherMax) {
        if (!(m_flags & part)) {
            min = otherMin;
            max = otherMax;
            return;
        }
        if (otherMin < min) min = otherMin;
        if (otherMax > max) max = otherMax;
    }
    void widenBy(uint32_t had, uint32_t part, V& min, V& max, V value) {
        if (!(had & part)) {
            min = max = value;
            return;
        }
        if (value < min) min = value;
        if (value > max) max = value;
    }

    uint32_t m_flags = 0;
    V m_minNorth = 0, m_maxNorth = 0, m_minEast = 0, m_maxEast = 0, m_minElevation = 0, m_maxElevation = 0;
};

using TinLoadRegion = BasicLoadRegion<float>;
using TinLoadRegionD = BasicLoadRegion<double>;
using BoundingRegion = TinLoadRegionD;

// The condition on MinC1 .. MaxC3 that selects the index rows meeting (intersects) or
// inside the region, and not meeting / not inside the excluded one; empty when nothing is
// tested. Bounds are written so that they read back exactly; a NaN or infinite bound is
// refused before anything is built.
CZulString buildRegionCriteria(const TinLoadRegion& region, bool intersects);
CZulString buildRegionCriteria(const TinLoadRegion& region, bool intersects, const TinLoadRegion& excluded);
CZulString buildRegionCriteria(const TinLoadRegionD& region, bool intersects, const SpatialIndexTable& table);
CZulString buildRegionCriteria(const TinLoadRegionD& region, bool intersects, const TinLoadRegionD& excluded,
                               const SpatialIndexTable& table);
CZulString buildRegionCriteria(const TinLoadRegionD& region, bool intersects);
CZulString buildRegionCriteria(const TinLoadRegionD& region, bool intersects, const TinLoadRegionD& excluded);

// A coordinate as condition text: the shortest form that reads back as the same value,
// whatever the locale.
CZulString formatCoordinate(float value);
CZulString formatCoordinate(double value);

} // namespace zul::dbsdk
