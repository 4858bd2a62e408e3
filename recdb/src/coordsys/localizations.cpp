#include "recdb/coordsys/localizations.h"

#include "recdb/coordsys/coord_sys_definitions.h"
#include "recdb/job/job.h"

namespace zul::dbsdk {

// ---- LocalizationPoint ----

LocalizationPoint::LocalizationPoint(IItemContainer* owner, LocalizationPointTable& row) : RecordObject(owner, idOf(row.Id)) {
    setProperties(row, false);
}

LocalizationPoint::LocalizationPoint(IItemContainer* owner, IdType id, const ObjectRef& from, const ObjectRef& to,
                                     bool useHorizontal, bool useVertical)
    : RecordObject(owner, id), m_from(from), m_to(to), m_useHorizontal(useHorizontal), m_useVertical(useVertical) {}

Pointer<LocalizationPoint> LocalizationPoint::load(Job* job, IdType id) {
    Job::assertNotNull(job);
    Pointer<LocalizationPoint> point = job->getObjectCache()->findAs<LocalizationPoint>(ObjectCache::eLocalizationPoint, id);
    if (!point) {
        LocalizationPointTable row;
        row.Id.setCriterion(static_cast<uint32_t>(id));
        job->getDatabase()->selectWhere(row);
        if (!row.eof()) point = Localization::load(job, idOf(row.Localization_Id))->getPoints()->loadById(id);
    }
    if (!point) throw InternalErrorException("LocalizationPoint::load()", "Can't load point from database");
    ObjectBase::assertValid(point.get());
    return point;
}

void LocalizationPoint::setPosition(ObjectRef& field, const ObjectRef& position, uint32_t bit,
                                    DbIdField LocalizationPointTable::*column) {
    setProperty(
        field, position, bit,
        [&](const ObjectRef& value) {
            updateOwnRow<LocalizationPointTable>(*this, [&](LocalizationPointTable& row) { assignRef(row.*column, value); });
        },
        [](const ObjectRef& a, const ObjectRef& b) { return a.getId() != b.getId(); });
}

void LocalizationPoint::setFromPosition(const ObjectRef& position) {
    setPosition(m_from, position, eFrom, &LocalizationPointTable::From_Position_Id);
}
void LocalizationPoint::setToPosition(const ObjectRef& position) {
    setPosition(m_to, position, eTo, &LocalizationPointTable::To_Position_Id);
}

template <class Column> void LocalizationPoint::setFlag(bool& field, bool value, uint32_t bit, Column column) {
    setProperty(field, value, bit, [&](bool v) {
        updateOwnRow<LocalizationPointTable>(*this, [&](LocalizationPointTable& row) { (row.*column).assignBool(v); });
    });
}

void LocalizationPoint::setUseHorizontal(bool use) { setFlag(m_useHorizontal, use, eUseHorizontal, &LocalizationPointTable::UseHorizontal); }
void LocalizationPoint::setUseVertical(bool use) { setFlag(m_useVertical, use, eUseVertical, &LocalizationPointTable::UseVertical); }

zul_text::CZulString LocalizationPoint::getKnownPointName() const {
    throw InternalErrorException("LocalizationPoint::getKnownPointName()", "Not implemented!");
}
zul_text::CZulString LocalizationPoint::getLocalPointName() const {
    throw InternalErrorException("LocalizationPoint::getLocalPointName()", "Not implemented!");
}

void LocalizationPoint::getProperties(LocalizationPointTable& row) const {
    row.Id.assignId(static_cast<uint32_t>(getId()));
    const IDbObject* points = getParent();
    const IDbObject* localization = points ? points->getParent() : nullptr;
    row.Localization_Id.assignId(static_cast<uint32_t>(ObjectBase::getIdOf(static_cast<const Localization*>(localization))));
    assignRef(row.From_Position_Id, m_from);
    assignRef(row.To_Position_Id, m_to);
    row.UseHorizontal.assignBool(m_useHorizontal);
    row.UseVertical.assignBool(m_useVertical);
}

uint32_t LocalizationPoint::setProperties(LocalizationPointTable& row, bool notify) {
    ChangeMask change;
    change.takeRef(m_from, idOf(row.From_Position_Id), eFrom);
    change.takeRef(m_to, idOf(row.To_Position_Id), eTo);
    change.take(m_useHorizontal, row.UseHorizontal.getBool(), eUseHorizontal);
    change.take(m_useVertical, row.UseVertical.getBool(), eUseVertical);
    if (notify && change.mask) notifyChanged(change.mask);
    return change.mask;
}

void LocalizationPoint::deleteRow() { deleteOwnRow<LocalizationPointTable>(*this); }

// ---- LocalizationPoints ----

LocalizationPoints::LocalizationPoints(Localization* owner) : m_owner(owner) {
    getDatabase()->ensureCoordinateSystemTables();
}

const IDbObject* LocalizationPoints::getParent() const { return m_owner; }
IDbObject* LocalizationPoints::getParent() { return m_owner; }
IdType LocalizationPoints::ownerId() const { return m_owner->getId(); }

Pointer<LocalizationPoint> LocalizationPoints::add(const ObjectRef& from, const ObjectRef& to, bool useHorizontal,
                                                   bool useVertical) {
    return addCreated([&] {
        LocalizationPointTable row;
        row.Localization_Id.assignId(static_cast<uint32_t>(ownerId()));
        assignRef(row.From_Position_Id, from);
        assignRef(row.To_Position_Id, to);
        row.UseHorizontal.assignBool(useHorizontal);
        row.UseVertical.assignBool(useVertical);
        getDatabase()->insert(row, 1);
        return Pointer<LocalizationPoint>(
            new LocalizationPoint(this, idOf(row.Id), from, to, useHorizontal, useVertical));
    });
}

Pointer<LocalizationPoint> LocalizationPoints::loadById(IdType id) {
    boost::unique_lock<RwMutex> lock(getMutex());
    if (Pointer<LocalizationPoint> held = findHeld(id)) return held;
    LocalizationPointTable row;
    row.Id.setCriterion(static_cast<uint32_t>(id));
    row.Localization_Id.setCriterion(static_cast<uint32_t>(ownerId()));
    return loadOne(row, [&](LocalizationPointTable& r) { return new LocalizationPoint(this, r); });
}

void LocalizationPoints::load(bool all, bool notify) {
    LocalizationPointTable row;
    row.Localization_Id.setCriterion(static_cast<uint32_t>(ownerId()));
    mergeLoad(row, row.Id, all, notify, [&](LocalizationPointTable& r) { return new LocalizationPoint(this, r); },
              [](LocalizationPoint& point, LocalizationPointTable& r, bool n) { point.setProperties(r, n); });
}

// ---- Localization ----

Localization::Localization(IItemContainer* owner, LocalizationTable& row, const ObjectRef& datum,
                           const ObjectRef& projection)
    : NamedObject(owner, idOf(row.Id)), m_datum(datum), m_projection(projection) {
    setProperties(row, false);
}

Localization::~Localization() = default;

Pointer<Localization> Localization::load(Job* job, IdType id) {
    return Job::assertNotNull(job)->getCoordSys()->getLocalizations()->findOrLoad(id);
}

void Localization::getOffset(double& north, double& east) const {
    const auto offset = getProperty(m_offset);
    north = offset[0];
    east = offset[1];
}

void Localization::getGeodeticalOrigin(double& first, double& second, double& third) const {
    const auto origin = getProperty(m_geodeticalOrigin);
    first = origin[0];
    second = origin[1];
    third = origin[2];
}

void Localization::getLocalOrigin(double& north, double& east, double& elevation) const {
    const auto origin = getProperty(m_localOrigin);
    north = origin[0];
    east = origin[1];
    elevation = origin[2];
}

template <class V, class Assign> void Localization::setValue(V& field, const V& value, uint32_t bit, Assign&& assign) {
    setProperty(field, value, bit, [&](const V& v) {
        updateOwnRow<LocalizationTable>(*this, [&](LocalizationTable& row) { assign(row, v); });
    });
}

void Localization::setScale(double scale) {
    setValue(m_scale, scale, eScale, [](LocalizationTable& row, double v) { row.Scale.assignDouble(v); });
}
void Localization::setRotation(double rotation) {
    setValue(m_rotation, rotation, eRotation, [](LocalizationTable& row, double v) { row.Rotation.assignDouble(v); });
}
void Localization::setOffset(double north, double east) {
    setValue(m_offset, {north, east}, eOffset, [](LocalizationTable& row, const std::array<double, 2>& v) {
        row.OffsetN.assignDouble(v[0]);
        row.OffsetE.assignDouble(v[1]);
    });
}
void Localization::setGeodeticalOrigin(double first, double second, double third) {
    setValue(m_geodeticalOrigin, {first, second, third}, eGeodeticalOrigin,
             [](LocalizationTable& row, const std::array<double, 3>& v) {
                 row.GeodeticalOriginLon.assignDouble(v[0]);
                 row.GeodeticalOriginLat.assignDouble(v[1]);
                 row.GeodeticalOriginEllH.assignDouble(v[2]);
             });
}
void Localization::setLocalOrigin(double north, double east, double elevation) {
    setValue(m_localOrigin, {north, east, elevation}, eLocalOrigin, [](LocalizationTable& row, const std::array<double, 3>& v) {
        row.LocalOriginNorth.assignDouble(v[0]);
        row.LocalOriginEast.assignDouble(v[1]);
        row.LocalOriginElevation.assignDouble(v[2]);
    });
}
void Localization::setH0(double value) {
    setValue(m_h0, value, eH0, [](LocalizationTable& row, double v) { row.H0.assignDouble(v); });
}
void Localization::setHX(double value) {
    setValue(m_hx, value, eHX, [](LocalizationTable& row, double v) { row.HX.assignDouble(v); });
}
void Localization::setHY(double value) {
    setValue(m_hy, value, eHY, [](LocalizationTable& row, double v) { row.HY.assignDouble(v); });
}

LocalizationPoints* Localization::getPoints() {
    ObjectBase::assertValid(this);
    return &m_points.get([&] { return std::make_unique<LocalizationPoints>(this); });
}

bool Localization::reload() {
    return reloadOwnRow<LocalizationTable>(*this, [&](LocalizationTable& row) { setProperties(row, false); });
}

void Localization::clear(bool destroying) {
    if (LocalizationPoints* points = m_points.peek()) points->clear(destroying);
    NamedObject::clear(destroying);
}

void Localization::getProperties(LocalizationTable& row) const {
    row.Id.assignId(static_cast<uint32_t>(getId()));
    row.Name.assignString(getNameUnlocked());
    assignRef(row.Datum_Id, m_datum);
    assignRef(row.Projection_Id, m_projection);
    row.Scale.assignDouble(m_scale);
    row.Rotation.assignDouble(m_rotation);
    row.OffsetN.assignDouble(m_offset[0]);
    row.OffsetE.assignDouble(m_offset[1]);
    row.GeodeticalOriginLon.assignDouble(m_geodeticalOrigin[0]);
    row.GeodeticalOriginLat.assignDouble(m_geodeticalOrigin[1]);
    row.GeodeticalOriginEllH.assignDouble(m_geodeticalOrigin[2]);
    row.LocalOriginNorth.assignDouble(m_localOrigin[0]);
    row.LocalOriginEast.assignDouble(m_localOrigin[1]);
    row.LocalOriginElevation.assignDouble(m_localOrigin[2]);
    row.H0.assignDouble(m_h0);
    row.HX.assignDouble(m_hx);
    row.HY.assignDouble(m_hy);
}

uint32_t Localization::setProperties(LocalizationTable& row, bool notify) {
    ChangeMask change;
    change.takeName(*this, row.Name.getString(), eName);
    change.takeRef(m_datum, idOf(row.Datum_Id), eDatum);
    change.takeRef(m_projection, idOf(row.Projection_Id), eProjection);
    change.take(m_scale, row.Scale.getDouble(), eScale);
    change.take(m_rotation, row.Rotation.getDouble(), eRotation);
    change.take(m_offset, {row.OffsetN.getDouble(), row.OffsetE.getDouble()}, eOffset);
    change.take(m_geodeticalOrigin,
                {row.GeodeticalOriginLon.getDouble(), row.GeodeticalOriginLat.getDouble(), row.GeodeticalOriginEllH.getDouble()},
                eGeodeticalOrigin);
    change.take(m_localOrigin,
                {row.LocalOriginNorth.getDouble(), row.LocalOriginEast.getDouble(), row.LocalOriginElevation.getDouble()},
                eLocalOrigin);
    change.take(m_h0, row.H0.getDouble(), eH0);
    change.take(m_hx, row.HX.getDouble(), eHX);
    change.take(m_hy, row.HY.getDouble(), eHY);
    // A re-read reports the one bit of its own, not the columns.
    if (notify && change.mask) notifyChanged(eReread);
    return change.mask;
}

void Localization::onNameChanged(const zul_text::CZulString& oldName) {
    if (IItemContainer* owner = getOwner()) static_cast<Localizations*>(owner)->nameChanged.notify(this, oldName);
}

void Localization::storeName(const zul_text::CZulString& newName) {
    updateOwnRow<LocalizationTable>(*this, [&](LocalizationTable& row) { row.Name.assignString(newName); });
}

void Localization::deleteRow() { deleteOwnRow<LocalizationTable>(*this); }

// ---- Localizations ----

Pointer<Localization> Localizations::add(const zul_text::CZulString& name, const Pointer<Datum>& datum) {
    return addCreated([&] { return create(name, ObjectRef(datum.get()), ObjectRef()); });
}

Pointer<Localization> Localizations::add(const zul_text::CZulString& name, const Pointer<Projection>& projection) {
    return addCreated([&] { return create(name, ObjectRef(), ObjectRef(projection.get())); });
}

Pointer<Localization> Localizations::add(const zul_text::CZulString& name, const Pointer<Datum>& datum,
                                         const Pointer<Projection>& projection) {
    return addCreated([&] { return create(name, ObjectRef(datum.get()), ObjectRef(projection.get())); });
}

Pointer<Localization> Localizations::create(const zul_text::CZulString& name, const ObjectRef& datum,
                                            const ObjectRef& projection) {
    LocalizationTable row;
    row.Name.assignString(name);
    assignRef(row.Datum_Id, datum);
    assignRef(row.Projection_Id, projection);
    row.Scale.assignDouble(1.0);
    for (DbDoubleField* field : {&row.Rotation, &row.OffsetN, &row.OffsetE, &row.GeodeticalOriginLat, &row.GeodeticalOriginLon,
                                 &row.GeodeticalOriginEllH, &row.LocalOriginNorth, &row.LocalOriginEast,
                                 &row.LocalOriginElevation, &row.H0, &row.HX, &row.HY})
        field->assignDouble(0.0);
    getDatabase()->insert(row, 1);
    return Pointer<Localization>(new Localization(this, row, datum, projection));
}

} // namespace zul::dbsdk
