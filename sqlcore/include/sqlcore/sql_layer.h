// Library start-up, configuration from sqlite.ini, engine open/close integration
// and the connection accessors the rest of the layer relies on.
#pragma once

#include "sqlcore/tls_map.h"

struct sqlite3;
struct sqlite3_value;

struct SqlTraceSwitches {
    int onSelect = 0;
    int onUpdate = 0;
    int onInsert = 0;
    int onDelete = 0;
    int onTransaction = 0;
};

enum SqlEngineMode { SqlEngineSync = 0, SqlEngineAsync = 1 };

const SqlTraceSwitches& sqlTraceSwitches();
int sqlEngineMode();

void sqlLayerInit();
void sqlLayerShutdown();
// Reads sqlite.ini from the program data folder; true when the file was read.
bool sqlLayerReadIni();
// Resets the switches to their initial values (used before a fresh read).
void sqlLayerResetSwitches();

// Every connection sqlcore opens or closes passes here.
int db_engine_open(const char* utf8Path, sqlite3** out, int flags, const char* vfsName);
int db_engine_close(sqlite3* db, bool deferred);

// The calling thread's scratch buffer for `key`; null only when it cannot be had.
tls_impl::TlsBuffer* perThreadBuffer(const void* key);
void* perThreadEntry(const void* key, void* (*creator)(), void (*cleanup)(void*));

// Connection accessors; a null connection gives the bracketed value of each.
void* db_mutex(sqlite3* db);                    // [null]
bool db_in_transaction(sqlite3* db);            // [false]
int db_transaction_level(sqlite3* db);          // [0]
bool db_uses_async_vfs(sqlite3* db);            // [false]
int db_text_encoding(sqlite3* db);              // 1 UTF-8, 2 UTF-16LE, 3 UTF-16BE [0]
int sql_value_encoding(sqlite3_value* v);       // [0]
// Innermost open savepoint (null when none); valid until this thread asks again.
bool db_innermost_savepoint_name(sqlite3* db, const char** name);

// The asynchronous writer: the file layer it needs is gone from today's engine,
// so a start always fails once (logged) and databases open synchronously.
bool asyncWriterEnsureStarted();
bool asyncWriterIsActive();
int asyncWriterState();
