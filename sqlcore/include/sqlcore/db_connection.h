// A connection to one database file: opening, nested transactions with listeners,
// table queries and scripts.
#pragma once

#include <boost/shared_ptr.hpp>

#include "baseutil/zul_string.h"
#include "sqlcore/db_regist.h"

struct sqlite3;

namespace DbAux {

class ITransactionListener {
public:
    virtual ~ITransactionListener() = default;
    virtual void onConnectionChanged(int oldDescriptor, int newDescriptor) = 0;
    virtual void onTransactionBegin(int descriptor, int level) = 0;
    virtual void onBeforeCommit(int descriptor, int level, unsigned changes) = 0;
    virtual void onAfterCommit(int descriptor, int level, unsigned changes) = 0;
    virtual void onBeforeRollback(int descriptor, int level, unsigned changes) = 0;
    virtual void onAfterRollback(int descriptor, int level, unsigned changes) = 0;
};

} // namespace DbAux

namespace SQLite {

class ISqlLogger {
public:
    virtual void logPrepare(int queryNumber, const wchar_t* sql) = 0;
    virtual void logCleanup(int queryNumber, const wchar_t* sql) = 0;
    virtual void logParameter(int queryNumber, int paramIndex, const wchar_t* value) = 0;
    virtual void logFieldValue(int queryNumber, int fieldIndex, const wchar_t* value) = 0;
    virtual void logExecute(const wchar_t* sql) = 0;
    virtual void logWarning(const wchar_t* text) = 0;
    virtual void logError(const char* sourceFile, int line, const wchar_t* text) = 0;
protected:
    ~ISqlLogger() = default;
};

class CDbConnectionState;

class CDbConnection {
public:
    CDbConnection();
    CDbConnection(const CDbConnection& other);
    CDbConnection& operator=(const CDbConnection& other);
    virtual ~CDbConnection();
    // The backup engine: a thread that keeps dated backups of the open database.
    virtual void BackupEngine_SetCallBack(void* callback);
    virtual bool BackupEngine_Start();
    virtual void BackupEngine_Stop();

    bool open(const wchar_t* path, bool startBackupEngine, bool checkIntegrity);
    // The next opens keep the file's journal mode, so a file the caller still refuses keeps
    // its bytes; enableWriteAheadLog switches the open file once it is accepted.
    void deferWriteAheadLog(bool defer);
    bool enableWriteAheadLog();
    void close();
    bool isOpen() const;
    db_handle Pin_DB_Handle() const;

    bool transaction_begin();
    bool transaction_commit();
    bool transaction_rollback();
    int transaction_level() const;
    bool isInTransaction() const;

    int setTransactionListener(boost::shared_ptr<DbAux::ITransactionListener> listener);
    boost::shared_ptr<DbAux::ITransactionListener> removeTransactionListener(int id);
    boost::shared_ptr<void> FreezeTransactionListeners();
    void setSqlLogger(ISqlLogger* logger);

    zul_text::CZulStringT<wchar_t> getLastError();
    int getLastCreatedRowId() const;
    // Table names are quoted as identifiers; `where` must be the program's own text,
    // never outside input (values belong in bound parameters).
    int obtainMaxRowIdInTable(const wchar_t* table);
    int countRowsInTable(const wchar_t* table, const wchar_t* where);
    bool checkIfHasRows(const wchar_t* table, const wchar_t* where);
    bool executeSqlScript(const char* script);
    bool executeSqlFile(const zul_text::CZulStringT<wchar_t>& path);
    bool execute_query(const zul_text::CZulStringT<wchar_t>& sql);

    // "*** ERROR in %s(%d): %S" to the logger and the program log.
    void reportError(const char* sourceFile, int line, const wchar_t* text) const;

private:
    bool transactionEnd(bool commit);
    boost::shared_ptr<CDbConnectionState> m_state;
};

// 1 when the table exists (name compared without case), 0 when not, -1 on failure.
int check_table_exist(const CDbConnection& connection, const wchar_t* name, bool temporary);

// A name as a bracket-free SQL identifier: "name" with inner quotes doubled.
zul_text::CZulStringT<wchar_t> quote_identifier(const wchar_t* name);

} // namespace SQLite
