#include "mathlib/zul_mathstation.h"

#include <algorithm>

const MathClassName CMathStationEquation::kClassName = L"CMathStationEquation";
const MathClassName CMathGeomObjectG::kClassName = L"CMathGeomObjectG";

void CMathStationEquation::SetStations(double backStation, double aheadStation) {
    m_backStation = backStation;
    m_aheadStation = aheadStation;
}

void CMathStationEquation::Assign(const CMathStationEquation& other) {
    m_name = other.m_name;
    m_backStation = other.m_backStation;
    m_aheadStation = other.m_aheadStation;
}

bool CMathStationEquation::IsBefore(const CMathStationEquation& a, const CMathStationEquation& b) {
    return a.m_backStation < b.m_backStation;
}

const CMathStationEquation* CMathGeomObjectG::GetEquation(int index) const {
    return index >= 0 && index < GetEquationCount() ? m_index[static_cast<size_t>(index)] : nullptr;
}

CMathStationEquation* CMathGeomObjectG::FindByName(const zul_text::CZulString& name) const {
    for (auto* equation : m_index)
        if (equation->GetName() == name) return equation;
    return nullptr;
}

void CMathGeomObjectG::Refresh(int sort) {
    if (sort)
        std::stable_sort(m_index.begin(), m_index.end(), [](const CMathStationEquation* a,
                                                            const CMathStationEquation* b) {
            return CMathStationEquation::IsBefore(*a, *b);
        });
    // Before the first equation the station is the chainage; each later equation sits
    // as far behind the one before as its back station lies past that one's ahead station.
    m_positions.resize(m_index.size());
    for (size_t i = 0; i < m_index.size(); ++i)
        m_positions[i] = i == 0 ? m_index[0]->GetBackStation()
                                : m_positions[i - 1] + m_index[i]->GetBackStation() - m_index[i - 1]->GetAheadStation();
}

double CMathGeomObjectG::GetPosition(int index) const {
    return index >= 0 && index < static_cast<int>(m_positions.size()) ? m_positions[static_cast<size_t>(index)] : 0.0;
}

double CMathGeomObjectG::ToStation(double chainage, int* equation) const {
    int zone = -1;
    for (int i = 0; i < static_cast<int>(m_positions.size()); ++i)
        if (chainage >= m_positions[static_cast<size_t>(i)]) zone = i;
    if (equation) *equation = zone;
    return zone < 0 ? chainage : chainage - GetPosition(zone) + m_index[static_cast<size_t>(zone)]->GetAheadStation();
}

int CMathGeomObjectG::ResolveStation(double station, std::vector<TMathStationCandidate>& candidates) const {
    candidates.clear();
    const int count = GetEquationCount();
    for (int zone = -1; zone < count; ++zone) {
        const CMathStationEquation* before = zone >= 0 ? m_index[static_cast<size_t>(zone)] : nullptr;
        const CMathStationEquation* after = zone + 1 < count ? m_index[static_cast<size_t>(zone + 1)] : nullptr;
        if (before && station < before->GetAheadStation()) continue;
        if (after && station > after->GetBackStation()) continue;
        candidates.push_back({before ? station - before->GetAheadStation() + GetPosition(zone) : station, zone});
    }
    return candidates.empty() ? MATH_STATION_OUTSIDE : MATH_STATION_OK;
}
