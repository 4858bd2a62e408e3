// The quad-tree of one level: triangles sink to the smallest quarter that holds them,
// edges follow them, and every written node carries its own little mesh.
#include <array>
#include <memory>

#include <boost/container_hash/hash.hpp>
#include <boost/unordered_set.hpp>

#include "baseutil/zul_trace.h"
#include "recdb/core/database.h"
#include "recdbext/tin_lod.h"

namespace zul::dbsdk {

namespace {

struct TriangleItem {
    uint32_t index;
    BoundingBox box;
};

struct EdgeItem {
    uint32_t a, b; // smaller global index first
    BoundingBox box;
};

constexpr uint16_t kNoLocal = 0xFFFF;

} // namespace

// Global vertex index to 16-bit local index; one table serves every node of a level and
// only the entries a node touched are reset.
class LocalVertexTable {
public:
    explicit LocalVertexTable(size_t globalCount) : m_local(globalCount, kNoLocal) {}

    uint16_t lookup(uint32_t global, const std::vector<double>& vertices, TinLodNodeData& out) {
        uint16_t& local = m_local[global];
        if (local != kNoLocal) return local;
        // 0xFFFF marks "none": a wrapped index would point at another vertex.
        if (m_used.size() >= kNoLocal) {
            zul_AssertFailed(__FILE__, __LINE__, L"quad-tree node exceeds 65535 vertices");
            throw TinLodNodeOverflow();
        }
        local = uint16_t(m_used.size());
        m_used.push_back(global);
        out.vertices.insert(out.vertices.end(), vertices.begin() + 3 * size_t(global),
                            vertices.begin() + 3 * size_t(global) + 3);
        return local;
    }
    void reset() {
        for (uint32_t g : m_used) m_local[g] = kNoLocal;
        m_used.clear();
    }

private:
    std::vector<uint16_t> m_local;
    std::vector<uint32_t> m_used;
};

class TinLodBuildNode {
public:
    enum Quarter { eTopLeft = 0, eTopRight = 1, eBottomLeft = 2, eBottomRight = 3 };

    TinLodBuildNode(TinLodQuadTreeBuilder& builder, const BoundingBox& bounds) : m_builder(builder), m_bounds(bounds) {
        bounds.getCenter(m_centreNorthing, m_centreEasting);
        m_triangles.reserve(TinLodQuadTreeBuilder::kNodeCapacity);
    }

    bool hasChildren() const { return m_children[0] != nullptr; }
    bool isEmpty() const { return m_triangles.empty() && !hasChildren(); }

    TinLodBuildNode* childFor(const BoundingBox& b) const {
        if (!hasChildren()) return nullptr;
        const double cN = m_centreNorthing, cE = m_centreEasting;
        if (b.getMaxEast() <= cE) {
            if (b.getMaxNorth() <= cN) return m_children[eBottomLeft].get();
            if (b.getMinNorth() >= cN) return m_children[eTopLeft].get();
        } else if (b.getMinEast() >= cE) {
            if (b.getMaxNorth() <= cN) return m_children[eBottomRight].get();
            if (b.getMinNorth() >= cN) return m_children[eTopRight].get();
        }
        return nullptr;
    }

    void insertTriangle(const TriangleItem& item) {
        TinLodBuildNode* node = this;
        for (;;) {
            if (!node->hasChildren() && node->m_triangles.size() >= TinLodQuadTreeBuilder::kNodeCapacity) node->split();
            TinLodBuildNode* child = node->childFor(item.box);
            if (!child) break;
            node = child;
        }
        node->m_triangles.push_back(item);
    }

    void insertEdge(const EdgeItem& item) {
        TinLodBuildNode* node = this;
        while (TinLodBuildNode* child = node->childFor(item.box)) node = child;
        node->m_edges.push_back(item);
    }

    void split() {
        const BoundingBox& b = m_bounds;
        const double cN = m_centreNorthing, cE = m_centreEasting, z0 = b.getMinElevation(), z1 = b.getMaxElevation();
        const double boxes[4][4] = {{cN, b.getMaxNorth(), b.getMinEast(), cE},
                                    {cN, b.getMaxNorth(), cE, b.getMaxEast()},
                                    {b.getMinNorth(), cN, b.getMinEast(), cE},
                                    {b.getMinNorth(), cN, cE, b.getMaxEast()}};
        for (int q = 0; q < 4; ++q)
            m_children[q] = std::make_unique<TinLodBuildNode>(
                m_builder, BoundingBox(boxes[q][0], boxes[q][1], boxes[q][2], boxes[q][3], z0, z1));
        std::vector<TriangleItem> staying;
        for (const TriangleItem& item : m_triangles) {
            if (TinLodBuildNode* child = childFor(item.box)) child->insertTriangle(item);
            else staying.push_back(item);
        }
        m_triangles = std::move(staying);
    }

