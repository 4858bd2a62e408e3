// Directions as the roads and the quantity texts show them: azimuths counted from a
// chosen origin and quadrant bearings ("N45.0000E").
//
// Azimuth origins: 0 north, 1 south, 2 east, 3 west. Bearing quadrants: 1 NE, 2 SE, 3 SW,
// 4 NW. Angles in degrees.
#pragma once

#include "baseutil/zul_string.h"

namespace zul_roads {

using zul_text::CZulString;

// 0, 180, 90 or 270 for the origins 0 to 3; 0 for any other value.
double GetAzimuthOriginAngle(int origin);
// A north azimuth counted from the origin, and back; both within one turn.
double AzimuthToOrigin(double northAzimuth, int origin);
double AzimuthFromOrigin(double azimuth, int origin);
// The quadrant of a north azimuth with its translated letters ("N"/"S", "E"/"W").
void GetBearingQuadrant(double northAzimuth, CZulString& first, CZulString& second, int& quadrant);
// First letter, the angle from the meridian in the kind's form, second letter.
CZulString& FormatBearingText(CZulString& out, double northAzimuth, int latLonSelector, int angleKind, bool cogo);
// Reads a quadrant bearing into a north azimuth; a text without letters is an azimuth.
// False (azimuth 0) when the text holds no readable angle.
bool ParseBearingText(const CZulString& text, double& northAzimuth, int angleKind, bool cogo);

} // namespace zul_roads
