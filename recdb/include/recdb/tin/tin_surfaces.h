// The job's triangulated surfaces: the collection, the surface record with its display
// properties, the element collections and handles over its stored index, and its boundary
// polygons.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "recdb/display/color.h"
#include "recdb/objects/container.h"
#include "recdb/objects/events.h"
#include "recdb/tin/tin_build.h"
#include "recdb/tin/tin_storage.h"

namespace zul::dbsdk {

class Job;
class TinSurface;
class TinSurfaces;

// Packed arrays: points of three doubles, triangles of three and lines of two 32-bit indices.
class TinDataArrays : public ITinData {
public:
    TinDataArrays(uint32_t pointCount, const double* points, uint32_t triangleCount, const int32_t* triangles,
                  uint32_t lineCount, const int32_t* lines)
        : m_pointCount(pointCount), m_points(points), m_triangleCount(triangleCount), m_triangles(triangles),
          m_lineCount(lineCount), m_lines(lines) {}
    uint32_t getPointCount() override { return m_pointCount; }
    uint32_t getTriangleCount() override { return m_triangleCount; }
    uint32_t getLineCount() override { return m_lineCount; }
    void getPoint(uint32_t index, double& north, double& east, double& elevation) override;
    void getTriangle(uint32_t index, int32_t& a, int32_t& b, int32_t& c) override;
    void getLine(uint32_t index, int32_t& a, int32_t& b) override;

private:
    uint32_t m_pointCount;
    const double* m_points;
    uint32_t m_triangleCount;
    const int32_t* m_triangles;
    uint32_t m_lineCount;
    const int32_t* m_lines;
};

// Stands between the caller's TIN and the build: forwards the six reads and keeps one
// number per item of one kind (the boundary numbers of the points, once sized for them).
class TinSourceAdapter : public TinBuildSource {
public:
    enum EItemKind : int { ePoints = 0, eTriangles = 1, eLines = 2 };
    explicit TinSourceAdapter(ITinData& source) : m_source(source) {}

    uint32_t getPointCount() override { return m_source.getPointCount(); }
    uint32_t getTriangleCount() override { return m_source.getTriangleCount(); }
    uint32_t getLineCount() override { return m_source.getLineCount(); }
    void getPoint(uint32_t index, double& north, double& east, double& elevation) override {
        m_source.getPoint(index, north, east, elevation);
    }
    void getTriangle(uint32_t index, int32_t& a, int32_t& b, int32_t& c) override { m_source.getTriangle(index, a, b, c); }
    void getLine(uint32_t index, int32_t& a, int32_t& b) override { m_source.getLine(index, a, b); }

    // Cut or extended with 0 to the number of items of that kind.
    void resizeIndexTable(EItemKind kind);
    uint32_t getIndex(uint32_t position) const { return m_table.at(position); }
    void setIndex(uint32_t position, uint32_t value) { m_table.at(position) = value; }
    uint32_t getIndexCount() const { return static_cast<uint32_t>(m_table.size()); }

