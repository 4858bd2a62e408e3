#include "jobstore/roads/StationEquations.h"

#include <algorithm>

#include "baseutil/zul_trace.h"

namespace {
constexpr const char* kSource = "JoxAlnts";
}

const MathClassName StationEquationEntry::kClassName = L"StationEquationEntry";
const MathClassName StationEquationSet::kClassName = L"StationEquationSet";

StationEquationSet::StationEquationSet(const StationEquationSet& other)
    : IMathClassInfo(other), CMathGeomObjectG(), CNamedDbObject(other), m_entries(other.m_entries) {
    rebuildIndex();
}

StationEquationSet::StationEquationSet(const StationEquationSet& other, int id)
    : IMathClassInfo(other), CMathGeomObjectG(), CNamedDbObject(other.GetName(), id), m_entries(other.m_entries) {
    rebuildIndex();
}

StationEquationSet& StationEquationSet::operator=(const StationEquationSet& other) {
    if (&other == this) return *this;
    CNamedDbObject::operator=(other);
    auto mine = m_entries.begin();
    auto theirs = other.m_entries.begin();
    for (; mine != m_entries.end() && theirs != other.m_entries.end(); ++mine, ++theirs) *mine = *theirs;
    m_entries.erase(mine, m_entries.end());
    for (; theirs != other.m_entries.end(); ++theirs) m_entries.push_back(*theirs);
    rebuildIndex();
    return *this;
}

StationEquationEntry* StationEquationSet::getAt(int index) const {
    if (index < 0 || index >= getCount()) {
        zul_AssertFailed(kSource, __LINE__);
        return nullptr;
    }
    return static_cast<StationEquationEntry*>(m_index[static_cast<size_t>(index)]);
}

std::list<StationEquationEntry>::iterator StationEquationSet::nodeAt(int index) {
    if (index < 0 || index >= getCount()) return m_entries.end();
    const CMathStationEquation* wanted = m_index[static_cast<size_t>(index)];
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [wanted](const StationEquationEntry& e) { return static_cast<const CMathStationEquation*>(&e) == wanted; });
}

// Strictly after the equation before `index` and strictly before the one after it;
// `replaced` is the index whose equation the new one takes the place of (-1 for none).
bool StationEquationSet::fitsAt(int index, const StationEquationEntry& equation, int replaced) const {
    const int next = replaced >= 0 ? index + 1 : index;
    if (index > 0 && !CMathStationEquation::IsBefore(*m_index[static_cast<size_t>(index - 1)], equation)) return false;
    if (next < getCount() && !CMathStationEquation::IsBefore(equation, *m_index[static_cast<size_t>(next)]))
        return false;
    return true;
}

bool StationEquationSet::insertAt(int index, const StationEquationEntry& equation) {
    if (index < 0 || index > getCount()) return false;
    if (FindByName(equation.GetName())) return false;
    if (!fitsAt(index, equation, -1)) return false;
    m_entries.push_back(equation);
    m_index.insert(m_index.begin() + index, &m_entries.back());
    Refresh(0);
    return true;
}

bool StationEquationSet::add(const StationEquationEntry& equation) {
    if (FindByName(equation.GetName())) return false;
    const auto at = std::lower_bound(m_index.begin(), m_index.end(), &equation,
                                     [](const CMathStationEquation* a, const CMathStationEquation* b) {
                                         return CMathStationEquation::IsBefore(*a, *b);
                                     });
    // An equation whose order equals a neighbour's fits nowhere: that is a refusal.
    return insertAt(static_cast<int>(at - m_index.begin()), equation);
}

bool StationEquationSet::replaceAt(int index, const StationEquationEntry& equation) {
    if (index < 0 || index >= getCount()) return false;
    const CMathStationEquation* named = FindByName(equation.GetName());
    if (named && named != m_index[static_cast<size_t>(index)]) return false;
    if (!fitsAt(index, equation, index)) return false;
    m_index[static_cast<size_t>(index)]->Assign(equation);
    Refresh(0);
    return true;
}

bool StationEquationSet::removeAt(int index) {
    const auto node = nodeAt(index);
    if (node == m_entries.end()) return false;
    m_index.erase(m_index.begin() + index);
    m_entries.erase(node);
    Refresh(0);
    return true;
}

void StationEquationSet::setEntryIdAt(int index, int id) {
    if (index < 0 || index >= getCount()) return;
    static_cast<StationEquationEntry*>(m_index[static_cast<size_t>(index)])->setId(id);
}

void StationEquationSet::rebuildIndex() {
    m_index.clear();
    for (auto& entry : m_entries) m_index.push_back(&entry);
    Refresh(1);
}
