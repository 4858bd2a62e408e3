#include "recdb/objects/object_cache.h"

namespace zul::dbsdk {

ObjectCache::Map& ObjectCache::map(EKind kind) {
    if (kind < 0 || kind >= eKindCount) throw InvalidArgumentException("ObjectCache", "kind");
    return m_maps[kind];
}

void ObjectCache::add(EKind kind, ObjectBase* object) {
    Map& m = map(kind);
    const IdType id = ObjectBase::getIdOf(object);
    boost::upgrade_lock<RwMutex> lock(m.mutex);
    if (m.entries.count(id)) return;
    boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
    m.entries.emplace(id, Pointer<ObjectBase>(object));
}

void ObjectCache::remove(EKind kind, ObjectBase* object) {
    if (!object) return;
    Map& m = map(kind);
    Pointer<ObjectBase> dropped; // released after the lock
    boost::upgrade_lock<RwMutex> lock(m.mutex);
    auto it = m.entries.find(object->getId());
    // Another object refused under the same id must not take the held one out.
    if (it == m.entries.end() || it->second.get() != object) return;
    boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
    dropped = std::move(it->second);
    m.entries.erase(it);
}

Pointer<ObjectBase> ObjectCache::find(EKind kind, IdType id) {
    Map& m = map(kind);
    boost::upgrade_lock<RwMutex> lock(m.mutex);
    auto it = m.entries.find(id);
    return it == m.entries.end() ? Pointer<ObjectBase>() : it->second;
}

size_t ObjectCache::getCount(EKind kind) {
    Map& m = map(kind);
    boost::shared_lock<RwMutex> lock(m.mutex);
    return m.entries.size();
}

} // namespace zul::dbsdk
