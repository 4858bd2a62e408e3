// The node blobs, the nodes, their collections and the level that owns them.
#include <algorithm>

#include "recdb/core/blob_values.h"
#include "recdb/job/job.h"
#include "recdb/tin/tin_storage.h"
#include "tin_private.h"

namespace zul::dbsdk {

// ---- blobs ----

namespace {

constexpr uint32_t kTinDataVersion = 1;

// Every item takes at least this many bytes, so a count the bytes left cannot hold is a
// damaged blob, found before anything is allocated.
void checkCountFits(ObjectStream& stream, uint32_t count, uint32_t minItemBytes) {
    std::streambuf* buffer = stream.getBuffer();
    const std::streamsize left = buffer ? buffer->in_avail() : 0;
    if (uint64_t(count) * minItemBytes > uint64_t(std::max<std::streamsize>(left, 0)))
        throw StreamException(StreamException::eReadError);
}

template <class Write> Blob writeFramed(uint32_t count, Write&& write) {
    BlobOutputStream stream;
    {
        ObjectWriter writer(stream, kTinDataVersion);
        writer.writeCount(count);
        write(writer);
        writer.end();
    }
    const Blob& written = stream.getBlob();
    return Blob(written.getData(), written.getSize(), true);
}

template <class Item, class Read> std::vector<Item> readFramed(const Blob& blob, uint32_t minItemBytes, Read&& read) {
    BlobInputStream stream(blob);
    ObjectReader reader(stream, kTinDataVersion);
    const uint32_t count = reader.readCount();
    checkCountFits(stream, count, minItemBytes);
    std::vector<Item> items(count);
    for (Item& item : items) read(reader, stream, item);
    reader.end();
    return items;
}

void writeId(ObjectWriter& writer, uint32_t id) { writer << id; }
uint32_t readId(ObjectReader& reader) {
    uint32_t id;
    reader >> id;
    return id;
}

} // namespace

Blob writeTinPointBlob(const std::vector<TinPointRecord>& points) {
    return writeFramed(static_cast<uint32_t>(points.size()), [&](ObjectWriter& w) {
        for (const TinPointRecord& p : points) {
            w << p.c1 << p.c2 << p.c3;
            w.writeCount(static_cast<uint32_t>(p.triangleIds.size()));
            for (uint32_t id : p.triangleIds) writeId(w, id);
        }
    });
}

Blob writeTinTriangleBlob(const std::vector<TinTriangleRecord>& triangles) {
    return writeFramed(static_cast<uint32_t>(triangles.size()), [&](ObjectWriter& w) {
        for (const TinTriangleRecord& t : triangles) {
            for (int k = 0; k < 3; ++k) {
                writeId(w, t.vertexIds[k]);
                writeId(w, t.neighbourIds[k]);
            }
            w << t.flags;
        }
    });
}

Blob writeTinLineBlob(const std::vector<TinLineRecord>& lines) {
    return writeFramed(static_cast<uint32_t>(lines.size()), [&](ObjectWriter& w) {
        for (const TinLineRecord& l : lines) {
            writeId(w, l.pointIds[0]);
            writeId(w, l.pointIds[1]);
        }
    });
}

Blob writeTinPolygonBlob(const std::vector<uint32_t>& pointIds) {
    return writeFramed(static_cast<uint32_t>(pointIds.size()), [&](ObjectWriter& w) {
        for (uint32_t id : pointIds) writeId(w, id);
    });
}

std::vector<TinPointRecord> readTinPointBlob(const Blob& blob) {
    return readFramed<TinPointRecord>(blob, 25, [](ObjectReader& r, ObjectStream& s, TinPointRecord& p) {
        r >> p.c1 >> p.c2 >> p.c3;
        const uint32_t count = r.readCount();
        checkCountFits(s, count, 4);
        p.triangleIds.assign(count, kTinNoItem);
        for (uint32_t& id : p.triangleIds) id = readId(r);
    });
}

std::vector<TinTriangleRecord> readTinTriangleBlob(const Blob& blob) {
    return readFramed<TinTriangleRecord>(blob, 25, [](ObjectReader& r, ObjectStream&, TinTriangleRecord& t) {
        for (int k = 0; k < 3; ++k) {
            t.vertexIds[k] = readId(r);
            t.neighbourIds[k] = readId(r);
        }
        r >> t.flags;
    });
}

std::vector<TinLineRecord> readTinLineBlob(const Blob& blob) {
    return readFramed<TinLineRecord>(blob, 8, [](ObjectReader& r, ObjectStream&, TinLineRecord& l) {
        l.pointIds[0] = readId(r);
        l.pointIds[1] = readId(r);
    });
}

std::vector<uint32_t> readTinPolygonBlob(const Blob& blob) {
    return readFramed<uint32_t>(blob, 4, [](ObjectReader& r, ObjectStream&, uint32_t& id) { id = readId(r); });
}

Transaction beginTinTransaction(const IDbObject& object) {
    SqliteDatabase* database = object.getDatabase();
    if (!database) throw PointerException(L"Fatal error! Null job referenced.");
    Job* job = object.getJob();
    return database->beginTransaction(job ? job->getTransactionObserver() : nullptr);
}

TinLoadRegion readNodeBox(SpatialIndexTable& index, bool hasItems) {
    TinLoadRegion box;
    // A node with items always has its extent, even one that lies at exactly 0.
    if (hasItems) box.readFromIndexRow(index, TinLoadRegion::eHorizontal | TinLoadRegion::eVertical);
    else box.readFromIndexRow(index);
    return box;
}

IdType insertNodeRows(const IDbObject& level, DbTable& row, DbIdField& rowId, SpatialIndexTable& index,
                      const TinLoadRegion& box) {
    Transaction transaction = beginTinTransaction(level);
    SqliteDatabase* database = level.getDatabase();
    database->insert(row, 1);
    const IdType id = static_cast<IdType>(rowId.getId());
    index.Id.assignId(static_cast<uint32_t>(id));
    box.writeToIndexRow(index);
    database->insert(index, 1);
    transaction->commit();
    return id;
}

// ---- nodes ----

const TinPointRecord& TinPointQuadTreeNode::getItem(uint32_t index) const {
    if (index >= m_points.size())
        throw InvalidArgumentException("TinPointQuadTreeNode::getItem", "index out of bounds");
    return m_points[index];
}

const TinTriangleRecord& TinTriangleQuadTreeNode::getItem(uint32_t index) const {
    if (index >= m_triangles.size())
        throw InvalidArgumentException("TinTriangleQuadTreeNode::getItem", "index out of bounds");
    return m_triangles[index];
}
TinTriangleRecord& TinTriangleQuadTreeNode::getItem(uint32_t index) {
    return const_cast<TinTriangleRecord&>(static_cast<const TinTriangleQuadTreeNode&>(*this).getItem(index));
}

const TinLineRecord& TinLineQuadTreeNode::getItem(uint32_t index) const {
    if (index >= m_lines.size()) throw InvalidArgumentException("TinLineQuadTreeNode::getItem", "index out of bounds");
    return m_lines[index];
}

void TinTriangleQuadTreeNode::save() {
    auto* owner = static_cast<TinTriangleQuadTreeNodes*>(getOwner());
    if (!owner) throw PointerException(L"Fatal error! Deleted object referenced.");
    TinTriangleTable row;
    TinTriangle_indexTable index;
    row.TinSurfaceLevel_Id.assignId(static_cast<uint32_t>(owner->getLevelId()));
    row.Parent_Id.assignId(static_cast<uint32_t>(getParentId()));
    row.NodeId.assignInt(m_nodeId);
    row.Data.assignBlob(writeTinTriangleBlob(m_triangles));
    getBoundingBox().writeToIndexRow(index);
    row.Id.setCriterion(static_cast<uint32_t>(getId()));
    index.Id.setCriterion(static_cast<uint32_t>(getId()));
    Transaction transaction = beginTransaction();
    SqliteDatabase* database = getDatabase();
    database->update(row, 1);
    database->update(index, 1);
    transaction->commit();
}

// ---- collections ----

namespace {

template <class Node> struct NodeRows;
template <> struct NodeRows<TinPointQuadTreeNode> {
    using Row = TinPointTable;
    using Index = TinPoint_indexTable;
    static constexpr const wchar_t* kNodeIdColumn = L"TinPoint.NodeId";
    static TinPointQuadTreeNode* make(IItemContainer* owner, Row& row, Index& index) {
        std::vector<TinPointRecord> items = readTinPointBlob(row.Data.getBlob());
        const TinLoadRegion box = readNodeBox(index, !items.empty());
        return new TinPointQuadTreeNode(owner, IdType(row.Id.getId()), IdType(row.Parent_Id.getId()), box,
                                        row.NodeId.getInt(), std::move(items));
    }
};
template <> struct NodeRows<TinTriangleQuadTreeNode> {
    using Row = TinTriangleTable;
    using Index = TinTriangle_indexTable;
    static constexpr const wchar_t* kNodeIdColumn = L"TinTriangle.NodeId";
    static TinTriangleQuadTreeNode* make(IItemContainer* owner, Row& row, Index& index) {
        std::vector<TinTriangleRecord> items = readTinTriangleBlob(row.Data.getBlob());
        const TinLoadRegion box = readNodeBox(index, !items.empty());
        return new TinTriangleQuadTreeNode(owner, IdType(row.Id.getId()), IdType(row.Parent_Id.getId()), box,
                                           row.NodeId.getInt(), std::move(items));
    }
};
template <> struct NodeRows<TinLineQuadTreeNode> {
    using Row = TinLineTable;
    using Index = TinLine_indexTable;
    static TinLineQuadTreeNode* make(IItemContainer* owner, Row& row, Index& index) {
        std::vector<TinLineRecord> items = readTinLineBlob(row.Data.getBlob());
        const TinLoadRegion box = readNodeBox(index, !items.empty());
        return new TinLineQuadTreeNode(owner, IdType(row.Id.getId()), IdType(row.Parent_Id.getId()), box,
                                       std::move(items));
    }
};

} // namespace

template <class Node> const IDbObject* TinNodeCollection<Node>::getParent() const { return m_level; }
template <class Node> IDbObject* TinNodeCollection<Node>::getParent() { return m_level; }
template <class Node> IdType TinNodeCollection<Node>::getLevelId() const { return m_level->getLevelId(); }

template <class Node>
template <class Visit>
void TinNodeCollection<Node>::loadRows(const CZulString& extra, Visit&& visit) {
    using Rows = NodeRows<Node>;
    typename Rows::Row row;
    typename Rows::Index index;
    row.TinSurfaceLevel_Id.setCriterion(static_cast<uint32_t>(getLevelId()));
    this->getDatabase()->selectJoin(row.Id, index.Id, extra);
    boost::unique_lock<RwMutex> lock(this->getMutex());
    this->setLoaded(true);
    for (; !row.eof(); row.next()) {
        const IdType id = static_cast<IdType>(row.Id.getId());
        Pointer<Node> node = this->findById(id);
        if (!node) {
            Pointer<Node> made(Rows::make(this, row, index));
            node = this->addToContainer(made.get(), false);
        }
        visit(*node);
    }
}

template <class Node> void TinNodeCollection<Node>::loadInside(const TinLoadRegion& region, bool intersecting) {
    loadRows(buildRegionCriteria(region, intersecting), [](Node&) {});
}

template <class Node> void TinNodeCollection<Node>::unloadOutside(const TinLoadRegion& region, bool insideOnly) {
    for (const Pointer<Node>& node : snapshot()) {
        const bool stays = insideOnly ? region.contains(node->getBoundingBox()) : region.intersects(node->getBoundingBox());
        if (!stays) node->clear(false);
    }
}

template <class Node> uint32_t TinNodeCollection<Node>::getLoadedCount() {
    boost::shared_lock<RwMutex> lock(this->getMutex());
    uint32_t count = 0;
    for (const Pointer<Node>& node : this->items()) count += node->getCount();
    return count;
}

template <class Node> Pointer<Node> TinNodeCollection<Node>::getItemByLoadedIndex(uint32_t index, uint32_t& position) {
    boost::shared_lock<RwMutex> lock(this->getMutex());
    uint32_t before = 0;
    for (const Pointer<Node>& node : this->items()) {
        ObjectBase::assertValid(node.get());
        if (index < before + node->getCount()) {
            position = index - before;
            return node;
        }
        before += node->getCount();
    }
    return Pointer<Node>();
}

template <class Node> std::vector<Pointer<Node>> TinNodeCollection<Node>::snapshot() {
    boost::shared_lock<RwMutex> lock(this->getMutex());
    return this->items();
}

template <class Node> void TinNodeCollection<Node>::unloadAll() {
    boost::unique_lock<RwMutex> lock(this->getMutex());
    this->clear(false);
    this->setLoaded(false);
}

template <class Node> Pointer<Node> TinNumberedNodes<Node>::findLoadedNode(uint32_t nodeId) {
    std::lock_guard<std::mutex> lock(m_numbersMutex);
    auto it = m_byNumber.find(nodeId);
    return it == m_byNumber.end() ? Pointer<Node>() : Pointer<Node>(it->second);
}

template <class Node> Pointer<Node> TinNumberedNodes<Node>::findOrLoadNode(uint32_t nodeId) {
    if (Pointer<Node> held = findLoadedNode(nodeId)) return held;
    this->loadRows(CZulString(NodeRows<Node>::kNodeIdColumn) + tinNodeIdCondition({nodeId}), [](Node&) {});
    return findLoadedNode(nodeId);
}

template <class Node> void TinNumberedNodes<Node>::indexItem(const Pointer<Node>& item) {
    ContainerWithIdLookup<Node>::indexItem(item);
    std::lock_guard<std::mutex> lock(m_numbersMutex);
    m_byNumber[item->getNodeId()] = item.get();
}
template <class Node> void TinNumberedNodes<Node>::unindexItem(Node& item) {
    ContainerWithIdLookup<Node>::unindexItem(item);
    std::lock_guard<std::mutex> lock(m_numbersMutex);
    auto it = m_byNumber.find(item.getNodeId());
    if (it != m_byNumber.end() && it->second == &item) m_byNumber.erase(it);
}
template <class Node> void TinNumberedNodes<Node>::clearIndex(bool destroying) {
    ContainerWithIdLookup<Node>::clearIndex(destroying);
    std::lock_guard<std::mutex> lock(m_numbersMutex);
    m_byNumber.clear();
}

template class TinNodeCollection<TinPointQuadTreeNode>;
template class TinNodeCollection<TinTriangleQuadTreeNode>;
template class TinNodeCollection<TinLineQuadTreeNode>;
template class TinNumberedNodes<TinPointQuadTreeNode>;
template class TinNumberedNodes<TinTriangleQuadTreeNode>;


CZulString tinNodeIdCondition(const std::vector<uint32_t>& nodeIds) {
    std::vector<uint32_t> sorted = nodeIds;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.size() == 1) return CZulString(L"=") + std::to_wstring(sorted[0]).c_str();
    std::wstring text = L" IN (";
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i) text += L",";
        text += std::to_wstring(sorted[i]);
    }
    return CZulString((text + L")").c_str());
}

