#include "tarvogeom/tin/TinQuadTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "baseutil/zul_trace.h"
#include "tarvogeom/tin/CGeoTIN.h"

namespace {

constexpr const char* kSource = "TinQuadTree";

void Check(bool ok, int line) {
    if (!ok) zul_AssertFailed(kSource, line);
}

bool ContainsPoint(const TinQuadTree::Rect& cell, const TinQuadTree::Vector2d& p) {
    return cell.left <= p.x && p.x < cell.right && cell.bottom <= p.y && p.y < cell.top;
}

bool StrictlyContains(const TinQuadTree::Rect& cell, const TinQuadTree::Rect& r) {
    return r.left > cell.left && r.right < cell.right && r.bottom > cell.bottom && r.top < cell.top;
}

bool Meets(const TinQuadTree::Rect& extent, const TinQuadTree::Rect& sel) {
    return !(extent.top < sel.bottom || extent.bottom > sel.top || extent.left > sel.right || extent.right < sel.left);
}

void Grow(TinQuadTree::Rect& extent, const TinQuadTree::Rect& r) {
    extent.left = std::min(extent.left, r.left);
    extent.top = std::max(extent.top, r.top);
    extent.right = std::max(extent.right, r.right);
    extent.bottom = std::min(extent.bottom, r.bottom);
}

TinQuadTree::Rect Quadrant(const TinQuadTree::Rect& c, int i) {
    const double w = (c.right - c.left) * 0.5;
    const double h = (c.top - c.bottom) * 0.5;
    switch (i) {
    case 0: return {c.left, c.top, c.left + w, c.bottom + h};
    case 1: return {c.left + w, c.top, c.right, c.bottom + h};
    case 2: return {c.left, c.bottom + h, c.left + w, c.bottom};
    default: return {c.left + w, c.bottom + h, c.right, c.bottom};
    }
}

// Whole number strictly below / above the value.
double Below(double v) {
    const double f = std::floor(v);
    return f == v ? f - 1.0 : f;
}
double Above(double v) {
    const double c = std::ceil(v);
    return c == v ? c + 1.0 : c;
}

// The quadrant of a node whose children are its own quadrants (as a bulk build makes them)
// that holds a point of the node's cell: the first child that contains it.
int QuadrantOf(const TinQuadTree::Node* node, const TinQuadTree::Vector2d& p) {
    return (p.x < node->children[1]->bounds.left ? 0 : 1) + (p.y >= node->children[0]->bounds.bottom ? 0 : 2);
}

bool PointUsable(const geotin_Point& p) {
    return p.flags != 0 && !(p.flags & GEOTIN_PointDeleted) && (p.flags & GEOTIN_PointInUse);
}

} // namespace

TinQuadTree::TinQuadTree(int leafCapacity) : capacity(leafCapacity) {}

TinQuadTree::~TinQuadTree() { Reset(nullptr); }

TinQuadTree::Node* TinQuadTree::NewNode(const Rect& cell) {
    Node* node = new Node;
    node->bounds = cell;
    node->extent = cell;
    node->owner = this;
    return node;
}

void TinQuadTree::FreeNode(Node* node) {
    if (!node) return;
    if (node->children) {
        for (int i = 0; i < 4; ++i) FreeNode(node->children[i]);
        delete[] node->children;
    }
    delete node->triangles;
    delete node->edges;
    delete node->contourSegments;
    delete node;
}

void TinQuadTree::freeTriData() {
    zul_free(triangleGeometry);
    triangleGeometry = nullptr;
}

void TinQuadTree::Reset(CGeoTIN* surface) {
    FreeNode(root);
    root = nullptr;
    tin = surface;
    freeTriData();
    delete selectedTriangles;
    delete selectedEdges;
    delete selectedContourSegments;
    selectedTriangles = selectedEdges = selectedContourSegments = nullptr;
    lastSelect = {0, 0, 0, 0};
}

TinQuadTree::Rect TinQuadTree::WholeCell(double minE, double maxN, double maxE, double minN) {
    return {Below(minE), Above(maxN), Above(maxE), Below(minN)};
}

