// Statement helpers of the layer and linework stores.
#include "layers/LayerSql.h"

#include "baseutil/zul_trace.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/sql_statement.h"

using zul_text::CZulString;

namespace zul_layers {
namespace {
template <class S>
bool BindAll(S& statement, std::initializer_list<SqlValue> values) {
    int index = 0;
    for (const SqlValue& v : values) {
        bool ok = false;
        if (std::holds_alternative<SqlNull>(v)) ok = statement.bindParameterNull(index);
        else if (const int* i = std::get_if<int>(&v)) ok = statement.bindParameter(index, *i);
        else if (const double* d = std::get_if<double>(&v)) ok = statement.bindParameter(index, *d);
        else ok = statement.bindParameter(index, std::get<CZulString>(v));
        if (!ok) return false;
        ++index;
    }
    return true;
}
} // namespace

bool ExecSql(SQLite::CDbConnection& connection, const wchar_t* sql, std::initializer_list<SqlValue> values,
             const char* source, int line) {
    SQLite::CSqlStatementBase statement(connection);
    bool hasRow = false;
    const bool ok = statement.prepare(sql) && BindAll(statement, values) && statement.doStep(hasRow);
    statement.close();
    if (!ok) zul_AssertFailed(source, line, sql);
    return ok;
}

int ChangedRows(SQLite::CDbConnection& connection) {
    int changed = 0;
    ScalarInt(connection, L"SELECT changes()", {}, changed, 0);
    return changed;
}

bool CSqlRows::open(const wchar_t* sql, std::initializer_list<SqlValue> values) {
    if (m_itr.isOpen()) m_itr.close();
    return m_itr.prepare(sql) && BindAll(m_itr, values) && m_itr.open();
}

bool CSqlRows::isNull(int column) const { return m_itr.getFieldType(column) == DbCommonTypes::eNull; }

bool CSqlRows::intAt(int column, int& out, int none) const {
    if (isNull(column)) {
        out = none;
        return true;
    }
    return m_itr.getFieldValue(out, column);
}

bool CSqlRows::doubleAt(int column, double& out) const { return !isNull(column) && m_itr.getFieldValue(out, column); }

bool CSqlRows::textAt(int column, CZulString& out) const {
    if (isNull(column)) {
        out.Empty();
        return true;
    }
    return m_itr.getFieldValue(out, column);
}

bool ScalarInt(SQLite::CDbConnection& connection, const wchar_t* sql, std::initializer_list<SqlValue> values,
               int& out, int fallback) {
    CSqlRows rows(connection);
    out = fallback;
    if (!rows.open(sql, values)) return false;
    if (!rows.atEnd() && !rows.intAt(0, out, fallback)) return false;
    return true;
}

} // namespace zul_layers
