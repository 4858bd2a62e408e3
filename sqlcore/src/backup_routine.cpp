// The job backup routine: waits for a transaction to end, waits out the interval,
// checks the database and puts a fresh copy in place as the day's backup.
#include "sqlcore/backup_routine.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/text_conv.h"

namespace fs = std::filesystem;
using Text = zul_text::CZulString;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kSource = "sqlbase_backup_routine";
// Pages per online-backup step: small enough that the connection's other users
// get their turn between steps.
constexpr int kPagesPerStep = 256;
// A copy restarted this often by writes of other connections is finished in one go.
constexpr int kMaxRestarts = 3;
constexpr uintmax_t kSpaceReserve = 10240;

std::mutex& date_source_lock() {
    static std::mutex m;
    return m;
}
std::function<backup_date_t()>& date_source() {
    static std::function<backup_date_t()> f;
    return f;
}

fs::path to_path(const Text& p) { return fs::path(p.str()); }

std::string to_utf8(const Text& text) {
    const char* s = utf16_2_utf8(text.c_str(), static_cast<unsigned>(-1));
    return s ? s : "";
}

// Ends an outermost transaction: the registry calls this clone's notify.
class change_listener : public ITransactionEndListener {
public:
    explicit change_listener(std::shared_ptr<ievent_t> e) : m_event(std::move(e)) {}
    void notify() override {
        if (m_event) m_event->set();
    }
    ITransactionEndListener* clone() const override { return new change_listener(m_event); }
private:
    std::shared_ptr<ievent_t> m_event;
};

bool is_regular_file(const Text& path) {
    std::error_code ec;
    return !path.IsEmpty() && fs::is_regular_file(to_path(path), ec);
}

void remove_if_file(const Text& path) {
    std::error_code ec;
    if (!path.IsEmpty() && fs::is_regular_file(to_path(path), ec)) fs::remove(to_path(path), ec);
}

// Splits "Site1.db" into "Site1" and ".db"; a name without a dot has no extension.
void split_job_name(const Text& jobFileName, Text& stem, Text& ext) {
    fs::path p(jobFileName.str());
    stem = Text(p.stem().wstring());
    ext = Text(p.extension().wstring());
}

bool is_date_text(const std::wstring_view s) {
    if (s.size() != 10) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 4 || i == 7;
        if (dash ? s[i] != L'-' : (s[i] < L'0' || s[i] > L'9')) return false;
    }
    return true;
}

using delete_fn = std::function<bool(const fs::path&)>; // false: the file system reported an error
using stop_fn = std::function<bool()>;

// Deletes the job's backups in `folder` beyond the keep-1 newest, never `excluded`.
bool backup_rotate(const Text& folder, const Text& jobFileName, int keep, const Text& excluded, const delete_fn& remove,
                   const stop_fn& stop) {
    std::error_code ec;
    fs::file_status st = fs::status(to_path(folder), ec);
    if (ec && !fs::exists(st)) return st.type() == fs::file_type::not_found;
    if (ec) return false;
    if (!fs::exists(st)) return true;
    if (!fs::is_directory(st)) return false;

    std::vector<std::pair<Text, fs::path>> candidates; // date text, path
    fs::directory_iterator it(to_path(folder), ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        if (stop && stop()) return false;
        std::error_code ec2;
        if (it->is_directory(ec2)) continue;
        Text name(it->path().filename().wstring());
        Text date;
        if (!isBackupOfJob(name, jobFileName, &date)) continue;
        if (!excluded.IsEmpty() && name.Compare(excluded.c_str()) == 0) continue;
        candidates.emplace_back(date, it->path());
    }
    if (ec) return false;
    // Newest first; the dates are fixed-width, so text order is date order.
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first.Compare(b.first.c_str()) > 0; });
    size_t survivors = keep > 1 ? static_cast<size_t>(keep - 1) : 0;
    std::vector<fs::path> failed;
    for (size_t i = survivors; i < candidates.size(); ++i) {
        if (stop && stop()) return false;
        if (!remove(candidates[i].second)) failed.push_back(candidates[i].second);
    }
    if (!failed.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const fs::path& p : failed) {
            if (stop && stop()) return false;
            remove(p);
        }
    }
    return true;
}

