// Point index over points that live elsewhere: the owner hands ids and an accessor that
// yields their coordinates; the root cell grows outward as points arrive.
#pragma once

#include <cstdint>

#include "baseutil/zul_memory.h"
#include "tarvogeom/geom/geo_types.h"

using geoqt_PointAccessor = int (*)(unsigned long id, geo_nee& point, void* callerData);
using geoqt_Filter = int (*)(unsigned long id, void* data);

inline constexpr unsigned long GEOQT_NONE = 0xFFFFFFFFUL;

struct CGeoQuadTreeCandidate {
    unsigned long id;
    double distance;
};

class CGeoQuadTreeNode {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoQuadTreeNode(double centreEasting, double centreNorthing, double quarterWidth, unsigned capacity);
    virtual ~CGeoQuadTreeNode();
    CGeoQuadTreeNode(const CGeoQuadTreeNode&) = delete;
    CGeoQuadTreeNode& operator=(const CGeoQuadTreeNode&) = delete;

    // Index of the child whose quadrant holds the position; the centre lines go east and north.
    int Quadrant(double east, double north) const {
        return (east >= centreEasting ? 1 : 0) + (north >= centreNorthing ? 2 : 0);
    }
    CGeoQuadTreeNode* DeepCopy() const;
    void Clear();

    double centreEasting;
    double centreNorthing;
    double quarterWidth;
    bool split = false;
    CGeoQuadTreeNode* children[4] = {nullptr, nullptr, nullptr, nullptr};
    unsigned capacity;
    unsigned count = 0;
    unsigned long* ids = nullptr;
    unsigned idRoom = 0; // the id array's size; a leaf at the depth limit grows past capacity
};

class CGeoQuadTree {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoQuadTree(unsigned long capacity, geoqt_PointAccessor accessor, void* callerData);
    CGeoQuadTree(const CGeoQuadTree& other);
    CGeoQuadTree& operator=(const CGeoQuadTree& other);
    virtual ~CGeoQuadTree();

    void Reset();
    int AddPoints(unsigned long firstId, unsigned long count);
    unsigned long FindClosest(const geo_nee& position, double radius, geoqt_Filter filter, void* data, int mode);
    void FindAll(const geo_nee& corner1, const geo_nee& corner2, geoqt_Filter filter, void* data,
                 zul_templ::CZulArray<unsigned long>& ids);

    unsigned long NumberOfPoints() const { return numberOfPoints; }
    double MinNorthing() const { return minNorthing; }
    double MaxNorthing() const { return maxNorthing; }
    double MinEasting() const { return minEasting; }
    double MaxEasting() const { return maxEasting; }
    double MinElevation() const { return minElevation; }
    double MaxElevation() const { return maxElevation; }
    void UpdateCallerData(void* data) { callerData = data; }

    // Read-only view of the cells, for callers that draw or check the index.
    const CGeoQuadTreeNode* Root() const { return root; }
    double RootMinEasting() const { return rootMinEasting; }
    double RootMaxEasting() const { return rootMaxEasting; }
    double RootMinNorthing() const { return rootMinNorthing; }
    double RootMaxNorthing() const { return rootMaxNorthing; }

    // Cells this small are never split: more points than the capacity at one position
    // would otherwise split without end.
    static constexpr double kMinQuarterWidth = 1e-6;

protected:
    // False when the root could not grow (out of memory); the index stays as it was.
    bool updateExtents(const geo_nee& point, bool firstCall);
    void resetExtents();

private:
    bool Insert(CGeoQuadTreeNode* node, unsigned long id, const geo_nee& point);
    bool Split(CGeoQuadTreeNode* node);
    bool Grow(int directions);
    void BoxSearch(const geo_nee& centre, double hE, double hN, double hZ, bool threeD, bool distances,
                   geoqt_Filter filter, void* data);
    bool Accept(unsigned long id, geo_nee& point, geoqt_Filter filter, void* data);

    CGeoQuadTreeNode* root;
    geoqt_PointAccessor pointAccessor;
    unsigned long numberOfPoints = 0;
    zul_vector<CGeoQuadTreeCandidate> candidates;
    void* callerData;
    double minEasting, maxEasting, minNorthing, maxNorthing, maxElevation, minElevation;
    double rootMinEasting, rootMaxEasting, rootMinNorthing, rootMaxNorthing;
};
