// The job's surfaces, their records and display properties, element collections, handles
// and boundary polygons.
#include "recdb/tin/tin_surfaces.h"

#include <stdexcept>

#include "recdb/job/job.h"
#include "tin_private.h"

namespace zul::dbsdk {

// ---- the caller's data ----

void TinDataArrays::getPoint(uint32_t index, double& north, double& east, double& elevation) {
    if (index >= m_pointCount) throw InvalidArgumentException("ITinData::getPoint()", "index out of range");
    north = m_points[3 * size_t(index)];
    east = m_points[3 * size_t(index) + 1];
    elevation = m_points[3 * size_t(index) + 2];
}

void TinDataArrays::getTriangle(uint32_t index, int32_t& a, int32_t& b, int32_t& c) {
    if (index >= m_triangleCount) throw InvalidArgumentException("ITinData::getPoint()", "index out of range");
    a = m_triangles[3 * size_t(index)];
    b = m_triangles[3 * size_t(index) + 1];
    c = m_triangles[3 * size_t(index) + 2];
}

void TinDataArrays::getLine(uint32_t index, int32_t& a, int32_t& b) {
    if (index >= m_lineCount) throw InvalidArgumentException("ITinData::getPoint()", "index out of range");
    a = m_lines[2 * size_t(index)];
    b = m_lines[2 * size_t(index) + 1];
}

void TinSourceAdapter::resizeIndexTable(EItemKind kind) {
    const uint32_t count = kind == ePoints ? m_source.getPointCount()
                           : kind == eTriangles ? m_source.getTriangleCount()
                                                : m_source.getLineCount();
    m_kind = kind;
    m_table.resize(count, 0);
}

// ---- handles ----

namespace {
int cornerOf(const TinTriangleRecord& t, uint32_t point, const char* location) {
    for (int k = 0; k < 3; ++k)
        if (t.vertexIds[k] == point) return k;
    throw InvalidArgumentException(location, "rotationPoint");
}
} // namespace

uint32_t TinTriangle::getLeftAdjacent(uint32_t rotationPoint) const {
    const TinTriangleRecord& t = record();
    return t.neighbourIds[cornerOf(t, rotationPoint, "zul::dbsdk::TinTriangle::getLeftAdjacent")];
}

uint32_t TinTriangle::getRightAdjacent(uint32_t rotationPoint) const {
    const TinTriangleRecord& t = record();
    return t.neighbourIds[(cornerOf(t, rotationPoint, "zul::dbsdk::TinTriangle::getRightAdjacent") + 2) % 3];
}

int TinTriangle::erase() {
    TinTriangleRecord& t = node().getItem(position());
    if (t.flags & 1) return 1;
    getCollection()->fireTriangleErasing(*this);
    t.flags |= 1;
    try {
        node().save();
    } catch (...) {
        // The stored node did not change, so neither does the loaded one.
        t.flags &= uint8_t(~1u);
        throw;
    }
    return getCollection()->fireTriangleErased(*this) ? 1 : 0;
}

uint32_t TinLine::getPoint(int index) const {
    if (index != 0 && index != 1) throw InvalidArgumentException("zul::dbsdk::TinLine::getPoint", "index");
    return record().pointIds[index];
}

// ---- element collections ----

namespace {
bool intersecting(int mode) { return mode != eTinInside; }

template <class Handle, class Collection, class Nodes>
Handle itemAt(Collection* collection, Nodes& nodes, uint32_t index) {
    uint32_t position = 0;
    auto node = nodes.getItemByLoadedIndex(index, position);
    return node ? Handle(collection, position, node) : Handle();
}
} // namespace

TinPointQuadTreeNodes& TinPoints::nodes() { return *m_surface->getTinData()->getPointNodes(); }

void TinPoints::loadInside(const TinLoadRegion& region, int mode) {
    nodes().loadInside(region, intersecting(mode));
    m_regions.loaded(region, mode);
}

void TinPoints::unloadOutside(const TinLoadRegion& region, int mode) {
    nodes().unloadOutside(region, !intersecting(mode));
    m_regions.unloaded(region, mode);
}

void TinPoints::loadNodes(const std::set<uint32_t>& nodeIds, bool unloadOthers) {
    std::vector<bool> bits;
    if (!nodeIds.empty()) bits.resize(*nodeIds.rbegin() + 1, false);
    for (uint32_t id : nodeIds) bits[id] = true;
    // Loaded nodes beyond the highest listed one are "not listed" as well.
    if (unloadOthers)
        for (const auto& node : nodes().snapshot())
            if (node->getNodeId() >= bits.size()) bits.resize(node->getNodeId() + 1, false);
    nodes().loadNodes(bits, unloadOthers);
}

uint32_t TinPoints::getCount() { return nodes().getLoadedCount(); }
TinPoint TinPoints::getItem(uint32_t index) { return itemAt<TinPoint>(this, nodes(), index); }
TinPoint TinPoints::getItemById(uint32_t id) {
    return TinPoint(this, tinPositionOf(id), nodes().findOrLoadNode(tinNodeOf(id)));
}
bool TinPoints::isValidId(uint32_t id) {
    auto node = nodes().findOrLoadNode(tinNodeOf(id));
    return node && tinPositionOf(id) < node->getCount();
}

TinTriangleQuadTreeNodes& TinTriangles::nodes() { return *m_surface->getTinData()->getTriangleNodes(); }

void TinTriangles::loadInside(const TinLoadRegion& region, int mode, std::set<uint32_t>* pointNodes) {
    std::vector<bool> bits;
    nodes().loadInside(region, intersecting(mode), pointNodes ? &bits : nullptr);
    if (pointNodes)
        for (uint32_t i = 0; i < bits.size(); ++i)
            if (bits[i]) pointNodes->insert(i);
    m_regions.loaded(region, mode);
}

void TinTriangles::unloadOutside(const TinLoadRegion& region, int mode) {
    nodes().unloadOutside(region, !intersecting(mode));
    m_regions.unloaded(region, mode);
}

uint32_t TinTriangles::getCount() { return nodes().getLoadedCount(); }
TinTriangle TinTriangles::getItem(uint32_t index) { return itemAt<TinTriangle>(this, nodes(), index); }
TinTriangle TinTriangles::getItemById(uint32_t id) {
    return TinTriangle(this, tinPositionOf(id), nodes().findOrLoadNode(tinNodeOf(id)));
}
bool TinTriangles::isValidId(uint32_t id) {
    auto node = nodes().findOrLoadNode(tinNodeOf(id));
    return node && tinPositionOf(id) < node->getCount();
}
void TinTriangles::forEach(const TinTriangleQuadTreeNodes::Visitor& visit) { nodes().forEachTriangle(visit); }

TinLineQuadTreeNodes& TinLines::nodes() { return *m_surface->getTinData()->getLineNodes(); }
void TinLines::loadInside(const TinLoadRegion& region, int mode) { nodes().loadInside(region, intersecting(mode)); }
void TinLines::unloadOutside(const TinLoadRegion& region, int mode) {
    nodes().unloadOutside(region, !intersecting(mode));
}
uint32_t TinLines::getCount() { return nodes().getLoadedCount(); }
TinLine TinLines::getItem(uint32_t index) { return itemAt<TinLine>(this, nodes(), index); }

// ---- polygons ----

TinPolygon::TinPolygon(TinPolygons* owner, TinPolygonTable& row)
    : RecordObject(owner, IdType(row.Id.getId())), m_type(row.PolygonType.getInt()) {
    updateFromRecord(row);
}

void TinPolygon::updateFromRecord(TinPolygonTable& row) {
    if (row.PolygonType.getInt() != m_type) m_type = row.PolygonType.getInt();
    m_pointIds = readTinPolygonBlob(row.Data.getBlob());
}

uint32_t TinPolygon::getPointId(uint32_t index) const {
    if (index >= m_pointIds.size()) throw std::out_of_range("vector");
    return m_pointIds[index];
}

TinPolygons* TinPolygon::getPolygons() const { return static_cast<TinPolygons*>(getOwner()); }

void TinPolygon::reload() {
    boost::unique_lock<RwMutex> lock(getItemsMutex());
    TinPolygonTable row;
    row.Id.setCriterion(uint32_t(getId()));
    getDatabase()->selectWhere(row);
    if (row.eof()) {
        lock.unlock();
        clear(false);
        return;
    }
    updateFromRecord(row);
}

TinPolygonPoints* TinPolygon::getPoints() {
    boost::unique_lock<RwMutex> lock(getItemsMutex());
    if (!m_view) m_view = std::make_unique<TinPolygonPoints>(this);
    return m_view.get();
}

void TinPolygon::clear(bool destroying) {
    if (!getOwner()) return;
    if (m_view) m_view->clear();
    RecordObject::clear(destroying);
}

uint32_t TinPolygonPoints::getCount() const { return m_polygon ? m_polygon->getPointCount() : 0; }

TinPoint TinPolygonPoints::getItem(uint32_t index) const {
    ObjectBase::assertValid(m_polygon);
    return m_polygon->getPolygons()->getSurface()->getPoints()->getItemById(m_polygon->getPointId(index));
}

const IDbObject* TinPolygons::getParent() const { return m_surface; }
IDbObject* TinPolygons::getParent() { return m_surface; }

void TinPolygons::load(bool all, bool notify) {
    TinPolygonTable row;
    row.PolygonType.setIntCriterion(m_type);
    row.TinSurfaceLevel_Id.setCriterion(uint32_t(m_surface->getLevelId()));
    mergeLoad(row, row.Id, all, notify, [&](TinPolygonTable& r) { return new TinPolygon(this, r); },
              [](TinPolygon& polygon, TinPolygonTable& r, bool) { polygon.updateFromRecord(r); });
}

Pointer<TinPolygon> TinPolygons::loadById(IdType id) {
    TinPolygonTable row;
    row.Id.setCriterion(uint32_t(id));
    row.PolygonType.setIntCriterion(m_type);
    row.TinSurfaceLevel_Id.setCriterion(uint32_t(m_surface->getLevelId()));
    return loadOne(row, [&](TinPolygonTable& r) { return new TinPolygon(this, r); });
}

// ---- surface ----

TinSurface::TinSurface(TinSurfaces* owner, TinSurfaceTable& row, TinSurfaceLevelTable& level)
    : NamedObject(owner, IdType(row.Id.getId())), m_levelId(IdType(level.Id.getId())) {
    updateFromRecord(row, false);
}

TinSurface::~TinSurface() {
    clear(true);
    m_lines.reset();
    m_points.reset();
    m_triangles.reset();
    m_undefined.reset();
    m_holes.reset();
    m_regions.reset();
    m_storage.reset();
}

TinSurfaces* TinSurface::surfaces() const { return static_cast<TinSurfaces*>(getOwner()); }

void TinSurface::updateFromRecord(TinSurfaceTable& row, bool notify) {
    uint32_t flags = 0;
    if (row.Name.notEqualString(getNameUnlocked())) {
        takeName(row.Name.getString());
        flags |= eName;
    }
    const IdType cs = IdType(row.CoordinateSystem_Id.getId());
    if (cs != m_coordSys.getId()) {
        m_coordSys.assign(cs, nullptr);
        flags |= eCoordSys;
    }
    if (row.IsVisible.getBool() != m_visible) {
        m_visible = row.IsVisible.getBool();
        flags |= eVisible;
    }
    Job* job = getJob();
    const int32_t color = int32_t(row.LineColor.getInt());
    if (color != m_lineColor.getValue()) {
        m_lineColor = job ? job->getColorTable()->getColor(color) : Color(color);
        flags |= eLineColor;
    }
    const int32_t style = int32_t(row.LineStyle.getInt());
    if (m_lineStyle != style) {
        m_lineStyle = job ? job->getLineStyles()->getLineStyle(style) : LineStyle(style);
        flags |= eLineStyle;
    }
    if (row.LineWidthPixels.getByte() != m_lineWidth) {
        m_lineWidth = row.LineWidthPixels.getByte();
        flags |= eLineWidth;
    }
    if (flags && notify) notifyChanged(flags);
}

void TinSurface::writeToRecord(TinSurfaceTable& row) {
    row.Id.assignId(uint32_t(getId()));
    row.Name.assignString(getNameUnlocked());
    row.CoordinateSystem_Id.assignId(uint32_t(m_coordSys.getId()));
    row.IsVisible.assignBool(m_visible);
    row.LineColor.assignInt(uint32_t(m_lineColor.getValue()));
    row.LineStyle.assignInt(uint32_t(m_lineStyle.getStyle()));
    row.LineWidthPixels.assignBool(m_lineWidth);
}

template <class Assign> void TinSurface::storeColumn(Assign&& assign) {
    TinSurfaceTable row;
    assign(row);
    row.Id.setCriterion(uint32_t(getId()));
    getDatabase()->update(row, 1);
}

void TinSurface::setVisible(bool visible) {
    setProperty(m_visible, visible, eVisible, [&](bool v) { storeColumn([&](TinSurfaceTable& r) { r.IsVisible.assignBool(v); }); });
}
void TinSurface::setLineColor(const Color& color) {
    setProperty(m_lineColor, color, eLineColor, [&](const Color& c) {
        storeColumn([&](TinSurfaceTable& r) { r.LineColor.assignInt(uint32_t(c.getValue())); });
    });
}
void TinSurface::setLineStyle(const LineStyle& style) {
    setProperty(m_lineStyle, style, eLineStyle, [&](const LineStyle& s) {
        storeColumn([&](TinSurfaceTable& r) { r.LineStyle.assignInt(uint32_t(s.getStyle())); });
    });
}
void TinSurface::setLineWidth(uint8_t width) {
    setProperty(m_lineWidth, width, eLineWidth, [&](uint8_t w) {
        storeColumn([&](TinSurfaceTable& r) { r.LineWidthPixels.assignBool(w); });
    });
}
void TinSurface::setCoordSys(const ObjectRef& coordSys) {
    setProperty(m_coordSys, coordSys, eCoordSys,
                [&](const ObjectRef& c) {
                    storeColumn([&](TinSurfaceTable& r) { r.CoordinateSystem_Id.assignId(uint32_t(c.getId())); });
                },
                [](const ObjectRef& a, const ObjectRef& b) { return a.getId() != b.getId(); });
}

void TinSurface::storeName(const zul_text::CZulString& newName) {
    storeColumn([&](TinSurfaceTable& r) { r.Name.assignString(newName); });
}

void TinSurface::deleteRow() {
    TinSurfaceTable row;
    row.Id.setCriterion(uint32_t(getId()));
    getDatabase()->remove(row, 1);
}

template <class T, class... A> T* TinSurface::made(std::unique_ptr<T>& slot, A&&... args) {
    std::lock_guard<std::mutex> lock(m_membersMutex);
    if (!slot) slot = std::make_unique<T>(std::forward<A>(args)...);
    return slot.get();
}

TinPoints* TinSurface::getPoints() { return made(m_points, this); }
TinTriangles* TinSurface::getTriangles() { return made(m_triangles, this); }
TinLines* TinSurface::getLines() { return made(m_lines, this); }
TinPolygons* TinSurface::getRegions() { return made(m_regions, this, 1u); }
TinPolygons* TinSurface::getHoles() { return made(m_holes, this, 2u); }
TinPolygons* TinSurface::getUndefinedPolygons() { return made(m_undefined, this, 0u); }
TinStorage* TinSurface::getTinData() { return made(m_storage, this, m_levelId); }

void TinSurface::writeData(TinBuildSource& data) { getTinData()->buildIndex(data); }

TinLoadRegion TinSurface::getBoundingBox() {
    Pointer<TinPointQuadTreeNode> root = getTinData()->getPointNodes()->getRoot();
    return root ? root->getBoundingBox() : TinLoadRegion();
}

void TinSurface::close() {
    TinStorage* storage;
    {
        std::lock_guard<std::mutex> lock(m_membersMutex);
        storage = m_storage.get();
    }
    if (storage) storage->unloadAll();
}

namespace {
template <class Call> void rethrowAt(const char* location, Call&& call) {
    try {
        call();
    } catch (const InvalidArgumentException& e) {
        throw InvalidArgumentException(location, e.getArgumentName());
    }
}
} // namespace

void TinSurface::outputVertexBuffer(double* vertices, uint32_t& numberOfPoints, uint16_t* indices,
                                    uint32_t& numberOfTriangles) {
    rethrowAt("zul::dbsdk::TinSurface::outputVertexBuffer", [&] {
        getTinData()->getTriangleNodes()->outputVertexBuffer(vertices, numberOfPoints, indices, numberOfTriangles);
    });
}

void TinSurface::outputVertexBuffer32(double* vertices, uint32_t& numberOfPoints, uint32_t* indices,
                                      uint32_t& numberOfTriangles) {
    rethrowAt("zul::dbsdk::TinSurface::outputVertexBuffer32", [&] {
        getTinData()->getTriangleNodes()->outputVertexBuffer(vertices, numberOfPoints, indices, numberOfTriangles);
    });
}

void TinSurface::clear(bool destroying) {
    if (!getOwner()) return;
    ObjectHold hold(this, !destroying);
    for (TinPolygons* polygons : {m_regions.get(), m_holes.get(), m_undefined.get()})
        if (polygons) polygons->clear(destroying);
    if (m_storage) m_storage->clear(destroying);
    RecordObject::clear(destroying);
}

// ---- collection ----

TinSurfaces::TinSurfaces(Job* job) : GenericNamedContainerBase<TinSurface>(job) {
    getDatabase()->ensureTinSurfaceTables();
}

TinSurfaces::~TinSurfaces() { clear(true); }

void TinSurfaces::fireItemChanged(ObjectBase& item, uint32_t mask) {
    surfaceChanged.notify(static_cast<TinSurface*>(&item), mask);
}

Pointer<TinSurface> TinSurfaces::add(const zul_text::CZulString& name, const ObjectRef& coordinateSystem,
                                     uint32_t pointCount, const double* points, uint32_t triangleCount,
                                     const int32_t* triangles, uint32_t lineCount, const int32_t* lines) {
    if (!points) throw InvalidArgumentException("TinSurfaces::add()", "points is nullptr");
    if (!triangles) throw InvalidArgumentException("TinSurfaces::add()", "triangles is nullptr");
    if (!lines && lineCount != 0) throw InvalidArgumentException("TinSurfaces::add()", "lines is nullptr");
    TinDataArrays data(pointCount, points, triangleCount, triangles, lineCount, lines);
    return add(name, coordinateSystem, data);
}

Pointer<TinSurface> TinSurfaces::add(const zul_text::CZulString& name, const ObjectRef& coordinateSystem, ITinData& data) {
    if (coordinateSystem.getId() == kNoId && !coordinateSystem.getObject())
        throw InvalidArgumentException("TinSurfaces::add()", "coordinateSystem");
    boost::unique_lock<RwMutex> lock(getMutex());
    TinSourceAdapter adapter(data);
    adapter.resizeIndexTable(TinSourceAdapter::ePoints);
    surfaceAdding.notify(adapter);
    Pointer<TinSurface> surface = create(name, coordinateSystem, adapter);
    addToContainer(surface.get(), true);
    surfaceCreated.notify(surface.get(), adapter);
    return surface;
}

Pointer<TinSurface> TinSurfaces::create(const zul_text::CZulString& name, const ObjectRef& coordinateSystem,
                                        TinSourceAdapter& data) {
    Job* job = Job::assertNotNull(getJob());
    Transaction transaction = beginTinTransaction(*job);
    SqliteDatabase* database = getDatabase();
    TinSurfaceTable row;
    row.Name.assignString(name);
    row.CoordinateSystem_Id.assignId(uint32_t(coordinateSystem.getId()));
    row.IsVisible.assignBool(false);
    row.LineColor.assignInt(uint32_t(job->getColorTable()->getStdColor(eStdBlack).getValue()));
    row.LineStyle.assignInt(uint32_t(job->getLineStyles()->getLineStyle(LineStyle::eSolid).getStyle()));
    row.LineWidthPixels.assignBool(1);
    database->insert(row, 1);
    TinSurfaceLevelTable level;
    level.TinSurface_Id.assignId(row.Id.getId());
    level.LevelOfDetail.assignInt(0);
    database->insert(level, 1);
    Pointer<TinSurface> surface(new TinSurface(this, row, level));
    try {
        surface->writeData(data);
        transaction->commit();
    } catch (...) {
        surface->clear(true);
        throw;
    }
    return surface;
}

template <class Criteria> Pointer<TinSurface> TinSurfaces::loadOneWhere(Criteria&& criteria) {
    TinSurfaceTable row;
    TinSurfaceLevelTable level;
    level.LevelOfDetail.setIntCriterion(0);
    criteria(row);
    getDatabase()->selectJoin(row.Id, level.TinSurface_Id);
    if (row.eof()) return Pointer<TinSurface>();
    Pointer<TinSurface> made(new TinSurface(this, row, level));
    return addToContainer(made.get(), true);
}

Pointer<TinSurface> TinSurfaces::loadByName(const zul_text::CZulString& name) {
    return loadOneWhere([&](TinSurfaceTable& row) { row.Name.setStringCriterion(name); });
}

Pointer<TinSurface> TinSurfaces::loadById(IdType id) {
    return loadOneWhere([&](TinSurfaceTable& row) { row.Id.setCriterion(uint32_t(id)); });
}

void TinSurfaces::load(bool all, bool notify) {
    const bool held = !items().empty();
    if (!all && !held) return;
    TinSurfaceTable row;
    TinSurfaceLevelTable level;
    level.LevelOfDetail.setIntCriterion(0);
    if (all) {
        getDatabase()->selectJoin(row.Id, level.TinSurface_Id);
    } else {
        std::vector<int32_t> ids;
        for (const Pointer<TinSurface>& item : items()) ids.push_back(item->getId());
        getDatabase()->selectJoinIn(row.Id, level.TinSurface_Id, row.Id, ids);
    }
    std::vector<IdType> seen;
    for (; !row.eof(); row.next()) {
        const IdType id = IdType(row.Id.getId());
        seen.push_back(id);
        Pointer<TinSurface> found = held ? findById(id) : Pointer<TinSurface>();
        if (found) {
            ObjectBase::assertValid(found.get());
            found->updateFromRecord(row, notify);
        } else {
            Pointer<TinSurface> made(new TinSurface(this, row, level));
            addToContainer(made.get(), notify);
        }
    }
    if (held) retainOnly(seen);
}

} // namespace zul::dbsdk
