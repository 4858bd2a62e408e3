// Localizations (site calibrations) and the point pairs they were computed from.
#pragma once

#include <array>

#include "recdb/coordsys/coord_sys_container.h"
#include "recdb/coordsys/geodetic.h"

namespace zul::dbsdk {

class Localization;

class LocalizationPoint : public RecordObject {
public:
    using Row = LocalizationPointTable;
    enum : uint32_t { eFrom = 0x1, eTo = 0x2, eUseHorizontal = 0x4, eUseVertical = 0x8 };

    LocalizationPoint(IItemContainer* owner, LocalizationPointTable& row);
    LocalizationPoint(IItemContainer* owner, IdType id, const ObjectRef& from, const ObjectRef& to, bool useHorizontal,
                      bool useVertical);
    static Pointer<LocalizationPoint> load(Job* job, IdType id);

    ObjectRef getFromPosition() const { return getProperty(m_from); }
    ObjectRef getToPosition() const { return getProperty(m_to); }
    bool getUseHorizontal() const { return getProperty(m_useHorizontal); }
    bool getUseVertical() const { return getProperty(m_useVertical); }
    void setFromPosition(const ObjectRef& position);
    void setToPosition(const ObjectRef& position);
    void setUseHorizontal(bool use);
    void setUseVertical(bool use);
    [[noreturn]] zul_text::CZulString getKnownPointName() const;
    [[noreturn]] zul_text::CZulString getLocalPointName() const;

    void getProperties(LocalizationPointTable& row) const;
    uint32_t setProperties(LocalizationPointTable& row, bool notify);

protected:
    void deleteRow() override;

private:
    void setPosition(ObjectRef& field, const ObjectRef& position, uint32_t bit, DbIdField LocalizationPointTable::*column);
    template <class Column> void setFlag(bool& field, bool value, uint32_t bit, Column column);

    ObjectRef m_from;
    ObjectRef m_to;
    bool m_useHorizontal = false;
    bool m_useVertical = false;
};

class LocalizationPoints
    : public EventContainer<LocalizationPoint, ObjectIndexContainerBase<LocalizationPoint, ObjectCache::eLocalizationPoint>> {
public:
    explicit LocalizationPoints(Localization* owner);
    ~LocalizationPoints() override { clear(true); }

    const IDbObject* getParent() const override;
    IDbObject* getParent() override;

    Pointer<LocalizationPoint> add(const ObjectRef& from, const ObjectRef& to, bool useHorizontal, bool useVertical);
    // The point of the id among this localization's, read when not held; null for none.
    Pointer<LocalizationPoint> loadById(IdType id);

protected:
    void load(bool all, bool notify) override;

private:
    IdType ownerId() const;
    Localization* m_owner;
};

class Localization : public NamedObject {
public:
    using Row = LocalizationTable;
    static constexpr const char* kLoadLocation = "Localization::load()";
    static constexpr const char* kLoadText = "Can't load localization from database";
    enum : uint32_t {
        eName = 1u << 0, eDatum = 1u << 1, eProjection = 1u << 2, eScale = 1u << 3, eRotation = 1u << 4,
        eOffset = 1u << 5, eGeodeticalOrigin = 1u << 6, eLocalOrigin = 1u << 7, eH0 = 1u << 8, eHX = 1u << 9,
        eHY = 1u << 10, eReread = 1u << 11
    };

    Localization(IItemContainer* owner, LocalizationTable& row, const ObjectRef& datum = ObjectRef(),
                 const ObjectRef& projection = ObjectRef());
    ~Localization() override;
    static Pointer<Localization> load(Job* job, IdType id);

    ObjectRef getDatum() const { return getProperty(m_datum); }
    ObjectRef getProjection() const { return getProperty(m_projection); }
    bool hasProjection() const { return getProjection().getId() != kNoId; }
    double getScale() const { return getProperty(m_scale); }
    double getRotation() const { return getProperty(m_rotation); }
    void getOffset(double& north, double& east) const;
    // Longitude, latitude, ellipsoidal height.
    void getGeodeticalOrigin(double& first, double& second, double& third) const;
    void getLocalOrigin(double& north, double& east, double& elevation) const;
    double getH0() const { return getProperty(m_h0); }
    double getHX() const { return getProperty(m_hx); }
    double getHY() const { return getProperty(m_hy); }

    void setScale(double scale);
    void setRotation(double rotation);
    void setOffset(double north, double east);
    // The first value is the longitude, the second the latitude, the third the height.
    void setGeodeticalOrigin(double first, double second, double third);
    void setLocalOrigin(double north, double east, double elevation);
    void setH0(double value);
    void setHX(double value);
    void setHY(double value);

    LocalizationPoints* getPoints();
    const LocalizationPoints* getPoints() const { return const_cast<Localization*>(this)->getPoints(); }
    // Fires nothing: a reload reports no change.
    bool reload();
    // Its points leave with it, in the same mode.
    void clear(bool destroying) override;

    void getProperties(LocalizationTable& row) const;
    uint32_t setProperties(LocalizationTable& row, bool notify);

protected:
    void onNameChanged(const zul_text::CZulString& oldName) override;
    void storeName(const zul_text::CZulString& newName) override;
    void deleteRow() override;

private:
    template <class V, class Assign> void setValue(V& field, const V& value, uint32_t bit, Assign&& assign);

    ObjectRef m_datum;
    ObjectRef m_projection;
    double m_scale = 1.0;
    double m_rotation = 0.0;
    std::array<double, 2> m_offset{};
    std::array<double, 3> m_geodeticalOrigin{}; // longitude, latitude, height
    std::array<double, 3> m_localOrigin{};
    double m_h0 = 0.0, m_hx = 0.0, m_hy = 0.0;
    LazyMember<LocalizationPoints> m_points;
};

class Localizations : public CoordSysNamedContainer<Localization> {
public:
    explicit Localizations(IDbObject* owner) : CoordSysNamedContainer(owner) {}

    Pointer<Localization> add(const zul_text::CZulString& name, const Pointer<Datum>& datum);
    Pointer<Localization> add(const zul_text::CZulString& name, const Pointer<Projection>& projection);
    Pointer<Localization> add(const zul_text::CZulString& name, const Pointer<Datum>& datum,
                              const Pointer<Projection>& projection);
    // Scale 1, every other value 0; the references not given stay NULL.
    Pointer<Localization> create(const zul_text::CZulString& name, const ObjectRef& datum, const ObjectRef& projection);

    // A rename, with the old name.
    Event<Localization*, zul_text::CZulString> nameChanged;
};

} // namespace zul::dbsdk
