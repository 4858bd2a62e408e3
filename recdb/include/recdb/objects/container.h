// Record containers: the items of one kind that belong to one parent, loaded on first use,
// kept sorted, handed out by index, id or name, with notifications and lookup maps.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "recdb/core/database.h"
#include "recdb/objects/object_base.h"
#include "recdb/objects/object_cache.h"

namespace zul::dbsdk {

// The most derived container calls clear(true) in its destructor, while its parent and
// its maps are still there.
template <class T> class ContainerBase : public IDbObject, public IItemContainer {
public:
    enum ERelation : int { eLess = 0, eEqual = 1, eGreater = 2 };

    ContainerBase() = default;
    ContainerBase(const ContainerBase&) = delete;
    ContainerBase& operator=(const ContainerBase&) = delete;

    IDbObject& asDbObject() override { return *this; }
    RwMutex& getItemsMutex() override { return m_itemsMutex; }
    // The lock of the item list, the loaded flag and the lookup maps.
    RwMutex& getMutex() { return m_mutex; }
    virtual bool isValid() const { return true; }

    Pointer<T> getItem(uint32_t index) {
        return withLoaded([&] {
            if (index >= m_items.size())
                throw InvalidArgumentException("ContainerBase::getItem()", "Array index out of bounds");
            return m_items[index];
        });
    }
    uint32_t getCount() {
        return withLoaded([&] { return static_cast<uint32_t>(m_items.size()); });
    }
    bool isLoaded() {
        boost::shared_lock<RwMutex> lock(m_mutex);
        return m_loaded;
    }

    void refresh() {
        boost::unique_lock<RwMutex> lock(m_mutex);
        load(isValid(), true);
        m_loaded = true;
    }
    void unload(bool notify) {
        boost::unique_lock<RwMutex> lock(m_mutex);
        clear(!notify);
        m_loaded = false;
    }
    void setLoaded(bool loaded) { m_loaded = loaded; }

    // The callers of these hold the container lock (exclusively to change it) or, on the
    // delete path, the items lock.
    int indexOf(const T& item) const {
        auto it = lowerBound(item);
        if (it == m_items.end()) return -1;
        ObjectBase::assertValid(it->get());
        return compare(**it, eEqual, item) ? static_cast<int>(it - m_items.begin()) : -1;
    }
    Pointer<T> addToContainer(T* item, bool notify, int* outIndex = nullptr) {
        Pointer<T> result(item);
        const uint32_t index = getInsertPosition(*item);
        m_items.insert(m_items.begin() + index, result);
        indexItem(result);
        if (notify) onItemAdded(*item, static_cast<int>(index));
        if (outIndex) *outIndex = static_cast<int>(index);
        return result;
    }
    bool remove(T& item) {
        const int index = indexOf(item);
        if (index < 0) return false;
        Pointer<T> keep = m_items[index];
        onItemRemoving(item);
        unindexItem(item);
        m_items.erase(m_items.begin() + index);
        onItemRemoved(item, index);
        return true;
    }
    bool removeItem(ObjectBase& item) override { return remove(static_cast<T&>(item)); }
    void fireItemChanged(ObjectBase&, uint32_t) override {}

    void clear(bool destroying) override {
        clearIndex(destroying);
        if (destroying) {
            std::vector<Pointer<T>> items;
            items.swap(m_items);
            // An item a caller still holds must not keep a link to a container going away.
            for (const Pointer<T>& item : items) item->clear(true);
            return;
        }
        while (!m_items.empty()) {
            const size_t before = m_items.size();
            clearItem(m_items.back(), false);
            // An item that did not leave through remove would loop for ever.
            if (m_items.size() == before) m_items.pop_back();
        }
    }
    void retainOnly(std::vector<IdType> ids) {
        std::sort(ids.begin(), ids.end());
        const std::vector<Pointer<T>> copy = m_items;
        for (const Pointer<T>& item : copy) {
            ObjectBase::assertValid(item.get());
            if (!std::binary_search(ids.begin(), ids.end(), getItemId(*item))) clearItem(item, false);
        }
    }
    void checkItemPosition(T& item, bool notify) {
        auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Pointer<T>& p) { return p.get() == &item; });
        if (it == m_items.end()) throw Exception(L"checkItemPosition() - Item not in container");
        const int from = static_cast<int>(it - m_items.begin());
        const bool fitsLeft = from == 0 || !compare(item, eLess, *m_items[from - 1]);
        const bool fitsRight = from + 1 == static_cast<int>(m_items.size()) || !compare(item, eGreater, *m_items[from + 1]);
        if (fitsLeft && fitsRight) return;
        Pointer<T> keep = *it;
        m_items.erase(it);
        const uint32_t to = getInsertPosition(item);
        m_items.insert(m_items.begin() + to, keep);
        if (notify) onItemMoved(item, from, static_cast<int>(to));
    }