    bool wantsBoundaryNumbers() override { return m_kind == ePoints && !m_table.empty(); }
    void setBoundaryNumber(uint32_t point, uint32_t number) override { setIndex(point, number); }

private:
    ITinData& m_source;
    EItemKind m_kind = ePoints;
    std::vector<uint32_t> m_table;
};

enum TinMatchMode : int { eTinInside = 0, eTinIntersects = 1 };

// Element handles: the collection, the position in the node, and the node, kept alive.
template <class Collection, class Node> class TinElement {
public:
    TinElement() = default;
    TinElement(Collection* collection, uint32_t position, Pointer<Node> node)
        : m_collection(collection), m_position(position), m_node(std::move(node)) {}
    uint32_t getId() const { return tinItemId(numberOf(node()), m_position); }
    Collection* getCollection() const { return m_collection; }
    bool hasNode() const { return bool(m_node); }

protected:
    Node& node() const {
        ObjectBase::assertValid(m_node.get());
        return *m_node;
    }
    uint32_t position() const { return m_position; }

private:
    template <class N> static uint32_t numberOf(const N& n) { return n.getNodeId(); }
    Collection* m_collection = nullptr;
    uint32_t m_position = 0;
    Pointer<Node> m_node;
};

class TinPoints;
class TinTriangles;
class TinLines;

class TinPoint : public TinElement<TinPoints, TinPointQuadTreeNode> {
public:
    using TinElement::TinElement;
    double getNorthing() const { return record().c1; }
    double getEasting() const { return record().c2; }
    double getElevation() const { return record().c3; }
    std::vector<uint32_t> getTriangles() const { return record().triangleIds; }

private:
    const TinPointRecord& record() const { return node().getItem(position()); }
};

class TinTriangle : public TinElement<TinTriangles, TinTriangleQuadTreeNode> {
public:
    using TinElement::TinElement;
    uint32_t getPoint(int index) const { return record().vertexIds[index]; }
    uint32_t getPoint1() const { return getPoint(0); }
    uint32_t getPoint2() const { return getPoint(1); }
    uint32_t getPoint3() const { return getPoint(2); }
    uint32_t getAdjacent(int index) const { return record().neighbourIds[index]; }
    uint32_t getAdjacent1() const { return getAdjacent(0); }
    uint32_t getAdjacent2() const { return getAdjacent(1); }
    uint32_t getAdjacent3() const { return getAdjacent(2); }
    uint32_t getLeftAdjacent(uint32_t rotationPoint) const;
    uint32_t getRightAdjacent(uint32_t rotationPoint) const;
    const TinTriangleRecord& getPointIds() const { return record(); }
    bool isErased() const { return (record().flags & 1) != 0; }
    // Marks the triangle erased and stores its node; 1 when it already was.
    int erase();

private:
    const TinTriangleRecord& record() const { return node().getItem(position()); }
};

class TinLine : public TinElement<TinLines, TinLineQuadTreeNode> {
public:
    using TinElement::TinElement;
    uint32_t getPoint(int index) const;
    uint32_t getPoint1() const { return record().pointIds[0]; }
    uint32_t getPoint2() const { return record().pointIds[1]; }

private:
    const TinLineRecord& record() const { return node().getItem(position()); }
};

// The stored region and mode of the last load and unload.
struct TinRegionMemory {
    TinLoadRegion loadInsideRegion;
    int loadInsideMode = eTinIntersects;
    TinLoadRegion unloadOutsideRegion;
    int unloadOutsideMode = eTinIntersects;
    void loaded(const TinLoadRegion& region, int mode) {
        loadInsideRegion = region;
        loadInsideMode = mode;
    }
    void unloaded(const TinLoadRegion& region, int mode) {
        unloadOutsideRegion = region;
        unloadOutsideMode = mode;
    }
};

class TinPoints {
public:
    explicit TinPoints(TinSurface* surface) : m_surface(surface) {}
    TinPoints& operator=(const TinPoints&) = default;
    void loadInside(const TinLoadRegion& region, int mode);
    void unloadOutside(const TinLoadRegion& region, int mode);
    void loadNodes(const std::set<uint32_t>& nodeIds, bool unloadOthers);
    uint32_t getCount();
    TinPoint getItem(uint32_t index);
    TinPoint getItemById(uint32_t id);
    bool isValidId(uint32_t id);
    const TinRegionMemory& getRegions() const { return m_regions; }
    TinSurface* getSurface() const { return m_surface; }

private:
    TinPointQuadTreeNodes& nodes();
    TinSurface* m_surface;
    TinRegionMemory m_regions;
};

class TinTriangles {
public:
    explicit TinTriangles(TinSurface* surface) : m_surface(surface) {}
    void loadInside(const TinLoadRegion& region, int mode, std::set<uint32_t>* pointNodes = nullptr);
    void unloadOutside(const TinLoadRegion& region, int mode);
    uint32_t getCount();
    TinTriangle getItem(uint32_t index);
    TinTriangle getItemById(uint32_t id);
    bool isValidId(uint32_t id);
    void forEach(const TinTriangleQuadTreeNodes::Visitor& visit);
    const TinRegionMemory& getRegions() const { return m_regions; }
    bool fireTriangleErasing(const TinTriangle& triangle) { return triangleErasing.notify(triangle); }
    bool fireTriangleErased(const TinTriangle& triangle) { return triangleErased.notify(triangle); }