    // Children first; the new row's id.
    uint32_t writeRows(LocalVertexTable& locals) {
        ++m_builder.m_nodeCount;
        TinLodQuadTreeTable row;
        row.TinSurfaceLod_Id.assignId(m_builder.m_lodId);
        writeBoxColumns(m_bounds, row);
        if (hasChildren()) {
            DbIdField* columns[4] = {&row.TopLeftChild_Id, &row.TopRightChild_Id, &row.BottomLeftChild_Id,
                                     &row.BottomRightChild_Id};
            for (int q = 0; q < 4; ++q)
                if (!m_children[q]->isEmpty()) columns[q]->assignId(m_children[q]->writeRows(locals));
        }
        row.Data.assignBlob(encodeData(locals));
        if (m_density > m_builder.m_maxDensity) m_builder.m_maxDensity = m_density;
        m_builder.m_database.insert(row, 1);
        return row.Id.getId();
    }

private:
    Blob encodeData(LocalVertexTable& locals) {
        const std::vector<double>& vertices = m_builder.m_vertices;
        const std::vector<uint32_t>& triangles = m_builder.m_triangles;
        TinLodNodeData data;
        data.triangleIndices.reserve(m_triangles.size() * 3);
        data.edgeIndices.reserve(m_edges.size() * 2);
        locals.reset();
        for (const TriangleItem& item : m_triangles)
            for (int k = 0; k < 3; ++k)
                data.triangleIndices.push_back(locals.lookup(triangles[3 * size_t(item.index) + k], vertices, data));
        for (const EdgeItem& item : m_edges) {
            data.edgeIndices.push_back(locals.lookup(item.a, vertices, data));
            data.edgeIndices.push_back(locals.lookup(item.b, vertices, data));
        }
        const double area = std::abs(m_bounds.getMaxNorth() - m_bounds.getMinNorth()) *
                            std::abs(m_bounds.getMaxEast() - m_bounds.getMinEast());
        m_density = double(uint32_t(data.vertices.size() / 3)) / area;
        return encodeTinLodNodeData(data);
    }

    TinLodQuadTreeBuilder& m_builder;
    BoundingBox m_bounds;
    double m_centreNorthing = 0, m_centreEasting = 0;
    std::vector<TriangleItem> m_triangles;
    std::vector<EdgeItem> m_edges;
    std::array<std::unique_ptr<TinLodBuildNode>, 4> m_children;
    double m_density = 0.0;
};

uint32_t TinLodQuadTreeBuilder::build() {
    const size_t vertexCount = m_vertices.size() / 3;
    auto boxOf = [&](std::initializer_list<uint32_t> corners) {
        BoundingBox box;
        for (uint32_t v : corners) {
            if (v >= vertexCount) throw InvalidArgumentException("TinLodQuadTreeBuilder::build()", "triangles");
            box.extend(m_vertices[3 * size_t(v)], m_vertices[3 * size_t(v) + 1], m_vertices[3 * size_t(v) + 2],
                       BoundingBox::eHorizontal | BoundingBox::eVertical);
        }
        return box;
    };
    BoundingBox all;
    for (size_t v = 0; v < vertexCount; ++v)
        all.extend(m_vertices[3 * v], m_vertices[3 * v + 1], m_vertices[3 * v + 2],
                   BoundingBox::eHorizontal | BoundingBox::eVertical);
    TinLodBuildNode root(*this, all);
    const size_t triangleCount = m_triangles.size() / 3;
    boost::unordered_set<std::pair<uint32_t, uint32_t>, boost::hash<std::pair<uint32_t, uint32_t>>> edges;
    for (size_t i = 0; i < triangleCount; ++i) {
        const uint32_t* t = &m_triangles[3 * i];
        root.insertTriangle({uint32_t(i), boxOf({t[0], t[1], t[2]})});
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = t[k], b = t[(k + 1) % 3];
            edges.emplace(std::min(a, b), std::max(a, b));
        }
    }
    for (const auto& [a, b] : edges) root.insertEdge({a, b, boxOf({a, b})});
    LocalVertexTable locals(vertexCount);
    return root.writeRows(locals);
}

} // namespace zul::dbsdk