protected:
    ~ContainerBase() override = default;

    virtual IdType getItemId(const T& item) const { return item.getId(); }
    virtual void onItemAdded(T& item, int index) = 0;
    virtual uint32_t getInsertPosition(const T& item) const {
        if (m_items.empty()) return 0;
        ObjectBase::assertValid(m_items.back().get());
        if (!compare(item, eLess, *m_items.back())) return static_cast<uint32_t>(m_items.size());
        return static_cast<uint32_t>(lowerBound(item) - m_items.begin());
    }
    virtual void clearItem(const Pointer<T>& item, bool destroying) {
        ObjectBase::assertValid(item.get());
        item->clear(destroying);
    }
    // With all, every record of this parent; otherwise those of the items held.
    virtual void load(bool all, bool notify) = 0;
    virtual void onItemRemoving(T& item) = 0;
    virtual void onItemRemoved(T& item, int index) = 0;
    virtual void onItemMoved(T&, int, int) {}
    virtual void indexItem(const Pointer<T>& item) = 0;
    virtual void clearIndex(bool destroying) = 0;
    virtual void unindexItem(T& item) = 0;
    // By id taken as unsigned, so items without a record (-1) go last.
    virtual bool compare(const T& a, int relation, const T& b) const {
        const uint32_t ka = static_cast<uint32_t>(getItemId(a));
        const uint32_t kb = static_cast<uint32_t>(getItemId(b));
        switch (relation) {
        case eLess: return ka < kb;
        case eEqual: return ka == kb;
        case eGreater: return ka > kb;
        default: return false;
        }
    }

    // The caller holds the container lock exclusively.
    void ensureLoaded() {
        if (m_loaded || !isValid()) return;
        load(true, false);
        m_loaded = true;
    }
    // Reads under the shared lock; the first load runs alone, under the exclusive lock.
    template <class Read> auto withLoaded(Read&& read) {
        for (;;) {
            {
                boost::shared_lock<RwMutex> lock(m_mutex);
                if (m_loaded || !isValid()) return read();
            }
            boost::unique_lock<RwMutex> lock(m_mutex);
            ensureLoaded();
        }
    }
    // Runs `find` under the upgrade lock, first loading (exclusively) when asked.
    template <class Find> auto withUpgrade(bool loadFirst, Find&& find) {
        boost::upgrade_lock<RwMutex> lock(m_mutex);
        if (loadFirst && !m_loaded) {
            boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
            ensureLoaded();
        }
        return find(lock);
    }

    // The first element not less than the item.
    typename std::vector<Pointer<T>>::const_iterator lowerBound(const T& item) const {
        return std::lower_bound(m_items.begin(), m_items.end(), item, [&](const Pointer<T>& e, const T& x) {
            ObjectBase::assertValid(e.get());
            return compare(*e, eLess, x);
        });
    }

    const std::vector<Pointer<T>>& items() const { return m_items; }

    // The merge load: with all, every row the descriptor's criteria select, otherwise those
    // of the items held. Held items are refreshed, new rows added, and when items were held
    // before, those whose rows are gone leave with their notifications.
    template <class Row, class Make, class Refresh>
    void mergeLoad(Row& row, DbIdField& key, bool all, bool notify, Make&& make, Refresh&& refresh) {
        const bool held = !m_items.empty();
        if (all) {
            this->getDatabase()->selectWhere(row);
        } else {
            if (!held) return;
            std::vector<int32_t> ids;
            for (const Pointer<T>& item : m_items) ids.push_back(getItemId(*item));
            this->getDatabase()->selectWhereIn(row, key, ids);
        }
        std::vector<IdType> seen;
        for (; !row.eof(); row.next()) {
            const IdType id = static_cast<IdType>(key.getId());
            seen.push_back(id);
            Pointer<T> found = held ? findForMerge(id) : Pointer<T>();
            if (found) {
                ObjectBase::assertValid(found.get());
                refresh(*found, row, notify);
            } else {
                Pointer<T> made(make(row));
                addToContainer(made.get(), notify);
            }
        }
        if (held) retainOnly(seen);
    }
    // The one row the descriptor's criteria select, added with notification; null for none.
    template <class Row, class Make> Pointer<T> loadOne(Row& row, Make&& make) {
        this->getDatabase()->selectWhere(row);
        if (row.eof()) return Pointer<T>();
        Pointer<T> made(make(row));
        return addToContainer(made.get(), true);
    }
    // A new record, made (and written) under the container lock and added with notification.
    template <class Create> Pointer<T> addCreated(Create&& create) {
        boost::unique_lock<RwMutex> lock(m_mutex);
        Pointer<T> made = create();
        return addToContainer(made.get(), true);
    }
    virtual Pointer<T> findForMerge(IdType id) { return findHeld(id); }
    // Moves one element to another index; the caller holds the container lock exclusively.
    void moveElement(int from, int to) {
        Pointer<T> keep = m_items[from];
        m_items.erase(m_items.begin() + from);
        m_items.insert(m_items.begin() + to, keep);
    }
    // The held item of the id, by a walk: for the merge loads of containers without an id map.
    Pointer<T> findHeld(IdType id) const {
        for (const Pointer<T>& item : m_items)
            if (getItemId(*item) == id) return item;
        return Pointer<T>();
    }

