// Per-job registries, the transacted-object set and the open-job mutex.
#include "jobstore/core/JobRegistries.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"

namespace {
constexpr const char* kSource = "JobRegistries";

using TransactedMap = std::map<int, std::shared_ptr<CJobTransactedObjects>>;
TransactedMap& transactedRegistry() {
    static TransactedMap m;
    return m;
}

using PointCacheMap = std::map<int, std::shared_ptr<Jox::CPointCache>>;
PointCacheMap& pointCacheRegistry() {
    static PointCacheMap m;
    return m;
}

PointCacheFactory& pointCacheFactory() {
    static PointCacheFactory f;
    return f;
}

// One lookup for both registries: the job's entry, or a new one from `make` when asked.
template <class Map, class Make>
bool GetRegistryEntry(Map& m, VeltraJob* job, typename Map::mapped_type& out, bool create, Make&& make) {
    out.reset();
    const int key = VeltraJob::getSerial(job);
    if (key < 1) return false;
    auto it = m.find(key);
    if (it != m.end()) {
        out = it->second;
        return true;
    }
    if (!create) return false;
    auto made = make();
    if (made && m.emplace(key, made).second) out = made;
    return out != nullptr;
}

// The open-job mutex with its owner and count, so a release is checked against its owner.
struct InstanceLock {
    std::mutex guard;
    std::condition_variable freed;
    std::thread::id owner;
    int count = 0;
};
InstanceLock& instanceLock() {
    static InstanceLock l;
    return l;
}
} // namespace

// ---- Transacted-object set ----
std::shared_ptr<CJobTransactedObjects> CJobTransactedObjects::Create(VeltraJob* job) {
    int level = 0;
    if (job && job->isOpen()) level = job->getConnection()->transaction_level();
    return std::make_shared<CJobTransactedObjects>(VeltraJob::getSerial(job), level);
}

CJobTransactedObjects::~CJobTransactedObjects() { m_pending.clear(); }

void CJobTransactedObjects::noteChanged(int pointId) {
    if (m_level > 0) m_pending.emplace(m_level, pointId);
}

void CJobTransactedObjects::onTransaction(int, int eventKind, int level) {
    // Only the open job's set follows; a transaction of another job makes no open job.
    VeltraJob* open = VeltraJob::existingInstance();
    if (!open || open->getSerial() != m_serial) return;
    switch (eventKind) {
    case 0: m_level = level; break;
    case 2: // rolled back to `level`
        m_level = level;
        m_pending.erase(m_pending.lower_bound(level), m_pending.end());
        break;
    case 1: { // committed down to `level`
        m_level = level;
        auto from = m_pending.lower_bound(level);
        std::vector<int> ids;
        for (auto it = from; it != m_pending.end(); ++it) ids.push_back(it->second);
        m_pending.erase(from, m_pending.end());
        if (ids.empty()) break;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        refreshPoints(ids);
        break;
    }
    default: break;
    }
}

void CJobTransactedObjects::refreshPoints(const std::vector<int>& ids) {
    std::shared_ptr<Jox::CPointCache> cache;
    if (ids.empty() || !GetJobPointCache(VeltraJob::existingInstance(), cache, false)) return;
    if (cache->testState(Jox::CPointCache::kStateEmptied)) return; // rebuilt as a whole anyway
    Jox::RefreshCachedPoints(VeltraJob::existingInstance(), *cache, ids);
}

// ---- Registries ----
PointCacheFactory SetPointCacheFactory(PointCacheFactory factory) {
    PointCacheFactory previous = std::move(pointCacheFactory());
    pointCacheFactory() = std::move(factory);
    return previous;
}

bool GetJobPointCache(VeltraJob* job, std::shared_ptr<Jox::CPointCache>& out, bool create) {
    return GetRegistryEntry(pointCacheRegistry(), job, out, create, []() -> std::shared_ptr<Jox::CPointCache> {
        const PointCacheFactory& make = pointCacheFactory();
        if (!make) {
            ZUL_SUBSYSTEM_MISSING("point cache", kSource);
            return nullptr;
        }
        auto cache = make();
        if (!cache) zul_AssertFailed(kSource, __LINE__, L"no point cache could be made");
        return cache;
    });
}

bool GetJobTransactedObjects(VeltraJob* job, std::shared_ptr<CJobTransactedObjects>& out, bool create) {
    return GetRegistryEntry(transactedRegistry(), job, out, create,
                            [job] { return CJobTransactedObjects::Create(job); });
}

void ResetJobPointCache(VeltraJob* job, bool force) {
    std::shared_ptr<Jox::CPointCache> cache;
    if (!GetJobPointCache(job, cache, false)) return;
    bool followed = false;
    if (!force && job && job->isOpen()) {
        db_handle h = job->getConnection()->Pin_DB_Handle();
        followed = h && db_TransactedObjectsGet(static_cast<void*>(h)) != nullptr;
    }
    if (force || !followed) cache->clear();
}

bool RemoveJobRegistryEntry(EJobRegistry registry, int serial) {
    switch (registry) {
    case EJobRegistry::TransactedObjects: return transactedRegistry().erase(serial) > 0;
    case EJobRegistry::PointCache: return pointCacheRegistry().erase(serial) > 0;
    }
    return false;
}

// ---- Per-thread maps ----
CJobThreadMaps::~CJobThreadMaps() {
    for (auto& entry : m_maps)
        for (auto& value : *entry.second)
            if (value.second.cleanup) value.second.cleanup(value.second.data);
}

tls_impl::TlsMap& CJobThreadMaps::mine() {
    std::lock_guard<std::mutex> g(m_lock);
    std::unique_ptr<tls_impl::TlsMap>& map = m_maps[std::this_thread::get_id()];
    if (!map) map = std::make_unique<tls_impl::TlsMap>();
    return *map;
}

tls_impl::TlsMap& VeltraJob::getThreadMap() { return m_threadMaps.mine(); }

// ---- Plot attributes ----
bool ReadPointPlotAttrs(const DbCommonTypes::CFieldValues& row, std::pair<int, int>& attrs) {
    for (int column : {1, 2}) {
        int value = -1;
        bool isNull = false;
        if (row.count() <= column || !row.getNullableValue(column, value, isNull)) {
            zul_AssertFailed("DezDb2Structs", __LINE__);
            return false;
        }
        (column == 1 ? attrs.first : attrs.second) = isNull ? -1 : value;
    }
    return true;
}

// ---- Open-job mutex ----
void VeltraJob::lockInstance(bool lock) {
    InstanceLock& l = instanceLock();
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> g(l.guard);
    if (lock) {
        if (l.count > 0 && l.owner == me) {
            ++l.count;
            return;
        }
        l.freed.wait(g, [&] { return l.count == 0; });
        l.owner = me;
        l.count = 1;
        g.unlock();
        lockInstance().lock();
        return;
    }
    if (l.count < 1 || l.owner != me) {
        zul_AssertFailed(kSource, __LINE__, L"open-job mutex released by a thread that does not hold it");
        return;
    }
    if (--l.count == 0) {
        l.owner = std::thread::id();
        lockInstance().unlock();
        g.unlock();
        l.freed.notify_all();
    }
}
