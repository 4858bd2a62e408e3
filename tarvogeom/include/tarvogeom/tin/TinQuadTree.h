// Spatial index of one TIN's triangles and edges over the plan (x easting, y northing):
// leaves hold index lists, and a window asks for the lists of the leaves it may meet.
#pragma once

#include <cstdint>

#include "baseutil/zul_memory.h"
#include "tarvogeom/geom/geo_types.h"

class CGeoTIN;

class TinQuadTree {
public:
    TARVOGEOM_HEAP_OPERATORS

    struct Vector2d {
        double x;
        double y;
    };
    struct Rect {
        double left;
        double top;
        double right;
        double bottom;
    };
    using IndexList = zul_vector<unsigned long>;
    using ListOfLists = zul_vector<IndexList*>;

    struct Node {
        TARVOGEOM_HEAP_OPERATORS
        Rect bounds;
        Rect extent;
        TinQuadTree* owner;
        Node** children = nullptr; // four quadrants: top-left, top-right, bottom-left, bottom-right
        IndexList* triangles = nullptr;
        IndexList* edges = nullptr;
        IndexList* contourSegments = nullptr;
    };
    struct TriangleGeometry {
        Vector2d centroid;
        Rect rect;
        bool valid;
    };
    struct EdgeGeometry {
        Vector2d midpoint;
        Rect rect;
    };

    explicit TinQuadTree(int capacity);
    // Nodes, lists and the cache are owned: a shallow copy would free them twice. Clone
    // makes the deep copy.
    TinQuadTree(const TinQuadTree&) = delete;
    TinQuadTree& operator=(const TinQuadTree&) = delete;
    virtual ~TinQuadTree();

    virtual void Select(const Rect& rect);
    virtual Rect GetLastSelect() { return lastSelect; }
    virtual const ListOfLists* GetSelectedTriangles() const { return selectedTriangles; }
    virtual const ListOfLists* GetSelectedEdges() const { return selectedEdges; }
    const ListOfLists* GetSelectedContourSegments() const { return selectedContourSegments; }
    void QueueSelection() { selectionPending = true; }
    bool SelectionPending() const { return selectionPending; }

    void Reset(CGeoTIN* tin);
    void Clone(CGeoTIN* tin, const TinQuadTree& source);
    void Compact();
    void freeTriData();
    // The tree that Reset, addTriangle for every triangle, Compact, addEdge for every edge
    // and Compact make, built by partitioning instead of routing one index at a time.
    // Geometry may be given, for each triangle, and for the edges as their midpoints (each
    // edge a side of a given triangle, so inside the root when its triangle is); else it is
    // computed from the surface.
    void Build(CGeoTIN* tin, const TriangleGeometry* triangles = nullptr, const Vector2d* edgeMidpoints = nullptr);
    void addTriangle(unsigned long index);
    void addEdge(unsigned long index);
    void insertTriangle(unsigned long index);
    void insertEdge(unsigned long index);
    void deleteTriangle(unsigned long index, const Vector2d& centroid);
    void deleteEdge(unsigned long index, const Vector2d& midpoint);
    void AddContourSegment(unsigned long index);
    void RemoveContourSegments();
    bool calculateTriangleGeometry(unsigned long index, Vector2d& centroid, Rect& rect) const;
    // Centroid and bounding rectangle of corners a, b, c; midpoint and rectangle of a side.
    static TriangleGeometry GeometryOf(const geo_nee& a, const geo_nee& b, const geo_nee& c);
    static EdgeGeometry GeometryOf(const geo_nee& a, const geo_nee& b);
    bool calculateEdgeGeometry(unsigned long index, Vector2d& midpoint, Rect& rect) const;
    void expandTree(const Rect& rect);

    const Node* Root() const { return root; }
    int Capacity() const { return capacity; }
    // The square root cell a surface of these extents starts with: the extents moved out to
    // whole numbers strictly beyond them, then widened to a square.
    static Rect RootCell(double minEasting, double maxNorthing, double maxEasting, double minNorthing);
    static Rect WholeCell(double minEasting, double maxNorthing, double maxEasting, double minNorthing);
    static Rect SquareCell(Rect cell);

private:
    Node* NewNode(const Rect& cell);
    void FreeNode(Node* node);
    Node* CopyNode(const Node* source);
    bool MakeRoot();
    void RouteTriangle(Node* node, unsigned long index, const Vector2d& centroid, const Rect& rect, bool bulk);
    void RouteEdge(unsigned long index, const Vector2d& midpoint, bool bulk);
    void Split(Node* leaf, bool bulk);
    struct Placed {
        uint32_t index;
        Vector2d centroid;
    };
    void BuildNode(Node* node, Placed* first, Placed* last, Placed* scratch, const TriangleGeometry* geometry);
    void SelectNode(Node* node, const Rect& rect);
    Node* LeafAt(const Vector2d& point, int missLine);
    void RemoveFrom(IndexList* list, unsigned long index, int missLine);
    void RemoveIndex(bool edge, unsigned long index, const Vector2d& at);

    Node* root = nullptr;
    int capacity;
    CGeoTIN* tin = nullptr;
    TriangleGeometry* triangleGeometry = nullptr;
    ListOfLists* selectedTriangles = nullptr;
    ListOfLists* selectedEdges = nullptr;
    ListOfLists* selectedContourSegments = nullptr;
    bool selectionPending = false;
    Rect lastSelect{0, 0, 0, 0};
};
