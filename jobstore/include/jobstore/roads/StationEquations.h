// Station equations of the job: one equation with its row id, and a named set that owns
// its equations and keeps them in order along the alignment.
#pragma once

#include <list>

#include "jobstore/core/DbObject.h"
#include "mathlib/zul_mathstation.h"

class StationEquationEntry : public CMathStationEquation, public CDbObject {
public:
    static const MathClassName kClassName;
    StationEquationEntry(const zul_text::CZulString& name, double backStation, double aheadStation)
        : CMathStationEquation(name, backStation, aheadStation) {}
    StationEquationEntry(int id, const zul_text::CZulString& name, double backStation, double aheadStation)
        : CMathStationEquation(name, backStation, aheadStation), CDbObject(id) {}
    StationEquationEntry(const CMathStationEquation& equation, int id) : CMathStationEquation(equation), CDbObject(id) {}
    StationEquationEntry(const StationEquationEntry& other) = default;
    StationEquationEntry& operator=(const StationEquationEntry& other) {
        CDbObject::operator=(other);
        Assign(other);
        return *this;
    }

    MathClassName getClassName() const override { return kClassName; }
    // Only its own name: an equation is not handed out as a CDbObject.
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    static StationEquationEntry* isKindOf(IMathClassInfo* object) { return MathCastTo<StationEquationEntry>(object); }
};

class StationEquationSet : public virtual CMathGeomObjectG, public virtual CNamedDbObject {
public:
    static const MathClassName kClassName;
    StationEquationSet() = default;
    explicit StationEquationSet(int id) : CNamedDbObject(id) {}
    StationEquationSet(const StationEquationSet& other);
    StationEquationSet(const StationEquationSet& other, int id);
    StationEquationSet& operator=(const StationEquationSet& other);
    ~StationEquationSet() override = default;

    int getCount() const { return GetEquationCount(); }
    // Null when the index is not below the count; the set stays as it is.
    StationEquationEntry* getAt(int index) const;
    // Each true only when the set changed; a refused equation leaves the set as it was.
    bool insertAt(int index, const StationEquationEntry& equation);
    bool add(const StationEquationEntry& equation);
    bool replaceAt(int index, const StationEquationEntry& equation);
    bool removeAt(int index);
    // Nothing when the index is not below the count.
    void setEntryIdAt(int index, int id);
    // The index again from the list, brought into order.
    void rebuildIndex();

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override { return name == kClassName ? this : nullptr; }
    static StationEquationSet* isKindOf(IMathClassInfo* object) { return MathCastTo<StationEquationSet>(object); }

private:
    // The list node holding the equation at an index; the end for an index out of range.
    std::list<StationEquationEntry>::iterator nodeAt(int index);
    bool fitsAt(int index, const StationEquationEntry& equation, int replaced) const;

    std::list<StationEquationEntry> m_entries;
};
