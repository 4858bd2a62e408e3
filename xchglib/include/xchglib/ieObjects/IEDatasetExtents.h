// Bounding box of a dataset and the drawing sizes derived from it.
#pragma once

#include "xchglib/ieObjects/IECoords.h"

class CIEDatasetExtents {
public:
    CIEDatasetExtents() = default;
    CIEDatasetExtents(const CIEDatasetExtents& o) { Assign(o); }
    CIEDatasetExtents& operator=(const CIEDatasetExtents& o) {
        Assign(o);
        return *this;
    }
    void Assign(const CIEDatasetExtents& o);

    // Not set any more; the corners keep their values until the next Extend.
    void Reset() { m_set = false; }
    bool IsSet() const { return m_set; }
    // 0 the minimum, 1 the maximum of each axis; null for any other index.
    CIEPosition3D* GetCorner(int index);
    const CIEPosition3D* GetCorner(int index) const;
    void Extend(const CIEPosition3D& position);

    // The larger of width and height (an axis beyond 1e10 counts 0); -1 when not set.
    double GetSize() const;
    // Each writes nothing while the box is not set.
    void GetPointDisplaySize(double* size) const;
    void GetDashPattern(double* length, double* dash, double* gap) const;
    double GetDefaultTextHeight() const;

private:
    CIEPosition3D m_corners[2];
    bool m_set = false;
};