// ---- points ----

Pointer<TinPointQuadTreeNode> TinPointQuadTreeNodes::getNodeWithNodeId(uint32_t nodeId) {
    Pointer<TinPointQuadTreeNode> node = findOrLoadNode(nodeId);
    if (!node)
        throw InternalErrorException("TinPointQuadTreeNodes::getNodeWithNodeId()", "Can't load node with specified id");
    return node;
}

TinPointRecord TinPointQuadTreeNodes::getPoint(uint32_t pointId) {
    Pointer<TinPointQuadTreeNode> node = findOrLoadNode(tinNodeOf(pointId));
    if (!node || tinPositionOf(pointId) >= node->getCount())
        throw InternalErrorException("TinPointQuadTreeNodes::getPoint", "A point with supplied id could not be found");
    return node->getItem(tinPositionOf(pointId));
}

void TinPointQuadTreeNodes::loadNodes(const std::vector<bool>& nodeIds, bool unloadOthers) {
    std::vector<uint32_t> toLoad, toUnload;
    for (uint32_t i = 0; i < nodeIds.size(); ++i) {
        const bool loaded = bool(findLoadedNode(i));
        if (nodeIds[i] && !loaded) toLoad.push_back(i);
        else if (!nodeIds[i] && unloadOthers && loaded) toUnload.push_back(i);
    }
    if (!toLoad.empty()) loadRows(CZulString(L"TinPoint.NodeId") + tinNodeIdCondition(toLoad), [](TinPointQuadTreeNode&) {});
    for (uint32_t i : toUnload)
        if (Pointer<TinPointQuadTreeNode> node = findLoadedNode(i)) node->clear(false);
}

