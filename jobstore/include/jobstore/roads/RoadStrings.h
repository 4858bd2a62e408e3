// Road strings: named lines along a road, each a run of pairs of a horizontal and a
// vertical alignment, grouped in sets; a road refers to at most one set.
#pragma once

#include <vector>

#include "jobstore/roads/RoadAlignments.h"
#include "mathlib/zul_mathroad.h"

namespace Jox {
class CAlignements;
}
class CDbRoadString;
class CDbRoadStringSet;

// Refers to its alignments by id until the model can hand out the objects.
class CDbRoadStringAlnt : public CMathRoadStringAlnt {
public:
    static const MathClassName kClassName;
    CDbRoadStringAlnt() = default;
    CDbRoadStringAlnt(CRoadHal* hal, CRoadVal* val)
        : m_halResolved(true), m_hal(hal), m_valResolved(true), m_val(val) {}
    CDbRoadStringAlnt(int halId, int valId) : m_halId(halId), m_valId(valId) {}
    CDbRoadStringAlnt(const CDbRoadStringAlnt& other)
        : m_halResolved(other.m_halResolved), m_halId(other.m_halId), m_hal(other.m_hal),
          m_valResolved(other.m_valResolved), m_valId(other.m_valId), m_val(other.m_val) {}
    CDbRoadStringAlnt& operator=(const CDbRoadStringAlnt&) = delete;
    CDbRoadStringAlnt* clone() const { return new CDbRoadStringAlnt(*this); }

    int getHalId() const { return m_halResolved && m_hal ? m_hal->getId() : m_halId; }
    int getValId() const { return m_valResolved && m_val ? m_val->getId() : m_valId; }
    CRoadHal* getHal() const { return m_halResolved ? m_hal : nullptr; }
    CRoadVal* getVal() const { return m_valResolved ? m_val : nullptr; }
    const CMathPlanAlignment* GetHalGeometry() const override { return getHal(); }
    const CMathRoadVal* GetValGeometry() const override { return getVal(); }
    Jox::CAlignements* getModel() const;
    void resolveReferences();
    CRoadHal* remapHal(const CMathPtrMap& map);
    CRoadVal* remapVal(const CMathPtrMap& map);
    void setOwner(CDbRoadString* owner) { m_owner = owner; }

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;

private:
    CDbRoadString* m_owner = nullptr;
    bool m_halResolved = false;
    int m_halId = 0;
    CRoadHal* m_hal = nullptr;
    bool m_valResolved = false;
    int m_valId = 0;
    CRoadVal* m_val = nullptr;
};

class CDbRoadString : public CMathRoadString, public CNamedDbObject {
public:
    static const MathClassName kClassName;
    CDbRoadString() = default;
    CDbRoadString(int id, const zul_text::CZulString& name) : CNamedDbObject(name, id) {}
    CDbRoadString(const CDbRoadString& other) : CNamedDbObject(other) { copyAlignmentsFrom(other); }
    CDbRoadString(const CDbRoadString& other, int id) : CNamedDbObject(other, id) { copyAlignmentsFrom(other); }
    ~CDbRoadString() override { clearAlignments(); }
    CDbRoadString& operator=(const CDbRoadString& other);
    CDbRoadString* clone() const { return new CDbRoadString(*this); }

    void getName(zul_text::CZulString& out) const { out = GetName(); }
    bool SetNameRaw(const zul_text::CZulString& name) override { return setNameUnique(name); }
    bool setNameUnique(const zul_text::CZulString& name);
    int getPosition() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    int getAlignmentCount() const override { return static_cast<int>(m_pairs.size()); }
    CDbRoadStringAlnt* getAlignmentAt(int index) const { return m_pairs[static_cast<size_t>(index)]; }
    void appendAlignment(CDbRoadStringAlnt* pair) { insertAlignment(pair, -1); }
    void insertAlignment(CDbRoadStringAlnt* pair, int index);
    CDbRoadStringAlnt* addAlignmentPair(CRoadHal* hal, CRoadVal* val) { return insertAlignmentPair(-1, hal, val); }
    CDbRoadStringAlnt* insertAlignmentPair(int index, CRoadHal* hal, CRoadVal* val);
    int findAlignmentPair(CRoadHal* hal, CRoadVal* val) const;
    bool removeAlignmentAt(int index);
    void clearAlignments();
    void copyAlignmentsFrom(const CDbRoadString& other);
    void resolveAlignments();
    void remapHals(const CMathPtrMap& map);
    void remapVals(const CMathPtrMap& map);
    bool usesHal(const CRoadHal& hal) const;
    bool usesVal(const CRoadVal& val) const;
    Jox::CAlignements* getModel() const;
    CDbRoadStringSet* getOwner() const { return m_owner; }
    void setOwner(CDbRoadStringSet* owner) { m_owner = owner; }

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;

private:
    CDbRoadStringSet* m_owner = nullptr;
    int m_position = 0;
    std::vector<CDbRoadStringAlnt*> m_pairs;
};

class CDbRoadStringSet : public CMathRoadStringSet, public CNamedDbObject {
public:
    static const MathClassName kClassName;
    explicit CDbRoadStringSet(int id = 0) : CNamedDbObject(id) {}
    CDbRoadStringSet(const CDbRoadStringSet& other) : CNamedDbObject(other) { copyStringsFrom(other); }
    CDbRoadStringSet(const CDbRoadStringSet& other, int id) : CNamedDbObject(other, id) { copyStringsFrom(other); }
    ~CDbRoadStringSet() override { clearStrings(); }
    CDbRoadStringSet& operator=(const CDbRoadStringSet& other);

    int getStringCount() const { return static_cast<int>(m_strings.size()); }
    CDbRoadString* getStringAt(int index) const { return m_strings[static_cast<size_t>(index)]; }
    CDbRoadString* findStringById(int id) const;
    int FindByName(const zul_text::CZulString& name) const override;
    void insertString(CDbRoadString* string, int index);
    bool removeStringAt(int index);
    CDbRoadString* addCopyOfString(const CDbRoadString& string) { return insertCopyOfString(-1, string); }
    CDbRoadString* insertCopyOfString(int index, const CDbRoadString& string);
    void copyStringsFrom(const CDbRoadStringSet& other);
    void clearStrings();
    void setModel(Jox::CAlignements* model);
    Jox::CAlignements* getModel() const { return m_model; }
    void remapHals(const CMathPtrMap& map);
    void remapVals(const CMathPtrMap& map);
    bool usesHal(const CRoadHal& hal) const;
    bool usesVal(const CRoadVal& val) const;
    void setStringIdAt(int index, int id) { m_strings[static_cast<size_t>(index)]->setId(id); }

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CDbRoadStringSet* isKindOf(IMathClassInfo* object) { return MathCastTo<CDbRoadStringSet>(object); }

private:
    Jox::CAlignements* m_model = nullptr;
    std::vector<CDbRoadString*> m_strings;
};
