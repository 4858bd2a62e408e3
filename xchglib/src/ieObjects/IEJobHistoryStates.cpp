#include "xchglib/ieObjects/IEJobHistoryStates.h"

#include "baseutil/zul_numbers.h"

namespace {

bool SameRounded(double a, double b) { return zul_util::Round(a, 4) == zul_util::Round(b, 4); }

CIEStation* NewOccupation(const CIEStation& from) {
    auto* station = new CIEStation(CIEStation::kObjectStatus, IECS_NOT_SET);
    *station = from;
    return station;
}

// The link of a copied holder: its own copy where the source owned the state.
template <class T, class Make>
T* CopyLink(T* link, const std::unique_ptr<T>& owned, std::unique_ptr<T>& ownCopy, Make make) {
    if (!link || link != owned.get()) return link;
    ownCopy.reset(make(*link));
    return ownCopy.get();
}

template <class T>
T* NewCopy(const T& from) {
    return new T(from);
}

} // namespace

bool CIESetupState::operator==(const CIESetupState& o) const {
    return m_jobName.CompareNoCase(o.m_jobName) == 0 && m_product.CompareNoCase(o.m_product) == 0 &&
           m_version.CompareNoCase(o.m_version) == 0 && m_author.CompareNoCase(o.m_author) == 0 &&
           SameRounded(m_temperature, o.m_temperature) && SameRounded(m_pressure, o.m_pressure) &&
           SameRounded(m_instrumentHeight, o.m_instrumentHeight);
}

CIEJobHistoryStates::CIEJobHistoryStates(const CIEJobHistoryStates& o) : IIETimeStamp(), m_kind(o.m_kind) {
    m_setup = CopyLink(o.m_setup, o.m_ownSetup, m_ownSetup, NewCopy<CIESetupState>);
    m_units = CopyLink(o.m_units, o.m_ownUnits, m_ownUnits, NewCopy<CIEUnitState>);
    m_backsight = CopyLink(o.m_backsight, o.m_ownBacksight, m_ownBacksight, NewCopy<CIEBacksightRecord>);
    m_occupation = CopyLink(o.m_occupation, o.m_ownOccupation, m_ownOccupation, NewOccupation);
}

CIEJobHistoryStates::~CIEJobHistoryStates() = default;

void CIEJobHistoryStates::CopyTo(CIEJobHistoryStates* target) const {
    if (!target || target == this) return;
    if (const CIESetupState* state = GetSetupState()) {
        auto copy = std::make_unique<CIESetupState>(*state);
        target->SetSetupState(copy.get());
        target->m_ownSetup = std::move(copy);
    }
    if (const CIEUnitState* state = GetUnitState()) {
        auto copy = std::make_unique<CIEUnitState>(*state);
        target->SetUnitState(copy.get());
        target->m_ownUnits = std::move(copy);
    }
    if (const CIEBacksightRecord* record = GetBacksightRecord()) {
        auto copy = std::make_unique<CIEBacksightRecord>(*record);
        target->SetBacksightRecord(copy.get());
        target->m_ownBacksight = std::move(copy);
    }
    if (const CIEStation* station = GetOccupationStation()) {
        std::unique_ptr<CIEStation> copy(NewOccupation(*station));
        target->SetOccupationStation(copy.get());
        target->m_ownOccupation = std::move(copy);
    }
}