Pointer<TinPointQuadTreeNode> TinPointQuadTreeNodes::getRoot() {
    for (const Pointer<TinPointQuadTreeNode>& node : snapshot())
        if (node->isRoot()) return node;
    Pointer<TinPointQuadTreeNode> root;
    loadRows(L"TinPoint.Parent_Id IS NULL", [&](TinPointQuadTreeNode& node) {
        if (!root) root = Pointer<TinPointQuadTreeNode>(&node);
    });
    return root;
}

void TinPointQuadTreeNodes::outputToVector(const std::vector<bool>& needed, std::vector<uint32_t>& offsets,
                                           double* vertices, uint32_t& numberOfPoints) {
    const uint32_t n = static_cast<uint32_t>(needed.size());
    offsets.assign(n, 0);
    std::vector<Pointer<TinPointQuadTreeNode>> nodes(n);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        offsets[i] = static_cast<uint32_t>(sum);
        nodes[i] = needed[i] ? findOrLoadNode(i) : findLoadedNode(i);
        if (nodes[i]) sum += nodes[i]->getCount();
    }
    if (vertices) {
        if (numberOfPoints != sum)
            throw InvalidArgumentException("zul::dbsdk::detail::TinPointQuadTreeNodes::outputToVector", "numberOfPoints");
        double* out = vertices;
        for (const Pointer<TinPointQuadTreeNode>& node : nodes) {
            if (!node) continue;
            for (const TinPointRecord& p : node->getPoints()) {
                *out++ = p.c1;
                *out++ = p.c2;
                *out++ = p.c3;
            }
        }
    }
    numberOfPoints = static_cast<uint32_t>(sum);
}