    Event<const TinTriangle&> triangleErasing;
    Event<const TinTriangle&> triangleErased;

private:
    TinTriangleQuadTreeNodes& nodes();
    TinSurface* m_surface;
    TinRegionMemory m_regions;
};

class TinLines {
public:
    explicit TinLines(TinSurface* surface) : m_surface(surface) {}
    void loadInside(const TinLoadRegion& region, int mode);
    void unloadOutside(const TinLoadRegion& region, int mode);
    uint32_t getCount();
    TinLine getItem(uint32_t index);

private:
    TinLineQuadTreeNodes& nodes();
    TinSurface* m_surface;
};

class TinPolygons;
class TinPolygon;

class TinPolygonPoints {
public:
    explicit TinPolygonPoints(TinPolygon* polygon) : m_polygon(polygon) {}
    uint32_t getCount() const;
    TinPoint getItem(uint32_t index) const;
    void clear() { m_polygon = nullptr; }

private:
    TinPolygon* m_polygon;
};

class TinPolygon : public RecordObject {
public:
    TinPolygon(TinPolygons* owner, TinPolygonTable& row);
    void updateFromRecord(TinPolygonTable& row);
    void reload();
    uint32_t getPointCount() const { return static_cast<uint32_t>(m_pointIds.size()); }
    // The standard range error ("vector") past the end.
    uint32_t getPointId(uint32_t index) const;
    uint32_t getPolygonType() const { return m_type; }
    TinPolygonPoints* getPoints();
    TinPolygons* getPolygons() const;
    void clear(bool destroying) override;

private:
    std::vector<uint32_t> m_pointIds;
    uint32_t m_type;
    std::unique_ptr<TinPolygonPoints> m_view;
};

class TinPolygons : public ContainerWithIdLookup<TinPolygon> {
public:
    TinPolygons(TinSurface* surface, uint32_t type) : m_surface(surface), m_type(type) {}
    ~TinPolygons() override { clear(true); }
    const IDbObject* getParent() const override;
    IDbObject* getParent() override;
    TinSurface* getSurface() const { return m_surface; }
    uint32_t getPolygonType() const { return m_type; }

protected:
    void load(bool all, bool notify) override;
    Pointer<TinPolygon> loadById(IdType id) override;
    void onItemAdded(TinPolygon&, int) override {}
    void onItemRemoving(TinPolygon&) override {}
    void onItemRemoved(TinPolygon&, int) override {}

private:
    TinSurface* m_surface;
    uint32_t m_type;
};

class TinSurface : public NamedObject {
public:
    enum EChange : uint32_t { eName = 1, eCoordSys = 2, eVisible = 4, eLineColor = 8, eLineStyle = 16, eLineWidth = 32 };

    TinSurface(TinSurfaces* owner, TinSurfaceTable& row, TinSurfaceLevelTable& level);
    ~TinSurface() override;

    void updateFromRecord(TinSurfaceTable& row, bool notify);
    void writeToRecord(TinSurfaceTable& row);
    IdType getLevelId() const { return m_levelId; }

