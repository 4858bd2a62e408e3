// The roots of every record object: counted objects, their pointers and holders, named
// records, and the link from an item to the container that holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include <boost/thread/locks.hpp>
#include <boost/thread/shared_mutex.hpp>

#include "baseutil/zul_string.h"
#include "recdb/core/exceptions.h"
#include "recdb/core/transaction.h"
#include "recdb/objects/heap_allocated.h"

namespace zul::dbsdk {

using IdType = int32_t;
constexpr IdType kNoId = -1;

// Shared, upgrade and exclusive ownership.
using RwMutex = boost::shared_mutex;

class SqliteDatabase;
class ObjectCache;
class Job;
class ObjectBase;
class INameListener;

class IDbObject {
public:
    virtual ~IDbObject() = default;
    virtual const IDbObject* getParent() const = 0;
    virtual IDbObject* getParent() = 0;
    // These ask the parent, up to the root of the tree, which answers itself.
    virtual Job* getJob() const;
    virtual SqliteDatabase* getDatabase() const;
    virtual ObjectCache* getObjectCache() const;
    virtual void clear(bool destroying) = 0;
};

// What an item needs of the container that holds it.
class IItemContainer {
public:
    virtual ~IItemContainer() = default;
    virtual IDbObject& asDbObject() = 0;
    // The lock of the values of the container's items.
    virtual RwMutex& getItemsMutex() = 0;
    virtual bool removeItem(ObjectBase& item) = 0;
    virtual void fireItemChanged(ObjectBase& item, uint32_t mask) = 0;
    virtual INameListener* getNameListener() { return nullptr; }
};

// Record objects live on the library heap: another library may release the last reference.
class ObjectBase : public IDbObject, public HeapAllocated {
public:
    ObjectBase() = default;
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    virtual bool isValid() const = 0;
    virtual void destroy() { delete this; }
    virtual IdType getId() const = 0;

    void addRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // At zero: clear (destroying), then destroy.
    void release();
    int32_t getRefCount() const { return m_refCount.load(); }

    // A savepoint on this object's database; rolled back when the last handle goes uncommitted.
    Transaction beginTransaction();

