#include "jobstore/core/JobPins.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/hash.h"
#include "sqlcore/release_ptr.h"

namespace {
constexpr const char* kSource = "JobPins";

// Pinned handles: ids from an atomic counter, the map under a recursive mutex.
struct PinRegistry {
    std::recursive_mutex lock;
    std::map<int, std::unique_ptr<db_handle>> handles;
    std::atomic<int> counter{0};
    ~PinRegistry() {
        std::lock_guard<std::recursive_mutex> g(lock);
        if (!handles.empty()) zul_AssertFailed(kSource, __LINE__, L"database handles still pinned");
        handles.clear();
    }
};
PinRegistry& pins() {
    static PinRegistry r;
    return r;
}

// Kind 1 is MD5; other kinds have no context and are never stored.
struct OpenDigest {
    int kind = 0;
    release_ptr<hash_CTX_base> context;
    explicit OpenDigest(int k) : kind(k) {
        if (kind == 1 && !hash_Init<MD5>(context.out())) context.reset();
    }
};

struct DigestRegistry {
    std::map<int, std::unique_ptr<OpenDigest>> open;
    int counter = 0;
    ~DigestRegistry() {
        if (!open.empty()) zul_AssertFailed(kSource, __LINE__, L"digests still open");
    }
};
std::shared_ptr<DigestRegistry>& digestRegistry() {
    static std::shared_ptr<DigestRegistry> r;
    if (!r) r = std::make_shared<DigestRegistry>();
    return r;
}
OpenDigest* findDigest(int id) {
    auto& m = digestRegistry()->open;
    auto it = m.find(id);
    return it == m.end() ? nullptr : it->second.get();
}
} // namespace

int PinDbHandle(SQLite::CDbConnection* connection) {
    if (!connection) return 0;
    PinRegistry& r = pins();
    const int id = ++r.counter;
    std::lock_guard<std::recursive_mutex> g(r.lock);
    auto holder = std::make_unique<db_handle>(connection->Pin_DB_Handle());
    if (!*holder) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    if (!r.handles.emplace(id, std::move(holder)).second) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    return id;
}

int PinJobDbHandle(VeltraJob* job) {
    if (!job || !job->isOpen()) return 0;
    return PinDbHandle(job->getConnection());
}

bool UnpinDbHandle(int& id) {
    PinRegistry& r = pins();
    std::unique_ptr<db_handle> h;
    {
        std::lock_guard<std::recursive_mutex> g(r.lock);
        auto it = r.handles.find(id);
        if (it == r.handles.end()) return false;
        h = std::move(it->second);
        r.handles.erase(it);
    }
    h->release();
    id = 0;
    return true;
}

int CountPinnedDbHandles() {
    PinRegistry& r = pins();
    std::lock_guard<std::recursive_mutex> g(r.lock);
    return static_cast<int>(r.handles.size());
}

int BeginDigest() {
    std::shared_ptr<DigestRegistry> r = digestRegistry();
    const int id = ++r->counter;
    auto d = std::make_unique<OpenDigest>(1);
    if (!d->context) return 0;
    return r->open.emplace(id, std::move(d)).second ? id : 0;
}

bool UpdateDigest(int& id, const void* data, int& length) {
    if (!data || length <= 0) return false;
    OpenDigest* d = findDigest(id);
    return d && d->context && d->context->update(data, length);
}

zul_text::CZulString& FinishDigest(zul_text::CZulString& out, int& id, bool remove) {
    out.Empty();
    OpenDigest* d = findDigest(id);
    if (!d || d->kind != 1 || !d->context) return out;
    unsigned char digest[16] = {};
    if (!d->context->final(digest)) return out;
    if (remove) digestRegistry()->open.erase(id);
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring hex;
    for (unsigned char b : digest) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    out = hex.c_str();
    return out;
}

void EndDigest(int& id) { digestRegistry()->open.erase(id); }

int CountOpenDigests() { return static_cast<int>(digestRegistry()->open.size()); }
