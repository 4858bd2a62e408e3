// The points of the open job in memory: each a shared cached point held in the point index,
// with its plane and map coordinates, plot attributes and code links, and the change
// notifications of the cache.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "jobstore/points/CsxCsBase.h"
#include "jobstore/points/PointIndex.h"

class VeltraJob;
class CDbx_PointSf_rwdc;

namespace Jox {

class CCodeDef;
class CPointCache;

class CCachedPoint : public std::enable_shared_from_this<CCachedPoint> {
public:
    // A detached point: zero coordinates (all present) in the default geodetic system,
    // plot attributes -1, layer 0.
    static CCachedPointPtr Create(int id, const CZulString& name);
    static CCachedPointPtr CreateCopy(const CCachedPoint& other);

    int GetId() const { return m_id; }
    // Attached points change their id and name through the cache, so its index follows.
    bool SetId(int id);
    const CZulString& GetName() const { return m_name; }
    bool SetName(const CZulString& name);
    const CZulString& GetNotes() const { return m_notes; }
    bool SetNotes(const CZulString& notes);
    const TCoords& GetMapCoords() const { return m_mapCoords; }
    bool SetMapCoords(const TCoords& coords);
    // The plane (working-system) coordinates.
    const TCoords& GetCoords() const { return m_planeCoords; }
    bool SetCoords(const TCoords& coords);
    std::pair<int, int> GetPlotAttrs() const { return {m_markColor, m_markStyle}; }
    bool SetPlotAttrs(const std::pair<int, int>& attrs);
    int GetLayerKey() const { return m_layerKey; }
    bool SetLayerKey(int key);
    int GetTypeFlags() const { return m_typeFlags; }
    bool SetTypeFlags(int flags);
    int GetKind() const { return m_kind; }
    bool SetKind(int kind);
    int GetStationKey() const { return m_stationKey; }
    bool SetStationKey(int key);
    int GetRenameCount() const { return m_renameCount; }
    int GetCsKey() const { return m_csKey; }
    int GetLoadStamp() const { return m_loadStamp; }
    void SetLoadStamp(int stamp) { m_loadStamp = stamp; }
    zul::csx::CUserCoords GetPointCoords() const { return m_coords; }
    // Clears the system key when the system changes.
    bool SetPointCoords(const zul::csx::CUserCoords& coords);
    bool SetPointCoordsWithKey(const zul::csx::CUserCoords& coords, int key);
    // Bit 0x2000 or 0x4000 in the type flags.
    bool TestTypeFlags() const { return (m_typeFlags & 0x6000) != 0; }
    std::shared_ptr<CPointCache> GetCache() const;
    bool IsAttached() const { return m_routing && !m_owner.expired(); }
    // Copies every value of the source (id and name through SetId and SetName).
    bool Assign(const CCachedPoint& source);

    CCachedPoint() = default;

private:
    friend class CPointCache;
    friend class CPointIndex;

    int m_id = 0;
    TCoords m_mapCoords;
    int m_markColor = -1;
    int m_markStyle = -1;
    CZulString m_name;
    CZulString m_notes;
    int m_layerKey = 0;
    TCoords m_planeCoords;
    int m_typeFlags = 0;
    int m_kind = 0;
    zul::csx::CUserCoords m_coords;
    int m_csKey = 0;
    int m_stationKey = 0;
    int m_loadStamp = 0;
    int m_renameCount = 0;
    std::weak_ptr<CPointCache> m_owner;
    bool m_routing = true;
};

// Kind 25 always; 18, 19 and 7 with 27 unless shown.
bool IsPointKindExcluded(int kind, bool showAutoTopo, bool showScanned, bool showLinePositions);
inline bool IsPointKindCacheable(int kind) { return !IsPointKindExcluded(kind, true, true, true); }

enum EPointCacheChange { PCC_Cleared = 1, PCC_Added = 2, PCC_Removed = 4, PCC_Changed = 8, PCC_Renamed = 16 };

// (subscription number, cache number), ordered by cache number first.
struct TCacheSubscriptionKey {
    int subscription = 0;
    int cache = 0;
    friend bool operator<(const TCacheSubscriptionKey& a, const TCacheSubscriptionKey& b) {
        return a.cache != b.cache ? a.cache < b.cache : a.subscription < b.subscription;
    }
    friend bool operator==(const TCacheSubscriptionKey& a, const TCacheSubscriptionKey& b) {
        return a.cache == b.cache && a.subscription == b.subscription;
    }
};

using PointCacheCallback = std::function<void(int cacheNumber, int change, CCachedPointPtr point, void* user)>;

class CPointCacheSubscribers {
public:
    explicit CPointCacheSubscribers(int cacheNumber) : m_cacheNumber(cacheNumber) {}
    ~CPointCacheSubscribers();
    struct Subscription {
        int blockMask = 0;
        int interestMask = 0;
        PointCacheCallback callback;
        void* user = nullptr;
    };
    int m_cacheNumber;
    std::map<TCacheSubscriptionKey, Subscription> m_subscriptions;
};

class CPointCache : public std::enable_shared_from_this<CPointCache> {
public:
    // The state bit of an emptied cache whose points are to be loaded again (part 1).
    static constexpr unsigned kStateEmptied = 1u << 1;
    enum EPart { PartPoints = 1, PartCodeLinks = 2, PartCoords = 3, PartPlotAttrs = 4 };
    static constexpr uint32_t kAllPartsPending = 30;

