// The program's SQL functions and collations on every connection, and SQL variables.
#pragma once

#include <boost/shared_ptr.hpp>

#include "sqlcore/sql_exec.h"

struct sqlite3;
struct sqlite3_api_routines;
struct sqlite3_context;
struct sqlite3_value;

// The engine's extension entry: every function and collation on one connection.
// Functions that can run any SQL are refused in schema code (triggers, views, checks).
extern "C" int registerSqlExtensions(sqlite3* db, const char** errorMessage, const sqlite3_api_routines* api);

struct sql_vars_def {
    wchar_t table[50];
    wchar_t readNumbered[250];
    wchar_t readNamed[250];
    wchar_t deleteNumbered[250];
    wchar_t deleteNamed[250];
    wchar_t writeNumbered[250];
    wchar_t writeNamed[250];
};
const sql_vars_def& sqlVarsDefinition();

// 1 the variables table exists (or was made), 0 it does not and onlyCheck, -1 failure.
int sql_vars_ensure_table(const sql_vars_def& def, void* db, bool onlyCheck);
// Sets, replaces or (value of kind null) deletes a variable. Text keys name a variable
// (without case), integer keys number one.
bool SQL_VariableSet(void* db, const sql_scalar_val& key, const sql_scalar_val& value);
// A result on the variable's row (column 0 the value); at its end when there is none.
boost::shared_ptr<isql_result> SQL_VariableGet(void* db, const sql_scalar_val& key);

void sqlVarFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void sqlGenScriptMssql(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// Hands a scalar to the engine as the function's result (text and blobs copied).
void sqlResultScalar(sqlite3_context* ctx, const sql_scalar_val& v);
