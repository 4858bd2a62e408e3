// Decimated levels of detail of the job's TIN surfaces: their tables, the level records
// and collections the 3D map reads, the quad-tree of every level with its node blobs, the
// build driver and the extension object that the job's registry owns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "recdb/core/db_table.h"
#include "recdb/objects/events.h"
#include "recdb/objects/object_base.h"
#include "recdb/objects/region.h"
#include "recdb/tin/tin_surfaces.h"

namespace zul::dbsdk {

class Job;
class TinSurface;
class TinSurfaces;
class TinSourceAdapter;

// Northing and easting (flag 1) and elevation (flag 2), each part set or not.
using BoundingBox = BoundingRegion;

// The box columns of the level and node tables: NULL for a part that is not set.
void writeBoxColumns(const BoundingBox& box, SpatialIndexTable& row);
// The parts whose columns are all not NULL are set.
BoundingBox readBoxColumns(SpatialIndexTable& row);

// The Id and six box columns, in this order, then the table's own.
class DbBoxTable : public SpatialIndexTable {
public:
    explicit DbBoxTable(const wchar_t* name)
        : SpatialIndexTable(name, L"Id", L"MinNorthing", L"MaxNorthing", L"MinEasting", L"MaxEasting",
                            L"MinElevation", L"MaxElevation") {}
};

class TinSurfaceLodTable : public DbBoxTable {
public:
    TinSurfaceLodTable()
        : DbBoxTable(L"TinSurfaceLod"),
          TinSurface_Id(this, L"TinSurface_Id", false),
          LevelOfDecimation(this, L"LevelOfDecimation", false),
          NumberOfPoints(this, L"NumberOfPoints", false),
          NumberOfTriangles(this, L"NumberOfTriangles", false),
          NumberOfNodes(this, L"NumberOfNodes", false),
          RootNode_Id(this, L"RootNode_Id", false),
          MaxNumberOfPointsPerSquareMeter(this, L"MaxNumberOfPointsPerSquareMeter", false) {}

    DbIdField TinSurface_Id;
    DbIntField LevelOfDecimation;
    DbIntField NumberOfPoints;
    DbIntField NumberOfTriangles;
    DbIntField NumberOfNodes;
    DbIdField RootNode_Id;
    DbDoubleField MaxNumberOfPointsPerSquareMeter;
};

class TinLodQuadTreeTable : public DbBoxTable {
public:
    TinLodQuadTreeTable()
        : DbBoxTable(L"TinLodQuadTree"),
          TinSurfaceLod_Id(this, L"TinSurfaceLod_Id", false),
          BottomLeftChild_Id(this, L"BottomLeftChild_Id", false),
          BottomRightChild_Id(this, L"BottomRightChild_Id", false),
          TopLeftChild_Id(this, L"TopLeftChild_Id", false),
          TopRightChild_Id(this, L"TopRightChild_Id", false),
          Data(this, L"Data", false) {}

    DbIdField TinSurfaceLod_Id;
    DbIdField BottomLeftChild_Id;
    DbIdField BottomRightChild_Id;
    DbIdField TopLeftChild_Id;
    DbIdField TopRightChild_Id;
    DbBlobField Data;
};

// ---- quad-tree nodes ----

// One node as a self-contained mesh: its own vertices and 16-bit local indices.
struct TinLodNodeData {
    std::vector<double> vertices;          // three per vertex: northing, easting, elevation
    std::vector<uint16_t> triangleIndices; // three per triangle
    std::vector<uint16_t> edgeIndices;     // two per edge
};

// '{', version 1, V, T, E, the three arrays, '}'.
Blob encodeTinLodNodeData(const TinLodNodeData& data);
// Counts the blob cannot hold are refused before anything is allocated.
TinLodNodeData decodeTinLodNodeData(const Blob& blob);

class TinLodQuadTreeNode : public HeapAllocated {
public:
    // Reads the current row of an open record set.
    explicit TinLodQuadTreeNode(TinLodQuadTreeTable& row);

    uint32_t getNumberOfVertices() const { return uint32_t(m_data.vertices.size() / 3); }
    uint32_t getNumberOfTriangles() const { return uint32_t(m_data.triangleIndices.size() / 3); }
    uint32_t getNumberOfEdges() const { return uint32_t(m_data.edgeIndices.size() / 2); }
    const double* getVertices() const { return m_data.vertices.data(); }
    const uint16_t* getTriangleIndices() const { return m_data.triangleIndices.data(); }
    const uint16_t* getEdgeIndices() const { return m_data.edgeIndices.data(); }
    const BoundingBox* getBounds() const { return &m_bounds; }

private:
    TinLodNodeData m_data;
    BoundingBox m_bounds;
};

using TinLodQuadTreeNodePtr = std::shared_ptr<TinLodQuadTreeNode>;

// Cuts one level into nodes of at most 4000 triangles (crossing ones stay in the parent)
// and writes their rows, children before parents.
class TinLodQuadTreeBuilder {
public:
    static constexpr size_t kNodeCapacity = 4000;

    TinLodQuadTreeBuilder(SqliteDatabase& database, uint32_t lodId, const std::vector<double>& vertices,
                          const std::vector<uint32_t>& triangles)
        : m_database(database), m_lodId(lodId), m_vertices(vertices), m_triangles(triangles) {}