    bool isVisible() const { return getProperty(m_visible); }
    Color getLineColor() const { return getProperty(m_lineColor); }
    LineStyle getLineStyle() const { return getProperty(m_lineStyle); }
    uint8_t getLineWidth() const { return getProperty(m_lineWidth); }
    ObjectRef getCoordSys() const { return getProperty(m_coordSys); }
    void setVisible(bool visible);
    void setLineColor(const Color& color);
    void setLineStyle(const LineStyle& style);
    void setLineWidth(uint8_t width);
    void setCoordSys(const ObjectRef& coordSys);

    TinPoints* getPoints();
    TinTriangles* getTriangles();
    TinLines* getLines();
    TinPolygons* getRegions();
    TinPolygons* getHoles();
    TinPolygons* getUndefinedPolygons();
    TinStorage* getTinData();

    void writeData(TinBuildSource& data);
    TinLoadRegion getBoundingBox();
    // Drops every loaded node; the next load reads the rows again.
    void close();
    // Null buffers count only; a second call with buffers of those sizes fills them.
    void outputVertexBuffer(double* vertices, uint32_t& numberOfPoints, uint16_t* indices, uint32_t& numberOfTriangles);
    void outputVertexBuffer32(double* vertices, uint32_t& numberOfPoints, uint32_t* indices, uint32_t& numberOfTriangles);

    void clear(bool destroying) override;

protected:
    void onNameChanged(const zul_text::CZulString&) override { notifyChanged(eName); }
    void storeName(const zul_text::CZulString& newName) override;
    void deleteRow() override;

private:
    TinSurfaces* surfaces() const;
    template <class Assign> void storeColumn(Assign&& assign);
    template <class T, class... A> T* made(std::unique_ptr<T>& slot, A&&... args);

    IdType m_levelId;
    bool m_visible = false;
    Color m_lineColor;
    LineStyle m_lineStyle;
    uint8_t m_lineWidth = 1;
    ObjectRef m_coordSys;
    std::mutex m_membersMutex;
    std::unique_ptr<TinStorage> m_storage;
    std::unique_ptr<TinPolygons> m_regions, m_holes, m_undefined;
    std::unique_ptr<TinTriangles> m_triangles;
    std::unique_ptr<TinPoints> m_points;
    std::unique_ptr<TinLines> m_lines;
};

class TinSurfaces : public GenericNamedContainerBase<TinSurface> {
public:
    explicit TinSurfaces(Job* job);
    ~TinSurfaces() override;

    Pointer<TinSurface> add(const zul_text::CZulString& name, const ObjectRef& coordinateSystem, ITinData& data);
    Pointer<TinSurface> add(const zul_text::CZulString& name, const ObjectRef& coordinateSystem, uint32_t pointCount,
                            const double* points, uint32_t triangleCount, const int32_t* triangles, uint32_t lineCount,
                            const int32_t* lines);
    Pointer<TinSurface> loadById(IdType id) override;
    void fireItemChanged(ObjectBase& item, uint32_t mask) override;

    Event<TinSurface*, int> surfaceAdded;
    Event<TinSurface*> surfaceRemoving;
    Event<TinSurface*, int> surfaceRemoved;
    Event<TinSurface*, uint32_t> surfaceChanged;
    Event<TinSourceAdapter&> surfaceAdding;
    Event<TinSurface*, TinSourceAdapter&> surfaceCreated;

protected:
    void load(bool all, bool notify) override;
    Pointer<TinSurface> loadByName(const zul_text::CZulString& name) override;
    void onItemAdded(TinSurface& item, int index) override { surfaceAdded.notify(&item, index); }
    void onItemRemoving(TinSurface& item) override { surfaceRemoving.notify(&item); }
    void onItemRemoved(TinSurface& item, int index) override { surfaceRemoved.notify(&item, index); }

private:
    Pointer<TinSurface> create(const zul_text::CZulString& name, const ObjectRef& coordinateSystem, TinSourceAdapter& data);
    template <class Criteria> Pointer<TinSurface> loadOneWhere(Criteria&& criteria);
};

} // namespace zul::dbsdk
