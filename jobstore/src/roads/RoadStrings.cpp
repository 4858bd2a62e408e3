#include "jobstore/roads/RoadStrings.h"

#include "jobstore/roads/JoxAlnts.h"

const MathClassName CDbRoadStringAlnt::kClassName = L"CDbRoadStringAlnt";
const MathClassName CDbRoadString::kClassName = L"CDbRoadString";
const MathClassName CDbRoadStringSet::kClassName = L"CDbRoadStringSet";

// ---- Pair ----
void* CDbRoadStringAlnt::castByClassName(MathClassName name) {
    return name == kClassName ? this : CMathRoadStringAlnt::castByClassName(name);
}

Jox::CAlignements* CDbRoadStringAlnt::getModel() const { return m_owner ? m_owner->getModel() : nullptr; }

void CDbRoadStringAlnt::resolveReferences() {
    Jox::CAlignements* model = getModel();
    if (!model) return;
    if (!m_halResolved && m_halId != 0) {
        if (CRoadHal* hal = model->getHal(m_halId)) {
            m_hal = hal;
            m_halResolved = true;
        }
    }
    if (!m_valResolved && m_valId != 0) {
        if (CRoadVal* val = model->getVal(m_valId)) {
            m_val = val;
            m_valResolved = true;
        }
    }
}

namespace {
// One side through the map: the model's object under the new id, else the new id alone.
template <class T, class Find>
T* RemapSide(int oldId, const CMathPtrMap& map, Jox::CAlignements* model, bool& resolved, int& id, T*& object,
             Find find) {
    if (!map.Has(oldId)) return nullptr;
    const int newId = map.Lookup(oldId);
    T* found = model ? (model->*find)(newId) : nullptr;
    if (found) {
        object = found;
        resolved = true;
        return found;
    }
    object = nullptr;
    resolved = false;
    id = newId;
    return nullptr;
}
} // namespace

CRoadHal* CDbRoadStringAlnt::remapHal(const CMathPtrMap& map) {
    return RemapSide(getHalId(), map, getModel(), m_halResolved, m_halId, m_hal, &Jox::CAlignements::findHal);
}

CRoadVal* CDbRoadStringAlnt::remapVal(const CMathPtrMap& map) {
    return RemapSide(getValId(), map, getModel(), m_valResolved, m_valId, m_val, &Jox::CAlignements::findVal);
}

// ---- String ----
void* CDbRoadString::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* p = CMathRoadString::castByClassName(name)) return p;
    return CNamedDbObject::castByClassName(name);
}

CDbRoadString& CDbRoadString::operator=(const CDbRoadString& other) {
    if (this == &other) return *this;
    clearAlignments();
    CNamedDbObject::operator=(other);
    copyAlignmentsFrom(other);
    return *this;
}

bool CDbRoadString::setNameUnique(const zul_text::CZulString& name) {
    if (m_owner && m_owner->FindByName(name)) return false;
    return CNamedDbObject::SetNameRaw(name);
}

void CDbRoadString::insertAlignment(CDbRoadStringAlnt* pair, int index) {
    if (index < 0) m_pairs.push_back(pair);
    else m_pairs.insert(m_pairs.begin() + index, pair);
    pair->setOwner(this);
    pair->resolveReferences();
}

CDbRoadStringAlnt* CDbRoadString::insertAlignmentPair(int index, CRoadHal* hal, CRoadVal* val) {
    if (findAlignmentPair(hal, val) >= 0) return nullptr;
    auto* pair = new CDbRoadStringAlnt(hal, val);
    insertAlignment(pair, index);
    return pair;
}

int CDbRoadString::findAlignmentPair(CRoadHal* hal, CRoadVal* val) const {
    for (size_t i = 0; i < m_pairs.size(); ++i)
        if (m_pairs[i]->getHal() == hal && m_pairs[i]->getVal() == val) return static_cast<int>(i);
    return -1;
}

bool CDbRoadString::removeAlignmentAt(int index) {
    if (index >= getAlignmentCount()) return false;
    delete m_pairs[static_cast<size_t>(index)];
    m_pairs.erase(m_pairs.begin() + index);
    return true;
}

void CDbRoadString::clearAlignments() {
    for (CDbRoadStringAlnt* p : m_pairs) delete p;
    m_pairs.clear();
}

