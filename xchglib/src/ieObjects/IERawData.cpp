#include "xchglib/ieObjects/IERawData.h"

#include <unordered_map>

#include "IEDeepCopy.h"
#include "IEIndex.h"
#include "xchglib/ieObjects/IEDLRawData.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

using zul_util::CZulTime;

bool TypeMatches(int wanted, int type) { return wanted == type || wanted == IIERawDataInterface::kAnyObservationType; }

bool IsUsedObservation(const IIERawDataInterface& record) {
    const auto* sight = dynamic_cast<const CIETSRawDataSightInterface*>(&record);
    if (!sight) return false;
    const int kind = sight->GetTSKind();
    return (kind == TSRK_FORESIGHT || kind == TSRK_SIDE_SHOT) && sight->GetUseFlag() == 1;
}

// First and last time of one data type.
struct TimeRange {
    CZulTime first;
    CZulTime last;

    void Add(const CZulTime& time) {
        if (!first.IsSet()) first = time;
        if (time > last) last = time;
    }
};

const CZulTime* TimeOf(const IIERawDataInterface& record) {
    const auto* stamp = dynamic_cast<const IIETimeStamp*>(&record);
    return stamp ? &stamp->GetTime() : nullptr;
}

} // namespace

CIERawNote& CIERawNote::operator=(const CIERawNote& o) {
    m_time = o.m_time;
    m_text = o.m_text;
    return *this;
}

CIERawData::CIERawData(const CIERawData& o) { CopyFrom(o); }

CIERawData& CIERawData::operator=(const CIERawData& o) {
    if (this == &o) return *this;
    Clear();
    CopyFrom(o);
    return *this;
}

CIERawData::~CIERawData() { Clear(); }

void CIERawData::Clear() {
    m_records.clear();
    m_antennas.clear();
    m_descriptions.clear();
    m_equipment.clear();
}

void CIERawData::CopyFrom(const CIERawData& o) {
    std::unordered_map<const TRawDataAntenna*, TRawDataAntenna*> antennas;
    for (const auto& antenna : o.m_antennas) {
        m_antennas.push_back(std::make_unique<TRawDataAntenna>(*antenna));
        antennas[antenna.get()] = m_antennas.back().get();
    }
    std::unordered_map<const TIEInstrumentDescription*, TIEInstrumentDescription*> descriptions;
    for (const auto& [name, description] : o.m_descriptions) {
        auto copy = std::make_unique<TIEInstrumentDescription>(*description);
        descriptions[description.get()] = copy.get();
        m_descriptions.emplace(name, std::move(copy));
    }
    m_equipment = o.m_equipment;

    // A link to something the source block does not hold stays as it is.
    auto antennaOf = [&](TRawDataAntenna* a) {
        auto it = antennas.find(a);
        return it == antennas.end() ? a : it->second;
    };
    for (const auto& record : o.m_records) {
        IIERawDataInterface* copy = record->CopyRecord();
        if (!copy) continue;
        if (auto* position = dynamic_cast<CIEGPSPosition*>(copy)) {
            position->SetAntennaRecord(antennaOf(position->GetAntennaRecord()));
            if (CIEGPSBase* base = position->GetBase()) base->SetAntennaRecord(antennaOf(base->GetAntennaRecord()));
        } else if (auto* base = dynamic_cast<CIEGPSBase*>(copy)) {
            base->SetAntennaRecord(antennaOf(base->GetAntennaRecord()));
        } else if (auto* level = dynamic_cast<CIEDLRawRecord*>(copy)) {
            auto it = descriptions.find(level->GetLevelRun());
            if (it != descriptions.end()) level->SetLevelRun(it->second);
        }
        m_records.emplace_back(copy);
    }
}

void CIERawData::AddRecord(IIERawDataInterface* record) {
    if (record) m_records.emplace_back(record);
}

IIERawDataInterface* CIERawData::GetRecord(int i) const { return ItemAt(m_records, i); }

IIERawDataInterface* CIERawData::FindRecord(int dataType, const CZulString& name, bool observationsOnly,
                                            bool lastOnly) const {
    const int count = GetRecordCount();
    const int stop = lastOnly ? count - 1 : 0;
    for (int i = count - 1; i >= stop && i >= 0; --i) {
        IIERawDataInterface* record = m_records[static_cast<size_t>(i)].get();
        if (!record || record->GetRawDataType() == IIERawDataInterface::RDT_NOTE || record->GetName() != name) continue;
        const int type = record->GetRawDataType();
        if (!TypeMatches(dataType, type)) continue;
        if (type == IIERawDataInterface::RDT_TOTAL_STATION && observationsOnly && !IsUsedObservation(*record)) continue;
        return record;
    }
    return nullptr;
}

