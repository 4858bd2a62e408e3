// The job's alignments: a math-library alignment joined with a named job object that
// remembers its station equation set. Horizontal and vertical road alignments can start
// at a job point and follow it; horizontal ones also follow their intersection points.
#pragma once

#include "jobstore/core/DbObject.h"
#include "jobstore/roads/AlntElements.h"
#include "jobstore/roads/StationEquations.h"
#include "mathlib/zul_mathalignment.h"

class CDbAlntBase : public CNamedDbObject {
public:
    static const MathClassName kClassName;
    CDbAlntBase() = default;
    explicit CDbAlntBase(int id) : CNamedDbObject(id) {}
    CDbAlntBase(const zul_text::CZulString& name, int id) : CNamedDbObject(name, id) {}
    CDbAlntBase(const CDbAlntBase& other) = default;
    CDbAlntBase(const CDbAlntBase& other, int id)
        : CNamedDbObject(other, id), m_stationEquationSetId(other.m_stationEquationSetId) {}
    CDbAlntBase& operator=(const CDbAlntBase& other) {
        CNamedDbObject::operator=(other);
        m_stationEquationSetId = other.m_stationEquationSetId;
        return *this;
    }

    void setStationEquationSetId(int id) { m_stationEquationSetId = id; }
    int getStationEquationSetId() const { return m_stationEquationSetId; }

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CDbAlntBase* isKindOf(IMathClassInfo* object) { return MathCastTo<CDbAlntBase>(object); }

private:
    int m_stationEquationSetId = 0;
};

class CRoadHal : public CMathRoadHal, public CDbAlntBase {
public:
    static const MathClassName kClassName;
    CRoadHal() = default;
    explicit CRoadHal(int id) : CDbAlntBase(id) {}
    CRoadHal(const CMathRoadHal& geometry, int id) : CMathRoadHal(geometry), CDbAlntBase(id) {}
    CRoadHal(const CRoadHal& other) = default;
    CRoadHal(const CRoadHal& other, int id) : CRoadHal(other) { setId(id); }
    CRoadHal& operator=(const CRoadHal& other);

    int getStartPointId() const { return m_startPointId; }
    // Keeps the point id and moves the start to the point.
    virtual void setStartPoint(int pointId, double x, double y, double z);
    virtual void setStartPointId(int pointId) { m_startPointId = pointId; }
    // The set's geometry to the alignment and its id (0 for null) as the set id.
    void setStationEquationSet(StationEquationSet* set);
    // The start point or an intersection point taken from the point; never point 0.
    bool referencesPoint(int pointId) const;
    // Follows a moved job point; recomputes once when anything moved.
    void onPointMoved(int pointId, double x, double y, double z);
    void remapIds(const CMathPtrMap& map) override;
    // The element's id part with its id set; null (nothing changed) for an element that
    // is no job object or an index not below the count.
    CDbObject* setElementId(int index, int id);

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CRoadHal* isKindOf(IMathClassInfo* object) { return MathCastTo<CRoadHal>(object); }

private:
    int m_startPointId = 0;
};

class CRoadVal : public CMathRoadVal, public CDbAlntBase {
public:
    static const MathClassName kClassName;
    CRoadVal() = default;
    explicit CRoadVal(int id) : CDbAlntBase(id) {}
    CRoadVal(const CMathRoadVal& geometry, int id) : CMathRoadVal(geometry), CDbAlntBase(id) {}
    CRoadVal(const CRoadVal& other) = default;
    CRoadVal(const CRoadVal& other, int id) : CRoadVal(other) { setId(id); }
    CRoadVal& operator=(const CRoadVal& other);

    int getStartPointId() const { return m_startPointId; }
    virtual void setStartPointElevation(int pointId, double z);
    // The plan position of the point plays no part in a vertical alignment.
    virtual void setStartPoint(int pointId, double x, double y, double z);
    virtual void setStartPointId(int pointId) { m_startPointId = pointId; }
    void setStationEquationSet(StationEquationSet* set);
    bool referencesPoint(int pointId) const { return pointId != 0 && pointId == m_startPointId; }
    void onPointMoved(int pointId, double x, double y, double z);
    void remapIds(const CMathPtrMap& map) override;
    CDbObject* setElementId(int index, int id);

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CRoadVal* isKindOf(IMathClassInfo* object) { return MathCastTo<CRoadVal>(object); }

private:
    int m_startPointId = 0;
};

// The alignment of a line of the linework.
class CAlnt : public CMathAlnt, public CDbAlntBase {
public:
    static const MathClassName kClassName;
    CAlnt() = default;
    CAlnt(const CAlnt& other) = default;
    CAlnt& operator=(const CAlnt& other);

    int getPointId() const { return m_pointId; }
    virtual void setPointId(int pointId) { m_pointId = pointId; }

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CAlnt* isKindOf(IMathClassInfo* object) { return MathCastTo<CAlnt>(object); }

private:
    int m_pointId = 0;
};