    static bool isValid(const ObjectBase* object) { return object && object->isValid(); }
    static void assertValid(const ObjectBase* object);
    static IdType getIdOf(const ObjectBase* object) { return object ? object->getId() : kNoId; }

private:
    std::atomic<int32_t> m_refCount{0};
};

inline void addRef(ObjectBase* object) {
    if (object) object->addRef();
}
inline void release(ObjectBase* object) {
    if (object) object->release();
}

// One counted reference.
template <class T> class Pointer {
public:
    Pointer() = default;
    Pointer(std::nullptr_t) {}
    Pointer(T* object) : m_object(object) { zul::dbsdk::addRef(m_object); }
    Pointer(const Pointer& other) : Pointer(other.m_object) {}
    template <class U> Pointer(const Pointer<U>& other) : Pointer(static_cast<T*>(other.get())) {}
    Pointer(Pointer&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~Pointer() { reset(); }
    Pointer& operator=(const Pointer& other) {
        T* old = m_object;
        m_object = other.m_object;
        zul::dbsdk::addRef(m_object);
        zul::dbsdk::release(old);
        return *this;
    }
    Pointer& operator=(Pointer&& other) noexcept {
        if (this != &other) {
            T* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            zul::dbsdk::release(old);
        }
        return *this;
    }
    void reset() {
        T* old = m_object;
        m_object = nullptr;
        zul::dbsdk::release(old);
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool isValid() const { return ObjectBase::isValid(m_object); }
    IdType toId() const { return ObjectBase::getIdOf(m_object); }

private:
    T* m_object = nullptr;
};

template <class T, class U> bool operator==(const Pointer<T>& a, const Pointer<U>& b) { return a.get() == b.get(); }
template <class T> bool operator==(const Pointer<T>& a, const T* b) { return a.get() == b; }

// Keeps an object alive across an operation that may drop its last container reference.
class ObjectHold {
public:
    ObjectHold(ObjectBase* object, bool owns) : m_object(object), m_owns(owns && object) {
        if (m_owns) m_object->addRef();
    }
    ~ObjectHold() {
        if (m_owns) m_object->release();
    }
    ObjectHold(const ObjectHold&) = delete;
    ObjectHold& operator=(const ObjectHold&) = delete;

private:
    ObjectBase* m_object;
    bool m_owns;
};

// A record kept in a container: the owner link (not counted) and the row's id.
class RecordObject : public ObjectBase {
public:
    RecordObject(IItemContainer* owner, IdType id) : m_owner(owner), m_id(id) {}

    const IDbObject* getParent() const override {
        IItemContainer* owner = m_owner.load();
        return owner ? &owner->asDbObject() : nullptr;
    }
    IDbObject* getParent() override {
        IItemContainer* owner = m_owner.load();
        return owner ? &owner->asDbObject() : nullptr;
    }
    bool isValid() const override { return m_owner != nullptr; }
    IdType getId() const override { return m_id; }
    // Leaves the container (with its notifications unless destroying) and forgets it.
    void clear(bool destroying) override;

    IItemContainer* getOwner() const { return m_owner.load(); }
    // The lock of this record's values; a detached record has none.
    RwMutex& getItemsMutex() const;

protected:
    // Asks the container to tell its subscribers; runs with the items lock held.
    virtual void notifyChanged(uint32_t mask);
    // Deletes the record's row; run by erase under the items lock.
    virtual void deleteRow() {}

public:
    // Deletes the row and leaves the container; the object lives on, invalid.
    virtual void erase();

protected:
    // The write-through setter: the store runs only when the value differs; when it
    // throws, the field keeps its old value and nobody hears of it.
    template <class V, class Store, class Differs>
    void setProperty(V& field, const V& value, uint32_t bit, Store&& store, Differs&& differs) {
        boost::upgrade_lock<RwMutex> lock(getItemsMutex());
        if (!differs(field, value)) return;
        {
            boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
            store(value);
            field = value;
        }
        notifyChanged(bit);
    }
    template <class V, class Store> void setProperty(V& field, const V& value, uint32_t bit, Store&& store) {
        setProperty(field, value, bit, std::forward<Store>(store), [](const V& a, const V& b) { return a != b; });
    }
    template <class V> V getProperty(const V& field) const {
        boost::shared_lock<RwMutex> lock(getItemsMutex());
        return field;
    }

    void setOwner(IItemContainer* owner) { m_owner = owner; }

private:
    template <class> friend class ContainerBase;
    std::atomic<IItemContainer*> m_owner;
    IdType m_id;
};

// A reference to another record: its id, to be resolved when first needed, or the object
// itself with one count on it, or nothing.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(IdType id) : m_id(id) {}
    explicit ObjectRef(ObjectBase* object) { assign(kNoId, object); }
    ObjectRef(const ObjectRef& other) { copyFrom(other); }
    ObjectRef& operator=(const ObjectRef& other) {
        if (this != &other) {
            ObjectRef copy(other);
            std::swap(m_id, copy.m_id);
            std::swap(m_object, copy.m_object);
        }
        return *this;
    }
    ~ObjectRef() { reset(); }

    // Nothing when it already refers to that id; an id of -1 holds the object.
    void assign(IdType id, ObjectBase* object) {
        if (id != kNoId && id == m_id) return;
        reset();
        m_id = id;
        if (id == kNoId && object) {
            m_object = object;
            object->addRef();
        }
    }
    void reset() {
        if (m_id == kNoId && m_object) m_object->release();
        m_object = nullptr;
        m_id = kNoId;
    }
    IdType getId() const { return m_id != kNoId ? m_id : ObjectBase::getIdOf(m_object); }
    // An id not yet resolved counts as valid; a held object as long as it is.
    bool isValid() const { return m_id != kNoId || ObjectBase::isValid(m_object); }
    bool isResolved() const { return m_id == kNoId && m_object; }
    ObjectBase* getObject() const { return m_id == kNoId ? m_object : nullptr; }
    // The held object, checked; an unresolved id is first loaded through `load` (id).
    template <class T, class Load> T* get(Load&& load) {
        if (m_id != kNoId) {
            T* object = load(m_id);
            assign(kNoId, object);
        }
        ObjectBase::assertValid(m_object);
        return static_cast<T*>(m_object);
    }
    bool operator==(const ObjectRef& o) const {
        return m_id == kNoId && o.m_id == kNoId ? m_object == o.m_object : getId() == o.getId();
    }
    bool operator!=(const ObjectRef& o) const { return !(*this == o); }

private:
    void copyFrom(const ObjectRef& other) {
        m_id = other.m_id;
        m_object = other.m_id == kNoId ? other.m_object : nullptr;
        if (m_object) m_object->addRef();
    }
    IdType m_id = kNoId;
    ObjectBase* m_object = nullptr;
};

// A member its owner makes on first use: made once, under the owner's lock, whatever the
// number of threads asking.
template <class T> class LazyMember {
public:
    template <class Make> T& get(Make&& make) {
        if (T* made = m_object.load(std::memory_order_acquire)) return *made;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_owned) {
            m_owned = make();
            m_object.store(m_owned.get(), std::memory_order_release);
        }
        return *m_owned;
    }
    T* peek() const { return m_object.load(std::memory_order_acquire); }
    // The owner's clear or destructor.
    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_object.store(nullptr);
        m_owned.reset();
    }

private:
    std::mutex m_mutex;
    std::atomic<T*> m_object{nullptr};
    std::unique_ptr<T> m_owned;
};

