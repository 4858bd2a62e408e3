// The store hub of the open job and the accessors that hand its stores out.
#include "jobstore/core/JobStores.h"

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/codes/DezDbIDbCodes.h"
#include "jobstore/core/JobPins.h"
#include "jobstore/roads/JoxAlnts.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "sqlcore/db_file_utils.h"

namespace {
constexpr const char* kSource = "JobStores";
} // namespace

// ---- Store hub ----
bool CDezDbxStoreHub::createStores() {
    if (!m_codes) m_codes = new CDbCodes(m_job);
    if (!m_layers) m_layers = new CDezDbxLayers(m_job);
    if (!m_codeDefs) {
        m_codeDefs = new Jox::CCodeDefs(m_codes, m_layers);
        if (!m_codeDefs->load(false)) {
            zul_AssertFailed(kSource, __LINE__);
            delete m_codeDefs;
            m_codeDefs = nullptr;
            return false;
        }
    }
    if (!m_lines) m_lines = new CDezDbxLines(m_job);
    // The road database interface comes with the roads subsystem.
    return true;
}

bool CDezDbxStoreHub::ensureCreated() {
    if (m_layers && m_codeDefs && m_lines) return true;
    const bool ok = createStores();
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

// The road model needs no other store: it is made and loaded on its own.
bool CDezDbxStoreHub::ensureRoads() {
    if (m_roads) return true;
    if (!m_job || !m_job->isOpen()) return false;
    if (!m_roadInterface) m_roadInterface = new CDbRoads(m_job);
    // A model whose load failed is kept, empty: its users get no roads rather than none.
    m_roads = new Jox::CAlignements(m_roadInterface);
    if (m_roads->load()) return true;
    zul_AssertFailed(kSource, __LINE__);
    return false;
}

bool CDezDbxStoreHub::load() {
    if (m_loading) return true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_loading, m_loading};
    m_loading = true;
    if (!m_job || !m_job->isOpen()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    db_handle pin = m_job->getConnection()->Pin_DB_Handle();
    if (!pin) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    // The stores are made before the load's transaction: a load that fails for a store not
    // built yet must not roll back the hidden code made on the way.
    if (!ensureCreated()) return false;
    CDbTransactionGuard tx(m_job, m_job->beginTransaction());
    const bool ok = ensureRoads() && m_layers->load(0, 0) && tx.commit();
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

bool CDezDbxStoreHub::isReady() const { return m_layers && m_layers->isLoaded(); }

CLayersBase* CDezDbxStoreHub::layersLoaded() {
    if (!isReady()) load();
    if (!m_layers) {
        zul_AssertFailed(kSource, __LINE__);
        m_layers = new CDezDbxLayers(m_job);
    }
    return m_layers;
}

void CDezDbxStoreHub::releaseStores() {
    if (m_codeDefs) m_codeDefs->unload();
    delete m_codeDefs;
    m_codeDefs = nullptr;
    delete m_codes;
    m_codes = nullptr;
    if (m_layers) m_layers->unload();
    if (m_lines) m_lines->unload();
    delete m_lines;
    m_lines = nullptr;
    if (m_roads) m_roads->unload();
    delete m_roads;
    m_roads = nullptr;
    delete m_roadInterface;
    m_roadInterface = nullptr;
    delete m_layers;
    m_layers = nullptr;
}

// ---- Accessors of the job ----
CDezDbxStoreHub& VeltraJob::getStoreHub() {
    reloadIfStale();
    if (!m_storeHub) m_storeHub = std::make_unique<CDezDbxStoreHub>(this);
    return *m_storeHub;
}

CDezDbxDatasets* VeltraJob::getDatasets() {
    reloadIfStale();
    if (!m_datasets) m_datasets = std::make_unique<CDezDbxDatasets>(this);
    return m_datasets.get();
}

zul::csx::CCs* VeltraJob::getCurrentCs() { return getDatasets()->getCurrentCs(); }

zul::csx::CCs* VeltraJob::getWorkingSystem() { return getDatasets()->getWorkingSystem(); }

void VeltraJob::releaseDatasets() {
    if (!m_datasets) return;
    m_datasets->unload();
    m_datasets.reset();
}

bool VeltraJob::areStoresReady() const { return m_storeHub && m_storeHub->isReady(); }

CLayersBase* VeltraJob::getLayers() {
    CLayersBase* l = getStoreHub().layersLoaded();
    if (!l) zul_AssertFailed(kSource, __LINE__);
    return l;
}

const CLayersBase* VeltraJob::getLayersConst() {
    CLayersBase* l = getStoreHub().layersLoaded();
    if (!l) zul_AssertFailed(kSource, __LINE__);
    return l;
}

CDezDbxLines* VeltraJob::getLines() {
    CDezDbxStoreHub& hub = getStoreHub();
    if (!hub.isReady()) hub.load();
    if (!hub.lines()) zul_AssertFailed(kSource, __LINE__);
    return hub.lines();
}

Jox::CCodeDefs* VeltraJob::getCodeDefs() {
    CDezDbxStoreHub& hub = getStoreHub();
    // Made once; while the layer store is missing the hub would say so on every call.
    if (!hub.codeDefs()) hub.ensureCreated();
    return hub.codeDefs();
}

Jox::CAlignements* VeltraJob::getRoads() {
    CDezDbxStoreHub& hub = getStoreHub();
    hub.ensureRoads();
    if (!hub.roads()) zul_AssertFailed(kSource, __LINE__);
    return hub.roads();
}

CDezDbxImaging* VeltraJob::getImagingStore() {
    ZUL_SUBSYSTEM_MISSING("images", kSource);
    return nullptr;
}

CDezDbxPhoto* VeltraJob::getPhotoStore() {
    ZUL_SUBSYSTEM_MISSING("photogrammetry", kSource);
    return nullptr;
}

bool VeltraJob::jobFileExists() {
    if (m_jobFileStale) {
        zul_text::CZulString path;
        getJobPath(path);
        m_jobFileExists = !path.IsEmpty() && zul_util::FileExists(RecordDbPathOf(path));
        m_jobFileStale = false;
    }
    return m_jobFileExists;
}

void VeltraJob::unloadStores() {
    if (m_storeHub) m_storeHub->releaseStores();
    // Their statements belong to this connection.
    m_pointCursorById.reset();
    m_stationCursorById.reset();
    // Its statement belongs to this connection; the next initialisation makes the library again.
    m_ctrlCodes.reset();
    // The next load reads the systems again; a reload must not keep the old definitions.
    if (m_datasets) m_datasets->unload();
}

void VeltraJob::notifyLineChanged(int lineId) {
    if (!m_lineChangeMessages) return;
    TJobMsg msg;
    msg.kind = JM_DRAWING_CHANGED;
    msg.flags = 1;
    if (sendMessage(&msg, static_cast<uintptr_t>(lineId)) == 1) zul_AssertFailed(kSource, __LINE__);
}

void VeltraJob::notifyRoadChanged(int roadId) {
    TJobMsg msg;
    msg.kind = JM_ROAD_CHANGED;
    msg.flags = 1;
    if (sendMessage(&msg, static_cast<uintptr_t>(roadId)) == 1) zul_AssertFailed(kSource, __LINE__);
}

// ---- Job-wide functions ----
int JobTransaction(VeltraJob* job, int kind) { return job && job->transaction(kind) ? 1 : 0; }

int JobPinDbHandle(VeltraJob* job) { return PinJobDbHandle(job); }

bool IsSqliteDatabaseFile(const wchar_t* path) { return path && Check_IsFile_SQLITEDB(path, nullptr, false); }

namespace {
class CDefaultUiInterception : public IUiInterception {
public:
    int ask0(const wchar_t*) override { return 1; }
    int ask1(const wchar_t*) override { return 1; }
    int ask2(const wchar_t*) override { return 1; }
    void notify3(const wchar_t*) override {}
    void notifyProjectionMissing(const wchar_t*) override {}
    void notifyPointNotDeletable(const wchar_t*, int) override {}
    void notify6(const wchar_t*) override {}
    void notify7(const wchar_t*) override {}
};
IUiInterception* g_uiInterception = nullptr;
} // namespace

IUiInterception* SetUiInterception(IUiInterception* handler) {
    g_uiInterception = handler;
    return handler;
}

IUiInterception* GetUiInterception() {
    static CDefaultUiInterception fallback;
    return g_uiInterception ? g_uiInterception : &fallback;
}
