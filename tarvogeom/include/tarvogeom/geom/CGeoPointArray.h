// Growable array of points that keeps their bounding box after every change.
#pragma once

#include "baseutil/zul_memory.h"
#include "tarvogeom/geom/CGeoPoint.h"

class CGeoPointArray {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoPointArray();
    CGeoPointArray(const CGeoPointArray&) = default;
    CGeoPointArray& operator=(const CGeoPointArray& other);
    virtual ~CGeoPointArray() = default;

    int Add(const CGeoPoint& point);
    void InsertAt(int index, const CGeoPoint& point, int count = 1);
    void SetAt(int index, const CGeoPoint& point);
    void RemoveAt(int index, int count = 1);
    void RemoveAll();
    // Every point through the transformation, each written back with SetAt.
    void GridTransform(CGeo7PTrans& transformation);

    int GetSize() const { return m_points.GetSize(); }
    int GetUpperBound() const { return m_points.GetUpperBound(); }
    const CGeoPoint& GetAt(int index) const { return m_points.GetAt(index); }
    CGeoPoint& GetAt(int index) { return m_points.GetAt(index); }
    CGeoPoint& operator[](int index) { return m_points[index]; }
    const CGeoPoint& operator[](int index) const { return m_points[index]; }
    zul_templ::CZulArray<CGeoPoint>& Points() { return m_points; }

    double MinEasting() const { return m_minEasting; }
    double MinNorthing() const { return m_minNorthing; }
    double MinElevation() const { return m_minElevation; }
    double MaxEasting() const { return m_maxEasting; }
    double MaxNorthing() const { return m_maxNorthing; }
    double MaxElevation() const { return m_maxElevation; }
    CGeoPoint& Centroid(CGeoPoint& out) const;

protected:
    virtual void RecomputeExtents();

    zul_templ::CZulArray<CGeoPoint> m_points;
    double m_minEasting;
    double m_minNorthing;
    double m_minElevation;
    double m_maxEasting;
    double m_maxNorthing;
    double m_maxElevation;
};
