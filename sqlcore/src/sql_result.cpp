// The result object over one statement of the store: stepping, values, trace.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/sql_exec.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/statement_store.h"
#include "sqlcore/text_conv.h"
#include "sql_bind.h"
#include "sql_result_direct.h"
#include "sql_log.h"
#include "txn_track.h"

int wide_compare_nocase(const wchar_t* a, const wchar_t* b);

namespace {

const char* const kSource = "func2";

// Guards only the exchange of a result's state reference: held for a pointer copy,
// never across calls, so a spinning wait is short and the uncontended case is one
// exchange and one store on every call of a result.
class result_lock_t {
public:
    void lock() {
        while (m_busy.exchange(true, std::memory_order_acquire))
            while (m_busy.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { m_busy.store(false, std::memory_order_release); }
private:
    std::atomic<bool> m_busy{false};
};
static_assert(std::is_trivially_destructible_v<std::atomic<bool>>);
result_lock_t g_resultLock; // constant-initialised: usable from any static's constructor
result_lock_t& result_lock() { return g_resultLock; }

// Statements currently owned by some result.
std::recursive_mutex& registry_lock() {
    static auto* m = new std::recursive_mutex();
    return *m;
}
std::set<isql_statement*>& stmt_registry() {
    static auto* s = new std::set<isql_statement*>();
    return *s;
}

struct sql_stmt_owner_t {
    isql_statement* statement = nullptr;
    bool detached = false;
    explicit sql_stmt_owner_t(isql_statement* s) {
        std::lock_guard<std::recursive_mutex> g(registry_lock());
        if (stmt_registry().insert(s).second) statement = s;
    }
    void forget() {
        if (!statement) return;
        std::lock_guard<std::recursive_mutex> g(registry_lock());
        stmt_registry().erase(statement);
    }
    ~sql_stmt_owner_t() {
        forget();
        if (statement && !detached) statement->release(false);
    }
};

enum TraceKind { traceNone, traceSelect, traceInsert, traceUpdate, traceDelete };

// Text and blob bytes the engine reads where they lie instead of copying them at every
// bind. The engine holds a reference to the block it was handed and gives it back through
// its destructor call, so a block outlives the result while the statement still has it bound
// (after a detach, say), and a block is written again only once the engine has let it go.
struct bind_block {
    std::atomic<int> refs{1};
    size_t capacity = 0;
    char* data() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(alignof(bind_block) <= alignof(std::max_align_t));

void block_unref(bind_block* b) {
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~bind_block();
        std::free(b);
    }
}
void engine_done_with(void* data) { block_unref(static_cast<bind_block*>(data) - 1); }

// One parameter's bytes: two blocks used in turn, the one bound last and the one to fill next.
class bind_bytes {
public:
    bind_bytes() = default;
    bind_bytes(bind_bytes&& o) noexcept : m_size(o.m_size), m_live(o.m_live), m_empty(o.m_empty) {
        std::swap(m_block, o.m_block);
    }
    bind_bytes& operator=(bind_bytes&& o) noexcept {
        std::swap(m_block, o.m_block);
        m_size = o.m_size;
        m_live = o.m_live;
        m_empty = o.m_empty;
        return *this;
    }
    ~bind_bytes() {
        for (bind_block* b : m_block)
            if (b) block_unref(b);
    }
    // Room for n bytes and a terminator that the engine does not hold; null without memory.
    char* writable(size_t n) {
        bind_block*& b = m_block[m_live ^ 1];
        if (b && (b->capacity < n + 1 || b->refs.load(std::memory_order_acquire) != 1)) {
            block_unref(b);
            b = nullptr;
        }
        if (!b) {
            const size_t capacity = std::max<size_t>(n + 1, 64);
            void* memory = std::malloc(sizeof(bind_block) + capacity);
            if (!memory) return nullptr;
            b = new (memory) bind_block();
            b->capacity = capacity;
        }
        return b->data();
    }
    // Binds the n bytes written through writable(); they become the bound value on success.
    int bind(sqlite3_stmt* stmt, int param, size_t n, bool text) {
        bind_block* b = m_block[m_live ^ 1];
        b->data()[n] = 0;
        b->refs.fetch_add(1, std::memory_order_relaxed); // the engine's, given back in any case
        const int rc = text ? sqlite3_bind_text64(stmt, param, b->data(), n, engine_done_with, SQLITE_UTF8)
                            : sqlite3_bind_blob64(stmt, param, b->data(), n, engine_done_with);
        if (rc == SQLITE_OK) {
            m_live ^= 1;
            m_size = n;
        }
        return rc;
    }
    void setEmpty() {
        m_size = 0;
        m_empty = true;
    }
    const char* data() const { return m_empty || !m_block[m_live] ? "" : m_block[m_live]->data(); }
    size_t size() const { return m_size; }
    void markFilled() { m_empty = false; }

private:
    bind_block* m_block[2] = {nullptr, nullptr};
    size_t m_size = 0;
    int m_live = 0;
    bool m_empty = true;
};

struct bound_value {
    int type = sql_val_null;
    bind_bytes bytes;  // text8 and blob as bound; text16 as the UTF-8 bound
    std::wstring wide; // text16
    double real = 0;
    int64_t integer = 0;
};


} // namespace

// Shared by the result and by the statement class that reads it directly.
struct sql_result_state_t {
    std::shared_ptr<sql_stmt_owner_t> owner;
    sqlite3_stmt* stmt = nullptr;
    void* mutex = nullptr; // the connection's engine mutex
    std::unique_ptr<sql_error_info_t> error;
    bool end = false;
    // The engine statement is at its start (reset when it ended): binding needs no reset.
    bool atStart = false;
    int64_t rows = 0;
    std::vector<std::wstring> fieldNames;
    std::vector<std::pair<std::wstring, int>> paramNames;
    std::vector<bound_value> bound;
    TraceKind kind = traceNone;
};

namespace {

using StatePtr = std::shared_ptr<sql_result_state_t>;

TraceKind classify(const char* sql) {
    if (!sql) return traceNone;
    std::string s(sql, strnlen(sql, 511));
    for (auto& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32); // keywords are ASCII, whatever the locale
    size_t i = 0;
    static const char* seps = " ;[]()\r\n";
    while (i < s.size()) {
        size_t start = s.find_first_not_of(seps, i);
        if (start == std::string::npos) break;
        size_t stop = s.find_first_of(seps, start);
        std::string tok = s.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        if (tok == "select") return traceSelect;
        if (tok == "insert") return traceInsert;
        if (tok == "update") return traceUpdate;
        if (tok == "delete") return traceDelete;
        if (stop == std::string::npos) break;
        i = stop;
    }
    return traceNone;
}

void record_error(sql_result_state_t& st, int code, const std::wstring& message) {
    if (!st.error) st.error = std::make_unique<sql_error_info_t>();
    std::wstring cut = message.substr(0, 511);
    std::wmemcpy(st.error->text, cut.c_str(), cut.size());
    st.error->text[cut.size()] = 0;
    st.error->code = code;
}

std::wstring errmsg_of(sqlite3* db) {
    const wchar_t* w = utf8_2_utf16(sqlite3_errmsg(db), static_cast<unsigned>(-1));
    return w ? w : L"";
}

bool reset_state(sql_result_state_t& st, bool clearBindings) {
    db_stmt_handle h;
    h.reset(st.stmt);
    st.error.reset();
    int rc = sqlite3_reset(st.stmt);
    if (rc != SQLITE_OK) {
        zul_AssertFailed(kSource, __LINE__, L"");
        record_error(st, rc, errmsg_of(sqlite3_db_handle(st.stmt)));
        return false;
    }
    if (clearBindings) {
        sqlite3_clear_bindings(st.stmt);
        st.bound.clear();
    }
    st.end = false;
    st.atStart = true;
    st.rows = 0;
    return true;
}

sql_scalar_val param_value(const sql_result_state_t& st, int index) {
    sql_scalar_val v;
    if (index < 0 || index >= static_cast<int>(st.bound.size())) return v;
    const bound_value& b = st.bound[static_cast<size_t>(index)];
    v.type = b.type;
    switch (b.type) {
    case sql_val_text8: v.value.text8 = b.bytes.data(); break;
    case sql_val_text16: v.value.text16 = b.wide.c_str(); break;
    case sql_val_double: v.value.real = b.real; break;
    case sql_val_int64: v.value.integer = b.integer; break;
    case sql_val_blob:
        v.value.blob.size = static_cast<int32_t>(b.bytes.size());
        v.value.blob.data = b.bytes.data();
        break;
    default: v.type = sql_val_null; break;
    }
    return v;
}

[[gnu::always_inline]] inline sql_scalar_val field_value(const sql_result_state_t& st, int index) {
    if (st.error) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return sql_scalar_val();
    }
    if (st.end || st.rows <= 0) return sql_scalar_val();
    // The engine's column calls enter the connection mutex themselves; text and
    // blob values keep it entered while they live.
    if (index < 0 || index >= sqlite3_column_count(st.stmt)) return sql_scalar_val();
    return sql_value_from_column(st.stmt, index, st.mutex);
}

[[gnu::always_inline]] inline bool bind_param(sql_result_state_t& st, int index, const sql_scalar_val& value) {
    int count = sqlite3_bind_parameter_count(st.stmt);
    if (index < 0 || index >= count) return false;
    // Reset and bind each enter the connection mutex themselves.
    // Only a statement that has been stepped needs the engine's reset before binding; one
    // that ended was reset by its last step.
    if (st.atStart) {
        st.error.reset();
        st.end = false;
        st.rows = 0;
    } else if (st.end || st.rows > 0 || sqlite3_stmt_busy(st.stmt)) {
        if (!reset_state(st, false)) return false;
    } else {
        st.error.reset();
    }
    if (st.bound.size() < static_cast<size_t>(count)) st.bound.resize(static_cast<size_t>(count));
    bound_value& b = st.bound[static_cast<size_t>(index)];
    // Text and blobs go to the engine from the parameter's own bytes, which are also what
    // the result reports as bound; other kinds (and a failed allocation) bind as given.
    int rc = SQLITE_OK;
    bool inPlace = false;
    switch (value.type) {
    case sql_val_text8:
        if (value.value.text8) {
            const size_t n = std::strlen(value.value.text8);
            if (char* to = b.bytes.writable(n)) {
                std::memcpy(to, value.value.text8, n);
                rc = b.bytes.bind(st.stmt, index + 1, n, true);
                inPlace = true;
            }
        }
        break;
    case sql_val_text16:
        if (value.value.text16) {
            const size_t n = std::wcslen(value.value.text16);
            if (char* to = b.bytes.writable(4 * n)) {
                rc = b.bytes.bind(st.stmt, index + 1, wide_2_utf8(value.value.text16, n, to), true);
                inPlace = true;
            }
        }
        break;
    case sql_val_blob:
        if (value.value.blob.data && value.value.blob.size > 0) {
            const size_t n = static_cast<size_t>(value.value.blob.size);
            if (char* to = b.bytes.writable(n)) {
                std::memcpy(to, value.value.blob.data, n);
                rc = b.bytes.bind(st.stmt, index + 1, n, false);
                inPlace = true;
            }
        }
        break;
    default: break;
    }
    if (!inPlace) rc = sql_bind_value(st.stmt, index + 1, value, true);
    if (rc != SQLITE_OK) return false;
    b.type = value.type;
    switch (value.type) {
    case sql_val_text8:
        if (!value.value.text8) b.type = sql_val_null;
        else if (!inPlace) b.type = sql_val_null; // bound, but no copy could be kept
        else b.bytes.markFilled();
        break;
    case sql_val_text16:
        if (value.value.text16) b.wide.assign(value.value.text16);
        else b.type = sql_val_null;
        break;
    case sql_val_double: b.real = value.value.real; break;
    case sql_val_int64: b.integer = value.value.integer; break;
    case sql_val_blob:
        if (inPlace) b.bytes.markFilled();
        else b.bytes.setEmpty();
        break;
    default: b.type = sql_val_null; break;
    }
    return true;
}

void trace_step(const sql_result_state_t& st, int rc, int64_t before) {
    const SqlTraceSwitches& sw = sqlTraceSwitches();
    int on = st.kind == traceSelect   ? sw.onSelect
             : st.kind == traceInsert ? sw.onInsert
             : st.kind == traceUpdate ? sw.onUpdate
                                      : sw.onDelete;
    if (on <= 0) return;
    const char* sql = sqlite3_sql(st.stmt);
    std::string text = sql ? sql : "";
    int params = sqlite3_bind_parameter_count(st.stmt);
    size_t pos = 0;
    for (int k = 0; k < params; ++k) {
        pos = text.find('?', pos);
        if (pos == std::string::npos) break;
        std::string v = sql_scalar_val_to_log(param_value(st, k));
        text.replace(pos, 1, v);
        pos += v.size();
    }
    if (st.kind == traceSelect) {
        text += " --FETCH-ROW";
        if (rc == SQLITE_ROW)
            text += sql_format("(%lld -> %lld)", static_cast<long long>(before), static_cast<long long>(before + 1));
        else if (rc == SQLITE_DONE) text += sql_format("(%lld -> EOF)", static_cast<long long>(before));
        else text += sql_format("(%lld -> ERROR)", static_cast<long long>(before));
    }
    sql_log("SQL-CODE:\n\"" + text + "\"");
}

[[gnu::always_inline]] inline int fetch_row(sql_result_state_t& st, bool mutexHeld) {
    if (!st.stmt) return 3;
    // The tracked step holds the connection mutex across the step and its report.
    int64_t before = st.rows;
    int rc = mutexHeld ? txn_track::step_locked(st.stmt, true) : txn_track::step(st.stmt, true);
    st.atStart = rc == SQLITE_DONE;
    const SqlTraceSwitches& sw = sqlTraceSwitches();
    if ((sw.onSelect > 0 || sw.onInsert > 0 || sw.onUpdate > 0 || sw.onDelete > 0) && st.kind != traceNone)
        trace_step(st, rc, before);
    if (rc == SQLITE_ROW) {
        ++st.rows;
        st.error.reset();
        return 0;
    }
    if (rc == SQLITE_DONE) {
        st.end = true;
        st.error.reset();
        return 1;
    }
    sqlite3* db = sqlite3_db_handle(st.stmt);
    std::wstring message = errmsg_of(db);
    int code = rc;
    int rrc = sqlite3_reset(st.stmt);
    if (rrc != SQLITE_OK && rrc != rc) {
        code = rrc;
        message = errmsg_of(db);
    }
    record_error(st, code, message);
    const char* sql = sqlite3_sql(st.stmt);
    const char* msg = utf16_2_utf8(message.c_str(), static_cast<unsigned>(-1));
    sql_log_error(kSource, __LINE__, sql_format("SQL error %d: %s; SQL: %s", code, msg ? msg : "", sql ? sql : ""));
    return 2;
}

class sql_result_t final : public isql_result {
public:
    ~sql_result_t() override {
        StatePtr gone;
        std::lock_guard<result_lock_t> g(result_lock());
        gone.swap(m_state);
    }
    const wchar_t* getSqlText() override {
        auto st = state();
        return st && st->owner ? st->owner->statement->getSqlText() : nullptr;
    }
    void release() override { delete this; }
    int getNumOfFields() override {
        auto st = state();
        return st ? sqlite3_column_count(st->stmt) : 0;
    }
    const wchar_t* getFieldName(int index) override {
        auto st = state();
        if (!st || index < 0 || index >= static_cast<int>(st->fieldNames.size())) return nullptr;
        return st->fieldNames[static_cast<size_t>(index)].c_str();
    }
    int getFieldIndex(const wchar_t* name) override {
        auto st = state();
        if (!st || !name) return -1;
        for (size_t i = 0; i < st->fieldNames.size(); ++i)
            if (wide_compare_nocase(st->fieldNames[i].c_str(), name) == 0) return static_cast<int>(i);
        return -1;
    }
    int getFieldType(int index) override {
        auto st = state();
        if (!st || index < 0 || index >= sqlite3_column_count(st->stmt)) return sql_val_null;
        db_stmt_handle h;
        h.reset(st->stmt);
        switch (sqlite3_column_type(st->stmt, index)) {
        case SQLITE_INTEGER: return sql_val_int64;
        case SQLITE_FLOAT: return sql_val_double;
        case SQLITE_TEXT: return sql_val_text8; // engine text is handed out as UTF-8
        case SQLITE_BLOB: return sql_val_blob;
        default: return sql_val_null;
        }
    }
    int64_t countRows() override;
    int64_t getRowNumber() override {
        auto st = state();
        return st ? st->rows : 0;
    }
    int fetchRow() override;
    sql_scalar_val getFieldValue(const wchar_t* name) override {
        int i = getFieldIndex(name);
        return i < 0 ? sql_scalar_val() : getFieldValue(i);
    }
    sql_scalar_val getFieldValue(int index) override {
        auto st = state();
        return st ? field_value(*st, index) : sql_scalar_val();
    }
    sql_scalar_val getLastError() override {
        auto st = state();
        sql_scalar_val v;
        if (st && st->error) {
            v.type = sql_val_error;
            v.value.error.code = st->error->code;
            v.value.error.info = st->error.get();
        }
        return v;
    }
    bool hasError() override {
        auto st = state();
        return st && st->error;
    }
    bool isEof() override {
        auto st = state();
        return st && st->end;
    }
    bool reset(bool clearBindings) override {
        auto st = state();
        return st && reset_state(*st, clearBindings);
    }
    bool detachStatement(isql_statement** out) override {
        StatePtr st;
        {
            std::lock_guard<result_lock_t> g(result_lock());
            st.swap(m_state);
        }
        if (!st) return false;
        if (out) {
            if (*out) zul_AssertFailed(kSource, __LINE__, L"");
            *out = st->owner->statement;
            st->owner->detached = true;
            st->owner->forget();
        }
        return true;
    }
    bool attachStatement(isql_statement* statement) override;
    int getNumOfParams() override {
        auto st = state();
        return st ? sqlite3_bind_parameter_count(st->stmt) : 0;
    }
    const wchar_t* getParamName(int index) override {
        auto st = state();
        if (!st) return nullptr;
        for (auto& p : st->paramNames)
            if (p.second == index + 1) return p.first.c_str();
        return nullptr;
    }
    sql_scalar_val getParamValue(const wchar_t* name) override {
        int i = paramIndex(name);
        return i < 0 ? sql_scalar_val() : getParamValue(i);
    }
    sql_scalar_val getParamValue(int index) override {
        auto st = state();
        return st ? param_value(*st, index) : sql_scalar_val();
    }
    bool bindParameter(const wchar_t* name, const sql_scalar_val& value) override {
        int i = paramIndex(name);
        return i >= 0 && bindParameter(i, value);
    }
    bool bindParameter(int index, const sql_scalar_val& value) override {
        auto st = state();
        return st && bind_param(*st, index, value);
    }

