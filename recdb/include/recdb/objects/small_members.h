// Small members other libraries call directly: the library-heap operators of record
// classes, the job-cache hooks of containers and the blob forwarder.
#pragma once

#include <cstddef>
#include <new>

#include "baseutil/zul_memory.h"
#include "recdb/objects/object_base.h"
#include "recdb/objects/object_cache.h"
#include "recdb/records/blob.h"

namespace zul::dbsdk {

// Record objects made in this library may be freed by another one: all of them come from
// and go back to the one library heap.
class HeapAllocated {
public:
    static void* operator new(std::size_t size) { return allocate(size); }
    static void* operator new[](std::size_t size) { return allocate(size); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void* operator new[](std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* block) noexcept { zul_free(block); }
    static void operator delete[](void* block) noexcept { zul_free(block); }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete[](void*, void*) noexcept {}

private:
    static void* allocate(std::size_t size) {
        void* block = zul_alloc(size ? size : 1);
        if (!block) throw std::bad_alloc();
        return block;
    }
};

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