private:
    std::vector<Pointer<T>> m_items;
    RwMutex m_mutex;
    RwMutex m_itemsMutex;
    bool m_loaded = false;
};

template <class T> class ContainerWithIdLookup : public ContainerBase<T> {
public:
    Pointer<T> getItemById(IdType id) {
        return this->withUpgrade(true, [&](boost::upgrade_lock<RwMutex>& lock) {
            Pointer<T> item = findByIdLocked(lock, id);
            if (!item)
                throw InvalidArgumentException("ContainerWithIdLookup::getItem",
                                               "Cannot find the item with this IdType in the container.");
            return item;
        });
    }
    // The one object of the record: the one held, else read by id and added with
    // notification; throws the class's error when there is no such row.
    Pointer<T> loadItem(IdType id, const char* location, const char* text) {
        Pointer<T> item = this->withUpgrade(false, [&](boost::upgrade_lock<RwMutex>& lock) {
            Pointer<T> found = findByIdLocked(lock, id);
            if (found) return found;
            boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
            return loadById(id);
        });
        if (!item) throw InternalErrorException(location, text);
        ObjectBase::assertValid(item.get());
        return item;
    }
    // The map is built by the first lookup. The map has a lock of its own, since renames
    // and deletes reach it under the items lock, not the container lock.
    Pointer<T> findById(IdType id) {
        std::lock_guard<std::mutex> lock(m_idMapMutex);
        if (m_idMap.empty()) buildIdMap();
        auto it = m_idMap.find(id);
        return it == m_idMap.end() ? Pointer<T>() : it->second;
    }
    bool isIdMapBuilt() const {
        std::lock_guard<std::mutex> lock(m_idMapMutex);
        return !m_idMap.empty();
    }

protected:
    ~ContainerWithIdLookup() override { m_idMap.clear(); }

    // Reads one record by id, adds it with notification; null when there is none.
    virtual Pointer<T> loadById(IdType) { return Pointer<T>(); }

    Pointer<T> findForMerge(IdType id) override { return findById(id); }

    // Under the upgrade lock: the map is built exclusively, readers of the list go on.
    Pointer<T> findByIdLocked(boost::upgrade_lock<RwMutex>& lock, IdType id) {
        if (!isIdMapBuilt() && !this->items().empty()) {
            boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
            return findById(id);
        }
        return findById(id);
    }
    // The caller holds the map's lock.
    void buildIdMap() {
        for (const Pointer<T>& item : this->items()) m_idMap[this->getItemId(*item)] = item;
    }
    void indexItem(const Pointer<T>& item) override {
        std::lock_guard<std::mutex> lock(m_idMapMutex);
        if (!m_idMap.empty()) m_idMap[this->getItemId(*item)] = item;
    }
    void unindexItem(T& item) override {
        std::lock_guard<std::mutex> lock(m_idMapMutex);
        if (!m_idMap.empty()) m_idMap.erase(this->getItemId(item));
    }
    void clearIndex(bool) override {
        std::lock_guard<std::mutex> lock(m_idMapMutex);
        m_idMap.clear();
    }

private:
    mutable std::mutex m_idMapMutex;
    std::map<IdType, Pointer<T>> m_idMap;
};

