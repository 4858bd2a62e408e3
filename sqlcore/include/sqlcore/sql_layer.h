// Library start-up, configuration from sqlite.ini, engine open/close integration
// and the connection accessors the rest of the layer relies on.
#pragma once

#include <memory>

#include "baseutil/zul_ini.h"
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

// sqlite.ini: the program data folder + "/sqlite.ini"; empty when there is no such folder.
zul_text::CZulString sqlIniPath();
// Key-tree readers and writers of the layer's settings files. A missing section or key
// gives the default; an int that is not a number too; a bool reads "0"/"1", "false"/"true",
// "no"/"yes" exactly and anything else, or an empty text, as the default.
zul_text::CZulString sqlIniGetString(const zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key,
                                     const wchar_t* defaultText);
int sqlIniGetInt(const zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, int defaultValue);
bool sqlIniGetBool(const zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, bool defaultValue);
void sqlIniSetString(zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, const wchar_t* text);
void sqlIniSetInt(zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, int value);
void sqlIniSetBool(zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, bool value);

// The handle of this library while it is loaded (null before and after).
void* sqlLayerModuleHandle();

class imutex_t;
// Serialises every open and close of the process, with the registrations they cause.
// Recursive: a close may run inside an open's failure path on the same thread.
class sql_open_close_lock_t {
public:
    sql_open_close_lock_t();
    bool lock(); // true when the lock was taken
    void unlock();
private:
    std::shared_ptr<imutex_t> m_mutex;
};
sql_open_close_lock_t& sqlOpenCloseLock();

// Every connection sqlcore opens or closes passes here.
int db_engine_open(const char* utf8Path, sqlite3** out, int flags, const char* vfsName);
int db_engine_close(sqlite3* db, bool deferred);

// The calling thread's scratch buffer for `key`; null only when it cannot be had.
tls_impl::TlsBuffer* perThreadBuffer(const void* key);
void* perThreadEntry(const void* key, void* (*creator)(), void (*cleanup)(void*));

// Connection accessors; a null connection gives the bracketed value of each.
void* db_mutex(sqlite3* db);              // [null]
bool db_in_transaction(sqlite3* db);      // [false]
int db_transaction_level(sqlite3* db);    // [0]
bool db_uses_async_vfs(sqlite3* db);      // [false]
int db_text_encoding(sqlite3* db);        // 1 UTF-8, 2 UTF-16LE, 3 UTF-16BE [0]
int sql_value_encoding(sqlite3_value* v); // [0]
// Innermost open savepoint (null when none); valid until this thread asks again.
bool db_innermost_savepoint_name(sqlite3* db, const char** name);

// The asynchronous writer: the file layer it needs is gone from today's engine,
// so a start always fails once (logged) and databases open synchronously.
bool asyncWriterEnsureStarted();
bool asyncWriterIsActive();
int asyncWriterState();
