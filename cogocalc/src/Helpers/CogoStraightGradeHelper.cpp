// Elevation at a station, or station at an elevation, on a constant grade.
#include <cmath>

#include "Helpers/CogoHelpers.h"
#include "baseutil/zul_trace.h"

ECogoStatus CogoStraightGradeHelper::StraightGrade(const TStraightGradeInput& in, TStationElevation& out) {
    const double g = in.gradePercent * 0.01;
    switch (in.mode) {
    case 0: {
        const double elevation = (in.target - in.knownStation) * g + in.knownElevation;
        if (!std::isfinite(elevation)) return COGO_InvalidInput;
        out.station = in.target;
        out.elevation = elevation;
        return COGO_Success;
    }
    case 1: {
        // A level grade never reaches another elevation; the division would give inf or NaN.
        if (g == 0.0) return COGO_InvalidInput;
        const double station = in.knownStation + (in.target - in.knownElevation) / g;
        if (!std::isfinite(station)) return COGO_InvalidInput;
        out.station = station;
        out.elevation = in.target;
        return COGO_Success;
    }
    default:
        ZUL_ASSERT_FAILED("CogoStraightGradeHelper.cpp");
        return COGO_Failure;
    }
}