TinQuadTree::Rect TinQuadTree::SquareCell(Rect r) {
    const double width = r.right - r.left;
    const double height = r.top - r.bottom;
    // Whole units, halved with the smaller half first; kept in doubles, as coordinates from
    // a file may differ by more than any integer holds.
    if (width < height) {
        const double d = std::trunc(height - width), half = std::floor(d / 2);
        r.left -= half;
        r.right += d - half;
    } else if (height < width) {
        const double d = std::trunc(width - height), half = std::floor(d / 2);
        r.bottom -= half;
        r.top += d - half;
    }
    return r;
}

TinQuadTree::Rect TinQuadTree::RootCell(double minE, double maxN, double maxE, double minN) {
    return SquareCell(WholeCell(minE, maxN, maxE, minN));
}

bool TinQuadTree::MakeRoot() {
    if (!tin) return false;
    root = NewNode(RootCell(tin->MinEasting(), tin->MaxNorthing(), tin->MaxEasting(), tin->MinNorthing()));
    return root != nullptr;
}

TinQuadTree::TriangleGeometry TinQuadTree::GeometryOf(const geo_nee& a, const geo_nee& b, const geo_nee& c) {
    const double third = 1.0 / 3.0;
    TriangleGeometry g{};
    g.centroid.x = (b.east + a.east + c.east) * third;
    g.centroid.y = (b.north + a.north + c.north) * third;
    g.rect.left = std::min({a.east, b.east, c.east});
    g.rect.right = std::max({a.east, b.east, c.east});
    g.rect.bottom = std::min({a.north, b.north, c.north});
    g.rect.top = std::max({a.north, b.north, c.north});
    g.valid = true;
    return g;
}

TinQuadTree::EdgeGeometry TinQuadTree::GeometryOf(const geo_nee& a, const geo_nee& b) {
    return {
        {(b.east + a.east) * 0.5, (b.north + a.north) * 0.5},
        {std::min(a.east, b.east), std::max(a.north, b.north), std::max(a.east, b.east), std::min(a.north, b.north)}};
}

bool TinQuadTree::calculateTriangleGeometry(unsigned long index, Vector2d& centroid, Rect& rect) const {
    const geotin_Triangle& t = tin->nthTriangle(index);
    if ((t.flags & GEOTIN_TriangleDeleted) || t.v[0] == GEOTIN_NONE) return false;
    geo_nee p[3];
    for (int k = 0; k < 3; ++k) {
        Check(PointUsable(tin->nthPoint(t.v[k])), 450 + k);
        tin->GetNEE(t.v[k], p[k]);
    }
    const TriangleGeometry g = GeometryOf(p[0], p[1], p[2]);
    centroid = g.centroid;
    rect = g.rect;
    return true;
}

bool TinQuadTree::calculateEdgeGeometry(unsigned long index, Vector2d& midpoint, Rect& rect) const {
    const geotin_Edge& e = tin->nthEdge(index);
    Check(PointUsable(tin->nthPoint(e.p1)), 479);
    Check(PointUsable(tin->nthPoint(e.p2)), 480);
    geo_nee a{}, b{};
    tin->GetNEE(e.p1, a);
    tin->GetNEE(e.p2, b);
    const EdgeGeometry g = GeometryOf(a, b);
    midpoint = g.midpoint;
    rect = g.rect;
    return true;
}

void TinQuadTree::RouteTriangle(Node* node, unsigned long index, const Vector2d& centroid, const Rect& rect,
                                bool bulk) {
    for (;;) {
        Grow(node->extent, rect);
        if (!node->children && node->triangles && node->triangles->size() + 2 > static_cast<size_t>(capacity))
            Split(node, bulk);
        if (!node->children) break;
        Node* next = nullptr;
        for (int i = 0; i < 4 && !next; ++i)
            if (ContainsPoint(node->children[i]->bounds, centroid)) next = node->children[i];
        if (!next) {
            zul_AssertFailed(kSource, bulk ? 557 : 621);
            return;
        }
        node = next;
    }
    if (!node->triangles) {
        node->triangles = new IndexList;
        if (bulk) node->triangles->reserve(static_cast<size_t>(capacity));
    }
    node->triangles->push_back(index);
}

