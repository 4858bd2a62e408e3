#include "jobstore/core/JobBase.h"

#include <sys/stat.h>

#include <mutex>

#include "baseutil/zul_library.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_folders.h"
#include "corekit/zul_loader.h"
#include "corekit/zul_product.h"
#include "jobstore/core/DbBase.h"
#include "sqlcore/backup_config.h"
#include "sqlcore/backup_routine.h"
#include "sqlcore/db_regist.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "JobBase";

std::mutex& hookLock() {
    static std::mutex m;
    return m;
}
CDezDbxJobBase::FreeSpaceProvider& freeSpaceProvider() {
    static CDezDbxJobBase::FreeSpaceProvider p;
    return p;
}
CDezDbxJobBase::UpgraderProvider& upgraderProvider() {
    static CDezDbxJobBase::UpgraderProvider p;
    return p;
}

void ShowError(const CZulString& text) { zul_util::GetMessageService()->Error(text.c_str()); }

// Loads the upgrader plug-in's entry points; the module is freed by the holder.
struct UpgraderLib {
    zul_util::ZulModule module1 = nullptr;
    zul_util::ZulModule module2 = nullptr;
    TJobUpgrader fn;
    UpgraderLib() {
        CDezDbxJobBase::UpgraderProvider p;
        {
            std::lock_guard<std::mutex> g(hookLock());
            p = upgraderProvider();
        }
        if (p) {
            fn = p();
            return;
        }
        if (!LoadExplicitFunction(module1, fn.hasWrongOptionsVersion, L"DbHasWrongOptionsVersion_Explicit",
                                  L"jobdbupgrade.dll"))
            fn.hasWrongOptionsVersion = nullptr;
        if (!LoadExplicitFunction(module2, fn.upgrade, L"UpgradeJobDB_Explicit", L"jobdbupgrade.dll"))
            fn.upgrade = nullptr;
    }
    ~UpgraderLib() {
        if (module1) zul_util::FreeLibraryHandle(module1);
        if (module2) zul_util::FreeLibraryHandle(module2);
    }
};

const CZulString kVersionColumns = L"keyVersionHistory,Major,Medium,Minor";

bool ReadVersionWith(SQLite::CDbConnection& connection, const CZulString& sql, DbCommonTypes::DbVersionNumber& v) {
    SQLite::CSqlSelectFoItr itr(connection);
    if (!itr.prepare(sql) || !itr.open() || itr.isEof()) return false;
    int major = 0, medium = 0, minor = 0;
    if (!itr.getFieldValue(major, 1) || !itr.getFieldValue(medium, 2) || !itr.getFieldValue(minor, 3)) return false;
    v.major = major;
    v.medium = medium;
    v.minor = minor;
    return true;
}
} // namespace

// ---- SQL logger ----
JobSqlLogger* JobSqlLogger::instance() {
    static JobSqlLogger logger;
    return &logger;
}
void JobSqlLogger::logPrepare(int n, const wchar_t* sql) { zul_Log(2, "PREPARE QUERY# %d: %S", n, sql ? sql : L""); }
void JobSqlLogger::logCleanup(int n, const wchar_t* sql) { zul_Log(2, "CLEANUP QUERY# %d: %S", n, sql ? sql : L""); }
void JobSqlLogger::logParameter(int n, int i, const wchar_t* v) {
    zul_Log(2, "PARAMETER: QUERY# %d, ParamIndex = %d, ParamValue = [%S]", n, i, v ? v : L"");
}
void JobSqlLogger::logFieldValue(int n, int i, const wchar_t* v) {
    zul_Log(2, "FIELDVAL: QUERY# %d, FieldIndex = %d, FieldValue = [%S]", n, i, v ? v : L"");
}
void JobSqlLogger::logExecute(const wchar_t* sql) { zul_Log(2, "EXECUTE QUERY: %S", sql ? sql : L""); }
void JobSqlLogger::logWarning(const wchar_t* text) { zul_Log(2, "*DB WARNING*: %S", text ? text : L""); }
// The SQL layer's own text names the statement, the database and the engine's code.
void JobSqlLogger::logError(const char* sourceFile, int line, const wchar_t* text) {
    zul_AssertFailed(sourceFile ? sourceFile : "", line, text ? text : L"");
}

