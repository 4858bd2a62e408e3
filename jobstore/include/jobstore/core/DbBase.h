// The database base layer of the job stores: parameter binding, prepared statements,
// select statements and cursors, the SQL builders with their condition trees, and the
// transaction guards. Every per-table store is built on these.
//
// Builder text operands are fixed table and column names of the program; values from
// outside always go through bound parameters.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "sqlcore/db_base/DbCommonTypes.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_statement.h"

class VeltraJob;

namespace zul_job {
using zul_text::CZulString;

// ---- Parameter binding (numbers are 0-based) ----
class IDbParams {
public:
    virtual ~IDbParams() = default;
    virtual bool bindNull(int number) = 0;
    virtual bool bindBlob(int number, const BlobDataAdapter& value) = 0;
    virtual bool bindText(int number, const CZulString& value) = 0;
    virtual bool bindDouble(int number, double value) = 0;
    virtual bool bindInt(int number, int value) = 0;
};

class IDbStatement : public IDbParams {
public:
    virtual bool isPrepared() = 0;
    virtual bool prepare(const CZulString& sql) = 0;
    virtual bool step() = 0;
};

// A statement over the SQL layer's prepared statement; `step` resets the previous run first.
class CDbStatement : public IDbStatement {
public:
    explicit CDbStatement(SQLite::CDbConnection& connection) : m_statement(connection) {}
    bool bindNull(int number) override { return m_statement.bindParameterNull(number); }
    bool bindBlob(int number, const BlobDataAdapter& value) override {
        return m_statement.bindParameter(number, value);
    }
    bool bindText(int number, const CZulString& value) override { return m_statement.bindParameter(number, value); }
    bool bindDouble(int number, double value) override { return m_statement.bindParameter(number, value); }
    bool bindInt(int number, int value) override { return m_statement.bindParameter(number, value); }
    bool isPrepared() override { return m_statement.isPrepared(); }
    bool prepare(const CZulString& sql) override { return m_statement.prepare(sql); }
    bool step() override;
    SQLite::CSqlStatementBase& base() { return m_statement; }

private:
    SQLite::CSqlStatementBase m_statement;
};

// Binds one field value by its type (NULL, int, double, text, blob).
bool BindFieldValue(const DbCommonTypes::CFieldValue& value, int number, IDbParams& params);

// ---- Builders ----
// Joins names with "," applying a prefix and suffix to each.
CZulString BuildColumnList(const std::vector<CZulString>& columns, const wchar_t* prefix = L"",
                           const wchar_t* suffix = L"");
CZulString& BuildSelectSql(CZulString& out, const CZulString& selectList, const CZulString& table,
                           const CZulString& where, const CZulString& orderList, bool distinct, int limit, int offset);
CZulString& BuildCountSql(CZulString& out, const CZulString& table, const CZulString& where);
// Conflict mode 1 "OR REPLACE", 2 "OR IGNORE", otherwise a plain INSERT.
CZulString& BuildInsertSql(CZulString& out, const CZulString& table, const CZulString& insertList, int columnCount,
                           const int& conflictMode);
CZulString& BuildUpdateSql(CZulString& out, const CZulString& table, const CZulString& assignmentList,
                           const CZulString& where);
CZulString& BuildDeleteSql(CZulString& out, const CZulString& table, const CZulString& where);

// ---- Condition trees ----
class CDbCondition;
using CDbConditionPtr = std::shared_ptr<CDbCondition>;

// An operand: a column, a parameter "?", an integer constant, a fixed text or nothing.
struct CDbOperand {
    enum EKind { Empty, Column, Param, IntConst, Text, Node };
    EKind kind = Empty;
    CZulString text;
    int value = 0;
    CDbConditionPtr node;

    static CDbOperand column(const CZulString& name) { return {Column, name, 0, nullptr}; }
    static CDbOperand param() { return {Param, CZulString(), 0, nullptr}; }
    static CDbOperand constant(int v) { return {IntConst, CZulString(), v, nullptr}; }
    static CDbOperand fixedText(const CZulString& t) { return {Text, t, 0, nullptr}; }
    static CDbOperand sub(const CDbConditionPtr& n) { return {Node, CZulString(), 0, n}; }
    static CDbOperand empty() { return {}; }
    int paramCount() const;
};

class CDbCondition {
public:
    enum EKind { Equals, NotEqual, Greater, NotLike, Between, IsNull, NotNull, And, Or };

