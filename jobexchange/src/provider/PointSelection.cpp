// Which point names and which code names an export selects, worked out once before the
// points are walked.
#include <algorithm>

#include "PointSelection.h"
#include "ProviderImpl.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointLists.h"

namespace {
constexpr int kPointListsKey = 9;

// Splits "A-B" at its first "-"; false for a single value.
bool SplitRange(const CZulString& range, CZulString& low, CZulString& high) {
    const int dash = range.Find(L'-');
    if (dash < 0) return false;
    low = range.Left(dash);
    high = range.Mid(dash + 1);
    return true;
}

// Ranges in the order `compare` gives; single values by `equal`.
template <class Compare, class Equal>
bool InRanges(const CZulString& text, const std::vector<CZulString>& ranges, Compare compare, Equal equal) {
    for (const CZulString& range : ranges) {
        CZulString low, high;
        if (SplitRange(range, low, high)) {
            if (compare(text, low) >= 0 && compare(text, high) <= 0) return true;
        } else if (equal(text, range)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The id of the job's point list of that name (letter case does not matter), 0 when none.
int FindPointListId(VeltraJob& job, const CZulString& name) {
    SQLite::CDbConnection* connection = job.getConnection();
    if (!connection) return 0;
    zul_job::CDbSelectStatement select(*connection);
    if (!select.prepare(L"SELECT keySetOfPoints FROM tblSetOfPoints WHERE Name = ? COLLATE NOCASE") ||
        !select.bindText(0, name))
        return 0;
    DbCommonTypes::CFieldValues row(1);
    if (!select.fetchOne(&row)) return 0;
    return row[0].isNull() ? 0 : row[0].getInt();
}

int CompareRightAligned(const CZulString& a, const CZulString& b) {
    const int width = std::max(a.GetLength(), b.GetLength());
    for (int i = 0; i < width; ++i) {
        const wchar_t ca = i < width - a.GetLength() ? L' ' : a.GetAt(i - (width - a.GetLength()));
        const wchar_t cb = i < width - b.GetLength() ? L' ' : b.GetAt(i - (width - b.GetLength()));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

bool IsPointNameInRanges(const CZulString& name, const std::vector<CZulString>& ranges) {
    return InRanges(name, ranges, ComparePointNames,
                    [](const CZulString& a, const CZulString& b) { return ComparePointNames(a, b) == 0; });
}

bool IsNameInRanges(const CZulString& name, const std::vector<CZulString>& ranges) {
    if (ranges.empty()) return name.IsEmpty();
    return InRanges(name, ranges, CompareRightAligned,
                    [](const CZulString& a, const CZulString& b) { return a == b; });
}

bool CollectSelectedListMembers(VeltraJob& job, const std::vector<CZulString>& listNames, std::vector<int>& out) {
    out.clear();
    for (const CZulString& name : listNames) {
        const int id = FindPointListId(job, name);
        CDbx_PtSet list(&job);
        if (id == 0 || !list.seek(id)) continue;
        out.insert(out.end(), list.getMembers().begin(), list.getMembers().end());
    }
    std::sort(out.begin(), out.end());
    return true;
}

namespace {

class CSelection {
public:
    CSelection(VeltraJob& job, const TIEProviderRun& run) : m_job(job), m_run(run) {}

    bool layerNameInRange(int layerId) const {
        if (!m_run.pointLayers) return true;
        CLayersBase* layers = m_job.getLayers();
        const TLayerRecord* record = layers ? layers->findLayerRecord(layerId) : nullptr;
        return record && IsNameInRanges(record->data.name, m_run.layersRange);
    }

    // The codes of one point: code names collected, layer inclusion through a code's layer.
    void collectPointCodeNames(const Jox::CPointCache& cache, const Jox::CCodeDefs& defs, int pointId,
                               std::set<CZulString>& codeNames, int& codeCount, bool& inCodeRange,
                               bool& layerExcluded, int ownLayer) const {
        const std::vector<const Jox::CCodeDef*> codes = cache.GetCodesOf(pointId);
        codeCount = static_cast<int>(codes.size());
        for (const Jox::CCodeDef* linked : codes) {
            const Jox::CCodeDef* code = linked ? defs.findById(linked->getId()) : nullptr;
            if (!code) continue;
            if (layerExcluded && ownLayer == 0 && code->getLayerId() != 0 && layerNameInRange(code->getLayerId()))
                layerExcluded = false;
            if (m_run.pointCodes) {
                if (IsNameInRanges(code->getName(), m_run.codesRange)) {
                    codeNames.insert(code->getName());
                    if (!layerExcluded) inCodeRange = true;
                }
            } else {
                codeNames.insert(code->getName());
            }
        }
    }

private:
    VeltraJob& m_job;
    const TIEProviderRun& m_run;
};

} // namespace

void SOProviderImpl::collectSelectedPointNames(bool allCodes) {
    VeltraJob* openJob = job();
    if (!openJob) return;
    const TIEProviderRun& run = *runOptions;
    Jox::CCodeDefs* defs = openJob->getCodeDefs();
    if (allCodes && defs)
        for (int i = 0; i < defs->getCount(); ++i) exportNames.insert(defs->getAt(i)->getName());
    if (!run.transferPoints || !pointCache) return;
    const bool listRestriction = run.transferPtrosters && run.pointsOfSelectedListsOnly;
    std::vector<int> members;
    if (listRestriction) {
        const std::vector<CZulString>& lists = run.selection(kPointListsKey);
        if (lists.empty()) return;
        CollectSelectedListMembers(*openJob, lists, members);
    }
    CSelection selection(*openJob, run);
    CLayersBase* layers = openJob->getLayers();
    const TLayerRecord* defaultLayer = layers ? layers->findLayerRecord(layers->getDefaultLayerId()) : nullptr;
    const bool hasCodes = defs && defs->getCount() > 0;
    for (int i = 0; i < pointCache->GetCount(); ++i) {
        const Jox::CCachedPointPtr point = pointCache->GetAt(i);
        if (!point) continue;
        if (run.filterPointsTypes && (static_cast<std::uint32_t>(point->GetTypeFlags()) & run.usedPointsTypes) == 0)
            continue;
        if (run.pointsRange && !IsPointNameInRanges(point->GetName(), run.ptIDsRange)) continue;
        if (listRestriction && !std::binary_search(members.begin(), members.end(), point->GetId())) continue;
        const int ownLayer = point->GetLayerKey();
        bool layerExcluded = run.pointLayers;
        if (run.pointLayers) {
            layerExcluded = ownLayer != 0 ? !selection.layerNameInRange(ownLayer)
                                          : !IsNameInRanges(CZulString(), run.layersRange);
        }
        bool inCodeRange = false;
        int codeCount = 0;
        if (hasCodes)
            selection.collectPointCodeNames(*pointCache, *defs, point->GetId(), exportNames, codeCount, inCodeRange,
                                            layerExcluded, ownLayer);
        if (codeCount == 0) {
            if (run.pointCodes) {
                if (!layerExcluded && IsNameInRanges(CZulString(), run.codesRange)) inCodeRange = true;
            } else if (ownLayer == 0 && layerExcluded) {
                layerExcluded = !(defaultLayer && IsNameInRanges(defaultLayer->data.name, run.layersRange));
            }
        }
        if (layerExcluded) continue;
        if (!run.pointCodes || inCodeRange) selectedPoints.insert(point->GetName());
    }
}
