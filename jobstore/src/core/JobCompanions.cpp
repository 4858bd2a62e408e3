// Companion folders and files of a job, the backup hooks and the backup settings file.
#include "jobstore/core/JobCompanions.h"

#include <filesystem>
#include <system_error>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobstore/VeltraJob.h"
#include "sqlcore/backup_config.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_exec.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "JobCompanions";

// J + "/" + sub, created with its parents; the creation's result is the caller's to judge.
bool makeFolder(const CZulString& folder) { return zul_util::IsDirectory(folder) || zul_util::CreateDirectory(folder); }

CZulString& subFolder(const VeltraJob& job, CZulString& out, const wchar_t* name) {
    job.getJobBasePath(out);
    out = zul_util::JoinPath(out, name);
    makeFolder(out);
    return out;
}

// The stem of the path's name: the name without its last extension.
CZulString stemOf(const CZulString& path) {
    const CZulString name = zul_util::GetFileName(path);
    const CZulString ext = zul_util::GetExtension(name);
    return ext.IsEmpty() ? name : name.Left(name.GetLength() - ext.GetLength() - 1);
}

void CompanionFolderFailed(int line, const CZulString& folder) {
    zul_AssertFailed(kSource, line,
                     folder.IsEmpty() ? L"no job path: no companion folder"
                                      : (L"companion folder cannot be made: " + folder).c_str());
}
} // namespace

// ---- Names beside the job file ----
CZulString VeltraJob::CompanionPathOf(const CZulString& jobPath, const wchar_t* folderName) {
    const CZulString name = zul_util::GetFileName(jobPath);
    if (name.IsEmpty()) return CZulString();
    CZulString folder = zul_util::JoinPath(zul_util::GetParentFolder(jobPath), stemOf(jobPath));
    folder = zul_util::JoinPath(folder, folderName);
    return zul_util::JoinPath(folder, stemOf(name) + L".ptcache");
}

CZulString VeltraJob::RecordDbPathOf(const CZulString& jobPath) {
    const CZulString base = JobBasePathOfPath(jobPath);
    return zul_util::JoinPath(zul_util::JoinPath(base, L"DTM"), JobNameOfPath(jobPath) + L".db");
}

CZulString& VeltraJob::getJobDataFolder(CZulString& out) const {
    getJobBasePath(out);
    if (!out.IsEmpty()) makeFolder(out);
    return out;
}

CZulString& VeltraJob::getPhotoFolder(CZulString& out) const { return subFolder(*this, out, L"PHOTO_IMAGES"); }
CZulString& VeltraJob::getNotesFolder(CZulString& out) const { return subFolder(*this, out, L"Notes"); }
CZulString& VeltraJob::getResultsFolder(CZulString& out) const { return subFolder(*this, out, L"Results"); }
CZulString& VeltraJob::getVectorBackgroundsFolder(CZulString& out) const {
    return subFolder(*this, out, L"VectorBackgrounds");
}

CZulString& VeltraJob::getHistoryFilePath(CZulString& out) const {
    getJobBasePath(out);
    if (out.IsEmpty() || !makeFolder(out)) CompanionFolderFailed(__LINE__, out);
    out = zul_util::JoinPath(out, L"jobhistory.xml");
    return out;
}

CZulString& VeltraJob::getBackupsFolder(CZulString& out) const {
    getJobBasePath(out);
    if (out.IsEmpty() || !makeFolder(subFolder(*this, out, L"Backups"))) {
        CompanionFolderFailed(__LINE__, out);
        out.Empty();
    }
    return out;
}

CZulString& VeltraJob::getDtmFolder(CZulString& out) const {
    getJobBasePath(out);
    if (out.IsEmpty() || !makeFolder(subFolder(*this, out, L"DTM"))) {
        CompanionFolderFailed(__LINE__, out);
        out.Empty();
    }
    return out;
}

CZulString& VeltraJob::getJobFileName(CZulString& out) const {
    CZulString name;
    getJobName(name);
    getDtmFolder(out);
    if (!out.IsEmpty()) out = zul_util::JoinPath(out, name + L".db");
    return out;
}

CZulString& VeltraJob::getCompanionFilePath(CZulString& out, const wchar_t* folderName) const {
    CZulString path;
    out = CompanionPathOf(getJobPath(path), folderName ? folderName : L"");
    return out;
}

CZulString& VeltraJob::getPointCacheFilePath(CZulString& out) const { return getCompanionFilePath(out, L"Cache"); }
CZulString& VeltraJob::getOldPointCacheFilePath(CZulString& out) const { return getCompanionFilePath(out, L"Backups"); }