bool CIERawData::GetTimeSpan(zul_util::CZulTime& first, zul_util::CZulTime& last) const {
    if (m_records.empty()) return false;
    TimeRange ranges[3];
    auto add = [&](const IIERawDataInterface& record) {
        const int type = record.GetRawDataType();
        const CZulTime* time = TimeOf(record);
        if (type < 0 || type > IIERawDataInterface::RDT_LEVEL || !time || !time->IsSet()) return;
        ranges[type].Add(*time);
    };
    for (const auto& record : m_records) {
        if (!record) continue;
        add(*record);
        const auto* station = dynamic_cast<const CIETSRawStn*>(record.get());
        if (!station) continue;
        for (int g = 0; g < station->GetResectionCount(); ++g) {
            const CIETSRawResection* group = station->GetResection(g);
            for (int r = 0; group && r < group->GetRecordCount(); ++r)
                if (const IIETSRawDataInterface* observation = group->GetRecord(r)) add(*observation);
        }
    }
    CZulTime earliest;
    CZulTime latest;
    for (const auto& range : ranges) {
        if (range.first.IsSet() && (!earliest.IsSet() || range.first < earliest)) earliest = range.first;
        if (range.last > latest) latest = range.last;
    }
    first = earliest;
    last = latest;
    return earliest.IsSet();
}

int CIERawData::GetLargestNumericName() const {
    int largest = 0;
    for (const auto& record : m_records) {
        int value = 0;
        // A name past the 32-bit range is no number: it must not wrap into one.
        if (record && IEUtils::TextToInt32(record->GetName(), value) && value > largest) largest = value;
    }
    return largest;
}

void CIERawData::AddAntenna(TRawDataAntenna* antenna) {
    if (antenna) m_antennas.emplace_back(antenna);
}

TRawDataAntenna* CIERawData::GetAntenna(int i) const { return ItemAt(m_antennas, i); }

TRawDataAntenna* CIERawData::FindAntenna(const CZulString& model) const {
    for (const auto& antenna : m_antennas)
        if (antenna->model == model) return antenna.get();
    return nullptr;
}

TIEInstrumentDescription* CIERawData::AddInstrumentDescription(TIEInstrumentDescription* description) {
    if (!description) return nullptr;
    std::unique_ptr<TIEInstrumentDescription> given(description);
    auto it = m_descriptions.find(given->name);
    if (it == m_descriptions.end()) {
        TIEInstrumentDescription* held = given.get();
        m_descriptions.emplace(held->name, std::move(given));
        return held;
    }
    // Level records point at the held pair: it stays and takes the new text.
    if (it->second.get() == description) {
        given.release();
    } else {
        it->second->description = given->description;
    }
    return it->second.get();
}

TIEInstrumentDescription* CIERawData::FindInstrumentDescription(const CZulString& name) const {
    auto it = m_descriptions.find(name);
    return it == m_descriptions.end() ? nullptr : it->second.get();
}

const zul_ie::TRawDataEquipment& CIERawData::SetEquipment(int id, const zul_ie::TRawDataEquipment& equipment) {
    return m_equipment.emplace(id, equipment).first->second;
}

const zul_ie::TRawDataEquipment* CIERawData::FindEquipment(int id) const {
    auto it = m_equipment.find(id);
    return it == m_equipment.end() ? nullptr : &it->second;
}

void CIERawData::CopyBacksightZenith() {
    for (size_t i = 0; i + 1 < m_records.size(); ++i) {
        auto* setup = dynamic_cast<CIETSRawBKB*>(m_records[i].get());
        const auto* observation = dynamic_cast<const CIETSRawBS*>(m_records[i + 1].get());
        if (!setup || !observation || !setup->GetMeasurement() || !observation->GetMeasurement()) continue;
        CIETSRawData measurement(*setup->GetMeasurement());
        measurement.SetValue(2, observation->GetMeasurement()->GetValue(1));
        setup->SetMeasurement(&measurement);
    }
}
