// Database helpers for tests of the deliverables built on the SQL layer.
#pragma once

#include <string>

#include "baseutil/zul_string.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"

namespace zultest {

// What Scalar answers when the query fails, finds no row or reads NULL.
constexpr int kNoValue = -999;

// The first column of the first row as an int.
inline int Scalar(SQLite::CDbConnection& c, const std::wstring& sql) {
    SQLite::CSqlSelectFoItr it(c);
    int v = kNoValue;
    if (!it.open(zul_text::CZulString(sql.c_str())) || it.isEof() || it.getFieldType(0) == DbCommonTypes::eNull ||
        !it.getFieldValue(v, 0))
        return kNoValue;
    return v;
}

} // namespace zultest