// ---- triangles ----

namespace {
void markPointNodes(const TinTriangleQuadTreeNode& node, std::vector<bool>& bits) {
    for (const TinTriangleRecord& t : node.getTriangles())
        for (uint32_t v : t.vertexIds) {
            if (v == kTinNoItem) continue;
            const uint32_t n = tinNodeOf(v);
            if (n >= bits.size()) bits.resize(n + 1, false);
            bits[n] = true;
        }
}
} // namespace

Pointer<TinTriangleQuadTreeNode> TinTriangleQuadTreeNodes::getNodeWithNodeId(uint32_t nodeId) {
    Pointer<TinTriangleQuadTreeNode> node = findOrLoadNode(nodeId);
    if (!node)
        throw InternalErrorException("TinTriangleQuadTreeNodes::getNodeWithNodeId()", "Can't load node with specified id");
    return node;
}

void TinTriangleQuadTreeNodes::loadInside(const TinLoadRegion& region, bool intersecting, std::vector<bool>* pointNodes) {
    loadRows(buildRegionCriteria(region, intersecting), [&](TinTriangleQuadTreeNode& node) {
        if (pointNodes) markPointNodes(node, *pointNodes);
    });
}

void TinTriangleQuadTreeNodes::forEachTriangle(const Visitor& visit) {
    TinPointQuadTreeNodes* points = m_level->getPointNodes();
    for (const Pointer<TinTriangleQuadTreeNode>& node : snapshot()) {
        ObjectBase::assertValid(node.get());
        for (const TinTriangleRecord& t : node->getTriangles()) {
            TinPointRecord corners[3];
            for (int k = 0; k < 3; ++k) corners[k] = points->getPoint(t.vertexIds[k]);
            const TinPointRecord* refs[3] = {&corners[0], &corners[1], &corners[2]};
            visit(refs, t.vertexIds, t.neighbourIds);
        }
    }
}

