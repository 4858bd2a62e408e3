// Process-wide registry of open databases, driven by command codes.
#pragma once

#include <cstdint>
#include <memory>

#include "baseutil/zul_string.h"

struct sqlite3;

// Told when an outermost transaction ends; the registry keeps a clone.
class ITransactionEndListener {
public:
    virtual ~ITransactionEndListener() = default;
    virtual void notify() = 0;
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual ITransactionEndListener* clone() const = 0;
};

// Supplied by the job database; event kind 0 began, 1 committed, 2 rolled back.
class transacted_objects_t {
public:
    virtual ~transacted_objects_t() = default;
    virtual void onTransaction(int regNumber, int eventKind, int level) = 0;
};

// The registry's commands. The numbers are the registry's interface: never renumber.
// a is the connection unless said otherwise; answers 1 done, 0 not (no such entry).
enum EDbRegistCommand : unsigned {
    DBREG_START = 11,    // makes the registry (also its running state)
    DBREG_STOP = 12,     // forgets every entry, for good (its stopped state)
    DBREG_REGISTER = 13, // b: UTF-8 path of the file
    DBREG_UNREGISTER = 14,
    DBREG_SET_RELEASE_PERMITTED = 15, // b: non-null permits
    DBREG_GET_RELEASE_PERMITTED = 16, // b: bool*
    DBREG_NESTED_BEGIN = 17,          // b: int* level after the call
    DBREG_NESTED_COMMIT = 18,         // b: int* level after the call
    DBREG_NESTED_ROLLBACK = 19,       // b: int* level after the call
    DBREG_NESTED_LEVEL = 20,          // b: int* current level
    DBREG_END_COUNTS = 21,            // b: int* commits, c: int* rollbacks
    DBREG_SCHEMA_VERSION = 22,        // b: int* at registration, c: int* current
    DBREG_PREPARE = 23,               // b: SQL text, c: isql_statement** (null: only prepared)
    DBREG_LAST_INSERT_ROWID = 24,     // a: number, b: int64_t* of the calling thread
    DBREG_NUMBER_OF = 26,             // b: int* number, -1 when not registered
    DBREG_HANDLE_OF = 27,             // a: number, b: db_handle*
    DBREG_CLOSE = 28,                 // a: number
    DBREG_TXN_COMMITTED = 29,         // reports from the transaction tracker
    DBREG_TXN_REVERTED = 30,
    DBREG_TXN_STARTED = 31,
    DBREG_COUNT_CHANGES = 32,          // b: unsigned*
    DBREG_AFFECTED_CHANGES = 33,       // b: uint64_t*
    DBREG_PATH_AND_NAME = 34,          // b: folder, c: file name (CZulString*)
    DBREG_ADD_COMMIT_LISTENER = 35,    // b: ITransactionEndListener* (cloned), c: int* id
    DBREG_REMOVE_COMMIT_LISTENER = 36, // b: id
    DBREG_ADD_CHANGES = 37,            // c: count
    DBREG_JOURNAL_MODE = 38,           // b: CZulString*
    DBREG_OPEN_COUNT = 39,             // b: int*; a unused
    DBREG_ENGINE_COMMIT = 40,          // the engine's commit and rollback hooks
    DBREG_ENGINE_ROLLBACK = 41,
    DBREG_ADD_END_LISTENER = 42,       // b: ITransactionEndListener* (cloned), c: int* id
    DBREG_REMOVE_END_LISTENER = 43,    // b: id
    DBREG_SET_TRANSACTED_OBJECTS = 44, // b: std::shared_ptr<transacted_objects_t>*
    DBREG_GET_TRANSACTED_OBJECTS = 45, // b: std::shared_ptr<transacted_objects_t>*
};

extern "C" int DbRegistMan(unsigned command, void* a, void* b, void* c);

namespace SQLite {
class CDbConnection;
}

// A handle on a registered connection; a non-empty handle holds one recursion of
// the connection's engine mutex and one reference that keeps the connection alive.
class db_handle {
public:
    db_handle();
    explicit db_handle(int number);
    db_handle(const db_handle& other);
    db_handle& operator=(const db_handle& other);
    db_handle& operator=(void* db);
    ~db_handle();
    void release();
    operator void*() const { return m_db; }
    explicit operator bool() const { return m_db != nullptr; }
    int getDescriptor() const;
private:
    friend class SQLite::CDbConnection; // pins with the keeper it took at open
    void hold(sqlite3* db, std::shared_ptr<void> keep);
    sqlite3* m_db = nullptr;
    std::shared_ptr<void> m_keep;
};

// Scoped lock on a connection's engine mutex.
class db_mutex_lock {
public:
    explicit db_mutex_lock(sqlite3* db);
    explicit db_mutex_lock(struct sqlite3_stmt* stmt);
    ~db_mutex_lock() { release(); }
    db_mutex_lock(const db_mutex_lock&) = delete;
    db_mutex_lock& operator=(const db_mutex_lock&) = delete;
    bool held() const { return m_held; }
    void release();
private:
    void enter(sqlite3* db);
    void* m_mutex = nullptr;
    bool m_held = false;
};

int db_open(const wchar_t* path, bool readOnly, bool create);
bool db_close(int number);
zul_text::CZulStringT<wchar_t> db_getJournalMode(void* db);
bool db_CheckPoint_When_WAL_Mode(void* db);
template <class T>
bool db_MakeBackup(void* db, const T* path);
template <>
bool db_MakeBackup<char>(void* db, const char* utf8Path);
template <>
bool db_MakeBackup<wchar_t>(void* db, const wchar_t* path);
unsigned db_getCountChanges(void* db);
unsigned db_getAffectedChanges(void* db);
bool db_getPath_and_Name(void* db, zul_text::CZulStringT<wchar_t>* folder, zul_text::CZulStringT<wchar_t>* fileName);
zul_text::CZulStringT<wchar_t> GetDbFullPath(void* db);
bool db_TransactedObjectsSet(void* db, std::shared_ptr<transacted_objects_t> objects);
std::shared_ptr<transacted_objects_t> db_TransactedObjectsGet(void* db);
// The calling thread's last inserted row id in the database with this number.
int64_t db_getLastInsertRowId(int number);
bool db_setReleasePermitted(void* db, bool permitted);

namespace SQLite {
class TextUtils {
public:
    TextUtils& operator=(const TextUtils&) { return *this; }
    static int count_items(const zul_text::CZulStringT<wchar_t>& list, const zul_text::CZulStringT<wchar_t>& separator);
    static zul_text::CZulStringT<wchar_t> make_list_of_copies(const zul_text::CZulStringT<wchar_t>& text,
                                                              const zul_text::CZulStringT<wchar_t>& separator,
                                                              int count);
    static zul_text::CZulStringT<wchar_t> transform_list(const zul_text::CZulStringT<wchar_t>& list,
                                                         const zul_text::CZulStringT<wchar_t>& separator,
                                                         const zul_text::CZulStringT<wchar_t>& prefix,
                                                         const zul_text::CZulStringT<wchar_t>& suffix,
                                                         const zul_text::CZulStringT<wchar_t>& joiner);
};
} // namespace SQLite

int wide_compare_nocase(const wchar_t* a, const wchar_t* b);
