#include "jobexchange/IERemoverImportedData.h"

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointLists.h"
#include "jobstore/roads/JoxAlnts.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"

namespace {

constexpr const char* kSource = "IERemoverImportedData";

// Dependent objects go before what they refer to.
constexpr int kRemovalOrder[] = {
    IEDT_ROADS, IEDT_ROAD_STRINGS, IEDT_X_SECTIONS, IEDT_V_ALIGNMENTS, IEDT_H_ALIGNMENTS, IEDT_STA_EQUATION_SETS,
    IEDT_X_SECTION_TEMPLATES, IEDT_POINT_LISTS, IEDT_LINES, IEDT_AREAS, IEDT_POINTS, IEDT_CODES, IEDT_LAYER_STATES,
};

template <class Cache>
bool RemoveCached(Cache& cache, int id) {
    const int index = cache.findIndexById(id);
    return index < 0 || cache.remove(index);
}

} // namespace

void IERemoverImportedData::add(int kind, std::int64_t id) {
    if (kind < 0 || kind >= kListCount) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_lists[kind].push_back(id);
}

bool IERemoverImportedData::removeOne(int kind, int id) {
    VeltraJob& job = *m_job;
    switch (kind) {
    case IEDT_POINTS: {
        CDbx_SkId_PointSf_rwdc point(&job);
        return !point.Seek(id, true) || point.DeleteCurrent();
    }
    case IEDT_CODES: {
        Jox::CCodeDefs* codes = job.getCodeDefs();
        return codes && (!codes->findById(id) || codes->deleteCode(id));
    }
    case IEDT_LINES:
    case IEDT_AREAS: {
        CDezDbxLines* lines = job.getLines();
        if (!lines) return false;
        const int index = lines->findLineIndex(id);
        return index < 0 || lines->deleteLineAt(index);
    }
    case IEDT_POINT_LISTS: {
        CDbx_PtSet list(&job);
        return !list.seek(id) || list.removeAllPoints();
    }
    case IEDT_LAYER_STATES: {
        CLayersBase* layers = job.getLayers();
        if (!layers) return false;
        const int index = layers->findLayerIndex(id);
        return index < 0 || layers->deleteLayer(index);
    }
    case IEDT_H_ALIGNMENTS:
    case IEDT_V_ALIGNMENTS:
    case IEDT_X_SECTIONS:
    case IEDT_ROAD_STRINGS:
    case IEDT_ROADS:
    case IEDT_STA_EQUATION_SETS: {
        Jox::CAlignements* roads = job.getRoads();
        if (!roads) return false;
        if (kind == IEDT_ROADS) return RemoveCached(roads->roads(), id);
        if (kind == IEDT_ROAD_STRINGS) return RemoveCached(roads->stringSets(), id);
        if (kind == IEDT_X_SECTIONS) return RemoveCached(roads->xsSets(), id);
        if (kind == IEDT_V_ALIGNMENTS) return RemoveCached(roads->vals(), id);
        if (kind == IEDT_H_ALIGNMENTS) return RemoveCached(roads->hals(), id);
        return RemoveCached(roads->equationSets(), id);
    }
    default:
        // The job offers no removal of this kind (cross-section templates among them).
        return false;
    }
}

int IERemoverImportedData::remove() {
    if (m_status) {
        m_status->clearMessages();
        m_status->setPosition(0);
    } else {
        zul_AssertFailed(kSource, 37, L"");
    }
    if (!m_job || !m_job->isOpen()) {
        zul_AssertFailed(kSource, __LINE__);
        return IE_ERROR_UNDEFINED;
    }
    bool done[kListCount] = {};
    int failed = 0;
    auto removeKind = [&](int kind) {
        if (done[kind]) return;
        done[kind] = true;
        std::vector<std::int64_t> kept;
        // The newest object first: later objects may refer to earlier ones.
        for (auto it = m_lists[kind].rbegin(); it != m_lists[kind].rend(); ++it) {
            if (removeOne(kind, static_cast<int>(*it))) {
                ++m_removed;
            } else {
                kept.insert(kept.begin(), *it);
                ++failed;
            }
        }
        m_lists[kind] = std::move(kept);
    };
    for (int kind : kRemovalOrder) removeKind(kind);
    for (int kind = 0; kind < kListCount; ++kind) removeKind(kind);
    if (failed == 0) return IE_OBJECTS_REMOVED;
    zul_AssertFailed(kSource, __LINE__, L"imported objects left in the job");
    if (m_status) {
        CZulString line;
        line.Format(L"%d %ls", failed, zul_text::Translate(L"imported objects could not be removed.").c_str());
        m_status->addMessage(line);
    }
    return IE_ERROR_DATABASE;
}
