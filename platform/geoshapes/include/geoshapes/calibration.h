// A localization (site calibration): a plane similarity plus a height shift fitted on
// identical points, taking WGS84-based positions to the local coordinates of a site.
#pragma once

#include <memory>
#include <vector>

#include "geoshapes/geoshapes.h"

namespace zul::csx {

class CIdenticalPoint {
public:
    CZulString wgsName;
    int wgsStationId = 0;
    TCoords wgs;                      // in wgsCs
    std::shared_ptr<const CCs> wgsCs; // null means the default (WGS84) system
    CZulString localName;
    int localStationId = 0;
    TCoords local; // north, east, height of the site
    bool useHorizontal = true;
    bool useVertical = true;
    bool useThird = false; // carried through unchanged
};

using CIdenticalPointSet = std::vector<CIdenticalPoint>;

class CCalibrationParams {
public:
    CZulString text1, text2;
    double Cn = 0.0, Ce = 0.0, scale = 1.0, rotation = 0.0; // plane similarity
    double Ah = 0.0, Bh = 0.0, Ch = 0.0;                    // inclined height plane
    double B0 = 0.0, L0 = 0.0, H0 = 0.0;                    // projection centre (radians, metres)
    double Oy = 0.0, Ox = 0.0, Oh = 0.0;                    // centroid of the local side
    int Placement = 0;
};

class CCalibration {
public:
    CCalibration() = default;

    CZulString Id;
    CZulString Name;
    CIdenticalPointSet points;
    bool consistent = false;
    bool flag = false;
    CCalibrationParams params;

    // Fits the parameters on the pairs in use: at least one pair for a shift, two for
    // scale and rotation, one vertical pair for heights. Sets the consistency flag.
    static bool Compute(CCalibration& calibration, const CCsHolder* context);
    // WGS84 position (radians, ellipsoidal height) to local north, east, height and back.
    bool ToLocal(const double lonLatH[3], bool hasHeight, TCoords& local) const;
    bool FromLocal(const TCoords& local, double lonLatH[3], bool& hasHeight) const;
    // The pairs' common system kind code: 1 local or none, 4 geographic, 5 grid.
    int GetTypeCode() const;
    bool operator==(const CCalibration& o) const;

private:
    std::string ProjectionCrs() const;
};

} // namespace zul::csx
