// Prepared statements on a connection, and running one statement directly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "baseutil/zul_string.h"
#include "sqlcore/db_base/DbCommonTypes.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/statement_store.h"

struct sql_result_state_t;
struct sqlite3_mutex;

namespace SQLite {

class CSqlStatementBase {
public:
    explicit CSqlStatementBase(CDbConnection& connection);
    CSqlStatementBase(const CSqlStatementBase&) = delete;
    CSqlStatementBase& operator=(const CSqlStatementBase&) = delete;
    virtual ~CSqlStatementBase();
    // Resets the statement for another run; bindings stay.
    virtual void close();

    bool prepare(const zul_text::CZulStringT<wchar_t>& sql);
    bool isPrepared() const { return m_result != nullptr; }
    zul_text::CZulStringT<wchar_t> getSqlText() const;
    int getNumOfParams() const;
    // Parameter indexes count from 0.
    bool bindParameter(int index, const zul_text::CZulStringT<wchar_t>& value);
    bool bindParameter(int index, double value);
    bool bindParameter(int index, int value);
    bool bindParameter(int index, const BlobDataAdapter& value);
    bool bindParameter(int index, const DbCommonTypes::CFieldValue& value);
    bool bindParameterNull(int index);
    bool doStep(bool& hasRow);
    void closeAndClean();
    int getQueryNumber() const { return m_queryNumber; }

protected:
    // Pins the connection's database for one call, as Pin_DB_Handle does: the engine
    // mutex is held until the pin goes. The statement remembers the pin of its own
    // database and takes the mutex again without the connection's state lock and the
    // registry while no connection has been closed, opened or replaced since.
    class CallPin {
    public:
        explicit CallPin(const CSqlStatementBase& statement);
        ~CallPin();
        CallPin(const CallPin&) = delete;
        CallPin& operator=(const CallPin&) = delete;
        // True when the engine mutex of the statement's own database is held.
        bool holdsOwn() const { return m_own; }
    private:
        sqlite3_mutex* m_mutex = nullptr; // entered directly, left by the destructor
        std::optional<db_handle> m_handle; // or the connection's pin, made only then
        bool m_own = false;
    };

    bool bindScalar(int index, const sql_scalar_val& value);
    // doStep for a caller that already pins the database.
    bool stepPinned(bool& hasRow, const CallPin* pin = nullptr);
    // The current row's value of a column, straight from the result's state.
    sql_scalar_val resultField(int column) const;
    // What the result's end test answers, as the last prepare, reset, bind or step left it:
    // 1 at the end, 0 not at the end and without error, -1 unknown (ask the result).
    int stepEnd() const { return m_stepEnd; }
    // The "SQLITE error: ..." text of the result's last error; code set to its engine code.
    zul_text::CZulStringT<wchar_t> errorText(int* code) const;
    void report(int line, const wchar_t* text, bool trace = true) const;

    release_ptr<isql_result> m_result;
    // The result's state, held while m_result lives; its engine statement keeps the
    // connection's memory, and so the remembered mutex, valid.
    std::shared_ptr<sql_result_state_t> m_direct;
    mutable sqlite3_mutex* m_pinMutex = nullptr;
    mutable uint64_t m_pinEpoch = 0;
    CDbConnection* m_connection = nullptr;
    int m_queryNumber = 0;
    int m_stepEnd = -1;
    // Moves on with every call that can change the engine's current row.
    uint64_t m_rowSerial = 0;
};

isql_statement* prepare_sql(const CDbConnection& connection, const wchar_t* sql, int length);

class CSqlDirect {
public:
    explicit CSqlDirect(CDbConnection& connection) : m_connection(connection) {}
    virtual ~CSqlDirect() = default;
    bool execute(const zul_text::CZulStringT<wchar_t>& sql);
private:
    CDbConnection& m_connection;
};

} // namespace SQLite