TinQuadTree::Node* TinQuadTree::LeafAt(const Vector2d& point, int missLine) {
    Node* node = root;
    while (node && node->children) {
        Node* next = nullptr;
        for (int i = 0; i < 4 && !next; ++i)
            if (ContainsPoint(node->children[i]->bounds, point)) next = node->children[i];
        if (!next) zul_AssertFailed(kSource, missLine);
        node = next;
    }
    return node;
}

void TinQuadTree::RouteEdge(unsigned long index, const Vector2d& midpoint, bool bulk) {
    Node* leaf = LeafAt(midpoint, bulk ? 647 : 704);
    if (!leaf) return;
    if (!leaf->edges) {
        leaf->edges = new IndexList;
        if (bulk) leaf->edges->reserve(3 * static_cast<size_t>(capacity));
    }
    leaf->edges->push_back(index);
}

void TinQuadTree::Split(Node* leaf, bool bulk) {
    Check(!leaf->children, bulk ? 811 : 843);
    Check(!leaf->contourSegments, 903);
    if (bulk) Check(!leaf->edges, 812);
    leaf->children = new Node*[4];
    for (int i = 0; i < 4; ++i) leaf->children[i] = NewNode(Quadrant(leaf->bounds, i));
    IndexList* list = leaf->triangles;
    leaf->triangles = nullptr;
    for (unsigned long t : *list) {
        Vector2d centroid{};
        Rect rect{};
        if (bulk) {
            Check(triangleGeometry && triangleGeometry[t].valid, 826);
            if (!triangleGeometry || !triangleGeometry[t].valid) continue;
            centroid = triangleGeometry[t].centroid;
            rect = triangleGeometry[t].rect;
        } else if (!calculateTriangleGeometry(t, centroid, rect)) {
            zul_AssertFailed(kSource, 872);
            continue;
        }
        Node* child = nullptr;
        for (int i = 0; i < 4 && !child; ++i)
            if (ContainsPoint(leaf->children[i]->bounds, centroid)) child = leaf->children[i];
        if (child) RouteTriangle(child, t, centroid, rect, bulk);
        else zul_AssertFailed(kSource, bulk ? 557 : 621);
    }
    delete list;
    if (!bulk && leaf->edges) {
        IndexList* edgeList = leaf->edges;
        leaf->edges = nullptr;
        for (unsigned long e : *edgeList) {
            Vector2d midpoint{};
            Rect rect{};
            if (!calculateEdgeGeometry(e, midpoint, rect)) {
                zul_AssertFailed(kSource, 895);
                continue;
            }
            Node* node = leaf;
            while (node->children) {
                Node* next = nullptr;
                for (int i = 0; i < 4 && !next; ++i)
                    if (ContainsPoint(node->children[i]->bounds, midpoint)) next = node->children[i];
                if (!next) break;
                node = next;
            }
            if (node->children) {
                zul_AssertFailed(kSource, 704);
                continue;
            }
            if (!node->edges) node->edges = new IndexList;
            node->edges->push_back(e);
        }
        delete edgeList;
    }
}

void TinQuadTree::BuildNode(Node* node, Placed* first, Placed* last, Placed* scratch,
                            const TriangleGeometry* geometry) {
    // Every triangle whose centroid falls in the cell passes through the node, so the split
    // decision depends only on which ones they are, and the extent is the cell grown by
    // their rectangles: at a leaf directly, above it through the children's extents.
    const size_t count = static_cast<size_t>(last - first);
    if (count < static_cast<size_t>(std::max(capacity, 2))) {
        if (count) {
            node->triangles = new IndexList;
            node->triangles->reserve(count);
            for (const Placed* p = first; p != last; ++p) {
                Grow(node->extent, geometry[p->index].rect);
                node->triangles->push_back(p->index);
            }
        }
        return;
    }
    node->children = new Node*[4];
    for (int i = 0; i < 4; ++i) node->children[i] = NewNode(Quadrant(node->bounds, i));
    // A stable partition keeps each child's indices rising, as routing them in order would.
    auto childOf = [node](const Vector2d& c) { return ContainsPoint(node->bounds, c) ? QuadrantOf(node, c) : 4; };
    size_t start[5] = {};
    for (const Placed* p = first; p != last; ++p) ++start[childOf(p->centroid)];
    for (size_t i = 4, total = count; i-- > 0;) start[i] = (total -= start[i]);
    size_t fill[4] = {start[0], start[1], start[2], start[3]};
    for (const Placed* p = first; p != last; ++p) {
        const int child = childOf(p->centroid);
        if (child < 4) {
            scratch[fill[child]++] = *p;
            continue;
        }
        zul_AssertFailed(kSource, 557);
        Grow(node->extent, geometry[p->index].rect);
    }
    // The children's indices now lie in the scratch array; this node's part of the first
    // array is theirs to partition into.
    for (int i = 0; i < 4; ++i) {
        BuildNode(node->children[i], scratch + start[i], scratch + fill[i], first + start[i], geometry);
        Grow(node->extent, node->children[i]->extent);
    }
}

