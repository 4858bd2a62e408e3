// The connection's backup engine: a worker thread running one job backup routine.
#pragma once

#include <memory>

#include "sqlcore/backup_routine.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/worker_thread.h"

namespace SQLite {

// Owned by the connection state; freeing it stops the thread and takes the routine down.
class CBackupEngine {
public:
    CBackupEngine(std::shared_ptr<IWorkerThread> worker, std::shared_ptr<CJobBackupRoutine> routine, void* db);
    ~CBackupEngine();
    CBackupEngine(const CBackupEngine&) = delete;
    CBackupEngine& operator=(const CBackupEngine&) = delete;
private:
    std::shared_ptr<IWorkerThread> m_worker;
    std::shared_ptr<CJobBackupRoutine> m_routine;
    void* m_db;
};

// Starts an engine for the connection's open database into `slot` (the caller holds the
// connection state lock). True without an engine when backups are switched off.
bool backup_engine_start(const CDbConnection& connection, void* callback, std::shared_ptr<CBackupEngine>& slot);

} // namespace SQLite
