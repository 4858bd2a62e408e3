#include "baseutil/zul_trace.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_statement.h"

namespace {
constexpr const char* kSource = "DezDbxStyles";
constexpr const wchar_t* kColumns = L"SELECT [ObjId], [StyleType], [Name], [StyleData] FROM [tblStyles]";
} // namespace

struct CDbxStylesTable::Statements {
    explicit Statements(SQLite::CDbConnection& c)
        : iterate(c),
          byId(c),
          byName(c),
          exists(c),
          insert(c),
          rename(c),
          remove(c),
          fieldSelect(c),
          fieldInsert(c),
          fieldDelete(c) {}
    SQLite::CSqlSelectFoItr iterate;
    SQLite::CSqlSelectFoItr byId;
    SQLite::CSqlSelectFoItr byName;
    SQLite::CSqlSelectFoItr exists;
    SQLite::CSqlStatementBase insert;
    SQLite::CSqlStatementBase rename;
    SQLite::CSqlStatementBase remove;
    SQLite::CSqlSelectFoItr fieldSelect;
    SQLite::CSqlStatementBase fieldInsert;
    SQLite::CSqlStatementBase fieldDelete;
};

CDbxStylesTable::CDbxStylesTable(SQLite::CDbConnection& connection) : CConnectionFieldsStore(connection) {}
CDbxStylesTable::~CDbxStylesTable() = default;

CDbxStylesTable::Statements* CDbxStylesTable::statements() {
    if (m_statements) return m_statements.get();
    auto s = std::make_unique<Statements>(*m_connection);
    const zul_text::CZulString select(kColumns);
    const bool ok =
        s->iterate.prepare(select + L" ORDER BY [ObjId]") && s->byId.prepare(select + L" WHERE [ObjId] = ?") &&
        s->byName.prepare(select + L" WHERE [Name] = ? AND [StyleType] = ? ORDER BY [ObjId]") &&
        s->exists.prepare(L"SELECT [ObjId] FROM [tblStyles] WHERE [Name] = ? AND [StyleType] = ? LIMIT 1") &&
        s->insert.prepare(L"INSERT INTO [tblStyles] ([StyleType], [Name], [StyleData]) VALUES (?, ?, NULL)") &&
        s->rename.prepare(L"UPDATE [tblStyles] SET [Name] = ?, [StyleData] = NULL WHERE [ObjId] = ?") &&
        s->remove.prepare(L"DELETE FROM [tblStyles] WHERE [ObjId] = ?") &&
        s->fieldSelect.prepare(
            L"SELECT [FieldType], [binaryValue] FROM [tblStyleFields] WHERE [ObjId] = ? AND "
            L"[FieldId] = ?") &&
        s->fieldInsert.prepare(
            L"INSERT INTO [tblStyleFields] ([ObjId], [FieldId], [FieldType], [binaryValue]) "
            L"VALUES (?, ?, ?, ?)") &&
        s->fieldDelete.prepare(L"DELETE FROM [tblStyleFields] WHERE [ObjId] = ? AND [FieldId] = ?");
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, L"statements of the styles tables cannot be prepared");
        return nullptr;
    }
    m_statements = std::move(s);
    return m_statements.get();
}

bool CDbxStylesTable::loadRow(SQLite::CSqlSelectFoItr& cursor) {
    Row row;
    BlobDataAdapter blob;
    if (!cursor.getFieldValue(row.objId, 0) || !cursor.getFieldValue(row.styleType, 1) ||
        !cursor.getFieldValue(row.name, 2)) {
        zul_AssertFailed(kSource, __LINE__, L"style row cannot be read");
        return false;
    }
    if (cursor.getFieldType(3) != DbCommonTypes::eNull) {
        if (!cursor.getFieldValue(blob, 3)) {
            zul_AssertFailed(kSource, __LINE__, L"style data cannot be read");
            return false;
        }
        if (blob.size() > 0 && blob.data()) {
            const auto* p = static_cast<const uint8_t*>(blob.data());
            row.data.assign(p, p + blob.size());
            row.dataNull = false;
        }
    }
    row.valid = true;
    m_row = std::move(row);
    return true;
}

bool CDbxStylesTable::moveFirst() {
    Statements* s = statements();
    if (!s) return false;
    s->iterate.close();
    if (!s->iterate.open()) return false;
    if (s->iterate.isEof()) {
        s->iterate.close();
        return false;
    }
    return loadRow(s->iterate);
}

bool CDbxStylesTable::isIterating() const { return m_statements && m_statements->iterate.isOpen(); }

bool CDbxStylesTable::moveNext() {
    if (!isIterating()) {
        zul_AssertFailed(kSource, __LINE__, L"no open style iteration");
        return false;
    }
    Statements* s = m_statements.get();
    if (!s->iterate.moveToNext() || s->iterate.isEof()) {
        s->iterate.close();
        return false;
    }
    return loadRow(s->iterate);
}

void CDbxStylesTable::closeIteration() {
    if (m_statements) m_statements->iterate.close();
}

bool CDbxStylesTable::seekById(int objId) {
    Statements* s = statements();
    if (!s) return false;
    bool ok = s->byId.bindParameter(0, objId) && s->byId.open() && !s->byId.isEof() && loadRow(s->byId);
    s->byId.close();
    return ok;
}

bool CDbxStylesTable::seekByName(const wchar_t* name, int styleType) {
    if (!name) return false;
    Statements* s = statements();
    if (!s) return false;
    bool ok = s->byName.bindParameter(0, zul_text::CZulString(name)) && s->byName.bindParameter(1, styleType) &&
              s->byName.open() && !s->byName.isEof() && loadRow(s->byName);
    s->byName.close();
    return ok;
}

