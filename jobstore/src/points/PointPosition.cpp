// What a point derives from all its station records.
#include <algorithm>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/points/DezDbxSoPoint.h"

namespace {
const char* const kSource = "DezDbxSoPoint";
} // namespace

CDbx_PointSf_rwdc::~CDbx_PointSf_rwdc() { ReleaseStatementGroups(); }

bool CDbx_PointSf_rwdc::LoadStation() {
    const int id = GetStationDefId();
    if (!m_station) m_station = std::make_unique<CDbx_SkId_Station>(m_job);
    if (id == 0 || !m_station->Seek(id)) {
        zul_AssertFailed(kSource, __LINE__, L"defining station missing");
        return false;
    }
    return true;
}

const CDbx_Station& CDbx_PointSf_rwdc::station() const {
    static const CDbx_Station empty(nullptr);
    return m_station ? *m_station : empty;
}

void CDbx_PointSf_rwdc::ReleaseStatementGroups() { m_station.reset(); }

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

int IsStationSystemCompatible(const zul::csx::CCs& target, const zul::csx::CCs& station, int mode, bool avoidGroup3,
                              bool acceptTransformable) {
    switch (mode) {
    case 0: return target.Equals(station) ? 1 : 0;
    case 1: return target.GetType() == station.GetType() ? 1 : 0;
    case 2:
        if (avoidGroup3) {
            if (!station.IsLocalGround() && !station.IsGround()) return 1;
            zul_AssertFailed(kSource, __LINE__, L"no usable system in the last try");
            return 0;
        }
        if (target.IsLocalGround() && (station.IsLocalGround() || station.IsGround())) return 1;
        if (target.HasTransformation() && station.HasTransformation()) return acceptTransformable ? 1 : 2;
        zul_AssertFailed(kSource, __LINE__, L"no usable system in the last try");
        return 0;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown mode"); return 0;
    }
}

bool ChooseStationCoords(zul::csx::CUserCoords& coords, int& stationId, const zul::csx::CCs& target,
                         const std::vector<TStationCoordsRec>& list, int mode, bool avoidGroup3,
                         bool acceptTransformable, bool& fallback) {
    const bool localTarget = target.IsLocalGround();
    if (localTarget && avoidGroup3) {
        zul_AssertFailed(kSource, __LINE__, L"a local target with group 3 avoided");
        return false;
    }
    bool wroteFallback = false;
    for (const TStationCoordsRec& rec : list) {
        const zul::csx::CCs* own = rec.coords.getCsOrNull();
        if (!own) continue;
        const int answer = IsStationSystemCompatible(target, *own, mode, avoidGroup3, acceptTransformable);
        if (answer == 0) continue;
        bool chosen;
        if (localTarget) {
            chosen = answer == 1;
        } else {
            zul::csx::CUserCoords test;
            if (!rec.coords.convertTo(test, target, 0)) continue; // not usable in the target
            chosen = !(avoidGroup3 && GetStationTypeGroup(static_cast<unsigned>(rec.stationType)) == 3);
        }
        if (chosen) {
            coords = rec.coords;
            stationId = rec.stationId;
            fallback = false;
            return true;
        }
        if (!fallback) {
            coords = rec.coords;
            stationId = rec.stationId;
            fallback = true;
            wroteFallback = true;
        }
    }
    // True only with a candidate written out: callers rely on a station id with it.
    return wroteFallback;
}

bool CDbx_PointSf_rwdc::GetCoordsFromStations(zul::csx::CUserCoords& coords, int systemId, int& stationId,
                                              bool avoidGroup3, bool acceptTransformable, bool& usedFallback) const {
    const zul::csx::CCs* target = m_job && m_job->getDatasets() ? m_job->getDatasets()->getCsById(systemId) : nullptr;
    std::vector<TStationCoordsRec> list;
    if (!target || !GetStationCoordsList(list)) {
        zul_AssertFailed(kSource, __LINE__, L"no target system or no stations");
        return false;
    }
    bool haveFallback = false;
    for (int mode = 0; mode <= 2; ++mode) {
        bool fallback = false;
        zul::csx::CUserCoords found;
        int foundId = 0;
        if (!ChooseStationCoords(found, foundId, *target, list, mode, avoidGroup3, mode == 2 && acceptTransformable,
                                 fallback))
            continue;
        if (!fallback || !avoidGroup3) {
            coords = found;
            stationId = foundId;
            usedFallback = mode == 2 ? fallback : false;
            return true;
        }
        if (!haveFallback) { // the first fallback over all tries stays
            coords = found;
            stationId = foundId;
            haveFallback = true;
        }
        if (mode == 2) usedFallback = fallback;
    }
    return avoidGroup3 && haveFallback;
}
