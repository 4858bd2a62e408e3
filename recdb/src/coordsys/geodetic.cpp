#include "recdb/coordsys/geodetic.h"

#include "recdb/coordsys/coord_sys_definitions.h"
#include "recdb/job/job.h"

namespace zul::dbsdk {

// ---- Datum ----

Datum::Datum(IItemContainer* owner, DatumTable& row) : NamedObject(owner, idOf(row.Id)) { setProperties(row, false); }

Pointer<Datum> Datum::load(Job* job, IdType id) { return Job::assertNotNull(job)->getCoordSys()->getDatums()->findOrLoad(id); }

void Datum::setDefinition(const Blob& definition) {
    setProperty(m_definition, definition, eData,
                [&](const Blob& value) { updateOwnRow<DatumTable>(*this, [&](DatumTable& row) { row.Data.assignBlob(value); }); });
}

bool Datum::reload() {
    return reloadOwnRow<DatumTable>(*this, [&](DatumTable& row) { setProperties(row, true); });
}

void Datum::getProperties(DatumTable& row) const {
    row.Id.assignId(static_cast<uint32_t>(getId()));
    row.Name.assignString(getNameUnlocked());
    row.Data.assignBlob(m_definition);
    row.IsGeocentric.assignBool(m_geocentric);
    row.IsUserDefined.assignBool(m_userDefined);
}

uint32_t Datum::setProperties(DatumTable& row, bool notify) {
    ChangeMask change;
    change.takeName(*this, row.Name.getString(), eName);
    change.take(m_definition, row.Data.getBlob(), eData);
    change.take(m_geocentric, row.IsGeocentric.getBool(), eGeocentric);
    change.take(m_userDefined, row.IsUserDefined.getBool(), eUserDefined);
    if (notify && change.mask) notifyChanged(change.mask);
    return change.mask;
}

void Datum::storeName(const zul_text::CZulString& newName) {
    updateOwnRow<DatumTable>(*this, [&](DatumTable& row) { row.Name.assignString(newName); });
}

void Datum::deleteRow() { deleteOwnRow<DatumTable>(*this); }

Pointer<Datum> Datums::add(const zul_text::CZulString& name) { return create(name); }

Pointer<Datum> Datums::create(const zul_text::CZulString&) {
    throw Exception(L"Add a datum by specifying only the name is not supported");
}

Pointer<Datum> Datums::create(const zul_text::CZulString& name, const Blob& definition, bool userDefined, bool geocentric) {
    DatumTable row;
    row.Name.assignString(name);
    row.Data.assignBlob(definition);
    row.IsUserDefined.assignBool(userDefined);
    row.IsGeocentric.assignBool(geocentric);
    return insertAndMake(row);
}

Pointer<Datum> Datums::addGeocentric(const zul_text::CZulString& name, const Blob& definition, bool userDefined) {
    return addCreated([&] { return create(name, definition, userDefined, true); });
}

Pointer<Datum> Datums::addGeodetic(const zul_text::CZulString& name, const Blob& definition, bool userDefined) {
    return addCreated([&] { return create(name, definition, userDefined, false); });
}

// ---- Ellipsoid ----

Ellipsoid::Ellipsoid(IItemContainer* owner, EllipsoidTable& row) : NamedObject(owner, idOf(row.Id)) {
    setProperties(row, false);
}

void Ellipsoid::setDefinition(const Blob& definition) {
    setProperty(m_definition, definition, eDefinition, [&](const Blob& value) {
        updateOwnRow<EllipsoidTable>(*this, [&](EllipsoidTable& row) { row.Definition.assignBlob(value); });
    });
}

void Ellipsoid::setDefinition(const Blob& definition, bool userDefined) {
    boost::upgrade_lock<RwMutex> lock(getItemsMutex());
    const uint32_t mask = (m_definition != definition ? eDefinition : 0u) | (m_userDefined != userDefined ? eUserDefined : 0u);
    if (!mask) return;
    {
        boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
        updateOwnRow<EllipsoidTable>(*this, [&](EllipsoidTable& row) {
            row.Definition.assignBlob(definition);
            row.IsUserDefined.assignBool(userDefined);
        });
        m_definition = definition;
        m_userDefined = userDefined;
    }
    notifyChanged(mask);
}

void Ellipsoid::setIsUserDefined(bool userDefined) {
    setProperty(m_userDefined, userDefined, eUserDefined, [&](bool value) {
        updateOwnRow<EllipsoidTable>(*this, [&](EllipsoidTable& row) { row.IsUserDefined.assignBool(value); });
    });
}

void Ellipsoid::getProperties(EllipsoidTable& row) const {
    row.Id.assignId(static_cast<uint32_t>(getId()));
    row.Name.assignString(getNameUnlocked());
    row.Definition.assignBlob(m_definition);
    row.IsUserDefined.assignBool(m_userDefined);
}

uint32_t Ellipsoid::setProperties(EllipsoidTable& row, bool notify) {
    ChangeMask change;
    change.takeName(*this, row.Name.getString(), eName);
    change.take(m_definition, row.Definition.getBlob(), eDefinition);
    change.take(m_userDefined, row.IsUserDefined.getBool(), eUserDefined);
    if (notify && change.mask) notifyChanged(change.mask);
    return change.mask;
}

void Ellipsoid::storeName(const zul_text::CZulString& newName) {
    updateOwnRow<EllipsoidTable>(*this, [&](EllipsoidTable& row) { row.Name.assignString(newName); });
}

void Ellipsoid::deleteRow() { deleteOwnRow<EllipsoidTable>(*this); }

Pointer<Ellipsoid> Ellipsoids::add(const zul_text::CZulString& name, const Blob& definition, bool userDefined) {
    return addCreated([&] { return create(name, definition, userDefined); });
}

Pointer<Ellipsoid> Ellipsoids::create(const zul_text::CZulString& name, const Blob& definition, bool userDefined) {
    EllipsoidTable row;
    row.Name.assignString(name);
    row.Definition.assignBlob(definition);
    row.IsUserDefined.assignBool(userDefined);
    return insertAndMake(row);
}

// ---- Projection ----

Projection::Projection(IItemContainer* owner, ProjectionTable& row) : NamedObject(owner, idOf(row.Id)) {
    setProperties(row, true, false);
}

Projection::Projection(IItemContainer* owner, ProjectionTable& row, const ObjectRef& datum)
    : NamedObject(owner, idOf(row.Id)), m_datum(datum) {
    setProperties(row, true, false);
}

Pointer<Projection> Projection::load(Job* job, IdType id) {
    return Job::assertNotNull(job)->getCoordSys()->getProjections()->findOrLoad(id);
}

ObjectRef Projection::getDatum() const {
    ObjectRef datum = getDatumRef();
    if (datum.getId() == kNoId) throw IllegalAccessException("Projection::getDatum()", "datum_ is null");
    return datum;
}

void Projection::setDefinition(const Blob& definition) {
    setProperty(m_definition, definition, eData, [&](const Blob& value) {
        updateOwnRow<ProjectionTable>(*this, [&](ProjectionTable& row) { row.Data.assignBlob(value); });
    });
}

bool Projection::reload() {
    return reloadOwnRow<ProjectionTable>(*this, [&](ProjectionTable& row) { setProperties(row, true, true); });
}

void Projection::getProperties(ProjectionTable& row) const {
    row.Id.assignId(static_cast<uint32_t>(getId()));
    assignRef(row.Datum_Id, m_datum);
    row.Name.assignString(getNameUnlocked());
    row.IsUserDefined.assignBool(m_userDefined);
    row.Data.assignBlob(m_definition);
}

uint32_t Projection::setProperties(ProjectionTable& row, bool takeReferences, bool notify) {
    ChangeMask change;
    change.takeName(*this, row.Name.getString(), eName);
    change.take(m_userDefined, row.IsUserDefined.getBool(), eUserDefined);
    change.take(m_definition, row.Data.getBlob(), eData);
    if (takeReferences) change.takeRef(m_datum, idOf(row.Datum_Id), eDatum);
    if (notify && change.mask) notifyChanged(change.mask);
    return change.mask;
}

void Projection::storeName(const zul_text::CZulString& newName) {
    updateOwnRow<ProjectionTable>(*this, [&](ProjectionTable& row) { row.Name.assignString(newName); });
}

void Projection::deleteRow() { deleteOwnRow<ProjectionTable>(*this); }

Pointer<Projection> Projections::add(const zul_text::CZulString&) {
    throw IllegalAccessException("Projections::add(const String&)", "no name is not allowed");
}

Pointer<Projection> Projections::add(const zul_text::CZulString& name, const Blob& definition, bool userDefined) {
    return addCreated([&] { return create(name, definition, userDefined); });
}

Pointer<Projection> Projections::add(const ObjectRef& datum, const zul_text::CZulString& name, const Blob& definition,
                                     bool userDefined) {
    return addCreated([&] { return create(datum, name, definition, userDefined); });
}

Pointer<Projection> Projections::addUserDefined(const zul_text::CZulString& name) {
    return addCreated([&] { return create(name); });
}

Pointer<Projection> Projections::create(const zul_text::CZulString& name) {
    return create(ObjectRef(), name, Blob(), true);
}

Pointer<Projection> Projections::create(const zul_text::CZulString& name, const Blob& definition, bool userDefined) {
    return create(ObjectRef(), name, definition, userDefined);
}

Pointer<Projection> Projections::create(const ObjectRef& datum, const zul_text::CZulString& name, const Blob& definition,
                                        bool userDefined) {
    ProjectionTable row;
    assignRef(row.Datum_Id, datum);
    row.Name.assignString(name);
    row.Data.assignBlob(definition);
    row.IsUserDefined.assignBool(userDefined);
    getDatabase()->insert(row, 1);
    return Pointer<Projection>(new Projection(this, row, datum));
}

} // namespace zul::dbsdk
