// The one entry of the COGO library: a stateless object with one method per calculation.
// Each method fills its output record and returns an ECogoStatus; output lists are
// cleared first.
#pragma once

#include <cstddef>
#include <list>
#include <new>

#include "cogocalc/CogoRecords.h"

class CCogoCalculator {
public:
    CCogoCalculator() = default;
    virtual ~CCogoCalculator() = default;

    // Objects may be created in one library and deleted in another: one shared heap.
    static void* operator new(std::size_t size);
    static void* operator new[](std::size_t size);
    static void operator delete(void* block) noexcept;
    static void operator delete[](void* block) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    // Surface volumes.
    ECogoStatus ComputeVolumeToBoundary(const TVolumeBoundaryInput& in, TVolumeResult& out);
    ECogoStatus ComputeVolumeToElevation(const TVolumeElevationInput& in, TVolumeResult& out);
    ECogoStatus ComputeVolumeBetweenDTMs(const TVolumeSurfacesInput& in, TVolumeResult& out);
    ECogoStatus ComputeVolumeToPlane(TVolumePlaneInput in, TVolumeResult& out);
    ECogoStatus CheckVolumePlane(TVolumePlaneInput in);

    // Inverses, lines and intersections.
    ECogoStatus ComputeInverse(const TInverseInput& in, TInverseResult& out);
    ECogoStatus ComputeInversesFromPoint(TInverseFanInput in, std::list<TInverseResult>& out);
    ECogoStatus ComputeEllipsoidInverse(const TEllipsoidInverseInput& in, TEllipsoidInverseResult& out);
    ECogoStatus ComputeEllipsoidInversesFromPoint(TEllipsoidInverseFanInput in,
                                                  std::list<TEllipsoidInverseResult>& out);
    ECogoStatus StationOffsetOnLine(const TLineOffsetInput& in, TStationOffsetResult& out);
    ECogoStatus IntersectDefinitions(const TIntersectionInput& in, std::list<TCoords>& out);

    ECogoStatus ComputeCornerAngle(const TCornerAngleInput& in, TCornerAngleResult& out);

    // Radiation.
    ECogoStatus Radiate(const TRadiationBasicInput& in, TCoordsHolder& out);
    ECogoStatus RadiateFromReference(const TRadiationInput& in, TCoordsHolder& out);
    ECogoStatus CheckRadiation(const TRadiationInput& in, int check);

    ECogoStatus StraightGrade(const TStraightGradeInput& in, TStationElevation& out);

    // Point geometry.
    ECogoStatus TwoLineSolution(const TTwoLineInput& in, TPointPairResult& out);
    ECogoStatus CoordinateDifference(const TCoords& first, const TCoords& second, TPointDelta& out);
    ECogoStatus FourPointSolution(const TFourPointsAndValue& in, TPointDelta& out);
    ECogoStatus ThreePointSolution(const TThreePoints& in, TPointDelta& out);
    ECogoStatus FourPointThreeValues(const TFourPointsAndTwoValues& in, TThreeValues& out);
    ECogoStatus FourPointTwoValues(const TFourPointsAndTwoValues& in, TDoublePair& out);
    ECogoStatus TwoPointCheck(const TTwoPoints& in, TDoublePair& out);
    ECogoStatus CheckThreePoints(const TThreePoints& in, int check);

    // Triangles (the order of the three given parts is in each solver).
    ECogoStatus SolveSideSideSide(const TTriangleInput& in, std::list<TTriangleResult>& out);
    ECogoStatus SolveSideAngleSide(const TTriangleInput& in, std::list<TTriangleResult>& out);
    ECogoStatus SolveSideSideAngle(const TTriangleInput& in, std::list<TTriangleResult>& out);
    ECogoStatus SolveAngleSideAngle(const TTriangleInput& in, std::list<TTriangleResult>& out);
    ECogoStatus SolveAngleAngleSide(const TTriangleInput& in, std::list<TTriangleResult>& out);
};
