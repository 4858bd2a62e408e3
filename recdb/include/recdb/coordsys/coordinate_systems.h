// Coordinate systems: combinations of a datum, a projection, a localization and a
// grid-to-ground definition, each optional, and whether heights use the geoid.
#pragma once

#include "recdb/coordsys/grid_to_ground.h"
#include "recdb/coordsys/localizations.h"

namespace zul::dbsdk {

class CoordinateSystem : public RecordObject {
public:
    using Row = CoordinateSystemTable;
    static constexpr const char* kLoadLocation = "CoordinateSystem::load()";
    static constexpr const char* kLoadText = "Can't load coordinate system from database";
    enum : uint32_t { eDatum = 0x01, eProjection = 0x02, eLocalization = 0x04, eGridToGround = 0x08, eUseGeoid = 0x10 };

    // References given that match the row stay the objects the creator passed.
    CoordinateSystem(IItemContainer* owner, CoordinateSystemTable& row, const ObjectRef& datum = ObjectRef(),
                     const ObjectRef& projection = ObjectRef(), const ObjectRef& localization = ObjectRef(),
                     const ObjectRef& gridToGround = ObjectRef());
    static Pointer<CoordinateSystem> load(Job* job, IdType id);

    ObjectRef getDatum() const { return getProperty(m_datum); }
    ObjectRef getProjection() const { return getProperty(m_projection); }
    ObjectRef getLocalization() const { return getProperty(m_localization); }
    ObjectRef getGridToGround() const { return getProperty(m_gridToGround); }
    bool useGeoid() const { return getProperty(m_useGeoid); }
    bool hasDatum() const { return getDatum().getId() != kNoId; }
    bool hasProjection() const { return getProjection().getId() != kNoId; }
    bool hasLocalization() const { return getLocalization().getId() != kNoId; }
    bool hasGridToGround() const { return getGridToGround().getId() != kNoId; }

    bool isGeocentric() const;
    bool isGeodetic() const;
    bool isProjected() const { return hasProjection() || hasLocalization(); }
    bool hasUndefinedProjection() const;
    bool isGridLike() const { return isProjected() || hasUndefinedProjection(); }
    bool isLocal() const { return hasGridToGround() || hasLocalization() || hasUndefinedProjection(); }
    bool isEmpty() const;
    // The name of the datum in effect, through the projection or the localization when the
    // system names none itself; empty when there is none.
    zul_text::CZulString getDatumName() const;

    void getProperties(CoordinateSystemTable& row) const;
    uint32_t setProperties(CoordinateSystemTable& row, bool notify);

protected:
    void deleteRow() override;

private:
    bool isDatumOnly() const { return hasDatum() && !hasProjection() && !hasLocalization(); }

    ObjectRef m_projection;
    ObjectRef m_datum;
    ObjectRef m_localization;
    ObjectRef m_gridToGround;
    bool m_useGeoid = false;
};

class CoordinateSystems : public EventContainer<CoordinateSystem, ContainerWithIdLookup<CoordinateSystem>> {
public:
    explicit CoordinateSystems(IDbObject* owner);
    ~CoordinateSystems() override { clear(true); }

    const IDbObject* getParent() const override { return m_owner; }
    IDbObject* getParent() override { return m_owner; }
    Pointer<CoordinateSystem> findOrLoad(IdType id) {
        return loadItem(id, CoordinateSystem::kLoadLocation, CoordinateSystem::kLoadText);
    }

    // Written, not yet in the container.
    Pointer<CoordinateSystem> create();
    Pointer<CoordinateSystem> create(const Pointer<Datum>& datum);
    Pointer<CoordinateSystem> create(const Pointer<Datum>& datum, bool useGeoid);
    Pointer<CoordinateSystem> create(const Pointer<Datum>& datum, const Pointer<Projection>& projection, bool useGeoid);
    Pointer<CoordinateSystem> create(const Pointer<Projection>& projection, bool useGeoid);
    Pointer<CoordinateSystem> create(const Pointer<Localization>& localization, bool useGeoid);
    Pointer<CoordinateSystem> create(const Pointer<GridToGroundDef>& gridToGround, const Pointer<Projection>& projection,
                                     bool useGeoid);

    // None looks for an equal system first: callers find before they add.
    Pointer<CoordinateSystem> addDatum(const Pointer<Datum>& datum);
    Pointer<CoordinateSystem> addDatum(const Pointer<Datum>& datum, bool useGeoid);
    Pointer<CoordinateSystem> addProjection(const Pointer<Datum>& datum, const Pointer<Projection>& projection, bool useGeoid);
    Pointer<CoordinateSystem> addProjection(const Pointer<Projection>& projection, bool useGeoid);
    Pointer<CoordinateSystem> addGridToGround(const Pointer<GridToGroundDef>& gridToGround,
                                              const Pointer<Projection>& projection, bool useGeoid);

    Pointer<CoordinateSystem> findGeocentric(const zul_text::CZulString& datumName);
    Pointer<CoordinateSystem> findGeodetic(const zul_text::CZulString& datumName, bool useGeoid);
    Pointer<CoordinateSystem> findProjected(const zul_text::CZulString& datumName, const zul_text::CZulString& projectionName,
                                            bool useGeoid);
    Pointer<CoordinateSystem> findLocal();
    Pointer<CoordinateSystem> findWithUndefinedProjection();
    Pointer<CoordinateSystem> findEmpty();
    // The last empty system, made once when there is none.
    ObjectRef getEmpty();

protected:
    void load(bool all, bool notify) override;
    Pointer<CoordinateSystem> loadById(IdType id) override;

private:
    Pointer<CoordinateSystem> insert(const ObjectRef& datum, const ObjectRef& projection, const ObjectRef& localization,
                                     const ObjectRef& gridToGround, bool useGeoid);
    // The first (or last) held system that passes `test`, the container loaded first.
    template <class Test> Pointer<CoordinateSystem> find(bool last, Test&& test);
    Pointer<CoordinateSystem> lastEmptyHeld() const;

    IDbObject* m_owner;
};

} // namespace zul::dbsdk
