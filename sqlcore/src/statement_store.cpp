// Prepared statements kept per connection and normalised SQL text.
#include "sqlcore/statement_store.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "baseutil/zul_trace.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/hash.h"
#include "sqlcore/text_conv.h"
#include "txn_track.h"

namespace {

const char* const kSource = "statement_store";

using Key = std::array<uint8_t, 16>;

struct stmt_slot_t {
    int serial = 0;
    Key key{};
    sqlite3_stmt* statement = nullptr;
    ~stmt_slot_t();
};
using SlotPtr = std::shared_ptr<stmt_slot_t>;

struct stmt_group_t {
    Key key{};
    std::u16string text; // the normalised text, compared on every hit
    std::map<int, SlotPtr> idle;
    std::map<int, SlotPtr> busy;
};
using GroupPtr = std::shared_ptr<stmt_group_t>;

struct stmt_store_t {
    std::map<std::pair<sqlite3*, Key>, GroupPtr> groups;
};

std::recursive_mutex& store_lock() {
    static auto* m = new std::recursive_mutex();
    return *m;
}
// Never destroyed: the library's own shutdown runs among the static destructors.
std::shared_ptr<stmt_store_t>& g_store_ref() {
    static auto* p = new std::shared_ptr<stmt_store_t>();
    return *p;
}
#define g_store g_store_ref()
int g_initialised = 0;
std::atomic<int> g_slotSerial{0};
std::atomic<int> g_objectSerial{0};

stmt_slot_t::~stmt_slot_t() {
    sqlite3_stmt* s = nullptr;
    {
        std::lock_guard<std::recursive_mutex> g(store_lock());
        s = statement;
        statement = nullptr;
    }
    if (s) txn_track::finalize(s);
}

std::shared_ptr<stmt_store_t> current_store() {
    std::lock_guard<std::recursive_mutex> g(store_lock());
    return g_store;
}

bool is_separator(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

char16_t closing_of(char16_t c) {
    switch (c) {
    case u'\'': return u'\'';
    case u'"': return u'"';
    case u'`': return u'`';
    case u'[': return u']';
    default: return 0;
    }
}

// Statement text as UTF-16 units (a character above U+FFFF takes two).
void to_units(const wchar_t* text, size_t n, std::u16string& out) {
    out.clear();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        auto cp = static_cast<uint32_t>(text[i]);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

bool compute_key(const std::u16string& norm, Key& key) {
    key.fill(0);
    release_ptr<hash_CTX_base> ctx;
    if (!hash_Init<MD5>(ctx.out()) || !ctx) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(norm.size() * 2);
    for (char16_t u : norm) {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return ctx->update(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size())) &&
           ctx->final(key.data());
}

class stored_statement_t final : public isql_statement {
public:
    explicit stored_statement_t(SlotPtr slot) : m_serial(++g_objectSerial), m_slot(std::move(slot)) {}
    void getHandle(db_stmt_handle& handle) override {
        handle.reset(nullptr);
        sqlite3_stmt* s = nullptr;
        {
            std::lock_guard<std::recursive_mutex> g(store_lock());
            if (m_slot) s = m_slot->statement;
        }
        if (s) handle.reset(s);
    }
    int getId() const override { return m_serial; }
    void release(bool discard) override {
        giveBack(discard);
        delete this;
    }
    const wchar_t* getSqlText() override {
        db_stmt_handle h;
        getHandle(h);
        if (!h) return nullptr;
        const char* sql = sqlite3_sql(h.get());
        return sql ? utf8_2_utf16(sql, static_cast<unsigned>(-1)) : nullptr;
    }
    ~stored_statement_t() override { giveBack(false); }

private:
    void giveBack(bool discard);
    int m_serial;
    SlotPtr m_slot;
};

void stored_statement_t::giveBack(bool discard) {
    SlotPtr slot;
    {
        std::lock_guard<std::recursive_mutex> g(store_lock());
        slot.swap(m_slot);
    }
    if (!slot || !slot->statement) return;
    sqlite3* db = sqlite3_db_handle(slot->statement);
    auto store = current_store();
    if (!store) return;
    GroupPtr group;
    {
        std::lock_guard<std::recursive_mutex> g(store_lock());
        auto it = store->groups.find({db, slot->key});
        if (it == store->groups.end()) return;
        group = it->second;
        auto b = group->busy.find(slot->serial);
        if (b == group->busy.end()) return; // not pooled: finalised when dropped
        group->busy.erase(b);
        if (discard) return;
    }
    {
        db_mutex_lock lock(db);
        if (!lock.held()) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return;
        }
        sqlite3_clear_bindings(slot->statement);
        sqlite3_reset(slot->statement);
    }
    std::lock_guard<std::recursive_mutex> g(store_lock());
    // The group may have been dropped meanwhile; then the slot goes with it.
    auto it = store->groups.find({db, slot->key});
    if (it != store->groups.end() && it->second == group) group->idle[slot->serial] = slot;
}

isql_statement* take_idle(stmt_group_t& group) {
    if (group.idle.empty()) return nullptr;
    auto it = group.idle.begin(); // smallest serial: the oldest statement
    if (group.busy.count(it->first)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    auto* obj = new (std::nothrow) stored_statement_t(it->second);
    if (!obj) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    group.busy[it->first] = it->second;
    group.idle.erase(it);
    return obj;
}

// The normal form and digest of a statement text. The same few texts are prepared over and
// over (one per row of an import): each thread remembers what it worked out for them, so a
// lookup costs one hash of the text instead of normalising and digesting it again.
struct TextKey {
    std::u16string norm;
    Key key;
};
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
};
constexpr size_t kRememberedTexts = 512;

const TextKey* text_key_of(std::wstring_view text) {
    thread_local std::unordered_map<std::wstring, TextKey, TextHash, std::equal_to<>> known;
    if (auto it = known.find(text); it != known.end()) return &it->second;
    TextKey entry;
    if (!statement_normalise(text.data(), static_cast<int>(text.size()), &entry.norm)) return nullptr;
    if (!compute_key(entry.norm, entry.key) || entry.key == Key{}) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    // Texts built with values in them would grow the memory without end: start afresh.
    if (known.size() >= kRememberedTexts) known.clear();
    return &known.emplace(std::wstring(text), std::move(entry)).first->second;
}

bool acquire(sqlite3* db, const wchar_t* text, int length, isql_statement** out) {
    auto store = current_store();
    if (!store) return false;
    if (!db || !text) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    size_t n = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
    const TextKey* known = text_key_of(std::wstring_view(text, n));
    if (!known) return false;
    const std::u16string& norm = known->norm;
    const Key key = known->key;
    GroupPtr group;
    bool pooled = true;
    {
        std::lock_guard<std::recursive_mutex> g(store_lock());
        auto& slot = store->groups[{db, key}];
        if (!slot) {
            slot = std::make_shared<stmt_group_t>();
            slot->key = key;
            slot->text = norm;
        }
        group = slot;
        if (group->text != norm) {
            // Two texts with one digest: never hand one text's statement to the other.
            zul_AssertFailed(kSource, __LINE__, L"");
            pooled = false;
        } else if (isql_statement* s = take_idle(*group)) {
            *out = s;
            return true;
        }
    }
    auto slot = std::make_shared<stmt_slot_t>();
    slot->serial = ++g_slotSerial;
    slot->key = key;
    {
        db_mutex_lock lock(db);
        if (lock.held()) {
            std::wstring copy(text, n);
            const char* utf8 = utf16_2_utf8(copy.c_str(), static_cast<unsigned>(-1));
            sqlite3_stmt* stmt = nullptr;
            if (utf8) txn_track::prepare(db, utf8, -1, &stmt, nullptr);
            slot->statement = stmt;
        }
    }
    if (!slot->statement) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    if (!pooled) {
        auto* obj = new (std::nothrow) stored_statement_t(slot);
        if (!obj) return false;
        *out = obj;
        return true;
    }
    std::lock_guard<std::recursive_mutex> g(store_lock());
    if (group->idle.count(slot->serial) || group->busy.count(slot->serial)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    group->idle[slot->serial] = slot;
    isql_statement* s = take_idle(*group);
    if (!s) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    *out = s;
    return true;
}

bool drop_connection(sqlite3* db) {
    auto store = current_store();
    if (!store) return false;
    std::vector<GroupPtr> gone;
    std::vector<SlotPtr> slots;
    {
        std::lock_guard<std::recursive_mutex> g(store_lock());
        auto it = store->groups.lower_bound({db, Key{}});
        while (it != store->groups.end() && it->first.first == db) {
            gone.push_back(it->second);
            it = store->groups.erase(it);
        }
        // Busy slots go when their holder lets go.
        for (auto& grp : gone) {
            for (auto& kv : grp->idle) slots.push_back(kv.second);
            grp->idle.clear();
        }
    }
    slots.clear(); // finalised outside the store lock
    return true;
}

} // namespace

bool statement_normalise(const wchar_t* text, int length, std::u16string* out) {
    if (!text || !out) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    thread_local std::u16string units;
    to_units(text, length < 0 ? std::wcslen(text) : static_cast<size_t>(length), units);
    std::u16string& r = *out;
    r.clear();
    const size_t n = units.size();
    bool pendingSpace = false;
    auto emit = [&](char16_t c) {
        if (pendingSpace && !r.empty()) r.push_back(u' ');
        pendingSpace = false;
        r.push_back(c);
    };
    for (size_t i = 0; i < n;) {
        char16_t c = units[i];
        if (char16_t close = closing_of(c)) {
            // A quoted run is copied as it is, quotes included; an unclosed one runs to the end.
            size_t end = units.find(close, i + 1);
            size_t stop = end == std::u16string::npos ? n : end + 1;
            for (size_t k = i; k < stop; ++k) emit(units[k]);
            i = stop;
            continue;
        }
        if (c == u'-' && i + 1 < n && units[i + 1] == u'-') {
            while (i < n && units[i] != u'\n' && units[i] != u'\r') ++i;
            pendingSpace = true;
            continue;
        }
        if (c == u'/' && i + 1 < n && units[i + 1] == u'*') {
            size_t end = units.find(u"*/", i + 2);
            i = end == std::u16string::npos ? n : end + 2;
            pendingSpace = true;
            continue;
        }
        if (is_separator(c)) {
            pendingSpace = true;
            ++i;
            continue;
        }
        emit(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
        ++i;
    }
    // Trailing semicolons end the statement and do not change it.
    while (!r.empty() && (r.back() == u';' || r.back() == u' ')) r.pop_back();
    return true;
}

extern "C" bool SatementStoreMan(int command, unsigned long a, unsigned long b, unsigned long c) {
    switch (command) {
    case 1: {
        std::lock_guard<std::recursive_mutex> g(store_lock());
        if (g_initialised == 1 && g_store) return false;
        if (!g_store) g_store = std::make_shared<stmt_store_t>();
        g_initialised = 1;
        return true;
    }
    case 2: {
        std::shared_ptr<stmt_store_t> gone;
        std::vector<GroupPtr> groups;
        std::vector<SlotPtr> slots;
        {
            std::lock_guard<std::recursive_mutex> g(store_lock());
            gone.swap(g_store);
            g_initialised = 0;
            if (gone) {
                for (auto& kv : gone->groups) groups.push_back(kv.second);
                gone->groups.clear();
                for (auto& grp : groups) {
                    for (auto& kv : grp->idle) slots.push_back(kv.second);
                    grp->idle.clear();
                }
            }
        }
        slots.clear();
        return true;
    }
    case 3: {
        if (!g_initialised) return false;
        auto* ref = reinterpret_cast<const stmt_text_ref*>(b);
        auto** out = reinterpret_cast<isql_statement**>(c);
        if (!ref) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        isql_statement* s = nullptr;
        if (!acquire(reinterpret_cast<sqlite3*>(a), ref->text, ref->length, &s) || !s) return false;
        if (out) {
            if (*out) zul_AssertFailed(kSource, __LINE__, L"");
            *out = s;
        } else {
            s->release(false);
        }
        return true;
    }
    case 4:
        if (!g_initialised) return false;
        return drop_connection(reinterpret_cast<sqlite3*>(a));
    default: zul_AssertFailed(kSource, __LINE__, L""); return false;
    }
}

// ---- db_stmt_handle ----

db_stmt_handle::db_stmt_handle(const db_stmt_handle& other) { *this = other; }

db_stmt_handle& db_stmt_handle::operator=(const db_stmt_handle& other) {
    if (this != &other) reset(other.m_stmt);
    return *this;
}

db_stmt_handle::~db_stmt_handle() { reset(nullptr); }

void db_stmt_handle::reset(sqlite3_stmt* stmt) {
    if (stmt) {
        if (sqlite3_mutex* m = sqlite3_db_mutex(sqlite3_db_handle(stmt))) sqlite3_mutex_enter(m);
    }
    if (m_stmt) {
        if (sqlite3_mutex* m = sqlite3_db_mutex(sqlite3_db_handle(m_stmt))) sqlite3_mutex_leave(m);
    }
    m_stmt = stmt;
}
