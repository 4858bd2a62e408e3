#include "jobstore/serializer/DbFieldsStore.h"

#include <cstring>

#include "baseutil/zul_trace.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_statement.h"

namespace {
constexpr const char* kSource = "DbFieldsStore";
constexpr const wchar_t* kSelectSql =
    L"SELECT \"FieldId\", \"FieldType\", \"binaryValue\" FROM \"tblJobPrimOpts\" WHERE (\"FieldId\")=(?)";
constexpr const wchar_t* kInsertSql =
    L"INSERT INTO \"tblJobPrimOpts\" (\"FieldId\", \"FieldType\", \"binaryValue\") VALUES (?, ?, ?)";
constexpr const wchar_t* kDeleteSql = L"DELETE FROM \"tblJobPrimOpts\" WHERE (\"FieldId\")=(?)";
} // namespace

struct DbFieldsStore::Statements {
    explicit Statements(SQLite::CDbConnection& c) : select(c), insert(c), remove(c) {}
    SQLite::CSqlSelectFoItr select;
    SQLite::CSqlStatementBase insert;
    SQLite::CSqlStatementBase remove;
    bool prepared = false;
};

DbFieldsStore::DbFieldsStore(SQLite::CDbConnection& connection) : m_connection(&connection) {}

DbFieldsStore::~DbFieldsStore() = default;

bool DbFieldsStore::begin() { return m_connection->transaction_begin(); }
bool DbFieldsStore::commit() { return m_connection->transaction_commit(); }
void DbFieldsStore::rollback() { m_connection->transaction_rollback(); }

DbFieldsStore::Statements* DbFieldsStore::statements() {
    if (!m_statements) m_statements = std::make_unique<Statements>(*m_connection);
    if (!m_statements->prepared) {
        if (!m_statements->select.prepare(kSelectSql) || !m_statements->insert.prepare(kInsertSql) ||
            !m_statements->remove.prepare(kDeleteSql)) {
            zul_AssertFailed(kSource, __LINE__, L"statements of tblJobPrimOpts cannot be prepared");
            m_statements.reset();
            return nullptr;
        }
        m_statements->prepared = true;
    }
    return m_statements.get();
}

bool DbFieldsStore::selectRow(int id, bool& found) {
    found = false;
    Statements* s = statements();
    if (!s) return false;
    if (!s->select.bindParameter(0, id) || !s->select.open()) {
        s->select.close();
        return false;
    }
    found = !s->select.isEof();
    if (!found) s->select.close();
    return true;
}

bool DbFieldsStore::readSelectedRow(int& type, const void*& data, int& size) {
    Statements* s = m_statements.get();
    BlobDataAdapter value;
    const bool ok = s->select.getFieldValue(type, 1) && s->select.getFieldValue(value, 2);
    data = value.data();
    size = value.size();
    return ok;
}

bool DbFieldsStore::hasField(int id) {
    bool found = false;
    if (!selectRow(id, found)) return false;
    if (found) m_statements->select.close();
    return found;
}

bool DbFieldsStore::putRaw(int id, int type, const void* data, int size) {
    if (size < 0 || (size > 0 && !data)) return false;
    Statements* s = statements();
    if (!s) return false;
    bool hasRow = false;
    bool ok = s->remove.bindParameter(0, id) && s->remove.doStep(hasRow);
    s->remove.close();
    if (ok) {
        ok = s->insert.bindParameter(0, id) && s->insert.bindParameter(1, type) &&
             s->insert.bindParameter(2, BlobDataAdapter(size > 0 ? data : "", size)) && s->insert.doStep(hasRow);
        s->insert.close();
    }
    return ok;
}

bool DbFieldsStore::getRaw(int id, int& type, std::vector<uint8_t>& bytes) {
    bool found = false;
    if (!selectRow(id, found) || !found) {
        zul_AssertFailed(kSource, __LINE__, L"field row cannot be read");
        return false;
    }
    int t = 0, size = 0;
    const void* data = nullptr;
    const bool ok = readSelectedRow(t, data, size);
    if (ok) {
        type = t;
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.assign(p, p + (size > 0 && p ? size : 0));
    }
    m_statements->select.close();
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"field row cannot be read");
    return ok;
}

bool DbFieldsStore::getRaw(int id, int capacity, int& type, void* buffer, int& size) {
    std::vector<uint8_t> bytes;
    int t = 0;
    if (!getRaw(id, t, bytes)) return false;
    const int length = static_cast<int>(bytes.size());
    if (length > capacity) return onValueTooLarge(id, length, capacity);
    type = t;
    if (length > 0) std::memcpy(buffer, bytes.data(), bytes.size());
    size = length;
    return true;
}
