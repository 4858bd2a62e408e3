#include "jobstore/VeltraJob.h"

#include <atomic>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/core/AngleSetClasses.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/core/JobStores.h"
#include "sqlcore/db_regist.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "VeltraJob";
std::atomic<int> g_serialCounter{0};
VeltraJob* g_openJob = nullptr;
} // namespace

std::recursive_mutex& VeltraJob::lockInstance() {
    static std::recursive_mutex m;
    return m;
}

VeltraJob* VeltraJob::instance() {
    std::lock_guard<std::recursive_mutex> g(lockInstance());
    if (!g_openJob) g_openJob = new (std::nothrow) VeltraJob();
    return g_openJob;
}

VeltraJob* VeltraJob::existingInstance() {
    std::lock_guard<std::recursive_mutex> g(lockInstance());
    return g_openJob;
}

void VeltraJob::destroyInstance() {
    std::lock_guard<std::recursive_mutex> g(lockInstance());
    delete g_openJob;
    g_openJob = nullptr;
}

VeltraJob::VeltraJob() : m_serial(++g_serialCounter) {
    // Without a point cache the job still works; the registry has said why there is none.
    std::shared_ptr<Jox::CPointCache> cache;
    GetJobPointCache(this, cache, true);
}

VeltraJob::~VeltraJob() {
    CDezDbxJobMsgs::close();
    // A refused close leaves the connection open: its backup thread must not reach the hooks
    // of a job that is going away.
    if (isOpen()) getConnection()->BackupEngine_Stop();
    m_storeHub.reset();
    releaseDatasets();
    releaseProperties();
    RemoveJobRegistryEntry(EJobRegistry::PointCache, m_serial);
    RemoveJobRegistryEntry(EJobRegistry::TransactedObjects, m_serial);
}

CZulString VeltraJob::GetTemplatePath() { return zul_util::JoinPath(zul_util::GetProgramDataDir(), L"initial.ti0"); }

bool VeltraJob::IsTemplateValid(const CZulString& path) {
    if (!zul_util::FileExists(path)) return false;
    DbCommonTypes::DbVersionNumber v{};
    if (Check_IsFile_SQLITEDB(path.c_str(), &v, true) && compareVersions(v, kRequiredVersion) == 0) return true;
    zul_util::DeleteFile(path, false);
    return false;
}

bool VeltraJob::create(const wchar_t* path) {
    if (!path || !*path) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const CZulString templ = GetTemplatePath();
    if (!IsTemplateValid(templ)) {
        zul_util::CreateDirectory(zul_util::GetParentFolder(templ));
        if (!createDatabase(templ.c_str())) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
    }
    const CZulString target(path);
    const CZulString parent = zul_util::GetParentFolder(target);
    if (!parent.IsEmpty() && !zul_util::IsDirectory(parent) && !zul_util::CreateDirectory(parent)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (!zul_util::CopyFile(templ, target, false)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return true;
}

// Runs inside close while the connection is still open: the stores read through it.
void VeltraJob::releaseRecordDb() {
    m_jobFileStale = true;
    std::shared_ptr<Jox::CPointCache> cache;
    if (GetJobPointCache(this, cache, false)) cache->clear();
    releaseProperties();
    unloadStores();
    releaseDatasets();
}

bool makeBackupCopy(VeltraJob* job, const wchar_t* targetPath) {
    if (!job || !job->isOpen() || !targetPath) return false;
    db_handle h = job->getConnection()->Pin_DB_Handle();
    return h && db_MakeBackup<wchar_t>(static_cast<void*>(h), targetPath);
}

void VeltraJob::copyFrom(VeltraJob& other) {
    if (other.getSerial() == m_serial) return;
    if (!isOpen() || !other.isOpen()) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    db_handle mine = getConnection()->Pin_DB_Handle();
    db_handle theirs = other.getConnection()->Pin_DB_Handle();
    if (!mine || !theirs) return;
    if (!JobTransaction(this, 1)) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    const unsigned before = db_getCountChanges(static_cast<void*>(mine));
    const bool copied = zul_job::CopyAngleSetClasses(*other.getConnection(), *getConnection());
    if (!copied) zul_AssertFailed(kSource, __LINE__);
    const bool changed = db_getCountChanges(static_cast<void*>(mine)) != before;
    // Nothing copied, or a failure part way: this job stays as it was, not half copied.
    if (!JobTransaction(this, copied && changed ? 2 : 3)) zul_AssertFailed(kSource, __LINE__);
}
