// What a point derives from all its station records.
#include <algorithm>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/DezDbxSoPoint.h"

namespace {
const char* const kSource = "DezDbxSoPoint";
} // namespace

bool CDbx_PointSf_rwdc::GetStationCoordsList(std::vector<TStationCoordsRec>& out) const {
    std::shared_ptr<CDbx_Itr_StationsByPoint_r> stations = OpenStationCursor();
    if (!stations) return false;
    const int defining = GetStationDefId();
    if (defining == 0) zul_AssertFailed(kSource, __LINE__, L"point without a defining station");
    const size_t first = out.size();
    for (; !stations->isEof(); stations->moveToNext()) {
        if (!stations->ensureCurrentRow()) return false;
        TStationCoordsRec rec;
        rec.stationId = stations->GetId();
        if (!stations->GetStationType(rec.stationType)) return false;
        if (!stations->GetCoords(rec.coords)) {
            zul_AssertFailed(kSource, __LINE__, L"station in a system the job does not know");
            return false;
        }
        if (rec.stationId == defining) out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), rec);
        else out.push_back(rec);
    }
    // The defining station stays first; the others by id.
    if (out.size() - first >= 3)
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first) + 1, out.end(),
                  [](const TStationCoordsRec& a, const TStationCoordsRec& b) { return a.stationId < b.stationId; });
    return true;
}

bool CDbx_PointSf_rwdc::GetStationTypeMask(uint32_t& mask, int excludedStationId) const {
    mask = 0;
    CDbx_Itr_StationsByPoint_r stations(m_job);
    const bool opened = stations.Open(GetRowId());
    if (!opened) zul_AssertFailed(kSource, __LINE__, L"stations of the point cannot be opened");
    for (; opened && !stations.isEof(); stations.moveToNext()) {
        if (!stations.ensureCurrentRow()) return false;
        if (stations.IsDeleted() || (excludedStationId != 0 && stations.GetId() == excludedStationId)) continue;
        int type = 0;
        if (!stations.GetStationType(type)) return false;
        if (type < 32) mask |= 1u << type;
    }
    return true;
}