void TinQuadTree::Build(CGeoTIN* surface, const TriangleGeometry* givenTriangles, const Vector2d* edgeMidpoints) {
    Reset(surface);
    Check(tin != nullptr, 148);
    if (!tin) return;
    const size_t triangleCount = tin->NumberOfTriangles();
    if (triangleCount && !MakeRoot()) zul_AssertFailed(kSource, 159);
    if (root) {
        zul_vector<TriangleGeometry> computed;
        if (!givenTriangles) computed.resize(triangleCount);
        const TriangleGeometry* geometry = givenTriangles ? givenTriangles : computed.data();
        zul_vector<Placed> placed;
        placed.reserve(triangleCount);
        for (size_t i = 0; i < triangleCount; ++i) {
            if (!givenTriangles)
                computed[i].valid = calculateTriangleGeometry(i, computed[i].centroid, computed[i].rect);
            if (!geometry[i].valid) continue;
            Check(StrictlyContains(root->bounds, geometry[i].rect), 178);
            placed.push_back({static_cast<uint32_t>(i), geometry[i].centroid});
        }
        zul_vector<Placed> scratch(placed.size());
        BuildNode(root, placed.data(), placed.data() + placed.size(), scratch.data(), geometry);
    }
    const size_t edgeCount = tin->NumberOfEdges();
    // The leaves tile the root, and edges come in the triangles' coherent order: most lie in
    // the leaf of the edge before.
    Node* last = nullptr;
    for (size_t e = 0; e < edgeCount; ++e) {
        if (!root) {
            addEdge(e);
            continue;
        }
        EdgeGeometry geometry{};
        if (edgeMidpoints) {
            geometry.midpoint = edgeMidpoints[e];
        } else {
            calculateEdgeGeometry(e, geometry.midpoint, geometry.rect);
            Check(StrictlyContains(root->bounds, geometry.rect), 238);
        }
        if (root->children && !ContainsPoint(root->bounds, geometry.midpoint)) {
            zul_AssertFailed(kSource, 647);
            continue;
        }
        Node* leaf = root;
        if (last && ContainsPoint(last->bounds, geometry.midpoint)) leaf = last;
        while (leaf->children) leaf = leaf->children[QuadrantOf(leaf, geometry.midpoint)];
        last = leaf;
        if (!leaf->edges) leaf->edges = new IndexList;
        leaf->edges->push_back(e);
    }
    Compact();
    QueueSelection();
}

void TinQuadTree::addTriangle(unsigned long index) {
    Check(tin != nullptr, 148);
    if (!tin) return;
    Check(index < tin->NumberOfTriangles(), 149);
    if (!root) {
        Check(!triangleGeometry, 154);
        if (!MakeRoot()) {
            zul_AssertFailed(kSource, 159);
            return;
        }
        const size_t n = tin->NumberOfTriangles();
        triangleGeometry = static_cast<TriangleGeometry*>(CGeoTinMemoryHeap::MmapAlloc(n * sizeof(TriangleGeometry)));
        if (!triangleGeometry) zul_AssertFailed(kSource, 162);
        else std::memset(static_cast<void*>(triangleGeometry), 0, n * sizeof(TriangleGeometry));
    }
    Vector2d centroid{};
    Rect rect{};
    if (triangleGeometry && triangleGeometry[index].valid) {
        centroid = triangleGeometry[index].centroid;
        rect = triangleGeometry[index].rect;
    } else {
        if (!calculateTriangleGeometry(index, centroid, rect)) return;
        if (triangleGeometry) triangleGeometry[index] = {centroid, rect, true};
    }
    Check(StrictlyContains(root->bounds, rect), 178);
    RouteTriangle(root, index, centroid, rect, true);
}

