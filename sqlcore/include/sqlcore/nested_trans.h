// Nested transactions: the outermost level is a transaction, inner ones savepoints.
#pragma once

struct sqlite3;

int nestedTransactionBegin(sqlite3* db);
int nestedTransactionCommit(sqlite3* db);
int nestedTransactionRollback(sqlite3* db);
int nestedTransactionLevel(sqlite3* db);
// op: 1 begin, 2 commit, 3 rollback.
int nestedTransactionDo(int op, sqlite3* db);
