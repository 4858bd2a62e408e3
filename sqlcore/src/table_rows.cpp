// Random-access cursor over a table, editable rows and the keyed row seeker.
#include "sqlcore/table_rows.h"

#include <cstring>

#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/db_regist.h"

namespace SQLite {

using Text = zul_text::CZulString;
using DbCommonTypes::CFieldValue;
using DbCommonTypes::CFieldValues;

namespace {
const char* const kSource = "table_rows";
const wchar_t* const kBroken = L"ASSERTION BROKEN";
const wchar_t* const kRowCondition = L"ROWID = ?";

void report_on(const CDbConnection* connection, int line) {
    if (connection) connection->reportError(kSource, line, kBroken);
    zul_AssertFailed(kSource, line, L"");
}

// Runs one statement with the given parameters; the statement is cleaned up afterwards.
struct one_shot {
    CSqlStatementBase statement;
    explicit one_shot(CDbConnection& c) : statement(c) {}
    ~one_shot() { statement.closeAndClean(); }
};

bool text_matches(const Text& value, const Text& text, bool exact) {
    if (exact) return value.Compare(text.c_str()) == 0;
    const std::wstring& v = value.str();
    const std::wstring& t = text.str();
    return v.size() >= t.size() && v.compare(0, t.size(), t) == 0;
}

// Match functions over a loaded row: false with `failed` set when the column cannot be read.
struct text_match {
    const Text& text;
    bool exact;
    bool operator()(const CFieldValues& row, int column, bool& failed) const {
        Text value;
        bool isNull = true;
        if (column < 0 || column >= row.count() || !row.getNullableValue(column, value, isNull)) {
            failed = true;
            return false;
        }
        return !isNull && text_matches(value, text, exact);
    }
};

struct int_match {
    int wanted;
    bool operator()(const CFieldValues& row, int column, bool& failed) const {
        int value = 0;
        bool isNull = true;
        if (column < 0 || column >= row.count() || !row.getNullableValue(column, value, isNull)) {
            failed = true;
            return false;
        }
        return !isNull && value == wanted;
    }
};

// Field values share their value objects when copied; a row needs its own.
void copy_values(const CFieldValues& from, CFieldValues& to) {
    to.resize(0);
    to.resize(from.count());
    for (int i = 0; i < from.count(); ++i) to[i].assign(from[i]);
}

Text key_condition(const Text& keyFields, const Text& extra) {
    Text keys;
    if (!keyFields.IsEmpty())
        keys = TextUtils::transform_list(keyFields, Text(L", "), Text(L"("), Text(L" = ?)"), Text(L" AND "));
    if (!keys.IsEmpty() && !extra.IsEmpty()) return Text(L"(") + keys + Text(L") AND (") + extra + Text(L")");
    return keys.IsEmpty() ? extra : keys;
}
} // namespace

// ---- table description ----

TTableInfo::TTableInfo(const ITableInfo& info) {
    tableName = info.getTableName();
    numOfFields = info.getNumOfFields();
    if (numOfFields < 0) numOfFields = 0;
    defaultValues.resize(numOfFields);
    rowIdFieldIndex = info.getRowIdFieldIndex();
    updatePositions.assign(static_cast<size_t>(numOfFields), -1);
    insertPositions.assign(static_cast<size_t>(numOfFields), -1);
    auto append = [](Text& list, const Text& name) {
        if (!list.IsEmpty()) list += L", ";
        list += name;
    };
    for (int i = 0; i < numOfFields; ++i) {
        Text name = info.getFieldName(i);
        append(allFields, name);
        if (info.isUpdateField(i)) {
            append(updateFields, name);
            updatePositions[static_cast<size_t>(i)] = numOfUpdateFields++;
        }
        if (info.isInsertField(i)) {
            append(insertFields, name);
            insertPositions[static_cast<size_t>(i)] = numOfInsertFields++;
        }
        info.getDefaultValue(i, defaultValues[i]);
    }
}

// ---- row statements ----

CTableRowDelete::CTableRowDelete(CDbConnection& connection, const Text& table)
    : m_connection(&connection), m_sql(Text(L"DELETE FROM ") + table + Text(L" WHERE ") + Text(kRowCondition)) {}

bool CTableRowDelete::execute(int rowId) {
    db_handle h = m_connection->Pin_DB_Handle();
    one_shot q(*m_connection);
    bool hasRow = false;
    return q.statement.prepare(m_sql) && q.statement.bindParameter(0, rowId) && q.statement.doStep(hasRow);
}

CTableRowInsert::CTableRowInsert(CDbConnection& connection, const Text& table, const Text& fields)
    : m_connection(&connection) {
    int n = 1;
    for (wchar_t c : fields.str()) n += c == L',';
    m_sql = Text(L"INSERT INTO ") + table + Text(L"(") + fields + Text(L")") + Text(L" VALUES ") + Text(L"(") +
            TextUtils::make_list_of_copies(Text(L"?"), Text(L", "), n) + Text(L")");
}

int CTableRowInsert::execute(const CFieldValues& values) {
    db_handle h = m_connection->Pin_DB_Handle();
    one_shot q(*m_connection);
    if (!q.statement.prepare(m_sql)) return 0;
    if (q.statement.getNumOfParams() != values.count()) {
        report_on(m_connection, __LINE__);
        return 0;
    }
    for (int i = 0; i < values.count(); ++i) {
        if (!q.statement.bindParameter(i, values[i])) {
            report_on(m_connection, __LINE__);
            return 0;
        }
    }
    bool hasRow = false;
    if (!q.statement.doStep(hasRow)) return 0;
    return m_connection->getLastCreatedRowId();
}

CTableRowUpdate::CTableRowUpdate(CDbConnection& connection, const Text& table, const Text& fields)
    : m_connection(&connection) {
    if (fields.IsEmpty()) return;
    m_sql = Text(L"UPDATE ") + table + Text(L" SET ") +
            TextUtils::transform_list(fields, Text(L", "), Text(), Text(L" = ?"), Text(L", ")) + Text(L" WHERE ") +
            Text(kRowCondition);
}

bool CTableRowUpdate::execute(const CFieldValues& values, int rowId) {
    if (m_sql.IsEmpty() || values.count() == 0) {
        zul_Trace("%s(%d): nothing to update", kSource, __LINE__);
        return true;
    }
    db_handle h = m_connection->Pin_DB_Handle();
    one_shot q(*m_connection);
    if (!q.statement.prepare(m_sql) || q.statement.getNumOfParams() != values.count() + 1) return false;
    for (int i = 0; i < values.count(); ++i)
        if (!q.statement.bindParameter(i, values[i])) return false;
    bool hasRow = false;
    return q.statement.bindParameter(values.count(), rowId) && q.statement.doStep(hasRow);
}

CTableRowReader::CTableRowReader(CDbConnection& connection, const Text& table, const Text& fields)
    : m_select(new CSqlSelectFoItr(connection)) {
    if (!m_select->prepareOpenTable(table, fields, Text(kRowCondition), Text(), false))
        zul_AssertFailed(kSource, __LINE__, zul_text::FormatString(L"rows of table %s cannot be read", table).c_str());
}

bool CTableRowReader::load(int rowId, CFieldValues& values) {
    bool ok = m_select->bindParameter(0, rowId) && m_select->open();
    bool hasRow = ok && !m_select->isEof();
    if (hasRow) ok = m_select->load_row(values);
    m_select->close();
    return ok && hasRow;
}

// ---- random-access cursor ----

CTableRndItr::CTableRndItr(CDbConnection& connection, const Text& table, const Text& fields, const Text& order,
                           const Text& where)
    : m_connection(&connection),
      m_ids(new CTableRowIdsFoItr(connection, table, where, order)),
      m_reader(connection, table, fields) {}

CTableRndItr::CTableRndItr(CDbConnection& connection, const TTableInfo& info, const Text& order, const Text& where)
    : CTableRndItr(connection, info.tableName, info.allFields, order, where) {}

CTableRndItr::~CTableRndItr() { close(); }

void CTableRndItr::report(int line) const { report_on(m_connection, line); }

void CTableRndItr::doRememberCurFoItrRowId() {
    int i = m_ids->getCurRowIndex();
    int id = 0;
    if (!m_ids->getFieldValue(id, 0)) id = 0;
    int count = static_cast<int>(m_rowIds.size());
    if (i >= 0 && i < count) {
        m_rowIds[static_cast<size_t>(i)] = id;
    } else if (i == count) {
        m_rowIds.push_back(id);
    } else {
        zul_AssertFailed(kSource, __LINE__, L"");
    }
}

bool CTableRndItr::doRememverNextFoItrRowId() {
    if (!m_ids->moveToNext()) return false;
    doRememberCurFoItrRowId();
    return true;
}

bool CTableRndItr::open() {
    close();
    m_ids->close();
    m_ids->open();
    if (m_ids->isOpen() && !m_ids->isEof()) doRememberCurFoItrRowId();
    m_position = 0;
    onCurRowChanged();
    return m_ids->isOpen();
}

void CTableRndItr::close() {
    if (m_ids) m_ids->close();
    m_loadedRowId = 0;
    m_rowIds.clear();
    m_position = -1;
}

bool CTableRndItr::moveTo(int index) {
    while (m_ids->isOpen() && !m_ids->isEof() && m_ids->getCurRowIndex() < index)
        if (!doRememverNextFoItrRowId()) break;
    m_position = index;
    onCurRowChanged();
    return validPosition();
}

bool CTableRndItr::moveToLast() {
    while (m_ids->isOpen() && !m_ids->isEof())
        if (!doRememverNextFoItrRowId()) break;
    m_position = static_cast<int>(m_rowIds.size()) - 1;
    onCurRowChanged();
    return validPosition();
}

bool CTableRndItr::moveToPrev() {
    if (m_position > -1) --m_position;
    onCurRowChanged();
    return validPosition();
}

int CTableRndItr::getRecordCount() {
    if (!m_ids->isOpen()) {
        report(__LINE__);
        return static_cast<int>(m_rowIds.size());
    }
    while (!m_ids->isEof())
        if (!doRememverNextFoItrRowId()) break;
    if (!m_ids->isEof()) report(__LINE__);
    return static_cast<int>(m_rowIds.size());
}

bool CTableRndItr::doCheckAndRefreshCurRow() const {
    if (!m_ids->isOpen() || !validPosition()) return false;
    int id = m_rowIds[static_cast<size_t>(m_position)];
    if (id == 0) return false;
    if (id == m_loadedRowId) return true;
    if (!m_reader.load(id, m_values)) return false;
    m_loadedRowId = id;
    return true;
}

template <class Match>
bool CTableRndItr::scanFrom(int column, Match match) {
    while (validPosition()) {
        if (!doCheckAndRefreshCurRow()) break;
        bool failed = false;
        if (match(m_values, column, failed)) {
            onCurRowChanged();
            return true;
        }
        if (failed) break;
        if (!m_ids->isEof() && m_ids->getCurRowIndex() == m_position) doRememverNextFoItrRowId();
        ++m_position;
    }
    onCurRowChanged();
    return false;
}

bool CTableRndItr::findNext(int column, const Text& text, bool exact) {
    return scanFrom(column, text_match{text, exact});
}

bool CTableRndItr::findFirst(int column, const Text& text, bool exact) {
    m_position = 0;
    return validPosition() && findNext(column, text, exact);
}

bool CTableRndItr::findNext(int column, int value) { return scanFrom(column, int_match{value}); }

bool CTableRndItr::findFirst(int column, int value) {
    m_position = 0;
    return validPosition() && findNext(column, value);
}

bool CTableRndItr::getFieldValueAsByteArray(unsigned char* buffer, int& size, int column, bool* isNull) {
    if (!buffer || !doCheckAndRefreshCurRow() || column < 0 || column >= m_values.count()) {
        report(__LINE__);
        return false;
    }
    const CFieldValue& field = m_values[column];
    bool null = field.isNull();
    if (isNull) *isNull = null;
    BlobDataAdapter bytes = null ? BlobDataAdapter() : field.getBlob();
    int n = null ? 0 : bytes.size();
    if (n < 0 || (n > 0 && !bytes.data()) || size < n) {
        report(__LINE__);
        return false;
    }
    if (n > 0) std::memcpy(buffer, bytes.data(), static_cast<size_t>(n));
    size = n;
    return true;
}

// ---- editable row ----

CTableRow::CTableRow(CDbConnection& connection, const TTableInfo& info)
    : m_connection(&connection),
      m_reader(connection, info.tableName, info.allFields),
      m_info(info),
      m_delete(connection, info.tableName),
      m_update(connection, info.tableName, info.updateFields),
      m_insert(connection, info.tableName, info.insertFields) {}

void CTableRow::report(int line) const { report_on(m_connection, line); }

bool CTableRow::loadRow(int rowId) {
    if (rowId == 0 || m_updating || m_inserting) return false;
    if (!m_reader.load(rowId, m_values)) {
        m_rowId = 0;
        return false;
    }
    m_rowId = rowId;
    return true;
}

bool CTableRow::beforeInsertRow() {
    bool allowed = !m_updating && !m_inserting;
    if (!allowed) report(__LINE__);
    copy_values(m_info.defaultValues, m_values);
    m_rowId = 0;
    if (allowed) m_inserting = true;
    return allowed;
}

bool CTableRow::beforeUpdateRow() {
    bool ok;
    if (m_updating) {
        ok = m_inserting || m_rowId != 0;
    } else if (!m_inserting && m_rowId == 0) {
        ok = false;
    } else {
        ok = m_connection->transaction_begin();
        m_ownTransaction = ok;
    }
    if (!ok) report(__LINE__);
    else m_updating = true;
    return ok;
}

bool CTableRow::endOwnTransaction(bool commit) {
    if (!m_ownTransaction) return true;
    m_ownTransaction = false;
    return commit ? m_connection->transaction_commit() : m_connection->transaction_rollback();
}

bool CTableRow::commitUpdateRow() {
    if (!m_updating && !m_inserting) return true;
    bool ok = false;
    if (m_inserting) {
        CFieldValues values(m_info.numOfInsertFields);
        for (int i = 0; i < m_info.numOfFields && i < m_values.count(); ++i) {
            int at = m_info.insertPositions[static_cast<size_t>(i)];
            if (at >= 0) values[at] = m_values[i];
        }
        int id = m_insert.execute(values);
        if (id != 0) {
            m_rowId = id;
            int idField = m_info.rowIdFieldIndex;
            if (idField >= 0 && idField < m_values.count()) m_values[idField].setInt(id);
        }
        ok = id != 0;
    } else if (m_rowId != 0) {
        CFieldValues values(m_info.numOfUpdateFields);
        for (int i = 0; i < m_info.numOfFields && i < m_values.count(); ++i) {
            int at = m_info.updatePositions[static_cast<size_t>(i)];
            if (at >= 0) values[at] = m_values[i];
        }
        ok = m_update.execute(values, m_rowId);
    }
    // A failed write takes back whatever the row's own transaction did.
    if (!endOwnTransaction(ok) && ok) ok = false;
    if (!ok) report(__LINE__);
    m_updating = false;
    m_inserting = false;
    return ok;
}

bool CTableRow::cancelUpdateRow() {
    if (!m_updating && !m_inserting) return true;
    bool ok = endOwnTransaction(false);
    if (!ok) report(__LINE__);
    m_updating = false;
    m_inserting = false;
    return ok;
}

bool CTableRow::deleteThisRow() {
    bool ok = m_rowId != 0 && !m_updating && !m_inserting && m_delete.execute(m_rowId);
    if (!ok) report(__LINE__);
    return ok;
}

// ---- seeker ----

CTableRowIdsSeekerAndFoItr::CTableRowIdsSeekerAndFoItr(CDbConnection& connection, const Text& table, const Text& where,
                                                       const Text& order, int numKeyFields)
    : CTableRowIdsFoItr(connection, table, where, order), m_numKeyFields(numKeyFields) {}

bool CTableRowIdsSeekerAndFoItr::moveToFirst() {
    close();
    for (int i = 0; i < m_numKeyFields; ++i) {
        bool bound = i < m_keys.count() && !m_keys[i].isNull() ? bindParameter(i, m_keys[i]) : bindParameter(i, Text());
        if (!bound) return false;
    }
    return open() && !isEof();
}

namespace {
int count_keys(const Text& keyFields) {
    int n = 1;
    for (wchar_t c : keyFields.str()) n += c == L',';
    return keyFields.IsEmpty() ? 0 : n;
}
} // namespace

CTableRowSeeker::CTableRowSeeker(CDbConnection& connection, const ITableInfo& info, const Text& keyFields, bool fixed,
                                 const Text& condition)
    : m_connection(&connection),
      m_cursor(connection, info.getTableName(), key_condition(keyFields, condition), keyFields, count_keys(keyFields)),
      m_row(connection, TTableInfo(info)),
      m_rowId(0),
      m_fixed(fixed) {}

bool CTableRowSeeker::mayMove() const {
    if (m_fixed || m_row.isInserting() || m_row.isUpdating()) {
        report_on(m_connection, __LINE__);
        return false;
    }
    return true;
}

void CTableRowSeeker::refreshCurRow() {
    int id = 0;
    if (!m_cursor.isOpen() || m_cursor.isEof() || !m_cursor.getFieldValue(id, 0)) id = 0;
    m_rowId = id;
    m_row.forgetCurRow();
    if (id == 0 || !m_row.loadRow(id)) m_rowId = 0;
}

bool CTableRowSeeker::moveToNext() {
    if (!mayMove()) return false;
    if (m_cursor.isOpen()) m_cursor.moveToNext();
    else m_cursor.moveToFirst();
    refreshCurRow();
    return m_rowId != 0;
}

template <class Match>
bool CTableRowSeeker::find(bool first, int column, Match match) {
    if (!mayMove()) return false;
    bool moved = first || !m_cursor.isOpen() ? m_cursor.moveToFirst() : m_cursor.moveToNext();
    while (moved) {
        refreshCurRow();
        if (m_rowId == 0) break;
        bool failed = false;
        if (match(m_row.values(), column, failed)) return true;
        if (failed) break;
        moved = m_cursor.moveToNext();
    }
    refreshCurRow();
    return false;
}

bool CTableRowSeeker::findFirst(int column, const Text& text, bool exact) {
    return find(true, column, text_match{text, exact});
}
bool CTableRowSeeker::findNext(int column, const Text& text, bool exact) {
    return find(false, column, text_match{text, exact});
}
bool CTableRowSeeker::findFirst(int column, int value) { return find(true, column, int_match{value}); }
bool CTableRowSeeker::findNext(int column, int value) { return find(false, column, int_match{value}); }

const CFieldValues* CTableRowSeeker::getCurRow() {
    if (!(m_fixed || m_cursor.isOpen()) || m_rowId == 0) return nullptr;
    if (m_row.getCurRowId() != m_rowId && !m_row.loadRow(m_rowId)) return nullptr;
    return &m_row.values();
}

void CTableRowSeeker::close() {
    m_cursor.close();
    m_row.forgetCurRow();
    m_rowId = 0;
}

} // namespace SQLite