bool plain_remove(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    return !ec;
}

} // namespace

struct backup_job_state_t {
    Text targetFolder;
    int phase = 1; // 1 created, 3 started, 7 taken down
    int historyDepth = 3;
    unsigned changeCount = 0;
    sqlite3* connection = nullptr;
    Text databasePath;
    unsigned intervalMs = 0;
    Clock::time_point intervalStart = Clock::now();
    int listenerId = 0;
    release_ptr<isql_result> check;
    bool upToDate = true;
    IJobBackupListener* listener = nullptr;
    backup_date_t lastRotation;

    void restartInterval() { intervalStart = Clock::now(); }
    Clock::time_point deadline() const { return intervalStart + std::chrono::milliseconds(intervalMs); }

    ~backup_job_state_t() {
        if (listenerId > 0 && connection)
            DbRegistMan(DBREG_REMOVE_END_LISTENER, connection,
                        reinterpret_cast<void*>(static_cast<intptr_t>(listenerId)), nullptr);
        check.reset();
        phase = 7;
    }
};

// ---- dates and names ----

void setBackupDateSource(std::function<backup_date_t()> source) {
    std::lock_guard<std::mutex> g(date_source_lock());
    date_source() = std::move(source);
}

backup_date_t currentBackupDate() {
    {
        std::lock_guard<std::mutex> g(date_source_lock());
        if (date_source()) return date_source()();
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return backup_date_t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Text backupFileName(const Text& jobFileName, const backup_date_t& date) {
    Text stem, ext, day, name;
    split_job_name(jobFileName, stem, ext);
    day.Format(L"%04d-%02d-%02d", date.year, date.month, date.day);
    name.Format(L"%ls!%ls!%ls.bak", stem.c_str(), day.c_str(), ext.c_str());
    return name;
}

bool isBackupOfJob(const Text& name, const Text& jobFileName, Text* date) {
    Text stem, ext;
    split_job_name(jobFileName, stem, ext);
    // stem "!" yyyy-mm-dd "!" ext ".bak", compared with case as the file system does
    const std::wstring& n = name.str();
    std::wstring tail = L"!" + ext.str() + L".bak";
    size_t head = stem.str().size() + 1;
    if (n.size() != head + 10 + tail.size()) return false;
    if (n.compare(0, stem.str().size(), stem.str()) != 0 || n[stem.str().size()] != L'!') return false;
    std::wstring_view d(n.data() + head, 10);
    if (!is_date_text(d)) return false;
    if (n.compare(head + 10, tail.size(), tail) != 0) return false;
    if (date) *date = Text(std::wstring(d));
    return true;
}

bool DeleteAllBackups4Job(const Text& jobFilePath) {
    fs::path p = to_path(jobFilePath);
    Text folder(p.parent_path().wstring());
    if (folder.IsEmpty()) folder = L".";
    return backup_rotate(folder, Text(p.filename().wstring()), 0, Text(), plain_remove, stop_fn());
}

// ---- the routine ----

CJobBackupRoutine::CJobBackupRoutine() {
    m_wake.reset(create_event(true));
    m_change.reset(create_event(true));
    m_valid = m_wake && m_change;
}

CJobBackupRoutine::~CJobBackupRoutine() {
    m_valid = false;
    detach();
}

Text CJobBackupRoutine::targetFolder() {
    std::lock_guard<std::mutex> g(m_targetSeenLock);
    return m_targetSeen;
}

void CJobBackupRoutine::noteTargetFolder(const Text& folder) {
    std::lock_guard<std::mutex> g(m_targetSeenLock);
    m_targetSeen = folder;
}

bool CJobBackupRoutine::start(void* connection, const wchar_t* databasePath, int intervalMs) {
    if (!m_valid) return false;
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_state) return false;
    auto state = std::make_shared<backup_job_state_t>();
    db_handle h;
    h = connection;
    if (!h || h.getDescriptor() < 0 || !databasePath || !is_regular_file(Text(databasePath))) return false;
    state->databasePath = databasePath;
    state->connection = static_cast<sqlite3*>(connection);
    state->intervalMs = intervalMs > 0 ? static_cast<unsigned>(intervalMs) : 0;
    state->restartInterval();

    change_listener listener(m_change);
    int id = 0;
    if (!DbRegistMan(DBREG_ADD_END_LISTENER, connection, &listener, &id) || id <= 0) {
        zul_AssertFailed(kSource, __LINE__,
                         zul_text::FormatString(L"no change listener on \"%s\" (id %d)", databasePath, id).c_str());
        return false;
    }
    state->listenerId = id;
    if (!Prepare_SQL(connection, L"pragma quick_check(-1)", 0, nullptr, state->check.out()) || !state->check) {
        zul_AssertFailed(kSource, __LINE__,
                         zul_text::FormatString(L"no integrity check for \"%s\"", databasePath).c_str());
        return false;
    }
    state->changeCount = db_getCountChanges(connection);
    state->upToDate = true;
    state->phase = 3;
    m_detaching = 0;
    m_state = state;
    m_status = 1;
    return true;
}

bool CJobBackupRoutine::setTargetFolder(const wchar_t* folder) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_state) return false;
    if (!folder || !*folder) {
        m_state->targetFolder.Empty();
        noteTargetFolder(Text());
        return true;
    }
    std::error_code ec;
    if (!fs::is_directory(fs::path(folder), ec)) return false;
    m_state->targetFolder = folder;
    noteTargetFolder(m_state->targetFolder);
    return true;
}

