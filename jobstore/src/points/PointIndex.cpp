#include "jobstore/points/PointIndex.h"

#include <atomic>
#include <cwctype>
#include <set>
#include <string>

#include <boost/multi_index/mem_fun.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include "baseutil/zul_trace.h"
#include "jobstore/points/PointCache.h"
#include "sqlcore/collation.h"

namespace Jox {
namespace {
const char* const kSource = "PointIndex";
const CZulString kNoName;

// Keys are read from the point at each comparison.
struct NameKey {
    using result_type = CZulString;
    const CZulString& operator()(const CCachedPointRef& ref) const {
        return ref.point ? ref.point->GetName() : kNoName;
    }
};
struct IdKey {
    using result_type = int;
    int operator()(const CCachedPointRef& ref) const { return ref.point ? ref.point->GetId() : 0; }
};
struct NameLess {
    bool operator()(const CZulString& a, const CZulString& b) const {
        return PointName_CI_Compare(a.GetLength(), a.GetString(), b.GetLength(), b.GetString()) < 0;
    }
};

// Names equal under the point-name order differ at most in the case of their letters; the
// hash folds ASCII letters and leaves every other character out, so equal names hash alike.
struct NameHash {
    size_t operator()(const CZulString& name) const {
        size_t h = 1469598103934665603ull;
        const wchar_t* s = name.GetString();
        for (int i = 0, n = name.GetLength(); i < n; ++i) {
            wchar_t ch = s[i];
            if (ch >= 0x80) continue;
            if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch - L'A' + L'a');
            h = (h ^ static_cast<size_t>(ch)) * 1099511628211ull;
        }
        return h;
    }
};
struct NameEqual {
    bool operator()(const CZulString& a, const CZulString& b) const {
        return PointName_CI_Compare(a.GetLength(), a.GetString(), b.GetLength(), b.GetString()) == 0;
    }
};

namespace bmi = boost::multi_index;
// Sequence, name order and id order; the two hashed indices only speed up the look-ups.
using Container = bmi::multi_index_container<
    CCachedPointRef,
    bmi::indexed_by<bmi::random_access<>, bmi::ordered_unique<NameKey, NameLess>, bmi::ordered_unique<IdKey>,
                    bmi::hashed_unique<NameKey, NameHash, NameEqual>, bmi::hashed_unique<IdKey>>>;

struct CPointSearchCache {
    CZulString pattern;
    std::set<int> positions;
    int stamp = 0;
};

bool ContainsNoCase(const CZulString& name, const std::wstring& lowerPattern) {
    const int n = name.GetLength(), m = static_cast<int>(lowerPattern.size());
    if (n < m) return false;
    const wchar_t* s = name.GetString();
    for (int i = 0; i + m <= n; ++i) {
        int k = 0;
        while (k < m && zul_text::ToLowerChar(s[i + k]) == lowerPattern[static_cast<size_t>(k)]) ++k;
        if (k == m) return true;
    }
    return false;
}

// Decimal digit texts without leading zeros, compared by value.
int CompareNumbers(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}
std::wstring AddToNumber(std::wstring digits, unsigned long long add) {
    for (size_t i = digits.size(); add > 0; add /= 10) {
        const unsigned long long sum = (i > 0 ? static_cast<unsigned long long>(digits[i - 1] - L'0') : 0) + add % 10;
        const wchar_t digit = static_cast<wchar_t>(L'0' + sum % 10);
        if (i > 0) digits[--i] = digit;
        else digits.insert(digits.begin(), digit);
        add += (sum / 10) * 10; // the carry joins the next place
    }
    return digits;
}
std::wstring NumberOf(const CZulString& name, int prefix) {
    std::wstring n(name.GetString() + prefix, static_cast<size_t>(name.GetLength() - prefix));
    return n.empty() ? std::wstring(L"0") : n;
}
bool SamePrefixNoCase(const CZulString& a, const CZulString& b, int length) {
    for (int i = 0; i < length; ++i)
        if (zul_text::ToLowerChar(a.GetAt(i)) != zul_text::ToLowerChar(b.GetAt(i))) return false;
    return true;
}

// Raises the busy count for the life of the guard.
class BusyGuard {
public:
    explicit BusyGuard(std::atomic<int>& busy) : m_busy(busy) { m_busy.fetch_add(1); }
    ~BusyGuard() { m_busy.fetch_sub(1); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    std::atomic<int>& m_busy;
};
} // namespace

class CPointIndexData {
public:
    virtual ~CPointIndexData() = default;
    std::shared_ptr<CPointSearchCache> search;
    Container points;
    int stamp = 0;
    std::atomic<int> busy{0};

