// What the job's coordinate-system collections share: their owner, their four events,
// their tables made on construction, and the loads by row.
#pragma once

#include "recdb/objects/container.h"
#include "recdb/objects/events.h"
#include "recdb/objects/record_rows.h"
#include "recdb/schema/tables.h"

namespace zul::dbsdk {

class CoordSysDefinitions;

// A container that tells its own four events of what happens to its items.
template <class T, class Base> class EventContainer : public Base {
public:
    using Base::Base;

    Event<T*, int> added;
    Event<T*> removing;
    Event<T*, int> removed;
    Event<T*, uint32_t> changed;

protected:
    ~EventContainer() override = default;

    void onItemAdded(T& item, int index) override { added.notify(&item, index); }
    void onItemRemoving(T& item) override { removing.notify(&item); }
    void onItemRemoved(T& item, int index) override { removed.notify(&item, index); }
    void fireItemChanged(ObjectBase& item, uint32_t mask) override { changed.notify(static_cast<T*>(&item), mask); }
};

// A named collection of records of T, read through T::Row.
template <class T> class CoordSysNamedContainer : public EventContainer<T, GenericNamedContainerBase<T>> {
public:
    using Row = typename T::Row;

    explicit CoordSysNamedContainer(IDbObject* owner) : EventContainer<T, GenericNamedContainerBase<T>>(owner) {
        this->getDatabase()->ensureCoordinateSystemTables();
    }
    ~CoordSysNamedContainer() override { this->clear(true); }

    // The record of the id: the one held, else read; the class's error when there is none.
    Pointer<T> findOrLoad(IdType id) { return this->loadItem(id, T::kLoadLocation, T::kLoadText); }

protected:
    T* make(Row& row) { return new T(this, row); }
    void load(bool all, bool notify) override {
        Row row;
        this->mergeLoad(row, row.Id, all, notify, [&](Row& r) { return make(r); },
                        [](T& item, Row& r, bool n) { item.setProperties(r, n); });
    }
    Pointer<T> loadById(IdType id) override {
        Row row;
        row.Id.setCriterion(static_cast<uint32_t>(id));
        return this->loadOne(row, [&](Row& r) { return make(r); });
    }
    Pointer<T> loadByName(const zul_text::CZulString& name) override {
        Row row;
        row.Name.setStringCriterion(name);
        return this->loadOne(row, [&](Row& r) { return make(r); });
    }
    // Inserts the row (which receives its id) and makes the record; not yet added.
    Pointer<T> insertAndMake(Row& row) {
        this->getDatabase()->insert(row, 1);
        return Pointer<T>(make(row));
    }
};

} // namespace zul::dbsdk
