// A point octree over the vertex indices of one surface.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "xchglib/ieObjects/IECoords.h"

class CIEVertexIndex {
public:
    static constexpr int kLeafCapacity = 16;

    CIEVertexIndex() = default;
    // Node by node, without the position last found.
    CIEVertexIndex(const CIEVertexIndex& o);
    CIEVertexIndex& operator=(const CIEVertexIndex&) = delete;

    // Enters vertex i of the list; false (reported) when it cannot.
    bool Insert(int i, const std::vector<CIEPosition3D>& vertices);
    // An index below the list's size whose vertex is exactly at the position; -1 when none.
    int Find(const CIEPosition3D& position, const std::vector<CIEPosition3D>& vertices);

private:
    struct Node {
        bool leaf = true;
        std::deque<int> entries; // newest first
        std::array<std::unique_ptr<Node>, 8> children;
    };
    struct Cell {
        Node* node = nullptr;
        CIEPosition3D centre;
        double step = 0.0;
    };

    static std::unique_ptr<Node> CopyNode(const Node& node);
    static int Octant(const CIEPosition3D& p, const CIEPosition3D& centre);
    static Cell Child(const Cell& cell, int octant);
    bool Inside(const CIEPosition3D& p) const;
    bool Grow(const CIEPosition3D& p);
    void InsertAt(Cell cell, int i, const std::vector<CIEPosition3D>& vertices);
    static bool CanSplit(const Cell& cell, int i, const std::vector<CIEPosition3D>& vertices);

    std::unique_ptr<Node> m_root;
    CIEPosition3D m_min, m_max, m_centre;
    double m_step = 0.0;
    // The shortcut for a position that was just found.
    bool m_hasCurrent = false;
    Cell m_current;
    CIEPosition3D m_lastFound;
};
