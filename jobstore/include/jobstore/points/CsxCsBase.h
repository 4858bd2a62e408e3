// A coordinate value: three components with their presence flags and the coordinate
// system they are given in. The system is not owned: the library keeps its own systems
// alive and the job's list owns the job's.
#pragma once

#include <cstdint>

#include "common/tcoords.h"
#include "geoshapes/geoshapes.h"

namespace zul::csx {

// True when the flags hold all three components.
inline bool CoordKindHas3D(uint32_t flags) { return (flags & TCoords::HasAll) == TCoords::HasAll; }

class CUserCoords {
public:
    // Zeros, all three components present, in the library's default (WGS84) system.
    CUserCoords();
    CUserCoords(const TCoords& coords, const CCs* system) : m_coords(coords), m_cs(system) {}
    CUserCoords(const CUserCoords&) = default;
    CUserCoords& operator=(const CUserCoords&) = default;
    virtual ~CUserCoords() = default;

    // Both horizontal components present.
    virtual bool HasHorzCoords() const { return HasHorzCoords(m_coords.flags); }
    virtual bool Has3rdCoord() const { return (m_coords.flags & TCoords::HasThird) != 0; }
    static bool HasHorzCoords(uint32_t flags) {
        return (flags & (TCoords::HasFirst | TCoords::HasSecond)) == (TCoords::HasFirst | TCoords::HasSecond);
    }

    TCoords& coords() { return m_coords; }
    const TCoords& coords() const { return m_coords; }
    double operator[](int i) const { return m_coords.c[i]; }
    double& operator[](int i) { return m_coords.c[i]; }
    uint32_t flags() const { return m_coords.flags; }
    void setFlags(uint32_t flags) { m_coords.flags = flags; }
    void clearFlags() { m_coords.flags = 0; }

    // The system; a value without one is a programming error (traced) and gives null.
    const CCs* getCs() const;
    const CCs* getCsOrNull() const { return m_cs; }
    void setCs(const CCs* system) { m_cs = system; }
    void set(const TCoords& coords, const CCs* system) {
        m_coords = coords;
        m_cs = system;
    }

    // Converts into the target system; on success out holds the converted components and
    // the target, on failure out is left as it was. Flag 1 for the current dataset.
    bool convertTo(CUserCoords& out, const CCs& target, int flag = 0) const;

private:
    TCoords m_coords;
    const CCs* m_cs;
};

} // namespace zul::csx

// The names other libraries use for the same value.
using CPointCoords = zul::csx::CUserCoords;
using CsxCoord = zul::csx::CUserCoords;
