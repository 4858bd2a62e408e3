// Process-wide store of prepared statements, keyed by connection and normalised SQL.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Holds a statement with its connection's engine mutex entered once.
class db_stmt_handle {
public:
    db_stmt_handle() = default;
    db_stmt_handle(const db_stmt_handle& other);
    db_stmt_handle& operator=(const db_stmt_handle& other);
    ~db_stmt_handle();
    void reset(sqlite3_stmt* stmt); // holds stmt (entering its mutex) or empties
    operator void*() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
private:
    sqlite3_stmt* m_stmt = nullptr;
};

class isql_statement {
public:
    virtual void getHandle(db_stmt_handle& handle) = 0;
    virtual int getId() const = 0;
    virtual void release(bool discard) = 0;
    virtual const wchar_t* getSqlText() = 0;
    virtual ~isql_statement() = default;
};

// The text argument of command 3.
struct stmt_text_ref {
    const wchar_t* text;
    int length; // characters; -1 up to the terminator
};

extern "C" bool SatementStoreMan(int command, unsigned long a, unsigned long b, unsigned long c);

// The normalised form and key the store uses (exposed for tests).
bool statement_normalise(const wchar_t* text, int length, std::u16string* out);
