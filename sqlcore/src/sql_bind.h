// Binding and reading of scalar values, shared by the entry points and results.
#pragma once

#include "sqlcore/sql_exec.h"

struct sqlite3_stmt;

// Binds by kind with engine copies; other kinds bind NULL when asked, else fail.
int sql_bind_value(sqlite3_stmt* stmt, int param, const sql_scalar_val& v, bool unknownAsNull);
// A column of the current row; text and blobs hold the connection mutex.
sql_scalar_val sql_value_from_column(sqlite3_stmt* stmt, int column, void* mutex = nullptr);