bool CJobBackupRoutine::setHistoryDepth(const int* depth) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_state || !depth) return false;
    m_state->historyDepth = *depth;
    return true;
}

void CJobBackupRoutine::setListener(void* listener) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_state) m_state->listener = static_cast<IJobBackupListener*>(listener);
}

void CJobBackupRoutine::detach() {
    // The flag before the events, so a woken wait sees why it woke.
    m_detaching = 1;
    if (m_wake) m_wake->set();
    if (m_change) m_change->set();
    std::shared_ptr<backup_job_state_t> gone;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_status = 0;
        gone.swap(m_state);
    }
}

void CJobBackupRoutine::notifyListener(bool written, const Text& path) {
    if (!m_state || !m_state->listener) return;
    try {
        if (written) m_state->listener->onBackupWritten(path.c_str());
        else m_state->listener->onBackupRemoved(path.c_str());
    } catch (...) {
        m_state->listener = nullptr;
    }
}

void CJobBackupRoutine::fail(const wchar_t* what, const Text& path) {
    const wchar_t* db = m_state ? m_state->databasePath.c_str() : L"";
    zul_LogW(2, L"{DB:\"%ls\"} JOB BACKUP FAILED: %ls \"%ls\"", db, what, path.c_str());
    m_status = -1;
}

void CJobBackupRoutine::onStart(thread_id) {
    m_wake->reset();
    m_change->reset();
    m_stopped = 0;
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_state) m_state->restartInterval();
}

void CJobBackupRoutine::onResume(thread_id) {
    m_wake->reset();
    m_change->reset();
    m_paused = 0;
}

void CJobBackupRoutine::onPause(thread_id) { m_paused = 1; }

void CJobBackupRoutine::onStop(thread_id) {
    m_stopped = 1;
    m_wake->set();
    m_change->set();
}

int CJobBackupRoutine::step(thread_id) { return m_valid ? m_status.load() : -1; }