bool CDbxStylesTable::styleExists(const wchar_t* name, int styleType) {
    if (!name) return false;
    Statements* s = statements();
    if (!s) return false;
    bool ok = s->exists.bindParameter(0, zul_text::CZulString(name)) && s->exists.bindParameter(1, styleType) &&
              s->exists.open() && !s->exists.isEof();
    s->exists.close();
    return ok;
}

bool CDbxStylesTable::countKinds(int counts[14]) {
    for (int i = 0; i < 14; ++i) counts[i] = 0;
    SQLite::CSqlSelectFoItr cursor(*m_connection);
    if (!cursor.open(L"SELECT [StyleType] FROM [tblStyles] ORDER BY [ObjId]")) return false;
    for (; !cursor.isEof(); cursor.moveToNext()) {
        int type = -1;
        if (!cursor.getFieldValue(type, 0)) return false;
        if (type >= 0 && type < 14) ++counts[type];
    }
    return true;
}

bool CDbxStylesTable::currentStyleType(int& type) const {
    if (!m_row.valid) return false;
    type = m_row.styleType;
    return true;
}

bool CDbxStylesTable::currentName(zul_text::CZulString& name) const {
    if (!m_row.valid) return false;
    name = m_row.name;
    return true;
}

const std::vector<uint8_t>* CDbxStylesTable::currentStyleData() const {
    return m_row.valid && !m_row.dataNull && !m_row.data.empty() ? &m_row.data : nullptr;
}

void CDbxStylesTable::setCurrentStyleData(const std::vector<uint8_t>& bytes) {
    m_row.data = bytes;
    m_row.dataNull = bytes.empty();
}

int CDbxStylesTable::insertRow(int styleType, const zul_text::CZulString& name) {
    Statements* s = statements();
    if (!s) return 0;
    bool hasRow = false;
    const bool ok =
        s->insert.bindParameter(0, styleType) && s->insert.bindParameter(1, name) && s->insert.doStep(hasRow);
    s->insert.close();
    if (!ok) return 0;
    const int key = m_connection->getLastCreatedRowId();
    if (key <= 0) return 0;
    // The new key only; the rest of the current row is what the caller writes next.
    m_row.valid = true;
    m_row.objId = key;
    m_row.styleType = styleType;
    m_row.name = name;
    m_row.dataNull = true;
    m_row.data.clear();
    return key;
}

bool CDbxStylesTable::renameAndClearData(int objId, const zul_text::CZulString& name) {
    Statements* s = statements();
    if (!s) return false;
    bool hasRow = false;
    const bool ok = s->rename.bindParameter(0, name) && s->rename.bindParameter(1, objId) && s->rename.doStep(hasRow);
    s->rename.close();
    if (ok && m_row.valid && m_row.objId == objId) {
        m_row.name = name;
        m_row.dataNull = true;
        m_row.data.clear();
    }
    return ok;
}

bool CDbxStylesTable::deleteRow(int objId) {
    Statements* s = statements();
    if (!s) return false;
    bool hasRow = false;
    const bool ok = s->remove.bindParameter(0, objId) && s->remove.doStep(hasRow);
    s->remove.close();
    return ok;
}

bool CDbxStylesTable::commit() {
    closeIteration();
    return CConnectionFieldsStore::commit();
}

bool CDbxStylesTable::hasField(int id) {
    Statements* s = statements();
    if (!s || !m_row.valid) return false;
    const bool found = s->fieldSelect.bindParameter(0, m_row.objId) && s->fieldSelect.bindParameter(1, id) &&
                       s->fieldSelect.open() && !s->fieldSelect.isEof();
    s->fieldSelect.close();
    return found;
}

bool CDbxStylesTable::putRaw(int id, int type, const void* data, int size) {
    if (!m_row.valid || m_row.objId <= 0) {
        zul_AssertFailed(kSource, __LINE__, L"no current style row for the field");
        return false;
    }
    if (size < 0 || (size > 0 && !data)) return false;
    Statements* s = statements();
    if (!s) return false;
    bool hasRow = false;
    bool ok = s->fieldDelete.bindParameter(0, m_row.objId) && s->fieldDelete.bindParameter(1, id) &&
              s->fieldDelete.doStep(hasRow);
    s->fieldDelete.close();
    if (ok) {
        ok = s->fieldInsert.bindParameter(0, m_row.objId) && s->fieldInsert.bindParameter(1, id) &&
             s->fieldInsert.bindParameter(2, type) &&
             s->fieldInsert.bindParameter(3, BlobDataAdapter(size > 0 ? data : "", size)) &&
             s->fieldInsert.doStep(hasRow);
        s->fieldInsert.close();
    }
    return ok;
}

bool CDbxStylesTable::getRaw(int id, int& type, std::vector<uint8_t>& bytes) {
    Statements* s = statements();
    if (!s || !m_row.valid) return false;
    if (!s->fieldSelect.bindParameter(0, m_row.objId) || !s->fieldSelect.bindParameter(1, id) ||
        !s->fieldSelect.open() || s->fieldSelect.isEof()) {
        s->fieldSelect.close();
        zul_AssertFailed(kSource, __LINE__, L"style field row cannot be read");
        return false;
    }
    int t = 0;
    BlobDataAdapter value;
    bool ok = s->fieldSelect.getFieldValue(t, 0);
    if (ok && s->fieldSelect.getFieldType(1) != DbCommonTypes::eNull) ok = s->fieldSelect.getFieldValue(value, 1);
    if (ok) {
        type = t;
        const auto* p = static_cast<const uint8_t*>(value.data());
        bytes.assign(p, p + (value.size() > 0 && p ? value.size() : 0));
    }
    s->fieldSelect.close();
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"style field row cannot be read");
    return ok;
}