class INameListener {
public:
    virtual void itemRenamed(ObjectBase& item, const zul_text::CZulString& oldName,
                             const zul_text::CZulString& newName) = 0;

protected:
    ~INameListener() = default;
};

class INamedItem {
public:
    virtual ~INamedItem() = default;
    virtual const INameListener* getNameListener() const = 0;
    virtual INameListener* getNameListener() = 0;
};

class NamedObject : public RecordObject, public INamedItem {
public:
    NamedObject(IItemContainer* owner, IdType id, const zul_text::CZulString& name = zul_text::CZulString())
        : RecordObject(owner, id), m_name(name) {}

    const INameListener* getNameListener() const override {
        IItemContainer* owner = getOwner();
        return owner ? owner->getNameListener() : nullptr;
    }
    INameListener* getNameListener() override {
        IItemContainer* owner = getOwner();
        return owner ? owner->getNameListener() : nullptr;
    }

    // Under the items lock (shared, exclusive); a detached record reads its last name.
    virtual zul_text::CZulString getName() const;
    virtual void setName(const zul_text::CZulString& name);
    // No lock, no store, no notification: for loading.
    void assignName(const zul_text::CZulString& name) { m_name = name; }
    // The caller holds the items lock.
    const zul_text::CZulString& getNameUnlocked() const { return m_name; }
    void setNameUnlocked(const zul_text::CZulString& name);
    // A name re-read from the row: nothing stored or announced, but the container's name
    // map follows it. The caller holds the items lock.
    bool takeName(const zul_text::CZulString& name) {
        if (m_name == name) return false;
        const zul_text::CZulString oldName = m_name;
        m_name = name;
        if (INameListener* listener = getNameListener()) listener->itemRenamed(*this, oldName, name);
        return true;
    }

protected:
    virtual void onNameChanged(const zul_text::CZulString& oldName) = 0;
    // Persists the new name; throws to refuse it.
    virtual void storeName(const zul_text::CZulString& newName) = 0;

private:
    zul_text::CZulString m_name;
};

} // namespace zul::dbsdk