// Registers the items in one map of the job's object cache while they are held, over a
// container with or without an id map of its own.
template <class T, ObjectCache::EKind Kind, class Base = ContainerBase<T>> class ObjectIndexContainerBase : public Base {
protected:
    static constexpr bool kBaseIndexes = !std::is_same_v<Base, ContainerBase<T>>;
    ~ObjectIndexContainerBase() override = default;

    ObjectCache& cache() const {
        ObjectCache* cache = this->getObjectCache();
        if (!cache) throw PointerException(L"Fatal error! Null job referenced.");
        return *cache;
    }
    void indexItem(const Pointer<T>& item) override {
        if constexpr (kBaseIndexes) Base::indexItem(item);
        cache().add(Kind, item.get());
    }
    void unindexItem(T& item) override {
        if constexpr (kBaseIndexes) Base::unindexItem(item);
        cache().remove(Kind, &item);
    }
    // Either way the container is emptied, none of its items stays behind in the cache.
    void clearIndex(bool destroying) override {
        if constexpr (kBaseIndexes) Base::clearIndex(destroying);
        if (ObjectCache* cache = this->getObjectCache())
            for (const Pointer<T>& item : this->items()) cache->remove(Kind, item.get());
    }
};

template <class T, ObjectCache::EKind Kind>
using CachedContainerBase = ObjectIndexContainerBase<T, Kind, ContainerWithIdLookup<T>>;

template <class T, class Base = ContainerWithIdLookup<T>> class GenericNamedContainerBase : public Base, public INameListener {
public:
    explicit GenericNamedContainerBase(IDbObject* parent) : m_parent(parent) {}

    const IDbObject* getParent() const override { return m_parent; }
    IDbObject* getParent() override { return m_parent; }
    INameListener* getNameListener() override { return this; }

    // The item held under the name, else the one record of that name read and added;
    // null when there is none. Does not load the container.
    Pointer<T> findByName(const zul_text::CZulString& name) {
        return this->withUpgrade(false, [&](boost::upgrade_lock<RwMutex>& lock) {
            Pointer<T> found;
            if (!isNameMapBuilt() && !this->items().empty()) {
                boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
                found = lookupByName(name);
            } else {
                found = lookupByName(name);
            }
            if (found) return found;
            boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
            return loadByName(name);
        });
    }
    Pointer<T> getItemByName(const zul_text::CZulString& name) {
        Pointer<T> item = findByName(name);
        if (!item)
            throw InvalidArgumentException("GenericNamedContainerBase::getItem",
                                           L"Cannot find the item with name - \"" + name + L"\" in the container.");
        return item;
    }
    // No lock, no load; builds the map from the items held when it is empty.
    Pointer<T> lookupByName(const zul_text::CZulString& name) {
        std::lock_guard<std::mutex> lock(m_nameMapMutex);
        if (m_nameMap.empty()) buildNameMap();
        auto it = m_nameMap.find(name);
        return it == m_nameMap.end() ? Pointer<T>() : it->second;
    }
    bool isNameMapBuilt() const {
        std::lock_guard<std::mutex> lock(m_nameMapMutex);
        return !m_nameMap.empty();
    }

    // Runs under the items lock of the renamed record, hence the map's own lock.
    void itemRenamed(ObjectBase& item, const zul_text::CZulString& oldName,
                     const zul_text::CZulString& newName) override {
        std::lock_guard<std::mutex> lock(m_nameMapMutex);
        if (m_nameMap.empty()) return;
        auto it = m_nameMap.find(oldName);
        if (it == m_nameMap.end() || it->second.get() != &item) return;
        Pointer<T> keep = it->second;
        m_nameMap.erase(it);
        m_nameMap[newName] = keep;
    }

protected:
    ~GenericNamedContainerBase() override { m_nameMap.clear(); }

    // Reads the one record of this name within the container's filter and adds it with
    // notification; null when there is none.
    virtual Pointer<T> loadByName(const zul_text::CZulString& name) = 0;

    // The caller holds the map's lock.
    void buildNameMap() {
        for (const Pointer<T>& item : this->items()) {
            ObjectBase::assertValid(item.get());
            m_nameMap[item->getNameUnlocked()] = item;
        }
    }
    void indexItem(const Pointer<T>& item) override {
        Base::indexItem(item);
        std::lock_guard<std::mutex> lock(m_nameMapMutex);
        if (m_nameMap.empty()) return;
        ObjectBase::assertValid(item.get());
        m_nameMap[item->getNameUnlocked()] = item;
    }
    void unindexItem(T& item) override {
        Base::unindexItem(item);
        std::lock_guard<std::mutex> lock(m_nameMapMutex);
        if (!m_nameMap.empty()) m_nameMap.erase(item.getNameUnlocked());
    }
    void clearIndex(bool destroying) override {
        Base::clearIndex(destroying);
        std::lock_guard<std::mutex> lock(m_nameMapMutex);
        m_nameMap.clear();
    }

private:
    IDbObject* m_parent;
    mutable std::mutex m_nameMapMutex;
    std::map<zul_text::CZulString, Pointer<T>> m_nameMap;
};

} // namespace zul::dbsdk
