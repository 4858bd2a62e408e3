// The job's identity map: one object per record for the kinds looked up by id from many
// places, registered by their containers while they hold them.
#pragma once

#include <array>
#include <map>

#include "recdb/objects/object_base.h"

namespace zul::dbsdk {

class ObjectCache {
public:
    enum EKind : int {
        ePosition = 0,
        eLocalizationPoint,
        ePointCode,
        eCodeString,
        eCodeDefAttribute,
        ePointCodeAttr,
        eRoadString,
        eLevelOccupation,
        eTsObservation,
        ePhotoPolygon,
        eKindCount
    };

    ObjectCache() = default;
    virtual ~ObjectCache() = default;
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // An id already present keeps its object.
    void add(EKind kind, ObjectBase* object);
    // Drops the entry of the object's id when it is this object.
    void remove(EKind kind, ObjectBase* object);
    Pointer<ObjectBase> find(EKind kind, IdType id);
    template <class T> Pointer<T> findAs(EKind kind, IdType id) {
        Pointer<ObjectBase> found = find(kind, id);
        return Pointer<T>(static_cast<T*>(found.get()));
    }
    size_t getCount(EKind kind);

private:
    struct Map {
        RwMutex mutex;
        std::map<IdType, Pointer<ObjectBase>> entries;
    };
    Map& map(EKind kind);
    std::array<Map, eKindCount> m_maps;
};

} // namespace zul::dbsdk
