#include "jobstore/VeltraJob.h"

#include <atomic>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobstore/core/AngleSetClasses.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/core/JobStores.h"
#include "sqlcore/db_file_utils.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/text_conv.h"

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

namespace {
// Every table, index, trigger and view of a database file with its SQL, as one text.
CZulString SchemaText(const CZulString& path) {
    CZulString text;
    const int number = db_open(path.c_str(), true, false);
    if (number < 0) return text;
    {
        db_handle h(number);
        isql_result* r = nullptr;
        if (h && Exec_SQL(static_cast<void*>(h),
                          L"SELECT group_concat(type||' '||name||' '||IFNULL(sql,''), char(10)) FROM "
                          L"(SELECT type, name, sql FROM sqlite_master ORDER BY type, name)",
                          0, nullptr, &r) &&
            r && !r->hasError() && !r->isEof()) {
            const sql_scalar_val v = r->getFieldValue(0);
            if (v.type == sql_val_text16 && v.value.text16) text = v.value.text16;
            if (v.type == sql_val_text8 && v.value.text8) text = utf8_2_utf16(v.value.text8, static_cast<unsigned>(-1));
        }
        if (r) r->release();
    }
    db_close(number);
    return text;
}

// The schema the new-job script makes, built once per process in a scratch file beside
// the template; empty when the script cannot be run.
const CZulString& ScriptSchemaText(const CZulString& templatePath) {
    static const CZulString text = [&templatePath] {
        const CZulString scratch = templatePath + L".schema";
        zul_util::DeleteFile(scratch, true);
        CZulString script, error, made;
        GetNewJobSqlPath(script);
        if (Create_SQLITE_DB(scratch.c_str(), script.c_str(), &error)) made = SchemaText(scratch);
        zul_util::DeleteFile(scratch, true);
        return made;
    }();
    return text;
}
} // namespace

bool VeltraJob::IsTemplateValid(const CZulString& path) {
    if (!zul_util::FileExists(path)) return false;
    DbCommonTypes::DbVersionNumber v{};
    // A template of the right version made before the script gained a table would give
    // new jobs without it: it must also hold exactly what the script makes.
    if (Check_IsFile_SQLITEDB(path.c_str(), &v, true) && compareVersions(v, kRequiredVersion) == 0) {
        const CZulString& expected = ScriptSchemaText(path);
        if (expected.IsEmpty() || SchemaText(path) == expected) return true;
    }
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
