// Geometry between coordinate triples of one system: azimuth, distances and differences.
// Plane systems (grid, ground, local) compute in their plane; geographic ones on the
// WGS84 ellipsoid through their conversion. Azimuths are radians from north, clockwise,
// within one turn. Each operation gives false when an input lacks what it needs.
#pragma once

#include "geoshapes/geoshapes.h"

namespace zul::csx {

bool Azimuth(const CCs& system, double& azimuth, const TCoords& from, const TCoords& to);
bool HorizontalDistance(const CCs& system, double& distance, const TCoords& a, const TCoords& b);
// With both heights, the slope distance; otherwise the horizontal one. Cartesian systems:
// the straight line between the points.
bool Distance(const CCs& system, double& distance, const TCoords& a, const TCoords& b);
// b - a per component; a component missing in either is missing in the difference.
bool Delta(const CCs& system, TCoords& difference, const TCoords& a, const TCoords& b);
// in + difference per component; a component the difference lacks stays as it is.
bool AddDelta(const CCs& system, TCoords& out, const TCoords& in, const TCoords& difference);
// base + the difference (north, east, height) turned clockwise by the azimuth.
bool AddRotatedDelta(const TCoords& base, TCoords& out, const TCoords& difference, double azimuth);
// The standard system in which full positions are averaged (geographic, or kind -1 for
// "none"): the library's default system; null for other kinds.
const CCs* GetCsForKind(int kind);
// The system is usable: its definition is complete.
bool IsValid(const CCs* system);
bool IsSame(const CCs& a, const CCs& b);

} // namespace zul::csx
