// Helpers shared by the record database's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "recdb/core/exceptions.h"
#include "recdb/records/blob.h"

namespace recdb_test {

// The what() of the record database's exception the call throws.
inline std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const zul::dbsdk::Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

inline std::vector<uint8_t> bytesOf(const zul::dbsdk::Blob& blob) {
    return std::vector<uint8_t>(blob.getData(), blob.getData() + blob.getSize());
}

inline zul::dbsdk::Blob blobOf(const std::vector<uint8_t>& bytes) {
    return zul::dbsdk::Blob(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
}

// Every statement SQLite starts on a connection, in order, as its text.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db) : m_db(db) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::onTrace, this); }
    ~StatementLog() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;
    const std::vector<std::string>& statements() const { return m_statements; }
    void clear() { m_statements.clear(); }

private:
    static int onTrace(unsigned, void* self, void*, void* x) {
        const char* text = static_cast<const char*>(x);
        static_cast<StatementLog*>(self)->m_statements.emplace_back(text ? text : "");
        return 0;
    }
    sqlite3* m_db;
    std::vector<std::string> m_statements;
};

} // namespace recdb_test