template <class Index>
void TinTriangleQuadTreeNodes::output(double* vertices, uint32_t& numberOfPoints, Index* indices,
                                      uint32_t& numberOfTriangles) {
    const std::vector<Pointer<TinTriangleQuadTreeNode>> nodes = snapshot();
    std::vector<bool> needed;
    for (const Pointer<TinTriangleQuadTreeNode>& node : nodes) markPointNodes(*node, needed);
    std::vector<uint32_t> offsets;
    m_level->getPointNodes()->outputToVector(needed, offsets, vertices, numberOfPoints);
    uint32_t loaded = 0;
    for (const Pointer<TinTriangleQuadTreeNode>& node : nodes) loaded += node->getCount();
    if (indices) {
        if (numberOfTriangles != loaded)
            throw InvalidArgumentException("zul::dbsdk::detail::TinTriangleQuadTreeNodes::outputVertexBuffer",
                                           "numberOfTriangles");
        // A 16-bit index that cannot hold its position is refused before any index is written.
        if constexpr (sizeof(Index) < sizeof(uint32_t)) {
            for (const Pointer<TinTriangleQuadTreeNode>& node : nodes)
                for (const TinTriangleRecord& t : node->getTriangles())
                    for (uint32_t v : t.vertexIds)
                        if (uint64_t(offsets[tinNodeOf(v)]) + tinPositionOf(v) > 0xFFFFu)
                            throw InvalidArgumentException(
                                "zul::dbsdk::detail::TinTriangleQuadTreeNodes::outputVertexBuffer", "numberOfPoints");
        }
        Index* out = indices;
        for (const Pointer<TinTriangleQuadTreeNode>& node : nodes)
            for (const TinTriangleRecord& t : node->getTriangles())
                for (uint32_t v : t.vertexIds) *out++ = static_cast<Index>(offsets[tinNodeOf(v)] + tinPositionOf(v));
    }
    numberOfTriangles = loaded;
}

