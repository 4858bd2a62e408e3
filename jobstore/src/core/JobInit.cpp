// Bringing an opened job into its working state, and rebuilding it after a rollback.
#include "baseutil/zul_trace.h"
#include "corekit/zul_openjob.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "sqlcore/db_regist.h"

namespace {
constexpr const char* kSource = "JobInit";

// Told by the connection of every transaction of the job; a rollback that undid rows makes
// the job's in-memory state stale.
class JobTransactionListener : public DbAux::ITransactionListener {
public:
    JobTransactionListener(VeltraJob* job, int descriptor) : m_job(job), m_descriptor(descriptor) {}
    void onConnectionChanged(int, int newDescriptor) override {
        if (newDescriptor != m_descriptor) zul_AssertFailed(kSource, __LINE__);
    }
    void onTransactionBegin(int, int) override {}
    void onBeforeCommit(int, int, unsigned) override {}
    void onAfterCommit(int, int, unsigned) override {}
    void onBeforeRollback(int, int, unsigned) override {}
    void onAfterRollback(int descriptor, int, unsigned changes) override {
        if (descriptor != m_descriptor) {
            zul_AssertFailed(kSource, __LINE__);
            return;
        }
        // Reloading here would free stores that are still on the caller's stack.
        if (changes != 0) m_job->markReloadPending();
    }

private:
    VeltraJob* m_job;
    int m_descriptor;
};
} // namespace

bool VeltraJob::initAfterOpen(bool fromOpen) {
    if (m_initialising) return false;
    m_initialising = true;
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{m_initialising};

    SQLite::CDbConnection* connection = isOpen() ? getConnection() : nullptr;
    if (!connection) {
        setOpenFailureStage(false, 1);
        setOpenFailureStage(false, 2);
        return false;
    }
    db_handle handle = connection->Pin_DB_Handle();
    if (handle && !db_TransactedObjectsGet(static_cast<void*>(handle))) {
        std::shared_ptr<CJobTransactedObjects> objects;
        if (GetJobTransactedObjects(this, objects, true)) db_TransactedObjectsSet(static_cast<void*>(handle), objects);
    }
    const int descriptor = handle ? handle.getDescriptor() : -1;
    handle.release();

    // Options read through another connection (the job file changed) are of no use now.
    if (m_properties && m_listenerDescriptor != descriptor) releaseProperties();
    const bool began = beginTransaction();
    bool ok = began;
    if (!m_gnssBaseStations) m_gnssBaseStations = std::make_unique<CDezDbxGnssBSt>(this);
    if (!m_properties) m_properties = new CDezDbxProperties(this);
    ok = ok && m_properties->load(fromOpen);
    if (!m_ctrlCodes) m_ctrlCodes = std::make_unique<CDezDbxCtrlCode>(this);
    // The systems load inside this transaction: rows rewritten with refreshed definitions go
    // with a failed open.
    ok = ok && getDatasets()->load(CsOptionsOf(m_properties->getOptions()));
    setOpenFailureStage(ok, 1);
    // A reference point moved while the job was closed changes the factor it gives.
    refreshGroundScaleFactor();
    ok = ok && m_ctrlCodes->load();
    // Their stores load here, in this transaction, once their subsystems exist.
    ok = ok && loadObsSessions();
    // A base station that cannot be read fails the open.
    ok = ok && loadGnssBaseStations();
    if (ok) SetOpenJobIdPair(0, 0);
    if (ok) ok = ensureJobStyles();
    m_optionsSnapshot = std::make_shared<DezJobOptions>(m_properties->getOptions());
    bool result = false;
    if (ok) result = commitTransaction();
    if (began && !result) rollbackTransaction();
    if (result && m_properties->getOptions().head.toleranceBlock.b_4153) importLegacySettings();

    connection->BackupEngine_SetCallBack(static_cast<IJobBackupListener*>(this));

    if (m_transactionListenerId <= 0 || m_listenerDescriptor != descriptor) {
        if (m_transactionListenerId > 0 && m_listenerDescriptor == descriptor)
            connection->removeTransactionListener(m_transactionListenerId);
        boost::shared_ptr<DbAux::ITransactionListener> listener(new JobTransactionListener(this, descriptor));
        m_transactionListenerId = connection->setTransactionListener(listener);
        m_listenerDescriptor = descriptor;
        if (m_transactionListenerId < 1) zul_AssertFailed(kSource, __LINE__);
    }
    m_reloadPending = false;
    m_initialising = false;
    if (result) SetCurrentUnits(m_properties->getOptions().units.distanceUnit);
    reportMissingBackgroundDrawings();
    setOpenFailureStage(result, 2);
    return result;
}