// ---- Connection wrapper ----
DbFve::DbFve() : m_connection(std::make_unique<SQLite::CDbConnection>()) {
    m_connection->setSqlLogger(JobSqlLogger::instance());
}

DbFve::~DbFve() {
    if (m_connection && m_connection->isOpen()) {
        zul_AssertFailed(kSource, __LINE__, L"wrapper destroyed while open");
        m_connection->close();
    }
}

bool DbFve::isOpen() const { return m_connection && m_connection->isOpen(); }

bool DbFve::open(const wchar_t* path, bool firstFlag, bool checkFile) {
    if (!m_connection || !path) return false;
    if (m_connection->isOpen()) m_connection->close();
    return m_connection->open(path, firstFlag, checkFile);
}

bool DbFve::create(const wchar_t* path) {
    CZulString script, error;
    getCreateScript(script);
    if (!Create_SQLITE_DB(path, script.c_str(), &error)) {
        zul_AssertFailed(kSource, __LINE__, error.c_str());
        return false;
    }
    return true;
}

void DbFve::close() {
    if (m_connection) m_connection->close();
}

// An assertion that names the transaction step and the job file it failed on.
void DbFve::reportStepFailed(int line, const wchar_t* step) const {
    CZulString text;
    if (!isOpen()) {
        text.Format(L"%ls on a closed job connection", step);
    } else {
        db_handle h = m_connection->Pin_DB_Handle();
        text.Format(L"%ls failed on %ls", step, h ? GetDbFullPath(static_cast<void*>(h)).c_str() : L"?");
    }
    zul_AssertFailed(kSource, line, text.c_str());
}

bool DbFve::begin() {
    if (!isOpen() || !m_connection->transaction_begin()) {
        reportStepFailed(__LINE__, L"transaction begin");
        return false;
    }
    return true;
}

bool DbFve::commit() {
    if (!isOpen() || !m_connection->transaction_commit()) {
        reportStepFailed(__LINE__, L"transaction commit");
        return false;
    }
    return true;
}

bool DbFve::rollback() {
    if (!isOpen() || !m_connection->transaction_rollback()) {
        reportStepFailed(__LINE__, L"transaction rollback");
        return false;
    }
    return true;
}

CZulString& JobDbFve::getCreateScript(CZulString& out) const { return GetNewJobSqlPath(out); }

// ---- Job file base ----
const DbCommonTypes::DbVersionNumber CDezDbxJobBase::kRequiredVersion = {10, 1, 15};

CDezDbxJobBase::CDezDbxJobBase() : m_wrapper(std::make_unique<JobDbFve>()) {}

CDezDbxJobBase::~CDezDbxJobBase() {
    if (m_wrapper && m_wrapper->isOpen()) m_wrapper->close();
}

void CDezDbxJobBase::setFreeSpaceProvider(FreeSpaceProvider provider) {
    std::lock_guard<std::mutex> g(hookLock());
    freeSpaceProvider() = std::move(provider);
}

void CDezDbxJobBase::setUpgraderProvider(UpgraderProvider provider) {
    std::lock_guard<std::mutex> g(hookLock());
    upgraderProvider() = std::move(provider);
}

bool CDezDbxJobBase::hasFreeSpace(const wchar_t* path, int64_t minimumBytes) {
    FreeSpaceProvider p;
    {
        std::lock_guard<std::mutex> g(hookLock());
        p = freeSpaceProvider();
    }
    const CZulString target(path ? path : L"");
    int64_t free = -1;
    if (p) {
        free = p(target);
    } else {
        // The volume of a path that does not exist yet is that of its nearest existing folder.
        CZulString probe = target;
        while (!probe.IsEmpty() && !zul_util::IsFileExists(probe)) {
            const CZulString parent = zul_util::GetParentFolder(probe);
            if (parent == probe) break;
            probe = parent;
        }
        free = zul_util::GetDiskFreeSpace(probe.IsEmpty() ? CZulString(L".") : probe);
    }
    return free < 0 || free > minimumBytes;
}

bool CDezDbxJobBase::initAfterOpen(bool) { return true; }

