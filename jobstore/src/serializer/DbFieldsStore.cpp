#include "jobstore/serializer/DbFieldsStore.h"

#include "baseutil/zul_trace.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_statement.h"
#include "jobstore/core/DbBase.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DbFieldsStore";

const zul_job::CDbTableDef& OptionsTable() {
    static const zul_job::CDbTableDef def{L"tblJobPrimOpts", {L"FieldId", L"FieldType", L"binaryValue"}, true};
    return def;
}

// Built once per process.
const CZulString& SelectSql() {
    static const CZulString sql = [] {
        CZulString s;
        return zul_job::BuildReadByKeySql(s, OptionsTable());
    }();
    return sql;
}
} // namespace

struct DbFieldsStore::Statements {
    explicit Statements(SQLite::CDbConnection& c)
        : select(c, zul_job::CDbCondition::equals(L"FieldId")),
          insert(zul_job::MakeInsertQuery(c, OptionsTable())),
          remove(zul_job::MakeDeleteByKeyQuery(c, OptionsTable())) {}
    zul_job::CDbSelectStatement select;
    std::unique_ptr<zul_job::CDbTextQuery> insert;
    std::unique_ptr<zul_job::CDbTextQuery> remove;
    bool prepared = false;
};

DbFieldsStore::DbFieldsStore(SQLite::CDbConnection& connection) : CConnectionFieldsStore(connection) {}

DbFieldsStore::~DbFieldsStore() = default;

DbFieldsStore::Statements* DbFieldsStore::statements() {
    if (!m_statements) m_statements = std::make_unique<Statements>(*m_connection);
    if (!m_statements->prepared) {
        if (!m_statements->select.prepare(SelectSql()) || !m_statements->insert->prepare() ||
            !m_statements->remove->prepare()) {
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
    auto& itr = s->select.iterator();
    if (!s->select.bindId(id) || !itr.open()) {
        itr.close();
        return false;
    }
    found = !itr.isEof();
    if (!found) itr.close();
    return true;
}

bool DbFieldsStore::readSelectedRow(int& type, const void*& data, int& size) {
    Statements* s = m_statements.get();
    BlobDataAdapter value;
    auto& itr = s->select.iterator();
    const bool ok = itr.getFieldValue(type, 1) && itr.getFieldValue(value, 2);
    data = value.data();
    size = value.size();
    return ok;
}

bool DbFieldsStore::hasField(int id) {
    bool found = false;
    if (!selectRow(id, found)) return false;
    if (found) m_statements->select.iterator().close();
    return found;
}

bool DbFieldsStore::putRaw(int id, int type, const void* data, int size) {
    if (size < 0 || (size > 0 && !data)) return false;
    Statements* s = statements();
    if (!s) return false;
    DbCommonTypes::CFieldValues row(3);
    row[0].setInt(id);
    row[1].setInt(type);
    row[2].setBlob(BlobDataAdapter(size > 0 ? data : "", size));
    // The old row goes and the new one comes in one step, or neither happens.
    if (!m_connection->transaction_begin()) return false;
    const bool ok = s->remove->deleteById(id) && s->insert->insertRow(row, nullptr);
    if (!ok) {
        m_connection->transaction_rollback();
        return false;
    }
    return m_connection->transaction_commit();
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
    m_statements->select.iterator().close();
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"field row cannot be read");
    return ok;
}