    CDbCondition(EKind kind, CDbOperand a, CDbOperand b = {}, CDbOperand c = {});
    static CDbConditionPtr equals(const CZulString& column) {
        return std::make_shared<CDbCondition>(Equals, CDbOperand::column(column), CDbOperand::param());
    }

    // Points the tree at the statement it binds into, with the count of the statement's
    // own placeholders before the WHERE text.
    void attach(IDbParams* params, int base);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    int paramCount() const;
    CZulString& render(CZulString& out) const;
    CZulString render() const {
        CZulString s;
        return render(s);
    }

    bool bindNull(int number);
    bool bind(int number, int value);
    bool bind(int number, double value);
    bool bind(int number, const CZulString& value);
    bool bind(int number, const BlobDataAdapter& value);

private:
    template <class F>
    bool bindWith(int number, F&& leaf);
    CZulString renderOperand(const CDbOperand& o) const;

    EKind m_kind;
    CDbOperand m_ops[3];
    IDbParams* m_params = nullptr;
    int m_base = 0;
    bool m_enabled = true;
};

// ---- Row description of a table: the key column first ----
struct CDbTableDef {
    CZulString table;
    std::vector<CZulString> columns;
    bool insertKey = true; // false when the database assigns the key
};

// ---- Non-select statements ----
class CDbQuery {
public:
    explicit CDbQuery(SQLite::CDbConnection& connection);
    virtual ~CDbQuery() = default;
    virtual CZulString& getSqlText(CZulString& out) const = 0;

    bool isPrepared();
    bool prepare();
    bool execute();
    bool executeWithId(int id);
    bool insertRow(const DbCommonTypes::CFieldValues& row, int* newRowId);
    // Binds the assigned columns (`assigned` lists their row indexes), then the id.
    bool updateRowById(const DbCommonTypes::CFieldValues& row, const std::vector<int>& assigned, int id);
    bool deleteById(int id);
    IDbStatement* statement() { return m_interface; }
    CDbCondition* condition() { return m_condition.get(); }

protected:
    void setCondition(const CDbConditionPtr& condition, int base);

    IDbStatement* m_interface;
    CDbStatement m_statement;
    SQLite::CDbConnection* m_connection;
    CDbConditionPtr m_condition;
};

// A query whose text is fixed at construction (built by the builders above).
class CDbTextQuery : public CDbQuery {
public:
    CDbTextQuery(SQLite::CDbConnection& connection, const CZulString& sql, const CDbConditionPtr& condition = nullptr,
                 int base = 0);
    CZulString& getSqlText(CZulString& out) const override {
        out = m_sql;
        return out;
    }

private:
    CZulString m_sql;
};

// Insert, update-by-key and delete-by-key statements of one table.
std::unique_ptr<CDbTextQuery> MakeInsertQuery(SQLite::CDbConnection& c, const CDbTableDef& def, int conflictMode = 0);
std::unique_ptr<CDbTextQuery> MakeDeleteByKeyQuery(SQLite::CDbConnection& c, const CDbTableDef& def);
std::unique_ptr<CDbTextQuery> MakeUpdateByKeyQuery(SQLite::CDbConnection& c, const CDbTableDef& def);

// ---- Select statement with a condition ----
class CDbSelectStatement : public IDbParams {
public:
    CDbSelectStatement(SQLite::CDbConnection& connection, const CDbConditionPtr& condition = nullptr);
    bool bindNull(int number) override { return m_itr.bindParameterNull(number); }
    bool bindBlob(int number, const BlobDataAdapter& value) override;
    bool bindText(int number, const CZulString& value) override { return m_itr.bindParameter(number, value); }
    bool bindDouble(int number, double value) override { return m_itr.bindParameter(number, value); }
    bool bindInt(int number, int value) override { return m_itr.bindParameter(number, value); }

