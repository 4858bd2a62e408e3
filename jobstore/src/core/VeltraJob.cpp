#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointCursors.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobstore/core/AngleSetClasses.h"
#include "jobstore/observations/SessionRecorder.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/core/JobStores.h"
#include "jobstore/points/PointCacheFile.h"
#include "sqlcore/db_file_utils.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/release_ptr.h"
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

void VeltraJob::destroyInstance(bool savePointCache) {
    std::lock_guard<std::recursive_mutex> g(lockInstance());
    // The cache still holds every point only while the job is open.
    if (g_openJob && g_openJob->isOpen() && savePointCache) Jox::SavePointCacheFile(g_openJob);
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
// Every table, index, trigger and view of a database with its SQL (line ends aside), as one text.
CZulString SchemaText(void* db) {
    CZulString text;
    release_ptr<isql_result> r;
    if (db &&
        Exec_SQL(db,
                 L"SELECT group_concat(type||' '||name||' '||replace(IFNULL(sql,''),char(13),''), char(10)) FROM "
                 L"(SELECT type, name, sql FROM sqlite_master ORDER BY type, name)",
                 0, nullptr, r.out()) &&
        r && !r->hasError() && !r->isEof()) {
        const sql_scalar_val v = r->getFieldValue(0);
        if (v.type == sql_val_text16 && v.value.text16) text = v.value.text16;
        if (v.type == sql_val_text8 && v.value.text8) text = utf8_2_utf16(v.value.text8, static_cast<unsigned>(-1));
    }
    return text;
}

CZulString SchemaTextOfFile(const CZulString& path) {
    const int number = db_open(path.c_str(), true, false);
    if (number < 0) return CZulString();
    CZulString text;
    {
        db_handle h(number);
        text = SchemaText(h ? static_cast<void*>(h) : nullptr);
    }
    db_close(number);
    return text;
}

// The schema the new-job script makes, run once per process in a database in memory;
// empty when the script cannot be read or run.
const CZulString& ScriptSchemaText() {
    static const CZulString text = [] {
        CZulString path;
        GetNewJobSqlPath(path);
        std::ifstream in(std::filesystem::u8path(zul_util::ToUtf8Path(path)), std::ios::binary);
        const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) return CZulString();
        const int number = db_open(L":memory:", false, true);
        if (number < 0) return CZulString();
        CZulString made;
        {
            db_handle h(number);
            if (h) {
                const sql_scalar_val rc = Exec_SQLScript(static_cast<void*>(h), sql_scalar_val(script.c_str()));
                if (rc.type == sql_val_int64 && rc.value.integer == 0) made = SchemaText(static_cast<void*>(h));
            }
        }
        db_close(number);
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
        const CZulString& expected = ScriptSchemaText();
        if (expected.IsEmpty() || SchemaTextOfFile(path) == expected) return true;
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
    releaseGnssBaseStations();
    releaseObsSessions();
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
