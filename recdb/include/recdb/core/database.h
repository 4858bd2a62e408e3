// The record database of one job: its SQLite connection, opened on first use.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <boost/weak_ptr.hpp>

#include "baseutil/zul_string.h"
#include "recdb/core/database_lock.h"
#include "recdb/core/record_set.h"
#include "recdb/core/transaction.h"

struct sqlite3;

namespace zul::dbsdk {

class IDatabase {
public:
    virtual ~IDatabase() = default;
    virtual void close() = 0;
    virtual bool closeAndDelete() = 0;
    virtual bool isOpen() const = 0;
    virtual sqlite3* getHandle() = 0;
    virtual void rethrow() = 0;
    // Nested in the innermost active transaction of this database.
    virtual Transaction beginTransaction(ITransactionObserver* observer) = 0;
};

class SqliteDatabase : public IDatabase {
public:
    // Waits this long for a lock another connection to the file holds.
    static constexpr int kBusyTimeoutMs = 5000;

    // Touches nothing yet: the first statement opens (and, with `create`, sets up) it.
    SqliteDatabase(const zul_text::CZulString& name, bool create);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void close() override;
    bool closeAndDelete() override;
    bool isOpen() const override;
    sqlite3* getHandle() override;
    [[noreturn]] void rethrow() override;
    Transaction beginTransaction(ITransactionObserver* observer) override;
    Transaction beginTransaction() { return beginTransaction(nullptr); }

    // UTF-8 SQL, one or more statements.
    void execute(const zul_text::CZulStringA& sql);
    // The caller owns the record set.
    SqliteTable* prepare(const zul_text::CZulString& sql);
    int64_t lastInsertRowId();
    bool tableExists(const zul_text::CZulString& name);
    bool indexExists(const zul_text::CZulString& name);
    bool hasTinSurfaceLod();
    void updateTinPointIndex();

    const zul_text::CZulString& getName() const { return m_name; }
    bool getCreateFlag() const { return m_create; }
    // Held by an outermost transaction from begin to end, and around every statement
    // whose change count or row id is read.
    DatabaseLock& getLock() { return m_lock; }

private:
    friend class SqliteTransaction;

    sqlite3* openDatabase();
    // Runs the script on the open connection without taking the lock: for the savepoint
    // statements of a transaction tree, which holds it already.
    void runScript(const zul_text::CZulStringA& sql);
    bool objectExists(const wchar_t* type, const zul_text::CZulString& name);
    boost::weak_ptr<ITransaction> getCurrentTransaction();
    void setCurrentTransaction(boost::weak_ptr<ITransaction> transaction);

    DatabaseLock m_lock;
    zul_text::CZulString m_name;
    // Set and cleared under the lock; read without it, so readers need not wait for a
    // transaction of another thread.
    std::atomic<sqlite3*> m_connection{nullptr};
    // The connection being set up: other threads see it only once it is ready.
    sqlite3* m_opening = nullptr;
    bool m_create;
    std::mutex m_currentMutex; // guards m_currentTransaction
    boost::weak_ptr<ITransaction> m_currentTransaction;
};

} // namespace zul::dbsdk