    bool isBusy() const { return busy.load() != 0; }
    CCachedPointPtr findById(int id) {
        auto it = idHash().find(id);
        return it == idHash().end() ? nullptr : it->point;
    }
    CCachedPointPtr findByName(const CZulString& name) {
        auto it = nameHash().find(name);
        return it == nameHash().end() ? nullptr : it->point;
    }
    Container::nth_index<0>::type& seq() { return points.get<0>(); }
    Container::nth_index<1>::type& byName() { return points.get<1>(); }
    Container::nth_index<2>::type& byId() { return points.get<2>(); }
    Container::nth_index<3>::type& nameHash() { return points.get<3>(); }
    Container::nth_index<4>::type& idHash() { return points.get<4>(); }
    // Sequence position of a found element, -1 for the end of its index.
    template <class Index>
    int positionIn(Index& index, typename Index::iterator it) {
        return it == index.end() ? -1 : static_cast<int>(points.project<0>(it) - seq().begin());
    }
};

int SplitPointNumber(const CZulString& name) {
    int end = name.GetLength();
    int i = end;
    while (i > 0 && std::iswdigit(static_cast<wint_t>(name.GetAt(i - 1)))) --i;
    if (i == end) return end;
    while (i < end && name.GetAt(i) == L'0') ++i;
    return i;
}

// ------------------------------------------------------------- index

CPointIndex::CPointIndex() : m_data(std::make_shared<CPointIndexData>()) {}
CPointIndex::~CPointIndex() = default;

int CPointIndex::GetCount() const { return m_data ? static_cast<int>(m_data->points.size()) : 0; }
int CPointIndex::GetStamp() const { return m_data ? m_data->stamp : 0; }

void CPointIndex::Reset() { m_data = std::make_shared<CPointIndexData>(); }

CCachedPointPtr CPointIndex::Insert(const CCachedPointPtr& point) {
    if (!m_data || m_data->isBusy() || !point) return nullptr;
    if (CCachedPointPtr held = m_data->findByName(point->GetName())) return held;
    if (CCachedPointPtr held = m_data->findById(point->GetId())) return held;
    m_data->seq().push_back(CCachedPointRef(point));
    ++m_data->stamp;
    return point;
}

CCachedPointPtr CPointIndex::InsertLoaded(const CCachedPointPtr& point) {
    if (!m_data || m_data->isBusy() || !point) return nullptr;
    // Through the name order with its end as the hint: one comparison when the names come
    // sorted; the unique indices refuse a name or id that is held, which is then looked up.
    const size_t before = m_data->points.size();
    m_data->byName().insert(m_data->byName().end(), CCachedPointRef(point));
    if (m_data->points.size() > before) {
        ++m_data->stamp;
        return point;
    }
    if (CCachedPointPtr held = m_data->findByName(point->GetName())) return held;
    return m_data->findById(point->GetId());
}

void CPointIndex::Reserve(int count) {
    if (!m_data || count <= GetCount()) return;
    const size_t n = static_cast<size_t>(count);
    m_data->seq().reserve(n);
    m_data->nameHash().reserve(n);
    m_data->idHash().reserve(n);
}

CCachedPointPtr CPointIndex::GetAt(int position) const {
    if (!m_data || position < 0 || position >= GetCount()) return nullptr;
    return m_data->seq()[static_cast<size_t>(position)].point;
}

int CPointIndex::GetIdAt(int position) const {
    CCachedPointPtr p = GetAt(position);
    return p ? p->GetId() : 0;
}

CCachedPointPtr CPointIndex::FindById(int id) const { return m_data ? m_data->findById(id) : nullptr; }
CCachedPointPtr CPointIndex::FindByName(const CZulString& name) const {
    return m_data ? m_data->findByName(name) : nullptr;
}

namespace {
template <class Index, class Key>
bool RemoveByKey(CPointIndexData* data, Index& index, const Key& key) {
    if (!data || data->isBusy()) return false;
    auto it = index.find(key);
    if (it == index.end()) return false;
    ++data->stamp;
    index.erase(it);
    return true;
}
} // namespace

bool CPointIndex::RemoveById(int id) { return m_data && RemoveByKey(m_data.get(), m_data->idHash(), id); }
bool CPointIndex::RemoveByName(const CZulString& name) {
    return m_data && RemoveByKey(m_data.get(), m_data->nameHash(), name);
}

int CPointIndex::GetPositionOfId(int id) const {
    if (!m_data) return -1;
    return m_data->positionIn(m_data->idHash(), m_data->idHash().find(id));
}

int CPointIndex::GetPositionOfName(const CZulString& name) const {
    if (!m_data) return -1;
    return m_data->positionIn(m_data->nameHash(), m_data->nameHash().find(name));
}

bool CPointIndex::Rename(const CZulString& oldName, const CZulString& newName) {
    if (!m_data || m_data->isBusy()) return false;
    auto& names = m_data->byName();
    auto it = names.find(oldName);
    if (it == names.end()) return false;
    CCachedPointPtr point = it->point;
    // A refused name is put back as it was, rename count included: nothing was renamed.
    const int renames = point->m_renameCount;
    auto restore = [&](CCachedPoint& p) {
        p.m_name = oldName;
        p.m_renameCount = renames;
    };
    bool restored = false;
    bool ok = false;
    try {
        ok = names.modify(
            it, [&](CCachedPointRef& ref) { ref.point->SetName(newName); },
            [&](CCachedPointRef& ref) {
                restored = true;
                restore(*ref.point);
            });
    } catch (...) {
        // modify has already dropped the element when the rollback failed too.
        if (!restored) restore(*point);
        throw;
    }
    if (!ok) return false;
    ++m_data->stamp;
    if (oldName.CompareNoCase(newName) != 0) it->prefixLength = -1;
    return true;
}

bool CPointIndex::ChangeId(int oldId, int newId) {
    if (!m_data || m_data->isBusy()) return false;
    auto& ids = m_data->byId();
    auto it = ids.find(oldId);
    if (it == ids.end()) return false;
    const bool ok = ids.modify(
        it,
        [&](CCachedPointRef& ref) {
            if (ref.point->GetId() != newId) ref.point->SetId(newId);
        },
        [&](CCachedPointRef& ref) {
            if (ref.point->GetId() != oldId) ref.point->SetId(oldId);
        });
    if (!ok) return false;
    ++m_data->stamp;
    return true;
}

int CPointIndex::Find(const CZulString& pattern, int start, bool exact) {
    if (!m_data) return -1;
    if (start < 0) start = 0;
    if (start >= GetCount()) return -1;
    if (exact) {
        const int at = GetPositionOfName(pattern);
        return at >= start ? at : -1;
    }
    if (pattern.IsEmpty()) return start;
    std::shared_ptr<CPointSearchCache>& cache = m_data->search;
    const bool reuse = cache && cache->stamp == m_data->stamp &&
                       PointName_CI_Compare(cache->pattern.GetLength(), cache->pattern.GetString(), pattern.GetLength(),
                                            pattern.GetString()) == 0;
    if (!reuse) {
        if (!cache) cache = std::make_shared<CPointSearchCache>();
        cache->positions.clear();
        cache->pattern = pattern;
        cache->stamp = m_data->stamp;
        std::wstring lower(pattern.GetString(), static_cast<size_t>(pattern.GetLength()));
        for (wchar_t& ch : lower) ch = zul_text::ToLowerChar(ch);
        int position = 0;
        auto hint = cache->positions.end();
        for (const CCachedPointRef& ref : m_data->seq()) {
            if (ref.point && ContainsNoCase(ref.point->GetName(), lower))
                hint = cache->positions.insert(hint, position);
            ++position;
        }
    }
    auto it = cache->positions.lower_bound(start);
    return it == cache->positions.end() ? -1 : *it;
}

bool CPointIndex::FindRunEnd(CZulString& name, int step, bool* found) {
    if (!m_data || step == 0) return false;
    BusyGuard busy(m_data->busy);
    if (found) *found = true;
    auto& names = m_data->byName();
    auto it = names.find(name);
    if (it == names.end()) {
        if (found) *found = false;
        return true;
    }
    auto prefixOf = [](const CCachedPointRef& ref) {
        if (ref.prefixLength < 0) ref.prefixLength = static_cast<int16_t>(SplitPointNumber(ref.point->GetName()));
        return static_cast<int>(ref.prefixLength);
    };
    const int prefix = prefixOf(*it);
    CZulString current = it->point->GetName();
    std::wstring number = NumberOf(current, prefix);
    const unsigned long long span = static_cast<unsigned long long>(step < 0 ? -static_cast<long long>(step) : step);
    int steps = 0;
    auto visit = [&](const CCachedPointRef& ref) {
        if (!ref.point || prefixOf(ref) != prefix) return false;
        const CZulString& other = ref.point->GetName();
        if (prefix > 0 && !SamePrefixNoCase(other, current, prefix)) return false;
        const std::wstring m = NumberOf(other, prefix);
        // Forward: stop when m > n + step; backward: stop when m + step < n.
        if (step > 0 ? CompareNumbers(m, AddToNumber(number, span)) > 0
                     : CompareNumbers(AddToNumber(m, span), number) < 0)
            return false;
        current = other;
        number = m;
        ++steps;
        return true;
    };
    if (step > 0) {
        for (auto next = std::next(it); next != names.end() && visit(*next); ++next) {}
    } else {
        for (auto prev = it; prev != names.begin();) {
            --prev;
            if (!visit(*prev)) break;
        }
    }
    if (steps > 0) name = current;
    return true;
}

void CPointIndex::ForEach(const std::function<void(CCachedPointPtr, void*)>& callback, void* user) {
    if (!m_data || !callback) return;
    BusyGuard busy(m_data->busy);
    try {
        for (const CCachedPointRef& ref : m_data->seq()) callback(ref.point, user);
    } catch (...) {
        // A callback ends the walk by throwing; the caller does not see it.
    }
}

bool CPointIndex::CreateView(std::shared_ptr<CPointIndexView>& out) const {
    out.reset();
    out = std::make_shared<CPointIndexView>(m_data);
    return true;
}

// -------------------------------------------------------------- view

int CPointIndexView::GetCount() const { return m_data ? static_cast<int>(m_data->points.size()) : 0; }

CCachedPointPtr CPointIndexView::GetAtNameOrder(int position) const {
    if (!m_data || position < 0 || position >= GetCount()) return nullptr;
    return std::next(m_data->byName().begin(), position)->point;
}

int CPointIndexView::GetNameOrderPosition(const CZulString& name) const {
    if (!m_data) return -1;
    auto it = m_data->byName().find(name);
    return it == m_data->byName().end() ? -1 : static_cast<int>(std::distance(m_data->byName().begin(), it));
}

CCachedPointPtr CPointIndexView::GetAtIdOrder(int position) const {
    if (!m_data || position < 0 || position >= GetCount()) return nullptr;
    return std::next(m_data->byId().begin(), position)->point;
}

int CPointIndexView::GetIdOrderPosition(int id) const {
    if (!m_data) return -1;
    auto it = m_data->byId().find(id);
    return it == m_data->byId().end() ? -1 : static_cast<int>(std::distance(m_data->byId().begin(), it));
}

namespace {
template <class Index>
void WalkIndex(std::atomic<int>& busy, const Index& index, const CPointIndexView::Visitor& callback, void* user) {
    if (!callback) return;
    BusyGuard guard(busy);
    try {
        int position = 0;
        for (const CCachedPointRef& ref : index) callback(ref.point, position++, user);
    } catch (...) {
        // The callback ended the walk.
    }
}
} // namespace

void CPointIndexView::ForEachByName(const Visitor& callback, void* user) const {
    if (m_data) WalkIndex(m_data->busy, m_data->byName(), callback, user);
}

void CPointIndexView::ForEachById(const Visitor& callback, void* user) const {
    if (m_data) WalkIndex(m_data->busy, m_data->byId(), callback, user);
}

CCachedPointPtr CPointIndexView::FindByName(const CZulString& name) const {
    return m_data ? m_data->findByName(name) : nullptr;
}
CCachedPointPtr CPointIndexView::FindById(int id) const { return m_data ? m_data->findById(id) : nullptr; }

} // namespace Jox
