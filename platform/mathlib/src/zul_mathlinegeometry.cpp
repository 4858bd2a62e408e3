#include "mathlib/zul_mathlinegeometry.h"

#include <algorithm>
#include <cmath>

bool CMathLineGeometry::Build(const CMathPlanAlignment& alignment, double tolerance) {
    m_points.clear();
    if (!(tolerance > 0.0) || alignment.GetSolvedElementCount() == 0) return false;
    double chainage = alignment.GetStartStation();
    for (int i = 0; i < alignment.GetSolvedElementCount(); ++i) {
        const CMathAlignElement* element = alignment.GetSolvedElement(i);
        const double length = element->GetLength();
        // The sharpest radius of the element decides the chord: a chord c on radius r
        // lies c^2 / (8 r) off the curve.
        const double r0 = std::fabs(element->RadiusAt(0.0)), r1 = std::fabs(element->RadiusAt(length));
        const double r = std::isnan(r0) ? r1 : std::isnan(r1) ? r0 : std::min(r0, r1);
        int steps = 1;
        if (!std::isnan(r) && length > 0.0)
            steps = static_cast<int>(std::min(100000.0, std::ceil(length / std::sqrt(8.0 * r * tolerance))));
        for (int k = i == 0 ? 0 : 1; k <= steps; ++k) {
            const double at = length * k / steps;
            double n, e;
            if (!element->PointAtLength(at, n, e)) {
                m_points.clear();
                return false;
            }
            m_points.push_back({n, e, chainage + at});
        }
        chainage += length;
    }
    return true;
}
