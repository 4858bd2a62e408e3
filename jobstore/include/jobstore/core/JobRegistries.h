// Per-job objects kept outside the job object, keyed by the job's serial, and the set that
// follows the job connection's transactions for the point cache.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "jobstore/core/PointCache.h"

#include "sqlcore/db_base/DbCommonTypes.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/tls_map.h"

class VeltraJob;

// Notes the points changed inside open transactions: pairs of a rolled-back level are
// dropped, pairs of a committed level are handed to the point cache.
class CJobTransactedObjects : public transacted_objects_t {
public:
    static std::shared_ptr<CJobTransactedObjects> Create(VeltraJob* job);
    CJobTransactedObjects(int serial, int level) : m_serial(serial), m_level(level) {}
    ~CJobTransactedObjects() override;

    // The SQL layer's events: 0 a level began, 1 committed down to a level, 2 rolled back to one.
    void onTransaction(int regNumber, int eventKind, int level) override;
    virtual void noteChanged(int pointId);

    int getSerial() const { return m_serial; }
    int getLevel() const { return m_level; }
    size_t pendingCount() const { return m_pending.size(); }

protected:
    // The committed points, sorted and without duplicates; refreshed in the job's point cache.
    virtual void refreshPoints(const std::vector<int>& ids);

private:
    int m_serial;
    int m_level;
    std::multimap<int, int> m_pending;
};

enum class EJobRegistry { PointCache, TransactedObjects };

// The maker of new empty point caches, installed by the points subsystem; gives back the
// previous one.
using PointCacheFactory = std::function<std::shared_ptr<Jox::CPointCache>()>;
PointCacheFactory SetPointCacheFactory(PointCacheFactory factory);

// The job's entry in a registry, made when missing and `create` is set; true when `out` is set.
bool GetJobPointCache(VeltraJob* job, std::shared_ptr<Jox::CPointCache>& out, bool create);
bool GetJobTransactedObjects(VeltraJob* job, std::shared_ptr<CJobTransactedObjects>& out, bool create);
// Empties the job's point cache when it has one and either `force` is set or no
// transacted-object set follows the job's database (nothing would keep the cache current).
void ResetJobPointCache(VeltraJob* job, bool force);
bool RemoveJobRegistryEntry(EJobRegistry registry, int serial);

// A point's plot attributes from a row of (point id, mark colour, mark style index): each
// -1 when null. False, leaving the unread ones as they were, when a column cannot be read.
bool ReadPointPlotAttrs(const DbCommonTypes::CFieldValues& row, std::pair<int, int>& attrs);

// The per-thread storage maps of one job, one per thread that asked; a map's values with a
// cleanup function are passed to it when the maps go with the job.
class CJobThreadMaps {
public:
    CJobThreadMaps() = default;
    ~CJobThreadMaps();
    CJobThreadMaps(const CJobThreadMaps&) = delete;
    CJobThreadMaps& operator=(const CJobThreadMaps&) = delete;
    // The calling thread's map, made empty on its first call.
    tls_impl::TlsMap& mine();

private:
    std::mutex m_lock;
    std::map<std::thread::id, std::unique_ptr<tls_impl::TlsMap>> m_maps;
};
