// Alignments: an element list with a start, a start station and the station equations
// that apply. Changes between BeginUpdate and EndUpdate recompute the alignment once.
#pragma once

#include <memory>
#include <vector>

#include "mathlib/zul_mathalign.h"
#include "mathlib/zul_mathstation.h"
#include "mathlib/zul_mathvertical.h"

class CMathAlignment : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    ~CMathAlignment() override = default;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }

    // Nested brackets recompute at the outermost EndUpdate; a change made outside a
    // bracket recomputes at once.
    void BeginUpdate() { ++m_updateDepth; }
    void EndUpdate();
    // How often the alignment was recomputed since it was made.
    int GetRecomputeCount() const { return m_recomputeCount; }

    double GetStartStation() const { return m_startStation; }
    void SetStartStation(double station);
    // Not owned; null for none.
    void SetStationEquationSet(CMathGeomObjectG* set) { m_equations = set; }
    CMathGeomObjectG* GetStationEquationSet() const { return m_equations; }

    // First and last internal chainage; false while the alignment has no extent.
    virtual bool GetChainageRange(double& first, double& last) const = 0;
    // The positions a typed station may stand for on this alignment: through its
    // equations (the typed value itself without any), kept to its extent when it has
    // one. MATH_STATION_OUTSIDE when none is left.
    int ResolveStation(double station, std::vector<TMathStationCandidate>& candidates) const;
    // The station shown at an internal chainage.
    double ToStation(double chainage) const;

protected:
    CMathAlignment() = default;
    CMathAlignment(const CMathAlignment&) = default;
    CMathAlignment& operator=(const CMathAlignment&) = default;
    void Changed();
    void CopyBase(const CMathAlignment& other);
    virtual void Recompute() = 0;

private:
    double m_startStation = 0.0;
    CMathGeomObjectG* m_equations = nullptr;
    int m_updateDepth = 0;
    int m_recomputeCount = 0;
};

// A plan alignment: its elements follow one another from the start position, each
// starting in the end direction of the one before unless it carries its own azimuth.
class CMathPlanAlignment : public CMathAlignment {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override {
        return name == kClassName ? this : CMathAlignment::castByClassName(name);
    }

    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    // Null out of range.
    CMathAlignElement* GetElement(int index) const;
    // The alignment keeps its own copy (the element's `clone`).
    void AddElement(const CMathAlignElement& element);
    // Takes ownership.
    void AddElement(std::unique_ptr<CMathAlignElement> element);
    // A copy before `index`; at the end for an index at or beyond the count. False for a
    // negative index.
    bool InsertElement(int index, const CMathAlignElement& element);
    // False out of range; otherwise the element is replaced by a copy of `element`.
    bool ReplaceElement(int index, const CMathAlignElement& element);
    bool RemoveElement(int index);

    // Start position: first and second horizontal coordinate (north, east) and height.
    void SetStartPosition(double x, double y, double z);
    double GetStartX() const { return m_startX; }
    double GetStartY() const { return m_startY; }
    double GetStartZ() const { return m_startZ; }

    // The elements as solved: intersection points give way to their straights, spirals
    // and arcs. False from IsSolved when an intersection point's curve does not fit.
    int GetSolvedElementCount() const { return static_cast<int>(m_solved.size()); }
    CMathAlignElement* GetSolvedElement(int index) const;
    bool IsSolved() const { return m_solvedAll; }

    double GetLength() const;
    bool GetChainageRange(double& first, double& last) const override;
    // Plan point and direction at an internal chainage; false outside the solved
    // elements.
    bool PointAtChainage(double chainage, double& north, double& east, double* directionDegrees = nullptr) const;
    // Chainage and offset (right positive) of a point, on the element whose foot lies
    // within it; false when none.
    bool ChainageOffset(double north, double east, double& chainage, double& offset) const;

protected:
    CMathPlanAlignment() = default;
    CMathPlanAlignment(const CMathPlanAlignment& other);
    void CopyPlan(const CMathPlanAlignment& other);
    void Recompute() override;

private:
    void AddSolved(std::unique_ptr<CMathAlignElement> element, double& north, double& east, double& direction);
    bool SolveIps(const std::vector<const CMathAlntHeIp*>& ips, double& north, double& east, double& direction);

    std::vector<std::unique_ptr<CMathAlignElement>> m_elements;
    std::vector<std::unique_ptr<CMathAlignElement>> m_solved;
    bool m_solvedAll = true;
    double m_startX = 0.0, m_startY = 0.0, m_startZ = 0.0;
};

class CMathRoadHal : public CMathPlanAlignment {
public:
    static const MathClassName kClassName;
    CMathRoadHal() = default;
    CMathRoadHal(const CMathRoadHal& other) = default;
    CMathRoadHal& operator=(const CMathRoadHal& other) {
        CopyFrom(other);
        return *this;
    }
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override {
        return name == kClassName ? this : CMathPlanAlignment::castByClassName(name);
    }
    void CopyFrom(const CMathRoadHal& other) { CopyPlan(other); }
};

// The alignment of a line of the linework.
class CMathAlnt : public CMathPlanAlignment {
public:
    static const MathClassName kClassName;
    CMathAlnt() = default;
    CMathAlnt(const CMathAlnt& other) = default;
    CMathAlnt& operator=(const CMathAlnt& other) {
        CopyFrom(other);
        return *this;
    }
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override {
        return name == kClassName ? this : CMathPlanAlignment::castByClassName(name);
    }
    void CopyFrom(const CMathAlnt& other) { CopyPlan(other); }
};

class CMathRoadVal : public CMathAlignment {
public:
    static const MathClassName kClassName;
    CMathRoadVal() = default;
    CMathRoadVal(const CMathRoadVal& other);
    CMathRoadVal& operator=(const CMathRoadVal& other) {
        CopyFrom(other);
        return *this;
    }
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override {
        return name == kClassName ? this : CMathAlignment::castByClassName(name);
    }
    void CopyFrom(const CMathRoadVal& other);

    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    CMathValElement* GetElement(int index) const;
    void AddElement(const CMathValElement& element);
    void AddElement(std::unique_ptr<CMathValElement> element);
    bool InsertElement(int index, const CMathValElement& element);
    bool ReplaceElement(int index, const CMathValElement& element);

    void SetStartElevation(double z);
    double GetStartElevation() const { return m_startElevation; }

    // Elevation at an internal chainage. With long-section elements the profile runs
    // through their points in station order, with a parabola of the given length or a
    // circular arc of the given radius at each inner point; otherwise the elements follow
    // one another from the start station and elevation. False outside the profile.
    bool ElevationAt(double chainage, double& z) const;
    bool GetChainageRange(double& first, double& last) const override;

protected:
    void Recompute() override {}

private:
    std::vector<std::unique_ptr<CMathValElement>> m_elements;
    double m_startElevation = 0.0;
};
