// The record database of one job: its SQLite connection, opened on first use.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/weak_ptr.hpp>

#include "baseutil/zul_string.h"
#include "recdb/core/database_lock.h"
#include "recdb/core/db_table.h"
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

    // The schema groups of a subject, each created (with the groups it refers to) when its
    // key table is missing, all in one transaction.
    virtual void ensureReportTables() = 0;
    virtual void ensureMediaNoteTables() = 0;
    virtual void ensurePointTables() = 0;
    virtual void ensureLayerTables() = 0;
    virtual void ensureCoordinateSystemTables() = 0;
    virtual void ensureConfigTables() = 0;
    virtual void ensureRoadTables() = 0;
    virtual void ensureObservationTables() = 0;
    virtual void ensureTapeDimensionTables() = 0;
    virtual void ensureTsSessionTables() = 0;
    virtual void ensureGnssSessionTables() = 0;
    virtual void ensureObsNoteTables() = 0;
    virtual void ensureOffsetTables() = 0;
    virtual void ensureCameraTables() = 0;
    virtual void ensureTsCameraTables() = 0;
    virtual void ensureBackgroundImageTables() = 0;
    virtual void ensureCadTables() = 0;
    virtual void ensureSymbolTables() = 0;
    virtual void ensureLineTypeTables() = 0;
    virtual void ensureCodeTables() = 0;
    virtual void ensureTsScanTables() = 0;
    virtual void ensureMissingLineTables() = 0;
    virtual void ensureLevelTables() = 0;
    virtual void ensureTextStyleTables() = 0;
    virtual void ensureAnnotationStyleTables() = 0;
    virtual void ensureTinSurfaceTables() = 0;
    virtual void ensureTinSurfaceLodTables() = 0;

    // SQL text pieces built from a descriptor; they run nothing.
    virtual CZulString selectColumnList(const DbTable& table);
    virtual CZulString insertColumnList(const DbTable& table);
    virtual CZulString insertValueList(const DbTable& table);
    // One OR-ed condition per id, -1 as IS NULL.
    virtual CZulString inCriterion(const DbField& field, const std::vector<int32_t>& ids);
    virtual CZulString whereCriteria(const DbTable& table);
    virtual CZulString valuePlaceholder(const DbField& field);
    virtual CZulString criterionPlaceholder(const DbField& field);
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

    // Statements built from descriptors; values and criteria are always bound. The free
    // criteria text may hold only names of the descriptors' columns and tables, numbers,
    // placeholders, operators and parentheses: text values go through field criteria.
    CZulString inCriterion(const DbField& field, const std::vector<int32_t>& ids) override;
    CZulString valuePlaceholder(const DbField& field) override;
    CZulString criterionPlaceholder(const DbField& field) override;
    CZulString buildSetList(const DbTable& table);
    void select(DbTable& table, const CZulString& criteria);
    void selectWhere(DbTable& table, const CZulString& extra = CZulString());
    void selectWhereIn(DbTable& table, const DbField& keyField, const std::vector<int32_t>& ids);
    void selectJoin(DbField& leftKey, DbField& rightKey, const CZulString& extra = CZulString());
    void selectJoinIn(DbField& leftKey, DbField& rightKey, DbField& filterField, const std::vector<int32_t>& ids);
    // An expected count below 0 accepts any number of changed rows.
    void insert(DbTable& table, int expected);
    void update(DbTable& table, int expected);
    void remove(DbTable& table, int expected);
    void executeWith(const CZulString& sql, DbTable* table);

    void ensureReportTables() override;
    void ensureMediaNoteTables() override;
    void ensurePointTables() override;
    void ensureLayerTables() override;
    void ensureCoordinateSystemTables() override;
    void ensureConfigTables() override;
    void ensureRoadTables() override;
    void ensureObservationTables() override;
    void ensureTapeDimensionTables() override;
    void ensureTsSessionTables() override;
    void ensureGnssSessionTables() override;
    void ensureObsNoteTables() override;
    void ensureOffsetTables() override;
    void ensureCameraTables() override;
    void ensureTsCameraTables() override;
    void ensureBackgroundImageTables() override;
    void ensureCadTables() override;
    void ensureSymbolTables() override;
    void ensureLineTypeTables() override;
    void ensureCodeTables() override;
    void ensureTsScanTables() override;
    void ensureMissingLineTables() override;
    void ensureLevelTables() override;
    void ensureTextStyleTables() override;
    void ensureAnnotationStyleTables() override;
    void ensureTinSurfaceTables() override;
    void ensureTinSurfaceLodTables() override;
    // One group, when its key table is missing; the first group created begins the
    // transaction kept in `transaction`.
    void ensureTable(int group, CZulString keyTable, const char* script, Transaction& transaction);
    void ensureTableGroup(int group, Transaction& transaction);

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
    // Runs the prepared statement bound from the table; the number of rows it changed.
    int runChange(DbTable& table, const CZulString& sql);
    void ensureGroups(std::initializer_list<int> groups);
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
