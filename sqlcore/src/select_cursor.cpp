// The forward-only select cursor.
#include "sqlcore/select_cursor.h"

#include "baseutil/zul_trace.h"
#include "sqlcore/text_conv.h"
#include "sqlcore/value_convert.h"
#include "sql_result_direct.h"

namespace SQLite {

using Text = zul_text::CZulStringT<wchar_t>;

namespace {
const char* const kSource = "sql_select_itr";
const wchar_t* const kBroken = L"ASSERTION BROKEN";
} // namespace

std::shared_ptr<DbCommonTypes::CFieldValues> CRowSet::at(int index) const {
    if (index < 0 || index >= count()) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    return rows[static_cast<size_t>(index)];
}

CSqlSelectFoItr::CSqlSelectFoItr(CDbConnection& connection) : CSqlStatementBase(connection) {}
CSqlSelectFoItr::CSqlSelectFoItr(CDbConnection& connection, bool) : CSqlStatementBase(connection) {}
CSqlSelectFoItr::~CSqlSelectFoItr() { closeAndClean(); }

void CSqlSelectFoItr::close() {
    CSqlStatementBase::close();
    m_open = false;
}

bool CSqlSelectFoItr::open() {
    CallPin pin(*this);
    if (!m_result || m_result->getNumOfFields() <= 0) {
        report(__LINE__, kBroken);
        return false;
    }
    close();
    bool hasRow = false;
    bool ok = stepPinned(hasRow, &pin);
    if (ok) {
        copyRow(pin, hasRow);
        m_open = true;
    } else {
        close();
        report(__LINE__, kBroken);
    }
    return ok;
}

bool CSqlSelectFoItr::open(const Text& sql) { return prepare(sql) && open(); }

Text CSqlSelectFoItr::buildSelect(const Text& table, const Text& fields, const Text& where, const Text& order,
                                  bool distinct) {
    Text sql(L"SELECT ");
    if (distinct) sql += L"DISTINCT ";
    sql += fields.IsEmpty() ? Text(L"* ") : fields;
    sql += L" FROM ";
    sql += table;
    if (!where.IsEmpty()) {
        sql += L" WHERE ";
        sql += where;
    }
    if (!order.IsEmpty()) {
        sql += L" ORDER BY ";
        sql += order;
    }
    return sql;
}

bool CSqlSelectFoItr::prepareOpenTable(const Text& table, const Text& fields, const Text& where, const Text& order,
                                       bool distinct) {
    return prepare(buildSelect(table, fields, where, order, distinct));
}

bool CSqlSelectFoItr::openTable(const Text& table, const Text& fields, const Text& where, const Text& order) {
    return prepareOpenTable(table, fields, where, order, false) && open();
}

bool CSqlSelectFoItr::isEof() const {
    if (!m_result) return true;
    // Known from the last prepare, reset, bind or step without asking the result twice.
    if (stepEnd() >= 0) return stepEnd() == 1;
    return m_result->isEof() || m_result->hasError();
}

bool CSqlSelectFoItr::moveToNext() {
    CallPin pin(*this);
    // Past the end the engine would start the query over; the end is reported once.
    if (m_open && isEof()) return false;
    bool hasRow = false;
    if (!m_open || !stepPinned(hasRow, &pin)) {
        report(__LINE__, kBroken);
        return false;
    }
    copyRow(pin, hasRow);
    return !isEof();
}

void CSqlSelectFoItr::copyRow(const CallPin& pin, bool hasRow) {
    if (!hasRow || !pin.holdsOwn() || !m_direct) return;
    if (!m_row) m_row = std::make_unique<sql_row_copy>();
    if (sql_result_copy_row(*m_direct, *m_row)) m_rowCopySerial = m_rowSerial;
}

bool CSqlSelectFoItr::moveBy(int count) {
    bool last = true;
    for (int i = 0; i < count; ++i) {
        last = moveToNext();
        if (!last) break;
    }
    return last;
}

bool CSqlSelectFoItr::moveTo(int index) {
    if (!m_open) return false;
    CallPin pin(*this);
    int64_t n = m_result->getRowNumber();
    if (n < 1) zul_AssertFailed(kSource, __LINE__, L"");
    int64_t steps = index - n + 1;
    if (steps >= 0) return moveBy(static_cast<int>(steps));
    m_stepEnd = -1;
    ++m_rowSerial;
    if (!m_result->reset(false)) return false;
    m_stepEnd = 0;
    return moveBy(index + 1);
}

int CSqlSelectFoItr::getCurRowIndex() const {
    if (!m_result) return -1;
    int64_t n = m_result->getRowNumber();
    return n < 1 ? -1 : static_cast<int>(n - 1);
}

int CSqlSelectFoItr::countRows() {
    if (!m_result) return 0;
    CallPin pin(*this);
    return static_cast<int>(static_cast<uint32_t>(m_result->countRows()));
}

int CSqlSelectFoItr::getNumOfFields() const { return m_result ? m_result->getNumOfFields() : 0; }

Text CSqlSelectFoItr::getFieldName(int column) const {
    if (!m_result) return Text();
    const wchar_t* n = m_result->getFieldName(column);
    return Text(n ? n : L"");
}

DbCommonTypes::EDataType CSqlSelectFoItr::getFieldType(int column) const {
    if (!m_result) return DbCommonTypes::eNull;
    return static_cast<DbCommonTypes::EDataType>(ValueFieldType(columnValue(column)));
}

int CSqlSelectFoItr::findFieldName(const Text& name) const {
    return m_result ? m_result->getFieldIndex(name.c_str()) : -1;
}

const sql_row_copy::column* CSqlSelectFoItr::copiedColumn(int column) const {
    if (m_rowCopySerial != m_rowSerial || !m_row || column < 0 || static_cast<size_t>(column) >= m_row->columns.size())
        return nullptr;
    return &m_row->columns[static_cast<size_t>(column)];
}

sql_scalar_val CSqlSelectFoItr::columnValue(int column) const {
    if (!m_result) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return sql_scalar_val();
    }
    if (copiedColumn(column)) return sql_row_value(*m_row, column);
    return resultField(column);
}

