// The layers' point lists: loading the job's point cache in stages, listing its points on their
// layers, the point and point-code notifications and the point extents.
#include <algorithm>
#include <chrono>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/core/JobStores.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointCacheFile.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointTables.h"
#include "layers/LayerSql.h"

using Jox::CCachedPoint;
using Jox::CCachedPointPtr;
using Jox::CPointCache;
using zul_text::CZulString;
using namespace zul_layers;

namespace {
constexpr const char* kSource = "DezDbxLayers";

class CStopwatch {
public:
    int ms() const {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

CCachedPointPtr Shared(CCachedPoint* point) { return point ? point->shared_from_this() : nullptr; }

// The point's own layer, else a layer-significant code's layer; 0 stands for the default layer.
// Repopulation and the code notifications share it, so both list a point alike.
int EffectiveLayerId(const CCachedPoint& point, const Jox::CCodeDef* code) {
    if (point.GetLayerKey() != 0) return point.GetLayerKey();
    return code && code->isLayerSignificant() ? code->getLayerId() : 0;
}

// Reads every point row into the cache; points no longer in the job leave it.
bool ReadPointRows(CPointCache& cache, CDbx_Itr_PointSf& cursor) {
    if (!cursor.Open()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const bool hadPoints = cache.GetCount() > 0;
    const int stamp = CPointCache::NextLoadStamp(true);
    for (bool ok = cursor.SkipToMatch(); ok; ok = cursor.MoveToNextMatch()) {
        CCachedPointPtr point = CCachedPoint::Create(0, CZulString());
        if (!Jox::ReadPointIntoCache(cursor.point(), *point)) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
        if (!Jox::IsPointKindCacheable(point->GetKind())) continue;
        point->SetLoadStamp(stamp);
        if (!cache.Add(point, nullptr, false, false)) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
    }
    if (hadPoints) {
        std::vector<int> gone;
        for (int i = 0, n = cache.GetCount(); i < n; ++i)
            if (cache.GetAt(i)->GetLoadStamp() != stamp) gone.push_back(cache.GetAt(i)->GetId());
        for (int id : gone) cache.Remove(id);
    }
    return true;
}

// The points stage: the rows are read unless the cache file gave the points already.
bool LoadPointsIntoCache(VeltraJob* job, CPointCache& cache, CDbx_Itr_PointSf& cursor, bool fromFile) {
    const CStopwatch watch;
    cache.SetJobSystem(nullptr);
    cache.ComputePlaneCoords();
    cache.ComputeMapCoords();
    if (!fromFile && !ReadPointRows(cache, cursor)) return false;
    if (!cache.LoadNotes(job)) zul_LogLine("LoadNotesToCache failed");
    zul_LogLine("POINT-CACHE   -->   LOAD-POINTS Time=(%d) msec", watch.ms());
    return true;
}

bool LoadPlotValues(SQLite::CDbConnection& c, CPointCache& cache) {
    CSqlRows rows(c);
    bool ok = rows.open(L"SELECT fkeySoPoint,MarkColor,MarkStyleIndex FROM tblPointPlotAttrs ORDER BY fkeySoPoint");
    for (; ok && !rows.atEnd(); rows.next()) {
        int id = 0;
        std::pair<int, int> attrs(-1, -1);
        ok = rows.intAt(0, id) && rows.intAt(1, attrs.first, -1) && rows.intAt(2, attrs.second, -1);
        if (ok) cache.SetPlotAttrs(id, &attrs);
    }
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

// A few points are read by their own rows; many, or all, in one pass over the table.
constexpr size_t kLinkRowsPerPointUpTo = 16;

bool LoadCodesOfPoints(SQLite::CDbConnection& c, CPointCache& cache, const Jox::CCodeDefs* codeDefs,
                       const std::vector<int>& onlyIds) {
    zul_LogLine("PTS-TO-CODES START-TO-LOAD...");
    const CStopwatch watch;
    bool ok = codeDefs != nullptr;
    const auto readRows = [&](CSqlRows& rows) {
        for (; ok && !rows.atEnd(); rows.next()) {
            int pointId = 0, codeId = 0;
            const Jox::CCodeDef* code = nullptr;
            ok = rows.intAt(0, pointId) && rows.intAt(1, codeId);
            if (!ok || (!onlyIds.empty() && !std::binary_search(onlyIds.begin(), onlyIds.end(), pointId))) continue;
            ok = (code = codeDefs->findById(codeId)) != nullptr;
            if (ok) cache.AddCodeLink(pointId, code);
        }
    };
    for (int id : onlyIds) cache.RemoveCodeLinks(id);
    if (ok && !onlyIds.empty() && onlyIds.size() <= kLinkRowsPerPointUpTo) {
        for (size_t i = 0; ok && i < onlyIds.size(); ++i) {
            CSqlRows rows(c);
            ok = rows.open(L"SELECT fkeyPoint,fkeyCodeDef FROM tblCodesToPts WHERE (fkeyPoint)=(?) "
                           L"ORDER BY keyCodesToPoints",
                           {onlyIds[i]});
            readRows(rows);
        }
    } else if (ok) {
        CSqlRows rows(c);
        ok = rows.open(L"SELECT fkeyPoint,fkeyCodeDef FROM tblCodesToPts ORDER BY keyCodesToPoints");
        readRows(rows);
    }
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    cache.ClearPending(CPointCache::PartCodeLinks);
    zul_LogLine("PTS-TO-CODES IS-LOADED! Time=(%d) msec", watch.ms());
    return true;
}
} // namespace

std::shared_ptr<CPointCache> LoadJobPointCache(VeltraJob* job) {
    if (!job || !job->isOpen()) return nullptr;
    std::shared_ptr<CPointCache> cache;
    if (!GetJobPointCache(job, cache, true) || !cache) return nullptr;
    SQLite::CDbConnection& c = *job->getConnection();
    if (cache->IsPending(CPointCache::PartPoints)) {
        // The file of the last release while its digest still matches the points; else the table.
        const bool fromFile = Jox::LoadPointCacheFile(job);
        CDbx_Itr_PointSf cursor(job, false, false);
        cursor.includeType18 = cursor.includeType19 = cursor.include7And27 = true;
        if (!LoadPointsIntoCache(job, *cache, cursor, fromFile)) return nullptr;
        cache->ClearPending(CPointCache::PartPoints);
    }
    if (cache->IsPending(CPointCache::PartCoords)) {
        cache->SetJobSystem(job->getDatasets()->getWorkingSystem());
        CStopwatch plane;
        cache->ComputePlaneCoords();
        zul_LogLine("POINT-CACHE   -->   COMPUTE-PLANE-COORDS Time=(%d) msec", plane.ms());
        CStopwatch map;
        cache->ComputeMapCoords();
        zul_LogLine("POINT-CACHE   -->   COMPUTE-MAP-COORDS Time=(%d) msec", map.ms());
        cache->ClearPending(CPointCache::PartCoords);
    }
    if (cache->IsPending(CPointCache::PartPlotAttrs)) {
        if (!LoadPlotValues(c, *cache)) return nullptr;
        cache->ClearPending(CPointCache::PartPlotAttrs);
    }
    if (cache->IsPending(CPointCache::PartCodeLinks) &&
        !LoadCodesOfPoints(c, *cache, job->getStoreHub().codeDefs(), std::vector<int>(cache->GetStaleLinkIds())))
        return nullptr;
    return cache;
}

bool CDezDbxLayers::loadPointCache() {
    // Points or their codes read again list the points again, even in the cache already held;
    // when only some points' codes were read again, only those points.
    const bool linksPending = m_pointCache && m_pointCache->IsPending(CPointCache::PartCodeLinks);
    const std::vector<int> stale = linksPending ? m_pointCache->GetStaleLinkIds() : std::vector<int>();
    const bool relistAll =
        m_pointCache && (m_pointCache->IsPending(CPointCache::PartPoints) || (linksPending && stale.empty()));
    std::shared_ptr<CPointCache> cache = LoadJobPointCache(m_job);
    if (!cache) return false;
    if (cache != m_pointCache) return installPointCache(cache);
    if (relistAll) internal_RepopulateLayersFromPointCache();
    else
        for (int id : stale) relistPointWithCodes(id, m_pointCache->GetCodesOf(id));
    return true;
}

bool CDezDbxLayers::recomputePointCoords() {
    if (!m_pointCache) return true;
    bool ok = m_job && m_job->isOpen();
    for (int i = 0, n = ok ? m_pointCache->GetCount() : 0; i < n; ++i) {
        CCachedPointPtr point = m_pointCache->GetAt(i);
        zul::csx::CUserCoords coords;
        // A point the working system cannot take (a local system without localization)
        // keeps its stored coordinates, read afresh: its system may be a new object now.
        const int id = point ? point->GetId() : 0;
        if (point && (m_job->getPointWorkingCoords(id, coords) || m_job->getPointCoords(id, coords)))
            point->SetPointCoords(coords);
        else
            ok = false;
    }
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_pointCache->SetJobSystem(m_job->getDatasets()->getWorkingSystem());
    m_pointCache->ComputePlaneCoords();
    m_pointCache->ComputeMapCoords();
    for (TLayerRecord* r : m_byOrder) r->firstExtentValid = r->secondExtentValid = false;
    return true;
}

void CDezDbxLayers::notePointChanged(int pointId) {
    SQLite::CDbConnection* c = m_job && m_job->isOpen() ? m_job->getConnection() : nullptr;
    db_handle pin = c ? c->Pin_DB_Handle() : db_handle();
    if (!pin) return;
    std::shared_ptr<transacted_objects_t> objects = db_TransactedObjectsGet(static_cast<void*>(pin));
    if (auto* ours = dynamic_cast<CJobTransactedObjects*>(objects.get())) ours->noteChanged(pointId);
}

// ---- Listing points ----
bool CLayersBase::installPointCache(const std::shared_ptr<CPointCache>& cache) {
    if (!cache) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_pointCache = cache;
    internal_RepopulateLayersFromPointCache();
    return true;
}

TLayerRecord* CLayersBase::layerOrDefault(int layerId) {
    assertLoaded();
    const int index = findLayerIndex(layerId);
    return index < 0 ? nullptr : m_byId[static_cast<size_t>(index)].get();
}

void CLayersBase::repopulateLayers(int, int, int) { internal_RepopulateLayersFromPointCache(); }

void CLayersBase::internal_RepopulateLayersFromPointCache() {
    if (!m_pointCache) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    const CStopwatch watch;
    zul_LogLineW(L"CLayersBase::internal_RepopulateLayersFromPointCache() STARTED\r\n");
    for (TLayerRecord* r : m_byOrder) {
        r->points.clear();
        r->firstExtentValid = r->secondExtentValid = false;
    }
    for (const auto& [raw, code] : m_pointCache->GetCodeLinks()) {
        if (TLayerRecord* layer = layerOrDefault(EffectiveLayerId(*raw, code)))
            addPointEntry(*layer, {raw->GetId(), code, Shared(raw)});
    }
    for (int i = 0, n = m_pointCache->GetCount(); i < n; ++i) {
        CCachedPointPtr point = m_pointCache->GetAt(i);
        if (m_pointCache->HasCodeLinks(point->GetId())) continue;
        if (TLayerRecord* layer = layerOrDefault(point->GetLayerKey()))
            addPointEntry(*layer, {point->GetId(), nullptr, point});
    }
    zul_LogLineW(L"CLayersBase::internal_RepopulateLayersFromPointCache() FINISHED; time: %d ms\r\n", watch.ms());
}

void CLayersBase::removePointEverywhere(int pointId) {
    for (TLayerRecord* r : m_byOrder)
        if (indexOfPoint(*r, pointId) >= 0) removePointFromLayer(*r, pointId);
}

TLayerBox CLayersBase::getPointExtent(TLayerRecord& layer, bool second, bool withKind7) {
    bool& valid = second ? layer.secondExtentValid : layer.firstExtentValid;
    bool& option = second ? layer.secondExtentOption : layer.firstExtentOption;
    TLayerBox& box = second ? layer.secondExtent : layer.firstExtent;
    if (valid && option == withKind7) return box;
    box = TLayerBox();
    for (const TLayerPointEntry& e : layer.points) {
        if (!e.point) continue;
        const int kind = e.point->GetKind();
        if (kind == EPntTypeLinePosition || (kind == EPntTypeAutoTopoPoint && !withKind7)) continue;
        const TCoords& c = second ? e.point->GetMapCoords() : e.point->GetCoords();
        if (c.has(TCoords::HasFirst) && c.has(TCoords::HasSecond)) box.add(c.c[0], c.c[1]);
    }
    valid = true;
    option = withKind7;
    return box;
}

bool CLayersBase::convertToFirstSystem(const zul::csx::CUserCoords& coords, TCoords& out) {
    std::shared_ptr<CPointCache> cache = getPointCache();
    return cache && cache->ToPlaneCoords(coords, out);
}

bool CLayersBase::convertToSecondSystem(const zul::csx::CUserCoords& coords, TCoords& out) {
    std::shared_ptr<CPointCache> cache = getPointCache();
    return cache && cache->ToMapCoords(coords, out);
}

bool CLayersBase::convertFromFirstSystem(TCoords& out, const zul::csx::CCs& target, const TCoords& coords) {
    std::shared_ptr<CPointCache> cache = getPointCache();
    return cache && cache->FromPlaneCoords(out, target, coords);
}

bool CLayersBase::convertFromSecondSystem(TCoords& out, const zul::csx::CCs& target, const TCoords& coords) {
    std::shared_ptr<CPointCache> cache = getPointCache();
    return cache && cache->FromMapCoords(out, target, coords);
}

// ---- Point listener ----
void CLayersBase::onPointLayerChanged(int pointId, int newLayerId, int oldLayerId) {
    if (!m_pointCache || newLayerId == oldLayerId) return;
    TLayerRecord* old = oldLayerId != 0 ? layerOrDefault(oldLayerId) : nullptr;
    if (old) removePointFromLayer(*old, pointId);
    else removePointEverywhere(pointId);
    const int index = m_pointCache->GetPositionOfId(pointId);
    if (index < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_pointCache->SetLayerKeyAt(index, newLayerId);
    CCachedPointPtr point = m_pointCache->GetAt(index);
    if (TLayerRecord* target = layerOrDefault(newLayerId)) {
        const std::vector<const Jox::CCodeDef*> codes = m_pointCache->GetCodesOf(pointId);
        for (const Jox::CCodeDef* code : codes) addPointEntry(*target, {pointId, code, point});
        if (codes.empty()) addPointEntry(*target, {pointId, nullptr, point});
    }
    notePointChanged(pointId);
}

void CLayersBase::onPointAdded(const CCachedPointPtr& point) {
    if (!m_pointCache || !point) return;
    int index = -1;
    CCachedPointPtr stored = m_pointCache->Add(point, &index, true, true);
    if (!stored || index < 0) return;
    // A point read again is listed once, as its codes say.
    relistPointWithCodes(stored->GetId(), m_pointCache->GetCodesOf(stored->GetId()));
    notePointChanged(stored->GetId());
}

void CLayersBase::onPointCoordsChanged(int pointId, const zul::csx::CUserCoords& coords) {
    if (!m_pointCache) return;
    const int index = m_pointCache->GetPositionOfId(pointId);
    if (index < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    bool changed = false;
    m_pointCache->UpdateCoords(index, coords, &changed);
    if (changed) {
        for (TLayerRecord* r : m_byOrder) r->firstExtentValid = r->secondExtentValid = false;
        onCachedPointChanged(index);
    }
    notePointChanged(pointId);
}

void CLayersBase::onPointRenamed(int pointId, const CZulString& name) {
    if (!m_pointCache) return;
    CCachedPointPtr point = m_pointCache->FindById(pointId);
    if (!point) zul_AssertFailed(kSource, __LINE__);
    else if (!point->SetName(name)) zul_AssertFailed(kSource, __LINE__);
    notePointChanged(pointId);
}

void CLayersBase::onPointPlotAttrsChanged(int pointId, const std::pair<int, int>* attrs) {
    if (!m_pointCache) return;
    m_pointCache->SetPlotAttrs(pointId, attrs);
    notePointChanged(pointId);
}

void CLayersBase::onPointKindChanged(int pointId, int kind, int typeFlags) {
    if (!m_pointCache) return;
    m_pointCache->SetKindAndFlags(pointId, kind, typeFlags);
    notePointChanged(pointId);
}

void CLayersBase::onPointDeleted(int pointId) {
    if (!m_pointCache) return;
    removePointEverywhere(pointId);
    m_pointCache->Remove(pointId);
    notePointChanged(pointId);
}

void CLayersBase::onPointSaved(const CDbx_PointSf_rwdc& row) {
    if (!m_pointCache) return;
    CCachedPointPtr point = CCachedPoint::Create(0, CZulString());
    if (!Jox::ReadPointIntoCache(row, *point)) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    // A point already cached keeps its entry as it is.
    if (!m_pointCache->FindById(point->GetId())) onPointAdded(point);
}

// ---- Point-code listener ----
void CLayersBase::onCodeRemovedFromPoint(const CCachedPointPtr& point, const Jox::CCodeDef* code) {
    if (!m_pointCache || !point) return;
    const int id = point->GetId();
    const size_t count = m_pointCache->GetCodesOf(id).size();
    if (count == 0) zul_AssertFailed(kSource, __LINE__);
    // Only this code's entry leaves, wherever it is listed; the point's other codes stay.
    for (TLayerRecord* r : m_byOrder)
        erasePointEntries(*r, id, [&](const TLayerPointEntry& e) { return e.code == code; });
    if (count <= 1)
        if (TLayerRecord* layer = layerOrDefault(point->GetLayerKey())) addPointEntry(*layer, {id, nullptr, point});
    m_pointCache->RemoveCodeLink(id, code ? code->getId() : 0);
}

void CLayersBase::onCodeAddedToPoint(const CCachedPointPtr& point, const Jox::CCodeDef* code) {
    if (!m_pointCache || !point) return;
    const int id = point->GetId();
    if (code) m_pointCache->AddCodeLink(id, code);
    // The entry without code goes: the point now shows under its codes.
    for (TLayerRecord* r : m_byOrder)
        erasePointEntries(*r, id, [](const TLayerPointEntry& e) { return !e.code; });
    if (TLayerRecord* layer = layerOrDefault(EffectiveLayerId(*point, code))) addPointEntry(*layer, {id, code, point});
}

void CLayersBase::onPointCodesRemoved(int pointId) {
    if (!m_pointCache) return;
    removePointEverywhere(pointId);
    m_pointCache->RemoveCodeLinks(pointId);
}

void CLayersBase::onPointRelisted(int pointId) {
    if (!m_pointCache) return;
    CCachedPointPtr point = m_pointCache->FindById(pointId);
    if (!point) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    if (TLayerRecord* layer = layerOrDefault(point->GetLayerKey())) addPointEntry(*layer, {pointId, nullptr, point});
}

void CLayersBase::relistPointWithCodes(int pointId, const std::vector<const Jox::CCodeDef*>& codes) {
    if (!m_pointCache) return;
    CCachedPointPtr point = m_pointCache->FindById(pointId);
    onPointCodesRemoved(pointId);
    if (!point) return; // not a point the cache keeps
    for (const Jox::CCodeDef* code : codes) onCodeAddedToPoint(point, code);
    if (codes.empty()) onPointRelisted(pointId);
}
