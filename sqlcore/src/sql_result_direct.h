// Direct access to the state of a result object, for the statement classes of this
// library: they hold the state for the statement's life and skip the per-call copy
// of the result's state reference. Everything else goes through isql_result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sqlcore/sql_exec.h"

struct sql_result_state_t;

// The state of a result made by this library; empty for a result without one.
std::shared_ptr<sql_result_state_t> sql_result_state_of(isql_result* result);
// As isql_result::fetchRow; mutexHeld when the caller holds the connection's engine mutex.
int sql_result_fetch(sql_result_state_t& state, bool mutexHeld);
// As isql_result::getFieldValue and bindParameter by index.
sql_scalar_val sql_result_field(const sql_result_state_t& state, int index);
bool sql_result_bind(sql_result_state_t& state, int index, const sql_scalar_val& value);
// The engine mutex of the result's connection.
void* sql_result_mutex(const sql_result_state_t& state);

// The current row's columns, copied: numbers by value, text and blobs into buffers that
// are kept from row to row, so reading them needs neither the engine nor its mutex.
struct sql_row_copy_column {
    int type = sql_val_null;
    bool present = false; // text or blob the engine handed out
    int64_t integer = 0;
    double real = 0;
    std::string bytes;
};
struct sql_row_copy {
    using column = sql_row_copy_column;
    std::vector<column> columns;
};
// Copies the current row; the caller holds the connection's engine mutex. False (and the
// copy unusable) when the result has no current row.
bool sql_result_copy_row(const sql_result_state_t& state, sql_row_copy& row);
// A column of the copy, pointing into it; null out of range.
sql_scalar_val sql_row_value(const sql_row_copy& row, int index);