void TinQuadTree::addEdge(unsigned long index) {
    Check(tin != nullptr, 227);
    Check(root != nullptr, 228);
    if (!tin || !root) return;
    Check(index < tin->NumberOfEdges(), 229);
    freeTriData();
    Vector2d midpoint{};
    Rect rect{};
    calculateEdgeGeometry(index, midpoint, rect);
    Check(StrictlyContains(root->bounds, rect), 238);
    RouteEdge(index, midpoint, true);
}

void TinQuadTree::insertTriangle(unsigned long index) {
    Check(tin != nullptr, 198);
    if (!tin) return;
    Check(index < tin->NumberOfTriangles(), 199);
    freeTriData();
    if (!root && !MakeRoot()) {
        zul_AssertFailed(kSource, 210);
        return;
    }
    Vector2d centroid{};
    Rect rect{};
    if (!calculateTriangleGeometry(index, centroid, rect)) return;
    while (!StrictlyContains(root->bounds, rect)) expandTree(rect);
    RouteTriangle(root, index, centroid, rect, false);
}

void TinQuadTree::insertEdge(unsigned long index) {
    Check(tin != nullptr, 259);
    Check(root != nullptr, 260);
    if (!tin || !root) return;
    Check(index < tin->NumberOfEdges(), 261);
    freeTriData();
    Vector2d midpoint{};
    Rect rect{};
    calculateEdgeGeometry(index, midpoint, rect);
    Check(StrictlyContains(root->bounds, rect), 271);
    RouteEdge(index, midpoint, false);
}

void TinQuadTree::expandTree(const Rect& rect) {
    const Rect old = root->bounds;
    const double width = old.right - old.left;
    const double height = old.top - old.bottom;
    Rect cell = old;
    int quadrant;
    if (rect.left <= old.left) {
        cell.left = old.left - width;
        if (rect.top >= old.top) {
            cell.top = old.top + height;
            quadrant = 3;
        } else {
            cell.bottom = old.bottom - height;
            quadrant = 1;
        }
    } else {
        cell.right = old.right + width;
        if (rect.bottom <= old.bottom) {
            cell.bottom = old.bottom - height;
            quadrant = 0;
        } else {
            cell.top = old.top + height;
            quadrant = 2;
        }
    }
    Node* grown = NewNode(cell);
    grown->children = new Node*[4];
    for (int i = 0; i < 4; ++i) grown->children[i] = i == quadrant ? root : NewNode(Quadrant(cell, i));
    root = grown;
}

void TinQuadTree::RemoveFrom(IndexList* list, unsigned long index, int missLine) {
    auto it = list ? std::find(list->begin(), list->end(), index) : IndexList::iterator();
    if (!list || it == list->end()) {
        zul_AssertFailed(kSource, missLine);
        return;
    }
    *it = list->back();
    list->pop_back();
}

// The check lines of a removal: surface, root, root holds the point, a leaf holds it, the
// index is in the leaf's list.
struct RemovalLines {
    int noTin, noRoot, outside, noLeaf, missing;
};

void TinQuadTree::RemoveIndex(bool edge, unsigned long index, const Vector2d& at) {
    const RemovalLines lines = edge ? RemovalLines{245, 246, 253, 674, 688} : RemovalLines{184, 185, 192, 584, 598};
    Check(tin != nullptr, lines.noTin);
    Check(root != nullptr, lines.noRoot);
    if (!tin || !root) return;
    freeTriData();
    Check(ContainsPoint(root->bounds, at), lines.outside);
    Node* leaf = LeafAt(at, lines.noLeaf);
    if (leaf) RemoveFrom(edge ? leaf->edges : leaf->triangles, index, lines.missing);
}

