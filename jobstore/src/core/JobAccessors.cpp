// Accessors of the open job whose stores come with other subsystems. Each answers what it
// answers for a job without that store, and says which subsystem is missing.
#include <filesystem>
#include <system_error>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/roads/JoxAlnts.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointStatements.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/points/PointCache.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_texts.h"

namespace {
constexpr const char* kSource = "JobAccessors";
} // namespace

CDbx_SkId_PointSf_rwdc* VeltraJob::getPointCursorById() {
    if (!m_pointCursorById) m_pointCursorById = std::make_unique<CDbx_SkId_PointSf_rwdc>(this);
    return m_pointCursorById.get();
}

CDbx_SkId_StationSf_rwdc* VeltraJob::getStationCursorById() {
    if (!m_stationCursorById) m_stationCursorById = std::make_unique<CDbx_SkId_StationSf_rwdc>(this);
    return m_stationCursorById.get();
}


TLayerRecord* VeltraJob::findLayer(const wchar_t* name) {
    CDezDbxStoreHub& hub = getStoreHub();
    hub.ensureCreated();
    CLayersBase* layers = hub.layers();
    if (!layers) {
        zul_AssertFailed(kSource, __LINE__);
        return nullptr;
    }
    layers->assertLoaded();
    if (!name) return layers->getLayerAt(layers->getLayerOrderIndex(0));
    return layers->getLayerAt(layers->findLayerByName(name));
}

TLayerRecord* VeltraJob::findLayerOfPoint(int pointId) {
    CLayersBase* layers = getLayers();
    if (!layers) return nullptr;
    for (int p = layers->getLayerCount() - 1; p >= 0; --p)
        if (layers->indexOfPoint(*layers->getLayerAt(p), pointId) >= 0) return layers->getLayerAt(p);
    return layers->getLayerAt(layers->getLayerOrderIndex(0));
}

bool VeltraJob::roadsReferToPoint(int pointId) {
    Jox::CAlignements* roads = getRoads();
    return roads && roads->isPointReferenced(pointId);
}

GisSettingList* VeltraJob::getGisSettings() {
    ZUL_SUBSYSTEM_MISSING("GIS settings", kSource);
    return nullptr;
}

void VeltraJob::setGisSettings(const GisSettingList&) { ZUL_SUBSYSTEM_MISSING("GIS settings", kSource); }

std::shared_ptr<CRecordDbJob> VeltraJob::getRecordDb() {
    openRecordDb();
    return nullptr;
}

bool VeltraJob::openRecordDb() {
    ZUL_SUBSYSTEM_MISSING("record database", kSource);
    return false;
}

bool VeltraJob::applyLocalization(const CLocalization*, int) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    ZUL_SUBSYSTEM_MISSING("localization", kSource);
    return false;
}

bool VeltraJob::resetLocalization(int, int) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    ZUL_SUBSYSTEM_MISSING("localization", kSource);
    return false;
}

void VeltraJob::loadSurfaces() {
    zul_text::CZulString dtm;
    getJobBasePath(dtm);
    if (dtm.IsEmpty()) return;
    dtm = zul_util::JoinPath(dtm, L"DTM");
    // Only a job that has TIN files needs the import; the extension is matched exactly.
    std::error_code ec;
    bool any = false;
    for (std::filesystem::directory_iterator it(std::filesystem::u8path(zul_util::ToUtf8Path(dtm)), ec), end;
         !ec && it != end && !any; it.increment(ec))
        any = it->is_regular_file(ec) && it->path().extension() == ".tn3";
    if (any) ZUL_SUBSYSTEM_MISSING("record database", kSource);
}

int VeltraJob::countPoints() {
    // Without the layers store there is no filled point cache to count: the table counts.
    zul_points::CDbx_Tbl_PointSf all(this, false);
    all.include7And27 = true;
    all.include19 = true;
    const int count = all.open() ? all.getRecordCount() : -1;
    if (count < 0) {
        zul_AssertFailed("DezDbxJob", __LINE__, L"points cannot be counted");
        return 0;
    }
    return count;
}

std::shared_ptr<Jox::CPointCache> VeltraJob::getPointCache() {
    std::shared_ptr<Jox::CPointCache> cache;
    GetJobPointCache(this, cache, true);
    return cache;
}

int VeltraJob::getPointCacheDrawKind() {
    const CLayersBase* layers = getLayersConst();
    const Jox::CPointCache* cache = layers ? layers->heldPointCache().get() : nullptr;
    if (!cache || !cache->GetJobSystem()) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    return cache->GetJobSystem()->GetDrawKind();
}

void VeltraJob::reportMissingBackgroundDrawings() {
    CLayersBase* layers = m_storeHub ? m_storeHub->layers() : nullptr;
    if (!layers) return;
    std::vector<zul_text::CZulString>& missing = layers->missingBackgroundDrawings();
    if (missing.empty()) return;
    zul_text::CZulString names;
    for (size_t i = 0; i < missing.size(); ++i) names += (i ? L", " : L"") + missing[i];
    zul_text::CZulString text = zul_text::Translate(missing.size() == 1 ? L"Background drawing {1} could not be found"
                                                                        : L"Background drawings {1} could not be found");
    text.Replace(L"{1}", names.c_str());
    zul_util::GetMessageService()->Error(text.c_str());
    missing.clear();
}

int GetSurfaceLayerId(const wchar_t* surfaceName) {
    VeltraJob* job = VeltraJob::existingInstance();
    CLayersBase* layers = job ? job->getLayers() : nullptr;
    return layers && surfaceName ? layers->getSurfaceLayer(surfaceName) : 0;
}

bool SetSurfaceLayer(const wchar_t* surfaceName, int layerId) {
    VeltraJob* job = VeltraJob::existingInstance();
    CLayersBase* layers = job ? job->getLayers() : nullptr;
    return layers && surfaceName && layers->setSurfaceLayer(surfaceName, layerId);
}

bool RenameSurfaceLayerEntry(const wchar_t* oldName, const wchar_t* newName) {
    VeltraJob* job = VeltraJob::existingInstance();
    CLayersBase* layers = job ? job->getLayers() : nullptr;
    return layers && oldName && newName && layers->renameSurfaceLevel(oldName, newName);
}

bool IsLayerStateTwo(int layerId) {
    VeltraJob* job = VeltraJob::existingInstance();
    CLayersBase* layers = job ? job->getLayers() : nullptr;
    const TLayerRecord* layer = layers ? layers->getLayerAt(layers->getLayerOrderIndex(layerId)) : nullptr;
    if (!layer) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    // The layer's state is its avoidance mode; 2 asks for avoidance in three dimensions.
    return layer->data.avoidance.mode == 2;
}

CTsSurvStatus* VeltraJob::getTsSurvStatus() {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        getProperties();
    }
    ZUL_SUBSYSTEM_MISSING("survey status", kSource);
    return nullptr;
}

bool VeltraJob::isRawDataChanged() {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return getPropertiesConst()->getSection40();
}

void VeltraJob::markRawDataChanged() {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    getProperties()->setSection40(true);
}
