#include "xchglib/ieObjects/IEStaEquations.h"

#include "IEIndex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "xchglib/ieUtils/IEUtils.h"

namespace {

// Stationing before and after a jump may differ from the internal distance by rounding only.
constexpr double kStationingTolerance = 1e-12;

} // namespace

void CIEStaEquation::SetValue(int index, double value) {
    if (StoreAt(m_values, index, value)) m_set[index] = true;
}

double CIEStaEquation::GetValue(int index) const { return ValueAt(m_values, index); }

bool CIEStaEquation::IsValueSet(int index) const { return ValueAt(m_set, index); }

bool CIEStaEquation::operator==(const CIEStaEquation& o) const {
    return m_values[0] == o.m_values[0] && m_values[1] == o.m_values[1] && m_values[2] == o.m_values[2] &&
           m_name == o.m_name;
}

int CIEStaEquationSet::AddEquation(const CIEStaEquation* equation) {
    if (!equation || !equation->IsValueSet(0) || !equation->IsValueSet(2)) return 0;
    for (const auto& held : m_equations)
        if (held->GetValue(0) == equation->GetValue(0)) return 0;
    m_equations.emplace_back(equation->Clone());
    return 1;
}

CIEStaEquation* CIEStaEquationSet::GetEquation(int index) { return ItemAt(m_equations, index); }
const CIEStaEquation* CIEStaEquationSet::GetEquation(int index) const { return ItemAt(m_equations, index); }

int CIEStaEquationSet::IndexOfEquation(const CIEStaEquation* equation) const {
    if (!equation) return -1;
    for (int i = GetEquationCount() - 1; i >= 0; --i)
        if (*m_equations[static_cast<size_t>(i)] == *equation) return i;
    return -1;
}

bool CIEStaEquationSet::operator==(const CIEStaEquationSet& o) const {
    if (GetEquationCount() != o.GetEquationCount()) return false;
    for (const auto& e : m_equations)
        if (o.IndexOfEquation(e.get()) == -1) return false;
    for (const auto& e : o.m_equations)
        if (IndexOfEquation(e.get()) == -1) return false;
    return true;
}

bool CIEStaEquationSet::Validate() {
    std::sort(m_equations.begin(), m_equations.end(),
              [](const auto& a, const auto& b) { return a->GetValue(0) < b->GetValue(0); });
    if (m_equations.empty()) return false;

    CIEStaEquation& first = *m_equations.front();
    if (!first.IsValueSet(1)) first.SetValue(1, first.GetValue(0));
    else if (first.GetValue(1) != first.GetValue(0)) return false;

    for (size_t i = 1; i < m_equations.size(); ++i) {
        const CIEStaEquation& previous = *m_equations[i - 1];
        CIEStaEquation& next = *m_equations[i];
        const double internalDistance = next.GetValue(0) - previous.GetValue(0);
        if (next.IsValueSet(1)) {
            const double stationingDistance = next.GetValue(1) - previous.GetValue(2);
            if (stationingDistance <= 0) return false;
            if (!(std::fabs(internalDistance - stationingDistance) < kStationingTolerance)) return false;
        } else {
            next.SetValue(1, previous.GetValue(2) + internalDistance);
        }
    }

    std::set<CZulString, IENameLess> used;
    for (const auto& e : m_equations)
        if (!e->GetName().IsEmpty() && !used.insert(e->GetName()).second) return false;

    int counter = 1;
    for (auto& e : m_equations) {
        if (!e->GetName().IsEmpty()) continue;
        for (;;) {
            if (counter == INT_MAX) return false;
            CZulString text;
            IEUtils::IntToString(text, counter++);
            if (used.insert(text).second) {
                e->SetName(text);
                break;
            }
        }
    }
    return true;
}

CIEStaEquationSets::~CIEStaEquationSets() {
    while (!m_sets.empty()) m_sets.pop_back();
}

int CIEStaEquationSets::AddSet(CIEStaEquationSet* set) {
    if (!set || !set->Validate() || IndexOfSet(set) != -1) return 0;
    m_sets.emplace_back(set);
    return 1;
}

CIEStaEquationSet* CIEStaEquationSets::GetSet(int index) { return ItemAt(m_sets, index); }
const CIEStaEquationSet* CIEStaEquationSets::GetSet(int index) const { return ItemAt(m_sets, index); }

CIEStaEquationSet* CIEStaEquationSets::FindSetByName(const CZulString& name) {
    return const_cast<CIEStaEquationSet*>(static_cast<const CIEStaEquationSets*>(this)->FindSetByName(name));
}

const CIEStaEquationSet* CIEStaEquationSets::FindSetByName(const CZulString& name) const {
    if (name.IsEmpty()) return nullptr;
    for (int i = GetSetCount() - 1; i >= 0; --i)
        if (m_sets[static_cast<size_t>(i)]->GetName() == name) return m_sets[static_cast<size_t>(i)].get();
    return nullptr;
}

int CIEStaEquationSets::IndexOfSet(const CIEStaEquationSet* set) const {
    if (!set) return -1;
    for (int i = GetSetCount() - 1; i >= 0; --i)
        if (*m_sets[static_cast<size_t>(i)] == *set) return i;
    return -1;
}
