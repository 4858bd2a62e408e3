#include "IEVertexIndex.h"

#include <algorithm>
#include <cmath>

#include "IEIndex.h"
#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "octree";

bool SamePosition(const CIEPosition3D& a, const CIEPosition3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool Finite(const CIEPosition3D& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

CIEVertexIndex::CIEVertexIndex(const CIEVertexIndex& o)
    : m_root(o.m_root ? CopyNode(*o.m_root) : nullptr),
      m_min(o.m_min),
      m_max(o.m_max),
      m_centre(o.m_centre),
      m_step(o.m_step) {}

std::unique_ptr<CIEVertexIndex::Node> CIEVertexIndex::CopyNode(const Node& node) {
    auto copy = std::make_unique<Node>();
    copy->leaf = node.leaf;
    copy->entries = node.entries;
    for (size_t k = 0; k < node.children.size(); ++k)
        if (node.children[k]) copy->children[k] = CopyNode(*node.children[k]);
    return copy;
}

int CIEVertexIndex::Octant(const CIEPosition3D& p, const CIEPosition3D& centre) {
    return (p.x >= centre.x ? 1 : 0) | (p.y >= centre.y ? 2 : 0) | (p.z >= centre.z ? 4 : 0);
}

CIEVertexIndex::Cell CIEVertexIndex::Child(const Cell& cell, int octant) {
    Cell child;
    child.node = cell.node->children[static_cast<size_t>(octant)].get();
    child.centre.x = cell.centre.x + ((octant & 1) ? cell.step : -cell.step);
    child.centre.y = cell.centre.y + ((octant & 2) ? cell.step : -cell.step);
    child.centre.z = cell.centre.z + ((octant & 4) ? cell.step : -cell.step);
    child.step = cell.step / 2;
    return child;
}

bool CIEVertexIndex::Inside(const CIEPosition3D& p) const {
    return m_min.x <= p.x && p.x < m_max.x && m_min.y <= p.y && p.y < m_max.y && m_min.z <= p.z && p.z < m_max.z;
}

bool CIEVertexIndex::Grow(const CIEPosition3D& p) {
    while (!Inside(p)) {
        const double step = m_step * 2;
        if (!std::isfinite(step)) return false;
        const CIEPosition3D oldCentre = m_centre;
        double* centre[3] = {&m_centre.x, &m_centre.y, &m_centre.z};
        double* lo[3] = {&m_min.x, &m_min.y, &m_min.z};
        double* hi[3] = {&m_max.x, &m_max.y, &m_max.z};
        const double coordinate[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (coordinate[axis] >= *centre[axis]) {
                *centre[axis] += step;
                *hi[axis] += 2 * step;
            } else {
                *centre[axis] -= step;
                *lo[axis] -= 2 * step;
            }
        }
        m_step = step;
        auto root = std::make_unique<Node>();
        root->leaf = false;
        root->children[static_cast<size_t>(Octant(oldCentre, m_centre))] = std::move(m_root);
        m_root = std::move(root);
    }
    return true;
}

bool CIEVertexIndex::CanSplit(const Cell& cell, int i, const std::vector<CIEPosition3D>& vertices) {
    // Below the resolution of the coordinates the children would not move apart.
    const CIEPosition3D& c = cell.centre;
    const double s = cell.step;
    if (!(s > 0) || c.x + s == c.x || c.x - s == c.x || c.y + s == c.y || c.y - s == c.y || c.z + s == c.z ||
        c.z - s == c.z)
        return false;
    // Entries all at the new vertex's position can never be told apart.
    const CIEPosition3D& v = vertices[static_cast<size_t>(i)];
    return std::any_of(cell.node->entries.begin(), cell.node->entries.end(), [&](int e) {
        return ValidIndex(vertices, e) && !SamePosition(vertices[static_cast<size_t>(e)], v);
    });
}

void CIEVertexIndex::InsertAt(Cell cell, int i, const std::vector<CIEPosition3D>& vertices) {
    const CIEPosition3D& v = vertices[static_cast<size_t>(i)];
    for (;;) {
        Node& node = *cell.node;
        if (node.leaf) {
            if (static_cast<int>(node.entries.size()) < kLeafCapacity || !CanSplit(cell, i, vertices)) {
                node.entries.push_front(i);
                return;
            }
            node.leaf = false;
            for (int e : node.entries) {
                // Entries of vertices cut off by SetVertexCount have no position to sort by.
                if (!ValidIndex(vertices, e)) continue;
                auto& child = node.children[static_cast<size_t>(Octant(vertices[static_cast<size_t>(e)], cell.centre))];
                if (!child) child = std::make_unique<Node>();
                child->entries.push_front(e);
            }
            node.entries.clear();
            continue;
        }
        const int octant = Octant(v, cell.centre);
        auto& child = node.children[static_cast<size_t>(octant)];
        if (!child) {
            child = std::make_unique<Node>();
            child->entries.push_front(i);
            return;
        }
        cell = Child(cell, octant);
    }
}

bool CIEVertexIndex::Insert(int i, const std::vector<CIEPosition3D>& vertices) {
    if (!ValidIndex(vertices, i) || !Finite(vertices[static_cast<size_t>(i)])) {
        zul_AssertFailed(kSource, __LINE__, L"vertex to index missing or not finite");
        return false;
    }
    const CIEPosition3D& v = vertices[static_cast<size_t>(i)];
    if (m_hasCurrent && SamePosition(v, m_lastFound)) {
        InsertAt(m_current, i, vertices);
        return true;
    }
    if (!m_root) {
        m_root = std::make_unique<Node>();
        m_root->entries.push_front(i);
        m_centre = CIEPosition3D(std::floor(v.x), std::floor(v.y), std::floor(v.z));
        m_min = CIEPosition3D(m_centre.x - 2.0, m_centre.y - 2.0, m_centre.z - 2.0);
        m_max = CIEPosition3D(m_centre.x + 2.0, m_centre.y + 2.0, m_centre.z + 2.0);
        m_step = 1.0;
        return true;
    }
    if (!Grow(v)) {
        zul_AssertFailed(kSource, __LINE__, L"vertex beyond the reach of the index");
        return false;
    }
    InsertAt(Cell{m_root.get(), m_centre, m_step}, i, vertices);
    return true;
}

int CIEVertexIndex::Find(const CIEPosition3D& position, const std::vector<CIEPosition3D>& vertices) {
    m_hasCurrent = false;
    if (!m_root || !Inside(position)) return -1;
    Cell cell{m_root.get(), m_centre, m_step};
    while (!cell.node->leaf) {
        cell = Child(cell, Octant(position, cell.centre));
        if (!cell.node) return -1;
    }
    for (int e : cell.node->entries) {
        if (!ValidIndex(vertices, e) || !SamePosition(vertices[static_cast<size_t>(e)], position)) continue;
        m_hasCurrent = true;
        m_current = cell;
        m_lastFound = position;
        return e;
    }
    return -1;
}
