// Reading a column value into the type a caller wants (the select cursor's rules).
#pragma once

#include "baseutil/zul_string.h"
#include "sqlcore/db_base/DbCommonTypes.h"
#include "sqlcore/sql_exec.h"

namespace SQLite {

// Each returns false only where the conversion cannot be made; see the cursor rules.
bool ValueToBool(const sql_scalar_val& v, bool& out);
bool ValueToInt(const sql_scalar_val& v, int& out);
bool ValueToInt64(const sql_scalar_val& v, int64_t& out);
bool ValueToDouble(const sql_scalar_val& v, double& out);
bool ValueToWide(const sql_scalar_val& v, zul_text::CZulStringT<wchar_t>& out);
// Column memory: valid until the result moves; `scratch` holds 8 bytes for numbers.
bool ValueToBlob(const sql_scalar_val& v, BlobDataAdapter& out, int64_t* scratch);
// The field-value type of a scalar kind (1 int, 2 double, 3 string, 4 blob, 5 null).
int ValueFieldType(const sql_scalar_val& v);
bool ValueToField(const sql_scalar_val& v, DbCommonTypes::CFieldValue& out);

} // namespace SQLite
