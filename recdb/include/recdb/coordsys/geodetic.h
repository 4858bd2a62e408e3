// The datums, ellipsoids and projections of a job. Their definitions are byte blocks the
// geodesy side writes and reads; here they are only stored.
#pragma once

#include "recdb/coordsys/coord_sys_container.h"
#include "recdb/records/blob.h"

namespace zul::dbsdk {

class Datum : public NamedObject {
public:
    using Row = DatumTable;
    static constexpr const char* kLoadLocation = "Datum::load()";
    static constexpr const char* kLoadText = "Can't load datum from database";
    enum : uint32_t { eName = 0x01, eGeocentric = 0x02, eUserDefined = 0x04, eData = 0x08 };

    Datum(IItemContainer* owner, DatumTable& row);
    static Pointer<Datum> load(Job* job, IdType id);

    Blob getDefinition() const { return getProperty(m_definition); }
    void setDefinition(const Blob& definition);
    bool isGeocentric() const { return getProperty(m_geocentric); }
    bool isGeodetic() const { return !isGeocentric(); }
    bool isUserDefined() const { return getProperty(m_userDefined); }
    // False, and out of its container, when its row is gone.
    bool reload();

    void getProperties(DatumTable& row) const;
    uint32_t setProperties(DatumTable& row, bool notify);

protected:
    void onNameChanged(const zul_text::CZulString&) override { notifyChanged(eName); }
    void storeName(const zul_text::CZulString& newName) override;
    void deleteRow() override;

private:
    Blob m_definition;
    bool m_geocentric = false;
    bool m_userDefined = false;
};

class Datums : public CoordSysNamedContainer<Datum> {
public:
    explicit Datums(IDbObject* owner) : CoordSysNamedContainer(owner) {}

    // A datum needs its definition: both refuse.
    Pointer<Datum> add(const zul_text::CZulString& name);
    Pointer<Datum> create(const zul_text::CZulString& name);
    Pointer<Datum> create(const zul_text::CZulString& name, const Blob& definition, bool userDefined, bool geocentric);
    Pointer<Datum> addGeocentric(const zul_text::CZulString& name, const Blob& definition, bool userDefined);
    Pointer<Datum> addGeodetic(const zul_text::CZulString& name, const Blob& definition, bool userDefined);
};

class Ellipsoid : public NamedObject {
public:
    using Row = EllipsoidTable;
    static constexpr const char* kLoadLocation = "Ellipsoid::load()";
    static constexpr const char* kLoadText = "Can't load ellipsoid from database";
    enum : uint32_t { eName = 0x01, eDefinition = 0x02, eUserDefined = 0x04 };

    Ellipsoid(IItemContainer* owner, EllipsoidTable& row);

    Blob getDefinition() const { return getProperty(m_definition); }
    void setDefinition(const Blob& definition);
    // Both columns in one update, one event for what differed.
    void setDefinition(const Blob& definition, bool userDefined);
    bool isUserDefined() const { return getProperty(m_userDefined); }
    void setIsUserDefined(bool userDefined);

    void getProperties(EllipsoidTable& row) const;
    uint32_t setProperties(EllipsoidTable& row, bool notify);

protected:
    void onNameChanged(const zul_text::CZulString&) override { notifyChanged(eName); }
    void storeName(const zul_text::CZulString& newName) override;
    void deleteRow() override;

private:
    Blob m_definition;
    bool m_userDefined = false;
};

class Ellipsoids : public CoordSysNamedContainer<Ellipsoid> {
public:
    explicit Ellipsoids(IDbObject* owner) : CoordSysNamedContainer(owner) {}

    Pointer<Ellipsoid> add(const zul_text::CZulString& name, const Blob& definition, bool userDefined);
    Pointer<Ellipsoid> create(const zul_text::CZulString& name, const Blob& definition, bool userDefined);
};

class Projection : public NamedObject {
public:
    using Row = ProjectionTable;
    static constexpr const char* kLoadLocation = "Projection::load()";
    static constexpr const char* kLoadText = "Can't load projection from database";
    enum : uint32_t { eName = 0x01, eDatum = 0x02, eUserDefined = 0x04, eData = 0x08 };

    Projection(IItemContainer* owner, ProjectionTable& row);
    Projection(IItemContainer* owner, ProjectionTable& row, const ObjectRef& datum);
    static Pointer<Projection> load(Job* job, IdType id);

    // Under the items lock held shared, as every record reads.
    bool isUserDefined() const { return getProperty(m_userDefined); }
    bool hasDatum() const { return getDatumRef().getId() != kNoId; }
    bool hasNoDatum() const { return !hasDatum(); }
    bool isDefinitionNull() const { return getDefinition().isNull(); }
    Blob getDefinition() const { return getProperty(m_definition); }
    ObjectRef getDatum() const;
    void setDefinition(const Blob& definition);
    bool reload();

    void getProperties(ProjectionTable& row) const;
    uint32_t setProperties(ProjectionTable& row, bool takeReferences, bool notify);
    uint32_t setProperties(ProjectionTable& row, bool notify) { return setProperties(row, true, notify); }

protected:
    void onNameChanged(const zul_text::CZulString&) override { notifyChanged(eName); }
    void storeName(const zul_text::CZulString& newName) override;
    void deleteRow() override;

private:
    ObjectRef getDatumRef() const { return getProperty(m_datum); }

    ObjectRef m_datum;
    Blob m_definition;
    bool m_userDefined = false;
};

class Projections : public CoordSysNamedContainer<Projection> {
public:
    explicit Projections(IDbObject* owner) : CoordSysNamedContainer(owner) {}

    // A projection is added with its definition, or as a user-defined one by name.
    Pointer<Projection> add(const zul_text::CZulString& name);
    Pointer<Projection> add(const zul_text::CZulString& name, const Blob& definition, bool userDefined);
    Pointer<Projection> add(const ObjectRef& datum, const zul_text::CZulString& name, const Blob& definition,
                            bool userDefined);
    Pointer<Projection> addUserDefined(const zul_text::CZulString& name);
    Pointer<Projection> create(const zul_text::CZulString& name);
    Pointer<Projection> create(const zul_text::CZulString& name, const Blob& definition, bool userDefined);
    Pointer<Projection> create(const ObjectRef& datum, const zul_text::CZulString& name, const Blob& definition,
                               bool userDefined);
};

} // namespace zul::dbsdk
