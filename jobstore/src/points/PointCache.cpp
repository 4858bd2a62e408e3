#include "jobstore/points/PointCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobRegistries.h"
#include "jobstore/points/DezDbxSoPoint.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointTables.h"
#include "sqlcore/select_cursor.h"

namespace Jox {
namespace {
const char* const kSource = "PointCache";

std::atomic<int> g_cacheNumbers{0};
std::atomic<int> g_subscriptionNumbers{0};
std::atomic<int> g_loadStamps{0};

// Every job gets its cache from here when it is made.
const bool g_factoryInstalled = [] {
    SetPointCacheFactory([] { return CPointCache::Create(); });
    return true;
}();

bool IsLocalSystem(const zul::csx::CCs* cs) { return cs && cs->HasTransformation(); }
} // namespace

// ---------------------------------------------------------------- point

CCachedPointPtr CCachedPoint::Create(int id, const CZulString& name) {
    auto point = std::make_shared<CCachedPoint>();
    point->m_id = id;
    point->m_name = name;
    return point;
}

CCachedPointPtr CCachedPoint::CreateCopy(const CCachedPoint& other) {
    CCachedPointPtr point = Create(0, CZulString());
    point->Assign(other);
    return point;
}

std::shared_ptr<CPointCache> CCachedPoint::GetCache() const { return m_owner.lock(); }

bool CCachedPoint::SetId(int id) {
    if (id == m_id) return true;
    std::shared_ptr<CPointCache> owner = m_routing ? m_owner.lock() : nullptr;
    if (!owner) {
        m_id = id;
        return true;
    }
    m_routing = false;
    const bool ok = owner->index().ChangeId(m_id, id);
    m_routing = true;
    return ok;
}

bool CCachedPoint::SetName(const CZulString& name) {
    std::shared_ptr<CPointCache> owner = m_routing ? m_owner.lock() : nullptr;
    if (!owner) {
        if (m_name.CompareNoCase(name) != 0) ++m_renameCount;
        m_name = name;
        return true;
    }
    m_routing = false;
    const bool ok = owner->Rename(owner->GetPositionOfId(m_id), name);
    m_routing = true;
    return ok;
}

bool CCachedPoint::SetNotes(const CZulString& notes) {
    m_notes = notes;
    return true;
}
bool CCachedPoint::SetMapCoords(const TCoords& coords) {
    m_mapCoords = coords;
    return true;
}
bool CCachedPoint::SetCoords(const TCoords& coords) {
    m_planeCoords = coords;
    return true;
}
bool CCachedPoint::SetPlotAttrs(const std::pair<int, int>& attrs) {
    m_markColor = attrs.first;
    m_markStyle = attrs.second;
    return true;
}
bool CCachedPoint::SetLayerKey(int key) {
    m_layerKey = key;
    return true;
}
bool CCachedPoint::SetTypeFlags(int flags) {
    m_typeFlags = flags;
    return true;
}
bool CCachedPoint::SetKind(int kind) {
    m_kind = kind;
    return true;
}
bool CCachedPoint::SetStationKey(int key) {
    m_stationKey = key;
    return true;
}

bool CCachedPoint::SetPointCoords(const zul::csx::CUserCoords& coords) {
    if (coords.getCsOrNull() != m_coords.getCsOrNull()) m_csKey = 0;
    m_coords = coords;
    return true;
}

bool CCachedPoint::SetPointCoordsWithKey(const zul::csx::CUserCoords& coords, int key) {
    m_coords = coords;
    m_csKey = key;
    return true;
}

bool CCachedPoint::Assign(const CCachedPoint& source) {
    if (&source == this) return true;
    if (!SetId(source.m_id)) zul_AssertFailed(kSource, __LINE__, L"id not taken");
    if (!SetName(source.m_name)) zul_AssertFailed(kSource, __LINE__, L"name not taken");
    SetPointCoords(source.m_coords);
    m_planeCoords = source.m_planeCoords;
    m_mapCoords = source.m_mapCoords;
    m_layerKey = source.m_layerKey;
    m_markColor = source.m_markColor;
    m_markStyle = source.m_markStyle;
    m_typeFlags = source.m_typeFlags;
    m_kind = source.m_kind;
    m_stationKey = source.m_stationKey;
    m_notes = source.m_notes;
    m_csKey = source.m_csKey;
    m_loadStamp = source.m_loadStamp;
    return true;
}

bool IsPointKindExcluded(int kind, bool showAutoTopo, bool showScanned, bool showLinePositions) {
    switch (kind) {
    case EPntTypeUserEnteredElevation: return true;
    case EPntTypeLinePosition: return !showLinePositions;
    case EPntTypeScannedPos: return !showScanned;
    case EPntTypeAutoTopoPoint:
    case EPntTypeAutoTopo_LumoraPoint: return !showAutoTopo;
    default: return false;
    }
}

CPointCacheSubscribers::~CPointCacheSubscribers() {
    if (!m_subscriptions.empty()) zul_AssertFailed(kSource, __LINE__, L"subscriptions left at the end of the cache");
}

// ---------------------------------------------------------------- cache

CPointCache::CPointCache() : m_number(++g_cacheNumbers) {
    m_webMercator.reset(zul::csx::FindCs(2, L"WGS84", L"WebSphereMercator"));
    if (!m_webMercator) zul_LogLine("WebMercator Not Installed");
    m_subscribers = std::make_shared<CPointCacheSubscribers>(m_number);
}

std::shared_ptr<CPointCache> CPointCache::Create() { return std::shared_ptr<CPointCache>(new CPointCache()); }

CPointCache::~CPointCache() {
    Clear();
    if (m_subscribers) m_subscribers->m_subscriptions.clear();
}

void CPointCache::Reset() { Clear(); }

bool CPointCache::removePoint(int pointId) {
    if (!FindById(pointId)) return false;
    Remove(pointId);
    return true;
}

void CPointCache::attach(CCachedPoint& point) {
    point.m_owner = weak_from_this();
    point.m_routing = true;
}

void CPointCache::detach(CCachedPoint& point) {
    point.m_owner.reset();
    point.m_routing = true;
}

CCachedPointPtr CPointCache::Add(const CCachedPointPtr& point, int* position, bool recomputePlane, bool recomputeMap) {
    if (position) *position = -1;
    if (!point || !IsPointKindCacheable(point->GetKind()) || point->IsAttached()) return nullptr;
    CCachedPointPtr stored = m_index.Insert(point);
    if (!stored) {
        zul_AssertFailed(kSource, __LINE__, L"the index took no point");
        return nullptr;
    }
    if (position) *position = GetPositionOfId(stored->GetId());
    if (recomputePlane) computePlane(*stored);
    if (recomputeMap) computeMap(*stored);
    takeStored(stored, point);
    return stored;
}

void CPointCache::takeStored(const CCachedPointPtr& stored, const CCachedPointPtr& point) {
    if (stored == point) {
        attach(*stored);
        notify(PCC_Added, stored);
    } else {
        stored->Assign(*point);
        notify(PCC_Changed, stored);
    }
}

void CPointCache::IndexMany(CPointIndex& index, const std::vector<CCachedPointPtr>& points,
                            std::vector<CCachedPointPtr>& stored) {
    stored.clear();
    stored.reserve(points.size());
    index.Reserve(index.GetCount() + static_cast<int>(points.size()));
    for (const CCachedPointPtr& point : points) {
        CCachedPointPtr held;
        if (point && IsPointKindCacheable(point->GetKind()) && !point->IsAttached()) {
            held = index.InsertLoaded(point);
            if (!held) zul_AssertFailed(kSource, __LINE__, L"the index took no point");
            else if (held != point) held->Assign(*point);
        }
        stored.push_back(std::move(held));
    }
}

bool CPointCache::AdoptIndex(CPointIndex& index) {
    if (GetCount() != 0 || !index.IsValid()) return false;
    m_index.Swap(index);
    for (int i = 0, n = GetCount(); i < n; ++i) {
        const CCachedPointPtr point = GetAt(i);
        attach(*point);
        notify(PCC_Added, point);
    }
    return true;
}

void CPointCache::AddMany(const std::vector<CCachedPointPtr>& points, std::vector<CCachedPointPtr>& stored) {
    if (GetCount() == 0) {
        CPointIndex index;
        IndexMany(index, points, stored);
        AdoptIndex(index);
        return;
    }
    stored.clear();
    stored.reserve(points.size());
    m_index.Reserve(GetCount() + static_cast<int>(points.size()));
    for (const CCachedPointPtr& point : points) {
        if (!point || !IsPointKindCacheable(point->GetKind()) || point->IsAttached()) {
            stored.push_back(nullptr);
            continue;
        }
        CCachedPointPtr held = m_index.InsertLoaded(point);
        if (!held) zul_AssertFailed(kSource, __LINE__, L"the index took no point");
        else takeStored(held, point);
        stored.push_back(std::move(held));
    }
}

CCachedPointPtr CPointCache::AddCopy(const CCachedPoint& point, int* position, bool recomputePlane, bool recomputeMap) {
    return Add(CCachedPoint::CreateCopy(point), position, recomputePlane, recomputeMap);
}

void CPointCache::Remove(int id) {
    CCachedPointPtr point = FindById(id);
    if (!point) return;
    detach(*point);
    if (!m_codeLinks.empty()) RemoveCodeLinks(id);
    m_index.RemoveById(id);
    notify(PCC_Removed, point);
}

void CPointCache::Clear() {
    m_pending = kAllPartsPending;
    m_jobSystem = nullptr;
    m_codeLinks.clear();
    m_staleLinkIds.clear();
    for (int i = 0, n = GetCount(); i < n; ++i) detach(*GetAt(i));
    m_index.Reset();
    notify(PCC_Cleared, nullptr);
}

void CPointCache::UpdateCoords(int position, const zul::csx::CUserCoords& coords, bool* changed) {
    CCachedPointPtr point = GetAt(position);
    if (!point) {
        if (GetCount() > 0 && position < 0) zul_AssertFailed(kSource, __LINE__, L"negative position");
        return;
    }
    const zul::csx::CUserCoords old = point->GetPointCoords();
    const zul::csx::CCs* oldCs = old.getCsOrNull();
    double horizontal = 5e-05, vertical = 5e-05;
    GetPointCompareTolerances(oldCs && oldCs->IsGeographic(), horizontal, vertical);
    zul::csx::CUserCoords converted;
    bool equal = oldCs && coords.convertTo(converted, *oldCs, 0);
    if (equal) {
        const TCoords& a = converted.coords();
        const TCoords& b = old.coords();
        for (int i = 0; i < 3 && equal; ++i) {
            const uint32_t bit = 1u << i;
            equal = a.has(bit) == b.has(bit) && std::fabs(a.c[i] - b.c[i]) <= (i < 2 ? horizontal : vertical);
        }
    }
    if (equal) return;
    point->SetPointCoords(coords);
    computePlane(*point);
    computeMap(*point);
    m_dirty = true;
    if (changed) *changed = true;
    notify(PCC_Changed, point);
}

bool CPointCache::Rename(int position, const CZulString& name) {
    CCachedPointPtr point = GetAt(position);
    if (!point) {
        if (GetCount() > 0 && position < 0) zul_AssertFailed(kSource, __LINE__, L"negative position");
        return false;
    }
    if (point->IsAttached()) {
        zul_AssertFailed(kSource, __LINE__, L"an attached point is renamed through itself");
        return point->SetName(name);
    }
    const CZulString old = point->GetName();
    if (!m_index.Rename(old, name)) return false;
    if (!(point->GetName() == old)) notify(PCC_Renamed, point);
    return true;
}

bool CPointCache::SetLayerKeyAt(int position, int key) {
    CCachedPointPtr point = GetAt(position);
    return point && point->SetLayerKey(key);
}

bool CPointCache::SetPlotAttrs(int id, const std::pair<int, int>* attrs) {
    CCachedPointPtr point = FindById(id);
    return point && point->SetPlotAttrs(attrs ? *attrs : std::make_pair(-1, -1));
}

bool CPointCache::SetKindAndFlags(int id, int kind, int flags) {
    CCachedPointPtr point = FindById(id);
    return point && point->SetKind(kind) && point->SetTypeFlags(flags);
}

bool CPointCache::FindByCoords(const zul::csx::CUserCoords& coords, int& id, CZulString& name) const {
    const TCoords& c = coords.coords();
    for (int i = 0, n = GetCount(); i < n; ++i) {
        CCachedPointPtr point = GetAt(i);
        const zul::csx::CUserCoords own = point->GetPointCoords();
        const TCoords& p = own.coords();
        bool match = true;
        for (int k = 0; k < 3 && match; ++k) {
            const uint32_t bit = 1u << k;
            match = p.has(bit) == c.has(bit) && std::fabs(p.c[k] - c.c[k]) <= (k < 2 ? 2e-9 : 0.0001);
        }
        const zul::csx::CCs* a = own.getCsOrNull();
        const zul::csx::CCs* b = coords.getCsOrNull();
        if (match && a && b && a->Equals(*b)) {
            id = point->GetId();
            name = point->GetName();
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------- coordinates

bool CPointCache::ToMapCoords(const zul::csx::CUserCoords& coords, TCoords& out) const {
    if (!m_jobSystem) return false;
    zul::csx::CUserCoords map;
    if (m_webMercator && coords.convertTo(map, *m_webMercator, 0)) {
        out = map.coords();
        return true;
    }
    if (coords.HasHorzCoords()) {
        if (IsLocalSystem(coords.getCsOrNull())) {
            out = coords.coords();
            return true;
        }
        zul_AssertFailed(kSource, __LINE__, L"no map position");
        return false;
    }
    out.flags = 0;
    return true;
}

bool CPointCache::ToPlaneCoords(const zul::csx::CUserCoords& coords, TCoords& out) const {
    if (!m_jobSystem) return false;
    zul::csx::CUserCoords plane;
    if (coords.convertTo(plane, *m_jobSystem, 0)) {
        out = plane.coords();
        return true;
    }
    if (ToMapCoords(coords, out)) return true;
    if (IsLocalSystem(coords.getCsOrNull())) {
        out = coords.coords();
        return true;
    }
    if (coords.Has3rdCoord() || coords.HasHorzCoords()) zul_AssertFailed(kSource, __LINE__, L"no plane position");
    return false;
}

bool CPointCache::FromMapCoords(TCoords& out, const zul::csx::CCs& target, const TCoords& map) const {
    if (!m_jobSystem) return false;
    TCoords all = map;
    all.flags = TCoords::HasAll;
    if (m_webMercator && m_webMercator->Convert(out, target, all, 0)) {
        if (map.has(TCoords::HasThird)) out.flags = TCoords::HasAll;
        else out.flags |= TCoords::HasFirst | TCoords::HasSecond;
        return true;
    }
    if ((map.flags & TCoords::HasAll) == TCoords::HasAll) {
        out = map;
        return target.HasTransformation();
    }
    return false;
}

bool CPointCache::FromPlaneCoords(TCoords& out, const zul::csx::CCs& target, const TCoords& plane) const {
    if (!m_jobSystem) return false;
    if (m_jobSystem->Convert(out, target, plane, 0)) return true;
    if (FromMapCoords(out, target, plane)) return true;
    zul_AssertFailed(kSource, __LINE__, L"plane position not converted");
    return false;
}

double CPointCache::GetScaleRatio(const TCoords& map, bool skipKindTest) const {
    if (!m_jobSystem) return 1.0;
    if (!skipKindTest && m_jobSystem->GetType() == zul::csx::CS_GROUND) return 1.0;
    double w = 1.0;
    if (!m_webMercator || !zul::csx::GetDatumParams(m_webMercator->GetDatum(), w, map) || !(w > 0.0)) w = 1.0;
    if (m_jobSystem->GetType() == zul::csx::CS_GRID) {
        TCoords job;
        double value = 0.0;
        if (FromMapCoords(job, *m_jobSystem, map) && zul::csx::GetDatumParams(m_jobSystem->GetDatum(), value, job))
            return value / w;
    }
    return 1.0 / w;
}

void CPointCache::computePlane(CCachedPoint& point) const {
    TCoords plane;
    if (!ToPlaneCoords(point.m_coords, plane)) plane.flags = 0;
    const bool horizontal = zul::csx::CUserCoords::HasHorzCoords(plane.flags);
    if (!horizontal && point.m_coords.HasHorzCoords() && IsLocalSystem(point.m_coords.getCsOrNull())) {
        plane = point.m_coords.coords();
        plane.flags |= TCoords::HasFirst | TCoords::HasSecond;
    }
    point.m_planeCoords = plane;
}

void CPointCache::computeMap(CCachedPoint& point) const {
    TCoords map;
    const zul::csx::CUserCoords& own = point.m_coords;
    bool ok;
    if (zul::csx::CoordKindHas3D(own.flags()) || !own.HasHorzCoords()) {
        ok = ToMapCoords(own, map);
    } else {
        // A height of 0 for the conversion; only the horizontal result counts.
        zul::csx::CUserCoords withHeight = own;
        withHeight[2] = 0.0;
        withHeight.setFlags(own.flags() | TCoords::HasThird);
        ok = ToMapCoords(withHeight, map);
        map.flags &= TCoords::HasFirst | TCoords::HasSecond;
    }
    if (!ok) map.flags = 0;
    point.m_mapCoords = map;
}

void CPointCache::ComputePlaneCoords() {
    m_index.ForEach([this](CCachedPointPtr p, void*) { computePlane(*p); }, nullptr);
}

void CPointCache::ComputeMapCoords() {
    m_index.ForEach([this](CCachedPointPtr p, void*) { computeMap(*p); }, nullptr);
}

int CPointCache::NextLoadStamp(bool advance) { return advance ? ++g_loadStamps : g_loadStamps.load(); }

bool CPointCache::LoadNotes(VeltraJob* job) {
    static CZulString sql;
    static std::once_flag once;
    std::call_once(once, [] {
        sql =
            L" select p.keySoPoint, s.Notes  from tblSoPoints p INNER JOIN tblStations s ON "
            L"p.fkeyStationDef = s.keyStation  where s.Notes is not null;";
    });
    SQLite::CDbConnection* connection = job ? job->getConnection() : nullptr;
    if (!connection) {
        zul_AssertFailed(kSource, __LINE__, L"no job for the notes");
        return false;
    }
    SQLite::CSqlSelectFoItr rows(*connection);
    if (!rows.open(sql)) {
        zul_AssertFailed(kSource, __LINE__, L"notes cannot be read");
        return false;
    }
    for (; !rows.isEof(); rows.moveToNext()) {
        int id = 0;
        CZulString notes;
        if (!rows.getFieldValue(id, 0) || id == 0) {
            zul_AssertFailed(kSource, __LINE__, L"notes row without a point");
            continue;
        }
        if (!rows.getFieldValue(notes, 1)) {
            zul_AssertFailed(kSource, __LINE__, L"notes of unexpected type");
            continue;
        }
        CCachedPointPtr point = FindById(id);
        if (point) point->SetNotes(notes);
    }
    return true;
}

// ------------------------------------------------------------ code links

namespace {
int CodeKey(const CCodeDef* code) { return code ? code->getId() : 0; }
} // namespace

int CPointCache::firstLinkOf(int pointId) const {
    auto it = std::lower_bound(m_codeLinks.begin(), m_codeLinks.end(), pointId,
                               [](const CodeLink& link, int id) { return link.first->GetId() < id; });
    return it != m_codeLinks.end() && it->first->GetId() == pointId ? static_cast<int>(it - m_codeLinks.begin()) : -1;
}

void CPointCache::AddCodeLink(int pointId, const CCodeDef* code) {
    CCachedPointPtr point = FindById(pointId);
    if (!point) return;
    const auto less = [](const CodeLink& a, const CodeLink& b) {
        const int ia = a.first->GetId(), ib = b.first->GetId();
        return ia != ib ? ia < ib : CodeKey(a.second) < CodeKey(b.second);
    };
    const CodeLink link(point.get(), code);
    if (m_codeLinks.empty() || less(m_codeLinks.back(), link)) {
        m_codeLinks.push_back(link);
        return;
    }
    auto it = std::lower_bound(m_codeLinks.begin(), m_codeLinks.end(), link, less);
    if (it != m_codeLinks.end() && !less(link, *it)) return; // already there
    m_codeLinks.insert(it, link);
}

int CPointCache::RemoveCodeLinks(int pointId) {
    const int first = firstLinkOf(pointId);
    if (first < 0) return 0;
    int count = 0;
    while (first + count < static_cast<int>(m_codeLinks.size()) && m_codeLinks[first + count].first->GetId() == pointId)
        ++count;
    m_codeLinks.erase(m_codeLinks.begin() + first, m_codeLinks.begin() + first + count);
    return count;
}

void CPointCache::RemoveCodeLink(int pointId, int codeKey) {
    const int first = firstLinkOf(pointId);
    for (int i = first; i >= 0 && i < static_cast<int>(m_codeLinks.size()) && m_codeLinks[i].first->GetId() == pointId;
         ++i) {
        if (CodeKey(m_codeLinks[i].second) == codeKey) {
            m_codeLinks.erase(m_codeLinks.begin() + i);
            return;
        }
    }
}

void CPointCache::ForgetCodeLinks() {
    m_codeLinks.clear();
    m_staleLinkIds.clear();
    m_pending |= 1u << PartCodeLinks;
}

void CPointCache::ForgetCodeLinksOf(const std::vector<int>& ids) {
    if (ids.empty()) return;
    if (IsPending(PartCodeLinks) && m_staleLinkIds.empty()) return; // every link is read again anyway
    for (int id : ids) RemoveCodeLinks(id);
    const size_t before = m_staleLinkIds.size();
    m_staleLinkIds.insert(m_staleLinkIds.end(), ids.begin(), ids.end());
    const auto middle = m_staleLinkIds.begin() + static_cast<std::ptrdiff_t>(before);
    std::sort(middle, m_staleLinkIds.end());
    std::inplace_merge(m_staleLinkIds.begin(), middle, m_staleLinkIds.end());
    m_staleLinkIds.erase(std::unique(m_staleLinkIds.begin(), m_staleLinkIds.end()), m_staleLinkIds.end());
    m_pending |= 1u << PartCodeLinks;
}

void CPointCache::MarkCodeLinksRead(int pointId) {
    const auto it = std::lower_bound(m_staleLinkIds.begin(), m_staleLinkIds.end(), pointId);
    if (it == m_staleLinkIds.end() || *it != pointId) return;
    m_staleLinkIds.erase(it);
    if (m_staleLinkIds.empty()) ClearPending(PartCodeLinks);
}

std::vector<const CCodeDef*> CPointCache::GetCodesOf(int pointId) const {
    std::vector<const CCodeDef*> codes;
    for (int i = firstLinkOf(pointId);
         i >= 0 && i < static_cast<int>(m_codeLinks.size()) && m_codeLinks[i].first->GetId() == pointId; ++i)
        codes.push_back(m_codeLinks[i].second);
    return codes;
}

// ---------------------------------------------------------- subscriptions

TCacheSubscriptionKey CPointCache::Subscribe(PointCacheCallback callback, int interestMask, void* user) {
    std::shared_ptr<CPointCacheSubscribers> registry = m_subscribers;
    if (!registry) return {};
    const TCacheSubscriptionKey key{++g_subscriptionNumbers, m_number};
    CPointCacheSubscribers::Subscription s;
    s.interestMask = interestMask;
    s.callback = std::move(callback);
    s.user = user;
    if (!registry->m_subscriptions.emplace(key, std::move(s)).second) return {};
    return key;
}

void CPointCache::Block(const TCacheSubscriptionKey& key, int mask) {
    std::shared_ptr<CPointCacheSubscribers> registry = m_subscribers;
    if (!registry) return;
    auto it = registry->m_subscriptions.find(key);
    if (it != registry->m_subscriptions.end()) it->second.blockMask |= mask;
}

void CPointCache::Unblock(const TCacheSubscriptionKey& key, int mask) {
    std::shared_ptr<CPointCacheSubscribers> registry = m_subscribers;
    if (!registry) return;
    auto it = registry->m_subscriptions.find(key);
    if (it != registry->m_subscriptions.end()) it->second.blockMask &= ~mask;
}

void CPointCache::Unsubscribe(const TCacheSubscriptionKey& key) {
    std::shared_ptr<CPointCacheSubscribers> registry = m_subscribers;
    if (registry) registry->m_subscriptions.erase(key);
}

int CPointCache::GetSubscriptionCount() const {
    return m_subscribers ? static_cast<int>(m_subscribers->m_subscriptions.size()) : 0;
}

void CPointCache::notify(int change, const CCachedPointPtr& point) {
    std::shared_ptr<CPointCacheSubscribers> registry = m_subscribers;
    if (!registry) return;
    // The walk goes over the keys as they were: a callback may subscribe or unsubscribe, and
    // one unsubscribed meanwhile is not called any more.
    std::vector<TCacheSubscriptionKey> keys;
    keys.reserve(registry->m_subscriptions.size());
    for (const auto& entry : registry->m_subscriptions) keys.push_back(entry.first);
    std::vector<TCacheSubscriptionKey> dropped;
    for (const TCacheSubscriptionKey& key : keys) {
        auto it = registry->m_subscriptions.find(key);
        if (it == registry->m_subscriptions.end()) continue;
        if (!it->second.callback) {
            dropped.push_back(key);
            continue;
        }
        if ((it->second.blockMask & change) || !(it->second.interestMask & change)) continue;
        const PointCacheCallback callback = it->second.callback; // survives its own unsubscription
        try {
            callback(m_number, change, point, it->second.user);
        } catch (...) {
            dropped.push_back(key);
        }
    }
    for (const TCacheSubscriptionKey& key : dropped) registry->m_subscriptions.erase(key);
}

// ------------------------------------------------------------- from rows

bool ReadPointIntoCache(const CDbx_PointSf_rwdc& row, CCachedPoint& point) {
    const int id = row.GetRowId();
    if (id == 0) return false;
    zul::csx::CUserCoords coords;
    int systemId = 0;
    if (!row.GetCoords(coords, &systemId)) coords.clearFlags();
    const int flags = row.GetTypeBits() | row.GetExtraTypeBits();
    point.SetId(id);
    point.SetName(row.GetRowName());
    point.SetPointCoordsWithKey(coords, systemId);
    point.SetTypeFlags(flags);
    point.SetKind((flags & 4) ? EPntTypeControlPoint : row.GetRowStationType());
    point.SetStationKey(row.GetStationDefId());
    point.SetLayerKey(row.GetLayerId());
    return true;
}

void RefreshCachedPoints(VeltraJob* job, CPointCache& cache, const std::vector<int>& ids) {
    SQLite::CDbConnection* connection = job ? job->getConnection() : nullptr;
    if (!connection || ids.empty()) return;
    CDbx_SkId_PointSf_rwdc row(job);
    zul_job::CDbSelectStatement plot(*connection, zul_job::CDbCondition::equals(L"fkeySoPoint"));
    CZulString sql;
    zul_job::BuildSelectSql(sql, L"fkeySoPoint,MarkColor,MarkStyleIndex", L"tblPointPlotAttrs",
                            plot.condition()->render(), CZulString(), false, -1, 0);
    const bool plotReady = plot.prepare(sql);
    // Only these points' codes may have changed: the others keep their links and layer entries.
    cache.ForgetCodeLinksOf(ids);
    for (int id : ids) {
        // Hidden (deleted) points are not cached.
        if (!row.Seek(id, false)) {
            cache.Remove(id);
            continue;
        }
        CCachedPointPtr point = cache.FindById(id);
        const bool isNew = !point;
        CCachedPointPtr read = CCachedPoint::Create(0, CZulString());
        if (!ReadPointIntoCache(row, *read)) {
            cache.Clear();
            return;
        }
        if (!IsPointKindCacheable(read->GetKind())) { // now of a kind the cache does not keep
            cache.Remove(id);
            continue;
        }
        if (isNew) {
            point = cache.Add(read, nullptr, true, true);
        } else if (!(point->GetName() == read->GetName()) &&
                   !cache.Rename(cache.GetPositionOfId(id), read->GetName())) {
            // The new name is held by another cached point: only a full reload sorts that out.
            cache.Clear();
            return;
        } else {
            // Re-read in place: the point keeps its place, its coordinates are computed anew.
            point->SetTypeFlags(read->GetTypeFlags());
            point->SetKind(read->GetKind());
            point->SetStationKey(read->GetStationKey());
            point->SetLayerKey(read->GetLayerKey());
            point->SetPointCoordsWithKey(read->GetPointCoords(), read->GetCsKey());
            cache.computePlane(*point);
            cache.computeMap(*point);
            cache.notify(PCC_Changed, point);
        }
        if (!point) continue; // a kind the cache does not keep
        std::pair<int, int> attrs(-1, -1);
        DbCommonTypes::CFieldValues found(3);
        if (plotReady && plot.bindId(id) && plot.fetchOne(&found)) ReadPointPlotAttrs(found, attrs);
        point->SetPlotAttrs(attrs);
    }
}

} // namespace Jox