    StatePtr sharedState() { return state(); }

private:
    StatePtr state() {
        std::lock_guard<result_lock_t> g(result_lock());
        return m_state;
    }
    int paramIndex(const wchar_t* name) {
        auto st = state();
        if (!st || !name) return -1;
        for (auto& p : st->paramNames)
            if (wide_compare_nocase(p.first.c_str(), name) == 0) return p.second - 1;
        return -1;
    }
    StatePtr m_state;
};

bool sql_result_t::attachStatement(isql_statement* statement) {
    if (!statement) return false;
    db_stmt_handle h;
    statement->getHandle(h);
    if (!h) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    auto st = std::make_shared<sql_result_state_t>();
    st->owner = std::make_shared<sql_stmt_owner_t>(statement);
    if (!st->owner->statement) {
        zul_AssertFailed(kSource, __LINE__, L"");
        st->owner.reset();
        return false;
    }
    st->stmt = h.get();
    st->mutex = sqlite3_db_mutex(sqlite3_db_handle(st->stmt));
    int columns = sqlite3_column_count(st->stmt);
    for (int i = 0; i < columns; ++i) {
        const wchar_t* w = utf8_2_utf16(sqlite3_column_name(st->stmt, i), static_cast<unsigned>(-1));
        size_t len = w ? std::wcslen(w) : 0;
        if (len >= 1 && len <= 199) st->fieldNames.emplace_back(w);
    }
    if (static_cast<int>(st->fieldNames.size()) != columns) {
        zul_AssertFailed(kSource, __LINE__, L"");
        st->owner->forget();
        st->owner->statement = nullptr;
        return false;
    }
    int params = sqlite3_bind_parameter_count(st->stmt);
    for (int p = 1; p <= params; ++p) {
        const char* name = sqlite3_bind_parameter_name(st->stmt, p);
        if (!name || !*name) continue;
        const wchar_t* w = utf8_2_utf16(name, static_cast<unsigned>(-1));
        size_t len = w ? std::wcslen(w) : 0;
        int index = sqlite3_bind_parameter_index(st->stmt, name);
        if (len >= 1 && len <= 199 && index > 0) st->paramNames.emplace_back(w, index);
    }
    st->rows = sqlite3_data_count(st->stmt) > 0 ? 1 : 0;
    st->kind = classify(sqlite3_sql(st->stmt));
    StatePtr old;
    {
        std::lock_guard<result_lock_t> g(result_lock());
        if (m_state) zul_AssertFailed(kSource, __LINE__, L"");
        old.swap(m_state);
        m_state = st;
    }
    return true;
}

int sql_result_t::fetchRow() {
    auto st = state();
    return st ? fetch_row(*st, false) : 3;
}

int64_t sql_result_t::countRows() {
    auto st = state();
    if (!st || sqlite3_column_count(st->stmt) <= 0) return -1;
    const char* sql = sqlite3_sql(st->stmt);
    std::string text = sql ? sql : "";
    if (text.size() + 25 > 1023) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return -1;
    }
    size_t last = text.find_last_not_of(" \t\r\n");
    if (last != std::string::npos && text[last] == ';') text.erase(last);
    std::string query = "select count(1) from (" + text + ")";
    const wchar_t* w = utf8_2_utf16(query.c_str(), static_cast<unsigned>(-1));
    if (!w) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return -1;
    }
    std::wstring wquery = w;
    int params = sqlite3_bind_parameter_count(st->stmt);
    std::vector<sql_scalar_val> args;
    for (int p = 0; p < params; ++p) args.push_back(getParamValue(p));
    release_ptr<isql_result> r;
    int64_t count = -1;
    if (Exec_SQL(sqlite3_db_handle(st->stmt), wquery.c_str(), params, args.data(), r.out()) && r) {
        sql_scalar_val v = r->getFieldValue(0);
        if (v.type == sql_val_int64) count = v.value.integer;
    }
    return count;
}

} // namespace

