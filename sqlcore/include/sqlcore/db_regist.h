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

extern "C" int DbRegistMan(unsigned command, void* a, void* b, void* c);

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
template <class T> bool db_MakeBackup(void* db, const T* path);
template <> bool db_MakeBackup<char>(void* db, const char* utf8Path);
template <> bool db_MakeBackup<wchar_t>(void* db, const wchar_t* path);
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
                                                             const zul_text::CZulStringT<wchar_t>& separator, int count);
    static zul_text::CZulStringT<wchar_t> transform_list(const zul_text::CZulStringT<wchar_t>& list,
                                                        const zul_text::CZulStringT<wchar_t>& separator,
                                                        const zul_text::CZulStringT<wchar_t>& prefix,
                                                        const zul_text::CZulStringT<wchar_t>& suffix,
                                                        const zul_text::CZulStringT<wchar_t>& joiner);
};
} // namespace SQLite

int wide_compare_nocase(const wchar_t* a, const wchar_t* b);
