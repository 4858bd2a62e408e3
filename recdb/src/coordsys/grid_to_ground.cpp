#include "recdb/coordsys/grid_to_ground.h"

#include "recdb/coordsys/coord_sys_definitions.h"
#include "recdb/job/job.h"

namespace zul::dbsdk {

GridToGroundDef::GridToGroundDef(IItemContainer* owner, GridToGroundTable& row) : NamedObject(owner, idOf(row.Id)) {
    setProperties(row, false);
}

Pointer<GridToGroundDef> GridToGroundDef::load(Job* job, IdType id) {
    return Job::assertNotNull(job)->getCoordSys()->getGridToGroundDefs()->findOrLoad(id);
}

void GridToGroundDef::getGroundOffset(double& north, double& east) const {
    boost::shared_lock<RwMutex> lock(getItemsMutex());
    north = m_state.offsetNorth;
    east = m_state.offsetEast;
}

double GridToGroundDef::getFixedEllipsoidToGridScale() const {
    boost::shared_lock<RwMutex> lock(getItemsMutex());
    if (!m_state.ellipsoidToGrid)
        throw IllegalAccessException("GridToGroundDef::getFixedEllipsoidToGridScale()",
                                     "This object does not have a fixed ellipsoid to grid scale property (it's a grid to "
                                     "ground object).");
    return m_state.scale;
}

double GridToGroundDef::getFixedGridToGroundScale() const {
    boost::shared_lock<RwMutex> lock(getItemsMutex());
    if (m_state.ellipsoidToGrid)
        throw IllegalAccessException("GridToGroundDef::getFixedGridToGroundScale()",
                                     "This object does not have a fixed grid to ground scale property (it's an "
                                     "ellipsoid to grid object).");
    return m_state.scale;
}

double GridToGroundDef::originValue(const double& field, const char* location) const {
    boost::shared_lock<RwMutex> lock(getItemsMutex());
    if (m_state.gridOrigin.getId() == kNoId)
        throw IllegalAccessException(location, "This object does not have a grid/ground origin position.");
    return field;
}

void GridToGroundDef::getGroundOrigin(double& north, double& east) const {
    boost::shared_lock<RwMutex> lock(getItemsMutex());
    if (m_state.gridOrigin.getId() == kNoId)
        throw IllegalAccessException("GridToGroundDef::getGroundOrigin()",
                                     "This object does not have a grid/ground origin position.");
    north = m_state.originNorth;
    east = m_state.originEast;
}

double GridToGroundDef::getGroundOriginNorth() const {
    return originValue(m_state.originNorth, "GridToGroundDef::getGroundOriginNorth()");
}

double GridToGroundDef::getGroundOriginEast() const {
    return originValue(m_state.originEast, "GridToGroundDef::getGroundOriginEast()");
}

void GridToGroundDef::setKind(const State& target) {
    boost::upgrade_lock<RwMutex> lock(getItemsMutex());
    State next = m_state;
    ChangeMask change;
    change.take(next.scale, target.scale, eScale);
    change.take(next.rotation, target.rotation, eRotation);
    change.take(next.offsetNorth, target.offsetNorth, eOffsetNorth);
    change.take(next.offsetEast, target.offsetEast, eOffsetEast);
    change.take(next.elevation, target.elevation, eElevation);
    change.take(next.ellipsoidToGrid, target.ellipsoidToGrid, eKind);
    change.take(next.originNorth, target.originNorth, eOriginNorth);
    change.take(next.originEast, target.originEast, eOriginEast);
    change.takeRef(next.gridOrigin, target.gridOrigin.getId(), eGridOrigin);
    if (!change.mask) return;
    {
        boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
        updateOwnRow<GridToGroundTable>(*this, [&](GridToGroundTable& row) {
            row.ScaleFactor.assignDouble(target.scale);
            row.Rotation.assignDouble(target.rotation);
            row.GroundOffsetNorth.assignDouble(target.offsetNorth);
            row.GroundOffsetEast.assignDouble(target.offsetEast);
            row.Elevation.assignDouble(target.elevation);
            row.IsEllipsoidToGridScale.assignBool(target.ellipsoidToGrid);
            assignRef(row.GridOrigin_Position_Id, target.gridOrigin);
            row.GroundOriginNorth.assignDouble(target.originNorth);
            row.GroundOriginEast.assignDouble(target.originEast);
        });
        m_state = target;
    }
    notifyChanged(change.mask);
}

void GridToGroundDef::setEllipsoidToGridScale(double scale, double rotation, double elevation, double offsetNorth,
                                              double offsetEast) {
    State target;
    target.scale = scale;
    target.rotation = rotation;
    target.elevation = elevation;
    target.offsetNorth = offsetNorth;
    target.offsetEast = offsetEast;
    target.ellipsoidToGrid = true;
    setKind(target);
}

void GridToGroundDef::setGridToGroundScale(double scale, double rotation, double offsetNorth, double offsetEast) {
    State target;
    target.scale = scale;
    target.rotation = rotation;
    target.offsetNorth = offsetNorth;
    target.offsetEast = offsetEast;
    setKind(target);
}

void GridToGroundDef::setGridToGroundScale(double scale, double rotation, const ObjectRef& gridOrigin, double originNorth,
                                           double originEast) {
    State target = getProperty(m_state); // the offsets stay as they are
    target.scale = scale;
    target.rotation = rotation;
    target.gridOrigin = gridOrigin;
    target.originNorth = originNorth;
    target.originEast = originEast;
    target.elevation.reset();
    target.ellipsoidToGrid = false;
    setKind(target);
}

void GridToGroundDef::setGridToGroundScale(double scale, double rotation, const ObjectRef& gridOrigin, double originNorth,
                                           double originEast, double elevation) {
    State target = getProperty(m_state);
    target.scale = scale;
    target.rotation = rotation;
    target.gridOrigin = gridOrigin;
    target.originNorth = originNorth;
    target.originEast = originEast;
    target.elevation = elevation;
    target.ellipsoidToGrid = false;
    setKind(target);
}

uint32_t GridToGroundDef::setProperties(GridToGroundTable& row, bool notify) {
    ChangeMask change;
    change.takeName(*this, row.Name.getString(), eName);
    change.take(m_state.rotation, row.Rotation.getDouble(), eRotation);
    change.take(m_state.offsetNorth, row.GroundOffsetNorth.getDouble(), eOffsetNorth);
    change.take(m_state.offsetEast, row.GroundOffsetEast.getDouble(), eOffsetEast);
    change.take(m_state.elevation, row.Elevation.getNullableDouble(), eElevation);
    change.take(m_state.scale, row.ScaleFactor.getDouble(), eScale);
    change.take(m_state.ellipsoidToGrid, row.IsEllipsoidToGridScale.getBool(), eKind);
    change.take(m_state.originNorth, row.GroundOriginNorth.getDouble(), eOriginNorth);
    change.take(m_state.originEast, row.GroundOriginEast.getDouble(), eOriginEast);
    change.takeRef(m_state.gridOrigin, idOf(row.GridOrigin_Position_Id), eGridOrigin);
    change.take(m_showScale, row.ShowScaleAsGroundToGrid.getBool(), eShowScale);
    if (notify && change.mask) notifyChanged(change.mask);
    return change.mask;
}

void GridToGroundDef::storeName(const zul_text::CZulString& newName) {
    updateOwnRow<GridToGroundTable>(*this, [&](GridToGroundTable& row) { row.Name.assignString(newName); });
}

void GridToGroundDef::deleteRow() { deleteOwnRow<GridToGroundTable>(*this); }

Pointer<GridToGroundDef> GridToGroundDefs::add(const zul_text::CZulString& name) { return create(name); }

Pointer<GridToGroundDef> GridToGroundDefs::create(const zul_text::CZulString&) {
    throw InternalErrorException("GridToGroundDefs::create()", "This method is not supported");
}

namespace {

void fillKind(GridToGroundTable& row, const zul_text::CZulString& name, double scale, double rotation,
              bool ellipsoidToGrid) {
    row.Name.assignString(name);
    row.ScaleFactor.assignDouble(scale);
    row.Rotation.assignDouble(rotation);
    row.IsEllipsoidToGridScale.assignBool(ellipsoidToGrid);
    row.ShowScaleAsGroundToGrid.assignBool(false);
}

} // namespace

Pointer<GridToGroundDef> GridToGroundDefs::addEllipsoidToGridScale(const zul_text::CZulString& name, double scale,
                                                                   double rotation, double elevation, double offsetNorth,
                                                                   double offsetEast) {
    GridToGroundTable row;
    fillKind(row, name, scale, rotation, true);
    row.GroundOffsetNorth.assignDouble(offsetNorth);
    row.GroundOffsetEast.assignDouble(offsetEast);
    row.Elevation.assignDouble(elevation);
    row.GroundOriginNorth.assignDouble(0.0);
    row.GroundOriginEast.assignDouble(0.0);
    row.GridOrigin_Position_Id.assignId(static_cast<uint32_t>(kNoId));
    return add(row);
}

Pointer<GridToGroundDef> GridToGroundDefs::addGridToGroundScale(const zul_text::CZulString& name, double scale,
                                                                double rotation, double offsetNorth, double offsetEast) {
    GridToGroundTable row;
    fillKind(row, name, scale, rotation, false);
    row.GroundOffsetNorth.assignDouble(offsetNorth);
    row.GroundOffsetEast.assignDouble(offsetEast);
    row.Elevation.setNull();
    row.GroundOriginNorth.assignDouble(0.0);
    row.GroundOriginEast.assignDouble(0.0);
    row.GridOrigin_Position_Id.assignId(static_cast<uint32_t>(kNoId));
    return add(row);
}

Pointer<GridToGroundDef> GridToGroundDefs::addGridToGroundScale(const zul_text::CZulString& name, double scale,
                                                                double rotation, const ObjectRef& gridOrigin,
                                                                double originNorth, double originEast, double elevation) {
    GridToGroundTable row;
    fillKind(row, name, scale, rotation, false);
    row.GroundOffsetNorth.assignDouble(0.0);
    row.GroundOffsetEast.assignDouble(0.0);
    row.Elevation.assignDouble(elevation);
    row.GroundOriginNorth.assignDouble(originNorth);
    row.GroundOriginEast.assignDouble(originEast);
    assignRef(row.GridOrigin_Position_Id, gridOrigin);
    return add(row);
}

Pointer<GridToGroundDef> GridToGroundDefs::add(GridToGroundTable& row) {
    return addCreated([&] { return insertAndMake(row); });
}

} // namespace zul::dbsdk
