// The drawing line of a plan alignment: its points in order, no further from the true
// curve than a tolerance.
#pragma once

#include <vector>

#include "mathlib/zul_mathalignment.h"

class CMathLineGeometry {
public:
    struct TPoint {
        double north, east, chainage;
    };

    // False (and no points) for a tolerance that is not positive or an alignment without
    // solved elements.
    bool Build(const CMathPlanAlignment& alignment, double tolerance);
    const std::vector<TPoint>& GetPoints() const { return m_points; }

private:
    std::vector<TPoint> m_points;
};
