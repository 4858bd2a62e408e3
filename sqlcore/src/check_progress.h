// The table check's progress window: shown once a check has run for two seconds, with a
// bar and a Skip button that ends the check as skipped.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace sqlcore_check {

struct TProgressRecord;

class CTableCheckProgress {
public:
    // Starts the clock and installs the connection's progress handler.
    explicit CTableCheckProgress(sqlite3* db);
    // Removes the handler and the window.
    ~CTableCheckProgress();
    CTableCheckProgress(const CTableCheckProgress&) = delete;
    CTableCheckProgress& operator=(const CTableCheckProgress&) = delete;

    // One more table counted: moves the bar (when the window is up) and pumps the window.
    void tableDone(int done, int total);
    bool cancelled() const;

private:
    static int OnProgress(void* self);
    sqlite3* m_db;
    unsigned long m_start;
    std::unique_ptr<TProgressRecord> m_record;
};

} // namespace sqlcore_check