bool CDezDbxJobBase::createDatabase(const wchar_t* path) { return m_wrapper && m_wrapper->create(path); }

bool CDezDbxJobBase::isOpen() const { return m_wrapper && m_wrapper->isOpen(); }

SQLite::CDbConnection* CDezDbxJobBase::getConnection() const {
    SQLite::CDbConnection* c = m_wrapper ? m_wrapper->getConnection() : nullptr;
    if (!c) zul_AssertFailed(kSource, __LINE__);
    return c;
}

bool CDezDbxJobBase::beginTransaction() { return m_wrapper && m_wrapper->begin(); }
bool CDezDbxJobBase::commitTransaction() { return m_wrapper && m_wrapper->commit(); }
bool CDezDbxJobBase::rollbackTransaction() { return m_wrapper && m_wrapper->rollback(); }

bool CDezDbxJobBase::transaction(int& kind) {
    SQLite::CDbConnection* c = m_wrapper ? m_wrapper->getConnection() : nullptr;
    if (!c) return false;
    switch (kind) {
    case 1: return c->transaction_begin();
    case 2: return c->transaction_commit();
    case 3: return c->transaction_rollback();
    default: return false;
    }
}

bool CDezDbxJobBase::openConnection(const wchar_t* path) {
    if (!path || !*path) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (!hasFreeSpace(path, kMinFreeBytes)) return false;
    const CZulString target(path);
    m_opening = true;
    const bool isNew = !zul_util::IsFileExists(target);
    auto cleanup = [&] {
        m_opening = false;
        if (isNew && zul_util::FileExists(target) && !zul_util::DeleteFile(target, true))
            zul_Log(2, "delete temp file %ls: error %d", path, errno);
    };
    if (!create(path)) {
        zul_AssertFailed(kSource, __LINE__, (L"new job file not made: " + target).c_str());
        cleanup();
        return false;
    }
    if (!m_wrapper->open(path, false, false)) {
        zul_AssertFailed(kSource, __LINE__, (L"new job file does not open: " + target).c_str());
        cleanup();
        return false;
    }
    if (!initAfterOpen(true)) {
        close();
        cleanup();
        return false;
    }
    m_opening = false;
    return true;
}

namespace {
// The backup settings object, loaded; null when there is none or it cannot be read.
struct BackupCfg {
    CFG::IJobBackupCFG* cfg = nullptr;
    BackupCfg() {
        if (!CFG::t_Create<CFG::IJobBackupCFG, bool>(&cfg, false)) cfg = nullptr;
    }
    ~BackupCfg() {
        if (cfg) CFG::t_Destroy<CFG::IJobBackupCFG>(cfg);
    }
    bool loaded() { return cfg && cfg->refresh() != 0; }
    void setTarget(const CZulString& folder, bool use) {
        if (CFG::IJobBackupCFGEditor* e = cfg ? cfg->getEditor() : nullptr) {
            e->setTargetFolder({folder, use});
            const int result = e->commit();
            if (result < 0) {
                CZulString text;
                text.Format(L"backup target folder \"%ls\" not saved: result %d", folder.c_str(), result);
                zul_AssertFailed(kSource, __LINE__, text.c_str());
            }
        }
    }
};

// The backups of the job file named by `path` in its folder, with the copies of the
// record database made beside each of them.
bool DeleteJobBackupsAt(const CZulString& path) {
    const CZulString recordDbCopies =
        zul_util::JoinPath(zul_util::GetParentFolder(path), zul_util::GetFileTitle(path) + L".db");
    const bool jobBackups = DeleteAllBackups4Job(path);
    return DeleteAllBackups4Job(recordDbCopies) && jobBackups;
}
} // namespace

int CDezDbxJobBase::close() {
    m_opening = false;
    {
        // The default backup folder set while the job was open goes with the job.
        BackupCfg b;
        if (b.loaded() && !b.cfg->getTargetFolder().use) b.setTarget(CZulString(), false);
    }
    if (m_wrapper) m_wrapper->close();
    return 0;
}

