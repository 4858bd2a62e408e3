// Small members other libraries call directly: the job-cache hooks of containers, the
// final release and the blob forwarder.
#pragma once

#include "recdb/objects/object_base.h"
#include "recdb/objects/object_cache.h"
#include "recdb/records/blob.h"

namespace zul::dbsdk {

// The object deleted through its virtual destructor; nothing for null.
inline void finalRelease(ObjectBase* object) {
    if (object) object->destroy();
}

// The job cache of the object's tree, made on first use by the root.
inline ObjectCache& jobCacheOf(const IDbObject& object) {
    ObjectCache* cache = object.getObjectCache();
    if (!cache) throw PointerException(L"Fatal error! Null job referenced.");
    return *cache;
}
// Enters the item once: an item whose id is held already is not counted again.
template <class T> void registerInJobCache(const IDbObject& owner, const Pointer<T>& item, ObjectCache::EKind kind) {
    jobCacheOf(owner).add(kind, item.get());
}
template <class T> void unregisterFromJobCache(const IDbObject& owner, T& item, ObjectCache::EKind kind) {
    jobCacheOf(owner).remove(kind, &item);
}

// An object whose state is kept in a BLOB column.
class IBlobWritable {
public:
    virtual void writeBlob(Blob& blob) const = 0;

protected:
    ~IBlobWritable() = default;
};

// The held object's state written into `blob`, which is returned for the field assignment.
template <class Holder> Blob& writeToBlob(const Holder& holder, Blob& blob) {
    const IBlobWritable* object = holder.get();
    if (!object) throw PointerException(L"Fatal error! Null pointer referenced.");
    object->writeBlob(blob);
    return blob;
}

} // namespace zul::dbsdk
