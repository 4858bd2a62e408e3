// Two-line solutions and small point-geometry calculations.
#include "Helpers/CogoHelpers.h"

ECogoStatus CogoGeometryHelper::TwoLineSolution(const TTwoLineInput& in, TPointPairResult& out) {
    CMathTwoLineSolver solver;
    const CMathLine2D first =
        CMathLine2D::CMathLine2DFromAzimuth(in.firstPoint.c[0], in.firstPoint.c[1], in.firstAzimuth);
    const CMathLine2D second =
        CMathLine2D::CMathLine2DFromAzimuth(in.secondPoint.c[0], in.secondPoint.c[1], in.secondAzimuth);
    const int mode = in.lineMode == 1 ? 2 : in.lineMode == 2 ? 1 : in.lineMode == 3 ? 0 : 3;
    const int status = math_solve_two_lines(solver, first, second, mode);
    if (status != 0) {
        out = TPointPairResult();
        return status == 2 ? COGO_NoSolution
               : status == 3 ? COGO_TwoLineRefused1
               : status == 4 ? COGO_TwoLineRefused2
                             : COGO_Failure;
    }
    out.firstPoint = TCoords{{solver.north1, solver.east1, in.firstPoint.c[2]}, TCoords::HasAll};
    out.secondPoint = TCoords{{solver.north2, solver.east2, in.secondPoint.c[2]}, TCoords::HasAll};
    if (!math_azimuth_between(solver.north1, solver.east1, solver.north2, solver.east2, out.azimuth) ||
        !math_distance_2d(solver.north1, solver.east1, solver.north2, solver.east2, out.distance)) {
        out = TPointPairResult();
        return COGO_Failure;
    }
    return COGO_Success;
}

ECogoStatus CogoGeometryHelper::CoordinateDifference(const TCoords& first, const TCoords& second, TPointDelta& out) {
    out = TPointDelta{first.c[0] - second.c[0], first.c[1] - second.c[1], first.c[2] - second.c[2]};
    return COGO_Success;
}

namespace {
ECogoStatus ToDelta(bool solved, const double values[3], TPointDelta& out) {
    if (!solved) return COGO_Failure;
    out = TPointDelta{values[0], values[1], values[2]};
    return COGO_Success;
}
} // namespace

ECogoStatus CogoGeometryHelper::FourPointSolution(const TFourPointsAndValue& in, TPointDelta& out) {
    double values[3] = {};
    return ToDelta(math_solve_four_points(in.point1, in.point2, in.point3, in.point4, &in.value, values), values, out);
}

ECogoStatus CogoGeometryHelper::ThreePointSolution(const TThreePoints& in, TPointDelta& out) {
    double values[3] = {};
    return ToDelta(math_solve_three_points(in.point1, in.point2, in.point3, values), values, out);
}

ECogoStatus CogoGeometryHelper::FourPointThreeValues(const TFourPointsAndTwoValues& in, TThreeValues& out) {
    double v1 = 0.0, v2 = 0.0, v3 = 0.0;
    if (!math_solve_four_points_pair(in.point1, in.point2, in.point3, in.point4, &in.value1, &in.value2, v1, v2, v3))
        return COGO_Failure;
    out = TThreeValues{v1, v2, v3};
    return COGO_Success;
}

ECogoStatus CogoGeometryHelper::FourPointTwoValues(const TFourPointsAndTwoValues& in, TDoublePair& out) {
    TThreeValues values;
    const ECogoStatus status = FourPointThreeValues(in, values);
    if (status == COGO_Success) out = TDoublePair{values.value1, values.value3};
    return status;
}

ECogoStatus CogoGeometryHelper::TwoPointCheck(const TTwoPoints& in, TDoublePair& out) {
    double distance = 0.0, azimuth = 0.0;
    if (!math_check_two_points(in.point1, in.point2, distance, azimuth)) return COGO_Failure;
    out = TDoublePair{distance, azimuth};
    return COGO_Success;
}

ECogoStatus CogoGeometryHelper::CheckThreePoints(const TThreePoints& in, int check) {
    return math_check_three_points(check, in.point1, in.point3, in.point2, nullptr) ? COGO_Success : COGO_Failure;
}
