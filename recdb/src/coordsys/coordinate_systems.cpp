#include "recdb/coordsys/coord_sys_definitions.h"

#include "recdb/job/job.h"

namespace zul::dbsdk {

// ---- CoordinateSystem ----

CoordinateSystem::CoordinateSystem(IItemContainer* owner, CoordinateSystemTable& row, const ObjectRef& datum,
                                   const ObjectRef& projection, const ObjectRef& localization, const ObjectRef& gridToGround)
    : RecordObject(owner, idOf(row.Id)), m_projection(projection), m_datum(datum), m_localization(localization),
      m_gridToGround(gridToGround) {
    setProperties(row, false);
}

Pointer<CoordinateSystem> CoordinateSystem::load(Job* job, IdType id) {
    return Job::assertNotNull(job)->getCoordSys()->getCoordinateSystems()->findOrLoad(id);
}

bool CoordinateSystem::isGeocentric() const {
    return isDatumOnly() && resolve<Datum>(getDatum(), getJob())->isGeocentric();
}

bool CoordinateSystem::isGeodetic() const {
    return isDatumOnly() && resolve<Datum>(getDatum(), getJob())->isGeodetic();
}

bool CoordinateSystem::hasUndefinedProjection() const {
    return hasProjection() && resolve<Projection>(getProjection(), getJob())->isDefinitionNull();
}

bool CoordinateSystem::isEmpty() const {
    return !hasDatum() && !hasProjection() && !hasGridToGround() && !hasLocalization() && !useGeoid();
}

zul_text::CZulString CoordinateSystem::getDatumName() const {
    Job* job = getJob();
    auto datumOfProjection = [&](const ObjectRef& reference) -> zul_text::CZulString {
        if (reference.getId() == kNoId) return zul_text::CZulString();
        Pointer<Projection> projection = resolve<Projection>(reference, job);
        return projection->hasDatum() ? resolve<Datum>(projection->getDatum(), job)->getName() : zul_text::CZulString();
    };
    if (hasDatum()) return resolve<Datum>(getDatum(), job)->getName();
    if (hasProjection()) {
        if (Pointer<Projection> projection = resolve<Projection>(getProjection(), job); projection->hasDatum())
            return datumOfProjection(getProjection());
    }
    if (hasLocalization()) {
        Pointer<Localization> localization = resolve<Localization>(getLocalization(), job);
        const ObjectRef datum = localization->getDatum();
        if (datum.getId() != kNoId) return resolve<Datum>(datum, job)->getName();
        return datumOfProjection(localization->getProjection());
    }
    return zul_text::CZulString();
}

void CoordinateSystem::getProperties(CoordinateSystemTable& row) const {
    row.Id.assignId(static_cast<uint32_t>(getId()));
    row.UseGeoid.assignBool(m_useGeoid);
    assignRef(row.Datum_Id, m_datum);
    assignRef(row.Projection_Id, m_projection);
    assignRef(row.Localization_Id, m_localization);
    assignRef(row.GridToGround_Id, m_gridToGround);
}

uint32_t CoordinateSystem::setProperties(CoordinateSystemTable& row, bool notify) {
    ChangeMask change;
    change.take(m_useGeoid, row.UseGeoid.getBool(), eUseGeoid);
    change.takeRef(m_datum, idOf(row.Datum_Id), eDatum);
    change.takeRef(m_projection, idOf(row.Projection_Id), eProjection);
    change.takeRef(m_localization, idOf(row.Localization_Id), eLocalization);
    change.takeRef(m_gridToGround, idOf(row.GridToGround_Id), eGridToGround);
    if (notify && change.mask) notifyChanged(change.mask);
    return change.mask;
}

void CoordinateSystem::deleteRow() { deleteOwnRow<CoordinateSystemTable>(*this); }

// ---- CoordinateSystems ----

CoordinateSystems::CoordinateSystems(IDbObject* owner) : m_owner(owner) { getDatabase()->ensureCoordinateSystemTables(); }

Pointer<CoordinateSystem> CoordinateSystems::insert(const ObjectRef& datum, const ObjectRef& projection,
                                                    const ObjectRef& localization, const ObjectRef& gridToGround,
                                                    bool useGeoid) {
    CoordinateSystemTable row;
    row.UseGeoid.assignBool(useGeoid);
    assignRef(row.Datum_Id, datum);
    assignRef(row.Projection_Id, projection);
    assignRef(row.Localization_Id, localization);
    assignRef(row.GridToGround_Id, gridToGround);
    getDatabase()->insert(row, 1);
    return Pointer<CoordinateSystem>(new CoordinateSystem(this, row, datum, projection, localization, gridToGround));
}

namespace {
ObjectRef refTo(ObjectBase* object) { return ObjectRef(object); }
} // namespace

Pointer<CoordinateSystem> CoordinateSystems::create() { return insert({}, {}, {}, {}, false); }
Pointer<CoordinateSystem> CoordinateSystems::create(const Pointer<Datum>& datum) { return create(datum, false); }
Pointer<CoordinateSystem> CoordinateSystems::create(const Pointer<Datum>& datum, bool useGeoid) {
    return insert(refTo(datum.get()), {}, {}, {}, useGeoid);
}
Pointer<CoordinateSystem> CoordinateSystems::create(const Pointer<Datum>& datum, const Pointer<Projection>& projection,
                                                    bool useGeoid) {
    return insert(refTo(datum.get()), refTo(projection.get()), {}, {}, useGeoid);
}
Pointer<CoordinateSystem> CoordinateSystems::create(const Pointer<Projection>& projection, bool useGeoid) {
    return insert({}, refTo(projection.get()), {}, {}, useGeoid);
}
Pointer<CoordinateSystem> CoordinateSystems::create(const Pointer<Localization>& localization, bool useGeoid) {
    return insert({}, {}, refTo(localization.get()), {}, useGeoid);
}
Pointer<CoordinateSystem> CoordinateSystems::create(const Pointer<GridToGroundDef>& gridToGround,
                                                    const Pointer<Projection>& projection, bool useGeoid) {
    return insert({}, refTo(projection.get()), {}, refTo(gridToGround.get()), useGeoid);
}

Pointer<CoordinateSystem> CoordinateSystems::addDatum(const Pointer<Datum>& datum) {
    return addCreated([&] { return create(datum); });
}
Pointer<CoordinateSystem> CoordinateSystems::addDatum(const Pointer<Datum>& datum, bool useGeoid) {
    return addCreated([&] { return create(datum, useGeoid); });
}
Pointer<CoordinateSystem> CoordinateSystems::addProjection(const Pointer<Datum>& datum, const Pointer<Projection>& projection,
                                                           bool useGeoid) {
    return addCreated([&] { return create(datum, projection, useGeoid); });
}
Pointer<CoordinateSystem> CoordinateSystems::addProjection(const Pointer<Projection>& projection, bool useGeoid) {
    return addCreated([&] { return create(projection, useGeoid); });
}
Pointer<CoordinateSystem> CoordinateSystems::addGridToGround(const Pointer<GridToGroundDef>& gridToGround,
                                                             const Pointer<Projection>& projection, bool useGeoid) {
    return addCreated([&] { return create(gridToGround, projection, useGeoid); });
}

template <class Test> Pointer<CoordinateSystem> CoordinateSystems::find(bool last, Test&& test) {
    return withLoaded([&] {
        Pointer<CoordinateSystem> found;
        for (const Pointer<CoordinateSystem>& item : items()) {
            ObjectBase::assertValid(item.get());
            if (!test(*item)) continue;
            found = item;
            if (!last) break;
        }
        return found;
    });
}

namespace {
zul_text::CZulString datumNameOf(const CoordinateSystem& system) {
    return system.hasDatum() ? resolve<Datum>(system.getDatum(), system.getJob())->getName() : zul_text::CZulString();
}
} // namespace

Pointer<CoordinateSystem> CoordinateSystems::findGeocentric(const zul_text::CZulString& datumName) {
    return find(false, [&](const CoordinateSystem& s) { return s.isGeocentric() && datumNameOf(s) == datumName; });
}

Pointer<CoordinateSystem> CoordinateSystems::findGeodetic(const zul_text::CZulString& datumName, bool useGeoid) {
    return find(false, [&](const CoordinateSystem& s) {
        return s.isGeodetic() && datumNameOf(s) == datumName && s.useGeoid() == useGeoid;
    });
}

Pointer<CoordinateSystem> CoordinateSystems::findProjected(const zul_text::CZulString& datumName,
                                                           const zul_text::CZulString& projectionName, bool useGeoid) {
    return find(false, [&](const CoordinateSystem& s) {
        if (!s.hasProjection() || s.hasUndefinedProjection() || s.isLocal()) return false;
        if (resolve<Projection>(s.getProjection(), s.getJob())->getName() != projectionName) return false;
        return datumNameOf(s) == datumName && s.useGeoid() == useGeoid;
    });
}

Pointer<CoordinateSystem> CoordinateSystems::findLocal() {
    return find(true, [](const CoordinateSystem& s) { return s.isLocal(); });
}

Pointer<CoordinateSystem> CoordinateSystems::findWithUndefinedProjection() {
    return find(true, [](const CoordinateSystem& s) { return s.hasUndefinedProjection(); });
}

Pointer<CoordinateSystem> CoordinateSystems::findEmpty() {
    return find(true, [](const CoordinateSystem& s) { return s.isEmpty(); });
}

Pointer<CoordinateSystem> CoordinateSystems::lastEmptyHeld() const {
    for (auto it = items().rbegin(); it != items().rend(); ++it) {
        ObjectBase::assertValid(it->get());
        if ((*it)->isEmpty()) return *it;
    }
    return Pointer<CoordinateSystem>();
}

ObjectRef CoordinateSystems::getEmpty() {
    boost::upgrade_lock<RwMutex> lock(getMutex());
    if (!isLoaded()) {
        boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
        ensureLoaded();
    }
    Pointer<CoordinateSystem> found = lastEmptyHeld();
    if (!found) {
        boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
        Pointer<CoordinateSystem> made = create();
        found = addToContainer(made.get(), true);
    }
    return ObjectRef(found.get());
}

void CoordinateSystems::load(bool all, bool notify) {
    CoordinateSystemTable row;
    mergeLoad(row, row.Id, all, notify, [&](CoordinateSystemTable& r) { return new CoordinateSystem(this, r); },
              [](CoordinateSystem& system, CoordinateSystemTable& r, bool n) { system.setProperties(r, n); });
}

Pointer<CoordinateSystem> CoordinateSystems::loadById(IdType id) {
    CoordinateSystemTable row;
    row.Id.setCriterion(static_cast<uint32_t>(id));
    return loadOne(row, [&](CoordinateSystemTable& r) { return new CoordinateSystem(this, r); });
}

// ---- CoordSysDefinitions ----

CoordSysDefinitions::~CoordSysDefinitions() { clear(true); }

const IDbObject* CoordSysDefinitions::getParent() const { return m_job; }
IDbObject* CoordSysDefinitions::getParent() { return m_job; }

void CoordSysDefinitions::clear(bool destroying) {
    if (auto* c = m_coordinateSystems.peek()) c->clear(destroying);
    if (auto* c = m_gridToGroundDefs.peek()) c->clear(destroying);
    if (auto* c = m_localizations.peek()) c->clear(destroying);
    if (auto* c = m_projections.peek()) c->clear(destroying);
    if (auto* c = m_datums.peek()) c->clear(destroying);
    if (auto* c = m_ellipsoids.peek()) c->clear(destroying);
}

} // namespace zul::dbsdk
