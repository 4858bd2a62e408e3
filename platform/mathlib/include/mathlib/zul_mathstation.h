// Station equations: from a point of an alignment the stationing jumps from the back
// station to the ahead station. A set keeps them in order along the alignment.
#pragma once

#include <vector>

#include "mathlib/zul_mathclass.h"

class CMathStationEquation : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    CMathStationEquation() = default;
    CMathStationEquation(const zul_text::CZulString& name, double backStation, double aheadStation)
        : m_name(name), m_backStation(backStation), m_aheadStation(aheadStation) {}

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }

    const zul_text::CZulString& GetName() const { return m_name; }
    void SetName(const zul_text::CZulString& name) { m_name = name; }
    double GetBackStation() const { return m_backStation; }
    double GetAheadStation() const { return m_aheadStation; }
    void SetStations(double backStation, double aheadStation);
    // Name and stations.
    void Assign(const CMathStationEquation& other);
    // Order along the alignment: by back station, strictly; equal back stations are
    // neither before the other.
    static bool IsBefore(const CMathStationEquation& a, const CMathStationEquation& b);

private:
    zul_text::CZulString m_name;
    double m_backStation = 0.0;
    double m_aheadStation = 0.0;
};

// One position a typed station may stand for: the internal chainage (continuous along
// the alignment) and the index of the equation whose zone it lies in (-1 before the first).
struct TMathStationCandidate {
    double chainage;
    int equation;
};

enum EMathStationResult : int { MATH_STATION_OK = 0, MATH_STATION_OUTSIDE = 3 };

// The ordered set of an alignment's equations. It does not own them: its index points
// at equations its owner keeps.
class CMathGeomObjectG : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }

    int GetEquationCount() const { return static_cast<int>(m_index.size()); }
    // Null for an index out of range.
    const CMathStationEquation* GetEquation(int index) const;
    // The equation of that name (exact), or null.
    CMathStationEquation* FindByName(const zul_text::CZulString& name) const;
    // With `sort` set the index is first brought into order (stable); the positions
    // of the equations along the alignment are computed again either way.
    void Refresh(int sort);

    // Internal chainage of an equation: where along the alignment the jump happens.
    double GetPosition(int index) const;
    // The station shown at an internal chainage, with the equation whose zone holds it.
    double ToStation(double chainage, int* equation = nullptr) const;
    // Every position a typed station may stand for, in zone order. A zone takes the
    // value when it is not below the ahead station of the equation before it and not
    // above the back station of the equation after it. MATH_STATION_OUTSIDE when no
    // zone takes it (it lies in a gap an equation leaves).
    int ResolveStation(double station, std::vector<TMathStationCandidate>& candidates) const;

protected:
    std::vector<CMathStationEquation*> m_index;

private:
    std::vector<double> m_positions;
};