void CJobBackupRoutine::onIdle(thread_id) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_valid || !m_state || m_state->phase != 3) {
        m_status = -1;
        return;
    }
    int seen = m_change->wait(0);
    if (seen == 0) {
        if (m_state->upToDate) {
            m_change->reset();
            // Transactions that ended before this thread first looked have changes of
            // their own; only an unchanged count means the last backup covers them.
            if (db_getCountChanges(m_state->connection) == m_state->changeCount) return;
            m_state->upToDate = false;
            m_state->restartInterval();
        }
    } else if (seen == 1) {
        if (m_change->wait(SYNC_INFINITE) != 0) {
            zul_AssertFailed(kSource, __LINE__, L"");
            m_status = -1;
            return;
        }
        if (!m_state) {
            m_status = 0;
            return;
        }
        if (m_state->upToDate) {
            m_state->upToDate = false;
            m_state->restartInterval();
        }
    } else {
        zul_AssertFailed(kSource, __LINE__, L"");
        m_status = -1;
        return;
    }
    // Wait out the interval: only its end or a stop, pause or detach ends the wait.
    while (running()) {
        auto left = m_state->deadline() - Clock::now();
        if (left <= Clock::duration::zero()) break;
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        int r = m_wake->wait(static_cast<unsigned>(std::min<long long>(ms, 0x7FFFFFFF)));
        if (r < 0) {
            zul_AssertFailed(kSource, __LINE__, L"");
            m_status = -1;
            return;
        }
        if (r == 0) {
            if (!running()) break;
            // Woken with no reason: clear it, then look at the flags once more.
            m_wake->reset();
        }
    }
    m_status = running() ? 1 : 0;
}

void CJobBackupRoutine::afterStep(thread_id) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_state || m_state->phase != 3) {
        m_status = -1;
        return;
    }
    if (!running()) return;
    if (m_state->upToDate) {
        m_status = 0;
        return;
    }
    const Text dbPath = m_state->databasePath;
    if (!is_regular_file(dbPath)) {
        fail(L"the database file is gone", dbPath);
        return;
    }
    fs::path dbFsPath = to_path(dbPath);
    Text folder(dbFsPath.parent_path().wstring());
    if (!m_state->targetFolder.IsEmpty()) {
        std::error_code ec, ec2, ec3;
        fs::path target = to_path(m_state->targetFolder);
        uintmax_t size = fs::file_size(dbFsPath, ec);
        bool isDir = fs::is_directory(target, ec2);
        fs::space_info space = fs::space(target, ec3);
        if (!ec && !ec2 && !ec3 && isDir && space.available > size + kSpaceReserve) folder = m_state->targetFolder;
    }
    const Text jobName(dbFsPath.filename().wstring());
    const backup_date_t today = currentBackupDate();
    const Text todayName = backupFileName(jobName, today);
    if (!(today == m_state->lastRotation)) {
        if (!running()) return;
        backup_rotate(
            folder, jobName, m_state->historyDepth, todayName,
            [this](const fs::path& p) {
                std::error_code ec;
                bool removed = fs::remove(p, ec);
                if (removed) notifyListener(false, Text(p.wstring()));
                return !ec;
            },
            [this] { return !running(); });
        m_state->lastRotation = today;
    }
    int token = 0;
    makeBackup(&token, zul_util::JoinPath(folder, todayName).c_str());
}

bool CJobBackupRoutine::checkIntegrity(int*) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_state) {
        m_status = -1;
        return false;
    }
    db_handle h;
    h = static_cast<void*>(m_state->connection);
    if (!h) {
        m_status = -1;
        return false;
    }
    isql_result* r = m_state->check.get();
    if (!r) return true;
    bool ok = false;
    if (r->reset(false) && r->fetchRow() == 0) {
        sql_scalar_val v = r->getFieldValue(0);
        if (v.type == sql_val_text8 && v.value.text8)
            ok = sqlite3_stricmp(v.value.text8, "ok") == 0; // ASCII, whatever the locale
        else if (v.type == sql_val_text16 && v.value.text16) ok = wide_compare_nocase(v.value.text16, L"ok") == 0;
    }
    r->reset(false);
    if (!ok) m_status = -1;
    return ok;
}

