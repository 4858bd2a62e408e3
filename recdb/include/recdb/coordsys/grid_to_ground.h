// Grid-to-ground definitions: a fixed ellipsoid-to-grid scale with elevation and offset, or
// a fixed grid-to-ground scale with an offset or a grid origin.
#pragma once

#include <optional>

#include "recdb/coordsys/coord_sys_container.h"

namespace zul::dbsdk {

class GridToGroundDef : public NamedObject {
public:
    using Row = GridToGroundTable;
    static constexpr const char* kLoadLocation = "GridToGroundDef::load()";
    static constexpr const char* kLoadText = "Cannot load GridToGroundDef from the database.";
    enum : uint32_t {
        eName = 0x001, eRotation = 0x002, eOffsetNorth = 0x004, eOffsetEast = 0x008, eElevation = 0x010,
        eScale = 0x020, eKind = 0x040, eOriginNorth = 0x080, eOriginEast = 0x100, eGridOrigin = 0x200,
        eShowScale = 0x400
    };

    GridToGroundDef(IItemContainer* owner, GridToGroundTable& row);
    static Pointer<GridToGroundDef> load(Job* job, IdType id);

    double getRotation() const { return getProperty(m_state.rotation); }
    void getGroundOffset(double& north, double& east) const;
    std::optional<double> getElevation() const { return getProperty(m_state.elevation); }
    bool hasElevation() const { return getElevation().has_value(); }
    double getFixedEllipsoidToGridScale() const;
    double getFixedGridToGroundScale() const;
    bool isGridToGroundScale() const { return !getProperty(m_state.ellipsoidToGrid); }
    ObjectRef getGridOriginPosition() const { return getProperty(m_state.gridOrigin); }
    bool hasGroundOrigin() const { return getGridOriginPosition().getId() != kNoId; }
    void getGroundOrigin(double& north, double& east) const;
    double getGroundOriginNorth() const;
    double getGroundOriginEast() const;
    bool getShowScaleAsGroundToGrid() const { return getProperty(m_showScale); }

    // Each sets a whole kind in one row update; nothing is written when nothing differs.
    void setEllipsoidToGridScale(double scale, double rotation, double elevation, double offsetNorth, double offsetEast);
    void setGridToGroundScale(double scale, double rotation, double offsetNorth, double offsetEast);
    void setGridToGroundScale(double scale, double rotation, const ObjectRef& gridOrigin, double originNorth,
                              double originEast);
    void setGridToGroundScale(double scale, double rotation, const ObjectRef& gridOrigin, double originNorth,
                              double originEast, double elevation);

    uint32_t setProperties(GridToGroundTable& row, bool notify);

protected:
    void onNameChanged(const zul_text::CZulString&) override { notifyChanged(eName); }
    void storeName(const zul_text::CZulString& newName) override;
    void deleteRow() override;

private:
    // Everything a kind setter decides.
    struct State {
        double rotation = 0, offsetNorth = 0, offsetEast = 0;
        std::optional<double> elevation;
        double scale = 1;
        bool ellipsoidToGrid = false;
        double originNorth = 0, originEast = 0;
        ObjectRef gridOrigin;
    };
    // The kind flag, the grid origin and the elevation's presence count as changes too,
    // so that switching the kind with equal values is not lost.
    void setKind(const State& target);
    double originValue(const double& field, const char* location) const;

    State m_state;
    bool m_showScale = false;
};

class GridToGroundDefs : public CoordSysNamedContainer<GridToGroundDef> {
public:
    explicit GridToGroundDefs(IDbObject* owner) : CoordSysNamedContainer(owner) {}

    // A definition needs its kind: both refuse.
    Pointer<GridToGroundDef> add(const zul_text::CZulString& name);
    Pointer<GridToGroundDef> create(const zul_text::CZulString& name);
    Pointer<GridToGroundDef> addEllipsoidToGridScale(const zul_text::CZulString& name, double scale, double rotation,
                                                     double elevation, double offsetNorth, double offsetEast);
    Pointer<GridToGroundDef> addGridToGroundScale(const zul_text::CZulString& name, double scale, double rotation,
                                                  double offsetNorth, double offsetEast);
    Pointer<GridToGroundDef> addGridToGroundScale(const zul_text::CZulString& name, double scale, double rotation,
                                                  const ObjectRef& gridOrigin, double originNorth, double originEast,
                                                  double elevation);

private:
    Pointer<GridToGroundDef> add(GridToGroundTable& row);
};

} // namespace zul::dbsdk