// The survey styles the options name exist in the styles database: a missing one is added
// with its defaults under that name.
bool VeltraJob::ensureJobStyles() {
    const DezJobOptions& options = m_properties->getOptions();
    if (options.gnss.name.IsEmpty() && options.ts.name.IsEmpty()) return true;
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    if (!styles || !styles->isOpen) {
        zul_AssertFailed(kSource, __LINE__, L"styles database not open");
        return false;
    }
    bool ok = true;
    if (!options.gnss.name.IsEmpty() && !styles->styleExists(options.gnss.name.c_str(), STYLE_GNSS)) {
        VezSurveyStylePara style;
        style.name = options.gnss.name;
        ok = styles->addStyle(style) > 0;
        if (!ok) zul_AssertFailed(kSource, __LINE__, (L"GNSS style not added to tblStyles: " + style.name).c_str());
    }
    if (ok && !options.ts.name.IsEmpty() && !styles->styleExists(options.ts.name.c_str(), STYLE_OPTICAL)) {
        TsSurveyStylePara style;
        style.name = options.ts.name;
        ok = styles->addStyle(style) > 0;
        if (!ok) zul_AssertFailed(kSource, __LINE__, (L"optical style not added to tblStyles: " + style.name).c_str());
    }
    return ok;
}

namespace {
bool SameCsOptions(const DezJobOptions& a, const DezJobOptions& b) {
    return a.coordDisplay.coordinateType == b.coordDisplay.coordinateType &&
           a.coordDisplay.b_279 == b.coordDisplay.b_279 && a.coordSystem == b.coordSystem && a.geoid == b.geoid;
}
} // namespace

// The initialisation takes its own snapshot; later changes of the coordinate-system part of
// the options reach the datasets here.
void VeltraJob::onOptionsChanged(int section) {
    if (!m_properties || !isOpen()) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    if (m_initialising) return;
    const DezJobOptions& options = m_properties->getOptions();
    if (m_optionsSnapshot && SameCsOptions(options, *m_optionsSnapshot)) return;
    // Cached coordinates belong to the old system; the display, point-name and survey-status
    // sections change nothing they hold.
    if (section != CDezDbxProperties::SecCoordDisplay && section != CDezDbxProperties::SecPointNames &&
        section != CDezDbxProperties::SecSurveyStatus)
        reloadIfLoaded();
    // The reload may have taken a new options object and snapshot: read them again.
    if (!m_properties) return;
    const DezJobOptions& current = m_properties->getOptions();
    if (!getDatasets()->applyOptions(CsOptionsOf(current))) zul_AssertFailed(kSource, __LINE__);
    m_optionsSnapshot = std::make_shared<DezJobOptions>(current);
}

void VeltraJob::reload() {
    m_reloadPending = false;
    ++m_reloadCount;
    ResetJobPointCache(this, true);
    unloadStores();
    if (!initAfterOpen(false)) zul_AssertFailed(kSource, __LINE__);
}

void VeltraJob::reloadIfLoaded() {
    if (m_initialising) return;
    std::shared_ptr<Jox::CPointCache> cache;
    if (!GetJobPointCache(this, cache, false)) return;
    // Inside a transaction the reload would read the options back from the job before the
    // commit has written the change, and free stores the caller may hold: it waits, as
    // after a rollback, for the outermost transaction to end.
    if (isOpen() && getConnection()->transaction_level() > 0) {
        markReloadPending();
        return;
    }
    reload();
}

// Takes the new name into the coordinate-system section when it holds the old one, then
// reloads what may hold the old system.
void VeltraJob::renameCsName(bool projection, const zul_text::CZulString& oldName,
                             const zul_text::CZulString& newName) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    DezJobCoordSystem section = m_properties->getOptions().coordSystem;
    zul_text::CZulString& name = projection ? section.projectionName : section.datumName;
    if (!(oldName == newName) && name == oldName) {
        if (DezJobOptions::IsStorableText(newName)) {
            name = newName;
            m_properties->setCoordSystem(section, false);
        } else {
            zul_AssertFailed(kSource, __LINE__, L"name too long for the options");
        }
    }
    reloadIfLoaded();
}

void VeltraJob::setProjectionName(const zul_text::CZulString& oldName, const zul_text::CZulString& newName) {
    renameCsName(true, oldName, newName);
}

void VeltraJob::setDatumName(const zul_text::CZulString& oldName, const zul_text::CZulString& newName) {
    renameCsName(false, oldName, newName);
}

bool RenameProjection(const zul_text::CZulString& oldName, const zul_text::CZulString& newName) {
    VeltraJob* job = VeltraJob::existingInstance();
    if (!job || !job->isOpen()) return true;
    if (!job->getDatasets()->changeProjectionName(oldName, newName)) zul_AssertFailed(kSource, __LINE__);
    job->setProjectionName(oldName, newName);
    return true;
}

bool RenameDatum(const zul_text::CZulString& oldName, const zul_text::CZulString& newName) {
    VeltraJob* job = VeltraJob::existingInstance();
    if (!job || !job->isOpen()) return true;
    if (!job->getDatasets()->changeDatumName(oldName, newName)) zul_AssertFailed(kSource, __LINE__);
    job->setDatumName(oldName, newName);
    return true;
}

bool VeltraJob::reloadIfStale() {
    if (!m_reloadPending || m_initialising || !isOpen()) return false;
    // Not while any transaction is still open: its callers may hold stores.
    if (getConnection()->transaction_level() > 0) return false;
    reload();
    return true;
}