    bool isPrepared() const { return m_itr.isPrepared(); }
    bool prepare(const CZulString& sql);
    bool bindId(int id);
    bool bindName(const CZulString& name);
    // Whether a row matches; loads it into `row` when given. Leaves the iterator closed.
    bool fetchOne(DbCommonTypes::CFieldValues* row);
    int countRows();
    int countAll(const CZulString& table);
    bool readIntColumn(int& value, int column, bool* isNull);
    SQLite::CSqlSelectFoItr& iterator() { return m_itr; }
    CDbCondition* condition() { return m_condition.get(); }

private:
    SQLite::CSqlSelectFoItr m_itr;
    CDbConditionPtr m_condition;
};

// The key-read select of a table: all columns where the key equals one parameter.
CZulString& BuildReadByKeySql(CZulString& out, const CDbTableDef& def);

// ---- Select cursor base ----
class IDbSelectItr {
public:
    virtual ~IDbSelectItr() = default;
};

class CDbSelectItr : public IDbSelectItr {
public:
    CDbSelectItr(SQLite::CDbConnection& connection, bool distinct, bool ascending, int limit, int offset,
                 const CDbConditionPtr& condition = nullptr);
    virtual bool isOpen() const;
    virtual bool open();
    virtual void close();
    virtual bool moveToNext();
    virtual bool isEof() const;
    virtual CZulString& getSqlText(CZulString& out) const = 0;

    bool prepare();
    bool ensurePrepared();
    bool openForId(int id);
    CDbSelectStatement& statement() { return m_statement; }

protected:
    bool m_distinct;
    bool m_ascending;
    int m_limit;
    int m_offset;
    CDbSelectStatement m_statement;
};

// A cursor over a table described by a row description, with an optional condition.
class CDbTableCursor : public CDbSelectItr {
public:
    CDbTableCursor(SQLite::CDbConnection& connection, const CDbTableDef& def, const CDbConditionPtr& condition,
                   bool distinct = false, bool ascending = true, int limit = -1, int offset = 0);
    CZulString& getSqlText(CZulString& out) const override;
    CDbCondition* condition() { return m_condition.get(); }

private:
    CDbTableDef m_def;
    CDbConditionPtr m_condition;
};

// Owns one select query and remembers whether its current row is loaded.
class CDbCursor {
public:
    CDbCursor() = default;
    virtual ~CDbCursor() { close(); }
    CDbCursor(const CDbCursor&) = delete;
    CDbCursor& operator=(const CDbCursor&) = delete;
    virtual void closeQuery();
    virtual bool moveToNext();
    virtual bool isEof() const;
    // Loads the current row into the derived cursor's record.
    virtual bool loadRow() { return false; }

    bool isOpen() const { return m_query && m_query->isOpen(); }
    void close();
    // Takes ownership; an owned previous query goes back through `previous`, or is deleted.
    void setQuery(CDbSelectItr* query, CDbSelectItr** previous);
    bool ensureCurrentRow();
    CDbSelectItr* query() const { return m_query.get(); }

protected:
    std::unique_ptr<CDbSelectItr> m_query;
    bool m_hasRow = false;
};

} // namespace zul_job

// ---- Transaction guards over a job ----
// Made right after the job's beginTransaction, with whether that begin succeeded.
class CDbTransactionGuard {
public:
    CDbTransactionGuard(VeltraJob* job, bool began) : m_job(job), m_finished(!began) {}
    ~CDbTransactionGuard() { rollback(); }
    CDbTransactionGuard(const CDbTransactionGuard&) = delete;
    CDbTransactionGuard& operator=(const CDbTransactionGuard&) = delete;
    // False when the begin had failed or the guard already ended: nothing was committed.
    bool commit();
    void rollback();

private:
    VeltraJob* m_job;
    bool m_finished;
};

class CDbScopedTransaction {
public:
    explicit CDbScopedTransaction(VeltraJob* job);
    ~CDbScopedTransaction();
    CDbScopedTransaction(const CDbScopedTransaction&) = delete;
    CDbScopedTransaction& operator=(const CDbScopedTransaction&) = delete;
    bool began() const { return m_began; }
    bool done = false;

private:
    VeltraJob* m_job;
    bool m_began = false;
};
