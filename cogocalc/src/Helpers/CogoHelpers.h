// The calculation classes, one per family. They hold no data; CCogoCalculator makes one
// on the stack per call.
#pragma once

#include <list>

#include "CogoMath.h"
#include "cogocalc/CogoRecords.h"

class CogoDTMVolumeHelper {
public:
    ECogoStatus ComputeVolumeToBoundary(const TVolumeBoundaryInput& in, TVolumeResult& out);
    ECogoStatus ComputeVolumeToElevation(OrvaneTIN* surface, double elevation, std::atomic<int>* progress,
                                         std::atomic<bool>* cancel, TVolumeResult& out);
    ECogoStatus ComputeVolumeBetweenDTMs(OrvaneTIN* surface, OrvaneTIN* reference, std::atomic<int>* progress,
                                         std::atomic<bool>* cancel, TVolumeResult& out);
    ECogoStatus ComputeVolumeToPlane(const TVolumePlaneInput& in, TVolumeResult& out);
    ECogoStatus CheckVolumePlane(const TVolumePlaneInput& in);

    static bool ComputePlaneFromThreePoints(const TVolumePlaneInput& in, TCoords& normal, double& offset);
    static bool ElevationOnPlane(const TCoords& normal, double offset, double north, double east, double& elevation);
};

class CogoOffsetHelper {
public:
    ECogoStatus ComputeInverse(const TInverseInput& in, TInverseResult& out);
    ECogoStatus ComputeInversesFromPoint(const TInverseFanInput& in, std::list<TInverseResult>& out);
    ECogoStatus ComputeEllipsoidInverse(const TEllipsoidInverseInput& in, TEllipsoidInverseResult& out);
    ECogoStatus ComputeEllipsoidInversesFromPoint(const TEllipsoidInverseFanInput& in,
                                                  std::list<TEllipsoidInverseResult>& out);
    ECogoStatus StationOffsetOnLine(const TLineOffsetInput& in, TStationOffsetResult& out);
    ECogoStatus IntersectDefinitions(const TIntersectionInput& in, std::list<TCoords>& out);

    static TInverseResult BuildInverseResult(const CMathInverse& inverse, const TCoords& first, const TCoords& second);
    static bool PointsCoincide(const TCoords& a, const TCoords& b);
    static bool PointsCoincideWithin(const TCoords& a, const TCoords& b, double tolerance);
};

class CogoCornerAngleHelper {
public:
    ECogoStatus ComputeCornerAngle(const TCornerAngleInput& in, TCornerAngleResult& out);
};

class CogoRadiationHelper {
public:
    ECogoStatus Radiate(const TRadiationBasicInput& in, TCoordsHolder& out);
    ECogoStatus RadiateFromReference(const TRadiationInput& in, TCoordsHolder& out);
    ECogoStatus CheckRadiation(const TRadiationInput& in, int check);
};

class CogoStraightGradeHelper {
public:
    ECogoStatus StraightGrade(const TStraightGradeInput& in, TStationElevation& out);
};

class CogoGeometryHelper {
public:
    ECogoStatus TwoLineSolution(const TTwoLineInput& in, TPointPairResult& out);
    ECogoStatus CoordinateDifference(const TCoords& first, const TCoords& second, TPointDelta& out);
    ECogoStatus FourPointSolution(const TFourPointsAndValue& in, TPointDelta& out);
    ECogoStatus ThreePointSolution(const TThreePoints& in, TPointDelta& out);
    ECogoStatus FourPointThreeValues(const TFourPointsAndTwoValues& in, TThreeValues& out);
    ECogoStatus FourPointTwoValues(const TFourPointsAndTwoValues& in, TDoublePair& out);
    ECogoStatus TwoPointCheck(const TTwoPoints& in, TDoublePair& out);
    ECogoStatus CheckThreePoints(const TThreePoints& in, int check);
};

class CogoTriangleHelper {
public:
    ECogoStatus SolveSideSideSide(const TTriangleInput& in, std::list<TTriangleResult>& out);
    ECogoStatus SolveSideAngleSide(const TTriangleInput& in, std::list<TTriangleResult>& out);
    ECogoStatus SolveSideSideAngle(const TTriangleInput& in, std::list<TTriangleResult>& out);
    ECogoStatus SolveAngleSideAngle(const TTriangleInput& in, std::list<TTriangleResult>& out);
    ECogoStatus SolveAngleAngleSide(const TTriangleInput& in, std::list<TTriangleResult>& out);

    static void SnapToValue(double& value, double target, double tolerance);
};

// The surface library the volume methods load by name; tests point it at a stand-in.
const wchar_t* CogoSurfaceLibraryName();
void SetCogoSurfaceLibraryName(const wchar_t* name);
