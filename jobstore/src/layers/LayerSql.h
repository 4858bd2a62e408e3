// Small statement helpers of the layer and linework stores: a statement with its values
// bound in order, run once, and a select walked row by row.
#pragma once

#include <initializer_list>
#include <variant>

#include "baseutil/zul_string.h"
#include "sqlcore/select_cursor.h"

class VeltraJob;

namespace zul_layers {

struct SqlNull {
    friend bool operator==(SqlNull, SqlNull) { return true; }
};
// One bound value: null, an integer, a real or a text.
using SqlValue = std::variant<SqlNull, int, double, zul_text::CZulString>;

// A value, or null when it equals the column's "none" value.
inline SqlValue IntOrNull(int value, int none) { return value == none ? SqlValue{SqlNull{}} : SqlValue{value}; }

// Runs a statement that returns no rows; false (traced with the caller's source) on failure.
bool ExecSql(SQLite::CDbConnection& connection, const wchar_t* sql, std::initializer_list<SqlValue> values,
             const char* source, int line);
// The rows the last statement on the connection changed.
int ChangedRows(SQLite::CDbConnection& connection);

// A select over the job's connection with its values bound.
class CSqlRows {
public:
    explicit CSqlRows(SQLite::CDbConnection& connection) : m_itr(connection) {}
    bool open(const wchar_t* sql, std::initializer_list<SqlValue> values = {});
    bool atEnd() const { return m_itr.isEof(); }
    bool next() { return m_itr.moveToNext(); }
    bool isNull(int column) const;
    // False when the column cannot be read; a null reads as `none`.
    bool intAt(int column, int& out, int none = 0) const;
    bool doubleAt(int column, double& out) const;
    bool textAt(int column, zul_text::CZulString& out) const;
    SQLite::CSqlSelectFoItr& iterator() { return m_itr; }

private:
    SQLite::CSqlSelectFoItr m_itr;
};

// The first integer of a select; `fallback` when there is no row or it is null.
bool ScalarInt(SQLite::CDbConnection& connection, const wchar_t* sql, std::initializer_list<SqlValue> values,
               int& out, int fallback);

} // namespace zul_layers
