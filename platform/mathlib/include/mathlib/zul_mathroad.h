// Roads: a road ties a horizontal and a vertical alignment, a cross-section set and a
// road string set together; the cross-section templates and their placements along a
// road; road strings as pairs of alignments.
#pragma once

#include <cmath>
#include <limits>

#include "mathlib/zul_mathclass.h"

class CMathGeomObjectG;
class CMathPlanAlignment;
class CMathRoadVal;
class CMathTemplateLineBuilder;

class CMathCrossSectTemplPoint : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    virtual double getOffset() const = 0;
    virtual double getVerticalOffset() const = 0;
};

class CMathCrossSectTemplate : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    virtual int getPointCount() = 0;
    // The point at a position from the left end of the chain; null out of range.
    virtual CMathCrossSectTemplPoint* GetPointGeometry(int n) = 0;
    virtual double getCutValue() const = 0;
    virtual double getFillValue() const = 0;
};

// A template placed from a chainage on one side of a road. Placements order by chainage,
// the left side first at one chainage; two are equal at the same chainage and side.
class CMathCrossSectTemplLink : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    virtual double getChainage() const = 0;
    virtual int getIsRight() const = 0;
    // The template placed; null when there is none.
    virtual CMathCrossSectTemplate* GetTemplateGeometry() { return nullptr; }
    bool IsEqual(const CMathCrossSectTemplLink& other) const;
    bool IsBefore(const CMathCrossSectTemplLink& other) const;
    // Tells the builder the pairs of corresponding points from this template to the later
    // one: the k-th point of each, the last point of the shorter chain standing for the
    // points the other has beyond it. Keys are positions in the chains. False (nothing
    // told) when either placement has no template or a template has no points.
    bool ReportPairs(CMathCrossSectTemplLink& later, CMathTemplateLineBuilder& builder);
};

class CMathRoadXsSf : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    virtual int GetLinkCount() const = 0;
};

class CMathRoadStringAlnt : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    // The two alignments of the pair; null for a side that has none.
    virtual const CMathPlanAlignment* GetHalGeometry() const = 0;
    virtual const CMathRoadVal* GetValGeometry() const = 0;
};

class CMathRoadString : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    virtual int getAlignmentCount() const = 0;
};

class CMathRoadStringSet : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    // Non-zero when a string of that name (ignoring case) is in the set.
    virtual int FindByName(const zul_text::CZulString& name) const = 0;
};

// The parts are not owned; a corridor offset that is not set is NaN.
class CMathRoad : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }

    void CopyFrom(const CMathRoad& other) { *this = other; }

    IMathClassInfo* GetHal() const { return m_hal; }
    IMathClassInfo* GetVal() const { return m_val; }
    IMathClassInfo* GetXsSet() const { return m_xsSet; }
    IMathClassInfo* GetStringSet() const { return m_stringSet; }
    void SetHal(IMathClassInfo* hal) { m_hal = hal; }
    void SetVal(IMathClassInfo* val) { m_val = val; }
    void SetXsSet(IMathClassInfo* set) { m_xsSet = set; }
    void SetStringSet(IMathClassInfo* set) { m_stringSet = set; }

    double GetStartStation() const { return m_startStation; }
    void SetStartStation(double station) { m_startStation = station; }
    double GetStationingInterval() const { return m_interval; }
    void SetStationingInterval(double interval) { m_interval = interval; }
    bool HasCorridorLeftOffset() const { return !std::isnan(m_left); }
    bool HasCorridorRightOffset() const { return !std::isnan(m_right); }
    double GetCorridorLeftOffset() const { return m_left; }
    double GetCorridorRightOffset() const { return m_right; }
    void SetCorridorLeftOffset(double offset) { m_left = offset; }
    void SetCorridorRightOffset(double offset) { m_right = offset; }
    void SetStationEquationSet(CMathGeomObjectG* set) { m_equations = set; }
    CMathGeomObjectG* GetStationEquationSet() const { return m_equations; }

protected:
    CMathRoad() = default;
    CMathRoad(const CMathRoad&) = default;
    CMathRoad& operator=(const CMathRoad&) = default;

private:
    IMathClassInfo* m_hal = nullptr;
    IMathClassInfo* m_val = nullptr;
    IMathClassInfo* m_xsSet = nullptr;
    IMathClassInfo* m_stringSet = nullptr;
    CMathGeomObjectG* m_equations = nullptr;
    double m_startStation = 0.0;
    double m_interval = 100.0;
    double m_left = std::numeric_limits<double>::quiet_NaN();
    double m_right = std::numeric_limits<double>::quiet_NaN();
};