    // The root row's id.
    uint32_t build();
    uint32_t getNodeCount() const { return m_nodeCount; }
    double getMaxDensity() const { return m_maxDensity; }

private:
    friend class TinLodBuildNode;
    SqliteDatabase& m_database;
    uint32_t m_lodId;
    const std::vector<double>& m_vertices;
    const std::vector<uint32_t>& m_triangles;
    uint32_t m_nodeCount = 0;
    double m_maxDensity = 0.0;
};

// A level stored for a node too crowded for 16-bit local indices; the level is not kept.
class TinLodNodeOverflow : public DbException {
public:
    TinLodNodeOverflow();
};

// ---- levels ----

class TinSurfaceLods;

class TinSurfaceLod : public ObjectBase {
public:
    TinSurfaceLod(TinSurfaceLods* owner, TinSurfaceLodTable& row);

    const IDbObject* getParent() const override;
    IDbObject* getParent() override;
    void clear(bool) override {}
    bool isValid() const override { return true; }
    IdType getId() const override { return m_id; }

    int32_t getLevelOfDecimation() const { return m_levelOfDecimation; }
    int32_t getNumberOfPoints() const { return m_numberOfPoints; }
    int32_t getNumberOfTriangles() const { return m_numberOfTriangles; }
    int32_t getNumberOfNodes() const { return m_numberOfNodes; }
    double getMaxNumberOfPointsPerSquareMeter() const { return m_maxDensity; }
    const BoundingBox* getBounds() const { return &m_bounds; }
    // Every node whose box meets the region, whatever its depth; all of them for an empty one.
    void getNodes(std::vector<TinLodQuadTreeNodePtr>& out, const BoundingBox& region) const;

private:
    TinSurfaceLods* m_owner;
    IdType m_id;
    int32_t m_levelOfDecimation, m_numberOfPoints, m_numberOfTriangles, m_numberOfNodes;
    BoundingBox m_bounds;
    double m_maxDensity;
};

// The stored levels of one surface, finest first, loaded on first use.
class TinSurfaceLods : public IDbObject {
public:
    explicit TinSurfaceLods(TinSurface* surface);
    ~TinSurfaceLods() override;

    const IDbObject* getParent() const override;
    IDbObject* getParent() override;
    void clear(bool) override { unload(); }

    void load();
    void unload();
    uint32_t getCount();
    Pointer<TinSurfaceLod> getItem(uint32_t index);
    bool isLoaded() const { return m_loaded; }

private:
    TinSurface* m_surface;
    bool m_loaded = false;
    std::vector<Pointer<TinSurfaceLod>> m_items;
};

// ---- the extension ----

// From the library heap: the job's registry, in another library, frees it.
class TinLodExtension : public EventSubscriber, public IDbObject, public HeapAllocated {
public:
    explicit TinLodExtension(Job* job);
    ~TinLodExtension() override;

    const IDbObject* getParent() const override;
    IDbObject* getParent() override;
    void clear(bool destroying) override;

    // Null stays null; the job is checked first.
    static TinLodExtension* fromJob(Job* job);

    // Builds every surface's levels when the job's file first gets the LOD tables.
    int32_t initialize();
    void buildAll();
    void onSurfaceAdding(TinSourceAdapter& adapter);
    void onSurfaceAdded(TinSurface* surface, TinSourceAdapter& adapter);
    void storeFullLevel(TinSurface* surface, ITinData& source);
    // False, with a trace, for a level that cannot be stored (no vertices, a node too
    // crowded); the database's own errors pass through.
    bool storeLevel(TinSurface* surface, int32_t level, const std::vector<double>& vertices,
                    const std::vector<uint32_t>& triangles);
    std::shared_ptr<TinSurfaceLods> getLods(TinSurface* surface);

private:
    Job* m_job;
    EventConnectionPtr m_addedConnection;
};

// The decimated targets of a surface: halve while above 4000.
std::vector<uint32_t> tinLodTargetTriangleCounts(uint32_t triangleCount);

// Builds the decimated levels 1, 2, ... of one surface from its source.
class TinLodLevelBuilder {
public:
    TinLodLevelBuilder(ITinData& source, TinLodExtension& extension, TinSurface* surface)
        : m_source(source), m_extension(extension), m_surface(surface) {}
    void buildLevels();
    int32_t getNextLevel() const { return m_nextLevel; }

private:
    ITinData& m_source;
    TinLodExtension& m_extension;
    Pointer<TinSurface> m_surface;
    int32_t m_nextLevel = 1;
};

// An ITinData over arrays.
class TinSurfaceSource : public ITinData {
public:
    uint32_t getPointCount() override { return uint32_t(points.size() / 3); }
    uint32_t getTriangleCount() override { return uint32_t(triangles.size() / 3); }
    uint32_t getLineCount() override { return 0; }
    void getPoint(uint32_t index, double& north, double& east, double& elevation) override;
    void getTriangle(uint32_t index, int32_t& a, int32_t& b, int32_t& c) override;
    void getLine(uint32_t index, int32_t& a, int32_t& b) override;

    std::vector<double> points;
    std::vector<uint32_t> triangles;
};

} // namespace zul::dbsdk

// The factories the job's registry calls, found by name at run time.
extern "C" {
zul::dbsdk::IDbObject* createTinLodExtension(zul::dbsdk::Job* job);
zul::dbsdk::IDbObject* createCoordinateSystemExtension(zul::dbsdk::Job* job);
}
