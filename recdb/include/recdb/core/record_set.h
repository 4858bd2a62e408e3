// A record set: one prepared statement with its current row. Values are always bound.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/weak_ptr.hpp>

#include "baseutil/zul_string.h"
#include "recdb/objects/date_time.h"
#include "recdb/records/blob.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zul::dbsdk {

class DatabaseLock;

enum EColumnType : int { eColumnText = 0, eColumnInteger = 1, eColumnReal = 2, eColumnBlob = 3 };

class SqliteTable {
public:
    // Made by SqliteDatabase::prepare. The lock, when given, is the database's: held around
    // a step and the change count or row id read after it.
    SqliteTable(sqlite3* connection, sqlite3_stmt* statement, const zul_text::CZulString& sql,
                DatabaseLock* lock = nullptr);
    virtual ~SqliteTable();
    SqliteTable(const SqliteTable&) = delete;
    SqliteTable& operator=(const SqliteTable&) = delete;

    // Shared by count between the descriptors that read from it; one thread only.
    virtual SqliteTable* addRef();
    virtual void release();
    virtual int moveNext() { return step(); }
    virtual bool isEnd() const { return m_end; }
    virtual int getColumnCount() const;
    virtual zul_text::CZulString getColumnName(int index) const;
    virtual EColumnType getColumnType(int index) const;
    virtual bool isNull(int index) const;

    virtual bool getBool(int index) const;
    virtual int8_t getChar(int index) const;
    virtual int32_t getInt(int index) const;
    virtual uint32_t getUnsigned(int index) const;
    virtual int64_t getInt64(int index) const;
    virtual double getDouble(int index) const;
    virtual zul_text::CZulString getString(int index) const;
    virtual DateTime2 getDateTime(int index) const;
    // Borrows the current row's bytes; they are copied into the blob before the row goes.
    virtual Blob getBlob(int index);

    virtual void setNull(int index);
    virtual void setBool(int index, bool value);
    virtual void setChar(int index, int8_t value);
    virtual void setInt(int index, int32_t value);
    virtual void setUnsigned(int index, uint32_t value);
    virtual void setInt64(int index, int64_t value);
    virtual void setDouble(int index, double value);
    virtual void setString(int index, const zul_text::CZulString& value);
    virtual void setDateTime(int index, const DateTime2& value);
    virtual void setBlob(int index, const Blob& value);

    int step();
    // Step, then the number of rows the statement changed.
    int execute();
    // Step, then the row id of the row the statement inserted.
    int64_t executeInsert();

    const zul_text::CZulString& getSql() const { return m_sql; }
    int getRefCount() const { return m_refCount; }

private:
    int stepUnlocked();
    void checkRow() const;
    void checkNotNull(int index) const;
    void resetIfStepped();
    void checkBind(int rc) const;
    void keepLentBlobs();

    sqlite3* m_connection;
    sqlite3_stmt* m_statement;
    bool m_end = true;
    bool m_stepped = false;
    zul_text::CZulString m_sql;
    int m_refCount = 0;
    DatabaseLock* m_lock;
    std::vector<boost::weak_ptr<BlobData>> m_lentBlobs;
};

} // namespace zul::dbsdk
