#include "xchglib/ieObjects/IEAlignment.h"

#include "IEIndex.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IERoad.h"

namespace {

const char kAlignmentSource[] = "IEAlignment";
const char kDictionarySource[] = "IEAlignmentPartsDictionary";

bool ValidKind(int kind) { return kind >= 0 && kind < kIEAlignmentPartKinds; }

// Whether a segment of the road string set uses the part's name in the part's kind.
bool RoadStringsUse(const CIERoadStringSet& set, const CIEAlignmentPart& part) {
    const int kind = part.GetType();
    for (int i = 0; i < set.GetRoadStringCount(); ++i) {
        const CIERoadString* string = set.GetRoadString(i);
        if (!string) continue;
        for (int j = 0; j < string->GetSegmentCount(); ++j) {
            const TIERoadStringSegment* segment = string->GetSegment(j);
            if (!segment) continue;
            const CIEAlignmentPart* used = kind == IEAP_HORIZONTAL ? static_cast<CIEAlignmentPart*>(segment->horizontal)
                                           : kind == IEAP_VERTICAL ? static_cast<CIEAlignmentPart*>(segment->vertical)
                                                                   : nullptr;
            if (used && used->GetName() == part.GetName()) return true;
        }
    }
    return false;
}

} // namespace

bool CIEAlignmentPartsDictionary::Add(CIEAlignmentPart* part) {
    if (!part || !ValidKind(part->GetType())) {
        zul_AssertFailed(kDictionarySource, __LINE__, L"part missing or of no known kind");
        return false;
    }
    m_parts[part->GetType()].emplace_back(part);
    return true;
}

int CIEAlignmentPartsDictionary::GetCount(int kind) const {
    if (!ValidKind(kind)) {
        zul_AssertFailed(kDictionarySource, __LINE__, L"part kind outside 0..3");
        return -1;
    }
    return static_cast<int>(m_parts[kind].size());
}

CIEAlignmentPart* CIEAlignmentPartsDictionary::GetPart(int kind, int index) const {
    return ValidKind(kind) ? ItemAt(m_parts[kind], index) : nullptr;
}

CIEAlignmentPart* CIEAlignmentPartsDictionary::FindByName(int kind, const CZulString& name) const {
    if (!ValidKind(kind)) return nullptr;
    for (const auto& part : m_parts[kind])
        if (part->GetName() == name) return part.get();
    return nullptr;
}

bool CIEAlignmentPartsDictionary::IsStartPointUsed(const CZulString& name) const {
    for (int kind : {IEAP_HORIZONTAL, IEAP_VERTICAL})
        for (const auto& part : m_parts[kind])
            if (part->GetStartPoint() && part->GetStartPoint()->GetName() == name) return true;
    return false;
}

bool CIEAlignment::SetStationingInterval(double interval) {
    if (!(interval > 0)) return false;
    m_stationingInterval = interval;
    return true;
}

bool CIEAlignment::GetStationingInterval(double& interval) const {
    if (!(m_stationingInterval > 0)) return false;
    interval = m_stationingInterval;
    return true;
}

void CIEAlignment::SetPart(CIEAlignmentPart* part) {
    if (!part || !ValidKind(part->GetType())) {
        zul_AssertFailed(kAlignmentSource, __LINE__, L"part missing or of no known kind");
        return;
    }
    if (!m_parts[part->GetType()]) m_parts[part->GetType()] = part;
    m_partList.push_back(part);
}

CIEAlignmentPart* CIEAlignment::GetPart(int kind) const {
    if (!ValidKind(kind)) {
        zul_AssertFailed(kAlignmentSource, __LINE__, L"part kind outside 0..3");
        return nullptr;
    }
    return m_parts[kind];
}

CIEAlignmentPart* CIEAlignment::GetPartListEntry(int index) const {
    return ValidIndex(m_partList, index) ? m_partList[static_cast<size_t>(index)] : nullptr;
}

bool CIEAlignment::ContainsPart(const CIEAlignmentPart* part, bool deep) const {
    if (!part) return false;
    for (const CIEAlignmentPart* entry : m_partList) {
        if (entry == part) return true;
        if (deep && entry->GetType() == IEAP_ROAD_STRINGS &&
            RoadStringsUse(static_cast<const CIERoadStringSet&>(*entry), *part))
            return true;
    }
    return false;
}