    static std::shared_ptr<CPointCache> Create();
    virtual ~CPointCache();
    CPointCache(const CPointCache&) = delete;
    CPointCache& operator=(const CPointCache&) = delete;

    // The job core's view: empty it, test the pending bits, drop one point.
    virtual void clear() { Clear(); }
    virtual bool testState(unsigned bits) const { return (m_pending & bits) != 0; }
    virtual bool removePoint(int pointId);

    // Clears, keeping the cache number and the subscriptions.
    void Reset();
    CCachedPointPtr GetAt(int position) const { return m_index.GetAt(position); }
    CCachedPointPtr FindById(int id) const { return m_index.FindById(id); }
    CCachedPointPtr FindByName(const CZulString& name) const { return m_index.FindByName(name); }
    int GetCount() const { return m_index.GetCount(); }
    int GetPositionOfId(int id) const { return m_index.GetPositionOfId(id); }
    int Find(const CZulString& pattern, int start, bool exact) { return m_index.Find(pattern, start, exact); }
    bool HasIndex() const { return m_index.IsValid(); }
    CPointIndex& index() { return m_index; }
    bool FindByCoords(const zul::csx::CUserCoords& coords, int& id, CZulString& name) const;
    int GetNumber() const { return m_number; }

    bool IsPending(int part) const { return part >= 0 && part < 32 && (m_pending >> part) & 1u; }
    void ClearPending(int part) {
        if (part >= 0 && part < 32) m_pending &= ~(1u << part);
        if (part == PartCodeLinks) m_staleLinkIds.clear();
    }
    uint32_t GetPending() const { return m_pending; }

    // The cached point (new or the one already under that name or id), or empty.
    CCachedPointPtr Add(const CCachedPointPtr& point, int* position, bool recomputePlane, bool recomputeMap);
    CCachedPointPtr AddCopy(const CCachedPoint& point, int* position, bool recomputePlane, bool recomputeMap);
    // Add of many points in their order, without positions or coordinate computation, for a
    // bulk load: room is made for all first. Out gets, per point, what Add would return.
    void AddMany(const std::vector<CCachedPointPtr>& points, std::vector<CCachedPointPtr>& stored);
    // The index part of AddMany into an index of no cache, so it can be made on another
    // thread: a point of a name or id already indexed gives it its values.
    static void IndexMany(CPointIndex& index, const std::vector<CCachedPointPtr>& points,
                          std::vector<CCachedPointPtr>& stored);
    // An empty cache takes over such an index whole; false (nothing taken) otherwise.
    bool AdoptIndex(CPointIndex& index);
    void Remove(int id);
    void Clear();
    void UpdateCoords(int position, const zul::csx::CUserCoords& coords, bool* changed);
    bool Rename(int position, const CZulString& name);
    bool SetLayerKeyAt(int position, int key);
    bool SetPlotAttrs(int id, const std::pair<int, int>* attrs);
    bool SetKindAndFlags(int id, int kind, int flags);