#define CURSOR_MUST_BE_OPEN() \
    do { \
        if (!m_open) { \
            report(__LINE__, kBroken); \
            return false; \
        } \
    } while (0)

bool CSqlSelectFoItr::getFieldValue(bool& out, int column) const {
    CURSOR_MUST_BE_OPEN();
    return ValueToBool(columnValue(column), out);
}

// The reads of a row go straight to its copy for the kinds a loop reads most (numbers into
// numbers, present text into text), converted as the general path converts them; every
// other case takes that path.
bool CSqlSelectFoItr::getFieldValue(int& out, int column) const {
    CURSOR_MUST_BE_OPEN();
    if (const sql_row_copy::column* c = copiedColumn(column)) {
        if (c->type == sql_val_int64) {
            out = static_cast<int>(static_cast<uint32_t>(c->integer)); // the low 32 bits
            return true;
        }
        if (c->type == sql_val_double) {
            out = static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(c->real)));
            return true;
        }
    }
    return ValueToInt(columnValue(column), out);
}

bool CSqlSelectFoItr::getFieldValue(double& out, int column) const {
    CURSOR_MUST_BE_OPEN();
    if (const sql_row_copy::column* c = copiedColumn(column)) {
        if (c->type == sql_val_double) {
            out = c->real;
            return true;
        }
        if (c->type == sql_val_int64) {
            out = static_cast<double>(c->integer);
            return true;
        }
    }
    return ValueToDouble(columnValue(column), out);
}

bool CSqlSelectFoItr::getFieldValue(Text& out, int column) const {
    CURSOR_MUST_BE_OPEN();
    if (const sql_row_copy::column* c = copiedColumn(column); c && c->type == sql_val_text8 && c->present)
        if (utf8_2_wide(c->bytes.c_str(), out.str())) return true;
    return ValueToWide(columnValue(column), out);
}

bool CSqlSelectFoItr::getFieldValue(BlobDataAdapter& out, int column) const {
    CURSOR_MUST_BE_OPEN();
    return ValueToBlob(columnValue(column), out, &m_scratch);
}

bool CSqlSelectFoItr::getFieldValue(DbCommonTypes::CFieldValue& out, int column) const {
    CURSOR_MUST_BE_OPEN();
    switch (getFieldType(column)) {
    case DbCommonTypes::eInteger: {
        int64_t v = 0;
        if (!ValueToInt64(columnValue(column), v)) return false;
        out.setInt64(v);
        return true;
    }
    case DbCommonTypes::eDouble: {
        double v = 0;
        if (!getFieldValue(v, column)) return false;
        out.setDouble(v);
        return true;
    }
    case DbCommonTypes::eString: {
        Text v;
        if (!getFieldValue(v, column)) return false;
        out.setString(v);
        return true;
    }
    case DbCommonTypes::eBlob: {
        BlobDataAdapter v;
        if (!getFieldValue(v, column)) return false;
        out.setBlob(v);
        return true;
    }
    case DbCommonTypes::eNull: out.setNull(); return true;
    default: report(__LINE__, kBroken); return false;
    }
}

bool CSqlSelectFoItr::load_row(DbCommonTypes::CFieldValues& values) const {
    const int n = getNumOfFields();
    if (values.count() != n) values.resize(n);
    for (int i = 0; i < n; ++i) {
        if (!getFieldValue(values[i], i)) {
            report(__LINE__, kBroken);
            return false;
        }
    }
    return true;
}

DbCommonTypes::CFieldValues* CSqlSelectFoItr::load_row() const {
    DbCommonTypes::CFieldValues values;
    if (!load_row(values)) return nullptr;
    return new DbCommonTypes::CFieldValues(values);
}

bool CSqlSelectFoItr::load_rows(CRowSet& set, int count) {
    if (count < 0) count = 0;
    set.firstRowIndex = getCurRowIndex();
    set.rows.resize(static_cast<size_t>(count));
    bool ok = true;
    int i = 0;
    for (; !isEof() && i < count; ++i) {
        auto& slot = set.rows[static_cast<size_t>(i)];
        if (!slot) slot = std::make_shared<DbCommonTypes::CFieldValues>();
        bool loaded = load_row(*slot);
        moveToNext();
        if (!loaded) {
            ok = false;
            ++i;
            break;
        }
    }
    if (i < count) set.rows.resize(static_cast<size_t>(i));
    if (!ok) report(__LINE__, kBroken);
    return ok;
}

CRowSet* CSqlSelectFoItr::load_rows(int count) {
    auto set = std::make_unique<CRowSet>();
    if (!load_rows(*set, count)) return nullptr;
    return set.release();
}

CTableRowIdsFoItr::CTableRowIdsFoItr(CDbConnection& connection, const Text& table, const Text& where, const Text& order)
    : CSqlSelectFoItr(connection), m_table(table), m_where(where), m_order(order) {
    if (!prepareOpenTable(m_table, L"ROWID", m_where, m_order, false)) report(__LINE__, kBroken);
}

bool CTableRowIdsFoItr::loadInto(CRowKeySet& set) {
    if (!isOpen() && !open()) return false;
    while (!isEof()) {
        int id = 0;
        if (!getFieldValue(id, 0) || id == 0) return false;
        set.keys.push_back(id);
        moveToNext();
    }
    return true;
}

} // namespace SQLite