void TinQuadTree::deleteTriangle(unsigned long index, const Vector2d& centroid) { RemoveIndex(false, index, centroid); }

void TinQuadTree::deleteEdge(unsigned long index, const Vector2d& midpoint) { RemoveIndex(true, index, midpoint); }

void TinQuadTree::AddContourSegment(unsigned long) {
    Check(tin != nullptr, 278);
    Check(root != nullptr, 279);
}

namespace {
template <class F>
void ForEachNode(TinQuadTree::Node* node, F&& f) {
    if (!node) return;
    f(node);
    if (node->children)
        for (int i = 0; i < 4; ++i) ForEachNode(node->children[i], f);
}

void Trim(TinQuadTree::IndexList*& list) {
    if (list) list->shrink_to_fit();
}
} // namespace

void TinQuadTree::RemoveContourSegments() {
    ForEachNode(root, [](Node* n) {
        delete n->contourSegments;
        n->contourSegments = nullptr;
    });
}

void TinQuadTree::Compact() {
    freeTriData();
    ForEachNode(root, [](Node* n) {
        Trim(n->triangles);
        Trim(n->edges);
        Trim(n->contourSegments);
    });
}

void TinQuadTree::SelectNode(Node* node, const Rect& rect) {
    if (!Meets(node->extent, rect)) return;
    if (node->children) {
        for (int i = 0; i < 4; ++i) SelectNode(node->children[i], rect);
        return;
    }
    auto add = [](ListOfLists*& target, IndexList* list) {
        if (!list) return;
        if (!target) target = new ListOfLists;
        target->push_back(list);
    };
    add(selectedTriangles, node->triangles);
    add(selectedEdges, node->edges);
    add(selectedContourSegments, node->contourSegments);
}

void TinQuadTree::Select(const Rect& rect) {
    if (!root) return;
    selectionPending = false;
    for (ListOfLists* list : {selectedTriangles, selectedEdges, selectedContourSegments})
        if (list) list->clear();
    SelectNode(root, rect);
    lastSelect = rect;
}

TinQuadTree::Node* TinQuadTree::CopyNode(const Node* source) {
    Node* node = NewNode(source->bounds);
    node->extent = source->extent;
    auto copy = [](const IndexList* list) { return list ? new IndexList(*list) : nullptr; };
    node->triangles = copy(source->triangles);
    node->edges = copy(source->edges);
    node->contourSegments = copy(source->contourSegments);
    if (source->children) {
        node->children = new Node*[4];
        for (int i = 0; i < 4; ++i) node->children[i] = CopyNode(source->children[i]);
    }
    return node;
}

void TinQuadTree::Clone(CGeoTIN* surface, const TinQuadTree& source) {
    Check(surface != nullptr, 340);
    Reset(nullptr);
    selectionPending = source.selectionPending;
    capacity = source.capacity;
    tin = surface;
    if (source.root) root = CopyNode(source.root);
    if (source.triangleGeometry) {
        if (!tin) {
            zul_AssertFailed(kSource, 358);
        } else {
            const size_t n = tin->NumberOfTriangles();
            triangleGeometry =
                static_cast<TriangleGeometry*>(CGeoTinMemoryHeap::MmapAlloc(n * sizeof(TriangleGeometry)));
            // Entries the source's surface does not have start not computed.
            const size_t have = source.tin ? std::min<size_t>(n, source.tin->NumberOfTriangles()) : 0;
            if (!triangleGeometry) {
                zul_AssertFailed(kSource, 360);
            } else {
                std::memset(static_cast<void*>(triangleGeometry), 0, n * sizeof(TriangleGeometry));
                std::memcpy(static_cast<void*>(triangleGeometry), source.triangleGeometry,
                            have * sizeof(TriangleGeometry));
            }
        }
    }
    // The source's selection lists point into the source's leaves; the clone selects the
    // same rectangle in its own leaves instead.
    if (root && (source.selectedTriangles || source.selectedEdges || source.selectedContourSegments)) {
        Select(source.lastSelect);
        selectionPending = source.selectionPending;
    }
    lastSelect = source.lastSelect;
}
