// The links a record keeps to other records through a two-column link table: lazy
// references, loaded on first use, in ascending id order. The linked records are not owned.
#pragma once

#include <vector>

#include "recdb/objects/events.h"
#include "recdb/objects/object_base.h"

namespace zul::dbsdk {

class PositionContainerBase : public IDbObject {
public:
    explicit PositionContainerBase(IDbObject* owner) : m_owner(owner) {}
    ~PositionContainerBase() override;
    PositionContainerBase(const PositionContainerBase&) = delete;
    PositionContainerBase& operator=(const PositionContainerBase&) = delete;

    const IDbObject* getParent() const override { return m_owner; }
    IDbObject* getParent() override { return m_owner; }
    // Destroying drops every reference silently; otherwise they leave from the front, each
    // with its removing and removed (index 0) events. No link row changes.
    void clear(bool destroying) override;

    ObjectRef getItem(uint32_t index);
    uint32_t getCount();
    // Re-reads the links held and marks the container loaded.
    void reload();
    void unload(bool notify);
    void setLoaded(bool loaded) { m_loaded = loaded; }
    bool isLoaded() const { return m_loaded; }

    Event<const ObjectRef&, int> added;
    Event<const ObjectRef&> removing;
    Event<const ObjectRef&, int> removed;

protected:
    // With all, every link row of the owner; otherwise those of the ids held. Hands the
    // linked ids, ascending, to mergeLoaded.
    virtual void load(bool all) = 0;
    virtual void unlink(const ObjectRef& reference) = 0;
    virtual void link(const ObjectRef& reference) = 0;
    virtual void onItemAdded(const ObjectRef& reference, int index) { added.notify(reference, index); }
    virtual void onItemRemoving(const ObjectRef& reference) { removing.notify(reference); }
    virtual void onItemRemoved(const ObjectRef& reference, int index) { removed.notify(reference, index); }
    // The lock of the owner's values, which guards these links too.
    virtual RwMutex& getMutex() = 0;
    virtual bool canLoad() const { return true; }

    // The caller holds getMutex exclusively.
    void ensureLoaded();
    // A load's ids: appended silently when new; when the container held links before, the
    // links not read leave with their events.
    void mergeLoaded(const std::vector<IdType>& ids, bool heldBefore);
    const std::vector<ObjectRef>& items() const { return m_items; }
    // The caller holds getMutex exclusively; the link row is written first.
    void insertLink(const ObjectRef& reference);
    void eraseLink(const ObjectRef& reference);

private:
    void eraseAt(size_t index, int reportedIndex);

    IDbObject* m_owner;
    std::vector<ObjectRef> m_items;
    bool m_loaded = false;
};

} // namespace zul::dbsdk
