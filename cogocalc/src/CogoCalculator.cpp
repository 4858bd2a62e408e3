#include "cogocalc/CogoCalculator.h"

#include "Helpers/CogoHelpers.h"
#include "baseutil/zul_memory.h"

double CoordsComponent(const TCoords& point, int index) { return index >= 0 && index < 3 ? point.c[index] : 0.0; }

namespace {
void* SharedHeapBlock(std::size_t size) {
    void* block = zul_malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}
} // namespace

void* CCogoCalculator::operator new(std::size_t size) { return SharedHeapBlock(size); }
void* CCogoCalculator::operator new[](std::size_t size) { return SharedHeapBlock(size); }
void CCogoCalculator::operator delete(void* block) noexcept { zul_free(block); }
void CCogoCalculator::operator delete[](void* block) noexcept { zul_free(block); }

ECogoStatus CCogoCalculator::ComputeVolumeToBoundary(const TVolumeBoundaryInput& in, TVolumeResult& out) {
    return CogoDTMVolumeHelper().ComputeVolumeToBoundary(in, out);
}
ECogoStatus CCogoCalculator::ComputeVolumeToElevation(const TVolumeElevationInput& in, TVolumeResult& out) {
    return CogoDTMVolumeHelper().ComputeVolumeToElevation(in.surface, in.elevation, in.progress, in.cancel, out);
}
ECogoStatus CCogoCalculator::ComputeVolumeBetweenDTMs(const TVolumeSurfacesInput& in, TVolumeResult& out) {
    return CogoDTMVolumeHelper().ComputeVolumeBetweenDTMs(in.surface, in.reference, in.progress, in.cancel, out);
}
ECogoStatus CCogoCalculator::ComputeVolumeToPlane(TVolumePlaneInput in, TVolumeResult& out) {
    return CogoDTMVolumeHelper().ComputeVolumeToPlane(in, out);
}
ECogoStatus CCogoCalculator::CheckVolumePlane(TVolumePlaneInput in) { return CogoDTMVolumeHelper().CheckVolumePlane(in); }

ECogoStatus CCogoCalculator::ComputeInverse(const TInverseInput& in, TInverseResult& out) {
    return CogoOffsetHelper().ComputeInverse(in, out);
}
ECogoStatus CCogoCalculator::ComputeInversesFromPoint(TInverseFanInput in, std::list<TInverseResult>& out) {
    return CogoOffsetHelper().ComputeInversesFromPoint(in, out);
}
ECogoStatus CCogoCalculator::ComputeEllipsoidInverse(const TEllipsoidInverseInput& in, TEllipsoidInverseResult& out) {
    return CogoOffsetHelper().ComputeEllipsoidInverse(in, out);
}
ECogoStatus CCogoCalculator::ComputeEllipsoidInversesFromPoint(TEllipsoidInverseFanInput in,
                                                               std::list<TEllipsoidInverseResult>& out) {
    return CogoOffsetHelper().ComputeEllipsoidInversesFromPoint(in, out);
}
ECogoStatus CCogoCalculator::StationOffsetOnLine(const TLineOffsetInput& in, TStationOffsetResult& out) {
    return CogoOffsetHelper().StationOffsetOnLine(in, out);
}
ECogoStatus CCogoCalculator::IntersectDefinitions(const TIntersectionInput& in, std::list<TCoords>& out) {
    return CogoOffsetHelper().IntersectDefinitions(in, out);
}

ECogoStatus CCogoCalculator::ComputeCornerAngle(const TCornerAngleInput& in, TCornerAngleResult& out) {
    return CogoCornerAngleHelper().ComputeCornerAngle(in, out);
}

ECogoStatus CCogoCalculator::Radiate(const TRadiationBasicInput& in, TCoordsHolder& out) {
    return CogoRadiationHelper().Radiate(in, out);
}
ECogoStatus CCogoCalculator::RadiateFromReference(const TRadiationInput& in, TCoordsHolder& out) {
    return CogoRadiationHelper().RadiateFromReference(in, out);
}
ECogoStatus CCogoCalculator::CheckRadiation(const TRadiationInput& in, int check) {
    return CogoRadiationHelper().CheckRadiation(in, check);
}

ECogoStatus CCogoCalculator::StraightGrade(const TStraightGradeInput& in, TStationElevation& out) {
    return CogoStraightGradeHelper().StraightGrade(in, out);
}

ECogoStatus CCogoCalculator::CoordinateDifference(const TCoords& first, const TCoords& second, TPointDelta& out) {
    return CogoGeometryHelper().CoordinateDifference(first, second, out);
}

ECogoStatus CCogoCalculator::TwoLineSolution(const TTwoLineInput& in, TPointPairResult& out) {
    return CogoGeometryHelper().TwoLineSolution(in, out);
}
ECogoStatus CCogoCalculator::FourPointSolution(const TFourPointsAndValue& in, TPointDelta& out) {
    return CogoGeometryHelper().FourPointSolution(in, out);
}
ECogoStatus CCogoCalculator::ThreePointSolution(const TThreePoints& in, TPointDelta& out) {
    return CogoGeometryHelper().ThreePointSolution(in, out);
}
ECogoStatus CCogoCalculator::FourPointThreeValues(const TFourPointsAndTwoValues& in, TThreeValues& out) {
    return CogoGeometryHelper().FourPointThreeValues(in, out);
}
ECogoStatus CCogoCalculator::FourPointTwoValues(const TFourPointsAndTwoValues& in, TDoublePair& out) {
    return CogoGeometryHelper().FourPointTwoValues(in, out);
}
ECogoStatus CCogoCalculator::TwoPointCheck(const TTwoPoints& in, TDoublePair& out) {
    return CogoGeometryHelper().TwoPointCheck(in, out);
}
ECogoStatus CCogoCalculator::CheckThreePoints(const TThreePoints& in, int check) {
    return CogoGeometryHelper().CheckThreePoints(in, check);
}

ECogoStatus CCogoCalculator::SolveSideSideSide(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    return CogoTriangleHelper().SolveSideSideSide(in, out);
}
ECogoStatus CCogoCalculator::SolveSideAngleSide(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    return CogoTriangleHelper().SolveSideAngleSide(in, out);
}
ECogoStatus CCogoCalculator::SolveSideSideAngle(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    return CogoTriangleHelper().SolveSideSideAngle(in, out);
}
ECogoStatus CCogoCalculator::SolveAngleSideAngle(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    return CogoTriangleHelper().SolveAngleSideAngle(in, out);
}
ECogoStatus CCogoCalculator::SolveAngleAngleSide(const TTriangleInput& in, std::list<TTriangleResult>& out) {
    return CogoTriangleHelper().SolveAngleAngleSide(in, out);
}
