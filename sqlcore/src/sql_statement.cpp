// Prepared statements over the statement store's result objects.
#include "sqlcore/sql_statement.h"

#include <sqlite3.h>

#include <atomic>
#include <cwchar>
#include <string>

#include "baseutil/zul_trace.h"
#include "db_pin.h"
#include "sql_result_direct.h"

namespace SQLite {

using Text = zul_text::CZulStringT<wchar_t>;

namespace {
const char* const kSource = "sql_statement";
const wchar_t* const kBroken = L"ASSERTION BROKEN";
std::atomic<int> g_queryCounter{0};

const wchar_t* error_name(int code) {
    switch (code) {
    case 1: return L"SQLITE_ERROR";
    case 5: return L"SQLITE_BUSY";
    case 17: return L"SQLITE_SCHEMA";
    case 19: return L"SQLITE_CONSTRAINT";
    case 21: return L"SQLITE_MISUSE";
    default: return nullptr;
    }
}
} // namespace

CSqlStatementBase::CSqlStatementBase(CDbConnection& connection) : m_connection(&connection) {}

CSqlStatementBase::CallPin::CallPin(const CSqlStatementBase& statement) {
    const uint64_t epoch = db_pin_epoch();
    if (statement.m_pinMutex && statement.m_pinEpoch == epoch) {
        sqlite3_mutex_enter(statement.m_pinMutex);
        // A close that ran before the mutex was taken has moved the count on.
        if (db_pin_epoch() == epoch) {
            m_mutex = statement.m_pinMutex;
            m_own = true;
            return;
        }
        sqlite3_mutex_leave(statement.m_pinMutex);
    }
    statement.m_pinMutex = nullptr;
    if (!statement.m_connection) return;
    m_handle.emplace(statement.m_connection->Pin_DB_Handle());
    if (!*m_handle || !statement.m_direct) return;
    auto* own = static_cast<sqlite3_mutex*>(sql_result_mutex(*statement.m_direct));
    if (own && sqlite3_db_mutex(static_cast<sqlite3*>(static_cast<void*>(*m_handle))) == own) {
        m_own = true;
        statement.m_pinMutex = own;
        statement.m_pinEpoch = epoch;
    }
}

CSqlStatementBase::CallPin::~CallPin() {
    if (m_mutex) sqlite3_mutex_leave(m_mutex);
}

CSqlStatementBase::~CSqlStatementBase() { closeAndClean(); }

void CSqlStatementBase::report(int line, const wchar_t* text, bool trace) const {
    if (m_connection) m_connection->reportError(kSource, line, text);
    if (trace) zul_AssertFailed(kSource, line, L"");
}

Text CSqlStatementBase::errorText(int* code) const {
    Text text(L"SQLITE error: ");
    if (code) *code = 0;
    if (!m_result) return text;
    sql_scalar_val e = m_result->getLastError();
    if (e.type != sql_val_error) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return text;
    }
    if (code) *code = e.value.error.code;
    if (e.value.error.info) {
        const wchar_t* name = error_name(e.value.error.code);
        if (!name) {
            report(__LINE__, kBroken);
            name = L"";
        }
        text += name;
        text += L", *";
        text += e.value.error.info->text;
        text += L"*";
    }
    return text;
}

