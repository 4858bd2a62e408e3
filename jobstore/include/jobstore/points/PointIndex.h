// The cached points of a job reachable three ways at once: by the order they were added
// in, by name in the point-name order, and by id; with the search of the point lists and
// the step over runs of numbered names. Keys are read from the points themselves, so a
// stored point's name and id change only through Rename and ChangeId.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "baseutil/zul_string.h"

namespace Jox {

using zul_text::CZulString;
class CCachedPoint;
using CCachedPointPtr = std::shared_ptr<CCachedPoint>;

// One element: the point and the length of its name's prefix before the trailing number.
class CCachedPointRef {
public:
    explicit CCachedPointRef(CCachedPointPtr p) : point(std::move(p)) {}
    virtual ~CCachedPointRef() = default;
    CCachedPointPtr point;
    mutable int16_t prefixLength = -1; // not computed yet
};

class CPointIndexData;
class CPointIndexView;

// Length of the prefix of a name before its trailing number, leading zeros of the number
// going with the prefix: PT0012 -> 4 (PT00), PT100 -> 2, PT000 -> 5, 1234 -> 0.
int SplitPointNumber(const CZulString& name);

class CPointIndex {
public:
    CPointIndex();
    virtual ~CPointIndex();
    CPointIndex(const CPointIndex&) = delete;
    CPointIndex& operator=(const CPointIndex&) = delete;

    bool IsValid() const { return m_data != nullptr; }
    int GetCount() const;
    // Drops the data (views keep the old one) and starts empty.
    void Reset();
    // The point stored under the point's name (checked first) or id; the given point when it
    // was new and is now stored. Empty while a walk runs or for an empty pointer.
    CCachedPointPtr Insert(const CCachedPointPtr& point);
    // Insert for bulk loads: a point whose name sorts after every stored name goes in at
    // the end of the name order without a search.
    CCachedPointPtr InsertLoaded(const CCachedPointPtr& point);
    // Room for this many points in all.
    void Reserve(int count);
    // Exchanges the points of two indices; views keep what they saw.
    void Swap(CPointIndex& other) { m_data.swap(other.m_data); }
    CCachedPointPtr GetAt(int position) const;
    int GetIdAt(int position) const;
    CCachedPointPtr FindById(int id) const;
    CCachedPointPtr FindByName(const CZulString& name) const;
    bool RemoveById(int id);
    bool RemoveByName(const CZulString& name);
    int GetPositionOfId(int id) const;
    int GetPositionOfName(const CZulString& name) const;
    bool ChangeId(int oldId, int newId);
    bool Rename(const CZulString& oldName, const CZulString& newName);
    // Position of the next point at or after start whose name equals the pattern (exact)
    // or contains it literally, regardless of letter case; -1 when none.
    int Find(const CZulString& pattern, int start, bool exact);
    // Walks in name order from the name over names numbered at most |step| apart and gives
    // the last one, as stored. False only without data or with step 0.
    bool FindRunEnd(CZulString& name, int step, bool* found = nullptr);
    void ForEach(const std::function<void(CCachedPointPtr, void*)>& callback, void* user);
    bool CreateView(std::shared_ptr<CPointIndexView>& out) const;
    int GetStamp() const;

private:
    std::shared_ptr<CPointIndexData> m_data;
};

// A read-only handle on an index's points in name or id order; keeps them alive.
class CPointIndexView {
public:
    explicit CPointIndexView(std::shared_ptr<CPointIndexData> data) : m_data(std::move(data)) {}
    int GetCount() const;
    CCachedPointPtr GetAtNameOrder(int position) const;
    int GetNameOrderPosition(const CZulString& name) const;
    CCachedPointPtr GetAtIdOrder(int position) const;
    int GetIdOrderPosition(int id) const;
    using Visitor = std::function<void(CCachedPointPtr, int, void*)>;
    void ForEachByName(const Visitor& callback, void* user) const;
    void ForEachById(const Visitor& callback, void* user) const;
    CCachedPointPtr FindByName(const CZulString& name) const;
    CCachedPointPtr FindById(int id) const;

private:
    std::shared_ptr<CPointIndexData> m_data;
};

} // namespace Jox
