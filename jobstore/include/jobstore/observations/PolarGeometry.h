// The polar geometry of observations between coordinate values: the point an observation
// reaches, the relation (direction, distances) of one value to another, and the turning of
// an observation onto a line.
#pragma once

#include "jobstore/core/PolarObservation.h"
#include "jobstore/points/CsxCsBase.h"

// The point reached from the station by the observation in `cs`; it carries the station's system.
bool ComputePolarPoint(const CPointCoords& station, CPointCoords& out, TPolarObservation& observation,
                       const zul::csx::CCs& cs);
// Grid azimuth (degrees) from one point to the other in the first point's system.
bool GetGridAzimuth(const CPointCoords& from, double& azimuth, const CPointCoords& to);
// Horizontal distance in `cs` (the first point's system when null).
bool GetHorizontalDistance(const CPointCoords& from, double& distance, const CPointCoords& to,
                           const zul::csx::CCs* cs);
// Height of b minus height of a in `cs` (a's system when null).
bool GetHeightDifference(const CPointCoords& a, double& difference, const CPointCoords& b, const zul::csx::CCs* cs);

// The semi-major axis and inverse flattening of the system's ellipsoid; false without one.
bool GetEllipsoidOf(const zul::csx::CCs& cs, double& a, double& invf);
// The observation from one value to another with both taken in `cs`; false when a
// conversion fails or the two lie on one spot.
bool PolarRelationIn(TPolarObservation& out, const CPointCoords& from, const CPointCoords& to, const zul::csx::CCs& cs);
// The same in the first value's system.
bool PolarRelationFrom(TPolarObservation& out, const CPointCoords& from, const CPointCoords& to);
// Adds the angle (degrees) to the observation's direction, keeping its distances.
void TurnObservation(TPolarObservation& observation, double degrees);
void CopyObservation(TPolarObservation& out, const TPolarObservation& in);
// The point at the observation from the base, its direction measured from the line whose
// relation is given; in the base's system.
bool PointFromObservation(CPointCoords& out, const CPointCoords& base, TPolarObservation lineRelation,
                          const TPolarObservation& observation);