isql_statement* prepare_sql(const CDbConnection& connection, const wchar_t* sql, int length) {
    if (!sql) zul_AssertFailed(kSource, __LINE__, L"");
    db_handle h = connection.Pin_DB_Handle();
    if (!h) return nullptr;
    // The registry takes the text up to its terminator: a shorter length gets its own copy.
    std::wstring part;
    if (sql && length >= 0) {
        part.assign(sql, wcsnlen(sql, static_cast<size_t>(length)));
        sql = part.c_str();
    }
    isql_statement* statement = nullptr;
    if (!sql || !DbRegistMan(DBREG_PREPARE, static_cast<void*>(h), const_cast<wchar_t*>(sql), &statement) ||
        !statement) {
        Text msg;
        msg.Format(L"Error: ON SQL-PREPARE(%s)\n", sql ? sql : L"");
        connection.reportError(kSource, __LINE__, msg.c_str());
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    return statement;
}

bool CSqlStatementBase::prepare(const Text& sql) {
    ++m_rowSerial;
    m_queryNumber = ++g_queryCounter;
    m_stepEnd = -1;
    closeAndClean();
    m_pinMutex = nullptr;
    if (m_result) zul_AssertFailed(kSource, __LINE__, L"");
    if (!m_connection) return false;
    isql_statement* statement = prepare_sql(*m_connection, sql.c_str(), -1);
    if (!statement) return false;
    isql_result* r = FromStatement(statement);
    if (!r) {
        statement->release(false);
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    m_result.reset(r);
    m_direct = sql_result_state_of(r);
    m_stepEnd = 0;
    return true;
}

Text CSqlStatementBase::getSqlText() const {
    if (!m_result) return Text();
    const wchar_t* t = m_result->getSqlText();
    return Text(t ? t : L"");
}

int CSqlStatementBase::getNumOfParams() const {
    if (!m_result) {
        report(__LINE__, kBroken);
        return 0;
    }
    return m_result->getNumOfParams();
}

bool CSqlStatementBase::bindScalar(int index, const sql_scalar_val& value) {
    if (!m_result) {
        report(__LINE__, kBroken);
        return false;
    }
    // Binding resets a stepped statement; the result refuses an index out of range itself.
    m_stepEnd = -1;
    ++m_rowSerial;
    bool ok =
        index >= 0 && (m_direct ? sql_result_bind(*m_direct, index, value) : m_result->bindParameter(index, value));
    if (!ok) report(__LINE__, kBroken);
    else m_stepEnd = 0; // a bound statement is at its start, without error
    return ok;
}

bool CSqlStatementBase::bindParameter(int index, const Text& value) {
    return bindScalar(index, sql_scalar_val(value.c_str()));
}
bool CSqlStatementBase::bindParameter(int index, double value) { return bindScalar(index, sql_scalar_val(value)); }
bool CSqlStatementBase::bindParameter(int index, int value) {
    return bindScalar(index, sql_scalar_val(static_cast<int64_t>(value)));
}
bool CSqlStatementBase::bindParameterNull(int index) { return bindScalar(index, sql_scalar_val()); }

bool CSqlStatementBase::bindParameter(int index, const BlobDataAdapter& value) {
    if (value.size() <= 0 || !value.data()) return bindParameterNull(index);
    return bindScalar(index, sql_scalar_val(static_cast<int32_t>(value.size()), value.data()));
}

bool CSqlStatementBase::bindParameter(int index, const DbCommonTypes::CFieldValue& value) {
    if (value.isNull()) return bindParameterNull(index);
    switch (value.getType()) {
    case DbCommonTypes::eInteger: {
        int64_t v = value.getInt64();
        if (v < INT32_MIN || v > INT32_MAX) return bindScalar(index, sql_scalar_val(v));
        return bindParameter(index, static_cast<int>(v));
    }
    case DbCommonTypes::eDouble: return bindParameter(index, value.getDouble());
    case DbCommonTypes::eString: return bindParameter(index, value.getString());
    case DbCommonTypes::eBlob: return bindParameter(index, value.getBlob());
    case DbCommonTypes::eNull: return bindParameterNull(index);
    default: report(__LINE__, kBroken); return false;
    }
}

bool CSqlStatementBase::doStep(bool& hasRow) {
    CallPin pin(*this);
    return stepPinned(hasRow, &pin);
}

sql_scalar_val CSqlStatementBase::resultField(int column) const {
    if (m_direct) return sql_result_field(*m_direct, column);
    return m_result ? m_result->getFieldValue(column) : sql_scalar_val();
}

bool CSqlStatementBase::stepPinned(bool& hasRow, const CallPin* pin) {
    ++m_rowSerial;
    const int before = m_stepEnd;
    m_stepEnd = -1;
    if (!m_result) {
        report(__LINE__, kBroken);
        return false;
    }
    int answer = m_direct ? sql_result_fetch(*m_direct, pin && pin->holdsOwn()) : m_result->fetchRow();
    if (answer == 0 || answer == 1) {
        // Both clear the error; the end sets the end flag, a row leaves it as it was.
        hasRow = answer == 0;
        m_stepEnd = answer == 1 ? 1 : before;
        return true;
    }
    if (!m_result->hasError()) zul_AssertFailed(kSource, __LINE__, L"");
    Text text = errorText(nullptr);
    report(__LINE__, text.c_str());
    return false;
}

void CSqlStatementBase::close() {
    m_stepEnd = -1;
    ++m_rowSerial;
    if (!m_result) return;
    CallPin pin(*this);
    if (m_result->reset(false)) {
        m_stepEnd = 0;
        return;
    }
    int code = 0;
    Text text = errorText(&code);
    report(__LINE__, text.c_str(), code != 19);
}

void CSqlStatementBase::closeAndClean() {
    if (!m_result) return;
    close();
    ++m_rowSerial;
    m_pinMutex = nullptr;
    m_direct.reset();
    m_result.reset();
}

bool CSqlDirect::execute(const Text& sql) {
    CSqlStatementBase statement(m_connection);
    bool ok = statement.prepare(sql);
    if (ok) {
        bool hasRow = false;
        ok = statement.doStep(hasRow);
    }
    statement.closeAndClean();
    return ok;
}

} // namespace SQLite