Text CJobBackupRoutine::makeTempPath(const Text& backupPath) {
    fs::path folder = to_path(backupPath).parent_path();
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    static const wchar_t hex[] = L"0123456789abcdef";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::wstring name = L"job-";
        uint64_t bits = gen();
        for (int i = 0; i < 12; ++i) name += hex[(bits >> (4 * i)) & 0xF];
        name += L".tmp";
        fs::path candidate = folder / name;
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) return Text(candidate.wstring());
    }
    return Text();
}

bool CJobBackupRoutine::copyOnline(void* db, const Text& target) {
    auto* src = static_cast<sqlite3*>(db);
    std::string targetUtf8 = to_utf8(target);
    if (targetUtf8.empty()) return false;

    // A WAL database is read through a connection of our own inside one read
    // transaction: a consistent snapshot that neither blocks the writers nor restarts.
    sqlite3* snapshot = nullptr;
    bool wal = wide_compare_nocase(db_getJournalMode(db).c_str(), L"wal") == 0;
    if (wal) {
        std::string srcUtf8 = to_utf8(m_state->databasePath);
        if (db_engine_open(srcUtf8.c_str(), &snapshot, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_exec(snapshot, "begin; select count(*) from sqlite_master;", nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
            if (snapshot) db_engine_close(snapshot, true);
            snapshot = nullptr;
        }
    }
    sqlite3* source = snapshot ? snapshot : src;

    sqlite3* out = nullptr;
    bool copied = false;
    if (db_engine_open(targetUtf8.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        if (sqlite3_backup* b = sqlite3_backup_init(out, "main", source, "main")) {
            int rc = SQLITE_OK;
            int restarts = 0;
            int lastRemaining = -1;
            while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                if (m_stopped.load() || m_detaching.load()) {
                    rc = SQLITE_ABORT;
                    break;
                }
                int pages = restarts >= kMaxRestarts ? -1 : kPagesPerStep;
                rc = sqlite3_backup_step(b, pages);
                int remaining = sqlite3_backup_remaining(b);
                if (lastRemaining >= 0 && remaining > lastRemaining) ++restarts;
                lastRemaining = remaining;
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            sqlite3_backup_finish(b);
            copied = rc == SQLITE_DONE;
        }
        // A backup is one file: it leaves the log mode of the live database behind.
        if (copied)
            copied = sqlite3_exec(out, "pragma journal_mode = delete; vacuum;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (out) db_engine_close(out, false);
    if (snapshot) {
        sqlite3_exec(snapshot, "rollback;", nullptr, nullptr, nullptr);
        db_engine_close(snapshot, false);
    }
    return copied;
}

bool CJobBackupRoutine::putInPlace(const Text& temp, const Text& backupPath) {
    // One rename replaces the day's former backup: there is always a whole one.
    std::error_code ec;
    fs::rename(to_path(temp), to_path(backupPath), ec);
    if (ec) {
        fail(L"could not put the copy in place as", backupPath);
        return false;
    }
    notifyListener(true, backupPath);
    return true;
}

void CJobBackupRoutine::noteChangesAfterCopy(void* db, unsigned countBefore) {
    if (!m_state) return;
    m_state->changeCount = countBefore;
    if (db_getCountChanges(db) != countBefore) {
        // Written while copying: those changes get the next backup, one interval on.
        m_state->upToDate = false;
        m_state->restartInterval();
    }
}

bool CJobBackupRoutine::pinForBackup(const wchar_t* backupPath, db_handle& h) {
    if (m_state && backupPath && *backupPath) h = static_cast<void*>(m_state->connection);
    if (!h) m_status = -1;
    return static_cast<bool>(h);
}

int CJobBackupRoutine::deferToTransactionEnd() {
    // Called with the connection pinned, so the transaction cannot end before the
    // reset and its end is seen.
    m_change->reset();
    m_state->upToDate = false;
    m_status = 0;
    return 1;
}

int CJobBackupRoutine::makeBackup(int* token, const wchar_t* backupPath) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    db_handle h;
    if (!pinForBackup(backupPath, h)) return -1;
    void* db = static_cast<void*>(h);
    if (db_uses_async_vfs(static_cast<sqlite3*>(db))) {
        m_status = -1;
        return -1;
    }
    if (db_in_transaction(static_cast<sqlite3*>(db))) return deferToTransactionEnd();
    m_state->upToDate = true;
    m_status = 0;
    unsigned changes = db_getCountChanges(db);
    if (changes == m_state->changeCount) return 0;

    const Text path(backupPath);
    Text temp = makeTempPath(path);
    if (temp.IsEmpty()) {
        fail(L"no temporary file can be made beside", path);
        return -1;
    }
    if (!checkIntegrity(token)) {
        fail(L"quick_check did not answer ok; no more backups of this database until it is opened again, last backup",
             path);
        return -1;
    }
    // The copy goes in steps; the connection is free for its owner between them.
    h.release();
    bool copied = copyOnline(db, temp);
    int result = 0;
    if (!copied) {
        zul_AssertFailed(kSource, __LINE__,
                         zul_text::FormatString(L"the copy \"%s\" could not be written", temp).c_str());
        fail(L"the copy could not be written to", temp);
        result = -1;
    } else if (!putInPlace(temp, path)) {
        result = -1;
    } else {
        noteChangesAfterCopy(db, changes);
    }
    remove_if_file(temp);
    return result;
}

int CJobBackupRoutineFileCopy::makeBackup(int* token, const wchar_t* backupPath) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    db_handle h;
    if (!pinForBackup(backupPath, h)) return -1;
    void* db = static_cast<void*>(h);
    // A live WAL database is never copied as a file: its newest pages sit in the log.
    if (!db_uses_async_vfs(static_cast<sqlite3*>(db)) ||
        wide_compare_nocase(db_getJournalMode(db).c_str(), L"wal") == 0) {
        h.release();
        return CJobBackupRoutine::makeBackup(token, backupPath);
    }
    if (db_in_transaction(static_cast<sqlite3*>(db))) return deferToTransactionEnd();
    unsigned changes = db_getCountChanges(db);
    if (changes == m_state->changeCount) {
        m_status = 0;
        m_change->reset();
        m_state->upToDate = true;
        return 0;
    }
    const Text path(backupPath);
    if (!checkIntegrity(token)) {
        fail(L"quick_check did not answer ok; no more backups of this database until it is opened again, last backup",
             path);
        return -1;
    }
    Text temp = makeTempPath(path);
    if (temp.IsEmpty()) {
        fail(L"no temporary file can be made beside", path);
        return -1;
    }
    std::error_code ec;
    // The handle stays held: the file must not change under the copy.
    fs::copy_file(to_path(m_state->databasePath), to_path(temp), fs::copy_options::overwrite_existing, ec);
    h.release();
    int result = -1;
    if (ec) {
        fail(L"the copy could not be written to", temp);
    } else if (putInPlace(temp, path)) {
        m_state->upToDate = true;
        m_status = 0;
        m_state->changeCount = changes;
        result = 0;
    }
    remove_if_file(temp);
    return result;
}

namespace {
template <class R>
bool create_routine(CJobBackupRoutine** out) {
    if (!out) return false;
    *out = nullptr;
    auto* r = new (std::nothrow) R();
    if (!r) return false;
    if (!r->isValid()) {
        delete r;
        return false;
    }
    *out = r;
    return true;
}
} // namespace

bool createBackupRoutine(CJobBackupRoutine** out) { return create_routine<CJobBackupRoutine>(out); }
bool createBackupRoutineFileCopy(CJobBackupRoutine** out) { return create_routine<CJobBackupRoutineFileCopy>(out); }
