// The stored quad-tree index of one TIN surface level: the node records and their blobs,
// the node collections that load nodes by region or number, and the level that owns them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "recdb/objects/container.h"
#include "recdb/objects/region.h"
#include "recdb/records/blob.h"
#include "recdb/schema/entity_tables.h"
#include "recdb/schema/tables.h"

namespace zul::dbsdk {

// An item id: the node number above bit 10, the position in the node below.
constexpr uint32_t kTinNoItem = 0xFFFFFFFFu;
constexpr uint32_t kTinNodeCapacity = 1024;
inline uint32_t tinItemId(uint32_t nodeId, uint32_t position) { return (nodeId << 10) | (position & 0x3ffu); }
inline uint32_t tinNodeOf(uint32_t itemId) { return itemId >> 10; }
inline uint32_t tinPositionOf(uint32_t itemId) { return itemId & 0x3ffu; }

struct TinPointRecord {
    double c1 = 0, c2 = 0, c3 = 0;
    std::vector<uint32_t> triangleIds;
    bool operator==(const TinPointRecord&) const = default;
};
struct TinTriangleRecord {
    uint32_t vertexIds[3] = {kTinNoItem, kTinNoItem, kTinNoItem};
    uint32_t neighbourIds[3] = {kTinNoItem, kTinNoItem, kTinNoItem};
    uint8_t flags = 0;
    bool operator==(const TinTriangleRecord&) const = default;
};
struct TinLineRecord {
    uint32_t pointIds[2] = {kTinNoItem, kTinNoItem};
    bool operator==(const TinLineRecord&) const = default;
};

// The Data blobs: '{', version 1, the count, the items, '}'. Reading refuses a newer
// version, a bad frame, and a count the bytes left cannot hold.
Blob writeTinPointBlob(const std::vector<TinPointRecord>& points);
Blob writeTinTriangleBlob(const std::vector<TinTriangleRecord>& triangles);
Blob writeTinLineBlob(const std::vector<TinLineRecord>& lines);
Blob writeTinPolygonBlob(const std::vector<uint32_t>& pointIds);
std::vector<TinPointRecord> readTinPointBlob(const Blob& blob);
std::vector<TinTriangleRecord> readTinTriangleBlob(const Blob& blob);
std::vector<TinLineRecord> readTinLineBlob(const Blob& blob);
std::vector<uint32_t> readTinPolygonBlob(const Blob& blob);

class TinSurfaceLevel;

// What the three node kinds share: the row id, the parent row id and the box.
class TinQuadTreeNode : public RecordObject {
public:
    TinQuadTreeNode(IItemContainer* owner, IdType recordId, IdType parentId, const TinLoadRegion& box)
        : RecordObject(owner, recordId), m_parentId(parentId), m_boundingBox(box) {}
    IdType getParentId() const { return m_parentId; }
    bool isRoot() const { return m_parentId == kNoId; }
    const TinLoadRegion& getBoundingBox() const { return m_boundingBox; }
    virtual uint32_t getCount() const = 0;
    uint32_t getDataVersion() const { return 1; }

private:
    IdType m_parentId;
    TinLoadRegion m_boundingBox;
};

class TinPointQuadTreeNode : public TinQuadTreeNode {
public:
    TinPointQuadTreeNode(IItemContainer* owner, IdType recordId, IdType parentId, const TinLoadRegion& box,
                         uint32_t nodeId, std::vector<TinPointRecord> points)
        : TinQuadTreeNode(owner, recordId, parentId, box), m_nodeId(nodeId), m_points(std::move(points)) {}
    uint32_t getNodeId() const { return m_nodeId; }
    uint32_t getCount() const override { return static_cast<uint32_t>(m_points.size()); }
    const TinPointRecord& getItem(uint32_t index) const;
    const std::vector<TinPointRecord>& getPoints() const { return m_points; }

private:
    uint32_t m_nodeId;
    std::vector<TinPointRecord> m_points;
};

class TinTriangleQuadTreeNode : public TinQuadTreeNode {
public:
    TinTriangleQuadTreeNode(IItemContainer* owner, IdType recordId, IdType parentId, const TinLoadRegion& box,
                            uint32_t nodeId, std::vector<TinTriangleRecord> triangles)
        : TinQuadTreeNode(owner, recordId, parentId, box), m_nodeId(nodeId), m_triangles(std::move(triangles)) {}
    uint32_t getNodeId() const { return m_nodeId; }
    uint32_t getCount() const override { return static_cast<uint32_t>(m_triangles.size()); }
    const TinTriangleRecord& getItem(uint32_t index) const;
    TinTriangleRecord& getItem(uint32_t index);
    const std::vector<TinTriangleRecord>& getTriangles() const { return m_triangles; }
    // Rewrites the blob and the index row in one transaction.
    void save();

private:
    uint32_t m_nodeId;
    std::vector<TinTriangleRecord> m_triangles;
};

class TinLineQuadTreeNode : public TinQuadTreeNode {
public:
    TinLineQuadTreeNode(IItemContainer* owner, IdType recordId, IdType parentId, const TinLoadRegion& box,
                        std::vector<TinLineRecord> lines)
        : TinQuadTreeNode(owner, recordId, parentId, box), m_lines(std::move(lines)) {}
    uint32_t getCount() const override { return static_cast<uint32_t>(m_lines.size()); }
    const TinLineRecord& getItem(uint32_t index) const;

private:
    std::vector<TinLineRecord> m_lines;
};

// The loaded nodes of one kind, in row id order. They never load by themselves: nodes come
// from the region, number and set loads below.
template <class Node> class TinNodeCollection : public ContainerWithIdLookup<Node> {
public:
    explicit TinNodeCollection(TinSurfaceLevel* level) : m_level(level) {}
    ~TinNodeCollection() override { this->clear(true); }

    const IDbObject* getParent() const override;
    IDbObject* getParent() override;
    IdType getLevelId() const;

    // Loads the nodes whose boxes meet (or lie inside) the region; nodes held are kept.
    void loadInside(const TinLoadRegion& region, bool intersecting);
    // Drops the nodes whose boxes do not meet (or do not lie inside) the region.
    void unloadOutside(const TinLoadRegion& region, bool insideOnly);
    // Always the sum over the nodes held, whatever removed them.
    uint32_t getLoadedCount();
    // The node holding the index-th loaded item and the item's position in it; null past the end.
    Pointer<Node> getItemByLoadedIndex(uint32_t index, uint32_t& position);
    std::vector<Pointer<Node>> snapshot();
    void unloadAll();

protected:
    void load(bool, bool) override {}
    void onItemAdded(Node&, int) override {}
    void onItemRemoving(Node&) override {}
    void onItemRemoved(Node&, int) override {}
    // Runs the joined select and adds the nodes not held yet.
    template <class Visit> void loadRows(const CZulString& extra, Visit&& visit);
    TinSurfaceLevel* m_level;
};

// Point and triangle nodes are also found by their number.
template <class Node> class TinNumberedNodes : public TinNodeCollection<Node> {
public:
    using TinNodeCollection<Node>::TinNodeCollection;
    // Null when the level has no node of that number.
    Pointer<Node> findOrLoadNode(uint32_t nodeId);
    Pointer<Node> findLoadedNode(uint32_t nodeId);

protected:
    void indexItem(const Pointer<Node>& item) override;
    void unindexItem(Node& item) override;
    void clearIndex(bool destroying) override;

private:
    std::mutex m_numbersMutex;
    std::map<uint32_t, Node*> m_byNumber;
};

// "=5" or " IN (2,9)": the condition on a node number column for a set of numbers.
CZulString tinNodeIdCondition(const std::vector<uint32_t>& nodeIds);

class TinPointQuadTreeNodes : public TinNumberedNodes<TinPointQuadTreeNode> {
public:
    using TinNumberedNodes::TinNumberedNodes;
    Pointer<TinPointQuadTreeNode> getNodeWithNodeId(uint32_t nodeId);
    TinPointRecord getPoint(uint32_t pointId);
    // Loads the nodes whose bit is set; with unloadOthers, drops the loaded ones whose bit is clear.
    void loadNodes(const std::vector<bool>& nodeIds, bool unloadOthers);
    Pointer<TinPointQuadTreeNode> getRoot();
    // The vertices of every loaded node below the set's size, in number order; offsets gets
    // the first vertex of each node. vertices may be null to count only.
    void outputToVector(const std::vector<bool>& needed, std::vector<uint32_t>& offsets, double* vertices,
                        uint32_t& numberOfPoints);
};

class TinTriangleQuadTreeNodes : public TinNumberedNodes<TinTriangleQuadTreeNode> {
public:
    using TinNumberedNodes::TinNumberedNodes;
    Pointer<TinTriangleQuadTreeNode> getNodeWithNodeId(uint32_t nodeId);
    // Also marks, when given, the point nodes the triangles of every node met use.
    void loadInside(const TinLoadRegion& region, bool intersecting, std::vector<bool>* pointNodes = nullptr);
    using Visitor = std::function<void(const TinPointRecord* points[3], const uint32_t vertexIds[3],
                                       const uint32_t neighbourIds[3])>;
    void forEachTriangle(const Visitor& visit);
    // 16-bit indices refuse a vertex position above 65535.
    void outputVertexBuffer(double* vertices, uint32_t& numberOfPoints, uint16_t* indices, uint32_t& numberOfTriangles);
    void outputVertexBuffer(double* vertices, uint32_t& numberOfPoints, uint32_t* indices, uint32_t& numberOfTriangles);

private:
    template <class Index>
    void output(double* vertices, uint32_t& numberOfPoints, Index* indices, uint32_t& numberOfTriangles);
};

class TinLineQuadTreeNodes : public TinNodeCollection<TinLineQuadTreeNode> {
public:
    using TinNodeCollection::TinNodeCollection;
};

class TinBuildSource;

// The in-memory side of one surface level: its three node collections, made on first use.
class TinSurfaceLevel : public IDbObject {
public:
    TinSurfaceLevel(IDbObject* surface, IdType levelId) : m_surface(surface), m_levelId(levelId) {}
    ~TinSurfaceLevel() override;

