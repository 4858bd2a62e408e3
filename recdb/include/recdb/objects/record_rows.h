// The row operations every record class repeats: update or delete its own row by id, and
// collect the change bits of a re-read row.
#pragma once

#include "recdb/core/database.h"
#include "recdb/objects/object_base.h"

namespace zul::dbsdk {

// Updates the columns `assign` sets on the record's own row; exactly one row must change.
template <class Table, class Assign> void updateOwnRow(const ObjectBase& record, Assign&& assign) {
    Table row;
    row.Id.setCriterion(static_cast<uint32_t>(record.getId()));
    assign(row);
    record.getDatabase()->update(row, 1);
}

template <class Table> void deleteOwnRow(const ObjectBase& record) {
    Table row;
    row.Id.setCriterion(static_cast<uint32_t>(record.getId()));
    record.getDatabase()->remove(row, 1);
}

// Copies what differs into the fields and collects the bits.
struct ChangeMask {
    uint32_t mask = 0;
    template <class V> void take(V& field, const V& value, uint32_t bit) {
        if (field != value) {
            field = value;
            mask |= bit;
        }
    }
    // A changed id becomes an unresolved reference (empty for NULL).
    void takeRef(ObjectRef& field, IdType id, uint32_t bit) {
        if (field.getId() != id) {
            field.assign(id, nullptr);
            mask |= bit;
        }
    }
    void takeName(NamedObject& record, const zul_text::CZulString& name, uint32_t bit) {
        if (record.takeName(name)) mask |= bit;
    }
};

inline IdType idOf(DbIdField& field) { return static_cast<IdType>(field.getId()); }
inline void assignRef(DbIdField& field, const ObjectRef& ref) { field.assignId(static_cast<uint32_t>(ref.getId())); }

// Re-reads the record's row under its items lock: a row gone takes the record out of its
// container (false); otherwise `refresh` takes the row.
template <class Table, class Refresh> bool reloadOwnRow(RecordObject& record, Refresh&& refresh) {
    boost::unique_lock<RwMutex> lock(record.getItemsMutex());
    Table row;
    row.Id.setCriterion(static_cast<uint32_t>(record.getId()));
    record.getDatabase()->selectWhere(row);
    if (row.eof()) {
        record.clear(false);
        return false;
    }
    refresh(row);
    return true;
}

} // namespace zul::dbsdk

namespace zul::dbsdk {

// The target of a reference: the object it holds, else the record of its id, loaded
// through the job (T::load throws when there is none).
template <class T> Pointer<T> resolve(const ObjectRef& reference, Job* job) {
    if (reference.isResolved()) {
        ObjectBase::assertValid(reference.getObject());
        return Pointer<T>(static_cast<T*>(reference.getObject()));
    }
    if (reference.getId() == kNoId) throw PointerException(L"Fatal error! Null pointer referenced.");
    return T::load(job, reference.getId());
}

} // namespace zul::dbsdk
