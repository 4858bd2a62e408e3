// Starting and stopping a connection's backup engine.
#include "backup_engine.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "baseutil/zul_trace.h"
#include "sqlcore/backup_config.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_layer.h"

namespace SQLite {

namespace {
const char* const kSource = "db_connection";
const wchar_t* const kBroken = L"ASSERTION BROKEN";

// Which routine runs for which database, so callers can look at it.
std::mutex& running_lock() {
    static std::mutex* m = new std::mutex();
    return *m;
}
std::map<void*, std::weak_ptr<CJobBackupRoutine>>& running_routines() {
    static auto* m = new std::map<void*, std::weak_ptr<CJobBackupRoutine>>();
    return *m;
}

struct cfg_deleter {
    void operator()(CFG::IJobBackupCFG* c) const { CFG::t_Destroy<CFG::IJobBackupCFG>(c); }
};

// The configured target folder, else "<database without extension>/Backups" when it exists.
zul_text::CZulString target_folder(CFG::IJobBackupCFG& cfg, const zul_text::CZulString& dbPath) {
    CFG::backup_target_t target = cfg.getTargetFolder();
    if (!target.path.IsEmpty()) return target.path;
    std::filesystem::path folder(dbPath.str());
    folder.replace_extension();
    folder /= L"Backups";
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return zul_text::CZulString(folder.wstring());
    return zul_text::CZulString();
}
} // namespace

CBackupEngine::CBackupEngine(std::shared_ptr<IWorkerThread> worker, std::shared_ptr<CJobBackupRoutine> routine,
                             void* db)
    : m_worker(std::move(worker)), m_routine(std::move(routine)), m_db(db) {
    std::lock_guard<std::mutex> g(running_lock());
    running_routines()[m_db] = m_routine;
}

CBackupEngine::~CBackupEngine() {
    {
        std::lock_guard<std::mutex> g(running_lock());
        auto it = running_routines().find(m_db);
        if (it != running_routines().end() && it->second.lock() == m_routine) running_routines().erase(it);
    }
    if (m_worker) m_worker->stop();
    // The routine's statement and listener belong to the connection: gone before it closes.
    if (m_routine) m_routine->detach();
}

bool backup_engine_start(const CDbConnection& connection, void* callback, std::shared_ptr<CBackupEngine>& slot) {
    CFG::IJobBackupCFG* raw = nullptr;
    if (!CFG::t_Create<CFG::IJobBackupCFG>(&raw) || !raw) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    std::unique_ptr<CFG::IJobBackupCFG, cfg_deleter> cfg(raw);
    if (cfg->refresh() != 1) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    CFG::backup_frequency_t frequency = cfg->getFrequency();
    if (frequency.off) return true;
    if (slot) return false;

    db_handle h = connection.Pin_DB_Handle();
    if (!h) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    void* db = static_cast<void*>(h);
    bool async = db_uses_async_vfs(static_cast<sqlite3*>(db));
    std::shared_ptr<IWorkerThread> worker = createWorkerThread();
    if (!worker) {
        connection.reportError(kSource, __LINE__, kBroken);
        return false;
    }
    CJobBackupRoutine* made = nullptr;
    bool created = async ? createBackupRoutineFileCopy(&made) : createBackupRoutine(&made);
    std::shared_ptr<CJobBackupRoutine> routine(created ? made : nullptr);
    if (!routine) {
        connection.reportError(kSource, __LINE__, kBroken);
        worker->stop();
        return false;
    }
    zul_text::CZulString dbPath = GetDbFullPath(db);
    if (!routine->start(db, dbPath.c_str(), static_cast<int>(frequency.intervalMs())))
        connection.reportError(kSource, __LINE__, kBroken);
    routine->setListener(callback);
    zul_text::CZulString target = target_folder(*cfg, dbPath);
    if (!target.IsEmpty()) routine->setTargetFolder(target.c_str());
    int depth = cfg->getHistoryDepth();
    routine->setHistoryDepth(&depth);
    h.release();
    if (!worker->start(routine)) {
        connection.reportError(kSource, __LINE__, kBroken);
        worker->stop();
        routine->detach();
        return false;
    }
    slot = std::make_shared<CBackupEngine>(worker, routine, db);
    return true;
}

std::shared_ptr<CJobBackupRoutine> runningBackupRoutine(const CDbConnection& connection) {
    db_handle h = connection.Pin_DB_Handle();
    if (!h) return nullptr;
    std::lock_guard<std::mutex> g(running_lock());
    auto it = running_routines().find(static_cast<void*>(h));
    return it == running_routines().end() ? nullptr : it->second.lock();
}

} // namespace SQLite
