// The dataset's raw data, job history, reports, scanning sessions and orientation jobs,
// and the walks over its raw records that the raw-data writers make.
#include "IEIndex.h"
#include "IEOwned.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEJobHistory.h"
#include "xchglib/ieObjects/IETSRawData.h"

namespace {

const char kSource[] = "IEDataset";
// Lines the device reported these failed checks at.
constexpr int kNoRawDataLine = 308;
constexpr int kStakeoutReportLine = 724;
constexpr int kFieldReportLine = 747;
constexpr int kUnknownRawTypeLine = 982;

template <class List>
auto CheckedItemAt(const List& list, int i, int line) -> decltype(ItemAt(list, i)) {
    if (i >= static_cast<int>(list.size())) zul_AssertFailed(kSource, line, L"index past the list");
    return ItemAt(list, i);
}

template <class T>
void Append(std::vector<std::unique_ptr<T>>& list, T* item) {
    if (item) list.emplace_back(item);
}

} // namespace

void CIEDataset::AddFindChainageReport(CIEFindChainageReport* report) { Append(m_findChainageReports, report); }
CIEFindChainageReport* CIEDataset::GetFindChainageReport(int index) const {
    return ItemAt(m_findChainageReports, index);
}
void CIEDataset::AddScanningSession(CIEScanningSession* session) { Append(m_scanningSessions, session); }
CIEScanningSession* CIEDataset::GetScanningSession(int index) const { return ItemAt(m_scanningSessions, index); }
void CIEDataset::AddOrientationJob(CIEOrientationJob* job) { Append(m_orientationJobs, job); }
CIEOrientationJob* CIEDataset::GetOrientationJob(int index) const { return ItemAt(m_orientationJobs, index); }
void CIEDataset::AddStakeoutReport(CIEStakeoutReport* report) { Append(m_stakeoutReports, report); }
void CIEDataset::AddFieldReport(CIEFieldReport* report) { Append(m_fieldReports, report); }

CIEStakeoutReport* CIEDataset::GetStakeoutReport(int index) const {
    return CheckedItemAt(m_stakeoutReports, index, kStakeoutReportLine);
}

CIEFieldReport* CIEDataset::GetFieldReport(int index) const {
    return CheckedItemAt(m_fieldReports, index, kFieldReportLine);
}

void CIEDataset::SetRawData(CIERawData* rawData) { ReplaceOwned(m_rawData, rawData); }

const zul_ie::TRawDataEquipment* CIEDataset::AddRawEquipment(int key, const zul_ie::TRawDataEquipment& equipment) {
    if (!m_rawData) m_rawData = std::make_unique<CIERawData>();
    return &m_rawData->SetEquipment(key, equipment);
}

const zul_ie::TRawDataEquipment* CIEDataset::FindRawEquipment(int key) const {
    return m_rawData ? m_rawData->FindEquipment(key) : nullptr;
}

void CIEDataset::SetJobHistory(CIEJobHistory* history) { ReplaceOwned(m_jobHistory, history); }

IIERawDataInterface* CIEDataset::FindRawRecord(const CZulString& name) const {
    if (!m_rawData) {
        zul_AssertFailed(kSource, kNoRawDataLine, L"no raw data");
        return nullptr;
    }
    for (int i = 0; i < m_rawData->GetRecordCount(); ++i) {
        IIERawDataInterface* record = m_rawData->GetRecord(i);
        if (!record) continue;
        const int type = record->GetRawDataType();
        if ((type == IIERawDataInterface::RDT_TOTAL_STATION || type == IIERawDataInterface::RDT_GNSS) &&
            record->GetName() == name)
            return record;
    }
    return nullptr;
}

bool CIEDataset::GetNextObservedPointName(const CZulString& name, int startIndex, CZulString* nextName) const {
    if (!m_rawData) return false;
    bool past = name.IsEmpty();
    for (int i = startIndex < 0 ? 0 : startIndex; i < m_rawData->GetRecordCount(); ++i) {
        const IIERawDataInterface* record = m_rawData->GetRecord(i);
        if (!record) continue;
        switch (record->GetRawDataType()) {
        case IIERawDataInterface::RDT_TOTAL_STATION: {
            const auto* ts = dynamic_cast<const IIETSRawDataInterface*>(record);
            const int kind = ts ? ts->GetTSKind() : -1;
            // Records whose point name was made up are no observed points.
            if (past && (kind == TSRK_FORESIGHT || kind == TSRK_SIDE_SHOT) && ts->GetState() == 0) {
                if (nextName) *nextName = record->GetName();
                return true;
            }
            break;
        }
        case IIERawDataInterface::RDT_GNSS:
            if (past) {
                if (nextName) *nextName = record->GetName();
                return true;
            }
            break;
        case IIERawDataInterface::RDT_LEVEL: return true;
        default: zul_AssertFailed(kSource, kUnknownRawTypeLine, L"raw record of an unknown type"); continue;
        }
        if (record->GetName() == name) past = true;
    }
    if (nextName) nextName->Empty();
    return true;
}

void CIEDataset::GetDesignPointsBetweenObservations(const CZulString& name, int startIndex,
                                                    std::vector<CIEObject*>& result) const {
    bool started = false;
    CZulString next;
    for (int i = 0; i < GetObjectCount(); ++i) {
        CIEObject* object = GetObject(i);
        if (!object || object->GetType() != IEOK_POINT) continue;
        if (!started) {
            if (!name.IsEmpty() && object->GetName() != name) continue;
            if (!GetNextObservedPointName(name, startIndex, &next)) {
                result.push_back(object);
                continue;
            }
            // An observed name no object carries: look further on in the records.
            for (int from = startIndex; !next.IsEmpty() && !FindObject(next, -1);) {
                ++from;
                GetNextObservedPointName(name, from, &next);
            }
            started = true;
        }
        const CZulString& pointName = object->GetName();
        if (next.IsEmpty() ? pointName.IsEmpty() : pointName == next) return;
        if (pointName == name) continue;
        if (static_cast<const CIEPoint*>(object)->GetStation().HasStatusBit(IESTATUS_DESIGN)) result.push_back(object);
    }
}