CZulString& CDezDbxJobBase::getJobPath(CZulString& out) const {
    out.Empty();
    SQLite::CDbConnection* c = m_wrapper ? m_wrapper->getConnection() : nullptr;
    if (!c || !c->isOpen()) return out;
    db_handle h = c->Pin_DB_Handle();
    CZulString folder, name;
    if (!h || !db_getPath_and_Name(static_cast<void*>(h), &folder, &name)) return out;
    out = zul_util::JoinPath(zul_util::NormalizePath(folder), name);
    return out;
}

CZulString CDezDbxJobBase::JobNameOfPath(const CZulString& path) {
    return path.IsEmpty() ? CZulString() : zul_util::GetFileTitle(path);
}

CZulString CDezDbxJobBase::JobBasePathOfPath(const CZulString& path) { return zul_util::RemoveExtension(path); }

CZulString& CDezDbxJobBase::getJobBasePath(CZulString& out) const {
    CZulString p;
    return out = JobBasePathOfPath(getJobPath(p));
}

CZulString& CDezDbxJobBase::getJobGeoFolder(CZulString& out) const {
    getJobBasePath(out);
    out += L"/geo";
    return out;
}

CZulString& CDezDbxJobBase::getJobName(CZulString& out) const {
    CZulString p;
    return out = JobNameOfPath(getJobPath(p));
}

void CDezDbxJobBase::getJobFileTimes(int64_t* creation, int64_t* lastAccess, int64_t* lastWrite) const {
    for (int64_t* t : {creation, lastAccess, lastWrite})
        if (t) *t = 0;
    CZulString path;
    getJobPath(path);
    if (path.IsEmpty()) return;
    std::string fs;
    struct stat st {};
    if (!zul_util::MapDevicePath(path, fs) || ::stat(fs.c_str(), &st) != 0) return;
    // File times count 100 ns from 1601-01-01.
    auto ft = [](const timespec& ts) {
        return (static_cast<int64_t>(ts.tv_sec) + 11644473600LL) * 10000000LL + ts.tv_nsec / 100;
    };
    if (creation) *creation = ft(st.st_ctim);
    if (lastAccess) *lastAccess = ft(st.st_atim);
    if (lastWrite) *lastWrite = ft(st.st_mtim);
}

bool CDezDbxJobBase::restartBackupEngine() {
    SQLite::CDbConnection* c = m_wrapper ? m_wrapper->getConnection() : nullptr;
    if (!c) return false;
    c->BackupEngine_Stop();
    return c->BackupEngine_Start();
}

bool CDezDbxJobBase::deleteFile(const wchar_t* path) {
    if (!path || !zul_util::DeleteFile(CZulString(path), true)) {
        zul_Log(2, "Delete file %ls failed with error %d", path ? path : L"", errno);
        return false;
    }
    return true;
}

bool CDezDbxJobBase::moveFile(const wchar_t* from, const wchar_t* to) {
    if (!from || !to || !zul_util::MoveFile(CZulString(from), CZulString(to))) {
        zul_Log(2, "Move file from %ls to %ls failed with error %d", from ? from : L"", to ? to : L"", errno);
        return false;
    }
    return true;
}