void CDbRoadString::copyAlignmentsFrom(const CDbRoadString& other) {
    for (CDbRoadStringAlnt* p : other.m_pairs)
        if (CDbRoadStringAlnt* copy = p->clone()) appendAlignment(copy);
}

void CDbRoadString::resolveAlignments() {
    for (CDbRoadStringAlnt* p : m_pairs) p->resolveReferences();
}

void CDbRoadString::remapHals(const CMathPtrMap& map) {
    for (CDbRoadStringAlnt* p : m_pairs) p->remapHal(map);
}

void CDbRoadString::remapVals(const CMathPtrMap& map) {
    for (CDbRoadStringAlnt* p : m_pairs) p->remapVal(map);
}

bool CDbRoadString::usesHal(const CRoadHal& hal) const {
    for (CDbRoadStringAlnt* p : m_pairs)
        if (p->getHalId() == hal.getId()) return true;
    return false;
}

bool CDbRoadString::usesVal(const CRoadVal& val) const {
    for (CDbRoadStringAlnt* p : m_pairs)
        if (p->getValId() == val.getId()) return true;
    return false;
}

Jox::CAlignements* CDbRoadString::getModel() const { return m_owner ? m_owner->getModel() : nullptr; }

// ---- Set ----
void* CDbRoadStringSet::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* p = CMathRoadStringSet::castByClassName(name)) return p;
    return CNamedDbObject::castByClassName(name);
}

CDbRoadStringSet& CDbRoadStringSet::operator=(const CDbRoadStringSet& other) {
    if (this == &other) return *this;
    clearStrings();
    CNamedDbObject::operator=(other);
    copyStringsFrom(other);
    return *this;
}

CDbRoadString* CDbRoadStringSet::findStringById(int id) const {
    for (CDbRoadString* s : m_strings)
        if (s->getId() == id) return s;
    return nullptr;
}

int CDbRoadStringSet::FindByName(const zul_text::CZulString& name) const {
    for (CDbRoadString* s : m_strings)
        if (s->GetName().CompareNoCase(name.c_str()) == 0) return 1;
    return 0;
}

void CDbRoadStringSet::insertString(CDbRoadString* string, int index) {
    const int count = getStringCount();
    if (index >= 0 && index <= count) {
        m_strings.insert(m_strings.begin() + index, string);
        for (int i = index; i <= count; ++i) m_strings[static_cast<size_t>(i)]->setPosition(i);
    } else {
        m_strings.push_back(string);
        string->setPosition(count);
    }
    string->setOwner(this);
    string->resolveAlignments();
}

bool CDbRoadStringSet::removeStringAt(int index) {
    if (index >= getStringCount()) return false;
    delete m_strings[static_cast<size_t>(index)];
    m_strings.erase(m_strings.begin() + index);
    for (int i = index; i < getStringCount(); ++i) m_strings[static_cast<size_t>(i)]->setPosition(i);
    return true;
}

CDbRoadString* CDbRoadStringSet::insertCopyOfString(int index, const CDbRoadString& string) {
    if (FindByName(string.GetName())) return nullptr;
    auto* copy = new CDbRoadString(string);
    insertString(copy, index);
    return copy;
}

void CDbRoadStringSet::copyStringsFrom(const CDbRoadStringSet& other) {
    for (CDbRoadString* s : other.m_strings) insertString(s->clone(), -1);
}

void CDbRoadStringSet::clearStrings() {
    for (CDbRoadString* s : m_strings) delete s;
    m_strings.clear();
}

void CDbRoadStringSet::setModel(Jox::CAlignements* model) {
    m_model = model;
    for (CDbRoadString* s : m_strings) s->resolveAlignments();
}

void CDbRoadStringSet::remapHals(const CMathPtrMap& map) {
    for (CDbRoadString* s : m_strings) s->remapHals(map);
}

void CDbRoadStringSet::remapVals(const CMathPtrMap& map) {
    for (CDbRoadString* s : m_strings) s->remapVals(map);
}

bool CDbRoadStringSet::usesHal(const CRoadHal& hal) const {
    for (CDbRoadString* s : m_strings)
        if (s->usesHal(hal)) return true;
    return false;
}

bool CDbRoadStringSet::usesVal(const CRoadVal& val) const {
    for (CDbRoadString* s : m_strings)
        if (s->usesVal(val)) return true;
    return false;
}
