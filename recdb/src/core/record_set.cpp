#include "recdb/core/record_set.h"

#include <sqlite3.h>

#include "recdb/core/database_lock.h"
#include "recdb/core/exceptions.h"
#include "recdb/core/utf8.h"

namespace zul::dbsdk {

namespace {

// Holds the database's lock when the record set has one.
class OptionalLock {
public:
    explicit OptionalLock(DatabaseLock* lock) : m_lock(lock) {
        if (m_lock) m_lock->lock();
    }
    ~OptionalLock() {
        if (m_lock) m_lock->unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    DatabaseLock* m_lock;
};

} // namespace

SqliteTable::SqliteTable(sqlite3* connection, sqlite3_stmt* statement, const zul_text::CZulString& sql,
                         DatabaseLock* lock)
    : m_connection(connection), m_statement(statement), m_sql(sql), m_lock(lock) {}

SqliteTable::~SqliteTable() {
    keepLentBlobs();
    sqlite3_finalize(m_statement);
}

SqliteTable* SqliteTable::addRef() {
    ++m_refCount;
    return this;
}

void SqliteTable::release() {
    if (m_refCount-- == 1) delete this;
}

int SqliteTable::getColumnCount() const { return sqlite3_column_count(m_statement); }

zul_text::CZulString SqliteTable::getColumnName(int index) const {
    const char* name = sqlite3_column_name(m_statement, index);
    return name ? fromUtf8(name) : zul_text::CZulString();
}

EColumnType SqliteTable::getColumnType(int index) const {
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER: return eColumnInteger;
    case SQLITE_FLOAT: return eColumnReal;
    case SQLITE_TEXT: return eColumnText;
    case SQLITE_BLOB:
    case SQLITE_NULL: return eColumnBlob;
    default: throw SqliteException(L"Unknown SQLite column type");
    }
}

bool SqliteTable::isNull(int index) const {
    checkRow();
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

bool SqliteTable::getBool(int index) const { return getInt(index) != 0; }

int8_t SqliteTable::getChar(int index) const { return static_cast<int8_t>(getInt(index)); }

int32_t SqliteTable::getInt(int index) const {
    checkNotNull(index);
    return sqlite3_column_int(m_statement, index);
}

uint32_t SqliteTable::getUnsigned(int index) const { return static_cast<uint32_t>(getInt64(index)); }

int64_t SqliteTable::getInt64(int index) const {
    checkNotNull(index);
    return sqlite3_column_int64(m_statement, index);
}

double SqliteTable::getDouble(int index) const {
    checkNotNull(index);
    return sqlite3_column_double(m_statement, index);
}

zul_text::CZulString SqliteTable::getString(int index) const {
    checkNotNull(index);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    return fromUtf8(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, index)));
}

DateTime2 SqliteTable::getDateTime(int index) const { return DateTime2(static_cast<uint64_t>(getInt64(index))); }

Blob SqliteTable::getBlob(int index) {
    checkNotNull(index);
    const void* bytes = sqlite3_column_blob(m_statement, index);
    const int size = sqlite3_column_bytes(m_statement, index);
    Blob blob(bytes, static_cast<uint32_t>(size), false);
    m_lentBlobs.emplace_back(blob.getBlobData());
    return blob;
}

void SqliteTable::keepLentBlobs() {
    // The row's bytes go with the next step, reset or finalize: blobs still out copy them.
    for (const auto& lent : m_lentBlobs)
        if (auto data = lent.lock()) data->makeOwned();
    m_lentBlobs.clear();
}

void SqliteTable::checkBind(int rc) const {
    if (rc != SQLITE_OK) throw SqliteException(rc);
}

void SqliteTable::resetIfStepped() {
    if (!m_stepped) return;
    keepLentBlobs();
    sqlite3_reset(m_statement);
    m_stepped = false;
    m_end = true;
}

void SqliteTable::setNull(int index) {
    resetIfStepped();
    checkBind(sqlite3_bind_null(m_statement, index + 1));
}

void SqliteTable::setBool(int index, bool value) { setInt(index, value ? 1 : 0); }

void SqliteTable::setChar(int index, int8_t value) { setInt(index, value); }

void SqliteTable::setInt(int index, int32_t value) {
    resetIfStepped();
    checkBind(sqlite3_bind_int(m_statement, index + 1, value));
}

void SqliteTable::setUnsigned(int index, uint32_t value) { setInt64(index, static_cast<int64_t>(value)); }

void SqliteTable::setInt64(int index, int64_t value) {
    resetIfStepped();
    checkBind(sqlite3_bind_int64(m_statement, index + 1, value));
}

void SqliteTable::setDouble(int index, double value) {
    resetIfStepped();
    checkBind(sqlite3_bind_double(m_statement, index + 1, value));
}

void SqliteTable::setString(int index, const zul_text::CZulString& value) {
    const zul_text::CZulStringA utf8 = toUtf8(value);
    resetIfStepped();
    checkBind(sqlite3_bind_text(m_statement, index + 1, utf8.c_str(), utf8.GetLength(), SQLITE_TRANSIENT));
}

void SqliteTable::setDateTime(int index, const DateTime2& value) {
    if (!value.isValid()) throw InvalidArgumentException("SqliteTable::setDateTime", "val");
    setInt64(index, static_cast<int64_t>(value.getValue()));
}

void SqliteTable::setBlob(int index, const Blob& value) {
    resetIfStepped();
    // A blob without bytes has no data pointer, which SQLite stores as NULL.
    checkBind(sqlite3_bind_blob(m_statement, index + 1, value.getData(), static_cast<int>(value.getSize()),
                                SQLITE_TRANSIENT));
}

int SqliteTable::stepUnlocked() {
    keepLentBlobs();
    const int rc = sqlite3_step(m_statement);
    m_stepped = true;
    m_end = rc != SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_OK) throw SqliteException(rc, m_sql);
    return rc;
}

int SqliteTable::step() { return stepUnlocked(); }

int SqliteTable::execute() {
    OptionalLock guard(m_lock);
    stepUnlocked();
    return sqlite3_changes(m_connection);
}

int64_t SqliteTable::executeInsert() {
    OptionalLock guard(m_lock);
    stepUnlocked();
    return sqlite3_last_insert_rowid(m_connection);
}

void SqliteTable::checkRow() const {
    if (m_end) throw SqliteException(L"Trying to access empty record set, or beyond the end of the record set.");
}

void SqliteTable::checkNotNull(int index) const {
    if (isNull(index)) throw SqliteException(L"Trying to access NULL value.");
}

} // namespace zul::dbsdk