    const IDbObject* getParent() const override { return m_surface; }
    IDbObject* getParent() override { return m_surface; }
    void clear(bool destroying) override;
    IdType getLevelId() const { return m_levelId; }

    TinPointQuadTreeNodes* getPointNodes();
    TinTriangleQuadTreeNodes* getTriangleNodes();
    TinLineQuadTreeNodes* getLineNodes();
    TinPointQuadTreeNodes* peekPointNodes() { return m_points.peek(); }
    TinTriangleQuadTreeNodes* peekTriangleNodes() { return m_triangles.peek(); }
    TinLineQuadTreeNodes* peekLineNodes() { return m_lines.peek(); }

    // Writes the whole index of the level from the source (in the caller's transaction);
    // triangleIds, when given, gets each source triangle's id (-1 for one left out).
    void buildIndex(TinBuildSource& source, std::vector<uint32_t>* triangleIds = nullptr);
    // Drops every loaded node: lines, triangles, points.
    void unloadAll();

private:
    IDbObject* m_surface;
    IdType m_levelId;
    LazyMember<TinPointQuadTreeNodes> m_points;
    LazyMember<TinTriangleQuadTreeNodes> m_triangles;
    LazyMember<TinLineQuadTreeNodes> m_lines;
};

// The storage as the surface knows it.
using TinStorage = TinSurfaceLevel;

} // namespace zul::dbsdk
