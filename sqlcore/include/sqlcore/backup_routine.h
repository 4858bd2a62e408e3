// Dated backups of a job database, made on a worker thread one interval after a
// transaction ended, with a daily rotation of the older backups.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "baseutil/zul_string.h"
#include "sqlcore/sync.h"
#include "sqlcore/worker_thread.h"

// What the engine gives a routine as its listener: told each backup file removed and written.
class IJobBackupListener {
public:
    virtual ~IJobBackupListener() = default;
    virtual void onBackupRemoved(const wchar_t* path) = 0;
    virtual void onBackupWritten(const wchar_t* path) = 0;
};

class IJobBackupRoutine {
public:
    virtual ~IJobBackupRoutine() = default;
    // connection: the engine's sqlite3 pointer of a registered database.
    virtual bool start(void* connection, const wchar_t* databasePath, int intervalMs) = 0;
    // Empty or null clears it; a folder that does not exist is refused.
    virtual bool setTargetFolder(const wchar_t* folder) = 0;
    virtual bool setHistoryDepth(const int* depth) = 0;
    // An IJobBackupListener*, not owned; null for none.
    virtual void setListener(void* listener) = 0;
    virtual void detach() = 0;
    virtual bool checkIntegrity(int* token) = 0;
    // 1 skipped inside a transaction, 0 done or nothing to do, -1 failed.
    virtual int makeBackup(int* token, const wchar_t* backupPath) = 0;
};

struct backup_date_t {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const backup_date_t&, const backup_date_t&) = default;
};

// The date the routines stamp on backups. Tests pin it; an empty source is the local date.
void setBackupDateSource(std::function<backup_date_t()> source);
backup_date_t currentBackupDate();

// "Site1!2014-05-02!.db.bak" for the job file "Site1.db" (a name, not a path).
zul_text::CZulString backupFileName(const zul_text::CZulString& jobFileName, const backup_date_t& date);
// True when `name` is a backup of that job file; `date` gets its date text.
bool isBackupOfJob(const zul_text::CZulString& name, const zul_text::CZulString& jobFileName,
                   zul_text::CZulString* date = nullptr);

// Deletes every backup of the job in the job path's folder. True when the folder is
// missing or after the pass; false when it cannot be examined or is no folder.
bool DeleteAllBackups4Job(const zul_text::CZulString& jobFilePath);

struct backup_job_state_t;
class db_handle;

// Copies with the engine's online backup, a few hundred pages at a time.
class CJobBackupRoutine : public IJobBackupRoutine, public IWorkerTask {
public:
    CJobBackupRoutine();
    ~CJobBackupRoutine() override;
    CJobBackupRoutine(const CJobBackupRoutine&) = delete;
    CJobBackupRoutine& operator=(const CJobBackupRoutine&) = delete;

    bool start(void* connection, const wchar_t* databasePath, int intervalMs) override;
    bool setTargetFolder(const wchar_t* folder) override;
    bool setHistoryDepth(const int* depth) override;
    void setListener(void* listener) override;
    void detach() override;
    bool checkIntegrity(int* token) override;
    int makeBackup(int* token, const wchar_t* backupPath) override;

    void afterStep(thread_id id) override;
    void onStart(thread_id id) override;
    void onResume(thread_id id) override;
    void onPause(thread_id id) override;
    void onStop(thread_id id) override;
    int step(thread_id id) override;
    void onIdle(thread_id id) override;
    void whilePaused(thread_id) override {}
    void onThreadBegin(thread_id) override {}
    void onExit(thread_id, int) override {}

    bool isValid() const { return m_valid; }
    // 1 backup step next, 0 idle step, -1 the thread ends.
    int status() const { return m_status.load(); }
    // The folder set by setTargetFolder; empty when none. Never waits for a step.
    zul_text::CZulString targetFolder();

protected:
    // Backup path's temporary sibling; empty when none could be made.
    zul_text::CZulString makeTempPath(const zul_text::CZulString& backupPath);
    // The online copy of `db` into `target`, stepped so the connection stays usable.
    bool copyOnline(void* db, const zul_text::CZulString& target);
    // Renames the copy over the backup (atomic), tells the listener; false logged.
    bool putInPlace(const zul_text::CZulString& temp, const zul_text::CZulString& backupPath);
    // Marks the state due again when the connection changed while it was copied.
    void noteChangesAfterCopy(void* db, unsigned countBefore);
    // Pins the connection for a backup to that path; false (status -1) when it cannot.
    bool pinForBackup(const wchar_t* backupPath, db_handle& h);
    // Inside a transaction: the backup waits for its end. Result 1.
    int deferToTransactionEnd();
    void fail(const wchar_t* what, const zul_text::CZulString& path);
    bool running() const { return m_stopped.load() == 0 && m_paused.load() == 0 && m_detaching.load() == 0; }
    void notifyListener(bool written, const zul_text::CZulString& path);

    bool m_valid = false;
    std::atomic<int> m_stopped{1};
    std::atomic<int> m_paused{0};
    std::atomic<int> m_detaching{0};
    std::atomic<int> m_status{0};
    std::recursive_mutex m_lock;
    std::shared_ptr<ievent_t> m_wake;
    std::shared_ptr<ievent_t> m_change;
    std::shared_ptr<backup_job_state_t> m_state;

private:
    void noteTargetFolder(const zul_text::CZulString& folder);
    std::mutex m_targetSeenLock;
    zul_text::CZulString m_targetSeen;
};

// Copies the database file itself, for databases on the asynchronous-write layer;
// any other database (and every WAL database) goes through the online copy.
class CJobBackupRoutineFileCopy : public CJobBackupRoutine {
public:
    int makeBackup(int* token, const wchar_t* backupPath) override;
};

// False with a null routine when it could not be made whole.
bool createBackupRoutine(CJobBackupRoutine** out);
bool createBackupRoutineFileCopy(CJobBackupRoutine** out);

namespace SQLite {
class CDbConnection;
// The routine of the engine running for the connection's database; empty when none runs.
std::shared_ptr<CJobBackupRoutine> runningBackupRoutine(const CDbConnection& connection);
} // namespace SQLite