// ---- Backup hooks ----
CZulString RecordDbBackupName(const CZulString& backupPath, const CZulString& recordDbPath) {
    if (zul_util::GetFileName(backupPath).IsEmpty() || zul_util::GetFileName(recordDbPath).IsEmpty())
        return CZulString();
    const CZulString stem = stemOf(backupPath);
    const int first = stem.Find(L'!');
    const int second = first < 0 ? -1 : stem.Find(L'!', first + 1);
    if (first >= 0 && second < 0) {
        zul_AssertFailed(kSource, __LINE__, (L"backup name with one '!' only: " + backupPath).c_str());
        return CZulString();
    }
    CZulString name = stemOf(recordDbPath);
    if (first >= 0) name += stem.Mid(first, second - first + 1);
    const CZulString ext = zul_util::GetExtension(recordDbPath);
    if (!ext.IsEmpty()) name += CZulString(L".") + ext;
    name += L".bak";
    return name;
}

namespace {
bool UseRollbackJournal(const CZulString& path) {
    const int number = db_open(path.c_str(), false, false);
    if (number < 0) return false;
    bool ok = false;
    {
        db_handle h(number);
        if (h) {
            const sql_scalar_val rc =
                Exec_SQLScript(static_cast<void*>(h), sql_scalar_val(L"PRAGMA journal_mode = DELETE;"));
            ok = rc.type == sql_val_int64 && rc.value.integer == 0 &&
                 wide_compare_nocase(db_getJournalMode(static_cast<void*>(h)).c_str(), L"delete") == 0;
        }
    }
    db_close(number);
    return ok;
}
} // namespace

bool CopyDatabaseOnline(const CZulString& source, const CZulString& target) {
    if (!zul_util::FileExists(source)) return false;
    SQLite::CDbConnection c;
    if (!c.open(source.c_str(), false, false)) return false;
    // Into a sibling first, then renamed over the target: an older copy stays whole until
    // the new one is complete, and whatever the target held does not disturb the copy.
    const CZulString temp = target + L".part";
    if (zul_util::FileExists(temp)) zul_util::DeleteFile(temp, true);
    db_handle h = c.Pin_DB_Handle();
    bool ok = h && db_MakeBackup<wchar_t>(static_cast<void*>(h), temp.c_str());
    h.release();
    c.close();
    // The copy takes the log mode of the live database; as a backup it must be one file,
    // so it goes back to a rollback journal before it takes the target's place.
    ok = ok && UseRollbackJournal(temp);
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(std::filesystem::u8path(zul_util::ToUtf8Path(temp)),
                                std::filesystem::u8path(zul_util::ToUtf8Path(target)), ec);
        ok = !ec;
    }
    if (!ok && zul_util::FileExists(temp)) zul_util::DeleteFile(temp, true);
    return ok;
}

void VeltraJob::onBackupCreated(const wchar_t* path) {
    if (!path || !*path) return;
    const CZulString backup(path);
    CZulString record;
    getJobFileName(record);
    const CZulString name = RecordDbBackupName(backup, record);
    if (name.IsEmpty() || !zul_util::FileExists(record)) return;
    // The record database may be written while we copy: the engine's online backup keeps the
    // copy consistent, which a byte copy of a WAL database does not.
    const CZulString target = zul_util::JoinPath(zul_util::GetParentFolder(backup), name);
    if (!CopyDatabaseOnline(record, target)) zul_Log(2, "record database backup %ls failed", target.c_str());
}

void VeltraJob::onBackupRemoved(const wchar_t* path) {
    if (!path || !*path) return;
    const CZulString backup(path);
    CZulString record;
    getJobName(record);
    // Only the name of the record database matters here; it need not exist any more.
    const CZulString name = RecordDbBackupName(backup, record + L".db");
    if (name.IsEmpty()) return;
    const CZulString target = zul_util::JoinPath(zul_util::GetParentFolder(backup), name);
    if (zul_util::FileExists(target)) zul_util::DeleteFile(target, true);
}

// ---- Template and backup settings ----
CZulString& GetTemplateJobPath(CZulString& out) { return out = VeltraJob::GetTemplatePath(); }

bool IsTemplateJobValid() { return VeltraJob::IsTemplateValid(VeltraJob::GetTemplatePath()); }

CZulString GetJobBackupConfigPath() {
    CZulString folder;
    GetFieldSettingsFolder(folder);
    CZulString path;
    path.Format(L"%ls/%ls", folder.c_str(), L"job-backup-cfg.ini");
    return path;
}

bool LoadJobBackupConfig() {
    CFG::JobBackupCFG_man(-1, 0, 0);
    const CZulString path = GetJobBackupConfigPath();
    return CFG::JobBackupCFG_man(0, reinterpret_cast<long>(path.c_str()), 0);
}

bool SaveJobBackupConfig() {
    const CZulString path = GetJobBackupConfigPath();
    return CFG::JobBackupCFG_man(1, reinterpret_cast<long>(path.c_str()), 0);
}