isql_result* FromStatement(isql_statement* statement) {
    auto* r = new (std::nothrow) sql_result_t();
    if (!r) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    if (!r->attachStatement(statement)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        delete r;
        return nullptr;
    }
    return r;
}

std::shared_ptr<sql_result_state_t> sql_result_state_of(isql_result* result) {
    auto* r = dynamic_cast<sql_result_t*>(result);
    return r ? r->sharedState() : nullptr;
}

int sql_result_fetch(sql_result_state_t& state, bool mutexHeld) { return fetch_row(state, mutexHeld); }

sql_scalar_val sql_result_field(const sql_result_state_t& state, int index) { return field_value(state, index); }

bool sql_result_bind(sql_result_state_t& state, int index, const sql_scalar_val& value) {
    return bind_param(state, index, value);
}

void* sql_result_mutex(const sql_result_state_t& state) { return state.mutex; }

namespace {
// Into a buffer that keeps its room from row to row.
void copy_bytes(std::string& to, const void* from, size_t n) {
    if (to.size() != n) to.resize(n);
    if (n) std::memcpy(to.data(), from, n);
}
} // namespace

bool sql_result_copy_row(const sql_result_state_t& state, sql_row_copy& row) {
    if (state.error || state.end || state.rows <= 0 || !state.stmt) return false;
    const int count = sqlite3_column_count(state.stmt);
    if (row.columns.size() != static_cast<size_t>(count)) row.columns.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        sql_row_copy::column& c = row.columns[static_cast<size_t>(i)];
        sqlite3_value* cv = sqlite3_column_value(state.stmt, i);
        switch (sqlite3_value_type(cv)) {
        case SQLITE_INTEGER:
            c.type = sql_val_int64;
            c.integer = sqlite3_value_int64(cv);
            break;
        case SQLITE_FLOAT:
            c.type = sql_val_double;
            c.real = sqlite3_value_double(cv);
            break;
        case SQLITE_TEXT: {
            c.type = sql_val_text8;
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cv));
            c.present = text != nullptr;
            if (text) copy_bytes(c.bytes, text, static_cast<size_t>(sqlite3_value_bytes(cv)));
            break;
        }
        case SQLITE_BLOB: {
            c.type = sql_val_blob;
            const void* data = sqlite3_value_blob(cv);
            c.present = data != nullptr;
            if (data) copy_bytes(c.bytes, data, static_cast<size_t>(sqlite3_value_bytes(cv)));
            break;
        }
        default: c.type = sql_val_null; break;
        }
    }
    return true;
}

sql_scalar_val sql_row_value(const sql_row_copy& row, int index) {
    sql_scalar_val v;
    if (index < 0 || static_cast<size_t>(index) >= row.columns.size()) return v;
    const sql_row_copy::column& c = row.columns[static_cast<size_t>(index)];
    v.type = c.type;
    switch (c.type) {
    case sql_val_int64: v.value.integer = c.integer; break;
    case sql_val_double: v.value.real = c.real; break;
    case sql_val_text8: v.value.text8 = c.present ? c.bytes.c_str() : nullptr; break;
    case sql_val_blob:
        v.value.blob.size = c.present ? static_cast<int32_t>(c.bytes.size()) : 0;
        v.value.blob.data = c.present ? c.bytes.data() : nullptr;
        break;
    default: break;
    }
    return v;
}