    void SetJobSystem(const zul::csx::CCs* system) { m_jobSystem = system; }
    const zul::csx::CCs* GetJobSystem() const { return m_jobSystem; }
    const zul::csx::CCs* GetMapSystem() const { return m_webMercator.get(); }
    void ComputePlaneCoords();
    void ComputeMapCoords();
    bool ToMapCoords(const zul::csx::CUserCoords& coords, TCoords& out) const;
    bool ToPlaneCoords(const zul::csx::CUserCoords& coords, TCoords& out) const;
    bool FromMapCoords(TCoords& out, const zul::csx::CCs& target, const TCoords& map) const;
    bool FromPlaneCoords(TCoords& out, const zul::csx::CCs& target, const TCoords& plane) const;
    bool IsDirty() const { return m_dirty; }
    // The job system's scale at a map position over the map's own point scale; 1 for a
    // ground job system unless the kind test is skipped.
    double GetScaleRatio(const TCoords& map, bool skipKindTest) const;

    bool LoadNotes(VeltraJob* job);
    static int NextLoadStamp(bool advance);

    // Code links, sorted by point id, then by the code definition's id.
    using CodeLink = std::pair<CCachedPoint*, const CCodeDef*>;
    const std::vector<CodeLink>& GetCodeLinks() const { return m_codeLinks; }
    bool HasCodeLinks(int pointId) const { return firstLinkOf(pointId) >= 0; }
    void AddCodeLink(int pointId, const CCodeDef* code);
    int RemoveCodeLinks(int pointId);
    void RemoveCodeLink(int pointId, int codeKey);
    void ForgetCodeLinks();
    // Forgets the links of these points only, so that the next load reads just theirs again.
    void ForgetCodeLinksOf(const std::vector<int>& ids);
    // The points whose links wait to be read again, sorted; empty while all links wait.
    const std::vector<int>& GetStaleLinkIds() const { return m_staleLinkIds; }
    // Whether the point's links are the job's, not waiting to be read again.
    bool KnowsCodeLinksOf(int pointId) const {
        return !IsPending(PartCodeLinks) ||
               (!m_staleLinkIds.empty() && !std::binary_search(m_staleLinkIds.begin(), m_staleLinkIds.end(), pointId));
    }
    // The point's links are known again (its store just wrote and listed them).
    void MarkCodeLinksRead(int pointId);
    int GetCodeLinkCount() const { return static_cast<int>(m_codeLinks.size()); }
    std::vector<const CCodeDef*> GetCodesOf(int pointId) const;

    TCacheSubscriptionKey Subscribe(PointCacheCallback callback, int interestMask, void* user);
    void Block(const TCacheSubscriptionKey& key, int mask);
    void Unblock(const TCacheSubscriptionKey& key, int mask);
    void Unsubscribe(const TCacheSubscriptionKey& key);
    int GetSubscriptionCount() const;

protected:
    CPointCache();

private:
    friend void RefreshCachedPoints(VeltraJob* job, CPointCache& cache, const std::vector<int>& ids);
    void notify(int change, const CCachedPointPtr& point);
    void computePlane(CCachedPoint& point) const;
    void computeMap(CCachedPoint& point) const;
    void attach(CCachedPoint& point);
    // The tail of an add: a new point is attached, a held one takes the given one's values.
    void takeStored(const CCachedPointPtr& stored, const CCachedPointPtr& point);
    static void detach(CCachedPoint& point);
    int firstLinkOf(int pointId) const;

    uint32_t m_pending = kAllPartsPending;
    int m_number;
    std::unique_ptr<zul::csx::CCs> m_webMercator;
    const zul::csx::CCs* m_jobSystem = nullptr;
    bool m_dirty = false;
    std::vector<CodeLink> m_codeLinks;
    std::vector<int> m_staleLinkIds;
    CPointIndex m_index;
    std::shared_ptr<CPointCacheSubscribers> m_subscribers;
};

// Re-reads the committed points into the cache: gone ones leave, new ones come, changed ones
// are read again with their plot attributes. A point that cannot be read empties the cache.
void RefreshCachedPoints(VeltraJob* job, CPointCache& cache, const std::vector<int>& ids);
// Reads a point row into a cached point (not its notes or plot attributes).
bool ReadPointIntoCache(const CDbx_PointSf_rwdc& row, CCachedPoint& point);

} // namespace Jox