void TinTriangleQuadTreeNodes::outputVertexBuffer(double* vertices, uint32_t& numberOfPoints, uint16_t* indices,
                                                  uint32_t& numberOfTriangles) {
    output(vertices, numberOfPoints, indices, numberOfTriangles);
}
void TinTriangleQuadTreeNodes::outputVertexBuffer(double* vertices, uint32_t& numberOfPoints, uint32_t* indices,
                                                  uint32_t& numberOfTriangles) {
    output(vertices, numberOfPoints, indices, numberOfTriangles);
}

// ---- level ----

TinSurfaceLevel::~TinSurfaceLevel() {
    clear(true);
    m_lines.reset();
    m_triangles.reset();
    m_points.reset();
}

void TinSurfaceLevel::clear(bool destroying) {
    if (auto* p = m_points.peek()) p->clear(destroying);
    if (auto* t = m_triangles.peek()) t->clear(destroying);
    if (auto* l = m_lines.peek()) l->clear(destroying);
}

TinPointQuadTreeNodes* TinSurfaceLevel::getPointNodes() {
    return &m_points.get([this] { return std::make_unique<TinPointQuadTreeNodes>(this); });
}
TinTriangleQuadTreeNodes* TinSurfaceLevel::getTriangleNodes() {
    return &m_triangles.get([this] { return std::make_unique<TinTriangleQuadTreeNodes>(this); });
}
TinLineQuadTreeNodes* TinSurfaceLevel::getLineNodes() {
    return &m_lines.get([this] { return std::make_unique<TinLineQuadTreeNodes>(this); });
}

void TinSurfaceLevel::unloadAll() {
    if (auto* l = m_lines.peek()) l->unloadAll();
    if (auto* t = m_triangles.peek()) t->unloadAll();
    if (auto* p = m_points.peek()) p->unloadAll();
}

} // namespace zul::dbsdk