bool CDezDbxJobBase::deleteJob(const wchar_t* path) {
    const CZulString job(path ? path : L"");
    if (zul_util::GetParentFolder(job).IsEmpty() || zul_util::GetFileName(job).IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    // Its backups go too: beside the job file, where the engine writes without a target
    // folder, and in the configured backup folder.
    if (!DeleteJobBackupsAt(job)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    {
        BackupCfg b;
        const CZulString target = b.loaded() ? b.cfg->getTargetFolder().path : CZulString();
        if (!target.IsEmpty() && !DeleteJobBackupsAt(zul_util::JoinPath(target, zul_util::GetFileName(job)))) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
    }
    // Only the job's own companion entries go; anything else the user keeps there stays.
    const CZulString base = JobBasePathOfPath(job);
    if (zul_util::IsDirectory(base)) {
        static const wchar_t* const kFolders[] = {L"PHOTO_IMAGES", L"Notes", L"Results", L"VectorBackgrounds",
                                                  L"Backups",      L"DTM",   L"Cache",   L"geo"};
        for (const wchar_t* f : kFolders) {
            const CZulString sub = zul_util::JoinPath(base, f);
            if (zul_util::IsDirectory(sub) && !zul_util::RemoveDirectory(sub)) {
                zul_AssertFailed(kSource, __LINE__);
                return false;
            }
        }
        const CZulString history = zul_util::JoinPath(base, L"jobhistory.xml");
        if (zul_util::FileExists(history) && !zul_util::DeleteFile(history, true)) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
        if (zul_util::GetFileList(base, L"*", zul_util::ZUL_LIST_ALL).empty()) zul_util::RemoveDirectory(base);
    }
    if (!deleteFile(job.c_str())) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return true;
}

// ---- Version ----
int CDezDbxJobBase::compareVersions(const DbCommonTypes::DbVersionNumber& a, const DbCommonTypes::DbVersionNumber& b) {
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.medium != b.medium) return a.medium < b.medium ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    return 0;
}

bool CDezDbxJobBase::readJobVersion(SQLite::CDbConnection& connection, DbCommonTypes::DbVersionNumber& version) {
    static const CZulString viewSql = [] {
        CZulString s;
        return zul_job::BuildSelectSql(s, kVersionColumns, L"vuVersionHistory", CZulString(), CZulString(), false, 1,
                                       0);
    }();
    static const CZulString tableSql = [] {
        CZulString s;
        return zul_job::BuildSelectSql(s, kVersionColumns, L"tblVersionHistory", CZulString(),
                                       L"keyVersionHistory DESC", false, 1, 0);
    }();
    try {
        if (ReadVersionWith(connection, viewSql, version)) return true;
    } catch (...) {}
    zul_AssertFailed(kSource, __LINE__, L"version view unreadable");
    try {
        if (ReadVersionWith(connection, tableSql, version)) return true;
    } catch (...) {}
    zul_AssertFailed(kSource, __LINE__, L"version table unreadable");
    return false;
}

bool CDezDbxJobBase::upgradeJob(DbFve& wrapper, const CZulString& path, const CZulString& name,
                                DbCommonTypes::DbVersionNumber& version) {
    UpgraderLib lib;
    const auto& R = kRequiredVersion;
    auto failed = [&](const DbCommonTypes::DbVersionNumber& reached) {
        zul_Log(2,
                "Error ! The job \"%S\" was upgraded up to version [%d,%d,%d]. The required job-version is [%d,%d,%d]",
                name.c_str(), reached.major, reached.medium, reached.minor, R.major, R.medium, R.minor);
        ShowError(zul_text::FormatArgs(zul_text::Translate(L"The job \"{1}\" couldn't upgrade").c_str(), name));
        return false;
    };
    // Without the upgrader nothing can be done: the job stays exactly as it is.
    if (!lib.fn.upgrade) return failed(version);

    if (lib.fn.hasWrongOptionsVersion && lib.fn.hasWrongOptionsVersion(&version)) {
        const CZulString q = zul_text::FormatArgs(
            zul_text::Translate(L"The job \"{1}\" has unsupported version of the Options Table. All job options are to "
                                L"be cleared and restored by the user. Would you like to continue opening this job?")
                .c_str(),
            name);
        if (zul_util::GetMessageService()->Ask(q.c_str()) != zul_util::ZUL_IDYES) return false;
        // Cleared after the copy below, so the copy keeps the old options.
    } else {
        lib.fn.hasWrongOptionsVersion = nullptr;
    }
    const bool clearOptions = lib.fn.hasWrongOptionsVersion != nullptr;

    const CZulString ask = zul_text::FormatArgs(
        zul_text::Translate(L"The job \"{1}\" was created with previous application version and it will be upgraded. "
                            L"Would you like to keep a copy of the original job?")
            .c_str(),
        name);
    const bool keepCopy = zul_util::GetMessageService()->Ask(ask.c_str()) == zul_util::ZUL_IDYES;

    CZulString copyPath;
    copyPath.Format(L"%ls.v%d-%d-%d", path.c_str(), version.major, version.medium, version.minor);
    if (zul_util::FileExists(copyPath)) zul_util::DeleteFile(copyPath, true);
    // An online copy: the job may hold pages in its write-ahead log.
    bool copied = false;
    {
        db_handle h = wrapper.getConnection()->Pin_DB_Handle();
        copied = h && db_MakeBackup<wchar_t>(static_cast<void*>(h), copyPath.c_str());
    }
    if (!copied) {
        zul_Log(2, "copy %ls to %ls: failed with error %d", path.c_str(), copyPath.c_str(), errno);
        return failed(version);
    }

    SQLite::CDbConnection& c = *wrapper.getConnection();
    DbCommonTypes::DbVersionNumber reached = version;
    // The upgrader runs its own transaction and rolls back what it did on failure; the
    // cleared options are restored from the copy then.
    bool ok = true;
    if (clearOptions) {
        CZulString del;
        ok = zul_job::CDbTextQuery(c, zul_job::BuildDeleteSql(del, L"tblJobPrimOpts", CZulString())).execute();
    }
    if (ok) ok = lib.fn.upgrade(c, &reached) != 0;
    if (ok) ok = compareVersions(reached, R) == 0;
    if (!ok) {
        if (c.isInTransaction()) c.transaction_rollback();
        // The job keeps its own file; the copy stays beside it for the user.
        DbCommonTypes::DbVersionNumber now{};
        if (clearOptions || !readJobVersion(c, now) || compareVersions(now, version) != 0) {
            SQLite::CDbConnection source;
            bool restored = false;
            if (source.open(copyPath.c_str(), false, true)) {
                db_handle from = source.Pin_DB_Handle();
                wrapper.close();
                restored = from && db_MakeBackup<wchar_t>(static_cast<void*>(from), path.c_str());
                from.release();
                source.close();
            }
            if (!restored) zul_AssertFailed(kSource, __LINE__, L"job could not be restored from its copy");
        } else {
            zul_util::DeleteFile(copyPath, true);
        }
        return failed(reached);
    }
    version = reached;
    if (keepCopy) {
        const CZulString info = zul_text::FormatArgs(
            zul_text::Translate(L"Job was upgraded successfully. The original job version was saved into file \"{1}\"")
                .c_str(),
            zul_util::GetFileName(copyPath));
        zul_util::GetMessageService()->Inform(info.c_str());
    } else {
        deleteFile(copyPath.c_str());
    }
    return true;
}

namespace {
// The side files a refused open made beside the job. The file check reads through a
// read-only connection, which cannot remove the write-ahead log and index it creates. A log
// that was there before, or one that holds anything, is never touched.
class RefusalSideFiles {
public:
    explicit RefusalSideFiles(const CZulString& path)
        : m_wal(path + L"-wal"),
          m_shm(path + L"-shm"),
          m_hadWal(zul_util::FileExists(m_wal)),
          m_hadShm(zul_util::FileExists(m_shm)) {}
    void removeNew() const {
        if (!m_hadWal && zul_util::FileExists(m_wal)) {
            if (zul_util::GetFileSize(m_wal) != 0) return;
            if (!zul_util::DeleteFile(m_wal, true)) zul_Log(2, "delete %ls: error %d", m_wal.c_str(), errno);
        }
        if (!m_hadShm && !zul_util::FileExists(m_wal) && zul_util::FileExists(m_shm) &&
            !zul_util::DeleteFile(m_shm, true))
            zul_Log(2, "delete %ls: error %d", m_shm.c_str(), errno);
    }

private:
    CZulString m_wal, m_shm;
    bool m_hadWal, m_hadShm;
};

// What the open of the job file answered. An empty file is no job: the SQL layer would make
// a new database of it, so it is refused here as the file check refuses a damaged one.
bool OpenJobFile(JobDbFve& wrapper, const CZulString& path, bool checkFile) {
    if (zul_util::FileExists(path) && zul_util::GetFileSize(path) == 0) {
        CZulString text;
        text.Format(L"Couldn`t open DB(\"%ls\"). DB-integrity is malformed or DB-file doesn`t exist", path.c_str());
        zul_AssertFailed(kSource, __LINE__, text.c_str());
        return false;
    }
    return wrapper.open(path.c_str(), false, checkFile);
}
} // namespace

// The row that tells which program opened the job: product with its build date, the
// device's serial number and the version text.
void CDezDbxJobBase::writeSoftwareActivity() {
    SQLite::CDbConnection* connection = getConnection();
    if (!connection) return;
    CZulString product, version, date;
    GetProductVersion(&product, &version, &date, nullptr);
    const long result = SWAUpdate(*connection, product + L" " + date, GetDeviceSerialNumber(), version);
    if (result < 0) {
        CZulString text;
        text.Format(L"tblSWActivity of %ls not written: result %ld", m_openedPath.c_str(), result);
        zul_AssertFailed(kSource, __LINE__, text.c_str());
    }
}

bool CDezDbxJobBase::checkVersion(const wchar_t* path, bool configureBackups, bool checkFile) {
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_opening, m_opening};
    m_opening = true;
    if (!path || !*path) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_openedPath = path;
    const CZulString target(path);
    const CZulString name = zul_util::GetFileName(target);
    const CZulString folder = zul_util::GetParentFolder(target);

    if (!hasFreeSpace(folder.c_str(), kMinFreeBytes)) {
        ShowError(zul_text::FormatArgs(zul_text::Translate(L"There is no free space on the target where this job "
                                                           L"resides. Can not open job {1} in folder {2}")
                                           .c_str(),
                                       name, folder));
        return false;
    }
    const bool wasOpen = isOpen();
    const RefusalSideFiles sideFiles(target);
    auto fresh = std::make_unique<JobDbFve>();
    // Every refusal before the job is installed closes the new connection and leaves the
    // file as it found it.
    auto refuse = [&] {
        fresh->close();
        sideFiles.removeNew();
        return false;
    };
    // A job in rollback-journal mode (as backups and files from the device are) stays in it
    // until it is accepted: the switch to write-ahead logging rewrites the file's header.
    fresh->getConnection()->deferWriteAheadLog(true);
    if (!OpenJobFile(*fresh, target, checkFile)) return refuse();
    DbCommonTypes::DbVersionNumber version{};
    if (!readJobVersion(*fresh->getConnection(), version)) {
        ShowError(zul_text::FormatArgs(
            zul_text::Translate(L"Could not open job \"{1}\". Unable to retrieve its version.").c_str(), name));
        return refuse();
    }
    const auto& R = kRequiredVersion;
    const int cmp = compareVersions(version, R);
    bool upgraded = false;
    if (cmp > 0) {
        zul_Log(2,
                "The job \"%ls\" was opened but doesn`t have appropriate version. The current is %d.%d.%d but required "
                "version is %d.%d.%d.",
                name.c_str(), version.major, version.medium, version.minor, R.major, R.medium, R.minor);
        ShowError(zul_text::FormatArgs(
            zul_text::Translate(L"The job file \"{1}\" doesn`t have appropriate version.").c_str(), name));
        return refuse();
    }
    if (cmp < 0) {
        if (!upgradeJob(*fresh, target, name, version)) return refuse();
        upgraded = true;
    }
    if (!fresh->isOpen()) zul_AssertFailed(kSource, __LINE__, L"new job connection closed before install");
    // A listener that refuses to let the open job go stops the open: the old job stays.
    if (wasOpen && close() != 0) return refuse();
    if (m_wrapper && m_wrapper->isOpen()) m_wrapper->close();
    m_wrapper = std::move(fresh);

    if (!initAfterOpen(false)) {
        close();
        sideFiles.removeNew();
        return false;
    }
    // Only a job that opened is marked as used by this program: a refused file keeps its bytes.
    m_wrapper->getConnection()->enableWriteAheadLog();
    writeSoftwareActivity();
    if (upgraded) loadSurfaces();
    if (configureBackups) {
        {
            BackupCfg b;
            CZulString folder;
            if (b.loaded()) folder = b.cfg->getTargetFolder().path;
            if (folder.IsEmpty() || !zul_util::IsDirectory(folder)) {
                CZulString candidate = zul_util::JoinPath(JobBasePathOfPath(target), L"Backups");
                if (!zul_util::IsDirectory(candidate)) zul_util::CreateDirectory(candidate);
                if (!zul_util::IsDirectory(candidate)) candidate = zul_util::GetParentFolder(target);
                if (zul_util::IsDirectory(candidate)) b.setTarget(candidate, false);
            }
        }
        m_wrapper->getConnection()->BackupEngine_Start();
    }
    return true;
}
