// Shadow savepoint stack per connection: the stock engine reports neither the
// savepoint depth nor names, so statements that sqlcore prepares are classified
// by an authorizer and their step results move the stack.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace txn_track {

void attach(sqlite3* db);
void detach(sqlite3* db);
bool attached(sqlite3* db);
int prepare(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail);
// resetAtEnd: a step that ends the statement resets it at once, under the same mutex
// (what a caller would do before binding or running it again).
int step(sqlite3_stmt* stmt, bool resetAtEnd = false);
// The same for a caller that holds the connection's engine mutex already.
int step_locked(sqlite3_stmt* stmt, bool resetAtEnd = false);
int finalize(sqlite3_stmt* stmt);
// Level: 0 in auto-commit mode, else the open savepoints plus the transaction.
int level(sqlite3* db);
// Innermost savepoint name; false when none is open.
bool innermost(sqlite3* db, std::string& name);
// Runs every statement of a script; the engine code, with the message on failure.
int exec(sqlite3* db, const char* sql, std::string* errmsg);

} // namespace txn_track
